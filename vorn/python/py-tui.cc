// TUI windows written in Python: window types registered by scripts,
// whose windows pass their events to a Python object and which Python
// draws into through a vorn.TuiWindow handle.

#include "vorn/python/python-internal.h"

#include "vorn/tui/tui.h"
#include "vorn/tui/tui-data.h"
#include "vorn/tui/tui-io.h"
#include "vorn/tui/tui-layout.h"
#include "vorn/tui/tui-wingeneral.h"

class tui_py_window;

/* A Python handle of a window.  */

struct vornpy_tui_window
{
  PyObject_HEAD

  /* The window; null once it has been destroyed.  */
  tui_py_window *window;

  /* Whether the handle may be used.  */
  bool is_valid () const;
};

extern PyTypeObject vornpy_tui_window_object_type;

/* A window whose contents a Python object draws.  */

class tui_py_window : public tui_win_info
{
public:

  tui_py_window (const char *name, vornpy_ref<vornpy_tui_window> wrapper)
    : m_name (name),
      m_wrapper (std::move (wrapper))
  {
    m_wrapper->window = this;
  }

  ~tui_py_window ();

  DISABLE_COPY_AND_ASSIGN (tui_py_window);

  /* The object the script's constructor returned.  */
  void set_user_window (vornpy_object_ref &&user_window)
  {
    m_window = std::move (user_window);
  }

  const char *name () const override
  {
    return m_name.c_str ();
  }

  void rerender () override;
  void do_scroll_vertical (int num_to_scroll) override;
  void do_scroll_horizontal (int num_to_scroll) override;

  void refresh_window () override
  {
    if (m_inner_window != nullptr)
      {
	wnoutrefresh (handle.get ());
	touchwin (m_inner_window.get ());
	tui_wrefresh (m_inner_window.get ());
      }
    else
      tui_win_info::refresh_window ();
  }

  void click (int mouse_x, int mouse_y, int mouse_button) override;

  /* Erase and re-box the window.  */
  void erase ()
  {
    if (is_visible () && m_inner_window != nullptr)
      {
	werase (m_inner_window.get ());
	check_and_display_highlight_if_needed ();
      }
  }

  /* Write STR to the window, after erasing it with FULL_WINDOW.  */
  void output (const char *str, bool full_window);

  /* The drawing area inside the border.  */
  int viewport_width () const
  {
    return std::max (0, width - 2);
  }

  int viewport_height () const
  {
    return std::max (0, height - 2);
  }

private:

  std::string m_name;

  /* The drawing area, so that text never overwrites the border.  */
  std::unique_ptr<WINDOW, curses_deleter> m_inner_window;

  /* The object the constructor returned.  */
  vornpy_object_ref m_window;

  /* The handle given to the constructor.  */
  vornpy_ref<vornpy_tui_window> m_wrapper;
};

bool
vornpy_tui_window::is_valid () const
{
  return window != nullptr && tui_active;
}

tui_py_window::~tui_py_window ()
{
  vornpy_enter enter_py;

  /* Null when the constructor failed.  */
  if (m_window != nullptr
      && PyObject_HasAttrString (m_window.get (), "close"))
    {
      vornpy_object_ref result (PyObject_CallMethod (m_window.get (), "close",
						     nullptr));
      if (result == nullptr)
	vornpy_print_stack ();
    }

  m_wrapper->window = nullptr;
  /* The references go while the interpreter lock is held.  */
  m_wrapper.reset (nullptr);
  m_window.reset (nullptr);
}

void
tui_py_window::rerender ()
{
  tui_win_info::rerender ();

  vornpy_enter enter_py;

  int h = viewport_height ();
  int w = viewport_width ();
  if (h == 0 || w == 0)
    {
      m_inner_window.reset (nullptr);
      return;
    }
  m_inner_window.reset (newwin (h, w, y + 1, x + 1));

  if (PyObject_HasAttrString (m_window.get (), "render"))
    {
      vornpy_object_ref result (PyObject_CallMethod (m_window.get (), "render",
						     nullptr));
      if (result == nullptr)
	vornpy_print_stack ();
    }
}

void
tui_py_window::do_scroll_horizontal (int num_to_scroll)
{
  vornpy_enter enter_py;

  if (PyObject_HasAttrString (m_window.get (), "hscroll"))
    {
      vornpy_object_ref result (PyObject_CallMethod (m_window.get (),
						     "hscroll", "i",
						     num_to_scroll, nullptr));
      if (result == nullptr)
	vornpy_print_stack ();
    }
}

