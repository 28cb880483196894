#!/usr/bin/python3
"""Writes the page's markup and layout from the program's window descriptions.

    web/generate_page.py RESOURCES_DIR TEMPLATE OUT_DIR

Reads UnidadSandrel.ui and UnidadAcercaDe.ui through tools/ui_layout.py and writes OUT_DIR/index.html:
TEMPLATE with the two windows' markup in place of @MAIN_WINDOW@ and @ABOUT_WINDOW@, the style sheet
in place of @STYLE@ (page/style.css, then every control's box, font and colours, exactly as the window
descriptions give them), the page's modules joined into one (web/bundle_modules.py) in place of
@SCRIPT@, and the Content-Security-Policy, which allows those two by their digests, in place of
@CONTENT_SECURITY_POLICY@.

The descriptions are the one source of positions, sizes, texts, fonts, colours, hints and tab order;
the page's hand-written style sheet adds only what the platform would (the window colour, the look
of buttons and fields). Each control's element carries its objectName as id. As Qt's uic does, the
markup follows from each widget's class and the description's properties; two lists add what a
description does not hold: the pictures by control (RESOURCES_DIR/pictures.txt, which the desktop
build reads too) and the core's view targets by control (page/view-targets.txt).
"""

import base64
import hashlib
import html
import html.parser
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tools"))
import ui_layout  # noqa: E402
import bundle_modules  # noqa: E402

POLICY_FILE = os.path.join(HERE, "page", "content-security-policy.txt")
VIEW_TARGETS_FILE = os.path.join(HERE, "page", "view-targets.txt")

# The web fonts that stand in for the description's font families.
FONT_FAMILIES = {
    "MS Sans Serif": '"Sandrel Sans", "Liberation Sans", Arial, sans-serif',
    "Comic Sans MS": '"Sandrel Comic", "Comic Neue", "Comic Sans MS", cursive',
}

# Directives that a <meta> element cannot carry: browsers take them from a response header only.
HEADER_ONLY_DIRECTIVES = {"frame-ancestors", "report-uri", "report-to", "sandbox"}

# The custom widget classes of the descriptions that are clicked: a picture the student clicks is a
# button, which a label-derived control keeps out of the tab order, as it takes no focus on the desktop.
CLICKABLE_CLASSES = {"sandrel::ui::ClickableLabel"}

# The prefix of the About window's control ids, which repeat the main window's names.
ABOUT_PREFIX = "FormAcercaDe-"

# Mode button n is the n-th radio button of the description.
RADIO_NAME = "mode"


def read_table(path, columns):
    """The rows of a whitespace-separated list with "#" comments, each as a tuple of `columns` fields."""
    rows = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, start=1):
            fields = line.split("#", 1)[0].split()
            if not fields:
                continue
            if len(fields) != columns:
                raise SystemExit("%s:%d: not %d fields" % (path, number, columns))
            rows.append(tuple(fields))
    return rows


def content_security_policy(header, hashes=None):
    """The site's policy as one line: all of it for a response header, else what a <meta> can carry.
    `hashes` adds sources to directives: {"script-src": ["'sha256-...'"], ...}."""
    hashes = hashes or {}
    directives = [" ".join(row + hashes.get(row[0], [])) for row in _policy_rows()]
    if not header:
        directives = [d for d in directives if d.split()[0] not in HEADER_ONLY_DIRECTIVES]
    return "; ".join(directives)


def with_header_directives(policy):
    """A page's <meta> policy with the directives of the site's policy that only a header carries."""
    extra = [" ".join(row) for row in _policy_rows() if row[0] in HEADER_ONLY_DIRECTIVES]
    return "; ".join([policy] + extra)


