// The stabs string reader shared by the dbx, COFF and ECOFF readers: type
// numbers and the type language, symbol descriptors, structure and class
// bodies, and the fix-ups of forward types and globals at the end of a
// unit.

#include "vorn/defs.h"
#include "vorn/stabsread.h"

#include <algorithm>
#include <array>
#include <limits>
#include <unordered_map>
#include <vector>

#include <hashtab.h>

#include "vorn/arch-utils.h"
#include "vorn/block.h"
#include "vorn/buildsym-legacy.h"
#include "vorn/c-lang.h"
#include "vorn/complaints.h"
#include "vorn/cp-abi.h"
#include "vorn/cp-support.h"
#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/progspace.h"
#include "vorn/regcache.h"
#include "vorn/symfile.h"
#include "vorn/target-float.h"
#include "vorn/utils.h"
#include "vorn/vorn-demangle.h"
#include "vorn/vorntypes.h"
#include "vornsupport/filenames.h"
#include "vornsupport/scope-exit.h"
#include "vornsupport/stack-guard.h"
#include "vornsupport/symbol-name-compare.h"

/* The shared reader state.  */

int symnum;
next_symbol_text_ftype next_symbol_text_func;
int within_function;
unsigned char processing_gcc_compilation;
int previous_stab_code;

int *this_object_header_files;
int n_this_object_header_files;
int n_allocated_this_object_header_files;

int stab_register_index;
int stab_regparm_index;

/* Type numbers beyond this are refused: a hostile string could otherwise
   grow a type vector to gigabytes.  Real units stay far below it.  */
static const int max_stabs_type_index = 1 << 20;

/* The unit's own types by index (file number 0).  */
static struct type **type_vector;
static int type_vector_length;
#define INITIAL_TYPE_VECTOR_LENGTH 160

/* Forward references still undefined, across units until the fix-up.  */
static std::vector<struct type *> undef_types;

struct nat
{
  int typenums[2];
  struct type *type;
};
static std::vector<struct nat> noname_undefs;

/* Symbols whose address comes from a minimal symbol, chained through
   their value field, in 127 buckets by hashname.  */
#define HASHSIZE 127
static struct symbol *global_sym_chain[HASHSIZE];

/* The members of each common-block symbol waiting on the global chain;
   the addresses of the members are offsets in the block until the
   block's minimal symbol is found.  */
static std::unordered_map<struct symbol *, std::vector<struct symbol *>>
  common_block_members;

/* The open common block.  */
static const char *common_block_name;
static struct pending *common_block;
static int common_block_i;

/* Deferred global stab strings; no reader fills them.  */
struct pending_stabs
{
  int count;
  int length;
  char *stab[1];
};
static struct pending_stabs *global_stabs;

/* The numbered references.  */
struct ref_map
{
  const char *stabs;
  CORE_ADDR value;
  struct symbol *sym;
};
#define MAX_CHUNK_REFS 100
#define REF_CHUNK_SIZE (MAX_CHUNK_REFS * sizeof (struct ref_map))
static struct ref_map *ref_map;
static int ref_count;
static int ref_chunk;

/* The builtin types of negative type numbers, per objfile.  */
#define NUMBER_RECOGNIZED 34
typedef std::array<struct type *, NUMBER_RECOGNIZED + 1> builtin_type_array;
static const registry<objfile>::key<builtin_type_array>
  rs6000_builtin_type_data;

static struct type *read_struct_type (const char **, struct type *,
				      enum type_code, struct objfile *);
static struct type *read_range_type (const char **, int[2], int,
				     struct objfile *);
static struct type *read_sun_builtin_type (const char **, int[2],
					   struct objfile *);
static struct type *read_sun_floating_type (const char **, int[2],
					    struct objfile *);
static struct type *read_enum_type (const char **, struct type *,
				    struct objfile *);
static struct type *read_array_type (const char **, struct type *,
				     struct objfile *);
static struct field *read_args (const char **, struct objfile *, int *,
				int *);
static struct type *rs6000_builtin_type (int, struct objfile *);

static void
invalid_cpp_abbrev_complaint (const char *arg1)
{
  complaint (_("invalid C++ abbreviation `%s'"), arg1);
}

static void
reg_value_complaint (int regnum, int num_regs, const char *sym)
{
  complaint (_("bad register number %d (max %d) in symbol %s"),
	     regnum, num_regs - 1, sym);
}

static void
stabs_general_complaint (const char *arg1)
{
  complaint ("%s", arg1);
}

/* The text of the next symbol entry, or the empty text when no reader
   provides one.  */

static const char *
next_symbol_text (struct objfile *objfile)
{
  if (next_symbol_text_func == nullptr)
    return "";
  const char *text = (*next_symbol_text_func) (objfile);
  return text == nullptr ? "" : text;
}

/* Move *PP to the next symbol's text when the string continues there.  */

static void
stabs_continue (const char **pp, struct objfile *objfile)
{
  if (**pp == '\\' || (**pp == '?' && (*pp)[1] == '\0'))
    *pp = next_symbol_text (objfile);
}

/* A new symbol on OBJFILE's obstack.  */

static struct symbol *
new_stabs_symbol (struct objfile *objfile)
{
  return new (obstack_alloc (&objfile->objfile_obstack, sizeof (symbol)))
    symbol;
}

/* Copy the LEN characters at NAME to OBJFILE's obstack.  */

static char *
obsavestring (struct objfile *objfile, const char *name, int len)
{
  return obstack_strndup (&objfile->objfile_obstack, name, len);
}

/* The type slots.  */

/* The slot of the error type handed out for refused numbers.  */
static struct type *error_slot;
static struct type *builtin_slot;

static struct type **
error_type_slot (struct objfile *objfile)
{
  error_slot = objfile_type (objfile)->builtin_error;
  return &error_slot;
}

/* Grow the vector *VEC of *LENGTH slots, starting at INITIAL, until
   INDEX fits; new slots are null.  */

static void
grow_type_vector (struct type ***vec, int *length, int initial, int index)
{
  int old_len = *length;
  int new_len = old_len == 0 ? initial : old_len;

  while (index >= new_len)
    new_len *= 2;
  if (new_len == old_len)
    return;

  *vec = XRESIZEVEC (struct type *, *vec, new_len);
  memset (&(*vec)[old_len], 0, (new_len - old_len) * sizeof (struct type *));
  *length = new_len;
}

struct type **
dbx_lookup_type (const int typenums[2], struct objfile *objfile)
{
  int filenum = typenums[0];
  int index = typenums[1];

  if (filenum == -1)
    return nullptr;

  if (filenum < 0 || filenum >= n_this_object_header_files
      || (filenum > 0 && index < 0) || index >= max_stabs_type_index)
    {
      complaint (_("Invalid symbol data: type number "
		   "(%d,%d) out of range at symtab pos %d."),
		 filenum, index, symnum);
      return error_type_slot (objfile);
    }

  if (filenum == 0)
    {
      if (index < 0)
	{
	  builtin_slot = rs6000_builtin_type (index, objfile);
	  return &builtin_slot;
	}

      grow_type_vector (&type_vector, &type_vector_length,
			INITIAL_TYPE_VECTOR_LENGTH, index);
      return &type_vector[index];
    }

  int real_filenum = this_object_header_files[filenum];
  int n_header_files;
  struct header_file *files = stabs_header_files (objfile, &n_header_files);

  if (real_filenum < 0 || real_filenum >= n_header_files)
    {
      warning (_("VORN internal error: bad real_filenum"));
      return error_type_slot (objfile);
    }

  struct header_file *f = &files[real_filenum];
  grow_type_vector (&f->vector, &f->length, 10, index);
  return &f->vector[index];
}

/* The type in the slot of TYPENUMS, made as a placeholder when the slot
   is empty; for (-1, -1) a new type stored nowhere.  */

static struct type *
dbx_alloc_type (int typenums[2], struct objfile *objfile)
{
  struct type **type_addr;

  if (typenums[0] == -1)
    return alloc_type (objfile);

  type_addr = dbx_lookup_type (typenums, objfile);

  /* The shared slots of refused and builtin numbers hold types that a
     definition must not change.  */
  if (type_addr == &error_slot || type_addr == &builtin_slot)
    return alloc_type (objfile);

  if (*type_addr == nullptr)
    *type_addr = alloc_type (objfile);

  return *type_addr;
}

/* The structures and unions whose bodies are being read, innermost
   last.  */
static std::vector<struct type *> structs_being_read;

/* Whether TYPE, held in a number's slot, is another type's as well, so
   that a definition of the number must give it a record of its own
   rather than fill TYPE in place: a qualified variant shares the main
   type of the type it qualifies, the error type is every failed type's,
   and a structure whose body is being read goes on filling its record
   after the definition inside it.  */

static bool
slot_record_is_shared (struct type *type, struct objfile *objfile)
{
  return (type == objfile_type (objfile)->builtin_error
	  || (TYPE_CHAIN (type) != type && type->instance_flags () != 0)
	  || std::find (structs_being_read.begin (), structs_being_read.end (),
			type) != structs_being_read.end ());
}

/* Store TYPE in the slot of TYPENUMS, when it names one.  */

static struct type *
store_type (int typenums[2], struct type *type, struct objfile *objfile)
{
  if (typenums[0] != -1)
    {
      struct type **slot = dbx_lookup_type (typenums, objfile);
      /* The refused numbers all share the error slot: it keeps the
	 error type.  */
      if (slot != &error_slot)
	*slot = type;
    }
  return type;
}

/* Record the forward reference TYPE, used as TYPENUMS.  */

static void
add_undefined_type (struct type *type, int typenums[2])
{
  if (type->name () == nullptr)
    noname_undefs.push_back ({ { typenums[0], typenums[1] }, type });
  else
    undef_types.push_back (type);
}

/* A floating type of BITS bits in the architecture's format for that
   size.  */

static struct type *
dbx_init_float_type (struct objfile *objfile, int bits)
{
  struct vornarch *vornarch = objfile->arch ();
  const struct floatformat **format
    = vornarch_floatformat_for_type (vornarch, nullptr, bits);

  if (format != nullptr)
    return init_float_type (objfile, bits, nullptr, format);
  return init_type (objfile, TYPE_CODE_ERROR, bits, nullptr);
}

/* A complex type of PART, or the error type of the whole width when PART
   cannot make one.  */

static struct type *
dbx_init_complex_type (struct objfile *objfile, struct type *part)
{
  if (can_create_complex_type (part))
    return init_complex_type (nullptr, part);
  return init_type (objfile, TYPE_CODE_ERROR, 2 * part->length () * 8,
		    nullptr);
}

/* Whether the aliases from FROM lead to TO, or to one of TO's qualified
   variants: they share TO's main type, so an alias of them is one of TO
   itself.  */

static bool
typedef_chain_reaches (struct type *from, struct type *to)
{
  /* Longer chains than real programs have end the walk.  */
  for (int i = 0; i < 1024 && from != nullptr; i++)
    {
      if (TYPE_MAIN_TYPE (from) == TYPE_MAIN_TYPE (to))
	return true;
      if (from->code () != TYPE_CODE_TYPEDEF)
	return false;
      from = from->target_type ();
    }
  return false;
}

/* Complain, skip the rest of the string and its continuations, and give
   the error type.  */

static struct type *
error_type (const char **pp, struct objfile *objfile)
{
  complaint (_("couldn't parse type; debugger out of date?"));
  while (1)
    {
      if (**pp == '\0')
	break;
      while (**pp != '\0')
	(*pp)++;
      if ((*pp)[-1] == '\\' || (*pp)[-1] == '?')
	*pp = next_symbol_text (objfile);
      else
	break;
    }
  return objfile_type (objfile)->builtin_error;
}

static void
complain_about_struct_wipeout (struct type *type)
{
  const char *name = "";
  const char *kind = "";

  if (type->name ())
    {
      name = type->name ();
      switch (type->code ())
	{
	case TYPE_CODE_STRUCT: kind = "struct "; break;
	case TYPE_CODE_UNION:  kind = "union ";  break;
	case TYPE_CODE_ENUM:   kind = "enum ";   break;
	default: kind = "";
	}
    }
  else
    {
      name = "<unknown>";
      kind = "";
    }

  complaint (_("struct/union type gets multiply defined: %s%s"), kind, name);
}

/* Give the variants of TYPE without a length the length of TYPE.  */

static void
set_length_in_type_chain (struct type *type)
{
  struct type *ntype = TYPE_CHAIN (type);

  while (ntype != type)
    {
      if (ntype->length () == 0)
	ntype->set_length (type->length ());
      else
	complain_about_struct_wipeout (ntype);
      ntype = TYPE_CHAIN (ntype);
    }
}

/* Numbers.  */

