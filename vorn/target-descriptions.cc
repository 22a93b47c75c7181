// Target descriptions: the model's builders and queries, the predefined
// register types, walking a description and writing it as XML.

#include "vorn/defs.h"
#include "vorn/target-descriptions.h"

#include <cstdarg>

#include <algorithm>
#include <cstring>

#include "vorn/arch-utils.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-option.h"
#include "vorn/command.h"
#include "vorn/inferior.h"
#include "vorn/reggroups.h"
#include "vorn/target.h"
#include "vorn/vorn_bfd.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"
#include "vorn/utils.h"
#include "vorn/xml-tdesc.h"
#include "vorn/completer.h"
#include "vornsupport/pathstuff.h"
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

/* Which description each inferior uses.  */

struct target_desc_info
{
  /* A search has finished; TDESC holds its result.  */
  bool fetched = false;
  /* Not owned: descriptions live in the reader's cache or in the
     architecture code.  */
  const struct target_desc *tdesc = nullptr;
  /* The file "set tdesc filename" named, or empty.  */
  std::string filename;
};

static struct target_desc_info *
get_tdesc_info (struct inferior *inf)
{
  if (inf->tdesc_info == nullptr)
    inf->tdesc_info = new target_desc_info;
  return inf->tdesc_info;
}

static struct target_desc_info *
get_current_tdesc_info ()
{
  return get_tdesc_info (current_inferior ());
}

bool
target_desc_info_from_user_p (struct target_desc_info *info)
{
  return info != nullptr && !info->filename.empty ();
}

void
copy_inferior_target_desc_info (struct inferior *destinf,
				struct inferior *srcinf)
{
  *get_tdesc_info (destinf) = *get_tdesc_info (srcinf);
}

void
target_desc_info_free (struct target_desc_info *tdesc_info)
{
  delete tdesc_info;
}

void
target_find_description ()
{
  target_desc_info *tdesc_info = get_current_tdesc_info ();

  /* A target may have found its description while it opened or created
     the inferior.  */
  if (tdesc_info->fetched)
    return;

  tdesc_info->tdesc = nullptr;
  if (!tdesc_info->filename.empty ())
    tdesc_info->tdesc
      = file_read_description_xml (tdesc_info->filename.c_str ());

  if (tdesc_info->tdesc == nullptr)
    tdesc_info->tdesc
      = target_read_description_xml (current_inferior_top_target ());

  if (tdesc_info->tdesc == nullptr)
    tdesc_info->tdesc = current_inferior_top_target ()->read_description ();

  if (tdesc_info->tdesc != nullptr)
    {
      struct vornarch_info info;
      info.target_desc = tdesc_info->tdesc;
      if (!vornarch_update_p (info))
	warning (_("Architecture rejected target-supplied description"));
      else if (tdesc_has_registers (tdesc_info->tdesc)
	       && tdesc_arch_regs_empty (target_vornarch ()))
	warning (_("Target-supplied registers are not supported "
		   "by the current architecture"));
    }

  /* Rejected or not, the search is done.  */
  tdesc_info->fetched = true;
}

void
target_clear_description ()
{
  target_desc_info *tdesc_info = get_current_tdesc_info ();
  if (!tdesc_info->fetched)
    return;

  tdesc_info->fetched = false;
  tdesc_info->tdesc = nullptr;

  struct vornarch_info info;
  if (!vornarch_update_p (info))
    internal_error (_("Could not remove target-supplied description"));
}

const struct target_desc *
target_current_description ()
{
  target_desc_info *tdesc_info = get_current_tdesc_info ();
  if (tdesc_info->fetched)
    return tdesc_info->tdesc;
  return nullptr;
}

/* "set tdesc filename" and "unset tdesc filename".  */

static void
set_tdesc_filename_cmd (const std::string &filename)
{
  get_current_tdesc_info ()->filename = filename;
  target_clear_description ();
  target_find_description ();
}

static const std::string &
get_tdesc_filename_cmd ()
{
  return get_current_tdesc_info ()->filename;
}

static void
show_tdesc_filename_cmd (struct ui_file *file, int from_tty,
			 struct cmd_list_element *c, const char *value)
{
  if (value != nullptr && *value != '\0')
    vorn_printf (file, _("The target description will be read from \"%s\".\n"),
		 value);
  else
    vorn_printf (file,
		 _("The target description will be read from the target.\n"));
}

static void
unset_tdesc_filename_cmd (const char *args, int from_tty)
{
  get_current_tdesc_info ()->filename.clear ();
  target_clear_description ();
  target_find_description ();
}

/* Registers of architectures built from a description.  */

struct tdesc_arch_reg
{
  tdesc_arch_reg (tdesc_reg *reg_, struct type *type_)
    : reg (reg_), type (type_)
  {
  }

  struct tdesc_reg *reg;
  /* Made on first request.  */
  struct type *type;
};

struct tdesc_arch_data
{
  /* By register number; a null REG is a number no register fills.  */
  std::vector<tdesc_arch_reg> arch_regs;

  vornarch_register_name_ftype *pseudo_register_name = nullptr;
  vornarch_register_type_ftype *pseudo_register_type = nullptr;
  vornarch_register_reggroup_p_ftype *pseudo_register_reggroup_p = nullptr;
};

void
tdesc_arch_data_deleter::operator() (struct tdesc_arch_data *data) const
{
  delete data;
}

static const registry<vornarch>::key<tdesc_arch_data> tdesc_data;

