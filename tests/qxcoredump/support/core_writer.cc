// GPU core-file writer for the tests.
#include "tests/qxcoredump/support/core_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace coretest {

namespace {

// Builds GPU core files from a CoreSpec, in memory or on disk, and the memory directory that goes
// with them. Lay does the shared work: it gives each block an offset, writes offsets and counts
// into the spec's records, and fills the header last, once they are known. BuildCoreFile and
// WriteCoreFile then copy header and blocks to their places. Blocks are held as bare pointers into
// the spec and the Built value, so both must stay alive and unchanged until the bytes are out.
// StandardCore supplies a ready spec that tests can alter.
void PutWord(std::vector<uint8_t> &area, uint64_t dword_index, uint32_t value) {
  std::memcpy(area.data() + dword_index * 4, &value, 4);
}

// Collects the parts of a file at aligned offsets.
class Layout {
 public:
  explicit Layout(uint64_t start) : end_(start) {}
  uint64_t Add(const void *data, uint64_t size) {
    // Rounds up to a multiple of 8, so an end of 93 places the next part at 96. An empty part
    // still gets an offset but moves the end by the padding at most.
    end_ = (end_ + 7) & ~7ull;
    const uint64_t at = end_;
    parts_.push_back({at, static_cast<const uint8_t *>(data), size});
    end_ += size;
    return at;
  }
  uint64_t end() const { return end_; }
  struct Part {
    uint64_t offset;
    const uint8_t *data;
    uint64_t size;
  };
  const std::vector<Part> &parts() const { return parts_; }

 private:
  uint64_t end_;
  std::vector<Part> parts_;
};

struct Built {
  std::vector<uint8_t> header;
  std::vector<_CoreDumpAgent> agents;
  std::vector<_CoreDumpQueue> queues;
  std::vector<_CoreDumpCodeObject> codes;
  std::vector<std::vector<_KernelInfo>> kernels;
  std::vector<std::vector<uint8_t>> ring_copies;
  std::string env;
  std::unique_ptr<Layout> layout;
};

// The spec is changed: block offsets, sizes and counts in its records are overwritten from the
// real contents, so a value set by hand before the call is lost.
void Lay(CoreSpec &spec, Built &b) {
  const uint64_t header_size = spec.version == 0 ? 88 : 128;
  b.layout = std::make_unique<Layout>(header_size);
  Layout &l = *b.layout;
  const uint64_t fault_offset = l.Add(&spec.reason, sizeof spec.reason);
  for (AgentSpec &agent : spec.agents) {
    agent.record.wave_count = agent.waves.size();
    agent.record.wave_offset = 0;
    for (size_t i = 0; i < agent.waves.size(); ++i) {
      const uint64_t at = l.Add(agent.waves[i].get(), sizeof(WaveInfo));
      if (i == 0)
        agent.record.wave_offset = at;
    }
    b.agents.push_back(agent.record);
  }
  // All ring copies are made before the first is placed, because the layout keeps pointers into
  // them.
  for (QueueSpec &queue : spec.queues) {
    std::vector<uint8_t> copy = queue.ring;
    const size_t ring_size = copy.size();
    copy.resize(ring_size + queue.backup_headers.size() * 4);
    if (!queue.backup_headers.empty())
      std::memcpy(copy.data() + ring_size, queue.backup_headers.data(),
                  queue.backup_headers.size() * 4);
    b.ring_copies.push_back(std::move(copy));
  }
  for (size_t i = 0; i < spec.queues.size(); ++i) {
    QueueSpec &queue = spec.queues[i];
    // Backup headers sit right behind the ring in the same part but are not counted in ring_size.
    // With 4096 ring bytes and 64 headers the part has 4352 bytes, and the headers start at
    // ring_offset + 4096.
    queue.record.ring_size = queue.ring.size();
    queue.record.ring_offset = l.Add(b.ring_copies[i].data(), b.ring_copies[i].size());
    queue.record.context_sr_size = queue.context.size();
    queue.record.context_offset = l.Add(queue.context.data(), queue.context.size());
    b.queues.push_back(queue.record);
  }
  for (CodeObjectSpec &code : spec.code_objects) {
    code.record.kernel_count = code.kernels.size();
    code.record.kernel_offset = l.Add(code.kernels.data(), code.kernels.size() * sizeof(_KernelInfo));
    code.record.size_elf = code.elf.size();
    code.record.codeobject_offset = l.Add(code.elf.data(), code.elf.size());
    b.codes.push_back(code.record);
  }
  // The record tables are placed after the loops, when their vectors have stopped growing and
  // their data pointers no longer move.
  const uint64_t agent_offset = l.Add(b.agents.data(), b.agents.size() * sizeof(_CoreDumpAgent));
  const uint64_t queue_offset = l.Add(b.queues.data(), b.queues.size() * sizeof(_CoreDumpQueue));
  const uint64_t code_offset =
      l.Add(b.codes.data(), b.codes.size() * sizeof(_CoreDumpCodeObject));
  b.env = spec.environment;
  b.env.push_back('\0');
  // The closing NUL counts in env_size, so an empty environment has size 1.
  const uint64_t env_offset = l.Add(b.env.data(), b.env.size());

  b.header.assign(header_size, 0);
  // Takes the header by value and copies it out itself, so magic and version must be set before
  // the call. Both header types share these field names, and bytes between the struct's end and
  // header_size stay zero.
  auto fill = [&](auto h) {
    h.fault_offset = fault_offset, h.fault_size = sizeof spec.reason;
    h.agent_offset = agent_offset, h.agent_count = b.agents.size();
    h.queue_offset = queue_offset, h.queue_count = b.queues.size();
    h.codeobject_offset = code_offset, h.codeobject_count = b.codes.size();
    h.env_offset = env_offset, h.env_size = b.env.size();
    std::memcpy(b.header.data(), &h, sizeof h);
  };
  if (spec.version == 0) {
    _CoreDumpHeaderV0 h{};
    h.magic_number = kCoreMagicV0;
    fill(h);
  } else {
    _CoreDumpHeaderV1 h{};
    h.magic_number = kCoreMagicV1;
    h.version_major = spec.major, h.version_minor = spec.minor, h.version_patch = spec.patch;
    fill(h);
  }
}

}  // namespace

