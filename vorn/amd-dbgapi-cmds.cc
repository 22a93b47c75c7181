// The GPU commands and settings: the agents, queues and dispatches of
// every inferior, their searches, precise memory, the library's version,
// log level and log messages, and the address spaces of an architecture.
#include "vorn/defs.h"
#include "vorn/amd-dbgapi-target.h"

#include <dlfcn.h>
#include <regex.h>

#include <functional>

#include "vorn/amdgpu-tdep.h"
#include "vorn/arch-utils.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-option.h"
#include "vorn/cli/cli-style.h"
#include "vorn/command.h"
#include "vorn/completer.h"
#include "vorn/inferior.h"
#include "vorn/minsyms.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vorn/tid-parse.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vorn/vorn-demangle.h"
#include "vorn/vornarch.h"
#include "vornsupport/print-utils.h"

/* The library's log level.  */

const char *const debug_amd_dbgapi_lib_log_level_names[] = {
  "off", "error", "warning", "info", "trace", "verbose", nullptr
};

const char *debug_amd_dbgapi_lib_log_level = "warning";

amd_dbgapi_log_level_t
get_debug_amd_dbgapi_lib_log_level ()
{
  for (size_t pos = 0; debug_amd_dbgapi_lib_log_level_names[pos] != nullptr;
       ++pos)
    if (debug_amd_dbgapi_lib_log_level
	== debug_amd_dbgapi_lib_log_level_names[pos])
      return static_cast<amd_dbgapi_log_level_t> (pos);
  internal_error (_("%s: invalid log level"), __func__);
}

static void
set_debug_amd_dbgapi_lib_log_level (const char *args, int from_tty,
				    struct cmd_list_element *c)
{
  amd_dbgapi_set_log_level (get_debug_amd_dbgapi_lib_log_level ());
}

static void
show_debug_amd_dbgapi_lib_log_level (struct ui_file *file, int from_tty,
				     struct cmd_list_element *c,
				     const char *value)
{
  vorn_printf (file, _("The amd-dbgapi library log level is %s.\n"), value);
}

/* Styles of the library's own log messages, not user settings.  */

static cli_style_option fatal_error_style ("amd_dbgapi_fatal_error",
					   ui_file_style::RED);
static cli_style_option warning_style ("amd_dbgapi_warning",
				       ui_file_style::YELLOW);
static cli_style_option trace_style ("amd_dbgapi_trace",
				     ui_file_style::BLACK,
				     ui_file_style::BOLD);

void
amd_dbgapi_log_message_callback (amd_dbgapi_log_level_t level,
				 const char *message)
{
  vorn::optional<target_terminal::scoped_restore_terminal_state> tstate;

  if (target_supports_terminal_ours ())
    {
      tstate.emplace ();
      target_terminal::ours_for_output ();
    }

  if (level == AMD_DBGAPI_LOG_LEVEL_FATAL_ERROR
      || level == AMD_DBGAPI_LOG_LEVEL_WARNING)
    {
      begin_line ();
      fputs_styled (message, (level == AMD_DBGAPI_LOG_LEVEL_FATAL_ERROR
			      ? fatal_error_style.style ()
			      : warning_style.style ()),
		    vorn_stderr);
      vorn_puts ("\n", vorn_stderr);
    }
  else if (level == AMD_DBGAPI_LOG_LEVEL_TRACE
	   || level == AMD_DBGAPI_LOG_LEVEL_VERBOSE)
    {
      std::string text = (vorn_stdlog->can_emit_style_escape ()
			  ? trace_style.style ().to_ansi () + message
			    + ui_file_style ().to_ansi ()
			  : std::string (message));
      debug_prefixed_printf (amd_dbgapi_lib_debug_module (), nullptr, "%s",
			     text.c_str ());
    }
  else
    debug_prefixed_printf (amd_dbgapi_lib_debug_module (), nullptr, "%s",
			   message);
}

/* Precise memory.  */

static void
set_amdgpu_precise_memory (bool value)
{
  amd_dbgapi_set_precise_memory (value);
}

static bool
get_amdgpu_precise_memory ()
{
  return amd_dbgapi_precise_memory_requested ();
}

static void
show_precise_memory_mode (struct ui_file *file, int from_tty,
			  struct cmd_list_element *c, const char *value)
{
  vorn_printf (file,
	       _("QXZMU precise memory access reporting is %s "
		 "(currently %s).\n"),
	       value,
	       amd_dbgapi_precise_memory_enabled () ? "enabled" : "disabled");
}

/* The library's version and where it was loaded from.  */

