/* The completion engine: collecting candidates within the max-completions
   limit, parsing a command line as far as the command table allows, the
   two phases of the line editor's completion, and the basic completers.  */

#include "vorn/defs.h"

#include "vorn/completer.h"
#include "vorn/location.h"
#include "vorn/linespec.h"

#include "vorn/symtab.h"

#include <algorithm>
#include <cstring>

#include <readline/readline.h>

#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-decode.h"
#include "vorn/arch-utils.h"
#include "vorn/frame.h"
#include "vorn/language.h"
#include "vorn/reggroups.h"
#include "vorn/utils.h"
#include "vornsupport/common-utils.h"
#include "vornsupport/signals.h"
#include "vornsupport/symbol-name-compare.h"

/* Break characters of command words: no '-' and no '.', which occur in
   command names.  */
const char vorn_completer_command_word_break_characters[]
  = " \t\n!@#$%^&*()+=|~`}{[]\"';:?/><,";

const char vorn_completer_file_name_break_characters[] = " \t\n*|\"';:?><";

/* Only the single quote quotes in completion.  */
static const char vorn_completer_quote_characters[] = "'";

int max_completions = 200;

/* The completion in progress in the line editor.  */
struct vorn_completer_state
{
  completion_tracker *tracker = nullptr;
  /* The break-characters phase failed.  */
  bool aborted = false;
};

static vorn_completer_state current_completion;

/* The single break character that marks a custom word point for the line
   editor.  */
static char vorn_custom_word_point_brkchars[2];

/* The line editor's basic quote characters as they were at start-up.  */
static const char *vorn_org_rl_basic_quote_characters;

/* The sets the word finder uses.  */
struct vorn_rl_completion_word_info
{
  const char *word_break_characters;
  const char *quote_characters;
  const char *basic_quote_characters;
};

const char *
get_max_completions_reached_message ()
{
  return "*** List may be truncated, max-completions reached. ***";
}

const char *
get_vorn_completer_quote_characters ()
{
  return vorn_completer_quote_characters;
}

void
set_rl_completer_word_break_characters (const char *break_chars)
{
  rl_completer_word_break_characters = const_cast<char *> (break_chars);
}

/* The word-break characters of the current language.  */

static const char *
language_word_break_characters ()
{
  return current_language->word_break_characters ();
}

/* Matches and results.  */

const char *
completion_match_for_lcd::finish ()
{
  if (m_ignored_ranges.empty ())
    return m_match;

  m_finished_storage.clear ();

  const char *prev = m_match;
  for (const auto &range : m_ignored_ranges)
    {
      m_finished_storage.append (prev, range.first);
      prev = range.second;
    }
  m_finished_storage.append (prev);

  return m_finished_storage.c_str ();
}

std::string
make_completion_match_str (const char *match_name, const char *text,
			   const char *word)
{
  if (word == text)
    return match_name;

  if (word > text)
    {
      /* The word starts later than the text: drop the difference.  */
      size_t skip = std::min<size_t> (word - text, strlen (match_name));
      return match_name + skip;
    }

  /* The word starts earlier: put the text between in front.  */
  return std::string (word, text - word) + match_name;
}

std::string
make_completion_match_str (std::string &&match_name, const char *text,
			   const char *word)
{
  if (word == text)
    return std::move (match_name);

  return make_completion_match_str (match_name.c_str (), text, word);
}

completion_result::completion_result ()
  : match_list (nullptr), number_matches (0),
    completion_suppress_append (false)
{
}

completion_result::completion_result (char **match_list_,
				      size_t number_matches_,
				      bool completion_suppress_append_)
  : match_list (match_list_),
    number_matches (number_matches_),
    completion_suppress_append (completion_suppress_append_)
{
}

completion_result::~completion_result ()
{
  reset_match_list ();
}

completion_result::completion_result (completion_result &&rhs) noexcept
  : match_list (rhs.match_list),
    number_matches (rhs.number_matches),
    completion_suppress_append (rhs.completion_suppress_append)
{
  rhs.match_list = nullptr;
  rhs.number_matches = 0;
}

char **
completion_result::release_match_list ()
{
  char **ret = match_list;
  match_list = nullptr;
  return ret;
}

void
completion_result::sort_match_list ()
{
  if (number_matches > 1)
    {
      /* Element 0 is the replacement text and stays in place.  */
      std::sort (&match_list[1], &match_list[number_matches + 1],
		 [] (const char *a, const char *b)
		   { return strcmp (a, b) < 0; });
    }
}

void
completion_result::reset_match_list ()
{
  if (match_list != nullptr)
    {
      for (char **p = match_list; *p != nullptr; p++)
	free (*p);
      free (match_list);
      match_list = nullptr;
    }
}

/* The tracker.  */

completion_tracker::completion_tracker ()
{
  discard_completions ();
}

void
completion_tracker::discard_completions ()
{
  m_entries.clear ();
  m_entries_hash.clear ();
  m_entries_hash.reserve (200);

  m_lowest_common_denominator.clear ();
  m_lowest_common_denominator_unique = false;
  m_lowest_common_denominator_valid = false;
  m_lowest_common_denominator_max_length = 0;
}

