// What a full recording answers to Python: its method and its format,
// which are both the method's name.

#include "vorn/python/py-record.h"

static PyObject *
recpy_full_name (PyObject *self, void *closure)
{
  return PyUnicode_FromString ("full");
}

const recpy_method_ops recpy_full_ops = {
  { recpy_full_name,		/* method */
    recpy_full_name },		/* format */
  nullptr,
};
