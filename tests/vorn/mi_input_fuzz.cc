// Fuzzes the reading of MI input lines: a line is parsed or refused with a
// message; its arguments are split or rejected; and every argument list
// that splits, written back as the c-strings of an MI list and read again,
// gives the same arguments, so records and input agree on escapes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "vorn/defs.h"
#include "vorn/mi/mi-cmds.h"
#include "vorn/mi/mi-out.h"
#include "vorn/mi/mi-parse.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"

extern void _initialize_mi_cmds ();

/* ARGS split into a vector; false when rejected.  */
static bool
split (const char *args, std::vector<std::string> *out)
{
  mi_parse p;
  mi_parse_argv (args, &p);
  if (p.argv == nullptr)
    return false;
  for (int i = 0; i < p.argc; i++)
    out->push_back (p.argv[i]);
  if (p.argv[p.argc] != nullptr)
    std::abort ();
  return true;
}

extern "C" int
LLVMFuzzerTestOneInput (const uint8_t *data, size_t size)
{
  static const bool initialized = (_initialize_mi_cmds (),
				   sevenbit_strings = true, true);
  (void) initialized;

  /* A line ends at its first NUL or newline, as the input reader gives
     it.  */
  std::string line (reinterpret_cast<const char *> (data), size);
  line.resize (strlen (line.c_str ()));
  size_t nl = line.find ('\n');
  if (nl != std::string::npos)
    line.resize (nl);

  std::string token;
  try
    {
      std::unique_ptr<mi_parse> parse = mi_parse_line (line.c_str (),
						       &token);
      if (parse->op == MI_COMMAND && parse->cmd == nullptr)
	std::abort ();
      if (token.find_first_not_of ("0123456789") != std::string::npos)
	std::abort ();
    }
  catch (const vorn_exception_error &ex)
    {
      if (ex.message == nullptr || ex.message->empty ())
	std::abort ();
    }

  std::vector<std::string> args;
  if (!split (line.c_str (), &args))
    return 0;

  /* Bytes the input cannot carry inside quotes: the round trip applies to
     the others.  */
  for (const std::string &a : args)
    for (unsigned char c : a)
      if (c == 0 || c >= 0x80 || c == '\n')
	return 0;

  mi_ui_out uiout (4);
  {
    ui_out_emit_list list (&uiout, "l");
    for (const std::string &a : args)
      uiout.field_string (nullptr, a.c_str ());
  }
  string_file record;
  uiout.put (&record);

  /* ",l=[...]": the elements are separated by commas outside quotes.  */
  const std::string &text = record.string ();
  if (text.compare (0, 4, ",l=[") != 0 || text.back () != ']')
    std::abort ();
  std::string inner = text.substr (4, text.size () - 5);
  std::string respaced;
  bool in_string = false;
  for (size_t i = 0; i < inner.size (); i++)
    {
      char c = inner[i];
      if (in_string && c == '\\' && i + 1 < inner.size ())
	{
	  respaced += c;
	  respaced += inner[++i];
	  continue;
	}
      if (c == '"')
	in_string = !in_string;
      respaced += (!in_string && c == ',') ? ' ' : c;
    }
  if (in_string)
    std::abort ();

  std::vector<std::string> again;
  if (!split (respaced.c_str (), &again) || again != args)
    std::abort ();
  return 0;
}
