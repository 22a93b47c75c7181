// Loading the compiled object: the debugger is its own linker here.  It
// places the object's sections in inferior memory, resolves its undefined
// symbols against the program's minimal symbols, relocates the sections,
// writes them into the program and fills the register block.

#include "vorn/defs.h"
#include "vorn/compile/compile-object-load.h"

#include <bfdlink.h>

#include "vorn/arch-utils.h"
#include "vorn/block.h"
#include "vorn/compile/compile.h"
#include "vorn/elfread.h"
#include "vorn/frame.h"
#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/regcache.h"
#include "vorn/symfile.h"
#include "vorn/symtab.h"
#include "vorn/target.h"
#include "vorn/utils.h"
#include "vorn/value.h"
#include "vorn/vorn_bfd.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"
#include "vornsupport/print-utils.h"
#include "vornsupport/pathstuff.h"
#include "vornsupport/scope-exit.h"

/* ---- Inferior memory.  */

void
munmap_list::add (CORE_ADDR addr, CORE_ADDR size)
{
  // Only the range is recorded here, so the caller must have mapped it already. The destructor
  // later unmaps exactly this address and size.
  m_items.push_back ({ addr, size });
}

munmap_list::~munmap_list ()
{
  // Ranges are released in the order they were added, each by a call into the inferior. The try
  // sits inside the loop so that one failed unmap does not leave the remaining ranges mapped, and
  // so that the error does not leave the destructor.
  for (const munmap_item &item : m_items)
    {
      try
	{
	  vornarch_infcall_munmap (target_vornarch (), item.addr, item.size);
	}
      catch (const vorn_exception_error &ex)
	{
	  /* Go on with the rest: nothing better can be done.  */
	}
    }
}

/* ---- Section placement: runs of consecutive sections of the same
   protection, one inferior allocation each.  */

class setup_sections_data
{
public:
  // Starts with an empty run at the first section. Call setup_one_section for each section in list
  // order and then once with null; without that last call the final run would get no memory and
  // its sections would keep run-relative addresses.
  explicit setup_sections_data (bfd *abfd)
    : m_bfd (abfd), m_last_section_first (abfd->sections)
  {}

  void setup_one_section (asection *sect);

  // Owns the mappings made so far. compile_object_load adds the register and value blocks to the
  // same list, so an error at any later step unmaps them all together.
  munmap_list munmap_list_holder;

private:
  bfd *m_bfd;
  // Bytes laid out so far in the current run, which is also the offset where the next section may
  // start before alignment.
  CORE_ADDR m_last_size = 0;
  // The first section of the current run. The run extends from here up to, but not including, the
  // section that closes it.
  asection *m_last_section_first;
  // The initial value equals no real protection mask, so the first allocated section with a
  // nonzero size always opens a new run.
  unsigned m_last_prot = (unsigned) -1;
  // The strictest alignment in the run, always a power of two. The address returned for the run
  // has to satisfy it, because sections are aligned only relative to the run's start.
  CORE_ADDR m_last_max_alignment = 1;
};

