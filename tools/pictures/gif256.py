"""Rewrites a single-image GIF as a GIF89a with a 256-entry global colour table.

Usage: gif256.py IN.gif OUT.gif

ImageMagick sizes the colour table to the colours in use (a power of two);
this pads it with black entries to 256, drops every extension block (so no
transparency, no animation loop, no comment) and keeps the one image as it is.
The image's LZW data carries its own code size, so it stays valid.
"""

import struct
import sys


def sub_blocks(data, pos):
    """End position of the data sub-blocks starting at pos (past the terminator)."""
    while True:
        n = data[pos]
        pos += 1
        if n == 0:
            return pos
        pos += n


def pad_table(path_in, path_out):
    data = open(path_in, 'rb').read()
    if data[:6] not in (b'GIF87a', b'GIF89a'):
        raise SystemExit('%s: not a GIF' % path_in)
    width, height, packed, bg, _aspect = struct.unpack('<HHBBB', data[6:13])
    if not packed & 0x80:
        raise SystemExit('%s: no global colour table' % path_in)
    entries = 2 << (packed & 7)
    pos = 13 + 3 * entries
    table = data[13:pos] + b'\0\0\0' * (256 - entries)
    images = []
    while True:
        kind = data[pos]
        if kind == 0x3B:          # trailer
            break
        if kind == 0x21:          # extension: label, then sub-blocks
            pos = sub_blocks(data, pos + 2)
            continue
        if kind != 0x2C:
            raise SystemExit('%s: unexpected block 0x%02x' % (path_in, kind))
        start = pos
        if data[pos + 9] & 0x80:
            raise SystemExit('%s: image has a local colour table' % path_in)
        pos = sub_blocks(data, pos + 11)   # descriptor (10) + LZW code size (1)
        images.append(data[start:pos])
    if len(images) != 1:
        raise SystemExit('%s: %d images, want 1' % (path_in, len(images)))
    # global table present, 8 bits of colour resolution, not sorted, 256 entries
    lsd = struct.pack('<HHBBB', width, height, 0x80 | 0x70 | 0x07, bg, 0)
    with open(path_out, 'wb') as f:
        f.write(b'GIF89a' + lsd + table + images[0] + b'\x3b')


if __name__ == '__main__':
    pad_table(sys.argv[1], sys.argv[2])
