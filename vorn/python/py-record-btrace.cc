// What a branch-trace recording answers to Python: the trace's ends and
// replay position, its instructions, function segments and gaps, and the
// lazy lists of them.  Every object holds only a thread and a number, and
// reads the thread's trace as it stands whenever an attribute is read.

#include "vorn/python/py-record.h"

#include <algorithm>
#include <climits>

#include "vorn/arch-utils.h"
#include "vorn/btrace.h"
#include "vorn/disasm.h"
#include "vorn/python/py-instruction.h"
#include "vorn/record-btrace.h"
#include "vorn/source.h"
#include "vorn/symtab.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vornsupport/btrace-common.h"

/* A recorded instruction or a function segment.  */
struct recpy_element_object
{
  PyObject_HEAD
  /* The vorn.InferiorThread, held; null for an object made by calling
     the type.  First, as recpy_dealloc wants it.  */
  PyObject *thread;
  // recpy_element_new stores RECORD_METHOD_BTRACE here. The attribute getters, except the one for
  // the number, check it first and raise NotImplementedError for other values.
  enum record_method method;
  /* Counted from 1 in the thread's branch trace.  */
  Py_ssize_t number;
};

// Unlike an element, a gap copies its answers when it is made and keeps no thread. Its attributes
// can therefore be read whatever becomes of the trace, and with no reference to drop it needs no
// dealloc function of its own.
struct recpy_gap_object
{
  PyObject_HEAD
  int reason_code;
  /* Static text; null for an object made by calling the type.  */
  const char *reason_string;
  Py_ssize_t number;
};

/* The elements numbered FIRST, FIRST + STEP, ... up to but not reaching
   LAST.  */
struct btpy_list_object
{
  PyObject_HEAD
  /* As in recpy_element_object.  */
  PyObject *thread;
  Py_ssize_t first;
  // Exclusive, and not necessarily FIRST plus a multiple of STEP. In a reversed slice it lies
  // below FIRST and may be 0, which is no element's number.
  Py_ssize_t last;
  // Negative in a reversed slice. A step of 0, as in an object made by calling the type, makes the
  // list empty.
  Py_ssize_t step;
  // Borrowed, as it points to one of the static types below. It is null in an object made by
  // calling the type; that list has length 0, so btpy_list_item raises IndexError before it would
  // use the null.
  PyTypeObject *element_type;
};

// The constructors below need the addresses of these types, while the definitions further down
// need the functions in between. C++ has no tentative definitions, hence the extern declarations.
extern PyTypeObject recpy_insn_type;
extern PyTypeObject recpy_func_type;
extern PyTypeObject recpy_gap_type;
extern PyTypeObject btpy_list_type;

/* ---- Making the objects.  */

/* A new element of TYPE for NUMBER in the trace of THREAD_OBJ.  */

static PyObject *
recpy_element_new (PyTypeObject *type, PyObject *thread_obj,
		   Py_ssize_t number)
{
  // PyObject_New sets up only the object header and leaves the other fields uninitialized, so each
  // of them must be assigned here. The same holds for the two constructors that follow.
  recpy_element_object *obj = PyObject_New (recpy_element_object, type);
  if (obj == nullptr)
    return nullptr;
  // The object owns this reference until it is deallocated. The X form is needed because a list
  // made by calling its type has a null thread, which its slices inherit.
  Py_XINCREF (thread_obj);
  obj->thread = thread_obj;
  obj->method = RECORD_METHOD_BTRACE;
  obj->number = number;
  return (PyObject *) obj;
}

static PyObject *
recpy_gap_new (int reason_code, const char *reason_string, Py_ssize_t number)
{
  recpy_gap_object *obj = PyObject_New (recpy_gap_object, &recpy_gap_type);
  if (obj == nullptr)
    return nullptr;
  obj->reason_code = reason_code;
  // Only the pointer is kept, so a caller must pass text that outlives the object.
  obj->reason_string = reason_string;
  obj->number = number;
  return (PyObject *) obj;
}

static PyObject *
btpy_list_new (PyObject *thread_obj, Py_ssize_t first, Py_ssize_t last,
	       Py_ssize_t step, PyTypeObject *element_type)
{
  btpy_list_object *obj = PyObject_New (btpy_list_object, &btpy_list_type);
  if (obj == nullptr)
    return nullptr;
  Py_XINCREF (thread_obj);
  obj->thread = thread_obj;
  obj->first = first;
  obj->last = last;
  obj->step = step;
  obj->element_type = element_type;
  return (PyObject *) obj;
}

/* The instruction NUMBER of TP's trace, or the gap that stands there.  */

