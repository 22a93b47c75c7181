// A table from strings to names, open-addressed and probed linearly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

/* Strings to name pointers, for the name caches asked for every DIE a
   unit expands.  A slot holds the key's full hash beside the key, so a
   lookup touches a slot or two and, on a match of the hashes, the key's
   bytes; at most three quarters of the slots are in use, since the
   tables live as long as their objfile.  The table keeps pointers to
   the keys' bytes, which must outlive it.  */
class name_table
{
public:
  /* The name entered for KEY, or null.  */
  const char *find (std::string_view key) const
  {
    if (m_slots.empty ())
      return nullptr;
    return m_slots[find_slot (key, hash (key))].value;
  }

  /* Enter VALUE, not null, for KEY, replacing what was entered for it.  */
  void insert (std::string_view key, const char *value)
  {
    if (4 * (m_count + 1) > 3 * m_slots.size ())
      rehash (m_slots.empty () ? 256 : 2 * m_slots.size ());
    uint32_t h = hash (key);
    slot &s = m_slots[find_slot (key, h)];
    if (s.value == nullptr)
      ++m_count;
    s = slot { h, (uint32_t) key.size (), key.data (), value };
  }

private:
  /* Names of a program are far shorter than 4 GB.  */
  struct slot
  {
    uint32_t hash;
    uint32_t length;
    const char *key;
    const char *value;
  };

  static uint32_t hash (std::string_view key)
  {
    return (uint32_t) std::hash<std::string_view> () (key);
  }

  size_t find_slot (std::string_view key, uint32_t h) const
  {
    size_t mask = m_slots.size () - 1;
    for (size_t i = ((uint64_t) h * 0x9e3779b97f4a7c15ULL) >> m_shift;;
	 i = (i + 1) & mask)
      {
	const slot &s = m_slots[i];
	if (s.value == nullptr
	    || (s.hash == h && s.length == key.size ()
		&& memcmp (s.key, key.data (), key.size ()) == 0))
	  return i;
      }
  }

  void rehash (size_t size)
  {
    std::vector<slot> old (size, slot { 0, 0, nullptr, nullptr });
    old.swap (m_slots);
    m_shift = 64;
    for (size_t n = size; n > 1; n /= 2)
      --m_shift;
    for (const slot &s : old)
      if (s.value != nullptr)
	m_slots[find_slot (std::string_view (s.key, s.length), s.hash)] = s;
  }

  std::vector<slot> m_slots;
  size_t m_count = 0;
  unsigned m_shift = 64;
};
