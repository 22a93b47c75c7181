// The MI data commands: expressions, registers and memory of the current
// thread, lane and frame.

#include "vorn/defs.h"

#include "vorn/arch-utils.h"
#include "vorn/expression.h"
#include "vorn/findvar.h"
#include "vorn/frame.h"
#include "vorn/inferior.h"
#include "vorn/language.h"
#include "vorn/mi/mi-cmds.h"
#include "vorn/mi/mi-getopt.h"
#include "vorn/parse.h"
#include "vorn/printcmd.h"
#include "vorn/regcache.h"
#include "vorn/target.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vorn/valprint.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"
#include "vornsupport/common-utils.h"
#include "vornsupport/rsp-low.h"

/* The value of hexadecimal digit C, or -1.  */
static int
fromhex_or_neg (int c)
{
  // Testing first means fromhex is given hexadecimal digits only, and the caller can raise its own
  // error on -1. The cast keeps negative char values out of isxdigit.
  if (!isxdigit ((unsigned char) c))
    return -1;
  return fromhex (c);
}

/* A number of an option value or argument, read leniently: leading
   blanks and a sign accepted, reading stops at the first non-digit, no
   digits give 0.  */
static LONGEST
mi_atol (const char *text)
{
  // Base 10 means no hexadecimal: "12abc" gives 12, but "0x10" stops at the x and gives 0. Values
  // out of range are clamped to the limits of long long.
  return strtoll (text, nullptr, 10);
}

void
mi_cmd_data_evaluate_expression (const char *command,
				 const char *const *argv, int argc)
{
  struct value *val;
  struct value_print_options opts;
  struct ui_out *uiout = current_uiout;

  // The whole expression must be one argument; blanks inside it need quoting by the front end.
  if (argc != 1)
    error (_("-data-evaluate-expression: "
	     "Usage: -data-evaluate-expression expression"));

  expression_up expr = parse_expression (argv[0]);

  val = expr->evaluate ();

  // The value is printed into a string first, so an error during printing leaves no half-written
  // field in the result.
  string_file stb;

  get_user_print_options (&opts);
  // A reference is shown as such, without following it to the object; output_register makes the
  // opposite choice for registers.
  opts.deref_ref = 0;
  common_val_print (val, &stb, 0, &opts, current_language);

  uiout->field_stream ("value", stb);
}

/* Whether REGNUM is a register of GDBARCH with a name.  */
static bool
register_has_name (struct vornarch *arch, int regnum)
{
  const char *name = vornarch_register_name (arch, regnum);
  // An architecture may leave gaps in its register numbers; a null or empty name marks such a
  // number.
  return name != nullptr && *name != '\0';
}

/* Check that REGNUM is a valid register number of ARCH.  */
static void
check_regnum (struct vornarch *arch, int regnum)
{
  int numregs = vornarch_num_cooked_regs (arch);

  // The range tests come first so that the name is looked up only for a number within range.
  if (regnum < 0 || regnum >= numregs || !register_has_name (arch, regnum))
    error (_("bad register number"));
}

void
mi_cmd_data_list_register_names (const char *command,
				 const char *const *argv, int argc)
{
  struct vornarch *vornarch;
  struct ui_out *uiout = current_uiout;
  int regnum, numregs;
  int i;

  /* The current architecture, not the selected frame's: a front end asks
     for the names before the program runs.  */
  vornarch = get_current_arch ();
  numregs = vornarch_num_cooked_regs (vornarch);

  ui_out_emit_list list_emitter (uiout, "register-names");

  if (argc == 0)
    {
      // Unnamed registers are written as empty strings and not skipped: the entries carry no
      // numbers, so a front end can tell a register only by its position in the list.
      for (regnum = 0; regnum < numregs; regnum++)
	{
	  const char *name = vornarch_register_name (vornarch, regnum);
	  uiout->field_string (nullptr, name != nullptr ? name : "");
	}
    }

  for (i = 0; i < argc; i++)
    {
      regnum = mi_atol (argv[i]);
      // Only the range is checked here, unlike in check_regnum; a number without a name is valid
      // and yields an empty string, as in the full list.
      if (regnum < 0 || regnum >= numregs)
	error (_("bad register number"));

      const char *name = vornarch_register_name (vornarch, regnum);
      uiout->field_string (nullptr, name != nullptr ? name : "");
    }
}

