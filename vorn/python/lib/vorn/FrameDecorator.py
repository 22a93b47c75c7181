# Decorated frames: what a backtrace prints of a frame, each piece a
# method a frame filter may override.  The base decorator answers from
# the frame itself.

import vorn


class _FrameDecoratorBase(object):
    """Base of frame decorators.  BASE is a vorn.Frame or another
    decorator; every method not overridden asks BASE."""

    def __init__(self, base):
        self._base = base

    def _delegates(self, name):
        """Whether BASE is a decorator that answers NAME itself.  A
        vorn.Frame answers from the frame here, even where it has a
        method of that name."""
        return not isinstance(self._base, vorn.Frame) and hasattr(
            self._base, name
        )

    @staticmethod
    def __is_limited_frame(frame):
        """Frames with no symbols or debugger-made frames: only their
        name and address are known."""
        sal = frame.find_sal()
        if (
            not sal.symtab
            or not sal.symtab.filename
            or frame.type() == vorn.DUMMY_FRAME
            or frame.type() == vorn.SIGTRAMP_FRAME
        ):
            return True
        return False

    def elided(self):
        """The frames folded into this one, or None."""
        if self._delegates("elided"):
            return self._base.elided()
        return None

    def function(self):
        """The function name to print: a string, an address, or None."""
        if self._delegates("function"):
            return self._base.function()

        frame = self.inferior_frame()
        if frame.type() == vorn.DUMMY_FRAME:
            return "<function called from vorn>"
        elif frame.type() == vorn.SIGTRAMP_FRAME:
            return "<signal handler called>"

        func = frame.name()
        if not isinstance(func, str):
            # No name: the address lets the printer find a minimal symbol.
            return frame.pc()
        return func

    def address(self):
        """The frame's pc, or None."""
        if self._delegates("address"):
            return self._base.address()
        frame = self.inferior_frame()
        return frame.pc()

    def filename(self):
        """The source file name, or the shared library's, or None."""
        if self._delegates("filename"):
            return self._base.filename()

        frame = self.inferior_frame()
        sal = frame.find_sal()
        if not sal.symtab or not sal.symtab.filename:
            pc = frame.pc()
            return vorn.solib_name(pc)
        return sal.symtab.filename

    def frame_args(self):
        """The arguments: an iterable of items with a symbol and a value
        method, or None."""
        if self._delegates("frame_args"):
            return self._base.frame_args()

        frame = self.inferior_frame()
        if self.__is_limited_frame(frame):
            return None
        return FrameVars(frame).fetch_frame_args()

    def frame_locals(self):
        """The local variables, like frame_args, or None."""
        if self._delegates("frame_locals"):
            return self._base.frame_locals()

        frame = self.inferior_frame()
        if self.__is_limited_frame(frame):
            return None
        return FrameVars(frame).fetch_frame_locals()

    def line(self):
        """The line number, or None."""
        if self._delegates("line"):
            return self._base.line()

        frame = self.inferior_frame()
        if self.__is_limited_frame(frame):
            return None
        sal = frame.find_sal()
        if sal:
            return sal.line
        return None

    def inferior_frame(self):
        """The vorn.Frame decorated."""
        if self._delegates("inferior_frame"):
            return self._base.inferior_frame()
        return self._base


class FrameDecorator(_FrameDecoratorBase):
    """A frame decorator for frames of a program's own stack."""


class SymValueWrapper(object):
    """An argument or local item: SYMBOL is a vorn.Symbol or a name,
    VALUE a value or None (the debugger then reads the symbol)."""

    def __init__(self, symbol, value):
        self.sym = symbol
        self.val = value

    def value(self):
        return self.val

    def symbol(self):
        return self.sym


class FrameVars(object):
    """The variables of a frame, by the blocks of its function."""

    def __init__(self, frame):
        self.frame = frame

    def fetch_frame_locals(self):
        """Every local variable of the frame's blocks, innermost block
        first, up to the function's block."""
        lvars = []
        try:
            block = self.frame.block()
        except RuntimeError:
            block = None

        while block is not None:
            if block.is_global or block.is_static:
                break
            for sym in block:
                # Arguments are listed by fetch_frame_args.
                if sym.is_argument:
                    continue
                if sym.is_variable:
                    lvars.append(SymValueWrapper(sym, None))

            # The function's block is the last to look at.
            if block.function is not None:
                break

            block = block.superblock

        return lvars

    def fetch_frame_args(self):
        """The arguments of the frame's function."""
        args = []

        try:
            block = self.frame.block()
        except RuntimeError:
            block = None

        while block is not None:
            if block.is_global or block.is_static:
                break
            if block.function is not None:
                break
            block = block.superblock

        if block is not None:
            for sym in block:
                if not sym.is_argument:
                    continue
                args.append(SymValueWrapper(sym, None))

        return args
