// The fakes the DWARF location and unwinding tests stand on: a host-like
// architecture with 64-bit registers numbered as in DWARF and a GPU
// variant with address spaces scoped to threads and lanes, a thread with
// a SIMD lane, frames whose registers are maps of bytes, and an object
// file of the test program itself.
#pragma once

#include <link.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "vorn/blockframe.h"
#include "vorn/dwarf2/call-site.h"
#include "vorn/dwarf2/expr.h"
#include "vorn/dwarf2/frame.h"
#include "vorn/dwarf2/public.h"
#include "vorn/dwarf2/read.h"
#include "vorn/frame-unwind.h"
#include "vorn/inferior.h"
#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/progspace.h"
#include "vorn/regcache.h"
#include "vorn/symfile.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vorn/top.h"
#include "vorn/vorn_bfd.h"
#include "vornsupport/print-utils.h"
#include "tests/vorn/test_arch.h"

void _initialize_dwarf2_read ();
void _initialize_elfread ();
void _initialize_symfile ();
void _initialize_symtab ();
void _initialize_vorn_bfd ();

namespace dwarf2_fakes {

/* Registers 0-16 are 8 bytes wide (16 is the PC, 7 the stack pointer, as
   on x86-64), 17 is 4 bytes and 18 is 16 bytes.  */
constexpr int NUM_REGS = 19;
constexpr int PC_REGNUM = 16;
constexpr int SP_REGNUM = 7;
constexpr int REG32 = 17;
constexpr int REG128 = 18;

/* The GPU variant's address spaces: private memory is per lane, local
   memory per thread (wave), the others per process.  */
constexpr arch_addr_space_id ASPACE_LOCAL = 3;
constexpr arch_addr_space_id ASPACE_PRIVATE = 5;

inline struct type *
register_type (vornarch *arch, int regnum)
{
  const struct builtin_type *bt = builtin_type (arch);
  if (regnum == REG32)
    return bt->builtin_uint32;
  if (regnum == REG128)
    return bt->builtin_uint128;
  return bt->builtin_int64;
}

inline const char *
register_name (vornarch *, int regnum)
{
  static const char *const names[NUM_REGS]
    = { "r0", "r1", "r2", "r3", "r4", "r5", "r6", "sp", "r8", "r9", "r10",
	"r11", "r12", "r13", "r14", "r15", "pc", "w17", "v18" };
  return names[regnum];
}

inline int
dwarf2_reg_to_regnum (vornarch *, int dwarf_reg)
{
  return dwarf_reg >= 0 && dwarf_reg < NUM_REGS ? dwarf_reg : -1;
}

inline void
setup_registers (vornarch *arch)
{
  set_vornarch_num_regs (arch, NUM_REGS);
  set_vornarch_register_name (arch, register_name);
  set_vornarch_register_type (arch, register_type);
  set_vornarch_dwarf2_reg_to_regnum (arch, dwarf2_reg_to_regnum);
  set_vornarch_pc_regnum (arch, PC_REGNUM);
  set_vornarch_sp_regnum (arch, SP_REGNUM);
  set_vornarch_ptr_bit (arch, 64);
  set_vornarch_addr_bit (arch, 64);
  set_vornarch_long_bit (arch, 64);
}

inline CORE_ADDR
gpu_segment_to_core (arch_addr_space_id id, CORE_ADDR address)
{
  return (id << 56) | (address & 0x00ffffffffffffffULL);
}

inline arch_addr_space_id
gpu_space_of_core (CORE_ADDR address)
{
  return address >> 56;
}

inline CORE_ADDR
gpu_segment_of_core (CORE_ADDR address)
{
  return address & 0x00ffffffffffffffULL;
}

inline arch_addr_space_id
gpu_dwarf_space (LONGEST dwarf_space)
{
  return dwarf_space;
}

inline enum address_scope
gpu_address_scope (vornarch *, CORE_ADDR address)
{
  switch (address >> 56)
    {
    case ASPACE_PRIVATE:
      return ADDRESS_SCOPE_LANE;
    case ASPACE_LOCAL:
      return ADDRESS_SCOPE_THREAD;
    default:
      return ADDRESS_SCOPE_PROCESS;
    }
}

/* The host-like architecture.  */
inline vornarch *
host_arch ()
{
  static vornarch *arch = test_arch::make (setup_registers);
  return arch;
}

inline void
setup_gpu (vornarch *a)
{
  setup_registers (a);
  set_vornarch_segment_address_to_core_address (a, gpu_segment_to_core);
  set_vornarch_address_space_id_from_core_address (a, gpu_space_of_core);
  set_vornarch_segment_address_from_core_address (a, gpu_segment_of_core);
  set_vornarch_dwarf_address_space_to_address_space_id (a, gpu_dwarf_space);
  set_vornarch_address_scope (a, gpu_address_scope);
}

/* The GPU variant.  */
inline vornarch *
gpu_arch ()
{
  static vornarch *arch = test_arch::make (setup_gpu);
  return arch;
}

/* The host (GPU false) or GPU variant unwound by the DWARF unwinders
   only: those come first, the fake frames' unwinder after them.  */
inline vornarch *
cfi_arch (bool gpu)
{
  static vornarch *arches[2];
  if (arches[gpu] == nullptr)
    {
      arches[gpu] = test_arch::make (gpu ? setup_gpu : setup_registers);
      dwarf2_append_unwinders (arches[gpu]);
    }
  return arches[gpu];
}

/* One register of a frame: its bytes, or that it is unavailable or
   optimized out.  */
struct reg_state
{
  std::vector<vorn_byte> bytes;
  bool optimized_out = false;
};

/* The registers of each level of frames: level 0 is the innermost frame,
   and the last level the outermost.  */
typedef std::map<int, reg_state> reg_map;

/* The little-endian bytes of VALUE, SIZE of them.  */
inline std::vector<vorn_byte>
le_bytes (ULONGEST value, int size = 8)
{
  std::vector<vorn_byte> bytes (size);
  for (int i = 0; i < size && i < 8; i++)
    bytes[i] = value >> (8 * i);
  return bytes;
}

/* A frame chain whose frames' registers come from maps: the sentinel and
   every frame hand out the registers of the next older level.  Frames
   are unwound by the fake unwinder unless the architecture has others
   before it (the CFI test appends the DWARF unwinders first); the fake
   unwinder then ends the table as its catch-all, as every architecture's
   table ends with one.  */
class fake_frames
{
public:
  fake_frames (vornarch *arch, std::vector<reg_map> levels,
	       bool = true)
    : m_arch (arch), m_levels (std::move (levels))
  {
    current () = this;
    register_unwinder (arch);
    set_frame_chain_source (arch, &unwinder, nullptr);
  }

