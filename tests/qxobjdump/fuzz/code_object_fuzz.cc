// Fuzzes the code-object reader: the input is read as an offload bundle and
// as an ELF code object whose descriptors, metadata note and symbols are
// printed.  Nothing may read outside the input, crash or hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "qxobjdump/src/elf_image.h"
#include "qxobjdump/src/kernel_object.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The error text log would print every rejected input.
  static const bool quiet = setenv("QXLOG_DISABLE_ERROR_LOG", "1", 1) == 0;
  (void)quiet;
  std::vector<qxobjdump::KernelObject::BundleEntry> entries;
  if (qxobjdump::KernelObject::ReadBundle(data, size, entries)) {
    for (const auto& entry : entries) {
      if (entry.offset > size || entry.size > size - entry.offset) std::abort();
    }
  }
  qxobjdump::ElfImage elf;
  if (elf.Load(data, size)) {
    qxobjdump::KernelObject object(qxobjdump::OBJTYPE_ELF, "fuzz");
    qxobjdump::StrStrMap headers;
    qxobjdump::StrStrMap metadata;
    qxobjdump::StrLocMap locations;
    object.GenerateHeader(elf, headers);
    object.GenerateMetadata(elf, metadata);
    qxobjdump::KernelObject::GetLocations(elf, locations);
  }
  return 0;
}
