// The start-up the symbol-reader fuzz harnesses share: a quiet console,
// the program space and inferior, the test architectures and the object-
// file and ELF readers.  Each harness adds the readers it drives.
#pragma once

#include <sys/resource.h>

#include <cstdio>

#include "vorn/inferior.h"
#include "vorn/interps.h"
#include "vorn/progspace.h"
#include "vorn/top.h"
#include "tests/vorn/test_arch.h"

void _initialize_cli_interp ();
void _initialize_vorn_bfd ();
void _initialize_symfile ();
void _initialize_exec ();
void _initialize_elfread ();

namespace fuzz_start {

// VERBOSE sends the debugger's output to standard error instead of
// /dev/null.
inline void
start_debugger (bool verbose)
{
  /* With no core file allowed, an internal error ends the run through
     exit, which the fuzzer reports with its input, instead of a core dump
     past the fuzzer's handlers.  */
  struct rlimit no_core = { 0, 0 };
  setrlimit (RLIMIT_CORE, &no_core);

  FILE *null_in = fopen ("/dev/null", "r");
  FILE *null_out = verbose ? stderr : fopen ("/dev/null", "w");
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
}

}  // namespace fuzz_start
