// The ELF symbol reader: minimal symbols from the regular, dynamic and
// synthetic symbol tables and the GOT slots of PLT relocations, the
// segments of the file, and the hand-over to the debug-information
// readers or to a separate debug file.

#include "vorn/defs.h"
#include "vorn/elfread.h"

#include <elf.h>

#include "vorn/build-id.h"
#include "vorn/ctfread.h"
#include "vorn/dbxread.h"
#include "vorn/dwarf2/public.h"
#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/probe.h"
#include "vorn/symfile.h"
#include "vorn/utils.h"
#include "vorn/vorn-hip-test-mode.h"
#include "vornsupport/common-debug.h"

/* The three kinds of table elf_symtab_read is given.  */
enum elf_symtab_kind
{
  ST_REGULAR = 0,
  ST_DYNAMIC = 1,
  ST_SYNTHETIC = 2,
};

/* The sections of older debug formats, looked for once per read.  */
struct elfinfo
{
  asection *stabsect = nullptr;
  asection *mdebugsect = nullptr;
  asection *ctfsect = nullptr;
};

/* What the object-file library's generic interface does not tell of an
   ELF file: symbol sizes and the program headers, read from the file's own
   headers.  */

class elf_headers
{
public:
  explicit elf_headers (bfd *abfd);

  bool valid () const { return m_valid; }

  /* The st_size of each symbol of the table of TYPE (SHT_SYMTAB or
     SHT_DYNSYM), in table order without the null symbol; empty when it
     cannot be read.  */
  std::vector<ULONGEST> symbol_sizes (unsigned type);

  struct phdr
  {
    unsigned type;
    ULONGEST vaddr;
    ULONGEST memsz;
  };
  std::vector<phdr> program_headers ();

  bool debug_info_file_p () const { return m_debug_info_file; }

private:
  /* LEN bytes at OFFSET of the file, or false.  */
  bool read (ULONGEST offset, void *buf, ULONGEST len);
  ULONGEST get (const vorn_byte *p, int size) const;

  bfd *m_abfd;
  bool m_valid = false;
  bool m_64 = false;
  bool m_big_endian = false;
  bool m_debug_info_file = false;
  ULONGEST m_shoff = 0, m_phoff = 0;
  unsigned m_shnum = 0, m_phnum = 0, m_shentsize = 0, m_phentsize = 0;
};

elf_headers::elf_headers (bfd *abfd)
  : m_abfd (abfd)
{
  vorn_byte ident[EI_NIDENT];
  if (!read (0, ident, sizeof ident) || memcmp (ident, ELFMAG, SELFMAG) != 0)
    return;
  m_64 = ident[EI_CLASS] == ELFCLASS64;
  m_big_endian = ident[EI_DATA] == ELFDATA2MSB;

  if (m_64)
    {
      Elf64_Ehdr ehdr;
      if (!read (0, &ehdr, sizeof ehdr))
	return;
      const vorn_byte *b = (const vorn_byte *) &ehdr;
      m_phoff = get (b + offsetof (Elf64_Ehdr, e_phoff), 8);
      m_shoff = get (b + offsetof (Elf64_Ehdr, e_shoff), 8);
      m_phentsize = get (b + offsetof (Elf64_Ehdr, e_phentsize), 2);
      m_phnum = get (b + offsetof (Elf64_Ehdr, e_phnum), 2);
      m_shentsize = get (b + offsetof (Elf64_Ehdr, e_shentsize), 2);
      m_shnum = get (b + offsetof (Elf64_Ehdr, e_shnum), 2);
    }
  else
    {
      Elf32_Ehdr ehdr;
      if (!read (0, &ehdr, sizeof ehdr))
	return;
      const vorn_byte *b = (const vorn_byte *) &ehdr;
      m_phoff = get (b + offsetof (Elf32_Ehdr, e_phoff), 4);
      m_shoff = get (b + offsetof (Elf32_Ehdr, e_shoff), 4);
      m_phentsize = get (b + offsetof (Elf32_Ehdr, e_phentsize), 2);
      m_phnum = get (b + offsetof (Elf32_Ehdr, e_phnum), 2);
      m_shentsize = get (b + offsetof (Elf32_Ehdr, e_shentsize), 2);
      m_shnum = get (b + offsetof (Elf32_Ehdr, e_shnum), 2);
    }

  /* Entries shorter than the structures of their class are not read:
     the fields would lie past them.  */
  if (m_phentsize < (m_64 ? sizeof (Elf64_Phdr) : sizeof (Elf32_Phdr)))
    m_phentsize = 0;
  if (m_shentsize < (m_64 ? sizeof (Elf64_Shdr) : sizeof (Elf32_Shdr)))
    m_shentsize = 0;

  /* A debug-information file has its loaded sections as NOBITS.  */
  asection *text = bfd_get_section_by_name (abfd, ".text");
  m_debug_info_file = (text != nullptr
		       && (bfd_section_flags (text) & SEC_ALLOC) != 0
		       && (bfd_section_flags (text) & SEC_LOAD) == 0);
  m_valid = true;
}

