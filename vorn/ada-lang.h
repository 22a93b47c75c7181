// The Ada language as the rest of the debugger sees it: GNAT's name
// encoding, Ada symbol lookup, GNAT's type encodings and the Ada views of
// arrays, records and scalars that evaluation and printing share.
#pragma once

#include <string>
#include <vector>

#include "vorn/defs.h"
#include "vorn/expression.h"
#include "vorn/frame.h"
#include "vorn/ptid.h"
#include "vorn/symtab.h"
#include "vorn/vorntypes.h"
#include "vornsupport/function-view.h"
#include "vornsupport/vorn_optional.h"

struct block;
struct block_symbol;
struct inferior;
struct objfile;
struct parser_state;
struct type_print_options;
struct value;
struct value_print_options;
class ui_file;
class innermost_block_tracker;

/* The Ada main program's name is kept in the program under this symbol.  */
#define ADA_MAIN_PROGRAM_SYMBOL_NAME "__gnat_ada_main_program_name"

/* One operator of the encoded names: its encoding, its Ada spelling (with
   the quotes) and the expression operator it stands for.  */
struct ada_opname_map
{
  const char *encoded;
  const char *decoded;
  enum exp_opcode op;
};

/* Ended by a record whose ENCODED is null.  */
extern const struct ada_opname_map ada_opname_table[];

/* "set ada source-charset": one of the GNAT source character sets.  */
extern const char *ada_source_charset;
extern const char ada_utf8[];

/* Names.  */

/* NAME as the user typed it, folded as GNAT folds identifiers.  The text
   lives in a buffer that the next call overwrites.  */
extern const char *ada_fold_name (std::string_view name,
				  bool throw_on_error = false);

/* DECODED in GNAT's encoding, folded first unless FOLD is false or it is
   in angle brackets.  An unknown operator name is an error.  */
extern std::string ada_encode (const char *decoded, bool fold = true);

/* DECODED encoded as it is; an unknown operator is an error when
   THROW_ERRORS, else gives the empty text.  */
extern std::string ada_encode_1 (const char *decoded, bool throw_errors);

/* ENCODED decoded for display.  A name that is no valid encoding comes
   back as "<ENCODED>" when WRAP, else empty; operators are decoded only
   when OPERATORS.  Keeps no state: the DWARF indexer's threads call it.  */
extern std::string ada_decode (const char *encoded, bool wrap = true,
			       bool operators = true);

/* Make the store of the decoded names of symbols kept nowhere else.  */
extern void ada_create_decoded_names_store ();

/* The decoded name of a symbol, computed once and kept with it.  */
extern const char *ada_decode_symbol (const struct general_symbol_info *arg);

/* Whether STR is only a suffix the compiler appends to a name.  */
extern bool is_name_suffix (const char *str);

/* Whether STR ends with SUFFIX.  */
extern bool is_suffix (const char *str, const char *suffix);

/* The length of NAME before its first "___".  */
extern int ada_name_prefix_len (const char *name);

/* Shorten *LEN so that ENCODED loses its overloading digits.  */
extern void ada_remove_trailing_digits (const char *encoded, int *len);

/* The display form of the enumeration literal NAME.  */
extern const char *ada_enum_name (const char *name);

/* The name of the Ada main program, or null.  */
extern const char *ada_main_name ();

/* The part of a decoded NAME after its last ".".  */
extern const char *ada_unqualified_name (const char *decoded_name);

/* NAME in angle brackets.  */
extern std::string add_angle_brackets (const char *name);

/* The first operator-table name of OP, with its quotes.  */
extern const char *ada_decoded_op_name (enum exp_opcode op);

/* Matching.  */

extern symbol_name_matcher_ftype *ada_get_symbol_name_matcher
  (const lookup_name_info &lookup_name);

/* FULL when NAME holds "__", else WILD.  */
extern symbol_name_match_type name_match_type_from_name (const char *name);

/* The order of symbol names that Ada's sorted lookups use.  */
extern int compare_names (const char *string1, const char *string2);

/* Whether record field FIELD_NAME is the component TARGET.  */
extern bool field_name_match (const char *field_name, const char *target);

