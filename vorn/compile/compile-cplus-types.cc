// The debugger's types declared to the C++ plug-in: each inside the
// namespaces and classes its name says, classes with their bases, nested
// definitions, methods and members, and typedefs as declarations.

#include "vorn/defs.h"
#include "vorn/compile/compile-cplus.h"

#include "vorn/block.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/cp-support.h"
#include "vorn/objfiles.h"
#include "vorn/utils.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"
#include "vornsupport/print-utils.h"

bool debug_compile_cplus_types = false;
bool debug_compile_cplus_scopes = false;

/* The options every C++ compilation starts from.  */
const char *compile_cplus_instance::m_default_cflags = "-std=gnu++11";

/* ---- The traced operation table.  */

void
trell_cp_plugin::trace_label (const char *debug_label)
{
  if (debug_compile_cplus_types)
    vorn_printf (vorn_stdlog, "<%s> ", debug_label);
}

void
trell_cp_plugin::trace_arg (const char *text)
{
  vorn_printf (vorn_stdlog, "%s ", text != nullptr ? text : "NULL");
}

void
trell_cp_plugin::trace_integer (ULONGEST value)
{
  vorn_printf (vorn_stdlog, "%s ", pulongest (value));
}

void
trell_cp_plugin::trace_integer_none ()
{
  vorn_puts (" ", vorn_stdlog);
}

void
trell_cp_plugin::trace_result (ULONGEST value)
{
  vorn_printf (vorn_stdlog, ": %s \n", pulongest (value));
}

trell_decl
trell_cp_plugin::build_decl (const char *debug_label, const char *name,
			     enum trell_cp_symbol_kind kind, trell_type type,
			     const char *substitution_name,
			     trell_address address, const char *filename,
			     unsigned int line) const
{
  trace_label (debug_label);
  return build_decl (name, kind, type, substitution_name, address, filename,
		     line);
}

trell_type
trell_cp_plugin::start_class_type (const char *debug_label,
				   trell_decl typedecl,
				   const struct trell_vbase_array *bases,
				   const char *filename, unsigned int line) const
{
  trace_label (debug_label);
  return start_class_type (typedecl, bases, filename, line);
}

int
trell_cp_plugin::finish_class_type (const char *debug_label,
				    unsigned long size_in_bytes) const
{
  trace_label (debug_label);
  return finish_class_type (size_in_bytes);
}

int
trell_cp_plugin::pop_binding_level (const char *debug_label) const
{
  trace_label (debug_label);
  return pop_binding_level ();
}

/* ---- Scopes.  */

bool
compile_scope::operator== (const compile_scope &rhs) const
{
  if (size () != rhs.size ())
    return false;
  for (size_t i = 0; i < size (); i++)
    if ((*this)[i] != rhs[i])
      return false;
  return true;
}

vorn::unique_xmalloc_ptr<char>
compile_cplus_instance::decl_name (const char *natural)
{
  if (natural == nullptr)
    return nullptr;

  vorn::unique_xmalloc_ptr<char> name = cp_func_name (natural);
  if (name != nullptr)
    return name;
  return make_unique_xstrdup (natural);
}

static bool
is_namespace_symbol (const struct block_symbol &bsym)
{
  return (bsym.symbol != nullptr
	  && bsym.symbol->type ()->code () == TYPE_CODE_NAMESPACE);
}

/* The scopes TYPE_NAME names, up to its first component that is not a
   namespace.  */

