// The Linux OS ABI: operations every Linux architecture shares.  Signal
// numbers and the siginfo type, the vsyscall page, memory for injected
// code, the /proc/PID/maps and smaps reader, the info proc reports, and the
// notes and mappings of Linux core files, written and read.

#include "vorn/defs.h"
#include "vorn/linux-tdep.h"

#include <ctype.h>
#include <elf.h>
#include <pwd.h>

#include <algorithm>
#include <map>
#include <string>

#include "vorn/arch-utils.h"
#include "vorn/auxv.h"
#include "vorn/bfd-elfcore.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/displaced-stepping.h"
#include "vorn/findvar.h"
#include "vorn/gcore.h"
#include "vorn/gcore-elf.h"
#include "vorn/infcall.h"
#include "vorn/inferior.h"
#include "vorn/memrange.h"
#include "vorn/memtag.h"
#include "vorn/objfiles.h"
#include "vorn/observable.h"
#include "vorn/progspace.h"
#include "vorn/regcache.h"
#include "vorn/solib-svr4.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vorn/utils.h"
#include "vorn/value.h"
#include "vorn/vorntypes.h"
#include "vornsupport/common-utils.h"
#include "vornsupport/print-utils.h"
#include "vornsupport/vorn_obstack.h"
#include "vornsupport/vorn_regex.h"

/* Linux's own signal numbers.  */
enum
{
  LINUX_SIGHUP = 1,
  LINUX_SIGINT = 2,
  LINUX_SIGQUIT = 3,
  LINUX_SIGILL = 4,
  LINUX_SIGTRAP = 5,
  LINUX_SIGABRT = 6,
  LINUX_SIGIOT = 6,
  LINUX_SIGBUS = 7,
  LINUX_SIGFPE = 8,
  LINUX_SIGKILL = 9,
  LINUX_SIGUSR1 = 10,
  LINUX_SIGSEGV = 11,
  LINUX_SIGUSR2 = 12,
  LINUX_SIGPIPE = 13,
  LINUX_SIGALRM = 14,
  LINUX_SIGTERM = 15,
  LINUX_SIGSTKFLT = 16,
  LINUX_SIGCHLD = 17,
  LINUX_SIGCONT = 18,
  LINUX_SIGSTOP = 19,
  LINUX_SIGTSTP = 20,
  LINUX_SIGTTIN = 21,
  LINUX_SIGTTOU = 22,
  LINUX_SIGURG = 23,
  LINUX_SIGXCPU = 24,
  LINUX_SIGXFSZ = 25,
  LINUX_SIGVTALRM = 26,
  LINUX_SIGPROF = 27,
  LINUX_SIGWINCH = 28,
  LINUX_SIGIO = 29,
  LINUX_SIGPOLL = LINUX_SIGIO,
  LINUX_SIGPWR = 30,
  LINUX_SIGSYS = 31,
  LINUX_SIGUNUSED = 31,
  LINUX_SIGRTMIN = 32,
  LINUX_SIGRTMAX = 64,
};

/* Per-architecture data.  */
struct linux_vornarch_data
{
  struct type *siginfo_type = nullptr;
  int num_disp_step_buffers = 0;
};

static const registry<vornarch>::key<linux_vornarch_data>
  linux_vornarch_data_handle;

static struct linux_vornarch_data *
get_linux_vornarch_data (struct vornarch *vornarch)
{
  struct linux_vornarch_data *result
    = linux_vornarch_data_handle.get (vornarch);
  if (result == nullptr)
    result = linux_vornarch_data_handle.emplace (vornarch);
  return result;
}

/* Per-inferior data.  */
struct linux_info
{
  /* The vsyscall page; valid when vsyscall_range_p is 1, none when -1,
     not looked up yet when 0.  */
  mem_range vsyscall_range {};
  int vsyscall_range_p = 0;

  /* The inferior's displaced-stepping buffers, made on its first
     displaced step.  */
  vorn::optional<displaced_step_buffers> disp_step_bufs;
};

static const registry<inferior>::key<linux_info> linux_inferior_data;

static void
invalidate_linux_cache_inf (struct inferior *inf)
{
  linux_inferior_data.clear (inf);
}

static struct linux_info *
get_linux_inferior_data (inferior *inf)
{
  struct linux_info *info = linux_inferior_data.get (inf);
  if (info == nullptr)
    info = linux_inferior_data.emplace (inf);
  return info;
}

/* Whether gcore reads /proc/PID/coredump_filter, and whether it dumps
   mappings the kernel would leave out.  */
static bool use_coredump_filter = true;
static bool dump_excluded_mappings = false;

/* The dynamic linker's layouts.  Linux follows the namespace chain and has
   no r_ldsomap.  */

struct link_map_offsets *
linux_ilp32_fetch_link_map_offsets ()
{
  static struct link_map_offsets lmo;
  static struct link_map_offsets *lmp = nullptr;

  if (lmp == nullptr)
    {
      lmp = &lmo;
      lmo.r_version_offset = 0;
      lmo.r_version_size = 4;
      lmo.r_map_offset = 4;
      lmo.r_brk_offset = 8;
      lmo.r_ldsomap_offset = -1;
      lmo.r_next_offset = 20;
      lmo.link_map_size = 20;
      lmo.l_addr_offset = 0;
      lmo.l_name_offset = 4;
      lmo.l_ld_offset = 8;
      lmo.l_next_offset = 12;
      lmo.l_prev_offset = 16;
    }
  return lmp;
}

struct link_map_offsets *
linux_lp64_fetch_link_map_offsets ()
{
  static struct link_map_offsets lmo;
  static struct link_map_offsets *lmp = nullptr;

  if (lmp == nullptr)
    {
      lmp = &lmo;
      lmo.r_version_offset = 0;
      lmo.r_version_size = 4;
      lmo.r_map_offset = 8;
      lmo.r_brk_offset = 16;
      lmo.r_ldsomap_offset = -1;
      lmo.r_next_offset = 40;
      lmo.link_map_size = 40;
      lmo.l_addr_offset = 0;
      lmo.l_name_offset = 8;
      lmo.l_ld_offset = 16;
      lmo.l_next_offset = 24;
      lmo.l_prev_offset = 32;
    }
  return lmp;
}

/* Signal numbers.  */

enum vorn_signal
linux_vorn_signal_from_target (struct vornarch *vornarch, int signal)
{
  switch (signal)
    {
    case 0: return VORN_SIGNAL_0;
    case LINUX_SIGHUP: return VORN_SIGNAL_HUP;
    case LINUX_SIGINT: return VORN_SIGNAL_INT;
    case LINUX_SIGQUIT: return VORN_SIGNAL_QUIT;
    case LINUX_SIGILL: return VORN_SIGNAL_ILL;
    case LINUX_SIGTRAP: return VORN_SIGNAL_TRAP;
    case LINUX_SIGABRT: return VORN_SIGNAL_ABRT;
    case LINUX_SIGBUS: return VORN_SIGNAL_BUS;
    case LINUX_SIGFPE: return VORN_SIGNAL_FPE;
    case LINUX_SIGKILL: return VORN_SIGNAL_KILL;
    case LINUX_SIGUSR1: return VORN_SIGNAL_USR1;
    case LINUX_SIGSEGV: return VORN_SIGNAL_SEGV;
    case LINUX_SIGUSR2: return VORN_SIGNAL_USR2;
    case LINUX_SIGPIPE: return VORN_SIGNAL_PIPE;
    case LINUX_SIGALRM: return VORN_SIGNAL_ALRM;
    case LINUX_SIGTERM: return VORN_SIGNAL_TERM;
    /* The stack fault has no counterpart.  */
    case LINUX_SIGSTKFLT: return VORN_SIGNAL_UNKNOWN;
    case LINUX_SIGCHLD: return VORN_SIGNAL_CHLD;
    case LINUX_SIGCONT: return VORN_SIGNAL_CONT;
    case LINUX_SIGSTOP: return VORN_SIGNAL_STOP;
    case LINUX_SIGTSTP: return VORN_SIGNAL_TSTP;
    case LINUX_SIGTTIN: return VORN_SIGNAL_TTIN;
    case LINUX_SIGTTOU: return VORN_SIGNAL_TTOU;
    case LINUX_SIGURG: return VORN_SIGNAL_URG;
    case LINUX_SIGXCPU: return VORN_SIGNAL_XCPU;
    case LINUX_SIGXFSZ: return VORN_SIGNAL_XFSZ;
    case LINUX_SIGVTALRM: return VORN_SIGNAL_VTALRM;
    case LINUX_SIGPROF: return VORN_SIGNAL_PROF;
    case LINUX_SIGWINCH: return VORN_SIGNAL_WINCH;
    case LINUX_SIGIO: return VORN_SIGNAL_IO;
    case LINUX_SIGPWR: return VORN_SIGNAL_PWR;
    case LINUX_SIGSYS: return VORN_SIGNAL_SYS;
    case LINUX_SIGRTMIN: return VORN_SIGNAL_REALTIME_32;
    case LINUX_SIGRTMAX: return VORN_SIGNAL_REALTIME_64;
    }

  /* The real-time signals between the first and the last are numbered
     alike, from 33.  */
  if (signal > LINUX_SIGRTMIN && signal < LINUX_SIGRTMAX)
    return (enum vorn_signal) ((int) VORN_SIGNAL_REALTIME_33
			       + (signal - (LINUX_SIGRTMIN + 1)));

  return VORN_SIGNAL_UNKNOWN;
}

