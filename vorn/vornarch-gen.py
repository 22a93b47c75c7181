#!/usr/bin/env python3
# Generate the architecture vector from its member table.
#
#   vornarch-gen.py COMPONENTS OUTDIR
#
# writes OUTDIR/vornarch-gen.h (hook types, accessors, predicates and
# setters), OUTDIR/vornarch-record.h (the record itself, for the modules
# that create and free vectors) and OUTDIR/vornarch-gen.cc (creation
# defaults, verification, dump and the accessor bodies).  A file whose text
# is unchanged is not rewritten, so dependants are not rebuilt.

import os
import sys

from gen_output import write_if_changed

components = []


class Component:
    def __init__(self, name, type, comment="", predefault=None,
                 postdefault=None, invalid=False, predicate=False,
                 printer=None, params=None, custom_accessor=False):
        self.name = name
        self.type = type
        self.comment = comment
        self.predefault = predefault
        self.postdefault = postdefault
        self.invalid = invalid
        self.predicate = predicate
        self.printer = printer
        self.params = params or []
        # The accessor is written by hand (it checks more than the
        # member); only its declaration and setter are generated.
        self.custom_accessor = custom_accessor
        components.append(self)

    def is_hook(self):
        return False


class Value(Component):
    pass


class Function(Component):
    def is_hook(self):
        return True

    def takes_arch(self):
        return False

    def ftype(self):
        return "vornarch_%s_ftype" % self.name

    def param_list(self):
        return ", ".join(join_type(t, n) for t, n in self.params)

    def arg_list(self):
        return ", ".join(n for _, n in self.params)

    def hook_params(self):
        """The parameters of the hook itself."""
        return self.param_list() or "void"

    def accessor_params(self):
        """The parameters of the accessor, the vector first."""
        rest = self.param_list()
        return "struct vornarch *vornarch" + (", " + rest if rest else "")

    def call_args(self):
        return self.arg_list()


class Method(Function):
    def takes_arch(self):
        return True

    def hook_params(self):
        rest = self.param_list()
        return "struct vornarch *vornarch" + (", " + rest if rest else "")

    def call_args(self):
        rest = self.arg_list()
        return "vornarch" + (", " + rest if rest else "")


def join_type(type_, name):
    """TYPE_ NAME, without a blank after a pointer star."""
    if type_.endswith("*") or type_.endswith("&"):
        return type_ + name
    return type_ + " " + name


# How the dump prints a value member, by its type.
PRINTERS = {
    "int": "plongest (vornarch->{0})",
    "ULONGEST": "plongest (vornarch->{0})",
    "enum call_dummy_location_type": "plongest (vornarch->{0})",
    "CORE_ADDR": "core_addr_to_string_nz (vornarch->{0})",
    "const struct floatformat **": "pformat (vornarch, vornarch->{0})",
    "const char *": "pstring (vornarch->{0})",
    "char **": "pstring_ptr (vornarch->{0})",
    "const char *const *": "pstring_list (vornarch->{0}).c_str ()",
}


def printer_of(c):
    if c.printer is not None:
        return c.printer.format(c.name)
    if c.is_hook():
        return "host_address_to_string ((void *) vornarch->{0})".format(
            c.name)
    if c.type in PRINTERS:
        return PRINTERS[c.type].format(c.name)
    # Tables and records the vector points at.
    return "host_address_to_string (vornarch->{0})".format(c.name)


def creation_value(c):
    if c.predefault is not None:
        return c.predefault
    return "0" if not c.is_hook() and not c.type.endswith("*") else "nullptr"


def accessor_check(c):
    """The condition the accessor asserts, or None."""
    if c.is_hook():
        if c.predicate or c.predefault is None:
            return "vornarch->%s != NULL" % c.name
        return None
    if c.predicate:
        return "vornarch->%s != %s" % (c.name, creation_value(c))
    if c.postdefault is not None or c.invalid is True:
        return "vornarch->%s != %s" % (c.name, creation_value(c))
    return None