static compile_scope
type_name_to_scope (const char *type_name, const struct block *block)
{
  compile_scope scope;

  if (type_name == nullptr)
    return scope;

  const char *p = type_name;
  std::string lookup_name;

  while (*p != '\0')
    {
      unsigned int len = cp_find_first_component (p);
      std::string component (p, len);
      lookup_name += component;

      struct block_symbol bsymbol
	= lookup_symbol (lookup_name.c_str (), block, VAR_DOMAIN, nullptr);
      if (bsymbol.symbol != nullptr)
	{
	  scope.push_back ({ component, bsymbol });
	  if (!is_namespace_symbol (bsymbol))
	    break;
	}

      p += len;
      if (*p == ':')
	{
	  ++p;
	  if (*p != ':')
	    internal_error (_("malformed TYPE_NAME during parsing"));
	  ++p;
	  lookup_name += "::";
	}
    }

  return scope;
}

compile_scope
compile_cplus_instance::new_scope (const char *type_name, struct type *type)
{
  compile_scope scope = type_name_to_scope (type_name, block ());

  if (!scope.empty ())
    {
      const struct block_symbol &bsymbol = scope.back ().bsymbol;
      struct type *scope_type = bsymbol.symbol->type ();

      if (!types_equal (scope_type, type)
	  && (m_scopes.empty ()
	      || m_scopes.back ().back ().bsymbol.symbol != bsymbol.symbol))
	{
	  /* TYPE is defined inside SCOPE_TYPE, whose conversion defines
	     it too.  */
	  convert_type (scope_type);
	  trell_type result;
	  if (get_cached_type (type, &result))
	    {
	      scope.m_nested_type = result;
	      return scope;
	    }
	}
    }
  else if (type_name == nullptr)
    {
      /* An anonymous type lives where it is met.  */
      if (m_scopes.empty ())
	scope.push_back ({ "", {} });
      else
	{
	  scope = m_scopes.back ();
	  scope.m_pushed = false;
	  scope.m_nested_type = TRELL_TYPE_NONE;
	}
    }
  else
    {
      struct block_symbol bsymbol
	= lookup_symbol (type_name, block (), VAR_DOMAIN, nullptr);
      vorn::unique_xmalloc_ptr<char> name = decl_name (type_name);
      scope.push_back ({ name.get (), bsymbol });
    }

  vorn_assert (scope.size () > 0);
  return scope;
}

/* The name a namespace component is pushed with; null for an anonymous
   one.  */

static const char *
namespace_name (const scope_component &comp)
{
  vorn_assert (is_namespace_symbol (comp.bsymbol));
  if (comp.name == "(anonymous namespace)")
    return nullptr;
  return comp.name.c_str ();
}

void
compile_cplus_instance::enter_scope (compile_scope &&new_scope)
{
  bool must_push = m_scopes.empty () || m_scopes.back () != new_scope;

  new_scope.m_pushed = must_push;
  m_scopes.push_back (std::move (new_scope));

  if (!must_push)
    {
      if (debug_compile_cplus_scopes)
	vorn_printf (vorn_stdlog,
		     "staying in current scope -- scopes are identical\n");
      return;
    }

  const compile_scope &current = m_scopes.back ();
  if (debug_compile_cplus_scopes)
    vorn_printf (vorn_stdlog, "entering new scope %s\n",
		 host_address_to_string (&current));

  /* The global namespace, then every component but the type itself.  */
  m_plugin.push_namespace ("");
  for (size_t i = 0; i + 1 < current.size (); i++)
    m_plugin.push_namespace (namespace_name (current[i]));
}

void
compile_cplus_instance::leave_scope ()
{
  compile_scope current = std::move (m_scopes.back ());
  m_scopes.pop_back ();

  if (!current.m_pushed)
    {
      if (debug_compile_cplus_scopes)
	vorn_printf (vorn_stdlog, "identical scopes -- not leaving scope\n");
      return;
    }

  if (debug_compile_cplus_scopes)
    vorn_printf (vorn_stdlog, "leaving scope %s\n",
		 host_address_to_string (&current));

  for (size_t i = 0; i + 1 < current.size (); i++)
    {
      namespace_name (current[i]);
      m_plugin.pop_binding_level (current[i].name.c_str ());
    }
  m_plugin.pop_binding_level ("");
}

