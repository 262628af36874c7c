"""The peer of the chat store benchmark: Python's plistlib doing the same work
on the same stored chat array. Prints one JSON object with the best time of
each step in seconds:
  decode, encode: the codec alone;
  save: encode, then write a file atomically (temporary file, fsync, rename);
  load: read the file and decode (what start-up does when nothing is cleaned up)."""
import json
import os
import plistlib
import sys
import time

path = sys.argv[1]
runs = int(sys.argv[2])
data = open(path, "rb").read()
value = plistlib.loads(data)
target = path + ".peer"


def best(operation):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        operation()
        times.append(time.perf_counter() - start)
    return min(times)


def save(chats):
    temporary = target + ".tmp"
    with open(temporary, "wb") as file:
        file.write(plistlib.dumps(chats, fmt=plistlib.FMT_BINARY))
        file.flush()
        os.fsync(file.fileno())
    os.rename(temporary, target)


def load():
    with open(path, "rb") as file:
        plistlib.loads(file.read())


print(json.dumps({
    "decode": best(lambda: plistlib.loads(data)),
    "encode": best(lambda: plistlib.dumps(value, fmt=plistlib.FMT_BINARY)),
    "save": best(lambda: save(value)),
    "load": best(load),
}))
