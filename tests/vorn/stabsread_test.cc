// The stabs string reader: numbers with their octal widths, the type
// language (ranges, arrays, references, builtins, cross-references),
// structure bodies, symbol descriptors and the end-of-unit fix-ups,
// each on an in-memory unit of a real object file.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorn/buildsym-legacy.h"
#include "vorn/complaints.h"
#include "vorn/objfiles.h"
#include "vorn/stabsread.h"
#include "vorn/symfile.h"
#include "vorn/symtab.h"
#include "vorn/vorntypes.h"
#include "tests/vorn/symbol_test_env.h"

void _initialize_stabsread ();
void _initialize_cp_abi ();
void _initialize_gnu_v3_abi ();

namespace {

class StabsreadTest : public ::testing::Test
{
protected:
  void SetUp () override
  {
    console = &symbol_test_env ();
    static bool initialized;
    if (!initialized)
      {
	initialized = true;
	initialize_ordinary_address_classes ();
	_initialize_stabsread ();
	_initialize_cp_abi ();
	_initialize_gnu_v3_abi ();
      }
    vorn_bfd_ref_ptr abfd = vorn_bfd_open (test_program ("syms").c_str (),
					   nullptr);
    ASSERT_NE (abfd, nullptr);
    ASSERT_TRUE (bfd_check_format (abfd.get (), bfd_object));
    objf = objfile::make (abfd, test_program ("syms").c_str (), 0);
    start_compunit_symtab (objf, "t.c", "/tmp", 0, language_c);
    stabsread_new_init ();
    start_stabs ();
    processing_gcc_compilation = 2;
    stop_whining = 1000;
    clear_complaints ();
    console->take_stderr ();
  }

  void TearDown () override
  {
    end_stabs ();
    guard.reset ();
    if (objf != nullptr)
      objf->unlink ();
    stop_whining = 0;
  }

  /* The type that TEXT defines or names.  */
  struct type *type_of (const char *text)
  {
    const char *p = text;
    try
      {
	return read_type (&p, objf);
      }
    catch (const vorn_exception &e)
      {
	ADD_FAILURE () << text << ": " << e.what ();
	return objfile_type (objf)->builtin_error;
      }
  }

  struct symbol *define (const char *text, CORE_ADDR value = 0,
			 int type = 0)
  {
    return define_symbol (value, text, 0, type, objf);
  }

  std::string complaints () { return console->take_stderr (); }

