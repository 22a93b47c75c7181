// The default hooks of new architecture vectors, the small utilities
// families install, and the choice of the current architecture with "set
// architecture", "set endian" and "set debug arch".
#pragma once

#include <optional>

#include "vorn/defs.h"
#include "vorn/vornarch.h"

/* The current architecture.  */

/* The architecture of the selected frame, else the current inferior's.  */
extern struct vornarch *get_current_arch ();

/* The current inferior's architecture.  */
extern struct vornarch *target_vornarch ();

/* Make the adopted vector NEW_VORNARCH current.  */
extern void set_target_vornarch (struct vornarch *new_vornarch);

/* Find the vector for INFO completed from the current program and target
   and make it current: 1, or 0 when there is none.  */
extern int vornarch_update_p (struct vornarch_info info);

/* Make the architecture of the executable ABFD current.  */
extern void set_vornarch_from_file (bfd *abfd);

/* Start-up, once every family has registered.  */
extern void initialize_current_architecture ();

/* "set endian": the user's byte order, or BFD_ENDIAN_UNKNOWN.  */
extern enum bfd_endian selected_byte_order ();

/* "set architecture": the chosen name, or null for "auto".  */
extern const char *selected_architecture_name ();

/* Utilities for families.  */

extern int core_addr_lessthan (CORE_ADDR lhs, CORE_ADDR rhs);
extern int core_addr_greaterthan (CORE_ADDR lhs, CORE_ADDR rhs);
extern int generic_instruction_nullified (struct vornarch *vornarch,
					  struct regcache *regcache);
extern CORE_ADDR displaced_step_at_entry_point (struct vornarch *vornarch);

/* The id of the address space named exactly NAME, if any.  */
extern std::optional<arch_addr_space_id> vornarch_name_to_address_space_id
  (struct vornarch *vornarch, const char *name);

/* The name of address space ID, or null.  */
extern const char *vornarch_address_space_id_to_name
  (struct vornarch *vornarch, arch_addr_space_id id);

/* The errors of the memory-tag commands.  */
[[noreturn]] extern void show_memory_tagging_unsupported ();
[[noreturn]] extern void show_addr_not_tagged (CORE_ADDR address);

/* The returned value of legacy_register_sim_regno for a register without
   a name.  */
#define LEGACY_SIM_REGNO_IGNORE -2

/* Default hooks.  */

extern int no_op_reg_to_regnum (struct vornarch *vornarch, int reg);
extern int cannot_register_not (struct vornarch *vornarch, int regnum);
extern int generic_convert_register_p (struct vornarch *vornarch, int regnum,
				       struct type *type);
extern int default_code_of_frame_writable (struct vornarch *vornarch,
					   frame_info_ptr frame);
extern CORE_ADDR core_addr_identity (struct vornarch *vornarch,
				     CORE_ADDR addr);
extern CORE_ADDR default_remove_non_address_bits (struct vornarch *vornarch,
						  CORE_ADDR pointer);
extern CORE_ADDR convert_from_func_ptr_addr_identity
  (struct vornarch *vornarch, CORE_ADDR addr, struct target_ops *targ);
extern int default_remote_register_number (struct vornarch *vornarch,
					   int regno);
extern int default_stabs_argument_has_addr (struct vornarch *vornarch,
					    struct type *type);
extern CORE_ADDR default_get_return_buf_addr (struct type *val_type,
					      frame_info_ptr cur_frame);
extern CORE_ADDR generic_skip_trampoline_code (frame_info_ptr frame,
					       CORE_ADDR pc);
extern CORE_ADDR generic_skip_solib_resolver (struct vornarch *vornarch,
					      CORE_ADDR pc);
extern int generic_in_solib_return_trampoline (struct vornarch *vornarch,
					       CORE_ADDR pc,
					       const char *name);
extern bool default_in_indirect_branch_thunk (struct vornarch *vornarch,
					      CORE_ADDR pc);
extern int generic_stack_frame_destroyed_p (struct vornarch *vornarch,
					    CORE_ADDR pc);
extern void default_coff_make_msymbol_special (int val,
					       struct minimal_symbol *msym);
extern void default_make_symbol_special (struct symbol *sym,
					 struct objfile *objfile);
extern CORE_ADDR default_adjust_dwarf2_addr (CORE_ADDR pc);
extern CORE_ADDR default_adjust_dwarf2_line (CORE_ADDR addr, int rel);
extern bool default_execute_dwarf_cfa_vendor_op
  (struct vornarch *vornarch, vorn_byte op, struct dwarf2_frame_state *fs);