trell_type
compile_cplus_instance::convert_qualified_base (trell_type base,
						unsigned quals)
{
  if (quals == 0)
    return base;
  return m_plugin.build_qualified_type (base,
					(enum trell_cp_qualifiers) quals);
}

trell_type
compile_cplus_instance::convert_pointer_base (trell_type target)
{
  return m_plugin.build_pointer_type (target);
}

trell_type
compile_cplus_instance::convert_reference_base
  (trell_type target, enum trell_cp_ref_qualifiers rquals)
{
  return m_plugin.build_reference_type (target, rquals);
}

/* ---- Access.  */

enum trell_cp_symbol_kind
get_method_access_flag (struct type *type, int fni, int overload)
{
  vorn_assert (type->code () == TYPE_CODE_STRUCT);

  /* A "struct" has public members unless they say otherwise, but the
     debug information marks access only for "class".  */
  if (!type->is_declared_class ())
    return TRELL_CP_ACCESS_PUBLIC;

  const struct fn_field *methods = TYPE_FN_FIELDLIST1 (type, fni);
  if (TYPE_FN_FIELD_PROTECTED (methods, overload))
    return TRELL_CP_ACCESS_PROTECTED;
  if (TYPE_FN_FIELD_PRIVATE (methods, overload))
    return TRELL_CP_ACCESS_PRIVATE;
  return TRELL_CP_ACCESS_PUBLIC;
}

enum trell_cp_symbol_kind
get_field_access_flag (struct type *type, int num)
{
  if (TYPE_FIELD_PROTECTED (type, num))
    return TRELL_CP_ACCESS_PROTECTED;
  if (TYPE_FIELD_PRIVATE (type, num))
    return TRELL_CP_ACCESS_PRIVATE;
  return TRELL_CP_ACCESS_PUBLIC;
}

static enum trell_cp_symbol_kind
kind_or (unsigned a, unsigned b)
{
  return (enum trell_cp_symbol_kind) (a | b);
}

/* ---- Conversions.  */

static struct type *
owner_builtin_int (struct type *type)
{
  if (type->is_objfile_owned ())
    return objfile_type (type->objfile_owner ())->builtin_int;
  return builtin_type (type->arch_owner ())->builtin_int;
}

static trell_type
convert_func (compile_cplus_instance *instance, struct type *type,
	      bool strip_artificial)
{
  struct type *target_type = type->target_type ();

  if (target_type == nullptr)
    {
      target_type = owner_builtin_int (type);
      warning (_("function has unknown return type; assuming int"));
    }

  trell_type return_type = instance->convert_type (target_type);

  std::vector<trell_type> elements;
  for (int i = 0; i < type->num_fields (); ++i)
    {
      /* The object a method is called on is not a parameter here.  */
      if (strip_artificial && type->field (i).is_artificial ())
	continue;
      elements.push_back (instance->convert_type (type->field (i).type ()));
    }

  struct trell_type_array array = { (int) elements.size (),
				    elements.data () };
  return instance->plugin ().build_function_type (return_type, &array,
						  (int) type->has_varargs ());
}

static trell_type
convert_method (compile_cplus_instance *instance, struct type *parent_type,
		struct type *method_type)
{
  trell_type func_type = convert_func (instance, method_type, true);
  trell_type class_type = instance->convert_type (parent_type);
  unsigned quals = 0;

  if (method_type->is_const ())
    quals |= TRELL_CP_QUALIFIER_CONST;
  if (method_type->is_volatile ())
    quals |= TRELL_CP_QUALIFIER_VOLATILE;
  if (method_type->is_restrict ())
    quals |= TRELL_CP_QUALIFIER_RESTRICT;

