// The mdebug reader: the ECOFF symbolic debugging information of MIPS and
// Alpha tool chains read into minimal symbols and partial symbol tables,
// one per file descriptor, and on demand into full symbol tables with
// their blocks, types and compressed line numbers; files marked "@stabs"
// are handed to the stabs reader.

#include "vorn/defs.h"
#include "vorn/mdebugread.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "vorn/block.h"
#include "vorn/buildsym-legacy.h"
#include "vorn/complaints.h"
#include "vorn/cp-support.h"
#include "vorn/dbxread.h"
#include "vorn/dictionary.h"
#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/psymtab.h"
#include "vorn/source.h"
#include "vorn/stabsread.h"
#include "vorn/symfile.h"
#include "vorn/top.h"
#include "vorn/utils.h"
#include "vorn/vornarch.h"
#include "vorn/vorn-demangle.h"
#include "vorn/vorntypes.h"
#include "vornsupport/filenames.h"
#include "vornsupport/stack-guard.h"
#include "vornsupport/print-utils.h"

/* The converters of the 32-bit layout.  Multi-byte fields are in the
   byte order of the file; the bit fields are packed from the low bits in
   little-endian files and from the high bits in big-endian ones.  */

static ULONGEST
get_field (bfd *abfd, const unsigned char *p, int size)
{
  // The result is unsigned, so callers cast it to int32_t or int16_t where a field can be
  // negative: the word 0xffffffff then becomes -1, the mark that tests such as rss == -1 look for.
  // A size other than 2 or 4 reads a single byte.
  switch (size)
    {
    case 2: return bfd_get_16 (abfd, p);
    case 4: return bfd_get_32 (abfd, p);
    default: return p[0];
    }
}

static bool
big_endian_p (bfd *abfd)
{
  return bfd_big_endian (abfd);
}

// Converts the symbolic header, whose counts and file offsets mips32_read_debug_info then uses to
// load the tables. The values are taken as they stand; read_table checks them against the file
// size.
static void
mips32_swap_hdr_in (bfd *abfd, const void *ext, HDRR *intern)
{
  const unsigned char *p = (const unsigned char *) ext;
  long *fields[] = {
    &intern->ilineMax, &intern->cbLine, &intern->cbLineOffset,
    &intern->idnMax, &intern->cbDnOffset, &intern->ipdMax,
    &intern->cbPdOffset, &intern->isymMax, &intern->cbSymOffset,
    &intern->ioptMax, &intern->cbOptOffset, &intern->iauxMax,
    &intern->cbAuxOffset, &intern->issMax, &intern->cbSsOffset,
    &intern->issExtMax, &intern->cbSsExtOffset, &intern->ifdMax,
    &intern->cbFdOffset, &intern->crfd, &intern->cbRfdOffset,
    &intern->iextMax, &intern->cbExtOffset,
  };
  intern->magic = get_field (abfd, p, 2);
  intern->vstamp = get_field (abfd, p + 2, 2);
  for (size_t i = 0; i < sizeof fields / sizeof fields[0]; i++)
    *fields[i] = (int32_t) get_field (abfd, p + 4 + 4 * i, 4);
}

static void
mips32_swap_fdr_in (bfd *abfd, const void *ext, FDR *intern)
{
  const unsigned char *p = (const unsigned char *) ext;

  // Clears whatever part of FDR gets no assignment below, so no field is left indeterminate.
  memset (intern, 0, sizeof (*intern));
  intern->adr = get_field (abfd, p, 4);
  intern->rss = (int32_t) get_field (abfd, p + 4, 4);
  intern->issBase = (int32_t) get_field (abfd, p + 8, 4);
  intern->cbSs = (int32_t) get_field (abfd, p + 12, 4);
  intern->isymBase = (int32_t) get_field (abfd, p + 16, 4);
  intern->csym = (int32_t) get_field (abfd, p + 20, 4);
  intern->ilineBase = (int32_t) get_field (abfd, p + 24, 4);
  intern->cline = (int32_t) get_field (abfd, p + 28, 4);
  intern->ioptBase = (int32_t) get_field (abfd, p + 32, 4);
  intern->copt = (int32_t) get_field (abfd, p + 36, 4);
  // ipdFirst and cpd are read without sign extension, unlike the ifd of an external symbol: 40000
  // stays 40000, where a cast to int16_t would give -25536.
  intern->ipdFirst = get_field (abfd, p + 40, 2);
  intern->cpd = get_field (abfd, p + 42, 2);
  intern->iauxBase = (int32_t) get_field (abfd, p + 44, 4);
  intern->caux = (int32_t) get_field (abfd, p + 48, 4);
  intern->rfdBase = (int32_t) get_field (abfd, p + 52, 4);
  intern->crfd = (int32_t) get_field (abfd, p + 56, 4);
  // These two bytes hold bit fields, whose places depend on the byte order of the file. In a
  // big-endian file 0x09 gives lang 1 and fBigendian 1; in a little-endian file the same two
  // values are packed as 0x81.
  unsigned char bits1 = p[60], bits2 = p[61];
  if (big_endian_p (abfd))
    {
      intern->lang = bits1 >> 3;
      intern->fMerge = (bits1 >> 2) & 1;
      intern->fReadin = (bits1 >> 1) & 1;
      intern->fBigendian = bits1 & 1;
      intern->glevel = bits2 >> 6;
    }
  else
    {
      intern->lang = bits1 & 0x1f;
      intern->fMerge = (bits1 >> 5) & 1;
      intern->fReadin = (bits1 >> 6) & 1;
      intern->fBigendian = (bits1 >> 7) & 1;
      intern->glevel = bits2 & 3;
    }
  intern->cbLineOffset = (int32_t) get_field (abfd, p + 64, 4);
  intern->cbLine = (int32_t) get_field (abfd, p + 68, 4);
}

static void
mips32_swap_sym_in (bfd *abfd, const void *ext, SYMR *intern)
{
  const unsigned char *p = (const unsigned char *) ext;
  // The last four bytes pack st in 6 bits, sc in 5, a reserved bit and a 20-bit index. Big-endian
  // bytes 18 20 00 05 give st 6, sc 1, index 5; little-endian files hold the same values as 46 50
  // 00 00.
  const unsigned char *b = p + 8;

  intern->iss = (int32_t) get_field (abfd, p, 4);
  intern->value = (int32_t) get_field (abfd, p + 4, 4);
  if (big_endian_p (abfd))
    {
      intern->st = b[0] >> 2;
      intern->sc = ((b[0] & 3) << 3) | (b[1] >> 5);
      intern->reserved = (b[1] >> 4) & 1;
      intern->index = ((b[1] & 0xf) << 16) | (b[2] << 8) | b[3];
    }
  else
    {
      intern->st = b[0] & 0x3f;
      intern->sc = (b[0] >> 6) | ((b[1] & 7) << 2);
      intern->reserved = (b[1] >> 3) & 1;
      intern->index = (b[1] >> 4) | (b[2] << 4) | (b[3] << 12);
    }
}

// The external record is a 4-byte prefix followed by an ordinary 12-byte symbol, hence the call to
// mips32_swap_sym_in at byte 4.
static void
mips32_swap_ext_in (bfd *abfd, const void *ext, EXTR *intern)
{
  const unsigned char *p = (const unsigned char *) ext;

  if (big_endian_p (abfd))
    {
      intern->jmptbl = p[0] >> 7;
      intern->cobol_main = (p[0] >> 6) & 1;
      intern->weakext = (p[0] >> 5) & 1;
    }
  else
    {
      intern->jmptbl = p[0] & 1;
      intern->cobol_main = (p[0] >> 1) & 1;
      intern->weakext = (p[0] >> 2) & 1;
    }
  // Signed on purpose: 0xffff becomes -1, the file number of externals that belong to no file,
  // which parse_partial_symbols accepts as a valid map index.
  intern->ifd = (int16_t) get_field (abfd, p + 2, 2);
  mips32_swap_sym_in (abfd, p + 4, &intern->asym);
}

// Converts a procedure record. The cast to int32_t or int16_t keeps -1 recognizable in isym,
// iline, lnLow and lnHigh, which parse_procedure and parse_lines test for it, while adr stays
// unsigned.
static void
mips32_swap_pdr_in (bfd *abfd, const void *ext, PDR *intern)
{
  const unsigned char *p = (const unsigned char *) ext;

  intern->adr = get_field (abfd, p, 4);
  intern->isym = (int32_t) get_field (abfd, p + 4, 4);
  intern->iline = (int32_t) get_field (abfd, p + 8, 4);
  intern->regmask = (int32_t) get_field (abfd, p + 12, 4);
  intern->regoffset = (int32_t) get_field (abfd, p + 16, 4);
  intern->iopt = (int32_t) get_field (abfd, p + 20, 4);
  intern->fregmask = (int32_t) get_field (abfd, p + 24, 4);
  intern->fregoffset = (int32_t) get_field (abfd, p + 28, 4);
  intern->frameoffset = (int32_t) get_field (abfd, p + 32, 4);
  intern->framereg = (int16_t) get_field (abfd, p + 36, 2);
  intern->pcreg = (int16_t) get_field (abfd, p + 38, 2);
  intern->lnLow = (int32_t) get_field (abfd, p + 40, 4);
  intern->lnHigh = (int32_t) get_field (abfd, p + 44, 4);
  intern->cbLineOffset = (int32_t) get_field (abfd, p + 48, 4);
}

static void
mips32_swap_rfd_in (bfd *abfd, const void *ext, RFDT *intern)
{
  *intern = (int32_t) get_field (abfd, (const unsigned char *) ext, 4);
}

// Splits one auxiliary word into a type description. It takes the byte order as an argument
// instead of asking the bfd, because auxiliary words follow the fBigendian flag of their file
// descriptor. Note that tq4 and tq5 sit in the byte before tq0 to tq3.
static void
mips32_swap_tir_in (int bigend, const unsigned char *b, TIR *t)
{
  if (bigend)
    {
      t->fBitfield = b[0] >> 7;
      t->continued = (b[0] >> 6) & 1;
      t->bt = b[0] & 0x3f;
      t->tq4 = b[1] >> 4;
      t->tq5 = b[1] & 0xf;
      t->tq0 = b[2] >> 4;
      t->tq1 = b[2] & 0xf;
      t->tq2 = b[3] >> 4;
      t->tq3 = b[3] & 0xf;
    }
  else
    {
      t->fBitfield = b[0] & 1;
      t->continued = (b[0] >> 1) & 1;
      t->bt = b[0] >> 2;
      t->tq4 = b[1] & 0xf;
      t->tq5 = b[1] >> 4;
      t->tq0 = b[2] & 0xf;
      t->tq1 = b[2] >> 4;
      t->tq2 = b[3] & 0xf;
      t->tq3 = b[3] >> 4;
    }
}

// Splits an auxiliary word into a 12-bit relative file number and a 20-bit symbol index.
// Big-endian bytes ff f0 00 12 give rfd 0xfff and index 0x12; the value 0xfff tells the callers
// that the file number did not fit and stands in the next word.
static void
mips32_swap_rndx_in (int bigend, const unsigned char *b, RNDXR *r)
{
  if (bigend)
    {
      r->rfd = (b[0] << 4) | (b[1] >> 4);
      r->index = ((b[1] & 0xf) << 16) | (b[2] << 8) | b[3];
    }
  else
    {
      r->rfd = b[0] | ((b[1] & 0xf) << 8);
      r->index = (b[1] >> 4) | (b[2] << 4) | (b[3] << 12);
    }
}

/* Read COUNT records of SIZE bytes at file position OFFSET into a new
   buffer; false when they are not all in the file.  */

static bool
read_table (bfd *abfd, long offset, long count, bfd_size_type size,
	    void **buffer, size_t *bytes, bool terminate = false)
{
  *buffer = nullptr;
  *bytes = 0;
  // An empty table is a success with a null buffer and zero bytes, even when a terminator was
  // asked for. Readers of the tables therefore compare with the byte counts before they touch a
  // pointer.
  if (count == 0)
    return true;
  ULONGEST file_size = bfd_get_size (abfd);
  // The count is compared by division first, so that count * size cannot overflow in the later
  // test, and the offset is checked before it is subtracted. In a file of 1000 bytes, 12-byte
  // records at offset 100 may number 75 (900 bytes), but not 76 (912 bytes).
  if (count < 0 || offset < 0 || (ULONGEST) count > file_size / size
      || (ULONGEST) offset > file_size
      || (ULONGEST) count * size > file_size - offset)
    return false;

  size_t n = count * size;
  // The extra byte takes a NUL after the string tables, so that a string which runs up to the end
  // of its table still ends inside the buffer.
  char *buf = (char *) xmalloc (n + (terminate ? 1 : 0));
  if (bfd_seek (abfd, offset, SEEK_SET) != 0
      || bfd_bread (buf, n, abfd) != n)
    {
      // The outputs still say null and zero here, so a caller that later frees its tables does not
      // meet this buffer again.
      xfree (buf);
      return false;
    }
  if (terminate)
    buf[n] = '\0';
  *buffer = buf;
  *bytes = n;
  return true;
}

// Loads the symbolic header and the tables it points to into INFO. The header comes from the start
// of SECTION if there is one, otherwise from the place named in the file header. The buffers are
// malloced and belong to the caller, also after a failure; mdebug_keep_tables passes them on to
// the objfile.
static bool
mips32_read_debug_info (bfd *abfd, asection *section, ecoff_debug_info *info)
{
  unsigned char raw[96];

  if (section != nullptr)
    {
      if (bfd_section_size (section) < sizeof raw
	  || !bfd_get_section_contents (abfd, section, raw, 0, sizeof raw))
	return false;
    }
  else
    {
      /* The symbolic header's position is in the file header.  */
      unsigned char hdr[20];
      if (bfd_seek (abfd, 0, SEEK_SET) != 0
	  || bfd_bread (hdr, sizeof hdr, abfd) != sizeof hdr)
	return false;
      // The 4 bytes at offset 8 of the 20-byte file header give the file position of the symbolic
      // header. Zero means that the file has none, which is reported as a failure.
      file_ptr symptr = bfd_get_32 (abfd, hdr + 8);
      if (symptr == 0
	  || bfd_seek (abfd, symptr, SEEK_SET) != 0
	  || bfd_bread (raw, sizeof raw, abfd) != sizeof raw)
	return false;
    }

  HDRR *h = &info->symbolic_header;
  mips32_swap_hdr_in (abfd, raw, h);

  // The reads are chained with && so that the first failure stops them, and the comma expressions
  // move BUF into its typed field before the next read reuses it. Tables read before the failure
  // stay in INFO for the caller to free. Offsets count from the start of the file, also when the
  // header came from a section.
  void *buf;
  bool ok
    = (read_table (abfd, h->cbLineOffset, h->cbLine, 1, &buf,
		   &info->line_size)
       && (info->line = (unsigned char *) buf, true)
       && read_table (abfd, h->cbPdOffset, h->ipdMax, 52,
		      &info->external_pdr, &info->pdr_size)
       && read_table (abfd, h->cbSymOffset, h->isymMax, 12,
		      &info->external_sym, &info->sym_size)
       && read_table (abfd, h->cbAuxOffset, h->iauxMax, 4, &buf,
		      &info->aux_size)
       && (info->external_aux = (union aux_ext *) buf, true)
       && read_table (abfd, h->cbSsOffset, h->issMax, 1, &buf,
		      &info->ss_size, true)
       && (info->ss = (char *) buf, true)
       && read_table (abfd, h->cbSsExtOffset, h->issExtMax, 1, &buf,
		      &info->ssext_size, true)
       && (info->ssext = (char *) buf, true)
       && read_table (abfd, h->cbFdOffset, h->ifdMax, 72,
		      &info->external_fdr, &info->fdr_size)
       && read_table (abfd, h->cbRfdOffset, h->crfd, 4,
		      &info->external_rfd, &info->rfd_size)
       && read_table (abfd, h->cbExtOffset, h->iextMax, 16,
		      &info->external_ext, &info->ext_size));
  // The error is set here because a table refused by the range checks in read_table never reached
  // a bfd call that could have set one; callers print bfd_errmsg.
  if (!ok)
    bfd_set_error (bfd_error_file_truncated);
  return ok;
}

// The six sizes and the first six functions run in the same order: header, procedure, symbol,
// file, relative file, external. A size must match the bytes its converter reads, as for the 52
// bytes of a procedure record, since the table readers step and check bounds by it.
const struct ecoff_debug_swap mdebug_mips32_swap = {
  0x7009, 96, 52, 12, 72, 4, 16,
  mips32_swap_hdr_in, mips32_swap_pdr_in, mips32_swap_sym_in,
  mips32_swap_fdr_in, mips32_swap_rfd_in, mips32_swap_ext_in,
  mips32_swap_tir_in, mips32_swap_rndx_in, mips32_read_debug_info,
};

// Picks the record layout for ABFD, and returns null for a file that is not MIPS or that is
// 64-bit, so the caller must test the result before using it.
const struct ecoff_debug_swap *
mdebug_debug_swap (bfd *abfd)
{
  if (bfd_get_arch (abfd) == bfd_arch_mips
      && bfd_get_arch_size (abfd) != 64)
    return &mdebug_mips32_swap;
  return nullptr;
}

/* The reader state, shared by the partial and the full reading.  */