LONGEST
read_huge_number (const char **pp, int end, int *bits,
		  int twos_complement_bits)
{
  const char *p = *pp;
  int sign = 1;
  int sign_bit = 0;
  LONGEST n = 0;
  int radix = 10;
  char overflow = 0;
  int nbits = 0;
  int c;
  LONGEST upper_limit;
  int twos_complement_representation = 0;

  if (*p == '-')
    {
      sign = -1;
      p++;
    }

  /* A leading zero means octal.  */
  if (*p == '0')
    {
      radix = 8;
      p++;
    }

  /* Long enough to carry the sign bit of the type: two's complement.  */
  if (sign > 0 && radix == 8 && twos_complement_bits > 0)
    {
      int len = 0;
      while (p[len] >= '0' && p[len] <= '7')
	len++;

      if (len > twos_complement_bits / 3
	  || (twos_complement_bits % 3 == 0
	      && len == twos_complement_bits / 3))
	{
	  sign_bit = (twos_complement_bits % 3 + 2) % 3;
	  if (len > 0 && ((*p - '0') & (1 << sign_bit)))
	    {
	      sign = -1;
	      twos_complement_representation = 1;
	    }
	}
    }

  upper_limit = std::numeric_limits<LONGEST>::max () / radix;

  while ((c = *p++) >= '0' && c < ('0' + radix))
    {
      if (n <= upper_limit)
	{
	  if (twos_complement_representation)
	    {
	      /* Octal, signed, two's complement representation.  The first
		 digit carries the sign bit, which counts negatively; N
		 accumulates the magnitude.  */
	      if (n == 0)
		{
		  long dig = c - '0';
		  n = 2 * (dig & (1 << sign_bit)) - dig;
		}
	      else
		/* Wrapping, like the unsigned case: a number too wide for
		   the type is refused by its width below.  */
		n = (LONGEST) ((ULONGEST) n * radix - (c - '0'));
	    }
	  else
	    {
	      /* Unsigned, so that the one digit allowed past the limit
		 cannot overflow; too big a result is caught below.  */
	      n = (LONGEST) ((ULONGEST) n * radix + (c - '0'));
	    }
	}
      else
	overflow = 1;

      /* Width counting of octal numbers.  */
      if (radix == 8)
	{
	  if (nbits == 0)
	    {
	      if (c == '0')
		/* Leading zeroes count no bits.  */;
	      else if (c == '1')
		nbits = 1;
	      else if (c == '2' || c == '3')
		nbits = 2;
	      else
		nbits = 3;
	    }
	  else
	    nbits += 3;
	}
    }
  if (end)
    {
      if (c && c != end)
	{
	  if (bits != nullptr)
	    *bits = -1;
	  return 0;
	}
    }
  else
    --p;

  if (radix == 8 && twos_complement_bits > 0 && nbits > twos_complement_bits)
    {
      /* Too wide for the type whose bound it is.  */
      if (bits != nullptr)
	*bits = -1;
      return 0;
    }

  /* The string ended where the end character should stand: the position
     stays at the end.  */
  if (c == '\0' && end)
    --p;
  *pp = p;
  /* The last digit may have carried the value past the signed range:
     only the most negative number is still exact.  */
  if (!overflow && !twos_complement_representation && n < 0)
    {
      if (sign < 0 && (ULONGEST) n == (ULONGEST) 1 << 63)
	{
	  if (bits != nullptr)
	    *bits = 0;
	  return n;
	}
      overflow = 1;
    }

  if (overflow)
    {
      if (nbits == 0)
	{
	  /* A decimal overflow cannot be counted.  */
	  if (bits != nullptr)
	    *bits = -1;
	  return 0;
	}

      if (bits != nullptr)
	*bits = nbits + (sign < 0 && !twos_complement_representation);
      return 0;
    }
  else
    {
      if (bits != nullptr)
	*bits = 0;
      return n * sign;
    }
}

int
read_type_number (const char **pp, int *typenums)
{
  int nbits;

  if (**pp == '(')
    {
      (*pp)++;
      typenums[0] = read_huge_number (pp, ',', &nbits, 0);
      if (nbits != 0)
	return -1;
      typenums[1] = read_huge_number (pp, ')', &nbits, 0);
      if (nbits != 0)
	return -1;
    }
  else
    {
      typenums[0] = 0;
      typenums[1] = read_huge_number (pp, 0, &nbits, 0);
      if (nbits != 0)
	return -1;
    }
  return 0;
}

/* Builtin types of negative type numbers.  */

static struct type *
rs6000_builtin_type (int typenum, struct objfile *objfile)
{
  builtin_type_array *negative_types = rs6000_builtin_type_data.get (objfile);

  struct type *rettype = nullptr;

  if (typenum >= 0 || typenum < -NUMBER_RECOGNIZED)
    {
      complaint (_("Unknown builtin type %d"), typenum);
      return objfile_type (objfile)->builtin_error;
    }

  if (negative_types == nullptr)
    {
      negative_types = rs6000_builtin_type_data.emplace (objfile);
      negative_types->fill (nullptr);
    }

  if ((*negative_types)[-typenum] != nullptr)
    return (*negative_types)[-typenum];

  switch (-typenum)
    {
    case 1:
      rettype = init_integer_type (objfile, 32, 0, "int");
      break;
    case 2:
      rettype = init_integer_type (objfile, 8, 0, "char");
      rettype->set_has_no_signedness (true);
      break;
    case 3:
      rettype = init_integer_type (objfile, 16, 0, "short");
      break;
    case 4:
      rettype = init_integer_type (objfile, 32, 0, "long");
      break;
    case 5:
      rettype = init_integer_type (objfile, 8, 1, "unsigned char");
      break;
    case 6:
      rettype = init_integer_type (objfile, 8, 0, "signed char");
      break;
    case 7:
      rettype = init_integer_type (objfile, 16, 1, "unsigned short");
      break;
    case 8:
      rettype = init_integer_type (objfile, 32, 1, "unsigned int");
      break;
    case 9:
      rettype = init_integer_type (objfile, 32, 1, "unsigned");
      break;
    case 10:
      rettype = init_integer_type (objfile, 32, 1, "unsigned long");
      break;
    case 11:
      rettype = init_type (objfile, TYPE_CODE_VOID, TARGET_CHAR_BIT, "void");
      break;
    case 12:
      rettype = init_float_type (objfile, 32, "float",
				 floatformats_ieee_single);
      break;
    case 13:
      rettype = init_float_type (objfile, 64, "double",
				 floatformats_ieee_double);
      break;
    case 14:
      rettype = init_float_type (objfile, 64, "long double",
				 floatformats_ieee_double);
      break;
    case 15:
      rettype = init_integer_type (objfile, 32, 0, "integer");
      break;
    case 16:
      rettype = init_boolean_type (objfile, 32, 1, "boolean");
      break;
    case 17:
      rettype = init_float_type (objfile, 32, "short real",
				 floatformats_ieee_single);
      break;
    case 18:
      rettype = init_float_type (objfile, 64, "real",
				 floatformats_ieee_double);
      break;
    case 19:
      rettype = init_type (objfile, TYPE_CODE_ERROR, 0, "stringptr");
      break;
    case 20:
      rettype = init_character_type (objfile, 8, 1, "character");
      break;
    case 21:
      rettype = init_boolean_type (objfile, 8, 1, "logical*1");
      break;
    case 22:
      rettype = init_boolean_type (objfile, 16, 1, "logical*2");
      break;
    case 23:
      rettype = init_boolean_type (objfile, 32, 1, "logical*4");
      break;
    case 24:
      rettype = init_boolean_type (objfile, 32, 1, "logical");
      break;
    case 25:
      rettype = init_complex_type ("complex",
				   rs6000_builtin_type (-12, objfile));
      break;
    case 26:
      rettype = init_complex_type ("double complex",
				   rs6000_builtin_type (-13, objfile));
      break;
    case 27:
      rettype = init_integer_type (objfile, 8, 0, "integer*1");
      break;
    case 28:
      rettype = init_integer_type (objfile, 16, 0, "integer*2");
      break;
    case 29:
      rettype = init_integer_type (objfile, 32, 0, "integer*4");
      break;
    case 30:
      rettype = init_character_type (objfile, 16, 0, "wchar");
      break;
    case 31:
      rettype = init_integer_type (objfile, 64, 0, "long long");
      break;
    case 32:
      rettype = init_integer_type (objfile, 64, 1, "unsigned long long");
      break;
    case 33:
      rettype = init_integer_type (objfile, 64, 1, "logical*8");
      break;
    case 34:
      rettype = init_integer_type (objfile, 64, 0, "integer*8");
      break;
    }
  (*negative_types)[-typenum] = rettype;
  return rettype;
}

/* The type language.  */

