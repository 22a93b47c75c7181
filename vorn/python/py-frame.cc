// vorn.Frame: a stack frame of the current thread seen from Python.  The
// object keeps the frame's identity and finds the frame again on every
// use, so it survives flushes of the frame cache.

#include "vorn/python/python-internal.h"

#include "vorn/block.h"
#include "vorn/charset.h"
#include "vorn/blockframe.h"
#include "vorn/frame.h"
#include "vorn/language.h"
#include "vorn/stack.h"
#include "vorn/symtab.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"

struct frame_object {
  PyObject_HEAD
  struct frame_id frame_id;
  struct vornarch *vornarch;

  /* Set when FRAME_ID is the identity of the next (newer) frame and the
     object stands for the frame older than that one: the last frame of a
     corrupt stack may have no identity of its own, or share its
     neighbour's.  */
  int frame_id_is_next;
};

/* Require a valid frame.  This must be called inside a try.  */
#define FRAPY_REQUIRE_VALID(frame_obj, frame)		\
    do {						\
      frame = frame_object_to_frame_info (frame_obj);	\
      if (frame == nullptr)				\
	error (_("Frame is invalid."));			\
    } while (0)

frame_info_ptr
frame_object_to_frame_info (PyObject *obj)
{
  frame_object *frame_obj = (frame_object *) obj;
  frame_info_ptr frame;

  /* Without a stack no frame can be found; the object stays, invalid.  */
  if (!has_stack_frames ())
    return nullptr;

  frame = frame_find_by_id (frame_obj->frame_id);
  if (frame == nullptr)
    return nullptr;

  if (frame_obj->frame_id_is_next)
    frame = get_prev_frame (frame);

  return frame;
}

static PyObject *
frapy_str (PyObject *self)
{
  const frame_id &fid = ((frame_object *) self)->frame_id;
  return PyUnicode_FromString (fid.to_string ().c_str ());
}

