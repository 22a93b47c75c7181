// Reading and checking unit headers.

#include "vorn/dwarf2/comp-unit-head.h"

#include <climits>

#include <bfd.h>
#include "vorn/dwarf2/leb.h"
#include "vorn/dwarf2/read.h"
#include "vorn/dwarf2/section.h"
#include "vorn/dwarf2/stringify.h"
#include "vornsupport/print-utils.h"

// Decodes the header at the start of a DWARF unit, versions 2 to 5, and checks it against the
// section sizes. read_and_check_comp_unit_head notes where the unit starts, has
// read_comp_unit_head walk the fields with a moving pointer, then tests the abbreviation offset
// and the unit's length. Order matters: offset_size comes from the initial length and must be set
// before read_offset is used, as addr_size and signed_addr_p must be before read_address. Those
// two members report the bytes consumed and leave advancing to the caller.
LONGEST
comp_unit_head::read_offset (bfd *abfd, const vorn_byte *buf,
			     const vorn_byte *end,
			     unsigned int *bytes_read) const
{
  LONGEST offset = ::read_offset (abfd, buf, end, offset_size);
  *bytes_read = offset_size;
  return offset;
}

CORE_ADDR
comp_unit_head::read_address (bfd *abfd, const vorn_byte *buf,
			      const vorn_byte *end,
			      unsigned int *bytes_read) const
{
  CORE_ADDR retval = 0;

  // With signed_addr_p set, a narrow address is sign-extended: the four bytes of 0x80000000 become
  // 0xffffffff80000000. An 8-byte address already fills the value, so both switches read it the
  // same way.
  if (signed_addr_p)
    switch (addr_size)
      {
      case 2:
	retval = read_2_signed_bytes (abfd, buf, end);
	break;
      case 4:
	retval = read_4_signed_bytes (abfd, buf, end);
	break;
      case 8:
	retval = read_8_bytes (abfd, buf, end);
	break;
      // read_comp_unit_head stores the size byte as it finds it, so a size other than 2, 4 or 8 is
      // refused here, not there.
      default:
	error (_("read_address: bad switch, signed [in module %s]"),
	       bfd_get_filename (abfd));
      }
  else
    switch (addr_size)
      {
      case 2:
	retval = read_2_bytes (abfd, buf, end);
	break;
      case 4:
	retval = read_4_bytes (abfd, buf, end);
	break;
      case 8:
	retval = read_8_bytes (abfd, buf, end);
	break;
      default:
	error (_("read_address: bad switch, unsigned [in module %s]"),
	       bfd_get_filename (abfd));
      }

  *bytes_read = addr_size;
  return retval;
}