struct type *
read_type (const char **pp, struct objfile *objfile)
{
  check_stack_space ();
  struct type *type = 0;
  struct type *type1;
  int typenums[2];
  char type_descriptor;

  /* The size attribute, or -1.  */
  int type_size = -1;

  /* The string and vector attributes.  */
  int is_string = 0;
  int is_vector = 0;

  /* What the numbers and descriptors start with.  */
  if ((**pp >= '0' && **pp <= '9')
      || **pp == '('
      || **pp == '-')
    {
      if (read_type_number (pp, typenums) != 0)
	return error_type (pp, objfile);

      struct type **slot = dbx_lookup_type (typenums, objfile);
      if (slot == &error_slot)
	{
	  /* A refused number: its definition is not read.  */
	  if (**pp == '=')
	    return error_type (pp, objfile);
	  return *slot;
	}
      if (slot == &builtin_slot && **pp != '=')
	return *slot;

      if (**pp != '=')
	{
	  /* A reference to a type defined elsewhere.  */
	  type = dbx_alloc_type (typenums, objfile);

	  if (type->code () == TYPE_CODE_UNDEF)
	    add_undefined_type (type, typenums);

	  return type;
	}

      /* A definition.  */
      if (slot != nullptr && *slot != nullptr
	  && slot_record_is_shared (*slot, objfile))
	*slot = nullptr;
      (*pp)++;
    }
  else
    {
      /* An anonymous type, entered in no table.  */
      typenums[0] = typenums[1] = -1;
    }

again:
  type_descriptor = (*pp)[0];
  if (type_descriptor == '\0')
    return error_type (pp, objfile);
  (*pp)++;
  switch (type_descriptor)
    {
    case 'x':
      {
	enum type_code code;

	/* The kind of the type referred to.  */
	switch (**pp)
	  {
	  case 's':
	    code = TYPE_CODE_STRUCT;
	    break;
	  case 'u':
	    code = TYPE_CODE_UNION;
	    break;
	  case 'e':
	    code = TYPE_CODE_ENUM;
	    break;
	  default:
	    {
	      /* An unknown kind letter: a structure, as an old compiler
		 would mean it.  */
	      complaint (_("Unrecognized cross-reference type `%c'"),
			 (*pp)[0]);
	      code = TYPE_CODE_STRUCT;
	      break;
	    }
	  }
	if (**pp == '\0')
	  return error_type (pp, objfile);

	const char *q1 = strchr (*pp, '<');
	const char *p = strchr (*pp, ':');
	/* The name ends at a colon after the kind letter.  */
	if (p == nullptr || p == *pp)
	  return error_type (pp, objfile);
	if (q1 != nullptr && p > q1 && p[1] == ':')
	  {
	    int nesting_level = 0;

	    for (q1 = *pp; *q1 != '\0'; q1++)
	      {
		if (*q1 == '<')
		  nesting_level++;
		else if (*q1 == '>')
		  nesting_level--;
		else if (*q1 == ':' && nesting_level == 0)
		  break;
	      }
	    p = q1;
	    if (*p != ':')
	      return error_type (pp, objfile);
	  }
	{
	  char *type_name;
	  {
	    std::string text (*pp + 1, p - (*pp + 1));
	    vorn::unique_xmalloc_ptr<char> new_name;

	    if (get_current_subfile ()->language == language_cplus)
	      new_name = cp_canonicalize_string (text.c_str ());
	    else if (get_current_subfile ()->language == language_c)
	      new_name = c_canonicalize_name (text.c_str ());
	    if (new_name != nullptr)
	      type_name = obstack_strdup (&objfile->objfile_obstack,
					  new_name.get ());
	    else
	      type_name = obstack_strdup (&objfile->objfile_obstack,
					  text.c_str ());
	  }

	  /* Skip the kind letter, the name and the ':'.  */
	  *pp = p + 1;

	  /* A structure of this name defined earlier in the unit is the
	     type.  */
	  for (struct pending *ppt = *get_file_symbols ();
	       ppt != nullptr; ppt = ppt->next)
	    for (int i = 0; i < ppt->nsyms; i++)
	      {
		struct symbol *sym = ppt->symbol[i];

		if (sym->aclass () == LOC_TYPEDEF
		    && sym->domain () == STRUCT_DOMAIN
		    && (sym->type ()->code () == code)
		    && strcmp (sym->linkage_name (), type_name) == 0)
		  {
		    obstack_free (&objfile->objfile_obstack, type_name);
		    type = sym->type ();
		    return store_type (typenums, type, objfile);
		  }
	      }

	  /* A stub to be completed when the definition comes.  */
	  type = dbx_alloc_type (typenums, objfile);
	  type->set_code (code);
	  type->set_name (type_name);
	  INIT_CPLUS_SPECIFIC (type);
	  type->set_is_stub (true);

	  add_undefined_type (type, typenums);
	  return type;
	}
      }

    case '-':
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9':
    case '(':
      (*pp)--;

      /* An alias of another type, which may refer to this one.  */
      {
	struct type *xtype;

	type = dbx_alloc_type (typenums, objfile);
	type->set_code (TYPE_CODE_TYPEDEF);
	/* No target while the alias is read: one left by an earlier
	   definition of the number may be the number itself.  */
	type->set_target_type (nullptr);
	type->set_target_is_stub (false);
	xtype = read_type (pp, objfile);
	if (type == xtype || typedef_chain_reaches (xtype, type))
	  {
	    /* A type defined as itself, also through other aliases, is
	       void.  */
	    type->set_code (TYPE_CODE_VOID);
	    type->set_length (1);
	  }
	else if (type_size >= 0 || is_string)
	  {
	    /* The attributes make a type of its own, a copy of X with its
	       qualifiers: the number may have named a qualified type
	       before.  */
	    type->set_instance_flags (xtype->instance_flags ());
	    replace_type (type, xtype);
	    type->set_name (nullptr);
	  }
	else
	  {
	    type->set_target_is_stub (true);
	    type->set_target_type (xtype);
	    return type;
	  }
      }
      break;

    case '*':
      type1 = read_type (pp, objfile);
      type = make_pointer_type (type1, dbx_lookup_type (typenums, objfile));
      break;

    case '&':
      type1 = read_type (pp, objfile);
      type = make_reference_type (type1, dbx_lookup_type (typenums, objfile),
				  TYPE_CODE_REF);
      break;

    case 'f':
      type1 = read_type (pp, objfile);
      type = make_function_type (type1, dbx_lookup_type (typenums, objfile));
      break;

    case 'g':
      {
	struct type *return_type = read_type (pp, objfile);
	struct type *func_type
	  = make_function_type (return_type,
				dbx_lookup_type (typenums, objfile));
	std::vector<struct type *> args;
	const char *start = *pp - 1;

	while (**pp && **pp != '#')
	  {
	    const char *before = *pp;
	    struct type *arg_type = read_type (pp, objfile);
	    args.push_back (arg_type);
	    /* A type that read nothing cannot move the scan on.  */
	    if (*pp == before)
	      break;
	  }
	if (**pp == '#')
	  ++*pp;
	else
	  complaint (_("Prototyped function type didn't "
		       "end arguments with `#':\n%s"),
		     start);

	/* A single void argument means none.  */
	if (args.size () == 1 && args[0]->code () == TYPE_CODE_VOID)
	  args.clear ();

	func_type->alloc_fields (args.size ());
	for (size_t i = 0; i < args.size (); i++)
	  func_type->field (i).set_type (args[i]);
	func_type->set_is_prototyped (true);

	type = func_type;
	break;
      }

    case 'k':
    case 'B':
      {
	type1 = read_type (pp, objfile);
	const bool cnst = type_descriptor == 'k' || type1->is_const ();
	const bool voltl = type_descriptor == 'B' || type1->is_volatile ();
	struct type **slot = dbx_lookup_type (typenums, objfile);
	if (slot != nullptr && *slot != nullptr
	    && typedef_chain_reaches (type1, *slot))
	  {
	    /* The variant made in the number's record would be an alias
	       of itself: the number gets a record of its own.  */
	    type = make_cv_type (cnst, voltl, type1, nullptr);
	    store_type (typenums, type, objfile);
	  }
	else
	  type = make_cv_type (cnst, voltl, type1, slot);
      }
      break;

    case '@':
      if (isdigit (**pp) || **pp == '(' || **pp == '-')
	{
	  /* A pointer to a data member.  */
	  struct type *domain = read_type (pp, objfile);
	  struct type *memtype;

	  if (**pp != ',')
	    return error_type (pp, objfile);
	  ++(*pp);

	  memtype = read_type (pp, objfile);
	  type = dbx_alloc_type (typenums, objfile);
	  smash_to_memberptr_type (type, domain, memtype);
	}
      else
	{
	  /* Type attributes, then the real descriptor.  */
	  const char *attr = *pp;

	  while (**pp != ';')
	    if (**pp == '\0')
	      return error_type (pp, objfile);
	    else
	      ++(*pp);
	  ++(*pp);

	  switch (*attr)
	    {
	    case 's':
	      type_size = atoi (attr + 1);
	      if (type_size <= 0)
		type_size = -1;
	      break;

	    case 'S':
	      is_string = 1;
	      break;

	    case 'V':
	      is_vector = 1;
	      break;

	    default:
	      /* Attributes of other compilers are ignored.  */
	      break;
	    }
	  goto again;
	}
      break;

    case '#':
      if ((*pp)[0] == '#')
	{
	  /* A stub method type: its arguments come from its name.  */
	  struct type *return_type;

	  (*pp)++;
	  return_type = read_type (pp, objfile);
	  if (*(*pp)++ != ';')
	    {
	      complaint (_("invalid (minimal) member type "
			   "data format at symtab pos %d."),
			 symnum);
	      /* The string may have ended: stay on its end.  */
	      if ((*pp)[-1] == '\0')
		(*pp)--;
	    }
	  type = allocate_stub_method (return_type);
	  if (typenums[0] != -1)
	    store_type (typenums, type, objfile);
	}
      else
	{
	  struct type *domain = read_type (pp, objfile);
	  struct type *return_type;
	  struct field *args;
	  int nargs, varargs;

	  if (**pp != ',')
	    return error_type (pp, objfile);
	  ++(*pp);

	  return_type = read_type (pp, objfile);
	  args = read_args (pp, objfile, &nargs, &varargs);
	  if (args == nullptr)
	    return error_type (pp, objfile);
	  type = dbx_alloc_type (typenums, objfile);
	  smash_to_method_type (type, domain, return_type, args,
				nargs, varargs);
	}
      break;

    case 'r':
      type = read_range_type (pp, typenums, type_size, objfile);
      store_type (typenums, type, objfile);
      break;

    case 'b':
      type = read_sun_builtin_type (pp, typenums, objfile);
      store_type (typenums, type, objfile);
      break;

    case 'R':
      type = read_sun_floating_type (pp, typenums, objfile);
      store_type (typenums, type, objfile);
      break;

    case 'e':
      type = dbx_alloc_type (typenums, objfile);
      type = read_enum_type (pp, type, objfile);
      store_type (typenums, type, objfile);
      break;

    case 's':
    case 'u':
      {
	type = dbx_alloc_type (typenums, objfile);
	structs_being_read.push_back (type);
	SCOPE_EXIT { structs_being_read.pop_back (); };
	type = read_struct_type (pp, type,
				 type_descriptor == 's' ? TYPE_CODE_STRUCT
				 : TYPE_CODE_UNION,
				 objfile);
      }
      break;

    case 'a':
      if (**pp != 'r')
	return error_type (pp, objfile);
      ++*pp;

      type = dbx_alloc_type (typenums, objfile);
      type = read_array_type (pp, type, objfile);
      if (is_string && type->code () == TYPE_CODE_ARRAY)
	type->set_code (TYPE_CODE_STRING);
      if (is_vector && type->code () == TYPE_CODE_ARRAY)
	make_vector_type (type);
      break;

    case 'S':
      type1 = read_type (pp, objfile);
      type = create_set_type (nullptr, type1);
      store_type (typenums, type, objfile);
      break;

    default:
      --*pp;
      return error_type (pp, objfile);
    }

  if (type == 0)
    {
      warning (_("VORN internal error, type is NULL in stabsread."));
      return error_type (pp, objfile);
    }

  /* The size attribute gives the length, not the descriptor.  */
  if (type_size != -1 && type != objfile_type (objfile)->builtin_error)
    type->set_length ((type_size + TARGET_CHAR_BIT - 1) / TARGET_CHAR_BIT);

  return type;
}

/* The argument types of a method type, up to the ";" that ends them.  */

/* COUNT zero-filled fields that live as long as OBJFILE.  */

static struct field *
obstack_fields (struct objfile *objfile, size_t count)
{
  struct field *fields = XOBNEWVEC (&objfile->objfile_obstack, struct field,
				    count);
  memset (fields, 0, count * sizeof (struct field));
  return fields;
}

static struct field *
read_args (const char **pp, struct objfile *objfile, int *nargsp,
	   int *varargsp)
{
  /* The list is bounded: longer lists are refused rather than kept.  */
  const int max_args = 1024;
  std::vector<struct type *> types;

  if (**pp == ';')
    {
      (*pp)++;
      complaint (_("Invalid (empty) method arguments"));
      *nargsp = 0;
      *varargsp = 0;
      return obstack_fields (objfile, 1);
    }

  while (**pp != ';')
    {
      if (**pp != ',')
	/* Invalid argument list: no ','.  */
	return nullptr;
      (*pp)++;
      stabs_continue (pp, objfile);
      if ((int) types.size () == max_args)
	return nullptr;
      types.push_back (read_type (pp, objfile));
    }
  (*pp)++;

  if (types.back ()->code () == TYPE_CODE_VOID)
    {
      types.pop_back ();
      *varargsp = 0;
    }
  else
    *varargsp = 1;

  *nargsp = types.size ();
  struct field *rval = obstack_fields (objfile, types.size () + 1);
  for (size_t i = 0; i < types.size (); i++)
    rval[i].set_type (types[i]);

  return rval;
}

/* A Sun builtin integer: "s" or "u", an optional "c" or "b", and three
   numbers of which the last is the width.  */

static struct type *
read_sun_builtin_type (const char **pp, int typenums[2],
		       struct objfile *objfile)
{
  int type_bits;
  int nbits;
  int unsigned_type;
  int boolean_type = 0;

  switch (**pp)
    {
    case 's':
      unsigned_type = 0;
      break;
    case 'u':
      unsigned_type = 1;
      break;
    default:
      return error_type (pp, objfile);
    }
  (*pp)++;

  /* A character or boolean flag.  */
  if (**pp == 'c')
    (*pp)++;
  else if (**pp == 'b')
    {
      boolean_type = 1;
      (*pp)++;
    }

  /* The width in bytes is not needed; the offset of the value within its
     storage neither.  */
  read_huge_number (pp, ';', &nbits, 0);
  if (nbits != 0)
    return error_type (pp, objfile);

  read_huge_number (pp, ';', &nbits, 0);
  if (nbits != 0)
    return error_type (pp, objfile);

  type_bits = read_huge_number (pp, 0, &nbits, 0);
  if (nbits != 0)
    return error_type (pp, objfile);
  if (**pp == ';')
    ++(*pp);

  if (type_bits == 0)
    {
      struct type *type = init_type (objfile, TYPE_CODE_VOID,
				     TARGET_CHAR_BIT, nullptr);
      if (unsigned_type)
	type->set_is_unsigned (true);

      return type;
    }

  /* A width no architecture has is refused.  */
  if (type_bits < 0 || type_bits > 1024)
    return error_type (pp, objfile);

  if (boolean_type)
    return init_boolean_type (objfile, type_bits, unsigned_type, nullptr);
  else
    return init_integer_type (objfile, type_bits, unsigned_type, nullptr);
}

/* A Sun builtin float: a kind code and a size in bytes.  */

static struct type *
read_sun_floating_type (const char **pp, int typenums[2],
			struct objfile *objfile)
{
  int nbits;
  int details;
  int nbytes;
  struct type *rettype;

  details = read_huge_number (pp, ';', &nbits, 0);
  if (nbits != 0)
    return error_type (pp, objfile);

  nbytes = read_huge_number (pp, ';', &nbits, 0);
  if (nbits != 0)
    return error_type (pp, objfile);

  if (nbytes <= 0 || nbytes > 64)
    return error_type (pp, objfile);

  nbits = nbytes * TARGET_CHAR_BIT;

  /* Complex, double complex and long double complex: two halves of whole
     bytes.  */
  if (details == 3 || details == 4 || details == 5)
    {
      if (nbytes % 2 != 0)
	return error_type (pp, objfile);
      rettype = dbx_init_float_type (objfile, nbits / 2);
      return dbx_init_complex_type (objfile, rettype);
    }

  return dbx_init_float_type (objfile, nbits);
}

/* The range type after "r": a base type and two bounds, which also
   describe integer, floating and void types by convention.  */

static struct type *
read_range_type (const char **pp, int typenums[2], int type_size,
		 struct objfile *objfile)
{
  struct vornarch *vornarch = objfile->arch ();
  const char *orig_pp = *pp;
  int rangenums[2];
  long n2bits, n3bits;
  int n2bits_i, n3bits_i;
  int self_subrange;
  LONGEST n2, n3;
  struct type *result_type;
  struct type *index_type = nullptr;

  /* The base type.  */
  if (read_type_number (pp, rangenums) != 0)
    return error_type (pp, objfile);
  self_subrange = (rangenums[0] == typenums[0]
		   && rangenums[1] == typenums[1]);

  if (**pp == '=')
    {
      *pp = orig_pp;
      index_type = read_type (pp, objfile);
    }

  /* A ';' after the base type.  */
  if (**pp == ';')
    (*pp)++;

  /* The bounds.  */
  n2 = read_huge_number (pp, ';', &n2bits_i, type_size);
  n3 = read_huge_number (pp, ';', &n3bits_i, type_size);
  n2bits = n2bits_i;
  n3bits = n3bits_i;

  if (n2bits == -1 || n3bits == -1)
    return error_type (pp, objfile);

  if (index_type)
    goto handle_true_range;

  /* Bounds too big for 64 bits describe integers by their widths.  */
  if (n2bits != 0 || n3bits != 0)
    {
      char got_signed = 0;
      char got_unsigned = 0;
      /* The number of bits of the type being defined.  */
      int nbits = 0;

      /* The size attribute decides when it covers both widths.  */
      if (type_size >= 0 && n2bits <= type_size && n3bits <= type_size)
	{
	  nbits = type_size;
	  if (n2bits == type_size && n2bits > n3bits)
	    got_signed = 1;
	  else
	    got_unsigned = 1;
	}
      /* A range from 0 to a big number: unsigned of that width.  */
      else if (n2bits == 0 && n2 == 0 && n3bits != 0)
	{
	  got_unsigned = 1;
	  nbits = n3bits;
	}
      /* A range from a big negative to a big positive number: signed.  */
      else if ((n2bits != 0 && n3bits != 0 && n2bits == n3bits + 1)
	       || (n2bits == 64 && n3bits == 0 && n3 == std::numeric_limits<LONGEST>::max ()))
	{
	  got_signed = 1;
	  nbits = n2bits;
	}

      /* Only whole bytes make an integer type.  */
      if ((got_signed || got_unsigned) && nbits > 0 && nbits <= 1024
	  && nbits % TARGET_CHAR_BIT == 0)
	return init_integer_type (objfile, nbits, got_unsigned, nullptr);
      else
	return error_type (pp, objfile);
    }

