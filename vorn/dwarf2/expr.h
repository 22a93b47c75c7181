// The DWARF expression evaluator: a stack machine over typed entries
// (values and location descriptions), with the address-space and SIMD-lane
// operations of heterogeneous targets, and the values whose contents live
// behind a DWARF location.
#pragma once

#include <memory>
#include <vector>

#include "vorn/defs.h"
#include "vorn/dwarf2/call-site.h"
#include "vorn/dwarf2/types.h"
#include "vorn/findvar.h"
#include "vorn/frame.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"

struct dwarf2_per_cu_data;
struct dwarf2_per_objfile;
struct property_addr_info;
struct type;

class dwarf_location;
class dwarf_value;

/* The operations an evaluation may run (nested evaluations included) and
   the entries its stack may hold: a looping or growing expression stops
   with an error instead of hanging the debugger.  */
constexpr unsigned long DWARF_EXPR_MAX_OPERATIONS = 1000000;
constexpr size_t DWARF_EXPR_MAX_STACK = 100000;

/* An entry of the evaluation stack.  */
class dwarf_entry : public std::enable_shared_from_this<dwarf_entry>
{
public:
  virtual ~dwarf_entry () = default;

  /* An independent copy.  */
  virtual std::shared_ptr<dwarf_entry> clone () const = 0;

  /* The entry as a location: a location is itself, a value the memory
     location at the address it holds.  */
  virtual std::shared_ptr<dwarf_location> to_location (struct vornarch *arch)
    = 0;

  /* The entry as a value: a value is itself, a memory location in the
     default address space its address; others are ill-formed.  */
  virtual std::shared_ptr<dwarf_value> to_value (struct type *type) = 0;

  /* A new debugger value of SUBOBJ_TYPE (TYPE when null) at SUBOBJ_OFFSET
     bytes of the entry, read in FRAME.  */
  virtual struct value *to_vorn_value (frame_info_ptr frame,
				       struct type *type,
				       struct type *subobj_type,
				       LONGEST subobj_offset) = 0;
};

typedef std::shared_ptr<dwarf_entry> dwarf_entry_sp;
typedef std::shared_ptr<dwarf_location> dwarf_location_sp;
typedef std::shared_ptr<dwarf_value> dwarf_value_sp;

/* A typed value: its type's length of bytes in target order.  */
class dwarf_value final : public dwarf_entry
{
public:
  dwarf_value (const vorn_byte *contents, struct type *type);
  dwarf_value (ULONGEST value, struct type *type);

  const vorn_byte *contents () const { return m_contents.data (); }
  struct type *type () const { return m_type; }

  /* The contents as a signed or unsigned integer of the type.  */
  LONGEST to_long () const;

  dwarf_entry_sp clone () const override;
  dwarf_location_sp to_location (struct vornarch *arch) override;
  dwarf_value_sp to_value (struct type *type) override;
  struct value *to_vorn_value (frame_info_ptr frame, struct type *type,
			       struct type *subobj_type,
			       LONGEST subobj_offset) override;

  /* A non-lvalue debugger value of TYPE with the bytes from OFFSET.  */
  struct value *convert_to_vorn_value (struct type *type,
				       LONGEST offset) const;

private:
  std::vector<vorn_byte> m_contents;
  struct type *m_type;
};

/* A location description: where an object's bits are.  Bit positions
   count from the location's start, m_offset * 8 + m_bit_suboffset.  */
class dwarf_location : public dwarf_entry
{
public:
  dwarf_location (struct vornarch *arch, LONGEST offset)
    : m_arch (arch), m_offset (offset)
  {
  }

  struct vornarch *arch () const { return m_arch; }
  LONGEST offset () const { return m_offset; }
  LONGEST bit_suboffset () const { return m_bit_suboffset; }
  bool initialised () const { return m_initialised; }
  void set_initialised (bool initialised) { m_initialised = initialised; }

  /* Move the start by BIT_OFFSET bits (truncating division by 8, so a
     negative total leaves a negative sub-offset).  */
  void add_bit_offset (LONGEST bit_offset);

  dwarf_location_sp to_location (struct vornarch *arch) override;
  dwarf_value_sp to_value (struct type *type) override;

  /* A location of the BIT_SIZE bits at BIT_OFFSET.  */
  virtual dwarf_location_sp slice (LONGEST bit_offset, LONGEST bit_size) const;

