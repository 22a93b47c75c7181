// The MI variable-object commands: creation and deletion, children,
// values and formats, assignment, freezing and the update after stops.

#include "vorn/defs.h"

#include "vorn/dcache.h"
#include "vorn/language.h"
#include "vorn/mi/mi-cmds.h"
#include "vorn/mi/mi-getopt.h"
#include "vorn/mi/mi-out.h"
#include "vorn/thread.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vorn/varobj.h"
#include "vorn/vorntypes.h"
#include "vornsupport/common-utils.h"
#include "vornsupport/print-utils.h"
#include "vornsupport/scoped_restore.h"

/* Whether VAR's value is shown at the level PRINT_VALUES.  */
static bool
mi_print_value_p (struct varobj *var, enum print_values print_values)
{
  struct type *type;

  // The first two levels decide without looking at the object; the checks further down serve the
  // simple level.
  if (print_values == PRINT_NO_VALUES)
    return false;

  if (print_values == PRINT_ALL_VALUES)
    return true;

  // The value of a dynamic object can come from a pretty-printer, so the type underneath does not
  // decide.
  if (varobj_is_dynamic_p (var))
    return true;

  type = varobj_get_vorn_type (var);
  // Without a type there is nothing to test, and the value is shown.
  if (type == nullptr)
    return true;
  else
    return mi_simple_type_p (type);
}

/* The fields of VAR's record.  */
static void
print_varobj (struct varobj *var, enum print_values print_values,
	      int print_expression)
{
  struct ui_out *uiout = current_uiout;
  int thread_id;

  // -var-create, -var-list-children and the new children of an update all use this record, so a
  // change to a field here reaches all three.
  uiout->field_string ("name", varobj_get_objname (var));
  // Left out by -var-create, whose client supplied the expression itself.
  if (print_expression)
    {
      std::string exp = varobj_get_expression (var);

      uiout->field_string ("exp", exp);
    }
  uiout->field_signed ("numchild", varobj_get_num_children (var));

  if (mi_print_value_p (var, print_values))
    {
      std::string val = varobj_get_value (var);

      uiout->field_string ("value", val);
    }

  // An object without a type gets no "type" field, instead of an empty one.
  std::string type = varobj_get_type (var);
  if (!type.empty ())
    uiout->field_string ("type", type);

  thread_id = varobj_get_thread_id (var);
  // Written for an object bound to a thread. mi_cmd_var_update_iter takes -1 as bound to none.
  if (thread_id > 0)
    {
      uiout->field_signed ("thread-id", thread_id);
      int lane = varobj_get_lane (var);
      // A negative lane means there is none to report, and a lane is not looked up without a
      // thread.
      if (lane >= 0)
	uiout->field_signed ("lane-id", lane);
    }

  // Like "dynamic" below, this is written when it holds; a missing field means no.
  if (varobj_get_frozen (var))
    uiout->field_signed ("frozen", 1);

  vorn::unique_xmalloc_ptr<char> display_hint = varobj_get_display_hint (var);
  if (display_hint)
    uiout->field_string ("displayhint", display_hint.get ());

  if (varobj_is_dynamic_p (var))
    uiout->field_signed ("dynamic", 1);
}

/* The format named by a prefix of its name.  */
static enum varobj_display_formats
mi_parse_format (const char *arg)
{
  if (arg != nullptr)
    {
      int len;

      // Comparing just this many characters lets any leading part of a name pass: "hex" compares 3
      // and gives FORMAT_HEXADECIMAL, while "decimals" runs past its name and fails. The names
      // start with different letters, so the order of the tests matters only for empty text, which
      // takes the first.
      len = strlen (arg);

      if (strncmp (arg, "natural", len) == 0)
	return FORMAT_NATURAL;
      else if (strncmp (arg, "binary", len) == 0)
	return FORMAT_BINARY;
      else if (strncmp (arg, "decimal", len) == 0)
	return FORMAT_DECIMAL;
      else if (strncmp (arg, "hexadecimal", len) == 0)
	return FORMAT_HEXADECIMAL;
      else if (strncmp (arg, "octal", len) == 0)
	return FORMAT_OCTAL;
      else if (strncmp (arg, "zero-hexadecimal", len) == 0)
	return FORMAT_ZHEXADECIMAL;
    }

  // Null ends up here as well. error does not return, so no format has to be made up.
  error (_("Must specify the format as: \"natural\", "
	   "\"binary\", \"decimal\", \"hexadecimal\", \"octal\" or "
	   "\"zero-hexadecimal\""));
}

