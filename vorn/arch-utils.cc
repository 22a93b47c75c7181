// The default hooks of new architecture vectors and the utilities families
// install, the current architecture of the current inferior, and the
// "set architecture", "set endian" and "set debug arch" settings.

#include "vorn/defs.h"
#include "vorn/arch-utils.h"

#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/frame.h"
#include "vorn/inferior.h"
#include "vorn/language.h"
#include "vorn/objfiles.h"
#include "vorn/observable.h"
#include "vorn/progspace.h"
#include "vorn/regcache.h"
#include "vorn/target-descriptions.h"
#include "vorn/target.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vorn/version.h"
#include "vorn/vornarch-internal.h"
#include "vorn/vornarch-record.h"
#include "vorn/vorntypes.h"

#include <dis-asm.h>
#include <floatformat.h>

/* Defaults that answer constantly.  */

int
no_op_reg_to_regnum (struct vornarch *vornarch, int reg)
{
  // The debug number is taken as the register number itself, with no range check.
  return reg;
}

int
cannot_register_not (struct vornarch *vornarch, int regnum)
{
  // Zero answers "no" for every register, so a family with registers out of reach has to install
  // its own hook.
  return 0;
}

int
generic_convert_register_p (struct vornarch *vornarch, int regnum,
			    struct type *type)
{
  // No pair of register and type asks for a conversion; both arguments are ignored.
  return 0;
}

int
default_code_of_frame_writable (struct vornarch *vornarch,
				frame_info_ptr frame)
{
  return 1;
}

CORE_ADDR
core_addr_identity (struct vornarch *vornarch, CORE_ADDR addr)
{
  return addr;
}

CORE_ADDR
default_remove_non_address_bits (struct vornarch *vornarch, CORE_ADDR pointer)
{
  // All bits count as address bits. A family that keeps tags or other data in the upper bits of a
  // pointer must strip them in its own hook.
  return pointer;
}

CORE_ADDR
convert_from_func_ptr_addr_identity (struct vornarch *vornarch,
				     CORE_ADDR addr, struct target_ops *targ)
{
  // A function pointer is taken to hold the code address itself. A family whose pointers refer to
  // descriptors needs a hook that reads the real address, for which TARG is there.
  return addr;
}

int
default_remote_register_number (struct vornarch *vornarch, int regno)
{
  return regno;
}

int
default_stabs_argument_has_addr (struct vornarch *vornarch,
				 struct type *type)
{
  return 0;
}

CORE_ADDR
default_get_return_buf_addr (struct type *val_type, frame_info_ptr cur_frame)
{
  return 0;
}

CORE_ADDR
generic_skip_trampoline_code (frame_info_ptr frame, CORE_ADDR pc)
{
  return 0;
}

CORE_ADDR
generic_skip_solib_resolver (struct vornarch *vornarch, CORE_ADDR pc)
{
  return 0;
}

int
generic_in_solib_return_trampoline (struct vornarch *vornarch, CORE_ADDR pc,
				    const char *name)
{
  return 0;
}

bool
default_in_indirect_branch_thunk (struct vornarch *vornarch, CORE_ADDR pc)
{
  return false;
}

int
generic_stack_frame_destroyed_p (struct vornarch *vornarch, CORE_ADDR pc)
{
  return 0;
}

void
default_coff_make_msymbol_special (int val, struct minimal_symbol *msym)
{
}

void
default_make_symbol_special (struct symbol *sym, struct objfile *objfile)
{
}

CORE_ADDR
default_adjust_dwarf2_addr (CORE_ADDR pc)
{
  return pc;
}

CORE_ADDR
default_adjust_dwarf2_line (CORE_ADDR addr, int rel)
{
  // REL makes no difference: absolute and relative values come back unchanged alike.
  return addr;
}

bool
default_execute_dwarf_cfa_vendor_op (struct vornarch *vornarch, vorn_byte op,
				     struct dwarf2_frame_state *fs)
{
  // No vendor operation is recognized, and FS is left untouched.
  return false;
}

int
default_has_shared_address_space (struct vornarch *vornarch)
{
  return 0;
}

ULONGEST
default_type_align (struct vornarch *vornarch, struct type *type)
{
  return 0;
}

bool
default_tagged_address_p (struct vornarch *vornarch, struct value *address)
{
  return false;
}

