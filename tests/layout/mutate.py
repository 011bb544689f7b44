#!/usr/bin/env python3
"""Copies the platform headers and changes one of them.

Usage: mutate.py SOURCE_DIR TARGET_DIR HEADER PATTERN REPLACEMENT...

Each PATTERN is a regular expression (dot matches line ends) that must
match exactly once in HEADER; its match is replaced by the REPLACEMENT
after it (\\1 and the like refer to its groups).  Every other header is copied unchanged, so that the
headers' includes of each other find the changed one."""

import os
import re
import shutil
import sys


def main(argv):
    if len(argv) < 6 or len(argv) % 2:
        sys.stderr.write(__doc__)
        return 2
    source, target, header = argv[1:4]
    os.makedirs(target, exist_ok=True)
    for name in os.listdir(source):
        if name.endswith(".h"):
            shutil.copyfile(os.path.join(source, name), os.path.join(target, name))
    path = os.path.join(target, header)
    with open(path, encoding="utf-8") as f:
        text = f.read()
    for pattern, replacement in zip(argv[4::2], argv[5::2]):
        found = re.findall(pattern, text, re.DOTALL)
        if len(found) != 1:
            sys.stderr.write("mutate.py: %s matches %d times in %s\n" % (pattern, len(found), header))
            return 1
        text = re.sub(pattern, replacement, text, flags=re.DOTALL)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
