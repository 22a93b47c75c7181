// Offsets of the DWARF reader: a section offset counts from the start of
// a debug section, a unit offset from the start of a unit's header.
#pragma once

#include <cstdint>
#include <type_traits>

#include "vorn/defs.h"

enum class sect_offset : uint64_t {};
enum class cu_offset : unsigned int {};

template<typename E>
constexpr std::underlying_type_t<E>
to_underlying (E e)
{
  return static_cast<std::underlying_type_t<E>> (e);
}

static inline sect_offset
operator+ (sect_offset off, uint64_t delta)
{
  return sect_offset (to_underlying (off) + delta);
}

static inline sect_offset
operator+ (sect_offset off, cu_offset delta)
{
  return sect_offset (to_underlying (off) + to_underlying (delta));
}

static inline uint64_t
operator- (sect_offset a, sect_offset b)
{
  return to_underlying (a) - to_underlying (b);
}

/* "0x" and the offset in hexadecimal, in a print cell.  */
extern const char *sect_offset_str (sect_offset offset);
