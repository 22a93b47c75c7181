// The C preprocessor macros of a DWARF unit: the .debug_macro sections
// (versions 4 and 5, with imports from the same section or the
// supplementary file) and .debug_macinfo, read into the macro table of the
// compunit symtab being built, with the tree of included files.  Every
// read is bounded by the section's end.

#include "vorn/defs.h"
#include "vorn/dwarf2/macro.h"

#include <string>
#include <vector>

#include <bfd.h>
#include <hashtab.h>
#include "vorn/buildsym.h"
#include "vorn/complaints.h"
#include "vorn/dwarf2/cu.h"
#include "vorn/dwarf2/dwarf2-constants.h"
#include "vorn/dwarf2/dwz.h"
#include "vorn/dwarf2/leb.h"
#include "vorn/dwarf2/line-header.h"
#include "vorn/dwarf2/read-dwo.h"
#include "vorn/dwarf2/read-internal.h"
#include "vorn/dwarf2/read.h"
#include "vorn/dwarf2/section.h"
#include "vorn/macrotab.h"
#include "vorn/objfiles.h"

/* How deeply imports may nest: each level holds a contribution that is
   being read, so a longer chain can only come from corrupt data.  */
static constexpr int MAX_IMPORT_DEPTH = 64;

/* Bounded readers: each takes the position by reference and fails,
   leaving it alone, when what it reads would reach past END.  */

static bool
read_uleb (const vorn_byte *&p, const vorn_byte *end, ULONGEST *value)
{
  int len = leb128_size (p, end);
  if (len == 0)
    return false;
  unsigned int bytes_read;
  *value = read_unsigned_leb128 (nullptr, p, end, &bytes_read);
  p += len;
  return true;
}

static bool
skip_bytes (const vorn_byte *&p, const vorn_byte *end, ULONGEST n)
{
  if ((ULONGEST) (end - p) < n)
    return false;
  p += n;
  return true;
}

static bool
read_fixed (bfd *abfd, const vorn_byte *&p, const vorn_byte *end, int size,
	    ULONGEST *value)
{
  if (end - p < size)
    return false;
  *value = read_n_bytes (abfd, p, end, size);
  p += size;
  return true;
}

/* A NUL-terminated string; *STR is null for an empty one.  */

static bool
read_cstring (const vorn_byte *&p, const vorn_byte *end, const char **str)
{
  const void *nul = memchr (p, 0, end - p);
  if (nul == nullptr)
    return false;
  *str = *p == '\0' ? nullptr : (const char *) p;
  p = (const vorn_byte *) nul + 1;
  return true;
}

/* Macro definitions.  */

static void
dwarf2_macro_malformed_definition_complaint (const char *arg1)
{
  complaint (_("macro debug info contains a malformed macro definition:\n"
	       "`%s'"),
	     arg1);
}

/* Skip the spaces at P, which the definition BODY should not have
   there.  */

static const char *
consume_improper_spaces (const char *p, const char *body)
{
  if (*p == ' ')
    {
      complaint (_("macro definition contains spaces in formal argument "
		   "list:\n`%s'"),
		 body);
      while (*p == ' ')
	p++;
    }
  return p;
}

/* Define the macro BODY ("NAME REPLACEMENT" or "NAME(ARGS) REPLACEMENT")
   in FILE at LINE.  */