// Lays sections out in two phases: each section first gets an offset within its run as its VMA,
// and when the run closes, the address of its mapping is added to those offsets. A null SECT
// closes the last run.
void
setup_sections_data::setup_one_section (asection *sect)
{
  unsigned prot;

  if (sect != nullptr)
    {
      /* The relocation below needs every section to be its own output
	 section.  */
      if (sect->output_section == nullptr)
	sect->output_section = sect;

      // Sections that take no memory at run time return before the run state is touched, so they
      // neither split a run nor add to its size. Debug sections are the usual case.
      if ((bfd_section_flags (sect) & SEC_ALLOC) == 0)
	return;

      // Protection follows from the section flags: read is always granted, write unless the
      // section is read-only, execute only for code. Read-only code thus gets read and execute,
      // ordinary data read and write.
      prot = VORN_MMAP_PROT_READ;
      if ((bfd_section_flags (sect) & SEC_READONLY) == 0)
	prot |= VORN_MMAP_PROT_WRITE;
      if ((bfd_section_flags (sect) & SEC_CODE) != 0)
	prot |= VORN_MMAP_PROT_EXEC;

      if (compile_debug)
	compile_debug_printf ("module \"%s\" section \"%s\" size %s prot %u\n",
			      bfd_get_filename (m_bfd),
			      bfd_section_name (sect),
			      paddress (target_vornarch (),
					bfd_section_size (sect)),
			      prot);
    }
  else
    prot = (unsigned) -1;

  // A change of protection closes the run, but only if the new section has contents. An empty
  // section joins the current run whatever its flags, which avoids a separate mapping for nothing.
  if (sect == nullptr
      || (m_last_prot != prot && bfd_section_size (sect) != 0))
    {
      CORE_ADDR addr;

      // A run of total size zero gets no mapping. Its address is taken as 0, which passes the
      // alignment check and leaves the VMAs as they are.
      if (m_last_size != 0)
	{
	  addr = vornarch_infcall_mmap (target_vornarch (), m_last_size,
					m_last_prot);
	  // Recorded before the alignment check below, which can throw; the list would otherwise not
	  // know about the new mapping.
	  munmap_list_holder.add (addr, m_last_size);
	  if (compile_debug)
	    compile_debug_printf ("allocated %s bytes at %s prot %u\n",
				  paddress (target_vornarch (), m_last_size),
				  paddress (target_vornarch (), addr),
				  m_last_prot);
	}
      else
	addr = 0;

      // With a power-of-two alignment the mask selects the low bits that must be zero. For an
      // alignment of 16 the mask is 15, so 0x7010 passes and 0x7018 is refused.
      if ((addr & (m_last_max_alignment - 1)) != 0)
	error (_("Inferior compiled module address %s is not aligned to BFD "
		 "required %s."),
	       paddress (target_vornarch (), addr),
	       paddress (target_vornarch (), m_last_max_alignment));

      // Turns run-relative offsets into inferior addresses. A section at offset 0x20 in a run
      // mapped at 0x7000 ends up at 0x7020. Unallocated sections inside the range were never given
      // an offset and are skipped.
      for (asection *iter = m_last_section_first; iter != sect;
	   iter = iter->next)
	if ((bfd_section_flags (iter) & SEC_ALLOC) != 0)
	  bfd_set_section_vma (iter, bfd_section_vma (iter) + addr);

      // SECT opens the next run, with its own size, protection and alignment counted from scratch.
      m_last_size = 0;
      m_last_section_first = sect;
      m_last_prot = prot;
      m_last_max_alignment = 1;
    }

  if (sect == nullptr)
    return;

  // BFD stores the alignment as a power of two exponent, so a stored 4 means 16 bytes.
  CORE_ADDR alignment = ((CORE_ADDR) 1) << bfd_section_alignment (sect);
  m_last_max_alignment = std::max (m_last_max_alignment, alignment);

  // Rounds up to the section's alignment, as negating a power of two gives the mask that clears
  // the low bits. With 0x13 bytes used and an alignment of 8, the section goes to 0x18; if it
  // holds 5 bytes, the size becomes 0x1d and is rounded to 0x20.
  m_last_size = (m_last_size + alignment - 1) & -alignment;
  bfd_set_section_vma (sect, m_last_size);
  m_last_size += bfd_section_size (sect);
  m_last_size = (m_last_size + alignment - 1) & -alignment;
}

/* ---- Relocation.  */

static void
link_callbacks_multiple_definition (struct bfd_link_info *link_info,
				    struct bfd_link_hash_entry *h,
				    bfd *nbfd, asection *nsec, bfd_vma nval)
{
  // The module is named through the link info, where copy_sections has made the loaded object the
  // only input.
  bfd *abfd = link_info->input_bfds;

  if (link_info->allow_multiple_definition)
    return;
  warning (_("Compiled module \"%s\": multiple symbol definitions: %s"),
	   bfd_get_filename (abfd), h->root.string);
}

static void
link_callbacks_warning (struct bfd_link_info *link_info, const char *xwarning,
			const char *symbol, bfd *abfd, asection *section,
			bfd_vma address)
{
  warning (_("Compiled module \"%s\" section \"%s\": warning: %s"),
	   bfd_get_filename (abfd), bfd_section_name (section), xwarning);
}

// Only warns, and does not stop the relocation. Names that cannot be found in the program are
// normally refused earlier, by the symbol loop in compile_object_load.
static void
link_callbacks_undefined_symbol (struct bfd_link_info *link_info,
				 const char *name, bfd *abfd,
				 asection *section, bfd_vma address,
				 bool is_fatal)
{
  warning (_("Cannot resolve relocation to \"%s\" from compiled module "
	     "\"%s\" section \"%s\"."),
	   name, bfd_get_filename (abfd), bfd_section_name (section));
}

