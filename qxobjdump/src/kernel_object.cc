// The code-object extractor: bundle extraction, kernel descriptors as
// .amdhsa_kernel blocks, the metadata note as .amdgpu_metadata text, the
// disassembly cut at function labels, and the entry that joins them.
#include "qxobjdump/src/kernel_object.h"

#include <elf.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <type_traits>
#include <exception>

#include "qxlog/qxlog.h"
#include "qxobjdump/src/msgpack_object.h"
#include "qxobjdump/src/utils.h"

namespace qxobjdump {

namespace {

constexpr const char kBundleMagic[] = "__CLANG_OFFLOAD_BUNDLE__";
// The terminator is not part of the magic in the file, hence the minus one, which leaves 24 bytes
// to compare.
constexpr size_t kBundleMagicSize = sizeof(kBundleMagic) - 1;
// Three 64-bit numbers stand before each entry's id: offset, size and id length.
constexpr size_t kBundleEntryHead = 24;
constexpr uint16_t kMachineAmdgpu = 224;
constexpr uint32_t kNoteAmdgpuMetadata = 32;
// Three 4-byte words (name size, descriptor size, type) make 12 bytes, and the 7-byte name is
// padded to 8, so the descriptor starts at byte 20.
constexpr size_t kNoteHead = 20;
// Deeper documents than the metadata ever is are refused while decoding.
constexpr size_t kMetadataDepth = 64;

// Errors always reach QxLog's error text log, and become binary records
// when the library's level admits them; debug messages are only records.
#define QXOBJDUMP_ERROR(format, ...)                                                                      \
  do {                                                                                                      \
    utils::SetLastError(format __VA_OPT__(, ) __VA_ARGS__);                                                 \
    QXLOG_GUARDED(hsa_ext_log_get_level() >= QX_LOG_ERROR && utils::GetQxlogEnable(), QX_LOG_ERROR, format \
                  __VA_OPT__(, ) __VA_ARGS__);                                                              \
  } while (0)
#define QXOBJDUMP_DEBUG(format, ...)                                                                      \
  QXLOG_GUARDED(hsa_ext_log_get_level() >= QX_LOG_DEBUG && utils::GetQxlogEnable(), QX_LOG_DEBUG, format \
                __VA_OPT__(, ) __VA_ARGS__)

// memcpy is used because numbers in a bundle can sit at unaligned addresses. The value is taken in
// host byte order, and the caller must have checked that 8 bytes are there.
uint64_t ReadU64(const uint8_t* at) {
  uint64_t value;
  std::memcpy(&value, at, sizeof(value));
  return value;
}

uint32_t ReadU32(const uint8_t* at) {
  uint32_t value;
  std::memcpy(&value, at, sizeof(value));
  return value;
}

// The field of `word` at `shift`, `width` bits wide.
uint32_t Field(uint32_t word, int shift, int width) { return (word >> shift) & ((1u << width) - 1); }

// One row drives one output line: Field cuts out the bits, and `directive` is a format that must
// take the indent string and then one int. For word 0xC0000, shift 18 and width 2 give (0xC0000 >>
// 18) & 3 = 3. Width must stay below 32, or the mask's shift would be undefined.
struct FieldLine {
  int shift;
  int width;
  const char* directive;
};

// The printed bit fields of the three setting words, in output order.
constexpr FieldLine kRsrc1Lines[] = {
    {12, 2, "%s.amdhsa_float_round_mode_32 %d\n"},  {14, 2, "%s.amdhsa_float_round_mode_16_64 %d\n"},
    {16, 2, "%s.amdhsa_float_denorm_mode_32 %d\n"}, {18, 2, "%s.amdhsa_float_denorm_mode_16_64 %d\n"},
    {21, 1, "%s.amdhsa_dx10_clamp %d\n"},           {23, 1, "%s.amdhsa_ieee_mode %d\n"},
    {26, 1, "%s.amdhsa_fp16_overflow %d\n"},
};
// Bits without a row, such as 13 to 23, get no directive; they show only in the raw hex word that
// GenerateRsrc2 prints first.
constexpr FieldLine kRsrc2Lines[] = {
    {0, 1, "%s.amdhsa_system_sgpr_private_segment_wavefront_offset %d\n"},
    {7, 1, "%s.amdhsa_system_sgpr_workgroup_id_x %d\n"},
    {8, 1, "%s.amdhsa_system_sgpr_workgroup_id_y %d\n"},
    {9, 1, "%s.amdhsa_system_sgpr_workgroup_id_z %d\n"},
    {10, 1, "%s.amdhsa_system_sgpr_workgroup_info %d\n"},
    {11, 2, "%s.amdhsa_system_vgpr_workitem_id %d\n"},
    {24, 1, "%s.amdhsa_exception_fp_ieee_invalid_op %d\n"},
    {25, 1, "%s.amdhsa_exception_fp_denorm_src %d\n"},
    {26, 1, "%s.amdhsa_exception_fp_ieee_div_zero %d\n"},
    {27, 1, "%s.amdhsa_exception_fp_ieee_overflow %d\n"},
    {28, 1, "%s.amdhsa_exception_fp_ieee_underflow %d\n"},
    {29, 1, "%s.amdhsa_exception_fp_ieee_inexact %d\n"},
    {30, 1, "%s.amdhsa_exception_int_div_zero %d\n"},
};
constexpr FieldLine kPropertyLines[] = {
    {0, 1, "%s.amdhsa_user_sgpr_private_segment_buffer %d\n"},
    {1, 1, "%s.amdhsa_user_sgpr_dispatch_ptr %d\n"},
    {2, 1, "%s.amdhsa_user_sgpr_queue_ptr %d\n"},
    {3, 1, "%s.amdhsa_user_sgpr_kernarg_segment_ptr %d\n"},
    {4, 1, "%s.amdhsa_user_sgpr_dispatch_id %d\n"},
    {5, 1, "%s.amdhsa_user_sgpr_flat_scratch_init %d\n"},
    {6, 1, "%s.amdhsa_user_sgpr_private_segment_size %d\n"},
};

constexpr const char kIndent[] = "    ";

// Taking the array by reference keeps its length in the type, so a table can gain rows without a
// count to update. Rows print in table order.
template <size_t N>
String FieldLines(const FieldLine (&lines)[N], uint32_t word) {
  String text;
  for (const FieldLine& line : lines) {
    text += utils::StrFormat(line.directive, kIndent, static_cast<int>(Field(word, line.shift, line.width)));
  }
  return text;
}

}  // namespace

KernelObject::KernelObject(ObjectType obj_type, const String& obj_file)
    : obj_type_(obj_type), obj_file_(obj_file), args_first_(true) {}

KernelObject::~KernelObject() = default;

// ---- the temporary directory ----

String KernelObject::GetTempPath() {
  // The path is chosen once per run, so the files of a run share one directory. A failed attempt
  // is remembered too and gives an empty string, which callers must test before joining a file
  // name to it.
  if (temp_made_) return temp_path_;
  if (utils::GetEnvVar("QXOBJDUMP_SAVE_TEMPS") == "1") {
    // Kept for the user in the working directory, which is theirs.
    String prefix = utils::GetCurrentPath();
    if (prefix.empty()) prefix = "./";
    const String directory = prefix + "/qxobjdump-temps/";
    // A directory left by an earlier run counts as made. If it cannot be created for another
    // reason, files go straight into the working directory.
    const bool made = mkdir(directory.c_str(), 0700) == 0 || errno == EEXIST;
    temp_path_ = made ? directory : prefix + "/";
  } else {
    // A fresh private directory per run: nobody else can plant files in it
    // and no other run removes it.
    const String base = utils::GetEnvVar("TMPDIR");
    // mkdtemp overwrites the six X characters in place, so the pattern has to be a modifiable
    // string that ends with them. The slash is added only afterwards.
    String pattern = (base.empty() ? String("/tmp") : base) + "/qxobjdump-temps-XXXXXX";
    temp_path_ = mkdtemp(pattern.data()) != nullptr ? pattern + "/" : "";
  }
  temp_made_ = true;
  return temp_path_;
}

void KernelObject::DeleteTempPath() {
  // With saved temps nothing is removed, and without a made directory there is nothing to remove,
  // so calling this at the end of a run that failed early does no harm.
  if (utils::GetEnvVar("QXOBJDUMP_SAVE_TEMPS") == "1" || !temp_made_) return;
  // Only what this run made goes.
  for (const String& file : temp_files_) unlink(file.c_str());
  temp_files_.clear();
  // The files must be gone first, since rmdir removes only an empty directory. The name test also
  // skips the empty path left by a failed mkdtemp.
  if (temp_path_.find("qxobjdump-temps") != String::npos) rmdir(temp_path_.c_str());
  temp_path_.clear();
  // Clearing the flag lets the next run on this object make a new directory instead of reusing a
  // removed one.
  temp_made_ = false;
}

// Files written here join the list that DeleteTempPath unlinks. A file left off that list would
// stay behind and keep rmdir from removing the directory.
bool KernelObject::WriteTempFile(const String& path, const void* data, size_t size) {
  if (!utils::WriteFile(path, data, size)) return false;
  temp_files_.push_back(path);
  return true;
}

// ---- extraction ----

bool KernelObject::ReadBundle(const uint8_t* bundle, size_t size, std::vector<BundleEntry>& entries) {
  entries.clear();
  // The size test comes first so that memcmp and the 8-byte count after the magic stay within the
  // buffer; 32 bytes is the least that passes.
  if (size < kBundleMagicSize + 8 || std::memcmp(bundle, kBundleMagic, kBundleMagicSize) != 0) return false;
  const uint64_t count = ReadU64(bundle + kBundleMagicSize);
  size_t at = kBundleMagicSize + 8;
  // Every number of the bundle is checked against its size before use, so
  // a huge count ends at the first entry that does not fit.
  for (uint64_t k = 0; k < count; ++k) {
    // `at` never passes `size`, because each step below is checked before it is taken, so this
    // subtraction cannot wrap.
    if (size - at < kBundleEntryHead) return false;
    BundleEntry entry;
    entry.offset = ReadU64(bundle + at);
    entry.size = ReadU64(bundle + at + 8);
    const uint64_t id_size = ReadU64(bundle + at + 16);
    at += kBundleEntryHead;
    // The offset is tested before it is subtracted. In a 1000-byte bundle, offset 900 with size
    // 200 is refused because 200 > 100, with no sum that could overflow. Offsets count from the
    // start of the bundle, not from the entry.
    if (id_size > size - at || entry.offset > size || entry.size > size - entry.offset) return false;
    entry.id.assign(reinterpret_cast<const char*>(bundle + at), id_size);
    at += id_size;
    entries.push_back(std::move(entry));
  }
  return true;
}

bool KernelObject::ExtractKernelObject(const String&, StrArray& obj_file_array) {
  if (!utils::IsPathExists(obj_file_)) {
    QXOBJDUMP_ERROR("'%s' does not exist\n", obj_file_.c_str());
    return false;
  }
  // The host program's sections are read in place: nothing is run on the
  // user's file and nothing rewrites it.
  ElfImage host;
  if (!host.LoadFile(obj_file_)) {
    QXOBJDUMP_ERROR("Read '%s' failed\n", obj_file_.c_str());
    return false;
  }
  // Type 0 matches a section of any type, and with several of this name the last one wins.
  const ElfImage::Section* fatbin = host.FindLast(".hip_fatbin", 0);
  // Without the bundle section the input is taken to be a code object itself. Its own path is
  // passed on and no temporary file is written; Disassemble checks the machine later.
  if (fatbin == nullptr) {
    obj_file_array.push_back(obj_file_);
    return true;
  }
  // The section exists but has no bytes in the file, either by its type or because its range runs
  // past the end.
  if (fatbin->data == nullptr) {
    QXOBJDUMP_ERROR("Dump '%s' failed\n", obj_file_.c_str());
    return false;
  }
  const String temp = GetTempPath();
  const String name = utils::GetFileName(obj_file_);
  const String fatbin_file = temp + name + ".fatbin";
  // The empty test must come first: with no temporary directory, the joined name would be relative
  // and the write would land in the working directory.
  if (temp.empty() || !WriteTempFile(fatbin_file, fatbin->data, fatbin->data_size)) {
    QXOBJDUMP_ERROR("Dump '%s' failed\n", obj_file_.c_str());
    return false;
  }
  std::vector<BundleEntry> entries;
  // The entries are read from the section in memory, not from the file just written; that file
  // serves the error text and saved temps.
  if (!ReadBundle(fatbin->data, fatbin->data_size, entries)) {
    QXOBJDUMP_ERROR("Invalid offload bundler file: %s\n", fatbin_file.c_str());
    return false;
  }
  // Counts files written, not entries seen, so skipped entries leave no gap in the names: input
  // "app" gives app_kernel_0.out, then app_kernel_1.out.
  int written = 0;
  for (const BundleEntry& entry : entries) {
    // The kind is the id up to its first dash. "hipv4-amdgcn-amd-amdhsa--gfx906" gives "hipv4" and
    // is kept, while an id beginning "host-" is skipped. An id with no dash has an empty kind and
    // is skipped as well.
    const size_t dash = entry.id.find('-');
    const String kind = dash == String::npos ? "" : entry.id.substr(0, dash);
    if (kind != "hipv4" && kind != "hip") continue;
    const String kernel_file = temp + name + "_kernel_" + std::to_string(written) + ".out";
    if (!WriteTempFile(kernel_file, fatbin->data + entry.offset, entry.size)) {
      QXOBJDUMP_ERROR("Dump '%s' failed\n", obj_file_.c_str());
      return false;
    }
    obj_file_array.push_back(kernel_file);
    QXOBJDUMP_DEBUG("Extracted kernel file '%s'\n", kernel_file.c_str());
    ++written;
  }
  // A valid bundle with no matching entry still succeeds with an empty list, and the caller then
  // produces no text.
  return true;
}

// ---- kernel descriptors ----

String KernelObject::GenerateRsrc1(amd_compute_pgm_rsrc_one32_t rsrc1) {
  String text = utils::StrFormat("%s//rsrc1 = 0x%x\n", kIndent, rsrc1);
  // The register counts are stored as granules. A VGPR field of 5 means (5 + 1) * 4 = 24
  // registers.
  const uint32_t vgpr_gran = Field(rsrc1, 0, 6);
  const uint32_t sgpr_gran = Field(rsrc1, 6, 4);
  // An SGPR field of 9 gives 72 + 8 = 80. From 12 upward the product exceeds 94, so the cap holds
  // the result at 102.
  const uint32_t sgpr_count = std::min<uint32_t>(sgpr_gran * 8, 94) + 8;
  text += utils::StrFormat("%s.amdhsa_next_free_vgpr %d\n", kIndent, static_cast<int>((vgpr_gran + 1) * 4));
  text += utils::StrFormat("%s.amdhsa_next_free_sgpr %d\n", kIndent, static_cast<int>(sgpr_count));
  return text + FieldLines(kRsrc1Lines, rsrc1);
}

String KernelObject::GenerateRsrc2(amd_compute_pgm_rsrc_two32_t rsrc2) {
  // The raw word goes out as an assembler comment, so bits without a directive can still be read
  // from the listing.
  return utils::StrFormat("%s//rsrc2 = 0x%x\n", kIndent, rsrc2) + FieldLines(kRsrc2Lines, rsrc2);
}

String KernelObject::GenerateProperties(amd_kernel_code_properties32_t props) {
  return utils::StrFormat("%s//properties = 0x%x\n", kIndent, props) + FieldLines(kPropertyLines, props);
}

String KernelObject::GenerateHeader(const String& name, const void* buffer) {
  // The descriptor is copied because its place in the file buffer may not be aligned for the
  // struct. The caller must guarantee that the whole struct lies behind `buffer`.
  amd_kernel_code_v3_t descriptor;
  std::memcpy(&descriptor, buffer, sizeof(descriptor));
  String text = ".section .rodata,#alloc\n.p2align 6\n";
  text += utils::StrFormat(".amdhsa_kernel %s\n", name.c_str());
  text += utils::StrFormat("%s.amdhsa_group_segment_fixed_size %d\n", kIndent,
                           static_cast<int>(descriptor.group_segment_fixed_size));
  text += utils::StrFormat("%s.amdhsa_private_segment_fixed_size %d\n", kIndent,
                           static_cast<int>(descriptor.private_segment_fixed_size));
  // The entry offset is printed as a comment, for information only; the assembler does not read it
  // back.
  text += utils::StrFormat("%s//kernel_code_entry_byte_offset = %lld\n", kIndent,
                           static_cast<long long>(descriptor.kernel_code_entry_byte_offset));
  text += GenerateRsrc1(descriptor.compute_pgm_rsrc1);
  text += GenerateRsrc2(descriptor.compute_pgm_rsrc2);
  text += GenerateProperties(descriptor.kernel_code_properties);
  text += ".end_amdhsa_kernel\n\n";
  return text;
}

// Fills the map with one descriptor block per kernel, keyed by the bare kernel name, which is what
// lets the entry method match it to the label of the disassembled function.
bool KernelObject::GenerateHeader(const ElfImage& elf, StrStrMap& header_map) {
  const ElfImage::Section* dynsym = elf.FindByType(SHT_DYNSYM);
  if (dynsym == nullptr) {
    QXOBJDUMP_ERROR("Can't find dynamic symbol section\n");
    return false;
  }
  std::vector<ElfImage::Symbol> symbols;
  // The result is not tested: if the table has no data, the vector comes back empty and the map
  // simply gets no entries.
  elf.Symbols(*dynsym, symbols);
  for (const ElfImage::Symbol& symbol : symbols) {
    // A descriptor is a data object named after its kernel, so "foo.kd" is stored under "foo".
    // Functions and other objects are skipped.
    const size_t kd = symbol.name.find(".kd");
    if (symbol.type != STT_OBJECT || kd == String::npos) continue;
    for (const ElfImage::Section& section : elf.Sections()) {
      // Symbol values here are load addresses, so only sections that are loaded and have file
      // contents can hold a descriptor.
      if (section.type != SHT_PROGBITS || (section.flags & SHF_ALLOC) == 0) continue;
      // The range excludes its end: for address 0x1000 and size 0x80, 0x107f is inside and 0x1080
      // is not. The first comparison keeps the subtraction from wrapping.
      if (symbol.value < section.address || symbol.value - section.address >= section.size) continue;
      // A descriptor whose 64 bytes do not all lie in the section's data
      // is passed over.
      const uint64_t offset = symbol.value - section.address;
      if (section.data != nullptr && offset <= section.data_size &&
          section.data_size - offset >= sizeof(amd_kernel_code_v3_t)) {
        header_map[symbol.name.substr(0, kd)] = GenerateHeader(symbol.name.substr(0, kd), section.data + offset);
      }
      // The first section that covers the address ends the search, even if the descriptor did not
      // fit in its data.
      break;
    }
  }
  return true;
}

// ---- metadata ----

void KernelObject::GenerateMetadata(const MsgpackObject& wrapped, int level, String& name, String& result,
                                    StrStrMap& metadata_map) {
  // Walks the decoded document depth first and appends YAML-like text to `result`. `name` and
  // `result` are shared by the whole recursion, so a nested call can cut off the text gathered by
  // its callers and file it under a kernel's name.
  const msgpack::object& obj = wrapped.object;
  const String space(static_cast<size_t>(2 * level), ' ');
  // A value that is not a string becomes an empty string, so a map key of another type prints as
  // an empty key instead of being misread.
  auto string_of = [](const msgpack::object& o) {
    return o.type == msgpack::type::STR ? String(o.via.str.ptr, o.via.str.size) : String();
  };
  switch (obj.type) {
    case msgpack::type::POSITIVE_INTEGER:
      result += space + "- " + std::to_string(obj.via.u64) + "\n";
      break;
    case msgpack::type::NEGATIVE_INTEGER:
      result += space + "- " + std::to_string(obj.via.i64) + "\n";
      break;
    case msgpack::type::STR:
      result += space + "- " + string_of(obj) + "\n";
      break;
    case msgpack::type::ARRAY: {
      // Items of an outer array keep its level, so kernel maps under a root key stay at level 1.
      // From level 2 on they move one deeper: the maps in a kernel's .args list are printed at
      // level 3, with six spaces.
      const int new_level = level >= 2 ? level + 1 : level;
      for (uint32_t k = 0; k < obj.via.array.size; ++k) {
        GenerateMetadata(MsgpackObject{obj.via.array.ptr[k]}, new_level, name, result, metadata_map);
      }
      break;
    }
    case msgpack::type::MAP: {
      bool first = true;
      for (uint32_t k = 0; k < obj.via.map.size; ++k) {
        const msgpack::object_kv& entry = obj.via.map.ptr[k];
        const String key = string_of(entry.key);
        // These keys are the cut points. Text before the first cut is the shared prefix; at each
        // later cut the gathered text belongs to the kernel last named. With kernels a and b, a is
        // stored at b's .args, and b at amdhsa.target. This depends on .args opening each kernel's
        // map and on amdhsa.target following the kernels.
        if (key == ".args" || key == "amdhsa.target") {
          if (args_first_) {
            args_first_ = false;
            metadata_map["md_prefix"] += result;
          } else {
            metadata_map[name] = result;
          }
          result.clear();
        }
        // Only level 1 names a kernel. Arguments have a .name too, but deeper down, and taking it
        // would file the text under an argument's name.
        if (key == ".name" && level == 1) name = string_of(entry.val);
        if (level == 0) {
          result += key + ":  ";
        } else {
          // The first key carries the list dash and the rest get two spaces, so that the keys of
          // one item line up.
          result += space + (first ? "- " : "  ") + key + ":  ";
          first = false;
        }
        const msgpack::object& value = entry.val;
        // Scalars finish the current line. Other values start on a new line one level deeper,
        // through the recursive call, which also reports types it does not know.
        switch (value.type) {
          case msgpack::type::BOOLEAN: result += value.via.boolean ? "true\n" : "false\n"; break;
          case msgpack::type::POSITIVE_INTEGER: result += std::to_string(value.via.u64) + "\n"; break;
          case msgpack::type::NEGATIVE_INTEGER: result += std::to_string(value.via.i64) + "\n"; break;
          case msgpack::type::STR: result += string_of(value) + "\n"; break;
          default:
            result += "\n";
            GenerateMetadata(MsgpackObject{value}, level + 1, name, result, metadata_map);
        }
      }
      break;
    }
    default:
      result += "unknown msgpack type: " + std::to_string(static_cast<int>(obj.type)) + "\n";
  }
  // With a map at the root, only the outermost call has level 0. What remains after the last cut,
  // such as amdhsa.target and the keys after it, becomes the shared tail.
  if (level == 0) metadata_map["md_postfix"] += result;
}

// Decodes the note into pieces and builds one complete metadata document per kernel. Both a note
// and a .comment section are required; if there are several, the last is used because the loop
// does not stop early.
bool KernelObject::GenerateMetadata(const ElfImage& elf, StrStrMap& metadata_map) {
  const ElfImage::Section* note = nullptr;
  const ElfImage::Section* comment = nullptr;
  for (const ElfImage::Section& section : elf.Sections()) {
    if (section.type == SHT_NOTE) note = &section;
    if (section.type == SHT_PROGBITS && section.name == ".comment") comment = &section;
  }
  if (note == nullptr) {
    QXOBJDUMP_ERROR("Can't find note section\n");
    return false;
  }
  if (comment == nullptr) {
    QXOBJDUMP_ERROR("Can't find comment section\n");
    return false;
  }
  // The comment section holds zero-terminated strings back to back. Empty ones are dropped: "a",
  // zero, zero, "b", zero gives just "a" and "b". Each becomes an .ident line below.
  StrArray comment_array;
  if (comment->data != nullptr) {
    const char* text = reinterpret_cast<const char*>(comment->data);
    size_t at = 0;
    while (at < comment->data_size) {
      size_t length = 0;
      while (at + length < comment->data_size && text[at + length] != '\0') ++length;
      if (length > 0) comment_array.emplace_back(text + at, length);
      at += length + 1;
    }
  }
  // The note's header and its descriptor must lie in the section's data.
  if (note->data == nullptr || note->data_size < kNoteHead || ReadU32(note->data) != 7) {
    QXOBJDUMP_ERROR("Invalid note section\n");
    return false;
  }
  const uint32_t desc_size = ReadU32(note->data + 4);
  // The data is at least 20 bytes long at this point, so the subtraction cannot wrap. With 100
  // bytes of data, a descriptor of up to 80 is accepted.
  if (ReadU32(note->data + 8) != kNoteAmdgpuMetadata || desc_size > note->data_size - kNoteHead) {
    QXOBJDUMP_ERROR("Invalid code object note section\n");
    return false;
  }
  // Both shared keys are seeded so that they exist even if the walk never sets them; the lookups
  // in the loop below then find them and do not insert while the map is being iterated.
  StrStrMap tmp_metadata_map = {{"md_prefix", ""}, {"md_postfix", ""}};
  try {
    // No element count or length can exceed the document's own bytes: a
    // header that claims more is refused before anything is allocated.
    const msgpack::unpack_limit limit(desc_size, desc_size, desc_size, desc_size, desc_size, kMetadataDepth);
    // The handle owns the memory of the decoded arrays and maps, so it has to stay alive until the
    // walk below has finished.
    const msgpack::object_handle handle = msgpack::unpack(reinterpret_cast<const char*>(note->data + kNoteHead),
                                                          desc_size, nullptr, nullptr, limit);
    String name;
    String result;
    GenerateMetadata(MsgpackObject{handle.get()}, 0, name, result, tmp_metadata_map);
  } catch (const std::exception&) {
    // A document the library cannot decode is a broken note, not a crash.
    QXOBJDUMP_ERROR("Invalid code object note section\n");
    return false;
  }
  for (const auto& [key, piece] : tmp_metadata_map) {
    if (key == "md_prefix" || key == "md_postfix") continue;
    String block = ".section .AMDGPU.csdata\n";
    for (const String& ident : comment_array) block += ".ident \"" + ident + "\"\n";
    block += ".section \".note.GNU-stack\"\n";
    block += ".addrsig\n.amdgpu_metadata\n---\n";
    // Every kernel's block repeats the shared prefix and tail around its own piece, so each one
    // reads as a full document on its own.
    block += tmp_metadata_map["md_prefix"] + piece + tmp_metadata_map["md_postfix"];
    block += "...\n\n.end_amdgpu_metadata\n\n";
    metadata_map[key] = block;
  }
  return true;
}

// ---- disassembly ----

bool KernelObject::GetLocations(const ElfImage& elf, StrLocMap& str_loc_map) {
  const ElfImage::Section* dynsym = elf.FindByType(SHT_DYNSYM);
  if (dynsym == nullptr) {
    QXOBJDUMP_ERROR("Can't find dynamic section\n");
    return false;
  }
  std::vector<ElfImage::Symbol> symbols;
  elf.Symbols(*dynsym, symbols);
  for (const ElfImage::Symbol& symbol : symbols) {
    // Disassemble uses this map only to ask whether a label is an exported function.
    if (symbol.type == STT_FUNC) str_loc_map[symbol.name] = Location{symbol.size, symbol.value};
  }
  return true;
}

// Accepts lines such as "0000000000001000 <foo>:". Splitting at spaces gives "<foo>:" as the
// second field, ">:" is found at 4, and substr(1, 3) yields "foo". Lines that do not start with
// four zeros are rejected, and `label` is then left unchanged.
bool KernelObject::ExtractLabel(const String& line, String& label) {
  if (line.find(">:") == String::npos || line.compare(0, 4, "0000") != 0) return false;
  StrArray str_array;
  utils::SplitString(line, " ", str_array);
  // A label needs a name after its address.
  if (str_array.size() < 2 || str_array[1].size() < 2) return false;
  const String& field = str_array[1];
  const size_t endpos = field.find(">:");
  label = endpos == String::npos ? field.substr(1) : field.substr(1, endpos - 1);
  return true;
}

bool KernelObject::Disassemble(const ElfImage& elf, const String& mcpu, const String& clang_path,
                               const String& obj_file, StrStrOMap& code_map) {
  const String objdump_path = clang_path + "/llvm-objdump";
  if (!utils::IsPathExists(objdump_path)) {
    QXOBJDUMP_ERROR("Please specify clang path: %s is missing\n", objdump_path.c_str());
    return false;
  }
  String out_string;
  // The disassembler takes no "--"; a path is kept from reading as an
  // option by not starting with a dash.
  const String operand = obj_file.compare(0, 1, "-") == 0 ? "./" + obj_file : obj_file;
  const String temp = GetTempPath();
  const String listing = temp + utils::GetFileName(obj_file) + ".listing";
  const bool listed = !temp.empty() &&
                      utils::Exec({objdump_path, "--disassemble", "--mcpu=" + mcpu, operand}, out_string, listing);
  // Registered before the failure check, so that a listing left by a failed run is also removed at
  // cleanup.
  if (utils::IsPathExists(listing)) temp_files_.push_back(listing);
  if (!listed) {
    QXOBJDUMP_ERROR("Dump '%s' failed\n", obj_file.c_str());
    return false;
  }
  StrLocMap str_loc_map;
  if (!GetLocations(elf, str_loc_map)) return false;

  // An empty name means no label has been seen yet, so the disassembler's heading lines are
  // dropped until the first function starts.
  String kernel_name;
  String kernel_code;
  String line;
  const char* end = out_string.data() + out_string.size();
  for (const char* at = utils::GetLine(out_string.data(), end, line); at != nullptr;
       at = utils::GetLine(at, end, line)) {
    String label;
    if (ExtractLabel(line, label)) {
      // A new label closes the function before it. The last function has no label after it and is
      // stored once the loop ends.
      if (!kernel_name.empty()) code_map.insert(kernel_name, kernel_code);
      kernel_name = label;
      // A label absent from the dynamic symbols is not an exported function, so it is marked as a
      // device function.
      kernel_code = str_loc_map.count(label) != 0 ? label + ":\n" : "// device function\n" + label + ":\n";
    } else if (!kernel_name.empty()) {
      // The line without line feeds at its ends, then one.
      const size_t first = line.find_first_not_of('\n');
      // A line made up only of line feeds has no first character to find and becomes a single
      // empty line, which keeps the spacing of the listing.
      if (first != String::npos) kernel_code.append(line, first, line.find_last_not_of('\n') - first + 1);
      kernel_code += '\n';
    }
  }
  if (!kernel_name.empty()) code_map.insert(kernel_name, kernel_code);

  // Numbers the end labels so that each is unique within this code object; the .size line
  // subtracts the function's own symbol from its end label.
  int index = 0;
  for (const String& key : code_map.get_keys()) {
    String buffer = ".text\n.amdgcn_target ";
    buffer += utils::StrFormat("\"amdgcn-amd-amdhsa--%s\"\n", mcpu.c_str());
    buffer += utils::StrFormat(".protected %s\n", key.c_str());
    buffer += utils::StrFormat(".globl %s\n", key.c_str());
    buffer += ".p2align 8\n";
    buffer += utils::StrFormat(".type %s,@function\n", key.c_str());
    buffer += code_map.at(key);
    buffer += utils::StrFormat(".Lfunc_end%d:\n", index);
    buffer += utils::StrFormat("\t.size %s, .Lfunc_end%d-%s\n\n", key.c_str(), index, key.c_str());
    // Only the value is replaced, so the set of keys being walked does not change.
    code_map.at(key) = std::move(buffer);
    ++index;
  }
  return true;
}

// ---- the entry ----

bool KernelObject::Disassemble(const String& clang_path, const String& mcpu, String& kernel_code) {
  // The private temporary directory goes at the end of every run, also a
  // failed one (QXOBJDUMP_SAVE_TEMPS=1 keeps it for inspection).
  struct Cleanup {
    // Declared before the first call that can create the directory, so its destructor covers every
    // return below.
    KernelObject& object;
    ~Cleanup() { object.DeleteTempPath(); }
  } cleanup{*this};
  // GetTempPath creates a directory as a side effect, so it is not called just for a message that
  // would not be logged.
  if (hsa_ext_log_get_level() >= QX_LOG_DEBUG && utils::GetQxlogEnable()) {
    const String temp = GetTempPath();
    QXOBJDUMP_DEBUG("Temp path is '%s'\n", temp.c_str());
  }
  if (obj_type_ != OBJTYPE_ELF) {
    QXOBJDUMP_ERROR("Object type is not elf, please check\n");
    return false;
  }
  StrArray obj_file_array;
  if (!ExtractKernelObject(clang_path, obj_file_array)) return false;
  QXOBJDUMP_DEBUG("Extracted %ld kernel files\n", static_cast<unsigned long>(obj_file_array.size()));
  // Text is appended to `kernel_code` as each object completes. On a later failure the method
  // returns false, but what earlier objects produced stays in the string.
  bool result = true;
  for (const String& path : obj_file_array) {
    QXOBJDUMP_DEBUG("Loading '%s' ...\n", path.c_str());
    ElfImage elf;
    if (!elf.LoadFile(path)) {
      QXOBJDUMP_ERROR("Load '%s' failed\n", path.c_str());
      return false;
    }
    if (elf.Machine() != kMachineAmdgpu) {
      QXOBJDUMP_ERROR("Unrecognized machine: %s\n", ElfImage::MachineName(elf.Machine()).c_str());
      return false;
    }
    if (elf.AbiVersion() < 1 || elf.AbiVersion() > 3) {
      QXOBJDUMP_ERROR("Unrecognized abi version: %d", static_cast<int>(elf.AbiVersion()));
      return false;
    }
    QXOBJDUMP_DEBUG("Disassembling '%s' ...\n", path.c_str());
    // The maps are made anew for each code object, because objects for different targets can
    // contain kernels of the same name.
    StrStrMap header_map;
    if (!GenerateHeader(elf, header_map)) {
      result = false;
      break;
    }
    QXOBJDUMP_DEBUG("Extracted %ld kernel headers\n", static_cast<unsigned long>(header_map.size()));
    // The walk over the previous object's metadata cleared this flag. Without the reset, the next
    // object's prefix would be stored under an empty kernel name and be missing from its blocks.
    args_first_ = true;
    StrStrMap metadata_map;
    if (!GenerateMetadata(elf, metadata_map)) {
      result = false;
      break;
    }
    QXOBJDUMP_DEBUG("Extracted %ld kernel metadatas\n", static_cast<unsigned long>(metadata_map.size()));
    StrStrOMap code_map;
    if (!Disassemble(elf, mcpu, clang_path, path, code_map)) {
      result = false;
      break;
    }
    QXOBJDUMP_DEBUG("Disassembled %ld kernels\n", static_cast<unsigned long>(code_map.size()));
    // The disassembly decides what is printed. A kernel gets its descriptor, metadata and code in
    // that order; a device function with neither of the first two gets code alone, and a
    // descriptor without matching code is left out.
    for (const String& key : code_map.get_keys()) {
      const auto header = header_map.find(key);
      if (header != header_map.end()) kernel_code += header->second;
      const auto metadata = metadata_map.find(key);
      if (metadata != metadata_map.end()) kernel_code += metadata->second;
      kernel_code += code_map.at(key);
      kernel_code += '\n';
    }
  }
  return result;
}

}  // namespace qxobjdump
