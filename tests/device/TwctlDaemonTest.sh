#!/usr/bin/env bash
# The twctl program against a tw-dongle-sim daemon: the road a user without a dongle takes.
#   TwctlDaemonTest.sh BIN_DIR
set -euo pipefail
. "$(dirname "$0")/../support/sim-daemon.sh" "$1" 2.1 1.4

list=$("$bin/twctl" list)
grep -q "^0  - Tarnwick Interface Ver 2.1 -  sim:" <<<"$list" || fail "list: $list"
grep -q "^1  - Tarnwick Interface Ver 1.4 -  sim:" <<<"$list" || fail "list: $list"

"$bin/twctl" power-on >/dev/null
ctl client-new 11:22:33:44:55:66 --pin 1234 >/dev/null
"$bin/twctl" pair 1234 >/dev/null
grep -q '"connection":3' <<<"$("$bin/twctl" --json state)" || fail "not connected after pairing"
[ "$("$bin/twctl" clients)" = "slot 0  11:22:33:44:55:66" ] || fail "clients"
"$bin/twctl" key Ctrl+Shift+a >/dev/null
grep -q "0x2404" <<<"$(ctl log)" || fail "the key did not reach the client"

if "$bin/twctl" -d 1 connect 2>"$dir/err"; then fail "a 1.x dongle cannot connect clients"; fi
grep -q "\[code 0x80001FFF\]" "$dir/err" || fail "error line: $(cat "$dir/err")"
echo "twctl against tw-dongle-sim: ok"
