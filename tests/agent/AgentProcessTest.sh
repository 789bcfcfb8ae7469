#!/usr/bin/env bash
# VandroAir as a user runs it: the program on a private X server with a tray host, a private system bus
# with a stand-in for logind, and a tw-dongle-sim daemon; driven with the daemon's control commands,
# xdotool and the bus, and watched through its log, its windows, the dongle and its files.
#   AgentProcessTest.sh BIN_DIR FAKE_LOGIND SCENARIO
set -euo pipefail
bin=$1
fake_logind=$2
scenario=$3

. "$(dirname "$0")/../support/desktop-session.sh"
start_tray
# A scenario may name a function in describe_failure that tells more of its state on a failure.
fail() {
  echo "FAILED: $*" >&2
  [ -z "${describe_failure:-}" ] || "$describe_failure" >&2 || true
  for log in "$dir"/agent*.log; do [ -f "$log" ] && { echo "--- $log" >&2; cat "$log" >&2; }; done
  exit 1
}

# System bus with logind's stand-in.
cat >"$dir/bus.conf" <<EOF
<busconfig>
  <type>system</type>
  <listen>unix:path=$dir/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/> <allow own="*"/> <allow send_destination="*"/> <allow receive_sender="*"/>
  </policy>
</busconfig>
EOF
dbus-daemon --config-file="$dir/bus.conf" --nofork >/dev/null 2>&1 &
pids+=($!)
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$dir/bus
for _ in $(seq 200); do [ -S "$dir/bus" ] && break; sleep 0.05; done
mkfifo "$dir/logind.in"
"$fake_logind" <"$dir/logind.in" >"$dir/logind.out" 2>&1 &
pids+=($!)
exec 4>"$dir/logind.in"

# The virtual dongle's LED and status words.
led_word() { ctl dongles | sed -n 's/.*led \(0x[0-9a-f]*\).*/\1/p'; }
# The LEDs follow the connection a moment after the agent logs it.
wait_led() {
  for _ in $(seq 100); do [ "$(led_word)" = "$1" ] && return 0; sleep 0.05; done
  fail "LED word $(led_word) $2"
}
status_word() { ctl dongles | sed -n 's/.*status \(0x[0-9a-f]*\).*/\1/p'; }
# The PC's pointer acceleration and threshold, which forwarding changes and must put back.
acceleration() { xset q | sed -n 's/.*acceleration: *\([0-9/]*\) *threshold: *\([0-9]*\).*/\1 threshold \2/p'; }

# The agent; its log goes to agent.log (agent2.log for a second one).
agent=""
start_agent() {
  local program=$1 log=$2
  shift 2
  "$program" "$@" >"$dir/$log" 2>&1 &
  pids+=($!)
  agent=$!
}
# Waits for a line in the log (fixed text), up to 20 s.
wait_log() {
  local text=$1 log=${2:-agent.log}
  for _ in $(seq 400); do grep -qF -- "$text" "$dir/$log" 2>/dev/null && return 0; sleep 0.05; done
  fail "no '$text' in $log"
}
# The newest visible window with this title: a message box over the main window, when one is up.
visible_window() { xdotool search --onlyvisible --name "$1" | sort -n | tail -1; }
# Presses keys in that window.
answer() {
  local title=$1
  shift
  local window=""
  for _ in $(seq 400); do window=$(visible_window "$title") && [ -n "$window" ] && break; sleep 0.05; done
  [ -n "$window" ] || fail "no window '$title'"
  xdotool windowfocus --sync "$window" key "$@"
}
# The tray icon: the window trayer embedded, as "x y" of its middle.
tray_icon() {
  local panel at
  panel=$(xdotool search --classname "^panel$" | head -1)
  [ -n "$panel" ] || return 1
  at=$(xwininfo -tree -id "$panel" | awk '/VandroAir/ { split($NF, at, "+"); print at[2] + 8, at[3] + 8; exit }')
  [ -n "$at" ] && echo "$at"
}
# Opens the tray icon's menu and picks an item with these keys.
tray_menu() {
  local x y
  read -r x y <<<"$(tray_icon)"
  xdotool mousemove "$x" "$y" click 3
  sleep 0.5
  xdotool key "$@" Return
}
exited_with() {
  local expected=$1 code=0
  for _ in $(seq 400); do kill -0 "$agent" 2>/dev/null || break; sleep 0.05; done
  ! kill -0 "$agent" 2>/dev/null || fail "the agent did not end"
  wait "$agent" || code=$?
  [ "$code" = "$expected" ] || fail "exit code $code, expected $expected"
}

