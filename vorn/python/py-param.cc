// vorn.Parameter: debugger settings written in Python, with their set
// and show commands and the value attribute that both share.

#include "vorn/python/python-internal.h"

#include <limits.h>

#include "vorn/charset.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-decode.h"
#include "vorn/command.h"
#include "vorn/utils.h"

/* Parameter constants and their values.  */
static struct {
  const char *name;
  // The var_types constant as a plain int. Python hands the same number back as the third argument
  // of Parameter, where parmpy_init checks it against the accepted types and casts it back.
  int value;
} parm_constants[] =
{
  { "PARAM_BOOLEAN", var_boolean },
  { "PARAM_AUTO_BOOLEAN", var_auto_boolean },
  { "PARAM_UINTEGER", var_uinteger },
  { "PARAM_INTEGER", var_integer },
  { "PARAM_STRING", var_string },
  { "PARAM_STRING_NOESCAPE", var_string_noescape },
  { "PARAM_OPTIONAL_FILENAME", var_optional_filename },
  { "PARAM_FILENAME", var_filename },
  { "PARAM_ZINTEGER", var_zinteger },
  { "PARAM_ZUINTEGER", var_zuinteger },
  { "PARAM_ZUINTEGER_UNLIMITED", var_zuinteger_unlimited },
  { "PARAM_ENUM", var_enum },
  { NULL, 0 }
};

/* A union that can hold anything described by enum var_types.  */
union parmpy_variable
{
  /* Hold a boolean value.  */
  bool boolval;

  /* Hold an integer value.  */
  int intval;

  /* Hold an auto_boolean.  */
  enum auto_boolean autoboolval;

  /* Hold an unsigned integer value, for uinteger.  */
  unsigned int uintval;

  /* Hold a string, for the various string types; owned.  */
  std::string *stringval;

  /* Hold a string, for enums.  */
  const char *cstringval;
};

/* A Python Parameter.  */
struct parmpy_object
{
  // The header has to come first, because the functions below cast freely between PyObject
  // pointers and parmpy_object pointers.
  PyObject_HEAD

  /* The type of the parameter.  */
  enum var_types type;

  /* The value of the parameter.  */
  union parmpy_variable value;

  /* For an enum command, the possible values, ending with a null
     entry; the array and its strings are owned.  */
  const char **enumeration;
};

/* The setting of the storage of OBJ, as the settings machinery reads
   it.  */

static setting
make_setting (parmpy_object *s)
{
  enum var_types type = s->type;

  // The type decides which union member is live. The grouping here must agree with the member that
  // set_parameter_value writes and with the address that add_setshow_generic registers; if one of
  // them differs, a value is stored through one member and read through another.
  switch (type)
    {
    case var_boolean:
      return setting (type, setting::erase_args<bool> (type, &s->value.boolval,
						       nullptr, nullptr));
    case var_auto_boolean:
      return setting (type, setting::erase_args<enum auto_boolean>
			      (type, &s->value.autoboolval, nullptr, nullptr));
    case var_uinteger:
    case var_zuinteger:
      return setting (type, setting::erase_args<unsigned int>
			      (type, &s->value.uintval, nullptr, nullptr));
    // The "unlimited" unsigned type belongs with the signed ones, since it stores -1 for unlimited
    // and so needs intval, not uintval.
    case var_integer:
    case var_zinteger:
    case var_zuinteger_unlimited:
      return setting (type, setting::erase_args<int> (type, &s->value.intval,
						      nullptr, nullptr));
    case var_string:
    case var_string_noescape:
    case var_optional_filename:
    case var_filename:
      // Unlike the other cases this passes the member itself, not its address: stringval already
      // points to the heap string that parmpy_init allocated.
      return setting (type, setting::erase_args<std::string>
			      (type, s->value.stringval, nullptr, nullptr));
    case var_enum:
      return setting (type, setting::erase_args<const char *>
			      (type, &s->value.cstringval, nullptr, nullptr));
    }

  // Reached only if the type is none of those above. parmpy_init refuses such a type, so a newly
  // added var_types value needs a case here as well as in that check.
  vorn_assert_not_reached ("unhandled var type");
}

