# The members of the architecture vector, in record order (which is also
# the order of the dump and of verification).  vornarch-gen.py turns this
# table into the record, its accessors, setters, predicates, creation
# defaults, verification and dump.
#
# Value: a plain member.  Function: a hook that does not receive the
# vector.  Method: a hook whose first argument is the vector.
#   predefault   value set at creation (C expression), else zero/null
#   postdefault  installed at verification when the member still holds its
#                creation value
#   invalid      True: still holding the creation value fails verification;
#                a string: a C condition that fails it
#   predicate    the member has a vornarch_<name>_p test
#   printer      how the dump prints a value (default from its type)

Value(
    comment="width of short in bits",
    type="int",
    name="short_bit",
    predefault="16",
)

Value(
    comment="width of int in bits",
    type="int",
    name="int_bit",
    predefault="32",
)

Value(
    comment="width of long in bits",
    type="int",
    name="long_bit",
    predefault="32",
)

Value(
    comment="width of long long in bits",
    type="int",
    name="long_long_bit",
    predefault="64",
)

Value(
    comment="width of bfloat16 in bits",
    type="int",
    name="bfloat16_bit",
    predefault="16",
)

Value(
    comment="floatformat pair of bfloat16",
    type="const struct floatformat **",
    name="bfloat16_format",
    postdefault="floatformats_bfloat16",
)

Value(
    comment="width of half-precision float in bits",
    type="int",
    name="half_bit",
    predefault="16",
)

Value(
    comment="floatformat pair of half-precision float",
    type="const struct floatformat **",
    name="half_format",
    postdefault="floatformats_ieee_half",
)

Value(
    comment="width of float in bits",
    type="int",
    name="float_bit",
    predefault="32",
)

Value(
    comment="floatformat pair of float",
    type="const struct floatformat **",
    name="float_format",
    postdefault="floatformats_ieee_single",
)

Value(
    comment="width of double in bits",
    type="int",
    name="double_bit",
    predefault="64",
)

Value(
    comment="floatformat pair of double",
    type="const struct floatformat **",
    name="double_format",
    postdefault="floatformats_ieee_double",
)

Value(
    comment="width of long double in bits",
    type="int",
    name="long_double_bit",
    predefault="64",
)

Value(
    comment="floatformat pair of long double",
    type="const struct floatformat **",
    name="long_double_format",
    postdefault="floatformats_ieee_double",
)

Value(
    comment="width of wchar_t in bits",
    type="int",
    name="wchar_bit",
    predefault="32",
)

Value(
    comment="whether wchar_t is signed",
    type="int",
    name="wchar_signed",
    predefault="-1",
    postdefault="1",
)

Method(
    comment="picks the floatformat for a named float type of a given bit length",
    type="const struct floatformat **",
    name="floatformat_for_type",
    params=[("const char *", "name"), ("int", "length")],
    predefault="default_floatformat_for_type",
)

Value(
    comment="width of a data pointer in bits",
    type="int",
    name="ptr_bit",
    predefault="32",
)

Value(
    comment="width of a target address in bits",
    type="int",
    name="addr_bit",
    predefault="0",
    postdefault="vornarch->ptr_bit",
)

Value(
    comment="size in bytes of a DWARF address (DW_OP_addr operands)",
    type="int",
    name="dwarf2_addr_size",
    predefault="0",
    postdefault="vornarch->ptr_bit / TARGET_CHAR_BIT",
)

Value(
    comment="whether plain char is signed",
    type="int",
    name="char_signed",
    predefault="-1",
    postdefault="1",
)

Function(
    comment="reads the PC from a register cache",
    type="CORE_ADDR",
    name="read_pc",
    params=[("readable_regcache *", "regcache")],
    predicate=True,
)

Function(
    comment="writes the PC into a register cache",
    type="void",
    name="write_pc",
    params=[("struct regcache *", "regcache"), ("CORE_ADDR", "val")],
    predicate=True,
)

Method(
    comment="gives register and offset of the frame pointer for a PC (tracepoints)",
    type="void",
    name="virtual_frame_pointer",
    params=[("CORE_ADDR", "pc"), ("int *", "frame_regnum"), ("LONGEST *", "frame_offset")],
    predefault="legacy_virtual_frame_pointer",
)

Method(
    comment="reads a pseudo register into a buffer",
    type="enum register_status",
    name="pseudo_register_read",
    params=[("readable_regcache *", "regcache"), ("int", "cookednum"), ("vorn_byte *", "buf")],
    predicate=True,
)

Method(
    comment="reads a pseudo register as a value",
    type="struct value *",
    name="pseudo_register_read_value",
    params=[("readable_regcache *", "regcache"), ("int", "cookednum")],
    predicate=True,
)

Method(
    comment="writes a pseudo register",
    type="void",
    name="pseudo_register_write",
    params=[("struct regcache *", "regcache"), ("int", "cookednum"), ("const vorn_byte *", "buf")],
    predicate=True,
)

Value(
    comment="number of raw registers",
    type="int",
    name="num_regs",
    predefault="-1",
    invalid=True,
)

Value(
    comment="number of pseudo registers",
    type="int",
    name="num_pseudo_regs",
    predefault="0",
)

Method(
    comment="emits agent bytecode that collects a pseudo register",
    type="int",
    name="ax_pseudo_register_collect",
    params=[("struct agent_expr *", "ax"), ("int", "reg")],
    predicate=True,
)

