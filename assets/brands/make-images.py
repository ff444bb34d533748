#!/usr/bin/env python3
"""Writes the small logo and watermark PNGs of the shipped brands (python3 standard library only)."""
import math
import os
import struct
import zlib

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "images")


def write_png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def disc_logo(rgb, ring_rgb):
    """A filled disc inside a ring, on a clear background."""
    def pixel(x, y):
        r = math.hypot(x - 63.5, y - 63.5)
        if r < 40:
            return (*rgb, 255)
        if 48 < r < 60:
            return (*ring_rgb, 255)
        return (0, 0, 0, 0)
    return pixel


def diamond_logo(rgb, inner_rgb):
    """A diamond with a lighter centre, on a clear background."""
    def pixel(x, y):
        d = abs(x - 63.5) + abs(y - 63.5)
        if d < 24:
            return (*inner_rgb, 255)
        if d < 60:
            return (*rgb, 255)
        return (0, 0, 0, 0)
    return pixel


def stripes_watermark(rgb, alpha, period):
    """Diagonal translucent stripes: a mark that reads over any video."""
    def pixel(x, y):
        return (*rgb, alpha) if (x + y) % period < period // 2 else (0, 0, 0, 0)
    return pixel


os.makedirs(HERE, exist_ok=True)
write_png(os.path.join(HERE, "demo-logo.png"), 128, 128, disc_logo((32, 160, 176), (240, 240, 240)))
write_png(os.path.join(HERE, "demo-watermark.png"), 128, 32, stripes_watermark((255, 255, 255), 96, 16))
write_png(os.path.join(HERE, "serene-logo.png"), 128, 128, diamond_logo((122, 84, 184), (236, 214, 255)))
write_png(os.path.join(HERE, "serene-watermark.png"), 128, 32, stripes_watermark((255, 220, 160), 128, 8))
