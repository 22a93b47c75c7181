// Fuzzes the format strings of printf and the "/FMT" suffixes of the
// print-style commands: every input ends in its output or in an error
// message, and the debugger stays usable for the next input.

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>

#include "vorn/interps.h"
#include "vorn/main.h"
#include "vorn/printcmd.h"
#include "vorn/top.h"

static bool
set_up ()
{
  /* The output goes nowhere; only faults matter.  */
  FILE *in = fopen ("/dev/null", "r");
  FILE *out = fopen ("/dev/null", "w");
  main_ui = current_ui = new ui (in, out, out);
  batch_flag = 1;
  vorn_init ();
  set_top_level_interpreter ("console");
  /* An internal error ends the run through exit, which the fuzzer
     reports with the input, instead of a core dump it cannot see.  */
  execute_command ("maintenance set internal-error corefile no", 0);
  execute_command ("maintenance set internal-warning corefile no", 0);
  return true;
}

/* Run COMMAND; an error is the expected end of a malformed input.  */

static void
run (const std::string &command)
{
  try
    {
      execute_command (command.c_str (), 0);
    }
  catch (const vorn_exception_error &ex)
    {
      /* Every refusal says why.  */
      if (ex.message == nullptr || ex.message->empty ())
	__builtin_trap ();
    }
}

extern "C" int
LLVMFuzzerTestOneInput (const uint8_t *data, size_t size)
{
  static bool ready = set_up ();
  (void) ready;

  /* Commands take one line of text.  */
  std::string text (reinterpret_cast<const char *> (data), size);
  text.resize (strnlen (text.c_str (), text.size ()));
  size_t newline = text.find_first_of ("\r\n");
  if (newline != std::string::npos)
    text.resize (newline);

  /* The suffix alone, with each kind of default; the parse stays within
     the text and gives a size letter the printers know.  */
  static const char defaults[][2]
    = { { 0, 0 }, { 'x', 'w' }, { 'i', 'b' }, { 'a', 'g' }, { 's', 'h' } };
  for (const auto &d : defaults)
    {
      const char *p = text.c_str ();
      format_data fmt = decode_format (&p, d[0], d[1]);
      if (p < text.c_str () || p > text.c_str () + text.size ())
	__builtin_trap ();
      if (fmt.size != 0 && strchr ("bhwga", fmt.size) == nullptr
	  && fmt.size != d[1])
	__builtin_trap ();
    }

  /* A width or precision is padding the user asked for: one in the
     millions prints megabytes, which is slow, not wrong.  */
  size_t digits = 0;
  for (char c : text)
    {
      digits = isdigit ((unsigned char) c) ? digits + 1 : 0;
      if (digits > 5)
	return 0;
    }

  run ("printf " + text);
  run ("output/" + text);

  /* x repeats its unit as often as the count says, also over unreadable
     memory; a count in the millions is a slow input, not a fault.  */
  const char *p = text.c_str ();
  if (std::abs (decode_format (&p, 'x', 'w').count) <= 64)
    run ("x/" + text);
  return 0;
}
