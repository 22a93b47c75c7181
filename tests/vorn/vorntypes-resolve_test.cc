// Typedef resolution through symbols and opaque declarations, and dynamic
// types: variant parts selected by a discriminant, assumed-rank arrays,
// sizes and strides that are properties of the object.

#include <gtest/gtest.h>

#include "vorn/arch-utils.h"
#include "vorn/symtab.h"
#include "vorn/vorntypes.h"
#include "tests/vorn/symtab_fixture.h"

namespace {

class ResolveTest : public SymtabFixture
{
protected:
  void SetUp () override
  {
    SymtabFixture::SetUp ();
    m_unit = &unit ("types.c", 0x1000, 0x2000);
    opaque_type_resolution = true;
  }

  void TearDown () override
  {
    opaque_type_resolution = true;
    SymtabFixture::TearDown ();
  }

  /* A complete structure NAME of OBJ with one int member "x".  */
  struct type *complete_struct (objfile *obj, const char *name)
  {
    struct type *t = init_type (obj, TYPE_CODE_STRUCT, 4 * 8, name);
    t->alloc_fields (1);
    t->field (0).set_name ("x");
    t->field (0).set_type (objfile_type (obj)->builtin_int);
    t->field (0).set_loc_bitpos (0);
    return t;
  }

  /* A field-less declaration NAME of OBJ: a stub, or else one of a
     producer that marks no stubs (so it is opaque).  */
  struct type *declaration (objfile *obj, const char *name, bool stub)
  {
    struct type *t = init_type (obj, TYPE_CODE_STRUCT, 0, name);
    t->set_is_stub (stub);
    t->set_stub_is_supported (stub);
    return t;
  }

  /* Enter TYPE as the structure tag NAME of unit U.  */
  void define_tag (test_unit &u, const char *name, struct type *type)
  {
    add_symbol (u, u.global, name, STRUCT_DOMAIN, LOC_TYPEDEF, type);
  }

