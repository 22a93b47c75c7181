// Values: a type, the place its bytes live (memory, a register of a frame,
// an internal variable, a computed location) and the bytes themselves,
// fetched on first use; the chain of live values, the value history,
// internal variables and functions, and the operations on values.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vorn/defs.h"
#include "vorn/expression.h"
#include "vorn/frame.h"
#include "vorn/ptid.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"
#include "vornsupport/array-view.h"
#include "vornsupport/vorn_ref_ptr.h"

struct addr_range;
struct block;
struct internalvar;
struct language_defn;
struct objfile;
struct symbol;
struct vornarch;
struct value_print_options;
struct xmethod_worker;
struct agent_expr;
struct axs_value;
struct completion_tracker;
struct fn_field;
class ui_file;
struct vorn_mpq;

/* A value.  The record is private to value.cc; everything goes through
   the functions below.  */
struct value;

/* Where a value lives.  */
enum lval_type
{
  not_lval = 0,
  lval_memory = 1,
  lval_register = 2,
  lval_internalvar = 3,
  lval_xcallable = 4,
  lval_internalvar_component = 5,
  lval_computed = 6,
};

/* The frame, thread and SIMD lane a value was read under, so that it is
   re-read, written or watched in the same place.  */
struct eval_context
{
  /* The frame younger than the one the value belongs to; null_frame_id
     when the value has no frame.  */
  frame_id next_frame_id = null_frame_id;
  ptid_t thread_ptid = null_ptid;
  int simd_lane = -1;

  /* The frame itself, or the null frame.  */
  frame_info_ptr frame () const;
};

/* A span of bits of a value's contents.  */
struct range
{
  LONGEST offset;
  LONGEST length;

  bool operator< (const range &other) const { return offset < other.offset; }
  bool operator== (const range &other) const
  {
    return offset == other.offset && length == other.length;
  }
};

/* The callbacks of an lval_computed value.  */
struct lval_funcs
{
  /* Fill the contents of a lazy value.  */
  void (*read) (struct value *v);

  /* Store FROMVAL into the location of TOVAL.  */
  void (*write) (struct value *toval, struct value *fromval);

  /* Whether the value is optimized out, without fetching it.  */
  bool (*is_optimized_out) (struct value *v);

  /* Dereference a computed pointer; null means "use the ordinary
     dereference".  */
  struct value *(*indirect) (struct value *value);

  /* Dereference a computed reference; null likewise.  */
  struct value *(*coerce_ref) (const struct value *value);

  /* Whether the LENGTH bits at OFFSET are a synthetic pointer.  */
  int (*check_synthetic_pointer) (const struct value *value, LONGEST offset,
				  int length);

  /* Append the memory ranges holding the value's bits to RANGES; true
     when it lives wholly in memory.  */
  bool (*mem_addr_ranges) (struct value *value,
			   std::vector<addr_range> *ranges);

  /* A closure of its own for a value sharing V's location.  */
  void *(*copy_closure) (const struct value *v);

  /* Release V's closure.  */
  void (*free_closure) (struct value *v);
};

extern void value_incref (struct value *val);
extern void value_decref (struct value *val);

struct value_ref_policy
{
  static void incref (struct value *ptr) { value_incref (ptr); }
  static void decref (struct value *ptr) { value_decref (ptr); }
};

/* An owning reference to a value.  */
typedef vorn::ref_ptr<struct value, value_ref_policy> value_ref_ptr;

/* Creation.  Every new value is appended to the chain of live values,
   which holds its first reference.  */

extern struct value *allocate_value_lazy (struct type *type);
extern struct value *allocate_value (struct type *type);
extern struct value *allocate_computed_value (struct type *type,
					      const struct lval_funcs *funcs,
					      void *closure);
extern struct value *allocate_optimized_out_value (struct type *type);
extern struct value *value_zero (struct type *type, enum lval_type lv);
extern struct value *value_from_xmethod (xmethod_worker *worker);
extern struct value *value_from_contents (struct type *type,
					  const vorn_byte *contents);
extern struct value *value_from_contents_and_address_unresolved
  (struct type *type, const vorn_byte *valaddr, CORE_ADDR address);
extern struct value *value_from_contents_and_address
  (struct type *type, const vorn_byte *valaddr, CORE_ADDR address);
extern struct value *value_copy (const struct value *arg);
extern struct value *make_cv_value (int cnst, int voltl, struct value *v);
extern struct value *value_non_lval (struct value *arg);
extern void value_force_lval (struct value *v, CORE_ADDR addr);

/* Accessors.  */

extern struct type *value_type (const struct value *value);
extern void deprecated_set_value_type (struct value *value,
				       struct type *type);
