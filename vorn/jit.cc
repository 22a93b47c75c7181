// JIT code registration: the breakpoint on the registration function, the
// object files made from registered code entries, reader plug-ins and the
// frame unwinder that asks the loaded reader.

#include "vorn/defs.h"
#include "vorn/jit.h"

#include <algorithm>
#include <forward_list>
#include <optional>
#include <stdexcept>
#include <readline/tilde.h>

#include "vorn/arch-utils.h"
#include "vorn/block.h"
#include "vorn/breakpoint.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-utils.h"
#include "vorn/command.h"
#include "vorn/completer.h"
#include "vorn/dictionary.h"
#include "vorn/frame-unwind.h"
#include "vorn/frame.h"
#include "vorn/inferior.h"
#include "vorn/jit-reader.h"
#include "vorn/main.h"
#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/observable.h"
#include "vorn/progspace.h"
#include "vorn/regcache.h"
#include "vorn/symfile.h"
#include "vorn/symtab.h"
#include "vorn/target.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vorn/version.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"
#include "vornsupport/common-debug.h"
#include "vornsupport/pathstuff.h"
#include "vornsupport/print-utils.h"
#include "vornsupport/vorn-dlfcn.h"

static const char jit_break_name[] = "__jit_debug_register_code";
static const char jit_descriptor_name[] = "__jit_debug_descriptor";

std::string jit_reader_dir;

/* "set debug jit".  */
static bool jit_debug = false;

#define jit_debug_printf(fmt, ...) \
  debug_prefixed_printf_cond (jit_debug, "jit", fmt, ##__VA_ARGS__)

static void
show_jit_debug (struct ui_file *file, int from_tty,
		struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("JIT debugging is %s.\n"), value);
}

/* The loaded reader plug-in: its table and the shared object.  */

struct jit_reader
{
  jit_reader (struct vorn_reader_funcs *f, vorn_dlhandle_up &&h)
    : functions (f), handle (std::move (h))
  {
  }

  ~jit_reader ()
  {
    functions->destroy (functions);
  }

  DISABLE_COPY_AND_ASSIGN (jit_reader);

  struct vorn_reader_funcs *functions;
  vorn_dlhandle_up handle;
};

static struct jit_reader *loaded_jit_reader = nullptr;

/* Per architecture: whether the JIT unwinder is in its list.  */

struct jit_vornarch_data_type
{
  int unwinder_registered = 0;
};

static const registry<vornarch>::key<jit_vornarch_data_type>
  jit_vornarch_data;

static jit_vornarch_data_type *
get_jit_vornarch_data (struct vornarch *arch)
{
  jit_vornarch_data_type *result = jit_vornarch_data.get (arch);
  if (result == nullptr)
    result = jit_vornarch_data.emplace (arch);
  return result;
}

/* How ARCH lays out the descriptor and the code entries.  */

static jit_layout
jit_layout_of (struct vornarch *arch)
{
  jit_layout layout;
  layout.ptr_size = builtin_type (arch)->builtin_data_ptr->length ();
  layout.size_offset
    = align_up (3 * layout.ptr_size,
		type_align (builtin_type (arch)->builtin_uint64));
  layout.big_endian = vornarch_byte_order (arch) == BFD_ENDIAN_BIG;
  return layout;
}

static bool
jit_read_inferior_memory (CORE_ADDR addr, vorn_byte *buf, size_t len)
{
  return target_read_memory (addr, buf, len) == 0;
}

/* The code entry at ADDR of the current inferior; an error when it cannot
   be read.  */

static void
jit_read_code_entry (struct vornarch *arch, CORE_ADDR addr,
		     struct jit_code_entry *entry)
{
  jit_read_code_entry_from (jit_read_inferior_memory, jit_layout_of (arch),
			    addr, entry);
}

/* The descriptor of JITER; false, with a message, when it cannot be
   read.  */

static bool
jit_read_descriptor (struct vornarch *arch, struct jit_descriptor *descriptor,
		     struct objfile *jiter)
{
  vorn_assert (jiter != nullptr);
  jiter_objfile_data *objf_data = jiter->jiter_data.get ();
  vorn_assert (objf_data != nullptr);

  CORE_ADDR addr = objf_data->descriptor->value_address (jiter);
  jit_debug_printf ("descriptor_addr = %s", paddress (arch, addr));

