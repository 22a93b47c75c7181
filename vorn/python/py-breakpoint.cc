// vorn.Breakpoint and vorn.BreakpointLocation: breakpoints made, read and
// changed from Python, bound to the debugger's breakpoints by the
// breakpoint observers, and stop conditions written in Python.

#include "vorn/python/python-internal.h"

#include "vorn/ada-lang.h"
#include "vorn/arch-utils.h"
#include "vorn/bp-internal.h"
#include "vorn/breakpoint.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-script.h"
#include "vorn/inferior.h"
#include "vorn/language.h"
#include "vorn/linespec.h"
#include "vorn/location.h"
#include "vorn/observable.h"
#include "vorn/progspace.h"
#include "vorn/source.h"
#include "vorn/thread.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vornsupport/common-debug.h"

/* "set debug py-breakpoint".  */
static bool pybp_debug;

static void
show_pybp_debug (struct ui_file *file, int from_tty,
		 struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("Python breakpoint debugging is %s.\n"), value);
}

#define pybp_debug_printf(fmt, ...) \
  debug_prefixed_printf_cond (pybp_debug, "py-breakpoint", fmt, ##__VA_ARGS__)

#define PYBP_SCOPED_DEBUG_ENTER_EXIT \
  scoped_debug_enter_exit (pybp_debug, "py-breakpoint")

/* The number of bound objects.  */
static int bppy_live;

/* The object whose constructor is creating a breakpoint right now; the
   next breakpoint created is bound to it.  */
vornpy_breakpoint_object *bppy_pending_object;

/* Require a valid breakpoint.  */
#define BPPY_REQUIRE_VALID(Breakpoint)					\
    do {								\
      if ((Breakpoint)->bp == nullptr)					\
	return PyErr_Format (PyExc_RuntimeError,                        \
			     _("Breakpoint %d is invalid."),		\
			     (Breakpoint)->number);			\
    } while (0)

/* The same for setters.  */
#define BPPY_SET_REQUIRE_VALID(Breakpoint)				\
    do {								\
      if ((Breakpoint)->bp == nullptr)					\
	{								\
	  PyErr_Format (PyExc_RuntimeError, _("Breakpoint %d is invalid."), \
			(Breakpoint)->number);				\
	  return -1;							\
	}								\
    } while (0)

struct vornpy_breakpoint_location_object
{
  PyObject_HEAD

  /* The location; the object holds one reference.  */
  bp_location *bp_loc;

  /* The Breakpoint of the breakpoint that owned the location when this
     object was made.  */
  vornpy_breakpoint_object *owner;
};

extern PyTypeObject breakpoint_location_object_type;

/* Require a valid owner and a location that is still its own.  */
#define BPPY_REQUIRE_VALID_LOCATION(Location)				\
  do {									\
    BPPY_REQUIRE_VALID ((Location)->owner);				\
    if ((Location)->bp_loc == nullptr					\
	|| (Location)->bp_loc->owner != (Location)->owner->bp)		\
      return PyErr_Format (PyExc_RuntimeError,				\
			   _("Breakpoint location is invalid."));	\
  } while (0)

#define BPPY_SET_REQUIRE_VALID_LOCATION(Location)			\
  do {									\
    BPPY_SET_REQUIRE_VALID ((Location)->owner);				\
    if ((Location)->bp_loc == nullptr					\
	|| (Location)->bp_loc->owner != (Location)->owner->bp)		\
      {									\
	PyErr_Format (PyExc_RuntimeError,				\
		      _("Breakpoint location is invalid."));		\
	return -1;							\
      }									\
  } while (0)

/* The constants of the module.  */

struct pybp_code
{
  const char *name;
  int code;
};

static const pybp_code pybp_codes[] =
{
  { "BP_NONE", bp_none},
  { "BP_BREAKPOINT", bp_breakpoint},
  { "BP_HARDWARE_BREAKPOINT", bp_hardware_breakpoint},
  { "BP_WATCHPOINT", bp_watchpoint},
  { "BP_HARDWARE_WATCHPOINT", bp_hardware_watchpoint},
  { "BP_READ_WATCHPOINT", bp_read_watchpoint},
  { "BP_ACCESS_WATCHPOINT", bp_access_watchpoint},
  { "BP_CATCHPOINT", bp_catchpoint},
  {nullptr} /* Sentinel.  */
};

static const pybp_code pybp_watch_types[] =
{
  { "WP_READ", hw_read},
  { "WP_WRITE", hw_write},
  { "WP_ACCESS", hw_access},
  {nullptr} /* Sentinel.  */
};

/* The getters and setters.  */

static PyObject *
bppy_is_valid (PyObject *self, PyObject *args)
{
  vornpy_breakpoint_object *self_bp = (vornpy_breakpoint_object *) self;

  if (self_bp->bp)
    Py_RETURN_TRUE;
  Py_RETURN_FALSE;
}

static PyObject *
bppy_get_enabled (PyObject *self, void *closure)
{
  vornpy_breakpoint_object *self_bp = (vornpy_breakpoint_object *) self;

  BPPY_REQUIRE_VALID (self_bp);
  if (! self_bp->bp)
    Py_RETURN_FALSE;
  if (self_bp->bp->enable_state == bp_enabled)
    Py_RETURN_TRUE;
  Py_RETURN_FALSE;
}

static PyObject *
bppy_get_silent (PyObject *self, void *closure)
{
  vornpy_breakpoint_object *self_bp = (vornpy_breakpoint_object *) self;

  BPPY_REQUIRE_VALID (self_bp);
  if (self_bp->bp->silent)
    Py_RETURN_TRUE;
  Py_RETURN_FALSE;
}

static int
bppy_set_enabled (PyObject *self, PyObject *newvalue, void *closure)
{
  vornpy_breakpoint_object *self_bp = (vornpy_breakpoint_object *) self;
  int cmp;

  BPPY_SET_REQUIRE_VALID (self_bp);

  if (newvalue == nullptr)
    {
      PyErr_SetString (PyExc_TypeError,
		       _("Cannot delete `enabled' attribute."));

      return -1;
    }
  else if (! PyBool_Check (newvalue))
    {
      PyErr_SetString (PyExc_TypeError,
		       _("The value of `enabled' must be a boolean."));
      return -1;
    }

  cmp = PyObject_IsTrue (newvalue);
  if (cmp < 0)
    return -1;

  try
    {
      if (cmp == 1)
	enable_breakpoint (self_bp->bp);
      else
	disable_breakpoint (self_bp->bp);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return -1;
    }

  return 0;
}

static int
bppy_set_silent (PyObject *self, PyObject *newvalue, void *closure)
{
  vornpy_breakpoint_object *self_bp = (vornpy_breakpoint_object *) self;
  int cmp;

  BPPY_SET_REQUIRE_VALID (self_bp);

  if (newvalue == nullptr)
    {
      PyErr_SetString (PyExc_TypeError,
		       _("Cannot delete `silent' attribute."));
      return -1;
    }
  else if (! PyBool_Check (newvalue))
    {
      PyErr_SetString (PyExc_TypeError,
		       _("The value of `silent' must be a boolean."));
      return -1;
    }

  cmp = PyObject_IsTrue (newvalue);
  if (cmp < 0)
    return -1;
  else
    breakpoint_set_silent (self_bp->bp, cmp);

  return 0;
}

static int
bppy_set_thread (PyObject *self, PyObject *newvalue, void *closure)
{
  vornpy_breakpoint_object *self_bp = (vornpy_breakpoint_object *) self;
  long id;

  BPPY_SET_REQUIRE_VALID (self_bp);

  if (newvalue == nullptr)
    {
      PyErr_SetString (PyExc_TypeError,
		       _("Cannot delete `thread' attribute."));
      return -1;
    }
  else if (PyLong_Check (newvalue))
    {
      if (! vorn_py_int_as_long (newvalue, &id))
	return -1;

      if (!valid_global_thread_id (id))
	{
	  PyErr_SetString (PyExc_RuntimeError,
			   _("Invalid thread ID."));
	  return -1;
	}
    }
  else if (newvalue == Py_None)
    id = -1;
  else
    {
      PyErr_SetString (PyExc_TypeError,
		       _("The value of `thread' must be an integer or None."));
      return -1;
    }

  try
    {
      breakpoint_set_thread (self_bp->bp, id);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return -1;
    }

  return 0;
}

static int
bppy_set_task (PyObject *self, PyObject *newvalue, void *closure)
{
  vornpy_breakpoint_object *self_bp = (vornpy_breakpoint_object *) self;
  long id;
  int valid_id = 0;

  BPPY_SET_REQUIRE_VALID (self_bp);

  if (newvalue == nullptr)
    {
      PyErr_SetString (PyExc_TypeError,
		       _("Cannot delete `task' attribute."));
      return -1;
    }
  else if (PyLong_Check (newvalue))
    {
      if (! vorn_py_int_as_long (newvalue, &id))
	return -1;

      try
	{
	  valid_id = valid_task_id (id);
	}
      catch (const vorn_exception &except)
	{
	  vornpy_convert_exception (except);
	  return -1;
	}

      if (! valid_id)
	{
	  PyErr_SetString (PyExc_RuntimeError,
			   _("Invalid task ID."));
	  return -1;
	}
    }
  else if (newvalue == Py_None)
    id = 0;
  else
    {
      PyErr_SetString (PyExc_TypeError,
		       _("The value of `task' must be an integer or None."));
      return -1;
    }

  try
    {
      breakpoint_set_task (self_bp->bp, id);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return -1;
    }

  return 0;
}

/* Delete the breakpoint.  */

static PyObject *
bppy_delete_breakpoint (PyObject *self, PyObject *args)
{
  vornpy_breakpoint_object *self_bp = (vornpy_breakpoint_object *) self;

  BPPY_REQUIRE_VALID (self_bp);

  try
    {
      delete_breakpoint (self_bp->bp);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  Py_RETURN_NONE;
}

static int
bppy_set_ignore_count (PyObject *self, PyObject *newvalue, void *closure)
{
  vornpy_breakpoint_object *self_bp = (vornpy_breakpoint_object *) self;
  long value;

  BPPY_SET_REQUIRE_VALID (self_bp);

  if (newvalue == nullptr)
    {
      PyErr_SetString (PyExc_TypeError,
		       _("Cannot delete `ignore_count' attribute."));
      return -1;
    }
  else if (!PyLong_Check (newvalue))
    {
      PyErr_SetString (PyExc_TypeError,
		       _("The value of `ignore_count' must be an integer."));
      return -1;
    }

  if (! vorn_py_int_as_long (newvalue, &value))
    return -1;

  if (value < 0)
    value = 0;

  try
    {
      set_ignore_count (self_bp->number, (int) value, 0);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return -1;
    }

  return 0;
}

static int
bppy_set_hit_count (PyObject *self, PyObject *newvalue, void *closure)
{
  vornpy_breakpoint_object *self_bp = (vornpy_breakpoint_object *) self;

  BPPY_SET_REQUIRE_VALID (self_bp);

  if (newvalue == nullptr)
    {
      PyErr_SetString (PyExc_TypeError,
		       _("Cannot delete `hit_count' attribute."));
      return -1;
    }
  else
    {
      long value;

      if (! vorn_py_int_as_long (newvalue, &value))
	return -1;

      if (value != 0)
	{
	  PyErr_SetString (PyExc_AttributeError,
			   _("The value of `hit_count' must be zero."));
	  return -1;
	}
    }

  self_bp->bp->hit_count = 0;

  return 0;
}

static PyObject *
bppy_get_location (PyObject *self, void *closure)
{
  vornpy_breakpoint_object *obj = (vornpy_breakpoint_object *) self;

  BPPY_REQUIRE_VALID (obj);

  if (obj->bp->type != bp_breakpoint
      && obj->bp->type != bp_hardware_breakpoint)
    Py_RETURN_NONE;

  const char *str = (obj->bp->locspec != nullptr
		     ? obj->bp->locspec->to_string () : nullptr);
  if (str == nullptr)
    str = "";
  return host_string_to_python_string (str).release ();
}

static PyObject *
bppy_get_expression (PyObject *self, void *closure)
{
  const char *str;
  vornpy_breakpoint_object *obj = (vornpy_breakpoint_object *) self;

  BPPY_REQUIRE_VALID (obj);

  if (!is_watchpoint (obj->bp))
    Py_RETURN_NONE;

  struct watchpoint *wp = (struct watchpoint *) obj->bp;

  str = wp->exp_string.get ();
  if (! str)
    str = "";

  return host_string_to_python_string (str).release ();
}

static PyObject *
bppy_get_condition (PyObject *self, void *closure)
{
  char *str;
  vornpy_breakpoint_object *obj = (vornpy_breakpoint_object *) self;

  BPPY_REQUIRE_VALID (obj);

  str = obj->bp->cond_string.get ();
  if (! str)
    Py_RETURN_NONE;

  return host_string_to_python_string (str).release ();
}

static int
bppy_set_condition (PyObject *self, PyObject *newvalue, void *closure)
{
  vorn::unique_xmalloc_ptr<char> exp_holder;
  const char *exp = nullptr;
  vornpy_breakpoint_object *self_bp = (vornpy_breakpoint_object *) self;

  BPPY_SET_REQUIRE_VALID (self_bp);

  if (newvalue == nullptr)
    {
      PyErr_SetString (PyExc_TypeError,
		       _("Cannot delete `condition' attribute."));
      return -1;
    }
  else if (newvalue == Py_None)
    exp = "";
  else
    {
      exp_holder = python_string_to_host_string (newvalue);
      if (exp_holder == nullptr)
	return -1;
      exp = exp_holder.get ();
    }

  try
    {
      set_breakpoint_condition (self_bp->bp, exp, 0, false);
    }
  catch (const vorn_exception &ex)
    {
      vornpy_convert_exception (ex);
      return -1;
    }

  return 0;
}

static PyObject *
bppy_get_commands (PyObject *self, void *closure)
{
  vornpy_breakpoint_object *self_bp = (vornpy_breakpoint_object *) self;
  struct breakpoint *bp = self_bp->bp;

  BPPY_REQUIRE_VALID (self_bp);

  if (! self_bp->bp->commands)
    Py_RETURN_NONE;

  string_file stb;

  try
    {
      ui_out_redirect_pop redir (current_uiout, &stb);
      print_command_lines (current_uiout, breakpoint_commands (bp).get (), 0);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  return host_string_to_python_string (stb.c_str ()).release ();
}

static int
bppy_set_commands (PyObject *self, PyObject *newvalue, void *closure)
{
  vornpy_breakpoint_object *self_bp = (vornpy_breakpoint_object *) self;

  BPPY_SET_REQUIRE_VALID (self_bp);

  /* Nothing can stand for a missing command list.  */
  if (newvalue == nullptr)
    {
      PyErr_SetString (PyExc_TypeError,
		       _("Cannot delete `commands' attribute."));
      return -1;
    }

  vorn::unique_xmalloc_ptr<char> commands
    (python_string_to_host_string (newvalue));
  if (commands == nullptr)
    return -1;

  try
    {
      bool first = true;
      char *save_ptr = nullptr;
      auto reader
	= [&] (std::string &buffer)
	  {
	    const char *result = strtok_r (first ? commands.get () : nullptr,
					   "\n", &save_ptr);
	    first = false;
	    return result;
	  };

      counted_command_line lines = read_command_lines_1 (reader, 1, nullptr);
      breakpoint_set_commands (self_bp->bp, std::move (lines));
    }
  catch (const vorn_exception &ex)
    {
      vornpy_convert_exception (ex);
      return -1;
    }

  return 0;
}

static PyObject *
bppy_get_type (PyObject *self, void *closure)
{
  vornpy_breakpoint_object *self_bp = (vornpy_breakpoint_object *) self;

  BPPY_REQUIRE_VALID (self_bp);

  return vorn_py_object_from_longest (self_bp->bp->type).release ();
}

static PyObject *
bppy_get_visibility (PyObject *self, void *closure)
{
  vornpy_breakpoint_object *self_bp = (vornpy_breakpoint_object *) self;

  BPPY_REQUIRE_VALID (self_bp);

  if (user_breakpoint_p (self_bp->bp))
    Py_RETURN_TRUE;

  Py_RETURN_FALSE;
}

static PyObject *
bppy_get_temporary (PyObject *self, void *closure)
{
  vornpy_breakpoint_object *self_bp = (vornpy_breakpoint_object *) self;

  BPPY_REQUIRE_VALID (self_bp);

  if (self_bp->bp->disposition == disp_del
      || self_bp->bp->disposition == disp_del_at_next_stop)
    Py_RETURN_TRUE;

  Py_RETURN_FALSE;
}

static PyObject *
bppy_get_pending (PyObject *self, void *closure)
{
  vornpy_breakpoint_object *self_bp = (vornpy_breakpoint_object *) self;

  BPPY_REQUIRE_VALID (self_bp);

  if (is_watchpoint (self_bp->bp))
    Py_RETURN_FALSE;
  if (pending_breakpoint_p (self_bp->bp))
    Py_RETURN_TRUE;

  Py_RETURN_FALSE;
}

static PyObject *
bppy_get_number (PyObject *self, void *closure)
{
  vornpy_breakpoint_object *self_bp = (vornpy_breakpoint_object *) self;

  BPPY_REQUIRE_VALID (self_bp);

  return vorn_py_object_from_longest (self_bp->number).release ();
}

static PyObject *
bppy_get_thread (PyObject *self, void *closure)
{
  vornpy_breakpoint_object *self_bp = (vornpy_breakpoint_object *) self;

  BPPY_REQUIRE_VALID (self_bp);

  if (self_bp->bp->thread == -1)
    Py_RETURN_NONE;

  return vorn_py_object_from_longest (self_bp->bp->thread).release ();
}

static PyObject *
bppy_get_task (PyObject *self, void *closure)
{
  vornpy_breakpoint_object *self_bp = (vornpy_breakpoint_object *) self;

  BPPY_REQUIRE_VALID (self_bp);

  if (self_bp->bp->task == 0)
    Py_RETURN_NONE;

  return vorn_py_object_from_longest (self_bp->bp->task).release ();
}

static PyObject *
bppy_get_hit_count (PyObject *self, void *closure)
{
  vornpy_breakpoint_object *self_bp = (vornpy_breakpoint_object *) self;

  BPPY_REQUIRE_VALID (self_bp);

  return vorn_py_object_from_longest (self_bp->bp->hit_count).release ();
}

static PyObject *
bppy_get_ignore_count (PyObject *self, void *closure)
{
  vornpy_breakpoint_object *self_bp = (vornpy_breakpoint_object *) self;

  BPPY_REQUIRE_VALID (self_bp);

  return vorn_py_object_from_longest (self_bp->bp->ignore_count).release ();
}

static PyObject *
bppy_get_locations (PyObject *self, void *closure)
{
  vornpy_breakpoint_object *self_bp = (vornpy_breakpoint_object *) self;
  BPPY_REQUIRE_VALID (self_bp);

  vornpy_object_ref list (PyList_New (0));
  if (list == nullptr)
    return nullptr;

  for (bp_location *loc : self_bp->bp->locations ())
    {
      vornpy_ref<vornpy_breakpoint_location_object> py_bploc
	(PyObject_New (vornpy_breakpoint_location_object,
		       &breakpoint_location_object_type));
      if (py_bploc == nullptr)
	return nullptr;

      bp_location_ref_policy::incref (loc);
      py_bploc->bp_loc = loc;
      Py_INCREF (self);
      py_bploc->owner = self_bp;
      if (PyList_Append (list.get (), (PyObject *) py_bploc.get ()) != 0)
	return nullptr;
    }
  return list.release ();
}

/* The match kind of function names of a breakpoint made from Python.  */

static symbol_name_match_type
bppy_match_type (int qualified)
{
  return qualified ? symbol_name_match_type::FULL
		   : symbol_name_match_type::WILD;
}

/* Check the combination of SPEC and the explicit location keywords;
   -1 with a Python error when it cannot make a breakpoint.  */

static int
bppy_init_validate_args (const char *spec, char *source,
			 char *function, char *label,
			 char *line, enum bptype type)
{
  if (spec != nullptr)
    {
      if (source != nullptr || function != nullptr || label != nullptr
	  || line != nullptr)
	{
	  PyErr_SetString (PyExc_RuntimeError,
			   _("Breakpoints specified with spec cannot "
			     "have source, function, label or line defined."));
	  return -1;
	}
    }
  else
    {
      if (type == bp_watchpoint)
	{
	  PyErr_SetString (PyExc_RuntimeError,
			   _("Watchpoints cannot be set by explicit "
			     "location parameters."));
	  return -1;
	}
      else
	{
	  if (source == nullptr && function == nullptr && label == nullptr
	      && line == nullptr)
	    {
	      PyErr_SetString (PyExc_RuntimeError,
			       _("Neither spec nor explicit location set."));
	      return -1;
	    }
	  if (source != nullptr && function == nullptr && label == nullptr
	      && line == nullptr)
	    {
	      PyErr_SetString (PyExc_RuntimeError,
			       _("Specifying a source must also include a "
				 "line, label or function."));
	      return -1;
	    }
	}
    }
  return 1;
}

/* The constructor of vorn.Breakpoint.  */

static int
bppy_init (PyObject *self, PyObject *args, PyObject *kwargs)
{
  static const char *keywords[] = { "spec", "type", "wp_class", "internal",
				    "temporary","source", "function",
				    "label", "line", "qualified", nullptr };
  const char *spec = nullptr;
  enum bptype type = bp_breakpoint;
  int access_type = hw_write;
  PyObject *internal = nullptr;
  PyObject *temporary = nullptr;
  PyObject *lineobj = nullptr;
  int internal_bp = 0;
  int temporary_bp = 0;
  vorn::unique_xmalloc_ptr<char> line;
  char *label = nullptr;
  char *source = nullptr;
  char *function = nullptr;
  PyObject *qualified = nullptr;

  if (!vorn_PyArg_ParseTupleAndKeywords (args, kwargs, "|siiOOsssOO", keywords,
					 &spec, &type, &access_type,
					 &internal,
					 &temporary, &source,
					 &function, &label, &lineobj,
					 &qualified))
    return -1;

  if (lineobj != nullptr)
    {
      if (PyLong_Check (lineobj))
	line.reset (xstrprintf ("%ld", PyLong_AsLong (lineobj)));
      else if (PyUnicode_Check (lineobj))
	line = python_string_to_host_string (lineobj);
      else
	{
	  PyErr_SetString (PyExc_RuntimeError,
			   _("Line keyword should be an integer or a string. "));
	  return -1;
	}
      if (line == nullptr)
	return -1;
    }

  if (internal)
    {
      internal_bp = PyObject_IsTrue (internal);
      if (internal_bp == -1)
	return -1;
    }

  if (temporary != nullptr)
    {
      temporary_bp = PyObject_IsTrue (temporary);
      if (temporary_bp == -1)
	return -1;
    }

  int qualified_bp = 0;
  if (qualified != nullptr)
    {
      qualified_bp = PyObject_IsTrue (qualified);
      if (qualified_bp == -1)
	return -1;
    }

  if (bppy_init_validate_args (spec, source, function, label, line.get (),
			       type) == -1)
    return -1;

  bppy_pending_object = (vornpy_breakpoint_object *) self;
  bppy_pending_object->number = -1;
  bppy_pending_object->bp = nullptr;

  try
    {
      switch (type)
	{
	case bp_breakpoint:
	case bp_hardware_breakpoint:
	  {
	    location_spec_up locspec;
	    symbol_name_match_type func_name_match_type
	      = bppy_match_type (qualified_bp);

	    if (spec != nullptr)
	      {
		vorn::unique_xmalloc_ptr<char>
		  copy_holder (xstrdup (skip_spaces (spec)));
		const char *copy = copy_holder.get ();

		locspec = string_to_location_spec (&copy,
						   current_language,
						   func_name_match_type);
	      }
	    else
	      {
		std::unique_ptr<explicit_location_spec> explicit_loc
		  (new explicit_location_spec ());

		if (source != nullptr)
		  explicit_loc->source_filename = xstrdup (source);
		if (function != nullptr)
		  explicit_loc->function_name = xstrdup (function);
		if (label != nullptr)
		  explicit_loc->label_name = xstrdup (label);

		if (line != nullptr)
		  explicit_loc->line_offset
		    = linespec_parse_line_offset (line.get ());

		explicit_loc->func_name_match_type = func_name_match_type;

		locspec.reset (explicit_loc.release ());
	      }

	    const struct breakpoint_ops *ops
	      = breakpoint_ops_for_location_spec (locspec.get (), false);

	    create_breakpoint (vornpy_enter::get_vornarch (),
			       locspec.get (), nullptr, -1, nullptr, false,
			       0,
			       temporary_bp, type,
			       0,
			       AUTO_BOOLEAN_TRUE,
			       ops,
			       0, 1, internal_bp, 0);
	    break;
	  }
	case bp_watchpoint:
	  {
	    spec = skip_spaces (spec);

	    if (access_type == hw_write)
	      watch_command_wrapper (spec, 0, internal_bp);
	    else if (access_type == hw_access)
	      awatch_command_wrapper (spec, 0, internal_bp);
	    else if (access_type == hw_read)
	      rwatch_command_wrapper (spec, 0, internal_bp);
	    else
	      error(_("Cannot understand watchpoint access type."));
	    break;
	  }
	case bp_catchpoint:
	  error (_("BP_CATCHPOINT not supported"));
	default:
	  error(_("Do not understand breakpoint type to set."));
	}
    }
  catch (const vorn_exception &except)
    {
      bppy_pending_object = nullptr;
      vornpy_convert_exception (except);
      return -1;
    }

  BPPY_SET_REQUIRE_VALID ((vornpy_breakpoint_object *) self);
  return 0;
}

/* vorn.breakpoints.  */

PyObject *
vornpy_breakpoints (PyObject *self, PyObject *args)
{
  if (bppy_live == 0)
    return PyTuple_New (0);

  vornpy_object_ref list (PyList_New (0));
  if (list == nullptr)
    return nullptr;

  for (breakpoint *bp : all_breakpoints ())
    {
      PyObject *bp_obj = (PyObject *) bp->py_bp_object;
      if (bp_obj != nullptr && PyList_Append (list.get (), bp_obj) < 0)
	return nullptr;
    }

  return PyList_AsTuple (list.get ());
}

/* The stop protocol.  */

int
vornpy_breakpoint_has_cond (const struct extension_language_defn *extlang,
			    struct breakpoint *b)
{
  PyObject *py_bp;

  if (b->py_bp_object == nullptr)
    return 0;

  py_bp = (PyObject *) b->py_bp_object;

  vornpy_enter enter_py (b->vornarch);
  return PyObject_HasAttrString (py_bp, stop_func);
}

enum ext_lang_bp_stop
vornpy_breakpoint_cond_says_stop (const struct extension_language_defn *extlang,
				  struct breakpoint *b)
{
  int stop;
  struct vornpy_breakpoint_object *bp_obj
    = (struct vornpy_breakpoint_object *) b->py_bp_object;
  PyObject *py_bp = (PyObject *) bp_obj;

  if (bp_obj == nullptr)
    return EXT_LANG_BP_STOP_UNSET;

  /* A plain vorn.Breakpoint can have a stop method only in its own
     attributes: its type is built in and cannot be given one.  Most
     breakpoints have none, and a hit of a false condition comes here
     every time, so that case needs only the lock and a look at the
     attributes, not a whole entry into Python and a failed lookup.  */
  if (vorn_python_initialized
      && Py_TYPE (py_bp) == &breakpoint_object_type
      && !bp_obj->is_finish_bp)
    {
      PyGILState_STATE state = PyGILState_Ensure ();
      bool has_stop = (bp_obj->dict != nullptr
		       && PyDict_GetItemString (bp_obj->dict, stop_func)
			  != nullptr);
      PyGILState_Release (state);
      if (!has_stop)
	return EXT_LANG_BP_STOP_UNSET;
    }

  stop = -1;

  vornpy_enter enter_py (b->vornarch);

  if (bp_obj->is_finish_bp)
    bpfinishpy_pre_stop_hook (bp_obj);

  if (PyObject_HasAttrString (py_bp, stop_func))
    {
      vornpy_object_ref result (PyObject_CallMethod (py_bp, stop_func,
						     nullptr));

      stop = 1;
      if (result != nullptr)
	{
	  int evaluate = PyObject_IsTrue (result.get ());
	  /* A failed truth test stops, like a failing method.  */
	  if (evaluate == -1)
	    vornpy_print_stack ();
	  else if (! evaluate)
	    stop = 0;
	}
      else
	vornpy_print_stack ();
    }

  if (bp_obj->is_finish_bp)
    bpfinishpy_post_stop_hook (bp_obj);

  if (stop < 0)
    return EXT_LANG_BP_STOP_UNSET;
  return stop ? EXT_LANG_BP_STOP_YES : EXT_LANG_BP_STOP_NO;
}

/* The breakpoint observers.  */

/* Whether B is a user or pending breakpoint that gets an object.  */

static bool
bppy_wants_object (struct breakpoint *b)
{
  if (!user_breakpoint_p (b) && bppy_pending_object == nullptr)
    {
      pybp_debug_printf ("not attaching python object to this breakpoint");
      return false;
    }

  if (b->type != bp_breakpoint
      && b->type != bp_watchpoint
      && b->type != bp_hardware_watchpoint
      && b->type != bp_read_watchpoint
      && b->type != bp_access_watchpoint
      && b->type != bp_catchpoint
      && b->type != bp_hardware_breakpoint)
    {
      pybp_debug_printf ("is not a breakpoint or watchpoint");
      return false;
    }
  return true;
}

static void
vornpy_breakpoint_created (struct breakpoint *bp)
{
  PYBP_SCOPED_DEBUG_ENTER_EXIT;

  vornpy_breakpoint_object *newbp;

  if (!vorn_python_initialized)
    return;

  if (!bppy_wants_object (bp))
    return;

  vornpy_enter enter_py (bp->vornarch);

  if (bppy_pending_object)
    {
      newbp = bppy_pending_object;
      Py_INCREF (newbp);
      bppy_pending_object = nullptr;
      pybp_debug_printf ("attaching existing breakpoint object");
    }
  else
    {
      newbp = PyObject_New (vornpy_breakpoint_object, &breakpoint_object_type);
      if (newbp != nullptr)
	newbp->dict = nullptr;
      pybp_debug_printf ("attaching new breakpoint object");
    }
  if (newbp)
    {
      newbp->number = bp->number;
      newbp->bp = bp;
      newbp->bp->py_bp_object = newbp;
      newbp->is_finish_bp = 0;
      ++bppy_live;
    }
  else
    {
      PyErr_SetString (PyExc_RuntimeError,
		       _("Error while creating breakpoint from VORN."));
      vornpy_print_stack ();
      return;
    }

  if (!evregpy_no_listeners_p (vorn_py_events.breakpoint_created))
    {
      if (evpy_emit_event ((PyObject *) newbp,
			   vorn_py_events.breakpoint_created) < 0)
	vornpy_print_stack ();
    }
}

static void
vornpy_breakpoint_deleted (struct breakpoint *b)
{
  PYBP_SCOPED_DEBUG_ENTER_EXIT;

  if (!vorn_python_initialized)
    return;

  /* The breakpoint itself, not a lookup by its number: a breakpoint
     hidden for deletion has number 0, and its object must still let go
     of it before it is freed.  */
  struct breakpoint *bp = b;
  if (bp)
    {
      vornpy_enter enter_py (b->vornarch);

      vornpy_ref<vornpy_breakpoint_object> bp_obj
	((vornpy_breakpoint_object *) bp->py_bp_object);
      if (bp_obj != nullptr)
	{
	  if (!evregpy_no_listeners_p (vorn_py_events.breakpoint_deleted))
	    {
	      if (evpy_emit_event ((PyObject *) bp_obj.get (),
				   vorn_py_events.breakpoint_deleted) < 0)
		vornpy_print_stack ();
	    }

	  bp_obj->bp = nullptr;
	  bp->py_bp_object = nullptr;
	  --bppy_live;
	}
    }
}

static void
vornpy_breakpoint_modified (struct breakpoint *b)
{
  PYBP_SCOPED_DEBUG_ENTER_EXIT;

  int num = b->number;
  struct breakpoint *bp = nullptr;

  if (!vorn_python_initialized)
    return;

  bp = get_breakpoint (num);
  if (bp)
    {
      PyObject *bp_obj = (PyObject *) bp->py_bp_object;
      if (bp_obj)
	{
	  vornpy_enter enter_py (b->vornarch);

	  if (!evregpy_no_listeners_p (vorn_py_events.breakpoint_modified))
	    {
	      if (evpy_emit_event (bp_obj,
				   vorn_py_events.breakpoint_modified) < 0)
		vornpy_print_stack ();
	    }
	}
    }
}

static void
bppy_dealloc (PyObject *self)
{
  Py_XDECREF (((vornpy_breakpoint_object *) self)->dict);
  Py_TYPE (self)->tp_free (self);
}

/* Type initialisers.  */

bool
vornpy_breakpoint_init_breakpoint_type ()
{
  if (breakpoint_object_type.tp_new == nullptr)
    {
      breakpoint_object_type.tp_new = PyType_GenericNew;
      if (PyType_Ready (&breakpoint_object_type) < 0)
	{
	  /* Reset tp_new back to nullptr so future calls to this function
	     will try calling PyType_Ready again.  */
	  breakpoint_object_type.tp_new = nullptr;
	  return false;
	}
    }
  return true;
}

int
vornpy_initialize_breakpoints ()
{
  int i;

  if (!vornpy_breakpoint_init_breakpoint_type ())
    return -1;

  if (vorn_pymodule_addobject (vorn_module, "Breakpoint",
			       (PyObject *) &breakpoint_object_type) < 0)
    return -1;

  vorn::observers::breakpoint_created.attach (vornpy_breakpoint_created,
					      "py-breakpoint");
  vorn::observers::breakpoint_deleted.attach (vornpy_breakpoint_deleted,
					      "py-breakpoint");
  vorn::observers::breakpoint_modified.attach (vornpy_breakpoint_modified,
					       "py-breakpoint");

  /* Add breakpoint types constants.  */
  for (i = 0; pybp_codes[i].name; ++i)
    {
      if (PyModule_AddIntConstant (vorn_module, pybp_codes[i].name,
				   pybp_codes[i].code) < 0)
	return -1;
    }

  /* Add watchpoint types constants.  */
  for (i = 0; pybp_watch_types[i].name; ++i)
    {
      if (PyModule_AddIntConstant (vorn_module, pybp_watch_types[i].name,
				   pybp_watch_types[i].code) < 0)
	return -1;
    }

  return 0;
}

int
vornpy_initialize_breakpoint_locations ()
{
  if (PyType_Ready (&breakpoint_location_object_type) < 0)
    return -1;

  if (vorn_pymodule_addobject (vorn_module, "BreakpointLocation",
			       (PyObject *) &breakpoint_location_object_type)
      < 0)
    return -1;
  return 0;
}

/* An attribute named "stop" is a stop condition: refused when the CLI
   already has one for the breakpoint.  */

static int
local_setattro (PyObject *self, PyObject *name, PyObject *v)
{
  vornpy_breakpoint_object *obj = (vornpy_breakpoint_object *) self;
  vorn::unique_xmalloc_ptr<char> attr (python_string_to_host_string (name));

  if (attr == nullptr)
    return -1;

  if (strcmp (attr.get (), stop_func) == 0)
    {
      /* An unbound object has no breakpoint whose condition could
	 clash.  */
      BPPY_SET_REQUIRE_VALID (obj);

      const struct extension_language_defn *extlang = nullptr;

      if (obj->bp->cond_string != nullptr)
	extlang = get_ext_lang_defn (EXT_LANG_VORN);
      if (extlang == nullptr)
	extlang = get_breakpoint_cond_ext_lang (obj->bp, EXT_LANG_PYTHON);
      if (extlang != nullptr)
	{
	  std::string error_text
	    = string_printf (_("Only one stop condition allowed.  There is"
			       " currently a %s stop condition defined for"
			       " this breakpoint."),
			     ext_lang_capitalized_name (extlang));
	  PyErr_SetString (PyExc_RuntimeError, error_text.c_str ());
	  return -1;
	}
    }

  return PyObject_GenericSetAttr (self, name, v);
}

/* vorn.BreakpointLocation.  */

static int
bplocpy_set_enabled (PyObject *py_self, PyObject *newvalue, void *closure)
{
  auto *self = (vornpy_breakpoint_location_object *) py_self;
  BPPY_SET_REQUIRE_VALID_LOCATION (self);

  if (newvalue == nullptr)
    {
      PyErr_SetString (PyExc_TypeError,
		       _("Cannot delete 'enabled' attribute."));
      return -1;
    }
  else if (!PyBool_Check (newvalue))
    {
      PyErr_SetString (PyExc_TypeError,
		       _("The value of 'enabled' must be a boolean."));
      return -1;
    }

  int cmp = PyObject_IsTrue (newvalue);
  if (cmp < 0)
    return -1;

  try
    {
      enable_disable_bp_location (self->bp_loc, cmp == 1);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return -1;
    }
  return 0;
}

static PyObject *
bplocpy_get_enabled (PyObject *py_self, void *closure)
{
  auto *self = (vornpy_breakpoint_location_object *) py_self;
  BPPY_REQUIRE_VALID_LOCATION (self);

  if (self->bp_loc->enabled)
    Py_RETURN_TRUE;
  else
    Py_RETURN_FALSE;
}

static PyObject *
bplocpy_get_address (PyObject *py_self, void *closure)
{
  auto *self = (vornpy_breakpoint_location_object *) py_self;
  BPPY_REQUIRE_VALID_LOCATION (self);

  return vorn_py_object_from_ulongest (self->bp_loc->address).release ();
}

static PyObject *
bplocpy_get_owner (PyObject *py_self, void *closure)
{
  auto *self = (vornpy_breakpoint_location_object *) py_self;
  BPPY_REQUIRE_VALID_LOCATION (self);

  Py_INCREF (self->owner);
  return (PyObject *) self->owner;
}

static PyObject *
bplocpy_get_source_location (PyObject *py_self, void *closure)
{
  auto *self = (vornpy_breakpoint_location_object *) py_self;
  BPPY_REQUIRE_VALID_LOCATION (self);

  if (self->bp_loc->symtab)
    {
      vornpy_object_ref tup (PyTuple_New (2));
      if (tup == nullptr)
	return nullptr;
      /* The file name as the debug information records it.  */
      vornpy_object_ref filename
	= host_string_to_python_string (self->bp_loc->symtab->filename);
      if (filename == nullptr)
	return nullptr;
      auto line = vorn_py_object_from_ulongest (self->bp_loc->line_number);
      if (line == nullptr)
	return nullptr;
      if (PyTuple_SetItem (tup.get (), 0, filename.release ()) == -1
	  || PyTuple_SetItem (tup.get (), 1, line.release ()) == -1)
	return nullptr;
      return tup.release ();
    }
  else
    Py_RETURN_NONE;
}

static PyObject *
bplocpy_get_function (PyObject *py_self, void *closure)
{
  auto *self = (vornpy_breakpoint_location_object *) py_self;
  BPPY_REQUIRE_VALID_LOCATION (self);
  const auto fn_name = self->bp_loc->function_name.get ();
  if (fn_name != nullptr)
    return host_string_to_python_string (fn_name).release ();
  Py_RETURN_NONE;
}

static PyObject *
bplocpy_get_thread_groups (PyObject *py_self, void *closure)
{
  auto *self = (vornpy_breakpoint_location_object *) py_self;
  BPPY_REQUIRE_VALID_LOCATION (self);
  vornpy_object_ref list (PyList_New (0));
  if (list == nullptr)
    return nullptr;
  for (const auto &inf : inferior_list)
    {
      if (inf->pspace == self->bp_loc->pspace)
	{
	  vornpy_object_ref num = vorn_py_object_from_ulongest (inf->num);
	  if (num == nullptr)
	    return nullptr;
	  if (PyList_Append (list.get (), num.release ()) != 0)
	    return nullptr;
	}
    }
  return list.release ();
}

static PyObject *
bplocpy_get_fullname (PyObject *py_self, void *closure)
{
  auto *self = (vornpy_breakpoint_location_object *) py_self;
  BPPY_REQUIRE_VALID_LOCATION (self);
  const auto symtab = self->bp_loc->symtab;
  if (symtab != nullptr && symtab->fullname != nullptr)
    {
      vornpy_object_ref fullname
	= host_string_to_python_string (symtab->fullname);
      return fullname.release ();
    }
  Py_RETURN_NONE;
}

/* The owner reference goes first, then the location's.  */

static void
bplocpy_dealloc (PyObject *py_self)
{
  auto *self = (vornpy_breakpoint_location_object *) py_self;
  Py_XDECREF (self->owner);
  if (self->bp_loc != nullptr)
    bp_location_ref_policy::decref (self->bp_loc);
  Py_TYPE (py_self)->tp_free (py_self);
}

void _initialize_py_breakpoint ();
void
_initialize_py_breakpoint ()
{
  add_setshow_boolean_cmd
      ("py-breakpoint", class_maintenance, &pybp_debug,
	_("Set Python breakpoint debugging."),
	_("Show Python breakpoint debugging."),
	_("When on, Python breakpoint debugging is enabled."),
	nullptr,
	show_pybp_debug,
	&setdebuglist, &showdebuglist);
}

static PyGetSetDef breakpoint_object_getset[] = {
  { "__dict__", vorn_py_generic_dict, nullptr,
    "The __dict__ for this breakpoint.", &breakpoint_object_type },
  { "enabled", bppy_get_enabled, bppy_set_enabled,
    "Boolean telling whether the breakpoint is enabled.", nullptr },
  { "silent", bppy_get_silent, bppy_set_silent,
    "Boolean telling whether the breakpoint is silent.", nullptr },
  { "thread", bppy_get_thread, bppy_set_thread,
    "Thread ID for the breakpoint.\n\
If the value is a thread ID (integer), then this is a thread-specific breakpoint.\n\
If the value is None, then this breakpoint is not thread-specific.\n\
No other type of value can be used.", nullptr },
  { "task", bppy_get_task, bppy_set_task,
    "Thread ID for the breakpoint.\n\
If the value is a task ID (integer), then this is an Ada task-specific breakpoint.\n\
If the value is None, then this breakpoint is not task-specific.\n\
No other type of value can be used.", nullptr },
  { "ignore_count", bppy_get_ignore_count, bppy_set_ignore_count,
    "Number of times this breakpoint should be automatically continued.",
    nullptr },
  { "number", bppy_get_number, nullptr,
    "Breakpoint's number assigned by VORN.", nullptr },
  { "hit_count", bppy_get_hit_count, bppy_set_hit_count,
    "Number of times the breakpoint has been hit.\n\
Can be set to zero to clear the count. No other value is valid\n\
when setting this property.", nullptr },
  { "location", bppy_get_location, nullptr,
    "Location of the breakpoint, as specified by the user.", nullptr},
  { "expression", bppy_get_expression, nullptr,
    "Expression of the breakpoint, as specified by the user.", nullptr},
  { "condition", bppy_get_condition, bppy_set_condition,
    "Condition of the breakpoint, as specified by the user,\
or None if no condition set."},
  { "commands", bppy_get_commands, bppy_set_commands,
    "Commands of the breakpoint, as specified by the user."},
  { "type", bppy_get_type, nullptr,
    "Type of breakpoint."},
  { "visible", bppy_get_visibility, nullptr,
    "Whether the breakpoint is visible to the user."},
  { "temporary", bppy_get_temporary, nullptr,
    "Whether this breakpoint is a temporary breakpoint."},
  { "pending", bppy_get_pending, nullptr,
    "Whether this breakpoint is a pending breakpoint."},
  { "locations", bppy_get_locations, nullptr,
    "Get locations where this breakpoint was set"},
  { nullptr }  /* Sentinel.  */
};

static PyMethodDef breakpoint_object_methods[] =
{
  { "is_valid", bppy_is_valid, METH_NOARGS,
    "Return true if this breakpoint is valid, false if not." },
  { "delete", bppy_delete_breakpoint, METH_NOARGS,
    "Delete the underlying VORN breakpoint." },
  { nullptr } /* Sentinel.  */
};

PyTypeObject breakpoint_object_type =
{
  PyVarObject_HEAD_INIT (nullptr, 0)
  "vorn.Breakpoint",		  /*tp_name*/
  sizeof (vornpy_breakpoint_object), /*tp_basicsize*/
  0,				  /*tp_itemsize*/
  bppy_dealloc,			  /*tp_dealloc*/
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
  (setattrofunc)local_setattro,   /*tp_setattro */
  0,				  /*tp_as_buffer*/
  Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE,  /*tp_flags*/
  "VORN breakpoint object",	  /* tp_doc */
  0,				  /* tp_traverse */
  0,				  /* tp_clear */
  0,				  /* tp_richcompare */
  0,				  /* tp_weaklistoffset */
  0,				  /* tp_iter */
  0,				  /* tp_iternext */
  breakpoint_object_methods,	  /* tp_methods */
  0,				  /* tp_members */
  breakpoint_object_getset,	  /* tp_getset */
  0,				  /* tp_base */
  0,				  /* tp_dict */
  0,				  /* tp_descr_get */
  0,				  /* tp_descr_set */
  offsetof (vornpy_breakpoint_object, dict), /* tp_dictoffset */
  bppy_init,			  /* tp_init */
  0,				  /* tp_alloc */
};

static PyGetSetDef bp_location_object_getset[] = {
  { "enabled", bplocpy_get_enabled, bplocpy_set_enabled,
    "Boolean telling whether the breakpoint is enabled.", nullptr },
  { "owner", bplocpy_get_owner, nullptr,
    "Get the breakpoint owner object", nullptr },
  { "address", bplocpy_get_address, nullptr,
    "Get address of where this location was set", nullptr},
  { "source", bplocpy_get_source_location, nullptr,
    "Get file and line number of where this location was set", nullptr},
  { "function", bplocpy_get_function, nullptr,
    "Get function of where this location was set", nullptr },
  { "fullname", bplocpy_get_fullname, nullptr,
    "Get fullname of where this location was set", nullptr },
  { "thread_groups", bplocpy_get_thread_groups, nullptr,
    "Get thread groups where this location is in", nullptr },
  { nullptr }  /* Sentinel.  */
};

PyTypeObject breakpoint_location_object_type =
{
  PyVarObject_HEAD_INIT (nullptr, 0)
  "vorn.BreakpointLocation",		/*tp_name*/
  sizeof (vornpy_breakpoint_location_object), /*tp_basicsize*/
  0,					/*tp_itemsize*/
  bplocpy_dealloc,  			/*tp_dealloc*/
  0,					/*tp_print*/
  0,					/*tp_getattr*/
  0,					/*tp_setattr*/
  0,					/*tp_compare*/
  0,					/*tp_repr*/
  0,					/*tp_as_number*/
  0,					/*tp_as_sequence*/
  0,					/*tp_as_mapping*/
  0,					/*tp_hash */
  0,					/*tp_call*/
  0,					/*tp_str*/
  0,					/*tp_getattro*/
  0,					/*tp_setattro */
  0,					/*tp_as_buffer*/
  Py_TPFLAGS_DEFAULT,			/*tp_flags*/
  "VORN breakpoint location object",	/* tp_doc */
  0,					/* tp_traverse */
  0,					/* tp_clear */
  0,					/* tp_richcompare */
  0,					/* tp_weaklistoffset */
  0,					/* tp_iter */
  0,					/* tp_iternext */
  0,					/* tp_methods */
  0,					/* tp_members */
  bp_location_object_getset,		/* tp_getset */
  0,					/* tp_base */
  0,					/* tp_dict */
  0,					/* tp_descr_get */
  0,					/* tp_descr_set */
  0,					/* tp_dictoffset */
  0,					/* tp_init */
  0,					/* tp_alloc */
};