case "$scenario" in
  startup-and-quit)
    start_daemon --interface 2.1
    ctl client-add 11:22:33:44:55:66 --pin 0000 >/dev/null
    start_agent "$bin/VandroAir" agent.log
    wait_log "## All initial job -  Done!!"
    wait_for "no main window" visible_window "^VandroAir$"
    wait_for "no icon in the tray" tray_icon
    [ -n "$(tray_icon)" ] || fail "no icon in the tray"
    [ "$(status_word)" = 0x8001 ] || fail "module status $(status_word)"
    wait_led 0x38a8 "while connectable"
    # Quit from the tray menu, and answer Yes.
    read -r x y <<<"$(tray_icon)"
    xdotool mousemove "$x" "$y" click 3
    sleep 0.5
    xdotool key Up
    sleep 0.2
    xdotool key Return
    sleep 0.5
    answer "^VandroAir$" Return
    exited_with 0
    grep -q '^Position=' "$XDG_CONFIG_HOME/Callowmere/VandroAir.conf" || fail "window position not saved"
    [ "$(status_word)" = 0x0000 ] || fail "dongle left powered: $(status_word)"
    ;;

  no-dongle-auto-started)
    start_agent "$bin/VandroAir" agent.log -as
    wait_log "[INFO] There is no detected device."
    wait_for "no icon in the tray" tray_icon
    sleep 1
    [ -z "$(visible_window "^VandroAir$")" ] || fail "the window shows although auto-started"
    kill -0 "$agent" || fail "the agent ended"
    kill -TERM "$agent"
    exited_with 0
    ;;

  second-instance)
    start_agent "$bin/VandroAir" agent.log -as
    wait_for "no icon in the tray" tray_icon
    first=$agent
    start_agent "$bin/VandroAir" agent2.log
    answer "^VandroAir$" Return
    exited_with 0
    kill -0 "$first" || fail "the first agent ended"
    [ -z "$(visible_window "^VandroAir$")" ] || fail "the first agent's window was brought up"
    ;;

  missing-language)
    mkdir "$dir/bin" && cp "$bin/VandroAir" "$dir/bin/"
    start_agent "$dir/bin/VandroAir" agent.log
    answer "^VandroAir$" Return
    exited_with 18
    ;;

  missing-hook-library)
    start_daemon --interface 2.1
    ctl client-add 11:22:33:44:55:66 --pin 0000 >/dev/null
    mkdir "$dir/bin" && cp "$bin/VandroAir" "$dir/bin/" && cp -r "$bin/lang" "$dir/bin/"
    start_agent "$dir/bin/VandroAir" agent.log -as
    answer "^VandroAir$" Return  # Failed to open DLL library
    answer "^VandroAir$" Return  # the hook library's failure text
    wait_log "Can't load hook library! DLL name is libpykehook.so"
    wait_log "## All initial job -  Done!!"
    ctl client-connect 11:22:33:44:55:66 >/dev/null
    wait_log "No hook library: input stays on the PC."
    wait_led 0x388b "while connected"
    ;;

  clients-come-and-go)
    start_daemon --interface 2.1
    ctl client-add 11:22:33:44:55:66 --pin 0000 >/dev/null
    start_agent "$bin/VandroAir" agent.log -as
    wait_log "## All initial job -  Done!!"
    ctl client-connect 11:22:33:44:55:66 >/dev/null
    wait_log "<<<<<<<<<<<< Start Hooking"
    wait_led 0x388b "while connected"
    ctl client-disconnect >/dev/null
    wait_log "<<<<<<<<<<<< Stop Hooking"
    wait_led 0x38a8 "after the client left"
    # Unplugged while connected: forwarding stops; back in, it is picked up again.
    ctl client-connect 11:22:33:44:55:66 >/dev/null
    for _ in $(seq 100); do [ "$(grep -c 'Start Hooking' "$dir/agent.log")" = 2 ] && break; sleep 0.05; done
    ctl unplug >/dev/null
    for _ in $(seq 100); do [ "$(grep -c 'Stop Hooking' "$dir/agent.log")" = 2 ] && break; sleep 0.05; done
    [ "$(grep -c 'Stop Hooking' "$dir/agent.log")" = 2 ] || fail "unplugging did not stop forwarding"
    ctl replug >/dev/null
    for _ in $(seq 200); do [ "$(grep -c 'All initial job' "$dir/agent.log")" = 2 ] && break; sleep 0.05; done
    [ "$(grep -c 'All initial job' "$dir/agent.log")" = 2 ] || fail "the dongle was not picked up again"
    ctl client-connect 11:22:33:44:55:66 >/dev/null
    for _ in $(seq 100); do [ "$(grep -c 'Start Hooking' "$dir/agent.log")" = 3 ] && break; sleep 0.05; done
    [ "$(grep -c 'Start Hooking' "$dir/agent.log")" = 3 ] || fail "no connection after the re-plug"
    # Unplugged and back while idle.
    ctl client-disconnect >/dev/null
    ctl unplug >/dev/null
    ctl replug >/dev/null
    for _ in $(seq 200); do [ "$(grep -c 'All initial job' "$dir/agent.log")" = 3 ] && break; sleep 0.05; done
    [ "$(grep -c 'All initial job' "$dir/agent.log")" = 3 ] || fail "the idle dongle was not picked up again"
    ;;

  pairing-sync)
    start_daemon --interface 2.1
    for client in 11:22:33:44:55:66 11:22:33:44:55:67 11:22:33:44:55:68; do
      ctl client-add "$client" --pin 0000 >/dev/null
    done
    start_agent "$bin/VandroAir" agent.log -as
    wait_log "## All initial job -  Done!!"
    config=$XDG_CONFIG_HOME/VandroAir/tw_config0
    for n in 1 2 3; do
      grep -q "^Client$n=Control+F$n" "$config" || fail "Client$n in $(cat "$config")"
      grep -q "^Alias$n=Bluetooth$n" "$config" || fail "Alias$n"
    done
    ! grep -q "^Client4=[^[:space:]]" "$config" || fail "slot 4 is used"
    ;;

  suspend-and-resume)
    start_daemon --interface 2.1
    start_agent "$bin/VandroAir" agent.log -as
    wait_log "## All initial job -  Done!!"
    ! grep -q "No power events" "$dir/agent.log" || fail "logind was not found"
    echo sleep >&4
    wait_for "logind saw no release" grep -q slept "$dir/logind.out"
    grep -q "slept released" "$dir/logind.out" || fail "the sleep waited for its timeout"
    [ "$(status_word)" = 0x0000 ] || fail "dongle still powered in sleep: $(status_word)"
    echo wake >&4
    # Back on after the agent's pause of two and a half seconds.
    for _ in $(seq 200); do [ "$(status_word)" = 0x8002 ] && break; sleep 0.05; done
    [ "$(status_word)" = 0x8002 ] || fail "dongle not back on: $(status_word)"
    kill -0 "$agent" || fail "the agent ended"
    ;;

  chat-types-on-client)
    start_daemon --interface 2.1
    ctl client-add 11:22:33:44:55:66 --pin 0000 --layout fr >/dev/null
    TARNWICK_SIM=$dir/sim.sock "$bin/twctl" config set PASTE Locale 2 >/dev/null
    # Without the hook library the keyboard stays on the PC while the client is connected, so the user
    # types into the chat window.
    mkdir "$dir/bin" && cp "$bin/VandroAir" "$dir/bin/" && cp -r "$bin/lang" "$dir/bin/"
    start_agent "$dir/bin/VandroAir" agent.log -as
    answer "^VandroAir$" Return
    answer "^VandroAir$" Return
    wait_log "## All initial job -  Done!!"
    ctl client-connect 11:22:33:44:55:66 >/dev/null
    wait_log "No hook library: input stays on the PC."
    wait_for "no icon in the tray" tray_icon
    read -r x y <<<"$(tray_icon)"
    xdotool mousemove "$x" "$y" click 3
    sleep 0.5
    xdotool key Down Down Return  # Paste
    wait_for "no chat window" visible_window "^VandroAir$"
    # A French keymap holds every character, so xdotool types them as keys; a character it has to map onto
    # a spare key first may reach the window before the new mapping does, and be lost.
    setxkbmap fr
    xdotool windowfocus --sync "$(visible_window "^VandroAir$")" type "Où ça ? 5 €"
    xdotool key Return
    for _ in $(seq 200); do [ "$(ctl client-text)" = "Où ça ? 5 €" ] && break; sleep 0.05; done
    [ "$(ctl client-text)" = "Où ça ? 5 €" ] || fail "the client shows '$(ctl client-text)'"
    ;;

  forwarding)
    # One keyboard and mouse driving two clients: typed and held keys, the pointer, buttons and wheel, the
    # lock keys kept in step, a client switch by its hotkey and the way back to the PC by the dongle's.
    start_daemon --interface 2.1
    a=11:22:33:44:55:66 b=11:22:33:44:55:67
    ctl client-add $a --pin 0000 >/dev/null
    ctl client-add $b --pin 0000 >/dev/null
    caps() { xset q | sed -n 's/.*Caps Lock: *\([a-z]*\).*/\1/p'; }
    accel_before=$(acceleration)
    start_agent "$bin/VandroAir" agent.log -as
    wait_log "## All initial job -  Done!!"
    ctl client-connect $a >/dev/null
    wait_log "<<<<<<<<<<<< Start Hooking"
    sleep 0.5
    holds_nothing() { ! ctl clients | grep -q holds; }
    xdotool type --delay 30 "Hi there"
    for _ in $(seq 100); do [ "$(ctl client-text $a)" = "Hi there" ] && break; sleep 0.05; done
    [ "$(ctl client-text $a)" = "Hi there" ] || fail "client A shows '$(ctl client-text $a)'"
    # A held key is one press and one release, whatever the PC's auto-repeat makes of it.
    xdotool keydown a && sleep 1.2 && xdotool keyup a
    sleep 0.3
    [ "$(ctl log | grep -c 'key down 0x04')" = 1 ] || fail "a held A sent $(ctl log | grep -c 'key down 0x04') presses"
    # Pointer, buttons and wheel; the PC's pointer stays where it was parked.
    pointer_at() { xdotool getmouselocation | sed 's/ screen.*//'; }
    parked=$(pointer_at)
    xdotool mousemove_relative -- 37 -23
    xdotool mousemove_relative -- 100 0
    xdotool click 1 click 3 click 4 click 5
    sleep 0.3
    sum_x=$(ctl log | awk '/pointer x/ { s += $NF } END { print s + 0 }')
    sum_y=$(ctl log | awk '/pointer y/ { s += $NF } END { print s + 0 }')
    [ "$sum_x $sum_y" = "137 -23" ] || fail "the client's pointer moved $sum_x $sum_y"
    [ "$(pointer_at)" = "$parked" ] || fail "the PC's pointer moved from $parked to $(pointer_at)"
    ctl log | grep -q 'buttons 0x01' || fail "no left button"
    ctl log | grep -q 'wheel forward' && ctl log | grep -q 'wheel backward' || fail "no wheel"
    # The client turns Caps Lock on by itself: the PC follows within a second or so.
    [ "$(caps)" = off ] || fail "Caps Lock on at the start"
    ctl client-lock $a caps >/dev/null
    for _ in $(seq 60); do [ "$(caps)" = on ] && break; sleep 0.05; done
    [ "$(caps)" = on ] || fail "the PC's Caps Lock did not follow the client"
    ! ctl log | grep -q 'key down 0x39' || fail "the PC's own Caps Lock stroke reached the client"
    # Control+F2 switches to client B; forwarding goes on there.
    xdotool key ctrl+F2
    for _ in $(seq 200); do ctl clients | grep "^$b" | grep -q connected && break; sleep 0.05; done
    ctl clients | grep "^$b" | grep -q connected || fail "client B did not connect: $(ctl clients)"
    # Typing goes nowhere until the agent has taken the switch as done.
    wait_log "The client asked for is connected"
    xdotool type --delay 30 "ok"
    for _ in $(seq 100); do [ "$(ctl client-text $b)" = "ok" ] && break; sleep 0.05; done
    [ "$(ctl client-text $b)" = "ok" ] || fail "client B shows '$(ctl client-text $b)'"
    [ "$(grep -c 'Stop Hooking' "$dir/agent.log")" = 0 ] || fail "the switch stopped forwarding"
    # Shift+Up: back to the PC, with its Caps Lock as it was and its acceleration back.
    xdotool key shift+Up
    wait_log "<<<<<<<<<<<< Stop Hooking"
    sleep 0.3
    [ "$(caps)" = off ] || fail "the PC's Caps Lock was not put back"
    [ "$(acceleration)" = "$accel_before" ] || fail "acceleration $(acceleration), was $accel_before"
    holds_nothing || fail "a client holds something: $(ctl clients)"
    xdotool type "pc"
    sleep 0.3
    [ "$(ctl client-text $b)" = "ok" ] || fail "typing on the PC reached the client"
    ;;

  soak)
    # Forwarding under what users do to it, in an order drawn from a seed: clients come and go and are
    # switched by their hotkeys, the dongle's hotkey takes input to a client and back, the dongle is pulled
    # out and put back, the PC sleeps and wakes, the agent is ended or killed and started again, while keys,
    # modifiers and buttons go down and up, some held across a step. Whenever input is on the PC nothing
    # may be left behind: keyboard and pointer free for any other program, no client holding anything, the
    # pointer's acceleration the user's.
    #   SOAK_SEED=N repeats a run's steps; SOAK_SECONDS (40) is how long steps are taken.
    seed=${SOAK_SEED:-$((SRANDOM % 100000))}
    RANDOM=$seed
    echo "soak seed $seed"
    clients=(11:22:33:44:55:66 11:22:33:44:55:67 11:22:33:44:55:68)  # slots 0 to 2: Control+F1 to F3
    start_daemon --interface 2.1
    for client in "${clients[@]}"; do ctl client-add "$client" --pin 0000 >/dev/null; done
    xset m 7/3 5  # not the server's default, so that a default put back in its place shows
    accel_before=$(acceleration)
    [ "$accel_before" = "7/3 threshold 5" ] || fail "the X server did not take the acceleration: $accel_before"
    agent_log=agent.log  # agentN.log after a restart in step N
    start_agent "$bin/VandroAir" $agent_log -as
    wait_log "## All initial job -  Done!!"

    # Every draw is made in this shell, so that a seed gives the same steps.
    pick() { picked=$((RANDOM % $1)); }
    # How often TEXT stands in the agent's log (or FILE); lines are not always ended.
    occurrences() { { grep -oF -- "$1" "${2:-$dir/$agent_log}" || true; } | wc -l; }
    logged_since() { [ "$(occurrences "$1")" -gt "$2" ]; }
    hook_lines() { grep -o '<<<<<<<<<<<< S[a-z]* Hooking' "$dir/$agent_log" || true; }
    forwarding() { [ "$(hook_lines | tail -1)" = "<<<<<<<<<<<< Start Hooking" ]; }
    on_pc() { ! forwarding; }
    started_since() { forwarding && logged_since "Start Hooking" "$1"; }
    stopped_since() { on_pc && logged_since "Stop Hooking" "$1"; }
    slept_since() { [ "$(occurrences slept "$dir/logind.out")" -gt "$1" ]; }
    back_to_pc() {
      local stopped
      stopped=$(occurrences "Stop Hooking")
      xdotool key shift+Up
      wait_for "the dongle's hotkey did not bring input back" stopped_since "$stopped"
    }
    connected() { ctl clients | awk '/  connected/ { print $1 }'; }
    is_connected() { [ "$(connected)" = "$1" ]; }
    # `ctl clients` leaves out the mouse buttons: the connected client's are replayed from the words it
    # received on its present link, those past the length its log had while it had no link.
    declare -A unlinked_words
    mark_links() {
      local now client
      now=$(connected)
      ctl log >"$dir/words"
      for client in "${clients[@]}"; do
        [ "$client" = "$now" ] || unlinked_words[$client]=$(awk -v c="$client" '$2 == c' "$dir/words" | wc -l)
      done
    }
    buttons_held() {
      local now
      now=$(connected)
      [ -n "$now" ] || return 0
      ctl log | awk -v c="$now" -v skip="${unlinked_words[$now]:-0}" '
        $2 == c && ++n > skip && ($4 == "buttons" || $4 == "flush") { b = $4 == "flush" ? "0x00" : $5 }
        END { if (b != "" && b != "0x00") print c "  holds buttons " b }'
    }
    holds() { ctl clients | grep holds || true; buttons_held; }
    holds_nothing() { [ -z "$(holds)" ]; }
    users_acceleration() { [ "$(acceleration)" = "$accel_before" ]; }
    # An unplugged virtual dongle keeps its link and what the client holds (a real one loses both with its
    # power): the clients are read once it is back.
    check_on_pc() {
      wait_for "the keyboard or the pointer is still grabbed" "$bin/tw_grab_probe"
      wait_for "the pointer's acceleration is not the user's" users_acceleration
      [ "${1:-}" = --unplugged ] || wait_for "a client holds a key, modifier or button" holds_nothing
    }

    held=()
    press() {
      case $1 in button*) xdotool mousedown "${1#button}" ;; *) xdotool keydown "$1" ;; esac
      held+=("$1")
    }
    let_go() {
      local key rest=()
      case $1 in button*) xdotool mouseup "${1#button}" ;; *) xdotool keyup "$1" ;; esac
      for key in "${held[@]}"; do [ "$key" = "$1" ] || rest+=("$key"); done
      held=("${rest[@]}")
    }
    # Hotkeys match exactly, and forwarding waits for the modifiers to be let go.
    let_go_modifiers() {
      local key
      for key in "${held[@]}"; do case $key in shift | ctrl | alt) let_go "$key" ;; esac; done
    }
    # Typed words share no letter with the held keys, whose state they would change.
    keys=(a s d f shift ctrl alt button1 button3)
    words=(hello ok quiz why mute lime bye joke)
    # A key goes down or up; a word is typed last, at times at full speed, so that its keys may still be on
    # their way through the agent when the step comes.
    fiddle() {
      pick ${#keys[@]}
      local key=${keys[picked]}
      if [[ " ${held[*]} " == *" $key "* ]]; then
        let_go "$key"
      elif [ ${#held[@]} -lt 3 ]; then
        press "$key"
      fi
      pick 3
      [ "$picked" != 0 ] || ! forwarding || xdotool mousemove_relative -- 15 -9
      pick 2
      [ "$picked" = 0 ] || return 0
      pick ${#words[@]}
      local word=${words[picked]}
      pick 2
      xdotool type --delay $((picked * 12)) "$word"
    }

    step=0 doing="the start"
    soak_state() {
      echo "soak seed $seed, step $step: $doing (SOAK_SEED=$seed repeats the steps)"
      echo "held by the script: ${held[*]:-nothing}; last hooking line: $(hook_lines | tail -1)"
      echo "grab probe: $("$bin/tw_grab_probe" | tr '\n' ' ')"
      echo "acceleration $(acceleration), the user's $accel_before"
      ctl clients
      buttons_held
    }
    describe_failure=soak_state
    check_on_pc
    deadline=$((SECONDS + ${SOAK_SECONDS:-40}))
    while [ "$SECONDS" -lt "$deadline" ]; do
      step=$((step + 1))
      linked=$(connected)
      mark_links
      if forwarding; then
        kinds=(return return disconnect disconnect switch switch switch)
      elif [ -n "$linked" ]; then
        kinds=(return disconnect disconnect)
      else
        kinds=(connect connect connect blip blip return)
      fi
      kinds+=(unplug sleep restart)
      pick ${#kinds[@]}
      kind=${kinds[picked]}
      case $kind in
        connect | blip)
          pick ${#clients[@]}
          target=${clients[picked]}
          doing="client $target connects"
          [ "$kind" = connect ] || doing="$doing and drops its link at once"
          ;;
        switch)
          pick $((${#clients[@]} - 1))
          slot=$picked
          [ "${clients[slot]}" != "$linked" ] || slot=$((${#clients[@]} - 1))
          target=${clients[slot]}
          doing="Control+F$((slot + 1)) switches to $target"
          ;;
        return) doing="the dongle's hotkey Shift+Up" ;;
        disconnect) doing="client $linked drops its link" ;;
        unplug) doing="the dongle is pulled out and put back" ;;
        sleep) doing="the PC sleeps and wakes up" ;;
        restart)
          signals=(TERM KILL)
          pick 2
          signal=${signals[picked]}
          doing="the agent ends by SIG$signal and is started again"
          ;;
      esac
      if forwarding; then doing="$doing, forwarding to $linked"; else doing="$doing, input on the PC"; fi
      # Keys go down and up just before the step, so that some are still on their way through the agent.
      fiddle
      doing="$doing, holding ${held[*]:-nothing}"
      echo "step $step: $doing"
      case $kind in
        connect)
          started=$(occurrences "Start Hooking")
          ctl client-connect "$target" >/dev/null
          let_go_modifiers
          wait_for "no forwarding to the client that connected" started_since "$started"
          wait_led 0x388b "after the client connected"
          ;;
        blip)
          # The link drops once the agent has seen it come, while it may still be taking the input.
          connects=$(occurrences "######### Connected")
          drops=$(occurrences "conn-mode:3 -> 1")
          ctl client-connect "$target" >/dev/null
          wait_for "the agent did not see the client come" logged_since "######### Connected" "$connects"
          ctl client-disconnect >/dev/null
          let_go_modifiers
          wait_for "the agent did not see the client leave" logged_since "conn-mode:3 -> 1" "$drops"
          wait_for "input is still on the client that left" on_pc
          ;;
        switch)
          let_go_modifiers
          xdotool key "ctrl+F$((slot + 1))"
          wait_for "client $target did not connect" is_connected "$target"
          wait_led 0x388b "after the switch"
          wait_for "forwarding did not go on after the switch" forwarding
          ;;
        return)
          let_go_modifiers
          if forwarding; then
            back_to_pc
          else
            # The dongle's hotkey takes input to its connected client, or connects its first one.
            target=${linked:-${clients[0]}}
            started=$(occurrences "Start Hooking")
            xdotool key shift+Up
            wait_for "the dongle's hotkey did not take input to a client" started_since "$started"
            wait_for "client $target did not connect" is_connected "$target"
            wait_led 0x388b "after the dongle's hotkey"
          fi
          ;;
        disconnect)
          ctl client-disconnect >/dev/null
          wait_led 0x38a8 "after the client left"
          wait_for "input is still on the client that left" on_pc
          ;;
        unplug)
          ctl unplug >/dev/null
          wait_for "input is still on the client after the dongle was pulled out" on_pc
          check_on_pc --unplugged
          jobs=$(occurrences "All initial job")
          ctl replug >/dev/null
          wait_for "the dongle was not taken up again" logged_since "All initial job" "$jobs"
          ;;
        sleep)
          slept=$(occurrences slept "$dir/logind.out")
          echo sleep >&4
          wait_for "logind saw no release of its sleep inhibitor" slept_since "$slept"
          [ "$(tail -1 "$dir/logind.out")" = "slept released" ] || fail "the sleep waited for its timeout"
          wait_for "input is still on the client while the PC sleeps" on_pc
          check_on_pc
          # Once its initial job has run again the agent follows the connections; one that came before is
          # taken as it is.
          jobs=$(occurrences "All initial job")
          echo wake >&4
          wait_for "the dongle was not taken up again after the wake-up" logged_since "All initial job" "$jobs"
          ;;
        restart)
          # As the session ends it, or as after a crash; then started again as the session's auto-start
          # does, when the acceleration saved on the way in is put back.
          kill -"$signal" "$agent"
          if [ "$signal" = TERM ]; then
            exited_with 0
            check_on_pc
          else
            exited_with 137
          fi
          agent_log=agent$step.log
          start_agent "$bin/VandroAir" "$agent_log" -as
          wait_log "## All initial job -  Done!!" "$agent_log"
          ;;
      esac
      if forwarding; then
        [ -n "$(connected)" ] || fail "input is on a client, but none is connected"
      else
        check_on_pc
      fi
    done
    step=$((step + 1)) doing="the end: every key let go, input back on the PC"
    echo "step $step: $doing"
    for key in "${held[@]}"; do let_go "$key"; done
    ! forwarding || back_to_pc
    check_on_pc
    echo "soak: $step steps, seed $seed"
    ;;

  pair-name-and-restart)
    start_daemon --interface 2.1
    ctl client-new 11:22:33:44:55:66 --pin 1234 >/dev/null
    twctl() { TARNWICK_SIM=$dir/sim.sock "$bin/twctl" "$@"; }
    twctl config set SYSTEM Lang 2 >/dev/null  # English
    start_agent "$bin/VandroAir" agent.log
    wait_log "## All initial job -  Done!!"
    wait_for "no icon in the tray" tray_icon
    # Open from the tray; the window's connect button is its first tab stop.
    tray_menu Down
    answer "^VandroAir$" space
    answer "^PIN Code$" 1 2 3 4 Return
    paired_and_connected() { ctl clients | grep -q "11:22:33:44:55:66  paired slot 0.*connected"; }
    wait_for "the phone did not pair and connect" paired_and_connected
    config=$XDG_CONFIG_HOME/VandroAir/tw_config0
    wait_for "the new client was not taken in" grep -q "^Client1=Control+F1" "$config"
    # Settings from the tray. The windows are worked with the keyboard, as their controls' places vary with
    # the fonts: the settings window opens on its OK button, whose Shift+Tab goes back over the page buttons
    # Info and Input to Expert; from there Tab passes Input, Info, the name, its Change and Repair to
    # "Bluetooth devices...".
    tray_menu Down Down Down
    answer "^Settings$" shift+Tab shift+Tab shift+Tab space
    answer "^Settings$" Tab Tab Tab Tab Tab Tab space
    # The client set-up opens on "Special Key Settings...", then OK and Cancel; the first slot follows: its
    # name, its hotkey pressed in the field, the second special-key group.
    answer "^Bluetooth Devices$" Tab Tab Tab ctrl+a
    xdotool type --delay 30 Phone
    xdotool key Tab ctrl+F2 Tab Down
    # On past the slot's Remove (the other slots are free) to "Special Key Settings...".
    xdotool key Tab Tab space
    # The group editor opens in its list: the second group's row menu, Preset 4 (the media and volume keys on
    # F7 to F12); OK and Yes save it.
    answer "^Special Key Settings$" Down Menu
    sleep 0.5
    xdotool key Down Down Down Down Down Return
    sleep 0.3
    answer "^Special Key Settings$" Tab space
    answer "^VandroAir$" Return
    wait_for "the group editor stays" sh -c "! xdotool search --onlyvisible --name '^Special Key Settings$'"
    # Back on "Special Key Settings...": OK keeps what was typed before the group editor opened.
    answer "^Bluetooth Devices$" Tab space
    wait_for "the client set-up window stays" sh -c "! xdotool search --onlyvisible --name '^Bluetooth Devices$'"
    answer "^Settings$" Escape
    wait_for "the settings window stays" sh -c "! xdotool search --onlyvisible --name '^Settings$'"
    saved() {
      local line
      for line in "Alias1=Phone" "Client1=Control+F2" "SpcKeyGroup1=1" "Group2=0,16,1,0,12,17,13,5,255,4,9,11,10,"; do
        tr -d '\r' <"$config" | grep -qxF "$line" || return 1
      done
    }
    saved || fail "not saved: $(cat "$config")"
    # Quit from the tray (Yes), start again as the session does, and find it all in the file and on the dongle.
    tray_menu Up
    answer "^VandroAir$" Return
    exited_with 0
    start_agent "$bin/VandroAir" agent2.log -as
    wait_log "## All initial job -  Done!!" agent2.log
    saved || fail "lost at the restart: $(cat "$config")"
    # The dongle's own copy, as twctl reads it.
    [ "$(twctl config get HOTKEY Alias1)" = Phone ] || fail "dongle: Alias1 $(twctl config get HOTKEY Alias1)"
    [ "$(twctl config get HOTKEY Client1)" = Control+F2 ] || fail "dongle: Client1 $(twctl config get HOTKEY Client1)"
    [ "$(twctl config get HOTKEY SpcKeyGroup1)" = 1 ] || fail "dongle: SpcKeyGroup1"
    [ "$(twctl config get SPECIAL Group2)" = 0,16,1,0,12,17,13,5,255,4,9,11,10, ] || fail "dongle: Group2"
    ;;

  *)
    echo "unknown scenario $scenario" >&2
    exit 2
    ;;
esac
echo "$scenario: ok"
