// The mdebug reader on ECOFF debugging information written here in the
// 32-bit little-endian layout (no tool of this machine makes it): the
// partial symbols and minimal symbols of a file, its expansion into
// structures, enumerations, a procedure with its block, parameters and
// compressed line numbers, externals typed through the pending types,
// and damaged tables that draw complaints instead of reads outside them.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "vorn/block.h"
#include "vorn/complaints.h"
#include "vorn/mdebugread.h"
#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/symfile.h"
#include "vorn/symtab.h"
#include "vorn/vorntypes.h"
#include "tests/vorn/symbol_test_env.h"

// Builds small ECOFF debug tables in memory, hands them to the mdebug reader and checks the
// symbols that come out. A writer appends records to byte vectors and counts them, and its fill
// step points an ecoff_debug_info at those vectors. The fixture opens a real test program to get a
// fresh objfile, reads the tables into it and collects the complaint text from the console. A test
// writes its symbols before the file descriptor, because the descriptor records the counts reached
// so far; reading comes next and expansion, where a test needs it, last.
void _initialize_stabsread ();
void _initialize_mdebugread ();

namespace {

/* The tables of one debug-information area, in the file layout.  */
struct mdebug_writer
{
  std::vector<unsigned char> syms, exts, aux, fdrs, pdrs, rfds, lines;
  // Each string table opens with one NUL, so offset 0 is the empty name and the first string
  // stored gets offset 1.
  std::string ss = std::string (1, '\0'), ssext = std::string (1, '\0');
  // These count records, not bytes. They become the header's counts in fill (), and until then
  // each is the index that the next record will get.
  int nsyms = 0, nexts = 0, naux = 0, nfdrs = 0, npdrs = 0;

  static void put32 (std::vector<unsigned char> &v, uint32_t x)
  {
    // The low byte goes first: 0x100 becomes 00 01 00 00. A negative number arrives with its two's
    // complement bits, so -4 is stored as fc ff ff ff.
    for (int i = 0; i < 4; i++)
      v.push_back ((x >> (8 * i)) & 0xff);
  }

  static void put16 (std::vector<unsigned char> &v, uint16_t x)
  {
    v.push_back (x & 0xff);
    v.push_back (x >> 8);
  }

  long local_string (const std::string &s)
  {
    // The offset is taken before the string is appended. Equal strings are not shared, so a name
    // written twice takes up two places.
    long at = ss.size ();
    ss += s;
    ss.push_back ('\0');
    return at;
  }

  long ext_string (const std::string &s)
  {
    long at = ssext.size ();
    ssext += s;
    ssext.push_back ('\0');
    return at;
  }

  static void symr (std::vector<unsigned char> &v, long iss, int32_t value,
		    int st, int sc, unsigned index)
  {
    // The record has twelve bytes: two words, then st in 6 bits, sc in 5 and index in 20, with one
    // spare bit. sc is split, its low two bits above st and its upper three in the next byte.
    // index starts in the high nibble of that byte, so 0xefff is stored as nibble f, then ff, then
    // 0e.
    put32 (v, iss);
    put32 (v, value);
    v.push_back (st | ((sc << 6) & 0xc0));
    v.push_back (((sc >> 2) & 7) | ((index & 0xf) << 4));
    v.push_back ((index >> 4) & 0xff);
    v.push_back ((index >> 12) & 0xff);
  }

  int sym (const std::string &name, int32_t value, int st, int sc,
	   unsigned index)
  {
    symr (syms, name.empty () ? 0 : local_string (name), value, st, sc,
	  index);
    return nsyms++;
  }

  void ext (const std::string &name, int ifd, int32_t value, int st, int sc,
	    unsigned index, long iss = -2)
  {
    // Two flag bytes, left zero, and the file index come before the 12-byte symbol, which makes 16
    // bytes in all.
    exts.push_back (0);
    exts.push_back (0);
    put16 (exts, (uint16_t) ifd);
    // An iss of -2 means that NAME is stored and its offset used. Other values go into the record
    // as they stand and NAME is dropped, which lets a test write an offset outside the string
    // table.
    symr (exts, iss == -2 ? ext_string (name) : iss, value, st, sc, index);
    nexts++;
  }

