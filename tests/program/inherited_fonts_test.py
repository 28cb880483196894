#!/usr/bin/env python3
"""The fonts that tools/ui_layout.py gives the controls that set no font of their own, or only part of one, held
against the fonts Qt gives the same controls of the built window (Qt's font propagation: a widget takes its parent's
family and size, and whatever it does not set itself).

    inherited_fonts_test.py WINDOW-FONTS UI-LAYOUT UI-FILE

WINDOW-FONTS is tests/program/windowfonts.cpp built; UI-LAYOUT is tools/ui_layout.py.
"""
import json
import os
import subprocess
import sys

# The controls of the main window whose description sets no font, or only part of one.
CONTROLS = ["Label4", "Label5", "BNuevosDatos", "BSalir", "RadioButton1", "RadioButton2", "RadioButton3",
            "RadioGroup1"]


def main():
    window_fonts, ui_layout, ui_file = sys.argv[1:4]
    environment = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    qt = {}
    for line in subprocess.run([window_fonts], check=True, capture_output=True, text=True,
                               env=environment).stdout.splitlines():
        name, family, size, bold, italic = line.split()
        qt[name] = {"family": family.replace("_", " "), "pointSize": int(size), "bold": bold == "1",
                    "italic": italic == "1"}
    layout = json.loads(subprocess.run([sys.executable, ui_layout, ui_file], check=True, capture_output=True,
                                       text=True).stdout)
    read = {widget["objectName"]: widget["font"] for widget in layout["widgets"]}
    faults = []
    for name in CONTROLS:
        if name not in read or name not in qt:
            faults.append(f"{name}: missing from {'the description' if name not in read else 'the window'}")
            continue
        for key in ("family", "pointSize", "bold", "italic"):
            if read[name].get(key) != qt[name][key]:
                faults.append(f"{name}: {key} is {read[name].get(key)!r} in ui_layout.py, {qt[name][key]!r} in Qt")
    if faults:
        print("FAIL: the fonts read from the description differ from Qt's:\n  " + "\n  ".join(faults))
        return 1
    print(f"PASS: {len(CONTROLS)} controls take the fonts Qt gives them")
    return 0


if __name__ == "__main__":
    sys.exit(main())