bool
default_memtag_matches_p (struct vornarch *vornarch, struct value *address)
{
  // With no tags by default, no address can disagree with its tag, so the answer is true although
  // default_tagged_address_p says false.
  return true;
}

bool
default_set_memtags (struct vornarch *vornarch, struct value *address,
		     size_t length, const vorn::byte_vector &tags,
		     memtag_type tag_type)
{
  // Stores nothing and ignores TAGS, yet answers true; a true result from this hook does not prove
  // that any tag was written.
  return true;
}

struct value *
default_get_memtag (struct vornarch *vornarch, struct value *address,
		    memtag_type tag_type)
{
  // There is no tag to give, so a caller must be ready for a null value.
  return nullptr;
}

int
default_insn_is_call (struct vornarch *vornarch, CORE_ADDR addr)
{
  return 0;
}

int
default_insn_is_ret (struct vornarch *vornarch, CORE_ADDR addr)
{
  return 0;
}

int
default_insn_is_jump (struct vornarch *vornarch, CORE_ADDR addr)
{
  return 0;
}

int
default_vsyscall_range (struct vornarch *vornarch, struct mem_range *range)
{
  // RANGE is not filled in, so it must not be read after a zero result.
  return 0;
}

// Does nothing, where its partner default_infcall_mmap raises an error: with the two defaults
// together there is no block to release.
void
default_infcall_munmap (CORE_ADDR addr, CORE_ADDR size)
{
}

// Neither callback is called, not even the one meant to run before the loop, so a caller must not
// count on them for its set-up.
void
default_read_core_file_mappings
  (struct vornarch *vornarch, struct bfd *cbfd,
   read_core_file_mappings_pre_loop_ftype pre_loop_cb,
   read_core_file_mappings_loop_ftype loop_cb)
{
}

std::string
default_get_pc_address_flags (frame_info_ptr frame, CORE_ADDR pc)
{
  return "";
}

/* A CPU has no SIMD lanes and one flat, process-wide address space.  */

int
default_supported_lanes_count (struct vornarch *vornarch,
			       struct thread_info *tp)
{
  return 0;
}

arch_addr_space_id
default_address_space_id_from_core_address (CORE_ADDR address)
{
  // Space 0 for every address. With the next two functions, 0x1000 splits into space 0 and offset
  // 0x1000 and joins to 0x1000 again.
  return 0;
}

CORE_ADDR
default_segment_address_from_core_address (CORE_ADDR address)
{
  return address;
}

CORE_ADDR
default_segment_address_to_core_address (arch_addr_space_id address_space_id,
					 CORE_ADDR address)
{
  // A warning does not stop the call: space 3 with address 0x10 still returns 0x10, and the space
  // is lost.
  if (address_space_id != 0)
    warning (_("This architecture doesn't handle non-default address "
	       "spaces."));
  return address;
}

arch_addr_space_id
default_dwarf_address_space_to_address_space_id (LONGEST dwarf_addr_space)
{
  // The DWARF number becomes the id unchanged, without a check that the architecture has such a
  // space. A family that numbers its spaces differently must translate here.
  return (arch_addr_space_id) dwarf_addr_space;
}

enum address_scope
default_address_scope (struct vornarch *vornarch, CORE_ADDR address)
{
  return ADDRESS_SCOPE_PROCESS;
}

/* Defaults that report an error or a warning.  */

std::string
default_memtag_to_string (struct vornarch *vornarch, struct value *tag)
{
  // error does not return, which is why no value follows it here or in default_infcall_mmap.
  error (_("This architecture has no method to convert a memory tag to"
	   " a string."));
}

void
default_gen_return_address (struct vornarch *vornarch,
			    struct agent_expr *ax, struct axs_value *value,
			    CORE_ADDR scope)
{
  error (_("This architecture has no method to collect a return address."));
}

CORE_ADDR
default_infcall_mmap (CORE_ADDR size, unsigned prot)
{
  error (_("This target does not support inferior memory allocation by "
	   "mmap."));
}

void
show_memory_tagging_unsupported ()
{
  error (_("Memory tagging not supported or disabled by the current"
	   " architecture."));
}

void
show_addr_not_tagged (CORE_ADDR address)
{
  // No architecture is passed in, so the address is formatted for that of the current inferior.
  error (_("Address %s not in a region mapped with a memory tagging flag."),
	 paddress (target_vornarch (), address));
}