static struct objfile *mdebugread_objfile;
// These variables describe the table being read. mdebug_build_psymtabs sets them for the scan, and
// mdebug_expand_psymtab restores them from the md_symloc of a partial symbol table, because
// another objfile may have been read in between.
static bfd *cur_bfd;
static const struct ecoff_debug_swap *debug_swap;
static struct ecoff_debug_info *debug_info;
// The file descriptor at hand and its number. cross_ref, parse_aggregate and parse_symbol find
// local strings, auxiliary words and pending types through them, so parse_external has to switch
// them for the file of each external.
static FDR *cur_fdr;
static int cur_fd;
// The local symbol being scanned. It is shared so that mdebug_next_symbol_text can move it forward
// when a string goes on in the next record; the scanning loop then does not take that record for a
// symbol of its own.
static int cur_sdx;
// The language given to new symbols. During the partial scan it keeps the value of the previous
// file when a file name does not tell the language.
static enum language psymtab_language = language_unknown;

/* The types made for the records of each file, by record.  */
struct mdebug_pending
{
  struct mdebug_pending *next;
  // The address of the raw record inside external_sym, as local_sym_key computes it. It identifies
  // a record for as long as the buffer lives, which is the life of the objfile.
  const void *s;
  struct type *t;
};
// One list for each file descriptor, indexed by file number. It lets a reference to a type and the
// later definition of that type share a single type object.
static struct mdebug_pending **pending_list;

static int max_vorninfo;
// Set once a parameter, block, aggregate or typedef has been read. While it is 0, parse_procedure
// takes a function returning void for one without debugging information.
static int found_ecoff_debugging_info;
static const char stabs_symbol[] = "@stabs";

/* What a partial symbol table keeps for its expansion.  */
struct md_symloc
{
  // Index into debug_info->fdr, or -1 for the table that holds the externals of no file.
  int fdr_idx;
  bfd *cur_bfd;
  const struct ecoff_debug_swap *debug_swap;
  struct ecoff_debug_info *debug_info;
  struct mdebug_pending **pending_list;
  // The externals of this file as a slice of one array on the objfile obstack. It stays null, with
  // a count of 0, for files read through stabs.
  EXTR *extern_tab;
  int extern_count;
  enum language pst_language;
};

static struct md_symloc *
md_symloc_of (legacy_psymtab *pst)
{
  return (struct md_symloc *) pst->read_symtab_private;
}

// These macros evaluate their argument several times, so it must have no side effects.
#define SC_IS_TEXT(sc) ((sc) == scText || (sc) == scRConst \
			|| (sc) == scInit || (sc) == scFini)
#define SC_IS_DATA(sc) ((sc) == scData || (sc) == scSData \
			|| (sc) == scRData || (sc) == scPData \
			|| (sc) == scXData)
#define SC_IS_COMMON(sc) ((sc) == scCommon || (sc) == scSCommon)
#define SC_IS_BSS(sc) ((sc) == scBss)
#define SC_IS_SBSS(sc) ((sc) == scSBss)
#define SC_IS_UNDEF(sc) ((sc) == scUndefined || (sc) == scSUndefined)

// A stab is marked in the upper bits of the 20-bit index, and the low 8 bits carry the stab code.
// Index 0x8F364 passes the test, since 0x8F364 & 0xFFF00 is 0x8F300, and STAB_CODE gives 0x64.
// STAB_CODE is meaningful after ST_IS_STAB has succeeded.
#define ST_IS_STAB(sym) (((sym)->index & 0xFFF00) == 0x8F300)
#define STAB_CODE(sym) ((sym)->index - 0x8F300)

static void mdebug_read_symtab (legacy_psymtab *self,
				struct objfile *objfile);
static void mdebug_expand_psymtab (legacy_psymtab *pst,
				   struct objfile *objfile);

/* A zero-filled T on OBSTACK.  */

template<typename T>
static T *
obstack_zalloc (struct obstack *obstack)
{
  T *p = XOBNEW (obstack, T);
  memset (p, 0, sizeof (T));
  return p;
}

/* Access to the tables, held inside what was read.  */

static long
n_fdrs ()
{
  // mdebug_build_psymtabs lowers ifdMax to the number of descriptors that were read, so a number
  // from 0 up to this one is a valid index into debug_info->fdr.
  return debug_info->symbolic_header.ifdMax;
}

/* Local symbol I of FH into SH; false when it lies outside the file's
   symbols or the table.  */

static bool
local_sym (const FDR *fh, long i, SYMR *sh)
{
  if (i < 0 || i >= fh->csym)
    return false;
  // Two limits apply: the index must belong to this file, and the whole record must lie in the
  // table as read. With isymBase 100 and I 5 the record starts at byte 1260 and ends at 1272, so
  // sym_size must be at least 1272.
  ULONGEST at = (ULONGEST) (fh->isymBase + i) * debug_swap->external_sym_size;
  if (fh->isymBase < 0
      || at + debug_swap->external_sym_size > debug_info->sym_size)
    return false;
  (*debug_swap->swap_sym_in) (cur_bfd, (char *) debug_info->external_sym + at,
			      sh);
  return true;
}

/* The address of local symbol I of FH's record, the key of its pending
   type.  */

static const void *
local_sym_key (const FDR *fh, long i)
{
  // Nothing is checked here. The callers have already read the same record through local_sym,
  // which proves that the address is inside the buffer.
  return (char *) debug_info->external_sym
    + (fh->isymBase + i) * debug_swap->external_sym_size;
}

/* The string at ISS of FH's local strings, or a stand-in outside.  */

static const char *
local_string (const FDR *fh, long iss)
{
  ULONGEST at = (ULONGEST) fh->issBase + iss;
  if (fh->issBase < 0 || iss < 0 || at >= debug_info->ss_size)
    return "";
  // The pointer goes into the string table itself, so it stays valid as long as the objfile keeps
  // its tables, and names can be stored without a copy.
  return debug_info->ss + at;
}

static const char *
ext_string (long iss)
{
  if (iss < 0 || (ULONGEST) iss >= debug_info->ssext_size)
    return "";
  return debug_info->ssext + iss;
}

/* Auxiliary word I of FH, or null outside the file's words.  */

static const union aux_ext *
aux_word (const FDR *fh, ULONGEST i)
{
  // The caux limit keeps a bad index from reaching the words of the next file, and the second test
  // keeps it within the words that were read. A word is 4 bytes, hence the division.
  if (i >= (ULONGEST) fh->caux || fh->iauxBase < 0
      || (ULONGEST) fh->iauxBase + i >= debug_info->aux_size / 4)
    return nullptr;
  return debug_info->external_aux + fh->iauxBase + i;
}

// Reads an auxiliary word as a signed number in the byte order of the file descriptor. When the
// word does not exist it clears OK and returns 0, so a caller that needs to tell that from a real
// 0 has to look at OK.
static long
aux_isym (const FDR *fh, ULONGEST i, bool *ok)
{
  const union aux_ext *ax = aux_word (fh, i);
  *ok = ax != nullptr;
  if (ax == nullptr)
    return 0;
  const unsigned char *b = ax->a_isym;
  if (fh->fBigendian)
    return (int32_t) ((b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3]);
  return (int32_t) (b[0] | (b[1] << 8) | (b[2] << 16)
		    | ((uint32_t) b[3] << 24));
}

// Reads procedure record I, counted over the whole table and not from the start of a file; callers
// add ipdFirst. It returns false outside the table and leaves PR alone.
static bool
read_pdr (long i, PDR *pr)
{
  ULONGEST at = (ULONGEST) i * debug_swap->external_pdr_size;
  if (i < 0 || at + debug_swap->external_pdr_size > debug_info->pdr_size)
    return false;
  (*debug_swap->swap_pdr_in) (cur_bfd, (char *) debug_info->external_pdr + at,
			      pr);
  return true;
}

// The name of a file descriptor. An rss of -1 or 0 means that there is no name to look up, and a
// bracketed text is returned instead.
const char *
fdr_name (const FDR *f)
{
  if (f->rss == -1)
    return "<stripped file>";
  if (f->rss == 0)
    return "<NFY>";
  return local_string (f, f->rss);
}

/* The file descriptor that relative file RF of file CF names, or null
   outside the tables.  */

static FDR *
get_rfd (int cf, int rf)
{
  if (cf < 0 || cf >= n_fdrs ())
    return nullptr;
  FDR *cur = debug_info->fdr + cf;
  int fd = rf;

  // With a zero rfdBase the relative number is already a file number. Otherwise it selects an
  // entry of the relative-file table: with rfdBase 10, relative file 2 is looked up in entry 12,
  // and the value there is the file number.
  if (cur->rfdBase != 0)
    {
      ULONGEST at = (ULONGEST) (cur->rfdBase + rf)
		    * debug_swap->external_rfd_size;
      RFDT rfd;
      if (rf < 0 || cur->rfdBase < 0
	  || at + debug_swap->external_rfd_size > debug_info->rfd_size)
	return nullptr;
      (*debug_swap->swap_rfd_in) (cur_bfd,
				  (char *) debug_info->external_rfd + at,
				  &rfd);
      fd = rfd;
    }
  if (fd < 0 || fd >= n_fdrs ())
    return nullptr;
  return debug_info->fdr + fd;
}

// Tells whether a typedef refers to a struct, union or enum that is defined in no known file. That
// shows as three words at SH's index: the type, a reference with the escape rfd 0xfff, and a file
// number of -1. Such typedefs get neither a partial nor a full symbol.
static bool
has_opaque_xref (const FDR *fh, const SYMR *sh)
{
  if (sh->index == indexNil)
    return false;

  const union aux_ext *ax = aux_word (fh, sh->index);
  if (ax == nullptr)
    return false;
  TIR tir;
  (*debug_swap->swap_tir_in) (fh->fBigendian, ax->a_ti, &tir);
  if (tir.bt != btStruct && tir.bt != btUnion && tir.bt != btEnum)
    return false;

  const union aux_ext *rx = aux_word (fh, sh->index + 1);
  if (rx == nullptr)
    return false;
  RNDXR rn;
  (*debug_swap->swap_rndx_in) (fh->fBigendian, rx->a_rndx, &rn);
  if (rn.rfd != 0xfff)
    return false;
  bool ok;
  long rf = aux_isym (fh, sh->index + 2, &ok);
  return ok && rf == -1;
}

/* The text of the next local symbol, for strings continued there.  */

static const char *
mdebug_next_symbol_text (struct objfile *objfile)
{
  SYMR sh;

  // Moving the shared index is what consumes the continuation record.
  cur_sdx++;
  if (!local_sym (cur_fdr, cur_sdx, &sh))
    return "";
  return local_string (cur_fdr, sh.iss);
}

// Chooses the section of a minimal symbol from its storage class. Classes without a section of
// their own, such as an absolute symbol, are recorded with section -1.
static void
record_minimal_symbol (minimal_symbol_reader &reader, const char *name,
		       CORE_ADDR address, enum minimal_symbol_type ms_type,
		       int storage_class, struct objfile *objfile)
{
  int section;

  switch (storage_class)
    {
    case scText:
      section = SECT_OFF_TEXT (objfile);
      break;
    case scData:
      section = SECT_OFF_DATA (objfile);
      break;
    case scBss:
      section = SECT_OFF_BSS (objfile);
      break;
    case scSData:
      section = get_section_index (objfile, ".sdata");
      break;
    case scSBss:
      section = get_section_index (objfile, ".sbss");
      break;
    case scRData:
      section = get_section_index (objfile, ".rdata");
      break;
    case scInit:
      section = get_section_index (objfile, ".init");
      break;
    case scXData:
      section = get_section_index (objfile, ".xdata");
      break;
    case scPData:
      section = get_section_index (objfile, ".pdata");
      break;
    case scFini:
      section = get_section_index (objfile, ".fini");
      break;
    case scRConst:
      section = get_section_index (objfile, ".rconst");
      break;
    default:
      section = -1;
    }

  reader.record_full (name, true, address, ms_type, section);
}

/* The partial symbols.  */

/* The end of the procedure whose record is SH at index SDX of FH: the
   auxiliary word at its index, bounded by the file's symbols.  */

static long
proc_end_index (const FDR *fh, const SYMR *sh, long sdx, const char *name)
{
  // A usable end lies after SDX and not beyond csym. Otherwise the result is SDX + 1, so that the
  // scan still moves forward by one record. For the procedure at record 5 of a file with 20
  // symbols, 6 to 20 are accepted and 5 or 21 are not.
  bool ok;
  long end = aux_isym (fh, sh->index, &ok);
  if (!ok)
    {
      complaint (_("bad aux index at symbol %s"), name);
      end = sdx + 1;
    }
  if (end <= sdx || end > fh->csym)
    {
      complaint (_("bad proc end in aux found from symbol %s"), name);
      end = sdx + 1;
    }
  return end;
}

/* Widen PST's text range by the procedure at PROCADDR whose stEnd is
   record END - 1.  */

static void
widen_text_range (legacy_psymtab *pst, const FDR *fh, long end,
		  CORE_ADDR procaddr, bool relocatable)
{
  SYMR eh;
  if (!local_sym (fh, end - 1, &eh) || eh.st != stEnd)
    return;
  // The value of the stEnd record is the size of the procedure. A procedure at 0x400100 whose end
  // record holds 0x40 raises the upper bound to 0x400140.
  CORE_ADDR high = procaddr + eh.value;

  // In a relocatable file the low bound stays as the file descriptor set it; the upper bound is
  // widened in both cases.
  if (!relocatable
      && (!pst->text_low_valid || procaddr < pst->raw_text_low ()))
    pst->set_text_low (procaddr);
  if (high > pst->raw_text_high ())
    pst->set_text_high (high);
}

/* The partial symbols of the enumerators after a "t" or "T" stab.  */

static void
scan_stab_enumerators (legacy_psymtab *pst, psymtab_storage *storage,
		       const char *p, struct objfile *objfile)
{
  // Skips the type number and the equals sign. In "(0,21)=ered:0,green:1,;" this stops at the "e",
  // which marks an enumeration; another letter means there are no enumerators to record.
  while ((*p >= '0' && *p <= '9') || *p == '(' || *p == ',' || *p == ')'
	 || *p == '=')
    p++;
  if (*p++ != 'e')
    return;
  // A type attribute may stand between the "e" and the first name; it ends with a colon.
  if (*p == '-')
    {
      while (*p != ':' && *p != '\0')
	p++;
      if (*p == '\0')
	return;
      p++;
    }
  while (*p != '\0' && *p != ';' && *p != ',')
    {
      // The list can go on in the next record, marked by a backslash or by a question mark at the
      // end of the string. The hook returns that text and moves cur_sdx past it.
      if (*p == '\\' || (*p == '?' && p[1] == '\0'))
	p = next_symbol_text_func (objfile);
      const char *q = p;
      while (*q != '\0' && *q != ':')
	q++;
      // Without an open table the text is still walked, because the continuation records must be
      // consumed either way.
      if (pst != nullptr)
	pst->add_psymbol (std::string_view (p, q - p), true, VAR_DOMAIN,
			  LOC_CONST, -1, psymbol_placement::STATIC, 0,
			  psymtab_language, storage, objfile);
      // From the colon the scan runs past the comma: after "red" it skips ":0," and begins again
      // at "green". A semicolon in the place of a name ends the list.
      p = q;
      while (*p != '\0' && *p != ',')
	p++;
      if (*p != '\0')
	p++;
    }
}

/* One stab of a stabs file: its partial symbol.  */

static void
scan_stab_psymbol (legacy_psymtab *pst, psymtab_storage *storage,
		   const char *namestring, CORE_ADDR value,
		   struct objfile *objfile)
{
  const char *p = strchr (namestring, ':');
  if (p == nullptr)
    return;
  // A view into NAMESTRING that is not NUL-terminated at the colon, so a printf-style message
  // needs a std::string made from it.
  std::string_view name (namestring, p - namestring);

  switch (p[1])
    {
    case 'S':
      if (pst != nullptr)
	pst->add_psymbol (name, true, VAR_DOMAIN, LOC_STATIC,
			  SECT_OFF_DATA (objfile), psymbol_placement::STATIC,
			  value, psymtab_language, storage, objfile);
      return;
    case 'G':
      if (pst != nullptr)
	pst->add_psymbol (name, true, VAR_DOMAIN, LOC_STATIC,
			  SECT_OFF_DATA (objfile), psymbol_placement::GLOBAL,
			  value, psymtab_language, storage, objfile);
      return;
    case 'T':
      // A blank name, as in " :T(0,5)=...", marks a tag without a name. It gets no symbol, but its
      // enumerators are still scanned below.
      if ((p - namestring >= 2
	   || (p == namestring + 1 && namestring[0] != ' '))
	  && pst != nullptr)
	{
	  pst->add_psymbol (name, true, STRUCT_DOMAIN, LOC_TYPEDEF, -1,
			    psymbol_placement::STATIC, 0, psymtab_language,
			    storage, objfile);
	  // "Tt" defines the tag and a typedef of the same name at once, so the name goes into both
	  // domains.
	  if (p[2] == 't')
	    pst->add_psymbol (name, true, VAR_DOMAIN, LOC_TYPEDEF, -1,
			      psymbol_placement::STATIC, 0, psymtab_language,
			      storage, objfile);
	}
      // The type number starts after "T" or "Tt", two or three characters from the colon.
      scan_stab_enumerators (pst, storage, p + (p[2] == 't' ? 3 : 2),
			     objfile);
      return;
    case 't':
      if (p != namestring && pst != nullptr)
	pst->add_psymbol (name, true, VAR_DOMAIN, LOC_TYPEDEF, -1,
			  psymbol_placement::STATIC, 0, psymtab_language,
			  storage, objfile);
      scan_stab_enumerators (pst, storage, p + 2, objfile);
      return;
    case 'c':
      if (pst != nullptr)
	pst->add_psymbol (name, true, VAR_DOMAIN, LOC_CONST, -1,
			  psymbol_placement::STATIC, 0, psymtab_language,
			  storage, objfile);
      return;
    case 'f':
    case 'F':
      // Functions need an open table to belong to. Data and typedef symbols are dropped quietly in
      // that state, while a function is reported.
      if (pst == nullptr)
	{
	  std::string fname (name);
	  complaint (_("function `%s' appears to be defined outside of all "
		       "compilation units"), fname.c_str ());
	  return;
	}
      pst->add_psymbol (name, true, VAR_DOMAIN, LOC_BLOCK,
			SECT_OFF_TEXT (objfile),
			p[1] == 'F' ? psymbol_placement::GLOBAL
				    : psymbol_placement::STATIC,
			value, psymtab_language, storage, objfile);
      return;
    // These introduce symbols that belong to a function or that are only types or numbers here;
    // they are accepted without a partial symbol and without a complaint.
    case 'V': case '(': case '-': case '#': case ':':
    case '0': case '1': case '2': case '3': case '4':
    case '5': case '6': case '7': case '8': case '9':
      return;
    default:
      complaint (_("unknown symbol descriptor `%c'"), p[1]);
      return;
    }
}