  if (!jit_read_descriptor_from (jit_read_inferior_memory,
				 jit_layout_of (arch), addr, descriptor))
    {
      vorn_printf (vorn_stderr,
		   _("Unable to read JIT descriptor from remote memory\n"));
      return false;
    }
  return true;
}

/* Whether DESCRIPTOR speaks the one protocol version there is; when not,
   says so.  */

static bool
jit_descriptor_version_ok (const jit_descriptor &descriptor)
{
  if (descriptor.version == 1)
    return true;
  vorn_printf (vorn_stderr,
	       _("Unsupported JIT protocol version %ld "
		 "in descriptor (expected 1)\n"),
	       (long) descriptor.version);
  return false;
}

jiter_objfile_data::~jiter_objfile_data ()
{
  /* Cleared first, so that the breakpoint-deleted observer finds nothing
     of it here.  */
  struct breakpoint *b = jit_breakpoint;
  jit_breakpoint = nullptr;
  if (b != nullptr)
    delete_breakpoint (b);
}

/* Record on OBJFILE that it was made from the code entry at ENTRY_ADDR.  */

static void
add_objfile_entry (struct objfile *objfile, CORE_ADDR entry_addr,
		   CORE_ADDR symfile_addr, ULONGEST symfile_size)
{
  vorn_assert (objfile->jited_data == nullptr);
  objfile->jited_data.reset (new jited_objfile_data (entry_addr, symfile_addr,
						     symfile_size));
}

/* The object file of the current program space made from the code entry
   at ENTRY_ADDR, or null.  */

static struct objfile *
jit_find_objf_with_entry_addr (CORE_ADDR entry_addr)
{
  for (objfile *objf : current_program_space->objfiles ())
    if (objf->jited_data != nullptr && objf->jited_data->addr == entry_addr)
      return objf;
  return nullptr;
}

/* Remove every object file of the current program space that a code
   entry made.  */

static void
jit_unlink_jited_objfiles ()
{
  for (objfile *objf : current_program_space->objfiles_safe ())
    if (objf->jited_data != nullptr && objf->jited_data->addr != 0)
      objf->unlink ();
}

/* Symbol tables built through the reader's callbacks.  */

/* A function's range under construction.  */

struct vorn_block
{
  vorn_block (vorn_block *parent_, CORE_ADDR begin_, CORE_ADDR end_,
	      const char *name_)
    : parent (parent_), begin (begin_), end (end_),
      name (name_ != nullptr ? xstrdup (name_) : nullptr)
  {
  }

  vorn_block *parent;
  /* The block made for it when the object is closed.  */
  struct block *real_block = nullptr;
  CORE_ADDR begin, end;
  vorn::unique_xmalloc_ptr<char> name;
};

struct vorn_symtab
{
  explicit vorn_symtab (const char *file_name_)
    : file_name (file_name_ != nullptr ? file_name_ : "")
  {
  }

  /* Newest first.  */
  std::forward_list<vorn_block> blocks;
  int nblocks = 0;
  std::vector<linetable_entry> linetable;
  std::string file_name;
};

struct vorn_object
{
  /* Newest first.  */
  std::forward_list<vorn_symtab> symtabs;
};

/* What the symbol callbacks need of the registration.  */

struct jit_dbg_reader_data
{
  CORE_ADDR entry_addr;
  const jit_code_entry *entry;
  struct vornarch *vornarch;
};

static enum vorn_status
jit_target_read_impl (VORN_CORE_ADDR target_mem, void *buf, int len)
{
  if (len < 0)
    return VORN_FAIL;
  return (target_read_memory (target_mem, (vorn_byte *) buf, len) == 0
	  ? VORN_SUCCESS : VORN_FAIL);
}

static struct vorn_object *
jit_object_open_impl (struct vorn_symbol_callbacks *cb)
{
  return new vorn_object;
}

static struct vorn_symtab *
jit_symtab_open_impl (struct vorn_symbol_callbacks *cb,
		      struct vorn_object *object, const char *file_name)
{
  object->symtabs.emplace_front (file_name);
  return &object->symtabs.front ();
}

static struct vorn_block *
jit_block_open_impl (struct vorn_symbol_callbacks *cb,
		     struct vorn_symtab *symtab, struct vorn_block *parent,
		     VORN_CORE_ADDR begin, VORN_CORE_ADDR end, const char *name)
{
  symtab->blocks.emplace_front (parent, begin, end, name);
  symtab->nblocks++;
  return &symtab->blocks.front ();
}