  /* Copy BIT_SIZE bits at BITS_TO_SKIP of the location to (read) or from
     (write) BUF at BUF_BIT_OFFSET.  LOCATION_BIT_LIMIT is the size of the
     enclosing piece or object (0 when unknown); BIG_ENDIAN numbers the
     bits from the most significant.  *OPTIMIZED and *UNAVAILABLE say what
     could not be transferred.  */
  virtual void read (frame_info_ptr frame, vorn_byte *buf,
		     LONGEST buf_bit_offset, size_t bit_size,
		     LONGEST bits_to_skip, size_t location_bit_limit,
		     bool big_endian, int *optimized, int *unavailable) const
    = 0;
  virtual void write (frame_info_ptr frame, const vorn_byte *buf,
		      LONGEST buf_bit_offset, size_t bit_size,
		      LONGEST bits_to_skip, size_t location_bit_limit,
		      bool big_endian, int *optimized, int *unavailable) const
    = 0;

  /* A value of TYPE holding SIZE bytes (the type's length when 0) read
     from the location.  */
  virtual dwarf_value_sp deref (frame_info_ptr frame,
				const property_addr_info *addr_info,
				struct type *type, size_t size = 0) const;

  /* Store BIT_SIZE bits of VALUE's contents from VALUE_BIT_OFFSET into the
     location at BITS_TO_SKIP; errors for bits that cannot be written.  */
  virtual void read_from_vorn_value (frame_info_ptr frame,
				     struct value *value,
				     LONGEST value_bit_offset,
				     LONGEST bits_to_skip, size_t bit_size,
				     size_t location_bit_limit);

  /* Read those bits into VALUE's contents, marking what cannot be
     read.  */
  virtual void write_to_vorn_value (frame_info_ptr frame, struct value *value,
				    LONGEST value_bit_offset,
				    LONGEST bits_to_skip, size_t bit_size,
				    size_t location_bit_limit);

  virtual bool is_implicit_ptr_at (LONGEST bit_offset, int bit_length) const
  {
    return false;
  }

  /* The object an implicit pointer at BIT_OFFSET points to, or null.  */
  virtual struct value *indirect_implicit_ptr (frame_info_ptr frame,
					       struct type *type,
					       LONGEST pointer_offset = 0,
					       LONGEST bit_offset = 0,
					       int bit_length = 0) const
  {
    return nullptr;
  }

  virtual bool is_optimized_out (frame_info_ptr frame, bool big_endian,
				 LONGEST bits_to_skip, size_t bit_size,
				 size_t location_bit_limit) const
  {
    return false;
  }

  /* Append the memory ranges holding SIZE bytes at BIT_OFFSET; true when
     they are all in memory.  */
  virtual bool mem_addr_ranges (LONGEST bit_offset, size_t size,
				std::vector<addr_range> *ranges) const
  {
    return false;
  }

protected:
  struct vornarch *m_arch;
  LONGEST m_offset;
  LONGEST m_bit_suboffset = 0;
  bool m_initialised = true;
};

/* A location in target memory, in an architecture address space.  */
class dwarf_memory final : public dwarf_location
{
public:
  dwarf_memory (struct vornarch *arch, LONGEST offset, bool stack = false,
		arch_addr_space_id address_space = 0)
    : dwarf_location (arch, offset), m_stack (stack),
      m_address_space (address_space)
  {
  }

  void set_stack (bool stack) { m_stack = stack; }
  bool stack () const { return m_stack; }
  arch_addr_space_id address_space () const { return m_address_space; }
  void set_address_space (arch_addr_space_id id) { m_address_space = id; }

  dwarf_entry_sp clone () const override;
  dwarf_value_sp to_value (struct type *type) override;
  struct value *to_vorn_value (frame_info_ptr frame, struct type *type,
			       struct type *subobj_type,
			       LONGEST subobj_offset) override;
  void read (frame_info_ptr frame, vorn_byte *buf, LONGEST buf_bit_offset,
	     size_t bit_size, LONGEST bits_to_skip, size_t location_bit_limit,
	     bool big_endian, int *optimized, int *unavailable) const override;
  void write (frame_info_ptr frame, const vorn_byte *buf,
	      LONGEST buf_bit_offset, size_t bit_size, LONGEST bits_to_skip,
	      size_t location_bit_limit, bool big_endian, int *optimized,
	      int *unavailable) const override;
  dwarf_value_sp deref (frame_info_ptr frame,
			const property_addr_info *addr_info, struct type *type,
			size_t size = 0) const override;
  bool mem_addr_ranges (LONGEST bit_offset, size_t size,
			std::vector<addr_range> *ranges) const override;

private:
  CORE_ADDR core_address (LONGEST segment_address) const;

