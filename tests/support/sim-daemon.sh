# Sourced by the shell tests that drive programs against a tw-dongle-sim daemon:
#   . sim-daemon.sh BIN_DIR INTERFACE...
# starts a daemon with one dongle per interface version in a scratch folder ($dir), points TARNWICK_SIM
# at it, stops it and removes the folder on exit, and defines ctl (the daemon's control command) and fail.
bin=$1
shift
dir=$(mktemp -d)
pid=""
cleanup() { [ -z "$pid" ] || kill "$pid" 2>/dev/null || true; rm -rf "$dir"; }
trap cleanup EXIT

interfaces=()
for version in "$@"; do interfaces+=(--interface "$version"); done
"$bin/tw-dongle-sim" serve --socket "$dir/sock" --state "$dir/state" "${interfaces[@]}" 2>/dev/null &
pid=$!
for _ in $(seq 200); do [ -S "$dir/sock" ] && break; sleep 0.05; done
export TARNWICK_SIM=$dir/sock
ctl() { "$bin/tw-dongle-sim" ctl --socket "$dir/sock" "$@"; }
fail() { echo "FAILED: $*" >&2; exit 1; }