Method(
    comment="emits agent bytecode that pushes a pseudo register",
    type="int",
    name="ax_pseudo_register_push_stack",
    params=[("struct agent_expr *", "ax"), ("int", "reg")],
    predicate=True,
)

Method(
    comment="prints architecture-specific detail about a received signal",
    type="void",
    name="report_signal_info",
    params=[("struct ui_out *", "uiout"), ("enum vorn_signal", "siggnal")],
    predicate=True,
)

Value(
    comment="register number of the stack pointer",
    type="int",
    name="sp_regnum",
    predefault="-1",
)

Value(
    comment="register number of the program counter",
    type="int",
    name="pc_regnum",
    predefault="-1",
)

Value(
    comment="register number of the processor status",
    type="int",
    name="ps_regnum",
    predefault="-1",
)

Value(
    comment="register number of the first floating-point register",
    type="int",
    name="fp0_regnum",
    predefault="-1",
)

Method(
    comment="maps a stabs register number to a register number",
    type="int",
    name="stab_reg_to_regnum",
    params=[("int", "stab_regnr")],
    predefault="no_op_reg_to_regnum",
)

Method(
    comment="maps an ECOFF register number to a register number",
    type="int",
    name="ecoff_reg_to_regnum",
    params=[("int", "ecoff_regnr")],
    predefault="no_op_reg_to_regnum",
)

Method(
    comment="maps an SDB/COFF register number to a register number",
    type="int",
    name="sdb_reg_to_regnum",
    params=[("int", "sdb_regnr")],
    predefault="no_op_reg_to_regnum",
)

Method(
    comment="maps a DWARF register number to a register number",
    type="int",
    name="dwarf2_reg_to_regnum",
    params=[("int", "dwarf2_regnr")],
    predefault="no_op_reg_to_regnum",
)

Method(
    comment="name of a cooked register number (never null)",
    type="const char *",
    name="register_name",
    params=[("int", "regnr")],
    invalid=True,
    custom_accessor=True,
)

Method(
    comment="type of a register number",
    type="struct type *",
    name="register_type",
    params=[("int", "reg_nr")],
    invalid=True,
)

Method(
    comment="frame id of an inferior-call dummy frame",
    type="struct frame_id",
    name="dummy_id",
    params=[("frame_info_ptr", "this_frame")],
    predefault="default_dummy_id",
)

Method(
    comment="mask of the SIMD lanes of a thread that are active",
    type="simd_lanes_mask_t",
    name="active_lanes_mask",
    params=[("struct thread_info *", "tp")],
    predicate=True,
)

Method(
    comment="number of SIMD lanes a thread of this architecture supports",
    type="int",
    name="supported_lanes_count",
    params=[("struct thread_info *", "tp")],
    predefault="default_supported_lanes_count",
)

Method(
    comment="number of SIMD lanes a thread uses",
    type="int",
    name="used_lanes_count",
    params=[("struct thread_info *", "tp")],
    predefault="vornarch_supported_lanes_count",
)

Value(
    comment="register number of the frame pointer (deprecated)",
    type="int",
    name="deprecated_fp_regnum",
    predefault="-1",
)

Method(
    comment="pushes arguments and return address for an inferior call",
    type="CORE_ADDR",
    name="push_dummy_call",
    params=[("struct value *", "function"), ("struct regcache *", "regcache"), ("CORE_ADDR", "bp_addr"), ("int", "nargs"), ("struct value **", "args"), ("CORE_ADDR", "sp"), ("function_call_return_method", "return_method"), ("CORE_ADDR", "struct_addr")],
    predicate=True,
)

Value(
    comment="where inferior-call dummy code is placed (on stack or at entry point)",
    type="enum call_dummy_location_type",
    name="call_dummy_location",
    predefault="AT_ENTRY_POINT",
)

Method(
    comment="writes dummy call code on the stack",
    type="CORE_ADDR",
    name="push_dummy_code",
    params=[("CORE_ADDR", "sp"), ("CORE_ADDR", "funaddr"), ("struct value **", "args"), ("int", "nargs"), ("struct type *", "value_type"), ("CORE_ADDR *", "real_pc"), ("CORE_ADDR *", "bp_addr"), ("struct regcache *", "regcache")],
    predicate=True,
)

Method(
    comment="whether code of a frame may be written (breakpoint insertion)",
    type="int",
    name="code_of_frame_writable",
    params=[("frame_info_ptr", "frame")],
    predefault="default_code_of_frame_writable",
)

Method(
    comment="prints registers for info registers",
    type="void",
    name="print_registers_info",
    params=[("struct ui_file *", "file"), ("frame_info_ptr", "frame"), ("int", "regnum"), ("int", "all")],
    predefault="default_print_registers_info",
)

Method(
    comment="prints floating-point state for info float",
    type="void",
    name="print_float_info",
    params=[("struct ui_file *", "file"), ("frame_info_ptr", "frame"), ("const char *", "args")],
    predefault="default_print_float_info",
)

Method(
    comment="prints vector state for info vector",
    type="void",
    name="print_vector_info",
    params=[("struct ui_file *", "file"), ("frame_info_ptr", "frame"), ("const char *", "args")],
    predicate=True,
)

Method(
    comment="simulator register number of a register",
    type="int",
    name="register_sim_regno",
    params=[("int", "reg_nr")],
    predefault="legacy_register_sim_regno",
)

Method(
    comment="whether a register cannot be fetched",
    type="int",
    name="cannot_fetch_register",
    params=[("int", "regnum")],
    predefault="cannot_register_not",
)

