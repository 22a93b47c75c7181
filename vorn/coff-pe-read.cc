// The export directory of a PE image read straight from the file: one
// pair of minimal symbols per exported name, forwarded exports resolved
// against the libraries already loaded.

#include "vorn/defs.h"
#include "vorn/coff-pe-read.h"

#include <algorithm>
#include <string>
#include <vector>

#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/utils.h"
#include "vorn/vorn_bfd.h"

/* One section of the image and the symbols it gives.  */
struct read_pe_section_data
{
  /* Added to a relative address of the section to give the object-file
     library's address of it.  */
  CORE_ADDR vma_offset = 0;
  // Start above end makes an empty range, so a standard slot whose section is absent from the
  // image matches no address.
  ULONGEST rva_start = 1;
  ULONGEST rva_end = 0;
  enum minimal_symbol_type ms_type = mst_unknown;
  // The value for a section that the object-file library does not know by name.
  unsigned int index = (unsigned int) -1;
  std::string section_name;
};

/* The slots of the three standard sections.  */
enum { PE_SECTION_INDEX_TEXT, PE_SECTION_INDEX_DATA, PE_SECTION_INDEX_BSS,
       // The number of fixed slots. Sections with other names are appended after them, so the
       // table can grow beyond this size.
       PE_SECTION_TABLE_SIZE };

// Any non-zero value prints the problems met and a summary for each library; values above 1 also
// print a line for each symbol added.
static unsigned int debug_coff_pe_read;

static void
show_debug_coff_pe_read (struct ui_file *file, int from_tty,
			 struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("Coff PE read debugging is %s.\n"), value);
}

/* The layout of ABFD's optional header: 64 or 32 bits, 0 for a target
   that is no PE image.  */

static int
pe_layout_bits (bfd *abfd)
{
  // Compares whole target names, so a new PE target has to be added to one of the two lists before
  // its exports are read.
  const char *target = bfd_get_target (abfd);

  for (const char *name : { "pe-x86-64", "pei-x86-64", "pe-aarch64",
			    "pei-aarch64" })
    if (strcmp (target, name) == 0)
      return 64;
  for (const char *name : { "pe-i386", "pei-i386", "pe-arm-wince-little",
			    "pei-arm-wince-little" })
    if (strcmp (target, name) == 0)
      return 32;
  return 0;
}

/* Little-endian fields read from the file; false when the file is too
   short.  */

static bool
pe_get (bfd *abfd, file_ptr where, int size, ULONGEST *value)
{
  // The buffer limits SIZE to 4. Bytes are combined from the last to the first, so 34 12 in the
  // file gives 0x1234 on any host.
  bfd_byte b[4];

  if (bfd_seek (abfd, where, SEEK_SET) != 0
      || bfd_bread (b, size, abfd) != (bfd_size_type) size)
    return false;
  *value = 0;
  for (int i = size - 1; i >= 0; i--)
    *value = (*value << 8) | b[i];
  return true;
}

/* The export data, with reads held inside it.  */
struct export_data
{
  // The whole export directory as read from the file; bytes[0] is the byte at relative address
  // rva.
  std::vector<bfd_byte> bytes;
  ULONGEST rva;

  /* The offset of relative address R in the data, or -1 when the SIZE
     bytes there are not all inside it.  */
  LONGEST offset (ULONGEST r, ULONGEST size) const
  {
    // The order of the tests matters with unsigned values. R is first shown to be at or after rva
    // and no further than the end, so neither subtraction can wrap. With rva 0x3000 and 0x100
    // bytes, a 4-byte read at 0x30fc passes and one at 0x30fd gives -1.
    if (r < rva || r - rva > bytes.size ()
	|| size > bytes.size () - (r - rva))
      return -1;
    return r - rva;
  }

  bool get (ULONGEST r, int size, ULONGEST *value) const
  {
    // Works like pe_get but on the bytes in memory; on failure *VALUE is left untouched.
    LONGEST off = offset (r, size);
    if (off < 0)
      return false;
    *value = 0;
    for (int i = size - 1; i >= 0; i--)
      *value = (*value << 8) | bytes[off + i];
    return true;
  }

