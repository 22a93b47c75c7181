#!/usr/bin/env python3
"""Checks that the tree's layers only look downwards.

Every quoted #include of a C or C++ file is resolved from the tree's root
(the one include root), beside the including file, or from an include
directory a CMakeLists.txt names; an include that resolves nowhere must be
a file the build generates (its name appears in a CMake file), else it is
reported: a system header is included with angle brackets, and a project
header never is.  A file may include its own component and the components
below it (LAYERS), target_link_libraries in a component's CMakeLists.txt
may name only the targets of those components, and a component's targets
compile only sources of its own folder (another component's code is linked
as that component's library).  The device tools' support library and the
PTX assembler each have a namespace "util", so no translation unit may see
headers of both.

Usage: check-layers.py [ROOT]   (default: the checkout holding this script)
Prints one line per violation and exits 1 when there is any.
"""
import os
import re
import sys

# Component by path prefix (the longest prefix wins), and what each may use.
COMPONENTS = [
    ("platform/abi/", "abi"),
    ("platform/", "platform"),
    ("util/", "util"),
    ("qxhal_commit/", "qxhal_commit"),
    ("qxmgr/", "qxmgr"),
    ("qx-smi/", "qx-smi"),
    ("qxcapture/", "qxcapture"),
    ("qxcoredump/", "qxcoredump"),
    ("qxflash/", "qxflash"),
    ("zmureg/", "zmureg"),
    ("samples/", "samples"),
    ("vornsupport/", "vornsupport"),
    ("vorn/", "vorn"),
    ("qxptxas/", "qxptxas"),
    ("qxlog/", "qxlog"),
    ("qxobjdump/", "qxobjdump"),
    ("qxfatbinary/", "qxfatbinary"),
    ("thunk/", "thunk"),
    ("qx-virtual/", "qx-virtual"),
    ("tests/", "tests"),
    ("bench/", "tests"),
]
LAYERS = {
    "abi": set(),
    "platform": {"abi"},
    "util": {"abi"},
    "qxhal_commit": set(),
    "qxmgr": {"abi", "platform", "util", "qxhal_commit"},
    "qx-smi": {"abi", "platform", "util", "qxhal_commit"},
    "qxcapture": {"abi", "platform", "util"},
    # The reader compiles in the capture tool's wave records and decoders.
    "qxcoredump": {"qxcapture", "util"},
    "qxflash": {"abi", "platform", "util"},
    "zmureg": {"abi", "platform", "util"},
    "samples": {"abi", "platform"},
    "vornsupport": set(),
    # The debugger builds against the compiler plug-in's interface header
    # and links the device debugger library (a stand-in under platform/).
    "vorn": {"vornsupport", "abi", "platform"},
    # Only the tools' one numbering of log levels and their logger.
    "qxptxas": {"util"},
    "qxlog": {"abi", "platform"},
    # The extractor logs through QxLog and shares nothing with the others.
    "qxobjdump": {"qxlog"},
    "qxfatbinary": {"abi", "util", "qxhal_commit"},
    "thunk": {"abi", "platform", "qxlog"},
    # The older virtual-device tool builds the tools' parser and logger and
    # links the virtual-device library.
    "qx-virtual": {"abi", "platform", "util", "qx-smi"},
    "tests": None,  # tests may use every layer
}
# Headers whose namespace "util" must never meet in one translation unit;
# the log levels and the logger are the one thing both sides share.
UTIL_SIDES = [("util/", "the tools' support library"),
              ("qxptxas/", "the PTX assembler")]
UTIL_SHARED = {"util/log_level.h", "util/lwlogger.h"}

SOURCE = re.compile(r"\.(c|cc|cpp|h|hh|hpp|inc|l|y)$")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
ANGLE_INCLUDE = re.compile(r'^\s*#\s*include\s+<([^>]+)>', re.M)
INCLUDE_DIRS = re.compile(r"\b(?:target_include_directories\(\s*[A-Za-z0-9_.+-]+|include_directories\()"
                          r"([^)]*)\)", re.S)
TARGET_SOURCES = re.compile(
    r"\b(?:add_library|add_executable|target_sources)\(\s*[A-Za-z0-9_.+-]+([^)]*)\)", re.S)
COMPILED = re.compile(r"\.(c|cc|cpp)$")
ADD_TARGET = re.compile(r"\badd_(?:library|executable)\(\s*([A-Za-z0-9_.+-]+)")
LINK = re.compile(r"\btarget_link_libraries\(\s*([A-Za-z0-9_.+-]+)([^)]*)\)", re.S)


def component_of(rel):
    best = None
    for prefix, name in COMPONENTS:
        if rel.startswith(prefix) and (best is None or len(prefix) > len(best[0])):
            best = (prefix, name)
    return best[1] if best else None


def tracked_files(root):
    skip = {".git", "build"}
    for top, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if d not in skip and not d.startswith("build")]
        for name in files:
            yield os.path.relpath(os.path.join(top, name), root)


def resolve(root, rel, name, include_dirs=()):
    for base in ("", os.path.dirname(rel)) + tuple(include_dirs):
        candidate = os.path.normpath(os.path.join(base, name))
        if not candidate.startswith("..") and os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


