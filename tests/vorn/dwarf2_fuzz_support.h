// What the DWARF section fuzz targets share: a quiet debugger, object
// files of a template file whose sections the inputs replace, and the
// inputs' sections, one after the other, each after a 4-byte
// little-endian length, the last one taking what is left.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "vorn/dwarf2/section.h"
#include "vorn/inferior.h"
#include "vorn/interps.h"
#include "vorn/objfiles.h"
#include "vorn/progspace.h"
#include "vorn/top.h"
#include "vorn/vorn_bfd.h"
#include "tests/vorn/test_arch.h"

void _initialize_cli_interp ();
void _initialize_vorn_bfd ();
void _initialize_dwarf2_read ();

namespace dwarf2_fuzz {

/* A console whose output is thrown away, unless DWARF2_FUZZ_VERBOSE is
   set; once per program.  */
inline void
quiet_console ()
{
  FILE *null_in = fopen ("/dev/null", "r");
  FILE *null_out = (getenv ("DWARF2_FUZZ_VERBOSE") != nullptr
		    ? stderr : fopen ("/dev/null", "w"));
  _initialize_cli_interp ();
  main_ui = current_ui = new ui (null_in, null_out, null_out);
  set_top_level_interpreter ("console");
}

/* Start the debugger's parts the readers need, with a quiet console, and
   open the template file PATH; once per program.  */
inline vorn_bfd_ref_ptr
start (const char *path)
{
  quiet_console ();
  test_arch::init ();
  _initialize_vorn_bfd ();
  _initialize_dwarf2_read ();
  vorn_bfd_ref_ptr abfd = vorn_bfd_openr (path, nullptr);
  vorn_assert (abfd != nullptr && bfd_check_format (abfd.get (), bfd_object));
  return abfd;
}

/* A new object file of ABFD, unrelocated, with no symbols read.  */
inline objfile *
make_objfile (const vorn_bfd_ref_ptr &abfd)
{
  objfile *objf = objfile::make (abfd, bfd_get_filename (abfd.get ()), 0);
  objf->sect_index_text
    = bfd_get_section_by_name (abfd.get (), ".text")->index;
  objf->section_offsets.assign (vorn_bfd_count_sections (abfd.get ()), 0);
  return objf;
}

/* Bytes of the input that stand for one section.  */
struct slice
{
  const vorn_byte *start = nullptr;
  size_t len = 0;

  /* Let SECTION hold these bytes, as if read from the file.  */
  void use (dwarf2_section_info *section) const
  {
    section->buffer = len == 0 ? nullptr : start;
    section->size = len;
    section->readin = true;
  }
};

/* The slices of one input.  Once one does not fit, it and every later
   one are null.  */
class slices
{
public:
  slices (const uint8_t *data, size_t size) : m_data (data), m_size (size) {}

  /* The next slice after its length.  */
  const slice *next ()
  {
    if (m_failed || m_count == max_slices || m_size < 4)
      return fail ();
    uint32_t n = m_data[0] | (m_data[1] << 8) | (m_data[2] << 16)
		 | ((uint32_t) m_data[3] << 24);
    if (n > m_size - 4)
      return fail ();
    return take (4, n);
  }

  /* What is left of the input.  */
  const slice *rest ()
  {
    if (m_failed || m_count == max_slices)
      return fail ();
    return take (0, m_size);
  }

  /* The unread bytes.  */
  const uint8_t *data () const { return m_data; }
  size_t size () const { return m_size; }

private:
  static constexpr int max_slices = 8;

  const slice *fail ()
  {
    m_failed = true;
    return nullptr;
  }

  const slice *take (size_t skip, size_t n)
  {
    slice &s = m_slices[m_count++];
    s.start = m_data + skip;
    s.len = n;
    m_data += skip + n;
    m_size -= skip + n;
    return &s;
  }

  const uint8_t *m_data;
  size_t m_size;
  slice m_slices[max_slices];
  int m_count = 0;
  bool m_failed = false;
};

} // namespace dwarf2_fuzz
