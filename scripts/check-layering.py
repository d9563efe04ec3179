#!/usr/bin/env python3
"""Checks that includes run only downward between the project's folders.

Each folder below may include the folders its row names (and itself); an include of any other
folder of the project runs up the layering and is reported as file:line. Folders not in the table
(tests, bench, tools, examples) may include anything. A public header (one not under an internal/
folder) may not include an internal one, which is not installed with it. Exit status 1 when any
include runs up or a public header includes an internal one.
"""
import pathlib
import re
import sys

HOST = ["host/system", "host/classes"]
PINS_CORE = HOST + ["pins/core"]
PINS_LINKS = PINS_CORE + ["pins/links"]
PINS = PINS_LINKS + ["pins/state", "pins/lists", "pins/persist", "pins/unit", "pins"]

# folder: the folders it may include, besides itself
ALLOWED = {
    "host/system": [],
    "host/classes": ["host/system"],
    "host/forms": HOST,
    "host/qt": HOST + ["host/forms"],
    "pins/core": HOST,
    "pins/links": PINS_CORE,
    "pins/state": PINS_LINKS,
    "pins/lists": PINS_LINKS,
    "pins/persist": PINS_LINKS + ["pins/state", "pins/lists"],
    "pins/unit": PINS_LINKS + ["pins/state", "pins/lists", "pins/persist"],
    "pins": PINS,
    "stdtypes": PINS,
    "demo": PINS + ["stdtypes", "host/forms"],
}
# Programs that open a window may also use the Qt backend.
PROGRAMS = {"demo/Project1.cpp": ["host/qt"], "demo/DemoScreenshot.cpp": ["host/qt"]}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def folder_of(path, folders):
    """The longest folder of the table that holds path, or None."""
    parts = pathlib.PurePosixPath(path).parts[:-1]
    for n in range(len(parts), 0, -1):
        candidate = "/".join(parts[:n])
        if candidate in folders:
            return candidate
    return None


def folder_of_include(target, folders):
    """The folder of an included project file; internal/ folders count as their parent."""
    found = folder_of(target.replace("/internal/", "/"), folders)
    return found


def main():
    root = pathlib.Path(__file__).resolve().parent.parent
    folders = set(ALLOWED)
    known = folders | {"tests", "bench", "tools", "examples"}
    failures = []
    for file in sorted(root.rglob("*")):
        if file.suffix not in (".h", ".cpp") or not file.is_file():
            continue
        rel = file.relative_to(root).as_posix()
        if rel.startswith(("build", ".git")):
            continue
        source = folder_of(rel.replace("/internal/", "/"), folders)
        if source is None:
            continue
        allowed = set(ALLOWED[source]) | {source} | set(PROGRAMS.get(rel, []))
        for number, line in enumerate(file.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1)
            if target.split("/")[0] not in {k.split("/")[0] for k in known}:
                continue  # a file next to it or a generated one
            if "/internal/" in target and "/internal/" not in rel and file.suffix == ".h":
                failures.append(
                    f"{rel}:{number}: the public header includes {target}, which is internal and "
                    f"does not install with it: move what it needs into a public header, or "
                    f"{rel} under internal/")
                continue
            target_folder = folder_of_include(target, folders)
            if target_folder is None or target_folder in allowed:
                continue
            failures.append(
                f"{rel}:{number}: includes {target} ({target_folder}), which {source} may not "
                f"include: it runs up the layering (allowed: {', '.join(sorted(allowed))})")
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
