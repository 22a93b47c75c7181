/* The interface between the debugger's compile commands and the compiler
   plug-in "libtrell1.so": contexts, operation tables and callbacks.  Both
   sides build against this one header; it compiles as C and C++.  */
#ifndef PLATFORM_ABI_TRELL_PLUGIN_H
#define PLATFORM_ABI_TRELL_PLUGIN_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Handles the plug-in hands out.  */
typedef uint64_t trell_type;
/* These handles are all plain uint64_t typedefs, so the compiler accepts a declaration where a
   type or an expression is wanted; callers must keep the kinds apart themselves. */
typedef uint64_t trell_decl;
typedef uint64_t trell_address;
typedef uint64_t trell_expr;
typedef uint64_t trell_utempl;

/* The handle that names no type.  */
#define TRELL_TYPE_NONE ((trell_type) -1)

/* The library's file name and its two factory entry points.  */
#define TRELL_PLUGIN_LIBRARY "libtrell1.so"
/* An entry point found by name carries no type, so the caller must cast it to the matching
   function type: trell_c_fe_context_function for this one, trell_cp_fe_context_function for the
   C++ one. */
#define TRELL_C_FE_CONTEXT_NAME "trell_c_fe_context"
#define TRELL_CP_FE_CONTEXT_NAME "trell_cp_fe_context"

/* ---- The part every language shares.  */

enum trell_base_api_version
{
  TRELL_FE_VERSION_0 = 0,
  TRELL_FE_VERSION_1 = 1
};

/* Declared ahead because the table's functions take a context while the context in turn points at
   the table. */
struct trell_base_context;

typedef void trell_print_function (void *datum, const char *message);

/* Callers reach an operation by its offset in this table, so the member order is part of the
   binary interface. Inserting, removing or reordering entries breaks a plug-in built against the
   earlier layout. Check version before using the entries marked as later additions, since a
   version 0 table need not contain them. */
struct trell_base_vtable
{
  /* The interface version the plug-in implements.  */
  unsigned int version;

  /* Version 0: arguments with the triplet pattern; an error text
     (malloc'd, the caller frees it) or null.  */
  char *(*set_arguments_v0) (struct trell_base_context *,
			     const char *triplet_regexp, int argc,
			     char **argv);

  void (*set_source_file) (struct trell_base_context *, const char *file);

  /* The datum is an opaque pointer meant for print_function's first argument, which lets the
     callback find its own state without globals. */
  void (*set_print_callback) (struct trell_base_context *,
			      trell_print_function *print_function,
			      void *datum);

  /* Version 0: non-zero on success.  */
  int (*compile_v0) (struct trell_base_context *, const char *filename,
		     int verbose);

  /* Ends the context through the plug-in that created it, so that the same side allocates and
     releases it. The context pointer must not be used afterwards. */
  void (*destroy) (struct trell_base_context *);

  /* Version 1 and later.  */
  void (*set_verbose) (struct trell_base_context *, int verbose);
  /* Takes no verbose argument, unlike compile_v0; verbosity is a separate setting made through
     set_verbose. */
  int (*compile) (struct trell_base_context *, const char *filename);
  /* Carries only the argument vector; the triplet pattern that set_arguments_v0 took in the same
     call has its own entry, set_triplet_regexp. */
  char *(*set_arguments) (struct trell_base_context *, int argc, char **argv);
  char *(*set_triplet_regexp) (struct trell_base_context *,
			       const char *triplet_regexp);
  char *(*set_driver_filename) (struct trell_base_context *,
				const char *driver_filename);
};

/* The language contexts embed this struct as their first member, so the shared operations work on
   either one through a pointer to its base. */
struct trell_base_context
{
  const struct trell_base_vtable *ops;
};

/* A counted list without a terminator, so n_elements is the only source of its length. For int f
   (int, char, ...) it is 2: the ellipsis is not an element but goes in the separate is_varargs
   argument. */
struct trell_type_array
{
  int n_elements;
  trell_type *elements;
};

/* ---- C.  */

