// Reading the lines a front end sends: the token, an MI command with its
// global options and arguments, or a plain command line.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vorn/language.h"

struct mi_command;
struct mi_timestamp;

enum mi_command_type
{
  MI_COMMAND,
  CLI_COMMAND
};

/* How much of a value the listing commands print.  */
enum print_values
{
  PRINT_NO_VALUES,
  PRINT_ALL_VALUES,
  PRINT_SIMPLE_VALUES
};

/* One parsed input line.  */
struct mi_parse
{
  mi_parse () = default;
  ~mi_parse ();

  DISABLE_COPY_AND_ASSIGN (mi_parse);

  enum mi_command_type op = MI_COMMAND;
  /* The MI command's name without its "-", or the whole CLI line.  */
  std::string command;
  std::string token;
  /* The table entry of an MI command; null for a CLI line.  */
  mi_command *cmd = nullptr;
  mi_timestamp *cmd_start = nullptr;
  /* The rest of the line after the global options.  */
  std::string args;
  /* The split arguments, null-terminated; null until split.  */
  char **argv = nullptr;
  int argc = 0;
  int all = 0;
  int thread_group = -1;
  int thread = -1;
  int lane = -1;
  int frame = -1;
  enum language language = language_unknown;
};

/* Parse LINE; TOKEN receives the token before any error can be
   raised.  */
extern std::unique_ptr<mi_parse> mi_parse_line (const char *line,
						std::string *token);

/* Split ARGS into PARSE's argv and argc; leaves argv null when ARGS are
   malformed.  */
extern void mi_parse_argv (const char *args, mi_parse *parse);

/* The print-values level NAME names, or an error.  */
extern enum print_values mi_parse_print_values (const char *name);

/* Whether PRINT_SIMPLE_VALUES shows a value of TYPE: it does for every
   type but arrays, structures and unions.  */
extern bool mi_simple_type_p (struct type *type);