static PyObject *
btpy_insn_or_gap_new (PyObject *thread_obj, thread_info *tp,
		      Py_ssize_t number)
{
  btrace_insn_iterator iter;
  // A number that is not found is no error at this point: the caller still gets an instruction
  // object, and reading anything but its number reports the problem later.
  if (btrace_find_insn_by_number (&iter, &tp->btrace, number) != 0)
    {
      // A nonzero code means that a decode error stands at this number instead of an instruction.
      // The code is turned into text right away, since the text depends on the trace's format and
      // a gap has no thread to ask later.
      int err_code = btrace_insn_get_error (&iter);
      if (err_code != 0)
	{
	  const btrace_config *conf = btrace_conf (&tp->btrace);
	  enum btrace_format format
	    = conf != nullptr ? conf->format : BTRACE_FORMAT_NONE;
	  return recpy_gap_new (err_code, btrace_decode_error (format, err_code),
				number);
	}
    }
  return recpy_element_new (&recpy_insn_type, thread_obj, number);
}

/* ---- Finding what an element stands for.  */

static PyObject *
recpy_not_implemented ()
{
  PyErr_SetString (PyExc_NotImplementedError, _("Not implemented."));
  return nullptr;
}

/* Whether NUMBER can be a number of a trace at all.  */

static bool
recpy_number_in_range (Py_ssize_t number)
{
  // The sign is tested first so that the cast cannot turn a negative number into a huge one. The
  // upper bound matters where Py_ssize_t is 64 bits wide: narrowed to a 32-bit unsigned int,
  // 4294967301 would become 5 and name an unrelated element.
  return number > 0 && (size_t) number <= UINT_MAX;
}

/* The instruction SELF stands for, or null with a Python error set.  */

static const btrace_insn *
recpy_bt_insn (PyObject *self)
{
  if (Py_TYPE (self) != &recpy_insn_type)
    {
      PyErr_SetString (vornpy_vorn_error, _("Must be vorn.RecordInstruction"));
      return nullptr;
    }

  const recpy_element_object *obj = (const recpy_element_object *) self;
  thread_info *tp = recpy_thread (obj->thread);
  btrace_insn_iterator iter;
  // The order of these tests matters: the thread must exist before its trace is touched, and the
  // range must hold before the number is looked up. Only when the last test passes has ITER been
  // filled in for use below.
  if (tp == nullptr || btrace_is_empty (tp)
      || !recpy_number_in_range (obj->number)
      || btrace_find_insn_by_number (&iter, &tp->btrace, obj->number) == 0)
    {
      PyErr_SetString (vornpy_vorn_error, _("No such instruction."));
      return nullptr;
    }

  const btrace_insn *insn = btrace_insn_get (&iter);
  // A number can be found and still have no instruction, as with a gap. Such objects do arise,
  // because indexing the instruction history makes a RecordInstruction for every number without
  // looking at the trace.
  if (insn == nullptr)
    {
      PyErr_SetString (vornpy_vorn_error, _("Not a valid instruction."));
      return nullptr;
    }
  return insn;
}

/* The function segment SELF stands for, or null with a Python error
   set.  */

static const btrace_function *
recpy_bt_func (PyObject *self)
{
  if (Py_TYPE (self) != &recpy_func_type)
    {
      PyErr_SetString (vornpy_vorn_error,
		       _("Must be vorn.RecordFunctionSegment"));
      return nullptr;
    }

  const recpy_element_object *obj = (const recpy_element_object *) self;
  thread_info *tp = recpy_thread (obj->thread);
  btrace_call_iterator iter;
  if (tp == nullptr || !recpy_number_in_range (obj->number)
      || btrace_find_call_by_number (&iter, &tp->btrace, obj->number) == 0)
    {
      PyErr_SetString (vornpy_vorn_error, _("No such function segment."));
      return nullptr;
    }

  const btrace_function *func = btrace_call_get (&iter);
  if (func == nullptr)
    {
      PyErr_SetString (vornpy_vorn_error, _("Not a valid function segment."));
      return nullptr;
    }
  return func;
}

/* ---- vorn.RecordInstruction and vorn.RecordFunctionSegment.  */

static PyObject *
recpy_element_number (PyObject *self, void *closure)
{
  // This reads the object alone, so the number stays available when the thread is gone or the
  // trace no longer has such an element.
  return PyLong_FromSsize_t (((recpy_element_object *) self)->number);
}

/* The answers of an element, which only a branch trace gives.  */
typedef PyObject *(*recpy_insn_query) (const btrace_insn *insn);
// Unlike an instruction query, this one also receives SELF, because the level and the linked
// segments need the thread that the object holds.
typedef PyObject *(*recpy_func_query) (PyObject *self,
				       const btrace_function *func);

