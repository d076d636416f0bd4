#!/usr/bin/env python3
"""The layering check on small trees of its own: two libraries in one
folder (a plain core and a windowed one), a computing library that may use
only the core, and a generated header."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layering  # noqa: E402

HEADING = "## Edges"

# The tree every case starts from; a case changes one file or the table.
FILES = {
    "base/core.h": "#pragma once\n",
    "base/core.cpp": '#include "base/core.h"\n',
    "base/types.h": "#pragma once\n",
    "base/window.h": '#pragma once\n#include <QWidget>\n#include "base/types.h"\n',
    "base/window.cpp": '#include "base/window.h"\n#include "base/core.h"\n',
    "calc/sum.h": '#pragma once\n#include "base/types.h"\n',
    "calc/sum.cpp": '#include "sum.h"\n#include "calc/gen/limits.h"\n',
    "calc/alone.h": "#pragma once\n",
}

TABLE = """# Doc

## Edges

| library | includes from |
|---|---|
| `core` | — |
| `window` | `core` |
| `window` | Qt |
| `calc` | `core` |

## After
"""


def manifest_lines(root, build):
    lines = [
        ("core", "program", "base/core.cpp"),
        ("core", "program", "base/types.h"),
        ("window", "program", "base/window.cpp"),
        ("calc", "program", "calc/sum.cpp"),
        ("calc_tests", "test", "tests/calc_test.cpp"),
    ]
    text = "".join(f"{t}\t{k}\t{os.path.join(root, s)}\n" for t, k, s in lines)
    return text + f"include\tcalc\t{build}\n"


class LayeringCheckTest(unittest.TestCase):
    def run_check(self, files=None, table=TABLE):
        tree = dict(FILES)
        tree.update(files or {})
        with tempfile.TemporaryDirectory() as work:
            root = os.path.join(work, "src")
            build = os.path.join(work, "build", "gen")
            for relative, text in tree.items():
                if text is None:
                    continue
                path = os.path.join(root, relative)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8") as out:
                    out.write(text)
            os.makedirs(os.path.join(build, "calc", "gen"))
            with open(os.path.join(build, "calc", "gen", "limits.h"), "w", encoding="utf-8") as out:
                out.write("#pragma once\n")
            manifest = os.path.join(work, "targets.tsv")
            with open(manifest, "w", encoding="utf-8") as out:
                out.write(manifest_lines(root, build))
            doc = os.path.join(work, "ARCHITECTURE.md")
            with open(doc, "w", encoding="utf-8") as out:
                out.write(table)
            return check_layering.check(root, manifest, doc, HEADING)

    def test_a_tree_that_keeps_to_its_table_passes(self):
        self.assertEqual(self.run_check(), [])

    def test_each_fault_is_named_with_its_place(self):
        cases = [
            ("a quoted include across a missing edge",
             {"calc/sum.cpp": '#include "sum.h"\n#include "base/window.h"\n'},
             ["calc may not include from window", 'calc/sum.cpp:2: #include "base/window.h"']),
            ("a header beside its source belongs to that source's library",
             {"calc/sum.h": '#pragma once\n#include "base/window.h"\n'},
             ["calc may not include from window", 'calc/sum.h:2: #include "base/window.h"']),
            ("a Qt header in a library without the Qt row",
             {"calc/sum.cpp": '#include "sum.h"\n  #  include <QtCore/QString>\n'},
             ["calc may not include from Qt", "calc/sum.cpp:2: #include <QtCore/QString>"]),
            ("an include of a file that is not there",
             {"calc/sum.cpp": '#include "sum.h"\n#include "calc/missing.h"\n'},
             ['calc/sum.cpp:2: #include "calc/missing.h" names no file']),
            ("a header alone in a folder of two libraries",
             {"base/lonely.h": "#pragma once\n",
              "calc/sum.cpp": '#include "sum.h"\n#include "base/lonely.h"\n'},
             ["base/lonely.h belongs to no library: base/ holds core, window"]),
        ]
        for name, files, expected in cases:
            with self.subTest(name):
                report = "\n".join(self.run_check(files))
                for text in expected:
                    self.assertIn(text, report)

    def test_the_table_is_kept_true(self):
        cases = [
            ("a row no file uses any longer",
             TABLE.replace("| `calc` | `core` |\n", "| `calc` | `core` |\n| `calc` | `window` |\n"),
             "the row calc -> window is no longer an include"),
            ("a library without a row",
             TABLE.replace("| `calc` | `core` |\n", ""),
             "calc has no row in the table"),
        ]
        for name, table, expected in cases:
            with self.subTest(name):
                self.assertIn(expected, "\n".join(self.run_check(table=table)))

    def test_a_table_with_prose_in_a_cell_is_refused(self):
        cases = [
            ("prose beside a name", "| `calc` | `core` (the clock) |\n"),
            ("two names in a cell", "| `calc` | `core`, `window` |\n"),
            ("a third cell", "| `calc` | `core` | why |\n"),
            ("an edge twice", "| `calc` | `core` |\n| `calc` | `core` |\n"),
        ]
        for name, row in cases:
            with self.subTest(name):
                with self.assertRaises(check_layering.LayeringError):
                    self.run_check(table=TABLE.replace("| `calc` | `core` |\n", row))

    def test_the_tests_own_includes_are_not_checked(self):
        files = {"tests/calc_test.cpp": '#include "base/window.h"\n#include <QTest>\n'}
        self.assertEqual(self.run_check(files), [])


if __name__ == "__main__":
    unittest.main()
