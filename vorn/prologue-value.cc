// Prologue values: the arithmetic of symbolic values and the area of
// byte ranges relative to a base register, kept as a ring ordered by
// offset whose searches compare distances modulo the address width, so
// that ranges around the wrap point order right.

#include "vorn/defs.h"
#include "vorn/prologue-value.h"

#include "vorn/regcache.h"

/* Values.  */

pv_t
pv_unknown ()
{
  pv_t v = { pvk_unknown, 0, 0 };
  return v;
}

pv_t
pv_constant (CORE_ADDR k)
{
  pv_t v;
  v.kind = pvk_constant;
  v.reg = -1;
  v.k = k;
  return v;
}

pv_t
pv_register (int reg, CORE_ADDR k)
{
  pv_t v;
  v.kind = pvk_register;
  v.reg = reg;
  v.k = k;
  return v;
}

/* Put a constant second.  */

static void
constant_last (pv_t *a, pv_t *b)
{
  if (a->kind == pvk_constant && b->kind != pvk_constant)
    std::swap (*a, *b);
}

pv_t
pv_add (pv_t a, pv_t b)
{
  constant_last (&a, &b);

  if (a.kind == pvk_register && b.kind == pvk_constant)
    return pv_register (a.reg, a.k + b.k);
  if (a.kind == pvk_constant && b.kind == pvk_constant)
    return pv_constant (a.k + b.k);

  /* The sum of two registers is beyond what the kit tracks.  */
  return pv_unknown ();
}

pv_t
pv_add_constant (pv_t v, CORE_ADDR k)
{
  return pv_add (v, pv_constant (k));
}

pv_t
pv_subtract (pv_t a, pv_t b)
{
  if (a.kind == pvk_constant && b.kind == pvk_constant)
    return pv_constant (a.k - b.k);
  if (a.kind == pvk_register && b.kind == pvk_constant)
    return pv_register (a.reg, a.k - b.k);

  /* The register cancels out.  */
  if (a.kind == pvk_register && b.kind == pvk_register && a.reg == b.reg)
    return pv_constant (a.k - b.k);

  return pv_unknown ();
}

pv_t
pv_logical_and (pv_t a, pv_t b)
{
  constant_last (&a, &b);

  if (a.kind == pvk_constant && b.kind == pvk_constant)
    return pv_constant (a.k & b.k);
  if (b.kind == pvk_constant && b.k == 0)
    return pv_constant (0);
  if (b.kind == pvk_constant && b.k == ~(CORE_ADDR) 0)
    return a;

  /* x & x is x.  */
  if (a.kind == pvk_register && b.kind == pvk_register && a.reg == b.reg
      && a.k == b.k)
    return a;

  return pv_unknown ();
}

int
pv_is_identical (pv_t a, pv_t b)
{
  if (a.kind != b.kind)
    return 0;

  switch (a.kind)
    {
    case pvk_unknown:
      return 1;
    case pvk_constant:
      return a.k == b.k;
    case pvk_register:
      return a.reg == b.reg && a.k == b.k;
    default:
      internal_error (_("%s: unexpected prologue value kind"), __func__);
    }
}

int
pv_is_constant (pv_t a)
{
  return a.kind == pvk_constant;
}

int
pv_is_register (pv_t a, int r)
{
  return a.kind == pvk_register && a.reg == r;
}

int
pv_is_register_k (pv_t a, int r, CORE_ADDR k)
{
  return a.kind == pvk_register && a.reg == r && a.k == k;
}

enum pv_boolean
pv_is_array_ref (pv_t addr, CORE_ADDR size, pv_t array_addr,
		 CORE_ADDR array_len, CORE_ADDR elt_size, int *i)
{
  pv_t offset = pv_subtract (addr, array_addr);

  if (offset.kind != pvk_constant)
    return pv_maybe;

  /* Wholly before or wholly after the array: on the number circle these
     are one range.  */
  if (offset.k <= -size && offset.k >= array_len * elt_size)
    return pv_definite_no;

  if (offset.k % elt_size != 0 || size != elt_size)
    return pv_maybe;

  *i = offset.k / elt_size;
  return pv_definite_yes;
}

/* Areas.  */

struct pv_area::area_entry
{
  area_entry *prev, *next;
  CORE_ADDR offset;
  CORE_ADDR size;
  pv_t value;
};

