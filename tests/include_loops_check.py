#!/usr/bin/env python3
"""The include-loop check on small trees of its own: a tree in layers
passes, and each kind of loop fails, named."""
import contextlib
import io
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import include_loops  # noqa: E402

# Units that include nothing, so that a tree is large enough to be checked.
FILLER = {f"text/Filler{i}.h": "" for i in range(10)}


def run(files):
    with tempfile.TemporaryDirectory() as root:
        for path, text in {**FILLER, **files}.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as out:
                out.write(text)
        printed = io.StringIO()
        with contextlib.redirect_stdout(printed):
            code = include_loops.main(["include_loops.py", root])
        return code, printed.getvalue()


class IncludeLoops(unittest.TestCase):
    def test_layers_pass(self):
        code, printed = run({
            "platform/WBox.h": '#include "Widgets.h"\n',
            "platform/WBox.cpp": '#include "WBox.h"\n#include "Font.h"\n',
            "platform/internal/Widgets.h": '#include "Font.h"\n',
            "platform/values/Font.h": "",
            "form/Form.cpp": '#include "WBox.h"\n#include "Filler0.h"\n',
        })
        self.assertEqual(code, 0, printed)
        self.assertIn("0 include loops", printed)
        self.assertNotIn("include each other", printed)

    def test_loops_fail(self):
        cases = {
            # Two units of one folder.
            "units": ({
                "calc/A.h": '#include "B.h"\n',
                "calc/B.h": '#include "A.h"\n',
            }, "units that include each other: calc/A calc/B"),
            # A room reaching back to the folder above it: no two units
            # loop. Each step is named with the include that makes it.
            "folders": ({
                "platform/WDialog.cpp": '#include "Flow.h"\n',
                "platform/WMessage.h": "",
                "platform/print/Flow.cpp": '#include "WMessage.h"\n',
                "platform/print/Flow.h": "",
            }, "folders that include each other: platform platform/print\n"
               "  platform -> platform/print: platform/WDialog.cpp includes platform/print/Flow\n"
               "  platform/print -> platform: platform/print/Flow.cpp includes platform/WMessage\n"),
            # Top folders looping through folders below them, which do not.
            "top folders": ({
                "form/Form.cpp": '#include "Table.h"\n',
                "form/Form.h": "",
                "platform/table/Table.h": "",
                "platform/list/List.cpp": '#include "Form.h"\n',
            }, "top folders that include each other: form platform"),
        }
        for name, (files, expected) in cases.items():
            with self.subTest(name):
                code, printed = run(files)
                self.assertEqual(code, 1, printed)
                self.assertIn(expected, printed)


if __name__ == "__main__":
    unittest.main()