/* Defaults that compute.  */

const struct floatformat **
default_floatformat_for_type (struct vornarch *vornarch,
			      const char *name, int len)
{
  // LEN is in bits. The tests run from narrow to wide and the first match wins: where double and
  // long double both have 64 bits, a LEN of 64 gets the double format.
  const struct floatformat **format = NULL;

  /* bfloat16 and half have the same width; the name tells them apart.  */
  if (name != nullptr && strcmp (name, "__bf16") == 0
      && len == vornarch_bfloat16_bit (vornarch))
    format = vornarch_bfloat16_format (vornarch);
  else if (len == vornarch_half_bit (vornarch))
    format = vornarch_half_format (vornarch);
  else if (len == vornarch_float_bit (vornarch))
    format = vornarch_float_format (vornarch);
  else if (len == vornarch_double_bit (vornarch))
    format = vornarch_double_format (vornarch);
  else if (len == vornarch_long_double_bit (vornarch))
    format = vornarch_long_double_format (vornarch);
  /* A long double stored wider than its format (80 bits in 96 or 128)
     is also known by the format's own width.  */
  else if (vornarch_long_double_format (vornarch) != NULL
	   && ((unsigned) len
	       == vornarch_long_double_format (vornarch)[0]->totalsize))
    format = vornarch_long_double_format (vornarch);

  // Still null when no width matched, so callers must check before they use it.
  return format;
}

// A candidate must be a raw register, from 0 up to but not including the raw register count. With
// 16 raw registers, a frame pointer of -1 and a stack pointer of 4, *FRAME_REGNUM becomes 4. If
// neither qualifies the call ends in an internal error.
void
legacy_virtual_frame_pointer (struct vornarch *vornarch, CORE_ADDR pc,
			      int *frame_regnum, LONGEST *frame_offset)
{
  /* The frame pointer register if there is one, else the stack pointer;
     offset 0 either way.  */
  if (vornarch_deprecated_fp_regnum (vornarch) >= 0
      && vornarch_deprecated_fp_regnum (vornarch)
	   < vornarch_num_regs (vornarch))
    *frame_regnum = vornarch_deprecated_fp_regnum (vornarch);
  else if (vornarch_sp_regnum (vornarch) >= 0
	   && vornarch_sp_regnum (vornarch) < vornarch_num_regs (vornarch))
    *frame_regnum = vornarch_sp_regnum (vornarch);
  else
    internal_error (_("No virtual frame pointer available"));
  *frame_offset = 0;
}

int
legacy_register_sim_regno (struct vornarch *vornarch, int regnum)
{
  /* Only raw registers have a simulator number.  */
  vorn_assert (regnum >= 0 && regnum < vornarch_num_regs (vornarch));
  /* A register without a name has no simulator counterpart.  */
  if (vornarch_register_name (vornarch, regnum)[0] != '\0')
    return regnum;
  else
    return LEGACY_SIM_REGNO_IGNORE;
}

const vorn_byte *
default_breakpoint_from_pc (struct vornarch *vornarch, CORE_ADDR *pcptr,
			    int *lenptr)
{
  // The kind hook gets PCPTR itself, so an adjustment it makes to the address reaches the caller.
  // The kind it returns then selects the bytes, and the second hook fills in LENPTR.
  int kind = vornarch_breakpoint_kind_from_pc (vornarch, pcptr);

  return vornarch_sw_breakpoint_from_kind (vornarch, kind, lenptr);
}

int
default_breakpoint_kind_from_current_state (struct vornarch *vornarch,
					    struct regcache *regcache,
					    CORE_ADDR *pcptr)
{
  // REGCACHE is ignored: the address alone decides the kind. A family whose instruction set
  // depends on a mode register must look at the registers in its own hook.
  return vornarch_breakpoint_kind_from_pc (vornarch, pcptr);
}

void
default_skip_permanent_breakpoint (struct regcache *regcache)
{
  struct vornarch *vornarch = regcache->arch ();
  CORE_ADDR current_pc = regcache_read_pc (regcache);
  int bp_len;

  // Called for the length; the returned bytes are dropped. The hook also receives the address of
  // the local PC, so the addition below starts from whatever it leaves there.
  vornarch_breakpoint_from_pc (vornarch, &current_pc, &bp_len);
  // Steps over the breakpoint instruction without executing it: PC 0x1000 and a 4-byte breakpoint
  // give 0x1004.
  current_pc += bp_len;
  regcache_write_pc (regcache, current_pc);
}

