"""8-bit RGB and RGBA PNG pictures read and written with the standard library alone (the web
build's icons, the browser test's screenshots)."""
import struct
import zlib


class PngError(Exception):
    pass


def read(data):
    """(width, height, channels, rows): the rows as bytes of RGB or RGBA."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise PngError("not a PNG")
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos + 8 <= len(data):
        n = int.from_bytes(data[pos:pos + 4], "big")
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            width, height = int.from_bytes(body[0:4], "big"), int.from_bytes(body[4:8], "big")
            depth, colour, interlace = body[8], body[9], body[12]
            if depth != 8 or colour not in (2, 6) or interlace:
                raise PngError("not an 8-bit RGB or RGBA PNG without interlacing")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    if not channels:
        raise PngError("no IHDR chunk")
    raw, stride, rows = zlib.decompress(idat), width * channels, []
    prev = bytearray(stride)
    for r in range(height):
        f = raw[r * (stride + 1)]
        line = bytearray(raw[r * (stride + 1) + 1:(r + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, channels, rows


def write(width, height, channels, rows):
    """PNG bytes of RGB (3) or RGBA (4) rows."""
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body
                + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff))
    colour = 2 if channels == 3 else 6
    header = struct.pack(">IIBBBBB", width, height, 8, colour, 0, 0, 0)
    raw = b"".join(b"\0" + bytes(r) for r in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def crop_scaled(rows, channels, left, top, size, out):
    """The square of `size` pixels at (left, top), scaled to `out` x `out` by averaging each
    output pixel's area of the source (RGB rows out)."""
    scale = size / out
    result = []
    for oy in range(out):
        y0, y1 = top + oy * scale, top + (oy + 1) * scale
        line = bytearray()
        for ox in range(out):
            x0, x1 = left + ox * scale, left + (ox + 1) * scale
            acc, weight = [0.0, 0.0, 0.0], 0.0
            y = int(y0)
            while y < y1:
                wy = min(y + 1, y1) - max(y, y0)
                row = rows[y]
                x = int(x0)
                while x < x1:
                    w = wy * (min(x + 1, x1) - max(x, x0))
                    px = x * channels
                    acc[0] += w * row[px]
                    acc[1] += w * row[px + 1]
                    acc[2] += w * row[px + 2]
                    weight += w
                    x += 1
                y += 1
            line += bytes(min(255, int(v / weight + 0.5)) for v in acc)
        result.append(bytes(line))
    return result
