// Moving strings, numbers and errors across the border between the
// debugger and the interpreter.

#include "vorn/python/python-internal.h"

#include "vorn/charset.h"
#include "vorn/utils.h"
#include "vorn/value.h"

/* Strings.  */

vornpy_object_ref
python_string_to_unicode (PyObject *obj)
{
  if (PyUnicode_Check (obj))
    return vornpy_object_ref::new_reference (obj);

  // Only a str, or a subclass of it, passes the check above. Bytes end here with a TypeError, and
  // the converters below rely on the null result to stop early.
  PyErr_SetString (PyExc_TypeError, _("Expected a string object."));
  return vornpy_object_ref ();
}

/* Encode UNICODE_STR in CHARSET and copy the bytes up to the first NUL.  */

static vorn::unique_xmalloc_ptr<char>
unicode_to_encoded_string (PyObject *unicode_str, const char *charset)
{
  // The null errors argument means strict encoding: a character that CHARSET lacks raises a Python
  // error and gives a null result, not a substitute.
  vornpy_object_ref bytes (PyUnicode_AsEncodedString (unicode_str, charset,
						      nullptr));
  if (bytes == nullptr)
    return nullptr;
  return vorn::unique_xmalloc_ptr<char>
    (xstrdup (PyBytes_AsString (bytes.get ())));
}

vorn::unique_xmalloc_ptr<char>
unicode_to_target_string (PyObject *unicode_str)
{
  // The character set depends on the architecture that vornpy_enter currently holds, so the same
  // string may give different bytes under another one.
  return unicode_to_encoded_string
    (unicode_str, target_charset (vornpy_enter::get_vornarch ()));
}

vorn::unique_xmalloc_ptr<char>
python_string_to_target_string (PyObject *obj)
{
  vornpy_object_ref str = python_string_to_unicode (obj);
  if (str == nullptr)
    return nullptr;
  return unicode_to_target_string (str.get ());
}

vornpy_object_ref
python_string_to_target_python_string (PyObject *obj)
{
  vornpy_object_ref str = python_string_to_unicode (obj);
  if (str == nullptr)
    return str;
  // Unlike python_string_to_target_string, the result is a bytes object with its own length, so
  // embedded NULs survive.
  return vornpy_object_ref
    (PyUnicode_AsEncodedString (str.get (),
				target_charset (vornpy_enter::get_vornarch ()),
				nullptr));
}

vorn::unique_xmalloc_ptr<char>
python_string_to_host_string (PyObject *obj)
{
  vornpy_object_ref str = python_string_to_unicode (obj);
  if (str == nullptr)
    return nullptr;
  return unicode_to_encoded_string (str.get (), host_charset ());
}

vornpy_object_ref
host_string_to_python_string (const char *s)
{
  return vornpy_object_ref (PyUnicode_Decode (s, strlen (s), host_charset (),
					      nullptr));
}

int
vornpy_is_string (PyObject *obj)
{
  return PyUnicode_Check (obj);
}

vorn::unique_xmalloc_ptr<char>
vornpy_obj_to_string (PyObject *obj)
{
  // str () can run Python code and raise. A null result from here or from the encoding step leaves
  // that Python error pending.
  vornpy_object_ref str (PyObject_Str (obj));
  if (str == nullptr)
    return nullptr;
  return python_string_to_host_string (str.get ());
}

/* Numbers.  */

int
get_addr_from_python (PyObject *obj, CORE_ADDR *addr)
{
  if (PyObject_TypeCheck (obj, &value_object_type))
    {
      try
	{
	  *addr = value_as_address (value_object_to_value (obj));
	}
      catch (const vorn_exception &except)
	{
	  // A debugger exception must not unwind through the interpreter's C frames, so it becomes a
	  // pending Python error and a -1 result.
	  vornpy_convert_exception (except);
	  return -1;
	}
      return 0;
    }

  // This accepts whatever int () does: 3.7 becomes 3 and the string "16" becomes 16.
  vornpy_object_ref num (PyNumber_Long (obj));
  if (num == nullptr)
    return -1;
  unsigned long long val = PyLong_AsUnsignedLongLong (num.get ());
  // The error return of the conversion has all bits set, which is also a valid address, so only
  // the error indicator can tell them apart. Negative numbers and those too large for the type
  // fail here. An error already pending on entry would be mistaken for a failure.
  if (PyErr_Occurred ())
    return -1;
  *addr = val;
  return 0;
}

vornpy_object_ref
vorn_py_object_from_longest (LONGEST l)
{
  return vornpy_object_ref (PyLong_FromLongLong (l));
}

vornpy_object_ref
vorn_py_object_from_ulongest (ULONGEST l)
{
  return vornpy_object_ref (PyLong_FromUnsignedLongLong (l));
}

