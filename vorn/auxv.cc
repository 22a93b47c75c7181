// The auxiliary vector: the (type, value) pairs the kernel hands a program
// at start-up.  Its transfer from a live process, a per-inferior cache,
// parsing and searching, and the info auxv command.

#include "vorn/defs.h"
#include "vorn/auxv.h"

#include <elf.h>
#include <fcntl.h>
#include <unistd.h>

#include "vorn/arch-utils.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/findvar.h"
#include "vorn/inferior.h"
#include "vorn/minsyms.h"
#include "vorn/observable.h"
#include "vorn/top.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vorn/valprint.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"
#include "vornsupport/filestuff.h"
#include "vornsupport/print-utils.h"

/* The largest piece the dynamic linker's copy is read in; a whole number
   of pairs of every pointer width.  */
static constexpr size_t ld_so_xfer_block = 1024;

/* The vector through the dynamic linker's _dl_auxv pointer, which an
   attached process has set; an input/output error sends the caller to
   the /proc file.  */

static enum target_xfer_status
ld_so_xfer_auxv (vorn_byte *readbuf, const vorn_byte *writebuf,
		 ULONGEST offset, ULONGEST len, ULONGEST *xfered_len)
{
  struct type *ptr_type = builtin_type (target_vornarch ())->builtin_data_ptr;
  size_t ptr_size = ptr_type->length ();
  size_t auxv_pair_size = 2 * ptr_size;

  bound_minimal_symbol msym = lookup_minimal_symbol ("_dl_auxv", nullptr,
						     nullptr);
  if (msym.minsym == nullptr)
    return TARGET_XFER_E_IO;
  if (msym.minsym->size () != ptr_size)
    return TARGET_XFER_E_IO;

  CORE_ADDR pointer_address = msym.value_address ();
  vorn_byte ptr_buf[sizeof (CORE_ADDR)];
  vorn_assert (ptr_size <= sizeof (ptr_buf));
  if (target_read_memory (pointer_address, ptr_buf, ptr_size) != 0)
    return TARGET_XFER_E_IO;
  CORE_ADDR data_address = extract_typed_address (ptr_buf, ptr_type);

  /* Before the dynamic linker set it, the pointer is null.  */
  if (data_address == 0)
    return TARGET_XFER_E_IO;

  data_address += offset;

  if (writebuf != nullptr)
    {
      if (target_write_memory (data_address, writebuf, len) == 0)
	{
	  *xfered_len = len;
	  return TARGET_XFER_OK;
	}
      return TARGET_XFER_E_IO;
    }

  /* The vector's length is not stored anywhere: a pair of type AT_NULL
     before OFFSET means it was all delivered.  */
  if (offset >= auxv_pair_size)
    {
      if (target_read_memory (data_address - auxv_pair_size, ptr_buf,
			      ptr_size) != 0)
	return TARGET_XFER_E_IO;
      if (extract_typed_address (ptr_buf, ptr_type) == AT_NULL)
	return TARGET_XFER_EOF;
    }

  vorn_assert (ld_so_xfer_block % auxv_pair_size == 0);
  size_t block = std::min<ULONGEST> (len, ld_so_xfer_block);
  block &= -auxv_pair_size;
  if (block == 0)
    return TARGET_XFER_E_IO;

  vorn::byte_vector buf (block);
  if (target_read_memory (data_address, buf.data (), block) != 0)
    {
      if (block <= auxv_pair_size)
	return TARGET_XFER_E_IO;
      block = auxv_pair_size;
      if (target_read_memory (data_address, buf.data (), block) != 0)
	return TARGET_XFER_E_IO;
    }

  size_t count = 0;
  for (size_t pos = 0; pos < block; pos += auxv_pair_size)
    {
      count += auxv_pair_size;
      if (extract_typed_address (buf.data () + pos, ptr_type) == AT_NULL)
	break;
    }

  memcpy (readbuf, buf.data (), count);
  *xfered_len = count;
  return TARGET_XFER_OK;
}

