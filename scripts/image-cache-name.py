#!/usr/bin/env python3
"""Prints the image cache's file name of each address read from stdin, one per line.

The name is the decimal text of a 32-bit string hash over the UTF-16 code units of the
address; it must match ImageDownloader::FileName, which reads the packaged pictures in
<media>/Static/ by it. Input is UTF-8; an invalid byte counts as one U+FFFD, as there. A
CR before the line end is dropped, so an address cannot end in one.
"""
import sys

M32 = 0xFFFFFFFF


def code_points(data: bytes):
    i, n = 0, len(data)
    while i < n:
        b0 = data[i]
        if b0 < 0x80:
            yield b0
            i += 1
            continue
        if b0 & 0xE0 == 0xC0:
            length, cp, low = 2, b0 & 0x1F, 0x80
        elif b0 & 0xF0 == 0xE0:
            length, cp, low = 3, b0 & 0x0F, 0x800
        elif b0 & 0xF8 == 0xF0:
            length, cp, low = 4, b0 & 0x07, 0x10000
        else:
            yield 0xFFFD
            i += 1
            continue
        if i + length > n or any(data[i + k] & 0xC0 != 0x80 for k in range(1, length)):
            yield 0xFFFD
            i += 1
            continue
        for k in range(1, length):
            cp = (cp << 6) | (data[i + k] & 0x3F)
        if cp < low or cp > 0x10FFFF or 0xD800 <= cp <= 0xDFFF:
            yield 0xFFFD
            i += 1
            continue
        yield cp
        i += length


def string_hash(data: bytes) -> int:
    h = [5381, 5381]
    position = 0

    def feed(unit):
        nonlocal position
        h[position % 2] = ((h[position % 2] * 33) & M32) ^ unit
        position += 1

    for cp in code_points(data):
        if cp == 0:
            break  # the string ends at the first NUL unit
        if cp >= 0x10000:
            v = cp - 0x10000
            feed(0xD800 + (v >> 10))
            feed(0xDC00 + (v & 0x3FF))
        else:
            feed(cp)
    value = (h[0] + h[1] * 1566083941) & M32
    return value - (1 << 32) if value & 0x80000000 else value


def file_name(address) -> str:
    if isinstance(address, str):
        address = address.encode("utf-8", "surrogatepass")
    return str(string_hash(address))


def main():
    for line in sys.stdin.buffer:
        line = line.rstrip(b"\n")
        if line.endswith(b"\r"):
            line = line[:-1]
        sys.stdout.write(file_name(line) + "\n")


if __name__ == "__main__":
    main()
