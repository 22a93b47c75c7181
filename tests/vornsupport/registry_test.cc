// Registry keys over owners of two types, including keys created after
// their owners.

#include "vornsupport/registry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

struct inferior_like
{
  registry<inferior_like> registry_fields;
};

struct objfile_like
{
  registry<objfile_like> registry_fields;
};

// The order in which deleters ran, as key digits.
std::string freed;

template<char Id>
struct logging_deleter
{
  void operator() (int *p) const
  {
    freed += Id;
    delete p;
  }
};

// Keys created at static initialisation, before any owner.
const registry<inferior_like>::key<int, logging_deleter<'0'>> inf_key0;
const registry<inferior_like>::key<int, logging_deleter<'1'>> inf_key1;
const registry<inferior_like>::key<int, logging_deleter<'2'>> inf_key2;
const registry<inferior_like>::key<int, logging_deleter<'3'>> inf_key3;
const registry<objfile_like>::key<std::string> obj_key;

TEST (registry_test, new_owner_has_empty_slots)
{
  inferior_like inf;
  EXPECT_EQ (inf_key0.get (&inf), nullptr);
  EXPECT_EQ (inf_key3.get (&inf), nullptr);
}

TEST (registry_test, emplace_get_and_other_owners)
{
  inferior_like a, b;
  int *p = inf_key1.emplace (&a, 42);
  EXPECT_EQ (inf_key1.get (&a), p);
  EXPECT_EQ (*p, 42);
  EXPECT_EQ (inf_key1.get (&b), nullptr);
  EXPECT_EQ (inf_key0.get (&a), nullptr);

  objfile_like o;
  obj_key.emplace (&o, "text");
  EXPECT_EQ (*obj_key.get (&o), "text");
}

TEST (registry_test, clear_runs_the_deleter_once)
{
  freed.clear ();
  {
    inferior_like inf;
    inf_key2.clear (&inf);
    EXPECT_EQ (freed, "");
    inf_key2.emplace (&inf, 1);
    inf_key2.clear (&inf);
    EXPECT_EQ (inf_key2.get (&inf), nullptr);
    EXPECT_EQ (freed, "2");
  }
  EXPECT_EQ (freed, "2");
}

TEST (registry_test, destruction_frees_in_key_order)
{
  freed.clear ();
  {
    inferior_like inf;
    inf_key3.emplace (&inf, 3);
    inf_key0.emplace (&inf, 0);
    inf_key2.emplace (&inf, 2);
  }
  EXPECT_EQ (freed, "023");
}

TEST (registry_test, owner_types_number_keys_independently)
{
  inferior_like inf;
  objfile_like obj;
  // Key 0 of each type: setting one leaves the other alone.
  obj_key.emplace (&obj, "o");
  EXPECT_EQ (inf_key0.get (&inf), nullptr);
}

TEST (registry_test, noop_deleter_leaves_data_alone)
{
  static const registry<objfile_like>::key<int, noop_deleter<int>> key;
  int storage = 5;
  {
    objfile_like obj;
    key.set (&obj, &storage);
    EXPECT_EQ (key.get (&obj), &storage);
  }
  EXPECT_EQ (storage, 5);
}

TEST (registry_test, key_created_after_the_owner)
{
  freed.clear ();
  auto inf = std::make_unique<inferior_like> ();
  inf_key0.emplace (inf.get (), 10);

  // These keys get slots the owner's vector does not have yet.
  auto late1 = std::make_unique<
    registry<inferior_like>::key<int, logging_deleter<'L'>>> ();
  auto late2 = std::make_unique<
    registry<inferior_like>::key<int, logging_deleter<'M'>>> ();

  EXPECT_EQ (late2->get (inf.get ()), nullptr);
  late2->emplace (inf.get (), 7);
  EXPECT_EQ (*late2->get (inf.get ()), 7);
  EXPECT_EQ (late1->get (inf.get ()), nullptr);
  late1->clear (inf.get ());

  // An owner made after the late keys has slots for them.
  inferior_like later;
  late1->emplace (&later, 1);
  EXPECT_EQ (*late1->get (&later), 1);
  late1->clear (&later);

  inf.reset ();
  EXPECT_EQ (freed, "L0M");
}

} // namespace
