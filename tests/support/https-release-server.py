#!/usr/bin/env python3
"""A release server for the update tests: serves --root over HTTPS on 127.0.0.1.

Prints the port it listens on as the first line of standard output. A file F beside which a file
"F.stall" exists is announced whole (Content-Length) but only its first half is sent; the connection
then stays silent until the client gives up.
"""
import argparse
import http.server
import os
import socket
import ssl
import sys


class ReleaseHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        path = self.translate_path(self.path)
        if os.path.isfile(path) and os.path.exists(path + ".stall"):
            self.send_half_and_stall(path)
        else:
            super().do_GET()

    def send_half_and_stall(self, path):
        with open(path, "rb") as f:
            data = f.read()
        self.send_response(200)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data[: len(data) // 2])
        self.wfile.flush()
        self.connection.settimeout(0.1)
        while True:
            try:
                if not self.connection.recv(1):
                    break
            except socket.timeout:
                continue
            except (ssl.SSLError, OSError):
                break
        self.close_connection = True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    args = parser.parse_args()

    handler = lambda *a, **kw: ReleaseHandler(*a, directory=args.root, **kw)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