int
vorn_py_int_as_long (PyObject *obj, long *result)
{
  *result = PyLong_AsLong (obj);
  // Returns 1 on success and 0 on failure, unlike get_addr_from_python. A Python -1 stores -1 with
  // no error pending and so yields 1; an overflow also stores -1, but yields 0.
  return ! (*result == -1 && PyErr_Occurred ());
}

PyObject *
vorn_py_generic_dict (PyObject *self, void *closure)
{
  // CLOSURE must be the type object whose tp_dictoffset locates the dictionary slot inside SELF.
  PyTypeObject *type_obj = (PyTypeObject *) closure;
  PyObject **dict = (PyObject **) ((char *) self + type_obj->tp_dictoffset);

  if (*dict == nullptr)
    {
      *dict = PyDict_New ();
      if (*dict == nullptr)
	return nullptr;
    }
  // The slot keeps its own reference and the caller gets a new one; without this, the caller's
  // release would free a dictionary still in use.
  Py_INCREF (*dict);
  return *dict;
}

int
vorn_pymodule_addobject (PyObject *module, const char *name, PyObject *object)
{
  // PyModule_AddObject steals a reference only when it succeeds. Taking one first, and dropping it
  // on failure, leaves the caller's own reference intact either way.
  Py_INCREF (object);
  int result = PyModule_AddObject (module, name, object);
  if (result < 0)
    Py_DECREF (object);
  return result;
}

/* Errors.  */

vornpy_err_fetch::vornpy_err_fetch ()
{
  PyObject *error_type, *error_value, *error_traceback;

  // Fetching clears the interpreter's error indicator and hands over ownership of the three
  // objects, any of which may be null.
  PyErr_Fetch (&error_type, &error_value, &error_traceback);
  m_error_type.reset (error_type);
  m_error_value.reset (error_value);
  m_error_traceback.reset (error_traceback);
}

void
vornpy_err_fetch::restore ()
{
  // PyErr_Restore takes the references back, so this object is empty afterwards. Get any text from
  // to_string before calling it.
  PyErr_Restore (m_error_type.release (), m_error_value.release (),
		 m_error_traceback.release ());
}

vorn::unique_xmalloc_ptr<char>
vornpy_err_fetch::to_string () const
{
  // An exception may have been raised with no value; its type is then the only thing left to
  // describe.
  if (m_error_value.get () != nullptr && m_error_value.get () != Py_None)
    return vornpy_obj_to_string (m_error_value.get ());
  return vornpy_obj_to_string (m_error_type.get ());
}

vorn::unique_xmalloc_ptr<char>
vornpy_err_fetch::type_to_string () const
{
  return vornpy_obj_to_string (m_error_type.get ());
}

void
vornpy_convert_exception (const struct vorn_exception &exception)
{
  PyObject *exc_class;

  // The quit test comes first, so that an interruption stays one across the border:
  // vornpy_handle_exception turns KeyboardInterrupt back into a quit.
  if (exception.reason == RETURN_QUIT)
    exc_class = PyExc_KeyboardInterrupt;
  else if (exception.error == MEMORY_ERROR)
    exc_class = vornpy_vorn_memory_error;
  else
    exc_class = vornpy_vorn_error;

  PyErr_Format (exc_class, "%s", exception.what ());
}

void
vornpy_error (const char *fmt, ...)
{
  va_list ap;
  va_start (ap, fmt);
  // The text is formatted before the call to error, which throws, so that va_end is reached first.
  // It is then passed as an argument to "%s", so a percent sign in it is not read as a format.
  std::string str = string_vprintf (fmt, ap);
  va_end (ap);

  const char *msg = str.c_str ();
  if (msg != nullptr && *msg != '\0')
    error (_("Error occurred in Python: %s"), msg);
  else
    error (_("Error occurred in Python."));
}

void
vornpy_handle_exception ()
{
  vornpy_err_fetch fetched_error;
  vorn::unique_xmalloc_ptr<char> msg = fetched_error.to_string ();

  if (msg == nullptr)
    {
      /* An error occurred computing the string representation of the
	 error message.  */
      vorn_printf (_("An error occurred in Python "
		     "and then another occurred computing the "
		     "error message.\n"));
      // This reports the second error, raised while building the message. The first is still held
      // in fetched_error.
      vornpy_print_stack ();
    }

  if (fetched_error.type_matches (PyExc_KeyboardInterrupt))
    throw_quit ("Quit");
  else if (fetched_error.type_matches (vornpy_vornerror_exc)
	   && msg != nullptr && *msg != '\0')
    error ("%s", msg.get ());
  else
    {
      // vornpy_print_stack works on the interpreter's pending error, which the fetch above
      // cleared, so it must be put back first.
      fetched_error.restore ();
      vornpy_print_stack ();
      if (msg != nullptr && *msg != '\0')
	error (_("Error occurred in Python: %s"), msg.get ());
      else
	error (_("Error occurred in Python."));
    }
}

int
vornpy_print_python_errors_p ()
{
  return vornpy_should_print_stack != python_excp_none;
}