  test_unit *m_unit;
};

TEST_F (ResolveTest, StubsAndOpaqueDeclarationsAreCompleted)
{
  struct type *full = complete_struct (m_objfile, "S");
  define_tag (*m_unit, "S", full);

  /* A stub of the same object file becomes a variant of the definition in
     place, keeping its qualifiers.  */
  struct type *stub = make_cv_type (1, 0, declaration (m_objfile, "S", true),
				    nullptr);
  struct type *resolved = check_typedef (stub);
  EXPECT_EQ (resolved->main_type, full->main_type);
  EXPECT_TRUE (resolved->is_const ());
  EXPECT_EQ (stub->length (), 4u);

  /* A typedef whose target is not known yet finds it by name.  */
  struct type *td = init_type (m_objfile, TYPE_CODE_TYPEDEF, 0, "S");
  EXPECT_EQ (check_typedef (td)->main_type, full->main_type);
  EXPECT_EQ (td->target_type (), full);

  /* With resolution off a non-stub opaque type stays opaque; a stub is
     still completed.  */
  opaque_type_resolution = false;
  struct type *opaque = declaration (m_objfile, "S", false);
  EXPECT_EQ (check_typedef (opaque)->num_fields (), 0);
  struct type *stub2 = declaration (m_objfile, "S", true);
  EXPECT_EQ (check_typedef (stub2)->num_fields (), 1);

  /* A producer that marks stubs makes a field-less non-stub complete.  */
  opaque_type_resolution = true;
  struct type *empty = init_type (m_objfile, TYPE_CODE_STRUCT, 0, "S");
  empty->set_stub_is_supported (true);
  EXPECT_EQ (check_typedef (empty), empty);
}

TEST_F (ResolveTest, DefinitionsOfAnotherObjectFileAreNotCopiedIn)
{
  objfile *other = make_objfile ("other-objfile");
  test_unit &u2 = unit ("other.c", 0x3000, 0x4000, language_c, other);
  struct type *full = complete_struct (other, "T");
  define_tag (u2, "T", full);

  struct type *opaque = declaration (m_objfile, "T", false);
  EXPECT_EQ (check_typedef (opaque), full);
  /* The declaration itself is left alone, so each call looks again.  */
  EXPECT_EQ (opaque->num_fields (), 0);
  EXPECT_EQ (check_typedef (opaque), full);
}

TEST_F (ResolveTest, UnknownTypedefTargetsStayUnknown)
{
  struct type *td = init_type (m_objfile, TYPE_CODE_TYPEDEF, 0, "nothing_t");
  struct type *resolved = check_typedef (td);
  EXPECT_EQ (resolved->code (), TYPE_CODE_UNDEF);
  EXPECT_EQ (td->target_type (), resolved);
}

/* A structure of a one-byte discriminant "tag" at byte 0 and three
   variant members "a" (tag 1), "b" (tags 2..3) and "c" (default), each at
   byte 4.  */
struct variant_record
{
  struct type *type;
  variant_part part;
  std::vector<variant> variants;
  std::vector<discriminant_range> ranges;
  vorn::array_view<variant_part> parts;
};

std::unique_ptr<variant_record>
make_variant_record (objfile *obj, int discriminant_bytes)
{
  auto rec = std::make_unique<variant_record> ();
  const struct objfile_type *ot = objfile_type (obj);
  struct type *t = init_type (obj, TYPE_CODE_STRUCT, 8 * 8, "V");
  t->alloc_fields (4);
  struct type *tag_type = (discriminant_bytes == 1 ? ot->builtin_unsigned_char
			   : init_integer_type (obj, discriminant_bytes * 8, 1,
						"wide"));
  const char *names[] = { "tag", "a", "b", "c" };
  for (int i = 0; i < 4; ++i)
    {
      t->field (i).set_name (names[i]);
      t->field (i).set_type (i == 0 ? tag_type : ot->builtin_int);
      t->field (i).set_loc_bitpos (i == 0 ? 0 : 32);
    }

  rec->ranges = { { 1, 1 }, { 2, 3 } };
  rec->variants.resize (3);
  rec->variants[0].discriminants = { &rec->ranges[0], 1 };
  rec->variants[0].first_field = 1;
  rec->variants[0].last_field = 2;
  rec->variants[1].discriminants = { &rec->ranges[1], 1 };
  rec->variants[1].first_field = 2;
  rec->variants[1].last_field = 3;
  rec->variants[2].first_field = 3;
  rec->variants[2].last_field = 4;
  rec->part.discriminant_index = 0;
  rec->part.is_unsigned = true;
  rec->part.variants = rec->variants;
  rec->parts = { &rec->part, 1 };

  dynamic_prop prop;
  prop.set_variant_parts (&rec->parts);
  t->add_dyn_prop (DYN_PROP_VARIANT_PARTS, prop);
  rec->type = t;
  return rec;
}

TEST_F (ResolveTest, VariantPartsKeepTheChosenFields)
{
  auto rec = make_variant_record (m_objfile, 1);
  ASSERT_TRUE (is_dynamic_type (rec->type));

  struct Case
  {
    vorn_byte tag;
    const char *member;
  };
  const Case cases[] = {
    { 1, "a" },
    { 2, "b" },
    { 3, "b" },
    { 9, "c" },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.tag);
      vorn_byte bytes[8] = { c.tag };
      struct type *r = resolve_dynamic_type (rec->type, bytes, 0x5000);
      ASSERT_EQ (r->num_fields (), 2);
      EXPECT_STREQ (r->field (0).name (), "tag");
      EXPECT_STREQ (r->field (1).name (), c.member);
      EXPECT_EQ (r->length (), 8u);
      /* The resolved type records what it was resolved from.  */
      EXPECT_EQ (r->dyn_prop (DYN_PROP_VARIANT_PARTS)->original_type (),
		 rec->type);
      EXPECT_FALSE (is_dynamic_type (r));
    }
  /* Resolution copies; the original keeps every member.  */
  EXPECT_EQ (rec->type->num_fields (), 4);
}

TEST_F (ResolveTest, WideDiscriminantsFromMemoryAreRefused)
{
  /* Without the object's bytes the discriminant is read from memory into
     an integer; a 16-byte one does not fit and is refused before any
     read.  */
  auto rec = make_variant_record (m_objfile, 16);
  try
    {
      resolve_dynamic_type (rec->type, {}, 0x5000);
      FAIL () << "no error";
    }
  catch (const vorn_exception_error &e)
    {
      EXPECT_STREQ (e.what (), "Discriminant of tag is 16 bytes wide; at "
		    "most 8 are supported.");
    }
}

