/* The completion engine: the candidate tracker, completion of command
   lines in two phases, the line editor's hooks and the basic
   completers.  */

#ifndef VORN_COMPLETER_H
#define VORN_COMPLETER_H

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "vorn/command.h"

/* Why a line is being completed.  */
enum complete_line_internal_reason
{
  /* Decide where the completion word starts (the word-break characters,
     or a custom word point).  */
  handle_brkchars,
  /* Collect the candidates for the word found.  */
  handle_completions,
  /* Like handle_completions, for the argument of "help": help classes
     count, commands' own arguments are not completed.  */
  handle_help,
};

/* A match as a symbol matcher found it, with the storage that owns the
   text when it had to be built.  */
class completion_match
{
public:
  const char *match () const
  { return m_match; }

  void set_match (const char *match)
  { m_match = match; }

  std::string &storage ()
  { return m_storage; }

  void clear ()
  {
    m_match = nullptr;
    m_storage.clear ();
  }

private:
  const char *m_match = nullptr;
  std::string m_storage;
};

/* The part of a match that takes part in the common prefix: the match
   with its ignored ranges (a function's parameter list, say) cut out.  */
class completion_match_for_lcd
{
public:
  void set_match (const char *match)
  { m_match = match; }

  void mark_ignored_range (const char *begin, const char *end)
  { m_ignored_ranges.emplace_back (begin, end); }

  /* The match itself when no range is ignored, else the text without the
     ignored ranges.  */
  const char *finish ();

  void clear ()
  {
    m_match = nullptr;
    m_ignored_ranges.clear ();
  }

private:
  const char *m_match = nullptr;
  std::vector<std::pair<const char *, const char *>> m_ignored_ranges;
  std::string m_finished_storage;
};

struct completion_match_result
{
  completion_match match;
  completion_match_for_lcd match_for_lcd;

  void set_match (const char *str)
  {
    match.set_match (str);
    match_for_lcd.set_match (str);
  }
};

/* The result of a completion.  Entry 0 of MATCH_LIST replaces the
   completion word; with several candidates entries 1 to NUMBER_MATCHES
   hold them.  The array and its strings are malloc'd, so that the line
   editor can take and free them.  */
struct completion_result
{
  completion_result ();
  completion_result (char **match_list, size_t number_matches,
		     bool completion_suppress_append);
  ~completion_result ();

  completion_result (const completion_result &) = delete;
  completion_result &operator= (const completion_result &) = delete;

  completion_result (completion_result &&rhs) noexcept;

  /* Hand the array to the caller.  */
  char **release_match_list ();

  /* Sort entries 1 to NUMBER_MATCHES byte-wise.  */
  void sort_match_list ();

  void reset_match_list ();

  char **match_list;
  size_t number_matches;
  bool completion_suppress_append;
};

/* Collects the candidates of one completion request, without duplicates
   and within the max-completions limit.  */
class completion_tracker
{
public:
  completion_tracker ();
  ~completion_tracker () = default;

  completion_tracker (const completion_tracker &) = delete;
  completion_tracker &operator= (const completion_tracker &) = delete;

  /* Add NAME as a candidate.  MATCH_FOR_LCD, when given, is the part that
     counts for the common prefix; it is made relative to WORD as the
     name is.  Throws MAX_COMPLETIONS_REACHED_ERROR when the limit is
     reached.  */
  void add_completion (std::string name,
		       completion_match_for_lcd *match_for_lcd = nullptr,
		       const char *text = nullptr,
		       const char *word = nullptr);

  void add_completions (std::vector<std::string> &&list);

  void remove_completion (const char *name);

  void discard_completions ();

  bool have_completions () const
  { return !m_entries.empty (); }

  size_t completion_count () const
  { return m_entries.size (); }

  void set_quote_char (int quote_char)
  { m_quote_char = quote_char; }

  int quote_char () const
  { return m_quote_char; }

  void set_use_custom_word_point (bool enable)
  { m_use_custom_word_point = enable; }

  bool use_custom_word_point () const
  { return m_use_custom_word_point; }

  int custom_word_point () const
  { return m_custom_word_point; }

  void set_custom_word_point (int point)
  { m_custom_word_point = point; }

  void advance_custom_word_point_by (int len)
  { m_custom_word_point += len; }

  void set_suppress_append_ws (bool suppress)
  { m_suppress_append_ws = suppress; }

  bool suppress_append_ws () const
  { return m_suppress_append_ws; }

  /* True when all candidates share one prefix string, WORD starts with it
     and WORD ends in a blank: the word is complete.  */
  bool completes_to_completion_word (const char *word);

  completion_match_result &reset_completion_match_result ()
  {
    completion_match_result &res = m_completion_match_result;

    res.match.clear ();
    res.match_for_lcd.clear ();
    return res;
  }

