// Fuzz entry of the mdebug reader: the input holds the symbolic header
// and the tables of one debug-information area in the 32-bit
// little-endian layout (header, line bytes, procedure descriptors, local
// symbols, auxiliary words, local strings, external strings, file
// descriptors, relative files, external symbols), each after a 4-byte
// little-endian length.  The header's counts are taken as they come; the
// tables are what the input holds.  Partial symbols are built and every
// table expanded.  Each input gets an objfile of its own.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "vorn/complaints.h"
#include "vorn/inferior.h"
#include "vorn/interps.h"
#include "vorn/mdebugread.h"
#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/progspace.h"
#include "vorn/symfile.h"
#include "vorn/top.h"
#include "vorn/vorn_bfd.h"
#include "tests/vorn/fuzz_start.h"
#include "tests/vorn/test_arch.h"

void _initialize_symtab ();
void _initialize_stabsread ();
void _initialize_ada_language ();
void _initialize_mdebugread ();

namespace {

const char *template_program = VORN_MDEBUG_FUZZ_TEMPLATE;

const bool verbose = getenv ("MDEBUG_FUZZ_VERBOSE") != nullptr;

void
init_debugger ()
{
  fuzz_start::start_debugger (verbose);
  _initialize_symtab ();
  initialize_ordinary_address_classes ();
  _initialize_stabsread ();
  /* Every name is tried as Ada's, which decodes through the Ada source
     character set.  */
  _initialize_ada_language ();
  _initialize_mdebugread ();
  add_filename_language (".c", language_c);
  stop_whining = verbose ? 1000 : 0;
}

/* The next slice of DATA: a length and that many bytes, copied so that
   a read past it is a read past an allocation.  */
std::vector<unsigned char>
next_slice (const uint8_t *&data, size_t &size)
{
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
  std::vector<unsigned char> slice (data, data + n);
  data += n;
  size -= n;
  return slice;
}

} // namespace

extern "C" int
LLVMFuzzerTestOneInput (const uint8_t *data, size_t size)
{
  [[maybe_unused]] static const bool started = (init_debugger (), true);

  std::vector<unsigned char> slices[10];
  for (auto &slice : slices)
    slice = next_slice (data, size);
  /* The string tables end in a NUL, as the reader's own reading makes
     them.  */
  slices[5].push_back (0);
  slices[6].push_back (0);

  vorn_bfd_ref_ptr abfd = vorn_bfd_openr (template_program, nullptr);
  if (abfd == nullptr || !bfd_check_format (abfd.get (), bfd_object))
    {
      fprintf (stderr, "cannot read %s\n", template_program);
      abort ();
    }
  objfile *objf = objfile::make (abfd, template_program, 0);
  default_symfile_offsets (objf, {});

  ecoff_debug_info info;
  memset (&info, 0, sizeof info);
  if (slices[0].size () >= 96)
    mdebug_mips32_swap.swap_hdr_in (objf->obfd.get (), slices[0].data (),
				    &info.symbolic_header);
  info.line = slices[1].data ();
  info.line_size = slices[1].size ();
  info.external_pdr = slices[2].data ();
  info.pdr_size = slices[2].size ();
  info.external_sym = slices[3].data ();
  info.sym_size = slices[3].size ();
  info.external_aux = (union aux_ext *) slices[4].data ();
  info.aux_size = slices[4].size ();
  info.ss = (char *) slices[5].data ();
  info.ss_size = slices[5].size () - 1;
  info.ssext = (char *) slices[6].data ();
  info.ssext_size = slices[6].size () - 1;
  info.external_fdr = slices[7].data ();
  info.fdr_size = slices[7].size ();
  info.external_rfd = slices[8].data ();
  info.rfd_size = slices[8].size ();
  info.external_ext = slices[9].data ();
  info.ext_size = slices[9].size ();

  try
    {
      minimal_symbol_reader reader (objf);
      mdebug_build_psymtabs (reader, objf, &mdebug_mips32_swap, &info);
      reader.install ();
      objf->expand_all_symtabs ();
    }
  catch (const vorn_exception &e)
    {
      if (verbose)
	fprintf (stderr, "%s\n", e.what ());
    }
  objf->unlink ();
  return 0;
}