/* Whether the decoded NAME matches PREG (always, when PREG is null).  */
class compiled_regex;
extern bool name_matches_regex (const char *name, compiled_regex *preg);

/* Lookup.  */

enum ada_renaming_category
{
  ADA_NOT_RENAMING,
  ADA_OBJECT_RENAMING,
  ADA_EXCEPTION_RENAMING,
  ADA_PACKAGE_RENAMING,
  ADA_SUBPROGRAM_RENAMING
};

extern std::vector<struct block_symbol> ada_lookup_symbol_list
  (const char *name, const struct block *block, domain_enum domain);

extern std::vector<struct block_symbol> ada_lookup_symbol_list_worker
  (const lookup_name_info &lookup_name, const struct block *block,
   domain_enum domain, int full_search);

extern struct block_symbol ada_lookup_symbol (const char *name,
					      const struct block *block,
					      domain_enum domain);

extern void ada_lookup_encoded_symbol (const char *name,
				       const struct block *block,
				       domain_enum domain,
				       struct block_symbol *info);

extern struct symbol *standard_lookup (const char *name,
				       const struct block *block,
				       domain_enum domain);

extern struct symbol *ada_find_any_type_symbol (const char *name);
extern struct type *ada_find_any_type (const char *name);

extern bound_minimal_symbol ada_lookup_simple_minsym (const char *name,
						      struct objfile *objfile);

extern enum ada_renaming_category ada_parse_renaming
  (struct symbol *sym, const char **renamed_entity, int *len,
   const char **renaming_expr);

extern bool ada_is_renaming_symbol (struct symbol *sym);

extern bool is_nonfunction (const std::vector<struct block_symbol> &syms);

extern void ada_clear_symbol_cache ();

/* Overload resolution.  */

extern int ada_resolve_function (std::vector<struct block_symbol> &syms,
				 struct value **args, int nargs,
				 const char *name, struct type *context_type,
				 bool parse_completion);

extern struct block_symbol ada_find_operator_symbol
  (enum exp_opcode op, bool parse_completion, int nargs,
   struct value *argvec[]);

extern struct block_symbol ada_resolve_funcall
  (struct symbol *sym, const struct block *block, struct type *context_type,
   bool parse_completion, int nargs, struct value *argvec[],
   innermost_block_tracker *tracker);

extern struct block_symbol ada_resolve_variable
  (struct symbol *sym, const struct block *block, struct type *context_type,
   bool parse_completion, int deprocedure_p,
   innermost_block_tracker *tracker);

extern int user_select_syms (struct block_symbol *syms, int nsyms,
			     int max_results);

extern void ada_print_symbol_signature (ui_file *stream, struct symbol *sym,
					const type_print_options *flags);

/* The "set ada print-signatures" setting.  */
extern bool print_signatures;

/* Types: arrays.  */

extern struct type *ada_check_typedef (struct type *type);

/* A warning shown only for the first two calls of each parse.  */
extern void lim_warning (const char *format, ...) ATTRIBUTE_PRINTF (1, 2);
extern void ada_reset_lim_warnings ();

extern struct value *coerce_unspec_val_to_type (struct value *val,
						struct type *type);

extern int ada_is_simple_array_type (struct type *type);
extern int ada_is_array_descriptor_type (struct type *type);
extern int ada_is_bogus_array_descriptor (struct type *type);
extern int ada_is_direct_array_type (struct type *type);
extern int ada_is_array_type (struct type *type);
extern int ada_is_access_to_unconstrained_array (struct type *type);
extern int ada_is_string_type (struct type *type);
extern int ada_is_thin_pntr (struct type *type);

extern struct type *ada_desc_base_type (struct type *type);
extern struct type *ada_desc_bounds_type (struct type *type);
extern struct type *ada_desc_data_target_type (struct type *type);
extern struct value *ada_desc_bounds (struct value *arr);
extern struct value *ada_desc_data (struct value *arr);
extern int ada_desc_bound_bitpos (struct type *type, int i, int which);
extern int ada_desc_bound_bitsize (struct type *type, int i, int which);

extern int ada_array_arity (struct type *type);
extern struct type *ada_array_element_type (struct type *type, int nindices);
extern struct type *ada_index_type (struct type *type, int n,
				    const char *name);
