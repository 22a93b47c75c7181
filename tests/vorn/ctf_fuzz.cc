// Fuzz entry of the CTF reader: the input is the ".ctf" section of a small
// ELF image built here, beside a text and a data section and a symbol
// table of the functions and variables the seeds' programs define (so that
// the dictionaries' symbol-type sections find their symbols).  The image
// is read as a symbol file with no DWARF, every partial symbol table is
// expanded and the type of every symbol printed.  Each input gets an
// objfile of its own.

#include <elf.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "vorn/block.h"
#include "vorn/complaints.h"
#include "vorn/inferior.h"
#include "vorn/interps.h"
#include "vorn/objfiles.h"
#include "vorn/progspace.h"
#include "vorn/symfile.h"
#include "vorn/symtab.h"
#include "vorn/top.h"
#include "vorn/typeprint.h"
#include "vorn/vorn_bfd.h"
#include "tests/vorn/fuzz_image.h"
#include "tests/vorn/fuzz_start.h"
#include "tests/vorn/test_arch.h"

void _initialize_symtab ();

namespace {

const bool verbose = getenv ("CTF_FUZZ_VERBOSE") != nullptr;

constexpr uint64_t text_addr = 0x401000;
constexpr uint64_t text_size = 0x1000;
constexpr uint64_t data_addr = 0x404000;
constexpr uint64_t data_size = 0x1000;

/* The symbols of the image: functions in .text, variables in .data.  */
const char *const functions[] = {
  "main", "scale", "add", "varfn", "takes", "first", "second",
};
const char *const variables[] = {
  "origin", "corner", "number", "hue", "label", "table", "ratio", "vbuf",
  "op", "flags", "uc", "tail", "head", "big", "lp", "flag", "ld", "fc",
  "cvi", "rp", "fptr", "nested", "bigv", "ull", "sh", "sc", "counter",
  "one", "two", "shared",
};

/* The ELF image around the CTF section CTF.  */
std::string
elf_with_ctf (const std::string &ctf)
{
  enum { s_null, s_text, s_data, s_ctf, s_symtab, s_strtab, s_shstrtab,
	 s_count };
  const char *names[s_count] = { "", ".text", ".data", ".ctf", ".symtab",
				 ".strtab", ".shstrtab" };
  std::string shstrtab;
  uint32_t name_off[s_count];
  for (int i = 0; i < s_count; i++)
    {
      name_off[i] = shstrtab.size ();
      shstrtab += names[i];
      shstrtab += '\0';
    }

  std::string strtab (1, '\0');
  std::vector<Elf64_Sym> syms (1);
  auto add_symbol = [&] (const char *name, int type, uint16_t shndx,
			 uint64_t value, uint64_t size)
    {
      Elf64_Sym sym {};
      sym.st_name = strtab.size ();
      strtab += name;
      strtab += '\0';
      sym.st_info = ELF64_ST_INFO (STB_GLOBAL, type);
      sym.st_shndx = shndx;
      sym.st_value = value;
      sym.st_size = size;
      syms.push_back (sym);
    };
  uint64_t addr = text_addr;
  for (const char *name : functions)
    {
      add_symbol (name, STT_FUNC, s_text, addr, 16);
      addr += 16;
    }
  addr = data_addr;
  for (const char *name : variables)
    {
      add_symbol (name, STT_OBJECT, s_data, addr, 16);
      addr += 16;
    }
  std::string symtab ((const char *) syms.data (),
		      syms.size () * sizeof (Elf64_Sym));

  Elf64_Ehdr ehdr = fuzz_image::elf_header ();
  ehdr.e_entry = text_addr;
  ehdr.e_shnum = s_count;
  ehdr.e_shstrndx = s_shstrtab;

  Elf64_Shdr shdr[s_count] {};
  std::string image ((const char *) &ehdr, sizeof ehdr);
  auto place = [&] (int index, uint32_t type, const std::string &contents,
		    uint64_t align)
    {
      image.resize ((image.size () + align - 1) & ~(align - 1), '\0');
      shdr[index].sh_name = name_off[index];
      shdr[index].sh_type = type;
      shdr[index].sh_offset = image.size ();
      shdr[index].sh_size = contents.size ();
      shdr[index].sh_addralign = align;
      image += contents;
    };
  place (s_text, SHT_PROGBITS, std::string (text_size, '\xc3'), 16);
  shdr[s_text].sh_flags = SHF_ALLOC | SHF_EXECINSTR;
  shdr[s_text].sh_addr = text_addr;
  place (s_data, SHT_PROGBITS, std::string (data_size, '\0'), 16);
  shdr[s_data].sh_flags = SHF_ALLOC | SHF_WRITE;
  shdr[s_data].sh_addr = data_addr;
  place (s_ctf, SHT_PROGBITS, ctf, 1);
  place (s_symtab, SHT_SYMTAB, symtab, 8);
  shdr[s_symtab].sh_link = s_strtab;
  shdr[s_symtab].sh_info = 1;
  shdr[s_symtab].sh_entsize = sizeof (Elf64_Sym);
  place (s_strtab, SHT_STRTAB, strtab, 1);
  place (s_shstrtab, SHT_STRTAB, shstrtab, 1);

  image.resize ((image.size () + 7) & ~(size_t) 7, '\0');
  Elf64_Ehdr *eh = (Elf64_Ehdr *) image.data ();
  eh->e_shoff = image.size ();
  image.append ((const char *) shdr, sizeof shdr);
  return image;
}

void
init_debugger ()
{
  fuzz_start::start_debugger (verbose);
  _initialize_symtab ();
  initialize_ordinary_address_classes ();
  /* Complaints are formatted, so that their arguments are read too.  */
  stop_whining = verbose ? 1000 : 0;
}

/* Print the type of every symbol of OBJF's symbol tables, so that every
   type the reader built is walked.  */
void
print_symbol_types (objfile *objf)
{
  string_file out;
  for (compunit_symtab *cust : objf->compunits ())
    {
      const struct blockvector *bv = cust->blockvector ();
      if (bv == nullptr)
	continue;
      for (int i : { GLOBAL_BLOCK, STATIC_BLOCK })
	{
	  const struct block *b = bv->block (i);
	  struct block_iterator iter;
	  struct symbol *sym;

	  ALL_BLOCK_SYMBOLS (b, iter, sym)
	    {
	      if (sym->type () != nullptr)
		type_print (sym->type (), sym->print_name (), &out, 1);
	      out.clear ();
	    }
	}
    }
}

} // namespace

