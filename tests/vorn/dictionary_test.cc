// Symbol dictionaries: bucket counts and growth, the order of linear
// dictionaries, matching across the dictionaries of several languages,
// and the default search-name hash.

#include "vorn/defs.h"
#include "vorn/dictionary.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "vorn/minsyms.h"
#include "vorn/symtab.h"
#include "vornsupport/vorn_obstack.h"

namespace {

/* Symbols named "s0", "s1", ... of one language, kept alive by the
   fixture.  */
class DictionaryTest : public ::testing::Test
{
protected:
  symbol *make_symbol (const std::string &name,
		       enum language lang = language_c)
  {
    m_names.push_back (name);
    symbol *sym = &m_symbols.emplace_back ();
    sym->set_language (lang, nullptr);
    sym->set_linkage_name (m_names.back ().c_str ());
    sym->set_domain (VAR_DOMAIN);
    return sym;
  }

  /* A pending list of N new symbols, added in order s0, s1, ...  */
  pending *make_pending (int n, const char *prefix = "s",
			 enum language lang = language_c)
  {
    pending *list = nullptr;
    for (int i = 0; i < n; ++i)
      {
	if (list == nullptr || list->nsyms == PENDINGSIZE)
	  {
	    pending *blk = &m_pending.emplace_back ();
	    blk->next = list;
	    blk->nsyms = 0;
	    list = blk;
	  }
	list->symbol[list->nsyms++]
	  = make_symbol (prefix + std::to_string (i), lang);
      }
    return list;
  }

  static std::vector<std::string> all_names (multidictionary *mdict)
  {
    std::vector<std::string> names;
    mdict_iterator it;
    for (symbol *sym = mdict_iterator_first (mdict, &it); sym != nullptr;
	 sym = mdict_iterator_next (&it))
      names.push_back (sym->linkage_name ());
    return names;
  }

  static std::vector<symbol *> matches (multidictionary *mdict,
					const char *name)
  {
    lookup_name_info lookup (name, symbol_name_match_type::FULL);
    std::vector<symbol *> found;
    mdict_iterator it;
    for (symbol *sym = mdict_iter_match_first (mdict, lookup, &it);
	 sym != nullptr; sym = mdict_iter_match_next (lookup, &it))
      found.push_back (sym);
    return found;
  }

