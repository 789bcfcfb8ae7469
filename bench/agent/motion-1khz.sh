#!/usr/bin/env bash
# Whether the agent keeps up with a fast mouse: VandroAir forwarding to a connected client on a virtual
# dongle, on a private X server with a tray, while XTest moves the pointer RATE times a second (1000) for
# SECONDS (10). Compares the motion the client received (the sum of the pointer words in the daemon's log)
# with the motion sent, which must be equal, and gives the agent's CPU over the moves (goal: under 5 % of
# one core) with each thread's share.
#   bench/agent/motion-1khz.sh [BUILD_BIN_DIR] [SECONDS] [RATE]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=${1:-$root/build/bin}
seconds=${2:-10}
rate=${3:-1000}

. "$root/tests/support/desktop-session.sh"
fail() { echo "$1" >&2; exit 1; }
start_tray
start_daemon --interface 2.1
start_forwarding_agent

# dx dy: the motion the client has received so far
received() { ctl log | awk '$4 == "pointer" && $5 == "x" { x += $6 } $4 == "pointer" && $5 == "y" { y += $6 } END { print x + 0, y + 0 }'; }
# Every move is taken once the agent holds the pointer.
"$bin/xtest_motion" "$rate" 0 || fail "the agent did not take the pointer"
sleep 2  # let the start settle
read -r x0 y0 <<<"$(received)"
words0=$(ctl log | grep -c ' pointer x ' || true)

threads "$agent" >"$dir/before"
sent=$("$bin/xtest_motion" "$rate" $((rate * seconds)))
threads "$agent" >"$dir/after"
dx=$(sed 's/.* dx=\([-0-9]*\).*/\1/' <<<"$sent")
dy=$(sed 's/.* dy=\([-0-9]*\).*/\1/' <<<"$sent")
took=$(sed 's/.* seconds=\([0-9.]*\).*/\1/' <<<"$sent")

# The last moves leave with the sender's next 8 ms tick; whatever has not come in 5 s is lost.
arrived() { read -r x y <<<"$(received)"; [ $((x - x0)) -eq "$dx" ] && [ $((y - y0)) -eq "$dy" ]; }
for _ in $(seq 100); do arrived && break; sleep 0.05; done
read -r x y <<<"$(received)"
words=$(($(ctl log | grep -c ' pointer x ' || true) - words0))

echo "VandroAir forwarding $rate moves a second for $seconds s:"
echo "  $sent"
printf '  received dx=%d dy=%d in %d motion sends (%.1f a second) %s\n' $((x - x0)) $((y - y0)) "$words" \
  "$(awk -v w="$words" -v t="$took" 'BEGIN { print w / t }')" \
  "$([ $((x - x0)) -eq "$dx" ] && [ $((y - y0)) -eq "$dy" ] && echo "(nothing lost)" || echo "(MOTION LOST)")"
# A thread that began during the run counts from zero; one that ended during it is left out.
awk -v t="$took" '
  NR == FNR { c0[$1] = $5; v0[$1] = $3; next }
  { c = $5 - c0[$1]; cpu[$2] += c; wakes[$2] += $3 - v0[$1]; threads[$2]++; total += c }
  END {
    for (name in cpu)
      if (cpu[name] > 0.5 || wakes[name] > 0)
        printf "  %-18s %6.2f %% of one core, %7.1f wake-ups/s (%d threads)\n", name, cpu[name] / t / 10, \
          wakes[name] / t, threads[name] | "sort"
    close("sort")
    printf "  agent CPU          %6.2f %% of one core (goal: under 5) %s\n", total / t / 10, total / t / 10 < 5 ? "met" : "MISSED"
  }' "$dir/before" "$dir/after"