static bool
recpy_is_btrace (PyObject *self)
{
  return ((recpy_element_object *) self)->method == RECORD_METHOD_BTRACE;
}

/* Every attribute of RecordInstruction but its number; CLOSURE is the
   recpy_insn_query.  */

static PyObject *
recpy_insn_getter (PyObject *self, void *closure)
{
  // The method is checked before the trace is touched. The lookup then runs anew for each
  // attribute read, so the btrace_insn pointer is used within this one call and is not stored.
  if (!recpy_is_btrace (self))
    return recpy_not_implemented ();
  const btrace_insn *insn = recpy_bt_insn (self);
  if (insn == nullptr)
    return nullptr;

  // Queries may read memory or disassemble, which can throw. A C++ exception must not unwind
  // through the interpreter's C frames, so it becomes a Python error here.
  try
    {
      return ((recpy_insn_query) closure) (insn);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }
}

/* Every attribute of RecordFunctionSegment but its number; CLOSURE is
   the recpy_func_query.  */

static PyObject *
recpy_func_getter (PyObject *self, void *closure)
{
  if (!recpy_is_btrace (self))
    return recpy_not_implemented ();
  const btrace_function *func = recpy_bt_func (self);
  if (func == nullptr)
    return nullptr;
  // CLOSURE is cast back to the exact type it had in recpy_func_getset. Nothing checks this at run
  // time, so an instruction query placed in that table would be called with the wrong arguments.
  return ((recpy_func_query) closure) (self, func);
}

static PyObject *
recpy_bt_insn_sal (const btrace_insn *insn)
{
  return symtab_and_line_to_sal_object (find_pc_line (insn->pc, 0));
}

static PyObject *
recpy_bt_insn_pc (const btrace_insn *insn)
{
  return PyLong_FromUnsignedLongLong (insn->pc);
}

static PyObject *
recpy_bt_insn_size (const btrace_insn *insn)
{
  return PyLong_FromLong (insn->size);
}

static PyObject *
recpy_bt_insn_is_speculative (const btrace_insn *insn)
{
  return PyBool_FromLong ((insn->flags & BTRACE_INSN_FLAG_SPECULATIVE) != 0);
}

/* The bytes at the pc as memory holds them now, which after a write may
   differ from what was executed.  */

static PyObject *
recpy_bt_insn_data (const btrace_insn *insn)
{
  vorn::byte_vector buffer (insn->size);
  // If the memory cannot be read, the exception is left to recpy_insn_getter, which turns it into
  // a Python error.
  read_memory (insn->pc, buffer.data (), insn->size);

  vornpy_object_ref bytes (PyBytes_FromStringAndSize
			   ((const char *) buffer.data (), insn->size));
  if (bytes == nullptr)
    return nullptr;
  // The view takes its own reference to the bytes object, so the data outlives BYTES, which drops
  // its reference on return. As bytes are immutable, the view is read-only.
  return PyMemoryView_FromObject (bytes.get ());
}

static PyObject *
recpy_bt_insn_decoded (const btrace_insn *insn)
{
  string_file strfile;
  vorn_print_insn (target_vornarch (), insn->pc, &strfile, nullptr);
  // Python gets a bytes object here, not a str.
  return PyBytes_FromString (strfile.string ().c_str ());
}

static PyObject *
recpy_bt_func_level (PyObject *self, const btrace_function *func)
{
  // TP needs no null test: recpy_func_getter calls this only after recpy_bt_func has found the
  // segment through the same thread.
  thread_info *tp = recpy_thread (((recpy_element_object *) self)->thread);
  // The level stored in a segment is relative, and the trace's own level shifts it. A segment at
  // -2 in a trace whose level is 3 answers 1.
  return PyLong_FromLong (func->level + tp->btrace.level);
}

static PyObject *
recpy_bt_func_symbol (PyObject *self, const btrace_function *func)
{
  if (func->sym == nullptr)
    Py_RETURN_NONE;
  return symbol_to_symbol_object (func->sym);
}

static PyObject *
recpy_bt_func_instructions (PyObject *self, const btrace_function *func)
{
  /* A gap, which holds no instruction, still takes one number.  */
  Py_ssize_t len = std::max<Py_ssize_t> (func->insn.size (), 1);
  // With an offset of 20 and 5 instructions the list runs from 20 up to but not including 25. For
  // a gap at 20 it runs to 21 and so has one entry.
  return btpy_list_new (((recpy_element_object *) self)->thread,
			func->insn_offset, func->insn_offset + len, 1,
			&recpy_insn_type);
}

/* The segment numbered NUMBER next to SELF, or None for 0.  */

