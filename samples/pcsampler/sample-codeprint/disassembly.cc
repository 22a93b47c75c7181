// Listings of a code object's machine code: around a PC with its source
// lines, and of a whole function.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <sstream>

#include "samples/pcsampler/sample-codeprint/code_printing.h"

namespace amd::debug_agent {

namespace {

// Prints machine code of a code object as it stands in the process's memory, either a window of
// about this many bytes on each side of a PC with its source lines, or a function from its first
// byte. Both listings begin with Prepare(), which finds the process and the largest instruction
// size and loads the line table, and then step with Listing::Decode(), whose returned length leads
// to the next instruction. The code object supplies symbols, lines and address ranges, and the
// text goes to agent_out.
constexpr amd_dbgapi_global_address_t kContext = 24;

// Operand addresses as "0x<address>" with the covering symbol and offset.
amd_dbgapi_status_t Symbolize(amd_dbgapi_symbolizer_id_t id, amd_dbgapi_global_address_t address,
                              char **text) {
  // The symbolizer id is not a library handle here: Decode() passes the code object's own pointer
  // through it, and this cast takes it back.
  auto *object = reinterpret_cast<code_object_t *>(id);
  std::ostringstream out;
  out << "0x" << std::hex << address;
  // find_symbol() succeeds only at or above the symbol's start, so the offset cannot wrap. An
  // address 16 bytes into fn at 0x1000 prints as "0x1010 <fn+16>".
  if (auto symbol = object->find_symbol(address))
    out << " <" << symbol->m_name << "+" << std::dec << (address - symbol->m_value) << ">";
  *text = strdup(out.str().c_str());
  return AMD_DBGAPI_STATUS_SUCCESS;
}

// What a single listing needs for each instruction. The object pointer is borrowed, so the code
// object must outlive the listing.
struct Listing {
  amd_dbgapi_architecture_id_t architecture;
  amd_dbgapi_process_id_t process;
  amd_dbgapi_size_t largest;
  code_object_t *object;

  // Reads and decodes the instruction at `address`: its length, or 0
  // after the message when its bytes cannot be read.
  amd_dbgapi_size_t Decode(amd_dbgapi_global_address_t address, std::string *text) {
    std::vector<uint8_t> bytes(largest);
    // The size is used both ways: it goes in as the number of bytes wanted, and after disassembly
    // it holds the instruction's own length, which is what the caller steps by.
    amd_dbgapi_size_t size = largest;
    if (amd_dbgapi_read_memory(process, AMD_DBGAPI_WAVE_NONE, AMD_DBGAPI_LANE_NONE,
                               AMD_DBGAPI_ADDRESS_SPACE_GLOBAL, address, &size, bytes.data()) !=
        AMD_DBGAPI_STATUS_SUCCESS) {
      if (text != nullptr)
        agent_out << "Cannot access memory at address 0x" << std::hex << address << std::dec << std::endl;
      return 0;
    }
    char *decoded = nullptr;
    if (amd_dbgapi_disassemble_instruction(architecture, address, &size, bytes.data(),
                                           text != nullptr ? &decoded : nullptr,
                                           reinterpret_cast<amd_dbgapi_symbolizer_id_t>(object),
                                           text != nullptr ? Symbolize : nullptr) != AMD_DBGAPI_STATUS_SUCCESS) {
      // With a null text the call only measures, so a failure is returned quietly as 0 and the
      // caller stops skipping. When text was asked for, undecodable bytes end the process.
      if (text == nullptr)
        return 0;
      detail::log(log_level_t::error, "amd_dbgapi_disassemble_instruction failed");
      abort();
    }
    if (text != nullptr) {
      *text = decoded != nullptr ? decoded : "";
      free(decoded);
    }
    return size;
  }

  void InstructionLine(const char *prefix, amd_dbgapi_global_address_t address,
                       const std::optional<code_object_t::symbol_info_t> &symbol, const std::string &text) {
    agent_out << prefix << "0x" << std::hex << address << std::dec;
    if (symbol) {
      // The symbol is the one covering the PC, not the one covering this address, so lines before
      // the function's start are possible. They print a negative offset such as "<-8>" instead of
      // a wrapped unsigned number.
      if (address < symbol->m_value)
        agent_out << " <-" << (symbol->m_value - address) << ">";
      else
        agent_out << " <+" << (address - symbol->m_value) << ">";
    }
    agent_out << ":    " << text << std::endl;
  }

