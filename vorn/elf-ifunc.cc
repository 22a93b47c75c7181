// GNU indirect functions: their resolved targets cached per objfile, found
// through the GOT slot of their PLT entry or, failing that, by calling the
// resolver in the program.

#include "vorn/defs.h"
#include "vorn/elfread.h"

#include "vorn/infcall.h"
#include "vorn/inferior.h"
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
  CORE_ADDR addr;
  char name[1];
};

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
  if (msym.value_address () != addr)
    return false;
  struct objfile *objfile = msym.objfile;

  /* The GOT slot still points at the PLT stub: not resolved yet.  */
  const char *name_at_plt = msym.minsym->linkage_name ();
  size_t len = strlen (name_at_plt);
  if (len > 4 && strcmp (name_at_plt + len - 4, "@plt") == 0)
    return false;

  htab_t htab = elf_objfile_gnu_ifunc_cache_data.get (objfile);
  if (htab == nullptr)
    {
      htab = htab_create_alloc (1, elf_gnu_ifunc_cache_hash,
				elf_gnu_ifunc_cache_eq,
				nullptr, xcalloc, xfree);
      elf_objfile_gnu_ifunc_cache_data.set (objfile, htab);
    }

  size_t name_len = strlen (name);
  struct elf_gnu_ifunc_cache *entry_local = (struct elf_gnu_ifunc_cache *)
    alloca (offsetof (struct elf_gnu_ifunc_cache, name) + name_len + 1);
  entry_local->addr = addr;
  memcpy (entry_local->name, name, name_len + 1);

  void **slot = htab_find_slot (htab, entry_local, INSERT);
  if (*slot != nullptr)
    {
      struct elf_gnu_ifunc_cache *entry_found_p
	= (struct elf_gnu_ifunc_cache *) *slot;
      struct vornarch *arch = objfile->arch ();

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

static bool
elf_gnu_ifunc_resolve_by_cache (const char *name, CORE_ADDR *addr_p)
{
  bool found = false;

  default_iterate_over_objfiles_in_search_order
    (nullptr, [name, &addr_p, &found] (struct objfile *objfile)
     {
       htab_t htab = elf_objfile_gnu_ifunc_cache_data.get (objfile);
       if (htab == nullptr)
	 return false;

       size_t name_len = strlen (name);
       struct elf_gnu_ifunc_cache *entry_p = (struct elf_gnu_ifunc_cache *)
	 alloca (offsetof (struct elf_gnu_ifunc_cache, name) + name_len + 1);
       memcpy (entry_p->name, name, name_len + 1);

       void **slot = htab_find_slot (htab, entry_p, NO_INSERT);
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
  for (int i = 0; i < size; i++)
    value = (value << 8) | buf[big_endian ? i : size - 1 - i];
  return value;
}

static bool
elf_gnu_ifunc_resolve_by_got (const char *name, CORE_ADDR *addr_p)
{
  std::string name_got_plt = std::string (name) + "@got.plt";
  bool found = false;

  default_iterate_over_objfiles_in_search_order
    (nullptr, [name, &name_got_plt, &addr_p, &found] (struct objfile *objfile)
     {
       bfd *obfd = objfile->obfd.get ();
       if (obfd == nullptr)
	 return false;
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
       if (target_read_memory (pointer_address, buf.data (), ptr_size) != 0)
	 return false;
       CORE_ADDR addr = extract_address (buf.data (), ptr_size,
					 bfd_big_endian (obfd));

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
  if (elf_gnu_ifunc_resolve_by_cache (name, addr_p))
    return true;

  if (elf_gnu_ifunc_resolve_by_got (name, addr_p))
    return true;

  return false;
}

static CORE_ADDR
elf_gnu_ifunc_resolve_addr (struct vornarch *arch, CORE_ADDR pc)
{
  /* A known function may have been resolved before.  */
  const char *name_at_pc = nullptr;
  bound_minimal_symbol msym = lookup_minimal_symbol_by_pc (pc);
  if (msym.minsym != nullptr && msym.value_address () == pc)
    {
      name_at_pc = msym.minsym->linkage_name ();
      CORE_ADDR address;
      if (elf_gnu_ifunc_resolve_name (name_at_pc, &address))
	return address;
    }

  /* Otherwise call the resolver with the hardware capabilities, which
     no process can be asked for here: the resolver sees none.  */
  type *func_func_type = builtin_type (arch)->builtin_func_func;
  value *function = value_at_lazy (func_func_type, pc);
  value *hwcap_val
    = value_from_longest (builtin_type (arch)->builtin_unsigned_long, 0);
  value *address_val = call_function_by_hand (function, nullptr, hwcap_val);
  CORE_ADDR address = value_as_address (address_val);
  address = vornarch_convert_from_func_ptr_addr
    (arch, address, current_inferior ()->top_target ());
  address = vornarch_addr_bits_remove (arch, address);

  if (name_at_pc != nullptr)
    elf_gnu_ifunc_record_cache (name_at_pc, address);

  return address;
}

static void
elf_gnu_ifunc_resolver_stop (code_breakpoint *b)
{
  internal_error (_("elf_gnu_ifunc_resolver_stop cannot be reached."));
}

static void
elf_gnu_ifunc_resolver_return_stop (code_breakpoint *b)
{
  internal_error (_("elf_gnu_ifunc_resolver_return_stop cannot be reached."));
}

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

const struct gnu_ifunc_fns *gnu_ifunc_fns_p = &stub_gnu_ifunc_fns;
