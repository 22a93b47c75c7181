// Xmethods: C++ member functions and operators implemented in Python,
// found through the matchers of the object files, the program space and
// the package, and called through their workers.

#include "vorn/python/python-internal.h"

#include "vorn/extension.h"
#include "vorn/language.h"
#include "vorn/objfiles.h"
#include "vorn/progspace.h"
#include "vorn/value.h"
#include "vorn/vorntypes.h"

// Lets Python classes supply C++ member functions. A lookup joins the matchers from three places
// into one list, asks the enabled ones for the wanted name, and wraps each worker they return in a
// python_xmethod_worker, together with the Python type it was matched for. That worker later
// answers for its argument and result types and runs the method; for the last two the object is
// first cast to the matched class. Lookups and worker queries hold a vornpy_enter while they use
// Python objects. vornpy_initialize_xmethods must run before the first lookup, since the calls use
// name strings made there.
static const char enabled_field_name[] = "enabled";
static const char match_method_name[] = "match";
static const char get_arg_types_method_name[] = "get_arg_types";
static const char get_result_type_method_name[] = "get_result_type";
static const char matchers_attr_str[] = "xmethods";

// Python copies of the method names, made once by vornpy_initialize_xmethods and kept, so that
// calls by name need not build a string each time. They are null until then.
static PyObject *py_match_method_name = nullptr;
static PyObject *py_get_arg_types_method_name = nullptr;

/* A worker of a Python matcher, with the class it was found for.  */

struct python_xmethod_worker : xmethod_worker
{
  // Both arguments are borrowed: the constructor takes references of its own, so the caller still
  // drops the ones it holds.
  python_xmethod_worker (PyObject *worker, PyObject *this_type);
  ~python_xmethod_worker ();

  // A copy would share the two references without counting them, and the second destructor would
  // release them again.
  DISABLE_COPY_AND_ASSIGN (python_xmethod_worker);

  value *invoke (value *obj, std::vector<value *> args) override;

  ext_lang_rc do_get_arg_types (std::vector<type *> *type_args) override;

  ext_lang_rc do_get_result_type (value *obj, std::vector<value *> args,
				  type **result_type_ptr) override;

private:
  // Both fields are strong references, never null, taken in the constructor and dropped in the
  // destructor. The worker is the Python object that gets called; the type is the vorn.Type the
  // matcher was asked about, shared by all workers of one lookup.
  PyObject *m_py_worker;
  PyObject *m_this_type;
};

python_xmethod_worker::~python_xmethod_worker ()
{
  /* Workers may be destroyed outside any Python call.  */
  vornpy_enter enter_py;

  // These undo the constructor's increments. Dropping the last reference can run Python code, so
  // enter_py must still be alive here.
  Py_DECREF (m_py_worker);
  Py_DECREF (m_this_type);
}

/* The result of calling MATCHER's match method for XMETHOD_NAME on
   OBJ_TYPE, or None when the matcher is disabled; null with a Python
   error.  */

static PyObject *
invoke_match_method (PyObject *matcher, PyObject *py_obj_type,
		     const char *xmethod_name)
{
  int enabled;

  vornpy_object_ref enabled_field (PyObject_GetAttrString (matcher,
							   enabled_field_name));
  if (enabled_field == nullptr)
    return nullptr;

  // Any Python object may serve as the flag, so its truth value is taken: 1 is true, 0 false, and
  // -1 means that the test itself raised.
  enabled = PyObject_IsTrue (enabled_field.get ());
  if (enabled == -1)
    return nullptr;
  if (enabled == 0)
    {
      /* Return 'None' if the matcher is not enabled.  */
      Py_RETURN_NONE;
    }

  // The attribute is fetched only to give up early when it is missing; the call below finds the
  // method again by name.
  vornpy_object_ref match_method (PyObject_GetAttrString (matcher,
							  match_method_name));
  if (match_method == nullptr)
    return nullptr;

  // The name is decoded as UTF-8, so a name that is not valid UTF-8 ends here with a Python error.
  vornpy_object_ref py_xmethod_name (PyUnicode_FromString (xmethod_name));
  if (py_xmethod_name == nullptr)
    return nullptr;

  // The null ends the argument list. The result is a new reference, which the caller must put in a
  // holder.
  return PyObject_CallMethodObjArgs (matcher, py_match_method_name,
				     py_obj_type, py_xmethod_name.get (),
				     nullptr);
}

