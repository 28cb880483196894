#!/usr/bin/python3
"""Writes the web servers' configuration for the built site.

    scripts/web_server_config.py SITE_DIR OUT_DIR [URL_PATH [SITE_ON_SERVER]]

URL_PATH is where the page is served (default /sandrel/), SITE_ON_SERVER the folder that holds the
site on the server (default /usr/share/sandrel-web, where the package installs it). Writes
OUT_DIR/apache2/sandrel-web.conf (an Apache configuration snippet, for conf-available/) and
OUT_DIR/nginx/sandrel-web.conf (an nginx snippet, included inside a server block), and
OUT_DIR/headers.txt, the headers both send, one "Name: value" a line.

The page carries its Content-Security-Policy in a <meta> element of SITE_DIR/index.html: its fetch
directives (default-src, script-src, ...) name the digests of that version's inline script and style
sheet, so they change with every version, and the page brings them along. The header carries the
rest of that policy, which stays the same from one version to the next, and frame-ancestors, which
only a header can carry: 'self' lets the page be embedded by pages of its own server; a learning
platform elsewhere must be named there. So a configuration that a school has edited to name its
platform stays right after an upgrade of the page: the header holds nothing of one version. Both
policies apply to the page (a browser enforces each).
Every response is revalidated (Cache-Control: no-cache, with ETag and Last-Modified for a cheap
304), except files whose name carries a content hash (name.0123abcd.ext), which never change and are
kept for a year.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web"))
import generate_page  # noqa: E402  (the page's own reading of its <meta> policy)

TYPES = [
    # (content type, extensions): every kind of file the site holds, with the three a default
    # configuration gets wrong or lacks first.
    ("application/wasm", ["wasm"]),
    ("application/manifest+json", ["webmanifest"]),
    ("font/woff2", ["woff2"]),
    ("text/html", ["html"]),
    ("text/css", ["css"]),
    ("text/javascript", ["js", "mjs"]),
    ("image/png", ["png"]),
    ("image/jpeg", ["jpg", "jpeg"]),
    ("image/svg+xml", ["svg"]),
    ("text/plain", ["txt"]),
]
TEXT_TYPES = ["text/html", "text/css", "text/javascript", "application/manifest+json", "image/svg+xml",
              "text/plain"]
COMPRESSED_TYPES = ["text/css", "text/javascript", "application/wasm", "application/manifest+json",
                    "image/svg+xml", "text/plain"]
FRAME_ANCESTORS = "frame-ancestors 'self'"
HASHED = r"\.[0-9a-f]{8,}\.[a-z0-9]+$"
REVALIDATE = "no-cache"
KEEP = "public, max-age=31536000, immutable"


def page_policy(site):
    with open(os.path.join(site, "index.html"), encoding="utf-8") as f:
        policy = generate_page.page_policy(f.read())
    directives = [d.strip() for d in policy.split(";") if d.strip()]
    if not any(d.split()[0] == "script-src" for d in directives):
        raise SystemExit("%s/index.html: its policy names no script-src" % site)
    # Fetch directives are those that end in -src; the header keeps the others.
    kept = [d for d in directives if not d.split()[0].endswith("-src")]
    if not any(d.split()[0] == "frame-ancestors" for d in kept):
        kept.append(FRAME_ANCESTORS)
    return "; ".join(kept)


def headers(site):
    return [
        ("Content-Security-Policy", page_policy(site)),
        ("X-Content-Type-Options", "nosniff"),
        ("Referrer-Policy", "no-referrer"),
        ("Cross-Origin-Opener-Policy", "same-origin"),
        ("Permissions-Policy", "camera=(), microphone=(), geolocation=()"),
    ]


def apache(site, url_path, folder):
    alias = url_path.rstrip("/")
    lines = [
        "# Sandrel's page under %s, from %s (written by scripts/web_server_config.py)." % (url_path, folder),
        "# Needs mod_headers (a2enmod headers), which the package's installation enables.",
        "Alias %s %s" % (alias, folder),
        "<Directory %s>" % folder,
        "    Options None",
        "    AllowOverride None",
        "    Require all granted",
        "    DirectoryIndex index.html",
    ]
    for kind, extensions in TYPES:
        lines.append("    AddType %s %s" % (kind, " ".join("." + e for e in extensions)))
    lines.append("    AddCharset utf-8 .html .css .js .mjs .webmanifest .svg .txt")
    lines.append("    <IfModule mod_deflate.c>")
    lines.append("        AddOutputFilterByType DEFLATE %s" % " ".join(COMPRESSED_TYPES))
    lines.append("    </IfModule>")
    for name, value in headers(site):
        lines.append('    Header always set %s "%s"' % (name, value))
    lines.append('    Header set Cache-Control "%s"' % REVALIDATE)
    lines.append('    <FilesMatch "%s">' % HASHED)
    lines.append('        Header set Cache-Control "%s"' % KEEP)
    lines.append("    </FilesMatch>")
    lines.append("</Directory>")
    return "\n".join(lines) + "\n"


def nginx(site, url_path, folder):
    # add_header is not inherited by a location that has add_header of its own: the hashed files'
    # location repeats every header.
    def header_lines(indent, cache):
        return ["%sadd_header %s \"%s\" always;" % (indent, n, v) for n, v in headers(site)] + [
            "%sadd_header Cache-Control \"%s\" always;" % (indent, cache)]

    prefix = url_path.rstrip("/") + "/"
    lines = [
        "# Sandrel's page under %s, from %s (written by scripts/web_server_config.py)." % (url_path, folder),
        "# Include it inside a server block: include snippets/sandrel-web.conf;",
        "location = %s {" % prefix.rstrip("/"),
        "    return 301 %s;" % prefix,
        "}",
        "location %s {" % prefix,
        "    alias %s/;" % folder.rstrip("/"),
        "    index index.html;",
        "    types {",
    ]
    for kind, extensions in TYPES:
        lines.append("        %s %s;" % (kind, " ".join(extensions)))
    lines += [
        "    }",
        "    default_type application/octet-stream;",
        "    charset utf-8;",
        # text/html is always among them.
        "    charset_types %s;" % " ".join(t for t in TEXT_TYPES if t != "text/html"),
        "    gzip on;",
        "    gzip_types %s;" % " ".join(COMPRESSED_TYPES),
    ]
    lines += header_lines("    ", REVALIDATE)
    lines.append('    location ~ "%s" {' % HASHED)
    lines += header_lines("        ", KEEP)
    lines += ["    }", "}"]
    return "\n".join(lines) + "\n"


def main(argv):
    if len(argv) not in (2, 3, 4):
        sys.stderr.write(__doc__)
        return 2
    site, out = argv[0], argv[1]
    url_path = argv[2] if len(argv) > 2 else "/sandrel/"
    folder = argv[3] if len(argv) > 3 else "/usr/share/sandrel-web"
    for name, text in (("apache2", apache(site, url_path, folder)), ("nginx", nginx(site, url_path, folder))):
        os.makedirs(os.path.join(out, name), exist_ok=True)
        with open(os.path.join(out, name, "sandrel-web.conf"), "w", encoding="utf-8") as f:
            f.write(text)
    with open(os.path.join(out, "headers.txt"), "w", encoding="utf-8") as f:
        f.write("".join("%s: %s\n" % header for header in headers(site)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