  /* A range of itself from 0 to 0: void.  */
  if (self_subrange && n2 == 0 && n3 == 0)
    return init_type (objfile, TYPE_CODE_VOID, TARGET_CHAR_BIT, nullptr);

  /* The upper bound 0 and a positive lower bound: a floating type of that
     many bytes, complex when the range is of itself.  */
  if (n3 == 0 && n2 > 0)
    {
      if (n2 > 64)
	return error_type (pp, objfile);

      struct type *float_type
	= dbx_init_float_type (objfile, n2 * TARGET_CHAR_BIT);

      if (self_subrange)
	return dbx_init_complex_type (objfile, float_type);
      else
	return float_type;
    }

  /* 0 to -1: unsigned int (of the size attribute's width).  */
  else if (n2 == 0 && n3 == -1)
    {
      int bits = type_size;

      if (bits <= 0)
	{
	  /* With no size attribute, the architecture's int.  */
	  bits = vornarch_int_bit (vornarch);
	}
      else if (bits > 1024 || bits % TARGET_CHAR_BIT != 0)
	return error_type (pp, objfile);

      return init_integer_type (objfile, bits, 1, nullptr);
    }

  /* Plain char: a range of itself from 0 to 127.  */
  else if (self_subrange && n2 == 0 && n3 == 127)
    {
      struct type *type = init_integer_type (objfile, TARGET_CHAR_BIT,
					     0, nullptr);
      type->set_has_no_signedness (true);
      return type;
    }
  /* Unsigned of -N bytes.  */
  else if (n2 == 0 && n3 < 0)
    {
      if (n3 < -128)
	return error_type (pp, objfile);
      return init_integer_type (objfile, -n3 * TARGET_CHAR_BIT, 1, nullptr);
    }
  else if (n2 == 0)
    {
      /* 0 to all ones of some bytes: an unsigned integer of them.  */
      int bytes = 0;
      ULONGEST bits = n3;

      while ((bits & 0xff) == 0xff)
	{
	  bits >>= 8;
	  bytes++;
	}
      if (bits == 0
	  && ((bytes - 1) & bytes) == 0) /* A power of two, or 0.  */
	return init_integer_type (objfile, bytes * TARGET_CHAR_BIT, 1,
				  nullptr);
    }
  /* Signed of -N bytes, for the compilers that write ranges so.  */
  else if (n3 == 0 && n2 < 0
	   && (self_subrange
	       || n2 == -vornarch_long_long_bit (vornarch) / TARGET_CHAR_BIT))
    {
      if (n2 < -128)
	return error_type (pp, objfile);
      return init_integer_type (objfile, -n2 * TARGET_CHAR_BIT, 0, nullptr);
    }
  else if (n3 > 0 && n2 == -n3 - 1)
    {
      if (n3 == 0x7f)
	return init_integer_type (objfile, 8, 0, nullptr);
      if (n3 == 0x7fff)
	return init_integer_type (objfile, 16, 0, nullptr);
      if (n3 == 0x7fffffff)
	return init_integer_type (objfile, 32, 0, nullptr);
      /* Compilers write the 64-bit bounds in decimal too.  */
      if (n3 == std::numeric_limits<LONGEST>::max ())
	return init_integer_type (objfile, 64, 0, nullptr);
    }

  /* A real range: of int for a range of itself, else of its base.  */
handle_true_range:

  if (self_subrange)
    index_type = objfile_type (objfile)->builtin_int;
  else if (index_type == nullptr)
    {
      struct type **slot = dbx_lookup_type (rangenums, objfile);
      index_type = slot != nullptr ? *slot : nullptr;
    }
  /* Void, or a base without a size (not yet defined), indexes nothing.  */
  if (index_type == nullptr || index_type->code () == TYPE_CODE_VOID
      || index_type->length () == 0)
    {
      complaint (_("base type %d of range type is not defined"),
		 rangenums[1]);

      index_type = objfile_type (objfile)->builtin_int;
    }

  result_type
    = create_static_range_type (nullptr, index_type, n2, n3);
  return result_type;
}

/* An array: "r" index type ";" lower ";" upper ";" element type.  */

static struct type *
read_array_type (const char **pp, struct type *type,
		 struct objfile *objfile)
{
  struct type *index_type, *element_type, *range_type;
  int lower, upper;
  int adjustable = 0;
  int nbits;

  index_type = read_type (pp, objfile);
  if (**pp != ';')
    return error_type (pp, objfile);
  ++*pp;
  /* Void, or a type not defined yet, has no values to index with: such
     an array is indexed by int.  */
  if (index_type->code () == TYPE_CODE_VOID || index_type->length () == 0)
    index_type = objfile_type (objfile)->builtin_int;

  /* Bounds written with letters are adjustable.  */
  if (!(**pp >= '0' && **pp <= '9') && **pp != '-')
    {
      if (**pp == '\0')
	return error_type (pp, objfile);
      (*pp)++;
      adjustable = 1;
    }
  lower = read_huge_number (pp, ';', &nbits, 0);

  if (nbits != 0)
    return error_type (pp, objfile);

  if (!(**pp >= '0' && **pp <= '9') && **pp != '-')
    {
      if (**pp == '\0')
	return error_type (pp, objfile);
      (*pp)++;
      adjustable = 1;
    }
  upper = read_huge_number (pp, ';', &nbits, 0);
  if (nbits != 0)
    return error_type (pp, objfile);

  element_type = read_type (pp, objfile);

  if (adjustable)
    {
      lower = 0;
      upper = -1;
    }

  range_type =
    create_static_range_type (nullptr, index_type, lower, upper);
  type = create_array_type (type, element_type, range_type);

  return type;
}

/* An enumeration: "name:value," pairs up to ";".  */

static struct type *
read_enum_type (const char **pp, struct type *type,
		struct objfile *objfile)
{
  struct vornarch *vornarch = objfile->arch ();
  const char *p;
  char *name;
  long n;
  struct symbol *sym;
  int nsyms = 0;
  struct pending **symlist;
  struct pending *osyms, *syms;
  int o_nsyms;
  int nbits;
  int unsigned_enum = 1;

  /* The enumerators go to the unit's file symbols; those that were
     there before are left alone below.  */
  symlist = get_file_symbols ();
  osyms = *symlist;
  o_nsyms = osyms ? osyms->nsyms : 0;

  /* A leading "-" member of one compiler is skipped.  */
  if (**pp == '-')
    {
      const char *colon = strchr (*pp, ':');
      if (colon == nullptr)
	return error_type (pp, objfile);
      *pp = colon + 1;
    }

  /* The enumerators.  */
  while (**pp && **pp != ';' && **pp != ',')
    {
      stabs_continue (pp, objfile);
      p = *pp;
      while (*p != ':' && *p != '\0')
	p++;
      if (*p == '\0')
	return error_type (pp, objfile);
      name = obsavestring (objfile, *pp, p - *pp);
      *pp = p + 1;
      n = read_huge_number (pp, ',', &nbits, 0);
      if (nbits != 0)
	return error_type (pp, objfile);

      sym = new_stabs_symbol (objfile);
      sym->set_linkage_name (name);
      sym->set_language (get_current_subfile ()->language,
			 &objfile->objfile_obstack);
      sym->set_aclass_index (LOC_CONST);
      sym->set_domain (VAR_DOMAIN);
      sym->set_value_longest (n);
      if (n < 0)
	unsigned_enum = 0;
      add_symbol_to_list (sym, symlist);
      nsyms++;
    }

  if (**pp == ';')
    (*pp)++;

  /* The enumeration is as wide as an int.  */
  type->set_length (vornarch_int_bit (vornarch) / TARGET_CHAR_BIT);
  set_length_in_type_chain (type);
  type->set_code (TYPE_CODE_ENUM);
  type->set_is_stub (false);
  if (unsigned_enum)
    type->set_is_unsigned (true);
  type->alloc_fields (nsyms);

  /* The symbols stand newest first: fill the fields from the last.  */
  int n_left = nsyms;
  for (syms = *symlist; syms != nullptr && n_left > 0; syms = syms->next)
    {
      int last = syms == osyms ? o_nsyms : 0;
      int j = syms->nsyms;

      for (; --j >= last && n_left > 0; --n_left)
	{
	  struct symbol *xsym = syms->symbol[j];

	  xsym->set_type (type);
	  type->field (n_left - 1).set_name (xsym->linkage_name ());
	  type->field (n_left - 1).set_loc_enumval (xsym->value_longest ());
	  type->field (n_left - 1).set_bitsize (0);
	}
      if (syms == osyms)
	break;
    }

  return type;
}

/* Structures and classes.  */

struct stabs_nextfield
{
  struct stabs_nextfield *next;
  int visibility;
  struct field field;
};

struct next_fnfieldlist
{
  struct next_fnfieldlist *next;
  struct fn_fieldlist fn_fieldlist;
};

struct next_fnfield
{
  struct next_fnfield *next;
  struct fn_field fn_field;
};

/* What one structure body gathers.  */
struct stab_field_info
{
  struct stabs_nextfield *list = nullptr;
  struct next_fnfieldlist *fnlist = nullptr;
  auto_obstack obstack;
};

#define VISIBILITY_PRIVATE	'0'
#define VISIBILITY_PROTECTED	'1'
#define VISIBILITY_PUBLIC	'2'
#define VISIBILITY_IGNORE	'9'

/* A zero-filled node of the body's obstack.  */

template<typename T>
static T *
new_node (struct stab_field_info *fip)
{
  T *node = (T *) obstack_alloc (&fip->obstack, sizeof (T));
  memset ((void *) node, 0, sizeof (T));
  return node;
}

/* A zero-filled array of COUNT methods on OBJFILE's obstack.  */

static struct fn_field *
obstack_fn_fields (struct objfile *objfile, int count)
{
  size_t size = sizeof (struct fn_field) * std::max (count, 1);
  void *p = obstack_alloc (&objfile->objfile_obstack, size);
  memset (p, 0, size);
  return (struct fn_field *) p;
}

/* The member functions, up to the ";" that ends them.  */

static int
read_member_functions (struct stab_field_info *fip, const char **pp,
		       struct type *type, struct objfile *objfile)
{
  int nfn_fields = 0;
  int length = 0;
  int i;
  struct next_fnfield *sublist;
  struct type *look_ahead_type;
  struct next_fnfieldlist *new_fnlist;
  struct next_fnfield *new_sublist;
  char *main_fn_name;
  const char *p;

