// The decoded header of one unit of .debug_info or .debug_types.
#pragma once

#include "vorn/defs.h"
#include "vorn/dwarf2/dwarf2-constants.h"
#include "vorn/dwarf2/types.h"

struct dwarf2_per_objfile;
struct dwarf2_section_info;

struct comp_unit_head
{
  private:
  unsigned int m_length = 0;

  public:
  unsigned char version = 0;
  unsigned char addr_size = 0;
  unsigned char signed_addr_p = 0;
  sect_offset abbrev_sect_off {};
  unsigned int offset_size = 0;
  unsigned int initial_length_size = 0;
  enum dwarf_unit_type unit_type {};
  cu_offset first_die_cu_offset {};
  sect_offset sect_off {};
  cu_offset type_cu_offset_in_tu {};
  ULONGEST signature = 0;

  void set_length (unsigned int len) { m_length = len; }
  unsigned int get_length_without_initial () const { return m_length; }

  /* The whole unit, its initial-length field included.  */
  unsigned int get_length () const
  {
    return initial_length_size + m_length;
  }

  bool offset_in_cu_p (sect_offset off) const
  {
    sect_offset bottom = sect_off;
    sect_offset top = sect_off + get_length ();
    return bottom <= off && off < top;
  }

  cu_offset first_die_offset () const { return first_die_cu_offset; }

  LONGEST read_offset (bfd *abfd, const vorn_byte *buf, const vorn_byte *end,
		       unsigned int *bytes_read) const;

  /* One target address of ADDR_SIZE bytes.  */
  CORE_ADDR read_address (bfd *abfd, const vorn_byte *buf,
			  const vorn_byte *end,
			  unsigned int *bytes_read) const;
};

enum class rcuh_kind { COMPILE, TYPE };

/* Fill CU_HEADER from INFO_PTR; the position of the first DIE.  */
extern const vorn_byte *read_comp_unit_head
  (struct comp_unit_head *cu_header, const vorn_byte *info_ptr,
   struct dwarf2_section_info *section, rcuh_kind section_kind);

/* The same, then checked against the sizes of SECTION and
   ABBREV_SECTION.  */
extern const vorn_byte *read_and_check_comp_unit_head
  (dwarf2_per_objfile *per_objfile, struct comp_unit_head *header,
   struct dwarf2_section_info *section,
   struct dwarf2_section_info *abbrev_section, const vorn_byte *info_ptr,
   rcuh_kind section_kind);
