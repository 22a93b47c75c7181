// Printing types, the language-independent half: "ptype" and "whatis",
// the "set print type" settings, typedef substitution, the "ptype /o"
// layout annotations, and the scalar and marker printers of type
// printers.

#include "vorn/defs.h"
#include "vorn/typeprint.h"

#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-decode.h"
#include "vorn/cli/cli-style.h"
#include "vorn/command.h"
#include "vorn/completer.h"
#include "vorn/cp-abi.h"
#include "vorn/expop.h"
#include "vorn/expression.h"
#include "vorn/extension.h"
#include "vorn/language.h"
#include "vorn/parse.h"
#include "vorn/symtab.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vorn/valprint.h"
#include "vorn/value.h"
#include "vornsupport/print-utils.h"
#include "vorn/gmp-utils.h"
#include "vorn/vorntypes.h"

const struct type_print_options type_print_raw_options =
{
  1,				/* raw */
  1,				/* print_methods */
  1,				/* print_typedefs */
  0,				/* print_offsets */
  0,				/* print_in_hex */
  0,				/* print_nested_type_limit  */
  nullptr,			/* local_typedefs */
  nullptr,			/* global_table */
  nullptr			/* global_prs */
};

struct type_print_options default_ptype_flags =
{
  0,				/* raw */
  1,				/* print_methods */
  1,				/* print_typedefs */
  0,				/* print_offsets */
  0,				/* print_in_hex */
  0,				/* print_nested_type_limit  */
  nullptr,			/* local_typedefs */
  nullptr,			/* global_table */
  nullptr			/* global_prs */
};

/* The setting variables, copied into default_ptype_flags.  */
static bool print_methods = true;
static bool print_typedefs = true;
static int print_nested_type_limit = 0;
static bool print_offsets_and_sizes_in_hex = false;

/* The "ptype /o" layout.  */

const int print_offset_data::indentation = 27;

print_offset_data::print_offset_data (const struct type_print_options *flags)
{
  if (flags != nullptr)
    print_in_hex = flags->print_in_hex;
}

void
print_offset_data::maybe_print_hole (struct ui_file *stream,
				     unsigned int bitpos,
				     const char *for_what)
{
  /* A gap only exists after the first member.  */
  if (this->end_bitpos > 0 && this->end_bitpos < bitpos)
    {
      unsigned int hole = bitpos - this->end_bitpos;
      unsigned int hole_byte = hole / TARGET_CHAR_BIT;
      unsigned int hole_bit = hole % TARGET_CHAR_BIT;

      if (hole_bit > 0)
	{
	  fprintf_styled (stream, highlight_style.style (),
			  "/* XXX %2u-bit %-7s    */", hole_bit, for_what);
	  vorn_puts ("\n", stream);
	}

      if (hole_byte > 0)
	{
	  fprintf_styled (stream, highlight_style.style (),
			  "/* XXX %2u-byte %-7s   */", hole_byte, for_what);
	  vorn_puts ("\n", stream);
	}
    }
}

void
print_offset_data::update (struct type *type, unsigned int field_idx,
			   struct ui_file *stream)
{
  if (field_is_static (&type->field (field_idx)))
    {
      print_spaces (indentation, stream);
      return;
    }

  struct type *ftype = check_typedef (type->field (field_idx).type ());
  if (type->code () == TYPE_CODE_UNION)
    {
      /* Union members all start at 0: only their sizes are shown.  */
      std::string fieldsize_str
	= string_printf ("%s", print_in_hex ? hex_string_custom
						(ftype->length (), 4)
					    : pulongest (ftype->length ()));
      vorn_printf (stream, "/*                %6s */", fieldsize_str.c_str ());
      return;
    }

  /* The member's bit position must be a plain one.  */
  unsigned int bitpos = type->field (field_idx).loc_bitpos ();
  unsigned int fieldsize_byte = ftype->length ();
  unsigned int fieldsize_bit = fieldsize_byte * TARGET_CHAR_BIT;

  maybe_print_hole (stream, bitpos, "hole");

  if (type->field (field_idx).is_packed ()
      || offset_bitpos % TARGET_CHAR_BIT != 0)
    {
      /* A bit field, or a structure that does not start on a byte: the
	 byte and the bit.  */
      unsigned real_bitpos = bitpos + offset_bitpos;

      vorn_printf (stream,
		   (print_in_hex ? "/* 0x%04x: 0x%x" : "/* %6u:%2u  "),
		   real_bitpos / TARGET_CHAR_BIT,
		   real_bitpos % TARGET_CHAR_BIT);
      fieldsize_bit = type->field (field_idx).bitsize ();
    }
  else
    {
      vorn_printf (stream, (print_in_hex ?  "/* 0x%04x" : "/* %6u"),
		   (bitpos + offset_bitpos) / TARGET_CHAR_BIT);
      vorn_printf (stream, "     ");
    }