  /* The result for the word TEXT, which spans START..END of the line.  */
  completion_result build_completion_result (const char *text,
					     int start, int end);

private:
  struct completion_hash_entry
  {
    /* The candidate as the line editor inserts it.  */
    std::string m_name;
    /* The part that takes part in the common prefix.  */
    std::string m_lcd;
  };

  bool maybe_add_completion (std::string name,
			     completion_match_for_lcd *match_for_lcd,
			     const char *text, const char *word);

  void recompute_lowest_common_denominator ();

  completion_match_result m_completion_match_result;

  /* The candidates in the order they came, and an index by name.  */
  std::vector<completion_hash_entry> m_entries;
  std::unordered_map<std::string, size_t> m_entries_hash;

  int m_quote_char = '\0';
  bool m_use_custom_word_point = false;
  int m_custom_word_point = 0;
  bool m_suppress_append_ws = false;

  std::string m_lowest_common_denominator;
  bool m_lowest_common_denominator_unique = false;
  bool m_lowest_common_denominator_valid = false;
  size_t m_lowest_common_denominator_max_length = 0;
};

/* The setting "max-completions": -1 is unlimited, 0 disables
   completion.  */
extern int max_completions;

extern const char *get_max_completions_reached_message ();

/* MATCH_NAME relative to the completion word WORD within TEXT.  */
extern std::string make_completion_match_str (const char *match_name,
					      const char *text,
					      const char *word);
extern std::string make_completion_match_str (std::string &&match_name,
					      const char *text,
					      const char *word);

extern void complete_line (completion_tracker &tracker, const char *text,
			   const char *line_buffer, int point);

extern void complete_line_internal (completion_tracker &tracker,
				    const char *text,
				    const char *line_buffer, int point,
				    complete_line_internal_reason reason);

/* Run the break-characters phase over the whole of TEXT and return the
   start of the completion word; *QUOTE_CHAR gets the open quote.  */
extern const char *completion_find_completion_word (completion_tracker &tracker,
						    const char *text,
						    int *quote_char);

/* Complete the whole of LINE for the "complete" command and front
   ends.  *WORD gets the start of the completion word.  */
extern completion_result complete (const char *line, const char **word,
				   int *quote_char);

/* Complete TEXT, a command line that is the argument of another command.
   The calling completer must use a custom word point.  */
extern void complete_nested_command_line (completion_tracker &tracker,
					  const char *text);

extern const char *advance_to_completion_word (completion_tracker &tracker,
					       const char *word_break_characters,
					       const char *text);
extern const char *advance_to_expression_complete_word_point
  (completion_tracker &tracker, const char *text);
extern const char *advance_to_filename_complete_word_point
  (completion_tracker &tracker, const char *text);

/* The end of the word at STR: the first break character outside quotes,
   just after a closing quote, or the end.  Null QUOTECHARS and
   BREAKCHARS mean the completion quote characters and the current
   language's word-break characters.  */
extern const char *skip_quoted_chars (const char *str, const char *quotechars,
				      const char *breakchars);
extern const char *skip_quoted (const char *str);

extern void set_rl_completer_word_break_characters (const char *break_chars);
extern const char *get_vorn_completer_quote_characters ();

extern const char vorn_completer_command_word_break_characters[];
extern const char vorn_completer_file_name_break_characters[];

/* The line editor's hooks.  */
extern char *vorn_completion_word_break_characters ();
extern char **vorn_rl_attempted_completion_function (const char *text,
						     int start, int end);

/* Completers and their break-characters functions.  */

extern completer_ftype filename_completer;
/* Register and register-group names.  */
extern completer_ftype reg_or_group_completer;
extern completer_ftype command_completer;
extern completer_ftype symbol_completer;
extern completer_ftype noop_completer;
extern completer_ftype location_completer;
extern completer_ftype expression_completer;

/* The signal names of the debugger's numbering that start with the
   completion word, compared without regard to case.  */
extern completer_ftype signal_completer;

extern completer_handle_brkchars_ftype filename_completer_handle_brkchars;
extern completer_handle_brkchars_ftype command_completer_handle_brkchars;
extern completer_handle_brkchars_ftype default_completer_handle_brkchars;
extern completer_handle_brkchars_ftype location_completer_handle_brkchars;

extern completer_handle_brkchars_ftype *
  completer_handle_brkchars_func_for_completer (completer_ftype *fn);

/* Complete the expression TEXT, whose completion word is WORD.  */
extern void complete_expression (completion_tracker &tracker,
				 const char *text, const char *word);

/* The source file names of the program that complete TEXT; none when
   TEXT holds a file-name break character.  */
extern std::vector<std::string> complete_source_filenames (const char *text);

/* When the word at *TEXT_P is followed by a blank and is a prefix of
   exactly one of KEYWORDS, move *TEXT_P and the tracker's word point past
   the word and the blank and return the keyword's index; else -1 with
   nothing changed.  */
extern int skip_keyword (completion_tracker &tracker,
			 const char *const *keywords, const char **text_p);

#endif /* VORN_COMPLETER_H */
