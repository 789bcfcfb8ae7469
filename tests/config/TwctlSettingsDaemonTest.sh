#!/usr/bin/env bash
# twctl's config and keymap commands against a tw-dongle-sim daemon: settings saved on the dongle are
# found again from another home folder, and the key-map backups come back.
#   TwctlSettingsDaemonTest.sh BIN_DIR
set -euo pipefail
. "$(dirname "$0")/../support/sim-daemon.sh" "$1" 2.1 1.4
home() { export XDG_CONFIG_HOME=$dir/$1/config XDG_DATA_HOME=$dir/$1/data XDG_CACHE_HOME=$dir/$1/cache HOME=$dir/$1; }

home pc1
grep -q "^configuration in step: $dir/pc1/config/VandroAir/tw_config0$" <<<"$("$bin/twctl" config init)" || fail "init"
"$bin/twctl" config set HOTKEY Alias1 Tablet >/dev/null
"$bin/twctl" -d 1 config set SYSTEM LEDOnOff 2 >/dev/null

home pc2
[ "$("$bin/twctl" config get HOTKEY Alias1)" = "Tablet" ] || fail "the setting did not travel with the dongle"
[ "$("$bin/twctl" -d 1 config get SYSTEM LEDOnOff)" = "2" ] || fail "the 1.4 dongle's setting"
grep -q "^KeyMapVer=2.0" <<<"$("$bin/twctl" config dump)" || fail "dump"

"$bin/twctl" power-on >/dev/null
ctl client-new 11:22:33:44:55:66 --pin 1234 >/dev/null
"$bin/twctl" pair 1234 >/dev/null
[ "$("$bin/twctl" config sync)" = "slot 1  11:22:33:44:55:66  Control+F1  Bluetooth1" ] || fail "sync"

"$bin/twctl" keymap backup >/dev/null
[ "$(stat -c %s "$dir/pc2/config/VandroAir/tw_keymapw0")" = 4096 ] || fail "backup file"
"$bin/twctl" keymap clear >/dev/null
"$bin/twctl" keymap restore >/dev/null
[ "$("$bin/twctl" keymap list)" = "no key mapped" ] || fail "keymap list"
echo "twctl settings against tw-dongle-sim: ok"
