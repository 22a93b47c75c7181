/* Symbol tables built by hand as a symbol reader builds them: an object
   file without a file in the current program space, compilation units
   with one file table each, their blocks, symbols and line tables.  */
#ifndef TESTS_VORN_SYMTAB_FIXTURE_H
#define TESTS_VORN_SYMTAB_FIXTURE_H

#include "vorn/defs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "vorn/arch-utils.h"
#include "vorn/block.h"
#include "vorn/dictionary.h"
#include "vorn/objfiles.h"
#include "vorn/progspace.h"
#include "vorn/symtab.h"
#include "vorn/vorntypes.h"

/* A T constructed on OBSTACK.  */
template<typename T>
T *
obstack_new_object (struct obstack *obstack)
{
  return new (obstack_alloc (obstack, sizeof (T))) T ();
}

/* One compilation unit under construction.  */
struct test_unit
{
  compunit_symtab *cu = nullptr;
  symtab *file = nullptr;
  block *global = nullptr;
  block *statics = nullptr;
  std::vector<block *> locals;
};

class SymtabFixture : public ::testing::Test
{
protected:
  void SetUp () override
  {
    if (current_program_space == nullptr)
      initialize_progspace ();
    initialize_ordinary_address_classes ();
    m_objfile = make_objfile ("test-objfile");
  }

  /* The objfiles own the blocks' dictionaries and free them.  */
  void TearDown () override
  {
    for (objfile *o : m_objfiles)
      o->unlink ();
    m_objfiles.clear ();
  }

  objfile *make_objfile (const char *name)
  {
    objfile *o = objfile::make (nullptr, name, OBJF_NOT_FILENAME);
    m_objfiles.push_back (o);
    return o;
  }

  /* A unit of file FILENAME spanning [LO, HI) in OBJ (the fixture's object
     file when null), language LANG.  */
  test_unit &unit (const char *filename, CORE_ADDR lo, CORE_ADDR hi,
		   enum language lang = language_c, objfile *obj = nullptr)
  {
    if (obj == nullptr)
      obj = m_objfile;
    test_unit &u = m_units.emplace_back ();
    u.cu = obstack_new_object<compunit_symtab> (&obj->objfile_obstack);
    u.cu->set_objfile (obj);
    u.cu->name = filename;
    u.file = obstack_new_object<symtab> (&obj->objfile_obstack);
    u.file->filename = filename;
    u.file->filename_for_id = filename;
    u.file->set_language (lang);
    u.file->set_compunit (u.cu);
    u.cu->add_filetab (u.file);
    u.cu->next = obj->compunit_symtabs;
    obj->compunit_symtabs = u.cu;

    u.global = allocate_global_block (&obj->objfile_obstack);
    u.global->set_start (lo);
    u.global->set_end (hi);
    u.global->set_multidict (new_mdict (true));
    set_block_compunit_symtab (u.global, u.cu);
    u.statics = allocate_block (&obj->objfile_obstack);
    u.statics->set_start (lo);
    u.statics->set_end (hi);
    u.statics->set_superblock (u.global);
    u.statics->set_multidict (new_mdict (true));
    finish (u);
    return u;
  }

  /* A local block of U in SUPER (the static block when null); a function
     body when FUNCTION is given.  */
  block *add_block (test_unit &u, const block *super, CORE_ADDR lo,
		    CORE_ADDR hi, symbol *function = nullptr)
  {
    block *b = allocate_block (&u.cu->objfile ()->objfile_obstack);
    b->set_start (lo);
    b->set_end (hi);
    b->set_superblock (super != nullptr ? super : u.statics);
    b->set_multidict (new_mdict (function == nullptr));
    if (function != nullptr)
      {
	b->set_function (function);
	function->set_value_block (b);
	function->set_aclass_index (LOC_BLOCK);
      }
    u.locals.push_back (b);
    finish (u);
    return b;
  }