  objfile *objf = nullptr;
  symbol_test_console *console;
  std::unique_ptr<scoped_free_pendings> guard
    = std::make_unique<scoped_free_pendings> ();
};

TEST (StabsNumbers, ReadHugeNumber)
{
  struct Case
  {
    const char *text;
    int end;
    int twos_bits;
    LONGEST value;
    int bits;
    /* Characters consumed.  */
    int consumed;
  } cases[] = {
    { "123", 0, 0, 123, 0, 3 },
    { "-45,", ',', 0, -45, 0, 4 },
    { "017;", ';', 0, 15, 0, 4 },
    /* The number must be followed by the end character.  */
    { "12x", ',', 0, 0, -1, 0 },
    /* The string may end where the end character should stand.  */
    { "12", ',', 0, 12, 0, 2 },
    { "99999999999999999999;", ';', 0, 0, -1, 21 },
    /* 2^63 in octal: too big for the signed value, its width counted.  */
    { "01000000000000000000000;", ';', 0, 0, 64, 24 },
    /* 2^64 - 1 in octal, width 64.  */
    { "01777777777777777777777;", ';', 0, 0, 64, 24 },
    /* The same as the bound of a 64-bit type: -1 in two's complement.  */
    { "01777777777777777777777;", ';', 64, -1, 0, 24 },
    /* An octal 8-bit bound of 0377 is -1 of that width.  */
    { "0377;", ';', 8, -1, 0, 5 },
    /* The most negative 64-bit number in decimal is exact; one past the
       largest positive is not.  */
    { "-9223372036854775808;", ';', 0, INT64_MIN, 0, 21 },
    { "9223372036854775808;", ';', 0, 0, -1, 20 },
    /* Wider than the type.  */
    { "07777;", ';', 8, 0, -1, 0 },
  };
  for (const Case &c : cases)
    {
      const char *p = c.text;
      int bits = 99;
      LONGEST v = read_huge_number (&p, c.end, &bits, c.twos_bits);
      EXPECT_EQ (v, c.value) << c.text;
      EXPECT_EQ (bits, c.bits) << c.text;
      EXPECT_EQ (p - c.text, c.consumed) << c.text;
    }
}

TEST (StabsNumbers, TypeNumbers)
{
  struct Case
  {
    const char *text;
    int result, file, index;
  } cases[] = {
    { "12", 0, 0, 12 },
    { "(3,7)", 0, 3, 7 },
    { "(3x7)", -1, 0, 0 },
    { "99999999999999999999", -1, 0, 0 },
  };
  for (const Case &c : cases)
    {
      const char *p = c.text;
      int nums[2] = { 0, 0 };
      EXPECT_EQ (read_type_number (&p, nums), c.result) << c.text;
      if (c.result == 0)
	{
	  EXPECT_EQ (nums[0], c.file) << c.text;
	  EXPECT_EQ (nums[1], c.index) << c.text;
	}
    }
}

TEST_F (StabsreadTest, ScalarTypes)
{
  struct Case
  {
    const char *text;
    enum type_code code;
    ULONGEST length;
    bool is_unsigned;
    const char *name;
  } cases[] = {
    /* Defined as itself: void of length 1.  */
    { "1=1", TYPE_CODE_VOID, 1, false, nullptr },
    { "2=r2;0;127;", TYPE_CODE_INT, 1, false, nullptr },
    { "3=r3;0;-1;", TYPE_CODE_INT, 4, true, nullptr },
    { "4=r2;4;0;", TYPE_CODE_FLT, 4, false, nullptr },
    { "5=r5;8;0;", TYPE_CODE_COMPLEX, 16, false, nullptr },
    { "6=@s64;r6;0;-1;", TYPE_CODE_INT, 8, true, nullptr },
    { "7=r7;-2147483648;2147483647;", TYPE_CODE_INT, 4, false, nullptr },
    { "8=r8;0;65535;", TYPE_CODE_INT, 2, true, nullptr },
    /* Octal 64-bit bounds.  */
    { "9=r9;01000000000000000000000;0777777777777777777777;",
      TYPE_CODE_INT, 8, false, nullptr },
    { "10=r10;0;01777777777777777777777;", TYPE_CODE_INT, 8, true,
      nullptr },
    /* A 64-bit signed type with its bounds in decimal.  */
    { "12=r12;-9223372036854775808;9223372036854775807;", TYPE_CODE_INT, 8,
      false, nullptr },
    { "13=r13;-128;127;", TYPE_CODE_INT, 1, false, nullptr },
    { "-25", TYPE_CODE_COMPLEX, 8, false, "complex" },
    { "-1", TYPE_CODE_INT, 4, false, "int" },
    { "-16", TYPE_CODE_BOOL, 4, true, "boolean" },
    /* A decimal bound too big for 64 bits.  */
    { "11=r11;0;99999999999999999999999;", TYPE_CODE_ERROR, 0, false,
      nullptr },
  };
  for (const Case &c : cases)
    {
      struct type *t = type_of (c.text);
      ASSERT_NE (t, nullptr) << c.text;
      EXPECT_EQ (t->code (), c.code) << c.text;
      if (c.code == TYPE_CODE_ERROR)
	continue;
      EXPECT_EQ (t->length (), c.length) << c.text;
      EXPECT_EQ (t->is_unsigned (), c.is_unsigned) << c.text;
      if (c.name != nullptr)
	{
	  EXPECT_STREQ (t->name (), c.name) << c.text;
	}
    }
  EXPECT_TRUE (type_of ("2")->has_no_signedness ());
  EXPECT_EQ (type_of ("-25")->target_type (), type_of ("-12"));
}

TEST_F (StabsreadTest, DerivedTypes)
{
  type_of ("1=r1;-2147483648;2147483647;");

  struct type *arr = type_of ("2=ar1;0;9;1");
  ASSERT_EQ (arr->code (), TYPE_CODE_ARRAY);
  EXPECT_EQ (arr->length (), 40u);
  LONGEST lo, hi;
  ASSERT_TRUE (get_array_bounds (arr, &lo, &hi));
  EXPECT_EQ (lo, 0);
  EXPECT_EQ (hi, 9);

  /* Adjustable bounds are taken as 0 and -1.  */
  struct type *adj = type_of ("3=ar1;A1;T2;1");
  ASSERT_EQ (adj->code (), TYPE_CODE_ARRAY);
  ASSERT_TRUE (get_array_bounds (adj, &lo, &hi));
  EXPECT_EQ (lo, 0);
  EXPECT_EQ (hi, -1);

  struct type *ptr = type_of ("4=*1");
  ASSERT_EQ (ptr->code (), TYPE_CODE_PTR);
  EXPECT_EQ (ptr->target_type (), type_of ("1"));

  struct type *cst = type_of ("5=k1");
  EXPECT_TRUE (cst->is_const ());

  /* A prototyped function whose only argument is void has none.  */
  type_of ("6=6");
  struct type *fn = type_of ("7=g16#");
  ASSERT_EQ (fn->code (), TYPE_CODE_FUNC);
  EXPECT_EQ (fn->num_fields (), 0);
  EXPECT_TRUE (fn->is_prototyped ());

  struct type *fn2 = type_of ("8=g(0,1)(0,1)(0,4)#");
  ASSERT_EQ (fn2->num_fields (), 2);
  EXPECT_EQ (fn2->field (1).type (), ptr);
}

TEST_F (StabsreadTest, RefusedNumbersGiveTheErrorType)
{
  struct Case
  {
    const char *text;
    const char *complaint;
  } cases[] = {
    { "(3,1)", "type number (3,1) out of range" },
    { "-99", "Unknown builtin type -99" },
    /* A number a hostile file could use to grow a table to gigabytes.  */
    { "2000000000=r1;0;9;", "type number (0,2000000000) out of range" },
    { "(0,999999999)", "out of range" },
    { "1=Z", "couldn't parse type" },
  };
  for (const Case &c : cases)
    {
      struct type *t = type_of (c.text);
      EXPECT_EQ (t->code (), TYPE_CODE_ERROR) << c.text;
      EXPECT_NE (complaints ().find (c.complaint), std::string::npos)
	<< c.text;
    }
  /* The error type itself was not changed by a definition on it.  */
  EXPECT_EQ (objfile_type (objf)->builtin_error->code (), TYPE_CODE_ERROR);
}

/* Whether the variants of TYPE lead back to it, and its aliases end,
   within a few steps.  */
bool
ring_closes (struct type *type)
{
  struct type *t = type->chain;
  for (int i = 0; i < 64 && t != type; i++)
    t = t->chain;
  return t == type;
}

bool
aliases_end (struct type *type)
{
  for (int i = 0; i < 64; i++)
    {
      if (type == nullptr || type->code () != TYPE_CODE_TYPEDEF)
	return true;
      type = type->target_type ();
    }
  return false;
}

TEST_F (StabsreadTest, RedefinedNumbersLeaveOtherTypesAlone)
{
  type_of ("1=r1;-2147483648;2147483647;");
  struct Case
  {
    std::vector<const char *> definitions;
    /* The number whose type is checked last.  */
    const char *number;
    enum type_code code;
  } cases[] = {
    /* A qualified variant of int, redefined.  */
    { { "10=k1", "10=*1" }, "10", TYPE_CODE_PTR },
    { { "11=k1", "11=eA:1,;" }, "11", TYPE_CODE_ENUM },
    /* A variant of a forward reference, the reference redefined first.  */
    { { "20=k21", "21=f1", "20=*21" }, "20", TYPE_CODE_PTR },
    /* A variant of the error type, redefined as an alias of that type.  */
    { { "30=B", "30=(e" }, "30", TYPE_CODE_TYPEDEF },
    /* The error type of a failed range, used to hold a qualified type
       that is then made an alias of it.  */
    { { "40=r(08", "40=k41", "41=(x" }, "41", TYPE_CODE_TYPEDEF },
    /* A number made a range of itself, then an alias again: the alias
       does not start from the range's target.  */
    { { "50=50", "50=@s6;51=@;r50;5;6", "50=@;51=@;r50;5;6" }, "50",
      TYPE_CODE_TYPEDEF },
    /* An alias of a type still to come, then an alias of itself: void,
       with no target left to complete.  */
    { { "55=56", "55=55" }, "55", TYPE_CODE_VOID },
    /* An alias of its own qualified variant is defined as itself.  */
    { { "57=k58", "58=57" }, "58", TYPE_CODE_VOID },
    /* A qualified variant of an alias of the number being defined: the
       variant gets a record of its own, so the alias does not lead back
       to it.  */
    { { "70=k71=70" }, "70", TYPE_CODE_TYPEDEF },
    { { "72=B73=72" }, "72", TYPE_CODE_TYPEDEF },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.definitions.back ());
      for (const char *d : c.definitions)
	type_of (d);
      struct type *t = type_of (c.number);
      EXPECT_EQ (t->code (), c.code);
      EXPECT_TRUE (ring_closes (t));
      EXPECT_TRUE (aliases_end (t));
      check_typedef (t);
      for (const char *d : c.definitions)
	{
	  std::string number (d, strchr (d, '='));
	  EXPECT_TRUE (ring_closes (type_of (number.c_str ()))) << d;
	}
      EXPECT_EQ (type_of ("1")->code (), TYPE_CODE_INT);
      EXPECT_TRUE (ring_closes (type_of ("1")));
      EXPECT_EQ (objfile_type (objf)->builtin_error->code (),
		 TYPE_CODE_ERROR);
      EXPECT_TRUE (ring_closes (objfile_type (objf)->builtin_error));
    }

