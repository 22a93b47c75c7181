# Building blocks of pretty-printers: named printers with sub-printers,
# a collection looked up by regular expressions on type names, and their
# registration with an object file, a program space or globally.

import re

import vorn
import vorn.types


class PrettyPrinter(object):
    """A basic pretty-printer.

    NAME is the printer's name, unique among the printers of its locus.
    SUBPRINTERS is a list of the printers it is made of, or None; each has
    a name and an "enabled" flag.  Calling the printer with a vorn.Value
    returns an object that prints it, or None."""

    def __init__(self, name, subprinters=None):
        self.name = name
        self.subprinters = subprinters
        self.enabled = True

    def __call__(self, val):
        # The subclass provides the lookup.
        raise NotImplementedError("PrettyPrinter __call__")


class SubPrettyPrinter(object):
    """One part of a PrettyPrinter, with a name and an enabled flag."""

    def __init__(self, name):
        self.name = name
        self.enabled = True


def register_pretty_printer(obj, printer, replace=False):
    """Register PRINTER with OBJ: a vorn.Objfile, a vorn.Progspace, or None
    (or the vorn module) for the global list.

    PRINTER is a function of one argument, or an object with a NAME and
    an ENABLED attribute.  A named printer must be unique in its list:
    registering a second one of that name raises RuntimeError unless
    REPLACE, which removes the first one."""

    # A function has a __name__, a printer object a name.
    if not hasattr(printer, "__name__") and not hasattr(printer, "name"):
        raise TypeError("printer missing attribute: name")
    if hasattr(printer, "name") and not hasattr(printer, "enabled"):
        raise TypeError("printer missing attribute: enabled")
    if not hasattr(printer, "__call__"):
        raise TypeError("printer missing attribute: __call__")

    if hasattr(printer, "name"):
        name = printer.name
    else:
        name = printer.__name__
    if obj is None or obj is vorn:
        if vorn.parameter("verbose"):
            vorn.write("Registering global %s pretty-printer ...\n" % name)
        obj = vorn
    else:
        if vorn.parameter("verbose"):
            vorn.write(
                "Registering %s pretty-printer for %s ...\n" % (name, obj.filename)
            )

    # Printers implemented as functions are old-style.  In order to not
    # risk breaking anything we do not check __name__ here.
    if hasattr(printer, "name"):
        if not isinstance(printer.name, str):
            raise TypeError("printer name is not a string")
        # ";" separates a printer from its sub-printer in the commands
        # that list, enable and disable printers.
        if printer.name.find(";") >= 0:
            raise ValueError("semicolon ';' in printer name")
        i = 0
        for p in obj.pretty_printers:
            if hasattr(p, "name") and p.name == printer.name:
                if replace:
                    del obj.pretty_printers[i]
                    break
                else:
                    raise RuntimeError(
                        "pretty-printer already registered: %s" % printer.name
                    )
            i = i + 1

    obj.pretty_printers.insert(0, printer)


class RegexpCollectionPrettyPrinter(PrettyPrinter):
    """A collection of printers, each chosen by a regular expression that
    the type's name (typedefs stripped) must match.

    add_printer(NAME, REGEXP, GEN_PRINTER) adds one; GEN_PRINTER is called
    with the value and makes its printer."""

    class RegexpSubprinter(SubPrettyPrinter):
        def __init__(self, name, regexp, gen_printer):
            super(RegexpCollectionPrettyPrinter.RegexpSubprinter, self).__init__(name)
            self.regexp = regexp
            self.gen_printer = gen_printer
            self.compiled_re = re.compile(regexp)

    def __init__(self, name):
        super(RegexpCollectionPrettyPrinter, self).__init__(name, [])

    def add_printer(self, name, regexp, gen_printer):
        """Add a printer to the collection.

        NAME is the sub-printer's name, REGEXP a regular expression on the
        basic type name, GEN_PRINTER what makes the printer of a value."""

        self.subprinters.append(self.RegexpSubprinter(name, regexp, gen_printer))

    def __call__(self, val):
        """Lookup the pretty-printer for the provided value."""

        typename = vorn.types.get_basic_type(val.type).tag
        if not typename:
            typename = val.type.name
        if not typename:
            return None

        for printer in self.subprinters:
            if printer.enabled and printer.compiled_re.search(typename):
                return printer.gen_printer(val)

        return None


class _EnumInstance:
    """The printer of one value of a flag enumeration."""

    def __init__(self, enumerators, val):
        self.enumerators = enumerators
        self.val = val

    def to_string(self):
        flag_list = []
        v = int(self.val)
        any_found = False
        for e_name, e_value in self.enumerators:
            if v & e_value != 0:
                flag_list.append(e_name)
                v = v & ~e_value
                any_found = True
        if not any_found or v != 0:
            # Leftover value.
            flag_list.append("<unknown: 0x%x>" % v)
        return "0x%x [%s]" % (int(self.val), " | ".join(flag_list))


class FlagEnumerationPrinter(PrettyPrinter):
    """Prints a value of the enumeration ENUM_TYPE, whose enumerators are
    or'ed together, as the list of enumerators it holds ("0x5 [A | C]"),
    with any bits left over shown as unknown.  Registered by hand."""

    def __init__(self, enum_type):
        super(FlagEnumerationPrinter, self).__init__(enum_type)
        self.initialized = False

    def __call__(self, val):
        # Lazily compute the list of enumerators the first time it is used.
        if not self.initialized:
            self.initialized = True
            flags = vorn.lookup_type(self.name)
            self.enumerators = []
            for field in flags.fields():
                self.enumerators.append((field.name, field.enumval))
            # Sorting the enumerators by value usually does the right
            # thing.
            self.enumerators.sort(key=lambda x: x[1])

        if self.enabled:
            return _EnumInstance(self.enumerators, val)
        else:
            return None


# The printers that come with the package, looked up after all others.

_builtin_pretty_printers = RegexpCollectionPrettyPrinter("builtin")

register_pretty_printer(None, _builtin_pretty_printers)


def add_builtin_pretty_printer(name, regexp, printer):
    _builtin_pretty_printers.add_printer(name, regexp, printer)