  /* Each group: name "::" overloads ";".  */
  while (**pp != ';')
    {
      /* The name ends with "::"; a single ':' is no member function.  */
      p = *pp;
      while (*p != ':' && *p != '\0')
	p++;
      if (p[0] == '\0' || p[1] != ':')
	break;

      sublist = nullptr;
      look_ahead_type = nullptr;
      length = 0;

      new_fnlist = new_node<struct next_fnfieldlist> (fip);

      if ((*pp)[0] == 'o' && (*pp)[1] == 'p' && is_cplus_marker ((*pp)[2]))
	{
	  /* An operator: "op$::" and the operator text up to ".".  */
	  static char opname[32] = "op$";

	  /* Skip past '::'.  */
	  *pp = p + 2;

	  stabs_continue (pp, objfile);
	  p = *pp;
	  while (*p != '.' && *p != '\0')
	    p++;
	  /* A text that does not end, or does not fit, is refused.  */
	  if (*p == '\0' || p - *pp > (long) (sizeof (opname) - 4))
	    return 0;
	  memcpy (opname + 3, *pp, p - *pp);
	  opname[3 + (p - *pp)] = '\0';
	  main_fn_name = obstack_strdup (&objfile->objfile_obstack, opname);
	  /* Skip past '.'.  */
	  *pp = p + 1;
	}
      else
	{
	  main_fn_name = obsavestring (objfile, *pp, p - *pp);
	  /* Skip past '::'.  */
	  *pp = p + 2;
	}
      new_fnlist->fn_fieldlist.name = main_fn_name;

      do
	{
	  new_sublist = new_node<struct next_fnfield> (fip);

	  /* The method's type.  */
	  if (look_ahead_type == nullptr)
	    {
	      stabs_continue (pp, objfile);

	      new_sublist->fn_field.type = read_type (pp, objfile);
	      if (**pp != ':')
		{
		  return 0;
		}
	    }
	  else
	    {
	      /* The type read ahead by the previous overload.  */
	      new_sublist->fn_field.type = look_ahead_type;
	      look_ahead_type = nullptr;
	    }

	  /* The physical name.  */
	  (*pp)++;
	  p = *pp;
	  while (*p != ';' && *p != '\0')
	    p++;
	  if (*p == '\0')
	    return 0;

	  new_sublist->fn_field.physname = obsavestring (objfile, *pp, p - *pp);
	  *pp = p + 1;

	  /* A method's function type is a method type.  */
	  if (new_sublist->fn_field.type->code () == TYPE_CODE_FUNC)
	    new_sublist->fn_field.type->set_code (TYPE_CODE_METHOD);

	  /* A stub method type gets its class; a type that is no function
	     has none to get.  */
	  if (new_sublist->fn_field.type->is_stub ())
	    {
	      if (new_sublist->fn_field.type->code () == TYPE_CODE_METHOD
		  && !TYPE_SELF_TYPE (new_sublist->fn_field.type))
		set_type_self_type (new_sublist->fn_field.type, type);
	      new_sublist->fn_field.is_stub = 1;
	    }

	  /* The visibility.  */
	  switch (**pp)
	    {
	    case VISIBILITY_PRIVATE:
	      new_sublist->fn_field.is_private = 1;
	      break;
	    case VISIBILITY_PROTECTED:
	      new_sublist->fn_field.is_protected = 1;
	      break;
	    }
	  if (**pp != '\0')
	    (*pp)++;

	  stabs_continue (pp, objfile);
	  switch (**pp)
	    {
	    case 'A':
	      new_sublist->fn_field.is_const = 0;
	      new_sublist->fn_field.is_volatile = 0;
	      (*pp)++;
	      break;
	    case 'B':
	      new_sublist->fn_field.is_const = 1;
	      new_sublist->fn_field.is_volatile = 0;
	      (*pp)++;
	      break;
	    case 'C':
	      new_sublist->fn_field.is_const = 0;
	      new_sublist->fn_field.is_volatile = 1;
	      (*pp)++;
	      break;
	    case 'D':
	      new_sublist->fn_field.is_const = 1;
	      new_sublist->fn_field.is_volatile = 1;
	      (*pp)++;
	      break;
	    case '*':
	    case '?':
	    case '.':
	      /* No qualifier letter before the kind.  */
	      break;
	    default:
	      complaint (_("const/volatile indicator missing, got '%c'"),
			 **pp);
	      break;
	    }

	  char kind = **pp;
	  if (kind != '\0')
	    (*pp)++;
	  switch (kind)
	    {
	    case '*':
	      {
		int nbits;
		/* A virtual member function: its index in the virtual
		   table, and its class.  */
		new_sublist->fn_field.voffset =
		  (0x7fffffff & read_huge_number (pp, ';', &nbits, 0)) + 2;
		if (nbits != 0)
		  {
		    return 0;
		  }

		stabs_continue (pp, objfile);
		if (**pp == ';' || **pp == '\0')
		  new_sublist->fn_field.fcontext = nullptr;
		else
		  {
		    /* The class whose virtual table holds the method, or,
		       before a ':', the type of the next overload.  */
		    look_ahead_type = read_type (pp, objfile);
		    if (**pp != ':')
		      {
			new_sublist->fn_field.fcontext = look_ahead_type;
			if (**pp != ';')
			  {
			    return 0;
			  }
			else
			  ++*pp;
			look_ahead_type = nullptr;
		      }
		  }
		break;
	      }
	    case '?':
	      /* A static member function.  */
	      {
		int slen = strlen (main_fn_name);

		new_sublist->fn_field.voffset = VOFFSET_STATIC;

		/* Without the name and "__" in the physical name the
		   arguments are still to be worked out.  */
		if (strncmp (new_sublist->fn_field.physname,
			     main_fn_name, slen) != 0
		    || strncmp (new_sublist->fn_field.physname + slen,
				"__", 2) != 0)
		  new_sublist->fn_field.is_stub = 1;
		break;
	      }

	    default:
	      complaint (_("member function type missing, got '%c'"), kind);
	      [[fallthrough]];

	    case '.':
	      break;
	    }

	  new_sublist->next = sublist;
	  sublist = new_sublist;
	  length++;
	  stabs_continue (pp, objfile);
	}
      while (**pp != ';' && **pp != '\0');

      if (**pp != '\0')
	(*pp)++;
      stabs_continue (pp, objfile);

      /* The constructors and destructors of the base object are not
	 shown.  */
      if ((strcmp_iw (main_fn_name, "__base_ctor ") == 0)
	  || (strcmp_iw (main_fn_name, "__base_dtor ") == 0)
	  || strcmp (main_fn_name, "__deleting_dtor") == 0)
	{
	  /* The group is dropped; its name stays on the obstack.  */
	}
      else
	{
	  int has_destructor = 0, has_other = 0;
	  int is_v3 = 0;
	  struct next_fnfield *tmp_sublist;

	  /* Destructors and other methods under one name go to two
	     groups, the destructors first.  */

	  tmp_sublist = sublist;
	  while (tmp_sublist != nullptr)
	    {
	      if (tmp_sublist->fn_field.physname[0] == '_'
		  && tmp_sublist->fn_field.physname[1] == 'Z')
		is_v3 = 1;

	      if (is_destructor_name (tmp_sublist->fn_field.physname))
		has_destructor++;
	      else
		has_other++;

	      tmp_sublist = tmp_sublist->next;
	    }

	  if (has_destructor && has_other)
	    {
	      struct next_fnfieldlist *destr_fnlist;
	      struct next_fnfield *last_sublist;

	      destr_fnlist = new_node<struct next_fnfieldlist> (fip);

	      destr_fnlist->fn_fieldlist.name
		= obconcat (&objfile->objfile_obstack, "~",
			    new_fnlist->fn_fieldlist.name, (char *) nullptr);

	      destr_fnlist->fn_fieldlist.fn_fields
		= obstack_fn_fields (objfile, has_destructor);
	      last_sublist = sublist;
	      for (i = has_destructor - 1; i >= 0; i--)
		{
		  while (!is_destructor_name (sublist->fn_field.physname))
		    sublist = sublist->next;

		  destr_fnlist->fn_fieldlist.fn_fields[i]
		    = sublist->fn_field;

		  sublist = sublist->next;
		}
	      destr_fnlist->fn_fieldlist.length = has_destructor;
	      destr_fnlist->next = fip->fnlist;
	      fip->fnlist = destr_fnlist;
	      nfn_fields++;
	      length -= has_destructor;

	      /* The others stay in this group.  */
	      sublist = last_sublist;
	      struct next_fnfield **link = &sublist;
	      while (*link != nullptr)
		{
		  if (is_destructor_name ((*link)->fn_field.physname))
		    *link = (*link)->next;
		  else
		    link = &(*link)->next;
		}
	    }
	  else if (is_v3)
	    {
	      /* The name comes from the physical name.  */
	      vorn::unique_xmalloc_ptr<char> new_method_name
		= method_name_from_physname (sublist->fn_field.physname);

	      if (new_method_name != nullptr
		  && strcmp (new_method_name.get (),
			     new_fnlist->fn_fieldlist.name) != 0)
		{
		  new_fnlist->fn_fieldlist.name
		    = obstack_strdup (&objfile->objfile_obstack,
				      new_method_name.get ());
		}
	      else if (new_method_name == nullptr)
		complaint (_("Method has bad physname %s\n"),
			   sublist->fn_field.physname);
	    }
	  else if (has_destructor && new_fnlist->fn_fieldlist.name[0] != '~')
	    {
	      new_fnlist->fn_fieldlist.name =
		obconcat (&objfile->objfile_obstack,
			  "~", main_fn_name, (char *)nullptr);
	    }

	  new_fnlist->fn_fieldlist.fn_fields
	    = obstack_fn_fields (objfile, length);
	  /* The overloads stand newest first.  */
	  for (i = length - 1; i >= 0 && sublist != nullptr;
	       i--, sublist = sublist->next)
	    new_fnlist->fn_fieldlist.fn_fields[i] = sublist->fn_field;

	  new_fnlist->fn_fieldlist.length = length;
	  new_fnlist->next = fip->fnlist;
	  fip->fnlist = new_fnlist;
	  nfn_fields++;
	}
    }

  if (nfn_fields)
    {
      ALLOCATE_CPLUS_STRUCT_TYPE (type);
      TYPE_FN_FIELDLISTS (type) = (struct fn_fieldlist *)
	TYPE_ZALLOC (type, sizeof (struct fn_fieldlist) * nfn_fields);
      TYPE_NFN_FIELDS (type) = nfn_fields;
    }

  return 1;
}

/* A special member: "$v" and a kind letter ("f" the virtual-table
   pointer, "b" a virtual base pointer).  */

static int
read_cpp_abbrev (struct stab_field_info *fip, const char **pp,
		 struct type *type, struct objfile *objfile)
{
  const char *p;
  const char *name;
  char cpp_abbrev;
  struct type *context;

  p = *pp;
  if (*++p == 'v')
    {
      name = nullptr;
      cpp_abbrev = *++p;
      if (cpp_abbrev == '\0')
	{
	  invalid_cpp_abbrev_complaint (*pp);
	  return 0;
	}

      *pp = p + 1;

      /* The context of the field.  */
      context = read_type (pp, objfile);

      switch (cpp_abbrev)
	{
	case 'f':
	  name = context->name ();
	  if (name == nullptr)
	    name = "";
	  fip->list->field.set_name (obconcat (&objfile->objfile_obstack,
					       "_vptr$", name,
					       (char *) nullptr));
	  break;

	case 'b':
	  name = context->name ();
	  if (name == nullptr)
	    {
	      complaint (_("C++ abbreviated type name "
			   "unknown at symtab pos %d"),
			 symnum);
	      name = "FOO";
	    }
	  fip->list->field.set_name (obconcat (&objfile->objfile_obstack,
					       "_vb$", name,
					       (char *) nullptr));
	  break;

	default:
	  invalid_cpp_abbrev_complaint (*pp);
	  fip->list->field.set_name (obconcat (&objfile->objfile_obstack,
					       "INVALID_CPLUSPLUS_ABBREV",
					       (char *) nullptr));
	  break;
	}

      /* The field type: ":" type ",".  */
      if (**pp != ':')
	{
	  invalid_cpp_abbrev_complaint (*pp);
	  return 0;
	}
      ++*pp;
      fip->list->field.set_type (read_type (pp, objfile));
      if (**pp == ',')
	(*pp)++;
      else
	return 0;

      {
	int nbits;

	fip->list->field.set_loc_bitpos (read_huge_number (pp, ';', &nbits,
							    0));
	if (nbits != 0)
	  return 0;
      }
      fip->list->field.set_bitsize (0);
      fip->list->visibility = VISIBILITY_PRIVATE;
    }
  else
    {
      invalid_cpp_abbrev_complaint (*pp);
      return 0;
    }
  return 1;
}

/* One data member after its name, which ends at P.  */

static void
read_one_struct_field (struct stab_field_info *fip, const char **pp,
		       const char *p, struct type *type,
		       struct objfile *objfile)
{
  struct vornarch *vornarch = objfile->arch ();

  fip->list->field.set_name
    (obstack_strndup (&objfile->objfile_obstack, *pp, p - *pp));
  *pp = p + 1;

  /* The visibility.  */
  if (**pp == '/')
    {
      (*pp)++;
      fip->list->visibility = **pp;
      if (**pp != '\0')
	(*pp)++;
    }
  else
    {
      /* Public by default.  */
      fip->list->visibility = VISIBILITY_PUBLIC;
    }

  fip->list->field.set_type (read_type (pp, objfile));
  if (**pp == ':')
    {
      p = ++(*pp);
      /* A static member: its physical name up to ";".  */
      while (*p != ';' && *p != '\0')
	p++;
      if (*p == '\0')
	{
	  stabs_general_complaint ("bad structure-type format");
	  return;
	}
      fip->list->field.set_loc_physname (obsavestring (objfile, *pp, p - *pp));
      *pp = p + 1;
      return;
    }
  else if (**pp != ',')
    {
      stabs_general_complaint ("bad structure-type format");
      return;
    }

  (*pp)++;

  {
    int nbits;

    fip->list->field.set_loc_bitpos (read_huge_number (pp, ',', &nbits, 0));
    if (nbits != 0)
      {
	stabs_general_complaint ("bad structure-type format");
	return;
      }
    fip->list->field.set_bitsize (read_huge_number (pp, ';', &nbits, 0));
    if (nbits != 0)
      {
	stabs_general_complaint ("bad structure-type format");
	return;
      }
  }

  if (fip->list->field.loc_bitpos () == 0
      && fip->list->field.bitsize () == 0)
    {
      /* An optimised-out member or a zero-length array: ignored.  */
      fip->list->visibility = VISIBILITY_IGNORE;
    }
  else
    {
      /* A member whose width is that of its type, on a byte boundary, is
	 unpacked.  */
      struct type *field_type = check_typedef (fip->list->field.type ());

      if (field_type->code () != TYPE_CODE_INT
	  && field_type->code () != TYPE_CODE_RANGE
	  && field_type->code () != TYPE_CODE_BOOL
	  && field_type->code () != TYPE_CODE_ENUM)
	{
	  fip->list->field.set_bitsize (0);
	}
      if ((fip->list->field.bitsize ()
	   == TARGET_CHAR_BIT * field_type->length ()
	   || (field_type->code () == TYPE_CODE_ENUM
	       && (fip->list->field.bitsize ()
		   == (unsigned) vornarch_int_bit (vornarch)))
	  )
	  &&
	  fip->list->field.loc_bitpos () % 8 == 0)
	{
	  fip->list->field.set_bitsize (0);
	}
    }
}

/* The data members, up to ";" or the member functions.  */

static int
read_struct_fields (struct stab_field_info *fip, const char **pp,
		    struct type *type, struct objfile *objfile)
{
  const char *p = *pp;
  struct stabs_nextfield *newobj;

