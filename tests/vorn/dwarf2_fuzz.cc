// Fuzz entry of the DWARF reader: the input holds the DWARF sections of a
// program (abbreviations, units, line programs, strings, addresses, ranges,
// locations, macros and type units, each after a 4-byte little-endian
// length), which fill the placeholders of a template program; the units are
// listed, indexed, expanded into symbols, types and line tables, and their
// file names read.  Each input gets an objfile of its own, which takes all
// it made when it goes.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "vorn/dwarf2/read-internal.h"
#include "vorn/inferior.h"
#include "vorn/interps.h"
#include "vorn/objfiles.h"
#include "vorn/progspace.h"
#include "vorn/symfile.h"
#include "vorn/top.h"
#include "vorn/vorn_bfd.h"
#include "vornsupport/thread-pool.h"
#include "tests/vorn/fuzz_start.h"
#include "tests/vorn/test_arch.h"

void _initialize_dwarf2_read ();
void _initialize_symtab ();

namespace {

/* The program whose other sections (text, data, their addresses) the
   inputs use, with placeholders for the DWARF sections.  */
const char *template_program = VORN_DWARF2_FUZZ_TEMPLATE;

/* An objfile of the template with no symbols read: the DWARF sections
   come from the input.  It owns a fresh BFD, so that nothing of one input
   (interned names, types, symbol tables) is left for the next when it
   goes.  */
objfile *
make_template_objfile ()
{
  vorn_bfd_ref_ptr abfd = vorn_bfd_openr (template_program, nullptr);
  if (abfd == nullptr || !bfd_check_format (abfd.get (), bfd_object))
    {
      fprintf (stderr, "cannot read %s\n", template_program);
      abort ();
    }
  objfile *objf = objfile::make (abfd, template_program, 0);
  default_symfile_offsets (objf, {});
  return objf;
}

/* With DWARF2_FUZZ_VERBOSE set, what the debugger prints and the errors
   that end a unit's reading go to the error stream.  */
const bool verbose = getenv ("DWARF2_FUZZ_VERBOSE") != nullptr;

void
report (const vorn_exception &e)
{
  if (verbose)
    fprintf (stderr, "%s\n", e.what ());
}

void
init_debugger ()
{
  fuzz_start::start_debugger (verbose);
  _initialize_dwarf2_read ();
  _initialize_symtab ();
  /* One thread: the same input always takes the same path.  */
  vorn::thread_pool::g_thread_pool->set_thread_count (0);
}

/* The sections an input holds, in its order (that of the corpus
   script's SECTIONS).  */
dwarf2_section_info dwarf2_per_bfd::*const input_sections[] = {
  &dwarf2_per_bfd::abbrev, &dwarf2_per_bfd::info, &dwarf2_per_bfd::line,
  &dwarf2_per_bfd::str, &dwarf2_per_bfd::line_str,
  &dwarf2_per_bfd::str_offsets, &dwarf2_per_bfd::addr,
  &dwarf2_per_bfd::ranges, &dwarf2_per_bfd::rnglists, &dwarf2_per_bfd::loc,
  &dwarf2_per_bfd::loclists, &dwarf2_per_bfd::macro,
  &dwarf2_per_bfd::macinfo,
};

/* Take the next slice of DATA: a 4-byte little-endian length and that
   many bytes, or what is left when the length runs past the end.  */
void
next_slice (const uint8_t *&data, size_t &size, dwarf2_section_info *section)
{
  vorn_assert (section->s.section != nullptr);
  size_t n = 0;
  if (size >= 4)
    {
      n = data[0] | (data[1] << 8) | (data[2] << 16)
	  | ((uint32_t) data[3] << 24);
      data += 4;
      size -= 4;
    }
  else
    size = 0;
  if (n > size)
    n = size;
  section->buffer = n == 0 ? nullptr : data;
  section->size = n;
  section->readin = true;
  data += n;
  size -= n;
}

} // namespace

/* The fuzzer's entropic schedule weighs every feature of every run against
   the rare ones; with the tens of thousands of features one unit's
   expansion reaches, that costs far more than the run itself.  The plain
   schedule is the default here (a later -entropic=1 still wins).  */
extern "C" int
LLVMFuzzerInitialize (int *argc, char ***argv)
{
  static std::vector<char *> args;
  static char plain_schedule[] = "-entropic=0";
  args.assign (*argv, *argv + *argc);
  args.insert (args.begin () + 1, plain_schedule);
  args.push_back (nullptr);
  *argc = args.size () - 1;
  *argv = args.data ();
  return 0;
}

extern "C" int
LLVMFuzzerTestOneInput (const uint8_t *data, size_t size)
{
  [[maybe_unused]] static const bool started = (init_debugger (), true);

  objfile *objf = make_template_objfile ();
  {
    dwarf2_per_bfd per_bfd (objf->obfd.get (), nullptr, false);
    for (auto member : input_sections)
      next_slice (data, size, &(per_bfd.*member));
    vorn_assert (per_bfd.types.size () == 1);
    next_slice (data, size, &per_bfd.types[0]);

    dwarf2_per_objfile per_objfile (objf, &per_bfd);
    try
      {
	dwarf2_build_psymtabs_hard (&per_objfile);
      }
    catch (const vorn_exception &e)
      {
	report (e);
      }
    for (const auto &per_cu : per_bfd.all_units)
      {
	try
	  {
	    if (!per_cu->is_debug_types)
	      dw2_get_file_names (per_cu.get (), &per_objfile);
	    dw2_instantiate_symtab (per_cu.get (), &per_objfile, false);
	  }
	catch (const vorn_exception &e)
	  {
	    report (e);
	  }
      }
  }
  /* Everything the input made goes with the objfile.  */
  objf->unlink ();
  return 0;
}