static PyObject *
frapy_is_valid (PyObject *self, PyObject *args)
{
  frame_info_ptr frame = nullptr;

  try
    {
      frame = frame_object_to_frame_info (self);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  if (frame == nullptr)
    Py_RETURN_FALSE;

  Py_RETURN_TRUE;
}

static PyObject *
frapy_name (PyObject *self, PyObject *args)
{
  frame_info_ptr frame;
  vorn::unique_xmalloc_ptr<char> name;
  enum language lang;
  PyObject *result;

  try
    {
      FRAPY_REQUIRE_VALID (self, frame);

      name = find_frame_funname (frame, &lang, nullptr);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  if (name)
    {
      result = PyUnicode_Decode (name.get (), strlen (name.get ()),
				 host_charset (), nullptr);
    }
  else
    {
      result = Py_None;
      Py_INCREF (Py_None);
    }

  return result;
}

static PyObject *
frapy_type (PyObject *self, PyObject *args)
{
  frame_info_ptr frame;
  enum frame_type type = NORMAL_FRAME;

  try
    {
      FRAPY_REQUIRE_VALID (self, frame);

      type = get_frame_type (frame);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  return PyLong_FromLong (type);
}

static PyObject *
frapy_arch (PyObject *self, PyObject *args)
{
  frame_info_ptr frame = nullptr;
  frame_object *obj = (frame_object *) self;

  try
    {
      FRAPY_REQUIRE_VALID (self, frame);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  return vornarch_to_arch_object (obj->vornarch);
}

static PyObject *
frapy_unwind_stop_reason (PyObject *self, PyObject *args)
{
  frame_info_ptr frame = nullptr;
  enum unwind_stop_reason stop_reason;

  try
    {
      FRAPY_REQUIRE_VALID (self, frame);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  stop_reason = get_frame_unwind_stop_reason (frame);

  return PyLong_FromLong (stop_reason);
}

static PyObject *
frapy_pc (PyObject *self, PyObject *args)
{
  CORE_ADDR pc = 0;
  frame_info_ptr frame;

  try
    {
      FRAPY_REQUIRE_VALID (self, frame);

      pc = get_frame_pc (frame);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  return vorn_py_object_from_ulongest (pc).release ();
}

static PyObject *
frapy_read_register (PyObject *self, PyObject *args)
{
  PyObject *pyo_reg_id;
  PyObject *result = nullptr;

  if (!PyArg_UnpackTuple (args, "read_register", 1, 1, &pyo_reg_id))
    return nullptr;
  try
    {
      scoped_value_mark free_values;
      frame_info_ptr frame;
      int regnum;

      FRAPY_REQUIRE_VALID (self, frame);

      if (!vornpy_parse_register_id (get_frame_arch (frame), pyo_reg_id,
				     &regnum))
	return nullptr;

      vorn_assert (regnum >= 0);
      struct value *val = value_of_register (regnum, frame);

      if (val == nullptr)
	PyErr_SetString (PyExc_ValueError, _("Can't read register."));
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
frapy_block (PyObject *self, PyObject *args)
{
  frame_info_ptr frame;
  const struct block *block = nullptr, *fn_block;

  try
    {
      FRAPY_REQUIRE_VALID (self, frame);
      block = get_frame_block (frame, nullptr);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  for (fn_block = block;
       fn_block != nullptr && fn_block->function () == nullptr;
       fn_block = fn_block->superblock ())
    ;

  if (block == nullptr || fn_block == nullptr || fn_block->function () == nullptr)
    {
      PyErr_SetString (PyExc_RuntimeError,
		       _("Cannot locate block for frame."));
      return nullptr;
    }

  return block_to_block_object (block, fn_block->function ()->objfile ());
}

static PyObject *
frapy_function (PyObject *self, PyObject *args)
{
  struct symbol *sym = nullptr;
  frame_info_ptr frame;

  try
    {
      enum language funlang;

      FRAPY_REQUIRE_VALID (self, frame);

      vorn::unique_xmalloc_ptr<char> funname
	= find_frame_funname (frame, &funlang, &sym);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  if (sym)
    return symbol_to_symbol_object (sym);

  Py_RETURN_NONE;
}

PyObject *
frame_info_to_frame_object (frame_info_ptr frame)
{
  vornpy_ref<frame_object> frame_obj (PyObject_New (frame_object,
						    &frame_object_type));
  if (frame_obj == nullptr)
    return nullptr;

  try
    {
      /* The last frame of a corrupt stack is found through its newer
	 neighbour, whose identity is sound.  */
      if (get_prev_frame (frame) == nullptr
	  && get_frame_unwind_stop_reason (frame) != UNWIND_NO_REASON
	  && get_next_frame (frame) != nullptr)
	{
	  frame_obj->frame_id = get_frame_id (get_next_frame (frame));
	  frame_obj->frame_id_is_next = 1;
	}
      else
	{
	  frame_obj->frame_id = get_frame_id (frame);
	  frame_obj->frame_id_is_next = 0;
	}
      frame_obj->vornarch = get_frame_arch (frame);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  return (PyObject *) frame_obj.release ();
}

static PyObject *
frapy_older (PyObject *self, PyObject *args)
{
  frame_info_ptr frame, prev = nullptr;
  PyObject *prev_obj = nullptr;

  try
    {
      FRAPY_REQUIRE_VALID (self, frame);

      prev = get_prev_frame (frame);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  if (prev)
    prev_obj = frame_info_to_frame_object (prev);
  else
    {
      Py_INCREF (Py_None);
      prev_obj = Py_None;
    }

  return prev_obj;
}

static PyObject *
frapy_newer (PyObject *self, PyObject *args)
{
  frame_info_ptr frame, next = nullptr;
  PyObject *next_obj = nullptr;

  try
    {
      FRAPY_REQUIRE_VALID (self, frame);

      next = get_next_frame (frame);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  if (next)
    next_obj = frame_info_to_frame_object (next);
  else
    {
      Py_INCREF (Py_None);
      next_obj = Py_None;
    }

  return next_obj;
}

static PyObject *
frapy_find_sal (PyObject *self, PyObject *args)
{
  frame_info_ptr frame;
  PyObject *sal_obj = nullptr;

  try
    {
      FRAPY_REQUIRE_VALID (self, frame);

      symtab_and_line sal = find_frame_sal (frame);
      sal_obj = symtab_and_line_to_sal_object (sal);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  return sal_obj;
}

static PyObject *
frapy_read_var (PyObject *self, PyObject *args)
{
  frame_info_ptr frame;
  PyObject *sym_obj, *block_obj = nullptr;
  struct symbol *var = nullptr;
  const struct block *block = nullptr;

  if (!PyArg_ParseTuple (args, "O|O", &sym_obj, &block_obj))
    return nullptr;

  if (PyObject_TypeCheck (sym_obj, &symbol_object_type))
    var = symbol_object_to_symbol (sym_obj);
  else if (vornpy_is_string (sym_obj))
    {
      vorn::unique_xmalloc_ptr<char>
	var_name (python_string_to_target_string (sym_obj));

      if (!var_name)
	return nullptr;

      if (block_obj)
	{
	  block = block_object_to_block (block_obj);
	  if (!block)
	    {
	      PyErr_SetString (PyExc_RuntimeError,
			       _("Second argument must be block."));
	      return nullptr;
	    }
	}

      try
	{
	  struct block_symbol lookup_sym;
	  FRAPY_REQUIRE_VALID (self, frame);

	  if (!block)
	    block = get_frame_block (frame, nullptr);
	  lookup_sym = lookup_symbol (var_name.get (), block, VAR_DOMAIN,
				      nullptr);
	  var = lookup_sym.symbol;
	  block = lookup_sym.block;
	}
      catch (const vorn_exception &except)
	{
	  vornpy_convert_exception (except);
	  return nullptr;
	}

      if (!var)
	{
	  PyErr_Format (PyExc_ValueError,
			_("Variable '%s' not found."), var_name.get ());

	  return nullptr;
	}
    }
  else
    {
      PyErr_SetString (PyExc_TypeError,
		       _("Argument must be a symbol or string."));
      return nullptr;
    }

  PyObject *result = nullptr;
  try
    {
      FRAPY_REQUIRE_VALID (self, frame);

      scoped_value_mark free_values;
      struct value *val = read_var_value (var, block, frame);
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
frapy_select (PyObject *self, PyObject *args)
{
  frame_info_ptr fi;

  try
    {
      FRAPY_REQUIRE_VALID (self, fi);

      select_frame (fi);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  Py_RETURN_NONE;
}

static PyObject *
frapy_level (PyObject *self, PyObject *args)
{
  frame_info_ptr fi;

  try
    {
      FRAPY_REQUIRE_VALID (self, fi);

      return PyLong_FromLong (frame_relative_level (fi));
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  Py_RETURN_NONE;
}

static PyObject *
frapy_language (PyObject *self, PyObject *args)
{
  frame_info_ptr fi;

  try
    {
      FRAPY_REQUIRE_VALID (self, fi);

      enum language lang = get_frame_language (fi);
      const language_defn *lang_def = language_def (lang);

      return host_string_to_python_string (lang_def->name ()).release ();
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  Py_RETURN_NONE;
}

PyObject *
vornpy_newest_frame (PyObject *self, PyObject *args)
{
  frame_info_ptr frame = nullptr;

  try
    {
      frame = get_current_frame ();
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  return frame_info_to_frame_object (frame);
}

PyObject *
vornpy_selected_frame (PyObject *self, PyObject *args)
{
  frame_info_ptr frame = nullptr;

  try
    {
      frame = get_selected_frame ("No frame is currently selected.");
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  return frame_info_to_frame_object (frame);
}

PyObject *
vornpy_frame_stop_reason_string (PyObject *self, PyObject *args)
{
  int reason;
  const char *str;

  if (!PyArg_ParseTuple (args, "i", &reason))
    return nullptr;

  if (reason < UNWIND_FIRST || reason > UNWIND_LAST)
    {
      PyErr_SetString (PyExc_ValueError,
		       _("Invalid frame stop reason."));
      return nullptr;
    }

  str = unwind_stop_reason_to_string ((enum unwind_stop_reason) reason);
  return PyUnicode_Decode (str, strlen (str), host_charset (), nullptr);
}

static PyObject *
frapy_richcompare (PyObject *self, PyObject *other, int op)
{
  int result;

  if (!PyObject_TypeCheck (other, &frame_object_type)
      || (op != Py_EQ && op != Py_NE))
    {
      Py_INCREF (Py_NotImplemented);
      return Py_NotImplemented;
    }

  frame_object *self_frame = (frame_object *) self;
  frame_object *other_frame = (frame_object *) other;

  if (self_frame->frame_id_is_next == other_frame->frame_id_is_next
      && self_frame->frame_id == other_frame->frame_id)
    result = Py_EQ;
  else
    result = Py_NE;

  if (op == result)
    Py_RETURN_TRUE;
  Py_RETURN_FALSE;
}

int
vornpy_initialize_frames ()
{
  frame_object_type.tp_new = PyType_GenericNew;
  if (PyType_Ready (&frame_object_type) < 0)
    return -1;

  static const struct
  {
    const char *name;
    int value;
  } constants[] =
  {
    { "NORMAL_FRAME", NORMAL_FRAME },
    { "DUMMY_FRAME", DUMMY_FRAME },
    { "INLINE_FRAME", INLINE_FRAME },
    { "TAILCALL_FRAME", TAILCALL_FRAME },
    { "SIGTRAMP_FRAME", SIGTRAMP_FRAME },
    { "ARCH_FRAME", ARCH_FRAME },
    { "SENTINEL_FRAME", SENTINEL_FRAME },
    { "FRAME_UNWIND_NO_REASON", UNWIND_NO_REASON },
    { "FRAME_UNWIND_NULL_ID", UNWIND_NULL_ID },
    { "FRAME_UNWIND_OUTERMOST", UNWIND_OUTERMOST },
    { "FRAME_UNWIND_UNAVAILABLE", UNWIND_UNAVAILABLE },
    { "FRAME_UNWIND_INNER_ID", UNWIND_INNER_ID },
    { "FRAME_UNWIND_SAME_ID", UNWIND_SAME_ID },
    { "FRAME_UNWIND_NO_SAVED_PC", UNWIND_NO_SAVED_PC },
    { "FRAME_UNWIND_MEMORY_ERROR", UNWIND_MEMORY_ERROR },
    { "FRAME_UNWIND_FIRST_ERROR", UNWIND_UNAVAILABLE },
  };
  for (const auto &c : constants)
    if (PyModule_AddIntConstant (vorn_module, c.name, c.value) < 0)
      return -1;

  return vorn_pymodule_addobject (vorn_module, "Frame",
				  (PyObject *) &frame_object_type);
}

static PyMethodDef frame_object_methods[] = {
  { "is_valid", frapy_is_valid, METH_NOARGS,
    "is_valid () -> Boolean.\n\
Return true if this frame is valid, false if not." },
  { "name", frapy_name, METH_NOARGS,
    "name () -> String.\n\
Return the function name of the frame, or None if it can't be determined." },
  { "type", frapy_type, METH_NOARGS,
    "type () -> Integer.\n\
Return the type of the frame." },
  { "architecture", frapy_arch, METH_NOARGS,
    "architecture () -> vorn.Architecture.\n\
Return the architecture of the frame." },
  { "unwind_stop_reason", frapy_unwind_stop_reason, METH_NOARGS,
    "unwind_stop_reason () -> Integer.\n\
Return the reason why it's not possible to find frames older than this." },
  { "pc", frapy_pc, METH_NOARGS,
    "pc () -> Long.\n\
Return the frame's resume address." },
  { "read_register", frapy_read_register, METH_VARARGS,
    "read_register (register_name) -> vorn.Value\n\
Return the value of the register in the frame." },
  { "block", frapy_block, METH_NOARGS,
    "block () -> vorn.Block.\n\
Return the frame's code block." },
  { "function", frapy_function, METH_NOARGS,
    "function () -> vorn.Symbol.\n\
Returns the symbol for the function corresponding to this frame." },
  { "older", frapy_older, METH_NOARGS,
    "older () -> vorn.Frame.\n\
Return the frame that called this frame." },
  { "newer", frapy_newer, METH_NOARGS,
    "newer () -> vorn.Frame.\n\
Return the frame called by this frame." },
  { "find_sal", frapy_find_sal, METH_NOARGS,
    "find_sal () -> vorn.Symtab_and_line.\n\
Return the frame's symtab and line." },
  { "read_var", frapy_read_var, METH_VARARGS,
    "read_var (variable) -> vorn.Value.\n\
Return the value of the variable in this frame." },
  { "select", frapy_select, METH_NOARGS,
    "Select this frame as the user's current frame." },
  { "level", frapy_level, METH_NOARGS,
    "The stack level of this frame." },
  { "language", frapy_language, METH_NOARGS,
    "The language of this frame." },
  {nullptr}  /* Sentinel */
};

PyTypeObject frame_object_type = {
  PyVarObject_HEAD_INIT (nullptr, 0)
  "vorn.Frame",			  /* tp_name */
  sizeof (frame_object),	  /* tp_basicsize */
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
  frapy_str,			  /* tp_str */
  0,				  /* tp_getattro */
  0,				  /* tp_setattro */
  0,				  /* tp_as_buffer */
  Py_TPFLAGS_DEFAULT,		  /* tp_flags */
  "VORN frame object",		  /* tp_doc */
  0,				  /* tp_traverse */
  0,				  /* tp_clear */
  frapy_richcompare,		  /* tp_richcompare */
  0,				  /* tp_weaklistoffset */
  0,				  /* tp_iter */
  0,				  /* tp_iternext */
  frame_object_methods,		  /* tp_methods */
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