static void
link_callbacks_reloc_overflow (struct bfd_link_info *link_info,
			       struct bfd_link_hash_entry *entry,
			       const char *name, const char *reloc_name,
			       bfd_vma addend, bfd *abfd, asection *section,
			       bfd_vma address)
{
}

static void
link_callbacks_reloc_dangerous (struct bfd_link_info *link_info,
				const char *message, bfd *abfd,
				asection *section, bfd_vma address)
{
  warning (_("Compiled module \"%s\" section \"%s\": dangerous "
	     "relocation: %s\n"),
	   bfd_get_filename (abfd), bfd_section_name (section), message);
}

static void
link_callbacks_unattached_reloc (struct bfd_link_info *link_info,
				 const char *name, bfd *abfd,
				 asection *section, bfd_vma address)
{
  warning (_("Compiled module \"%s\" section \"%s\": unattached "
	     "relocation: %s\n"),
	   bfd_get_filename (abfd), bfd_section_name (section), name);
}

// Declared separately because the format attribute cannot follow the declarator of a function
// definition.
static void link_callbacks_einfo (const char *fmt, ...)
  ATTRIBUTE_PRINTF (1, 2);

static void
link_callbacks_einfo (const char *fmt, ...)
{
  va_list ap;

  va_start (ap, fmt);
  std::string str = string_vprintf (fmt, ap);
  va_end (ap);

  warning (_("Compile module: warning: %s"), str.c_str ());
}

// The initialisers are positional, so their order must match the members of BFD's struct
// bfd_link_callbacks. The handlers report through warnings and return, letting BFD carry on with
// the section.
static const struct bfd_link_callbacks link_callbacks = {
  nullptr, /* add_archive_element */
  link_callbacks_multiple_definition, /* multiple_definition */
  nullptr, /* multiple_common */
  nullptr, /* add_to_set */
  nullptr, /* constructor */
  link_callbacks_warning, /* warning */
  link_callbacks_undefined_symbol, /* undefined_symbol */
  link_callbacks_reloc_overflow, /* reloc_overflow */
  link_callbacks_reloc_dangerous, /* reloc_dangerous */
  link_callbacks_unattached_reloc, /* unattached_reloc */
  nullptr, /* notice */
  link_callbacks_einfo, /* einfo */
  nullptr, /* info */
  nullptr, /* minfo */
  nullptr, /* override_segment_assignment */
  nullptr, /* examine_strtab */
  nullptr, /* ctf_new_symbol */
  nullptr, /* ctf_new_dynsym */
  nullptr, /* emit_ctf */
};

/* Relocate and write into the inferior every loaded section of ABFD.  */

static void
copy_sections (bfd *abfd, asection *sect, asymbol **symbol_table)
{
  // Both flags are required: a section such as .bss takes memory but has no contents in the file
  // to relocate or write. Its address was still set during placement, so symbols in it resolve.
  flagword flags = bfd_section_flags (sect);
  if ((flags & (SEC_ALLOC | SEC_LOAD)) != (SEC_ALLOC | SEC_LOAD)
      || bfd_section_size (sect) == 0)
    return;

  // Value-initialised, so the members not set below are zero or null.
  struct bfd_link_info link_info {};
  struct bfd_link_order link_order {};

  link_info.output_bfd = abfd;
  link_info.input_bfds = abfd;
  link_info.input_bfds_tail = &abfd->link.next;

  /* The object is the only input: its own link chain is out of the way
     meanwhile.  */
  struct bfd *link_next_hold = abfd->link.next;
  // In BFD, link.next shares a union with link.hash, and creating the hash table stores into it.
  // The old pointer therefore has to be saved before that call.
  abfd->link.next = nullptr;
  auto restore_link = make_scope_exit ([&] ()
    {
      abfd->link.next = link_next_hold;
    });

  link_info.hash = bfd_link_hash_table_create (abfd);
  // Scope exits run in reverse order of declaration, so the table is freed while the BFD still
  // refers to it, and only then is the saved link pointer put back. Swapping the two declarations
  // would break this.
  auto free_hash = make_scope_exit ([&] ()
    {
      link_info.hash->hash_table_free (abfd);
    });

  link_info.callbacks = &link_callbacks;

  // An indirect link order tells BFD to take the contents from an input section, here SECT itself.
  // Since each section is its own output section, relocations are computed against the VMAs set
  // during placement.
  link_order.type = bfd_indirect_link_order;
  link_order.u.indirect.section = sect;

  vorn::byte_vector contents (bfd_section_size (sect));
  bfd_byte *sect_data
    = bfd_get_relocated_section_contents (abfd, &link_info, &link_order,
					  contents.data (), false,
					  symbol_table);
  if (sect_data == nullptr)
    error (_("Cannot map compiled module \"%s\" section \"%s\": %s"),
	   bfd_get_filename (abfd), bfd_section_name (sect),
	   bfd_errmsg (bfd_get_error ()));
  // BFD was given a buffer to fill and must hand the same one back; the write below reads from the
  // vector and not from the returned pointer.
  vorn_assert (sect_data == contents.data ());

  // A nonzero result means failure. The VMA is used directly as the inferior address, which holds
  // only after the section's run has been closed.
  if (target_write_memory (bfd_section_vma (sect), contents.data (),
			   bfd_section_size (sect)) != 0)
    error (_("Cannot write compiled module \"%s\" section \"%s\" "
	     "to inferior memory range %s-%s."),
	   bfd_get_filename (abfd), bfd_section_name (sect),
	   paddress (target_vornarch (), bfd_section_vma (sect)),
	   paddress (target_vornarch (),
		     bfd_section_vma (sect) + bfd_section_size (sect)));
}