  /* Each member: name ":" type "," bitpos "," bitsize ";".  */
  while (**pp != ';' && **pp != '\0')
    {
      stabs_continue (pp, objfile);
      newobj = new_node<struct stabs_nextfield> (fip);

      newobj->next = fip->list;
      fip->list = newobj;

      /* A special member of the compiler.  */
      p = *pp;
      if (is_cplus_marker (*p) && p[1] != '_')
	{
	  if (!read_cpp_abbrev (fip, pp, type, objfile))
	    return 0;
	  continue;
	}

      /* The name runs to ':'; "::" starts the member functions.  */
      while (*p != ':' && *p != '\0')
	{
	  p++;
	}
      if (*p == '\0')
	return 0;

      if (p[1] == ':')
	break;

      read_one_struct_field (fip, pp, p, type, objfile);
    }
  if (p[0] == ':' && p[1] == ':')
    {
      /* The node was made for a member function.  */
      fip->list = fip->list->next;
    }
  return 1;
}

/* The base classes after "!".  */

static int
read_baseclasses (struct stab_field_info *fip, const char **pp,
		  struct type *type, struct objfile *objfile)
{
  int i;
  struct stabs_nextfield *newobj;

  if (**pp != '!')
    return 1;
  (*pp)++;

  ALLOCATE_CPLUS_STRUCT_TYPE (type);
  {
    int nbits;

    int n = read_huge_number (pp, ',', &nbits, 0);
    /* Each base class takes several characters of the string: a count
       beyond what is left of it cannot be right.  */
    if (nbits != 0 || n < 0 || n > (int) strlen (*pp))
      return 0;
    TYPE_N_BASECLASSES (type) = n;
  }

  {
    char *pointer;

    pointer = (char *) TYPE_ALLOC (type,
				   B_BYTES (TYPE_N_BASECLASSES (type)));
    TYPE_FIELD_VIRTUAL_BITS (type) = (unsigned char *) pointer;
    B_CLRALL (TYPE_FIELD_VIRTUAL_BITS (type), TYPE_N_BASECLASSES (type));
  }

  for (i = 0; i < TYPE_N_BASECLASSES (type); i++)
    {
      newobj = new_node<struct stabs_nextfield> (fip);

      newobj->next = fip->list;
      fip->list = newobj;
      newobj->field.set_bitsize (0);

      stabs_continue (pp, objfile);
      switch (**pp)
	{
	case '0':
	  break;
	case '1':
	  B_SET (TYPE_FIELD_VIRTUAL_BITS (type), i);
	  break;
	default:
	  complaint (_("Unknown virtual character `%c' for baseclass"),
		     **pp);
	}
      if (**pp != '\0')
	++(*pp);

      newobj->visibility = *(*pp);
      switch (newobj->visibility)
	{
	case VISIBILITY_PRIVATE:
	case VISIBILITY_PROTECTED:
	case VISIBILITY_PUBLIC:
	  break;
	default:
	  complaint (_("Unknown visibility `%c' for baseclass"),
		     newobj->visibility);
	  newobj->visibility = VISIBILITY_PUBLIC;
	}
      if (**pp != '\0')
	++(*pp);

      {
	int nbits;

	/* The bit offset of the base in the object.  */
	newobj->field.set_loc_bitpos (read_huge_number (pp, ',', &nbits, 0));
	if (nbits != 0)
	  return 0;
      }

      /* The type of the base, which names the field.  */
      newobj->field.set_type (read_type (pp, objfile));
      newobj->field.set_name (newobj->field.type ()->name ());

      if (**pp == ';')
	(*pp)++;
      else
	return 0;
    }
  return 1;
}

/* The "~" part: the class that holds the virtual-table pointer.  */

static int
read_tilde_fields (struct stab_field_info *fip, const char **pp,
		   struct type *type, struct objfile *objfile)
{
  const char *p;

  stabs_continue (pp, objfile);

  /* The ';' that ends the member functions.  */
  if (**pp == ';')
    (*pp)++;

  if (**pp == '~')
    {
      (*pp)++;

      /* Flags of old compilers.  */
      if (**pp == '=' || **pp == '+' || **pp == '-')
	(*pp)++;

      if (*(*pp)++ == '%')
	{
	  /* The type that holds the virtual-table pointer, and a ';'.  */
	  struct type *t;
	  int i;

	  t = read_type (pp, objfile);
	  p = *pp;
	  while (*p != '\0' && *p != ';')
	    p++;
	  if (*p == '\0')
	    return 0;
	  /* Only a class holds the pointer.  */
	  struct type *holder = check_typedef (t);
	  if (holder->code () != TYPE_CODE_STRUCT
	      && holder->code () != TYPE_CODE_UNION)
	    return 0;

	  set_type_vptr_basetype (type, t);
	  if (type == t)
	    {
	      for (i = t->num_fields () - 1;
		   i >= TYPE_N_BASECLASSES (t);
		   --i)
		{
		  const char *name = t->field (i).name ();

		  if (name != nullptr
		      && !strncmp (name, "_vptr", sizeof ("_vptr") - 1)
		      && is_cplus_marker (name[sizeof ("_vptr") - 1]))
		    {
		      set_type_vptr_fieldno (type, i);
		      goto gotit;
		    }
		}
	      complaint (_("virtual function table pointer "
			   "not found when defining class `%s'"),
			 type->name ());
	      return 0;
	    }
	  else
	    {
	      set_type_vptr_fieldno (type, TYPE_VPTR_FIELDNO (t));
	    }

	gotit:
	  *pp = p + 1;
	}
      else if ((*pp)[-1] == '\0')
	(*pp)--;
    }
  return 1;
}

/* Copy the member-function groups into the type's array, in the order
   read.  */

static int
attach_fn_fields_to_type (struct stab_field_info *fip, struct type *type)
{
  int n;

  for (n = TYPE_NFN_FIELDS (type);
       fip->fnlist != nullptr;
       fip->fnlist = fip->fnlist->next)
    {
      if (--n < 0)
	break;
      TYPE_FN_FIELDLISTS (type)[n] = fip->fnlist->fn_fieldlist;
    }
  return 1;
}

/* Give TYPE its base classes and data members, in the order written,
   with their visibility.  */

static int
attach_fields_to_type (struct stab_field_info *fip, struct type *type,
		       struct objfile *objfile)
{
  int nfields = 0;
  int non_public_fields = 0;
  struct stabs_nextfield *scan;

  for (scan = fip->list; scan != nullptr; scan = scan->next)
    {
      nfields++;
      if (scan->visibility != VISIBILITY_PUBLIC)
	{
	  non_public_fields++;
	}
    }

  type->alloc_fields (nfields);

  if (non_public_fields)
    {
      ALLOCATE_CPLUS_STRUCT_TYPE (type);

      TYPE_FIELD_PRIVATE_BITS (type) =
	(unsigned char *) TYPE_ALLOC (type, B_BYTES (nfields));
      B_CLRALL (TYPE_FIELD_PRIVATE_BITS (type), nfields);

      TYPE_FIELD_PROTECTED_BITS (type) =
	(unsigned char *) TYPE_ALLOC (type, B_BYTES (nfields));
      B_CLRALL (TYPE_FIELD_PROTECTED_BITS (type), nfields);

      TYPE_FIELD_IGNORE_BITS (type) =
	(unsigned char *) TYPE_ALLOC (type, B_BYTES (nfields));
      B_CLRALL (TYPE_FIELD_IGNORE_BITS (type), nfields);
    }

  /* The list is newest first: the array is filled from its end.  */
  while (nfields-- > 0)
    {
      type->field (nfields) = fip->list->field;
      switch (fip->list->visibility)
	{
	case VISIBILITY_PRIVATE:
	  SET_TYPE_FIELD_PRIVATE (type, nfields);
	  break;

	case VISIBILITY_PROTECTED:
	  SET_TYPE_FIELD_PROTECTED (type, nfields);
	  break;

	case VISIBILITY_IGNORE:
	  SET_TYPE_FIELD_IGNORE (type, nfields);
	  break;

	case VISIBILITY_PUBLIC:
	  break;

	default:
	  complaint (_("Unknown visibility `%c' for field"),
		     fip->list->visibility);
	  break;
	}
      fip->list = fip->list->next;
    }
  return 1;
}

/* A structure or union body into TYPE.  */

static struct type *
read_struct_type (const char **pp, struct type *type, enum type_code type_code,
		  struct objfile *objfile)
{
  struct stab_field_info fi;

  /* A definition that comes twice keeps the first.  */
  if (type->code () != TYPE_CODE_UNDEF && !type->is_stub ())
    {
      complain_about_struct_wipeout (type);
      return type;
    }

  INIT_CPLUS_SPECIFIC (type);
  type->set_code (type_code);
  type->set_is_stub (false);

  {
    int nbits;

    LONGEST size = read_huge_number (pp, 0, &nbits, 0);
    if (nbits != 0 || size < 0)
      return error_type (pp, objfile);
    type->set_length (size);
    set_length_in_type_chain (type);
  }

  if (!read_baseclasses (&fi, pp, type, objfile)
      || !read_struct_fields (&fi, pp, type, objfile)
      || !attach_fields_to_type (&fi, type, objfile)
      || !read_member_functions (&fi, pp, type, objfile)
      || !attach_fn_fields_to_type (&fi, type)
      || !read_tilde_fields (&fi, pp, type, objfile))
    {
      /* The structure keeps what was read, with no more base classes
	 than the fields it got.  */
      if (HAVE_CPLUS_STRUCT (type)
	  && TYPE_N_BASECLASSES (type) > type->num_fields ())
	TYPE_N_BASECLASSES (type) = type->num_fields ();
      type = error_type (pp, objfile);
    }

  return type;
}

/* Symbols.  */

/* The register number of a register symbol.  */

static int
stab_reg_to_regnum (struct symbol *sym, struct vornarch *vornarch)
{
  int regno = vornarch_stab_reg_to_regnum (vornarch, sym->value_longest ());

  if (regno < 0 || regno >= vornarch_num_cooked_regs (vornarch))
    {
      reg_value_complaint (regno, vornarch_num_cooked_regs (vornarch),
			   sym->print_name ());

      regno = vornarch_sp_regnum (vornarch);
    }

  return regno;
}

static const struct symbol_register_ops stab_register_funcs = {
  stab_reg_to_regnum
};

int
hashname (const char *name)
{
  return iterative_hash (name, strlen (name), 0) % HASHSIZE;
}

/* Give a function type the argument types of a Sun-style list ";"
   type ";" type ..., "0" marking variable arguments.  */

static void
read_function_arguments (const char *p, struct type *ftype,
			 struct objfile *objfile)
{
  int nsemi = 0;
  int nparams = 0;
  const char *p1 = p;

  while ((p1 = strchr (p1, ';')) != nullptr)
    {
      p1++;
      nsemi++;
    }

  ftype->alloc_fields (nsemi);

  while (*p++ == ';' && nparams < nsemi)
    {
      struct type *ptype;

      /* A "0" starts the variable arguments.  */
      if (p[0] == '0' && p[1] == '\0')
	break;
      ptype = read_type (&p, objfile);

      /* Promoted integer arguments are marked with a void-like type.  */
      if (ptype->code () == TYPE_CODE_VOID)
	ptype = objfile_type (objfile)->builtin_int;
      ftype->field (nparams).set_type (ptype);
      ftype->field (nparams).set_is_artificial (false);
      nparams++;
    }
  ftype->set_num_fields (nparams);
  ftype->set_is_prototyped (true);
}

struct symbol *
define_symbol (CORE_ADDR valu, const char *string, int desc, int type,
	       struct objfile *objfile)
{
  struct vornarch *vornarch = objfile->arch ();
  struct symbol *sym;
  const char *p = nullptr;
  int deftype;
  int synonym = 0;
  int i;

  /* An empty string defines nothing.  */
  if (string[0] == 0)
    return 0;

  /* The name of an Objective-C method is "-[...]" or "+[...]".  */
  if (string[0] == '-' || string[0] == '+')
    {
      if (string[1] == '[')
	p = strchr (string, ']');
      if (p == nullptr)
	error (_("invalid symbol name \"%s\""), string);
    }
  else
    p = string;

  p = strchr (p, ':');
  if (p == nullptr)
    return 0;

  while (p[1] == ':')
    {
      p += 2;
      p = strchr (p, ':');
      if (p == nullptr)
	{
	  complaint (_("Bad stabs string '%s'"), string);
	  return nullptr;
	}
    }

  /* A nameless symbol: its name is empty, or it is " :".  */
  int nameless = (p == string || ((string[0] == ' ') && (string[1] == ':')));

  sym = new_stabs_symbol (objfile);

  if (processing_gcc_compilation)
    {
      /* The line of the declaration, for the compilers that give it.  */
      sym->set_line (desc);
    }
  else
    {
      sym->set_line (0);
    }

  sym->set_language (get_current_subfile ()->language,
		     &objfile->objfile_obstack);

  if (is_cplus_marker (string[0]))
    {
      /* Special names of the C++ run time.  */
      switch (string[1])
	{
	case 't':
	  sym->set_linkage_name ("this");
	  break;

	case 'v':		/* $vtbl_ptr_type */
	  goto normal;

	case 'e':
	  sym->set_linkage_name ("eh_throw");
	  break;

	case '_':
	  /* The class of a member, written before it.  */
	  goto normal;

	default:
	  complaint (_("Unknown C++ symbol name `%s'"),
		     string);
	  goto normal;		/* Do *something* with it.  */
	}
    }
  else
    {
    normal:
      vorn::unique_xmalloc_ptr<char> new_name;

      if (sym->language () == language_cplus)
	{
	  std::string name (string, p - string);
	  new_name = cp_canonicalize_string (name.c_str ());
	}
      else if (sym->language () == language_c)
	{
	  std::string name (string, p - string);
	  new_name = c_canonicalize_name (name.c_str ());
	}
      if (new_name != nullptr)
	sym->compute_and_set_names (new_name.get (), true, objfile->per_bfd);
      else
	sym->compute_and_set_names (std::string_view (string, p - string),
				    true, objfile->per_bfd);

      if (sym->language () == language_cplus)
	cp_scan_for_anonymous_namespaces
	  (get_buildsym_compunit ()->get_global_using_directives (), sym,
	   objfile);
    }
  p++;