int
linux_vorn_signal_to_target (struct vornarch *vornarch,
			     enum vorn_signal signal)
{
  switch (signal)
    {
    case VORN_SIGNAL_0: return 0;
    case VORN_SIGNAL_HUP: return LINUX_SIGHUP;
    case VORN_SIGNAL_INT: return LINUX_SIGINT;
    case VORN_SIGNAL_QUIT: return LINUX_SIGQUIT;
    case VORN_SIGNAL_ILL: return LINUX_SIGILL;
    case VORN_SIGNAL_TRAP: return LINUX_SIGTRAP;
    case VORN_SIGNAL_ABRT: return LINUX_SIGABRT;
    case VORN_SIGNAL_FPE: return LINUX_SIGFPE;
    case VORN_SIGNAL_KILL: return LINUX_SIGKILL;
    case VORN_SIGNAL_BUS: return LINUX_SIGBUS;
    case VORN_SIGNAL_SEGV: return LINUX_SIGSEGV;
    case VORN_SIGNAL_SYS: return LINUX_SIGSYS;
    case VORN_SIGNAL_PIPE: return LINUX_SIGPIPE;
    case VORN_SIGNAL_ALRM: return LINUX_SIGALRM;
    case VORN_SIGNAL_TERM: return LINUX_SIGTERM;
    case VORN_SIGNAL_URG: return LINUX_SIGURG;
    case VORN_SIGNAL_STOP: return LINUX_SIGSTOP;
    case VORN_SIGNAL_TSTP: return LINUX_SIGTSTP;
    case VORN_SIGNAL_CONT: return LINUX_SIGCONT;
    case VORN_SIGNAL_CHLD: return LINUX_SIGCHLD;
    case VORN_SIGNAL_TTIN: return LINUX_SIGTTIN;
    case VORN_SIGNAL_TTOU: return LINUX_SIGTTOU;
    case VORN_SIGNAL_IO: return LINUX_SIGIO;
    case VORN_SIGNAL_POLL: return LINUX_SIGPOLL;
    case VORN_SIGNAL_XCPU: return LINUX_SIGXCPU;
    case VORN_SIGNAL_XFSZ: return LINUX_SIGXFSZ;
    case VORN_SIGNAL_VTALRM: return LINUX_SIGVTALRM;
    case VORN_SIGNAL_PROF: return LINUX_SIGPROF;
    case VORN_SIGNAL_WINCH: return LINUX_SIGWINCH;
    case VORN_SIGNAL_USR1: return LINUX_SIGUSR1;
    case VORN_SIGNAL_USR2: return LINUX_SIGUSR2;
    case VORN_SIGNAL_PWR: return LINUX_SIGPWR;
    case VORN_SIGNAL_REALTIME_32: return LINUX_SIGRTMIN;
    case VORN_SIGNAL_REALTIME_64: return LINUX_SIGRTMAX;
    default:
      break;
    }

  if (signal >= VORN_SIGNAL_REALTIME_33 && signal <= VORN_SIGNAL_REALTIME_63)
    return LINUX_SIGRTMIN + 1 + (signal - VORN_SIGNAL_REALTIME_33);

  return -1;
}

/* The siginfo type.  */

struct type *
linux_get_siginfo_type_with_fields (struct vornarch *vornarch,
				    linux_siginfo_extra_fields extra_fields)
{
  struct linux_vornarch_data *linux_vornarch_data
    = get_linux_vornarch_data (vornarch);
  if (linux_vornarch_data->siginfo_type != nullptr)
    return linux_vornarch_data->siginfo_type;

  struct type *int_type
    = arch_integer_type (vornarch, vornarch_int_bit (vornarch), 0, "int");
  struct type *uint_type
    = arch_integer_type (vornarch, vornarch_int_bit (vornarch), 1,
			 "unsigned int");
  struct type *long_type
    = arch_integer_type (vornarch, vornarch_long_bit (vornarch), 0, "long");
  /* As wide as long: the kernel's address-LSB field sits in a long
     slot.  */
  struct type *short_type
    = arch_integer_type (vornarch, vornarch_long_bit (vornarch), 0, "short");
  struct type *void_ptr_type
    = lookup_pointer_type (builtin_type (vornarch)->builtin_void);

  auto make_typedef = [&] (struct type *target, const char *name)
    {
      struct type *t = arch_type (vornarch, TYPE_CODE_TYPEDEF,
				  TARGET_CHAR_BIT * target->length (), name);
      t->set_target_type (target);
      return t;
    };

  struct type *pid_type = make_typedef (int_type, "__pid_t");
  struct type *uid_type = make_typedef (uint_type, "__uid_t");
  struct type *clock_type = make_typedef (long_type, "__clock_t");

  /* sival_t */
  struct type *sigval_type = arch_composite_type (vornarch, nullptr,
						  TYPE_CODE_UNION);
  sigval_type->set_name (xstrdup ("sigval_t"));
  append_composite_type_field (sigval_type, "sival_int", int_type);
  append_composite_type_field (sigval_type, "sival_ptr", void_ptr_type);

  /* _sifields */
  struct type *sifields_type = arch_composite_type (vornarch, nullptr,
						    TYPE_CODE_UNION);

  {
    const int si_max_size = 128;
    int si_pad_size;
    int size_of_int = vornarch_int_bit (vornarch) / TARGET_CHAR_BIT;

    if (vornarch_ptr_bit (vornarch) == 64)
      si_pad_size = (si_max_size / size_of_int) - 4;
    else
      si_pad_size = (si_max_size / size_of_int) - 3;
    append_composite_type_field (sifields_type, "_pad",
				 init_vector_type (int_type, si_pad_size));
  }

  /* _kill */
  struct type *type = arch_composite_type (vornarch, nullptr,
					   TYPE_CODE_STRUCT);
  append_composite_type_field (type, "si_pid", pid_type);
  append_composite_type_field (type, "si_uid", uid_type);
  append_composite_type_field (sifields_type, "_kill", type);

  /* _timer */
  type = arch_composite_type (vornarch, nullptr, TYPE_CODE_STRUCT);
  append_composite_type_field (type, "si_tid", int_type);
  append_composite_type_field (type, "si_overrun", int_type);
  append_composite_type_field (type, "si_sigval", sigval_type);
  append_composite_type_field (sifields_type, "_timer", type);

  /* _rt */
  type = arch_composite_type (vornarch, nullptr, TYPE_CODE_STRUCT);
  append_composite_type_field (type, "si_pid", pid_type);
  append_composite_type_field (type, "si_uid", uid_type);
  append_composite_type_field (type, "si_sigval", sigval_type);
  append_composite_type_field (sifields_type, "_rt", type);

  /* _sigchld */
  type = arch_composite_type (vornarch, nullptr, TYPE_CODE_STRUCT);
  append_composite_type_field (type, "si_pid", pid_type);
  append_composite_type_field (type, "si_uid", uid_type);
  append_composite_type_field (type, "si_status", int_type);
  append_composite_type_field (type, "si_utime", clock_type);
  append_composite_type_field (type, "si_stime", clock_type);
  append_composite_type_field (sifields_type, "_sigchld", type);

  /* _sigfault */
  type = arch_composite_type (vornarch, nullptr, TYPE_CODE_STRUCT);
  append_composite_type_field (type, "si_addr", void_ptr_type);
  if ((extra_fields & LINUX_SIGINFO_FIELD_ADDR_BND) != 0)
    {
      struct type *bnd_type = arch_composite_type (vornarch, nullptr,
						   TYPE_CODE_STRUCT);
      append_composite_type_field (bnd_type, "_lower", void_ptr_type);
      append_composite_type_field (bnd_type, "_upper", void_ptr_type);
      append_composite_type_field (type, "_addr_lsb", short_type);
      append_composite_type_field (type, "_addr_bnd", bnd_type);
    }
  append_composite_type_field (sifields_type, "_sigfault", type);

  /* _sigpoll */
  type = arch_composite_type (vornarch, nullptr, TYPE_CODE_STRUCT);
  append_composite_type_field (type, "si_band", long_type);
  append_composite_type_field (type, "si_fd", int_type);
  append_composite_type_field (sifields_type, "_sigpoll", type);

  /* _sigsys */
  type = arch_composite_type (vornarch, nullptr, TYPE_CODE_STRUCT);
  append_composite_type_field (type, "_call_addr", void_ptr_type);
  append_composite_type_field (type, "_syscall", int_type);
  append_composite_type_field (type, "_arch", uint_type);
  append_composite_type_field (sifields_type, "_sigsys", type);

  /* struct siginfo */
  struct type *siginfo_type = arch_composite_type (vornarch, nullptr,
						   TYPE_CODE_STRUCT);
  siginfo_type->set_name (xstrdup ("siginfo"));
  append_composite_type_field (siginfo_type, "si_signo", int_type);
  append_composite_type_field (siginfo_type, "si_errno", int_type);
  append_composite_type_field (siginfo_type, "si_code", int_type);
  append_composite_type_field_aligned (siginfo_type, "_sifields",
				       sifields_type, long_type->length ());

  linux_vornarch_data->siginfo_type = siginfo_type;
  return siginfo_type;
}

