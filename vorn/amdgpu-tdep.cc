// The GPU architecture: vectors made from what the device debugger
// library reports, the register types it describes in its small type
// language, address spaces in core addresses, lanes, frames, return
// values and the instruction printer.
#include "vorn/defs.h"
#include "vorn/amdgpu-tdep.h"

#include <regex.h>

#include <set>

#include "vorn/amd-dbgapi-target.h"
#include "vorn/arch-utils.h"
#include "vorn/blockframe.h"
#include "vorn/disasm.h"
#include "vorn/dwarf2/frame.h"
#include "vorn/frame-unwind.h"
#include "vorn/findvar.h"
#include "vorn/frame.h"
#include "vorn/gpu-elf.h"
#include "vorn/inferior.h"
#include "vorn/language.h"
#include "vorn/osabi.h"
#include "vorn/printcmd.h"
#include "vorn/producer.h"
#include "vorn/regcache.h"
#include "vorn/reggroups.h"
#include "vorn/symtab.h"
#include "vorn/target-float.h"
#include "vorn/ui-file.h"
#include "vorn/value.h"
#include "vorn/vorntypes.h"

// The breakpoint bytes are a buffer that amdgpu_vornarch_init receives from the library and hands
// over to this object. They are released with free, so whatever is stored in the field must come
// from malloc and must not be shared with another vector.
amdgpu_vornarch_tdep::~amdgpu_vornarch_tdep ()
{
  free (breakpoint_instruction_bytes);
}

// Tells GPU vectors from host ones by the BFD architecture alone, without asking the device
// library, so it works whatever state the library is in. A null ARCH is a caller error and
// asserts.
bool
is_amdgpu_arch (struct vornarch *arch)
{
  vorn_assert (arch != nullptr);
  return vornarch_bfd_arch_info (arch)->arch == bfd_arch_amdgcn;
}

// ARCH must be a vector that amdgpu_vornarch_init built, since that is where this kind of tdep is
// attached. Where the architecture is in doubt, test with is_amdgpu_arch first.
amdgpu_vornarch_tdep *
get_amdgpu_vornarch_tdep (struct vornarch *arch)
{
  return vornarch_tdep<amdgpu_vornarch_tdep> (arch);
}

// The library finds its architecture from the BFD machine number. *ID may be used only after a
// true return; on false the callers here raise an error or give up, because each later library
// query needs a valid id.
bool
amdgpu_architecture_id (struct vornarch *arch,
			amd_dbgapi_architecture_id_t *id)
{
  return amd_dbgapi_get_architecture (vornarch_bfd_arch_info (arch)->mach, id)
    == AMD_DBGAPI_STATUS_SUCCESS;
}

/* Address spaces, pointers and lanes.  */

CORE_ADDR
amdgpu_segment_address_to_core_address (arch_addr_space_id address_space_id,
					CORE_ADDR address)
{
  // The bits of ADDRESS under the mask are cleared before the space id is or-ed in. Otherwise the
  // high bits of a sign-extended negative offset would mix with the id and name a different
  // address space.
  return (((CORE_ADDR) address_space_id << AMDGPU_ADDRESS_SPACE_BIT_OFFSET)
	  | (address & ~AMDGPU_ADDRESS_SPACE_MASK));
}

// The id that comes back is the DWARF number of the space, not the library's own handle. Callers
// that talk to the library first convert it with amd_dbgapi_dwarf_address_space_to_address_space.
// Zero stands for the global space.
arch_addr_space_id
amdgpu_address_space_id_from_core_address (CORE_ADDR addr)
{
  return addr >> AMDGPU_ADDRESS_SPACE_BIT_OFFSET;
}

// Strips the space id and leaves the offset within the space, which is the form the library takes
// next to a separate address-space handle.
CORE_ADDR
amdgpu_segment_address_from_core_address (CORE_ADDR addr)
{
  return addr & ~AMDGPU_ADDRESS_SPACE_MASK;
}

// A signed integer TYPE is sign-extended by unpack_long, so a negative value arrives with its high
// bits set; the conversion to a core address then masks those bits off in favour of
// ADDRESS_SPACE_ID.
static CORE_ADDR
amdgpu_integer_to_address (struct vornarch *vornarch, struct type *type,
			   const vorn_byte *buf,
			   arch_addr_space_id address_space_id)
{
  return amdgpu_segment_address_to_core_address (address_space_id,
						 unpack_long (type, buf));
}

// The view points into the tdep's own vector, which amdgpu_vornarch_init fills once, so it stays
// valid as long as VORNARCH does.
static vorn::array_view<const arch_addr_space>
amdgpu_address_spaces (struct vornarch *vornarch)
{
  return get_amdgpu_vornarch_tdep (vornarch)->address_spaces;
}

// Says how widely an address means the same thing: to one lane, to one wave, or to the whole
// process. The space id is split off ADDRESS, turned into the library's handle, and the library is
// asked what the segment address depends on. A failure at any step is an error, since a guessed
// scope could make a watchpoint or expression follow the wrong lane.
static enum address_scope
amdgpu_address_scope (struct vornarch *vornarch, CORE_ADDR address)
{
  amd_dbgapi_architecture_id_t architecture_id;
  if (!amdgpu_architecture_id (vornarch, &architecture_id))
    error (_("amd_dbgapi_get_architecture failed"));

  amd_dbgapi_address_space_id_t address_space_id;
  if (amd_dbgapi_dwarf_address_space_to_address_space
	(architecture_id, amdgpu_address_space_id_from_core_address (address),
	 &address_space_id) != AMD_DBGAPI_STATUS_SUCCESS)
    error (_("amd_dbgapi_dwarf_address_space_to_address_space failed"));

  amd_dbgapi_segment_address_dependency_t dependency;
  if (amd_dbgapi_address_dependency
	(address_space_id, amdgpu_segment_address_from_core_address (address),
	 &dependency) != AMD_DBGAPI_STATUS_SUCCESS)
    error (_("amd_dbgapi_address_dependency failed"));

  switch (dependency)
    {
    case AMD_DBGAPI_SEGMENT_ADDRESS_DEPENDENCE_LANE:
      return ADDRESS_SCOPE_LANE;
    case AMD_DBGAPI_SEGMENT_ADDRESS_DEPENDENCE_WAVE:
      return ADDRESS_SCOPE_THREAD;
    // Workgroup and agent memory have no scope of their own here, so they are widened to the
    // process.
    case AMD_DBGAPI_SEGMENT_ADDRESS_DEPENDENCE_WORKGROUP:
    case AMD_DBGAPI_SEGMENT_ADDRESS_DEPENDENCE_AGENT:
    case AMD_DBGAPI_SEGMENT_ADDRESS_DEPENDENCE_PROCESS:
      return ADDRESS_SCOPE_PROCESS;
    default:
      error (_("unhandled segment address dependency kind"));
    }
}

// Encodes the address class of a DWARF pointer type in two instance-flag bits: local sets the
// first, private the second, generic both. Any other class yields no flag, and
// amdgpu_pointer_to_address then takes such pointers as they are. The three functions that use
// these bits must keep the same encoding.
static type_instance_flags
amdgpu_address_class_type_flags (int byte_size, int dwarf_addr_class)
{
  switch (dwarf_addr_class)
    {
    case DWARF_GENERIC_ADDR_CLASS:
      return (TYPE_INSTANCE_FLAG_ADDRESS_CLASS_1
	      | TYPE_INSTANCE_FLAG_ADDRESS_CLASS_2);
    case DWARF_LOCAL_ADDR_CLASS:
      return TYPE_INSTANCE_FLAG_ADDRESS_CLASS_1;
    case DWARF_PRIVATE_LANE_ADDR_CLASS:
      return TYPE_INSTANCE_FLAG_ADDRESS_CLASS_2;
    default:
      return 0;
    }
}

static const char *
amdgpu_address_class_type_flags_to_name (struct vornarch *vornarch,
					 type_instance_flags type_flags)
{
  // Both bits together mean generic, so that case has to be tested before the single bits;
  // otherwise a generic pointer would be named local.
  bool one = (type_flags & TYPE_INSTANCE_FLAG_ADDRESS_CLASS_1) != 0;
  bool two = (type_flags & TYPE_INSTANCE_FLAG_ADDRESS_CLASS_2) != 0;
  if (one && two)
    return "generic";
  if (one)
    return "local";
  if (two)
    return "private";
  return "";
}

// Turns the raw bytes of a pointer into a core address by adding the space id that the pointer
// type's flags imply. For example, a pointer with only the first flag holding 0x40 becomes offset
// 0x40 in the DWARF local space.
static CORE_ADDR
amdgpu_pointer_to_address (struct vornarch *vornarch, struct type *type,
			   const vorn_byte *buf)
{
  enum bfd_endian byte_order = type_byte_order (type);
  CORE_ADDR address = extract_unsigned_integer (buf, type->length (),
					       byte_order);

  // The stored pointer value has no room to say which space it refers to; the type is the sole
  // source of that. A type with neither flag returns the value unchanged, including any space id
  // already in its high bits.
  type_instance_flags flags = type->instance_flags ();
  bool one = (flags & TYPE_INSTANCE_FLAG_ADDRESS_CLASS_1) != 0;
  bool two = (flags & TYPE_INSTANCE_FLAG_ADDRESS_CLASS_2) != 0;
  arch_addr_space_id address_space_id;
  if (one && two)
    address_space_id = DWARF_GENERIC_ADDR_CLASS;
  else if (one)
    address_space_id = DWARF_LOCAL_ADDR_CLASS;
  else if (two)
    address_space_id = DWARF_PRIVATE_LANE_ADDR_CLASS;
  else
    return address;

  // A classed pointer must be a bare offset. If its high bits already held a space id, the
  // conversion below would silently replace it.
  vorn_assert (!amdgpu_address_space_id_from_core_address (address));
  return amdgpu_segment_address_to_core_address (address_space_id, address);
}