  /* The debug information may carry the qualifiers of a const or
     volatile method only on the object it is called on; without them
     the compiled code would name another method.  */
  if (method_type->num_fields () > 0
      && method_type->field (0).is_artificial ())
    {
      struct type *self = check_typedef (method_type->field (0).type ());
      if (self->code () == TYPE_CODE_PTR)
	{
	  if (self->target_type ()->is_const ())
	    quals |= TRELL_CP_QUALIFIER_CONST;
	  if (self->target_type ()->is_volatile ())
	    quals |= TRELL_CP_QUALIFIER_VOLATILE;
	}
    }

  return instance->plugin ().build_method_type
    (class_type, func_type, (enum trell_cp_qualifiers) quals,
     TRELL_CP_REF_QUAL_NONE);
}

static trell_type
convert_array (compile_cplus_instance *instance, struct type *type)
{
  struct type *range = type->index_type ();
  trell_type element_type = instance->convert_type (type->target_type ());

  if (range->bounds ()->low.kind () != PROP_CONST)
    return instance->plugin ().error (_("array type with non-constant"
					" lower bound is not supported"));
  if (range->bounds ()->low.const_val () != 0)
    return instance->plugin ().error (_("cannot convert array type with "
					"non-zero lower bound to C"));

  if (range->bounds ()->high.kind () == PROP_LOCEXPR
      || range->bounds ()->high.kind () == PROP_LOCLIST)
    {
      if (type->is_vector ())
	return instance->plugin ().error (_("variably-sized vector type"
					    " is not supported"));

      std::string upper_bound
	= c_get_range_decl_name (&range->bounds ()->high);
      return instance->plugin ().build_vla_array_type (element_type,
						       upper_bound.c_str ());
    }

  LONGEST low_bound, high_bound, count;
  if (!get_array_bounds (type, &low_bound, &high_bound))
    count = -1;
  else
    count = high_bound + 1;

  if (type->is_vector ())
    return instance->plugin ().build_vector_type (element_type, count);
  return instance->plugin ().build_array_type (element_type, count);
}

static trell_type
convert_typedef (compile_cplus_instance *instance, struct type *type,
		 enum trell_cp_symbol_kind nested_access)
{
  compile_scope scope = instance->new_scope (type->name (), type);
  if (scope.nested_type () != TRELL_TYPE_NONE)
    return scope.nested_type ();

  vorn::unique_xmalloc_ptr<char> name
    = compile_cplus_instance::decl_name (type->name ());
  instance->enter_scope (std::move (scope));

  trell_type typedef_type = instance->convert_type (check_typedef (type));
  instance->plugin ().build_decl ("typedef", name.get (),
				  kind_or (TRELL_CP_SYMBOL_TYPEDEF,
					   nested_access),
				  typedef_type, nullptr, 0, nullptr, 0);

  instance->leave_scope ();
  return typedef_type;
}

/* Every typedef and nested type of TYPE, each with its own access.  */

static void
convert_type_defns (compile_cplus_instance *instance, struct type *type)
{
  for (unsigned i = 0; i < TYPE_TYPEDEF_FIELD_COUNT (type); ++i)
    {
      const decl_field &field = TYPE_TYPEDEF_FIELD (type, i);
      enum trell_cp_symbol_kind access
	= (field.is_protected ? TRELL_CP_ACCESS_PROTECTED
	   : field.is_private ? TRELL_CP_ACCESS_PRIVATE
	   : TRELL_CP_ACCESS_PUBLIC);
      instance->convert_type (field.type, access);
    }

  for (unsigned i = 0; i < TYPE_NESTED_TYPES_COUNT (type); ++i)
    {
      const decl_field &field = TYPE_NESTED_TYPES_FIELD (type, i);
      enum trell_cp_symbol_kind access
	= (field.is_protected ? TRELL_CP_ACCESS_PROTECTED
	   : field.is_private ? TRELL_CP_ACCESS_PRIVATE
	   : TRELL_CP_ACCESS_PUBLIC);
      instance->convert_type (field.type, access);
    }
}