enum trell_c_api_version
{
  /* Numbered independently of trell_base_api_version; the factory takes one value of each. */
  TRELL_C_FE_VERSION_0 = 0,
  TRELL_C_FE_VERSION_1 = 1
};

/* These are plain alternatives, not bits to combine, unlike the C++ symbol kinds, which share a
   word with access and flag bits. */
enum trell_c_symbol_kind
{
  TRELL_C_SYMBOL_FUNCTION = 0,
  TRELL_C_SYMBOL_VARIABLE = 1,
  TRELL_C_SYMBOL_TYPEDEF = 2,
  TRELL_C_SYMBOL_LABEL = 3
};

/* C keeps ordinary identifiers, tags and labels in separate name spaces, so the request must say
   which is meant: a variable foo and a struct foo can exist side by side. */
enum trell_c_oracle_request
{
  TRELL_C_ORACLE_SYMBOL = 0,
  TRELL_C_ORACLE_TAG = 1,
  TRELL_C_ORACLE_LABEL = 2
};

/* Single bits that can be combined: const volatile is 1 | 2 = 3. In C++ the result of the OR is an
   integer and needs a cast back to this enum. */
enum trell_qualifiers
{
  TRELL_QUALIFIER_CONST = 1,
  TRELL_QUALIFIER_VOLATILE = 2,
  TRELL_QUALIFIER_RESTRICT = 4
};

struct trell_c_context;

/* Returns nothing, so an answer has to go back through operations on the context, such as
   build_decl followed by bind, or tagbind for a tag. */
typedef void trell_c_oracle_function (void *datum,
				      struct trell_c_context *context,
				      enum trell_c_oracle_request request,
				      const char *identifier);
/* Unlike the binding oracle, this callback gives its answer directly as the return value. */
typedef trell_address trell_c_symbol_address_function
  (void *datum, struct trell_c_context *context, const char *identifier);

struct trell_c_fe_vtable
{
  unsigned int c_version;