static struct tdesc_arch_data *
get_arch_data (struct vornarch *vornarch)
{
  tdesc_arch_data *result = tdesc_data.get (vornarch);
  if (result == nullptr)
    result = tdesc_data.emplace (vornarch);
  return result;
}

bool
tdesc_arch_regs_empty (struct vornarch *vornarch)
{
  return get_arch_data (vornarch)->arch_regs.empty ();
}

tdesc_arch_data_up
tdesc_data_alloc ()
{
  return tdesc_arch_data_up (new tdesc_arch_data ());
}

/* The register NAME of FEATURE, compared without regard to case.  */

static struct tdesc_reg *
tdesc_find_register_early (const struct tdesc_feature *feature,
			   const char *name)
{
  for (const tdesc_reg_up &reg : feature->registers)
    if (strcasecmp (reg->name.c_str (), name) == 0)
      return reg.get ();
  return nullptr;
}

int
tdesc_numbered_register (const struct tdesc_feature *feature,
			 struct tdesc_arch_data *data, int regno,
			 const char *name)
{
  struct tdesc_reg *reg = tdesc_find_register_early (feature, name);
  if (reg == nullptr)
    return 0;

  while ((int) data->arch_regs.size () <= regno)
    data->arch_regs.emplace_back (nullptr, nullptr);
  data->arch_regs[regno] = tdesc_arch_reg (reg, nullptr);
  return 1;
}

int
tdesc_numbered_register_choices (const struct tdesc_feature *feature,
				 struct tdesc_arch_data *data, int regno,
				 const char *const names[])
{
  for (int i = 0; names[i] != nullptr; i++)
    if (tdesc_numbered_register (feature, data, regno, names[i]))
      return 1;
  return 0;
}

int
tdesc_unnumbered_register (const struct tdesc_feature *feature,
			   const char *name)
{
  return tdesc_find_register_early (feature, name) != nullptr;
}

int
tdesc_register_bitsize (const struct tdesc_feature *feature,
			const char *name)
{
  struct tdesc_reg *reg = tdesc_find_register_early (feature, name);
  vorn_assert (reg != nullptr);
  return reg->bitsize;
}

bool
tdesc_found_register (struct tdesc_arch_data *data, int regno)
{
  vorn_assert (regno >= 0);
  return (regno < (int) data->arch_regs.size ()
	  && data->arch_regs[regno].reg != nullptr);
}

static struct tdesc_arch_reg *
tdesc_find_arch_register (struct vornarch *vornarch, int regno)
{
  struct tdesc_arch_data *data = get_arch_data (vornarch);
  if (regno < (int) data->arch_regs.size ())
    return &data->arch_regs[regno];
  return nullptr;
}

static struct tdesc_reg *
tdesc_find_register (struct vornarch *vornarch, int regno)
{
  struct tdesc_arch_reg *reg = tdesc_find_arch_register (vornarch, regno);
  return reg != nullptr ? reg->reg : nullptr;
}

const char *
tdesc_register_name (struct vornarch *vornarch, int regno)
{
  struct tdesc_reg *reg = tdesc_find_register (vornarch, regno);
  int num_regs = vornarch_num_regs (vornarch);

  if (reg != nullptr)
    return reg->name.c_str ();

  if (regno >= num_regs
      && regno < num_regs + vornarch_num_pseudo_regs (vornarch))
    {
      struct tdesc_arch_data *data = get_arch_data (vornarch);
      vorn_assert (data->pseudo_register_name != nullptr);
      return data->pseudo_register_name (vornarch, regno);
    }

  return "";
}

/* The debugger types of description types, made on demand; a type made
   once under a name serves every description type of that name.  */

static struct type *make_vorn_type (struct vornarch *vornarch,
				    struct tdesc_type *ttype);

class vorn_type_creator : public tdesc_element_visitor
{
public:
  explicit vorn_type_creator (struct vornarch *vornarch)
    : m_vornarch (vornarch)
  {
  }

  struct type *get_type () { return m_type; }

  void visit (const tdesc_type_builtin *e) override
  {
    const struct builtin_type *bt = builtin_type (m_vornarch);
    switch (e->kind)
      {
      case TDESC_TYPE_BOOL: m_type = bt->builtin_bool; return;
      case TDESC_TYPE_INT8: m_type = bt->builtin_int8; return;
      case TDESC_TYPE_INT16: m_type = bt->builtin_int16; return;
      case TDESC_TYPE_INT32: m_type = bt->builtin_int32; return;
      case TDESC_TYPE_INT64: m_type = bt->builtin_int64; return;
      case TDESC_TYPE_INT128: m_type = bt->builtin_int128; return;
      case TDESC_TYPE_UINT8: m_type = bt->builtin_uint8; return;
      case TDESC_TYPE_UINT16: m_type = bt->builtin_uint16; return;
      case TDESC_TYPE_UINT32: m_type = bt->builtin_uint32; return;
      case TDESC_TYPE_UINT64: m_type = bt->builtin_uint64; return;
      case TDESC_TYPE_UINT128: m_type = bt->builtin_uint128; return;
      case TDESC_TYPE_CODE_PTR: m_type = bt->builtin_func_ptr; return;
      case TDESC_TYPE_DATA_PTR: m_type = bt->builtin_data_ptr; return;
      default:
	break;
      }

    m_type = tdesc_find_type (m_vornarch, e->name.c_str ());
    if (m_type != nullptr)
      return;

    static const struct
    {
      enum tdesc_type_kind kind;
      const char *name;
      const struct floatformat **formats;
    } floats[] = {
      { TDESC_TYPE_IEEE_HALF, "builtin_type_ieee_half",
	floatformats_ieee_half },
      { TDESC_TYPE_IEEE_SINGLE, "builtin_type_ieee_single",
	floatformats_ieee_single },
      { TDESC_TYPE_IEEE_DOUBLE, "builtin_type_ieee_double",
	floatformats_ieee_double },
      { TDESC_TYPE_ARM_FPA_EXT, "builtin_type_arm_ext",
	floatformats_arm_ext },
      { TDESC_TYPE_I387_EXT, "builtin_type_i387_ext",
	floatformats_i387_ext },
      { TDESC_TYPE_BFLOAT16, "builtin_type_bfloat16",
	floatformats_bfloat16 },
    };
    for (const auto &f : floats)
      if (f.kind == e->kind)
	{
	  m_type = arch_float_type (m_vornarch, -1, f.name, f.formats);
	  return;
	}

    internal_error (_("Type \"%s\" has an unknown kind %d"),
		    e->name.c_str (), e->kind);
  }