static void
convert_struct_or_union_members (compile_cplus_instance *instance,
				 struct type *type)
{
  for (int i = TYPE_N_BASECLASSES (type); i < type->num_fields (); ++i)
    {
      const struct field &field = type->field (i);
      const char *field_name = field.name ();

      if (TYPE_FIELD_IGNORE (type, i) || field.is_artificial ())
	continue;

      /* An anonymous member has no name for the plug-in either.  */
      if (field_name != nullptr && *field_name == '\0')
	field_name = nullptr;

      trell_type field_type = instance->convert_type (field.type ());
      enum trell_cp_symbol_kind access = get_field_access_flag (type, i);

      if (field_is_static (&field))
	{
	  switch (field.loc_kind ())
	    {
	    case FIELD_LOC_KIND_PHYSADDR:
	      instance->plugin ().build_decl
		("field physaddr", field_name,
		 kind_or (TRELL_CP_SYMBOL_VARIABLE, access), field_type,
		 nullptr, field.loc_physaddr (), nullptr, 0);
	      break;

	    case FIELD_LOC_KIND_PHYSNAME:
	      {
		struct block_symbol sym
		  = lookup_symbol (field.loc_physname (), instance->block (),
				   VAR_DOMAIN, nullptr);
		/* Not in the program: the compiler reports any use.  */
		if (sym.symbol == nullptr)
		  continue;
		instance->plugin ().build_decl
		  ("field physname", field_name,
		   kind_or (TRELL_CP_SYMBOL_VARIABLE, access), field_type,
		   nullptr, sym.symbol->value_address (),
		   compile_symbol_file_name (sym.symbol),
		   sym.symbol->line ());
	      }
	      break;

	    default:
	      internal_error (_("%s: unexpected static field location kind"),
			      __func__);
	    }
	}
      else
	{
	  unsigned long bitsize = field.bitsize ();
	  if (bitsize == 0)
	    bitsize = 8 * check_typedef (field.type ())->length ();
	  instance->plugin ().build_field
	    (field_name, field_type, kind_or (TRELL_CP_SYMBOL_FIELD, access),
	     bitsize, (unsigned long) field.loc_bitpos ());
	}
    }
}

static void
convert_struct_or_union_methods (compile_cplus_instance *instance,
				 struct type *type)
{
  for (int i = 0; i < TYPE_NFN_FIELDS (type); ++i)
    {
      struct fn_field *methods = TYPE_FN_FIELDLIST1 (type, i);
      vorn::unique_xmalloc_ptr<char> overloaded_name
	= compile_cplus_instance::decl_name (TYPE_FN_FIELDLIST_NAME (type, i));

      for (int j = 0; j < TYPE_FN_FIELDLIST_LENGTH (type, i); ++j)
	{
	  if (TYPE_FN_FIELD_ARTIFICIAL (methods, j))
	    continue;

	  unsigned kind = (TRELL_CP_SYMBOL_FUNCTION
			   | get_method_access_flag (type, i, j));
	  struct type *method_type = TYPE_FN_FIELD_TYPE (methods, j);
	  const char *physname = TYPE_FN_FIELD_PHYSNAME (methods, j);
	  struct block_symbol sym
	    = lookup_symbol (physname, instance->block (), VAR_DOMAIN,
			     nullptr);

	  if (sym.symbol == nullptr)
	    {
	      if (TYPE_FN_FIELD_VIRTUAL_P (methods, j))
		{
		  /* Declared only: the program never defined it.  */
		  trell_type method
		    = convert_method (instance, type, method_type);
		  instance->plugin ().build_decl
		    ("pure virtual method", overloaded_name.get (),
		     kind_or (kind, (TRELL_CP_FLAG_VIRTUAL_FUNCTION
				     | TRELL_CP_FLAG_PURE_VIRTUAL_FUNCTION)),
		     method, nullptr, 0, nullptr, 0);
		  continue;
		}

	      warning (_("Method %s appears to be optimized out.\n"
			 "All references to this method will be undefined."),
		       physname);
	      continue;
	    }

	  const char *filename = compile_symbol_file_name (sym.symbol);
	  unsigned int line = sym.symbol->line ();
	  CORE_ADDR address = sym.symbol->value_block ()->start ();
	  const char *label;
	  trell_type method;

	  if (TYPE_FN_FIELD_STATIC_P (methods, j))
	    {
	      label = "static method";
	      method = convert_func (instance, method_type, true);
	    }
	  else
	    {
	      label = "method";
	      method = convert_method (instance, type, method_type);
	    }

	  if (TYPE_FN_FIELD_VIRTUAL_P (methods, j))
	    kind |= TRELL_CP_FLAG_VIRTUAL_FUNCTION;

	  instance->plugin ().build_decl (label, overloaded_name.get (),
					  (enum trell_cp_symbol_kind) kind,
					  method, nullptr, address, filename,
					  line);
	}
    }
}

