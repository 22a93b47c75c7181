// The Ada tasks of a program, read from the run time's task control
// blocks, and the commands that list them, switch to them and run
// commands in them.

#include "vorn/defs.h"

#include <string.h>

#include <unordered_set>

#include "vorn/ada-lang.h"
#include "vorn/arch-utils.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-option.h"
#include "vorn/cli/cli-style.h"
#include "vorn/cli/cli-utils.h"
#include "vorn/command.h"
#include "vorn/findvar.h"
#include "vorn/frame.h"
#include "vorn/inferior.h"
#include "vorn/language.h"
#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/observable.h"
#include "vorn/parse.h"
#include "vorn/progspace.h"
#include "vorn/stack.h"
#include "vorn/symtab.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"
#include "vornsupport/print-utils.h"

/* The run time's task states, as it stores them.  */
enum task_states
{
  Unactivated,
  Runnable,
  Terminated,
  Activator_Sleep,
  Acceptor_Sleep,
  Entry_Caller_Sleep,
  Async_Select_Sleep,
  Delay_Sleep,
  Master_Completion_Sleep,
  Master_Phase_2_Sleep,
  Interrupt_Server_Idle_Sleep,
  Interrupt_Server_Blocked_Interrupt_Sleep,
  Timer_Server_Sleep,
  AST_Server_Sleep,
  Asynchronous_Hold,
  Interrupt_Server_Blocked_On_Event_Flag,
  Activating,
  Acceptor_Delay_Sleep
};

/* The state texts of the task table and of the detail view, by state; an
   empty text has no name of its own.  */
static const char *const task_states[] = {
  N_("Unactivated"),
  N_("Runnable"),
  N_("Terminated"),
  N_("Child Activation Wait"),
  N_("Accept or Select Term"),
  N_("Waiting on entry call"),
  N_("Async Select Wait"),
  N_("Delay Sleep"),
  N_("Child Termination Wait"),
  N_("Wait Child in Term Alt"),
  "",
  "",
  "",
  "",
  N_("Asynchronous Hold"),
  "",
  N_("Activating"),
  N_("Selective Wait")
};

static const char *const long_task_states[] = {
  N_("Unactivated"),
  N_("Runnable"),
  N_("Terminated"),
  N_("Waiting for child activation"),
  N_("Blocked in accept or select with terminate"),
  N_("Waiting on entry call"),
  N_("Asynchronous Selective Wait"),
  N_("Delay Sleep"),
  N_("Waiting for children termination"),
  N_("Waiting for children in terminate alternative"),
  "",
  "",
  "",
  "",
  N_("Asynchronous Hold"),
  "",
  N_("Activating"),
  N_("Blocked in selective wait statement")
};

/* Field numbers in the run time's records; -1 for an optional field the
   run time lacks.  */
struct atcb_fieldnos
{
  int common;
  int entry_calls;
  int atc_nesting_level;
  int state;
  int parent;
  int priority;
  int image;
  int image_len;
  int activation_link;
  int call;
  int ll;
  int base_cpu;
  int ll_thread;
  int ll_lwp;
  int call_self;
};

/* The layout of the run time's records in one program space.  */
struct ada_tasks_pspace_data
{
  int initialized_p = 0;
  struct type *atcb_type = nullptr;
  struct type *atcb_common_type = nullptr;
  struct type *atcb_ll_type = nullptr;
  struct type *atcb_call_type = nullptr;
  atcb_fieldnos atcb_fieldno {};
  uint32_t cpu_id_offset = 0;

  /* The fields of a task-name fat string, found on its first use; they
     belong to this layout, so a new program's run time finds its own.  */
  int fat_string_p_array = -1;
  int fat_string_p_bounds = -1;
  int fat_string_ub0 = -1;
};

static const registry<program_space>::key<ada_tasks_pspace_data>
  ada_tasks_pspace_data_handle;

enum ada_known_tasks_kind
{
  ADA_TASKS_UNKNOWN = 0,
  ADA_TASKS_NOT_FOUND = 1,
  ADA_TASKS_ARRAY = 2,
  ADA_TASKS_LIST = 3,
};

/* Where one inferior's run time lists its tasks, and the tasks it listed
   at the last look.  */
struct ada_tasks_inferior_data
{
  enum ada_known_tasks_kind known_tasks_kind = ADA_TASKS_UNKNOWN;
  CORE_ADDR known_tasks_addr = 0;
  struct type *known_tasks_element = nullptr;
  unsigned int known_tasks_length = 0;
  bool task_list_valid_p = false;
  std::vector<ada_task_info> task_list;
};

static const registry<inferior>::key<ada_tasks_inferior_data>
  ada_tasks_inferior_data_handle;

/* The array length assumed when the debug information gives none.  */
#define MAX_NUMBER_OF_KNOWN_TASKS 1000

/* The longest task name kept.  */
#define MAX_TASK_NAME_LEN 256

static ada_tasks_pspace_data *
get_ada_tasks_pspace_data (struct program_space *pspace)
{
  ada_tasks_pspace_data *data = ada_tasks_pspace_data_handle.get (pspace);
  if (data == nullptr)
    data = ada_tasks_pspace_data_handle.emplace (pspace);
  return data;
}

