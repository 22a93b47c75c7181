// Breakpoints, watchpoints, catchpoints and tracepoints: the class tree
// and its locations, insertion into the target, the stop chain that
// explains a stop and its decision, and the life cycle run control,
// the symbol readers and the command layers rely on.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vorn/defs.h"
#include "vorn/ax.h"
#include "vorn/cli/cli-decode.h"
#include "vorn/cli/cli-script.h"
#include "vorn/command.h"
#include "vorn/expression.h"
#include "vorn/frame.h"
#include "vorn/probe.h"
#include "vorn/ptid.h"
#include "vorn/target/waitstatus.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vornsupport/function-view.h"
#include "vornsupport/refcounted-object.h"
#include "vornsupport/vorn_ref_ptr.h"

struct address_space;
struct block;
struct breakpoint;
struct bp_location;
struct bpstat;
struct command_line;
struct inferior;
struct language_defn;
struct linespec_result;
struct location_spec;
struct minimal_symbol;
struct obj_section;
struct objfile;
struct program_space;
struct so_list;
struct symbol;
struct symtab;
struct symtab_and_line;
struct thread_info;
struct ui_file;
class ui_out;
typedef std::unique_ptr<location_spec> location_spec_up;

/* The kind of a breakpoint.  The numbers are part of the tables that
   decide and print stops.  */
enum bptype : int
{
  bp_none = 0,
  bp_breakpoint = 1,
  bp_hardware_breakpoint = 2,
  bp_single_step = 3,
  bp_until = 4,
  bp_finish = 5,
  bp_watchpoint = 6,
  bp_hardware_watchpoint = 7,
  bp_read_watchpoint = 8,
  bp_access_watchpoint = 9,
  bp_longjmp = 10,
  bp_longjmp_resume = 11,
  bp_longjmp_call_dummy = 12,
  bp_exception = 13,
  bp_exception_resume = 14,
  bp_step_resume = 15,
  bp_hp_step_resume = 16,
  bp_watchpoint_scope = 17,
  bp_call_dummy = 18,
  bp_std_terminate = 19,
  bp_shlib_event = 20,
  bp_thread_event = 21,
  bp_overlay_event = 22,
  bp_longjmp_master = 23,
  bp_std_terminate_master = 24,
  bp_exception_master = 25,
  bp_catchpoint = 26,
  bp_tracepoint = 27,
  bp_fast_tracepoint = 28,
  bp_static_tracepoint = 29,
  bp_static_marker_tracepoint = 30,
  bp_dprintf = 31,
  bp_jit_event = 32,
  bp_gnu_ifunc_resolver = 33,
  bp_gnu_ifunc_resolver_return = 34,
};

/* What happens to a breakpoint after it is hit.  */
enum bpdisp : int
{
  disp_del = 0,
  disp_del_at_next_stop = 1,
  disp_disable = 2,
  disp_donttouch = 3,
};

enum enable_state : int
{
  bp_disabled = 0,
  bp_enabled = 1,
  /* Off for the duration of an inferior function call.  */
  bp_call_disabled = 2,
};

/* What a location plants in the target.  */
enum bp_loc_type : int
{
  bp_loc_software_breakpoint = 0,
  bp_loc_hardware_breakpoint = 1,
  bp_loc_software_watchpoint = 2,
  bp_loc_hardware_watchpoint = 3,
  /* Nothing in memory: catchpoints and tracepoints.  */
  bp_loc_other = 4,
};

/* Whether a location's target-side condition must be sent again.  */
enum condition_status : int
{
  condition_unchanged = 0,
  condition_modified = 1,
  condition_updated = 2,
};

/* Why a location is taken out of the target.  */
enum remove_bp_reason : int
{
  REMOVE_BREAKPOINT = 0,
  /* Out of a process being detached; it stays planted in the one the
     debugger keeps.  */
  DETACH_BREAKPOINT = 1,
};

/* The access a hardware watchpoint or breakpoint triggers on.  */
enum target_hw_bp_type : int
{
  hw_write = 0,
  hw_read = 1,
  hw_access = 2,
  hw_execute = 3,
};

enum breakpoint_here
{
  no_breakpoint_here = 0,
  ordinary_breakpoint_here = 1,
  permanent_breakpoint_here = 2,
};

/* How a stop record is printed.  */
enum bp_print_how
{
  print_it_normal = 0,
  print_it_noop = 1,
  print_it_done = 2,
};

/* What printing a stop left for the caller to print.  */
enum print_stop_action
{
  PRINT_UNKNOWN = -1,
  PRINT_SRC_AND_LOC = 0,
  PRINT_SRC_ONLY = 1,
  PRINT_NOTHING = 2,
};