static void
show_dbgapi_version (const char *args, int from_tty)
{
  uint32_t major, minor, patch;
  amd_dbgapi_get_version (&major, &minor, &patch);

  Dl_info info {};
  const char *path = "";
  if (dladdr (reinterpret_cast<void *> (&amd_dbgapi_get_version), &info) != 0
      && info.dli_fname != nullptr)
    path = info.dli_fname;

  vorn_printf (_("%p[ROCdbgapi %d.%d.%d (%s)%p]\nLoaded from `%ps'\n"),
	       version_style.style ().ptr (), major, minor, patch,
	       amd_dbgapi_get_build_name (), nullptr,
	       styled_string (file_name_style.style (), path));
}

/* Listings of agents, queues and dispatches.  */

/* The inferiors with a library process, in list order.  */

static std::vector<inferior *>
attached_inferiors ()
{
  std::vector<inferior *> result;
  for (const std::unique_ptr<inferior> &inf : inferior_list)
    if (get_amd_dbgapi_process_id (inf.get ()).handle
	!= AMD_DBGAPI_PROCESS_NONE.handle)
      result.push_back (inf.get ());
  return result;
}

/* An entity of one inferior.  */

template<typename Id>
struct gpu_entity
{
  inferior *inf;
  Id id;
};

/* The entities of every attached inferior that LIST names, sorted by
   handle within each inferior; LIST_CALL fills one inferior's.  */

template<typename Id>
static std::vector<gpu_entity<Id>>
gather (const char *ids,
	amd_dbgapi_status_t (*list_call) (amd_dbgapi_process_id_t, size_t *,
					  Id **, int *))
{
  std::vector<gpu_entity<Id>> result;
  for (inferior *inf : attached_inferiors ())
    {
      size_t count;
      Id *list;
      if (list_call (get_amd_dbgapi_process_id (inf), &count, &list, nullptr)
	  != AMD_DBGAPI_STATUS_SUCCESS)
	continue;
      std::vector<Id> sorted (list, list + count);
      free (list);
      std::sort (sorted.begin (), sorted.end (),
		 [] (const Id &a, const Id &b) { return a.handle < b.handle; });
      for (const Id &id : sorted)
	if (tid_is_in_list (ids, current_inferior ()->num, inf->num,
			    (int) id.handle))
	  result.push_back ({ inf, id });
    }
  return result;
}

static std::string
entity_id (inferior *inf, uint64_t handle)
{
  if (show_inferior_qualified_tids () || current_uiout->is_mi_like_p ())
    return string_printf ("%d.%ld", inf->num, (long) handle);
  return string_printf ("%ld", (long) handle);
}

/* The current entity, from the selected wave, or none.  */

template<typename Id>
static vorn::optional<Id>
current_entity (const char *ids, amd_dbgapi_wave_info_t query)
{
  if (current_uiout->is_mi_like_p () && ids != nullptr && *ids != '\0')
    return {};
  if (inferior_ptid == null_ptid || !ptid_is_gpu (inferior_ptid))
    return {};
  Id id;
  if (amd_dbgapi_wave_get_info (get_amd_dbgapi_wave_id (inferior_ptid), query,
				sizeof (id), &id) != AMD_DBGAPI_STATUS_SUCCESS)
    return {};
  return id;
}

/* The message of an empty listing of KIND ("agents", "queues",
   "dispatches").  */

static void
no_match (const char *args, const char *kind)
{
  bool with_args = args != nullptr && *args != '\0';
  struct ui_out *uiout = current_uiout;
  if (strcmp (kind, "agents") == 0)
    {
      if (with_args)
	uiout->message (_("No active agents match '%s'.\n"), args);
      else
	uiout->message (_("No agents are currently active.\n"));
    }
  else if (strcmp (kind, "queues") == 0)
    {
      if (with_args)
	uiout->message (_("No active queues match '%s'.\n"), args);
      else
	uiout->message (_("No queues are currently active.\n"));
    }
  else if (with_args)
    uiout->message (_("No active dispatches match '%s'.\n"), args);
  else
    uiout->message (_("No dispatches are currently active.\n"));
}

/* One row of a listing: its cells by column, and whether it is the
   current entity.  */

struct listing_row
{
  bool current = false;
  std::vector<std::string> cells;
};

/* Emits ROWS under HEADERS, computing the widths first; MI output
   gives a list of tuples named LIST_NAME.  */

struct listing_column
{
  const char *field;
  const char *header;
  int min_width;
  bool core_addr = false;
};

