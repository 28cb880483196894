#!/usr/bin/python3
"""Serves the built site on 127.0.0.1 only.

    web/serve.py SITE_DIR [PORT]

PORT 0 picks a free port. The first line written is "http://127.0.0.1:PORT/", so that a test can
start the server and read where it listens. Responses carry the page's Content-Security-Policy as a
header too: the page's <meta> policy, which names the digests of the page's inline style and script,
and the directives only a header carries. They are compressed with gzip when the browser accepts it,
as a school's server would.
"""

import functools
import gzip
import http.server
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import generate_page  # noqa: E402


@functools.lru_cache(maxsize=None)
def _site_policy(path, mtime):
    with open(path, encoding="utf-8") as f:
        meta = generate_page.page_policy(f.read())
    return generate_page.with_header_directives(meta)


def site_policy(site):
    """The policy of the served page, all of it: its <meta> element's, which names the digests of the page's
    inline style and script, and the directives that only a header can carry. Read again whenever the page
    changes, so that a site rebuilt in place is served with its own policy; while there is no page (a site
    being replaced), the site's policy without digests."""
    path = os.path.join(site, "index.html")
    try:
        return _site_policy(path, os.stat(path).st_mtime_ns)
    except FileNotFoundError:
        return generate_page.content_security_policy(header=True)


COMPRESSIBLE = (".html", ".js", ".css", ".wasm", ".svg", ".webmanifest", ".txt", ".json")


@functools.lru_cache(maxsize=None)
def _compressed(path, mtime):
    with open(path, "rb") as f:
        return gzip.compress(f.read(), 9, mtime=0)


def compressed(path):
    """A file's gzip form, made once for each version of the file."""
    return _compressed(path, os.stat(path).st_mtime_ns)


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".webmanifest": "application/manifest+json",
        ".woff2": "font/woff2",
        ".svg": "image/svg+xml",
    }

    def log_message(self, format, *args):  # noqa: A002 - the base class's name
        pass

    def handle(self):
        # A browser that goes away in the middle of a response (a test closing its page) is no error.
        try:
            super().handle()
        except (BrokenPipeError, ConnectionResetError):
            pass

    def end_headers(self):
        self.send_header("Content-Security-Policy", site_policy(self.directory))
        self.send_header("X-Content-Type-Options", "nosniff")
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def do_GET(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        accepts = "gzip" in self.headers.get("Accept-Encoding", "")
        if not (accepts and path.endswith(COMPRESSIBLE) and os.path.isfile(path)):
            return super().do_GET()
        body = compressed(path)
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


def main(argv):
    if not argv or len(argv) > 2:
        sys.stderr.write(__doc__)
        return 2
    site = argv[0]
    port = int(argv[1]) if len(argv) == 2 else 8016
    handler = functools.partial(Handler, directory=site)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    print("http://127.0.0.1:%d/" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
