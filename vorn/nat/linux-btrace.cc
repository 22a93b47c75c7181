// Branch tracing of Linux threads through perf events: the kernel's
// branch records (BTS) decoded backwards from the ring buffer's head, and
// processor-trace packets copied from the auxiliary buffer.

#include "vorn/defs.h"
#include "vorn/nat/linux-btrace.h"

#include <cpuid.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cinttypes>
#include <memory>

#include "vorn/regcache.h"
#include "vornsupport/filestuff.h"
#include "vornsupport/scope-exit.h"

static constexpr size_t PAGE_SIZE_BYTES = 4096;

/* One BTS record as the kernel writes it.  */
struct perf_event_bts
{
  uint64_t from;
  uint64_t to;
};

struct perf_event_sample
{
  struct perf_event_header header;
  struct perf_event_bts bts;
};

/* The system.  */

int
linux_btrace_backend::perf_event_open (struct perf_event_attr *attr,
				       pid_t pid)
{
  return syscall (SYS_perf_event_open, attr, pid, -1, -1, 0);
}

void *
linux_btrace_backend::mmap (size_t length, int prot, int fd, off_t offset)
{
  return ::mmap (nullptr, length, prot, MAP_SHARED, fd, offset);
}

int
linux_btrace_backend::munmap (void *addr, size_t length)
{
  return ::munmap (addr, length);
}

int
linux_btrace_backend::close (int fd)
{
  return ::close (fd);
}

const char *
linux_btrace_backend::perf_event_paranoid_path ()
{
  return "/proc/sys/kernel/perf_event_paranoid";
}

const char *
linux_btrace_backend::intel_pt_type_path ()
{
  return "/sys/bus/event_source/devices/intel_pt/type";
}

const char *
linux_btrace_backend::kallsyms_path ()
{
  return "/proc/kallsyms";
}

struct btrace_cpu
linux_btrace_backend::this_cpu ()
{
  return btrace_this_cpu ();
}

CORE_ADDR
linux_btrace_backend::current_pc (ptid_t ptid)
{
  return regcache_read_pc (get_thread_regcache_for_ptid (ptid));
}

static linux_btrace_backend kernel_backend;
static linux_btrace_backend *backend = &kernel_backend;

/* The kernel's start address: 0 until looked up, then the address or
   unknown for the rest of the run.  */
static CORE_ADDR kernel_start;
static bool kernel_start_known;

void
linux_btrace_set_backend (linux_btrace_backend *b)
{
  backend = b != nullptr ? b : &kernel_backend;
  kernel_start = 0;
  kernel_start_known = false;
}

struct btrace_cpu
btrace_this_cpu ()
{
  struct btrace_cpu cpu;
  unsigned int eax, ebx, ecx, edx;

  memset (&cpu, 0, sizeof (cpu));

  if (__get_cpuid (0, &eax, &ebx, &ecx, &edx) == 0)
    return cpu;

  if (ebx == signature_INTEL_ebx && ecx == signature_INTEL_ecx
      && edx == signature_INTEL_edx)
    {
      unsigned int cpuid, ignore;

      if (eax >= 1 && __get_cpuid (1, &cpuid, &ignore, &ignore, &ignore))
	{
	  cpu.vendor = CV_INTEL;

	  cpu.family = (cpuid >> 8) & 0xf;
	  if (cpu.family == 0xf)
	    cpu.family += (cpuid >> 20) & 0xff;

	  cpu.model = (cpuid >> 4) & 0xf;
	  if ((cpu.family == 0x6) || ((cpu.family & 0xf) == 0xf))
	    cpu.model += (cpuid >> 12) & 0xf0;
	}
    }
  else if (ebx == signature_AMD_ebx && ecx == signature_AMD_ecx
	   && edx == signature_AMD_edx)
    cpu.vendor = CV_AMD;

  return cpu;
}

/* The head counter, read with the ordering the kernel asks for: records
   below the head must be read after it.  */