extern PyTypeObject parmpy_object_type;

/* The names of the documentation attributes.  */
static PyObject *set_doc_cst;
static PyObject *show_doc_cst;

/* Reading an attribute: "value" reads the storage.  */

static PyObject *
get_attr (PyObject *obj, PyObject *attr_name)
{
  // The comparison returns 0 on equality, hence the negation. The type check comes first because
  // the comparison requires a str object.
  if (PyUnicode_Check (attr_name)
      && ! PyUnicode_CompareWithASCIIString (attr_name, "value"))
    {
      // There is no Python attribute behind "value": it is computed from the same storage that the
      // set command writes, so a change made on the command line shows up here at once.
      parmpy_object *self = (parmpy_object *) obj;

      return vornpy_parameter_value (make_setting (self));
    }

  // Other names, such as set_doc or the methods of a subclass, take Python's normal lookup.
  return PyObject_GenericGetAttr (obj, attr_name);
}

/* Set a parameter value from a Python value.  Return 0 on success.  Returns
   -1 on error, with a python exception set.  */

static int
set_parameter_value (parmpy_object *self, PyObject *value)
{
  int cmp;

  // The result goes straight into the storage. The set command's hook, get_set_value, is not
  // called from here, so an assignment in Python prints no get_set_string message. Each case
  // validates first and stores last, so a rejected value leaves the old one in place.
  switch (self->type)
    {
    case var_string:
    case var_string_noescape:
    case var_optional_filename:
    case var_filename:
      // None is accepted for the string and optional-filename types, where it means the empty
      // string, but a plain filename parameter must be given a real string.
      if (! vornpy_is_string (value)
	  && (self->type == var_filename
	      || value != Py_None))
	{
	  PyErr_SetString (PyExc_RuntimeError,
			   _("String required for filename."));

	  return -1;
	}
      if (value == Py_None)
	self->value.stringval->clear ();
      else
	{
	  // The conversion goes through a temporary so that a failure returns with the Python error
	  // set and the stored string untouched.
	  vorn::unique_xmalloc_ptr<char>
	    string (python_string_to_host_string (value));
	  if (string == nullptr)
	    return -1;

	  *self->value.stringval = string.get ();
	}
      break;

    case var_enum:
      {
	int i;

	if (! vornpy_is_string (value))
	  {
	    PyErr_SetString (PyExc_RuntimeError,
			     _("ENUM arguments must be a string."));
	    return -1;
	  }

	vorn::unique_xmalloc_ptr<char>
	  str (python_string_to_host_string (value));
	if (str == nullptr)
	  return -1;
	// The scan stops at the null entry that compute_enum_values puts after the last value, so
	// ending on that entry means there was no match. The comparison is exact and case-sensitive.
	for (i = 0; self->enumeration[i]; ++i)
	  if (! strcmp (self->enumeration[i], str.get ()))
	    break;
	if (! self->enumeration[i])
	  {
	    PyErr_SetString (PyExc_RuntimeError,
			     _("The value must be member of an enumeration."));
	    return -1;
	  }
	// Store the pointer from the enumeration, not the converted text: str is freed at the end of
	// this block, while the enumeration's strings stay allocated for the parameter.
	self->value.cstringval = self->enumeration[i];
	break;
      }

    case var_boolean:
      // Only True and False pass; an integer such as 1 is refused, even though Python would treat
      // it as true.
      if (! PyBool_Check (value))
	{
	  PyErr_SetString (PyExc_RuntimeError,
			   _("A boolean argument is required."));
	  return -1;
	}
      cmp = PyObject_IsTrue (value);
      // A negative result is a Python error that is already set, so it is only passed on.
      if (cmp < 0)
	  return -1;
      self->value.boolval = cmp;
      break;

    case var_auto_boolean:
      if (! PyBool_Check (value) && value != Py_None)
	{
	  PyErr_SetString (PyExc_RuntimeError,
			   _("A boolean or None is required"));
	  return -1;
	}

      // None selects the third state, "auto"; True and False map to the other two.
      if (value == Py_None)
	self->value.autoboolval = AUTO_BOOLEAN_AUTO;
      else
	{
	  cmp = PyObject_IsTrue (value);
	  if (cmp < 0 )
	    return -1;
	  if (cmp == 1)
	    self->value.autoboolval = AUTO_BOOLEAN_TRUE;
	  else
	    self->value.autoboolval = AUTO_BOOLEAN_FALSE;
	}
      break;

    case var_integer:
    case var_zinteger:
    case var_uinteger:
    case var_zuinteger:
    case var_zuinteger_unlimited:
      {
	// The value is held in a long so that the range checks below can see a number that does not
	// fit the int or unsigned member, before it is narrowed.
	long l;
	int ok;

	// None means unlimited for the three types that have that notion. It becomes the number a user
	// would write for it: -1 for PARAM_ZUINTEGER_UNLIMITED, 0 for the other two, which the switch
	// below then turns into the maximum. For PARAM_ZINTEGER and PARAM_ZUINTEGER, None fails the
	// integer test instead.
	if (value == Py_None
	    && (self->type == var_uinteger || self->type == var_integer
		|| self->type == var_zuinteger_unlimited))
	  l = (self->type == var_zuinteger_unlimited) ? -1 : 0;
	else if (! PyLong_Check (value))
	  {
	    PyErr_SetString (PyExc_RuntimeError,
			     _("The value must be integer."));
	    return -1;
	  }
	else if (! vorn_py_int_as_long (value, &l))
	  return -1;

	switch (self->type)
	  {
	  // Zero stands for unlimited and is stored as UINT_MAX. With a 64-bit long, 0 becomes
	  // 4294967295 and passes the shared check below, while 4294967296 and -1 are refused.
	  // PARAM_ZUINTEGER enters one label later, so its 0 stays 0.
	  case var_uinteger:
	    if (l == 0)
	      l = UINT_MAX;
	    /* Fall through.  */
	  case var_zuinteger:
	    ok = (l >= 0 && l <= UINT_MAX);
	    break;

	  // -1 is the one negative number allowed: -1 and 0 pass and are stored as they are, -2 is out
	  // of range.
	  case var_zuinteger_unlimited:
	    ok = (l >= -1 && l <= INT_MAX);
	    break;

	  // As for PARAM_UINTEGER, 0 means unlimited, but here it is stored as INT_MAX. Negative
	  // numbers down to INT_MIN are kept unchanged.
	  case var_integer:
	    ok = (l >= INT_MIN && l <= INT_MAX);
	    if (l == 0)
	      l = INT_MAX;
	    break;

	  case var_zinteger:
	    ok = (l >= INT_MIN && l <= INT_MAX);
	    break;

	  // Cannot be reached while the inner switch lists the same five types as the outer case
	  // labels; keep the two in step.
	  default:
	    vorn_assert_not_reached ("unknown var_ constant");
	  }

	if (! ok)
	  {
	    PyErr_SetString (PyExc_RuntimeError,
			     _("Range exceeded."));
	    return -1;
	  }

	// The two unsigned types use uintval, the other three intval, the same split as in
	// make_setting. The casts lose nothing after the range check.
	if (self->type == var_uinteger || self->type == var_zuinteger)
	  self->value.uintval = (unsigned) l;
	else
	  self->value.intval = (int) l;
	break;
      }

    default:
      PyErr_SetString (PyExc_RuntimeError,
		       _("Unhandled type in parameter value."));
      return -1;
    }

  return 0;
}