// Translates a watched range into the global ranges that back it, for wave PTID and lane
// SIMD_LANE. A range already in the global space is returned untouched. An empty result means that
// some part could not be translated, so the caller must not take it for a range that needs no
// watching.
static std::vector<addr_range>
amdgpu_get_watchable_aliases (struct vornarch *vornarch, ptid_t ptid,
			      int simd_lane, addr_range range)
{
  if (amdgpu_address_space_id_from_core_address (range.start) == 0)
    return { range };

  // Tested after the global case, so a zero length is refused just for ranges that need
  // translation.
  if (range.length == 0)
    error (_("Watchpoint length must be non-zero number."));

  // A null ptid is allowed and is passed to the library as no wave at all; translation then
  // succeeds where the library needs no wave for that space.
  vorn_assert (ptid == null_ptid || ptid_is_gpu (ptid));

  amd_dbgapi_architecture_id_t architecture_id;
  if (!amdgpu_architecture_id (vornarch, &architecture_id))
    error (_("amd_dbgapi_get_architecture failed"));

  amd_dbgapi_address_space_id_t from_space;
  if (amd_dbgapi_dwarf_address_space_to_address_space
	(architecture_id,
	 amdgpu_address_space_id_from_core_address (range.start), &from_space)
      != AMD_DBGAPI_STATUS_SUCCESS)
    error (_("amd_dbgapi_dwarf_address_space_to_address_space failed"));

  // Zero is the DWARF number of the global space. Failing to find it is an internal error, not a
  // user error, because it does not depend on the address the user gave.
  amd_dbgapi_address_space_id_t global_space;
  if (amd_dbgapi_dwarf_address_space_to_address_space
	(architecture_id, 0, &global_space) != AMD_DBGAPI_STATUS_SUCCESS)
    internal_error (_("amd_dbgapi_dwarf_address_space_to_address_space "
		      "failed for the global address space"));

  amd_dbgapi_wave_id_t wave
    = ptid == null_ptid ? AMD_DBGAPI_WAVE_NONE : get_amd_dbgapi_wave_id (ptid);

  std::vector<addr_range> result;
  // Bytes that are adjacent in the source space need not be adjacent in global memory, so the
  // range is converted run by run. For 8 bytes of which the library maps 4 at a time, the first
  // pass records 4 bytes and moves the address on by 4, and the second pass records the last 4 and
  // returns.
  CORE_ADDR address = range.start;
  size_t remaining = range.length;
  while (true)
    {
      amd_dbgapi_segment_address_t global_address;
      // On entry this is the length wanted, on return the length of the contiguous run found. A
      // zero run counts as failure, because the loop would otherwise never advance. Ranges
      // gathered so far are dropped, so the caller sees all of the range or nothing.
      amd_dbgapi_size_t converted = remaining;
      if (amd_dbgapi_convert_address_space (wave, simd_lane, from_space,
					    address, global_space,
					    &global_address, &converted)
	    != AMD_DBGAPI_STATUS_SUCCESS
	  || converted == 0)
	return {};
      if (converted >= remaining)
	{
	  // The contiguous run may reach past the watched range, so the last piece is cut to what
	  // remains.
	  result.push_back ({ global_address, remaining });
	  return result;
	}
      result.push_back ({ global_address, (size_t) converted });
      remaining -= converted;
      address += converted;
    }
}

// The lane count belongs to the wave, not to the architecture, hence the query by thread. Zero is
// returned when the query fails, for instance when the wave can no longer be asked.
int
amdgpu_supported_lanes_count (struct vornarch *vornarch, thread_info *tp)
{
  size_t count;
  if (wave_get_info (tp, AMD_DBGAPI_WAVE_INFO_LANE_COUNT, count)
      != AMD_DBGAPI_STATUS_SUCCESS)
    return 0;
  return count;
}

// Bit N of the result stands for lane N, taken from the wave's execution mask. A failed query
// gives 0, which callers cannot tell from a wave whose lanes are all inactive.
simd_lanes_mask_t
amdgpu_active_lanes_mask (struct vornarch *vornarch, thread_info *tp)
{
  uint64_t exec_mask;
  if (wave_get_info (tp, AMD_DBGAPI_WAVE_INFO_EXEC_MASK, exec_mask)
      != AMD_DBGAPI_STATUS_SUCCESS)
    return 0;
  return exec_mask;
}

/* The lanes that carry a work-item: the last wave of a partial
   work-group has fewer.  A zero size leaves no work-item, and the count
   never goes below zero.  */

int
amdgpu_used_lanes_count (struct vornarch *vornarch, thread_info *tp)
{
  amd_dbgapi_dispatch_id_t dispatch_id;
  // A wave whose dispatch cannot be found gives no grid or work-group size to compute with, so all
  // its lanes are reported as used.
  if (wave_get_info (tp, AMD_DBGAPI_WAVE_INFO_DISPATCH, dispatch_id)
      != AMD_DBGAPI_STATUS_SUCCESS)
    return amdgpu_supported_lanes_count (vornarch, tp);

  amd_dbgapi_status_t status;
  uint32_t grid_sizes[3];
  uint16_t work_group_sizes[3];
  // The || chain stops at the first call that fails, so STATUS holds that call's code when the
  // message is built.
  if ((status = amd_dbgapi_dispatch_get_info
	 (dispatch_id, AMD_DBGAPI_DISPATCH_INFO_GRID_SIZES,
	  sizeof (grid_sizes), grid_sizes)) != AMD_DBGAPI_STATUS_SUCCESS
      || (status = amd_dbgapi_dispatch_get_info
	    (dispatch_id, AMD_DBGAPI_DISPATCH_INFO_WORKGROUP_SIZES,
	     sizeof (work_group_sizes), work_group_sizes))
	 != AMD_DBGAPI_STATUS_SUCCESS)
    error (_("amd_dbgapi_dispatch_get_info for dispatch_%ld failed: %s"),
	   (long) dispatch_id.handle, get_status_string (status));

  uint32_t work_group_ids[3];
  uint32_t wave_in_group;
  size_t lane_count;
  if ((status = wave_get_info (tp, AMD_DBGAPI_WAVE_INFO_WORKGROUP_COORD,
			       work_group_ids)) != AMD_DBGAPI_STATUS_SUCCESS
      || (status = wave_get_info (tp,
				  AMD_DBGAPI_WAVE_INFO_WAVE_NUMBER_IN_WORKGROUP,
				  wave_in_group)) != AMD_DBGAPI_STATUS_SUCCESS
      || (status = wave_get_info (tp, AMD_DBGAPI_WAVE_INFO_LANE_COUNT,
				  lane_count)) != AMD_DBGAPI_STATUS_SUCCESS)
    error (_("amd_dbgapi_wave_get_info for wave_%ld failed: %s"),
	   (long) get_amd_dbgapi_wave_id (tp->ptid).handle,
	   get_status_string (status));

  // Counts the work-items of this work-group by clipping it to the grid in each dimension. With a
  // grid of 100x1x1 and groups of 64x1x1, group 1 spans 64 up to min(128, 100), which is 36 items.
  uint64_t work_items = 1;
  for (int i = 0; i < 3; i++)
    {
      // Widened to 64 bits before multiplying, since group id times group size may not fit in 32
      // bits.
      uint64_t start = (uint64_t) work_group_ids[i] * work_group_sizes[i];
      uint64_t end = std::min<uint64_t> (start + work_group_sizes[i],
					 grid_sizes[i]);
      work_items *= end > start ? end - start : 0;
    }

  // Work-items fill the waves of a group in order, so earlier waves account for wave_in_group *
  // lane_count of them. With 36 items and 32 lanes, wave 0 uses min(36, 32) = 32 lanes and wave 1
  // uses min(4, 32) = 4.
  uint64_t before = (uint64_t) wave_in_group * lane_count;
  uint64_t left = work_items > before ? work_items - before : 0;
  return std::min<uint64_t> (left, lane_count);
}

/* Register names, groups and DWARF numbers.  */

static const char *
amdgpu_register_name (struct vornarch *vornarch, int regnum)
{
  /* Registers have names only in the context of a wave that has
     them.  */
  if (inferior_ptid == null_ptid || !ptid_is_gpu (inferior_ptid))
    return "";

  // The vector lists each register the architecture can have, but a given wave may lack some of
  // them. An empty name marks such a register as absent, so the answer depends on the selected
  // thread and must not be cached per vector.
  amdgpu_vornarch_tdep *tdep = get_amdgpu_vornarch_tdep (vornarch);
  amd_dbgapi_register_exists_t register_exists;
  if (amd_dbgapi_wave_register_exists (get_amd_dbgapi_wave_id (inferior_ptid),
				       tdep->register_ids[regnum],
				       &register_exists)
	!= AMD_DBGAPI_STATUS_SUCCESS
      || register_exists != AMD_DBGAPI_REGISTER_PRESENT)
    return "";

  return tdep->register_names[regnum].c_str ();
}

// A group is matched to a library register class by its name, which works because
// amdgpu_vornarch_init makes groups out of the class names. When no class has that name, or the
// library cannot answer, the register belongs to the "all" group and to no other.
static int
amdgpu_register_reggroup_p (struct vornarch *vornarch, int regnum,
			    const struct reggroup *group)
{
  amdgpu_vornarch_tdep *tdep = get_amdgpu_vornarch_tdep (vornarch);

  auto it = tdep->register_class_map.find (group->name ());
  if (it == tdep->register_class_map.end ())
    return group == all_reggroup;

  amd_dbgapi_register_class_state_t state;
  if (amd_dbgapi_register_is_in_register_class (it->second,
						tdep->register_ids[regnum],
						&state)
      != AMD_DBGAPI_STATUS_SUCCESS)
    return group == all_reggroup;

  // The "all" group keeps every register, even if a library class of the same name says the
  // register is not a member.
  return (state == AMD_DBGAPI_REGISTER_CLASS_STATE_MEMBER
	  || group == all_reggroup);
}

static int
amdgpu_dwarf_reg_to_regnum (struct vornarch *vornarch, int dwarf_reg)
{
  amdgpu_vornarch_tdep *tdep = get_amdgpu_vornarch_tdep (vornarch);
  // The cast turns a negative DWARF number into a very large one, so a single comparison rejects
  // both ends of the range. Gaps inside the table hold -1 as well, so callers see one value for
  // "no such register".
  if ((unsigned) dwarf_reg < tdep->dwarf_regnum_to_vorn_regnum.size ())
    return tdep->dwarf_regnum_to_vorn_regnum[dwarf_reg];
  return -1;
}

// The breakpoint kind is simply the instruction's size in bytes, the same at each address.
// amdgpu_sw_breakpoint_from_kind relies on this and returns the kind as the size; the two must
// change together.
static int
amdgpu_breakpoint_kind_from_pc (struct vornarch *vornarch, CORE_ADDR *)
{
  return get_amdgpu_vornarch_tdep (vornarch)->breakpoint_instruction_size;
}

// The returned bytes stay owned by the tdep. KIND must be a value that came from
// amdgpu_breakpoint_kind_from_pc.
static const vorn_byte *
amdgpu_sw_breakpoint_from_kind (struct vornarch *vornarch, int kind, int *size)
{
  *size = kind;
  return get_amdgpu_vornarch_tdep (vornarch)->breakpoint_instruction_bytes;
}