void
mi_cmd_var_create (const char *command, const char *const *argv, int argc)
{
  struct ui_out *uiout = current_uiout;
  CORE_ADDR frameaddr = 0;
  struct varobj *var;
  const char *frame;
  const char *expr;
  enum varobj_type var_type;

  if (argc != 3)
    error (_("-var-create: Usage: NAME FRAME EXPRESSION."));

  frame = argv[1];
  expr = argv[2];

  const char *name = argv[0];
  // Declared outside the branch because name may point into it, and the text has to last until
  // varobj_create has read it.
  std::string gen_name;
  // "-" asks for a generated name. A name from the client must start with a letter, which keeps
  // "*" and "@" free for -var-update and a leading dash free for options.
  if (strcmp (name, "-") == 0)
    {
      gen_name = varobj_gen_name ();
      name = gen_name.c_str ();
    }
  else if (!isalpha ((unsigned char) name[0]))
    error (_("-var-create: name of object must begin with a letter"));

  // For "*" and "@" the address stays 0 and var_type tells which frame is meant; any other text is
  // read as a frame address.
  if (strcmp (frame, "*") == 0)
    var_type = USE_CURRENT_FRAME;
  else if (strcmp (frame, "@") == 0)
    var_type = USE_SELECTED_FRAME;
  else
    {
      var_type = USE_SPECIFIED_FRAME;
      frameaddr = string_to_core_addr (frame);
    }

  if (varobjdebug)
    vorn_printf (vorn_stdlog,
		 "Name=\"%s\", Frame=\"%s\" (%s), Expression=\"%s\"\n",
		 name, frame, hex_string (frameaddr), expr);

  var = varobj_create (name, expr, frameaddr, var_type);

  // Checked before the first field is written, so a failure yields just the error.
  if (var == nullptr)
    error (_("-var-create: unable to create variable object"));

  print_varobj (var, PRINT_ALL_VALUES, 0 /* don't print expression */);

  // Counted from child 0, as no children have been listed yet.
  uiout->field_signed ("has_more", varobj_has_more (var, 0));
}

void
mi_cmd_var_delete (const char *command, const char *const *argv, int argc)
{
  const char *name;
  struct varobj *var;
  int numdel;
  int children_only_p = 0;
  struct ui_out *uiout = current_uiout;

  if (argc < 1 || argc > 2)
    error (_("-var-delete: Usage: [-c] EXPRESSION."));

  name = argv[0];

  // A lone argument has to be a name. "-c" by itself lacks its object, and any other leading dash
  // cannot start a name that -var-create accepts.
  if (argc == 1)
    {
      if (strcmp (name, "-c") == 0)
	error (_("-var-delete: Missing required "
		 "argument after '-c': variable object name"));
      if (*name == '-')
	error (_("-var-delete: Illegal variable object name"));
    }

  if (argc == 2)
    {
      if (strcmp (name, "-c") != 0)
	error (_("-var-delete: Invalid option."));
      children_only_p = 1;
      name = argv[1];
    }

  var = varobj_get_handle (name);

  // With "-c" the children go and the object itself stays. The count returned is what the client
  // is told.
  numdel = varobj_delete (var, children_only_p);

  uiout->field_signed ("ndeleted", numdel);
}

void
mi_cmd_var_set_format (const char *command, const char *const *argv,
		       int argc)
{
  enum varobj_display_formats format;
  struct varobj *var;
  struct ui_out *uiout = current_uiout;

  if (argc != 2)
    error (_("-var-set-format: Usage: NAME FORMAT."));

  var = varobj_get_handle (argv[0]);

  // Parsed before the object is changed, so an unknown format leaves the old one in place.
  format = mi_parse_format (argv[1]);

  varobj_set_display_format (var, format);

  // Indexed by the enumerator, so the table has to follow the order of the enum. The client gets
  // the table's name, not the prefix it may have sent.
  uiout->field_string ("format", varobj_format_string[(int) format]);

  // Read after the change, so the text is already in the new format.
  std::string val = varobj_get_value (var);
  uiout->field_string ("value", val);
}

