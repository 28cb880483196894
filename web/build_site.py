#!/usr/bin/python3
"""Puts the site together from the built core and the page's sources.

    web/build_site.py SOURCE_DIR CORE_DIR SITE_DIR

SOURCE_DIR is the project's root, CORE_DIR the emscripten build holding sandrel.js and sandrel.wasm.
Writes SITE_DIR: the generated index.html (from the window descriptions, with the page's style sheet
and its modules, joined into one script, inside it), the core's script and WebAssembly, the pictures,
web fonts subset to Windows-1252 with their licences, the manifest and the service worker with the
list of every file it keeps for offline use. The site's version, a digest of every file, stands in the
page (<meta name="sandrel-version">) and in the worker.
"""

import hashlib
import json
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import generate_page  # noqa: E402

# Every character of Windows-1252: field texts are echoed, so any of them can be shown.
CP1252 = sorted({ord(bytes([b]).decode("cp1252")) for b in range(0x20, 0x100)
                 if b not in (0x7F, 0x81, 0x8D, 0x8F, 0x90, 0x9D)})

# Debian 12 installs Liberation 2 under liberation2/ (fonts-liberation2); Debian 13's fonts-liberation
# is version 2 and installs it under liberation/, with fonts-liberation2 only a transitional package.
LIBERATION = ["/usr/share/fonts/truetype/liberation2", "/usr/share/fonts/truetype/liberation"]
LIBERATION_LICENCE = ["/usr/share/doc/fonts-liberation2/copyright", "/usr/share/doc/fonts-liberation/copyright"]
COMIC_NEUE = ["/usr/share/fonts-comic-neue/woff2", "/usr/share/fonts/woff/comic-neue", "/usr/share/fonts/opentype/comic-neue",
              "/usr/share/fonts/truetype/comic-neue"]

FONTS = [
    # (folders, file names, output name, licence files, licence name)
    (LIBERATION, ["LiberationSans-Regular.ttf"], "LiberationSans-Regular.woff2", LIBERATION_LICENCE,
     "LICENSE-LiberationSans.txt"),
    (LIBERATION, ["LiberationSans-Bold.ttf"], "LiberationSans-Bold.woff2", None, None),
    (LIBERATION, ["LiberationSans-Italic.ttf"], "LiberationSans-Italic.woff2", None, None),
    (COMIC_NEUE, ["ComicNeue-Bold.woff2", "ComicNeue-Bold.otf", "ComicNeue-Bold.ttf"], "ComicNeue-Bold.woff2",
     ["/usr/share/doc/fonts-comic-neue/copyright"], "LICENSE-ComicNeue.txt"),
]


def first_existing(paths):
    for path in paths:
        if os.path.isfile(path):
            return path
    raise SystemExit("none of these files is installed: %s" % ", ".join(paths))

# Besides the window's pictures: the page's own icon.
PAGE_ICON = "sandrel@2x.png"

PAGE_FILES = ["manifest.webmanifest"]


def subset_font(source, target):
    unicodes = ",".join("U+%04X" % c for c in CP1252)
    # pyftsubset itself; Debian 12 ships its command only in the package fonttools.
    done = subprocess.run(["/usr/bin/python3", "-m", "fontTools.subset", source, "--unicodes=" + unicodes,
                           "--flavor=woff2", "--layout-features=kern", "--output-file=" + target],
                          stderr=subprocess.PIPE, text=True)
    # Its warnings (tables it drops) are noise; its errors are not.
    if done.returncode != 0:
        sys.stderr.write(done.stderr)
        raise SystemExit("pyftsubset failed on %s" % source)


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    root, core_dir, site = argv
    resources = os.path.join(root, "resources")
    page = os.path.join(HERE, "page")
    if os.path.isdir(site):
        shutil.rmtree(site)
    os.makedirs(os.path.join(site, "pictures"))
    os.makedirs(os.path.join(site, "fonts"))
    os.makedirs(os.path.join(site, "icons"))

    generate_page.main([resources, os.path.join(page, "index.html.in"), site])
    for name in PAGE_FILES:
        shutil.copy(os.path.join(page, name), os.path.join(site, name))
    for name in ("sandrel.js", "sandrel.wasm"):
        shutil.copy(os.path.join(core_dir, name), os.path.join(site, name))
    for name in generate_page.picture_files(resources) + [PAGE_ICON]:
        shutil.copy(os.path.join(resources, "pictures", name), os.path.join(site, "pictures", name))
    shutil.copy(os.path.join(page, "stop.svg"), os.path.join(site, "pictures", "stop.svg"))
    icons = os.path.join(resources, "icons", "hicolor")
    shutil.copy(os.path.join(icons, "64x64", "apps", "sandrel.png"), os.path.join(site, "icons", "sandrel-64.png"))
    shutil.copy(os.path.join(icons, "256x256", "apps", "sandrel.png"), os.path.join(site, "icons", "sandrel-256.png"))
    shutil.copy(os.path.join(icons, "scalable", "apps", "sandrel.svg"), os.path.join(site, "icons", "sandrel.svg"))

    for folders, names, name, licences, licence_name in FONTS:
        source = first_existing([os.path.join(folder, file) for folder in folders for file in names])
        subset_font(source, os.path.join(site, "fonts", name))
        if licences:
            shutil.copy(first_existing(licences), os.path.join(site, "fonts", licence_name))

    # The site's version is a digest of every file's name and contents, index.html's with its version
    # mark still unfilled: a rebuild that changes any file, even under the same name, gets a new
    # version, and so a new worker, which replaces the old cache.
    files = []
    digest = hashlib.sha256()
    for folder, _, names in sorted(os.walk(site)):
        for name in sorted(names):
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, site).replace(os.sep, "/")
            files.append(relative)
            with open(path, "rb") as f:
                digest.update(relative.encode() + b"\0" + f.read())
    with open(os.path.join(page, "sw.js.in"), encoding="utf-8") as f:
        worker = f.read()
    digest.update(b"sw.js\0" + worker.encode())
    version = digest.hexdigest()[:16]
    files = ["./"] + [f for f in files if f != "index.html"] + ["index.html"]
    worker = worker.replace("@VERSION@", version).replace("@FILES@", json.dumps(files))
    with open(os.path.join(site, "sw.js"), "w", encoding="utf-8") as f:
        f.write(worker)
    index = os.path.join(site, "index.html")
    with open(index, encoding="utf-8") as f:
        text = f.read()
    with open(index, "w", encoding="utf-8") as f:
        f.write(text.replace(generate_page.VERSION_MARK, version))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