/* Run control's decision from a stop chain, in increasing priority.  */
enum bpstat_what_main_action
{
  BPSTAT_WHAT_KEEP_CHECKING = 0,
  BPSTAT_WHAT_SINGLE = 1,
  BPSTAT_WHAT_SET_LONGJMP_RESUME = 2,
  BPSTAT_WHAT_CLEAR_LONGJMP_RESUME = 3,
  BPSTAT_WHAT_STEP_RESUME = 4,
  BPSTAT_WHAT_STOP_SILENT = 5,
  BPSTAT_WHAT_STOP_NOISY = 6,
  BPSTAT_WHAT_HP_STEP_RESUME = 7,
};

/* Why the last stop happened in a dummy frame.  */
enum stop_stack_kind : int
{
  STOP_NONE = 0,
  STOP_STACK_DUMMY = 1,
  STOP_STD_TERMINATE = 2,
};

struct bpstat_what
{
  enum bpstat_what_main_action main_action;
  enum stop_stack_kind call_dummy;
  bool is_longjmp;
};

enum watchpoint_triggered
{
  watch_triggered_no = 0,
  watch_triggered_unknown = 1,
  watch_triggered_yes = 2,
};

/* When update_global_location_list may plant locations.  */
enum ugll_insert_mode
{
  /* Never plant new ones; only refresh those planted.  */
  UGLL_DONT_INSERT = 0,
  /* Plant them if breakpoints are to be in the target now.  */
  UGLL_MAY_INSERT = 1,
  /* Plant them now.  */
  UGLL_INSERT = 2,
};

/* The moment breakpoint_init_inferior is called at.  */
enum inf_context
{
  inf_starting,
  inf_running,
  inf_exited,
  inf_execd,
};

/* The three C++ exception events a catchpoint can stop at.  */
enum exception_event_kind
{
  EX_EVENT_THROW = 0,
  EX_EVENT_RETHROW = 1,
  EX_EVENT_CATCH = 2,
};

/* A static probe together with the object file it was read from.  */
struct bp_bound_probe
{
  struct probe *prob = nullptr;
  struct objfile *objfile = nullptr;
};

/* What a target needs to plant one location, and what it planted.  */
struct bp_target_info
{
  struct address_space *placed_address_space = nullptr;
  /* The address actually patched, and the one asked for.  */
  CORE_ADDR placed_address = 0;
  CORE_ADDR reqstd_address = 0;
  /* The bytes of a hardware range.  */
  int length = 0;
  /* The program's own bytes under a software breakpoint.  */
  vorn_byte shadow_contents[16] = {};
  int shadow_len = 0;
  /* The architecture's breakpoint kind.  */
  int kind = 0;
  /* The target-side conditions and commands of every location at this
     address (not owned).  */
  std::vector<agent_expr *> conditions;
  std::vector<agent_expr *> tcommands;
  /* The target keeps the breakpoint after the debugger disconnects.  */
  int persist = 0;
};

/* One resolved place of a breakpoint: an address, or a watched range.
   Reference counted: stop records keep it alive after its breakpoint
   is gone.  */
struct bp_location : public refcounted_object
{
  bp_location (breakpoint *owner, bp_loc_type type);
  explicit bp_location (breakpoint *owner);
  virtual ~bp_location ();

  bp_location *next = nullptr;
  bp_loc_type loc_type = bp_loc_other;
  breakpoint *owner = nullptr;
  expression_up cond;
  agent_expr_up cond_bytecode;
  condition_status condition_changed = condition_unchanged;
  agent_expr_up cmd_bytecode;
  bool needs_update = false;
  bool shlib_disabled = false;
  bool enabled = true;
  bool disabled_by_cond = false;
  bool inserted = false;
  bool permanent = false;
  bool duplicate = false;
  struct vornarch *vornarch = nullptr;
  struct program_space *pspace = nullptr;
  CORE_ADDR address = 0;
  int length = 0;
  target_hw_bp_type watchpoint_type = hw_write;
  struct obj_section *section = nullptr;
  CORE_ADDR requested_address = 0;
  CORE_ADDR related_address = 0;
  bp_bound_probe probe;
  vorn::unique_xmalloc_ptr<char> function_name;
  bp_target_info target_info;
  bp_target_info overlay_target_info;
  int events_till_retirement = 0;
  int line_number = 0;
  struct symtab *symtab = nullptr;
  struct symbol *symbol = nullptr;
  struct minimal_symbol *msymbol = nullptr;
  struct objfile *objfile = nullptr;
};

/* Takes and drops references of locations; the last drop frees one.  */
struct bp_location_ref_policy
{
  static void incref (bp_location *loc);
  static void decref (bp_location *loc);
};
typedef vorn::ref_ptr<bp_location, bp_location_ref_policy>
  bp_location_ref_ptr;

/* A range over a chain of objects linked through their "next"
   member.  */
