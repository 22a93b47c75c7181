// The OpenCL C language: its language object, its scalar and vector
// types (char2 ... double16), the lookup of a vector type by element
// and count, the cast that widens scalars to vectors, and the type
// printer that names the built-in vectors.  Its expressions parse and
// its values print as C's do.

#include "vorn/defs.h"
#include "vorn/opencl-lang.h"

#include <string>

#include "vorn/c-lang.h"
#include "vorn/language.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"

class opencl_language : public language_defn
{
public:
  opencl_language () : language_defn (language_opencl) {}

  const char *name () const override
  { return "opencl"; }

  const char *natural_name () const override
  { return "OpenCL C"; }

  void language_arch_info (struct vornarch *arch,
			   struct language_arch_info *lai) const override;

  bool can_print_type_offsets () const override
  { return true; }

  void print_type (struct type *type, const char *varstring, ui_file *stream,
		   int show, int level,
		   const type_print_options *flags) const override;

  enum macro_expansion macro_expansion () const override
  { return macro_expansion_c; }
};

struct type *
lookup_opencl_vector_type (struct vornarch *vornarch, enum type_code code,
			   unsigned int el_length, unsigned int flag_unsigned,
			   int n)
{
  unsigned int length;

  if (n != 2 && n != 3 && n != 4 && n != 8 && n != 16)
    error (_("Invalid OpenCL vector size: %d"), n);

  /* A vector of three takes the room of four.  */
  length = (n == 3) ? el_length * 4 : el_length * n;

  auto filter = [&] (struct type *type)
    {
      LONGEST lowb, highb;

      return (type->code () == TYPE_CODE_ARRAY && type->is_vector ()
	      && get_array_bounds (type, &lowb, &highb)
	      && type->target_type ()->code () == code
	      && type->target_type ()->is_unsigned () == flag_unsigned
	      && type->target_type ()->length () == el_length
	      && type->length () == length
	      && highb - lowb + 1 == n);
    };
  const struct language_defn *lang = language_def (language_opencl);
  return language_lookup_primitive_type (lang, vornarch, filter);
}

struct value *
opencl_value_cast (struct type *type, struct value *arg)
{
  if (type != value_type (arg))
    {
      /* A scalar cast to a vector is cast to the element type and
	 copied into every element.  */
      enum type_code code1, code2;
      int scalar;

      type = check_typedef (type);

      code1 = type->code ();
      code2 = check_typedef (value_type (arg))->code ();

      if (code2 == TYPE_CODE_REF)
	code2 = check_typedef (value_type (coerce_ref (arg)))->code ();

      scalar = (code2 == TYPE_CODE_INT || code2 == TYPE_CODE_BOOL
		|| code2 == TYPE_CODE_CHAR || code2 == TYPE_CODE_FLT
		|| code2 == TYPE_CODE_DECFLOAT || code2 == TYPE_CODE_ENUM
		|| code2 == TYPE_CODE_RANGE);

      if (code1 == TYPE_CODE_ARRAY && type->is_vector () && scalar)
	{
	  struct type *eltype;

	  /* Widening refuses a value the element type truncates, so the
	     cast to the element type comes first.  */
	  eltype = check_typedef (type->target_type ());
	  arg = value_cast (eltype, arg);

	  return value_vector_widen (arg, type);
	}
      else
	arg = value_cast (type, arg);
    }
  return arg;
}

void
opencl_language::language_arch_info (struct vornarch *arch,
				     struct language_arch_info *lai) const
{
  auto add = [&] (struct type * t) -> struct type *
  {
    lai->add_primitive_type (t);
    return t;
  };

  /* Each element type, then its vectors.  */
  auto add_vectors = [&] (struct type *el)
    {
      add (el);
      for (int n : { 2, 3, 4, 8, 16 })
	{
	  struct type *v = init_vector_type (el, n);
	  std::string name = std::string (el->name ()) + std::to_string (n);
	  v->set_name (obstack_strdup (v->obstack (), name.c_str ()));
	  if (n == 3)
	    v->set_length (4 * el->length ());
	  add (v);
	}
    };

  struct type *char_type = arch_integer_type (arch, 8, 0, "char");
  add_vectors (char_type);
  add_vectors (arch_integer_type (arch, 8, 1, "uchar"));
  add_vectors (arch_integer_type (arch, 16, 0, "short"));
  add_vectors (arch_integer_type (arch, 16, 1, "ushort"));
  struct type *int_type = arch_integer_type (arch, 32, 0, "int");
  add_vectors (int_type);
  add_vectors (arch_integer_type (arch, 32, 1, "uint"));
  add_vectors (arch_integer_type (arch, 64, 0, "long"));
  add_vectors (arch_integer_type (arch, 64, 1, "ulong"));
  add_vectors (arch_float_type (arch, 16, "half", floatformats_ieee_half));
  add_vectors (arch_float_type (arch, 32, "float", floatformats_ieee_single));
  add_vectors (arch_float_type (arch, 64, "double",
				floatformats_ieee_double));

  add (arch_boolean_type (arch, 8, 1, "bool"));
  add (arch_integer_type (arch, 8, 1, "unsigned char"));
  add (arch_integer_type (arch, 16, 1, "unsigned short"));
  add (arch_integer_type (arch, 32, 1, "unsigned int"));
  add (arch_integer_type (arch, 64, 1, "unsigned long"));
  add (arch_integer_type (arch, vornarch_ptr_bit (arch), 1, "size_t"));
  add (arch_integer_type (arch, vornarch_ptr_bit (arch), 0, "ptrdiff_t"));
  add (arch_integer_type (arch, vornarch_ptr_bit (arch), 0, "intptr_t"));
  add (arch_integer_type (arch, vornarch_ptr_bit (arch), 1, "uintptr_t"));
  add (arch_type (arch, TYPE_CODE_VOID, TARGET_CHAR_BIT, "void"));

  lai->set_string_char_type (char_type);
  lai->set_bool_type (int_type, "int");
}

void
opencl_language::print_type (struct type *type, const char *varstring,
			     ui_file *stream, int show, int level,
			     const type_print_options *flags) const
{
  /* The built-in vectors are primitive types: they print by name.  */
  if (show > 0)
    {
      type = check_typedef (type);
      if (type->code () == TYPE_CODE_ARRAY && type->is_vector ()
	  && type->name () != nullptr)
	show = 0;
    }

  c_print_type (type, varstring, stream, show, level, la_language, flags);
}

static opencl_language opencl_language_defn;