enum target_xfer_status
memory_xfer_auxv (struct target_ops *ops, enum target_object object,
		  const char *annex, vorn_byte *readbuf,
		  const vorn_byte *writebuf, ULONGEST offset, ULONGEST len,
		  ULONGEST *xfered_len)
{
  vorn_assert (object == TARGET_OBJECT_AUXV);
  vorn_assert (readbuf != nullptr || writebuf != nullptr);

  if (current_inferior ()->attach_flag)
    {
      enum target_xfer_status ret = ld_so_xfer_auxv (readbuf, writebuf,
						     offset, len, xfered_len);
      if (ret != TARGET_XFER_E_IO)
	return ret;
    }

  std::string pathname = string_printf ("/proc/%d/auxv",
					inferior_ptid.pid ());
  scoped_fd fd = vorn_open_cloexec (pathname.c_str (),
				    writebuf != nullptr ? O_WRONLY : O_RDONLY,
				    0);
  if (fd.get () < 0)
    return TARGET_XFER_E_IO;

  if (offset != 0
      && lseek (fd.get (), (off_t) offset, SEEK_SET) != (off_t) offset)
    return TARGET_XFER_E_IO;

  ssize_t l = (readbuf != nullptr
	       ? read (fd.get (), readbuf, (size_t) len)
	       : write (fd.get (), writebuf, (size_t) len));
  if (l < 0)
    return TARGET_XFER_E_IO;
  if (l == 0)
    return TARGET_XFER_EOF;

  *xfered_len = (ULONGEST) l;
  return TARGET_XFER_OK;
}

/* One pair, the type TYPE_WIDTH bytes wide at the start of its slot.  */

static int
generic_auxv_parse (struct vornarch *vornarch, const vorn_byte **readptr,
		    const vorn_byte *endptr, CORE_ADDR *typep,
		    CORE_ADDR *valp, int type_width)
{
  struct type *ptr_type = builtin_type (vornarch)->builtin_data_ptr;
  const int sizeof_auxv_val = ptr_type->length ();
  enum bfd_endian byte_order = vornarch_byte_order (vornarch);
  const vorn_byte *ptr = *readptr;

  if (endptr == ptr)
    return 0;

  if (endptr - ptr < 2 * sizeof_auxv_val)
    return -1;

  *typep = extract_unsigned_integer (ptr, type_width, byte_order);
  ptr += sizeof_auxv_val;
  *valp = extract_unsigned_integer (ptr, sizeof_auxv_val, byte_order);
  ptr += sizeof_auxv_val;

  *readptr = ptr;
  return 1;
}

int
default_auxv_parse (struct target_ops *ops, const vorn_byte **readptr,
		    const vorn_byte *endptr, CORE_ADDR *typep,
		    CORE_ADDR *valp)
{
  struct vornarch *vornarch = target_vornarch ();
  struct type *ptr_type = builtin_type (vornarch)->builtin_data_ptr;
  return generic_auxv_parse (vornarch, readptr, endptr, typep, valp,
			     ptr_type->length ());
}

int
svr4_auxv_parse (struct vornarch *vornarch, const vorn_byte **readptr,
		 const vorn_byte *endptr, CORE_ADDR *typep, CORE_ADDR *valp)
{
  struct type *int_type = builtin_type (vornarch)->builtin_int;
  return generic_auxv_parse (vornarch, readptr, endptr, typep, valp,
			     int_type->length ());
}

/* The parser of VORNARCH, else that of OPS.  */

static int
parse_auxv (target_ops *ops, struct vornarch *vornarch,
	    const vorn_byte **readptr, const vorn_byte *endptr,
	    CORE_ADDR *typep, CORE_ADDR *valp)
{
  if (vornarch_auxv_parse_p (vornarch))
    return vornarch_auxv_parse (vornarch, readptr, endptr, typep, valp);

  return ops->auxv_parse (readptr, endptr, typep, valp);
}

/* The per-inferior cache.  */

struct auxv_info
{
  vorn::optional<vorn::byte_vector> data;
};

static const registry<inferior>::key<auxv_info> auxv_inferior_data;

static void
invalidate_auxv_cache_inf (struct inferior *inf)
{
  auxv_inferior_data.clear (inf);
}

vorn::optional<vorn::byte_vector>
target_read_auxv ()
{
  inferior *inf = current_inferior ();
  auxv_info *info = auxv_inferior_data.get (inf);

  if (info == nullptr)
    {
      info = auxv_inferior_data.emplace (inf);
      info->data = target_read_auxv_raw (inf->top_target ());
    }

  return info->data;
}

vorn::optional<vorn::byte_vector>
target_read_auxv_raw (target_ops *ops)
{
  return target_read_alloc (ops, TARGET_OBJECT_AUXV, nullptr);
}