Method(
    comment="whether a register cannot be stored",
    type="int",
    name="cannot_store_register",
    params=[("int", "regnum")],
    predefault="cannot_register_not",
)

Function(
    comment="finds the target PC of a longjmp",
    type="int",
    name="get_longjmp_target",
    params=[("frame_info_ptr", "frame"), ("CORE_ADDR *", "pc")],
    predicate=True,
)

Value(
    comment="whether old-style promoted parameters are believed",
    type="int",
    name="believe_pcc_promotion",
    predefault="0",
)

Method(
    comment="whether a register needs conversion to a value of a type",
    type="int",
    name="convert_register_p",
    params=[("int", "regnum"), ("struct type *", "type")],
    predefault="generic_convert_register_p",
)

Function(
    comment="converts register contents to a value of a type",
    type="int",
    name="register_to_value",
    params=[("frame_info_ptr", "frame"), ("int", "regnum"), ("struct type *", "type"), ("vorn_byte *", "buf"), ("int *", "optimizedp"), ("int *", "unavailablep")],
)

Function(
    comment="converts a value of a type to register contents",
    type="void",
    name="value_to_register",
    params=[("frame_info_ptr", "frame"), ("int", "regnum"), ("struct type *", "type"), ("const vorn_byte *", "buf")],
)

Method(
    comment="builds a value for a register in a frame",
    type="struct value *",
    name="value_from_register",
    params=[("struct type *", "type"), ("int", "regnum"), ("struct frame_id", "frame_id")],
    predefault="default_value_from_register",
)

Method(
    comment="converts a target pointer of a type to a core address",
    type="CORE_ADDR",
    name="pointer_to_address",
    params=[("struct type *", "type"), ("const vorn_byte *", "buf")],
    predefault="unsigned_pointer_to_address",
)

Method(
    comment="converts a core address to a target pointer of a type",
    type="void",
    name="address_to_pointer",
    params=[("struct type *", "type"), ("vorn_byte *", "buf"), ("CORE_ADDR", "addr")],
    predefault="unsigned_address_to_pointer",
)

Method(
    comment="converts an integer to a core address in an address space",
    type="CORE_ADDR",
    name="integer_to_address",
    params=[("struct type *", "type"), ("const vorn_byte *", "buf"), ("arch_addr_space_id", "address_space_id")],
    predicate=True,
)

Method(
    comment="list of the architecture's address spaces (id and name)",
    type="vorn::array_view<const arch_addr_space>",
    name="address_spaces",
    params=[],
    predicate=True,
)

Function(
    comment="address-space id encoded in a core address",
    type="arch_addr_space_id",
    name="address_space_id_from_core_address",
    params=[("CORE_ADDR", "address")],
    postdefault="default_address_space_id_from_core_address",
)

Function(
    comment="address within its segment for a core address",
    type="CORE_ADDR",
    name="segment_address_from_core_address",
    params=[("CORE_ADDR", "address")],
    postdefault="default_segment_address_from_core_address",
)

Function(
    comment="core address for an address-space id and segment address",
    type="CORE_ADDR",
    name="segment_address_to_core_address",
    params=[("arch_addr_space_id", "address_space_id"), ("CORE_ADDR", "address")],
    postdefault="default_segment_address_to_core_address",
)

Function(
    comment="maps a DWARF address-space number to an address-space id",
    type="arch_addr_space_id",
    name="dwarf_address_space_to_address_space_id",
    params=[("LONGEST", "dwarf_addr_space")],
    postdefault="default_dwarf_address_space_to_address_space_id",
)

Method(
    comment="scope (process, thread or lane) of an address",
    type="enum address_scope",
    name="address_scope",
    params=[("CORE_ADDR", "address")],
    postdefault="default_address_scope",
)

Method(
    comment="address ranges to watch for a watched range in a thread and lane",
    type="std::vector<addr_range>",
    name="get_watchable_aliases",
    params=[("ptid_t", "ptid"), ("int", "lane"), ("addr_range", "range")],
    predefault="default_get_watchable_aliases",
)

Method(
    comment="finds how a function returns a value and reads or writes it",
    type="enum return_value_convention",
    name="return_value",
    params=[("struct value *", "function"), ("struct type *", "valtype"), ("struct regcache *", "regcache"), ("vorn_byte *", "readbuf"), ("const vorn_byte *", "writebuf")],
    predicate=True,
)

Function(
    comment="address of the buffer of a struct return",
    type="CORE_ADDR",
    name="get_return_buf_addr",
    params=[("struct type *", "val_type"), ("frame_info_ptr", "cur_frame")],
    predefault="default_get_return_buf_addr",
)

Method(
    comment="whether a struct return goes through a hidden first parameter",
    type="int",
    name="return_in_first_hidden_param_p",
    params=[("struct type *", "type")],
    predefault="default_return_in_first_hidden_param_p",
)

Method(
    comment="address after the prologue of the function at an address",
    type="CORE_ADDR",
    name="skip_prologue",
    params=[("CORE_ADDR", "ip")],
    invalid=True,
)

Method(
    comment="address after the prologue of main",
    type="CORE_ADDR",
    name="skip_main_prologue",
    params=[("CORE_ADDR", "ip")],
    predicate=True,
)

Method(
    comment="skips a function's alternate entry point",
    type="CORE_ADDR",
    name="skip_entrypoint",
    params=[("CORE_ADDR", "ip")],
    predicate=True,
)

