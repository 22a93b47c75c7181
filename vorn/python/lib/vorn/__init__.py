# The vorn package: the Python face of the debugger.  It carries every
# name of the built-in module _vorn and adds what is written in Python.

import sys

import _vorn
from _vorn import *

# The event registries: vorn.events.stop, vorn.events.exited and the rest.
import _vornevents as events

sys.modules["vorn.events"] = events


class _VornOutputFile:
    """Python's standard streams, written through the debugger's own so that
    paging and logging apply."""

    def __init__(self, stream):
        self._stream = stream

    def close(self):
        # Closing the debugger's stream is never right.
        return None

    def isatty(self):
        return False

    def writelines(self, iterable):
        for line in iterable:
            self.write(line)

    def flush(self):
        _vorn.flush(stream=self._stream)

    def write(self, s):
        _vorn.write(s, stream=self._stream)


sys.stdout = _VornOutputFile(_vorn.STDOUT)
sys.stderr = _VornOutputFile(_vorn.STDERR)

# Default prompt hook does nothing.
prompt_hook = None

# Ensure that sys.argv is set to something.

sys.argv = [""]

# Initial pretty printers.
pretty_printers = []

# Initial type printers.
type_printers = []
# Initial xmethod matchers.
xmethods = []
# Initial frame filters.
frame_filters = {}
# Initial frame unwinders.
frame_unwinders = []


def _execute_unwinders(pending_frame):
    """Run the unwinders of the current object files, program space and the
    global list, in that order; the first one that recognises the frame
    gives its unwind information and its name."""
    for objfile in objfiles():
        for unwinder in objfile.frame_unwinders:
            if unwinder.enabled:
                unwind_info = unwinder(pending_frame)
                if unwind_info is not None:
                    return (unwind_info, unwinder.name)
    for unwinder in current_progspace().frame_unwinders:
        if unwinder.enabled:
            unwind_info = unwinder(pending_frame)
            if unwind_info is not None:
                return (unwind_info, unwinder.name)
    for unwinder in frame_unwinders:
        if unwinder.enabled:
            unwind_info = unwinder(pending_frame)
            if unwind_info is not None:
                return (unwind_info, unwinder.name)
    return None


def execute_unwinders(pending_frame):
    result = _execute_unwinders(pending_frame)
    return None if result is None else result[0]


# Convenience variable to the data directory's Python code.
PYTHONDIR = sys.path[0] if sys.path else ""



def objfiles():
    "Return a sequence of the current program space's objfiles."
    return current_progspace().objfiles()


def solib_name(addr):
    """solib_name (Long) -> String.\n\
Return the name of the shared library holding a given address, or None."""
    return current_progspace().solib_name(addr)