static void
jit_symtab_line_mapping_add_impl (struct vorn_symbol_callbacks *cb,
				  struct vorn_symtab *stab, int nlines,
				  struct vorn_line_mapping *map)
{
  if (nlines < 1)
    return;

  stab->linetable.clear ();
  stab->linetable.reserve (nlines);
  for (int i = 0; i < nlines; i++)
    {
      linetable_entry entry {};
      entry.line = map[i].line;
      entry.pc = map[i].pc;
      entry.is_stmt = true;
      entry.prologue_end = false;
      stab->linetable.push_back (entry);
    }
}

static void
jit_symtab_close_impl (struct vorn_symbol_callbacks *cb,
		       struct vorn_symtab *stab)
{
}

/* A block of OBJFILE over [START, END) with an empty dictionary.  */

static struct block *
jit_new_block (struct objfile *objfile, struct block *b, CORE_ADDR start,
	       CORE_ADDR end)
{
  b->set_multidict (mdict_create_linear (&objfile->objfile_obstack, nullptr));
  b->set_start (start);
  b->set_end (end);
  return b;
}

/* Turn STAB into a compilation unit of OBJFILE.  */

static void
finalize_symtab (struct vorn_symtab *stab, struct objfile *objfile)
{
  struct obstack *obstack = &objfile->objfile_obstack;
  struct vornarch *arch = objfile->arch ();

  /* Enclosing blocks before the blocks they contain.  */
  stab->blocks.sort ([] (const vorn_block &a, const vorn_block &b)
    {
      if (a.begin != b.begin)
	return a.begin < b.begin;
      return a.end > b.end;
    });

  compunit_symtab *cust
    = allocate_compunit_symtab (objfile, stab->file_name.c_str ());
  symtab *filetab = allocate_symtab (cust, stab->file_name.c_str (),
				     stab->file_name.c_str ());
  add_compunit_symtab_to_objfile (cust);
  /* Code compiled in memory has no compilation directory.  */
  cust->set_dirname (nullptr);

  if (!stab->linetable.empty ())
    {
      size_t n = stab->linetable.size ();
      size_t size = (sizeof (struct linetable)
		     + (n - 1) * sizeof (struct linetable_entry));
      struct linetable *table
	= (struct linetable *) obstack_alloc (obstack, size);
      table->nitems = n;
      std::copy (stab->linetable.begin (), stab->linetable.end (),
		 table->item);
      filetab->set_linetable (table);
    }

  struct blockvector *bv
    = allocate_blockvector (obstack, stab->nblocks + FIRST_LOCAL_BLOCK);
  bv->set_map (nullptr);

  struct type *block_type = arch_type (arch, TYPE_CODE_VOID,
				       TARGET_CHAR_BIT, "void");
  struct type *func_type = lookup_function_type (block_type);

  CORE_ADDR begin = 0, end = 0;
  bool have_range = false;
  int slot = FIRST_LOCAL_BLOCK;
  for (vorn_block &jb : stab->blocks)
    {
      struct block *b = jit_new_block (objfile, allocate_block (obstack),
				       jb.begin, jb.end);

      symbol *sym = new (obstack_alloc (obstack, sizeof (symbol))) symbol;
      sym->set_domain (VAR_DOMAIN);
      sym->set_aclass_index (LOC_BLOCK);
      sym->set_language (language_unknown, obstack);
      sym->set_section_index (-1);
      sym->set_line (0);
      sym->set_is_objfile_owned (true);
      sym->set_symtab (filetab);
      sym->set_type (func_type);
      sym->set_value_block (b);
      /* A block opened without a name gets an empty one, so that every
	 function symbol has a printable name.  */
      sym->set_linkage_name (obstack_strdup (obstack, jb.name != nullptr
					     ? jb.name.get () : ""));
      b->set_function (sym);

      bv->set_block (slot++, b);
      jb.real_block = b;

      if (!have_range || jb.begin < begin)
	begin = jb.begin;
      if (!have_range || jb.end > end)
	end = jb.end;
      have_range = true;
    }

  /* The global block, then the static block inside it.  */
  struct block *global_b
    = jit_new_block (objfile, allocate_global_block (obstack), begin, end);
  struct block *static_b
    = jit_new_block (objfile, allocate_block (obstack), begin, end);
  static_b->set_superblock (global_b);
  bv->set_block (GLOBAL_BLOCK, global_b);
  bv->set_block (STATIC_BLOCK, static_b);
  set_block_compunit_symtab (global_b, cust);

  for (vorn_block &jb : stab->blocks)
    jb.real_block->set_superblock
      (jb.parent != nullptr ? jb.parent->real_block : static_b);

  cust->set_blockvector (bv);
}

