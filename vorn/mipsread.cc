// The reader of ECOFF object files (MIPS and Alpha): their symbolic
// debugging information through the mdebug reader, and the dynamic
// symbols that Alpha executables carry in ELF form inside COFF sections.

#include "vorn/defs.h"

#include <vector>

#include "vorn/mdebugread.h"
#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/stabsread.h"
#include "vorn/symfile.h"

// Supplies the symbol-reading hooks for ECOFF object files and registers them at start-up. For
// each file the read hook loads the symbolic tables, lets the mdebug reader build partial symbols
// from them, then adds dynamic linker symbols for Alpha files. Both steps record into one minimal
// symbol reader, which is installed once at the end, so nothing may be recorded after that. The
// dynamic step gives up quietly on input it cannot use, while a failure to read the main tables
// raises an error.
static void
mipscoff_new_init (struct objfile *ignore)
{
  stabsread_new_init ();
}

// Nothing to prepare per file: mipscoff_symfile_read sets up all it needs itself.
static void
mipscoff_symfile_init (struct objfile *objfile)
{
}

static void
mipscoff_symfile_finish (struct objfile *objfile)
{
}

/* The sections of the Alpha dynamic symbol table.  */
struct alphacoff_dynsecinfo
{
  // Each stays null until a section of the matching name is seen; the reader needs all four.
  asection *sym_sect = nullptr;
  asection *str_sect = nullptr;
  asection *dyninfo_sect = nullptr;
  asection *got_sect = nullptr;
};

// Note SECTP in SI if its name is one of the four wanted; a later section of the same name
// replaces an earlier one.
static void
alphacoff_locate_sections (bfd *ignore_abfd, asection *sectp,
			   alphacoff_dynsecinfo *si)
{
  const char *name = bfd_section_name (sectp);

  if (strcmp (name, ".dynsym") == 0)
    si->sym_sect = sectp;
  else if (strcmp (name, ".dynstr") == 0)
    si->str_sect = sectp;
  else if (strcmp (name, ".dynamic") == 0)
    si->dyninfo_sect = sectp;
  else if (strcmp (name, ".got") == 0)
    si->got_sect = sectp;
}

// Fill BUF with the contents of SECT, returning false on failure. An empty section succeeds
// without a read.
static bool
read_section (bfd *abfd, asection *sect, std::vector<bfd_byte> *buf)
{
  bfd_size_type size = bfd_section_size (sect);
  // The size comes from the file's headers; checking it before the resize keeps a corrupt one from
  // demanding a huge buffer.
  if (size > (bfd_size_type) bfd_get_size (abfd))
    return false;
  buf->resize (size);
  return size == 0
	 || bfd_get_section_contents (abfd, sect, buf->data (), 0, size);
}

static void
read_alphacoff_dynamic_symtab (minimal_symbol_reader &reader,
			       struct objfile *objfile)
{
  bfd *abfd = objfile->obfd.get ();
  alphacoff_dynsecinfo si;

  if (bfd_get_arch (abfd) != bfd_arch_alpha)
    return;

  for (asection *sect = abfd->sections; sect != nullptr; sect = sect->next)
    alphacoff_locate_sections (abfd, sect, &si);
  if (si.sym_sect == nullptr || si.str_sect == nullptr
      || si.dyninfo_sect == nullptr || si.got_sect == nullptr)
    return;

  std::vector<bfd_byte> sym_secptr, str_secptr, dyninfo_secptr, got_secptr;
  if (!read_section (abfd, si.sym_sect, &sym_secptr)
      || !read_section (abfd, si.str_sect, &str_secptr)
      || !read_section (abfd, si.dyninfo_sect, &dyninfo_secptr)
      || !read_section (abfd, si.got_sect, &got_secptr))
    return;

  /* The local GOT count and the first symbol with a GOT entry.  */
  int dt_mips_local_gotno = -1;
  // Both start at -1, meaning not seen; the first entry with each tag wins.
  int dt_mips_gotsym = -1;
  // Entries are 16 bytes, tag at 0 and value at 8; a trailing partial entry is ignored and a zero
  // tag ends the table.
  for (size_t at = 0; at + 16 <= dyninfo_secptr.size (); at += 16)
    {
      long dyn_tag = bfd_h_get_32 (abfd, dyninfo_secptr.data () + at);
      long dyn_val = bfd_h_get_32 (abfd, dyninfo_secptr.data () + at + 8);
      if (dyn_tag == 0)
	break;
      if (dyn_tag == 0x7000000a && dt_mips_local_gotno < 0)
	dt_mips_local_gotno = dyn_val;
      else if (dyn_tag == 0x70000013 && dt_mips_gotsym < 0)
	dt_mips_gotsym = dyn_val;
    }
  if (dt_mips_local_gotno < 0 || dt_mips_gotsym < 0)
    return;