/* Set an attribute.  Returns -1 on error, with a python exception set.  */

static int
set_attr (PyObject *obj, PyObject *attr_name, PyObject *val)
{
  if (PyUnicode_Check (attr_name)
      && ! PyUnicode_CompareWithASCIIString (attr_name, "value"))
    {
      // Python signals "del param.value" by calling this function with a null value. It must be
      // caught here, because set_parameter_value expects a real object.
      if (!val)
	{
	  PyErr_SetString (PyExc_RuntimeError,
			   _("Cannot delete a parameter's value."));
	  return -1;
	}
      return set_parameter_value ((parmpy_object *) obj, val);
    }

  return PyObject_GenericSetAttr (obj, attr_name, val);
}

/* The kinds of documentation of a parameter.  */

enum doc_string_type
{
  doc_string_set,
  doc_string_show,
  doc_string_description
};

/* The text of documentation DOC_TYPE of OBJECT, whose command is
   CMD_NAME.  */

static vorn::unique_xmalloc_ptr<char>
get_doc_string (PyObject *object, enum doc_string_type doc_type,
		const char *cmd_name)
{
  vorn::unique_xmalloc_ptr<char> result;

  PyObject *attr = nullptr;
  switch (doc_type)
    {
    case doc_string_set:
      attr = set_doc_cst;
      break;
    case doc_string_show:
      attr = show_doc_cst;
      break;
    case doc_string_description:
      attr = vornpy_doc_cst;
      break;
    }
  // The names are created in vornpy_initialize_parameters, which therefore has to run before any
  // Parameter is constructed.
  vorn_assert (attr != nullptr);

  // The attribute is optional. When it is absent, is not a string or cannot be converted, result
  // stays null and the default text below is used, so this function never returns null and leaves
  // no Python error behind for those cases.
  if (PyObject_HasAttr (object, attr))
    {
      vornpy_object_ref ds_obj (PyObject_GetAttr (object, attr));

      if (ds_obj != nullptr && vornpy_is_string (ds_obj.get ()))
	{
	  result = python_string_to_host_string (ds_obj.get ());
	  // A failed conversion is reported and then treated like a missing attribute, so poor
	  // documentation does not stop the parameter from being created. Only the long description
	  // has its indentation adjusted.
	  if (result == nullptr)
	    vornpy_print_stack ();
	  else if (doc_type == doc_string_description)
	    result = vornpy_fix_doc_string_indentation (std::move (result));
	}
      else
	PyErr_Clear ();
    }

  if (result == nullptr)
    {
      if (doc_type == doc_string_description)
	result.reset (xstrdup (_("This command is not documented.")));
      else
	{
	  // For a parameter named "print foo" without its own texts this gives "Show the current value
	  // of 'print foo'." and "Set the current value of 'print foo'."
	  if (doc_type == doc_string_show)
	    result.reset (xstrprintf (_("Show the current value of '%s'."),
				 cmd_name));
	  else
	    result.reset (xstrprintf (_("Set the current value of '%s'."),
				 cmd_name));
	}
    }
  return result;
}