/* ---- The printed value's type.  */

/* The function of BLOCK, walking outwards to the function block directly
   inside the static block, when it matches "_vorn_expr".  */

static bool
block_is_vorn_expr_body (const struct block *block)
{
  const struct block *function_block = block;
  // Lexical blocks have no function of their own, so the walk climbs until it meets one that does.
  // It stops at the static or global block, and then the answer is false.
  while (function_block != nullptr && function_block->function () == nullptr
	 && !function_block->is_global_or_static ())
    function_block = function_block->superblock ();
  if (function_block == nullptr || function_block->function () == nullptr)
    return false;
  // A function nested in another one has that function's block as its parent, not the static
  // block, and is refused.
  if (function_block->superblock () != block_static_block (function_block))
    return false;
  /* By its search name: in C++ the linkage name is mangled.  */
  lookup_name_info func_matcher (COMPILE_I_FUNCTION_NAME,
				 symbol_name_match_type::SEARCH_NAME);
  return symbol_matches_search_name (function_block->function (),
				     func_matcher);
}

// Works out the type of the printed value from two symbols in the compiled function: the value
// itself and a pointer whose target is the expression's type. Returns null when address scope was
// asked for but the expression is an array or a function; inconsistent types are errors.
static struct type *
get_out_value_type (struct symbol *func_sym, struct objfile *objfile,
		    enum compile_i_scope_types scope)
{
  struct symbol *vorn_val_sym = nullptr;
  const struct block *block = nullptr;
  const struct blockvector *bv = func_sym->symtab ()->compunit ()
				   ->blockvector ();

  for (int nblock = 0; nblock < bv->num_blocks (); nblock++)
    {
      const struct block *b = bv->block (nblock);
      // Only blocks without a function of their own are searched, so the value symbol is looked
      // for in scopes nested inside the function body.
      if (b->function () != nullptr)
	continue;
      struct symbol *sym
	= block_lookup_symbol (b, COMPILE_I_EXPR_VAL,
			       symbol_name_match_type::SEARCH_NAME,
			       VAR_DOMAIN);
      // The global and static blocks also have no function, so they get this far. The body check
      // keeps a variable of the same name there from being taken for the printed value.
      if (sym == nullptr || !block_is_vorn_expr_body (b))
	continue;
      vorn_val_sym = sym;
      block = b;
      break;
    }
  if (vorn_val_sym == nullptr)
    error (_("No \"%s\" symbol found"), COMPILE_I_EXPR_VAL);

  struct type *vorn_type = check_typedef (vorn_val_sym->type ());

  // Looked up in the block where the value was found, so both symbols come from the same scope.
  struct symbol *vorn_ptr_type_sym
    = block_lookup_symbol (block, COMPILE_I_EXPR_PTR_TYPE,
			   symbol_name_match_type::SEARCH_NAME, VAR_DOMAIN);
  if (vorn_ptr_type_sym == nullptr)
    error (_("No \"%s\" symbol found"), COMPILE_I_EXPR_PTR_TYPE);
  struct type *vorn_type_from_ptr
    = check_typedef (vorn_ptr_type_sym->type ());
  if (vorn_type_from_ptr->code () != TYPE_CODE_PTR)
    error (_("Type of \"%s\" is not a pointer"), COMPILE_I_EXPR_PTR_TYPE);
  vorn_type_from_ptr = check_typedef (vorn_type_from_ptr->target_type ());

