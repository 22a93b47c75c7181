# Utilities for working with types, and the type recognizers that rewrite
# the names of types as they are printed.

import vorn


def get_basic_type(type_):
    """Return the "basic" type of a type: without references, qualifiers
    and typedefs."""
    while (type_.code == vorn.TYPE_CODE_REF
           or type_.code == vorn.TYPE_CODE_RVALUE_REF
           or type_.code == vorn.TYPE_CODE_TYPEDEF):
        if (type_.code == vorn.TYPE_CODE_REF
                or type_.code == vorn.TYPE_CODE_RVALUE_REF):
            type_ = type_.target()
        else:
            type_ = type_.strip_typedefs()
    return type_.unqualified()


def has_field(type_, field):
    """Whether the structure or union TYPE_, or one of its base classes,
    has a field named FIELD."""
    type_ = get_basic_type(type_)
    if (type_.code != vorn.TYPE_CODE_STRUCT
            and type_.code != vorn.TYPE_CODE_UNION):
        raise TypeError("not a struct or union")
    for f in type_.fields():
        if f.is_base_class:
            if has_field(f.type, field):
                return True
        else:
            # NAME is None for anonymous fields.
            if f.name == field:
                return True
    return False


def make_enum_dict(enum_type):
    """A dictionary of the enumerators of ENUM_TYPE: name to value."""
    if enum_type.code != vorn.TYPE_CODE_ENUM:
        raise TypeError("not an enum type")
    enum_dict = {}
    for field in enum_type.fields():
        enum_dict[field.name] = field.enumval
    return enum_dict


def deep_items(type_):
    """Iterate over the (name, field) pairs of a structure, descending into
    anonymous members."""
    for k, v in type_.iteritems():
        if k:
            yield k, v
        else:
            for i in deep_items(v.type):
                yield i


class TypePrinter(object):
    """The base class of type printers: NAME and ENABLED, and
    instantiate() giving a recognizer object with a recognize(type)
    method."""

    def __init__(self, name):
        self.name = name
        self.enabled = True

    def instantiate(self):
        return None


# Helper function for computing the list of type recognizers.
def _get_some_type_recognizers(result, plist):
    for printer in plist:
        if printer.enabled:
            inst = printer.instantiate()
            if inst is not None:
                result.append(inst)
    return None


def get_type_recognizers():
    "Return a list of the enabled type recognizers for the current context."
    result = []

    # First try the objfiles.
    for objfile in vorn.objfiles() if hasattr(vorn, "Objfile") else ():
        _get_some_type_recognizers(result, objfile.type_printers)
    # Now try the program space.
    if hasattr(vorn, "Progspace"):
        _get_some_type_recognizers(result, vorn.current_progspace().type_printers)
    # Finally, globals.
    _get_some_type_recognizers(result, vorn.type_printers)

    return result


def apply_type_recognizers(recognizers, type_obj):
    """Apply the given list of type recognizers to the type TYPE_OBJ.
    If any recognizer in the list recognizes TYPE_OBJ, returns the name
    given by the recognizer.  Otherwise, this returns None."""
    for r in recognizers:
        result = r.recognize(type_obj)
        if result is not None:
            return result
    return None


def register_type_printer(locus, printer):
    """Register a type printer.
    PRINTER is the type printer instance.
    LOCUS is either an objfile, a program space, or None, indicating
    global registration."""

    if locus is None:
        locus = vorn
    locus.type_printers.insert(0, printer)