void
completion_tracker::remove_completion (const char *name)
{
  auto it = m_entries_hash.find (name);
  if (it == m_entries_hash.end ())
    return;

  size_t index = it->second;
  m_entries.erase (m_entries.begin () + index);
  m_entries_hash.erase (it);
  for (auto &slot : m_entries_hash)
    if (slot.second > index)
      slot.second--;

  m_lowest_common_denominator_valid = false;
}

bool
completion_tracker::maybe_add_completion (std::string name,
					  completion_match_for_lcd *match_for_lcd,
					  const char *text, const char *word)
{
  if (max_completions == 0)
    return false;

  /* Compared as unsigned, so -1 never limits.  */
  if (m_entries.size () >= (size_t) (unsigned) max_completions)
    return false;

  if (m_entries_hash.find (name) != m_entries_hash.end ())
    return true;

  const char *match_for_lcd_str = nullptr;
  if (match_for_lcd != nullptr)
    match_for_lcd_str = match_for_lcd->finish ();
  if (match_for_lcd_str == nullptr)
    match_for_lcd_str = name.c_str ();

  std::string lcd = make_completion_match_str (match_for_lcd_str, text, word);
  m_lowest_common_denominator_max_length
    = std::max (m_lowest_common_denominator_max_length, lcd.size ());

  m_entries_hash.emplace (name, m_entries.size ());
  m_entries.push_back ({std::move (name), std::move (lcd)});
  m_lowest_common_denominator_valid = false;

  return true;
}

void
completion_tracker::add_completion (std::string name,
				    completion_match_for_lcd *match_for_lcd,
				    const char *text, const char *word)
{
  if (!maybe_add_completion (std::move (name), match_for_lcd, text, word))
    throw_error (MAX_COMPLETIONS_REACHED_ERROR, "Max completions reached.");
}

void
completion_tracker::add_completions (std::vector<std::string> &&list)
{
  for (std::string &candidate : list)
    add_completion (std::move (candidate));
}

void
completion_tracker::recompute_lowest_common_denominator ()
{
  if (m_lowest_common_denominator_valid)
    return;

  m_lowest_common_denominator.clear ();
  m_lowest_common_denominator.reserve (m_lowest_common_denominator_max_length
				       + 1);

  bool first = true;
  for (const completion_hash_entry &entry : m_entries)
    {
      const std::string &new_match = entry.m_lcd;

      if (first)
	{
	  m_lowest_common_denominator = new_match;
	  m_lowest_common_denominator_unique = true;
	  first = false;
	  continue;
	}

      /* Cut the prefix at the first difference; an equal string keeps it
	 unique, so matches that differ only in ignored ranges count as
	 one.  */
      size_t i = 0;
      while (i < m_lowest_common_denominator.size ()
	     && i < new_match.size ()
	     && m_lowest_common_denominator[i] == new_match[i])
	i++;
      if (i != m_lowest_common_denominator.size ()
	  || i != new_match.size ())
	{
	  m_lowest_common_denominator.resize (i);
	  m_lowest_common_denominator_unique = false;
	}
    }

  m_lowest_common_denominator_valid = true;
}

bool
completion_tracker::completes_to_completion_word (const char *word)
{
  recompute_lowest_common_denominator ();
  if (!m_lowest_common_denominator_unique)
    return false;

  const char *lcd = m_lowest_common_denominator.c_str ();
  if (strncmp_iw (word, lcd, strlen (lcd)) != 0)
    return false;

  size_t wordlen = strlen (word);
  return wordlen > 0 && word[wordlen - 1] == ' ';
}

/* The common prefix LCD laid over the typed word ORIG of ORIG_LEN
   characters: runs of blanks are kept as typed, every other character
   comes from LCD (so the candidates' letter case wins), then the rest of
   LCD follows.  */

static std::string
expand_preserving_ws (const char *orig, size_t orig_len, const char *lcd)
{
  const char *p_orig = orig;
  const char *orig_end = orig + orig_len;
  const char *p_lcd = lcd;
  std::string res;

  while (p_orig < orig_end)
    {
      if (*p_orig == ' ')
	{
	  while (p_orig < orig_end && *p_orig == ' ')
	    res += *p_orig++;
	  p_lcd = skip_spaces (p_lcd);
	}
      else if (*p_lcd == '\0')
	{
	  /* The prefix is shorter than what was typed (ignored ranges):
	     keep the rest as typed.  */
	  res.append (p_orig, orig_end);
	  p_orig = orig_end;
	}
      else
	{
	  res += *p_lcd;
	  p_orig++;
	  p_lcd++;
	}
    }

  res += p_lcd;
  return res;
}

static char *
malloc_copy (const std::string &s)
{
  char *copy = static_cast<char *> (xmalloc (s.size () + 1));
  memcpy (copy, s.c_str (), s.size () + 1);
  return copy;
}

