// vorn.TargetConnection and vorn.RemoteTargetConnection: the process
// targets in use, one object each, invalid once the connection is gone.

#include "vorn/python/python-internal.h"

#include <map>

#include "vorn/inferior.h"
#include "vorn/observable.h"
#include "vorn/process-stratum-target.h"
#include "vorn/remote.h"
#include "vorn/target-connection.h"
#include "vorn/thread.h"

struct connection_object
{
  PyObject_HEAD

  /* The connection, null once it has been removed.  */
  process_stratum_target *target;
};

extern PyTypeObject connection_object_type;
extern PyTypeObject remote_connection_object_type;

/* The object of every connection that has one; the map holds one
   reference to each.  */
static std::map<process_stratum_target *, vornpy_ref<connection_object>>
  all_connection_objects;

#define CONNPY_REQUIRE_VALID(Connection)			\
  do {								\
    if ((Connection)->target == nullptr)			\
      {								\
	PyErr_SetString (PyExc_RuntimeError,			\
			 _("Connection no longer exists."));	\
	return nullptr;						\
      }								\
  } while (0)

vornpy_object_ref
target_to_connection_object (process_stratum_target *target)
{
  if (target == nullptr)
    return vornpy_object_ref::new_reference (Py_None);

  vornpy_ref<connection_object> conn_obj;
  auto conn_obj_iter = all_connection_objects.find (target);
  if (conn_obj_iter == all_connection_objects.end ())
    {
      PyTypeObject *type;

      if (is_remote_target (target))
	type = &remote_connection_object_type;
      else
	type = &connection_object_type;

      conn_obj.reset (PyObject_New (connection_object, type));
      if (conn_obj == nullptr)
	return nullptr;
      conn_obj->target = target;
      all_connection_objects.emplace (target, conn_obj);
    }
  else
    conn_obj = conn_obj_iter->second;

  return vornpy_object_ref ((PyObject *) conn_obj.release ());
}

/* vorn.connections.  */

PyObject *
vornpy_connections (PyObject *self, PyObject *args)
{
  vornpy_object_ref list (PyList_New (0));
  if (list == nullptr)
    return nullptr;

  for (process_stratum_target *target : all_non_exited_process_targets ())
    {
      vorn_assert (target != nullptr);

      vornpy_object_ref conn = target_to_connection_object (target);
      if (conn == nullptr)
	return nullptr;
      vorn_assert (conn.get () != Py_None);

      if (PyList_Append (list.get (), conn.get ()) < 0)
	return nullptr;
    }

  return list.release ();
}

/* Tell the listeners and invalidate the object of TARGET, which is being
   removed.  */

static void
connpy_connection_removed (process_stratum_target *target)
{
  if (!vorn_python_initialized)
    return;

  vornpy_enter enter_py;

  if (!evregpy_no_listeners_p (vorn_py_events.connection_removed))
    {
      vornpy_object_ref event_obj
	= create_event_object (&connection_event_object_type);
      vornpy_object_ref conn_obj;
      if (event_obj != nullptr)
	conn_obj = target_to_connection_object (target);
      if (event_obj == nullptr || conn_obj == nullptr
	  || evpy_add_attribute (event_obj.get (), "connection",
				 conn_obj.get ()) < 0
	  || evpy_emit_event (event_obj.get (),
			      vorn_py_events.connection_removed) < 0)
	vornpy_print_stack ();
    }

  auto conn_obj_iter = all_connection_objects.find (target);
  if (conn_obj_iter != all_connection_objects.end ())
    {
      conn_obj_iter->second->target = nullptr;
      all_connection_objects.erase (target);
    }
}

static void
connpy_connection_dealloc (PyObject *obj)
{
  connection_object *conn_obj = (connection_object *) obj;

  /* The map keeps the object alive while its connection exists.  */
  vorn_assert (conn_obj->target == nullptr);

  Py_TYPE (obj)->tp_free (obj);
}

static PyObject *
connpy_repr (PyObject *obj)
{
  connection_object *self = (connection_object *) obj;
  process_stratum_target *target = self->target;

  if (target == nullptr)
    return PyUnicode_FromFormat ("<%s (invalid)>", Py_TYPE (obj)->tp_name);

  return PyUnicode_FromFormat ("<%s num=%d, what=\"%s\">",
			       Py_TYPE (obj)->tp_name,
			       target->connection_number,
			       make_target_connection_string (target).c_str ());
}

