#!/usr/bin/env python3
"""Doxygen input filter: our headers use plain // comments, which this turns into the comments
Doxygen reads, so that the reference comes from the comments as they stand.

- the comment block at the top of a header describes the file;
- a comment block right above a declaration (no blank line between) describes it, and each
  declaration that follows it with no blank line or comment between (one comment over a group,
  as in "ReadLock/WriteLock: a read or a write section ...");
- a comment after a declaration on its line (`int X; // ...`) describes that member;
- a comment followed by a blank line (a heading over a part of a file), or inside a function
  body, stays a plain comment;
- a member defined outside its class is described where it is declared: the definition is left
  out;
- the part under a heading "// ---- Framework internals ... ----" is what the framework itself
  calls, not a component writer: it is left out of the reference, up to the next heading, the
  next access specifier or the end of the class or file it is in.
Every line keeps its number, so that Doxygen's warnings point at the right line."""
import re
import sys

COMMENT = re.compile(r"^(\s*)// ?(.*)$")
HEADING = re.compile(r"^(\s*)// ----")
INTERNALS = re.compile(r"^(\s*)// ---- Framework internals")
# A member defined outside its class: it is described where it is declared.
OUT_OF_CLASS_DEFINITION = re.compile(r"^(template\s*<.*>\s*)?(inline\s+)?[\w:<>,*&\s]*?\b\w+::~?\w+\s*\(")
SCOPE_END = re.compile(r"^(\s*)(public:|protected:|private:|};)")


def escaped(text):
    """Comment text with the characters Doxygen would read as commands, links or HTML escaped,
    so that it shows as written ("#nnn codes", "TList<int>")."""
    return re.sub(r"([\\@#<>&%$]|::)", r"\\\1", text)


def is_doc(line):
    return line.lstrip().startswith(("///", "/**", "//!"))


def is_comment(line):
    return bool(COMMENT.match(line)) and not line.lstrip().startswith("///")


STRINGS = re.compile(r'"(\\.|[^"\\])*"|\'(\\.|[^\'\\])*\'')
TYPE_HEAD = re.compile(r"\b(class|struct|union|enum|namespace)\b|extern\s*\"C\"")


def in_bodies(lines):
    """For each line, whether it starts inside a function body (or an initialiser), where
    comments are about the code and not declarations."""
    result, stack, head = [], [], ""
    for line in lines:
        result.append(any(stack))
        code = STRINGS.sub('""', line.split("//")[0])
        for ch in code:
            if ch == "{":
                stack.append(not TYPE_HEAD.search(head) or "=" in head or any(stack))
                head = ""
            elif ch == "}":
                if stack:
                    stack.pop()
                head = ""
            elif ch == ";":
                head = ""
            else:
                head += ch
        head += " "
    return result


def indent_of(line):
    return len(line) - len(line.lstrip())


def shared_declarations(lines, start, indent):
    """The last lines of the declarations, after the first, in the run from start that a comment
    at that indent stands above (up to a blank line, a line indented less, or another comment at
    the same indent) which share the comment: plain one-statement declarations, not class
    bodies, the class metadata macros or overrides (those take the overridden one's comment)."""
    ends, depth, first, begin = [], 0, True, start
    for i in range(start, len(lines)):
        line = lines[i]
        if not line.strip() or (depth == 0 and indent_of(line) < indent):
            break
        if depth == 0 and is_comment(line) and indent_of(line) == indent:
            break
        code = STRINGS.sub('""', line.split("//")[0])
        depth += code.count("{") - code.count("}")
        if depth == 0 and code.rstrip().endswith((";", "}")):
            text = " ".join(l.strip() for l in lines[begin:i + 1])
            plain = (i == begin or "{" not in text) and not text.startswith("QN_") \
                and "override" not in text
            if not first and plain:
                ends.append(i)
            first, begin = False, i + 1
    return ends


def trailing_doc(line):
    """A declaration's line with its trailing comment made the member's description."""
    if line.lstrip().startswith("#"):
        return line
    # Strings blanked to the same length, so that a "//" inside one is not taken for a comment.
    blanked = STRINGS.sub(lambda m: "\"" + " " * (len(m.group(0)) - 2) + "\"", line)
    at = blanked.find("// ")
    if at < 0 or blanked.find("///") == at or not blanked[:at].rstrip().endswith((";", ",", "{")):
        return line
    return f"{line[:at]}///< {escaped(line[at + 3:])}"


