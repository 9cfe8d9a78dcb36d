#!/usr/bin/env python3
"""Serves a folder on 127.0.0.1 only, with the types a WebAssembly page needs.

    python3 tests/web/serve.py build/web [--port N]     (0: a free port)

Prints the address, then serves until interrupted. The browser test imports serve() from here.
"""
import argparse
import functools
import http.server
import os
import sys
import threading


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
    }

    def end_headers(self):
        # Every load is the build on disk now, never a cached older one.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, format, *args):
        if os.environ.get("TANDRIMO_SERVE_LOG"):
            super().log_message(format, *args)


def serve(folder, port=0):
    """Starts serving `folder` on a thread; returns (server, address)."""
    handler = functools.partial(Handler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, "http://127.0.0.1:%d/" % server.server_address[1]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder")
    parser.add_argument("--port", type=int, default=0)
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.folder, "index.html")):
        sys.exit("serve.py: no index.html in %s (run scripts/web --build-only)" % args.folder)
    try:
        server, address = serve(args.folder, args.port)
    except OSError as e:
        sys.exit("serve.py: cannot listen on 127.0.0.1:%d: %s" % (args.port, e))
    print("Tandrimo is served at %s  (Ctrl-C stops it)" % address, flush=True)
    try:
        threading.Event().wait()
    except KeyboardInterrupt:
        server.shutdown()


if __name__ == "__main__":
    main()
