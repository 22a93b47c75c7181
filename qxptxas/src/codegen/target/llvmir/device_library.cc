// Reads the function names and types of a bitcode module without loading
// the module: the records are decoded as the full reader decodes them, and
// any form outside the few read here makes the caller fall back to that
// reader.
#include "qxptxas/src/codegen/target/llvmir/device_library.h"

#include <cstdint>
#include <utility>

#include <llvm/ADT/DenseSet.h>
#include <llvm/ADT/SmallVector.h>
#include <llvm/ADT/StringRef.h>
#include <llvm/Bitcode/BitcodeReader.h>
#include <llvm/Bitcode/LLVMBitCodes.h>
#include <llvm/Bitstream/BitstreamReader.h>
#include <llvm/Config/llvm-config.h>
#include <llvm/IR/CallingConv.h>
#include <llvm/IR/Type.h>
#include <llvm/Support/Error.h>

namespace translator {

namespace {

using Record = llvm::SmallVector<std::uint64_t, 16>;

// Turns a failed read into "not read here"; the error text comes from the
// full reader when it reads the same file.
template <typename T>
bool Take(llvm::Expected<T> value, T& out) {
  if (!value) {
    llvm::consumeError(value.takeError());
    return false;
  }
  out = std::move(*value);
  return true;
}

bool Succeeded(llvm::Error error) {
  if (!error) return true;
  llvm::consumeError(std::move(error));
  return false;
}

class Scanner {
 public:
  Scanner(llvm::MemoryBufferRef bitcode, llvm::LLVMContext& context) : bitcode_(bitcode), context_(context) {}

  std::optional<std::vector<LibraryFunction>> Run() {
    const auto* begin = reinterpret_cast<const unsigned char*>(bitcode_.getBufferStart());
    const auto* end = reinterpret_cast<const unsigned char*>(bitcode_.getBufferEnd());
    // The wrapper's skip reports a malformed header with true.
    if (llvm::isBitcodeWrapper(begin, end) && llvm::SkipBitcodeWrapperHeader(begin, end, true)) return {};
    if (!llvm::isRawBitcode(begin, end)) return {};
    stream_ = llvm::BitstreamCursor(llvm::ArrayRef<std::uint8_t>(begin, end));
    if (!Succeeded(stream_.JumpToBit(32))) return {};  // past the magic number

    bool module_seen = false;
    bool strtab_seen = false;
    // A file may end in padding too short to hold another block.
    while (stream_.getCurrentByteNo() + 8 < stream_.getBitcodeBytes().size()) {
      llvm::BitstreamEntry entry;
      if (!Take(stream_.advance(), entry) || entry.Kind != llvm::BitstreamEntry::SubBlock) return {};
      bool read = false;
      switch (entry.ID) {
        case llvm::bitc::IDENTIFICATION_BLOCK_ID: read = ReadIdentification(); break;
        case llvm::bitc::BLOCKINFO_BLOCK_ID: read = ReadBlockInfo(); break;
        case llvm::bitc::MODULE_BLOCK_ID:
          read = !module_seen && ReadModule();
          module_seen = true;
          break;
        case llvm::bitc::STRTAB_BLOCK_ID:
          // The string table after the module holds its names.
          if (module_seen && !strtab_seen) {
            read = ReadStrtab();
            strtab_seen = true;
          } else {
            read = Succeeded(stream_.SkipBlock());
          }
          break;
        default: read = Succeeded(stream_.SkipBlock()); break;
      }
      if (!read) return {};
    }
    if (!module_seen || !strtab_seen) return {};
    return Name();
  }

 private:
  struct Pending {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    llvm::FunctionType* type = nullptr;
  };

  bool ReadBlockInfo() {
    auto read = stream_.ReadBlockInfoBlock();
    if (!read) {
      llvm::consumeError(read.takeError());
      return false;
    }
    if (!*read) return false;
    block_info_ = std::move(**read);
    stream_.setBlockInfo(&block_info_);
    return true;
  }

