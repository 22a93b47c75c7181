/* The licence texts shown by "show copying" and "show warranty", and
   their "info" forms.  */

#include "vorn/defs.h"

#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-decode.h"
#include "vorn/utils.h"

// Prints fixed texts for the user. Each text is an array of lines that ends in a null pointer, and
// print_lines walks it up to that pointer. The two command functions ignore their arguments and
// differ only in the array they pass. _initialize_copying puts each of them in both the show list
// and the info list, so both forms print the same text.
static const char *const copying_text[] = {
  "VORN is part of the Zmu host toolkit.",
  "",
  "You may use, copy, modify and redistribute VORN under the terms of the",
  "licence that accompanies this copy of the toolkit.  If you redistribute",
  "VORN, in source or in binary form, you must pass that licence on with",
  "it, keep the copyright notices intact, and give the people who receive",
  "it the same rights that you received.  A modified version must say that",
  "it was modified.",
  "",
  "If you did not receive the licence with this copy, ask whoever gave it",
  "to you for it.",
  nullptr
};

// The final nullptr must stay last when lines are added or removed, as nothing else records the
// length. Lines carry no newline of their own.
static const char *const warranty_text[] = {
  "                            NO WARRANTY",
  "",
  "VORN is provided \"as is\", without warranty of any kind, either",
  "expressed or implied, including, but not limited to, the implied",
  "warranties of merchantability and fitness for a particular purpose.",
  "The entire risk as to the quality and performance of the program is",
  "with you.  Should the program prove defective, you assume the cost of",
  "all necessary servicing, repair or correction.",
  "",
  "In no event, unless required by applicable law or agreed to in writing,",
  "will any copyright holder, or any other party who modifies and/or",
  "redistributes the program, be liable to you for damages, including any",
  "general, special, incidental or consequential damages arising out of",
  "the use or inability to use the program, even if such holder or other",
  "party has been advised of the possibility of such damages.",
  "",
  "If the disclaimer of warranty and limitation of liability above cannot",
  "be given local legal effect according to their terms, reviewing courts",
  "shall apply local law that most closely approximates an absolute waiver",
  "of all civil liability in connection with the program.",
  nullptr
};

static void
print_lines (const char *const *lines)
{
  // The loop tests the pointer, not the text, so an empty string does not end it but prints as a
  // blank line.
  for (const char *const *line = lines; *line != nullptr; line++)
    {
      vorn_puts (*line);
      vorn_puts ("\n");
    }
}

static void
show_copying_command (const char *ignore, int from_tty)
{
  print_lines (copying_text);
}

static void
show_warranty_command (const char *ignore, int from_tty)
{
  print_lines (warranty_text);
}

void _initialize_copying ();
void
_initialize_copying ()
{
  // The two lists take separate entries for the same function, with the same help text. A change
  // to the help of one form has to be repeated in the other, here and for "warranty" below.
  add_cmd ("copying", no_set_class, show_copying_command,
	   "Conditions for redistributing copies of VORN.",
	   &showlist);
  add_cmd ("copying", class_info, show_copying_command,
	   "Conditions for redistributing copies of VORN.",
	   &infolist);
  add_cmd ("warranty", no_set_class, show_warranty_command,
	   "Various kinds of warranty you do not have.",
	   &showlist);
  add_cmd ("warranty", class_info, show_warranty_command,
	   "Various kinds of warranty you do not have.",
	   &infolist);
}