extern struct type *value_enclosing_type (const struct value *value);
extern void set_value_enclosing_type (struct value *val,
				      struct type *new_type);
extern LONGEST value_offset (const struct value *value);
extern void set_value_offset (struct value *value, LONGEST offset);
extern LONGEST value_bitpos (const struct value *value);
extern void set_value_bitpos (struct value *value, LONGEST bit);
extern LONGEST value_bitsize (const struct value *value);
extern void set_value_bitsize (struct value *value, LONGEST bit);
extern struct value *value_parent (const struct value *value);
extern void set_value_parent (struct value *value, struct value *parent);
extern int value_lazy (const struct value *value);
extern void set_value_lazy (struct value *value, int val);
extern int value_stack (const struct value *value);
extern void set_value_stack (struct value *value, int val);
extern int value_initialized (const struct value *value);
extern void set_value_initialized (struct value *value, int status);
extern int deprecated_value_modifiable (const struct value *value);
extern LONGEST value_embedded_offset (const struct value *value);
extern void set_value_embedded_offset (struct value *value, LONGEST val);
extern LONGEST value_pointed_to_offset (const struct value *value);
extern void set_value_pointed_to_offset (struct value *value, LONGEST val);
extern enum lval_type value_lval_const (const struct value *value);
extern enum lval_type *deprecated_value_lval_hack (struct value *);
#define VALUE_LVAL(val) (*deprecated_value_lval_hack (val))
extern int *deprecated_value_regnum_hack (struct value *);
#define VALUE_REGNUM(val) (*deprecated_value_regnum_hack (val))
extern internalvar **deprecated_value_internalvar_hack (struct value *);
#define VALUE_INTERNALVAR(val) (*deprecated_value_internalvar_hack (val))
extern const struct lval_funcs *value_computed_funcs (const struct value *);
extern void *value_computed_closure (const struct value *value);
extern eval_context &value_context (struct value *value);
extern struct vornarch *get_value_arch (const struct value *value);

/* Clear the "modifiable" bit, as for a history entry.  */
extern void set_value_not_modifiable (struct value *value);

extern CORE_ADDR value_address (const struct value *);
extern CORE_ADDR value_raw_address (const struct value *);
extern void set_value_address (struct value *, CORE_ADDR);
extern int value_bits_synthetic_pointer (const struct value *value,
					 LONGEST offset, LONGEST length);

/* Contents.  The views are as long as the type (or the enclosing type for
   the _all forms), in target bytes.  */

extern vorn::array_view<vorn_byte> value_contents_raw (struct value *);
extern vorn::array_view<vorn_byte> value_contents_all_raw (struct value *);
extern vorn::array_view<vorn_byte> value_contents_writeable (struct value *);
extern vorn::array_view<const vorn_byte> value_contents (struct value *);
extern vorn::array_view<const vorn_byte> value_contents_all (struct value *);
extern vorn::array_view<const vorn_byte>
  value_contents_for_printing (struct value *value);
extern vorn::array_view<const vorn_byte>
  value_contents_for_printing_const (const struct value *value);
extern void value_contents_copy (struct value *dst, LONGEST dst_offset,
				 struct value *src, LONGEST src_offset,
				 LONGEST length);
extern void value_contents_copy_raw (struct value *dst, LONGEST dst_offset,
				     struct value *src, LONGEST src_offset,
				     LONGEST src_bit_offset, LONGEST length);
/* The same with a bit offset into SRC.  */
extern void value_contents_copy_bits (struct value *dst, LONGEST dst_offset,
				      struct value *src, LONGEST src_offset,
				      LONGEST src_bit_offset, LONGEST length);

/* Availability and optimized-out bits.  */

extern void mark_value_bits_unavailable (struct value *value, LONGEST offset,
					 LONGEST length);
extern void mark_value_bytes_unavailable (struct value *value,
					  LONGEST offset, LONGEST length);
extern void mark_value_bits_optimized_out (struct value *value,
					   LONGEST offset, LONGEST length);
extern void mark_value_bytes_optimized_out (struct value *value,
					    LONGEST offset, LONGEST length);
extern int value_bits_available (const struct value *value, LONGEST offset,
				 LONGEST length);
extern int value_bytes_available (const struct value *value, LONGEST offset,
				  LONGEST length);
extern int value_bits_any_optimized_out (const struct value *value,
					 LONGEST bit_offset,
					 LONGEST bit_length);
