"""The link check: an include is only half of the helper's order, since a function declared low
and defined in a room above passes every include check. It reads the object files of a
file-by-file build (the release build's kiv_helper_core) and names each symbol a room's code takes
from a room above it or beside it."""

import os
import subprocess
import sys

from layers.floors import HELPER


# nm's POSIX form: "name type [value size]". A strong definition (text, data, read-only, bss) names
# the room that owns a symbol; weak ones (inline functions, templates) are defined wherever used.
STRONG_DEFINITIONS = set("TDBRG")


def object_symbols(paths):
    """For each object file, the symbols it defines strongly and the ones it leaves undefined: one
    run of nm over them all ("file: name type ..." a line), since a run per file costs the most."""
    symbols = {path: (set(), set()) for path in paths}
    if not paths:
        return symbols
    listing = subprocess.run(["nm", "-P", "-A", *paths], capture_output=True, text=True, check=True).stdout
    for line in listing.splitlines():
        path, separator, rest = line.partition(": ")
        fields = rest.split()
        if not separator or path not in symbols or len(fields) < 2:
            continue
        name, kind = fields[0], fields[1]
        defined, undefined = symbols[path]
        if kind == "U":
            undefined.add(name)
        elif kind in STRONG_DEFINITIONS:
            defined.add(name)
    return symbols


def readable_names(symbols):
    """The symbols demangled, in their order; as they are where c++filt is missing."""
    try:
        run = subprocess.run(["c++filt"], input="\n".join(symbols), capture_output=True, text=True, check=True)
        return run.stdout.splitlines()
    except (OSError, subprocess.CalledProcessError):
        return list(symbols)


def helper_objects(objects, sources):
    """The object files of helper sources below `objects`, each with its path relative to it. An
    object whose source is gone from `sources` (the helper folder: a file moved or removed since
    the folder was built) is passed over: the build leaves it behind, and links it no more."""
    read = []
    for folder, subfolders, files in os.walk(objects):
        subfolders.sort()
        for file_name in sorted(files):
            if not file_name.endswith(".o"):
                continue
            path = os.path.join(folder, file_name)
            relative = os.path.relpath(path, objects).replace(os.sep, "/")
            if not os.path.isfile(os.path.join(sources, relative[:-len(".o")])):
                continue
            read.append((path, relative))
    return read


def link_faults(read):
    """Each symbol that an object of one room takes from an object of a room it may not use."""
    symbols = object_symbols([path for path, _ in read])
    owners = {}
    needs = []
    for path, relative in read:
        room = HELPER.part_of(relative)
        defined, undefined = symbols[path]
        for symbol in defined:
            owners.setdefault(symbol, set()).add(room)
        needs.append((relative, room, sorted(undefined)))
    faults = []
    for relative, room, undefined in needs:
        for symbol in undefined:
            above = sorted(owner for owner in owners.get(symbol, ())
                           if owner in HELPER.known and room in HELPER.known and not HELPER.may_include(room, owner))
            if above:
                faults.append((relative, room, symbol, above))
    names = readable_names([fault[2] for fault in faults])
    return [f"helper/{relative}: takes {name} from {', '.join(above)}, which {room} may not use"
            for (relative, room, _, above), name in zip(faults, names)]


def report_links(faults):
    for fault in faults:
        print(fault, file=sys.stderr)
    if not faults:
        print("check-layers: every symbol taken by helper/'s objects stays on its floor or goes below")
        return 0
    print(f"check-layers: {len(faults)} symbol(s) taken by helper/'s objects point upward or across; define it "
          "in the room that declares it, or hand it down from above.", file=sys.stderr)
    return 1
