/* The dump, append and restore commands: target memory or an expression's
   value to a raw or hexadecimal object file, and such a file back into
   the memory of the running process.  */

#include "vorn/defs.h"

#include "vorn/cli/cli-dump.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <readline/tilde.h>

#include "vorn/arch-utils.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-decode.h"
#include "vorn/cli/cli-utils.h"
#include "vorn/completer.h"
#include "vorn/parse.h"
#include "vorn/target.h"
#include "vorn/top.h"
#include "vorn/utils.h"
#include "vorn/value.h"
#include "vorn/vorn_bfd.h"
#include "vornsupport/common-utils.h"
#include "vornsupport/errors.h"
#include "vornsupport/filestuff.h"
#include "vornsupport/print-utils.h"

/* What a "dump" or "append" leaf runs: the writer and the stdio mode.  */
struct dump_context
{
  void (*func) (const char *args, const char *mode);
  const char *mode;
};

static cmd_list_element *dump_cmdlist;
static cmd_list_element *append_cmdlist;
static cmd_list_element *srec_cmdlist;
static cmd_list_element *ihex_cmdlist;
static cmd_list_element *verilog_cmdlist;
static cmd_list_element *tekhex_cmdlist;
static cmd_list_element *binary_dump_cmdlist;
static cmd_list_element *binary_append_cmdlist;

/* A buffer of LEN bytes; a size no vector can hold is reported as
   exhausted memory.  */

static vorn::byte_vector
make_buffer (ULONGEST len)
{
  vorn::byte_vector buf;

  if (len > buf.max_size () || len > (ULONGEST) LONG_MAX)
    malloc_failure (len > (ULONGEST) LONG_MAX ? LONG_MAX : (long) len);
  buf.resize (len);
  return buf;
}

/* Argument words.  */

/* The next word of *CMD as an expression text, *CMD moving past it and
   the blanks after it.  */

static std::string
scan_expression (const char **cmd)
{
  const char *end = *cmd + strcspn (*cmd, " \t");
  std::string exp (*cmd, end - *cmd);

  *cmd = skip_spaces (end);
  return exp;
}

/* The file name at *CMD, tilde-expanded; *CMD moves past it and the
   blanks after it.  */

static std::string
scan_filename (const char **cmd)
{
  if (*cmd == nullptr)
    error ("Missing filename.");

  *cmd = skip_spaces (*cmd);
  const char *end = *cmd + strcspn (*cmd, " \t");
  std::string name (*cmd, end - *cmd);
  *cmd = skip_spaces (end);

  char *expanded = tilde_expand (name.c_str ());
  std::string result (expanded);
  free (expanded);
  return result;
}

/* Opening bfds.  */

static vorn_bfd_ref_ptr
bfd_openr_or_error (const char *filename, const char *target)
{
  vorn_bfd_ref_ptr ibfd (vorn_bfd_openr (filename, target));
  if (ibfd == nullptr)
    error ("Failed to open %s: %s.", filename,
	   bfd_errmsg (bfd_get_error ()));

  if (!bfd_check_format (ibfd.get (), bfd_object))
    error ("'%s' is not a recognized file format.", filename);

  return ibfd;
}

static vorn_bfd_ref_ptr
bfd_openw_or_error (const char *filename, const char *target,
		    const char *mode)
{
  vorn_bfd_ref_ptr obfd;

  if (*mode == 'w')
    {
      obfd = vorn_bfd_openw (filename, target);
      if (obfd == nullptr)
	error ("Failed to open %s: %s.", filename,
	       bfd_errmsg (bfd_get_error ()));
      if (!bfd_set_format (obfd.get (), bfd_object))
	error ("bfd_openw_or_error: %s.", bfd_errmsg (bfd_get_error ()));
    }
  else if (*mode == 'a')
    error ("bfd_openw does not work with append.");
  else
    error ("bfd_openw_or_error: unknown mode %s.", mode);

  return obfd;
}