  int tir (int bt, int tq0 = 0, int tq1 = 0, bool bitfield = false)
  {
    // The bitfield flag is bit 0 and the basic type starts at bit 2, so btInt, 6, is stored as
    // 0x18. The third byte holds the first two type qualifiers, a nibble each.
    aux.push_back ((bitfield ? 1 : 0) | (bt << 2));
    aux.push_back (0);
    aux.push_back (tq0 | (tq1 << 4));
    aux.push_back (0);
    // An aux entry takes four bytes whether it was written here, by word () or by rndx (), so
    // entry N starts at byte 4 * N.
    return naux++;
  }

  int word (uint32_t x)
  {
    put32 (aux, x);
    return naux++;
  }

  int rndx (unsigned rfd, unsigned index)
  {
    // rfd takes 12 bits and index 20, and they share the second byte: file 0 with symbol 1 becomes
    // 00 10 00 00.
    aux.push_back (rfd & 0xff);
    aux.push_back (((rfd >> 8) & 0xf) | ((index & 0xf) << 4));
    aux.push_back ((index >> 4) & 0xff);
    aux.push_back ((index >> 12) & 0xff);
    return naux++;
  }

  void pdr (uint32_t adr, long isym, long iline, long lnlow, long lnhigh,
	    long cb_line_offset)
  {
    put32 (pdrs, adr);
    put32 (pdrs, isym);
    put32 (pdrs, iline);
    // The tests have no use for these six words, but they keep the later fields in their places in
    // the 52-byte record.
    for (int i = 0; i < 6; i++)
      put32 (pdrs, 0);
    put16 (pdrs, 29);
    put16 (pdrs, 31);
    put32 (pdrs, lnlow);
    put32 (pdrs, lnhigh);
    put32 (pdrs, cb_line_offset);
    npdrs++;
  }

  void fdr (uint32_t adr, long rss, long isym_base, long csym, long cline,
	    int ipd_first, int cpd, long iaux_base, long caux, int lang,
	    long cb_line_offset, long cb_line)
  {
    put32 (fdrs, adr);
    put32 (fdrs, rss);
    put32 (fdrs, 0);			/* issBase */
    // This is the size of the string table at the time of the call. The file's own name is already
    // in it when the caller stores that name in the argument list; names stored later lie outside
    // the file's range.
    put32 (fdrs, ss.size ());
    put32 (fdrs, isym_base);
    put32 (fdrs, csym);
    put32 (fdrs, 0);
    put32 (fdrs, cline);
    put32 (fdrs, 0);
    put32 (fdrs, 0);
    put16 (fdrs, ipd_first);
    put16 (fdrs, cpd);
    put32 (fdrs, iaux_base);
    put32 (fdrs, caux);
    put32 (fdrs, 0);			/* rfdBase */
    put32 (fdrs, 0);
    // The language fills the low five bits. The flags above it stay clear, among them the one that
    // would have the aux entries read as big-endian.
    fdrs.push_back (lang & 0x1f);
    fdrs.push_back (0);
    fdrs.push_back (0);
    fdrs.push_back (0);
    put32 (fdrs, cb_line_offset);
    put32 (fdrs, cb_line);
    nfdrs++;
  }

