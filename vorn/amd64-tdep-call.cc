// The x86-64 calling convention: the classification of types into
// eightbyte classes, return values in registers or memory, and the
// placement of an inferior call's arguments.

#include "vorn/defs.h"

#include "vorn/amd64-tdep-internal.h"
#include "vorn/findvar.h"
#include "vorn/i386-tdep.h"
#include "vorn/i387-tdep.h"
#include "vorn/language.h"
#include "vorn/regcache.h"
#include "vorn/target.h"
#include "vorn/value.h"
#include "vorn/vorntypes.h"

/* The classes of one eightbyte.  */
enum amd64_reg_class
{
  AMD64_INTEGER,
  AMD64_SSE,
  AMD64_SSEUP,
  AMD64_X87,
  AMD64_X87UP,
  AMD64_COMPLEX_X87,
  AMD64_NO_CLASS,
  AMD64_MEMORY
};

/* Registers of arguments and results, in the order they are taken.  */
static const int amd64_dummy_call_integer_regs[] = {
  AMD64_RDI_REGNUM, AMD64_RSI_REGNUM, AMD64_RDX_REGNUM, AMD64_RCX_REGNUM,
  AMD64_R8_REGNUM, AMD64_R9_REGNUM,
};

static const int amd64_dummy_call_sse_regs[] = {
  AMD64_XMM0_REGNUM + 0, AMD64_XMM0_REGNUM + 1, AMD64_XMM0_REGNUM + 2,
  AMD64_XMM0_REGNUM + 3, AMD64_XMM0_REGNUM + 4, AMD64_XMM0_REGNUM + 5,
  AMD64_XMM0_REGNUM + 6, AMD64_XMM0_REGNUM + 7,
};

static const int amd64_integer_return_regs[] = {
  AMD64_RAX_REGNUM, AMD64_RDX_REGNUM,
};

static const int amd64_sse_return_regs[] = {
  AMD64_XMM0_REGNUM, AMD64_XMM1_REGNUM,
};

static enum amd64_reg_class
amd64_merge_classes (enum amd64_reg_class class1,
		     enum amd64_reg_class class2)
{
  if (class1 == class2)
    return class1;

  if (class1 == AMD64_NO_CLASS)
    return class2;
  if (class2 == AMD64_NO_CLASS)
    return class1;

  if (class1 == AMD64_MEMORY || class2 == AMD64_MEMORY)
    return AMD64_MEMORY;

  if (class1 == AMD64_INTEGER || class2 == AMD64_INTEGER)
    return AMD64_INTEGER;

  if (class1 == AMD64_X87 || class1 == AMD64_X87UP
      || class1 == AMD64_COMPLEX_X87 || class2 == AMD64_X87
      || class2 == AMD64_X87UP || class2 == AMD64_COMPLEX_X87)
    return AMD64_MEMORY;

  return AMD64_SSE;
}

static void amd64_classify (struct type *type,
			    enum amd64_reg_class theclass[2]);

/* Whether a field of TYPE, recursively, lies off its alignment: such a
   type goes to memory.  */

static bool
amd64_has_unaligned_fields (struct type *type)
{
  if (type->code () == TYPE_CODE_STRUCT || type->code () == TYPE_CODE_UNION)
    {
      for (int i = 0; i < type->num_fields (); i++)
	{
	  struct type *subtype = check_typedef (type->field (i).type ());

	  /* Static members, bit-fields and empty members are placed by
	     the compiler on their own terms.  */
	  if (field_is_static (&type->field (i))
	      || type->field (i).bitsize () != 0
	      || subtype->length () == 0)
	    continue;

	  int bitpos = type->field (i).loc_bitpos ();
	  if (bitpos % 8 != 0)
	    return true;

	  int align = type_align (subtype);
	  if (align == 0)
	    error (_("could not determine alignment of type"));

	  int bytepos = bitpos / 8;
	  if (bytepos % align != 0)
	    return true;

	  if (amd64_has_unaligned_fields (subtype))
	    return true;
	}
    }

  return false;
}

