// ELF files in memory through libelf, with the section ranges checked
// against the file before any of their bytes are used.
#include "qxobjdump/src/elf_image.h"

#include <gelf.h>
#include <libelf.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace qxobjdump {

namespace {

struct MachineEntry {
  uint16_t number;
  const char* name;
};

// The machines code objects and host programs come for.
constexpr MachineEntry kMachines[] = {
    {EM_NONE, "No machine"},
    {EM_386, "Intel 80386"},
    {EM_ARM, "ARM"},
    {EM_X86_64, "AMD x86-64 architecture"},
    {EM_AARCH64, "ARM AARCH64"},
    {EM_PPC64, "PowerPC 64-bit"},
    {EM_RISCV, "RISC-V"},
    {EM_S390, "IBM System/390"},
    {224, "AMD GPU architecture"},
    {EM_BPF, "Linux BPF"},
};

// One symbol-table entry of either class; the name's offset is left in
// `name_offset`.
template <typename Raw>
ElfImage::Symbol ReadSymbol(const uint8_t* at, uint32_t& name_offset) {
  // The entry is copied out rather than cast in place, because a table may start at any file
  // offset and so be misaligned for Raw. The caller must have sizeof(Raw) bytes left at `at`.
  Raw raw;
  std::memcpy(&raw, at, sizeof(raw));
  ElfImage::Symbol symbol;
  name_offset = raw.st_name;
  symbol.value = raw.st_value;
  symbol.size = raw.st_size;
  // The binding and type halves of st_info are laid out alike in both classes.
  symbol.binding = ELF64_ST_BIND(raw.st_info);
  symbol.type = ELF64_ST_TYPE(raw.st_info);
  symbol.section_index = raw.st_shndx;
  symbol.other = raw.st_other;
  return symbol;
}

// libelf wants elf_version called before its other functions. The static runs it once per process,
// and later calls reuse the answer.
bool InitLibrary() {
  static const bool ready = elf_version(EV_CURRENT) != EV_NONE;
  return ready;
}

}  // namespace

std::string ElfImage::MachineName(uint16_t machine) {
  for (const MachineEntry& entry : kMachines) {
    if (entry.number == machine) return entry.name;
  }
  return "";
}

ElfImage::~ElfImage() { Release(); }

// elf_ and the data pointers in sections_ both refer to bytes_, so they are dropped together
// before Load replaces the buffer.
void ElfImage::Release() {
  if (elf_ != nullptr) elf_end(elf_);
  elf_ = nullptr;
  sections_.clear();
}

bool ElfImage::LoadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  return Load(bytes.data(), bytes.size());
}

bool ElfImage::Load(const uint8_t* bytes, size_t size) {
  Release();
  if (!InitLibrary() || bytes == nullptr || size < EI_NIDENT) return false;
  bytes_.assign(bytes, bytes + size);
  // elf_memory works on the buffer it is given instead of copying it, so bytes_ must not be
  // resized or freed until elf_end has run.
  elf_ = elf_memory(reinterpret_cast<char*>(bytes_.data()), bytes_.size());
  if (elf_ == nullptr || elf_kind(elf_) != ELF_K_ELF) return false;
  GElf_Ehdr header;
  if (gelf_getehdr(elf_, &header) == nullptr) return false;
  machine_ = header.e_machine;
  abi_version_ = header.e_ident[EI_ABIVERSION];
  size_t names_index = 0;
  if (elf_getshdrstrndx(elf_, &names_index) != 0) return false;
  // Passing null starts at section 1, since libelf skips the reserved section 0. ELF section n
  // therefore lands at sections_[n - 1]. A section without usable data is still pushed, or the
  // indexes after it would slip.
  for (Elf_Scn* scn = elf_nextscn(elf_, nullptr); scn != nullptr; scn = elf_nextscn(elf_, scn)) {
    GElf_Shdr shdr;
    if (gelf_getshdr(scn, &shdr) == nullptr) return false;
    Section section;
    const char* name = elf_strptr(elf_, names_index, shdr.sh_name);
    section.name = name != nullptr ? name : "";
    section.type = shdr.sh_type;
    section.flags = shdr.sh_flags;
    section.address = shdr.sh_addr;
    section.size = shdr.sh_size;
    section.link = shdr.sh_link;
    // Contents are used only when they lie wholly inside the file.
    const bool inside = shdr.sh_offset <= bytes_.size() && shdr.sh_size <= bytes_.size() - shdr.sh_offset;
    // In a 100-byte file, offset 90 with size 20 fails because 20 > 100 - 90, and data stays null.
    // Subtracting after the offset check avoids the wrap that offset + size could have.
    if (shdr.sh_type != SHT_NOBITS && inside) {
      section.data = bytes_.data() + shdr.sh_offset;
      section.data_size = shdr.sh_size;
    }
    sections_.push_back(std::move(section));
  }
  return true;
}

const ElfImage::Section* ElfImage::FindByType(uint32_t type) const {
  for (const Section& section : sections_) {
    if (section.type == type) return &section;
  }
  return nullptr;
}

const ElfImage::Section* ElfImage::FindLast(const std::string& name, uint32_t type) const {
  const Section* found = nullptr;
  for (const Section& section : sections_) {
    if (section.name == name && (type == 0 || section.type == type)) found = &section;
  }
  return found;
}

bool ElfImage::Symbols(const Section& table, std::vector<Symbol>& symbols) const {
  symbols.clear();
  if (table.data == nullptr) return false;
  // The file's class decides the entry layout: 24 bytes for 64-bit symbols, 16 for 32-bit ones,
  // with the fields in a different order.
  const bool wide = gelf_getclass(elf_) == ELFCLASS64;
  const size_t entry = wide ? sizeof(Elf64_Sym) : sizeof(Elf32_Sym);
  // Names come from the linked string table, read with its bounds.
  const Section* strings = table.link < sections_.size() + 1 && table.link > 0 ? &sections_[table.link - 1] : nullptr;
  // A missing string table or an offset past its end gives an empty name. A string without a
  // terminator stops at the end of the section data.
  auto name_at = [&](uint32_t offset) -> std::string {
    if (strings == nullptr || strings->data == nullptr || offset >= strings->data_size) return "";
    const char* begin = reinterpret_cast<const char*>(strings->data) + offset;
    size_t length = 0;
    while (offset + length < strings->data_size && begin[length] != '\0') ++length;
    return std::string(begin, length);
  };
  // Only whole entries are read: 50 bytes of 64-bit symbols give two entries, and the last 2 bytes
  // are ignored. The reserved symbol 0 is returned too, so positions match the table's own
  // indexes.
  for (size_t at = 0; at + entry <= table.data_size; at += entry) {
    uint32_t name_offset = 0;
    Symbol symbol = wide ? ReadSymbol<Elf64_Sym>(table.data + at, name_offset)
                         : ReadSymbol<Elf32_Sym>(table.data + at, name_offset);
    symbol.name = name_at(name_offset);
    symbols.push_back(std::move(symbol));
  }
  return true;
}

}  // namespace qxobjdump