bool
default_program_breakpoint_here_p (struct vornarch *vornarch,
				   CORE_ADDR address)
{
  // ADDRESS is a by-value parameter, so if the hook adjusts it, the read below uses the adjusted
  // address and the caller's copy stays the same.
  int len;
  const vorn_byte *bpoint = vornarch_breakpoint_from_pc (vornarch, &address,
							 &len);

  /* No software breakpoint instruction.  */
  if (bpoint == nullptr)
    return false;

  // Allocated after the null test, since LEN is needed here and goes with an actual instruction.
  // The buffer lives on the stack until the function returns.
  vorn_byte *target_mem = (vorn_byte *) alloca (len);

  /* Read the program's own bytes, not the debugger's breakpoints.  */
  scoped_restore restore_memory
    = make_scoped_restore_show_memory_breakpoints (0);

  // Zero means the read succeeded. Memory that cannot be read makes the answer false instead of
  // raising an error, and the show-breakpoints setting is restored on either return.
  if (target_read_memory (address, target_mem, len) == 0)
    {
      if (memcmp (target_mem, bpoint, len) == 0)
	return true;
    }

  return false;
}

bool
default_displaced_step_hw_singlestep (struct vornarch *vornarch)
{
  // Hardware stepping is assumed exactly where the architecture does not step in software.
  return !vornarch_software_single_step_p (vornarch);
}

// The language rule alone decides, not the size: a large structure that is trivially copyable
// answers 0. Limits set by a calling convention belong in a family's own hook.
int
default_return_in_first_hidden_param_p (struct vornarch *vornarch,
					struct type *type)
{
  /* A value the language passes by reference comes back through a
     hidden first parameter.  */
  return !(language_pass_by_reference (type).trivially_copyable);
}

int
default_print_insn (bfd_vma memaddr, disassemble_info *info)
{
  disassembler_ftype disassemble_fn;

  // INFO must already hold the architecture, byte order and machine, because they select the
  // disassembler.
  disassemble_fn = disassembler (info->arch, info->endian == BFD_ENDIAN_BIG,
				 info->mach, current_program_space->exec_bfd ());

  // The lookup gives null for a machine that the library was built without, and calling through
  // that would crash.
  vorn_assert (disassemble_fn != NULL);
  return (*disassemble_fn) (memaddr, info);
}

std::vector<addr_range>
default_get_watchable_aliases (struct vornarch *vornarch, ptid_t ptid,
			       int lane, addr_range range)
{
  // The range is its own sole alias, for any thread and lane.
  return { range };
}

// MSG may be null. When given, it is emptied so that a caller reusing the string finds no reason
// left from an earlier check.
int
default_fast_tracepoint_valid_at (struct vornarch *vornarch, CORE_ADDR addr,
				  std::string *msg)
{
  /* Nothing here forbids a fast tracepoint anywhere.  */
  if (msg)
    msg->clear ();
  return 1;
}

void
default_guess_tracepoint_registers (struct vornarch *vornarch,
				    struct regcache *regcache,
				    CORE_ADDR addr)
{
  int pc_regno = vornarch_pc_regnum (vornarch);

  /* Only a raw PC register can be supplied; a pseudo one is computed
     from others, which the family must do itself.  */
  if (pc_regno < 0 || pc_regno >= vornarch_num_regs (vornarch))
    return;

  /* The address as an unsigned number of the register's size.  */
  int size = register_size (vornarch, pc_regno);
  // As wide as the register, which can be narrower or wider than the address.
  std::vector<vorn_byte> regs (size);
  bool big = vornarch_byte_order (vornarch) == BFD_ENDIAN_BIG;
  // Takes the lowest byte of ADDR first and places it at the front for little endian, at the back
  // for big. With 4 bytes, 0x12345678 becomes 78 56 34 12 or 12 34 56 78.
  for (int i = 0; i < size; ++i)
    {
      regs[big ? size - 1 - i : i] = (vorn_byte) (addr & 0xff);
      // From the ninth byte on the address is used up, so a register wider than 8 bytes is filled
      // with zeros. In a narrower one the high bytes are dropped.
      addr = i < 7 ? addr >> 8 : 0;
    }
  // Supplies the PC and nothing else; other registers stay as they were in REGCACHE.
  regcache->raw_supply (pc_regno, regs.data ());
}

