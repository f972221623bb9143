#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes resources/factory.zylkrin.zylkrinAll: each value is the float nearest to the table's figure, written
# the way the preset writer writes a float widened to double (fixed decimals, trailing zeros dropped).
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from factory_bank_table import PRESETS, VALUES  # noqa: E402


def nearest_float(figure):
    return struct.unpack("<f", struct.pack("<f", float(figure)))[0]


def as_written(value):
    if value == int(value):
        return "%d.0" % int(value)
    places = 16 if value >= 0.1 else 17 if value >= 0.01 else 18 if value >= 0.001 else 19
    text = ("%%.%df" % places) % value
    return text.rstrip("0")


def preset_element(index):
    path, name = PRESETS[index]
    attributes = [("version", "1"), ("presetName", name)]
    attributes += [(pid, as_written(nearest_float(row.split()[index]))) for pid, row in VALUES]
    attributes.append(("path", path))
    lines = []
    line = "  <ZYL-Krin"
    for key, value in attributes:
        item = ' %s="%s"' % (key, value)
        if len(line) + len(item) > 76:
            lines.append(line)
            line = " " * 12
            item = item[1:]
        line += item
    lines.append(line + ">")
    lines.append("    <midimap/>")
    lines.append("  </ZYL-Krin>")
    return lines


def main():
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "factory.zylkrin.zylkrinAll")
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "", "<programs>"]
    for index in range(len(PRESETS)):
        lines += preset_element(index)
    lines.append("</programs>")
    with open(target, "w", newline="") as out:
        out.write("\r\n".join(lines) + "\r\n")


if __name__ == "__main__":
    main()