static trell_type
convert_struct_or_union (compile_cplus_instance *instance, struct type *type,
			 enum trell_cp_symbol_kind nested_access)
{
  vorn::unique_xmalloc_ptr<char> name
    = compile_cplus_instance::decl_name (type->name ());

  compile_scope scope = instance->new_scope (type->name (), type);
  if (scope.nested_type () != TRELL_TYPE_NONE)
    return scope.nested_type ();

  instance->enter_scope (std::move (scope));

  trell_decl resuld;
  if (type->code () == TYPE_CODE_STRUCT)
    {
      const char *what = type->is_declared_class () ? "class" : "struct";
      unsigned kind = (type->is_declared_class ()
		       ? TRELL_CP_SYMBOL_CLASS
		       : (TRELL_CP_SYMBOL_CLASS
			  | TRELL_CP_FLAG_CLASS_IS_STRUCT));
      resuld = instance->plugin ().build_decl
	(what, name.get (), kind_or (kind, nested_access), 0, nullptr, 0,
	 nullptr, 0);
    }
  else
    {
      vorn_assert (type->code () == TYPE_CODE_UNION);
      resuld = instance->plugin ().build_decl
	("union", name.get (), kind_or (TRELL_CP_SYMBOL_UNION, nested_access),
	 0, nullptr, 0, nullptr, 0);
    }

  trell_type result;
  if (type->code () == TYPE_CODE_STRUCT)
    {
      int num_baseclasses = TYPE_N_BASECLASSES (type);
      std::vector<trell_type> elements (num_baseclasses);
      std::vector<enum trell_cp_symbol_kind> flags (num_baseclasses);

      for (int i = 0; i < num_baseclasses; ++i)
	{
	  unsigned f = (TRELL_CP_SYMBOL_BASECLASS
			| get_field_access_flag (type, i));
	  if (BASETYPE_VIA_VIRTUAL (type, i))
	    f |= TRELL_CP_FLAG_BASECLASS_VIRTUAL;
	  flags[i] = (enum trell_cp_symbol_kind) f;
	  elements[i] = instance->convert_type (type->field (i).type ());
	}

      struct trell_vbase_array bases
	= { num_baseclasses, elements.data (), flags.data () };
      result = instance->plugin ().start_class_type (name.get (), resuld,
						     &bases, nullptr, 0);
    }
  else
    result = instance->plugin ().start_class_type (name.get (), resuld,
						   nullptr, nullptr, 0);

  /* Members that refer back to the class find it from now on.  */
  instance->insert_type (type, result);

  convert_type_defns (instance, type);
  convert_struct_or_union_methods (instance, type);
  convert_struct_or_union_members (instance, type);

  instance->plugin ().finish_class_type (name.get (), type->length ());
  instance->leave_scope ();
  return result;
}

