# Sourced by the shell tests that drive programs against a tw-dongle-sim daemon:
#   . sim-daemon.sh BIN_DIR INTERFACE...
# starts a daemon with one dongle per interface version in a scratch folder ($dir), points TARNWICK_SIM
# at it, stops it and removes the folder on exit, and defines ctl (the daemon's control command), fail,
# and start_daemon (starts the daemon again on the same state, after a test ended it).
bin=$1
shift
dir=$(mktemp -d)
# The programs' lock files go to the test's own folder.
mkdir -m 700 "$dir/run"
export XDG_RUNTIME_DIR=$dir/run
pid=""
cleanup() { [ -z "$pid" ] || kill "$pid" 2>/dev/null || true; rm -rf "$dir"; }
trap cleanup EXIT

interfaces=()
for version in "$@"; do interfaces+=(--interface "$version"); done
start_daemon() {
  "$bin/tw-dongle-sim" serve --socket "$dir/sock" --state "$dir/state" "${interfaces[@]}" 2>"$dir/daemon.log" &
  pid=$!
  for _ in $(seq 200); do "$bin/tw-dongle-sim" ctl --socket "$dir/sock" dongles >/dev/null 2>&1 && return; sleep 0.05; done
  echo "FAILED: the daemon did not start: $(cat "$dir/daemon.log")" >&2
  exit 1
}
start_daemon
export TARNWICK_SIM=$dir/sock
ctl() { "$bin/tw-dongle-sim" ctl --socket "$dir/sock" "$@"; }
fail() { echo "FAILED: $*" >&2; exit 1; }
