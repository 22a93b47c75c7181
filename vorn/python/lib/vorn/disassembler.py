# Disassemblers written in Python: their base class, their registration
# per architecture, and the dispatcher the debugger calls for every
# instruction while one is registered.

import _vorn.disassembler
import vorn
from _vorn.disassembler import *

# The registered disassemblers, by architecture name; None is the key of
# the disassembler for every architecture.
_disassemblers_dict = {}


class Disassembler(object):
    """The base of disassemblers written in Python.  NAME names it in
    messages."""

    def __init__(self, name):
        self.name = name

    def __call__(self, info):
        """Disassemble the instruction INFO, a DisassembleInfo, into a
        DisassemblerResult, or return None for the built-in one to do
        it."""
        raise NotImplementedError("Disassembler.__call__")


def register_disassembler(disassembler, architecture=None):
    """Register DISASSEMBLER for the architecture named ARCHITECTURE, or
    for every architecture when it is None.  A disassembler of None
    removes the one registered.  Returns the disassembler replaced, or
    None."""

    if not isinstance(disassembler, Disassembler) and disassembler is not None:
        raise TypeError("disassembler should sub-class vorn.disassembler.Disassembler")

    old = None
    if architecture in _disassemblers_dict:
        old = _disassemblers_dict[architecture]
        del _disassemblers_dict[architecture]
    if disassembler is not None:
        _disassemblers_dict[architecture] = disassembler

    # The debugger calls into Python only while some disassembler is
    # registered.
    _vorn.disassembler._set_enabled(len(_disassemblers_dict) > 0)

    # Cached disassembly may hold text from another disassembler.
    vorn.invalidate_cached_frames()

    return old


def _print_insn(info):
    """The hook of the debugger: the result of the disassembler of INFO's
    architecture, or of the one for every architecture, or None."""

    name = info.architecture.name()
    if name in _disassemblers_dict:
        disassembler = _disassemblers_dict[name]
    elif None in _disassemblers_dict:
        disassembler = _disassemblers_dict[None]
    else:
        return None
    return disassembler(info)
