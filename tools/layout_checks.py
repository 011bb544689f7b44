#!/usr/bin/env python3
"""Writes a layout-check test module from the description of the types.

Usage: layout_checks.py DESCRIPTION PROGRAM OUTPUT

The description (tools/layout_checks.txt) gives the platform's published
i386 facts about the base types and, for each program, the types whose
layout its module "generated" checks.  The expected values are worked out
here from the description by the platform's layout rules, never from our
headers: the compiler supplies the values found when it builds the module
against the headers, so a header that moves a field fails the test.

Description format, one statement a line, '#' starts a comment:

  base NAME SIZE ALIGN        a type whose layout is a given fact
  program NAME                starts the section of a test program
  include HEADER              a header the module includes
  first-line N                the line of the first check
  gap N                       lines from a type's last check to the next
  gap-before NAME N           the same, before one type only
  struct NAME [pack N] [= ALIGN SIZE]
                              a structure checked whole and by field
  fields NAME [pack N] [= ALIGN SIZE]
                              a structure checked field by field only
  record NAME [pack N] [= ALIGN SIZE]
                              a structure that is only a pointer target
      FIELD TYPE              (indented) a field; "- FIELD TYPE" is not
                              checked but takes its place in the layout
  pointer NAME [TARGET]       a pointer, with the type it points to
  handle NAME                 a procedure or handle type

TYPE is a type name, "NAME *" for a pointer, or "NAME[N]" for an array.
"= ALIGN SIZE" states the published alignment and size of a structure;
the generator stops when its own result differs, as a check of the
description itself.  Types stand in the module in description order and
the checks run in byte order of the type names.
"""

import re
import sys

POINTER_SIZE = 4


class DescriptionError(Exception):
    pass


class Structure:
    def __init__(self, name, form, pack, stated, line):
        self.name = name
        self.form = form  # struct, fields or record
        self.pack = pack
        self.stated = stated
        self.fields = []  # (name, type, checked)
        self.line = line


class Program:
    def __init__(self, name):
        self.name = name
        self.includes = []
        self.first_line = None
        self.gap = None
        self.gap_before = {}
        self.entries = []  # (kind, name, detail)


def parse(path):
    base = {}
    structures = {}
    programs = {}
    program = None
    current = None
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            text = raw.split("#", 1)[0].rstrip()
            if not text.strip():
                continue
            where = "%s:%d" % (path, number)
            if raw[0] in " \t":
                if current is None:
                    raise DescriptionError("%s: a field outside a structure" % where)
                words = text.split(None, 1)
                checked = True
                if words[0] == "-":
                    checked = False
                    words = words[1].split(None, 1)
                if len(words) != 2:
                    raise DescriptionError("%s: a field needs a name and a type" % where)
                current.fields.append((words[0], words[1].strip(), checked))
                continue
            current = None
            words = text.split()
            keyword, args = words[0], words[1:]
            if keyword == "base":
                base[args[0]] = (int(args[1]), int(args[2]))
            elif keyword == "program":
                program = programs.setdefault(args[0], Program(args[0]))
            elif keyword in ("include", "first-line", "gap", "gap-before", "pointer", "handle",
                             "struct", "fields", "record"):
                if keyword != "record" and program is None:
                    raise DescriptionError("%s: '%s' outside a program" % (where, keyword))
                if keyword == "include":
                    program.includes.append(args[0])
                elif keyword == "first-line":
                    program.first_line = int(args[0])
                elif keyword == "gap":
                    program.gap = int(args[0])
                elif keyword == "gap-before":
                    program.gap_before[args[0]] = int(args[1])
                elif keyword == "pointer":
                    program.entries.append(("pointer", args[0], args[1] if len(args) > 1 else None))
                elif keyword == "handle":
                    program.entries.append(("handle", args[0], None))
                else:
                    name, rest = args[0], args[1:]
                    pack = None
                    stated = None
                    while rest:
                        if rest[0] == "pack":
                            pack = int(rest[1])
                            rest = rest[2:]
                        elif rest[0] == "=":
                            stated = (int(rest[1]), int(rest[2]))
                            rest = rest[3:]
                        else:
                            raise DescriptionError("%s: unknown word '%s'" % (where, rest[0]))
                    if name in structures:
                        raise DescriptionError("%s: %s described twice" % (where, name))
                    current = Structure(name, keyword, pack, stated, where)
                    structures[name] = current
                    if keyword != "record":
                        program.entries.append((keyword, name, None))
            else:
                raise DescriptionError("%s: unknown statement '%s'" % (where, keyword))
    return base, structures, programs


