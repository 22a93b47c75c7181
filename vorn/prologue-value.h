// Prologue values: symbolic values for prologue analysers (unknown, a
// constant, or a register's entry value plus a constant), and a model of
// a memory area addressed relative to one register.
#pragma once

#include "vorn/defs.h"

struct vornarch;

enum prologue_value_kind
{
  pvk_unknown,
  pvk_constant,
  pvk_register,
};

struct prologue_value
{
  enum prologue_value_kind kind;

  /* For pvk_register, the register whose entry value is the base.  */
  int reg;

  /* The constant, or the offset from the register; arithmetic wraps at
     the address width.  */
  CORE_ADDR k;
};

typedef struct prologue_value pv_t;

extern pv_t pv_unknown ();
extern pv_t pv_constant (CORE_ADDR k);
extern pv_t pv_register (int reg, CORE_ADDR k);

extern pv_t pv_add (pv_t a, pv_t b);
extern pv_t pv_add_constant (pv_t v, CORE_ADDR k);
extern pv_t pv_subtract (pv_t a, pv_t b);
extern pv_t pv_logical_and (pv_t a, pv_t b);

extern int pv_is_identical (pv_t a, pv_t b);
extern int pv_is_constant (pv_t a);
extern int pv_is_register (pv_t a, int r);
extern int pv_is_register_k (pv_t a, int r, CORE_ADDR k);

enum pv_boolean
{
  pv_maybe,
  pv_definite_yes,
  pv_definite_no,
};

/* Whether an access of SIZE bytes at ADDR is element *I of the array of
   ARRAY_LEN elements of ELT_SIZE bytes at ARRAY_ADDR.  */
extern enum pv_boolean pv_is_array_ref (pv_t addr, CORE_ADDR size,
					pv_t array_addr, CORE_ADDR array_len,
					CORE_ADDR elt_size, int *i);

/* Byte ranges of an area, relative to the entry value of BASE_REG,
   holding prologue values.  */
class pv_area
{
public:
  pv_area (int base_reg, int addr_bit);
  ~pv_area ();

  DISABLE_COPY_AND_ASSIGN (pv_area);

  /* Store VALUE in the SIZE bytes at ADDR; a store through an address
     not relative to the base could hit anything and forgets the whole
     area.  */
  void store (pv_t addr, CORE_ADDR size, pv_t value);

  /* The value of exactly the SIZE bytes at ADDR, or unknown.  */
  pv_t fetch (pv_t addr, CORE_ADDR size);

  bool store_would_trash (pv_t addr);

  /* Whether REG's entry value was saved in the area, and where.  */
  bool find_reg (struct vornarch *vornarch, int reg, CORE_ADDR *offset_p);

  /* Call FUNC (CLOSURE, ADDR, SIZE, VALUE) for each entry.  */
  void scan (void (*func) (void *closure, pv_t addr, CORE_ADDR size,
			   pv_t value),
	     void *closure);

private:
  struct area_entry;

  void clear_entries ();
  struct area_entry *find_entry (CORE_ADDR offset);
  int overlaps (struct area_entry *entry, CORE_ADDR offset, CORE_ADDR size);

  int m_base_reg;
  CORE_ADDR m_addr_mask;

  /* Any entry of the ring, or null when the area is empty.  */
  struct area_entry *m_entry;
};
