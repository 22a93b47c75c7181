// 64-bit x86 GNU/Linux: the OS ABI handler of the x86-64 machines and the
// register blocks of core-file notes.  The Linux signal frames and system
// calls come with the Linux support.

#include "vorn/defs.h"

#include "vorn/amd64-tdep.h"
#include "vorn/linux-tdep.h"
#include "vorn/osabi.h"
#include "vorn/regcache.h"
#include "vorn/regset.h"
#include "vorn/solib-svr4.h"
#include "vorn/vornarch.h"
#include "vorn/xml-syscall.h"

/* The general registers as the kernel saves them (its register record):
   27 eight-byte slots.  */
static const struct regcache_map_entry amd64_linux_gregmap[] = {
  { 1, AMD64_R8_REGNUM + 7, 8 }, { 1, AMD64_R8_REGNUM + 6, 8 },
  { 1, AMD64_R8_REGNUM + 5, 8 }, { 1, AMD64_R8_REGNUM + 4, 8 },
  { 1, AMD64_RBP_REGNUM, 8 }, { 1, AMD64_RBX_REGNUM, 8 },
  { 1, AMD64_R8_REGNUM + 3, 8 }, { 1, AMD64_R8_REGNUM + 2, 8 },
  { 1, AMD64_R8_REGNUM + 1, 8 }, { 1, AMD64_R8_REGNUM, 8 },
  { 1, AMD64_RAX_REGNUM, 8 }, { 1, AMD64_RCX_REGNUM, 8 },
  { 1, AMD64_RDX_REGNUM, 8 }, { 1, AMD64_RSI_REGNUM, 8 },
  { 1, AMD64_RDI_REGNUM, 8 },
  { 1, REGCACHE_MAP_SKIP, 8 },		/* The system call number.  */
  { 1, AMD64_RIP_REGNUM, 8 }, { 1, AMD64_CS_REGNUM, 8 },
  { 1, AMD64_EFLAGS_REGNUM, 8 }, { 1, AMD64_RSP_REGNUM, 8 },
  { 1, AMD64_SS_REGNUM, 8 },
  { 2, REGCACHE_MAP_SKIP, 8 },		/* The fs and gs bases.  */
  { 1, AMD64_DS_REGNUM, 8 }, { 1, AMD64_ES_REGNUM, 8 },
  { 1, AMD64_FS_REGNUM, 8 }, { 1, AMD64_GS_REGNUM, 8 },
  { 0, 0, 0 }
};

static constexpr int amd64_linux_sizeof_gregset = 27 * 8;

/* The x87 and SSE state in the 512-byte layout of the save instruction.
   The abridged tag word is not a register of ours: the full tag word
   stays unavailable.  */
static const struct regcache_map_entry amd64_linux_fpregmap[] = {
  { 1, AMD64_FCTRL_REGNUM, 2 }, { 1, AMD64_FSTAT_REGNUM, 2 },
  { 1, REGCACHE_MAP_SKIP, 2 },		/* The abridged tag word.  */
  { 1, AMD64_FCTRL_REGNUM + 7, 2 },	/* fop.  */
  { 1, AMD64_FCTRL_REGNUM + 4, 4 },	/* fioff.  */
  { 1, AMD64_FCTRL_REGNUM + 3, 4 },	/* fiseg.  */
  { 1, AMD64_FCTRL_REGNUM + 6, 4 },	/* fooff.  */
  { 1, AMD64_FCTRL_REGNUM + 5, 4 },	/* foseg.  */
  { 1, AMD64_MXCSR_REGNUM, 4 },
  { 1, REGCACHE_MAP_SKIP, 4 },		/* The MXCSR mask.  */
  { 8, AMD64_ST0_REGNUM, 16 },
  { 16, AMD64_XMM0_REGNUM, 16 },
  { 6, REGCACHE_MAP_SKIP, 16 },
  { 0, 0, 0 }
};

static constexpr int amd64_linux_sizeof_fpregset = 512;

static const struct regset amd64_linux_gregset = {
  amd64_linux_gregmap, regcache_supply_regset, regcache_collect_regset, 0
};

static const struct regset amd64_linux_fpregset = {
  amd64_linux_fpregmap, regcache_supply_regset, regcache_collect_regset, 0
};

static void
amd64_linux_iterate_over_regset_sections
  (struct vornarch *vornarch, iterate_over_regset_sections_cb *cb,
   void *cb_data, const struct regcache *regcache)
{
  cb (".reg", amd64_linux_sizeof_gregset, amd64_linux_sizeof_gregset,
      &amd64_linux_gregset, nullptr, cb_data);
  cb (".reg2", amd64_linux_sizeof_fpregset, amd64_linux_sizeof_fpregset,
      &amd64_linux_fpregset, nullptr, cb_data);
}

static void
amd64_linux_init_abi (struct vornarch_info info, struct vornarch *vornarch)
{
  linux_init_abi (info, vornarch, 2);
  set_solib_svr4_fetch_link_map_offsets (vornarch,
					 linux_lp64_fetch_link_map_offsets);
  set_xml_syscall_file_name (vornarch, "syscalls/amd64-linux.xml");
  set_vornarch_iterate_over_regset_sections
    (vornarch, amd64_linux_iterate_over_regset_sections);
  amd64_append_unwinders (vornarch);
}

void _initialize_amd64_linux_tdep ();
void
_initialize_amd64_linux_tdep ()
{
  vornarch_register_osabi (bfd_arch_i386, bfd_mach_x86_64,
			   VORN_OSABI_LINUX, amd64_linux_init_abi);
}
