// The Linux OS ABI: the architecture-vector operations that every Linux
// architecture shares (signals, siginfo, the vsyscall page, core-file notes
// and mappings, info proc), and the reader of /proc/PID/maps and smaps.
#pragma once

#include <string>
#include <vector>

#include "vorn/defs.h"
#include "vorn/vornarch.h"
#include "vornsupport/function-view.h"
#include "vornsupport/signals.h"
#include "vornsupport/vorn_optional.h"

struct bfd_build_id;
struct link_map_offsets;
struct mem_range;
struct type;

/* Optional fields of the siginfo type.  */
enum linux_siginfo_extra_field_values
{
  /* The address-bound fields of a fault.  */
  LINUX_SIGINFO_FIELD_ADDR_BND = 1,
};
typedef unsigned linux_siginfo_extra_fields;

/* Install the Linux operations on VORNARCH.  With NUM_DISP_STEP_BUFFERS
   above 0 the architecture gets that many displaced-stepping buffers after
   the program's entry point.  Called by the Linux architectures from their
   own OS ABI initialisation.  */
extern void linux_init_abi (struct vornarch_info info,
			    struct vornarch *vornarch,
			    int num_disp_step_buffers);

/* The address of the first displaced-stepping buffer: two breakpoint
   lengths after the program's entry point.  */
extern CORE_ADDR linux_displaced_step_location (struct vornarch *vornarch);

/* The dynamic linker's r_debug and link_map layouts on Linux.  */
extern struct link_map_offsets *linux_ilp32_fetch_link_map_offsets ();
extern struct link_map_offsets *linux_lp64_fetch_link_map_offsets ();

/* The siginfo type of ARCH, built on first request (later requests get
   the first type whatever EXTRA they ask for).  */
extern struct type *linux_get_siginfo_type_with_fields
  (struct vornarch *vornarch, linux_siginfo_extra_fields extra);

/* Linux signal numbers and the debugger's.  */
extern enum vorn_signal linux_vorn_signal_from_target
  (struct vornarch *vornarch, int signal);
extern int linux_vorn_signal_to_target (struct vornarch *vornarch,
					enum vorn_signal signal);

/* Whether the current inferior runs without an MMU (its auxiliary vector
   has no AT_PAGESZ entry).  */
extern int linux_is_uclinux ();

/* AT_HWCAP and AT_HWCAP2 of AUXV (read for TARGET and VORNARCH), 0 when
   absent; without arguments those of the current inferior.  */
extern CORE_ADDR linux_get_hwcap
  (const vorn::optional<vorn::byte_vector> &auxv, struct target_ops *target,
   struct vornarch *vornarch);
extern CORE_ADDR linux_get_hwcap ();
extern CORE_ADDR linux_get_hwcap2
  (const vorn::optional<vorn::byte_vector> &auxv, struct target_ops *target,
   struct vornarch *vornarch);
extern CORE_ADDR linux_get_hwcap2 ();

/* Whether ADDRESS lies in a page mapped with memory tagging.  */
extern bool linux_address_in_memtag_page (CORE_ADDR address);

/* One line of /proc/PID/maps.  The views point into the line.  */
struct mapping
{
  ULONGEST addr = 0;
  ULONGEST endaddr = 0;
  std::string_view permissions;
  ULONGEST offset = 0;
  std::string_view device;
  ULONGEST inode = 0;
  const char *filename = "";
};

extern struct mapping read_mapping (const char *line);

/* The kernel's VM flags of a mapping, from its smaps "VmFlags:" line.  */
struct smaps_vmflags
{
  /* A "VmFlags:" line was seen.  */
  unsigned int initialized_p : 1;
  /* "io": memory-mapped I/O.  */
  unsigned int io_page : 1;
  /* "ht": huge pages.  */
  unsigned int uses_huge_tlb : 1;
  /* "dd": not to be dumped.  */
  unsigned int exclude_coredump : 1;
  /* "sh": shared.  */
  unsigned int shared_mapping : 1;
  /* "mt": memory tagging.  */
  unsigned int memory_tagging : 1;
};

/* One mapping of a maps or smaps text.  */
struct smaps_data
{
  ULONGEST start_address;
  ULONGEST end_address;
  std::string filename;
  struct smaps_vmflags vmflags;
  bool read;
  bool write;
  bool exec;
  bool priv;
  bool has_anonymous;
  bool mapping_anon_p;
  bool mapping_file_p;
  ULONGEST inode;
  ULONGEST offset;
};

/* The mappings of DATA, a maps or smaps text, in file order.  DATA is cut
   at its newlines; MAPS_FILENAME names the file in warnings.  */
extern std::vector<struct smaps_data> parse_smaps_data
  (char *data, const std::string &maps_filename);

/* Whether a mapping named FILENAME counts as anonymous memory.  */
extern bool mapping_is_anonymous_p (const char *filename);

/* The bits of /proc/PID/coredump_filter.  */
enum filter_flag
{
  COREFILTER_ANON_PRIVATE = 1 << 0,
  COREFILTER_ANON_SHARED = 1 << 1,
  COREFILTER_MAPPED_PRIVATE = 1 << 2,
  COREFILTER_MAPPED_SHARED = 1 << 3,
  COREFILTER_ELF_HEADERS = 1 << 4,
  COREFILTER_HUGETLB_PRIVATE = 1 << 5,
  COREFILTER_HUGETLB_SHARED = 1 << 6,
};
typedef unsigned filter_flags;

/* Whether a mapping's memory goes into a core under FILTERFLAGS.  Reads
   the first bytes of private file mappings at offset 0 from the current
   inferior to recognise ELF headers.  */
extern int dump_mapping_p (filter_flags filterflags,
			   const struct smaps_vmflags *v, int maybe_private_p,
			   int mapping_anon_p, int mapping_file_p,
			   const char *filename, ULONGEST addr,
			   ULONGEST offset);

/* Walk the file-mapping note of the core CBFD: PRE_LOOP_CB gets the count,
   LOOP_CB each mapping with its build id (null when unknown).  */
extern void linux_read_core_file_mappings
  (struct vornarch *vornarch, struct bfd *cbfd,
   read_core_file_mappings_pre_loop_ftype pre_loop_cb,
   read_core_file_mappings_loop_ftype loop_cb);
