// Target descriptions: the architecture, OS ABI and register features a
// target declares, their builder operations, queries, the visitor that
// walks them and the XML writer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vorn/defs.h"
#include "vorn/osabi.h"
#include "vornsupport/vorn_unique_ptr.h"

struct bfd_arch_info;
struct target_desc;
struct tdesc_feature;
struct tdesc_reg;
struct tdesc_type;
struct tdesc_type_builtin;
struct tdesc_type_vector;
struct tdesc_type_with_fields;

// The visitor side of a double dispatch. A description and a feature have a visit_pre and a
// visit_post, while types and registers have a single visit. The bodies are empty rather than
// pure, so a visitor overrides just the callbacks it needs. The overloads differ only in their
// pointer type, so a new element class needs an overload here as well as an accept that calls it.
class tdesc_element_visitor
{
public:
  virtual ~tdesc_element_visitor () = default;

  virtual void visit_pre (const target_desc *e) {}
  virtual void visit_post (const target_desc *e) {}
  virtual void visit_pre (const tdesc_feature *e) {}
  virtual void visit_post (const tdesc_feature *e) {}
  virtual void visit (const tdesc_type_builtin *e) {}
  virtual void visit (const tdesc_type_vector *e) {}
  virtual void visit (const tdesc_type_with_fields *e) {}
  virtual void visit (const tdesc_reg *e) {}
};

class tdesc_element
{
public:
  virtual ~tdesc_element () = default;
  // Pure because the overload chosen by v.visit (this) depends on the static type of this. Each
  // concrete class repeats the one-line body for that reason; a shared body in a base class would
  // pick the wrong overload or none.
  virtual void accept (tdesc_element_visitor &v) const = 0;
};

// The kind goes with the struct that carries the type: tdesc_type_vector sets TDESC_TYPE_VECTOR
// itself, while tdesc_type_with_fields takes its kind from the caller and serves the struct,
// union, flags and enum cases alike.
enum tdesc_type_kind
{
  TDESC_TYPE_BOOL,
  TDESC_TYPE_INT8,
  TDESC_TYPE_INT16,
  TDESC_TYPE_INT32,
  TDESC_TYPE_INT64,
  TDESC_TYPE_INT128,
  TDESC_TYPE_UINT8,
  TDESC_TYPE_UINT16,
  TDESC_TYPE_UINT32,
  TDESC_TYPE_UINT64,
  TDESC_TYPE_UINT128,
  TDESC_TYPE_CODE_PTR,
  TDESC_TYPE_DATA_PTR,
  TDESC_TYPE_IEEE_HALF,
  TDESC_TYPE_IEEE_SINGLE,
  TDESC_TYPE_IEEE_DOUBLE,
  TDESC_TYPE_ARM_FPA_EXT,
  TDESC_TYPE_I387_EXT,
  TDESC_TYPE_BFLOAT16,
  /* Types a feature defines.  */
  TDESC_TYPE_VECTOR,
  TDESC_TYPE_STRUCT,
  TDESC_TYPE_UNION,
  TDESC_TYPE_FLAGS,
  TDESC_TYPE_ENUM,
};

struct tdesc_type : tdesc_element
{
  tdesc_type (const std::string &name_, enum tdesc_type_kind kind_)
    : name (name_), kind (kind_)
  {
  }
  // Vectors, fields and registers refer to a type by its raw address, so a copy would be a second
  // object that none of those pointers mean.
  DISABLE_COPY_AND_ASSIGN (tdesc_type);

  // Compares the name and the kind alone. Fields, element type, count and size live in the derived
  // structs and are not looked at, so two unions of the same name with different members are equal
  // here.
  bool operator== (const tdesc_type &other) const
  {
    return name == other.name && kind == other.kind;
  }

  std::string name;
  enum tdesc_type_kind kind;
};
typedef std::unique_ptr<tdesc_type> tdesc_type_up;

struct tdesc_type_builtin : tdesc_type
{
  using tdesc_type::tdesc_type;
  void accept (tdesc_element_visitor &v) const override { v.visit (this); }
};

struct tdesc_type_vector : tdesc_type
{
  // The element type is borrowed: the struct keeps a plain pointer and frees nothing, so the
  // element type has to outlive the vector. Four single-precision lanes are an element type of
  // kind TDESC_TYPE_IEEE_SINGLE with a count of 4.
  tdesc_type_vector (const std::string &name, tdesc_type *element_type_,
		     int count_)
    : tdesc_type (name, TDESC_TYPE_VECTOR), element_type (element_type_),
      count (count_)
  {
  }
  void accept (tdesc_element_visitor &v) const override { v.visit (this); }

