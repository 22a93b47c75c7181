// sample-codeprint: counts the values of a random array above a minimum on
// the GPU and, on request, samples the PCs of the running waves and prints
// each sample with the machine code and source around it, or lists every
// GPU function loaded in the process.
#include <getopt.h>
#include <unistd.h>

#include <chrono>
#include <cinttypes>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/dbgapi/dbgapi.h"
#include "platform/hip/hip_runtime.h"
#include "platform/profiler/profiler.h"
#include "samples/pcsampler/sample-codeprint/code_printing.h"

using amd::debug_agent::code_object_t;
using amd::debug_agent::log_level_t;
using amd::debug_agent::detail::log;

namespace {

// Fills an array with random numbers, counts on the GPU those above a minimum and prints the count
// and timings. With -P a profiler session surrounds the run, and callback_flush_fn prints each PC
// sample and passes its PC to the disassembler; with -D the functions of file-backed code objects
// are listed after the run. Both paths share g_dis, which attaches the debug library to this very
// process on first use and keeps the opened code objects by load address. Options are parsed once
// into g_opts, which the callback reads too. The session is terminated, flushed and destroyed in
// that order before the profiler shuts down.
struct program_options {
  int device = 0;
  // Counted in 64-bit values, so the default of 4194304 takes 32 MiB on the host and again on the
  // device.
  size_t rands_len = 4194304;
  uint64_t gt = 0;
  // Taken from the clock, so runs differ unless SEED is given. main() prints the value, and
  // passing it back with the same length repeats the array.
  uint64_t seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  bool no_gpu = false;
  bool hip_memset = false;
  bool disassemble = false;
  bool pc_sampling = false;
};
program_options g_opts;

using code_object_map = std::map<amd_dbgapi_global_address_t, code_object_t>;

[[noreturn]] void dbgapi_failed(const char *file, int line, const char *call, int rc) {
  log(log_level_t::error, "%s:%d: %s failed (rc=%d)", file, line, call, rc);
  abort();
}

// Evaluates the call once and aborts on failure. The macro is needed for #call and __LINE__, which
// put the failing call's own text and position in the message.
#define DBGAPI_CHECK(call)                                                          \
  do {                                                                              \
    if (amd_dbgapi_status_t rc_ = (call); rc_ != AMD_DBGAPI_STATUS_SUCCESS)         \
      dbgapi_failed(__FILE__, __LINE__, #call, rc_);                                \
  } while (0)

}  // namespace

namespace amd::debug_agent {

// The library calls back through this table after amd_dbgapi_initialize has returned, so it lives
// at namespace scope. Memory the library hands out comes from malloc, which is why the callers
// here and in code_printing.cc release it with free(). get_os_pid names this process itself, and
// the breakpoint callbacks report success without placing anything.
amd_dbgapi_callbacks_t dbgapi_callbacks = {
    .allocate_memory = malloc,
    .deallocate_memory = free,
    .get_os_pid = [](amd_dbgapi_client_process_id_t, amd_dbgapi_os_process_id_t *os_pid) -> amd_dbgapi_status_t {
      *os_pid = static_cast<amd_dbgapi_os_process_id_t>(getpid());
      return AMD_DBGAPI_STATUS_SUCCESS;
    },
    .insert_breakpoint = [](amd_dbgapi_client_process_id_t, amd_dbgapi_global_address_t,
                            amd_dbgapi_breakpoint_id_t) { return AMD_DBGAPI_STATUS_SUCCESS; },
    .remove_breakpoint = [](amd_dbgapi_client_process_id_t,
                            amd_dbgapi_breakpoint_id_t) { return AMD_DBGAPI_STATUS_SUCCESS; },
    .log_message =
        [](amd_dbgapi_log_level_t, const char *message) {
          if (message == nullptr)
            agent_out.setstate(std::ios::failbit);
          else
            agent_out << "vede-dbgapi: " << message << std::endl;
        },
};

}  // namespace amd::debug_agent

namespace {

// The address of this variable serves as the client process id given to the library, so it must
// stay valid while attached; a local in init_disassembly() would not.
amd_dbgapi_process_id_t process_id_storage;

// Attaches to the running process, handles the pending events and opens the loaded code objects.
// API failures abort; a code object that cannot be opened is only skipped.
std::pair<amd_dbgapi_process_id_t, code_object_map> init_disassembly() {
  // A failed call is reported by its text, so the names are the short ones.
  using amd::debug_agent::dbgapi_callbacks;
  amd_dbgapi_set_log_level(AMD_DBGAPI_LOG_LEVEL_WARNING);
  // The log callback writes to agent_out, so the stream needs its buffer before the library is
  // initialized.
  if (!amd::debug_agent::agent_out.is_open()) amd::debug_agent::prepare_agent_out();
  DBGAPI_CHECK(amd_dbgapi_initialize(&dbgapi_callbacks));
  amd_dbgapi_process_id_t &process_id = process_id_storage;
  DBGAPI_CHECK(amd_dbgapi_process_attach((amd_dbgapi_client_process_id_t)&process_id, &process_id));
  // Drains the queue until the library reports no event. Each event has to be acknowledged with
  // amd_dbgapi_event_processed, and a runtime state that rules out debugging ends the process
  // here.
  for (;;) {
    amd_dbgapi_event_id_t event_id;
    amd_dbgapi_event_kind_t event_kind;
    DBGAPI_CHECK(amd_dbgapi_process_next_pending_event(process_id, &event_id, &event_kind));
    if (event_kind == AMD_DBGAPI_EVENT_KIND_NONE) break;
    if (event_kind == AMD_DBGAPI_EVENT_KIND_RUNTIME) {
      amd_dbgapi_runtime_state_t runtime_state;
      DBGAPI_CHECK(amd_dbgapi_event_get_info(event_id, AMD_DBGAPI_EVENT_INFO_RUNTIME_STATE, sizeof(runtime_state),
                                             &runtime_state));
      if (runtime_state == AMD_DBGAPI_RUNTIME_STATE_LOADED_ERROR_RESTRICTION) {
        log(log_level_t::error, "unable to enable GPU debugging due to a restriction error");
        abort();
      }
      if (runtime_state == AMD_DBGAPI_RUNTIME_STATE_UNLOADED) {
        log(log_level_t::error, "invalid runtime state %d", runtime_state);
        abort();
      }
    }
    DBGAPI_CHECK(amd_dbgapi_event_processed(event_id));
  }
  size_t code_object_count = 0;
  amd_dbgapi_code_object_id_t *code_objects_id = nullptr;
  // The library allocates the id array and this function owns it, hence the free() after the loop.
  DBGAPI_CHECK(amd_dbgapi_process_code_object_list(process_id, &code_object_count, &code_objects_id, nullptr));
  code_object_map map;
  for (size_t i = 0; i < code_object_count; ++i) {
    code_object_t object(code_objects_id[i]);
    object.open();
    // Closed objects must stay out of the map, because the listings abort on them through
    // agent_assert.
    if (!object.is_open()) {
      log(log_level_t::warning, "could not open code_object_%ld", static_cast<long>(code_objects_id[i].handle));
      continue;
    }
    const amd_dbgapi_global_address_t load = object.load_address();
    // The move hands the file descriptor to the map's element. No symbol or line table has been
    // loaded yet, so nothing is lost by the move leaving those behind.
    map.emplace(load, std::move(object));
  }
  free(code_objects_id);
  return {process_id, std::move(map)};
}

enum disassembly_mode { AROUND = 0, KERNEL = 1 };

// Held for a whole listing, so the output of two listings does not mix and the tables that code
// objects load on first use are filled by one thread at a time.
std::mutex disassembly_mutex;

void disassemble(disassembly_mode mode, amd_dbgapi_process_id_t, code_object_map &map,
                 amd_dbgapi_global_address_t address) {
  // A second thread does not wait: its request is dropped, so a PC sample that arrives during
  // another listing prints without its context.
  std::unique_lock lock(disassembly_mutex, std::try_to_lock);
  if (!lock.owns_lock()) return;
  // Finds the object with the highest load address not above the address, then checks the distance
  // against its extent. With an object at 0x10000 of extent 0x3200, 0x11040 is 0x1040 in and is
  // listed, while 0x20000 returns silently.
  auto it = map.upper_bound(address);
  if (it == map.begin()) return;
  code_object_t *code_object_found = &std::prev(it)->second;
  if (address - code_object_found->load_address() > code_object_found->mem_size()) return;
  amd_dbgapi_architecture_id_t architecture_id;
  DBGAPI_CHECK(amd_dbgapi_get_architecture(code_object_found->elf_amdgpu_machine(), &architecture_id));
  if (mode == AROUND)
    code_object_found->disassemble_around(architecture_id, address);
  else
    code_object_found->disassemble_kernel(architecture_id, address, false);
}

void print_pc_context(amd_dbgapi_process_id_t process, code_object_map &map, amd_dbgapi_global_address_t pc) {
  disassemble(AROUND, process, map, pc);
}

// Owns the attachment to the debug library together with the code objects read through it. A
// nonzero process handle means attached, and copying is disabled because two owners would detach
// twice.
struct disassembly_ctx_t {
  amd_dbgapi_process_id_t process_id{0};
  code_object_map codeobjs;