  /* INFO over the tables, which must outlive it.  */
  void fill (ecoff_debug_info *info)
  {
    // What is not set below, such as the table of relative files, stays null with a count of zero.
    // The pointers lead straight into the vectors and strings, so no record may be added after
    // this call: growing a vector can move its storage.
    memset (info, 0, sizeof (*info));
    HDRR &h = info->symbolic_header;
    h.ifdMax = nfdrs;
    h.iextMax = nexts;
    h.issExtMax = ssext.size ();
    h.iauxMax = naux;
    h.isymMax = nsyms;
    h.issMax = ss.size ();
    h.ipdMax = npdrs;
    h.cbLine = lines.size ();
    info->line = lines.data ();
    info->line_size = lines.size ();
    info->external_pdr = pdrs.data ();
    info->pdr_size = pdrs.size ();
    info->external_sym = syms.data ();
    info->sym_size = syms.size ();
    info->external_aux = (union aux_ext *) aux.data ();
    info->aux_size = aux.size ();
    info->ss = ss.data ();
    info->ss_size = ss.size ();
    info->ssext = ssext.data ();
    info->ssext_size = ssext.size ();
    info->external_fdr = fdrs.data ();
    info->fdr_size = fdrs.size ();
    info->external_ext = exts.data ();
    info->ext_size = exts.size ();
  }
};

class MdebugreadTest : public ::testing::Test
{
protected:
  void SetUp () override
  {
    console = &symbol_test_env ();
    static bool initialized;
    // SetUp runs before each test, but the registrations below last for the whole process, so they
    // are made once.
    if (!initialized)
      {
	initialized = true;
	initialize_ordinary_address_classes ();
	_initialize_stabsread ();
	_initialize_mdebugread ();
	add_filename_language (".c", language_c);
      }
    vorn_bfd_ref_ptr abfd = vorn_bfd_open (test_program ("syms").c_str (),
					   nullptr);
    ASSERT_NE (abfd, nullptr);
    ASSERT_TRUE (bfd_check_format (abfd.get (), bfd_object));
    objf = objfile::make (abfd, test_program ("syms").c_str (), 0);
    default_symfile_offsets (objf, {});
    // Complaints beyond this limit are not printed, so it is raised for the test and put back to 0
    // in TearDown. The text printed up to here is then thrown away, so that a test sees its own
    // complaints.
    stop_whining = 1000;
    clear_complaints ();
    console->take_stderr ();
  }

  void TearDown () override
  {
    // TearDown runs even after a failed assertion in SetUp, and objf is then still null if the
    // program could not be opened.
    if (objf != nullptr)
      objf->unlink ();
    stop_whining = 0;
  }

  /* The program of the tests: one C file with a structure, an
     enumeration, a procedure with a parameter, a local and lines, and
     two externals.  */
  void write_program (mdebug_writer &w)
  {
    // The order of the aux entries matters. Entry 1 is the end of the procedure, 14, one past its
    // stEnd record 13, and the return type must follow it in entry 2. Entry 3 says that a type is
    // a structure, and entry 4 right behind it says which one: symbol 1 of file 0, "point".
    int a_int = w.tir (6 /* btInt */);
    int a_end = w.word (14);
    int a_ret = w.tir (6);
    int a_point = w.tir (12 /* btStruct */);
    w.rndx (0, 1);
    (void) a_ret;

    // Indexes refer to these records by number. An opening record names the one after its stEnd
    // ("scale" does so through its aux entry), and stEnd names the opening one: "point" opens at 1
    // and ends at 4, so it carries 5 and its stEnd carries 1. A record inserted here shifts the
    // later numbers, also those used in the aux entries, the procedure descriptor and the damage
    // cases.
    w.sym ("t.c", 0, stFile, scText, 15);
    // The value of a structure is its size in bytes, but that of a member is its offset in bits,
    // so "y" at 32 starts at byte 4.
    w.sym ("point", 8, stStruct, scInfo, 5);
    w.sym ("x", 0, stMember, scInfo, a_int);
    w.sym ("y", 32, stMember, scInfo, a_int);
    w.sym ("point", 0, stEnd, scInfo, 1);
    w.sym ("color", 4, stBlock, scInfo, 10);
    // indexNil leaves the member without a type, and its value is then the enumerator's constant.
    w.sym ("RED", 0, stMember, scInfo, indexNil);
    w.sym ("GREEN", 5, stMember, scInfo, indexNil);
    w.sym ("DARK", -1, stMember, scInfo, indexNil);
    w.sym ("color", 0, stEnd, scInfo, 5);
    w.sym ("scale", 0x100, stProc, scText, a_end);
    w.sym ("v", 16, stParam, scAbs, a_int);
    w.sym ("r", -4, stLocal, scAbs, a_int);
    // The value at the end of a procedure is its length in bytes, so "scale" covers 0x100 up to
    // 0x120.
    w.sym ("scale", 0x20, stEnd, scText, 10);
    w.sym ("t.c", 0, stEnd, scText, 0);

    /* Lines 30 (2 words), 31 (3 words), 33, then 33 + 256.  */
    w.lines = { 0x01, 0x12, 0x20, 0x80, 0x01, 0x00 };
    // Symbol 10 is the record of "scale", and 30 is the line from which its compressed line bytes
    // start counting.
    w.pdr (0x100, 10, 0, 30, 33 + 256, 0);
    w.fdr (0x100, w.local_string ("t.c"), 0, w.nsyms, 10, 0, 1, 0, w.naux,
	   1, 0, w.lines.size ());

    w.ext ("scale", 0, 0x100, stProc, scText, a_end);
    w.ext ("origin", 0, 0x2000, stGlobal, scData, a_point);
  }