class _MetaPolicy(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.policy = None

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "meta" and (attrs.get("http-equiv") or "").lower() == "content-security-policy":
            self.policy = attrs.get("content")


def page_policy(text):
    """The policy a page's <meta> element carries."""
    parser = _MetaPolicy()
    parser.feed(text)
    if parser.policy is None:
        raise SystemExit("the page has no Content-Security-Policy <meta> element")
    return parser.policy


def _policy_rows():
    with open(POLICY_FILE, encoding="utf-8") as f:
        return [line.split() for line in f if line.strip() and not line.lstrip().startswith("#")]


def image_size(path):
    """Width and height of a PNG or baseline/progressive JPEG, from its header."""
    with open(path, "rb") as f:
        data = f.read()
    if data.startswith(b"\x89PNG\r\n\x1a\n"):
        return struct.unpack(">II", data[16:24])
    if data.startswith(b"\xff\xd8"):
        at = 2
        while at + 9 < len(data):
            marker, length = data[at + 1], struct.unpack(">H", data[at + 2:at + 4])[0]
            # The start-of-frame markers, except the huffman table (C4), arithmetic (C8) and DAC (CC).
            if 0xC0 <= marker <= 0xCF and marker not in (0xC4, 0xC8, 0xCC):
                height, width = struct.unpack(">HH", data[at + 5:at + 9])
                return width, height
            at += 2 + length
    raise SystemExit("%s: neither PNG nor JPEG" % path)


def read_pictures(resources):
    """The pictures by control: {control: {"src", "src2x", "width", "height", "formula"}}. A picture whose
    own file is an icon is drawn from its sharp PNG alone, at half its pixel size; a JPEG has both."""
    pictures = {}
    folder = os.path.join(resources, "pictures")
    for control, file, sharp, formula in read_table(os.path.join(resources, "pictures.txt"), 4):
        if file.endswith(".ico"):
            width, height = (size // 2 for size in image_size(os.path.join(folder, sharp)))
            src = None
        else:
            width, height = image_size(os.path.join(folder, file))
            src = "pictures/" + file
        pictures[control] = {"src": src, "src2x": "pictures/" + sharp, "width": width, "height": height,
                             "formula": None if formula == "-" else int(formula)}
    return pictures


def picture_files(resources):
    """Every file the page's pictures need, by name under pictures/."""
    files = []
    for picture in read_pictures(resources).values():
        for src in (picture["src"], picture["src2x"]):
            if src and src not in files:
                files.append(src)
    return [src.split("/", 1)[1] for src in files]


# The site's version, which the site build fills in once every file is written (web/build_site.py).
VERSION_MARK = "@SITE_VERSION@"

# The page's entry module, which imports the others.
ENTRY_MODULE = "app.js"


def read_view_targets():
    """The core's view targets in the order of its enumeration: [(target, control), ...]."""
    return read_table(VIEW_TARGETS_FILE, 2)


def esc(text):
    return html.escape(text or "", quote=True)


def font_css(font):
    family = FONT_FAMILIES.get(font.get("family"), "sans-serif")
    # Points at the design resolution of 96 pixels per inch: 8 pt is 11 pixels, 12 pt is 16.
    size = round(font["pointSize"] * 96 / 72) if font.get("pointSize") else 11
    rules = ["font-family: %s" % family, "font-size: %dpx" % size,
             "font-weight: %s" % ("bold" if font.get("bold") else "normal"),
             "font-style: %s" % ("italic" if font.get("italic") else "normal")]
    if font.get("underline"):
        rules.append("text-decoration: underline")
    return rules


def caption_markup(text):
    """A caption with its "&" accelerator as an underlined letter; returns (markup, plain, key)."""
    out, plain, key = [], [], None
    i = 0
    while i < len(text):
        ch = text[i]
        if ch == "&" and i + 1 < len(text):
            nxt = text[i + 1]
            if nxt == "&":
                out.append("&amp;")
                plain.append("&")
            else:
                key = key or nxt.upper()
                out.append('<span class="accel">%s</span>' % esc(nxt))
                plain.append(nxt)
            i += 2
            continue
        out.append(esc(ch))
        plain.append(ch)
        i += 1
    return "".join(out), "".join(plain), key


class Page:
    def __init__(self, layout, pictures=None, view_targets=()):
        self.layout = layout
        self.css = []
        self.pictures = pictures or {}
        # The control of each of the core's view targets, and the target number of each control.
        self.role = {target: control for target, control in view_targets}
        self.target_number = {control: number for number, (_, control) in enumerate(view_targets)}

    def box_css(self, widget, origin=(0, 0), fixed_width=True):
        box = widget["absolute"]
        rules = ["left: %dpx" % (box["x"] - origin[0]), "top: %dpx" % (box["y"] - origin[1]),
                 "height: %dpx" % box["h"], "z-index: %d" % (widget["order"] + 1)]
        if fixed_width:
            rules.append("width: %dpx" % box["w"])
        else:
            # Labels size themselves to their text and grow to the right of their left edge.
            rules.append("min-width: 0")
        return rules

    def colour_css(self, widget):
        rules = []
        colors = widget["colors"]
        base = widget["baseClass"]
        if base == "QLineEdit" and "Text" in colors:
            rules.append("color: %s" % colors["Text"])
        elif "WindowText" in colors:
            rules.append("color: %s" % colors["WindowText"])
        props = widget["properties"]
        if props.get("autoFillBackground") and "Window" in colors:
            rules.append("background-color: %s" % colors["Window"])
        if "brushColor" in colors:
            rules.append("background-color: %s" % colors["brushColor"])
        if "penColor" in colors:
            width = props.get("penWidth", 1)
            rules.append("border: %dpx solid %s" % (width, colors["penColor"]))
        return rules

    def rule(self, selector, rules):
        self.css.append("%s {\n  %s;\n}\n" % (selector, ";\n  ".join(rules)))

    def describe(self, widget, attrs, extra):
        """The description of the window description as the element's accessible description."""
        if widget.get("accessibleDescription"):
            desc_id = widget["objectName"] + "-desc"
            attrs.append('aria-describedby="%s"' % desc_id)
            extra.append('<span id="%s" hidden>%s</span>' % (desc_id, esc(widget["accessibleDescription"])))

    def hint(self, widget, attrs):
        if widget.get("toolTip"):
            attrs.append('data-hint="%s"' % esc(widget["toolTip"]))
            if widget.get("toolTipDuration"):
                attrs.append('data-hint-duration="%d"' % widget["toolTipDuration"])

    def view_target(self, widget, attrs):
        number = self.target_number.get(widget["objectName"])
        if number is not None:
            attrs.append('data-view-target="%d"' % number)

    def element(self, widget):
        """The markup of one control, by its class; its box and look go to the style sheet."""
        if widget["objectName"] in self.pictures:
            return self.picture(widget)
        make = {
            "QLabel": self.label,
            "QLineEdit": self.field,
            "QPushButton": self.push_button,
            "QRadioButton": lambda widget, attrs: None,  # placed inside its group
            "QGroupBox": lambda widget, attrs: self.group(widget),
            "QProgressBar": self.progress,
            "QFrame": self.panel,
        }.get(widget["baseClass"], self.shape)
        attrs = ['id="%s"' % widget["objectName"]]
        self.hint(widget, attrs)
        self.view_target(widget, attrs)
        return make(widget, attrs)

    def markup(self, widget, tag, classes, attrs, inner="", css=(), fixed=True):
        extra = []
        self.describe(widget, attrs, extra)
        attrs.insert(1, 'class="%s"' % classes)
        self.rule("#" + widget["objectName"], self.box_css(widget, fixed_width=fixed) + list(css))
        void = tag in ("input", "hr", "img")
        return "<%s %s>" % (tag, " ".join(attrs)) + ("" if void else "%s</%s>" % (inner, tag)) + "".join(extra)

    def picture(self, widget, attrs=None):
        """A picture control: an image, or a button holding it when the control is clicked. A formula
        picture carries the number of its mode; only the first mode's is shown at start, as the window's
        creation leaves it, and the others load once the page has started (web/page/pictures.js)."""
        picture = self.pictures[widget["objectName"]]
        attrs = ['id="%s"' % widget["objectName"]]
        self.hint(widget, attrs)
        src = picture["src"]
        srcset = ('src="%s" srcset="%s 1x, %s 2x"' % (src, src, picture["src2x"]) if src
                  else 'srcset="%s 2x"' % picture["src2x"])
        alt = esc(widget.get("accessibleName") or "")
        if widget["class"] in CLICKABLE_CLASSES:
            attrs.append('type="button" tabindex="-1" aria-label="%s"' % alt)
            inner = '<img %s width="%d" height="%d" alt="">' % (srcset, picture["width"], picture["height"])
            return self.markup(widget, "button", "picture-button", attrs, inner, ["padding: 0"])
        attrs.insert(1, 'class="picture"')
        attrs.append(srcset)
        attrs.append('alt="%s"' % alt)
        if picture["formula"] is not None:
            attrs.append('data-formula="%d"' % picture["formula"])
            if picture["formula"] != 1:
                attrs += ["hidden", 'loading="lazy"']
        extra = []
        self.describe(widget, attrs, extra)
        self.rule("#" + widget["objectName"], self.box_css(widget))
        return "<img %s>" % " ".join(attrs) + "".join(extra)

    def label(self, widget, attrs):
        """A label names its buddy; the window's own title is its heading; the core's result is an output
        computed from the two fields and named by the power's quantity label."""
        buddy = widget["properties"].get("buddy")
        tag = "label" if buddy else "span"
        if buddy:
            attrs.append('for="%s"' % buddy)
        if widget["objectName"] == self.role.get("ResultLabel"):
            tag = "output"
            attrs.append('for="%s %s" aria-labelledby="%s"' % (self.role["FirstField"], self.role["SecondField"],
                                                                self.role["PowerQuantityLabel"]))
        elif widget.get("text") and widget.get("text") == self.layout["window"].get("windowTitle"):
            tag = "h1"
        css = font_css(widget["font"]) + self.colour_css(widget)
        return self.markup(widget, tag, "label", attrs, esc(widget.get("text") or ""), css, fixed=False)

    def field(self, widget, attrs):
        attrs.append('type="text" autocomplete="off" spellcheck="false" autocapitalize="off"')
        # An on-screen keyboard's Enter key is ENTER: it names the step it takes, on to the next field
        # in the tab order, or done after the last.
        tab = self.layout["tabOrder"]
        at = tab.index(widget["objectName"]) if widget["objectName"] in tab else -1
        widgets = {w["objectName"]: w for w in self.layout["widgets"]}
        following = widgets.get(tab[at + 1]) if 0 <= at < len(tab) - 1 else None
        attrs.append('enterkeyhint="%s"' % ("next" if following and following["baseClass"] == "QLineEdit" else "done"))
        return self.markup(widget, "input", "field", attrs, css=font_css(widget["font"]) + self.colour_css(widget))

    def push_button(self, widget, attrs):
        markup, plain, key = caption_markup(widget.get("text") or "")
        attrs.append('type="button"')
        if key:
            attrs.append('aria-keyshortcuts="Alt+%s" data-accel="%s"' % (key, key))
        return self.markup(widget, "button", "push", attrs, markup, font_css(widget["font"]))

    def progress(self, widget, attrs):
        props = widget["properties"]
        attrs.append('max="%d" value="%d"' % (props.get("maximum", 100), props.get("value", 0)))
        if widget.get("accessibleName"):
            attrs.append('aria-label="%s"' % esc(widget["accessibleName"]))
        # Chromium takes no aria-valuetext from a <progress>: the percentage text describes it.
        if "PercentLabel" in self.role:
            attrs.append('aria-describedby="%s"' % self.role["PercentLabel"])
        return self.markup(widget, "progress", "progress", attrs)

    def panel(self, widget, attrs):
        return self.markup(widget, "hr", "panel", attrs)

    def shape(self, widget, attrs):
        """The shapes: drawn boxes, no content."""
        attrs.append('aria-hidden="true"')
        return self.markup(widget, "div", "shape", attrs, css=self.colour_css(widget))

    def group(self, widget):
        """The group frame holds the mode buttons that lie inside it, so that they are one named group."""
        name = widget["objectName"]
        box = widget["absolute"]
        attrs = ['id="%s"' % name, 'class="group"']
        self.hint(widget, attrs)
        self.rule("#" + name, self.box_css(widget) + font_css(widget["font"]))
        inside = []
        radios = [w for w in self.layout["widgets"] if w["baseClass"] == "QRadioButton"]
        for index, radio in enumerate(radios, start=1):
            rb = radio["absolute"]
            if not (box["x"] <= rb["x"] < box["x"] + box["w"] and box["y"] <= rb["y"] < box["y"] + box["h"]):
                raise SystemExit("%s lies outside %s" % (radio["objectName"], name))
            checked = " checked" if radio["properties"].get("checked") else ""
            desc_attrs, extra = [], []
            self.describe(radio, desc_attrs, extra)
            # The label is the mode button's box; the input carries the control's name.
            inside.append('<label class="radio" id="%s-box"><input type="radio" name="%s" value="%d" id="%s" %s%s>'
                          '<span>%s</span></label>%s' % (radio["objectName"], RADIO_NAME, index,
                                                           radio["objectName"], " ".join(desc_attrs), checked,
                                                           esc(radio.get("text")), "".join(extra)))
            self.rule("#%s-box" % radio["objectName"],
                      self.box_css(radio, (box["x"], box["y"])) + font_css(radio["font"]))
        return '<fieldset %s><legend>%s</legend>%s</fieldset>' % (
            " ".join(attrs), esc(widget.get("title")), "".join(inside))

    def window_markup(self):
        """The controls in tab order first, then the others in the description's order; the stacking
        order comes from z-index, which follows the description."""
        widgets = self.layout["widgets"]
        by_name = {w["objectName"]: w for w in widgets}
        tab = self.layout["tabOrder"]
        first = [by_name[n] for n in tab if n in by_name and by_name[n]["baseClass"] != "QRadioButton"]
        # The group (with the mode buttons) comes right after the last push button in tab order.
        rest = [w for w in widgets if w not in first]
        parts = [self.element(w) for w in first + rest]
        return "\n".join(p for p in parts if p)


def main_window(layout, pictures, view_targets):
    page = Page(layout, pictures, view_targets)
    window = layout["window"]
    geometry = window["geometry"]
    page.rule("#" + window["objectName"], ["width: %dpx" % geometry["w"], "height: %dpx" % geometry["h"]]
              + font_css(window["font"]))
    markup = ('<main id="%s" class="window" aria-label="%s">\n%s\n</main>'
              % (window["objectName"], esc(window.get("windowTitle")), page.window_markup()))
    return markup, page.css


def about_window(layout):
    page = Page(layout)
    window = layout["window"]
    name = window["objectName"]
    geometry = window["geometry"]
    page.rule("#%s .client" % name, ["width: %dpx" % geometry["w"], "height: %dpx" % geometry["h"]]
              + font_css(window["font"]))
    labels = []
    for widget in layout["widgets"]:
        # The main window has controls of the same names: the About window's carry its name first.
        element_id = ABOUT_PREFIX + widget["objectName"]
        attrs = ['id="%s"' % element_id, 'class="label"']
        extra = []
        page.describe(dict(widget, objectName=element_id), attrs, extra)
        labels.append("<p %s>%s</p>%s" % (" ".join(attrs), esc(widget.get("text")), "".join(extra)))
        page.rule("#" + element_id, page.box_css(widget, fixed_width=False) + font_css(widget["font"]))
    markup = ('<dialog id="%s" class="window-dialog" aria-labelledby="%s-caption" aria-describedby="%s-desc">\n'
              '<div class="caption" id="%s-caption-bar"><span class="caption-text" id="%s-caption">%s</span>'
              '<button type="button" class="close-box" tabindex="-1" aria-label="Cerrar"></button></div>\n'
              '<div class="client">%s</div><span id="%s-desc" hidden>%s</span>\n</dialog>'
              % (name, name, name, name, name, esc(window.get("windowTitle")), "\n".join(labels), name,
                 esc(window.get("accessibleDescription"))))
    return markup, page.css


def inline_content(text, tag, name):
    """Text for an inline <style> or <script> element, which the HTML parser must end at its own end tag."""
    lowered = text.lower()
    for word in ("</%s" % tag, "<!--", "<script"):
        if word in lowered:
            raise SystemExit("%s: %r would end or change the inline <%s> element" % (name, word, tag))
    return text


def source_hash(text):
    """The policy's source that allows one inline element with this text: its SHA-256 digest."""
    return "'sha256-%s'" % base64.b64encode(hashlib.sha256(text.encode("utf-8")).digest()).decode("ascii")


def page_style(layout_css):
    """The page's whole style sheet: the hand-written one, then the layout generated from the descriptions."""
    with open(os.path.join(HERE, "page", "style.css"), encoding="utf-8") as f:
        style = f.read()
    return style + "/* Generated from UnidadSandrel.ui and UnidadAcercaDe.ui by web/generate_page.py. */\n" + layout_css


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    resources, template, out = argv
    main_layout = ui_layout.read_ui(os.path.join(resources, "UnidadSandrel.ui"))
    about_layout = ui_layout.read_ui(os.path.join(resources, "UnidadAcercaDe.ui"))
    main_markup, main_css = main_window(main_layout, read_pictures(resources), read_view_targets())
    about_markup, about_css = about_window(about_layout)
    with open(template, encoding="utf-8") as f:
        text = f.read()
    text = text.replace("@MAIN_WINDOW@", main_markup).replace("@ABOUT_WINDOW@", about_markup)
    text = text.replace("@TITLE@", esc(main_layout["window"].get("windowTitle")))
    # The style sheet and the script stand in the page itself: the window is drawn and takes keys once
    # the page alone has arrived, with no further file to wait for. The policy allows exactly these two
    # elements by their digests.
    style = inline_content(page_style("".join(main_css + about_css)), "style", "style.css")
    script = inline_content(bundle_modules.bundle(os.path.join(HERE, "page"), ENTRY_MODULE), "script", ENTRY_MODULE)
    hashes = {"style-src": [source_hash(style)], "script-src": [source_hash(script)]}
    # In a double-quoted attribute: its quotes stay as they are written.
    policy = html.escape(content_security_policy(header=False, hashes=hashes), quote=False).replace('"', "&quot;")
    text = text.replace("@CONTENT_SECURITY_POLICY@", policy)
    # Last, so that nothing in the style or the script is taken for a mark of the template.
    text = text.replace("@STYLE@", style).replace("@SCRIPT@", script)
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "index.html"), "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
