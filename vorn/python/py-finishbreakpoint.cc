// vorn.FinishBreakpoint: a temporary breakpoint at the return address of
// a frame that reads the function's return value, and tells Python when
// the frame was left another way.

#include "vorn/python/python-internal.h"

#include "vorn/arch-utils.h"
#include "vorn/blockframe.h"
#include "vorn/breakpoint.h"
#include "vorn/frame.h"
#include "vorn/infcmd.h"
#include "vorn/inferior.h"
#include "vorn/location.h"
#include "vorn/observable.h"
#include "vorn/progspace.h"
#include "vorn/symtab.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vorn/value.h"
#include "vorn/vorntypes.h"

struct finish_breakpoint_object
{
  /* The Breakpoint part; must come first.  */
  vornpy_breakpoint_object py_bp;

  /* The Symbol and the Value of the function being finished, both set
     or both null (no return value can be computed).  */
  PyObject *func_symbol;
  PyObject *function_value;

  /* Null until the hit; then the returned Value, or None.  */
  PyObject *return_value;
};

extern PyTypeObject finish_breakpoint_object_type;

static PyObject *
bpfinishpy_get_returnvalue (PyObject *self, void *closure)
{
  struct finish_breakpoint_object *self_finishbp =
    (struct finish_breakpoint_object *) self;

  if (!self_finishbp->return_value)
    Py_RETURN_NONE;

  Py_INCREF (self_finishbp->return_value);
  return self_finishbp->return_value;
}

static void
bpfinishpy_dealloc (PyObject *self)
{
  struct finish_breakpoint_object *self_bpfinish =
    (struct finish_breakpoint_object *) self;

  Py_XDECREF (self_bpfinish->func_symbol);
  Py_XDECREF (self_bpfinish->function_value);
  Py_XDECREF (self_bpfinish->return_value);
  Py_XDECREF (self_bpfinish->py_bp.dict);
  Py_TYPE (self)->tp_free (self);
}

/* Before the stop method: the return value, read at the return
   address.  */

void
bpfinishpy_pre_stop_hook (struct vornpy_breakpoint_object *bp_obj)
{
  struct finish_breakpoint_object *self_finishbp =
	(struct finish_breakpoint_object *) bp_obj;

  /* Can compute return_value only once.  */
  vorn_assert (!self_finishbp->return_value);

  if (!self_finishbp->func_symbol)
    return;

  try
    {
      struct symbol *func_symbol =
	symbol_object_to_symbol (self_finishbp->func_symbol);
      struct value *function =
	value_object_to_value (self_finishbp->function_value);
      struct value *ret =
	get_return_value (func_symbol, function);

      if (ret)
	{
	  self_finishbp->return_value = value_to_value_object (ret);
	  if (!self_finishbp->return_value)
	    vornpy_print_stack ();
	}
      else
	{
	  Py_INCREF (Py_None);
	  self_finishbp->return_value = Py_None;
	}
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      vornpy_print_stack ();
    }
}

/* After the stop method: the breakpoint has done its job.  */

void
bpfinishpy_post_stop_hook (struct vornpy_breakpoint_object *bp_obj)
{
  try
    {
      /* Can't delete it here, but it will be removed at the next stop.  */
      disable_breakpoint (bp_obj->bp);
      bp_obj->bp->disposition = disp_del_at_next_stop;
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      vornpy_print_stack ();
    }
}

/* The constructor.  */