  vorn_printf (stream, (print_in_hex ? " |  0x%04x */" : " |  %6u */"),
	       fieldsize_byte);

  end_bitpos = bitpos + fieldsize_bit;
}

void
print_offset_data::finish (struct type *type, int level,
			   struct ui_file *stream)
{
  unsigned int bitpos = type->length () * TARGET_CHAR_BIT;
  maybe_print_hole (stream, bitpos, "padding");

  vorn_puts ("\n", stream);
  print_spaces (level + indentation + 4, stream);
  vorn_printf (stream, "/* total size (bytes): %4s */\n",
	       pulongest (type->length ()));
}

/* The typedef table.  */

/* Entries hash by the name of their type and compare by type
   equality.  */

static hashval_t
hash_typedef_field (const void *p)
{
  const struct decl_field *tf = (const struct decl_field *) p;
  struct type *t = check_typedef (tf->type);

  return htab_hash_string (TYPE_SAFE_NAME (t));
}

static int
eq_typedef_field (const void *a, const void *b)
{
  const struct decl_field *tfa = (const struct decl_field *) a;
  const struct decl_field *tfb = (const struct decl_field *) b;

  return types_equal (tfa->type, tfb->type);
}

typedef_hash_table::typedef_hash_table ()
  : m_table (htab_create_alloc (10, hash_typedef_field, eq_typedef_field,
				nullptr, xcalloc, xfree))
{
}

/* Insert TF into TABLE unless an entry for an equal type is there.  */

static void
insert_if_absent (htab_t table, struct decl_field *tf)
{
  void **slot = htab_find_slot (table, tf, INSERT);
  if (*slot == nullptr)
    *slot = tf;
}

void
typedef_hash_table::recursively_update (struct type *t)
{
  for (unsigned int i = 0; i < TYPE_TYPEDEF_FIELD_COUNT (t); ++i)
    insert_if_absent (m_table.get (), &TYPE_TYPEDEF_FIELD (t, i));

  for (int i = 0; i < TYPE_N_BASECLASSES (t); ++i)
    recursively_update (TYPE_BASECLASS (t, i));
}

void
typedef_hash_table::add_template_parameters (struct type *t)
{
  int i;

  for (i = 0; i < TYPE_N_TEMPLATE_ARGUMENTS (t); ++i)
    {
      struct decl_field *tf;

      /* Only type parameters name types.  */
      if (TYPE_TEMPLATE_ARGUMENT (t, i)->aclass () != LOC_TYPEDEF)
	continue;

      tf = XOBNEW (&m_storage, struct decl_field);
      tf->name = TYPE_TEMPLATE_ARGUMENT (t, i)->search_name ();
      tf->type = TYPE_TEMPLATE_ARGUMENT (t, i)->type ();

      insert_if_absent (m_table.get (), tf);
    }
}

/* Copy each entry of the table at SLOT into the table INFO.  */

static int
copy_typedef_hash_element (void **slot, void *info)
{
  htab_t new_table = (htab_t) info;
  insert_if_absent (new_table, (struct decl_field *) *slot);
  return 1;
}

typedef_hash_table::typedef_hash_table (const typedef_hash_table &table)
  : typedef_hash_table ()
{
  htab_traverse_noresize (table.m_table.get (), copy_typedef_hash_element,
			  m_table.get ());
}

typedef_hash_table::~typedef_hash_table () = default;

const char *
typedef_hash_table::find_global_typedef
  (const struct type_print_options *flags, struct type *t)
{
  char *applied;
  void **slot;
  struct decl_field tf, *new_tf;

  if (flags->global_typedefs == nullptr)
    return nullptr;

  tf.name = nullptr;
  tf.type = t;

  slot = htab_find_slot (flags->global_typedefs->m_table.get (), &tf, INSERT);
  if (*slot != nullptr)
    {
      new_tf = (struct decl_field *) *slot;
      return new_tf->name;
    }

  /* The table remembers misses too.  */
  new_tf = XOBNEWVEC (&flags->global_typedefs->m_storage,
		      struct decl_field, 1);
  memset (new_tf, 0, sizeof (*new_tf));
  new_tf->name = nullptr;
  new_tf->type = t;

  *slot = new_tf;

  applied = apply_ext_lang_type_printers (flags->global_printers, t);

  if (applied != nullptr)
    {
      size_t len = strlen (applied);
      char *name = (char *) obstack_copy0 (&flags->global_typedefs->m_storage,
					   applied, len);
      new_tf->name = name;
      xfree (applied);
    }

  return new_tf->name;
}

