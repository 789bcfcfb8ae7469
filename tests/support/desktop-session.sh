# Sourced by the scripts that run the agents as a user does, on a desktop of their own:
#   . desktop-session.sh
# makes a scratch folder ($dir) with the user's folders in it, starts a private X server (DISPLAY), and
# ends every process whose pid is added to the array pids (the last started first) and removes the folder
# on exit. start_tray adds a tray host at the screen's top right; start_daemon ARGS... a tw-dongle-sim daemon
# from $bin (its serve options after the socket and state), with ctl its control command. wait_for WHAT
# COMMAND... runs the command until it succeeds, for 20 s at most, then calls the script's fail with WHAT.
# start_forwarding_agent starts VandroAir from $bin on the daemon's dongle with a client it connects, and
# returns once input goes to that client (agent: its pid; $dir/agent.log: its log). threads PID prints a
# line per thread of the process: id, name (spaces as _), voluntary and involuntary context switches, CPU
# time in milliseconds (the scheduler's own account, not ticks: a thread that wakes often for a moment
# falls between ticks).
dir=$(mktemp -d)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  rm -rf "$dir"
}
trap cleanup EXIT

export HOME=$dir/home XDG_CONFIG_HOME=$dir/config XDG_DATA_HOME=$dir/data XDG_CACHE_HOME=$dir/cache
export XDG_RUNTIME_DIR=$dir/run
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export LANG=C.UTF-8
unset LC_ALL LC_MESSAGES

# The server picks a free display itself and names it on the descriptor. -noreset: a server that resets
# when its last client leaves also cuts off a program whose connection is not yet set up, as the tray host's
# or an agent's may be under load while a test's xdotool comes and goes.
exec 3< <(exec Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp -noreset 2>/dev/null)
pids+=($!)
read -r number <&3
export DISPLAY=:$number

# Returns once the tray's panel is up, as on a desktop where the agent starts after the panel; fails with the
# tray host's words when it does not come, rather than leave the tests to wait for a tray icon.
start_tray() {
  trayer --edge top --align right --widthtype request --height 24 >"$dir/trayer.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 200); do [ -n "$(xdotool search --classname '^panel$' 2>/dev/null)" ] && return; sleep 0.05; done
  echo "FAILED: no tray panel" >&2
  cat "$dir/trayer.log" >&2
  return 1
}

start_daemon() {
  "$bin/tw-dongle-sim" serve --socket "$dir/sim.sock" --state "$dir/state" "$@" >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 200); do [ -S "$dir/sim.sock" ] && break; sleep 0.05; done
  export TARNWICK_SIM=$dir/sim.sock
}
ctl() { "$bin/tw-dongle-sim" ctl --socket "$dir/sim.sock" "$@"; }
wait_for() {
  local what=$1
  shift
  for _ in $(seq 400); do "$@" >/dev/null 2>&1 && return 0; sleep 0.05; done
  fail "$what"
}

start_forwarding_agent() {
  ctl client-add 11:22:33:44:55:66 --pin 0000 >/dev/null
  "$bin/VandroAir" -as >"$dir/agent.log" 2>&1 &
  pids+=($!)
  agent=$!
  wait_for "the agent did not finish its start" grep -q 'All initial job' "$dir/agent.log"
  ctl client-connect 11:22:33:44:55:66 >/dev/null
  wait_for "the client's connection did not start forwarding" grep -q 'Start Hooking' "$dir/agent.log"
}

threads() {
  local task
  for task in /proc/"$1"/task/*; do
    printf '%s %s %s %s\n' "${task##*/}" "$(tr ' ' _ <"$task/comm")" \
      "$(awk '/^voluntary_ctxt_switches/ { v = $2 } /^nonvoluntary_ctxt_switches/ { n = $2 } END { print v, n }' "$task/status")" \
      "$(awk '/^se.sum_exec_runtime/ { print $3 }' "$task/sched")"
  done 2>/dev/null
}