std::string
default_gcc_target_options (struct vornarch *vornarch)
{
  // Gives "-m32" for 32-bit pointers and "-m64 -mcmodel=large" for 64-bit ones. The large model
  // lets compiled code reach symbols at any distance from where it is loaded.
  return string_printf ("-m%d%s", vornarch_ptr_bit (vornarch),
			(vornarch_ptr_bit (vornarch) == 64
			 ? " -mcmodel=large" : ""));
}

const char *
default_gnu_triplet_regexp (struct vornarch *vornarch)
{
  // The string belongs to the BFD architecture table, so callers must not free it.
  return vornarch_bfd_arch_info (vornarch)->arch_name;
}

int
default_addressable_memory_unit_size (struct vornarch *vornarch)
{
  // Converts to 8-bit bytes: a machine with 16-bit addressable units gives 2, the usual one 1.
  return vornarch_bfd_arch_info (vornarch)->bits_per_byte / 8;
}

/* Utilities for families.  */

int
core_addr_lessthan (CORE_ADDR lhs, CORE_ADDR rhs)
{
  // A strict comparison, as in core_addr_greaterthan below: equal addresses answer 0 in both.
  return (lhs < rhs);
}

int
core_addr_greaterthan (CORE_ADDR lhs, CORE_ADDR rhs)
{
  return (lhs > rhs);
}

int
generic_instruction_nullified (struct vornarch *vornarch,
			       struct regcache *regcache)
{
  return 0;
}

CORE_ADDR
displaced_step_at_entry_point (struct vornarch *vornarch)
{
  CORE_ADDR addr;
  int bp_len;

  addr = entry_point_address ();

  /* Inferior calls keep a breakpoint at the entry point, so the first
     two breakpoint lengths stay free.  */
  vornarch_breakpoint_from_pc (vornarch, &addr, &bp_len);
  // An entry point at 0x400000 with a 4-byte breakpoint gives 0x400008. Dropping the factor would
  // let the stepped copy overlap the second reserved slot.
  addr += bp_len * 2;

  return addr;
}

// Returns an empty optional for an unknown name, because id 0 is a valid space and could not serve
// as "not found". Names must match exactly, including case.
std::optional<arch_addr_space_id>
vornarch_name_to_address_space_id (struct vornarch *vornarch,
				   const char *name)
{
  // The list may be asked for after this predicate has said that the architecture has one.
  if (!vornarch_address_spaces_p (vornarch))
    return {};

  for (const arch_addr_space &address_space
	 : vornarch_address_spaces (vornarch))
    if (address_space.name == name)
      {
	// Ids are expected to fit an unsigned int; a larger one stops here.
	vorn_assert (address_space.id <= UINT_MAX);
	return address_space.id;
      }

  return {};
}

// The inverse of vornarch_name_to_address_space_id. The result points into the listed string, not
// to a copy, so it must not be freed and lives no longer than the list.
const char *
vornarch_address_space_id_to_name (struct vornarch *vornarch,
				   arch_addr_space_id id)
{
  if (!vornarch_address_spaces_p (vornarch))
    return nullptr;

  for (const arch_addr_space &address_space
	 : vornarch_address_spaces (vornarch))
    if (address_space.id == id)
      return address_space.name.c_str ();

  // No space has this ID; callers get the same null as for an architecture without address spaces.
  return nullptr;
}

/* The current architecture.  */

struct vornarch *
target_vornarch ()
{
  /* The start-up makes the first inferior before any architecture is
     asked for.  */
  vorn_assert (current_inferior () != nullptr);
  return current_inferior ()->vornarch;
}

// The selected frame can run under another architecture than the inferior as a whole, so it is
// preferred. Without a stack the inferior's own is the answer.
struct vornarch *
get_current_arch ()
{
  if (has_stack_frames ())
    return get_frame_arch (get_selected_frame (NULL));
  else
    return target_vornarch ();
}