static ada_tasks_inferior_data *
get_ada_tasks_inferior_data (inferior *inf)
{
  ada_tasks_inferior_data *data = ada_tasks_inferior_data_handle.get (inf);
  if (data == nullptr)
    data = ada_tasks_inferior_data_handle.emplace (inf);
  return data;
}

/* Task numbers, ids and threads.  */

std::string
task_to_str (int taskno, const ada_task_info *task_info)
{
  if (task_info->name[0] == '\0')
    return string_printf ("%d", taskno);
  return string_printf ("%d \"%s\"", taskno, task_info->name);
}

int
ada_task_is_alive (const ada_task_info *task_info)
{
  return task_info->state != Terminated;
}

int
ada_get_task_number (thread_info *thread)
{
  inferior *inf = thread->inf;
  vorn_assert (inf != nullptr);
  ada_tasks_inferior_data *data = get_ada_tasks_inferior_data (inf);

  for (size_t i = 0; i < data->task_list.size (); i++)
    if (data->task_list[i].ptid == thread->ptid)
      return i + 1;
  return 0;
}

static int
get_task_number_from_id (CORE_ADDR task_id, inferior *inf)
{
  ada_tasks_inferior_data *data = get_ada_tasks_inferior_data (inf);

  for (size_t i = 0; i < data->task_list.size (); i++)
    if (data->task_list[i].task_id == task_id)
      return i + 1;
  return 0;
}

int
valid_task_id (int task_num)
{
  ada_build_task_list ();
  ada_tasks_inferior_data *data
    = get_ada_tasks_inferior_data (current_inferior ());
  return task_num > 0 && task_num <= (int) data->task_list.size ();
}

ada_task_info *
ada_get_task_info_from_ptid (ptid_t ptid)
{
  ada_build_task_list ();
  ada_tasks_inferior_data *data
    = get_ada_tasks_inferior_data (current_inferior ());

  for (ada_task_info &task : data->task_list)
    if (task.ptid == ptid)
      return &task;
  return nullptr;
}

void
iterate_over_live_ada_tasks
  (vorn::function_view<void (ada_task_info *)> iterator)
{
  ada_build_task_list ();
  ada_tasks_inferior_data *data
    = get_ada_tasks_inferior_data (current_inferior ());

  for (ada_task_info &task : data->task_list)
    if (ada_task_is_alive (&task))
      iterator (&task);
}

/* Layout discovery.  */

/* The type of the run time's global type symbol NAME, matched literally,
   or null.  */
static struct type *
lookup_runtime_type (const char *name)
{
  struct symbol *sym
    = lookup_symbol_in_language (name, nullptr, STRUCT_DOMAIN, language_c,
				 nullptr).symbol;
  return sym != nullptr ? sym->type () : nullptr;
}

vorn::optional<std::string>
ada_get_tcb_types_info ()
{
  struct type *type
    = lookup_runtime_type ("system__tasking__ada_task_control_block___XVE");
  if (type != nullptr)
    type = ada_template_to_fixed_record_type_1 (type, nullptr, 0, nullptr, 0);
  else
    {
      type = lookup_runtime_type ("system__tasking__ada_task_control_block");
      if (type == nullptr)
	return std::string (_("Cannot find Ada_Task_Control_Block type"));
    }

  struct type *common_type
    = lookup_runtime_type ("system__tasking__common_atcb");
  if (common_type == nullptr)
    return std::string (_("Cannot find Common_ATCB type"));
  struct type *ll_type
    = lookup_runtime_type ("system__task_primitives__private_data");
  if (ll_type == nullptr)
    return std::string (_("Cannot find Private_Data type"));
  struct type *call_type
    = lookup_runtime_type ("system__tasking__entry_call_record");
  if (call_type == nullptr)
    return std::string (_("Cannot find Entry_Call_Record type"));

  atcb_fieldnos fieldnos;
  fieldnos.common = ada_get_field_index (type, "common", 0);
  fieldnos.entry_calls = ada_get_field_index (type, "entry_calls", 1);
  fieldnos.atc_nesting_level
    = ada_get_field_index (type, "atc_nesting_level", 1);
  fieldnos.state = ada_get_field_index (common_type, "state", 0);
  fieldnos.parent = ada_get_field_index (common_type, "parent", 1);
  fieldnos.priority = ada_get_field_index (common_type, "base_priority", 0);
  fieldnos.image = ada_get_field_index (common_type, "task_image", 1);
  fieldnos.image_len = ada_get_field_index (common_type, "task_image_len", 1);
  fieldnos.activation_link
    = ada_get_field_index (common_type, "activation_link", 1);
  fieldnos.call = ada_get_field_index (common_type, "call", 1);
  fieldnos.ll = ada_get_field_index (common_type, "ll", 0);
  fieldnos.base_cpu = ada_get_field_index (common_type, "base_cpu", 0);
  fieldnos.ll_thread = ada_get_field_index (ll_type, "thread", 0);
  fieldnos.ll_lwp = ada_get_field_index (ll_type, "lwp", 1);
  fieldnos.call_self = ada_get_field_index (call_type, "self", 0);

  /* Some run times name the kernel's thread number otherwise.  */
  if (fieldnos.ll_lwp < 0)
    fieldnos.ll_lwp = ada_get_field_index (ll_type, "thread_id", 1);

  uint32_t cpu_id_offset = 0;
  bound_minimal_symbol first_id_sym
    = lookup_bound_minimal_symbol ("__gnat_vorn_cpu_first_id");
  if (first_id_sym.minsym != nullptr)
    {
      CORE_ADDR addr = first_id_sym.value_address ();
      struct type *u32 = builtin_type (target_vornarch ())->builtin_uint32;
      cpu_id_offset = value_as_long (value_at (u32, addr));
    }

  ada_tasks_pspace_data *pspace_data
    = get_ada_tasks_pspace_data (current_program_space);
  pspace_data->initialized_p = 1;
  pspace_data->atcb_type = type;
  pspace_data->atcb_common_type = common_type;
  pspace_data->atcb_ll_type = ll_type;
  pspace_data->atcb_call_type = call_type;
  pspace_data->atcb_fieldno = fieldnos;
  pspace_data->cpu_id_offset = cpu_id_offset;
  pspace_data->fat_string_p_array = -1;
  pspace_data->fat_string_p_bounds = -1;
  pspace_data->fat_string_ub0 = -1;
  return {};
}