template<typename T>
class next_chain_range
{
public:
  class iterator
  {
  public:
    explicit iterator (T *p) : m_p (p) {}
    T *operator* () const { return m_p; }
    iterator &operator++ () { m_p = m_p->next; return *this; }
    bool operator== (const iterator &o) const { return m_p == o.m_p; }
    bool operator!= (const iterator &o) const { return m_p != o.m_p; }
  private:
    T *m_p;
  };

  explicit next_chain_range (T *first) : m_first (first) {}
  iterator begin () const { return iterator (m_first); }
  iterator end () const { return iterator (nullptr); }
  bool empty () const { return m_first == nullptr; }

private:
  T *m_first;
};

/* Every stop point of the debugger.  */
struct breakpoint
{
  breakpoint (struct vornarch *arch, bptype type, bool temporary = false,
	      const char *cond_string = nullptr);
  virtual ~breakpoint ();
  DISABLE_COPY_AND_ASSIGN (breakpoint);

  /* A new location of the kind this breakpoint plants.  */
  virtual bp_location *allocate_location ();
  /* Re-resolve the locations after the symbols changed.  */
  virtual void re_set () {}
  virtual int insert_location (bp_location *bl);
  virtual int remove_location (bp_location *bl, enum remove_bp_reason reason);
  /* Whether the stop WS at BP_ADDR was caused by BL.  */
  virtual int breakpoint_hit (const bp_location *bl,
			      const address_space *aspace, CORE_ADDR bp_addr,
			      const target_waitstatus &ws);
  /* Decide after a hit whether to stop; may clear BS->stop.  */
  virtual void check_status (struct bpstat *bs) {}
  /* The hardware resources one location needs.  */
  virtual int resources_needed (const bp_location *bl);
  virtual enum print_stop_action print_it (const struct bpstat *bs) const;
  /* Print the whole row of the table; false lets the generic printer
     print it.  */
  virtual bool print_one (bp_location **last_loc) const { return false; }
  virtual void print_one_detail (ui_out *uiout) const {}
  virtual void print_mention () const;
  /* Write the commands that make this breakpoint again.  */
  virtual void print_recreate (struct ui_file *fp) const;
  virtual bool explains_signal (enum vorn_signal sig) { return true; }
  virtual void after_condition_true (struct bpstat *bs) {}

  next_chain_range<bp_location> locations () const
  {
    return next_chain_range<bp_location> (loc);
  }

  /* Write " thread N" and " task N" and the line end.  */
  void print_recreate_thread (struct ui_file *fp) const;

  breakpoint *next = nullptr;
  bptype type = bp_none;
  enum enable_state enable_state = bp_enabled;
  bpdisp disposition = disp_del;
  int number = 0;
  bp_location *loc = nullptr;
  bool silent = false;
  bool display_canonical = false;
  int ignore_count = 0;
  int enable_count = 0;
  counted_command_line commands;
  struct frame_id frame_id = null_frame_id;
  struct program_space *pspace = nullptr;
  location_spec_up locspec;
  vorn::unique_xmalloc_ptr<char> filter;
  location_spec_up locspec_range_end;
  struct vornarch *vornarch = nullptr;
  const struct language_defn *language = nullptr;
  int input_radix = 0;
  vorn::unique_xmalloc_ptr<char> cond_string;
  vorn::unique_xmalloc_ptr<char> extra_string;
  breakpoint *related_breakpoint;
  int thread = -1;
  int task = 0;
  int hit_count = 0;
  int condition_not_parsed = 0;
  void *py_bp_object = nullptr;
  void *scm_bp_object = nullptr;
};

extern void delete_breakpoint (breakpoint *b);

/* Ownership of a breakpoint: letting go of it deletes it, installed or
   not.  */
struct breakpoint_deleter
{
  void operator() (breakpoint *b) const { delete_breakpoint (b); }
};
typedef std::unique_ptr<breakpoint, breakpoint_deleter> breakpoint_up;

/* A breakpoint planted at code addresses.  */
struct code_breakpoint : public breakpoint
{
  using breakpoint::breakpoint;

  /* The constructor of user code breakpoints: SALS must not be empty.
     FLAGS may hold CREATE_BREAKPOINT_FLAGS_INSERTED.  */
  code_breakpoint (struct vornarch *arch, bptype type,
		   const std::vector<symtab_and_line> &sals,
		   location_spec_up &&locspec,
		   vorn::unique_xmalloc_ptr<char> filter,
		   vorn::unique_xmalloc_ptr<char> cond_string,
		   vorn::unique_xmalloc_ptr<char> extra_string,
		   enum bpdisp disposition, int thread, int task,
		   int ignore_count, int from_tty, int enabled,
		   unsigned flags, int display_canonical);

  void re_set () override;
  int insert_location (bp_location *bl) override;
  int remove_location (bp_location *bl, enum remove_bp_reason reason) override;
  int breakpoint_hit (const bp_location *bl, const address_space *aspace,
		      CORE_ADDR bp_addr,
		      const target_waitstatus &ws) override;

