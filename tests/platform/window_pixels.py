"""Pixels of the desktop tests: the size of a PNG, and a window's contents compared with a PNG.

  window_pixels.py size FILE.png           prints "W H"
  window_pixels.py compare WINDOW FILE.png exit 0 when the window shows exactly the PNG's RGB pixels

The window is read with XGetImage (libX11 through ctypes); the PNG is decoded here (8-bit RGB or RGBA).
"""
import ctypes, struct, sys, zlib


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(path + ": not a PNG")
    pos, idat, w, h, ctype = 8, b"", 0, 0, 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, ctype = struct.unpack(">IIBB", body[:10])
            if depth != 8 or ctype not in (2, 6):
                sys.exit(path + ": not 8-bit RGB or RGBA")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    bpp = 3 if ctype == 2 else 4
    raw, stride, rows, prev = zlib.decompress(idat), w * bpp, [], bytearray(w * bpp)
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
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
        rows.append(bytes(line[j] for k in range(0, stride, bpp) for j in (k, k + 1, k + 2)))
        prev = line
    return w, h, rows


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong)]


def read_window(wid, w, h):
    x = ctypes.CDLL("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XGetImage.restype = ctypes.POINTER(XImage)
    x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                            ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    d = x.XOpenDisplay(None)
    if not d:
        sys.exit("cannot open the display")
    img = x.XGetImage(d, wid, 0, 0, w, h, 0xFFFFFFFF, 2)  # ZPixmap
    if not img:
        sys.exit("XGetImage failed")
    im = img.contents
    if im.bits_per_pixel != 32 or im.red_mask != 0xFF0000 or im.blue_mask != 0xFF:
        sys.exit("unexpected visual: %d bits, red mask %x" % (im.bits_per_pixel, im.red_mask))
    buf = ctypes.string_at(im.data, im.bytes_per_line * h)
    rows = []
    for y in range(h):
        line = buf[y * im.bytes_per_line:y * im.bytes_per_line + 4 * w]
        rows.append(bytes(line[k + j] for k in range(0, 4 * w, 4) for j in (2, 1, 0)))
    return rows


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "size":
        w, h, _ = read_png(sys.argv[2])
        print(w, h)
    elif len(sys.argv) == 4 and sys.argv[1] == "compare":
        w, h, png = read_png(sys.argv[3])
        win = read_window(int(sys.argv[2]), w, h)
        bad = [(y, next(i for i in range(len(png[y])) if png[y][i] != win[y][i]) // 3) for y in range(h)
               if png[y] != win[y]]
        if bad:
            sys.exit("%d of %d rows differ; first at row %d, column %d" % (len(bad), h, bad[0][0], bad[0][1]))
    else:
        sys.exit(__doc__)