  // Calls `record(code, values, blob)` for each record of the block just entered
  // and `block(id)` for each nested block, until the block ends.
  template <typename OnRecord, typename OnBlock>
  bool ReadBlock(unsigned id, OnRecord&& record, OnBlock&& block) {
    if (!Succeeded(stream_.EnterSubBlock(id))) return false;
    Record values;
    llvm::StringRef blob;
    while (true) {
      llvm::BitstreamEntry entry;
      if (!Take(stream_.advance(), entry)) return false;
      switch (entry.Kind) {
        case llvm::BitstreamEntry::EndBlock: return true;
        case llvm::BitstreamEntry::SubBlock:
          if (!block(entry.ID)) return false;
          break;
        case llvm::BitstreamEntry::Record: {
          values.clear();
          blob = llvm::StringRef();
          unsigned code = 0;
          const bool read = entry.ID == llvm::bitc::UNABBREV_RECORD
                                ? ReadUnabbreviated(code, values)
                                : Take(stream_.readRecord(entry.ID, values, &blob), code);
          if (!read || !record(code, values, blob)) return false;
          break;
        }
        default: return false;
      }
    }
  }

  // An unabbreviated record is its code, its length and its values, each a
  // 6-bit variable-width number.  The library's function records are all of
  // this kind, so they are decoded here straight from the bytes, for a
  // fraction of the cursor's general path; the result is the same.
  bool ReadUnabbreviated(unsigned& code, Record& values) {
    const llvm::ArrayRef<std::uint8_t> bytes = stream_.getBitcodeBytes();
    const std::uint64_t end = std::uint64_t{bytes.size()} * 8;
    std::uint64_t bit = stream_.GetCurrentBitNo();
    // As the cursor does: up to 13 chunks, the last one's excess bits lost.
    auto number = [&](std::uint64_t& value) {
      value = 0;
      for (unsigned shift = 0; shift < 64; shift += 5) {
        if (bit > end || end - bit < 6) return false;
        const std::size_t byte = static_cast<std::size_t>(bit / 8);
        const unsigned offset = static_cast<unsigned>(bit % 8);
        unsigned chunk = bytes[byte] >> offset;
        if (offset > 2) chunk |= unsigned{bytes[byte + 1]} << (8 - offset);
        bit += 6;
        value |= std::uint64_t{chunk & 0x1f} << shift;
        if ((chunk & 0x20) == 0) return true;
      }
      return false;
    };
    std::uint64_t code_value = 0;
    std::uint64_t count = 0;
    if (!number(code_value) || !number(count) || code_value > UINT32_MAX || count > (end - bit) / 6) return false;
    values.reserve(static_cast<std::size_t>(count));
    for (std::uint64_t i = 0; i < count; ++i) {
      std::uint64_t value = 0;
      if (!number(value)) return false;
      values.push_back(value);
    }
    code = static_cast<unsigned>(code_value);
    return Succeeded(stream_.JumpToBit(bit));
  }

  bool SkipNested(unsigned id) {
    if (id == llvm::bitc::BLOCKINFO_BLOCK_ID) return ReadBlockInfo();
    return Succeeded(stream_.SkipBlock());
  }

  bool ReadIdentification() {
    return ReadBlock(
        llvm::bitc::IDENTIFICATION_BLOCK_ID,
        [](unsigned code, const Record& values, llvm::StringRef) {
          return code != llvm::bitc::IDENTIFICATION_CODE_EPOCH ||
                 (!values.empty() && values[0] == llvm::bitc::BITCODE_CURRENT_EPOCH);
        },
        [this](unsigned id) { return SkipNested(id); });
  }

  bool ReadModule() {
    bool strtab_names = false;
    return ReadBlock(
        llvm::bitc::MODULE_BLOCK_ID,
        [&](unsigned code, const Record& values, llvm::StringRef) {
          if (code == llvm::bitc::MODULE_CODE_VERSION) {
            // Names live in the string table from version 2 on.
            strtab_names = !values.empty() && values[0] == 2;
            return strtab_names;
          }
          if (code != llvm::bitc::MODULE_CODE_FUNCTION) return true;
          // [strtab offset, strtab size, type, calling convention, ...]
          if (!strtab_names || values.size() < 10 || (values[3] & ~std::uint64_t{llvm::CallingConv::MaxID}) != 0) {
            return false;
          }
          llvm::Type* type = TypeById(values[2]);
#if LLVM_VERSION_MAJOR < 17
          // Older files give the function's pointer type.
          if (type != nullptr && type->isPointerTy() && !type->isOpaquePointerTy()) {
            type = type->getNonOpaquePointerElementType();
          }
#endif
          auto* function = llvm::dyn_cast_or_null<llvm::FunctionType>(type);
          if (function == nullptr) return false;
          pending_.push_back({values[0], values[1], function});
          return true;
        },
        [this](unsigned id) {
          if (id == llvm::bitc::TYPE_BLOCK_ID_NEW) return ReadTypes();
          return SkipNested(id);
        });
  }

