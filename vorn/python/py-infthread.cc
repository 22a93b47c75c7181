// vorn.InferiorThread: one thread of an inferior, made and invalidated
// by the thread observers of the inferior objects.

#include "vorn/python/python-internal.h"

#include "vorn/inferior.h"
#include "vorn/target.h"
#include "vorn/thread.h"

/* Require a valid thread.  */
#define THPY_REQUIRE_VALID(Thread)				\
  do {								\
    if (!(Thread)->thread)					\
      {								\
	PyErr_SetString (PyExc_RuntimeError,			\
			 _("Thread no longer exists."));	\
	return nullptr;						\
      }								\
  } while (0)

vornpy_ref<thread_object>
create_thread_object (struct thread_info *tp)
{
  vornpy_object_ref inf_obj (inferior_to_inferior_object (tp->inf));
  if (inf_obj == nullptr)
    return nullptr;

  vornpy_ref<thread_object> thread_obj (PyObject_New (thread_object,
						      &thread_object_type));
  if (thread_obj == nullptr)
    return nullptr;

  thread_obj->thread = tp;
  thread_obj->inf_obj = inf_obj.release ();

  return thread_obj;
}

static void
thpy_dealloc (PyObject *self)
{
  Py_DECREF (((thread_object *) self)->inf_obj);
  Py_TYPE (self)->tp_free (self);
}