static PyObject *
connpy_is_valid (PyObject *self, PyObject *args)
{
  connection_object *conn = (connection_object *) self;

  if (conn->target == nullptr)
    Py_RETURN_FALSE;

  Py_RETURN_TRUE;
}

static PyObject *
connpy_get_connection_num (PyObject *self, void *closure)
{
  connection_object *conn = (connection_object *) self;

  CONNPY_REQUIRE_VALID (conn);

  return vorn_py_object_from_longest (conn->target->connection_number)
    .release ();
}

static PyObject *
connpy_get_connection_type (PyObject *self, void *closure)
{
  connection_object *conn = (connection_object *) self;

  CONNPY_REQUIRE_VALID (conn);

  const char *shortname = conn->target->shortname ();

  return host_string_to_python_string (shortname).release ();
}

static PyObject *
connpy_get_description (PyObject *self, void *closure)
{
  connection_object *conn = (connection_object *) self;

  CONNPY_REQUIRE_VALID (conn);

  const char *longname = conn->target->longname ();

  return host_string_to_python_string (longname).release ();
}

static PyObject *
connpy_get_connection_details (PyObject *self, void *closure)
{
  connection_object *conn = (connection_object *) self;

  CONNPY_REQUIRE_VALID (conn);

  const char *details = conn->target->connection_string ();
  if (details != nullptr)
    return host_string_to_python_string (details).release ();
  else
    Py_RETURN_NONE;
}

/* What send_packet hands back: the stub's reply as bytes, or None.  */

struct py_send_packet_callbacks : public send_remote_packet_callbacks
{
  void sending (vorn::array_view<const char> &buf) override
  {
  }

  void received (vorn::array_view<const char> &buf) override
  {
    if (buf.size () > 0 && buf.data ()[0] != '\0')
      m_result.reset (PyBytes_FromStringAndSize (buf.data (), buf.size ()));
    else
      m_result = vornpy_object_ref::new_reference (Py_None);
  }

  vornpy_object_ref result () const
  {
    return m_result;
  }

private:
  vornpy_object_ref m_result;
};

static PyObject *
connpy_send_packet (PyObject *self, PyObject *args, PyObject *kw)
{
  connection_object *conn = (connection_object *) self;

  CONNPY_REQUIRE_VALID (conn);

  static const char *keywords[] = { "packet", nullptr };
  PyObject *packet_obj;

  if (!vorn_PyArg_ParseTupleAndKeywords (args, kw, "O", keywords,
					 &packet_obj))
    return nullptr;

  vornpy_object_ref bytes_obj;
  if (PyUnicode_Check (packet_obj))
    {
      bytes_obj.reset (PyUnicode_AsASCIIString (packet_obj));
      if (bytes_obj == nullptr)
	return nullptr;
      packet_obj = bytes_obj.get ();
    }

  if (!PyBytes_Check (packet_obj))
    {
      PyErr_SetString (PyExc_TypeError, _("Packet is not a bytes object"));
      return nullptr;
    }

  char *packet_str = nullptr;
  Py_ssize_t packet_len = 0;
  if (PyBytes_AsStringAndSize (packet_obj, &packet_str, &packet_len) < 0)
    return nullptr;

  if (packet_str == nullptr || packet_len == 0)
    {
      PyErr_SetString (PyExc_ValueError, _("Packet must not be empty"));
      return nullptr;
    }

  try
    {
      scoped_restore_current_thread restore_thread;
      switch_to_target_no_thread (conn->target);

      vorn::array_view<const char> view (packet_str, packet_len);
      py_send_packet_callbacks callbacks;
      send_remote_packet (view, &callbacks);
      return callbacks.result ().release ();
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }
}

int
vornpy_initialize_connection ()
{
  if (PyType_Ready (&connection_object_type) < 0)
    return -1;

  if (vorn_pymodule_addobject (vorn_module, "TargetConnection",
			       (PyObject *) &connection_object_type) < 0)
    return -1;

  if (PyType_Ready (&remote_connection_object_type) < 0)
    return -1;

  return vorn_pymodule_addobject (vorn_module, "RemoteTargetConnection",
				  (PyObject *) &remote_connection_object_type);
}

void _initialize_py_connection ();
void
_initialize_py_connection ()
{
  vorn::observers::connection_removed.attach (connpy_connection_removed,
					      "py-connection");
}