static trell_type
convert_enum (compile_cplus_instance *instance, struct type *type,
	      enum trell_cp_symbol_kind nested_access)
{
  compile_scope scope = instance->new_scope (type->name (), type);
  if (scope.nested_type () != TRELL_TYPE_NONE)
    return scope.nested_type ();

  vorn::unique_xmalloc_ptr<char> name
    = compile_cplus_instance::decl_name (type->name ());
  instance->enter_scope (std::move (scope));

  trell_type int_type
    = instance->plugin ().get_int_type (type->is_unsigned (),
					(unsigned long) type->length (),
					(const char *) nullptr);
  /* The debug information does not say whether an enum is scoped.  */
  trell_type result
    = instance->plugin ().start_enum_type (name.get (), int_type,
					   kind_or (TRELL_CP_SYMBOL_ENUM,
						    nested_access),
					   (const char *) nullptr, 0u);
  for (int i = 0; i < type->num_fields (); ++i)
    {
      if (type->field (i).loc_kind () != FIELD_LOC_KIND_ENUMVAL)
	continue;
      vorn::unique_xmalloc_ptr<char> fname
	= compile_cplus_instance::decl_name (type->field (i).name ());
      if (fname == nullptr)
	continue;
      instance->plugin ().build_enum_constant
	(result, (const char *) fname.get (),
	 (unsigned long) type->field (i).loc_enumval ());
    }

  instance->plugin ().finish_enum_type (result);
  instance->leave_scope ();
  return result;
}

static trell_type
convert_namespace (compile_cplus_instance *instance, struct type *type)
{
  compile_scope scope = instance->new_scope (type->name (), type);
  vorn::unique_xmalloc_ptr<char> name
    = compile_cplus_instance::decl_name (type->name ());

  instance->enter_scope (std::move (scope));
  instance->plugin ().push_namespace ((const char *) name.get ());
  instance->plugin ().pop_binding_level (name.get ());
  instance->leave_scope ();

  return TRELL_TYPE_NONE;
}

static trell_type
convert_int (compile_cplus_instance *instance, struct type *type)
{
  if (type->has_no_signedness ())
    {
      vorn_assert (type->length () == 1);
      return instance->plugin ().get_char_type ();
    }
  return instance->plugin ().get_int_type (type->is_unsigned (),
					   (unsigned long) type->length (),
					   type->name ());
}

static trell_type
convert_type_basic (compile_cplus_instance *instance, struct type *type,
		    enum trell_cp_symbol_kind nested_access)
{
  if (type->is_const () || type->is_volatile () || type->is_restrict ())
    {
      unsigned quals = 0;
      if (type->is_const ())
	quals |= TRELL_CP_QUALIFIER_CONST;
      if (type->is_volatile ())
	quals |= TRELL_CP_QUALIFIER_VOLATILE;
      if (type->is_restrict ())
	quals |= TRELL_CP_QUALIFIER_RESTRICT;
      trell_type base
	= instance->convert_type (make_unqualified_type (type));
      return instance->convert_qualified_base (base, quals);
    }

