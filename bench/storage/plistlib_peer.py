"""The peer of the chat store benchmark: Python's plistlib decoding and
encoding the same stored chat array. Prints one JSON object with the best
time of each in seconds."""
import json
import plistlib
import sys
import time

data = open(sys.argv[1], "rb").read()
runs = int(sys.argv[2])

def best(operation):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        operation()
        times.append(time.perf_counter() - start)
    return min(times)

value = plistlib.loads(data)
print(json.dumps({
    "decode": best(lambda: plistlib.loads(data)),
    "encode": best(lambda: plistlib.dumps(value, fmt=plistlib.FMT_BINARY)),
}))
