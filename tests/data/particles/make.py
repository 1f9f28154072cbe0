#!/usr/bin/env python3
"""Writes the particle fixtures: a tiny PNG and particle property lists, two
of them with the PNG embedded as gzip + base64 "textureImageData". Run once;
the outputs are committed."""
import base64
import gzip
import os
import struct
import zlib


def png(width, height, rgba):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    rows = b"".join(b"\x00" + bytes(rgba) * width for _ in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def plist(entries):
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
           '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
           '<plist version="1.0">', '<dict>']
    for key in sorted(entries):
        value = entries[key]
        out.append("\t<key>%s</key>" % key)
        if isinstance(value, bool):
            out.append("\t<%s/>" % ("true" if value else "false"))
        elif isinstance(value, int):
            out.append("\t<integer>%d</integer>" % value)
        elif isinstance(value, float):
            out.append("\t<real>%r</real>" % value)
        else:
            out.append("\t<string>%s</string>" % value)
    out += ["</dict>", "</plist>", ""]
    return "\n".join(out)


# White, opaque: a drawn particle shows its own colour.
dot = png(8, 8, (255, 255, 255, 255))
embedded = base64.b64encode(gzip.compress(dot, mtime=0)).decode("ascii")

common = {
    "maxParticles": 10,
    "duration": 0.5,
    "particleLifespan": 1.25,
    "particleLifespanVariance": 0.0,
    "startParticleSize": 16.0,
    "finishParticleSize": -1.0,
    "startColorRed": 1.0, "startColorGreen": 0.0, "startColorBlue": 0.0, "startColorAlpha": 1.0,
    "finishColorRed": 1.0, "finishColorGreen": 0.0, "finishColorBlue": 0.0, "finishColorAlpha": 1.0,
    "blendFuncSource": 1, "blendFuncDestination": 771,
    "sourcePositionx": 0.0, "sourcePositiony": 0.0,
}

gravity = dict(common)
gravity.update({
    "emitterType": 0,
    "angle": 90.0,
    "speed": 100.0,
    "gravityx": 0.0, "gravityy": -50.0,
    "textureFileName": "missing_dot.png",
    "textureImageData": embedded,
})

radius = dict(common)
radius.update({
    "emitterType": 1,
    "angle": 0.0,
    "maxRadius": 100.0,
    "minRadius": 0.0,
    "rotatePerSecond": 90.0,
    "textureFileName": "missing_dot.png",
    "textureImageData": embedded,
})

# The texture named with another folder resolves next to the property list.
by_name = dict(gravity)
del by_name["textureImageData"]
by_name["textureFileName"] = "elsewhere/dot.png"

broken = dict(gravity)
broken["textureFileName"] = "broken_dot.png"
broken["textureImageData"] = base64.b64encode(b"not gzip at all").decode("ascii")

here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "dot.png"), "wb") as f:
    f.write(dot)
for name, entries in [("gravity.plist", gravity), ("radius.plist", radius),
                      ("by_name.plist", by_name), ("broken_image.plist", broken)]:
    with open(os.path.join(here, name), "w") as f:
        f.write(plist(entries))