  void visit (const tdesc_type_vector *e) override
  {
    m_type = tdesc_find_type (m_vornarch, e->name.c_str ());
    if (m_type != nullptr)
      return;

    struct type *element_vorn_type = make_vorn_type (m_vornarch,
						    e->element_type);
    m_type = init_vector_type (element_vorn_type, e->count);
    m_type->set_name (xstrdup (e->name.c_str ()));
  }

  void visit (const tdesc_type_with_fields *e) override
  {
    m_type = tdesc_find_type (m_vornarch, e->name.c_str ());
    if (m_type != nullptr)
      return;

    switch (e->kind)
      {
      case TDESC_TYPE_STRUCT:
	make_vorn_type_struct (e);
	return;
      case TDESC_TYPE_UNION:
	make_vorn_type_union (e);
	return;
      case TDESC_TYPE_FLAGS:
	make_vorn_type_flags (e);
	return;
      case TDESC_TYPE_ENUM:
	make_vorn_type_enum (e);
	return;
      default:
	break;
      }

    internal_error (_("Type \"%s\" has an unknown kind %d"),
		    e->name.c_str (), e->kind);
  }

private:
  void make_vorn_type_struct (const tdesc_type_with_fields *e)
  {
    m_type = arch_composite_type (m_vornarch, nullptr, TYPE_CODE_STRUCT);
    m_type->set_name (xstrdup (e->name.c_str ()));

    for (const tdesc_type_field &f : e->fields)
      {
	if (f.start != -1 && f.end != -1)
	  {
	    /* A bit field, placed by its bits rather than laid out.  */
	    struct type *field_vorn_type;
	    if (f.type != nullptr)
	      field_vorn_type = make_vorn_type (m_vornarch, f.type);
	    else if (e->size > 4)
	      field_vorn_type = builtin_type (m_vornarch)->builtin_uint64;
	    else
	      field_vorn_type = builtin_type (m_vornarch)->builtin_uint32;

	    struct field *fld
	      = append_composite_type_field_raw (m_type,
						 xstrdup (f.name.c_str ()),
						 field_vorn_type);
	    int bitsize = f.end - f.start + 1;
	    int total_size = e->size * TARGET_CHAR_BIT;
	    if (vornarch_byte_order (m_vornarch) == BFD_ENDIAN_BIG)
	      fld->set_loc_bitpos (total_size - f.start - bitsize);
	    else
	      fld->set_loc_bitpos (f.start);
	    fld->set_bitsize (bitsize);
	  }
	else
	  {
	    vorn_assert (f.start == -1 && f.end == -1);
	    struct type *field_vorn_type = make_vorn_type (m_vornarch, f.type);
	    append_composite_type_field (m_type, xstrdup (f.name.c_str ()),
					 field_vorn_type);
	  }
      }

    if (e->size != 0)
      m_type->set_length (e->size);
  }

  void make_vorn_type_union (const tdesc_type_with_fields *e)
  {
    m_type = arch_composite_type (m_vornarch, nullptr, TYPE_CODE_UNION);
    m_type->set_name (xstrdup (e->name.c_str ()));

    for (const tdesc_type_field &f : e->fields)
      {
	struct type *field_vorn_type = make_vorn_type (m_vornarch, f.type);
	append_composite_type_field (m_type, xstrdup (f.name.c_str ()),
				     field_vorn_type);

	/* A union of vectors is a vector itself.  */
	if (field_vorn_type->is_vector ())
	  m_type->set_is_vector (true);
      }
  }

  void make_vorn_type_flags (const tdesc_type_with_fields *e)
  {
    m_type = arch_flags_type (m_vornarch, e->name.c_str (),
			      e->size * TARGET_CHAR_BIT);

    for (const tdesc_type_field &f : e->fields)
      {
	int bitsize = f.end - f.start + 1;
	vorn_assert (f.type != nullptr);
	struct type *field_vorn_type = make_vorn_type (m_vornarch, f.type);
	append_flags_type_field (m_type, f.start, bitsize,
				 field_vorn_type, f.name.c_str ());
      }
  }