bool
elf_headers::read (ULONGEST offset, void *buf, ULONGEST len)
{
  if (bfd_seek (m_abfd, offset, SEEK_SET) != 0)
    return false;
  return bfd_bread (buf, len, m_abfd) == len;
}

ULONGEST
elf_headers::get (const vorn_byte *p, int size) const
{
  ULONGEST value = 0;
  for (int i = 0; i < size; i++)
    {
      int idx = m_big_endian ? i : size - 1 - i;
      value = (value << 8) | p[idx];
    }
  return value;
}

std::vector<ULONGEST>
elf_headers::symbol_sizes (unsigned type)
{
  std::vector<ULONGEST> sizes;
  if (!m_valid || m_shentsize == 0)
    return sizes;

  std::vector<vorn_byte> shdr (m_shentsize);
  for (unsigned i = 0; i < m_shnum; i++)
    {
      if (!read (m_shoff + (ULONGEST) i * m_shentsize, shdr.data (),
		 m_shentsize))
	return sizes;
      const vorn_byte *b = shdr.data ();
      unsigned sh_type = m_64 ? get (b + offsetof (Elf64_Shdr, sh_type), 4)
			      : get (b + offsetof (Elf32_Shdr, sh_type), 4);
      if (sh_type != type)
	continue;

      ULONGEST offset, size, entsize;
      if (m_64)
	{
	  offset = get (b + offsetof (Elf64_Shdr, sh_offset), 8);
	  size = get (b + offsetof (Elf64_Shdr, sh_size), 8);
	  entsize = get (b + offsetof (Elf64_Shdr, sh_entsize), 8);
	}
      else
	{
	  offset = get (b + offsetof (Elf32_Shdr, sh_offset), 4);
	  size = get (b + offsetof (Elf32_Shdr, sh_size), 4);
	  entsize = get (b + offsetof (Elf32_Shdr, sh_entsize), 4);
	}
      unsigned want = m_64 ? sizeof (Elf64_Sym) : sizeof (Elf32_Sym);
      if (entsize != want || size / entsize < 1
	  || size > (ULONGEST) bfd_get_file_size (m_abfd))
	return sizes;

      std::vector<vorn_byte> syms (size);
      if (!read (offset, syms.data (), size))
	return sizes;
      size_t count = size / entsize;
      sizes.reserve (count - 1);
      for (size_t s = 1; s < count; s++)
	{
	  const vorn_byte *sym = syms.data () + s * entsize;
	  sizes.push_back (m_64 ? get (sym + offsetof (Elf64_Sym, st_size), 8)
			   : get (sym + offsetof (Elf32_Sym, st_size), 4));
	}
      return sizes;
    }
  return sizes;
}

std::vector<elf_headers::phdr>
elf_headers::program_headers ()
{
  std::vector<phdr> result;
  if (!m_valid || m_phentsize == 0)
    return result;

  std::vector<vorn_byte> buf (m_phentsize);
  for (unsigned i = 0; i < m_phnum; i++)
    {
      if (!read (m_phoff + (ULONGEST) i * m_phentsize, buf.data (),
		 m_phentsize))
	return {};
      const vorn_byte *b = buf.data ();
      if (m_64)
	result.push_back ({ (unsigned) get (b + offsetof (Elf64_Phdr, p_type), 4),
			    get (b + offsetof (Elf64_Phdr, p_vaddr), 8),
			    get (b + offsetof (Elf64_Phdr, p_memsz), 8) });
      else
	result.push_back ({ (unsigned) get (b + offsetof (Elf32_Phdr, p_type), 4),
			    get (b + offsetof (Elf32_Phdr, p_vaddr), 4),
			    get (b + offsetof (Elf32_Phdr, p_memsz), 4) });
    }
  return result;
}

