#!/usr/bin/env bash
# Two programs drive one tw-dongle-sim daemon at once, as the agent, twctl and the updater will; one of them
# also injects a fault now and then, which either program's next request may meet. A command may fail,
# but one that succeeds shows what the dongle holds (no reply went to the other program); at the end no
# key is held on the client and the module's EEPROM holds its identity and nothing torn.
#   TwoProgramsHammerTest.sh BIN_DIR [ROUNDS] [SEED]
set -euo pipefail
. "$(dirname "$0")/../support/sim-daemon.sh" "$1" 2.1
rounds=${2:-16}
seed=${3:-$$}
RANDOM=$seed
# The renames keep nothing on the PC, but the commands' settings folders stay in the scratch folder.
export XDG_CONFIG_HOME=$dir/config XDG_DATA_HOME=$dir/data XDG_CACHE_HOME=$dir/cache HOME=$dir

client=11:22:33:44:55:66
"$bin/twctl" power-on >/dev/null
ctl client-add $client >/dev/null
"$bin/twctl" name Desk >/dev/null
ctl client-connect $client >/dev/null
mac=$("$bin/twctl" mac)

# The module's EEPROM contents but for the name field (0x30 to 0x3F), one hexdump line per 16 bytes.
eeprom() {
    for page in $(seq 0 64 960); do "$bin/twctl" eeprom read $page; done | grep -v '^00000030 '
}
before=$(eeprom)

# run PROGRAM PATTERN ARGS...: twctl ARGS; a refusal (exit 1) is allowed, success must print PATTERN.
run() {
    local program=$1 pattern=$2 out status=0
    shift 2
    out=$("$bin/twctl" "$@" 2>/dev/null) || status=$?
    if [ $status -eq 0 ] && ! [[ "$out" =~ $pattern ]]; then
        echo "twctl $*: printed '$out'" >>"$dir/$program.problems"
    elif [ $status -gt 1 ]; then
        echo "twctl $*: exit status $status" >>"$dir/$program.problems"
    fi
    echo $status >>"$dir/$program.results"
}

kinds=(delay no-reply busy device-failed wrong-echo wrong-report-id wrong-length read-bit-flip eeprom-write-fail)
inject() {
    local kind=${kinds[RANDOM % ${#kinds[@]}]} amount=$RANDOM  # read-bit-flip: which bit
    [ "$kind" != delay ] || amount=3500                         # past the 3-second reply timeout
    [ "$kind" != busy ] || amount=3                             # not-done replies before completion
    ctl fault "$kind" --amount "$amount" --times 1 >/dev/null
}

# Each program taps keys of its own, a different one every round, so that a key left down stays down.
program() {
    local me=$1 faults=$2 keys=$3 name
    touch "$dir/$me.problems"
    for round in $(seq "$rounds"); do
        if [ "$faults" = 1 ] && [ $((RANDOM % 3)) -eq 0 ]; then inject; fi
        run "$me" '^status word +0x[0-9A-F]{4} .*paired clients +1$' state
        run "$me" '^key sent$' key "Ctrl+$(printf '0x%02x' $((keys + round)))"
        run "$me" "^slot 0  $client\$" clients
        run "$me" "^$mac\$" mac
        run "$me" '^(Desk|Den)$' name
        if [ "$faults" = 1 ] && [ $((round % 4)) -eq 0 ]; then
            name=$([ $((round % 8)) -eq 0 ] && echo Desk || echo Den)
            run "$me" "^$name\$" name "$name"
            ctl client-connect $client >/dev/null 2>&1 || true  # the phone comes back after the restart
        fi
    done
}

program quiet 0 0x04 &  # letters
quiet=$!
program faulty 1 0x3A &  # F1 and on
faulty=$!
wait $quiet
wait $faulty
ctl fault clear >/dev/null

problems=$(cat "$dir/quiet.problems" "$dir/faulty.problems")
[ -z "$problems" ] || fail "with seed $seed: $problems"
succeeded=$(cat "$dir"/*.results | grep -c '^0$' || true)
[ "$succeeded" -ge $((rounds * 5)) ] || fail "with seed $seed only $succeeded commands succeeded"
held=$(ctl clients)
[[ "$held" != *holds* ]] || fail "with seed $seed a key stayed down: $held"
[ "$("$bin/twctl" mac)" = "$mac" ] || fail "with seed $seed the address changed"
[[ "$("$bin/twctl" name)" =~ ^(Desk|Den)$ ]] || fail "with seed $seed the name was damaged"
[ "$(eeprom)" = "$before" ] || fail "with seed $seed the EEPROM changed beyond its name"
echo "two programs on one virtual dongle: ok ($succeeded commands succeeded)"
