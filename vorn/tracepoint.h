// Tracing: the actions of tracepoints, trace runs and their status, the
// selection of trace frames, and trace state variables.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vorn/defs.h"
#include "vorn/memrange.h"
#include "vornsupport/vorn_optional.h"

struct bp_location;
struct breakpoint;
struct command_line;
struct tracepoint;
struct ui_file;
class frame_info_ptr;

/* How tfind selects a trace frame.  */
enum trace_find_type : int
{
  tfind_number,
  tfind_pc,
  tfind_tp,
  tfind_range,
  tfind_outside,
};

/* Why the last trace run stopped.  */
enum trace_stop_reason
{
  trace_stop_reason_unknown,
  trace_never_run,
  trace_stop_command,
  trace_buffer_full,
  trace_disconnected,
  tracepoint_passcount,
  tracepoint_error,
};

/* What the target last reported of its trace run.  */
struct trace_status
{
  /* The trace file the status came from; null for a live target.  */
  const char *filename = nullptr;
  int running_known = 0;
  int running = 0;
  enum trace_stop_reason stop_reason = trace_stop_reason_unknown;
  int stopping_tracepoint = 0;
  /* The stop note or the error text.  */
  vorn::optional<std::string> stop_desc;
  int traceframe_count = -1;
  int traceframes_created = -1;
  int buffer_size = -1;
  int buffer_free = -1;
  int disconnected_tracing = 0;
  int circular_buffer = 0;
  vorn::optional<std::string> user_name;
  vorn::optional<std::string> notes;
  /* Microseconds from an epoch of the target's; 0 unknown.  */
  LONGEST start_time = 0;
  LONGEST stop_time = 0;
};

extern struct trace_status *current_trace_status ();

/* Read the trace status text LINE into TS.  */
extern void parse_trace_status (const char *line, struct trace_status *ts);

/* The status text of TS as trace files hold it (without "status ").  */
extern std::string trace_status_text (const struct trace_status &ts);

/* The status as machine-interface fields; ON_STOP when it reports the
   end of a run.  */
extern void trace_status_mi (int on_stop);

extern void disconnect_tracing ();
extern void query_if_trace_running (int from_tty);

/* Forget the selected trace frame and what it held.  */
extern void trace_reset_local_state ();

/* Error when TS says a live run is in progress.  */
extern void check_trace_running (struct trace_status *ts);

/* The selected trace frame, or -1 when none is.  */
extern int get_traceframe_number ();
extern int get_tracepoint_number ();

/* Select trace frame NUM of the target.  */
extern void set_current_traceframe (int num);

/* A static tracepoint marker the target knows.  */
struct static_tracepoint_marker
{
  struct vornarch *vornarch = nullptr;
  CORE_ADDR address = 0;
  std::string str_id;
  std::string extra;
};

/* Fill MARKER from the definition at LINE (address, identifier and extra
   data, the last two in hex); when PP is given it is set past the extra
   data, at the "," before the next definition or at the end.  */
extern void parse_static_tracepoint_marker_definition
  (const char *line, const char **pp,
   struct static_tracepoint_marker *marker);

/* What a trace frame holds.  */
struct traceframe_info
{
  std::vector<mem_range> memory;
  std::vector<int> tvars;
};

/* What the traceframe-info document TEXT describes; null when it does
   not parse.  */
extern std::unique_ptr<traceframe_info> parse_traceframe_info
  (const char *text);

/* What the selected trace frame holds, as the target describes it (read
   once per frame); null when the target does not say.  */
extern struct traceframe_info *get_traceframe_info ();

/* The location of the tracepoint the selected trace frame belongs to,
   and whether the frame was collected while stepping.  */
extern struct bp_location *get_traceframe_location (int *stepping_frame_p);

/* The memory of the selected trace frame inside [ADDR, ADDR + LEN), into
   RESULT sorted and merged; false when the target says nothing of what
   the frame holds.  */
extern bool traceframe_available_memory
  (std::vector<mem_range> *result, CORE_ADDR addr, ULONGEST len);

/* A trace state variable: a variable of the target's tracing agent.  */
struct trace_state_variable
{
  /* The name, without the "$".  */
  std::string name;
  int number = 0;
  LONGEST initial_value = 0;
  /* The last value read from the target, when it was known.  */
  int value_known = 0;
  LONGEST value = 0;
  /* Defined by the target itself.  */
  int builtin = 0;
};