  bool m_stack;
  arch_addr_space_id m_address_space;
};

/* A location in a register of a frame, or in its value on entry to the
   frame.  */
class dwarf_register final : public dwarf_location
{
public:
  dwarf_register (struct vornarch *arch, unsigned int regnum,
		  bool on_entry = false, LONGEST offset = 0)
    : dwarf_location (arch, offset), m_regnum (regnum), m_on_entry (on_entry)
  {
  }

  unsigned int regnum () const { return m_regnum; }
  bool on_entry () const { return m_on_entry; }

  dwarf_entry_sp clone () const override;
  struct value *to_vorn_value (frame_info_ptr frame, struct type *type,
			       struct type *subobj_type,
			       LONGEST subobj_offset) override;
  void read (frame_info_ptr frame, vorn_byte *buf, LONGEST buf_bit_offset,
	     size_t bit_size, LONGEST bits_to_skip, size_t location_bit_limit,
	     bool big_endian, int *optimized, int *unavailable) const override;
  void write (frame_info_ptr frame, const vorn_byte *buf,
	      LONGEST buf_bit_offset, size_t bit_size, LONGEST bits_to_skip,
	      size_t location_bit_limit, bool big_endian, int *optimized,
	      int *unavailable) const override;
  bool is_optimized_out (frame_info_ptr frame, bool big_endian,
			 LONGEST bits_to_skip, size_t bit_size,
			 size_t location_bit_limit) const override;

private:
  /* The frame whose register is meant: FRAME's caller for on-entry
     values.  */
  frame_info_ptr access_frame (frame_info_ptr frame) const;

  unsigned int m_regnum;
  bool m_on_entry;
};

/* Implicit data: the object has no place, only these bytes.  */
class dwarf_implicit final : public dwarf_location
{
public:
  dwarf_implicit (struct vornarch *arch, const vorn_byte *contents,
		  size_t size, enum bfd_endian byte_order)
    : dwarf_location (arch, 0), m_contents (contents, contents + size),
      m_byte_order (byte_order)
  {
  }

  dwarf_entry_sp clone () const override;
  struct value *to_vorn_value (frame_info_ptr frame, struct type *type,
			       struct type *subobj_type,
			       LONGEST subobj_offset) override;
  void read (frame_info_ptr frame, vorn_byte *buf, LONGEST buf_bit_offset,
	     size_t bit_size, LONGEST bits_to_skip, size_t location_bit_limit,
	     bool big_endian, int *optimized, int *unavailable) const override;
  void write (frame_info_ptr frame, const vorn_byte *buf,
	      LONGEST buf_bit_offset, size_t bit_size, LONGEST bits_to_skip,
	      size_t location_bit_limit, bool big_endian, int *optimized,
	      int *unavailable) const override;

private:
  std::vector<vorn_byte> m_contents;
  enum bfd_endian m_byte_order;
};

/* A pointer that exists only in the debug information: it designates the
   object of a DIE, at the location's offset into it.  */
class dwarf_implicit_pointer final : public dwarf_location
{
public:
  dwarf_implicit_pointer (struct vornarch *arch,
			  dwarf2_per_objfile *per_objfile,
			  dwarf2_per_cu_data *per_cu, int addr_size,
			  sect_offset die_offset, LONGEST offset)
    : dwarf_location (arch, offset), m_per_objfile (per_objfile),
      m_per_cu (per_cu), m_addr_size (addr_size), m_die_offset (die_offset)
  {
  }

