# Pretty-printers of the types of py-printers.cc.  Loaded beside the
# program (auto-load, registered with its object file) or with -x
# (registered globally).

import vorn
import vorn.printing


class ListPrinter:
    """int_list: its size, and the values of its nodes as an array."""

    def __init__(self, val):
        self.val = val

    def to_string(self):
        return "int_list of %d" % int(self.val["size"])

    def children(self):
        node = self.val["head"]
        i = 0
        while node != 0:
            yield "[%d]" % i, node.dereference()["value"]
            node = node.dereference()["next"]
            i += 1

    def display_hint(self):
        return "array"


class ShapePrinter:
    """shape: the member of the union that its kind selects."""

    def __init__(self, val):
        self.val = val

    def to_string(self):
        kind = int(self.val["kind"])
        u = self.val["u"]
        if kind == 0:
            return "circle"
        if kind == 1:
            return "rect"
        if kind == 2:
            return u["label"].lazy_string()
        raise ValueError("bad shape kind %d" % kind)

    def children(self):
        kind = int(self.val["kind"])
        u = self.val["u"]
        if kind == 0:
            yield "radius", u["circle"]["radius"]
        elif kind == 1:
            yield "w", u["rect"]["w"]
            yield "h", u["rect"]["h"]


class SmallStringPrinter:
    """small_string: its characters, quoted."""

    def __init__(self, val):
        self.val = val

    def to_string(self):
        return self.val["m_buf"].string(length=int(self.val["m_len"]))

    def display_hint(self):
        return "string"


def build_printers():
    pp = vorn.printing.RegexpCollectionPrettyPrinter("py-printers")
    pp.add_printer("int_list", "^int_list$", ListPrinter)
    pp.add_printer("shape", "^shape$", ShapePrinter)
    pp.add_printer("small_string", "^small_string$", SmallStringPrinter)
    return pp


vorn.printing.register_pretty_printer(vorn.current_objfile(), build_printers())
