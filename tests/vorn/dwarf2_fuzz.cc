// Fuzz entry of the DWARF reader: the input holds an abbreviation, an
// info, a line and a string section (each but the last after a 4-byte
// little-endian length), which replace those of a fixture program; the
// units are listed, indexed, expanded into symbols, types and line tables,
// and their file names read.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "vorn/dwarf2/read-internal.h"
#include "vorn/inferior.h"
#include "vorn/interps.h"
#include "vorn/objfiles.h"
#include "vorn/progspace.h"
#include "vorn/symfile.h"
#include "vorn/top.h"
#include "vornsupport/thread-pool.h"
#include "tests/vorn/test_arch.h"

void _initialize_cli_interp ();
void _initialize_vorn_bfd ();
void _initialize_symfile ();
void _initialize_exec ();
void _initialize_elfread ();
void _initialize_dwarf2_read ();
void _initialize_symtab ();

namespace {

/* The program whose other sections and minimal symbols the inputs use.  */
const char *template_program = VORN_DWARF2_FUZZ_TEMPLATE;

objfile *
load_template ()
{
  symbol_file_add_main (template_program, 0);
  return current_program_space->symfile_object_file;
}

void
init_debugger ()
{
  FILE *null_in = fopen ("/dev/null", "r");
  FILE *null_out = getenv ("DWARF2_FUZZ_VERBOSE") ? stderr : fopen ("/dev/null", "w");
  _initialize_cli_interp ();
  main_ui = current_ui = new ui (null_in, null_out, null_out);
  set_top_level_interpreter ("console");
  initialize_progspace ();
  initialize_inferiors ();
  /* The architectures objfiles take from their files.  */
  test_arch::init ();
  _initialize_vorn_bfd ();
  _initialize_symfile ();
  _initialize_exec ();
  _initialize_elfread ();
  _initialize_dwarf2_read ();
  _initialize_symtab ();
  /* One thread: the same input always takes the same path.  */
  vorn::thread_pool::g_thread_pool->set_thread_count (0);
}

/* Take the next slice of DATA: a 4-byte length and that many bytes, or
   (LAST) all that is left.  */
bool
next_slice (const uint8_t *&data, size_t &size, bool last,
	    const vorn_byte **start, size_t *len)
{
  if (last)
    {
      *start = data;
      *len = size;
      return true;
    }
  if (size < 4)
    return false;
  uint32_t n = data[0] | (data[1] << 8) | (data[2] << 16)
	       | ((uint32_t) data[3] << 24);
  data += 4;
  size -= 4;
  if (n > size)
    return false;
  *start = data;
  *len = n;
  data += n;
  size -= n;
  return true;
}

void
use_slice (dwarf2_section_info *section, const vorn_byte *start, size_t len)
{
  section->buffer = len == 0 ? nullptr : start;
  section->size = len;
  section->readin = true;
}

} // namespace

extern "C" int
LLVMFuzzerTestOneInput (const uint8_t *data, size_t size)
{
  static objfile *objf;
  static int runs;
  if (objf == nullptr)
    {
      init_debugger ();
      objf = load_template ();
    }
  /* Expanded units stay with the objfile: start afresh now and then.  */
  if (++runs % 200 == 0)
    {
      symbol_file_clear (0);
      objf = load_template ();
    }

  const vorn_byte *abbrev, *info, *line, *str;
  size_t abbrev_len, info_len, line_len, str_len;
  if (!next_slice (data, size, false, &abbrev, &abbrev_len)
      || !next_slice (data, size, false, &info, &info_len)
      || !next_slice (data, size, false, &line, &line_len)
      || !next_slice (data, size, true, &str, &str_len))
    return 0;

  std::unique_ptr<dwarf2_per_bfd> per_bfd
    (new dwarf2_per_bfd (objf->obfd.get (), nullptr, false));
  if (per_bfd->info.s.section == nullptr
      || per_bfd->abbrev.s.section == nullptr)
    return 0;
  use_slice (&per_bfd->abbrev, abbrev, abbrev_len);
  use_slice (&per_bfd->info, info, info_len);
  use_slice (&per_bfd->line, line, line_len);
  use_slice (&per_bfd->str, str, str_len);
  per_bfd->types.clear ();
  per_bfd->debug_aranges = {};

  {
    std::unique_ptr<dwarf2_per_objfile> per_objfile
      (new dwarf2_per_objfile (objf, per_bfd.get ()));
    try
      {
	dwarf2_build_psymtabs_hard (per_objfile.get ());
      }
    catch (const vorn_exception &)
      {
      }
    for (const auto &per_cu : per_bfd->all_units)
      {
	try
	  {
	    if (!per_cu->is_debug_types)
	      dw2_get_file_names (per_cu.get (), per_objfile.get ());
	    dw2_instantiate_symtab (per_cu.get (), per_objfile.get (), false);
	  }
	catch (const vorn_exception &)
	  {
	  }
      }
  }
  return 0;
}