static void
emit_listing (const char *table_name, const char *list_name,
	      const std::vector<listing_column> &columns,
	      const std::vector<listing_row> &rows,
	      const std::vector<inferior *> &row_inferiors,
	      const char *current_field, vorn::optional<uint64_t> current)
{
  struct ui_out *uiout = current_uiout;
  scoped_restore_current_thread restore_thread;

  if (uiout->is_mi_like_p ())
    {
      {
	ui_out_emit_list list_emitter (uiout, list_name);
	for (size_t r = 0; r < rows.size (); ++r)
	  {
	    switch_to_inferior_no_thread (row_inferiors[r]);
	    ui_out_emit_tuple tuple_emitter (uiout, nullptr);
	    for (size_t c = 0; c < columns.size (); ++c)
	      if (columns[c].core_addr)
		uiout->field_core_addr (columns[c].field, target_vornarch (),
					strtoull (rows[r].cells[c].c_str (),
						  nullptr, 0));
	      else
		uiout->field_string (columns[c].field, rows[r].cells[c]);
	  }
      }
      if (current.has_value ())
	uiout->field_signed (current_field, *current);
      vorn_flush (vorn_stdout);
      return;
    }

  std::vector<int> widths;
  for (size_t c = 0; c < columns.size (); ++c)
    {
      int width = columns[c].min_width;
      if (!columns[c].core_addr)
	for (const listing_row &row : rows)
	  width = std::max<int> (width, row.cells[c].size ());
      widths.push_back (width);
    }

  ui_out_emit_table table_emitter (uiout, columns.size () + 1, rows.size (),
				   table_name);
  uiout->table_header (1, ui_left, "current", "");
  for (size_t c = 0; c < columns.size (); ++c)
    uiout->table_header (widths[c], ui_left, columns[c].field,
			 columns[c].header);
  uiout->table_body ();

  for (size_t r = 0; r < rows.size (); ++r)
    {
      switch_to_inferior_no_thread (row_inferiors[r]);
      ui_out_emit_tuple tuple_emitter (uiout, nullptr);
      if (rows[r].current)
	uiout->field_string ("current", "*");
      else
	uiout->field_skip ("current");
      for (size_t c = 0; c < columns.size (); ++c)
	{
	  const std::string &cell = rows[r].cells[c];
	  if (columns[c].core_addr && !cell.empty () && cell != "(nil)")
	    uiout->field_core_addr (columns[c].field, target_vornarch (),
				    strtoull (cell.c_str (), nullptr, 0));
	  else if (std::string (columns[c].field) == "kernel-function")
	    uiout->field_string (columns[c].field, cell,
				 function_name_style.style ());
	  else
	    uiout->field_string (columns[c].field, cell);
	}
      uiout->text ("\n");
    }
  vorn_flush (vorn_stdout);
}

static int
address_width ()
{
  return vornarch_ptr_bit (target_vornarch ()) / 4 + 2;
}

static void
info_agents_command (const char *args, int from_tty)
{
  auto agents = gather<amd_dbgapi_agent_id_t> (args,
					       amd_dbgapi_process_agent_list);
  if (agents.empty ())
    {
      no_match (args, "agents");
      return;
    }

  vorn::optional<amd_dbgapi_agent_id_t> current
    = current_entity<amd_dbgapi_agent_id_t> (args, AMD_DBGAPI_WAVE_INFO_AGENT);

  std::vector<listing_row> rows;
  std::vector<inferior *> row_inferiors;
  for (const auto &agent : agents)
    {
      auto query = [&] (amd_dbgapi_agent_info_t q, size_t size, void *value)
	{
	  amd_dbgapi_status_t status
	    = amd_dbgapi_agent_get_info (agent.id, q, size, value);
	  if (status != AMD_DBGAPI_STATUS_SUCCESS)
	    error (_("amd_dbgapi_agent_get_info failed (%s)"),
		   get_status_string (status));
	};

      listing_row row;
      row.current = current.has_value () && current->handle == agent.id.handle;
      row.cells.push_back (entity_id (agent.inf, agent.id.handle));

      amd_dbgapi_agent_state_t state;
      query (AMD_DBGAPI_AGENT_INFO_STATE, sizeof (state), &state);
      row.cells.push_back (state == AMD_DBGAPI_AGENT_STATE_SUPPORTED ? "A"
			   : "U");

      row.cells.push_back (agent_target_id_string (agent.id));

      amd_dbgapi_architecture_id_t architecture_id;
      amd_dbgapi_status_t status
	= amd_dbgapi_agent_get_info (agent.id,
				     AMD_DBGAPI_AGENT_INFO_ARCHITECTURE,
				     sizeof (architecture_id),
				     &architecture_id);
      if (status == AMD_DBGAPI_STATUS_ERROR_NOT_AVAILABLE)
	row.cells.push_back ("unknown");
      else if (status != AMD_DBGAPI_STATUS_SUCCESS)
	error (_("amd_dbgapi_agent_get_info failed (%s)"),
	       get_status_string (status));
      else
	{
	  char *architecture_name;
	  status = amd_dbgapi_architecture_get_info
	    (architecture_id, AMD_DBGAPI_ARCHITECTURE_INFO_NAME,
	     sizeof (architecture_name), &architecture_name);
	  if (status != AMD_DBGAPI_STATUS_SUCCESS)
	    error (_("amd_dbgapi_architecture_get_info failed (%s)"),
		   get_status_string (status));
	  row.cells.push_back (architecture_name);
	  free (architecture_name);
	}

      char *name;
      query (AMD_DBGAPI_AGENT_INFO_NAME, sizeof (name), &name);
      row.cells.push_back (name);
      free (name);

      size_t units, waves;
      query (AMD_DBGAPI_AGENT_INFO_EXECUTION_UNIT_COUNT, sizeof (units),
	     &units);
      query (AMD_DBGAPI_AGENT_INFO_MAX_WAVES_PER_EXECUTION_UNIT,
	     sizeof (waves), &waves);
      row.cells.push_back (std::to_string (units));
      row.cells.push_back (std::to_string (units * waves));

      uint16_t location;
      query (AMD_DBGAPI_AGENT_INFO_PCI_SLOT, sizeof (location), &location);
      row.cells.push_back (string_printf ("%02x:%02x.%d", location >> 8,
					  (location >> 3) & 0x1f,
					  location & 7));

      rows.push_back (std::move (row));
      row_inferiors.push_back (agent.inf);
    }

  emit_listing ("InfoVedeAgentsTable", "agents",
		{ { "id", "Id", 2 }, { "state", "State", 5 },
		  { "target-id", "Target Id", 9 },
		  { "architecture", "Architecture", 12 },
		  { "name", "Device Name", 11 }, { "cores", "Cores", 5 },
		  { "threads", "Threads", 7 }, { "location", "Location", 8 } },
		rows, row_inferiors, "current-agent-id",
		current.has_value ()
		? vorn::optional<uint64_t> (current->handle)
		: vorn::optional<uint64_t> ());
}