/* Append the workers of every enabled matcher for METHOD_NAME of
   OBJ_TYPE to DM_VEC.  */

enum ext_lang_rc
vornpy_get_matching_xmethod_workers
  (const struct extension_language_defn *extlang,
   struct type *obj_type, const char *method_name,
   std::vector<xmethod_worker_up> *dm_vec)
{
  vorn_assert (obj_type != nullptr && method_name != nullptr);

  // This has to come before enter_py, which takes the interpreter lock and so needs a running
  // interpreter.
  if (!vorn_python_initialized)
    return EXT_LANG_RC_NOP;

  vornpy_enter enter_py;

  // One vorn.Type serves the whole lookup: it is passed to each matcher and then kept by each
  // worker made below.
  vornpy_object_ref py_type (type_to_type_object (obj_type));
  if (py_type == nullptr)
    {
      vornpy_print_stack ();
      return EXT_LANG_RC_ERROR;
    }

  /* Create an empty list of debug methods.  */
  vornpy_object_ref py_xmethod_matcher_list (PyList_New (0));
  if (py_xmethod_matcher_list == nullptr)
    {
      vornpy_print_stack ();
      return EXT_LANG_RC_ERROR;
    }

  /* The matchers of the object files come first, then the program
     space's, then the global ones.  */
  for (objfile *objfile : current_program_space->objfiles ())
    {
      vornpy_object_ref py_objfile (objfile_to_objfile_object (objfile));

      if (py_objfile == nullptr)
	{
	  vornpy_print_stack ();
	  return EXT_LANG_RC_ERROR;
	}

      vornpy_object_ref objfile_matchers
	(PyObject_GetAttrString (py_objfile.get (), matchers_attr_str));
      if (objfile_matchers == nullptr)
	{
	  vornpy_print_stack ();
	  return EXT_LANG_RC_ERROR;
	}
      // Concatenation builds a new list, so the object file's own list is left unchanged. List
      // concatenation accepts only another list; an xmethods attribute of another kind, such as a
      // tuple, raises TypeError and ends the lookup.
      vornpy_object_ref temp (PySequence_Concat
			      (py_xmethod_matcher_list.get (),
			       objfile_matchers.get ()));
      if (temp == nullptr)
	{
	  vornpy_print_stack ();
	  return EXT_LANG_RC_ERROR;
	}

      // The move hands over temp's reference and drops the previous list.
      py_xmethod_matcher_list = std::move (temp);
    }

  vornpy_object_ref py_progspace
    (pspace_to_pspace_object (current_program_space));
  if (py_progspace != nullptr)
    {
      vornpy_object_ref pspace_matchers
	(PyObject_GetAttrString (py_progspace.get (), matchers_attr_str));
      if (pspace_matchers == nullptr)
	{
	  vornpy_print_stack ();
	  return EXT_LANG_RC_ERROR;
	}
      vornpy_object_ref temp (PySequence_Concat
			      (py_xmethod_matcher_list.get (),
			       pspace_matchers.get ()));
      if (temp == nullptr)
	{
	  vornpy_print_stack ();
	  return EXT_LANG_RC_ERROR;
	}

      py_xmethod_matcher_list = std::move (temp);
    }
  else
    {
      vornpy_print_stack ();
      return EXT_LANG_RC_ERROR;
    }

  // Unlike the two sources above, the package may lack the attribute, or not be loaded at all; it
  // then adds no matchers and the lookup goes on.
  if (vorn_python_module != nullptr
      && PyObject_HasAttrString (vorn_python_module, matchers_attr_str))
    {
      vornpy_object_ref matcher_list (PyObject_GetAttrString
				      (vorn_python_module,
				       matchers_attr_str));
      if (matcher_list == nullptr)
	{
	  vornpy_print_stack ();
	  return EXT_LANG_RC_ERROR;
	}

      vornpy_object_ref temp (PySequence_Concat
			      (py_xmethod_matcher_list.get (),
			       matcher_list.get ()));
      if (temp == nullptr)
	{
	  vornpy_print_stack ();
	  return EXT_LANG_RC_ERROR;
	}

      py_xmethod_matcher_list = std::move (temp);
    }

  // The list walked here is private to this lookup, so a match method that registers or removes
  // matchers does not disturb the loop.
  vornpy_object_ref list_iter (PyObject_GetIter
			       (py_xmethod_matcher_list.get ()));
  if (list_iter == nullptr)
    {
      vornpy_print_stack ();
      return EXT_LANG_RC_ERROR;
    }
  while (true)
    {
      vornpy_object_ref matcher (PyIter_Next (list_iter.get ()));
      if (matcher == nullptr)
	{
	  // PyIter_Next returns null both at the end and on failure; only a pending exception tells
	  // them apart.
	  if (PyErr_Occurred ())
	    {
	      vornpy_print_stack ();
	      return EXT_LANG_RC_ERROR;
	    }
	  break;
	}

      vornpy_object_ref match_result
	(invoke_match_method (matcher.get (), py_type.get (),
			      method_name));

      // One failing matcher ends the whole lookup. Workers already appended from earlier matchers
      // stay in DM_VEC.
      if (match_result == nullptr)
	{
	  vornpy_print_stack ();
	  return EXT_LANG_RC_ERROR;
	}
      if (match_result == Py_None)
	; /* This means there was no match.  */
      else if (PySequence_Check (match_result.get ()))
	{
	  // A match may give several workers. The test is Python's sequence protocol, so a lone worker
	  // whose class defines __getitem__ also lands here and is iterated. An empty sequence adds
	  // nothing.
	  vornpy_object_ref iter (PyObject_GetIter (match_result.get ()));

	  if (iter == nullptr)
	    {
	      vornpy_print_stack ();
	      return EXT_LANG_RC_ERROR;
	    }
	  while (true)
	    {
	      struct xmethod_worker *worker;

	      vornpy_object_ref py_worker (PyIter_Next (iter.get ()));
	      if (py_worker == nullptr)
		{
		  if (PyErr_Occurred ())
		    {
		      vornpy_print_stack ();
		      return EXT_LANG_RC_ERROR;
		    }
		  break;
		}

	      // The new worker takes its own references, so py_worker may drop its one at the end of
	      // this pass.
	      worker = new python_xmethod_worker (py_worker.get (),
						  py_type.get ());

	      dm_vec->emplace_back (worker);
	    }
	}
      else
	{
	  // Anything that is neither None nor a sequence is taken as the worker itself, without
	  // checking its methods; a missing one shows up only when it is used.
	  struct xmethod_worker *worker;

	  worker = new python_xmethod_worker (match_result.get (),
					      py_type.get ());
	  dm_vec->emplace_back (worker);
	}
    }

  // Finding no match is also a success; DM_VEC is then just as the caller passed it.
  return EXT_LANG_RC_OK;
}