/* Whether register REGNUM differs between PREV_REGS and THIS_REGS.  */
static bool
register_changed_p (int regnum, readonly_detached_regcache *prev_regs,
		    readonly_detached_regcache *this_regs)
{
  struct vornarch *vornarch = this_regs->arch ();
  struct value *prev_value, *this_value;

  // With no earlier snapshot to compare, every register counts as changed, so the first call
  // reports them all.
  if (prev_regs == nullptr)
    return true;

  // Under another architecture the same number may stand for a different register, so the contents
  // cannot be compared.
  if (vornarch != prev_regs->arch ())
    return true;

  prev_value = prev_regs->cooked_read_value (regnum);
  this_value = this_regs->cooked_read_value (regnum);
  vorn_assert (prev_value != nullptr);
  vorn_assert (this_value != nullptr);

  // The comparison is by raw bytes over the register's size, independent of its type: a
  // floating-point register that goes from 0.0 to -0.0 counts as changed.
  int size = register_size (vornarch, regnum);
  auto prev = value_contents (prev_value);
  auto cur = value_contents (this_value);
  return memcmp (prev.data (), cur.data (), size) != 0;
}

void
mi_cmd_data_list_changed_registers (const char *command,
				    const char *const *argv, int argc)
{
  // Kept between calls, so each call reports changes since the previous one. It is not tied to a
  // thread or frame: after another frame is selected, the registers of the two frames are
  // compared.
  static std::unique_ptr<readonly_detached_regcache> this_regs;
  struct ui_out *uiout = current_uiout;
  std::unique_ptr<readonly_detached_regcache> prev_regs;
  struct vornarch *vornarch;
  int regnum, numregs;
  int i;

  /* The snapshot taken last time is what this one is compared with.  */
  prev_regs = std::move (this_regs);
  // The snapshot covers all registers even when only some are asked about, so a change in a
  // register not listed this time will not show up next time either. If this step fails, this_regs
  // stays empty after the move above and the next successful call reports every register as
  // changed.
  this_regs = frame_save_as_regcache (get_selected_frame (nullptr));

  vornarch = this_regs->arch ();
  numregs = vornarch_num_cooked_regs (vornarch);

  ui_out_emit_list list_emitter (uiout, "changed-registers");

  if (argc == 0)
    {
      for (regnum = 0; regnum < numregs; regnum++)
	{
	  // The entries here are register numbers, so gaps can be skipped without confusing the front
	  // end.
	  if (!register_has_name (vornarch, regnum))
	    continue;

	  if (register_changed_p (regnum, prev_regs.get (),
				  this_regs.get ()))
	    uiout->field_signed (nullptr, regnum);
	}
    }

  for (i = 0; i < argc; i++)
    {
      regnum = mi_atol (argv[i]);
      // An explicitly requested register must exist and have a name; in the full list above,
      // unnamed ones are passed over silently.
      check_regnum (vornarch, regnum);

      if (register_changed_p (regnum, prev_regs.get (), this_regs.get ()))
	uiout->field_signed (nullptr, regnum);
    }
}

/* Write register REGNUM of FRAME as a tuple of number and value in
   FORMAT; with SKIP_UNAVAILABLE, nothing when the value is not wholly
   available.  */
static void
output_register (frame_info_ptr frame, int regnum, int format,
		 int skip_unavailable)
{
  struct ui_out *uiout = current_uiout;
  struct value *val = value_of_register (regnum, frame);
  struct value_print_options opts;

  // This must come before the tuple is opened, or a skipped register would leave an empty tuple in
  // the list.
  if (skip_unavailable && !value_entirely_available (val))
    return;

  ui_out_emit_tuple tuple_emitter (uiout, nullptr);
  uiout->field_signed ("number", regnum);

  // 'N' asks for the natural format, which the print options express as 0.
  if (format == 'N')
    format = 0;

  // Raw output is printed as hexadecimal padded with zeros to the register's full width, which is
  // what 'z' selects.
  if (format == 'r')
    format = 'z';

  string_file stb;

  get_formatted_print_options (&opts, format);
  opts.deref_ref = 1;
  common_val_print (val, &stb, 0, &opts, current_language);
  uiout->field_stream ("value", stb);
}

// Writes one tuple per named register into whatever list is open, so the caller has to open and
// name that list first.
void
output_named_registers (frame_info_ptr frame, int format,
			int skip_unavailable)
{
  struct vornarch *vornarch = get_frame_arch (frame);
  int numregs = vornarch_num_cooked_regs (vornarch);

  for (int regnum = 0; regnum < numregs; regnum++)
    if (register_has_name (vornarch, regnum))
      output_register (frame, regnum, format, skip_unavailable);
}

