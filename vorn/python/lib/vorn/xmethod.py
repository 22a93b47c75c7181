# Xmethods: C++ methods and operators implemented in Python.  A matcher
# answers, for a class and a method name, the workers that implement it;
# a worker gives its argument types, its result type and the call.

import re

import vorn


class XMethod(object):
    """One xmethod of a matcher, with a NAME and an ENABLED flag."""

    def __init__(self, name):
        self.name = name
        self.enabled = True


class XMethodMatcher(object):
    """The base of matchers.

    NAME is unique among the matchers of the list it is registered in;
    METHODS, when not None, is a list of XMethod the matcher offers, each
    of which can be enabled or disabled on its own."""

    def __init__(self, name):
        self.name = name
        self.enabled = True
        self.methods = None

    def match(self, class_type, method_name):
        """The workers for METHOD_NAME of CLASS_TYPE (a vorn.Type): None,
        one worker or a sequence of them."""
        raise NotImplementedError("XMethodMatcher match")


class XMethodWorker(object):
    """The base of workers."""

    def get_arg_types(self):
        """The types of the arguments after the object: None, one
        vorn.Type or a sequence of them."""
        raise NotImplementedError("XMethodWorker get_arg_types")

    def get_result_type(self, *args):
        """The vorn.Type of the result for the object and ARGS."""
        raise NotImplementedError("XMethodWorker get_result_type")

    def __call__(self, *args):
        """The result of the call, ARGS being the object then the
        arguments, all vorn.Value."""
        raise NotImplementedError("XMethodWorker __call__")


class SimpleXMethodMatcher(XMethodMatcher):
    """A matcher of one method, implemented by a Python function.

    CLASS_MATCHER and METHOD_MATCHER are regular expressions for the class
    name and the method name; METHOD_FUNCTION is called with the object
    and the arguments; ARG_TYPES are the vorn.Type of the arguments."""

    class SimpleXMethodWorker(XMethodWorker):
        def __init__(self, method_function, arg_types):
            self._arg_types = arg_types
            self._method_function = method_function

        def get_arg_types(self):
            return self._arg_types

        def __call__(self, *args):
            return self._method_function(*args)

    def __init__(
        self, name, class_matcher, method_matcher, method_function, *arg_types
    ):
        XMethodMatcher.__init__(self, name)
        assert callable(method_function), (
            "The 'method_function' argument to 'SimpleXMethodMatcher' "
            "__init__ method should be a callable."
        )
        self._method_function = method_function
        self._class_matcher = class_matcher
        self._method_matcher = method_matcher
        self._arg_types = arg_types

    def match(self, class_type, method_name):
        cm = re.match(self._class_matcher, str(class_type.unqualified().tag))
        mm = re.match(self._method_matcher, method_name)
        if cm and mm:
            return SimpleXMethodMatcher.SimpleXMethodWorker(
                self._method_function, self._arg_types
            )


def _validate_xmethod_matcher(matcher):
    if not hasattr(matcher, "match"):
        return TypeError("Xmethod matcher is missing method: match")
    if not hasattr(matcher, "name"):
        return TypeError("Xmethod matcher is missing attribute: name")
    if not hasattr(matcher, "enabled"):
        return TypeError("Xmethod matcher is missing attribute: enabled")
    if not isinstance(matcher.name, str):
        return TypeError("Attribute 'name' of xmethod matcher is not a string")
    if matcher.name.find(";") >= 0:
        return ValueError("Xmethod matcher name cannot contain ';' in it")


def _lookup_xmethod_matcher(locus, name):
    for i in range(0, len(locus.xmethods)):
        if locus.xmethods[i].name == name:
            return i
    return -1


def register_xmethod_matcher(locus, matcher, replace=False):
    """Register MATCHER with LOCUS: a vorn.Objfile, a vorn.Progspace, or
    None for the global list.  A matcher of the same name raises
    RuntimeError unless REPLACE, which removes the first one."""
    err = _validate_xmethod_matcher(matcher)
    if err:
        raise err
    if not locus:
        locus = vorn
    if locus == vorn:
        locus_name = "global"
    else:
        locus_name = locus.filename
    index = _lookup_xmethod_matcher(locus, matcher.name)
    if index >= 0:
        if replace:
            del locus.xmethods[index]
        else:
            raise RuntimeError(
                "Xmethod matcher already registered with "
                "%s: %s" % (locus_name, matcher.name)
            )
    if vorn.parameter("verbose"):
        vorn.write(
            "Registering xmethod matcher '%s' with %s ...\n"
            % (matcher.name, locus_name)
        )
    locus.xmethods.insert(0, matcher)