  /* The positions LOCSPEC resolves to in SEARCH_PSPACE (all when
     null).  */
  virtual std::vector<symtab_and_line> decode_location_spec
    (location_spec *locspec, struct program_space *search_pspace);

  /* A new location at SAL, kept in address order.  */
  bp_location *add_location (const symtab_and_line &sal);
};

struct ordinary_breakpoint : public code_breakpoint
{
  using code_breakpoint::code_breakpoint;

  int resources_needed (const bp_location *) override;
  enum print_stop_action print_it (const struct bpstat *bs) const override;
  void print_mention () const override;
  void print_recreate (struct ui_file *fp) const override;
};

/* The breakpoints the debugger plants for itself, numbered from -1
   down.  */
struct internal_breakpoint : public code_breakpoint
{
  internal_breakpoint (struct vornarch *arch, bptype type, CORE_ADDR address);

  void re_set () override;
  void check_status (struct bpstat *bs) override;
  enum print_stop_action print_it (const struct bpstat *bs) const override;
  void print_mention () const override {}
};

/* A breakpoint of one command of one thread: until, finish, step-resume
   and the like.  */
struct momentary_breakpoint : public code_breakpoint
{
  momentary_breakpoint (struct vornarch *arch, bptype type,
			struct program_space *pspace,
			const struct frame_id &frame_id, int thread);

  void re_set () override {}
  void check_status (struct bpstat *) override {}
  enum print_stop_action print_it (const struct bpstat *) const override
  {
    return PRINT_UNKNOWN;
  }
  void print_mention () const override {}
};

struct longjmp_breakpoint : public momentary_breakpoint
{
  using momentary_breakpoint::momentary_breakpoint;
  ~longjmp_breakpoint () override;
};

struct dprintf_breakpoint : public ordinary_breakpoint
{
  using ordinary_breakpoint::ordinary_breakpoint;

  void re_set () override;
  int breakpoint_hit (const bp_location *bl, const address_space *aspace,
		      CORE_ADDR bp_addr,
		      const target_waitstatus &ws) override;
  void print_recreate (struct ui_file *fp) const override;
  void after_condition_true (struct bpstat *bs) override;
};

/* A hardware breakpoint over an address range.  */
struct ranged_breakpoint : public ordinary_breakpoint
{
  ranged_breakpoint (struct vornarch *arch, const symtab_and_line &sal,
		     int length, location_spec_up start_locspec,
		     location_spec_up end_locspec);

  int breakpoint_hit (const bp_location *bl, const address_space *aspace,
		      CORE_ADDR bp_addr,
		      const target_waitstatus &ws) override;
  int resources_needed (const bp_location *) override;
  enum print_stop_action print_it (const struct bpstat *bs) const override;
  bool print_one (bp_location **) const override;
  void print_one_detail (ui_out *) const override;
  void print_mention () const override;
  void print_recreate (struct ui_file *fp) const override;
};

struct tracepoint : public code_breakpoint
{
  using code_breakpoint::code_breakpoint;

  /* As code_breakpoint's, then the marker a static tracepoint probes:
     its members exist only once the base is built.  */
  tracepoint (struct vornarch *arch, bptype type,
	      const std::vector<symtab_and_line> &sals,
	      location_spec_up &&locspec,
	      vorn::unique_xmalloc_ptr<char> filter,
	      vorn::unique_xmalloc_ptr<char> cond_string,
	      vorn::unique_xmalloc_ptr<char> extra_string,
	      enum bpdisp disposition, int thread, int task,
	      int ignore_count, int from_tty, int enabled,
	      unsigned flags, int display_canonical);

  int breakpoint_hit (const bp_location *, const address_space *, CORE_ADDR,
		      const target_waitstatus &) override
  {
    return 0;
  }
  void print_one_detail (ui_out *uiout) const override;
  void print_mention () const override;
  void print_recreate (struct ui_file *fp) const override;

  long step_count = 0;
  int pass_count = 0;
  int number_on_target = 0;
  ULONGEST traceframe_usage = 0;
  std::string static_trace_marker_id;
  int static_trace_marker_id_idx = 0;
};

struct static_marker_tracepoint : public tracepoint
{
  using tracepoint::tracepoint;

  std::vector<symtab_and_line> decode_location_spec
    (location_spec *locspec, struct program_space *search_pspace) override;
};

/* A watchpoint: stops when the value of an expression changes, is read
   or is accessed.  */
struct watchpoint : public breakpoint
{
  using breakpoint::breakpoint;

  void re_set () override;
  int insert_location (bp_location *) override;
  int remove_location (bp_location *, enum remove_bp_reason reason) override;
  int breakpoint_hit (const bp_location *bl, const address_space *aspace,
		      CORE_ADDR bp_addr,
		      const target_waitstatus &ws) override;
  void check_status (struct bpstat *bs) override;
  int resources_needed (const bp_location *) override;
  enum print_stop_action print_it (const struct bpstat *bs) const override;
  void print_mention () const override;
  void print_recreate (struct ui_file *fp) const override;
  bool explains_signal (enum vorn_signal) override;