void
mi_cmd_var_set_visualizer (const char *command, const char *const *argv,
			   int argc)
{
  struct varobj *var;

  if (argc != 2)
    error (_("Usage: NAME VISUALIZER_FUNCTION."));

  var = varobj_get_handle (argv[0]);

  varobj_set_visualizer (var, argv[1]);
}

void
mi_cmd_var_set_frozen (const char *command, const char *const *argv,
		       int argc)
{
  struct varobj *var;
  bool frozen;

  if (argc != 2)
    error (_("-var-set-format: Usage: NAME FROZEN_FLAG."));

  var = varobj_get_handle (argv[0]);

  // The flag is compared as text: "0" and "1" pass, while "01" or "true" is refused.
  if (strcmp (argv[1], "0") == 0)
    frozen = false;
  else if (strcmp (argv[1], "1") == 0)
    frozen = true;
  else
    error (_("Invalid flag value"));

  varobj_set_frozen (var, frozen);

  /* Nothing is reported: the client updates explicitly to see what
     changed.  */
}

void
mi_cmd_var_show_format (const char *command, const char *const *argv,
			int argc)
{
  struct ui_out *uiout = current_uiout;
  enum varobj_display_formats format;
  struct varobj *var;

  if (argc != 1)
    error (_("-var-show-format: Usage: NAME."));

  var = varobj_get_handle (argv[0]);

  format = varobj_get_display_format (var);

  uiout->field_string ("format", varobj_format_string[(int) format]);
}

void
mi_cmd_var_info_num_children (const char *command, const char *const *argv,
			      int argc)
{
  struct ui_out *uiout = current_uiout;
  struct varobj *var;

  if (argc != 1)
    error (_("-var-info-num-children: Usage: NAME."));

  var = varobj_get_handle (argv[0]);

  uiout->field_signed ("numchild", varobj_get_num_children (var));
}

void
mi_cmd_var_list_children (const char *command, const char *const *argv,
			  int argc)
{
  struct ui_out *uiout = current_uiout;
  struct varobj *var;
  enum print_values print_values;
  int from, to;

  if (argc < 1 || argc > 4)
    error (_("-var-list-children: Usage: "
	     "[PRINT_VALUES] NAME [FROM TO]"));

  // The number of arguments alone tells the forms apart: 1 or 3 have no PRINT_VALUES and start
  // with the name, 2 or 4 have the name second.
  if (argc == 1 || argc == 3)
    var = varobj_get_handle (argv[0]);
  else
    var = varobj_get_handle (argv[1]);

  if (argc > 2)
    {
      // The range is the last two words in either form: argv[1] and argv[2] of 3 arguments,
      // argv[2] and argv[3] of 4.
      from = atoi (argv[argc - 2]);
      to = atoi (argv[argc - 1]);
    }
  else
    {
      // -1 in both means that the client gave no range.
      from = -1;
      to = -1;
    }

  // from and to are passed by address and may come back changed, so the code below has to use them
  // and not the arguments. The vector is indexed from child 0, not from FROM.
  const std::vector<varobj *> &children
    = varobj_list_children (var, &from, &to);

  // The number of children in the range, not of all children: 2 to 5 gives 3.
  uiout->field_signed ("numchild", to - from);
  if (argc == 2 || argc == 4)
    print_values = mi_parse_print_values (argv[0]);
  else
    print_values = PRINT_NO_VALUES;

  vorn::unique_xmalloc_ptr<char> display_hint = varobj_get_display_hint (var);
  if (display_hint)
    uiout->field_string ("displayhint", display_hint.get ());

  // For an empty range no "children" field is written.
  if (from < to)
    {
      /* Version 1 front ends read the children as a tuple.  */
      vorn::optional<ui_out_emit_tuple> tuple_emitter;
      // One of the two is filled. Both belong to this inner scope, so the result closes before
      // "has_more" is written, and that field stays outside it.
      vorn::optional<ui_out_emit_list> list_emitter;

      if (mi_version (uiout) == 1)
	tuple_emitter.emplace (uiout, "children");
      else
	list_emitter.emplace (uiout, "children");
      // The second test keeps the index inside the vector when the range reaches past its end.
      for (int ix = from; ix < to && ix < (int) children.size (); ix++)
	{
	  ui_out_emit_tuple child_emitter (uiout, "child");

	  print_varobj (children[ix], print_values, 1 /* print expression */);
	}
    }

  // Asked from TO onward, so the client learns whether to fetch another piece.
  uiout->field_signed ("has_more", varobj_has_more (var, to));
}

