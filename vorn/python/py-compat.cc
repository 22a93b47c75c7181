// The interpreter calls whose form depends on the interpreter's version:
// start-up through its configuration record, the import hook that keeps
// its own line editor out, and the thread state its line reader saved.

#include "vorn/python/python-internal.h"

/* Start the interpreter with PROGNAME as its program name, from which it
   finds its standard library, and the two flags the settings hold.  */

bool
vornpy_start_interpreter (const wchar_t *progname, bool ignore_environment,
			  bool dont_write_bytecode)
{
  PyConfig config;

  PyConfig_InitPythonConfig (&config);
  config.use_environment = !ignore_environment;
  config.write_bytecode = !dont_write_bytecode;
  /* The debugger owns the terminal and its signals.  */
  config.install_signal_handlers = 0;
  /* ... and its C streams: PYTHONUNBUFFERED would otherwise make the
     console's standard output unbuffered, one write per printed piece.  */
  config.configure_c_stdio = 0;
  config.parse_argv = 0;

  PyStatus status = PyConfig_SetString (&config, &config.program_name,
					progname);
  if (!PyStatus_Exception (status))
    status = Py_InitializeFromConfig (&config);
  PyConfig_Clear (&config);

  if (PyStatus_Exception (status))
    {
      if (status.err_msg != nullptr)
	fprintf (stderr, "%s\n", status.err_msg);
      return false;
    }

  /* The interrupt the debugger passes on (PyErr_SetInterrupt) needs the
     signal module's table of handlers; loading the module fills it and
     gives SIGINT the handler that raises KeyboardInterrupt, while the
     other signals keep the debugger's dispositions.  */
  vornpy_object_ref signal_module (PyImport_ImportModule ("signal"));
  return signal_module != nullptr;
}

/* Scripts must not load the interpreter's own line editor: it would fight
   with the debugger's over the terminal.  The finder answers the modern
   lookup of the import system and keeps the older one for completeness.  */

static const char readline_blocker_text[] = "\
import sys\n\
import importlib.machinery\n\
\n\
class VornRemoveReadlineFinder:\n\
  def find_module(self, fullname, path=None):\n\
    if fullname == 'readline' and path is None:\n\
      return self\n\
    return None\n\
\n\
  def find_spec(self, fullname, path=None, target=None):\n\
    if fullname == 'readline' and path is None:\n\
      return importlib.machinery.ModuleSpec(fullname, self)\n\
    return None\n\
\n\
  def create_module(self, spec):\n\
    raise ImportError('readline module disabled under VORN')\n\
\n\
  def exec_module(self, module):\n\
    raise ImportError('readline module disabled under VORN')\n\
\n\
  def load_module(self, fullname):\n\
    raise ImportError('readline module disabled under VORN')\n\
\n\
sys.meta_path.insert(0, VornRemoveReadlineFinder())\n\
";

bool
vornpy_install_readline_blocker ()
{
  return PyRun_SimpleString (readline_blocker_text) == 0;
}

/* The interpreter releases its lock around the line-reading hook and
   keeps the thread state it saved where the hook can find it.  */

PyThreadState *
vornpy_readline_thread_state ()
{
  return _PyOS_ReadlineTState;
}

/* Replace a missing module search path by an empty list.  */

int
vornpy_set_empty_path ()
{
  vornpy_object_ref list (PyList_New (0));
  if (list == nullptr)
    return -1;
  return PySys_SetObject ("path", list.get ());
}
