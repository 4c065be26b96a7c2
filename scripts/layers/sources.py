"""The one reading of a checked folder's sources the checks share: each source and header, its
text, and each include it names that resolves to a file of the folder."""

import os
import re

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*(?:"([^"]+)"|<([^>]+)>)', re.MULTILINE)
SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc", ".h.in")


def resolve(root, including_folder, name, quoted):
    """The include's path under the checked folder, or None when it names none of its files (Qt,
    the shared folder, a generated header). A quoted include is looked for beside the file too."""
    for base in (root, including_folder) if quoted else (root,):
        candidate = os.path.normpath(os.path.join(base, name))
        if candidate.startswith(root + os.sep) and os.path.isfile(candidate):
            return os.path.relpath(candidate, root).replace(os.sep, "/")
    return None


def code_files(root, endings, skipped=()):
    """Each file under `root` whose name ends with one of `endings`, as its path relative to it,
    its folder and its text, in a stable order; the folders of `root` named in `skipped` are
    passed over."""
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(d for d in subfolders if not (folder == root and d in skipped))
        for file_name in sorted(files):
            if file_name.endswith(endings):
                path = os.path.join(folder, file_name)
                with open(path, encoding="utf-8", errors="replace") as handle:
                    yield os.path.relpath(path, root).replace(os.sep, "/"), folder, handle.read()


def folder_includes(root, text, folder):
    """Each include of `text` (a file of `folder` under `root`) that names a file of `root`: as
    spelled, that file's path relative to `root`, and the include's line."""
    for match in INCLUDE.finditer(text):
        quoted = match.group(1) is not None
        name = match.group(1) if quoted else match.group(2)
        target = resolve(root, folder, name, quoted)
        if target is not None:
            yield (f'"{name}"' if quoted else f"<{name}>"), target, text.count("\n", 0, match.start()) + 1