static PyObject *
recpy_bt_func_link (PyObject *self, unsigned int number)
{
  // Segments count from 1, which leaves 0 free to mean that there is no such neighbour.
  if (number == 0)
    Py_RETURN_NONE;
  return recpy_element_new (&recpy_func_type,
			    ((recpy_element_object *) self)->thread, number);
}

static PyObject *
recpy_bt_func_up (PyObject *self, const btrace_function *func)
{
  return recpy_bt_func_link (self, func->up);
}

static PyObject *
recpy_bt_func_prev (PyObject *self, const btrace_function *func)
{
  return recpy_bt_func_link (self, func->prev);
}

static PyObject *
recpy_bt_func_next (PyObject *self, const btrace_function *func)
{
  return recpy_bt_func_link (self, func->next);
}

static Py_hash_t
recpy_element_hash (PyObject *self)
{
  // Equal elements have equal numbers and so equal hashes, as Python requires. Elements of
  // different threads may share a hash; recpy_element_equal then tells them apart.
  Py_hash_t hash = ((recpy_element_object *) self)->number;
  /* -1 tells Python that hashing failed.  */
  return hash == -1 ? -2 : hash;
}

/* == and != of two objects of one type, which EQUAL tells apart;
   anything else is not implemented.  */

static PyObject *
btpy_richcompare (PyObject *self, PyObject *other, int op,
		  bool (*equal) (PyObject *lhs, PyObject *rhs))
{
  // Returning NotImplemented, rather than raising, lets Python try the other operand. Equality
  // then falls back to identity, while an ordering such as < ends in a TypeError. Callers can cast
  // both objects because the types are known to match from here on.
  if (Py_TYPE (self) != Py_TYPE (other) || (op != Py_EQ && op != Py_NE))
    Py_RETURN_NOTIMPLEMENTED;
  // The comparison with OP serves both operators: for == the result is EQUAL's answer, for != its
  // opposite.
  return PyBool_FromLong (equal (self, other) == (op == Py_EQ));
}

static bool
recpy_element_equal (PyObject *self, PyObject *other)
{
  const recpy_element_object *lhs = (const recpy_element_object *) self;
  const recpy_element_object *rhs = (const recpy_element_object *) other;
  // Threads are compared as Python objects, by identity, and the trace is not consulted. Two
  // separately made objects for instruction 7 of one thread object are therefore equal.
  return (lhs->thread == rhs->thread && lhs->method == rhs->method
	  && lhs->number == rhs->number);
}

static PyObject *
recpy_element_richcompare (PyObject *self, PyObject *other, int op)
{
  return btpy_richcompare (self, other, op, recpy_element_equal);
}

/* ---- vorn.RecordGap.  */

static PyObject *
recpy_gap_number (PyObject *self, void *closure)
{
  return PyLong_FromSsize_t (((recpy_gap_object *) self)->number);
}

static PyObject *
recpy_gap_reason_code (PyObject *self, void *closure)
{
  return PyLong_FromLong (((recpy_gap_object *) self)->reason_code);
}

static PyObject *
recpy_gap_reason_string (PyObject *self, void *closure)
{
  const char *reason = ((recpy_gap_object *) self)->reason_string;
  if (reason == nullptr)
    Py_RETURN_NONE;
  return PyUnicode_FromString (reason);
}

/* ---- vorn.BtraceObjectList.  */

static Py_ssize_t
btpy_list_length (PyObject *self)
{
  const btpy_list_object *obj = (const btpy_list_object *) self;
  /* A slice whose stop lies before its start leaves LAST on the wrong
     side of FIRST: that list is empty, not of negative length.  */
  __int128 distance = (__int128) obj->last - obj->first;
  if (obj->step == 0 || distance == 0 || (distance > 0) != (obj->step > 0))
    return 0;
  // The division truncates toward zero, so adding one less than the step's magnitude, with the
  // step's sign, rounds the count up. From 1 to 10 by 3 gives (9 + 2) / 3 = 3, for 1, 4 and 7;
  // from 10 to 1 by -3 gives (-9 - 2) / -3 = 3, for 10, 7 and 4.
  __int128 toward = obj->step > 0 ? obj->step - 1 : obj->step + 1;
  __int128 length = (distance + toward) / obj->step;
  // The distance between two Py_ssize_t values can exceed what the type holds, hence the 128-bit
  // arithmetic above and the cap here.
  return length > PY_SSIZE_T_MAX ? PY_SSIZE_T_MAX : (Py_ssize_t) length;
}

/* FIRST + INDEX * STEP, wrapping rather than overflowing: numbers that
   far out denote no element, whatever they wrap to.  */

static Py_ssize_t
btpy_list_number (const btpy_list_object *obj, Py_ssize_t index)
{
  return (Py_ssize_t) ((size_t) obj->first
		       + (size_t) index * (size_t) obj->step);
}

