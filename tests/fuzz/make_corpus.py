#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the fixed seed corpus of the preset fuzz target. The first byte of each input picks the way
# in (0: raw host state, 1: framed host state text, 2: preset file), see FuzzPresets.cpp.
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
HEADER = '<?xml version="1.0" encoding="UTF-8"?>'
PARAMS = ("volume samplerate recordingvolume mulaw mulawdeltamode bits bias reconstructionmode "
          "recosntructionfilter1 recosntructionfilter2 jitter hiss low drive drivein drywet enableEq "
          "stereojitter adcQuality oversamplingEnabled ditherenabled").split()


def preset(version="3", values=None, midimap='<midimap><map param="drive" controllernumber="7"/></midimap>', extra=""):
    values = values or {}
    attributes = ' '.join('%s="%s"' % (p, values.get(p, "0.5")) for p in PARAMS)
    return '<ZYL-Krin version="%s" presetName="Seed" %s%s>%s</ZYL-Krin>' % (version, attributes, extra, midimap)


def frame(text):
    data = text.encode("utf-8")
    return struct.pack("<II", 0x21324356, len(data)) + data + b"\0"


SEEDS = {
    "raw-state": b"\0" + frame(HEADER + " " + preset()),
    "raw-state-short-length": b"\0" + struct.pack("<II", 0x21324356, 10) + (HEADER + preset()).encode(),
    "framed-state": b"\1" + (HEADER + " " + preset()).encode(),
    "framed-version-1": b"\1" + preset(version="1", midimap="<midimap/>").encode(),
    "framed-version-2": b"\1" + preset(version="2").encode(),
    "framed-no-version": b"\1" + b'<zyl-krin samplerate="1.0" jitter="0.5"/>',
    "framed-odd-numbers": b"\1" + preset(values={"volume": "nan", "bits": "inf", "bias": "-1e400", "hiss": "12abc"}).encode(),
    "framed-odd-map": b"\1" + preset(midimap='<MIDIMAP><map param="x" controllernumber="300"/><m controllernumber="-1"/>'
                                              '<map param="bits" controllernumber=" +12abc"/><map/></MIDIMAP><midimap/>').encode(),
    "framed-deep": b"\1" + ("<ZYL-Krin>" + "<a>" * 80 + "</a>" * 80 + "</ZYL-Krin>").encode(),
    "framed-entities": b"\1" + '<ZYL-Krin presetName="&amp;&lt;&#65;&#x42;&unknown;" volume="&#48;.5"/>'.encode(),
    "framed-doctype": b"\1" + b'<!DOCTYPE z [<!ENTITY a "&a;">]><ZYL-Krin>&a;</ZYL-Krin>',
    "framed-cdata-comment": b"\1" + b'<!-- c --><?pi x?><ZYL-Krin volume="0.1"><![CDATA[<x>]]><!-- <y> --><midimap/></ZYL-Krin>',
    "framed-malformed-utf8": b"\1" + b'<ZYL-Krin a="' + b"\xd8" * 40 + b"\xf0",
    "file-malformed-utf8": b"\2" + b'<ZYL-Krin presetName="\xc0\x80\xed\xa0\x80\xf4\x90" volume="0.25"/>\xf0',
    "framed-instruction-in-content": b"\1" + b'<ZYL-Krin volume="0.1"><?pi?>text<midimap/></ZYL-Krin>',
    "framed-huge-exponent": b"\1" + b'<ZYL-Krin low="0.59999999999999999999E99999999999999999999;9" hiss="1e-0000099999999999"/>',
    "file-preset": b"\2" + (HEADER + "\r\n\r\n" + preset() + "\r\n").encode(),
    "file-metadata": b"\2" + preset(extra=' author="me" soundbank="b" tags="a b" description="line&#10;two"').encode(),
    "file-utf16": b"\2" + b"\xff\xfe" + ('<ZYL-Krin volume="0.25"/>').encode("utf-16-le"),
    "file-bom": b"\2" + b"\xef\xbb\xbf" + preset().encode(),
    "file-other-root": b"\2" + b'<programs><ZYL-Krin volume="0.25" path="a.zylkrin"/></programs>',
    "file-binary": b"\2" + bytes(range(256)),
}


def main():
    folder = os.path.join(HERE, "corpus")
    os.makedirs(folder, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