  auto_obstack m_obstack;
  std::deque<std::string> m_names;
  std::deque<symbol> m_symbols;
  std::deque<pending> m_pending;
};

TEST_F (DictionaryTest, FixedHashedBucketCountIsItsSize)
{
  struct { int nsyms; int buckets; } cases[] = {
    { 0, 1 }, { 4, 1 }, { 5, 2 }, { 9, 2 }, { 10, 3 }, { 100, 21 },
  };
  for (const auto &c : cases)
    {
      multidictionary *mdict
	= mdict_create_hashed (&m_obstack, make_pending (c.nsyms));
      int ndicts = c.nsyms == 0 ? 0 : 1;
      ASSERT_EQ (mdict_num_dictionaries (mdict), ndicts) << c.nsyms;
      if (ndicts == 0)
	continue;
      EXPECT_EQ (mdict_bucket_count (mdict, 0), c.buckets) << c.nsyms;
      EXPECT_EQ (mdict_size (mdict), c.buckets) << c.nsyms;
      EXPECT_EQ (all_names (mdict).size (), (size_t) c.nsyms);
    }
}

TEST_F (DictionaryTest, ExpandableHashedGrowsWhenChainsReachFive)
{
  multidictionary *mdict = mdict_create_hashed_expandable (language_c);
  struct { int after; int buckets; } steps[] = {
    { 1, 10 }, { 49, 10 }, { 50, 21 }, { 104, 21 }, { 105, 43 },
  };
  int added = 0;
  for (const auto &step : steps)
    {
      for (; added < step.after; ++added)
	mdict_add_symbol (mdict, make_symbol ("g" + std::to_string (added)));
      EXPECT_EQ (mdict_bucket_count (mdict, 0), step.buckets) << added;
      EXPECT_EQ (mdict_size (mdict), added);
    }
  /* Every symbol survived the regrowth and is found by its name.  */
  for (int i = 0; i < added; ++i)
    EXPECT_EQ (matches (mdict, ("g" + std::to_string (i)).c_str ()).size (),
	       1u) << i;
  mdict_free (mdict);
}

TEST_F (DictionaryTest, LinearKeepsTheOrderOfTheList)
{
  /* 150 symbols fill one pending block and part of a second.  */
  multidictionary *mdict = mdict_create_linear (&m_obstack,
						make_pending (150));
  std::vector<std::string> names = all_names (mdict);
  ASSERT_EQ (names.size (), 150u);
  for (int i = 0; i < 150; ++i)
    EXPECT_EQ (names[i], "s" + std::to_string (i));

  multidictionary *grown = mdict_create_linear_expandable (language_c);
  for (int i = 0; i < 25; ++i)
    mdict_add_symbol (grown, make_symbol ("e" + std::to_string (i)));
  mdict_add_pending (grown, make_pending (3, "p"));
  names = all_names (grown);
  ASSERT_EQ (names.size (), 28u);
  EXPECT_EQ (names[0], "e0");
  EXPECT_EQ (names[24], "e24");
  EXPECT_EQ (names[25], "p0");
  EXPECT_EQ (names[27], "p2");
  mdict_free (grown);
}

TEST_F (DictionaryTest, MatchingWalksEveryLanguageOnce)
{
  for (bool hashed : { true, false })
    {
      /* "dup" in C and in C++, other names around it.  */
      pending *list = make_pending (7, "c", language_c);
      symbol *c_dup = make_symbol ("dup", language_c);
      symbol *cxx_dup = make_symbol ("dup", language_cplus);
      list->symbol[list->nsyms++] = c_dup;
      list->symbol[list->nsyms++] = cxx_dup;
      list->symbol[list->nsyms++] = make_symbol ("other", language_cplus);

      multidictionary *mdict
	= (hashed ? mdict_create_hashed (&m_obstack, list)
	   : mdict_create_linear (&m_obstack, list));
      EXPECT_EQ (mdict_num_dictionaries (mdict), 2);

      std::vector<symbol *> found = matches (mdict, "dup");
      ASSERT_EQ (found.size (), 2u) << hashed;
      EXPECT_NE (found[0], found[1]);
      EXPECT_TRUE ((found[0] == c_dup && found[1] == cxx_dup)
		   || (found[0] == cxx_dup && found[1] == c_dup));

      /* A name only the second dictionary holds.  */
      found = matches (mdict, "other");
      ASSERT_EQ (found.size (), 1u);
      EXPECT_STREQ (found[0]->linkage_name (), "other");
      EXPECT_TRUE (matches (mdict, "nosuch").empty ());
    }
}

TEST_F (DictionaryTest, ExpandableAddsADictionaryPerLanguage)
{
  multidictionary *mdict = mdict_create_hashed_expandable (language_c);
  mdict_add_symbol (mdict, make_symbol ("a", language_c));
  mdict_add_symbol (mdict, make_symbol ("a", language_cplus));
  mdict_add_symbol (mdict, make_symbol ("b", language_cplus));
  EXPECT_EQ (mdict_num_dictionaries (mdict), 2);
  EXPECT_EQ (mdict_size (mdict), 3);
  EXPECT_EQ (matches (mdict, "a").size (), 2u);
  EXPECT_EQ (all_names (mdict).size (), 3u);
  mdict_free (mdict);
}

TEST (DefaultSearchNameHash, EquivalentSpellingsHashAlike)
{
  struct { const char *a; const char *b; } same[] = {
    /* An encoded name, its task-body suffix and the library prefix.  */
    { "pck__t", "pck__tTKB" },
    { "pck__t", "_ada_pck__t" },
    /* Only the last component counts.  */
    { "pck__t", "other__t" },
    /* A block-number infix before a further component.  */
    { "pck__B_12__t", "pck__t" },
    /* Suffixes after ".", "$" and "X".  */
    { "pck__t", "pck__t.3" },
    { "pck__t", "pck__tX" },
    /* Case does not count.  */
    { "Foo", "foo" },
    { "MixedCase", "mixedcase" },
  };
  for (const auto &c : same)
    EXPECT_EQ (default_search_name_hash (c.a), default_search_name_hash (c.b))
      << c.a << " / " << c.b;

  /* Names starting with "_" (but not "_ada_"), or holding a blank or a
     parameter list, hash as the minimal symbols' whitespace-insensitive
     hash.  */
  for (const char *name : { "_start", "_foo__bar", "f (int)", "a b" })
    EXPECT_EQ (default_search_name_hash (name), msymbol_hash_iw (name))
      << name;

  EXPECT_NE (default_search_name_hash ("foo"),
	     default_search_name_hash ("bar"));
}

TEST (MsymbolHash, FoldsOnlyAsciiLettersAndIgnoresBlanksAndParameters)
{
  EXPECT_EQ (msymbol_hash ("ABC"), msymbol_hash ("abc"));
  EXPECT_EQ (msymbol_hash (""), 0u);
  /* 'a' is 97: 0 * 67 + 97 - 113 wraps.  */
  EXPECT_EQ (msymbol_hash ("a"), (unsigned int) (97 - 113));
  EXPECT_EQ (msymbol_hash_iw ("foo (int, char)"), msymbol_hash_iw ("foo"));
  EXPECT_EQ (msymbol_hash_iw ("f o o"), msymbol_hash ("foo"));
  EXPECT_NE (msymbol_hash ("foo(int)"), msymbol_hash ("foo"));
}

} /* anonymous namespace */
