#!/usr/bin/env python3
"""Doxygen input filter: our headers use plain // comments, which this turns into the comments
Doxygen reads, so that the reference comes from the comments as they stand.

- the comment block at the top of a header describes the file;
- a comment block right above a declaration (no blank line between) describes it;
- a comment after a declaration on its line (`int X; // ...`) describes that member;
- a comment followed by a blank line (a heading over a part of a file) stays a plain comment.
Every line keeps its number, so that Doxygen's warnings point at the right line."""
import re
import sys

COMMENT = re.compile(r"^(\s*)// ?(.*)$")
TRAILING = re.compile(r"^(.*?[;,{])(\s*)// (.*)$")


def is_comment(line):
    return bool(COMMENT.match(line)) and not line.lstrip().startswith("///")


def trailing_doc(line):
    trailing = TRAILING.match(line)
    if trailing and '"' not in trailing.group(1) and not line.lstrip().startswith("#"):
        return f"{trailing.group(1)}{trailing.group(2)}///< {trailing.group(3)}\n"
    return line


def filter_lines(lines):
    out = []
    at_top = True
    i = 0
    while i < len(lines):
        if not is_comment(lines[i]):
            if lines[i].strip():
                at_top = False
            out.append(trailing_doc(lines[i]))
            i += 1
            continue
        block = []
        while i < len(lines) and is_comment(lines[i]):
            block.append(COMMENT.match(lines[i]))
            i += 1
        next_line = lines[i] if i < len(lines) else ""
        if at_top:
            # The \file command takes the place of the #pragma once that follows.
            out.extend(f"{m.group(1)}//! {m.group(2)}\n" for m in block)
            out.append("//! \\file\n")
            if next_line.strip() == "#pragma once":
                i += 1
            at_top = False
        elif next_line.strip():
            out.extend(f"{m.group(1)}/// {m.group(2)}\n" for m in block)
        else:
            out.extend(f"{m.group(1)}// {m.group(2)}\n" for m in block)
    return out


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        sys.stdout.write("".join(filter_lines(f.readlines())))


if __name__ == "__main__":
    main()
