// Names of enumerators from a table indexed by their value.
#ifndef QXPTXAS_SRC_SPELL_H_
#define QXPTXAS_SRC_SPELL_H_

#include <cstddef>
#include <string>

namespace util {

// The name of `value` in `names`, or "" for a value past the table.
template <typename Enum, std::size_t N>
std::string Spell(Enum value, const char* const (&names)[N]) {
  const auto index = static_cast<std::size_t>(value);
  return index < N ? names[index] : "";
}

}  // namespace util

#endif  // QXPTXAS_SRC_SPELL_H_
