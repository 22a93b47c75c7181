// A table from section offsets to pointers, open-addressed and probed
// linearly: no allocation per entry and one free when it goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

/* Entries from offsets to non-null pointers of type T.  At most
   FULL / 4 of the slots are in use: half by default, so a lookup of an
   offset that is not there ends after a probe or two as well; a table
   that lives long may trade some of that for room.  */
template<typename T, unsigned full = 2>
class offset_table
{
public:
  /* Room for COUNT entries without growing.  */
  void reserve (size_t count)
  {
    size_t want = 16;
    while (full * want < 4 * count)
      want *= 2;
    if (want > m_slots.size ())
      rehash (want);
  }

  /* Enter VALUE at OFFSET, replacing a value entered there before.  */
  void insert (uint64_t offset, T value)
  {
    slot_for (offset) = value;
  }

  /* The value entered at OFFSET, null when new; an entry left null is
     no entry.  */
  T &slot_for (uint64_t offset)
  {
    if (4 * (m_count + 1) > full * m_slots.size ())
      rehash (m_slots.empty () ? 16 : 2 * m_slots.size ());
    slot &s = find_slot (offset);
    if (s.value == nullptr)
      {
	++m_count;
	s.offset = offset;
      }
    return s.value;
  }

  /* The number of entries made.  */
  size_t size () const { return m_count; }

  /* The value at OFFSET, or null.  */
  T find (uint64_t offset) const
  {
    if (m_slots.empty ())
      return nullptr;
    return const_cast<offset_table *> (this)->find_slot (offset).value;
  }

private:
  struct slot
  {
    uint64_t offset;
    T value;
  };

  /* Offsets of one unit are close together and rise steadily; the
     multiplication spreads them over the table's high bits.  */
  size_t home (uint64_t offset) const
  {
    return (size_t) ((offset * 0x9e3779b97f4a7c15ULL) >> m_shift);
  }

  slot &find_slot (uint64_t offset)
  {
    size_t mask = m_slots.size () - 1;
    for (size_t i = home (offset);; i = (i + 1) & mask)
      {
	slot &s = m_slots[i];
	if (s.value == nullptr || s.offset == offset)
	  return s;
      }
  }

  void rehash (size_t size)
  {
    std::vector<slot> old (size, slot {0, nullptr});
    old.swap (m_slots);
    m_shift = 64;
    for (size_t n = size; n > 1; n /= 2)
      --m_shift;
    m_count = 0;
    for (const slot &s : old)
      if (s.value != nullptr)
	{
	  find_slot (s.offset) = s;
	  ++m_count;
	}
  }

  std::vector<slot> m_slots;
  size_t m_count = 0;
  unsigned m_shift = 64;
};