static __u64
read_head (const struct perf_event_buffer *buffer)
{
  return __atomic_load_n (buffer->data_head, __ATOMIC_ACQUIRE);
}

/* The kernel's start address, looked up once.  */
static CORE_ADDR
linux_determine_kernel_start ()
{
  if (kernel_start_known)
    return kernel_start;
  kernel_start_known = true;

  vorn_file_up file = vorn_fopen_cloexec (backend->kallsyms_path (), "r");
  if (file == nullptr)
    return kernel_start;

  char buffer[1024];
  while (fgets (buffer, sizeof (buffer), file.get ()) != nullptr)
    {
      unsigned long addr;
      char symbol[8];
      int match = sscanf (buffer, "%lx %*[tT] %7s", &addr, symbol);
      if (match != 2)
	continue;

      if (strcmp (symbol, "_text") == 0)
	{
	  kernel_start = addr;
	  break;
	}
    }

  return kernel_start;
}

/* Whether ADDR lies in the kernel.  */
static bool
perf_event_is_kernel_addr (uint64_t addr)
{
  CORE_ADDR start = linux_determine_kernel_start ();
  if (start != 0)
    return addr >= start;

  /* Without the start, the kernel is the upper half.  */
  return (addr & (1ull << 63)) != 0;
}

/* Whether the record was written for a branch from the kernel.  */
static bool
perf_event_skip_bts_record (const struct perf_event_bts *bts)
{
  return perf_event_is_kernel_addr (bts->from);
}

/* Whether SAMPLE is a BTS record.  */
static bool
perf_event_sample_ok (const struct perf_event_sample *sample)
{
  if (sample->header.type != PERF_RECORD_SAMPLE)
    return false;

  if (sample->header.size != sizeof (*sample))
    return false;

  return true;
}

/* Decode the records from START backwards over SIZE bytes of the ring
   [BEGIN, END); blocks newest first.  */
static std::vector<btrace_block> *
perf_event_read_bts (struct btrace_target_info *tinfo, const uint8_t *begin,
		     const uint8_t *end, const uint8_t *start, size_t size)
{
  std::vector<btrace_block> *btrace = new std::vector<btrace_block>;
  struct perf_event_sample sample;
  size_t read = 0;
  struct btrace_block block = { 0, 0 };

  vorn_assert (begin <= start);
  vorn_assert (start <= end);

  /* The first block ends at the current pc.  */
  block.end = backend->current_pc (tinfo->ptid);

  /* Starting one byte short of a record ignores a partial record at the
     end of a buffer that is no multiple of the record size.  */
  read = sizeof (sample) - 1;

  for (; read < size; read += sizeof (sample))
    {
      const struct perf_event_sample *psample;

      start -= sizeof (sample);

      if (begin <= start)
	psample = (const struct perf_event_sample *) start;
      else
	{
	  int missing;

	  /* Before the ring's start: the record continues at its end.  */
	  missing = (begin - start);
	  start = (end - missing);

	  if (missing == sizeof (sample))
	    psample = (const struct perf_event_sample *) start;
	  else
	    {
	      uint8_t *stack;

	      /* Split: its first part at the ring's end, the rest at the
		 ring's start.  */
	      stack = (uint8_t *) &sample;
	      memcpy (stack, start, missing);
	      memcpy (stack + missing, begin, sizeof (sample) - missing);

	      psample = &sample;
	    }
	}

      if (!perf_event_sample_ok (psample))
	{
	  warning (_("Branch trace may be incomplete."));
	  break;
	}

      if (perf_event_skip_bts_record (&psample->bts))
	continue;

      block.begin = psample->bts.to;

      btrace->push_back (block);

      block.end = psample->bts.from;
    }

  /* The oldest block: its end is known, its start is not.  A delta read
     gets the start from the trace read before; a full read drops it.  */
  block.begin = 0;
  btrace->push_back (block);

  return btrace;
}