const char *
typedef_hash_table::find_typedef (const struct type_print_options *flags,
				  struct type *t)
{
  if (flags->local_typedefs != nullptr)
    {
      struct decl_field tf, *found;

      tf.name = nullptr;
      tf.type = t;
      htab_t table = flags->local_typedefs->m_table.get ();
      found = (struct decl_field *) htab_find (table, &tf);

      if (found != nullptr)
	return found->name;
    }

  return find_global_typedef (flags, t);
}

/* Small printers.  */

void
typedef_print (struct type *type, struct symbol *newobj,
	       struct ui_file *stream)
{
  current_language->print_typedef (type, newobj, stream);
}

void
type_print (struct type *type, const char *varstring, struct ui_file *stream,
	    int show)
{
  current_language->print_type (type, varstring, stream, show, 0,
				&default_ptype_flags);
}

std::string
type_to_string (struct type *type)
{
  try
    {
      string_file stb;

      type_print (type, "", &stb, -1);
      return stb.release ();
    }
  catch (const vorn_exception &except)
    {
    }

  return {};
}

void
type_print_unknown_return_type (struct ui_file *stream)
{
  fprintf_styled (stream, metadata_style.style (),
		  _("<unknown return type>"));
}

void
error_unknown_type (const char *sym_print_name)
{
  error (_("'%s' has unknown type; cast it to its declared type"),
	 sym_print_name);
}

void
val_print_not_allocated (struct ui_file *stream)
{
  fprintf_styled (stream, metadata_style.style (), _("<not allocated>"));
}

void
val_print_not_associated (struct ui_file *stream)
{
  fprintf_styled (stream, metadata_style.style (), _("<not associated>"));
}

void
print_type_fixed_point (struct type *type, struct ui_file *stream)
{
  std::string small_img = type->fixed_point_scaling_factor ().str ();

  vorn_printf (stream, "%s-byte fixed point (small = %s)",
	       pulongest (type->length ()), small_img.c_str ());
}

void
print_type_scalar (struct type *type, LONGEST val, struct ui_file *stream)
{
  unsigned int i;
  unsigned len;

  type = check_typedef (type);

  switch (type->code ())
    {

    case TYPE_CODE_ENUM:
      len = type->num_fields ();
      for (i = 0; i < len; i++)
	{
	  if (type->field (i).loc_enumval () == val)
	    {
	      break;
	    }
	}
      if (i < len)
	{
	  vorn_puts (type->field (i).name (), stream);
	}
      else
	{
	  print_longest (stream, 'd', 0, val);
	}
      break;

    case TYPE_CODE_INT:
      print_longest (stream, type->is_unsigned () ? 'u' : 'd', 0, val);
      break;

    case TYPE_CODE_CHAR:
      current_language->printchar ((unsigned char) val, type, stream);
      break;

    case TYPE_CODE_BOOL:
      vorn_printf (stream, val ? "TRUE" : "FALSE");
      break;

    case TYPE_CODE_RANGE:
      print_type_scalar (type->target_type (), val, stream);
      return;

    case TYPE_CODE_FIXED_POINT:
      print_type_fixed_point (type, stream);
      break;

    case TYPE_CODE_UNDEF:
    case TYPE_CODE_PTR:
    case TYPE_CODE_ARRAY:
    case TYPE_CODE_STRUCT:
    case TYPE_CODE_UNION:
    case TYPE_CODE_FUNC:
    case TYPE_CODE_FLT:
    case TYPE_CODE_VOID:
    case TYPE_CODE_SET:
    case TYPE_CODE_STRING:
    case TYPE_CODE_ERROR:
    case TYPE_CODE_MEMBERPTR:
    case TYPE_CODE_METHODPTR:
    case TYPE_CODE_METHOD:
    case TYPE_CODE_REF:
    case TYPE_CODE_RVALUE_REF:
    case TYPE_CODE_NAMESPACE:
      error (_("internal error: unhandled type in print_type_scalar"));
      break;

    default:
      error (_("Invalid type code in symbol table."));
    }
}

/* "ptype" and "whatis".  */