static void
jit_object_close_impl (struct vorn_symbol_callbacks *cb,
		       struct vorn_object *obj)
{
  std::unique_ptr<vorn_object> object (obj);
  jit_dbg_reader_data *priv = (jit_dbg_reader_data *) cb->priv_data;

  std::string name
    = string_printf ("<< JIT compiled code at %s >>",
		     paddress (priv->vornarch, priv->entry->symfile_addr));
  objfile *objfile = objfile::make (nullptr, name.c_str (), OBJF_NOT_FILENAME);
  objfile->per_bfd->vornarch = priv->vornarch;

  for (vorn_symtab &stab : object->symtabs)
    finalize_symtab (&stab, objfile);

  add_objfile_entry (objfile, priv->entry_addr, priv->entry->symfile_addr,
		     priv->entry->symfile_size);
}

/* Offer the image of ENTRY to the loaded reader; true when it built the
   symbol tables.  */

static bool
jit_reader_try_read_symtab (struct vornarch *arch, jit_code_entry *code_entry,
			    CORE_ADDR entry_addr)
{
  if (loaded_jit_reader == nullptr)
    return false;

  jit_dbg_reader_data priv_data { entry_addr, code_entry, arch };
  struct vorn_symbol_callbacks callbacks =
    {
      jit_object_open_impl,
      jit_symtab_open_impl,
      jit_block_open_impl,
      jit_symtab_close_impl,
      jit_object_close_impl,
      jit_symtab_line_mapping_add_impl,
      jit_target_read_impl,
      &priv_data
    };

  bool status = false;
  std::vector<vorn_byte> image;
  try
    {
      image.resize (code_entry->symfile_size);
      status = (target_read_memory (code_entry->symfile_addr, image.data (),
				    code_entry->symfile_size) == 0);
    }
  catch (const vorn_exception_error &)
    {
      status = false;
    }
  catch (const std::length_error &)
    {
      /* A size no buffer can hold.  */
      status = false;
    }

  if (status)
    {
      struct vorn_reader_funcs *funcs = loaded_jit_reader->functions;
      status = (funcs->read (funcs, &callbacks, image.data (),
			     code_entry->symfile_size) == VORN_SUCCESS);
    }

  if (!status)
    jit_debug_printf ("Could not read symtab using the loaded JIT reader.");
  return status;
}

/* Read the image of CODE_ENTRY as an object file of the object-file
   library.  */

static void
jit_bfd_try_read_symtab (struct jit_code_entry *code_entry,
			 CORE_ADDR entry_addr, struct vornarch *arch)
{
  jit_debug_printf ("symfile_addr = %s, symfile_size = %s",
		    paddress (arch, code_entry->symfile_addr),
		    pulongest (code_entry->symfile_size));

  vorn_bfd_ref_ptr nbfd;
  try
    {
      nbfd = vorn_bfd_open_from_target_memory (code_entry->symfile_addr,
					       code_entry->symfile_size,
					       tolvtarget);
    }
  catch (const vorn_exception_error &)
    {
    }
  if (nbfd == nullptr)
    {
      vorn_puts (_("Error opening JITed symbol file, ignoring it.\n"),
		 vorn_stderr);
      return;
    }

  bool is_object = bfd_check_format (nbfd.get (), bfd_object);
  vorn_bfd_rethrow_pending ();
  if (!is_object)
    {
      vorn_puts (_("JITed symbol file is not an object file, ignoring it.\n"),
		 vorn_stderr);
      return;
    }

  const struct bfd_arch_info *b = vornarch_bfd_arch_info (arch);
  if (b->compatible (b, bfd_get_arch_info (nbfd.get ())) != b)
    warning (_("JITed object file architecture %s is not compatible "
	       "with target architecture %s."),
	     bfd_get_arch_info (nbfd.get ())->printable_name,
	     b->printable_name);

  section_addr_info sai;
  for (asection *sec = nbfd->sections; sec != nullptr; sec = sec->next)
    if ((bfd_section_flags (sec) & (SEC_ALLOC|SEC_LOAD)) != 0)
      sai.emplace_back (bfd_section_vma (sec), bfd_section_name (sec),
			sec->index);

  objfile *objfile
    = symbol_file_add_from_bfd (nbfd, bfd_get_filename (nbfd.get ()), 0,
				&sai, OBJF_SHARED | OBJF_NOT_FILENAME,
				nullptr);

  add_objfile_entry (objfile, entry_addr, code_entry->symfile_addr,
		     code_entry->symfile_size);
}