size_t
linux_btrace_pages (unsigned int size)
{
  size_t pages = ((size_t) size + PAGE_SIZE_BYTES - 1) / PAGE_SIZE_BYTES;
  if (pages == 0)
    pages = 1;

  /* The kernel maps powers of two pages only.  */
  for (size_t pg = 0; pages != ((size_t) 1 << pg); ++pg)
    if ((pages & ((size_t) 1 << pg)) != 0)
      pages += ((size_t) 1 << pg);

  return pages;
}

/* Fail with why perf_event_open refused to trace.  */
[[noreturn]] static void
diagnose_perf_event_open_fail ()
{
  int orig_errno = errno;
  switch (orig_errno)
    {
    case EPERM:
    case EACCES:
      {
	const char *filename = backend->perf_event_paranoid_path ();

	errno = 0;
	vorn_file_up file = vorn_fopen_cloexec (filename, "r");
	if (file.get () == nullptr)
	  error (_("Failed to open %s (%s).  Your system does not support "
		   "process recording."), filename, safe_strerror (errno));

	int level, found = fscanf (file.get (), "%d", &level);
	if (found == 1 && level > 2)
	  error (_("You do not have permission to record the process.  "
		   "Try setting %s to 2 or less."), filename);
      }

      break;
    }

  error (_("Failed to start recording: %s"), safe_strerror (orig_errno));
}

/* The process perf_event_open traces for PTID.  */
static pid_t
perf_event_pid (ptid_t ptid)
{
  pid_t pid = ptid.lwp ();
  if (pid == 0)
    pid = ptid.pid ();
  return pid;
}

/* Whether BTS is refused on CPU.  */
static bool
cpu_supports_bts (const struct btrace_cpu &cpu)
{
  switch (cpu.vendor)
    {
    default:
      return true;

    case CV_INTEL:
      if (cpu.family == 0x6)
	{
	  switch (cpu.model)
	    {
	    /* Models whose branch records are not trusted.  */
	    case 0x1a:
	    case 0x1e:
	    case 0x1f:
	    case 0x25:
	    case 0x2a:
	    case 0x2c:
	    case 0x2d:
	    case 0x2e:
	    case 0x2f:
	    case 0x3a:
	      return false;
	    }
	}
      return true;

    case CV_AMD:
      return false;
    }
}

static struct btrace_target_info *
linux_enable_bts (ptid_t ptid, const struct btrace_config_bts *conf)
{
  struct btrace_cpu cpu = backend->this_cpu ();
  if (!cpu_supports_bts (cpu))
    error (_("BTS support has been disabled for the target cpu."));

  std::unique_ptr<btrace_target_info> tinfo (new btrace_target_info {});
  tinfo->ptid = ptid;

  tinfo->conf.format = BTRACE_FORMAT_BTS;
  struct btrace_tinfo_bts *bts = &tinfo->variant.bts;

  bts->attr.size = sizeof (bts->attr);
  bts->attr.type = PERF_TYPE_HARDWARE;
  bts->attr.config = PERF_COUNT_HW_BRANCH_INSTRUCTIONS;
  bts->attr.sample_period = 1;

  bts->attr.sample_type = PERF_SAMPLE_IP | PERF_SAMPLE_ADDR;

  bts->attr.exclude_kernel = 1;
  bts->attr.exclude_hv = 1;
  bts->attr.exclude_idle = 1;

  errno = 0;
  int fd = backend->perf_event_open (&bts->attr, perf_event_pid (ptid));
  if (fd < 0)
    diagnose_perf_event_open_fail ();

  bool keep = false;
  void *mapped = MAP_FAILED;
  size_t mapped_size = 0;
  SCOPE_EXIT
    {
      if (!keep)
	{
	  if (mapped != MAP_FAILED)
	    backend->munmap (mapped, mapped_size);
	  backend->close (fd);
	}
    };

  /* The requested size, or as much of it as the kernel gives, halving
     each time.  */
  size_t pages = linux_btrace_pages (conf->size);
  size_t size = 0;
  for (; pages > 0; pages >>= 1)
    {
      size_t length;
      __u64 data_size;

      data_size = (__u64) pages * PAGE_SIZE_BYTES;

      /* The configuration holds 32 bits.  */
      if ((__u64) UINT_MAX < data_size)
	continue;

      size = (size_t) data_size;
      length = size + PAGE_SIZE_BYTES;

      if ((__u64) length != data_size + PAGE_SIZE_BYTES)
	continue;

      errno = 0;
      mapped = backend->mmap (length, PROT_READ, fd, 0);
      if (mapped != MAP_FAILED)
	{
	  mapped_size = length;
	  break;
	}
    }

  if (pages == 0)
    error (_("Failed to map trace buffer: %s."), safe_strerror (errno));

  struct perf_event_mmap_page *header
    = (struct perf_event_mmap_page *) mapped;
  const uint8_t *data = (const uint8_t *) mapped + PAGE_SIZE_BYTES;
  /* A kernel that fills the page this far says where the data is.  */
  if (header->size >= offsetof (struct perf_event_mmap_page, data_size))
    {
      __u64 data_size = header->data_size;

      data = (const uint8_t *) mapped + header->data_offset;
      size = (unsigned int) data_size;
      if ((__u64) size != data_size)
	error (_("Failed to determine trace buffer size."));
    }

  bts->file = fd;
  bts->header = header;
  bts->bts.mem = data;
  bts->bts.size = size;
  bts->bts.data_head = &header->data_head;
  bts->bts.last_head = 0ull;

  tinfo->conf.bts.size = (unsigned int) size;
  keep = true;
  return tinfo.release ();
}

