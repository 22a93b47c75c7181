// The children of dynamic variable objects: an iterator over what a
// pretty-printer's children method yields, taken one item at a time.

#include "vorn/python/python-internal.h"

#include "vorn/python/py-varobj.h"

#include "vorn/language.h"
#include "vorn/ui-file.h"
#include "vorn/valprint.h"
#include "vorn/varobj-iter.h"
#include "vorn/varobj.h"
#include "vorn/vorntypes.h"

/* The children of one variable object's printer.  */

struct py_varobj_iter : public varobj_iter
{
  py_varobj_iter (struct varobj *var, vornpy_object_ref &&pyiter,
		  const value_print_options *opts);
  ~py_varobj_iter () override;

  std::unique_ptr<varobj_item> next () override;

private:

  /* The object whose children these are.  */
  struct varobj *m_var;

  /* The index of the next item, error items included.  */
  int m_next_raw_index = 0;

  /* The iterator of what the printer's children method returned.  */
  PyObject *m_iter;

  /* The print options the children are read with.  */
  value_print_options m_opts;
};

vornpy_enter_varobj::vornpy_enter_varobj (const struct varobj *var)
  : vornpy_enter (var->root->vornarch, var->root->language_defn)
{
}

py_varobj_iter::~py_varobj_iter ()
{
  vornpy_enter_varobj enter_py (m_var);
  Py_XDECREF (m_iter);
}

std::unique_ptr<varobj_item>
py_varobj_iter::next ()
{
  PyObject *py_v;
  varobj_item *vitem;
  const char *name = nullptr;

  if (!vorn_python_initialized)
    return nullptr;

  vornpy_enter_varobj enter_py (m_var);

  scoped_restore set_options = make_scoped_restore
    (&vornpy_current_print_options, &m_opts);

  vornpy_object_ref item (PyIter_Next (m_iter));

  if (item == nullptr)
    {
      if (!PyErr_Occurred ())
	return nullptr;

      /* A child that cannot be read is shown as its error.  */
      if (PyErr_ExceptionMatches (vornpy_vorn_memory_error))
	{
	  vornpy_err_fetch fetched_error;
	  vorn::unique_xmalloc_ptr<char> value_str = fetched_error.to_string ();
	  if (value_str == nullptr)
	    {
	      vornpy_print_stack ();
	      return nullptr;
	    }

	  std::string name_str = string_printf ("<error at %d>",
						m_next_raw_index);
	  item.reset (Py_BuildValue ("(ss)", name_str.c_str (),
				     value_str.get ()));
	  if (item == nullptr)
	    {
	      vornpy_print_stack ();
	      return nullptr;
	    }
	}
      else
	{
	  vornpy_print_stack ();
	  return nullptr;
	}
    }

  if (!PyArg_ParseTuple (item.get (), "sO", &name, &py_v))
    {
      vornpy_print_stack ();
      error (_("Invalid item from the child list"));
    }

  vitem = new varobj_item ();
  vitem->value = release_value (convert_value_from_python (py_v));
  if (vitem->value == nullptr)
    vornpy_print_stack ();
  vitem->name = name;

  m_next_raw_index++;
  return std::unique_ptr<varobj_item> (vitem);
}

py_varobj_iter::py_varobj_iter (struct varobj *var,
				vornpy_object_ref &&pyiter,
				const value_print_options *opts)
  : m_var (var),
    m_iter (pyiter.release ()),
    m_opts (*opts)
{
}

std::unique_ptr<varobj_iter>
py_varobj_get_iterator (struct varobj *var, PyObject *printer,
			const value_print_options *opts)
{
  vornpy_enter_varobj enter_py (var);

  if (!PyObject_HasAttr (printer, vornpy_children_cst))
    return nullptr;

  scoped_restore set_options = make_scoped_restore
    (&vornpy_current_print_options, opts);

  vornpy_object_ref children (PyObject_CallMethodObjArgs (printer,
							  vornpy_children_cst,
							  nullptr));
  if (children == nullptr)
    {
      vornpy_print_stack ();
      error (_("Null value returned for children"));
    }

  vornpy_object_ref iter (PyObject_GetIter (children.get ()));
  if (iter == nullptr)
    {
      vornpy_print_stack ();
      error (_("Could not get children iterator"));
    }

  return std::unique_ptr<varobj_iter> (new py_varobj_iter (var,
							   std::move (iter),
							   opts));
}

