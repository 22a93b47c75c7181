// Intrusive lists, reference counts, optionals, array views and scope
// guards.

#include "vornsupport/intrusive_list.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "tests/vornsupport/hooks-fixture.h"
#include "vornsupport/array-view.h"
#include "vornsupport/function-view.h"
#include "vornsupport/refcounted-object.h"
#include "vornsupport/scoped_restore.h"
#include "vornsupport/vorn_optional.h"
#include "vornsupport/vorn_ref_ptr.h"

namespace {

// Tests lists, reference counts, optionals, array copies and scope guards, mostly through what
// they do to links, counts and lifetimes. Items are locals that the lists link but do not own. An
// item has one node as its base and another as a member, so base_list and member_list can hold it
// at the same time. Broken rules are provoked inside internal_error_message, which hooks_fixture
// uses to turn the reported problem into comparable text.
struct item : public intrusive_list_node<item>
{
  explicit item (char n) : name (n) {}

  char name;
  // A second list this element can sit in at the same time.
  intrusive_list_node<item> other_node;
};

using base_list = intrusive_list<item>;
using member_list
  = intrusive_list<item, intrusive_member_node<item, &item::other_node>>;

template<typename List>
std::string
names (const List &list)
{
  std::string s;
  for (const item &i : list)
    s += i.name;
  return s;
}

// Walks from rbegin to rend, so comparing with the reversed forward order checks the links in the
// other direction as well.
template<typename List>
std::string
names_backwards (List &list)
{
  std::string s;
  for (auto it = list.rbegin (); it != list.rend (); ++it)
    s += it->name;
  return s;
}

class support_templates_test : public hooks_fixture
{
};

// The text includes the function name and the asserted expression word for word, so renaming
// either changes what is expected here.
const char *const linked_twice
  = "push_back: Assertion `elem_node->next == INTRUSIVE_LIST_UNLINKED_VALUE' "
    "failed.";

TEST_F (support_templates_test, list_operations)
{
  struct Case
  {
    const char *ops;		// b=push_back f=push_front F=pop_front
				// B=pop_back e<x>=erase x c=clear
    const char *expected;
  };
  // Read a row as operations with their operands. "babbbceb" is ba, bb, bc, eb: push a, b and c to
  // the back, then erase b, which leaves "ac". A c is an operand after b, f or e, and a clear
  // elsewhere.
  static const Case cases[] = {
    { "babb", "ab" },
    { "fafb", "ba" },
    { "babbbcF", "bc" },
    { "babbbcB", "ab" },
    { "babbbceb", "ac" },
    { "babbbcea", "bc" },
    { "babbbcec", "ab" },
    { "baea", "" },
    { "babbc", "" },
  };

  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.ops);
      // Fresh items per row, declared before the list so that they are destroyed after it.
      item a ('a'), b ('b'), cc ('c');
      item *by_name[] = { &a, &b, &cc };
      base_list list;
      for (const char *p = c.ops; *p != '\0'; p++)
	switch (*p)
	  {
	  // `*++p` consumes the operand letter, and the loop's own p++ then moves to the next
	  // operation. A row must therefore never end in b, f or e without an operand.
	  case 'b': list.push_back (*by_name[*++p - 'a']); break;
	  case 'f': list.push_front (*by_name[*++p - 'a']); break;
	  case 'F': list.pop_front (); break;
	  case 'B': list.pop_back (); break;
	  case 'e': list.erase_element (*by_name[*++p - 'a']); break;
	  case 'c': list.clear (); break;
	  }
      EXPECT_EQ (names (list), c.expected);
      std::string backwards (c.expected);
      std::reverse (backwards.begin (), backwards.end ());
      EXPECT_EQ (names_backwards (list), backwards);
      EXPECT_EQ (list.empty (), *c.expected == '\0');
      list.clear ();
    }
}

TEST_F (support_templates_test, unlinked_elements_can_be_linked_again)
{
  item a ('a'), b ('b');
  base_list list;
  EXPECT_FALSE (a.is_linked ());
  list.push_back (a);
  list.push_back (b);
  EXPECT_TRUE (a.is_linked ());

  // Erasing must also reset the node of a, or the push_back that follows would fail its linked
  // check.
  list.erase (list.iterator_to (a));
  EXPECT_FALSE (a.is_linked ());
  list.push_back (a);
  EXPECT_EQ (names (list), "ba");

  // clear has to reset each element, not just the list's ends; otherwise a and b would still count
  // as linked and b could not be pushed again.
  list.clear ();
  EXPECT_FALSE (a.is_linked ());
  EXPECT_FALSE (b.is_linked ());
  list.push_front (b);
  EXPECT_EQ (names (list), "b");
}

