// The 32-bit x86 calling conventions: inferior calls with their arguments
// on the stack, return values in eax:edx, st0 or memory, the small-struct
// setting, and values spread over several registers.

#include "vorn/defs.h"

#include "vorn/findvar.h"
#include "vorn/frame.h"
#include "vorn/infcall.h"
#include "vorn/i386-tdep-internal.h"
#include "vorn/i387-tdep.h"
#include "vorn/objfiles.h"
#include "vorn/regcache.h"
#include "vorn/target.h"
#include "vorn/target-float.h"
#include "vorn/value.h"
#include "vorn/vorntypes.h"

CORE_ADDR
i386_push_dummy_code (struct vornarch *vornarch, CORE_ADDR sp,
		      CORE_ADDR funaddr, struct value **args, int nargs,
		      struct type *value_type, CORE_ADDR *real_pc,
		      CORE_ADDR *bp_addr, struct regcache *regcache)
{
  /* The return breakpoint is a byte just below the stack pointer.  */
  *bp_addr = sp - 1;
  *real_pc = funaddr;

  /* Keep the stack aligned.  */
  return sp - 16;
}

bool
i386_16_byte_align_p (struct type *type)
{
  type = check_typedef (type);
  if ((type->code () == TYPE_CODE_DECFLOAT
       || (type->code () == TYPE_CODE_ARRAY && type->is_vector ()))
      && type->length () == 16)
    return true;
  if (type->code () == TYPE_CODE_ARRAY)
    return i386_16_byte_align_p (type->target_type ());
  if (type->code () == TYPE_CODE_STRUCT || type->code () == TYPE_CODE_UNION)
    for (int i = 0; i < type->num_fields (); i++)
      {
	if (field_is_static (&type->field (i)))
	  continue;
	if (i386_16_byte_align_p (type->field (i).type ()))
	  return true;
      }
  return false;
}

/* The address of a PLT call's GOT, which the entry expects in ebx, or 0
   when FUNC_ADDR is no PLT entry or its file has no GOT.  */

static CORE_ADDR
i386_plt_got_address (CORE_ADDR func_addr)
{
  struct obj_section *osect = find_pc_section (func_addr);
  if (osect == nullptr || osect->the_bfd_section == nullptr)
    return 0;

  const char *name = bfd_section_name (osect->the_bfd_section);
  if (strcmp (name, ".plt") != 0 && strcmp (name, ".plt.sec") != 0)
    return 0;

  struct objfile *objfile = osect->objfile;
  for (const char *got : { ".got.plt", ".got" })
    for (obj_section &s : objfile->sections)
      if (s.the_bfd_section != nullptr
	  && strcmp (bfd_section_name (s.the_bfd_section), got) == 0)
	return s.addr ();
  return 0;
}

CORE_ADDR
i386_thiscall_push_dummy_call (struct vornarch *vornarch,
			       struct value *function,
			       struct regcache *regcache, CORE_ADDR bp_addr,
			       int nargs, struct value **args, CORE_ADDR sp,
			       function_call_return_method return_method,
			       CORE_ADDR struct_addr, bool thiscall)
{
  enum bfd_endian byte_order = vornarch_byte_order (vornarch);
  vorn_byte buf[4];

  /* Stale bounds must not fault inside the called function.  */
  i387_reset_bnd_regs (vornarch, regcache);

  /* The size of the argument area, then the arguments from its low
     end.  */
  int args_space = 0;
  for (int write_pass = 0; write_pass < 2; write_pass++)
    {
      int args_space_used = 0;

      if (return_method == return_method_struct)
	{
	  if (write_pass)
	    {
	      store_unsigned_integer (buf, 4, byte_order, struct_addr);
	      write_memory (sp, buf, 4);
	      args_space_used += 4;
	    }
	  else
	    args_space += 4;
	}

      for (int i = thiscall ? 1 : 0; i < nargs; i++)
	{
	  struct type *type = value_enclosing_type (args[i]);
	  int len = type->length ();

	  if (write_pass)
	    {
	      if (i386_16_byte_align_p (type))
		args_space_used = align_up (args_space_used, 16);
	      write_memory (sp + args_space_used,
			    value_contents_all (args[i]).data (), len);
	      args_space_used += align_up (len, 4);
	    }
	  else
	    {
	      if (i386_16_byte_align_p (type))
		args_space = align_up (args_space, 16);
	      args_space += align_up (len, 4);
	    }
	}

      if (!write_pass)
	{
	  sp -= args_space;

	  /* The stack is 16-byte aligned at the call.  */
	  sp &= ~0xf;
	}
    }

  /* The return address.  */
  sp -= 4;
  store_unsigned_integer (buf, 4, byte_order, bp_addr);
  write_memory (sp, buf, 4);

  /* A fake frame pointer, from which the dummy frame's identity is
     made.  */
  store_unsigned_integer (buf, 4, byte_order, sp);
  regcache->cooked_write (I386_ESP_REGNUM, buf);
  regcache->cooked_write (I386_EBP_REGNUM, buf);

  if (thiscall && nargs != 0)
    {
      /* The object pointer goes to ecx.  */
      regcache->cooked_write (I386_ECX_REGNUM,
			      value_contents_all (args[0]).data ());
    }

  /* A PLT entry of a position-independent library expects its GOT
     address in ebx.  */
  CORE_ADDR got = i386_plt_got_address (find_function_addr (function,
							    nullptr));
  if (got != 0)
    {
      store_unsigned_integer (buf, 4, byte_order, got);
      regcache->cooked_write (I386_EBX_REGNUM, buf);
    }

  /* The stack pointer before the call instruction the dummy frame
     stands for.  */
  return sp + 8;
}

