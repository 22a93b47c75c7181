// Register caches as seen without a live program: the per-register
// status, the cache of one thread's registers, and invalidating them all.
// No target supplies registers yet.
#pragma once

#include "vorn/defs.h"

struct vornarch;

enum register_status : signed char
{
  /* The register value is not in the cache, and we don't know yet
     whether it's available in the target (or traceframe).  */
  REG_UNKNOWN = 0,
  REG_VALID = 1,
  REG_UNAVAILABLE = -1,
};

/* The registers of one thread.  */
struct reg_buffer
{
  explicit reg_buffer (struct vornarch *arch) : m_arch (arch) {}
  virtual ~reg_buffer () = default;

  struct vornarch *arch () const { return m_arch; }

private:
  struct vornarch *m_arch;
};

struct readable_regcache : public reg_buffer
{
  using reg_buffer::reg_buffer;

  /* Store raw register REGNUM's contents BUF.  */
  void raw_supply (int regnum, const void *buf);
};

struct regcache : public readable_regcache
{
  using readable_regcache::readable_regcache;
};

/* The size of register REGNUM of ARCH in bytes.  */
extern int register_size (struct vornarch *arch, int regnum);

extern CORE_ADDR regcache_read_pc (readable_regcache *regcache);
extern void regcache_write_pc (struct regcache *regcache, CORE_ADDR pc);

/* The registers of the current thread; an error without one.  */
extern struct regcache *get_current_regcache ();

/* Forget every cached register.  */
extern void registers_changed ();
