#!/usr/bin/python3
"""Reads a Qt Designer window description (.ui) and writes its layout as JSON.

This is the one reader of the program's window descriptions outside Qt itself: the web page's
generator and the desktop layout test both take the windows' look from it, so that the .ui files stay
the one source of positions, sizes, texts, fonts, colours and hints. Python 3's standard library only.

Usage:
    tools/ui_layout.py WINDOW.ui [--indent N]      JSON of one window on standard output
    tools/ui_layout.py A.ui B.ui ...                a JSON list, one object a window, in the given order
As a module: ``read_ui(path) -> dict`` gives the same object.

The JSON is stable: keys are only ever added, never renamed or given another meaning. Its version is
``format``. One window:

    {
      "format": 1,
      "file": "UnidadSandrel.ui",          the file's base name
      "class": "TFormSandrel",             the <class> of the description
      "window": WIDGET,                    the top-level widget (its geometry is the client area; its
                                           "absolute" box is always at 0, 0)
      "widgets": [WIDGET, ...],            every widget below the window, in document order (which is
                                           also Qt's stacking order among siblings: later on top)
      "tabOrder": ["Edit1", ...],          the <tabstops> list, empty when the file has none
      "customWidgets": {"sandrel::ui::ShapeWidget": "QWidget", ...}   class -> the Qt class it extends
    }

WIDGET:

    {
      "objectName": "Edit1",
      "class": "QLineEdit",                as written in the file (may be a custom widget's class)
      "baseClass": "QLineEdit",            the Qt class it is or extends (via <customwidgets>)
      "parent": "TFormSandrel",            objectName of the parent widget, null for the window
      "depth": 1,                          0 for the window, 1 for its children, ...
      "order": 19,                         0-based position in document order (the window is -1)
      "geometry": {"x", "y", "w", "h"},    relative to the parent; null when the file gives none
      "absolute": {"x", "y", "w", "h"},    within the window's client area (sum of parents' x, y)
      "text": "...", "title": "...", "windowTitle": "...",     null when absent ("&" kept as written)
      "toolTip": "...", "toolTipDuration": 2500,                null when absent
      "accessibleName": "...", "accessibleDescription": "...", null when absent
      "font": FONT,                        the effective font: the widget's own font attributes over its
                                           parent's effective font (Qt's font propagation)
      "ownFont": FONT-PART,                only the attributes the widget sets itself ({} when none)
      "palette": {"active": {"WindowText": "#ff0000", ...}, "inactive": {...}, "disabled": {...}},
                                           only the colour roles the file sets ({} when none)
      "colors": {"WindowText": "#ff0000", "brushColor": "#1c3048", ...}
                                           convenience: the active palette's roles plus every property
                                           whose value is a colour, by property name
      "styleSheet": "..." or null,
      "pixmap": {"resource": "...", "path": "..."} or null,     a <pixmap> property, when the file has one
      "tabIndex": 0,                       position in "tabOrder", null when not listed
      "properties": {name: VALUE, ...}     every property of the widget, converted as below
    }

FONT: {"family": str, "pointSize": int, "bold": bool, "italic": bool, "underline": bool,
       "strikeout": bool, "weight": int or null}. FONT-PART has only the keys the file sets. The window's
effective font starts from family null, pointSize null and every style false.

Property VALUE by type: string, cstring, enum -> str; number -> int; double -> float; bool -> bool;
set -> list of str ("Qt::AlignLeft|Qt::AlignTop" -> ["Qt::AlignLeft", "Qt::AlignTop"]);
rect -> {"x","y","w","h"}; size -> {"w","h"}; point -> {"x","y"}; color -> "#rrggbb" (or "#rrggbbaa"
when alpha is not 255); font -> FONT-PART; palette -> as "palette" above;
pixmap, iconset -> {"resource", "path"}; anything else -> its text content.
"""

import argparse
import json
import os
import sys
import xml.etree.ElementTree as ET

FORMAT_VERSION = 1

FONT_DEFAULTS = {
    "family": None,
    "pointSize": None,
    "bold": False,
    "italic": False,
    "underline": False,
    "strikeout": False,
    "weight": None,
}

# Designer's element names for the font attributes, and the JSON key of each.
FONT_FIELDS = {
    "family": ("family", str),
    "pointsize": ("pointSize", int),
    "bold": ("bold", None),
    "italic": ("italic", None),
    "underline": ("underline", None),
    "strikeout": ("strikeout", None),
    "weight": ("weight", int),
}


def _bool(text):
    return (text or "").strip() == "true"


def _int(element, name, default=0):
    child = element.find(name)
    return int(child.text) if child is not None and child.text else default


def _color(element):
    red, green, blue = (_int(element, name) for name in ("red", "green", "blue"))
    alpha = int(element.get("alpha", "255"))
    text = "#%02x%02x%02x" % (red, green, blue)
    return text if alpha == 255 else text + "%02x" % alpha


def _font(element):
    font = {}
    for child in element:
        field = FONT_FIELDS.get(child.tag)
        if field is None:
            continue
        key, convert = field
        font[key] = _bool(child.text) if convert is None else convert(child.text or "")
    return font