def gen_header(out):
    out.append("/* The accessors, predicates and setters of the architecture"
               " vector.\n   Generated from vornarch-components.py by"
               " vornarch-gen.py.  */\n")
    out.append("#pragma once\n")
    for c in components:
        out.append("/* %s%s.  */" % (c.comment[:1].upper(), c.comment[1:]))
        if c.predicate:
            out.append("extern bool vornarch_%s_p (struct vornarch *vornarch);"
                       % c.name)
        if c.is_hook():
            out.append("typedef %s (%s) (%s);"
                       % (c.type, c.ftype (), c.hook_params()))
            out.append("extern %s (%s);"
                       % (join_type(c.type, "vornarch_" + c.name),
                          c.accessor_params()))
            out.append("extern void set_vornarch_%s (struct vornarch *vornarch,"
                       " %s *%s);" % (c.name, c.ftype(), c.name))
        else:
            out.append("extern %s (struct vornarch *vornarch);"
                       % join_type(c.type, "vornarch_" + c.name))
            out.append("extern void set_vornarch_%s (struct vornarch *vornarch,"
                       " %s);" % (c.name, join_type(c.type, c.name)))
        out.append("")


def gen_record(out):
    out.append("/* The record of an architecture vector, for the modules that"
               " make and free\n   vectors.  Generated from"
               " vornarch-components.py by vornarch-gen.py.  */\n")
    out.append("#pragma once\n")
    out.append('#include "vorn/vornarch.h"')
    out.append('#include "vorn/osabi.h"')
    out.append('#include "vornsupport/vorn_obstack.h"\n')
    out.append("struct vornarch")
    out.append("{")
    out.append("  /* False while the family's init function fills the vector;"
               " true once\n     verified and adopted.  */")
    out.append("  bool initialized_p = false;")
    out.append("  auto_obstack obstack;")
    out.append("  registry<vornarch> registry_fields;")
    out.append("  const struct bfd_arch_info *bfd_arch_info = nullptr;")
    out.append("  enum bfd_endian byte_order = BFD_ENDIAN_UNKNOWN;")
    out.append("  enum bfd_endian byte_order_for_code = BFD_ENDIAN_UNKNOWN;")
    out.append("  enum vorn_osabi osabi = VORN_OSABI_UNKNOWN;")
    out.append("  const struct target_desc *target_desc = nullptr;")
    out.append("  vornarch_tdep_up tdep;")
    out.append("  vornarch_dump_tdep_ftype *dump_tdep = nullptr;")
    out.append("")
    for c in components:
        if c.is_hook():
            out.append("  %s *%s = nullptr;" % (c.ftype(), c.name))
        else:
            init = "0" if not c.type.endswith("*") else "nullptr"
            if c.type.startswith("enum "):
                init = "{}"
            out.append("  %s = %s;" % (join_type(c.type, c.name), init))
    out.append("};")
    out.append("")
    out.append("/* Set every member of VORNARCH to its creation value.  */")
    out.append("extern void vornarch_init_members (struct vornarch *vornarch);")
    out.append("")
    out.append("/* Apply the verification defaults and collect the names of"
               " invalid members,\n   each after a newline and a tab.  */")
    out.append("extern void vornarch_verify_members (struct vornarch *vornarch,"
               " std::string &log);")
    out.append("")
    out.append("/* Dump every header field and member of VORNARCH to FILE.  */")
    out.append("extern void vornarch_dump_members (struct vornarch *vornarch,"
               " struct ui_file *file);")