  // Equal types mean the value was not converted to a pointer. For example, a value of type int
  // with a pointer type int * gives int on both sides, and int is returned. This form is accepted
  // only in address scope.
  if (types_deeply_equal (vorn_type, vorn_type_from_ptr))
    {
      if (scope != COMPILE_I_PRINT_ADDRESS_SCOPE)
	error (_("Expected address scope in compiled module \"%s\"."),
	       objfile_name (objfile));
      return vorn_type;
    }

  if (vorn_type->code () != TYPE_CODE_PTR)
    error (_("Invalid type code %d of symbol \"%s\" in compiled "
	     "module \"%s\"."),
	   vorn_type->code (), COMPILE_I_EXPR_VAL, objfile_name (objfile));

  // Keeps the full type for the caller before the switch narrows it for the comparison. With a
  // value of type int * and a pointer type targeting int[4], the comparison is int against int,
  // while int[4] is returned.
  struct type *retval = vorn_type_from_ptr;
  switch (vorn_type_from_ptr->code ())
    {
    case TYPE_CODE_ARRAY:
      vorn_type_from_ptr = vorn_type_from_ptr->target_type ();
      break;
    // A function converts to a pointer to itself, so the type is compared whole, with no element
    // type to step down to.
    case TYPE_CODE_FUNC:
      break;
    default:
      error (_("Invalid type code %d of symbol \"%s\" in compiled "
	       "module \"%s\"."),
	     vorn_type_from_ptr->code (), COMPILE_I_EXPR_PTR_TYPE,
	     objfile_name (objfile));
    }
  if (!types_deeply_equal (vorn_type_from_ptr, vorn_type->target_type ()))
    error (_("Referenced types do not match for symbols \"%s\" and \"%s\" "
	     "in compiled module \"%s\"."),
	   COMPILE_I_EXPR_PTR_TYPE, COMPILE_I_EXPR_VAL,
	   objfile_name (objfile));
  // Null is not an error here: compile_object_load passes it on by returning null itself.
  if (scope == COMPILE_I_PRINT_ADDRESS_SCOPE)
    return nullptr;
  return retval;
}

/* ---- Registers.  */

/* Write the registers that REGS_TYPE's fields name, from the innermost
   frame of the current thread, into the block at REGS_BASE.  */

static void
store_regs (struct type *regs_type, CORE_ADDR regs_base)
{
  struct vornarch *vornarch = target_vornarch ();

  for (int fieldno = 0; fieldno < regs_type->num_fields (); fieldno++)
    {
      const char *reg_name = regs_type->field (fieldno).name ();
      ULONGEST reg_bitpos = regs_type->field (fieldno).loc_bitpos ();
      ULONGEST reg_bitsize = regs_type->field (fieldno).bitsize ();
      struct type *reg_type
	= check_typedef (regs_type->field (fieldno).type ());
      ULONGEST reg_size = reg_type->length ();

      // This field stands for no register, so it is skipped before the layout and type checks and
      // leaves its bytes unwritten.
      if (strcmp (reg_name, COMPILE_I_SIMPLE_REGISTER_DUMMY) == 0)
	continue;

      // The register is written as whole bytes, so the field must start on a byte boundary and
      // must not be a bit-field; a bitsize of 0 marks an ordinary member.
      if ((reg_bitpos % 8) != 0 || reg_bitsize != 0)
	error (_("Invalid register \"%s\" position %s bits or size %s bits"),
	       reg_name, pulongest (reg_bitpos), pulongest (reg_bitsize));
      if (reg_type->code () != TYPE_CODE_INT
	  && reg_type->code () != TYPE_CODE_PTR)
	error (_("Invalid register \"%s\" type code %d"), reg_name,
	       reg_type->code ());

      int regnum = compile_register_name_demangle (vornarch, reg_name);

      struct value *regval = value_from_register (reg_type, regnum,
						  get_current_frame ());
      // An optimized out or unavailable value has no real contents, so it must be refused before
      // value_contents is read for the write.
      if (value_optimized_out (regval))
	error (_("Register \"%s\" is optimized out."), reg_name);
      if (!value_entirely_available (regval))
	error (_("Register \"%s\" is not available."), reg_name);

      // Field positions are in bits: a field at bit 64 is written 8 bytes after the start of the
      // block.
      CORE_ADDR inferior_addr = regs_base + reg_bitpos / 8;
      if (target_write_memory (inferior_addr,
			       value_contents (regval).data (),
			       reg_size) != 0)
	error (_("Cannot write register \"%s\" to inferior memory at %s."),
	       reg_name, paddress (vornarch, inferior_addr));
    }
}