// Each state entry sets the register and LDS sizes for the waves after it; the first pass sizes
// the records and the second writes them from the end of the area downward. With granularity 4,
// vgpr_field 0 and sgpr_field 1, a wave has 4 VGPRs and 16 SGPRs, so its record takes 256 + 16 +
// 48 = 320 dwords without LDS.
std::vector<uint8_t> BuildContextSaveArea(const std::vector<CsaEntry> &entries,
                                          unsigned granularity) {
  // Sizes of the records, in control-stack order.
  struct Placed {
    const SavedWave *wave;
    uint64_t vgprs, sgprs, lds, record_dw;
  };
  std::vector<Placed> placed;
  uint64_t v = 0, s = 0, lds = 0, total_dw = 0;
  std::vector<uint32_t> stack = {0, 0};
  for (const CsaEntry &e : entries) {
    if (e.kind == CsaEntry::kState) {
      const uint32_t entry = kCtlIsState | (e.vgpr_field & 0x3F) | ((e.sgpr_field & 7) << 6) |
                             ((e.lds_field & 0x1FF) << 9);
      stack.push_back(entry);
      v = granularity * ((entry & 0x3F) + 1);
      // The fields start at bits 6 and 9, so shifting by 2 leaves sgpr_field * 16 here and
      // lds_field * 128 on the next line.
      s = (entry >> 2) & 0x70;
      lds = (entry >> 2) & 0xFF80;
    } else if (e.kind == CsaEntry::kEvent) {
      stack.push_back(kCtlIsEvent | kCtlIsState);
    } else {
      stack.push_back(e.wave.first_in_group ? kCtlFirstWaveInGroup : 0);
      const uint64_t record = 64 * v + s + 48 + (e.wave.first_in_group ? lds : 0);
      placed.push_back({&e.wave, v, s, e.wave.first_in_group ? lds : 0, record});
      total_dw += record;
    }
  }
  context_save_area_header_t h{};
  h.ctrl_stack_offset = 16;
  h.ctrl_stack_size = static_cast<uint32_t>(stack.size() * 4);
  h.wave_state_size = static_cast<uint32_t>(total_dw * 4);
  // Points past the end of the wave state and so equals the size of the area. Five control dwords
  // and two 320-dword records give 16 + 20 + 2560 = 2596.
  h.wave_state_offset = h.ctrl_stack_offset + h.ctrl_stack_size + h.wave_state_size;
  std::vector<uint8_t> area(h.wave_state_offset, 0);
  std::memcpy(area.data(), &h, sizeof h);
  std::memcpy(area.data() + 16, stack.data(), stack.size() * 4);
  uint64_t cursor_dw = h.wave_state_offset / 4;
  for (const Placed &p : placed) {
    // The first wave ends at the top of the area and the next lies just below it; the last one
    // starts right behind the control stack.
    cursor_dw -= p.record_dw;
    const SavedWave &w = *p.wave;
    for (uint64_t r = 0; r < p.vgprs; ++r)
      for (uint64_t lane = 0; lane < 64; ++lane)
        PutWord(area, cursor_dw + r * 64 + lane, w.vgpr_seed + static_cast<uint32_t>(r * 64 + lane));
    for (uint64_t i = 0; i < p.sgprs; ++i)
      PutWord(area, cursor_dw + 64 * p.vgprs + i, 0x5000 + static_cast<uint32_t>(i));
    const uint64_t b = cursor_dw + 64 * p.vgprs + p.sgprs;
    PutWord(area, b + 0, 0xA0);  // M0
    PutWord(area, b + 1, static_cast<uint32_t>(w.pc));
    PutWord(area, b + 2, static_cast<uint32_t>(w.pc >> 32));
    PutWord(area, b + 3, static_cast<uint32_t>(w.exec));
    PutWord(area, b + 4, static_cast<uint32_t>(w.exec >> 32));
    PutWord(area, b + 5, w.status);
    PutWord(area, b + 6, w.trapsts);
    PutWord(area, b + 10, w.hw_id);
    PutWord(area, b + 11, w.gpr_alloc);
    PutWord(area, b + 23, static_cast<uint32_t>(w.trap_pc));
    // Bits 32 to 47 of the trap PC go to bits 7 to 22 here: a high half of 0x7F12 becomes
    // 0x3F8900.
    PutWord(area, b + 27, static_cast<uint32_t>((w.trap_pc >> 32) & 0xFFFF) << 7);
    for (uint64_t i = 0; i < p.lds; ++i)
      PutWord(area, b + 32 + i, 0x1D50000 + static_cast<uint32_t>(i));
  }
  return area;
}