  struct tdesc_type *element_type;
  int count;
};

// One member of a type with fields. As both positions are inclusive, a bit field is end - start +
// 1 bits wide: start 4 and end 7 describe four bits, and a one-bit flag has start equal to end.
// The type pointer is borrowed, as in tdesc_type_vector.
struct tdesc_type_field
{
  tdesc_type_field (const std::string &name_, tdesc_type *type_, int start_,
		    int end_)
    : name (name_), type (type_), start (start_), end (end_)
  {
  }

  std::string name;
  struct tdesc_type *type;
  /* Bit positions, both inclusive; -1 for a plain field.  In an enum START
     holds the enumerator's value.  */
  int start, end;
};

// One struct serves several kinds, so code must check the kind before it reads a field: START is a
// bit position in a flags type but the enumerator's value in an enum. The fields are stored by
// value, so adding one can move the others and invalidate pointers to them.
struct tdesc_type_with_fields : tdesc_type
{
  tdesc_type_with_fields (const std::string &name, enum tdesc_type_kind kind,
			  int size_ = 0)
    : tdesc_type (name, kind), size (size_)
  {
  }
  void accept (tdesc_element_visitor &v) const override { v.visit (this); }

  std::vector<tdesc_type_field> fields;
  /* In bytes; 0 when not given (a struct or union only).  */
  int size;
};

// The constructor takes the feature, but no member keeps it, so a register alone does not lead
// back to its feature. Code that needs both has to carry both.
struct tdesc_reg : tdesc_element
{
  tdesc_reg (struct tdesc_feature *feature, const std::string &name_,
	     int regnum, int save_restore_, const char *group_, int bitsize_,
	     const char *type_);
  DISABLE_COPY_AND_ASSIGN (tdesc_reg);

  void accept (tdesc_element_visitor &v) const override { v.visit (this); }
  bool operator== (const tdesc_reg &other) const;

  std::string name;
  long target_regnum;
  int save_restore;
  std::string group;
  int bitsize;
  std::string type;
  // The type is held twice: TYPE is text and this is a pointer to a type object that the register
  // does not own. The member has the same name as the struct, so code inside tdesc_reg must write
  // struct tdesc_type to mean the type.
  struct tdesc_type *tdesc_type;
};
typedef std::unique_ptr<tdesc_reg> tdesc_reg_up;

struct tdesc_feature : tdesc_element
{
  explicit tdesc_feature (const std::string &name_) : name (name_) {}
  DISABLE_COPY_AND_ASSIGN (tdesc_feature);

  void accept (tdesc_element_visitor &v) const override;
  bool operator== (const tdesc_feature &other) const;

  std::string name;
  std::vector<tdesc_reg_up> registers;
  // The feature owns its registers and types through these two lists, while registers and vectors
  // point at types directly. Removing an entry would leave such pointers dangling; appending is
  // fine, because the list moves the owning pointers and not the objects.
  std::vector<tdesc_type_up> types;
};
typedef std::unique_ptr<tdesc_feature> tdesc_feature_up;

/* An architecture a description is also compatible with.  */
class tdesc_compatible_info
{
public:
  explicit tdesc_compatible_info (const bfd_arch_info *arch) : m_arch (arch)
  {
  }
  const bfd_arch_info *arch () const { return m_arch; }

private:
  // Not owned. The wrapper has no destructor of its own, so the architecture record must live at
  // least as long as the description that lists it.
  const bfd_arch_info *m_arch;
};
typedef std::unique_ptr<tdesc_compatible_info> tdesc_compatible_info_up;

struct property
{
  property (const std::string &key_, const std::string &value_)
    : key (key_), value (value_)
  {
  }
  std::string key;
  std::string value;
};

// The root of the ownership tree: destroying a description destroys its features and, through
// them, their registers and types. A fresh one states nothing, with a null architecture, an
// unknown OS ABI and empty lists, so readers must be ready for a null arch.
struct target_desc : tdesc_element
{
  target_desc () = default;
  DISABLE_COPY_AND_ASSIGN (target_desc);

  void accept (tdesc_element_visitor &v) const override;
  bool operator== (const target_desc &other) const;
  bool operator!= (const target_desc &other) const
  {
    return !(*this == other);
  }

  const struct bfd_arch_info *arch = nullptr;
  enum vorn_osabi osabi = VORN_OSABI_UNKNOWN;
  std::vector<tdesc_compatible_info_up> compatible;
  std::vector<property> properties;
  // Held through unique_ptr, so the address of a feature stays the same when the vector grows.
  std::vector<tdesc_feature_up> features;
  /* The XML text, made on the first request for it.  */
  mutable vorn::unique_xmalloc_ptr<char> xmltarget;
};

