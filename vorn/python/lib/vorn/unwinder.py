# Unwinders written in Python: their base class and their registration
# with an object file, a program space or globally.

import vorn


class Unwinder(object):
    """The base of unwinders written in Python.

    An unwinder has a NAME, unique in the list it is registered in, and
    an ENABLED flag.  Calling it with a vorn.PendingFrame returns a
    vorn.UnwindInfo for frames it recognises, and None for the others."""

    def __init__(self, name):
        self.name = name
        self.enabled = True

    def __call__(self, pending_frame):
        """Recognise PENDING_FRAME or return None."""
        raise NotImplementedError("Unwinder __call__.")


def register_unwinder(locus, unwinder, replace=False):
    """Register UNWINDER with LOCUS: a vorn.Objfile, a vorn.Progspace, or
    None for the global list.

    The unwinder goes to the front of the list, so that the last one
    registered is tried first.  A second unwinder of the same name raises
    RuntimeError unless REPLACE, which removes the first one."""
    if locus is None:
        if vorn.parameter("verbose"):
            vorn.write("Registering global %s unwinder ...\n" % unwinder.name)
        locus = vorn
    elif isinstance(locus, vorn.Objfile) or isinstance(locus, vorn.Progspace):
        if vorn.parameter("verbose"):
            vorn.write(
                "Registering %s unwinder for %s ...\n"
                % (unwinder.name, locus.filename)
            )
    else:
        raise TypeError("locus should be vorn.Objfile or vorn.Progspace or None")

    i = 0
    for needle in locus.frame_unwinders:
        if needle.name == unwinder.name:
            if replace:
                del locus.frame_unwinders[i]
            else:
                raise RuntimeError("Unwinder %s already exists." % unwinder.name)
        i += 1
    locus.frame_unwinders.insert(0, unwinder)
    vorn.invalidate_cached_frames()
