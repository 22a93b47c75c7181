// Target descriptions: the model's builders and queries, the predefined
// register types, walking a description and writing it as XML.

#include "vorn/defs.h"
#include "vorn/target-descriptions.h"

#include <cstdarg>

#include "vorn/arch-utils.h"
#include "vorn/vorn_bfd.h"
#include "vornsupport/common-utils.h"

/* The predefined types, one per kind below TDESC_TYPE_VECTOR, in kind
   order; shared by every description.  */
static tdesc_type_builtin predefined_types[] = {
  { "bool", TDESC_TYPE_BOOL },
  { "int8", TDESC_TYPE_INT8 },
  { "int16", TDESC_TYPE_INT16 },
  { "int32", TDESC_TYPE_INT32 },
  { "int64", TDESC_TYPE_INT64 },
  { "int128", TDESC_TYPE_INT128 },
  { "uint8", TDESC_TYPE_UINT8 },
  { "uint16", TDESC_TYPE_UINT16 },
  { "uint32", TDESC_TYPE_UINT32 },
  { "uint64", TDESC_TYPE_UINT64 },
  { "uint128", TDESC_TYPE_UINT128 },
  { "code_ptr", TDESC_TYPE_CODE_PTR },
  { "data_ptr", TDESC_TYPE_DATA_PTR },
  { "ieee_half", TDESC_TYPE_IEEE_HALF },
  { "ieee_single", TDESC_TYPE_IEEE_SINGLE },
  { "ieee_double", TDESC_TYPE_IEEE_DOUBLE },
  { "arm_fpa_ext", TDESC_TYPE_ARM_FPA_EXT },
  { "i387_ext", TDESC_TYPE_I387_EXT },
  { "bfloat16", TDESC_TYPE_BFLOAT16 },
};

static tdesc_type *
tdesc_predefined_type (enum tdesc_type_kind kind)
{
  for (tdesc_type_builtin &type : predefined_types)
    if (type.kind == kind)
      return &type;
  internal_error (_("%s: bad predefined tdesc type"), __func__);
}

/* Equal when both lists hold pairwise the same or equal elements.  */

template<typename T>
static bool
elements_equal (const std::vector<std::unique_ptr<T>> &a,
		const std::vector<std::unique_ptr<T>> &b)
{
  if (a.size () != b.size ())
    return false;
  for (size_t i = 0; i < a.size (); i++)
    if (a[i] != b[i] && !(*a[i] == *b[i]))
      return false;
  return true;
}

/* Registers.  */

tdesc_reg::tdesc_reg (struct tdesc_feature *feature, const std::string &name_,
		      int regnum, int save_restore_, const char *group_,
		      int bitsize_, const char *type_)
  : name (name_), target_regnum (regnum), save_restore (save_restore_),
    group (group_ != nullptr ? group_ : ""), bitsize (bitsize_),
    type (type_ != nullptr ? type_ : "<unknown>")
{
  /* "int" and "float" stand for the architecture's own types.  */
  tdesc_type = tdesc_named_type (feature, type.c_str ());
}

bool
tdesc_reg::operator== (const tdesc_reg &other) const
{
  return (name == other.name && target_regnum == other.target_regnum
	  && save_restore == other.save_restore && bitsize == other.bitsize
	  && group == other.group && type == other.type);
}

/* Features and descriptions.  */

void
tdesc_feature::accept (tdesc_element_visitor &v) const
{
  v.visit_pre (this);
  for (const tdesc_type_up &type : types)
    type->accept (v);
  for (const tdesc_reg_up &reg : registers)
    reg->accept (v);
  v.visit_post (this);
}

bool
tdesc_feature::operator== (const tdesc_feature &other) const
{
  return (name == other.name && elements_equal (registers, other.registers)
	  && elements_equal (types, other.types));
}

void
target_desc::accept (tdesc_element_visitor &v) const
{
  v.visit_pre (this);
  for (const tdesc_feature_up &feature : features)
    feature->accept (v);
  v.visit_post (this);
}

bool
target_desc::operator== (const target_desc &other) const
{
  return (arch == other.arch && osabi == other.osabi
	  && elements_equal (features, other.features));
}

void
target_desc_deleter::operator() (struct target_desc *target_desc) const
{
  delete target_desc;
}

target_desc_up
allocate_target_description ()
{
  return target_desc_up (new target_desc ());
}

