// Reading the headers of line-number programs (DWARF 2 to 5).

#include "vorn/dwarf2/line-header.h"

#include <cstring>

#include <bfd.h>
#include "vorn/complaints.h"
#include "vorn/dwarf2/comp-unit-head.h"
#include "vorn/dwarf2/dwarf2-constants.h"
#include "vorn/dwarf2/leb.h"
#include "vorn/dwarf2/read.h"
#include "vorn/dwarf2/section.h"
#include "vorn/dwarf2/stringify.h"
#include "vorn/utils.h"
#include "vornsupport/common-debug.h"
#include "vornsupport/pathstuff.h"
#include "vornsupport/print-utils.h"

// Decodes the header of one line-number program into a line_header: its scalar parameters, the
// bounds of its opcode stream, and its directory and file tables. The unit length is checked
// against the section first, then one cursor reads the fields in file order; the version picks
// between DWARF 5 tables, which describe their own entry format, and the older lists ended by an
// empty string. Both routes store through add_include_dir and add_file_name, which number entries
// by version, so version has to be set before the first entry. Names are kept as read and
// completed on demand by file_file_name.
const char *
file_entry::include_dir (const line_header *lh) const
{
  return lh->include_dir_at (d_index);
}

// An entry is appended even when its name is null: its position is its directory number, so
// leaving one out would shift the numbers of those after it.
void
line_header::add_include_dir (const char *include_dir)
{
  if (dwarf_line_debug >= 2)
    {
      size_t new_size = m_include_dirs.size ();
      // The number logged is the one the program uses, zero-based from DWARF 5 on. For the first
      // directory there, new_size goes from 0 to the largest size_t and the + 1 below brings it
      // back to 0.
      if (version >= 5)
	new_size--;
      debug_printf ("Adding dir %zu: %s\n", new_size + 1,
		    include_dir == nullptr ? "" : include_dir);
    }
  m_include_dirs.push_back (include_dir);
}

void
line_header::add_file_name (const char *name, dir_index d_index,
			    unsigned int mod_time, unsigned int length)
{
  // Taken before the entry is appended: with two files present the next one is 2 in DWARF 5 and 3
  // in older versions. is_valid_file_index and file_name_at apply the same version rule.
  file_name_index index
    = (file_name_index) (version >= 5 ? file_names_size ()
			 : file_names_size () + 1);
  if (dwarf_line_debug >= 2)
    debug_printf ("Adding file %d: %s\n", (int) to_underlying (index),
		  name == nullptr ? "" : name);
  m_file_names.emplace_back (name, index, d_index, mod_time, length);
}

// Prefixes are added only while the name is still relative. Name a.c with directory sub and
// compilation directory /w gives /w/sub/a.c; with directory /inc it gives /inc/a.c and the
// compilation directory is not used. Without a compilation directory the result can stay relative.
std::string
line_header::file_file_name (const file_entry &fe) const
{
  vorn_assert (is_valid_file_index (to_underlying (fe.index)));

  std::string ret = fe.name != nullptr ? fe.name : "";
  if (IS_ABSOLUTE_PATH (ret.c_str ()))
    return ret;

  // Before DWARF 5 a directory index of 0 becomes -1 in include_dir_at and yields null, so such a
  // file is completed from the compilation directory alone.
  const char *dir = fe.include_dir (this);
  if (dir != nullptr)
    ret = path_join (dir, ret.c_str ());

  if (IS_ABSOLUTE_PATH (ret.c_str ()))
    return ret;

  if (m_comp_dir != nullptr)
    ret = path_join (m_comp_dir, ret.c_str ());

  return ret;
}

static void
dwarf2_statement_list_fits_in_line_number_section_complaint ()
{
  complaint (_("statement list doesn't fit in .debug_line section"));
}

/* A string of .debug_line_str, the empty string when OFFSET is outside
   it or unterminated.  */

static const char *
line_str_at (dwarf2_per_objfile *per_objfile, ULONGEST offset)
{
  dwarf2_section_info &line_str = per_objfile->per_bfd->line_str;
  line_str.read (per_objfile->objfile);
  // The terminator must lie inside the section, because the result points straight into the
  // section's buffer and is used as a C string.
  if (line_str.buffer == nullptr || offset >= line_str.size
      || memchr (line_str.buffer + offset, '\0',
		 line_str.size - offset) == nullptr)
    return "";
  return (const char *) line_str.buffer + offset;
}

