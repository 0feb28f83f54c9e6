#!/usr/bin/env python3
"""Refuses a header comment or a README line that names a file or folder of the project that
does not exist, and a README whose layout or list of test binaries leaves one out. A name counts when it is a path under one of the checkout's tracked top folders
(crvnta/data/tables.h, packaging/, velloma/testdata/) or a file name with a source ending
(settings.h, tmux_helper.sh, DESIGN.md); it exists when git tracks it, a folder of it, or, for a
bare file name, a file of that name anywhere (version.h: generated from version.h.in). Names
with a * are patterns, and names under build folders or install prefixes are not the project's.
    tests/checks/names.py [FOLDER]
"""
import os
import re
import subprocess
import sys

ENDINGS = ("h", "cpp", "sh", "py", "md", "cmake", "in")
# A path or file name as the texts write them: letters, digits, _ - . and /.
NAME = re.compile(r"(?<![\w./*-])([A-Za-z0-9_][\w.-]*(?:/[\w.-]+)*/?)(?![\w/*-])")


def system_header(name):
    """A header of the system the comment refers to (<unistd.h>, ncurses' term.h)."""
    if not name.endswith(".h"):
        return False
    return any(os.path.exists(os.path.join(root, name)) for root in SYSTEM_INCLUDE)


SYSTEM_INCLUDE = ["/usr/include", "/usr/local/include"] + [
    os.path.join("/usr/include", d) for d in sorted(os.listdir("/usr/include"))
    if os.path.isdir(os.path.join("/usr/include", d)) and "-linux-" in d
] if os.path.isdir("/usr/include") else []


def main():
    os.chdir(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
    files = subprocess.run(["git", "ls-files", "-z"], check=True, capture_output=True,
                           text=True).stdout.split("\0")
    files = [f for f in files if f]
    tracked = set(files)
    folders = {os.path.dirname(f) for f in files}
    for f in list(folders):
        while f:
            f = os.path.dirname(f)
            folders.add(f)
    tops = {f.split("/")[0] for f in files if "/" in f}
    basenames = {os.path.basename(f) for f in files}
    basenames |= {b[: -len(".in")] for b in basenames if b.endswith(".in")}

    def exists(name, where):
        bare = name.rstrip("/")
        if "/" not in name:
            return bare in basenames or bare in folders or system_header(bare)
        for path in (bare, os.path.normpath(os.path.join(where, bare))):
            if path in tracked or path in folders:
                return True
        return False

    def counts(name):
        first = name.split("/")[0]
        if "/" in name.rstrip("/"):
            return first in tops
        if name.endswith("/"):
            return False  # a bare folder name: the texts name folders of the railroad too
        return "." in name and name.rsplit(".", 1)[1] in ENDINGS

    faults = []
    for f in files:
        readme = os.path.basename(f) == "README.md"
        if not (readme or f.endswith(".h")):
            continue
        with open(f, encoding="utf-8", errors="replace") as text:
            for number, line in enumerate(text, 1):
                if not readme:
                    if "//" not in line:
                        continue
                    line = line[line.index("//"):]
                for match in NAME.finditer(line):
                    name = match.group(1).rstrip(".")
                    if counts(name) and not exists(name, os.path.dirname(f)):
                        faults.append(f"{f}:{number}: names {name}, which the project does not have")
    # The README's lists are whole: every top folder in its layout, every test binary by name.
    if "README.md" in tracked:
        with open("README.md", encoding="utf-8", errors="replace") as text:
            readme = text.read()
        for top in sorted(t for t in tops if not t.startswith(".")):
            if not re.search(r"^" + re.escape(top) + r"/\S* ", readme, re.MULTILINE):
                faults.append(f"README.md: its layout lacks the folder {top}/")
        for f in files:
            if os.path.basename(f) != "CMakeLists.txt":
                continue
            with open(f, encoding="utf-8", errors="replace") as text:
                for binary in re.findall(r"add_executable\(\s*(\w+_tests)\b", text.read()):
                    if f"`build/{binary}`" not in readme:
                        faults.append(f"README.md: its test binaries lack build/{binary} ({f})")
    for fault in faults:
        print(fault)
    if faults:
        print("a text names a file that does not exist: mend the name, or the text", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