def gen_source(out):
    out.append("/* The creation defaults, verification, dump and accessors of"
               " the\n   architecture vector.  Generated from"
               " vornarch-components.py by\n   vornarch-gen.py.  */\n")
    out.append('#include "vorn/defs.h"')
    out.append('#include "vorn/vornarch-record.h"')
    out.append('#include "vorn/vornarch-internal.h"')
    out.append("")

    out.append("void")
    out.append("vornarch_init_members (struct vornarch *vornarch)")
    out.append("{")
    for c in components:
        if c.predefault is not None:
            out.append("  vornarch->%s = %s;" % (c.name, c.predefault))
    out.append("}")
    out.append("")

    out.append("void")
    out.append("vornarch_verify_members (struct vornarch *vornarch,"
               " std::string &log)")
    out.append("{")
    for c in components:
        unset = ("vornarch->%s == %s" % (c.name, creation_value(c)))
        if c.postdefault is not None:
            out.append("  if (%s)" % unset)
            out.append("    vornarch->%s = %s;" % (c.name, c.postdefault))
        elif c.invalid is True:
            out.append("  if (%s)" % unset)
            out.append('    log += "\\n\\t%s";' % c.name)
        elif c.invalid:
            out.append("  if (%s)" % c.invalid)
            out.append('    log += "\\n\\t%s";' % c.name)
    out.append("}")
    out.append("")

    out.append("void")
    out.append("vornarch_dump_members (struct vornarch *vornarch,"
               " struct ui_file *file)")
    out.append("{")
    header = [("byte_order", "plongest (vornarch->byte_order)"),
              ("byte_order_for_code",
               "plongest (vornarch->byte_order_for_code)"),
              ("osabi", "plongest (vornarch->osabi)"),
              ("target_desc", "host_address_to_string (vornarch->target_desc)")]
    for name, expr in header:
        out.append('  vorn_printf (file, "vornarch_dump: %s = %%s\\n",'
                   % name)
        out.append("\t       %s);" % expr)
    for c in components:
        if c.predicate:
            out.append('  vorn_printf (file, "vornarch_dump: vornarch_%s_p ()'
                       ' = %%d\\n",' % c.name)
            out.append("\t       vornarch_%s_p (vornarch));" % c.name)
        if c.is_hook():
            out.append('  vorn_printf (file, "vornarch_dump: %s = <%%s>\\n",'
                       % c.name)
        else:
            out.append('  vorn_printf (file, "vornarch_dump: %s = %%s\\n",'
                       % c.name)
        out.append("\t       %s);" % printer_of(c))
    out.append("}")
    out.append("")

    for c in components:
        if c.predicate:
            out.append("bool")
            out.append("vornarch_%s_p (struct vornarch *vornarch)" % c.name)
            out.append("{")
            out.append("  vorn_assert (vornarch != NULL);")
            if c.is_hook():
                out.append("  return vornarch->%s != NULL;" % c.name)
            else:
                out.append("  return vornarch->%s != %s;"
                           % (c.name, creation_value(c)))
            out.append("}")
            out.append("")

        check = accessor_check(c)
        if c.is_hook() and c.custom_accessor:
            out.append("void")
            out.append("set_vornarch_%s (struct vornarch *vornarch,"
                       % c.name)
            out.append("\t\t%s *%s)" % (c.ftype(), c.name))
        elif c.is_hook():
            out.append(c.type)
            out.append("vornarch_%s (%s)" % (c.name, c.accessor_params()))
            out.append("{")
            out.append("  vorn_assert (vornarch != NULL);")
            if check:
                out.append("  vorn_assert (%s);" % check)
            out.append('  vornarch_debug_called ("vornarch_%s");' % c.name)
            ret = "" if c.type == "void" else "return "
            out.append("  %svornarch->%s (%s);" % (ret, c.name, c.call_args()))
            out.append("}")
            out.append("")
            out.append("void")
            out.append("set_vornarch_%s (struct vornarch *vornarch,"
                       % c.name)
            out.append("\t\t%s *%s)" % (c.ftype(), c.name))
        else:
            out.append(c.type)
            out.append("vornarch_%s (struct vornarch *vornarch)" % c.name)
            out.append("{")
            out.append("  vorn_assert (vornarch != NULL);")
            if check:
                out.append("  /* Not valid until verification settled it.  */")
                out.append("  vorn_assert (%s);" % check)
            out.append('  vornarch_debug_called ("vornarch_%s");' % c.name)
            out.append("  return vornarch->%s;" % c.name)
            out.append("}")
            out.append("")
            out.append("void")
            out.append("set_vornarch_%s (struct vornarch *vornarch,"
                       % c.name)
            out.append("\t\t%s)" % join_type(c.type, c.name))
        out.append("{")
        out.append("  vornarch->%s = %s;" % (c.name, c.name))
        out.append("}")
        out.append("")


def main():
    components_file, outdir = sys.argv[1], sys.argv[2]
    table = {"Value": Value, "Function": Function, "Method": Method}
    with open(components_file) as f:
        exec(compile(f.read(), components_file, "exec"), table)

    names = set()
    for c in components:
        if c.name in names:
            sys.exit("%s: duplicate member %s" % (components_file, c.name))
        names.add(c.name)

    os.makedirs(outdir, exist_ok=True)
    for name, gen in (("vornarch-gen.h", gen_header),
                      ("vornarch-record.h", gen_record),
                      ("vornarch-gen.cc", gen_source)):
        lines = []
        gen(lines)
        write_if_changed(os.path.join(outdir, name), "\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