/* The type of "this" first, then the declared argument types.  */

ext_lang_rc
python_xmethod_worker::do_get_arg_types (std::vector<type *> *arg_types)
{
  /* First, so that it is left last.  */
  vornpy_enter enter_py;
  struct type *obj_type;
  int i = 1, arg_count;
  vornpy_object_ref list_iter;

  // Only checks that the method exists; the call below goes by name.
  vornpy_object_ref get_arg_types_method
    (PyObject_GetAttrString (m_py_worker, get_arg_types_method_name));
  if (get_arg_types_method == nullptr)
    {
      vornpy_print_stack ();
      return EXT_LANG_RC_ERROR;
    }

  vornpy_object_ref py_argtype_list
    (PyObject_CallMethodObjArgs (m_py_worker, py_get_arg_types_method_name,
				 nullptr));
  if (py_argtype_list == nullptr)
    {
      vornpy_print_stack ();
      return EXT_LANG_RC_ERROR;
    }

  // The method may return None for no arguments, a sequence of types, or one bare type. The count
  // sizes the result with one slot more for "this": None gives 1 slot, a single type 2, and a list
  // of two types 3, with the types in slots 1 and 2.
  if (py_argtype_list == Py_None)
    arg_count = 0;
  else if (PySequence_Check (py_argtype_list.get ()))
    {
      arg_count = PySequence_Size (py_argtype_list.get ());
      if (arg_count == -1)
	{
	  vornpy_print_stack ();
	  return EXT_LANG_RC_ERROR;
	}

      list_iter.reset (PyObject_GetIter (py_argtype_list.get ()));
      if (list_iter == nullptr)
	{
	  vornpy_print_stack ();
	  return EXT_LANG_RC_ERROR;
	}
    }
  else
    arg_count = 1;

  /* Include the 'this' argument in the size.  */
  arg_types->resize (arg_count + 1);
  // Slot 0 is kept for "this" and filled last, so the declared types start at 1.
  i = 1;
  // list_iter is set only in the sequence case, so it also tells a one-element list from a bare
  // type, both of which have a count of 1.
  if (list_iter != nullptr)
    {
      while (true)
	{
	  vornpy_object_ref item (PyIter_Next (list_iter.get ()));
	  if (item == nullptr)
	    {
	      if (PyErr_Occurred ())
		{
		  vornpy_print_stack ();
		  return EXT_LANG_RC_ERROR;
		}
	      break;
	    }

	  struct type *arg_type = type_object_to_type (item.get ());
	  if (arg_type == nullptr)
	    {
	      PyErr_SetString (PyExc_TypeError,
			       _("Arg type returned by the get_arg_types "
				 "method of a debug method worker object is "
				 "not a vorn.Type object."));
	      return EXT_LANG_RC_ERROR;
	    }

	  (*arg_types)[i] = arg_type;
	  i++;
	}
    }
  else if (arg_count == 1)
    {
      /* py_argtype_list is not actually a list but a single vorn.Type
	 object.  */
      struct type *arg_type = type_object_to_type (py_argtype_list.get ());

      if (arg_type == nullptr)
	{
	  PyErr_SetString (PyExc_TypeError,
			   _("Arg type returned by the get_arg_types method "
			     "of an xmethod worker object is not a vorn.Type "
			     "object."));
	  return EXT_LANG_RC_ERROR;
	}
      else
	{
	  (*arg_types)[i] = arg_type;
	  i++;
	}
    }

  /* Add the type of 'this' as the first argument.  The 'this' pointer should
     be a 'const' value.  Hence, create a 'const' variant of the 'this' pointer
     type.  */
  obj_type = type_object_to_type (m_this_type);
  (*arg_types)[0] = make_cv_type (1, 0, lookup_pointer_type (obj_type),
				  nullptr);

  return EXT_LANG_RC_OK;
}