void
whatis_exp (const char *exp, int show)
{
  struct value *val;
  struct type *real_type = nullptr;
  struct type *type;
  int full = 0;
  LONGEST top = -1;
  int using_enc = 0;
  struct value_print_options opts;
  struct type_print_options flags = default_ptype_flags;

  if (exp)
    {
      if (*exp == '/')
	{
	  int seen_one = 0;

	  for (++exp; *exp && !isspace (*exp); ++exp)
	    {
	      switch (*exp)
		{
		case 'r':
		  flags.raw = 1;
		  break;
		case 'm':
		  flags.print_methods = 0;
		  break;
		case 'M':
		  flags.print_methods = 1;
		  break;
		case 't':
		  flags.print_typedefs = 0;
		  break;
		case 'T':
		  flags.print_typedefs = 1;
		  break;
		case 'o':
		  {
		    /* Offsets only make sense for "ptype", and only in
		       languages that can print them; "whatis/o" is
		       accepted and ignored.  */
		    if (show > 0 && current_language->can_print_type_offsets ())
		      {
			flags.print_offsets = 1;
			flags.print_typedefs = 0;
			flags.print_methods = 0;
		      }
		    break;
		  }
		case 'x':
		  flags.print_in_hex = 1;
		  break;
		case 'd':
		  flags.print_in_hex = 0;
		  break;
		default:
		  error (_("unrecognized flag '%c'"), *exp);
		}
	      seen_one = 1;
	    }

	  if (!*exp && !seen_one)
	    error (_("flag expected"));
	  if (!isspace (*exp))
	    error (_("expected space after format"));
	  exp = skip_spaces (exp);
	}

      expression_up expr = parse_expression (exp);

      /* A type is printed from itself: a value of it could be larger
	 than max-value-size allows.  "whatis TYPENAME" strips one
	 typedef level; stubs are resolved but the declared type is
	 kept.  */
      auto *type_op = dynamic_cast<expr::type_operation *> (expr->op.get ());
      if (type_op != nullptr)
	{
	  type = type_op->get_type ();
	  check_typedef (type);
	  if (show == -1 && type->code () == TYPE_CODE_TYPEDEF)
	    type = type->target_type ();
	  val = nullptr;
	}
      else
	{
	  val = evaluate_type (expr.get ());
	  type = value_type (val);
	}
    }
  else
    {
      /* No argument: the last history value.  */
      val = access_value_history (0);
      type = value_type (val);
    }

  get_user_print_options (&opts);
  if (val != nullptr && opts.objectprint)
    {
      if (type->is_pointer_or_reference ()
	  && (type->target_type ()->code () == TYPE_CODE_STRUCT))
	real_type = value_rtti_indirect_type (val, &full, &top, &using_enc);
      else if (type->code () == TYPE_CODE_STRUCT)
	real_type = value_rtti_type (val, &full, &top, &using_enc);
    }

  if (flags.print_offsets
      && (type->code () == TYPE_CODE_STRUCT
	  || type->code () == TYPE_CODE_UNION))
    vorn_printf ("/* offset      |    size */  ");

  vorn_printf ("type = ");

  std::unique_ptr<typedef_hash_table> table_holder;
  std::unique_ptr<ext_lang_type_printers> printer_holder;
  if (!flags.raw)
    {
      table_holder.reset (new typedef_hash_table);
      flags.global_typedefs = table_holder.get ();

      printer_holder.reset (new ext_lang_type_printers);
      flags.global_printers = printer_holder.get ();
    }

  if (real_type)
    {
      vorn_printf ("/* real type = ");
      type_print (real_type, "", vorn_stdout, -1);
      if (! full)
	vorn_printf (" (incomplete object)");
      vorn_printf (" */\n");
    }

  current_language->print_type (type, "", vorn_stdout, show, 0, &flags);
  vorn_printf ("\n");
}

static void
whatis_command (const char *exp, int from_tty)
{
  whatis_exp (exp, -1);
}

static void
ptype_command (const char *type_name, int from_tty)
{
  whatis_exp (type_name, 1);
}

void
maintenance_print_type (const char *type_name, int from_tty)
{
  if (type_name != nullptr)
    {
      expression_up expr = parse_expression (type_name);
      /* A type name needs no value of its type (see whatis_exp).  */
      auto *type_op = dynamic_cast<expr::type_operation *> (expr->op.get ());
      struct type *type = (type_op != nullptr ? type_op->get_type ()
			   : value_type (evaluate_type (expr.get ())));

      if (type != nullptr)
	recursive_dump_type (type, 0);
    }
}

/* Settings.  */

static struct cmd_list_element *setprinttypelist;
static struct cmd_list_element *showprinttypelist;

static void
set_print_type_methods (const char *args,
			int from_tty, struct cmd_list_element *c)
{
  default_ptype_flags.print_methods = print_methods;
}

static void
show_print_type_methods (struct ui_file *file, int from_tty,
			 struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("Printing of methods defined in a class in %s\n"),
	       value);
}