void
mi_cmd_data_list_register_values (const char *command,
				  const char *const *argv, int argc)
{
  struct ui_out *uiout = current_uiout;
  frame_info_ptr frame;
  struct vornarch *vornarch;
  int regnum, format;
  int i;
  int skip_unavailable = 0;
  int oind = 0;
  enum opt
  {
    SKIP_UNAVAILABLE,
  };
  // The entry lacks the first dash; the front end types --skip-unavailable.
  static const struct mi_opt opts[] =
    {
      {"-skip-unavailable", SKIP_UNAVAILABLE, 0},
      { 0, 0, 0 }
    };

  while (1)
    {
      const char *oarg;

      int opt = mi_getopt ("-data-list-register-values", argc, argv,
			   opts, &oind, &oarg);

      if (opt < 0)
	break;
      switch ((enum opt) opt)
	{
	case SKIP_UNAVAILABLE:
	  skip_unavailable = 1;
	  break;
	}
    }

  if (argc - oind < 1)
    error (_("-data-list-register-values: Usage: "
	     "-data-list-register-values [--skip-unavailable] <format>"
	     " [<regnum1>...<regnumN>]"));

  // Only the first character of the argument counts as the format letter.
  format = (int) argv[oind][0];

  frame = get_selected_frame (nullptr);
  vornarch = get_frame_arch (frame);

  ui_out_emit_list list_emitter (uiout, "register-values");

  // With the format alone, all named registers are listed; the loop below then has nothing left to
  // do.
  if (argc - oind == 1)
    output_named_registers (frame, format, skip_unavailable);

  // Numbers start after the format, which is at oind. After --skip-unavailable x 3 5, oind is 1
  // and the loop handles indexes 2 and 3.
  for (i = 1 + oind; i < argc; i++)
    {
      regnum = mi_atol (argv[i]);
      check_regnum (vornarch, regnum);

      output_register (frame, regnum, format, skip_unavailable);
    }
}

void
mi_cmd_data_write_register_values (const char *command,
				   const char *const *argv, int argc)
{
  struct regcache *regcache;
  struct vornarch *vornarch;
  int numregs, i;

  regcache = get_current_regcache ();
  vornarch = regcache->arch ();
  numregs = vornarch_num_cooked_regs (vornarch);

  if (argc == 0)
    error (_("-data-write-register-values: Usage: -data-write-register-"
	     "values <format> [<regnum1> <value1>...<regnumN> <valueN>]"));

  if (!target_has_registers ())
    error (_("-data-write-register-values: No registers."));

  if (!(argc - 1))
    error (_("-data-write-register-values: No regs and values specified."));

  // The format takes one argument, so the rest must be even: an argc of 5 gives two pairs, while 4
  // leaves a number without its value. The loop relies on this when it reads argv[i + 1].
  if ((argc - 1) % 2)
    error (_("-data-write-register-values: "
	     "Regs and vals are not in pairs."));

  // Each pair is checked and written in turn. An error in a later pair leaves the earlier
  // registers written, and a later value expression is evaluated after those writes. The format in
  // argv[0] is not used.
  for (i = 1; i < argc; i = i + 2)
    {
      int regnum = mi_atol (argv[i]);

      if (regnum < 0 || regnum >= numregs
	  || !register_has_name (vornarch, regnum))
	error (_("bad register number"));

      LONGEST value = parse_and_eval_address (argv[i + 1]);
      regcache_cooked_write_signed (regcache, regnum, value);
    }
}