  /* Both callbacks share the one datum, so it must lead to whatever state either of them needs. */
  void (*set_callbacks) (struct trell_c_context *,
			 trell_c_oracle_function *binding_oracle,
			 trell_c_symbol_address_function *address_oracle,
			 void *datum);
  /* Makes the declaration and returns its handle; choosing the global or a local scope is left to
     bind, which takes that handle. */
  trell_decl (*build_decl) (struct trell_c_context *, const char *name,
			    enum trell_c_symbol_kind sym_kind,
			    trell_type sym_type,
			    const char *substitution_name,
			    trell_address address, const char *filename,
			    unsigned int line_number);
  int (*bind) (struct trell_c_context *, trell_decl decl, int is_global);
  /* The record, union and enum builders take no name, so a tag is attached to the type here. An
     anonymous type has no tag to bind. */
  int (*tagbind) (struct trell_c_context *, const char *name,
		  trell_type tagged_type, const char *filename,
		  unsigned int line_number);
  trell_type (*build_pointer_type) (struct trell_c_context *,
				    trell_type base_type);
  /* A record is made in three steps: this call, build_add_field for the members, then
     finish_record_or_union. Having the handle before the members exist allows self-reference: for
     struct node { struct node *next; }, build the record, build a pointer to it, then add that
     pointer as a field. */
  trell_type (*build_record_type) (struct trell_c_context *);
  trell_type (*build_union_type) (struct trell_c_context *);
  /* Size and position are in bits so that bit-fields can be described. A 4-byte int at byte offset
     4 has bitsize 32 and bitpos 32; a 3-bit field right after it has bitsize 3 and bitpos 64. */
  int (*build_add_field) (struct trell_c_context *, trell_type record_or_union,
			  const char *field_name, trell_type field_type,
			  unsigned long bitsize, unsigned long bitpos);
  /* The size is in bytes here, not bits, and must include tail padding. An int followed by a char
     ends at bit 40, yet the usual size to pass is 8, not 5. */
  int (*finish_record_or_union) (struct trell_c_context *,
				 trell_type record_or_union,
				 unsigned long size_in_bytes);
  trell_type (*build_enum_type) (struct trell_c_context *,
				 trell_type underlying_int_type);
  /* The value is unsigned, so a negative enumerator arrives converted: -1 becomes ULONG_MAX. */
  int (*build_add_enum_constant) (struct trell_c_context *,
				  trell_type enum_type, const char *name,
				  unsigned long value);
  int (*finish_enum_type) (struct trell_c_context *, trell_type enum_type);
  trell_type (*build_function_type) (struct trell_c_context *,
				     trell_type return_value,
				     const struct trell_type_array *argument_types,
				     int is_varargs);
  /* Size and signedness alone cannot tell apart types such as long and long long where both have 8
     bytes; int_type adds builtin_name for that. */
  trell_type (*int_type_v0) (struct trell_c_context *, int is_unsigned,
			     unsigned long size_in_bytes);
  trell_type (*float_type_v0) (struct trell_c_context *,
			       unsigned long size_in_bytes);
  trell_type (*void_type) (struct trell_c_context *);
  trell_type (*bool_type) (struct trell_c_context *);
  trell_type (*build_array_type) (struct trell_c_context *,
				  trell_type element_type, int num_elements);
  /* The bound is an identifier rather than a number because a variable-length array's extent is
     known only at run time. */
  trell_type (*build_vla_array_type) (struct trell_c_context *,
				      trell_type element_type,
				      const char *upper_bound_name);
  trell_type (*build_qualified_type) (struct trell_c_context *,
				      trell_type unqualified_type,
				      enum trell_qualifiers qualifiers);
  trell_type (*build_complex_type) (struct trell_c_context *,
				    trell_type element_type);
  trell_type (*build_vector_type) (struct trell_c_context *,
				   trell_type element_type, int num_elements);
  int (*build_constant) (struct trell_c_context *, trell_type type,
			 const char *name, unsigned long value,
			 const char *filename, unsigned int line_number);
  /* Returns a type handle, so code that converts a type can return this result directly where it
     would otherwise return the converted type. */
  trell_type (*error) (struct trell_c_context *, const char *message);
  trell_type (*int_type) (struct trell_c_context *, int is_unsigned,
			  unsigned long size_in_bytes,
			  const char *builtin_name);
  /* Plain char needs its own entry because C treats it as distinct from both signed char and
     unsigned char, and int_type can only express signedness. */
  trell_type (*char_type) (struct trell_c_context *);
  /* The name separates formats of equal size, such as long double and __float128, which both take
     16 bytes on x86-64 Linux. */
  trell_type (*float_type) (struct trell_c_context *,
			    unsigned long size_in_bytes,
			    const char *builtin_name);
};

/* Keep base first: a pointer to this struct then also points to its base context. Shared
   operations go through base.ops and C operations through c_ops. */
struct trell_c_context
{
  struct trell_base_context base;
  const struct trell_c_fe_vtable *c_ops;
};

/* The C factory: a new context, or null when the plug-in cannot speak
   the versions asked for.  */
typedef struct trell_c_context *trell_c_fe_context_function
  (enum trell_base_api_version, enum trell_c_api_version);

/* ---- C++.  */

enum trell_cp_api_version
{
  TRELL_CP_FE_VERSION_0 = 0
};

/* One word packs three parts: the kind in bits 0 to 3, the access in bits 4 and 5, and flags in
   bits 6 to 12. A public virtual function is 0 + 0x20 + 128 = 160; masking with 15, 0x30 and 8128
   gives back 0, 0x20 and 128. */
enum trell_cp_symbol_kind
{
  TRELL_CP_SYMBOL_FUNCTION = 0,
  TRELL_CP_SYMBOL_VARIABLE = 1,
  TRELL_CP_SYMBOL_TYPEDEF = 2,
  TRELL_CP_SYMBOL_LABEL = 3,
  TRELL_CP_SYMBOL_CLASS = 4,
  TRELL_CP_SYMBOL_UNION = 5,
  TRELL_CP_SYMBOL_ENUM = 6,
  TRELL_CP_SYMBOL_FIELD = 7,
  TRELL_CP_SYMBOL_BASECLASS = 8,
  TRELL_CP_SYMBOL_USING = 9,
  TRELL_CP_SYMBOL_LAMBDA_CLOSURE = 10,
  TRELL_CP_SYMBOL_END = 11,
  TRELL_CP_SYMBOL_MASK = 15,

