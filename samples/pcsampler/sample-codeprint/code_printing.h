// The code-printing sample's reader of GPU code objects: the bytes a code
// object's URI names (a file or a range of the process's memory), kept in
// an anonymous temporary file, with its function symbols (libelf) and
// address ranges and line table (libdw); and the listings around a PC and
// of whole functions built on them.
#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/dbgapi/dbgapi.h"

namespace amd::debug_agent {

enum class log_level_t { none = 0, error = 1, warning = 2, info = 3, verbose = 4 };

// The sample's message and listing stream: standard error's buffer.
extern std::ofstream agent_out;
// Gives agent_out standard error's format, state and buffer.
void prepare_agent_out();

namespace detail {
void log(log_level_t level, const char *format, ...) __attribute__((format(printf, 2, 3)));
}  // namespace detail

// The lines of a source file, read once and kept; nothing when the file
// cannot be opened.
std::optional<std::reference_wrapper<const std::vector<std::string>>> get_source_file_index(
    const std::string &file_name);

class code_object_t {
 public:
  struct symbol_info_t {
    const std::string m_name;
    amd_dbgapi_global_address_t m_value;
    amd_dbgapi_size_t m_size;
  };
  using symbol_map_t = std::optional<std::map<amd_dbgapi_global_address_t, std::pair<std::string, amd_dbgapi_size_t>>>;

  explicit code_object_t(amd_dbgapi_code_object_id_t code_object_id);
  code_object_t(code_object_t &&rhs);
  code_object_t(const code_object_t &) = delete;
  code_object_t &operator=(const code_object_t &) = delete;
  ~code_object_t();

  void open();
  bool is_open() const { return m_fd.has_value(); }
  amd_dbgapi_global_address_t load_address() const { return m_load_address; }
  amd_dbgapi_size_t mem_size() const { return m_mem_size; }
  uint32_t elf_amdgpu_machine() const { return m_elf_amdgpu_machine; }
  const std::string &uri() const { return m_uri; }

  void load_symbol_map();
  // Function symbols by address: their names and sizes; nothing until loaded.
  const symbol_map_t &symbol_map() const { return m_symbol_map; }
  void load_debug_info();
  std::optional<symbol_info_t> find_symbol(amd_dbgapi_global_address_t address);
  bool save(const std::string &directory) const;

  void disassemble_around(amd_dbgapi_architecture_id_t architecture, amd_dbgapi_global_address_t pc);
  void disassemble_kernel(amd_dbgapi_architecture_id_t architecture, amd_dbgapi_global_address_t address,
                          bool print_src);

  // The loaded tables (for the listings and their tests).
  const std::map<amd_dbgapi_global_address_t, std::pair<std::string, size_t>> &line_number_map() const {
    return *m_line_number_map;
  }
  const std::map<amd_dbgapi_global_address_t, amd_dbgapi_global_address_t> &pc_ranges_map() const {
    return *m_pc_ranges_map;
  }

 private:
  amd_dbgapi_global_address_t m_load_address = 0;
  amd_dbgapi_size_t m_mem_size = 0;
  std::optional<int> m_fd;
  std::optional<std::map<amd_dbgapi_global_address_t, std::pair<std::string, size_t>>> m_line_number_map;
  std::optional<std::map<amd_dbgapi_global_address_t, amd_dbgapi_global_address_t>> m_pc_ranges_map;
  symbol_map_t m_symbol_map;
  std::string m_uri;
  const amd_dbgapi_code_object_id_t m_code_object_id;
  uint32_t m_elf_amdgpu_machine = 0;
};

}  // namespace amd::debug_agent