/* OBJ as the class the matcher saw: the same kind of pointer or
   reference to THIS_TYPE, or THIS_TYPE itself.  */

static struct value *
xmethod_object_argument (struct value *obj, struct type *this_type)
{
  // Typedefs are stripped first, so that an object declared through a typedef of a pointer still
  // takes the pointer branch.
  struct type *obj_type = check_typedef (value_type (obj));
  this_type = check_typedef (this_type);

  if (obj_type->code () == TYPE_CODE_PTR)
    {
      // For example, a Derived * object whose matcher was asked about Base becomes a Base *; an
      // object that already has the right type is passed on without a cast.
      struct type *this_ptr = lookup_pointer_type (this_type);

      if (!types_equal (obj_type, this_ptr))
	obj = value_cast (this_ptr, obj);
    }
  else if (TYPE_IS_REFERENCE (obj_type))
    {
      // Passing the object's own type code keeps the kind of reference, so an rvalue reference
      // stays one.
      struct type *this_ref
	= lookup_reference_type (this_type, obj_type->code ());

      if (!types_equal (obj_type, this_ref))
	obj = value_cast (this_ref, obj);
    }
  else
    {
      if (!types_equal (obj_type, this_type))
	obj = value_cast (this_type, obj);
    }
  return obj;
}

/* The tuple (OBJ, ARGS...) of new vorn.Values; null with a Python
   error.  */

static vornpy_object_ref
xmethod_argument_tuple (struct value *obj, const std::vector<value *> &args)
{
  vornpy_object_ref py_arg_tuple (PyTuple_New (args.size () + 1));
  if (py_arg_tuple == nullptr)
    return nullptr;

  PyObject *py_value_obj = value_to_value_object (obj);
  if (py_value_obj == nullptr)
    return nullptr;
  // PyTuple_SET_ITEM takes over the reference, so it is not dropped here. If a later conversion
  // fails, destroying the tuple releases the slots already filled and skips the empty ones.
  PyTuple_SET_ITEM (py_arg_tuple.get (), 0, py_value_obj);

  for (int i = 0; i < (int) args.size (); i++)
    {
      PyObject *py_value_arg = value_to_value_object (args[i]);

      if (py_value_arg == nullptr)
	return nullptr;
      // Arguments are shifted by one to leave slot 0 to the object: args[0] goes to slot 1.
      PyTuple_SET_ITEM (py_arg_tuple.get (), i + 1, py_value_arg);
    }
  return py_arg_tuple;
}

