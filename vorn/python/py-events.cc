// Event registries and events: the _vornevents module with one registry
// per kind of event, the event types, and the functions that build an
// event and call every connected callable.

#include "vorn/python/python-internal.h"

#include "vorn/frame.h"
#include "vorn/breakpoint.h"
#include "vorn/infrun.h"
#include "vorn/inferior.h"
#include "vorn/objfiles.h"
#include "vorn/progspace.h"
#include "vorn/thread.h"
#include "vornsupport/signals.h"

events_object vorn_py_events;

extern PyTypeObject eventregistry_object_type;

/* The event types.  Every one shares the record of vorn.Event; they
   differ in their names, documentation and bases only.  */

static PyGetSetDef event_object_getset[] =
{
  { "__dict__", vorn_py_generic_dict, nullptr,
    "The __dict__ for this event.", &event_object_type },
  { nullptr }
};

static void
evpy_dealloc (PyObject *self)
{
  Py_XDECREF (((event_object *) self)->dict);
  Py_TYPE (self)->tp_free (self);
}

#define VORNPY_EVENT_TYPE(VAR, NAME, DOC, BASE)				\
  PyTypeObject VAR =							\
  {									\
    PyVarObject_HEAD_INIT (nullptr, 0)					\
    "vorn." NAME,		      /* tp_name */			\
    sizeof (event_object),	      /* tp_basicsize */		\
    0,				      /* tp_itemsize */			\
    evpy_dealloc,		      /* tp_dealloc */			\
    0,				      /* tp_vectorcall_offset */	\
    0,				      /* tp_getattr */			\
    0,				      /* tp_setattr */			\
    0,				      /* tp_as_async */			\
    0,				      /* tp_repr */			\
    0,				      /* tp_as_number */		\
    0,				      /* tp_as_sequence */		\
    0,				      /* tp_as_mapping */		\
    0,				      /* tp_hash  */			\
    0,				      /* tp_call */			\
    0,				      /* tp_str */			\
    0,				      /* tp_getattro */			\
    0,				      /* tp_setattro */			\
    0,				      /* tp_as_buffer */		\
    Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE, /* tp_flags */		\
    DOC,			      /* tp_doc */			\
    0,				      /* tp_traverse */			\
    0,				      /* tp_clear */			\
    0,				      /* tp_richcompare */		\
    0,				      /* tp_weaklistoffset */		\
    0,				      /* tp_iter */			\
    0,				      /* tp_iternext */			\
    0,				      /* tp_methods */			\
    0,				      /* tp_members */			\
    0,				      /* tp_getset */			\
    BASE,			      /* tp_base */			\
    0,				      /* tp_dict */			\
    0,				      /* tp_descr_get */		\
    0,				      /* tp_descr_set */		\
    offsetof (event_object, dict),    /* tp_dictoffset */		\
  }

PyTypeObject event_object_type =
{
  PyVarObject_HEAD_INIT (nullptr, 0)
  "vorn.Event",			      /* tp_name */
  sizeof (event_object),	      /* tp_basicsize */
  0,				      /* tp_itemsize */
  evpy_dealloc,			      /* tp_dealloc */
  0,				      /* tp_vectorcall_offset */
  0,				      /* tp_getattr */
  0,				      /* tp_setattr */
  0,				      /* tp_as_async */
  0,				      /* tp_repr */
  0,				      /* tp_as_number */
  0,				      /* tp_as_sequence */
  0,				      /* tp_as_mapping */
  0,				      /* tp_hash  */
  0,				      /* tp_call */
  0,				      /* tp_str */
  0,				      /* tp_getattro */
  0,				      /* tp_setattro */
  0,				      /* tp_as_buffer */
  Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE, /* tp_flags */
  "VORN event object",		      /* tp_doc */
  0,				      /* tp_traverse */
  0,				      /* tp_clear */
  0,				      /* tp_richcompare */
  0,				      /* tp_weaklistoffset */
  0,				      /* tp_iter */
  0,				      /* tp_iternext */
  0,				      /* tp_methods */
  0,				      /* tp_members */
  event_object_getset,		      /* tp_getset */
  0,				      /* tp_base */
  0,				      /* tp_dict */
  0,				      /* tp_descr_get */
  0,				      /* tp_descr_set */
  offsetof (event_object, dict),      /* tp_dictoffset */
};

