// vorn.Inferior and vorn.Membuf: inferiors, their threads and their
// memory from Python; and the observers that keep the thread objects up
// to date and turn the debugger's notifications into Python events.

#include "vorn/python/python-internal.h"

#include <unordered_map>

#include "vorn/arch-utils.h"
#include "vorn/auto-load.h"
#include "vorn/frame.h"
#include "vorn/inferior.h"
#include "vorn/infrun.h"
#include "vorn/objfiles.h"
#include "vorn/observable.h"
#include "vorn/process-stratum-target.h"
#include "vorn/progspace.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vorn/utils.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vornsupport/print-utils.h"

/* The objects of an inferior's threads; the map holds one reference to
   each.  */
typedef std::unordered_map<thread_info *, vornpy_ref<thread_object>>
  thread_map_t;

struct inferior_object
{
  PyObject_HEAD

  /* The inferior, null once it has been destroyed.  */
  struct inferior *inferior;

  thread_map_t *threads;
};

extern PyTypeObject inferior_object_type;

struct infpy_deleter
{
  void operator() (inferior_object *obj)
  {
    if (!vorn_python_initialized)
      return;

    vornpy_enter enter_py;
    vornpy_ref<inferior_object> inf_obj (obj);

    inf_obj->inferior = nullptr;

    /* A thread object Python still holds must not point at a thread
       that goes with its inferior.  */
    for (auto &entry : *inf_obj->threads)
      entry.second->thread = nullptr;
    delete inf_obj->threads;
    inf_obj->threads = nullptr;
  }
};

static const registry<inferior>::key<inferior_object, infpy_deleter>
     infpy_inf_data_key;

struct membuf_object
{
  PyObject_HEAD

  /* The copy of the bytes read; released with the object.  */
  vorn_byte *buffer;

  /* Where they were read from and how many there are.  */
  uint64_t addr;
  uint64_t length;
};

extern PyTypeObject membuf_object_type;

/* Require a valid inferior.  */
#define INFPY_REQUIRE_VALID(Inferior)				\
  do {								\
    if (!Inferior->inferior)					\
      {								\
	PyErr_SetString (PyExc_RuntimeError,			\
			 _("Inferior no longer exists."));	\
	return nullptr;						\
      }								\
  } while (0)

/* The observers.  */

static void
python_on_normal_stop (struct bpstat *bs, int print_frame)
{
  enum vorn_signal stop_signal;

  if (!vorn_python_initialized)
    return;

  if (inferior_ptid == null_ptid)
    return;

  stop_signal = inferior_thread ()->stop_signal ();

  vornpy_enter enter_py;

  if (emit_stop_event (bs, stop_signal) < 0)
    vornpy_print_stack ();
}

static void
python_on_resume (ptid_t ptid)
{
  if (!vorn_python_initialized)
    return;

  vornpy_enter enter_py (target_vornarch ());

  if (emit_continue_event (ptid) < 0)
    vornpy_print_stack ();
}

static void
python_on_inferior_call_pre (ptid_t thread, CORE_ADDR address)
{
  if (!vorn_python_initialized)
    return;

  vornpy_enter enter_py (target_vornarch ());

  if (emit_inferior_call_event (INFERIOR_CALL_PRE, thread, address) < 0)
    vornpy_print_stack ();
}

static void
python_on_inferior_call_post (ptid_t thread, CORE_ADDR address)
{
  if (!vorn_python_initialized)
    return;

  vornpy_enter enter_py (target_vornarch ());

  if (emit_inferior_call_event (INFERIOR_CALL_POST, thread, address) < 0)
    vornpy_print_stack ();
}

static void
python_on_memory_change (CORE_ADDR addr, ssize_t len, const vorn_byte *data)
{
  if (!vorn_python_initialized)
    return;

  vornpy_enter enter_py (target_vornarch ());

  if (emit_memory_changed_event (addr, len) < 0)
    vornpy_print_stack ();
}

static void
python_on_register_change (frame_info_ptr frame, int regnum)
{
  if (!vorn_python_initialized)
    return;

  vornpy_enter enter_py (target_vornarch ());

  if (emit_register_changed_event (frame, regnum) < 0)
    vornpy_print_stack ();
}