struct target_desc_deleter
{
  void operator() (struct target_desc *desc) const;
};
typedef std::unique_ptr<target_desc, target_desc_deleter> target_desc_up;

/* Builders.  */
extern target_desc_up allocate_target_description ();
// The two overloads take the architecture as a record or by its name. A bare nullptr fits both
// equally well and is rejected as ambiguous, so the argument needs a definite pointer type.
extern void set_tdesc_architecture (target_desc *target_desc,
				    const struct bfd_arch_info *arch);
extern void set_tdesc_architecture (target_desc *target_desc,
				    const char *name);
extern void set_tdesc_osabi (target_desc *target_desc,
			     enum vorn_osabi osabi);
extern void set_tdesc_osabi (target_desc *target_desc, const char *name);
extern void tdesc_add_compatible (target_desc *target_desc,
				  const struct bfd_arch_info *compatible);
extern void set_tdesc_property (target_desc *target_desc, const char *key,
				const char *value);
// The result is a plain pointer to an object the description owns through its features list, so
// the caller must not delete it or use it after the description is gone.
extern tdesc_feature *tdesc_create_feature (target_desc *tdesc,
					    const char *name);
extern void tdesc_create_reg (tdesc_feature *feature, const char *name,
			      int regnum, int save_restore, const char *group,
			      int bitsize, const char *type);
extern tdesc_type *tdesc_create_vector (tdesc_feature *feature,
					const char *name,
					tdesc_type *field_type, int count);
extern tdesc_type_with_fields *tdesc_create_struct (tdesc_feature *feature,
						    const char *name);
extern tdesc_type_with_fields *tdesc_create_union (tdesc_feature *feature,
						   const char *name);
// Flags and enums state their size when they are created. A struct or union is created without
// one, and tdesc_set_struct_size can supply it afterwards.
extern tdesc_type_with_fields *tdesc_create_flags (tdesc_feature *feature,
						   const char *name,
						   int size);
extern tdesc_type_with_fields *tdesc_create_enum (tdesc_feature *feature,
						  const char *name, int size);
extern void tdesc_set_struct_size (tdesc_type_with_fields *type, int size);
extern void tdesc_add_field (tdesc_type_with_fields *type, const char *field_name,
			     tdesc_type *field_type);
extern void tdesc_add_typed_bitfield (tdesc_type_with_fields *type,
				      const char *field_name, int start,
				      int end, tdesc_type *field_type);
extern void tdesc_add_bitfield (tdesc_type_with_fields *type,
				const char *field_name, int start, int end);
extern void tdesc_add_flag (tdesc_type_with_fields *type, int start,
			    const char *flag_name);
extern void tdesc_add_enum_value (tdesc_type_with_fields *type, int value,
				  const char *name);

/* Queries.  */
extern tdesc_type *tdesc_named_type (const tdesc_feature *feature,
				     const char *id);
extern const struct bfd_arch_info *tdesc_architecture
  (const struct target_desc *target_desc);
extern const char *tdesc_architecture_name
  (const struct target_desc *target_desc);
extern enum vorn_osabi tdesc_osabi (const struct target_desc *target_desc);
extern const char *tdesc_osabi_name (const struct target_desc *target_desc);
extern const std::vector<tdesc_compatible_info_up> &
  tdesc_compatible_info_list (const target_desc *target_desc);
extern const char *tdesc_compatible_info_arch_name
  (const tdesc_compatible_info_up &compatible);
extern bool tdesc_compatible_p (const struct target_desc *target_desc,
				const struct bfd_arch_info *arch);
extern const char *tdesc_property (const struct target_desc *target_desc,
				   const char *key);
extern int tdesc_has_registers (const struct target_desc *target_desc);
extern const tdesc_feature *tdesc_find_feature
  (const struct target_desc *target_desc, const char *name);
extern const char *tdesc_feature_name (const struct tdesc_feature *feature);
/* The XML text with a leading "@".  */
extern const char *tdesc_get_features_xml (const target_desc *tdesc);

/* Append the XML text of a description to a string.  */
class print_xml_feature : public tdesc_element_visitor
{
public:
  explicit print_xml_feature (std::string *buffer) : m_buffer (buffer) {}

