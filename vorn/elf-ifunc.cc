// GNU indirect functions: their resolved targets cached per objfile, found
// through the GOT slot of their PLT entry or, failing that, by calling the
// resolver in the program.

#include "vorn/defs.h"
#include "vorn/elfread.h"

#include "vorn/auxv.h"
#include "vorn/bp-internal.h"
#include "vorn/breakpoint.h"
#include "vorn/frame.h"
#include "vorn/overlay.h"
#include "vorn/regcache.h"
#include "vorn/symtab.h"

#include "vorn/infcall.h"
#include "vorn/inferior.h"
#include "vorn/location.h"
#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/progspace.h"
#include "vorn/target.h"
#include "vorn/utils.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"
#include "vornsupport/print-utils.h"

/* One resolution: the target and the name it was resolved under.  */
struct elf_gnu_ifunc_cache
{
  // The entry address of the chosen function. Hashing and equality ignore it, so a table holds at
  // most one target per name.
  CORE_ADDR addr;
  // Allocated past its declared length: an entry takes the offset of this field plus strlen + 1
  // bytes, so "foo" needs four bytes here. sizeof would give the wrong size for an entry.
  char name[1];
};

// Hashes the name alone, so a look-up key needs no valid addr. It must stay in step with
// elf_gnu_ifunc_cache_eq: equal names have to hash equally.
static hashval_t
elf_gnu_ifunc_cache_hash (const void *a_voidp)
{
  const struct elf_gnu_ifunc_cache *a
    = (const struct elf_gnu_ifunc_cache *) a_voidp;

  return htab_hash_string (a->name);
}

static int
elf_gnu_ifunc_cache_eq (const void *a_voidp, const void *b_voidp)
{
  const struct elf_gnu_ifunc_cache *a
    = (const struct elf_gnu_ifunc_cache *) a_voidp;
  const struct elf_gnu_ifunc_cache *b
    = (const struct elf_gnu_ifunc_cache *) b_voidp;

  return strcmp (a->name, b->name) == 0;
}

/* The cache of each objfile; entries live on its obstack.  */
static const registry<objfile>::key<htab, htab_deleter>
  elf_objfile_gnu_ifunc_cache_data;

/* Remember ADDR as the target of NAME when ADDR starts a known function
   that is no PLT stub.  */

static bool
elf_gnu_ifunc_record_cache (const char *name, CORE_ADDR addr)
{
  bound_minimal_symbol msym = lookup_minimal_symbol_by_pc (addr);
  if (msym.minsym == nullptr)
    return false;
  // The look-up by PC can return the symbol that covers an address, so an address inside a
  // function is turned down here.
  if (msym.value_address () != addr)
    return false;
  struct objfile *objfile = msym.objfile;

  /* The GOT slot still points at the PLT stub: not resolved yet.  */
  const char *name_at_plt = msym.minsym->linkage_name ();
  size_t len = strlen (name_at_plt);
  // For "foo@plt" the length is 7 and the comparison starts at offset 3. The length test also
  // keeps the pointer from going before the start of a short name.
  if (len > 4 && strcmp (name_at_plt + len - 4, "@plt") == 0)
    return false;

  // The table belongs to the objfile that contains the target, which may differ from the one that
  // refers to NAME. This is why the look-up by name walks the objfiles.
  htab_t htab = elf_objfile_gnu_ifunc_cache_data.get (objfile);
  if (htab == nullptr)
    {
      // Created on first use. No element destructor is given because the entries are obstack
      // memory and must not be freed one by one.
      htab = htab_create_alloc (1, elf_gnu_ifunc_cache_hash,
				elf_gnu_ifunc_cache_eq,
				nullptr, xcalloc, xfree);
      elf_objfile_gnu_ifunc_cache_data.set (objfile, htab);
    }

  size_t name_len = strlen (name);
  struct elf_gnu_ifunc_cache *entry_local = (struct elf_gnu_ifunc_cache *)
    alloca (offsetof (struct elf_gnu_ifunc_cache, name) + name_len + 1);
  // A temporary key on the stack, so that the obstack grows only once the slot is known.
  entry_local->addr = addr;
  memcpy (entry_local->name, name, name_len + 1);

  // INSERT returns the slot of an equal name or an empty one reserved for it. The slot must be
  // filled before returning, and with the obstack copy, since the key dies with this call.
  void **slot = htab_find_slot (htab, entry_local, INSERT);
  if (*slot != nullptr)
    {
      struct elf_gnu_ifunc_cache *entry_found_p
	= (struct elf_gnu_ifunc_cache *) *slot;
      struct vornarch *arch = objfile->arch ();

      // A changed target is reported but still accepted: the newest address replaces the old one.
      if (entry_found_p->addr != addr)
	warning (_("gnu-indirect-function \"%s\" has changed its resolved "
		   "function_address from %s to %s"),
		 name, paddress (arch, entry_found_p->addr),
		 paddress (arch, addr));
    }

  /* The old entry stays on the obstack.  */
  struct elf_gnu_ifunc_cache *entry_p = (struct elf_gnu_ifunc_cache *)
    obstack_alloc (&objfile->objfile_obstack,
		   offsetof (struct elf_gnu_ifunc_cache, name) + name_len + 1);
  memcpy (entry_p, entry_local,
	  offsetof (struct elf_gnu_ifunc_cache, name) + name_len + 1);
  *slot = entry_p;

  return true;
}