/* The event type of processor trace, from the system's event sources.  */
static int
perf_event_pt_event_type ()
{
  const char *filename = backend->intel_pt_type_path ();

  errno = 0;
  vorn_file_up file = vorn_fopen_cloexec (filename, "r");
  if (file.get () == nullptr)
    switch (errno)
      {
      case EACCES:
      case EFAULT:
      case EPERM:
	error (_("Failed to open %s (%s).  You do not have permission "
		 "to use Intel PT."), filename, safe_strerror (errno));

      case ENOTDIR:
      case ENOENT:
	error (_("Failed to open %s (%s).  Your system does not support "
		 "Intel PT."), filename, safe_strerror (errno));

      default:
	error (_("Failed to open %s: %s."), filename, safe_strerror (errno));
      }

  int type, found = fscanf (file.get (), "%d", &type);
  if (found != 1)
    error (_("Failed to read the PT event type from %s."), filename);

  return type;
}

static struct btrace_target_info *
linux_enable_pt (ptid_t ptid, const struct btrace_config_pt *conf)
{
  std::unique_ptr<btrace_target_info> tinfo (new btrace_target_info {});
  tinfo->ptid = ptid;

  tinfo->conf.format = BTRACE_FORMAT_PT;
  struct btrace_tinfo_pt *pt = &tinfo->variant.pt;

  pt->attr.size = sizeof (pt->attr);
  pt->attr.type = perf_event_pt_event_type ();

  pt->attr.exclude_kernel = 1;
  pt->attr.exclude_hv = 1;
  pt->attr.exclude_idle = 1;

  errno = 0;
  int fd = backend->perf_event_open (&pt->attr, perf_event_pid (ptid));
  if (fd < 0)
    diagnose_perf_event_open_fail ();

  bool keep = false;
  void *header_map = MAP_FAILED;
  void *aux = MAP_FAILED;
  size_t aux_size = 0;
  SCOPE_EXIT
    {
      if (!keep)
	{
	  if (aux != MAP_FAILED)
	    backend->munmap (aux, aux_size);
	  if (header_map != MAP_FAILED)
	    backend->munmap (header_map, PAGE_SIZE_BYTES);
	  backend->close (fd);
	}
    };

  /* The control page, writable: the auxiliary buffer is placed through
     it.  */
  header_map = backend->mmap (PAGE_SIZE_BYTES, PROT_READ | PROT_WRITE, fd, 0);
  if (header_map == MAP_FAILED)
    error (_("Failed to map trace user page: %s."), safe_strerror (errno));

  struct perf_event_mmap_page *header
    = (struct perf_event_mmap_page *) header_map;
  header->aux_offset = header->data_offset + header->data_size;

  size_t pages = linux_btrace_pages (conf->size);
  size_t size = 0;
  for (; pages > 0; pages >>= 1)
    {
      size_t length;
      __u64 data_size;

      data_size = (__u64) pages * PAGE_SIZE_BYTES;
      if ((__u64) UINT_MAX < data_size)
	continue;

      length = (size_t) data_size;
      if ((__u64) length != data_size)
	continue;

      header->aux_size = data_size;

      errno = 0;
      aux = backend->mmap (length, PROT_READ, fd, header->aux_offset);
      if (aux != MAP_FAILED)
	{
	  aux_size = length;
	  size = length;
	  break;
	}
    }

  if (pages == 0)
    error (_("Failed to map trace buffer: %s."), safe_strerror (errno));

  pt->file = fd;
  pt->header = header;
  pt->pt.mem = (const uint8_t *) aux;
  pt->pt.size = aux_size;
  pt->pt.data_head = &header->aux_head;
  pt->pt.last_head = 0;

  tinfo->conf.pt.size = (unsigned int) size;
  keep = true;
  return tinfo.release ();
}