/* The trace state variable NAME (without "$"), or null.  */
extern struct trace_state_variable *find_trace_state_variable
  (const char *name);
extern struct trace_state_variable *find_trace_state_variable_by_number
  (int number);
extern struct trace_state_variable *create_trace_state_variable
  (const char *name);
extern const std::vector<trace_state_variable> &all_trace_state_variables ();

/* Refuse NAME (without "$") as the name of a trace state variable when
   it is empty or not an identifier.  */
extern void validate_trace_state_variable_name (const char *name);

/* Write the table of trace state variables (also in MI form).  */
extern void tvariables_info_1 ();

/* Start a trace run with NOTES (or none), and stop it with NOTE.  */
extern void start_tracing (const char *notes);
extern void stop_tracing (const char *note);

/* Select the trace frame the target finds for TYPE with NUM, ADDR1 and
   ADDR2, and report the selection.  */
extern void tfind_1 (enum trace_find_type type, int num, CORE_ADDR addr1,
		     CORE_ADDR addr2, int from_tty);

/* Write the commands that make the trace state variables again.  */
extern void save_trace_state_variables (struct ui_file *fp);

/* "set default-collect".  */
extern std::string default_collect;

/* The action commands, which only mean something inside an action
   list; the encoders recognise the lines by them.  */
extern void collect_pseudocommand (const char *args, int from_tty);
extern void teval_pseudocommand (const char *args, int from_tty);
extern void while_stepping_pseudocommand (const char *args, int from_tty);

/* Check one line of a tracepoint's action list; errors reject it.  */
extern void validate_actionline (const char *line, tracepoint *t);

/* The agent options at the start of EXP ("/s" and a length); the text
   after them.  */
extern const char *decode_agent_options (const char *exp, int *trace_string);

/* The default actions of every tracepoint ("collect " and the
   default-collect setting), or an empty list.  */
extern std::vector<std::string> all_tracepoint_actions (tracepoint *t);

/* A tracepoint as a target or a trace file describes it.  */
struct uploaded_tp
{
  int number = 0;
  /* A tracepoint, fast tracepoint or static tracepoint (enum bptype).  */
  int type = 0;
  ULONGEST addr = 0;
  int enabled = 0;
  int step = 0;
  int pass = 0;
  int orig_size = 0;
  /* The condition as the hex text of its bytecode.  */
  vorn::optional<std::string> cond;
  std::vector<std::string> actions;
  std::vector<std::string> step_actions;
  /* Source texts of the location, the condition and the commands.  */
  vorn::optional<std::string> at_string;
  vorn::optional<std::string> cond_string;
  std::vector<std::string> cmd_strings;
  int hit_count = 0;
  ULONGEST traceframe_usage = 0;
  struct uploaded_tp *next = nullptr;
};

/* A trace state variable as a target or a trace file describes it.  */
struct uploaded_tsv
{
  vorn::optional<std::string> name;
  int number = 0;
  LONGEST initial_value = 0;
  int builtin = 0;
  struct uploaded_tsv *next = nullptr;
};

/* The record for tracepoint NUMBER at ADDR of *UTPP, added at its head
   when there is none.  */
extern struct uploaded_tp *get_uploaded_tp (int number, ULONGEST addr,
					    struct uploaded_tp **utpp);
extern struct uploaded_tsv *get_uploaded_tsv (int number,
					      struct uploaded_tsv **utsvp);
extern void free_uploaded_tps (struct uploaded_tp **utpp);
extern void free_uploaded_tsvs (struct uploaded_tsv **utsvp);

/* Read one piece of tracepoint definition text, or of trace state
   variable definition text, into the list.  */
extern void parse_tracepoint_definition (const char *line,
					 struct uploaded_tp **utpp);
extern void parse_tsv_definition (const char *line,
				  struct uploaded_tsv **utsvp);

/* Add the hit count and usage of the text P to TP, or to UTP when TP is
   null.  */
extern void parse_tracepoint_status (const char *p, struct breakpoint *tp,
				     struct uploaded_tp *utp);

/* SRC of KIND for tracepoint NUM at ADDR as definition text, into BUF of
   BUF_SIZE bytes.  */
extern void encode_source_string (int num, ULONGEST addr, const char *kind,
				  const char *src, char *buf, int buf_size);

/* Adopt or make the local counterparts of the uploaded lists, which are
   freed.  */
extern void merge_uploaded_trace_state_variables
  (struct uploaded_tsv **utsvp);
extern void merge_uploaded_tracepoints (struct uploaded_tp **utpp);