TEST_F (ResolveTest, AssumedRankArrays)
{
  const struct objfile_type *ot = objfile_type (m_objfile);
  struct Case
  {
    LONGEST rank;
    int levels;
  };
  const Case cases[] = {
    { 0, 0 },
    { 1, 1 },
    { 3, 3 },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.rank);
      struct type *range = create_static_range_type (nullptr, ot->builtin_int,
						     1, 4);
      struct type *array = create_array_type (nullptr, ot->builtin_int,
					      range);
      dynamic_prop rank;
      rank.set_const_val (c.rank);
      array->add_dyn_prop (DYN_PROP_RANK, rank);
      /* The rank alone does not make the type dynamic; an allocation
	 property does.  */
      dynamic_prop allocated;
      allocated.set_const_val (1);
      array->add_dyn_prop (DYN_PROP_ALLOCATED, allocated);
      ASSERT_TRUE (is_dynamic_type (array));

      struct type *r = resolve_dynamic_type (array, {}, 0x6000);
      int levels = 0;
      for (struct type *t = r; t->code () == TYPE_CODE_ARRAY;
	   t = t->target_type ())
	++levels;
      EXPECT_EQ (levels, c.levels);
      if (c.rank == 0)
	{
	  EXPECT_EQ (r->code (), TYPE_CODE_INT);
	}
    }
}

TEST_F (ResolveTest, ByteSizeAndStaticStructures)
{
  const struct objfile_type *ot = objfile_type (m_objfile);

  /* A structure whose only member is static has no size of its own.  */
  struct type *s = init_type (m_objfile, TYPE_CODE_STRUCT, 4 * 8, "St");
  s->alloc_fields (1);
  s->field (0).set_name ("counter");
  s->field (0).set_type (ot->builtin_int);
  s->field (0).set_loc_physname ("St::counter");
  dynamic_prop size;
  size.set_const_val (12);
  s->add_dyn_prop (DYN_PROP_BYTE_SIZE, size);
  ASSERT_TRUE (is_dynamic_type (s));

  struct type *r = resolve_dynamic_type (s, {}, 0x7000);
  /* The byte-size property wins over the computed length, and goes.  */
  EXPECT_EQ (r->length (), 12u);
  EXPECT_EQ (r->dyn_prop (DYN_PROP_BYTE_SIZE), nullptr);

  struct type *plain = init_type (m_objfile, TYPE_CODE_STRUCT, 4 * 8, "P");
  plain->alloc_fields (1);
  plain->field (0).set_name ("counter");
  plain->field (0).set_type (ot->builtin_int);
  plain->field (0).set_loc_physname ("P::counter");
  dynamic_prop associated;
  associated.set_const_val (1);
  plain->add_dyn_prop (DYN_PROP_ASSOCIATED, associated);
  EXPECT_EQ (resolve_dynamic_type (plain, {}, 0x7000)->length (), 0u);

  /* A static type comes back as it is.  */
  EXPECT_EQ (resolve_dynamic_type (ot->builtin_int, {}, 0), ot->builtin_int);
}

TEST_F (ResolveTest, BoundsThatDoNotEvaluateStayUndefined)
{
  const struct objfile_type *ot = objfile_type (m_objfile);
  dwarf2_locexpr_baton baton = {};
  dynamic_prop low, high;
  low.set_const_val (0);
  high.set_locexpr (&baton);
  struct type *range = create_range_type (nullptr, ot->builtin_int, &low,
					  &high, 0);
  struct type *array = create_array_type (nullptr, ot->builtin_char, range);
  ASSERT_TRUE (is_dynamic_type (array));

  struct type *r = resolve_dynamic_type (array, {}, 0x8000);
  EXPECT_EQ (r->index_type ()->bounds ()->high.kind (), PROP_UNDEFINED);
  EXPECT_TRUE (r->index_type ()->bounds ()->flag_bound_evaluated);
  EXPECT_EQ (r->length (), 0u);
}

TEST_F (ResolveTest, TypeLimits)
{
  const struct builtin_type *bt = builtin_type (get_current_arch ());
  EXPECT_EQ (get_unsigned_type_max (bt->builtin_uint16), 65535u);
  EXPECT_EQ (get_unsigned_type_max (bt->builtin_uint64), ~(ULONGEST) 0);
  LONGEST min, max;
  get_signed_type_minmax (bt->builtin_int8, &min, &max);
  EXPECT_EQ (min, -128);
  EXPECT_EQ (max, 127);
  get_signed_type_minmax (bt->builtin_int64, &min, &max);
  EXPECT_EQ (min, INT64_MIN);
  EXPECT_EQ (max, INT64_MAX);
  EXPECT_EQ (get_pointer_type_max (bt->builtin_data_ptr), ~(CORE_ADDR) 0);
}

} // namespace
