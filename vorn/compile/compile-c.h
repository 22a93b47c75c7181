// The C compile instance: the plug-in's C operation table as the debugger
// uses it, the conversion of types into plug-in types and the oracle.
#pragma once

#include "vorn/compile/compile-internal.h"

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

  trell_decl build_decl (const char *name, enum trell_c_symbol_kind kind,
			 trell_type type, const char *substitution_name,
			 trell_address address, const char *filename,
			 unsigned int line) const
  {
    return m_context->c_ops->build_decl (m_context, name, kind, type,
					 substitution_name, address, filename,
					 line);
  }

  int bind (trell_decl decl, int is_global) const
  { return m_context->c_ops->bind (m_context, decl, is_global); }

  int tagbind (const char *name, trell_type type, const char *filename,
	       unsigned int line) const
  { return m_context->c_ops->tagbind (m_context, name, type, filename, line); }

  trell_type build_pointer_type (trell_type target) const
  { return m_context->c_ops->build_pointer_type (m_context, target); }

  trell_type build_record_type () const
  { return m_context->c_ops->build_record_type (m_context); }

  trell_type build_union_type () const
  { return m_context->c_ops->build_union_type (m_context); }

  int build_add_field (trell_type record, const char *name, trell_type type,
		       unsigned long bitsize, unsigned long bitpos) const
  {
    return m_context->c_ops->build_add_field (m_context, record, name, type,
					      bitsize, bitpos);
  }

  int finish_record_or_union (trell_type record, unsigned long size) const
  {
    return m_context->c_ops->finish_record_or_union (m_context, record,
						     size);
  }

  trell_type build_enum_type (trell_type underlying) const
  { return m_context->c_ops->build_enum_type (m_context, underlying); }

  int build_add_enum_constant (trell_type enum_type, const char *name,
			       unsigned long value) const
  {
    return m_context->c_ops->build_add_enum_constant (m_context, enum_type,
						      name, value);
  }

  int finish_enum_type (trell_type enum_type) const
  { return m_context->c_ops->finish_enum_type (m_context, enum_type); }

  trell_type build_function_type (trell_type return_type,
				  const struct trell_type_array *params,
				  int is_varargs) const
  {
    return m_context->c_ops->build_function_type (m_context, return_type,
						  params, is_varargs);
  }

  trell_type int_type_v0 (int is_unsigned, unsigned long size) const
  { return m_context->c_ops->int_type_v0 (m_context, is_unsigned, size); }

  trell_type float_type_v0 (unsigned long size) const
  { return m_context->c_ops->float_type_v0 (m_context, size); }

  trell_type void_type () const
  { return m_context->c_ops->void_type (m_context); }

  trell_type bool_type () const
  { return m_context->c_ops->bool_type (m_context); }

  trell_type build_array_type (trell_type element, int count) const
  { return m_context->c_ops->build_array_type (m_context, element, count); }

  trell_type build_vla_array_type (trell_type element,
				   const char *bound_name) const
  {
    return m_context->c_ops->build_vla_array_type (m_context, element,
						   bound_name);
  }

  trell_type build_qualified_type (trell_type type,
				   enum trell_qualifiers quals) const
  {
    return m_context->c_ops->build_qualified_type (m_context, type, quals);
  }

  trell_type build_complex_type (trell_type element) const
  { return m_context->c_ops->build_complex_type (m_context, element); }

  trell_type build_vector_type (trell_type element, int count) const
  { return m_context->c_ops->build_vector_type (m_context, element, count); }

  int build_constant (trell_type type, const char *name, unsigned long value,
		      const char *filename, unsigned int line) const
  {
    return m_context->c_ops->build_constant (m_context, type, name, value,
					     filename, line);
  }

  trell_type error (const char *message) const
  { return m_context->c_ops->error (m_context, message); }

  trell_type int_type (int is_unsigned, unsigned long size,
		       const char *name) const
  {
    return m_context->c_ops->int_type (m_context, is_unsigned, size, name);
  }

  trell_type char_type () const
  { return m_context->c_ops->char_type (m_context); }

  trell_type float_type (unsigned long size, const char *name) const
  { return m_context->c_ops->float_type (m_context, size, name); }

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
