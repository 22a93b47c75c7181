/* What the tests of the index files share: the debugger with the DWARF
   reader, the index writer and the index cache, programs compiled at
   test time, copies of programs with index sections added, and the
   lookups whose answers must not depend on the index that found them.  */
#ifndef TESTS_VORN_DWARF2_INDEX_FIXTURE_H
#define TESTS_VORN_DWARF2_INDEX_FIXTURE_H

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "vorn/block.h"
#include "vorn/dwarf2/cooked-index.h"
#include "vorn/dwarf2/read-internal.h"
#include "vorn/objfiles.h"
#include "vorn/progspace.h"
#include "vorn/symfile.h"
#include "vorn/symtab.h"
#include "vorn/top.h"
#include "vorn/vorntypes.h"
#include "vornsupport/thread-pool.h"
#include "tests/vorn/symbol_test_env.h"
#include "tests/vornsupport/temp-dir.h"

void _initialize_printcmd ();
void _initialize_breakpoint ();
void _initialize_dwarf_index_write ();
void _initialize_index_cache ();

/* dwarf_test_env with "set", "save vorn-index" and the index-cache
   settings.  */
inline symbol_test_console &
index_test_env ()
{
  static bool initialized;
  symbol_test_console &console = dwarf_test_env ();
  if (!initialized)
    {
      _initialize_printcmd ();
      _initialize_breakpoint ();
      _initialize_dwarf_index_write ();
      _initialize_index_cache ();
      initialized = true;
    }
  return console;
}

/* Sources of a C++ program of three units that share names: a template
   instantiated in two units, a function overloaded across units, a type
   defined twice, statics and an anonymous namespace.  */
inline const std::map<std::string, std::string> &
multi_unit_sources ()
{
  static const std::map<std::string, std::string> sources = {
    { "a.cc", R"(
namespace shapes {
struct Point { int x, y; };
template <typename T> struct Box { T value; T get () const { return value; } };
int area_count = 1;
static int hidden_a = 2;
int scale (int v) { return v * 2; }
namespace { int anon_a = 3; }
enum Color { RED, GREEN };
}
int use_a ()
{
  shapes::Box<int> b { 4 };
  shapes::Point p { 1, 2 };
  return b.get () + p.x + shapes::scale (shapes::area_count)
	 + shapes::hidden_a + shapes::anon_a + shapes::GREEN;
}
)" },
    { "b.cc", R"(
namespace shapes {
struct Point { int x, y; };
template <typename T> struct Box { T value; T get () const { return value; } };
}
namespace tools {
double ratio = 0.5;
int scale (double d) { return (int) d; }
typedef shapes::Point point_t;
}
static int hidden_b = 7;
int use_b ()
{
  shapes::Box<double> b { 1.5 };
  shapes::Box<int> c { 2 };
  tools::point_t p { 3, 4 };
  return (int) b.get () + c.get () + p.y + tools::scale (tools::ratio)
	 + hidden_b;
}
)" },
    { "main.cc", R"(
int use_a ();
int use_b ();
int g_main_counter;
int main () { return use_a () + use_b () + g_main_counter; }
)" },
  };
  return sources;
}

class Dwarf2IndexFixture : public ::testing::Test
{
public:
  void SetUp () override
  {
    console = &index_test_env ();
    vorn::thread_pool::g_thread_pool->set_thread_count (4);
  }

  void TearDown () override
  {
    symbol_file_clear (0);
    console->take_stdout ();
    console->take_stderr ();
  }

  /* The three-unit program built with FLAGS as DIR/NAME.  */
  std::string build_multi_unit (const std::string &name,
				const std::string &flags)
  {
    std::string srcs;
    for (const auto &src : multi_unit_sources ())
      srcs += " " + dir.file (src.first, src.second);
    std::string program = dir.path + "/" + name;
    run_tool ("g++ -g -O0 " + flags + " -o " + program + srcs);
    return program;
  }

  /* Load PROGRAM and index it; what it printed on the error stream.  */
  std::string load (const std::string &program)
  {
    std::string cmd = "file " + program;
    try
      {
	execute_command (cmd.c_str (), 0);
	objfile *objf = current_program_space->symfile_object_file;
	EXPECT_NE (objf, nullptr);
	if (objf != nullptr)
	  objf->require_partial_symbols (false);
      }
    catch (const vorn_exception &e)
      {
	ADD_FAILURE () << "loading ended in: " << e.what ();
      }
    return console->take_stderr ();
  }