  ~fake_frames ()
  {
    set_frame_chain_source (nullptr, nullptr, nullptr);
    current () = nullptr;
  }

  DISABLE_COPY_AND_ASSIGN (fake_frames);

  reg_map &level (int n) { return m_levels.at (n); }

  /* The frame of LEVEL.  */
  frame_info_ptr frame (int level = 0)
  {
    frame_info_ptr f = get_current_frame ();
    for (int i = 0; i < level; i++)
      f = get_prev_frame_always (f);
    return f;
  }

  static const frame_unwind unwinder;

  /* The register value of REGNUM in the frame of LEVEL.  */
  static struct value *register_value (int level, int regnum);

  /* The frame id the fake unwinder gives LEVEL.  */
  static frame_id id_of (int level)
  {
    return frame_id_build (0x7000 - 0x100 * level, 0x1000 + level);
  }

private:
  struct closure
  {
    int level;
    int regnum;
  };

  static fake_frames *&current ()
  {
    static fake_frames *frames;
    return frames;
  }

  static void register_unwinder (vornarch *arch)
  {
    static std::vector<vornarch *> done;
    for (vornarch *a : done)
      if (a == arch)
	return;
    done.push_back (arch);
    frame_unwind_append_unwinder (arch, &unwinder);
  }

  static void read_reg (struct value *v)
  {
    auto *c = static_cast<closure *> (value_computed_closure (v));
    reg_map &regs = current ()->m_levels.at (c->level);
    auto it = regs.find (c->regnum);
    size_t len = value_type (v)->length ();
    if (it == regs.end ())
      mark_value_bytes_unavailable (v, 0, len);
    else if (it->second.optimized_out)
      mark_value_bytes_optimized_out (v, 0, len);
    else
      {
	std::vector<vorn_byte> bytes = it->second.bytes;
	bytes.resize (len);
	memcpy (value_contents_raw (v).data (), bytes.data (), len);
      }
  }