/* Whether the aggregate SH at SDX of FH is an enumeration, by its first
   member.  */

static bool
aggregate_is_enum (const FDR *fh, const SYMR *sh, long sdx)
{
  if (sh->st == stEnum)
    return true;
  // A stBlock does not say which kind of aggregate it is, so the first member decides.
  // parse_aggregate makes the same decision for the full types, and the two must stay in step, or
  // enumerators would exist as partial symbols with no full symbol behind them.
  if (sh->st != stBlock)
    return false;

  SYMR member;
  if (!local_sym (fh, sdx + 1, &member) || member.st != stMember)
    return false;
  // An enumerator has no type of its own: its index is nil, or it is 0 in a block of size 0.
  if (member.index == indexNil || (member.index == 0 && sh->value == 0))
    return true;
  const union aux_ext *ax = aux_word (fh, member.index);
  if (ax == nullptr)
    return false;
  TIR tir;
  (*debug_swap->swap_tir_in) (fh->fBigendian, ax->a_ti, &tir);
  // A first member with a nil or void type and no qualifier is an enumerator too. Void behind a
  // pointer has a qualifier in tq0, so a struct that starts with "void *p" is not mistaken for an
  // enumeration.
  return (tir.tq0 == tqNil
	  && (tir.bt == btNil || tir.bt == btVoid
	      || (tir.bt == btEnum && sh->value == 0)));
}

static void
handle_psymbol_enumerators (legacy_psymtab *pst, psymtab_storage *storage,
			    const FDR *fh, const SYMR *sh, long sdx,
			    struct objfile *objfile)
{
  if (!aggregate_is_enum (fh, sh, sdx))
    return;

  SYMR member;
  // The enumerators follow their aggregate directly, so the first record that is no member ends
  // them.
  for (long i = sdx + 1; local_sym (fh, i, &member) && member.st == stMember;
       i++)
    pst->add_psymbol (local_string (fh, member.iss), true, VAR_DOMAIN,
		      LOC_CONST, -1, psymbol_placement::STATIC, 0,
		      psymtab_language, storage, objfile);
}

// What parse_partial_symbols knows of one file. n_globals is used twice: first it counts the
// externals to size the slices, then it is reset to 0 and counts the slots already filled.
struct pst_map_entry
{
  legacy_psymtab *pst = nullptr;
  long n_globals = 0;
  long globals_offset = 0;
};

static legacy_psymtab *
new_psymtab (const char *name, CORE_ADDR textlow, int fdr_idx,
	     psymtab_storage *storage, struct objfile *objfile)
{
  legacy_psymtab *pst = new legacy_psymtab (name, storage, objfile->per_bfd,
					    textlow);
  // Expansion may happen long after the scan and between scans of other files, so the reader state
  // is saved in the table. The md_symloc lives on the objfile obstack and is freed with it. For
  // the table of a file, pending_list must be allocated before this call.
  struct md_symloc *loc = XOBNEW (&objfile->objfile_obstack,
				  struct md_symloc);
  memset (loc, 0, sizeof (*loc));
  loc->fdr_idx = fdr_idx;
  loc->cur_bfd = cur_bfd;
  loc->debug_swap = debug_swap;
  loc->debug_info = debug_info;
  loc->pending_list = pending_list;
  pst->read_symtab_private = loc;
  pst->legacy_read_symtab = mdebug_read_symtab;
  pst->legacy_expand_psymtab = mdebug_expand_psymtab;
  return pst;
}

/* The partial symbols of a file marked "@stabs".  */

static void
scan_stabs_file (minimal_symbol_reader &reader, psymtab_storage *storage,
		 legacy_psymtab *save_pst, const FDR *fh,
		 std::vector<const char *> &includes, int &textlow_not_set,
		 bool relocatable, struct objfile *objfile)
{
  struct vornarch *vornarch = objfile->arch ();
  // PST becomes null between units, which stops symbols from being recorded, while SAVE_PST keeps
  // the table so that text ranges are widened all the same.
  legacy_psymtab *pst = save_pst;
  int prev_so_symnum = -10;

  includes.clear ();
  // Record 1 is the "@stabs" marker, so the stabs begin at record 2. The loop runs on the shared
  // cur_sdx because continuation texts advance it.
  for (cur_sdx = 2; cur_sdx < fh->csym; cur_sdx++)
    {
      SYMR sh;
      if (!local_sym (fh, cur_sdx, &sh))
	break;

      if (!ST_IS_STAB (&sh))
	{
	  if (sh.st == stProc || sh.st == stStaticProc)
	    {
	      const char *name = local_string (fh, sh.iss);
	      // Static procedures get their minimal symbol from the local records. Global ones are
	      // recorded from the external symbols in parse_partial_symbols.
	      if (sh.st == stStaticProc)
		record_minimal_symbol (reader, name, sh.value,
				       mst_file_text, sh.sc, objfile);
	      bool ok;
	      long end = aux_isym (fh, sh.index, &ok);
	      // The range is tested here instead of through proc_end_index, because nothing is skipped
	      // in this loop: a bad end merely leaves the text range as it is.
	      if (ok && end > cur_sdx && end <= fh->csym)
		widen_text_range (save_pst, fh, end, sh.value, relocatable);
	    }
	  else if (sh.st == stStatic)
	    {
	      const char *name = local_string (fh, sh.iss);
	      if (SC_IS_UNDEF (sh.sc) || sh.sc == scNil || sh.sc == scAbs)
		;
	      else if (SC_IS_DATA (sh.sc))
		record_minimal_symbol (reader, name, sh.value,
				       mst_file_data, sh.sc, objfile);
	      else
		record_minimal_symbol (reader, name, sh.value,
				       mst_file_bss, sh.sc, objfile);
	    }
	  continue;
	}

      /* A string continued over the records that end in a backslash;
	 an empty string has no continuation.  */
      std::string joined = local_string (fh, sh.iss);
      // For example "foo:T1=s4\" followed by "a:2,0,32;;" becomes one string without the
      // backslash. The second record is consumed by moving cur_sdx, and the test against csym
      // keeps the join inside this file.
      while (!joined.empty () && joined.back () == '\\'
	     && cur_sdx + 1 < fh->csym)
	{
	  SYMR next;
	  joined.pop_back ();
	  cur_sdx++;
	  if (!local_sym (fh, cur_sdx, &next))
	    break;
	  joined += local_string (fh, next.iss);
	}
      // Valid until the end of this round, as JOINED is made anew for the next record. That is why
      // the include names are interned before they are stored.
      const char *namestring = joined.c_str ();
      int type_code = STAB_CODE (&sh);

      switch (type_code)
	{
	case N_GSYM: case N_FUN: case N_STSYM: case N_LCSYM: case N_ROSYM:
	case N_PC: case N_M2C: case N_LSYM: case N_SCOPE: case N_NBSTS:
	case N_NBLCS:
	  scan_stab_psymbol (pst, storage, namestring, sh.value, objfile);
	  break;

	case N_SO:
	  {
	    // On some targets a start address of 0 may mean that the address was not written.
	    // textlow_not_set passes this on to dbx_end_psymtab.
	    if (sh.value == 0
		&& vornarch_sofun_address_maybe_missing (vornarch))
	      textlow_not_set = 1;
	    else
	      textlow_not_set = 0;
	    if (prev_so_symnum != symnum + 1 && pst != nullptr)
	      {
		pst = nullptr;
		includes.clear ();
	      }
	    prev_so_symnum = symnum;
	    // An empty name closes a unit, and a name that ends in a slash is a directory. Neither
	    // names a source file, so neither opens the table again.
	    if (*namestring == '\0' || *lbasename (namestring) == '\0')
	      break;
	    if (pst == nullptr)
	      pst = save_pst;
	  }
	  break;

	case N_SOL:
	  {
	    enum language lang = deduce_language_from_filename (namestring);
	    // A header whose name suggests C does not switch a C++ file back to C; other recognized
	    // languages take effect at once.
	    if (lang != language_unknown
		&& !(lang == language_c && psymtab_language == language_cplus))
	      psymtab_language = lang;
	    // Returning to the main file is not an include.
	    if (pst != nullptr && filename_cmp (namestring, pst->filename) == 0)
	      break;
	    bool seen = false;
	    for (const char *inc : includes)
	      if (filename_cmp (namestring, inc) == 0)
		seen = true;
	    // A header can be entered many times, as in a.c, x.h, a.c, x.h; it is listed once. The
	    // text is interned because NAMESTRING dies with this round.
	    if (!seen)
	      includes.push_back (objfile->intern (namestring));
	  }
	  break;

	case N_ENDM:
	  if (pst != nullptr && vornarch_sofun_address_maybe_missing (vornarch))
	    {
	      pst = nullptr;
	      includes.clear ();
	    }
	  break;

	case N_RBRAC:
	  // The block end can lie beyond what the procedure records have shown so far, so it may raise
	  // the upper text bound but does not lower it.
	  if (sh.value > (LONGEST) save_pst->raw_text_high ())
	    save_pst->set_text_high (sh.value);
	  break;

	case N_FNAME: case N_MAIN: case N_NSYMS: case N_OBJ: case N_OPT:
	case N_RSYM: case N_SLINE: case N_DSLINE: case N_BSLINE: case N_DEFD:
	case N_EHDECL: case N_CATCH: case N_SSYM: case N_ALIAS: case N_BINCL:
	case N_PSYM: case N_EINCL: case N_ENTRY: case N_LBRAC: case N_EXCL:
	case N_BCOMM: case N_ECOMM: case N_ECOML: case N_LENG:
	case 0xf0: case 0xf1: case 0xf2: case 0xf3: case 0xf4: case 0xf5:
	  break;

	default:
	  // Low codes in these ranges are passed over without a complaint. Others that have no case
	  // above are reported.
	  if (type_code <= 0x0c || (type_code >= 0x14 && type_code <= 0x1d)
	      || type_code == 0x1f)
	    break;
	  complaint (_("unknown symbol type %s"), hex_string (type_code));
	  break;
	}
    }
}

/* The partial symbols of a native ECOFF file.  */

static void
scan_ecoff_file (minimal_symbol_reader &reader, psymtab_storage *storage,
		 legacy_psymtab *pst, const FDR *fh, bool relocatable,
		 struct objfile *objfile)
{
  // The loop has no step of its own: each case has to move cur_sdx forward by at least one, or the
  // scan would not end.
  for (cur_sdx = 0; cur_sdx < fh->csym;)
    {
      SYMR sh;
      if (!local_sym (fh, cur_sdx, &sh))
	break;

      // Skipped are stabs, undefined symbols, and symbols with no type. A static with a nil type
      // is kept unless it is absolute, because its address is still of use as a minimal symbol.
      if (ST_IS_STAB (&sh) || SC_IS_UNDEF (sh.sc) || sh.sc == scNil
	  || (sh.index == indexNil
	      && (sh.st != stStatic || sh.sc == scAbs)))
	{
	  cur_sdx++;
	  continue;
	}

      const char *name = local_string (fh, sh.iss);
      int section;
      if (sh.sc == scText || sh.sc == scRConst)
	section = sh.st == stEnd ? -1 : SECT_OFF_TEXT (objfile);
      else if (SC_IS_DATA (sh.sc))
	section = SECT_OFF_DATA (objfile);
      else if (SC_IS_BSS (sh.sc) || SC_IS_SBSS (sh.sc))
	section = SECT_OFF_BSS (objfile);
      else
	section = -1;

      switch (sh.st)
	{
	// A static procedure is not expected among the externals that name global text, so its minimal
	// symbol is made here; then it is handled like a global one.
	case stStaticProc:
	  reader.record_full (name, true, sh.value, mst_file_text,
			      SECT_OFF_TEXT (objfile));
	  [[fallthrough]];
	case stProc:
	  {
	    // Called before the storage class is tested, so a bad end is reported for procedures
	    // without text as well.
	    long end = proc_end_index (fh, &sh, cur_sdx, name);
	    if (sh.sc != scText)
	      {
		cur_sdx++;
		break;
	      }
	    pst->add_psymbol (name, true, VAR_DOMAIN, LOC_BLOCK, section,
			      sh.st == stProc ? psymbol_placement::GLOBAL
					      : psymbol_placement::STATIC,
			      sh.value, psymtab_language, storage, objfile);
	    // Jumps over the parameters, locals and blocks of the procedure. For a procedure at record
	    // 5 with end 12 the next record read is 12, and its stEnd is record 11, which
	    // widen_text_range reads as END - 1.
	    cur_sdx = end;
	    widen_text_range (pst, fh, end, sh.value, relocatable);
	  }
	  break;

	case stStatic:
	  if (SC_IS_DATA (sh.sc))
	    reader.record_full (name, true, sh.value, mst_file_data,
				SECT_OFF_DATA (objfile));
	  else
	    reader.record_full (name, true, sh.value, mst_file_bss,
				SECT_OFF_BSS (objfile));
	  pst->add_psymbol (name, true, VAR_DOMAIN, LOC_STATIC, section,
			    psymbol_placement::STATIC, sh.value,
			    psymtab_language, storage, objfile);
	  cur_sdx++;
	  break;

	case stTypedef:
	  // Nameless typedefs and those that refer to a type defined nowhere have no symbol after
	  // expansion, so they get none here.
	  if (sh.iss != 0 && !has_opaque_xref (fh, &sh))
	    pst->add_psymbol (name, true, VAR_DOMAIN, LOC_TYPEDEF, section,
			      psymbol_placement::STATIC, sh.value,
			      psymtab_language, storage, objfile);
	  cur_sdx++;
	  break;

	case stConstant:
	  pst->add_psymbol (name, true, VAR_DOMAIN, LOC_CONST, section,
			    psymbol_placement::STATIC, sh.value,
			    psymtab_language, storage, objfile);
	  cur_sdx++;
	  break;

	case stBlock:
	case stStruct:
	case stUnion:
	case stEnum:
	  // The index of an aggregate is the record after its end. If it is two past the start, only
	  // the end record lies between: block 7 with index 9 has no members, is a mere declaration,
	  // and gets no symbol.
	  if ((sh.sc == scInfo || SC_IS_COMMON (sh.sc)) && sh.iss != 0
	      && sh.index != (unsigned) cur_sdx + 2)
	    pst->add_psymbol (name, true, STRUCT_DOMAIN, LOC_TYPEDEF, -1,
			      psymbol_placement::STATIC, 0, psymtab_language,
			      storage, objfile);
	  handle_psymbol_enumerators (pst, storage, fh, &sh, cur_sdx, objfile);
	  // An index that does not lead forward within the file would repeat records or leave the
	  // file, so the scan moves on by a single record instead.
	  if ((long) sh.index <= cur_sdx || (long) sh.index > fh->csym)
	    {
	      complaint (_("bad aux index at block symbol %s"), name);
	      cur_sdx++;
	    }
	  else
	    cur_sdx = sh.index;
	  break;

	case stLocal: case stLabel: case stEnd: case stFile: case stIndirect:
	  cur_sdx++;
	  break;

	default:
	  complaint (_("unknown local symbol %s"), name);
	  complaint (_("with type %d"), sh.st);
	  cur_sdx++;
	  break;
	}
    }
}