  dwarf_entry_sp clone () const override;
  struct value *to_vorn_value (frame_info_ptr frame, struct type *type,
			       struct type *subobj_type,
			       LONGEST subobj_offset) override;
  void read (frame_info_ptr frame, vorn_byte *buf, LONGEST buf_bit_offset,
	     size_t bit_size, LONGEST bits_to_skip, size_t location_bit_limit,
	     bool big_endian, int *optimized, int *unavailable) const override;
  void write (frame_info_ptr frame, const vorn_byte *buf,
	      LONGEST buf_bit_offset, size_t bit_size, LONGEST bits_to_skip,
	      size_t location_bit_limit, bool big_endian, int *optimized,
	      int *unavailable) const override;
  void read_from_vorn_value (frame_info_ptr frame, struct value *value,
			     LONGEST value_bit_offset, LONGEST bits_to_skip,
			     size_t bit_size,
			     size_t location_bit_limit) override;
  void write_to_vorn_value (frame_info_ptr frame, struct value *value,
			    LONGEST value_bit_offset, LONGEST bits_to_skip,
			    size_t bit_size,
			    size_t location_bit_limit) override;
  bool is_implicit_ptr_at (LONGEST bit_offset, int bit_length) const override
  {
    return true;
  }
  struct value *indirect_implicit_ptr (frame_info_ptr frame,
				       struct type *type,
				       LONGEST pointer_offset = 0,
				       LONGEST bit_offset = 0,
				       int bit_length = 0) const override;

private:
  dwarf2_per_objfile *m_per_objfile;
  dwarf2_per_cu_data *m_per_cu;
  int m_addr_size;
  sect_offset m_die_offset;
};

/* A location of nothing: the object is optimized out.  */
class dwarf_undefined final : public dwarf_location
{
public:
  explicit dwarf_undefined (struct vornarch *arch) : dwarf_location (arch, 0)
  {
  }

  dwarf_entry_sp clone () const override;
  struct value *to_vorn_value (frame_info_ptr frame, struct type *type,
			       struct type *subobj_type,
			       LONGEST subobj_offset) override;
  void read (frame_info_ptr frame, vorn_byte *buf, LONGEST buf_bit_offset,
	     size_t bit_size, LONGEST bits_to_skip, size_t location_bit_limit,
	     bool big_endian, int *optimized, int *unavailable) const override;
  void write (frame_info_ptr frame, const vorn_byte *buf,
	      LONGEST buf_bit_offset, size_t bit_size, LONGEST bits_to_skip,
	      size_t location_bit_limit, bool big_endian, int *optimized,
	      int *unavailable) const override;
  bool is_optimized_out (frame_info_ptr frame, bool big_endian,
			 LONGEST bits_to_skip, size_t bit_size,
			 size_t location_bit_limit) const override
  {
    return true;
  }
};

/* An object assembled from pieces, each a location and a size in bits;
   piece 0 holds the lowest bits.  */
class dwarf_composite final : public dwarf_location
{
public:
  struct piece
  {
    dwarf_location_sp location;
    ULONGEST size;
  };

  dwarf_composite (struct vornarch *arch, dwarf2_per_cu_data *per_cu)
    : dwarf_location (arch, 0), m_per_cu (per_cu)
  {
  }

  void add_piece (dwarf_location_sp location, ULONGEST bit_size);
  void set_completed (bool completed) { m_completed = completed; }
  bool is_completed () const { return m_completed; }
  const std::vector<piece> &pieces () const { return m_pieces; }

  dwarf_entry_sp clone () const override;
  struct value *to_vorn_value (frame_info_ptr frame, struct type *type,
			       struct type *subobj_type,
			       LONGEST subobj_offset) override;
  dwarf_location_sp slice (LONGEST bit_offset,
			   LONGEST bit_size) const override;
  void read (frame_info_ptr frame, vorn_byte *buf, LONGEST buf_bit_offset,
	     size_t bit_size, LONGEST bits_to_skip, size_t location_bit_limit,
	     bool big_endian, int *optimized, int *unavailable) const override;
  void write (frame_info_ptr frame, const vorn_byte *buf,
	      LONGEST buf_bit_offset, size_t bit_size, LONGEST bits_to_skip,
	      size_t location_bit_limit, bool big_endian, int *optimized,
	      int *unavailable) const override;
  void read_from_vorn_value (frame_info_ptr frame, struct value *value,
			     LONGEST value_bit_offset, LONGEST bits_to_skip,
			     size_t bit_size,
			     size_t location_bit_limit) override;
  void write_to_vorn_value (frame_info_ptr frame, struct value *value,
			    LONGEST value_bit_offset, LONGEST bits_to_skip,
			    size_t bit_size,
			    size_t location_bit_limit) override;
  bool is_implicit_ptr_at (LONGEST bit_offset, int bit_length) const override;
  struct value *indirect_implicit_ptr (frame_info_ptr frame,
				       struct type *type,
				       LONGEST pointer_offset = 0,
				       LONGEST bit_offset = 0,
				       int bit_length = 0) const override;
  bool is_optimized_out (frame_info_ptr frame, bool big_endian,
			 LONGEST bits_to_skip, size_t bit_size,
			 size_t location_bit_limit) const override;
  bool mem_addr_ranges (LONGEST bit_offset, size_t size,
			std::vector<addr_range> *ranges) const override;

private:
  /* Call FN (piece, position in it, share, bits done) for each piece
     holding some of the BIT_SIZE bits at BIT_OFFSET, until FN returns
     false; the bits still wanted are returned.  */
  template<typename F>
  ULONGEST walk_pieces (LONGEST bit_offset, ULONGEST bit_size, F fn) const;

