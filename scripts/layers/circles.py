"""The circle check: the files of a folder (tools/kiv-launchd/) include one another one way only.
A file and its header are one unit, and a knot of units that include one another, however long
the way round, fails, named by its shortest way, so that one of the two always stands below the
other. The rooms' order (the include check) keeps rooms from reaching one another both ways; this
holds the files of each room to one way too."""

import os
import sys

from layers.sources import SOURCE_ENDINGS, code_files, folder_includes


def unit_includes(root):
    """Each unit of `root` (a file's path without its ending, so a header and its source are one)
    and the other units its files include, with the line of the first include of each."""
    units = {}
    for relative, folder, text in code_files(root, SOURCE_ENDINGS):
        unit = os.path.splitext(relative)[0]
        included = units.setdefault(unit, {})
        for _, target, line in folder_includes(root, text, folder):
            if os.path.splitext(target)[0] != unit:
                included.setdefault(os.path.splitext(target)[0], f"{relative}:{line}")
    return units


def shortest_ways(units, start):
    """For each unit `start` reaches, the unit it is first reached from, breadth first."""
    came_from = {}
    queue = [start]
    while queue:
        unit = queue.pop(0)
        for target in sorted(units.get(unit, {})):
            if target not in came_from:
                came_from[target] = unit
                queue.append(target)
    return came_from


def circle_faults(root, label):
    """One fault for each knot of units that include one another (each reaching every other),
    naming the shortest way round from its first unit."""
    units = unit_includes(root)
    reached = {unit: shortest_ways(units, unit) for unit in units}
    faults = []
    knotted = set()
    for start in sorted(units):
        if start in knotted or start not in reached[start]:
            continue
        knotted.update(unit for unit in reached[start] if start in reached.get(unit, {}))
        way = [start]
        while len(way) == 1 or way[-1] != start:
            way.append(reached[start][way[-1]])
        way.reverse()
        steps = ", ".join(f"{label}/{units[way[i]][way[i + 1]]} includes {way[i + 1]}" for i in range(len(way) - 1))
        faults.append(f"{label}/{start}: a circle of includes: {steps}")
    return faults


def report_circles(faults, what):
    for fault in faults:
        print(fault, file=sys.stderr)
    if not faults:
        print(f"check-layers: the files of {what} include one another one way only")
        return 0
    print(f"check-layers: {len(faults)} circle(s) of includes in {what}; move what both use into a file "
          "below them both, or hand one a callback.", file=sys.stderr)
    return 1
