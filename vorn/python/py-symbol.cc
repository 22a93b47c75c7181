// vorn.Symbol: a symbol of the program's debug information seen from
// Python, and the symbol lookups of the _vorn module.

#include "vorn/python/python-internal.h"

#include "vorn/block.h"
#include "vorn/frame.h"
#include "vorn/objfiles.h"
#include "vorn/observable.h"
#include "vorn/progspace.h"
#include "vorn/symfile.h"
#include "vorn/symtab.h"
#include "vorn/value.h"

struct symbol_object
{
  PyObject_HEAD
  /* The symbol, null once its object file is gone.  */
  struct symbol *symbol;
  /* Every Symbol is on one list, so that those of an object file that
     goes away are invalidated.  */
  symbol_object *prev;
  symbol_object *next;
};

extern PyTypeObject symbol_object_type;

static symbol_object *symbols_in_python;

/* Require a valid symbol.  All access to symbol_object->symbol should be
   gated by this call.  */
#define SYMPY_REQUIRE_VALID(symbol_obj, symbol)		\
  do {							\
    symbol = symbol_object_to_symbol (symbol_obj);	\
    if (symbol == nullptr)				\
      {							\
	PyErr_SetString (PyExc_RuntimeError,		\
			 _("Symbol is invalid."));	\
	return nullptr;					\
      }							\
  } while (0)

static PyObject *
sympy_str (PyObject *self)
{
  struct symbol *symbol;

  SYMPY_REQUIRE_VALID (self, symbol);

  return PyUnicode_FromString (symbol->print_name ());
}

static PyObject *
sympy_get_type (PyObject *self, void *closure)
{
  struct symbol *symbol;

  SYMPY_REQUIRE_VALID (self, symbol);

  if (symbol->type () == nullptr)
    Py_RETURN_NONE;

  return type_to_type_object (symbol->type ());
}

static PyObject *
sympy_get_symtab (PyObject *self, void *closure)
{
  struct symbol *symbol;

  SYMPY_REQUIRE_VALID (self, symbol);

  if (!symbol->is_objfile_owned ())
    Py_RETURN_NONE;

  return symtab_to_symtab_object (symbol->symtab ());
}

static PyObject *
sympy_get_name (PyObject *self, void *closure)
{
  struct symbol *symbol;

  SYMPY_REQUIRE_VALID (self, symbol);

  return PyUnicode_FromString (symbol->natural_name ());
}

static PyObject *
sympy_get_linkage_name (PyObject *self, void *closure)
{
  struct symbol *symbol;

  SYMPY_REQUIRE_VALID (self, symbol);

  return PyUnicode_FromString (symbol->linkage_name ());
}

static PyObject *
sympy_get_print_name (PyObject *self, void *closure)
{
  struct symbol *symbol;

  SYMPY_REQUIRE_VALID (self, symbol);

  return sympy_str (self);
}

static PyObject *
sympy_get_addr_class (PyObject *self, void *closure)
{
  struct symbol *symbol;

  SYMPY_REQUIRE_VALID (self, symbol);

  return PyLong_FromLong (symbol->aclass ());
}

static PyObject *
sympy_is_argument (PyObject *self, void *closure)
{
  struct symbol *symbol;

  SYMPY_REQUIRE_VALID (self, symbol);

  return PyBool_FromLong (symbol->is_argument ());
}

static PyObject *
sympy_is_constant (PyObject *self, void *closure)
{
  struct symbol *symbol;
  enum address_class theclass;

  SYMPY_REQUIRE_VALID (self, symbol);

  theclass = symbol->aclass ();

  return PyBool_FromLong (theclass == LOC_CONST || theclass == LOC_CONST_BYTES);
}

static PyObject *
sympy_is_function (PyObject *self, void *closure)
{
  struct symbol *symbol;
  enum address_class theclass;

  SYMPY_REQUIRE_VALID (self, symbol);

  theclass = symbol->aclass ();

  return PyBool_FromLong (theclass == LOC_BLOCK);
}