/* ---- Loading.  */

compile_module_up
compile_object_load (const compile_file_names &file_names,
		     enum compile_i_scope_types scope, void *scope_data)
{
  std::string filename = vorn_tilde_expand (file_names.object_file ());

  vorn_bfd_ref_ptr abfd (vorn_bfd_open (filename.c_str (), tolvtarget, -1));
  if (abfd == nullptr)
    error (_("\"%s\": could not open as compiled module: %s"),
	   filename.c_str (), bfd_errmsg (bfd_get_error ()));

  // Receives the candidate formats when BFD finds the file ambiguous, so that the error text can
  // list them.
  char **matching;
  if (!bfd_check_format_matches (abfd.get (), bfd_object, &matching))
    error (_("\"%s\": not in loadable format: %s"),
	   filename.c_str (),
	   vorn_bfd_errmsg (bfd_get_error (), matching).c_str ());

  // Executables and shared objects are refused: the steps below place sections themselves and
  // apply relocations as for a relocatable object.
  if ((bfd_get_file_flags (abfd.get ()) & (EXEC_P | DYNAMIC)) != 0)
    error (_("\"%s\": not in object format."), filename.c_str ());

  // Declared before the object file's scope exit, so when an error unwinds, the object file is
  // unlinked first and the inferior memory is unmapped after it.
  setup_sections_data setup_sections_data (abfd.get ());
  for (asection *sect = abfd->sections; sect != nullptr; sect = sect->next)
    setup_sections_data.setup_one_section (sect);
  // Closes the last run. Only from here on do all allocated sections have their final addresses,
  // which the symbol reader and copy_sections depend on.
  setup_sections_data.setup_one_section (nullptr);

  long storage_needed = bfd_get_symtab_upper_bound (abfd.get ());
  if (storage_needed < 0)
    error (_("Cannot read symbols of compiled module \"%s\": %s"),
	   filename.c_str (), bfd_errmsg (bfd_get_error ()));

  /* The object file keeps the BFD with the sections placed.  */
  struct objfile *objfile
    = symbol_file_add_from_bfd (abfd, filename.c_str (), 0, nullptr, 0,
				nullptr);
  // Covers each later error and the early null return. It is cancelled only once the finished
  // module holds the object file.
  auto unlink_objfile = make_scope_exit ([&] ()
    {
      objfile->unlink ();
    });

  struct block_symbol func_sym
    = lookup_global_symbol_from_objfile (objfile, GLOBAL_BLOCK,
					 COMPILE_I_FUNCTION_NAME, VAR_DOMAIN);
  if (func_sym.symbol == nullptr)
    error (_("Cannot find function \"%s\" in compiled module \"%s\"."),
	   COMPILE_I_FUNCTION_NAME, objfile_name (objfile));

  struct type *func_type = func_sym.symbol->type ();
  if (func_type->code () != TYPE_CODE_FUNC)
    error (_("Invalid type code %d of function \"%s\" in compiled "
	     "module \"%s\"."),
	   func_type->code (), COMPILE_I_FUNCTION_NAME,
	   objfile_name (objfile));