struct btrace_target_info *
linux_enable_btrace (ptid_t ptid, const struct btrace_config *conf)
{
  switch (conf->format)
    {
    case BTRACE_FORMAT_NONE:
      error (_("Bad branch trace format."));

    default:
      error (_("Unknown branch trace format."));

    case BTRACE_FORMAT_BTS:
      return linux_enable_bts (ptid, &conf->bts);

    case BTRACE_FORMAT_PT:
      return linux_enable_pt (ptid, &conf->pt);
    }
}

enum btrace_error
linux_disable_btrace (struct btrace_target_info *tinfo)
{
  switch (tinfo->conf.format)
    {
    case BTRACE_FORMAT_NONE:
      return BTRACE_ERR_NOT_SUPPORTED;

    case BTRACE_FORMAT_BTS:
      backend->munmap ((void *) tinfo->variant.bts.header,
		       tinfo->variant.bts.bts.size + PAGE_SIZE_BYTES);
      backend->close (tinfo->variant.bts.file);
      break;

    case BTRACE_FORMAT_PT:
      backend->munmap ((void *) tinfo->variant.pt.pt.mem,
		       tinfo->variant.pt.pt.size);
      backend->munmap ((void *) tinfo->variant.pt.header, PAGE_SIZE_BYTES);
      backend->close (tinfo->variant.pt.file);
      break;
    }

  delete tinfo;
  return BTRACE_ERR_NONE;
}

static enum btrace_error
linux_read_bts (struct btrace_data_bts *btrace,
		struct btrace_target_info *tinfo,
		enum btrace_read_type type)
{
  const uint8_t *begin, *end, *start;
  size_t buffer_size, size;
  __u64 data_head = 0, data_tail;
  unsigned int retries = 5;

  struct perf_event_buffer *pevent = &tinfo->variant.bts.bts;

  if (type == BTRACE_READ_NEW && read_head (pevent) == pevent->last_head)
    return BTRACE_ERR_NONE;

  buffer_size = pevent->size;
  data_tail = pevent->last_head;