/* Reading one task.  */

/* Copy at most MAX_TASK_NAME_LEN bytes of the fat string VAL into DEST,
   which ends with a NUL.  */
static void
read_fat_string_value (char *dest, struct value *val,
		       ada_tasks_pspace_data *pspace_data)
{
  struct type *type = value_type (val);

  if (pspace_data->fat_string_p_array < 0)
    {
      int array_fieldno = ada_get_field_index (type, "P_ARRAY", 0);
      int bounds_fieldno = ada_get_field_index (type, "P_BOUNDS", 0);

      struct type *bounds_type
	= check_typedef (type)->field (bounds_fieldno).type ();
      if (bounds_type->code () == TYPE_CODE_PTR)
	bounds_type = bounds_type->target_type ();
      bounds_type = check_typedef (bounds_type);
      if (bounds_type->code () != TYPE_CODE_STRUCT)
	error (_("Unknown task name format. Aborting"));
      pspace_data->fat_string_ub0
	= ada_get_field_index (bounds_type, "UB0", 0);
      pspace_data->fat_string_p_bounds = bounds_fieldno;
      pspace_data->fat_string_p_array = array_fieldno;
    }

  struct value *bounds_val
    = value_ind (value_field (val, pspace_data->fat_string_p_bounds));
  LONGEST len
    = value_as_long (value_field (bounds_val, pspace_data->fat_string_ub0));
  len = std::clamp<LONGEST> (len, 0, MAX_TASK_NAME_LEN);

  CORE_ADDR addr
    = value_as_address (value_field (val, pspace_data->fat_string_p_array));
  read_memory (addr, (vorn_byte *) dest, len);
  dest[len] = '\0';
}

/* The part of a symbol's linkage NAME after its last pair of
   underscores.  */
static const char *
name_after_last_double_underscore (const char *name)
{
  const char *start = name;
  for (const char *p = name; *p != '\0'; p++)
    if (p[0] == '_' && p[1] == '_')
      start = p + 2;
  return start;
}

static ptid_t
ptid_from_atcb_common (struct value *common_value,
		       ada_tasks_pspace_data *pspace_data)
{
  const atcb_fieldnos &fieldno = pspace_data->atcb_fieldno;
  struct value *ll_value = value_field (common_value, fieldno.ll);

  CORE_ADDR lwp = 0;
  if (fieldno.ll_lwp >= 0)
    lwp = value_as_address (value_field (ll_value, fieldno.ll_lwp));
  ULONGEST thread = value_as_long (value_field (ll_value, fieldno.ll_thread));

  return target_get_ada_task_ptid (lwp, thread);
}

/* The run time's record layout in the current program space, found now
   if it was not yet.  */
static ada_tasks_pspace_data *
get_tcb_layout ()
{
  ada_tasks_pspace_data *pspace_data
    = get_ada_tasks_pspace_data (current_program_space);

  if (!pspace_data->initialized_p)
    {
      vorn::optional<std::string> err = ada_get_tcb_types_info ();
      if (err.has_value ())
	error (_("%s. Aborting"), err->c_str ());
    }
  return pspace_data;
}

