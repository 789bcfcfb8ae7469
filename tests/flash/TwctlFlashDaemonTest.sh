#!/usr/bin/env bash
# twctl's flash commands against a tw-dongle-sim daemon: name, address and device function on both
# interface generations, user areas and flash dumps, and raw access through the first dongle's USB disk
# (a 1.0 command window reached over the daemon's socket).
#   TwctlFlashDaemonTest.sh BIN_DIR
set -euo pipefail
. "$(dirname "$0")/../support/sim-daemon.sh" "$1" 1.0 2.1
# The function change records itself in the dongle's configuration files.
export XDG_CONFIG_HOME=$dir/config XDG_DATA_HOME=$dir/data XDG_CACHE_HOME=$dir/cache HOME=$dir

for d in 0 1; do
    [ "$("$bin/twctl" -d $d name)" = "Tarnwick" ] || fail "name of dongle $d"
    [ "$("$bin/twctl" -d $d name "Desk $d")" = "Desk $d" ] || fail "rename of dongle $d"
    before=$("$bin/twctl" -d $d mac)
    change=$("$bin/twctl" -d $d function 3)
    grep -q "changing the device function: 100%" <<<"$change" || fail "progress of dongle $d"
    [ "$("$bin/twctl" -d $d function)" = "3" ] || fail "function of dongle $d"
    [ "$("$bin/twctl" -d $d name)" = "Desk $d" ] || fail "the name did not survive the function change"
    [ "$("$bin/twctl" -d $d mac)" != "$before" ] || fail "the address did not step"
    area=$("$bin/twctl" -d $d userdata read 2)
    [ "${area:0:9}" = "003FD000 " ] || fail "user area 2 of dongle $d"
    [[ "$("$bin/twctl" -d $d flash dump 0 16)" == *"  |TVK SERIAL FLASH|" ]] || fail "dump of dongle $d"
done

head -c 512 /dev/urandom >"$dir/sector"
"$bin/twctl" sf erase 0x1000 >/dev/null
"$bin/twctl" sf write 0x1000 "$dir/sector" >/dev/null
[ "$("$bin/twctl" flash dump 0x200000 512 | cut -c 11-57 | tr -d ' \n')" = "$(od -An -tx1 -v "$dir/sector" | tr -d ' \n')" ] ||
    fail "the sector written through the command window"
[ "$("$bin/twctl" sf id)" = "00000000  a1 40 16  |.@.|" ] || fail "sf id"
echo "twctl flash commands against tw-dongle-sim: ok"
