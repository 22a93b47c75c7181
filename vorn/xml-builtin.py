#!/usr/bin/env python3
# Generate the DTDs built into the debugger from their element tables.
#
#   xml-builtin.py OUTPUT
#
# writes OUTPUT (xml-builtin.cc), the table xml_builtin of (file name, DTD
# text) pairs that the XML readers load their DTDs from.  A file whose
# text is unchanged is not rewritten.

import sys

from gen_output import write_if_changed

XINCLUDE_NS = "http://www.w3.org/2001/XInclude"

# Each DTD: its file name, a comment, and its declarations in order.  An
# element is (name, content model, [(attribute, type, default), ...]); a
# parameter entity that pulls in another DTD is ("%", name, system id).
DTDS = [
    ("vorn-target.dtd",
     "The root element of a target description is <target>.",
     [
         ("target",
          "(architecture?, osabi?, compatible*, feature*)",
          [("version", "CDATA", '#FIXED "1.0"')]),
         ("architecture", "(#PCDATA)", []),
         ("osabi", "(#PCDATA)", []),
         ("compatible", "(#PCDATA)", []),
         ("feature",
          "((vector | flags | struct | union )*, reg*)",
          [("name", "ID", "#REQUIRED")]),
         ("reg", "(description*)",
          [("name", "CDATA", "#REQUIRED"),
           ("bitsize", "CDATA", "#REQUIRED"),
           ("regnum", "CDATA", "#IMPLIED"),
           ("save-restore", "(yes | no)", "'yes'"),
           ("type", "CDATA", "'int'"),
           ("group", "CDATA", "#IMPLIED")]),
         ("vector", "EMPTY",
          [("id", "CDATA", "#REQUIRED"),
           ("type", "CDATA", "#REQUIRED"),
           ("count", "CDATA", "#REQUIRED")]),
         ("flags", "(field+)",
          [("id", "CDATA", "#REQUIRED"),
           ("size", "CDATA", "#REQUIRED")]),
         ("enum", "(evalue+)",
          [("id", "CDATA", "#REQUIRED"),
           ("size", "CDATA", "#REQUIRED")]),
         ("struct", "(field+)",
          [("id", "CDATA", "#REQUIRED"),
           ("size", "CDATA", "#IMPLIED")]),
         ("union", "(field+)",
          [("id", "CDATA", "#REQUIRED")]),
         ("field", "EMPTY",
          [("name", "CDATA", "#REQUIRED"),
           ("type", "CDATA", "#IMPLIED"),
           ("start", "CDATA", "#IMPLIED"),
           ("end", "CDATA", "#IMPLIED")]),
         ("evalue", "EMPTY",
          [("name", "CDATA", "#REQUIRED"),
           ("value", "CDATA", "#REQUIRED")]),
         ("%", "xinclude", "xinclude.dtd"),
     ]),
    ("library-list-aix.dtd",
     "The root element of an AIX library list is <library-list-aix>.",
     [
         ("library-list-aix", "(library)*",
          [("version", "CDATA", '#FIXED "1.0"')]),
         ("library",
          "(name, member, text_addr, text_size, data_addr, data_size)",
          [(a, "CDATA", "#REQUIRED")
           for a in ("name", "member", "text_addr", "text_size",
                     "data_addr", "data_size")]),
     ]),
    ("library-list.dtd",
     "The root element of a library list is <library-list>.",
     [
         ("library-list", "(library)*",
          [("version", "CDATA", "#IMPLIED")]),
         ("library", "(segment*, section*)",
          [("name", "CDATA", "#REQUIRED")]),
         ("segment", "EMPTY",
          [("address", "CDATA", "#REQUIRED")]),
         ("section", "EMPTY",
          [("address", "CDATA", "#REQUIRED")]),
     ]),
    ("library-list-svr4.dtd",
     "The root element of an SVR4 library list is <library-list-svr4>.",
     [
         ("library-list-svr4", "(library)*",
          [("version", "CDATA", "#REQUIRED"),
           ("main-lm", "CDATA", "#IMPLIED")]),
         ("library", "EMPTY",
          [("name", "CDATA", "#REQUIRED"),
           ("lm", "CDATA", "#REQUIRED"),
           ("l_addr", "CDATA", "#REQUIRED"),
           ("l_ld", "CDATA", "#REQUIRED"),
           ("lmid", "CDATA", "#IMPLIED")]),
     ]),
    ("osdata.dtd",
     "The root element of an OS data document is <osdata>.",
     [
         ("osdata", "(item*)",
          [("type", "CDATA", "#REQUIRED"),
           ("version", "CDATA", '#FIXED "1.0"')]),
         ("item", "(column*)", []),
         ("column", "(#PCDATA)",
          [("name", "CDATA", "#REQUIRED")]),
     ]),
    ("btrace.dtd",
     "A branch trace: blocks of instructions or processor packets.",
     [
         ("btrace", "(block* | pt)",
          [("version", "CDATA", '#FIXED "1.0"')]),
         ("block", "EMPTY",
          [("begin", "CDATA", "#REQUIRED"),
           ("end", "CDATA", "#REQUIRED")]),
         ("pt", "(pt-config?, raw?)", []),
         ("pt-config", "(cpu?)", []),
         ("cpu", "EMPTY",
          [("vendor", "CDATA", "#REQUIRED"),
           ("family", "CDATA", "#REQUIRED"),
           ("model", "CDATA", "#REQUIRED"),
           ("stepping", "CDATA", "#REQUIRED")]),
         ("raw", "(#PCDATA)", []),
     ]),
    ("btrace-conf.dtd",
     "The configuration of a branch trace.",
     [
         ("btrace-conf", "(bts?, pt?)",
          [("version", "CDATA", '#FIXED "1.0"')]),
         ("bts", "EMPTY",
          [("size", "CDATA", "#IMPLIED")]),
         ("pt", "EMPTY",
          [("size", "CDATA", "#IMPLIED")]),
     ]),
    ("threads.dtd",
     "The threads of a target, with their names and extra information.",
     [
         ("threads", "(thread)*", []),
         ("thread", "(#PCDATA)",
          [("id", "CDATA", "#REQUIRED"),
           ("core", "CDATA", "#IMPLIED"),
           ("name", "CDATA", "#IMPLIED"),
           ("handle", "CDATA", "#IMPLIED")]),
     ]),
    ("traceframe-info.dtd",
     "What a trace frame holds: memory ranges and state variables.",
     [
         ("traceframe-info", "(memory | tvar)*", []),
         ("memory", "EMPTY",
          [("start", "CDATA", "#REQUIRED"),
           ("length", "CDATA", "#REQUIRED")]),
         ("tvar", "EMPTY",
          [("id", "CDATA", "#REQUIRED")]),
     ]),
    ("xinclude.dtd",
     "Only whole documents can be included, and only as XML.",
     [
         ("xi:include", "EMPTY",
          [("xmlns:xi", "CDATA", '#FIXED "%s"' % XINCLUDE_NS),
           ("href", "CDATA", "#REQUIRED")]),
     ]),
]


