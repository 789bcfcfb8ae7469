#!/usr/bin/env bash
# How often the idle agent wakes and how much CPU it takes: VandroAir with a connected client on a virtual
# dongle (so its input is taken for the client) and nothing typed or moved, on a private X server with a
# tray. Counts each thread's context switches and the process's CPU time over a window of SECONDS (30).
#   bench/agent/idle-wakeups.sh [BUILD_BIN_DIR] [SECONDS]
# A thread that sleeps and wakes once counts one voluntary switch; one that waits for a reply (a dongle's
# answer, a socket) counts one more per wait. The polling thread's cycle is the dongle's poll and its waits
# for the replies: it is shown on its own, and the goal is about every other thread (at most 15 a second).
# Threads are counted by id: several share a name (those that never set one carry the program's).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=${1:-$root/build/bin}
seconds=${2:-30}

. "$root/tests/support/desktop-session.sh"
fail() { echo "$1" >&2; exit 1; }
start_tray
start_daemon --interface 2.1
start_forwarding_agent
sleep 2  # let the start settle

threads "$agent" >"$dir/before"
sleep "$seconds"
threads "$agent" >"$dir/after"

echo "VandroAir idle, one client connected and forwarding, over $seconds s:"
# A thread that began during the window counts from zero; one that ended during it is left out.
awk -v s="$seconds" '
  NR == FNR { v0[$1] = $3; n0[$1] = $4; c0[$1] = $5; next }
  {
    v = $3 - v0[$1]; n = $4 - n0[$1]
    v_by[$2] += v; n_by[$2] += n; threads[$2]++
    total += v; cpu += $5 - c0[$1]
  }
  END {
    for (name in v_by)
      printf "  %-18s %7.2f wake-ups/s (%d threads; %.2f involuntary/s)\n", \
        name, v_by[name] / s, threads[name], n_by[name] / s | "sort"
    close("sort")
    polling = v_by["tw-polling"]
    printf "  polling thread     %7.2f wake-ups/s (%.1f per 100 ms cycle)\n", polling / s, polling / s / 10
    printf "  beyond the polling %7.2f wake-ups/s (goal: at most 15) %s\n", (total - polling) / s, \
      (total - polling) / s <= 15 ? "met" : "MISSED"
    printf "  CPU time           %7.3f s (%.2f %% of one core)\n", cpu / 1000, cpu / s / 10
  }' "$dir/before" "$dir/after"
