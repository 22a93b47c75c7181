// The Modula-2 language: its language object and built-in types, the
// writing of its characters and strings, the records its compiler makes
// of open arrays and large sets, the HIGH operator and subscripts of
// open arrays, and the type and value printers.
#pragma once

#include "vorn/defs.h"
#include "vorn/expop.h"
#include "vorn/language.h"

struct parser_state;
struct type;
struct type_print_options;
class ui_file;
struct value;
struct value_print_options;
struct vornarch;

/* The Modula-2 built-in types of one architecture.  */
struct builtin_m2_type
{
  struct type *builtin_char = nullptr;
  struct type *builtin_int = nullptr;
  struct type *builtin_card = nullptr;
  struct type *builtin_real = nullptr;
  struct type *builtin_bool = nullptr;
};

/* The Modula-2 types of ARCH, made on first use and kept with ARCH.  */
extern const struct builtin_m2_type *builtin_m2_type (struct vornarch *arch);

/* 1 when the resolved TYPE is an open array: a record of a pointer
   "_m2_contents" to the first element and the highest index
   "_m2_high".  */
extern int m2_is_unbounded_array (struct type *type);

/* 1 when the resolved TYPE is a set too large for one word: a record of
   unnamed sets over consecutive ranges.  */
extern int m2_is_long_set (struct type *type);

/* The bounds of the long set TYPE in *LOW and *HIGH; 0 when it has no
   pieces.  */
extern int get_long_set_bounds (struct type *type, LONGEST *low,
				LONGEST *high);

/* The type the long set TYPE holds members of, in *OF_TYPE; 1 when the
   set covers all of it.  */
extern int m2_is_long_set_of_type (struct type *type, struct type **of_type);

/* HIGH (ARG): the highest index of an open array, any other value
   itself.  */
extern struct value *eval_op_m2_high (struct type *expect_type,
				      struct expression *exp,
				      enum noside noside, struct value *arg);

/* ARRAY[INDEX] as Modula-2 subscripts, also of open arrays.  */
extern struct value *eval_op_m2_subscript (struct type *expect_type,
					   struct expression *exp,
					   enum noside noside,
					   enum exp_opcode op,
					   struct value *array,
					   struct value *index);

/* The Modula-2 type printer.  */
extern void m2_print_type (struct type *type, const char *varstring,
			   ui_file *stream, int show, int level,
			   const type_print_options *flags);

/* The Modula-2 value printer.  */
extern void m2_value_print_inner (struct value *val, ui_file *stream,
				  int recurse,
				  const value_print_options *options);

/* The Modula-2 form of the declaration of NEW_SYMBOL as TYPE.  */
extern void m2_print_typedef (struct type *type, struct symbol *new_symbol,
			      ui_file *stream);

/* The Modula-2 expression parser.  Returns 0; errors are raised.  */
extern int m2_parse (struct parser_state *par_state);

namespace expr
{

/* HIGH (operand).  */
class m2_unop_high_operation
  : public tuple_holding_operation<operation_up>
{
public:
  using tuple_holding_operation::tuple_holding_operation;

  value *evaluate (struct type *expect_type, struct expression *exp,
		   enum noside noside) override;

  enum exp_opcode opcode () const override
  { return UNOP_HIGH; }
};

/* A single subscript, which an open array takes from its first element
   on.  */
typedef binop_operation<BINOP_SUBSCRIPT, eval_op_m2_subscript>
  m2_subscript_operation;

} /* namespace expr */

class m2_language : public language_defn
{
public:
  m2_language () : language_defn (language_m2) {}

  const char *name () const override
  { return "modula-2"; }

  const char *natural_name () const override
  { return "Modula-2"; }

  void language_arch_info (struct vornarch *arch,
			   struct language_arch_info *lai) const override;

  void print_type (struct type *type, const char *varstring, ui_file *stream,
		   int show, int level,
		   const type_print_options *flags) const override
  {
    m2_print_type (type, varstring, stream, show, level, flags);
  }

  void value_print_inner (struct value *val, ui_file *stream, int recurse,
			  const value_print_options *options) const override
  {
    m2_value_print_inner (val, stream, recurse, options);
  }

  int parser (struct parser_state *ps) const override
  { return m2_parse (ps); }

  void emitchar (int ch, struct type *chtype, ui_file *stream,
		 int quoter) const override;

  void printchar (int ch, struct type *chtype,
		  ui_file *stream) const override;

  void printstr (ui_file *stream, struct type *elttype,
		 const vorn_byte *string, unsigned int length,
		 const char *encoding, int force_ellipses,
		 const value_print_options *options) const override;

  void print_typedef (struct type *type, struct symbol *new_symbol,
		      ui_file *stream) const override
  {
    m2_print_typedef (type, new_symbol, stream);
  }

  bool is_string_type_p (struct type *type) const override;

  bool c_style_arrays_p () const override
  { return false; }

  char string_lower_bound () const override
  { return 0; }

  bool range_checking_on_by_default () const override
  { return true; }
};
