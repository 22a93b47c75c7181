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

#define TRELL_CP_FORWARD(NAME)					\
  template<typename... Args>					\
  auto NAME (Args... args) const				\
  { return call (#NAME, m_context->cp_ops->NAME, args...); }

  TRELL_CP_FORWARD (push_namespace)
  TRELL_CP_FORWARD (build_pointer_type)
  TRELL_CP_FORWARD (build_reference_type)
  TRELL_CP_FORWARD (build_pointer_to_member_type)
  TRELL_CP_FORWARD (build_field)
  TRELL_CP_FORWARD (start_enum_type)
  TRELL_CP_FORWARD (build_enum_constant)
  TRELL_CP_FORWARD (finish_enum_type)
  TRELL_CP_FORWARD (build_function_type)
  TRELL_CP_FORWARD (build_method_type)
  TRELL_CP_FORWARD (get_int_type)
  TRELL_CP_FORWARD (get_char_type)
  TRELL_CP_FORWARD (get_float_type)
  TRELL_CP_FORWARD (get_void_type)
  TRELL_CP_FORWARD (get_bool_type)
  TRELL_CP_FORWARD (build_array_type)
  TRELL_CP_FORWARD (build_vla_array_type)
  TRELL_CP_FORWARD (build_qualified_type)
  TRELL_CP_FORWARD (build_complex_type)
  TRELL_CP_FORWARD (build_vector_type)
  TRELL_CP_FORWARD (build_constant)
  TRELL_CP_FORWARD (error)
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

  template<typename F, typename... Args>
  auto call (const char *name, F *fn, Args... args) const
  {
    if (debug_compile_cplus_types)
      {
	trace_arg (name);
	(trace_arg (args), ...);
      }
    auto result = fn (m_context, args...);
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