extern int default_has_shared_address_space (struct vornarch *vornarch);
extern ULONGEST default_type_align (struct vornarch *vornarch,
				    struct type *type);
extern bool default_tagged_address_p (struct vornarch *vornarch,
				      struct value *address);
extern bool default_memtag_matches_p (struct vornarch *vornarch,
				      struct value *address);
extern bool default_set_memtags (struct vornarch *vornarch,
				 struct value *address, size_t length,
				 const vorn::byte_vector &tags,
				 memtag_type tag_type);
extern struct value *default_get_memtag (struct vornarch *vornarch,
					 struct value *address,
					 memtag_type tag_type);
extern int default_insn_is_call (struct vornarch *vornarch, CORE_ADDR addr);
extern int default_insn_is_ret (struct vornarch *vornarch, CORE_ADDR addr);
extern int default_insn_is_jump (struct vornarch *vornarch, CORE_ADDR addr);
extern int default_vsyscall_range (struct vornarch *vornarch,
				   struct mem_range *range);
extern void default_infcall_munmap (CORE_ADDR addr, CORE_ADDR size);
extern void default_read_core_file_mappings
  (struct vornarch *vornarch, struct bfd *cbfd,
   read_core_file_mappings_pre_loop_ftype pre_loop_cb,
   read_core_file_mappings_loop_ftype loop_cb);
extern std::string default_get_pc_address_flags (frame_info_ptr frame,
						 CORE_ADDR pc);
extern int default_supported_lanes_count (struct vornarch *vornarch,
					  struct thread_info *tp);
extern arch_addr_space_id default_address_space_id_from_core_address
  (CORE_ADDR address);
extern CORE_ADDR default_segment_address_from_core_address
  (CORE_ADDR address);
extern CORE_ADDR default_segment_address_to_core_address
  (arch_addr_space_id address_space_id, CORE_ADDR address);
extern arch_addr_space_id default_dwarf_address_space_to_address_space_id
  (LONGEST dwarf_addr_space);
extern enum address_scope default_address_scope (struct vornarch *vornarch,
						 CORE_ADDR address);
extern std::string default_memtag_to_string (struct vornarch *vornarch,
					     struct value *tag);
extern void default_gen_return_address (struct vornarch *vornarch,
					struct agent_expr *ax,
					struct axs_value *value,
					CORE_ADDR scope);
/* The protection bits of vornarch_infcall_mmap.  */
static constexpr unsigned VORN_MMAP_PROT_READ = 1;
static constexpr unsigned VORN_MMAP_PROT_WRITE = 2;
static constexpr unsigned VORN_MMAP_PROT_EXEC = 4;

extern CORE_ADDR default_infcall_mmap (CORE_ADDR size, unsigned prot);
extern const struct floatformat **default_floatformat_for_type
  (struct vornarch *vornarch, const char *name, int length);
extern void legacy_virtual_frame_pointer (struct vornarch *vornarch,
					  CORE_ADDR pc, int *frame_regnum,
					  LONGEST *frame_offset);
extern int legacy_register_sim_regno (struct vornarch *vornarch,
				      int regnum);
extern const vorn_byte *default_breakpoint_from_pc (struct vornarch *vornarch,
						    CORE_ADDR *pcptr,
						    int *lenptr);
extern int default_breakpoint_kind_from_current_state
  (struct vornarch *vornarch, struct regcache *regcache, CORE_ADDR *pcptr);
extern void default_skip_permanent_breakpoint (struct regcache *regcache);
extern bool default_program_breakpoint_here_p (struct vornarch *vornarch,
					       CORE_ADDR address);
extern bool default_displaced_step_hw_singlestep (struct vornarch *vornarch);
extern int default_return_in_first_hidden_param_p (struct vornarch *vornarch,
						   struct type *type);
extern int default_print_insn (bfd_vma memaddr, disassemble_info *info);
extern std::vector<addr_range> default_get_watchable_aliases
  (struct vornarch *vornarch, ptid_t ptid, int lane, addr_range range);
extern int default_fast_tracepoint_valid_at (struct vornarch *vornarch,
					     CORE_ADDR addr,
					     std::string *msg);
extern void default_guess_tracepoint_registers (struct vornarch *vornarch,
						struct regcache *regcache,
						CORE_ADDR addr);
extern std::string default_gcc_target_options (struct vornarch *vornarch);
extern const char *default_gnu_triplet_regexp (struct vornarch *vornarch);
extern int default_addressable_memory_unit_size (struct vornarch *vornarch);