void
tui_py_window::do_scroll_vertical (int num_to_scroll)
{
  vornpy_enter enter_py;

  if (PyObject_HasAttrString (m_window.get (), "vscroll"))
    {
      vornpy_object_ref result (PyObject_CallMethod (m_window.get (),
						     "vscroll", "i",
						     num_to_scroll, nullptr));
      if (result == nullptr)
	vornpy_print_stack ();
    }
}

void
tui_py_window::click (int mouse_x, int mouse_y, int mouse_button)
{
  vornpy_enter enter_py;

  if (PyObject_HasAttrString (m_window.get (), "click"))
    {
      vornpy_object_ref result (PyObject_CallMethod (m_window.get (),
						     "click", "iii",
						     mouse_x, mouse_y,
						     mouse_button));
      if (result == nullptr)
	vornpy_print_stack ();
    }
}

void
tui_py_window::output (const char *text, bool full_window)
{
  if (m_inner_window != nullptr)
    {
      if (full_window)
	werase (m_inner_window.get ());

      tui_puts (text, m_inner_window.get ());
      if (full_window)
	check_and_display_highlight_if_needed ();
      else
	tui_wrefresh (m_inner_window.get ());
    }
}

/* The window factory of one registered window type: it keeps the
   script's constructor.  */

class vornpy_tui_window_maker
{
public:

  explicit vornpy_tui_window_maker (vornpy_object_ref &&constr)
    : m_constr (std::move (constr))
  {
  }

  ~vornpy_tui_window_maker ();

  vornpy_tui_window_maker (vornpy_tui_window_maker &&other) noexcept
    : m_constr (std::move (other.m_constr))
  {
  }

  vornpy_tui_window_maker (const vornpy_tui_window_maker &other)
  {
    vornpy_enter enter_py;
    m_constr = other.m_constr;
  }

  vornpy_tui_window_maker &operator= (vornpy_tui_window_maker &&other)
  {
    m_constr = std::move (other.m_constr);
    return *this;
  }

  vornpy_tui_window_maker &operator= (const vornpy_tui_window_maker &other)
  {
    vornpy_enter enter_py;
    m_constr = other.m_constr;
    return *this;
  }

  tui_win_info *operator() (const char *name);

private:

  vornpy_object_ref m_constr;
};

vornpy_tui_window_maker::~vornpy_tui_window_maker ()
{
  vornpy_enter enter_py;
  m_constr.reset (nullptr);
}

tui_win_info *
vornpy_tui_window_maker::operator() (const char *win_name)
{
  vornpy_enter enter_py;

  vornpy_ref<vornpy_tui_window> wrapper
    (PyObject_New (vornpy_tui_window, &vornpy_tui_window_object_type));
  if (wrapper == nullptr)
    {
      vornpy_print_stack ();
      return nullptr;
    }

  std::unique_ptr<tui_py_window> window
    (new tui_py_window (win_name, wrapper));

  vornpy_object_ref user_window
    (PyObject_CallFunctionObjArgs (m_constr.get (),
				   (PyObject *) wrapper.get (),
				   nullptr));
  if (user_window == nullptr)
    {
      vornpy_print_stack ();
      return nullptr;
    }

  window->set_user_window (std::move (user_window));
  return window.release ();
}

/* vorn.register_window_type.  */