VORNPY_EVENT_TYPE (thread_event_object_type, "ThreadEvent",
		   "VORN thread event object", &event_object_type);
VORNPY_EVENT_TYPE (stop_event_object_type, "StopEvent",
		   "VORN stop event object", &thread_event_object_type);
VORNPY_EVENT_TYPE (breakpoint_event_object_type, "BreakpointEvent",
		   "VORN breakpoint stop event object",
		   &stop_event_object_type);
VORNPY_EVENT_TYPE (signal_event_object_type, "SignalEvent",
		   "VORN signal event object", &stop_event_object_type);
VORNPY_EVENT_TYPE (continue_event_object_type, "ContinueEvent",
		   "VORN continue event object", &thread_event_object_type);
VORNPY_EVENT_TYPE (new_thread_event_object_type, "NewThreadEvent",
		   "VORN new thread event object", &thread_event_object_type);
VORNPY_EVENT_TYPE (exited_event_object_type, "ExitedEvent",
		   "VORN exited event object", &event_object_type);
VORNPY_EVENT_TYPE (new_objfile_event_object_type, "NewObjFileEvent",
		   "VORN new object file event object", &event_object_type);
VORNPY_EVENT_TYPE (free_objfile_event_object_type, "FreeObjFileEvent",
		   "VORN free object file event object", &event_object_type);
VORNPY_EVENT_TYPE (clear_objfiles_event_object_type, "ClearObjFilesEvent",
		   "VORN clear object files event object", &event_object_type);
VORNPY_EVENT_TYPE (inferior_call_pre_event_object_type,
		   "InferiorCallPreEvent",
		   "VORN inferior function pre-call event object",
		   &event_object_type);
VORNPY_EVENT_TYPE (inferior_call_post_event_object_type,
		   "InferiorCallPostEvent",
		   "VORN inferior function post-call event object",
		   &event_object_type);
VORNPY_EVENT_TYPE (memory_changed_event_object_type, "MemoryChangedEvent",
		   "VORN memory change event object", &event_object_type);
VORNPY_EVENT_TYPE (register_changed_event_object_type,
		   "RegisterChangedEvent",
		   "VORN register change event object", &event_object_type);
VORNPY_EVENT_TYPE (new_inferior_event_object_type, "NewInferiorEvent",
		   "VORN new inferior event object", &event_object_type);
VORNPY_EVENT_TYPE (inferior_deleted_event_object_type,
		   "InferiorDeletedEvent",
		   "VORN inferior deleted event object", &event_object_type);
VORNPY_EVENT_TYPE (vorn_exiting_event_object_type, "VornExitingEvent",
		   "VORN is about to exit", &event_object_type);
VORNPY_EVENT_TYPE (connection_event_object_type, "ConnectionEvent",
		   "VORN connection added or removed object",
		   &event_object_type);

/* Building events.  */

vornpy_object_ref
create_event_object (PyTypeObject *py_type)
{
  vornpy_ref<event_object> event_obj (PyObject_New (event_object, py_type));
  if (event_obj == nullptr)
    return nullptr;

  event_obj->dict = PyDict_New ();
  if (event_obj->dict == nullptr)
    return nullptr;

  return vornpy_object_ref ((PyObject *) event_obj.release ());
}

int
evpy_add_attribute (PyObject *event, const char *name, PyObject *attr)
{
  return PyObject_SetAttrString (event, name, attr);
}