int
target_auxv_search (const vorn::byte_vector &auxv, target_ops *ops,
		    struct vornarch *vornarch, CORE_ADDR match,
		    CORE_ADDR *valp)
{
  CORE_ADDR type, val;
  const vorn_byte *data = auxv.data ();
  const vorn_byte *ptr = data;
  size_t len = auxv.size ();

  while (1)
    switch (parse_auxv (ops, vornarch, &ptr, data + len, &type, &val))
      {
      case 1:
	if (type == match)
	  {
	    *valp = val;
	    return 1;
	  }
	break;
      case 0:
	return 0;
      default:
	return -1;
      }
}

int
target_auxv_search (CORE_ADDR match, CORE_ADDR *valp)
{
  vorn::optional<vorn::byte_vector> auxv = target_read_auxv ();
  if (!auxv.has_value ())
    return -1;

  return target_auxv_search (*auxv, current_inferior ()->top_target (),
			     current_inferior ()->vornarch, match, valp);
}

/* Printing.  */

void
fprint_auxv_entry (struct ui_file *file, const char *name,
		   const char *description, enum auxv_format format,
		   CORE_ADDR type, CORE_ADDR val)
{
  vorn_printf (file, ("%-4s %-20s %-30s "),
	       plongest (type), name, description);
  switch (format)
    {
    case AUXV_FORMAT_DEC:
      vorn_printf (file, ("%s\n"), plongest (val));
      break;
    case AUXV_FORMAT_HEX:
      vorn_printf (file, ("%s\n"), paddress (target_vornarch (), val));
      break;
    case AUXV_FORMAT_STR:
      {
	struct value_print_options opts;

	get_user_print_options (&opts);
	if (opts.addressprint)
	  vorn_printf (file, ("%s "), paddress (target_vornarch (), val));
	val_print_string (builtin_type (target_vornarch ())->builtin_char,
			  nullptr, val, -1, file, &opts);
	vorn_printf (file, ("\n"));
      }
      break;
    }
}

/* The known entry types: name, description and format.  */

struct auxv_type_info
{
  CORE_ADDR type;
  const char *name;
  const char *description;
  enum auxv_format format;
};

#define TAG(tag, text, kind) { tag, #tag, text, kind }

