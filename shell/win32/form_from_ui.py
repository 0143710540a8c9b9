#!/usr/bin/python3
"""Writes ui_unit1.h for the Win32 window layer from a Qt Designer form.

The form's layout is stated once, in the .ui file that uic reads for the Qt
build; this generator gives the Win32 build the same controls with the same
names, geometry, fonts, colours and texts:

    form_from_ui.py unit1.ui ui_unit1.h

Fonts keep their point size (at 96 pixels per inch); colours are the
WindowText colour of the active palette, none meaning the system's window-text
colour. Only the controls the layer has (TLabel, TStaticText) are accepted.
"""

import sys
import xml.etree.ElementTree as ElementTree

CONTROLS = ("TLabel", "TStaticText")


def wide_literal(text):
    """A C++ wide string literal; what is not printable ASCII as \\u escapes."""
    out = []
    for ch in text:
        if ch in '"\\':
            out.append("\\" + ch)
        elif " " <= ch <= "~":
            out.append(ch)
        else:
            out.append("\\u%04X" % ord(ch))
    return 'L"' + "".join(out) + '"'


def prop(widget, name):
    for p in widget.findall("property"):
        if p.get("name") == name:
            return p
    return None


def geometry(widget):
    rect = prop(widget, "geometry").find("rect")
    return [int(rect.find(k).text) for k in ("x", "y", "width", "height")]


def font(widget):
    f = prop(widget, "font").find("font")
    return f.find("family").text, int(f.find("pointsize").text)


def colour(widget):
    p = prop(widget, "palette")
    if p is None:
        return None
    for role in p.find("palette").find("active").findall("colorrole"):
        if role.get("role") == "WindowText":
            c = role.find("brush").find("color")
            return tuple(int(c.find(k).text) for k in ("red", "green", "blue"))
    return None


def text(widget, name):
    p = prop(widget, name)
    return "" if p is None else (p.find("string").text or "")


def generate(ui):
    root = ElementTree.parse(ui).getroot()
    class_name = root.find("class").text
    form = root.find("widget")
    x, y, w, h = geometry(form)
    face, points = font(form)
    members, setup = [], []
    setup.append(
        "    form->create_window(%s, %s, RECT{%d, %d, %d, %d}, FontDesign{%s, %d});"
        % (wide_literal(class_name), wide_literal(text(form, "windowTitle")), x, y, x + w, y + h,
           wide_literal(face), points))
    for widget in form.findall("widget"):
        kind, name = widget.get("class"), widget.get("name")
        if kind not in CONTROLS:
            raise SystemExit("form_from_ui: %s is a %s; the Win32 layer has %s" % (name, kind, ", ".join(CONTROLS)))
        members.append("  %s* %s = nullptr;" % (kind, name))
        cx, cy, cw, ch = geometry(widget)
        face, points = font(widget)
        setup.append("    %s = new %s(form);" % (name, kind))
        setup.append("    %s->setBounds(%d, %d, %d, %d);" % (name, cx, cy, cw, ch))
        setup.append("    %s->setFont(FontDesign{%s, %d});" % (name, wide_literal(face), points))
        rgb = colour(widget)
        if rgb is not None:
            setup.append("    %s->setColor(RGB(%d, %d, %d));" % ((name,) + rgb))
        setup.append("    %s->setCaption(%s);" % (name, wide_literal(text(widget, "text"))))
    return "\n".join([
        "// Made from %s by form_from_ui.py at build time." % ui.replace("\\", "/").split("/")[-1],
        "#pragma once",
        "",
        '#include "shell/platform/controls.h"',
        '#include "shell/platform/form.h"',
        "",
        "namespace Ui {",
        "",
        "class %s {" % class_name,
        " public:",
        *members,
        "",
        "  void setupUi(TForm* form) {",
        *setup,
        "  }",
        "};",
        "",
        "}  // namespace Ui",
        "",
    ])


def main():
    if len(sys.argv) != 3:
        raise SystemExit("usage: form_from_ui.py FORM.ui OUTPUT.h")
    header = generate(sys.argv[1])
    with open(sys.argv[2], "w", encoding="ascii", newline="\n") as out:
        out.write(header)


if __name__ == "__main__":
    main()