// Finds the end of the prologue from the line table. START_PC itself is the answer when no
// function covers it, when the line table gives no result, or when the producer is unknown or not
// LLVM. The result is never below START_PC, so a caller already past the prologue is not moved
// back.
static CORE_ADDR
amdgpu_skip_prologue (struct vornarch *vornarch, CORE_ADDR start_pc)
{
  CORE_ADDR func_addr;
  if (!find_pc_partial_function (start_pc, nullptr, &func_addr, nullptr))
    return start_pc;

  CORE_ADDR post_prologue_pc = skip_prologue_using_sal (vornarch, func_addr);
  struct compunit_symtab *cust = find_pc_compunit_symtab (func_addr);

  /* Only code of a compiler whose line table marks the prologue end is
     trusted; no instruction analysis is done for the GPU.  */
  if (post_prologue_pc != 0 && cust != nullptr
      && cust->producer () != nullptr && producer_is_llvm (cust->producer ()))
    return std::max (start_pc, post_prologue_pc);

  return start_pc;
}

/* Register types: the library's type language.  */

struct amd_dbgapi_register_type
{
  // Selects the static_cast in amd_dbgapi_register_type_to_vorn_type, so each subclass must pass
  // its own value to the constructor; a wrong one would make the converter read the object as
  // another class.
  enum class kind
  {
    INTEGER,
    FLOAT,
    DOUBLE,
    VECTOR,
    CODE_PTR,
    FLAGS,
    ENUM,
  };

  amd_dbgapi_register_type (kind kind, std::string lookup_name)
    : m_kind (kind), m_lookup_name (std::move (lookup_name))
  {}

  // Virtual because the type map owns objects of the subclasses through pointers to this base.
  virtual ~amd_dbgapi_register_type () = default;

  kind kind () const { return m_kind; }
  const std::string &lookup_name () const { return m_lookup_name; }

private:
  enum kind m_kind;
  // A canonical spelling of the type. Vectors, flags and enumerations are found in the type map by
  // it; scalars are stored under the text they were parsed from.
  std::string m_lookup_name;
};

using amd_dbgapi_register_type_up = std::unique_ptr<amd_dbgapi_register_type>;

// Its lookup name has no "_t": an unsigned 32-bit integer is "uint32", although the map key is
// "uint32_t". The short form shows up in vector keys, as in "uint32[4]".
struct amd_dbgapi_register_type_integer : public amd_dbgapi_register_type
{
  amd_dbgapi_register_type_integer (bool is_unsigned, unsigned int bit_size)
    : amd_dbgapi_register_type
	(kind::INTEGER,
	 string_printf ("%sint%d", is_unsigned ? "u" : "", bit_size)),
      m_is_unsigned (is_unsigned),
      m_bit_size (bit_size)
  {}

  bool is_unsigned () const { return m_is_unsigned; }
  unsigned int bit_size () const { return m_bit_size; }

private:
  bool m_is_unsigned;
  unsigned int m_bit_size;
};

struct amd_dbgapi_register_type_float : public amd_dbgapi_register_type
{
  amd_dbgapi_register_type_float ()
    : amd_dbgapi_register_type (kind::FLOAT, "float")
  {}
};

struct amd_dbgapi_register_type_double : public amd_dbgapi_register_type
{
  amd_dbgapi_register_type_double ()
    : amd_dbgapi_register_type (kind::DOUBLE, "double")
  {}
};

// A vector of COUNT elements. Elements may be vectors too, which is how a type with several bounds
// is represented.
struct amd_dbgapi_register_type_vector : public amd_dbgapi_register_type
{
  amd_dbgapi_register_type_vector (const amd_dbgapi_register_type &element_type,
				   uint32_t count)
    : amd_dbgapi_register_type (kind::VECTOR,
				make_lookup_name (element_type, count)),
      m_element_type (element_type),
      m_count (count)
  {}

  const amd_dbgapi_register_type &element_type () const
  { return m_element_type; }
  uint32_t count () const { return m_count; }

  // Static so that the parser can compute the key and look for an existing vector before it
  // creates one.
  static std::string make_lookup_name
    (const amd_dbgapi_register_type &element_type, uint32_t count)
  {
    return string_printf ("%s[%d]", element_type.lookup_name ().c_str (),
			  count);
  }

private:
  // A reference to an object owned by the type map, so a vector must not outlive the map. Growth
  // of the map does no harm, because it moves the owning pointers and not the types.
  const amd_dbgapi_register_type &m_element_type;
  uint32_t m_count;
};

struct amd_dbgapi_register_type_code_ptr : public amd_dbgapi_register_type
{
  amd_dbgapi_register_type_code_ptr ()
    : amd_dbgapi_register_type (kind::CODE_PTR, "void (*)()")
  {}
};

// A 32- or 64-bit register split into named bit ranges. Fields keep the order in which they were
// parsed, and the debugger type gets them in that same order.
struct amd_dbgapi_register_type_flags : public amd_dbgapi_register_type
{
  struct field
  {
    std::string name;
    // Both positions count from bit 0 and both are inclusive, so 4 and 7 describe a field of four
    // bits.
    unsigned int bit_pos_start;
    unsigned int bit_pos_end;
    // Null for a "bool" field, which is a single flag bit; otherwise a type owned by the type map,
    // which must stay alive as long as this field is used.
    const amd_dbgapi_register_type *type;
  };

  using container_type = std::vector<field>;
  using const_iterator_type = container_type::const_iterator;

  amd_dbgapi_register_type_flags (unsigned int bit_size, std::string_view name)
    : amd_dbgapi_register_type (kind::FLAGS,
				make_lookup_name (bit_size, name)),
      m_bit_size (bit_size),
      m_name (std::move (name))
  {}

  unsigned int bit_size () const { return m_bit_size; }

  void add_field (std::string name, unsigned int bit_pos_start,
		  unsigned int bit_pos_end,
		  const amd_dbgapi_register_type *type)
  {
    m_fields.push_back (field { std::move (name), bit_pos_start,
				bit_pos_end, type });
  }

  container_type::size_type size () const { return m_fields.size (); }
  const field &operator[] (container_type::size_type pos) const
  { return m_fields[pos]; }
  const_iterator_type begin () const { return m_fields.begin (); }
  const_iterator_type end () const { return m_fields.end (); }
  const std::string &name () const { return m_name; }

  // The width is part of the key, so flags32_t and flags64_t types of one name are separate types.
  static std::string make_lookup_name (int bits, std::string_view name)
  {
    std::string res = string_printf ("flags%d_t ", bits);
    res.append (name.data (), name.size ());
    return res;
  }

private:
  unsigned int m_bit_size;
  container_type m_fields;
  std::string m_name;
};

// An enumeration of named values. Its width starts at 32 bits and is raised to 64 by the field
// parser when a value needs it.
struct amd_dbgapi_register_type_enum : public amd_dbgapi_register_type
{
  struct enumerator
  {
    std::string name;
    ULONGEST value;
  };

  using container_type = std::vector<enumerator>;
  using const_iterator_type = container_type::const_iterator;

  explicit amd_dbgapi_register_type_enum (std::string_view name)
    : amd_dbgapi_register_type (kind::ENUM, make_lookup_name (name)),
      m_name (name.data (), name.length ())
  {}

  void set_bit_size (int bit_size) { m_bit_size = bit_size; }
  unsigned int bit_size () const { return m_bit_size; }

  void add_enumerator (std::string name, ULONGEST value)
  { m_enumerators.push_back (enumerator { std::move (name), value }); }

  container_type::size_type size () const { return m_enumerators.size (); }
  const enumerator &operator[] (container_type::size_type pos) const
  { return m_enumerators[pos]; }
  const_iterator_type begin () const { return m_enumerators.begin (); }
  const_iterator_type end () const { return m_enumerators.end (); }
  const std::string &name () const { return m_name; }

  // The "enum " prefix keeps enumerations apart from flags types of the same name in the shared
  // type map.
  static std::string make_lookup_name (std::string_view name)
  {
    std::string res = "enum ";
    res.append (name.data (), name.length ());
    return res;
  }

private:
  unsigned int m_bit_size = 32;
  container_type m_enumerators;
  std::string m_name;
};

using amd_dbgapi_register_type_map
  = std::unordered_map<std::string, amd_dbgapi_register_type_up>;

// The view is copied because strtoulst needs a terminated string. Overflow is reported through
// errno, which is therefore cleared first. Text without digits would yield 0 and no error; the
// regular expressions of the callers guarantee at least one digit.
ULONGEST
try_strtoulst (std::string_view s)
{
  std::string text (s);
  errno = 0;
  ULONGEST value = strtoulst (text.c_str (), nullptr, 0);
  if (errno != 0)
    error (_("Failed to parse integer."));
  return value;
}

/* A compiled regular expression that lives for the whole run.  */

static const regex_t &
compile_regex (regex_t *storage, bool *done, const char *pattern,
	       const char *message)
{
  if (!*done)
    {
      // DONE is set after a successful compile, so a failure is reported again on the next use and
      // never leaves a broken expression marked as ready. The pattern is ignored once DONE is set,
      // so each storage must be used with one pattern.
      int code = regcomp (storage, pattern, REG_EXTENDED);
      if (code != 0)
	{
	  char text[256];
	  regerror (code, storage, text, sizeof text);
	  error ("%s: %s", message, text);
	}
      *done = true;
    }
  return *storage;
}

/* Group N of a match of TEXT.  */

static std::string_view
match_group (std::string_view text, const regmatch_t *m, int n)
{
  // A group that took no part in the match has offset -1. Callers that must tell "absent" from
  // "empty" look at rm_so themselves.
  if (m[n].rm_so < 0)
    return {};
  // The result is a view into TEXT, not a copy, so it is valid just as long as the text behind
  // TEXT.
  return text.substr (m[n].rm_so, m[n].rm_eo - m[n].rm_so);
}

/* Whether RE matches the start of TEXT, groups in M.  */

static bool
match_at_start (const regex_t &re, std::string_view text, regmatch_t *m,
		size_t nmatch)
{
  // regexec needs a terminated string, and a view into a longer text has no terminator of its own.
  // Offsets found in the copy are equally valid in TEXT, which is why callers can cut groups from
  // the original view.
  std::string copy (text);
  return regexec (&re, copy.c_str (), nmatch, m, 0) == 0 && m[0].rm_so == 0;
}

static const amd_dbgapi_register_type &
parse_amd_dbgapi_register_type (std::string_view type_name,
				amd_dbgapi_register_type_map &type_map);

