// Code objects by URI, their symbols, ranges and lines.
#include "samples/pcsampler/sample-codeprint/code_printing.h"

#include <cxxabi.h>
#include <dwarf.h>
#include <elfutils/libdw.h>
#include <fcntl.h>
#include <gelf.h>
#include <libelf.h>
#include <unistd.h>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <stdexcept>

namespace amd::debug_agent {

// Turns a code object's URI into a private ELF copy and answers address questions from it. The
// constructor asks the debug library for the load address and URI, open() copies the named bytes
// into an unnamed temporary file and checks them as ELF, and the two load functions fill
// address-keyed tables from that file on first use. open() has to succeed first, because the
// loaders, find_symbol() and save() abort on a closed object. Table addresses are absolute, with
// the load address already added. Messages go to agent_out, which writes through standard error's
// buffer once prepare_agent_out() has run.
std::ofstream agent_out;

void prepare_agent_out() {
  agent_out.copyfmt(std::cerr);
  agent_out.clear(std::cerr.rdstate());
  // The qualified name is needed because ofstream's own rdbuf() takes no argument and hides the
  // setter in basic_ios. The stream only borrows the buffer, so destroying agent_out leaves
  // standard error open.
  agent_out.basic_ios<char>::rdbuf(std::cerr.rdbuf());
}

namespace detail {

void log(log_level_t level, const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  // vasprintf leaves the pointer unspecified when it fails, so it is put back to null. The message
  // then prints with an empty body, and the free() below remains valid.
  char *text = nullptr;
  if (vasprintf(&text, format, ap) < 0)
    text = nullptr;
  va_end(ap);
  agent_out << "vede-debug-agent: " << (level == log_level_t::error ? "error: " : "warning: ")
            << (text != nullptr ? text : "") << std::endl;
  free(text);
}

}  // namespace detail

// Stays active in release builds, unlike assert(). The do/while wrapper makes it a single
// statement, so it can stand in an unbraced if.
#define agent_assert(cond)                                                                         \
  do {                                                                                             \
    if (!(cond)) {                                                                                 \
      detail::log(log_level_t::error, "%s:%d: Assertion `%s' failed.", __FILE__, __LINE__, #cond); \
      abort();                                                                                     \
    }                                                                                              \
  } while (0)

// A failed query leaves m_uri empty. open() then finds no protocol it supports and the object
// stays closed, so callers test is_open() after open() and need no error from here.
code_object_t::code_object_t(amd_dbgapi_code_object_id_t code_object_id) : m_code_object_id(code_object_id) {
  if (amd_dbgapi_code_object_get_info(code_object_id, AMD_DBGAPI_CODE_OBJECT_INFO_LOAD_ADDRESS,
                                      sizeof m_load_address, &m_load_address) != AMD_DBGAPI_STATUS_SUCCESS) {
    detail::log(log_level_t::warning, "could not get the code object's load address");
    return;
  }
  char *uri = nullptr;
  if (amd_dbgapi_code_object_get_info(code_object_id, AMD_DBGAPI_CODE_OBJECT_INFO_URI_NAME, sizeof uri,
                                      &uri) != AMD_DBGAPI_STATUS_SUCCESS) {
    detail::log(log_level_t::warning, "could not get the code object's URI");
    return;
  }
  m_uri = uri;
  // The string was allocated through the library's allocate_memory callback, which main.cc sets to
  // malloc, so free() is the matching release.
  free(uri);
}

// Ownership of the descriptor moves, and rhs is reset so that its destructor does not close a file
// the new object still uses. The symbol, line and range tables are not carried over; the new
// object loads them again on demand.
code_object_t::code_object_t(code_object_t &&rhs)
    : m_load_address(rhs.m_load_address), m_mem_size(rhs.m_mem_size), m_fd(rhs.m_fd),
      m_uri(std::move(rhs.m_uri)), m_code_object_id(rhs.m_code_object_id),
      m_elf_amdgpu_machine(rhs.m_elf_amdgpu_machine) {
  rhs.m_fd.reset();
}

code_object_t::~code_object_t() {
  if (m_fd)
    ::close(*m_fd);
}

namespace {

// Undoes percent escapes: "a%20b" becomes "a b". A '%' without two hex digits after it is copied
// as it stands.
std::string Decode(const std::string &path) {
  std::string out;
  for (size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '%' && i + 2 < path.size() + 0 && isxdigit(static_cast<unsigned char>(path[i + 1])) &&
        isxdigit(static_cast<unsigned char>(path[i + 2]))) {
      out.push_back(static_cast<char>(std::stoi(path.substr(i + 1, 2), nullptr, 16)));
      i += 2;
    } else {
      out.push_back(path[i]);
    }
  }
  return out;
}

// An unsigned number in base 0; a malformed one throws.
uint64_t Number(const std::string &text) {
  // Base 0 lets the prefix choose the radix: "4096" and "0x1000" give the same value, while "010"
  // gives 8. stoull would accept a minus sign and wrap the value, so the sign is refused first,
  // and comparing `used` with the length refuses trailing text such as "12k".
  size_t used = 0;
  if (text.empty() || text[0] == '-')
    throw std::invalid_argument(text);
  const uint64_t v = std::stoull(text, &used, 0);
  if (used != text.size())
    throw std::invalid_argument(text);
  return v;
}

}  // namespace

void code_object_t::open() {
  const size_t sep = m_uri.find("://");
  std::string protocol = m_uri.substr(0, sep);
  for (char &c : protocol)
    c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  const std::string rest = sep == std::string::npos ? std::string() : m_uri.substr(sep + 3);
  // The path is cut off before decoding, so an escaped '#' or '?' inside it is not taken for the
  // start of the parameters.
  const size_t qpos = rest.find_first_of("#?");
  const std::string raw_path = rest.substr(0, qpos);
  std::vector<char> contents;
  try {
    const std::string path = Decode(raw_path);
    std::map<std::string, std::string> params;
    if (qpos != std::string::npos) {
      const std::string query = rest.substr(qpos + 1);
      size_t start = 0;
      while (true) {
        const size_t amp = query.find('&', start);
        // On the last token amp is npos, and npos - start is still at least the remaining length,
        // so substr takes everything left. Tokens without '=' are dropped, and emplace keeps the
        // first of two equal keys.
        const std::string token = query.substr(start, amp - start);
        if (const size_t eq = token.find('='); eq != std::string::npos)
          params.emplace(token.substr(0, eq), token.substr(eq + 1));
        if (amp == std::string::npos)
          break;
        start = amp + 1;
      }
    }
    const uint64_t offset = params.count("offset") ? Number(params["offset"]) : 0;
    std::optional<uint64_t> size;
    if (params.count("size")) {
      // An explicit size of zero names no bytes, so the object stays closed without a message.
      size = Number(params["size"]);
      if (*size == 0)
        return;
    }
    if (protocol == "file") {
      std::ifstream file(path, std::ios::binary);
      if (!file) {
        detail::log(log_level_t::warning, "could not open `%s'", path.c_str());
        return;
      }
      // Without a size the object runs from the offset to the end of the file. The length is
      // compared with the offset first because the unsigned subtraction below would otherwise
      // wrap.
      if (!size) {
        file.seekg(0, std::ios::end);
        const uint64_t length = static_cast<uint64_t>(file.tellg());
        if (length < offset) {
          detail::log(log_level_t::warning, "invalid uri `%s' (file size < offset)", path.c_str());
          return;
        }
        size = length - offset;
      }
      contents.assign(*size, 0);
      file.seekg(static_cast<std::streamoff>(offset));
      file.read(contents.data(), static_cast<std::streamsize>(*size));
    } else if (protocol == "memory") {
      // For this protocol the offset is the address in the process, so zero is refused, and there
      // is no file length to derive a missing size from.
      if (offset == 0 || !size) {
        detail::log(log_level_t::warning, "invalid uri `%s' (offset and size must be != 0", m_uri.c_str());
        return;
      }
      amd_dbgapi_process_id_t process;
      if (amd_dbgapi_code_object_get_info(m_code_object_id, AMD_DBGAPI_CODE_OBJECT_INFO_PROCESS, sizeof process,
                                          &process) != AMD_DBGAPI_STATUS_SUCCESS) {
        detail::log(log_level_t::error, "could not get the process from the agent");
        abort();
      }
      contents.assign(*size, 0);
      amd_dbgapi_size_t got = *size;
      if (amd_dbgapi_read_memory(process, AMD_DBGAPI_WAVE_NONE, AMD_DBGAPI_LANE_NONE,
                                 AMD_DBGAPI_ADDRESS_SPACE_GLOBAL, offset, &got,
                                 contents.data()) != AMD_DBGAPI_STATUS_SUCCESS) {
        detail::log(log_level_t::warning, "could not read memory at 0x%lx", static_cast<unsigned long>(offset));
        return;
      }
    } else {
      detail::log(log_level_t::warning, "\"%s\" protocol not supported", protocol.c_str());
      return;
    }
  } catch (const std::exception &) {
    // A malformed or out-of-range number, or a size too large to allocate, lands here. Empty
    // contents then fail the ELF checks below, so the object stays closed.
    contents.clear();
  }

  // O_TMPFILE creates a file without a name, so nothing has to be unlinked and the data goes away
  // with the last descriptor.
  const int fd = ::open("/tmp", O_TMPFILE | O_RDWR, 0666);
  if (fd < 0) {
    detail::log(log_level_t::warning, "could not create a temporary file for code object");
    return;
  }
  if (!contents.empty() && ::write(fd, contents.data(), contents.size()) != static_cast<ssize_t>(contents.size())) {
    detail::log(log_level_t::warning, "could not write to the temporary file");
    ::close(fd);
    return;
  }
  lseek(fd, 0, SEEK_SET);
  // libelf requires this version handshake before elf_begin, which fails without it.
  elf_version(EV_CURRENT);
  Elf *elf = elf_begin(fd, ELF_C_READ, nullptr);
  if (elf == nullptr) {
    detail::log(log_level_t::warning, "elf_begin failed for `%s'", m_uri.c_str());
    ::close(fd);
    return;
  }
  bool ok = false;
  if (Elf64_Ehdr *ehdr = elf64_getehdr(elf); ehdr == nullptr) {
    detail::log(log_level_t::warning, "elf64_getehdr failed for `%s'", m_uri.c_str());
  } else {
    // The low byte of e_flags holds the processor number on this architecture; main.cc passes it
    // to the debug library to choose the disassembler.
    m_elf_amdgpu_machine = ehdr->e_flags & 0xFF;
    size_t phnum = 0;
    if (elf_getphdrnum(elf, &phnum) != 0) {
      detail::log(log_level_t::warning, "elf_getphdrnum failed for `%s'", m_uri.c_str());
    } else {
      ok = true;
      for (size_t i = 0; i < phnum; ++i) {
        GElf_Phdr phdr;
        if (gelf_getphdr(elf, static_cast<int>(i), &phdr) == nullptr) {
          detail::log(log_level_t::warning, "gelf_getphdr failed for `%s'", m_uri.c_str());
          ok = false;
          break;
        }
        // The extent is the highest end of a loadable segment relative to the load address, not a
        // sum of sizes. Segments at 0x0 with length 0x500 and at 0x1000 with length 0x2200 give
        // 0x3200.
        if (phdr.p_type == PT_LOAD)
          m_mem_size = std::max<amd_dbgapi_size_t>(m_mem_size, phdr.p_vaddr + phdr.p_memsz);
      }
    }
  }
  // The ELF handle goes first, since it reads through fd. The descriptor is kept only when the
  // header and the whole program header table were readable.
  elf_end(elf);
  if (ok)
    m_fd = fd;
  else
    ::close(fd);
}

void code_object_t::load_symbol_map() {
  agent_assert(is_open());
  if (m_symbol_map)
    return;
  // The map is created before anything can fail, so an unreadable file leaves it empty but
  // present. Later calls return early, and find_symbol() can dereference it.
  m_symbol_map.emplace();
  Elf *elf = elf_begin(*m_fd, ELF_C_READ, nullptr);
  if (elf == nullptr)
    return;
  for (Elf_Scn *scn = elf_nextscn(elf, nullptr); scn != nullptr; scn = elf_nextscn(elf, scn)) {
    GElf_Shdr shdr;
    if (gelf_getshdr(scn, &shdr) == nullptr || (shdr.sh_type != SHT_SYMTAB && shdr.sh_type != SHT_DYNSYM))
      continue;
    Elf_Data *data = elf_getdata(scn, nullptr);
    // The entry size comes from libelf for this ELF class, not from the section header, and a
    // section smaller than one entry is passed over.
    const size_t entry = gelf_fsize(elf, ELF_T_SYM, 1, EV_CURRENT);
    if (data == nullptr || entry == 0 || data->d_size < entry)
      continue;
    for (size_t i = 0; i < data->d_size / entry; ++i) {
      GElf_Sym sym;
      if (gelf_getsym(data, static_cast<int>(i), &sym) == nullptr)
        continue;
      // Undefined symbols are references to code elsewhere and have no address in this object.
      if (GELF_ST_TYPE(sym.st_info) != STT_FUNC || sym.st_shndx == SHN_UNDEF)
        continue;
      const char *name = elf_strptr(elf, shdr.sh_link, sym.st_name);
      const amd_dbgapi_global_address_t address = sym.st_value + m_load_address;
      // Several symbols may share an address, for instance when a function appears in both the
      // static and the dynamic table. The largest size wins, so a zero-sized alias does not hide
      // the real extent; on equal sizes the first one stays.
      auto [it, inserted] = m_symbol_map->emplace(address, std::make_pair(name != nullptr ? name : "", sym.st_size));
      if (!inserted && sym.st_size > it->second.second)
        it->second = {name != nullptr ? name : "", sym.st_size};
    }
  }
  elf_end(elf);
}

void code_object_t::load_debug_info() {
  agent_assert(is_open());
  if (m_pc_ranges_map && m_line_number_map)
    return;
  // As with the symbols, both maps exist from here on even when there is no DWARF data, so code
  // objects built without debug information simply have empty tables.
  m_pc_ranges_map.emplace();
  m_line_number_map.emplace();
  Dwarf *dbg = dwarf_begin(*m_fd, DWARF_C_READ);
  if (dbg == nullptr)
    return;
  Dwarf_Off offset = 0, next = 0;
  size_t header_size = 0;
  while (dwarf_nextcu(dbg, offset, &next, &header_size, nullptr, nullptr, nullptr) == 0) {
    Dwarf_Die die;
    const Dwarf_Off die_offset = offset + header_size;
    // The offset advances before the unit is looked at, so that a `continue` cannot visit the same
    // unit again.
    offset = next;
    if (dwarf_offdie(dbg, die_offset, &die) == nullptr)
      continue;
    Dwarf_Addr base = 0, start = 0, end = 0;
    // dwarf_ranges returns the position to continue from, 0 at the end and a negative value on
    // error, so `> 0` ends the loop in both cases.
    for (ptrdiff_t pos = 0; (pos = dwarf_ranges(&die, pos, &base, &start, &end)) > 0;)
      m_pc_ranges_map->emplace(start + m_load_address, end + m_load_address);
    Dwarf_Lines *lines = nullptr;
    size_t count = 0;
    if (dwarf_getsrclines(&die, &lines, &count) != 0)
      continue;
    for (size_t i = 0; i < count; ++i) {
      Dwarf_Line *line = dwarf_onesrcline(lines, i);
      Dwarf_Addr address = 0;
      int lineno = 0;
      if (line == nullptr || dwarf_lineaddr(line, &address) != 0 || dwarf_lineno(line, &lineno) != 0 || lineno == 0)
        continue;
      // A line whose file name cannot be read is not kept.
      const char *file = dwarf_linesrc(line, nullptr, nullptr);
      if (file == nullptr)
        continue;
      // emplace keeps the first row recorded for an address and ignores later ones.
      m_line_number_map->emplace(address + m_load_address, std::make_pair(std::string(file), static_cast<size_t>(lineno)));
    }
  }
  dwarf_end(dbg);
}

std::optional<code_object_t::symbol_info_t> code_object_t::find_symbol(amd_dbgapi_global_address_t address) {
  load_symbol_map();
  // upper_bound gives the first symbol above the address, so the one before it is the only
  // candidate. With a function at 0x1000 of size 0x40, 0x103f is found and 0x1040 is not; a symbol
  // of size 0 covers nothing.
  auto it = m_symbol_map->upper_bound(address);
  if (it == m_symbol_map->begin())
    return std::nullopt;
  --it;
  if (address >= it->first + it->second.second)
    return std::nullopt;
  int status = 0;
  char *demangled = abi::__cxa_demangle(it->second.first.c_str(), nullptr, nullptr, &status);
  // A name that is not a mangled C++ name makes the demangler fail, and it is then returned
  // unchanged.
  std::string name = status == 0 && demangled != nullptr ? demangled : it->second.first;
  free(demangled);
  return symbol_info_t{name, it->first, it->second.second};
}

bool code_object_t::save(const std::string &directory) const {
  agent_assert(is_open());
  std::string name = m_uri;
  for (char &c : name)
    if (strchr("/:?#=&", c) != nullptr)
      c = '_';
  std::ofstream out(directory + "/" + name, std::ios::binary | std::ios::trunc);
  const off_t length = lseek(*m_fd, 0, SEEK_END);
  std::vector<char> bytes(length > 0 ? static_cast<size_t>(length) : 0);
  const ssize_t got = pread(*m_fd, bytes.data(), bytes.size(), 0);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing before the test flushes the stream, so good() also covers errors that show up only at
  // the final write.
  out.close();
  return got == length && out.good();
}

std::optional<std::reference_wrapper<const std::vector<std::string>>> get_source_file_index(
    const std::string &file_name) {
  // The returned reference stays valid while other files are added, because std::map does not move
  // its elements. A file that cannot be opened is not remembered, so the next request tries it
  // again.
  static std::map<std::string, std::vector<std::string>> cache;
  if (auto it = cache.find(file_name); it != cache.end())
    return std::cref(it->second);
  std::ifstream file(file_name);
  if (!file)
    return std::nullopt;
  auto [it, inserted] = cache.emplace(file_name, std::vector<std::string>{});
  agent_assert(inserted);
  for (std::string line; std::getline(file, line);)
    it->second.push_back(line);
  return std::cref(it->second);
}

}  // namespace amd::debug_agent
