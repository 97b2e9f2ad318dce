#!/usr/bin/env python3
"""Holds every source file's includes to the order of the rooms: a file of one room includes
headers of its own room or of rooms below it, never above. Tests and test support are free to
reach up. Usage: rooms_include_check.py SOURCE_DIR ROOM... (rooms from the bottom up)."""
import pathlib
import re
import sys

top = pathlib.Path(sys.argv[1])
rooms = sys.argv[2:]
rank = {room: i for i, room in enumerate(rooms)}
include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def room_of(path: str):
    """The deepest room whose folder holds the path, or None."""
    best = None
    for room in rooms:
        if path == room or path.startswith(room + "/"):
            if best is None or len(room) > len(best):
                best = room
    return best


def is_test(path: pathlib.Path) -> bool:
    name = path.name
    return (name.endswith("_test.cpp") or name.startswith("test_") or "test_support" in name
            or "testing" in path.parts or "testdata" in path.parts)


faults = []
for room in rooms:
    for path in sorted((top / room).glob("*")):
        if path.suffix not in (".h", ".cpp", ".in") or is_test(path):
            continue
        for target in include.findall(path.read_text(encoding="utf-8")):
            other = room_of(target)
            if other is not None and rank[other] > rank[room]:
                faults.append(f"{path.relative_to(top)} ({room}) includes {target} ({other}, a room above it)")

print("\n".join(faults) if faults else f"{len(rooms)} rooms: every include points down")
sys.exit(1 if faults else 0)
