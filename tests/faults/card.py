#!/usr/bin/python3
"""A memory card for the tests: a FUSE file system that serves the files of a
folder, read-only, and whose reads of a file fail, or hang, from an offset on.

    card.py SOURCE MOUNT_POINT

It mounts SOURCE at MOUNT_POINT and says "ready" on its standard output once
the card answers. Commands come on its standard input, one a line, paths
relative to the card:

    fail PATH OFFSET   reads of PATH that reach OFFSET fail with EIO
    hang PATH OFFSET   reads of PATH that reach OFFSET are held: it says
                       "held PATH OFFSET" for each, and they wait for release
                       or serve; for a folder, the listing of it is held
    release            held reads fail with EIO, and no read is held again
                       until the next hang
    serve PATH         reads of PATH are served whole again, held ones too
    sync               nothing: its "ok" comes after every "held" said before

Each command is answered with "ok" once it holds. At the end of its input (the
test is done, or gone) it releases what is held, unmounts and ends. Every
read goes to it (direct_io): the system keeps nothing of the card. A held read
whose reader is interrupted (a signal, the reader's process ending) fails
with EINTR, as a network share's does.
"""

import errno
import os
import stat
import subprocess
import sys
import threading

from fusepy import FUSE, FuseOSError, Operations, _libfuse


class Card(Operations):
    def __init__(self, source):
        self.source = source
        self.state = threading.Condition()
        self.failing = {}  # path -> offset
        self.hanging = {}  # path -> offset
        self.released = False

    def _real(self, path):
        return os.path.join(self.source, path.lstrip("/"))

    def init(self, path):
        say("ready")

    def getattr(self, path, fh=None):
        try:
            st = os.lstat(self._real(path))
        except OSError as e:
            raise FuseOSError(e.errno)
        keys = ("st_mode", "st_size", "st_nlink", "st_uid", "st_gid", "st_atime", "st_mtime", "st_ctime")
        return {k: getattr(st, k) for k in keys}

    def readdir(self, path, fh):
        self._hold(path.lstrip("/"), 0, 1)
        try:
            return [".", ".."] + os.listdir(self._real(path))
        except OSError as e:
            raise FuseOSError(e.errno)

    def readlink(self, path):
        return os.readlink(self._real(path))

    def open(self, path, flags):
        if flags & (os.O_WRONLY | os.O_RDWR):
            raise FuseOSError(errno.EROFS)
        try:
            return os.open(self._real(path), os.O_RDONLY)
        except OSError as e:
            raise FuseOSError(e.errno)

    def release(self, path, fh):
        os.close(fh)

    def _hold(self, name, offset, size):
        """Holds a read of name at offset that is to hang, until it is
        released (EIO) or served."""
        with self.state:
            hang_at = self.hanging.get(name)
            if hang_at is None or offset + size <= hang_at or self.released:
                return
            say("held %s %d" % (name, offset))
            while not self.released and name in self.hanging:
                # A reader that is killed (its process ends) cannot go before
                # its read is answered: a held read ends when its reader is
                # interrupted, as a network share's reads do.
                self.state.wait(0.05)
                if _libfuse.fuse_interrupted():
                    raise FuseOSError(errno.EINTR)
            if self.released:
                raise FuseOSError(errno.EIO)

    def read(self, path, size, offset, fh):
        name = path.lstrip("/")
        end = offset + size
        self._hold(name, offset, size)
        with self.state:
            fail_at = self.failing.get(name)
        if fail_at is not None and end > fail_at:
            raise FuseOSError(errno.EIO)
        return os.pread(fh, size, offset)

    def command(self, words):
        with self.state:
            if words[0] == "fail":
                self.failing[words[1]] = int(words[2])
            elif words[0] == "hang":
                self.hanging[words[1]] = int(words[2])
                self.released = False
            elif words[0] == "release":
                self.released = True
                self.hanging.clear()
                self.state.notify_all()
            elif words[0] == "serve":
                self.failing.pop(words[1], None)
                self.hanging.pop(words[1], None)
                self.state.notify_all()
        say("ok")


output_lock = threading.Lock()


def say(line):
    with output_lock:
        sys.stdout.write(line + "\n")
        sys.stdout.flush()


def commands(card, mount_point):
    for line in sys.stdin:
        words = line.split()
        if words:
            card.command(words)
    card.command(["release"])
    subprocess.run(["fusermount", "-u", "-z", mount_point], check=False)


def main():
    source, mount_point = sys.argv[1], sys.argv[2]
    card = Card(source)
    threading.Thread(target=commands, args=(card, mount_point), daemon=True).start()
    try:
        FUSE(card, mount_point, foreground=True, ro=True, direct_io=True, intr=True,
             attr_timeout=0, entry_timeout=0, negative_timeout=0)
    except RuntimeError as e:
        say("failed to mount: %s" % e)
        os._exit(1)
    os._exit(0)


if __name__ == "__main__":
    main()