static int
bpfinishpy_init (PyObject *self, PyObject *args, PyObject *kwargs)
{
  struct finish_breakpoint_object *self_bpfinish =
      (struct finish_breakpoint_object *) self;
  PyObject *frame_obj = nullptr;
  int thread;
  frame_info_ptr frame = nullptr; /* init for gcc -Wall */
  frame_info_ptr prev_frame = nullptr;
  struct frame_id frame_id;
  PyObject *internal = nullptr;
  int internal_bp = 0;
  CORE_ADDR pc;
  static const char *keywords[] = { "frame", "internal", nullptr };

  if (!vorn_PyArg_ParseTupleAndKeywords (args, kwargs, "|OO", keywords,
					 &frame_obj, &internal))
    return -1;

  try
    {
      /* Default frame to newest frame if necessary.  */
      if (frame_obj == nullptr)
	frame = get_current_frame ();
      else
	frame = frame_object_to_frame_info (frame_obj);

      if (frame == nullptr)
	{
	  PyErr_SetString (PyExc_ValueError,
			   _("Invalid ID for the `frame' object."));
	}
      else
	{
	  prev_frame = get_prev_frame (frame);
	  if (prev_frame == 0)
	    {
	      PyErr_SetString (PyExc_ValueError,
			       _("\"FinishBreakpoint\" not "
				 "meaningful in the outermost "
				 "frame."));
	    }
	  else if (get_frame_type (prev_frame) == DUMMY_FRAME)
	    {
	      PyErr_SetString (PyExc_ValueError,
			       _("\"FinishBreakpoint\" cannot "
				 "be set on a dummy frame."));
	    }
	  else
	    /* Get the frame id of the caller: the breakpoint stops in
	       that frame only.  */
	    frame_id = get_frame_id (prev_frame);
	}
    }
  catch (const vorn_exception &except)
    {
      vornpy_convert_exception (except);
      return -1;
    }

  if (PyErr_Occurred ())
    return -1;

  if (inferior_ptid == null_ptid)
    {
      PyErr_SetString (PyExc_ValueError,
		       _("No thread currently selected."));
      return -1;
    }

  thread = inferior_thread ()->global_num;

  if (internal)
    {
      internal_bp = PyObject_IsTrue (internal);
      if (internal_bp == -1)
	{
	  PyErr_SetString (PyExc_ValueError,
			   _("The value of `internal' must be a boolean."));
	  return -1;
	}
    }

  /* Find the function whose return value is wanted; anything that goes
     wrong here only means there is none.  */
  self_bpfinish->return_value = nullptr;
  self_bpfinish->function_value = nullptr;
  self_bpfinish->func_symbol = nullptr;

  try
    {
      if (get_frame_pc_if_available (frame, &pc))
	{
	  struct symbol *function = find_pc_function (pc);
	  if (function != nullptr)
	    {
	      struct type *ret_type =
		check_typedef (function->type ()->target_type ());

	      /* Remember only non-void return types.  */
	      if (ret_type->code () != TYPE_CODE_VOID)
		{
		  struct value *func_value;

		  /* Ignore Python errors at this stage.  */
		  self_bpfinish->func_symbol
		    = symbol_to_symbol_object (function);
		  func_value = read_var_value (function, nullptr, frame);
		  self_bpfinish->function_value
		    = value_to_value_object (func_value);
		  PyErr_Clear ();
		}
	    }
	}
    }
  catch (const vorn_exception &except)
    {
      /* Ignore the error: no return value will be given.  */
    }

  if (self_bpfinish->func_symbol == nullptr
      || self_bpfinish->function_value == nullptr)
    {
      /* Won't be able to compute return value.  */
      Py_XDECREF (self_bpfinish->func_symbol);
      Py_XDECREF (self_bpfinish->function_value);

      self_bpfinish->func_symbol = nullptr;
      self_bpfinish->function_value = nullptr;
    }

  bppy_pending_object = &self_bpfinish->py_bp;
  bppy_pending_object->number = -1;
  bppy_pending_object->bp = nullptr;

  try
    {
      /* Set a breakpoint on the return address.  */
      location_spec_up locspec
	= new_address_location_spec (get_frame_pc (prev_frame), nullptr, 0);
      create_breakpoint (vornpy_enter::get_vornarch (),
			 locspec.get (), nullptr, thread, nullptr, false,
			 0,
			 1 /*temp_flag*/,
			 bp_breakpoint,
			 0,
			 AUTO_BOOLEAN_TRUE,
			 &code_breakpoint_ops,
			 0, 1, internal_bp, 0);
    }
  catch (const vorn_exception &except)
    {
      bppy_pending_object = nullptr;
      vornpy_convert_exception (except);
      return -1;
    }

  /* The created observer binds the object; nothing else may.  */
  if (self_bpfinish->py_bp.bp == nullptr)
    {
      PyErr_Format (PyExc_RuntimeError, _("Breakpoint %d is invalid."),
		    self_bpfinish->py_bp.number);
      return -1;
    }

  self_bpfinish->py_bp.bp->frame_id = frame_id;
  self_bpfinish->py_bp.is_finish_bp = 1;

  /* Bind the breakpoint with the current program space.  */
  self_bpfinish->py_bp.bp->pspace = current_program_space;

  return 0;
}

/* Out-of-scope detection.  */