static void
python_inferior_exit (struct inferior *inf)
{
  const LONGEST *exit_code = nullptr;

  if (!vorn_python_initialized)
    return;

  vornpy_enter enter_py (target_vornarch ());

  if (inf->has_exit_code)
    exit_code = &inf->exit_code;

  if (emit_exited_event (exit_code, inf) < 0)
    vornpy_print_stack ();
}

/* A null OBJFILE means that the program space's object files were
   cleared.  */

static void
python_new_objfile (struct objfile *objfile)
{
  if (!vorn_python_initialized)
    return;

  vornpy_enter enter_py (objfile != nullptr
			 ? objfile->arch ()
			 : target_vornarch ());

  if (objfile == nullptr)
    {
      if (emit_clear_objfiles_event () < 0)
	vornpy_print_stack ();
    }
  else
    {
      if (emit_new_objfile_event (objfile) < 0)
	vornpy_print_stack ();
    }
}

static void
python_free_objfile (struct objfile *objfile)
{
  if (!vorn_python_initialized)
    return;

  vornpy_enter enter_py (objfile->arch ());

  if (emit_free_objfile_event (objfile) < 0)
    vornpy_print_stack ();
}

/* The one Inferior of INF, made on first use.  */

PyObject *
inferior_to_inferior_object (struct inferior *inferior)
{
  inferior_object *inf_obj;

  inf_obj = infpy_inf_data_key.get (inferior);
  if (!inf_obj)
    {
      inf_obj = PyObject_New (inferior_object, &inferior_object_type);
      if (!inf_obj)
	return nullptr;

      inf_obj->inferior = inferior;
      inf_obj->threads = new thread_map_t ();

      /* The registry holds this reference until the inferior goes.  */
      infpy_inf_data_key.set (inferior, inf_obj);
    }

  Py_INCREF ((PyObject *) inf_obj);
  return (PyObject *) inf_obj;
}

static void
python_new_inferior (struct inferior *inf)
{
  if (!vorn_python_initialized)
    return;

  vornpy_enter enter_py;

  if (evregpy_no_listeners_p (vorn_py_events.new_inferior))
    return;

  vornpy_object_ref inf_obj (inferior_to_inferior_object (inf));
  if (inf_obj == nullptr)
    {
      vornpy_print_stack ();
      return;
    }

  vornpy_object_ref event
    = create_event_object (&new_inferior_event_object_type);
  if (event == nullptr
      || evpy_add_attribute (event.get (), "inferior", inf_obj.get ()) < 0
      || evpy_emit_event (event.get (), vorn_py_events.new_inferior) < 0)
    vornpy_print_stack ();
}

static void
python_inferior_deleted (struct inferior *inf)
{
  if (!vorn_python_initialized)
    return;

  vornpy_enter enter_py;

  if (evregpy_no_listeners_p (vorn_py_events.inferior_deleted))
    return;

  vornpy_object_ref inf_obj (inferior_to_inferior_object (inf));
  if (inf_obj == nullptr)
    {
      vornpy_print_stack ();
      return;
    }

  vornpy_object_ref event
    = create_event_object (&inferior_deleted_event_object_type);
  if (event == nullptr
      || evpy_add_attribute (event.get (), "inferior", inf_obj.get ()) < 0
      || evpy_emit_event (event.get (), vorn_py_events.inferior_deleted) < 0)
    vornpy_print_stack ();
}

PyObject *
thread_to_thread_object (thread_info *thr)
{
  vornpy_ref<inferior_object> inf_obj
    ((inferior_object *) inferior_to_inferior_object (thr->inf));
  if (inf_obj == nullptr)
    return nullptr;

  auto thread_it = inf_obj->threads->find (thr);
  if (thread_it != inf_obj->threads->end ())
    return vornpy_object_ref::new_reference
      ((PyObject *) thread_it->second.get ()).release ();

  PyErr_SetString (PyExc_SystemError,
		   _("could not find vorn thread object"));
  return nullptr;
}

