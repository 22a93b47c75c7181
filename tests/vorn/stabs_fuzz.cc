// Fuzz entry of the stabs reader: the input is one unit's symbol entries,
// a line each, whose first character picks the entry's type (L local or
// type, G global, F function, P parameter, S static, R register, { and }
// a block, N a line, I an include, C and c a common block, O a compiler
// option) and whose rest is the stabs string.  The entries go through the
// expansion's symbol handler into the current builder, strings continued
// over several entries take the following lines, and the unit is ended
// into a symbol table.  Each input gets an objfile of its own.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "vorn/buildsym-legacy.h"
#include "vorn/complaints.h"
#include "vorn/dbxread.h"
#include "vorn/inferior.h"
#include "vorn/interps.h"
#include "vorn/objfiles.h"
#include "vorn/progspace.h"
#include "vorn/stabsread.h"
#include "vorn/symfile.h"
#include "vorn/top.h"
#include "vorn/vorn_bfd.h"
#include "tests/vorn/fuzz_start.h"
#include "tests/vorn/test_arch.h"

void _initialize_symtab ();
void _initialize_stabsread ();
void _initialize_ada_language ();
void _initialize_cp_abi ();
void _initialize_gnu_v3_abi ();

namespace {

const char *template_program = VORN_STABS_FUZZ_TEMPLATE;

const bool verbose = getenv ("STABS_FUZZ_VERBOSE") != nullptr;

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
  _initialize_cp_abi ();
  _initialize_gnu_v3_abi ();
  /* Complaints are formatted, so that their arguments are read too.  */
  stop_whining = verbose ? 1000 : 0;
}

/* The lines of the input, and the next one a continuation takes.  */
std::vector<std::string> lines;
size_t next_line;

const char *
next_line_text (struct objfile *)
{
  if (next_line >= lines.size ())
    return "";
  const std::string &line = lines[next_line++];
  return line.empty () ? "" : line.c_str () + 1;
}

int
entry_type (char c)
{
  switch (c)
    {
    case 'L': return N_LSYM;
    case 'G': return N_GSYM;
    case 'F': return N_FUN;
    case 'P': return N_PSYM;
    case 'S': return N_STSYM;
    case 'R': return N_RSYM;
    case '{': return N_LBRAC;
    case '}': return N_RBRAC;
    case 'N': return N_SLINE;
    case 'I': return N_SOL;
    case 'C': return N_BCOMM;
    case 'c': return N_ECOMM;
    case 'O': return N_OPT;
    default: return N_LSYM;
    }
}

} // namespace

extern "C" int
LLVMFuzzerTestOneInput (const uint8_t *data, size_t size)
{
  [[maybe_unused]] static const bool started = (init_debugger (), true);

  lines.clear ();
  std::string current;
  for (size_t i = 0; i < size; i++)
    if (data[i] == '\n')
      {
	lines.push_back (current);
	current.clear ();
      }
    else if (data[i] != '\0')
      current.push_back (data[i]);
  if (!current.empty ())
    lines.push_back (current);

  vorn_bfd_ref_ptr abfd = vorn_bfd_openr (template_program, nullptr);
  if (abfd == nullptr || !bfd_check_format (abfd.get (), bfd_object))
    {
      fprintf (stderr, "cannot read %s\n", template_program);
      abort ();
    }
  objfile *objf = objfile::make (abfd, template_program, 0);
  default_symfile_offsets (objf, {});

  next_symbol_text_func = next_line_text;
  stabsread_new_init ();
  stabsread_clear_cache ();
  init_header_files ();
  try
    {
      scoped_free_pendings guard;
      process_one_symbol (N_SO, 0, 0x1000, "fuzz.c", objf->section_offsets,
			  objf, language_c);
      next_line = 0;
      while (next_line < lines.size ())
	{
	  size_t index = next_line++;
	  const std::string &line = lines[index];
	  if (line.empty ())
	    continue;
	  symnum = index;
	  process_one_symbol (entry_type (line[0]), index & 0xffff,
			      0x1000 + index * 16, line.c_str () + 1,
			      objf->section_offsets, objf, language_c);
	}
      if (get_last_source_file () != nullptr)
	end_compunit_symtab (0x1000 + lines.size () * 16 + 16, 0);
      end_stabs ();
      scan_file_globals (objf);
    }
  catch (const vorn_exception &e)
    {
      if (verbose)
	fprintf (stderr, "%s\n", e.what ());
      end_stabs ();
    }
  free_header_files ();
  objf->unlink ();
  return 0;
}