completion_result
completion_tracker::build_completion_result (const char *text,
					     int start, int end)
{
  size_t element_count = m_entries.size ();

  if (element_count == 0)
    return {};

  char **match_list
    = static_cast<char **> (xcalloc (1 + element_count + 1, sizeof (char *)));

  recompute_lowest_common_denominator ();
  std::string first = expand_preserving_ws (text, end - start,
					    m_lowest_common_denominator.c_str ());

  if (m_lowest_common_denominator_unique)
    {
      /* The quote goes in ourselves, so that the line editor appends its
	 blank after it.  */
      if (m_quote_char != '\0')
	first += (char) m_quote_char;
      match_list[0] = malloc_copy (first);
      match_list[1] = nullptr;

      bool completion_suppress_append
	= (suppress_append_ws ()
	   || (!first.empty () && first.back () == ' '));

      return completion_result (match_list, 1, completion_suppress_append);
    }

  match_list[0] = malloc_copy (first);
  size_t ix = 0;
  for (completion_hash_entry &entry : m_entries)
    match_list[++ix] = malloc_copy (entry.m_name);
  match_list[ix + 1] = nullptr;

  return completion_result (match_list, ix, false);
}

/* Finding the completion word.  */

/* The line editor's rule for the start of the completion word, made
   callable on any string.  */

static const char *
vorn_rl_find_completion_word (vorn_rl_completion_word_info *info,
			      int *qc, int *dp, const char *line_buffer)
{
  int point = strlen (line_buffer);

  if (point == 0)
    {
      if (qc != nullptr)
	*qc = '\0';
      if (dp != nullptr)
	*dp = '\0';
      return line_buffer;
    }

  int end = point;
  int delimiter = 0;
  char quote_char = '\0';
  const char *brkchars = info->word_break_characters;

  if (info->quote_characters != nullptr)
    {
      /* Find the start of an unclosed quoted part.  */
      bool pass_next = false;
      for (int scan = 0; scan < end; scan++)
	{
	  if (pass_next)
	    {
	      pass_next = false;
	      continue;
	    }

	  /* A backslash quotes nothing inside single quotes.  */
	  if (quote_char != '\'' && line_buffer[scan] == '\\')
	    {
	      pass_next = true;
	      continue;
	    }

	  if (quote_char != '\0')
	    {
	      if (line_buffer[scan] == quote_char)
		{
		  /* Closed: abandon this part.  */
		  quote_char = '\0';
		  point = end;
		}
	    }
	  else if (strchr (info->quote_characters, line_buffer[scan]))
	    {
	      quote_char = line_buffer[scan];
	      point = scan + 1;
	    }
	}
    }

  bool at_break = true;
  if (point == end && quote_char == '\0')
    {
      /* No unclosed quote: the word starts after the last break
	 character.  */
      while (--point >= 0)
	if (strchr (brkchars, line_buffer[point]) != nullptr)
	  break;

      if (point < 0)
	{
	  /* No break character at all: the word is the whole line.  */
	  point = 0;
	  at_break = false;
	}
    }

  int scan = line_buffer[point];
  if (at_break && scan != '\0' && strchr (brkchars, scan) != nullptr)
    {
      /* A quote character that broke the word is the delimiter.  */
      if (info->basic_quote_characters != nullptr
	  && strchr (info->basic_quote_characters, scan) != nullptr
	  && (end - point) > 1)
	delimiter = scan;

      point++;
    }

  if (qc != nullptr)
    *qc = quote_char;
  if (dp != nullptr)
    *dp = delimiter;

  return line_buffer + point;
}

const char *
advance_to_completion_word (completion_tracker &tracker,
			    const char *word_break_characters,
			    const char *text)
{
  vorn_rl_completion_word_info info;

  info.word_break_characters = word_break_characters;
  info.quote_characters = vorn_completer_quote_characters;
  info.basic_quote_characters = rl_basic_quote_characters;

  int delimiter;
  const char *start
    = vorn_rl_find_completion_word (&info, nullptr, &delimiter, text);

  tracker.advance_custom_word_point_by (start - text);

  if (delimiter)
    {
      tracker.set_quote_char (delimiter);
      tracker.set_suppress_append_ws (true);
    }

  return start;
}

const char *
advance_to_expression_complete_word_point (completion_tracker &tracker,
					   const char *text)
{
  return advance_to_completion_word (tracker,
				     language_word_break_characters (), text);
}

const char *
advance_to_filename_complete_word_point (completion_tracker &tracker,
					 const char *text)
{
  return advance_to_completion_word (tracker,
				     vorn_completer_file_name_break_characters,
				     text);
}

const char *
skip_quoted_chars (const char *str, const char *quotechars,
		   const char *breakchars)
{
  char quote_char = '\0';
  const char *scan;

  if (quotechars == nullptr)
    quotechars = vorn_completer_quote_characters;

  if (breakchars == nullptr)
    breakchars = language_word_break_characters ();

  for (scan = str; *scan != '\0'; scan++)
    {
      if (quote_char != '\0')
	{
	  if (*scan == quote_char)
	    {
	      /* Just after the closing quote.  */
	      scan++;
	      break;
	    }
	}
      else if (strchr (quotechars, *scan))
	quote_char = *scan;
      else if (strchr (breakchars, *scan))
	break;
    }

  return scan;
}