vornpy_object_ref
create_thread_event_object (PyTypeObject *py_type, PyObject *thread)
{
  vorn_assert (thread != nullptr);

  vornpy_object_ref thread_event_obj = create_event_object (py_type);
  if (thread_event_obj == nullptr)
    return nullptr;

  if (evpy_add_attribute (thread_event_obj.get (), "inferior_thread",
			  thread) < 0)
    return nullptr;

  return thread_event_obj;
}

/* The "inferior_thread" of an event about PTID: None in all-stop mode,
   where an event is about the whole process.  */

vornpy_object_ref
py_get_event_thread (ptid_t ptid)
{
  if (non_stop)
    {
      thread_info *thread
	= find_thread_ptid (current_inferior ()->process_target (), ptid);
      if (thread != nullptr)
	return vornpy_object_ref (thread_to_thread_object (thread));
      PyErr_SetString (PyExc_RuntimeError, "Could not find event thread");
      return nullptr;
    }
  return vornpy_object_ref::new_reference (Py_None);
}

static vornpy_object_ref
create_stop_event_object (PyTypeObject *py_type)
{
  vornpy_object_ref thread = py_get_event_thread (inferior_ptid);
  if (thread == nullptr)
    return nullptr;

  return create_thread_event_object (py_type, thread.get ());
}

static vornpy_object_ref
create_breakpoint_event_object (PyObject *breakpoint_list,
				PyObject *first_bp)
{
  vornpy_object_ref breakpoint_event_obj
    = create_stop_event_object (&breakpoint_event_object_type);
  if (breakpoint_event_obj == nullptr)
    return nullptr;

  if (evpy_add_attribute (breakpoint_event_obj.get (), "breakpoint",
			  first_bp) < 0)
    return nullptr;
  if (evpy_add_attribute (breakpoint_event_obj.get (), "breakpoints",
			  breakpoint_list) < 0)
    return nullptr;

  return breakpoint_event_obj;
}

static vornpy_object_ref
create_signal_event_object (enum vorn_signal stop_signal)
{
  vornpy_object_ref signal_event_obj
    = create_stop_event_object (&signal_event_object_type);
  if (signal_event_obj == nullptr)
    return nullptr;

  const char *signal_name = vorn_signal_to_name (stop_signal);

  vornpy_object_ref signal_name_obj (PyUnicode_FromString (signal_name));
  if (signal_name_obj == nullptr)
    return nullptr;
  if (evpy_add_attribute (signal_event_obj.get (), "stop_signal",
			  signal_name_obj.get ()) < 0)
    return nullptr;

  return signal_event_obj;
}

/* Delivery.  */

bool
evregpy_no_listeners_p (eventregistry_object *registry)
{
  return registry == nullptr || PyList_Size (registry->callbacks) == 0;
}

int
evpy_emit_event (PyObject *event, eventregistry_object *registry)
{
  /* A callable may connect or disconnect others while this event is
     delivered: that only changes the delivery of later events.  */
  vornpy_object_ref callback_list_copy
    (PySequence_List (registry->callbacks));
  if (callback_list_copy == nullptr)
    return -1;

  for (Py_ssize_t i = 0; i < PyList_Size (callback_list_copy.get ()); i++)
    {
      PyObject *func = PyList_GetItem (callback_list_copy.get (), i);

      if (func == nullptr)
	return -1;

      vornpy_object_ref func_result
	(event != nullptr
	 ? PyObject_CallFunctionObjArgs (func, event, nullptr)
	 : PyObject_CallNoArgs (func));

      /* One failing callable does not keep the others from the event.  */
      if (func_result == nullptr)
	vornpy_print_stack ();
    }

  return 0;
}

/* The emitters.  Each builds nothing when its registry has no listeners;
   -1 means a Python error is pending.  */