  /* A structure whose number is defined again inside its body keeps its
     record; the inner definition gets one of its own.  */
  struct type *s = type_of ("60=s12a:60=ar1;0;2;1,0,96;;");
  ASSERT_EQ (s->code (), TYPE_CODE_STRUCT);
  ASSERT_EQ (s->num_fields (), 1);
  struct type *a = s->field (0).type ();
  EXPECT_NE (a, s);
  ASSERT_EQ (a->code (), TYPE_CODE_ARRAY);
  EXPECT_EQ (a->index_type ()->code (), TYPE_CODE_RANGE);
  EXPECT_EQ (a->length (), 12u);
}

TEST_F (StabsreadTest, EnumerationsAndMalformedOnes)
{
  struct type *e = type_of ("1=eRED:0,GREEN:1,BLUE:-4,;");
  ASSERT_EQ (e->code (), TYPE_CODE_ENUM);
  ASSERT_EQ (e->num_fields (), 3);
  EXPECT_STREQ (e->field (0).name (), "RED");
  EXPECT_STREQ (e->field (2).name (), "BLUE");
  EXPECT_EQ (e->field (2).loc_enumval (), -4);
  EXPECT_FALSE (e->is_unsigned ());

  /* A name that never ends, and a leading member without its ":".  */
  for (const char *bad : { "2=eRED", "3=e-x" })
    EXPECT_EQ (type_of (bad)->code (), TYPE_CODE_ERROR) << bad;
}