void
set_tdesc_architecture (target_desc *target_desc,
			const struct bfd_arch_info *arch)
{
  target_desc->arch = arch;
}

void
set_tdesc_architecture (target_desc *target_desc, const char *name)
{
  set_tdesc_architecture (target_desc, bfd_scan_arch (name));
}

void
set_tdesc_osabi (target_desc *target_desc, enum vorn_osabi osabi)
{
  target_desc->osabi = osabi;
}

void
set_tdesc_osabi (target_desc *target_desc, const char *name)
{
  set_tdesc_osabi (target_desc, osabi_from_tdesc_string (name));
}

void
tdesc_add_compatible (target_desc *target_desc,
		      const struct bfd_arch_info *compatible)
{
  if (compatible == nullptr)
    return;

  for (const tdesc_compatible_info_up &compat : target_desc->compatible)
    if (compat->arch () == compatible)
      internal_error (_("Attempted to add duplicate "
			"compatible architecture \"%s\""),
		      compatible->printable_name);

  target_desc->compatible.push_back
    (tdesc_compatible_info_up (new tdesc_compatible_info (compatible)));
}

void
set_tdesc_property (target_desc *target_desc, const char *key,
		    const char *value)
{
  vorn_assert (key != NULL && value != NULL);

  if (tdesc_property (target_desc, key) != nullptr)
    internal_error (_("Attempted to add duplicate property \"%s\""), key);

  target_desc->properties.emplace_back (key, value);
}

tdesc_feature *
tdesc_create_feature (target_desc *tdesc, const char *name)
{
  tdesc_feature *new_feature = new tdesc_feature (name);
  tdesc->features.emplace_back (new_feature);
  return new_feature;
}

void
tdesc_create_reg (tdesc_feature *feature, const char *name, int regnum,
		  int save_restore, const char *group, int bitsize,
		  const char *type)
{
  feature->registers.emplace_back
    (new tdesc_reg (feature, name, regnum, save_restore, group, bitsize,
		    type));
}

tdesc_type *
tdesc_create_vector (tdesc_feature *feature, const char *name,
		     tdesc_type *field_type, int count)
{
  tdesc_type_vector *type = new tdesc_type_vector (name, field_type, count);
  feature->types.emplace_back (type);
  return type;
}

/* A new type of KIND and SIZE with fields, appended to FEATURE.  */

static tdesc_type_with_fields *
create_with_fields (tdesc_feature *feature, const char *name,
		    enum tdesc_type_kind kind, int size)
{
  tdesc_type_with_fields *type
    = new tdesc_type_with_fields (name, kind, size);
  feature->types.emplace_back (type);
  return type;
}

tdesc_type_with_fields *
tdesc_create_struct (tdesc_feature *feature, const char *name)
{
  return create_with_fields (feature, name, TDESC_TYPE_STRUCT, 0);
}

tdesc_type_with_fields *
tdesc_create_union (tdesc_feature *feature, const char *name)
{
  return create_with_fields (feature, name, TDESC_TYPE_UNION, 0);
}

tdesc_type_with_fields *
tdesc_create_flags (tdesc_feature *feature, const char *name, int size)
{
  vorn_assert (size > 0);
  return create_with_fields (feature, name, TDESC_TYPE_FLAGS, size);
}

tdesc_type_with_fields *
tdesc_create_enum (tdesc_feature *feature, const char *name, int size)
{
  vorn_assert (size > 0);
  return create_with_fields (feature, name, TDESC_TYPE_ENUM, size);
}

void
tdesc_set_struct_size (tdesc_type_with_fields *type, int size)
{
  vorn_assert (type->kind == TDESC_TYPE_STRUCT);
  vorn_assert (size > 0);
  type->size = size;
}

void
tdesc_add_field (tdesc_type_with_fields *type, const char *field_name,
		 tdesc_type *field_type)
{
  vorn_assert (type->kind == TDESC_TYPE_UNION
	       || type->kind == TDESC_TYPE_STRUCT);
  type->fields.emplace_back (field_name, field_type, -1, -1);
}

void
tdesc_add_typed_bitfield (tdesc_type_with_fields *type,
			  const char *field_name, int start, int end,
			  tdesc_type *field_type)
{
  vorn_assert (type->kind == TDESC_TYPE_STRUCT
	       || type->kind == TDESC_TYPE_FLAGS);
  vorn_assert (start >= 0 && end >= start);
  type->fields.emplace_back (field_name, field_type, start, end);
}