Function(
    comment="compares two stack addresses (which is inner)",
    type="int",
    name="inner_than",
    params=[("CORE_ADDR", "lhs"), ("CORE_ADDR", "rhs")],
    invalid=True,
)

Method(
    comment="breakpoint instruction bytes for a PC",
    type="const vorn_byte *",
    name="breakpoint_from_pc",
    params=[("CORE_ADDR *", "pcptr"), ("int *", "lenptr")],
    predefault="default_breakpoint_from_pc",
)

Method(
    comment="breakpoint kind for a PC",
    type="int",
    name="breakpoint_kind_from_pc",
    params=[("CORE_ADDR *", "pcptr")],
    invalid=True,
)

Method(
    comment="software breakpoint bytes for a kind",
    type="const vorn_byte *",
    name="sw_breakpoint_from_kind",
    params=[("int", "kind"), ("int *", "size")],
)

Method(
    comment="breakpoint kind from the current register state",
    type="int",
    name="breakpoint_kind_from_current_state",
    params=[("struct regcache *", "regcache"), ("CORE_ADDR *", "pcptr")],
    predefault="default_breakpoint_kind_from_current_state",
)

Method(
    comment="moves a breakpoint address to a valid one",
    type="CORE_ADDR",
    name="adjust_breakpoint_address",
    params=[("CORE_ADDR", "bpaddr")],
    predicate=True,
)

Method(
    comment="inserts a breakpoint by writing memory",
    type="int",
    name="memory_insert_breakpoint",
    params=[("struct bp_target_info *", "bp_tgt")],
    predefault="default_memory_insert_breakpoint",
)

Method(
    comment="removes a breakpoint by writing memory",
    type="int",
    name="memory_remove_breakpoint",
    params=[("struct bp_target_info *", "bp_tgt")],
    predefault="default_memory_remove_breakpoint",
)

Value(
    comment="amount the PC advances past a software breakpoint",
    type="CORE_ADDR",
    name="decr_pc_after_break",
    predefault="0",
)

Value(
    comment="offset of the real function start from its symbol (deprecated)",
    type="CORE_ADDR",
    name="deprecated_function_start_offset",
    predefault="0",
)

Method(
    comment="register number used by the remote protocol",
    type="int",
    name="remote_register_number",
    params=[("int", "regno")],
    predefault="default_remote_register_number",
)

Function(
    comment="load-module address for thread-local storage of an objfile",
    type="CORE_ADDR",
    name="fetch_tls_load_module_address",
    params=[("struct objfile *", "objfile")],
    predicate=True,
)

Method(
    comment="address of a thread-local variable",
    type="CORE_ADDR",
    name="get_thread_local_address",
    params=[("ptid_t", "ptid"), ("CORE_ADDR", "lm_addr"), ("CORE_ADDR", "offset")],
    predicate=True,
)

Value(
    comment="offset of the arguments in a frame",
    type="CORE_ADDR",
    name="frame_args_skip",
    predefault="0",
)

Method(
    comment="unwinds the PC of the caller of a frame",
    type="CORE_ADDR",
    name="unwind_pc",
    params=[("frame_info_ptr", "next_frame")],
    predefault="default_unwind_pc",
)

Method(
    comment="unwinds the SP of the caller of a frame",
    type="CORE_ADDR",
    name="unwind_sp",
    params=[("frame_info_ptr", "next_frame")],
    predefault="default_unwind_sp",
)

Function(
    comment="number of arguments of a frame",
    type="int",
    name="frame_num_args",
    params=[("frame_info_ptr", "frame")],
    predicate=True,
)

Method(
    comment="aligns an address for a new frame",
    type="CORE_ADDR",
    name="frame_align",
    params=[("CORE_ADDR", "address")],
    predicate=True,
)

Method(
    comment="whether a stabs argument is passed by address",
    type="int",
    name="stabs_argument_has_addr",
    params=[("struct type *", "type")],
    predefault="default_stabs_argument_has_addr",
)

Value(
    comment="size of the red zone below the stack pointer",
    type="int",
    name="frame_red_zone_size",
    predefault="0",
)

Method(
    comment="converts a function-pointer address to a code address",
    type="CORE_ADDR",
    name="convert_from_func_ptr_addr",
    params=[("CORE_ADDR", "addr"), ("struct target_ops *", "targ")],
    predefault="convert_from_func_ptr_addr_identity",
)

Method(
    comment="removes non-address bits from a code address",
    type="CORE_ADDR",
    name="addr_bits_remove",
    params=[("CORE_ADDR", "addr")],
    predefault="core_addr_identity",
)

Method(
    comment="removes non-address bits (tags) from a data address",
    type="CORE_ADDR",
    name="remove_non_address_bits",
    params=[("CORE_ADDR", "pointer")],
    predefault="default_remove_non_address_bits",
)

Method(
    comment="text of a memory tag",
    type="std::string",
    name="memtag_to_string",
    params=[("struct value *", "tag")],
    predefault="default_memtag_to_string",
)

Method(
    comment="whether a value holds a tagged address",
    type="bool",
    name="tagged_address_p",
    params=[("struct value *", "address")],
    predefault="default_tagged_address_p",
)

Method(
    comment="whether an address tag matches the memory's tag",
    type="bool",
    name="memtag_matches_p",
    params=[("struct value *", "address")],
    predefault="default_memtag_matches_p",
)

