#!/usr/bin/env python3
"""Holds the documentation to the tree: every path of the repository that README.md and the
pages of docs/ name in backticks (`form/form_printer.cpp`, `appdata/delivery/`,
`form/voska001*.json`) exists, so that a file moved or renamed cannot leave its old name behind.
Usage: docs_paths_check.py SOURCE_DIR"""
import pathlib
import re
import sys

top = pathlib.Path(sys.argv[1])
pages = [top / "README.md", *sorted((top / "docs").glob("*.md"))]
# The folders at the top of the tree; a backticked word that starts with one of them and a "/"
# is taken for a path of the repository.
folders = sorted(p.name for p in top.iterdir() if p.is_dir() and not p.name.startswith(".")
                 and not p.name.startswith("build"))
quoted = re.compile(r"`([^`\s]+)`")


def looks_like_path(word: str) -> bool:
    """A path of the tree, not a pattern with a placeholder (`fuzz/corpus/NAME/`)."""
    parts = word.split("/")
    placeholder = any(re.fullmatch(r"[A-Z_]+|<.*>", part) for part in parts)
    return len(parts) > 1 and parts[0] in folders and not placeholder


def exists(word: str) -> bool:
    word = word.rstrip(".,;:")
    if any(c in word for c in "*?["):
        return any(top.glob(word))
    return (top / word).exists()


faults = []
for page in pages:
    text = page.read_text(encoding="utf-8")
    words = [m.group(1) for m in quoted.finditer(text)]
    for word in words:
        if looks_like_path(word) and not exists(word):
            faults.append(f"{page.relative_to(top)} names {word}, which is not in the tree")

print("\n".join(faults) if faults else f"{len(pages)} pages: every path they name is in the tree")
sys.exit(1 if faults else 0)