const char *
skip_quoted (const char *str)
{
  return skip_quoted_chars (str, nullptr, nullptr);
}

/* Completers.  */

void
noop_completer (cmd_list_element *ignore, completion_tracker &tracker,
		const char *text, const char *prefix)
{
}

void
filename_completer (cmd_list_element *ignore, completion_tracker &tracker,
		    const char *text, const char *word)
{
  int subsequent_name = 0;

  while (true)
    {
      char *p_rl = rl_filename_completion_function (text, subsequent_name);
      if (p_rl == nullptr)
	break;

      /* Set before skipping, so that a first name ending in "~" does not
	 restart the generator forever.  */
      subsequent_name = 1;

      std::string name (p_rl);
      free (p_rl);

      /* Backup files are never offered.  */
      if (!name.empty () && name.back () == '~')
	continue;

      tracker.add_completion (make_completion_match_str (std::move (name),
							  text, word));
    }
}

/* Register names of the current frame's architecture (user registers
   included), then register group names.  */

void
reg_or_group_completer (cmd_list_element *ignore,
			completion_tracker &tracker,
			const char *text, const char *word)
{
  size_t len = strlen (word);
  struct vornarch *arch = get_current_arch ();

  for (int i = 0;; i++)
    {
      const char *name = user_reg_map_regnum_to_name (arch, i);
      if (name == nullptr)
	break;
      if (*name != '\0' && strncmp (word, name, len) == 0)
	tracker.add_completion (name);
    }

  for (const struct reggroup *group : vornarch_reggroups (arch))
    if (strncmp (word, group->name (), len) == 0)
      tracker.add_completion (group->name ());
}

void
filename_completer_handle_brkchars (cmd_list_element *ignore,
				    completion_tracker &tracker,
				    const char *text, const char *word)
{
  set_rl_completer_word_break_characters
    (vorn_completer_file_name_break_characters);
}

void
command_completer (cmd_list_element *ignore, completion_tracker &tracker,
		   const char *text, const char *word)
{
  complete_line_internal (tracker, word, text, strlen (text), handle_help);
}

void
command_completer_handle_brkchars (cmd_list_element *ignore,
				   completion_tracker &tracker,
				   const char *text, const char *word)
{
  set_rl_completer_word_break_characters
    (vorn_completer_command_word_break_characters);
}

void
symbol_completer (cmd_list_element *ignore, completion_tracker &tracker,
		  const char *text, const char *word)
{
  collect_symbol_completion_matches (tracker,
				     complete_symbol_mode::EXPRESSION,
				     symbol_name_match_type::EXPRESSION,
				     text, word);
}

void
default_completer_handle_brkchars (cmd_list_element *ignore,
				   completion_tracker &tracker,
				   const char *text, const char *word)
{
  set_rl_completer_word_break_characters (language_word_break_characters ());
}

void
signal_completer (cmd_list_element *ignore, completion_tracker &tracker,
		  const char *text, const char *word)
{
  size_t len = strlen (word);
  int signum;

  for (signum = VORN_SIGNAL_FIRST; signum != VORN_SIGNAL_LAST; ++signum)
    {
      if (signum == VORN_SIGNAL_0)
	continue;

      const char *name = vorn_signal_to_name ((enum vorn_signal) signum);

      if (name == nullptr || strcmp (name, "?") == 0)
	continue;

      /* Signal names are upper case; a lower-case word finds them too.  */
      if (strncasecmp (word, name, len) == 0)
	tracker.add_completion (name);
    }
}

/* Locations.  */

/* The options of an explicit location, in the order of their
   explicit_location_match_type.  */
static const char *const explicit_options[] = {
  "-source",
  "-function",
  "-qualified",
  "-line",
  "-label",
  nullptr
};

enum explicit_location_match_type
{
  MATCH_SOURCE,
  MATCH_FUNCTION,
  MATCH_QUALIFIED,
  MATCH_LINE,
  MATCH_LABEL
};

static const char *const probe_options[] = {
  "-probe",
  "-probe-stap",
  "-probe-dtrace",
  nullptr
};

int
skip_keyword (completion_tracker &tracker, const char *const *keywords,
	      const char **text_p)
{
  const char *text = *text_p;
  const char *after = skip_to_space (text);
  size_t len = after - text;

  if (text[len] != ' ')
    return -1;

  int found = -1;
  for (int i = 0; keywords[i] != nullptr; i++)
    {
      if (strncmp (keywords[i], text, len) == 0)
	{
	  if (found == -1)
	    found = i;
	  else
	    return -1;
	}
    }

  if (found != -1)
    {
      tracker.advance_custom_word_point_by (len + 1);
      text += len + 1;
      *text_p = text;
      return found;
    }

  return -1;
}

std::vector<std::string>
complete_source_filenames (const char *text)
{
  /* A break character means the user is not completing a file name.  */
  if (strpbrk (text, vorn_completer_file_name_break_characters) != nullptr)
    return {};

  return make_source_files_completion_list (text, text);
}

/* Complete TEXT as an address location ("*" and an expression) or a
   linespec.  */

