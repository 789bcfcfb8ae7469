#!/usr/bin/env bash
# The twctl program against a tw-dongle-sim daemon: the road a user without a dongle takes.
#   TwctlDaemonTest.sh BIN_DIR
set -euo pipefail
bin=$1
dir=$(mktemp -d)
pid=""
cleanup() { [ -z "$pid" ] || kill "$pid" 2>/dev/null || true; rm -rf "$dir"; }
trap cleanup EXIT

"$bin/tw-dongle-sim" serve --socket "$dir/sock" --state "$dir/state" --interface 2.1 --interface 1.4 2>/dev/null &
pid=$!
for _ in $(seq 200); do [ -S "$dir/sock" ] && break; sleep 0.05; done
export TARNWICK_SIM=$dir/sock
ctl() { "$bin/tw-dongle-sim" ctl --socket "$dir/sock" "$@"; }
fail() { echo "FAILED: $*" >&2; exit 1; }

list=$("$bin/twctl" list)
grep -q "^0  - Tarnwick Interface Ver 2.1 -  sim:" <<<"$list" || fail "list: $list"
grep -q "^1  - Tarnwick Interface Ver 1.4 -  sim:" <<<"$list" || fail "list: $list"

"$bin/twctl" power-on >/dev/null
ctl client-new 11:22:33:44:55:66 --pin 1234 >/dev/null
"$bin/twctl" pair 1234 >/dev/null
"$bin/twctl" --json state | grep -q '"connection":3' || fail "not connected after pairing"
[ "$("$bin/twctl" clients)" = "slot 0  11:22:33:44:55:66" ] || fail "clients"
"$bin/twctl" key Ctrl+Shift+a >/dev/null
ctl log | grep -q "0x2404" || fail "the key did not reach the client"

if "$bin/twctl" -d 1 connect 2>"$dir/err"; then fail "a 1.x dongle cannot connect clients"; fi
grep -q "\[code 0x80001FFF\]" "$dir/err" || fail "error line: $(cat "$dir/err")"
echo "twctl against tw-dongle-sim: ok"