extern LONGEST ada_array_bound (struct value *arr, int n, int which);
extern LONGEST ada_array_bound_from_type (struct type *arr_type, int n,
					  int which);
extern LONGEST ada_array_length (struct value *arr, int n);
extern LONGEST ada_range_length (LONGEST low, LONGEST high);
extern struct type *ada_type_of_array (struct value *arr, int bounds);
extern struct value *ada_coerce_to_simple_array_ptr (struct value *arr);
extern struct value *ada_coerce_to_simple_array (struct value *arr);
extern struct type *ada_coerce_to_simple_array_type (struct type *type);
extern struct value *ada_value_subscript (struct value *arr, int arity,
					  struct value **ind);
extern struct value *empty_array (struct type *arr_type, int low, int high);

/* Packed arrays.  */

extern int ada_is_gnat_encoded_packed_array_type (struct type *type);
extern int ada_is_constrained_packed_array_type (struct type *type);
extern int ada_is_unconstrained_packed_array_type (struct type *type);
extern int ada_is_any_packed_array_type (struct type *type);
extern long decode_packed_array_bitsize (struct type *type);
extern struct type *decode_constrained_packed_array_type (struct type *type);
extern struct value *decode_constrained_packed_array (struct value *arr);
extern struct value *ada_value_primitive_packed_val
  (struct value *obj, const vorn_byte *valaddr, long offset, int bit_offset,
   int bit_size, struct type *type);
extern void ada_unpack_from_contents (const vorn_byte *src, int bit_offset,
				      int bit_size, vorn_byte *unpacked,
				      int unpacked_len, int is_big_endian,
				      int is_signed_type, int is_scalar);
extern struct value *value_subscript_packed (struct value *arr, int arity,
					     struct value **ind);
extern struct value *ada_value_primitive_field (struct value *arg1,
						int offset, int fieldno,
						struct type *arg_type);

/* Encodings, parallel types, aligners and variant parts.  */

extern bool trust_pad_over_xvs;
extern bool ada_ignore_descriptive_types_p;

extern struct type *ada_find_parallel_type (struct type *type,
					    const char *suffix);
extern struct type *ada_find_parallel_type_with_name (struct type *type,
						      const char *name);
extern struct type *ada_get_base_type (struct type *raw_type);
extern int ada_is_aligner_type (struct type *type);
extern struct type *ada_aligned_type (struct type *type);
extern const vorn_byte *ada_aligned_value_addr (struct type *type,
						const vorn_byte *valaddr);
extern int ada_is_parent_field (struct type *type, int field_num);
extern int ada_is_wrapper_field (struct type *type, int field_num);
extern int ada_is_variant_part (struct type *type, int field_num);
extern struct type *ada_variant_discrim_type (struct type *var_type,
					      struct type *outer_type);
extern const char *ada_variant_discrim_name (struct type *type0);
extern int ada_is_others_clause (struct type *type, int field_num);
extern int ada_in_variant (LONGEST val, struct type *type, int field_num);
extern int ada_which_variant_applies (struct type *var_type,
				      struct value *outer);
extern struct type *ada_template_to_fixed_record_type_1
  (struct type *type, const vorn_byte *valaddr, CORE_ADDR address,
   struct value *dval0, int keep_dynamic_fields);
extern int ada_is_dynamic_field (struct type *templ_type, int field_num);
extern struct type *ada_get_descriptive_type (struct type *type);
extern const char *ada_type_name (struct type *type);
extern struct type *ada_typedef_target_type (struct type *type);
extern struct type *ada_find_parallel_type_or_base (struct type *type);
extern void ada_fixup_array_indexes_type (struct type *index_desc_type);
extern struct type *ada_get_decoded_type (struct type *type);
extern struct value *ada_get_decoded_value (struct value *value);
extern struct type *ada_parent_type (struct type *type);
extern int ada_prefer_type (struct type *type0, struct type *type1);
extern int ada_get_field_index (const struct type *type,
				const char *field_name, int maybe_missing);
extern struct value *ada_index_struct_field (int index, struct value *arg,
					     int offset, struct type *type);
struct exception_support_info;
extern const struct exception_support_info **ada_inferior_exception_info
  (struct inferior *inf);
