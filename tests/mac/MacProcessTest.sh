#!/usr/bin/env bash
# TarnwickMac and its agent VAAgent as a user runs them: the programs on a private X server and a
# tw-dongle-sim daemon, driven with the daemon's control commands and xdotool, and watched through the
# dongle, the processes and the user's files.
#   MacProcessTest.sh BIN_DIR SCENARIO
set -euo pipefail
bin=$1
scenario=$2

. "$(dirname "$0")/../support/desktop-session.sh"
fail() {
  echo "FAILED: $*" >&2
  [ -f "$dir/mac.log" ] && { echo "--- mac.log" >&2; tail -40 "$dir/mac.log" >&2; }
  exit 1
}
runtime=$XDG_RUNTIME_DIR/TarnwickMac

start_daemon
client=11:22:33:44:55:66
ctl client-add "$client" --pin 0000 >/dev/null

state_is() { [ "$(cat "$runtime/tw_state0" 2>/dev/null)" = "$1" ]; }
agent_pid() { cat "$runtime/VAAgent.lock" 2>/dev/null; }
agent_runs() { local pid; pid=$(agent_pid) && [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null && grep -q VAAgent "/proc/$pid/cmdline"; }
agent_gone() { ! agent_runs; }
main_window() { xdotool search --onlyvisible --name '^Vandro Air$' | head -1; }
client_keys() { ctl log | grep -c "key down $1" || true; }

"$bin/TarnwickMac" >"$dir/mac.log" 2>&1 &
pids+=($!)
mac=$!
wait_for "no main window" main_window
wait_for "no agent" agent_runs
wait_for "no connectable state" state_is 1
# Owner-only files in the user's folders, nothing in /tmp.
[ "$(stat -c %a "$runtime")" = 700 ] || fail "runtime folder mode $(stat -c %a "$runtime")"
[ "$(stat -c %a "$XDG_CONFIG_HOME/TarnwickMac/vx_config0")" = 600 ] || fail "configuration file mode"
for name in tw_state0 tw_windowmsg vx_config0 tw_keymapw0; do
  [ ! "/tmp/$name" -nt "$dir" ] || fail "/tmp/$name written"
done

case "$scenario" in
  forward-and-settings)
    ctl client-connect "$client" >/dev/null
    wait_for "no connected state" state_is 3
    # Forwarding has the keyboard once the client is connected: typed keys reach the client.
    sleep 1
    xdotool type --delay 40 "hi"
    wait_for "h did not reach the client" test "$(client_keys 0x0b)" -ge 1
    wait_for "i did not reach the client" test "$(client_keys 0x0c)" -ge 1
    # The client leaves: the keyboard is the PC's again and opens the settings sheet.
    ctl client-disconnect >/dev/null
    wait_for "still the connected state" bash -c "! grep -qx 3 '$runtime/tw_state0'"
    first=$(agent_pid)
    window=$(main_window)
    xdotool windowfocus --sync "$window" key ctrl+comma
    wait_for "the agent runs on with the settings sheet open" agent_gone
    wait_for "no settings sheet" xdotool search --onlyvisible --name '設定|Settings'
    sleep 1.5
    agent_gone || fail "the state watch started the agent while the settings sheet is open"
    xdotool key Escape
    wait_for "no agent after the settings sheet" agent_runs
    [ "$(agent_pid)" != "$first" ] || fail "the same agent"
    grep -qz -- --pairing "/proc/$(agent_pid)/cmdline" || fail "the agent was not started with --pairing"
    ;;
  pair-then-forward)
    # A new phone asks to be paired beside the client already paired: Connect... (the middle of the window's
    # three buttons), its PIN, and once it has connected the keyboard is its.
    phone=11:22:33:44:55:77
    ctl client-new "$phone" --pin 1234 >/dev/null
    window=$(main_window)
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool windowfocus --sync "$window" mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT - 22)) click 1
    wait_for "no pairing sheet" xdotool search --onlyvisible --name 'ペアリング|Pairing'
    wait_for "the agent runs on while pairing" agent_gone
    sleep 0.5
    xdotool type --delay 40 1234
    xdotool key Return
    wait_for "the phone was not paired" bash -c "'$bin/tw-dongle-sim' ctl --socket '$dir/sim.sock' clients | grep -q '^$phone  paired'"
    # The agent's start restarts the module, so this connect may find it not running yet; the loop below
    # brings the phone back then.
    ctl client-connect "$phone" >/dev/null 2>&1 || true
    wait_for "no agent after the pairing" agent_runs
    grep -qz -- --pairing "/proc/$(agent_pid)/cmdline" || fail "the agent was not started with --pairing"
    # Whether the phone's link survives the agent's start or comes again (as a phone's does), it is the
    # current client then.
    for _ in $(seq 20); do
      state_is 3 && break
      ctl client-connect "$phone" >/dev/null 2>&1 || true
      sleep 0.5
    done
    wait_for "the phone is not connected" state_is 3
    sleep 1
    xdotool type --delay 40 "hi"
    wait_for "h did not reach the phone" test "$(ctl log | grep "$phone" | grep -c "key down 0x0b")" -ge 1
    wait_for "i did not reach the phone" test "$(ctl log | grep "$phone" | grep -c "key down 0x0c")" -ge 1
    ;;
  quit)
    pid=$(agent_pid)
    kill -TERM "$mac"
    for _ in $(seq 200); do kill -0 "$mac" 2>/dev/null || break; sleep 0.05; done
    ! kill -0 "$mac" 2>/dev/null || fail "TarnwickMac did not end"
    wait_for "the agent outlived the front-end" agent_gone
    status=$(ctl dongles | sed -n 's/.*status \(0x[0-9a-f]*\).*/\1/p')
    [ "$status" = 0x0000 ] || fail "dongle left powered: $status"
    ;;
  unplug)
    # The dongle goes: the user is told, and the program and its agent end.
    ctl unplug >/dev/null
    for _ in $(seq 100); do [ "$(xdotool search --onlyvisible --name '^Vandro Air$' | wc -l)" -ge 2 ] && break; sleep 0.05; done
    alert=$(xdotool search --onlyvisible --name '^Vandro Air$' | sort -n | tail -1)
    xdotool windowfocus --sync "$alert" key Return
    for _ in $(seq 200); do kill -0 "$mac" 2>/dev/null || break; sleep 0.05; done
    ! kill -0 "$mac" 2>/dev/null || fail "TarnwickMac did not end after the dongle went"
    code=0
    wait "$mac" || code=$?
    [ "$code" = 0 ] || fail "exit code $code"
    wait_for "the agent outlived the front-end" agent_gone
    ;;
  leftover-agent)
    # An agent left by an earlier front-end that ended without stopping it: the next start ends it.
    pid=$(agent_pid)
    kill -KILL "$mac"
    wait "$mac" 2>/dev/null || true
    agent_runs || fail "the agent ended with its front-end's crash"
    "$bin/TarnwickMac" >"$dir/mac2.log" 2>&1 &
    pids+=($!)
    wait_for "the leftover agent runs on" bash -c "! kill -0 $pid 2>/dev/null"
    wait_for "no new agent" agent_runs
    ;;
  *)
    fail "unknown scenario $scenario"
    ;;
esac
echo "PASSED: $scenario"
