#include "samples/helper.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>

#include "platform/comgr/comgr.h"
#include "platform/hip/hip_runtime.h"

namespace rocprofiler {

std::string string_vprintf(const char *format, va_list ap) {
  va_list copy;
  va_copy(copy, ap);
  const int size = vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (size <= 0) return {};
  std::string text(static_cast<size_t>(size), '\0');
  vsnprintf(text.data(), text.size() + 1, format, ap);
  return text;
}

std::string string_printf(const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  std::string text = string_vprintf(format, ap);
  va_end(ap);
  return text;
}

void warning(const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  std::cerr << string_vprintf(format, ap);
  va_end(ap);
}

void fatal(const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  std::cerr << "ROCProfiler: fatal error: " << string_vprintf(format, ap) << std::endl;
  va_end(ap);
  abort();
}

std::string truncate_name(const std::string &name) {
  // Scan from the end past blanks and bracketed groups (argument lists,
  // template arguments, subscripts) to the last character of the name.
  size_t end = name.size();
  int depth = 0;
  char open = 0, close = 0;
  while (end > 0) {
    const char c = name[end - 1];
    if (depth == 0) {
      if (c == ' ') {
      } else if (c == ')' || c == '>' || c == ']') {
        close = c;
        open = c == ')' ? '(' : c == '>' ? '<' : '[';
        depth = 1;
      } else {
        break;
      }
    } else if (c == close) {
      ++depth;
    } else if (c == open) {
      --depth;
    }
    --end;
  }
  if (end == 0) return {};
  size_t begin = end - 1;
  while (begin > 0 && name[begin - 1] != ':' && name[begin - 1] != ' ') --begin;
  return name.substr(begin, end - begin);
}

std::string cxx_demangle(const std::string &symbol) {
  auto check = [](amd_comgr_status_t status, const char *step) {
    if (status == AMD_COMGR_STATUS_SUCCESS) return;
    const char *text = nullptr;
    if (amd_comgr_status_string(status, &text) != AMD_COMGR_STATUS_SUCCESS || text == nullptr) text = "";
    fatal("%s failed: %s", step, text);
  };
  amd_comgr_data_t mangled_data{}, demangled_data{};
  check(amd_comgr_create_data(AMD_COMGR_DATA_KIND_BYTES, &mangled_data),
        "create_data(AMD_COMGR_DATA_KIND_BYTES, &mangled_data)");
  check(amd_comgr_set_data(mangled_data, symbol.size(), symbol.data()),
        "set_data(mangled_data, symbol.size(), symbol.data())");
  check(amd_comgr_demangle_symbol_name(mangled_data, &demangled_data),
        "demangle_symbol_name(mangled_data, &demangled_data)");
  size_t demangled_size = 0;
  check(amd_comgr_get_data(demangled_data, &demangled_size, nullptr),
        "get_data(demangled_data, &demangled_size, nullptr)");
  std::string demangled_str(demangled_size, '\0');
  check(amd_comgr_get_data(demangled_data, &demangled_size, demangled_str.data()),
        "get_data(demangled_data, &demangled_size, demangled_str.data())");
  check(amd_comgr_release_data(mangled_data), "release_data(mangled_data)");
  check(amd_comgr_release_data(demangled_data), "release_data(demangled_data)");
  return demangled_str;
}

namespace {
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
}  // namespace

bool has_special_char(const std::string &text) {
  for (char c : text)
    if (!IsNameChar(c) && c != ':' && c != ' ') return true;
  return false;
}

bool has_counter_format(const std::string &text) {
  for (char c : text)
    if (IsNameChar(c)) return true;
  return false;
}

std::string left_trim(const std::string &text) {
  const size_t first = text.find_first_not_of(" \n\r\t\f\v");
  return first == std::string::npos ? std::string() : text.substr(first);
}

void trim(std::string &text) {
  auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  size_t end = text.size();
  while (end > 0 && space(text[end - 1])) --end;
  size_t begin = 0;
  while (begin < end && space(text[begin])) ++begin;
  text = text.substr(begin, end - begin);
}

void validate_counters_format(std::vector<std::string> &counters, std::string line) {
  trim(line);
  if (!line.empty() && line[0] != '#' && line.find("pmc") != std::string::npos) {
    for (char &c : line)
      if (std::string_view("!@#$%&(),*+-./;<=>?{}^~|:`").find(c) != std::string_view::npos) c = ' ';
    size_t start = 0;
    while (start <= line.size()) {
      size_t blank = line.find(' ', start);
      if (blank == std::string::npos) blank = line.size();
      std::string token = line.substr(start, blank - start);
      if (token.compare(0, 3, "pmc") != 0 && has_counter_format(token)) counters.push_back(token);
      start = blank + 1;
    }
  }
  for (const std::string &counter : counters)
    if (!has_counter_format(counter)) fatal("Bad input metric. usage --> pmc: <counter1> <counter2>");
}

}  // namespace rocprofiler