void
set_target_vornarch (struct vornarch *new_vornarch)
{
  // A vector still being built must not become current, since the observers notified below may use
  // it at once.
  vorn_assert (new_vornarch != NULL);
  vorn_assert (new_vornarch->initialized_p);
  // Stored before the notification, so that observers asking target_vornarch get the new vector.
  // The registers are invalidated last, as cached contents follow the old layout.
  current_inferior ()->vornarch = new_vornarch;
  vorn::observers::architecture_changed.notify (new_vornarch);
  registers_changed ();
}

// INFO is a copy, so the fields filled in here do not reach the caller. Returns 0 with the current
// architecture kept when nothing matches, otherwise 1, whether or not the architecture changed.
int
vornarch_update_p (struct vornarch_info info)
{
  struct vornarch *new_vornarch;

  /* The current program's file and the target's description.  */
  if (info.abfd == NULL)
    info.abfd = current_program_space->exec_bfd ();
  // The core file is consulted when there is no executable; a file passed in by the caller wins
  // over both.
  if (info.abfd == NULL)
    info.abfd = current_program_space->core_bfd ();

  if (info.target_desc == NULL)
    info.target_desc = target_current_description ();

  new_vornarch = vornarch_find_by_info (info);

  if (new_vornarch == NULL)
    {
      if (vornarch_debug)
	vorn_printf (vorn_stdlog, "vornarch_update_p: "
		     "Architecture not found\n");
      return 0;
    }

  // The same vector again means no notification and no loss of cached registers, so repeated calls
  // with unchanged inputs disturb nothing.
  if (new_vornarch == target_vornarch ())
    {
      if (vornarch_debug)
	vorn_printf (vorn_stdlog, "vornarch_update_p: "
		     "Architecture %s (%s) unchanged\n",
		     host_address_to_string (new_vornarch),
		     vornarch_bfd_arch_info (new_vornarch)->printable_name);
      return 1;
    }

  if (vornarch_debug)
    vorn_printf (vorn_stdlog, "vornarch_update_p: "
		 "New architecture %s (%s) selected\n",
		 host_address_to_string (new_vornarch),
		 vornarch_bfd_arch_info (new_vornarch)->printable_name);
  set_target_vornarch (new_vornarch);

  return 1;
}

void
set_vornarch_from_file (bfd *abfd)
{
  struct vornarch_info info;
  struct vornarch *vornarch;

  // Unlike vornarch_update_p, this has no fallback to the current program's files, and it installs
  // the result even when it is the vector already in use.
  info.abfd = abfd;
  info.target_desc = target_current_description ();
  vornarch = vornarch_find_by_info (info);

  // Raised before anything is set, so after a failure the inferior keeps its architecture.
  if (vornarch == NULL)
    error (_("Architecture of file not recognized."));
  set_target_vornarch (vornarch);
}

/* "set endian".  */

static const char endian_big[] = "big";
static const char endian_little[] = "little";
static const char endian_auto[] = "auto";
// The command stores one of these very pointers in set_endian_string, which is why set_endian can
// compare with == instead of strcmp. The final 0 ends the list.
static const char *const endian_enum[] =
{
  endian_big,
  endian_little,
  endian_auto,
  0,
};
static const char *set_endian_string = endian_auto;

enum bfd_endian
selected_byte_order ()
{
  // BFD_ENDIAN_UNKNOWN here means that no order is forced, that is, "auto".
  return target_byte_order_user;
}

static void
show_endian (struct ui_file *file, int from_tty, struct cmd_list_element *c,
	     const char *value)
{
  // VALUE and C are not used, so set_endian can pass null for both. In automatic mode the answer
  // comes from the current architecture.
  if (target_byte_order_user == BFD_ENDIAN_UNKNOWN)
    if (vornarch_byte_order (get_current_arch ()) == BFD_ENDIAN_BIG)
      vorn_printf (file, _("The target endianness is set automatically "
			   "(currently big endian).\n"));
    else
      vorn_printf (file, _("The target endianness is set automatically "
			   "(currently little endian).\n"));
  else
    if (target_byte_order_user == BFD_ENDIAN_BIG)
      vorn_printf (file,
		   _("The target is set to big endian.\n"));
    else
      vorn_printf (file,
		   _("The target is set to little endian.\n"));
}