int
emit_stop_event (struct bpstat *bs, enum vorn_signal stop_signal)
{
  vornpy_object_ref list;
  PyObject *first_bp = nullptr;
  struct bpstat *current_bs;

  if (evregpy_no_listeners_p (vorn_py_events.stop))
    return 0;

  /* The Python breakpoints of the stop, in the order of its chain.  */
  for (current_bs = bs; current_bs != nullptr; current_bs = current_bs->next)
    {
      if (current_bs->breakpoint_at
	  && current_bs->breakpoint_at->py_bp_object)
	{
	  PyObject *current_py_bp
	    = (PyObject *) current_bs->breakpoint_at->py_bp_object;

	  if (list == nullptr)
	    {
	      list.reset (PyList_New (0));
	      if (list == nullptr)
		return -1;
	    }

	  if (PyList_Append (list.get (), current_py_bp))
	    return -1;

	  if (first_bp == nullptr)
	    first_bp = current_py_bp;
	}
    }

  vornpy_object_ref stop_event_obj;
  if (list != nullptr)
    {
      stop_event_obj = create_breakpoint_event_object (list.get (), first_bp);
      if (stop_event_obj == nullptr)
	return -1;
    }

  /* A signal other than the trap makes the stop a signal stop.  */
  if (stop_signal != VORN_SIGNAL_0 && stop_signal != VORN_SIGNAL_TRAP)
    {
      stop_event_obj = create_signal_event_object (stop_signal);
      if (stop_event_obj == nullptr)
	return -1;
    }

  if (stop_event_obj == nullptr)
    {
      stop_event_obj = create_stop_event_object (&stop_event_object_type);
      if (stop_event_obj == nullptr)
	return -1;
    }

  return evpy_emit_event (stop_event_obj.get (), vorn_py_events.stop);
}

int
emit_continue_event (ptid_t ptid)
{
  if (evregpy_no_listeners_p (vorn_py_events.cont))
    return 0;

  vornpy_object_ref thread = py_get_event_thread (ptid);
  if (thread == nullptr)
    return -1;

  vornpy_object_ref event
    = create_thread_event_object (&continue_event_object_type, thread.get ());
  if (event == nullptr)
    return -1;
  return evpy_emit_event (event.get (), vorn_py_events.cont);
}

int
emit_exited_event (const LONGEST *exit_code, struct inferior *inf)
{
  if (evregpy_no_listeners_p (vorn_py_events.exited))
    return 0;

  vornpy_object_ref exited_event
    = create_event_object (&exited_event_object_type);
  if (exited_event == nullptr)
    return -1;

  if (exit_code != nullptr)
    {
      vornpy_object_ref exit_code_obj (PyLong_FromLongLong (*exit_code));
      if (exit_code_obj == nullptr
	  || evpy_add_attribute (exited_event.get (), "exit_code",
				 exit_code_obj.get ()) < 0)
	return -1;
    }

  vornpy_object_ref inf_obj (inferior_to_inferior_object (inf));
  if (inf_obj == nullptr
      || evpy_add_attribute (exited_event.get (), "inferior",
			     inf_obj.get ()) < 0)
    return -1;

  return evpy_emit_event (exited_event.get (), vorn_py_events.exited);
}

int
emit_new_objfile_event (struct objfile *objfile)
{
  if (evregpy_no_listeners_p (vorn_py_events.new_objfile))
    return 0;

  vornpy_object_ref event
    = create_event_object (&new_objfile_event_object_type);
  if (event == nullptr)
    return -1;

  vornpy_object_ref py_objfile (objfile_to_objfile_object (objfile));
  if (py_objfile == nullptr
      || evpy_add_attribute (event.get (), "new_objfile",
			     py_objfile.get ()) < 0)
    return -1;

  return evpy_emit_event (event.get (), vorn_py_events.new_objfile);
}

int
emit_free_objfile_event (struct objfile *objfile)
{
  if (evregpy_no_listeners_p (vorn_py_events.free_objfile))
    return 0;

  vornpy_object_ref event
    = create_event_object (&free_objfile_event_object_type);
  if (event == nullptr)
    return -1;

  vornpy_object_ref py_objfile (objfile_to_objfile_object (objfile));
  if (py_objfile == nullptr
      || evpy_add_attribute (event.get (), "objfile", py_objfile.get ()) < 0)
    return -1;

  return evpy_emit_event (event.get (), vorn_py_events.free_objfile);
}

