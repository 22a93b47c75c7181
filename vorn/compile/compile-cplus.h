// The C++ compile instance: the plug-in's C++ operation table with its
// tracing, the namespace and class scopes opened in the plug-in while the
// debugger's types are declared there, and the conversions.
#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "vorn/compile/compile-internal.h"
#include "vorn/symtab.h"

/* "set debug compile-cplus-types" and "set debug compile-cplus-scopes".  */
extern bool debug_compile_cplus_types;
extern bool debug_compile_cplus_scopes;

/* The operations of the plug-in's C++ table after set_callbacks, in slot
   order.  */
#define TRELL_CP_OPERATIONS(OP)                                         \
  OP (push_namespace) OP (push_class) OP (push_function)                \
  OP (reactivate_decl) OP (pop_binding_level)                           \
  OP (get_current_binding_level_decl) OP (make_namespace_inline)        \
  OP (add_using_namespace) OP (add_namespace_alias)                     \
  OP (add_using_decl) OP (build_decl) OP (define_cdtor_clone)           \
  OP (get_decl_type) OP (get_type_decl) OP (add_friend)                 \
  OP (build_pointer_type) OP (build_reference_type)                     \
  OP (build_pointer_to_member_type) OP (start_template_decl)            \
  OP (build_type_template_parameter)                                    \
  OP (build_template_template_parameter)                                \
  OP (build_value_template_parameter) OP (build_dependent_typename)     \
  OP (build_dependent_class_template)                                   \
  OP (build_dependent_type_template_id) OP (build_dependent_expr)       \
  OP (build_literal_expr) OP (build_decl_expr) OP (build_unary_expr)    \
  OP (build_binary_expr) OP (build_ternary_expr)                        \
  OP (build_unary_type_expr) OP (build_cast_expr)                       \
  OP (build_expression_list_expr) OP (build_new_expr)                   \
  OP (build_call_expr) OP (get_expr_type)                               \
  OP (build_function_template_specialization)                           \
  OP (build_class_template_specialization) OP (start_class_type)        \
  OP (start_closure_class_type) OP (build_field)                        \
  OP (finish_class_type) OP (start_enum_type)                           \
  OP (build_enum_constant) OP (finish_enum_type)                        \
  OP (build_function_type) OP (build_exception_spec_variant)            \
  OP (build_method_type) OP (get_function_parameter_decl)               \
  OP (build_lambda_expr) OP (get_int_type) OP (get_char_type)           \
  OP (get_float_type) OP (get_void_type) OP (get_bool_type)             \
  OP (get_nullptr_type) OP (get_nullptr_constant)                       \
  OP (build_array_type) OP (build_dependent_array_type)                 \
  OP (build_vla_array_type) OP (build_qualified_type)                   \
  OP (build_complex_type) OP (build_vector_type) OP (build_constant)    \
  OP (error) OP (add_static_assert)

/* The C++ operation table of one plug-in context.  With type tracing on,
   every call is written to the debug log with its arguments and result.  */
class trell_cp_plugin
{
public:
  explicit trell_cp_plugin (trell_cp_context *context) : m_context (context)
  {}

  unsigned int version () const { return m_context->cp_ops->cp_version; }

  void set_callbacks (trell_cp_oracle_function *oracle,
		      trell_cp_symbol_address_function *address,
		      trell_cp_enter_leave_user_expr_scope_function *enter,
		      trell_cp_enter_leave_user_expr_scope_function *leave,
		      void *datum) const
  {
    m_context->cp_ops->set_callbacks (m_context, oracle, address, enter,
				      leave, datum);
  }