// Builds the partial symbols in passes: externals are grouped by file, minimal symbols are made
// from them, each file is scanned into its own table, and last the dependencies between tables are
// filled in, which needs the tables of all files.
static void
parse_partial_symbols (minimal_symbol_reader &reader,
		       psymtab_storage *storage, struct objfile *objfile)
{
  const HDRR *hdr = &debug_info->symbolic_header;
  asection *text_sect = bfd_get_section_by_name (cur_bfd, ".text");
  bool relocatable = text_sect != nullptr
		     && (bfd_section_flags (text_sect) & SEC_RELOC) != 0;
  // The header's count is limited to the records that were read, so the conversion loop below
  // cannot run off the table.
  long iext_max = std::max<long> (0, std::min<long>
				  (hdr->iextMax, debug_info->ext_size
				   / debug_swap->external_ext_size));
  long ifd_max = n_fdrs ();
  int textlow_not_set = 1;
  // In an ELF file with a ".mdebug" section the externals give no minimal symbols here; they are
  // still grouped and still give partial symbols.
  bool elf_mdebug
    = (bfd_get_flavour (cur_bfd) == bfd_target_elf_flavour
       && bfd_get_section_by_name (cur_bfd, ".mdebug") != nullptr);

  // On the obstack, not in a vector, because the md_symloc of each native file points into it
  // until that file is expanded.
  EXTR *extern_tab = XOBNEWVEC (&objfile->objfile_obstack, EXTR,
				std::max<long> (iext_max, 1));
  std::vector<const char *> includes;
  includes.reserve (30);
  next_symbol_text_func = mdebug_next_symbol_text;
  set_last_source_file (nullptr);
  max_vorninfo = 0;

  /* Entry -1 stands for the externals of no file.  */
  std::vector<pst_map_entry> map_storage (ifd_max + 1);
  // Shifted by one so that file number -1 is a valid index. The pointer holds as long as the
  // vector is not resized.
  pst_map_entry *fdr_to_pst = map_storage.data () + 1;
  fdr_to_pst[-1].pst = new_psymtab ("", 0, -1, storage, objfile);

  pending_list = XOBNEWVEC (&objfile->objfile_obstack,
			    struct mdebug_pending *,
			    std::max<long> (ifd_max, 1));
  // The zero fill makes the lists empty, which is_pending_symbol relies on.
  memset (pending_list, 0,
	  std::max<long> (ifd_max, 1) * sizeof (struct mdebug_pending *));

  std::vector<EXTR> ext_block (iext_max);
  for (long i = 0; i < iext_max; i++)
    (*debug_swap->swap_ext_in) (cur_bfd,
				(char *) debug_info->external_ext
				+ i * debug_swap->external_ext_size,
				&ext_block[i]);

  // Counts the externals of each file. With 1, 2 and 1 externals in files -1, 0 and 1, the next
  // loop gives them the offsets 0, 1 and 3, and a third pass puts each external into its slot.
  for (const EXTR &ext : ext_block)
    if (ext.ifd >= -1 && ext.ifd < ifd_max
	&& ext.asym.iss >= 0 && ext.asym.iss < hdr->issExtMax)
      fdr_to_pst[ext.ifd].n_globals++;

  long offset = 0;
  for (long f = -1; f < ifd_max; f++)
    {
      fdr_to_pst[f].globals_offset = offset;
      offset += fdr_to_pst[f].n_globals;
      fdr_to_pst[f].n_globals = 0;
    }

  for (const EXTR &ext : ext_block)
    {
      // The two tests must accept exactly the externals counted above. An entry let through here
      // but not counted there would be written into the slice of the next file.
      if (ext.ifd < -1 || ext.ifd >= ifd_max)
	{
	  complaint (_("bad ifd for external symbol: %d (max %ld)"),
		     ext.ifd, hdr->ifdMax);
	  continue;
	}
      if (ext.asym.iss < 0 || ext.asym.iss >= hdr->issExtMax)
	{
	  complaint (_("bad iss for external symbol: %ld (max %ld)"),
		     ext.asym.iss, hdr->issExtMax);
	  continue;
	}

      pst_map_entry &entry = fdr_to_pst[ext.ifd];
      // Undefined symbols are stored as well, before the test below, since expansion counts and
      // reports them.
      extern_tab[entry.globals_offset + entry.n_globals++] = ext;

      if (SC_IS_UNDEF (ext.asym.sc) || ext.asym.sc == scNil)
	continue;

      const char *name = ext_string (ext.asym.iss);
      enum minimal_symbol_type ms_type;
      switch (ext.asym.st)
	{
	case stProc:
	  ms_type = mst_text;
	  break;
	case stStaticProc:
	  ms_type = mst_file_text;
	  break;
	case stGlobal:
	  // A common symbol has no address yet, so it gives no minimal symbol.
	  if (SC_IS_COMMON (ext.asym.sc))
	    continue;
	  else if (SC_IS_DATA (ext.asym.sc))
	    ms_type = mst_data;
	  else if (SC_IS_BSS (ext.asym.sc) || SC_IS_SBSS (ext.asym.sc))
	    ms_type = mst_bss;
	  else
	    ms_type = mst_abs;
	  break;
	case stLabel:
	  // A label is recorded when the objfile has the section it belongs to, and skipped otherwise.
	  if (SC_IS_TEXT (ext.asym.sc))
	    {
	      if (objfile->sect_index_text == -1)
		continue;
	      ms_type = mst_file_text;
	    }
	  else if (SC_IS_DATA (ext.asym.sc))
	    {
	      if (objfile->sect_index_data == -1)
		continue;
	      ms_type = mst_file_data;
	    }
	  else if (SC_IS_BSS (ext.asym.sc))
	    {
	      if (objfile->sect_index_bss == -1)
		continue;
	      ms_type = mst_file_bss;
	    }
	  else if (SC_IS_SBSS (ext.asym.sc))
	    {
	      if (get_section_index (objfile, ".sbss") < 0)
		continue;
	      ms_type = mst_file_bss;
	    }
	  else
	    ms_type = mst_abs;
	  break;
	case stLocal:
	case stNil:
	  // Names that begin with a dot are left out; other symbols of these kinds are reported and
	  // recorded as unknown.
	  if (name[0] == '.')
	    continue;
	  [[fallthrough]];
	default:
	  complaint (_("unknown external symbol %s"), name);
	  ms_type = mst_unknown;
	  break;
	}
      if (!elf_mdebug)
	record_minimal_symbol (reader, name, ext.asym.value, ms_type,
			       ext.asym.sc, objfile);
    }

  for (long f = 0; f < ifd_max; f++)
    {
      // Set for the helpers that work on the current file, among them mdebug_next_symbol_text.
      cur_fdr = debug_info->fdr + f;
      FDR *fh = cur_fdr;

      if (fh->csym == 0)
	{
	  // A file without symbols has no table. Later loops test for null, so nothing depends on it.
	  fdr_to_pst[f].pst = nullptr;
	  continue;
	}

      // Without procedures the address in the descriptor is not used and the text starts at 0.
      CORE_ADDR textlow = fh->cpd != 0 ? fh->adr : 0;
      legacy_psymtab *save_pst = new_psymtab (fdr_name (fh), textlow, f,
					       storage, objfile);
      struct md_symloc *loc = md_symloc_of (save_pst);

      if (fh->lang == langCplusplusV2)
	psymtab_language = language_cplus;
      else
	{
	  enum language lang = deduce_language_from_filename (fdr_name (fh));
	  // For an unrecognized name the language of the previous file is kept.
	  if (lang != language_unknown)
	    psymtab_language = lang;
	}
      loc->pst_language = psymtab_language;
      // The range starts out empty, and the scan widens it by procedures. Without this the first
      // comparison with raw_text_high would have no defined start.
      save_pst->set_text_high (save_pst->raw_text_low ());

      SYMR sh;
      // The name of the second local symbol decides which reader handles the file.
      // mdebug_expand_psymtab repeats the test at expansion, and both must give the same answer.
      bool stabs_file = fh->csym >= 2 && local_sym (fh, 1, &sh)
			&& strcmp (local_string (fh, sh.iss),
				   stabs_symbol) == 0;
      processing_gcc_compilation = stabs_file ? 2 : 0;

      if (stabs_file)
	scan_stabs_file (reader, storage, save_pst, fh, includes,
			 textlow_not_set, relocatable, objfile);
      else
	{
	  scan_ecoff_file (reader, storage, save_pst, fh, relocatable,
			   objfile);

	  loc->extern_tab = extern_tab + fdr_to_pst[f].globals_offset;
	  loc->extern_count = fdr_to_pst[f].n_globals;
	  for (int i = 0; i < loc->extern_count; i++)
	    {
	      const EXTR *ext_ptr = &loc->extern_tab[i];
	      int f_idx = f;
	      // Holds because the filling pass placed externals by their own file number.
	      vorn_assert (ext_ptr->ifd == f_idx);
	      const SYMR *psh = &ext_ptr->asym;
	      if (SC_IS_UNDEF (psh->sc) || psh->sc == scNil)
		continue;
	      int section;
	      if (SC_IS_DATA (psh->sc))
		section = SECT_OFF_DATA (objfile);
	      else if (SC_IS_BSS (psh->sc) || SC_IS_SBSS (psh->sc))
		section = SECT_OFF_BSS (objfile);
	      else
		section = SECT_OFF_TEXT (objfile);
	      enum address_class theclass;
	      switch (psh->st)
		{
		// Procedures were already added from the local records by scan_ecoff_file, with their
		// global or static placement.
		case stNil:
		case stProc:
		case stStaticProc:
		  continue;
		case stLabel:
		  theclass = LOC_LABEL;
		  break;
		default:
		  complaint (_("unknown external symbol %s"),
			     ext_string (psh->iss));
		  [[fallthrough]];
		// Commons are passed over here too. An unknown kind is reported and then treated like a
		// global.
		case stGlobal:
		  if (SC_IS_COMMON (psh->sc))
		    continue;
		  theclass = LOC_STATIC;
		  break;
		}
	      save_pst->add_psymbol (ext_string (psh->iss), true, VAR_DOMAIN,
				     theclass, section,
				     psymbol_placement::GLOBAL, psh->value,
				     psymtab_language, storage, objfile);
	    }
	}

      legacy_psymtab *result
	= dbx_end_psymtab (objfile, storage, save_pst, includes.data (),
			   includes.size (), -1, save_pst->raw_text_high (),
			   nullptr, 0, textlow_not_set);
      // The result can be null when the table was dropped, so the result is stored and not
      // SAVE_PST, which should not be used after this point.
      fdr_to_pst[f].pst = result;
      includes.clear ();

      /* A file whose text starts inside another's and ends beyond it
	 makes the objfile's blocks and lines need sorting.  */
      if (result != nullptr && result->text_low_valid
	  && !(objfile->flags & OBJF_REORDERED))
	for (partial_symtab *iter = storage->psymtabs; iter != nullptr;
	     iter = iter->next)
	  if (iter != result
	      && result->raw_text_low () >= iter->raw_text_low ()
	      && result->raw_text_low () < iter->raw_text_high ()
	      && result->raw_text_high () > iter->raw_text_high ())
	    {
	      // Tables for 0x100-0x200 and 0x180-0x280 are such a case: 0x180 lies in the first range
	      // and 0x280 beyond it. One overlap is enough to set the flag, so the search stops, and
	      // later files skip it.
	      objfile->flags |= OBJF_REORDERED;
	      break;
	    }
    }

  for (long f = 0; f < ifd_max; f++)
    {
      FDR *fh = debug_info->fdr + f;
      legacy_psymtab *pst = fdr_to_pst[f].pst;

      /* No more entries than the relative-file table holds.  */
      long crfd = fh->crfd;
      long rfd_entries = debug_info->rfd_size / debug_swap->external_rfd_size;
      // A base outside the relative-file table leaves at most one entry, which the test below
      // treats as no dependencies. Otherwise the count is cut to what follows the base: base 8 in
      // a table of 10 leaves 2.
      if (fh->rfdBase < 0 || fh->rfdBase >= rfd_entries)
	crfd = std::min<long> (crfd, 1);
      else
	crfd = std::min<long> (crfd, rfd_entries - fh->rfdBase);
      if (pst == nullptr || crfd <= 1)
	continue;

      pst->dependencies
	= XOBNEWVEC (storage->obstack (), partial_symtab *, crfd - 1);
      memset (pst->dependencies, 0, (crfd - 1) * sizeof (partial_symtab *));
      pst->number_of_dependencies = 0;
      // Entry 0 is left out, which is why crfd - 1 slots are enough. Entries can be skipped below,
      // so number_of_dependencies counts the slots really used.
      for (long s = 1; s < crfd; s++)
	{
	  ULONGEST at = (ULONGEST) (fh->rfdBase + s)
			* debug_swap->external_rfd_size;
	  RFDT rh;
	  if (fh->rfdBase < 0
	      || at + debug_swap->external_rfd_size > debug_info->rfd_size)
	    break;
	  (*debug_swap->swap_rfd_in) (cur_bfd,
				      (char *) debug_info->external_rfd + at,
				      &rh);
	  if (rh < 0 || rh >= ifd_max)
	    {
	      complaint (_("bad file number %ld"), rh);
	      continue;
	    }
	  // A table must not depend on itself, and a file that has no table offers nothing to expand.
	  if (rh == f || fdr_to_pst[rh].pst == nullptr)
	    continue;
	  pst->dependencies[pst->number_of_dependencies++]
	    = fdr_to_pst[rh].pst;
	}
    }

  /* A lone table with nothing in it is no table.  */
  if (storage->psymtabs != nullptr && storage->psymtabs->next == nullptr
      && storage->psymtabs->number_of_dependencies == 0
      && storage->psymtabs->global_psymbols.empty ()
      && storage->psymtabs->static_psymbols.empty ())
    storage->discard_psymtab (storage->psymtabs);
}

void
mdebug_build_psymtabs (minimal_symbol_reader &reader,
		       struct objfile *objfile,
		       const struct ecoff_debug_swap *swap,
		       struct ecoff_debug_info *info)
{
  // The shared state must be in place before anything below runs, since new_psymtab copies it into
  // every table it makes.
  cur_bfd = objfile->obfd.get ();
  debug_swap = swap;
  debug_info = info;

  stabsread_new_init ();
  free_header_files ();
  init_header_files ();

  long ifd_max = info->symbolic_header.ifdMax;
  if (ifd_max < 0
      || (ULONGEST) ifd_max * swap->external_fdr_size > info->fdr_size)
    {
      /* The file descriptors that were read are all there are.  */
      ifd_max = info->fdr_size / swap->external_fdr_size;
      // Written back to the header because n_fdrs reads it there. If the header says 50 but 720
      // bytes were read, 10 descriptors of 72 bytes remain.
      info->symbolic_header.ifdMax = ifd_max;
    }
  // The converted descriptors are made once and kept on the obstack. Code takes the difference
  // between a descriptor pointer and this array to get a file number, so the array must not move.
  if (info->fdr == nullptr)
    {
      info->fdr = XOBNEWVEC (&objfile->objfile_obstack, FDR,
			     std::max<long> (ifd_max, 1));
      for (long i = 0; i < ifd_max; i++)
	(*swap->swap_fdr_in) (cur_bfd,
			      (char *) info->external_fdr
			      + i * swap->external_fdr_size,
			      &info->fdr[i]);
    }

  // The list in the objfile takes over the object, and PSF goes on serving as a plain pointer to
  // it for the scan below.
  psymbol_functions *psf
    = new psymbol_functions (std::make_shared<psymtab_storage> ());
  objfile->qf.emplace_front (psf);

  parse_partial_symbols (reader, psf->get_partial_symtabs (), objfile);
}

/* Types.  */

/* The types of the basic types, made once per objfile.  */
struct basic_types
{
  struct type *map[btMax] = {};
};
static const registry<objfile>::key<basic_types> basic_type_data;

// Returns the type for an ECOFF basic type, made at first use and then shared within the objfile.
// Null means that BT is out of range or is no simple type, as for structures, enumerations and
// ranges; parse_type then reads further auxiliary words to find out what it refers to.
static struct type *
basic_type (int bt, struct objfile *objfile)
{
  struct vornarch *vornarch = objfile->arch ();
  struct type *tp;

  if (bt < 0 || bt >= btMax)
    return nullptr;

  basic_types *types = basic_type_data.get (objfile);
  if (types == nullptr)
    types = basic_type_data.emplace (objfile);
  struct type **map_bt = types->map;

  if (map_bt[bt] != nullptr)
    return map_bt[bt];

  switch (bt)
    {
    case btNil:
    case btVoid:
      tp = objfile_type (objfile)->builtin_void;
      break;
    case btAdr:
      tp = init_pointer_type (objfile, 32, "adr_32",
			      objfile_type (objfile)->builtin_void);
      break;
    case btChar:
      tp = init_integer_type (objfile, 8, 0, "char");
      // Plain char is marked as neither signed nor unsigned, which distinguishes it from the 8-bit
      // "unsigned char" below.
      tp->set_has_no_signedness (true);
      break;
    case btUChar:
      tp = init_integer_type (objfile, 8, 1, "unsigned char");
      break;
    case btShort:
      tp = init_integer_type (objfile, 16, 0, "short");
      break;
    case btUShort:
      tp = init_integer_type (objfile, 16, 1, "unsigned short");
      break;
    case btInt:
      tp = init_integer_type (objfile, 32, 0, "int");
      break;
    case btUInt:
      tp = init_integer_type (objfile, 32, 1, "unsigned int");
      break;
    case btLong:
      // Both long types here have 32 bits. The 64-bit variants have codes and cases of their own
      // further down.
      tp = init_integer_type (objfile, 32, 0, "long");
      break;
    case btULong:
      tp = init_integer_type (objfile, 32, 1, "unsigned long");
      break;
    case btFloat:
      tp = init_float_type (objfile, vornarch_float_bit (vornarch), "float",
			    vornarch_float_format (vornarch));
      break;
    case btDouble:
      tp = init_float_type (objfile, vornarch_double_bit (vornarch),
			    "double", vornarch_double_format (vornarch));
      break;
    case btComplex:
      // Goes through basic_type again, so the component type is the shared float of this objfile.
      tp = init_complex_type ("complex", basic_type (btFloat, objfile));
      break;
    case btDComplex:
      /* Of floats, like "complex".  */
      tp = init_complex_type ("double complex",
			      basic_type (btFloat, objfile));
      break;
    case btFixedDec:
      tp = init_integer_type (objfile, vornarch_int_bit (vornarch), 0,
			      "fixed decimal");
      break;
    case btFloatDec:
      tp = init_type (objfile, TYPE_CODE_ERROR,
		      vornarch_double_bit (vornarch), "floating decimal");
      break;
    case btString:
      tp = init_type (objfile, TYPE_CODE_STRING, TARGET_CHAR_BIT, "string");
      break;
    case btLong64:
      tp = init_integer_type (objfile, 64, 0, "long");
      break;
    case btULong64:
      tp = init_integer_type (objfile, 64, 1, "unsigned long");
      break;
    case btLongLong64:
      tp = init_integer_type (objfile, 64, 0, "long long");
      break;
    case btULongLong64:
      tp = init_integer_type (objfile, 64, 1, "unsigned long long");
      break;
    case btAdr64:
      tp = init_pointer_type (objfile, 64, "adr_64",
			      objfile_type (objfile)->builtin_void);
      break;
    case btInt64:
      tp = init_integer_type (objfile, 64, 0, "int");
      break;
    case btUInt64:
      tp = init_integer_type (objfile, 64, 1, "unsigned int");
      break;
    default:
      tp = nullptr;
      break;
    }

  // For a code without a type this stores the null that was there already, so such a code simply
  // runs through the switch again next time.
  map_bt[bt] = tp;
  return tp;
}

