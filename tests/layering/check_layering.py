#!/usr/bin/env python3
"""Checks which library includes from which against the table in
docs/ARCHITECTURE.md.

Every program source (not tests, not benchmarks) is mapped to the build
target that compiles it, from the list of targets and sources the build
writes at configure time (tests/layering/CMakeLists.txt). Each direct
`#include "..."` line of a file is resolved to a file and so to a target;
each `#include <Q...>` is an include of Qt. Every edge between two targets
must be a row of the table, and every row must still be an edge, so the
table stays the true picture of the tree.

A header belongs to the target that lists it, else to the target of the
source file beside it with the same name, else to the one library of its
folder. A header in a folder of several libraries that none lists is an
error: it must be named in its library's sources.
"""

import argparse
import os
import re
import sys
from collections import defaultdict

INCLUDE_QUOTED = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
INCLUDE_ANGLED = re.compile(r'^\s*#\s*include\s*<([^>]+)>')
# Qt's headers: <QWidget>, <QtCore/QObject>, <QtTest>, <QtCharts/QChart>.
QT_HEADER = re.compile(r'^(Qt[A-Za-z]*(/.*)?|Q[A-Z][A-Za-z]*)$')
QT = "Qt"
SOURCE_SUFFIXES = (".cpp", ".cc", ".cxx", ".c")
HEADER_SUFFIXES = (".h", ".hpp", ".hh")
# The rows of the table: `a` | `b`, or `a` | Qt, or `a` | — (no edges).
NAME_CELL = re.compile(r'^`([A-Za-z0-9_.+-]+)`$')
NONE_CELL = "—"


class LayeringError(Exception):
    pass


def read_manifest(path):
    """Lines `target<TAB>kind<TAB>source` and `include<TAB>target<TAB>dir`:
    each target with its sources (kind "program", or "test" for the tests'
    and benchmarks' targets, whose own includes are not checked), and each
    generated include folder with the target it belongs to."""
    sources = defaultdict(list)
    generated = []
    program = set()
    with open(path, encoding="utf-8") as manifest:
        for number, line in enumerate(manifest, 1):
            line = line.rstrip("\n")
            if not line:
                continue
            fields = line.split("\t")
            if len(fields) != 3:
                raise LayeringError(f"{path}:{number}: expected three fields: {line!r}")
            if fields[0] == "include":
                generated.append((os.path.normpath(fields[2]), fields[1]))
            elif fields[1] in ("program", "test"):
                if fields[1] == "program":
                    program.add(fields[0])
                if fields[2]:
                    sources[fields[0]].append(os.path.normpath(fields[2]))
            else:
                raise LayeringError(f"{path}:{number}: unknown kind {fields[1]!r}")
    return program, sources, generated


def read_table(path, heading):
    """The edges of the table under `heading`: {library: set of libraries}."""
    with open(path, encoding="utf-8") as doc:
        lines = doc.read().splitlines()
    try:
        start = lines.index(heading)
    except ValueError:
        raise LayeringError(f"{path}: no heading {heading!r}")
    rows = []
    for number in range(start + 1, len(lines)):
        line = lines[number].strip()
        if line.startswith("#"):
            break
        if line.startswith("|"):
            rows.append((number + 1, line))
        elif rows:
            break
    if len(rows) < 3:
        raise LayeringError(f"{path}: the table under {heading!r} has no rows")
    edges = defaultdict(set)
    for number, line in rows[2:]:
        cells = [cell.strip() for cell in line.strip("|").split("|")]
        if len(cells) != 2:
            raise LayeringError(f"{path}:{number}: a row has two cells: {line}")
        source = NAME_CELL.match(cells[0])
        if not source:
            raise LayeringError(f"{path}:{number}: not a library in backquotes: {cells[0]!r}")
        library = source.group(1)
        if cells[1] == NONE_CELL:
            edges.setdefault(library, set())
            continue
        if cells[1] == QT:
            target = QT
        else:
            match = NAME_CELL.match(cells[1])
            if not match:
                raise LayeringError(
                    f"{path}:{number}: one library in backquotes, Qt or {NONE_CELL} a cell: {cells[1]!r}")
            target = match.group(1)
        if target in edges[library]:
            raise LayeringError(f"{path}:{number}: the edge {library} -> {target} is there twice")
        edges[library].add(target)
    return edges


