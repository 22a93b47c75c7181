// The ELF symbol reader and the resolution of GNU indirect functions.
#pragma once

#include "vorn/defs.h"
#include "vorn/symfile.h"

struct vornarch;
struct code_breakpoint;

/* The segments of an ELF file, from its loadable program headers.  */
extern symfile_segment_data_up elf_symfile_segments (bfd *abfd);

/* How the target address of a GNU indirect function is found.  */
struct gnu_ifunc_fns
{
  /* The implementation the resolver at PC chooses.  */
  CORE_ADDR (*gnu_ifunc_resolve_addr) (struct vornarch *arch, CORE_ADDR pc);

  /* True with *FUNCTION_ADDRESS_P set when the implementation of the
     indirect function FUNCTION_NAME is known without running code.  */
  bool (*gnu_ifunc_resolve_name) (const char *function_name,
				  CORE_ADDR *function_address_p);

  /* The stop actions of the breakpoints that watch a resolver.  */
  void (*gnu_ifunc_resolver_stop) (code_breakpoint *b);
  void (*gnu_ifunc_resolver_return_stop) (code_breakpoint *b);
};

extern const struct gnu_ifunc_fns *gnu_ifunc_fns_p;

/* The implementation of the ELF reader, installed by its
   initialisation.  */
extern const struct gnu_ifunc_fns elf_gnu_ifunc_fns;

#define gnu_ifunc_resolve_addr gnu_ifunc_fns_p->gnu_ifunc_resolve_addr
#define gnu_ifunc_resolve_name gnu_ifunc_fns_p->gnu_ifunc_resolve_name
#define gnu_ifunc_resolver_stop gnu_ifunc_fns_p->gnu_ifunc_resolver_stop
#define gnu_ifunc_resolver_return_stop \
  gnu_ifunc_fns_p->gnu_ifunc_resolver_return_stop