  dwarf2_per_cu_data *m_per_cu;
  std::vector<piece> m_pieces;
  bool m_completed = false;
};

/* Arithmetic on value entries.  */
extern dwarf_value_sp dwarf_value_binary_op (const dwarf_value &arg1,
					     const dwarf_value &arg2,
					     enum exp_opcode op);
extern bool dwarf_value_less_op (const dwarf_value &arg1,
				 const dwarf_value &arg2);
extern bool dwarf_value_equal_op (const dwarf_value &arg1,
				  const dwarf_value &arg2);
extern dwarf_value_sp dwarf_value_cast_op (const dwarf_value &arg,
					   struct type *type);
extern dwarf_value_sp dwarf_value_negation_op (const dwarf_value &arg);

/* The entry of a debugger value: its memory, register, implicit data or
   computed location.  */
extern dwarf_entry_sp vorn_value_to_dwarf_entry (struct vornarch *arch,
						 struct value *value);

/* The context of one evaluation: its stack, its unit, frame and objects,
   and the frame, thread and lane its result depends on.  */
struct dwarf_expr_context
{
  dwarf_expr_context (dwarf2_per_objfile *per_objfile, int addr_size);
  DISABLE_COPY_AND_ASSIGN (dwarf_expr_context);

  /* Evaluate the LEN bytes at ADDR with INIT_VALUES pushed first and
     return the result as a value of TYPE (the generic type when null), or
     its SUBOBJ_TYPE part at SUBOBJ_OFFSET; with AS_LVAL the result is the
     location the stack top describes.  */
  struct value *evaluate (const vorn_byte *addr, size_t len, bool as_lval,
			  dwarf2_per_cu_data *per_cu, frame_info_ptr frame,
			  std::vector<struct value *> *init_values,
			  const property_addr_info *addr_info,
			  struct type *type, struct type *subobj_type,
			  LONGEST subobj_offset);

  /* The generic type: a signed integer of the address size.  */
  struct type *address_type () const;

  /* The architecture of the evaluation.  */
  struct vornarch *arch () const;

  void push (dwarf_entry_sp entry);
  void pop ();
  dwarf_entry_sp fetch (int n);
  bool stack_empty_p () const { return m_stack.empty (); }
  size_t stack_size () const { return m_stack.size (); }

  /* The dependencies recorded so far.  */
  const eval_context &context () const { return m_context; }

private:
  void eval (const vorn_byte *addr, size_t len);
  void execute_stack_op (const vorn_byte *op_ptr, const vorn_byte *op_end);
  struct value *fetch_result (struct type *type, struct type *subobj_type,
			      LONGEST subobj_offset, bool as_lval);

  dwarf_value_sp pop_value ();
  dwarf_location_sp pop_location ();

  void get_frame_base (const vorn_byte **start, size_t *length);
  struct type *get_base_type (cu_offset die_cu_off);
  void dwarf_call (cu_offset die_cu_off);
  void push_dwarf_reg_entry_value (enum call_site_parameter_kind kind,
				   union call_site_parameter_u kind_u,
				   int deref_size);

  void record_thread_context ();
  void record_thread_and_simd_lane_context ();
  void record_frame_context ();
  void record_thread_and_frame_context ();
  void record_full_context ();

  /* Record the thread, or thread and lane, an address in ADDRESS_SPACE
     depends on, requiring them for operation OP_NAME.  */
  void record_address_scope (CORE_ADDR core_address, const char *op_name);

  dwarf_location_sp add_piece (ULONGEST bit_size, ULONGEST bit_offset);
  dwarf_location_sp create_extend_composite (ULONGEST piece_bit_size,
					     ULONGEST pieces_count);
  dwarf_location_sp create_select_composite (ULONGEST piece_bit_size,
					     ULONGEST pieces_count);