class Owners:
    """Which target a file of the source tree belongs to."""

    def __init__(self, root, program, sources, generated):
        self.root = root
        self.generated = generated
        self.by_file = {}
        self.by_folder = defaultdict(set)
        for target, files in sources.items():
            for path in files:
                relative = os.path.relpath(path, root)
                other = self.by_file.get(relative)
                if other is not None and other != target:
                    if other in program or target in program:
                        raise LayeringError(f"{relative} is compiled by both {other} and {target}")
                    continue  # a test main shared by two test programs
                self.by_file[relative] = target
                self.by_folder[os.path.dirname(relative)].add(target)
        self.program = program

    def owner(self, relative):
        if relative in self.by_file:
            return self.by_file[relative]
        stem, suffix = os.path.splitext(relative)
        if suffix in HEADER_SUFFIXES:
            for source_suffix in SOURCE_SUFFIXES:
                if stem + source_suffix in self.by_file:
                    return self.by_file[stem + source_suffix]
        folder = os.path.dirname(relative)
        targets = self.by_folder.get(folder, set())
        if len(targets) == 1:
            return next(iter(targets))
        if not targets:
            raise LayeringError(
                f"{relative} belongs to no library: its folder has no target (give it one in "
                f"{folder}/CMakeLists.txt)")
        raise LayeringError(
            f"{relative} belongs to no library: {folder}/ holds {', '.join(sorted(targets))}; "
            f"name it in the sources of its library in {folder}/CMakeLists.txt")

    def resolve(self, including, name):
        """The file an `#include "name"` in `including` (relative) reads,
        relative to the root, or the generated folder's target."""
        for base in (os.path.dirname(including), ""):
            candidate = os.path.normpath(os.path.join(base, name))
            if os.path.isfile(os.path.join(self.root, candidate)):
                return self.owner(candidate)
        for folder, target in self.generated:
            if os.path.isfile(os.path.join(folder, name)):
                return target
        raise LayeringError(f"#include \"{name}\" names no file of the tree")


def files_of(owners):
    """Every program file: the sources the targets list and the headers of
    their folders (the tests' folders are not program folders)."""
    files = set()
    for relative, target in owners.by_file.items():
        if target in owners.program:
            files.add(relative)
    folders = {os.path.dirname(f) for f in files}
    for folder in folders:
        for entry in sorted(os.listdir(os.path.join(owners.root, folder))):
            if entry.endswith(HEADER_SUFFIXES + SOURCE_SUFFIXES):
                files.add(os.path.normpath(os.path.join(folder, entry)))
    return sorted(files)


def actual_edges(owners):
    """{(library, library): [where]} for every include across two targets."""
    edges = defaultdict(list)
    problems = []
    for relative in files_of(owners):
        try:
            source = owners.owner(relative)
        except LayeringError as error:
            problems.append(str(error))
            continue
        if source not in owners.program:
            continue
        with open(os.path.join(owners.root, relative), encoding="utf-8", errors="replace") as text:
            for number, line in enumerate(text, 1):
                quoted = INCLUDE_QUOTED.match(line)
                if quoted:
                    try:
                        target = owners.resolve(relative, quoted.group(1))
                    except LayeringError as error:
                        problems.append(f"{relative}:{number}: {error}")
                        continue
                    where = f'{relative}:{number}: #include "{quoted.group(1)}"'
                else:
                    angled = INCLUDE_ANGLED.match(line)
                    if not angled or not QT_HEADER.match(angled.group(1)):
                        continue
                    target = QT
                    where = f"{relative}:{number}: #include <{angled.group(1)}>"
                if target != source:
                    edges[(source, target)].append(where)
    return edges, problems


def check(root, manifest, table_path, heading):
    program, sources, generated = read_manifest(manifest)
    owners = Owners(root, program, sources, generated)
    table = read_table(table_path, heading)
    edges, problems = actual_edges(owners)
    # Targets without sources of their own (a generated file's target) need no row.
    present = {owners.by_file[f] for f in owners.by_file if owners.by_file[f] in program}
    for target in sorted(present - set(table)):
        problems.append(f"{target} has no row in the table: add `{target}` | ... for each library it "
                        f"includes from (or {NONE_CELL})")
    for (source, target), places in sorted(edges.items()):
        if target not in table.get(source, set()):
            problems.append(f"{source} may not include from {target} (no row `{source}` | "
                            f"{target if target == QT else '`' + target + '`'}):")
            problems.extend("    " + place for place in places)
    for source in sorted(present & set(table)):
        for target in sorted(table[source]):
            if (source, target) not in edges:
                problems.append(f"the row {source} -> {target} is no longer an include: remove it")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True, help="the source tree")
    parser.add_argument("--manifest", required=True, help="the targets and their sources")
    parser.add_argument("--table", required=True, help="the Markdown file with the table")
    parser.add_argument("--heading", default="## Which library includes from which",
                        help="the heading the table stands under")
    args = parser.parse_args()
    try:
        problems = check(os.path.abspath(args.root), args.manifest, args.table, args.heading)
    except LayeringError as error:
        print(f"layering: {error}", file=sys.stderr)
        return 2
    for problem in problems:
        print(problem)
    if problems:
        print(f"layering: the includes do not match the table in {args.table}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