  disassembly_ctx_t() = default;
  ~disassembly_ctx_t() { reset(); }
  disassembly_ctx_t(const disassembly_ctx_t &) = delete;
  disassembly_ctx_t &operator=(const disassembly_ctx_t &) = delete;

  void reset() {
    // The code objects go first, then the detach, then the library itself. Clearing the handle
    // makes a second reset(), such as the one in the destructor, do nothing more than clear an
    // empty map.
    codeobjs.clear();
    if (process_id.handle != 0) {
      amd_dbgapi_process_detach(process_id);
      amd_dbgapi_finalize();
      process_id.handle = 0;
    }
  }
  bool inited() const { return process_id.handle != 0; }
  // Expects a context that is not attached: it overwrites the handle without detaching, so callers
  // check inited() or call reset() first.
  void init() { std::tie(process_id, codeobjs) = init_disassembly(); }

  void disassemble_kernels(bool reinitialize) {
    // Reinitializing reads the code object list afresh; otherwise the list from the first
    // attachment is used, including one made earlier by a PC sample.
    if (reinitialize) reset();
    if (!inited()) init();
    for (auto &[load, object] : codeobjs) {
      if (object.uri().find("file://") == std::string::npos) continue;
      object.load_symbol_map();
      if (!object.symbol_map()) {
        fprintf(stderr, "sample-codeprint: error: failed to load symbol map\n");
        return;
      }
      std::vector<amd_dbgapi_global_address_t> addresses;
      // The keys are function start addresses, which disassemble_kernel() relies on when it
      // computes the end of the function.
      for (const auto &symbol : *object.symbol_map()) addresses.push_back(symbol.first);
      for (amd_dbgapi_global_address_t address : addresses) disassemble(KERNEL, process_id, codeobjs, address);
    }
  }
};

disassembly_ctx_t g_dis;

}  // namespace

extern "C" void disassembly_disassemble_kernels(bool reinitialize) { g_dis.disassemble_kernels(reinitialize); }

extern "C" void disassembly_print_pc_sample_context(uint64_t pc) {
  // The first sample pays for the attachment. The code objects are a snapshot from that moment, so
  // code loaded later is not in the map until a reinitialization.
  if (!g_dis.inited()) g_dis.init();
  print_pc_context(g_dis.process_id, g_dis.codeobjs, pc);
}

namespace {

// Receives a filled or flushed stretch of the buffer. The dispatch timestamp records share this
// buffer with the PC samples and are passed over by the kind test.
int callback_flush_fn(const rocprofiler_record_header_t *record, const rocprofiler_record_header_t *end,
                      rocprofiler_session_id_t session, rocprofiler_buffer_id_t buffer) {
  while (record != nullptr && record < end) {
    if (record->kind == ROCPROFILER_PC_SAMPLING_RECORD) {
      // The kind field tells which record type the header belongs to, so the cast is valid only
      // after the test above.
      const auto &s = reinterpret_cast<const rocprofiler_record_pc_sample_t *>(record)->pc_sample;
      printf("dispatch[%" PRIu64 "] timestamp(%" PRIu64 ") gpu_id(%#" PRIx64 ") pc-sample(%#" PRIx64 ") se(%u)\n",
             s.dispatch_id, s.timestamp, s.gpu_id, s.pc, s.se);
      if (g_opts.pc_sampling) disassembly_print_pc_sample_context(s.pc);
    }
    // Records differ in size, so the library computes the next position. Stopping on an error
    // matters because the pointer may not have moved, and the loop would then repeat the same
    // record.
    if (rocprofiler_next_record(record, &record, session, buffer) != ROCPROFILER_STATUS_SUCCESS) break;
  }
  return 0;
}

// The workload's kernels, run by the runtime stand-in as host code.
namespace kernel {

// Arguments arrive as an array of pointers to the values, in the order of memset_args in
// run_kernel().
void memset_gpu(void **args, const hipThreadIdx &t) {
  uint64_t *p = *static_cast<uint64_t **>(args[0]);
  const uint64_t value = *static_cast<uint64_t *>(args[1]);
  const size_t n = *static_cast<size_t *>(args[2]);
  // Flattens block and thread into one index: block 2, thread 5 with 256 threads per block gives
  // 517. The launch starts 256 threads for every element to clear, so the bound check turns most
  // of them away.
  const size_t i = size_t{t.block_idx.x} * t.block_dim.x + t.thread_idx.x;
  if (i < n) p[i] = value;
}

// Each block counts into its own slot, and the host adds the slots up afterwards. The comparison
// is strict, so values equal to the minimum are not counted. args[3], the block count, is passed
// but not read.
void count_gpu(void **args, const hipThreadIdx &t) {
  const uint64_t *data = *static_cast<uint64_t **>(args[0]);
  uint64_t *subtotals = *static_cast<uint64_t **>(args[1]);
  const size_t n = *static_cast<size_t *>(args[2]);
  const uint64_t gt = *static_cast<uint64_t *>(args[4]);
  const size_t i = size_t{t.block_idx.x} * t.block_dim.x + t.thread_idx.x;
  // The last block is usually only partly filled, so the index test has to come before data[i] is
  // read.
  if (i < n && data[i] > gt) ++subtotals[t.block_idx.x];
}

}  // namespace kernel

namespace util {
// Lets unique_ptr release device memory on every way out of run_kernel(), including the early
// returns inside HIP_CHECK.
struct hipMalloc_freer {
  void operator()(void *p) const { hipFree(p); }
};
template <typename T>
using device_ptr = std::unique_ptr<T[], hipMalloc_freer>;
}  // namespace util

// Returns false from the enclosing function, so it can be used only where that is a valid result.
// Evaluates the call once.
#define HIP_CHECK(call)                                                                                    \
  do {                                                                                                     \
    if (hipError_t err_ = (call); err_ != hipSuccess) {                                                    \
      fprintf(stderr, "sample-codeprint: Assertion failed at %s:%d, HIP error: %s\n", __FILE__, __LINE__, \
              hipGetErrorString(err_));                                                                    \
      fflush(stderr);                                                                                      \
      return false;                                                                                        \
    }                                                                                                      \
  } while (0)

template <typename T>
hipError_t device_alloc(util::device_ptr<T> &owner, size_t count) {
  void *p = nullptr;
  const hipError_t err = hipMalloc(&p, count * sizeof(T));
  // The owner takes the pointer before the status is looked at, so the caller needs no cleanup of
  // its own; after a failure that leaves p null, the owner is empty.
  owner.reset(static_cast<T *>(p));
  return err;
}

// False when a runtime call failed (the failure is reported).
bool run_kernel(const std::vector<uint64_t> &rands) {
  using clock = std::chrono::steady_clock;
  // Full time runs from here to the summed result, so it covers allocation and copies but not the
  // making of the random array, which the caller has already done.
  const auto start = clock::now();
  HIP_CHECK(hipSetDevice(g_opts.device));
  util::device_ptr<uint64_t> d_rands, d_subtotals;
  HIP_CHECK(device_alloc(d_rands, rands.size()));
  HIP_CHECK(hipMemcpy(d_rands.get(), rands.data(), rands.size() * sizeof(uint64_t), hipMemcpyHostToDevice));
  HIP_CHECK(hipDeviceSynchronize());
  size_t n = rands.size();
  // Rounds up to whole blocks of 256: 1000 values need 4 blocks and 257 need 2.
  size_t nblocks = (n + 255) / 256;
  HIP_CHECK(device_alloc(d_subtotals, nblocks));
  uint64_t *subtotals = d_subtotals.get(), *data = d_rands.get();
  uint64_t zero = 0, gt = g_opts.gt;
  // Holds addresses of local variables, which therefore stay in scope until the synchronize after
  // the launch. Order and types must match the casts in memset_gpu.
  void *memset_args[] = {&subtotals, &zero, &nblocks};
  hipLaunchKernel(reinterpret_cast<const void *>(&kernel::memset_gpu), dim3(static_cast<uint32_t>(nblocks)),
                  dim3(256), memset_args, 0, nullptr);
  // The launch's own result is not looked at, so its failure is picked up here.
  HIP_CHECK(hipGetLastError());
  // Waiting here ensures that the counters are zero before counting starts and keeps the clearing
  // out of the kernel time.
  HIP_CHECK(hipDeviceSynchronize());
  const auto kernel_start = clock::now();
  // The order is the one count_gpu indexes: data, subtotals, length, block count, minimum.
  void *count_args[] = {&data, &subtotals, &n, &nblocks, &gt};
  hipLaunchKernel(reinterpret_cast<const void *>(&kernel::count_gpu), dim3(static_cast<uint32_t>(nblocks)),
                  dim3(256), count_args, 0, nullptr);
  HIP_CHECK(hipGetLastError());
  HIP_CHECK(hipDeviceSynchronize());
  const auto kernel_end = clock::now();
  std::vector<uint64_t> host_subtotals(nblocks);
  HIP_CHECK(hipMemcpy(host_subtotals.data(), subtotals, nblocks * sizeof(uint64_t), hipMemcpyDeviceToHost));
  HIP_CHECK(hipDeviceSynchronize());
  uint64_t total = 0;
  for (uint64_t s : host_subtotals) total += s;
  const auto end = clock::now();
  auto seconds = [](clock::duration d) {
    return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(d).count()) / 1e9;
  };
  printf("len(rands) = %zu; gt = %zu; count(rands, gt) = %zu\nmain kernel time elapsed: %.17f\n"
         "full time elapsed: %.17f\n",
         rands.size(), static_cast<size_t>(g_opts.gt), static_cast<size_t>(total), seconds(kernel_end - kernel_start),
         seconds(end - start));
  return true;
}

// The splitmix64 generator. It advances the caller's state by reference, so repeated calls give
// the successive words that stretch one seed into the larger generator's state.
uint64_t splitmix64(uint64_t &state) {
  uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// k must lie between 1 and 63, since 0 would shift by the full width of 64, which is undefined.
// The calls here use 23 and 45.
uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

// The xoshiro256++ generator, seeded through splitmix64. The same seed gives the same sequence,
// and a shorter length gives a prefix of a longer one.
std::vector<uint64_t> random_array(uint64_t seed, size_t len) {
  uint64_t s[4];
  for (uint64_t &w : s) w = splitmix64(seed);
  std::vector<uint64_t> out(len);
  for (uint64_t &v : out) {
    v = rotl(s[0] + s[3], 23) + s[0];
    // s[1] is changed three lines further down, so its shifted old value is saved first. The
    // updates depend on each other, and reordering them yields a different generator.
    const uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 45);
  }
  return out;
}

[[noreturn]] void usage() {
  fputs("usage: sample-codeprint [OPTION]... MIN [SEED]\n"
        "  -d DEV\tHIP device number\n"
        "  -n LEN\tLength of random integer array\n"
        "  -D\t\tPrint kernel disassembly\n"
        "  -P\t\tPrint source and disassembly of sampled PC locations\n"
        "where\n"
        "  DEV : i32\n"
        "  MIN : u64\n"
        "  LEN : u64\n"
        "  SEED : u64\n",
        stderr);
  exit(1);
}

// A decimal number of the kind the usage names, or the usage: a text that
// is no number, or a negative one for an unsigned kind, would otherwise run
// as 0 or as a huge value after its sign wrapped.
uint64_t unsigned_arg(const char *text) {
  char *end = nullptr;
  errno = 0;
  const unsigned long long v = strtoull(text, &end, 10);
  // strtoull itself accepts leading blanks and a sign, so the first character must be a digit,
  // which refuses "-1", " 5" and the empty string. *end catches trailing text such as "12x", and
  // ERANGE catches values beyond 64 bits.
  if (!isdigit(static_cast<unsigned char>(*text)) || *end != '\0' || errno == ERANGE) {
    fprintf(stderr, "sample-codeprint: '%s' is not an unsigned number\n", text);
    usage();
  }
  return v;
}

int device_arg(const char *text) {
  char *end = nullptr;
  errno = 0;
  const long v = strtol(text, &end, 10);
  // Negative numbers pass here and are left to hipSetDevice to judge. The range test matters
  // because long is wider than int on 64-bit Linux and the cast would drop the upper bits.
  if (end == text || *end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) {
    fprintf(stderr, "sample-codeprint: '%s' is not a device number\n", text);
    usage();
  }
  return static_cast<int>(v);
}

void parse_options(int argc, char **argv) {
  int c;
  while ((c = getopt(argc, argv, "d:n:DP")) != -1) {
    switch (c) {
      case 'd': g_opts.device = device_arg(optarg); break;
      case 'n': g_opts.rands_len = unsigned_arg(optarg); break;
      case 'D': g_opts.disassemble = true; break;
      case 'P': g_opts.pc_sampling = true; break;
      default: usage();
    }
  }
  // getopt leaves optind at the first argument that is not an option: MIN is required, SEED may
  // follow.
  const int positional = argc - optind;
  if (positional < 1 || positional > 2) usage();
  g_opts.gt = unsigned_arg(argv[optind]);
  if (positional == 2) g_opts.seed = unsigned_arg(argv[optind + 1]);
}

bool profiler_ok(rocprofiler_status_t status, int line) {
  if (status == ROCPROFILER_STATUS_SUCCESS) return true;
  fprintf(stderr, "sample-codeprint: Assertion failed at %s:%d, ROCProfiler error: %s\n", __FILE__, line,
          rocprofiler_error_str(status));
  fflush(stderr);
  return false;
}

// A macro so that __LINE__ is that of the calling line and not one inside profiler_ok().
#define PROFILER_OK(call) profiler_ok((call), __LINE__)

}  // namespace