/* The CTF library loses memory of its own on some damaged dictionaries
   it refuses to open; nothing the reader holds can free it.  */
extern "C" const char *
__lsan_default_suppressions ()
{
  return "leak:libctf.so\n";
}

extern "C" int
LLVMFuzzerTestOneInput (const uint8_t *data, size_t size)
{
  [[maybe_unused]] static const bool started = (init_debugger (), true);

  fuzz_image::stream stream;
  stream.bytes = elf_with_ctf (std::string ((const char *) data, size));
  try
    {
      vorn_bfd_ref_ptr abfd
	= fuzz_image::open_image ("ctf-fuzz-input", stream);
      if (abfd == nullptr || !bfd_check_format (abfd.get (), bfd_object))
	{
	  fprintf (stderr, "the CTF fuzz image does not read as ELF\n");
	  abort ();
	}
      objfile *objf = symbol_file_add_from_bfd (abfd, "ctf-fuzz-input",
						SYMFILE_NOT_FILENAME, nullptr,
						0, nullptr);
      /* A lookup through the partial symbols first, then the rest.  */
      lookup_symbol_in_objfile (objf, GLOBAL_BLOCK, "main", VAR_DOMAIN);
      objf->expand_all_symtabs ();
      print_symbol_types (objf);
    }
  catch (const vorn_exception &e)
    {
      if (verbose)
	fprintf (stderr, "%s\n", e.what ());
    }

  current_program_space->free_all_objfiles ();
  return 0;
}