class Layouts:
    """Alignment and size of every described type, by the platform's rules:
    a field lies at the first multiple of its alignment (its type's,
    limited by the packing) after the field before it; a structure aligns
    as its most aligned field and its size is rounded up to that."""

    def __init__(self, base, structures):
        self.base = base
        self.structures = structures
        self.cache = {}

    def of(self, type_name):
        type_name = type_name.strip()
        if type_name.endswith("*"):
            return (POINTER_SIZE, POINTER_SIZE)
        array = re.fullmatch(r"(.+)\[(\d+)\]", type_name)
        if array:
            align, size = self.of(array.group(1))
            return (align, size * int(array.group(2)))
        if type_name in self.base:
            size, align = self.base[type_name]
            return (align, size)
        if type_name in self.structures:
            return self.structure(self.structures[type_name])[:2]
        raise DescriptionError("no layout for the type '%s'" % type_name)

    def structure(self, s):
        """(alignment, size, [(field, type, checked, size, alignment, offset)])"""
        if s.name in self.cache:
            return self.cache[s.name]
        offset = 0
        largest = 1
        fields = []
        for name, type_name, checked in s.fields:
            align, size = self.of(type_name)
            if s.pack:
                align = min(align, s.pack)
            offset = (offset + align - 1) // align * align
            fields.append((name, type_name, checked, size, align, offset))
            offset += size
            largest = max(largest, align)
        result = (largest, (offset + largest - 1) // largest * largest, fields)
        if s.stated and s.form != "fields" and s.stated != result[:2]:
            raise DescriptionError("%s: %s works out as (%d, %d), not the stated (%d, %d)"
                                   % (s.line, s.name, result[0], result[1], s.stated[0], s.stated[1]))
        self.cache[s.name] = result
        return result


PROLOGUE = """/* Generated by the build from tools/layout_checks.txt by
   tools/layout_checks.py: the layout checks of %(program)s.  Each check
   compares an alignment, size or offset of a type as our headers declare
   it with the platform's published 32-bit x86 layout; the expected values
   come from the description, the values found from the compiler. */
%(includes)s
#include "test.h"

/* The alignment of a field as it lies in its structure: its type's,
   limited by the structure's packing. */
#define FIELD_ALIGNMENT(type, field) __alignof__(((type *)0)->field)

/* The alignment and the size of a type. */
#define TEST_TYPE(type, align, size) \\
    ok(TYPE_ALIGNMENT(type) == (align), "TYPE_ALIGNMENT(" #type ") == %%d (expected " #align ")\\n", \\
       (int)TYPE_ALIGNMENT(type)); \\
    ok(sizeof(type) == (size), "sizeof(" #type ") == %%d (expected " #size ")\\n", (int)sizeof(type))

/* The alignment and the size of the type a pointer type points to. */
#define TEST_TARGET(pointer, align, size) \\
    ok(TYPE_ALIGNMENT(*(pointer)0) == (align), "TYPE_ALIGNMENT(*(" #pointer ")0) == %%d (expected " #align ")\\n", \\
       (int)TYPE_ALIGNMENT(*(pointer)0)); \\
    ok(sizeof(*(pointer)0) == (size), "sizeof(*(" #pointer ")0) == %%d (expected " #size ")\\n", \\
       (int)sizeof(*(pointer)0))

/* The size, alignment and offset of a field; the size is the field's own,
   which the message names by the field's published type. */
#define TEST_FIELD(type, field, field_type, size, align, offset) \\
    ok(sizeof(((type *)0)->field) == (size), "sizeof(" field_type ") == %%d (expected " #size ")\\n", \\
       (int)sizeof(((type *)0)->field)); \\
    ok(FIELD_ALIGNMENT(type, field) == (align), \\
       "FIELD_ALIGNMENT(" #type ", " #field ") == %%d (expected " #align ")\\n", (int)FIELD_ALIGNMENT(type, field)); \\
    ok(FIELD_OFFSET(type, field) == (offset), "FIELD_OFFSET(" #type ", " #field ") == %%ld (expected " #offset ")\\n", \\
       (long)FIELD_OFFSET(type, field))
"""


def function_name(type_name):
    return "check_%s_layout" % type_name.lower()


def check_lines(kind, name, detail, layouts):
    """The lines of one type's checks, in order."""
    lines = []
    if kind in ("pointer", "handle"):
        # Pointers, procedures and handles are all pointer-sized.
        lines.append("TEST_TYPE(%s, %d, %d);" % (name, POINTER_SIZE, POINTER_SIZE))
        if kind == "pointer" and detail:
            align, size = layouts.of(detail)
            lines.append("TEST_TARGET(%s, %d, %d);" % (name, align, size))
        return lines
    structure = layouts.structures[name]
    align, size, fields = layouts.structure(structure)
    if kind == "struct":
        lines.append("TEST_TYPE(%s, %d, %d);" % (name, align, size))
    for field, type_name, checked, fsize, falign, offset in fields:
        if checked:
            lines.append('TEST_FIELD(%s, %s, "%s", %d, %d, %d);' % (name, field, type_name, fsize, falign, offset))
    return lines


def layout_module(base, structures, program):
    layouts = Layouts(base, structures)
    includes = "\n".join("#include <%s>" % h for h in program.includes)
    out = (PROLOGUE % {"program": program.name, "includes": includes}).rstrip("\n").split("\n")
    first = program.first_line
    previous_last = None
    for kind, name, detail in program.entries:
        lines = check_lines(kind, name, detail, layouts)
        if previous_last is not None:
            first = previous_last + program.gap_before.get(name, program.gap)
        head = first - 2  # the line of the function's name; "{" follows
        if len(out) > head - 2:
            raise DescriptionError("the checks of %s cannot start on line %d" % (name, first))
        if previous_last is None and len(out) < head - 3:
            out.append("")
            out.append("/* Every check stands on the line that its description gives it. */")
        while len(out) < head - 1:
            out.append("")
        out.append("static void %s(void)" % function_name(name))
        out.append("{")
        out.extend("    " + text for text in lines)
        previous_last = len(out)
        out.append("}")
    out.append("")
    out.append("static void run_layout_checks(void)")
    out.append("{")
    for name in sorted(entry[1] for entry in program.entries):
        out.append("    %s();" % function_name(name))
    out.append("}")
    out.append("")
    out.append('extern "C" void generated_entry(void)')
    out.append("{")
    out.append("    run_layout_checks();")
    out.append("}")
    return "\n".join(out) + "\n"


def main(argv):
    if len(argv) != 4:
        sys.stderr.write("usage: layout_checks.py DESCRIPTION PROGRAM OUTPUT\n")
        return 2
    try:
        base, structures, programs = parse(argv[1])
        if argv[2] not in programs:
            raise DescriptionError("%s: no program %s" % (argv[1], argv[2]))
        program = programs[argv[2]]
        if program.first_line is None or program.gap is None:
            raise DescriptionError("program %s needs first-line and gap" % program.name)
        text = layout_module(base, structures, program)
    except DescriptionError as e:
        sys.stderr.write("layout_checks: %s\n" % e)
        return 1
    with open(argv[3], "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