int
emit_clear_objfiles_event ()
{
  if (evregpy_no_listeners_p (vorn_py_events.clear_objfiles))
    return 0;

  vornpy_object_ref event
    = create_event_object (&clear_objfiles_event_object_type);
  if (event == nullptr)
    return -1;

  vornpy_object_ref py_progspace
    (pspace_to_pspace_object (current_program_space));
  if (py_progspace == nullptr
      || evpy_add_attribute (event.get (), "progspace",
			     py_progspace.get ()) < 0)
    return -1;

  return evpy_emit_event (event.get (), vorn_py_events.clear_objfiles);
}

int
emit_inferior_call_event (inferior_call_kind flag, ptid_t thread,
			  CORE_ADDR addr)
{
  if (evregpy_no_listeners_p (vorn_py_events.inferior_call))
    return 0;

  PyTypeObject *type;
  switch (flag)
    {
    case INFERIOR_CALL_PRE:
      type = &inferior_call_pre_event_object_type;
      break;
    case INFERIOR_CALL_POST:
      type = &inferior_call_post_event_object_type;
      break;
    default:
      internal_error (_("%s: invalid inferior_call_kind"), __func__);
    }

  vornpy_object_ref event = create_event_object (type);
  if (event == nullptr)
    return -1;

  vornpy_object_ref ptid_obj = vornpy_create_ptid_object (thread);
  if (ptid_obj == nullptr
      || evpy_add_attribute (event.get (), "ptid", ptid_obj.get ()) < 0)
    return -1;

  vornpy_object_ref addr_obj = vorn_py_object_from_ulongest (addr);
  if (addr_obj == nullptr
      || evpy_add_attribute (event.get (), "address", addr_obj.get ()) < 0)
    return -1;

  return evpy_emit_event (event.get (), vorn_py_events.inferior_call);
}

int
emit_memory_changed_event (CORE_ADDR addr, ssize_t len)
{
  if (evregpy_no_listeners_p (vorn_py_events.memory_changed))
    return 0;

  vornpy_object_ref event
    = create_event_object (&memory_changed_event_object_type);
  if (event == nullptr)
    return -1;

  vornpy_object_ref addr_obj = vorn_py_object_from_ulongest (addr);
  if (addr_obj == nullptr
      || evpy_add_attribute (event.get (), "address", addr_obj.get ()) < 0)
    return -1;

  vornpy_object_ref len_obj = vorn_py_object_from_longest (len);
  if (len_obj == nullptr
      || evpy_add_attribute (event.get (), "length", len_obj.get ()) < 0)
    return -1;

  return evpy_emit_event (event.get (), vorn_py_events.memory_changed);
}

int
emit_register_changed_event (frame_info_ptr frame, int regnum)
{
  if (evregpy_no_listeners_p (vorn_py_events.register_changed))
    return 0;

  vornpy_object_ref event
    = create_event_object (&register_changed_event_object_type);
  if (event == nullptr)
    return -1;

  vornpy_object_ref frame_obj (frame_info_to_frame_object (frame));
  if (frame_obj == nullptr
      || evpy_add_attribute (event.get (), "frame", frame_obj.get ()) < 0)
    return -1;

  vornpy_object_ref regnum_obj (PyLong_FromLongLong (regnum));
  if (regnum_obj == nullptr
      || evpy_add_attribute (event.get (), "regnum", regnum_obj.get ()) < 0)
    return -1;

  return evpy_emit_event (event.get (), vorn_py_events.register_changed);
}

/* vorn.EventRegistry.  */

static PyObject *
evregpy_connect (PyObject *self, PyObject *function)
{
  PyObject *func;
  PyObject *callback_list = ((eventregistry_object *) self)->callbacks;

  if (!PyArg_ParseTuple (function, "O", &func))
    return nullptr;

  if (!PyCallable_Check (func))
    {
      PyErr_SetString (PyExc_RuntimeError, "Function is not callable");
      return nullptr;
    }

  if (PyList_Append (callback_list, func) < 0)
    return nullptr;

  Py_RETURN_NONE;
}