def _palette(element):
    palette = {}
    for group in element:
        roles = {}
        for role in group.findall("colorrole"):
            color = role.find("brush/color")
            if color is not None:
                roles[role.get("role")] = _color(color)
        palette[group.tag] = roles
    return palette


def _pixmap(element):
    return {"resource": element.get("resource"), "path": (element.text or "").strip() or None}


def _value(element):
    """The JSON value of one <property>'s value element."""
    tag = element.tag
    text = element.text or ""
    if tag in ("string", "cstring", "enum"):
        return text
    if tag == "number":
        return int(text)
    if tag == "double":
        return float(text)
    if tag == "bool":
        return _bool(text)
    if tag == "set":
        return [part for part in text.split("|") if part]
    if tag == "rect":
        return {key: _int(element, name) for key, name in
                (("x", "x"), ("y", "y"), ("w", "width"), ("h", "height"))}
    if tag == "size":
        return {"w": _int(element, "width"), "h": _int(element, "height")}
    if tag == "point":
        return {"x": _int(element, "x"), "y": _int(element, "y")}
    if tag == "color":
        return _color(element)
    if tag == "font":
        return _font(element)
    if tag == "palette":
        return _palette(element)
    if tag in ("pixmap", "iconset"):
        return _pixmap(element)
    return text


def _properties(widget):
    properties = {}
    for prop in widget.findall("property"):
        children = list(prop)
        if children:
            properties[prop.get("name")] = _value(children[0])
    return properties


def _widget(element, parent, depth, order, parent_font, parent_origin, custom, tab_order):
    properties = _properties(element)
    own_font = properties.get("font", {})
    font = dict(parent_font)
    font.update(own_font)
    geometry = properties.get("geometry")
    if depth == 0:
        origin = (0, 0)
    elif geometry is not None:
        origin = (parent_origin[0] + geometry["x"], parent_origin[1] + geometry["y"])
    else:
        origin = parent_origin
    absolute = None
    if geometry is not None:
        absolute = {"x": origin[0], "y": origin[1], "w": geometry["w"], "h": geometry["h"]}
    palette = properties.get("palette", {})
    colors = dict(palette.get("active", {}))
    for name, value in properties.items():
        if isinstance(value, str) and name.lower().endswith("color") and value.startswith("#"):
            colors[name] = value
    klass = element.get("class")
    base = klass
    while base in custom:
        base = custom[base]
    name = element.get("name")
    pixmap = properties.get("pixmap")
    record = {
        "objectName": name,
        "class": klass,
        "baseClass": base,
        "parent": parent,
        "depth": depth,
        "order": order,
        "geometry": geometry,
        "absolute": absolute,
        "text": properties.get("text"),
        "title": properties.get("title"),
        "windowTitle": properties.get("windowTitle"),
        "toolTip": properties.get("toolTip"),
        "toolTipDuration": properties.get("toolTipDuration"),
        "accessibleName": properties.get("accessibleName"),
        "accessibleDescription": properties.get("accessibleDescription"),
        "font": font,
        "ownFont": own_font,
        "palette": palette,
        "colors": colors,
        "styleSheet": properties.get("styleSheet"),
        "pixmap": pixmap if isinstance(pixmap, dict) else None,
        "tabIndex": tab_order.index(name) if name in tab_order else None,
        "properties": properties,
    }
    return record, font, origin


def read_ui(path):
    """The layout of one window description, as the module's docstring describes it."""
    root = ET.parse(path).getroot()
    custom = {}
    for entry in root.findall("customwidgets/customwidget"):
        klass = entry.findtext("class")
        extends = entry.findtext("extends")
        if klass and extends:
            custom[klass] = extends
    tab_order = [stop.text for stop in root.findall("tabstops/tabstop") if stop.text]
    top = root.find("widget")
    if top is None:
        raise ValueError("%s: no top-level widget" % path)

    widgets = []

    def walk(element, parent, depth, parent_font, parent_origin):
        for child in element.findall("widget"):
            record, font, origin = _widget(child, parent, depth, len(widgets), parent_font, parent_origin,
                                           custom, tab_order)
            widgets.append(record)
            walk(child, record["objectName"], depth + 1, font, origin)
        # Widgets inside layouts sit one level down, in <layout><item><widget>.
        for item in element.findall("layout/item"):
            walk(item, parent, depth, parent_font, parent_origin)

    window, window_font, _ = _widget(top, None, 0, -1, FONT_DEFAULTS, (0, 0), custom, tab_order)
    walk(top, window["objectName"], 1, window_font, (0, 0))
    return {
        "format": FORMAT_VERSION,
        "file": os.path.basename(path),
        "class": root.findtext("class"),
        "window": window,
        "widgets": widgets,
        "tabOrder": tab_order,
        "customWidgets": custom,
    }


def main(argv):
    parser = argparse.ArgumentParser(description="Qt Designer window description to JSON layout")
    parser.add_argument("files", nargs="+", metavar="WINDOW.ui")
    parser.add_argument("--indent", type=int, default=1)
    args = parser.parse_args(argv)
    layouts = [read_ui(path) for path in args.files]
    result = layouts[0] if len(layouts) == 1 else layouts
    json.dump(result, sys.stdout, indent=args.indent, ensure_ascii=False, sort_keys=False)
    sys.stdout.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
