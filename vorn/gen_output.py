"""Output helper shared by the debugger's build-time generators."""

import os


def write_if_changed(path, text):
    """Write TEXT to PATH unless it already holds it, so that an unchanged
    output keeps its time stamp and nothing that includes it is rebuilt.
    The file is replaced whole, never left half written."""
    try:
        with open(path) as f:
            if f.read() == text:
                return
    except OSError:
        pass
    tmp = path + ".tmp"
    with open(tmp, "w") as f:
        f.write(text)
    os.replace(tmp, path)