static struct type *
linux_get_siginfo_type (struct vornarch *vornarch)
{
  return linux_get_siginfo_type_with_fields (vornarch, 0);
}

/* The signal information of the current thread of a core: its siginfo
   note.  */

static LONGEST
linux_core_xfer_siginfo (struct vornarch *vornarch, vorn_byte *readbuf,
			 ULONGEST offset, ULONGEST len)
{
  std::string section_name = ".note.linuxcore.siginfo";
  if (inferior_ptid.lwp () != 0)
    section_name += string_printf ("/%ld", inferior_ptid.lwp ());
  bfd *cbfd = current_program_space->core_bfd ();
  if (cbfd == nullptr)
    return -1;
  asection *section = bfd_get_section_by_name (cbfd, section_name.c_str ());
  if (section == nullptr)
    return -1;

  if (!bfd_get_section_contents (cbfd, section, readbuf, (file_ptr) offset,
				 len))
    return -1;

  return len;
}

/* Core threads are named by their light-weight process.  */

static std::string
linux_core_pid_to_str (struct vornarch *vornarch, ptid_t ptid)
{
  if (ptid.lwp () != 0)
    return string_printf ("LWP %ld", ptid.lwp ());

  return normal_pid_to_str (ptid);
}

int
linux_is_uclinux ()
{
  CORE_ADDR dummy;

  return (target_auxv_search (AT_NULL, &dummy) > 0
	  && target_auxv_search (AT_PAGESZ, &dummy) == 0);
}

static int
linux_has_shared_address_space (struct vornarch *vornarch)
{
  return linux_is_uclinux ();
}

/* The vsyscall page of the current inferior: from the core's program
   headers, or from the process's maps.  */

static bool
linux_vsyscall_range_raw (struct vornarch *vornarch, struct mem_range *range)
{
  CORE_ADDR vsyscall_start;
  if (target_auxv_search (AT_SYSINFO_EHDR, &vsyscall_start) <= 0)
    return false;

  if (!target_has_execution ())
    {
      bfd *cbfd = current_program_space->core_bfd ();
      if (cbfd == nullptr)
	return false;
      for (const elf_phdr &phdr : read_elf_program_headers (cbfd))
	if (phdr.p_type == PT_LOAD && phdr.p_vaddr == vsyscall_start)
	  {
	    range->start = vsyscall_start;
	    range->length = phdr.p_memsz;
	    return true;
	  }
      return false;
    }

  if (current_inferior ()->fake_pid_p)
    return false;

  long pid = current_inferior ()->pid;
  std::string filename = string_printf ("/proc/%ld/task/%ld/maps", pid, pid);
  vorn::unique_xmalloc_ptr<char> data
    = target_fileio_read_stralloc (nullptr, filename.c_str ());
  if (data == nullptr)
    {
      warning (_("unable to open /proc file '%s'"), filename.c_str ());
      return false;
    }

  char *saveptr;
  for (char *line = strtok_r (data.get (), "\n", &saveptr);
       line != nullptr; line = strtok_r (nullptr, "\n", &saveptr))
    {
      const char *p = line;
      ULONGEST addr = strtoulst (p, &p, 16);
      if (addr == vsyscall_start)
	{
	  if (*p == '-')
	    p++;
	  ULONGEST endaddr = strtoulst (p, &p, 16);
	  range->start = addr;
	  range->length = endaddr - addr;
	  return true;
	}
    }
  return false;
}

static int
linux_vsyscall_range (struct vornarch *vornarch, struct mem_range *range)
{
  struct linux_info *info = get_linux_inferior_data (current_inferior ());

  if (info->vsyscall_range_p == 0)
    {
      if (linux_vsyscall_range_raw (vornarch, &info->vsyscall_range))
	info->vsyscall_range_p = 1;
      else
	info->vsyscall_range_p = -1;
    }

  if (info->vsyscall_range_p < 0)
    return 0;

  *range = info->vsyscall_range;
  return 1;
}

/* Memory for injected code, by calling the program's own mmap.  */

static CORE_ADDR
linux_infcall_mmap (CORE_ADDR size, unsigned prot)
{
  struct objfile *objf;
  struct value *mmap_val = find_function_in_inferior ("mmap64", &objf);
  struct vornarch *vornarch = objf->arch ();
  /* The kernel's values of the flags.  */
  enum
    {
      MAP_PRIVATE_VALUE = 0x02,
      MAP_ANONYMOUS_VALUE = 0x20,
    };

  vorn_assert ((prot & ~(VORN_MMAP_PROT_READ | VORN_MMAP_PROT_WRITE
			 | VORN_MMAP_PROT_EXEC)) == 0);

  struct value *arg[6];
  arg[0] = value_from_pointer (builtin_type (vornarch)->builtin_data_ptr, 0);
  arg[1] = value_from_longest (builtin_type (vornarch)->builtin_unsigned_long,
			       size);
  arg[2] = value_from_longest (builtin_type (vornarch)->builtin_int, prot);
  arg[3] = value_from_longest (builtin_type (vornarch)->builtin_int,
			       MAP_PRIVATE_VALUE | MAP_ANONYMOUS_VALUE);
  arg[4] = value_from_longest (builtin_type (vornarch)->builtin_int, -1);
  arg[5] = value_from_longest (builtin_type (vornarch)->builtin_int64, 0);

  CORE_ADDR retval = value_as_address (call_function_by_hand (mmap_val,
							      nullptr, arg));
  if (retval == (CORE_ADDR) -1)
    error (_("Failed inferior mmap call for %s bytes, errno is changed."),
	   pulongest (size));
  return retval;
}

static void
linux_infcall_munmap (CORE_ADDR addr, CORE_ADDR size)
{
  struct objfile *objf;
  struct value *munmap_val = find_function_in_inferior ("munmap", &objf);
  struct vornarch *vornarch = objf->arch ();

  struct value *arg[2];
  arg[0] = value_from_pointer (builtin_type (vornarch)->builtin_data_ptr,
			       addr);
  arg[1] = value_from_longest (builtin_type (vornarch)->builtin_unsigned_long,
			       size);
  LONGEST retval = value_as_long (call_function_by_hand (munmap_val, nullptr,
							 arg));
  if (retval != 0)
    warning (_("Failed inferior munmap call at %s for %s bytes, "
	       "errno is changed."),
	     hex_string (addr), pulongest (size));
}

/* Hardware capabilities.  */

CORE_ADDR
linux_get_hwcap (const vorn::optional<vorn::byte_vector> &auxv,
		 target_ops *target, struct vornarch *vornarch)
{
  CORE_ADDR field;
  if (!auxv.has_value ()
      || target_auxv_search (*auxv, target, vornarch, AT_HWCAP, &field) != 1)
    return 0;
  return field;
}

CORE_ADDR
linux_get_hwcap ()
{
  return linux_get_hwcap (target_read_auxv (),
			  current_inferior ()->top_target (),
			  current_inferior ()->vornarch);
}

CORE_ADDR
linux_get_hwcap2 (const vorn::optional<vorn::byte_vector> &auxv,
		  target_ops *target, struct vornarch *vornarch)
{
  CORE_ADDR field;
  if (!auxv.has_value ()
      || target_auxv_search (*auxv, target, vornarch, AT_HWCAP2, &field) != 1)
    return 0;
  return field;
}

CORE_ADDR
linux_get_hwcap2 ()
{
  return linux_get_hwcap2 (target_read_auxv (),
			   current_inferior ()->top_target (),
			   current_inferior ()->vornarch);
}

/* The /proc/PID/maps and smaps reader.  */

struct mapping
read_mapping (const char *line)
{
  struct mapping mapping;
  const char *p = line;

  mapping.addr = strtoulst (p, &p, 16);
  if (*p == '-')
    p++;
  mapping.endaddr = strtoulst (p, &p, 16);

  p = skip_spaces (p);
  const char *permissions_start = p;
  while (*p != '\0' && !isspace ((unsigned char) *p))
    p++;
  mapping.permissions = {permissions_start, (size_t) (p - permissions_start)};

  mapping.offset = strtoulst (p, &p, 16);

  p = skip_spaces (p);
  const char *device_start = p;
  while (*p != '\0' && !isspace ((unsigned char) *p))
    p++;
  mapping.device = {device_start, (size_t) (p - device_start)};

  mapping.inode = strtoulst (p, &p, 10);

  p = skip_spaces (p);
  mapping.filename = p;

  return mapping;
}

/* The patterns of names that stand for anonymous memory, compiled on
   first use.  */

