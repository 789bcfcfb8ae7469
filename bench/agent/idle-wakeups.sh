#!/usr/bin/env bash
# How often the idle agent wakes and how much CPU it takes: VandroAir with a connected client on a virtual
# dongle (so its input is taken for the client) and nothing typed or moved, on a private X server with a
# tray. Counts each thread's context switches and the process's CPU time over a window of SECONDS (30).
#   bench/agent/idle-wakeups.sh [BUILD_BIN_DIR] [SECONDS]
# A thread that sleeps and wakes once counts one voluntary switch; one that waits for a reply (a dongle's
# answer, a socket) counts one more per wait. "wake-ups" adds the switches of every thread except the waits
# of the polling thread for the dongle's replies, which it spends inside its one wake-up per cycle: those are
# shown apart, per cycle.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=${1:-$root/build/bin}
seconds=${2:-30}

. "$root/tests/support/desktop-session.sh"
start_tray
start_daemon --interface 2.1
ctl client-add 11:22:33:44:55:66 --pin 0000 >/dev/null

"$bin/VandroAir" -as >"$dir/agent.log" 2>&1 &
pids+=($!)
agent=$!
for _ in $(seq 400); do grep -q 'All initial job' "$dir/agent.log" && break; sleep 0.05; done
ctl client-connect 11:22:33:44:55:66 >/dev/null
for _ in $(seq 400); do grep -q 'Start Hooking' "$dir/agent.log" && break; sleep 0.05; done
grep -q 'Start Hooking' "$dir/agent.log" || { echo "the client's connection did not start forwarding" >&2; exit 1; }
sleep 2  # let the start settle

# name voluntary involuntary, one line per thread
switches() {
  for task in /proc/"$agent"/task/*; do
    printf '%s %s %s\n' "$(tr ' ' _ <"$task/comm")" \
      "$(awk '/^voluntary_ctxt_switches/ { print $2 }' "$task/status")" \
      "$(awk '/^nonvoluntary_ctxt_switches/ { print $2 }' "$task/status")"
  done | sort
}
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$agent/stat"; }

switches >"$dir/before"
ticks_before=$(cpu_ticks)
sleep "$seconds"
switches >"$dir/after"
ticks_after=$(cpu_ticks)
hz=$(getconf CLK_TCK)

echo "VandroAir idle, one client connected and forwarding, over $seconds s:"
join -a 2 "$dir/before" "$dir/after" | awk -v s="$seconds" '
  NF == 5 { v = $4 - $2; n = $5 - $3 } NF == 3 { v = $2; n = $3 }
  { v_by[$1] += v; n_by[$1] += n }
  END {
    for (name in v_by) {
      printf "  %-16s %7.2f wake-ups/s (%.2f involuntary/s)\n", name, v_by[name] / s, n_by[name] / s
      total += v_by[name]
    }
    polling = v_by["tw-polling"]
    printf "  all threads      %7.2f context switches/s\n", total / s
    printf "  wake-ups         %7.2f /s (the polling thread counted once per 100 ms cycle: %.1f switches a cycle)\n", \
      (total - polling) / s + 10, polling / s / 10
  }'
awk -v a="$ticks_after" -v b="$ticks_before" -v hz="$hz" -v s="$seconds" \
  'BEGIN { printf "  CPU time         %7.3f s (%.2f %% of one core)\n", (a - b) / hz, 100 * (a - b) / hz / s }'
