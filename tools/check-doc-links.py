#!/usr/bin/env python3
"""Checks that every relative link and picture in README.md, CONTRIBUTING.md and docs/*.md names a file or folder
that exists (anchors and web addresses are not followed). Prints each broken one and exits 1 if there are any.
   tools/check-doc-links.py"""
import pathlib
import re
import sys

root = pathlib.Path(__file__).resolve().parent.parent
link = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)")
broken = 0
files = [root / "README.md", root / "CONTRIBUTING.md", *sorted((root / "docs").glob("**/*.md"))]
for doc in files:
    if not doc.exists():
        continue
    for number, line in enumerate(doc.read_text(encoding="utf-8").splitlines(), 1):
        for target in link.findall(line):
            if re.match(r"^[a-z]+:", target) or target.startswith("#"):
                continue
            path = (doc.parent / target.split("#", 1)[0]).resolve()
            if not path.exists():
                print(f"{doc.relative_to(root)}:{number}: {target} does not exist")
                broken += 1
print(f"{len(files)} documents checked, {broken} broken links")
sys.exit(1 if broken else 0)