extern void ada_inferior_exit (struct inferior *inf);
extern const char *ada_variant_discrim_name (struct type *type0);
extern int ada_is_packed_array_field (struct type *type, int field_num);
extern struct type *to_static_fixed_type (struct type *type0);
/* The index of the field of record TYPE that holds its variant part in
   the GNAT encoding, or -1.  */
extern int variant_field_index (struct type *type);
extern struct type *ada_to_fixed_type (struct type *type,
				       const vorn_byte *valaddr,
				       CORE_ADDR address,
				       struct value *dval, int check_tag);
extern struct value *ada_to_fixed_value (struct value *val);
extern struct value *ada_to_fixed_value_create (struct type *type0,
						CORE_ADDR address,
						struct value *val0);
extern struct type *ada_get_base_type (struct type *raw_type);
extern struct value *ada_value_ind (struct value *arg0);
extern struct type *ada_to_fixed_array_type (struct type *type,
					     struct value *dval);
extern struct type *ada_static_unwrap_type (struct type *type);
extern int ada_find_struct_field (const char *name, struct type *type,
				  int offset, struct type **field_type_p,
				  int *byte_offset_p, int *bit_offset_p,
				  int *bit_size_p, int *index_p);
extern struct value *ada_coerce_ref (struct value *arg0);

/* Tagged types.  */

extern int ada_is_tagged_type (struct type *type, int refok);
extern int ada_is_tag_type (struct type *type);
extern struct value *ada_value_tag (struct value *val);
extern struct value *ada_tag_value_at_base_address (struct value *obj);
extern const char *ada_tag_name (struct value *tag);
extern struct type *type_from_tag (struct value *tag);
extern int ada_is_interface_tag (struct type *type);

/* Scalars.  */

extern int ada_is_range_type_name (const char *name);
extern int ada_is_modular_type (struct type *type);
extern ULONGEST ada_modulus (struct type *type);
extern int ada_is_character_type (struct type *type);
extern LONGEST ada_discrete_type_low_bound (struct type *type);
extern LONGEST ada_discrete_type_high_bound (struct type *type);
extern struct type *to_fixed_range_type (struct type *raw_type,
					 struct value *dval);
extern int ada_has_negatives (struct type *type);
extern struct type *ada_base_of_range (struct type *type);
/* The number encoded at STR[K] (decimal digits, a trailing "m" for a
   negative one) into *R, with *NEW_K just past it; 0 when there is
   none.  */
extern int ada_scan_number (const char str[], int k, LONGEST *r,
			    int *new_k);

/* The value of the integer variable of exact encoded NAME; false when
   there is none.  */
extern bool get_int_var_value (const char *name, LONGEST &value);

/* Print VAL as a scalar of TYPE.  */
extern void ada_print_scalar (struct type *type, LONGEST val,
			      ui_file *stream);

extern bool ada_get_gnat_encoded_number (const char *str, int *k,
					 vorn_mpz *result);

/* Record components.  */

extern struct value *ada_value_struct_elt (struct value *arg,
					   const char *name, int no_err);
extern struct type *ada_lookup_struct_elt_type (struct type *type,
						const char *name, int refok,
						int noerr);
extern struct value *ada_search_struct_field (const char *name,
					      struct value *arg, int offset,
					      struct type *type);
extern int ada_is_ignored_field (struct type *type, int field_num);
extern int ada_name_prefix_len (const char *name);
extern const char *type_as_string_c (struct type *type);
extern std::string type_as_string (struct type *type);

/* Fixed types of objects.  */

extern int ada_is_fixed_point_type (struct type *type);

/* Value helpers shared by evaluation and printing.  */

extern LONGEST pos_atr (struct value *arg);
extern struct value *val_atr (struct type *type, LONGEST val);
extern int ada_is_system_address_type (struct type *type);
extern struct value *ada_value_cast (struct type *type, struct value *arg2);

/* The language object's parts.  */

extern int ada_parse (struct parser_state *par_state);
extern void ada_print_type (struct type *type0, const char *varstring,
			    ui_file *stream, int show, int level,
			    const type_print_options *flags);
extern void ada_print_typedef (struct type *type, struct symbol *new_symbol,
			       ui_file *stream);
extern void ada_value_print (struct value *val0, ui_file *stream,
			     const value_print_options *options);
