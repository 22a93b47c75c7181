// Unwinders written in Python: the "python" frame unwinder at the head
// of every architecture's list, and the vorn.PendingFrame and
// vorn.UnwindInfo objects the Python unwinders work with.

#include "vorn/python/python-internal.h"

#include <vector>

#include "vorn/cli/cli-cmds.h"
#include "vorn/frame-unwind.h"
#include "vorn/frame.h"
#include "vorn/objfiles.h"
#include "vorn/observable.h"
#include "vorn/progspace.h"
#include "vorn/regcache.h"
#include "vorn/user-regs.h"
#include "vorn/utils.h"
#include "vorn/valprint.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vornsupport/common-debug.h"
#include "vornsupport/print-utils.h"
#include "vornsupport/vorn_obstack.h"

/* "set debug py-unwind".  */
static bool pyuw_debug;

static void
show_pyuw_debug (struct ui_file *file, int from_tty,
		 struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("Python unwinder debugging is %s.\n"), value);
}

#define pyuw_debug_printf(fmt, ...) \
  debug_prefixed_printf_cond (pyuw_debug, "py-unwind", fmt, ##__VA_ARGS__)

#define PYUW_SCOPED_DEBUG_ENTER_EXIT \
  scoped_debug_enter_exit (pyuw_debug, "py-unwind")

struct pending_frame_object
{
  PyObject_HEAD

  /* The frame being unwound; empty once the sniffer call that made this
     object has returned.  */
  struct frame_info *frame_info;

  /* Its architecture.  */
  struct vornarch *vornarch;
};

/* A register the caller's frame has, as a Python unwinder saved it.  */

struct saved_reg
{
  saved_reg (int n, vornpy_object_ref &&v)
    : number (n),
      value (std::move (v))
  {
  }

  int number;
  vornpy_object_ref value;
};

struct unwind_info_object
{
  PyObject_HEAD

  /* The PendingFrame this was made for.  */
  PyObject *pending_frame;

  /* The frame's identity.  */
  struct frame_id frame_id;

  /* The saved registers, in the order they were first added.  */
  std::vector<saved_reg> *saved_regs;
};

/* The per-frame cache of the unwinder: copies of what the UnwindInfo
   held, so that the Python objects may go at once.  (Named apart from the
   remote target's record of an expedited register: two classes of one
   name break the program.)  */

struct unwind_cached_reg
{
  int num;
  vorn::unique_xmalloc_ptr<vorn_byte> data;
};

struct cached_frame_info
{
  struct frame_id frame_id;
  struct vornarch *vornarch;
  std::vector<unwind_cached_reg> regs;
};

extern PyTypeObject pending_frame_object_type;
extern PyTypeObject unwind_info_object_type;

/* The stale PendingFrame errors.  */
#define PENDING_FRAMEPY_REQUIRE_VALID(pending_frame, message)	\
  do {								\
    if ((pending_frame)->frame_info == nullptr)			\
      {								\
	PyErr_SetString (PyExc_ValueError, message);		\
	return nullptr;						\
      }								\
  } while (0)

/* Read attribute ATTR_NAME of PYO as a pointer into *ADDR.  False when
   the attribute is absent or None; false with a Python error when it is
   not a pointer.  */

static bool
pyuw_object_attribute_to_pointer (PyObject *pyo, const char *attr_name,
				  CORE_ADDR *addr)
{
  bool rc = false;

  if (PyObject_HasAttrString (pyo, attr_name))
    {
      vornpy_object_ref pyo_value (PyObject_GetAttrString (pyo, attr_name));

      if (pyo_value != nullptr && pyo_value != Py_None)
	{
	  struct value *value = value_object_to_value (pyo_value.get ());

	  if (value != nullptr)
	    {
	      try
		{
		  *addr = unpack_pointer (value_type (value),
					  value_contents (value).data ());
		  rc = true;
		}
	      catch (const vorn_exception &except)
		{
		  vornpy_convert_exception (except);
		}
	    }
	  if (!rc)
	    {
	      PyErr_Clear ();
	      PyErr_Format (PyExc_ValueError,
			    _("The value of the '%s' attribute is not a pointer."),
			    attr_name);
	    }
	}
      else
	PyErr_Clear ();
    }
  return rc;
}

/* vorn.UnwindInfo.  */

static PyObject *
unwind_infopy_str (PyObject *self)
{
  unwind_info_object *unwind_info = (unwind_info_object *) self;
  string_file stb;

  stb.printf ("Frame ID: %s", unwind_info->frame_id.to_string ().c_str ());
  {
    const char *sep = "";
    struct value_print_options opts;

    get_user_print_options (&opts);
    stb.printf ("\nSaved registers: (");
    for (const saved_reg &reg : *unwind_info->saved_regs)
      {
	struct value *value = value_object_to_value (reg.value.get ());

	stb.printf ("%s(%d, ", sep, reg.number);
	if (value != nullptr)
	  {
	    try
	      {
		value_print (value, &stb, &opts);
		stb.puts (")");
	      }
	    catch (const vorn_exception &except)
	      {
		vornpy_convert_exception (except);
		return nullptr;
	      }
	  }
	else
	  stb.puts ("<BAD>)");
	sep = ", ";
      }
    stb.puts (")");
  }

  return PyUnicode_FromString (stb.c_str ());
}

static PyObject *
pyuw_create_unwind_info (PyObject *pyo_pending_frame,
			 struct frame_id frame_id)
{
  vorn_assert (((pending_frame_object *) pyo_pending_frame)->frame_info
	       != nullptr);

  unwind_info_object *unwind_info
    = PyObject_New (unwind_info_object, &unwind_info_object_type);
  if (unwind_info == nullptr)
    return nullptr;

  unwind_info->frame_id = frame_id;
  Py_INCREF (pyo_pending_frame);
  unwind_info->pending_frame = pyo_pending_frame;
  unwind_info->saved_regs = new std::vector<saved_reg>;
  return (PyObject *) unwind_info;
}

static PyObject *
unwind_infopy_add_saved_register (PyObject *self, PyObject *args)
{
  unwind_info_object *unwind_info = (unwind_info_object *) self;
  pending_frame_object *pending_frame
    = (pending_frame_object *) (unwind_info->pending_frame);
  PyObject *pyo_reg_id;
  PyObject *pyo_reg_value;
  int regnum;

  if (pending_frame->frame_info == nullptr)
    {
      PyErr_SetString (PyExc_ValueError,
		       "UnwindInfo instance refers to a stale PendingFrame");
      return nullptr;
    }
  if (!PyArg_UnpackTuple (args, "previous_frame_register", 2, 2,
			  &pyo_reg_id, &pyo_reg_value))
    return nullptr;
  if (!vornpy_parse_register_id (pending_frame->vornarch, pyo_reg_id, &regnum))
    return nullptr;

  /* A user register ("pc", "sp") stands for the raw or pseudo register
     it reads.  */
  if (regnum >= vornarch_num_cooked_regs (pending_frame->vornarch))
    {
      struct value *user_reg_value;
      try
	{
	  user_reg_value
	    = value_of_user_reg (regnum,
				 frame_info_ptr (pending_frame->frame_info));
	  if (VALUE_LVAL (user_reg_value) == lval_register)
	    regnum = VALUE_REGNUM (user_reg_value);
	}
      catch (const vorn_exception &except)
	{
	  vornpy_convert_exception (except);
	  return nullptr;
	}
      if (regnum >= vornarch_num_cooked_regs (pending_frame->vornarch))
	{
	  PyErr_SetString (PyExc_ValueError, "Bad register");
	  return nullptr;
	}
    }

  {
    struct value *value;
    size_t data_size;

    if (pyo_reg_value == nullptr
      || (value = value_object_to_value (pyo_reg_value)) == nullptr)
      {
	PyErr_SetString (PyExc_ValueError, "Bad register value");
	return nullptr;
      }
    data_size = register_size (pending_frame->vornarch, regnum);
    if (data_size != value_type (value)->length ())
      {
	PyErr_Format (
	    PyExc_ValueError,
	    "The value of the register returned by the Python "
	    "sniffer has unexpected size: %u instead of %u.",
	    (unsigned) value_type (value)->length (),
	    (unsigned) data_size);
	return nullptr;
      }
  }
  {
    vornpy_object_ref new_value
      = vornpy_object_ref::new_reference (pyo_reg_value);
    bool found = false;
    for (saved_reg &reg : *unwind_info->saved_regs)
      {
	if (regnum == reg.number)
	  {
	    found = true;
	    reg.value = std::move (new_value);
	    break;
	  }
      }
    if (!found)
      unwind_info->saved_regs->emplace_back (regnum, std::move (new_value));
  }
  Py_RETURN_NONE;
}

static void
unwind_infopy_dealloc (PyObject *self)
{
  unwind_info_object *unwind_info = (unwind_info_object *) self;

  Py_XDECREF (unwind_info->pending_frame);
  delete unwind_info->saved_regs;
  Py_TYPE (self)->tp_free (self);
}

/* vorn.PendingFrame.  */

static PyObject *
pending_framepy_str (PyObject *self)
{
  struct frame_info *frame = ((pending_frame_object *) self)->frame_info;
  const char *sp_str = nullptr;
  const char *pc_str = nullptr;

  if (frame == nullptr)
    return PyUnicode_FromString ("Stale PendingFrame instance");
  try
    {
      sp_str = core_addr_to_string_nz (get_frame_sp (frame_info_ptr (frame)));
      pc_str = core_addr_to_string_nz (get_frame_pc (frame_info_ptr (frame)));
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  return PyUnicode_FromFormat ("SP=%s,PC=%s", sp_str, pc_str);
}

static PyObject *
pending_framepy_read_register (PyObject *self, PyObject *args)
{
  pending_frame_object *pending_frame = (pending_frame_object *) self;
  PyObject *result = nullptr;
  int regnum;
  PyObject *pyo_reg_id;

  PENDING_FRAMEPY_REQUIRE_VALID
    (pending_frame, "Attempting to read register from stale PendingFrame");

  if (!PyArg_UnpackTuple (args, "read_register", 1, 1, &pyo_reg_id))
    return nullptr;
  if (!vornpy_parse_register_id (pending_frame->vornarch, pyo_reg_id, &regnum))
    return nullptr;

  try
    {
      /* The frame's own register, read without unwinding it: the
	 frame is the one being unwound right now.  */
      struct value *val
	= value_of_register (regnum, frame_info_ptr (pending_frame->frame_info));
      if (val == nullptr)
	PyErr_Format (PyExc_ValueError,
		      "Cannot read register %d from frame.",
		      regnum);
      else
	result = value_to_value_object (val);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  return result;
}

static PyObject *
pending_framepy_create_unwind_info (PyObject *self, PyObject *args)
{
  PyObject *pyo_frame_id;
  CORE_ADDR sp;
  CORE_ADDR pc;
  CORE_ADDR special;

  if (!PyArg_ParseTuple (args, "O:create_unwind_info", &pyo_frame_id))
      return nullptr;
  if (!pyuw_object_attribute_to_pointer (pyo_frame_id, "sp", &sp))
    {
      PyErr_SetString (PyExc_ValueError,
		       _("frame_id should have 'sp' attribute."));
      return nullptr;
    }

  /* An attribute that is there but is no pointer is an error, rather
     than an identity built as if it were absent.  */
  struct frame_id frame_id;
  if (!pyuw_object_attribute_to_pointer (pyo_frame_id, "pc", &pc))
    {
      if (PyErr_Occurred ())
	return nullptr;
      frame_id = frame_id_build_wild (sp);
    }
  else if (!pyuw_object_attribute_to_pointer (pyo_frame_id, "special",
					      &special))
    {
      if (PyErr_Occurred ())
	return nullptr;
      frame_id = frame_id_build (sp, pc);
    }
  else
    frame_id = frame_id_build_special (sp, pc, special);

  PENDING_FRAMEPY_REQUIRE_VALID ((pending_frame_object *) self,
				 "Attempting to use stale PendingFrame");

  return pyuw_create_unwind_info (self, frame_id);
}

static PyObject *
pending_framepy_architecture (PyObject *self, PyObject *args)
{
  pending_frame_object *pending_frame = (pending_frame_object *) self;

  PENDING_FRAMEPY_REQUIRE_VALID
    (pending_frame, "Attempting to read register from stale PendingFrame");

  return vornarch_to_arch_object (pending_frame->vornarch);
}

static PyObject *
pending_framepy_level (PyObject *self, PyObject *args)
{
  pending_frame_object *pending_frame = (pending_frame_object *) self;

  PENDING_FRAMEPY_REQUIRE_VALID
    (pending_frame, "Attempting to read stack level from stale PendingFrame");
  int level = frame_relative_level (frame_info_ptr (pending_frame->frame_info));
  return vorn_py_object_from_longest (level).release ();
}

/* The frame unwinder.  */

static void
pyuw_this_id (frame_info_ptr this_frame, void **cache_ptr,
	      struct frame_id *this_id)
{
  *this_id = ((cached_frame_info *) *cache_ptr)->frame_id;
  pyuw_debug_printf ("frame_id: %s", this_id->to_string ().c_str ());
}

static struct value *
pyuw_prev_register (frame_info_ptr this_frame, void **cache_ptr,
		    int regnum)
{
  PYUW_SCOPED_DEBUG_ENTER_EXIT;

  cached_frame_info *cached_frame = (cached_frame_info *) *cache_ptr;

  pyuw_debug_printf ("frame=%d, reg=%d",
		     frame_relative_level (this_frame), regnum);
  for (const unwind_cached_reg &reg : cached_frame->regs)
    {
      if (regnum == reg.num)
	return frame_unwind_got_bytes (this_frame, regnum, reg.data.get ());
    }

  return frame_unwind_got_optimized (this_frame, regnum);
}

/* Whether any unwinder is registered where the Python side looks for
   them: with none, asking it about every frame built at every stop is
   pure cost.  */

static bool
pyuw_may_list_unwinders (PyObject *list)
{
  return (list != nullptr
	  && (!PyList_Check (list) || PyList_GET_SIZE (list) > 0));
}

static bool
pyuw_unwinders_registered ()
{
  if (vorn_python_module == nullptr)
    return true;

  for (objfile *objfile : current_program_space->objfiles ())
    if (pyuw_may_list_unwinders (vornpy_objfile_frame_unwinders (objfile)))
      return true;

  if (pyuw_may_list_unwinders
	(vornpy_pspace_frame_unwinders (current_program_space)))
    return true;

  /* Asked at every frame's unwind: the name is made once, not at each
     look-up.  */
  static PyObject *frame_unwinders_name
    = PyUnicode_InternFromString ("frame_unwinders");
  if (frame_unwinders_name == nullptr)
    {
      PyErr_Clear ();
      return true;
    }
  vornpy_object_ref global (PyObject_GetAttr (vorn_python_module,
					      frame_unwinders_name));
  if (global == nullptr)
    {
      /* The sniffer itself reports what is wrong.  */
      PyErr_Clear ();
      return true;
    }
  return pyuw_may_list_unwinders (global.get ());
}

static int
pyuw_sniffer (const struct frame_unwind *self, frame_info_ptr this_frame,
	      void **cache_ptr)
{
  PYUW_SCOPED_DEBUG_ENTER_EXIT;

  struct vornarch *vornarch = (struct vornarch *) (self->unwind_data);
  cached_frame_info *cached_frame;

  vornpy_enter enter_py (vornarch);

  pyuw_debug_printf ("frame=%d, sp=%s, pc=%s",
		     frame_relative_level (this_frame),
		     paddress (vornarch, get_frame_sp (this_frame)),
		     paddress (vornarch, get_frame_pc (this_frame)));

  if (!pyuw_unwinders_registered ())
    return 0;

  /* Create PendingFrame instance to pass to sniffers.  */
  pending_frame_object *pfo = PyObject_New (pending_frame_object,
					    &pending_frame_object_type);
  vornpy_object_ref pyo_pending_frame ((PyObject *) pfo);
  if (pyo_pending_frame == nullptr)
    {
      vornpy_print_stack ();
      return 0;
    }
  pfo->vornarch = vornarch;
  pfo->frame_info = nullptr;
  scoped_restore invalidate_frame = make_scoped_restore (&pfo->frame_info,
							 this_frame.get ());

  /* Run unwinders.  */
  if (vorn_python_module == nullptr
      || ! PyObject_HasAttrString (vorn_python_module, "_execute_unwinders"))
    {
      PyErr_SetString (PyExc_NameError,
		       "Installation error: vorn._execute_unwinders function "
		       "is missing");
      vornpy_print_stack ();
      return 0;
    }
  vornpy_object_ref pyo_execute (PyObject_GetAttrString (vorn_python_module,
							 "_execute_unwinders"));
  if (pyo_execute == nullptr)
    {
      vornpy_print_stack ();
      return 0;
    }

  /* A tuple of (vorn.UnwindInfo, str), or None.  */
  vornpy_object_ref pyo_execute_ret
    (PyObject_CallFunctionObjArgs (pyo_execute.get (),
				   pyo_pending_frame.get (), nullptr));
  if (pyo_execute_ret == nullptr)
    {
      /* If the unwinder is cancelled due to a Ctrl-C, then propagate
	 the Ctrl-C as a vorn exception instead of swallowing it.  */
      vornpy_print_stack_or_quit ();
      return 0;
    }
  if (pyo_execute_ret == Py_None)
    return 0;

  /* Verify the return value of _execute_unwinders is a tuple of size 2.  */
  vorn_assert (PyTuple_Check (pyo_execute_ret.get ()));
  vorn_assert (PyTuple_GET_SIZE (pyo_execute_ret.get ()) == 2);

  if (pyuw_debug)
    {
      PyObject *pyo_unwinder_name = PyTuple_GET_ITEM (pyo_execute_ret.get (), 1);
      vorn::unique_xmalloc_ptr<char> name
	= python_string_to_host_string (pyo_unwinder_name);

      /* This could happen if the user passed something else than a string
	 as the unwinder's name.  */
      if (name == nullptr)
	{
	  vornpy_print_stack ();
	  name = make_unique_xstrdup ("<failed to get unwinder name>");
	}

      pyuw_debug_printf ("frame claimed by unwinder %s", name.get ());
    }

  /* Received UnwindInfo, cache data.  */
  PyObject *pyo_unwind_info = PyTuple_GET_ITEM (pyo_execute_ret.get (), 0);
  if (PyObject_IsInstance (pyo_unwind_info,
			   (PyObject *) &unwind_info_object_type) <= 0)
    error (_("A Unwinder should return vorn.UnwindInfo instance."));

  {
    unwind_info_object *unwind_info =
      (unwind_info_object *) pyo_unwind_info;
    int reg_count = unwind_info->saved_regs->size ();

    cached_frame = new cached_frame_info;
    cached_frame->vornarch = vornarch;
    cached_frame->frame_id = unwind_info->frame_id;
    cached_frame->regs.reserve (reg_count);

    for (const saved_reg &reg : *unwind_info->saved_regs)
      {
	struct value *value = value_object_to_value (reg.value.get ());
	size_t data_size = register_size (vornarch, reg.number);

	unwind_cached_reg cached;
	cached.num = reg.number;

	/* `value' validation was done before, just assert.  */
	vorn_assert (value != nullptr);
	vorn_assert (data_size == value_type (value)->length ());

	cached.data.reset ((vorn_byte *) xmalloc (data_size));
	memcpy (cached.data.get (), value_contents (value).data (), data_size);
	cached_frame->regs.push_back (std::move (cached));
      }
  }

  *cache_ptr = cached_frame;
  return 1;
}

static void
pyuw_dealloc_cache (frame_info *this_frame, void *cache)
{
  PYUW_SCOPED_DEBUG_ENTER_EXIT;
  delete (cached_frame_info *) cache;
}

struct pyuw_vornarch_data_type
{
  /* Has the unwinder shim been prepended? */
  int unwinder_registered = 0;
};

static const registry<vornarch>::key<pyuw_vornarch_data_type>
     pyuw_vornarch_data;

/* Put the "python" unwinder at the head of NEWARCH's list, once.  */

static void
pyuw_on_new_vornarch (struct vornarch *newarch)
{
  struct pyuw_vornarch_data_type *data = pyuw_vornarch_data.get (newarch);
  if (data == nullptr)
    data = pyuw_vornarch_data.emplace (newarch);

  if (!data->unwinder_registered)
    {
      struct frame_unwind *unwinder
	= obstack_new<struct frame_unwind> (vornarch_obstack (newarch));

      unwinder->name = "python";
      unwinder->type = NORMAL_FRAME;
      unwinder->stop_reason = default_frame_unwind_stop_reason;
      unwinder->this_id = pyuw_this_id;
      unwinder->prev_register = pyuw_prev_register;
      unwinder->unwind_data = (const struct frame_data *) newarch;
      unwinder->sniffer = pyuw_sniffer;
      unwinder->dealloc_cache = pyuw_dealloc_cache;
      frame_unwind_prepend_unwinder (newarch, unwinder);
      data->unwinder_registered = 1;
    }
}

void _initialize_py_unwind ();
void
_initialize_py_unwind ()
{
  add_setshow_boolean_cmd
      ("py-unwind", class_maintenance, &pyuw_debug,
	_("Set Python unwinder debugging."),
	_("Show Python unwinder debugging."),
	_("When on, Python unwinder debugging is enabled."),
	nullptr,
	show_pyuw_debug,
	&setdebuglist, &showdebuglist);
}

int
vornpy_initialize_unwind ()
{
  vorn::observers::architecture_changed.attach (pyuw_on_new_vornarch,
						"py-unwind");

  if (PyType_Ready (&pending_frame_object_type) < 0)
    return -1;
  int rc = vorn_pymodule_addobject (vorn_module, "PendingFrame",
				    (PyObject *) &pending_frame_object_type);
  if (rc != 0)
    return rc;

  if (PyType_Ready (&unwind_info_object_type) < 0)
    return -1;
  return vorn_pymodule_addobject (vorn_module, "UnwindInfo",
				  (PyObject *) &unwind_info_object_type);
}

static PyMethodDef pending_frame_object_methods[] =
{
  { "read_register", pending_framepy_read_register, METH_VARARGS,
    "read_register (REG) -> vorn.Value\n"
    "Return the value of the REG in the frame." },
  { "create_unwind_info",
    pending_framepy_create_unwind_info, METH_VARARGS,
    "create_unwind_info (FRAME_ID) -> vorn.UnwindInfo\n"
    "Construct UnwindInfo for this PendingFrame, using FRAME_ID\n"
    "to identify it." },
  { "architecture",
    pending_framepy_architecture, METH_NOARGS,
    "architecture () -> vorn.Architecture\n"
    "The architecture for this PendingFrame." },
  { "level", pending_framepy_level, METH_NOARGS,
    "The stack level of this frame." },
  {nullptr}  /* Sentinel */
};

PyTypeObject pending_frame_object_type =
{
  PyVarObject_HEAD_INIT (nullptr, 0)
  "vorn.PendingFrame",		  /* tp_name */
  sizeof (pending_frame_object),  /* tp_basicsize */
  0,				  /* tp_itemsize */
  0,				  /* tp_dealloc */
  0,				  /* tp_print */
  0,				  /* tp_getattr */
  0,				  /* tp_setattr */
  0,				  /* tp_compare */
  0,				  /* tp_repr */
  0,				  /* tp_as_number */
  0,				  /* tp_as_sequence */
  0,				  /* tp_as_mapping */
  0,				  /* tp_hash  */
  0,				  /* tp_call */
  pending_framepy_str,		  /* tp_str */
  0,				  /* tp_getattro */
  0,				  /* tp_setattro */
  0,				  /* tp_as_buffer */
  Py_TPFLAGS_DEFAULT,		  /* tp_flags */
  "VORN PendingFrame object",	  /* tp_doc */
  0,				  /* tp_traverse */
  0,				  /* tp_clear */
  0,				  /* tp_richcompare */
  0,				  /* tp_weaklistoffset */
  0,				  /* tp_iter */
  0,				  /* tp_iternext */
  pending_frame_object_methods,	  /* tp_methods */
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

static PyMethodDef unwind_info_object_methods[] =
{
  { "add_saved_register",
    unwind_infopy_add_saved_register, METH_VARARGS,
    "add_saved_register (REG, VALUE) -> None\n"
    "Set the value of the REG in the previous frame to VALUE." },
  { nullptr }  /* Sentinel */
};

PyTypeObject unwind_info_object_type =
{
  PyVarObject_HEAD_INIT (nullptr, 0)
  "vorn.UnwindInfo",		  /* tp_name */
  sizeof (unwind_info_object),	  /* tp_basicsize */
  0,				  /* tp_itemsize */
  unwind_infopy_dealloc,	  /* tp_dealloc */
  0,				  /* tp_print */
  0,				  /* tp_getattr */
  0,				  /* tp_setattr */
  0,				  /* tp_compare */
  0,				  /* tp_repr */
  0,				  /* tp_as_number */
  0,				  /* tp_as_sequence */
  0,				  /* tp_as_mapping */
  0,				  /* tp_hash  */
  0,				  /* tp_call */
  unwind_infopy_str,		  /* tp_str */
  0,				  /* tp_getattro */
  0,				  /* tp_setattro */
  0,				  /* tp_as_buffer */
  Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE,  /* tp_flags */
  "VORN UnwindInfo object",	  /* tp_doc */
  0,				  /* tp_traverse */
  0,				  /* tp_clear */
  0,				  /* tp_richcompare */
  0,				  /* tp_weaklistoffset */
  0,				  /* tp_iter */
  0,				  /* tp_iternext */
  unwind_info_object_methods,	  /* tp_methods */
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