void
mi_cmd_var_info_type (const char *command, const char *const *argv,
		      int argc)
{
  struct ui_out *uiout = current_uiout;
  struct varobj *var;

  if (argc != 1)
    error (_("-var-info-type: Usage: NAME."));

  var = varobj_get_handle (argv[0]);

  std::string type_name = varobj_get_type (var);
  // Written even when empty, unlike the type in print_varobj.
  uiout->field_string ("type", type_name);
}

void
mi_cmd_var_info_path_expression (const char *command,
				 const char *const *argv, int argc)
{
  struct ui_out *uiout = current_uiout;
  struct varobj *var;

  if (argc != 1)
    error (_("Usage: NAME."));

  var = varobj_get_handle (argv[0]);

  const std::string path_expr = varobj_get_path_expr (var);

  uiout->field_string ("path_expr", path_expr);
}

void
mi_cmd_var_info_expression (const char *command, const char *const *argv,
			    int argc)
{
  struct ui_out *uiout = current_uiout;
  const struct language_defn *lang;
  struct varobj *var;

  if (argc != 1)
    error (_("-var-info-expression: Usage: NAME."));

  var = varobj_get_handle (argv[0]);

  lang = varobj_get_language (var);

  uiout->field_string ("lang", lang->natural_name ());

  std::string exp = varobj_get_expression (var);
  uiout->field_string ("exp", exp);
}

void
mi_cmd_var_show_attributes (const char *command, const char *const *argv,
			    int argc)
{
  int attr;
  const char *attstr;
  struct varobj *var;
  struct ui_out *uiout = current_uiout;

  if (argc != 1)
    error (_("-var-show-attributes: Usage: NAME."));

  var = varobj_get_handle (argv[0]);

  attr = varobj_get_attributes (var);
  // The lowest bit stands for editable; the other bits are not reported.
  if (attr & 0x00000001)
    attstr = "editable";
  else
    attstr = "noneditable";

  uiout->field_string ("attr", attstr);
}

void
mi_cmd_var_evaluate_expression (const char *command, const char *const *argv,
				int argc)
{
  struct ui_out *uiout = current_uiout;
  struct varobj *var;

  enum varobj_display_formats format;
  int format_found;
  int oind;
  const char *oarg;

  enum opt
  {
    OP_FORMAT
  };
  // The 1 says that the option takes an argument, which arrives in oarg.
  static const struct mi_opt opts[] =
    {
      {"f", OP_FORMAT, 1},
      { 0, 0, 0 }
    };

  format = FORMAT_NATURAL;
  // A separate flag, because format already holds a valid value and cannot show whether the option
  // was given.
  format_found = 0;
  oind = 0;
  while (1)
    {
      int opt = mi_getopt ("-var-evaluate-expression", argc, argv,
			   opts, &oind, &oarg);

      if (opt < 0)
	break;
      switch ((enum opt) opt)
	{
	case OP_FORMAT:
	  if (format_found)
	    error (_("Cannot specify format more than once"));

	  format = mi_parse_format (oarg);
	  format_found = 1;
	  break;
	}
    }

  // oind is the index of the name. "-f hex v" has argc 3 and oind 2, which passes this test and
  // the next. A missing name makes oind equal to argc, and a word after the name makes it less
  // than argc - 1.
  if (oind >= argc)
    error (_("Usage: [-f FORMAT] NAME"));

  if (oind < argc - 1)
    error (_("Garbage at end of command"));

  var = varobj_get_handle (argv[oind]);

  // A format given here serves this one read; the object's own display format is not set.
  if (format_found)
    {
      std::string val = varobj_get_formatted_value (var, format);

      uiout->field_string ("value", val);
    }
  else
    {
      std::string val = varobj_get_value (var);

      uiout->field_string ("value", val);
    }
}