extern void ada_value_print_inner (struct value *val, ui_file *stream,
				   int recurse,
				   const value_print_options *options);
extern void ada_emit_char (int c, struct type *type, ui_file *stream,
			   int quoter, int type_len);
extern void ada_printchar (int c, struct type *type, ui_file *stream);
extern void ada_printstr (ui_file *stream, struct type *type,
			  const vorn_byte *string, unsigned int length,
			  const char *encoding, int force_ellipses,
			  const value_print_options *options);

/* The operations of Ada variable objects.  */
struct lang_varobj_ops;
extern const struct lang_varobj_ops ada_varobj_ops;

/* Calls into the program.  */

extern struct value *ada_convert_actual (struct value *actual,
					 struct type *formal_type0);

/* Exceptions.  */

/* One exception of the program: its name and the address of its
   data.  */
struct ada_exc_info
{
  const char *name;
  CORE_ADDR addr;

  bool operator< (const ada_exc_info &) const;
  bool operator== (const ada_exc_info &) const;
};

/* The exceptions whose names match REGEXP (all when null).  */
extern std::vector<ada_exc_info> ada_exceptions_list (const char *regexp);

/* What an Ada catchpoint stops at: any exception (EXCEP_STRING, when not
   empty, names the one), an unhandled exception, a failed assertion, or
   an exception handler.  */
enum ada_exception_catchpoint_kind
{
  ada_catch_exception,
  ada_catch_exception_unhandled,
  ada_catch_assert,
  ada_catch_handlers
};

/* Make and install a catchpoint of kind EX_KIND; COND_STRING, when not
   empty, is its condition.  */
extern void create_ada_exception_catchpoint
  (struct vornarch *vornarch, enum ada_exception_catchpoint_kind ex_kind,
   std::string &&excep_string, const std::string &cond_string,
   bool tempflag, bool enabled, bool from_tty);

struct breakpoint;
extern bool is_ada_exception_catchpoint (breakpoint *bp);

/* Select the first frame from FI outwards that is not part of the run
   time.  */
extern void ada_find_printable_frame (frame_info_ptr fi);

/* Register the catch and info commands of Ada exceptions.  */
extern void ada_register_exception_commands ();

/* Tasks.  */

/* One task of the run time.  */
struct ada_task_info
{
  /* The thread running the task; null once it has terminated.  */
  ptid_t ptid = null_ptid;

  /* The address of its task control block.  */
  CORE_ADDR task_id = 0;

  /* At most 256 characters; empty when the run time keeps none.  */
  char name[257] {};

  /* One of the run time's task states.  */
  int state = 0;
  int priority = 0;

  /* The task ids of its parent, of the task whose entry it calls and of
     the task in rendezvous with it as caller; 0 for none.  */
  CORE_ADDR parent = 0;
  CORE_ADDR called_task = 0;
  CORE_ADDR caller_task = 0;

  /* Counted from the run time's first CPU number.  */
  int base_cpu = 0;
};

/* Find the run time's record layout in the current program space; the
   reason when a type is missing.  */
extern vorn::optional<std::string> ada_get_tcb_types_info ();

/* Read the current inferior's tasks unless they were read since its last
   stop; their number.  */
extern int ada_build_task_list ();

/* Whether TASK_NUM numbers a task of the current inferior.  */
extern int valid_task_id (int task_num);

/* The number of the task THREAD runs, by the last reading; 0 for
   none.  */
extern int ada_get_task_number (struct thread_info *thread);

extern int ada_task_is_alive (const ada_task_info *task_info);
extern ada_task_info *ada_get_task_info_from_ptid (ptid_t ptid);
extern void iterate_over_live_ada_tasks
  (vorn::function_view<void (ada_task_info *)> iterator);

/* TASKNO, and the task's name in quotes when it has one.  */
extern std::string task_to_str (int taskno, const ada_task_info *task_info);

/* Make the next look at INF's tasks read them again.  */
extern void ada_task_list_changed (struct inferior *inf);

/* The task table of INF: every task when TASKNO_STR is null or empty,
   else the task its value numbers.  */
extern void print_ada_task_info (struct ui_out *uiout, const char *taskno_str,
				 struct inferior *inf);
