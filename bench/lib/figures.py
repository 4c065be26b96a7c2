#!/usr/bin/env python3
"""The figures a benchmark printed, one a line: a key, a tab, its label, a tab, the number, a tab and
its unit. A figure is a number followed by a unit (ms, s, MB, %, x) or the number after a "ratio ...:";
what a target states ("(target ...)", "target at most ...") is no figure, nor is a "command:" line.
The key is the figure's line with every number blanked but a size ("16 MiB", "200 deep"), the place of
the figure in it and how many lines of that key came before, so that the same figure of two runs (of
two builds) has the same key; the label is the line's lead (its text before the first figure, after
the heading an indented line stands under) and the words just before the figure.

usage: figures.py < OUTPUT"""
import collections
import re
import sys

NUMBER = r"[-+]?\d+(?:,\d{3})*(?:\.\d+)?"
UNIT = r"(?:ms|s|MB|%|x)(?![\w/])"
WITH_UNIT = re.compile(rf"({NUMBER})\s?({UNIT})")
AFTER_RATIO = re.compile(rf"ratio[^:\d]*:\s*({NUMBER})(?!\s?{UNIT})")
TARGET = re.compile(r"\(target[^)]*\)|target (?:at most|<=) \S+(?: ?%)?")
SIZE = re.compile(rf"{NUMBER}(?=\s?(?:MiB|KiB|GiB|deep|characters)\b)")


def blanked(text):
    sizes = {m.start(): m.group() for m in SIZE.finditer(text)}
    return re.sub(NUMBER, lambda m: sizes.get(m.start(), "#"), text)


def collapsed(text):
    return " ".join(text.split())


seen = collections.Counter()
# The heading an indented figure line stands under ("small objects:"), named in its label and key.
heading = ""
for line in sys.stdin:
    if line.startswith(("command:", "commands:")):
        continue
    text = TARGET.sub("", line.rstrip("\n"))
    if not text[:1].isspace():
        heading = ""
    elif heading:
        text = f"{heading}: {text.strip()}"
    found = [(m.start(1), m.end(), m.group(1), m.group(2)) for m in WITH_UNIT.finditer(text)]
    found += [(m.start(1), m.end(), m.group(1), "") for m in AFTER_RATIO.finditer(text)]
    if not found:
        if text.rstrip().endswith(":"):
            heading = collapsed(text).rstrip(":")
        continue
    line_key = collapsed(blanked(text))
    seen[line_key] += 1
    found.sort()
    lead = collapsed(blanked(text[:found[0][0]])).strip(":( ")
    for place, (start, _, number, unit) in enumerate(found):
        label = lead
        if place > 0:
            own = collapsed(blanked(text[found[place - 1][1]:start])).strip(":(),; ")
            label = f"{lead}: {own}" if own else lead
        print(f"{line_key} [{seen[line_key]}.{place}]\t{label}\t{number.replace(',', '')}\t{unit}")
