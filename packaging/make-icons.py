#!/usr/bin/env python3
"""Makes the desktop icons, resources/icons/folianex-SIZE.png, from the program's own picture,
resources/pictures/folian.xpm (32 x 32), at the sizes of the hicolor theme.

Run from anywhere: python3 packaging/make-icons.py
The PNG files are committed, so a build needs neither Python nor an image tool; rerun the script
after changing the picture. Each icon pixel is the average of 8 x 8 samples of the picture (with
transparency premultiplied), so whole multiples of 32 stay sharp and other sizes are smoothed.
"""

import os
import re
import struct
import zlib

SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
SAMPLES = 8


def read_xpm(path):
    with open(path, encoding="ascii") as xpm:
        rows = re.findall(r'"([^"]*)"', xpm.read())
    width, height, colours, per_pixel = map(int, rows[0].split()[:4])
    palette = {}
    for row in rows[1 : 1 + colours]:
        key, value = row[:per_pixel], row[per_pixel:].split()[-1]
        if value.lower() == "none":
            palette[key] = (0, 0, 0, 0)
        else:
            palette[key] = (int(value[1:3], 16), int(value[3:5], 16), int(value[5:7], 16), 255)
    pixels = rows[1 + colours : 1 + colours + height]
    return width, height, [[palette[row[x * per_pixel : (x + 1) * per_pixel]] for x in range(width)] for row in pixels]


def scale(width, height, pixels, size):
    out = []
    for y in range(size):
        line = []
        for x in range(size):
            r = g = b = a = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    px = pixels[(y * SAMPLES + sy) * height // (size * SAMPLES)][(x * SAMPLES + sx) * width // (size * SAMPLES)]
                    r += px[0] * px[3]
                    g += px[1] * px[3]
                    b += px[2] * px[3]
                    a += px[3]
            if a == 0:
                line.append((0, 0, 0, 0))
            else:
                line.append((round(r / a), round(g / a), round(b / a), round(a / SAMPLES**2)))
        out.append(line)
    return out


def png(pixels):
    size = len(pixels)
    raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    width, height, pixels = read_xpm(os.path.join(root, "resources", "pictures", "folian.xpm"))
    folder = os.path.join(root, "resources", "icons")
    os.makedirs(folder, exist_ok=True)
    for size in SIZES:
        with open(os.path.join(folder, "folianex-%d.png" % size), "wb") as out:
            out.write(png(scale(width, height, pixels, size)))


if __name__ == "__main__":
    main()
