"""Copies the page's scripts for serving without their whole-line comments,
blank lines and indentation, which a phone would otherwise download. No
line's meaning changes: a script with a string across lines is left whole.

    python3 web/strip.py OUT_DIR FILE.js...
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


def main(argv):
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