std::vector<uint8_t> BuildCoreFile(CoreSpec &spec) {
  Built b;
  Lay(spec, b);
  std::vector<uint8_t> file(b.layout->end(), 0);
  std::memcpy(file.data(), b.header.data(), b.header.size());
  // Empty parts are skipped because an empty vector may give a null pointer, which memcpy must not
  // get.
  for (const Layout::Part &p : b.layout->parts())
    if (p.size != 0)
      std::memcpy(file.data() + p.offset, p.data, p.size);
  return file;
}

bool WriteCoreFile(CoreSpec &spec, const std::string &path, uint64_t min_size) {
  Built b;
  Lay(spec, b);
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0)
    return false;
  bool ok = pwrite(fd, b.header.data(), b.header.size(), 0) ==
            static_cast<ssize_t>(b.header.size());
  for (const Layout::Part &p : b.layout->parts()) {
    uint64_t done = 0;
    // pwrite may store less than asked, so the rest is tried again from done; a result of 0 or
    // less ends the writing.
    while (ok && done < p.size) {
      const ssize_t n = pwrite(fd, p.data + done, p.size - done, static_cast<off_t>(p.offset + done));
      ok = n > 0;
      done += n > 0 ? static_cast<uint64_t>(n) : 0;
    }
  }
  const uint64_t size = b.layout->end() > min_size ? b.layout->end() : min_size;
  ok = ok && ftruncate(fd, static_cast<off_t>(size)) == 0;
  // close stands first in the expression so that the descriptor is released even after a failed
  // write.
  return close(fd) == 0 && ok;
}