  /* The register location of DWARF register REG dereferenced as an
     address, for DW_OP_breg and the like.  */
  std::shared_ptr<dwarf_memory> register_address (ULONGEST reg,
						  LONGEST offset);

  std::vector<dwarf_entry_sp> m_stack;
  int m_addr_size;
  int m_recursion_depth = 0;
  int m_max_recursion_depth = 256;
  dwarf2_per_objfile *m_per_objfile;
  frame_info_ptr m_frame;
  dwarf2_per_cu_data *m_per_cu = nullptr;
  const property_addr_info *m_addr_info = nullptr;
  eval_context m_context;
  unsigned long m_operations = 0;
  /* The pieces DW_OP_LLVM_extend made so far, which the stack limit
     bounds too.  */
  ULONGEST m_extended_pieces = 0;
};

/* Evaluate the expression in a context of its own (see
   dwarf_expr_context::evaluate).  */
extern struct value *dwarf2_evaluate (const vorn_byte *addr, size_t len,
				      bool as_lval,
				      dwarf2_per_objfile *per_objfile,
				      dwarf2_per_cu_data *per_cu,
				      frame_info_ptr frame, int addr_size,
				      std::vector<struct value *> *init_values,
				      const property_addr_info *addr_info,
				      struct type *type = nullptr,
				      struct type *subobj_type = nullptr,
				      LONGEST subobj_offset = 0);

/* The generic type of ARCH for ADDR_SIZE bytes.  */
extern struct type *address_type (struct vornarch *arch, int addr_size);

/* Context checks of the operations named OP_NAME.  */
extern void ensure_have_frame (frame_info_ptr frame, const char *op_name);
extern void ensure_have_thread (const char *op_name);
extern void ensure_have_simd_lane (const char *op_name);
extern void ensure_have_per_cu (dwarf2_per_cu_data *per_cu,
				const char *op_name);

extern void ill_formed_expression () ATTRIBUTE_NORETURN;

/* LEB128 readers bounded by END: an error rather than a read past it.  */
extern const vorn_byte *safe_read_uleb128 (const vorn_byte *buf,
					   const vorn_byte *buf_end,
					   uint64_t *r);
extern const vorn_byte *safe_read_sleb128 (const vorn_byte *buf,
					   const vorn_byte *buf_end,
					   int64_t *r);
extern const vorn_byte *safe_skip_leb128 (const vorn_byte *buf,
					  const vorn_byte *buf_end);

/* The operand reader of an expression: operands must lie within the
   block.  */
struct op_reader
{
  const vorn_byte *ptr;
  const vorn_byte *end;
  enum bfd_endian byte_order;

  ULONGEST read_unsigned (int size)
  {
    if (end - ptr < size)
      ill_formed_expression ();
    ULONGEST result = extract_unsigned_integer (ptr, size, byte_order);
    ptr += size;
    return result;
  }

  LONGEST read_signed (int size)
  {
    if (end - ptr < size)
      ill_formed_expression ();
    LONGEST result = extract_signed_integer (ptr, size, byte_order);
    ptr += size;
    return result;
  }

  uint64_t uleb ()
  {
    uint64_t result;
    ptr = safe_read_uleb128 (ptr, end, &result);
    return result;
  }

  int64_t sleb ()
  {
    int64_t result;
    ptr = safe_read_sleb128 (ptr, end, &result);
    return result;
  }
};

/* Raise the error of an operation OP_NAME that must be alone or followed
   by a piece, unless OP_PTR is at OP_END or a piece follows.  */
extern void dwarf_expr_require_composition (const vorn_byte *op_ptr,
					    const vorn_byte *op_end,
					    const char *op_name);

/* Recognisers of single-operation blocks; a truncated block is no
   match.  */
extern int dwarf_block_to_dwarf_reg (const vorn_byte *buf,
				     const vorn_byte *buf_end);
extern int dwarf_block_to_dwarf_reg_deref (const vorn_byte *buf,
					   const vorn_byte *buf_end,
					   CORE_ADDR *deref_size_return);
extern bool dwarf_block_to_fb_offset (const vorn_byte *buf,
				      const vorn_byte *buf_end,
				      CORE_ADDR *fb_offset_return);
extern bool dwarf_block_to_sp_offset (struct vornarch *arch,
				      const vorn_byte *buf,
				      const vorn_byte *buf_end,
				      CORE_ADDR *sp_offset_return);

/* The callbacks of computed values whose location is a DWARF location.  */
extern const struct lval_funcs closure_value_funcs;
