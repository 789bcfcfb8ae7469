#!/usr/bin/env bash
# The process tests' desktop (desktop-session.sh): a program that has connected to its X server but not yet
# finished the connection's set-up keeps its connection when the last other client leaves. Under load the
# tray host sat in that state while start_tray's poll came and went, and a server that reset then cut it
# off: trayer ended with "cannot open display" and no agent's tray icon ever showed.
#   DesktopSessionTest.sh
set -euo pipefail
. "$(dirname "$0")/desktop-session.sh"
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# The X server is the session's first process; its sockets are its listeners and one per client it took.
server=${pids[0]}
sockets() { find "/proc/$server/fd" -lname 'socket:*' | wc -l; }

# The first client finishes its set-up; the second connects, and sends its set-up once the first has left.
# Each step after the first waits for a line, and each reports on one.
coproc probe {
  exec python3 -c '
import socket, struct, sys

def connect():
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.connect(sys.argv[1])
    return s

def set_up(s):
    try:
        s.sendall(struct.pack("<BxHHHHxx", 0x6C, 11, 0, 0, 0))  # little-endian, X11.0, no authorisation
        reply = s.recv(1)
    except OSError:
        reply = b""
    return {b"\x01": "accepted", b"": "dropped"}.get(reply, "refused")

def say(line):
    print(line, flush=True)

first = connect()
say(set_up(first))
sys.stdin.readline()
second = connect()
say("connected")
sys.stdin.readline()
first.close()
say("closed")
sys.stdin.readline()
say(set_up(second))
' "/tmp/.X11-unix/X${DISPLAY#:}"
}
pids+=("$probe_PID")
step() {
  local line
  read -r -t 20 line <&"${probe[0]}" || fail "the probe said nothing after $1"
  [ "$line" = "$2" ] || fail "$1: $line"
}

step "the first client's set-up" accepted
with_first=$(sockets)
echo >&"${probe[1]}"
step "the second client's connection" connected
taken() { [ "$(sockets)" -gt "$with_first" ]; }
wait_for "the server did not take the second connection" taken
echo >&"${probe[1]}"
step "closing the first client" closed
# Gone from the server once it has seen the first client leave (and, were it to reset, the second too).
first_left() { [ "$(sockets)" -le "$with_first" ]; }
wait_for "the server kept the first client" first_left
echo >&"${probe[1]}"
step "the second client's set-up after the first left" accepted
echo "desktop session: ok"