void
vornpy_print_stack ()
{
  if (vornpy_should_print_stack == python_excp_none)
    PyErr_Clear ();
  else if (vornpy_should_print_stack == python_excp_full)
    {
      // PyErr_Print also clears the error. Its output may not end in a newline, hence begin_line.
      PyErr_Print ();
      try
	{
	  begin_line ();
	}
      catch (const vorn_exception &except)
	{
	}
    }
  else
    {
      vornpy_err_fetch fetched_error;
      vorn::unique_xmalloc_ptr<char> msg = fetched_error.to_string ();
      vorn::unique_xmalloc_ptr<char> type;
      // The type is converted only if the message was, so that no Python code runs with an error
      // already pending.
      if (msg != nullptr)
	type = fetched_error.type_to_string ();

      try
	{
	  if (msg == nullptr || type == nullptr)
	    {
	      vorn_printf (vorn_stderr,
			   _("Error occurred computing Python errormessage.\n"));
	      // Drops the error raised by the failed conversion; the original one was already taken by
	      // the fetch.
	      PyErr_Clear ();
	    }
	  else
	    vorn_printf (vorn_stderr, "Python Exception %s: %s\n",
			 type.get (), msg.get ());
	}
      catch (const vorn_exception &except)
	{
	}
    }
}

void
vornpy_print_stack_or_quit ()
{
  if (PyErr_ExceptionMatches (PyExc_KeyboardInterrupt))
    {
      // throw_quit does not return, so the error is cleared first, or it would surface in some
      // later, unrelated Python call.
      PyErr_Clear ();
      throw_quit ("Quit");
    }
  vornpy_print_stack ();
}

/* Remove the common indentation of the lines after the first, and the
   trailing blank lines, of a class's documentation, so that it reads as
   the help of a command.  The text only ever gets shorter.  */

vorn::unique_xmalloc_ptr<char>
vornpy_fix_doc_string_indentation (vorn::unique_xmalloc_ptr<char> doc)
{
  char *text = doc.get ();
  if (text == nullptr || *text == '\0')
    return doc;

  struct line_info
  {
    size_t offset;
    // Only spaces count as indentation; a tab is content.
    size_t spaces;
    bool content;
  };
  std::vector<line_info> lines;

  size_t len = strlen (text);
  size_t pos = 0;
  while (true)
    {
      line_info info { pos, 0, false };
      while (text[pos] == ' ')
	{
	  ++info.spaces;
	  ++pos;
	}
      info.content = text[pos] != '\n' && text[pos] != '\0';
      while (text[pos] != '\n' && text[pos] != '\0')
	++pos;
      lines.push_back (info);
      if (text[pos] == '\0')
	break;
      ++pos;
      // A final newline ends the last line and does not start another, empty one.
      if (pos == len)
	break;
    }

  size_t min_spaces = SIZE_MAX;
  size_t after_last_content = 0;
  bool any_content = false;
  for (size_t i = 0; i < lines.size (); ++i)
    {
      if (!lines[i].content)
	continue;
      any_content = true;
      after_last_content = i + 1;
      // The first line is left out because it follows the opening quotes and usually has no
      // indentation, which would force the minimum to 0.
      if (i > 0)
	min_spaces = std::min (min_spaces, lines[i].spaces);
    }
  // With no content after the first line there is no indentation to measure, and the text is
  // returned as it is.
  if (!any_content || min_spaces == SIZE_MAX)
    return doc;

  // For "Sum.\n\n  a\n    b\n" the minimum is 2, and the result is "Sum.\n\na\n  b": deeper lines
  // keep their extra indentation.
  std::string out;
  for (size_t i = 0; i < lines.size () && i < after_last_content; ++i)
    {
      size_t start = lines[i].offset;
      size_t end = (i + 1 < lines.size () ? lines[i + 1].offset : len);
      size_t skip = 0;
      // A blank line loses all its spaces and becomes a bare newline, even when it has fewer than
      // the minimum.
      if (i > 0)
	skip = lines[i].content ? std::min (lines[i].spaces, min_spaces)
				: lines[i].spaces;
      std::string piece (text + start + skip, end - start - skip);
      // Drops empty lines at the start, as when the text begins right after the opening quotes'
      // line.
      if (out.empty () && piece == "\n")
	continue;
      out += piece;
    }
  while (out.size () > 1 && out.back () == '\n')
    out.pop_back ();

  /* Never longer than the original, so it fits in place.  */
  memcpy (text, out.c_str (), out.size () + 1);
  return doc;
}

int
vorn_PyArg_ParseTupleAndKeywords (PyObject *args, PyObject *kw,
				  const char *format, const char **keywords,
				  ...)
{
  va_list ap;
  va_start (ap, keywords);
  // The cast is needed because the Python function takes a non-const array; it does not modify the
  // keywords.
  int result = PyArg_VaParseTupleAndKeywords (args, kw, format,
					      const_cast<char **> (keywords),
					      ap);
  va_end (ap);
  return result;
}