static void
info_queues_command (const char *args, int from_tty)
{
  auto queues = gather<amd_dbgapi_queue_id_t> (args,
					       amd_dbgapi_process_queue_list);
  if (queues.empty ())
    {
      no_match (args, "queues");
      return;
    }

  vorn::optional<amd_dbgapi_queue_id_t> current
    = current_entity<amd_dbgapi_queue_id_t> (args, AMD_DBGAPI_WAVE_INFO_QUEUE);

  bool packets = true;
  std::vector<listing_row> rows;
  std::vector<inferior *> row_inferiors;
  for (const auto &queue : queues)
    {
      auto query = [&] (amd_dbgapi_queue_info_t q, size_t size, void *value)
	{
	  amd_dbgapi_status_t status
	    = amd_dbgapi_queue_get_info (queue.id, q, size, value);
	  if (status != AMD_DBGAPI_STATUS_SUCCESS)
	    error (_("amd_dbgapi_queue_get_info failed (%s)"),
		   get_status_string (status));
	};

      listing_row row;
      row.current = current.has_value () && current->handle == queue.id.handle;
      row.cells.push_back (entity_id (queue.inf, queue.id.handle));
      row.cells.push_back (queue_target_id_string (queue.id));

      amd_dbgapi_os_queue_type_t type;
      query (AMD_DBGAPI_QUEUE_INFO_TYPE, sizeof (type), &type);
      switch (type)
	{
	case AMD_DBGAPI_OS_QUEUE_TYPE_HSA_AQL:
	  row.cells.push_back ("HSA");
	  break;
	case AMD_DBGAPI_OS_QUEUE_TYPE_AMD_PM4:
	  row.cells.push_back ("PM4");
	  break;
	case AMD_DBGAPI_OS_QUEUE_TYPE_AMD_SDMA:
	  row.cells.push_back ("DMA");
	  break;
	case AMD_DBGAPI_OS_QUEUE_TYPE_AMD_SDMA_XGMI:
	  row.cells.push_back ("XGMI");
	  break;
	default:
	  row.cells.push_back ("Unknown");
	}

      amd_dbgapi_os_queue_packet_id_t read_id, write_id;
      amd_dbgapi_status_t status
	= amd_dbgapi_queue_packet_list (queue.id, &read_id, &write_id,
					nullptr, nullptr);
      if (status == AMD_DBGAPI_STATUS_ERROR_NOT_SUPPORTED)
	packets = false;
      else if (status != AMD_DBGAPI_STATUS_SUCCESS)
	error (_("amd_dbgapi_queue_get_info failed (%s)"),
	       get_status_string (status));
      row.cells.push_back (packets ? std::to_string (read_id) : "");
      row.cells.push_back (packets ? std::to_string (write_id) : "");

      amd_dbgapi_size_t size;
      query (AMD_DBGAPI_QUEUE_INFO_SIZE, sizeof (size), &size);
      row.cells.push_back (std::to_string (size));

      amd_dbgapi_global_address_t address;
      query (AMD_DBGAPI_QUEUE_INFO_ADDRESS, sizeof (address), &address);
      row.cells.push_back (core_addr_to_string (address));

      rows.push_back (std::move (row));
      row_inferiors.push_back (queue.inf);
    }

  int id_width = show_inferior_qualified_tids () ? 6 : 4;
  std::vector<listing_column> columns
    = { { "id", "Id", id_width }, { "target-id", "Target Id", 9 },
	{ "type", "Type", 12 } };
  if (packets)
    {
      columns.push_back ({ "read", "Read", 6 });
      columns.push_back ({ "write", "Write", 6 });
    }
  else
    for (listing_row &row : rows)
      row.cells.erase (row.cells.begin () + 3, row.cells.begin () + 5);
  columns.push_back ({ "size", "Size", 8 });
  columns.push_back ({ "addr", "Address", address_width (), true });

  emit_listing ("InfoVedeQueuesTable", "queues", columns, rows,
		row_inferiors, "current-queue-id",
		current.has_value ()
		? vorn::optional<uint64_t> (current->handle)
		: vorn::optional<uint64_t> ());
}