  /* Access is a two-bit number, not a set of bits: protected (0x30) contains both the private and
     public patterns. Mask with TRELL_CP_ACCESS_MASK and compare for equality rather than testing a
     single bit. */
  TRELL_CP_ACCESS_NONE = 0,
  TRELL_CP_ACCESS_PRIVATE = 0x10,
  TRELL_CP_ACCESS_PUBLIC = 0x20,
  TRELL_CP_ACCESS_PROTECTED = 0x30,
  TRELL_CP_ACCESS_MASK = 0x30,

  /* Flag values are reused between kinds, so a flag means something only once the kind is known:
     64 marks a special function, a constexpr variable, a mutable field, a scoped enum, a struct or
     a virtual base. */
  TRELL_CP_FLAG_BASE = 64,
  TRELL_CP_FLAG_SPECIAL_FUNCTION = 64,
  TRELL_CP_FLAG_VIRTUAL_FUNCTION = 128,
  TRELL_CP_FLAG_PURE_VIRTUAL_FUNCTION = 256,
  TRELL_CP_FLAG_FINAL_VIRTUAL_FUNCTION = 512,
  TRELL_CP_FLAG_DEFAULTED_FUNCTION = 1024,
  TRELL_CP_FLAG_DELETED_FUNCTION = 2048,
  TRELL_CP_FLAG_EXPLICIT_FUNCTION = 4096,
  TRELL_CP_FLAG_CONSTEXPR_VARIABLE = 64,
  TRELL_CP_FLAG_THREAD_LOCAL_VARIABLE = 128,
  TRELL_CP_FLAG_FIELD_MUTABLE = 64,
  TRELL_CP_FLAG_ENUM_SCOPED = 64,
  TRELL_CP_FLAG_CLASS_IS_STRUCT = 64,
  TRELL_CP_FLAG_BASECLASS_VIRTUAL = 64,
  /* The sum of the bits from 64 to 4096; a flag above 4096 would be lost under this mask unless it
     is widened too. */
  TRELL_CP_FLAG_MASK = 8128
};

enum trell_cp_qualifiers
{
  TRELL_CP_QUALIFIER_CONST = 1,
  TRELL_CP_QUALIFIER_VOLATILE = 2,
  TRELL_CP_QUALIFIER_RESTRICT = 4
};

enum trell_cp_ref_qualifiers
{
  TRELL_CP_REF_QUAL_NONE = 0,
  TRELL_CP_REF_QUAL_LVALUE = 1,
  TRELL_CP_REF_QUAL_RVALUE = 2
};

/* One request is enough because C++ class and enum names share scopes with ordinary identifiers,
   unlike C tags. */
enum trell_cp_oracle_request
{
  TRELL_CP_ORACLE_IDENTIFIER = 0
};

/* Two parallel arrays of n_elements entries: flags[i] describes the base class elements[i]. A
   public virtual base is 8 + 0x20 + 64 = 104. */
struct trell_vbase_array
{
  int n_elements;
  trell_type *elements;
  enum trell_cp_symbol_kind *flags;
};

/* The arrays run in parallel, so kinds must have as many entries as elements, and kinds[i] belongs
   with elements[i]. */
struct trell_cp_template_args
{
  int n_elements;
  char *kinds;
  trell_type *elements;
};

struct trell_cp_function_args
{
  int n_elements;
  trell_expr *elements;
};

struct trell_cp_context;

typedef void trell_cp_oracle_function (void *datum,
				       struct trell_cp_context *context,
				       enum trell_cp_oracle_request request,
				       const char *identifier);
typedef trell_address trell_cp_symbol_address_function
  (void *datum, struct trell_cp_context *context, const char *identifier);
