"""Reads the figure's files for the tests, with the standard library alone.

  read_figure.py svg FILE          the root's tag, width, height and viewBox, and the number
                                      of glyphs drawn (<use> of a glyph symbol), one a line
  read_figure.py png FILE R,G,B... the width and height, then for each colour the number of
                                      pixels of exactly that colour
  read_figure.py compare A B       the number of 4 x 4 pixel blocks, of the area the two PNGs
                                      share, whose mean grey differs by more than 80 of 255,
                                      then the number of blocks

Exits 1 with a message when a file does not parse (an XML error, a PNG that is not 8-bit RGB
or RGBA without interlace).
"""
import struct
import sys
import xml.etree.ElementTree as ElementTree
import zlib

SVG = "{http://www.w3.org/2000/svg}"
XLINK = "{http://www.w3.org/1999/xlink}"


def svg(path):
    root = ElementTree.parse(path).getroot()
    glyphs = sum(1 for use in root.iter(SVG + "use")
                 if use.get(XLINK + "href", "").startswith("#glyph"))
    print(root.tag)
    print(root.get("width"))
    print(root.get("height"))
    print(root.get("viewBox"))
    print(glyphs)


def read_png(path):
    """(width, height, rows of (r, g, b) tuples)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("no PNG signature")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace != 0:
        raise ValueError("not 8-bit RGB or RGBA without interlace")
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, pos = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[pos], bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                guess = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + guess) & 0xFF
        # An RGBA pixel is put on white, as a viewer shows it.
        row = []
        for x in range(width):
            px = line[x * channels:x * channels + channels]
            if channels == 4:
                a = px[3]
                px = [(c * a + 255 * (255 - a)) // 255 for c in px[:3]]
            row.append(tuple(px[:3]))
        rows.append(row)
        previous = line
    return width, height, rows


def png(path, colours):
    width, height, rows = read_png(path)
    print(width)
    print(height)
    for text in colours:
        wanted = tuple(int(c) for c in text.split(","))
        print(sum(row.count(wanted) for row in rows))


def compare(a, b):
    """Compares the means of 4 x 4 pixel blocks: a renderer's antialiasing moves single pixels,
    a glyph or a line that is missing or elsewhere changes whole blocks."""
    wa, ha, ra = read_png(a)
    wb, hb, rb = read_png(b)
    size = 4
    columns, rows = min(wa, wb) // size, min(ha, hb) // size
    differing = 0
    for by in range(rows):
        for bx in range(columns):
            sum_a = sum_b = 0
            for y in range(by * size, by * size + size):
                line_a, line_b = ra[y], rb[y]
                for x in range(bx * size, bx * size + size):
                    sum_a += sum(line_a[x])
                    sum_b += sum(line_b[x])
            differing += abs(sum_a - sum_b) / (3 * size * size) > 80
    print(differing)
    print(columns * rows)


def main():
    try:
        if sys.argv[1] == "svg":
            svg(sys.argv[2])
        elif sys.argv[1] == "png":
            png(sys.argv[2], sys.argv[3:])
        else:
            compare(sys.argv[2], sys.argv[3])
    except (ElementTree.ParseError, ValueError, zlib.error, TypeError) as error:
        print(f"read_figure: {error}", file=sys.stderr)
        sys.exit(1)


main()
