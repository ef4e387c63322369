#!/usr/bin/env python3
"""Serves the web build (build/web) over HTTP with the types browsers insist on (.wasm as
application/wasm, or they refuse to compile it while it streams in).

  scripts/serve_web.py [--dir build/web] [--host 0.0.0.0] [--port 8080]

Prints the addresses to open: this machine's, and the one a phone on the same network uses.
Port 0 picks a free port; the first line printed then names it (the browser tests read it).
"""
import argparse
import functools
import http.server
import socket
import subprocess
import sys

TYPES = {
    ".wasm": "application/wasm",
    ".js": "text/javascript",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".svg": "image/svg+xml",
    ".html": "text/html; charset=utf-8",
}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def end_headers(self):
        # The service worker decides what is kept; the browser's own cache must not hand back an
        # old build's file beside a new one's.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, fmt, *args):
        if "--verbose" in sys.argv:
            super().log_message(fmt, *args)


def network_addresses():
    found = set()
    try:
        for n in socket.getaddrinfo(socket.gethostname(), None, socket.AF_INET):
            found.add(n[4][0])
    except OSError:
        pass
    try:
        out = subprocess.run(["hostname", "-I"], capture_output=True, text=True, timeout=2).stdout
        found.update(a for a in out.split() if "." in a)
    except (OSError, subprocess.SubprocessError):
        pass
    return sorted(a for a in found if not a.startswith("127."))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dir", default="build/web")
    parser.add_argument("--host", default="0.0.0.0")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--verbose", action="store_true")
    args = parser.parse_args()
    handler = functools.partial(Handler, directory=args.dir)
    server = http.server.ThreadingHTTPServer((args.host, args.port), handler)
    port = server.server_address[1]
    print(f"serving {args.dir} at http://localhost:{port}/", flush=True)
    if args.host == "0.0.0.0":
        for address in network_addresses():
            print(f"  from a phone on the same network: http://{address}:{port}/", flush=True)
    print("  (Ctrl+C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
