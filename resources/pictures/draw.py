#!/usr/bin/env python3
"""Draws Folianex's button bitmaps, dialog background and icons as XPM files.

Run from anywhere: python3 resources/pictures/draw.py
The XPM files are written beside this script and are committed with it, so
the program never needs Python; rerun the script after changing a picture.

Buttons copy their bitmap from its top-left corner without scaling, at
(1, 1) with the button's size less 2 pixels (less 4 when pressed). Each
glyph is therefore centred in the part of the bitmap that a button of its
size shows at the dialog font (DejaVu Sans 8 pt: 7/4 px per horizontal
dialog unit, 13/8 px per vertical one):

    toolbar     18 x 20 units -> about 31 x 32 px, 30 x 31 px shown
    wide nav    34 x 17 units -> about 59 x 27 px, 57 x 25 px shown
    narrow nav  24 x 17 units -> about 42 x 27 px, 40 x 25 px shown

Everything is drawn with a handful of pixel-exact primitives on a light
grey ground (192, 192, 192), the colour of the button face.
"""

import os

# One character per colour in the XPM files. "." is transparent (icons only).
PALETTE = {
    "k": (0, 0, 0),  # outline
    "w": (255, 255, 255),  # paper, highlights
    "g": (192, 192, 192),  # button face: the ground of every bitmap
    "s": (224, 224, 224),  # light metal, printer body
    "d": (128, 128, 128),  # shading, text lines
    "a": (88, 88, 88),  # deep shading
    "n": (0, 0, 128),  # navy: arrows, covers, title bars
    "b": (56, 88, 168),  # blue: floppy disk
    "l": (176, 200, 232),  # pale blue: glass
    "y": (240, 208, 88),  # folder, stars
    "o": (184, 144, 40),  # folder in shadow
    "r": (168, 32, 32),  # red cover, ribbon
    "m": (104, 16, 16),  # red in shadow
    "e": (32, 128, 64),  # green: arrows, book
    "h": (16, 80, 40),  # green in shadow
    "t": (120, 72, 32),  # wood
    "u": (168, 112, 56),  # light wood
    "p": (236, 232, 220),  # background pattern, ground
    "q": (222, 218, 206),  # background pattern, weave
    "v": (246, 244, 236),  # background pattern, light thread
}
TRANSPARENT = "."


