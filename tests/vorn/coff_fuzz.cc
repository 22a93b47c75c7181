// Fuzz entries of the COFF readers: the input is a whole COFF object or
// PE image, written to a file of its own and opened as the debugger opens
// its files.  With COFF_FUZZ_EXPORTS the image's export directory is read
// into minimal symbols; otherwise the COFF reader reads the file whole
// (symbol, string and line tables, stabs and DWARF sections, the export
// table of an image without symbols).  Each input gets an objfile of its
// own.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "vorn/coff-pe-read.h"
#include "vorn/complaints.h"
#include "vorn/inferior.h"
#include "vorn/interps.h"
#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/progspace.h"
#include "vorn/symfile.h"
#include "vorn/top.h"
#include "vorn/vorn_bfd.h"
#include "tests/vorn/fuzz_start.h"
#include "tests/vorn/test_arch.h"

void _initialize_coffread ();
void _initialize_coff_pe_read ();
void _initialize_dbxread ();
void _initialize_stabsread ();
void _initialize_dwarf2_read ();
void _initialize_symtab ();
void _initialize_cp_abi ();
void _initialize_gnu_v3_abi ();
void _initialize_ada_language ();

namespace {

const bool verbose = getenv ("COFF_FUZZ_VERBOSE") != nullptr;

void
init_debugger ()
{
  fuzz_start::start_debugger (verbose);
  initialize_ordinary_address_classes ();
  _initialize_stabsread ();
  _initialize_dbxread ();
  _initialize_coffread ();
  _initialize_coff_pe_read ();
  _initialize_dwarf2_read ();
  _initialize_symtab ();
  _initialize_cp_abi ();
  _initialize_gnu_v3_abi ();
  /* Every name is tried as Ada's, which decodes through the Ada source
     character set.  */
  _initialize_ada_language ();
  stop_whining = verbose ? 1000 : 0;
}

/* A file of this process for the input, a new name each time so that no
   cached BFD of an earlier input is taken for it.  */
std::string
write_input (const uint8_t *data, size_t size)
{
  static unsigned long counter;
  const char *dir = getenv ("TMPDIR");
  std::string name = string_printf ("%s/coff-fuzz-%d-%lu",
				    dir != nullptr ? dir : "/tmp",
				    (int) getpid (), counter++);
  FILE *f = fopen (name.c_str (), "wb");
  if (f == nullptr)
    abort ();
  if (size > 0)
    fwrite (data, 1, size, f);
  fclose (f);
  return name;
}

} // namespace

extern "C" int
LLVMFuzzerTestOneInput (const uint8_t *data, size_t size)
{
  [[maybe_unused]] static const bool started = (init_debugger (), true);

  std::string name = write_input (data, size);
  vorn_bfd_ref_ptr abfd = vorn_bfd_openr (name.c_str (), nullptr);
  if (abfd != nullptr && bfd_check_format (abfd.get (), bfd_object)
      && bfd_get_flavour (abfd.get ()) == bfd_target_coff_flavour)
    {
      objfile *objf = objfile::make (abfd, name.c_str (), 0);
      try
	{
	  default_symfile_offsets (objf, {});
#ifdef COFF_FUZZ_EXPORTS
	  minimal_symbol_reader reader (objf);
	  read_pe_exported_syms (reader, objf);
	  reader.install ();
#else
	  const struct sym_fns *sf = find_sym_fns (abfd.get ());
	  sf->sym_init (objf);
	  sf->sym_read (objf, 0);
	  objf->expand_all_symtabs ();
#endif
	}
      catch (const vorn_exception &e)
	{
	  if (verbose)
	    fprintf (stderr, "%s\n", e.what ());
	}
      objf->unlink ();
    }
  abfd.reset ();
  unlink (name.c_str ());
  return 0;
}