static PyObject *
btpy_list_item (PyObject *self, Py_ssize_t index)
{
  const btpy_list_object *obj = (const btpy_list_object *) self;
  // The IndexError is also what ends a for loop: the type has no iterator of its own, so Python
  // calls this function with 0, 1, 2 and so on until it raises.
  if (index < 0 || index >= btpy_list_length (self))
    return PyErr_Format (PyExc_IndexError, _("Index out of range: %zd."),
			 index);
  return recpy_element_new (obj->element_type, obj->thread,
			    btpy_list_number (obj, index));
}

static PyObject *
btpy_list_slice (PyObject *self, PyObject *slice)
{
  const btpy_list_object *obj = (const btpy_list_object *) self;
  Py_ssize_t start, stop, step;
  // This fails with a Python error already set, for instance for a step of 0.
  if (PySlice_Unpack (slice, &start, &stop, &step) < 0)
    return nullptr;
  // START and STOP are clamped to the list, so an oversized slice gets shorter instead of failing.
  // For a negative step STOP may come out as -1, meaning just before the first entry.
  PySlice_AdjustIndices (btpy_list_length (self), &start, &stop, step);

  // Indices become element numbers, and the steps multiply. Reversing the list 1 to 11 by 1 has
  // start 9, stop -1 and step -1, which gives first 10, last 0 and step -1, that is 10 down to 1.
  // No element is created, however long the slice.
  return btpy_list_new (obj->thread, btpy_list_number (obj, start),
			btpy_list_number (obj, stop),
			(Py_ssize_t) ((size_t) obj->step * (size_t) step),
			obj->element_type);
}

static PyObject *
btpy_list_subscript (PyObject *self, PyObject *value)
{
  if (PyLong_Check (value))
    {
      Py_ssize_t index = PyLong_AsSsize_t (value);
      // -1 is also a legitimate index, so only a pending Python error shows that the conversion
      // failed.
      if (index == -1 && PyErr_Occurred ())
	return nullptr;
      // In a list of 10, index -1 becomes 9. Index -11 becomes -1 and stays negative, which
      // btpy_list_item rejects.
      if (index < 0)
	index += btpy_list_length (self);
      return btpy_list_item (self, index);
    }

  if (PySlice_Check (value))
    return btpy_list_slice (self, value);

  PyErr_SetString (PyExc_TypeError, _("Index must be int or slice."));
  return nullptr;
}

/* The index of VALUE in the list SELF, or -1 when it is not there.  */

static Py_ssize_t
btpy_list_position (PyObject *self, PyObject *value)
{
  const btpy_list_object *obj = (const btpy_list_object *) self;
  // A value of another type is simply not in the list and raises no error. This test must come
  // before the cast below, which relies on the object's layout.
  if (obj->element_type == nullptr || Py_TYPE (value) != obj->element_type)
    return -1;

  const recpy_element_object *element = (const recpy_element_object *) value;
  // A step of 0 has to be ruled out before the remainder and the division below.
  if (element->thread != obj->thread || obj->step == 0)
    return -1;

  // The position is computed, not searched for, so it takes the same time for any length. With
  // first 10 and step -3, element 4 has distance -6 and index 2; element 5 has distance -5, which
  // -3 does not divide, so it is absent.
  __int128 distance = (__int128) element->number - obj->first;
  if (distance % obj->step != 0)
    return -1;
  __int128 index = distance / obj->step;
  // A negative index means the element lies before FIRST as seen in the direction of the step. The
  // upper test drops numbers at or past LAST.
  if (index < 0 || index >= btpy_list_length (self))
    return -1;
  return (Py_ssize_t) index;
}

static int
btpy_list_contains (PyObject *self, PyObject *value)
{
  return btpy_list_position (self, value) >= 0;
}

static PyObject *
btpy_list_index (PyObject *self, PyObject *value)
{
  Py_ssize_t index = btpy_list_position (self, value);
  if (index < 0)
    {
      PyErr_SetString (PyExc_ValueError, _("Not in list."));
      return nullptr;
    }
  return PyLong_FromSsize_t (index);
}

static PyObject *
btpy_list_count (PyObject *self, PyObject *value)
{
  // The numbers in a non-empty list are all different, so an element occurs once or not at all.
  return PyLong_FromLong (btpy_list_position (self, value) >= 0);
}

static bool
btpy_list_equal (PyObject *self, PyObject *other)
{
  const btpy_list_object *lhs = (const btpy_list_object *) self;
  const btpy_list_object *rhs = (const btpy_list_object *) other;
  // The stored bounds are compared, not the elements they yield. Lists from 1 to 4 and from 1 to
  // 5, both by 2, each hold 1 and 3 but are unequal.
  return (lhs->thread == rhs->thread
	  && lhs->element_type == rhs->element_type
	  && lhs->first == rhs->first && lhs->last == rhs->last
	  && lhs->step == rhs->step);
}