class Canvas:
    def __init__(self, width, height, ground="g"):
        self.width = width
        self.height = height
        self.pixels = [[ground] * width for _ in range(height)]
        self.ox = 0  # origin of the glyph being drawn
        self.oy = 0

    def origin(self, x, y):
        self.ox, self.oy = x, y

    def dot(self, x, y, c):
        x += self.ox
        y += self.oy
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = c

    def fill(self, x0, y0, x1, y1, c):
        """Filled rectangle, corners inclusive."""
        for y in range(min(y0, y1), max(y0, y1) + 1):
            for x in range(min(x0, x1), max(x0, x1) + 1):
                self.dot(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        """Rectangle outline, corners inclusive."""
        self.fill(x0, y0, x1, y0, c)
        self.fill(x0, y1, x1, y1, c)
        self.fill(x0, y0, x0, y1, c)
        self.fill(x1, y0, x1, y1, c)

    def box(self, x0, y0, x1, y1, inside, edge="k"):
        self.fill(x0, y0, x1, y1, inside)
        self.frame(x0, y0, x1, y1, edge)

    def line(self, x0, y0, x1, y1, c):
        """Bresenham line, both ends inclusive."""
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx = 1 if x0 < x1 else -1
        sy = 1 if y0 < y1 else -1
        err = dx + dy
        while True:
            self.dot(x0, y0, c)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def polygon(self, points, inside, edge="k"):
        """Filled polygon (pixel centres inside the outline), then its outline."""
        if inside is not None:
            ys = [p[1] for p in points]
            for y in range(min(ys), max(ys) + 1):
                yc = y + 0.5
                xs = []
                for (xa, ya), (xb, yb) in zip(points, points[1:] + points[:1]):
                    if (ya <= yc < yb) or (yb <= yc < ya):
                        xs.append(xa + (yc - ya) * (xb - xa) / (yb - ya))
                xs.sort()
                for left, right in zip(xs[::2], xs[1::2]):
                    for x in range(int(left + 0.5), int(right + 0.5)):
                        self.dot(x, y, inside)
        if edge is not None:
            for (xa, ya), (xb, yb) in zip(points, points[1:] + points[:1]):
                self.line(xa, ya, xb, yb, edge)

    def region(self, inside, c, x0, y0, x1, y1, edge="k"):
        """Fills the pixels of the box for which inside(x, y) holds and rings them
        with an outline one pixel wide just outside the shape."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                if inside(x, y):
                    self.dot(x, y, c)
                elif any(inside(x + dx, y + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
                    self.dot(x, y, edge)

    def disc(self, cx, cy, r, c):
        """Filled circle of radius r (in pixels) around the pixel (cx, cy)."""
        for y in range(-r, r + 1):
            for x in range(-r, r + 1):
                if x * x + y * y <= r * r + r:
                    self.dot(cx + x, cy + y, c)

    def xpm(self, name):
        used = sorted({c for row in self.pixels for c in row})
        lines = ["/* XPM */", "static char *%s[] = {" % name]
        lines.append('"%d %d %d 1",' % (self.width, self.height, len(used)))
        for c in used:
            if c == TRANSPARENT:
                lines.append('"%s c None",' % c)
            else:
                lines.append('"%s c #%02X%02X%02X",' % ((c,) + PALETTE[c]))
        rows = ['"%s"' % "".join(row) for row in self.pixels]
        lines.append(",\n".join(rows))
        lines.append("};")
        return "\n".join(lines) + "\n"


# Bitmap sizes and the origin of the glyph inside each (see the module text).
# Each bitmap is a few pixels larger than its button, so that a font with wider
# characters than the one the layout was made for still finds ground there.
TOOLBAR = (36, 36)  # glyphs drawn in a 24 x 24 box at (3, 3)
WIDE_NAV = (64, 32)
NARROW_NAV = (48, 32)
SHOWN = {TOOLBAR: (30, 31), WIDE_NAV: (57, 25), NARROW_NAV: (40, 25)}


def toolbar_canvas():
    cv = Canvas(*TOOLBAR)
    cv.origin(3, 3)
    return cv


def text_lines(cv, x0, x1, ys, c="d"):
    for i, y in enumerate(ys):
        # Every third line stops short, like the end of a paragraph.
        cv.fill(x0, y, x1 - (3 if i % 3 == 2 else 0), y, c)


def sparkle(cv, x, y):
    """A small yellow four-pointed star centred on (x, y): "new"."""
    cv.polygon(
        [(x, y - 4), (x + 1, y - 1), (x + 4, y), (x + 1, y + 1),
         (x, y + 4), (x - 1, y + 1), (x - 4, y), (x - 1, y - 1)],
        "y",
    )
    cv.dot(x, y, "w")


def page(cv, x0, y0, x1, y1, fold=5):
    """A sheet of paper with its top-right corner folded down."""
    cv.polygon([(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)], "w")
    cv.polygon([(x1 - fold, y0), (x1 - fold, y0 + fold), (x1, y0 + fold)], "s")


def floppy(cv, x0, y0, size):
    """A floppy disk seen from the front, size x size pixels."""
    x1, y1 = x0 + size - 1, y0 + size - 1
    cv.polygon([(x0, y0), (x1 - 2, y0), (x1, y0 + 2), (x1, y1), (x0, y1)], "b")
    # Metal shutter with its slot.
    sx0, sx1 = x0 + size // 4, x1 - size // 4
    sy1 = y0 + size * 3 // 8
    cv.box(sx0, y0, sx1, sy1, "s")
    cv.fill(sx1 - (sx1 - sx0) // 3, y0 + 2, sx1 - (sx1 - sx0) // 3 + 1, sy1 - 2, "a")
    # Label.
    ly0 = y0 + size // 2 + 1
    cv.box(x0 + 3, ly0, x1 - 3, y1, "w")
    for y in range(ly0 + 2, y1 - 1, 2):
        cv.fill(x0 + 5, y, x1 - 5, y, "d")


# Toolbar glyphs, each in a 24 x 24 box. ------------------------------------


def draw_folview():
    """List window: a small window whose client is a list with a selected line."""
    cv = toolbar_canvas()
    cv.box(0, 1, 23, 22, "w")
    cv.fill(1, 2, 22, 5, "n")
    cv.box(18, 3, 20, 4, "s", "s")  # close box of the title bar
    cv.fill(1, 6, 22, 6, "k")
    widths = [16, 12, 17, 10, 14]
    for i, w in enumerate(widths):
        y = 9 + 3 * i
        if i == 2:
            cv.fill(1, y - 1, 22, y + 1, "n")
            cv.fill(3, y, 3 + w, y, "w")
        else:
            cv.fill(3, y, 3 + w, y, "k" if i % 2 == 0 else "d")
    return cv


def draw_find():
    """Magnifying glass over a line of text."""
    cv = toolbar_canvas()
    # Handle first, so that the rim lies over its end.
    for d in range(0, 8):
        cv.fill(13 + d, 14 + d, 15 + d, 14 + d, "t")
        cv.dot(13 + d, 15 + d, "k")
        cv.dot(16 + d, 13 + d, "k")
    cv.fill(20, 21, 23, 22, "t")
    cv.line(21, 23, 23, 21, "k")
    cv.disc(9, 9, 9, "k")
    cv.disc(9, 9, 7, "l")
    # Glint on the glass.
    cv.line(5, 8, 8, 5, "w")
    cv.line(5, 9, 9, 5, "w")
    # Rim: a lighter inner ring makes it read as metal.
    for x in range(0, 19):
        for y in range(0, 19):
            r2 = (x - 9) ** 2 + (y - 9) ** 2
            if 7 * 7 + 7 < r2 <= 8 * 8 + 8:
                cv.dot(x, y, "d")
    return cv


def open_book(cv, x0, y0, half, height, cover="n"):
    """An open book seen from above: two pages of width half, dipping at the gutter."""
    x1 = x0 + 2 * half + 1
    y1 = y0 + height
    cv.fill(x0 - 2, y0 + 3, x1 + 2, y1 + 3, cover)
    cv.frame(x0 - 2, y0 + 3, x1 + 2, y1 + 3, "k")
    g = x0 + half  # left column of the gutter
    # Both pages dip by two pixels towards the gutter, at the top and the bottom.
    cv.polygon([(x0, y0), (g - 2, y0), (g - 1, y0 + 1), (g, y0 + 2),
                (g, y1 + 2), (g - 1, y1 + 1), (g - 2, y1), (x0, y1)], "w")
    cv.polygon([(g + 1, y0 + 2), (g + 2, y0 + 1), (g + 3, y0), (x1, y0),
                (x1, y1), (g + 3, y1), (g + 2, y1 + 1), (g + 1, y1 + 2)], "w")
    # Edges of the leaves below the open pages.
    cv.fill(x0, y1 + 1, g - 3, y1 + 1, "d")
    cv.fill(g + 4, y1 + 1, x1, y1 + 1, "d")
    cv.fill(g, y0 + 2, g + 1, y1 + 2, "k")
    return g


def draw_open_project():
    """An open book: a project being worked on."""
    cv = toolbar_canvas()
    g = open_book(cv, 2, 3, 9, 16)
    for i, y in enumerate(range(7, 18, 2)):
        cv.fill(4, y, g - 3 - (3 if i % 3 == 2 else 0), y, "d")
        if i < 5:
            cv.fill(g + 4, y, 19 - (3 if i % 3 == 1 else 0), y, "d")
    return cv


def draw_new_project():
    """A closed book with a star: a new project."""
    cv = toolbar_canvas()
    # Leaves seen from the fore-edge and the bottom.
    cv.polygon([(5, 4), (19, 4), (19, 22), (5, 22)], "w")
    cv.fill(6, 21, 18, 21, "d")
    for y in range(7, 21, 2):
        cv.dot(18, y, "d")
    # Cover and spine.
    cv.polygon([(2, 2), (16, 2), (16, 20), (2, 20)], "r")
    cv.fill(3, 3, 5, 19, "m")
    cv.frame(2, 2, 16, 20, "k")
    cv.line(6, 3, 6, 19, "k")
    # Title label on the cover.
    cv.box(8, 6, 14, 10, "y")
    sparkle(cv, 19, 4)
    return cv


def draw_open_file():
    """An open folder holding a sheet: open a reference file."""
    cv = toolbar_canvas()
    # Back of the folder with its tab.
    cv.polygon([(0, 5), (7, 5), (9, 7), (19, 7), (19, 21), (0, 21)], "o")
    # Sheet standing in the folder.
    cv.box(4, 1, 16, 13, "w")
    text_lines(cv, 6, 14, [4, 6, 8, 10])
    # Front flap, opened towards the viewer.
    cv.polygon([(4, 11), (23, 11), (19, 21), (0, 21)], "y")
    cv.line(5, 12, 21, 12, "w")
    return cv


def draw_save_file():
    """A floppy disk: save the reference file."""
    cv = toolbar_canvas()
    floppy(cv, 1, 1, 22)
    return cv


def draw_new_reference():
    """A blank sheet with a star: start a new reference."""
    cv = toolbar_canvas()
    page(cv, 3, 2, 18, 22)
    text_lines(cv, 5, 13, [9, 11, 13, 15, 17, 19])
    sparkle(cv, 18, 4)
    return cv


def draw_save_reference():
    """A sheet with a floppy disk in front of it: save the reference."""
    cv = toolbar_canvas()
    page(cv, 2, 0, 17, 20)
    text_lines(cv, 4, 12, [6, 8, 10, 12, 14])
    floppy(cv, 10, 10, 13)
    return cv


def draw_print():
    """A printer with a printed sheet coming out."""
    cv = toolbar_canvas()
    # Sheet fed in at the back.
    cv.box(5, 1, 18, 9, "w")
    # Body.
    cv.box(0, 8, 23, 18, "s")
    cv.fill(1, 16, 22, 17, "d")
    cv.fill(1, 9, 22, 9, "w")
    cv.fill(3, 11, 5, 12, "e")  # power light
    cv.fill(15, 11, 20, 11, "d")  # buttons
    # Slot and the printed sheet.
    cv.fill(3, 14, 20, 14, "k")
    cv.box(5, 14, 18, 23, "w")
    text_lines(cv, 7, 16, [17, 19, 21])
    return cv


def draw_outbox():
    """An out-tray with an arrow leaving it: export the reference."""
    cv = toolbar_canvas()
    # Sheet lying in the tray.
    cv.box(3, 11, 16, 16, "w")
    cv.fill(5, 13, 12, 13, "d")
    # Arrow out of the tray, up and to the right, on exact diagonals: the shaft is
    # the band 22 <= x + y <= 24, the head lies right of the line x - y = 13.
    cv.region(lambda x, y: (22 <= x + y <= 24 and -7 <= x - y < 13)
              or (1 <= y and x <= 22 and x - y >= 13), "e", 0, 0, 23, 23)
    # Tray, in front of the arrow's tail.
    cv.region(lambda x, y: 16 <= y <= 21 and 1 + (y - 16) // 3 <= x <= 22 - (y - 16) // 3,
              "t", 0, 15, 23, 22)
    cv.fill(1, 16, 22, 16, "u")
    return cv


# Navigation glyphs. ---------------------------------------------------------


def draw_nav(size, pattern):
    """pattern: "<", ">", "|<<" or ">>|", centred in what the button shows."""
    cv = Canvas(*size)
    shown_w, shown_h = SHOWN[size]
    cy = shown_h // 2
    half = 7  # arrow heads 15 px high with exact 45-degree edges
    widths = [3 if ch == "|" else half + 1 for ch in pattern]
    gap = 1
    x = (shown_w - sum(widths) - gap * (len(pattern) - 1)) // 2
    for ch, w in zip(pattern, widths):
        if ch == "|":
            cv.box(x, cy - half, x + 2, cy + half, "n")
        elif ch == "<":
            cv.polygon([(x, cy), (x + half, cy - half), (x + half, cy + half)], "n")
        else:
            cv.polygon([(x + half, cy), (x, cy - half), (x, cy + half)], "n")
        x += w + gap
    return cv


# Background pattern. --------------------------------------------------------


def draw_bitback():
    """A light linen weave, 8 x 8, that tiles without seams."""
    cv = Canvas(8, 8, ground="p")
    weave = [
        "qp.pqp.p",
        "pqpvpqpv",
        ".pqp.pqp",
        "pvpqpvpq",
        "qp.pqp.p",
        "pqpvpqpv",
        ".pqp.pqp",
        "pvpqpvpq",
    ]
    for y, row in enumerate(weave):
        for x, c in enumerate(row):
            cv.dot(x, y, "p" if c == "." else c)
    return cv


# Icons, 32 x 32 on a transparent ground. ------------------------------------


def draw_folian_icon():
    """The program: an open book with a list of references and a red ribbon."""
    cv = Canvas(32, 32, ground=TRANSPARENT)
    g = open_book(cv, 2, 4, 13, 21)
    # A heading and text on the left page.
    cv.fill(3, 8, 10, 8, "k")
    for i, y in enumerate(range(11, 24, 2)):
        cv.fill(3, y, g - 3 - (4 if i % 4 == 3 else 0), y, "d")
    # A numbered list of references on the right page.
    for i, y in enumerate(range(8, 24, 5)):
        cv.fill(g + 4, y, g + 5, y, "k")
        cv.fill(g + 7, y, 28, y, "d")
        cv.fill(g + 7, y + 2, 28 - 2 * (i % 3), y + 2, "d")
    # Ribbon, hanging out of the gutter below the book.
    cv.polygon([(g + 2, 22), (g + 4, 22), (g + 4, 31), (g + 3, 29), (g + 2, 31)], "r", "m")
    return cv


def draw_bookcase_icon():
    """A bookcase with two shelves of books."""
    cv = Canvas(32, 32, ground=TRANSPARENT)
    cv.box(2, 1, 29, 30, "t")
    cv.fill(3, 2, 28, 29, "a")  # back wall in shadow
    cv.frame(2, 1, 29, 30, "k")
    cv.fill(3, 2, 28, 2, "u")
    for shelf in (14, 28):
        cv.fill(3, shelf, 28, shelf + 1, "u")
        cv.fill(3, shelf + 1, 28, shelf + 1, "t")
    books = [
        # (x, width, top, colour, shadow) for the upper and the lower shelf
        [(4, 3, 5, "n", "k"), (7, 3, 4, "r", "m"), (10, 2, 6, "e", "h"),
         (12, 3, 5, "y", "o"), (15, 3, 3, "s", "d"), (18, 3, 5, "n", "k"),
         (21, 2, 4, "r", "m"), (23, 3, 6, "e", "h")],
        [(4, 3, 18, "e", "h"), (7, 2, 17, "y", "o"), (9, 3, 19, "r", "m"),
         (12, 3, 17, "n", "k"), (15, 2, 18, "s", "d"), (17, 3, 19, "e", "h"),
         (20, 3, 17, "r", "m")],
    ]
    for shelf_bottom, row in zip((13, 27), books):
        for x, w, top, c, shade in row:
            cv.fill(x, top, x + w - 1, shelf_bottom, c)
            cv.fill(x + w - 1, top, x + w - 1, shelf_bottom, shade)
            cv.fill(x, top + 2, x + w - 2, top + 2, shade)  # band on the spine
    # Two books lying flat at the end of the lower row.
    cv.box(23, 24, 28, 27, "n", "k")
    cv.box(24, 21, 28, 23, "r", "m")
    return cv


PICTURES = {
    # file name: (drawing, XPM variable name)
    "bitback.xpm": draw_bitback,
    "folviewbtn.xpm": draw_folview,
    "findbtn.xpm": draw_find,
    "openprojbtn.xpm": draw_open_project,
    "file1btn.xpm": draw_open_file,
    "file2btn.xpm": draw_save_file,
    "newprojbtn.xpm": draw_new_project,
    "newrefbtn.xpm": draw_new_reference,
    "saverefbtn.xpm": draw_save_reference,
    "printbtn.xpm": draw_print,
    "leftbtn.xpm": lambda: draw_nav(NARROW_NAV, "<"),
    "rightbtn.xpm": lambda: draw_nav(NARROW_NAV, ">"),
    "dblleftbtn.xpm": lambda: draw_nav(WIDE_NAV, "|<<"),
    "dblrightbtn.xpm": lambda: draw_nav(WIDE_NAV, ">>|"),
    "outbox.xpm": draw_outbox,
    "folian.xpm": draw_folian_icon,
    "bookcase.xpm": draw_bookcase_icon,
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for file_name, draw in PICTURES.items():
        variable = file_name[: -len(".xpm")]
        with open(os.path.join(here, file_name), "w", encoding="ascii", newline="\n") as out:
            out.write(draw().xpm(variable))


if __name__ == "__main__":
    main()
