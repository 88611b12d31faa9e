"""A static file server on 127.0.0.1 for the web tests, benchmarks and for
trying a packed game locally:

    python3 tests/web/serve.py FOLDER [--port N] [--isolated]

--isolated sends the cross-origin isolation headers that threads in the page
need (what a packed site's _headers file asks of a server). In Python:

    with Server(folder, isolated=True) as server:
        url = server.url("index.html")
"""

import argparse
import functools
import http.server
import threading

ISOLATION_HEADERS = {
    "Cross-Origin-Opener-Policy": "same-origin",
    "Cross-Origin-Embedder-Policy": "require-corp",
}


class _Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".pak": "application/octet-stream"}
    isolated = False

    def end_headers(self):
        # Every test loads what it just built.
        self.send_header("Cache-Control", "no-store")
        if self.isolated:
            for name, value in ISOLATION_HEADERS.items():
                self.send_header(name, value)
        super().end_headers()

    def log_message(self, *arguments):
        pass


class Server:
    """Serves folder on 127.0.0.1 from a thread; port 0 picks a free one."""

    def __init__(self, folder, port=0, isolated=False):
        handler = type("Handler", (_Handler,), {"isolated": isolated})
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(handler, directory=folder))
        self.httpd.daemon_threads = True
        self.port = self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)

    def url(self, path=""):
        return f"http://127.0.0.1:{self.port}/{path}"

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exception):
        self.httpd.shutdown()
        self.httpd.server_close()


def main():
    parser = argparse.ArgumentParser(description="Serves a folder on 127.0.0.1.")
    parser.add_argument("folder")
    parser.add_argument("--port", type=int, default=8000)
    parser.add_argument("--isolated", action="store_true", help="send the cross-origin isolation headers")
    options = parser.parse_args()
    server = Server(options.folder, options.port, options.isolated)
    print(f"serving {options.folder} at {server.url()} (Ctrl+C ends)", flush=True)
    try:
        server.httpd.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