/* The standard rule for a section in a loadable segment, with the check
   of the section's address.  */

static bool
section_in_segment (asection *sect, const elf_headers::phdr &seg)
{
  ULONGEST vma = bfd_section_vma (sect);
  ULONGEST size = bfd_section_size (sect);
  flagword flags = bfd_section_flags (sect);

  /* Thread-local bss takes no space in the image.  */
  if ((flags & SEC_THREAD_LOCAL) != 0 && (flags & SEC_LOAD) == 0)
    size = 0;

  if (vma < seg.vaddr)
    return false;
  if (size == 0)
    return vma < seg.vaddr + seg.memsz || seg.memsz == 0;
  return vma + size <= seg.vaddr + seg.memsz;
}

symfile_segment_data_up
elf_symfile_segments (bfd *abfd)
{
  elf_headers headers (abfd);
  std::vector<elf_headers::phdr> phdrs = headers.program_headers ();
  if (phdrs.empty ())
    return nullptr;

  symfile_segment_data_up data (new symfile_segment_data);
  std::vector<const elf_headers::phdr *> segments;
  for (const elf_headers::phdr &ph : phdrs)
    if (ph.type == PT_LOAD)
      {
	segments.push_back (&ph);
	data->segments.emplace_back (ph.vaddr, ph.memsz);
      }

  if (segments.empty ())
    return nullptr;

  int num_sections = bfd_count_sections (abfd);
  data->segment_info.resize (num_sections);

  int i = 0;
  for (asection *sect = abfd->sections; sect != nullptr;
       sect = sect->next, i++)
    {
      if ((bfd_section_flags (sect) & SEC_ALLOC) == 0)
	continue;

      size_t j;
      for (j = 0; j < segments.size (); j++)
	if (section_in_segment (sect, *segments[j]))
	  {
	    data->segment_info[i] = j + 1;
	    break;
	  }

      if (j == segments.size ()
	  && bfd_section_size (sect) > 0
	  && (bfd_section_flags (sect) & SEC_LOAD) != 0
	  && !headers.debug_info_file_p ())
	warning (_("Loadable section \"%s\" outside of ELF segments\n  in %s"),
		 bfd_section_name (sect), bfd_get_filename (abfd));
    }

  return data;
}

/* Record one ELF symbol: code addresses lose their non-address bits (none
   on the architectures of this debugger), names pass the HIP test mode,
   and data of other files than the main program may have been copied into
   it by a copy relocation.  */

static struct minimal_symbol *
record_minimal_symbol (minimal_symbol_reader &reader,
		       std::string_view name, bool copy_name,
		       CORE_ADDR address,
		       enum minimal_symbol_type ms_type,
		       asection *bfd_section, struct objfile *objfile)
{
  name = vorn_hip_test_mode_frob_names (objfile, name);

  int section_index = 0;
  if ((bfd_section_flags (bfd_section) & SEC_ALLOC) == SEC_ALLOC)
    section_index = vorn_bfd_section_index (objfile->obfd.get (), bfd_section);

  struct minimal_symbol *result
    = reader.record_full (name, copy_name, address, ms_type, section_index);
  if ((objfile->flags & OBJF_MAINLINE) == 0
      && (ms_type == mst_data || ms_type == mst_bss))
    result->maybe_copied = 1;

  return result;
}

/* Record the symbols of SYMBOL_TABLE, a table of kind TYPE.  SIZES are
   the ELF sizes of the regular or dynamic table's symbols, by position.  */