int main(int argc, char **argv) {
  parse_options(argc, argv);
  if (hsa_init() != HSA_STATUS_SUCCESS) return 1;
  if (!PROFILER_OK(rocprofiler_initialize())) {
    hsa_shut_down();
    return 1;
  }
  // Failures from here on are recorded instead of returned, so that the session, the profiler and
  // the HSA runtime are still shut down at the end.
  bool failed = false;
  bool session_made = false;
  rocprofiler_session_id_t session{};
  rocprofiler_buffer_id_t buffer{};
  if (g_opts.pc_sampling) {
    rocprofiler_filter_id_t pc_filter{}, ts_filter{};
    if (!PROFILER_OK(rocprofiler_create_session(ROCPROFILER_NONE_REPLAY_MODE, &session))) {
      fputs("error: failed to create rocprofiler session\n", stderr);
      failed = true;
    } else if (!PROFILER_OK(rocprofiler_create_buffer(session, callback_flush_fn, 4096, &buffer))) {
      fputs("error: failed to add PC sampling session mode\n", stderr);
      failed = true;
    } else {
      // Set before the filters are made, so that a failure in one of them still leads to the
      // session being destroyed below.
      session_made = true;
      // The chain stops at the first call that fails. Both filters are tied to the buffer before
      // the session starts, so records have a destination from the beginning.
      failed = !PROFILER_OK(rocprofiler_create_filter(session, ROCPROFILER_PC_SAMPLING_COLLECTION,
                                                      rocprofiler_filter_data_t{}, 0, &pc_filter,
                                                      rocprofiler_filter_property_t{})) ||
               !PROFILER_OK(rocprofiler_create_filter(session, ROCPROFILER_DISPATCH_TIMESTAMPS_COLLECTION,
                                                      rocprofiler_filter_data_t{}, 0, &ts_filter,
                                                      rocprofiler_filter_property_t{})) ||
               !PROFILER_OK(rocprofiler_set_filter_buffer(session, pc_filter, buffer)) ||
               !PROFILER_OK(rocprofiler_set_filter_buffer(session, ts_filter, buffer)) ||
               !PROFILER_OK(rocprofiler_start_session(session));
    }
  }
  if (!failed) {
    printf("seed = %" PRIu64 "\n", g_opts.seed);
    failed = !run_kernel(random_array(g_opts.seed, g_opts.rands_len));
    // The listing goes to standard error, so the buffered result is written out first to keep the
    // two in order on a shared terminal.
    fflush(stdout);
    // Passing false reuses the attachment if PC samples have already made one during the run.
    if (!failed && g_opts.disassemble) disassembly_disassemble_kernels(false);
  }
  if (session_made) {
    // Ending the session first stops new records, and the flush then hands what remains to
    // callback_flush_fn. Destroying comes last because the flush still needs the session and its
    // buffer.
    rocprofiler_terminate_session(session);
    rocprofiler_flush_data(session, buffer);
    rocprofiler_destroy_session(session);
  }
  rocprofiler_finalize();
  hsa_shut_down();
  return failed ? 1 : 0;
}