extern int value_entirely_available (struct value *value);
extern int value_entirely_unavailable (struct value *value);
extern int value_entirely_optimized_out (struct value *value);
extern int value_optimized_out (struct value *value);
extern void value_ranges_copy_adjusted (struct value *dst,
					LONGEST dst_bit_offset,
					const struct value *src,
					LONGEST src_bit_offset,
					LONGEST bit_length);
/* The sorted range lists, for tests and printers.  */
extern const std::vector<range> &value_unavailable_ranges (const struct value *);
extern const std::vector<range> &value_optimized_out_ranges (const struct value *);

/* Raise the error for contents that were optimized out.  */
extern void error_value_optimized_out () ATTRIBUTE_NORETURN;

/* Comparison of contents, ranges included.  */

extern bool value_contents_eq (const struct value *val1, LONGEST offset1,
			       const struct value *val2, LONGEST offset2,
			       LONGEST length);
extern bool value_contents_bits_eq (const struct value *val1, int offset1,
				    const struct value *val2, int offset2,
				    int length);
extern bool value_contents_eq (const struct value *val1,
			       const struct value *val2);

/* The chain of live values.  */

extern struct value *value_mark ();
extern void value_free_to_mark (const struct value *mark);
extern std::vector<value_ref_ptr> value_release_to_mark
  (const struct value *mark);
extern value_ref_ptr release_value (struct value *val);
extern void finalize_values ();

/* Frees the values made during its lifetime.  */
class scoped_value_mark
{
public:
  scoped_value_mark () : m_value (value_mark ()) {}
  ~scoped_value_mark () { free_to_mark (); }
  scoped_value_mark (scoped_value_mark &&other) = default;
  DISABLE_COPY_AND_ASSIGN (scoped_value_mark);

  void free_to_mark ()
  {
    if (!m_freed)
      {
	value_free_to_mark (m_value);
	m_freed = true;
      }
  }

private:
  const struct value *m_value;
  bool m_freed = false;
};

extern void value_fetch_lazy (struct value *val);

/* The "max-value-size" limit: an error when TYPE is too long to hold.  */
extern void check_type_length_before_alloc (const struct type *type);

extern bool using_struct_return (struct vornarch *vornarch,
				 struct value *function,
				 struct type *value_type);
extern enum return_value_convention struct_return_convention
  (struct vornarch *vornarch, struct value *function,
   struct type *value_type);

/* The value history.  */

extern int record_latest_value (struct value *val);
extern struct value *access_value_history (int num);
extern struct value *value_from_history_ref (const char *h, const char **endp);
extern ULONGEST value_history_count ();

/* Internal ("convenience") variables.  */

enum internalvar_kind : int;

/* The callbacks of a variable whose value is made on each read.  */
struct internalvar_funcs
{
  struct value *(*make_value) (struct vornarch *arch, struct internalvar *var,
			       void *data);
  void (*compile_to_ax) (struct internalvar *var, struct agent_expr *expr,
			 struct axs_value *value, void *data);
};

extern struct internalvar *lookup_only_internalvar (const char *name);
extern struct internalvar *create_internalvar (const char *name);
extern struct internalvar *lookup_internalvar (const char *name);
extern struct internalvar *create_internalvar_type_lazy
  (const char *name, const struct internalvar_funcs *funcs, void *data);
extern void complete_internalvar (completion_tracker &tracker,
				  const char *name);
extern int compile_internalvar_to_ax (struct internalvar *var,
				      struct agent_expr *expr,
				      struct axs_value *value);
extern struct value *value_of_internalvar (struct vornarch *arch,
					   struct internalvar *var);
extern bool get_internalvar_integer (struct internalvar *var, LONGEST *l);
extern void set_internalvar (struct internalvar *var, struct value *val);
extern void set_internalvar_integer (struct internalvar *var, LONGEST l);
extern void set_internalvar_string (struct internalvar *var,
				    const char *string);
extern void set_internalvar_component (struct internalvar *var,
				       LONGEST offset, LONGEST bitpos,
				       LONGEST bitsize,
				       struct value *newvalue);
extern void clear_internalvar (struct internalvar *var);
extern const char *internalvar_name (const struct internalvar *var);

/* Internal functions, callable as "$NAME (ARGS)".  */

typedef struct value *internal_function_fn
  (struct vornarch *arch, const struct language_defn *language, void *cookie,
   int argc, struct value **argv);

extern void add_internal_function (const char *name, const char *doc,
				   internal_function_fn *handler,
				   void *cookie);
extern void add_internal_function (vorn::unique_xmalloc_ptr<char> &&name,
				   vorn::unique_xmalloc_ptr<char> &&doc,
				   internal_function_fn *handler,
				   void *cookie);
extern const char *value_internal_function_name (struct value *);
extern struct value *call_internal_function
  (struct vornarch *arch, const struct language_defn *language,
   struct value *function, int argc, struct value **argv);