static void
parse_macro_definition (struct macro_source_file *file, int line,
			const char *body)
{
  const char *p = body;
  while (*p != '\0' && *p != ' ' && *p != '(')
    p++;
  std::string name (body, p - body);

  if (*p != '(')
    {
      /* Object-like.  */
      const char *replacement;
      if (*p == ' ')
	replacement = p + 1;
      else
	{
	  dwarf2_macro_malformed_definition_complaint (body);
	  replacement = p;
	}
      macro_define_object (file, line, name.c_str (), replacement);
      return;
    }

  /* Function-like.  */
  std::vector<std::string> args;
  p = consume_improper_spaces (p + 1, body);
  while (*p != '\0' && *p != ')')
    {
      const char *arg_start = p;
      while (*p != '\0' && *p != ',' && *p != ')' && *p != ' ')
	p++;
      if (*p == '\0' || p == arg_start)
	dwarf2_macro_malformed_definition_complaint (body);
      else
	args.emplace_back (arg_start, p - arg_start);

      p = consume_improper_spaces (p, body);
      if (*p == ',')
	p = consume_improper_spaces (p + 1, body);
    }

  if (*p != ')')
    {
      /* The list never closes.  */
      dwarf2_macro_malformed_definition_complaint (body);
      return;
    }

  std::vector<const char *> argv;
  for (const std::string &arg : args)
    argv.push_back (arg.c_str ());
  p++;
  if (*p == ' ')
    macro_define_function (file, line, name.c_str (), argv.size (),
			   argv.data (), p + 1);
  else if (*p == '\0')
    {
      dwarf2_macro_malformed_definition_complaint (body);
      macro_define_function (file, line, name.c_str (), argv.size (),
			     argv.data (), p);
    }
  else
    dwarf2_macro_malformed_definition_complaint (body);
}

/* Enter the source file numbered FILE in the line header LH: included by
   CURRENT_FILE at LINE, or, without a current file, as the table's main
   file.  */

static struct macro_source_file *
macro_start_file (buildsym_compunit *builder, int file, int line,
		  struct macro_source_file *current_file,
		  struct line_header *lh)
{
  std::string file_name;
  if (lh->is_valid_file_index (file))
    file_name = lh->file_file_name (*lh->file_name_at ((file_name_index) file));
  else
    {
      complaint (_("bad file number in macro information (%d)"), file);
      file_name = string_printf ("<bad macro file number %d>", file);
    }

  if (current_file != nullptr)
    return macro_include (current_file, line, file_name.c_str ());

  struct macro_table *macro_table = builder->get_macro_table ();
  current_file = macro_set_main (macro_table, file_name.c_str ());
  macro_define_special (macro_table);
  return current_file;
}

/* Entries.  */

/* Skip the operand of FORM; null (after a complaint) when it cannot be
   skipped.  */

static const vorn_byte *
skip_form_bytes (bfd *abfd, const vorn_byte *p, const vorn_byte *end,
		 unsigned int form, unsigned int offset_size,
		 struct dwarf2_section_info *section)
{
  ULONGEST len;
  bool ok;

  switch (form)
    {
    case DW_FORM_block1:
    case DW_FORM_block2:
    case DW_FORM_block4:
      {
	int size = (form == DW_FORM_block1 ? 1
		    : form == DW_FORM_block2 ? 2 : 4);
	ok = read_fixed (abfd, p, end, size, &len) && skip_bytes (p, end, len);
      }
      break;
    case DW_FORM_block:
      ok = read_uleb (p, end, &len) && skip_bytes (p, end, len);
      break;
    case DW_FORM_data1:
    case DW_FORM_flag:
      ok = skip_bytes (p, end, 1);
      break;
    case DW_FORM_data2:
      ok = skip_bytes (p, end, 2);
      break;
    case DW_FORM_data4:
      ok = skip_bytes (p, end, 4);
      break;
    case DW_FORM_data8:
      ok = skip_bytes (p, end, 8);
      break;
    case DW_FORM_data16:
      ok = skip_bytes (p, end, 16);
      break;
    case DW_FORM_string:
      {
	const char *str;
	ok = read_cstring (p, end, &str);
      }
      break;
    case DW_FORM_sec_offset:
    case DW_FORM_strp:
      ok = skip_bytes (p, end, offset_size);
      break;
    case DW_FORM_sdata:
    case DW_FORM_udata:
    case DW_FORM_strx:
    case DW_FORM_addrx:
      ok = read_uleb (p, end, &len);
      break;
    case DW_FORM_implicit_const:
      ok = true;
      break;
    default:
      complaint (_("invalid form 0x%x in `%s'"), form, section->get_name ());
      return nullptr;
    }

  if (!ok)
    {
      section->overflow_complaint ();
      return nullptr;
    }
  return p;
}

/* Skip the entry of OPCODE at P by the operand forms the header's table
   gives; null (after a complaint) when it has none or they cannot be
   skipped.  */