static void
elf_symtab_read (minimal_symbol_reader &reader,
		 struct objfile *objfile, int type,
		 long number_of_symbols, asymbol **symbol_table,
		 bool copy_names, const std::vector<ULONGEST> &sizes)
{
  bfd *abfd = objfile->obfd.get ();
  /* The name of the last file symbol seen.  */
  const char *filesymname = "";
  bool stripped = (bfd_get_symcount (abfd) == 0);
  bool have_sizes = (type != ST_SYNTHETIC
		     && sizes.size () == (size_t) number_of_symbols);

  for (long i = 0; i < number_of_symbols; i++)
    {
      asymbol *sym = symbol_table[i];
      if (sym->name == nullptr || *sym->name == '\0')
	continue;

      /* Target-special symbols (mapping symbols) would need the
	 architecture's recorder; there is none here.  */
      if (bfd_is_target_special_symbol (abfd, sym))
	continue;

      CORE_ADDR symaddr;
      struct minimal_symbol *msym;
      asection *sect;
      enum minimal_symbol_type ms_type;

      if (type == ST_DYNAMIC
	  && sym->section == bfd_und_section_ptr
	  && (sym->flags & BSF_FUNCTION))
	{
	  /* A function of another shared object, called through its PLT
	     entry here.  */
	  symaddr = sym->value;
	  if (symaddr == 0)
	    continue;

	  for (sect = abfd->sections; sect != nullptr; sect = sect->next)
	    {
	      if ((bfd_section_flags (sect) & SEC_ALLOC) == 0)
		continue;

	      if (symaddr >= bfd_section_vma (sect)
		  && symaddr < bfd_section_vma (sect)
			       + bfd_section_size (sect))
		break;
	    }
	  if (sect == nullptr)
	    continue;

	  /* Only an address in the PLT is a trampoline.  */
	  if (!startswith (sect->name, ".plt")
	      && bfd_get_section_by_name (abfd, ".plt") != nullptr)
	    continue;

	  msym = record_minimal_symbol
	    (reader, sym->name, copy_names,
	     symaddr, mst_solib_trampoline, sect, objfile);
	  if (msym != nullptr)
	    msym->filename = filesymname;
	  continue;
	}

      /* Other dynamic symbols repeat the regular table, unless the file
	 was stripped.  */
      if (type == ST_DYNAMIC && !stripped)
	continue;

      if (sym->flags & BSF_FILE)
	{
	  filesymname = objfile->per_bfd->intern (sym->name);
	  continue;
	}
      else if (sym->flags & BSF_SECTION_SYM)
	continue;
      else if ((sym->flags & (BSF_GLOBAL | BSF_LOCAL | BSF_WEAK
			      | BSF_GNU_UNIQUE)) == 0)
	continue;

      symaddr = sym->value + sym->section->vma;

      if (sym->section == bfd_abs_section_ptr)
	{
	  /* The MIPS special section indices do not occur on the
	     architectures of this debugger.  */
	  ms_type = mst_abs;
	}
      else if (sym->section->flags & SEC_CODE)
	{
	  if (sym->flags & (BSF_GLOBAL | BSF_WEAK | BSF_GNU_UNIQUE))
	    {
	      if (sym->flags & BSF_GNU_INDIRECT_FUNCTION)
		ms_type = mst_text_gnu_ifunc;
	      else
		ms_type = mst_text;
	    }
	  /* Local labels of the compiler, unless the library made them up
	     (those name PLT entries).  */
	  else if ((sym->name[0] == '.' && sym->name[1] == 'L'
		    && (sym->flags & BSF_SYNTHETIC) == 0)
		   || ((sym->flags & BSF_LOCAL)
		       && sym->name[0] == '$'
		       && sym->name[1] == 'L'))
	    continue;
	  else
	    ms_type = mst_file_text;
	}
      else if (sym->section->flags & SEC_ALLOC)
	{
	  if (sym->flags & (BSF_GLOBAL | BSF_WEAK | BSF_GNU_UNIQUE))
	    {
	      if (sym->flags & BSF_GNU_INDIRECT_FUNCTION)
		ms_type = mst_data_gnu_ifunc;
	      else if (sym->section->flags & SEC_LOAD)
		ms_type = mst_data;
	      else
		ms_type = mst_bss;
	    }
	  else if (sym->flags & BSF_LOCAL)
	    {
	      if (sym->section->flags & SEC_LOAD)
		ms_type = mst_file_data;
	      else
		ms_type = mst_file_bss;
	    }
	  else
	    ms_type = mst_unknown;
	}
      else
	{
	  /* Debugging and other sections that do not occupy memory.  */
	  continue;
	}

      msym = record_minimal_symbol
	(reader, sym->name, copy_names, symaddr,
	 ms_type, sym->section, objfile);

      if (msym != nullptr)
	{
	  if (have_sizes)
	    msym->set_size (sizes[i]);
	  msym->filename = filesymname;
	}

      /* Versioned and PLT names also stand under their base name.  */
      if (msym != nullptr)
	{
	  const char *atsign = strchr (sym->name, '@');
	  bool is_at_symbol = atsign != nullptr && atsign > sym->name;
	  bool is_plt = is_at_symbol && strcmp (atsign, "@plt") == 0;

	  if (is_at_symbol && !is_plt)
	    {
	      /* The library names a default version "NAME@@VERSION" and a
		 hidden one "NAME@VERSION".  */
	      if (type != ST_SYNTHETIC && atsign[1] == '@')
		{
		  int len = atsign - sym->name;

		  record_minimal_symbol (reader,
					 std::string_view (sym->name, len),
					 true, symaddr, ms_type, sym->section,
					 objfile);
		}
	    }
	  else if (is_plt && type == ST_SYNTHETIC && ms_type == mst_text)
	    {
	      /* The trampoline twin the PLT look-ups find.  */
	      int len = atsign - sym->name;

	      struct minimal_symbol *mtramp
		= record_minimal_symbol (reader,
					 std::string_view (sym->name, len),
					 true, symaddr,
					 mst_solib_trampoline,
					 sym->section, objfile);
	      if (mtramp != nullptr)
		{
		  if (msym->has_size ())
		    mtramp->set_size (msym->size ());
		  mtramp->created_by_vorn = 1;
		  mtramp->filename = filesymname;
		}
	    }
	}
    }
}

