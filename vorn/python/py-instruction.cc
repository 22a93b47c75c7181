// vorn.Instruction: the base of every recorded instruction, which names
// the attributes an instruction has and answers none of them itself.

#include "vorn/python/py-instruction.h"

static PyObject *
py_insn_not_implemented (PyObject *self, void *closure)
{
  PyErr_SetString (PyExc_NotImplementedError, _("Not implemented."));
  return nullptr;
}

static PyGetSetDef py_insn_getset[] = {
  { "pc", py_insn_not_implemented, nullptr, "instruction address", nullptr },
  { "data", py_insn_not_implemented, nullptr, "instruction memory", nullptr },
  { "decoded", py_insn_not_implemented, nullptr, "decoded instruction",
    nullptr },
  { "size", py_insn_not_implemented, nullptr, "instruction size in bytes",
    nullptr },
  { nullptr }
};

static PyTypeObject py_insn_type = {
  PyVarObject_HEAD_INIT (nullptr, 0)
};

PyTypeObject *
py_insn_get_insn_type ()
{
  /* Filled in here rather than statically so that a failed PyType_Ready
     leaves nothing half-made for the next try.  */
  if (py_insn_type.tp_flags & Py_TPFLAGS_READY)
    return &py_insn_type;

  py_insn_type.tp_name = "vorn.Instruction";
  py_insn_type.tp_basicsize = sizeof (PyObject);
  py_insn_type.tp_flags = Py_TPFLAGS_DEFAULT;
  py_insn_type.tp_doc = "VORN instruction object";
  py_insn_type.tp_getset = py_insn_getset;
  py_insn_type.tp_new = PyType_GenericNew;
  if (PyType_Ready (&py_insn_type) < 0)
    return nullptr;
  return &py_insn_type;
}

int
vornpy_initialize_instruction ()
{
  return py_insn_get_insn_type () == nullptr ? -1 : 0;
}