  /* The NUL-terminated text at relative address R, or null when it is
     not inside the data.  */
  const char *text (ULONGEST r) const
  {
    LONGEST off = offset (r, 1);
    if (off < 0)
      return nullptr;
    // The search for the NUL stops at the end of the data, so a text that runs past it is refused.
    // The pointer returned points into bytes and is valid only while that vector is unchanged.
    const void *nul = memchr (bytes.data () + off, '\0',
			      bytes.size () - off);
    if (nul == nullptr)
      return nullptr;
    return (const char *) bytes.data () + off;
  }
};

// Records an export that lies in the image itself, under two names: "foo!bar" to pick one
// library's symbol and plain "bar". SECTION_DATA supplies the address offset, the symbol type and
// the section index for both.
static void
add_pe_exported_sym (minimal_symbol_reader &reader, const char *sym_name,
		     ULONGEST func_rva, int ordinal,
		     const struct read_pe_section_data *section_data,
		     const char *dll_name, struct objfile *objfile)
{
  CORE_ADDR vma = func_rva + section_data->vma_offset;
  std::string bare_name;

  // An export without a name is called after its ordinal, such as "#12".
  if (sym_name == nullptr || *sym_name == '\0')
    bare_name = string_printf ("#%d", ordinal);
  else
    bare_name = sym_name;

  std::string qualified_name = string_printf ("%s!%s", dll_name,
					      bare_name.c_str ());

  if (section_data->ms_type == mst_unknown && debug_coff_pe_read)
    vorn_printf (vorn_stdlog, _("Unknown section type for \"%s\""
				" for entry \"%s\" in dll \"%s\"\n"),
		 section_data->section_name.c_str (), sym_name, dll_name);

  reader.record_full (qualified_name, true, vma, section_data->ms_type,
		      section_data->index);
  reader.record_full (bare_name, true, vma, section_data->ms_type,
		      section_data->index);
  if (debug_coff_pe_read > 1)
    vorn_printf (vorn_stdlog, _("Adding exported symbol \"%s\""
				" in dll \"%s\"\n"), sym_name, dll_name);
}

/* Add the forward of SYM_NAME to FORWARD_FUNC_NAME of FORWARD_DLL_NAME;
   false when that library is not loaded.  */

static bool
add_pe_forwarded_sym (minimal_symbol_reader &reader, const char *sym_name,
		      const char *forward_dll_name,
		      const char *forward_func_name, int ordinal,
		      const char *dll_name, struct objfile *objfile)
{
  std::string forward_qualified_name = string_printf ("%s!%s",
						      forward_dll_name,
						      forward_func_name);

  // The lookup uses the same "library!function" form that this reader records, so it can find
  // symbols recorded earlier from another library's exports.
  bound_minimal_symbol msymbol
    = lookup_bound_minimal_symbol (forward_qualified_name.c_str ());
  if (msymbol.minsym == nullptr)
    {
      // The second try lowers just the library part, so "OTHER!DoIt" becomes "other!DoIt". The
      // function name keeps its case.
      for (size_t i = 0; i < strlen (forward_dll_name); i++)
	forward_qualified_name[i] = tolower (forward_qualified_name[i]);
      msymbol = lookup_bound_minimal_symbol (forward_qualified_name.c_str ());
    }

  if (msymbol.minsym == nullptr)
    {
      if (debug_coff_pe_read)
	vorn_printf (vorn_stdlog, _("Unable to find function \"%s\" in"
				    " dll \"%s\", forward of \"%s\" in dll "
				    "\"%s\"\n"),
		     forward_func_name, forward_dll_name, sym_name,
		     dll_name);
      return false;
    }

  if (debug_coff_pe_read > 1)
    vorn_printf (vorn_stdlog, _("Adding forwarded exported symbol"
				" \"%s\" in dll \"%s\", pointing to \"%s\"\n"),
		 sym_name, dll_name, forward_qualified_name.c_str ());

  // The new symbols take the address, type and section index of the forward's target, so this
  // library's name leads straight to the real function.
  CORE_ADDR vma = msymbol.value_address ();
  enum minimal_symbol_type msymtype = msymbol.minsym->type ();
  int section = msymbol.minsym->section_index ();

  std::string bare_name;
  if (sym_name == nullptr || *sym_name == '\0')
    bare_name = string_printf ("#%d", ordinal);
  else
    bare_name = sym_name;
  std::string qualified_name = string_printf ("%s!%s", dll_name,
					      bare_name.c_str ());

  /* The target's address is relocated; what is recorded here is not.  */
  CORE_ADDR text_offset = objfile->section_offsets[SECT_OFF_TEXT (objfile)];
  reader.record_full (qualified_name, true, vma - text_offset, msymtype,
		      section);
  reader.record_full (bare_name, true, vma - text_offset, msymtype, section);
  return true;
}