  static void write_reg (struct value *to, struct value *from)
  {
    auto *c = static_cast<closure *> (value_computed_closure (to));
    vorn::array_view<const vorn_byte> bytes = value_contents (from);
    current ()->m_levels.at (c->level)[c->regnum].bytes
      .assign (bytes.begin (), bytes.end ());
  }

  static void *copy_closure (const struct value *v)
  {
    return new closure (*static_cast<closure *> (value_computed_closure (v)));
  }

  static void free_closure (struct value *v)
  {
    delete static_cast<closure *> (value_computed_closure (v));
  }

  static const lval_funcs reg_funcs;

  static int sniffer (const frame_unwind *, frame_info_ptr, void **)
  {
    return 1;
  }

  static enum unwind_stop_reason stop_reason (frame_info_ptr this_frame,
					      void **)
  {
    return (size_t) frame_relative_level (this_frame) + 1
	   >= current ()->m_levels.size ()
	   ? UNWIND_OUTERMOST : UNWIND_NO_REASON;
  }

  static void this_id (frame_info_ptr this_frame, void **, frame_id *id)
  {
    *id = id_of (frame_relative_level (this_frame));
  }

  static struct value *prev_register (frame_info_ptr this_frame, void **,
				      int regnum)
  {
    return register_value (frame_relative_level (this_frame) + 1, regnum);
  }

  vornarch *m_arch;
  std::vector<reg_map> m_levels;
};

inline const lval_funcs fake_frames::reg_funcs = {
  read_reg, write_reg, nullptr, nullptr, nullptr, nullptr, nullptr,
  copy_closure, free_closure,
};

inline const frame_unwind fake_frames::unwinder = {
  "fake", NORMAL_FRAME, stop_reason, this_id, prev_register, nullptr,
  sniffer, nullptr, nullptr,
};

inline struct value *
fake_frames::register_value (int level, int regnum)
{
  struct type *type = dwarf2_fakes::register_type (current ()->m_arch,
						   regnum);
  struct value *v = allocate_computed_value (type, &reg_funcs,
					     new closure {level, regnum});
  read_reg (v);
  set_value_lazy (v, 0);
  return v;
}

/* A thread in focus, with LANE as its SIMD lane.  */
class fake_thread
{
public:
  explicit fake_thread (int lane = 0)
    : m_thread (current_inferior (), ptid_t (4242, 1, 7))
  {
    m_thread.set_current_simd_lane (lane);
    switch_to_thread (&m_thread);
  }
  ~fake_thread () { switch_to_no_thread (); }
  DISABLE_COPY_AND_ASSIGN (fake_thread);