  /* One traced wrapper per operation, taking the operation's own
     arguments.  The constraint leaves the labelled overloads below to
     calls that pass a label first.  */
#define TRELL_CP_FORWARD(NAME)						\
  template<typename... Args>						\
    requires std::is_invocable_v<decltype (trell_cp_fe_vtable::NAME),	\
				 trell_cp_context *, Args...>		\
  auto NAME (Args... args) const					\
  { return call (#NAME, m_context->cp_ops->NAME, args...); }

  TRELL_CP_OPERATIONS (TRELL_CP_FORWARD)
#undef TRELL_CP_FORWARD

  /* The calls that carry a label for the trace, printed first.  */
  trell_decl build_decl (const char *debug_label, const char *name,
			 enum trell_cp_symbol_kind kind, trell_type type,
			 const char *substitution_name, trell_address address,
			 const char *filename, unsigned int line) const;
  trell_type start_class_type (const char *debug_label, trell_decl typedecl,
			       const struct trell_vbase_array *bases,
			       const char *filename, unsigned int line) const;
  int finish_class_type (const char *debug_label,
			 unsigned long size_in_bytes) const;
  int pop_binding_level (const char *debug_label) const;

private:
  static void trace_label (const char *debug_label);
  static void trace_arg (const char *text);
  template<typename T>
  static void trace_arg (T value)
  {
    if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
      trace_integer ((ULONGEST) value);
    else
      trace_integer_none ();
  }
  static void trace_integer (ULONGEST value);
  static void trace_integer_none ();
  static void trace_result (ULONGEST value);

  /* The arguments take the operation's own parameter types before they
     are traced, so a null string prints as "NULL" and an enumerator as
     its number, whatever the caller passed.  */
  template<typename R, typename... Params>
  R call (const char *name, R (*fn) (trell_cp_context *, Params...),
	  std::type_identity_t<Params>... args) const
  {
    if (debug_compile_cplus_types)
      {
	trace_arg (name);
	(trace_arg (args), ...);
      }
    R result = fn (m_context, args...);
    if (debug_compile_cplus_types)
      trace_result ((ULONGEST) result);
    return result;
  }

  trell_cp_context *m_context;
};

/* One component of a qualified name and the symbol it names.  */
struct scope_component
{
  std::string name;
  struct block_symbol bsymbol;

  bool operator== (const scope_component &rhs) const
  { return name == rhs.name; }
  bool operator!= (const scope_component &rhs) const
  { return !(*this == rhs); }
};

/* The namespaces and classes around a declaration, outermost first.  */
class compile_scope : public std::vector<scope_component>
{
public:
  /* The handle of a type defined inside another type, converted with the
     enclosing one; TRELL_TYPE_NONE otherwise.  */
  trell_type nested_type () const { return m_nested_type; }

  /* Same length and pairwise equal names.  */
  bool operator== (const compile_scope &rhs) const;
  bool operator!= (const compile_scope &rhs) const
  { return !(*this == rhs); }

  trell_type m_nested_type = TRELL_TYPE_NONE;
  bool m_pushed = false;
};

/* A compile instance for C++.  */
class compile_cplus_instance : public compile_instance
{
public:
  explicit compile_cplus_instance (trell_cp_context *trell_cp);

  /* The plug-in type of TYPE, declared with NESTED_ACCESS inside its
     class; TRELL_TYPE_NONE for a namespace.  */
  trell_type convert_type (struct type *type,
			   enum trell_cp_symbol_kind nested_access
			     = TRELL_CP_ACCESS_NONE);

  const trell_cp_plugin &plugin () const { return m_plugin; }

  /* The scope in which TYPE_NAME (of TYPE) is declared.  */
  compile_scope new_scope (const char *type_name, struct type *type);

  /* Open SCOPE in the plug-in unless it is the innermost one already.  */
  void enter_scope (compile_scope &&scope);

  /* Close the innermost scope.  */
  void leave_scope ();

  trell_type convert_qualified_base (trell_type base, unsigned quals);
  trell_type convert_pointer_base (trell_type target);
  trell_type convert_reference_base (trell_type target,
				     enum trell_cp_ref_qualifiers rquals);

  /* The unqualified name of NATURAL, or NATURAL itself; null for null.  */
  static vorn::unique_xmalloc_ptr<char> decl_name (const char *natural);

private:
  static const char *m_default_cflags;

  trell_cp_plugin m_plugin;
  std::vector<compile_scope> m_scopes;
};

/* The C++ oracle and address callback.  */
extern trell_cp_oracle_function trell_cplus_convert_symbol;
extern trell_cp_symbol_address_function trell_cplus_symbol_address;

/* The access of method OVERLOAD of method list FNI of TYPE, and of field
   NUM.  */
extern enum trell_cp_symbol_kind get_method_access_flag (struct type *type,
							 int fni, int overload);
extern enum trell_cp_symbol_kind get_field_access_flag (struct type *type,
							int num);