/* Register the code entry ENTRY at ENTRY_ADDR: the loaded reader is asked
   first, the object-file library after it.  */

static void
jit_register_code (struct vornarch *arch, CORE_ADDR entry_addr,
		   struct jit_code_entry *code_entry)
{
  jit_debug_printf ("symfile_addr = %s, symfile_size = %s",
		    paddress (arch, code_entry->symfile_addr),
		    pulongest (code_entry->symfile_size));

  if (!jit_reader_try_read_symtab (arch, code_entry, entry_addr))
    jit_bfd_try_read_symtab (code_entry, entry_addr, arch);
}

/* Plant or move the JIT breakpoints of PSPACE.  */

static void
jit_breakpoint_re_set_internal (struct vornarch *arch,
				struct program_space *pspace)
{
  for (objfile *the_objfile : pspace->objfiles ())
    {
      if (the_objfile->separate_debug_objfile_backlink != nullptr
	  || the_objfile->skip_jit_symbol_lookup)
	continue;

      bound_minimal_symbol reg_symbol
	= lookup_minimal_symbol (jit_break_name, nullptr, the_objfile);
      if (reg_symbol.minsym == nullptr || reg_symbol.value_address () == 0)
	{
	  the_objfile->skip_jit_symbol_lookup = true;
	  continue;
	}

      bound_minimal_symbol desc_symbol
	= lookup_minimal_symbol (jit_descriptor_name, nullptr, the_objfile);
      if (desc_symbol.minsym == nullptr || desc_symbol.value_address () == 0)
	{
	  the_objfile->skip_jit_symbol_lookup = true;
	  continue;
	}

      if (the_objfile->jiter_data == nullptr)
	the_objfile->jiter_data.reset (new jiter_objfile_data);
      jiter_objfile_data *objf_data = the_objfile->jiter_data.get ();
      objf_data->register_code = reg_symbol.minsym;
      objf_data->descriptor = desc_symbol.minsym;

      CORE_ADDR addr = reg_symbol.value_address ();
      jit_debug_printf ("breakpoint_addr = %s", paddress (arch, addr));

      if (objf_data->cached_code_address == addr)
	continue;

      if (objf_data->jit_breakpoint != nullptr)
	{
	  struct breakpoint *old = objf_data->jit_breakpoint;
	  objf_data->jit_breakpoint = nullptr;
	  delete_breakpoint (old);
	}

      objf_data->cached_code_address = addr;
      objf_data->jit_breakpoint = create_jit_event_breakpoint (arch, addr);
    }
}

/* The JIT frame unwinder.  */

/* The frame cache of a frame the reader unwound.  */

struct jit_unwind_private
{
  /* The caller's registers as the reader set them.  */
  std::unique_ptr<detached_regcache> regcache;
  frame_info_ptr this_frame;
};

static void
jit_unwind_reg_value_free (struct vorn_reg_value *value)
{
  xfree (value);
}

/* A register value of SIZE bytes, released with its free.  */

static struct vorn_reg_value *
jit_new_reg_value (int size)
{
  struct vorn_reg_value *value = (struct vorn_reg_value *)
    xzalloc (sizeof (struct vorn_reg_value) + std::max (size, 1) - 1);
  value->size = size;
  value->defined = 0;
  value->free = jit_unwind_reg_value_free;
  return value;
}

static void
jit_unwind_reg_set_impl (struct vorn_unwind_callbacks *cb, int dwarf_regnum,
			 struct vorn_reg_value *value)
{
  jit_unwind_private *priv = (jit_unwind_private *) cb->priv_data;
  struct vornarch *arch = get_frame_arch (priv->this_frame);

  int vorn_reg = vornarch_dwarf2_reg_to_regnum (arch, dwarf_regnum);
  if (vorn_reg == -1)
    jit_debug_printf ("Could not recognize DWARF regnum %d", dwarf_regnum);
  else if (vorn_reg >= vornarch_num_regs (arch)
	   || value->size < register_size (arch, vorn_reg))
    /* Only raw registers can be set, and only with all their bytes.  */
    jit_debug_printf ("Could not set DWARF regnum %d from %d bytes",
		      dwarf_regnum, value->size);
  else
    priv->regcache->raw_supply (vorn_reg, value->value);