struct info_dispatches_opts
{
  bool full = false;
};

static const vorn::option::option_def info_dispatches_option_defs[] = {
  vorn::option::flag_option_def<info_dispatches_opts> {
    "full",
    [] (info_dispatches_opts *opts) { return &opts->full; },
    N_("Display all fields."),
  },
};

static vorn::option::option_def_group
make_info_dispatches_options_def_group (info_dispatches_opts *opts)
{
  return { { info_dispatches_option_defs }, opts };
}

/* The name of the minimal symbol at the kernel's code, or its address.  */

static std::string
kernel_function (amd_dbgapi_dispatch_id_t dispatch, bool for_find)
{
  amd_dbgapi_global_address_t entry;
  amd_dbgapi_status_t status
    = amd_dbgapi_dispatch_get_info (dispatch,
				    AMD_DBGAPI_DISPATCH_INFO_KERNEL_CODE_ENTRY_ADDRESS,
				    sizeof (entry), &entry);
  if (status != AMD_DBGAPI_STATUS_SUCCESS)
    error (_("amd_dbgapi_dispatch_get_info failed (%s)"),
	   get_status_string (status));

  bound_minimal_symbol msym = lookup_minimal_symbol_by_pc (entry);
  if (msym.minsym != nullptr
      && (for_find || !current_uiout->is_mi_like_p ()))
    return (demangle ? msym.minsym->print_name ()
	    : msym.minsym->linkage_name ());
  return for_find ? std::string () : core_addr_to_string (entry);
}

