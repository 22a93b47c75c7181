// The C compile instance: the plug-in's C operation table as the debugger
// uses it, the conversion of types into plug-in types and the oracle.
#pragma once

#include "vorn/compile/compile-internal.h"

/* The operations of the plug-in's C table after set_callbacks, in slot
   order.  */
#define TRELL_C_OPERATIONS(OP)                                          \
  OP (build_decl) OP (bind) OP (tagbind) OP (build_pointer_type)        \
  OP (build_record_type) OP (build_union_type) OP (build_add_field)     \
  OP (finish_record_or_union) OP (build_enum_type)                      \
  OP (build_add_enum_constant) OP (finish_enum_type)                    \
  OP (build_function_type) OP (int_type_v0) OP (float_type_v0)          \
  OP (void_type) OP (bool_type) OP (build_array_type)                   \
  OP (build_vla_array_type) OP (build_qualified_type)                   \
  OP (build_complex_type) OP (build_vector_type) OP (build_constant)    \
  OP (error) OP (int_type) OP (char_type) OP (float_type)

/* The C operation table of one plug-in context, one member per
   operation, forwarding unchanged.  */
class trell_c_plugin
{
public:
  explicit trell_c_plugin (trell_c_context *context) : m_context (context) {}

  unsigned int version () const { return m_context->c_ops->c_version; }

  void set_callbacks (trell_c_oracle_function *oracle,
		      trell_c_symbol_address_function *address,
		      void *datum) const
  { m_context->c_ops->set_callbacks (m_context, oracle, address, datum); }

#define TRELL_C_FORWARD(NAME)						\
  template<typename... Args>						\
  auto NAME (Args... args) const					\
  { return m_context->c_ops->NAME (m_context, args...); }

  TRELL_C_OPERATIONS (TRELL_C_FORWARD)
#undef TRELL_C_FORWARD

private:
  trell_c_context *m_context;
};

/* A compile instance for C.  */
class compile_c_instance : public compile_instance
{
public:
  explicit compile_c_instance (trell_c_context *trell_c);

  /* The plug-in type of TYPE, converted on first use.  */
  trell_type convert_type (struct type *type);

  const trell_c_plugin &plugin () const { return m_plugin; }

private:
  static const char *m_default_cflags;

  trell_c_plugin m_plugin;
};

/* The oracle and the address callback of the C plug-in.  */
extern trell_c_oracle_function trell_convert_symbol;
extern trell_c_symbol_address_function trell_symbol_address;