CORE_ADDR
i386_push_dummy_call (struct vornarch *vornarch, struct value *function,
		      struct regcache *regcache, CORE_ADDR bp_addr,
		      int nargs, struct value **args, CORE_ADDR sp,
		      function_call_return_method return_method,
		      CORE_ADDR struct_addr)
{
  return i386_thiscall_push_dummy_call (vornarch, function, regcache,
					bp_addr, nargs, args, sp,
					return_method, struct_addr, false);
}

/* Reading and writing a value in the registers of the register
   convention.  */

static void
i386_extract_return_value (struct vornarch *vornarch, struct type *type,
			   struct regcache *regcache, vorn_byte *valbuf)
{
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);
  int len = type->length ();
  vorn_byte buf[I386_MAX_REGISTER_SIZE];

  if ((type->code () == TYPE_CODE_FLT && len == 2)
      || (type->code () == TYPE_CODE_COMPLEX && len == 4))
    {
      /* _Float16 and its complex come back in xmm0.  */
      regcache->raw_read (I387_XMM0_REGNUM (tdep), buf);
      memcpy (valbuf, buf, len);
      return;
    }

  if (type->code () == TYPE_CODE_FLT)
    {
      if (tdep->st0_regnum < 0)
	{
	  warning (_("Cannot find floating-point return value."));
	  memset (valbuf, 0, len);
	  return;
	}

      /* The value is in st0, in the 80-bit format.  */
      regcache->raw_read (I386_ST0_REGNUM, buf);
      target_float_convert (buf, i387_ext_type (vornarch), valbuf, type);
      return;
    }

  int low_size = register_size (vornarch, I386_EAX_REGNUM);
  int high_size = register_size (vornarch, I386_EDX_REGNUM);

  if (len <= low_size)
    {
      regcache->raw_read (I386_EAX_REGNUM, buf);
      memcpy (valbuf, buf, len);
    }
  else if (len <= (low_size + high_size))
    {
      regcache->raw_read (I386_EAX_REGNUM, buf);
      regcache->raw_read (I386_EDX_REGNUM, buf + low_size);
      memcpy (valbuf, buf, len);
    }
  else
    error (_("Cannot extract return value of %d bytes long."), len);
}

static void
i386_store_return_value (struct vornarch *vornarch, struct type *type,
			 struct regcache *regcache, const vorn_byte *valbuf)
{
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);
  int len = type->length ();

  if ((type->code () == TYPE_CODE_FLT && len == 2)
      || (type->code () == TYPE_CODE_COMPLEX && len == 4))
    {
      regcache->raw_write_part (I387_XMM0_REGNUM (tdep), 0, len, valbuf);
      return;
    }

  if (type->code () == TYPE_CODE_FLT)
    {
      if (tdep->st0_regnum < 0)
	{
	  warning (_("Cannot set floating-point return value."));
	  return;
	}

      vorn_byte buf[I386_MAX_REGISTER_SIZE];
      target_float_convert (valbuf, type, buf, i387_ext_type (vornarch));
      regcache->raw_write (I386_ST0_REGNUM, buf);

      /* As after a return with a freshly initialised FPU: TOP 7, only
	 st0 valid.  */
      ULONGEST fstat;
      regcache_raw_read_unsigned (regcache, I387_FSTAT_REGNUM (tdep), &fstat);
      fstat |= (7 << 11);
      regcache_raw_write_unsigned (regcache, I387_FSTAT_REGNUM (tdep), fstat);
      regcache_raw_write_unsigned (regcache, I387_FTAG_REGNUM (tdep), 0x3fff);
      return;
    }

  int low_size = register_size (vornarch, I386_EAX_REGNUM);
  int high_size = register_size (vornarch, I386_EDX_REGNUM);

  if (len <= low_size)
    regcache->raw_write_part (I386_EAX_REGNUM, 0, len, valbuf);
  else if (len <= (low_size + high_size))
    {
      regcache->raw_write (I386_EAX_REGNUM, valbuf);
      regcache->raw_write_part (I386_EDX_REGNUM, 0, len - low_size,
				valbuf + low_size);
    }
  else
    error (_("Cannot store return value of %d bytes long."), len);
}

/* Whether a small structure, union or array TYPE comes back in
   registers.  */

