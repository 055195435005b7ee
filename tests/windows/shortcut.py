"""What a Windows shortcut (.lnk) starts: prints three lines,
  target=PATH        the program (from the link's local base path)
  folder=PATH        the working folder it starts the program in
  icon=PATH,INDEX    where its icon comes from (empty: the program's own)

Usage: shortcut.py FILE.lnk

Reads the shell link format: a 76-byte header, the optional list of the
target's item ids, the optional link info holding the target's local path,
then the optional strings (name, relative path, working folder, arguments,
icon location), each a 16-bit count of characters and the characters, UTF-16
when the header says so.
"""

import struct
import sys

HAS_ID_LIST, HAS_LINK_INFO, HAS_NAME, HAS_RELATIVE_PATH = 0x1, 0x2, 0x4, 0x8
HAS_WORKING_DIR, HAS_ARGUMENTS, HAS_ICON_LOCATION, IS_UNICODE = 0x10, 0x20, 0x40, 0x80


def c_string(data, at, wide):
    if wide:
        end = at
        while data[end:end + 2] != b'\0\0':
            end += 2
        return data[at:end].decode('utf-16-le')
    return data[at:data.index(b'\0', at)].decode('cp1252')


def parse(data):
    if len(data) < 76 or struct.unpack_from('<I', data, 0)[0] != 0x4C:
        sys.exit('not a shell link')
    flags = struct.unpack_from('<I', data, 20)[0]
    icon_index = struct.unpack_from('<i', data, 56)[0]
    at = 76
    if flags & HAS_ID_LIST:
        at += 2 + struct.unpack_from('<H', data, at)[0]
    target = ''
    if flags & HAS_LINK_INFO:
        size, header = struct.unpack_from('<II', data, at)
        local = struct.unpack_from('<I', data, at + 16)[0]
        if header >= 0x24:  # the local path in UTF-16 too
            target = c_string(data, at + struct.unpack_from('<I', data, at + 28)[0], True)
        elif local:
            target = c_string(data, at + local, False)
        at += size
    strings = {}
    for flag in (HAS_NAME, HAS_RELATIVE_PATH, HAS_WORKING_DIR, HAS_ARGUMENTS, HAS_ICON_LOCATION):
        if flags & flag:
            count = struct.unpack_from('<H', data, at)[0]
            at += 2
            width = 2 if flags & IS_UNICODE else 1
            raw = data[at:at + count * width]
            # some writers count a closing NUL in: it is no part of the string
            strings[flag] = raw.decode('utf-16-le' if width == 2 else 'cp1252').rstrip('\0')
            at += count * width
    icon = strings.get(HAS_ICON_LOCATION, '')
    return target, strings.get(HAS_WORKING_DIR, ''), '%s,%d' % (icon, icon_index) if icon else ''


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__)
    with open(argv[1], 'rb') as f:
        target, folder, icon = parse(f.read())
    print('target=' + target)
    print('folder=' + folder)
    print('icon=' + icon)


if __name__ == '__main__':
    main(sys.argv)