static PyObject *
sympy_is_variable (PyObject *self, void *closure)
{
  struct symbol *symbol;
  enum address_class theclass;

  SYMPY_REQUIRE_VALID (self, symbol);

  theclass = symbol->aclass ();

  return PyBool_FromLong (!symbol->is_argument ()
			  && (theclass == LOC_LOCAL || theclass == LOC_REGISTER
			      || theclass == LOC_STATIC || theclass == LOC_COMPUTED
			      || theclass == LOC_OPTIMIZED_OUT));
}

static PyObject *
sympy_needs_frame (PyObject *self, void *closure)
{
  struct symbol *symbol;
  int result = 0;

  SYMPY_REQUIRE_VALID (self, symbol);

  try
    {
      result = symbol_read_needs_frame (symbol);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  if (result)
    Py_RETURN_TRUE;
  Py_RETURN_FALSE;
}

static PyObject *
sympy_line (PyObject *self, void *closure)
{
  struct symbol *symbol;

  SYMPY_REQUIRE_VALID (self, symbol);

  return PyLong_FromLong (symbol->line ());
}

static PyObject *
sympy_is_valid (PyObject *self, PyObject *args)
{
  if (symbol_object_to_symbol (self) == nullptr)
    Py_RETURN_FALSE;

  Py_RETURN_TRUE;
}

/* Symbol.value ([FRAME]): the value of the symbol, in FRAME when it
   needs one.  */

static PyObject *
sympy_value (PyObject *self, PyObject *args)
{
  struct symbol *symbol = nullptr;
  frame_info_ptr frame_info = nullptr;
  PyObject *frame_obj = nullptr;

  if (!PyArg_ParseTuple (args, "|O", &frame_obj))
    return nullptr;

  if (frame_obj != nullptr && !PyObject_TypeCheck (frame_obj,
						   &frame_object_type))
    {
      PyErr_SetString (PyExc_TypeError, "argument is not a frame");
      return nullptr;
    }

  SYMPY_REQUIRE_VALID (self, symbol);
  if (symbol->aclass () == LOC_TYPEDEF)
    {
      PyErr_SetString (PyExc_TypeError, "cannot get the value of a typedef");
      return nullptr;
    }

  PyObject *result = nullptr;
  try
    {
      if (frame_obj != nullptr)
	{
	  frame_info = frame_object_to_frame_info (frame_obj);
	  if (frame_info == nullptr)
	    error (_("invalid frame"));
	}

      if (symbol_read_needs_frame (symbol) && frame_info == nullptr)
	error (_("symbol requires a frame to compute its value"));

      struct value *value = read_var_value (symbol, nullptr, frame_info);
      result = value_to_value_object (value);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  return result;
}

static void
sympy_dealloc (PyObject *obj)
{
  symbol_object *sym_obj = (symbol_object *) obj;

  if (sym_obj->prev)
    sym_obj->prev->next = sym_obj->next;
  else if (symbols_in_python == sym_obj)
    symbols_in_python = sym_obj->next;
  if (sym_obj->next)
    sym_obj->next->prev = sym_obj->prev;
  Py_TYPE (obj)->tp_free (obj);
}

static PyObject *
sympy_repr (PyObject *self)
{
  const auto symbol = symbol_object_to_symbol (self);
  if (symbol == nullptr)
    return PyUnicode_FromString ("<vorn.Symbol (invalid)>");

  return PyUnicode_FromFormat ("<vorn.Symbol print_name=%s>",
			       symbol->print_name ());
}

PyObject *
symbol_to_symbol_object (struct symbol *sym)
{
  symbol_object *sym_obj = PyObject_New (symbol_object, &symbol_object_type);
  if (sym_obj == nullptr)
    return nullptr;

  sym_obj->symbol = sym;
  sym_obj->prev = nullptr;
  sym_obj->next = nullptr;
  if (sym->is_objfile_owned ())
    {
      sym_obj->next = symbols_in_python;
      if (sym_obj->next)
	sym_obj->next->prev = sym_obj;
      symbols_in_python = sym_obj;
    }
  return (PyObject *) sym_obj;
}

struct symbol *
symbol_object_to_symbol (PyObject *obj)
{
  if (! PyObject_TypeCheck (obj, &symbol_object_type))
    return nullptr;
  return ((symbol_object *) obj)->symbol;
}

/* Symbols of an object file that goes away become invalid.  */

static void
sympy_invalidate_objfile (struct objfile *objfile)
{
  if (!vorn_python_initialized)
    return;

  vornpy_enter enter_py;
  for (symbol_object *obj = symbols_in_python; obj != nullptr; )
    {
      symbol_object *next = obj->next;
      if (obj->symbol != nullptr && obj->symbol->objfile () == objfile)
	{
	  obj->symbol = nullptr;
	  if (obj->prev)
	    obj->prev->next = obj->next;
	  else
	    symbols_in_python = obj->next;
	  if (obj->next)
	    obj->next->prev = obj->prev;
	  obj->prev = obj->next = nullptr;
	}
      obj = next;
    }
}

/* A (symbol or None, bool) tuple of a lookup.  */

PyObject *
vornpy_lookup_symbol (PyObject *self, PyObject *args, PyObject *kw)
{
  int domain = VAR_DOMAIN;
  struct field_of_this_result is_a_field_of_this;
  const char *name;
  static const char *keywords[] = { "name", "block", "domain", nullptr };
  struct symbol *symbol = nullptr;
  PyObject *block_obj = nullptr, *sym_obj, *bool_obj;
  const struct block *block = nullptr;

  if (!vorn_PyArg_ParseTupleAndKeywords (args, kw, "s|O!i", keywords, &name,
					 &block_object_type, &block_obj,
					 &domain))
    return nullptr;

  if (block_obj != nullptr)
    {
      block = block_object_to_block (block_obj);
      if (block == nullptr)
	{
	  PyErr_SetString (PyExc_RuntimeError, _("Block is invalid."));
	  return nullptr;
	}
    }
  else
    {
      frame_info_ptr selected_frame;

      try
	{
	  selected_frame = get_selected_frame (_("No frame selected."));
	  block = get_frame_block (selected_frame, nullptr);
	}
      catch (const vorn_exception &except)
	{
	  vornpy_convert_exception (except);
	  return nullptr;
	}
    }

  try
    {
      symbol = lookup_symbol (name, block, (domain_enum) domain,
			      &is_a_field_of_this).symbol;
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  vornpy_object_ref ret_tuple (PyTuple_New (2));
  if (ret_tuple == nullptr)
    return nullptr;

  if (symbol)
    {
      sym_obj = symbol_to_symbol_object (symbol);
      if (!sym_obj)
	return nullptr;
    }
  else
    {
      sym_obj = Py_None;
      Py_INCREF (Py_None);
    }
  PyTuple_SET_ITEM (ret_tuple.get (), 0, sym_obj);

  bool_obj = PyBool_FromLong (is_a_field_of_this.type != nullptr);
  PyTuple_SET_ITEM (ret_tuple.get (), 1, bool_obj);

  return ret_tuple.release ();
}

/* A global (or, with STATIC_P, static) symbol named by ARGS, or None.  */

static PyObject *
vornpy_lookup_global_or_static (PyObject *args, PyObject *kw, bool static_p)
{
  int domain = VAR_DOMAIN;
  const char *name;
  static const char *keywords[] = { "name", "domain", nullptr };
  struct symbol *symbol = nullptr;

  if (!vorn_PyArg_ParseTupleAndKeywords (args, kw, "s|i", keywords, &name,
					 &domain))
    return nullptr;

  try
    {
      if (static_p)
	symbol = lookup_static_symbol (name, (domain_enum) domain).symbol;
      else
	symbol = lookup_global_symbol (name, nullptr,
				       (domain_enum) domain).symbol;
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  if (symbol)
    return symbol_to_symbol_object (symbol);
  Py_RETURN_NONE;
}

PyObject *
vornpy_lookup_global_symbol (PyObject *self, PyObject *args, PyObject *kw)
{
  return vornpy_lookup_global_or_static (args, kw, false);
}

PyObject *
vornpy_lookup_static_symbol (PyObject *self, PyObject *args, PyObject *kw)
{
  return vornpy_lookup_global_or_static (args, kw, true);
}

/* vorn.lookup_static_symbols: the static symbol NAME of every
   compilation unit that defines one.  */

PyObject *
vornpy_lookup_static_symbols (PyObject *self, PyObject *args, PyObject *kw)
{
  int domain = VAR_DOMAIN;
  const char *name;
  static const char *keywords[] = { "name", "domain", nullptr };

  if (!vorn_PyArg_ParseTupleAndKeywords (args, kw, "s|i", keywords, &name,
					 &domain))
    return nullptr;

  vornpy_object_ref return_list (PyList_New (0));
  if (return_list == nullptr)
    return nullptr;

  try
    {
      /* Expand any symtabs that contain potentially matching symbols.  */
      lookup_name_info lookup_name (name, symbol_name_match_type::FULL);
      expand_symtabs_matching (nullptr, lookup_name, nullptr, nullptr,
			       SEARCH_GLOBAL_BLOCK | SEARCH_STATIC_BLOCK,
			       ALL_DOMAIN);

      for (objfile *objfile : current_program_space->objfiles ())
	{
	  for (compunit_symtab *cust : objfile->compunits ())
	    {
	      const struct blockvector *bv;

	      bv = cust->blockvector ();
	      const struct block *block = bv->static_block ();

	      if (block != nullptr)
		{
		  symbol *symbol = lookup_symbol_in_static_block
		    (name, block, (domain_enum) domain).symbol;

		  if (symbol != nullptr)
		    {
		      vornpy_object_ref sym_obj
			(symbol_to_symbol_object (symbol));
		      if (sym_obj == nullptr
			  || PyList_Append (return_list.get (),
					    sym_obj.get ()) == -1)
			return nullptr;
		    }
		}
	    }
	}
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  return return_list.release ();
}

int
vornpy_initialize_symbols ()
{
  if (PyType_Ready (&symbol_object_type) < 0)
    return -1;

  static const struct
  {
    const char *name;
    int value;
  } constants[] =
  {
    { "SYMBOL_LOC_UNDEF", LOC_UNDEF },
    { "SYMBOL_LOC_CONST", LOC_CONST },
    { "SYMBOL_LOC_STATIC", LOC_STATIC },
    { "SYMBOL_LOC_REGISTER", LOC_REGISTER },
    { "SYMBOL_LOC_ARG", LOC_ARG },
    { "SYMBOL_LOC_REF_ARG", LOC_REF_ARG },
    { "SYMBOL_LOC_REGPARM_ADDR", LOC_REGPARM_ADDR },
    { "SYMBOL_LOC_LOCAL", LOC_LOCAL },
    { "SYMBOL_LOC_TYPEDEF", LOC_TYPEDEF },
    { "SYMBOL_LOC_LABEL", LOC_LABEL },
    { "SYMBOL_LOC_BLOCK", LOC_BLOCK },
    { "SYMBOL_LOC_CONST_BYTES", LOC_CONST_BYTES },
    { "SYMBOL_LOC_UNRESOLVED", LOC_UNRESOLVED },
    { "SYMBOL_LOC_OPTIMIZED_OUT", LOC_OPTIMIZED_OUT },
    { "SYMBOL_LOC_COMPUTED", LOC_COMPUTED },
    { "SYMBOL_LOC_COMMON_BLOCK", LOC_COMMON_BLOCK },
    { "SYMBOL_UNDEF_DOMAIN", UNDEF_DOMAIN },
    { "SYMBOL_VAR_DOMAIN", VAR_DOMAIN },
    { "SYMBOL_STRUCT_DOMAIN", STRUCT_DOMAIN },
    { "SYMBOL_MODULE_DOMAIN", MODULE_DOMAIN },
    { "SYMBOL_LABEL_DOMAIN", LABEL_DOMAIN },
    { "SYMBOL_COMMON_BLOCK_DOMAIN", COMMON_BLOCK_DOMAIN },
  };
  for (const auto &c : constants)
    if (PyModule_AddIntConstant (vorn_module, c.name, c.value) < 0)
      return -1;

  return vorn_pymodule_addobject (vorn_module, "Symbol",
				  (PyObject *) &symbol_object_type);
}

void _initialize_py_symbol ();
void
_initialize_py_symbol ()
{
  vorn::observers::free_objfile.attach (sympy_invalidate_objfile,
					"py-symbol");
}

static PyGetSetDef symbol_object_getset[] = {
  { "type", sympy_get_type, nullptr,
    "Type of the symbol.", nullptr },
  { "symtab", sympy_get_symtab, nullptr,
    "Symbol table in which the symbol appears.", nullptr },
  { "name", sympy_get_name, nullptr,
    "Name of the symbol, as it appears in the source code.", nullptr },
  { "linkage_name", sympy_get_linkage_name, nullptr,
    "Name of the symbol, as used by the linker (i.e., may be mangled).",
    nullptr },
  { "print_name", sympy_get_print_name, nullptr,
    "Name of the symbol in a form suitable for output.\n\
This is either name or linkage_name, depending on whether the user asked\n\
the debugger to display demangled or mangled names.", nullptr },
  { "addr_class", sympy_get_addr_class, nullptr, "Address class of the symbol." },
  { "is_argument", sympy_is_argument, nullptr,
    "True if the symbol is an argument of a function." },
  { "is_constant", sympy_is_constant, nullptr,
    "True if the symbol is a constant." },
  { "is_function", sympy_is_function, nullptr,
    "True if the symbol is a function or method." },
  { "is_variable", sympy_is_variable, nullptr,
    "True if the symbol is a variable." },
  { "needs_frame", sympy_needs_frame, nullptr,
    "True if the symbol requires a frame for evaluation." },
  { "line", sympy_line, nullptr,
    "The source line number at which the symbol was defined." },
  { nullptr }  /* Sentinel */
};

static PyMethodDef symbol_object_methods[] = {
  { "is_valid", sympy_is_valid, METH_NOARGS,
    "is_valid () -> Boolean.\n\
Return true if this symbol is valid, false if not." },
  { "value", sympy_value, METH_VARARGS,
    "value ([frame]) -> vorn.Value\n\
Return the value of the symbol." },
  {nullptr}  /* Sentinel */
};

PyTypeObject symbol_object_type = {
  PyVarObject_HEAD_INIT (nullptr, 0)
  "vorn.Symbol",		  /*tp_name*/
  sizeof (symbol_object),	  /*tp_basicsize*/
  0,				  /*tp_itemsize*/
  sympy_dealloc,		  /*tp_dealloc*/
  0,				  /*tp_print*/
  0,				  /*tp_getattr*/
  0,				  /*tp_setattr*/
  0,				  /*tp_compare*/
  sympy_repr,                    /*tp_repr*/
  0,				  /*tp_as_number*/
  0,				  /*tp_as_sequence*/
  0,				  /*tp_as_mapping*/
  0,				  /*tp_hash */
  0,				  /*tp_call*/
  sympy_str,			  /*tp_str*/
  0,				  /*tp_getattro*/
  0,				  /*tp_setattro*/
  0,				  /*tp_as_buffer*/
  Py_TPFLAGS_DEFAULT,		  /*tp_flags*/
  "VORN symbol object",		  /*tp_doc */
  0,				  /*tp_traverse */
  0,				  /*tp_clear */
  0,				  /*tp_richcompare */
  0,				  /*tp_weaklistoffset */
  0,				  /*tp_iter */
  0,				  /*tp_iternext */
  symbol_object_methods,	  /*tp_methods */
  0,				  /*tp_members */
  symbol_object_getset		  /*tp_getset */
};