static void
set_print_type_typedefs (const char *args,
			 int from_tty, struct cmd_list_element *c)
{
  default_ptype_flags.print_typedefs = print_typedefs;
}

static void
show_print_type_typedefs (struct ui_file *file, int from_tty,
			  struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("Printing of typedefs defined in a class in %s\n"),
	       value);
}

static void
set_print_type_nested_types (const char *args, int from_tty,
			     struct cmd_list_element *c)
{
  default_ptype_flags.print_nested_type_limit = print_nested_type_limit;
}

static void
show_print_type_nested_types (struct ui_file *file, int from_tty,
			      struct cmd_list_element *c, const char *value)
{
  if (*value == '0')
    {
      vorn_printf (file,
		   _("Will not print nested types defined in a class\n"));
    }
  else
    {
      vorn_printf (file, _("Will print %s nested types defined in a class\n"),
		   value);
    }
}

static void
set_print_offsets_and_sizes_in_hex (const char *args,
				    int from_tty, struct cmd_list_element *c)
{
  default_ptype_flags.print_in_hex = print_offsets_and_sizes_in_hex;
}

static void
show_print_offsets_and_sizes_in_hex (struct ui_file *file, int from_tty,
				     struct cmd_list_element *c,
				     const char *value)
{
  vorn_printf (file, _("\
Display of struct members offsets and sizes in hexadecimal is %s\n"),
	       value);
}

void _initialize_typeprint ();
void
_initialize_typeprint ()
{
  struct cmd_list_element *c;

  c = add_com ("ptype", class_vars, ptype_command, _("\
Print definition of type TYPE.\n\
Usage: ptype[/FLAGS] TYPE | EXPRESSION\n\
Argument may be any type (for example a type name defined by typedef,\n\
or \"struct STRUCT-TAG\" or \"class CLASS-NAME\" or \"union UNION-TAG\"\n\
or \"enum ENUM-TAG\") or an expression.\n\
The selected stack frame's lexical context is used to look up the name.\n\
Contrary to \"whatis\", \"ptype\" always unrolls any typedefs.\n\
\n\
Available FLAGS are:\n\
  /r    print in \"raw\" form; do not substitute typedefs\n\
  /m    do not print methods defined in a class\n\
  /M    print methods defined in a class\n\
  /t    do not print typedefs defined in a class\n\
  /T    print typedefs defined in a class\n\
  /o    print offsets and sizes of fields in a struct (like pahole)\n\
  /x    use hexadecimal notation when displaying sizes and offsets\n\
        of struct members\n\
  /d    use decimal notation when displaying sizes and offsets\n\
        of struct members "));
  set_cmd_completer (c, expression_completer);

  c = add_com ("whatis", class_vars, whatis_command,
	       _("Print data type of expression EXP.\n\
Only one level of typedefs is unrolled.  See also \"ptype\"."));
  set_cmd_completer (c, expression_completer);

  add_setshow_prefix_cmd ("type", no_class,
			  _("Generic command for setting how types print."),
			  _("Generic command for showing type-printing settings."),
			  &setprinttypelist, &showprinttypelist,
			  &setprintlist, &showprintlist);

  add_setshow_boolean_cmd ("methods", no_class, &print_methods,
			   _("\
Set printing of methods defined in classes."), _("\
Show printing of methods defined in classes."), nullptr,
			   set_print_type_methods,
			   show_print_type_methods,
			   &setprinttypelist, &showprinttypelist);
  add_setshow_boolean_cmd ("typedefs", no_class, &print_typedefs,
			   _("\
Set printing of typedefs defined in classes."), _("\
Show printing of typedefs defined in classes."), nullptr,
			   set_print_type_typedefs,
			   show_print_type_typedefs,
			   &setprinttypelist, &showprinttypelist);

  add_setshow_zuinteger_unlimited_cmd ("nested-type-limit", no_class,
				       &print_nested_type_limit,
				       _("\
Set the number of recursive nested type definitions to print \
(\"unlimited\" or -1 to show all)."), _("\
Show the number of recursive nested type definitions to print."), nullptr,
				       set_print_type_nested_types,
				       show_print_type_nested_types,
				       &setprinttypelist, &showprinttypelist);

  add_setshow_boolean_cmd ("hex", no_class, &print_offsets_and_sizes_in_hex,
			   _("\
Set printing of struct members sizes and offsets using hex notation."), _("\
Show whether sizes and offsets of struct members are printed using hex \
notation."), nullptr, set_print_offsets_and_sizes_in_hex,
			   show_print_offsets_and_sizes_in_hex,
			   &setprinttypelist, &showprinttypelist);
}