// Finds NAME in the first objfile whose table has it. ADDR_P may be null when only the existence
// of a resolution matters, and it is left untouched on failure.
static bool
elf_gnu_ifunc_resolve_by_cache (const char *name, CORE_ADDR *addr_p)
{
  bool found = false;

  // The callback returns true to end the walk and false to go on to the next objfile.
  default_iterate_over_objfiles_in_search_order
    (nullptr, [name, &addr_p, &found] (struct objfile *objfile)
     {
       htab_t htab = elf_objfile_gnu_ifunc_cache_data.get (objfile);
       if (htab == nullptr)
	 return false;

       size_t name_len = strlen (name);
       struct elf_gnu_ifunc_cache *entry_p = (struct elf_gnu_ifunc_cache *)
	 alloca (offsetof (struct elf_gnu_ifunc_cache, name) + name_len + 1);
       // Only the name of the key is filled in; its addr stays unset, which is harmless as neither
       // table callback reads it.
       memcpy (entry_p->name, name, name_len + 1);

       void **slot = htab_find_slot (htab, entry_p, NO_INSERT);
       // With NO_INSERT a missing name gives a null slot, so a slot that is returned must hold an
       // entry.
       if (slot == nullptr)
	 return false;
       entry_p = (struct elf_gnu_ifunc_cache *) *slot;
       vorn_assert (entry_p != nullptr);

       if (addr_p != nullptr)
	 *addr_p = entry_p->addr;

       found = true;
       return true;
     }, nullptr);

  return found;
}

/* The unsigned integer of SIZE little- or big-endian bytes at BUF.  */

static ULONGEST
extract_address (const vorn_byte *buf, int size, bool big_endian)
{
  ULONGEST value = 0;
  // Takes the most significant byte first. The little-endian bytes 34 12 are read at index 1, then
  // 0, giving 0x12 and then 0x1234.
  for (int i = 0; i < size; i++)
    value = (value << 8) | buf[big_endian ? i : size - 1 - i];
  return value;
}

// Reads the GOT slots of NAME in the running program, without calling any code there. A slot
// counts only if elf_gnu_ifunc_record_cache accepts its content, so success also leaves the result
// cached.
static bool
elf_gnu_ifunc_resolve_by_got (const char *name, CORE_ADDR *addr_p)
{
  // The same suffix elf_rel_plt_read appends when it records the slots; the two must agree, or no
  // slot is found.
  std::string name_got_plt = std::string (name) + "@got.plt";
  bool found = false;

  default_iterate_over_objfiles_in_search_order
    (nullptr, [name, &name_got_plt, &addr_p, &found] (struct objfile *objfile)
     {
       bfd *obfd = objfile->obfd.get ();
       if (obfd == nullptr)
	 return false;
       // Bits to bytes: 64 bits per address make an 8-byte slot.
       size_t ptr_size = bfd_arch_bits_per_address (obfd) / 8;

       bound_minimal_symbol msym
	 = lookup_minimal_symbol (name_got_plt.c_str (), nullptr, objfile);
       if (msym.minsym == nullptr)
	 return false;
       if (msym.minsym->type () != mst_slot_got_plt)
	 return false;
       if (bfd_get_section_by_name (obfd, ".plt") == nullptr)
	 return false;
       if (!msym.minsym->has_size () || msym.minsym->size () != ptr_size)
	 return false;

       CORE_ADDR pointer_address = msym.value_address ();
       std::vector<vorn_byte> buf (ptr_size);
       // The slot is read from the target's memory because its content can change as the program
       // runs. A failed read only rules out this objfile.
       if (target_read_memory (pointer_address, buf.data (), ptr_size) != 0)
	 return false;
       CORE_ADDR addr = extract_address (buf.data (), ptr_size,
					 bfd_big_endian (obfd));

       // This refuses a slot that still leads to a PLT stub. The walk then goes on, as another
       // objfile may have a slot for the same name that is already resolved.
       if (elf_gnu_ifunc_record_cache (name, addr))
	 {
	   if (addr_p != nullptr)
	     *addr_p = addr;

	   found = true;
	   return true;
	 }

       return false;
     }, nullptr);

  return found;
}