/* The visualizers of variable objects.  */

/* Make CONSTRUCTOR and PRINTER VAR's, dropping the old ones and the
   children iterator.  */

static void
install_visualizer (struct varobj_dynamic *var, PyObject *constructor,
		    PyObject *visualizer)
{
  Py_XDECREF (var->constructor);
  var->constructor = constructor;

  Py_XDECREF (var->pretty_printer);
  var->pretty_printer = visualizer;

  var->child_iter.reset (nullptr);
}

/* Build VAR's printer by calling CONSTRUCTOR with its value.  */

static void
construct_visualizer (struct varobj *var, PyObject *constructor)
{
  PyObject *pretty_printer;

  /* A placeholder child has no value to print.  */
  if (var->type == nullptr && var->value == nullptr)
    return;

  Py_INCREF (constructor);
  if (constructor == Py_None)
    pretty_printer = nullptr;
  else
    {
      vornpy_object_ref val_obj (value_to_value_object (var->value.get ()));
      if (val_obj == nullptr)
	{
	  vornpy_print_stack ();
	  pretty_printer = nullptr;
	}
      else
	pretty_printer = PyObject_CallFunctionObjArgs (constructor,
						       val_obj.get (), nullptr);

      if (pretty_printer == nullptr)
	{
	  vornpy_print_stack ();
	  Py_DECREF (constructor);
	  constructor = Py_None;
	  Py_INCREF (constructor);
	}

      if (pretty_printer == Py_None)
	{
	  Py_DECREF (pretty_printer);
	  pretty_printer = nullptr;
	}
    }

  install_visualizer (&var->dynamic, constructor, pretty_printer);
}

/* Install the default printer of VAR's value.  */

static void
install_default_visualizer (struct varobj *var)
{
  /* Placeholder children get no printer.  */
  if (var->type == nullptr && var->value == nullptr)
    return;

  vornpy_object_ref pretty_printer;
  if (var->value != nullptr)
    {
      pretty_printer = vornpy_get_varobj_pretty_printer (var->value.get ());
      if (pretty_printer == nullptr)
	{
	  vornpy_print_stack ();
	  error (_("Cannot instantiate printer for default visualizer"));
	}
    }

  if (pretty_printer == Py_None)
    pretty_printer.reset (nullptr);

  install_visualizer (&var->dynamic, nullptr, pretty_printer.release ());
}

void
vornpy_varobj_release (struct varobj *var)
{
  if (var->dynamic.pretty_printer == nullptr
      && var->dynamic.constructor == nullptr)
    return;

  /* After the interpreter is gone the references are left.  */
  if (!vorn_python_initialized)
    return;

  vornpy_enter_varobj enter_py (var);
  Py_XDECREF (var->dynamic.constructor);
  Py_XDECREF (var->dynamic.pretty_printer);
  var->dynamic.constructor = nullptr;
  var->dynamic.pretty_printer = nullptr;
}

void
vornpy_varobj_update_visualizer (struct varobj *var, bool pretty_printing)
{
  if (!vorn_python_initialized || var->dynamic.constructor == Py_None
      || var->value == nullptr)
    return;

  /* Nothing to build: entering the interpreter costs more than an
     update of a plain object.  */
  if (var->dynamic.constructor == nullptr && !pretty_printing)
    return;

  vornpy_enter_varobj enter_py (var);

  if (var->dynamic.constructor != nullptr)
    {
      /* Held across the reinstallation, which drops the old one.  */
      vornpy_object_ref constructor
	= vornpy_object_ref::new_reference (var->dynamic.constructor);
      construct_visualizer (var, constructor.get ());
    }
  else if (pretty_printing)
    install_default_visualizer (var);
}

