// The children of dynamic variable objects: an iterator over what a
// pretty-printer's children method yields, taken one item at a time.

#include "vorn/python/python-internal.h"

#include "vorn/valprint.h"
#include "vorn/varobj-iter.h"
#include "vorn/varobj.h"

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
