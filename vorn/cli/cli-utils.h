/* Reading the common pieces of command arguments: numbers, number lists
   and ranges, words and flags.  */

#ifndef VORN_CLI_CLI_UTILS_H
#define VORN_CLI_CLI_UTILS_H

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct vornarch;

/* The character of the escape sequence after a backslash at *STRING_PTR
   (which moves past it): 0 at the end of the text, -2 for an escaped
   newline.  */
extern int parse_escape (struct vornarch *arch, const char **string_ptr);

/* An unsigned number, a value-history reference or a convenience variable
   at *PP, followed by white space, the end or TRAILER.  *PP moves past it
   and the white space after it.  Errors for anything else.  */
extern uint64_t get_ulongest (const char **pp, int trailer = '\0');

/* A decimal number, history reference or convenience variable at *PP.
   Never raises an error: failure gives 0 (sometimes after a printed
   note).  */
extern int get_number (const char **pp);
extern int get_number (char **pp);
extern int get_number_trailer (const char **pp, int trailer);

/* Walks a list of numbers, A-B ranges and $ variables.  */
class number_or_range_parser
{
public:
  number_or_range_parser () = default;
  explicit number_or_range_parser (const char *string);

  void init (const char *string);

  /* The next number; errors for negative values and inverted ranges.  */
  int get_number ();

  /* Walk START..END, continuing at END_PTR afterwards.  */
  void setup_range (int start_value, int end_value, const char *end_ptr);

  bool finished () const;

  const char *cur_tok () const
  { return m_cur_tok; }

  bool in_range () const
  { return m_in_range; }

  int end_value () const
  { return m_end_value; }

  /* Abandon the rest of the range being walked.  */
  void skip_range ();

private:
  const char *m_cur_tok = nullptr;
  int m_last_retval = 0;
  int m_end_value = 0;
  const char *m_end_ptr = nullptr;
  bool m_in_range = false;
};

/* Whether NUMBER is in the list LIST; an absent or empty list holds every
   number.  */
extern int number_is_in_list (const char *list, int number);

/* The position just after the last character before END, not before
   START, that is not white space.  */
extern const char *remove_trailing_whitespace (const char *start,
					       const char *end);

/* The next word of *ARG; *ARG stays at the white space after it.  */
extern std::string extract_arg (const char **arg);
extern std::string extract_arg (char **arg);

/* Whether *STR begins with ARG (of ARG_LEN characters) followed by white
   space or the end; if so *STR moves past it and the white space.  */
extern bool check_for_argument (const char **str, const char *arg,
				int arg_len);

static inline bool
check_for_argument (const char **str, const char *arg)
{
  return check_for_argument (str, arg, strlen (arg));
}

static inline bool
check_for_argument (char **str, const char *arg, int arg_len)
{
  return check_for_argument (const_cast<const char **> (str), arg, arg_len);
}

static inline bool
check_for_argument (char **str, const char *arg)
{
  return check_for_argument (str, arg, strlen (arg));
}

/* Raise the error for an option word COMMAND does not know.  */
[[noreturn]] extern void report_unrecognized_option_error (const char *command,
							   const char *args);

/* The "-q", "-c" and "-s" options of the commands that apply a command to
   several frames or threads.  */
struct qcs_flags
{
  bool quiet = false;
  bool cont = false;
  bool silent = false;
};

/* Error when both -c and -s are given.  */
extern void validate_flags_qcs (const char *which_command, qcs_flags *flags);

/* The help paragraph of the "info" commands that filter by regular
   expressions.  The caller owns (and frees) the text.  */
extern char *info_print_args_help (const char *prefix,
				   const char *entity_kind,
				   bool document_n_flag);

/* NUMBERS (ascending) as runs "A-B" separated by blanks, in brackets when
   WANT_BRACKETS and there is more than one number.  */
extern std::string make_ranges_from_sorted_vector (std::vector<int> numbers,
						   bool want_brackets);

#endif /* VORN_CLI_CLI_UTILS_H */
