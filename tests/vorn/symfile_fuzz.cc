// Fuzz entry for the object-file inputs the debugger parses itself: the
// first byte picks what the rest is.  'E': a whole ELF file, read as a
// symbol file; 'M': the ".gnu_debugdata" section of a small ELF file (the
// MiniDebugInfo decoder); 'L': its ".gnu_debuglink" section; 'B': its
// build-id note.  Sections are wrapped in an ELF image built here.

#include <elf.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "vorn/build-id.h"
#include "vorn/inferior.h"
#include "vorn/interps.h"
#include "vorn/top.h"
#include "vorn/elfread.h"
#include "vorn/minidebug.h"
#include "vorn/objfiles.h"
#include "vorn/progspace.h"
#include "vorn/symfile.h"
#include "tests/vorn/fuzz_image.h"

void _initialize_cli_interp ();
void _initialize_vorn_bfd ();
void _initialize_symfile ();
void _initialize_exec ();
void _initialize_elfread ();

namespace {

/* An ELF file with one section NAME of TYPE holding CONTENTS, and the
   section-name table.  */
std::string
elf_with_section (const char *name, uint32_t type, const std::string &contents)
{
  std::string shstrtab = std::string ("\0", 1) + name + '\0' + ".shstrtab"
			 + '\0';
  Elf64_Ehdr ehdr = fuzz_image::elf_header ();
  ehdr.e_shnum = 3;
  ehdr.e_shstrndx = 2;

  size_t contents_off = sizeof (Elf64_Ehdr);
  size_t shstrtab_off = contents_off + contents.size ();
  size_t shdr_off = (shstrtab_off + shstrtab.size () + 7) & ~(size_t) 7;
  ehdr.e_shoff = shdr_off;

  Elf64_Shdr shdr[3] {};
  shdr[1].sh_name = 1;
  shdr[1].sh_type = type;
  shdr[1].sh_offset = contents_off;
  shdr[1].sh_size = contents.size ();
  shdr[1].sh_addralign = 1;
  if (type == SHT_NOTE)
    {
      shdr[1].sh_flags = SHF_ALLOC;
      shdr[1].sh_addralign = 4;
    }
  shdr[2].sh_name = 2 + strlen (name);
  shdr[2].sh_type = SHT_STRTAB;
  shdr[2].sh_offset = shstrtab_off;
  shdr[2].sh_size = shstrtab.size ();
  shdr[2].sh_addralign = 1;

  std::string image ((const char *) &ehdr, sizeof ehdr);
  image += contents;
  image += shstrtab;
  image.resize (shdr_off, '\0');
  image.append ((const char *) shdr, sizeof shdr);
  return image;
}

/* The debugger's program space and symbol modules, with a console that
   writes to nowhere.  */
void
init_debugger ()
{
  FILE *null_in = fopen ("/dev/null", "r");
  FILE *null_out = fopen ("/dev/null", "w");
  _initialize_cli_interp ();
  main_ui = current_ui = new ui (null_in, null_out, null_out);
  set_top_level_interpreter ("console");
  initialize_progspace ();
  initialize_inferiors ();
  _initialize_vorn_bfd ();
  _initialize_symfile ();
  _initialize_exec ();
  _initialize_elfread ();
}

} // namespace

extern "C" int
LLVMFuzzerTestOneInput (const uint8_t *data, size_t size)
{
  [[maybe_unused]] static const bool started = (init_debugger (), true);
  if (size < 1)
    return 0;

  char mode = data[0];
  std::string rest ((const char *) data + 1, size - 1);
  fuzz_image::stream stream;
  switch (mode)
    {
    case 'E':
      stream.bytes = rest;
      break;
    case 'M':
      stream.bytes = elf_with_section (".gnu_debugdata", SHT_PROGBITS, rest);
      break;
    case 'L':
      stream.bytes = elf_with_section (".gnu_debuglink", SHT_PROGBITS, rest);
      break;
    case 'B':
      stream.bytes = elf_with_section (".note.gnu.build-id", SHT_NOTE, rest);
      break;
    default:
      return 0;
    }

  try
    {
      vorn_bfd_ref_ptr abfd
	= fuzz_image::open_image ("fuzz-input", stream);
      if (abfd == nullptr || !bfd_check_format (abfd.get (), bfd_object))
	return 0;

      build_id_bfd_get (abfd.get ());
      elf_symfile_segments (abfd.get ());
      unsigned long crc;
      vorn_bfd_get_debug_link (abfd.get (), &crc);

      objfile *objf = symbol_file_add_from_bfd (abfd, "fuzz-input",
						SYMFILE_NOT_FILENAME, nullptr,
						0, nullptr);
      find_separate_debug_file_in_section (objf);
      find_separate_debug_file_by_debuglink (objf);
      find_separate_debug_file_by_buildid (objf);
    }
  catch (const vorn_exception &)
    {
    }

  current_program_space->free_all_objfiles ();
  return 0;
}