std::ofstream output_file;
std::mutex writing_lock;

void CheckProfiler(rocprofiler_status_t status) {
  if (status != ROCPROFILER_STATUS_SUCCESS) rocprofiler::fatal("Error: ROCProfiler API Call Error!");
}

void CheckHip(hipError_t error) {
  if (error == hipSuccess) return;
  std::cerr << hipGetErrorString(error) << std::endl;
  abort();
}

namespace {

uint64_t Now() {
  uint64_t timestamp = 0;
  CheckProfiler(rocprofiler_get_timestamp(&timestamp));
  return timestamp;
}

// The name a query of `size` bytes fills in; empty when the library knows
// no name (size 0 or 1).
template <typename Fill>
std::string QueriedName(size_t size, Fill fill) {
  if (size <= 1) return {};
  std::unique_ptr<char[]> text(new char[size]());
  char *data = text.get();
  CheckProfiler(fill(&data));
  return std::string(text.get(), strnlen(text.get(), size));
}

}  // namespace

uint32_t GetPid() {
  static const uint32_t pid = static_cast<uint32_t>(getpid());
  return pid;
}

long GetMachineID() { return gethostid(); }

void prepare() {
  output_file.copyfmt(std::cout);
  output_file.clear(std::cout.rdstate());
  output_file.std::basic_ios<char>::rdbuf(std::cout.rdbuf());
}

const char *GetDomainName(uint32_t domain) {
  switch (domain) {
    case ACTIVITY_DOMAIN_HSA_API: return "HSA_API_DOMAIN";
    case ACTIVITY_DOMAIN_HSA_OPS: return "HSA_OPS_DOMAIN";
    case ACTIVITY_DOMAIN_HIP_OPS: return "HIP_OPS_DOMAIN";
    case ACTIVITY_DOMAIN_HIP_API: return "HIP_API_DOMAIN";
    case ACTIVITY_DOMAIN_ROCTX: return "ROCTX_DOMAIN";
    case ACTIVITY_DOMAIN_HSA_EVT: return "HSA_EVT_DOMAIN";
    default: return "";
  }
}

void FlushTracerRecord(rocprofiler_record_tracer_t record, rocprofiler_session_id_t, rocprofiler_buffer_id_t) {
  std::lock_guard lock(writing_lock);
  const char *operation = nullptr;
  CheckProfiler(rocprofiler_query_tracer_operation_name(record.domain, record.operation_id, &operation));
  const std::string operation_name = operation == nullptr ? "" : operation;
  output_file << "Record [" << record.header.id << "], Domain(" << GetDomainName(record.domain);
  if (record.phase == 1)
    output_file << "), Begin(" << Now();
  else if (record.phase == 2)
    output_file << "), End(" << Now();
  else
    output_file << "), Begin(" << record.begin << "), End(" << record.end;
  output_file << "), Correlation ID(" << record.correlation_id << ")";
  if (record.domain == ACTIVITY_DOMAIN_ROCTX) {
    output_file << ", ROCTX ID(" << record.operation_id << ")";
    if (record.name != nullptr) output_file << ", ROCTX Message(" << record.name << ")";
  }
  if (operation_name.size() > 1) output_file << ", Function(" << operation_name << ")";
  if (record.domain == ACTIVITY_DOMAIN_HIP_OPS && record.name != nullptr)
    output_file << ", Kernel Name(" << rocprofiler::cxx_demangle(record.name) << ")";
  output_file << std::endl;
}

void FlushProfilerRecord(const rocprofiler_record_profiler_t *record, rocprofiler_session_id_t session,
                         rocprofiler_buffer_id_t) {
  std::lock_guard lock(writing_lock);
  size_t size = 0;
  CheckProfiler(rocprofiler_query_kernel_info_size(ROCPROFILER_KERNEL_NAME, record->kernel_id, &size));
  const std::string kernel_name = QueriedName(size, [&](char **data) {
    return rocprofiler_query_kernel_info(ROCPROFILER_KERNEL_NAME, record->kernel_id, data);
  });
  const rocprofiler_kernel_properties_t &k = record->kernel_properties;
  // LDS is allocated in 512-byte granules.
  const uint32_t lds = (static_cast<uint32_t>(k.lds_size) + 511u) & ~511u;
  using std::to_string;
  output_file << "dispatch[" << to_string(record->header.id) << "], gpu_id(" << to_string(record->gpu_id)
              << "), queue_id(" << to_string(record->queue_id) << "), queue_index(" << to_string(record->queue_idx)
              << "), pid(" << to_string(GetPid()) << "), tid(" << to_string(record->thread_id) << "), grd("
              << to_string(k.grid_size) << "), wgr(" << to_string(k.workgroup_size) << "), lds(" << to_string(lds)
              << "), scr(" << to_string(k.scratch_size) << "), arch_vgpr(" << to_string(k.arch_vgpr_count)
              << "), accum_vgpr(" << to_string(k.accum_vgpr_count) << "), sgpr(" << to_string(k.sgpr_count)
              << "), wave_size(" << to_string(k.wave_size) << "), sig(" << to_string(k.signal_handle) << "), obj("
              << to_string(record->kernel_id) << "), kernel-name(\"" << rocprofiler::cxx_demangle(kernel_name)
              << "\"), time(" << to_string(record->begin) << ") " << std::endl;
  if (record->counters == nullptr) return;
  for (uint64_t i = 0; i < record->counters_count; ++i) {
    const rocprofiler_record_counter_instance_t &counter = record->counters[i];
    if (counter.counter_handle == 0) continue;
    size_t name_size = 0;
    CheckProfiler(
        rocprofiler_query_counter_info_size(session, ROCPROFILER_COUNTER_NAME, counter.counter_handle, &name_size));
    const std::string name = QueriedName(name_size, [&](char **data) {
      return rocprofiler_query_counter_info(session, ROCPROFILER_COUNTER_NAME, counter.counter_handle, data);
    });
    if (name_size > 1)
      output_file << ", " << name << " (" << rocprofiler::string_printf("%f", counter.value) << ")" << std::endl;
  }
}