static void
add_thread_object (struct thread_info *tp)
{
  inferior_object *inf_obj;

  if (!vorn_python_initialized)
    return;

  vornpy_enter enter_py;

  vornpy_ref<thread_object> thread_obj = create_thread_object (tp);
  if (thread_obj == nullptr)
    {
      vornpy_print_stack ();
      return;
    }

  inf_obj = (inferior_object *) thread_obj->inf_obj;

  auto ins_result = inf_obj->threads->emplace
    (thread_map_t::value_type (tp, std::move (thread_obj)));

  if (!ins_result.second)
    return;

  if (evregpy_no_listeners_p (vorn_py_events.new_thread))
    return;

  vornpy_object_ref event = create_thread_event_object
    (&new_thread_event_object_type,
     (PyObject *) ins_result.first->second.get ());

  if (event == nullptr
      || evpy_emit_event (event.get (), vorn_py_events.new_thread) < 0)
    vornpy_print_stack ();
}

static void
delete_thread_object (thread_info *tp, int ignore)
{
  if (!vorn_python_initialized)
    return;

  vornpy_enter enter_py;

  vornpy_ref<inferior_object> inf_obj
    ((inferior_object *) inferior_to_inferior_object (tp->inf));
  if (inf_obj == nullptr)
    return;

  auto it = inf_obj->threads->find (tp);
  if (it != inf_obj->threads->end ())
    {
      /* Some python code can still hold a reference to the thread_object
	 instance.  Make sure to remove the link to the C++ object.  */
      it->second->thread = nullptr;
      inf_obj->threads->erase (it);
    }
}

/* vorn.Inferior.  */