  bool ReadStrtab() {
    bool found = false;
    return ReadBlock(
               llvm::bitc::STRTAB_BLOCK_ID,
               [&](unsigned code, const Record&, llvm::StringRef blob) {
                 if (code != llvm::bitc::STRTAB_BLOB) return true;
                 strtab_ = blob;
                 found = true;
                 return true;
               },
               [this](unsigned id) { return SkipNested(id); }) &&
           found;
  }

  // Like the full reader: a reference to a type not yet read can only be to
  // a named structure, which gets its body later.
  llvm::Type* TypeById(std::uint64_t id) {
    if (id >= types_.size()) return nullptr;
    if (types_[id] == nullptr) types_[id] = llvm::StructType::create(context_);
    return types_[id];
  }

  bool TypeList(const Record& values, std::size_t first, llvm::SmallVectorImpl<llvm::Type*>& list) {
    for (std::size_t i = first; i < values.size(); ++i) {
      llvm::Type* type = TypeById(values[i]);
      if (type == nullptr) return false;
      list.push_back(type);
    }
    return true;
  }

  llvm::StructType* IdentifiedStruct(std::size_t slot, const std::string& name) {
    if (slot >= types_.size()) return nullptr;
    if (types_[slot] == nullptr) return llvm::StructType::create(context_, name);
    auto* placeholder = llvm::dyn_cast<llvm::StructType>(types_[slot]);
    if (placeholder == nullptr) return nullptr;
    placeholder->setName(name);
    types_[slot] = nullptr;
    return placeholder;
  }

