// The register tables of the "maintenance print" register commands: one
// row per cooked register with its number, offset, size and type, and a
// column each kind of table adds.
#pragma once

#include "vorn/defs.h"

struct ui_file;
struct vornarch;

class register_dump
{
public:
  void dump (ui_file *file);
  virtual ~register_dump () = default;

protected:
  explicit register_dump (struct vornarch *arch) : m_vornarch (arch) {}

  /* The extra column of REGNUM's row; -1 for the header.  */
  virtual void dump_reg (ui_file *file, int regnum) = 0;

  struct vornarch *m_vornarch;
};