static void
info_dispatches_command (const char *args, int from_tty)
{
  info_dispatches_opts opts;
  auto grp = make_info_dispatches_options_def_group (&opts);
  vorn::option::process_options
    (&args, vorn::option::PROCESS_OPTIONS_UNKNOWN_IS_ERROR, grp);
  bool full = opts.full || current_uiout->is_mi_like_p ();

  auto dispatches
    = gather<amd_dbgapi_dispatch_id_t> (args,
					amd_dbgapi_process_dispatch_list);
  if (dispatches.empty ())
    {
      no_match (args, "dispatches");
      return;
    }

  vorn::optional<amd_dbgapi_dispatch_id_t> current
    = current_entity<amd_dbgapi_dispatch_id_t> (args,
						 AMD_DBGAPI_WAVE_INFO_DISPATCH);

  std::vector<listing_row> rows;
  std::vector<inferior *> row_inferiors;
  for (const auto &dispatch : dispatches)
    {
      scoped_restore_current_thread restore_thread;
      switch_to_inferior_no_thread (dispatch.inf);

      auto query = [&] (amd_dbgapi_dispatch_info_t q, size_t size,
			void *value)
	{
	  amd_dbgapi_status_t status
	    = amd_dbgapi_dispatch_get_info (dispatch.id, q, size, value);
	  if (status != AMD_DBGAPI_STATUS_SUCCESS)
	    error (_("amd_dbgapi_dispatch_get_info failed (%s)"),
		   get_status_string (status));
	};

      listing_row row;
      row.current = (current.has_value ()
		     && current->handle == dispatch.id.handle);
      row.cells.push_back (entity_id (dispatch.inf, dispatch.id.handle));
      row.cells.push_back (dispatch_target_id_string (dispatch.id));

      uint32_t dims;
      query (AMD_DBGAPI_DISPATCH_INFO_GRID_DIMENSIONS, sizeof (dims), &dims);
      dims = std::min<uint32_t> (dims, 3);
      uint32_t grid[3];
      query (AMD_DBGAPI_DISPATCH_INFO_GRID_SIZES, sizeof (grid), grid);
      row.cells.push_back (ndim_string (dims, grid));
      uint16_t work_group[3];
      query (AMD_DBGAPI_DISPATCH_INFO_WORKGROUP_SIZES, sizeof (work_group),
	     work_group);
      row.cells.push_back (ndim_string (dims, work_group));

      amd_dbgapi_dispatch_barrier_t barrier;
      amd_dbgapi_dispatch_fence_scope_t acquire, release;
      query (AMD_DBGAPI_DISPATCH_INFO_BARRIER, sizeof (barrier), &barrier);
      query (AMD_DBGAPI_DISPATCH_INFO_ACQUIRE_FENCE, sizeof (acquire),
	     &acquire);
      query (AMD_DBGAPI_DISPATCH_INFO_RELEASE_FENCE, sizeof (release),
	     &release);
      std::vector<std::string> fence;
      if (barrier == AMD_DBGAPI_DISPATCH_BARRIER_PRESENT)
	fence.push_back ("B");
      if (acquire == AMD_DBGAPI_DISPATCH_FENCE_SCOPE_AGENT)
	fence.push_back ("Aa");
      else if (acquire == AMD_DBGAPI_DISPATCH_FENCE_SCOPE_SYSTEM)
	fence.push_back ("As");
      if (release == AMD_DBGAPI_DISPATCH_FENCE_SCOPE_AGENT)
	fence.push_back ("Ra");
      else if (release == AMD_DBGAPI_DISPATCH_FENCE_SCOPE_SYSTEM)
	fence.push_back ("Rs");
      std::string fence_text;
      for (const std::string &part : fence)
	fence_text += (fence_text.empty () ? "" : "|") + part;
      row.cells.push_back (fence_text);

      if (full)
	{
	  uint64_t shared, priv;
	  query (AMD_DBGAPI_DISPATCH_INFO_GROUP_SEGMENT_SIZE, sizeof (shared),
		 &shared);
	  query (AMD_DBGAPI_DISPATCH_INFO_PRIVATE_SEGMENT_SIZE, sizeof (priv),
		 &priv);
	  row.cells.push_back (string_printf ("Shared(%ld), Private(%ld)",
					      (long) shared, (long) priv));

	  amd_dbgapi_global_address_t descriptor, kernarg, completion;
	  query (AMD_DBGAPI_DISPATCH_INFO_KERNEL_DESCRIPTOR_ADDRESS,
		 sizeof (descriptor), &descriptor);
	  query (AMD_DBGAPI_DISPATCH_INFO_KERNEL_ARGUMENT_SEGMENT_ADDRESS,
		 sizeof (kernarg), &kernarg);
	  query (AMD_DBGAPI_DISPATCH_INFO_KERNEL_COMPLETION_ADDRESS,
		 sizeof (completion), &completion);
	  row.cells.push_back (core_addr_to_string (descriptor));
	  row.cells.push_back (core_addr_to_string (kernarg));
	  row.cells.push_back (completion == 0
			       && !current_uiout->is_mi_like_p ()
			       ? std::string ("(nil)")
			       : core_addr_to_string (completion));
	}

      row.cells.push_back (kernel_function (dispatch.id, false));
      rows.push_back (std::move (row));
      row_inferiors.push_back (dispatch.inf);
    }

  int id_width = show_inferior_qualified_tids () ? 6 : 4;
  std::vector<listing_column> columns
    = { { "id", "Id", id_width }, { "target-id", "Target Id", 9 },
	{ "grid", "Grid", 4 }, { "workgroup", "Workgroup", 9 },
	{ "fence", "Fence", 7 } };
  if (full)
    {
      int width = std::max (17, address_width ());
      columns.push_back ({ "address-spaces", "Address Spaces", 14 });
      columns.push_back ({ "kernel-desc", "Kernel Descriptor", width, true });
      columns.push_back ({ "kernel-args", "Kernel Args",
			   std::max (11, address_width ()), true });
      columns.push_back ({ "completion", "Completion Signal", width, true });
    }
  columns.push_back ({ "kernel-function", "Kernel Function", 1 });

  emit_listing ("InfoVedeDispatchesTable", "dispatches", columns, rows,
		row_inferiors, "current-dispatch-id",
		current.has_value ()
		? vorn::optional<uint64_t> (current->handle)
		: vorn::optional<uint64_t> ());
}