def dtd_text(comment, decls):
    lines = ["<!-- %s -->" % comment]
    for decl in decls:
        if decl[0] == "%":
            lines.append('<!ENTITY %% %s SYSTEM "%s">' % (decl[1], decl[2]))
            lines.append("%%%s;" % decl[1])
            continue
        name, content, attrs = decl
        lines.append("<!ELEMENT %s %s>" % (name, content))
        if attrs:
            lines.append("<!ATTLIST %s" % name)
            for aname, atype, default in attrs:
                lines.append("\t%s\t%s\t%s" % (aname, atype, default))
            lines[-1] += ">"
    return "\n".join(lines) + "\n"


def c_string(text):
    out = []
    for line in text.splitlines(True):
        esc = line.replace("\\", "\\\\").replace('"', '\\"')
        esc = esc.replace("\n", "\\n")
        out.append('    "%s"' % esc)
    return "\n".join(out)


def main():
    output = sys.argv[1]
    parts = ["/* Generated by xml-builtin.py.  */\n\n",
             '#include "vorn/xml-support.h"\n\n',
             "const char *const xml_builtin[][2] = {\n"]
    for name, comment, decls in DTDS:
        parts.append('  { "%s",\n%s },\n' % (name,
                                              c_string(dtd_text(comment,
                                                                decls))))
    parts.append("  { nullptr, nullptr }\n};\n")
    write_if_changed(output, "".join(parts))

main()
