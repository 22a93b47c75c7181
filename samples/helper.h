// The profiler samples' shared unit: string and name helpers, the printers
// of the profiler library's records (everything the samples print goes
// through them), the walk over a buffer of records, and the launcher of
// the six small kernels the samples profile.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "platform/hip/hip_runtime.h"
#include "platform/profiler/profiler.h"

namespace rocprofiler {

std::string string_vprintf(const char *format, va_list ap) __attribute__((format(printf, 1, 0)));
std::string string_printf(const char *format, ...) __attribute__((format(printf, 1, 2)));
// To standard error as it stands: no prefix, no newline.
void warning(const char *format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void fatal(const char *format, ...) __attribute__((format(printf, 1, 2)));

// The last name component of a demangled signature: ns::Cls<T>::fn(int) → fn.
std::string truncate_name(const std::string &name);
std::string cxx_demangle(const std::string &symbol);
bool has_special_char(const std::string &text);
bool has_counter_format(const std::string &text);
std::string left_trim(const std::string &text);
void trim(std::string &text);
// Appends the counter names of a "pmc" line and checks every entry.
void validate_counters_format(std::vector<std::string> &counters, std::string line);

}  // namespace rocprofiler

// Never opened on a file: prepare() shares standard output's buffer.
extern std::ofstream output_file;
extern std::mutex writing_lock;

// A failed profiler call ends the sample through fatal(); a failed runtime
// call prints the runtime's error text and aborts.
void CheckProfiler(rocprofiler_status_t status);
void CheckHip(hipError_t error);

uint32_t GetPid();
long GetMachineID();
void prepare();
const char *GetDomainName(uint32_t domain);

void FlushTracerRecord(rocprofiler_record_tracer_t record, rocprofiler_session_id_t session,
                       rocprofiler_buffer_id_t buffer);
void FlushProfilerRecord(const rocprofiler_record_profiler_t *record, rocprofiler_session_id_t session,
                         rocprofiler_buffer_id_t buffer);
void FlushPCSamplingRecord(const rocprofiler_record_pc_sample_t *record);
void FlushCountersSamplerRecord(const rocprofiler_record_counters_sampler_t *record);
// The buffer callback every sample registers.
int WriteBufferRecords(const rocprofiler_record_header_t *begin, const rocprofiler_record_header_t *end,
                       rocprofiler_session_id_t session, rocprofiler_buffer_id_t buffer);

// Launches kernelA to kernelF on one thread; each prints its name.
void kernelCalls(char letter);
