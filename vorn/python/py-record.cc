// Recording from Python: starting, finding and stopping the recording of
// the selected thread, and vorn.Record, which hands each query to the
// recording method that made it.

#include "vorn/python/py-record.h"

#include "vorn/inferior.h"
#include "vorn/target.h"
#include "vorn/thread.h"

extern PyTypeObject recpy_record_type;

thread_info *
recpy_thread (PyObject *thread_obj)
{
  if (thread_obj == nullptr)
    return nullptr;
  return ((thread_object *) thread_obj)->thread;
}

/* The answers of SELF's recording method; null for none.  */

static const recpy_method_ops *
recpy_ops (PyObject *self)
{
  switch (((const recpy_record_object *) self)->method)
    {
    case RECORD_METHOD_FULL:
      return &recpy_full_ops;
    case RECORD_METHOD_BTRACE:
      return &recpy_btrace_ops;
    default:
      return nullptr;
    }
}

static PyObject *
recpy_not_implemented ()
{
  PyErr_SetString (PyExc_NotImplementedError, _("Not implemented."));
  return nullptr;
}

/* Every attribute of vorn.Record; CLOSURE is its recpy_query.  */

static PyObject *
recpy_query_getter (PyObject *self, void *closure)
{
  const recpy_method_ops *ops = recpy_ops (self);
  getter query = nullptr;
  if (ops != nullptr)
    query = ops->queries[(intptr_t) closure];
  if (query == nullptr)
    return recpy_not_implemented ();
  return query (self, closure);
}

static PyObject *
recpy_goto (PyObject *self, PyObject *args)
{
  const recpy_method_ops *ops = recpy_ops (self);
  if (ops == nullptr || ops->goto_insn == nullptr)
    return recpy_not_implemented ();
  return ops->goto_insn (self, args);
}

void
recpy_dealloc (PyObject *self)
{
  Py_XDECREF (((recpy_record_object *) self)->thread);
  Py_TYPE (self)->tp_free (self);
}

/* ---- Module functions.  */

PyObject *
vornpy_start_recording (PyObject *self, PyObject *args)
{
  const char *method = nullptr;
  const char *format = nullptr;

  if (!PyArg_ParseTuple (args, "|ss", &method, &format))
    return nullptr;

  try
    {
      record_start (method, format, 0);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  return vornpy_current_recording (self, nullptr);
}

PyObject *
vornpy_current_recording (PyObject *self, PyObject *args)
{
  if (find_record_target () == nullptr)
    Py_RETURN_NONE;

  thread_info *tp = inferior_thread ();
  enum record_method method;
  try
    {
      method = target_record_method (tp->ptid);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  vornpy_object_ref thread (thread_to_thread_object (tp));
  if (thread == nullptr)
    return nullptr;

  recpy_record_object *ret = PyObject_New (recpy_record_object,
					   &recpy_record_type);
  if (ret == nullptr)
    return nullptr;
  ret->thread = thread.release ();
  ret->method = method;
  return (PyObject *) ret;
}

PyObject *
vornpy_stop_recording (PyObject *self, PyObject *args)
{
  try
    {
      record_stop (0);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  Py_RETURN_NONE;
}

/* ---- The type.  */

static PyGetSetDef recpy_record_getset[] = {
  { "method", recpy_query_getter, nullptr, "Current recording method.",
    (void *) RECPY_METHOD },
  { "format", recpy_query_getter, nullptr, "Current recording format.",
    (void *) RECPY_FORMAT },
  { "replay_position", recpy_query_getter, nullptr,
    "Current replay position.", (void *) RECPY_REPLAY_POSITION },
  { "instruction_history", recpy_query_getter, nullptr,
    "List of instructions in current recording.",
    (void *) RECPY_INSTRUCTION_HISTORY },
  { "function_call_history", recpy_query_getter, nullptr,
    "List of function calls in current recording.",
    (void *) RECPY_FUNCTION_CALL_HISTORY },
  { "begin", recpy_query_getter, nullptr,
    "First instruction in current recording.", (void *) RECPY_BEGIN },
  { "end", recpy_query_getter, nullptr,
    "One past the last instruction in current recording.  This is "
    "typically the current instruction and is used for e.g. "
    "record.goto (record.end).", (void *) RECPY_END },
  { nullptr }
};

static PyMethodDef recpy_record_methods[] = {
  { "goto", recpy_goto, METH_VARARGS,
    "goto (instruction|function_call) -> None.\n\
Rewind to given location." },
  { nullptr }
};

PyTypeObject recpy_record_type = {
  PyVarObject_HEAD_INIT (nullptr, 0)
  "vorn.Record",		  /* tp_name */
  sizeof (recpy_record_object),	  /* tp_basicsize */
  0,				  /* tp_itemsize */
  recpy_dealloc,		  /* tp_dealloc */
  0,				  /* tp_vectorcall_offset */
  0,				  /* tp_getattr */
  0,				  /* tp_setattr */
  0,				  /* tp_as_async */
  0,				  /* tp_repr */
  0,				  /* tp_as_number */
  0,				  /* tp_as_sequence */
  0,				  /* tp_as_mapping */
  0,				  /* tp_hash */
  0,				  /* tp_call */
  0,				  /* tp_str */
  0,				  /* tp_getattro */
  0,				  /* tp_setattro */
  0,				  /* tp_as_buffer */
  Py_TPFLAGS_DEFAULT,		  /* tp_flags */
  "VORN record object",		  /* tp_doc */
  0,				  /* tp_traverse */
  0,				  /* tp_clear */
  0,				  /* tp_richcompare */
  0,				  /* tp_weaklistoffset */
  0,				  /* tp_iter */
  0,				  /* tp_iternext */
  recpy_record_methods,		  /* tp_methods */
  0,				  /* tp_members */
  recpy_record_getset,		  /* tp_getset */
  0,				  /* tp_base */
  0,				  /* tp_dict */
  0,				  /* tp_descr_get */
  0,				  /* tp_descr_set */
  0,				  /* tp_dictoffset */
  0,				  /* tp_init */
  0,				  /* tp_alloc */
  PyType_GenericNew,		  /* tp_new */
};

int
vornpy_initialize_record ()
{
  return PyType_Ready (&recpy_record_type);
}