// Searches the types already made for the records of FH, by record address. FH must point into
// debug_info->fdr, since the list is chosen by pointer difference.
static struct mdebug_pending *
is_pending_symbol (const FDR *fh, const void *sh)
{
  int f_idx = fh - debug_info->fdr;

  for (struct mdebug_pending *p = pending_list[f_idx]; p != nullptr;
       p = p->next)
    if (p->s == sh)
      return p;
  return nullptr;
}

static void
add_pending (const FDR *fh, const void *sh, struct type *t)
{
  int f_idx = fh - debug_info->fdr;

  // The first type made for a record wins. Replacing it would leave earlier references on an
  // object that no longer gets its fields.
  if (is_pending_symbol (fh, sh) == nullptr)
    {
      struct mdebug_pending *p
	= XOBNEW (&mdebugread_objfile->objfile_obstack,
		  struct mdebug_pending);
      p->s = sh;
      p->t = t;
      p->next = pending_list[f_idx];
      pending_list[f_idx] = p;
    }
}

static struct type *parse_type (int fd, const FDR *fh, ULONGEST aux_index,
				int *bs, int bigend, const char *sym_name);

/* Read the RNDXR at word AX of FH and what it names.  */

static int
cross_ref (int fd, const FDR *fh, ULONGEST ax, struct type **tpp,
	   enum type_code type_code, const char **pname, int bigend,
	   const char *sym_name)
{
  // Types refer to types through this function and parse_type in turn, so the depth of the
  // recursion is set by the file. The result is the number of auxiliary words read, 1 or 2, which
  // the caller adds to its position even when the reference is bad.
  check_stack_space ();
  struct objfile *objfile = mdebugread_objfile;
  RNDXR rn;
  int result = 1;

  *tpp = nullptr;
  *pname = "<illegal>";

  const union aux_ext *rx = aux_word (fh, ax);
  if (rx == nullptr)
    {
      complaint (_("bad aux index at symbol %s"), sym_name);
      return 1;
    }
  (*debug_swap->swap_rndx_in) (bigend, rx->a_rndx, &rn);

  long rf;
  // The escape value says that the real file number is in the following word, which then counts as
  // consumed too.
  if (rn.rfd == 0xfff)
    {
      bool ok;
      rf = aux_isym (fh, ax + 1, &ok);
      result++;
      if (!ok)
	return result;
    }
  else
    rf = rn.rfd;

  // The type is not defined in any file, so the reference gets an incomplete type of the expected
  // kind.
  if (rf == -1)
    {
      *pname = "<undefined>";
      *tpp = init_type (objfile, type_code, 0, nullptr);
      (*tpp)->set_is_stub (true);
      return result;
    }

  // Here the type stays null; the callers make an empty type or fall back to int.
  if (rn.rfd == 0xfff && rn.index == 0)
    {
      *pname = "<undefined>";
      return result;
    }

  /* References that lead back to themselves end here, as bad ones.  */
  static int depth;
  // Counts the nested calls that got this far. The guard lowers it again on every return, and a
  // reference nested more than 64 deep is reported as bad instead of followed.
  struct depth_guard
  {
    depth_guard () { depth++; }
    ~depth_guard () { depth--; }
  } guard;

  FDR *rfh = get_rfd (fd, rf);
  int xref_fd = rfh != nullptr ? rfh - debug_info->fdr : -1;
  // The target must exist and must be something that names a type: a block, typedef, indirect,
  // struct, union or enum with class scInfo, or a block of a common class.
  SYMR sh;
  if (depth > 64 || rfh == nullptr || (long) rn.index >= rfh->csym
      || !local_sym (rfh, rn.index, &sh)
      || !((sh.sc == scInfo
	    && (sh.st == stBlock || sh.st == stTypedef || sh.st == stIndirect
		|| sh.st == stStruct || sh.st == stUnion || sh.st == stEnum))
	   || (sh.st == stBlock && SC_IS_COMMON (sh.sc))))
    {
      complaint (_("bad rfd entry for %s: file %d, index %d"), sym_name,
		 xref_fd, rn.index);
      return result;
    }

  *pname = local_string (rfh, sh.iss);
  // The key is built from the target file, so references from different files to the same record
  // meet in the same list entry.
  const void *key = local_sym_key (rfh, rn.index);

  if (struct mdebug_pending *pend = is_pending_symbol (rfh, key))
    {
      *tpp = pend->t;
      return result;
    }

  if ((sh.st == stTypedef && sh.iss == 0) || sh.st == stIndirect)
    {
      /* A forward reference: its type description says what it is.  */
      const union aux_ext *tx = aux_word (rfh, sh.index);
      TIR tir;
      if (tx == nullptr)
	{
	  complaint (_("bad aux index at symbol %s"), sym_name);
	  *tpp = init_type (objfile, type_code, 0, nullptr);
	  return result;
	}
      (*debug_swap->swap_tir_in) (rfh->fBigendian, tx->a_ti, &tir);
      if (tir.tq0 != tqNil)
	complaint (_("illegal tq0 in forward typedef for %s"), sym_name);
      // The forward entry may stand for nothing known, for a reference to yet another record, or
      // for a typedef. The reference is followed with the target's own file number and byte order,
      // not those of the file that started.
      switch (tir.bt)
	{
	case btVoid:
	  *tpp = init_type (objfile, type_code, 0, nullptr);
	  *pname = "<undefined>";
	  break;
	case btStruct:
	case btUnion:
	case btEnum:
	  cross_ref (xref_fd, rfh, sh.index + 1, tpp, type_code, pname,
		     rfh->fBigendian, sym_name);
	  break;
	case btTypedef:
	  *tpp = parse_type (xref_fd, rfh, sh.index, nullptr,
			     rfh->fBigendian, local_string (rfh, sh.iss));
	  // Recorded after the type has been parsed, so that the next reference to this record takes
	  // the result directly.
	  add_pending (rfh, key, *tpp);
	  break;
	default:
	  complaint (_("illegal bt %d in forward typedef for %s"), tir.bt,
		     sym_name);
	  *tpp = init_type (objfile, type_code, 0, nullptr);
	  break;
	}
      return result;
    }
  else if (sh.st == stTypedef)
    *tpp = parse_type (xref_fd, rfh, sh.index, nullptr, rfh->fBigendian,
		       local_string (rfh, sh.iss));
  else
    *tpp = init_type (objfile, type_code, 0, nullptr);

  // An aggregate is entered as an empty type at its first reference. When its own record is read
  // later, parse_aggregate finds this entry and fills in the same object, so a pointer made before
  // the definition still leads to the full type.
  add_pending (rfh, key, *tpp);
  return result;
}

/* Apply qualifier TQ at word AX of FH to *TPP; the words consumed.  */

static int
upgrade_type (int fd, const FDR *fh, struct type **tpp, int tq, ULONGEST ax,
	      int bigend, const char *sym_name)
{
  struct objfile *objfile = mdebugread_objfile;

  switch (tq)
    {
    // The pointer is made from the type as built so far, so the order in which qualifiers are
    // applied decides the result.
    case tqPtr:
      *tpp = lookup_pointer_type (*tpp);
      return 0;
    case tqProc:
      *tpp = lookup_function_type (*tpp);
      return 0;
    // Volatile and const are accepted and have no effect on the type.
    case tqVol:
    case tqConst:
      return 0;
    case tqArray:
      {
	// An array takes a reference to its index type, the low bound, the high bound and the element
	// width. For "int a[10]" the words after the reference are 0, 9 and 32, and 4 words are
	// consumed; with the escape file number in between it is 5, which OFF accounts for.
	int off = 0;
	RNDXR rndx;
	const union aux_ext *rx = aux_word (fh, ax);
	if (rx == nullptr)
	  {
	    complaint (_("bad aux index at symbol %s"), sym_name);
	    // The caller's position still moves by the usual length of an array description.
	    return 4;
	  }
	(*debug_swap->swap_rndx_in) (bigend, rx->a_rndx, &rndx);
	long rf;
	bool ok = true;
	if (rndx.rfd == 0xfff)
	  {
	    rf = aux_isym (fh, ax + 1, &ok);
	    off = 1;
	  }
	else
	  rf = rndx.rfd;

	FDR *fh2 = ok ? get_rfd (fd, rf) : nullptr;
	struct type *indx;
	if (fh2 != nullptr)
	  indx = parse_type (fh2 - debug_info->fdr, fh2, rndx.index, nullptr,
			     bigend, sym_name);
	else
	  indx = nullptr;
	// A bound needs an integer type, so a reference that leads elsewhere or nowhere is replaced by
	// int.
	if (indx == nullptr || indx->code () != TYPE_CODE_INT)
	  {
	    complaint (_("illegal array index type for %s, assuming int"),
		       sym_name);
	    indx = objfile_type (objfile)->builtin_int;
	  }

	bool ok1, ok2;
	LONGEST lower = aux_isym (fh, ax + 1 + off, &ok1);
	LONGEST upper = aux_isym (fh, ax + 2 + off, &ok2);
	/* The element width is read and not used.  */
	struct type *range
	  = create_static_range_type (nullptr, indx, lower, upper);
	struct type *t = create_array_type (nullptr, *tpp, range);

	// An element of length 0 may be a struct that is not filled in yet. The mark tells later users
	// of the array that its size has to be worked out from the completed element type.
	if ((*tpp)->length () == 0)
	  t->set_target_is_stub (true);
	*tpp = t;
	return 4 + off;
      }
    default:
      complaint (_("unknown type qualifier 0x%x"), tq);
      return 0;
    }
}

// Builds the type described at word AUX_INDEX of FH: first the basic type or the reference, then
// the qualifiers around it. POS follows the words consumed, and their order is fixed: type word,
// bit width, reference, array words, continuation. Callers get int for a nil index and for
// descriptions that cannot be read.
static struct type *
parse_type (int fd, const FDR *fh, ULONGEST aux_index, int *bs, int bigend,
	    const char *sym_name)
{
  check_stack_space ();
  struct objfile *objfile = mdebugread_objfile;
  struct type *tp = nullptr;
  enum type_code type_code = TYPE_CODE_UNDEF;

  // A nil index means that no type was given, which counts as int and is no error.
  if (aux_index == indexNil)
    return basic_type (btInt, objfile);
  const union aux_ext *ax = aux_word (fh, aux_index);
  if (ax == nullptr)
    {
      complaint (_("bad aux index at symbol %s"), sym_name);
      return basic_type (btInt, objfile);
    }

  TIR t;
  (*debug_swap->swap_tir_in) (bigend, ax->a_ti, &t);
  tp = basic_type (t.bt, objfile);
  if (tp == nullptr)
    {
      switch (t.bt)
	{
	case btStruct: type_code = TYPE_CODE_STRUCT; break;
	case btUnion: type_code = TYPE_CODE_UNION; break;
	case btEnum: type_code = TYPE_CODE_ENUM; break;
	case btRange: type_code = TYPE_CODE_RANGE; break;
	case btSet: type_code = TYPE_CODE_SET; break;
	// The kind is not known until the reference has been followed. The error code is what remains
	// if cross_ref has to make an empty type on its own.
	case btIndirect:
	case btTypedef:
	  type_code = TYPE_CODE_ERROR;
	  break;
	default:
	  complaint (_("cannot map ECOFF basic type 0x%x for %s"), t.bt,
		     sym_name);
	  return basic_type (btInt, objfile);
	}
    }

  ULONGEST pos = aux_index + 1;

  // The width of a bit field is in the word right after the type word. It goes to BS when the
  // caller asked for it, as for a struct member. Otherwise an 8-bit short is taken as a char, an
  // enum is left as it is, and other types are reported.
  if (t.fBitfield)
    {
      bool ok;
      int width = aux_isym (fh, pos, &ok);
      if (bs != nullptr)
	*bs = width;
      else if (t.bt == btShort && width == 8)
	tp = basic_type (btChar, objfile);
      else if (t.bt == btUShort && width == 8)
	tp = basic_type (btUChar, objfile);
      else if (t.bt == btEnum)
	;
      else
	complaint (_("can't handle TIR fBitfield for %s"), sym_name);
      // The width word counts even if it was not used, or the reference that may follow would be
      // read from the wrong place.
      pos++;
    }

  if (t.bt == btIndirect)
    {
      RNDXR rn;
      const union aux_ext *rx = aux_word (fh, pos);
      if (rx == nullptr)
	{
	  complaint (_("unable to cross ref btIndirect for %s"), sym_name);
	  return basic_type (btInt, objfile);
	}
      (*debug_swap->swap_rndx_in) (bigend, rx->a_rndx, &rn);
      pos++;
      long rf;
      bool ok = true;
      if (rn.rfd == 0xfff)
	{
	  rf = aux_isym (fh, pos, &ok);
	  pos++;
	}
      else
	rf = rn.rfd;
      // Both an unreadable file number and -1 mean that the target is unknown, and the type falls
      // back to int.
      if (!ok || rf == -1)
	{
	  complaint (_("unable to cross ref btIndirect for %s"), sym_name);
	  return basic_type (btInt, objfile);
	}
      FDR *xref_fh = get_rfd (fd, rf);
      if (xref_fh == nullptr)
	{
	  complaint (_("unable to cross ref btIndirect for %s"), sym_name);
	  return basic_type (btInt, objfile);
	}
      /* A chain of indirections ends where the aux words do.  */
      static int depth;
      // Indirect types can point to each other in a circle, so the chain is cut after 64 steps and
      // read as int.
      if (depth > 64)
	return basic_type (btInt, objfile);
      depth++;
      tp = parse_type (xref_fh - debug_info->fdr, xref_fh, rn.index, nullptr,
		       xref_fh->fBigendian, sym_name);
      depth--;
    }

  if (t.bt == btStruct || t.bt == btUnion || t.bt == btEnum
      || t.bt == btSet)
    {
      const char *name;
      pos += cross_ref (fd, fh, pos, &tp, type_code, &name, bigend, sym_name);
      // Null means a bad or undefined reference, and the code below needs an object.
      if (tp == nullptr)
	tp = init_type (objfile, type_code, 0, nullptr);

      // A tag reference may have led through a typedef to a pointer or an array; the tag itself is
      // the innermost target.
      while (tp->code () == TYPE_CODE_PTR || tp->code () == TYPE_CODE_ARRAY)
	tp = tp->target_type ();

      if (tp->code () != TYPE_CODE_STRUCT && tp->code () != TYPE_CODE_UNION
	  && tp->code () != TYPE_CODE_ENUM)
	complaint (_("unexpected type code for %s"), sym_name);
      else
	{
	  if ((tp->code () == TYPE_CODE_ENUM) != (type_code == TYPE_CODE_ENUM))
	    complaint (_("guessed tag type of %s incorrectly"), sym_name);
	  // When the type was made from an earlier reference its kind was a guess. This description
	  // states the kind, so the code is corrected in place and existing users of the object see
	  // it.
	  if (tp->code () != type_code)
	    tp->set_code (type_code);

	  // Names that start with a dot, and empty ones, stand for tags without a name.
	  if (name[0] == '.' || name[0] == '\0')
	    tp->set_name (nullptr);
	  else if (tp->name () == nullptr || strcmp (tp->name (), name) != 0)
	    tp->set_name (obstack_strdup (&objfile->objfile_obstack, name));
	}
    }

  if (t.bt == btRange)
    {
      const char *name;
      pos += cross_ref (fd, fh, pos, &tp, type_code, &name, bigend, sym_name);
      if (tp == nullptr)
	tp = init_type (objfile, type_code, 0, nullptr);

      bool ok1, ok2;
      ULONGEST low = (uint32_t) aux_isym (fh, pos, &ok1);
      ULONGEST high = (uint32_t) aux_isym (fh, pos + 1, &ok2);
      pos += 2;
      if (tp->code () != TYPE_CODE_RANGE)
	/* The bounds have no place but in a range type.  */
	complaint (_("unexpected type code for %s"), sym_name);
      else
	{
	  if (tp->name () == nullptr || strcmp (tp->name (), name) != 0)
	    tp->set_name (obstack_strdup (&objfile->objfile_obstack, name));
	  tp->set_num_fields (0);
	  // The bounds are allocated together with the type's other data and zeroed, then given their
	  // constant values. They must exist before the two assignments that follow.
	  tp->set_bounds (((struct range_bounds *)
			   TYPE_ZALLOC (tp, sizeof (struct range_bounds))));
	  tp->bounds ()->low.set_const_val (low);
	  tp->bounds ()->high.set_const_val (high);
	}
    }

  if (t.bt == btTypedef)
    {
      const char *name;
      pos += cross_ref (fd, fh, pos, &tp, type_code, &name, bigend, sym_name);
      if (tp == nullptr)
	{
	  // A typedef that cannot be resolved is read as int, so the qualifiers below have a type to
	  // work on.
	  complaint (_("unable to cross ref btTypedef for %s"), sym_name);
	  tp = basic_type (btInt, objfile);
	}
    }

  /* The qualifiers, in the TIR and its continuations.  */
  for (;;)
    {
      // The order of application is tq0 to tq5, from the inside out. For int with tq0 tqProc and
      // tq1 tqPtr this gives a function returning int and then a pointer to it; tqPtr before
      // tqArray gives an array of pointers.
      int tqs[6] = { (int) t.tq0, (int) t.tq1, (int) t.tq2, (int) t.tq3,
		     (int) t.tq4, (int) t.tq5 };
      int i;
      for (i = 0; i < 6 && tqs[i] != tqNil; i++)
	pos += upgrade_type (fd, fh, &tp, tqs[i], pos, bigend, sym_name);
      // A nil qualifier ends the list. Only when all six are used and the word is marked as
      // continued does the next word carry six more.
      if (i < 6 || !t.continued)
	break;
      const union aux_ext *cx = aux_word (fh, pos);
      if (cx == nullptr)
	break;
      (*debug_swap->swap_tir_in) (bigend, cx->a_ti, &t);
      pos++;
    }
  // The flag is still set here when the continuation word could not be read or when a nil
  // qualifier came before the end.
  if (t.continued)
    complaint (_("illegal TIR continued for %s"), sym_name);

  return tp;
}