/* Merge the classes of field I of TYPE, BITOFFSET bits into the
   aggregate, into THECLASS.  */

static void
amd64_classify_aggregate_field (struct type *type, int i,
				enum amd64_reg_class theclass[2],
				unsigned int bitoffset)
{
  struct type *subtype = check_typedef (type->field (i).type ());
  enum amd64_reg_class subclass[2];
  int bitsize = type->field (i).bitsize ();

  if (bitsize == 0)
    bitsize = subtype->length () * 8;

  /* Static members and empty members take no room.  */
  if (field_is_static (&type->field (i)) || bitsize == 0)
    return;

  int bitpos = bitoffset + type->field (i).loc_bitpos ();
  int pos = bitpos / 64;
  int endpos = (bitpos + bitsize - 1) / 64;

  /* A nested aggregate is classified member by member.  */
  if (subtype->code () == TYPE_CODE_STRUCT
      || subtype->code () == TYPE_CODE_UNION)
    {
      for (int j = 0; j < subtype->num_fields (); j++)
	amd64_classify_aggregate_field (subtype, j, theclass, bitpos);
      return;
    }

  vorn_assert (pos == 0 || pos == 1);

  amd64_classify (subtype, subclass);
  theclass[pos] = amd64_merge_classes (theclass[pos], subclass[0]);

  /* A bit-field that crosses into the second eightbyte counts for both.  */
  if (bitsize <= 64 && pos == 0 && endpos == 1)
    theclass[1] = amd64_merge_classes (theclass[1], subclass[0]);
  if (pos == 0)
    theclass[1] = amd64_merge_classes (theclass[1], subclass[1]);
}

static void
amd64_classify_aggregate (struct type *type, enum amd64_reg_class theclass[2])
{
  /* Long types, types a language passes by reference and types with
     misplaced members go to memory; the tests run in this order because
     the last can fail.  */
  if (type->length () > 16
      || !language_pass_by_reference (type).trivially_copyable
      || amd64_has_unaligned_fields (type))
    {
      theclass[0] = theclass[1] = AMD64_MEMORY;
      return;
    }

  theclass[0] = theclass[1] = AMD64_NO_CLASS;

  if (type->code () == TYPE_CODE_ARRAY)
    {
      struct type *subtype = check_typedef (type->target_type ());

      /* All elements share the class of the element type.  */
      amd64_classify (subtype, theclass);
      if (type->length () > 8 && theclass[1] == AMD64_NO_CLASS)
	theclass[1] = theclass[0];
    }
  else
    {
      vorn_assert (type->code () == TYPE_CODE_STRUCT
		   || type->code () == TYPE_CODE_UNION);

      for (int i = 0; i < type->num_fields (); i++)
	amd64_classify_aggregate_field (type, i, theclass, 0);
    }

  /* Clean up: one eightbyte in memory puts the whole in memory.  */
  if (theclass[0] == AMD64_MEMORY || theclass[1] == AMD64_MEMORY)
    theclass[0] = theclass[1] = AMD64_MEMORY;

  /* An X87UP not preceded by X87 goes to memory.  */
  if (theclass[1] == AMD64_X87UP && theclass[0] != AMD64_X87)
    theclass[0] = theclass[1] = AMD64_MEMORY;

  /* An SSEUP not preceded by SSE is SSE.  */
  if (theclass[0] == AMD64_SSEUP)
    theclass[0] = AMD64_SSE;
  if (theclass[1] == AMD64_SSEUP && theclass[0] != AMD64_SSE)
    theclass[1] = AMD64_SSE;
}

/* The classes of TYPE's two eightbytes.  */