static void
read_atcb (CORE_ADDR task_id, ada_task_info *task_info)
{
  *task_info = ada_task_info ();

  ada_tasks_pspace_data *pspace_data = get_tcb_layout ();
  const atcb_fieldnos &fieldno = pspace_data->atcb_fieldno;

  struct value *tcb_value = value_at_lazy (pspace_data->atcb_type, task_id);
  struct value *common_value = value_field (tcb_value, fieldno.common);

  task_info->task_id = task_id;

  if (fieldno.image_len == -1)
    {
      if (fieldno.image >= 0)
	read_fat_string_value (task_info->name,
			       value_field (common_value, fieldno.image),
			       pspace_data);
      else
	{
	  bound_minimal_symbol msym = lookup_minimal_symbol_by_pc (task_id);
	  if (msym.minsym != nullptr)
	    {
	      const char *name
		= name_after_last_double_underscore
		    (msym.minsym->linkage_name ());
	      strncpy (task_info->name, name, MAX_TASK_NAME_LEN);
	      task_info->name[MAX_TASK_NAME_LEN] = '\0';
	    }
	  else
	    strcpy (task_info->name, "Ravenscar task");
	}
    }
  else if (fieldno.image >= 0)
    {
      LONGEST len
	= value_as_long (value_field (common_value, fieldno.image_len));
      len = std::clamp<LONGEST> (len, 0, MAX_TASK_NAME_LEN);
      struct value *image = value_field (common_value, fieldno.image);
      len = std::min<LONGEST> (len, value_type (image)->length ());
      memcpy (task_info->name, value_contents (image).data (), len);
      task_info->name[len] = '\0';
    }
  /* A length without its text names nothing: the name stays empty.  */

  task_info->state = value_as_long (value_field (common_value, fieldno.state));
  task_info->priority
    = value_as_long (value_field (common_value, fieldno.priority));
  if (fieldno.parent >= 0)
    task_info->parent
      = value_as_address (value_field (common_value, fieldno.parent));

  if (task_info->state == Entry_Caller_Sleep
      && fieldno.atc_nesting_level > 0 && fieldno.entry_calls > 0)
    {
      LONGEST level
	= value_as_long (value_field (tcb_value, fieldno.atc_nesting_level));
      struct value *entry_calls
	= ada_coerce_to_simple_array_ptr (value_field (tcb_value,
						       fieldno.entry_calls));
      struct value *entry_call = value_subscript (entry_calls, level);
      struct type *call_type = value_type (entry_call);
      int called_fieldno = ada_get_field_index (call_type, "called_task", 0);
      task_info->called_task
	= value_as_address (value_field (entry_call, called_fieldno));
    }

  if (fieldno.call >= 0)
    {
      CORE_ADDR call
	= value_as_address (value_field (common_value, fieldno.call));
      if (call != 0)
	{
	  struct value *call_value
	    = value_at_lazy (pspace_data->atcb_call_type, call);
	  task_info->caller_task
	    = value_as_address (value_field (call_value, fieldno.call_self));
	}
    }

  task_info->base_cpu
    = (pspace_data->cpu_id_offset
       + value_as_long (value_field (common_value, fieldno.base_cpu)));

  if (ada_task_is_alive (task_info))
    task_info->ptid = ptid_from_atcb_common (common_value, pspace_data);
  else
    task_info->ptid = null_ptid;
}

static void
add_ada_task (CORE_ADDR task_id, inferior *inf)
{
  ada_task_info task_info;
  ada_tasks_inferior_data *data = get_ada_tasks_inferior_data (inf);

  read_atcb (task_id, &task_info);
  data->task_list.push_back (task_info);
}

/* Reading the list.  */

static bool
read_known_tasks_array (ada_tasks_inferior_data *data)
{
  const int target_ptr_byte = data->known_tasks_element->length ();
  const size_t known_tasks_size
    = (size_t) target_ptr_byte * data->known_tasks_length;
  vorn::byte_vector known_tasks (known_tasks_size);

  read_memory (data->known_tasks_addr, known_tasks.data (), known_tasks_size);
  for (unsigned int i = 0; i < data->known_tasks_length; i++)
    {
      CORE_ADDR task_id
	= extract_typed_address (known_tasks.data () + i * target_ptr_byte,
				 data->known_tasks_element);
      if (task_id != 0)
	add_ada_task (task_id, current_inferior ());
    }
  return true;
}

static bool
read_known_tasks_list (ada_tasks_inferior_data *data)
{
  ada_tasks_pspace_data *pspace_data = get_tcb_layout ();
  if (pspace_data->atcb_fieldno.activation_link < 0)
    return false;

  const int target_ptr_byte = data->known_tasks_element->length ();
  vorn::byte_vector known_tasks (target_ptr_byte);
  read_memory (data->known_tasks_addr, known_tasks.data (), target_ptr_byte);
  CORE_ADDR task_id = extract_typed_address (known_tasks.data (),
					     data->known_tasks_element);

  /* Damaged memory may link the chain into a cycle.  */
  std::unordered_set<CORE_ADDR> seen;
  while (task_id != 0 && seen.insert (task_id).second)
    {
      QUIT;
      add_ada_task (task_id, current_inferior ());

      struct value *tcb_value
	= value_at_lazy (pspace_data->atcb_type, task_id);
      struct value *common_value
	= value_field (tcb_value, pspace_data->atcb_fieldno.common);
      task_id = value_as_address
	(value_field (common_value,
		      pspace_data->atcb_fieldno.activation_link));
    }
  return true;
}

/* The type of the run time's global variable NAME, typedefs resolved, or
   null.  */
static struct symbol *
lookup_runtime_variable (const char *name)
{
  return lookup_symbol_in_language (name, nullptr, VAR_DOMAIN, language_c,
				    nullptr).symbol;
}