/* Call METHOD of OBJ with ARG (or no argument when null); its str result
   in the host character set, or null with a Python error.  */

static vorn::unique_xmalloc_ptr<char>
call_doc_function (PyObject *obj, PyObject *method, PyObject *arg)
{
  vorn::unique_xmalloc_ptr<char> data;

  // The argument list ends at the first null, so a null ARG makes this a call with no arguments.
  // That lets get_set_string, which takes none, and get_show_string, which takes the value, share
  // this helper.
  vornpy_object_ref result (PyObject_CallMethodObjArgs (obj, method, arg,
							NULL));

  if (result == nullptr)
    return NULL;

  if (vornpy_is_string (result.get ()))
    {
      data = python_string_to_host_string (result.get ());
      if (! data)
	return NULL;
    }
  else
    {
      // A method that returns None or a number lands here: even one with nothing to say has to
      // return a string, possibly an empty one.
      PyErr_SetString (PyExc_RuntimeError,
		       _("Parameter must return a string value."));
      return NULL;
    }

  return data;
}

/* The set command of a parameter, after the value was stored.  */

static void
get_set_value (const char *args, int from_tty,
	       struct cmd_list_element *c)
{
  // The context is a borrowed pointer. It stays valid because parmpy_init took a reference on
  // behalf of the commands.
  PyObject *obj = (PyObject *) c->context ();
  vorn::unique_xmalloc_ptr<char> set_doc_string;