TEST_F (StabsreadTest, Structures)
{
  type_of ("1=r1;-2147483648;2147483647;");
  struct type *s = type_of ("2=s12a:1,0,32;b:1,32,5;c:1,0,0;;");
  ASSERT_EQ (s->code (), TYPE_CODE_STRUCT);
  EXPECT_EQ (s->length (), 12u);
  ASSERT_EQ (s->num_fields (), 3);
  EXPECT_STREQ (s->field (0).name (), "a");
  /* A whole int at a byte boundary is not a bit field.  */
  EXPECT_EQ (s->field (0).bitsize (), 0);
  EXPECT_EQ (s->field (1).bitsize (), 5);
  EXPECT_EQ (s->field (1).loc_bitpos (), 32);

  /* A second definition keeps the first.  */
  type_of ("2=s4z:1,0,32;;");
  EXPECT_STREQ (s->field (0).name (), "a");
  EXPECT_NE (complaints ().find ("struct/union type gets multiply defined"),
	     std::string::npos);

  /* Bodies that end early are malformed, never read past.  */
  for (const char *bad : { "4=s4a", "5=s4!1,", "6=s4a::",
			   "7=s4a:1,0,32;f::8=##1;:_ZN1f;2A.;;~%" })
    EXPECT_EQ (type_of (bad)->code (), TYPE_CODE_ERROR) << bad;
}

TEST_F (StabsreadTest, Classes)
{
  type_of ("1=r1;-2147483648;2147483647;");
  struct type *base = type_of ("2=s4x:1,0,32;;");
  base->set_name ("B");
  struct type *cls
    = type_of ("3=s8!1,020,2;$vf3:4=*1,0;get::5=##1;:_ZN1D3getEv;"
	       "2A.;;~%3;");
  ASSERT_EQ (cls->code (), TYPE_CODE_STRUCT) << complaints ();
  ASSERT_EQ (cls->num_fields (), 2);
  EXPECT_STREQ (cls->field (0).name (), "B");
  EXPECT_EQ (cls->field (0).type (), base);
  EXPECT_STREQ (cls->field (1).name (), "_vptr$");
  EXPECT_EQ (TYPE_VPTR_FIELDNO (cls), 1);
  ASSERT_EQ (TYPE_NFN_FIELDS (cls), 1);
  EXPECT_STREQ (TYPE_FN_FIELDLIST_NAME (cls, 0), "get");
}