  value->free (value);
}

static struct vorn_reg_value *
jit_unwind_reg_get_impl (struct vorn_unwind_callbacks *cb, int regnum)
{
  jit_unwind_private *priv = (jit_unwind_private *) cb->priv_data;
  struct vornarch *arch = get_frame_arch (priv->this_frame);

  int vorn_reg = vornarch_dwarf2_reg_to_regnum (arch, regnum);
  if (vorn_reg < 0 || vorn_reg >= vornarch_num_cooked_regs (arch))
    /* An unknown register: no bytes, and not defined.  */
    return jit_new_reg_value (0);

  int size = register_size (arch, vorn_reg);
  struct vorn_reg_value *value = jit_new_reg_value (size);
  value->defined = deprecated_frame_register_read (priv->this_frame, vorn_reg,
						   value->value);
  return value;
}

static void
jit_dealloc_cache (frame_info *this_frame, void *cache)
{
  delete (jit_unwind_private *) cache;
}

static int
jit_frame_sniffer (const struct frame_unwind *self,
		   frame_info_ptr this_frame, void **cache)
{
  if (loaded_jit_reader == nullptr)
    return 0;

  vorn_assert (!*cache);

  jit_unwind_private *priv_data = new jit_unwind_private;
  *cache = priv_data;
  priv_data->regcache.reset
    (new detached_regcache (get_frame_arch (this_frame), true));
  priv_data->this_frame = this_frame;

  struct vorn_unwind_callbacks callbacks;
  callbacks.priv_data = priv_data;
  callbacks.reg_get = jit_unwind_reg_get_impl;
  callbacks.reg_set = jit_unwind_reg_set_impl;
  callbacks.target_read = jit_target_read_impl;

  struct vorn_reader_funcs *funcs = loaded_jit_reader->functions;
  if (funcs->unwind (funcs, &callbacks) == VORN_SUCCESS)
    {
      jit_debug_printf ("Successfully unwound frame using JIT reader.");
      return 1;
    }

  jit_debug_printf ("Could not unwind frame using JIT reader.");
  jit_dealloc_cache (this_frame.get (), *cache);
  *cache = nullptr;
  return 0;
}

static void
jit_frame_this_id (frame_info_ptr this_frame, void **cache,
		   struct frame_id *this_id)
{
  vorn_assert (loaded_jit_reader);

  /* The reader must not set registers here.  */
  jit_unwind_private priv;
  priv.this_frame = this_frame;

  struct vorn_unwind_callbacks callbacks;
  callbacks.reg_get = jit_unwind_reg_get_impl;
  callbacks.reg_set = nullptr;
  callbacks.target_read = jit_target_read_impl;
  callbacks.priv_data = &priv;

  struct vorn_reader_funcs *funcs = loaded_jit_reader->functions;
  struct vorn_frame_id frame_id = funcs->get_frame_id (funcs, &callbacks);
  *this_id = frame_id_build (frame_id.stack_address, frame_id.code_address);
}

static struct value *
jit_frame_prev_register (frame_info_ptr this_frame, void **cache, int reg)
{
  jit_unwind_private *priv = (jit_unwind_private *) *cache;
  if (priv == nullptr)
    return frame_unwind_got_optimized (this_frame, reg);

  struct vornarch *arch = priv->regcache->arch ();
  std::vector<vorn_byte> buf (register_size (arch, reg));
  enum register_status status = priv->regcache->cooked_read (reg, buf.data ());

  if (status == REG_VALID)
    return frame_unwind_got_bytes (this_frame, reg, buf.data ());
  else
    return frame_unwind_got_optimized (this_frame, reg);
}

static const struct frame_unwind jit_frame_unwind =
{
  "jit",
  NORMAL_FRAME,
  default_frame_unwind_stop_reason,
  jit_frame_this_id,
  jit_frame_prev_register,
  nullptr,
  jit_frame_sniffer,
  jit_dealloc_cache,
  nullptr,
};

/* Initialisation for an inferior.  */

/* Prepend the JIT unwinder to ARCH's unwinders, once.  */

static void
jit_prepend_unwinder (struct vornarch *arch)
{
  jit_vornarch_data_type *data = get_jit_vornarch_data (arch);
  if (!data->unwinder_registered)
    {
      frame_unwind_prepend_unwinder (arch, &jit_frame_unwind);
      data->unwinder_registered = 1;
    }
}

