#!/usr/bin/env python3
"""Holds every room's namespace to its folder: the code of runtime/pages is in runtime::pages,
of app/setup in app::setup (or a namespace inside it). The runtime's base (runtime/core,
runtime/values, runtime/lists) is namespace runtime itself, the vocabulary every room speaks.
A block of another namespace that only declares names (`class RunSession;`) is allowed, and so
are std specialisations. Usage: rooms_namespace_check.py SOURCE_DIR ROOM..."""
import pathlib
import re
import sys

top = pathlib.Path(sys.argv[1])
rooms = sys.argv[2:]
base = {"runtime/core", "runtime/values", "runtime/lists"}
opening = re.compile(r"^namespace ([A-Za-z_][A-Za-z0-9_:]*) \{(.*)$")
declaration = re.compile(r"^\s*(class|struct) [A-Za-z_][A-Za-z0-9_]*;\s*(//.*)?$")


def namespace_of(room: str) -> str:
    return "runtime" if room in base else room.replace("/", "::")


def blocks(text: str):
    """Each top-level named namespace a file opens: its name, first line and the lines inside."""
    lines = text.splitlines()
    i = 0
    while i < len(lines):
        m = opening.match(lines[i])
        if not m:
            i += 1
            continue
        name, rest = m.group(1), m.group(2)
        if "}" in rest:  # namespace x { class Y; } on one line
            yield name, i + 1, [rest.split("}")[0]]
            i += 1
            continue
        end = i + 1
        while end < len(lines) and not re.match(r"^\}\s*(//.*)?$", lines[end]):
            end += 1
        yield name, i + 1, lines[i + 1:end]
        i = end + 1


faults = []
for room in rooms:
    want = namespace_of(room)
    for path in sorted((top / room).glob("*")):
        if path.suffix not in (".h", ".cpp", ".in"):
            continue
        for name, line, body in blocks(path.read_text(encoding="utf-8")):
            if name == want or name.startswith(want + "::") or name == "std":
                continue
            if all(not text.strip() or declaration.match(text) for text in body):
                continue
            faults.append(f"{path.relative_to(top)}:{line}: namespace {name}, not {want} ({room})")

print("\n".join(faults) if faults else f"{len(rooms)} rooms: every namespace follows its folder")
sys.exit(1 if faults else 0)