/* Read a DWARF 5 directory or file table at *BUFP, calling CALLBACK for
   each entry; false after a complaint when the table cannot be read: its
   entries would take no bytes, or a form of unknown size.  */

static bool
read_formatted_entries
  (dwarf2_per_objfile *per_objfile, bfd *abfd, const vorn_byte **bufp,
   const vorn_byte *end, line_header *lh, unsigned int offset_size,
   void (*callback) (struct line_header *lh, const char *name,
		     dir_index d_index, unsigned int mod_time,
		     unsigned int length))
{
  const vorn_byte *buf = *bufp;
  unsigned int bytes_read;

  unsigned format_count = read_1_byte (abfd, buf, end);
  buf += 1;
  // The format is a list of pairs, content type and form, each a ULEB128. This pass only steps
  // over it to find the entries; the saved start lets the loop below decode the format again for
  // each entry.
  const vorn_byte *format_header_data = buf;
  for (unsigned formati = 0; formati < format_count; formati++)
    {
      buf = skip_leb128 (abfd, buf, end);
      buf = skip_leb128 (abfd, buf, end);
    }

  ULONGEST data_count = read_unsigned_leb128 (abfd, buf, end, &bytes_read);
  buf += bytes_read;
  // Without a format an entry consumes no input, so a large count would add entries without ever
  // reaching END. With a format, each accepted form takes at least one byte, and a read past END
  // throws to the caller's handler.
  if (format_count == 0 && data_count != 0)
    {
      complaint (_("a .debug_line header's table without an entry format"
		   " counts %s entries"), pulongest (data_count));
      return false;
    }
  for (ULONGEST datai = 0; datai < data_count; datai++)
    {
      const vorn_byte *format = format_header_data;
      const char *name = nullptr;
      ULONGEST d_index = 0, mod_time = 0, length = 0;

      for (unsigned formati = 0; formati < format_count; formati++)
	{
	  ULONGEST content_type = read_unsigned_leb128 (abfd, format, end,
							&bytes_read);
	  format += bytes_read;
	  ULONGEST form = read_unsigned_leb128 (abfd, format, end,
						&bytes_read);
	  format += bytes_read;

	  const char *string = nullptr;
	  bool have_int = false;
	  ULONGEST uint = 0;
	  // The form alone decides how many bytes are consumed. An unknown content type can therefore
	  // be skipped after a complaint, but an unknown form cannot: the start of the next field
	  // would be lost.
	  switch (form)
	    {
	    case DW_FORM_string:
	      string = read_direct_string (abfd, buf, end, &bytes_read);
	      buf += bytes_read;
	      break;
	    case DW_FORM_line_strp:
	      string = line_str_at (per_objfile,
				    read_offset (abfd, buf, end, offset_size));
	      buf += offset_size;
	      break;
	    case DW_FORM_data1:
	      uint = read_1_byte (abfd, buf, end);
	      buf += 1;
	      have_int = true;
	      break;
	    case DW_FORM_data2:
	      uint = read_2_bytes (abfd, buf, end);
	      buf += 2;
	      have_int = true;
	      break;
	    case DW_FORM_data4:
	      uint = read_4_bytes (abfd, buf, end);
	      buf += 4;
	      have_int = true;
	      break;
	    case DW_FORM_data8:
	      uint = read_8_bytes (abfd, buf, end);
	      buf += 8;
	      have_int = true;
	      break;
	    case DW_FORM_data16:
	      dwarf_check_bytes (buf, end, 16);
	      buf += 16;
	      break;
	    case DW_FORM_udata:
	      uint = read_unsigned_leb128 (abfd, buf, end, &bytes_read);
	      buf += bytes_read;
	      have_int = true;
	      break;
	    case DW_FORM_block:
	      /* Not in the standard's list, but a vendor may describe an
		 MD5 so.  */
	      uint = read_unsigned_leb128 (abfd, buf, end, &bytes_read);
	      buf += bytes_read;
	      dwarf_check_bytes (buf, end, uint);
	      buf += uint;
	      break;
	    default:
	      complaint (_("unknown form %s in a .debug_line header's entry "
			   "format"), dwarf_form_name (form));
	      return false;
	    }

	  switch (content_type)
	    {
	    // A field whose form is of the wrong class is ignored and keeps its default. An empty
	    // DW_FORM_string reads as null, so it leaves the name null too.
	    case DW_LNCT_path:
	      if (string != nullptr)
		name = string;
	      break;
	    case DW_LNCT_directory_index:
	      if (have_int)
		d_index = uint;
	      break;
	    case DW_LNCT_timestamp:
	      if (have_int)
		mod_time = uint;
	      break;
	    case DW_LNCT_size:
	      if (have_int)
		length = uint;
	      break;
	    case DW_LNCT_MD5:
	      break;
	    default:
	      complaint (_("Unknown format content type %s"),
			 pulongest (content_type));
	    }
	}

      callback (lh, name, (dir_index) d_index, mod_time, length);
    }

  *bufp = buf;
  // The caller's cursor has been moved past the table here; the failing returns above leave it at
  // the table's start.
  return true;
}