/* One mst_slot_got_plt symbol, "NAME@got.plt", per PLT relocation, so
   that GNU indirect functions can be resolved through their GOT slot.  */

static void
elf_rel_plt_read (minimal_symbol_reader &reader,
		  struct objfile *objfile,
		  asymbol **dyn_symbol_table)
{
  bfd *obfd = objfile->obfd.get ();

  /* The parent reads its own PLT.  */
  if (objfile->separate_debug_objfile_backlink != nullptr)
    return;

  asection *got_plt = bfd_get_section_by_name (obfd, ".got.plt");
  if (got_plt == nullptr)
    {
      got_plt = bfd_get_section_by_name (obfd, ".got");
      if (got_plt == nullptr)
	return;
    }
  asection *plt = bfd_get_section_by_name (obfd, ".plt");

  long reloc_size = bfd_get_dynamic_reloc_upper_bound (obfd);
  if (reloc_size <= 0)
    return;
  std::vector<arelent *> relocs (reloc_size / sizeof (arelent *) + 1);
  long reloc_count = bfd_canonicalize_dynamic_reloc (obfd, relocs.data (),
						     dyn_symbol_table);
  if (reloc_count <= 0)
    return;

  size_t ptr_size = bfd_arch_bits_per_address (obfd) / 8;
  const char *got_suffix = "@got.plt";

  auto in_section = [] (asection *s, CORE_ADDR addr)
  {
    return s != nullptr && addr >= bfd_section_vma (s)
	   && addr < bfd_section_vma (s) + bfd_section_size (s);
  };

  for (long reloc = 0; reloc < reloc_count; reloc++)
    {
      arelent *rel = relocs[reloc];
      if (rel->sym_ptr_ptr == nullptr || *rel->sym_ptr_ptr == nullptr)
	continue;
      CORE_ADDR address = rel->address;

      asection *msym_section;
      if (in_section (got_plt, address))
	msym_section = got_plt;
      else if (in_section (plt, address))
	msym_section = plt;
      else
	continue;

      const char *name = bfd_asymbol_name (*rel->sym_ptr_ptr);
      if (name == nullptr || *name == '\0')
	continue;

      std::string string_buffer (name);
      string_buffer.append (got_suffix);

      struct minimal_symbol *msym
	= record_minimal_symbol (reader, string_buffer,
				 true, address, mst_slot_got_plt,
				 msym_section, objfile);
      if (msym != nullptr)
	msym->set_size (ptr_size);
    }
}