static const auxv_type_info auxv_types[] = {
  TAG (0, "End of vector", AUXV_FORMAT_HEX),
  TAG (1, "Entry should be ignored", AUXV_FORMAT_HEX),
  TAG (2, "File descriptor of program", AUXV_FORMAT_DEC),
  TAG (3, "Program headers for program", AUXV_FORMAT_HEX),
  TAG (4, "Size of program header entry", AUXV_FORMAT_DEC),
  TAG (5, "Number of program headers", AUXV_FORMAT_DEC),
  TAG (6, "System page size", AUXV_FORMAT_DEC),
  TAG (7, "Base address of interpreter", AUXV_FORMAT_HEX),
  TAG (8, "Flags", AUXV_FORMAT_HEX),
  TAG (9, "Entry point of program", AUXV_FORMAT_HEX),
  TAG (10, "Program is not ELF", AUXV_FORMAT_DEC),
  TAG (11, "Real user ID", AUXV_FORMAT_DEC),
  TAG (12, "Effective user ID", AUXV_FORMAT_DEC),
  TAG (13, "Real group ID", AUXV_FORMAT_DEC),
  TAG (14, "Effective group ID", AUXV_FORMAT_DEC),
  TAG (15, "String identifying platform", AUXV_FORMAT_STR),
  TAG (16, "Machine-dependent CPU capability hints", AUXV_FORMAT_HEX),
  TAG (17, "Frequency of times()", AUXV_FORMAT_DEC),
  TAG (18, "Used FPU control word", AUXV_FORMAT_DEC),
  TAG (19, "Data cache block size", AUXV_FORMAT_DEC),
  TAG (20, "Instruction cache block size", AUXV_FORMAT_DEC),
  TAG (21, "Unified cache block size", AUXV_FORMAT_DEC),
  TAG (22, "Entry should be ignored", AUXV_FORMAT_DEC),
  TAG (23, "Boolean, was exec setuid-like?", AUXV_FORMAT_DEC),
  TAG (24, "String identifying base platform", AUXV_FORMAT_STR),
  TAG (25, "Address of 16 random bytes", AUXV_FORMAT_HEX),
  TAG (26, "Extension of AT_HWCAP", AUXV_FORMAT_HEX),
  TAG (31, "File name of executable", AUXV_FORMAT_STR),
  TAG (32, "Special system info/entry points", AUXV_FORMAT_HEX),
  TAG (33, "System-supplied DSO's ELF header", AUXV_FORMAT_HEX),
  TAG (34, "L1 Instruction cache information", AUXV_FORMAT_HEX),
  TAG (35, "L1 Data cache information", AUXV_FORMAT_HEX),
  TAG (36, "L2 cache information", AUXV_FORMAT_HEX),
  TAG (37, "L3 cache information", AUXV_FORMAT_HEX),
  TAG (40, "L1 Instruction cache size", AUXV_FORMAT_HEX),
  TAG (41, "L1 Instruction cache geometry", AUXV_FORMAT_HEX),
  TAG (42, "L1 Data cache size", AUXV_FORMAT_HEX),
  TAG (43, "L1 Data cache geometry", AUXV_FORMAT_HEX),
  TAG (44, "L2 cache size", AUXV_FORMAT_HEX),
  TAG (45, "L2 cache geometry", AUXV_FORMAT_HEX),
  TAG (46, "L3 cache size", AUXV_FORMAT_HEX),
  TAG (47, "L3 cache geometry", AUXV_FORMAT_HEX),
  TAG (51, "Minimum stack size for signal delivery", AUXV_FORMAT_HEX),
  TAG (2000, "Effective user ID", AUXV_FORMAT_DEC),
  TAG (2001, "Real user ID", AUXV_FORMAT_DEC),
  TAG (2002, "Effective group ID", AUXV_FORMAT_DEC),
  TAG (2003, "Real group ID", AUXV_FORMAT_DEC),
  TAG (2004, "Dynamic linker's ELF header", AUXV_FORMAT_HEX),
  TAG (2005, "Dynamic linker's section headers", AUXV_FORMAT_HEX),
  TAG (2006, "String giving name of dynamic linker", AUXV_FORMAT_STR),
  TAG (2007, "Large pagesize", AUXV_FORMAT_DEC),
  TAG (2008, "Platform name string", AUXV_FORMAT_STR),
  TAG (2009, "Machine-dependent CPU capability hints", AUXV_FORMAT_HEX),
  TAG (2010, "Should flush icache?", AUXV_FORMAT_DEC),
  TAG (2011, "CPU name string", AUXV_FORMAT_STR),
  TAG (2012, "COFF entry point address", AUXV_FORMAT_HEX),
  TAG (2013, "COFF executable file descriptor", AUXV_FORMAT_DEC),
  TAG (2014, "Canonicalized file name given to execve", AUXV_FORMAT_STR),
  TAG (2015, "String for name of MMU module", AUXV_FORMAT_STR),
  TAG (2016, "Dynamic linker's data segment address", AUXV_FORMAT_HEX),
  TAG (2017, "AF_SUN_ flags passed from the kernel", AUXV_FORMAT_HEX),
  TAG (2018, "Name of emulation binary for runtime linker",
       AUXV_FORMAT_STR),
  TAG (2019, "Name of brand library", AUXV_FORMAT_STR),
  TAG (2020, "Aux vector for brand modules 1", AUXV_FORMAT_HEX),
  TAG (2021, "Aux vector for brand modules 2", AUXV_FORMAT_HEX),
  TAG (2022, "Aux vector for brand modules 3", AUXV_FORMAT_HEX),
  TAG (2023, "Machine-dependent CPU capability hints 2", AUXV_FORMAT_HEX),
};

#undef TAG