  /* The descriptor; a type number where it should stand is a local
     variable written without one.  */
  if (isdigit (*p) || *p == '(' || *p == '-')
    deftype = 'l';
  else if (*p == '\0')
    /* A string that ends at its colon has no descriptor: the error type,
       with the text left at its end.  */
    deftype = '\0';
  else
    deftype = *p++;

  switch (deftype)
    {
    case 'c':
      /* A constant: "=" and a kind letter.  */
      if (*p != '=')
	{
	  sym->set_aclass_index (LOC_CONST);
	  sym->set_type (error_type (&p, objfile));
	  sym->set_domain (VAR_DOMAIN);
	  add_symbol_to_list (sym, get_file_symbols ());
	  return sym;
	}
      ++p;
      /* A missing kind letter leaves P on the string's end.  */
      switch (*p != '\0' ? *p++ : '\0')
	{
	case 'r':
	  {
	    vorn_byte *dbl_valu;
	    struct type *dbl_type;

	    dbl_type = objfile_type (objfile)->builtin_double;
	    dbl_valu
	      = (vorn_byte *) obstack_alloc (&objfile->objfile_obstack,
					     dbl_type->length ());

	    /* A value that is no number reads as zero, not as what the
	       obstack held.  */
	    if (!target_float_from_string (dbl_valu, dbl_type,
					   std::string (p)))
	      memset (dbl_valu, 0, dbl_type->length ());

	    sym->set_type (dbl_type);
	    sym->set_value_bytes (dbl_valu);
	    sym->set_aclass_index (LOC_CONST_BYTES);
	  }
	  break;
	case 'i':
	  {
	    sym->set_type (objfile_type (objfile)->builtin_long);
	    sym->set_value_longest (atoi (p));
	    sym->set_aclass_index (LOC_CONST);
	  }
	  break;

	case 'c':
	  {
	    sym->set_type (objfile_type (objfile)->builtin_char);
	    sym->set_value_longest (atoi (p));
	    sym->set_aclass_index (LOC_CONST);
	  }
	  break;

	case 's':
	  {
	    struct type *range_type;
	    int ind = 0;
	    /* A missing quote leaves P on the string's end.  */
	    char quote = *p != '\0' ? *p++ : '\0';
	    vorn_byte *string_local = (vorn_byte *) alloca (strlen (p));
	    vorn_byte *string_value;

	    if (quote != '\'' && quote != '"')
	      {
		sym->set_aclass_index (LOC_CONST);
		sym->set_type (error_type (&p, objfile));
		sym->set_domain (VAR_DOMAIN);
		add_symbol_to_list (sym, get_file_symbols ());
		return sym;
	      }

	    /* The text up to the quote, with escaped quotes.  */
	    while (*p && *p != quote)
	      {
		if (*p == '\\' && p[1] == quote)
		  {
		    string_local[ind] = (vorn_byte) quote;
		    ind++;
		    p += 2;
		  }
		else if (*p)
		  {
		    string_local[ind] = (vorn_byte) (*p);
		    ind++;
		    p++;
		  }
	      }
	    if (*p != quote)
	      {
		sym->set_aclass_index (LOC_CONST);
		sym->set_type (error_type (&p, objfile));
		sym->set_domain (VAR_DOMAIN);
		add_symbol_to_list (sym, get_file_symbols ());
		return sym;
	      }

	    /* An array of char of the text and its NUL.  */
	    range_type
	      = create_static_range_type (nullptr,
					  objfile_type (objfile)->builtin_int,
					  0, ind);
	    sym->set_type
	      (create_array_type (nullptr, objfile_type (objfile)->builtin_char,
				  range_type));
	    string_value
	      = (vorn_byte *) obstack_alloc (&objfile->objfile_obstack, ind + 1);
	    memcpy (string_value, string_local, ind + 1);
	    string_value[ind] = 0;
	    p++;

	    sym->set_value_bytes (string_value);
	    sym->set_aclass_index (LOC_CONST_BYTES);
	  }
	  break;

	case 'e':
	  /* An enumerator: its type "," its value.  */
	  {
	    sym->set_aclass_index (LOC_CONST);
	    sym->set_type (read_type (&p, objfile));

	    if (*p != ',')
	      {
		sym->set_type (error_type (&p, objfile));
		break;
	      }
	    ++p;

	    sym->set_value_longest (atoi (p));
	  }
	  break;
	default:
	  {
	    sym->set_aclass_index (LOC_CONST);
	    sym->set_type (error_type (&p, objfile));
	  }
	}
      sym->set_domain (VAR_DOMAIN);
      add_symbol_to_list (sym, get_file_symbols ());
      return sym;

    case 'C':
      /* The name of a caught exception.  */
      sym->set_type (read_type (&p, objfile));
      sym->set_aclass_index (LOC_LABEL);
      sym->set_domain (VAR_DOMAIN);
      sym->set_value_address (valu);
      add_symbol_to_list (sym, get_local_symbols ());
      break;

    case 'f':
      /* A static function.  */
      sym->set_type (read_type (&p, objfile));
      sym->set_aclass_index (LOC_BLOCK);
      sym->set_domain (VAR_DOMAIN);
      add_symbol_to_list (sym, get_file_symbols ());
      goto process_function_types;

    case 'F':
      /* A global function.  */
      sym->set_type (read_type (&p, objfile));
      sym->set_aclass_index (LOC_BLOCK);
      sym->set_domain (VAR_DOMAIN);
      add_symbol_to_list (sym, get_global_symbols ());
      goto process_function_types;

    process_function_types:
      /* The symbol's type is the function's, not its value's.  */
      if (sym->type ()->code () != TYPE_CODE_FUNC)
	sym->set_type (lookup_function_type (sym->type ()));

      /* Compilers of this format prototype every function.  */
      sym->type ()->set_is_prototyped (true);

      if (*p == ';')
	read_function_arguments (p, sym->type (), objfile);
      break;

    case 'G':
      /* A global variable; its address comes from the minimal symbol.  */
      sym->set_type (read_type (&p, objfile));
      sym->set_aclass_index (LOC_STATIC);
      sym->set_domain (VAR_DOMAIN);
      if (sym->linkage_name ()[0] != '#')
	{
	  i = hashname (sym->linkage_name ());
	  sym->set_value_chain (global_sym_chain[i]);
	  global_sym_chain[i] = sym;
	}
      add_symbol_to_list (sym, get_global_symbols ());
      break;

    case 's':
    case 'l':
    case 'X':
      /* A local variable, or a function's result ("X").  */
      sym->set_type (read_type (&p, objfile));
      sym->set_aclass_index (LOC_LOCAL);
      sym->set_value_longest (valu);
      sym->set_domain (VAR_DOMAIN);
      add_symbol_to_list (sym, get_local_symbols ());
      break;

    case 'p':
      if (*p == 'F')
	/* A Fortran parameter: a pointer to a function returning the
	   type.  */
	{
	  p++;
	  sym->set_type
	    (lookup_pointer_type
	       (lookup_function_type (read_type (&p, objfile))));
	}
      else
	sym->set_type (read_type (&p, objfile));

      sym->set_aclass_index (LOC_ARG);
      sym->set_value_longest (valu);
      sym->set_domain (VAR_DOMAIN);
      sym->set_is_argument (true);
      add_symbol_to_list (sym, get_local_symbols ());

      if (vornarch_byte_order (vornarch) != BFD_ENDIAN_BIG)
	{
	  /* Promotion changes no address on little-endian machines.  */
	  break;
	}

      /* The compiler's promotion is believed, or not.  */
      if (processing_gcc_compilation
	  || vornarch_believe_pcc_promotion (vornarch))
	break;

      if (!vornarch_believe_pcc_promotion (vornarch))
	{
	  /* A narrow integer parameter was passed as an int.  */
	  if (sym->type ()->length ()
	      < (ULONGEST) (vornarch_int_bit (vornarch) / TARGET_CHAR_BIT)
	      && sym->type ()->code () == TYPE_CODE_INT)
	    {
	      sym->set_type
		(sym->type ()->is_unsigned ()
		 ? objfile_type (objfile)->builtin_unsigned_int
		 : objfile_type (objfile)->builtin_int);
	    }
	  break;
	}
      [[fallthrough]];

    case 'P':
      /* The prototype of a function this file refers to.  */
      if (type == N_FUN)
	{
	  sym->set_type (read_type (&p, objfile));
	  if (sym->type ()->code () != TYPE_CODE_FUNC)
	    sym->set_type (lookup_function_type (sym->type ()));
	  sym->type ()->set_is_prototyped (true);
	  if (*p == ';')
	    read_function_arguments (p, sym->type (), objfile);
	  return sym;
	}
      [[fallthrough]];

    case 'R':
      /* A parameter in a register.  */
      sym->set_type (read_type (&p, objfile));
      sym->set_aclass_index (stab_register_index);
      sym->set_is_argument (true);
      sym->set_value_longest (valu);
      sym->set_domain (VAR_DOMAIN);
      add_symbol_to_list (sym, get_local_symbols ());
      break;

    case 'r':
      /* A register variable.  */
      sym->set_type (read_type (&p, objfile));
      sym->set_aclass_index (stab_register_index);
      sym->set_value_longest (valu);
      sym->set_domain (VAR_DOMAIN);
      if (within_function)
	{
	  /* A parameter passed by address and then copied to a register:
	     the parameter becomes the register variable.  */
	  struct pending *local_symbols = *get_local_symbols ();
	  if (local_symbols
	      && local_symbols->nsyms > 0
	      && vornarch_stabs_argument_has_addr (vornarch, sym->type ()))
	    {
	      struct symbol *prev_sym;

	      prev_sym = local_symbols->symbol[local_symbols->nsyms - 1];
	      if ((prev_sym->aclass () == LOC_REF_ARG
		   || prev_sym->aclass () == LOC_ARG)
		  && strcmp (prev_sym->linkage_name (),
			     sym->linkage_name ()) == 0)
		{
		  prev_sym->set_aclass_index (stab_register_index);
		  prev_sym->set_type (sym->type ());
		  prev_sym->set_value_longest (sym->value_longest ());
		  sym = prev_sym;
		  break;
		}
	    }
	  add_symbol_to_list (sym, get_local_symbols ());
	}
      else
	add_symbol_to_list (sym, get_file_symbols ());
      break;

    case 'S':
      /* A static of the file.  */
      sym->set_type (read_type (&p, objfile));
      sym->set_aclass_index (LOC_STATIC);
      sym->set_value_address (valu);
      sym->set_domain (VAR_DOMAIN);
      add_symbol_to_list (sym, get_file_symbols ());
      break;

    case 't':
      /* A typedef.  */
      sym->set_type (read_type (&p, objfile));

      /* A nameless one defines the type only.  */
      if (nameless)
	return nullptr;

      sym->set_aclass_index (LOC_TYPEDEF);
      sym->set_value_longest (valu);
      sym->set_domain (VAR_DOMAIN);
      /* The unnamed base classes take their types' names.  */
      if (sym->type ()->name () != nullptr
	  && (sym->type ()->code () == TYPE_CODE_STRUCT
	      || sym->type ()->code () == TYPE_CODE_UNION)
	  && HAVE_CPLUS_STRUCT (sym->type ()))
	{
	  for (int j = TYPE_N_BASECLASSES (sym->type ()) - 1; j >= 0; j--)
	    if (TYPE_BASECLASS_NAME (sym->type (), j) == nullptr)
	      sym->type ()->field (j).set_name
		(TYPE_BASECLASS (sym->type (), j)->name ());
	}

      if (sym->type ()->name () == nullptr)
	{
	  if ((sym->type ()->code () == TYPE_CODE_PTR
	       && strcmp (sym->linkage_name (), "__vtbl_ptr_type") != 0)
	      || sym->type ()->code () == TYPE_CODE_FUNC)
	    {
	      /* Pointer and function types take their typedef's name only
		 in Pascal, whose types are all named.  */
	      if (sym->language () == language_pascal)
		sym->type ()->set_name (sym->linkage_name ());
	    }
	  else
	    sym->type ()->set_name (sym->linkage_name ());
	}

      add_symbol_to_list (sym, get_file_symbols ());

      if (sym->language () == language_ada)
	{
	  /* Ada types are also found by tag.  */
	  struct symbol *struct_sym = new_stabs_symbol (objfile);

	  *struct_sym = *sym;
	  struct_sym->set_aclass_index (LOC_TYPEDEF);
	  struct_sym->set_value_longest (valu);
	  struct_sym->set_domain (STRUCT_DOMAIN);
	  if (sym->type ()->name () == 0)
	    sym->type ()->set_name (sym->linkage_name ());
	  add_symbol_to_list (struct_sym, get_file_symbols ());
	}
      break;

    case 'T':
      /* A struct, union or enum tag, also a typedef with "t".  */
      synonym = *p == 't';

      if (synonym)
	p++;

      sym->set_type (read_type (&p, objfile));

      /* A nameless one defines the type only.  */
      if (nameless)
	return nullptr;

      sym->set_aclass_index (LOC_TYPEDEF);
      sym->set_value_longest (valu);
      sym->set_domain (STRUCT_DOMAIN);
      if (sym->type ()->name () == 0)
	sym->type ()->set_name
	  (obconcat (&objfile->objfile_obstack, sym->linkage_name (),
		     (char *) nullptr));
      add_symbol_to_list (sym, get_file_symbols ());

      if (synonym)
	{
	  struct symbol *typedef_sym = new_stabs_symbol (objfile);

	  *typedef_sym = *sym;
	  typedef_sym->set_aclass_index (LOC_TYPEDEF);
	  typedef_sym->set_value_longest (valu);
	  typedef_sym->set_domain (VAR_DOMAIN);
	  add_symbol_to_list (typedef_sym, get_file_symbols ());
	}
      break;

    case 'V':
      /* A static of a local scope.  */
      sym->set_type (read_type (&p, objfile));
      sym->set_aclass_index (LOC_STATIC);
      sym->set_value_address (valu);
      sym->set_domain (VAR_DOMAIN);
      add_symbol_to_list (sym, get_local_symbols ());
      break;

    case 'v':
      /* A parameter passed by reference.  */
      sym->set_type (read_type (&p, objfile));
      sym->set_aclass_index (LOC_REF_ARG);
      sym->set_is_argument (true);
      sym->set_value_longest (valu);
      sym->set_domain (VAR_DOMAIN);
      add_symbol_to_list (sym, get_local_symbols ());
      break;

    case 'a':
      /* A reference parameter in a register.  */
      sym->set_type (read_type (&p, objfile));
      sym->set_aclass_index (stab_regparm_index);
      sym->set_is_argument (true);
      sym->set_value_longest (valu);
      sym->set_domain (VAR_DOMAIN);
      add_symbol_to_list (sym, get_local_symbols ());
      break;

    default:
      sym->set_type (error_type (&p, objfile));
      sym->set_aclass_index (LOC_CONST);
      sym->set_value_longest (0);
      sym->set_domain (VAR_DOMAIN);
      add_symbol_to_list (sym, get_file_symbols ());
      break;
    }