struct mapping_regexes
{
  compiled_regex dev_zero
    {"^/dev/zero\\( (deleted)\\)\\?$", REG_NOSUB,
     _("Could not compile regex to match /dev/zero filename")};
  compiled_regex shmem_file
    {"^/\\?SYSV[0-9a-fA-F]\\{8\\}\\( (deleted)\\)\\?$", REG_NOSUB,
     _("Could not compile regex to match shmem filenames")};
  compiled_regex file_deleted
    {" (deleted)$", REG_NOSUB,
     _("Could not compile regex to match '<file> (deleted)'")};
};

static std::unique_ptr<mapping_regexes> mapping_regexes_instance;
static int init_regex_p = 0;

bool
mapping_is_anonymous_p (const char *filename)
{
  if (init_regex_p == 0)
    {
      /* A failure below leaves the state at -1, so the suffix rule is
	 used from then on.  */
      init_regex_p = -1;
      mapping_regexes_instance = std::make_unique<mapping_regexes> ();
      init_regex_p = 1;
    }

  if (init_regex_p == -1)
    {
      const char deleted[] = " (deleted)";
      size_t del_len = sizeof (deleted) - 1;
      size_t filename_len = strlen (filename);

      return (filename_len >= del_len
	      && strcmp (filename + filename_len - del_len, deleted) == 0);
    }

  return (*filename == '\0'
	  || mapping_regexes_instance->dev_zero.exec (filename, 0, nullptr,
						      0) == 0
	  || mapping_regexes_instance->shmem_file.exec (filename, 0, nullptr,
							0) == 0
	  || mapping_regexes_instance->file_deleted.exec (filename, 0,
							  nullptr, 0) == 0);
}

/* Set the flags of V from the words of a "VmFlags:" line after its first
   word.  */

static void
decode_vmflags (char *p, struct smaps_vmflags *v)
{
  char *saveptr = nullptr;

  v->initialized_p = 1;
  p = skip_to_space (p);
  p = skip_spaces (p);

  for (const char *s = strtok_r (p, " ", &saveptr);
       s != nullptr;
       s = strtok_r (nullptr, " ", &saveptr))
    {
      if (strcmp (s, "io") == 0)
	v->io_page = 1;
      else if (strcmp (s, "ht") == 0)
	v->uses_huge_tlb = 1;
      else if (strcmp (s, "dd") == 0)
	v->exclude_coredump = 1;
      else if (strcmp (s, "sh") == 0)
	v->shared_mapping = 1;
      else if (strcmp (s, "mt") == 0)
	v->memory_tagging = 1;
    }
}

std::vector<struct smaps_data>
parse_smaps_data (char *data, const std::string &maps_filename)
{
  vorn_assert (data != nullptr);

  std::vector<struct smaps_data> smaps;
  char *saveptr = nullptr;
  char *line = strtok_r (data, "\n", &saveptr);

  while (line != nullptr)
    {
      struct mapping m = read_mapping (line);
      bool mapping_anon_p = mapping_is_anonymous_p (m.filename);
      bool mapping_file_p = !mapping_anon_p;
      struct smaps_vmflags v {};
      bool has_anonymous = false;

      bool read = m.permissions.find ('r') != std::string_view::npos;
      bool write = m.permissions.find ('w') != std::string_view::npos;
      bool exec = m.permissions.find ('x') != std::string_view::npos;
      bool priv = m.permissions.find ('p') != std::string_view::npos;

      smaps_data entry {};
      entry.start_address = m.addr;
      entry.end_address = m.endaddr;
      entry.filename = m.filename;
      entry.inode = m.inode;
      entry.offset = m.offset;

      /* The counter lines of this mapping.  */
      for (line = strtok_r (nullptr, "\n", &saveptr);
	   line != nullptr && line[0] >= 'A' && line[0] <= 'Z';
	   line = strtok_r (nullptr, "\n", &saveptr))
	{
	  char keyword[64 + 1];

	  if (sscanf (line, "%64s", keyword) != 1)
	    {
	      warning (_("Error parsing {s,}maps file '%s'"),
		       maps_filename.c_str ());
	      break;
	    }

	  if (strcmp (keyword, "Anonymous:") == 0)
	    has_anonymous = true;
	  else if (strcmp (keyword, "VmFlags:") == 0)
	    decode_vmflags (line, &v);

	  if (strcmp (keyword, "AnonHugePages:") == 0
	      || strcmp (keyword, "Anonymous:") == 0)
	    {
	      unsigned long number;

	      if (sscanf (line, "%*s%lu", &number) != 1)
		{
		  warning (_("Error parsing {s,}maps file '%s' number"),
			   maps_filename.c_str ());
		  break;
		}
	      if (number > 0)
		mapping_anon_p = true;
	    }
	}

      entry.vmflags = v;
      entry.read = read;
      entry.write = write;
      entry.exec = exec;
      entry.priv = priv;
      entry.has_anonymous = has_anonymous;
      entry.mapping_anon_p = mapping_anon_p;
      entry.mapping_file_p = mapping_file_p;
      smaps.push_back (std::move (entry));
    }

  return smaps;
}

bool
linux_address_in_memtag_page (CORE_ADDR address)
{
  if (!target_has_execution ())
    {
      bfd *cbfd = current_program_space->core_bfd ();
      if (cbfd == nullptr)
	return false;
      memtag_section_info info;
      return get_next_core_memtag_section (cbfd, nullptr, address, info);
    }

  if (current_inferior ()->fake_pid_p)
    return false;

  std::string smaps_file = string_printf ("/proc/%d/smaps",
					  current_inferior ()->pid);
  vorn::unique_xmalloc_ptr<char> data
    = target_fileio_read_stralloc (nullptr, smaps_file.c_str ());
  if (data == nullptr)
    return false;

  for (const smaps_data &map : parse_smaps_data (data.get (), smaps_file))
    if (address >= map.start_address && address < map.end_address
	&& map.vmflags.memory_tagging)
      return true;

  return false;
}

/* info proc.  */

/* Print the mapping table of the maps text DATA.  */

static void
print_proc_mappings (struct vornarch *vornarch, char *data)
{
  vorn_printf (_("Mapped address spaces:\n\n"));
  if (vornarch_addr_bit (vornarch) == 32)
    vorn_printf ("\t%10s %10s %10s %10s  %s %s\n",
		 "Start Addr", "  End Addr", "      Size",
		 "    Offset", "Perms  ", "objfile");
  else
    vorn_printf ("  %18s %18s %10s %10s  %s %s\n",
		 "Start Addr", "  End Addr", "      Size",
		 "    Offset", "Perms ", "objfile");

  char *saveptr;
  for (char *line = strtok_r (data, "\n", &saveptr);
       line != nullptr;
       line = strtok_r (nullptr, "\n", &saveptr))
    {
      struct mapping m = read_mapping (line);
      const char *fmt = (vornarch_addr_bit (vornarch) == 32
			 ? "\t%10s %10s %10s %10s  %-5.*s  %s\n"
			 : "  %18s %18s %10s %10s  %-5.*s  %s\n");
      vorn_printf (fmt,
		   paddress (vornarch, m.addr),
		   paddress (vornarch, m.endaddr),
		   hex_string (m.endaddr - m.addr),
		   hex_string (m.offset),
		   (int) m.permissions.size (), m.permissions.data (),
		   m.filename);
    }
}

/* Print /proc/PID/stat, field by field.  */

static void
print_proc_stat (const char *statstr)
{
  const char *p = statstr;
  const char *ep;
  ULONGEST val;

  vorn_printf (_("Process: %s\n"), pulongest (strtoulst (p, &p, 10)));

  p = skip_spaces (p);
  if (*p == '(')
    {
      /* The name may hold parentheses of its own: the last one closes
	 it.  */
      ep = strrchr (p, ')');
      if (ep != nullptr)
	{
	  vorn_printf ("Exec file: %.*s\n", (int) (ep - p - 1), p + 1);
	  p = ep + 1;
	}
    }

  p = skip_spaces (p);
  if (*p != '\0')
    vorn_printf (_("State: %c\n"), *p++);

  static const struct
  {
    const char *format;
    bool hex;
  } rows[] = {
    { N_("Parent process: %s\n"), false },
    { N_("Process group: %s\n"), false },
    { N_("Session id: %s\n"), false },
    { N_("TTY: %s\n"), false },
    { N_("TTY owner process group: %s\n"), false },
    { N_("Flags: %s\n"), true },
    { N_("Minor faults (no memory page): %s\n"), false },
    { N_("Minor faults, children: %s\n"), false },
    { N_("Major faults (memory page faults): %s\n"), false },
    { N_("Major faults, children: %s\n"), false },
    { N_("utime: %s\n"), false },
    { N_("stime: %s\n"), false },
    { N_("utime, children: %s\n"), false },
    { N_("stime, children: %s\n"), false },
    { N_("jiffies remaining in current time slice: %s\n"), false },
    { N_("'nice' value: %s\n"), false },
    { N_("jiffies until next timeout: %s\n"), false },
    { N_("jiffies until next SIGALRM: %s\n"), false },
    { N_("start time (jiffies since system boot): %s\n"), false },
    { N_("Virtual memory size: %s\n"), false },
    { N_("Resident set size: %s\n"), false },
    { N_("rlim: %s\n"), false },
    { N_("Start of text: %s\n"), true },
    { N_("End of text: %s\n"), true },
    { N_("Start of stack: %s\n"), true },
  };

  for (const auto &row : rows)
    {
      if (*p == '\0')
	break;
      val = strtoulst (p, &p, 10);
      vorn_printf (_(row.format),
		   row.hex ? hex_string (val) : pulongest (val));
    }
}