static bool
i386_reg_struct_return_p (struct vornarch *vornarch, struct type *type)
{
  enum type_code code = type->code ();
  int len = type->length ();

  vorn_assert (code == TYPE_CODE_STRUCT
	       || code == TYPE_CODE_UNION
	       || code == TYPE_CODE_ARRAY);

  if (i386_struct_convention (vornarch) == pcc_struct_return)
    return false;

  /* A structure of one floating field comes back in st0.  */
  if (code == TYPE_CODE_STRUCT && type->num_fields () == 1)
    {
      type = check_typedef (type->field (0).type ());
      if (type->code () == TYPE_CODE_FLT)
	return (len == 4 || len == 8 || len == 12);
    }

  return (len == 1 || len == 2 || len == 4 || len == 8);
}

enum return_value_convention
i386_return_value (struct vornarch *vornarch, struct value *function,
		   struct type *type, struct regcache *regcache,
		   vorn_byte *readbuf, const vorn_byte *writebuf)
{
  enum type_code code = type->code ();

  if (((code == TYPE_CODE_STRUCT
	|| code == TYPE_CODE_UNION
	|| code == TYPE_CODE_ARRAY)
       && !i386_reg_struct_return_p (vornarch, type))
      /* Complex double and long double come back in memory.  */
      || (code == TYPE_CODE_COMPLEX && type->length () == 16)
      || (code == TYPE_CODE_COMPLEX && type->length () == 24)
      || (code == TYPE_CODE_DECFLOAT && type->length () == 16))
    {
      /* The callee leaves the object's address in eax.  */
      if (readbuf != nullptr)
	{
	  ULONGEST addr;
	  regcache_raw_read_unsigned (regcache, I386_EAX_REGNUM, &addr);
	  read_memory (addr, readbuf, type->length ());
	}

      return RETURN_VALUE_ABI_RETURNS_ADDRESS;
    }

  /* A structure of one member is returned as that member: a float,
     double or long double in st0.  */
  if (code == TYPE_CODE_STRUCT && type->num_fields () == 1)
    {
      type = check_typedef (type->field (0).type ());
      return i386_return_value (vornarch, function, type, regcache, readbuf,
				writebuf);
    }

  if (readbuf != nullptr)
    i386_extract_return_value (vornarch, type, regcache, readbuf);
  if (writebuf != nullptr)
    i386_store_return_value (vornarch, type, regcache, writebuf);

  return RETURN_VALUE_REGISTER_CONVENTION;
}

/* Values spread over registers.  */

/* The register after REGNUM in the chain compilers use for multi-word
   values, or -1.  */

static int
i386_next_regnum (int regnum)
{
  static const int next_regnum[] = {
    I386_EDX_REGNUM,		/* Slot for %eax.  */
    I386_EBX_REGNUM,		/* Slot for %ecx.  */
    I386_ECX_REGNUM,		/* Slot for %edx.  */
    I386_ESI_REGNUM,		/* Slot for %ebx.  */
    -1, -1,			/* Slots for %esp and %ebp.  */
    I386_EDI_REGNUM,		/* Slot for %esi.  */
    I386_EBP_REGNUM		/* Slot for %edi.  */
  };

  if (regnum >= 0 && regnum < (int) ARRAY_SIZE (next_regnum))
    return next_regnum[regnum];
  return -1;
}

int
i386_convert_register_p (struct vornarch *vornarch, int regnum,
			 struct type *type)
{
  int len = type->length ();

  /* Values of several words spread over the chain.  */
  if (len > 4 && len % 4 == 0)
    {
      int last_regnum = regnum;
      while (len > 4)
	{
	  last_regnum = i386_next_regnum (last_regnum);
	  len -= 4;
	}
      if (last_regnum != -1)
	return 1;
    }

  return i387_convert_register_p (vornarch, regnum, type);
}

int
i386_register_to_value (frame_info_ptr frame, int regnum, struct type *type,
			vorn_byte *to, int *optimizedp, int *unavailablep)
{
  struct vornarch *vornarch = get_frame_arch (frame);
  int len = type->length ();

  if (i386_fp_regnum_p (vornarch, regnum))
    return i387_register_to_value (frame, regnum, type, to, optimizedp,
				   unavailablep);

  vorn_assert (len > 4 && len % 4 == 0);

  while (len > 0)
    {
      vorn_assert (regnum != -1);
      vorn_assert (register_size (vornarch, regnum) == 4);

      if (!get_frame_register_bytes (frame, regnum, 0,
				     vorn::make_array_view (to, 4),
				     optimizedp, unavailablep))
	return 0;

      regnum = i386_next_regnum (regnum);
      len -= 4;
      to += 4;
    }

  *optimizedp = *unavailablep = 0;
  return 1;
}

void
i386_value_to_register (frame_info_ptr frame, int regnum, struct type *type,
			const vorn_byte *from)
{
  int len = type->length ();

  if (i386_fp_regnum_p (get_frame_arch (frame), regnum))
    {
      i387_value_to_register (frame, regnum, type, from);
      return;
    }

  vorn_assert (len > 4 && len % 4 == 0);

  while (len > 0)
    {
      vorn_assert (regnum != -1);
      vorn_assert (register_size (get_frame_arch (frame), regnum) == 4);

      put_frame_register (frame, regnum, from);
      regnum = i386_next_regnum (regnum);
      len -= 4;
      from += 4;
    }
}