static PyObject *
thpy_get_name (PyObject *self, void *ignore)
{
  thread_object *thread_obj = (thread_object *) self;

  THPY_REQUIRE_VALID (thread_obj);

  const char *name;
  try
    {
      name = thread_name (thread_obj->thread);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  if (name == nullptr)
    Py_RETURN_NONE;

  return PyUnicode_FromString (name);
}

static PyObject *
thpy_get_details (PyObject *self, void *ignore)
{
  thread_object *thread_obj = (thread_object *) self;

  THPY_REQUIRE_VALID (thread_obj);

  const char *extra_info;
  try
    {
      extra_info = target_extra_thread_info (thread_obj->thread);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }
  if (extra_info == nullptr)
    Py_RETURN_NONE;

  return PyUnicode_FromString (extra_info);
}

static int
thpy_set_name (PyObject *self, PyObject *newvalue, void *ignore)
{
  thread_object *thread_obj = (thread_object *) self;
  vorn::unique_xmalloc_ptr<char> name;

  if (! thread_obj->thread)
    {
      PyErr_SetString (PyExc_RuntimeError, _("Thread no longer exists."));
      return -1;
    }

  if (newvalue == nullptr)
    {
      PyErr_SetString (PyExc_TypeError,
		       _("Cannot delete `name' attribute."));
      return -1;
    }
  else if (newvalue == Py_None)
    {
      /* Nothing.  */
    }
  else if (! vornpy_is_string (newvalue))
    {
      PyErr_SetString (PyExc_TypeError,
		       _("The value of `name' must be a string."));
      return -1;
    }
  else
    {
      name = python_string_to_host_string (newvalue);
      if (! name)
	return -1;
    }

  thread_obj->thread->set_name (std::move (name));

  return 0;
}

static PyObject *
thpy_get_num (PyObject *self, void *closure)
{
  thread_object *thread_obj = (thread_object *) self;

  THPY_REQUIRE_VALID (thread_obj);

  return vorn_py_object_from_longest (thread_obj->thread->per_inf_num)
    .release ();
}

static PyObject *
thpy_get_global_num (PyObject *self, void *closure)
{
  thread_object *thread_obj = (thread_object *) self;

  THPY_REQUIRE_VALID (thread_obj);

  return vorn_py_object_from_longest (thread_obj->thread->global_num)
    .release ();
}

static PyObject *
thpy_get_ptid (PyObject *self, void *closure)
{
  thread_object *thread_obj = (thread_object *) self;

  THPY_REQUIRE_VALID (thread_obj);

  return vornpy_create_ptid_object (thread_obj->thread->ptid).release ();
}

static PyObject *
thpy_get_inferior (PyObject *self, void *ignore)
{
  thread_object *thread_obj = (thread_object *) self;

  THPY_REQUIRE_VALID (thread_obj);
  Py_INCREF (thread_obj->inf_obj);

  return thread_obj->inf_obj;
}

static PyObject *
thpy_switch (PyObject *self, PyObject *args)
{
  thread_object *thread_obj = (thread_object *) self;

  THPY_REQUIRE_VALID (thread_obj);

  try
    {
      switch_to_thread (thread_obj->thread);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  Py_RETURN_NONE;
}

static PyObject *
thpy_is_stopped (PyObject *self, PyObject *args)
{
  thread_object *thread_obj = (thread_object *) self;

  THPY_REQUIRE_VALID (thread_obj);

  if (thread_obj->thread->state == THREAD_STOPPED)
    Py_RETURN_TRUE;

  Py_RETURN_FALSE;
}

static PyObject *
thpy_is_running (PyObject *self, PyObject *args)
{
  thread_object *thread_obj = (thread_object *) self;

  THPY_REQUIRE_VALID (thread_obj);

  if (thread_obj->thread->state == THREAD_RUNNING)
    Py_RETURN_TRUE;

  Py_RETURN_FALSE;
}

static PyObject *
thpy_is_exited (PyObject *self, PyObject *args)
{
  thread_object *thread_obj = (thread_object *) self;

  THPY_REQUIRE_VALID (thread_obj);

  if (thread_obj->thread->state == THREAD_EXITED)
    Py_RETURN_TRUE;

  Py_RETURN_FALSE;
}

static PyObject *
thpy_is_valid (PyObject *self, PyObject *args)
{
  thread_object *thread_obj = (thread_object *) self;

  if (! thread_obj->thread)
    Py_RETURN_FALSE;

  Py_RETURN_TRUE;
}

static PyObject *
thpy_thread_handle (PyObject *self, PyObject *args)
{
  thread_object *thread_obj = (thread_object *) self;
  THPY_REQUIRE_VALID (thread_obj);

  vorn::byte_vector hv;
  try
    {
      hv = current_inferior ()->top_target ()
	     ->thread_info_to_thread_handle (thread_obj->thread);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  if (hv.size () == 0)
    {
      PyErr_SetString (PyExc_RuntimeError, _("Thread handle not found."));
      return nullptr;
    }

  return PyBytes_FromStringAndSize ((const char *) hv.data (), hv.size ());
}

vornpy_object_ref
vornpy_create_ptid_object (ptid_t ptid)
{
  int pid = ptid.pid ();
  long lwp = ptid.lwp ();
  ULONGEST tid = ptid.tid ();

  vornpy_object_ref pid_obj (PyLong_FromLong (pid));
  if (pid_obj == nullptr)
    return nullptr;
  vornpy_object_ref lwp_obj (PyLong_FromLong (lwp));
  if (lwp_obj == nullptr)
    return nullptr;
  vornpy_object_ref tid_obj (PyLong_FromUnsignedLongLong (tid));
  if (tid_obj == nullptr)
    return nullptr;

  vornpy_object_ref ret (PyTuple_New (3));
  if (ret == nullptr)
    return nullptr;

  PyTuple_SET_ITEM (ret.get (), 0, pid_obj.release ());
  PyTuple_SET_ITEM (ret.get (), 1, lwp_obj.release ());
  PyTuple_SET_ITEM (ret.get (), 2, tid_obj.release ());

  return ret;
}

/* vorn.selected_thread.  */

PyObject *
vornpy_selected_thread (PyObject *self, PyObject *args)
{
  if (inferior_ptid != null_ptid)
    return thread_to_thread_object (inferior_thread ());

  Py_RETURN_NONE;
}

int
vornpy_initialize_thread ()
{
  if (PyType_Ready (&thread_object_type) < 0)
    return -1;

  return vorn_pymodule_addobject (vorn_module, "InferiorThread",
				  (PyObject *) &thread_object_type);
}

static PyGetSetDef thread_object_getset[] =
{
  { "name", thpy_get_name, thpy_set_name,
    "The name of the thread, as set by the user or the OS.", nullptr },
  { "details", thpy_get_details, nullptr,
    "A target specific string containing extra thread state details.",
    nullptr },
  { "num", thpy_get_num, nullptr,
    "Per-inferior number of the thread, as assigned by VORN.", nullptr },
  { "global_num", thpy_get_global_num, nullptr,
    "Global number of the thread, as assigned by VORN.", nullptr },
  { "ptid", thpy_get_ptid, nullptr, "ID of the thread, as assigned by the OS.",
    nullptr },
  { "inferior", thpy_get_inferior, nullptr,
    "The Inferior object this thread belongs to.", nullptr },

  { nullptr }
};

static PyMethodDef thread_object_methods[] =
{
  { "is_valid", thpy_is_valid, METH_NOARGS,
    "is_valid () -> Boolean.\n\
Return true if this inferior thread is valid, false if not." },
  { "switch", thpy_switch, METH_NOARGS,
    "switch ()\n\
Makes this the VORN selected thread." },
  { "is_stopped", thpy_is_stopped, METH_NOARGS,
    "is_stopped () -> Boolean\n\
Return whether the thread is stopped." },
  { "is_running", thpy_is_running, METH_NOARGS,
    "is_running () -> Boolean\n\
Return whether the thread is running." },
  { "is_exited", thpy_is_exited, METH_NOARGS,
    "is_exited () -> Boolean\n\
Return whether the thread is exited." },
  { "handle", thpy_thread_handle, METH_NOARGS,
    "handle  () -> handle\n\
Return thread library specific handle for thread." },

  { nullptr }
};

PyTypeObject thread_object_type =
{
  PyVarObject_HEAD_INIT (nullptr, 0)
  "vorn.InferiorThread",	  /*tp_name*/
  sizeof (thread_object),	  /*tp_basicsize*/
  0,				  /*tp_itemsize*/
  thpy_dealloc,			  /*tp_dealloc*/
  0,				  /*tp_print*/
  0,				  /*tp_getattr*/
  0,				  /*tp_setattr*/
  0,				  /*tp_compare*/
  0,				  /*tp_repr*/
  0,				  /*tp_as_number*/
  0,				  /*tp_as_sequence*/
  0,				  /*tp_as_mapping*/
  0,				  /*tp_hash */
  0,				  /*tp_call*/
  0,				  /*tp_str*/
  0,				  /*tp_getattro*/
  0,				  /*tp_setattro*/
  0,				  /*tp_as_buffer*/
  Py_TPFLAGS_DEFAULT,		  /*tp_flags*/
  "VORN thread object",		  /* tp_doc */
  0,				  /* tp_traverse */
  0,				  /* tp_clear */
  0,				  /* tp_richcompare */
  0,				  /* tp_weaklistoffset */
  0,				  /* tp_iter */
  0,				  /* tp_iternext */
  thread_object_methods,	  /* tp_methods */
  0,				  /* tp_members */
  thread_object_getset,		  /* tp_getset */
};