// Consumes FIELDS one enumerator at a time, as in "OFF = 0, ON = 1": the first match adds OFF with
// 0 and swallows the comma and blanks after it, so the next match starts at ON. The comma is
// optional in the pattern, so one after the last enumerator is accepted. Text that does not match
// is an error.
static void
parse_amd_dbgapi_register_type_enum_fields
  (amd_dbgapi_register_type_enum &enum_type, std::string_view fields)
{
  static regex_t regex;
  static bool done;
  const regex_t &re
    = compile_regex (&regex, &done,
		     "^([A-Za-z0-9_.]+)[ \t]*=[ \t]*([0-9]+)[ \t]*(,[ \t]*)?",
		     _("Error in AMDGPU enum register type regex"));

  while (!fields.empty ())
    {
      regmatch_t m[4];
      if (!match_at_start (re, fields, m, 4))
	error (_("Failed to parse enum fields"));

      std::string_view name = match_group (fields, m, 1);
      ULONGEST value = try_strtoulst (match_group (fields, m, 2));
      // The largest 32-bit value is 0xffffffff, so one greater value is enough to widen the whole
      // enumeration. The width is never reduced again by later, smaller values.
      if (value > 0xffffffff)
	enum_type.set_bit_size (64);
      enum_type.add_enumerator (std::string (name), value);
      fields = fields.substr (m[0].rm_eo);
    }
}

// Consumes fields of the form "TYPE NAME @FIRST-LAST;". For "bool A @0; uint32_t B @4-7;" it adds
// A as bit 0 with no type, then B as bits 4 to 7 with the integer type. A field's type may be
// bool, an unsigned integer of the register's own width, or an enumeration, either defined in
// place or named.
static void
parse_amd_dbgapi_register_type_flags_fields
  (amd_dbgapi_register_type_flags &flags_type, int bits,
   std::string_view name, std::string_view fields,
   amd_dbgapi_register_type_map &type_map)
{
  vorn_assert (bits == 32 || bits == 64);

  // The pattern contains the register width, so the two widths need separate compiled expressions;
  // with shared storage, the first width used would win for both.
  static regex_t regex32, regex64;
  static bool done32, done64;
  std::string pattern
    = string_printf ("^(bool|uint%d_t|enum[ \t]+[A-Za-z0-9_.]+[ \t]*"
		     "(\\{[^}]*})?)[ \t]+([A-Za-z0-9_.]+)[ \t]*@([0-9]+)"
		     "(-[0-9]+)?[ \t]*;[ \t]*", bits);
  const regex_t &re
    = compile_regex (bits == 32 ? &regex32 : &regex64,
		     bits == 32 ? &done32 : &done64, pattern.c_str (),
		     _("Error in AMDGPU register type flags fields regex"));

  while (!fields.empty ())
    {
      regmatch_t m[6];
      if (!match_at_start (re, fields, m, 6))
	error (_("Failed to parse flags type fields string"));

      std::string_view field_type_str = match_group (fields, m, 1);
      std::string field_name (match_group (fields, m, 3));
      ULONGEST pos_begin = try_strtoulst (match_group (fields, m, 4));
      // The end position is optional in the pattern because a bool has just one; for other types
      // it is demanded below.
      bool has_end = m[5].rm_so >= 0;

      if (field_type_str == "bool")
	flags_type.add_field (field_name, pos_begin, pos_begin, nullptr);
      else
	{
	  if (!has_end)
	    error (_("Missing end bit position"));
	  ULONGEST pos_end
	    = try_strtoulst (match_group (fields, m, 5).substr (1));
	  /* The field must lie inside the register, low bit first.  */
	  if (pos_end < pos_begin || pos_end >= (ULONGEST) bits)
	    error (_("Failed to parse flags type fields string"));
	  // An enumeration defined in place enters TYPE_MAP here, so a later field can refer to it by
	  // name alone.
	  const amd_dbgapi_register_type &field_type
	    = parse_amd_dbgapi_register_type (field_type_str, type_map);
	  flags_type.add_field (field_name, pos_begin, pos_end, &field_type);
	}

      /* A one-bit flag must lie inside the register too.  */
      if (pos_begin >= (ULONGEST) bits)
	error (_("Failed to parse flags type fields string"));

      // Dropping the matched text drops the semicolon and trailing blanks as well, which leaves
      // the next field at the very start, where the pattern is anchored.
      fields = fields.substr (m[0].rm_eo);
    }
}

// Resolves the fixed scalar names, and is also where any text that is not a vector, flags or enum
// type ends up; an unknown name is an error there. Each scalar is created once per map and reused,
// so references to it stay shared.
static const amd_dbgapi_register_type &
parse_amd_dbgapi_register_type_scalar (std::string_view name,
				       amd_dbgapi_register_type_map &type_map)
{
  std::string name_str (name);
  auto it = type_map.find (name_str);
  if (it != type_map.end ())
    {
      // Guards against a map entry of another kind stored under a scalar's name, which the caller
      // would otherwise take for a scalar.
      enum amd_dbgapi_register_type::kind kind = it->second->kind ();
      if (kind != amd_dbgapi_register_type::kind::INTEGER
	  && kind != amd_dbgapi_register_type::kind::FLOAT
	  && kind != amd_dbgapi_register_type::kind::DOUBLE
	  && kind != amd_dbgapi_register_type::kind::CODE_PTR)
	error (_("type mismatch"));
      return *it->second;
    }

  amd_dbgapi_register_type_up type;
  if (name == "int32_t")
    type.reset (new amd_dbgapi_register_type_integer (false, 32));
  else if (name == "uint32_t")
    type.reset (new amd_dbgapi_register_type_integer (true, 32));
  else if (name == "int64_t")
    type.reset (new amd_dbgapi_register_type_integer (false, 64));
  else if (name == "uint64_t")
    type.reset (new amd_dbgapi_register_type_integer (true, 64));
  else if (name == "float")
    type.reset (new amd_dbgapi_register_type_float ());
  else if (name == "double")
    type.reset (new amd_dbgapi_register_type_double ());
  else if (name == "void (*)()")
    type.reset (new amd_dbgapi_register_type_code_ptr ());
  else
    error (_("unknown type %s"), name_str.c_str ());

  auto inserted = type_map.emplace (name_str, std::move (type));
  return *inserted.first->second;
}

// Parses one type and returns a reference to an object owned by TYPE_MAP, valid while the map
// lives. The order of tests matters: the vector suffix comes first, because the text before the
// bracket may itself be any type; then flags, then enum, and everything else goes to the scalar
// parser.
static const amd_dbgapi_register_type &
parse_amd_dbgapi_register_type (std::string_view type_str,
				amd_dbgapi_register_type_map &type_map)
{
  // The last bracket is the outermost dimension: "uint32_t[4][2]" becomes two elements of type
  // "uint32_t[4]", which the recursive call splits again.
  size_t pos_open_bracket = type_str.find_last_of ('[');
  auto sub = [] (std::string_view s, size_t a, size_t b)
    { return s.substr (a, b); };

  if (pos_open_bracket != std::string_view::npos)
    {
      /* Vector: the element is everything before the last bracket.  */
      std::string_view element_type_str = sub (type_str, 0, pos_open_bracket);
      const amd_dbgapi_register_type &element_type
	= parse_amd_dbgapi_register_type (element_type_str, type_map);

      size_t pos_close_bracket = type_str.find_last_of (']');
      vorn_assert (pos_close_bracket != std::string_view::npos);
      // The substring still includes the closing bracket, for example "4]". strtoul stops at it
      // and yields 4, while an empty "[]" leaves END at the start and is reported as an error.
      std::string count_str
	(type_str.substr (pos_open_bracket + 1,
			  pos_close_bracket - pos_open_bracket));
      errno = 0;
      char *end;
      unsigned long count = strtoul (count_str.c_str (), &end, 10);
      if (end == count_str.c_str () || errno != 0)
	error (_("Failed to parse integer."));

      // The key is built from the element's lookup name, not from the source text, so
      // "uint32_t[4]" is filed as "uint32[4]" and a second mention finds the same object.
      std::string lookup_name
	= amd_dbgapi_register_type_vector::make_lookup_name (element_type,
							     (uint32_t) count);
      auto existing_type_it = type_map.find (lookup_name);
      if (existing_type_it != type_map.end ())
	{
	  vorn_assert (existing_type_it->second->kind () == amd_dbgapi_register_type::kind::VECTOR);
	  return *existing_type_it->second;
	}

      amd_dbgapi_register_type_up type
	(new amd_dbgapi_register_type_vector (element_type, (uint32_t) count));
      auto inserted = type_map.emplace (type->lookup_name (), std::move (type));
      return *inserted.first->second;
    }

  if (type_str.substr (0, 9) == "flags32_t" || type_str.substr (0, 9) == "flags64_t")
    {
      static regex_t regex;
      static bool done;
      const regex_t &re
	= compile_regex (&regex, &done,
			 "^(flags32_t|flags64_t)[ \t]+([A-Za-z0-9_.]+)[ \t]*"
			 "(\\{[ \t]*(.*)})?",
			 _("Error in AMDGPU register type regex"));

      // Group 1 is the width keyword, 2 the name, and 3 the body in braces. Whether group 3 took
      // part decides between a definition and a reference to an earlier type.
      regmatch_t m[5];
      if (!match_at_start (re, type_str, m, 5))
	error (_("Failed to parse flags type string"));

      int bits = match_group (type_str, m, 1) == "flags32_t" ? 32 : 64;
      std::string_view name = match_group (type_str, m, 2);
      std::string flags_name
	= amd_dbgapi_register_type_flags::make_lookup_name (bits, name);
      std::string name_str (name);

      if (m[3].rm_so < 0)
	{
	  // Without a body this is a reference, so the type must have been defined earlier in the same
	  // string, with the same width.
	  auto it = type_map.find (flags_name);
	  if (it == type_map.end ())
	    error (_("reference to unknown type %s."), name_str.c_str ());
	  if (it->second->kind () != amd_dbgapi_register_type::kind::FLAGS)
	    error (_("type mismatch"));
	  return *it->second;
	}

      if (type_map.find (flags_name) != type_map.end ())
	error (_("re-definition of type %s."), name_str.c_str ());

      /* The fields lie between the first brace and the last one.  */
      size_t open = type_str.find ('{');
      // The body can contain braces of its own when a field defines an enumeration in place, so
      // the end is searched from the back; stopping at the first closing brace would cut the field
      // list short.
      size_t close = type_str.find_last_of ('}');
      std::string_view fields = type_str.substr (open + 1, close - open - 1);
      // Leading blanks must go because the field pattern is anchored at the start and does not
      // skip them. A body of nothing but blanks becomes an empty list, which gives a flags type
      // without fields.
      size_t lead = fields.find_first_not_of (" \t");
      fields = lead == std::string_view::npos ? std::string_view ()
	: fields.substr (lead);

      auto flags_type
	= std::make_unique<amd_dbgapi_register_type_flags> (bits, name);
      parse_amd_dbgapi_register_type_flags_fields (*flags_type, bits, name,
						   fields, type_map);
      // Entered after its fields have been parsed, so a parse error leaves no half-filled flags
      // type in the map.
      auto inserted = type_map.emplace (flags_name, std::move (flags_type));
      return *inserted.first->second;
    }

  if (type_str.substr (0, 4) == "enum")
    {
      static regex_t regex;
      static bool done;
      const regex_t &re
	= compile_regex (&regex, &done,
			 "^enum[ \t]+([A-Za-z0-9_.]+)[ \t]*(\\{[ \t]*([^}]*)})?",
			 _("Error in AMDGPU register type enum regex"));

      // Group 1 is the name, 2 the whole body in braces, and 3 the list inside them. As with
      // flags, a missing group 2 means a reference to an enumeration defined earlier.
      regmatch_t m[4];
      if (!match_at_start (re, type_str, m, 4))
	error (_("Failed to parse flags type string"));

      std::string_view name = match_group (type_str, m, 1);
      std::string name_str (name);
      std::string enum_name
	= amd_dbgapi_register_type_enum::make_lookup_name (name);

      if (m[2].rm_so < 0)
	{
	  auto it = type_map.find (enum_name);
	  if (it == type_map.end ())
	    error (_("reference to unknown type %s"), name_str.c_str ());
	  if (it->second->kind () != amd_dbgapi_register_type::kind::ENUM)
	    error (_("type mismatch"));
	  return *it->second;
	}

      // A second definition is refused even if it is identical; repeated uses have to name the
      // type without a body.
      if (type_map.find (enum_name) != type_map.end ())
	error (_("re-definition of type %s"), name_str.c_str ());

      auto enum_type = std::make_unique<amd_dbgapi_register_type_enum> (name);
      parse_amd_dbgapi_register_type_enum_fields (*enum_type,
						  match_group (type_str, m, 3));
      auto inserted = type_map.emplace (enum_name, std::move (enum_type));
      return *inserted.first->second;
    }

  return parse_amd_dbgapi_register_type_scalar (type_str, type_map);
}