Method(
    comment="sets memory tags over a range",
    type="bool",
    name="set_memtags",
    params=[("struct value *", "address"), ("size_t", "length"), ("const vorn::byte_vector &", "tags"), ("memtag_type", "tag_type")],
    predefault="default_set_memtags",
)

Method(
    comment="reads a memory tag",
    type="struct value *",
    name="get_memtag",
    params=[("struct value *", "address"), ("memtag_type", "tag_type")],
    predefault="default_get_memtag",
)

Value(
    comment="size of the memory-tag granule",
    type="CORE_ADDR",
    name="memtag_granule_size",
    predefault="0",
)

Function(
    comment="addresses at which to place single-step breakpoints",
    type="std::vector<CORE_ADDR>",
    name="software_single_step",
    params=[("struct regcache *", "regcache")],
    predicate=True,
)

Method(
    comment="whether single-stepping must go through a delay slot",
    type="int",
    name="single_step_through_delay",
    params=[("frame_info_ptr", "frame")],
    predicate=True,
)

Function(
    comment="disassembles one instruction",
    type="int",
    name="print_insn",
    params=[("bfd_vma", "vma"), ("struct disassemble_info *", "info")],
    predefault="default_print_insn",
)

Function(
    comment="target of trampoline code at a PC",
    type="CORE_ADDR",
    name="skip_trampoline_code",
    params=[("frame_info_ptr", "frame"), ("CORE_ADDR", "pc")],
    predefault="generic_skip_trampoline_code",
)

Value(
    comment="shared-library operations of the architecture",
    type="const struct target_so_ops *",
    name="so_ops",
    postdefault="&solib_target_so_ops",
)

Method(
    comment="skips the dynamic-linker symbol resolver",
    type="CORE_ADDR",
    name="skip_solib_resolver",
    params=[("CORE_ADDR", "pc")],
    predefault="generic_skip_solib_resolver",
)

Method(
    comment="whether a PC is in a shared-library return trampoline",
    type="int",
    name="in_solib_return_trampoline",
    params=[("CORE_ADDR", "pc"), ("const char *", "name")],
    predefault="generic_in_solib_return_trampoline",
)

Method(
    comment="whether a PC is in an indirect-branch thunk",
    type="bool",
    name="in_indirect_branch_thunk",
    params=[("CORE_ADDR", "pc")],
    predefault="default_in_indirect_branch_thunk",
)

Method(
    comment="whether the frame at a PC is already torn down (epilogue)",
    type="int",
    name="stack_frame_destroyed_p",
    params=[("CORE_ADDR", "addr")],
    predefault="generic_stack_frame_destroyed_p",
)

Function(
    comment="marks a minimal symbol from ELF symbol flags",
    type="void",
    name="elf_make_msymbol_special",
    params=[("asymbol *", "sym"), ("struct minimal_symbol *", "msym")],
    predicate=True,
)

Function(
    comment="marks a minimal symbol from COFF storage class",
    type="void",
    name="coff_make_msymbol_special",
    params=[("int", "val"), ("struct minimal_symbol *", "msym")],
    predefault="default_coff_make_msymbol_special",
)

Function(
    comment="adjusts a full symbol after reading",
    type="void",
    name="make_symbol_special",
    params=[("struct symbol *", "sym"), ("struct objfile *", "objfile")],
    predefault="default_make_symbol_special",
)

Function(
    comment="adjusts an address read from DWARF",
    type="CORE_ADDR",
    name="adjust_dwarf2_addr",
    params=[("CORE_ADDR", "pc")],
    predefault="default_adjust_dwarf2_addr",
)

Function(
    comment="adjusts an address from a DWARF line table",
    type="CORE_ADDR",
    name="adjust_dwarf2_line",
    params=[("CORE_ADDR", "addr"), ("int", "rel")],
    predefault="default_adjust_dwarf2_line",
)

Value(
    comment="whether one cannot step over a breakpoint instruction",
    type="int",
    name="cannot_step_breakpoint",
    predefault="0",
)

Value(
    comment="whether watchpoints trigger before the access completes",
    type="int",
    name="have_nonsteppable_watchpoint",
    predefault="0",
)

Function(
    comment="type instance flags for a DWARF address class",
    type="type_instance_flags",
    name="address_class_type_flags",
    params=[("int", "byte_size"), ("int", "dwarf2_addr_class")],
    predicate=True,
)

Method(
    comment="name of the address class encoded in type instance flags",
    type="const char *",
    name="address_class_type_flags_to_name",
    params=[("type_instance_flags", "type_flags")],
    predicate=True,
)

Method(
    comment="executes a vendor DWARF CFA opcode",
    type="bool",
    name="execute_dwarf_cfa_vendor_op",
    params=[("vorn_byte", "op"), ("struct dwarf2_frame_state *", "fs")],
    predefault="default_execute_dwarf_cfa_vendor_op",
)

Method(
    comment="type instance flags of an address-class name",
    type="bool",
    name="address_class_name_to_type_flags",
    params=[("const char *", "name"), ("type_instance_flags *", "type_flags_ptr")],
    predicate=True,
)

Method(
    comment="whether a register belongs to a register group",
    type="int",
    name="register_reggroup_p",
    params=[("int", "regnum"), ("const struct reggroup *", "reggroup")],
    predefault="default_register_reggroup_p",
)

Function(
    comment="fetches a pointer argument of a frame",
    type="CORE_ADDR",
    name="fetch_pointer_argument",
    params=[("frame_info_ptr", "frame"), ("int", "argi"), ("struct type *", "type")],
    predicate=True,
)