/* The enter and leave callbacks share this signature, so swapping them in set_callbacks compiles
   without a diagnostic. */
typedef void trell_cp_enter_leave_user_expr_scope_function
  (void *datum, struct trell_cp_context *context);

struct trell_cp_fe_vtable
{
  unsigned int cp_version;

  void (*set_callbacks) (struct trell_cp_context *,
			 trell_cp_oracle_function *binding_oracle,
			 trell_cp_symbol_address_function *address_oracle,
			 trell_cp_enter_leave_user_expr_scope_function *enter,
			 trell_cp_enter_leave_user_expr_scope_function *leave,
			 void *datum);
  /* Opens a binding level. Later calls such as build_decl take no scope argument and rely on the
     current level, so pushes must come before the declarations they enclose and be balanced by
     pop_binding_level. */
  int (*push_namespace) (struct trell_cp_context *, const char *name);
  int (*push_class) (struct trell_cp_context *, trell_type type);
  int (*push_function) (struct trell_cp_context *, trell_decl function_decl);
  int (*reactivate_decl) (struct trell_cp_context *, trell_decl decl,
			  trell_decl scope);
  /* Names no level, so nested levels have to be closed in the reverse of the order in which they
     were pushed. */
  int (*pop_binding_level) (struct trell_cp_context *);
  trell_decl (*get_current_binding_level_decl) (struct trell_cp_context *);
  /* Has no namespace argument either; call it while the namespace concerned is the current binding
     level. */
  int (*make_namespace_inline) (struct trell_cp_context *);
  int (*add_using_namespace) (struct trell_cp_context *, trell_decl used_ns);
  int (*add_namespace_alias) (struct trell_cp_context *, const char *alias,
			      trell_decl namespace_decl);
  int (*add_using_decl) (struct trell_cp_context *,
			 enum trell_cp_symbol_kind flags, trell_decl target);
  /* There is no separate bind operation as in C. sym_kind has the packed type, so access and flags
     can travel with the kind. */
  trell_decl (*build_decl) (struct trell_cp_context *, const char *name,
			    enum trell_cp_symbol_kind sym_kind,
			    trell_type sym_type,
			    const char *substitution_name,
			    trell_address address, const char *filename,
			    unsigned int line_number);
  /* A constructor or destructor can have several compiled entry points, such as the
     complete-object and base-object variants of the Itanium C++ ABI; each clone therefore has its
     own name and address but refers to one cdtor. */
  trell_decl (*define_cdtor_clone) (struct trell_cp_context *,
				    const char *name, trell_decl cdtor,
				    trell_address address);
  trell_type (*get_decl_type) (struct trell_cp_context *, trell_decl decl);
  trell_decl (*get_type_decl) (struct trell_cp_context *, trell_type type);
  int (*add_friend) (struct trell_cp_context *, trell_decl decl,
		     trell_type type);
  trell_type (*build_pointer_type) (struct trell_cp_context *,
				    trell_type base_type);
  trell_type (*build_reference_type) (struct trell_cp_context *,
				      trell_type base_type,
				      enum trell_cp_ref_qualifiers rquals);
  trell_type (*build_pointer_to_member_type) (struct trell_cp_context *,
					      trell_type class_type,
					      trell_type member_type);
  /* Begins a template header and returns no handle, so the parameters that follow depend on call
     order. For template<typename T, int N>, call this, build the type parameter T, then the value
     parameter N, and then the templated declaration. */
  int (*start_template_decl) (struct trell_cp_context *);
  trell_type (*build_type_template_parameter)
    (struct trell_cp_context *, const char *id, int pack_p,
     trell_type default_type, const char *filename, unsigned int line);
  trell_utempl (*build_template_template_parameter)
    (struct trell_cp_context *, const char *id, int pack_p,
     trell_utempl default_templ, const char *filename, unsigned int line);
  trell_decl (*build_value_template_parameter)
    (struct trell_cp_context *, trell_type type, const char *id,
     trell_expr default_value, const char *filename, unsigned int line);
  /* For a name that cannot be resolved until instantiation, such as typename T::type, where T is
     enclosing_type and "type" is id. */
  trell_type (*build_dependent_typename)
    (struct trell_cp_context *, trell_type enclosing_type, const char *id,
     const struct trell_cp_template_args *targs);
  trell_utempl (*build_dependent_class_template)
    (struct trell_cp_context *, trell_type enclosing_type, const char *id);
  trell_type (*build_dependent_type_template_id)
    (struct trell_cp_context *, trell_utempl template_decl,
     const struct trell_cp_template_args *targs);
  trell_expr (*build_dependent_expr)
    (struct trell_cp_context *, trell_decl enclosing_scope,
     enum trell_cp_symbol_kind flags, const char *name,
     trell_type conv_type, const struct trell_cp_template_args *targs);
  trell_expr (*build_literal_expr) (struct trell_cp_context *,
				    trell_type type, unsigned long value);
  trell_expr (*build_decl_expr) (struct trell_cp_context *, trell_decl decl,
				 int qualified_p);
  /* Operators are passed as strings, here and in the other expression builders, so the compiler
     cannot catch a misspelt one. */
  trell_expr (*build_unary_expr) (struct trell_cp_context *,
				  const char *unary_op, trell_expr operand);
  trell_expr (*build_binary_expr) (struct trell_cp_context *,
				   const char *binary_op, trell_expr operand1,
				   trell_expr operand2);
  trell_expr (*build_ternary_expr) (struct trell_cp_context *,
				    const char *ternary_op,
				    trell_expr operand1, trell_expr operand2,
				    trell_expr operand3);
  trell_expr (*build_unary_type_expr) (struct trell_cp_context *,
				       const char *unary_op,
				       trell_type operand);
  trell_expr (*build_cast_expr) (struct trell_cp_context *,
				 const char *cast_op, trell_type operand1,
				 trell_expr operand2);
  trell_expr (*build_expression_list_expr)
    (struct trell_cp_context *, const char *conv_op, trell_type type,
     const struct trell_cp_function_args *values);
  /* Two argument lists keep the parts of a new expression apart: in new (p) T (x), p belongs to
     placement and x to initializer. */
  trell_expr (*build_new_expr)
    (struct trell_cp_context *, const char *new_op,
     const struct trell_cp_function_args *placement, trell_type type,
     const struct trell_cp_function_args *initializer);
  trell_expr (*build_call_expr) (struct trell_cp_context *,
				 trell_expr function, int qualified_p,
				 const struct trell_cp_function_args *args);
  trell_type (*get_expr_type) (struct trell_cp_context *, trell_expr expr);
  trell_decl (*build_function_template_specialization)
    (struct trell_cp_context *, trell_decl template_decl,
     const struct trell_cp_template_args *targs, trell_address address,
     const char *filename, unsigned int line);
  trell_decl (*build_class_template_specialization)
    (struct trell_cp_context *, trell_decl template_decl,
     const struct trell_cp_template_args *args, const char *filename,
     unsigned int line);
  /* Opens a class whose bases must already be known. Unlike the C record calls, build_field and
     finish_class_type take no class handle, so they depend on which class is open at that moment. */
  trell_type (*start_class_type) (struct trell_cp_context *,
				  trell_decl typedecl,
				  const struct trell_vbase_array *base_classes,
				  const char *filename, unsigned int line);
  trell_type (*start_closure_class_type) (struct trell_cp_context *,
					  int discriminator,
					  trell_decl extra_scope,
					  enum trell_cp_symbol_kind flags,
					  const char *filename,
					  unsigned int line);
  /* Positions and sizes are in bits as in C, while finish_class_type takes bytes. Access and
     mutable go into field_flags: a private mutable field is 7 + 0x10 + 64 = 87. */
  trell_decl (*build_field) (struct trell_cp_context *, const char *field_name,
			     trell_type field_type,
			     enum trell_cp_symbol_kind field_flags,
			     unsigned long bitsize, unsigned long bitpos);
  int (*finish_class_type) (struct trell_cp_context *,
			    unsigned long size_in_bytes);
  trell_type (*start_enum_type) (struct trell_cp_context *, const char *name,
				 trell_type underlying_int_type,
				 enum trell_cp_symbol_kind flags,
				 const char *filename, unsigned int line);
  /* Names its enum explicitly, unlike build_field, so the handle from start_enum_type must be kept
     until finish_enum_type. */
  trell_decl (*build_enum_constant) (struct trell_cp_context *,
				     trell_type enum_type, const char *name,
				     unsigned long value);
  int (*finish_enum_type) (struct trell_cp_context *, trell_type enum_type);
  trell_type (*build_function_type)
    (struct trell_cp_context *, trell_type return_type,
     const struct trell_type_array *argument_types, int is_varargs);
  trell_type (*build_exception_spec_variant)
    (struct trell_cp_context *, trell_type function_type,
     const struct trell_type_array *except_types);
  /* Builds on an existing function type, so call build_function_type first. For int C::f () const
     &, that gives int (), and this adds class C, const and the lvalue qualifier. */
  trell_type (*build_method_type) (struct trell_cp_context *,
				   trell_type class_type,
				   trell_type func_type,
				   enum trell_cp_qualifiers quals,
				   enum trell_cp_ref_qualifiers rquals);
  trell_decl (*get_function_parameter_decl) (struct trell_cp_context *,
					     trell_decl function_decl,
					     int index);
  trell_expr (*build_lambda_expr) (struct trell_cp_context *,
				   trell_type closure_type);
  trell_type (*get_int_type) (struct trell_cp_context *, int is_unsigned,
			      unsigned long size_in_bytes,
			      const char *builtin_name);
  trell_type (*get_char_type) (struct trell_cp_context *);
  trell_type (*get_float_type) (struct trell_cp_context *,
				unsigned long size_in_bytes,
				const char *builtin_name);
  trell_type (*get_void_type) (struct trell_cp_context *);
  trell_type (*get_bool_type) (struct trell_cp_context *);
  trell_type (*get_nullptr_type) (struct trell_cp_context *);
  trell_expr (*get_nullptr_constant) (struct trell_cp_context *);
  trell_type (*build_array_type) (struct trell_cp_context *,
				  trell_type element_type, int num_elements);
  /* Takes an expression where build_array_type takes an int, for bounds such as N in T[N] that
     depend on a template parameter. */
  trell_type (*build_dependent_array_type) (struct trell_cp_context *,
					    trell_type element_type,
					    trell_expr num_elements);
  trell_type (*build_vla_array_type) (struct trell_cp_context *,
				      trell_type element_type,
				      const char *upper_bound_name);
  trell_type (*build_qualified_type) (struct trell_cp_context *,
				      trell_type unqualified_type,
				      enum trell_cp_qualifiers qualifiers);
  trell_type (*build_complex_type) (struct trell_cp_context *,
				    trell_type element_type);
  trell_type (*build_vector_type) (struct trell_cp_context *,
				   trell_type element_type, int num_elements);
  int (*build_constant) (struct trell_cp_context *, trell_type type,
			 const char *name, unsigned long value,
			 const char *filename, unsigned int line_number);
  trell_type (*error) (struct trell_cp_context *, const char *message);
  int (*add_static_assert) (struct trell_cp_context *,
			    trell_expr condition, const char *errormsg,
			    const char *filename, unsigned int line_number);
};

/* Laid out like trell_c_context, with base first, so shared operations such as compile and destroy
   work the same way for both languages. */
struct trell_cp_context
{
  struct trell_base_context base;
  const struct trell_cp_fe_vtable *cp_ops;
};

/* The C++ counterpart of trell_c_fe_context_function; it takes a C++ interface version, so the two
   factory types are not interchangeable. */
typedef struct trell_cp_context *trell_cp_fe_context_function
  (enum trell_base_api_version, enum trell_cp_api_version);

#ifdef __cplusplus
}
#endif

#endif /* PLATFORM_ABI_TRELL_PLUGIN_H */