/* The constants' names, in the order of the table above.  */
static const char *const auxv_type_names[] = {
  "AT_NULL", "AT_IGNORE", "AT_EXECFD", "AT_PHDR", "AT_PHENT", "AT_PHNUM",
  "AT_PAGESZ", "AT_BASE", "AT_FLAGS", "AT_ENTRY", "AT_NOTELF", "AT_UID",
  "AT_EUID", "AT_GID", "AT_EGID", "AT_PLATFORM", "AT_HWCAP", "AT_CLKTCK",
  "AT_FPUCW", "AT_DCACHEBSIZE", "AT_ICACHEBSIZE", "AT_UCACHEBSIZE",
  "AT_IGNOREPPC", "AT_SECURE", "AT_BASE_PLATFORM", "AT_RANDOM",
  "AT_HWCAP2", "AT_EXECFN", "AT_SYSINFO", "AT_SYSINFO_EHDR",
  "AT_L1I_CACHESHAPE", "AT_L1D_CACHESHAPE", "AT_L2_CACHESHAPE",
  "AT_L3_CACHESHAPE", "AT_L1I_CACHESIZE", "AT_L1I_CACHEGEOMETRY",
  "AT_L1D_CACHESIZE", "AT_L1D_CACHEGEOMETRY", "AT_L2_CACHESIZE",
  "AT_L2_CACHEGEOMETRY", "AT_L3_CACHESIZE", "AT_L3_CACHEGEOMETRY",
  "AT_MINSIGSTKSZ", "AT_SUN_UID", "AT_SUN_RUID", "AT_SUN_GID",
  "AT_SUN_RGID", "AT_SUN_LDELF", "AT_SUN_LDSHDR", "AT_SUN_LDNAME",
  "AT_SUN_LPAGESZ", "AT_SUN_PLATFORM", "AT_SUN_CAP_HW1", "AT_SUN_IFLUSH",
  "AT_SUN_CPU", "AT_SUN_EMUL_ENTRY", "AT_SUN_EMUL_EXECFD",
  "AT_SUN_EXECNAME", "AT_SUN_MMU", "AT_SUN_LDDATA", "AT_SUN_AUXFLAGS",
  "AT_SUN_EMULATOR", "AT_SUN_BRANDNAME", "AT_SUN_BRAND_AUX1",
  "AT_SUN_BRAND_AUX2", "AT_SUN_BRAND_AUX3", "AT_SUN_CAP_HW2",
};

static_assert (ARRAY_SIZE (auxv_type_names) == ARRAY_SIZE (auxv_types),
	       "every known entry has a name");

void
default_print_auxv_entry (struct vornarch *vornarch, struct ui_file *file,
			  CORE_ADDR type, CORE_ADDR val)
{
  const char *name = "???";
  const char *description = "";
  enum auxv_format format = AUXV_FORMAT_HEX;

  for (size_t i = 0; i < ARRAY_SIZE (auxv_types); i++)
    if (auxv_types[i].type == type)
      {
	name = auxv_type_names[i];
	description = auxv_types[i].description;
	format = auxv_types[i].format;
	break;
      }

  fprint_auxv_entry (file, name, description, format, type, val);
}

/* Print the current inferior's vector; the number of entries shown.  */

static int
fprint_target_auxv (struct ui_file *file)
{
  struct vornarch *vornarch = target_vornarch ();
  CORE_ADDR type, val;
  int ents = 0;
  vorn::optional<vorn::byte_vector> auxv = target_read_auxv ();

  if (!auxv.has_value ())
    return -1;

  const vorn_byte *data = auxv->data ();
  const vorn_byte *ptr = data;
  size_t len = auxv->size ();

  while (parse_auxv (current_inferior ()->top_target (), vornarch, &ptr,
		     data + len, &type, &val) > 0)
    {
      vornarch_print_auxv_entry (vornarch, file, type, val);
      ++ents;
      if (type == AT_NULL)
	break;
    }

  return ents;
}

static void
info_auxv_command (const char *cmd, int from_tty)
{
  if (!target_has_stack ())
    error (_("The program has no auxiliary information now."));

  int ents = fprint_target_auxv (vorn_stdout);
  if (ents < 0)
    error (_("No auxiliary vector found, or failed reading it."));
  else if (ents == 0)
    error (_("Auxiliary vector is empty."));
}

void _initialize_auxv ();
void
_initialize_auxv ()
{
  add_info ("auxv", info_auxv_command,
	    _("Display the inferior's auxiliary vector.\n\
This is information provided by the operating system at program startup."));

  /* A new process, an exit or another executable means another
     vector.  */
  vorn::observers::inferior_exit.attach (invalidate_auxv_cache_inf, "auxv");
  vorn::observers::inferior_appeared.attach (invalidate_auxv_cache_inf,
					     "auxv");
  vorn::observers::executable_changed.attach
    ([] ()
       {
	 invalidate_auxv_cache_inf (current_inferior ());
       },
     "auxv");
}
