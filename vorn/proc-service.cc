// The process-service callbacks that the C library's thread-debugging
// library, loaded into the debugger, calls to read and write the
// inferior.  They are exported from the debugger's dynamic symbol table
// under their plain names.

#include "vorn/defs.h"

#include "vorn/inferior.h"
#include "vorn/minsyms.h"
#include "vorn/progspace.h"
#include "vorn/regcache.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vorn/vorn_proc_service.h"

/* An inferior address carried as a host pointer.  */

static CORE_ADDR
ps_addr_to_core_addr (psaddr_t addr)
{
  return (CORE_ADDR) (uintptr_t) addr;
}

/* Move LEN bytes at ADDR of the handle's inferior into BUF (READ) or out
   of it, through the handle's thread.  */

static ps_err_e
ps_xfer_memory (const struct ps_prochandle *ph, psaddr_t addr,
		vorn_byte *buf, size_t len, int write)
{
  scoped_restore_current_inferior restore_inferior;
  set_current_inferior (ph->thread->inf);

  scoped_restore_current_program_space restore_current_progspace;
  set_current_program_space (ph->thread->inf->pspace);

  scoped_restore save_inferior_ptid = make_scoped_restore (&inferior_ptid);
  inferior_ptid = ph->thread->ptid;

  CORE_ADDR core_addr = ps_addr_to_core_addr (addr);

  int ret;
  if (write)
    ret = target_write_memory (core_addr, buf, len);
  else
    ret = target_read_memory (core_addr, buf, len);
  return ret == 0 ? PS_OK : PS_ERR;
}

/* The register cache of LWPID of the handle's process.  */

static struct regcache *
ps_lwp_regcache (struct ps_prochandle *ph, lwpid_t lwpid)
{
  inferior *inf = ph->thread->inf;
  ptid_t ptid (inf->pid, lwpid);
  return get_thread_arch_regcache (inf->process_target (), ptid,
				   inf->vornarch != nullptr
				   ? inf->vornarch
				   : target_thread_architecture (ptid));
}

extern "C" {

ps_err_e
ps_pglobal_lookup (struct ps_prochandle *ph, const char *obj,
		   const char *name, psaddr_t *sym_addr)
{
  inferior *inf = ph->thread->inf;

  scoped_restore_current_program_space restore_pspace;
  set_current_program_space (inf->pspace);

  /* The object name is not needed: symbols are unique enough.  */
  bound_minimal_symbol ms = lookup_minimal_symbol (name, nullptr, nullptr);
  if (ms.minsym == nullptr)
    return PS_NOSYM;

  *sym_addr = (psaddr_t) (uintptr_t) ms.value_address ();
  return PS_OK;
}

ps_err_e
ps_pdread (struct ps_prochandle *ph, psaddr_t addr, void *buf, size_t size)
{
  return ps_xfer_memory (ph, addr, (vorn_byte *) buf, size, 0);
}

ps_err_e
ps_pdwrite (struct ps_prochandle *ph, psaddr_t addr, const void *buf,
	    size_t size)
{
  return ps_xfer_memory (ph, addr, (vorn_byte *) buf, size, 1);
}

ps_err_e
ps_lgetregs (struct ps_prochandle *ph, lwpid_t lwpid, prgregset_t gregset)
{
  struct regcache *regcache = ps_lwp_regcache (ph, lwpid);

  target_fetch_registers (regcache, -1);
  fill_gregset (regcache, (prgregset_t *) gregset, -1);

  return PS_OK;
}

ps_err_e
ps_lsetregs (struct ps_prochandle *ph, lwpid_t lwpid,
	     const prgregset_t gregset)
{
  struct regcache *regcache = ps_lwp_regcache (ph, lwpid);

  supply_gregset (regcache, (const prgregset_t *) gregset);
  target_store_registers (regcache, -1);

  return PS_OK;
}

ps_err_e
ps_lgetfpregs (struct ps_prochandle *ph, lwpid_t lwpid,
	       prfpregset_t *fpregset)
{
  struct regcache *regcache = ps_lwp_regcache (ph, lwpid);

  target_fetch_registers (regcache, -1);
  fill_fpregset (regcache, fpregset, -1);

  return PS_OK;
}

ps_err_e
ps_lsetfpregs (struct ps_prochandle *ph, lwpid_t lwpid,
	       const prfpregset_t *fpregset)
{
  struct regcache *regcache = ps_lwp_regcache (ph, lwpid);

  supply_fpregset (regcache, fpregset);
  target_store_registers (regcache, -1);

  return PS_OK;
}

pid_t
ps_getpid (struct ps_prochandle *ph)
{
  return ph->thread->ptid.pid ();
}

} /* extern "C" */