bool
vornpy_varobj_print_value (const struct varobj *var, struct value **value,
			   const struct value_print_options *opts,
			   std::string *result)
{
  if (!vorn_python_initialized || var == nullptr
      || var->dynamic.pretty_printer == nullptr)
    return false;

  vornpy_enter_varobj enter_py (var);
  PyObject *value_formatter = var->dynamic.pretty_printer;

  /* A printer with children is summed up.  */
  if (PyObject_HasAttr (value_formatter, vornpy_children_cst))
    {
      *result = "{...}";
      return true;
    }

  if (!PyObject_HasAttr (value_formatter, vornpy_to_string_cst))
    return false;

  string_file stb;
  struct value *replacement;
  vornpy_object_ref output (apply_varobj_pretty_printer (value_formatter,
							 &replacement,
							 &stb, opts));

  if (output != nullptr)
    {
      if (vornpy_is_lazy_string (output.get ()))
	{
	  CORE_ADDR str_addr;
	  long length;
	  struct type *type;
	  vorn::unique_xmalloc_ptr<char> encoding;

	  vornpy_extract_lazy_string (output.get (), &str_addr, &type,
				      &length, &encoding);
	  val_print_string (type, encoding.get (), str_addr, (int) length,
			    &stb, opts);
	  *result = stb.release ();
	  return true;
	}

      vornpy_object_ref py_str
	= python_string_to_target_python_string (output.get ());
      if (py_str != nullptr)
	{
	  const char *s = PyBytes_AsString (py_str.get ());
	  Py_ssize_t len = PyBytes_Size (py_str.get ());
	  std::string thevalue (s, len);

	  vorn::unique_xmalloc_ptr<char> hint
	    = vornpy_get_display_hint (value_formatter);
	  if (hint != nullptr && strcmp (hint.get (), "string") == 0)
	    {
	      struct type *char_type
		= builtin_type (vornpy_enter::get_vornarch ())->builtin_char;
	      current_language->printstr (&stb, char_type,
					  (const vorn_byte *) thevalue.c_str (),
					  len, nullptr, 0, opts);
	      *result = stb.release ();
	    }
	  else
	    *result = thevalue;
	  return true;
	}
      else
	vornpy_print_stack ();
    }

  if (replacement != nullptr)
    *value = replacement;
  return false;
}

std::unique_ptr<varobj_iter>
vornpy_varobj_get_iterator (struct varobj *var,
			    const struct value_print_options *opts)
{
  if (!vorn_python_initialized)
    return nullptr;

  if (var->dynamic.pretty_printer == nullptr)
    internal_error (_("%s: requested an iterator from a non-dynamic varobj"),
		    __func__);

  return py_varobj_get_iterator (var, var->dynamic.pretty_printer, opts);
}

vorn::unique_xmalloc_ptr<char>
vornpy_varobj_display_hint (const struct varobj *var)
{
  if (!vorn_python_initialized || var->dynamic.pretty_printer == nullptr)
    return nullptr;

  vornpy_enter_varobj enter_py (var);
  return vornpy_get_display_hint (var->dynamic.pretty_printer);
}

void
vornpy_varobj_set_visualizer (struct varobj *var, const char *visualizer)
{
  if (!vorn_python_initialized)
    return;

  vornpy_enter_varobj enter_py (var);

  PyObject *mainmod = PyImport_AddModule ("__main__");
  vornpy_object_ref globals
    = vornpy_object_ref::new_reference (PyModule_GetDict (mainmod));
  vornpy_object_ref constructor (PyRun_String (visualizer, Py_eval_input,
					       globals.get (), globals.get ()));

  if (constructor == nullptr)
    {
      vornpy_print_stack ();
      error (_("Could not evaluate visualizer expression: %s"), visualizer);
    }

  construct_visualizer (var, constructor.get ());
}