/* Writers.  */

void
dump_binary_file (const char *filename, const char *mode,
		  const vorn_byte *buf, ULONGEST len)
{
  vorn_file_up file = vorn_fopen_cloexec (filename, mode);
  if (file == nullptr)
    perror_with_name (filename);

  if (fwrite (buf, len, 1, file.get ()) != 1)
    perror_with_name (filename);

  /* Buffered bytes that cannot be written fail the dump too.  */
  if (fclose (file.release ()) != 0)
    perror_with_name (filename);
}

void
dump_bfd_file (const char *filename, const char *mode, const char *target,
	       CORE_ADDR vaddr, const vorn_byte *buf, ULONGEST len)
{
  vorn_bfd_ref_ptr obfd = bfd_openw_or_error (filename, target, mode);

  asection *osection = bfd_make_section_anyway (obfd.get (), ".newsec");
  if (osection == nullptr)
    error ("bfd_openw_or_error: %s.", bfd_errmsg (bfd_get_error ()));
  bfd_set_section_size (osection, len);
  /* Sets the load address as well.  */
  bfd_set_section_vma (osection, vaddr);
  bfd_set_section_alignment (osection, 0);
  bfd_set_section_flags (osection, SEC_HAS_CONTENTS | SEC_ALLOC | SEC_LOAD);
  osection->entsize = 0;
  if (!bfd_set_section_contents (obfd.get (), osection, buf, 0, len))
    warning ("writing dump file '%s' (%s)", filename,
	     bfd_errmsg (bfd_get_error ()));

  /* Dropping the only reference closes the file, which writes it.  A
     write that fails there fails the dump.  */
  bfd_set_error (bfd_error_no_error);
  obfd.reset ();
  if (bfd_get_error () != bfd_error_no_error)
    error ("writing dump file '%s' (%s)", filename,
	   bfd_errmsg (bfd_get_error ()));
}

/* "dump ... memory FILE START STOP".  */

static void
dump_memory_to_file (const char *cmd, const char *mode,
		     const char *file_format)
{
  std::string filename = scan_filename (&cmd);

  if (*cmd == '\0')
    error ("Missing start address.");
  std::string lo_exp = scan_expression (&cmd);

  /* The rest of the line.  */
  if (*cmd == '\0')
    error ("Missing stop address.");
  const char *hi_exp = cmd;

  CORE_ADDR lo = parse_and_eval_address (lo_exp.c_str ());
  CORE_ADDR hi = parse_and_eval_address (hi_exp);
  if (hi <= lo)
    error ("Invalid memory address range (start >= end).");
  ULONGEST count = hi - lo;

  vorn::byte_vector buf = make_buffer (count);
  read_memory (lo, buf.data (), count);

  if (strcmp (file_format, "binary") == 0)
    dump_binary_file (filename.c_str (), mode, buf.data (), count);
  else
    dump_bfd_file (filename.c_str (), mode, file_format, lo, buf.data (),
		   count);
}

/* "dump ... value FILE EXPRESSION".  */

static void
dump_value_to_file (const char *cmd, const char *mode,
		    const char *file_format)
{
  std::string filename = scan_filename (&cmd);

  if (*cmd == '\0')
    error ("No value to %s.", *mode == 'a' ? "append" : "dump");

  value *val = parse_and_eval (cmd);
  vorn::array_view<const vorn_byte> contents = value_contents (val);

  if (strcmp (file_format, "binary") == 0)
    dump_binary_file (filename.c_str (), mode, contents.data (),
		      contents.size ());
  else
    {
      CORE_ADDR vaddr;

      if (VALUE_LVAL (val) != not_lval)
	vaddr = value_address (val);
      else
	{
	  vaddr = 0;
	  warning ("value is not an lval: address assumed to be zero");
	}

      dump_bfd_file (filename.c_str (), mode, file_format, vaddr,
		     contents.data (), contents.size ());
    }
}