  // Python must be entered before the first API call. Since locals are destroyed in reverse order,
  // the references declared after this one are dropped while Python is still entered.
  vornpy_enter enter_py;
  vornpy_object_ref set_doc_func (PyUnicode_FromString ("get_set_string"));

  if (set_doc_func == nullptr)
    {
      vornpy_print_stack ();
      return;
    }

  // The method is optional; without it the set command succeeds silently.
  if (PyObject_HasAttr (obj, set_doc_func.get ()))
    {
      set_doc_string = call_doc_function (obj, set_doc_func.get (), NULL);
      if (! set_doc_string)
	vornpy_handle_exception ();
    }

  // Null after a failure or when there is no method, and empty when the method returned "": in
  // each case nothing is printed, not even a newline.
  const char *str = set_doc_string.get ();
  if (str != nullptr && str[0] != '\0')
    vorn_printf ("%s\n", str);
}

/* The show command of a parameter.  */

static void
get_show_value (struct ui_file *file, int from_tty,
		struct cmd_list_element *c, const char *value)
{
  PyObject *obj = (PyObject *) c->context ();
  vorn::unique_xmalloc_ptr<char> show_doc_string;

  vornpy_enter enter_py;
  vornpy_object_ref show_doc_func (PyUnicode_FromString ("get_show_string"));

  if (show_doc_func == nullptr)
    {
      vornpy_print_stack ();
      return;
    }

  if (PyObject_HasAttr (obj, show_doc_func.get ()))
    {
      // The method gets the value as the text the show command would print, not as the typed
      // object that reading the "value" attribute gives.
      vornpy_object_ref val_obj (PyUnicode_FromString (value));

      if (val_obj == nullptr)
	{
	  vornpy_print_stack ();
	  return;
	}

      show_doc_string = call_doc_function (obj, show_doc_func.get (),
					   val_obj.get ());
      if (! show_doc_string)
	{
	  vornpy_print_stack ();
	  return;
	}

      // Unlike the set command, an empty string still prints its newline here.
      vorn_printf (file, "%s\n", show_doc_string.get ());
    }
  else
    {
      /* The full name of the show command, without its leading "show".  */
      std::string cmd_path
	= c->prefix != nullptr ? c->prefix->prefixname () : std::string ();
      // The prefix supplies its own trailing space. With prefix "show print " and name "foo" the
      // path is "show print foo", and skipping the five characters of "show " leaves "print foo"
      // for the message.
      cmd_path += c->name;
      const char *p = cmd_path.c_str ();
      if (startswith (p, "show "))
	p += 5;
      vorn_printf (file, _("The current value of '%s' is \"%s\".\n"),
		   p, value);
    }
}

/* Register the set and show commands of SELF, named CMD_NAME, in
   SET_LIST and SHOW_LIST.  */

static void
add_setshow_generic (int parmclass, enum command_class cmdclass,
		     vorn::unique_xmalloc_ptr<char> cmd_name,
		     parmpy_object *self,
		     const char *set_doc, const char *show_doc,
		     const char *help_doc,
		     struct cmd_list_element **set_list,
		     struct cmd_list_element **show_list)
{
  set_show_commands commands;