static PyObject *
evregpy_disconnect (PyObject *self, PyObject *function)
{
  PyObject *func;
  Py_ssize_t index;
  PyObject *callback_list = ((eventregistry_object *) self)->callbacks;

  if (!PyArg_ParseTuple (function, "O", &func))
    return nullptr;

  index = PySequence_Index (callback_list, func);
  if (index < 0)
    {
      /* Not connected: nothing to do, and no error either.  */
      PyErr_Clear ();
      Py_RETURN_NONE;
    }

  if (PySequence_DelItem (callback_list, index) < 0)
    return nullptr;

  Py_RETURN_NONE;
}

static void
evregpy_dealloc (PyObject *self)
{
  Py_XDECREF (((eventregistry_object *) self)->callbacks);
  Py_TYPE (self)->tp_free (self);
}

static eventregistry_object *
create_eventregistry_object ()
{
  vornpy_ref<eventregistry_object>
    eventregistry_obj (PyObject_New (eventregistry_object,
				     &eventregistry_object_type));

  if (eventregistry_obj == nullptr)
    return nullptr;

  eventregistry_obj->callbacks = PyList_New (0);
  if (eventregistry_obj->callbacks == nullptr)
    return nullptr;

  return eventregistry_obj.release ();
}

/* The _vornevents module.  */

static struct PyModuleDef EventModuleDef =
{
  PyModuleDef_HEAD_INIT,
  "_vornevents",
  nullptr,
  -1,
  nullptr,
  nullptr,
  nullptr,
  nullptr,
  nullptr
};

static int
add_new_registry (eventregistry_object **registryp, const char *name)
{
  *registryp = create_eventregistry_object ();

  if (*registryp == nullptr)
    return -1;

  /* The slot keeps its reference for the life of the interpreter; the
     module takes one of its own.  */
  return vorn_pymodule_addobject (vorn_py_events.module, name,
				  (PyObject *) *registryp);
}

PyObject *
vornpy_events_mod_func ()
{
  vorn_py_events.module = PyModule_Create (&EventModuleDef);
  if (vorn_py_events.module == nullptr)
    return nullptr;

  static const struct
  {
    eventregistry_object **slot;
    const char *name;
  } registries[] =
  {
    { &vorn_py_events.stop, "stop" },
    { &vorn_py_events.cont, "cont" },
    { &vorn_py_events.exited, "exited" },
    { &vorn_py_events.new_objfile, "new_objfile" },
    { &vorn_py_events.free_objfile, "free_objfile" },
    { &vorn_py_events.clear_objfiles, "clear_objfiles" },
    { &vorn_py_events.new_inferior, "new_inferior" },
    { &vorn_py_events.inferior_deleted, "inferior_deleted" },
    { &vorn_py_events.new_thread, "new_thread" },
    { &vorn_py_events.inferior_call, "inferior_call" },
    { &vorn_py_events.memory_changed, "memory_changed" },
    { &vorn_py_events.register_changed, "register_changed" },
    { &vorn_py_events.breakpoint_created, "breakpoint_created" },
    { &vorn_py_events.breakpoint_deleted, "breakpoint_deleted" },
    { &vorn_py_events.breakpoint_modified, "breakpoint_modified" },
    { &vorn_py_events.before_prompt, "before_prompt" },
    { &vorn_py_events.vorn_exiting, "vorn_exiting" },
    { &vorn_py_events.connection_removed, "connection_removed" },
  };

  for (const auto &r : registries)
    if (add_new_registry (r.slot, r.name) < 0)
      return nullptr;

  Py_INCREF (vorn_py_events.module);
  return vorn_py_events.module;
}

/* Type initialisers.  */