  // The parameter count depends on the scope: raw code takes none, simple code takes the register
  // block, and the print scopes take a second one for the printed value. The field(0) access
  // further down relies on this check.
  int expect_parameters;
  struct type *expect_return_type;
  switch (scope)
    {
    case COMPILE_I_SIMPLE_SCOPE:
      expect_parameters = 1;
      expect_return_type = builtin_type (target_vornarch ())->builtin_void;
      break;
    case COMPILE_I_RAW_SCOPE:
      expect_parameters = 0;
      expect_return_type = builtin_type (target_vornarch ())->builtin_void;
      break;
    case COMPILE_I_PRINT_ADDRESS_SCOPE:
    case COMPILE_I_PRINT_VALUE_SCOPE:
      expect_parameters = 2;
      expect_return_type = builtin_type (target_vornarch ())->builtin_void;
      break;
    default:
      internal_error (_("invalid scope %d"), scope);
    }
  if (func_type->num_fields () != expect_parameters)
    error (_("Invalid %d parameters of function \"%s\" in compiled "
	     "module \"%s\"."),
	   func_type->num_fields (), COMPILE_I_FUNCTION_NAME,
	   objfile_name (objfile));
  if (!types_deeply_equal (expect_return_type, func_type->target_type ()))
    error (_("Invalid return type of function \"%s\" in compiled "
	     "module \"%s\"."),
	   COMPILE_I_FUNCTION_NAME, objfile_name (objfile));

  /* The symbol table lives as long as the object file.  */
  asymbol **symbol_table
    = (asymbol **) obstack_alloc (&objfile->objfile_obstack,
				  storage_needed);
  long number_of_symbols
    = bfd_canonicalize_symtab (abfd.get (), symbol_table);
  if (number_of_symbols < 0)
    error (_("Cannot parse symbols of compiled module \"%s\": %s"),
	   filename.c_str (), bfd_errmsg (bfd_get_error ()));

  long missing_symbols = 0;
  for (long ix = 0; ix < number_of_symbols; ix++)
    {
      asymbol *sym = symbol_table[ix];

      // Symbols with any flag set are kept as BFD read them. An ordinary undefined global in an
      // ELF object carries no flags, and that is how the ones to resolve are picked out.
      if (sym->flags != 0)
	continue;
      sym->flags = BSF_GLOBAL;
      // In the absolute section a symbol's value is its complete address, so no section base is
      // added during relocation.
      sym->section = bfd_abs_section_ptr;
      if (strcmp (sym->name, "_GLOBAL_OFFSET_TABLE_") == 0)
	{
	  if (compile_debug)
	    compile_debug_printf ("ELF symbol \"%s\" relocated to zero\n",
				  sym->name);

	  /* The code reaches data through absolute addresses: a table
	     base of zero turns its table offsets into addresses.  */
	  sym->value = 0;
	  continue;
	}
      if (strcmp (sym->name, ".TOC.") == 0)
	{
	  asection *toc_fallback = bfd_get_section_by_name (abfd.get (),
							    ".toc");
	  // Without a .toc section the first allocated section serves as the base, and the absolute
	  // section if there is none.
	  if (toc_fallback == nullptr)
	    for (asection *s = abfd->sections; s != nullptr; s = s->next)
	      if ((bfd_section_flags (s) & SEC_ALLOC) != 0)
		{
		  toc_fallback = s;
		  break;
		}
	  if (toc_fallback == nullptr)
	    toc_fallback = bfd_abs_section_ptr;
	  // The value counts from the start of the chosen section: if that section lies at 0x10000,
	  // the symbol resolves to 0x18000. The GP value is set to the section's start without this
	  // offset.
	  sym->section = toc_fallback;
	  sym->value = 0x8000;
	  bfd_set_gp_value (abfd.get (), toc_fallback->vma);
	  if (compile_debug)
	    compile_debug_printf ("Connectiong ELF symbol \"%s\" to the .toc "
				  "section (%s)\n",
				  sym->name,
				  paddress (target_vornarch (), sym->value));
	  continue;
	}

      bound_minimal_symbol bmsym = lookup_minimal_symbol (sym->name, nullptr,
							  nullptr);
      // A failed lookup is treated as mst_abs, which has no case of its own and so lands in the
      // default branch. A symbol found with a type not listed here is counted as missing too.
      switch (bmsym.minsym == nullptr ? mst_abs : bmsym.minsym->type ())
	{
	case mst_text:
	case mst_bss:
	case mst_data:
	  sym->value = bmsym.value_address ();
	  if (compile_debug)
	    compile_debug_printf ("ELF mst_text symbol \"%s\" relocated "
				  "to %s\n",
				  sym->name,
				  paddress (target_vornarch (), sym->value));
	  break;
	case mst_text_gnu_ifunc:
	  // The minimal symbol gives the address of the ifunc resolver, not of the implementation, so
	  // it has to be resolved before code can be bound to it.
	  sym->value = gnu_ifunc_resolve_addr (target_vornarch (),
					       bmsym.value_address ());
	  if (compile_debug)
	    compile_debug_printf ("ELF mst_text_gnu_ifunc symbol \"%s\" "
				  "relocated to %s\n",
				  sym->name,
				  paddress (target_vornarch (), sym->value));
	  break;
	default:
	  warning (_("Could not find symbol \"%s\" for compiled module "
		     "\"%s\"."),
		   sym->name, filename.c_str ());
	  // Counting instead of failing at once lets the user see a warning for each missing name
	  // before the load is given up.
	  missing_symbols++;
	}
    }
  if (missing_symbols)
    error (_("%ld symbols were missing, cannot continue."), missing_symbols);