  while (retries--)
    {
      data_head = read_head (pevent);

      delete btrace->blocks;
      btrace->blocks = nullptr;

      if (type == BTRACE_READ_DELTA)
	{
	  __u64 data_size;

	  /* A head that went back, or moved by more than the ring holds,
	     lost trace.  */
	  if (data_head < data_tail)
	    return BTRACE_ERR_OVERFLOW;

	  data_size = data_head - data_tail;
	  if (buffer_size < data_size)
	    return BTRACE_ERR_OVERFLOW;

	  size = (size_t) data_size;
	}
      else
	{
	  size = buffer_size;
	  if (data_head < size)
	    size = (size_t) data_head;
	}

      /* The head only grows; the ring wraps.  */
      begin = pevent->mem;
      start = begin + data_head % buffer_size;

      if (data_head <= buffer_size)
	end = start;
      else
	end = begin + pevent->size;

      btrace->blocks = perf_event_read_bts (tinfo, begin, end, start, size);

      /* The kernel may still be writing the last records of a thread
	 that just stopped: read again while the head moves.  */
      if (data_head == read_head (pevent))
	break;
    }

  pevent->last_head = data_head;

  if (!btrace->blocks->empty () && type != BTRACE_READ_DELTA)
    btrace->blocks->pop_back ();

  return BTRACE_ERR_NONE;
}

/* Copy the SIZE bytes that end at DATA_HEAD in the ring PEV into *DATA.  */
static void
perf_event_read (const struct perf_event_buffer *pev, __u64 data_head,
		 size_t size, uint8_t **data)
{
  const uint8_t *begin, *end, *start, *stop;
  uint8_t *buffer;
  size_t buffer_size;
  __u64 data_tail;

  if (size == 0)
    {
      *data = nullptr;
      return;
    }

  buffer_size = pev->size;
  vorn_assert (size <= buffer_size);

  /* A head below the size has wrapped inside the ring.  */
  if (data_head < size)
    data_head += buffer_size;

  vorn_assert (size <= data_head);
  data_tail = data_head - size;

  begin = pev->mem;
  start = begin + data_tail % buffer_size;
  stop = begin + data_head % buffer_size;

  buffer = new uint8_t[size];

  if (start < stop)
    memcpy (buffer, start, stop - start);
  else
    {
      end = begin + buffer_size;

      memcpy (buffer, start, end - start);
      memcpy (buffer + (end - start), begin, stop - begin);
    }

  *data = buffer;
}

static enum btrace_error
linux_read_pt (struct btrace_data_pt *btrace,
	       struct btrace_target_info *tinfo,
	       enum btrace_read_type type)
{
  struct perf_event_buffer *pt = &tinfo->variant.pt.pt;

  btrace->config.cpu = backend->this_cpu ();

  switch (type)
    {
    case BTRACE_READ_DELTA:
      /* The auxiliary head wraps inside its buffer: no deltas.  */
      return BTRACE_ERR_NOT_SUPPORTED;

    case BTRACE_READ_NEW:
      if (read_head (pt) == pt->last_head)
	return BTRACE_ERR_NONE;
      [[fallthrough]];

    case BTRACE_READ_ALL:
      {
	__u64 head = read_head (pt);
	pt->last_head = head;
	perf_event_read (pt, head, pt->size, &btrace->data);
	btrace->size = pt->size;
	return BTRACE_ERR_NONE;
      }
    }

  internal_error (_("Unknown btrace read type."));
}

enum btrace_error
linux_read_btrace (struct btrace_data *btrace,
		   struct btrace_target_info *tinfo,
		   enum btrace_read_type type)
{
  switch (tinfo->conf.format)
    {
    case BTRACE_FORMAT_NONE:
      return BTRACE_ERR_NOT_SUPPORTED;

    case BTRACE_FORMAT_BTS:
      btrace->clear ();
      btrace->format = BTRACE_FORMAT_BTS;
      btrace->variant.bts.blocks = new std::vector<btrace_block>;

      return linux_read_bts (&btrace->variant.bts, tinfo, type);

    case BTRACE_FORMAT_PT:
      btrace->clear ();
      btrace->format = BTRACE_FORMAT_PT;
      btrace->variant.pt.data = nullptr;
      btrace->variant.pt.size = 0;

      return linux_read_pt (&btrace->variant.pt, tinfo, type);
    }

  internal_error (_("Unkown branch trace format."));
}

const struct btrace_config *
linux_btrace_conf (const struct btrace_target_info *tinfo)
{
  return &tinfo->conf;
}