void
mi_cmd_var_assign (const char *command, const char *const *argv, int argc)
{
  struct ui_out *uiout = current_uiout;
  struct varobj *var;

  if (argc != 2)
    error (_("-var-assign: Usage: NAME EXPRESSION."));

  var = varobj_get_handle (argv[0]);

  if (!varobj_editable_p (var))
    error (_("-var-assign: Variable object is not editable"));

  const char *expression = argv[1];

  /* The result reports the change; no memory-changed record.  */
  scoped_restore save_suppress
    = make_scoped_restore (&mi_suppress_notification.memory, 1);

  // The scoped restore puts the notification flag back on this way out too.
  if (!varobj_set_value (var, expression))
    error (_("-var-assign: Could not assign "
	     "expression to variable object"));

  // Read back from the object, so the client sees the value as it was stored and not the text it
  // sent.
  std::string val = varobj_get_value (var);
  uiout->field_string ("value", val);
}

/* Write the update results of *VAR at the level PRINT_VALUES; IS_EXPLICIT
   when the client named it.  */
static void
varobj_update_one (struct varobj *var, enum print_values print_values,
		   bool is_explicit)
{
  struct ui_out *uiout = current_uiout;

  // The update may put another object in the place of VAR, which is why its address is passed and
  // why the loop reads r.varobj. There can be several results, for children too, or none.
  std::vector<varobj_update_result> changes = varobj_update (&var,
							     is_explicit);

  for (const varobj_update_result &r : changes)
    {
      int from, to;

      vorn::optional<ui_out_emit_tuple> tuple_emitter;
      // Later versions get one tuple for each change; for version 1 the fields go straight into
      // the enclosing changelist.
      if (mi_version (uiout) > 1)
	tuple_emitter.emplace (uiout, nullptr);
      uiout->field_string ("name", varobj_get_objname (r.varobj));

      switch (r.status)
	{
	case VAROBJ_IN_SCOPE:
	  // The value is sent just for an object in scope, and then subject to the print level.
	  if (mi_print_value_p (r.varobj, print_values))
	    {
	      std::string val = varobj_get_value (r.varobj);

	      uiout->field_string ("value", val);
	    }
	  uiout->field_string ("in_scope", "true");
	  break;
	case VAROBJ_NOT_IN_SCOPE:
	  uiout->field_string ("in_scope", "false");
	  break;
	case VAROBJ_INVALID:
	  uiout->field_string ("in_scope", "invalid");
	  break;
	}

      // An invalid object gets no word on its type.
      if (r.status != VAROBJ_INVALID)
	{
	  if (r.type_changed)
	    uiout->field_string ("type_changed", "true");
	  else
	    uiout->field_string ("type_changed", "false");
	}

      if (r.type_changed)
	{
	  std::string type_name = varobj_get_type (r.varobj);

	  uiout->field_string ("new_type", type_name);
	}

      // A new type brings its own children, so the count is sent in that case too.
      if (r.type_changed || r.children_changed)
	uiout->field_signed ("new_num_children",
			     varobj_get_num_children (r.varobj));

      vorn::unique_xmalloc_ptr<char> display_hint
	= varobj_get_display_hint (r.varobj);
      if (display_hint)
	uiout->field_string ("displayhint", display_hint.get ());

      if (varobj_is_dynamic_p (r.varobj))
	uiout->field_signed ("dynamic", 1);

      // "has_more" looks beyond the end of the range, so from is fetched but not used.
      varobj_get_child_range (r.varobj, &from, &to);
      uiout->field_signed ("has_more", varobj_has_more (r.varobj, to));

      // The client does not know these children yet, so each is sent as a full record with its
      // expression.
      if (!r.newobj.empty ())
	{
	  ui_out_emit_list list_emitter (uiout, "new_children");

	  for (varobj *child : r.newobj)
	    {
	      ui_out_emit_tuple inner_tuple_emitter (uiout, nullptr);
	      print_varobj (child, print_values, 1 /* print_expression */);
	    }
	}
    }
}

