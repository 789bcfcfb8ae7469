#!/usr/bin/env bash
# Fails when a test program names a case by its bytes or by a bare number: such names say nothing and,
# where they print a case's raw memory, change from build to build.
#   readable-test-names.sh TEST_PROGRAM...
set -euo pipefail
status=0
for program in "$@"; do
  listing=$("$program" --gtest_list_tests)
  bad=$(grep -E -e '-byte object <' -e '^  [^ ]*/(case)?[0-9]+( |$)' <<<"$listing" || true)
  if [ -n "$bad" ]; then
    echo "$(basename "$program"): cases without a readable name:" >&2
    echo "$bad" >&2
    status=1
  fi
done
exit $status