/* Copy the types of saved values off OBJFILE before it goes away.  */
extern void preserve_values (struct objfile *objfile);
/* The same for one VALUE, COPIED_TYPES mapping the types copied so far.  */
extern void preserve_one_value (struct value *value, struct objfile *objfile,
				struct htab *copied_types);

/* Components, packing and conversions.  */

extern void set_value_component_location (struct value *component,
					  const struct value *whole);
extern struct value *value_from_component (struct value *whole,
					   struct type *type, LONGEST offset);
extern struct value *value_from_component_bitsize (struct value *whole,
						   struct type *type,
						   LONGEST bit_offset,
						   LONGEST bit_length);
extern struct value *value_primitive_field (struct value *arg1,
					    LONGEST offset, int fieldno,
					    struct type *arg_type);
extern struct value *value_field (struct value *arg1, int fieldno);
extern struct value *value_field_bitfield (struct type *type, int fieldno,
					   const vorn_byte *valaddr,
					   LONGEST embedded_offset,
					   const struct value *val);
extern void unpack_value_bitfield (struct value *dest_val, LONGEST bitpos,
				   LONGEST bitsize, const vorn_byte *valaddr,
				   LONGEST embedded_offset,
				   const struct value *val);
extern int unpack_value_field_as_long (struct type *type,
				       const vorn_byte *valaddr,
				       LONGEST embedded_offset, int fieldno,
				       const struct value *val, LONGEST *result);
extern LONGEST unpack_field_as_long (struct type *type,
				     const vorn_byte *valaddr, int fieldno);
extern struct value *value_static_field (struct type *type, int fieldno);
extern struct value *value_fn_field (struct value **arg1p, struct fn_field *f,
				     int j, struct type *type,
				     LONGEST offset);

extern LONGEST unpack_bits_as_long (struct type *field_type,
				    const vorn_byte *valaddr, LONGEST bitpos,
				    LONGEST bitsize);
extern LONGEST unpack_long (struct type *type, const vorn_byte *valaddr);
extern CORE_ADDR unpack_pointer (struct type *type, const vorn_byte *valaddr);
extern void pack_long (vorn_byte *buf, struct type *type, LONGEST num);
extern void pack_unsigned_long (vorn_byte *buf, struct type *type,
				ULONGEST num);
extern void modify_field (struct type *type, vorn_byte *addr,
			  LONGEST fieldval, LONGEST bitpos, LONGEST bitsize);

extern struct value *value_from_longest (struct type *type, LONGEST num);
extern struct value *value_from_ulongest (struct type *type, ULONGEST num);
extern struct value *value_from_pointer (struct type *type, CORE_ADDR addr);
extern struct value *value_from_host_double (struct type *type, double d);
extern struct value *allocate_repeat_value (struct type *type, int count);

extern LONGEST value_as_long (struct value *val);
extern CORE_ADDR value_as_address (struct value *val);
extern bool is_floating_value (struct value *val);
extern struct value *coerce_ref_if_computed (const struct value *arg);
extern struct value *coerce_ref (struct value *value);
extern struct value *readjust_indirect_value_type
  (struct value *value, struct type *enc_type,
   const struct type *original_type, struct value *original_value,
   CORE_ADDR original_value_address);
extern struct value *coerce_array (struct value *value);
extern struct type *value_actual_type (struct value *value,
				       int resolve_simple_types,
				       int *real_type_found);

extern struct type *result_type_of_xmethod (struct value *method,
					    vorn::array_view<value *> argv);
extern struct value *call_xmethod (struct value *method,
				   vorn::array_view<value *> argv);

/* Casts.  */

extern struct value *value_cast (struct type *type, struct value *arg2);
extern struct value *value_cast_pointers (struct type *type,
					  struct value *arg2,
					  int subclass_check);
extern struct value *value_dynamic_cast (struct type *type,
					 struct value *arg);
extern struct value *value_reinterpret_cast (struct type *type,
					     struct value *arg);
extern vorn_mpq value_to_vorn_mpq (struct value *value);
extern struct value *value_one (struct type *type);
extern struct value *value_literal_complex (struct value *arg1,
					    struct value *arg2,
					    struct type *type);
extern struct value *value_real_part (struct value *value);
extern struct value *value_imaginary_part (struct value *value);

/* Arithmetic.  */

extern struct value *value_binop (struct value *arg1, struct value *arg2,
				  enum exp_opcode op);