static const vorn_byte *
skip_unknown_opcode (unsigned int opcode,
		     const vorn_byte **opcode_definitions,
		     const vorn_byte *p, const vorn_byte *end, bfd *abfd,
		     unsigned int offset_size,
		     struct dwarf2_section_info *section)
{
  const vorn_byte *defn = opcode_definitions[opcode];
  if (defn == nullptr)
    {
      complaint (_("unrecognized DW_MACINFO or DW_MACRO opcode 0x%x"),
		 opcode);
      return nullptr;
    }

  /* The header checked that the table entry lies inside the section.  */
  ULONGEST nargs = 0;
  read_uleb (defn, end, &nargs);
  for (ULONGEST i = 0; i < nargs && p != nullptr; ++i)
    p = skip_form_bytes (abfd, p, end, defn[i], offset_size, section);
  return p;
}

/* Read the header of the contribution at P: the version, the offset size
   (into *OFFSET_SIZE) and the operand forms of vendor opcodes (into
   OPCODE_DEFINITIONS).  .debug_macinfo has none.  Null when the header is
   unusable.  */

static const vorn_byte *
dwarf_parse_macro_header (const vorn_byte **opcode_definitions, bfd *abfd,
			  const vorn_byte *p, const vorn_byte *end,
			  unsigned int *offset_size, int section_is_tolv,
			  struct dwarf2_section_info *section)
{
  memset (opcode_definitions, 0, 256 * sizeof (vorn_byte *));
  if (!section_is_tolv)
    return p;

  ULONGEST version, flags;
  if (!read_fixed (abfd, p, end, 2, &version))
    {
      section->overflow_complaint ();
      return nullptr;
    }
  if (version != 4 && version != 5)
    {
      complaint (_("unrecognized version `%d' in .debug_macro section"),
		 (int) version);
      return nullptr;
    }

  if (!read_fixed (abfd, p, end, 1, &flags))
    {
      section->overflow_complaint ();
      return nullptr;
    }
  *offset_size = (flags & 1) ? 8 : 4;

  /* The unit's own line header serves; its offset is skipped.  */
  if ((flags & 2) != 0 && !skip_bytes (p, end, *offset_size))
    {
      section->overflow_complaint ();
      return nullptr;
    }

  if ((flags & 4) != 0)
    {
      ULONGEST count;
      if (!read_fixed (abfd, p, end, 1, &count))
	{
	  section->overflow_complaint ();
	  return nullptr;
	}
      for (ULONGEST i = 0; i < count; ++i)
	{
	  ULONGEST opcode, nargs;
	  if (!read_fixed (abfd, p, end, 1, &opcode))
	    {
	      section->overflow_complaint ();
	      return nullptr;
	    }
	  const vorn_byte *defn = p;
	  if (!read_uleb (p, end, &nargs) || !skip_bytes (p, end, nargs))
	    {
	      section->overflow_complaint ();
	      return nullptr;
	    }
	  opcode_definitions[opcode] = defn;
	}
    }

  return p;
}

/* Where the strings of a unit's macros are.  */

struct macro_strings
{
  struct dwarf2_section_info *str_section;
  struct dwarf2_section_info *str_offsets_section;
  std::optional<ULONGEST> str_offsets_base;
};

/* Read the entries of the contribution at MAC_PTR, up to its end entry
   or MAC_END, into the files under CURRENT_FILE.  SECTION_IS_DWZ: the
   contribution is the supplementary file's, and so are its strings.
   INCLUDE_HASH holds the contributions being read, which an import may
   not enter again.  */

static void
dwarf_decode_macro_bytes (dwarf2_per_objfile *per_objfile,
			  buildsym_compunit *builder, bfd *abfd,
			  const vorn_byte *mac_ptr, const vorn_byte *mac_end,
			  struct macro_source_file *current_file,
			  struct line_header *lh,
			  struct dwarf2_section_info *section,
			  int section_is_tolv, int section_is_dwz,
			  unsigned int offset_size,
			  const macro_strings &strings, htab_t include_hash,
			  struct dwarf2_cu *cu)
{
  struct objfile *objfile = per_objfile->objfile;
  const vorn_byte *opcode_definitions[256];

