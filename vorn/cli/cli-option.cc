/* Dash options: parsing them in three modes with the "--" delimiter,
   completing their names and values, generating their help, and
   registering them as settings.  */

#include "vorn/defs.h"

#include "vorn/cli/cli-option.h"

#include <cctype>
#include <cstring>
#include <optional>

#include "vorn/cli/cli-decode.h"
#include "vorn/cli/cli-setshow.h"
#include "vorn/cli/cli-utils.h"
#include "vorn/completer.h"
#include "vornsupport/common-utils.h"

namespace vorn {
namespace option {

/* An option's value; which member holds depends on the option's type.  */
union option_value
{
  // Which member is live is known only from the option's type: var_boolean uses this one,
  // var_uinteger the next, var_zuinteger_unlimited the signed integer, var_enum the keyword
  // pointer and var_string the heap string. Code that reads a value must therefore switch on the
  // type first.
  bool boolean;
  unsigned int uinteger;
  int integer;
  const char *enumeration;
  /* Owned by the option_def_and_value holding it.  */
  std::string *string;
};

/* An option found, with its group's context and its value, if any.  */
struct option_def_and_value
{
  // VALUE_ may be left out. parse_option does that for a boolean option whose value is absent or
  // does not parse, and its callers test for it.
  option_def_and_value (const option_def &option_, void *ctx_,
			std::optional<option_value> &&value_ = {})
    : option (option_),
      ctx (ctx_),
      value (std::move (value_))
  {
    // Moving an optional of a plain union copies the pointer and leaves the source engaged, so the
    // source must be cleared or two objects would point at one string.
    clear_value (option_, value_);
  }

  option_def_and_value (option_def_and_value &&rval)
    : option (rval.option),
      ctx (rval.ctx),
      value (std::move (rval.value))
  {
    // Same hand-over as above: RVAL's destructor still runs, and must find a null string.
    clear_value (rval.option, rval.value);
  }

  // A copy would delete the same string twice.
  option_def_and_value (const option_def_and_value &) = delete;
  option_def_and_value &operator= (const option_def_and_value &) = delete;

  ~option_def_and_value ()
  {
    // After a move the optional is still engaged but the pointer is null, and deleting null does
    // nothing.
    if (value.has_value () && option.type == var_string)
      delete value->string;
  }