def hide_internals(lines):
    """The lines with each framework-internals part wrapped in a \\cond that the reference leaves
    out: the heading's line becomes the \\cond, and the line that ends the part (the next heading,
    access specifier or end of the class) carries the \\endcond before its own text."""
    out, indent = [], None
    for line in lines:
        if indent is not None:
            heading = HEADING.match(line)
            scope_end = SCOPE_END.match(line)
            if heading and len(heading.group(1)) == indent and not INTERNALS.match(line):
                end = heading
            elif scope_end and len(scope_end.group(1)) < indent:
                end = scope_end
            else:
                end = None
            if end:
                out.append(f"{end.group(1)}/** \\endcond */ {line.lstrip()}")
                indent = None
                continue
        internals = INTERNALS.match(line)
        if internals:
            if indent is None:
                indent = len(internals.group(1))
                out.append(f"{internals.group(1)}/** \\cond INTERNAL */\n")
            else:
                out.append("\n")
            continue
        out.append(line)
    if indent is not None:
        out.append("/** \\endcond */\n")
    return out


def hide_definitions(lines):
    """The lines with each member defined outside its class (an inline body in a header) wrapped
    in a \\cond: the reference describes the member where it is declared."""
    out, depth, hiding = [], 0, False
    for line in lines:
        code = STRINGS.sub('""', line.split("//")[0])
        if depth == 0 and not hiding and OUT_OF_CLASS_DEFINITION.match(line):
            hiding = True
            if out and out[-1].startswith("template"):
                out[-1] = "/** \\cond */ " + out[-1]
            else:
                line = "/** \\cond */ " + line
        depth += code.count("{") - code.count("}")
        if hiding and depth == 0 and code.rstrip().endswith(("}", ";")):
            line = line.rstrip("\n") + " /** \\endcond */\n"
            hiding = False
        out.append(line)
    return out


CLASS_LINE = re.compile(r"^(template\s*<.*>\s*)?(class|struct)\s+(\w+)\b[^;]*$")


def named_in_top_comment(lines):
    """The classes a header's top comment names ("TReader: reads ...", "TQnObject, a framework
    object ..., and TQnPinObject, ..."): a header says there what its classes are for."""
    text = []
    for line in lines:
        match = COMMENT.match(line)
        if not match:
            break
        text.append(match.group(2))
    return set(re.findall(r"\b[TIE][A-Z]\w*", " ".join(text)))


def filter_lines(lines):
    out = []
    at_top = True
    shared = {}  # line index -> the group comment that the declaration ending there shares
    i = 0
    lines = hide_definitions(hide_internals(lines))
    body = in_bodies(lines)
    top_names = named_in_top_comment(lines)
    top_text = ""
    while i < len(lines):
        if body[i] and not at_top:
            out.append(lines[i])
            i += 1
            continue
        if not is_comment(lines[i]):
            if lines[i].strip():
                at_top = False
            line = trailing_doc(lines[i])
            named = CLASS_LINE.match(line)
            if named and named.group(3) in top_names and not (out and is_doc(out[-1])):
                # A class the top comment describes, with no comment of its own.
                line = f"/** {top_text} */ {line}"
                top_names.discard(named.group(3))
            if i in shared and "///<" not in line:
                line = f"{line.rstrip()} ///< {shared[i]}\n"
            out.append(line)
            i += 1
            continue
        block = []
        while i < len(lines) and is_comment(lines[i]):
            block.append(COMMENT.match(lines[i]))
            i += 1
        next_line = lines[i] if i < len(lines) else ""
        if at_top:
            top_text = escaped(" ".join(m.group(2) for m in block))
            # The \file command takes the place of the #pragma once that follows.
            out.extend(f"{m.group(1)}//! {escaped(m.group(2))}\n" for m in block)
            out.append("//! \\file\n")
            if next_line.strip() == "#pragma once":
                i += 1
            at_top = False
        elif next_line.strip() and not OUT_OF_CLASS_DEFINITION.match(next_line):
            out.extend(f"{m.group(1)}/// {escaped(m.group(2))}\n" for m in block)
            # The declarations after the first one share the comment, appended to their last line.
            text = escaped(" ".join(m.group(2) for m in block))
            for end in shared_declarations(lines, i, len(block[0].group(1))):
                shared[end] = text
        else:
            out.extend(f"{m.group(1)}// {m.group(2)}\n" for m in block)
    return out


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        sys.stdout.write("".join(filter_lines(f.readlines())))


if __name__ == "__main__":
    main()