TEST_F (support_templates_test, erasing_the_only_element_empties_the_list)
{
  item a ('a');
  base_list list;
  list.push_back (a);
  list.erase_element (a);
  EXPECT_TRUE (list.empty ());
  // After the last element goes, both ends must be reset: begin equals end, and the same holds in
  // reverse.
  EXPECT_EQ (list.begin (), list.end ());
  EXPECT_EQ (list.rbegin (), list.rend ());
}

TEST_F (support_templates_test, one_element_in_two_lists)
{
  item a ('a'), b ('b');
  base_list l1;
  member_list l2;
  l1.push_back (a);
  l1.push_back (b);
  // The opposite order from l1 shows that the two node sets are independent; erasing a from l1
  // then leaves l2 as "ba".
  l2.push_back (b);
  l2.push_back (a);
  EXPECT_EQ (names (l1), "ab");
  EXPECT_EQ (names (l2), "ba");
  l1.erase_element (a);
  EXPECT_EQ (names (l2), "ba");
  l1.clear ();
  l2.clear ();
}

TEST_F (support_templates_test, destroying_a_list_unlinks_its_elements)
{
  item a ('a'), b ('b');
  {
    base_list list;
    list.push_back (a);
    list.push_back (b);
  }
  EXPECT_FALSE (a.is_linked ());
  EXPECT_FALSE (b.is_linked ());
  // The list only unlinks on destruction. The element itself is still alive and keeps its data.
  EXPECT_EQ (a.name, 'a');
}

TEST_F (support_templates_test, insert_splice_and_move)
{
  item a ('a'), b ('b'), c ('c'), d ('d');
  base_list l1, l2;
  l1.push_back (a);
  l1.push_back (c);
  // insert places the element before the iterator: b goes in front of c, giving "abc".
  l1.insert (l1.iterator_to (c), b);
  EXPECT_EQ (names (l1), "abc");

  l2.push_back (d);
  // The elements of l2 are appended to l1 and l2 is left empty, so d has one list at a time.
  l1.splice (std::move (l2));
  EXPECT_EQ (names (l1), "abcd");
  EXPECT_TRUE (l2.empty ());

  base_list l3 (std::move (l1));
  EXPECT_TRUE (l1.empty ());
  EXPECT_EQ (names (l3), "abcd");
}

TEST_F (support_templates_test, broken_list_rules_are_internal_errors)
{
  item a ('a');
  base_list list, other;
  list.push_back (a);

  EXPECT_EQ (internal_error_message ([&] { list.push_back (a); }),
	     linked_twice);
  // A different list makes no difference: both use the same base node of a, which is still linked
  // in list.
  EXPECT_EQ (internal_error_message ([&] { other.push_front (a); }),
	     "push_front: Assertion `elem_node->next == "
	     "INTRUSIVE_LIST_UNLINKED_VALUE' failed.");
  // Leaves list empty and a unlinked, the state that the three checks below need.
  list.clear ();

  EXPECT_EQ (internal_error_message ([&] { list.pop_front (); }),
	     "pop_front: Assertion `!this->empty ()' failed.");
  EXPECT_EQ (internal_error_message ([&] { list.front (); }),
	     "front: Assertion `!this->empty ()' failed.");
  EXPECT_EQ (internal_error_message ([&] { list.erase_element (a); }),
	     "erase_element: Assertion `elem_node->prev != "
	     "INTRUSIVE_LIST_UNLINKED_VALUE' failed.");
}

TEST_F (support_templates_test, reference_counts)
{
  refcounted_object obj;
  // The count starts at 0, so creating an object does not itself take a reference.
  EXPECT_EQ (obj.refcount (), 0);
  obj.incref ();
  obj.incref ();
  obj.decref ();
  EXPECT_EQ (obj.refcount (), 1);
  obj.decref ();
  // The count goes from 0 to -1 before the assertion fails, and it stays there. The incref check
  // below relies on that -1, so these two must keep their order.
  EXPECT_EQ (internal_error_message ([&] { obj.decref (); }),
	     "decref: Assertion `m_refcount >= 0' failed.");
  EXPECT_EQ (internal_error_message ([&] { obj.incref (); }),
	     "incref: Assertion `m_refcount >= 0' failed.");
}

TEST_F (support_templates_test, ref_ptr_counts_its_copies)
{
  struct counted : refcounted_object {};
  using ptr = vorn::ref_ptr<counted, refcounted_object_ref_policy>;

  counted obj;
  {
    // new_reference raises the count from 0 to 1. The copy p2 makes it 2, and the move to p3
    // leaves it at 2 and p2 null.
    ptr p1 = ptr::new_reference (&obj);
    EXPECT_EQ (obj.refcount (), 1);
    ptr p2 = p1;
    EXPECT_EQ (obj.refcount (), 2);
    ptr p3 = std::move (p2);
    EXPECT_EQ (obj.refcount (), 2);
    EXPECT_TRUE (p2 == nullptr);
    EXPECT_TRUE (p1 == p3);
  }
  // Destroying p1 and p3 takes the count from 2 to 0. obj is a local that is still read here, so
  // the policy must not delete it at zero.
  EXPECT_EQ (obj.refcount (), 0);
}