/* The NUL-terminated 8-byte name of the section header at WHERE.  */

static bool
read_section_name (bfd *abfd, file_ptr where, char name[9])
{
  // The field in the file has no NUL when a name fills all 8 bytes. Clearing 9 bytes and reading 8
  // leaves a terminator in either case.
  memset (name, 0, 9);
  return bfd_seek (abfd, where, SEEK_SET) == 0
	 && bfd_bread (name, 8, abfd) == 8;
}

// Works in stages: find the export directory in the file, build a table of the sections, read the
// export data into memory, then walk the exported names. Symbols are recorded only in the last
// stage, so each early return before it leaves READER without any symbol from here.
void
read_pe_exported_syms (minimal_symbol_reader &reader,
		       struct objfile *objfile)
{
  bfd *dll = objfile->obfd.get ();

  std::vector<read_pe_section_data> section_data (PE_SECTION_TABLE_SIZE);
  section_data[PE_SECTION_INDEX_TEXT].ms_type = mst_text;
  section_data[PE_SECTION_INDEX_TEXT].section_name = ".text";
  section_data[PE_SECTION_INDEX_DATA].ms_type = mst_data;
  section_data[PE_SECTION_INDEX_DATA].section_name = ".data";
  section_data[PE_SECTION_INDEX_BSS].ms_type = mst_bss;
  section_data[PE_SECTION_INDEX_BSS].section_name = ".bss";

  // The file name is the fallback; the name stored in the export data replaces it further down if
  // it can be read.
  std::string dll_name_text = bfd_get_filename (dll);

  int bits = pe_layout_bits (dll);
  if (bits == 0)
    return;

  ULONGEST pe_header_offset, num_entries, export_opthdrrva, export_opthdrsize;
  ULONGEST nsections, opthdr_size;
  // Where the count of directory entries lies, measured from the PE header; it depends on the
  // layout. The export directory's address and size follow it at +4 and +8, so at 136 and 140 for
  // 64 bits.
  int dir_at = bits == 64 ? 132 : 116;

  if (!pe_get (dll, 0x3c, 4, &pe_header_offset)
      || !pe_get (dll, pe_header_offset + dir_at, 4, &num_entries))
    return;
  // The export directory is the first entry, so one entry is enough.
  if (num_entries < 1)
    return;
  if (!pe_get (dll, pe_header_offset + dir_at + 4, 4, &export_opthdrrva)
      || !pe_get (dll, pe_header_offset + dir_at + 8, 4, &export_opthdrsize)
      || !pe_get (dll, pe_header_offset + 6, 2, &nsections)
      || !pe_get (dll, pe_header_offset + 20, 2, &opthdr_size))
    return;
  // The section headers follow the 4-byte signature, the 20-byte file header and the optional
  // header. With the PE header at 0x80 and an optional header of 0xf0 bytes, they start at 0x188.
  file_ptr secptr = pe_header_offset + 4 + 20 + opthdr_size;