static void
set_endian (const char *ignore_args, int from_tty, struct cmd_list_element *c)
{
  struct vornarch_info info;

  if (set_endian_string == endian_auto)
    {
      // The forced order is dropped before the lookup, so that the search does not run with the
      // old choice still in place.
      target_byte_order_user = BFD_ENDIAN_UNKNOWN;
      if (! vornarch_update_p (info))
	internal_error (_("set_endian: architecture update failed"));
    }
  else if (set_endian_string == endian_little)
    {
      // The order is requested through INFO, and target_byte_order_user follows once an
      // architecture was found. A refusal therefore leaves the forced order as it was.
      info.byte_order = BFD_ENDIAN_LITTLE;
      if (! vornarch_update_p (info))
	vorn_printf (vorn_stderr,
		     _("Little endian target not supported by VORN\n"));
      else
	target_byte_order_user = BFD_ENDIAN_LITTLE;
    }
  else if (set_endian_string == endian_big)
    {
      info.byte_order = BFD_ENDIAN_BIG;
      if (! vornarch_update_p (info))
	vorn_printf (vorn_stderr,
		     _("Big endian target not supported by VORN\n"));
      else
	target_byte_order_user = BFD_ENDIAN_BIG;
    }
  else
    internal_error (_("set_endian: bad value"));

  // Reports the order now in force, as "show endian" would.
  show_endian (vorn_stdout, from_tty, NULL, NULL);
}

/* "set architecture".  */

static const char *const *arches;
static const char *set_architecture_string;

const char *
selected_architecture_name ()
{
  // The pointer decides, not the text: null stands for "auto", which callers receive as a null
  // name.
  if (target_architecture_user == NULL)
    return NULL;
  else
    return set_architecture_string;
}

static void
show_architecture (struct ui_file *file, int from_tty,
		   struct cmd_list_element *c, const char *value)
{
  if (target_architecture_user != NULL)
    vorn_printf (file, _("The target architecture is set to \"%s\".\n"),
		 set_architecture_string);
  else
    vorn_printf (file, _("The target architecture is set to "
			 "\"auto\" (currently \"%s\").\n"),
		 vornarch_bfd_arch_info (get_current_arch ())->printable_name);
}

/* The text of "set architecture" before the command changed it.  */
static const char *previous_architecture_string;

static void
set_architecture (const char *ignore_args,
		  int from_tty, struct cmd_list_element *c)
{
  struct vornarch_info info;

  // Compares the text, unlike set_endian with its pointer comparison.
  if (strcmp (set_architecture_string, "auto") == 0)
    {
      target_architecture_user = NULL;
      if (!vornarch_update_p (info))
	internal_error (_("could not select an architecture automatically"));
    }
  else
    {
      // The names on offer come from vornarch_printable_names, so one that cannot be looked up is
      // an internal error and not a user mistake.
      info.bfd_arch_info = vorn_scan_arch (set_architecture_string);
      if (info.bfd_arch_info == NULL)
	internal_error (_("set_architecture: bfd_scan_arch failed"));
      // The user's machine is recorded after the update succeeds, so a rejected one leaves
      // target_architecture_user at its earlier value.
      if (vornarch_update_p (info))
	target_architecture_user = info.bfd_arch_info;
      else
	{
	  /* The setting must not claim a machine that is not in use: put
	     the previous text back and fail the command.  */
	  const char *rejected = set_architecture_string;
	  // Must come before error, which leaves the function. After "i386" was accepted and another
	  // name refused, the setting reads "i386" again and agrees with target_architecture_user.
	  set_architecture_string = previous_architecture_string;
	  error (_("Architecture `%s' not recognized."), rejected);
	}
    }
  // Reached on success alone, so this is the last accepted text, to which a later refusal returns.
  previous_architecture_string = set_architecture_string;
  show_architecture (vorn_stdout, from_tty, NULL, NULL);
}