  /* A symbol NAME of U; entered in BLOCK unless BLOCK is null.  */
  symbol *add_symbol (test_unit &u, block *blk, const char *name,
		      domain_enum domain = VAR_DOMAIN,
		      address_class aclass = LOC_STATIC,
		      struct type *type = nullptr,
		      enum language lang = language_unknown)
  {
    objfile *obj = u.cu->objfile ();
    symbol *sym = obstack_new_object<symbol> (&obj->objfile_obstack);
    if (lang == language_unknown)
      lang = u.file->language ();
    sym->set_language (lang, &obj->objfile_obstack);
    sym->compute_and_set_names (name, true, obj->per_bfd);
    sym->set_domain (domain);
    sym->set_aclass_index (aclass);
    sym->set_symtab (u.file);
    sym->set_type (type != nullptr ? type : int_type ());
    sym->set_section_index (0);
    if (blk != nullptr)
      mdict_add_symbol (blk->multidict (), sym);
    return sym;
  }

  /* A function NAME of U with its body block [LO, HI).  */
  symbol *add_function (test_unit &u, const char *name, CORE_ADDR lo,
			CORE_ADDR hi, block *in = nullptr)
  {
    symbol *f = add_symbol (u, in != nullptr ? in : u.global, name,
			    VAR_DOMAIN, LOC_BLOCK, func_type ());
    add_block (u, nullptr, lo, hi, f);
    return f;
  }

  /* The line table of U's file: entries (line, pc, is_stmt).  */
  void set_lines (test_unit &u,
		  const std::vector<std::tuple<int, CORE_ADDR, bool>> &rows,
		  symtab *file = nullptr)
  {
    objfile *obj = u.cu->objfile ();
    size_t n = rows.size ();
    size_t size = sizeof (linetable) + (n - 1) * sizeof (linetable_entry);
    linetable *lt = (linetable *) obstack_alloc (&obj->objfile_obstack,
						 size);
    memset (lt, 0, size);
    lt->nitems = n;
    for (size_t i = 0; i < n; ++i)
      {
	lt->item[i].line = std::get<0> (rows[i]);
	lt->item[i].pc = std::get<1> (rows[i]);
	lt->item[i].is_stmt = std::get<2> (rows[i]);
      }
    (file != nullptr ? file : u.file)->set_linetable (lt);
  }

  /* A second file table of U.  */
  symtab *add_file (test_unit &u, const char *filename)
  {
    objfile *obj = u.cu->objfile ();
    symtab *s = obstack_new_object<symtab> (&obj->objfile_obstack);
    s->filename = filename;
    s->filename_for_id = filename;
    s->set_language (u.file->language ());
    s->set_compunit (u.cu);
    u.cu->add_filetab (s);
    return s;
  }

  struct type *int_type ()
  {
    return builtin_type (get_current_arch ())->builtin_int;
  }

  struct type *func_type ()
  {
    static struct type *t = lookup_function_type (int_type ());
    return t;
  }

  objfile *m_objfile = nullptr;

private:
  multidictionary *new_mdict (bool hashed)
  {
    return (hashed
	    ? mdict_create_hashed_expandable (language_c)
	    : mdict_create_linear_expandable (language_c));
  }

  /* Rebuild U's blockvector: global, static, then the local blocks by
     start, enclosing blocks first.  */
  void finish (test_unit &u)
  {
    std::vector<block *> sorted = u.locals;
    std::stable_sort (sorted.begin (), sorted.end (),
		      [] (const block *a, const block *b)
			{
			  if (a->start () != b->start ())
			    return a->start () < b->start ();
			  return a->end () > b->end ();
			});
    blockvector *bv
      = allocate_blockvector (&u.cu->objfile ()->objfile_obstack,
			      2 + sorted.size ());
    bv->set_block (GLOBAL_BLOCK, u.global);
    bv->set_block (STATIC_BLOCK, u.statics);
    for (size_t i = 0; i < sorted.size (); ++i)
      bv->set_block (2 + i, sorted[i]);
    u.cu->set_blockvector (bv);
  }

  std::deque<test_unit> m_units;
  std::vector<objfile *> m_objfiles;
};

#endif /* TESTS_VORN_SYMTAB_FIXTURE_H */
