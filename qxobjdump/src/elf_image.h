// A read-only view of an ELF file held in memory, read through libelf: its
// header, sections and symbols.  Every accessor checks its range against
// the image, so a truncated or hostile file yields errors, never reads
// outside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct Elf;

namespace qxobjdump {

class ElfImage {
 public:
  struct Section {
    std::string name;
    uint32_t type = 0;
    uint64_t flags = 0;
    uint64_t address = 0;
    uint64_t size = 0;
    uint32_t link = 0;
    // The section's bytes inside the image; empty for a section without
    // file contents (SHT_NOBITS) or one whose range lies outside the file.
    const uint8_t* data = nullptr;
    size_t data_size = 0;
  };
  struct Symbol {
    std::string name;
    uint64_t value = 0;
    uint64_t size = 0;
    uint8_t binding = 0;
    uint8_t type = 0;
    uint16_t section_index = 0;
    uint8_t other = 0;
  };

  ElfImage() = default;
  ElfImage(const ElfImage&) = delete;
  ElfImage& operator=(const ElfImage&) = delete;
  ~ElfImage();

  // Takes a copy of the bytes; false when they are not an ELF file whose
  // header and section table lie inside them.
  bool Load(const uint8_t* bytes, size_t size);
  bool LoadFile(const std::string& path);

  uint16_t Machine() const { return machine_; }
  uint8_t AbiVersion() const { return abi_version_; }
  const std::vector<Section>& Sections() const { return sections_; }
  // The first section of `type`, or null.
  const Section* FindByType(uint32_t type) const;
  // The last section named `name` (of `type` when it is not 0), or null.
  const Section* FindLast(const std::string& name, uint32_t type) const;
  // The symbols of a symbol-table section, in table order; false when the
  // section's data cannot hold them.
  bool Symbols(const Section& table, std::vector<Symbol>& symbols) const;

  // The name of an ELF machine number, empty when the table lacks it.
  static std::string MachineName(uint16_t machine);

 private:
  void Release();

  std::vector<uint8_t> bytes_;
  Elf* elf_ = nullptr;
  uint16_t machine_ = 0;
  uint8_t abi_version_ = 0;
  std::vector<Section> sections_;
};

}  // namespace qxobjdump
