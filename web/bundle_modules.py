#!/usr/bin/python3
"""Joins the page's script modules into one module, so that the page asks for one script, not one
after another as their imports are found.

    web/bundle_modules.py PAGE_DIR ENTRY OUT_FILE

The sources stay one module a file. Each becomes a block of the bundle that runs once, in the order
the browser would run the separate modules (each one's imports first, in the order it names them, the
entry last), and gives its exported names to the blocks that import them. Only what the page's
modules use is taken: static imports of named bindings from relative files, `export function`,
`export async function`, `export const` and `export class`. Anything else (a default or re-export, an
exported `let`, whose later changes another module would see) is refused, not guessed at. A dynamic
import() is left as it is: it names a file beside the bundle, as it did beside the module.
"""

import os
import re
import sys

IMPORT = re.compile(r"^import\s*\{([^}]*)\}\s*from\s*'\./([\w.-]+\.js)';[ \t]*$", re.M)
EXPORT = re.compile(r"^export\s+(?:async\s+function\*?|function\*?|const|class)\s+([A-Za-z_$][\w$]*)", re.M)
# Every other line that starts with import or export, which this joiner does not understand.
OTHER = re.compile(r"^(?:import\b(?!\()|export\b)", re.M)


def read_module(folder, name):
    with open(os.path.join(folder, name), encoding="utf-8") as f:
        return f.read()


def parse(source, name):
    """The module's imports [(file, [(imported, local)])], its exported names and its body without them."""
    imports = []
    for match in IMPORT.finditer(source):
        bindings = []
        for part in match.group(1).split(","):
            words = part.split()
            if not words:
                continue
            if len(words) == 1:
                bindings.append((words[0], words[0]))
            elif len(words) == 3 and words[1] == "as":
                bindings.append((words[0], words[2]))
            else:
                raise SystemExit("%s: cannot join the import of %r" % (name, part.strip()))
        imports.append((match.group(2), bindings))
    exports = EXPORT.findall(source)
    body = EXPORT.sub(lambda m: m.group(0)[len("export"):].lstrip(), IMPORT.sub("", source))
    leftover = OTHER.search(body)
    if leftover:
        line = body[leftover.start():].split("\n", 1)[0]
        raise SystemExit("%s: cannot join %r" % (name, line))
    return imports, exports, body


def evaluation_order(folder, entry):
    """The modules in the order the browser runs them: depth first along the imports, each after its own."""
    order, parsed, visiting = [], {}, set()

    def visit(name):
        if name in parsed:
            return
        if name in visiting:
            raise SystemExit("%s: an import cycle, which the joiner does not order" % name)
        visiting.add(name)
        imports, exports, body = parse(read_module(folder, name), name)
        for file, _ in imports:
            visit(file)
        visiting.discard(name)
        parsed[name] = (imports, exports, body)
        order.append(name)

    visit(entry)
    return [(name,) + parsed[name] for name in order]


def binding_name(file):
    return "module_" + re.sub(r"\W", "_", file)


def bundle(folder, entry):
    parts = ["// The page's modules joined into one by web/bundle_modules.py; the sources are web/page/*.js.\n"]
    for name, imports, exports, body in evaluation_order(folder, entry):
        lines = []
        for file, bindings in imports:
            names = ", ".join(imported if imported == local else "%s: %s" % (imported, local)
                              for imported, local in bindings)
            lines.append("const { %s } = %s;" % (names, binding_name(file)))
        head = "\n".join(lines)
        returned = ("return { %s };\n" % ", ".join(exports)) if exports else ""
        if name == entry:
            parts.append("// %s\n{\n%s\n%s}\n" % (name, head, body.rstrip("\n") + "\n"))
        else:
            parts.append("// %s\nconst %s = (() => {\n%s\n%s%s})();\n"
                         % (name, binding_name(name), head, body.rstrip("\n") + "\n", returned))
    return "\n".join(parts)


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    folder, entry, out = argv
    with open(out, "w", encoding="utf-8") as f:
        f.write(bundle(folder, entry))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
