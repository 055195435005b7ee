"""Writes the demo's settings file and picture list.

Usage: demo_files.py DEMO_DIR

Both are written as the program's files come from Windows: Windows-1250 text
with CR LF line ends. The list names the pictures Windows-style, relative to
the demo folder, with backslashes; on disk the names are UTF-8.
"""

import os
import sys

PICTURES = [
    'hory.jpg',                   # baseline JPEG, 800 x 800
    'plachetnice.jpg',            # progressive JPEG, 800 x 500
    'mozaika.png',                # PNG, 640 x 640
    'mesto.gif',                  # GIF, 600 x 600
    'květina.png',                # PNG, Czech letter in the name
    'horkovzdušné balóny.jpg',    # JPEG, 4800 x 3200, space and Czech letters in the name
]


def colour(hex_rgb):
    """'#rrggbb' -> the settings file's colour: decimal 0x00BBGGRR."""
    r, g, b = (int(hex_rgb[i:i + 2], 16) for i in (1, 3, 5))
    return str(b << 16 | g << 8 | r)


SETTINGS = [
    'seznam.txt',                 # line 1: the list file, relative to the current directory
    colour('#dce6f0'),            # window background: pale blue-grey
    colour('#1b2450'),            # tile background (the hole): dark navy, as in the icon
    colour('#1a3366'),            # labels and board lines: deep blue on the pale background
    '1,1.5',                      # line style 1 (solid), shuffle factor 1.5 (300 draws)
]


def main(demo):
    for name in PICTURES:
        if not os.path.isfile(os.path.join(demo, 'obrazky', name)):
            raise SystemExit('missing picture: ' + name)
    lines = ['obrazky\\' + name for name in PICTURES]
    with open(os.path.join(demo, 'seznam.txt'), 'wb') as f:
        f.write(''.join(line + '\r\n' for line in lines).encode('cp1250'))
    with open(os.path.join(demo, 'Vavedodov.ini'), 'wb') as f:
        f.write(''.join(line + '\r\n' for line in SETTINGS).encode('cp1250'))


if __name__ == '__main__':
    main(sys.argv[1])