static PyObject *
infpy_threads (PyObject *self, PyObject *args)
{
  int i = 0;
  inferior_object *inf_obj = (inferior_object *) self;
  PyObject *tuple;

  INFPY_REQUIRE_VALID (inf_obj);

  try
    {
      update_thread_list ();
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  tuple = PyTuple_New (inf_obj->threads->size ());
  if (!tuple)
    return nullptr;

  for (const thread_map_t::value_type &entry : *inf_obj->threads)
    {
      PyObject *thr = (PyObject *) entry.second.get ();
      Py_INCREF (thr);
      PyTuple_SET_ITEM (tuple, i, thr);
      i = i + 1;
    }

  return tuple;
}

static PyObject *
infpy_get_num (PyObject *self, void *closure)
{
  inferior_object *inf = (inferior_object *) self;

  INFPY_REQUIRE_VALID (inf);

  return vorn_py_object_from_longest (inf->inferior->num).release ();
}

static PyObject *
infpy_get_connection (PyObject *self, void *closure)
{
  inferior_object *inf = (inferior_object *) self;

  INFPY_REQUIRE_VALID (inf);

  process_stratum_target *target = inf->inferior->process_target ();
  return target_to_connection_object (target).release ();
}

static PyObject *
infpy_get_connection_num (PyObject *self, void *closure)
{
  inferior_object *inf = (inferior_object *) self;

  INFPY_REQUIRE_VALID (inf);

  process_stratum_target *target = inf->inferior->process_target ();
  if (target == nullptr)
    Py_RETURN_NONE;

  return vorn_py_object_from_longest (target->connection_number).release ();
}

static PyObject *
infpy_get_pid (PyObject *self, void *closure)
{
  inferior_object *inf = (inferior_object *) self;

  INFPY_REQUIRE_VALID (inf);

  return vorn_py_object_from_longest (inf->inferior->pid).release ();
}

static PyObject *
infpy_get_was_attached (PyObject *self, void *closure)
{
  inferior_object *inf = (inferior_object *) self;

  INFPY_REQUIRE_VALID (inf);
  if (inf->inferior->attach_flag)
    Py_RETURN_TRUE;
  Py_RETURN_FALSE;
}

static PyObject *
infpy_get_progspace (PyObject *self, void *closure)
{
  inferior_object *inf = (inferior_object *) self;

  INFPY_REQUIRE_VALID (inf);

  program_space *pspace = inf->inferior->pspace;
  vorn_assert (pspace != nullptr);

  return pspace_to_pspace_object (pspace);
}

/* vorn.inferiors.  */

PyObject *
vornpy_inferiors (PyObject *unused, PyObject *unused2)
{
  vornpy_object_ref list (PyList_New (0));
  if (list == nullptr)
    return nullptr;

  for (const auto &inf : inferior_list)
    {
      vornpy_object_ref inferior (inferior_to_inferior_object (inf.get ()));
      /* An inferior whose object cannot be made is left out.  */
      if (inferior == nullptr)
	{
	  PyErr_Clear ();
	  continue;
	}

      if (PyList_Append (list.get (), inferior.get ()) != 0)
	return nullptr;
    }

  return PyList_AsTuple (list.get ());
}

/* Read LENGTH bytes at ADDRESS into a new memory view.  */

static PyObject *
infpy_read_memory (PyObject *self, PyObject *args, PyObject *kw)
{
  inferior_object *inf = (inferior_object *) self;
  CORE_ADDR addr, length;
  vorn::unique_xmalloc_ptr<vorn_byte> buffer;
  PyObject *addr_obj, *length_obj;
  static const char *keywords[] = { "address", "length", nullptr };

  INFPY_REQUIRE_VALID (inf);

  if (!vorn_PyArg_ParseTupleAndKeywords (args, kw, "OO", keywords,
					 &addr_obj, &length_obj))
    return nullptr;

  if (get_addr_from_python (addr_obj, &addr) < 0
      || get_addr_from_python (length_obj, &length) < 0)
    return nullptr;

  /* An allocation that cannot succeed is refused before it is tried.  */
  if (length > (CORE_ADDR) PY_SSIZE_T_MAX)
    {
      PyErr_SetString (PyExc_ValueError, _("Length is too large."));
      return nullptr;
    }

  try
    {
      buffer.reset ((vorn_byte *) malloc (length != 0 ? length : 1));
      if (buffer == nullptr)
	return PyErr_NoMemory ();

      read_memory (addr, buffer.get (), length);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  return vornpy_buffer_to_membuf (std::move (buffer), addr, length);
}

PyObject *
vornpy_buffer_to_membuf (vorn::unique_xmalloc_ptr<vorn_byte> buffer,
			 CORE_ADDR address, ULONGEST length)
{
  vornpy_ref<membuf_object> membuf_obj (PyObject_New (membuf_object,
						      &membuf_object_type));
  if (membuf_obj == nullptr)
    return nullptr;

  membuf_obj->buffer = buffer.release ();
  membuf_obj->addr = address;
  membuf_obj->length = length;

  return PyMemoryView_FromObject ((PyObject *) membuf_obj.get ());
}

/* Write the bytes of BUFFER (or the first LENGTH of them) at ADDRESS.  */

static PyObject *
infpy_write_memory (PyObject *self, PyObject *args, PyObject *kw)
{
  inferior_object *inf = (inferior_object *) self;
  CORE_ADDR addr, length;
  PyObject *addr_obj, *length_obj = nullptr;
  static const char *keywords[] = { "address", "buffer", "length", nullptr };
  Py_buffer pybuf;

  INFPY_REQUIRE_VALID (inf);

  if (!vorn_PyArg_ParseTupleAndKeywords (args, kw, "Os*|O", keywords,
					 &addr_obj, &pybuf, &length_obj))
    return nullptr;

  Py_buffer_up buffer_up (&pybuf);
  const vorn_byte *buffer = (const vorn_byte *) pybuf.buf;

  if (get_addr_from_python (addr_obj, &addr) < 0)
    return nullptr;

  if (!length_obj)
    length = pybuf.len;
  else if (get_addr_from_python (length_obj, &length) < 0)
    return nullptr;

  /* The write never reads past the caller's buffer.  */
  if (length > (CORE_ADDR) pybuf.len)
    {
      PyErr_SetString (PyExc_ValueError,
		       _("Length is larger than the buffer."));
      return nullptr;
    }

  try
    {
      write_memory_with_notification (addr, buffer, length);
    }
  catch (const vorn_exception &ex)
    {
      vornpy_convert_exception (ex);
      return nullptr;
    }

  Py_RETURN_NONE;
}

/* vorn.Membuf.  */

static void
mbpy_dealloc (PyObject *self)
{
  xfree (((membuf_object *) self)->buffer);
  Py_TYPE (self)->tp_free (self);
}

static PyObject *
mbpy_str (PyObject *self)
{
  membuf_object *membuf_obj = (membuf_object *) self;

  return PyUnicode_FromFormat (_("Memory buffer for address %s, \
which is %s bytes long."),
			       paddress (vornpy_enter::get_vornarch (),
					 membuf_obj->addr),
			       pulongest (membuf_obj->length));
}

static int
get_buffer (PyObject *self, Py_buffer *buf, int flags)
{
  membuf_object *membuf_obj = (membuf_object *) self;
  int ret;

  ret = PyBuffer_FillInfo (buf, self, membuf_obj->buffer,
			   membuf_obj->length, 0,
			   PyBUF_CONTIG);

  /* Despite the documentation saying this field is a "const char *",
     in Python 3.4 at least, it's really a "char *".  */
  buf->format = (char *) "c";

  return ret;
}

/* Find PATTERN in the LENGTH bytes from ADDRESS.  */

static PyObject *
infpy_search_memory (PyObject *self, PyObject *args, PyObject *kw)
{
  inferior_object *inf = (inferior_object *) self;
  CORE_ADDR start_addr, length;
  static const char *keywords[] = { "address", "length", "pattern", nullptr };
  PyObject *start_addr_obj, *length_obj;
  Py_ssize_t pattern_size;
  const vorn_byte *buffer;
  CORE_ADDR found_addr;
  int found = 0;
  Py_buffer pybuf;

  INFPY_REQUIRE_VALID (inf);

  if (!vorn_PyArg_ParseTupleAndKeywords (args, kw, "OOs*", keywords,
					 &start_addr_obj, &length_obj,
					 &pybuf))
    return nullptr;

  Py_buffer_up buffer_up (&pybuf);
  buffer = (const vorn_byte *) pybuf.buf;
  pattern_size = pybuf.len;

  if (get_addr_from_python (start_addr_obj, &start_addr) < 0)
    return nullptr;

  if (get_addr_from_python (length_obj, &length) < 0)
    return nullptr;

  if (!length)
    {
      PyErr_SetString (PyExc_ValueError,
		       _("Search range is empty."));
      return nullptr;
    }
  /* Watch for overflows.  */
  else if ((start_addr + length - 1) < start_addr)
    {
      PyErr_SetString (PyExc_ValueError,
		       _("The search range is too large."));
      return nullptr;
    }

  try
    {
      found = target_search_memory (start_addr, length,
				    buffer, pattern_size,
				    &found_addr);
    }
  catch (const vorn_exception &ex)
    {
      vornpy_convert_exception (ex);
      return nullptr;
    }

  if (found)
    return vorn_py_object_from_ulongest (found_addr).release ();
  else
    Py_RETURN_NONE;
}

static PyObject *
infpy_is_valid (PyObject *self, PyObject *args)
{
  inferior_object *inf = (inferior_object *) self;

  if (! inf->inferior)
    Py_RETURN_FALSE;

  Py_RETURN_TRUE;
}

/* The thread of this inferior whose thread library handle is HANDLE.  */

static PyObject *
infpy_thread_from_thread_handle (PyObject *self, PyObject *args, PyObject *kw)
{
  PyObject *handle_obj;
  inferior_object *inf_obj = (inferior_object *) self;
  static const char *keywords[] = { "handle", nullptr };

  INFPY_REQUIRE_VALID (inf_obj);

  if (! vorn_PyArg_ParseTupleAndKeywords (args, kw, "O", keywords,
					  &handle_obj))
    return nullptr;

  const vorn_byte *bytes;
  size_t bytes_len;
  Py_buffer_up buffer_up;
  Py_buffer py_buf;

  try
    {
      if (PyObject_CheckBuffer (handle_obj)
	  && PyObject_GetBuffer (handle_obj, &py_buf, PyBUF_SIMPLE) == 0)
	{
	  buffer_up.reset (&py_buf);
	  bytes = (const vorn_byte *) py_buf.buf;
	  bytes_len = py_buf.len;
	}
      else if (PyObject_TypeCheck (handle_obj, &value_object_type))
	{
	  /* Reading the contents may fail like the lookup itself.  */
	  struct value *val = value_object_to_value (handle_obj);
	  bytes = value_contents_all (val).data ();
	  bytes_len = value_type (val)->length ();
	}
      else
	{
	  PyErr_SetString (PyExc_TypeError,
			   _("Argument 'handle' must be a thread handle object."));

	  return nullptr;
	}

      thread_info *thread_info
	= find_thread_by_handle
	    (vorn::array_view<const vorn_byte> (bytes, bytes_len),
	     inf_obj->inferior);
      if (thread_info != nullptr)
	return thread_to_thread_object (thread_info);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  Py_RETURN_NONE;
}

static PyObject *
infpy_architecture (PyObject *self, PyObject *args)
{
  inferior_object *inf = (inferior_object *) self;

  INFPY_REQUIRE_VALID (inf);

  return vornarch_to_arch_object (inf->inferior->vornarch);
}

static void
infpy_dealloc (PyObject *obj)
{
  inferior_object *inf_obj = (inferior_object *) obj;

  /* The registry's reference keeps the object alive while its inferior
     exists.  */
  vorn_assert (inf_obj->inferior == nullptr);

  Py_TYPE (obj)->tp_free (obj);
}

static PyObject *
infpy_repr (PyObject *obj)
{
  inferior_object *self = (inferior_object *) obj;
  inferior *inf = self->inferior;

  if (inf == nullptr)
    return PyUnicode_FromString ("<vorn.Inferior (invalid)>");

  return PyUnicode_FromFormat ("<vorn.Inferior num=%d, pid=%d>",
			       inf->num, inf->pid);
}

/* vorn.selected_inferior.  */

PyObject *
vornpy_selected_inferior (PyObject *self, PyObject *args)
{
  return inferior_to_inferior_object (current_inferior ());
}

int
vornpy_initialize_inferior ()
{
  if (PyType_Ready (&inferior_object_type) < 0)
    return -1;

  if (vorn_pymodule_addobject (vorn_module, "Inferior",
			       (PyObject *) &inferior_object_type) < 0)
    return -1;

  vorn::observers::new_thread.attach (add_thread_object, "py-inferior");
  vorn::observers::thread_exit.attach (delete_thread_object, "py-inferior");
  vorn::observers::normal_stop.attach (python_on_normal_stop, "py-inferior");
  vorn::observers::target_resumed.attach (python_on_resume, "py-inferior");
  vorn::observers::inferior_call_pre.attach (python_on_inferior_call_pre,
					     "py-inferior");
  vorn::observers::inferior_call_post.attach (python_on_inferior_call_post,
					      "py-inferior");
  vorn::observers::memory_changed.attach (python_on_memory_change,
					  "py-inferior");
  vorn::observers::register_changed.attach (python_on_register_change,
					    "py-inferior");
  vorn::observers::inferior_exit.attach (python_inferior_exit, "py-inferior");
  /* Need to run after auto-load's new_objfile observer, so that
     auto-loaded pretty-printers are available.  */
  vorn::observers::new_objfile.attach
    (python_new_objfile, "py-inferior",
     { &auto_load_new_objfile_observer_token });
  vorn::observers::free_objfile.attach (python_free_objfile, "py-inferior");
  vorn::observers::inferior_added.attach (python_new_inferior, "py-inferior");
  vorn::observers::inferior_removed.attach (python_inferior_deleted,
					    "py-inferior");

  return 0;
}

int
vornpy_initialize_membuf ()
{
  membuf_object_type.tp_new = PyType_GenericNew;
  if (PyType_Ready (&membuf_object_type) < 0)
    return -1;

  return vorn_pymodule_addobject (vorn_module, "Membuf",
				  (PyObject *) &membuf_object_type);
}

static PyGetSetDef inferior_object_getset[] =
{
  { "num", infpy_get_num, nullptr, "ID of inferior, as assigned by VORN.",
    nullptr },
  { "connection", infpy_get_connection, nullptr,
    "The vorn.TargetConnection for this inferior.", nullptr },
  { "connection_num", infpy_get_connection_num, nullptr,
    "ID of inferior's connection, as assigned by VORN.", nullptr },
  { "pid", infpy_get_pid, nullptr, "PID of inferior, as assigned by the OS.",
    nullptr },
  { "was_attached", infpy_get_was_attached, nullptr,
    "True if the inferior was created using 'attach'.", nullptr },
  { "progspace", infpy_get_progspace, nullptr, "Program space of this inferior" },
  { nullptr }
};

static PyMethodDef inferior_object_methods[] =
{
  { "is_valid", infpy_is_valid, METH_NOARGS,
    "is_valid () -> Boolean.\n\
Return true if this inferior is valid, false if not." },
  { "threads", infpy_threads, METH_NOARGS,
    "Return all the threads of this inferior." },
  { "read_memory", (PyCFunction) infpy_read_memory,
    METH_VARARGS | METH_KEYWORDS,
    "read_memory (address, length) -> buffer\n\
Return a buffer object for reading from the inferior's memory." },
  { "write_memory", (PyCFunction) infpy_write_memory,
    METH_VARARGS | METH_KEYWORDS,
    "write_memory (address, buffer [, length])\n\
Write the given buffer object to the inferior's memory." },
  { "search_memory", (PyCFunction) infpy_search_memory,
    METH_VARARGS | METH_KEYWORDS,
    "search_memory (address, length, pattern) -> long\n\
Return a long with the address of a match, or None." },
  /* thread_from_thread_handle is deprecated.  */
  { "thread_from_thread_handle", (PyCFunction) infpy_thread_from_thread_handle,
    METH_VARARGS | METH_KEYWORDS,
    "thread_from_thread_handle (handle) -> vorn.InferiorThread.\n\
Return thread object corresponding to thread handle.\n\
This method is deprecated - use thread_from_handle instead." },
  { "thread_from_handle", (PyCFunction) infpy_thread_from_thread_handle,
    METH_VARARGS | METH_KEYWORDS,
    "thread_from_handle (handle) -> vorn.InferiorThread.\n\
Return thread object corresponding to thread handle." },
  { "architecture", (PyCFunction) infpy_architecture, METH_NOARGS,
    "architecture () -> vorn.Architecture\n\
Return architecture of this inferior." },
  { nullptr }
};

PyTypeObject inferior_object_type =
{
  PyVarObject_HEAD_INIT (nullptr, 0)
  "vorn.Inferior",		  /* tp_name */
  sizeof (inferior_object),	  /* tp_basicsize */
  0,				  /* tp_itemsize */
  infpy_dealloc,		  /* tp_dealloc */
  0,				  /* tp_print */
  0,				  /* tp_getattr */
  0,				  /* tp_setattr */
  0,				  /* tp_compare */
  infpy_repr,			  /* tp_repr */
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
  "VORN inferior object",	  /* tp_doc */
  0,				  /* tp_traverse */
  0,				  /* tp_clear */
  0,				  /* tp_richcompare */
  0,				  /* tp_weaklistoffset */
  0,				  /* tp_iter */
  0,				  /* tp_iternext */
  inferior_object_methods,	  /* tp_methods */
  0,				  /* tp_members */
  inferior_object_getset,	  /* tp_getset */
  0,				  /* tp_base */
  0,				  /* tp_dict */
  0,				  /* tp_descr_get */
  0,				  /* tp_descr_set */
  0,				  /* tp_dictoffset */
  0,				  /* tp_init */
  0				  /* tp_alloc */
};

static PyBufferProcs buffer_procs =
{
  get_buffer
};

PyTypeObject membuf_object_type = {
  PyVarObject_HEAD_INIT (nullptr, 0)
  "vorn.Membuf",		  /*tp_name*/
  sizeof (membuf_object),	  /*tp_basicsize*/
  0,				  /*tp_itemsize*/
  mbpy_dealloc,			  /*tp_dealloc*/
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
  mbpy_str,			  /*tp_str*/
  0,				  /*tp_getattro*/
  0,				  /*tp_setattro*/
  &buffer_procs,		  /*tp_as_buffer*/
  Py_TPFLAGS_DEFAULT,		  /*tp_flags*/
  "VORN memory buffer object", 	  /*tp_doc*/
  0,				  /* tp_traverse */
  0,				  /* tp_clear */
  0,				  /* tp_richcompare */
  0,				  /* tp_weaklistoffset */
  0,				  /* tp_iter */
  0,				  /* tp_iternext */
  0,				  /* tp_methods */
  0,				  /* tp_members */
  0,				  /* tp_getset */
  0,				  /* tp_base */
  0,				  /* tp_dict */
  0,				  /* tp_descr_get */
  0,				  /* tp_descr_set */
  0,				  /* tp_dictoffset */
  0,				  /* tp_init */
  0,				  /* tp_alloc */
};
