#!/usr/bin/env python3
"""Runs clang-tidy (the checks of .clang-tidy) over every source file of the tree that a
build compiles: engine/, game/, app/, tests/, bench/ and docs/ examples, with the headers
they include. Prints each finding and exits 1 when there is any.

Usage: check_tidy.py BUILD_DIR [--jobs N]

The build's compile_commands.json is the list of files and flags. The test programs take
GCC's precompiled header, which clang cannot read, so its flags are left out: clang reads
the headers themselves instead.
"""
import argparse
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
FOLDERS = ("engine", "game", "app", "tests", "bench", "fuzz", "docs")
PCH_FLAGS = re.compile(r" -include \S*cmake_pch\.hxx| -Winvalid-pch")
FINDING = re.compile(r"^(\S+?):(\d+):(\d+): (warning|error): (.*)$")
COLOURS = re.compile(r"\x1b\[[0-9;]*m")


def commands(build_dir):
    """The compile commands of the tree's own sources, without the precompiled header."""
    with open(build_dir / "compile_commands.json") as f:
        entries = json.load(f)
    out = []
    for e in entries:
        try:
            rel = pathlib.Path(e["file"]).resolve().relative_to(ROOT)
        except ValueError:
            continue  # generated into the build folder (the headers' own check, the PCH)
        if rel.parts[0] not in FOLDERS:
            continue
        e = dict(e)
        if "command" in e:
            e["command"] = PCH_FLAGS.sub("", e["command"])
        else:
            e["arguments"] = [a for a in e["arguments"] if a != "-Winvalid-pch"]
        out.append(e)
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build_dir", type=pathlib.Path)
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    args = parser.parse_args()
    runner = shutil.which("run-clang-tidy")
    if not runner or not shutil.which("clang-tidy"):
        print("check_tidy: clang-tidy is not installed (tools/setup installs it)", file=sys.stderr)
        return 2
    entries = commands(args.build_dir.resolve())
    if not entries:
        print(f"check_tidy: no sources of the tree in {args.build_dir}/compile_commands.json", file=sys.stderr)
        return 2
    with tempfile.TemporaryDirectory(prefix="bg_tidy_") as tmp:
        with open(pathlib.Path(tmp) / "compile_commands.json", "w") as f:
            json.dump(entries, f)
        run = subprocess.run([runner, "-p", tmp, "-j", str(args.jobs), "-quiet"], cwd=ROOT, capture_output=True,
                             text=True)
    findings = set()
    for line in COLOURS.sub("", run.stdout).splitlines():
        m = FINDING.match(line)
        if m:
            path = pathlib.Path(m.group(1))
            shown = path.relative_to(ROOT) if path.is_absolute() and ROOT in path.parents else path
            findings.add(f"{shown}:{m.group(2)}:{m.group(3)}: {m.group(4)}: {m.group(5)}")
    for f in sorted(findings):
        print(f)
    print(f"check_tidy: {len(entries)} files, {len(findings)} findings", file=sys.stderr)
    if findings:
        return 1
    if run.returncode != 0:
        print(COLOURS.sub("", run.stderr)[-2000:], file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