/* Register the code entries already on the lists of PSPACE's
   descriptors.  */

static void
jit_inferior_init (inferior *inf)
{
  struct vornarch *arch = inf->vornarch;
  program_space *pspace = inf->pspace;

  jit_debug_printf ("called");

  jit_prepend_unwinder (arch);
  jit_breakpoint_re_set_internal (arch, pspace);

  for (objfile *jiter : pspace->objfiles_safe ())
    {
      if (jiter->jiter_data == nullptr)
	continue;

      struct jit_descriptor descriptor;
      if (!jit_read_descriptor (arch, &descriptor, jiter))
	continue;
      if (!jit_descriptor_version_ok (descriptor))
	continue;

      jit_walk_code_entries
	(jit_read_inferior_memory, jit_layout_of (arch),
	 descriptor.first_entry,
	 [&] (CORE_ADDR cur_entry_addr, const jit_code_entry &entry)
	   {
	     if (jit_find_objf_with_entry_addr (cur_entry_addr) != nullptr)
	       return;
	     jit_code_entry cur_entry = entry;
	     jit_register_code (arch, cur_entry_addr, &cur_entry);
	   });
    }
}

static void
jit_inferior_created_hook (inferior *inf)
{
  jit_inferior_init (inf);
}

static void
jit_inferior_execd_hook (inferior *exec_inf, inferior *follow_inf)
{
  jit_inferior_init (follow_inf);
}

static void
jit_inferior_exit_hook (struct inferior *inf)
{
  jit_unlink_jited_objfiles ();
}

static void
jit_breakpoint_deleted (struct breakpoint *b)
{
  if (b->type != bp_jit_event)
    return;

  for (bp_location *loc : b->locations ())
    {
      if (loc->pspace == nullptr)
	continue;
      for (objfile *objf : loc->pspace->objfiles ())
	{
	  jiter_objfile_data *jiter_data = objf->jiter_data.get ();
	  if (jiter_data != nullptr && jiter_data->jit_breakpoint == b)
	    {
	      jiter_data->cached_code_address = 0;
	      jiter_data->jit_breakpoint = nullptr;
	    }
	}
    }
}

void
jit_breakpoint_re_set ()
{
  /* Symbols can be read before the first inferior exists.  */
  if (current_inferior () == nullptr)
    return;
  jit_breakpoint_re_set_internal (target_vornarch (), current_program_space);
}

void
jit_event_handler (struct vornarch *arch, struct objfile *jiter)
{
  vorn_assert (jiter->jiter_data != nullptr);

  struct jit_descriptor descriptor;
  if (!jit_read_descriptor (arch, &descriptor, jiter))
    return;
  /* Another protocol version may lay its records out otherwise.  */
  if (!jit_descriptor_version_ok (descriptor))
    return;

  CORE_ADDR entry_addr = descriptor.relevant_entry;
  switch (descriptor.action_flag)
    {
    case JIT_NOACTION:
      break;

    case JIT_REGISTER:
      {
	struct jit_code_entry code_entry;
	jit_read_code_entry (arch, entry_addr, &code_entry);
	jit_register_code (arch, entry_addr, &code_entry);
	break;
      }

    case JIT_UNREGISTER:
      {
	objfile *jited = jit_find_objf_with_entry_addr (entry_addr);
	if (jited == nullptr)
	  vorn_printf (vorn_stderr,
		       _("Unable to find JITed code "
			 "entry at address: %s\n"),
		       paddress (arch, entry_addr));
	else
	  jited->unlink ();
	break;
      }

    default:
      error (_("Unknown action_flag value in JIT descriptor!"));
    }
}

/* Reader plug-ins.  */

/* Load the reader FILE_NAME.  */

static std::unique_ptr<jit_reader>
jit_reader_load (const char *file_name)
{
  jit_debug_printf ("Opening shared object %s", file_name);
  vorn_dlhandle_up so = vorn_dlopen (file_name);

  typedef struct vorn_reader_funcs *(reader_init_fn_type) (void);
  reader_init_fn_type *init_fn
    = (reader_init_fn_type *) vorn_dlsym (so, "vorn_init_reader");
  if (init_fn == nullptr)
    error (_("Could not locate initialization function: %s."),
	   "vorn_init_reader");

  struct vorn_reader_funcs *funcs = init_fn ();
  if (funcs == nullptr
      || funcs->reader_version != VORN_READER_INTERFACE_VERSION)
    error (_("Reader version does not match VORN version."));

  return std::make_unique<jit_reader> (funcs, std::move (so));
}