  /* The section that holds the export directory.  */
  ULONGEST expptr = 0;
  for (ULONGEST i = 0; i < nsections; i++)
    {
      char sname[9];
      // Each section header takes 40 bytes.
      file_ptr secptr1 = secptr + 40 * i;
      ULONGEST vaddr, vsize, fptr;

      if (!read_section_name (dll, secptr1, sname)
	  || !pe_get (dll, secptr1 + 12, 4, &vaddr)
	  || !pe_get (dll, secptr1 + 16, 4, &vsize)
	  || !pe_get (dll, secptr1 + 20, 4, &fptr))
	return;

      // A section called .edata is accepted by name alone; any other must contain the export
      // directory's address.
      if (strcmp (sname, ".edata") == 0
	  || (vaddr <= export_opthdrrva && export_opthdrrva < vaddr + vsize))
	{
	  if (strcmp (sname, ".edata") != 0)
	    {
	      if (debug_coff_pe_read)
		vorn_printf (vorn_stdlog, _("Export RVA for dll "
					    "\"%s\" is in section \"%s\"\n"),
			     dll_name_text.c_str (), sname);
	    }
	  else if (export_opthdrrva != vaddr && debug_coff_pe_read)
	    vorn_printf (vorn_stdlog, _("Wrong value of export RVA"
					" for dll \"%s\": 0x%lx instead of "
					"0x%lx\n"),
			 dll_name_text.c_str (),
			 (unsigned long) export_opthdrrva,
			 (unsigned long) vaddr);
	  // Turns the relative address into a file position. For a section at address 0x3000 stored at
	  // 0x600, a directory at 0x3010 is read from 0x610.
	  expptr = fptr + (export_opthdrrva - vaddr);
	  break;
	}
    }

  // expptr is still 0 when no section matched.
  if (expptr == 0 || export_opthdrsize == 0)
    return;

  /* The other sections of the image, each a slot of its own.  */
  for (ULONGEST i = 0; i < nsections; i++)
    {
      char sec_name[9];
      file_ptr secptr1 = secptr + 40 * i;
      ULONGEST vsize, vaddr, characteristics;

      if (!read_section_name (dll, secptr1, sec_name)
	  || !pe_get (dll, secptr1 + 8, 4, &vsize)
	  || !pe_get (dll, secptr1 + 12, 4, &vaddr)
	  || !pe_get (dll, secptr1 + 36, 4, &characteristics))
	return;

      // The index recorded with the symbols is the object-file library's, not the position in this
      // header table, so the section is looked up by name.
      asection *section = bfd_get_section_by_name (dll, sec_name);
      unsigned int bfd_index = section != nullptr
	? vorn_bfd_section_index (dll, section) : (unsigned int) -1;

      // Stays -1 for a section that has no fixed slot.
      int slot = -1;
      if (strcmp (sec_name, ".text") == 0)
	slot = PE_SECTION_INDEX_TEXT;
      else if (strcmp (sec_name, ".data") == 0)
	slot = PE_SECTION_INDEX_DATA;
      else if (strcmp (sec_name, ".bss") == 0)
	slot = PE_SECTION_INDEX_BSS;

      if (slot >= 0)
	{
	  // The type and name of a fixed slot were set at the start, so the section flags are not
	  // consulted for it.
	  section_data[slot].rva_start = vaddr;
	  section_data[slot].rva_end = vaddr + vsize;
	  section_data[slot].index = bfd_index;
	}
      else
	{
	  read_pe_section_data data;
	  data.section_name = sec_name;
	  data.rva_start = vaddr;
	  data.rva_end = vaddr + vsize;
	  data.index = bfd_index;
	  // The flags are tested in order and the first hit wins, so a section marked both 0x20 and
	  // 0x40 is text.
	  if (characteristics & 0x20)
	    data.ms_type = mst_text;
	  else if (characteristics & 0x40)
	    data.ms_type = mst_data;
	  else if (characteristics & 0x80)
	    data.ms_type = mst_bss;
	  else
	    data.ms_type = mst_unknown;
	  section_data.push_back (data);
	}
    }

