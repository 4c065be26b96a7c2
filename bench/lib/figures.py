#!/usr/bin/env python3
"""The figures a benchmark printed, one a line: a key, a tab, its label, a tab, the number, a tab and
its unit. A figure is a number followed by a unit (ms, s, MB, %, x) or the number after a "ratio ...:";
what a target states ("(target ...)", "target at most ...", a line opening with "target") is no
figure, nor is a "command:" line or a "Warning:" of the timing tool.
The key is the figure's line with every number blanked but a size ("16 MiB", "200 deep"), the place of
the figure in it and how many lines of that key came before, so that the same figure of two runs (of
two builds) has the same key; the label is the line's lead (its text before the first figure, after
the heading an indented line stands under) for its first figure, and for each later one what it
belongs to with the words that name it (see the loop), so no two figures of a line share a label.

usage: figures.py < OUTPUT"""
import collections
import re
import sys

NUMBER = r"[-+]?\d+(?:,\d{3})*(?:\.\d+)?"
UNIT = r"(?:ms|s|MB|%|x)(?![\w/])"
WITH_UNIT = re.compile(rf"({NUMBER})\s?({UNIT})")
AFTER_RATIO = re.compile(rf"ratio[^:\d]*:\s*({NUMBER})(?!\s?{UNIT})")
# A line that opens with its target states the target and whether it was met, whose figures are
# figures of other lines.
TARGET = re.compile(r"^target .*|\(target[^)]*\)|target (?:at most|<=) \S+(?: ?%)?")
SIZE = re.compile(rf"{NUMBER}(?=\s?(?:MiB|KiB|GiB|deep|characters)\b)")


def blanked(text):
    sizes = {m.start(): m.group() for m in SIZE.finditer(text)}
    return re.sub(NUMBER, lambda m: sizes.get(m.start(), "#"), text)


def collapsed(text):
    return " ".join(text.split())


def words(text):
    return collapsed(blanked(text)).strip(":(),; ")


seen = collections.Counter()
# The heading an indented figure line stands under, named in its label and key.
heading = ""
for line in sys.stdin:
    # What a bench ran, and a timing tool's warnings ("Warning: The first benchmarking run ... was
    # significantly slower than the rest (12.5 ms)"), hold no figure of the bench's.
    if line.startswith(("command:", "commands:")) or line.lstrip().startswith("Warning:"):
        continue
    text = TARGET.sub("", line.rstrip("\n"))
    if not text[:1].isspace():
        heading = ""
    elif heading:
        text = f"{heading}: {text.strip()}"
    found = [(m.start(1), m.end(), m.group(1), m.group(2)) for m in WITH_UNIT.finditer(text)]
    found += [(m.start(1), m.end(), m.group(1), "") for m in AFTER_RATIO.finditer(text)]
    if not found:
        # A line of no figure opens the lines indented under it ("token assignments: 1048576
        # bytes each", "small objects:"); a line that is not indented closes it again.
        if not text[:1].isspace():
            heading = words(text)
        continue
    line_key = collapsed(blanked(text))
    seen[line_key] += 1
    found.sort()
    lead = words(text[:found[0][0]])
    # What the later figures of the line belong to: the lead without the first figure's own name
    # ("kiv-control, pet off" of "kiv-control, pet off: rss"), the heading always kept whole.
    own_lead = lead[len(heading) + 2:] if heading and lead.startswith(heading + ": ") else lead
    subject = lead[:len(lead) - len(own_lead)] + own_lead.rpartition(": ")[0] if ": " in own_lead else lead
    labels = []
    for place, (start, _, number, unit) in enumerate(found):
        if place == 0:
            label = lead
        else:
            # The words since the figure before, after its closing bracket or comma ("pss" of
            # "MB (1.43x), pss 18.1 MB"); with none, the words after this figure up to its bracket's
            # end ("the minimal program" of "(1.43x the minimal program)") or else a ratio of the
            # figure before.
            own = words(re.split(r"[(),;]", text[found[place - 1][1]:start])[-1])
            after = words(re.split(r"[(),;]", text[found[place][1]:])[0])
            if own:
                label = f"{subject}: {own}"
            elif after:
                label = f"{labels[-1]}: {after}"
            else:
                label = f"{labels[-1]}: ratio" if unit == "x" else labels[-1]
        labels.append(label)
        print(f"{line_key} [{seen[line_key]}.{place}]\t{label}\t{number.replace(',', '')}\t{unit}")