static void
dump_memory_command (const char *cmd, const char *mode)
{
  dump_memory_to_file (cmd, mode, "binary");
}

static void
dump_value_command (const char *cmd, const char *mode)
{
  dump_value_to_file (cmd, mode, "binary");
}

static void
dump_srec_memory (const char *args, int from_tty)
{
  dump_memory_to_file (args, "wb", "srec");
}

static void
dump_srec_value (const char *args, int from_tty)
{
  dump_value_to_file (args, "wb", "srec");
}

static void
dump_ihex_memory (const char *args, int from_tty)
{
  dump_memory_to_file (args, "wb", "ihex");
}

static void
dump_ihex_value (const char *args, int from_tty)
{
  dump_value_to_file (args, "wb", "ihex");
}

static void
dump_verilog_memory (const char *args, int from_tty)
{
  dump_memory_to_file (args, "wb", "verilog");
}

static void
dump_verilog_value (const char *args, int from_tty)
{
  dump_value_to_file (args, "wb", "verilog");
}

static void
dump_tekhex_memory (const char *args, int from_tty)
{
  dump_memory_to_file (args, "wb", "tekhex");
}

static void
dump_tekhex_value (const char *args, int from_tty)
{
  dump_value_to_file (args, "wb", "tekhex");
}

static void
dump_binary_memory (const char *args, int from_tty)
{
  dump_memory_to_file (args, "wb", "binary");
}

static void
dump_binary_value (const char *args, int from_tty)
{
  dump_value_to_file (args, "wb", "binary");
}

static void
append_binary_memory (const char *args, int from_tty)
{
  dump_memory_to_file (args, "ab", "binary");
}

static void
append_binary_value (const char *args, int from_tty)
{
  dump_value_to_file (args, "ab", "binary");
}

/* The dump and append twins.  */

static void
call_dump_func (const char *args, int from_tty, cmd_list_element *c)
{
  dump_context *d = (dump_context *) c->context ();

  d->func (args, d->mode);
}

static void
free_dump_context (cmd_list_element *self, void *context)
{
  delete (dump_context *) context;
}

static void
add_dump_command (const char *name,
		  void (*func) (const char *args, const char *mode),
		  const char *descr)
{
  cmd_list_element *c = add_cmd (name, no_class, descr, &dump_cmdlist);
  set_cmd_completer (c, filename_completer);
  c->set_context (new dump_context {func, "wb"});
  c->destroyer = free_dump_context;
  c->func = call_dump_func;

  c = add_cmd (name, no_class, descr, &append_cmdlist);
  set_cmd_completer (c, filename_completer);
  c->set_context (new dump_context {func, "ab"});
  c->destroyer = free_dump_context;
  c->func = call_dump_func;

  if (strncmp (c->doc, "Write ", 6) == 0)
    {
      c->doc = concat ("Append ", c->doc + 6, (char *) nullptr);
      c->doc_allocated = 1;
    }
}

/* Restoring.  */

/* Write the part of section ISEC of IBFD within START..END to memory,
   shifted by OFFSET.  */