  size_t sym_count = sym_secptr.size () / 24;
  bool stripped = bfd_get_symcount (abfd) == 0;
  const size_t str_size = str_secptr.size ();

  // Entries are 24 bytes; index 0 is the reserved null symbol of ELF.
  for (size_t i = 1; i < sym_count; i++)
    {
      const bfd_byte *x = sym_secptr.data () + 24 * i;
      unsigned long strx = bfd_h_get_32 (abfd, x);
      // This also keeps the subtraction in the length given to memchr from wrapping.
      if (strx >= str_size)
	continue;
      const char *name = (const char *) str_secptr.data () + strx;
      /* The string section need not end in a NUL.  */
      if (memchr (name, '\0', str_size - strx) == nullptr
	  || *name == '\0' || *name == '.')
	continue;

      CORE_ADDR sym_value = bfd_h_get_64 (abfd, x + 8);
      int sym_info = x[20];
      int sym_shndx = bfd_h_get_16 (abfd, x + 22);
      // Reserved indices become negative to match the case labels below: 0xff01 turns into -255.
      if (sym_shndx >= 0xff00)
	sym_shndx = (int16_t) sym_shndx;
      int isglobal = (sym_info >> 4) == 1;
      enum minimal_symbol_type ms_type;

      if (sym_shndx == 0)
	{
	  /* Only undefined global functions: their calls go through the
	     GOT.  */
	  if ((sym_info & 0xf) != 2 || !isglobal)
	    continue;
	  ms_type = mst_solib_trampoline;
	  if (sym_value == 0)
	    {
	      // GOT entries are 8 bytes, the local ones first, then one per symbol from dt_mips_gotsym
	      // on. With 4 local entries and a first symbol of 10, symbol 12 is at (12 - 10 + 4) * 8 =
	      // 48; symbol 5 gives -8 and is skipped.
	      LONGEST got_entry_offset
		= ((LONGEST) i - dt_mips_gotsym + dt_mips_local_gotno) * 8;
	      if (got_entry_offset < 0
		  || (size_t) got_entry_offset + 8 > got_secptr.size ())
		continue;
	      sym_value = bfd_h_get_64 (abfd,
					got_secptr.data () + got_entry_offset);
	      if (sym_value == 0)
		continue;
	    }
	}
      else
	{
	  // Defined symbols are taken from here only when the BFD reports no ordinary symbols.
	  if (!stripped)
	    continue;
	  switch (sym_shndx)
	    {
	    case (int16_t) 0xff01:
	      ms_type = isglobal ? mst_text : mst_file_text;
	      break;
	    case (int16_t) 0xff02:
	      ms_type = isglobal ? mst_data : mst_file_data;
	      break;
	    case (int16_t) 0xff00:
	      ms_type = isglobal ? mst_bss : mst_file_bss;
	      break;
	    case (int16_t) 0xfff1:
	      ms_type = mst_abs;
	      break;
	    default:
	      continue;
	    }
	}

      reader.record (name, sym_value, ms_type);
    }
}

static void
mipscoff_symfile_read (struct objfile *objfile,
		       symfile_add_flags symfile_flags)
{
  bfd *abfd = objfile->obfd.get ();
  const struct ecoff_debug_swap *swap = mdebug_debug_swap (abfd);
  minimal_symbol_reader reader (objfile);

  struct ecoff_debug_info *info = XOBNEW (&objfile->objfile_obstack,
					  struct ecoff_debug_info);
  memset (info, 0, sizeof (*info));
  bool ok = swap != nullptr && (*swap->read_debug_info) (abfd, nullptr, info);
  // Runs before the check, so it also sees INFO after a failed read; the memset makes INFO all
  // zero when SWAP is null.
  mdebug_keep_tables (objfile, info);
  if (!ok)
    error (_("Error reading symbol table: %s"),
	   bfd_errmsg (bfd_get_error ()));

  mdebug_build_psymtabs (reader, objfile, swap, info);
  read_alphacoff_dynamic_symtab (reader, objfile);
  reader.install ();
}

// The initializers are positional, so their order must follow the members of sym_fns.
static const struct sym_fns ecoff_sym_fns =
{
  mipscoff_new_init,
  mipscoff_symfile_init,
  mipscoff_symfile_read,
  mipscoff_symfile_finish,
  default_symfile_offsets,
  default_symfile_segments,
  nullptr,
  default_symfile_relocate,
  nullptr,
};

void _initialize_mipsread ();
void
_initialize_mipsread ()
{
  add_symtab_fns (bfd_target_ecoff_flavour, &ecoff_sym_fns);
}
