# Frame filters: gathering them from their three places, ordering them by
# priority and running a backtrace's frames through them.

import collections
import itertools

import vorn
from vorn.FrameDecorator import FrameDecorator
from vorn.FrameIterator import FrameIterator


def get_priority(filter_item):
    """The priority of a frame filter: its "priority" attribute."""
    return getattr(filter_item, "priority", 0)


def set_priority(filter_item, priority):
    """Set the priority of a frame filter."""
    filter_item.priority = priority


def get_enabled(filter_item):
    """Whether a frame filter is on: its "enabled" attribute."""
    return getattr(filter_item, "enabled", False)


def set_enabled(filter_item, state):
    """Switch a frame filter on or off."""
    filter_item.enabled = state


def return_list(name):
    """The frame-filter dictionary named NAME: "global", "progspace", or
    the file name of an object file.  Raises KeyError when none
    matches."""
    if name == "all":
        glob = vorn.frame_filters.values()
        prog = vorn.current_progspace().frame_filters.values()
        return_iter = itertools.chain(glob, prog)
        for objfile in vorn.objfiles():
            return_iter = itertools.chain(
                return_iter, objfile.frame_filters.values()
            )
        return return_iter

    if name == "global":
        return vorn.frame_filters
    else:
        if name == "progspace":
            cp = vorn.current_progspace()
            return cp.frame_filters
        else:
            for objfile in vorn.objfiles():
                if name == objfile.filename:
                    return objfile.frame_filters

    msg = "Cannot find frame-filter dictionary for '" + name + "'"
    raise KeyError(msg)


def _sort_list():
    """Every enabled frame filter of the global dictionary, the current
    program space and its object files, highest priority first."""
    all_filters = return_list("all")
    sorted_frame_filters = sorted(all_filters, key=get_priority, reverse=True)
    sorted_frame_filters = filter(get_enabled, sorted_frame_filters)
    return sorted_frame_filters


def execute_frame_filters(frame, frame_low, frame_high):
    """The decorated frames of a backtrace from FRAME, through every
    enabled frame filter, or None when no filter is enabled.

    FRAME_LOW is the first frame to give, counted from FRAME; a negative
    FRAME_LOW asks for that many outermost frames.  FRAME_HIGH is the last
    frame to give (inclusive), -1 for no limit."""

    # The filters may change while the stack is walked: take them now.
    sorted_list = list(_sort_list())

    # Nothing to do: the debugger prints its own backtrace.
    if len(sorted_list) == 0:
        return None

    frame_iterator = FrameIterator(frame)

    # Every frame starts out decorated by the base decorator, so that
    # filters see decorators only.
    frame_iterator = map(FrameDecorator, frame_iterator)

    for ff in sorted_list:
        frame_iterator = ff.filter(frame_iterator)

    # The outermost frames: keep the last -FRAME_LOW of the filtered
    # sequence.
    if frame_low < 0:
        count = 0
        slice_length = abs(frame_low)
        sliced = collections.deque()

        for frame_item in frame_iterator:
            if count >= slice_length:
                sliced.popleft()
            count = count + 1
            sliced.append(frame_item)

        return iter(sliced)

    if frame_high == -1:
        frame_high = None
    else:
        # The last frame is included.
        frame_high = frame_high + 1

    sliced = itertools.islice(frame_iterator, frame_low, frame_high)

    return sliced