  /* Whether it can be evaluated by single-stepping.  */
  virtual bool works_in_software_mode () const;

  vorn::unique_xmalloc_ptr<char> exp_string;
  vorn::unique_xmalloc_ptr<char> exp_string_reparse;
  expression_up exp;
  const struct block *exp_valid_block = nullptr;
  expression_up cond_exp;
  const struct block *cond_exp_valid_block = nullptr;
  value_ref_ptr val;
  bool val_valid = false;
  int val_bitpos = 0;
  int val_bitsize = 0;
  struct frame_id watchpoint_frame = null_frame_id;
  ptid_t watchpoint_thread = null_ptid;
  int watchpoint_simd_lane = -1;
  enum watchpoint_triggered watchpoint_triggered = watch_triggered_no;
  int exact = 0;
  CORE_ADDR hw_wp_mask = 0;
};

struct masked_watchpoint : public watchpoint
{
  using watchpoint::watchpoint;

  int insert_location (bp_location *) override;
  int remove_location (bp_location *, enum remove_bp_reason reason) override;
  int resources_needed (const bp_location *) override;
  enum print_stop_action print_it (const struct bpstat *bs) const override;
  void print_one_detail (ui_out *) const override;
  void print_mention () const override;
  void print_recreate (struct ui_file *fp) const override;
  bool works_in_software_mode () const override;
};

/* The base of exec, fork, library, signal and syscall catchpoints.  */
struct catchpoint : public breakpoint
{
  catchpoint (struct vornarch *arch, bool temporary,
	      const char *cond_string);
};

/* How a location spec becomes breakpoints.  */
struct breakpoint_ops
{
  void (*create_sals_from_location_spec) (location_spec *locspec,
					  struct linespec_result *canonical);
  void (*create_breakpoints_sal)
    (struct vornarch *arch, struct linespec_result *canonical,
     vorn::unique_xmalloc_ptr<char> cond_string,
     vorn::unique_xmalloc_ptr<char> extra_string, enum bptype type,
     enum bpdisp disposition, int thread, int task, int ignore_count,
     int from_tty, int enabled, int internal, unsigned flags);
};

extern const struct breakpoint_ops code_breakpoint_ops;
extern const struct breakpoint_ops bkpt_probe_breakpoint_ops;
extern const struct breakpoint_ops tracepoint_probe_breakpoint_ops;

/* The locations of a new breakpoint are already planted.  */
enum { CREATE_BREAKPOINT_FLAGS_INSERTED = 1 << 0 };

/* One record of a stop chain: a location that claims the stop.  */
struct bpstat
{
  bpstat ();
  bpstat (struct bp_location *bl, bpstat ***bs_link_pointer);
  bpstat (const bpstat &);
  ~bpstat ();
  bpstat &operator= (const bpstat &) = delete;

  bpstat *next = nullptr;
  bp_location_ref_ptr bp_location_at;
  struct breakpoint *breakpoint_at = nullptr;
  counted_command_line commands;
  value_ref_ptr old_val;
  char print = 0;
  char stop = 0;
  enum bp_print_how print_it = print_it_normal;
  /* The lanes of a GPU wave this stop applies to: bit N is lane N.  */
  simd_lanes_mask_t simd_lane_mask = 0;
};

/* Iteration and lookup.  */

extern breakpoint *breakpoint_chain;

/* Every breakpoint, internal ones included, in creation order.  */
static inline next_chain_range<breakpoint>
all_breakpoints ()
{
  return next_chain_range<breakpoint> (breakpoint_chain);
}

/* The same, reading the next one before the current one is used, so
   the body may delete it.  */
class all_breakpoints_safe
{
public:
  class iterator
  {
  public:
    explicit iterator (breakpoint *b)
      : m_b (b), m_next (b != nullptr ? b->next : nullptr) {}
    breakpoint *operator* () const { return m_b; }
    iterator &operator++ ()
    {
      m_b = m_next;
      m_next = m_b != nullptr ? m_b->next : nullptr;
      return *this;
    }
    bool operator!= (const iterator &o) const { return m_b != o.m_b; }
  private:
    breakpoint *m_b;
    breakpoint *m_next;
  };
  iterator begin () const { return iterator (breakpoint_chain); }
  iterator end () const { return iterator (nullptr); }
};

extern std::vector<tracepoint *> all_tracepoints ();

/* The global location list, sorted by address.  */
extern const std::vector<bp_location *> &all_bp_locations ();

extern breakpoint *get_breakpoint (int num);
extern tracepoint *get_tracepoint (int num);
extern tracepoint *get_tracepoint_by_number_on_target (int num);
struct uploaded_tp;
/* A tracepoint made from the description a target or a trace file gave;
   null when it cannot be made.  */