void
tdesc_add_bitfield (tdesc_type_with_fields *type, const char *field_name,
		    int start, int end)
{
  tdesc_type *field_type
    = tdesc_predefined_type (type->size > 4 ? TDESC_TYPE_UINT64
			     : TDESC_TYPE_UINT32);
  tdesc_add_typed_bitfield (type, field_name, start, end, field_type);
}

void
tdesc_add_flag (tdesc_type_with_fields *type, int start,
		const char *flag_name)
{
  vorn_assert (type->kind == TDESC_TYPE_FLAGS
	       || type->kind == TDESC_TYPE_STRUCT);
  type->fields.emplace_back (flag_name,
			     tdesc_predefined_type (TDESC_TYPE_BOOL),
			     start, start);
}

void
tdesc_add_enum_value (tdesc_type_with_fields *type, int value,
		      const char *name)
{
  vorn_assert (type->kind == TDESC_TYPE_ENUM);
  type->fields.emplace_back (name, tdesc_predefined_type (TDESC_TYPE_INT32),
			     value, -1);
}

/* Queries.  */

tdesc_type *
tdesc_named_type (const tdesc_feature *feature, const char *id)
{
  /* A feature's own type may hide a predefined name.  */
  for (const tdesc_type_up &type : feature->types)
    if (type->name == id)
      return type.get ();

  for (tdesc_type_builtin &type : predefined_types)
    if (type.name == id)
      return &type;

  return nullptr;
}

const struct bfd_arch_info *
tdesc_architecture (const struct target_desc *target_desc)
{
  return target_desc->arch;
}

const char *
tdesc_architecture_name (const struct target_desc *target_desc)
{
  if (target_desc->arch != nullptr)
    return target_desc->arch->printable_name;
  return nullptr;
}

enum vorn_osabi
tdesc_osabi (const struct target_desc *target_desc)
{
  return target_desc->osabi;
}

const char *
tdesc_osabi_name (const struct target_desc *target_desc)
{
  enum vorn_osabi osabi = tdesc_osabi (target_desc);
  if (osabi > VORN_OSABI_UNKNOWN && osabi < VORN_OSABI_INVALID)
    return vornarch_osabi_name (osabi);
  return nullptr;
}

const std::vector<tdesc_compatible_info_up> &
tdesc_compatible_info_list (const target_desc *target_desc)
{
  return target_desc->compatible;
}

const char *
tdesc_compatible_info_arch_name (const tdesc_compatible_info_up &compatible)
{
  return compatible->arch ()->printable_name;
}

bool
tdesc_compatible_p (const struct target_desc *target_desc,
		    const struct bfd_arch_info *arch)
{
  for (const tdesc_compatible_info_up &compat : target_desc->compatible)
    {
      if (compat->arch () == arch
	  || arch->compatible (arch, compat->arch ()) != nullptr
	  || compat->arch ()->compatible (compat->arch (), arch) != nullptr)
	return true;
    }
  return false;
}

const char *
tdesc_property (const struct target_desc *target_desc, const char *key)
{
  for (const property &prop : target_desc->properties)
    if (prop.key == key)
      return prop.value.c_str ();
  return nullptr;
}

int
tdesc_has_registers (const struct target_desc *target_desc)
{
  if (target_desc == nullptr)
    return 0;
  for (const tdesc_feature_up &feature : target_desc->features)
    if (!feature->registers.empty ())
      return 1;
  return 0;
}

const tdesc_feature *
tdesc_find_feature (const struct target_desc *target_desc, const char *name)
{
  for (const tdesc_feature_up &feature : target_desc->features)
    if (feature->name == name)
      return feature.get ();
  return nullptr;
}

const char *
tdesc_feature_name (const struct tdesc_feature *feature)
{
  return feature->name.c_str ();
}

const char *
tdesc_get_features_xml (const target_desc *tdesc)
{
  if (tdesc->xmltarget == nullptr)
    {
      std::string buffer ("@");
      print_xml_feature v (&buffer);
      tdesc->accept (v);
      tdesc->xmltarget = make_unique_xstrdup (buffer.c_str ());
    }
  return tdesc->xmltarget.get ();
}