static void
amd64_classify (struct type *type, enum amd64_reg_class theclass[2])
{
  enum type_code code = type->code ();
  int len = type->length ();

  theclass[0] = theclass[1] = AMD64_NO_CLASS;

  /* Integers and what is passed like them.  */
  if ((code == TYPE_CODE_INT || code == TYPE_CODE_ENUM
       || code == TYPE_CODE_BOOL || code == TYPE_CODE_RANGE
       || code == TYPE_CODE_CHAR
       || code == TYPE_CODE_PTR || TYPE_IS_REFERENCE (type))
      && (len == 1 || len == 2 || len == 4 || len == 8))
    theclass[0] = AMD64_INTEGER;

  /* __int128 and its unsigned form take two general registers.  */
  else if ((code == TYPE_CODE_INT || code == TYPE_CODE_ENUM
	    || code == TYPE_CODE_RANGE)
	   && len == 16)
    theclass[0] = theclass[1] = AMD64_INTEGER;

  /* Floats, doubles and their decimal forms.  */
  else if ((code == TYPE_CODE_FLT || code == TYPE_CODE_DECFLOAT)
	   && (len == 2 || len == 4 || len == 8))
    theclass[0] = AMD64_SSE;

  /* _Decimal128, and __float128 whose binary128 format is an SSE
     value too.  */
  else if ((code == TYPE_CODE_DECFLOAT && len == 16)
	   || (code == TYPE_CODE_FLT && len == 16
	       && floatformat_from_type (type)
		  != floatformats_i387_ext[BFD_ENDIAN_LITTLE]))
    theclass[0] = AMD64_SSE, theclass[1] = AMD64_SSEUP;

  /* long double: the 80-bit x87 format in 16 bytes.  */
  else if (code == TYPE_CODE_FLT && len == 16)
    theclass[0] = AMD64_X87, theclass[1] = AMD64_X87UP;

  /* Complex types.  */
  else if (code == TYPE_CODE_COMPLEX && (len == 8 || len == 4))
    theclass[0] = AMD64_SSE;
  else if (code == TYPE_CODE_COMPLEX && len == 16)
    theclass[0] = theclass[1] = AMD64_SSE;
  else if (code == TYPE_CODE_COMPLEX && len == 32)
    {
      /* _Complex long double; a complex of binary128 parts is returned
	 and passed in memory.  */
      struct type *part = check_typedef (type->target_type ());
      if (floatformat_from_type (part)
	  == floatformats_i387_ext[BFD_ENDIAN_LITTLE])
	theclass[0] = AMD64_COMPLEX_X87;
      else
	theclass[0] = theclass[1] = AMD64_MEMORY;
    }

  /* Aggregates.  */
  else if (code == TYPE_CODE_ARRAY || code == TYPE_CODE_STRUCT
	   || code == TYPE_CODE_UNION)
    amd64_classify_aggregate (type, theclass);
}