extern tracepoint *create_tracepoint_from_upload (struct uploaded_tp *utp);

class number_or_range_parser;
/* The tracepoint *ARG (or PARSER) names, the last one for none; null
   after printing why there is none.  */
extern tracepoint *get_tracepoint_by_number (const char **arg,
					     number_or_range_parser *parser);

static inline bool
user_breakpoint_p (const breakpoint *b)
{
  return b->number > 0;
}

static inline bool
pending_breakpoint_p (const breakpoint *b)
{
  return b->loc == nullptr;
}

extern bool is_breakpoint (const breakpoint *b);
extern bool is_watchpoint (const breakpoint *b);
extern bool is_hardware_watchpoint (const breakpoint *b);
extern bool is_tracepoint (const breakpoint *b);
extern bool is_catchpoint (const breakpoint *b);

/* The text of the "Type" column for TYPE.  */
extern const char *bptype_string (enum bptype type);
extern const char *bpdisp_text (enum bpdisp disp);

extern const counted_command_line &breakpoint_commands (breakpoint *b);
extern void clear_breakpoint_hit_counts ();

/* The breakpoint number of the last user breakpoint.  */
extern int breakpoint_count;
extern int prev_breakpoint_count;
extern int tracepoint_count;

/* While one lives, "commands" with no argument applies to every
   breakpoint the regular-expression break command makes.  */
struct scoped_rbreak_breakpoints
{
  scoped_rbreak_breakpoints ();
  ~scoped_rbreak_breakpoints ();
  DISABLE_COPY_AND_ASSIGN (scoped_rbreak_breakpoints);
};

/* The architecture of the object file of SAL, or null.  */
extern struct vornarch *get_sal_arch (const symtab_and_line &sal);

extern const struct breakpoint_ops *breakpoint_ops_for_location_spec
  (const location_spec *locspec, bool is_tracepoint);

/* Creation, installation and deletion.  */

/* Append B to the chain, number it, announce a user breakpoint and,
   with UPDATE_GLL, plant its locations.  */
extern breakpoint *install_breakpoint (int internal, breakpoint_up &&b,
				       int update_gll);

/* Make breakpoints from LOCSPEC: 1 when something (maybe pending) was
   made, 0 when nothing was.  */
extern int create_breakpoint (struct vornarch *vornarch,
			      location_spec *locspec,
			      const char *cond_string, int thread,
			      const char *extra_string, bool force_condition,
			      int parse_extra, int tempflag,
			      enum bptype type_wanted, int ignore_count,
			      enum auto_boolean pending_break_support,
			      const struct breakpoint_ops *ops, int from_tty,
			      int enabled, int internal, unsigned flags);

extern void disable_breakpoint (breakpoint *b);
extern void enable_breakpoint (breakpoint *b);
extern void enable_breakpoint_disp (breakpoint *b, enum bpdisp disposition,
				    int count);
extern void enable_disable_bp_location (bp_location *loc, bool enable);

/* Give B one placeholder location in PSPACE.  */
extern void add_dummy_location (breakpoint *b, struct program_space *pspace);

/* The announcement printed when a breakpoint is set.  */
extern void mention (const breakpoint *b);

extern void print_breakpoint_location (const breakpoint *b,
				       const bp_location *loc);
/* One breakpoint as a row of the breakpoint table.  */
extern void print_breakpoint (breakpoint *b);

/* Set "break" and friends' command functions for other modules.  */
extern void break_command (const char *arg, int from_tty);
extern void tbreak_command (const char *arg, int from_tty);

/* Conditions, commands and counts.  */

extern void set_breakpoint_condition (breakpoint *b, const char *exp,
				      int from_tty, bool force);
extern void set_breakpoint_condition (int bpnum, const char *exp,
				      int from_tty, bool force);
extern void breakpoint_set_commands (breakpoint *b,
				     counted_command_line &&commands);
extern void breakpoint_set_silent (breakpoint *b, int silent);
extern void breakpoint_set_thread (breakpoint *b, int thread);
extern void breakpoint_set_task (breakpoint *b, int task);
extern void set_ignore_count (int bptnum, int count, int from_tty);
extern const char *bp_condition_evaluator (const breakpoint *b);
extern enum command_control_type commands_from_control_command
  (const char *arg, struct command_line *cmd);

/* Call FUNCTION on each breakpoint named by ARGS (numbers, ranges and
   convenience variables).  */
extern void map_breakpoint_numbers
  (const char *args, vorn::function_view<void (breakpoint *)> function);

/* The global location list and insertion.  */

extern void update_global_location_list (enum ugll_insert_mode insert_mode);
extern void update_global_location_list_nothrow
  (enum ugll_insert_mode insert_mode);