static void
ada_tasks_inferior_data_sniffer (ada_tasks_inferior_data *data)
{
  struct type *data_ptr = builtin_type (target_vornarch ())->builtin_data_ptr;

  bound_minimal_symbol msym
    = lookup_minimal_symbol ("system__tasking__debug__known_tasks", nullptr,
			     nullptr);
  if (msym.minsym != nullptr)
    {
      data->known_tasks_kind = ADA_TASKS_ARRAY;
      data->known_tasks_addr = msym.value_address ();

      struct symbol *sym
	= lookup_runtime_variable ("system__tasking__debug__known_tasks");
      if (sym != nullptr)
	{
	  struct type *type = check_typedef (sym->type ());
	  if (type->code () == TYPE_CODE_ARRAY)
	    {
	      struct type *eltype = check_typedef (type->target_type ());
	      struct type *idxtype = check_typedef (type->index_type ());
	      if (eltype->code () == TYPE_CODE_PTR
		  && idxtype->bounds ()->low.kind () == PROP_CONST
		  && idxtype->bounds ()->high.kind () == PROP_CONST)
		{
		  data->known_tasks_element = eltype;
		  data->known_tasks_length
		    = (idxtype->bounds ()->high.const_val ()
		       - idxtype->bounds ()->low.const_val () + 1);
		  return;
		}
	    }
	}
      data->known_tasks_element = data_ptr;
      data->known_tasks_length = MAX_NUMBER_OF_KNOWN_TASKS;
      return;
    }

  msym = lookup_minimal_symbol ("system__tasking__debug__first_task", nullptr,
				nullptr);
  if (msym.minsym != nullptr)
    {
      data->known_tasks_kind = ADA_TASKS_LIST;
      data->known_tasks_addr = msym.value_address ();
      data->known_tasks_length = 1;

      struct symbol *sym
	= lookup_runtime_variable ("system__tasking__debug__first_task");
      if (sym != nullptr && sym->aclass () == LOC_STATIC
	  && sym->value_address () != 0)
	{
	  struct type *type = check_typedef (sym->type ());
	  if (type->code () == TYPE_CODE_PTR)
	    {
	      data->known_tasks_element = type;
	      return;
	    }
	}
      data->known_tasks_element = data_ptr;
      return;
    }

  data->known_tasks_kind = ADA_TASKS_NOT_FOUND;
  data->known_tasks_addr = 0;
}

static void
read_known_tasks ()
{
  ada_tasks_inferior_data *data
    = get_ada_tasks_inferior_data (current_inferior ());

  data->task_list.clear ();
  if (data->known_tasks_kind == ADA_TASKS_UNKNOWN)
    ada_tasks_inferior_data_sniffer (data);
  vorn_assert (data->known_tasks_kind != ADA_TASKS_UNKNOWN);

  switch (data->known_tasks_kind)
    {
    case ADA_TASKS_NOT_FOUND:
      break;
    case ADA_TASKS_ARRAY:
      data->task_list_valid_p = read_known_tasks_array (data);
      break;
    case ADA_TASKS_LIST:
      data->task_list_valid_p = read_known_tasks_list (data);
      break;
    default:
      break;
    }
}

int
ada_build_task_list ()
{
  if (!target_has_stack ())
    error (_("Cannot inspect Ada tasks when program is not running"));

  ada_tasks_inferior_data *data
    = get_ada_tasks_inferior_data (current_inferior ());
  if (!data->task_list_valid_p)
    read_known_tasks ();
  return data->task_list.size ();
}

void
ada_task_list_changed (inferior *inf)
{
  get_ada_tasks_inferior_data (inf)->task_list_valid_p = false;
}

/* The task table.  */

/* The text of STATE in TABLE, or the unknown-state text.  */
static std::string
task_state_text (const char *const (&table)[18], int state)
{
  if (state < 0 || state >= (int) ARRAY_SIZE (table) || *table[state] == '\0')
    return string_printf (_("Unknown task state: %d"), state);
  return _(table[state]);
}

static void
print_no_tasks_message (struct ui_out *uiout)
{
  uiout->message (_("Your application does not use any Ada tasks.\n"));
}

/* The task number in ARG, an expression.  */
static int
parse_task_number (const char *arg)
{
  return (int) (long) parse_and_eval_long (arg);
}

static void
task_not_known_error (int taskno)
{
  error (_("Task ID %d not known.  Use the \"info tasks\" command to\n"
	   "see the IDs of currently known tasks"), taskno);
}