/* The full symbols.  */

/* One block being filled, with its symbols in the order added.  */
struct md_block
{
  struct block *b;
  // Kept in this vector while the unit is read, because the dictionaries are built at the end from
  // the complete lists.
  std::vector<struct symbol *> syms;
  // True for the block of a function, whose dictionary is linear and so keeps the order of the
  // parameters.
  bool function;
  enum language language;
};

/* The unit being filled.  */
static std::vector<md_block> md_blocks;
// Maps a block to its position in md_blocks. The positions hold until expand_ecoff_file sorts the
// blocks, so add_symbol and mylookup_symbol are for the time before that.
static std::unordered_map<const struct block *, size_t> md_block_index;
static std::vector<linetable_entry> md_lines;
// The limit for md_lines, twice the line count in the file descriptor; parse_lines stops adding
// entries when it is reached.
static size_t md_maxlines;

struct parse_stack
{
  // NEXT leads to the enclosing entry. PREV leads to an inner entry that was popped and is kept
  // for reuse.
  struct parse_stack *next, *prev;
  struct block *cur_block;
  int blocktype;
  struct type *cur_type;
  // The next field that a stMember fills, or -1 inside a procedure, where members are ignored.
  int cur_field;
  // The address of the enclosing procedure. Block starts and ends are given relative to it.
  CORE_ADDR procadr;
  int numargs;
};
static struct parse_stack *top_stack;

static int mdebug_register_index;
static int mdebug_regparm_index;

#define MDEBUG_EFI_SYMBOL_NAME "__VORN_EFI_INFO__"

// Carries the procedure record of a function. It is hung on a label symbol with a reserved name in
// the function's block, where parse_procedure finds it and copies the record in.
struct mdebug_extra_func_info
{
  LONGEST numargs;
  PDR pdr;
};

static void
push_parse_stack ()
{
  struct parse_stack *newobj;

  // Takes an entry that an earlier pop left behind, or makes a new zeroed one. It then inherits
  // the contents of the current top, so a nested scope starts with the outer block, procedure
  // address and argument count until they are overwritten.
  if (top_stack != nullptr && top_stack->prev != nullptr)
    newobj = top_stack->prev;
  else
    newobj = XCNEW (struct parse_stack);
  /* A reused entry keeps the entries cached above it, which only
     free_parse_stack reaches.  */
  struct parse_stack *above = newobj->prev;
  if (top_stack != nullptr)
    {
      *newobj = *top_stack;
      top_stack->prev = newobj;
    }
  // The copy above has overwritten both links, so they are set again here; ABOVE had to be read
  // before the copy.
  newobj->next = top_stack;
  newobj->prev = above;
  top_stack = newobj;
}

static void
pop_parse_stack ()
{
  if (top_stack == nullptr)
    return;
  // The outermost entry is not popped, so surplus end records in a file cannot empty the stack.
  if (top_stack->next != nullptr)
    top_stack = top_stack->next;
}

static void
free_parse_stack ()
{
  // Goes out to the outermost entry first, because the walk back along PREV from there reaches
  // both the live entries and the cached ones.
  struct parse_stack *s = top_stack;
  while (s != nullptr && s->next != nullptr)
    s = s->next;
  while (s != nullptr)
    {
      struct parse_stack *inner = s->prev;
      xfree (s);
      s = inner;
    }
  top_stack = nullptr;
}

// Makes a block and enters it in the working tables, which add_symbol requires. The global block
// is made first and the static block second, and md_blocks[0] and md_blocks[1] are used as such.
static struct block *
new_block (bool function, enum language language, bool global = false)
{
  struct obstack *obstack = &mdebugread_objfile->objfile_obstack;
  struct block *b = global ? allocate_global_block (obstack)
			   : allocate_block (obstack);
  md_blocks.push_back ({ b, {}, function, language });
  md_block_index[b] = md_blocks.size () - 1;
  return b;
}

static void
add_symbol (struct symbol *s, struct block *b)
{
  // The lookup throws if the block was not made by new_block for this unit.
  md_blocks[md_block_index.at (b)].syms.push_back (s);
}

static struct symbol *
new_symbol (const char *name)
{
  struct symbol *s = new (obstack_alloc (&mdebugread_objfile->objfile_obstack,
					 sizeof (struct symbol))) symbol;
  s->set_language (psymtab_language,
		   &mdebugread_objfile->objfile_obstack);
  s->compute_and_set_names (name, true, mdebugread_objfile->per_bfd);
  return s;
}

// Looks for a symbol in a block and those around it, while the dictionaries do not exist yet. It
// compares domain and address class as well as the name, so a tag and a function called alike are
// not confused. It ends at the first block that is not in the working tables.
static struct symbol *
mylookup_symbol (const char *name, const struct block *block,
		 domain_enum domain, enum address_class theclass)
{
  while (block != nullptr)
    {
      auto it = md_block_index.find (block);
      if (it == md_block_index.end ())
	break;
      for (struct symbol *sym : md_blocks[it->second].syms)
	if (sym->linkage_name ()[0] == name[0]
	    && sym->domain () == domain
	    && sym->aclass () == theclass
	    && strcmp (sym->linkage_name (), name) == 0)
	  return sym;
      block = block->superblock ();
    }
  return nullptr;
}

// Translates the register number stored in the symbol to the one of the architecture. A number
// that fits no register is reported and replaced by the stack pointer, so that the result is a
// valid register in either case.
static int
mdebug_reg_to_regnum (struct symbol *sym, struct vornarch *vornarch)
{
  int regno = vornarch_ecoff_reg_to_regnum (vornarch, sym->value_longest ());

  if (regno < 0 || regno >= vornarch_num_cooked_regs (vornarch))
    {
      complaint (_("bad register number %d (max %d) in symbol %s"), regno,
		 vornarch_num_cooked_regs (vornarch) - 1, sym->print_name ());
      regno = vornarch_sp_regnum (vornarch);
    }
  return regno;
}

static const struct symbol_register_ops mdebug_register_funcs = {
  mdebug_reg_to_regnum
};

// Gives a variable its class and type and puts it into block B. The caller sets the value first or
// leaves it unset for a common symbol.
static void
add_data_symbol (const SYMR *sh, int bigend, struct symbol *s,
		 int aclass_index, struct block *b, struct objfile *objfile,
		 const char *name)
{
  s->set_domain (VAR_DOMAIN);
  s->set_aclass_index (aclass_index);
  add_symbol (s, b);

  // Without a type the symbol gets the special type for data without debugging information,
  // instead of the int that parse_type returns for a nil index.
  if (SC_IS_UNDEF (sh->sc) || sh->sc == scNil || sh->index == indexNil)
    s->set_type (objfile_type (objfile)->nodebug_data_symbol);
  else
    s->set_type (parse_type (cur_fd, cur_fdr, sh->index, nullptr, bigend,
			     name));
}

// Adds the symbol that will carry the procedure record. Its domain and class are the ones
// parse_procedure searches for, so the two places must agree.
static void
add_efi_symbol (struct block *b, int numargs, struct objfile *objfile)
{
  struct symbol *s = new_symbol (MDEBUG_EFI_SYMBOL_NAME);
  struct mdebug_extra_func_info *e
    = obstack_zalloc<struct mdebug_extra_func_info> (&objfile->objfile_obstack);
  s->set_domain (LABEL_DOMAIN);
  s->set_aclass_index (LOC_CONST);
  s->set_type (objfile_type (objfile)->builtin_void);
  s->set_value_bytes ((vorn_byte *) e);
  e->numargs = numargs;
  // -1 shows that no procedure record has been copied in yet; the zeroed value 0 would name a
  // register.
  e->pdr.framereg = -1;
  add_symbol (s, b);
}

/* A structured type whose record SH is local symbol SDX: its members are
   read here; the records consumed.  */

static int
parse_aggregate (const SYMR *sh, long sdx, enum type_code type_code,
		 int bigend, struct objfile *objfile)
{
  check_stack_space ();
  const char *name = local_string (cur_fdr, sh->iss);
  int count = 1;
  int nfields = 0;
  LONGEST max_value = 0;
  struct vornarch *vornarch = objfile->arch ();

  found_ecoff_debugging_info = 1;
  // The matching pop comes from the aggregate's own stEnd, which parse_symbol handles later. The
  // early returns below therefore leave the entry on the stack.
  push_parse_stack ();
  top_stack->blocktype = stBlock;

  /* The kind of a block, by its first member; the scan stops at the
     end record of the aggregate, never past the file's symbols.  */
  for (long i = sdx + 1; i < cur_fdr->csym;)
    {
      SYMR tsym;
      if (!local_sym (cur_fdr, i, &tsym))
	break;
      if (tsym.st == stEnd)
	{
	  // An end without a name, or with the name of the aggregate, closes it. Another name belongs
	  // to something inside, and the scan goes on.
	  if (tsym.iss == 0
	      || strcmp (local_string (cur_fdr, tsym.iss), name) == 0)
	    break;
	  i++;
	  continue;
	}
      if (tsym.st == stMember)
	{
	  if (nfields == 0 && type_code == TYPE_CODE_UNDEF)
	    {
	      TIR tir;
	      const union aux_ext *ax = aux_word (cur_fdr, tsym.index);
	      // The same test as in aggregate_is_enum: a first member without a type makes the block
	      // an enumeration.
	      if (tsym.index == indexNil
		  || (tsym.index == 0 && sh->value == 0))
		type_code = TYPE_CODE_ENUM;
	      else if (ax != nullptr)
		{
		  (*debug_swap->swap_tir_in) (bigend, ax->a_ti, &tir);
		  if ((tir.bt == btNil || tir.bt == btVoid
		       || (tir.bt == btEnum && sh->value == 0))
		      && tir.tq0 == tqNil)
		    type_code = TYPE_CODE_ENUM;
		}
	    }
	  nfields++;
	  // Members of a union all start at offset 0, so the largest offset is enough to tell a union
	  // from a struct.
	  if (tsym.value > max_value)
	    max_value = tsym.value;
	  i++;
	  continue;
	}
      if ((tsym.st == stBlock || tsym.st == stStruct || tsym.st == stUnion
	   || tsym.st == stEnum)
	  && tsym.index != 0)
	{
	  // A nested aggregate is jumped over by its index, so its members are not counted as fields
	  // of this one. An index that does not lead forward gives way to a single step.
	  if ((long) tsym.index <= i)
	    i++;
	  else
	    i = tsym.index;
	  continue;
	}
      if (tsym.st != stTypedef && tsym.st != stIndirect)
	complaint (_("declaration block contains unhandled symbol type %d"),
		   tsym.st);
      i++;
    }

  if (type_code == TYPE_CODE_UNDEF)
    type_code = nfields > 1 && max_value == 0 ? TYPE_CODE_UNION
					      : TYPE_CODE_STRUCT;

  const void *key = local_sym_key (cur_fdr, sdx);
  struct type *t;
  // An earlier reference may have made the type already; the same object is completed here.
  if (struct mdebug_pending *pend = is_pending_symbol (cur_fdr, key))
    t = pend->t;
  else
    {
      t = init_type (objfile, type_code, 0, nullptr);
      INIT_CPLUS_SPECIFIC (t);
      add_pending (cur_fdr, key, t);
    }

  if (sh->iss == 0 || name[0] == '.' || name[0] == '\0')
    t->set_name (nullptr);
  else
    t->set_name (obstack_strdup (&objfile->objfile_obstack, name));

  // Set for both new and referenced types, as the kind in a reference may have been a guess.
  t->set_code (type_code);
  t->set_length (sh->value);
  t->alloc_fields (nfields);

  if (type_code == TYPE_CODE_ENUM)
    {
      bool unsigned_enum = true;
      // For an enumeration the size field can hold the number of enumerators or 0. With 3
      // enumerators and the value 3, the length becomes that of an int, 4 bytes when an int has 32
      // bits.
      if (t->length () == (ULONGEST) nfields || t->length () == 0)
	t->set_length (vornarch_int_bit (vornarch) / 8);
      int f = 0;
      for (long i = sdx + 1; f < nfields; i++)
	{
	  SYMR tsym;
	  if (!local_sym (cur_fdr, i, &tsym) || tsym.st != stMember)
	    break;
	  const char *ename = local_string (cur_fdr, tsym.iss);
	  t->field (f).set_type (nullptr);
	  t->field (f).set_loc_enumval (tsym.value);
	  t->field (f).set_name (ename);
	  t->field (f).set_bitsize (0);

	  struct symbol *enum_sym = new_symbol (ename);
	  enum_sym->set_aclass_index (LOC_CONST);
	  enum_sym->set_type (t);
	  enum_sym->set_domain (VAR_DOMAIN);
	  enum_sym->set_value_longest (tsym.value);
	  if (enum_sym->value_longest () < 0)
	    unsigned_enum = false;
	  // Enumerators belong to the scope around the enumeration, which is the entry below the one
	  // pushed above.
	  add_symbol (enum_sym, top_stack->next->cur_block);
	  f++;
	  // The enumerators are consumed here, so parse_symbol does not see them. Members of a struct
	  // or union are not counted and come back to parse_symbol as stMember records.
	  count++;
	}
      // Fewer members than counted may have been read, so the number is set to those really
      // filled.
      t->set_num_fields (f);
      if (unsigned_enum)
	t->set_is_unsigned (true);
    }

  // The following stMember records add their fields to this type, starting with field 0.
  top_stack->cur_type = t;
  top_stack->cur_field = 0;

  if (sh->iss == 0)
    return count;
  // A named aggregate without members is a declaration. It stays a stub that a definition may
  // replace, and it gets no symbol.
  if (nfields == 0)
    {
      t->set_is_stub (true);
      return count;
    }

  struct symbol *s = new_symbol (name);
  s->set_domain (STRUCT_DOMAIN);
  s->set_aclass_index (LOC_TYPEDEF);
  s->set_value_longest (0);
  s->set_type (t);
  add_symbol (s, top_stack->next->cur_block);
  return count;
}

