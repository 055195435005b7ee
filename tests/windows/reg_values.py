"""The keys and values of a registry export (`reg export`, UTF-16), one line
each, for the installer's test to compare:

    KEY                           a key
    KEY<TAB>NAME<TAB>TYPE<TAB>DATA  a value (NAME empty for the key's own)

TYPE is REG_SZ (DATA the text), REG_DWORD (DATA decimal) or, for anything
else, hex(N) with DATA its bytes as exported.

Usage: reg_values.py EXPORT.reg
"""
import re
import sys


def unquote(text):
    """A quoted string of the export, its escapes undone; the rest after it."""
    assert text[0] == '"'
    out, i = '', 1
    while text[i] != '"':
        if text[i] == '\\':
            i += 1
        out += text[i]
        i += 1
    return out, text[i + 1:]


def main(path):
    raw = open(path, 'rb').read()
    text = raw.decode('utf-16') if raw[:2] in (b'\xff\xfe', b'\xfe\xff') else raw.decode('utf-8')
    # A value's data may go on over lines ending in a backslash.
    text = re.sub(r'\\\r?\n\s*', '', text)
    key = None
    for line in text.splitlines():
        if line.startswith('['):
            key = line[1:-1]
            print(key)
        elif key and (line.startswith('"') or line.startswith('@=')):
            if line.startswith('@='):
                name, rest = '', line[1:]
            else:
                name, rest = unquote(line)
            data = rest[1:]  # after "="
            if data.startswith('"'):
                kind, value = 'REG_SZ', unquote(data)[0]
            elif data.startswith('dword:'):
                kind, value = 'REG_DWORD', str(int(data[6:], 16))
            else:
                kind, _, value = data.partition(':')
            print('%s\t%s\t%s\t%s' % (key, name, kind, value))


if __name__ == '__main__':
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