static void
complete_address_and_linespec_locations (completion_tracker &tracker,
					 const char *text,
					 symbol_name_match_type match_type)
{
  if (*text == '*')
    {
      tracker.advance_custom_word_point_by (1);
      text++;
      const char *word
	= advance_to_expression_complete_word_point (tracker, text);
      complete_expression (tracker, text, word);
    }
  else
    linespec_complete (tracker, text, match_type);
}

/* Complete the value of the explicit option at TEXT (its start) of
   LOCSPEC, whose parse left COMPLETION_INFO.  */

static void
complete_explicit_location_spec (completion_tracker &tracker,
				 location_spec *locspec,
				 const char *text,
				 const language_defn *language,
				 const char *quoted_arg_start,
				 const char *quoted_arg_end)
{
  if (*text != '-')
    return;

  int keyword = skip_keyword (tracker, explicit_options, &text);

  if (keyword == -1)
    {
      complete_on_enum (tracker, explicit_options, text, text);
      /* Keywords that start with "-" complete as well.  */
      complete_on_enum (tracker, linespec_keywords, text, text);
      return;
    }

  /* A closed quote: the value is done.  */
  if (quoted_arg_end != nullptr && quoted_arg_end[1] == '\0')
    {
      /* The cursor moves past the quote even without a match.  */
      tracker.add_completion (text);
      return;
    }
  else if (quoted_arg_end != nullptr && quoted_arg_end[1] == ' ')
    {
      tracker.advance_custom_word_point_by (strlen (text));
      complete_on_enum (tracker, linespec_keywords, "", "");
      complete_on_enum (tracker, explicit_options, "", "");
      return;
    }

  if (quoted_arg_start != nullptr)
    {
      /* The word starts after the opening quote.  */
      tracker.advance_custom_word_point_by (1);
      text++;
    }

  explicit_location_spec *explicit_loc
    = as_explicit_location_spec (locspec);

  switch (keyword)
    {
    case MATCH_SOURCE:
      tracker.add_completions (complete_source_filenames (text));
      break;

    case MATCH_FUNCTION:
      linespec_complete_function (tracker, text,
				  explicit_loc->func_name_match_type,
				  explicit_loc->source_filename);
      break;

    case MATCH_QUALIFIED:
      /* No value.  */
      break;
    case MATCH_LINE:
      /* Nothing to offer.  */
      break;

    case MATCH_LABEL:
      linespec_complete_label (tracker, language,
			       explicit_loc->source_filename,
			       explicit_loc->function_name,
			       explicit_loc->func_name_match_type,
			       text);
      break;

    default:
      internal_error (_("%s: unhandled explicit_location_match_type"),
		      __func__);
    }

  if (keyword == MATCH_QUALIFIED
      || tracker.completes_to_completion_word (text))
    {
      /* The value is complete: the next option or a keyword.  */
      tracker.discard_completions ();
      tracker.advance_custom_word_point_by (strlen (text));
      complete_on_enum (tracker, explicit_options, "", "");
      complete_on_enum (tracker, linespec_keywords, "", "");
    }
  else if (!tracker.have_completions () && *text != '\0')
    {
      size_t len = strlen (text);
      if (text[len - 1] != ' ')
	{
	  /* The last word after a blank may start a keyword.  */
	  const char *space = strrchr (text, ' ');
	  if (space != nullptr)
	    {
	      tracker.advance_custom_word_point_by (space + 1 - text);
	      complete_on_enum (tracker, linespec_keywords, space + 1,
				space + 1);
	    }
	}
      else
	{
	  /* A value nothing completes (a pending location, say).  */
	  tracker.advance_custom_word_point_by (len);
	  complete_on_enum (tracker, linespec_keywords, "", "");
	  complete_on_enum (tracker, explicit_options, "", "");
	}
    }
}

void
complete_expression (completion_tracker &tracker, const char *text,
		     const char *word)
{
  /* The names of symbols; the fields of the parsed expression's type
     come with its completion parse.  */
  collect_symbol_completion_matches (tracker,
				     complete_symbol_mode::EXPRESSION,
				     symbol_name_match_type::EXPRESSION,
				     text, word);
}

void
expression_completer (cmd_list_element *ignore, completion_tracker &tracker,
		      const char *text, const char *word)
{
  complete_expression (tracker, text, word);
}

