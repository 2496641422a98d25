#!/usr/bin/env python3
"""Every link of the README and of docs/ leads to a file inside the repository: no
address outside it, no path that leaves the tree, no file that is missing.

Usage: doc_links_test.py SOURCE_DIR
"""
import pathlib
import re
import sys

SRC = pathlib.Path(sys.argv[1]).resolve()
LINK = re.compile(r"\[[^\]]*\]\(([^)\s]+)\)")
PLAIN_PATH = re.compile(r"`(\.\./[^`]+)`")  # a path written out that leaves the tree

faults = []
pages = [SRC / "README.md"] + sorted((SRC / "docs").rglob("*.md"))
for page in pages:
    text = page.read_text(encoding="utf-8")
    where = page.relative_to(SRC)
    for target in LINK.findall(text):
        if re.match(r"^[a-z]+:", target):
            faults.append(f"{where}: links outside the repository: {target}")
            continue
        path = target.split("#", 1)[0]
        if not path:
            continue
        resolved = (page.parent / path).resolve()
        if SRC not in resolved.parents and resolved != SRC:
            faults.append(f"{where}: link leaves the repository: {target}")
        elif not resolved.exists():
            faults.append(f"{where}: link to a missing file: {target}")
    for path in PLAIN_PATH.findall(text):
        faults.append(f"{where}: names a file outside the repository: {path}")
if len(pages) < 2:
    faults.append("docs/ has no pages")
for f in faults:
    print("FAIL:", f, file=sys.stderr)
sys.exit(1 if faults else 0)