  /* The output of COMMAND, and what it printed on the error stream
     through *ERR when given.  */
  std::string output_of (const std::string &command,
			 std::string *err = nullptr)
  {
    std::string out;
    try
      {
	execute_command_to_string (out, command.c_str (), 0, false);
      }
    catch (const vorn_exception &e)
      {
	out += std::string ("error: ") + e.what () + "\n";
      }
    std::string errors = console->take_stderr ();
    if (err != nullptr)
      *err = errors;
    return out;
  }

  dwarf2_per_objfile *per_objfile ()
  {
    return get_dwarf2_per_objfile (current_program_space->symfile_object_file);
  }

  /* The index the loaded program was given.  */
  dwarf_scanner_base *index_table ()
  {
    return per_objfile ()->per_bfd->index_table.get ();
  }

  /* Every name the cooked index of the loaded program records as the
     writers keep it.  */
  std::set<std::string> cooked_names ()
  {
    std::set<std::string> names;
    auto *table = dynamic_cast<cooked_index_vector *> (index_table ());
    EXPECT_NE (table, nullptr);
    if (table == nullptr)
      return names;
    auto_obstack storage;
    for (const cooked_range &range : table->all_entries ())
      for (const cooked_index_entry *entry : range)
	if ((entry->flags & (IS_TYPE_DECLARATION | IS_LINKAGE)) == 0)
	  names.insert (entry->full_name (&storage));
    return names;
  }

  /* What looking NAME up in DOMAIN finds in a freshly loaded PROGRAM,
     with all its units expanded first when EXPAND_ALL: the symbol, the
     file of a function or variable and what it stands for.  */
  std::string lookup_fresh (const std::string &program,
			    const std::string &name, domain_enum domain,
			    bool expand_all = false)
  {
    load (program);
    if (expand_all)
      current_program_space->symfile_object_file->expand_all_symtabs ();
    std::string result = describe (lookup_symbol (name.c_str (), nullptr,
						  domain, nullptr).symbol);
    symbol_file_clear (0);
    console->take_stdout ();
    return result;
  }

  static std::string describe (symbol *sym)
  {
    if (sym == nullptr)
      return "(none)";
    std::string result = sym->print_name ();
    /* A type may be the same in several units; a function or variable
       lives in one.  */
    if ((sym->aclass () == LOC_BLOCK || sym->aclass () == LOC_STATIC)
	&& sym->is_objfile_owned () && sym->symtab () != nullptr)
      result += std::string (" in ") + lbasename (sym->symtab ()->filename);
    if (sym->aclass () == LOC_BLOCK)
      result += " at " + std::to_string (sym->value_block ()->entry_pc ());
    else if (sym->aclass () == LOC_STATIC)
      result += " at " + std::to_string (sym->value_address ());
    if (sym->type () != nullptr && sym->type ()->name () != nullptr)
      result += std::string (" of ") + sym->type ()->name ();
    return result;
  }

  /* A copy of PROGRAM as DIR/NAME with the sections SECTIONS (name to
     file) added, and .debug_str extended by DEBUG_STR_TAIL when not
     empty.  */
  std::string with_sections (const std::string &program,
			     const std::string &name,
			     const std::map<std::string, std::string> &sections,
			     const std::string &debug_str_tail = "")
  {
    std::string out = dir.path + "/" + name;
    std::string cmd = "objcopy";
    for (const auto &s : sections)
      cmd += " --add-section " + s.first + "=" + s.second;
    if (!debug_str_tail.empty ())
      {
	std::string str = dir.path + "/" + name + ".str";
	run_tool ("objcopy --dump-section .debug_str=" + str + " " + program
		  + " " + dir.path + "/scratch");
	write_file (str, read_file (str) + read_file (debug_str_tail));
	cmd += " --update-section .debug_str=" + str;
      }
    run_tool (cmd + " " + program + " " + out);
    return out;
  }

  static std::string read_file (const std::string &path)
  {
    std::ifstream in (path, std::ios::binary);
    return std::string (std::istreambuf_iterator<char> (in), {});
  }

  static void write_file (const std::string &path, const std::string &bytes)
  {
    std::ofstream (path, std::ios::binary) << bytes;
  }

  /* The names of the files in DIR.  */
  static std::set<std::string> files_in (const std::string &dir)
  {
    std::set<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator (dir))
      names.insert (entry.path ().filename ().string ());
    return names;
  }

  symbol_test_console *console = nullptr;
  temp_dir dir;
};

#endif
