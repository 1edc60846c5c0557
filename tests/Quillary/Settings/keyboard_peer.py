"""Plays the custom keyboard against the app's settings files, as another program would.

It knows only the documented file format of the defaults: a JSON object of key to
{"type": ..., "value": ...}, written under an exclusive flock on "<file>.lock" (created when
missing, kept in place, holding the writer's pid, program name and host) and replaced atomically.

    keyboard_peer.py set FILE KEY TYPE JSON      store one value
    keyboard_peer.py dump FILE                   print the file's object (empty when absent)
    keyboard_peer.py append FILE KEY COUNT       append "event-0" ... one by one to a list
"""

import fcntl
import json
import os
import socket
import sys
import tempfile


class Lock:
    def __init__(self, path):
        self.path = path + ".lock"

    def __enter__(self):
        while True:
            fd = os.open(self.path, os.O_RDWR | os.O_CREAT | os.O_NOFOLLOW, 0o600)
            fcntl.flock(fd, fcntl.LOCK_EX)
            # A lock file replaced while we waited guards nothing; take the new one.
            if os.fstat(fd).st_ino == os.lstat(self.path).st_ino:
                break
            os.close(fd)
        os.ftruncate(fd, 0)
        os.write(fd, f"{os.getpid()}\n{os.path.basename(sys.argv[0])}\n{socket.gethostname()}\n"
                 .encode())
        self.fd = fd
        return self

    def __exit__(self, *exc):
        fcntl.flock(self.fd, fcntl.LOCK_UN)
        os.close(self.fd)


def read(path):
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except FileNotFoundError:
        return {}


def replace(path, root):
    folder = os.path.dirname(path) or "."
    fd, temporary = tempfile.mkstemp(dir=folder, prefix=".peer-")
    with os.fdopen(fd, "w", encoding="utf-8") as f:
        json.dump(root, f, ensure_ascii=False, indent=2)
        f.flush()
        os.fsync(f.fileno())
    os.chmod(temporary, 0o600)
    os.replace(temporary, path)


def change(path, key, make):
    with Lock(path):
        root = read(path)
        root[key] = make(root.get(key))
        replace(path, root)


def main(argv):
    command, path = argv[1], argv[2]
    if command == "set":
        key, kind, value = argv[3], argv[4], json.loads(argv[5])
        change(path, key, lambda _old: {"type": kind, "value": value})
    elif command == "dump":
        json.dump(read(path), sys.stdout, ensure_ascii=False)
    elif command == "append":
        key, count = argv[3], int(argv[4])
        for i in range(count):
            def appended(old, i=i):
                items = old["value"] if old and old.get("type") == "array" else []
                return {"type": "array",
                        "value": items + [{"type": "string", "value": f"event-{i}"}]}
            change(path, key, appended)
    else:
        sys.exit(f"unknown command {command}")


if __name__ == "__main__":
    main(sys.argv)
