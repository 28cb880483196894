#!/usr/bin/env python3
"""The packages each autopkgtest needs besides the source's own: python3 test_dependencies.py CONTROL OURS...

Reads debian/tests/control and prints a line a test, its name as autopkgtest gives it (the Tests: names, and
commandN for the Nth Test-Command), a space, and its Depends as a comma-separated list of package names: the first of
any alternatives, without versions or architectures, and without OURS (the binary packages the build makes) or the
@ entries that stand for them. A test without Depends needs only the source's packages."""

import re
import sys


def paragraphs(text):
    """Each paragraph of a deb822 file as a dict of its fields (lower-case names), comment lines left out."""
    for block in re.split(r"\n\s*\n", text):
        fields, name = {}, None
        for line in block.splitlines():
            if line.startswith("#"):
                continue
            if line[:1] in (" ", "\t") and name:
                fields[name] += " " + line.strip()
            elif ":" in line:
                name, value = line.split(":", 1)
                name = name.strip().lower()
                fields[name] = value.strip()
        if fields:
            yield fields


def main(control, ours):
    with open(control, encoding="utf-8") as f:
        text = f.read()
    commands = 0
    for fields in paragraphs(text):
        if "tests" in fields:
            names = fields["tests"].replace(",", " ").split()
        elif "test-command" in fields:
            commands += 1
            names = ["command%d" % commands]
        else:
            continue
        packages = []
        for dep in fields.get("depends", "@").split(","):
            first = dep.split("|")[0].strip()
            package = re.split(r"[\s(\[<:]", first, maxsplit=1)[0]
            if package and package not in ours and not package.startswith("@"):
                packages.append(package)
        for name in names:
            print(name, ",".join(packages))


if __name__ == "__main__":
    main(sys.argv[1], set(sys.argv[2:]))