static bool
elf_gnu_ifunc_resolve_name (const char *name, CORE_ADDR *addr_p)
{
  // The cache comes first because it needs no access to target memory.
  if (elf_gnu_ifunc_resolve_by_cache (name, addr_p))
    return true;

  if (elf_gnu_ifunc_resolve_by_got (name, addr_p))
    return true;

  return false;
}

// Returns the target of the ifunc whose resolver is at PC. When neither the cache nor a GOT slot
// knows it, the resolver is run in the program, so this needs a process that can execute calls.
static CORE_ADDR
elf_gnu_ifunc_resolve_addr (struct vornarch *arch, CORE_ADDR pc)
{
  /* A known function may have been resolved before.  */
  const char *name_at_pc = nullptr;
  bound_minimal_symbol msym = lookup_minimal_symbol_by_pc (pc);
  // Only the exact start of a symbol gives a usable name. Otherwise name_at_pc stays null, and the
  // result is neither looked up nor cached.
  if (msym.minsym != nullptr && msym.value_address () == pc)
    {
      name_at_pc = msym.minsym->linkage_name ();
      CORE_ADDR address;
      if (elf_gnu_ifunc_resolve_name (name_at_pc, &address))
	return address;
    }

  /* Otherwise call the resolver with the process's hardware
     capabilities, as the dynamic loader does.  */
  const CORE_ADDR at_hwcap = 16;
  CORE_ADDR hwcap = 0;
  // Without the auxiliary vector entry the resolver is called with 0, meaning no capabilities
  // reported.
  if (target_auxv_search (at_hwcap, &hwcap) != 1)
    hwcap = 0;
  type *func_func_type = builtin_type (arch)->builtin_func_func;
  value *function = value_at_lazy (func_func_type, pc);
  value *hwcap_val
    = value_from_longest (builtin_type (arch)->builtin_unsigned_long, hwcap);
  value *address_val = call_function_by_hand (function, nullptr, hwcap_val);
  CORE_ADDR address = value_as_address (address_val);
  // The resolver returns a function pointer, which on some architectures is not the code address
  // itself; it is converted before the non-address bits are removed.
  address = vornarch_convert_from_func_ptr_addr
    (arch, address, current_inferior ()->top_target ());
  address = vornarch_addr_bits_remove (arch, address);

  // The outcome of caching is ignored: an address that is refused is still returned, and the next
  // request calls the resolver again.
  if (name_at_pc != nullptr)
    elf_gnu_ifunc_record_cache (name_at_pc, address);

  return address;
}

/* The resolver of an ifunc a breakpoint is on was entered: watch its
   return to its caller, once per thread and caller.  */

static void
elf_gnu_ifunc_resolver_stop (code_breakpoint *b)
{
  vorn_assert (b->type == bp_gnu_ifunc_resolver);

  frame_info_ptr prev_frame = get_prev_frame (get_current_frame ());
  struct frame_id prev_frame_id = get_stack_frame_id (prev_frame);
  CORE_ADDR prev_pc = get_frame_pc (prev_frame);
  int thread_id = inferior_thread ()->global_num;

  // The breakpoints form a ring through related_breakpoint: B itself and one return breakpoint for
  // each call being watched. The walk starts after B and ends on reaching it again.
  for (breakpoint *b_return = b->related_breakpoint; b_return != b;
       b_return = b_return->related_breakpoint)
    {
      vorn_assert (b_return->type == bp_gnu_ifunc_resolver_return);
      vorn_assert (b_return->loc != nullptr && b_return->loc->next == nullptr);
      vorn_assert (frame_id_p (b_return->frame_id));

      // All three must match. A recursive call from the same place has another frame id and so
      // gets a breakpoint of its own.
      if (b_return->thread == thread_id
	  && b_return->loc->requested_address == prev_pc
	  && b_return->frame_id == prev_frame_id)
	return;
    }

  /* The frames above are not used once the breakpoint is set.  */
  symtab_and_line sal;
  sal.pspace = current_inferior ()->pspace;
  sal.pc = prev_pc;
  sal.section = find_pc_overlay (sal.pc);
  sal.explicit_pc = 1;
  // Ownership is released because the breakpoint must outlive this function;
  // elf_gnu_ifunc_resolver_return_stop deletes it.
  breakpoint *b_return
    = set_momentary_breakpoint (get_frame_arch (prev_frame), sal,
				prev_frame_id,
				bp_gnu_ifunc_resolver_return).release ();
  prev_frame = nullptr;

  vorn_assert (b_return->related_breakpoint == b_return);
  // Inserts right after B. With the ring B, R1, a new R2 first points to R1 and then B points to
  // R2, giving B, R2, R1. Swapping the two assignments would lose R1.
  b_return->related_breakpoint = b->related_breakpoint;
  b->related_breakpoint = b_return;
}