  thread_info &thread () { return m_thread; }

private:
  thread_info m_thread;
};

/* The load bias of this program.  */
inline CORE_ADDR
load_bias ()
{
  CORE_ADDR bias = 0;
  dl_iterate_phdr ([] (struct dl_phdr_info *info, size_t, void *data)
    {
      *static_cast<CORE_ADDR *> (data) = info->dlpi_addr;
      return 1;
    }, &bias);
  return bias;
}

/* Register the DWARF reader (the symbol classes of DWARF locations) once
   per test program.  */
inline void
ensure_dwarf2_read ()
{
  static bool done;
  if (!done)
    {
      _initialize_dwarf2_read ();
      done = true;
    }
}

/* The built test program NAME, read with its symbols into the current
   program space beside the others read, relocated by OFFSET, every unit
   expanded; read once per test program.  Programs linked at the same
   addresses need offsets of their own.  */
inline objfile *
program_objfile (const char *name, CORE_ADDR offset = 0)
{
  static std::map<std::string, objfile *> programs;
  objfile *&objf = programs[name];
  if (objf != nullptr)
    return objf;

  static bool initialized;
  if (!initialized)
    {
      _initialize_vorn_bfd ();
      _initialize_symfile ();
      _initialize_elfread ();
      /* Its observers flush the symbol cache when objfiles go.  */
      _initialize_symtab ();
      initialized = true;
    }
  ensure_dwarf2_read ();
  const char *dir = getenv ("VORN_TEST_PROGRAMS");
  std::string path = std::string (dir != nullptr ? dir : ".") + "/" + name;
  std::string cmd = string_printf ("add-symbol-file %s -o %s", path.c_str (),
				   hex_string (offset));
  execute_command (cmd.c_str (), 0);
  for (objfile *o : current_program_space->objfiles ())
    objf = o;
  objf->expand_all_symtabs ();
  return objf;
}

/* The address of the minimal symbol NAME, of OBJF when given.  */
inline CORE_ADDR
msym_address (const char *name, objfile *objf = nullptr)
{
  bound_minimal_symbol msym = lookup_minimal_symbol (name, nullptr, objf);
  vorn_assert (msym.minsym != nullptr);
  return msym.value_address ();
}

/* The return address of the call site in CALLER, a function of OBJF,
   that calls CALLEE.  */
inline CORE_ADDR
call_return_address (objfile *objf, const char *caller, const char *callee)
{
  CORE_ADDR start, end;
  if (!find_pc_partial_function (msym_address (caller, objf), nullptr,
				 &start, &end))
    return 0;
  CORE_ADDR target = msym_address (callee, objf);
  for (CORE_ADDR pc = start + 1; pc <= end; pc++)
    for (compunit_symtab *cust : objf->compunits ())
      if (struct call_site *cs = cust->find_call_site (pc))
	{
	  bool calls = false;
	  cs->target.iterate_over_addresses (objf->arch (), cs, nullptr,
					     [&] (CORE_ADDR addr)
					     {
					       calls |= addr == target;
					     });
	  if (calls)
	    return pc;
	}
  return 0;
}

/* The object file of this test program, in the current program space,
   relocated by OFFSET, with ARCH as its architecture.  */
inline objfile *
self_objfile (vornarch *arch, CORE_ADDR offset)
{
  static objfile *objf;
  if (objf == nullptr)
    {
      ensure_dwarf2_read ();
      char path[4096];
      ssize_t n = readlink ("/proc/self/exe", path, sizeof path - 1);
      vorn_assert (n > 0);
      path[n] = '\0';
      vorn_bfd_ref_ptr abfd = vorn_bfd_openr (path, nullptr);
      vorn_assert (bfd_check_format (abfd.get (), bfd_object));
      objf = objfile::make (abfd, path, 0);
      objf->sect_index_text
	= bfd_get_section_by_name (abfd.get (), ".text")->index;
      /* The reader's data of the file, which the unwinder asks for.  */
      dwarf2_has_info (objf, nullptr);
    }
  objf->per_bfd->vornarch = arch;
  for (CORE_ADDR &o : objf->section_offsets)
    o = offset;
  objf->section_offsets.resize (vorn_bfd_count_sections (objf->obfd.get ()),
				offset);
  return objf;
}

/* A unit of ADDR_SIZE-byte addresses, whose header needs no section.  */
struct fake_unit : public dwarf2_per_cu_data
{
  explicit fake_unit (int addr_size = 8)
  {
    m_header.addr_size = addr_size;
    m_header.offset_size = 4;
    m_header.version = 5;
    m_header_read_in = 1;
  }
};

} // namespace dwarf2_fakes