TEST_F (StabsreadTest, SymbolDescriptors)
{
  type_of ("1=r1;-2147483648;2147483647;");

  struct symbol *main_sym = define ("main:F1", 0x1000);
  ASSERT_NE (main_sym, nullptr);
  EXPECT_EQ (main_sym->aclass (), LOC_BLOCK);
  ASSERT_EQ (main_sym->type ()->code (), TYPE_CODE_FUNC);
  EXPECT_TRUE (main_sym->type ()->is_prototyped ());
  EXPECT_EQ (main_sym->type ()->target_type (), type_of ("1"));

  /* Sun-style argument types: a void-like one is an int, "0" ends.  */
  type_of ("2=2");
  struct symbol *f = define ("f:f1;1;2;0", 0x1100);
  ASSERT_EQ (f->type ()->num_fields (), 2);
  EXPECT_EQ (f->type ()->field (1).type (),
	     objfile_type (objf)->builtin_int);

  struct symbol *str = define ("s:c=s'it\\'s'");
  ASSERT_EQ (str->aclass (), LOC_CONST_BYTES);
  ASSERT_EQ (str->type ()->code (), TYPE_CODE_ARRAY);
  EXPECT_EQ (std::string ((const char *) str->value_bytes (), 5),
	     std::string ("it's", 5));

  EXPECT_EQ (define ("e:c=e1")->type ()->code (), TYPE_CODE_ERROR);
  EXPECT_EQ (define ("k:c=i42")->value_longest (), 42);

  /* A nameless typedef defines its type and no symbol.  */
  EXPECT_EQ (define (" :t3=*1"), nullptr);
  EXPECT_EQ (type_of ("3")->code (), TYPE_CODE_PTR);

  struct symbol *local = define ("x:1", 8);
  EXPECT_EQ (local->aclass (), LOC_LOCAL);
  EXPECT_EQ (define (""), nullptr);
}

TEST_F (StabsreadTest, BadNamesAndBadStrings)
{
  EXPECT_EQ (define ("a::b"), nullptr);
  EXPECT_NE (complaints ().find ("Bad stabs string 'a::b'"),
	     std::string::npos);
  EXPECT_EQ (define ("noname"), nullptr);
  EXPECT_THROW (define ("-x:f1"), vorn_exception_error);
}

TEST_F (StabsreadTest, ForwardReferencesAreCompleted)
{
  type_of ("1=r1;-2147483648;2147483647;");
  struct type *stub = type_of ("2=xsfoo:");
  ASSERT_EQ (stub->code (), TYPE_CODE_STRUCT);
  EXPECT_TRUE (stub->is_stub ());
  EXPECT_STREQ (stub->name (), "foo");

  define ("foo:T3=s4a:1,0,32;;");
  cleanup_undefined_stabs_types (objf);
  EXPECT_FALSE (stub->is_stub ());
  EXPECT_EQ (stub->num_fields (), 1);
  EXPECT_EQ (stub->length (), 4u);
}

TEST_F (StabsreadTest, UnresolvedGlobalsAndReferences)
{
  type_of ("1=r1;-2147483648;2147483647;");
  struct symbol *g = define ("no_such_global_anywhere:G1");
  ASSERT_EQ (g->aclass (), LOC_STATIC);
  scan_file_globals (objf);
  EXPECT_EQ (g->aclass (), LOC_UNRESOLVED);
  EXPECT_EQ (g->value_address (), 0u);

  stabsread_clear_cache ();
  EXPECT_EQ (ref_search (0), nullptr);
  EXPECT_EQ (ref_search (-1), nullptr);
  ref_add (250, g, "x", 0);
  EXPECT_EQ (ref_search (250), g);
  EXPECT_EQ (ref_search (251), nullptr);

  const char *text = "#12=foo";
  EXPECT_EQ (symbol_reference_defined (&text), 12);
  EXPECT_STREQ (text, "foo");
  text = "#12x";
  EXPECT_EQ (symbol_reference_defined (&text), -1);
}

} // namespace