pv_area::pv_area (int base_reg, int addr_bit)
  : m_base_reg (base_reg),
    m_addr_mask (addr_bit >= 64 ? ~(CORE_ADDR) 0
		 : ((CORE_ADDR) 1 << addr_bit) - 1),
    m_entry (nullptr)
{
}

pv_area::~pv_area ()
{
  clear_entries ();
}

void
pv_area::clear_entries ()
{
  area_entry *e = m_entry;

  if (e != nullptr)
    {
      /* Break the ring, then free it in order.  */
      e->prev->next = nullptr;
      while (e != nullptr)
	{
	  area_entry *next = e->next;
	  xfree (e);
	  e = next;
	}
      m_entry = nullptr;
    }
}

pv_area::area_entry *
pv_area::find_entry (CORE_ADDR offset)
{
  area_entry *e = m_entry;

  if (e == nullptr)
    return nullptr;

  /* The distance of each entry's offset from OFFSET, going forward;
     moving towards the nearest one at or after OFFSET, in either
     direction, ends because each step shortens the distance.  */
  auto distance = [&] (area_entry *x)
    { return (x->offset - offset) & m_addr_mask; };

  while (distance (e->next) < distance (e))
    e = e->next;
  while (distance (e->prev) < distance (e))
    e = e->prev;

  m_entry = e;
  return e;
}

int
pv_area::overlaps (area_entry *entry, CORE_ADDR offset, CORE_ADDR size)
{
  return (((entry->offset - offset) & m_addr_mask) < size
	  || ((offset - entry->offset) & m_addr_mask) < entry->size);
}

bool
pv_area::store_would_trash (pv_t addr)
{
  /* An address not relative to the base register may be anywhere.  */
  return (addr.kind == pvk_unknown
	  || addr.kind == pvk_constant
	  || (addr.kind == pvk_register && addr.reg != m_base_reg));
}

void
pv_area::store (pv_t addr, CORE_ADDR size, pv_t value)
{
  CORE_ADDR offset = addr.k;

  if (store_would_trash (addr))
    {
      clear_entries ();
      return;
    }

  /* The stored range replaces every range it overlaps.  */
  area_entry *e = find_entry (offset);
  while (e != nullptr && overlaps (e, offset, size))
    {
      area_entry *next = e->next == e ? nullptr : e->next;

      e->prev->next = e->next;
      e->next->prev = e->prev;
      xfree (e);
      e = next;
    }
  m_entry = e;

  /* An unknown value is what no entry means.  */
  if (value.kind == pvk_unknown)
    return;

  area_entry *n = XNEW (area_entry);
  n->offset = offset;
  n->size = size;
  n->value = value;

  if (e != nullptr)
    {
      n->prev = e->prev;
      n->next = e;
      e->prev->next = n;
      e->prev = n;
    }
  else
    {
      n->prev = n->next = n;
      m_entry = n;
    }
}

pv_t
pv_area::fetch (pv_t addr, CORE_ADDR size)
{
  if (m_entry == nullptr || store_would_trash (addr))
    return pv_unknown ();

  area_entry *e = find_entry (addr.k);

  /* Partial and overlapping reads are beyond what the area tracks.  */
  if (e->offset == addr.k && e->size == size)
    return e->value;
  return pv_unknown ();
}

bool
pv_area::find_reg (struct vornarch *vornarch, int reg, CORE_ADDR *offset_p)
{
  area_entry *e = m_entry;

  if (e != nullptr)
    do
      {
	if (e->value.kind == pvk_register
	    && e->value.reg == reg
	    && e->value.k == 0
	    && e->size == (CORE_ADDR) register_size (vornarch, reg))
	  {
	    if (offset_p != nullptr)
	      *offset_p = e->offset;
	    return true;
	  }

	e = e->next;
      }
    while (e != m_entry);

  return false;
}

void
pv_area::scan (void (*func) (void *closure, pv_t addr, CORE_ADDR size,
			     pv_t value),
	       void *closure)
{
  area_entry *e = m_entry;

  if (e != nullptr)
    do
      {
	func (closure, pv_register (m_base_reg, e->offset), e->size,
	      e->value);
	e = e->next;
      }
    while (e != m_entry);
}