  const option_def &option;
  void *ctx;
  std::optional<option_value> value;

private:
  /* Forget a string value that moved elsewhere.  */
  static void clear_value (const option_def &option,
			   std::optional<option_value> &value)
  {
    if (value.has_value () && option.type == var_string)
      value->string = nullptr;
  }
};

/* Where the word being completed starts, and the tracker.  */
struct parse_option_completion_info
{
  // parse_option moves this from the option's name to its value once the name is consumed, so that
  // complete_options places the word point at the value.
  const char *word;
  completion_tracker &tracker;
};

const char *
find_end_options_delimiter (const char *args)
{
  // Text that does not begin with a dash holds no options, so a "--" further on belongs to the
  // operands.
  if (args[0] != '-')
    return nullptr;

  /* Quoting is not considered: the first "--" word ends the options.  */
  const char *p = skip_spaces (args);
  while (*p != '\0')
    {
      // For "-q -- print 1" the first pass skips "-q", the second matches and P is left at "print
      // 1". For "-q --" the result is the terminating null, which complete_options tests to learn
      // that nothing follows.
      if (check_for_argument (&p, "--"))
	return p;
      p = skip_to_space (p);
      p = skip_spaces (p);
    }

  return nullptr;
}

/* Offer the options whose names begin with TEXT, relative to WORD.  */

static void
complete_on_options (vorn::array_view<const option_def_group> options_group,
		     completion_tracker &tracker,
		     const char *text, const char *word)
{
  // Names are compared over the length of TEXT only, so an empty TEXT matches every option.
  size_t textlen = strlen (text);

  for (const auto &grp : options_group)
    for (const auto &opt : grp.options)
      if (strncmp (opt.name, text, textlen) == 0)
	tracker.add_completion (make_completion_match_str (opt.name, text,
							    word));
}

void
complete_options_and_command
  (completion_tracker &tracker, const char *text,
   vorn::array_view<const option_def_group> options_group)
{
  // TEXT is passed by address: complete_options moves it past the options, and the nested command
  // line is completed from there.
  if (complete_options (tracker, &text, PROCESS_OPTIONS_UNKNOWN_IS_OPERAND,
			options_group))
    return;
  complete_nested_command_line (tracker, text);
}

void
complete_on_all_options (completion_tracker &tracker,
			 vorn::array_view<const option_def_group> options_group)
{
  // TEXT and WORD must point into one string. TEXT is the empty string after the dash, which
  // matches every name, and WORD starts one character earlier, which puts the dash back in front
  // of each candidate.
  static const char opt[] = "-";

  complete_on_options (options_group, tracker, opt + 1, opt);
}

/* Parse one option at *ARGS.  HAVE_DELIMITER says whether the whole text
   holds a "--" word.  With COMPLETION, offer candidates instead of
   failing where the text ends.  */

static std::optional<option_def_and_value>
parse_option (vorn::array_view<const option_def_group> options_group,
	      process_options_mode mode, bool have_delimiter,
	      const char **args,
	      parse_option_completion_info *completion = nullptr)
{
  if (*args == nullptr)
    return {};
  else if (**args != '-')
    {
      // With a "--" ahead, everything before it must be an option or its value, so the "foo" in
      // "-q foo -- cmd" is an error instead of the first operand.
      if (have_delimiter)
	error ("Unrecognized option at: %s", *args);
      return {};
    }
  else if (check_for_argument (args, "--"))
    return {};

  /* After the "-".  */
  const char *arg = *args + 1;

  // The name runs up to the next white space. For "-s foo", ARG is "s foo" and LEN is 1.
  const char *after = skip_to_space (arg);
  size_t len = after - arg;
  const option_def *match = nullptr;
  void *match_ctx = nullptr;

  for (const auto &grp : options_group)
    {
      for (const auto &o : grp.options)
	{
	  // Any unique prefix of a name is accepted, as only the LEN characters typed are compared.
	  if (strncmp (o.name, arg, len) != 0)
	    continue;

	  // A second option fits the same prefix. While the name is still being typed this is no
	  // error: all the candidates are offered instead.
	  if (match != nullptr)
	    {
	      if (completion != nullptr && arg[len] == '\0')
		{
		  complete_on_options (options_group, completion->tracker,
				       arg, completion->word);
		  return {};
		}

	      error ("Ambiguous option at: -%s", arg);
	    }

	  match = &o;
	  match_ctx = grp.ctx;

	  /* An exact name ends the scan of this group; later groups may
	     still make the word ambiguous.  */
	  if ((isspace ((unsigned char) arg[len]) || arg[len] == '\0')
	      && strlen (o.name) == len)
	    break;
	}
    }

  if (match == nullptr)
    {
      // Only the operand mode without a "--" lets an unknown dash word through. *ARGS then still
      // points at its dash, so the operand parser sees the whole word.
      if (have_delimiter || mode != PROCESS_OPTIONS_UNKNOWN_IS_OPERAND)
	error ("Unrecognized option at: %s", *args);

      return {};
    }

  // The text ends right after the name, so the name itself is being completed, even when it is
  // already exact. The value is looked at only once white space follows.
  if (completion != nullptr && arg[len] == '\0')
    {
      complete_on_options (options_group, completion->tracker,
			   arg, completion->word);
      return {};
    }

  *args += 1 + len;
  *args = skip_spaces (*args);
  if (completion != nullptr)
    completion->word = *args;

  switch (match->type)
    {
    case var_boolean:
      {
	if (!match->have_argument)
	  {
	    // A flag takes no value, so a following "on" or "off" is left in *ARGS for the next pass.
	    option_value val;
	    val.boolean = true;
	    return option_def_and_value (*match, match_ctx, val);
	  }

	// Kept because parse_cli_boolean_value may move *ARGS, while completion and the error message
	// need the start of the value.
	const char *val_str = *args;
	int res;

	if (**args == '\0' && completion != nullptr)
	  {
	    /* "on" and "off", and more options when they must end in
	       "--".  */
	    if (mode == PROCESS_OPTIONS_REQUIRE_DELIMITER)
	      {
		complete_on_enum (completion->tracker, boolean_enums,
				  val_str, val_str);
		complete_on_all_options (completion->tracker, options_group);
	      }
	    // The empty value tells complete_options that the boolean was not settled, so the caller
	    // may go on to complete operands at this point.
	    return option_def_and_value (*match, match_ctx);
	  }
	else if (**args == '-' || **args == '\0')
	  {
	    /* "-bool -other" and "-bool" at the end mean "-bool on".  */
	    res = 1;
	  }
	else
	  {
	    res = parse_cli_boolean_value (args);
	    if (res < 0)
	      {
		const char *end = skip_to_space (*args);
		// This is the last word of the text, so it may be an unfinished "on" or "off". When it is
		// neither, no candidate is added and the missing value makes complete_options treat the
		// word as a possible operand.
		if (completion != nullptr && *end == '\0')
		  {
		    complete_on_enum (completion->tracker, boolean_enums,
				      val_str, val_str);
		    return option_def_and_value (*match, match_ctx);
		  }

		if (have_delimiter)
		  error ("Value given for `-%s' is not a boolean: %.*s",
			 match->name, (int) (end - val_str), val_str);

		/* Without "--" the word starts the operands.  */
		return option_def_and_value (*match, match_ctx);
	      }
	    else if (completion != nullptr && **args == '\0')
	      {
		/* A value typed up to the end: offer the words it may be
		   becoming.  */
		static const char *const all_boolean_enums[] = {
		  "on", "off", "yes", "no", "enable", "disable", "0", "1",
		  nullptr,
		};
		complete_on_enum (completion->tracker, all_boolean_enums,
				  val_str, val_str);
		// Nothing is returned although the value parsed: the candidates in the tracker are the
		// result, and complete_options stops on them.
		return {};
	      }
	  }

	option_value val;
	val.boolean = res != 0;
	return option_def_and_value (*match, match_ctx, val);
      }

    case var_uinteger:
    case var_zuinteger_unlimited:
      {
	if (completion != nullptr)
	  {
	    if (**args == '\0')
	      {
		/* No common prefix on purpose, so that the line editor
		   shows both.  */
		completion->tracker.add_completion ("NUMBER");
		completion->tracker.add_completion ("unlimited");
		return {};
	      }
	    else if (strncmp ("unlimited", *args, strlen (*args)) == 0)
	      {
		completion->tracker.add_completion ("unlimited");
		return {};
	      }
	  }

	// The signed and unsigned kinds go to different union members, and save_option_value_in_ctx
	// must read the same one for each type.
	option_value val;
	if (match->type == var_zuinteger_unlimited)
	  val.integer = parse_cli_var_zuinteger_unlimited (args, false);
	else
	  val.uinteger = parse_cli_var_uinteger (match->type, args, false);
	return option_def_and_value (*match, match_ctx, val);
      }

    case var_enum:
      {
	if (completion != nullptr)
	  {
	    // Keywords are offered only when the value is the last word; an earlier one is parsed as
	    // usual.
	    const char *after_arg = skip_to_space (*args);
	    if (*after_arg == '\0')
	      {
		complete_on_enum (completion->tracker, match->enums,
				  *args, *args);
		if (completion->tracker.have_completions ())
		  return {};

		/* Nothing matches: the parse error below ends the
		   completion.  */
	      }
	  }

	/* "-enum --" has no value.  */
	if (check_for_argument (args, "--"))
	  parse_cli_var_enum (nullptr, match->enums);

	option_value val;
	val.enumeration = parse_cli_var_enum (args, match->enums);
	return option_def_and_value (*match, match_ctx, val);
      }

    case var_string:
      {
	if (check_for_argument (args, "--"))
	  error ("-%s requires an argument", match->name);

	// The check below compares positions instead of testing for an empty string, so a quoted empty
	// value that moves *ARGS is accepted.
	const char *arg_start = *args;
	std::string str = extract_string_maybe_quoted (args);
	if (*args == arg_start)
	  error ("-%s requires an argument", match->name);

	option_value val;
	// Ownership passes to the returned object, whose destructor deletes the string.
	val.string = new std::string (std::move (str));
	return option_def_and_value (*match, match_ctx, val);
      }

    default:
      vorn_assert_not_reached ("option type not supported");
    }

  return {};
}

/* Store the value of OV through its option's accessor.  */

static void
save_option_value_in_ctx (std::optional<option_def_and_value> &ov)
{
  const option_def &option = ov->option;

  switch (option.type)
    {
    case var_boolean:
      {
	// A boolean with no value means its presence alone was given, as in "-bool foo" without a
	// "--": store true and leave "foo" to the operands. The other types always come from
	// parse_option with a value, so they are dereferenced unchecked.
	bool value = ov->value.has_value () ? ov->value->boolean : true;
	*option.var_address.boolean (option, ov->ctx) = value;
      }
      break;
    case var_uinteger:
      *option.var_address.uinteger (option, ov->ctx) = ov->value->uinteger;
      break;
    case var_zuinteger_unlimited:
      *option.var_address.integer (option, ov->ctx) = ov->value->integer;
      break;
    case var_enum:
      *option.var_address.enumeration (option, ov->ctx)
	= ov->value->enumeration;
      break;
    case var_string:
      *option.var_address.string (option, ov->ctx)
	= std::move (*ov->value->string);
      break;
    default:
      vorn_assert_not_reached ("unhandled option type");
    }
}

bool
complete_options (completion_tracker &tracker, const char **args,
		  process_options_mode mode,
		  vorn::array_view<const option_def_group> options_group)
{
  const char *text = *args;

  tracker.set_use_custom_word_point (true);

  const char *delimiter = find_end_options_delimiter (text);
  bool have_delimiter = delimiter != nullptr;

  // The options are walked only when the cursor can still be among them: there is no "--", or
  // nothing follows it.
  if (text[0] == '-' && (!have_delimiter || *delimiter == '\0'))
    {
      parse_option_completion_info completion_info {nullptr, tracker};

      while (true)
	{
	  *args = skip_spaces (*args);
	  completion_info.word = *args;

	  if (strcmp (*args, "-") == 0)
	    complete_on_options (options_group, tracker, *args + 1,
				 completion_info.word);
	  else if (strcmp (*args, "--") == 0)
	    tracker.add_completion (*args);
	  else if (**args == '-')
	    {
	      std::optional<option_def_and_value> ov
		= parse_option (options_group, mode, have_delimiter, args,
				&completion_info);
	      if (!ov && !tracker.have_completions ())
		{
		  // In the operand mode, "-q -5" with no option beginning with "5" ends here: *ARGS is at
		  // "-5", the word point moves there and the result lets the caller complete it as an
		  // operand.
		  tracker.advance_custom_word_point_by (*args - text);
		  return mode == PROCESS_OPTIONS_REQUIRE_DELIMITER;
		}

	      /* A boolean whose value did not parse: the word may start
		 the operands, unless options must end in "--".  */
	      if (ov && ov->option.type == var_boolean
		  && !ov->value.has_value ())
		{
		  tracker.advance_custom_word_point_by (*args - text);
		  return mode == PROCESS_OPTIONS_REQUIRE_DELIMITER;
		}

	      /* A value typed up to the end of the text is still being
		 typed: complete nothing else.  */
	      if (ov && !tracker.have_completions ()
		  && **args == '\0'
		  && *args > text && !isspace ((unsigned char) (*args)[-1]))
		{
		  // For "-n 1" the character before the end is no blank, so the number may still grow.
		  // With "-n 1 " the loop goes on and sees an empty word next.
		  tracker.advance_custom_word_point_by (*args - text);
		  return true;
		}

	      /* Later completion of operands may look at earlier
		 options.  */
	      if (ov && ov->ctx != nullptr)
		save_option_value_in_ctx (ov);
	    }
	  else
	    {
	      tracker.advance_custom_word_point_by (completion_info.word
						    - text);

	      /* Without "--", nothing but options can follow yet.  */
	      if (mode == PROCESS_OPTIONS_REQUIRE_DELIMITER && !have_delimiter)
		{
		  // "-q " gets the list of all options; "-q fo" gets no candidates, but operands are still
		  // held back.
		  if (completion_info.word[0] == '\0')
		    complete_on_all_options (tracker, options_group);
		  return true;
		}
	      return false;
	    }

	  if (tracker.have_completions ())
	    {
	      tracker.advance_custom_word_point_by (completion_info.word
						    - text);
	      return true;
	    }
	}
    }
  else if (delimiter != nullptr)
    {
      // For "-q -- pri" the word point moves by 6, to "pri". The options before the "--" are not
      // parsed on this path.
      tracker.advance_custom_word_point_by (delimiter - text);
      *args = delimiter;
      return false;
    }

  return false;
}

bool
process_options (const char **args, process_options_mode mode,
		 vorn::array_view<const option_def_group> options_group)
{
  if (*args == nullptr)
    return false;

  bool have_delimiter = find_end_options_delimiter (*args) != nullptr;

  // *ARGS is left untouched, so text such as "-5 + 3" reaches the operand parser whole.
  if (mode == PROCESS_OPTIONS_REQUIRE_DELIMITER && !have_delimiter)
    return false;

  // Stays false for a lone "--", which parse_option consumes without finding an option.
  bool processed_any = false;

  while (true)
    {
      *args = skip_spaces (*args);

      std::optional<option_def_and_value> ov
	= parse_option (options_group, mode, have_delimiter, args);
      if (!ov)
	return processed_any;

      processed_any = true;

      // Each value is stored before the next option is parsed, so a repeated option keeps its last
      // value.
      save_option_value_in_ctx (ov);
    }
}

/* The value text of OPT in generated help, or null for a flag.  BUFFER
   holds the text of keyword options.  */

static const char *
get_val_type_str (const option_def &opt, std::string &buffer)
{
  if (!opt.have_argument)
    return nullptr;

  switch (opt.type)
    {
    case var_boolean:
      return "[on|off]";
    case var_uinteger:
    case var_zuinteger_unlimited:
      return "NUMBER|unlimited";
    case var_enum:
      // The caller owns BUFFER because the returned pointer refers to its text. The keywords "a"
      // and "b" give "a|b".
      buffer.clear ();
      for (size_t i = 0; opt.enums[i] != nullptr; i++)
	{
	  if (i != 0)
	    buffer += "|";
	  buffer += opt.enums[i];
	}
      return buffer.c_str ();
    case var_string:
      return "STRING";
    default:
      return nullptr;
    }
}

/* Append DOC to HELP with four blanks in front of each line.  */

static void
append_indented_doc (const char *doc, std::string &help)
{
  const char *p = doc;
  const char *n = strchr (p, '\n');

  while (n != nullptr)
    {
      help += "    ";
      // The added 1 keeps the newline itself, so "x\ny" becomes two indented lines.
      help.append (p, n - p + 1);
      p = n + 1;
      n = strchr (p, '\n');
    }
  help += "    ";
  help += p;
}

/* The help block of OPTION; empty when it has no set_doc.  */

static void
build_help_option (const option_def &o, std::string &help)
{
  if (o.set_doc == nullptr)
    return;

  std::string buffer;

  help += "  -";
  help += o.name;

  const char *val_type_str = get_val_type_str (o, buffer);
  if (val_type_str != nullptr)
    {
      help += ' ';
      help += val_type_str;
    }
  help += "\n";
  append_indented_doc (o.set_doc, help);
  if (o.help_doc != nullptr)
    {
      help += "\n";
      append_indented_doc (o.help_doc, help);
    }
}

std::string
build_help (const char *help_tmpl,
	    vorn::array_view<const option_def_group> options_group)
{
  static const char placeholder[] = "%OPTIONS%";

  const char *p = strstr (help_tmpl, placeholder);
  // A template without the placeholder is a programming error, not a user error.
  vorn_assert (p != nullptr);

  std::string help_str (help_tmpl, p);

  // The separator goes in front of each option but the first, so the text after the placeholder
  // sets its own spacing.
  bool need_newlines = false;
  for (const auto &grp : options_group)
    for (const auto &opt : grp.options)
      {
	if (need_newlines)
	  help_str += "\n\n";
	else
	  need_newlines = true;
	build_help_option (opt, help_str);
      }

  help_str += p + strlen (placeholder);

  return help_str;
}

void
add_setshow_cmds_for_options (command_class cmd_class, void *data,
			      vorn::array_view<const option_def> options,
			      cmd_list_element **set_list,
			      cmd_list_element **show_list)
{
  for (const auto &option : options)
    {
      // Each storage type has its own registration function, since the variable's address is
      // typed. A new option type needs a branch here as well as in parse_option,
      // save_option_value_in_ctx and get_val_type_str.
      if (option.type == var_boolean)
	add_setshow_boolean_cmd (option.name, cmd_class,
				 option.var_address.boolean (option, data),
				 option.set_doc, option.show_doc,
				 option.help_doc, nullptr, option.show_cmd_cb,
				 set_list, show_list);
      else if (option.type == var_uinteger)
	add_setshow_uinteger_cmd (option.name, cmd_class,
				  option.var_address.uinteger (option, data),
				  option.set_doc, option.show_doc,
				  option.help_doc, nullptr, option.show_cmd_cb,
				  set_list, show_list);
      else if (option.type == var_zuinteger_unlimited)
	add_setshow_zuinteger_unlimited_cmd
	  (option.name, cmd_class, option.var_address.integer (option, data),
	   option.set_doc, option.show_doc, option.help_doc, nullptr,
	   option.show_cmd_cb, set_list, show_list);
      else if (option.type == var_enum)
	add_setshow_enum_cmd (option.name, cmd_class, option.enums,
			      option.var_address.enumeration (option, data),
			      option.set_doc, option.show_doc,
			      option.help_doc, nullptr, option.show_cmd_cb,
			      set_list, show_list);
      else if (option.type == var_string)
	add_setshow_string_cmd (option.name, cmd_class,
				option.var_address.string (option, data),
				option.set_doc, option.show_doc,
				option.help_doc, nullptr, option.show_cmd_cb,
				set_list, show_list);
      else
	vorn_assert_not_reached ("option type not handled");
    }
}

std::array<option_def, 3>
make_qcs_option_defs (const char *quiet_doc)
{
  // The elements are sliced to option_def, which loses nothing: the derived kinds add no data
  // members and only fill in the base. QUIET_DOC is stored as a pointer, so it must outlive the
  // array.
  return {{
    flag_option_def<qcs_flags> {
      "q",
      [] (qcs_flags *opt) { return &opt->quiet; },
      quiet_doc,
    },
    flag_option_def<qcs_flags> {
      "c",
      [] (qcs_flags *opt) { return &opt->cont; },
      N_("Print any error raised by COMMAND and continue."),
    },
    flag_option_def<qcs_flags> {
      "s",
      [] (qcs_flags *opt) { return &opt->silent; },
      N_("Silently ignore any errors or empty output produced by COMMAND."),
    },
  }};
}

} /* namespace option */
} /* namespace vorn */