static PyObject *
btpy_list_richcompare (PyObject *self, PyObject *other, int op)
{
  return btpy_richcompare (self, other, op, btpy_list_equal);
}

/* ---- vorn.Record for a branch trace.  */

static PyObject *
recpy_bt_method (PyObject *self, void *closure)
{
  return PyUnicode_FromString ("btrace");
}

static PyObject *
recpy_bt_format (PyObject *self, void *closure)
{
  thread_info *tp = recpy_thread (((recpy_record_object *) self)->thread);
  if (tp == nullptr)
    Py_RETURN_NONE;
  const btrace_config *conf = btrace_conf (&tp->btrace);
  if (conf == nullptr)
    Py_RETURN_NONE;
  return PyUnicode_FromString (btrace_format_short_string (conf->format));
}

static PyObject *
recpy_bt_replay_position (PyObject *self, void *closure)
{
  PyObject *thread_obj = ((recpy_record_object *) self)->thread;
  thread_info *tp = recpy_thread (thread_obj);
  // Null here means that the thread is not replaying, which Python sees as None. Unlike the
  // queries that go through recpy_bt_fetched, this one does not fetch the trace first.
  if (tp == nullptr || tp->btrace.replay == nullptr)
    Py_RETURN_NONE;
  return btpy_insn_or_gap_new (thread_obj, tp,
			       btrace_insn_number (tp->btrace.replay.get ()));
}

/* The answer of a query that wants the trace brought up to date first;
   it is given the thread, whose trace is not empty.  */
typedef PyObject *(*recpy_bt_trace_query) (PyObject *thread_obj,
					   thread_info *tp);

static PyObject *
recpy_bt_fetched (PyObject *self, recpy_bt_trace_query query)
{
  PyObject *thread_obj = ((recpy_record_object *) self)->thread;
  thread_info *tp = recpy_thread (thread_obj);
  if (tp == nullptr)
    Py_RETURN_NONE;

  try
    {
      // The fetch must come before the test for emptiness, since it may be what fills the trace.
      // It can throw, as can the query, so both stand inside the try block.
      btrace_fetch (tp, record_btrace_get_cpu ());
      if (tp->btrace.functions.empty ())
	Py_RETURN_NONE;
      return query (thread_obj, tp);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }
}

static PyObject *
recpy_bt_begin_of (PyObject *thread_obj, thread_info *tp)
{
  btrace_insn_iterator iter;
  btrace_insn_begin (&iter, &tp->btrace);
  return btpy_insn_or_gap_new (thread_obj, tp, btrace_insn_number (&iter));
}

static PyObject *
recpy_bt_end_of (PyObject *thread_obj, thread_info *tp)
{
  btrace_insn_iterator iter;
  btrace_insn_end (&iter, &tp->btrace);
  // This is the number that instruction_history uses as its exclusive bound, so the end is not an
  // entry of that list. recpy_bt_goto recognizes the same number as the end of the trace.
  return btpy_insn_or_gap_new (thread_obj, tp, btrace_insn_number (&iter));
}

static PyObject *
recpy_bt_insn_history_of (PyObject *thread_obj, thread_info *tp)
{
  btrace_insn_iterator iter;
  btrace_insn_begin (&iter, &tp->btrace);
  // Only the two end numbers are read here. The list creates an instruction object when one is
  // asked for, so a long trace costs no more than a short one.
  Py_ssize_t first = btrace_insn_number (&iter);
  btrace_insn_end (&iter, &tp->btrace);
  Py_ssize_t last = btrace_insn_number (&iter);
  return btpy_list_new (thread_obj, first, last, 1, &recpy_insn_type);
}

static PyObject *
recpy_bt_call_history_of (PyObject *thread_obj, thread_info *tp)
{
  btrace_call_iterator iter;
  btrace_call_begin (&iter, &tp->btrace);
  Py_ssize_t first = btrace_call_number (&iter);
  btrace_call_end (&iter, &tp->btrace);
  Py_ssize_t last = btrace_call_number (&iter);
  return btpy_list_new (thread_obj, first, last, 1, &recpy_func_type);
}

static PyObject *
recpy_bt_begin (PyObject *self, void *closure)
{
  return recpy_bt_fetched (self, recpy_bt_begin_of);
}

static PyObject *
recpy_bt_end (PyObject *self, void *closure)
{
  return recpy_bt_fetched (self, recpy_bt_end_of);
}

static PyObject *
recpy_bt_instruction_history (PyObject *self, void *closure)
{
  return recpy_bt_fetched (self, recpy_bt_insn_history_of);
}