/* Read and install the minimal symbols of OBJFILE.  */

static void
elf_read_minimal_symbols (struct objfile *objfile, int symfile_flags,
			  const struct elfinfo *ei)
{
  bfd *synth_abfd, *abfd = objfile->obfd.get ();
  long symcount = 0, dynsymcount = 0, synthcount, storage_needed;
  asymbol **symbol_table = nullptr, **dyn_symbol_table = nullptr;
  asymbol *synthsyms = nullptr;

  symtab_create_debug_printf ("reading minimal symbols of objfile %s",
			      objfile_name (objfile));

  /* Objfiles on one BFD read its symbols once.  */
  if (objfile->per_bfd->minsyms_read
      && ei->stabsect == nullptr
      && ei->mdebugsect == nullptr
      && ei->ctfsect == nullptr)
    {
      symtab_create_debug_printf ("minimal symbols were previously read");
      return;
    }

  minimal_symbol_reader reader (objfile);
  elf_headers headers (abfd);

  /* The regular symbol table.  */
  storage_needed = bfd_get_symtab_upper_bound (objfile->obfd.get ());
  if (storage_needed < 0)
    error (_("Can't read symbols from %s: %s"),
	   bfd_get_filename (objfile->obfd.get ()),
	   bfd_errmsg (bfd_get_error ()));

  if (storage_needed > 0)
    {
      /* Names point into this table: it lives with the BFD.  */
      symbol_table = (asymbol **) bfd_alloc (abfd, storage_needed);
      symcount = bfd_canonicalize_symtab (objfile->obfd.get (), symbol_table);

      if (symcount < 0)
	error (_("Can't read symbols from %s: %s"),
	       bfd_get_filename (objfile->obfd.get ()),
	       bfd_errmsg (bfd_get_error ()));

      elf_symtab_read (reader, objfile, ST_REGULAR, symcount, symbol_table,
		       false, headers.symbol_sizes (SHT_SYMTAB));
    }

  /* The dynamic symbols.  */
  storage_needed = bfd_get_dynamic_symtab_upper_bound (objfile->obfd.get ());

  if (storage_needed > 0)
    {
      dyn_symbol_table = (asymbol **) bfd_alloc (abfd, storage_needed);
      dynsymcount = bfd_canonicalize_dynamic_symtab (objfile->obfd.get (),
						     dyn_symbol_table);

      if (dynsymcount < 0)
	error (_("Can't read symbols from %s: %s"),
	       bfd_get_filename (objfile->obfd.get ()),
	       bfd_errmsg (bfd_get_error ()));

      elf_symtab_read (reader, objfile, ST_DYNAMIC, dynsymcount,
		       dyn_symbol_table, false,
		       headers.symbol_sizes (SHT_DYNSYM));

      elf_rel_plt_read (reader, objfile, dyn_symbol_table);
    }

  /* A separate debug file has no PLT: its parent's file is asked.  */
  if (objfile->separate_debug_objfile_backlink != nullptr)
    synth_abfd = objfile->separate_debug_objfile_backlink->obfd.get ();
  else
    synth_abfd = abfd;

  synthcount = bfd_get_synthetic_symtab (synth_abfd, symcount, symbol_table,
					 dynsymcount, dyn_symbol_table,
					 &synthsyms);
  /* The array can be allocated even when no symbol was made.  */
  vorn::unique_xmalloc_ptr<asymbol> synthsyms_holder (synthsyms);
  if (synthcount > 0)
    {
      long i;

      std::unique_ptr<asymbol *[]>
	synth_symbol_table (new asymbol *[synthcount]);
      for (i = 0; i < synthcount; i++)
	synth_symbol_table[i] = synthsyms + i;
      elf_symtab_read (reader, objfile, ST_SYNTHETIC, synthcount,
		       synth_symbol_table.get (), true, {});
    }

  reader.install ();

  symtab_create_debug_printf ("done reading minimal symbols");
}