ext_lang_rc
python_xmethod_worker::do_get_result_type (value *obj,
					   std::vector<value *> args,
					   type **result_type_ptr)
{
  struct type *this_type;

  vornpy_enter enter_py;

  /* A worker without get_result_type gives no result type.  */
  vornpy_object_ref get_result_type_method
    (PyObject_GetAttrString (m_py_worker, get_result_type_method_name));
  if (get_result_type_method == nullptr)
    {
      // The failed lookup left an exception pending, which must not outlive a successful return.
      // Callers have to expect a null type along with EXT_LANG_RC_OK.
      PyErr_Clear ();
      *result_type_ptr = nullptr;
      return EXT_LANG_RC_OK;
    }

  this_type = type_object_to_type (m_this_type);
  obj = xmethod_object_argument (obj, this_type);

  // The method gets the same arguments as the later invocation, the object first, so its answer
  // can depend on their actual types.
  vornpy_object_ref py_arg_tuple = xmethod_argument_tuple (obj, args);
  if (py_arg_tuple == nullptr)
    {
      vornpy_print_stack ();
      return EXT_LANG_RC_ERROR;
    }

  vornpy_object_ref py_result_type
    (PyObject_CallObject (get_result_type_method.get (), py_arg_tuple.get ()));
  if (py_result_type == nullptr)
    {
      vornpy_print_stack ();
      return EXT_LANG_RC_ERROR;
    }

  *result_type_ptr = type_object_to_type (py_result_type.get ());
  if (*result_type_ptr == nullptr)
    {
      // A wrong return type raises nothing by itself, so an exception is set here to be reported
      // like one raised by the method.
      PyErr_SetString (PyExc_TypeError,
		       _("Type returned by the get_result_type method of an"
			 " xmethod worker object is not a vorn.Type object."));
      vornpy_print_stack ();
      return EXT_LANG_RC_ERROR;
    }

  return EXT_LANG_RC_OK;
}

// Runs the xmethod by calling the worker object itself with the object and arguments. There is no
// status code to return, so a Python failure is printed and then turned into a debugger error.
struct value *
python_xmethod_worker::invoke (struct value *obj,
			       std::vector<value *> args)
{
  vornpy_enter enter_py;

  struct type *this_type = type_object_to_type (m_this_type);
  obj = xmethod_object_argument (obj, this_type);

  vornpy_object_ref py_arg_tuple = xmethod_argument_tuple (obj, args);
  if (py_arg_tuple == nullptr)
    {
      vornpy_print_stack ();
      error (_("Error while executing Python code."));
    }

  vornpy_object_ref py_result (PyObject_CallObject (m_py_worker,
						    py_arg_tuple.get ()));
  if (py_result == nullptr)
    {
      vornpy_print_stack ();
      error (_("Error while executing Python code."));
    }

  struct value *res;
  // None stands for a method that returns nothing and becomes a value of type void, so callers get
  // a value in either case.
  if (py_result != Py_None)
    {
      res = convert_value_from_python (py_result.get ());
      if (res == nullptr)
	{
	  vornpy_print_stack ();
	  error (_("Error while executing Python code."));
	}
    }
  else
    {
      res = allocate_value (lookup_typename (current_language,
					     "void", nullptr, 0));
    }

  return res;
}

python_xmethod_worker::python_xmethod_worker (PyObject *py_worker,
					      PyObject *this_type)
: xmethod_worker (&extension_language_python),
  m_py_worker (py_worker), m_this_type (this_type)
{
  vorn_assert (m_py_worker != nullptr && m_this_type != nullptr);

  // The caller holds the interpreter lock here, as the lookup does through its vornpy_enter; the
  // constructor does not take it.
  Py_INCREF (py_worker);
  Py_INCREF (this_type);
}

// Returns 1 on success and -1 with a Python exception pending, so callers must test for a negative
// result, not for nonzero.
int
vornpy_initialize_xmethods ()
{
  py_match_method_name = PyUnicode_FromString (match_method_name);
  if (py_match_method_name == nullptr)
    return -1;

  py_get_arg_types_method_name
    = PyUnicode_FromString (get_arg_types_method_name);
  if (py_get_arg_types_method_name == nullptr)
    return -1;

  return 1;
}