// Settles the default machine, then the default byte order, then selects an architecture from the
// two, and last adds the "architecture" command. The architecture families must be registered
// before this, since the list of names comes from them.
void
initialize_current_architecture ()
{
  std::vector<const char *> arches_list = vornarch_printable_names ();

  /* Without a default machine, the alphabetically first one.  */
  if (vornarch_default_bfd_arch () == NULL)
    {
      if (arches_list.empty ())
	internal_error (_("initialize_current_architecture: No arch"));

      // A plain search for the minimum; the list is not sorted, so the command later offers the
      // names in their original order.
      const char *smallest = arches_list[0];
      for (const char *name : arches_list)
	if (strcmp (name, smallest) < 0)
	  smallest = name;
      const struct bfd_arch_info *chosen = vorn_scan_arch (smallest);
      if (chosen == NULL)
	internal_error (_("initialize_current_architecture: Arch not found"));
      set_vornarch_default_bfd_arch (chosen);
    }

  struct vornarch_info info;
  info.bfd_arch_info = vornarch_default_bfd_arch ();

  if (vornarch_default_byte_order () == BFD_ENDIAN_UNKNOWN)
    {
      /* The first of the host's targets gives the byte order.  */
      const bfd_target *target = bfd_find_target (NULL, NULL);
      // A missing target, or one that reports neither order, falls through to the configured name.
      if (target != nullptr && target->byteorder == BFD_ENDIAN_BIG)
	set_vornarch_default_byte_order (BFD_ENDIAN_BIG);
      else if (target != nullptr && target->byteorder == BFD_ENDIAN_LITTLE)
	set_vornarch_default_byte_order (BFD_ENDIAN_LITTLE);
      else
	{
	  /* The configured target name: "mipsel-..." is little-endian.  */
	  const char *name = VORN_TARGET_NAME;
	  // Looks at the two characters before the first dash: "mipsel-" has "el" there, "mips-" has
	  // "ps" and becomes big-endian, as does a name without a dash. The length test keeps the
	  // pointer from moving before the start of the string.
	  const char *chp = strchr (name, '-');
	  if (chp != NULL
	      && chp - name >= 2
	      && startswith (chp - 2, "el"))
	    set_vornarch_default_byte_order (BFD_ENDIAN_LITTLE);
	  else
	    set_vornarch_default_byte_order (BFD_ENDIAN_BIG);
	}
    }

  info.byte_order = vornarch_default_byte_order ();
  // Code and data start out with the same byte order.
  info.byte_order_for_code = info.byte_order;

  if (! vornarch_update_p (info))
    internal_error (_("initialize_current_architecture: Selection of "
		      "initial architecture failed"));

  /* "set architecture" offers every machine and "auto".  */
  {
    // Both variables and the list entry below share this one pointer, so the initial value is one
    // of the choices on offer.
    set_architecture_string = "auto";
    previous_architecture_string = set_architecture_string;
    arches_list.push_back (set_architecture_string);
    // The null ends the list for the command and has to stay the last element.
    arches_list.push_back (nullptr);
    // The command keeps using this array after the function returns, when arches_list is gone, so
    // it is allocated and not released. The strings themselves are not copied.
    arches = new const char *[arches_list.size ()];
    std::copy (arches_list.begin (), arches_list.end (),
	       (const char **) arches);
    // Added here and not in _initialize_vornarch_utils because the choices are known only once the
    // names have been collected.
    set_show_commands architecture_cmds
      = add_setshow_enum_cmd ("architecture", class_support,
			      arches, &set_architecture_string,
			      _("Set architecture of target."),
			      _("Show architecture of target."), NULL,
			      set_architecture, show_architecture,
			      &setlist, &showlist);
    // The alias covers the "set" form; no "show" alias is added.
    add_alias_cmd ("processor", architecture_cmds.set, class_support, 1,
		   &setlist);
  }
}

static void
show_vornarch_debug (struct ui_file *file, int from_tty,
		     struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("Architecture debugging is %s.\n"), value);
}

void _initialize_vornarch_utils ();
void
_initialize_vornarch_utils ()
{
  // The callbacks do the real work: the command machinery stores the chosen string, then
  // set_endian acts on it.
  add_setshow_enum_cmd ("endian", class_support,
			endian_enum, &set_endian_string,
			_("Set endianness of target."),
			_("Show endianness of target."),
			NULL, set_endian, show_endian,
			&setlist, &showlist);
  // Zero turns the messages off; vornarch_update_p tests this variable before it logs its
  // decisions.
  add_setshow_zuinteger_cmd ("arch", class_maintenance, &vornarch_debug,
			     _("Set architecture debugging."),
			     _("Show architecture debugging."),
			     _("When non-zero, architecture debugging is "
			       "enabled."),
			     NULL,
			     show_vornarch_debug,
			     &setdebuglist, &showdebuglist);
}