extern struct value *value_ptradd (struct value *arg1, LONGEST arg2);
extern LONGEST value_ptrdiff (struct value *arg1, struct value *arg2);
extern struct value *value_subscript (struct value *array, LONGEST index);
extern int value_equal (struct value *arg1, struct value *arg2);
extern int value_equal_contents (struct value *arg1, struct value *arg2);
extern int value_less (struct value *arg1, struct value *arg2);
extern struct value *value_pos (struct value *arg1);
extern struct value *value_neg (struct value *arg1);
extern struct value *value_complement (struct value *arg1);
extern bool value_logical_not (struct value *arg1);
extern struct value *value_concat (struct value *arg1, struct value *arg2);
extern int value_in (struct value *element, struct value *set);
extern int value_bit_index (struct type *type, const vorn_byte *addr,
			    int index);
extern int binop_types_user_defined_p (enum exp_opcode op,
				       struct type *type1,
				       struct type *type2);
extern int binop_user_defined_p (enum exp_opcode op, struct value *arg1,
				 struct value *arg2);
extern int unop_user_defined_p (enum exp_opcode op, struct value *arg1);
extern struct value *value_x_binop (struct value *arg1, struct value *arg2,
				    enum exp_opcode op, enum exp_opcode otherop,
				    enum noside noside);
extern struct value *value_x_unop (struct value *arg1, enum exp_opcode op,
				   enum noside noside);
extern struct value *value_vector_widen (struct value *scalar_value,
					 struct type *vector_type);
extern struct type *promotion_type (struct type *type1, struct type *type2);

/* Values in memory, addresses and assignment.  */

extern struct value *value_at (struct type *type, CORE_ADDR addr);
extern struct value *value_at_lazy (struct type *type, CORE_ADDR addr);
extern void read_value_memory (struct value *val, LONGEST bit_offset,
			       int stack, CORE_ADDR memaddr,
			       vorn_byte *buffer, size_t length);
extern struct value *value_repeat (struct value *arg1, int count);
extern struct value *value_ind (struct value *arg1);
extern struct value *value_addr (struct value *arg1);
extern struct value *value_ref (struct value *arg1, enum type_code refcode);
extern struct value *value_coerce_array (struct value *arg1);
extern struct value *value_coerce_function (struct value *arg1);
extern bool value_must_coerce_to_target (struct value *arg1);
extern struct value *value_coerce_to_target (struct value *arg1);
extern struct value *value_allocate_space_in_inferior (int len);
extern CORE_ADDR allocate_space_in_inferior (int len);
extern struct value *find_function_in_inferior (const char *name,
						struct objfile **objf_p);
extern struct value *value_array (int lowbound, int highbound,
				  vorn::array_view<struct value *> elemvec);
extern struct value *value_cstring (const char *ptr, ssize_t len,
				    struct type *char_type);
extern struct value *value_string (const char *ptr, ssize_t len,
				   struct type *char_type);
extern struct value *value_slice (struct value *array, int lowbound,
				  int length);
extern struct value *value_of_variable (struct symbol *var,
					const struct block *b);
extern struct value *address_of_variable (struct symbol *var,
					  const struct block *b);
extern struct value *value_of_this (const struct language_defn *lang);
extern struct value *value_of_this_silent (const struct language_defn *lang);
extern struct value *value_full_object (struct value *argp,
					struct type *rtype, int xfull,
					int xtop, int xusing_enc);
extern struct type *value_rtti_indirect_type (struct value *v, int *full,
					      LONGEST *top, int *using_enc);
extern struct value *value_assign (struct value *toval,
				   struct value *fromval);

/* Member lookup.  */

extern struct value *search_struct_field (const char *name,
					  struct value *arg1,
					  struct type *type,
					  int looking_for_baseclass);
extern struct value *value_struct_elt (struct value **argp,
				       std::optional<vorn::array_view<value *>> args,
				       const char *name, int *static_memfuncp,
				       const char *err);
extern struct value *value_struct_elt_bitpos (struct value **argp,
					      int bitpos,
					      struct type *field_type,
					      const char *err);
extern struct value *value_aggregate_elt (struct type *curtype,
					  const char *name,
					  struct type *expect_type,
					  int want_address,
					  enum noside noside);
extern int destructor_name_p (const char *name, struct type *type);

/* Overload resolution.  */

/* Which candidates find_overload_match considers.  */
enum oload_search_type { NON_METHOD, METHOD, BOTH };

/* The "overload-resolution" setting.  */
extern bool overload_resolution;

extern int find_overload_match (vorn::array_view<value *> args,
				const char *name,
				enum oload_search_type method,
				struct value **objp, struct symbol *fsym,
				struct value **valp, struct symbol **symp,
				int *staticp, const int no_adl,
				enum noside noside);