  // Each case registers the address of the union member inside SELF, or its string object, so the
  // set command writes directly into the Python object. SELF must therefore outlive the commands.
  switch (parmclass)
    {
    case var_boolean:
      commands = add_setshow_boolean_cmd (cmd_name.get (), cmdclass,
					  &self->value.boolval, set_doc,
					  show_doc, help_doc, get_set_value,
					  get_show_value, set_list, show_list);

      break;

    case var_auto_boolean:
      commands = add_setshow_auto_boolean_cmd (cmd_name.get (), cmdclass,
					       &self->value.autoboolval,
					       set_doc, show_doc, help_doc,
					       get_set_value, get_show_value,
					       set_list, show_list);
      break;

    case var_uinteger:
      commands = add_setshow_uinteger_cmd (cmd_name.get (), cmdclass,
					   &self->value.uintval, set_doc,
					   show_doc, help_doc, get_set_value,
					   get_show_value, set_list, show_list);
      break;

    case var_integer:
      commands = add_setshow_integer_cmd (cmd_name.get (), cmdclass,
					  &self->value.intval, set_doc,
					  show_doc, help_doc, get_set_value,
					  get_show_value, set_list, show_list);
      break;

    case var_string:
      commands = add_setshow_string_cmd (cmd_name.get (), cmdclass,
					 self->value.stringval, set_doc,
					 show_doc, help_doc, get_set_value,
					 get_show_value, set_list, show_list);
      break;

    case var_string_noescape:
      commands = add_setshow_string_noescape_cmd (cmd_name.get (), cmdclass,
						  self->value.stringval,
						  set_doc, show_doc, help_doc,
						  get_set_value, get_show_value,
						  set_list, show_list);
      break;

    case var_optional_filename:
      commands = add_setshow_optional_filename_cmd (cmd_name.get (), cmdclass,
						    self->value.stringval,
						    set_doc, show_doc, help_doc,
						    get_set_value,
						    get_show_value, set_list,
						    show_list);
      break;

    case var_filename:
      commands = add_setshow_filename_cmd (cmd_name.get (), cmdclass,
					   self->value.stringval, set_doc,
					   show_doc, help_doc, get_set_value,
					   get_show_value, set_list, show_list);
      break;

    case var_zinteger:
      commands = add_setshow_zinteger_cmd (cmd_name.get (), cmdclass,
					   &self->value.intval, set_doc,
					   show_doc, help_doc, get_set_value,
					   get_show_value, set_list, show_list);
      break;

    case var_zuinteger:
      commands = add_setshow_zuinteger_cmd (cmd_name.get (), cmdclass,
					    &self->value.uintval, set_doc,
					    show_doc, help_doc, get_set_value,
					    get_show_value, set_list,
					    show_list);
      break;

    case var_zuinteger_unlimited:
      commands = add_setshow_zuinteger_unlimited_cmd (cmd_name.get (), cmdclass,
						      &self->value.intval,
						      set_doc, show_doc,
						      help_doc, get_set_value,
						      get_show_value, set_list,
						      show_list);
      break;

    case var_enum:
      // An enum starts at its first value. This has to precede the registration, since the zeroed
      // storage would otherwise hold a null string. The other types start from the zeroed union or
      // an empty string.
      self->value.cstringval = self->enumeration[0];
      commands = add_setshow_enum_cmd (cmd_name.get (), cmdclass,
				       self->enumeration,
				       &self->value.cstringval, set_doc,
				       show_doc, help_doc, get_set_value,
				       get_show_value, set_list, show_list);
      break;

    default:
      vorn_assert_not_reached ("Unhandled parameter class.");
    }

  /* Register Python objects in both commands' context.  */
  commands.set->set_context (self);
  commands.show->set_context (self);

  /* The commands keep the name for the life of the process.  */
  cmd_name.release ();
}

/* Read the enumeration of ENUM_VALUES, a sequence of str, into SELF.
   Returns 1 on success, 0 on failure, with a Python error.  */