static void
restore_one_section (bfd *ibfd, asection *isec, CORE_ADDR load_offset,
		     CORE_ADDR load_start, CORE_ADDR load_end,
		     target_memory_writer write)
{
  bfd_vma sec_start = bfd_section_vma (isec);
  bfd_size_type size = bfd_section_size (isec);
  bfd_vma sec_end = sec_start + size;
  bfd_size_type sec_offset = 0;
  bfd_size_type sec_load_count = size;

  /* Sections that are not loaded (those of an ELF file, say) do not
     count.  */
  if (!(bfd_section_flags (isec) & SEC_LOAD))
    return;

  if (sec_end <= load_start
      || (load_end > 0 && sec_start >= load_end))
    {
      vorn_printf ("skipping section %s...\n", bfd_section_name (isec));
      return;
    }

  if (sec_start < load_start)
    sec_offset = load_start - sec_start;
  sec_load_count -= sec_offset;
  if (load_end > 0 && sec_end > load_end)
    sec_load_count -= sec_end - load_end;

  vorn::byte_vector buf = make_buffer (size);
  if (!bfd_get_section_contents (ibfd, isec, buf.data (), 0, size))
    error ("Failed to read bfd file %s: '%s'.", bfd_get_filename (ibfd),
	   bfd_errmsg (bfd_get_error ()));

  vorn_printf ("Restoring section %s (0x%lx to 0x%lx)",
	       bfd_section_name (isec),
	       (unsigned long) sec_start,
	       (unsigned long) sec_end);

  if (load_offset != 0 || load_start != 0 || load_end != 0)
    {
      CORE_ADDR to = sec_start + sec_offset + load_offset;

      vorn_printf (" into memory (%s to %s)\n",
		   paddress (target_vornarch (), to),
		   paddress (target_vornarch (), to + sec_load_count));
    }
  else
    vorn_puts ("\n");

  int ret = write (sec_start + sec_offset + load_offset,
		   buf.data () + sec_offset, sec_load_count);
  if (ret != 0)
    warning ("restore: memory write failed (%s).", safe_strerror (ret));
}

void
restore_bfd_file (const char *filename, CORE_ADDR load_offset,
		  CORE_ADDR load_start, CORE_ADDR load_end,
		  target_memory_writer write)
{
  /* The default target: bfd tells the format.  */
  vorn_bfd_ref_ptr ibfd = bfd_openr_or_error (filename, nullptr);

  for (asection *sect = ibfd->sections; sect != nullptr; sect = sect->next)
    restore_one_section (ibfd.get (), sect, load_offset, load_start,
			 load_end, write);
}

void
restore_binary_file (const char *filename, CORE_ADDR load_offset,
		     CORE_ADDR load_start, CORE_ADDR load_end,
		     target_memory_writer write)
{
  vorn_file_up file = vorn_fopen_cloexec (filename, "rb");
  if (file == nullptr)
    error ("Failed to open %s: %s", filename, safe_strerror (errno));

  long len;
  if (fseek (file.get (), 0, SEEK_END) == 0)
    {
      len = ftell (file.get ());
      if (len < 0)
	perror_with_name (filename);
    }
  else
    perror_with_name (filename);

  if ((ULONGEST) len <= load_start)
    error ("Start address is greater than length of binary file %s.",
	   filename);

  if (load_end != 0 && load_end < (ULONGEST) len)
    len = load_end;
  if (load_start > 0)
    len -= load_start;

  vorn_printf ("Restoring binary file %s into memory (0x%lx to 0x%lx)\n",
	       filename,
	       (unsigned long) (load_start + load_offset),
	       (unsigned long) (load_start + load_offset + len));

  if (fseek (file.get (), load_start, SEEK_SET) != 0)
    perror_with_name (filename);

  vorn::byte_vector buf = make_buffer (len);
  if (fread (buf.data (), 1, len, file.get ()) != (size_t) len)
    perror_with_name (filename);

  int ret = write (load_start + load_offset, buf.data (), len);
  if (ret != 0)
    warning ("restore: memory write failed (%s).", safe_strerror (ret));
}