void
mi_cmd_data_read_memory (const char *command, const char *const *argv,
			 int argc)
{
  struct vornarch *vornarch = get_current_arch ();
  struct ui_out *uiout = current_uiout;
  CORE_ADDR addr;
  long total_bytes, nr_cols, nr_rows;
  char word_format;
  struct type *word_type;
  long word_size;
  char word_asize;
  char aschar;
  int nr_bytes;
  // Counted in bytes here, whereas -data-write-memory counts its offset in words.
  long offset = 0;
  int oind = 0;
  const char *oarg;
  enum opt
  {
    OFFSET_OPT
  };
  static const struct mi_opt opts[] =
    {
      {"o", OFFSET_OPT, 1},
      { 0, 0, 0 }
    };

  while (1)
    {
      int opt = mi_getopt ("-data-read-memory", argc, argv, opts,
			   &oind, &oarg);

      if (opt < 0)
	break;
      switch ((enum opt) opt)
	{
	case OFFSET_OPT:
	  offset = mi_atol (oarg);
	  break;
	}
    }
  // From here on index 0 is the address, whatever options came before it.
  argv += oind;
  argc -= oind;

  if (argc < 5 || argc > 6)
    error (_("-data-read-memory: Usage: "
	     "ADDR WORD-FORMAT WORD-SIZE NR-ROWS NR-COLS [ASCHAR]."));

  /* Extract all the arguments. */

  addr = parse_and_eval_address (argv[0]) + offset;

  word_format = argv[1][0];

  word_size = mi_atol (argv[2]);
  // word_type decides how many bytes a cell decodes, and word_asize is the matching size letter
  // for the printer: b, h, w and g for 1, 2, 4 and 8 bytes.
  switch (word_size)
    {
    case 1:
      word_type = builtin_type (vornarch)->builtin_int8;
      word_asize = 'b';
      break;
    case 2:
      word_type = builtin_type (vornarch)->builtin_int16;
      word_asize = 'h';
      break;
    case 4:
      word_type = builtin_type (vornarch)->builtin_int32;
      word_asize = 'w';
      break;
    case 8:
      word_type = builtin_type (vornarch)->builtin_int64;
      word_asize = 'g';
      break;
    default:
      word_type = builtin_type (vornarch)->builtin_int8;
      word_asize = 'b';
    }

  nr_rows = mi_atol (argv[3]);
  if (nr_rows <= 0)
    error (_("-data-read-memory: invalid number of rows."));

  nr_cols = mi_atol (argv[4]);
  // Both counts have to be checked separately: two negative ones would multiply to a positive
  // total and pass the size test below.
  if (nr_cols <= 0)
    error (_("-data-read-memory: invalid number of columns."));

  if (argc == 6)
    aschar = *argv[5];
  else
    aschar = 0;

  /* Sizes that overflow would allocate a wrong buffer.  */
  if (__builtin_mul_overflow (word_size, nr_rows, &total_bytes)
      || __builtin_mul_overflow (total_bytes, nr_cols, &total_bytes)
      || total_bytes > INT_MAX)
    error (_("-data-read-memory: too many bytes requested."));

  vorn::byte_vector mbuf (total_bytes);

  // The read may come up short. nr_bytes then marks where valid data ends in mbuf, and both output
  // loops below test against it.
  nr_bytes = target_read (current_inferior ()->top_target (),
			  TARGET_OBJECT_MEMORY, nullptr, mbuf.data (),
			  addr, total_bytes);
  if (nr_bytes <= 0)
    error (_("Unable to read memory."));

  uiout->field_core_addr ("addr", vornarch, addr);
  uiout->field_signed ("nr-bytes", nr_bytes);
  uiout->field_signed ("total-bytes", total_bytes);
  // The neighbouring addresses let a front end scroll. With 4-byte words, 2 rows and 4 columns, a
  // row is 16 bytes and a page 32, so next-row is addr + 16 and next-page is addr + 32.
  uiout->field_core_addr ("next-row", vornarch, addr + word_size * nr_cols);
  uiout->field_core_addr ("prev-row", vornarch, addr - word_size * nr_cols);
  uiout->field_core_addr ("next-page", vornarch, addr + total_bytes);
  uiout->field_core_addr ("prev-page", vornarch, addr - total_bytes);

  {
    int row;
    // An int is wide enough: row_byte ends at total_bytes, which was limited to INT_MAX above.
    int row_byte;

    string_file stream;

    ui_out_emit_list list_emitter (uiout, "memory");
    for (row = 0, row_byte = 0;
	 row < nr_rows;
	 row++, row_byte += nr_cols * word_size)
      {
	int col;
	int col_byte;
	struct value_print_options print_opts;

	ui_out_emit_tuple tuple_emitter (uiout, nullptr);
	uiout->field_core_addr ("addr", vornarch, addr + row_byte);
	{
	  // The inner block closes the "data" list before the "ascii" field is written, which makes
	  // that field a member of the row and not another cell.
	  ui_out_emit_list list_data_emitter (uiout, "data");
	  get_formatted_print_options (&print_opts, word_format);
	  for (col = 0, col_byte = row_byte;
	       col < nr_cols;
	       col++, col_byte += word_size)
	    {
	      // A word counts only when all its bytes were read. With 20 of 32 bytes read and 4-byte
	      // words, the second row's first word ends at 20 and is printed; the next would end at 24
	      // and becomes N/A.
	      if (col_byte + word_size > nr_bytes)
		{
		  uiout->field_string (nullptr, "N/A");
		}
	      else
		{
		  // One stream serves all cells and the ascii column, so it is emptied before each use.
		  stream.clear ();
		  print_scalar_formatted (&mbuf[col_byte], word_type,
					  &print_opts, word_asize, &stream);
		  uiout->field_stream (nullptr, stream);
		}
	    }
	}

	// Zero means that the optional sixth argument was not given, and the column is left out.
	if (aschar)
	  {
	    int byte;

	    stream.clear ();
	    for (byte = row_byte;
		 byte < row_byte + word_size * nr_cols; byte++)
	      {
		// X marks a byte that was not read, and must be tested first because mbuf holds no target
		// data there. Bytes outside 32 to 126 are replaced by the character the front end chose.
		if (byte >= nr_bytes)
		  stream.putc ('X');
		else if (mbuf[byte] < 32 || mbuf[byte] > 126)
		  stream.putc (aschar);
		else
		  stream.putc (mbuf[byte]);
	      }
	    uiout->field_stream ("ascii", stream);
	  }
      }
  }
}