static PyObject *
recpy_bt_function_call_history (PyObject *self, void *closure)
{
  return recpy_bt_fetched (self, recpy_bt_call_history_of);
}

static PyObject *
recpy_bt_goto (PyObject *self, PyObject *args)
{
  thread_info *tp = recpy_thread (((recpy_record_object *) self)->thread);
  // This is tested before the arguments are parsed, so an empty trace is reported even if the
  // argument is wrong too.
  if (tp == nullptr || btrace_is_empty (tp))
    {
      PyErr_SetString (vornpy_vorn_error, _("Empty branch trace."));
      return nullptr;
    }

  PyObject *arg;
  if (!PyArg_ParseTuple (args, "O", &arg))
    return nullptr;
  // The exact type is required, because the cast below reads the number at its place in
  // recpy_element_object. A RecordGap is laid out differently and is refused, even when it came
  // from begin, end or replay_position.
  if (Py_TYPE (arg) != &recpy_insn_type)
    {
      PyErr_SetString (PyExc_TypeError, _("Argument must be instruction."));
      return nullptr;
    }
  Py_ssize_t number = ((const recpy_element_object *) arg)->number;

  try
    {
      btrace_insn_iterator iter;
      btrace_insn_end (&iter, &tp->btrace);
      // The end has a request of its own and is not passed on as an ordinary number. The object
      // that the record's end attribute returns takes this branch as long as the trace still ends
      // at the same number.
      if ((Py_ssize_t) btrace_insn_number (&iter) == number)
	target_goto_record_end ();
      else
	target_goto_record (number);
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return nullptr;
    }

  Py_RETURN_NONE;
}

// The initializers are positional, so their order must follow the members of recpy_method_ops. The
// getters share one signature, and the compiler would not notice two of them swapped.
const recpy_method_ops recpy_btrace_ops = {
  { recpy_bt_method,
    recpy_bt_format,
    recpy_bt_replay_position,
    recpy_bt_instruction_history,
    recpy_bt_function_call_history,
    recpy_bt_begin,
    recpy_bt_end },
  recpy_bt_goto,
};

/* ---- The types.  */

static PyGetSetDef recpy_insn_getset[] = {
  { "number", recpy_element_number, nullptr, "instruction number", nullptr },
  { "sal", recpy_insn_getter, nullptr, "associated symbol and line",
    (void *) recpy_bt_insn_sal },
  { "pc", recpy_insn_getter, nullptr, "instruction address",
    (void *) recpy_bt_insn_pc },
  { "data", recpy_insn_getter, nullptr, "raw instruction data",
    (void *) recpy_bt_insn_data },
  { "decoded", recpy_insn_getter, nullptr, "decoded instruction",
    (void *) recpy_bt_insn_decoded },
  { "size", recpy_insn_getter, nullptr, "instruction size in byte",
    (void *) recpy_bt_insn_size },
  { "is_speculative", recpy_insn_getter, nullptr,
    "if the instruction was   executed speculatively",
    (void *) recpy_bt_insn_is_speculative },
  { nullptr }
};

// The last field of each entry is the closure that recpy_func_getter casts and calls, so it must
// be a recpy_func_query. The number has its own getter and leaves the closure null.
static PyGetSetDef recpy_func_getset[] = {
  { "number", recpy_element_number, nullptr, "function segment number",
    nullptr },
  { "level", recpy_func_getter, nullptr, "call stack level",
    (void *) recpy_bt_func_level },
  { "symbol", recpy_func_getter, nullptr, "associated line and symbol",
    (void *) recpy_bt_func_symbol },
  { "instructions", recpy_func_getter, nullptr,
    "list of instructions in this function segment",
    (void *) recpy_bt_func_instructions },
  { "up", recpy_func_getter, nullptr, "caller or returned-to function segment",
    (void *) recpy_bt_func_up },
  { "prev", recpy_func_getter, nullptr, "previous segment of this function",
    (void *) recpy_bt_func_prev },
  { "next", recpy_func_getter, nullptr, "next segment of this function",
    (void *) recpy_bt_func_next },
  { nullptr }
};

static PyGetSetDef recpy_gap_getset[] = {
  { "number", recpy_gap_number, nullptr, "element number", nullptr },
  { "reason_code", recpy_gap_reason_code, nullptr, "reason code", nullptr },
  { "reason_string", recpy_gap_reason_string, nullptr, "reason string",
    nullptr },
  { nullptr }
};

static PyMethodDef btpy_list_methods[] = {
  { "count", btpy_list_count, METH_O, "count number of occurrences" },
  { "index", btpy_list_index, METH_O, "index of entry" },
  { nullptr }
};

