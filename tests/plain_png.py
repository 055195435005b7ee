"""PNG files written by hand, for the pictures the test scripts play: 8-bit
RGB, no filter, one zlib stream.

As a program it writes pictures of one colour each, 64 x 64 pixels:
  plain_png.py PATH R,G,B [PATH R,G,B]...
"""
import struct
import sys
import zlib


def write_png(path, width, height, rows):
    """Writes rows (height byte strings of width RGB triples) as a PNG file."""
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))

    raw = b''.join(b'\0' + row for row in rows)
    data = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
    data += chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b'')
    with open(path, 'wb') as f:
        f.write(data)


def png(path, colour):
    """A 64 x 64 picture of one colour (R, G, B)."""
    write_png(path, 64, 64, [bytes(colour) * 64] * 64)


def main(args):
    if not args or len(args) % 2:
        sys.exit(__doc__)
    for path, colour in zip(args[::2], args[1::2]):
        png(path, [int(v) for v in colour.split(',')])


if __name__ == '__main__':
    main(sys.argv[1:])