void
mi_cmd_data_read_memory_bytes (const char *command, const char *const *argv,
			       int argc)
{
  struct vornarch *vornarch = get_current_arch ();
  struct ui_out *uiout = current_uiout;
  CORE_ADDR addr;
  LONGEST length;
  long offset = 0;
  // Addresses on the target count units of this many bytes, so address differences must be scaled
  // before they are used as buffer sizes.
  int unit_size = vornarch_addressable_memory_unit_size (vornarch);
  int oind = 0;
  const char *oarg;
  enum opt
  {
    OFFSET_OPT
  };
  static const struct mi_opt opts[] =
    {
      {"o", OFFSET_OPT, 1},
      { 0, 0, 0 }
    };

  while (1)
    {
      int opt = mi_getopt ("-data-read-memory-bytes", argc, argv, opts,
			   &oind, &oarg);
      if (opt < 0)
	break;
      switch ((enum opt) opt)
	{
	case OFFSET_OPT:
	  offset = mi_atol (oarg);
	  break;
	}
    }
  argv += oind;
  argc -= oind;

  if (argc != 2)
    error (_("Usage: [ -o OFFSET ] ADDR LENGTH."));

  addr = parse_and_eval_address (argv[0]) + offset;
  length = mi_atol (argv[1]);

  // The result can consist of several blocks, each with its own bounds, so a range that is only
  // partly readable still yields data. Only an empty result is an error.
  std::vector<memory_read_result> result
    = read_memory_robust (current_inferior ()->top_target (), addr, length);

  if (result.size () == 0)
    error (_("Unable to read memory."));

  ui_out_emit_list list_emitter (uiout, "memory");
  for (const memory_read_result &read_result : result)
    {
      ui_out_emit_tuple tuple_emitter (uiout, nullptr);

      uiout->field_core_addr ("begin", vornarch, read_result.begin);
      // Relative to addr after -o has been applied, so a block at the start of the requested range
      // has offset 0.
      uiout->field_core_addr ("offset", vornarch, read_result.begin - addr);
      uiout->field_core_addr ("end", vornarch, read_result.end);

      // The bounds are in units and bin2hex wants bytes. With 2-byte units, a block from 0x100 to
      // 0x104 holds 8 bytes and gives 16 digits.
      std::string data = bin2hex (read_result.data.get (),
				  (read_result.end - read_result.begin)
				  * unit_size);
      uiout->field_string ("contents", data);
    }
}