_CoreDumpAgent MakeAgent(const std::string &name, uint32_t gpu_id, uint32_t node_id,
                         uint64_t handle, uint32_t chip_id) {
  _CoreDumpAgent a{};
  // Leaves the last byte of the zeroed record alone, so a long name is cut but still ends in NUL.
  std::strncpy(a.name, name.c_str(), sizeof a.name - 1);
  a.gpu_id = gpu_id;
  a.node_id = node_id;
  a.agent.handle = handle;
  a.chip_id = chip_id;
  a.num_cus = 64, a.num_ses = 4, a.num_simds_per_cu = 4, a.waves_per_cu = 40;
  a.max_engine_freq = 1700, a.max_memory_freq = 1000;
  a.drm_id = 128 + node_id;
  a.pci_bus_id = 0x3B;
  return a;
}

_KernelInfo MakeKernel(uint64_t loaded_addr, const std::string &name) {
  _KernelInfo k{};
  k.loaded_addr = loaded_addr;
  std::strncpy(k.name, name.c_str(), sizeof k.name - 1);
  return k;
}

std::vector<uint8_t> ReadBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ReadText(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace coretest

namespace coretest {

namespace {

template <typename T>
void Put(std::vector<uint8_t> &bytes, size_t offset, T value) {
  std::memcpy(bytes.data() + offset, &value, sizeof value);
}

}  // namespace

// The parts are tied together by value: queues name agents by gpu_id 1001 and 1002, code objects
// by handle 0xA1 and 0xA2, and the fault reason names the first agent and the AQL ring. Changing
// one side alone breaks the match.
CoreSpec StandardCore(int version, uint32_t minor, const std::vector<uint8_t> &elf) {
  CoreSpec spec;
  spec.version = version;
  spec.major = 1, spec.minor = minor, spec.patch = 0;
  spec.reason.reason = CORE_DUMP_QUEUE_ERROR;
  std::strcpy(spec.reason.agent_name, "ZmuGpu-906 first");
  spec.reason.node_id = 1;
  spec.reason.status = 0x1008;
  spec.reason.ring_addr = kAqlRingAddress;

  AgentSpec first, second;
  first.record = MakeAgent("ZmuGpu-906 first", 1001, 1, 0xA1);
  second.record = MakeAgent("MARAVEL: 906 second", 1002, 2, 0xA2, 0x58B7);
  spec.agents.push_back(std::move(first));
  spec.agents.push_back(std::move(second));

  QueueSpec aql;
  aql.record.queue_id = 3;
  aql.record.gpu_id = 1001;
  aql.record.queue_type = QUEUE_TYPE_COMPUTE_AQL;
  aql.record.queue_format = 1;
  aql.record.ring_address = kAqlRingAddress;
  aql.record.wptr_value = 2, aql.record.rptr_value = 1;
  aql.record.context_sr_address = 0x7D0000000000;
  aql.record.control_stack_size = 0x1000;
  aql.ring.assign(4096, 0);
  Put<uint16_t>(aql.ring, 0, 2 | (2 << 9) | (2 << 11));  // dispatch
  Put<uint16_t>(aql.ring, 4, 64);
  Put<uint32_t>(aql.ring, 12, 64);
  Put<uint64_t>(aql.ring, 32, kKernelAdd);
  Put<uint64_t>(aql.ring, 40, kKernargAddress);
  Put<uint16_t>(aql.ring, 64, 1);  // INVALID, completed by a barrier-and header
  Put<uint64_t>(aql.ring, 64 + 8, 0x5151);
  // Marks the unused slots INVALID, since a zero header would be the vendor-specific packet type.
  for (size_t i = 2; i < 64; ++i)
    Put<uint16_t>(aql.ring, i * 64, 1);
  // From minor 1 on, the real header of packet 1 goes to the backup array at index 1; otherwise it
  // lies in the packet's own reserved dword at byte 48.
  if (version == 1 && minor >= 1) {
    aql.backup_headers.assign(64, 0);
    aql.backup_headers[1] = 3;
  } else {
    Put<uint32_t>(aql.ring, 64 + 48, 3);
  }
  CsaEntry state{CsaEntry::kState};
  state.vgpr_field = 0, state.sgpr_field = 1;
  CsaEntry fault{CsaEntry::kWave};
  fault.wave.hw_id = 0x6F10;  // SE 3, CU 15, SIMD 1
  fault.wave.pc = kFaultPc + 0x40;
  fault.wave.trap_pc = kFaultPc;
  fault.wave.trapsts = 0x100;
  fault.wave.first_in_group = true;
  CsaEntry calm{CsaEntry::kWave};
  calm.wave.hw_id = 0x0121;
  calm.wave.pc = 0x1234;
  aql.context = BuildContextSaveArea({state, fault, calm}, 4);
  spec.queues.push_back(std::move(aql));

  QueueSpec sdma;
  sdma.record.queue_id = 10;
  sdma.record.gpu_id = 1001;
  sdma.record.queue_type = QUEUE_TYPE_SDMA;
  sdma.ring.assign(24, 0);
  Put<uint32_t>(sdma.ring, 0, 6);
  Put<uint32_t>(sdma.ring, 4, 5);
  Put<uint32_t>(sdma.ring, 8, 0x0000000D);
  spec.queues.push_back(std::move(sdma));

  QueueSpec pm4;
  pm4.record.queue_id = 4;
  pm4.record.gpu_id = 1002;
  pm4.record.queue_type = QUEUE_TYPE_COMPUTE;
  spec.queues.push_back(std::move(pm4));

  CodeObjectSpec code;
  code.record.addr_loaded = kCodeBase;
  code.record.size_loaded = 0x4000;
  code.record.agent.handle = 0xA1;
  code.kernels = {MakeKernel(kKernelAdd, "add"), MakeKernel(kCodeBase + 0x1900, "mul")};
  code.elf = elf;
  CodeObjectSpec stub;
  stub.record.addr_loaded = 0x7F1000000000;
  stub.record.size_loaded = 0x1000;
  stub.record.agent.handle = 0xA2;
  stub.elf = {0x7F, 'E', 'L', 'F', 0, 0, 0, 0};
  spec.code_objects.push_back(std::move(code));
  spec.code_objects.push_back(std::move(stub));
  return spec;
}

void WriteMemoryDirectory(const std::string &dir) {
  mkdir(dir.c_str(), 0755);
  // The index text below repeats these numbers and must change with them.
  const uint64_t start = 0x7F0000200000, size = 0x2000;
  std::ofstream index(dir + "/process_mem_info");
  index << "[0x7f0000200000 8192 alloc rw 1\n";
  index << "[0x7f0000200000 8192 x y z 1001 gpu: mapped\n";
  char name[128];
  std::snprintf(name, sizeof name, "/0X%lX-0X%lX-%lu", static_cast<unsigned long>(start),
                static_cast<unsigned long>(start + size), static_cast<unsigned long>(size));
  std::ofstream mem(dir + name, std::ios::binary);
  // The start address ends in 00, so each byte equals the low byte of its address: 0x7F0000200123
  // holds 0x23.
  for (uint64_t i = 0; i < size; ++i)
    mem.put(static_cast<char>(i & 0xFF));
}

}  // namespace coretest