static PyMethodDef connection_object_methods[] =
{
  { "is_valid", connpy_is_valid, METH_NOARGS,
    "is_valid () -> Boolean.\n\
Return true if this TargetConnection is valid, false if not." },
  { nullptr }
};

static PyMethodDef remote_connection_object_methods[] =
{
  { "send_packet", (PyCFunction) connpy_send_packet,
    METH_VARARGS | METH_KEYWORDS,
    "send_packet (PACKET) -> Bytes\n\
Send PACKET to a remote target, return the reply as a bytes array." },
  { nullptr }
};

static PyGetSetDef connection_object_getset[] =
{
  { "num", connpy_get_connection_num, nullptr,
    "ID number of this connection, as assigned by VORN.", nullptr },
  { "type", connpy_get_connection_type, nullptr,
    "A short string that is the name for this connection type.", nullptr },
  { "description", connpy_get_description, nullptr,
    "A longer string describing this connection type.", nullptr },
  { "details", connpy_get_connection_details, nullptr,
    "A string containing additional connection details.", nullptr },
  { nullptr }
};

PyTypeObject connection_object_type =
{
  PyVarObject_HEAD_INIT (nullptr, 0)
  "vorn.TargetConnection",	  /* tp_name */
  sizeof (connection_object),	  /* tp_basicsize */
  0,				  /* tp_itemsize */
  connpy_connection_dealloc,	  /* tp_dealloc */
  0,				  /* tp_print */
  0,				  /* tp_getattr */
  0,				  /* tp_setattr */
  0,				  /* tp_compare */
  connpy_repr,			  /* tp_repr */
  0,				  /* tp_as_number */
  0,				  /* tp_as_sequence */
  0,				  /* tp_as_mapping */
  0,				  /* tp_hash */
  0,				  /* tp_call */
  0,				  /* tp_str */
  0,				  /* tp_getattro */
  0,				  /* tp_setattro */
  0,				  /* tp_as_buffer */
  Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE,	/* tp_flags */
  "VORN target connection object", /* tp_doc */
  0,				  /* tp_traverse */
  0,				  /* tp_clear */
  0,				  /* tp_richcompare */
  0,				  /* tp_weaklistoffset */
  0,				  /* tp_iter */
  0,				  /* tp_iternext */
  connection_object_methods,	  /* tp_methods */
  0,				  /* tp_members */
  connection_object_getset,	  /* tp_getset */
  0,				  /* tp_base */
  0,				  /* tp_dict */
  0,				  /* tp_descr_get */
  0,				  /* tp_descr_set */
  0,				  /* tp_dictoffset */
  0,				  /* tp_init */
  0				  /* tp_alloc */
};

PyTypeObject remote_connection_object_type =
{
  PyVarObject_HEAD_INIT (nullptr, 0)
  "vorn.RemoteTargetConnection",  /* tp_name */
  sizeof (connection_object),	  /* tp_basicsize */
  0,				  /* tp_itemsize */
  connpy_connection_dealloc,	  /* tp_dealloc */
  0,				  /* tp_print */
  0,				  /* tp_getattr */
  0,				  /* tp_setattr */
  0,				  /* tp_compare */
  connpy_repr,			  /* tp_repr */
  0,				  /* tp_as_number */
  0,				  /* tp_as_sequence */
  0,				  /* tp_as_mapping */
  0,				  /* tp_hash */
  0,				  /* tp_call */
  0,				  /* tp_str */
  0,				  /* tp_getattro */
  0,				  /* tp_setattro */
  0,				  /* tp_as_buffer */
  Py_TPFLAGS_DEFAULT,		  /* tp_flags */
  "VORN remote target connection object", /* tp_doc */
  0,				  /* tp_traverse */
  0,				  /* tp_clear */
  0,				  /* tp_richcompare */
  0,				  /* tp_weaklistoffset */
  0,				  /* tp_iter */
  0,				  /* tp_iternext */
  remote_connection_object_methods,	/* tp_methods */
  0,				  /* tp_members */
  0,				  /* tp_getset */
  &connection_object_type,	  /* tp_base */
  0,				  /* tp_dict */
  0,				  /* tp_descr_get */
  0,				  /* tp_descr_set */
  0,				  /* tp_dictoffset */
  0,				  /* tp_init */
  0				  /* tp_alloc */
};