// Leaves sect_off and first_die_cu_offset to the caller, and sets signature and
// type_cu_offset_in_tu only for units whose header has them.
const vorn_byte *
read_comp_unit_head (struct comp_unit_head *cu_header,
		     const vorn_byte *info_ptr,
		     struct dwarf2_section_info *section,
		     rcuh_kind section_kind)
{
  const char *filename = section->get_file_name ();
  bfd *abfd = section->get_bfd_owner ();
  const vorn_byte *end = section->buffer + section->size;
  unsigned int bytes_read;

  // The unsigned cast in the test below turns a negative length into a huge one, so it is refused
  // too, before set_length narrows the value to unsigned int.
  LONGEST length = read_initial_length (abfd, info_ptr, end, &bytes_read);
  /* Units are at most 4 GB; a larger length cannot be within the
     section.  */
  if ((ULONGEST) length > UINT_MAX)
    error (_("Dwarf Error: bad length (0x%s) in compilation unit header "
	     "(offset %s + 0) [in module %s]"),
	   phex_nz (length, 8),
	   hex_string (info_ptr - section->buffer), filename);
  cu_header->set_length (length);
  cu_header->initial_length_size = bytes_read;
  // A 4-byte initial length means 32-bit DWARF with 4-byte offsets; the longer form means 64-bit
  // DWARF with 8-byte offsets.
  cu_header->offset_size = (bytes_read == 4) ? 4 : 8;
  info_ptr += bytes_read;

  unsigned version = read_2_bytes (abfd, info_ptr, end);
  if (version < 2 || version > 5)
    error (_("Dwarf Error: wrong version in compilation unit header "
	     "(is %d, should be 2, 3, 4 or 5) [in module %s]"),
	   version, filename);
  cu_header->version = version;
  info_ptr += 2;

  // Headers before version 5 have no unit type field, so the type follows from the kind of section
  // being read.
  if (cu_header->version < 5)
    switch (section_kind)
      {
      case rcuh_kind::COMPILE:
	cu_header->unit_type = DW_UT_compile;
	break;
      case rcuh_kind::TYPE:
	cu_header->unit_type = DW_UT_type;
	break;
      default:
	internal_error (_("read_comp_unit_head: invalid section_kind"));
      }
  else
    {
      // Version 5 puts the unit type and address size before the abbreviation offset; older
      // versions put the address size after it, hence the two places that read addr_size.
      unsigned unit_type = read_1_byte (abfd, info_ptr, end);
      info_ptr += 1;
      switch (unit_type)
	{
	case DW_UT_compile:
	case DW_UT_partial:
	case DW_UT_skeleton:
	case DW_UT_split_compile:
	  if (section_kind != rcuh_kind::COMPILE)
	    error (_("Dwarf Error: wrong unit_type in compilation unit header "
		     "(is %s, should be %s) [in module %s]"),
		   dwarf_unit_type_name (unit_type),
		   dwarf_unit_type_name (DW_UT_type), filename);
	  break;
	case DW_UT_type:
	case DW_UT_split_type:
	  // A version 5 type unit can turn up when the caller asked for COMPILE. Changing the local
	  // kind makes the signature and type offset below be read for it.
	  section_kind = rcuh_kind::TYPE;
	  break;
	default:
	  error (_("Dwarf Error: wrong unit_type in compilation unit header "
		   "(is %#04x, should be one of: %s, %s, %s, %s or %s) "
		   "[in module %s]"),
		 unit_type, dwarf_unit_type_name (DW_UT_compile),
		 dwarf_unit_type_name (DW_UT_skeleton),
		 dwarf_unit_type_name (DW_UT_split_compile),
		 dwarf_unit_type_name (DW_UT_type),
		 dwarf_unit_type_name (DW_UT_split_type), filename);
	}
      cu_header->unit_type = (enum dwarf_unit_type) unit_type;
      cu_header->addr_size = read_1_byte (abfd, info_ptr, end);
      info_ptr += 1;
    }

  cu_header->abbrev_sect_off
    = (sect_offset) cu_header->read_offset (abfd, info_ptr, end, &bytes_read);
  info_ptr += bytes_read;
  if (cu_header->version < 5)
    {
      cu_header->addr_size = read_1_byte (abfd, info_ptr, end);
      info_ptr += 1;
    }

  int signed_addr = bfd_get_sign_extend_vma (abfd);
  // BFD gives a negative answer when it cannot tell whether addresses are sign-extended for this
  // file.
  if (signed_addr < 0)
    internal_error (_("read_comp_unit_head: dwarf from non elf file"));
  cu_header->signed_addr_p = signed_addr;

  bool header_has_signature = (section_kind == rcuh_kind::TYPE
			       || cu_header->unit_type == DW_UT_skeleton
			       || cu_header->unit_type == DW_UT_split_compile);
  if (header_has_signature)
    {
      cu_header->signature = read_8_bytes (abfd, info_ptr, end);
      info_ptr += 8;
    }

  if (section_kind == rcuh_kind::TYPE)
    {
      LONGEST type_offset = cu_header->read_offset (abfd, info_ptr, end,
						    &bytes_read);
      info_ptr += bytes_read;
      cu_header->type_cu_offset_in_tu = (cu_offset) type_offset;
      // Converting back and comparing catches an offset that cu_offset cannot hold.
      if (to_underlying (cu_header->type_cu_offset_in_tu) != type_offset)
	error (_("Dwarf Error: Too big type_offset in compilation unit "
		 "header (is %s) [in module %s]"),
	       plongest (type_offset), filename);
    }

  return info_ptr;
}

const vorn_byte *
read_and_check_comp_unit_head (dwarf2_per_objfile *per_objfile,
			       struct comp_unit_head *header,
			       struct dwarf2_section_info *section,
			       struct dwarf2_section_info *abbrev_section,
			       const vorn_byte *info_ptr,
			       rcuh_kind section_kind)
{
  const vorn_byte *beg_of_comp_unit = info_ptr;

  header->sect_off = (sect_offset) (beg_of_comp_unit - section->buffer);
  info_ptr = read_comp_unit_head (header, info_ptr, section, section_kind);
  // Relative to the unit, not the section. With 4-byte offsets, a version 4 compile unit gives 4 +
  // 2 + 4 + 1 = 11, and a version 5 one 4 + 2 + 1 + 1 + 4 = 12.
  header->first_die_cu_offset = (cu_offset) (info_ptr - beg_of_comp_unit);

  abbrev_section->read (per_objfile->objfile);
  const char *filename = section->get_file_name ();
  // An offset equal to the size is refused as well, since no abbreviation could start there.
  if (to_underlying (header->abbrev_sect_off) >= abbrev_section->size)
    error (_("Dwarf Error: bad offset (%s) in compilation unit header "
	     "(offset %s + 6) [in module %s]"),
	   sect_offset_str (header->abbrev_sect_off),
	   sect_offset_str (header->sect_off), filename);

  // A unit may end exactly at the section's end: at offset 60 in a 100-byte section, a 4-byte
  // length field holding 36 passes (60 + 40), while 37 fails.
  if (((ULONGEST) to_underlying (header->sect_off) + header->get_length ())
      > section->size)
    error (_("Dwarf Error: bad length (0x%x) in compilation unit header "
	     "(offset %s + 0) [in module %s]"),
	   header->get_length_without_initial (),
	   sect_offset_str (header->sect_off), filename);

  return info_ptr;
}