void FlushPCSamplingRecord(const rocprofiler_record_pc_sample_t *record) {
  const rocprofiler_pc_sample_t &s = record->pc_sample;
  // The PC switches the stream to hexadecimal for good: the shader engine
  // and later numbers come out in that base too.
  output_file << "dispatch[" << s.dispatch_id << "], timestamp(" << s.timestamp << "), gpu_id(" << s.gpu_id
              << "), pc-sample(" << std::hex << std::showbase << s.pc << "), se(" << s.se << ")" << std::endl;
}

void FlushCountersSamplerRecord(const rocprofiler_record_counters_sampler_t *record) {
  for (uint32_t i = 0; i < record->num_counters; ++i)
    output_file << ",Counter_" << i << "(" << rocprofiler::string_printf("%f", record->counters[i].value) << ")"
                << std::endl;
  output_file << std::endl;
}

int WriteBufferRecords(const rocprofiler_record_header_t *begin, const rocprofiler_record_header_t *end,
                       rocprofiler_session_id_t session, rocprofiler_buffer_id_t buffer) {
  const rocprofiler_record_header_t *current = begin;
  while (current != nullptr && current < end) {
    switch (current->kind) {
      case ROCPROFILER_PROFILER_RECORD:
        FlushProfilerRecord(reinterpret_cast<const rocprofiler_record_profiler_t *>(current), session, buffer);
        break;
      case ROCPROFILER_TRACER_RECORD:
        FlushTracerRecord(*reinterpret_cast<const rocprofiler_record_tracer_t *>(current), session, buffer);
        break;
      case ROCPROFILER_PC_SAMPLING_RECORD:
        FlushPCSamplingRecord(reinterpret_cast<const rocprofiler_record_pc_sample_t *>(current));
        break;
      case ROCPROFILER_COUNTERS_SAMPLER_RECORD:
        FlushCountersSamplerRecord(reinterpret_cast<const rocprofiler_record_counters_sampler_t *>(current));
        break;
      default:
        std::cout << "unknown record\n";
        break;
    }
    CheckProfiler(rocprofiler_next_record(current, &current, session, buffer));
  }
  return 0;
}

// The six kernels.  Each runs on one thread and prints its name; the
// runtime stand-in runs them as host code.  They are registered under the
// device names of kernels kernelA() to kernelF(), as a program's start-up
// code registers its kernels.
namespace {

template <char Letter>
void Kernel(void **, const hipThreadIdx &) {
  printf("\nKernel %c\n", Letter);
}

struct SampleKernel {
  hipKernelEntry entry;
  const char *device_name;
};
constexpr SampleKernel kKernels[] = {{Kernel<'A'>, "_Z7kernelAv"}, {Kernel<'B'>, "_Z7kernelBv"},
                                     {Kernel<'C'>, "_Z7kernelCv"}, {Kernel<'D'>, "_Z7kernelDv"},
                                     {Kernel<'E'>, "_Z7kernelEv"}, {Kernel<'F'>, "_Z7kernelFv"}};

const bool kernels_registered = [] {
  for (const SampleKernel &k : kKernels) hipRegisterKernel(reinterpret_cast<const void *>(k.entry), k.device_name);
  return true;
}();

}  // namespace

void kernelCalls(char letter) {
  if (letter < 'A' || letter > 'F') {
    fprintf(stderr, "Error: Wrong Kernel character (%c) Given for kernelCalls!\n", letter);
    return;
  }
  hipLaunchKernel(reinterpret_cast<const void *>(kKernels[letter - 'A'].entry), dim3(1), dim3(1), nullptr, 0,
                  nullptr);
}
