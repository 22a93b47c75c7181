// Register groups: named sets of registers ("general", "float", ...) that
// commands show and that snapshots save and restore.
#pragma once

#include <vector>

#include "vorn/defs.h"

struct vornarch;

enum reggroup_type
{
  USER_REGGROUP,
  INTERNAL_REGGROUP,
};

struct reggroup
{
  reggroup (const char *name, enum reggroup_type type)
    : m_name (name), m_type (type)
  {
  }

  const char *name () const { return m_name; }
  enum reggroup_type type () const { return m_type; }

private:
  const char *m_name;
  enum reggroup_type m_type;
};

/* The built-in groups every architecture lists first.  */
extern const reggroup *const general_reggroup;
extern const reggroup *const float_reggroup;
extern const reggroup *const system_reggroup;
extern const reggroup *const vector_reggroup;
extern const reggroup *const all_reggroup;
extern const reggroup *const save_reggroup;
extern const reggroup *const restore_reggroup;

/* A group for the whole program; NAME is not copied.  */
extern const reggroup *reggroup_new (const char *name,
				     enum reggroup_type type);
/* A group on ARCH's obstack; NAME is copied there.  */
extern const reggroup *reggroup_vornarch_new (struct vornarch *arch,
					      const char *name,
					      enum reggroup_type type);

/* Append GROUP to ARCH's list; a name already there is an internal
   error.  */
extern void reggroup_add (struct vornarch *arch, const reggroup *group);

/* ARCH's groups, in order.  */
extern const std::vector<const reggroup *> &vornarch_reggroups
  (struct vornarch *arch);

/* The group of ARCH named NAME (case-sensitive), or null.  */
extern const reggroup *reggroup_find (struct vornarch *arch,
				      const char *name);

/* Whether register REGNUM belongs to GROUP by the default rule.  */
extern int default_register_reggroup_p (struct vornarch *vornarch, int regnum,
					const struct reggroup *group);