  // Must follow the symbol loop, because BFD relocates with the values stored in symbol_table.
  // Nothing has been written into the mapped sections before this point.
  for (asection *sect = abfd->sections; sect != nullptr; sect = sect->next)
    copy_sections (abfd.get (), sect, symbol_table);

  CORE_ADDR regs_addr = 0;
  // False only in raw scope, where regs_addr stays 0 and no block is mapped.
  if (func_type->num_fields () != 0)
    {
      struct type *regs_type = check_typedef (func_type->field (0).type ());
      if (regs_type->code () != TYPE_CODE_PTR)
	error (_("Invalid type code %d of first parameter of function \"%s\" "
		 "in compiled module \"%s\"."),
	       regs_type->code (), COMPILE_I_FUNCTION_NAME,
	       objfile_name (objfile));
      regs_type = check_typedef (regs_type->target_type ());
      if (regs_type->code () != TYPE_CODE_STRUCT)
	error (_("Invalid type code %d of dereferenced first parameter "
		 "of function \"%s\" in compiled module \"%s\"."),
	       regs_type->code (), COMPILE_I_FUNCTION_NAME,
	       objfile_name (objfile));

      // The compiled code gets the block read-only; the debugger fills it through
      // target_write_memory. It is put on the munmap list before store_regs, which can throw on an
      // unavailable register.
      regs_addr = vornarch_infcall_mmap (target_vornarch (),
					 regs_type->length (),
					 VORN_MMAP_PROT_READ);
      vorn_assert (regs_addr != 0);
      setup_sections_data.munmap_list_holder.add (regs_addr,
						  regs_type->length ());
      if (compile_debug)
	compile_debug_printf ("allocated %s bytes at %s for registers\n",
			      paddress (target_vornarch (),
					regs_type->length ()),
			      paddress (target_vornarch (), regs_addr));
      store_regs (regs_type, regs_addr);
    }

  struct type *out_value_type = nullptr;
  CORE_ADDR out_value_addr = 0;
  if (scope == COMPILE_I_PRINT_ADDRESS_SCOPE
      || scope == COMPILE_I_PRINT_VALUE_SCOPE)
    {
      out_value_type = get_out_value_type (func_sym.symbol, objfile, scope);
      if (out_value_type == nullptr)
	/* The object file goes and the munmap list frees the memory.  */
	return nullptr;
      check_typedef (out_value_type);
      // Mapped writable because the compiled code stores its result here. For an array the size is
      // that of the whole array, since get_out_value_type returns the array type and not the
      // pointer type.
      out_value_addr = vornarch_infcall_mmap (target_vornarch (),
					      out_value_type->length (),
					      (VORN_MMAP_PROT_READ
					       | VORN_MMAP_PROT_WRITE));
      vorn_assert (out_value_addr != 0);
      setup_sections_data.munmap_list_holder.add (out_value_addr,
						  out_value_type->length ());
      if (compile_debug)
	compile_debug_printf ("allocated %s bytes at %s for printed value\n",
			      paddress (target_vornarch (),
					out_value_type->length ()),
			      paddress (target_vornarch (), out_value_addr));
    }

  compile_module_up retval (new compile_module);
  retval->objfile = objfile;
  retval->source_file = file_names.source_file ();
  retval->func_sym = func_sym.symbol;
  retval->regs_addr = regs_addr;
  retval->scope = scope;
  retval->scope_data = scope_data;
  retval->out_value_type = out_value_type;
  retval->out_value_addr = out_value_addr;
  // Passes the section, register and value mappings to the module, so they outlive this function
  // and last as long as the module keeps the list.
  retval->munmap_list_holder
    = std::move (setup_sections_data.munmap_list_holder);

  // Done last, so that an exception while the module is being filled in still unlinks the object
  // file.
  unlink_objfile.release ();
  return retval;
}
