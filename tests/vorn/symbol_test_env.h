/* The debugger's program space, inferior, console and symbol modules set
   up once for the object-file tests, and the paths of the test
   programs.  */
#ifndef TESTS_VORN_SYMBOL_TEST_ENV_H
#define TESTS_VORN_SYMBOL_TEST_ENV_H

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "vorn/inferior.h"
#include "vorn/progspace.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "tests/vorn/test_console.h"

void _initialize_cli_interp ();
void _initialize_cli_cmds ();
void _initialize_maint_cmds ();
void _initialize_vorn_bfd ();
void _initialize_symfile ();
void _initialize_symfile_debug ();
void _initialize_exec ();
void _initialize_symtab ();
void _initialize_elfread ();

/* The console's streams, shared by every test of the program.  */
struct symbol_test_console
{
  FILE *in, *out, *err;

  std::string take_stdout ()
  {
    vorn_stdout->flush ();
    return take_stream (out);
  }

  std::string take_stderr ()
  {
    vorn_stderr->flush ();
    return take_stream (err);
  }
};

inline symbol_test_console &
symbol_test_env ()
{
  static symbol_test_console *console;
  if (console == nullptr)
    {
      console = new symbol_test_console { tmpfile (), tmpfile (), tmpfile () };
      _initialize_cli_cmds ();
      _initialize_maint_cmds ();
      _initialize_cli_interp ();
      install_test_console (console->in, console->out, console->err);
      warning_pre_print = "warning: ";
      /* The output filter that wrap points need.  */
      init_page_info ();
      /* The test programs' environment may have made them already.  */
      if (current_inferior () == nullptr)
	{
	  initialize_progspace ();
	  initialize_inferiors ();
	}
      _initialize_vorn_bfd ();
      _initialize_symfile ();
      _initialize_symfile_debug ();
      _initialize_exec ();
      _initialize_elfread ();
      /* Its observers flush the symbol cache when objfiles go: reading a
	 file looks up its main, so the cache holds the file's symbols.  */
      _initialize_symtab ();
    }
  return *console;
}

void _initialize_dwarf2_read ();

/* The environment of symbol_test_env with the DWARF reader.  */
inline symbol_test_console &
dwarf_test_env ()
{
  static bool initialized;
  symbol_test_console &console = symbol_test_env ();
  if (!initialized)
    {
      _initialize_dwarf2_read ();
      initialized = true;
    }
  return console;
}

/* The built test program NAME.  */
inline std::string
test_program (const char *name)
{
  const char *dir = getenv ("VORN_TEST_PROGRAMS");
  return std::string (dir != nullptr ? dir : ".") + "/" + name;
}

/* The output lines of the shell command CMD.  */
inline std::vector<std::string>
command_lines (const std::string &cmd)
{
  std::vector<std::string> lines;
  FILE *f = popen (cmd.c_str (), "r");
  if (f == nullptr)
    return lines;
  char buf[4096];
  while (fgets (buf, sizeof buf, f) != nullptr)
    {
      std::string line (buf);
      if (!line.empty () && line.back () == '\n')
	line.pop_back ();
      lines.push_back (line);
    }
  pclose (f);
  return lines;
}

/* Run the shell command CMD (the test's own tools: objcopy, strip, xz);
   the test fails when it does.  */
inline void
run_tool (const std::string &cmd)
{
  int status = system ((cmd + " >/dev/null 2>&1").c_str ());
  ASSERT_EQ (status, 0) << cmd;
}

#endif
