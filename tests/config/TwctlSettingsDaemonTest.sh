#!/usr/bin/env bash
# twctl's config and keymap commands against a tw-dongle-sim daemon: settings saved on the dongle are
# found again from another home folder, a key map with mappings comes back from its backup, and a save
# cut short by the daemon's end costs neither side the user's settings.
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

# A key map with mappings in two groups (a format 2.0 area behind the corpus file's format byte).
folder=$dir/pc2/config/VandroAir
tail -c +2 "$(dirname "$0")/../../fuzz/corpus/keymap_area/v20-two-groups" >"$folder/tw_keymapw0"
cp "$folder/tw_keymapw0" "$folder/tw_keymapm0"
"$bin/twctl" keymap restore >/dev/null
mapped=$("$bin/twctl" keymap list)
[ "$(grep -c '^group' <<<"$mapped")" -ge 2 ] || fail "the key map to back up: $mapped"
rm "$folder/tw_keymapw0" "$folder/tw_keymapm0"
"$bin/twctl" keymap backup >/dev/null
[ "$(stat -c %s "$folder/tw_keymapw0")" = 4096 ] || fail "backup file"
"$bin/twctl" keymap clear >/dev/null
[ "$("$bin/twctl" keymap list)" = "no key mapped" ] || fail "keymap clear"
"$bin/twctl" keymap restore >/dev/null
[ "$("$bin/twctl" keymap list)" = "$mapped" ] || fail "the restored key map differs from the backed-up one"

# The daemon ends in the middle of a save: the block is erased, its sectors not yet programmed.
header=$(( $(printf '%d' 0x3FC000) ))  # user block 0 of the factory layout: the configuration's header
signature() { od -An -c -j "$header" -N 10 "$dir/state/dongle0.flash" | tr -d ' '; }
[ "$(signature)" = "BTCCONFIX" ] || fail "no configuration header where expected: $(signature)"
ctl fault delay --group 0xEB02 --command 0x0000 --amount 60000 --times -1 >/dev/null
"$bin/twctl" config set HOTKEY Alias1 Laptop >/dev/null 2>&1 &
saving=$!
for _ in $(seq 200); do [ "$(signature)" = "BTCCONFIX" ] || break; sleep 0.05; done
{ kill -KILL "$pid" && wait "$pid"; } 2>/dev/null || true
if wait "$saving"; then fail "a save cut short reported success"; fi
[ "$(signature)" != "BTCCONFIX" ] || fail "the save was not cut short after the erase"

# Nothing answers on TARNWICK_SIM now: a dead daemon's socket, a missing path, a file.
for sim in "$dir/sock" "$dir/none" "$folder/tw_config0"; do
    if TARNWICK_SIM=$sim "$bin/twctl" list >/dev/null 2>"$dir/err"; then fail "list with TARNWICK_SIM=$sim"; fi
    [ "$(cat "$dir/err")" = "twctl: list: no virtual dongle answers on $sim (TARNWICK_SIM)" ] ||
        fail "TARNWICK_SIM=$sim: $(cat "$dir/err")"
done

start_daemon
[ "$("$bin/twctl" config get HOTKEY Alias1)" = "Laptop" ] || fail "the PC lost the setting"
home pc3
[ "$("$bin/twctl" config get HOTKEY Alias1)" = "Laptop" ] || fail "the dongle lost the setting"
[ "$("$bin/twctl" config get SYSTEM LEDOnOff)" = "1" ] || fail "the dongle's other settings"
echo "twctl settings against tw-dongle-sim: ok"