Method(
    comment="calls back for each core-file register set section",
    type="void",
    name="iterate_over_regset_sections",
    params=[("iterate_over_regset_sections_cb *", "cb"), ("void *", "cb_data"), ("const struct regcache *", "regcache")],
    predicate=True,
)

Method(
    comment="builds the note section of a core file",
    type="vorn::unique_xmalloc_ptr<char>",
    name="make_corefile_notes",
    params=[("bfd *", "obfd"), ("int *", "note_size")],
    predicate=True,
)

Method(
    comment="calls back for each memory region (gcore)",
    type="int",
    name="find_memory_regions",
    params=[("find_memory_region_ftype", "func"), ("void *", "data")],
    predicate=True,
)

Method(
    comment="creates a core-file memory-tag section",
    type="asection *",
    name="create_memtag_section",
    params=[("bfd *", "obfd"), ("CORE_ADDR", "address"), ("size_t", "size")],
    predicate=True,
)

Method(
    comment="fills a core-file memory-tag section",
    type="bool",
    name="fill_memtag_section",
    params=[("asection *", "osec")],
    predicate=True,
)

Method(
    comment="decodes tags from a core-file memory-tag section",
    type="vorn::byte_vector",
    name="decode_memtag_section",
    params=[("bfd_section *", "section"), ("int", "type"), ("CORE_ADDR", "address"), ("size_t", "length")],
    predicate=True,
)

Method(
    comment="reads the shared-library list from a core file",
    type="ULONGEST",
    name="core_xfer_shared_libraries",
    params=[("vorn_byte *", "readbuf"), ("ULONGEST", "offset"), ("ULONGEST", "len")],
    predicate=True,
)

Method(
    comment="reads the AIX shared-library list from a core file",
    type="ULONGEST",
    name="core_xfer_shared_libraries_aix",
    params=[("vorn_byte *", "readbuf"), ("ULONGEST", "offset"), ("ULONGEST", "len")],
    predicate=True,
)

Method(
    comment="text of a thread id in a core file",
    type="std::string",
    name="core_pid_to_str",
    params=[("ptid_t", "ptid")],
    predicate=True,
)

Method(
    comment="name of a thread in a core file",
    type="const char *",
    name="core_thread_name",
    params=[("struct thread_info *", "thr")],
    predicate=True,
)

Method(
    comment="reads signal information from a core file",
    type="LONGEST",
    name="core_xfer_siginfo",
    params=[("vorn_byte *", "readbuf"), ("ULONGEST", "offset"), ("ULONGEST", "len")],
    predicate=True,
)

Value(
    comment="BFD target name for writing core files",
    type="const char *",
    name="gcore_bfd_target",
    predicate=True,
)

Value(
    comment="whether vtable entries are function descriptors (not code addresses)",
    type="int",
    name="vtable_function_descriptors",
    predefault="0",
)

Value(
    comment="whether the virtual bit of a pointer to member function lives in the delta",
    type="int",
    name="vbit_in_delta",
    predefault="0",
)

Function(
    comment="steps past a breakpoint instruction built into the program",
    type="void",
    name="skip_permanent_breakpoint",
    params=[("struct regcache *", "regcache")],
    predefault="default_skip_permanent_breakpoint",
)

Value(
    comment="maximum instruction length in bytes",
    type="ULONGEST",
    name="max_insn_length",
    predefault="0",
    predicate=True,
)

Method(
    comment="copies an instruction for displaced stepping",
    type="displaced_step_copy_insn_closure_up",
    name="displaced_step_copy_insn",
    params=[("CORE_ADDR", "from"), ("CORE_ADDR", "to"), ("struct regcache *", "regs")],
    predicate=True,
)

Method(
    comment="whether displaced steps use hardware single-step",
    type="bool",
    name="displaced_step_hw_singlestep",
    params=[],
    predefault="default_displaced_step_hw_singlestep",
)

Method(
    comment="fixes registers after a displaced step",
    type="void",
    name="displaced_step_fixup",
    params=[("struct displaced_step_copy_insn_closure *", "closure"), ("CORE_ADDR", "from"), ("CORE_ADDR", "to"), ("struct regcache *", "regs")],
    predicate=True,
)

Method(
    comment="prepares a displaced step of a thread",
    type="displaced_step_prepare_status",
    name="displaced_step_prepare",
    params=[("struct thread_info *", "thread"), ("CORE_ADDR &", "displaced_pc")],
    predicate=True,
)

Method(
    comment="finishes a displaced step of a thread",
    type="displaced_step_finish_status",
    name="displaced_step_finish",
    params=[("struct thread_info *", "thread"), ("enum vorn_signal", "sig")],
    invalid="(vornarch->displaced_step_prepare == nullptr) != (vornarch->displaced_step_finish == nullptr)",
)

Function(
    comment="copy-instruction closure of the displaced step whose buffer is at an address",
    type="const struct displaced_step_copy_insn_closure *",
    name="displaced_step_copy_insn_closure_by_addr",
    params=[("struct inferior *", "inf"), ("CORE_ADDR", "addr")],
    predicate=True,
)

Function(
    comment="restores displaced-step buffers of a ptid (after fork)",
    type="void",
    name="displaced_step_restore_all_in_ptid",
    params=[("struct inferior *", "parent_inf"), ("ptid_t", "child_ptid")],
)