void
print_ada_task_info (struct ui_out *uiout, const char *arg_str,
		     inferior *inf)
{
  if (ada_build_task_list () == 0)
    {
      print_no_tasks_message (uiout);
      return;
    }

  int taskno_arg = 0;
  if (arg_str != nullptr && arg_str[0] != '\0')
    taskno_arg = parse_task_number (arg_str);

  if (uiout->is_mi_like_p ())
    target_update_thread_list ();

  ada_tasks_inferior_data *data = get_ada_tasks_inferior_data (inf);
  const int ntasks = data->task_list.size ();

  int nb_tasks;
  if (taskno_arg == 0)
    nb_tasks = ntasks;
  else
    nb_tasks = (taskno_arg >= 1 && taskno_arg <= ntasks) ? 1 : 0;

  int tid_width = 9;
  if (!uiout->is_mi_like_p ())
    {
      CORE_ADDR max_task_id = 0;
      for (const ada_task_info &task : data->task_list)
	max_task_id = std::max (max_task_id, task.task_id);
      int digits = 0;
      for (CORE_ADDR v = max_task_id; v != 0; v >>= 4)
	digits++;
      tid_width = std::max (tid_width, 1 + digits);
    }

  ui_out_emit_table table_emitter (uiout, uiout->is_mi_like_p () ? 8 : 7,
				   nb_tasks, "tasks");
  uiout->table_header (1, ui_left, "current", "");
  uiout->table_header (3, ui_right, "id", "ID");
  uiout->table_header (tid_width, ui_right, "task-id", "TID");
  if (uiout->is_mi_like_p ())
    uiout->table_header (4, ui_right, "thread-id", "");
  uiout->table_header (4, ui_right, "parent-id", "P-ID");
  uiout->table_header (3, ui_right, "priority", "Pri");
  uiout->table_header (22, ui_left, "state", "State");
  /* No alignment, so that no spaces follow the last column.  */
  uiout->table_header (1, ui_noalign, "name", "Name");
  uiout->table_body ();

  for (int taskno = 1; taskno <= ntasks; taskno++)
    {
      const ada_task_info *const task_info = &data->task_list[taskno - 1];

      if (taskno_arg != 0 && taskno != taskno_arg)
	continue;

      ui_out_emit_tuple tuple_emitter (uiout, nullptr);

      if (task_info->ptid == inferior_ptid)
	uiout->field_string ("current", "*");
      else
	uiout->field_skip ("current");

      uiout->field_signed ("id", taskno);
      uiout->field_string ("task-id", phex_nz (task_info->task_id));

      if (uiout->is_mi_like_p ())
	{
	  thread_info *thread = (ada_task_is_alive (task_info)
				 ? find_thread_ptid (inf, task_info->ptid)
				 : nullptr);
	  if (thread != nullptr)
	    uiout->field_signed ("thread-id", thread->global_num);
	  else
	    uiout->field_skip ("thread-id");
	}

      int parent_id = get_task_number_from_id (task_info->parent, inf);
      if (parent_id != 0)
	uiout->field_signed ("parent-id", parent_id);
      else
	uiout->field_skip ("parent-id");

      uiout->field_signed ("priority", task_info->priority);

      if (task_info->caller_task != 0)
	uiout->field_fmt ("state", _("Accepting RV with %-4d"),
			  get_task_number_from_id (task_info->caller_task,
						   inf));
      else if (task_info->called_task != 0)
	uiout->field_fmt ("state", _("Waiting on RV with %-3d"),
			  get_task_number_from_id (task_info->called_task,
						   inf));
      else
	uiout->field_string ("state",
			     task_state_text (task_states, task_info->state));

      if (task_info->name[0] != '\0')
	uiout->field_fmt ("name", "%s", task_info->name);
      else
	uiout->field_string ("name", _("<no name>"), metadata_style.style ());

      uiout->text ("\n");
    }
}

/* The detail view of the task numbered ARG.  */
static void
info_task (struct ui_out *uiout, const char *taskno_str, inferior *inf)
{
  const int taskno = parse_task_number (taskno_str);

  if (ada_build_task_list () == 0)
    {
      print_no_tasks_message (uiout);
      return;
    }

  ada_tasks_inferior_data *data = get_ada_tasks_inferior_data (inf);
  if (taskno <= 0 || taskno > (int) data->task_list.size ())
    task_not_known_error (taskno);
  const ada_task_info *task_info = &data->task_list[taskno - 1];

  vorn_printf (_("Ada Task: %s\n"),
	       paddress (target_vornarch (), task_info->task_id));

  if (task_info->name[0] != '\0')
    vorn_printf (_("Name: %s\n"), task_info->name);
  else
    fprintf_styled (vorn_stdout, metadata_style.style (), _("<no name>\n"));

  vorn_printf (_("Thread: 0x%s\n"), phex_nz (task_info->ptid.tid ()));
  vorn_printf (_("LWP: %#lx\n"), task_info->ptid.lwp ());

  if (task_info->base_cpu != 0)
    vorn_printf (_("Base CPU: %d\n"), task_info->base_cpu);

  int parent_taskno = 0;
  if (task_info->parent != 0)
    parent_taskno = get_task_number_from_id (task_info->parent, inf);
  if (parent_taskno != 0)
    {
      const ada_task_info *parent = &data->task_list[parent_taskno - 1];
      vorn_printf (_("Parent: %d"), parent_taskno);
      if (parent->name[0] != '\0')
	vorn_printf (" (%s)", parent->name);
      vorn_printf ("\n");
    }
  else
    vorn_printf (_("No parent\n"));

  vorn_printf (_("Base Priority: %d\n"), task_info->priority);

  int target_taskno = 0;
  if (task_info->caller_task != 0)
    {
      target_taskno = get_task_number_from_id (task_info->caller_task, inf);
      vorn_printf (_("State: Accepting rendezvous with %d"), target_taskno);
    }
  else if (task_info->called_task != 0)
    {
      target_taskno = get_task_number_from_id (task_info->called_task, inf);
      vorn_printf (_("State: Waiting on task %d's entry"), target_taskno);
    }
  else
    vorn_printf (_("State: %s"),
		 task_state_text (long_task_states, task_info->state).c_str ());

  if (target_taskno != 0)
    {
      const ada_task_info *target = &data->task_list[target_taskno - 1];
      if (target->name[0] != '\0')
	vorn_printf (" (%s)", target->name);
    }
  vorn_printf ("\n");
}