// Builds the debugger type by recursion over vector elements and flag fields. Names are copied to
// the vector's obstack because the parsed types die with their map when
// amdgpu_register_type_from_string returns, while the result is kept by the tdep.
static struct type *
amd_dbgapi_register_type_to_vorn_type (const amd_dbgapi_register_type &type,
				       struct vornarch *vornarch)
{
  switch (type.kind ())
    {
    case amd_dbgapi_register_type::kind::INTEGER:
      {
	const auto &integer_type
	  = static_cast<const amd_dbgapi_register_type_integer &> (type);
	switch (integer_type.bit_size ())
	  {
	  case 32:
	    return (integer_type.is_unsigned ()
		    ? builtin_type (vornarch)->builtin_uint32
		    : builtin_type (vornarch)->builtin_int32);
	  case 64:
	    return (integer_type.is_unsigned ()
		    ? builtin_type (vornarch)->builtin_uint64
		    : builtin_type (vornarch)->builtin_int64);
	  default:
	    internal_error (_("%s: invalid bit size"), __func__);
	  }
      }

    case amd_dbgapi_register_type::kind::VECTOR:
      {
	const auto &vector_type
	  = static_cast<const amd_dbgapi_register_type_vector &> (type);
	struct type *element_type
	  = amd_dbgapi_register_type_to_vorn_type (vector_type.element_type (),
						   vornarch);
	return init_vector_type (element_type, vector_type.count ());
      }

    case amd_dbgapi_register_type::kind::FLOAT:
      return builtin_type (vornarch)->builtin_float;

    case amd_dbgapi_register_type::kind::DOUBLE:
      return builtin_type (vornarch)->builtin_double;

    case amd_dbgapi_register_type::kind::CODE_PTR:
      return builtin_type (vornarch)->builtin_func_ptr;

    case amd_dbgapi_register_type::kind::FLAGS:
      {
	const auto &flags_type
	  = static_cast<const amd_dbgapi_register_type_flags &> (type);
	struct type *vorn_type
	  = arch_flags_type (vornarch,
			     vornarch_obstack_strdup
			       (vornarch, flags_type.name ().c_str ()),
			     flags_type.bit_size ());

	for (const auto &field : flags_type)
	  {
	    const char *field_name
	      = vornarch_obstack_strdup (vornarch, field.name.c_str ());
	    // No type means a single flag bit. A typed field passes its width instead of its end: bits
	    // 4 to 7 give 7 - 4 + 1 = 4.
	    if (field.type == nullptr)
	      {
		vorn_assert (field.bit_pos_start == field.bit_pos_end);
		append_flags_type_flag (vorn_type, field.bit_pos_start,
					field_name);
	      }
	    else
	      {
		struct type *field_type
		  = amd_dbgapi_register_type_to_vorn_type (*field.type,
							   vornarch);
		vorn_assert (field_type != nullptr);
		append_flags_type_field
		  (vorn_type, field.bit_pos_start,
		   field.bit_pos_end - field.bit_pos_start + 1,
		   field_type, field_name);
	      }
	  }
	return vorn_type;
      }

    case amd_dbgapi_register_type::kind::ENUM:
      {
	const auto &enum_type
	  = static_cast<const amd_dbgapi_register_type_enum &> (type);
	struct type *vorn_type
	  = arch_type (vornarch, TYPE_CODE_ENUM, enum_type.bit_size (),
		       vornarch_obstack_strdup (vornarch,
						enum_type.name ().c_str ()));
	vorn_type->alloc_fields (enum_type.size ());
	// Values are parsed as unsigned numbers, so the type is marked unsigned to keep a value with
	// the top bit set from being shown as negative.
	vorn_type->set_is_unsigned (true);
	for (size_t i = 0; i < enum_type.size (); ++i)
	  {
	    const auto &enumerator = enum_type[i];
	    vorn_type->field (i).set_name
	      (vornarch_obstack_strdup (vornarch, enumerator.name.c_str ()));
	    vorn_type->field (i).set_loc_enumval (enumerator.value);
	  }
	return vorn_type;
      }
    }

  internal_error (_("%s: unhandled amd_dbgapi_register_type kind"),
		  __func__);
}

struct type *
amdgpu_register_type_from_string (struct vornarch *vornarch,
				  std::string_view text)
{
  /* A fresh map per string: a string refers only to the flags and
     enumerations it defines itself.  */
  amd_dbgapi_register_type_map type_map;
  const amd_dbgapi_register_type &register_type
    = parse_amd_dbgapi_register_type (text, type_map);
  // The conversion must finish before TYPE_MAP goes out of scope, since REGISTER_TYPE is a
  // reference into it.
  return amd_dbgapi_register_type_to_vorn_type (register_type, vornarch);
}

// Types are built on first use and kept in the tdep, so the library is asked and its text parsed
// at most once per register that succeeds. If the query or the parse raises an error, the slot
// stays null and the next call tries again. REGNUM must be a raw register number below the count
// set at initialization.
struct type *
amdgpu_register_type (struct vornarch *vornarch, int regnum)
{
  amdgpu_vornarch_tdep *tdep = get_amdgpu_vornarch_tdep (vornarch);

  if (tdep->register_types[regnum] == nullptr)
    {
      char *bytes;
      amd_dbgapi_status_t status
	= amd_dbgapi_register_get_info (tdep->register_ids[regnum],
					AMD_DBGAPI_REGISTER_INFO_TYPE,
					sizeof (bytes), &bytes);
      if (status != AMD_DBGAPI_STATUS_SUCCESS)
	error (_("Failed to get register type from amd-dbgapi"));

      // The text is the caller's to free; the holder does so even when parsing raises an error.
      vorn::unique_xmalloc_ptr<char> bytes_holder (bytes);
      tdep->register_types[regnum]
	= amdgpu_register_type_from_string (vornarch,
					    bytes != nullptr ? bytes : "");
      vorn_assert (tdep->register_types[regnum] != nullptr);
    }

  return tdep->register_types[regnum];
}

/* Frames.  */

struct amdgpu_frame_cache
{
  CORE_ADDR base;
  CORE_ADDR pc;
};

static amdgpu_frame_cache *
get_amdgpu_frame_cache (frame_info_ptr this_frame, void **this_cache)
{
  // The first call for a frame fills the cache, and later calls return the same object. It lives
  // on the frame obstack, so nobody frees it by hand.
  if (*this_cache != nullptr)
    return (amdgpu_frame_cache *) *this_cache;

  amdgpu_frame_cache *cache = FRAME_OBSTACK_ZALLOC<amdgpu_frame_cache> ();
  *this_cache = cache;
  cache->pc = get_frame_func (this_frame);
  cache->base = 0;
  return cache;
}

static void
amdgpu_frame_this_id (frame_info_ptr this_frame, void **this_cache,
		      frame_id *this_id)
{
  amdgpu_frame_cache *cache = get_amdgpu_frame_cache (this_frame, this_cache);

  /* Without call-frame information this frame is the outermost one.  */
  if (get_frame_type (this_frame) == INLINE_FRAME)
    *this_id = frame_id_build (cache->base, cache->pc);
  else
    *this_id = outer_frame_id;

  frame_debug_printf ("this_frame=%d, type=%d, this_id=%s",
		      frame_relative_level (this_frame),
		      get_frame_type (this_frame),
		      this_id->to_string ().c_str ());
}

// Identifies a dummy frame by its pc alone, with a stack address of 0, because the vector declares
// no stack pointer register to take one from.
static frame_id
amdgpu_dummy_id (struct vornarch *vornarch, frame_info_ptr this_frame)
{
  return frame_id_build (0, get_frame_pc (this_frame));
}

// Each register is reported as unchanged from this frame, as there is no call-frame information
// that would say where it was saved.
static struct value *
amdgpu_frame_prev_register (frame_info_ptr this_frame, void **this_cache,
			    int regnum)
{
  return frame_unwind_got_register (this_frame, regnum, regnum);
}

