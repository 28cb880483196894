#!/usr/bin/python3
"""Writes the page's markup and layout from the program's window descriptions.

    web/generate_page.py RESOURCES_DIR TEMPLATE OUT_DIR

Reads UnidadSandrel.ui and UnidadAcercaDe.ui through tools/ui_layout.py and writes into OUT_DIR:
  index.html   TEMPLATE with the two windows' markup in place of @MAIN_WINDOW@ and @ABOUT_WINDOW@
  layout.css   every control's box, font and colours, exactly as the window descriptions give them

The descriptions are the one source of positions, sizes, texts, fonts, colours, hints and tab order;
the page's hand-written style sheet adds only what the platform would (the window colour, the look
of buttons and fields). Each control's element carries its objectName as id.
"""

import html
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import ui_layout  # noqa: E402

# The web fonts that stand in for the description's font families.
FONT_FAMILIES = {
    "MS Sans Serif": '"Sandrel Sans", "Liberation Sans", Arial, sans-serif',
    "Comic Sans MS": '"Sandrel Comic", "Comic Neue", "Comic Sans MS", cursive',
}

# The pictures the desktop window sets in code, by control: (file, 2x file or None, width, height).
# The icons are drawn from their sharp PNG at the icon's own 32 x 32 size.
PICTURES = {
    "Image1": ("pictures/info@2x.png", None, 32, 32),
    "Image2": ("pictures/enter@2x.png", None, 32, 32),
    "Image4": ("pictures/enter@2x.png", None, 32, 32),
    "Image5": ("pictures/enter@2x.png", None, 32, 32),
    "Image3": ("pictures/logo.jpg", "pictures/logo@2x.jpg", 97, 22),
    "Formula1": ("pictures/formula1.jpg", "pictures/formula1@2x.jpg", 61, 26),
    "Formula2": ("pictures/formula2.jpg", "pictures/formula2@2x.jpg", 67, 26),
    "Formula3": ("pictures/formula3.jpg", "pictures/formula3@2x.jpg", 53, 43),
}

# The label that names the result, and the percentage text beside the progress bar.
RESULT_LABEL = "Label3"
PERCENT_LABEL = "LabelBar"

# The prefix of the About window's control ids, which repeat the main window's names.
ABOUT_PREFIX = "FormAcercaDe-"