void
location_completer (cmd_list_element *ignore, completion_tracker &tracker,
		    const char *text, const char *word_ignored)
{
  int found_probe_option = -1;

  /* A probe option comes first.  */
  if (text[0] == '-' && text[1] == 'p')
    found_probe_option = skip_keyword (tracker, probe_options, &text);

  const char *option_text = text;
  int saved_word_point = tracker.custom_word_point ();

  const char *copy = text;

  explicit_completion_info completion_info;
  location_spec_up locspec
    = string_to_explicit_location_spec (&copy, current_language,
					&completion_info);
  if (completion_info.quoted_arg_start != nullptr
      && completion_info.quoted_arg_end == nullptr)
    {
      /* An open quote.  */
      tracker.set_quote_char (*completion_info.quoted_arg_start);
      tracker.advance_custom_word_point_by (1);
    }

  if (completion_info.saw_explicit_location_spec_option)
    {
      if (*copy != '\0')
	{
	  /* The options are over: a keyword and what follows it.  */
	  tracker.advance_custom_word_point_by (copy - text);
	  text = copy;

	  int keyword = skip_keyword (tracker, linespec_keywords, &text);

	  if (keyword == -1)
	    complete_on_enum (tracker, linespec_keywords, text, text);
	  else
	    {
	      const char *word
		= advance_to_expression_complete_word_point (tracker, text);
	      complete_expression (tracker, text, word);
	    }
	}
      else
	{
	  tracker.advance_custom_word_point_by (completion_info.last_option
						- text);
	  text = completion_info.last_option;

	  complete_explicit_location_spec (tracker, locspec.get (), text,
					   current_language,
					   completion_info.quoted_arg_start,
					   completion_info.quoted_arg_end);
	}
    }
  else if (locspec != nullptr)
    {
      /* Only "-qualified": a linespec follows it.  */
      if (skip_keyword (tracker, explicit_options, &text) != -1)
	{
	  explicit_location_spec *explicit_loc
	    = as_explicit_location_spec (locspec.get ());
	  complete_address_and_linespec_locations
	    (tracker, text, explicit_loc->func_name_match_type);
	}
      else
	complete_on_enum (tracker, explicit_options, text, text);
    }
  else
    complete_address_and_linespec_locations (tracker, text,
					     symbol_name_match_type::WILD);

  /* An empty text or a lone option word: the option names.  */
  if ((text[0] == '-' || text[0] == '\0')
      && (!tracker.have_completions ()
	  || tracker.custom_word_point () == saved_word_point))
    {
      tracker.set_custom_word_point (saved_word_point);
      text = option_text;

      if (found_probe_option == -1)
	complete_on_enum (tracker, probe_options, text, text);
      complete_on_enum (tracker, explicit_options, text, text);
    }
}

void
location_completer_handle_brkchars (cmd_list_element *ignore,
				    completion_tracker &tracker,
				    const char *text,
				    const char *word_ignored)
{
  tracker.set_use_custom_word_point (true);

  location_completer (ignore, tracker, text, nullptr);
}

completer_handle_brkchars_ftype *
completer_handle_brkchars_func_for_completer (completer_ftype *fn)
{
  if (fn == filename_completer)
    return filename_completer_handle_brkchars;

  if (fn == command_completer)
    return command_completer_handle_brkchars;

  if (fn == location_completer)
    return location_completer_handle_brkchars;

  return default_completer_handle_brkchars;
}

/* Parsing the line.  */

/* Complete the arguments CMD_ARGS of C, a command with a completer.  */

static void
complete_line_internal_normal_command (completion_tracker &tracker,
				       const char *command, const char *word,
				       const char *cmd_args,
				       complete_line_internal_reason reason,
				       cmd_list_element *c)
{
  const char *p = cmd_args;

  if (c->completer == filename_completer && word != nullptr)
    {
      /* Commands that take file names often take several ("run foo bar
	 >>baz"): only the last one is completed.  */
      for (p = word;
	   p > command
	     && strchr (vorn_completer_file_name_break_characters,
			p[-1]) == nullptr;
	   p--)
	;
    }

  if (reason == handle_brkchars)
    {
      completer_handle_brkchars_ftype *brkchars_fn;

      if (c->completer_handle_brkchars != nullptr)
	brkchars_fn = c->completer_handle_brkchars;
      else
	brkchars_fn = completer_handle_brkchars_func_for_completer (c->completer);

      brkchars_fn (c, tracker, p, word);
    }

  if (reason != handle_brkchars && c->completer != nullptr)
    c->completer (c, tracker, p, word);
}

/* The list in which the last command word of LINE (up to END) was
   found: the subcommands of the prefix command the words before it name,
   or the top-level list.  */

static cmd_list_element *
list_of_last_word (const char *line, const char *end, int ignore_help_classes)
{
  std::string before (line, end - line);
  const char *p = before.c_str ();

  if (*skip_spaces (p) == '\0')
    return cmdlist;

  cmd_list_element *c = lookup_cmd_1 (&p, cmdlist, nullptr, nullptr,
				      ignore_help_classes, true);
  if (c == nullptr || c == CMD_LIST_AMBIGUOUS || !c->is_prefix ()
      || *skip_spaces (p) != '\0')
    return nullptr;

  return *c->subcommands;
}