static void
info_tasks_command (const char *arg, int from_tty)
{
  struct ui_out *const uiout = current_uiout;

  if (arg == nullptr || *arg == '\0')
    print_ada_task_info (uiout, nullptr, current_inferior ());
  else
    info_task (uiout, arg, current_inferior ());
}

/* "task".  */

static void
display_current_task_id ()
{
  const int current_task = ada_get_task_number (inferior_thread ());

  if (current_task == 0)
    vorn_printf (_("[Current task is unknown]\n"));
  else
    {
      ada_tasks_inferior_data *data
	= get_ada_tasks_inferior_data (current_inferior ());
      const ada_task_info *task_info = &data->task_list[current_task - 1];
      vorn_printf (_("[Current task is %s]\n"),
		   task_to_str (current_task, task_info).c_str ());
    }
}

static void
task_command_1 (const char *taskno_str, int from_tty, inferior *inf)
{
  const int taskno = parse_task_number (taskno_str);
  ada_tasks_inferior_data *data = get_ada_tasks_inferior_data (inf);

  if (taskno <= 0 || taskno > (int) data->task_list.size ())
    task_not_known_error (taskno);

  ada_task_info *task_info = &data->task_list[taskno - 1];
  if (!ada_task_is_alive (task_info))
    error (_("Cannot switch to task %s: Task is no longer running"),
	   task_to_str (taskno, task_info).c_str ());

  /* A task started since the last stop may have no thread yet.  */
  target_update_thread_list ();

  thread_info *tp = find_thread_ptid (inf, task_info->ptid);
  if (tp == nullptr)
    error (_("Unable to compute thread ID for task %s.\n"
	     "Cannot switch to this task."),
	   task_to_str (taskno, task_info).c_str ());

  switch_to_thread (tp);
  ada_find_printable_frame (get_selected_frame (nullptr));
  vorn_printf (_("[Switching to task %s]\n"),
	       task_to_str (taskno, task_info).c_str ());
  print_stack_frame (get_selected_frame (nullptr),
		     frame_relative_level (get_selected_frame (nullptr)),
		     SRC_AND_LOC);
}

static void
task_command (const char *taskno_str, int from_tty)
{
  struct ui_out *uiout = current_uiout;

  if (ada_build_task_list () == 0)
    {
      print_no_tasks_message (uiout);
      return;
    }

  if (taskno_str == nullptr || taskno_str[0] == '\0')
    display_current_task_id ();
  else
    task_command_1 (taskno_str, from_tty, current_inferior ());
}

/* "task apply".  */

static const std::array<vorn::option::option_def, 3> task_qcs_flags_option_defs
  = vorn::option::make_qcs_option_defs
      (N_("Disables printing the task information."));

static vorn::option::option_def_group
make_task_apply_options_def_group (qcs_flags *flags)
{
  return { { task_qcs_flags_option_defs }, flags };
}

/* The thread of the task numbered TASKNO, or null with a warning.  */
static thread_info *
task_thread_or_warn (inferior *inf, int taskno, const ada_task_info *task)
{
  thread_info *tp = find_thread_ptid (inf, task->ptid);
  if (tp == nullptr)
    warning (_("Unable to compute thread ID for task %s.\n"
	       "Cannot switch to this task."),
	     task_to_str (taskno, task).c_str ());
  return tp;
}

/* Run CMD in each (task number, thread) of TASKS, as FLAGS say.  */
static void
run_in_tasks (std::vector<std::pair<int, thread_info_ref>> &tasks,
	      const char *cmd, int from_tty, const qcs_flags &flags)
{
  scoped_restore_current_thread restore_thread;

  for (auto &[taskno, thr] : tasks)
    if (switch_to_thread_if_alive (thr.get ()))
      thr_lane_try_catch_cmd (false, thr.get (), 0, taskno, cmd, from_tty,
			      flags);
}

static void
task_apply_command (const char *tidlist, int from_tty)
{
  if (tidlist == nullptr || *tidlist == '\0')
    error (_("Please specify a task ID list"));

  inferior *inf = current_inferior ();
  update_thread_list ();
  ada_build_task_list ();
  ada_tasks_inferior_data *data = get_ada_tasks_inferior_data (inf);

  std::vector<std::pair<int, thread_info_ref>> tasks;
  bool any_id = false;
  number_or_range_parser parser (tidlist);
  while (!parser.finished ())
    {
      const char *p = parser.cur_tok ();
      if (!parser.in_range () && !isdigit ((unsigned char) *p) && *p != '$')
	break;
      int num = parser.get_number ();
      any_id = true;
      if (num < 1 || num > (int) data->task_list.size ())
	{
	  warning (_("no Ada Task with number %d"), num);
	  continue;
	}
      const ada_task_info *task = &data->task_list[num - 1];
      if (!ada_task_is_alive (task))
	continue;
      thread_info *tp = task_thread_or_warn (inf, num, task);
      if (tp != nullptr)
	tasks.emplace_back (num, thread_info_ref::new_reference (tp));
    }

  const char *cmd = parser.cur_tok ();
  /* Options and the command follow the IDs; a line that does not start
     with one would otherwise run its command for no task, silently.  */
  if (!any_id)
    error (_("Please specify a task ID list"));

  qcs_flags flags;
  auto group = make_task_apply_options_def_group (&flags);
  vorn::option::process_options
    (&cmd, vorn::option::PROCESS_OPTIONS_UNKNOWN_IS_OPERAND, group);
  validate_flags_qcs ("task apply", &flags);

  if (*cmd == '\0')
    error (_("Please specify a command following the task ID list"));

  run_in_tasks (tasks, cmd, from_tty, flags);
}

