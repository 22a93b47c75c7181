/* Parsing the arguments of set commands and producing the text of show
   commands.  */

#ifndef VORN_CLI_CLI_SETSHOW_H
#define VORN_CLI_CLI_SETSHOW_H

#include <string>

#include "vorn/command.h"

/* The boolean word at *ARG: 1, 0, or -1 when it is neither.  On success
   *ARG moves past the word and the white space after it.  */
extern int parse_cli_boolean_value (const char **arg);

/* The whole of ARG as a boolean: 1 for a null or empty text, -1 when the
   word is not a boolean or something follows it.  */
extern int parse_cli_boolean_value (const char *arg);

/* A var_uinteger or var_zuinteger value.  In expression mode (set
   commands) the text is evaluated as an expression of the current
   language; in option mode it is a plain number and *ARG moves past it.  */
extern unsigned int parse_cli_var_uinteger (var_types var_type,
					    const char **arg,
					    bool expression);

/* A var_zuinteger_unlimited value: -1 for "unlimited".  */
extern int parse_cli_var_zuinteger_unlimited (const char **arg,
					      bool expression);

/* The keyword of ENUMS that the word at *ARGS names (an exact word, or a
   unique prefix); *ARGS moves to the end of the word.  */
extern const char *parse_cli_var_enum (const char **args,
				       const char *const *enums);

/* The value of VAR as text, as "show" prints it.  */
extern std::string get_setshow_command_value_string (const setting &var);

/* Counts the settings made by "set" commands, whether or not the value
   changed and whatever their class; never 0.  */
extern unsigned int settings_generation ();

#endif /* VORN_CLI_CLI_SETSHOW_H */
