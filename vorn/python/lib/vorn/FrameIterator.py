# Walks a stack from a given frame outwards, for frame filters.

class FrameIterator(object):
    """An iterator of vorn.Frame objects, from FRAME_OBJ to the outermost
    frame."""

    def __init__(self, frame_obj):
        super(FrameIterator, self).__init__()
        self.frame = frame_obj

    def __iter__(self):
        return self

    def next(self):
        result = self.frame
        if result is None:
            raise StopIteration
        self.frame = result.older()
        return result

    def __next__(self):
        return self.next()