  mac_ptr = dwarf_parse_macro_header (opcode_definitions, abfd, mac_ptr,
				      mac_end, &offset_size, section_is_tolv,
				      section);
  if (mac_ptr == nullptr)
    return;

  /* Macros before the first file are the command line's.  */
  bool at_commandline = true;
  unsigned int macinfo_type;

  do
    {
      if (mac_ptr >= mac_end)
	{
	  section->overflow_complaint ();
	  return;
	}

      macinfo_type = *mac_ptr++;
      switch (macinfo_type)
	{
	case 0:
	  break;

	case DW_MACRO_define:
	case DW_MACRO_undef:
	case DW_MACRO_define_strp:
	case DW_MACRO_undef_strp:
	case DW_MACRO_define_sup:
	case DW_MACRO_undef_sup:
	  {
	    bool is_define = (macinfo_type == DW_MACRO_define
			      || macinfo_type == DW_MACRO_define_strp
			      || macinfo_type == DW_MACRO_define_sup);
	    ULONGEST line;
	    const char *body;
	    bool ok = read_uleb (mac_ptr, mac_end, &line);
	    if (ok && (macinfo_type == DW_MACRO_define
		       || macinfo_type == DW_MACRO_undef))
	      ok = read_cstring (mac_ptr, mac_end, &body);
	    else if (ok)
	      {
		ULONGEST str_offset;
		ok = read_fixed (abfd, mac_ptr, mac_end, offset_size,
				 &str_offset);
		if (ok && (macinfo_type == DW_MACRO_define_sup
			   || macinfo_type == DW_MACRO_undef_sup
			   || section_is_dwz))
		  {
		    dwz_file *dwz = dwarf2_get_dwz_file (per_objfile->per_bfd,
							 true);
		    body = dwz->read_string (objfile, str_offset);
		  }
		else if (ok)
		  body = strings.str_section->read_string (objfile, str_offset,
							   "DW_FORM_strp");
	      }
	    if (!ok)
	      {
		section->overflow_complaint ();
		return;
	      }

	    const char *kind = is_define ? _("definition") : _("undefinition");
	    if (current_file == nullptr)
	      {
		/* No file to record it in: this entry is lost.  */
		complaint (_("debug info with no main source gives macro %s "
			     "on line %d: %s"),
			   kind, (int) line, body != nullptr ? body : "");
		break;
	      }

	    const char *where = (at_commandline ? _("command-line")
				 : _("in-file"));
	    if ((line == 0 && !at_commandline)
		|| (line != 0 && at_commandline))
	      complaint (_("debug info gives %s macro %s with %s line %d: %s"),
			 where, kind, line == 0 ? _("zero") : _("non-zero"),
			 (int) line, body != nullptr ? body : "");

	    if (body == nullptr)
	      complaint (_("debug info gives %s invalid macro %s without body "
			   "(corrupted?) at line %d on file %s"),
			 where, kind, (int) line, current_file->filename);
	    else if (is_define)
	      parse_macro_definition (current_file, line, body);
	    else
	      macro_undef (current_file, line, body);
	  }
	  break;

	case DW_MACRO_start_file:
	  {
	    ULONGEST line, file;
	    if (!read_uleb (mac_ptr, mac_end, &line)
		|| !read_uleb (mac_ptr, mac_end, &file))
	      {
		section->overflow_complaint ();
		return;
	      }

	    if ((line == 0 && !at_commandline)
		|| (line != 0 && at_commandline))
	      complaint (_("debug info gives source %d included from %s at "
			   "%s line %d"),
			 (int) file, at_commandline ? _("command-line")
			 : _("file"),
			 line == 0 ? _("zero") : _("non-zero"), (int) line);

	    if (at_commandline)
	      {
		/* The first pass entered this file as the main one.  */
		at_commandline = false;
	      }
	    else
	      current_file = macro_start_file (builder, file, line,
					       current_file, lh);
	  }
	  break;

	case DW_MACRO_end_file:
	  if (current_file == nullptr)
	    complaint (_("macro debug info has an unmatched `close_file' "
			 "directive"));
	  else if (current_file->included_by == nullptr
		   && producer_is_clang (cu))
	    {
	      /* Clang closes the main file before the macros that follow
		 it; they still belong to it.  */
	    }
	  else
	    {
	      current_file = current_file->included_by;
	      if (current_file == nullptr)
		{
		  /* The main file ended: so does the reading.  */
		  if (mac_ptr >= mac_end)
		    section->overflow_complaint ();
		  else if (*mac_ptr != 0)
		    complaint (_("no terminating 0-type entry for macros in "
				 "`.debug_macinfo' section"));
		  return;
		}
	    }
	  break;

	case DW_MACRO_import:
	case DW_MACRO_import_sup:
	  {
	    ULONGEST offset;
	    if (!read_fixed (abfd, mac_ptr, mac_end, offset_size, &offset))
	      {
		section->overflow_complaint ();
		return;
	      }

	    struct dwarf2_section_info *include_section = section;
	    int include_is_dwz = section_is_dwz;
	    if (macinfo_type == DW_MACRO_import_sup)
	      {
		dwz_file *dwz = dwarf2_get_dwz_file (per_objfile->per_bfd,
						     true);
		dwz->macro.read (objfile);
		include_section = &dwz->macro;
		include_is_dwz = 1;
	      }
	    bfd *include_bfd = include_section->get_bfd_owner ();
	    const vorn_byte *include_end = include_section->end ();
	    if (offset >= include_section->size)
	      {
		include_section->overflow_complaint ();
		break;
	      }
	    const vorn_byte *new_mac_ptr = include_section->buffer + offset;

	    if (htab_find (include_hash, new_mac_ptr) != nullptr)
	      complaint (_("recursive DW_MACRO_import in .debug_macro "
			   "section"));
	    else if (htab_elements (include_hash) >= MAX_IMPORT_DEPTH)
	      complaint (_("DW_MACRO_import nested more than %d deep in "
			   ".debug_macro section"),
			 MAX_IMPORT_DEPTH);
	    else
	      {
		*htab_find_slot (include_hash, new_mac_ptr, INSERT)
		  = (void *) new_mac_ptr;
		dwarf_decode_macro_bytes (per_objfile, builder, include_bfd,
					  new_mac_ptr, include_end,
					  current_file, lh, include_section,
					  section_is_tolv, include_is_dwz,
					  offset_size, strings, include_hash,
					  cu);
		htab_remove_elt (include_hash, (void *) new_mac_ptr);
	      }
	  }
	  break;

	case DW_MACRO_define_strx:
	case DW_MACRO_undef_strx:
	  {
	    const char *name = (macinfo_type == DW_MACRO_define_strx
				? "DW_MACRO_define_strx"
				: "DW_MACRO_undef_strx");
	    ULONGEST line, index;
	    if (!read_uleb (mac_ptr, mac_end, &line)
		|| !read_uleb (mac_ptr, mac_end, &index))
	      {
		section->overflow_complaint ();
		return;
	      }

	    if (!strings.str_offsets_base.has_value ())
	      {
		complaint (_("use of %s with unknown string offsets base "
			     "[in module %s]"),
			   name, objfile_name (objfile));
		break;
	      }

	    struct dwarf2_section_info *str_offsets
	      = strings.str_offsets_section;
	    str_offsets->read (objfile);
	    ULONGEST base = *strings.str_offsets_base;
	    if (base > str_offsets->size
		|| index >= (str_offsets->size - base) / offset_size)
	      {
		complaint (_("%s pointing outside of .debug_str_offsets section "
			     "[in module %s]"),
			   name, objfile_name (objfile));
		break;
	      }
	    const vorn_byte *info_ptr = (str_offsets->buffer + base
					 + index * offset_size);
	    ULONGEST str_offset = read_offset (str_offsets->get_bfd_owner (),
					       info_ptr, str_offsets->end (),
					       offset_size);
	    const char *body
	      = strings.str_section->read_string (objfile, str_offset,
						  "DW_FORM_strp");
	    if (current_file == nullptr)
	      complaint (_("debug info with no main source gives macro %s "
			   "on line %d: %s"),
			 macinfo_type == DW_MACRO_define_strx
			 ? _("definition") : _("undefinition"),
			 (int) line, body != nullptr ? body : "");
	    else if (body == nullptr)
	      complaint (_("debug info gives %s invalid macro %s without body "
			   "(corrupted?) at line %d on file %s"),
			 at_commandline ? _("command-line") : _("in-file"),
			 macinfo_type == DW_MACRO_define_strx
			 ? _("definition") : _("undefinition"),
			 (int) line, current_file->filename);
	    else if (macinfo_type == DW_MACRO_define_strx)
	      parse_macro_definition (current_file, line, body);
	    else
	      macro_undef (current_file, line, body);
	  }
	  break;

	case DW_MACINFO_vendor_ext:
	  if (!section_is_tolv)
	    {
	      ULONGEST constant;
	      const char *string;
	      if (!read_uleb (mac_ptr, mac_end, &constant)
		  || !read_cstring (mac_ptr, mac_end, &string))
		{
		  section->overflow_complaint ();
		  return;
		}
	      break;
	    }
	  [[fallthrough]];

	default:
	  mac_ptr = skip_unknown_opcode (macinfo_type, opcode_definitions,
					 mac_ptr, mac_end, abfd, offset_size,
					 section);
	  if (mac_ptr == nullptr)
	    return;
	  break;
	}
    }
  while (macinfo_type != 0);
}