  void visit_pre (const target_desc *e) override;
  void visit_post (const target_desc *e) override;
  void visit_pre (const tdesc_feature *e) override;
  void visit_post (const tdesc_feature *e) override;
  void visit (const tdesc_type_builtin *type) override;
  void visit (const tdesc_type_vector *type) override;
  void visit (const tdesc_type_with_fields *type) override;
  void visit (const tdesc_reg *reg) override;

private:
  void add_line (const std::string &str);
  // The attribute counts the hidden this as argument 1, hence 2 for the format and 3 for the first
  // value. A call with a lone string literal picks this overload and not the std::string one, so a
  // percent sign in such a literal has to be doubled.
  void add_line (const char *fmt, ...) ATTRIBUTE_PRINTF (2, 3);

  // Borrowed from the caller; the string must outlive the visitor.
  std::string *m_buffer;
  int m_depth = 0;
};

/* The description the current inferior's target gave, or null.  */
extern const struct target_desc *target_current_description ();

/* Which description the current inferior uses: search one unless the
   search already ran; forget it; the record of an inferior.  */
struct target_desc_info;
struct inferior;
extern void target_find_description ();
extern void target_clear_description ();
extern bool target_desc_info_from_user_p (struct target_desc_info *info);
extern void copy_inferior_target_desc_info (struct inferior *destinf,
					    struct inferior *srcinf);
extern void target_desc_info_free (struct target_desc_info *tdesc_info);

/* Registers of architectures built from a description.  The
   architecture code numbers the registers it knows in early data, then
   hands it to tdesc_use_registers, which numbers the rest and installs
   the register hooks.  */

struct tdesc_arch_data;
struct reggroup;
struct type;

// tdesc_arch_data is incomplete here, and the default deleter of unique_ptr needs a complete type.
// Declaring the call operator and defining it where the struct is known lets other code hold and
// drop the pointer.
struct tdesc_arch_data_deleter
{
  void operator() (struct tdesc_arch_data *data) const;
};
typedef std::unique_ptr<tdesc_arch_data, tdesc_arch_data_deleter>
  tdesc_arch_data_up;

extern tdesc_arch_data_up tdesc_data_alloc ();

/* Give FEATURE's register NAME (any case) the number REGNO: 1, or 0 when
   the feature has no such register.  */
extern int tdesc_numbered_register (const struct tdesc_feature *feature,
				    struct tdesc_arch_data *data, int regno,
				    const char *name);
extern int tdesc_numbered_register_choices
  (const struct tdesc_feature *feature, struct tdesc_arch_data *data,
   int regno, const char *const names[]);
extern int tdesc_unnumbered_register (const struct tdesc_feature *feature,
				      const char *name);
extern int tdesc_register_bitsize (const struct tdesc_feature *feature,
				   const char *name);
extern bool tdesc_found_register (struct tdesc_arch_data *data, int regno);

/* The number to give a register the architecture did not number, or
   -1.  */
typedef int (*tdesc_unknown_register_ftype)
  (struct vornarch *vornarch, tdesc_feature *feature,
   const char *reg_name, int possible_regnum);

// EARLY_DATA is an rvalue reference to an owning pointer, so callers pass it with std::move and
// should treat their own pointer as given up. Without UNK_REG_CB the architecture has no say in
// the numbers of the registers it left unnumbered.
extern void tdesc_use_registers (struct vornarch *vornarch,
				 const struct target_desc *target_desc,
				 tdesc_arch_data_up &&early_data,
				 tdesc_unknown_register_ftype unk_reg_cb
				   = nullptr);

// The hooks are plain function pointers, so a lambda with captures does not convert to one.
// Whatever state a hook needs must be reached through its vornarch argument.
extern void set_tdesc_pseudo_register_name
  (struct vornarch *vornarch, const char *(*pseudo_name) (struct vornarch *,
							  int));
extern void set_tdesc_pseudo_register_type
  (struct vornarch *vornarch,
   struct type *(*pseudo_type) (struct vornarch *, int));
extern void set_tdesc_pseudo_register_reggroup_p
  (struct vornarch *vornarch,
   int (*pseudo_reggroup_p) (struct vornarch *, int,
			     const struct reggroup *));

/* Whether VORNARCH has no registers from a description.  */
extern bool tdesc_arch_regs_empty (struct vornarch *vornarch);

/* The type made for a description type named ID, or null.  */
extern struct type *tdesc_find_type (struct vornarch *vornarch,
				     const char *id);
extern struct type *tdesc_register_type (struct vornarch *vornarch,
					 int regno);

/* The description's name of register REGNO (pseudo registers by the
   architecture's hook), "" when it has none.  */
extern const char *tdesc_register_name (struct vornarch *vornarch,
					int regno);

/* 1 or 0 when the description places register REGNO in REGGROUP or not,
   -1 when it does not say.  */
extern int tdesc_register_in_reggroup_p (struct vornarch *vornarch,
					 int regno,
					 const struct reggroup *reggroup);