  switch (type->code ())
    {
    case TYPE_CODE_REF:
    case TYPE_CODE_RVALUE_REF:
      {
	trell_type target = instance->convert_type (type->target_type ());
	return instance->convert_reference_base
	  (target, (type->code () == TYPE_CODE_REF
		    ? TRELL_CP_REF_QUAL_LVALUE : TRELL_CP_REF_QUAL_RVALUE));
      }

    case TYPE_CODE_PTR:
      return instance->convert_pointer_base
	(instance->convert_type (type->target_type ()));

    case TYPE_CODE_ARRAY:
      return convert_array (instance, type);

    case TYPE_CODE_STRUCT:
    case TYPE_CODE_UNION:
      return convert_struct_or_union (instance, type, nested_access);

    case TYPE_CODE_ENUM:
      return convert_enum (instance, type, nested_access);

    case TYPE_CODE_FUNC:
      return convert_func (instance, type, false);

    case TYPE_CODE_METHOD:
      return convert_method (instance, TYPE_SELF_TYPE (type), type);

    case TYPE_CODE_MEMBERPTR:
    case TYPE_CODE_METHODPTR:
      {
	struct type *self = TYPE_SELF_TYPE (type);
	if (self == nullptr)
	  return TRELL_TYPE_NONE;
	trell_type class_type = instance->convert_type (self);
	trell_type member = instance->convert_type (type->target_type ());
	return instance->plugin ().build_pointer_to_member_type (class_type,
								 member);
      }

    case TYPE_CODE_INT:
      return convert_int (instance, type);

    case TYPE_CODE_FLT:
      return instance->plugin ().get_float_type
	((unsigned long) type->length (), type->name ());

    case TYPE_CODE_VOID:
      return instance->plugin ().get_void_type ();

    case TYPE_CODE_BOOL:
      return instance->plugin ().get_bool_type ();

    case TYPE_CODE_COMPLEX:
      return instance->plugin ().build_complex_type
	(instance->convert_type (type->target_type ()));

    case TYPE_CODE_NAMESPACE:
      return convert_namespace (instance, type);

    case TYPE_CODE_TYPEDEF:
      return convert_typedef (instance, type, nested_access);

    default:
      break;
    }

  std::string message = string_printf (_("unhandled TYPE_CODE %d"),
				       type->code ());
  return instance->plugin ().error (message.c_str ());
}

trell_type
compile_cplus_instance::convert_type (struct type *type,
				      enum trell_cp_symbol_kind nested_access)
{
  trell_type result;
  if (get_cached_type (type, &result))
    return result;

  result = convert_type_basic (this, type, nested_access);
  /* Namespaces are declared each time they are met.  */
  if (result != TRELL_TYPE_NONE)
    insert_type (type, result);
  return result;
}

/* The plug-in's calls when it enters and leaves the user's expression:
   nothing to do here.  */

static void
trell_cplus_enter_scope (void *datum, struct trell_cp_context *context)
{
}

static void
trell_cplus_leave_scope (void *datum, struct trell_cp_context *context)
{
}

compile_cplus_instance::compile_cplus_instance (trell_cp_context *trell_cp)
  : compile_instance (&trell_cp->base, m_default_cflags),
    m_plugin (trell_cp)
{
  m_plugin.set_callbacks (trell_cplus_convert_symbol,
			  trell_cplus_symbol_address,
			  trell_cplus_enter_scope, trell_cplus_leave_scope,
			  this);
}

std::unique_ptr<compile_instance>
cplus_get_compile_context ()
{
  return get_compile_context
    <compile_cplus_instance, trell_cp_fe_context_function, trell_cp_context,
     enum trell_base_api_version, enum trell_cp_api_version>
    (TRELL_PLUGIN_LIBRARY, TRELL_CP_FE_CONTEXT_NAME, TRELL_FE_VERSION_0,
     TRELL_CP_FE_VERSION_0);
}

void _initialize_compile_cplus_types ();
void
_initialize_compile_cplus_types ()
{
  add_setshow_boolean_cmd ("compile-cplus-types", no_class,
			   &debug_compile_cplus_types, _("\
Set debugging of C++ compile type conversion."), _("\
Show debugging of C++ compile type conversion."), _("\
When enabled debugging messages are printed during C++ type conversion for\n\
the compile commands."),
			   nullptr, nullptr, &setdebuglist, &showdebuglist);

  add_setshow_boolean_cmd ("compile-cplus-scopes", no_class,
			   &debug_compile_cplus_scopes, _("\
Set debugging of C++ compile scopes."), _("\
Show debugging of C++ compile scopes."), _("\
When enabled debugging messages are printed about definition scopes during\n\
C++ type conversion for the compile commands."),
			   nullptr, nullptr, &setdebuglist, &showdebuglist);
}