static void
restore_command (const char *args, int from_tty)
{
  bool binary_flag = false;

  if (!target_has_execution ())
    noprocess ();

  CORE_ADDR load_offset = 0;
  CORE_ADDR load_start = 0;
  CORE_ADDR load_end = 0;

  std::string filename = scan_filename (&args);
  if (*args != '\0')
    {
      static const char binary_string[] = "binary";

      if (startswith (args, binary_string))
	{
	  binary_flag = true;
	  args += strlen (binary_string);
	  args = skip_spaces (args);
	}

      if (*args != '\0')
	{
	  std::string exp = scan_expression (&args);

	  load_offset = (binary_flag
			 ? parse_and_eval_address (exp.c_str ())
			 : parse_and_eval_long (exp.c_str ()));
	}
      if (*args != '\0')
	{
	  load_start = parse_and_eval_long (scan_expression (&args).c_str ());
	  if (*args != '\0')
	    {
	      load_end = parse_and_eval_long (args);
	      if (load_end <= load_start)
		error ("Start must be less than end.");
	    }
	}
    }

  if (info_verbose)
    vorn_printf ("Restore file %s offset 0x%lx start 0x%lx end 0x%lx\n",
		 filename.c_str (), (unsigned long) load_offset,
		 (unsigned long) load_start, (unsigned long) load_end);

  if (binary_flag)
    restore_binary_file (filename.c_str (), load_offset, load_start,
			 load_end, target_write_memory);
  else
    restore_bfd_file (filename.c_str (), load_offset, load_start, load_end,
		      target_write_memory);
}