// The last resort among the unwinders. It uses the default sniffer and knows nothing about saved
// registers, so it has to be appended after the DWARF unwinders, as amdgpu_vornarch_init does, or
// it would be tried before them.
static const frame_unwind amdgpu_frame_unwind = {
  "amdgpu",
  NORMAL_FRAME,
  default_frame_unwind_stop_reason,
  amdgpu_frame_this_id,
  amdgpu_frame_prev_register,
  nullptr,
  default_frame_sniffer,
  nullptr,
  nullptr,
};

/* Return values, placed in the vector registers of the lane in
   focus.  */

#define AMDGCN_MAX_NUM_REGS_FOR_ARGS_RET 32
// These two are DWARF numbers of the first vector register, one for each wave size, not raw
// register numbers. amdgcn_return_value_load_store picks one by the lane count and maps it with
// amdgpu_dwarf_reg_to_regnum.
#define AMDGCN_VGPR0_WAVE32_REGNUM 1536
#define AMDGCN_VGPR0_WAVE64_REGNUM 2560

// Works out how a value is spread over consecutive 32-bit register slots. The constructor walks
// the type once; afterwards the list of parts says which bytes of the value go to which slot.
// Building it touches no registers, so it can also be used just to count how many registers a type
// would take.
class amdgcn_arg_placement
{
public:
  struct part_placement
  {
    // Byte offset in the value's own buffer. SIZE is the number of value bytes in the slot, at
    // most 4, and REGNO counts from the first return register, not from raw register 0.
    int offset;
    int size;
    int regno;
    bool sign_extend;
  };

  amdgcn_arg_placement (struct type *type, bool packed)
  {
    alloc_for_type (type, 0, packed);
  }

  const std::vector<part_placement> &allocation () const
  { return m_allocation; }

private:
  // The slot number is the number of parts so far, so each part takes the next register and the
  // order of the calls is the register order.
  void add (int offset, int size, bool sign_extend)
  {
    m_allocation.push_back ({ offset, size, (int) m_allocation.size (),
			      sign_extend });
  }

  // Cuts LENGTH bytes into slots of four with a shorter last one: 10 bytes give parts of 4, 4 and
  // 2 at offsets 0, 4 and 8. A length of 0 adds no part.
  void packed (int offset, ULONGEST length)
  {
    for (ULONGEST done = 0; done < length; done += 4)
      add (offset + done, std::min<ULONGEST> (4, length - done), false);
  }

  void alloc_for_type (struct type *type, int offset, bool pack);

  std::vector<part_placement> m_allocation;
};

// Whether a value narrower than a register is widened with its sign. Plain char, which has no
// signedness of its own, is not, and an enumeration follows its underlying type when that is
// known.
static bool
sign_extends (struct type *type)
{
  switch (type->code ())
    {
    case TYPE_CODE_INT:
      return !type->is_unsigned ();
    case TYPE_CODE_CHAR:
      return !type->is_unsigned () && !type->has_no_signedness ();
    case TYPE_CODE_ENUM:
      return (type->target_type () != nullptr
	      ? sign_extends (check_typedef (type->target_type ()))
	      : !type->is_unsigned ());
    default:
      return false;
    }
}

// Appends the parts of TYPE, whose first byte lies at OFFSET in the whole value. Packed, the bytes
// fill registers without regard to members. Unpacked, each scalar member starts a new register: a
// struct of char and double, 16 bytes long, takes three, with the char at offset 0 and the
// double's halves at 8 and 12.
void
amdgcn_arg_placement::alloc_for_type (struct type *type, int offset,
				      bool pack)
{
  type = check_typedef (type);

  if (pack)
    {
      packed (offset, type->length ());
      return;
    }

  switch (type->code ())
    {
    case TYPE_CODE_ARRAY:
      {
	if (type->is_vector () && type->length () <= 2)
	  {
	    add (offset, 2, false);
	    return;
	  }
	struct type *element_type = check_typedef (type->target_type ());
	// The element is laid out once on its own, and its parts are then repeated for each index.
	// Just offset, size and sign are reused; add hands out fresh slot numbers, so the element's
	// own numbering does not matter.
	amdgcn_arg_placement element (element_type, false);
	ULONGEST element_length = element_type->length ();
	unsigned align = type_align (element_type);
	// Rounds the element up to its alignment: length 6 with alignment 4 gives padding (4 - 2) % 4
	// = 2 and a stride of 8. The outer modulo makes the padding 0 for a length that is already a
	// multiple. An alignment of 0 adds none.
	ULONGEST padding
	  = align == 0 ? 0 : (align - element_length % align) % align;
	ULONGEST stride = element_length + padding;
	// A zero stride would keep the loop below from ever advancing.
	if (stride == 0)
	  return;
	for (ULONGEST o = 0; o < type->length (); o += stride)
	  for (const part_placement &part : element.allocation ())
	    add (offset + o + part.offset, part.size, part.sign_extend);
	return;
      }

    case TYPE_CODE_STRUCT:
      {
	bool any = false;
	for (int i = 0; i < type->num_fields (); ++i)
	  {
	    const struct field &field = type->field (i);
	    if (field.bitsize () != 0)
	      {
		// Neighbouring bit-fields are gathered into one run and packed together instead of taking
		// a register each. Widths of 3, 5 and 10 bits add up to 18, which rounds up to 3 bytes in
		// one register. The run must start on a byte boundary.
		int field_num = i;
		vorn_assert (type->field (field_num).loc_bitpos () % HOST_CHAR_BIT == 0);
		int first = i;
		LONGEST bits = 0;
		for (; i < type->num_fields () && type->field (i).bitsize () != 0;
		     ++i)
		  bits += type->field (i).bitsize ();
		// The inner loop stops one past the run, and the outer loop will increment again; without
		// this step the member after the run would be skipped.
		--i;
		packed (offset + type->field (first).loc_bitpos () / 8,
			(bits + 7) / 8);
		any = true;
		continue;
	      }
	    // Static members have no storage in the object, so they take no register and do not count
	    // as content.
	    if (field_is_static (&field))
	      continue;
	    vorn_assert (field.loc_bitpos () % HOST_CHAR_BIT == 0);
	    alloc_for_type (field.type (), offset + field.loc_bitpos () / 8,
			    false);
	    any = true;
	  }
	// A struct with nothing to place still takes one slot of one byte, so an empty member shifts
	// the registers of the members after it.
	if (!any)
	  {
	    if (type->length () != 1)
	      warning (_("Empty struct should have a length of 1 byte.  "
			 "Assuming a size of 1 for ABI purposes."));
	    add (offset, 1, false);
	  }
	return;
      }

    default:
      // Small integers get a register of their own and keep their sign when it is widened.
      // Everything else, including small non-integers, unions and wide scalars, is cut into
      // four-byte slots without extension.
      if (is_integral_type (type) && type->length () <= 3)
	add (offset, type->length (), sign_extends (type));
      else
	packed (offset, type->length ());
    }
}

// Recognizes a struct whose last member is an array without an upper bound. At least two members
// are required, so a struct holding nothing but such an array does not count.
static bool
has_flexible_array_member (struct type *type)
{
  if (type->code () != TYPE_CODE_STRUCT || type->num_fields () < 2)
    return false;
  struct type *last
    = check_typedef (type->field (type->num_fields () - 1).type ());
  if (last->code () != TYPE_CODE_ARRAY)
    return false;
  struct type *index = last->index_type ();
  vorn_assert (index != nullptr);
  return index->bounds ()->high.kind () == PROP_UNDEFINED;
}

// Also true for a struct with no members at all, since the loop then finds nothing to object to.
static bool
has_only_static_fields (struct type *type)
{
  for (int i = 0; i < type->num_fields (); ++i)
    if (!field_is_static (&type->field (i)))
      return false;
  return true;
}

// Copies a value between a buffer and the return registers of the lane in focus: into READBUF if
// it is given, otherwise out of WRITEBUF, so one of the two must be non-null. REGCACHE must belong
// to a GPU wave, because the register choice depends on its lane count.
static void
amdgcn_return_value_load_store (struct vornarch *vornarch,
				struct regcache *regcache,
				const amdgcn_arg_placement &placement,
				vorn_byte *readbuf, const vorn_byte *writebuf)
{
  vorn_assert (regcache != nullptr);
  vorn_assert (ptid_is_gpu (regcache->ptid ()));

  size_t lane_count;
  if (amd_dbgapi_wave_get_info (get_amd_dbgapi_wave_id (regcache->ptid ()),
				AMD_DBGAPI_WAVE_INFO_LANE_COUNT,
				sizeof (lane_count), &lane_count)
      != AMD_DBGAPI_STATUS_SUCCESS)
    error (_("Failed to fetch the number of lanes for current wave"));

  int dwarf_reg;
  if (lane_count == 32)
    dwarf_reg = AMDGCN_VGPR0_WAVE32_REGNUM;
  else if (lane_count == 64)
    dwarf_reg = AMDGCN_VGPR0_WAVE64_REGNUM;
  else
    error (_("Unsupported wave length"));
  // Parts are addressed as first_regnum plus the slot number, which relies on the vector registers
  // having consecutive raw numbers.
  int first_regnum = amdgpu_dwarf_reg_to_regnum (vornarch, dwarf_reg);
  vorn_assert (first_regnum != -1);

  thread_info *thread
    = find_thread_ptid (current_inferior (), regcache->ptid ());
  // Each vector register holds one 32-bit element per lane, so lane 5 is found 20 bytes in. If the
  // wave has no thread object, lane 0 is used.
  int lane = thread != nullptr ? thread->current_simd_lane () : 0;

  for (const auto &part : placement.allocation ())
    {
      if (part.size == 0)
	continue;
      int regnum = first_regnum + part.regno;
      if (readbuf != nullptr)
	regcache->raw_read_part (regnum, lane * 4, part.size,
				 readbuf + part.offset);
      else
	{
	  // A write fills the lane's whole 32-bit element, so a short part is extended first: the
	  // signed byte 0xfe becomes 0xfffffffe, while an unsigned one becomes 0x000000fe. A read
	  // copies just the part's own bytes and needs no extension.
	  vorn_byte bytes[4] = { 0, 0, 0, 0 };
	  memcpy (bytes, writebuf + part.offset, part.size);
	  if (part.sign_extend && part.size != 4
	      && (bytes[part.size - 1] & 0x80) != 0)
	    memset (bytes + part.size, 0xff, 4 - part.size);
	  regcache->raw_write_part (regnum, lane * 4, 4, bytes);
	}
    }
}