/* Plant every location that should be in the target; failures are
   raised as one error after the whole pass.  */
extern void insert_breakpoints ();

/* Take every inserted location out of the target except tracepoints:
   non-zero if some removal failed.  */
extern int remove_breakpoints ();
extern void remove_breakpoints_inf (inferior *inf);
/* Take the locations out of the process PTID (not the current one)
   while the debugger keeps them planted in its own.  */
extern int detach_breakpoints (ptid_t ptid);
extern void mark_breakpoints_out ();
extern int breakpoints_should_be_inserted_now ();

/* Hide the planted software breakpoints of [MEMADDR, MEMADDR + LEN)
   from a transfer: a read (READBUF) gets the program's own bytes saved
   under them; a write keeps them planted, the bytes of WRITEBUF_ORG
   under them going into their shadows and WRITEBUF, a copy of
   WRITEBUF_ORG, getting their instructions there.  */
extern void breakpoint_xfer_memory (vorn_byte *readbuf, vorn_byte *writebuf,
				    const vorn_byte *writebuf_org,
				    ULONGEST memaddr, LONGEST len);

extern enum breakpoint_here breakpoint_here_p (const address_space *aspace,
					       CORE_ADDR pc);
extern int breakpoint_in_range_p (const address_space *aspace,
				  CORE_ADDR addr, ULONGEST len);
extern int moribund_breakpoint_here_p (const address_space *aspace,
				       CORE_ADDR pc);
extern int breakpoint_inserted_here_p (const address_space *aspace,
				       CORE_ADDR pc);
extern int software_breakpoint_inserted_here_p (const address_space *aspace,
						CORE_ADDR pc);
extern int hardware_breakpoint_inserted_here_p (const address_space *aspace,
						CORE_ADDR pc);
extern int breakpoint_has_location_inserted_here (breakpoint *bp,
						  const address_space *aspace,
						  CORE_ADDR pc);
extern int single_step_breakpoint_inserted_here_p
  (const address_space *aspace, CORE_ADDR pc);
extern int hardware_watchpoint_inserted_in_range (const address_space *aspace,
						  CORE_ADDR addr,
						  ULONGEST len);
extern int breakpoint_address_match (const address_space *aspace1,
				     CORE_ADDR addr1,
				     const address_space *aspace2,
				     CORE_ADDR addr2);
/* Count down the moribund locations, once per stop event.  */
extern void breakpoint_retire_moribund ();

/* Stop chains.  */

/* The chain of records for a stop of THREAD at BP_ADDR, with conditions,
   ignore counts and hit counts applied; null when no breakpoint claims
   it.  STOP_CHAIN, when given, is used instead of building one.  */
extern bpstat *bpstat_stop_status (const address_space *aspace,
				   CORE_ADDR bp_addr, thread_info *thread,
				   const target_waitstatus &ws,
				   bpstat *stop_chain = nullptr);
extern bpstat *bpstat_stop_status_nowatch (const address_space *aspace,
					   CORE_ADDR bp_addr,
					   thread_info *thread,
					   const target_waitstatus &ws);
extern bpstat *build_bpstat_chain (const address_space *aspace,
				   CORE_ADDR bp_addr,
				   const target_waitstatus &ws);
/* Whether the target reported a watchpoint stop; marks the hardware
   watchpoints that triggered.  */
extern int watchpoints_triggered (const target_waitstatus &ws);
extern struct bpstat_what bpstat_what (bpstat *bs);
extern enum print_stop_action bpstat_print (bpstat *bs, int kind);
extern bpstat *bpstat_copy (bpstat *bs);
extern void bpstat_clear (bpstat **bsp);
extern bpstat *bpstat_find_breakpoint (bpstat *bs, breakpoint *b);
extern int bpstat_num (bpstat **bsp, int *num);
extern int bpstat_locno (const bpstat *bs);
extern bool bpstat_explains_signal (bpstat *bs, enum vorn_signal sig);
extern bool bpstat_should_step ();
extern bool bpstat_causes_stop (bpstat *bs);
/* Run the JIT and indirect-function callbacks of the chain.  */
extern void bpstat_run_callbacks (bpstat *bs_head);
/* Delete the temporary breakpoints the chain stopped at and those due
   at the next stop.  */
extern void breakpoint_auto_delete (bpstat *bs);
extern int pc_at_non_inline_function (const address_space *aspace,
				      CORE_ADDR pc,
				      const target_waitstatus &ws);

/* Run the command lists of the breakpoints of the last stop.  */
extern void bpstat_do_actions ();
/* Drop the pending command lists of the current thread's stop.  */
extern void bpstat_clear_actions ();

extern void maybe_print_thread_hit_breakpoint (ui_out *uiout);
extern void print_num_locno (const bpstat *bs, ui_out *uiout);
extern void print_solib_event (bool is_catchpoint);

/* Momentary, internal and single-step breakpoints.  */

