// What tests of values stand on: a console, an inferior, and a target
// over a map of bytes with holes: mapped bytes read and write, unmapped
// ones fail with an I/O error, and ranges marked unavailable report their
// bytes as not collected.
#pragma once

#include <stdio.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "vorn/defs.h"
#include "vorn/inferior.h"
#include "vorn/target.h"
#include "vorn/arch-utils.h"
#include "vorn/top.h"
#include "vorn/ui-file.h"
#include "vorn/value.h"
#include "vorn/vorntypes.h"
#include "tests/vorn/test_console.h"
#include "tests/vorn/test_errors.h"


void _initialize_cli_cmds ();
void _initialize_cli_interp ();
void _initialize_printcmd ();
void _initialize_values ();
void _initialize_valprint ();
void _initialize_typeprint ();
void _initialize_valops ();
void _initialize_cp_abi ();
void _initialize_gnu_v2_abi ();
void _initialize_gnu_v3_abi ();

/* Register the value modules and make a console over temporary files, as
   start-up does; once per test program.  The test environment has made
   the inferior and the architecture.  */
inline void
ensure_value_test_environment ()
{
  static bool done;
  if (done)
    return;
  done = true;

  _initialize_cli_cmds ();
  _initialize_cli_interp ();
  _initialize_printcmd ();
  _initialize_values ();
  _initialize_valprint ();
  _initialize_typeprint ();
  _initialize_valops ();
  _initialize_cp_abi ();
  _initialize_gnu_v2_abi ();
  _initialize_gnu_v3_abi ();
  install_test_console (tmpfile (), tmpfile (), tmpfile ());
}

/* What FN (given a stream) prints.  */
template<typename F>
std::string
printed (F fn)
{
  string_file out;
  fn (&out);
  return out.release ();
}

/* What COMMAND prints.  */
inline std::string
command_output (const char *command)
{
  std::string out;
  execute_command_to_string (out, command, 0, false);
  return out;
}

/* The standard types of the current architecture.  */
inline const struct builtin_type *
builtins ()
{
  return builtin_type (get_current_arch ());
}

/* A structure NAME of the architecture with the given fields, laid out one
   after the other.  */
inline struct type *
make_struct (const char *name,
	     std::vector<std::pair<const char *, struct type *>> fields)
{
  struct type *t = arch_composite_type (get_current_arch (), name,
					TYPE_CODE_STRUCT);
  for (const auto &f : fields)
    append_composite_type_field (t, f.first, f.second);
  return t;
}

/* A class NAME with the given bases (non-virtual, in order) and then
   the given int fields.  */
inline struct type *
make_class (const char *name, std::vector<struct type *> bases,
	    std::vector<const char *> fields)
{
  struct type *t = arch_composite_type (get_current_arch (), name,
					TYPE_CODE_STRUCT);
  for (struct type *base : bases)
    append_composite_type_field (t, base->name (), base);
  for (const char *field : fields)
    append_composite_type_field (t, field, builtins ()->builtin_int);
  allocate_cplus_struct_type (t);
  TYPE_N_BASECLASSES (t) = bases.size ();
  return t;
}

/* The bytes of VIEW.  */
inline std::vector<vorn_byte>
bytes_of (vorn::array_view<const vorn_byte> view)
{
  return std::vector<vorn_byte> (view.begin (), view.end ());
}

class fake_memory final : public target_ops
{
public:
  fake_memory ()
  {
    ensure_value_test_environment ();
    current_inferior ()->push_target (this);
  }
  ~fake_memory () override { current_inferior ()->unpush_target (this); }

  DISABLE_COPY_AND_ASSIGN (fake_memory);

  enum strata stratum () const override { return file_stratum; }
  const target_info &info () const override
  {
    static const target_info info = { "fake-memory", "Fake memory", "" };
    return info;
  }

  /* Map BYTES at ADDR.  */
  void map (CORE_ADDR addr, const std::vector<vorn_byte> &bytes)
  {
    for (size_t i = 0; i < bytes.size (); i++)
      m_bytes[addr + i] = bytes[i];
  }

  /* Let the LEN bytes at ADDR be unavailable (mapped or not).  */
  void mark_unavailable (CORE_ADDR addr, ULONGEST len)
  {
    m_unavailable.emplace_back (addr, len);
  }

  /* The byte at ADDR; it must be mapped.  */
  vorn_byte at (CORE_ADDR addr) const { return m_bytes.at (addr); }

  /* How many bytes were read since the last reset.  */
  ULONGEST bytes_read = 0;

  /* What the last transfer moved.  */
  enum target_object last_object = TARGET_OBJECT_MEMORY;

  enum target_xfer_status xfer_partial (enum target_object object,
					const char *annex, vorn_byte *readbuf,
					const vorn_byte *writebuf,
					ULONGEST offset, ULONGEST len,
					ULONGEST *xfered_len) override
  {
    *xfered_len = 0;
    last_object = object;
    for (const auto &r : m_unavailable)
      if (offset >= r.first && offset < r.first + r.second)
	{
	  *xfered_len = std::min<ULONGEST> (len, r.first + r.second - offset);
	  return TARGET_XFER_UNAVAILABLE;
	}

    ULONGEST n = 0;
    while (n < len && m_bytes.count (offset + n) != 0
	   && !starts_unavailable (offset + n))
      {
	if (readbuf != nullptr)
	  readbuf[n] = m_bytes[offset + n];
	else
	  m_bytes[offset + n] = writebuf[n];
	n++;
      }
    if (n == 0)
      return TARGET_XFER_E_IO;
    if (readbuf != nullptr)
      bytes_read += n;
    *xfered_len = n;
    return TARGET_XFER_OK;
  }

private:
  bool starts_unavailable (CORE_ADDR addr) const
  {
    for (const auto &r : m_unavailable)
      if (addr == r.first)
	return true;
    return false;
  }

  std::map<CORE_ADDR, vorn_byte> m_bytes;
  std::vector<std::pair<CORE_ADDR, ULONGEST>> m_unavailable;
};

/* The fixture of value tests: the environment, the chain emptied after
   each test, and the warnings printed, captured.  */
class value_test_base : public ::testing::Test
{
protected:
  static void SetUpTestSuite () { ensure_value_test_environment (); }

  void SetUp () override
  {
    m_saved_stderr = vorn_stderr;
    vorn_stderr = &m_warnings;
  }

  void TearDown () override
  {
    vorn_stderr = m_saved_stderr;
    value_free_to_mark (nullptr);
  }

  /* The warnings printed since the last call.  */
  std::string warnings ()
  {
    std::string text = m_warnings.string ();
    m_warnings.clear ();
    /* A warning starts a new line when the console's is not empty.  */
    while (!text.empty () && text[0] == '\n')
      text.erase (0, 1);
    return text;
  }

private:
  string_file m_warnings;
  ui_file *m_saved_stderr = nullptr;
};