// Decides between registers and memory, and moves the value when it is in registers. With a null
// REGCACHE it just classifies the type. Types that are not trivially copyable, or end in a
// flexible array, go to memory; the rest use registers while they fit in 32 of them.
static enum return_value_convention
amdgpu_return_value (struct vornarch *vornarch, struct value *function,
		     struct type *type, struct regcache *regcache,
		     vorn_byte *readbuf, const vorn_byte *writebuf)
{
  vorn_assert (vornarch_bfd_arch_info (vornarch)->arch == bfd_arch_amdgcn);

  type = check_typedef (type);

  if (!language_pass_by_reference (type).trivially_copyable)
    return RETURN_VALUE_STRUCT_CONVENTION;

  if (has_flexible_array_member (type))
    return RETURN_VALUE_STRUCT_CONVENTION;

  // Nothing in such a value has to be moved, so the function returns before any register or buffer
  // is touched.
  if (type->code () == TYPE_CODE_STRUCT && has_only_static_fields (type))
    return RETURN_VALUE_REGISTER_CONVENTION;

  // Above 8 bytes each member or element is placed separately, and the limit counts registers, not
  // bytes: a struct holding char[33] needs 33 registers and is returned in memory, though it would
  // fit in 9 if packed.
  if (type->length () > 8)
    {
      amdgcn_arg_placement placement (type, false);
      if (placement.allocation ().size () > AMDGCN_MAX_NUM_REGS_FOR_ARGS_RET)
	return RETURN_VALUE_STRUCT_CONVENTION;
      if (regcache != nullptr)
	amdgcn_return_value_load_store (vornarch, regcache, placement,
					readbuf, writebuf);
      return RETURN_VALUE_REGISTER_CONVENTION;
    }

  if (regcache != nullptr)
    {
      // Aggregates of up to 8 bytes are packed: a struct of two shorts takes one register. Scalars
      // are laid out unpacked, so that small integers are widened to the full register.
      bool packed = (type->code () == TYPE_CODE_ARRAY
		     || type->code () == TYPE_CODE_STRUCT);
      amdgcn_arg_placement placement (type, packed);
      amdgcn_return_value_load_store (vornarch, regcache, placement, readbuf,
				      writebuf);
    }
  return RETURN_VALUE_REGISTER_CONVENTION;
}

/* Instruction printing through the library's decoder.  */

static amd_dbgapi_status_t
amdgpu_symbolizer (amd_dbgapi_symbolizer_id_t symbolizer_id,
		   amd_dbgapi_global_address_t address, char **symbol_text)
{
  // The id is the pointer that print_insn_amdgpu passed to the library, converted back. It stays
  // valid because the library calls this function during the decode call.
  vorn_disassemble_info *disasm
    = reinterpret_cast<vorn_disassemble_info *> (symbolizer_id);
  vorn_assert (disasm != nullptr);

  // Styling follows standard output, so addresses inside the instruction text are coloured like
  // the rest. The text is then duplicated, because this string object ends with the function.
  string_file string (vorn_stdout->can_emit_style_escape ());
  print_address (disasm->arch (), address, &string);
  *symbol_text = xstrdup (string.c_str ());
  return AMD_DBGAPI_STATUS_SUCCESS;
}

// Decodes and prints one instruction and returns its length in bytes, or -1 when no memory could
// be read or the architecture is unknown to the library. Undecodable bytes are printed as an
// illegal instruction with a length that leads to the next aligned address.
static int
print_insn_amdgpu (bfd_vma memaddr, struct disassemble_info *info)
{
  vorn_disassemble_info *di
    = static_cast<vorn_disassemble_info *> (info->application_data);
  struct vornarch *vornarch = di->arch ();

  /* Read as much as an instruction may be long, or what is there.  */
  size_t size = vornarch_max_insn_length (vornarch);
  // Near the end of readable memory a read of the longest instruction can fail although a shorter
  // one fits, so the size is lowered byte by byte until a read succeeds.
  std::vector<vorn_byte> buffer (size);
  while (size > 0
	 && info->read_memory_func (memaddr, buffer.data (), size, info) != 0)
    --size;
  if (size == 0)
    {
      info->memory_error_func (-1, memaddr, info);
      return -1;
    }

  amd_dbgapi_architecture_id_t architecture_id;
  if (!amdgpu_architecture_id (vornarch, &architecture_id))
    return -1;

  char *instruction_text = nullptr;
  // On entry the number of bytes available in the buffer, on return the length of the decoded
  // instruction, which becomes the result.
  amd_dbgapi_size_t instruction_size = size;
  if (amd_dbgapi_disassemble_instruction
	(architecture_id, memaddr, &instruction_size, buffer.data (),
	 &instruction_text,
	 reinterpret_cast<amd_dbgapi_symbolizer_id_t> (di),
	 amdgpu_symbolizer) != AMD_DBGAPI_STATUS_SUCCESS)
    {
      // The skip is computed from the address, not just taken as the alignment: with alignment 4,
      // 0x1000 skips 4 bytes, while 0x1002 skips 2 and is aligned again.
      size_t alignment;
      if (amd_dbgapi_architecture_get_info
	    (architecture_id,
	     AMD_DBGAPI_ARCHITECTURE_INFO_MINIMUM_INSTRUCTION_ALIGNMENT,
	     sizeof (alignment), &alignment) != AMD_DBGAPI_STATUS_SUCCESS
	  || alignment == 0)
	error (_("amd_dbgapi_architecture_get_info failed"));

      info->fprintf_func (info->stream, "<illegal instruction>");
      /* Resume at the next possible instruction start.  */
      return align_up (memaddr + 1, alignment) - memaddr;
    }

  info->fprintf_func (info->stream, "%s", instruction_text);
  // The library allocates the text and leaves it to the caller to free.
  free (instruction_text);
  return instruction_size;
}

/* Creating a vector.  */

static bool
amdgpu_supports_arch_info (const struct bfd_arch_info *info)
{
  amd_dbgapi_architecture_id_t architecture_id;
  amd_dbgapi_status_t status
    = amd_dbgapi_get_architecture (info->mach, &architecture_id);
  // An uninitialized library would answer with a failure that looks like "architecture not
  // supported", so that status is caught here as a programming error.
  vorn_assert (status != AMD_DBGAPI_STATUS_ERROR_NOT_INITIALIZED);
  return status == AMD_DBGAPI_STATUS_SUCCESS;
}