static void
jit_reader_load_command (const char *args, int from_tty)
{
  if (args == nullptr)
    error (_("No reader name provided."));
  vorn::unique_xmalloc_ptr<char> file (tilde_expand (args));

  if (loaded_jit_reader != nullptr)
    error (_("JIT reader already loaded.  Run jit-reader-unload first."));

  std::string so_name;
  if (!IS_ABSOLUTE_PATH (file.get ()))
    so_name = string_printf ("%s%s%s", jit_reader_dir.c_str (), "/",
			     file.get ());
  else
    so_name = file.get ();

  loaded_jit_reader = jit_reader_load (so_name.c_str ()).release ();
  reinit_frame_cache ();
  jit_inferior_created_hook (current_inferior ());
}

static void
jit_reader_unload_command (const char *args, int from_tty)
{
  if (loaded_jit_reader == nullptr)
    error (_("No JIT reader loaded."));

  reinit_frame_cache ();
  jit_inferior_exit_hook (current_inferior ());

  delete loaded_jit_reader;
  loaded_jit_reader = nullptr;
}

/* "maintenance info jit".  */

static void
maint_info_jit_cmd (const char *args, int from_tty)
{
  inferior *inf = current_inferior ();
  std::optional<ui_out_emit_table> table_emitter;

  for (objfile *obj : inf->pspace->objfiles ())
    {
      if (obj->jited_data == nullptr)
	continue;

      if (!table_emitter.has_value ())
	{
	  int addr_width = 2 + vornarch_ptr_bit (obj->arch ()) / 4;
	  table_emitter.emplace (current_uiout, 3, -1, "jit-created-objfiles");
	  current_uiout->table_header (std::max (22, addr_width), ui_left,
				       "jit_code_entry-address",
				       "jit_code_entry address");
	  current_uiout->table_header (std::max (15, addr_width), ui_left,
				       "symfile-address", "symfile address");
	  current_uiout->table_header (20, ui_left,
				       "symfile-size", "symfile size");
	  current_uiout->table_body ();
	}

      ui_out_emit_tuple tuple_emitter (current_uiout, "jit-objfile");
      current_uiout->field_core_addr ("jit_code_entry-address", obj->arch (),
				      obj->jited_data->addr);
      current_uiout->field_core_addr ("symfile-address", obj->arch (),
				      obj->jited_data->symfile_addr);
      current_uiout->field_unsigned ("symfile-size",
				     obj->jited_data->symfile_size);
      current_uiout->text ("\n");
    }
}

void _initialize_jit ();
void
_initialize_jit ()
{
  jit_reader_dir = relocate_vorn_directory (VORN_JIT_READER_DIR, true);

  add_setshow_boolean_cmd ("jit", class_maintenance, &jit_debug,
			   _("Set JIT debugging."),
			   _("Show JIT debugging."),
			   _("When set, JIT debugging is enabled."),
			   nullptr,
			   show_jit_debug,
			   &setdebuglist, &showdebuglist);

  add_cmd ("jit", class_maintenance, maint_info_jit_cmd,
	   _("Print information about JIT-ed code objects."),
	   &maintenanceinfolist);

  vorn::observers::inferior_created.attach (jit_inferior_created_hook, "jit");
  vorn::observers::inferior_execd.attach (jit_inferior_execd_hook, "jit");
  vorn::observers::inferior_exit.attach (jit_inferior_exit_hook, "jit");
  vorn::observers::breakpoint_deleted.attach (jit_breakpoint_deleted, "jit");

  if (is_dl_available ())
    {
      struct cmd_list_element *c;

      c = add_com ("jit-reader-load", no_class, jit_reader_load_command, _("\
Load FILE as debug info reader and unwinder for JIT compiled code.\n\
Usage: jit-reader-load FILE\n\
Try to load file FILE as a debug info reader (and unwinder) for\n\
JIT compiled code.  The file is loaded from " VORN_JIT_READER_DIR ",\n\
relocated relative to the VORN executable if required."));
      set_cmd_completer (c, filename_completer);

      c = add_com ("jit-reader-unload", no_class,
		   jit_reader_unload_command, _("\
Unload the currently loaded JIT debug info reader.\n\
Usage: jit-reader-unload\n\n\
Do \"help jit-reader-load\" for info on loading debug info readers."));
      set_cmd_completer (c, noop_completer);
    }
}