extern breakpoint_up set_momentary_breakpoint (struct vornarch *arch,
					       const symtab_and_line &sal,
					       struct frame_id frame_id,
					       enum bptype type);
extern breakpoint_up set_momentary_breakpoint_at_pc (struct vornarch *arch,
						     CORE_ADDR pc,
						     enum bptype type);
extern breakpoint *clone_momentary_breakpoint (breakpoint *orig);
extern void set_longjmp_breakpoint (thread_info *tp, struct frame_id frame);
extern void delete_longjmp_breakpoint (int thread);
extern void delete_longjmp_breakpoint_at_next_stop (int thread);
extern breakpoint *set_longjmp_breakpoint_for_call_dummy ();
extern void check_longjmp_breakpoint_for_call_dummy (thread_info *tp);
extern void set_std_terminate_breakpoint ();
extern void delete_std_terminate_breakpoint ();
extern breakpoint *create_internal_breakpoint (struct vornarch *arch,
					       CORE_ADDR address,
					       enum bptype type);
extern breakpoint *create_thread_event_breakpoint (struct vornarch *arch,
						   CORE_ADDR address);
extern breakpoint *create_solib_event_breakpoint (struct vornarch *arch,
						  CORE_ADDR address);
extern breakpoint *create_and_insert_solib_event_breakpoint
  (struct vornarch *arch, CORE_ADDR address);
extern void remove_solib_event_breakpoints ();
extern void remove_solib_event_breakpoints_at_next_stop ();
extern breakpoint *create_jit_event_breakpoint (struct vornarch *arch,
						CORE_ADDR address);
extern void remove_jit_event_breakpoints ();
extern void enable_overlay_breakpoints ();
extern void disable_overlay_breakpoints ();
extern void insert_single_step_breakpoint (struct vornarch *arch,
					   const address_space *aspace,
					   CORE_ADDR next_pc);
extern int insert_single_step_breakpoints (struct vornarch *arch);
/* The core of "until LOCATION" (ANYWHERE 0) and "advance" (1).  */
extern void until_break_command (const char *arg, int from_tty,
				 int anywhere);

/* Runs, execs and symbol changes.  */

/* Re-resolve every breakpoint after the symbols changed, and plant the
   internal master breakpoints again.  */
extern void breakpoint_re_set ();
extern void breakpoint_re_set_thread (breakpoint *b);
extern void update_breakpoints_after_exec ();
extern void breakpoint_init_inferior (enum inf_context context);
extern void breakpoint_program_space_exit (struct program_space *pspace);
extern void disable_breakpoints_before_startup ();
extern void enable_breakpoints_after_startup ();
extern void disable_breakpoints_in_shlibs ();
/* Drop the locations' references to OBJFILE, about to go.  */
extern void breakpoint_free_objfile (struct objfile *objfile);

/* The stop at ADDRESS hit an internal breakpoint of kind bp_jit_event:
   hand the event to the object file that defines the registration
   function there.  */
extern void handle_jit_event (CORE_ADDR address);

/* Watchpoints.  */

extern void update_watchpoint (watchpoint *b, bool reparse);
extern void watchpoint_del_at_next_stop (watchpoint *w);
extern bool watchpoint_in_thread_and_simd_lane_scope (watchpoint *w);
extern void watch_command_wrapper (const char *arg, int from_tty,
				   bool internal);
extern void rwatch_command_wrapper (const char *arg, int from_tty,
				    bool internal);
extern void awatch_command_wrapper (const char *arg, int from_tty,
				    bool internal);
extern void disable_watchpoints_before_interactive_call_start ();
extern void enable_watchpoints_after_interactive_call_stop ();
extern int hw_breakpoint_used_count ();

/* Catchpoints.  */

/* The command contexts of "catch" and "tcatch" subcommands.  */
#define CATCH_PERMANENT ((void *) (uintptr_t) 0)
#define CATCH_TEMPORARY ((void *) (uintptr_t) 1)

extern void add_catch_command (const char *name, const char *docstring,
			       cmd_func_ftype *func,
			       completer_ftype *completer,
			       void *user_data_catch,
			       void *user_data_tcatch);
/* When *ARG starts with "if" and a blank, the condition after it (to the
   end of the text, *ARG moved there); otherwise null, *ARG untouched.  */
extern const char *ep_parse_optional_if_clause (const char **arg);
extern void add_solib_catchpoint (const char *arg, bool is_load,
				  bool is_temp, bool enabled);
extern void catch_exception_event (enum exception_event_kind ex_event,
				   const char *regex, bool tempflag,
				   int from_tty);
extern bool is_exception_catchpoint (breakpoint *bp);

/* Whether the current inferior has a system-call catchpoint inserted,
   and whether an enabled one catches SYSCALL_NUMBER.  */
extern int catch_syscall_enabled ();
extern bool catching_syscall_number (int syscall_number);
