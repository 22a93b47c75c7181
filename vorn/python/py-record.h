// vorn.Record as the recording methods see it: the object, and the table
// through which each method answers the object's queries.
#pragma once

#include "vorn/python/python-internal.h"
#include "vorn/record.h"

struct thread_info;

struct recpy_record_object
{
  PyObject_HEAD
  /* The vorn.InferiorThread of the recorded thread.  Its thread turns
     null when the thread is deleted, so a record outliving its thread
     never reads it; null for a record made by calling the type.  */
  PyObject *thread;
  enum record_method method;
};

/* The read-only attributes of vorn.Record.  */
enum recpy_query
{
  RECPY_METHOD,
  RECPY_FORMAT,
  RECPY_REPLAY_POSITION,
  RECPY_INSTRUCTION_HISTORY,
  RECPY_FUNCTION_CALL_HISTORY,
  RECPY_BEGIN,
  RECPY_END,
  RECPY_QUERY_COUNT
};

/* What one recording method answers.  A null entry is not implemented
   for that method.  */
struct recpy_method_ops
{
  getter queries[RECPY_QUERY_COUNT];
  PyObject *(*goto_insn) (PyObject *self, PyObject *args);
};

extern const recpy_method_ops recpy_full_ops;
extern const recpy_method_ops recpy_btrace_ops;

/* The thread of THREAD_OBJ, the vorn.InferiorThread a record, element
   or list holds (may be null), or null once the thread is gone.  */
extern thread_info *recpy_thread (PyObject *thread_obj);

/* Free SELF, a record, element or list: an object whose first field
   after its head is the vorn.InferiorThread it holds (or null).  */
extern void recpy_dealloc (PyObject *self);

/* The module functions.  */
extern PyObject *vornpy_start_recording (PyObject *self, PyObject *args);
extern PyObject *vornpy_current_recording (PyObject *self, PyObject *args);
extern PyObject *vornpy_stop_recording (PyObject *self, PyObject *args);

extern int vornpy_initialize_record ();
extern int vornpy_initialize_btrace ();