// Handles one symbol record and returns how many records it used, at least 1, which the caller
// adds to its index. Records that open a scope push an entry on the parse stack and stEnd pops it,
// so records must come in file order. For externals SDX is -1 and the names come from the external
// strings.
static int
parse_symbol (const SYMR *sh, long sdx, bool external, int bigend,
	      const section_offsets &section_offsets, struct objfile *objfile)
{
  struct vornarch *vornarch = objfile->arch ();
  const char *name = external ? ext_string (sh->iss)
			      : local_string (cur_fdr, sh->iss);
  int count = 1;
  struct symbol *s;
  struct block *b;
  struct type *t;
  // SVALUE stays as the file has it, for frame offsets and register numbers. VALUE gets the
  // section offset added, for addresses.
  LONGEST svalue = sh->value;
  LONGEST value = sh->value;

  if (SC_IS_TEXT (sh->sc) || sh->sc == scRConst)
    {
      // The values of ends and blocks count from the start of their procedure, whose address is
      // already relocated, so the offset must not be added a second time.
      if (sh->st != stEnd && sh->st != stBlock)
	value += section_offsets[SECT_OFF_TEXT (objfile)];
    }
  else if (SC_IS_DATA (sh->sc))
    value += section_offsets[SECT_OFF_DATA (objfile)];
  else if (SC_IS_BSS (sh->sc) || SC_IS_SBSS (sh->sc))
    {
      if (SECT_OFF_BSS (objfile) >= 0)
	value += section_offsets[SECT_OFF_BSS (objfile)];
    }

  switch (sh->st)
    {
    case stNil:
    case stRegReloc:
    case stForward:
    case stConstant:
    case stIndirect:
      break;

    case stGlobal:
      s = new_symbol (name);
      s->set_value_address (value);
      add_data_symbol (sh, bigend, s, LOC_STATIC,
		       md_blocks[0].b, objfile, name);
      break;

    case stStatic:
      s = new_symbol (name);
      if (SC_IS_COMMON (sh->sc))
	{
	  /* A size, not an address: the minimal symbol gives that.  */
	  add_data_symbol (sh, bigend, s, LOC_STATIC, top_stack->cur_block,
			   objfile, name);
	  // The symbol waits in this chain for the address of the minimal symbol; mdebug_read_symtab
	  // calls scan_file_globals after expansion.
	  stabs_chain_global_symbol (s);
	}
      else
	{
	  s->set_value_address (value);
	  add_data_symbol (sh, bigend, s, LOC_STATIC, top_stack->cur_block,
			   objfile, name);
	}
      break;

    case stLocal:
      s = new_symbol (name);
      s->set_value_longest (svalue);
      add_data_symbol (sh, bigend, s,
		       sh->sc == scRegister ? mdebug_register_index
					    : LOC_LOCAL,
		       top_stack->cur_block, objfile, name);
      break;

    case stParam:
      {
	max_vorninfo++;
	found_ecoff_debugging_info = 1;
	// The count is used when the procedure ends, to size the parameter list of its type.
	top_stack->numargs++;
	// A marker character followed by "t" is how a compiler may name the object pointer, as in
	// "$t".
	if (is_cplus_marker (name[0]) && name[1] == 't' && name[2] == '\0')
	  name = "this";
	s = new_symbol (name);
	s->set_domain (VAR_DOMAIN);
	s->set_is_argument (true);
	// The storage class tells whether the value is a register that holds the argument, the address
	// of the argument in memory, a register that holds its address, or a place in the argument
	// list.
	switch (sh->sc)
	  {
	  case scRegister:
	    s->set_aclass_index (mdebug_register_index);
	    break;
	  case scVar:
	    s->set_aclass_index (LOC_REF_ARG);
	    break;
	  case scVarRegister:
	    s->set_aclass_index (mdebug_regparm_index);
	    break;
	  default:
	    s->set_aclass_index (LOC_ARG);
	    break;
	  }
	s->set_value_longest (svalue);
	s->set_type (parse_type (cur_fd, cur_fdr, sh->index, nullptr, bigend,
				 name));
	add_symbol (s, top_stack->cur_block);
      }
      break;

    case stLabel:
      s = new_symbol (name);
      s->set_domain (VAR_DOMAIN);
      s->set_aclass_index (LOC_LABEL);
      s->set_section_index (SECT_OFF_TEXT (objfile));
      s->set_value_address (value);
      s->set_type (objfile_type (objfile)->builtin_int);
      add_symbol (s, top_stack->cur_block);
      break;

    case stProc:
    case stStaticProc:
      if (sh->st == stProc && sh->sc != scText && !external)
	{
	  /* A procedure of no text: its records up to its end.  */
	  SYMR tsym;
	  // Counts the records up to and including the end, so that they are all consumed. For a
	  // procedure at record 4 with parameters at 5 and 6 and its end at 7, the result is 4.
	  for (long i = sdx + 1;; i++)
	    {
	      if (!local_sym (cur_fdr, i, &tsym))
		return count;
	      count++;
	      if (tsym.st == stEnd)
		break;
	      if (tsym.st != stParam)
		complaint (_("unknown symbol type 0x%x"), tsym.st);
	    }
	  break;
	}

      s = new_symbol (name);
      s->set_domain (VAR_DOMAIN);
      s->set_aclass_index (LOC_BLOCK);
      s->set_section_index (SECT_OFF_TEXT (objfile));
      if (SC_IS_UNDEF (sh->sc) || sh->sc == scNil)
	t = objfile_type (objfile)->builtin_int;
      else
	{
	  // The word at the index is the end of the procedure, which proc_end_index reads; the return
	  // type starts in the word after it.
	  t = parse_type (cur_fd, cur_fdr, sh->index + 1, nullptr, bigend,
			  name);
	  // A malloc described as returning void is given the type "void *".
	  if (strcmp (name, "malloc") == 0 && t->code () == TYPE_CODE_VOID)
	    t = lookup_pointer_type (objfile_type (objfile)->builtin_void);
	}
      b = top_stack->cur_block;
      // A global procedure met directly in the static block, or at the same address as the
      // enclosing one, goes to the global block. A static one stays in the current block.
      if (sh->st == stProc)
	{
	  if (b == md_blocks[1].b
	      || (CORE_ADDR) value == top_stack->procadr)
	    b = md_blocks[0].b;
	}
      add_symbol (s, b);

      s->set_type (lookup_function_type (t));
      if (s->language () == language_cplus)
	s->type ()->set_is_prototyped (true);

      {
	struct block *fb = new_block (true, s->language ());
	s->set_value_block (fb);
	fb->set_function (s);
	fb->set_start (value);
	// The block starts out empty. The size is not known before stEnd, which adds it to this end
	// address.
	fb->set_end (value);
	fb->set_superblock (top_stack->cur_block);

	// An undefined procedure has no body and no end record, so nothing may be pushed for it.
	if (!(SC_IS_UNDEF (sh->sc) || sh->sc == scNil))
	  {
	    push_parse_stack ();
	    top_stack->cur_block = fb;
	    top_stack->blocktype = sh->st;
	    top_stack->cur_type = s->type ();
	    top_stack->cur_field = -1;
	    top_stack->procadr = value;
	    top_stack->numargs = 0;
	  }
      }
      break;

    case stBlock:
      if (sh->sc == scInfo || SC_IS_COMMON (sh->sc))
	{
	  count = parse_aggregate (sh, sdx, TYPE_CODE_UNDEF, bigend,
				   objfile);
	  break;
	}
      found_ecoff_debugging_info = 1;
      push_parse_stack ();
      // The first block inside a procedure is its body and shares the function's block. Its entry
      // has the type stNil, so that its end record only pops the stack.
      if (top_stack->next->blocktype == stProc
	  || top_stack->next->blocktype == stStaticProc)
	top_stack->blocktype = stNil;
      else
	{
	  top_stack->blocktype = stBlock;
	  b = new_block (false, psymtab_language);
	  // The block's value is an offset into the procedure: 0x10 in a procedure at 0x400100 gives
	  // 0x400110.
	  b->set_start (value + top_stack->procadr);
	  b->set_superblock (top_stack->cur_block);
	  top_stack->cur_block = b;
	}
      break;

    case stStruct:
      count = parse_aggregate (sh, sdx, TYPE_CODE_STRUCT, bigend, objfile);
      break;
    case stUnion:
      count = parse_aggregate (sh, sdx, TYPE_CODE_UNION, bigend, objfile);
      break;
    case stEnum:
      count = parse_aggregate (sh, sdx, TYPE_CODE_ENUM, bigend, objfile);
      break;

    case stEnd:
      if (sh->sc == scInfo || SC_IS_COMMON (sh->sc))
	top_stack->cur_type = nullptr;
      else if (sh->sc == scText
	       && (top_stack->blocktype == stProc
		   || top_stack->blocktype == stStaticProc))
	{
	  b = top_stack->cur_block;
	  // The end was set to the start address, so adding the size gives the end: 0x400100 plus 0x40
	  // is 0x400140.
	  b->set_end (b->end () + sh->value);
	  add_efi_symbol (b, top_stack->numargs, objfile);

	  /* Blocks made empty at the procedure's start are its own.  */
	  for (md_block &mb : md_blocks)
	    if (mb.b->superblock () == b
		&& mb.b->start () == top_stack->procadr
		&& mb.b->end () == top_stack->procadr)
	      {
		mb.b->set_start (b->start ());
		mb.b->set_end (b->end ());
	      }

	  // The parameter types are known only now, after the records of the procedure have been read.
	  // They are copied from the argument symbols in the order in which these were added.
	  struct type *ftype = top_stack->cur_type;
	  if (ftype != nullptr && ftype->num_fields () == 0
	      && top_stack->numargs > 0)
	    {
	      ftype->alloc_fields (top_stack->numargs);
	      int iparams = 0;
	      for (struct symbol *sym : md_blocks[md_block_index.at (b)].syms)
		{
		  if (iparams == top_stack->numargs)
		    break;
		  if (sym->is_argument ())
		    {
		      ftype->field (iparams).set_type (sym->type ());
		      ftype->field (iparams).set_is_artificial (false);
		      iparams++;
		    }
		}
	      ftype->set_num_fields (iparams);
	    }
	}
      else if (sh->sc == scText && top_stack->blocktype == stBlock)
	top_stack->cur_block->set_end (sh->value + top_stack->procadr);
      else if (sh->sc == scText
	       && (top_stack->blocktype == stNil
		   || top_stack->blocktype == stFile))
	;
      else
	complaint (_("stEnd with storage class %d not handled"), sh->sc);
      // Pops for the aggregate, procedure, block or file that this record ends, also after a
      // complaint, so that the stack stays in step with the file.
      pop_parse_stack ();
      break;

    case stMember:
      {
	struct type *ct = top_stack->cur_type;
	int bitsize = 0;
	// Members are accepted while a struct or union is open and has room. The checks also keep out
	// members that follow an aggregate already closed.
	if (ct == nullptr || top_stack->cur_field < 0
	    || top_stack->cur_field >= ct->num_fields ())
	  break;
	struct field *f = &ct->field (top_stack->cur_field++);
	f->set_name (name);
	// The value is the offset in bits from the start of the aggregate, and BITSIZE stays 0 for a
	// member that is no bit field.
	f->set_loc_bitpos (sh->value);
	f->set_type (parse_type (cur_fd, cur_fdr, sh->index, &bitsize,
				 bigend, name));
	f->set_bitsize (bitsize);
      }
      break;

    case stTypedef:
      {
	found_ecoff_debugging_info = 1;
	if (sh->iss == 0)
	  break;
	// The record may already have a type from an earlier reference; using it again keeps the two
	// the same object.
	const void *key = local_sym_key (cur_fdr, sdx);
	struct mdebug_pending *pend = is_pending_symbol (cur_fdr, key);
	if (pend != nullptr)
	  t = pend->t;
	else
	  {
	    t = parse_type (cur_fd, cur_fdr, sh->index, nullptr, bigend,
			    name);
	    add_pending (cur_fdr, key, t);
	  }
	// The type is recorded, but no symbol is made for a typedef whose target is defined nowhere,
	// matching what the partial scan did.
	if (has_opaque_xref (cur_fdr, sh))
	  break;
	s = new_symbol (name);
	s->set_domain (VAR_DOMAIN);
	s->set_aclass_index (LOC_TYPEDEF);
	s->set_value_block (top_stack->cur_block);
	s->set_type (t);
	add_symbol (s, top_stack->cur_block);

	// An unnamed struct or enum takes the name of its typedef. Pointers, functions and structs
	// without fields are excluded, since the name would hide what they are or would settle on an
	// incomplete type.
	if (t->name () == nullptr && t->code () != TYPE_CODE_PTR
	    && t->code () != TYPE_CODE_FUNC
	    && !((t->code () == TYPE_CODE_STRUCT
		  || t->code () == TYPE_CODE_UNION)
		 && t->num_fields () == 0))
	  t->set_name (s->linkage_name ());
      }
      break;

    case stFile:
      push_parse_stack ();
      top_stack->blocktype = stFile;
      break;

    default:
      complaint (_("unknown symbol type 0x%x"), sh->st);
      break;
    }

  (void) vornarch;
  return count;
}

// Attaches a procedure record to the function it describes. With SEARCH_SYMTAB null the unit is
// still being filled and the working lists are searched; otherwise it is finished and its
// dictionaries are used.
static void
parse_procedure (const PDR *pr, struct compunit_symtab *search_symtab,
		 struct objfile *objfile)
{
  const char *sh_name;
  SYMR sh;

  // In a stripped file there are no local symbols, so isym counts in the external table.
  if (cur_fdr->rss == -1)
    {
      if (pr->isym == -1)
	{
	  complaint (_("can't handle PDR for static proc at 0x%lx"),
		     (unsigned long) pr->adr);
	  return;
	}
      ULONGEST at = (ULONGEST) pr->isym * debug_swap->external_ext_size;
      if (pr->isym < 0 || at + debug_swap->external_ext_size
			  > debug_info->ext_size)
	return;
      EXTR she;
      (*debug_swap->swap_ext_in) (cur_bfd,
				  (char *) debug_info->external_ext + at,
				  &she);
      sh_name = ext_string (she.asym.iss);
    }
  else
    {
      if (!local_sym (cur_fdr, pr->isym, &sh))
	return;
      sh_name = local_string (cur_fdr, sh.iss);
    }

  const struct block *b = search_symtab != nullptr
    ? search_symtab->blockvector ()->static_block ()
    : top_stack->cur_block;
  struct symbol *s = nullptr;
  if (search_symtab != nullptr)
    {
      /* A finished unit: its dictionaries are made.  */
      struct block_iterator iter;
      for (const struct block *bb = b; bb != nullptr && s == nullptr;
	   bb = bb->superblock ())
	for (struct symbol *sym = block_iterator_first (bb, &iter);
	     sym != nullptr; sym = block_iterator_next (&iter))
	  if (sym->domain () == VAR_DOMAIN && sym->aclass () == LOC_BLOCK
	      && strcmp (sym->linkage_name (), sh_name) == 0)
	    {
	      s = sym;
	      break;
	    }
    }
  else
    s = mylookup_symbol (sh_name, b, VAR_DOMAIN, LOC_BLOCK);

  if (s == nullptr)
    {
      complaint (_("PDR for %s, but no symbol"), sh_name);
      return;
    }

  const struct block *fb = s->value_block ();
  struct symbol *i = nullptr;
  if (search_symtab != nullptr)
    i = block_lookup_symbol (fb, MDEBUG_EFI_SYMBOL_NAME,
			     symbol_name_match_type::FULL, LABEL_DOMAIN);
  else
    i = mylookup_symbol (MDEBUG_EFI_SYMBOL_NAME, fb, LABEL_DOMAIN, LOC_CONST);
  if (i != nullptr)
    {
      struct mdebug_extra_func_info *e
	= (struct mdebug_extra_func_info *) i->value_bytes ();
      // The record's own address is replaced by the start of the block, which is already
      // relocated.
      e->pdr = *pr;
      e->pdr.adr = fb->start ();
    }

  // A function that returns void in a native file without any debugging records most likely has no
  // type at all, so it is marked as one without debugging information.
  if (processing_gcc_compilation == 0 && found_ecoff_debugging_info == 0
      && s->type ()->target_type ()->code () == TYPE_CODE_VOID)
    s->set_type (objfile_type (objfile)->nodebug_text_symbol);
}

/* The compressed line numbers of the procedure PR, into the working
   table; the bytes lie between BASE + its offset and LIMIT.  */

static void
parse_lines (const FDR *fh, const std::vector<PDR> &pdrs, CORE_ADDR textlow,
	     CORE_ADDR lowest_pdr_addr)
{
  const unsigned char *base = debug_info->line;
  if (base == nullptr || fh->cbLineOffset < 0
      || (ULONGEST) fh->cbLineOffset > debug_info->line_size)
    return;
  base += fh->cbLineOffset;
  // The bytes of this file, cut to what lies in the table. The offsets of the procedures count
  // from the same base.
  size_t file_bytes = std::min<ULONGEST> (fh->cbLine, debug_info->line_size
					  - fh->cbLineOffset);
  int last_lineno = 0;

  for (size_t j = 0; j < pdrs.size (); j++)
    {
      const PDR &pr = pdrs[j];
      if (pr.iline == -1 || pr.lnLow == -1 || pr.lnHigh == -1)
	continue;

      LONGEST start = pr.cbLineOffset;
      // A procedure's lines end where those of the next begin, and the last one runs to the end of
      // the file's bytes. If that end comes before the start, the maximum below gives an empty
      // range.
      LONGEST halt = j + 1 < pdrs.size () ? pdrs[j + 1].cbLineOffset
					  : (LONGEST) fh->cbLine;
      if (start < 0 || start > (LONGEST) file_bytes)
	continue;
      halt = std::min<LONGEST> (halt, file_bytes);
      const unsigned char *p = base + start;
      const unsigned char *end = base + std::max (halt, start);

      // Addresses are counted in 4-byte instructions from here on. With textlow 0x400100, lowest
      // address 0x100 and a procedure at 0x140, the start is 0x400140, held as 0x100050.
      CORE_ADDR adr = (textlow + pr.adr - lowest_pdr_addr) >> 2;
      int lineno = pr.lnLow;
      while (p < end)
	{
	  // The low 4 bits are the number of instructions minus one and the high 4 bits a signed line
	  // step. Byte 0x23 moves the line by 2 and covers 4 instructions, 16 bytes; 0xf0 moves it by
	  // -1 and covers 1.
	  int count = *p & 0xf;
	  int delta = *p++ >> 4;
	  if (delta >= 8)
	    delta -= 16;
	  // A step of -8 is an escape: the real step is in the next two bytes, high byte first
	  // whatever the byte order of the file. Bytes 80 01 2c move the line by 300.
	  if (delta == -8)
	    {
	      if (end - p < 2)
		break;
	      delta = (int16_t) ((p[0] << 8) | p[1]);
	      p += 2;
	    }
	  lineno += delta;
	  if (md_lines.size () >= md_maxlines)
	    {
	      complaint (_("guessed size of linetable for %s incorrectly"),
			 fdr_name (fh));
	      break;
	    }
	  // Consecutive steps on the same line share one entry. The address still advances for the
	  // skipped step.
	  if (md_lines.empty () || lineno != last_lineno)
	    {
	      linetable_entry e {};
	      e.line = lineno == 0 ? 1 : lineno;
	      e.is_stmt = true;
	      e.pc = adr << 2;
	      md_lines.push_back (e);
	    }
	  last_lineno = lineno;
	  adr += count + 1;
	}
    }
}

/* The undefined externals of the file being expanded, by kind.  */
static int n_undef_symbols, n_undef_labels, n_undef_vars, n_undef_procs;