  void read (mdebug_writer &w)
  {
    // info is a member of the fixture and W lives in the test body, so both still exist when a
    // test expands the symtabs after this returns.
    w.fill (&info);
    minimal_symbol_reader reader (objf);
    mdebug_build_psymtabs (reader, objf, &mdebug_mips32_swap, &info);
    // The minimal symbols gathered by the reader can be looked up in the objfile only once they
    // are installed.
    reader.install ();
  }

  struct symbol *lookup (const char *name, domain_enum domain)
  {
    // The global block of each compunit is searched before its static one, and the first hit wins.
    // Parameters and locals are not found this way; they are in the block of their function.
    for (compunit_symtab *cu : objf->compunits ())
      for (int i : { GLOBAL_BLOCK, STATIC_BLOCK })
	{
	  const struct block *b = cu->blockvector ()->block (i);
	  if (struct symbol *sym
	      = block_lookup_symbol (b, name, symbol_name_match_type::FULL,
				     domain))
	    return sym;
	}
    return nullptr;
  }

  std::string complaints () { return console->take_stderr (); }

  objfile *objf = nullptr;
  symbol_test_console *console;
  ecoff_debug_info info;
};

TEST_F (MdebugreadTest, MinimalAndPartialSymbols)
{
  mdebug_writer w;
  write_program (w);
  read (w);

  bound_minimal_symbol scale = lookup_minimal_symbol ("scale", nullptr, objf);
  ASSERT_NE (scale.minsym, nullptr);
  EXPECT_EQ (scale.minsym->type (), mst_text);
  // The raw address is the 0x100 of the external record, before any section offset is added.
  EXPECT_EQ (scale.minsym->value_raw_address (), 0x100u);
  bound_minimal_symbol origin
    = lookup_minimal_symbol ("origin", nullptr, objf);
  ASSERT_NE (origin.minsym, nullptr);
  EXPECT_EQ (origin.minsym->type (), mst_data);

  EXPECT_TRUE (objf->has_partial_symbols ());
  EXPECT_EQ (complaints (), "");
}

TEST_F (MdebugreadTest, ExpansionMakesTypesBlocksAndLines)
{
  mdebug_writer w;
  write_program (w);
  read (w);
  objf->expand_all_symtabs ();

  struct symbol *point = lookup ("point", STRUCT_DOMAIN);
  ASSERT_NE (point, nullptr);
  struct type *pt = point->type ();
  ASSERT_EQ (pt->code (), TYPE_CODE_STRUCT);
  EXPECT_EQ (pt->length (), 8u);
  ASSERT_EQ (pt->num_fields (), 2);
  EXPECT_STREQ (pt->field (1).name (), "y");
  EXPECT_EQ (pt->field (1).loc_bitpos (), 32);
  EXPECT_EQ (pt->field (0).type ()->code (), TYPE_CODE_INT);

  /* A block whose first member has no type is an enumeration.  */
  struct symbol *color = lookup ("color", STRUCT_DOMAIN);
  ASSERT_NE (color, nullptr);
  struct type *ct = color->type ();
  ASSERT_EQ (ct->code (), TYPE_CODE_ENUM);
  ASSERT_EQ (ct->num_fields (), 3);
  EXPECT_EQ (ct->field (2).loc_enumval (), -1);
  // One negative constant, the -1 of DARK, is enough to make the enumeration signed.
  EXPECT_FALSE (ct->is_unsigned ());
  struct symbol *dark = lookup ("DARK", VAR_DOMAIN);
  ASSERT_NE (dark, nullptr);
  EXPECT_EQ (dark->aclass (), LOC_CONST);

  struct symbol *scale = lookup ("scale", VAR_DOMAIN);
  ASSERT_NE (scale, nullptr);
  ASSERT_EQ (scale->aclass (), LOC_BLOCK);
  const struct block *fb = scale->value_block ();
  // Unlike the raw address of a minimal symbol, a block's bounds include the section offset.
  EXPECT_EQ (fb->start (), 0x100u + objf->text_section_offset ());
  EXPECT_EQ (fb->end (), fb->start () + 0x20);
  // The parameter "v" becomes a field of the function's type; the local "r" does not.
  ASSERT_EQ (scale->type ()->num_fields (), 1);
  EXPECT_EQ (scale->type ()->field (0).type ()->code (), TYPE_CODE_INT);
  struct symbol *v = block_lookup_symbol (fb, "v",
					  symbol_name_match_type::FULL,
					  VAR_DOMAIN);
  ASSERT_NE (v, nullptr);
  EXPECT_TRUE (v->is_argument ());
  struct symbol *r = block_lookup_symbol (fb, "r",
					  symbol_name_match_type::FULL,
					  VAR_DOMAIN);
  ASSERT_NE (r, nullptr);
  EXPECT_EQ (r->value_longest (), -4);

  /* The external is typed by the same structure object.  */
  struct symbol *origin = lookup ("origin", VAR_DOMAIN);
  ASSERT_NE (origin, nullptr);
  EXPECT_EQ (origin->type (), pt);

  compunit_symtab *cu = scale->symtab ()->compunit ();
  EXPECT_STREQ (cu->debugformat (), "ECOFF");
  const struct linetable *lt = scale->symtab ()->linetable ();
  ASSERT_NE (lt, nullptr);
  std::vector<std::pair<int, CORE_ADDR>> got;
  for (int i = 0; i < lt->nitems; i++)
    got.emplace_back (lt->item[i].line, lt->item[i].pc);
  CORE_ADDR base = objf->text_section_offset () + 0x100;
  std::vector<std::pair<int, CORE_ADDR>> want = {
    { 30, base }, { 31, base + 8 }, { 33, base + 20 }, { 289, base + 24 },
  };
  EXPECT_EQ (got, want);
}

TEST_F (MdebugreadTest, DamagedTablesDrawComplaints)
{
  // Each case spoils one thing in a program that otherwise reads without complaint. The lambdas
  // capture nothing, which is what lets them convert to plain function pointers.
  struct Case
  {
    const char *what;
    void (*damage) (mdebug_writer &w);
    const char *complaint;
  } cases[] = {
    { "an external of no file",
      [] (mdebug_writer &w) { w.ext ("stray", 7, 0, stGlobal, scData, 0); },
      "bad ifd for external symbol: 7 (max 1)" },
    { "an external whose name lies outside the strings",
      [] (mdebug_writer &w)
      { w.ext ("", 0, 0, stGlobal, scData, 0, 99999); },
      "bad iss for external symbol: 99999" },
    { "a procedure whose end lies beyond the file",
      [] (mdebug_writer &w)
      {
	/* The aux word of "scale" names a record past the symbols.  */
	w.aux[4] = 0xff;
	// Bytes 4 and 5 are the low half of aux entry 1, so the end changes from 14 to 0xffff, while
	// the file has 15 records.
	w.aux[5] = 0xff;
      },
      "bad proc end in aux found from symbol scale" },
    { "a member typed by an aux word past the file's",
      [] (mdebug_writer &w)
      {
	/* The index of "x" points far past the aux words.  */
	w.syms[2 * 12 + 9] = 0xf2;
	// Record 2 starts at byte 24. The 2 in the 0xf2 just written repeats the upper bits of scInfo,
	// so the storage class stays as it was; the index becomes 0xefff, while the file has five aux
	// entries.
	w.syms[2 * 12 + 10] = 0xff;
	w.syms[2 * 12 + 11] = 0x0e;
      },
      "bad aux index at symbol x" },
  };
  for (const Case &c : cases)
    {
      mdebug_writer w;
      write_program (w);
      // Damage is done once the good tables are complete, and before read () takes their addresses
      // and sizes.
      c.damage (w);
      read (w);
      objf->expand_all_symtabs ();
      EXPECT_NE (complaints ().find (c.complaint), std::string::npos)
	<< c.what;
      /* The rest is read.  */
      EXPECT_NE (lookup ("point", STRUCT_DOMAIN), nullptr) << c.what;

      // Each case gets a fresh objfile, so that "point" from an earlier case cannot satisfy a
      // later lookup. TearDown unlinks the last one.
      objf->unlink ();
      vorn_bfd_ref_ptr abfd
	= vorn_bfd_open (test_program ("syms").c_str (), nullptr);
      ASSERT_TRUE (bfd_check_format (abfd.get (), bfd_object));
      objf = objfile::make (abfd, test_program ("syms").c_str (), 0);
      default_symfile_offsets (objf, {});
    }
}

TEST_F (MdebugreadTest, StabsInMdebug)
{
  mdebug_writer w;
  // A stab is an stLabel record with the stab string as its name and 0x8f300 plus the stab code as
  // its index, so N_SO becomes 0x8f364.
  auto stab = [&] (const std::string &s, int code, int32_t value)
    { w.sym (s, value, stLabel, scInfo, 0x8f300 + code); };

  w.sym ("s.c", 0, stFile, scText, 0);
  // This name in the second record marks the file's symbols as stabs.
  w.sym ("@stabs", 0, stNil, scInfo, 0);
  stab ("s.c", 0x64 /* N_SO */, 0x200);
  stab ("int:t1=r1;-2147483648;2147483647;", 0x80 /* N_LSYM */, 0);
  /* A string continued over three records.  */
  stab ("pair:T2=s12a:1,0,32;\\", 0x80, 0);
  // The escaped backslash is a single character, and at the end of a string it says that the next
  // record goes on with it. Joined, the three fields of 32 bits fill the 12 bytes that s12
  // announces.
  stab ("b:1,32,32;\\", 0x80, 0);
  stab ("c:1,64,32;;", 0x80, 0);
  stab ("count:G1", 0x20 /* N_GSYM */, 0);
  stab ("f:F1", 0x24 /* N_FUN */, 0x200);
  // The index 12 lacks the 0x8f300 mark, so this label is not a stab.
  w.sym ("", 7, stLabel, scText, 12);
  // The stab that closes "f" holds a size and not an address: 0x200 + 0x10 is the 0x210 at which
  // the next stab ends the file.
  stab ("", 0x24, 0x10);
  stab ("", 0x64, 0x210);
  // The file has no procedure descriptors and no aux entries, so its types and its function can
  // come from the stabs alone.
  w.fdr (0x200, w.local_string ("s.c"), 0, w.nsyms, 4, 0, 0, 0, 0, 1, 0, 0);
  // The stab of "count" gives a type but no address; the address, 0x3000, is in this external
  // record.
  w.ext ("count", 0, 0x3000, stGlobal, scData, indexNil);
  read (w);
  objf->expand_all_symtabs ();

  struct symbol *pair = lookup ("pair", STRUCT_DOMAIN);
  ASSERT_NE (pair, nullptr) << complaints ();
  ASSERT_EQ (pair->type ()->num_fields (), 3);
  EXPECT_STREQ (pair->type ()->field (1).name (), "b");
  struct symbol *f = lookup ("f", VAR_DOMAIN);
  ASSERT_NE (f, nullptr);
  EXPECT_EQ (f->aclass (), LOC_BLOCK);
  EXPECT_STREQ (f->symtab ()->compunit ()->debugformat (), "stabs");
}

} // namespace