PyObject *
vornpy_register_tui_window (PyObject *self, PyObject *args, PyObject *kw)
{
  static const char *keywords[] = { "name", "constructor", nullptr };
  const char *name;
  PyObject *cons_obj;

  if (!vorn_PyArg_ParseTupleAndKeywords (args, kw, "sO", keywords,
					 &name, &cons_obj))
    return nullptr;

  try
    {
      vornpy_tui_window_maker constr
	(vornpy_object_ref::new_reference (cons_obj));
      tui_register_window (name, constr);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  Py_RETURN_NONE;
}

/* Require that "Window" be a valid window.  */

#define REQUIRE_WINDOW(Window)					\
    do {							\
      if (!(Window)->is_valid ())				\
	return PyErr_Format (PyExc_RuntimeError,		\
			     _("TUI window is invalid."));	\
    } while (0)

#define REQUIRE_WINDOW_FOR_SETTER(Window)			\
    do {							\
      if (!(Window)->is_valid ())				\
	{							\
	  PyErr_Format (PyExc_RuntimeError,			\
			_("TUI window is invalid."));		\
	  return -1;						\
	}							\
    } while (0)

static PyObject *
vornpy_tui_is_valid (PyObject *self, PyObject *args)
{
  vornpy_tui_window *win = (vornpy_tui_window *) self;

  if (win->is_valid ())
    Py_RETURN_TRUE;
  Py_RETURN_FALSE;
}

static PyObject *
vornpy_tui_erase (PyObject *self, PyObject *args)
{
  vornpy_tui_window *win = (vornpy_tui_window *) self;

  REQUIRE_WINDOW (win);

  win->window->erase ();

  Py_RETURN_NONE;
}

static PyObject *
vornpy_tui_write (PyObject *self, PyObject *args)
{
  vornpy_tui_window *win = (vornpy_tui_window *) self;
  const char *text;
  int full_window = 0;

  if (!PyArg_ParseTuple (args, "s|i", &text, &full_window))
    return nullptr;

  REQUIRE_WINDOW (win);

  win->window->output (text, full_window);

  Py_RETURN_NONE;
}

static PyObject *
vornpy_tui_width (PyObject *self, void *closure)
{
  vornpy_tui_window *win = (vornpy_tui_window *) self;
  REQUIRE_WINDOW (win);
  vornpy_object_ref result
    = vorn_py_object_from_longest (win->window->viewport_width ());
  return result.release ();
}

static PyObject *
vornpy_tui_height (PyObject *self, void *closure)
{
  vornpy_tui_window *win = (vornpy_tui_window *) self;
  REQUIRE_WINDOW (win);
  vornpy_object_ref result
    = vorn_py_object_from_longest (win->window->viewport_height ());
  return result.release ();
}

static PyObject *
vornpy_tui_title (PyObject *self, void *closure)
{
  vornpy_tui_window *win = (vornpy_tui_window *) self;
  REQUIRE_WINDOW (win);
  return host_string_to_python_string (win->window->title.c_str ()).release ();
}

static int
vornpy_tui_set_title (PyObject *self, PyObject *newvalue, void *closure)
{
  vornpy_tui_window *win = (vornpy_tui_window *) self;

  REQUIRE_WINDOW_FOR_SETTER (win);

  if (newvalue == nullptr)
    {
      PyErr_Format (PyExc_TypeError, _("Cannot delete \"title\" attribute."));
      return -1;
    }

  vorn::unique_xmalloc_ptr<char> value
    = python_string_to_host_string (newvalue);
  if (value == nullptr)
    return -1;

  win->window->title = value.get ();
  return 0;
}

static PyGetSetDef tui_object_getset[] =
{
  { "width", vornpy_tui_width, NULL, "Width of the window.", NULL },
  { "height", vornpy_tui_height, NULL, "Height of the window.", NULL },
  { "title", vornpy_tui_title, vornpy_tui_set_title, "Title of the window.",
    NULL },
  { NULL }  /* Sentinel */
};

static PyMethodDef tui_object_methods[] =
{
  { "is_valid", vornpy_tui_is_valid, METH_NOARGS,
    "is_valid () -> Boolean\n\
Return true if this TUI window is valid, false if not." },
  { "erase", vornpy_tui_erase, METH_NOARGS,
    "Erase the TUI window." },
  { "write", (PyCFunction) vornpy_tui_write, METH_VARARGS,
    "Append a string to the TUI window." },
  { NULL } /* Sentinel.  */
};

PyTypeObject vornpy_tui_window_object_type =
{
  PyVarObject_HEAD_INIT (NULL, 0)
  "vorn.TuiWindow",		  /*tp_name*/
  sizeof (vornpy_tui_window),	  /*tp_basicsize*/
  0,				  /*tp_itemsize*/
  0,				  /*tp_dealloc*/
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
  0,				  /*tp_setattro */
  0,				  /*tp_as_buffer*/
  Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE,  /*tp_flags*/
  "VORN TUI window object",	  /* tp_doc */
  0,				  /* tp_traverse */
  0,				  /* tp_clear */
  0,				  /* tp_richcompare */
  0,				  /* tp_weaklistoffset */
  0,				  /* tp_iter */
  0,				  /* tp_iternext */
  tui_object_methods,		  /* tp_methods */
  0,				  /* tp_members */
  tui_object_getset,		  /* tp_getset */
  0,				  /* tp_base */
  0,				  /* tp_dict */
  0,				  /* tp_descr_get */
  0,				  /* tp_descr_set */
  0,				  /* tp_dictoffset */
  0,				  /* tp_init */
  0,				  /* tp_alloc */
};

int
vornpy_initialize_tui ()
{
  vornpy_tui_window_object_type.tp_new = PyType_GenericNew;
  if (PyType_Ready (&vornpy_tui_window_object_type) < 0)
    return -1;

  return 0;
}