enum return_value_convention
amd64_return_value (struct vornarch *vornarch, struct value *function,
		    struct type *type, struct regcache *regcache,
		    vorn_byte *readbuf, const vorn_byte *writebuf)
{
  enum amd64_reg_class theclass[2];
  int len = type->length ();
  int integer_reg = 0;
  int sse_reg = 0;

  vorn_assert (!(readbuf && writebuf));

  amd64_classify (type, theclass);

  /* The caller provided the storage; its address comes back in rax.  */
  if (theclass[0] == AMD64_MEMORY)
    {
      if (readbuf != nullptr)
	{
	  ULONGEST addr;

	  regcache_raw_read_unsigned (regcache, AMD64_RAX_REGNUM, &addr);
	  read_memory (addr, readbuf, type->length ());
	}

      return RETURN_VALUE_ABI_RETURNS_ADDRESS;
    }

  /* _Complex long double: the real part in st0, the imaginary part in
     st1.  */
  if (theclass[0] == AMD64_COMPLEX_X87)
    {
      if (readbuf != nullptr)
	{
	  regcache->raw_read (AMD64_ST0_REGNUM, readbuf);
	  regcache->raw_read (AMD64_ST1_REGNUM, readbuf + 16);
	}

      if (writebuf != nullptr)
	{
	  i387_return_value (vornarch, regcache);
	  regcache->raw_write (AMD64_ST0_REGNUM, writebuf);
	  regcache->raw_write (AMD64_ST1_REGNUM, writebuf + 16);

	  /* Both st0 and st1 are valid.  */
	  regcache_raw_write_unsigned (regcache, AMD64_FTAG_REGNUM, 0xfff);
	}

      return RETURN_VALUE_REGISTER_CONVENTION;
    }

  vorn_assert (theclass[1] != AMD64_MEMORY);
  vorn_assert (len <= 16);

  for (int i = 0; len > 0; i++, len -= 8)
    {
      int regnum = -1;
      int offset = 0;

      switch (theclass[i])
	{
	case AMD64_INTEGER:
	  regnum = amd64_integer_return_regs[integer_reg++];
	  break;

	case AMD64_SSE:
	  regnum = amd64_sse_return_regs[sse_reg++];
	  break;

	case AMD64_SSEUP:
	  /* The upper half of the last SSE register used.  */
	  vorn_assert (sse_reg > 0);
	  regnum = amd64_sse_return_regs[sse_reg - 1];
	  offset = 8;
	  break;

	case AMD64_X87:
	  regnum = AMD64_ST0_REGNUM;
	  if (writebuf != nullptr)
	    i387_return_value (vornarch, regcache);
	  break;

	case AMD64_X87UP:
	  /* The sign and exponent of the 80-bit value in st0.  */
	  vorn_assert (i > 0 && theclass[0] == AMD64_X87);
	  regnum = AMD64_ST0_REGNUM;
	  offset = 8;
	  len = 2;
	  break;

	case AMD64_NO_CLASS:
	  continue;

	default:
	  internal_error (_("Unexpected register class."));
	}

      vorn_assert (regnum != -1);

      if (readbuf != nullptr)
	regcache->raw_read_part (regnum, offset, std::min (len, 8),
				 readbuf + i * 8);
      if (writebuf != nullptr)
	regcache->raw_write_part (regnum, offset, std::min (len, 8),
				  writebuf + i * 8);
    }

  return RETURN_VALUE_REGISTER_CONVENTION;
}

/* Place the arguments: registers as the classes say, the rest on the
   stack below SP; the new stack pointer.  */