void _initialize_cli_dump ();
void
_initialize_cli_dump ()
{
  cmd_list_element *c;

  add_basic_prefix_cmd ("dump", class_vars,
			"Dump target code/data to a local file.",
			&dump_cmdlist, 0, &cmdlist);
  add_basic_prefix_cmd ("append", class_vars,
			"Append target code/data to a local file.",
			&append_cmdlist, 0, &cmdlist);

  add_dump_command ("memory", dump_memory_command,
		    "Write contents of memory to a raw binary file.\n"
		    "Arguments are FILE START STOP.  Writes the contents of "
		    "memory within the\n"
		    "range [START .. STOP) to the specified FILE in raw target "
		    "ordered bytes.");

  add_dump_command ("value", dump_value_command,
		    "Write the value of an expression to a raw binary file.\n"
		    "Arguments are FILE EXPRESSION.  Writes the value of "
		    "EXPRESSION to\n"
		    "the specified FILE in raw target ordered bytes.");

  add_basic_prefix_cmd ("srec", no_class,
			"Write target code/data to an srec file.",
			&srec_cmdlist, 0, &dump_cmdlist);
  add_basic_prefix_cmd ("ihex", no_class,
			"Write target code/data to an intel hex file.",
			&ihex_cmdlist, 0, &dump_cmdlist);
  add_basic_prefix_cmd ("verilog", no_class,
			"Write target code/data to a verilog hex file.",
			&verilog_cmdlist, 0, &dump_cmdlist);
  add_basic_prefix_cmd ("tekhex", no_class,
			"Write target code/data to a tekhex file.",
			&tekhex_cmdlist, 0, &dump_cmdlist);
  add_basic_prefix_cmd ("binary", no_class,
			"Write target code/data to a raw binary file.",
			&binary_dump_cmdlist, 0, &dump_cmdlist);
  add_basic_prefix_cmd ("binary", no_class,
			"Append target code/data to a raw binary file.",
			&binary_append_cmdlist, 0, &append_cmdlist);

  c = add_cmd ("memory", no_class, dump_srec_memory,
	       "Write contents of memory to an srec file.\n"
	       "Arguments are FILE START STOP.  Writes the contents of memory\n"
	       "within the range [START .. STOP) to the specified FILE in srec "
	       "format.",
	       &srec_cmdlist);
  set_cmd_completer (c, filename_completer);

  c = add_cmd ("value", no_class, dump_srec_value,
	       "Write the value of an expression to an srec file.\n"
	       "Arguments are FILE EXPRESSION.  Writes the value of "
	       "EXPRESSION\n"
	       "to the specified FILE in srec format.",
	       &srec_cmdlist);
  set_cmd_completer (c, filename_completer);

  c = add_cmd ("memory", no_class, dump_ihex_memory,
	       "Write contents of memory to an ihex file.\n"
	       "Arguments are FILE START STOP.  Writes the contents of memory "
	       "within\n"
	       "the range [START .. STOP) to the specified FILE in intel hex "
	       "format.",
	       &ihex_cmdlist);
  set_cmd_completer (c, filename_completer);

  c = add_cmd ("value", no_class, dump_ihex_value,
	       "Write the value of an expression to an ihex file.\n"
	       "Arguments are FILE EXPRESSION.  Writes the value of "
	       "EXPRESSION\n"
	       "to the specified FILE in intel hex format.",
	       &ihex_cmdlist);
  set_cmd_completer (c, filename_completer);

  c = add_cmd ("memory", no_class, dump_verilog_memory,
	       "Write contents of memory to a verilog hex file.\n"
	       "Arguments are FILE START STOP.  Writes the contents of memory "
	       "within\n"
	       "the range [START .. STOP) to the specified FILE in verilog hex "
	       "format.",
	       &verilog_cmdlist);
  set_cmd_completer (c, filename_completer);

  c = add_cmd ("value", no_class, dump_verilog_value,
	       "Write the value of an expression to a verilog hex file.\n"
	       "Arguments are FILE EXPRESSION.  Writes the value of "
	       "EXPRESSION\n"
	       "to the specified FILE in verilog hex format.",
	       &verilog_cmdlist);
  set_cmd_completer (c, filename_completer);

  c = add_cmd ("memory", no_class, dump_tekhex_memory,
	       "Write contents of memory to a tekhex file.\n"
	       "Arguments are FILE START STOP.  Writes the contents of memory\n"
	       "within the range [START .. STOP) to the specified FILE in "
	       "tekhex format.",
	       &tekhex_cmdlist);
  set_cmd_completer (c, filename_completer);

  c = add_cmd ("value", no_class, dump_tekhex_value,
	       "Write the value of an expression to a tekhex file.\n"
	       "Arguments are FILE EXPRESSION.  Writes the value of "
	       "EXPRESSION\n"
	       "to the specified FILE in tekhex format.",
	       &tekhex_cmdlist);
  set_cmd_completer (c, filename_completer);

  c = add_cmd ("memory", no_class, dump_binary_memory,
	       "Write contents of memory to a raw binary file.\n"
	       "Arguments are FILE START STOP.  Writes the contents of memory\n"
	       "within the range [START .. STOP) to the specified FILE in "
	       "binary format.",
	       &binary_dump_cmdlist);
  set_cmd_completer (c, filename_completer);

  c = add_cmd ("value", no_class, dump_binary_value,
	       "Write the value of an expression to a raw binary file.\n"
	       "Arguments are FILE EXPRESSION.  Writes the value of "
	       "EXPRESSION\n"
	       "to the specified FILE in raw target ordered bytes.",
	       &binary_dump_cmdlist);
  set_cmd_completer (c, filename_completer);

  c = add_cmd ("memory", no_class, append_binary_memory,
	       "Append contents of memory to a raw binary file.\n"
	       "Arguments are FILE START STOP.  Writes the contents of memory "
	       "within the\n"
	       "range [START .. STOP) to the specified FILE in raw target "
	       "ordered bytes.",
	       &binary_append_cmdlist);
  set_cmd_completer (c, filename_completer);

  c = add_cmd ("value", no_class, append_binary_value,
	       "Append the value of an expression to a raw binary file.\n"
	       "Arguments are FILE EXPRESSION.  Writes the value of "
	       "EXPRESSION\n"
	       "to the specified FILE in raw target ordered bytes.",
	       &binary_append_cmdlist);
  set_cmd_completer (c, filename_completer);

  c = add_com ("restore", class_vars, restore_command,
	       "Restore the contents of FILE to target memory.\n"
	       "Arguments are FILE OFFSET START END where all except FILE are "
	       "optional.\n"
	       "OFFSET will be added to the base address of the file (default "
	       "zero).\n"
	       "If START and END are given, only the file contents within that "
	       "range\n"
	       "(file relative) will be restored to target memory.");
  set_cmd_completer (c, filename_completer);
}