static int
compute_enum_values (parmpy_object *self, PyObject *enum_values)
{
  Py_ssize_t size, i;

  // Null means that the fourth constructor argument was left out, which only the enum type can't
  // do without.
  if (! enum_values)
    {
      PyErr_SetString (PyExc_RuntimeError,
		       _("An enumeration is required for PARAM_ENUM."));
      return 0;
    }

  if (! PySequence_Check (enum_values))
    {
      PyErr_SetString (PyExc_RuntimeError,
		       _("The enumeration is not a sequence."));
      return 0;
    }

  size = PySequence_Size (enum_values);
  // A negative size means that the object's own length method failed; its Python error is kept.
  if (size < 0)
    return 0;
  // At least one value is needed because add_setshow_generic takes the first one as the initial
  // setting.
  if (size == 0)
    {
      PyErr_SetString (PyExc_RuntimeError,
		       _("The enumeration is empty."));
      return 0;
    }

  // The vector owns the strings until all items have been converted, so an early return on a bad
  // item frees those already read and leaves SELF unchanged.
  std::vector<vorn::unique_xmalloc_ptr<char>> enumeration;
  for (i = 0; i < size; ++i)
    {
      vornpy_object_ref item (PySequence_GetItem (enum_values, i));

      if (item == nullptr)
	return 0;
      if (! vornpy_is_string (item.get ()))
	{
	  PyErr_SetString (PyExc_RuntimeError,
			   _("The enumeration item not a string."));
	  return 0;
	}
      vorn::unique_xmalloc_ptr<char> str
	= python_string_to_host_string (item.get ());
      if (str == nullptr)
	return 0;
      enumeration.push_back (std::move (str));
    }

  // One extra slot holds the terminating null. From here on there is no early return, so the
  // strings can be released from the vector into the raw array without being lost.
  const char **values = XCNEWVEC (const char *, size + 1);
  for (i = 0; i < size; ++i)
    values[i] = enumeration[i].release ();
  values[size] = nullptr;
  self->enumeration = values;
  return 1;
}

/* vorn.Parameter.__init__: the storage and the two commands.  */

static int
parmpy_init (PyObject *self, PyObject *args, PyObject *kwds)
{
  parmpy_object *obj = (parmpy_object *) self;
  const char *name;
  vorn::unique_xmalloc_ptr<char> set_doc, show_doc, doc;
  int parmclass, cmdtype;
  PyObject *enum_values = NULL;
  struct cmd_list_element **set_list, **show_list;

  // Arguments are name, command class, parameter class and an optional enumeration. The name and
  // enum_values are borrowed from ARGS, and enum_values stays null when omitted. Keyword arguments
  // are not looked at.
  if (! PyArg_ParseTuple (args, "sii|O", &name, &cmdtype, &parmclass,
			  &enum_values))
    return -1;

  // The number comes from Python and is later cast to command_class, so it is limited to the
  // listed classes first.
  if (cmdtype != no_class && cmdtype != class_run
      && cmdtype != class_vars && cmdtype != class_stack
      && cmdtype != class_files && cmdtype != class_support
      && cmdtype != class_info && cmdtype != class_breakpoint
      && cmdtype != class_trace && cmdtype != class_obscure
      && cmdtype != class_maintenance)
    {
      PyErr_Format (PyExc_RuntimeError, _("Invalid command class argument."));
      return -1;
    }

  if (parmclass != var_boolean
      && parmclass != var_auto_boolean
      && parmclass != var_uinteger && parmclass != var_integer
      && parmclass != var_string && parmclass != var_string_noescape
      && parmclass != var_optional_filename && parmclass != var_filename
      && parmclass != var_zinteger && parmclass != var_zuinteger
      && parmclass != var_zuinteger_unlimited && parmclass != var_enum)
    {
      PyErr_SetString (PyExc_RuntimeError,
		       _("Invalid parameter class argument."));
      return -1;
    }

  // Any fourth argument counts here, even None, because the test is for a null pointer and not for
  // the Python value.
  if (enum_values && parmclass != var_enum)
    {
      PyErr_SetString (PyExc_RuntimeError,
		       _("Only PARAM_ENUM accepts a fourth argument."));
      return -1;
    }
  if (parmclass == var_enum)
    {
      // This helper returns 0 on failure, the reverse of the 0 and -1 convention used by the
      // function around it.
      if (! compute_enum_values (obj, enum_values))
	return -1;
    }
  else
    obj->enumeration = NULL;
  obj->type = (enum var_types) parmclass;
  // Only the union is cleared. The enumeration is a separate field, so the array just built
  // survives.
  memset (&obj->value, 0, sizeof (obj->value));

  // The string has to exist before the commands are registered with its address and before an
  // assignment to "value" writes through it. If a later step fails, parmpy_dealloc deletes it.
  if (var_type_uses<std::string> (obj->type))
    obj->value.stringval = new std::string;

  vorn::unique_xmalloc_ptr<char> cmd_name
    = vornpy_parse_command_name (name, &set_list, &setlist);
  if (cmd_name == nullptr)
    return -1;

  // The same name is resolved twice, once below "set" and once below "show", because each tree has
  // its own list to add the command to. The second result replaces the first, and both lookups
  // must succeed before anything is registered.
  cmd_name = vornpy_parse_command_name (name, &show_list, &showlist);
  if (cmd_name == nullptr)
    return -1;

  set_doc = get_doc_string (self, doc_string_set, name);
  show_doc = get_doc_string (self, doc_string_show, name);
  doc = get_doc_string (self, doc_string_description, cmd_name.get ());

  // This reference belongs to the two commands, which keep raw pointers to the object and its
  // storage. It is taken before registration and given back only if that throws, so a parameter
  // stays alive even when the script drops its last name for it.
  Py_INCREF (self);

  try
    {
      // The command name is moved in, so it must not be used after this call; the documentation is
      // only lent and is released further down on success.
      add_setshow_generic (parmclass, (enum command_class) cmdtype,
			   std::move (cmd_name), obj,
			   set_doc.get (), show_doc.get (),
			   doc.get (), set_list, show_list);
    }
  catch (const vorn_exception &except)
    {
      Py_DECREF (self);
      vornpy_convert_exception (except);
      return -1;
    }

  /* The commands keep the documentation texts.  */
  set_doc.release ();
  show_doc.release ();
  doc.release ();

  return 0;
}

