"""The include check: every include of a checked folder (app/, helper/, tools/kiv-launchd/),
quoted or angled, names a file of its own part or of a part below it, never one above or beside;
and every folder stands on a part."""

import sys

from layers.sources import SOURCE_ENDINGS, code_files, folder_includes


def include_faults(root, label, rooms, skipped=()):
    """Each include of a file under `root` that names a file of a part it may not use, and each
    folder on no part."""
    faults = []
    unknown = set()
    for relative, folder, text in code_files(root, SOURCE_ENDINGS, skipped):
        source_part = rooms.part_of(relative)
        if source_part not in rooms.known:
            unknown.add(source_part)
            continue
        for spelled, target, line in folder_includes(root, text, folder):
            target_part = rooms.part_of(target)
            if target_part not in rooms.known or rooms.may_include(source_part, target_part):
                continue
            faults.append(f"{label}/{relative}:{line}: includes {spelled} ({target_part}), "
                          f"which {source_part} may not use")
    for part in sorted(unknown):
        faults.append(f"{label}/{part}/: a folder on no floor; give it one in scripts/layers/floors.py")
    return faults


def report_includes(faults, what, report_only):
    stream = sys.stdout if report_only else sys.stderr
    for fault in faults:
        print(fault, file=stream)
    if not faults:
        print(f"check-layers: every include of {what} stays on its floor or goes below")
        return 0
    if report_only:
        print(f"check-layers: {len(faults)} include(s) of {what} point upward or across (reported only, "
              "until the rooms have been moved into this order)")
        return 0
    print(f"check-layers: {len(faults)} include(s) of {what} point upward or across; move the code to the "
          "floor its users share, or the include to a floor above.", file=sys.stderr)
    return 1