void
mi_cmd_data_write_memory (const char *command, const char *const *argv,
			  int argc)
{
  struct vornarch *vornarch = get_current_arch ();
  enum bfd_endian byte_order = vornarch_byte_order (vornarch);
  CORE_ADDR addr;
  long word_size;
  LONGEST value;
  long offset = 0;
  int oind = 0;
  const char *oarg;
  enum opt
  {
    OFFSET_OPT
  };
  static const struct mi_opt opts[] =
    {
      {"o", OFFSET_OPT, 1},
      { 0, 0, 0 }
    };

  while (1)
    {
      int opt = mi_getopt ("-data-write-memory", argc, argv, opts,
			   &oind, &oarg);

      if (opt < 0)
	break;
      switch ((enum opt) opt)
	{
	case OFFSET_OPT:
	  offset = mi_atol (oarg);
	  break;
	}
    }
  argv += oind;
  argc -= oind;

  if (argc != 4)
    error (_("-data-write-memory: Usage: "
	     "[-o COLUMN_OFFSET] ADDR FORMAT WORD-SIZE VALUE."));

  addr = parse_and_eval_address (argv[0]);
  /* The format is not used.  */
  word_size = mi_atol (argv[2]);

  /* A word is at most as wide as the widest integer.  */
  if (word_size <= 0 || word_size > (long) sizeof (LONGEST))
    error (_("-data-write-memory: invalid word size."));

  // The offset counts words, so it can be applied only once the word size is known: offset 3 with
  // 4-byte words adds 12.
  addr += (offset * word_size);

  value = parse_and_eval_address (argv[3]);

  vorn::byte_vector buffer (word_size);
  // The bytes are laid out in the target's order, which may differ from the host's: 0x1234 as a
  // 2-byte word is stored as 12 34 on a big-endian target and 34 12 on a little-endian one.
  store_signed_integer (buffer.data (), word_size, byte_order, value);
  write_memory_with_notification (addr, buffer.data (), word_size);
}

void
mi_cmd_data_write_memory_bytes (const char *command, const char *const *argv,
				int argc)
{
  CORE_ADDR addr;
  const char *cdata;
  size_t len_hex, len_bytes, len_units, i, steps, remaining_units;
  long int count_units;
  int unit_size;

  if (argc != 2 && argc != 3)
    error (_("Usage: ADDR DATA [COUNT]."));

  addr = parse_and_eval_address (argv[0]);
  cdata = argv[1];
  len_hex = strlen (cdata);
  unit_size = vornarch_addressable_memory_unit_size (get_current_arch ());

  // Each byte takes two digits, so a unit takes unit_size * 2. This also makes len_hex even, which
  // keeps the digit pairs read below inside the string.
  if (len_hex % (unit_size * 2) != 0)
    error (_("Hex-encoded '%s' must represent an integral number of "
	     "addressable memory units."),
	   cdata);

  len_bytes = len_hex / 2;
  len_units = len_bytes / unit_size;

  // The count is in units, not bytes; without it the data is written exactly once.
  if (argc == 3)
    count_units = mi_atol (argv[2]);
  else
    count_units = len_units;

  /* An empty pattern cannot fill anything.  */
  if (len_units == 0 && count_units > 0)
    error (_("-data-write-memory-bytes: no data to repeat."));
  // A negative count has to be stopped here, because the cast to size_t below would turn it into a
  // huge one.
  if (count_units < 0)
    error (_("-data-write-memory-bytes: invalid count."));

  vorn::byte_vector databuf (len_bytes);

  // The whole string is decoded before anything is written, so a bad digit leaves target memory
  // unchanged. The digits a5 become 10 * 16 + 5 = 165.
  for (i = 0; i < len_bytes; ++i)
    {
      int hi = fromhex_or_neg (cdata[i * 2]);
      int lo = fromhex_or_neg (cdata[i * 2 + 1]);
      if (hi < 0 || lo < 0)
	error (_("Invalid argument"));
      databuf[i] = (vorn_byte) (hi * 16 + lo);
    }

  vorn::byte_vector data;
  if ((size_t) count_units > len_units)
    {
      /* Pattern is made of more than one unit.  */
      size_t count_bytes = count_units * unit_size;

      data.resize (count_bytes);

      // len_units cannot be 0 here, since empty data with a positive count was rejected above. For
      // the data abcd, a count of 5 and 1-byte units, len_units is 2, so two whole copies and one
      // remaining unit give abcdabcdab.
      steps = count_units / len_units;
      remaining_units = count_units % len_units;
      for (i = 0; i < steps; i++)
	memcpy (&data[i * len_bytes], &databuf[0], len_bytes);

      if (remaining_units > 0)
	memcpy (&data[steps * len_bytes], &databuf[0],
		remaining_units * unit_size);
    }
  else
    {
      /* Only the first COUNT units of the data are written.  */
      data = std::move (databuf);
      // The count is at most len_units in this branch, so this only shortens the data. A count of
      // 0 leaves it empty.
      data.resize (count_units * unit_size);
    }

  // The length passed is in units, although data is sized in bytes.
  write_memory_with_notification (addr, data.data (), count_units);
}
