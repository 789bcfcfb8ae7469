#!/usr/bin/env bash
# twctl type against a tw-dongle-sim daemon, read back with ctl client-text: the road a user without a
# dongle takes to see what typing does.
#   TypeDaemonTest.sh BIN_DIR
set -euo pipefail
. "$(dirname "$0")/../support/sim-daemon.sh" "$1" 2.1

"$bin/twctl" power-on >/dev/null
ctl client-add 11:22:33:44:55:66 --layout fr >/dev/null
"$bin/twctl" connect 11:22:33:44:55:66 >/dev/null
for _ in $(seq 100); do grep -q '"connection":3' <<<"$("$bin/twctl" --json state)" && break; sleep 0.05; done

"$bin/twctl" type --layout fr 'Où ça ? À 5€, ~{[|`\^@]}' >/dev/null
[ "$(ctl client-text --clear)" = 'Où ça ? À 5€, ~{[|`\^@]}' ] || fail "fr: $(ctl client-text)"

ctl client-add 11:22:33:44:55:66 --layout ko >/dev/null
printf 'Hi 한국어 ok\n' | "$bin/twctl" type --layout ko >/dev/null
[ "$(ctl client-text --clear)" = 'Hi 한국어 ok' ] || fail "ko: $(ctl client-text)"

ctl client-add 11:22:33:44:55:66 --layout de >/dev/null
if "$bin/twctl" type --layout de 'año' >/dev/null 2>"$dir/err"; then fail "a character without keys is no success"; fi
grep -q "character 2 (U+00F1 ñ) has no keys on this layout" "$dir/err" || fail "error: $(cat "$dir/err")"
[ "$(ctl client-text 11:22:33:44:55:66)" = 'ao' ] || fail "de: $(ctl client-text)"
grep -q "layout de" <<<"$(ctl clients)" || fail "clients: $(ctl clients)"
echo "twctl type against tw-dongle-sim: ok"