def cmake_path(root, lists_rel, word):
    """The tree-relative path a CMake word names, or None when it is not a
    path in the tree (a keyword, a variable of the build directory)."""
    here = os.path.dirname(lists_rel)
    for variable, value in (("${PROJECT_SOURCE_DIR}", ""), ("${CMAKE_SOURCE_DIR}", ""),
                            ("${CMAKE_CURRENT_SOURCE_DIR}", here)):
        if word.startswith(variable):
            word = os.path.join(value, word[len(variable):].lstrip("/")) or "."
            break
    else:
        if word.startswith("/"):
            return None
        word = os.path.join(here, word)
    if "$" in word or os.path.basename(word).isupper():
        return None
    path = os.path.normpath(word)
    return None if path.startswith("..") else path


def cmake_facts(root, files):
    """The in-tree include directories, and the words of every CMake file
    (among which the names of the generated files)."""
    include_dirs, words = set(), set()
    for rel in files:
        if os.path.basename(rel) != "CMakeLists.txt" and not rel.endswith(".cmake"):
            continue
        text = re.sub(r"#[^\n]*", "", read(root, rel))
        words.update(re.findall(r"[A-Za-z0-9_.+/-]+", text))
        if os.path.basename(rel) != "CMakeLists.txt":
            continue
        for args in INCLUDE_DIRS.findall(text):
            for word in args.split():
                path = cmake_path(root, rel, word)
                if path is not None and os.path.isdir(os.path.join(root, path)):
                    include_dirs.add(path)
    return sorted(include_dirs), words


def generated(name, cmake_words):
    return name in cmake_words or os.path.basename(name) in {
        os.path.basename(w) for w in cmake_words if w.endswith(os.path.basename(name))}


def read(root, rel):
    with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
        return f.read()


def check_includes(root, files, problems):
    include_dirs, cmake_words = cmake_facts(root, files)
    graph = {}
    for rel in files:
        if not SOURCE.search(rel):
            continue
        text = read(root, rel)
        graph[rel] = []
        for name in INCLUDE.findall(text):
            target = resolve(root, rel, name, include_dirs)
            if target is not None:
                graph[rel].append(target)
            elif not generated(name, cmake_words):
                problems.append(f'{rel}: includes "{name}", which is neither in the tree nor'
                                " generated (a system header is included with <>)")
        for name in ANGLE_INCLUDE.findall(text):
            # The compiler looks for <> headers on the include path only.
            if any(os.path.isfile(os.path.join(root, base, name)) for base in ["."] + include_dirs):
                problems.append(f"{rel}: includes the project header <{name}> with angle brackets")
    for rel, targets in graph.items():
        mine = component_of(rel)
        allowed = LAYERS.get(mine)
        if allowed is None:
            continue
        for target in targets:
            theirs = component_of(target)
            if theirs not in (None, mine) and theirs not in allowed:
                problems.append(f"{rel}: {mine} includes {target} of {theirs}")
    # What each translation unit sees, through every header it pulls in.
    for rel in graph:
        if rel.endswith((".h", ".hh", ".hpp", ".inc")):
            continue
        seen, todo = set(), [rel]
        while todo:
            current = todo.pop()
            if current in seen:
                continue
            seen.add(current)
            todo.extend(graph.get(current, ()))
        sides = [label for prefix, label in UTIL_SIDES
                 if any(s.startswith(prefix) and s.endswith(".h") and s not in UTIL_SHARED
                        for s in seen)]
        if len(sides) > 1:
            problems.append(f"{rel}: sees the util namespaces of {' and of '.join(sides)}")


def check_links(root, files, problems):
    lists = [rel for rel in files if os.path.basename(rel) == "CMakeLists.txt"]
    owner = {}
    for rel in lists:
        for target in ADD_TARGET.findall(read(root, rel)):
            owner[target] = component_of(rel)
    for rel in lists:
        text = re.sub(r"#[^\n]*", "", read(root, rel))
        for target, rest in LINK.findall(text):
            mine = owner.get(target, component_of(rel))
            allowed = LAYERS.get(mine)
            if allowed is None:
                continue
            for used in rest.split():
                theirs = owner.get(used)
                if theirs not in (None, mine) and theirs not in allowed:
                    problems.append(f"{rel}: {target} ({mine}) links {used} of {theirs}")


def check_sources(root, files, problems):
    for rel in files:
        if os.path.basename(rel) != "CMakeLists.txt":
            continue
        mine = component_of(rel)
        if LAYERS.get(mine) is None:
            continue
        text = re.sub(r"#[^\n]*", "", read(root, rel))
        for args in TARGET_SOURCES.findall(text):
            for word in args.split():
                if not COMPILED.search(word):
                    continue
                path = cmake_path(root, rel, word)
                theirs = component_of(path) if path is not None else None
                if theirs not in (None, mine):
                    problems.append(f"{rel}: {mine} compiles {path} of {theirs}")


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    root = os.path.abspath(root)
    files = sorted(tracked_files(root))
    problems = []
    check_includes(root, files, problems)
    check_links(root, files, problems)
    check_sources(root, files, problems)
    for line in problems:
        print(line)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
