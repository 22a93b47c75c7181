// The MI disassembly command: a function or an address range, with or
// without source lines and instruction bytes.

#include "vorn/defs.h"

#include "vorn/arch-utils.h"
#include "vorn/blockframe.h"
#include "vorn/disasm.h"
#include "vorn/mi/mi-cmds.h"
#include "vorn/mi/mi-getopt.h"
#include "vorn/parse.h"
#include "vorn/symtab.h"
#include "vorn/ui-out.h"

// Turns the options of one MI command into a range of addresses and a set of flags, then hands
// both to vorn_disassembly. The option loop only records values and which options were seen. The
// combination of options is checked next, then the optional trailing mode is translated to flags,
// and --opcodes and --source adjust those. Only after that are symbols looked up, when the range
// was not given directly. The checks rely on error not returning, since later steps use the values
// they guard.
void
mi_cmd_disassemble (const char *command, const char *const *argv, int argc)
{
  struct vornarch *vornarch = get_current_arch ();
  struct ui_out *uiout = current_uiout;
  CORE_ADDR start;

  int mode;
  vorn_disassembly_flags disasm_flags;
  struct symtab *s;

  /* Which values were given.  */
  int file_seen = 0;
  int line_seen = 0;
  int num_seen = 0;
  // Needed beside the value itself: "-s 0" leaves low at its initial 0, so only this flag shows
  // that the option was given.
  int start_seen = 0;
  int end_seen = 0;
  int addr_seen = 0;
  int opcodes_seen = 0;
  int source_seen = 0;

  const char *file_string = nullptr;
  int line_num = -1;
  // Stays -1 unless -n is given, and is passed on in that form.
  int how_many = -1;
  CORE_ADDR low = 0;
  CORE_ADDR high = 0;
  CORE_ADDR addr = 0;

  enum opcodes_mode
  {
    OPCODE_DATA_NONE, OPCODE_DATA_RAW, OPCODE_DATA_DISPLAY
  };
  enum opcodes_mode opcodes_mode = OPCODE_DATA_NONE;

  bool show_source = false;

  int oind = 0;
  const char *oarg;
  enum opt
  {
    FILE_OPT, LINE_OPT, NUM_OPT, START_OPT, END_OPT, ADDR_OPT, OPCODE_OPT,
    SHOW_SRC_OPT
  };
  // Names are stored without their first dash, so "-opcodes" here matches "--opcodes" on the
  // command line. The last number tells whether the option takes a value.
  static const struct mi_opt opts[] =
    {
      {"f", FILE_OPT, 1},
      {"l", LINE_OPT, 1},
      {"n", NUM_OPT, 1},
      {"s", START_OPT, 1},
      {"e", END_OPT, 1},
      {"a", ADDR_OPT, 1},
      {"-opcodes", OPCODE_OPT, 1},
      {"-source", SHOW_SRC_OPT, 0},
      { 0, 0, 0 }
    };

  while (1)
    {
      // oind carries the position from one call to the next and ends at the first argument that is
      // not an option.
      int opt = mi_getopt ("-data-disassemble", argc, argv, opts,
			   &oind, &oarg);
      if (opt < 0)
	break;
      switch ((enum opt) opt)
	{
	case FILE_OPT:
	  file_string = oarg;
	  file_seen = 1;
	  break;
	case LINE_OPT:
	  line_num = atoi (oarg);
	  line_seen = 1;
	  break;
	case NUM_OPT:
	  how_many = atoi (oarg);
	  num_seen = 1;
	  break;
	case START_OPT:
	  // Addresses are full expressions, evaluated while options are still being read, so a bad
	  // expression is reported before a bad combination of options.
	  low = parse_and_eval_address (oarg);
	  start_seen = 1;
	  break;
	case END_OPT:
	  high = parse_and_eval_address (oarg);
	  end_seen = 1;
	  break;
	case ADDR_OPT:
	  addr = parse_and_eval_address (oarg);
	  addr_seen = 1;
	  break;
	case OPCODE_OPT:
	  opcodes_seen = 1;
	  if (strcmp (oarg, "none") == 0)
	    opcodes_mode = OPCODE_DATA_NONE;
	  else if (strcmp (oarg, "display") == 0)
	    opcodes_mode = OPCODE_DATA_DISPLAY;
	  else if (strcmp (oarg, "bytes") == 0)
	    opcodes_mode = OPCODE_DATA_RAW;
	  else
	    error (_("-data-disassemble: unknown value for -opcodes argument"));
	  break;
	case SHOW_SRC_OPT:
	  source_seen = 1;
	  show_source = true;
	  break;
	}
    }
  // From here argv[0] is the optional mode and argc counts only what the options left over.
  argv += oind;
  argc -= oind;

  /* One range form, and at most one mode.  */
  if (!(
	  (line_seen && file_seen && !start_seen && !end_seen
	   && !addr_seen)

	  || (!line_seen && !file_seen && !num_seen && start_seen && end_seen
	      && !addr_seen)

	  || (!line_seen && !file_seen && !num_seen && !start_seen && !end_seen
	      && addr_seen))
      || argc > 1)
    error (_("-data-disassemble: Usage: "
	     "( -f filename -l linenum [-n howmany] |"
	     " -s startaddr -e endaddr | -a addr ) "
	     "[ --opcodes mode ] [ --source ] [ [--] mode ]."));

  if (argc == 1)
    {
      mode = atoi (argv[0]);
      if (mode < 0 || mode > 5)
	error (_("-data-disassemble: Mode argument must be in the range 0-5."));
    }
  else
    mode = 0;

  // Testing opcodes_seen rather than opcodes_mode means that even "--opcodes none" is refused with
  // a nonzero mode.
  if (mode != 0 && (source_seen || opcodes_seen))
    error (_("-data-disassemble: --opcodes and --source can only be used "
	     "with mode 0"));

  disasm_flags = 0;
  switch (mode)
    {
    case 0:
      break;
    case 1:
      disasm_flags |= DISASSEMBLY_SOURCE_DEPRECATED;
      break;
    case 2:
      disasm_flags |= DISASSEMBLY_RAW_BYTES;
      break;
    case 3:
      disasm_flags |= DISASSEMBLY_SOURCE_DEPRECATED | DISASSEMBLY_RAW_BYTES;
      break;
    case 4:
      disasm_flags |= DISASSEMBLY_SOURCE;
      break;
    case 5:
      disasm_flags |= DISASSEMBLY_SOURCE | DISASSEMBLY_RAW_BYTES;
      break;
    // Cannot be reached, as the mode was limited to 0-5 above.
    default:
      vorn_assert_not_reached ("bad disassembly mode");
    }

  /* --opcodes overrides what the mode says of instruction bytes.  */
  if (opcodes_mode != OPCODE_DATA_NONE || opcodes_seen)
    {
      // Since --opcodes requires mode 0, no flag is set yet at this point; "--opcodes bytes"
      // therefore ends with DISASSEMBLY_RAW_BYTES alone.
      disasm_flags &= ~(DISASSEMBLY_RAW_BYTES | DISASSEMBLY_RAW_INSN);

      if (opcodes_mode == OPCODE_DATA_DISPLAY)
	disasm_flags |= DISASSEMBLY_RAW_INSN;
      else if (opcodes_mode == OPCODE_DATA_RAW)
	disasm_flags |= DISASSEMBLY_RAW_BYTES;
    }

  if (show_source)
    {
      disasm_flags &= ~DISASSEMBLY_SOURCE_DEPRECATED;
      disasm_flags |= DISASSEMBLY_SOURCE;
    }

  /* The file-and-line and address forms cover a whole function.  */
  if (line_seen && file_seen)
    {
      s = lookup_symtab (file_string);
      if (s == nullptr)
	error (_("-data-disassemble: Invalid filename."));
      // The line only serves to find an address inside the function. low and high are then
      // overwritten with that function's bounds, so the listing is not limited to the requested
      // line.
      if (!find_line_pc (s, line_num, &start))
	error (_("-data-disassemble: Invalid line number"));
      if (find_pc_partial_function (start, nullptr, &low, &high) == 0)
	error (_("-data-disassemble: "
		 "No function contains specified address"));
    }
  else if (addr_seen)
    {
      if (find_pc_partial_function (addr, nullptr, &low, &high) == 0)
	error (_("-data-disassemble: "
		 "No function contains specified address"));
    }

  vorn_disassembly (vornarch, uiout,
		    disasm_flags,
		    how_many, low, high);
}
