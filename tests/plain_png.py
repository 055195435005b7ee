"""Writes pictures of one colour each, 64 x 64 PNG files.

Usage: plain_png.py PATH R,G,B [PATH R,G,B]...
"""
import struct
import sys
import zlib


def png(path, colour):
    raw = b''.join(b'\0' + bytes(colour) * 64 for _ in range(64))

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))

    data = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 64, 64, 8, 2, 0, 0, 0))
    data += chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b'')
    with open(path, 'wb') as f:
        f.write(data)


args = sys.argv[1:]
if not args or len(args) % 2:
    sys.exit(__doc__)
for path, colour in zip(args[::2], args[1::2]):
    png(path, [int(v) for v in colour.split(',')])