  void make_vorn_type_enum (const tdesc_type_with_fields *e)
  {
    m_type = arch_type (m_vornarch, TYPE_CODE_ENUM,
			e->size * TARGET_CHAR_BIT, e->name.c_str ());
    m_type->set_is_unsigned (true);

    m_type->alloc_fields (e->fields.size ());
    int i = 0;
    for (const tdesc_type_field &f : e->fields)
      {
	struct field &fld = m_type->field (i++);
	fld.set_name (xstrdup (f.name.c_str ()));
	fld.set_loc_enumval (f.start);
      }
  }

  struct vornarch *m_vornarch;
  struct type *m_type = nullptr;
};

static struct type *
make_vorn_type (struct vornarch *vornarch, struct tdesc_type *ttype)
{
  vorn_type_creator creator (vornarch);
  ttype->accept (creator);
  return creator.get_type ();
}

struct type *
tdesc_find_type (struct vornarch *vornarch, const char *id)
{
  tdesc_arch_data *data = get_arch_data (vornarch);
  for (const tdesc_arch_reg &reg : data->arch_regs)
    if (reg.reg != nullptr && reg.reg->tdesc_type != nullptr
	&& reg.type != nullptr && reg.reg->tdesc_type->name == id)
      return reg.type;
  return nullptr;
}

struct type *
tdesc_register_type (struct vornarch *vornarch, int regno)
{
  struct tdesc_arch_reg *arch_reg = tdesc_find_arch_register (vornarch,
							      regno);
  struct tdesc_reg *reg = arch_reg != nullptr ? arch_reg->reg : nullptr;
  int num_regs = vornarch_num_regs (vornarch);
  int num_pseudo_regs = vornarch_num_pseudo_regs (vornarch);

  if (reg == nullptr && regno >= num_regs
      && regno < num_regs + num_pseudo_regs)
    {
      struct tdesc_arch_data *data = get_arch_data (vornarch);
      vorn_assert (data->pseudo_register_type != nullptr);
      return data->pseudo_register_type (vornarch, regno);
    }

  if (reg == nullptr)
    return builtin_type (vornarch)->builtin_int0;

  if (arch_reg->type != nullptr)
    return arch_reg->type;

  const struct builtin_type *bt = builtin_type (vornarch);
  if (reg->tdesc_type != nullptr)
    arch_reg->type = make_vorn_type (vornarch, reg->tdesc_type);
  else if (reg->type == "float")
    {
      if (reg->bitsize == vornarch_float_bit (vornarch))
	arch_reg->type = bt->builtin_float;
      else if (reg->bitsize == vornarch_double_bit (vornarch))
	arch_reg->type = bt->builtin_double;
      else if (reg->bitsize == vornarch_long_double_bit (vornarch))
	arch_reg->type = bt->builtin_long_double;
      else
	{
	  warning (_("Register \"%s\" has an unsupported size (%d bits)"),
		   reg->name.c_str (), reg->bitsize);
	  arch_reg->type = bt->builtin_double;
	}
    }
  else if (reg->type == "int")
    {
      if (reg->bitsize == vornarch_long_bit (vornarch))
	arch_reg->type = bt->builtin_long;
      else if (reg->bitsize == TARGET_CHAR_BIT)
	arch_reg->type = bt->builtin_char;
      else if (reg->bitsize == vornarch_short_bit (vornarch))
	arch_reg->type = bt->builtin_short;
      else if (reg->bitsize == vornarch_int_bit (vornarch))
	arch_reg->type = bt->builtin_int;
      else if (reg->bitsize == vornarch_long_long_bit (vornarch))
	arch_reg->type = bt->builtin_long_long;
      else if (reg->bitsize == vornarch_ptr_bit (vornarch))
	arch_reg->type = bt->builtin_data_ptr;
      else
	{
	  warning (_("Register \"%s\" has an unsupported size (%d bits)"),
		   reg->name.c_str (), reg->bitsize);
	  arch_reg->type = bt->builtin_long;
	}
    }

  if (arch_reg->type == nullptr)
    internal_error (_("Register \"%s\" has an unknown type \"%s\""),
		    reg->name.c_str (), reg->type.c_str ());

  return arch_reg->type;
}

static int
tdesc_remote_register_number (struct vornarch *vornarch, int regno)
{
  struct tdesc_reg *reg = tdesc_find_register (vornarch, regno);
  return reg != nullptr ? reg->target_regnum : -1;
}

int
tdesc_register_in_reggroup_p (struct vornarch *vornarch, int regno,
			      const struct reggroup *reggroup)
{
  struct tdesc_reg *reg = tdesc_find_register (vornarch, regno);

  if (reg != nullptr && !reg->group.empty ()
      && reg->group == reggroup->name ())
    return 1;

  if (reg != nullptr
      && (reggroup == save_reggroup || reggroup == restore_reggroup))
    return reg->save_restore;

  return -1;
}

/* The register-group hook: the description, then the pseudo-register
   hook, then the default rule.  */

static int
tdesc_register_reggroup_p (struct vornarch *vornarch, int regno,
			   const struct reggroup *reggroup)
{
  int num_regs = vornarch_num_regs (vornarch);
  int num_pseudo_regs = vornarch_num_pseudo_regs (vornarch);

  if (regno >= num_regs && regno < num_regs + num_pseudo_regs)
    {
      struct tdesc_arch_data *data = get_arch_data (vornarch);
      if (data->pseudo_register_reggroup_p != nullptr)
	return data->pseudo_register_reggroup_p (vornarch, regno, reggroup);
    }

  int ret = tdesc_register_in_reggroup_p (vornarch, regno, reggroup);
  if (ret != -1)
    return ret;

  return default_register_reggroup_p (vornarch, regno, reggroup);
}