// Python finds these slots by position, so the null entries have to stay in place.
static PySequenceMethods btpy_list_sequence_methods = {
  btpy_list_length,		/* sq_length */
  nullptr,			/* sq_concat */
  nullptr,			/* sq_repeat */
  btpy_list_item,		/* sq_item */
  nullptr,			/* was_sq_slice */
  nullptr,			/* sq_ass_item */
  nullptr,			/* was_sq_ass_slice */
  btpy_list_contains,		/* sq_contains */
};

// With mp_subscript set, Python uses it for list[x], which is how negative indices and slices get
// to btpy_list_subscript. sq_item still serves iteration.
static PyMappingMethods btpy_list_mapping_methods = {
  btpy_list_length,		/* mp_length */
  btpy_list_subscript,		/* mp_subscript */
  nullptr,			/* mp_ass_subscript */
};

// Only the headers are set here and all other fields start as zero. vornpy_initialize_btrace fills
// them in and must succeed before any of the constructors above is used.
PyTypeObject recpy_insn_type = { PyVarObject_HEAD_INIT (nullptr, 0) };
PyTypeObject recpy_func_type = { PyVarObject_HEAD_INIT (nullptr, 0) };
PyTypeObject recpy_gap_type = { PyVarObject_HEAD_INIT (nullptr, 0) };
PyTypeObject btpy_list_type = { PyVarObject_HEAD_INIT (nullptr, 0) };

/* The fields the two element types share.  */

static void
recpy_element_type_init (PyTypeObject *type, const char *name,
			 const char *doc, PyGetSetDef *getset)
{
  type->tp_name = name;
  type->tp_basicsize = sizeof (recpy_element_object);
  type->tp_dealloc = recpy_dealloc;
  type->tp_hash = recpy_element_hash;
  type->tp_flags = Py_TPFLAGS_DEFAULT;
  type->tp_doc = doc;
  type->tp_richcompare = recpy_element_richcompare;
  type->tp_getset = getset;
  // Set explicitly because a static type based directly on object does not inherit tp_new, and
  // Python could then not call the type. Objects made this way are zero-filled, which is where the
  // null threads and zero steps come from.
  type->tp_new = PyType_GenericNew;
}

int
vornpy_initialize_btrace ()
{
  PyTypeObject *insn_type = py_insn_get_insn_type ();
  if (insn_type == nullptr)
    return -1;

  recpy_element_type_init (&recpy_insn_type, "vorn.RecordInstruction",
			   "VORN recorded instruction object",
			   recpy_insn_getset);
  // The base has to be set before PyType_Ready, which works out inheritance from it. It makes
  // every RecordInstruction an instance of the general instruction type as well.
  recpy_insn_type.tp_base = insn_type;
  recpy_element_type_init (&recpy_func_type, "vorn.RecordFunctionSegment",
			   "VORN record function segment object",
			   recpy_func_getset);

  recpy_gap_type.tp_name = "vorn.RecordGap";
  recpy_gap_type.tp_basicsize = sizeof (recpy_gap_object);
  recpy_gap_type.tp_flags = Py_TPFLAGS_DEFAULT;
  recpy_gap_type.tp_doc = "VORN recorded gap object";
  recpy_gap_type.tp_getset = recpy_gap_getset;
  recpy_gap_type.tp_new = PyType_GenericNew;

  btpy_list_type.tp_name = "vorn.BtraceObjectList";
  btpy_list_type.tp_basicsize = sizeof (btpy_list_object);
  // The elements' dealloc function fits here too, because the thread is the first field after the
  // header in both structures.
  btpy_list_type.tp_dealloc = recpy_dealloc;
  btpy_list_type.tp_as_sequence = &btpy_list_sequence_methods;
  btpy_list_type.tp_as_mapping = &btpy_list_mapping_methods;
  // Lists compare by value but cannot be hashed, so they serve neither as dictionary keys nor as
  // set members.
  btpy_list_type.tp_hash = PyObject_HashNotImplemented;
  btpy_list_type.tp_flags = Py_TPFLAGS_DEFAULT;
  btpy_list_type.tp_doc = "VORN btrace list object";
  btpy_list_type.tp_richcompare = btpy_list_richcompare;
  btpy_list_type.tp_methods = btpy_list_methods;
  btpy_list_type.tp_new = PyType_GenericNew;

  // PyType_Ready completes each type from the fields set above, so it has to come last. On failure
  // it leaves a Python error set, and -1 passes that on to the caller.
  if (PyType_Ready (&recpy_insn_type) < 0
      || PyType_Ready (&recpy_func_type) < 0
      || PyType_Ready (&recpy_gap_type) < 0
      || PyType_Ready (&btpy_list_type) < 0)
    return -1;
  return 0;
}