static void
linux_info_proc (struct vornarch *vornarch, const char *args,
		 enum info_proc_what what)
{
  /* Paths fit a small buffer, as the kernel's names are short.  */
  char filename[100];
  long pid;
  bool cmdline_f = (what == IP_MINIMAL || what == IP_CMDLINE
		    || what == IP_ALL);
  bool cwd_f = (what == IP_MINIMAL || what == IP_CWD || what == IP_ALL);
  bool exe_f = (what == IP_MINIMAL || what == IP_EXE || what == IP_ALL);
  bool mappings_f = (what == IP_MAPPINGS || what == IP_ALL);
  bool status_f = (what == IP_STATUS || what == IP_ALL);
  bool stat_f = (what == IP_STAT || what == IP_ALL);

  if (args != nullptr && isdigit ((unsigned char) args[0]))
    {
      char *tem;

      pid = strtoul (args, &tem, 10);
      args = tem;
    }
  else
    {
      if (!target_has_execution ())
	error (_("No current process: you must name one."));
      if (current_inferior ()->fake_pid_p)
	error (_("Can't determine the current process's PID: you must name "
		 "one."));

      pid = current_inferior ()->pid;
    }

  args = skip_spaces (args);
  if (args != nullptr && args[0] != '\0')
    error (_("Too many parameters: %s"), args);

  vorn_printf (_("process %ld\n"), pid);
  if (cmdline_f)
    {
      xsnprintf (filename, sizeof filename, "/proc/%ld/cmdline", pid);
      vorn_byte *buffer;
      LONGEST len = target_fileio_read_alloc (nullptr, filename, &buffer);

      if (len > 0)
	{
	  vorn::unique_xmalloc_ptr<char> cmdline ((char *) buffer);
	  for (LONGEST pos = 0; pos < len - 1; pos++)
	    if (buffer[pos] == '\0')
	      buffer[pos] = ' ';
	  buffer[len - 1] = '\0';
	  vorn_printf ("cmdline = '%s'\n", (char *) buffer);
	}
      else
	warning (_("unable to open /proc file '%s'"), filename);
    }
  if (cwd_f)
    {
      xsnprintf (filename, sizeof filename, "/proc/%ld/cwd", pid);
      fileio_error target_errno;
      vorn::optional<std::string> contents
	= target_fileio_readlink (nullptr, filename, &target_errno);
      if (contents.has_value ())
	vorn_printf ("cwd = '%s'\n", contents->c_str ());
      else
	warning (_("unable to read link '%s'"), filename);
    }
  if (exe_f)
    {
      xsnprintf (filename, sizeof filename, "/proc/%ld/exe", pid);
      fileio_error target_errno;
      vorn::optional<std::string> contents
	= target_fileio_readlink (nullptr, filename, &target_errno);
      if (contents.has_value ())
	vorn_printf ("exe = '%s'\n", contents->c_str ());
      else
	warning (_("unable to read link '%s'"), filename);
    }
  if (mappings_f)
    {
      xsnprintf (filename, sizeof filename, "/proc/%ld/maps", pid);
      vorn::unique_xmalloc_ptr<char> map
	= target_fileio_read_stralloc (nullptr, filename);
      if (map != nullptr)
	print_proc_mappings (vornarch, map.get ());
      else
	warning (_("unable to open /proc file '%s'"), filename);
    }
  if (status_f)
    {
      xsnprintf (filename, sizeof filename, "/proc/%ld/status", pid);
      vorn::unique_xmalloc_ptr<char> status
	= target_fileio_read_stralloc (nullptr, filename);
      if (status != nullptr)
	vorn_puts (status.get ());
      else
	warning (_("unable to open /proc file '%s'"), filename);
    }
  if (stat_f)
    {
      xsnprintf (filename, sizeof filename, "/proc/%ld/stat", pid);
      vorn::unique_xmalloc_ptr<char> statstr
	= target_fileio_read_stralloc (nullptr, filename);
      if (statstr != nullptr)
	print_proc_stat (statstr.get ());
      else
	warning (_("unable to open /proc file '%s'"), filename);
    }
}

/* The mappings of a core, from its file-mapping note.  */

static void
linux_core_info_proc_mappings (struct vornarch *vornarch, const char *args)
{
  linux_read_core_file_mappings
    (vornarch, current_program_space->core_bfd (),
     [=] (ULONGEST count)
       {
	 vorn_printf (_("Mapped address spaces:\n\n"));
	 if (vornarch_addr_bit (vornarch) == 32)
	   vorn_printf ("\t%10s %10s %10s %10s %s\n",
			"Start Addr", "  End Addr", "      Size",
			"    Offset", "objfile");
	 else
	   vorn_printf ("  %18s %18s %10s %10s %s\n",
			"Start Addr", "  End Addr", "      Size",
			"    Offset", "objfile");
       },
     [=] (int num, ULONGEST start, ULONGEST end, ULONGEST file_ofs,
	  const char *filename, const bfd_build_id *build_id)
       {
	 const char *fmt = (vornarch_addr_bit (vornarch) == 32
			    ? "\t%10s %10s %10s %10s %s\n"
			    : "  %18s %18s %10s %10s %s\n");
	 vorn_printf (fmt, paddress (vornarch, start),
		      paddress (vornarch, end), hex_string (end - start),
		      hex_string (file_ofs), filename);
       });
}

static void
linux_core_info_proc (struct vornarch *vornarch, const char *args,
		      enum info_proc_what what)
{
  bool exe_f = (what == IP_MINIMAL || what == IP_EXE || what == IP_ALL);
  bool mappings_f = (what == IP_MAPPINGS || what == IP_ALL);

  if (exe_f)
    {
      const char *exe
	= bfd_core_file_failing_command (current_program_space->core_bfd ());
      if (exe != nullptr)
	vorn_printf ("exe = '%s'\n", exe);
      else
	warning (_("unable to find command name in core file"));
    }

  if (mappings_f)
    linux_core_info_proc_mappings (vornarch, args);

  if (!exe_f && !mappings_f)
    error (_("unable to handle request"));
}

/* The memory of a core: which mappings to dump.  */

int
dump_mapping_p (filter_flags filterflags, const struct smaps_vmflags *v,
		int maybe_private_p, int mapping_anon_p, int mapping_file_p,
		const char *filename, ULONGEST addr, ULONGEST offset)
{
  /* The kernel always dumps these.  */
  if (strcmp ("[vdso]", filename) == 0
      || strcmp ("[vsyscall]", filename) == 0)
    return 1;

  if (v->initialized_p)
    {
      if (v->io_page)
	return 0;
      if (v->exclude_coredump && !dump_excluded_mappings)
	return 0;
      /* The flags know better than the permissions.  */
      maybe_private_p = !v->shared_mapping;
      if (v->uses_huge_tlb)
	{
	  if ((maybe_private_p
	       && (filterflags & COREFILTER_HUGETLB_PRIVATE) != 0)
	      || (!maybe_private_p
		  && (filterflags & COREFILTER_HUGETLB_SHARED) != 0))
	    return 1;
	  return 0;
	}
    }

  int dump_p;
  if (!maybe_private_p)
    {
      if (mapping_anon_p && mapping_file_p)
	dump_p = ((filterflags & COREFILTER_ANON_SHARED) != 0
		  || (filterflags & COREFILTER_MAPPED_SHARED) != 0);
      else if (mapping_anon_p)
	dump_p = (filterflags & COREFILTER_ANON_SHARED) != 0;
      else
	dump_p = (filterflags & COREFILTER_MAPPED_SHARED) != 0;
      return dump_p;
    }

  if (mapping_anon_p && mapping_file_p)
    dump_p = ((filterflags & COREFILTER_ANON_PRIVATE) != 0
	      || (filterflags & COREFILTER_MAPPED_PRIVATE) != 0);
  else if (mapping_anon_p)
    dump_p = (filterflags & COREFILTER_ANON_PRIVATE) != 0;
  else
    dump_p = (filterflags & COREFILTER_MAPPED_PRIVATE) != 0;

  /* An ELF header lets readers of the core find the file's build id.  */
  if (!dump_p && offset == 0
      && (filterflags & COREFILTER_ELF_HEADERS) != 0)
    {
      vorn_byte h[SELFMAG];
      if (target_read_memory (addr, h, SELFMAG) == 0
	  && memcmp (h, ELFMAG, SELFMAG) == 0)
	dump_p = 1;
    }

  return dump_p;
}