static void
bpfinishpy_out_of_scope (struct finish_breakpoint_object *bpfinish_obj)
{
  vornpy_breakpoint_object *bp_obj = (vornpy_breakpoint_object *) bpfinish_obj;
  PyObject *py_obj = (PyObject *) bp_obj;

  if (bpfinish_obj->py_bp.bp->enable_state == bp_enabled
      && PyObject_HasAttrString (py_obj, "out_of_scope"))
    {
      vornpy_object_ref meth_result (PyObject_CallMethod (py_obj,
							  "out_of_scope",
							  nullptr));
      if (meth_result == nullptr)
	vornpy_print_stack ();
    }

  delete_breakpoint (bpfinish_obj->py_bp.bp);
}

/* Whether B, a finish breakpoint other than BP_STOPPED, can no longer be
   reached; if so, tell its object and delete it.  */

static void
bpfinishpy_detect_out_scope_cb (struct breakpoint *b,
				struct breakpoint *bp_stopped)
{
  PyObject *py_bp = (PyObject *) b->py_bp_object;

  /* Trigger out_of_scope if this is breakpoint B is a finish breakpoint
     and B is not the one that caused the stop.  */
  if (py_bp != nullptr
      && ((vornpy_breakpoint_object *) py_bp)->is_finish_bp)
    {
      struct finish_breakpoint_object *finish_bp =
	(struct finish_breakpoint_object *) py_bp;

      if (b == bp_stopped)
	return;

      try
	{
	  if (b->pspace == current_inferior ()->pspace
	      && (!target_has_registers ()
		  || !frame_find_by_id (b->frame_id)))
	    bpfinishpy_out_of_scope (finish_bp);
	}
      catch (const vorn_exception &except)
	{
	  vornpy_convert_exception (except);
	  vornpy_print_stack ();
	}
    }
}

static void
bpfinishpy_handle_stop (struct bpstat *bs, int print_frame)
{
  if (!vorn_python_initialized)
    return;

  vornpy_enter enter_py;

  for (breakpoint *bp : all_breakpoints_safe ())
    bpfinishpy_detect_out_scope_cb
      (bp, bs == nullptr ? nullptr : bs->breakpoint_at);
}

static void
bpfinishpy_handle_exit (struct inferior *inf)
{
  if (!vorn_python_initialized)
    return;

  vornpy_enter enter_py (target_vornarch ());

  for (breakpoint *bp : all_breakpoints_safe ())
    bpfinishpy_detect_out_scope_cb (bp, nullptr);
}

int
vornpy_initialize_finishbreakpoints ()
{
  if (!vornpy_breakpoint_init_breakpoint_type ())
    return -1;

  if (PyType_Ready (&finish_breakpoint_object_type) < 0)
    return -1;

  if (vorn_pymodule_addobject (vorn_module, "FinishBreakpoint",
			       (PyObject *) &finish_breakpoint_object_type)
      < 0)
    return -1;

  vorn::observers::normal_stop.attach (bpfinishpy_handle_stop,
				       "py-finishbreakpoint");
  vorn::observers::inferior_exit.attach (bpfinishpy_handle_exit,
					 "py-finishbreakpoint");

  return 0;
}

static PyGetSetDef finish_breakpoint_object_getset[] = {
  { "return_value", bpfinishpy_get_returnvalue, nullptr,
  "vorn.Value object representing the return value, if any. \
None otherwise.", nullptr },
    { nullptr }  /* Sentinel.  */
};

PyTypeObject finish_breakpoint_object_type =
{
  PyVarObject_HEAD_INIT (nullptr, 0)
  "vorn.FinishBreakpoint",	  /*tp_name*/
  sizeof (struct finish_breakpoint_object),  /*tp_basicsize*/
  0,				  /*tp_itemsize*/
  bpfinishpy_dealloc,		  /*tp_dealloc*/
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
  "VORN finish breakpoint object", /* tp_doc */
  0,				  /* tp_traverse */
  0,				  /* tp_clear */
  0,				  /* tp_richcompare */
  0,				  /* tp_weaklistoffset */
  0,				  /* tp_iter */
  0,				  /* tp_iternext */
  0,				  /* tp_methods */
  0,				  /* tp_members */
  finish_breakpoint_object_getset,/* tp_getset */
  &breakpoint_object_type,	  /* tp_base */
  0,				  /* tp_dict */
  0,				  /* tp_descr_get */
  0,				  /* tp_descr_set */
  0,				  /* tp_dictoffset */
  bpfinishpy_init,		  /* tp_init */
  0,				  /* tp_alloc */
  0				  /* tp_new */
};