static void
info_dispatches_command_completer (struct cmd_list_element *ignore,
				   completion_tracker &tracker,
				   const char *text, const char *word_ignored)
{
  const auto grp = make_info_dispatches_options_def_group (nullptr);
  if (vorn::option::complete_options
	(tracker, &text, vorn::option::PROCESS_OPTIONS_UNKNOWN_IS_ERROR, grp))
    return;

  const char *word = advance_to_expression_complete_word_point (tracker, text);
  if (*word == '\0')
    {
      vorn::option::complete_on_all_options (tracker, grp);
      tracker.add_completion ("ID");
    }
}

/* Searches.  */

static std::unique_ptr<regex_t, void (*) (regex_t *)>
compile_find_regexp (const char *arg)
{
  if (arg == nullptr || *arg == '\0')
    error (_("Command requires an argument."));

  regex_t *re = XNEW (regex_t);
  int code = regcomp (re, arg, REG_NOSUB);
  if (code != 0)
    {
      char message[256];
      regerror (code, re, message, sizeof message);
      xfree (re);
      error (_("Invalid regexp (%s): %s"), message, arg);
    }
  return { re, [] (regex_t *r) { regfree (r); xfree (r); } };
}

static void
queue_find_command (const char *arg, int from_tty)
{
  auto re = compile_find_regexp (arg);
  size_t found = 0;

  for (inferior *inf : attached_inferiors ())
    {
      size_t count;
      amd_dbgapi_queue_id_t *list;
      if (amd_dbgapi_process_queue_list (get_amd_dbgapi_process_id (inf),
					 &count, &list, nullptr)
	  != AMD_DBGAPI_STATUS_SUCCESS)
	continue;
      std::vector<amd_dbgapi_queue_id_t> queues (list, list + count);
      free (list);
      for (const auto &queue : queues)
	{
	  std::string target_id = queue_target_id_string (queue);
	  if (regexec (re.get (), target_id.c_str (), 0, nullptr, 0) == 0)
	    {
	      vorn_printf (_("Queue %ld has Target Id '%s'\n"),
			   (long) queue.handle, target_id.c_str ());
	      ++found;
	    }
	}
    }

  if (found == 0)
    vorn_printf (_("No queues match '%s'\n"), arg);
}

static void
dispatch_find_command (const char *arg, int from_tty)
{
  auto re = compile_find_regexp (arg);
  size_t found = 0;
  scoped_restore_current_thread restore_thread;

  for (inferior *inf : attached_inferiors ())
    {
      switch_to_inferior_no_thread (inf);
      size_t count;
      amd_dbgapi_dispatch_id_t *list;
      if (amd_dbgapi_process_dispatch_list (get_amd_dbgapi_process_id (inf),
					    &count, &list, nullptr)
	  != AMD_DBGAPI_STATUS_SUCCESS)
	continue;
      std::vector<amd_dbgapi_dispatch_id_t> dispatches (list, list + count);
      free (list);
      for (const auto &dispatch : dispatches)
	{
	  std::string target_id = dispatch_target_id_string (dispatch);
	  if (regexec (re.get (), target_id.c_str (), 0, nullptr, 0) == 0)
	    {
	      vorn_printf (_("Dispatch %ld has Target Id '%s'\n"),
			   (long) dispatch.handle, target_id.c_str ());
	      ++found;
	    }
	  std::string function = kernel_function (dispatch, true);
	  if (!function.empty ()
	      && regexec (re.get (), function.c_str (), 0, nullptr, 0) == 0)
	    {
	      vorn_printf (_("Dispatch %ld has Kernel Function '%s'\n"),
			   (long) dispatch.handle, function.c_str ());
	      ++found;
	    }
	}
    }

  if (found == 0)
    vorn_printf (_("No dispatches match '%s'\n"), arg);
}

/* The address spaces of the current architecture.  */

static void
maintenance_print_address_spaces (const char *args, int from_tty)
{
  struct vornarch *vornarch = get_current_arch ();
  if (!vornarch_address_spaces_p (vornarch))
    return;

  vorn_printf (vorn_stdout, " Name\n");
  for (const arch_addr_space &space : vornarch_address_spaces (vornarch))
    vorn_printf (vorn_stdout, " %-10s\n", space.name.c_str ());
}

static struct cmd_list_element *set_amdgpu_list;
static struct cmd_list_element *show_amdgpu_list;
static struct cmd_list_element *set_debug_amd_dbgapi_lib_list;
static struct cmd_list_element *show_debug_amd_dbgapi_lib_list;
static struct cmd_list_element *queue_list;
static struct cmd_list_element *dispatch_list;