static void
task_apply_all_command (const char *cmd, int from_tty)
{
  qcs_flags flags;
  auto group = make_task_apply_options_def_group (&flags);
  vorn::option::process_options
    (&cmd, vorn::option::PROCESS_OPTIONS_UNKNOWN_IS_OPERAND, group);
  validate_flags_qcs ("task apply all", &flags);

  if (cmd == nullptr || *cmd == '\0')
    error (_("Please specify a command at the end of 'task apply all'"));

  inferior *inf = current_inferior ();
  update_thread_list ();
  ada_build_task_list ();
  ada_tasks_inferior_data *data = get_ada_tasks_inferior_data (inf);

  std::vector<std::pair<int, thread_info_ref>> tasks;
  for (size_t i = 0; i < data->task_list.size (); i++)
    {
      const ada_task_info *task = &data->task_list[i];
      if (!ada_task_is_alive (task))
	continue;
      thread_info *tp = task_thread_or_warn (inf, i + 1, task);
      if (tp != nullptr)
	tasks.emplace_back (i + 1, thread_info_ref::new_reference (tp));
    }

  run_in_tasks (tasks, cmd, from_tty, flags);
}

/* Events that make the cached data stale.  */

static void
ada_tasks_normal_stop_observer (struct bpstat *, int)
{
  ada_task_list_changed (current_inferior ());
}

static void
ada_tasks_invalidate_pspace_data (struct program_space *pspace)
{
  get_ada_tasks_pspace_data (pspace)->initialized_p = 0;
}

static void
ada_tasks_invalidate_inferior_data (inferior *inf)
{
  ada_tasks_inferior_data *data = get_ada_tasks_inferior_data (inf);
  data->known_tasks_kind = ADA_TASKS_UNKNOWN;
  data->task_list_valid_p = false;
}

static void
ada_tasks_new_objfile_observer (struct objfile *objfile)
{
  if (objfile != nullptr)
    ada_tasks_invalidate_pspace_data (objfile->pspace);
  else
    for (struct program_space *pspace : program_spaces)
      ada_tasks_invalidate_pspace_data (pspace);

  for (const std::unique_ptr<inferior> &inf : inferior_list)
    if (objfile == nullptr || inf->pspace == objfile->pspace)
      ada_tasks_invalidate_inferior_data (inf.get ());
}

static cmd_list_element *task_cmd_list;
static cmd_list_element *task_apply_list;

void _initialize_tasks ();
void
_initialize_tasks ()
{
  vorn::observers::normal_stop.attach (ada_tasks_normal_stop_observer,
				       "ada-tasks");
  vorn::observers::new_objfile.attach (ada_tasks_new_objfile_observer,
				       "ada-tasks");

  const auto task_apply_opts = make_task_apply_options_def_group (nullptr);
  static std::string task_apply_all_opts_help
    = vorn::option::build_help (_("\
Apply a command to all tasks in the current inferior.\n\
\n\
Usage: task apply all [OPTION]... COMMAND\n\
Prints per-inferior task number followed by COMMAND output.\n\
\n\
By default, an error raised during the execution of COMMAND\n\
aborts \"task apply\".\n\
\n\
Options:\n\
%OPTIONS%"), task_apply_opts);

  static std::string task_apply_opts_help = vorn::option::build_help (_("\
Apply a command to a list of tasks.\n\
Usage: task apply ID... [OPTION]... COMMAND\n\
ID is a space-separated list of IDs of tasks to apply COMMAND on.\n\
Prints per-inferior task number followed by COMMAND output.\n\
\n\
By default, an error raised during the execution of COMMAND\n\
aborts \"task apply\".\n\
\n\
Options:\n\
%OPTIONS%"), task_apply_opts);

  add_info ("tasks", info_tasks_command,
	    _("Provide information about all known Ada tasks."));

  add_prefix_cmd ("task", class_run, task_command,
		  _("Use this command to switch between Ada tasks.\n\
Without argument, this command simply prints the current task ID."),
		  &task_cmd_list, 1, &cmdlist);

  add_prefix_cmd ("apply", class_run, task_apply_command,
		  task_apply_opts_help.c_str (), &task_apply_list, 1,
		  &task_cmd_list);

  add_cmd ("all", class_run, task_apply_all_command,
	   task_apply_all_opts_help.c_str (), &task_apply_list);
}