Method(
    comment="relocates an instruction (fast tracepoint jump pads)",
    type="void",
    name="relocate_instruction",
    params=[("CORE_ADDR *", "to"), ("CORE_ADDR", "from")],
    predicate=True,
)

Function(
    comment="refreshes overlay mapping state",
    type="void",
    name="overlay_update",
    params=[("struct obj_section *", "osect")],
    predicate=True,
)

Method(
    comment="target description read from a core file",
    type="const struct target_desc *",
    name="core_read_description",
    params=[("struct target_ops *", "target"), ("bfd *", "abfd")],
    predicate=True,
)

Value(
    comment="whether stabs function addresses may be missing",
    type="int",
    name="sofun_address_maybe_missing",
    predefault="0",
)

Method(
    comment="records the effects of one instruction (record full)",
    type="int",
    name="process_record",
    params=[("struct regcache *", "regcache"), ("CORE_ADDR", "addr")],
    predicate=True,
)

Method(
    comment="records the effects of a signal delivery",
    type="int",
    name="process_record_signal",
    params=[("struct regcache *", "regcache"), ("enum vorn_signal", "signal")],
    predicate=True,
)

Method(
    comment="maps a target signal number to the debugger's signal",
    type="enum vorn_signal",
    name="vorn_signal_from_target",
    params=[("int", "signo")],
    predicate=True,
)

Method(
    comment="maps the debugger's signal to a target signal number",
    type="int",
    name="vorn_signal_to_target",
    params=[("enum vorn_signal", "signal")],
    predicate=True,
)

Method(
    comment="type of the $_siginfo variable",
    type="struct type *",
    name="get_siginfo_type",
    params=[],
    predicate=True,
)

Method(
    comment="records an architecture-special ELF symbol",
    type="void",
    name="record_special_symbol",
    params=[("struct objfile *", "objfile"), ("asymbol *", "sym")],
    predicate=True,
)

Method(
    comment="system-call number a thread is stopped at",
    type="LONGEST",
    name="get_syscall_number",
    params=[("struct thread_info *", "thread")],
    predicate=True,
)

Value(
    comment="name of the system-call XML file",
    type="const char *",
    name="xml_syscall_file",
)

Value(
    comment="parsed system-call table",
    type="struct syscalls_info *",
    name="syscalls_info",
)

Value(
    comment="SystemTap operand integer prefixes",
    type="const char *const *",
    name="stap_integer_prefixes",
)

Value(
    comment="SystemTap operand integer suffixes",
    type="const char *const *",
    name="stap_integer_suffixes",
)

Value(
    comment="SystemTap operand register prefixes",
    type="const char *const *",
    name="stap_register_prefixes",
)

Value(
    comment="SystemTap operand register suffixes",
    type="const char *const *",
    name="stap_register_suffixes",
)

Value(
    comment="SystemTap operand register-indirection prefixes",
    type="const char *const *",
    name="stap_register_indirection_prefixes",
)

Value(
    comment="SystemTap operand register-indirection suffixes",
    type="const char *const *",
    name="stap_register_indirection_suffixes",
)

Value(
    comment="prefix added to SystemTap register names",
    type="const char *",
    name="stap_vorn_register_prefix",
)

Value(
    comment="suffix added to SystemTap register names",
    type="const char *",
    name="stap_vorn_register_suffix",
)

Method(
    comment="whether text is a single SystemTap operand",
    type="int",
    name="stap_is_single_operand",
    params=[("const char *", "s")],
    predicate=True,
)

Method(
    comment="parses an architecture-special SystemTap token",
    type="expr::operation_up",
    name="stap_parse_special_token",
    params=[("struct stap_parse_info *", "p")],
    predicate=True,
)

Method(
    comment="adjusts a SystemTap register name",
    type="std::string",
    name="stap_adjust_register",
    params=[("struct stap_parse_info *", "p"), ("const std::string &", "regname"), ("int", "regnum")],
    predicate=True,
)

Method(
    comment="parses a DTrace probe argument",
    type="expr::operation_up",
    name="dtrace_parse_probe_argument",
    params=[("int", "narg")],
    predicate=True,
)

Method(
    comment="whether a DTrace probe is enabled",
    type="int",
    name="dtrace_probe_is_enabled",
    params=[("CORE_ADDR", "addr")],
    predicate=True,
)

Method(
    comment="enables a DTrace probe",
    type="void",
    name="dtrace_enable_probe",
    params=[("CORE_ADDR", "addr")],
    predicate=True,
)

Method(
    comment="disables a DTrace probe",
    type="void",
    name="dtrace_disable_probe",
    params=[("CORE_ADDR", "addr")],
    predicate=True,
)

Value(
    comment="whether the shared-library list is global to all inferiors",
    type="int",
    name="has_global_solist",
    predefault="0",
)

Value(
    comment="whether breakpoints are global to all inferiors",
    type="int",
    name="has_global_breakpoints",
    predefault="0",
)

Method(
    comment="whether inferiors share one address space",
    type="int",
    name="has_shared_address_space",
    params=[],
    predefault="default_has_shared_address_space",
)

Method(
    comment="whether a fast tracepoint may be placed at an address",
    type="int",
    name="fast_tracepoint_valid_at",
    params=[("CORE_ADDR", "addr"), ("std::string *", "msg")],
    predefault="default_fast_tracepoint_valid_at",
)

Method(
    comment="guesses registers from a tracepoint frame",
    type="void",
    name="guess_tracepoint_registers",
    params=[("struct regcache *", "regcache"), ("CORE_ADDR", "addr")],
    predefault="default_guess_tracepoint_registers",
)

