"""Holds a VNC connection to wayvnc open, asking for no pictures: a server
that makes its virtual pointer and keyboard for each client it has (as
newer wayvnc does) gives the seat its devices for as long as this runs.

Usage: vnc_hold.py SOCKET   (wayvnc's UNIX socket; runs until ended)
"""
import socket
import sys
import time


def read(s, n):
    data = b''
    while len(data) < n:
        part = s.recv(n - len(data))
        if not part:
            sys.exit('vnc_hold: the server closed the connection')
        data += part
    return data


s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.connect(sys.argv[1])
version = read(s, 12)  # "RFB 003.008\n"
s.sendall(b'RFB 003.008\n' if version >= b'RFB 003.008\n' else version)
count = read(s, 1)[0]
if count == 0:
    sys.exit('vnc_hold: the server refused: %r' % s.recv(1024))
types = read(s, count)
if 1 not in types:
    sys.exit('vnc_hold: the server wants authentication (offers %s)' % list(types))
s.sendall(bytes([1]))  # no authentication
if read(s, 4) != b'\0\0\0\0':
    sys.exit('vnc_hold: the server did not take the connection')
s.sendall(bytes([1]))  # shared
read(s, 24)  # width, height, pixel format, and the name's length
print('connected', flush=True)
while True:
    time.sleep(3600)
