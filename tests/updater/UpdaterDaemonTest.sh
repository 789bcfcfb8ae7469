#!/usr/bin/env bash
# Tarnwick_Update --console with its restore library against tw-dongle-sim daemons of interface 2.1, 1.4
# and 1.0: the sample package is written and verified, the disk region cut out of the dongle's flash is a
# volume fsck.fat and mtools accept holding exactly the package's files, the module gets a fresh identity
# and the user's settings come back; a failed EEPROM write ends in its messages, and running the updater
# again brings the dongle and the settings back. The program runs in real time, so the runs here are few;
# every step's faults are played on virtual time in-process.
#   UpdaterDaemonTest.sh BIN_DIR PACKAGE_DIR
set -euo pipefail
bin=$1
package=$2
dir=$(mktemp -d)
pid=""
stop() {
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
    pid=""
    rm -f "$dir/sock"
}
trap 'stop; rm -rf "$dir"' EXIT
fail() { echo "FAILED: $*" >&2; [ ! -f "$dir/out" ] || cat "$dir/out" >&2; exit 1; }
start() {
    stop
    "$bin/tw-dongle-sim" serve --socket "$dir/sock" --state "$dir/state-$1" --interface "$1" 2>/dev/null &
    pid=$!
    for _ in $(seq 200); do [ -S "$dir/sock" ] && break; sleep 0.05; done
}
ctl() { "$bin/tw-dongle-sim" ctl --socket "$dir/sock" "$@" >/dev/null; }
update() { "$dir/pkg/Tarnwick_Update" --console >"$dir/out" 2>&1 </dev/null; }
says() { grep -qF -- "$1" "$dir/out"; }
# Address and size of region K of a flash image, from its table of contents.
region() {
    local w
    read -r -a w < <(od -An -tu2 -j$((464 + 8 * $2)) -N8 "$1")
    echo $((w[0] << 16 | w[1])) $((w[2] << 16 | w[3]))
}

export XDG_RUNTIME_DIR=$dir XDG_CONFIG_HOME=$dir/config XDG_DATA_HOME=$dir/data XDG_CACHE_HOME=$dir/cache HOME=$dir
export LANG=C.UTF-8 TARNWICK_SIM=$dir/sock MTOOLS_SKIP_CHECK=1
cp -r "$package" "$dir/pkg"
apps=$dir/pkg/Data/apps
alias1() { "$bin/twctl" config get HOTKEY Alias1; }

for version in 2.1 1.4 1.0; do
    start "$version"
    "$bin/twctl" config init >/dev/null
    "$bin/twctl" config set HOTKEY Alias1 "Tablet $version" >/dev/null
    update || fail "update of a $version dongle"
    for line in "Write region[2]......[OK]" "Verify region[4]......[OK]" "Success!!" "== Succeed writing EEPROM." \
        "== Complete update." "Reset DSP......[OK]"; do
        says "$line" || fail "$version: no '$line'"
    done
    [ "$(alias1)" = "Tablet $version" ] || fail "$version: the user's setting did not come back"
    [[ "$("$bin/twctl" mac)" == b3:* ]] || fail "$version: the new address does not end in 0xB3"

    flash=$dir/state-$version/dongle0.flash
    read -r at stored < <(region "$flash" 2)
    read -r _ total < <(region "$flash" 3)
    dd if="$flash" of="$dir/disk.img" bs=512 skip=$((at / 512)) count=$((stored / 512)) status=none
    truncate -s "$total" "$dir/disk.img"
    fsck.fat -n "$dir/disk.img" >"$dir/fsck" 2>&1 || { cat "$dir/fsck" >&2; fail "$version: fsck.fat"; }
    mdir -a -i "$dir/disk.img" ::/Manual | grep -q "Getting started.html" || fail "$version: long names"
    rm -rf "$dir/copy"
    mcopy -s -n -i "$dir/disk.img" ::/ "$dir/copy"
    expected=$(cd "$apps" && find . -type f ! -name Files.txt ! -name 'BCM-*' | sort)
    [ "$(cd "$dir/copy" && find . -type f | sort)" = "$expected" ] || fail "$version: the disk's files"
    while read -r file; do cmp -s "$apps/$file" "$dir/copy/$file" || fail "$version: $file differs"; done <<<"$expected"
done

# 1.0: every EEPROM page write fails; the run fails before the user's data are put back (the dongle's
# copy is erased), and the next run brings the dongle and the settings back.
ctl fault eeprom-write-fail --times -1
if update; then fail "an update whose EEPROM writes all failed succeeded"; fi
says "ROM program error. retry[4]..." || fail "the EEPROM retries"
says "Restore user information." && fail "restored onto a dongle whose EEPROM failed"
ctl fault clear
update || fail "the run after the EEPROM failure"
[ "$(alias1)" = "Tablet 1.0" ] || fail "the user's setting did not come back after the failed run"

echo "Tarnwick_Update against tw-dongle-sim: ok"