/* Read the contribution at OFFSET of SECTION in two passes: the first
   finds the main source file, the second records the macros.  */

static void
dwarf_decode_macros (dwarf2_per_objfile *per_objfile,
		     buildsym_compunit *builder,
		     struct dwarf2_section_info *section,
		     struct line_header *lh, unsigned int offset_size,
		     ULONGEST offset, const macro_strings &strings,
		     int section_is_tolv, struct dwarf2_cu *cu)
{
  bfd *abfd = section->get_bfd_owner ();
  const vorn_byte *mac_end = section->end ();
  if (offset >= section->size)
    {
      section->overflow_complaint ();
      return;
    }
  const vorn_byte *mac_start = section->buffer + offset;
  const vorn_byte *opcode_definitions[256];
  unsigned int first_offset_size = offset_size;

  const vorn_byte *mac_ptr
    = dwarf_parse_macro_header (opcode_definitions, abfd, mac_start, mac_end,
				&first_offset_size, section_is_tolv, section);
  if (mac_ptr == nullptr)
    return;

  /* The first pass looks for the first file only; problems are told by
     the second.  */
  struct macro_source_file *current_file = nullptr;
  unsigned int macinfo_type;
  do
    {
      if (mac_ptr >= mac_end)
	break;

      macinfo_type = *mac_ptr++;
      ULONGEST value, line;
      const char *string;
      bool ok = true;
      switch (macinfo_type)
	{
	case 0:
	  break;

	case DW_MACRO_define:
	case DW_MACRO_undef:
	  ok = (read_uleb (mac_ptr, mac_end, &value)
		&& read_cstring (mac_ptr, mac_end, &string));
	  break;

	case DW_MACRO_define_strp:
	case DW_MACRO_undef_strp:
	case DW_MACRO_define_sup:
	case DW_MACRO_undef_sup:
	  ok = (read_uleb (mac_ptr, mac_end, &value)
		&& skip_bytes (mac_ptr, mac_end, first_offset_size));
	  break;

	case DW_MACRO_define_strx:
	case DW_MACRO_undef_strx:
	  ok = (read_uleb (mac_ptr, mac_end, &value)
		&& read_uleb (mac_ptr, mac_end, &value));
	  break;

	case DW_MACRO_start_file:
	  ok = (read_uleb (mac_ptr, mac_end, &line)
		&& read_uleb (mac_ptr, mac_end, &value));
	  if (ok)
	    current_file = macro_start_file (builder, value, line,
					     current_file, lh);
	  break;

	case DW_MACRO_end_file:
	  break;

	case DW_MACRO_import:
	case DW_MACRO_import_sup:
	  ok = skip_bytes (mac_ptr, mac_end, first_offset_size);
	  break;

	case DW_MACINFO_vendor_ext:
	  if (!section_is_tolv)
	    {
	      ok = (read_uleb (mac_ptr, mac_end, &value)
		    && read_cstring (mac_ptr, mac_end, &string));
	      break;
	    }
	  [[fallthrough]];

	default:
	  mac_ptr = skip_unknown_opcode (macinfo_type, opcode_definitions,
					 mac_ptr, mac_end, abfd,
					 first_offset_size, section);
	  if (mac_ptr == nullptr)
	    return;
	  break;
	}
      if (!ok)
	break;
    }
  while (macinfo_type != 0 && current_file == nullptr);

  htab_up include_hash (htab_create_alloc (1, htab_hash_pointer,
					   htab_eq_pointer, nullptr, xcalloc,
					   xfree));
  void **slot = htab_find_slot (include_hash.get (), mac_start, INSERT);
  *slot = (void *) mac_start;

  dwarf_decode_macro_bytes (per_objfile, builder, abfd, mac_start, mac_end,
			    current_file, lh, section, section_is_tolv, 0,
			    offset_size, strings, include_hash.get (), cu);
}