// Null means that the program cannot be run. A header whose directory or file table is cut short
// is still returned, with a complaint, holding the entries read before the cut.
line_header_up
dwarf_decode_line_header (sect_offset sect_off, bool is_dwz,
			  dwarf2_per_objfile *per_objfile,
			  struct dwarf2_section_info *section,
			  const struct comp_unit_head *cu_header,
			  const char *comp_dir)
{
  bfd *abfd = section->get_bfd_owner ();

  if (to_underlying (sect_off) + 4 >= section->size)
    {
      dwarf2_statement_list_fits_in_line_number_section_complaint ();
      return nullptr;
    }

  line_header_up lh (new line_header (comp_dir));
  lh->sect_off = sect_off;
  lh->offset_in_dwz = is_dwz;

  const vorn_byte *line_ptr = section->buffer + to_underlying (sect_off);
  const vorn_byte *section_end = section->buffer + section->size;

  unsigned int bytes_read, offset_size;
  LONGEST unit_length = read_initial_length (abfd, line_ptr, section_end,
					     &bytes_read, false);
  line_ptr += bytes_read;

  vorn_assert (cu_header->initial_length_size == 4
	       || cu_header->initial_length_size == 8
	       || cu_header->initial_length_size == 12);
  // A mismatch with the unit is only complained about, because offset_size below follows the
  // length field of the line program itself.
  if (cu_header->initial_length_size != bytes_read)
    complaint (_("intermixed 32-bit and 64-bit DWARF sections"));

  // The length counts from just after its own field, so it is compared with what the section still
  // holds from there.
  if (unit_length < 0
      || (ULONGEST) unit_length > (ULONGEST) (section_end - line_ptr))
    {
      dwarf2_statement_list_fits_in_line_number_section_complaint ();
      return nullptr;
    }
  const vorn_byte *start_here = line_ptr;
  lh->statement_program_end = start_here + unit_length;
  const vorn_byte *end = lh->statement_program_end;
  // A 4-byte initial length means 32-bit DWARF with 4-byte offsets; lengths that took 8 or 12
  // bytes go with 8-byte offsets.
  offset_size = (bytes_read == 4) ? 4 : 8;

  // Reads from here on are bounded by the end of this program, not of the section, so a damaged
  // header cannot take its fields from the program after it.
  try
    {
      lh->version = read_2_bytes (abfd, line_ptr, end);
      line_ptr += 2;
      if (lh->version > 5)
	{
	  complaint (_("unsupported version in .debug_line section"));
	  return nullptr;
	}
      if (lh->version >= 5)
	{
	  /* The address size is not needed here.  */
	  line_ptr += 1;
	  unsigned seg_size = read_1_byte (abfd, line_ptr, end);
	  line_ptr += 1;
	  if (seg_size != 0)
	    {
	      complaint (_("unsupported segment selector size %u "
			   "in .debug_line section"),
			 seg_size);
	      return nullptr;
	    }
	}

      LONGEST header_length = read_offset (abfd, line_ptr, end, offset_size);
      line_ptr += offset_size;
      if (header_length < 0 || header_length > end - line_ptr)
	{
	  dwarf2_statement_list_fits_in_line_number_section_complaint ();
	  return nullptr;
	}
      // Counted from just after the header_length field. The opcodes start here whatever the
      // tables below consume, so header content that is not decoded is passed over.
      lh->statement_program_start = line_ptr + header_length;

      lh->minimum_instruction_length = read_1_byte (abfd, line_ptr, end);
      line_ptr += 1;
      if (lh->version >= 4)
	{
	  lh->maximum_ops_per_instruction = read_1_byte (abfd, line_ptr, end);
	  line_ptr += 1;
	}
      else
	lh->maximum_ops_per_instruction = 1;
      if (lh->maximum_ops_per_instruction == 0)
	{
	  lh->maximum_ops_per_instruction = 1;
	  complaint (_("invalid maximum_ops_per_instruction "
		       "in `.debug_line' section"));
	}

      lh->default_is_stmt = read_1_byte (abfd, line_ptr, end);
      line_ptr += 1;
      lh->line_base = read_1_signed_byte (abfd, line_ptr, end);
      line_ptr += 1;
      lh->line_range = read_1_byte (abfd, line_ptr, end);
      line_ptr += 1;
      /* Special opcodes divide by the line range: a program with a range
	 of 0 cannot be run.  */
      if (lh->line_range == 0)
	{
	  complaint (_("line_range of 0 in .debug_line header at offset %s"
		       " [in module %s]"),
		     sect_offset_str (sect_off), bfd_get_filename (abfd));
	  return nullptr;
	}
      lh->opcode_base = read_1_byte (abfd, line_ptr, end);
      line_ptr += 1;
      // Slots are indexed by opcode: an opcode_base of 13 gives slots 0 to 12, of which 1 to 12
      // are read from the header. The minimum of one slot keeps the store to slot 0 within the
      // array when opcode_base is 0.
      lh->standard_opcode_lengths.reset
	(new unsigned char[std::max<unsigned> (lh->opcode_base, 1)]);
      lh->standard_opcode_lengths[0] = 1;
      for (unsigned i = 1; i < lh->opcode_base; ++i)
	{
	  lh->standard_opcode_lengths[i] = read_1_byte (abfd, line_ptr, end);
	  line_ptr += 1;
	}

      // The directory table precedes the file table, and the second call is not made when the
      // first fails, as the cursor would not be at the file table.
      if (lh->version >= 5)
	{
	  if (!read_formatted_entries
		(per_objfile, abfd, &line_ptr, end, lh.get (), offset_size,
		 [] (struct line_header *header, const char *name,
		     dir_index d_index, unsigned int mod_time,
		     unsigned int length)
		 {
		   header->add_include_dir (name);
		 })
	      || !read_formatted_entries
		    (per_objfile, abfd, &line_ptr, end, lh.get (),
		     offset_size,
		     [] (struct line_header *header, const char *name,
			 dir_index d_index, unsigned int mod_time,
			 unsigned int length)
		     {
		       header->add_file_name (name, d_index, mod_time,
					      length);
		     }))
	    return nullptr;
	}
      else
	{
	  const char *cur_dir;
	  // The empty string that ends the list reads as null, with bytes_read covering its
	  // terminator; that is why line_ptr advances once more after the loop.
	  while ((cur_dir = read_direct_string (abfd, line_ptr, end,
						&bytes_read))
		 != nullptr)
	    {
	      line_ptr += bytes_read;
	      lh->add_include_dir (cur_dir);
	    }
	  line_ptr += bytes_read;

	  const char *cur_file;
	  while ((cur_file = read_direct_string (abfd, line_ptr, end,
						 &bytes_read))
		 != nullptr)
	    {
	      line_ptr += bytes_read;
	      dir_index d_index
		= (dir_index) read_unsigned_leb128 (abfd, line_ptr, end,
						    &bytes_read);
	      line_ptr += bytes_read;
	      unsigned int mod_time = read_unsigned_leb128 (abfd, line_ptr, end,
							    &bytes_read);
	      line_ptr += bytes_read;
	      unsigned int length = read_unsigned_leb128 (abfd, line_ptr, end,
							  &bytes_read);
	      line_ptr += bytes_read;
	      lh->add_file_name (cur_file, d_index, mod_time, length);
	    }
	  line_ptr += bytes_read;
	}
    }
  catch (const vorn_exception_error &)
    {
      /* The tables ran off the end of the program.  */
      complaint (_("line number info header doesn't fit in `.debug_line'"
		   " section"));
      // The array is allocated once opcode_base has been read, so null means that the cut came
      // among the fixed fields before it.
      if (lh->standard_opcode_lengths == nullptr)
	return nullptr;
      return lh;
    }

  // The tables may end before the first opcode but not after it. An overrun leaves
  // statement_program_start as header_length set it.
  if (line_ptr > lh->statement_program_start)
    complaint (_("line number info header doesn't fit in `.debug_line' "
		 "section"));

  return lh;
}