/* Update the root VAR when its thread is stopped; ONLY_FLOATING skips the
   roots that are not floating.  */
static void
mi_cmd_var_update_iter (struct varobj *var, bool only_floating,
			enum print_values print_values)
{
  bool thread_stopped;

  int thread_id = varobj_get_thread_id (var);

  if (thread_id == -1)
    {
      // Without a thread of its own, the object goes by the current thread. The test for null_ptid
      // has to come first, because inferior_thread needs a current thread.
      thread_stopped = (inferior_ptid == null_ptid
			|| inferior_thread ()->state == THREAD_STOPPED);
    }
  else
    {
      thread_info *tp = find_thread_global_id (thread_id);

      // A thread that no longer exists counts as stopped, so its objects are still updated and can
      // report their state.
      thread_stopped = (tp == nullptr
			|| tp->state == THREAD_STOPPED);
    }

  // A root whose thread is running is passed over without an entry in the changelist.
  if (thread_stopped
      && (!only_floating || varobj_floating_p (var)))
    varobj_update_one (var, print_values, false /* implicit */);
}

void
mi_cmd_var_update (const char *command, const char *const *argv, int argc)
{
  struct ui_out *uiout = current_uiout;
  const char *name;
  enum print_values print_values;

  if (argc != 1 && argc != 2)
    error (_("-var-update: Usage: [PRINT_VALUES] NAME."));

  if (argc == 1)
    name = argv[0];
  else
    name = argv[1];

  // Parsed before the changelist is opened, so a bad level fails without output.
  if (argc == 2)
    print_values = mi_parse_print_values (argv[0]);
  else
    print_values = PRINT_NO_VALUES;

  /* The objects of one update mostly read the same few variables.  */
  scoped_memory_snapshot snapshot;

  /* Version 1 front ends read the changes as a tuple.  */
  vorn::optional<ui_out_emit_tuple> tuple_emitter;
  // Whichever emitter is filled stays open until the function returns, so the changes of all roots
  // land inside it.
  vorn::optional<ui_out_emit_list> list_emitter;

  if (mi_version (uiout) <= 1)
    tuple_emitter.emplace (uiout, "changelist");
  else
    list_emitter.emplace (uiout, "changelist");

  // Just the single character counts: "*" takes all roots, "@" the floating ones.
  if ((*name == '*' || *name == '@') && (*(name + 1) == '\0'))
    {
      /* An update covers the children, so only roots are walked.  */
      all_root_varobjs ([=] (varobj *var)
	{ mi_cmd_var_update_iter (var, *name == '@', print_values); });
    }
  else
    {
          struct varobj *var = varobj_get_handle (name);

      // A named object is updated without the check for a stopped thread. The explicit mark also
      // lets a frozen object be refreshed, which the walk over the roots does not do.
      varobj_update_one (var, print_values, true /* explicit */);
    }
}

void
mi_cmd_enable_pretty_printing (const char *command, const char *const *argv,
			       int argc)
{
  if (argc > 0)
    error (_("-enable-pretty-printing: no arguments allowed"));

  varobj_enable_pretty_printing ();
}

void
mi_cmd_var_set_update_range (const char *command, const char *const *argv,
			     int argc)
{
  struct varobj *var;
  int from, to;

  if (argc != 3)
    error (_("-var-set-update-range: Usage: VAROBJ FROM TO"));

  var = varobj_get_handle (argv[0]);
  // atoi reads text that is no number as 0.
  from = atoi (argv[1]);
  to = atoi (argv[2]);

  // Nothing is written to the client here; a later update takes the range into account when it
  // reports "has_more".
  varobj_set_child_range (var, from, to);
}