void
amd_dbgapi_register_commands ()
{
  add_basic_prefix_cmd ("amdgpu", no_class,
			_("Generic command for setting amdgpu flags."),
			&set_amdgpu_list, 0, &setlist);
  add_show_prefix_cmd ("amdgpu", no_class,
		       _("Generic command for showing amdgpu flags."),
		       &show_amdgpu_list, 0, &showlist);

  add_setshow_boolean_cmd ("precise-memory", no_class,
			   _("Set precise-memory mode."),
			   _("Show precise-memory mode."), _("\
If on, precise memory reporting is enabled if/when the inferior is running.\n\
If off (default), precise memory reporting is disabled."),
			   set_amdgpu_precise_memory,
			   get_amdgpu_precise_memory,
			   show_precise_memory_mode,
			   &set_amdgpu_list, &show_amdgpu_list);

  add_cmd ("version", no_set_class, show_dbgapi_version,
	   _("Show the ROCdbgapi library version and build information."),
	   &show_amdgpu_list);

  add_basic_prefix_cmd ("amd-dbgapi-lib", no_class,
			_("Generic command for setting amd-dbgapi library "
			  "debugging flags."),
			&set_debug_amd_dbgapi_lib_list, 0, &setdebuglist);
  add_show_prefix_cmd ("amd-dbgapi-lib", no_class,
		       _("Generic command for showing amd-dbgapi library "
			 "debugging flags."),
		       &show_debug_amd_dbgapi_lib_list, 0, &showdebuglist);

  add_setshow_enum_cmd ("log-level", class_maintenance,
			debug_amd_dbgapi_lib_log_level_names,
			&debug_amd_dbgapi_lib_log_level,
			_("Set the amd-dbgapi library log level."),
			_("Show the amd-dbgapi library log level."),
			_("off     == no logging is enabled\n"
			  "error   == fatal errors are reported\n"
			  "warning == fatal errors and warnings are reported\n"
			  "info    == fatal errors, warnings, and info "
			  "messages are reported\n"
			  "trace   == fatal errors, warnings, info, and "
			  "API tracing messages are reported\n"
			  "verbose == all messages are reported"),
			set_debug_amd_dbgapi_lib_log_level,
			show_debug_amd_dbgapi_lib_log_level,
			&set_debug_amd_dbgapi_lib_list,
			&show_debug_amd_dbgapi_lib_list);

  add_setshow_boolean_cmd ("amd-dbgapi", class_maintenance,
			   &debug_amd_dbgapi,
			   _("Set debugging of amd-dbgapi target."),
			   _("Show debugging of amd-dbgapi target."),
			   _("\
When on, print debug messages relating to the amd-dbgapi target."),
			   nullptr, nullptr,
			   &setdebuglist, &showdebuglist);

  add_info ("agents", info_agents_command,
	    _("Display currently active heterogeneous agents.\n\
Usage: info agents [ID]...\n\
\n\
If ID is given, it is a space-separated list of IDs of agents to display.\n\
Otherwise, all agents are displayed."));

  add_basic_prefix_cmd ("queue", class_run,
			_("Commands that operate on heterogeneous queues."),
			&queue_list, 0, &cmdlist);
  add_cmd ("find", class_run, queue_find_command, _("\
Find heterogeneous queues that match a regular expression.\n\
Usage: queue find REGEXP\n\
Will display queue IDs whose Target ID matches REGEXP."),
	   &queue_list);

  add_info ("queues", info_queues_command, _("\
Display currently active heterogeneous queues.\n\
Usage: info queues [ID]...\n\
\n\
If ID is given, it is a space-separated list of IDs of queues to display.\n\
Otherwise, all queues are displayed."));

  add_basic_prefix_cmd ("dispatch", class_run,
			_("Commands that operate on heterogeneous dispatches."),
			&dispatch_list, 0, &cmdlist);
  add_cmd ("find", class_run, dispatch_find_command, _("\
Find heterogeneous dispatches that match a regular expression.\n\
Usage: dispatch find REGEXP\n\
Will display dispatch IDs whose Target ID or Kernel Function matches REGEXP."),
	   &dispatch_list);

  const auto info_dispatches_group
    = make_info_dispatches_options_def_group (nullptr);
  static const std::string info_dispatches_help
    = vorn::option::build_help (_("\
Display currently active heterogeneous dispatches.\n\
Usage: info dispatches [ID]...\n\
\n\
Options:\n\
%OPTIONS%\n\
\n\
If ID is given, it is a space-separated list of IDs of dispatches to display.\n\
Otherwise, all dispatches are displayed."),
				info_dispatches_group);
  struct cmd_list_element *c
    = add_info ("dispatches", info_dispatches_command,
		info_dispatches_help.c_str ());
  set_cmd_completer_handle_brkchars (c, info_dispatches_command_completer);

  add_cmd ("address-spaces", class_maintenance,
	   maintenance_print_address_spaces, _("\
Displays the address space names supported by each target architecture.\n\
Takes an optional file parameter."),
	   &maintenanceprintlist);
}
