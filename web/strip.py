"""Copies the page's scripts for serving without their whole-line comments,
blank lines and indentation, which a phone would otherwise download. No
line's meaning changes: a script with a string across lines is left whole.

    python3 web/strip.py OUT_DIR FILE.js...
    python3 web/strip.py --eager OUT_DIR NAME.js...

--eager marks scripts already in OUT_DIR for compiling whole as they load
(the browser's compile hint, a first-line comment that minifying drops):
their functions then run compiled the first time, when that first time is a
tap, instead of compiling then on the main thread.
"""

import os
import sys


def stripped(text):
    out = []
    for line in text.splitlines():
        s = line.strip()
        if not s or s.startswith("//"):
            continue
        out.append(s)
    return "\n".join(out) + "\n"


EAGER_HINT = "//# allFunctionsCalledOnLoad"


def mark_eager(out_dir, names):
    for name in names:
        dest = os.path.join(out_dir, name)
        with open(dest, encoding="utf-8") as f:
            text = f.read()
        if text.startswith(EAGER_HINT + "\n"):
            continue
        tmp = dest + ".tmp"
        with open(tmp, "w", encoding="utf-8") as f:
            f.write(EAGER_HINT + "\n" + text)
        os.replace(tmp, dest)


def main(argv):
    if len(argv) > 1 and argv[1] == "--eager":
        mark_eager(argv[2], argv[3:])
        return
    out_dir = argv[1]
    for path in argv[2:]:
        with open(path, encoding="utf-8") as f:
            text = f.read()
        # A template string across lines could hold a line that looks like a
        # comment: such a script is served as it is.
        multiline = any(line.count("`") % 2 for line in text.splitlines())
        dest = os.path.join(out_dir, os.path.basename(path))
        tmp = dest + ".tmp"
        with open(tmp, "w", encoding="utf-8") as f:
            f.write(text if multiline else stripped(text))
        os.replace(tmp, dest)


if __name__ == "__main__":
    main(sys.argv)