const struct target_desc *
target_current_description ()
{
  /* No target or setting names a description yet.  */
  return nullptr;
}

/* The XML writer.  */

void
print_xml_feature::add_line (const std::string &str)
{
  string_appendf (*m_buffer, "%*s", m_depth, "");
  string_appendf (*m_buffer, "%s", str.c_str ());
  string_appendf (*m_buffer, "\n");
}

void
print_xml_feature::add_line (const char *fmt, ...)
{
  std::string tmp;
  va_list ap;
  va_start (ap, fmt);
  string_vappendf (tmp, fmt, ap);
  va_end (ap);
  add_line (tmp);
}

void
print_xml_feature::visit_pre (const target_desc *e)
{
  add_line ("<?xml version=\"1.0\"?>");
  add_line ("<!DOCTYPE target SYSTEM \"vorn-target.dtd\">");
  add_line ("<target>");
  m_depth += 2;

  if (tdesc_architecture_name (e) != nullptr)
    add_line ("<architecture>%s</architecture>", tdesc_architecture_name (e));
  if (tdesc_osabi_name (e) != nullptr)
    add_line ("<osabi>%s</osabi>", tdesc_osabi_name (e));
  for (const tdesc_compatible_info_up &c : tdesc_compatible_info_list (e))
    add_line ("<compatible>%s</compatible>",
	      tdesc_compatible_info_arch_name (c));
}

void
print_xml_feature::visit_post (const target_desc *e)
{
  m_depth -= 2;
  add_line ("</target>");
}

void
print_xml_feature::visit_pre (const tdesc_feature *e)
{
  add_line ("<feature name=\"%s\">", e->name.c_str ());
  m_depth += 2;
}

void
print_xml_feature::visit_post (const tdesc_feature *e)
{
  m_depth -= 2;
  add_line ("</feature>");
}

void
print_xml_feature::visit (const tdesc_type_builtin *t)
{
  error (_("xml output is not supported for type \"%s\"."), t->name.c_str ());
}

void
print_xml_feature::visit (const tdesc_type_vector *t)
{
  add_line ("<vector id=\"%s\" type=\"%s\" count=\"%d\"/>",
	    t->name.c_str (), t->element_type->name.c_str (), t->count);
}

void
print_xml_feature::visit (const tdesc_type_with_fields *t)
{
  static const char *types[] = { "struct", "union", "flags", "enum" };
  if (t->kind < TDESC_TYPE_STRUCT || t->kind > TDESC_TYPE_ENUM)
    error (_("xml output is not supported for type \"%s\"."),
	   t->name.c_str ());
  const char *kind = types[t->kind - TDESC_TYPE_STRUCT];

  std::string tmp = string_printf ("<%s id=\"%s\"", kind, t->name.c_str ());
  if (t->kind != TDESC_TYPE_UNION && t->size > 0)
    string_appendf (tmp, " size=\"%d\"", t->size);
  tmp += ">";
  add_line (tmp);

  for (const tdesc_type_field &f : t->fields)
    {
      if (t->kind == TDESC_TYPE_UNION)
	tmp = string_printf ("  <field name=\"%s\" type=\"%s\"/>",
			     f.name.c_str (), f.type->name.c_str ());
      else if (t->kind == TDESC_TYPE_ENUM)
	tmp = string_printf ("  <evalue name=\"%s\" value=\"%d\"/>",
			     f.name.c_str (), f.start);
      else
	{
	  tmp = string_printf ("  <field name=\"%s\"", f.name.c_str ());
	  if (f.start != -1)
	    string_appendf (tmp, " start=\"%d\" end=\"%d\"", f.start, f.end);
	  string_appendf (tmp, " type=\"%s\"/>", f.type->name.c_str ());
	}
      add_line (tmp);
    }

  add_line ("</%s>", kind);
}

void
print_xml_feature::visit (const tdesc_reg *r)
{
  std::string tmp = string_printf
    ("<reg name=\"%s\" bitsize=\"%d\" type=\"%s\" regnum=\"%ld\"",
     r->name.c_str (), r->bitsize, r->type.c_str (), r->target_regnum);
  if (!r->group.empty ())
    string_appendf (tmp, " group=\"%s\"", r->group.c_str ());
  if (r->save_restore == 0)
    tmp += " save-restore=\"no\"";
  tmp += "/>";
  add_line (tmp);
}