  /* The export data, whole: every table and text is read from it.  */
  export_data exp;
  exp.rva = export_opthdrrva;
  // The size comes from the file, so it is checked against the file's length before that much
  // memory is allocated.
  if (export_opthdrsize > (ULONGEST) bfd_get_size (dll))
    return;
  exp.bytes.resize (export_opthdrsize);
  if (bfd_seek (dll, expptr, SEEK_SET) != 0
      || bfd_bread (exp.bytes.data (), export_opthdrsize, dll)
	 != export_opthdrsize)
    return;

  ULONGEST name_rva, ordbase, nexp, exp_funcbase, name_ptrs, ordinals;
  // These fields sit at fixed places from the start of the directory: the library's name, the
  // ordinal base, the number of names, and the addresses of the function, name and ordinal tables.
  if (!exp.get (export_opthdrrva + 12, 4, &name_rva)
      || !exp.get (export_opthdrrva + 16, 4, &ordbase)
      || !exp.get (export_opthdrrva + 24, 4, &nexp)
      || !exp.get (export_opthdrrva + 28, 4, &exp_funcbase)
      || !exp.get (export_opthdrrva + 32, 4, &name_ptrs)
      || !exp.get (export_opthdrrva + 36, 4, &ordinals))
    return;

  const char *dll_name_in_image = exp.text (name_rva);
  if (dll_name_in_image != nullptr)
    dll_name_text = dll_name_in_image;

  /* The slots' offsets from the object-file library's addresses.  */
  for (asection *sectp = dll->sections; sectp != nullptr;
       sectp = sectp->next)
    {
      const char *sec_name = bfd_section_name (sectp);
      for (read_pe_section_data &data : section_data)
	if (data.section_name == sec_name)
	  {
	    // A section linked at 0x401000 with relative address 0x1000 gets offset 0x400000, so an
	    // export at 0x1234 is recorded at 0x401234. Sections are paired by name, so this has to
	    // come after the table is filled.
	    data.vma_offset = bfd_section_vma (sectp) - data.rva_start;
	    break;
	  }
    }

  /* A library foo.dll is called foo.  */
  size_t dot = dll_name_text.rfind ('.');
  // Cuts at the last dot only, so "a.b.dll" becomes "a.b".
  if (dot != std::string::npos)
    dll_name_text.resize (dot);
  // Points into dll_name_text, which must not change from here on.
  const char *dll_name = dll_name_text.c_str ();

  if (debug_coff_pe_read)
    vorn_printf (vorn_stdlog, _("DLL \"%s\" has %ld export entries,"
				" base=%ld\n"), dll_name, (long) nexp,
		 (long) ordbase);

  /* Every name has a 4-byte entry inside the export data: no more can
     be read, whatever the directory says.  */
  ULONGEST readable = std::min<ULONGEST> (nexp, exp.bytes.size () / 4);