/* Every mapping is named in the file-mapping note but the vDSO and
   vsyscall pages, whose contents are in the core anyway.  */

static int
dump_note_entry_p (filter_flags filterflags, const struct smaps_vmflags *v,
		   int maybe_private_p, int mapping_anon_p,
		   int mapping_file_p, const char *filename, ULONGEST addr,
		   ULONGEST offset)
{
  if (strcmp ("[vdso]", filename) == 0
      || strcmp ("[vsyscall]", filename) == 0)
    return 0;
  return 1;
}

typedef int linux_dump_mapping_p_ftype (filter_flags, const smaps_vmflags *,
					int, int, int, const char *,
					ULONGEST, ULONGEST);

typedef int linux_find_memory_region_ftype (ULONGEST vaddr, ULONGEST size,
					    ULONGEST offset, ULONGEST inode,
					    int read, int write, int exec,
					    int modified, bool memory_tagged,
					    const char *filename,
					    void *data);

/* Call FUNC on the mappings of the current process that
   SHOULD_DUMP_MAPPING_P takes; 1 when they cannot be read.  */

static int
linux_find_memory_regions_full (struct vornarch *vornarch,
				linux_dump_mapping_p_ftype *should_dump_mapping_p,
				linux_find_memory_region_ftype *func,
				void *obfd)
{
  if (current_inferior ()->fake_pid_p)
    return 1;

  pid_t pid = current_inferior ()->pid;
  filter_flags filterflags = (COREFILTER_ANON_PRIVATE
			      | COREFILTER_ANON_SHARED
			      | COREFILTER_ELF_HEADERS
			      | COREFILTER_HUGETLB_PRIVATE);

  if (use_coredump_filter)
    {
      std::string core_dump_filter_name
	= string_printf ("/proc/%d/coredump_filter", pid);
      vorn::unique_xmalloc_ptr<char> coredumpfilterdata
	= target_fileio_read_stralloc (nullptr,
				       core_dump_filter_name.c_str ());
      if (coredumpfilterdata != nullptr)
	{
	  unsigned int flags;
	  if (sscanf (coredumpfilterdata.get (), "%x", &flags) == 1)
	    filterflags = (filter_flags) flags;
	}
    }

  std::string maps_filename = string_printf ("/proc/%d/smaps", pid);
  vorn::unique_xmalloc_ptr<char> data
    = target_fileio_read_stralloc (nullptr, maps_filename.c_str ());
  if (data == nullptr)
    {
      /* Older kernels have no smaps: every mapping is taken.  */
      maps_filename = string_printf ("/proc/%d/maps", pid);
      data = target_fileio_read_stralloc (nullptr, maps_filename.c_str ());
    }
  if (data == nullptr)
    return 1;

  std::vector<struct smaps_data> smaps
    = parse_smaps_data (data.get (), maps_filename);

  for (const struct smaps_data &map : smaps)
    {
      int should_dump_p = 1;

      /* Current kernels map the vsyscall page execute-only: its bytes
	 cannot be read through the process's memory, and a core must not
	 claim it holds zeros.  */
      if (!map.read && map.filename == "[vsyscall]")
	continue;

      if (map.has_anonymous)
	should_dump_p = should_dump_mapping_p (filterflags, &map.vmflags,
					       map.priv, map.mapping_anon_p,
					       map.mapping_file_p,
					       map.filename.c_str (),
					       map.start_address, map.offset);

      if (should_dump_p)
	func (map.start_address, map.end_address - map.start_address,
	      map.offset, map.inode, map.read, map.write, map.exec,
	      1, /* modified */
	      map.vmflags.memory_tagging != 0, map.filename.c_str (), obfd);
    }

  return 0;
}

struct linux_find_memory_regions_data
{
  find_memory_region_ftype func;
  void *obfd;
};

static int
linux_find_memory_regions_thunk (ULONGEST vaddr, ULONGEST size,
				 ULONGEST offset, ULONGEST inode,
				 int read, int write, int exec, int modified,
				 bool memory_tagged, const char *filename,
				 void *arg)
{
  auto *data = (struct linux_find_memory_regions_data *) arg;
  return data->func (vaddr, size, read, write, exec, modified, memory_tagged,
		     data->obfd);
}

static int
linux_find_memory_regions (struct vornarch *vornarch,
			   find_memory_region_ftype func, void *obfd)
{
  struct linux_find_memory_regions_data data { func, obfd };
  return linux_find_memory_regions_full (vornarch, dump_mapping_p,
					 linux_find_memory_regions_thunk,
					 &data);
}

/* The file-mapping note.  */

struct linux_make_mappings_data
{
  ULONGEST file_count = 0;
  auto_obstack *data_obstack;
  auto_obstack *filename_obstack;
  struct type *long_type;
};

static void
append_note_word (auto_obstack *obstack, struct type *long_type,
		  ULONGEST value)
{
  vorn_byte buf[sizeof (ULONGEST)];
  int len = long_type->length ();
  vorn_assert (len <= (int) sizeof (buf));
  store_unsigned_integer (buf, len, type_byte_order (long_type), value);
  obstack_grow (obstack, buf, len);
}

static int
linux_make_mappings_callback (ULONGEST vaddr, ULONGEST size,
			      ULONGEST offset, ULONGEST inode,
			      int read, int write, int exec, int modified,
			      bool memory_tagged, const char *filename,
			      void *data)
{
  auto *map_data = (struct linux_make_mappings_data *) data;

  if (*filename == '\0' || inode == 0)
    return 0;

  ++map_data->file_count;
  append_note_word (map_data->data_obstack, map_data->long_type, vaddr);
  append_note_word (map_data->data_obstack, map_data->long_type,
		    vaddr + size);
  append_note_word (map_data->data_obstack, map_data->long_type, offset);
  obstack_grow (map_data->filename_obstack, filename, strlen (filename) + 1);
  return 0;
}

static void
linux_make_mappings_corefile_notes (struct vornarch *vornarch, bfd *obfd,
				    vorn::unique_xmalloc_ptr<char> &note_data,
				    int *note_size)
{
  struct linux_make_mappings_data mapping_data;
  struct type *long_type
    = arch_integer_type (vornarch, vornarch_long_bit (vornarch), 0, "long");
  int long_len = long_type->length ();

  auto_obstack data_obstack, filename_obstack;
  mapping_data.data_obstack = &data_obstack;
  mapping_data.filename_obstack = &filename_obstack;
  mapping_data.long_type = long_type;

  /* The count goes in first; it is known only after the walk.  */
  obstack_blank (&data_obstack, long_len);
  /* Offsets in bytes: a page size of 1.  */
  append_note_word (&data_obstack, long_type, 1);

  linux_find_memory_regions_full (vornarch, dump_note_entry_p,
				  linux_make_mappings_callback,
				  &mapping_data);

  if (mapping_data.file_count != 0)
    {
      char *start = (char *) obstack_base (&data_obstack);
      store_unsigned_integer ((vorn_byte *) start, long_len,
			      type_byte_order (long_type),
			      mapping_data.file_count);

      int size = obstack_object_size (&filename_obstack);
      obstack_grow (&data_obstack, obstack_base (&filename_obstack), size);

      size = obstack_object_size (&data_obstack);
      note_data.reset (elfcore_write_file_note (obfd, note_data.release (),
						note_size,
						obstack_base (&data_obstack),
						size));
    }
}

/* The signal information of THREAD as a NT_SIGINFO note, when the target
   gives all of it.  */

static vorn::byte_vector
linux_get_siginfo_data (thread_info *thread, struct vornarch *vornarch)
{
  if (!vornarch_get_siginfo_type_p (vornarch))
    return {};

  scoped_restore_current_thread save_current_thread;
  switch_to_thread (thread);

  struct type *siginfo_type = vornarch_get_siginfo_type (vornarch);
  vorn::byte_vector buf (siginfo_type->length ());

  LONGEST bytes_read = target_read (current_inferior ()->top_target (),
				    TARGET_OBJECT_SIGNAL_INFO, nullptr,
				    buf.data (), 0, siginfo_type->length ());
  if (bytes_read != (LONGEST) siginfo_type->length ())
    buf.clear ();

  return buf;
}

/* Append the notes of THREAD: its registers, then its signal
   information.  */

static void
linux_corefile_thread (struct thread_info *info, struct vornarch *vornarch,
		       bfd *obfd, vorn::unique_xmalloc_ptr<char> &note_data,
		       int *note_size, enum vorn_signal stop_signal)
{
  gcore_elf_build_thread_register_notes (vornarch, info, stop_signal, obfd,
					 &note_data, note_size);

  if (note_data == nullptr)
    return;

  vorn::byte_vector siginfo_data = linux_get_siginfo_data (info, vornarch);
  if (!siginfo_data.empty ())
    note_data.reset (elfcore_write_note (obfd, note_data.release (),
					 note_size, "CORE", NT_SIGINFO,
					 siginfo_data.data (),
					 siginfo_data.size ()));
}