  void Header(const char *title, const std::optional<code_object_t::symbol_info_t> &symbol) {
    agent_out << std::endl << title;
    if (symbol)
      agent_out << " for function " << symbol->m_name;
    agent_out << ":" << std::endl;
    agent_out << "    code object: " << object->uri() << std::endl;
    agent_out << "    loaded at: [0x" << std::hex << object->load_address() << "-0x"
              << object->load_address() + object->mem_size() << "]" << std::dec << std::endl;
  }
};

// Has to run before either listing touches the line and range maps, which exist only after
// load_debug_info(). It aborts if the code object is not open.
Listing Prepare(code_object_t &object, amd_dbgapi_architecture_id_t architecture,
                amd_dbgapi_code_object_id_t id) {
  Listing l{architecture, {}, 0, &object};
  if (amd_dbgapi_code_object_get_info(id, AMD_DBGAPI_CODE_OBJECT_INFO_PROCESS, sizeof l.process, &l.process) !=
      AMD_DBGAPI_STATUS_SUCCESS) {
    detail::log(log_level_t::error, "could not get the process from the agent");
    abort();
  }
  if (amd_dbgapi_architecture_get_info(architecture, AMD_DBGAPI_ARCHITECTURE_INFO_LARGEST_INSTRUCTION_SIZE,
                                       sizeof l.largest, &l.largest) != AMD_DBGAPI_STATUS_SUCCESS) {
    detail::log(log_level_t::error, "could not get the instruction size from the architecture");
    abort();
  }
  object.load_debug_info();
  return l;
}

}  // namespace

void code_object_t::disassemble_around(amd_dbgapi_architecture_id_t architecture, amd_dbgapi_global_address_t pc) {
  Listing l = Prepare(*this, architecture, m_code_object_id);
  const auto &lines = *m_line_number_map;
  // Instructions vary in length, so one cannot step backwards from the PC. The listing starts at
  // an address from the line table, which is an instruction boundary, and decodes forward from
  // there; without an entry at or below the PC it starts at the PC itself.
  amd_dbgapi_global_address_t start = pc;
  if (auto it = lines.upper_bound(pc); it != lines.begin()) {
    start = std::prev(it)->first;
    // Walks back to the nearest entry at least 24 bytes before the PC, or to the first entry. For
    // PC 0x1040 and entries 0x1020, 0x1030 and 0x1040, the last two are too close (0x1030 + 0x18 =
    // 0x1048), so start becomes 0x1020.
    for (auto r = std::make_reverse_iterator(it); r != lines.rend(); ++r) {
      start = r->first;
      if (r->first + kContext <= pc)
        break;
    }
  }
  amd_dbgapi_global_address_t end = pc + kContext;
  // Clips the window to the compilation unit range that holds the PC, so the listing does not run
  // into neighbouring code or padding.
  if (auto r = m_pc_ranges_map->upper_bound(pc); r != m_pc_ranges_map->begin()) {
    --r;
    if (r->first <= pc && pc < r->second) {
      end = std::min(end, r->second);
      start = std::max(start, r->first);
    }
  }
  const auto symbol = find_symbol(pc);
  l.Header("Disassembly", symbol);

  const amd_dbgapi_global_address_t line_start = start;
  // The chosen line entry may lie far before the PC, so whole instructions are skipped while 24
  // bytes of context remain. With start 0x1000, PC 0x1040 and 8-byte instructions, start moves to
  // 0x1028.
  while (pc > start + kContext) {
    const amd_dbgapi_size_t size = l.Decode(start, nullptr);
    if (size == 0 || start + size + kContext > pc)
      break;
    start += size;
  }
  const bool moved = start != line_start;

  std::string prev_file;
  size_t prev_line = 0;
  amd_dbgapi_global_address_t address = start;
  for (bool first = true; address < end; first = false) {
    // After skipping, the first address may have no line entry of its own, so the first lookup
    // uses the entry the walk began from. Its source line is then still printed above the first
    // instruction.
    const auto found = lines.find(first ? line_start : address);
    if (found != lines.end() && (found->second.first != prev_file || found->second.second != prev_line)) {
      const std::string &file = found->second.first;
      const size_t line = found->second.second;
      agent_out << std::endl;
      if (file != prev_file)
        agent_out << file << ":" << std::endl;
      size_t first_line = line;
      if (file == prev_file && line > prev_line) {
        // Walk down to the lowest line after the previous one that no code
        // of this file belongs to.
        auto has_code = [&](size_t n) {
          for (const auto &[a, fl] : lines)
            if (fl.first == file && fl.second == n)
              return true;
          return false;
        };
        first_line = line;
        while (first_line - 1 > prev_line && !has_code(first_line - 1))
          --first_line;
      }
      const auto source = get_source_file_index(file);
      for (size_t n = first_line; n <= line; ++n) {
        agent_out << std::left << std::setw(8) << n << std::right;
        if (source) {
          // A line number past the end of the file, as when the source is shorter than the one
          // compiled, prints without text.
          if (n >= 1 && n <= source->get().size())
            agent_out << source->get()[n - 1];
        } else {
          agent_out << file << ": No such file or directory.";
        }
        agent_out << std::endl;
      }
      prev_file = file;
      // Marks that instructions between the source line's first address and the first one shown
      // were skipped.
      if (first && moved)
        agent_out << "    ..." << std::endl;
      prev_line = line;
    }
    std::string text;
    const amd_dbgapi_size_t size = l.Decode(address, &text);
    if (size == 0)
      break;
    l.InstructionLine(address == pc ? " => " : "    ", address, symbol, text);
    address += size;
  }
  // When the listing stops at an address that starts no new source line, the dots show that the
  // current line's code may go on.
  if (lines.find(address) == lines.end())
    agent_out << "    ..." << std::endl;
  agent_out << std::endl << "End of disassembly." << std::endl;
}

void code_object_t::disassemble_kernel(amd_dbgapi_architecture_id_t architecture,
                                       amd_dbgapi_global_address_t address, bool print_src) {
  Listing l = Prepare(*this, architecture, m_code_object_id);
  const auto symbol = find_symbol(address);
  if (!symbol) {
    agent_out << std::endl << "No symbol found at address 0x" << std::hex << address << std::dec << std::endl;
    return;
  }
  l.Header("Dump of assembler code", symbol);
  // The end is counted from `address`, so it has to be the function's first byte. main.cc takes it
  // from the keys of the symbol map, where this holds.
  amd_dbgapi_global_address_t at = address;
  while (at < address + symbol->m_size) {
    std::string text;
    const amd_dbgapi_size_t size = l.Decode(at, &text);
    if (size == 0)
      break;
    l.InstructionLine("    ", at, symbol, text);
    at += size;
  }
  // Dots are left out when the address after the last instruction begins a line entry of its own.
  if (m_line_number_map->find(at) == m_line_number_map->end())
    agent_out << "    ..." << std::endl;
  agent_out << std::endl << "End of assembler dump." << std::endl;
  (void)print_src;
}

}  // namespace amd::debug_agent
