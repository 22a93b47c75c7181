// The code-object extractor: takes the GPU code objects out of a host
// executable's offload bundle (or reads one code object given directly) and
// prints each as assembler source: kernel descriptors, metadata and the
// disassembled instructions of every function.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "qxobjdump/src/elf_image.h"

namespace qxobjdump {

using String = std::string;
using StrArray = std::vector<String>;
using StrStrMap = std::map<String, String>;

// A map that remembers the order in which keys were first inserted.
template <typename K, typename V>
class OrderedMap {
 public:
  void insert(const K& key, const V& value) {
    auto found = storage.find(key);
    if (found != storage.end()) {
      found->second = value;
      return;
    }
    keys.push_back(key);
    storage.emplace(key, value);
  }
  V& at(const K& key) { return storage.at(key); }
  const std::list<K>& get_keys() const { return keys; }
  size_t size() const { return keys.size(); }

 private:
  std::list<K> keys;
  std::map<K, V> storage;
};
using StrStrOMap = OrderedMap<String, String>;

struct Location {
  uint64_t size;
  uint64_t offset;
};
using StrLocMap = std::map<String, Location>;

// The kernel descriptor of code objects of version 3 and later.
struct amd_kernel_code_v3_t {
  uint32_t group_segment_fixed_size;
  uint32_t private_segment_fixed_size;
  uint8_t reserved0[8];
  int64_t kernel_code_entry_byte_offset;
  uint8_t reserved1[24];
  uint32_t compute_pgm_rsrc1;
  uint32_t compute_pgm_rsrc2;
  uint16_t kernel_code_properties;
  uint8_t reserved2[6];
};
static_assert(sizeof(amd_kernel_code_v3_t) == 64, "the descriptor is 64 bytes");

using amd_compute_pgm_rsrc_one32_t = uint32_t;
using amd_compute_pgm_rsrc_two32_t = uint32_t;
using amd_kernel_code_properties32_t = uint32_t;

enum ObjectType { OBJTYPE_ELF = 0, OBJTYPE_BIN = 1, OBJTYPE_STR = 2 };

class KernelObject {
 public:
  KernelObject(ObjectType obj_type, const String& obj_file);
  virtual ~KernelObject();
  KernelObject(const KernelObject&) = delete;
  KernelObject& operator=(const KernelObject&) = delete;

  // Appends the assembler text of every GPU function of the input to
  // `kernel_code`; true when every code object was printed.  `clang_path`
  // holds llvm-objdump; `mcpu` names the device generation (gfx906).
  bool Disassemble(const String& clang_path, const String& mcpu, String& kernel_code);

  // ---- extraction ----
  // One entry of a clang offload bundle: its id and where its data lies.
  struct BundleEntry {
    String id;
    uint64_t offset;
    uint64_t size;
  };
  // The entries of a bundle in order; false when it is not one or any
  // number in it reaches past its end.
  static bool ReadBundle(const uint8_t* bundle, size_t size, std::vector<BundleEntry>& entries);
  bool ExtractKernelObject(const String& clang_path, StrArray& obj_file_array);
  // This run's temporary directory, ending in "/", made on first use.
  String GetTempPath();
  void DeleteTempPath();

  // ---- kernel descriptors ----
  bool GenerateHeader(const ElfImage& elf, StrStrMap& header_map);
  static String GenerateHeader(const String& name, const void* buffer);
  static String GenerateRsrc1(amd_compute_pgm_rsrc_one32_t rsrc1);
  static String GenerateRsrc2(amd_compute_pgm_rsrc_two32_t rsrc2);
  static String GenerateProperties(amd_kernel_code_properties32_t props);

  // ---- metadata ----
  bool GenerateMetadata(const ElfImage& elf, StrStrMap& metadata_map);
  // A decoded MessagePack object, defined where the library is included.
  struct MsgpackObject;
  void GenerateMetadata(const MsgpackObject& obj, int level, String& name, String& result,
                        StrStrMap& metadata_map);

  // ---- disassembly ----
  static bool GetLocations(const ElfImage& elf, StrLocMap& str_loc_map);
  static bool ExtractLabel(const String& line, String& label);
  bool Disassemble(const ElfImage& elf, const String& mcpu, const String& clang_path, const String& obj_file,
                   StrStrOMap& code_map);

 private:
  // Writes a file of this run into the temporary directory and remembers
  // it for removal.
  bool WriteTempFile(const String& path, const void* data, size_t size);

  ObjectType obj_type_;
  String obj_file_;
  bool args_first_;
  String temp_path_;
  bool temp_made_ = false;
  StrArray temp_files_;
};

}  // namespace qxobjdump