static void
elf_symfile_read (struct objfile *objfile, symfile_add_flags symfile_flags)
{
  bfd *abfd = objfile->obfd.get ();
  struct elfinfo ei;

  if ((objfile->flags & OBJF_READNEVER) == 0)
    for (asection *sect = abfd->sections; sect != nullptr; sect = sect->next)
      {
	if (strcmp (sect->name, ".stab") == 0)
	  ei.stabsect = sect;
	else if (strcmp (sect->name, ".mdebug") == 0)
	  ei.mdebugsect = sect;
	else if (strcmp (sect->name, ".ctf") == 0)
	  ei.ctfsect = sect;
      }

  elf_read_minimal_symbols (objfile, symfile_flags, &ei);

  /* Stabs need their string section; a ".stab" without one is
     ignored.  */
  if (ei.stabsect != nullptr)
    {
      asection *str_sect
	= bfd_get_section_by_name (objfile->obfd.get (), ".stabstr");

      if (str_sect != nullptr)
	elfstab_build_psymtabs (objfile, ei.stabsect, str_sect->filepos,
				bfd_section_size (str_sect));
    }

  if (dwarf2_has_info (objfile, nullptr, true))
    {
      dwarf2_initialize_objfile (objfile);
      return;
    }

  /* Without debug information of its own the file may name a separate
     debug file, by build-id or by debug link.  */
  if (!objfile->has_partial_symbols ()
      && objfile->separate_debug_objfile == nullptr
      && objfile->separate_debug_objfile_backlink == nullptr)
    {
      std::string debugfile = find_separate_debug_file_by_buildid (objfile);

      if (debugfile.empty ())
	debugfile = find_separate_debug_file_by_debuglink (objfile);

      if (!debugfile.empty ())
	{
	  vorn_bfd_ref_ptr debug_bfd (symfile_bfd_open (debugfile.c_str ()));

	  symbol_file_add_separate (debug_bfd, debugfile.c_str (),
				    symfile_flags, objfile);
	}
      /* No DWARF anywhere: the CTF type information, when there is
	 some.  */
      else if (ei.ctfsect != nullptr)
	{
	  /* Damaged type information loses only itself: the minimal
	     symbols of the file are kept.  */
	  try
	    {
	      elfctf_build_psymtabs (objfile);
	    }
	  catch (const vorn_exception_error &e)
	    {
	      exception_print (vorn_stderr, e);
	    }
	}
    }
}

static void
elf_new_init (struct objfile *ignore)
{
}

static void
elf_symfile_finish (struct objfile *objfile)
{
}

static void
elf_symfile_init (struct objfile *objfile)
{
  /* The indexes compare several candidates for a PC.  */
  objfile->flags |= OBJF_REORDERED;
}

/* The static probes of each BFD, read by every probe kind on first
   use.  */
static const registry<bfd>::key<std::vector<std::unique_ptr<probe>>>
  probe_key;

static const std::vector<std::unique_ptr<probe>> &
elf_get_probes (struct objfile *objfile)
{
  std::vector<std::unique_ptr<probe>> *probes_per_bfd
    = probe_key.get (objfile->obfd.get ());

  if (probes_per_bfd == nullptr)
    {
      probes_per_bfd = probe_key.emplace (objfile->obfd.get ());
      for (const static_probe_ops *ops : all_static_probe_ops)
	ops->get_probes (probes_per_bfd, objfile);
    }

  return *probes_per_bfd;
}

static const struct sym_probe_fns elf_probe_fns =
{
  elf_get_probes,
};

static const struct sym_fns elf_sym_fns =
{
  elf_new_init,
  elf_symfile_init,
  elf_symfile_read,
  elf_symfile_finish,
  default_symfile_offsets,
  elf_symfile_segments,
  nullptr,
  default_symfile_relocate,
  &elf_probe_fns,
};

void _initialize_elfread ();
void
_initialize_elfread ()
{
  add_symtab_fns (bfd_target_elf_flavour, &elf_sym_fns);

  gnu_ifunc_fns_p = &elf_gnu_ifunc_fns;
}