  bool ReadTypes() {
    std::size_t count = 0;
    std::string struct_name;
    const bool read = ReadBlock(
        llvm::bitc::TYPE_BLOCK_ID_NEW,
        [&](unsigned code, const Record& values, llvm::StringRef) {
          llvm::Type* type = nullptr;
          llvm::SmallVector<llvm::Type*, 8> list;
          switch (code) {
            case llvm::bitc::TYPE_CODE_NUMENTRY:
              // Each type takes at least a few bits of the file.
              if (values.empty() || values[0] > bitcode_.getBufferSize()) return false;
              types_.resize(values[0]);
              return true;
            case llvm::bitc::TYPE_CODE_VOID: type = llvm::Type::getVoidTy(context_); break;
            case llvm::bitc::TYPE_CODE_HALF: type = llvm::Type::getHalfTy(context_); break;
            case llvm::bitc::TYPE_CODE_BFLOAT: type = llvm::Type::getBFloatTy(context_); break;
            case llvm::bitc::TYPE_CODE_FLOAT: type = llvm::Type::getFloatTy(context_); break;
            case llvm::bitc::TYPE_CODE_DOUBLE: type = llvm::Type::getDoubleTy(context_); break;
            case llvm::bitc::TYPE_CODE_X86_FP80: type = llvm::Type::getX86_FP80Ty(context_); break;
            case llvm::bitc::TYPE_CODE_FP128: type = llvm::Type::getFP128Ty(context_); break;
            case llvm::bitc::TYPE_CODE_PPC_FP128: type = llvm::Type::getPPC_FP128Ty(context_); break;
            case llvm::bitc::TYPE_CODE_LABEL: type = llvm::Type::getLabelTy(context_); break;
            case llvm::bitc::TYPE_CODE_METADATA: type = llvm::Type::getMetadataTy(context_); break;
            case llvm::bitc::TYPE_CODE_X86_MMX: type = llvm::Type::getX86_MMXTy(context_); break;
            case llvm::bitc::TYPE_CODE_X86_AMX: type = llvm::Type::getX86_AMXTy(context_); break;
            case llvm::bitc::TYPE_CODE_TOKEN: type = llvm::Type::getTokenTy(context_); break;
            case llvm::bitc::TYPE_CODE_INTEGER:  // [width]
              if (values.empty() || values[0] < llvm::IntegerType::MIN_INT_BITS ||
                  values[0] > llvm::IntegerType::MAX_INT_BITS) {
                return false;
              }
              type = llvm::IntegerType::get(context_, static_cast<unsigned>(values[0]));
              break;
            case llvm::bitc::TYPE_CODE_POINTER: {  // [pointee, address space]
              if (values.empty() || values.size() > 2) return false;
              llvm::Type* pointee = TypeById(values[0]);
              if (pointee == nullptr || !llvm::PointerType::isValidElementType(pointee)) return false;
              type = llvm::PointerType::get(pointee, values.size() == 2 ? static_cast<unsigned>(values[1]) : 0);
              break;
            }
            case llvm::bitc::TYPE_CODE_FUNCTION: {  // [vararg, result, parameter...]
              if (values.size() < 2 || !TypeList(values, 2, list)) return false;
              for (llvm::Type* parameter : list) {
                if (!llvm::FunctionType::isValidArgumentType(parameter)) return false;
              }
              llvm::Type* result = TypeById(values[1]);
              if (result == nullptr || !llvm::FunctionType::isValidReturnType(result)) return false;
              type = llvm::FunctionType::get(result, list, values[0] != 0);
              break;
            }
            case llvm::bitc::TYPE_CODE_STRUCT_ANON:  // [packed, element...]
              if (values.empty() || !TypeList(values, 1, list)) return false;
              type = llvm::StructType::get(context_, list, values[0] != 0);
              break;
            case llvm::bitc::TYPE_CODE_STRUCT_NAME:  // [character...]
              struct_name.clear();
              for (std::uint64_t character : values) struct_name.push_back(static_cast<char>(character));
              return true;
            case llvm::bitc::TYPE_CODE_STRUCT_NAMED: {  // [packed, element...]
              if (values.empty()) return false;
              llvm::StructType* named = IdentifiedStruct(count, struct_name);
              struct_name.clear();
              if (named == nullptr || !TypeList(values, 1, list)) return false;
              for (llvm::Type* element : list) {
                if (!llvm::StructType::isValidElementType(element)) return false;
              }
              named->setBody(list, values[0] != 0);
              type = named;
              break;
            }
            case llvm::bitc::TYPE_CODE_OPAQUE:  // [ignored]
              if (values.size() != 1) return false;
              type = IdentifiedStruct(count, struct_name);
              struct_name.clear();
              if (type == nullptr) return false;
              break;
            case llvm::bitc::TYPE_CODE_ARRAY: {  // [count, element]
              if (values.size() < 2) return false;
              llvm::Type* element = TypeById(values[1]);
              if (element == nullptr || !llvm::ArrayType::isValidElementType(element)) return false;
              type = llvm::ArrayType::get(element, values[0]);
              break;
            }
            case llvm::bitc::TYPE_CODE_VECTOR: {  // [count, element, scalable]
              if (values.size() < 2 || values[0] == 0 || values[0] > UINT32_MAX) return false;
              llvm::Type* element = TypeById(values[1]);
              if (element == nullptr || !llvm::VectorType::isValidElementType(element)) return false;
              type = llvm::VectorType::get(element, static_cast<unsigned>(values[0]),
                                           values.size() > 2 && values[2] != 0);
              break;
            }
            default: return false;  // opaque pointers, old function records, later kinds
          }
          // Only named structures may be referred to before they are read.
          if (count >= types_.size() || types_[count] != nullptr) return false;
          types_[count++] = type;
          return true;
        },
        [this](unsigned id) { return SkipNested(id); });
    return read && count == types_.size();
  }

  std::optional<std::vector<LibraryFunction>> Name() {
    std::vector<LibraryFunction> functions;
    functions.reserve(pending_.size());
    for (const Pending& pending : pending_) {
      if (pending.offset > strtab_.size() || pending.size > strtab_.size() - pending.offset) return {};
      functions.push_back({strtab_.substr(pending.offset, pending.size), pending.type});
    }
    // A module renames a repeated name; leave that to the full reader.
    llvm::DenseSet<llvm::StringRef> names;
    names.reserve(functions.size());
    for (const LibraryFunction& function : functions) {
      if (!function.name.empty() && !names.insert(function.name).second) return {};
    }
    return functions;
  }

  llvm::MemoryBufferRef bitcode_;
  llvm::LLVMContext& context_;
  llvm::BitstreamCursor stream_;
  llvm::BitstreamBlockInfo block_info_;
  std::vector<llvm::Type*> types_;
  std::vector<Pending> pending_;
  llvm::StringRef strtab_;
};

}  // namespace

std::optional<std::vector<LibraryFunction>> ScanBitcodeFunctions(llvm::MemoryBufferRef bitcode,
                                                                  llvm::LLVMContext& context) {
  return Scanner(bitcode, context).Run();
}

}  // namespace translator