static void
complete_line_internal_1 (completion_tracker &tracker, const char *text,
			  const char *line_buffer, int point,
			  complete_line_internal_reason reason)
{
  /* Completion of the command's own arguments may change this; command
     words use the command set.  */
  set_rl_completer_word_break_characters (language_word_break_characters ());

  /* "help" completes help classes too.  */
  int ignore_help_classes = reason != handle_help;

  std::string tmp_command_storage (line_buffer, point);
  const char *tmp_command = tmp_command_storage.c_str ();
  const char *p = tmp_command;
  const char *word;

  if (reason == handle_brkchars)
    {
      vorn_assert (text == NULL);
      word = nullptr;
    }
  else
    {
      /* TEXT is the last characters of the line up to the point.  */
      word = tmp_command + point - strlen (text);
    }

  p = skip_spaces (p);

  cmd_list_element *c;
  cmd_list_element *result_list = nullptr;

  if (*p == '\0')
    {
      /* An empty line could be any command.  */
      c = CMD_LIST_AMBIGUOUS;
    }
  else
    c = lookup_cmd_1 (&p, cmdlist, &result_list, nullptr,
		      ignore_help_classes, true);

  while (*p == ' ' || *p == '\t')
    p++;

  tracker.advance_custom_word_point_by (p - tmp_command);

  if (c == nullptr)
    {
      /* An unknown command: nothing to offer.  */
    }
  else if (c == CMD_LIST_AMBIGUOUS)
    {
      const char *q = p;
      while (valid_cmd_char_p (*q))
	++q;

      /* Something after the ambiguous word ("info t foo"): nothing to
	 offer.  */
      if (q == tmp_command + point)
	{
	  if (reason != handle_brkchars)
	    complete_on_cmdlist (result_list != nullptr
				 ? *result_list->subcommands : cmdlist,
				 tracker, p, word, ignore_help_classes);

	  set_rl_completer_word_break_characters
	    (vorn_completer_command_word_break_characters);
	}
    }
  else if (p == tmp_command + point)
    {
      /* Nothing but blanks after the command.  */
      if (p > tmp_command && (p[-1] == ' ' || p[-1] == '\t'))
	{
	  if (c->is_prefix ())
	    {
	      if (reason != handle_brkchars)
		complete_on_cmdlist (*c->subcommands, tracker, p, word,
				     ignore_help_classes);

	      set_rl_completer_word_break_characters
		(vorn_completer_command_word_break_characters);
	    }
	  else if (reason == handle_help)
	    ;
	  else if (c->enums != nullptr)
	    {
	      if (reason != handle_brkchars)
		complete_on_enum (tracker, c->enums, p, word);
	      set_rl_completer_word_break_characters
		(vorn_completer_command_word_break_characters);
	    }
	  else
	    complete_line_internal_normal_command (tracker, tmp_command, word,
						   p, reason, c);
	}
      else
	{
	  /* The command word itself is being completed: "p" also
	     completes to the longer names that start with it.  */
	  const char *q = p;
	  while (q > tmp_command && valid_cmd_char_p (q[-1]))
	    --q;

	  tracker.advance_custom_word_point_by (q - p);

	  if (reason != handle_brkchars)
	    {
	      cmd_list_element *list
		= list_of_last_word (tmp_command, q, ignore_help_classes);
	      complete_on_cmdlist (list, tracker, q, word,
				   ignore_help_classes);
	    }

	  set_rl_completer_word_break_characters
	    (vorn_completer_command_word_break_characters);
	}
    }
  else if (reason == handle_help)
    ;
  else if (c->is_prefix () && !c->allow_unknown)
    {
      /* An unknown subcommand of a prefix: nothing to offer.  */
    }
  else if (c->enums != nullptr)
    {
      if (reason != handle_brkchars)
	complete_on_enum (tracker, c->enums, p, word);
    }
  else
    complete_line_internal_normal_command (tracker, tmp_command, word, p,
					   reason, c);
}

void
complete_line_internal (completion_tracker &tracker, const char *text,
			const char *line_buffer, int point,
			complete_line_internal_reason reason)
{
  try
    {
      complete_line_internal_1 (tracker, text, line_buffer, point, reason);
    }
  catch (const vorn_exception_error &except)
    {
      /* The limit ends the collection; the tracker keeps what it has.  */
      if (except.error != MAX_COMPLETIONS_REACHED_ERROR)
	throw;
    }
}

void
complete_line (completion_tracker &tracker, const char *text,
	       const char *line_buffer, int point)
{
  if (max_completions == 0)
    return;
  complete_line_internal (tracker, text, line_buffer, point,
			  handle_completions);
}

const char *
completion_find_completion_word (completion_tracker &tracker,
				 const char *text, int *quote_char)
{
  size_t point = strlen (text);

  complete_line_internal (tracker, nullptr, text, point, handle_brkchars);

  if (tracker.use_custom_word_point ())
    {
      vorn_assert (tracker.custom_word_point () > 0);
      *quote_char = tracker.quote_char ();
      return text + tracker.custom_word_point ();
    }

  vorn_rl_completion_word_info info;

  info.word_break_characters = rl_completer_word_break_characters;
  info.quote_characters = vorn_completer_quote_characters;
  info.basic_quote_characters = vorn_org_rl_basic_quote_characters;

  return vorn_rl_find_completion_word (&info, quote_char, nullptr, text);
}