# Mode button n is the n-th radio button of the description.
RADIO_NAME = "mode"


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
    def __init__(self, layout, window_id):
        self.layout = layout
        self.window_id = window_id
        self.css = []
        self.by_name = {w["objectName"]: w for w in layout["widgets"]}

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

    def element(self, widget, origin=(0, 0)):
        name = widget["objectName"]
        base = widget["baseClass"]
        attrs = ['id="%s"' % name]
        extra = []
        self.hint(widget, attrs)
        self.describe(widget, attrs, extra)
        css = []
        fixed = True
        inner = ""
        if name in PICTURES:
            src, src2x, w, h = PICTURES[name]
            # An icon has only its sharp picture, drawn at half its pixel size; a JPEG has both.
            srcset = ' src="%s" srcset="%s 1x, %s 2x"' % (src, src, src2x) if src2x else ' srcset="%s 2x"' % src
            alt = esc(widget.get("accessibleName") or "")
            if name == "Image1":
                # The info icon opens the About window; as on the desktop it is not a tab stop.
                attrs.append('type="button" tabindex="-1" aria-label="%s" aria-haspopup="dialog"' % alt)
                tag = "button"
                inner = '<img%s width="%d" height="%d" alt="">' % (srcset, w, h)
                css.append("padding: 0")
            else:
                hidden = " hidden" if name in ("Formula2", "Formula3") else ""
                markup = '<img %s class="picture"%s alt="%s"%s>' % (" ".join(attrs), srcset, alt, hidden)
                self.rule("#" + name, self.box_css(widget, origin) + css)
                return markup + "".join(extra)
            classes = "picture-button"
        elif base == "QLabel":
            text = widget.get("text") or ""
            buddy = widget["properties"].get("buddy")
            tag = "label" if buddy else "span"
            if buddy:
                attrs.append('for="%s"' % buddy)
            if name == "LabelResultado":
                # The result of the calculation: an output, which screen readers announce when it changes.
                tag = "output"
                attrs.append('for="Edit1 Edit2" aria-labelledby="%s"' % RESULT_LABEL)
            if name == "Label14":
                tag = "h1"
            inner = esc(text)
            classes = "label"
            fixed = False
            css += font_css(widget["font"]) + self.colour_css(widget)
        elif base == "QLineEdit":
            tag = "input"
            attrs.append('type="text" autocomplete="off" spellcheck="false" autocapitalize="off"')
            classes = "field"
            css += font_css(widget["font"]) + self.colour_css(widget)
        elif base == "QPushButton":
            tag = "button"
            markup, plain, key = caption_markup(widget.get("text") or "")
            attrs.append('type="button"')
            if key:
                attrs.append('aria-keyshortcuts="Alt+%s" data-accel="%s"' % (key, key))
            inner = markup
            classes = "push"
            css += font_css(widget["font"])
        elif base == "QRadioButton":
            return None  # placed inside its group
        elif base == "QGroupBox":
            return self.group(widget)
        elif base == "QProgressBar":
            tag = "progress"
            props = widget["properties"]
            attrs.append('max="%d" value="%d"' % (props.get("maximum", 100), props.get("value", 0)))
            if widget.get("accessibleName"):
                attrs.append('aria-label="%s"' % esc(widget["accessibleName"]))
            # Chromium takes no aria-valuetext from a <progress>: the percentage text describes it.
            attrs.append('aria-describedby="%s"' % PERCENT_LABEL)
            classes = "progress"
        elif base == "QFrame":
            tag = "hr"
            classes = "panel"
        else:  # the shapes: drawn boxes, no content
            tag = "div"
            attrs.append('aria-hidden="true"')
            classes = "shape"
            css += self.colour_css(widget)
        attrs.insert(1, 'class="%s"' % classes)
        self.rule("#" + name, self.box_css(widget, origin, fixed) + css)
        void = tag in ("input", "hr")
        markup = "<%s %s>" % (tag, " ".join(attrs)) + ("" if void else "%s</%s>" % (inner, tag))
        return markup + "".join(extra)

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
        tab = self.layout["tabOrder"]
        first = [self.by_name[n] for n in tab if n in self.by_name and self.by_name[n]["baseClass"] != "QRadioButton"]
        # The group (with the mode buttons) comes right after the last push button in tab order.
        rest = [w for w in widgets if w not in first]
        ordered = first + rest
        parts = [self.element(w) for w in ordered]
        return "\n".join(p for p in parts if p)


def main_window(layout):
    page = Page(layout, layout["window"]["objectName"])
    window = layout["window"]
    geometry = window["geometry"]
    page.rule("#" + window["objectName"], ["width: %dpx" % geometry["w"], "height: %dpx" % geometry["h"]]
              + font_css(window["font"]))
    markup = ('<main id="%s" class="window" aria-label="%s">\n%s\n</main>'
              % (window["objectName"], esc(window.get("windowTitle")), page.window_markup()))
    return markup, page.css


def about_window(layout):
    page = Page(layout, layout["window"]["objectName"])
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


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    resources, template, out = argv
    main_layout = ui_layout.read_ui(os.path.join(resources, "UnidadSandrel.ui"))
    about_layout = ui_layout.read_ui(os.path.join(resources, "UnidadAcercaDe.ui"))
    main_markup, main_css = main_window(main_layout)
    about_markup, about_css = about_window(about_layout)
    with open(template, encoding="utf-8") as f:
        text = f.read()
    text = text.replace("@MAIN_WINDOW@", main_markup).replace("@ABOUT_WINDOW@", about_markup)
    text = text.replace("@TITLE@", esc(main_layout["window"].get("windowTitle")))
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "index.html"), "w", encoding="utf-8") as f:
        f.write(text)
    with open(os.path.join(out, "layout.css"), "w", encoding="utf-8") as f:
        f.write("/* Generated from UnidadSandrel.ui and UnidadAcercaDe.ui by web/generate_page.py. */\n")
        f.write("".join(main_css + about_css))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