// Handles one external while a file is expanded. Undefined ones are counted and, if verbose,
// reported; globals and labels become symbols. Procedures are skipped because they come from the
// local records.
static void
parse_external (const EXTR *es, int bigend,
		const section_offsets &section_offsets,
		struct objfile *objfile)
{
  if (es->ifd >= 0 && es->ifd < n_fdrs ())
    {
      // The type of the external refers to its own file, so strings and auxiliary words must be
      // looked up there.
      cur_fd = es->ifd;
      cur_fdr = debug_info->fdr + cur_fd;
    }
  else
    {
      cur_fd = 0;
      cur_fdr = debug_info->fdr;
    }

  if (SC_IS_UNDEF (es->asym.sc) || es->asym.sc == scNil)
    {
      const char *what;
      switch (es->asym.st)
	{
	case stNil:
	  return;
	case stProc:
	case stStaticProc:
	  n_undef_procs++;
	  what = "procedure";
	  break;
	case stGlobal:
	  n_undef_vars++;
	  what = "variable";
	  break;
	case stLabel:
	  n_undef_labels++;
	  what = "label";
	  break;
	default:
	  what = "symbol";
	  break;
	}
      n_undef_symbols++;
      if (info_verbose)
	vorn_printf (_("Warning: %s `%s' is undefined (in %s)\n"), what,
		     ext_string (es->asym.iss), fdr_name (cur_fdr));
      return;
    }

  switch (es->asym.st)
    {
    case stGlobal:
    case stLabel:
      if (SC_IS_COMMON (es->asym.sc))
	break;
      parse_symbol (&es->asym, -1, true, bigend, section_offsets, objfile);
      break;
    default:
      break;
    }
}

/* The full symbol table of an ECOFF file.  */

static struct compunit_symtab *
expand_ecoff_file (legacy_psymtab *pst, const FDR *fh,
		   struct objfile *objfile)
{
  // Clearing first matters because the working tables are shared by all expansions, and what an
  // interrupted one left must not enter this unit.
  struct md_symloc *loc = md_symloc_of (pst);
  const section_offsets &offsets = objfile->section_offsets;
  const char *name = fh != nullptr ? pst->filename : "unknown";

  md_blocks.clear ();
  md_block_index.clear ();
  md_lines.clear ();
  md_maxlines = fh != nullptr ? std::max<long> (2 * fh->cline, 1) : 1;
  psymtab_language = fh != nullptr ? loc->pst_language : language_unknown;

  // The order is fixed: position 0 is the global block and position 1 the static block, as in the
  // finished block vector.
  struct block *global = new_block (false, psymtab_language, true);
  struct block *stat = new_block (false, psymtab_language);
  stat->set_superblock (global);

  free_parse_stack ();
  // This outermost entry stands for the file itself. pop_parse_stack does not remove it, so
  // cur_block has a valid block throughout the loop below.
  push_parse_stack ();
  top_stack->cur_block = stat;
  stat->set_start (pst->text_low (objfile));
  stat->set_end (0);
  top_stack->blocktype = stFile;
  top_stack->cur_type = nullptr;
  top_stack->procadr = 0;
  top_stack->numargs = 0;
  found_ecoff_debugging_info = 0;

  if (fh != nullptr)
    {
      for (long i = 0; i < fh->csym;)
	{
	  SYMR sh;
	  if (!local_sym (fh, i, &sh))
	    break;
	  // The step is at least 1 and covers records that parse_symbol has read ahead, such as
	  // enumerators.
	  i += parse_symbol (&sh, i, false, fh->fBigendian, offsets, objfile);
	}

      std::vector<PDR> pdrs;
      if (fh->cpd > 0)
	{
	  // Procedure addresses are taken relative to the lowest one in the file, which corresponds to
	  // the start of the unit's text.
	  CORE_ADDR lowest = (CORE_ADDR) -1;
	  for (int j = 0; j < fh->cpd; j++)
	    {
	      PDR pr;
	      if (!read_pdr (fh->ipdFirst + j, &pr))
		break;
	      lowest = std::min (lowest, pr.adr);
	      pdrs.push_back (pr);
	    }
	  if (fh->cbLine != 0)
	    parse_lines (fh, pdrs, pst->text_low (objfile), lowest);
	  for (const PDR &pr : pdrs)
	    parse_procedure (&pr, nullptr, objfile);
	}
    }

  struct compunit_symtab *cu = allocate_compunit_symtab (objfile, name);
  struct symtab *st = allocate_symtab (cu, name, name);

  /* The externals go to the global block.  */
  top_stack->cur_block = global;
  top_stack->blocktype = stFile;
  // The externals are read last. Labels go to cur_block, which is why it was switched to the
  // global block.
  for (int i = 0; i < loc->extern_count; i++)
    parse_external (&loc->extern_tab[i],
		    fh != nullptr ? fh->fBigendian : 0, offsets, objfile);
  if (info_verbose && n_undef_symbols != 0)
    {
      vorn_printf (_("File %s contains %d unresolved references:"),
		   symtab_to_filename_for_display (st), n_undef_symbols);
      vorn_printf (_("\n\t%4d variables\n\t%4d "
		     "procedures\n\t%4d labels\n"),
		   n_undef_vars, n_undef_procs, n_undef_labels);
    }
  // The counts are per file, so they are cleared for the next expansion.
  n_undef_symbols = n_undef_labels = n_undef_vars = n_undef_procs = 0;
  pop_parse_stack ();

  /* The blocks by address, after the global and static ones.  */
  if (md_blocks.size () > 2)
    {
      // The first two blocks keep their places. Among the others a block that starts at the same
      // address but ends later comes first: 0x100-0x200 precedes 0x100-0x180, so an outer block
      // comes before the blocks inside it.
      std::stable_sort (md_blocks.begin () + 2, md_blocks.end (),
			[] (const md_block &a, const md_block &b)
			{
			  if (a.b->start () != b.b->start ())
			    return a.b->start () < b.b->start ();
			  return a.b->end () > b.b->end ();
			});
      CORE_ADDR high = 0;
      for (size_t i = 2; i < md_blocks.size (); i++)
	high = std::max (high, md_blocks[i].b->end ());
      // Both outer blocks span from the first start to the highest end. The highest end must be
      // searched for, as the last block by start can be nested in one that ends later.
      global->set_end (high);
      global->set_start (md_blocks[2].b->start ());
      stat->set_start (global->start ());
      stat->set_end (global->end ());
    }
  else
    {
      if (global->end () == 0)
	global->set_start (0);
      if (stat->end () == 0)
	stat->set_start (0);
    }

  st->set_language (psymtab_language);
  cu->set_primary_filetab (st);
  cu->set_debugformat ("ECOFF");

  struct blockvector *bv
    = allocate_blockvector (&objfile->objfile_obstack, md_blocks.size ());
  for (size_t i = 0; i < md_blocks.size (); i++)
    {
      md_block &mb = md_blocks[i];
      struct pending *list = nullptr;
      for (struct symbol *sym : mb.syms)
	{
	  if (sym->symtab () == nullptr)
	    sym->set_symtab (st);
	  // The pending list is a temporary form that the dictionary functions take. It is built from
	  // the vector and freed right after.
	  add_symbol_to_list (sym, &list);
	}
      // A linear dictionary keeps the order of the symbols, which matters for parameters; other
      // blocks are hashed by name.
      if (mb.function)
	mb.b->set_multidict (mdict_create_linear (&objfile->objfile_obstack,
						  list));
      else
	mb.b->set_multidict (mdict_create_hashed (&objfile->objfile_obstack,
						  list));
      while (list != nullptr)
	{
	  struct pending *next = list->next;
	  xfree (list);
	  list = next;
	}
      // The symbol of a function lies in an outer block and may not have its symtab yet when this
      // block is handled.
      if (mb.b->function () != nullptr
	  && mb.b->function ()->symtab () == nullptr)
	mb.b->function ()->set_symtab (st);
      bv->set_block (i, mb.b);
    }
  bv->set_map (nullptr);
  cu->set_blockvector (bv);
  set_block_compunit_symtab (global, cu);
  cu->set_block_line_section (SECT_OFF_TEXT (objfile));

  if (!md_lines.empty ())
    {
      // Procedures need not come in address order, while a line table has to be sorted by address.
      // A stable sort keeps entries for the same address in the order they were read.
      std::stable_sort (md_lines.begin (), md_lines.end (),
			[] (const linetable_entry &a,
			    const linetable_entry &b)
			{ return a.pc < b.pc; });
      size_t n = md_lines.size ();
      // The header and its entries are one allocation on the obstack, with the entries at its end.
      struct linetable *lt
	= XOBNEWVAR (&objfile->objfile_obstack, struct linetable,
		     sizeof (struct linetable)
		     + n * sizeof (struct linetable_entry));
      lt->nitems = n;
      std::copy (md_lines.begin (), md_lines.end (), lt->item);
      st->set_linetable (lt);
    }
  else
    st->set_linetable (nullptr);

  add_compunit_symtab_to_objfile (cu);

  md_blocks.clear ();
  md_block_index.clear ();
  md_lines.clear ();
  free_parse_stack ();
  return cu;
}

/* The full symbols of a file marked "@stabs", through the stabs
   reader.  */

static struct compunit_symtab *
expand_stabs_file (legacy_psymtab *pst, const FDR *fh,
		   struct objfile *objfile)
{
  struct vornarch *vornarch = objfile->arch ();
  struct md_symloc *loc = md_symloc_of (pst);
  const section_offsets &offsets = objfile->section_offsets;
  struct compunit_symtab *cust = nullptr;
  bool last_symtab_ended = false;

  // With nothing after the marker in record 1 there are no stabs to read.
  if (fh->csym <= 2)
    return nullptr;

  scoped_free_pendings free_pending;
  for (cur_sdx = 2; cur_sdx < fh->csym; cur_sdx++)
    {
      SYMR sh;
      if (!local_sym (fh, cur_sdx, &sh))
	break;
      const char *name = local_string (fh, sh.iss);
      CORE_ADDR valu = sh.value;

      if (ST_IS_STAB (&sh) || name[0] == '#')
	{
	  int type_code = STAB_CODE (&sh);

	  if (type_code & N_STAB)
	    {
	      // A N_SO without a name closes the unit, provided that a source file is open and the
	      // previous stab was not a N_SO as well. Its value is the end address, relocated by the
	      // text offset.
	      if (type_code == N_SO && *name == '\0'
		  && get_last_source_file () != nullptr
		  && previous_stab_code != N_SO)
		{
		  valu += offsets[SECT_OFF_TEXT (objfile)];
		  previous_stab_code = N_SO;
		  cust = end_compunit_symtab (valu, SECT_OFF_TEXT (objfile));
		  end_stabs ();
		  last_symtab_ended = true;
		}
	      else
		{
		  last_symtab_ended = false;
		  process_one_symbol (type_code, 0, valu, name, offsets, objfile,
				      loc->pst_language);
		}
	    }
	  else if (name[0] == '#')
	    process_one_symbol (N_SLINE, 0, valu, name, offsets, objfile,
				loc->pst_language);

	  // Each function stab gets a symbol for its procedure record, so that parse_procedure, called
	  // when the unit is finished, has a place to put it.
	  if (type_code == N_FUN && get_buildsym_compunit () != nullptr)
	    {
	      struct symbol *s = new_symbol (MDEBUG_EFI_SYMBOL_NAME);
	      struct mdebug_extra_func_info *e
		= obstack_zalloc<struct mdebug_extra_func_info> (&objfile->objfile_obstack);
	      e->pdr.framereg = -1;
	      s->set_domain (LABEL_DOMAIN);
	      s->set_aclass_index (LOC_CONST);
	      s->set_type (objfile_type (objfile)->builtin_void);
	      s->set_value_bytes ((vorn_byte *) e);
	      add_symbol_to_list (s, get_local_symbols ());
	    }
	}
      else if (sh.st == stLabel)
	{
	  // In these files a label with an index carries a line number: the index is the line and the
	  // value its address.
	  if (sh.index != indexNil && get_buildsym_compunit () != nullptr)
	    {
	      valu += offsets[SECT_OFF_TEXT (objfile)];
	      record_line (get_current_subfile (), sh.index,
			   vornarch_addr_bits_remove (vornarch, valu));
	    }
	}
      else if (sh.st == stProc || sh.st == stStaticProc
	       || sh.st == stStatic || sh.st == stEnd)
	;
      else
	complaint (_("unknown stabs symbol %s"), name);
    }

  // If no closing N_SO came last, the unit is ended here with the upper text bound of the partial
  // table.
  if (!last_symtab_ended && get_buildsym_compunit () != nullptr)
    {
      cust = end_compunit_symtab (pst->raw_text_high (),
				  SECT_OFF_TEXT (objfile));
      end_stabs ();
    }

  // Only now do the dictionaries exist that parse_procedure searches when it is given a finished
  // unit.
  if (cust != nullptr)
    for (int j = 0; j < fh->cpd; j++)
      {
	PDR pr;
	if (!read_pdr (fh->ipdFirst + j, &pr))
	  break;
	parse_procedure (&pr, cust, objfile);
      }
  return cust;
}

static void
mdebug_expand_psymtab (legacy_psymtab *pst, struct objfile *objfile)
{
  if (pst->readin)
    return;
  // Set before the dependencies are expanded, so that two files which depend on each other do not
  // expand one another without end.
  pst->readin = true;

  pst->expand_dependencies (objfile);

  /* The dummy of the externals of no file.  */
  if (pst->global_psymbols.empty () && pst->static_psymbols.empty ()
      && !pst->text_low_valid && !pst->text_high_valid)
    return;

  struct md_symloc *loc = md_symloc_of (pst);
  // Loaded after the dependencies, because expanding one of them sets the same variables to its
  // own values.
  cur_bfd = loc->cur_bfd;
  debug_swap = loc->debug_swap;
  debug_info = loc->debug_info;
  pending_list = loc->pending_list;
  mdebugread_objfile = objfile;
  cur_fd = loc->fdr_idx;
  cur_fdr = cur_fd >= 0 ? debug_info->fdr + cur_fd : nullptr;

  SYMR sh;
  // The same marker test as in the partial scan, so the file goes to the reader that its partial
  // symbols came from.
  processing_gcc_compilation
    = (cur_fdr != nullptr && cur_fdr->csym >= 2
       && local_sym (cur_fdr, 1, &sh)
       && strcmp (local_string (cur_fdr, sh.iss), stabs_symbol) == 0)
      ? 2 : 0;

  if (processing_gcc_compilation != 0)
    pst->compunit_symtab = expand_stabs_file (pst, cur_fdr, objfile);
  else
    pst->compunit_symtab = expand_ecoff_file (pst, cur_fdr, objfile);

  mdebugread_objfile = nullptr;
}

static void
mdebug_read_symtab (legacy_psymtab *self, struct objfile *objfile)
{
  // The hook is set again because another symbol reader may have installed its own since the scan.
  next_symbol_text_func = mdebug_next_symbol_text;
  self->expand_psymtab (objfile);
  // Gives addresses to the symbols that were put on the chain of globals while the unit was read.
  scan_file_globals (objfile);
}

/* The tables of one debug-information area, freed with their objfile.  */
struct mdebug_tables
{
  std::vector<void *> tables;

  ~mdebug_tables ()
  {
    for (void *t : tables)
      xfree (t);
  }
};
static const registry<objfile>::key<mdebug_tables> mdebug_tables_key;

// Hands the malloced tables to the objfile. Partial tables, type keys and names point into them
// until then. Call it once for a set of tables: a second call would list the same buffers again
// and free them twice. The descriptors in info->fdr are on the obstack and not listed.
void
mdebug_keep_tables (struct objfile *objfile, struct ecoff_debug_info *info)
{
  mdebug_tables *owner = mdebug_tables_key.get (objfile);
  if (owner == nullptr)
    owner = mdebug_tables_key.emplace (objfile);
  for (void *t : { (void *) info->line, info->external_pdr,
		   info->external_sym, (void *) info->external_aux,
		   (void *) info->ss, (void *) info->ssext,
		   info->external_fdr, info->external_rfd,
		   info->external_ext })
    if (t != nullptr)
      owner->tables.push_back (t);
}

/* The ".mdebug" section of an ELF file.  */

void
elfmdebug_build_psymtabs (struct objfile *objfile,
			  const struct ecoff_debug_swap *swap,
			  asection *sec)
{
  bfd *abfd = objfile->obfd.get ();
  minimal_symbol_reader reader (objfile);

  // Zeroed, so that after a failed read the tables not reached are null and mdebug_keep_tables
  // passes over them.
  struct ecoff_debug_info *info
    = obstack_zalloc<struct ecoff_debug_info> (&objfile->objfile_obstack);
  bool ok = (*swap->read_debug_info) (abfd, sec, info);
  // Comes before the error below, which does not return, so the tables that were read are owned
  // even when a later one failed.
  mdebug_keep_tables (objfile, info);
  if (!ok)
    error (_("Error reading ECOFF debugging information: %s"),
	   bfd_errmsg (bfd_get_error ()));

  mdebug_build_psymtabs (reader, objfile, swap, info);
  // The minimal symbols collected during the scan take effect here, after the partial tables are
  // complete.
  reader.install ();
}

void _initialize_mdebugread ();
void
_initialize_mdebugread ()
{
  // The two indices exist only after this registration, so it has to run before a unit with
  // register variables or register arguments is expanded.
  mdebug_register_index
    = register_symbol_register_impl (LOC_REGISTER, &mdebug_register_funcs);
  mdebug_regparm_index
    = register_symbol_register_impl (LOC_REGPARM_ADDR,
				     &mdebug_register_funcs);
}
