#!/usr/bin/env python3
"""Holds the tree to one name a file: no two folders hold files of the same name (the build
files CMakeLists.txt aside), so that a name like loc.h or progress.h cannot stand for two
different things. The reference outputs and the seed corpora are data, not code, and are left
out, as are the build folders and the npm packages installed under node_modules. Usage: file_names_check.py SOURCE_DIR"""
import collections
import pathlib
import sys

top = pathlib.Path(sys.argv[1])
folders = sorted(p.name for p in top.iterdir() if p.is_dir() and not p.name.startswith(".")
                 and not p.name.startswith("build"))
data = [top / "tests" / "references", top / "fuzz" / "corpus"]

places = collections.defaultdict(list)
for folder in folders:
    for path in sorted((top / folder).rglob("*")):
        if (not path.is_file() or path.name == "CMakeLists.txt" or "__pycache__" in path.parts or "node_modules" in path.parts
                or any(d in path.parents for d in data)):
            continue
        places[path.name].append(str(path.relative_to(top)))

faults = [f"{name}: {', '.join(paths)}" for name, paths in sorted(places.items()) if len(paths) > 1]
print("\n".join(faults) if faults else f"{len(places)} file names, each in one place")
sys.exit(1 if faults else 0)