/* The resolver returned: the breakpoint moves to the function it chose.  */

static void
elf_gnu_ifunc_resolver_return_stop (code_breakpoint *b)
{
  thread_info *thread = inferior_thread ();
  struct vornarch *arch = get_frame_arch (get_current_frame ());
  struct type *func_func_type = builtin_type (arch)->builtin_func_func;
  struct type *value_type = func_func_type->target_type ();
  struct regcache *regcache = get_thread_regcache (thread);

  vorn_assert (b->type == bp_gnu_ifunc_resolver_return);

  /* Only the resolver breakpoint itself stays in the ring.  */
  while (b->related_breakpoint != b)
    {
      // Fetched before the switch, since B may be deleted there.
      breakpoint *b_next = b->related_breakpoint;

      switch (b->type)
	{
	case bp_gnu_ifunc_resolver:
	  break;
	case bp_gnu_ifunc_resolver_return:
	  delete_breakpoint (b);
	  break;
	default:
	  internal_error (_("handle_inferior_event: Invalid "
			    "gnu-indirect-function breakpoint type %d"),
			  (int) b->type);
	}
      // The loop relies on delete_breakpoint unlinking what it deletes. Starting at R1 in the ring
      // B, R2, R1, it deletes R1, passes over B, deletes R2 and stops at B, now alone. From then
      // on the variable b means the resolver breakpoint, not the argument.
      b = static_cast<code_breakpoint *> (b_next);
    }
  vorn_assert (b->type == bp_gnu_ifunc_resolver);
  vorn_assert (b->loc->next == nullptr);

  struct value *func_func
    = allocate_value (func_func_type);
  VALUE_LVAL (func_func) = lval_memory;
  // The function value stands for the resolver, so that the architecture can tell how its return
  // value is passed.
  set_value_address (func_func, b->loc->related_address);

  struct value *value = allocate_value (value_type);
  // The value is fetched from the thread's registers, which hold it only while the thread is
  // stopped at the return.
  vornarch_return_value (arch, func_func, value_type, regcache,
			 value_contents_raw (value).data (), nullptr);
  CORE_ADDR resolved_address = value_as_address (value);
  CORE_ADDR resolved_pc = vornarch_convert_from_func_ptr_addr
    (arch, resolved_address, current_inferior ()->top_target ());
  resolved_pc = vornarch_addr_bits_remove (arch, resolved_pc);

  vorn_assert (current_program_space == b->pspace || b->pspace == nullptr);
  // Cached under the location's text, so a later look-up succeeds only with that same string.
  if (b->locspec != nullptr)
    elf_gnu_ifunc_record_cache (b->locspec->to_string (), resolved_pc);

  // From here on this is an ordinary breakpoint; both stop handlers assert on the earlier types
  // and would not accept it again.
  b->type = bp_breakpoint;
  symtab_and_line sal = find_function_start_sal (resolved_pc, nullptr, true);
  update_breakpoint_locations (b, current_program_space,
			       vorn::array_view<const symtab_and_line> (&sal, 1),
			       {});
}

// Raises an error and never returns, which is why there is no return value.
static CORE_ADDR
stub_gnu_ifunc_resolve_addr (struct vornarch *arch, CORE_ADDR pc)
{
  error (_("VORN cannot resolve STT_GNU_IFUNC symbol at address %s without "
	   "the ELF support compiled in."),
	 paddress (arch, pc));
}

static bool
stub_gnu_ifunc_resolve_name (const char *function_name,
			     CORE_ADDR *function_address_p)
{
  error (_("VORN cannot resolve STT_GNU_IFUNC symbol \"%s\" without "
	   "the ELF support compiled in."),
	 function_name);
}

// The initializers are positional and must follow the member order of gnu_ifunc_fns.
const struct gnu_ifunc_fns elf_gnu_ifunc_fns =
{
  elf_gnu_ifunc_resolve_addr,
  elf_gnu_ifunc_resolve_name,
  elf_gnu_ifunc_resolver_stop,
  elf_gnu_ifunc_resolver_return_stop,
};

static const struct gnu_ifunc_fns stub_gnu_ifunc_fns =
{
  stub_gnu_ifunc_resolve_addr,
  stub_gnu_ifunc_resolve_name,
  elf_gnu_ifunc_resolver_stop,
  elf_gnu_ifunc_resolver_return_stop,
};

// Starts with the stubs, so the pointer is usable at any time; _initialize_elfread switches it to
// the ELF table.
const struct gnu_ifunc_fns *gnu_ifunc_fns_p = &stub_gnu_ifunc_fns;