/* Where the string offsets of a split unit start in its DWO file's
   string offsets section: after the section's header (its length,
   version and padding) from DWARF 5 on, at its start before, as for the
   unit's own string attributes.  None when a DWARF 5 section is empty.  */

static std::optional<ULONGEST>
dwo_str_offsets_base (struct dwarf2_cu *cu,
		      struct dwarf2_section_info *str_offsets)
{
  if (cu->header.version < 5)
    return 0;
  str_offsets->read (cu->per_objfile->objfile);
  if (str_offsets->buffer == nullptr)
    return {};
  unsigned int bytes_read;
  read_initial_length (str_offsets->get_bfd_owner (), str_offsets->buffer,
		       str_offsets->end (), &bytes_read);
  return bytes_read + 4;
}

void
dwarf_decode_macros (struct dwarf2_cu *cu, ULONGEST offset,
		     int section_is_tolv)
{
  dwarf2_per_objfile *per_objfile = cu->per_objfile;
  dwarf2_per_bfd *per_bfd = per_objfile->per_bfd;

  /* A split unit's macros, their strings and the table of the files
     they name are in its DWO file; the skeleton's line table may list
     only the files that hold code.  */
  struct dwarf2_section_info *section;
  macro_strings strings;
  const char *section_name;
  line_header *lh = cu->line_header;
  line_header_up dwo_lh;
  if (cu->dwo_unit != nullptr)
    {
      dwo_sections *dwo = &cu->dwo_unit->dwo_file->sections;
      section = section_is_tolv ? &dwo->macro : &dwo->macinfo;
      section_name = (section_is_tolv ? ".debug_macro.dwo"
		      : ".debug_macinfo.dwo");
      strings = { &dwo->str, &dwo->str_offsets,
		  dwo_str_offsets_base (cu, &dwo->str_offsets) };
      dwo->line.read (per_objfile->objfile);
      if (dwo->line.buffer != nullptr)
	dwo_lh = dwarf_decode_line_header (sect_offset (0), false, per_objfile,
					   &dwo->line, &cu->header,
					   lh->comp_dir ());
      if (dwo_lh != nullptr)
	lh = dwo_lh.get ();
    }
  else
    {
      section = section_is_tolv ? &per_bfd->macro : &per_bfd->macinfo;
      section_name = section_is_tolv ? ".debug_macro" : ".debug_macinfo";
      strings = { &per_bfd->str, &per_bfd->str_offsets,
		  cu->str_offsets_base };
    }

  section->read (per_objfile->objfile);
  if (section->buffer == nullptr)
    {
      complaint (_("missing %s section"), section_name);
      return;
    }

  dwarf_decode_macros (per_objfile, cu->get_builder (), section, lh,
		       cu->header.offset_size, offset, strings, section_is_tolv,
		       cu);
}
