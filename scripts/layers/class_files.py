"""The class-files check: each class of app/ is defined over three sources at most, and every
source has a header of its own or is the one source of a header's class or free functions (the
Linux implementation of an interface its header names: clipboard_linux.cpp of clipboard.h's
factory; a program's main passes)."""

import os
import re
import sys

from layers.sources import code_files


# A class of app/ has its members defined in at most this many source files: a class spread wider
# holds more than one concern, each of which wants a class of its own.
MOST_SOURCES_OF_A_CLASS = 3
# An out-of-class definition at the start of a line: "Type Class::member(" or "Outer::Inner::member(".
MEMBER_DEFINITION = re.compile(r"^(?![ \t#/])(?:[^;{}()=\n]*?[\s*&])?((?:[A-Z]\w*(?:<[^<>\n]*>)?::)+)~?\w+[ \t]*\(",
                               re.MULTILINE)

def class_sources(root):
    """For each class with members defined out of line under `root`, the sources (relative to
    it) that define them."""
    sources = {}
    for relative, _, text in code_files(root, ".cpp"):
        for match in MEMBER_DEFINITION.finditer(text):
            owner = re.sub(r"<[^<>]*>", "", match.group(1))[:-len("::")]
            sources.setdefault(owner, set()).add(relative)
    return sources


# What may hold a brace or a parenthesis that is no code's: comments, preprocessor lines, raw and
# plain strings, character literals.
NOT_CODE_TEXT = re.compile(r'//[^\n]*|/\*.*?\*/|^[ \t]*#(?:[^\n]*\\\n)*[^\n]*|R"([^(\s]*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|'
                           r"'(?:\\[^\n]{1,8}?|[^'\\\n])'", re.DOTALL | re.MULTILINE)
# A brace, or a named namespace's opening one (group 1 its name).
SCOPE = re.compile(r"\bnamespace[ \t]+(\w+(?:::\w+)*)\s*\{|\bnamespace\s*\{|[{}]")
# A function at the start of a line, unqualified ("Type name(...)"), its parameters holding one level
# of parentheses; "{" after them makes it a definition, ";" a declaration.
FREE_FUNCTION = re.compile(r"^(?![ \t#/])([^;{}()=\n]*?)(?<![:\w~])(\w+)[ \t]*\((?:[^;{}()]|\([^;{}()]*\))*\)"
                           r"[^;{}()]*?(?:=[ \t]*\w+[ \t]*)?([;{])", re.MULTILINE)


def blank(text):
    return re.sub(r"[^\n]", " ", text)


def namespace_scope(text):
    """The code of `text` as it stands at namespace scope outside an anonymous namespace, with
    everything else blanked: comments and literals, the bodies of functions and classes, and
    anonymous namespaces (what stands there has internal linkage)."""
    text = NOT_CODE_TEXT.sub(lambda match: blank(match.group()), text)
    kept = []
    scopes = []  # one for each open brace: whether it opens a named namespace
    start = 0
    for match in SCOPE.finditer(text):
        visible = all(scopes)
        kept.append(text[start:match.start()] if visible else blank(text[start:match.start()]))
        if match.group() == "}":
            if scopes:
                scopes.pop()
            kept.append("}" if all(scopes) else " ")
        else:
            kept.append(match.group() if visible else blank(match.group()))
            scopes.append(match.group(1) is not None)
        start = match.end()
    kept.append(text[start:] if all(scopes) else blank(text[start:]))
    return "".join(kept)


def free_functions(text, ending):
    """The names of the functions `text` declares (`ending` ";") or defines ("{") at namespace
    scope with external linkage: not static, not in an anonymous namespace."""
    return {match.group(2) for match in FREE_FUNCTION.finditer(namespace_scope(text))
            if match.group(3) == ending and not re.search(r"\bstatic\b", match.group(1))}


def class_file_faults(root):
    """Each class whose members are defined over more than MOST_SOURCES_OF_A_CLASS sources, and
    each source that has no header of its own and is not the one definition of a header's class
    or of a header's free functions."""
    sources = class_sources(root)
    faults = []
    for owner, files in sorted(sources.items()):
        if len(files) > MOST_SOURCES_OF_A_CLASS:
            faults.append(f"app: {owner} has its members defined over {len(files)} source files "
                          f"({', '.join(sorted(files))})")
    defined_in = {}
    for owner, files in sources.items():
        for relative in files:
            defined_in.setdefault(relative, set()).add(owner)
    for relative, owners in sorted(defined_in.items()):
        if os.path.isfile(os.path.join(root, relative[:-len(".cpp")] + ".h")):
            continue
        outer = {owner.split("::")[0] for owner in owners}
        if len(outer) != 1 or any(len(sources[owner]) > 1 for owner in owners):
            faults.append(f"app/{relative}: has no header of its own, and is not the one source of "
                          f"{' or '.join(sorted(outer))}")
    return faults + free_function_faults(root)


def free_function_faults(root):
    """Each source with no header of its own that defines a free function with external linkage
    and is not the one source of what the header declaring it declares: a header's sources are
    those defining one of its functions, and its own source (the same name with .cpp). A source
    that defines main starts a program, which declares nothing for others."""
    declaring = {}
    for relative, _, text in code_files(root, ".h"):
        for name in free_functions(text, ";"):
            declaring.setdefault(name, set()).add(relative)
    defined = {relative: free_functions(text, "{") for relative, _, text in code_files(root, ".cpp")}
    sources_of = {}
    for relative, names in defined.items():
        for name in names:
            for header in declaring.get(name, ()):
                sources_of.setdefault(header, set()).add(relative)
    for header, sources in sources_of.items():
        if header[:-len(".h")] + ".cpp" in defined:
            sources.add(header[:-len(".h")] + ".cpp")
    faults = []
    for relative, names in sorted(defined.items()):
        own_header = relative[:-len(".cpp")] + ".h"
        if "main" in names or os.path.isfile(os.path.join(root, own_header)):
            continue
        undeclared = sorted(name for name in names if name not in declaring)
        shared = sorted(name for name in names
                        if any(sources_of[header] != {relative} for header in declaring.get(name, ())))
        if shared:
            headers = sorted({header for name in shared for header in declaring[name]})
            others = sorted(set().union(*(sources_of[header] for header in headers)) - {relative})
            verb = "defines" if len(others) == 1 else "define"
            faults.append(f"app/{relative}: has no header of its own, and defines {', '.join(shared)} of "
                          f"{', '.join('app/' + header for header in headers)}, whose declarations "
                          f"{', '.join('app/' + other for other in others)} {verb} too; "
                          f"move them into a header of its own, app/{own_header}")
        if undeclared:
            faults.append(f"app/{relative}: has no header of its own, and defines {', '.join(undeclared)}, which no "
                          f"header declares; declare them in app/{own_header}, or make them static or put them in an "
                          "anonymous namespace")
    return faults


def report_classes(faults):
    for fault in faults:
        print(fault, file=sys.stderr)
    if not faults:
        print(f"check-layers: every class of app/ is defined over {MOST_SOURCES_OF_A_CLASS} source files at "
              "most, and every source has its header or is the one source of a header's class or functions")
        return 0
    print(f"check-layers: {len(faults)} class(es) or source(s) of app/ spread over too many files; give each "
          "concern a class of its own, and each source a header of its own that declares what it defines.",
          file=sys.stderr)
    return 1