TEST_F (support_templates_test, optional_holds_and_destroys)
{
  // Static because the member functions of a local struct cannot use the enclosing function's
  // automatic variables.
  static int live = 0;
  struct tracked
  {
    explicit tracked (int v) : value (v) { live++; }
    // Written out so that copies are counted too; an implicit copy constructor would skip live++
    // while the destructor still ran live--.
    tracked (const tracked &o) : value (o.value) { live++; }
    ~tracked () { live--; }
    int value;
  };

  {
    vorn::optional<tracked> opt;
    EXPECT_FALSE (opt.has_value ());
    opt.emplace (3);
    EXPECT_TRUE (opt);
    EXPECT_EQ (opt->value, 3);
    EXPECT_EQ (live, 1);
    // Replacing a held value destroys the old one first or after, but live must be back at 1
    // either way.
    opt.emplace (4);
    EXPECT_EQ (live, 1);
    EXPECT_EQ ((*opt).value, 4);
    vorn::optional<tracked> copy = opt;
    EXPECT_EQ (live, 2);
    // Destroys only opt's value; copy has its own, so live goes from 2 to 1.
    opt.reset ();
    EXPECT_EQ (live, 1);
    EXPECT_FALSE (opt.has_value ());
  }
  EXPECT_EQ (live, 0);

  // Putting a saved value back through an optional scope guard.
  int var = 1;
  {
    vorn::optional<scoped_restore_tmpl<int>> restore;
    restore.emplace (&var, 2);
    EXPECT_EQ (var, 2);
  }
  EXPECT_EQ (var, 1);
}

TEST_F (support_templates_test, scoped_restore_and_release)
{
  int var = 1;
  {
    scoped_restore r = make_scoped_restore (&var, 5);
    EXPECT_EQ (var, 5);
  }
  EXPECT_EQ (var, 1);
  {
    scoped_restore r = make_scoped_restore (&var, 7);
    // After release the guard no longer puts the old value back, so var keeps 7 and not 1.
    r.release ();
  }
  EXPECT_EQ (var, 7);
}

TEST_F (support_templates_test, array_view_copy)
{
  struct Case
  {
    size_t src_start, dest_start, count;
  };
  static const Case cases[] = {
    { 0, 3, 5 },	// dest after src, overlapping
    { 3, 0, 5 },	// dest before src, overlapping
    { 2, 2, 4 },	// same address
    { 0, 6, 4 },	// disjoint
    { 4, 4, 0 },	// empty
  };

  for (const Case &c : cases)
    {
      SCOPED_TRACE (testing::Message () << c.src_start << "->"
		    << c.dest_start);
      std::vector<int> buf (10);
      std::iota (buf.begin (), buf.end (), 0);
      std::vector<int> expected = buf;
      // Going through a separate buffer makes the expected result immune to overlap. For 0->3 with
      // 5 elements it is 0 1 2 0 1 2 3 4 8 9, where a plain forward copy in place would give 0 1 2
      // 0 1 2 0 1 8 9.
      std::vector<int> tmp (buf.begin () + c.src_start,
			    buf.begin () + c.src_start + c.count);
      std::copy (tmp.begin (), tmp.end (), expected.begin () + c.dest_start);

      vorn::array_view<int> all (buf);
      vorn::copy (vorn::array_view<const int> (all.slice (c.src_start,
							  c.count)),
		  all.slice (c.dest_start, c.count));
      EXPECT_EQ (buf, expected);
    }

  std::vector<int> a (3), b (4);
  // Sizes must match exactly: 3 into 4 is an internal error even though the data would fit.
  EXPECT_EQ (internal_error_message ([&] {
	       vorn::copy (vorn::array_view<const int> (a),
			   vorn::array_view<int> (b));
	     }),
	     "copy: Assertion `dest.size () == src.size ()' failed.");
}

TEST_F (support_templates_test, function_view_calls_through)
{
  int total = 0;
  auto add = [&] (int n) { total += n; return total; };
  vorn::function_view<int (int)> view = add;
  EXPECT_EQ (view (2), 2);
  // The lambda captures total by reference, so the calls add up: 0 + 2 = 2, then 2 + 3 = 5.
  EXPECT_EQ (view (3), 5);

  vorn::function_view<int (int)> null_view = nullptr;
  EXPECT_FALSE (null_view);
}

} // namespace