// Builds the vector for one GPU machine, or returns an existing one that matches INFO. Nearly
// everything about registers, breakpoints and address spaces is queried from the library. Failures
// up to the register set-up warn and return null, so no vector results; failures after it raise an
// error.
static struct vornarch *
amdgpu_vornarch_init (struct vornarch_info info, struct vornarch_list *arches)
{
  arches = vornarch_list_lookup_by_info (arches, &info);
  if (arches != nullptr)
    return arches->vornarch;

  amdgpu_vornarch_tdep *tdep = new amdgpu_vornarch_tdep;
  // The vector takes ownership of the tdep, and the raw pointer stays usable for filling it in.
  // Freeing the vector therefore frees the tdep too.
  struct vornarch *vornarch = vornarch_alloc (&info, vornarch_tdep_up (tdep));
  /* Any way out without a vector frees the half-built one.  */
  std::unique_ptr<struct vornarch, void (*) (struct vornarch *)>
    vornarch_holder (vornarch, vornarch_free);

  set_vornarch_char_signed (vornarch, 0);
  set_vornarch_ptr_bit (vornarch, 64);
  set_vornarch_addr_bit (vornarch, 64);
  set_vornarch_short_bit (vornarch, 16);
  set_vornarch_int_bit (vornarch, 32);
  set_vornarch_long_bit (vornarch, 64);
  set_vornarch_long_long_bit (vornarch, 64);
  set_vornarch_float_bit (vornarch, 32);
  set_vornarch_double_bit (vornarch, 64);
  set_vornarch_long_double_bit (vornarch, 128);
  set_vornarch_half_format (vornarch, floatformats_ieee_half);
  set_vornarch_float_format (vornarch, floatformats_ieee_single);
  set_vornarch_double_format (vornarch, floatformats_ieee_double);
  set_vornarch_long_double_format (vornarch, floatformats_ieee_double);

  set_vornarch_integer_to_address (vornarch, amdgpu_integer_to_address);
  set_vornarch_address_space_id_from_core_address
    (vornarch, amdgpu_address_space_id_from_core_address);
  set_vornarch_segment_address_from_core_address
    (vornarch, amdgpu_segment_address_from_core_address);
  set_vornarch_segment_address_to_core_address
    (vornarch, amdgpu_segment_address_to_core_address);
  set_vornarch_address_spaces (vornarch, amdgpu_address_spaces);
  set_vornarch_address_scope (vornarch, amdgpu_address_scope);
  set_vornarch_get_watchable_aliases (vornarch, amdgpu_get_watchable_aliases);
  set_vornarch_skip_prologue (vornarch, amdgpu_skip_prologue);
  /* The GPU stack grows towards higher addresses.  */
  set_vornarch_inner_than (vornarch, core_addr_greaterthan);

  // The order counts: unwinders are tried in the order they were appended, so the DWARF ones must
  // come before the fallback.
  dwarf2_append_unwinders (vornarch);
  frame_unwind_append_unwinder (vornarch, &amdgpu_frame_unwind);
  set_vornarch_dummy_id (vornarch, amdgpu_dummy_id);
  set_vornarch_pointer_to_address (vornarch, amdgpu_pointer_to_address);
  set_vornarch_address_class_type_flags (vornarch,
					 amdgpu_address_class_type_flags);
  set_vornarch_address_class_type_flags_to_name
    (vornarch, amdgpu_address_class_type_flags_to_name);

  amd_dbgapi_architecture_id_t architecture_id;
  if (amd_dbgapi_get_architecture (info.bfd_arch_info->mach, &architecture_id)
      != AMD_DBGAPI_STATUS_SUCCESS)
    {
      warning (_("Failed to get architecture from amd-dbgapi"));
      return nullptr;
    }

  /* Register classes become register groups.  */
  {
    size_t count;
    amd_dbgapi_register_class_id_t *class_ids;
    if (amd_dbgapi_architecture_register_class_list (architecture_id, &count,
						     &class_ids)
	!= AMD_DBGAPI_STATUS_SUCCESS)
      {
	warning (_("Failed to get register class list from amd-dbgapi"));
	return nullptr;
      }
    // The list is allocated by the library for the caller; the holder frees it on the early
    // returns as well.
    vorn::unique_xmalloc_ptr<amd_dbgapi_register_class_id_t>
      class_ids_holder (class_ids);

    for (size_t i = 0; i < count; ++i)
      {
	char *name;
	if (amd_dbgapi_architecture_register_class_get_info
	      (class_ids[i], AMD_DBGAPI_REGISTER_CLASS_INFO_NAME,
	       sizeof (name), &name) != AMD_DBGAPI_STATUS_SUCCESS)
	  {
	    warning (_("Failed to get register class name from amd-dbgapi"));
	    return nullptr;
	  }
	vorn::unique_xmalloc_ptr<char> name_holder (name);

	auto inserted = tdep->register_class_map.emplace (name, class_ids[i]);
	// Groups are matched to classes by name, so two classes with one name could not be told apart.
	vorn_assert (inserted.second);

	/* A library class named like a predefined group is served by
	   it.  */
	if (reggroup_find (vornarch, name) == nullptr)
	  reggroup_add (vornarch,
			reggroup_vornarch_new (vornarch, name, USER_REGGROUP));
      }
  }

  /* Registers.  */
  {
    size_t count;
    amd_dbgapi_register_id_t *register_ids;
    if (amd_dbgapi_architecture_register_list (architecture_id, &count,
					       &register_ids)
	!= AMD_DBGAPI_STATUS_SUCCESS)
      {
	warning (_("Failed to get register list from amd-dbgapi"));
	return nullptr;
      }
    vorn::unique_xmalloc_ptr<amd_dbgapi_register_id_t>
      register_ids_holder (register_ids);

    // The position in this list becomes the raw register number. The ids, properties, names and
    // types are parallel vectors indexed by that number and have to keep the same length.
    tdep->register_ids.insert (tdep->register_ids.end (), &register_ids[0],
			       &register_ids[count]);
    tdep->register_properties.resize (count,
				      AMD_DBGAPI_REGISTER_PROPERTY_NONE);
    for (size_t regnum = 0; regnum < count; ++regnum)
      if (amd_dbgapi_register_get_info
	    (register_ids[regnum], AMD_DBGAPI_REGISTER_INFO_PROPERTIES,
	     sizeof (tdep->register_properties[regnum]),
	     &tdep->register_properties[regnum]) != AMD_DBGAPI_STATUS_SUCCESS)
	{
	  warning (_("Failed to get register properties from amd-dbgapi"));
	  return nullptr;
	}

    set_vornarch_num_regs (vornarch, count);
    set_vornarch_num_pseudo_regs (vornarch, 0);
    tdep->register_names.resize (count);
    tdep->register_types.resize (count);

    for (size_t i = 0; i < count; ++i)
      {
	// The reverse map, from library id to raw number. It has to be filled before the pc register
	// is looked up further down.
	tdep->regnum_map.emplace (tdep->register_ids[i], i);

	char *bytes;
	if (amd_dbgapi_register_get_info (tdep->register_ids[i],
					  AMD_DBGAPI_REGISTER_INFO_NAME,
					  sizeof (bytes), &bytes)
	    == AMD_DBGAPI_STATUS_SUCCESS)
	  {
	    // A register whose name cannot be read keeps an empty name and is not treated as a
	    // failure.
	    tdep->register_names[i] = bytes;
	    free (bytes);
	  }

	uint64_t dwarf_num;
	if (amd_dbgapi_register_get_info (tdep->register_ids[i],
					  AMD_DBGAPI_REGISTER_INFO_DWARF,
					  sizeof (dwarf_num), &dwarf_num)
	    == AMD_DBGAPI_STATUS_SUCCESS)
	  {
	    // The table grows to the highest DWARF number seen, and new slots start as -1. If register
	    // 16 is followed by 18, slot 17 keeps -1 and is reported as unmapped. Registers without a
	    // DWARF number are left out.
	    if (dwarf_num >= tdep->dwarf_regnum_to_vorn_regnum.size ())
	      tdep->dwarf_regnum_to_vorn_regnum.resize (dwarf_num + 1, -1);
	    tdep->dwarf_regnum_to_vorn_regnum[dwarf_num] = i;
	  }
      }

    amd_dbgapi_register_id_t pc_register_id;
    if (amd_dbgapi_architecture_get_info
	  (architecture_id, AMD_DBGAPI_ARCHITECTURE_INFO_PC_REGISTER,
	   sizeof (pc_register_id), &pc_register_id)
	!= AMD_DBGAPI_STATUS_SUCCESS)
      {
	warning (_("Failed to get PC register from amd-dbgapi"));
	return nullptr;
      }

    // emplace leaves an existing entry alone and returns it, so this yields the raw number that
    // the loop above stored for the pc register.
    set_vornarch_pc_regnum (vornarch,
			    tdep->regnum_map.emplace (pc_register_id, 0)
			      .first->second);
    // The value -1 says that the vector has no status, stack pointer or floating-point register,
    // so generic code must not expect one.
    set_vornarch_ps_regnum (vornarch, -1);
    set_vornarch_sp_regnum (vornarch, -1);
    set_vornarch_fp0_regnum (vornarch, -1);

    set_vornarch_dwarf2_reg_to_regnum (vornarch, amdgpu_dwarf_reg_to_regnum);
    set_vornarch_return_value (vornarch, amdgpu_return_value);
    set_vornarch_register_name (vornarch, amdgpu_register_name);
    set_vornarch_register_type (vornarch, amdgpu_register_type);
    set_vornarch_register_reggroup_p (vornarch, amdgpu_register_reggroup_p);
    set_vornarch_print_insn (vornarch, print_insn_amdgpu);
  }

  /* From here a failed query is an error.  */
  size_t max_insn_length = 0;
  if (amd_dbgapi_architecture_get_info
	(architecture_id,
	 AMD_DBGAPI_ARCHITECTURE_INFO_LARGEST_INSTRUCTION_SIZE,
	 sizeof (max_insn_length), &max_insn_length)
      != AMD_DBGAPI_STATUS_SUCCESS)
    error (_("amd_dbgapi_architecture_get_info failed"));
  // print_insn_amdgpu sizes its read buffer with this value.
  set_vornarch_max_insn_length (vornarch, max_insn_length);

  set_vornarch_active_lanes_mask (vornarch, amdgpu_active_lanes_mask);
  set_vornarch_supported_lanes_count (vornarch, amdgpu_supported_lanes_count);
  set_vornarch_used_lanes_count (vornarch, amdgpu_used_lanes_count);

  if (amd_dbgapi_architecture_get_info
	(architecture_id,
	 AMD_DBGAPI_ARCHITECTURE_INFO_BREAKPOINT_INSTRUCTION_SIZE,
	 sizeof (tdep->breakpoint_instruction_size),
	 &tdep->breakpoint_instruction_size) != AMD_DBGAPI_STATUS_SUCCESS)
    error (_("amd_dbgapi_architecture_get_info failed"));

  vorn_byte *bytes;
  if (amd_dbgapi_architecture_get_info
	(architecture_id, AMD_DBGAPI_ARCHITECTURE_INFO_BREAKPOINT_INSTRUCTION,
	 sizeof (bytes), &bytes) != AMD_DBGAPI_STATUS_SUCCESS)
    error (_("amd_dbgapi_architecture_get_info failed"));
  // From here the tdep owns the buffer and frees it in its destructor.
  tdep->breakpoint_instruction_bytes = bytes;

  set_vornarch_breakpoint_kind_from_pc (vornarch,
					amdgpu_breakpoint_kind_from_pc);
  set_vornarch_sw_breakpoint_from_kind (vornarch,
					amdgpu_sw_breakpoint_from_kind);

  amd_dbgapi_size_t pc_adjust;
  if (amd_dbgapi_architecture_get_info
	(architecture_id,
	 AMD_DBGAPI_ARCHITECTURE_INFO_BREAKPOINT_INSTRUCTION_PC_ADJUST,
	 sizeof (pc_adjust), &pc_adjust) != AMD_DBGAPI_STATUS_SUCCESS)
    error (_("amd_dbgapi_architecture_get_info failed"));
  // How far the reported pc lies beyond a breakpoint once it has been hit; generic code subtracts
  // it to get back to the breakpoint's address.
  set_vornarch_decr_pc_after_break (vornarch, pc_adjust);

  /* Address spaces.  */
  {
    size_t count;
    amd_dbgapi_address_space_id_t *address_spaces;
    if (amd_dbgapi_architecture_address_space_list (architecture_id, &count,
						    &address_spaces)
	!= AMD_DBGAPI_STATUS_SUCCESS)
      error (_("amd_dbgapi_architecture_address_space_list failed"));
    vorn::unique_xmalloc_ptr<amd_dbgapi_address_space_id_t>
      address_spaces_holder (address_spaces);

    for (size_t i = 0; i < count; ++i)
      {
	char *address_space_name;
	if (amd_dbgapi_address_space_get_info
	      (address_spaces[i], AMD_DBGAPI_ADDRESS_SPACE_INFO_NAME,
	       sizeof (address_space_name), &address_space_name)
	    != AMD_DBGAPI_STATUS_SUCCESS)
	  error (_("amd_dbgapi_address_space_get_info (name) failed"));
	vorn_assert (address_space_name != nullptr);
	vorn::unique_xmalloc_ptr<char> name_holder (address_space_name);

	uint64_t dwarf_value;
	if (amd_dbgapi_address_space_get_info
	      (address_spaces[i], AMD_DBGAPI_ADDRESS_SPACE_INFO_DWARF,
	       sizeof (dwarf_value), &dwarf_value)
	    != AMD_DBGAPI_STATUS_SUCCESS)
	  error (_("amd_dbgapi_address_space_get_info (dwarf) failed"));

	tdep->address_spaces.emplace_back (dwarf_value, address_space_name);
      }
  }

  // Releasing the holder is what keeps the finished vector alive; each earlier return or error
  // leaves it in charge and frees the vector.
  return vornarch_holder.release ();
}

/* GPU code objects open as generic ELF files; their header names the
   HSA OS ABI.  */

static enum vorn_osabi
amdgpu_osabi_sniffer (bfd *abfd)
{
  return is_amdgcn_bfd (abfd) ? VORN_OSABI_AMDGPU_HSA : VORN_OSABI_UNKNOWN;
}

void _initialize_amdgpu_tdep ();
void
_initialize_amdgpu_tdep ()
{
  // The sniffer is registered for the unknown architecture, because it has to look at ELF files
  // before they are known to be GPU code.
  vornarch_register_osabi_sniffer (bfd_arch_unknown, bfd_target_elf_flavour,
				   amdgpu_osabi_sniffer);
  // The support check is registered next to the init function, so a machine number unknown to the
  // installed library can be turned down without building a vector.
  vornarch_register (bfd_arch_amdgcn, amdgpu_vornarch_init, nullptr,
		     amdgpu_supports_arch_info);
}