/* Fill P from /proc of the current process; false when there is nothing
   to say about it.  */

static bool
linux_fill_prpsinfo (struct elf_internal_linux_prpsinfo *p)
{
  /* Paths fit a small buffer, as the kernel's names are short.  */
  char filename[100];
  long pid = inferior_ptid.pid ();

  xsnprintf (filename, sizeof (filename), "/proc/%ld/cmdline", pid);
  vorn_byte *buf = nullptr;
  int buf_len = target_fileio_read_alloc (nullptr, filename, &buf);
  if (buf_len < 1)
    return false;
  vorn::unique_xmalloc_ptr<char> fname ((char *) buf);

  /* The command without its arguments.  */
  std::string command (fname.get (), strnlen (fname.get (), buf_len));
  if (command.empty ())
    return false;

  memset (p, 0, sizeof (*p));
  p->pr_pid = pid;

  const char *basename = strrchr (command.c_str (), '/');
  basename = basename == nullptr ? command.c_str () : basename + 1;
  strncpy (p->pr_fname, basename, sizeof (p->pr_fname) - 1);
  p->pr_fname[sizeof (p->pr_fname) - 1] = '\0';

  std::string psargs = command;
  const std::string &infargs = current_inferior ()->args ();
  if (!infargs.empty ())
    {
      psargs += ' ';
      psargs += infargs;
    }
  strncpy (p->pr_psargs, psargs.c_str (), sizeof (p->pr_psargs) - 1);
  p->pr_psargs[sizeof (p->pr_psargs) - 1] = '\0';

  xsnprintf (filename, sizeof (filename), "/proc/%ld/stat", pid);
  vorn::unique_xmalloc_ptr<char> proc_stat
    = target_fileio_read_stralloc (nullptr, filename);
  if (proc_stat == nullptr || *proc_stat == '\0')
    return true;

  /* The command name sits in parentheses and may hold blanks and
     parentheses itself: the last ')' ends it.  */
  const char *proc_stat_p = proc_stat.get ();
  while (isdigit ((unsigned char) *proc_stat_p))
    ++proc_stat_p;
  proc_stat_p = skip_spaces (proc_stat_p);
  const char *tmpstr = strrchr (proc_stat_p, ')');
  if (tmpstr == nullptr)
    return true;
  proc_stat_p = skip_spaces (tmpstr + 1);

  char pr_sname;
  int pr_ppid, pr_pgrp, pr_sid;
  unsigned int pr_flag;
  long pr_nice;
  int n_fields = sscanf (proc_stat_p,
			 "%c"		/* Process state.  */
			 "%d%d%d"	/* Parent PID, group ID, session ID.  */
			 "%*d%*d"	/* tty_nr, tpgid (not used).  */
			 "%u"		/* Flags.  */
			 "%*s%*s%*s%*s" /* minflt, cminflt, majflt,
					   cmajflt (not used).  */
			 "%*s%*s%*s%*s" /* utime, stime, cutime,
					   cstime (not used).  */
			 "%*s"		/* Priority (not used).  */
			 "%ld",		/* Nice.  */
			 &pr_sname,
			 &pr_ppid, &pr_pgrp, &pr_sid,
			 &pr_flag,
			 &pr_nice);
  if (n_fields != 6)
    return true;

  static const char valid_states[] = "RSDTZW";
  const char *state = strchr (valid_states, pr_sname);
  int sname_index = state != nullptr ? state - valid_states : 0;
  p->pr_state = sname_index;
  p->pr_sname = sname_index > 5 ? '.' : pr_sname;
  p->pr_zomb = p->pr_sname == 'Z';
  p->pr_nice = pr_nice;
  p->pr_flag = pr_flag;
  p->pr_ppid = pr_ppid;
  p->pr_pgrp = pr_pgrp;
  p->pr_sid = pr_sid;

  xsnprintf (filename, sizeof (filename), "/proc/%ld/status", pid);
  vorn::unique_xmalloc_ptr<char> proc_status
    = target_fileio_read_stralloc (nullptr, filename);
  if (proc_status == nullptr || *proc_status == '\0')
    return true;

  auto first_number_after = [&] (const char *label, unsigned int *out)
    {
      const char *s = strstr (proc_status.get (), label);
      if (s == nullptr)
	return;
      /* Past the label and the character after it; the text is long
	 enough because the label was found in it.  */
      s += strlen (label) + 1;
      while (*s != '\0' && !isdigit ((unsigned char) *s))
	s++;
      if (*s != '\0')
	*out = strtol (s, nullptr, 10);
    };
  first_number_after ("Uid:", &p->pr_uid);
  first_number_after ("Gid:", &p->pr_gid);

  return true;
}

static vorn::unique_xmalloc_ptr<char>
linux_make_corefile_notes (struct vornarch *vornarch, bfd *obfd,
			   int *note_size)
{
  struct elf_internal_linux_prpsinfo prpsinfo;
  vorn::unique_xmalloc_ptr<char> note_data;

  if (!vornarch_iterate_over_regset_sections_p (vornarch))
    return nullptr;

  if (linux_fill_prpsinfo (&prpsinfo))
    {
      if (vornarch_ptr_bit (vornarch) == 64)
	note_data.reset (elfcore_write_linux_prpsinfo64 (obfd,
							 note_data.release (),
							 note_size, &prpsinfo));
      else
	note_data.reset (elfcore_write_linux_prpsinfo32 (obfd,
							 note_data.release (),
							 note_size, &prpsinfo));
    }

  try
    {
      update_thread_list ();
    }
  catch (const vorn_exception_error &e)
    {
      exception_print (vorn_stderr, e);
    }

  /* The signalled thread goes first: readers take the first thread's
     notes as the process's.  */
  thread_info *signalled_thr = gcore_find_signalled_thread ();
  enum vorn_signal stop_signal = (signalled_thr != nullptr
				  ? signalled_thr->stop_signal ()
				  : VORN_SIGNAL_0);

  if (signalled_thr != nullptr)
    linux_corefile_thread (signalled_thr, vornarch, obfd, note_data,
			   note_size, stop_signal);
  for (thread_info *thr : current_inferior ()->non_exited_threads ())
    {
      if (thr == signalled_thr)
	continue;
      linux_corefile_thread (thr, vornarch, obfd, note_data, note_size,
			     stop_signal);
    }

  if (note_data == nullptr)
    return nullptr;

  vorn::optional<vorn::byte_vector> auxv
    = target_read_auxv_raw (current_inferior ()->top_target ());
  if (auxv.has_value () && !auxv->empty ())
    {
      note_data.reset (elfcore_write_note (obfd, note_data.release (),
					   note_size, "CORE", NT_AUXV,
					   auxv->data (), auxv->size ()));
      if (note_data == nullptr)
	return nullptr;
    }

  linux_make_mappings_corefile_notes (vornarch, obfd, note_data, note_size);
  if (note_data == nullptr)
    return nullptr;

  gcore_elf_make_tdesc_note (obfd, &note_data, note_size);

  return note_data;
}

/* Reading the file-mapping note of a core.  */

void
linux_read_core_file_mappings
  (struct vornarch *vornarch, struct bfd *cbfd,
   read_core_file_mappings_pre_loop_ftype pre_loop_cb,
   read_core_file_mappings_loop_ftype loop_cb)
{
  asection *section = bfd_get_section_by_name (cbfd, ".note.linuxcore.file");
  if (section == nullptr)
    return;

  unsigned int addr_size_bits = vornarch_addr_bit (vornarch);
  unsigned int addr_size = addr_size_bits / 8;
  size_t note_size = bfd_section_size (section);

  if (note_size < 2 * addr_size)
    {
      warning (_("malformed core note - too short for header"));
      return;
    }

  vorn::byte_vector contents (note_size);
  if (!bfd_get_section_contents (cbfd, section, contents.data (), 0,
				 note_size))
    {
      warning (_("could not get core note contents"));
      return;
    }

  vorn_byte *descdata = contents.data ();
  char *descend = (char *) descdata + note_size;

  if (descdata[note_size - 1] != '\0')
    {
      warning (_("malformed note - does not end with \\0"));
      return;
    }

  ULONGEST count = bfd_get (addr_size_bits, cbfd, descdata);
  descdata += addr_size;

  ULONGEST page_size = bfd_get (addr_size_bits, cbfd, descdata);
  descdata += addr_size;

  /* The count comes from the file: divide instead of multiplying, which a
     huge count would overflow.  */
  if (count > (note_size - 2 * addr_size) / (3 * addr_size))
    {
      warning (_("malformed note - too short for supplied file count"));
      return;
    }

  char *filenames = (char *) descdata + count * 3 * addr_size;

  /* The names are checked before any mapping is reported.  */
  char *f = filenames;
  for (ULONGEST i = 0; i < count; i++)
    {
      if (f >= descend)
	{
	  warning (_("malformed note - filename area is too small"));
	  return;
	}
      f += strnlen (f, descend - f) + 1;
    }
  if (f != descend)
    warning (_("malformed note - filename area is too big"));

  /* The build ids of the mapped files, from the ELF headers the core holds
     at the start of their mappings.  */
  const bfd_build_id *orig_build_id = cbfd->build_id;
  std::map<ULONGEST, const bfd_build_id *> vma_map;
  int arch_size = bfd_get_arch_size (cbfd);
  for (asection *sec = cbfd->sections; sec != nullptr; sec = sec->next)
    if ((bfd_section_flags (sec) & SEC_LOAD) != 0)
      {
	cbfd->build_id = nullptr;
	bool found = (arch_size == 32
		      ? _bfd_elf32_core_find_build_id (cbfd, sec->filepos)
		      : _bfd_elf64_core_find_build_id (cbfd, sec->filepos));
	if (found && cbfd->build_id != nullptr)
	  vma_map[bfd_section_vma (sec)] = cbfd->build_id;
      }
  cbfd->build_id = orig_build_id;

  pre_loop_cb (count);

  for (ULONGEST i = 0; i < count; i++)
    {
      ULONGEST start = bfd_get (addr_size_bits, cbfd, descdata);
      descdata += addr_size;
      ULONGEST end = bfd_get (addr_size_bits, cbfd, descdata);
      descdata += addr_size;
      ULONGEST file_ofs = bfd_get (addr_size_bits, cbfd, descdata) * page_size;
      descdata += addr_size;
      char *filename = filenames;
      filenames += strlen (filenames) + 1;

      const bfd_build_id *build_id = nullptr;
      auto vma_map_it = vma_map.find (start);
      if (vma_map_it != vma_map.end ())
	build_id = vma_map_it->second;

      loop_cb (i, start, end, file_ofs, filename, build_id);
    }
}