completion_result
complete (const char *line, const char **word, int *quote_char)
{
  completion_tracker tracker_handle_brkchars;
  completion_tracker tracker_handle_completions;
  completion_tracker *tracker;

  /* Valid even when finding the word fails.  */
  *word = line + strlen (line);

  try
    {
      *word = completion_find_completion_word (tracker_handle_brkchars,
					       line, quote_char);

      /* A completer with a custom word point collected its candidates in
	 the first phase.  */
      if (tracker_handle_brkchars.use_custom_word_point ())
	tracker = &tracker_handle_brkchars;
      else
	{
	  complete_line (tracker_handle_completions, *word, line,
			 strlen (line));
	  tracker = &tracker_handle_completions;
	}
    }
  catch (const vorn_exception &ex)
    {
      return {};
    }

  return tracker->build_completion_result (*word, *word - line,
					   strlen (line));
}

void
complete_nested_command_line (completion_tracker &tracker, const char *text)
{
  vorn_assert (tracker.use_custom_word_point ());

  /* Probe whether the nested command uses a custom word point itself.  */
  tracker.set_use_custom_word_point (false);
  size_t save_custom_word_point = tracker.custom_word_point ();

  int quote_char = '\0';
  const char *word = completion_find_completion_word (tracker, text,
						      &quote_char);

  if (tracker.use_custom_word_point ())
    {
      /* It did, and the tracker holds its candidates.  */
      return;
    }

  tracker.set_custom_word_point (save_custom_word_point);
  tracker.set_use_custom_word_point (true);

  complete_line (tracker, word, text, strlen (text));
}

/* The line editor's hooks.  */

static char *
vorn_completion_word_break_characters_throw ()
{
  /* A new completion: forget the previous tracker.  */
  delete current_completion.tracker;
  current_completion.tracker = new completion_tracker ();

  completion_tracker &tracker = *current_completion.tracker;

  /* A previous completion with a custom word point cleared these.  */
  rl_completer_quote_characters
    = const_cast<char *> (vorn_completer_quote_characters);

  complete_line_internal (tracker, nullptr, rl_line_buffer, rl_point,
			  handle_brkchars);

  if (tracker.use_custom_word_point ())
    {
      vorn_assert (tracker.custom_word_point () > 0);
      rl_point = tracker.custom_word_point () - 1;

      vorn_assert (rl_point >= 0
		   && rl_point < (int) strlen (rl_line_buffer));

      /* The character just before the word becomes the only break
	 character, so the editor's word starts exactly at the custom
	 point; an opening quote before it is not taken as a
	 delimiter.  */
      vorn_custom_word_point_brkchars[0] = rl_line_buffer[rl_point];
      rl_completer_word_break_characters = vorn_custom_word_point_brkchars;
      rl_completer_quote_characters = nullptr;
      rl_basic_quote_characters = nullptr;
    }

  return const_cast<char *> (rl_completer_word_break_characters);
}

char *
vorn_completion_word_break_characters ()
{
  current_completion.aborted = false;

  /* Nothing may propagate into the line editor's frames.  */
  try
    {
      return vorn_completion_word_break_characters_throw ();
    }
  catch (const vorn_exception &ex)
    {
      current_completion.aborted = true;
    }
  catch (const std::exception &ex)
    {
      current_completion.aborted = true;
    }

  return nullptr;
}

static char **
vorn_rl_attempted_completion_function_throw (const char *text, int start,
					     int end)
{
  /* At column 0 the editor skips the word-break hook; a tracker with a
     custom word point already holds its candidates.  */
  if (end == 0 || current_completion.tracker == nullptr
      || !current_completion.tracker->use_custom_word_point ())
    {
      delete current_completion.tracker;
      current_completion.tracker = new completion_tracker ();

      complete_line (*current_completion.tracker, text, rl_line_buffer,
		     rl_point);
    }

  completion_tracker &tracker = *current_completion.tracker;

  completion_result result = tracker.build_completion_result (text, start,
							      end);

  rl_completion_suppress_append = result.completion_suppress_append;
  return result.release_match_list ();
}

char **
vorn_rl_attempted_completion_function (const char *text, int start, int end)
{
  rl_basic_quote_characters
    = const_cast<char *> (vorn_org_rl_basic_quote_characters);

  /* Never fall back to the editor's own file-name completion.  */
  rl_attempted_completion_over = 1;

  if (current_completion.aborted)
    return nullptr;

  try
    {
      return vorn_rl_attempted_completion_function_throw (text, start, end);
    }
  catch (const vorn_exception &ex)
    {
    }
  catch (const std::exception &ex)
    {
    }

  return nullptr;
}

void _initialize_completer ();
void
_initialize_completer ()
{
  /* Before any completion changes them.  */
  vorn_org_rl_basic_quote_characters = rl_basic_quote_characters;

  add_setshow_zuinteger_unlimited_cmd ("max-completions", no_class,
				       &max_completions,
				       "Set maximum number of completion "
				       "candidates.",
				       "Show maximum number of completion "
				       "candidates.",
				       "Use this to limit the number of "
				       "candidates considered\nduring "
				       "completion.  Specifying \"unlimited\" "
				       "or -1\ndisables limiting.  Note that "
				       "setting either no limit or\na very "
				       "large limit can make completion slow.",
				       nullptr, nullptr,
				       &setlist, &showlist);
}