void
set_tdesc_pseudo_register_name (struct vornarch *vornarch,
				vornarch_register_name_ftype *pseudo_name)
{
  get_arch_data (vornarch)->pseudo_register_name = pseudo_name;
}

void
set_tdesc_pseudo_register_type (struct vornarch *vornarch,
				vornarch_register_type_ftype *pseudo_type)
{
  get_arch_data (vornarch)->pseudo_register_type = pseudo_type;
}

void
set_tdesc_pseudo_register_reggroup_p
  (struct vornarch *vornarch,
   vornarch_register_reggroup_p_ftype *pseudo_reggroup_p)
{
  get_arch_data (vornarch)->pseudo_register_reggroup_p = pseudo_reggroup_p;
}

void
tdesc_use_registers (struct vornarch *vornarch,
		     const struct target_desc *target_desc,
		     tdesc_arch_data_up &&early_data,
		     tdesc_unknown_register_ftype unk_reg_cb)
{
  int num_regs = vornarch_num_regs (vornarch);

  vorn_assert (tdesc_has_registers (target_desc));

  struct tdesc_arch_data *data = get_arch_data (vornarch);
  data->arch_regs = std::move (early_data->arch_regs);

  /* Every register of the description, in order, until numbered.  */
  std::vector<tdesc_reg *> unnumbered;
  for (const tdesc_feature_up &feature : target_desc->features)
    for (const tdesc_reg_up &reg : feature->registers)
      {
	unnumbered.push_back (reg.get ());

	/* Groups the architecture does not know become user groups.  */
	if (!reg->group.empty ()
	    && reggroup_find (vornarch, reg->group.c_str ()) == nullptr)
	  {
	    const reggroup *group
	      = reggroup_vornarch_new (vornarch, reg->group.c_str (),
				       USER_REGGROUP);
	    reggroup_add (vornarch, group);
	  }
      }

  auto take = [&] (tdesc_reg *reg)
    {
      unnumbered.erase (std::remove (unnumbered.begin (), unnumbered.end (),
				     reg), unnumbered.end ());
    };
  for (const tdesc_arch_reg &arch_reg : data->arch_regs)
    if (arch_reg.reg != nullptr)
      take (arch_reg.reg);

  vorn_assert ((int) data->arch_regs.size () <= num_regs);
  while ((int) data->arch_regs.size () < num_regs)
    data->arch_regs.emplace_back (nullptr, nullptr);

  if (unk_reg_cb != nullptr)
    for (const tdesc_feature_up &feature : target_desc->features)
      for (const tdesc_reg_up &reg : feature->registers)
	if (std::find (unnumbered.begin (), unnumbered.end (), reg.get ())
	    != unnumbered.end ())
	  {
	    int regno = unk_reg_cb (vornarch, feature.get (),
				    reg->name.c_str (), num_regs);
	    vorn_assert (regno == -1 || regno >= num_regs);
	    if (regno != -1)
	      {
		while ((int) data->arch_regs.size () < regno)
		  data->arch_regs.emplace_back (nullptr, nullptr);
		data->arch_regs.emplace_back (reg.get (), nullptr);
		num_regs = regno + 1;
		take (reg.get ());
	      }
	  }

  vorn_assert ((int) data->arch_regs.size () == num_regs);
  for (tdesc_reg *reg : unnumbered)
    {
      data->arch_regs.emplace_back (reg, nullptr);
      num_regs++;
    }

  set_vornarch_num_regs (vornarch, num_regs);
  set_vornarch_register_name (vornarch, tdesc_register_name);
  set_vornarch_register_type (vornarch, tdesc_register_type);
  set_vornarch_remote_register_number (vornarch,
				       tdesc_remote_register_number);
  set_vornarch_register_reggroup_p (vornarch, tdesc_register_reggroup_p);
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

/* The maintenance commands.  */

/* The description FILENAME names, or the current inferior's.  */

static const target_desc *
maint_chosen_description (const char *filename)
{
  const target_desc *tdesc;
  if (filename != nullptr && *filename != '\0')
    tdesc = file_read_description_xml (filename);
  else
    tdesc = target_current_description ();
  if (tdesc == nullptr)
    error (_("There is no target description to print."));
  return tdesc;
}

static void
maint_print_xml_tdesc_cmd (const char *args, int from_tty)
{
  const target_desc *tdesc = maint_chosen_description (args);

  std::string buf;
  print_xml_feature v (&buf);
  tdesc->accept (v);
  vorn_puts (buf.c_str ());
}

/* "maint print c-tdesc": a description as the builder calls that make
   it again.  */

class print_c_tdesc : public tdesc_element_visitor
{
public:
  explicit print_c_tdesc (std::string &filename_after_features)
    : m_filename_after_features (filename_after_features)
  {
    const char *inp = lbasename (m_filename_after_features.c_str ());

    /* The stem: the base name up to its first dot, made an
       identifier.  */
    m_function = std::string (inp, strcspn (inp, "."));
    for (char &c : m_function)
      if (c == '-' || c == ' ')
	c = '_';
  }

  void visit_pre (const target_desc *e) override
  {
    vorn_printf (_("  Original: %s */\n\n"),
		 lbasename (m_filename_after_features.c_str ()));

    vorn_printf ("#include \"defs.h\"\n");
    vorn_printf ("#include \"osabi.h\"\n");
    vorn_printf ("#include \"target-descriptions.h\"\n");
    vorn_printf ("\n");

    vorn_printf ("const struct target_desc *tdesc_%s;\n", m_function.c_str ());
    vorn_printf ("static void\n");
    vorn_printf ("initialize_tdesc_%s (void)\n", m_function.c_str ());
    vorn_printf ("{\n");
    vorn_printf
      ("  target_desc_up result = allocate_target_description ();\n");

    if (tdesc_architecture (e) != nullptr)
      {
	vorn_printf
	  ("  set_tdesc_architecture (result.get (), bfd_scan_arch (\"%s\"));\n",
	   tdesc_architecture (e)->printable_name);
	vorn_printf ("\n");
      }
    if (tdesc_osabi (e) > VORN_OSABI_UNKNOWN
	&& tdesc_osabi (e) < VORN_OSABI_INVALID)
      {
	vorn_printf
	  ("  set_tdesc_osabi (result.get (), osabi_from_tdesc_string (\"%s\"));\n",
	   vornarch_osabi_name (tdesc_osabi (e)));
	vorn_printf ("\n");
      }

    for (const tdesc_compatible_info_up &compatible : e->compatible)
      vorn_printf
	("  tdesc_add_compatible (result.get (), bfd_scan_arch (\"%s\"));\n",
	 compatible->arch ()->printable_name);

    if (!e->compatible.empty ())
      vorn_printf ("\n");

    for (const property &prop : e->properties)
      vorn_printf ("  set_tdesc_property (result.get (), \"%s\", \"%s\");\n",
		   prop.key.c_str (), prop.value.c_str ());

    vorn_printf ("  struct tdesc_feature *feature;\n");
  }

  void visit_pre (const tdesc_feature *e) override
  {
    vorn_printf ("\n  feature = tdesc_create_feature (result.get (), \"%s\");\n",
		 e->name.c_str ());
  }

  void visit_post (const tdesc_feature *e) override
  {}

  void visit_post (const target_desc *e) override
  {
    vorn_printf ("\n  tdesc_%s = result.release ();\n", m_function.c_str ());
    vorn_printf ("}\n");
  }

  void visit (const tdesc_type_builtin *type) override
  {
    error (_("C output is not supported type \"%s\"."), type->name.c_str ());
  }

  void visit (const tdesc_type_vector *type) override
  {
    if (!m_printed_element_type)
      {
	vorn_printf ("  tdesc_type *element_type;\n");
	m_printed_element_type = true;
      }

    vorn_printf
      ("  element_type = tdesc_named_type (feature, \"%s\");\n",
       type->element_type->name.c_str ());
    vorn_printf
      ("  tdesc_create_vector (feature, \"%s\", element_type, %d);\n",
       type->name.c_str (), type->count);

    vorn_printf ("\n");
  }

  void visit (const tdesc_type_with_fields *type) override
  {
    if (!m_printed_type_with_fields)
      {
	vorn_printf ("  tdesc_type_with_fields *type_with_fields;\n");
	m_printed_type_with_fields = true;
      }

    switch (type->kind)
      {
      case TDESC_TYPE_STRUCT:
      case TDESC_TYPE_FLAGS:
	if (type->kind == TDESC_TYPE_STRUCT)
	  {
	    vorn_printf
	      ("  type_with_fields = tdesc_create_struct (feature, \"%s\");\n",
	       type->name.c_str ());
	    if (type->size != 0)
	      vorn_printf
		("  tdesc_set_struct_size (type_with_fields, %d);\n",
		 type->size);
	  }
	else
	  vorn_printf
	    ("  type_with_fields = tdesc_create_flags (feature, \"%s\", %d);\n",
	     type->name.c_str (), type->size);
	for (const tdesc_type_field &f : type->fields)
	  {
	    const char *type_name;

	    vorn_assert (f.type != nullptr);
	    type_name = f.type->name.c_str ();

	    /* A plain field of a struct.  */
	    if (f.start == -1)
	      {
		vorn_assert (f.end == -1);
		vorn_assert (type->kind == TDESC_TYPE_STRUCT);
		print_field_type_assignment (type_name);
		vorn_printf
		  ("  tdesc_add_field (type_with_fields, \"%s\", field_type);\n",
		   f.name.c_str ());
		continue;
	      }

	    vorn_assert (f.end != -1);
	    if (f.type->kind == TDESC_TYPE_BOOL)
	      {
		vorn_assert (f.start == f.end);
		vorn_printf
		  ("  tdesc_add_flag (type_with_fields, %d, \"%s\");\n",
		   f.start, f.name.c_str ());
	      }
	    else if ((type->size == 4 && f.type->kind == TDESC_TYPE_UINT32)
		     || (type->size == 8
			 && f.type->kind == TDESC_TYPE_UINT64))
	      vorn_printf
		("  tdesc_add_bitfield (type_with_fields, \"%s\", %d, %d);\n",
		 f.name.c_str (), f.start, f.end);
	    else
	      {
		print_field_type_assignment (type_name);
		vorn_printf
		  ("  tdesc_add_typed_bitfield (type_with_fields, \"%s\","
		   " %d, %d, field_type);\n",
		   f.name.c_str (), f.start, f.end);
	      }
	  }
	break;
      case TDESC_TYPE_UNION:
	vorn_printf
	  ("  type_with_fields = tdesc_create_union (feature, \"%s\");\n",
	   type->name.c_str ());
	for (const tdesc_type_field &f : type->fields)
	  {
	    print_field_type_assignment (f.type->name.c_str ());
	    vorn_printf
	      ("  tdesc_add_field (type_with_fields, \"%s\", field_type);\n",
	       f.name.c_str ());
	  }
	break;
      case TDESC_TYPE_ENUM:
	vorn_printf
	  ("  type_with_fields = tdesc_create_enum (feature, \"%s\", %d);\n",
	   type->name.c_str (), type->size);
	for (const tdesc_type_field &f : type->fields)
	  vorn_printf
	    ("  tdesc_add_enum_value (type_with_fields, %d, \"%s\");\n",
	     f.start, f.name.c_str ());
	break;
      default:
	error (_("C output is not supported type \"%s\"."),
	       type->name.c_str ());
      }

    vorn_printf ("\n");
  }

  void visit (const tdesc_reg *reg) override
  {
    vorn_printf ("  tdesc_create_reg (feature, \"%s\", %ld, %d, ",
		 reg->name.c_str (), reg->target_regnum,
		 reg->save_restore);
    print_group (reg);
    vorn_printf ("%d, \"%s\");\n", reg->bitsize, reg->type.c_str ());
  }

protected:
  void print_group (const tdesc_reg *reg)
  {
    if (!reg->group.empty ())
      vorn_printf ("\"%s\", ", reg->group.c_str ());
    else
      vorn_printf ("NULL, ");
  }

  std::string m_filename_after_features;

private:
  /* The field-type declaration once per output, then the assignment.  */
  void print_field_type_assignment (const char *type_name)
  {
    if (!m_printed_field_type)
      {
	vorn_printf ("  tdesc_type *field_type;\n");
	m_printed_field_type = true;
      }

    vorn_printf
      ("  field_type = tdesc_named_type (feature, \"%s\");\n", type_name);
  }

  std::string m_function;

  bool m_printed_element_type = false;
  bool m_printed_type_with_fields = false;
  bool m_printed_field_type = false;
};

/* The same for a description of one feature, created inside an existing
   description by a function that numbers its registers on.  */

class print_c_feature : public print_c_tdesc
{
public:
  explicit print_c_feature (std::string &file)
    : print_c_tdesc (file)
  {
    /* Without the extension.  */
    auto const pos = m_filename_after_features.find_last_of ('.');
    if (pos != std::string::npos)
      m_filename_after_features = m_filename_after_features.substr (0, pos);
  }

  void visit_pre (const target_desc *e) override
  {
    vorn_printf (_("  Original: %s */\n\n"),
		 lbasename (m_filename_after_features.c_str ()));

    vorn_printf ("#include \"vornsupport/tdesc.h\"\n");
    vorn_printf ("\n");
  }

  void visit_post (const target_desc *e) override
  {}

  void visit_pre (const tdesc_feature *e) override
  {
    std::string name (m_filename_after_features);

    auto pos = name.find_first_of ('.');
    if (pos != std::string::npos)
      name = name.substr (0, pos);
    std::replace (name.begin (), name.end (), '/', '_');
    std::replace (name.begin (), name.end (), '-', '_');

    vorn_printf ("static int\n");
    vorn_printf ("create_feature_%s ", name.c_str ());
    vorn_printf ("(struct target_desc *result, long regnum)\n");

    vorn_printf ("{\n");
    vorn_printf ("  struct tdesc_feature *feature;\n");

    vorn_printf
      ("\n  feature = tdesc_create_feature (result, \"%s\");\n",
       e->name.c_str ());
  }

  void visit_post (const tdesc_feature *e) override
  {
    vorn_printf ("  return regnum;\n");
    vorn_printf ("}\n");
  }

  void visit (const tdesc_reg *reg) override
  {
    /* The generated code numbers registers with a running counter, so a
       register must not go back below it.  */
    if (reg->target_regnum < m_next_regnum)
      {
	vorn_printf ("ERROR: \"regnum\" attribute %ld ",
		     reg->target_regnum);
	vorn_printf ("is not the largest number (%d).\n",
		     m_next_regnum);
	error (_("\"regnum\" attribute %ld is not the largest number (%d)."),
	       reg->target_regnum, m_next_regnum);
      }

    if (reg->target_regnum > m_next_regnum)
      {
	vorn_printf ("  regnum = %ld;\n", reg->target_regnum);
	m_next_regnum = reg->target_regnum;
      }

    vorn_printf ("  tdesc_create_reg (feature, \"%s\", regnum++, %d, ",
		 reg->name.c_str (), reg->save_restore);
    print_group (reg);
    vorn_printf ("%d, \"%s\");\n", reg->bitsize, reg->type.c_str ());

    m_next_regnum++;
  }

private:
  int m_next_regnum = 0;
};

struct maint_print_c_tdesc_options
{
  bool single_feature = false;
};

static const vorn::option::option_def maint_print_c_tdesc_opt_defs[] = {
  vorn::option::flag_option_def<maint_print_c_tdesc_options> {
    "single-feature",
    [] (maint_print_c_tdesc_options *opt) { return &opt->single_feature; },
    N_("Print C description of just a single feature."),
  },
};

static vorn::option::option_def_group
make_maint_print_c_tdesc_options_def_group
  (maint_print_c_tdesc_options *opts)
{
  return { { maint_print_c_tdesc_opt_defs }, opts };
}

static void
maint_print_c_tdesc_cmd (const char *args, int from_tty)
{
  maint_print_c_tdesc_options opts;
  auto grp = make_maint_print_c_tdesc_options_def_group (&opts);
  vorn::option::process_options
    (&args, vorn::option::PROCESS_OPTIONS_UNKNOWN_IS_ERROR, grp);

  std::string filename;
  const target_desc *tdesc = maint_chosen_description (args);
  if (args != nullptr && *args != '\0')
    filename = args;
  else
    {
      filename = get_current_tdesc_info ()->filename;
      if (filename.empty ())
	filename = "fetched from target";
    }

  auto loc = filename.rfind ("/features/");
  if (loc != std::string::npos)
    filename = filename.substr (loc + 10);

  if (opts.single_feature && tdesc->features.size () != 1)
    error (_("only target descriptions with 1 feature can be used "
	     "with -single-feature option"));

  vorn_printf ("/* THIS FILE IS GENERATED.  "
	       "-*- buffer-read-only: t -*- vi"
	       ":set ro:\n");

  if (opts.single_feature)
    {
      print_c_feature v (filename);
      tdesc->accept (v);
    }
  else
    {
      print_c_tdesc v (filename);
      tdesc->accept (v);
    }
}

static void
maint_print_c_tdesc_cmd_completer (struct cmd_list_element *ignore,
				   completion_tracker &tracker,
				   const char *text, const char *word)
{
  auto grp = make_maint_print_c_tdesc_options_def_group (nullptr);
  if (vorn::option::complete_options
      (tracker, &text, vorn::option::PROCESS_OPTIONS_UNKNOWN_IS_ERROR, grp))
    return;

  word = advance_to_filename_complete_word_point (tracker, text);
  filename_completer (ignore, tracker, text, word);
}

/* Built-in descriptions the check compares with XML files: none are
   built in.  */
static std::vector<std::pair<const char *, const target_desc *>>
  xml_tdesc;

static void
maintenance_check_xml_descriptions (const char *dir, int from_tty)
{
  if (dir == nullptr)
    error (_("Missing dir name"));

  std::string feature_dir = vorn_tilde_expand (dir);
  unsigned int failed = 0;

  for (const auto &e : xml_tdesc)
    {
      const target_desc *tdesc
	= file_read_description_xml ((feature_dir + "/" + e.first).c_str ());
      if (tdesc == nullptr || !(*tdesc == *e.second))
	{
	  vorn_printf ("Descriptions for %s do not match.\n", e.first);
	  failed++;
	}
    }
  vorn_printf (_("Tested %lu XML files, %d failed\n"),
	       (long) xml_tdesc.size (), failed);
}

static cmd_list_element *tdesc_set_cmdlist;
static cmd_list_element *tdesc_show_cmdlist;
static cmd_list_element *tdesc_unset_cmdlist;

void _initialize_target_descriptions ();
void
_initialize_target_descriptions ()
{
  add_setshow_prefix_cmd ("tdesc", class_maintenance, _("\
Set target description specific variables."), _("\
Show target description specific variables."),
			  &tdesc_set_cmdlist, &tdesc_show_cmdlist,
			  &setlist, &showlist);
  add_basic_prefix_cmd ("tdesc", class_maintenance, _("\
Unset target description specific variables."),
			&tdesc_unset_cmdlist, 0, &unsetlist);

  add_setshow_filename_cmd ("filename", class_obscure, _("\
Set the file to read for an XML target description."), _("\
Show the file to read for an XML target description."), _("\
When set, VORN will read the target description from a local\n\
file instead of querying the remote target."),
			    set_tdesc_filename_cmd,
			    get_tdesc_filename_cmd,
			    show_tdesc_filename_cmd,
			    &tdesc_set_cmdlist, &tdesc_show_cmdlist);

  add_cmd ("filename", class_obscure, unset_tdesc_filename_cmd, _("\
Unset the file to read for an XML target description.\n\
When unset, VORN will read the description from the target."),
	   &tdesc_unset_cmdlist);

  const auto c_tdesc_opts = make_maint_print_c_tdesc_options_def_group (nullptr);
  static std::string help_text
    = vorn::option::build_help (_("\
Print the current target description as a C source file.\n\
Usage: maintenance print c-tdesc [OPTION] [FILENAME]\n\
\n\
Options:\n\
%OPTIONS%\n\
\n\
When FILENAME is not provided then print the current target\n\
description, otherwise an XML target description is read from\n\
FILENAME and printed as a C function.\n\
\n\
When '-single-feature' is used then the target description should\n\
contain a single feature and the generated C code will only create\n\
that feature within an already existing target_desc object."),
				c_tdesc_opts);
  cmd_list_element *cmd
    = add_cmd ("c-tdesc", class_maintenance, maint_print_c_tdesc_cmd,
	       help_text.c_str (), &maintenanceprintlist);
  set_cmd_completer_handle_brkchars (cmd, maint_print_c_tdesc_cmd_completer);

  cmd = add_cmd ("xml-tdesc", class_maintenance, maint_print_xml_tdesc_cmd,
	       _("\
Print the current target description as an XML file."),
	       &maintenanceprintlist);
  set_cmd_completer (cmd, filename_completer);

  cmd = add_cmd ("xml-descriptions", class_maintenance,
		 maintenance_check_xml_descriptions, _("\
Check equality of VORN target descriptions and XML created descriptions.\n\
Check the target descriptions created in VORN equal the descriptions\n\
created from XML files in the directory.\n\
The parameter is the directory name."),
		 &maintenancechecklist);
  set_cmd_completer (cmd, filename_completer);
}