static CORE_ADDR
amd64_push_arguments (struct regcache *regcache, int nargs,
		      struct value **args, CORE_ADDR sp,
		      function_call_return_method return_method)
{
  int num_integer_regs = ARRAY_SIZE (amd64_dummy_call_integer_regs);
  int num_sse_regs = ARRAY_SIZE (amd64_dummy_call_sse_regs);

  std::vector<struct value *> stack_args;
  std::vector<int> stack_offsets;
  int num_elements = 0;
  int integer_reg = 0;
  int sse_reg = 0;

  /* The hidden result address takes rdi.  */
  if (return_method == return_method_struct)
    integer_reg++;

  for (int i = 0; i < nargs; i++)
    {
      struct type *type = value_type (args[i]);
      int len = type->length ();
      enum amd64_reg_class theclass[2];
      int needed_integer_regs = 0;
      int needed_sse_regs = 0;

      amd64_classify (type, theclass);

      /* The registers the argument needs.  */
      for (int j = 0; j < 2; j++)
	{
	  if (theclass[j] == AMD64_INTEGER)
	    needed_integer_regs++;
	  else if (theclass[j] == AMD64_SSE)
	    needed_sse_regs++;
	}

      /* Memory, no class, the x87 classes and what no longer fits go
	 on the stack, whole.  */
      if (integer_reg + needed_integer_regs > num_integer_regs
	  || sse_reg + needed_sse_regs > num_sse_regs
	  || (needed_integer_regs == 0 && needed_sse_regs == 0)
	  || theclass[0] == AMD64_X87 || theclass[0] == AMD64_X87UP
	  || theclass[0] == AMD64_COMPLEX_X87 || theclass[1] == AMD64_X87
	  || theclass[1] == AMD64_X87UP || theclass[1] == AMD64_COMPLEX_X87)
	{
	  /* A type aligned to 16 bytes (long double, __int128) starts at a
	     16-byte boundary of the argument area.  */
	  if (type_align (type) > 8 && num_elements % 2 != 0)
	    num_elements++;
	  stack_offsets.push_back (num_elements * 8);
	  num_elements += ((len + 7) / 8);
	  stack_args.push_back (args[i]);
	}
      else
	{
	  const vorn_byte *valbuf = value_contents (args[i]).data ();
	  vorn_byte buf[8];

	  vorn_assert (len <= 16);

	  for (int j = 0; len > 0; j++, len -= 8)
	    {
	      int regnum = -1;
	      int offset = 0;

	      switch (theclass[j])
		{
		case AMD64_INTEGER:
		  regnum = amd64_dummy_call_integer_regs[integer_reg++];
		  break;

		case AMD64_SSE:
		  regnum = amd64_dummy_call_sse_regs[sse_reg++];
		  break;

		case AMD64_SSEUP:
		  vorn_assert (sse_reg > 0);
		  regnum = amd64_dummy_call_sse_regs[sse_reg - 1];
		  offset = 8;
		  break;

		case AMD64_NO_CLASS:
		  continue;

		default:
		  vorn_assert_not_reached ("unexpected argument class");
		}

	      /* The register part gets eight bytes, zero-padded.  */
	      memset (buf, 0, sizeof buf);
	      memcpy (buf, valbuf + j * 8, std::min (len, 8));
	      regcache->raw_write_part (regnum, offset, 8, buf);
	    }
	}
    }

  /* The argument area, 16-byte aligned at its low end.  */
  sp -= num_elements * 8;
  sp &= ~0xf;

  for (size_t i = 0; i < stack_args.size (); i++)
    {
      struct type *type = value_type (stack_args[i]);
      const vorn_byte *valbuf = value_contents (stack_args[i]).data ();
      write_memory (sp + stack_offsets[i], valbuf, type->length ());
    }

  /* al tells a variadic callee how many SSE registers hold
     arguments.  */
  regcache_raw_write_signed (regcache, AMD64_RAX_REGNUM, sse_reg);

  return sp;
}

CORE_ADDR
amd64_push_dummy_call (struct vornarch *vornarch, struct value *function,
		       struct regcache *regcache, CORE_ADDR bp_addr,
		       int nargs, struct value **args, CORE_ADDR sp,
		       function_call_return_method return_method,
		       CORE_ADDR struct_addr)
{
  enum bfd_endian byte_order = vornarch_byte_order (vornarch);
  vorn_byte buf[8];

  /* Stale bounds must not fault inside the called function.  */
  i387_reset_bnd_regs (vornarch, regcache);

  sp = amd64_push_arguments (regcache, nargs, args, sp, return_method);

  /* The hidden address of the result.  */
  if (return_method == return_method_struct)
    {
      store_unsigned_integer (buf, 8, byte_order, struct_addr);
      regcache->cooked_write (AMD64_RDI_REGNUM, buf);
    }

  /* The return address.  */
  sp -= 8;
  store_unsigned_integer (buf, 8, byte_order, bp_addr);
  write_memory (sp, buf, 8);

  /* A fake frame pointer, from which the dummy frame's identity is
     made.  */
  store_unsigned_integer (buf, 8, byte_order, sp);
  regcache->cooked_write (AMD64_RSP_REGNUM, buf);
  regcache->cooked_write (AMD64_RBP_REGNUM, buf);

  return sp + 16;
}