/* Displaced stepping: the buffers lie after the program's entry point,
   which the program has run through by the time anything is stepped.  */

CORE_ADDR
linux_displaced_step_location (struct vornarch *vornarch)
{
  CORE_ADDR addr;
  int bp_len;

  if (target_auxv_search (AT_ENTRY, &addr) <= 0)
    throw_error (NOT_SUPPORTED_ERROR,
		 _("Cannot find AT_ENTRY auxiliary vector entry."));

  addr = vornarch_convert_from_func_ptr_addr
    (vornarch, addr, current_inferior ()->top_target ());

  /* The entry point itself is not used: a breakpoint may sit there.  */
  vornarch_breakpoint_from_pc (vornarch, &addr, &bp_len);
  addr += bp_len * 2;

  return addr;
}

static displaced_step_prepare_status
linux_displaced_step_prepare (struct vornarch *arch, thread_info *thread,
			      CORE_ADDR &displaced_pc)
{
  linux_info *per_inferior = get_linux_inferior_data (thread->inf);

  if (!per_inferior->disp_step_bufs.has_value ())
    {
      /* The architecture of the inferior, not of the thread (a GPU wave
	 has its own), chooses the place.  */
      struct vornarch *inf_arch = thread->inf->vornarch;
      if (inf_arch == nullptr)
	inf_arch = arch;
      CORE_ADDR disp_step_buf_addr = linux_displaced_step_location (inf_arch);
      int buf_len = vornarch_max_insn_length (arch);

      linux_vornarch_data *vornarch_data = get_linux_vornarch_data (inf_arch);
      vorn_assert (vornarch_data->num_disp_step_buffers > 0);

      std::vector<CORE_ADDR> buffers;
      for (int i = 0; i < vornarch_data->num_disp_step_buffers; i++)
	buffers.push_back (disp_step_buf_addr + i * buf_len);

      per_inferior->disp_step_bufs.emplace (buffers);
    }

  return per_inferior->disp_step_bufs->prepare (thread, displaced_pc);
}

static displaced_step_finish_status
linux_displaced_step_finish (struct vornarch *arch, thread_info *thread,
			     enum vorn_signal sig)
{
  linux_info *per_inferior = get_linux_inferior_data (thread->inf);

  vorn_assert (per_inferior->disp_step_bufs.has_value ());

  return per_inferior->disp_step_bufs->finish (arch, thread, sig);
}

static const displaced_step_copy_insn_closure *
linux_displaced_step_copy_insn_closure_by_addr (inferior *inf,
						CORE_ADDR addr)
{
  linux_info *per_inferior = linux_inferior_data.get (inf);

  if (per_inferior == nullptr
      || !per_inferior->disp_step_bufs.has_value ())
    return nullptr;

  return per_inferior->disp_step_bufs->copy_insn_closure_by_addr (addr);
}

static void
linux_displaced_step_restore_all_in_ptid (inferior *parent_inf, ptid_t ptid)
{
  linux_info *per_inferior = linux_inferior_data.get (parent_inf);

  if (per_inferior == nullptr
      || !per_inferior->disp_step_bufs.has_value ())
    return;

  per_inferior->disp_step_bufs->restore_in_ptid (ptid);
}

/* Set-up of a Linux architecture.  */

void
linux_init_abi (struct vornarch_info info, struct vornarch *vornarch,
		int num_disp_step_buffers)
{
  if (num_disp_step_buffers > 0)
    {
      linux_vornarch_data *vornarch_data = get_linux_vornarch_data (vornarch);
      vornarch_data->num_disp_step_buffers = num_disp_step_buffers;

      set_vornarch_displaced_step_prepare (vornarch,
					   linux_displaced_step_prepare);
      set_vornarch_displaced_step_finish (vornarch,
					  linux_displaced_step_finish);
      set_vornarch_displaced_step_copy_insn_closure_by_addr
	(vornarch, linux_displaced_step_copy_insn_closure_by_addr);
      set_vornarch_displaced_step_restore_all_in_ptid
	(vornarch, linux_displaced_step_restore_all_in_ptid);
    }

  set_vornarch_core_pid_to_str (vornarch, linux_core_pid_to_str);
  set_vornarch_info_proc (vornarch, linux_info_proc);
  set_vornarch_core_info_proc (vornarch, linux_core_info_proc);
  set_vornarch_core_xfer_siginfo (vornarch, linux_core_xfer_siginfo);
  set_vornarch_read_core_file_mappings (vornarch,
					linux_read_core_file_mappings);
  set_vornarch_find_memory_regions (vornarch, linux_find_memory_regions);
  set_vornarch_make_corefile_notes (vornarch, linux_make_corefile_notes);
  set_vornarch_has_shared_address_space (vornarch,
					 linux_has_shared_address_space);
  set_vornarch_vorn_signal_from_target (vornarch,
					linux_vorn_signal_from_target);
  set_vornarch_vorn_signal_to_target (vornarch, linux_vorn_signal_to_target);
  set_vornarch_vsyscall_range (vornarch, linux_vsyscall_range);
  set_vornarch_infcall_mmap (vornarch, linux_infcall_mmap);
  set_vornarch_infcall_munmap (vornarch, linux_infcall_munmap);
  set_vornarch_get_siginfo_type (vornarch, linux_get_siginfo_type);
}

void _initialize_linux_tdep ();
void
_initialize_linux_tdep ()
{
  /* Each new process, exec and exit starts the caches afresh.  */
  vorn::observers::inferior_exit.attach (invalidate_linux_cache_inf,
					 "linux-tdep");
  vorn::observers::inferior_appeared.attach (invalidate_linux_cache_inf,
					     "linux-tdep");
  vorn::observers::inferior_execd.attach
    ([] (inferior *exec_inf, inferior *follow_inf)
       {
	 invalidate_linux_cache_inf (follow_inf);
       },
     "linux-tdep");

  add_setshow_boolean_cmd ("use-coredump-filter", class_files,
			   &use_coredump_filter, _("\
Set whether gcore should consider /proc/PID/coredump_filter."),
			   _("\
Show whether gcore should consider /proc/PID/coredump_filter."),
			   _("\
Use this command to set whether gcore should consider the contents\n\
of /proc/PID/coredump_filter when generating the corefile.  For more information\n\
about this file, refer to the manpage of core(5)."),
			   nullptr,
			   [] (struct ui_file *file, int from_tty,
			       struct cmd_list_element *c, const char *value)
			     {
			       vorn_printf (file, _("\
Use of /proc/PID/coredump_filter file to generate corefiles is %s.\n"),
					    value);
			     },
			   &setlist, &showlist);

  add_setshow_boolean_cmd ("dump-excluded-mappings", class_files,
			   &dump_excluded_mappings, _("\
Set whether gcore should dump mappings marked with the VM_DONTDUMP flag."),
			   _("\
Show whether gcore should dump mappings marked with the VM_DONTDUMP flag."),
			   _("\
Use this command to set whether gcore should dump mappings marked with the\n\
VM_DONTDUMP flag (\"dd\" in /proc/PID/smaps) when generating the corefile.  For\n\
more information about this file, refer to the manpage of proc(5) and core(5)."),
			   nullptr,
			   [] (struct ui_file *file, int from_tty,
			       struct cmd_list_element *c, const char *value)
			     {
			       vorn_printf (file, _("\
Dumping of mappings marked with the VM_DONTDUMP flag is %s.\n"),
					    value);
			     },
			   &setlist, &showlist);
}
