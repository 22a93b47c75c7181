// A target that serves memory from the sections of one BFD: reads and
// writes of memory go to the section table built from it, every other
// object is refused.

#include "vorn/defs.h"
#include "vorn/bfd-target.h"

#include "vorn/exec.h"

namespace {

class target_bfd : public target_ops
{
public:
  explicit target_bfd (const vorn_bfd_ref_ptr &abfd)
    : m_bfd (abfd), m_table (build_section_table (abfd.get ()))
  {
  }

  const target_info &info () const override;
  enum strata stratum () const override { return file_stratum; }

  void close () override { delete this; }

  enum target_xfer_status xfer_partial
    (enum target_object object, const char *annex, vorn_byte *readbuf,
     const vorn_byte *writebuf, ULONGEST offset, ULONGEST len,
     ULONGEST *xfered_len) override;
  const target_section_table *get_section_table () override
  {
    return &m_table;
  }

private:
  /* The sections of the table point into it.  */
  vorn_bfd_ref_ptr m_bfd;
  target_section_table m_table;
};

const target_info target_bfd_target_info = {
  "bfd",
  N_("BFD backed target"),
  N_("You should never see this"),
};

const target_info &
target_bfd::info () const
{
  return target_bfd_target_info;
}

enum target_xfer_status
target_bfd::xfer_partial (enum target_object object, const char *annex,
			  vorn_byte *readbuf, const vorn_byte *writebuf,
			  ULONGEST offset, ULONGEST len, ULONGEST *xfered_len)
{
  if (object != TARGET_OBJECT_MEMORY)
    return TARGET_XFER_E_IO;
  return section_table_xfer_memory_partial (readbuf, writebuf, offset, len,
					    xfered_len, m_table);
}

} /* namespace */

target_ops *
target_bfd_reopen (const vorn_bfd_ref_ptr &abfd)
{
  return new target_bfd (abfd);
}