Function(
    comment="default target character set",
    type="const char *",
    name="auto_charset",
    params=[],
    predefault="default_auto_charset",
)

Function(
    comment="default target wide character set",
    type="const char *",
    name="auto_wide_charset",
    params=[],
    predefault="default_auto_wide_charset",
)

Value(
    comment="file-name extension of shared-library symbol files",
    type="const char *",
    name="solib_symbols_extension",
)

Value(
    comment="whether the target uses DOS-style paths",
    type="int",
    name="has_dos_based_file_system",
    predefault="0",
)

Method(
    comment="emits agent bytecode for the return address",
    type="void",
    name="gen_return_address",
    params=[("struct agent_expr *", "ax"), ("struct axs_value *", "value"), ("CORE_ADDR", "scope")],
    predefault="default_gen_return_address",
)

Method(
    comment="implements info proc for a live process",
    type="void",
    name="info_proc",
    params=[("const char *", "args"), ("enum info_proc_what", "what")],
    predicate=True,
)

Method(
    comment="implements info proc for a core file",
    type="void",
    name="core_info_proc",
    params=[("const char *", "args"), ("enum info_proc_what", "what")],
    predicate=True,
)

Method(
    comment="walks objfiles in symbol search order",
    type="void",
    name="iterate_over_objfiles_in_search_order",
    params=[("iterate_over_objfiles_in_search_order_cb_ftype", "cb"), ("struct objfile *", "current_objfile")],
    predefault="default_iterate_over_objfiles_in_search_order",
)

Value(
    comment="Ravenscar runtime register operations",
    type="struct ravenscar_arch_ops *",
    name="ravenscar_ops",
)

Method(
    comment="whether the instruction at an address is a call",
    type="int",
    name="insn_is_call",
    params=[("CORE_ADDR", "addr")],
    predefault="default_insn_is_call",
)

Method(
    comment="whether the instruction at an address is a return",
    type="int",
    name="insn_is_ret",
    params=[("CORE_ADDR", "addr")],
    predefault="default_insn_is_ret",
)

Method(
    comment="whether the instruction at an address is a jump",
    type="int",
    name="insn_is_jump",
    params=[("CORE_ADDR", "addr")],
    predefault="default_insn_is_jump",
)

Method(
    comment="whether the program holds a breakpoint instruction at an address",
    type="bool",
    name="program_breakpoint_here_p",
    params=[("CORE_ADDR", "address")],
    predefault="default_program_breakpoint_here_p",
)

Method(
    comment="parses one auxiliary-vector entry",
    type="int",
    name="auxv_parse",
    params=[("const vorn_byte **", "readptr"), ("const vorn_byte *", "endptr"), ("CORE_ADDR *", "typep"), ("CORE_ADDR *", "valp")],
    predicate=True,
)

Method(
    comment="prints one auxiliary-vector entry",
    type="void",
    name="print_auxv_entry",
    params=[("struct ui_file *", "file"), ("CORE_ADDR", "type"), ("CORE_ADDR", "val")],
    predefault="default_print_auxv_entry",
)

Method(
    comment="address range of the vsyscall page",
    type="int",
    name="vsyscall_range",
    params=[("struct mem_range *", "range")],
    predefault="default_vsyscall_range",
)

Function(
    comment="allocates inferior memory through an inferior mmap call",
    type="CORE_ADDR",
    name="infcall_mmap",
    params=[("CORE_ADDR", "size"), ("unsigned", "prot")],
    predefault="default_infcall_mmap",
)

Function(
    comment="frees inferior memory through an inferior munmap call",
    type="void",
    name="infcall_munmap",
    params=[("CORE_ADDR", "addr"), ("CORE_ADDR", "size")],
    predefault="default_infcall_munmap",
)

Method(
    comment="compiler options for the compile command",
    type="std::string",
    name="gcc_target_options",
    params=[],
    predefault="default_gcc_target_options",
)

Method(
    comment="regexp of target triplets for the compile command",
    type="const char *",
    name="gnu_triplet_regexp",
    params=[],
    predefault="default_gnu_triplet_regexp",
)

Method(
    comment="bytes per addressable memory unit",
    type="int",
    name="addressable_memory_unit_size",
    params=[],
    predefault="default_addressable_memory_unit_size",
)

Value(
    comment="disassembler options always in effect",
    type="const char *",
    name="disassembler_options_implicit",
)

Value(
    comment="user disassembler options",
    type="char **",
    name="disassembler_options",
)

Value(
    comment="table of valid disassembler options",
    type="const disasm_options_and_args_t *",
    name="valid_disassembler_options",
)

Method(
    comment="alignment of a type (0: use the generic rule)",
    type="ULONGEST",
    name="type_align",
    params=[("struct type *", "type")],
    predefault="default_type_align",
)

Function(
    comment="flags text shown beside a PC in backtraces",
    type="std::string",
    name="get_pc_address_flags",
    params=[("frame_info_ptr", "frame"), ("CORE_ADDR", "pc")],
    predefault="default_get_pc_address_flags",
)

Method(
    comment="reads file mappings from a core file",
    type="void",
    name="read_core_file_mappings",
    params=[("struct bfd *", "cbfd"), ("read_core_file_mappings_pre_loop_ftype", "pre_loop_cb"), ("read_core_file_mappings_loop_ftype", "loop_cb")],
    predefault="default_read_core_file_mappings",
)