  /* Arguments the architecture passes by address.  */
  if (sym->is_argument ()
      && vornarch_stabs_argument_has_addr (vornarch, sym->type ()))
    {
      if (sym->aclass () == LOC_REGISTER)
	sym->set_aclass_index (LOC_REGPARM_ADDR);
      else if (sym->aclass () == LOC_ARG)
	sym->set_aclass_index (LOC_REF_ARG);
    }

  return sym;
}

/* The state of one unit.  */

void
start_stabs ()
{
  global_stabs = nullptr;

  /* File number 0 is the unit itself.  */
  n_this_object_header_files = 1;
  type_vector_length = 0;
  type_vector = nullptr;
  within_function = 0;

  common_block_name = nullptr;
}

void
end_stabs ()
{
  if (type_vector != nullptr)
    xfree (type_vector);
  type_vector = nullptr;
  type_vector_length = 0;
  previous_stab_code = 0;
}

void
stabsread_new_init ()
{
  memset (global_sym_chain, 0, sizeof (global_sym_chain));
  /* A read that ended by an error may have left forward references and
     common blocks of another object file, whose types and symbols may be
     gone.  */
  undef_types.clear ();
  noname_undefs.clear ();
  common_block_members.clear ();
}

void
stabsread_init ()
{
}

void
stabsread_clear_cache ()
{
  ref_count = 0;
  ref_chunk = 0;
}

/* The file numbers of the unit.  */

void
init_header_files ()
{
  xfree (this_object_header_files);
  n_allocated_this_object_header_files = 10;
  this_object_header_files = XNEWVEC (int, 10);
  n_this_object_header_files = 1;
}

void
free_header_files ()
{
  if (this_object_header_files != nullptr)
    xfree (this_object_header_files);
  this_object_header_files = nullptr;
  n_this_object_header_files = 0;
  n_allocated_this_object_header_files = 0;
}

void
add_this_object_header_file (int i)
{
  if (this_object_header_files == nullptr)
    init_header_files ();
  if (n_this_object_header_files == n_allocated_this_object_header_files)
    {
      n_allocated_this_object_header_files *= 2;
      this_object_header_files
	= XRESIZEVEC (int, this_object_header_files,
		      n_allocated_this_object_header_files);
    }
  this_object_header_files[n_this_object_header_files++] = i;
}

/* The numbered references.  */

void
ref_add (int refnum, struct symbol *sym, const char *stabs, CORE_ADDR value)
{
  /* A number a hostile file could use to grow the table to gigabytes is
     refused, as type numbers are.  */
  if (refnum < 0 || refnum >= max_stabs_type_index)
    return;

  if (ref_count == 0)
    ref_chunk = 0;
  if (refnum >= ref_count)
    ref_count = refnum + 1;
  if (ref_count > ref_chunk * MAX_CHUNK_REFS)
    {
      int new_slots = ref_count - ref_chunk * MAX_CHUNK_REFS;
      int new_chunks = new_slots / MAX_CHUNK_REFS + 1;

      ref_map = (struct ref_map *)
	xrealloc (ref_map, REF_CHUNK_SIZE * (ref_chunk + new_chunks));
      memset (ref_map + ref_chunk * MAX_CHUNK_REFS, 0,
	      new_chunks * REF_CHUNK_SIZE);
      ref_chunk += new_chunks;
    }
  ref_map[refnum].stabs = stabs;
  ref_map[refnum].sym = sym;
  ref_map[refnum].value = value;
}

struct symbol *
ref_search (int refnum)
{
  if (refnum < 0 || refnum >= ref_count)
    return nullptr;
  return ref_map[refnum].sym;
}

int
symbol_reference_defined (const char **string)
{
  const char *p = *string;
  int refnum = 0;

  if (*p != '#')
    return -1;
  p++;

  /* A reference number too big for an int is no reference.  */
  while (*p >= '0' && *p <= '9')
    {
      if (refnum > (std::numeric_limits<int>::max () - 9) / 10)
	return -1;
      refnum = refnum * 10 + *p - '0';
      p++;
    }

  if (*p == '=')
    {
      *string = p + 1;
      return refnum;
    }

  *string = p;
  return -1;
}

/* Common blocks.  */


void
common_block_start (const char *name, struct objfile *objfile)
{
  if (common_block_name != nullptr)
    complaint (_("Invalid symbol data: common block within common block"));
  common_block = *get_local_symbols ();
  common_block_i = common_block != nullptr ? common_block->nsyms : 0;
  common_block_name = obstack_strdup (&objfile->objfile_obstack, name);
}

void
common_block_end (struct objfile *objfile)
{
  if (common_block_name == nullptr)
    {
      complaint (_("ECOMM symbol unmatched by BCOMM"));
      return;
    }

  struct symbol *sym = new_stabs_symbol (objfile);
  sym->set_linkage_name (common_block_name);
  sym->set_aclass_index (LOC_BLOCK);

  /* Every symbol added to the local list since the block opened: the
     chunks in front of the remembered one whole, then the remembered
     chunk from the remembered count on.  */
  std::vector<struct symbol *> members;
  struct pending *next;
  for (next = *get_local_symbols ();
       next != nullptr && next != common_block;
       next = next->next)
    for (int j = 0; j < next->nsyms; j++)
      members.push_back (next->symbol[j]);

  if (common_block != nullptr && next != nullptr)
    for (int j = common_block_i; j < common_block->nsyms; j++)
      members.push_back (common_block->symbol[j]);

  common_block_members[sym] = std::move (members);

  int i = hashname (sym->linkage_name ());
  sym->set_value_chain (global_sym_chain[i]);
  global_sym_chain[i] = sym;
  common_block_name = nullptr;
}

void
stabs_chain_global_symbol (struct symbol *sym)
{
  int i = hashname (sym->linkage_name ());
  sym->set_value_chain (global_sym_chain[i]);
  global_sym_chain[i] = sym;
}

/* Resolve the symbols of the global chains against the minimal symbols
   of one object file.  */

static void
resolve_global_chains (struct objfile *resolve_objfile)
{
  for (minimal_symbol &msym : resolve_objfile->msymbols ())
    {
      minimal_symbol *msymbol = &msym;
      QUIT;

      /* File-local minimal symbols name no global.  */
      if (msymbol->type () == mst_file_text
	  || msymbol->type () == mst_file_data
	  || msymbol->type () == mst_file_bss)
	continue;

      int hash = hashname (msymbol->linkage_name ());
      struct symbol *prev = nullptr;
      struct symbol *sym = global_sym_chain[hash];

      while (sym != nullptr)
	{
	  struct symbol *next = sym->value_chain ();

	  if (strcmp (msymbol->linkage_name (), sym->linkage_name ()) != 0)
	    {
	      prev = sym;
	      sym = next;
	      continue;
	    }

	  /* Unlink it first: its value field is the link.  */
	  if (prev != nullptr)
	    prev->set_value_chain (next);
	  else
	    global_sym_chain[hash] = next;

	  CORE_ADDR addr = msymbol->value_address (resolve_objfile);
	  if (sym->aclass () == LOC_BLOCK)
	    {
	      auto it = common_block_members.find (sym);
	      if (it != common_block_members.end ())
		{
		  for (struct symbol *member : it->second)
		    member->set_value_address (member->value_address ()
					       + addr);
		  common_block_members.erase (it);
		}
	    }
	  else
	    sym->set_value_address (addr);
	  sym->set_section_index (msymbol->section_index ());

	  sym = next;
	}
    }
}

void
scan_file_globals (struct objfile *objfile)
{
  /* Linkers copy referenced globals of shared libraries into the main
     program, so its minimal symbols are searched first.  */
  struct objfile *main_objfile = current_program_space->symfile_object_file;
  struct objfile *order[2] = { nullptr, objfile };
  if (main_objfile != nullptr && main_objfile != objfile)
    order[0] = main_objfile;

  for (struct objfile *resolve_objfile : order)
    {
      if (resolve_objfile == nullptr)
	continue;

      bool any = false;
      for (int hash = 0; hash < HASHSIZE; hash++)
	if (global_sym_chain[hash] != nullptr)
	  any = true;
      if (!any)
	return;

      resolve_global_chains (resolve_objfile);
    }

  /* What is left has no minimal symbol.  */
  for (int hash = 0; hash < HASHSIZE; hash++)
    {
      struct symbol *sym = global_sym_chain[hash];
      while (sym != nullptr)
	{
	  struct symbol *next = sym->value_chain ();

	  sym->set_value_address (0);
	  if (sym->aclass () == LOC_STATIC)
	    sym->set_aclass_index (LOC_UNRESOLVED);
	  else
	    {
	      complaint (_("%s: common block `%s' from "
			   "global_sym_chain unresolved"),
			 objfile_name (objfile), sym->print_name ());
	      common_block_members.erase (sym);
	    }
	  sym = next;
	}
      global_sym_chain[hash] = nullptr;
    }
}

/* Forward references.  */

/* Complete the named stubs from the tags the unit defined.  */

static void
cleanup_undefined_types_1 ()
{
  /* Only a stabs unit, read through the current builder, leaves any.  */
  buildsym_compunit *builder = get_buildsym_compunit ();
  if (builder == nullptr)
    {
      undef_types.clear ();
      return;
    }

  for (struct type *type : undef_types)
    {
      switch (type->code ())
	{
	case TYPE_CODE_STRUCT:
	case TYPE_CODE_UNION:
	case TYPE_CODE_ENUM:
	  {
	    if (!type->is_stub ())
	      break;

	    const char *type_name = type->name ();
	    if (type_name == nullptr)
	      {
		complaint (_("need a type name"));
		break;
	      }

	    for (struct pending *ppt = *builder->get_file_symbols ();
		 ppt != nullptr; ppt = ppt->next)
	      for (int i = 0; i < ppt->nsyms; i++)
		{
		  struct symbol *sym = ppt->symbol[i];

		  if (sym->aclass () == LOC_TYPEDEF
		      && sym->domain () == STRUCT_DOMAIN
		      && sym->type ()->code () == type->code ()
		      && type->instance_flags ()
			   == sym->type ()->instance_flags ()
		      && strcmp (sym->linkage_name (), type_name) == 0)
		    replace_type (type, sym->type ());
		}
	  }
	  break;

	default:
	  complaint (_("forward-referenced types left unresolved, "
		       "type code %d."),
		     type->code ());
	  break;
	}
    }

  undef_types.clear ();
}

/* Complete the nameless placeholders whose numbers got a type since.  */

static void
cleanup_undefined_types_noname (struct objfile *objfile)
{
  for (const struct nat &nat : noname_undefs)
    {
      int typenums[2] = { nat.typenums[0], nat.typenums[1] };
      struct type **type = dbx_lookup_type (typenums, objfile);

      if (type != nullptr && *type != nullptr
	  && *type != nat.type
	  && (*type)->code () != TYPE_CODE_UNDEF)
	{
	  nat.type->set_instance_flags ((*type)->instance_flags ());
	  replace_type (nat.type, *type);
	}
    }

  noname_undefs.clear ();
}

void
cleanup_undefined_stabs_types (struct objfile *objfile)
{
  cleanup_undefined_types_1 ();
  cleanup_undefined_types_noname (objfile);
}

void
finish_global_stabs (struct objfile *objfile)
{
  /* No reader defers global stab strings.  */
  (void) objfile;
  global_stabs = nullptr;
}

void _initialize_stabsread ();
void
_initialize_stabsread ()
{
  undef_types.reserve (20);
  noname_undefs.reserve (20);

  stab_register_index = register_symbol_register_impl (LOC_REGISTER,
						       &stab_register_funcs);
  stab_regparm_index = register_symbol_register_impl (LOC_REGPARM_ADDR,
						      &stab_register_funcs);
}