int
vornpy_initialize_eventregistry ()
{
  if (PyType_Ready (&eventregistry_object_type) < 0)
    return -1;

  return vorn_pymodule_addobject (vorn_module, "EventRegistry",
				  (PyObject *) &eventregistry_object_type);
}

int
vornpy_initialize_event ()
{
  return vornpy_initialize_event_generic (&event_object_type, "Event");
}

int
vornpy_initialize_event_generic (PyTypeObject *type, const char *name)
{
  if (PyType_Ready (type) < 0)
    return -1;

  return vorn_pymodule_addobject (vorn_module, name, (PyObject *) type);
}

/* The event types in the order they are added to the module.  */

int
vornpy_initialize_event_types ()
{
  static const struct
  {
    PyTypeObject *type;
    const char *name;
  } types[] =
  {
    { &breakpoint_event_object_type, "BreakpointEvent" },
    { &continue_event_object_type, "ContinueEvent" },
    { &exited_event_object_type, "ExitedEvent" },
    { &new_thread_event_object_type, "NewThreadEvent" },
    { &new_inferior_event_object_type, "NewInferiorEvent" },
    { &inferior_deleted_event_object_type, "InferiorDeletedEvent" },
    { &inferior_call_pre_event_object_type, "InferiorCallPreEvent" },
    { &inferior_call_post_event_object_type, "InferiorCallPostEvent" },
    { &register_changed_event_object_type, "RegisterChangedEvent" },
    { &memory_changed_event_object_type, "MemoryChangedEvent" },
    { &new_objfile_event_object_type, "NewObjFileEvent" },
    { &free_objfile_event_object_type, "FreeObjFileEvent" },
    { &clear_objfiles_event_object_type, "ClearObjFilesEvent" },
    { &signal_event_object_type, "SignalEvent" },
    { &stop_event_object_type, "StopEvent" },
    { &thread_event_object_type, "ThreadEvent" },
    { &vorn_exiting_event_object_type, "VornExitingEvent" },
    { &connection_event_object_type, "ConnectionEvent" },
  };

  for (const auto &t : types)
    if (vornpy_initialize_event_generic (t.type, t.name) < 0)
      return -1;
  return 0;
}

static PyMethodDef eventregistry_object_methods[] =
{
  { "connect", evregpy_connect, METH_VARARGS, "Add function" },
  { "disconnect", evregpy_disconnect, METH_VARARGS, "Remove function" },
  { nullptr } /* Sentinel.  */
};

PyTypeObject eventregistry_object_type =
{
  PyVarObject_HEAD_INIT (nullptr, 0)
  "vorn.EventRegistry",			      /* tp_name */
  sizeof (eventregistry_object),	      /* tp_basicsize */
  0,					      /* tp_itemsize */
  evregpy_dealloc,			      /* tp_dealloc */
  0,					      /* tp_print */
  0,					      /* tp_getattr */
  0,					      /* tp_setattr */
  0,					      /* tp_compare */
  0,					      /* tp_repr */
  0,					      /* tp_as_number */
  0,					      /* tp_as_sequence */
  0,					      /* tp_as_mapping */
  0,					      /* tp_hash  */
  0,					      /* tp_call */
  0,					      /* tp_str */
  0,					      /* tp_getattro */
  0,					      /* tp_setattro */
  0,					      /* tp_as_buffer */
  Py_TPFLAGS_DEFAULT,			      /* tp_flags */
  "VORN event registry object",		      /* tp_doc */
  0,					      /* tp_traverse */
  0,					      /* tp_clear */
  0,					      /* tp_richcompare */
  0,					      /* tp_weaklistoffset */
  0,					      /* tp_iter */
  0,					      /* tp_iternext */
  eventregistry_object_methods,		      /* tp_methods */
  0,					      /* tp_members */
  0,					      /* tp_getset */
  0,					      /* tp_base */
  0,					      /* tp_dict */
  0,					      /* tp_descr_get */
  0,					      /* tp_descr_set */
  0,					      /* tp_dictoffset */
  0,					      /* tp_init */
  0					      /* tp_alloc */
};
