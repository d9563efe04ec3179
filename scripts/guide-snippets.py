#!/usr/bin/env python3
"""Keeps the code in the guide and the README the code of the examples and tests. In
docs/writing-components.md or README.md a block

    <!-- snippet: examples/thermostat/Thermostat.h component -->
    ```cpp
    ...
    ```
    <!-- end snippet -->

holds the region of that file between the lines `// [guide:component]` and
`// [guide:component end]` (`#` in place of `//` in CMake files; the whole file when no region is
named), as the compiler sees it.
With --check the script changes nothing and fails when a block differs from its source;
without, it rewrites the blocks from the sources."""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
DOCUMENTS = [ROOT / "docs" / "writing-components.md", ROOT / "README.md"]
BLOCK = re.compile(r"(<!-- snippet: (\S+)(?: (\S+))? -->\n)```(\w*)\n(.*?)```\n(<!-- end snippet -->)",
                   re.S)


def region(document, path, name):
    """The lines of the file's region, or an error naming what is missing."""
    source = ROOT / path
    if not source.is_file():
        sys.exit(f"guide-snippets: {document.name} names {path}, which does not exist")
    lines = source.read_text(encoding="utf-8").splitlines(keepends=True)
    if name is None:
        return "".join(lines)
    comment = "#" if source.name == "CMakeLists.txt" else "//"
    begin = f"{comment} [guide:{name}]"
    end = f"{comment} [guide:{name} end]"
    stripped = [line.strip() for line in lines]
    if begin not in stripped or end not in stripped:
        sys.exit(f"guide-snippets: {path} has no region '{name}' (mark it with '{begin}' and "
                 f"'{end}')")
    body = lines[stripped.index(begin) + 1:stripped.index(end)]
    # The region as it reads on its own: without the indentation the whole region shares.
    indent = min((len(l) - len(l.lstrip()) for l in body if l.strip()), default=0)
    return "".join(l[indent:] if l.strip() else "\n" for l in body)


def main():
    check = "--check" in sys.argv[1:]
    for document in DOCUMENTS:
        text = document.read_text(encoding="utf-8")

        def replace(match):
            head, path, name, lang, _, tail = match.groups()
            return f"{head}```{lang}\n{region(document, path, name)}```\n{tail}"

        updated = BLOCK.sub(replace, text)
        if updated == text:
            continue
        if check:
            sys.exit(f"guide-snippets: the code in {document.relative_to(ROOT)} is not the "
                     "examples' code any more; run scripts/guide-snippets.py to take it over")
        document.write_text(updated, encoding="utf-8")


if __name__ == "__main__":
    main()