/* Deallocate function for a vorn.Parameter.  */

static void
parmpy_dealloc (PyObject *obj)
{
  parmpy_object *parm_obj = (parmpy_object *) obj;

  // The type says whether the union holds the owned string. Deleting for another type would treat
  // a number or flag as a pointer.
  if (var_type_uses<std::string> (parm_obj->type))
    delete parm_obj->value.stringval;
  Py_TYPE (obj)->tp_free (obj);
}


int
vornpy_initialize_parameters ()
{
  int i;

  // Generic allocation zero-fills the object before __init__ runs. The slot has to be set before
  // PyType_Ready, which completes the type from its slots.
  parmpy_object_type.tp_new = PyType_GenericNew;
  if (PyType_Ready (&parmpy_object_type) < 0)
    return -1;

  // Created once and kept for the life of the process, so get_doc_string can use them without
  // building a string on each lookup.
  set_doc_cst = PyUnicode_FromString ("set_doc");
  if (! set_doc_cst)
    return -1;
  show_doc_cst = PyUnicode_FromString ("show_doc");
  if (! show_doc_cst)
    return -1;

  // The entry with the null name ends the table, so a new constant has to be added above it.
  for (i = 0; parm_constants[i].name; ++i)
    {
      if (PyModule_AddIntConstant (vorn_module,
				   parm_constants[i].name,
				   parm_constants[i].value) < 0)
	return -1;
    }

  return vorn_pymodule_addobject (vorn_module, "Parameter",
				  (PyObject *) &parmpy_object_type);
}

// Scripts are expected to subclass this type, which the base-type flag permits: set_doc, show_doc,
// get_set_string and get_show_string are looked up on the instance and so can come from the
// subclass. The two attribute slots are what route "value" to the C storage, for subclasses too
// unless they override attribute access.
PyTypeObject parmpy_object_type =
{
  PyVarObject_HEAD_INIT (NULL, 0)
  "vorn.Parameter",		  /*tp_name*/
  sizeof (parmpy_object),	  /*tp_basicsize*/
  0,				  /*tp_itemsize*/
  parmpy_dealloc,		  /*tp_dealloc*/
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
  get_attr,			  /*tp_getattro*/
  set_attr,			  /*tp_setattro*/
  0,				  /*tp_as_buffer*/
  Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE, /*tp_flags*/
  "VORN parameter object",	  /* tp_doc */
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
  parmpy_init,			  /* tp_init */
  0,				  /* tp_alloc */
};