  int nbnormal = 0, nbforward = 0;
  for (ULONGEST i = 0; i < readable; i++)
    {
      ULONGEST name_addr, ordinal, func_rva;

      /* An entry whose tables lie outside the export data is no export
	 that can be read.  */
      if (!exp.get (name_ptrs + i * 4, 4, &name_addr)
	  || !exp.get (ordinals + i * 2, 2, &ordinal)
	  || !exp.get (exp_funcbase + ordinal * 4, 4, &func_rva))
	continue;

      // A zero name address means an export without a name, which is kept. A non-zero one that
      // leads to no readable text drops the entry.
      const char *name = name_addr == 0 ? nullptr : exp.text (name_addr);
      if (name_addr != 0 && name == nullptr)
	continue;

      /* A forwarder: the address is the text LIB.FUNC in the data.  */
      if (func_rva >= export_opthdrrva
	  && func_rva < export_opthdrrva + export_opthdrsize)
	{
	  const char *forward = exp.text (func_rva);
	  if (forward == nullptr)
	    continue;
	  std::string forward_name (forward);
	  std::string forward_dll = forward_name, forward_func = forward_name;
	  // The last dot separates the two parts, so "a.b.Func" gives library "a.b" and function
	  // "Func". Without a dot both parts are the whole text.
	  size_t sep = forward_name.rfind ('.');
	  if (sep != std::string::npos)
	    {
	      forward_dll = forward_name.substr (0, sep);
	      forward_func = forward_name.substr (sep + 1);
	    }
	  // Forwards are counted only if their target was found, so the summary can show fewer exports
	  // than the directory lists.
	  if (add_pe_forwarded_sym (reader, name, forward_dll.c_str (),
				    forward_func.c_str (), ordinal, dll_name,
				    objfile))
	    ++nbforward;
	  continue;
	}

      bool placed = false;
      // The first section whose range holds the address is used; the end of a range is not part of
      // it.
      for (const read_pe_section_data &data : section_data)
	if (func_rva >= data.rva_start && func_rva < data.rva_end)
	  {
	    add_pe_exported_sym (reader, name, func_rva, ordinal, &data,
				 dll_name, objfile);
	    ++nbnormal;
	    placed = true;
	    break;
	  }
      if (placed)
	continue;

      // An unnamed export outside all the ranges is still recorded, with the offset and type of
      // .text. A named one is left out and at most reported in the debug output.
      if (name == nullptr)
	{
	  add_pe_exported_sym (reader, nullptr, func_rva, ordinal,
			       &section_data[PE_SECTION_INDEX_TEXT], dll_name,
			       objfile);
	  ++nbnormal;
	}
      else if (debug_coff_pe_read)
	vorn_printf (vorn_stdlog, _("Export name \"%s\" ord. %lu,"
				    " RVA 0x%lx in dll \"%s\" not handled\n"),
		     name, (unsigned long) ordinal, (unsigned long) func_rva,
		     dll_name);
    }

  if (debug_coff_pe_read)
    vorn_printf (vorn_stdlog, _("Finished reading \"%s\", exports %ld,"
				" forwards %ld, total %ld/%ld.\n"), dll_name,
		 (long) nbnormal, (long) nbforward,
		 (long) (nbnormal + nbforward), (long) nexp);
}

CORE_ADDR
pe_text_section_offset (struct bfd *abfd)
{
  // The answer whenever the headers give none: no ABFD, a target that is not PE, a failed read, or
  // no section called .text.
  const CORE_ADDR default_offset = 0x1000;

  if (abfd == nullptr || pe_layout_bits (abfd) == 0)
    return default_offset;

  ULONGEST pe_header_offset, nsections, opthdr_size;
  if (!pe_get (abfd, 0x3c, 4, &pe_header_offset)
      || !pe_get (abfd, pe_header_offset + 6, 2, &nsections)
      || !pe_get (abfd, pe_header_offset + 20, 2, &opthdr_size))
    return default_offset;
  // The same header arithmetic as in read_pe_exported_syms; the two must stay in step.
  file_ptr secptr = pe_header_offset + 4 + 20 + opthdr_size;

  for (ULONGEST i = 0; i < nsections; i++)
    {
      char sname[9];
      file_ptr secptr1 = secptr + 40 * i;
      ULONGEST vaddr;

      if (!read_section_name (abfd, secptr1, sname)
	  || !pe_get (abfd, secptr1 + 12, 4, &vaddr))
	return default_offset;
      // The result is the section's address relative to the image base, as the header stores it,
      // not a position in the file.
      if (strcmp (sname, ".text") == 0)
	return vaddr;
    }

  return default_offset;
}

void _initialize_coff_pe_read ();
void
_initialize_coff_pe_read ()
{
  // Ties the setting to debug_coff_pe_read, which the reader tests as a level and not just as on
  // or off.
  add_setshow_zuinteger_cmd ("coff-pe-read", class_maintenance,
			     &debug_coff_pe_read,
			     _("Set coff PE read debugging."),
			     _("Show coff PE read debugging."),
			     _("When set, debugging messages for coff reading "
			       "of exported symbols are displayed."),
			     nullptr, show_debug_coff_pe_read,
			     &setdebuglist, &showdebuglist);
}
