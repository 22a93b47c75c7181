// What a branch-trace recording answers to Python.  A thread holds no
// branch trace of its own here, so only the method is known and every
// query of the trace is left unanswered.

#include "vorn/python/py-record.h"

static PyObject *
recpy_bt_method (PyObject *self, void *closure)
{
  return PyUnicode_FromString ("btrace");
}

const recpy_method_ops recpy_btrace_ops = {
  { recpy_bt_method },
  nullptr,
};
