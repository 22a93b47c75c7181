// The dbx reader: the first pass cuts the stabs entries of an a.out symbol
// table or a stabs section into minimal symbols and partial symbol tables;
// the second re-reads one table's entries into a full symbol table.

#include "vorn/defs.h"
#include "vorn/dbxread.h"

#include <vector>

#include "vorn/block.h"
#include "vorn/buildsym-legacy.h"
#include "vorn/c-lang.h"
#include "vorn/complaints.h"
#include "vorn/cp-abi.h"
#include "vorn/cp-support.h"
#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/psymtab.h"
#include "vorn/symfile.h"
#include "vorn/vornarch.h"
#include "vornsupport/filenames.h"
#include "vornsupport/print-utils.h"

/* The per-file record and the tables' private data.  */

static const registry<objfile>::key<dbx_symfile_info> dbx_objfile_data_key;

// The record owns the header-file table and, inside each entry, the copied name and the vector of
// type pointers, which add_new_header_file allocates separately, so each must be freed on its own
// before the array that points at them. The types that the vectors point at are not freed here.
dbx_symfile_info::~dbx_symfile_info ()
{
  for (int i = 0; i < n_header_files; i++)
    {
      xfree (header_files[i].name);
      xfree (header_files[i].vector);
    }
  xfree (header_files);
}

struct dbx_symfile_info *
dbx_objfile_info (struct objfile *objfile)
{
  // The result is null for an object file whose record has not been created yet. Callers that can
  // run before one of the entry points has emplaced it have to test for that, as
  // stabs_header_files and add_new_header_file do.
  return dbx_objfile_data_key.get (objfile);
}

// Hands out the table itself, not a copy. add_new_header_file may move the array when it grows, so
// a pointer obtained here must be fetched again after any new include file has been added. An
// object file without a record yields null and a count of zero.
struct header_file *
stabs_header_files (struct objfile *objfile, int *count)
{
  struct dbx_symfile_info *info = dbx_objfile_info (objfile);
  if (info == nullptr)
    {
      *count = 0;
      return nullptr;
    }
  *count = info->n_header_files;
  return info->header_files;
}

/* Where the entries of one partial symbol table lie.  */
struct symloc
{
  /* Byte offset of the first entry, from the start of the entries.  */
  int ldsymoff;
  /* Byte length of the entries; 0 for a table of dependencies only.  */
  int ldsymlen;
  int symbol_size;
  /* File position where the entries of the table's section start.  */
  int symbol_offset;
  // Set to zero by start_psymtab and not consulted when the table is expanded; the string base
  // that matters is file_string_offset.
  int string_offset;
  // The string base that was in force when the table was opened. Expansion puts it back into
  // file_string_table_offset, because the n_strx values of the entries are relative to their own
  // unit's strings.
  int file_string_offset;
  enum language pst_language;
};

// The private data is an untyped pointer, so the cast holds only for tables whose
// read_symtab_private was filled in by start_psymtab or dbx_end_psymtab.
static struct symloc *
symloc_of (legacy_psymtab *pst)
{
  return (struct symloc *) pst->read_symtab_private;
}

/* One decoded entry.  */
struct internal_nlist
{
  unsigned long n_strx;
  unsigned char n_type;
  unsigned char n_other;
  unsigned short n_desc;
  CORE_ADDR n_value;
};

/* The reader state of one pass.  */

static bfd *symfile_bfd;
// Both passes use these file-level variables, and expansion of one table can run long after the
// first pass ended. That is why the values a table depends on are copied into its symloc and
// loaded again before its entries are read.
static int symbol_size;
static int symbol_table_offset;
static char *stringtab_global;
static int stringtab_size_global;
// The base added to the n_strx of every entry in the current unit. The variable after it already
// holds the base of the following unit, and the two advance together at each unit's header entry
// in the first pass.
static unsigned int file_string_table_offset;
static unsigned int next_file_string_table_offset;
static int symfile_relocatable;
static int processing_acc_compilation;
static int has_line_numbers;
static enum language psymtab_language;
// Starts as the highest address, (CORE_ADDR) -1, and is lowered by each text minimal symbol. If it
// still has that value at the end of the first pass, no text symbol was seen.
static CORE_ADDR lowest_text_address;
static struct objfile *dbxread_objfile;

/* The entries of one block of the file.  */
#define SYMBUF_ENTRIES 4096
// A multiple of the 12-byte entry size, 4096 * 12 = 49152, so that a full block ends on an entry
// boundary and no entry is split between two fills.
#define SYMBUF_BYTES (SYMBUF_ENTRIES * 12)
static bfd_byte symbuf[SYMBUF_BYTES];
// The index and the end count entries, while symbuf_read and symbuf_left count bytes. When index
// and end are equal the buffer is used up; setting both to zero therefore forces a refill at the
// next next_nlist call.
static int symbuf_idx;
static int symbuf_end;
static int symbuf_read;
static int symbuf_left;

/* The relocated copy of the stabs section, when it needed relocation.  */
static bfd_byte *stabs_data;
static bfd_size_type stabs_data_size;

/* The stabs sections read one after the other.  */
static std::vector<asection *> *symbuf_sections;
// The index of the next section to open, not of the one being read. It starts at 1 because the
// caller has already positioned the file at the first section.
static size_t sect_idx;

/* The include files of the first pass.  */
struct header_file_location
{
  // Points into the string table of the object file and is not owned. The instance number tells
  // apart inclusions of the same header that expanded to different contents, so name and instance
  // together form the key that an N_EXCL entry is matched against.
  const char *name;
  int instance;
  legacy_psymtab *pst;
};
static std::vector<header_file_location> *bincl_list;

static void dbx_read_symtab (legacy_psymtab *self, struct objfile *objfile);
static void dbx_expand_psymtab (legacy_psymtab *pst,
				struct objfile *objfile);

/* The symbol buffer.  */

static void
fill_symbuf (bfd *sym_bfd)
{
  // Entries come from one of three places: the relocated copy in memory, the file at its current
  // position, or a list of sections read in turn. Each way sets nbytes, and the checks at the end
  // then treat a short block alike: fewer bytes than one entry is an error, so a successful return
  // leaves at least one entry to decode.
  int nbytes;

  if (stabs_data != nullptr)
    {
      // The copy is bounded twice, by the bytes the caller asked for and by what is left of the
      // section after symbuf_read. A position at or past the end gives zero bytes, which becomes
      // the premature end error below instead of a read outside the copy.
      nbytes = std::min (SYMBUF_BYTES, symbuf_left);
      /* The copy holds the section only.  */
      if (nbytes <= 0 || symbuf_read < 0
	  || (bfd_size_type) symbuf_read >= stabs_data_size)
	nbytes = 0;
      else
	nbytes = std::min<bfd_size_type> (nbytes,
					  stabs_data_size - symbuf_read);
      memcpy (symbuf, stabs_data + symbuf_read, nbytes);
    }
  else if (symbuf_sections == nullptr)
    nbytes = bfd_bread (symbuf, SYMBUF_BYTES, sym_bfd);
  else
    {
      // The current section is used up, so the next one is opened. Blocks never cross from one
      // section to the next, because the count read below is limited to symbuf_left.
      if (symbuf_left <= 0)
	{
	  if (sect_idx >= symbuf_sections->size ())
	    error (_("Premature end of file reading symbol table"));
	  asection *sect = (*symbuf_sections)[sect_idx];
	  file_ptr filepos = sect->filepos;

	  if (bfd_seek (sym_bfd, filepos, SEEK_SET) != 0)
	    perror_with_name (bfd_get_filename (sym_bfd));
	  symbuf_left = bfd_section_size (sect);
	  // Biased so that a byte offset counted over all sections still leads to the right file
	  // position. With a first section of 240 bytes and a second at file position 5000, the value
	  // is 5000 - 240 = 4760, and entry 20, at offset 20 * 12 = 240, is found at 4760 + 240 =
	  // 5000.
	  symbol_table_offset = filepos - symbuf_read;
	  ++sect_idx;
	}

      int count = std::min (symbuf_left, SYMBUF_BYTES);
      nbytes = bfd_bread (symbuf, count, sym_bfd);
    }

  if (nbytes < 0)
    perror_with_name (bfd_get_filename (sym_bfd));
  else if (nbytes == 0 || nbytes < symbol_size)
    error (_("Premature end of file reading symbol table"));

  // Division drops a trailing partial entry from the count. The byte counters below still advance
  // by everything that was read, since they follow the position in the data and not the number of
  // entries.
  symbuf_end = nbytes / symbol_size;
  symbuf_idx = 0;
  symbuf_left -= nbytes;
  symbuf_read += nbytes;
}

static void
stabs_seek (int sym_offset)
{
  // The move is relative to the current position. For the copy in memory that position is
  // symbuf_read, and symbuf_left shrinks by the same amount so that the end of the range stays
  // where it was; for a file, the caller must have sought to the start of the entries first.
  if (stabs_data != nullptr)
    {
      symbuf_read += sym_offset;
      symbuf_left -= sym_offset;
    }
  else
    bfd_seek (symfile_bfd, sym_offset, SEEK_CUR);
}

/* The next entry of the buffer, refilled when it is used up.  */

static void
next_nlist (struct internal_nlist *nlist)
{
  if (symbuf_idx == symbuf_end)
    fill_symbuf (symfile_bfd);

  // An entry is 12 bytes: the string offset in bytes 0 to 3, the type in byte 4, the descriptor in
  // bytes 6 and 7 and the value in bytes 8 to 11. Byte 5 is skipped and n_other set to zero.
  // Multi-byte fields are read in the byte order of the file's header.
  const bfd_byte *raw = symbuf + symbuf_idx * symbol_size;
  symbuf_idx++;

  nlist->n_strx = bfd_h_get_32 (symfile_bfd, raw);
  nlist->n_type = raw[4];
  nlist->n_other = 0;
  nlist->n_desc = bfd_h_get_16 (symfile_bfd, raw + 6);
  // Targets whose addresses are sign-extended need the 32-bit value widened as signed: 0x80001000
  // becomes 0xffffffff80001000 there, and stays 0x80001000 elsewhere.
  if (bfd_get_sign_extend_vma (symfile_bfd) > 0)
    nlist->n_value = (CORE_ADDR) (LONGEST) (int32_t)
      bfd_h_get_32 (symfile_bfd, raw + 8);
  else
    nlist->n_value = bfd_h_get_32 (symfile_bfd, raw + 8);
}

/* The name of NLIST, or a stand-in when its offset is outside the
   string table.  */

static const char *
set_namestring (struct objfile *objfile, const struct internal_nlist *nlist)
{
  // The n_strx of an entry is relative to its unit, and the base makes it an offset into the whole
  // table. With a base of 100 and an n_strx of 5 the name starts at byte 105. A sum that wrapped
  // round would be smaller than n_strx, which the first half of the test below catches.
  unsigned long offset = nlist->n_strx + file_string_table_offset;

  if (offset < nlist->n_strx
      || offset >= (unsigned long) stringtab_size_global)
    {
      complaint (_("bad string table offset in symbol %d"), symnum);
      return _("<bad string table offset>");
    }
  return stringtab_global + offset;
}

/* The text of the next entry, for strings continued there.  */

static const char *
dbx_next_symbol_text (struct objfile *objfile)
{
  // Consumes an entry from the same buffer as the main loops, so symnum has to advance with it.
  // The first pass computes table offsets as symnum * symbol_size, and the second pass stops on
  // the count of entries; both would drift by one entry for each continuation otherwise.
  struct internal_nlist nlist;

  next_nlist (&nlist);
  symnum++;
  objfile->stats.n_stabs++;
  return set_namestring (objfile, &nlist);
}

/* The include-file table of the object file.  */

static void
add_new_header_file (struct objfile *objfile, const char *name, int instance)
{
  /* The stabs of other formats have no record of their own yet.  */
  struct dbx_symfile_info *info = dbx_objfile_info (objfile);
  if (info == nullptr)
    info = dbx_objfile_data_key.emplace (objfile);

  // The capacity starts at 10 and then doubles to 20, 40 and so on. Growing may move the array,
  // which is why entries are passed around by index, as in the add_this_object_header_file call
  // below, and not by address.
  if (info->n_header_files == info->n_allocated_header_files)
    {
      info->n_allocated_header_files
	= info->n_allocated_header_files == 0
	  ? 10 : info->n_allocated_header_files * 2;
      info->header_files
	= XRESIZEVEC (struct header_file, info->header_files,
		      info->n_allocated_header_files);
    }

  int i = info->n_header_files++;
  struct header_file *hfile = &info->header_files[i];
  // The entry takes its own copy of the name and a zeroed vector of 10 type slots, so that a type
  // number not yet defined reads as null. Both are released by the destructor of dbx_symfile_info.
  hfile->name = xstrdup (name);
  hfile->instance = instance;
  hfile->length = 10;
  hfile->vector = XCNEWVEC (struct type *, 10);

  add_this_object_header_file (i);
}

static void
add_old_header_file (struct objfile *objfile, const char *name, int instance)
{
  // Finds the entry an earlier inclusion made and refers the current unit to it, so that both
  // share the same types. The earlier unit must have been read already; dbx_expand_psymtab
  // guarantees this by expanding dependencies first. Without a record the loop does not run and
  // the complaint is issued.
  struct dbx_symfile_info *info = dbx_objfile_info (objfile);

  for (int i = 0; info != nullptr && i < info->n_header_files; i++)
    if (filename_cmp (info->header_files[i].name, name) == 0
	&& info->header_files[i].instance == instance)
      {
	add_this_object_header_file (i);
	return;
      }

  complaint (_("\"repeated\" header file %s not previously seen, "
	       "at symtab pos %d"),
	     name, symnum);
}

/* The first pass.  */

static void
record_minimal_symbol (minimal_symbol_reader &reader, const char *name,
		       CORE_ADDR address, enum minimal_symbol_type ms_type,
		       int section, struct objfile *objfile)
{
  // Only text symbols lower the bound, since it is used at the end of the first pass as the start
  // of the text when the last table's upper address is worked out.
  if ((ms_type == mst_text || ms_type == mst_file_text)
      && address < lowest_text_address)
    lowest_text_address = address;

  reader.record_full (name, true, address, ms_type, section);
}

/* The minimal symbol of the function a stabs string names, in FILENAME
   first.  */

static bound_minimal_symbol
find_stab_function (const char *namestring, const char *filename,
		    struct objfile *objfile)
{
  // The stabs string has the form "name:descriptor", so "main:F1" is looked up as "main". The
  // order of the lookups is the plain name in FILENAME, the name with an underscore in FILENAME,
  // and then both again without a file, which lets a match in the right file win over a namesake
  // elsewhere. The result's minsym is null if all of them fail.
  const char *colon = strchr (namestring, ':');
  std::string name = colon == nullptr
    ? std::string (namestring) : std::string (namestring, colon);

  bound_minimal_symbol msym
    = lookup_minimal_symbol (name.c_str (), filename, objfile);
  if (msym.minsym == nullptr)
    {
      /* Fortran compilers append an underscore.  */
      std::string fortran = name + "_";
      msym = lookup_minimal_symbol (fortran.c_str (), filename, objfile);
      if (msym.minsym == nullptr && filename != nullptr)
	{
	  msym = lookup_minimal_symbol (name.c_str (), nullptr, objfile);
	  if (msym.minsym == nullptr)
	    msym = lookup_minimal_symbol (fortran.c_str (), nullptr,
					  objfile);
	}
    }
  return msym;
}

// Opens a table at byte offset LDSYMOFF and records in its symloc all the reader state needed to
// come back to it later. The length stays zero until dbx_end_psymtab supplies it, and the two
// function pointers are what lets the generic symbol table code read the table on demand.
static legacy_psymtab *
start_psymtab (psymtab_storage *partial_symtabs, struct objfile *objfile,
	       const char *filename, CORE_ADDR textlow, int ldsymoff)
{
  legacy_psymtab *result = new legacy_psymtab (filename, partial_symtabs,
					       objfile->per_bfd, textlow);

  struct symloc *loc = XOBNEW (&objfile->objfile_obstack, struct symloc);
  memset (loc, 0, sizeof (*loc));
  result->read_symtab_private = loc;
  loc->ldsymoff = ldsymoff;
  loc->symbol_size = symbol_size;
  loc->symbol_offset = symbol_table_offset;
  loc->string_offset = 0;
  loc->file_string_offset = file_string_table_offset;
  loc->pst_language = psymtab_language;
  result->legacy_read_symtab = dbx_read_symtab;
  result->legacy_expand_psymtab = dbx_expand_psymtab;
  return result;
}

// Closes a table: fixes its byte length and upper address, records its dependencies, and makes a
// small dependent table for each include file. The return value is null when the table was empty
// and has been discarded, so PST itself must not be used after the call.
legacy_psymtab *
dbx_end_psymtab (struct objfile *objfile, psymtab_storage *partial_symtabs,
		 legacy_psymtab *pst, const char **include_list,
		 int num_includes, int capping_symbol_offset,
		 CORE_ADDR capping_text, legacy_psymtab **dependency_list,
		 int number_dependencies, int textlow_not_set)
{
  struct vornarch *vornarch = objfile->arch ();
  struct symloc *loc = symloc_of (pst);

  // The length is the distance from the table's first entry to the entry that ended it, which is
  // not included. A table from entry 10 to entry 30 has offset 120 and length 360 - 120 = 240. A
  // capping offset of -1 leaves the length at zero.
  if (capping_symbol_offset != -1)
    loc->ldsymlen = capping_symbol_offset - loc->ldsymoff;
  pst->set_text_high (capping_text);

  /* Without function addresses in the stabs, the bounds of the tables
     come from their neighbours.  */
  if (vornarch_sofun_address_maybe_missing (vornarch))
    {
      // A table for which no function address was found gets an empty range at its upper bound.
      // Otherwise its known lower bound serves as the upper bound of tables that have a start but
      // no end yet.
      if (textlow_not_set)
	pst->set_text_low (pst->raw_text_high ());
      else
	for (partial_symtab *p1 = partial_symtabs->psymtabs; p1 != nullptr;
	     p1 = p1->next)
	  if (p1 != pst && p1->text_low_valid && !p1->text_high_valid)
	    p1->set_text_high (pst->raw_text_low ());
    }

  pst->end ();

  pst->number_of_dependencies = number_dependencies;
  if (number_dependencies > 0)
    {
      // The caller reuses its list for the next table, so the pointers are copied to storage that
      // lives as long as the partial symbol tables.
      pst->dependencies
	= XOBNEWVEC (partial_symtabs->obstack (), partial_symtab *,
		     number_dependencies);
      for (int i = 0; i < number_dependencies; i++)
	pst->dependencies[i] = dependency_list[i];
    }
  else
    pst->dependencies = nullptr;

  /* A position in an include file expands the file that included it.  */
  for (int i = 0; i < num_includes; i++)
    {
      legacy_psymtab *subpst
	= new legacy_psymtab (include_list[i], partial_symtabs,
			      objfile->per_bfd);
      struct symloc *subloc = XOBNEW (&objfile->objfile_obstack,
				      struct symloc);
      // Zeroing leaves ldsymlen at 0, which marks a table without entries of its own. Reading it
      // does nothing but expand its one dependency, the table of the including source file.
      memset (subloc, 0, sizeof (*subloc));
      subpst->read_symtab_private = subloc;
      subloc->pst_language = loc->pst_language;

      subpst->dependencies
	= XOBNEW (partial_symtabs->obstack (), partial_symtab *);
      subpst->dependencies[0] = pst;
      subpst->number_of_dependencies = 1;
      subpst->legacy_read_symtab = pst->legacy_read_symtab;
      subpst->legacy_expand_psymtab = pst->legacy_expand_psymtab;
    }

  // A table with line numbers is kept even when it has no symbols, because its lines are still
  // wanted. One with includes must be kept too, since the tables made above point at it.
  if (num_includes == 0
      && number_dependencies == 0
      && pst->global_psymbols.empty ()
      && pst->static_psymbols.empty ()
      && !has_line_numbers)
    {
      /* Nothing to read in it.  */
      partial_symtabs->discard_psymtab (pst);
      pst = nullptr;
    }
  return pst;
}

/* The open table and the lists of its includes and dependencies.  */
struct first_pass
{
  psymtab_storage *storage = nullptr;
  struct objfile *objfile = nullptr;
  legacy_psymtab *pst = nullptr;
  std::vector<const char *> includes;
  std::vector<legacy_psymtab *> dependencies;
  int textlow_not_set = 1;

  // Ends the open table, which must not be null, and resets everything that is collected per
  // table. The result of dbx_end_psymtab can be ignored because pst is cleared whether or not the
  // table was kept. The storage of the two lists is reused, so the callee has to copy what it
  // keeps.
  void close (int capping_offset, CORE_ADDR capping_text, int not_set)
  {
    dbx_end_psymtab (objfile, storage, pst, includes.data (),
		     includes.size (), capping_offset, capping_text,
		     dependencies.data (), dependencies.size (), not_set);
    pst = nullptr;
    includes.clear ();
    dependencies.clear ();
    has_line_numbers = 0;
  }
};

/* The partial name of a stabs string: the text before its ":",
   canonical in C and C++.  */

static std::string_view
psymbol_name (const char *namestring, const char *colon,
	      struct objfile *objfile)
{
  // COLON must point into NAMESTRING. The view returned refers either to a canonical copy on the
  // object file's obstack or to the string table itself, never to the local string, so it stays
  // valid after the return.
  std::string text (namestring, colon - namestring);
  vorn::unique_xmalloc_ptr<char> canon;

  if (psymtab_language == language_cplus)
    canon = cp_canonicalize_string (text.c_str ());
  else if (psymtab_language == language_c)
    canon = c_canonicalize_name (text.c_str ());
  if (canon != nullptr)
    {
      const char *copy = obstack_strdup (&objfile->objfile_obstack,
					 canon.get ());
      return std::string_view (copy);
    }
  return std::string_view (namestring, colon - namestring);
}

/* The partial symbols of the enumerators of a type text at P.  */

static void
scan_enumerators (first_pass &pass, const char *p)
{
  // Skips the type number and the "=" to reach the letter of the type. For
  // "Color:T1=eRED:0,GREEN:1,;" the caller passes "1=eRED:0,GREEN:1,;"; the loop stops at "e", and
  // the names RED and GREEN are then taken in turn until the ";". Any letter other than "e" is not
  // an enumeration and ends the scan.
  while ((*p >= '0' && *p <= '9') || *p == '(' || *p == ')' || *p == ','
	 || *p == '=')
    p++;
  if (*p++ != 'e')
    return;

  /* A leading member of one compiler, "-" up to its ":".  */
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
      // The string is continued in the next entry. This is tested where an enumerator would begin,
      // and the rest of the list is then read from the new text.
      if (*p == '\\' || (*p == '?' && p[1] == '\0'))
	p = next_symbol_text_func (pass.objfile);

      const char *q = p;
      while (*q != '\0' && *q != ':')
	q++;
      if (pass.pst != nullptr)
	pass.pst->add_psymbol (std::string_view (p, q - p), true,
			       VAR_DOMAIN, LOC_CONST, -1,
			       psymbol_placement::STATIC, 0,
			       psymtab_language, pass.storage, pass.objfile);
      else
	complaint (_("enum constant `%*s' appears to be defined "
		     "outside of all compilation units"),
		   (int) (q - p), p);

      /* The value, up to the next ",".  */
      p = q;
      // The value is not recorded, only stepped over: the partial symbol just needs to say that
      // the name exists, and the second pass reads the constant itself.
      while (*p != '\0' && *p != ',')
	p++;
      if (*p != '\0')
	p++;
    }
}

/* One stab with a descriptor: the partial symbol it names.  */

static void
scan_symbol_descriptor (first_pass &pass, struct internal_nlist &nlist,
			const char *namestring, int data_sect_index,
			CORE_ADDR &last_function_start)
{
  struct objfile *objfile = pass.objfile;
  struct vornarch *vornarch = objfile->arch ();
  legacy_psymtab *pst = pass.pst;

  /* A function end: its size or its end address.  */
  if (nlist.n_type == N_FUN && *namestring == '\0')
    {
      if (pst != nullptr)
	{
	  // The value is the size of the function, counted from the start that the last "f" or "F"
	  // descriptor left in last_function_start. A function at 0x1000 with size 0x40 raises the
	  // upper bound to 0x1040; a bound that is already higher is kept, so functions may come in
	  // any order.
	  CORE_ADDR valu = nlist.n_value + last_function_start;
	  if (pst->raw_text_high () == 0 || valu > pst->raw_text_high ())
	    pst->set_text_high (valu);
	}
      return;
    }

  const char *p = strchr (namestring, ':');
  if (p == nullptr)
    return;

  std::string_view name = psymbol_name (namestring, p, objfile);
  int name_len = name.size ();
  const char *name_text = name.data ();

  switch (p[1])
    {
    case 'S':
      if (pst != nullptr)
	pst->add_psymbol (name, true, VAR_DOMAIN, LOC_STATIC,
			  data_sect_index, psymbol_placement::STATIC,
			  nlist.n_value, psymtab_language, pass.storage,
			  objfile);
      else
	complaint (_("static `%*s' appears to be defined outside of all "
		     "compilation units"), name_len, name_text);
      return;

    case 'G':
      if (pst != nullptr)
	pst->add_psymbol (name, true, VAR_DOMAIN, LOC_STATIC,
			  data_sect_index, psymbol_placement::GLOBAL,
			  nlist.n_value, psymtab_language, pass.storage,
			  objfile);
      else
	complaint (_("global `%*s' appears to be defined outside of all "
		     "compilation units"), name_len, name_text);
      return;

    case 'T':
      /* A blank name is a nameless tag.  */
      if (p >= namestring + 2
	  || (p == namestring + 1 && namestring[0] != ' '))
	{
	  if (pst != nullptr)
	    pst->add_psymbol (name, true, STRUCT_DOMAIN, LOC_TYPEDEF, -1,
			      psymbol_placement::STATIC, 0, psymtab_language,
			      pass.storage, objfile);
	  else
	    complaint (_("enum, struct, or union `%*s' appears to be "
			 "defined outside of all compilation units"),
		       name_len, name_text);
	  // The pair "Tt" defines a tag and a typedef of the same name, so the name is entered in both
	  // domains. Stepping over the "t" is needed so that scan_enumerators below starts at the type
	  // number.
	  if (p[2] == 't')
	    {
	      if (pst != nullptr)
		pst->add_psymbol (name, true, VAR_DOMAIN, LOC_TYPEDEF, -1,
				  psymbol_placement::STATIC, 0,
				  psymtab_language, pass.storage, objfile);
	      else
		complaint (_("typedef `%*s' appears to be defined outside "
			     "of all compilation units"),
			   name_len, name_text);
	      p += 1;
	    }
	}
      // This runs for nameless tags as well: an enumeration without a tag still introduces its
      // enumerators into the surrounding scope.
      scan_enumerators (pass, p + 2);
      return;

    case 't':
      if (p != namestring)
	{
	  if (pst != nullptr)
	    pst->add_psymbol (name, true, VAR_DOMAIN, LOC_TYPEDEF, -1,
			      psymbol_placement::STATIC, 0, psymtab_language,
			      pass.storage, objfile);
	  else
	    complaint (_("typename `%*s' appears to be defined outside of "
			 "all compilation units"), name_len, name_text);
	}
      scan_enumerators (pass, p + 2);
      return;

    case 'c':
      if (pst != nullptr)
	pst->add_psymbol (name, true, VAR_DOMAIN, LOC_CONST, -1,
			  psymbol_placement::STATIC, 0, psymtab_language,
			  pass.storage, objfile);
      else
	complaint (_("constant `%*s' appears to be defined outside of all "
		     "compilation units"), name_len, name_text);
      return;

    case 'f':
    case 'F':
      {
	if (pst == nullptr)
	  {
	    std::string fname (namestring, p - namestring);
	    complaint (_("function `%s' appears to be defined outside of "
			 "all compilation units"), fname.c_str ());
	    return;
	  }

	CORE_ADDR valu = nlist.n_value;
	// On these targets a zero address means that the compiler left it out, and the minimal symbol
	// of the same name supplies it. If there is none, the address stays zero, and the test below
	// keeps it from lowering a bound that was already set.
	if (valu == 0 && vornarch_sofun_address_maybe_missing (vornarch))
	  {
	    bound_minimal_symbol minsym
	      = find_stab_function (namestring, pst->filename, objfile);
	    if (minsym.minsym != nullptr)
	      valu = minsym.minsym->value_raw_address ();
	  }

	/* Functions of reordered executables may lie outside the bounds
	   of their N_SO.  */
	if (pass.textlow_not_set
	    || (valu < pst->raw_text_low () && valu != 0))
	  pst->set_text_low (valu);
	// From here on the table has a lower bound of its own, which tells dbx_end_psymtab not to
	// replace it with the upper bound.
	pass.textlow_not_set = 0;

	last_function_start = valu;
	pst->add_psymbol (name, true, VAR_DOMAIN, LOC_BLOCK,
			  SECT_OFF_TEXT (objfile),
			  p[1] == 'F' ? psymbol_placement::GLOBAL
				      : psymbol_placement::STATIC,
			  valu, psymtab_language, pass.storage, objfile);
	return;
      }

      /* Statics of local scope, continuations, nested C++ names and
	 reference definitions.  */
    case 'V':
    case '(':
    case '0': case '1': case '2': case '3': case '4':
    case '5': case '6': case '7': case '8': case '9':
    case '-':
    case '#':
    case ':':
      return;

    default:
      complaint (_("unknown symbol descriptor `%c'"), p[1]);
      return;
    }
}

/* Whether NAME, without the file format's leading character, is a
   virtual table's.  */

static bool
is_vtable_minsym (const char *name, bfd *abfd)
{
  // Some formats put a character such as "_" in front of each symbol. At most one is removed
  // before the test, and an empty name is left as it is.
  char leading = bfd_get_symbol_leading_char (abfd);
  if (*name != '\0' && *name == leading)
    name++;
  return is_vtable_name (name);
}

static void
read_dbx_symtab (minimal_symbol_reader &reader,
		 psymtab_storage *partial_symtabs, struct objfile *objfile)
{
  struct vornarch *vornarch = objfile->arch ();
  struct dbx_symfile_info *info = dbx_objfile_info (objfile);
  bfd *abfd = objfile->obfd.get ();
  struct internal_nlist nlist;
  CORE_ADDR last_function_start = 0;
  int past_first_source_file = 0;
  const char *dirname_nso = nullptr;
  int first_so_symnum = 0;
  // Any value other than -1 would do here: with -1 an N_SO at entry 0 would look like the second
  // of a group, because the test compares against symnum - 1.
  int prev_so_symnum = -10;
  int data_sect_index;

  file_string_table_offset = 0;
  next_file_string_table_offset = 0;
  stringtab_global = info->stringtab;
  stringtab_size_global = info->stringtab_size;

  first_pass pass;
  pass.storage = partial_symtabs;
  pass.objfile = objfile;
  pass.includes.reserve (30);
  pass.dependencies.reserve (30);

  std::vector<header_file_location> bincls;
  std::vector<header_file_location> *saved_bincl_list = bincl_list;
  // N_EXCL entries may name a header recorded while an earlier table was open, so the list spans
  // the whole pass and is not reset per table. The guard restores the former pointer on every way
  // out, errors included, so that it cannot be left aimed at the local vector.
  bincl_list = &bincls;
  struct restore_bincls
  {
    std::vector<header_file_location> *saved;
    ~restore_bincls () { bincl_list = saved; }
  } restore { saved_bincl_list };

  set_last_source_file (nullptr);
  lowest_text_address = (CORE_ADDR) -1;
  symfile_bfd = abfd;
  next_symbol_text_func = dbx_next_symbol_text;
  has_line_numbers = 0;
  // Equal values make the first next_nlist call fill the buffer from the position the caller has
  // set up.
  symbuf_end = symbuf_idx = 0;

  // Symbols with static storage are given the data section's index; a file without one falls back
  // on the uninitialized data and then on the read-only data. An index of -1 means that the
  // section does not exist.
  data_sect_index = objfile->sect_index_data;
  if (data_sect_index == -1)
    data_sect_index = SECT_OFF_BSS (objfile);
  if (data_sect_index == -1)
    data_sect_index = SECT_OFF_RODATA (objfile);

  // The loop is bounded by the number of entries and not by the buffer, which may hold bytes from
  // beyond the table when it is filled straight from the file. The counter is shared with
  // dbx_next_symbol_text, which advances it for continuation entries.
  for (symnum = 0; symnum < info->symcount; symnum++)
    {
      QUIT;
      next_nlist (&nlist);

      if (nlist.n_type == N_SLINE)
	{
	  // Line entries are passed over at once, before the statistics and the switch. All the first
	  // pass needs from them is that the open table has some, which keeps dbx_end_psymtab from
	  // discarding it.
	  has_line_numbers = 1;
	  continue;
	}

      objfile->stats.n_stabs++;

      const char *namestring;
      switch (nlist.n_type)
	{
	case N_UNDF:
	  if (processing_acc_compilation && nlist.n_strx == 1)
	    {
	      /* The entries of the next file have their own string
		 offsets.  */
	      past_first_source_file = 1;
	      // Each unit's header entry gives the size of that unit's strings in its value. With
	      // sizes 100 and 60, the first header sets the base to 0 and the next base to 100, and
	      // the second sets them to 100 and 160.
	      file_string_table_offset = next_file_string_table_offset;
	      unsigned int next = next_file_string_table_offset
				  + (unsigned int) nlist.n_value;
	      // The addition is done in unsigned arithmetic, so a result below the starting value
	      // means that it wrapped round; later names would then be looked up in the wrong place.
	      if (next < next_file_string_table_offset)
		error (_("string table offset backs up at %d"), symnum);
	      next_file_string_table_offset = next;
	    }
	  continue;

	case N_UNDF | N_EXT:
	case N_ABS:
	case N_INDR:
	case N_INDR | N_EXT:
	case N_SETA: case N_SETA | N_EXT:
	case N_SETT: case N_SETT | N_EXT:
	case N_SETD: case N_SETD | N_EXT:
	case N_SETB: case N_SETB | N_EXT:
	case N_SETV:
	case N_NBDATA:
	case N_NBBSS:
	  continue;

	case N_ABS | N_EXT:
	  namestring = set_namestring (objfile, &nlist);
	  record_minimal_symbol (reader, namestring, nlist.n_value, mst_abs,
				 -1, objfile);
	  continue;

	case N_TEXT:
	case N_FN_SEQ:
	case N_FN:
	case N_NBTEXT:
	  {
	    namestring = set_namestring (objfile, &nlist);
	    size_t len = strlen (namestring);
	    // Names such as "-lc" or "crt0.o" mark the start of a library or object file and are not
	    // functions. They end the table that is open, if their address is not below its start, and
	    // are not recorded as minimal symbols. The length test keeps a symbol called just ".o" out
	    // of this case.
	    bool object_start
	      = (namestring[0] == '-' && namestring[1] == 'l')
		|| (len > 2 && strcmp (namestring + len - 2, ".o") == 0);
	    if (object_start)
	      {
		if (past_first_source_file && pass.pst != nullptr
		    && nlist.n_value >= pass.pst->raw_text_low ())
		  pass.close (symnum * symbol_size,
			      std::max (nlist.n_value,
					pass.pst->raw_text_high ()),
			      pass.textlow_not_set);
		else
		  past_first_source_file = 1;
	      }
	    else
	      record_minimal_symbol (reader, namestring, nlist.n_value,
				     mst_file_text, SECT_OFF_TEXT (objfile),
				     objfile);
	  }
	  continue;

	case N_TEXT | N_EXT:
	  namestring = set_namestring (objfile, &nlist);
	  record_minimal_symbol (reader, namestring, nlist.n_value, mst_text,
				 SECT_OFF_TEXT (objfile), objfile);
	  continue;

	case N_DATA:
	  {
	    namestring = set_namestring (objfile, &nlist);
	    // A local data symbol is normally private to its file, but "__DYNAMIC" and virtual tables
	    // are recorded as mst_data, the same kind that external data symbols get.
	    enum minimal_symbol_type type = mst_file_data;
	    if (strcmp (namestring, "__DYNAMIC") == 0
		|| is_vtable_minsym (namestring, abfd))
	      type = mst_data;
	    record_minimal_symbol (reader, namestring, nlist.n_value, type,
				   SECT_OFF_DATA (objfile), objfile);
	  }
	  continue;

	case N_DATA | N_EXT:
	case N_SETV | N_EXT:
	  namestring = set_namestring (objfile, &nlist);
	  record_minimal_symbol (reader, namestring, nlist.n_value, mst_data,
				 SECT_OFF_DATA (objfile), objfile);
	  continue;

	case N_BSS:
	  namestring = set_namestring (objfile, &nlist);
	  record_minimal_symbol (reader, namestring, nlist.n_value,
				 mst_file_bss, SECT_OFF_BSS (objfile),
				 objfile);
	  continue;

	case N_BSS | N_EXT:
	  namestring = set_namestring (objfile, &nlist);
	  record_minimal_symbol (reader, namestring, nlist.n_value, mst_bss,
				 SECT_OFF_BSS (objfile), objfile);
	  continue;

	case N_NBTEXT | N_EXT:
	case N_NBDATA | N_EXT:
	case N_NBBSS | N_EXT:
	  namestring = set_namestring (objfile, &nlist);
	  record_minimal_symbol (reader, namestring, nlist.n_value,
				 mst_unknown, -1, objfile);
	  continue;

	case N_SO:
	  {
	    // The flag is about to describe the unit that starts here, yet the table closed below
	    // belongs to the unit before, so its old value has to be saved first.
	    int prev_textlow_not_set = pass.textlow_not_set;
	    CORE_ADDR valu = nlist.n_value;

	    if (valu == 0 && vornarch_sofun_address_maybe_missing (vornarch))
	      pass.textlow_not_set = 1;
	    else
	      pass.textlow_not_set = 0;
	    past_first_source_file = 1;

	    // Adjacent N_SO entries form one group, typically a directory and then a file. With the
	    // directory at entry 10 and the file at entry 11, only entry 10 closes the previous table,
	    // and the new one starts at offset 10 * 12 = 120, so that the second pass sees the
	    // directory too.
	    if (prev_so_symnum != symnum - 1)
	      {
		/* The first N_SO of a group.  */
		first_so_symnum = symnum;
		if (pass.pst != nullptr)
		  pass.close (symnum * symbol_size,
			      std::max (valu, pass.pst->raw_text_high ()),
			      prev_textlow_not_set);
	      }
	    prev_so_symnum = symnum;

	    namestring = set_namestring (objfile, &nlist);
	    // An empty name marks the end of a unit. The open table has been closed above, and no new
	    // one is started until an N_SO with a file name arrives.
	    if (*namestring == '\0')
	      continue;

	    /* A directory name comes before the file name.  */
	    if (*lbasename (namestring) == '\0')
	      {
		dirname_nso = namestring;
		continue;
	      }

	    if (pass.pst == nullptr)
	      {
		psymtab_language = deduce_language_from_filename (namestring);
		pass.pst = start_psymtab (partial_symtabs, objfile,
					  namestring, valu,
					  first_so_symnum * symbol_size);
		pass.pst->dirname = dirname_nso;
		dirname_nso = nullptr;
	      }
	  }
	  continue;

	case N_BINCL:
	  {
	    namestring = set_namestring (objfile, &nlist);
	    enum language lang = deduce_language_from_filename (namestring);
	    // A header whose name suggests C does not turn a C++ unit into a C one, since its
	    // declarations are still compiled as C++. The change affects the names scanned after it;
	    // the language stored in the table's symloc was fixed when the table was opened.
	    if (lang != language_unknown
		&& !(lang == language_c && psymtab_language == language_cplus))
	      psymtab_language = lang;

	    if (pass.pst == nullptr)
	      {
		complaint (_("N_BINCL %s not in entries for any file, at "
			     "symtab pos %d"),
			   namestring, symnum);
		continue;
	      }
	    // Recorded with the table that holds the header's definitions, so that a later N_EXCL with
	    // the same name and value can find that table and depend on it.
	    bincl_list->push_back ({ namestring, (int) nlist.n_value,
				     pass.pst });
	    pass.includes.push_back (namestring);
	  }
	  continue;

	case N_SOL:
	  {
	    namestring = set_namestring (objfile, &nlist);
	    enum language lang = deduce_language_from_filename (namestring);
	    if (lang != language_unknown
		&& !(lang == language_c && psymtab_language == language_cplus))
	      psymtab_language = lang;

	    // The compiler also emits this entry on returning from a header to the main source file,
	    // which is not an include of itself. Returning to a header that is listed already must not
	    // list it twice either.
	    if (pass.pst != nullptr
		&& filename_cmp (namestring, pass.pst->filename) == 0)
	      continue;
	    bool seen = false;
	    for (const char *inc : pass.includes)
	      if (filename_cmp (namestring, inc) == 0)
		seen = true;
	    if (!seen)
	      pass.includes.push_back (namestring);
	  }
	  continue;

	case N_EXCL:
	  {
	    namestring = set_namestring (objfile, &nlist);
	    legacy_psymtab *needed = nullptr;
	    bool found = false;
	    // The header's text was left out here because an earlier unit has the same expansion. That
	    // unit's table must be read before this one, as the types are numbered in the header's own
	    // vector, so it is added to the dependencies, once, and not when it is the open table
	    // itself.
	    for (const header_file_location &bincl : *bincl_list)
	      if (bincl.instance == (int) nlist.n_value
		  && strcmp (bincl.name, namestring) == 0)
		{
		  needed = bincl.pst;
		  found = true;
		  break;
		}
	    if (!found)
	      {
		complaint (_("\"repeated\" header file %s not previously "
			     "seen, at symtab pos %d"),
			   namestring, symnum);
		continue;
	      }
	    if (needed == pass.pst)
	      continue;
	    bool listed = false;
	    for (legacy_psymtab *dep : pass.dependencies)
	      if (dep == needed)
		listed = true;
	    if (!listed)
	      pass.dependencies.push_back (needed);
	  }
	  continue;

	case N_ENDM:
	  if (pass.pst != nullptr
	      && vornarch_sofun_address_maybe_missing (vornarch))
	    pass.close (symnum * symbol_size, 0, pass.textlow_not_set);
	  continue;

	case N_GSYM: case N_FUN: case N_STSYM: case N_LCSYM: case N_ROSYM:
	case N_PC: case N_M2C: case N_LSYM: case N_SCOPE: case N_NBSTS:
	case N_NBLCS:
	  namestring = set_namestring (objfile, &nlist);
	  scan_symbol_descriptor (pass, nlist, namestring, data_sect_index,
				  last_function_start);
	  continue;

	case N_FNAME: case N_MAIN: case N_BNSYM: case N_NSYMS: case N_OBJ:
	case N_OPT: case N_RSYM: case N_DSLINE: case N_BSLINE: case N_DEFD:
	case N_ENSYM: case N_EHDECL: case N_CATCH: case N_SSYM: case N_ALIAS:
	case N_PSYM: case N_EINCL: case N_ENTRY: case N_LBRAC: case N_PATCH:
	case N_RBRAC: case N_BCOMM: case N_ECOMM: case N_ECOML: case N_LENG:
	  continue;

	default:
	  complaint (_("unknown symbol type %s"), hex_string (nlist.n_type));
	  continue;
	}
    }

  if (pass.pst != nullptr)
    {
      // The last table has no following entry to bound it. Its end is taken as the start of the
      // text plus the size of the text: with a lowest symbol at 0x1000 and a size of 0x800 that is
      // 0x1800, unless a function already reached further.
      CORE_ADDR text_end
	= (lowest_text_address == (CORE_ADDR) -1
	   ? info->text_addr : lowest_text_address) + info->text_size;
      pass.close (symnum * symbol_size,
		  std::max (pass.pst->raw_text_high (), text_end),
		  pass.textlow_not_set);
    }
}

static void
dbx_new_init (struct objfile *objfile)
{
  stabsread_new_init ();
  init_header_files ();
}

/* The a.out exec header: the positions of the symbols and strings.  */

static void
dbx_symfile_init (struct objfile *objfile)
{
  bfd *sym_bfd = objfile->obfd.get ();
  const char *name = bfd_get_filename (sym_bfd);
  struct dbx_symfile_info *info = dbx_objfile_data_key.emplace (objfile);

  info->text_section = bfd_get_section_by_name (sym_bfd, ".text");
  info->data_section = bfd_get_section_by_name (sym_bfd, ".data");
  info->bss_section = bfd_get_section_by_name (sym_bfd, ".bss");
  if (info->text_section == nullptr)
    error (_("Can't find .text section in symbol file"));
  info->text_addr = bfd_section_vma (info->text_section);
  info->text_size = bfd_section_size (info->text_section);

  /* The exec header: magic, text, data, bss, symbols, entry, text and
     data relocations, each 4 bytes.  */
  bfd_byte header[32];
  if (bfd_seek (sym_bfd, 0, SEEK_SET) != 0
      || bfd_bread (header, sizeof header, sym_bfd) != sizeof header)
    perror_with_name (name);
  ULONGEST text = bfd_h_get_32 (sym_bfd, header + 4);
  ULONGEST data = bfd_h_get_32 (sym_bfd, header + 8);
  ULONGEST syms = bfd_h_get_32 (sym_bfd, header + 16);
  ULONGEST trsize = bfd_h_get_32 (sym_bfd, header + 24);
  ULONGEST drsize = bfd_h_get_32 (sym_bfd, header + 28);
  file_ptr origin = sym_bfd->origin;

  info->symbol_size = 12;
  // An entry takes 12 bytes, so a symbol area of 240 bytes holds 20 of them. The string table
  // follows directly after the whole area.
  info->symcount = syms / 12;
  info->symtab_offset = 32 + text + data + trsize + drsize + origin;
  file_ptr stringtab_pos = info->symtab_offset + syms;

  info->stringtab = nullptr;
  info->stringtab_size = 0;

  bfd_byte size_temp[8];
  memset (size_temp, 0, sizeof size_temp);
  if (bfd_seek (sym_bfd, stringtab_pos, SEEK_SET) != 0)
    perror_with_name (name);
  // A file may end without any string table, in which case nothing is read and the size stays
  // zero, so that set_namestring rejects every offset. That differs from a failed read, which is
  // an error.
  bfd_size_type got = bfd_bread (size_temp, sizeof size_temp, sym_bfd);
  if (got == (bfd_size_type) -1)
    perror_with_name (name);
  if (got == 0)
    return;

  // The table begins with its own size, and that size includes the four bytes holding it. It is
  // therefore read again from the same position below, which lets the n_strx values index the
  // buffer without adjustment. Comparing with the file size first avoids a huge allocation for a
  // damaged file.
  ULONGEST size = bfd_h_get_32 (sym_bfd, size_temp);
  ULONGEST file_size = bfd_get_size (sym_bfd);
  if (size < 8 || size > file_size)
    error (_("ridiculous string table size (%d bytes)."), (int) size);

  /* One byte more, zero, so that no name runs past the table.  */
  info->stringtab = (char *) obstack_alloc (&objfile->objfile_obstack,
					    size + 1);
  info->stringtab[size] = '\0';
  info->stringtab_size = size;
  objfile->stats.sz_strtab += size;
  if (bfd_seek (sym_bfd, stringtab_pos, SEEK_SET) != 0
      || bfd_bread (info->stringtab, size, sym_bfd) != size)
    perror_with_name (name);
}

static void
dbx_symfile_read (struct objfile *objfile, symfile_add_flags symfile_flags)
{
  bfd *sym_bfd = objfile->obfd.get ();
  struct dbx_symfile_info *info = dbx_objfile_info (objfile);

  symfile_relocatable = (bfd_get_file_flags (sym_bfd) & HAS_RELOC) != 0;

  if (bfd_seek (sym_bfd, info->symtab_offset, SEEK_SET) < 0)
    perror_with_name (objfile_name (objfile));

  symbol_size = info->symbol_size;
  symbol_table_offset = info->symtab_offset;
  /* The buffer is decoded in entries of this size.  */
  vorn_assert (symbol_size == 12);

  scoped_free_pendings free_pending;

  minimal_symbol_reader reader (objfile);

  // The object file's list of symbol readers takes over psf, and the storage of the partial tables
  // is shared with it. Both have to exist before the scan, which adds tables to that storage as it
  // goes.
  psymbol_functions *psf
    = new psymbol_functions (std::make_shared<psymtab_storage> ());
  objfile->qf.emplace_front (psf);
  psymtab_storage *partial_symtabs = psf->get_partial_symtabs ();

  read_dbx_symtab (reader, partial_symtabs, objfile);

  // The minimal symbols gathered by the scan are handed to the object file here, after all entries
  // have been seen.
  reader.install ();
}

static void
dbx_symfile_finish (struct objfile *objfile)
{
  free_header_files ();
}

/* The second pass.  */

/* The state of the function being read.  */
static CORE_ADDR function_start_offset;
// Set by an N_FUN that names a function and used for two things: the address of the line entry
// that closes the function, and the address of the first line in units with
// processing_gcc_compilation equal to 2.
static CORE_ADDR last_function_start;
// Starts as 1, and is cleared when a function begins and set again by its first line entry, so at
// the end of a function it tells whether the function had any lines at all.
static int sline_found_in_function = 1;
static int n_opt_found;

void
cp_set_block_scope (const struct symbol *symbol, struct block *block,
		    struct obstack *obstack)
{
  // Only names that have a demangled form carry a scope. The scope is a prefix of that name with
  // no terminator of its own, hence the copy of exactly prefix_len characters on the obstack.
  if (symbol->demangled_name () != nullptr)
    {
      const char *name = symbol->demangled_name ();
      unsigned int prefix_len = cp_entire_prefix_len (name);

      block_set_scope (block, obstack_strndup (obstack, name, prefix_len),
		       obstack);
    }
}

/* Finish the function of scope CSTK, from its start to END.  */

static void
finish_function_block (const struct context_stack &cstk, CORE_ADDR end,
		       struct objfile *objfile)
{
  struct block *block = finish_block (cstk.name, cstk.old_blocks, nullptr,
				      cstk.start_addr, end);
  if (block != nullptr && cstk.name != nullptr
      && cstk.name->language () == language_cplus)
    cp_set_block_scope (cstk.name, block, &objfile->objfile_obstack);
}

// Handles one entry of the second pass. Control runs through the switch, where many kinds adjust
// VALU for their section and jump to define_a_symbol, and then to the common end, which notes
// numbered references and remembers the type for the next call. The state that carries over
// between calls is the context stack, the function variables above and previous_stab_code, so
// entries have to be passed in file order.
void
process_one_symbol (int type, int desc, CORE_ADDR valu, const char *name,
		    const section_offsets &section_offsets,
		    struct objfile *objfile, enum language language)
{
  struct vornarch *vornarch = objfile->arch ();
  struct context_stack *newobj;

  /* Nothing counts before the first source file of a unit.  */
  if (get_last_source_file () == nullptr && type != N_SO)
    return;

  switch (type)
    {
    case N_FUN:
    case N_FNAME:
      if (*name == '\0')
	{
	  /* The end of a function: VALU is its size.  */
	  if (outermost_context_p ())
	    {
	      complaint (_("N_LBRAC/N_RBRAC symbol mismatch at symtab pos "
			   "%d"), symnum);
	      break;
	    }

	  if (sline_found_in_function)
	    {
	      CORE_ADDR addr = last_function_start + valu;
	      record_line (get_current_subfile (), 0,
			   vornarch_addr_bits_remove (vornarch, addr));
	    }

	  within_function = 0;
	  struct context_stack cstk = pop_context ();
	  finish_function_block (cstk, cstk.start_addr + valu, objfile);
	  /* Locals of no function before it belong to no block.  */
	  free_pending_list (cstk.locals);
	  // The next entries may belong to code whose values are already absolute, so the base for
	  // blocks and lines must not survive its function.
	  function_start_offset = 0;
	  break;
	}

      sline_found_in_function = 0;
      valu += section_offsets[SECT_OFF_TEXT (objfile)];
      valu = vornarch_addr_bits_remove (vornarch, valu);
      last_function_start = valu;
      goto define_a_symbol;

    case N_LBRAC:
      if (n_opt_found && desc == 1)
	break;
      // Block addresses are relative to the enclosing function: a value of 8 in a function at
      // 0x1000 opens a block at 0x1008. DESC is kept as the nesting depth, and the matching
      // N_RBRAC is checked against it.
      push_context (desc, valu + function_start_offset);
      break;

    case N_RBRAC:
      {
	if (n_opt_found && desc == 1)
	  break;
	valu += function_start_offset;

	if (outermost_context_p ())
	  {
	    complaint (_("N_LBRAC/N_RBRAC symbol mismatch at symtab pos %d"),
		       symnum);
	    break;
	  }

	struct context_stack cstk = pop_context ();
	if (desc != cstk.depth)
	  complaint (_("N_LBRAC/N_RBRAC symbol mismatch at symtab pos %d"),
		     symnum);

	// The symbols of a block come before its N_LBRAC, so at the closing entry they are in the
	// popped context and the current list should be empty. What is in the current list came after
	// the opening entry, has no block to go to, and is dropped before the saved list takes its
	// place.
	if (*get_local_symbols () != nullptr)
	  {
	    complaint (_("misplaced N_LBRAC entry; discarding local symbols "
			 "which have no enclosing block"));
	    free_pending_list (*get_local_symbols ());
	  }
	*get_local_symbols () = cstk.locals;

	// The function's own context is at depth 1. An inner pair leaves a depth above 1 and becomes a
	// block of its own if it has symbols; the outermost pair leaves depth 1, and its symbols stay
	// in the current list for the function's block, which is finished later.
	if (get_context_stack_depth () > 1)
	  {
	    if (*get_local_symbols () != nullptr)
	      {
		// Raising an end below its start is avoided by moving the start down instead, which leaves
		// an empty block rather than an inverted range.
		if (cstk.start_addr > valu)
		  {
		    complaint (_("block start larger than block end"));
		    cstk.start_addr = valu;
		  }
		finish_block (nullptr, cstk.old_blocks, nullptr,
			      cstk.start_addr, valu);
	      }
	  }
	else
	  within_function = 0;
      }
      break;

    case N_FN:
    case N_FN_SEQ:
      valu += section_offsets[SECT_OFF_TEXT (objfile)];
      break;

    case N_SO:
      valu += section_offsets[SECT_OFF_TEXT (objfile)];
      // The N_OPT marker holds for a single unit, so a new source file clears it.
      n_opt_found = 0;

      if (get_last_source_file () != nullptr)
	{
	  /* The first of two N_SOs was the directory.  */
	  if (previous_stab_code == N_SO)
	    {
	      patch_subfile_names (get_current_subfile (), name);
	      break;
	    }
	  // The address of this entry is the end of the unit before. That unit is completed before a
	  // new one is started, and an empty name stops right after this step.
	  end_compunit_symtab (valu, SECT_OFF_TEXT (objfile));
	  end_stabs ();
	}

      if (*name == '\0')
	break;

      function_start_offset = 0;
      start_stabs ();
      start_compunit_symtab (objfile, name, nullptr, valu, language);
      record_debugformat ("stabs");
      break;

    case N_SOL:
      valu += section_offsets[SECT_OFF_TEXT (objfile)];
      start_subfile (name);
      break;

    case N_BINCL:
      // The current source file is saved so that the matching N_EINCL can return to it. The header
      // is registered before its contents follow, because their type numbers refer to its entry.
      push_subfile ();
      add_new_header_file (objfile, name, valu);
      start_subfile (name);
      break;

    case N_EINCL:
      start_subfile (pop_subfile ());
      break;

    case N_EXCL:
      add_old_header_file (objfile, name, valu);
      break;

    case N_SLINE:
      valu += function_start_offset;

      /* The first line of a function of a "gcc2_compiled." unit is at
	 the function's start, not after its prologue.  */
      if (within_function && sline_found_in_function == 0)
	{
	  CORE_ADDR addr = processing_gcc_compilation == 2
			   ? last_function_start : valu;
	  record_line (get_current_subfile (), desc,
		       vornarch_addr_bits_remove (vornarch, addr));
	  sline_found_in_function = 1;
	}
      else
	record_line (get_current_subfile (), desc,
		     vornarch_addr_bits_remove (vornarch, valu));
      break;

    case N_BCOMM:
      common_block_start (name, objfile);
      break;

    case N_ECOMM:
      common_block_end (objfile);
      break;

    case N_STSYM:
    case N_LCSYM:
    case N_ROSYM:
      {
	const char *p = strchr (name, ':');
	if (p != nullptr && p[1] == 'S' && !symfile_relocatable)
	  /* The linker relocated it within the text.  */
	  valu += section_offsets[SECT_OFF_TEXT (objfile)];
	else if (type == N_STSYM)
	  valu += section_offsets[SECT_OFF_DATA (objfile)];
	else if (type == N_LCSYM)
	  {
	    // A file may have no such section, and the index is then negative and must not be used as
	    // a subscript.
	    if (SECT_OFF_BSS (objfile) >= 0)
	      valu += section_offsets[SECT_OFF_BSS (objfile)];
	  }
	else
	  valu += section_offsets[SECT_OFF_RODATA (objfile)];
      }
      goto define_a_symbol;

    case N_DSLINE:
      valu += section_offsets[SECT_OFF_DATA (objfile)];
      goto define_a_symbol;

    case N_BSLINE:
      if (SECT_OFF_BSS (objfile) >= 0)
	valu += section_offsets[SECT_OFF_BSS (objfile)];
      goto define_a_symbol;

    case N_ENTRY:
      valu += section_offsets[SECT_OFF_TEXT (objfile)];
      goto define_a_symbol;

    case N_OPT:
      if (strcmp (name, "gcc2_compiled.") == 0)
	processing_gcc_compilation = 2;
      else
	n_opt_found = 1;
      break;

    case N_MAIN:
      set_objfile_main_name (objfile, name, language_unknown);
      break;

    case N_OBJ:
    case N_ENDM:
    case N_ALIAS:
    case N_PATCH:
      break;

    case N_GSYM: case N_NSYMS: case N_NOMAP: case N_RSYM: case N_DEFD:
    case N_SSYM: case N_LSYM: case N_PSYM: case N_LENG:
      goto define_a_symbol;

    default:
      complaint (_("unknown symbol type %s"), hex_string (type));

    define_a_symbol:
      if (name != nullptr)
	{
	  const char *colon = strchr (name, ':');
	  // A name without a colon gets "?", which matches neither function letter, so it goes to
	  // define_symbol like an ordinary symbol.
	  int deftype = colon != nullptr ? colon[1] : '?';

	  if (deftype == 'f' || deftype == 'F')
	    {
	      /* A function start.  */
	      if (type == N_FUN
		  && valu == section_offsets[SECT_OFF_TEXT (objfile)]
		  && vornarch_sofun_address_maybe_missing (vornarch))
		{
		  bound_minimal_symbol minsym
		    = find_stab_function (name, get_last_source_file (),
					  objfile);
		  if (minsym.minsym != nullptr)
		    valu = minsym.value_address ();
		}

	      function_start_offset = valu;
	      within_function = 1;

	      // Depth above 1 means that a block of the previous function is still open. The new
	      // function is not defined then, since its context would be nested inside the old one.
	      if (get_context_stack_depth () > 1)
		{
		  complaint (_("unmatched N_LBRAC before symtab pos %d"),
			     symnum);
		  break;
		}

	      // Compilers that emit no end marker leave the previous function's context on the stack.
	      // It is finished here, and the start of the new function serves as its end.
	      if (!outermost_context_p ())
		{
		  struct context_stack cstk = pop_context ();
		  finish_function_block (cstk, valu, objfile);
		  free_pending_list (cstk.locals);
		}

	      newobj = push_context (0, valu);
	      newobj->name = define_symbol (valu, name, desc, type, objfile);
	    }
	  else
	    define_symbol (valu, name, desc, type, objfile);
	}
      break;
    }

  /* A name "#N=..." defines a numbered reference.  */
  if (name != nullptr && name[0] == '#')
    {
      const char *s = name;
      int refnum = symbol_reference_defined (&s);
      // A number that is already on the list keeps its first definition.
      if (refnum >= 0 && ref_search (refnum) == nullptr)
	ref_add (refnum, nullptr, name, valu);
    }

  previous_stab_code = type;
}

static void
read_ofile_symtab (struct objfile *objfile, legacy_psymtab *pst)
{
  struct symloc *loc = symloc_of (pst);
  int sym_offset = loc->ldsymoff;
  int sym_size = loc->ldsymlen;
  CORE_ADDR text_offset = objfile->text_section_offset ();
  CORE_ADDR text_low = pst->raw_text_low () + text_offset;
  int text_size = pst->raw_text_high () - pst->raw_text_low ();
  struct dbx_symfile_info *info = dbx_objfile_info (objfile);
  bfd *abfd = objfile->obfd.get ();
  struct internal_nlist nlist;

  dbxread_objfile = objfile;
  stringtab_global = info->stringtab;
  stringtab_size_global = info->stringtab_size;
  set_last_source_file (nullptr);
  symfile_bfd = abfd;
  symbuf_end = symbuf_idx = 0;
  symbuf_read = 0;
  // Counted from the start of the section's entries, since the move to the first entry has yet to
  // be made. stabs_seek takes its distance off again, which for the in-memory copy leaves just the
  // bytes up to the end of this table.
  symbuf_left = sym_offset + sym_size;

  /* The compiler marker stands just before the unit's first entry.  */
  if (!processing_acc_compilation && sym_offset >= symbol_size)
    {
      // Starts one entry early to look at the marker. Reading it also brings the position to the
      // unit's first entry, so both branches leave the reader at the same place.
      stabs_seek (sym_offset - symbol_size);
      next_nlist (&nlist);
      processing_gcc_compilation = 0;
      if (nlist.n_type == N_TEXT)
	{
	  const char *name = set_namestring (objfile, &nlist);
	  const char *tempstring = name;
	  if (*tempstring != '\0'
	      && *tempstring == bfd_get_symbol_leading_char (abfd))
	    ++tempstring;
	  if (strcmp (name, "gcc_compiled.") == 0)
	    processing_gcc_compilation = 1;
	  else if (strcmp (name, "gcc2_compiled.") == 0)
	    processing_gcc_compilation = 2;
	  else if (startswith (tempstring, "__gnu_compiled"))
	    processing_gcc_compilation = 2;
	}
    }
  else
    {
      stabs_seek (sym_offset);
      processing_gcc_compilation = 0;
    }

  next_nlist (&nlist);
  if (nlist.n_type != N_SO)
    error (_("First symbol in segment of executable not a source symbol"));
  // Steps back over the entry just checked, so that the loop below processes the N_SO and starts
  // the unit with it. This is always possible, as next_nlist has just advanced the index.
  symbuf_idx--;

  // Continuation entries taken by dbx_next_symbol_text count towards this limit through symnum, so
  // the loop ends with the table even when strings were continued.
  int max_symnum = sym_size / symbol_size;
  for (symnum = 0; symnum < max_symnum; symnum++)
    {
      QUIT;
      next_nlist (&nlist);
      objfile->stats.n_stabs++;

      int type = nlist.n_type;
      const char *namestring = set_namestring (objfile, &nlist);

      if (type & N_STAB)
	{
	  /* Frame offsets are 32-bit signed values.  */
	  if (type == N_LSYM || type == N_PSYM)
	    nlist.n_value = (CORE_ADDR) (LONGEST) (int32_t) nlist.n_value;
	  process_one_symbol (type, nlist.n_desc, nlist.n_value, namestring,
			      objfile->section_offsets, objfile,
			      loc->pst_language);
	}
      else if (type == N_TEXT)
	{
	  if (strcmp (namestring, "gcc_compiled.") == 0)
	    processing_gcc_compilation = 1;
	  else if (strcmp (namestring, "gcc2_compiled.") == 0)
	    processing_gcc_compilation = 2;
	}
    }

  /* Entries that end with an empty N_SO have closed their unit
     already.  */
  if (get_buildsym_compunit () != nullptr)
    {
      // The start recorded from the N_SO may be zero or too high, for instance when functions were
      // reordered, so it is lowered to the bound the first pass found for the table.
      if (get_last_source_start_addr () == 0
	  || get_last_source_start_addr () > text_low)
	set_last_source_start_addr (text_low);

      pst->compunit_symtab = end_compunit_symtab (text_low + text_size,
						  SECT_OFF_TEXT (objfile));
    }
  end_stabs ();
  dbxread_objfile = nullptr;
}

static void
dbx_expand_psymtab (legacy_psymtab *pst, struct objfile *objfile)
{
  vorn_assert (!pst->readin);

  // Dependencies come first for two reasons: their headers must be registered before an N_EXCL of
  // this table refers to them, and expanding them overwrites the file-level reader variables,
  // which are therefore set for this table only afterwards.
  pst->expand_dependencies (objfile);

  struct symloc *loc = symloc_of (pst);
  if (loc->ldsymlen != 0)
    {
      stabsread_init ();
      scoped_free_pendings free_pending;
      file_string_table_offset = loc->file_string_offset;
      symbol_size = loc->symbol_size;
      symfile_bfd = objfile->obfd.get ();

      // read_ofile_symtab moves relative to the current position, so the file has to stand at the
      // start of the entries. With a relocated copy in use, the position is symbuf_read, which
      // that function sets to zero itself.
      if (stabs_data == nullptr
	  && bfd_seek (objfile->obfd.get (), loc->symbol_offset, SEEK_SET)
	     != 0)
	perror_with_name (objfile_name (objfile));
      read_ofile_symtab (objfile, pst);
    }

  pst->readin = true;
}

/* Keep the relocated copy of the stabs section for one read.  */
class scoped_stabs_data
{
public:
  // A null section, or a section for which no relocated copy is produced, leaves the two variables
  // as they are, and the entries are read from the file. The old values are saved in either case
  // so that the destructor can restore them without a test.
  scoped_stabs_data (struct objfile *objfile, asection *sect)
    : m_saved (stabs_data), m_saved_size (stabs_data_size)
  {
    if (sect != nullptr)
      {
	m_data = symfile_relocate_debug_section (objfile, sect, nullptr);
	if (m_data != nullptr)
	  {
	    stabs_data = m_data;
	    stabs_data_size = bfd_section_size (sect);
	  }
      }
  }

  ~scoped_stabs_data ()
  {
    // Only the copy made by this object is freed; an outer copy that was in use before is merely
    // put back.
    if (m_data != nullptr)
      xfree (m_data);
    stabs_data = m_saved;
    stabs_data_size = m_saved_size;
  }

  // Two objects holding the same m_data would free it twice, so copying is ruled out.
  DISABLE_COPY_AND_ASSIGN (scoped_stabs_data);

private:
  bfd_byte *m_data = nullptr;
  bfd_byte *m_saved;
  bfd_size_type m_saved_size;
};

static void
dbx_read_symtab (legacy_psymtab *self, struct objfile *objfile)
{
  vorn_assert (!self->readin);

  // A table with neither entries nor dependencies has nothing to expand. One made for an include
  // file has no entries but one dependency, and passes the test so that its including file gets
  // read.
  if (symloc_of (self)->ldsymlen != 0 || self->number_of_dependencies > 0)
    {
      next_symbol_text_func = dbx_next_symbol_text;

      struct dbx_symfile_info *info = dbx_objfile_info (objfile);
      // The copy made during the first pass is gone by now, so the section is relocated again. It
      // has to outlive expand_psymtab, which reads the entries of this table and of its
      // dependencies from it.
      scoped_stabs_data data (objfile, info->stab_section);

      self->expand_psymtab (objfile);

      /* The globals of everything read, at once.  */
      scan_file_globals (objfile);
    }
}

/* The stabs-section entry points.  */

/* Read the string section of SIZE bytes at OFFSET, with a terminating
   zero.  */

static void
read_stabs_strings (struct objfile *objfile,
		    struct dbx_symfile_info *info, file_ptr offset, int size)
{
  bfd *sym_bfd = objfile->obfd.get ();

  // The unsigned size of the callers arrives as an int, so a very large one turns negative and is
  // rejected here along with sizes beyond the file's own.
  if (size < 0 || (ULONGEST) size > (ULONGEST) bfd_get_size (sym_bfd))
    error (_("ridiculous string table size: %d bytes"), size);

  info->stringtab = (char *) obstack_alloc (&objfile->objfile_obstack,
					    size + 1);
  objfile->stats.sz_strtab += size + 1;
  info->stringtab[size] = '\0';
  info->stringtab_size = size;

  if (bfd_seek (sym_bfd, offset, SEEK_SET) < 0)
    perror_with_name (objfile_name (objfile));
  if (bfd_bread (info->stringtab, size, sym_bfd) != (bfd_size_type) size)
    perror_with_name (objfile_name (objfile));
}

void
coffstab_build_psymtabs (struct objfile *objfile, CORE_ADDR textaddr,
			 unsigned int textsize,
			 const std::vector<asection *> &stabsects,
			 file_ptr stabstroffset, unsigned int stabstrsize)
{
  // STABSECTS must hold at least one section. The record has to be filled in completely before
  // dbx_symfile_read at the end, which takes the entry count, position and strings from it.
  struct dbx_symfile_info *info = dbx_objfile_data_key.emplace (objfile);

  info->text_addr = textaddr;
  info->text_size = textsize;
  info->symbol_size = 12;

  read_stabs_strings (objfile, info, stabstroffset, stabstrsize);

  stabsread_new_init ();
  free_header_files ();
  init_header_files ();
  processing_acc_compilation = 1;

  std::vector<asection *> *saved_sections = symbuf_sections;
  size_t saved_idx = sect_idx;
  // A copy for symbuf_sections to point at, as that pointer is to a list that is not const. It
  // lives until the read is over, and the guard below resets the pointer before the copy is
  // destroyed.
  std::vector<asection *> sections = stabsects;

  if (stabsects.size () == 1)
    {
      info->symcount = bfd_section_size (stabsects[0]) / 12;
      info->symtab_offset = stabsects[0]->filepos;
      symbuf_left = bfd_section_size (stabsects[0]);
      symbuf_read = 0;
    }
  else
    {
      info->symcount = 0;
      // The entries of all sections are counted as one sequence: sections of 240 and 120 bytes
      // make 20 + 10 = 30 entries. fill_symbuf moves from one section to the next without the scan
      // noticing.
      for (asection *sect : stabsects)
	info->symcount += bfd_section_size (sect) / 12;
      info->symtab_offset = stabsects[0]->filepos;

      symbuf_sections = &sections;
      sect_idx = 1;
      symbuf_left = bfd_section_size (stabsects[0]);
      symbuf_read = 0;
    }

  struct restore_sections
  {
    std::vector<asection *> *saved;
    size_t idx;
    ~restore_sections ()
    {
      symbuf_sections = saved;
      sect_idx = idx;
    }
  } restore { saved_sections, saved_idx };

  dbx_symfile_read (objfile, 0);
}

void
elfstab_build_psymtabs (struct objfile *objfile, asection *stabsect,
			file_ptr stabstroffset, unsigned int stabstrsize)
{
  bfd *sym_bfd = objfile->obfd.get ();

  stabsread_new_init ();
  struct dbx_symfile_info *info = dbx_objfile_data_key.emplace (objfile);

  /* The text range is that of every code section.  */
  CORE_ADDR lowest = (CORE_ADDR) -1, highest = 0;
  for (asection *sect = sym_bfd->sections; sect != nullptr;
       sect = sect->next)
    if ((bfd_section_flags (sect) & SEC_CODE) != 0)
      {
	lowest = std::min<CORE_ADDR> (lowest, bfd_section_vma (sect));
	highest = std::max<CORE_ADDR> (highest, bfd_section_vma (sect)
					      + bfd_section_size (sect));
      }
  if (lowest == (CORE_ADDR) -1)
    error (_("Can't find any code sections in symbol file"));
  info->text_addr = lowest;
  info->text_size = highest - lowest;

  info->symbol_size = 12;
  info->symcount = bfd_section_size (stabsect) / 12;
  info->symtab_offset = stabsect->filepos;
  // Remembered because each later expansion has to relocate this section anew; see
  // dbx_read_symtab.
  info->stab_section = stabsect;

  read_stabs_strings (objfile, info, stabstroffset, stabstrsize);

  stabsread_new_init ();
  free_header_files ();
  init_header_files ();
  processing_acc_compilation = 1;

  symbuf_read = 0;
  symbuf_left = bfd_section_size (stabsect);

  // Made before the read and kept to the end of the function, so the whole first pass takes its
  // entries from the relocated copy if there is one. The counters set above are what fill_symbuf
  // uses to walk through it.
  scoped_stabs_data data (objfile, stabsect);

  dbx_symfile_read (objfile, 0);
}

void
stabsect_build_psymtabs (struct objfile *objfile, const char *stab_name,
			 const char *stabstr_name, const char *text_name)
{
  bfd *sym_bfd = objfile->obfd.get ();
  asection *stabsect = bfd_get_section_by_name (sym_bfd, stab_name);
  asection *stabstrsect = bfd_get_section_by_name (sym_bfd, stabstr_name);

  // No stabs section is simply a file without this kind of debugging information, so nothing is
  // done; stabs without their strings cannot be read and are an error.
  if (stabsect == nullptr)
    return;
  if (stabstrsect == nullptr)
    error (_("stabsect_build_psymtabs:  Found stabs (%s), but not string "
	     "section (%s)"),
	   stab_name, stabstr_name);

  struct dbx_symfile_info *info = dbx_objfile_data_key.emplace (objfile);
  info->text_section = bfd_get_section_by_name (sym_bfd, text_name);
  if (info->text_section == nullptr)
    error (_("Can't find %s section in symbol file"), text_name);
  info->text_addr = bfd_section_vma (info->text_section);
  info->text_size = bfd_section_size (info->text_section);

  info->symbol_size = 12;
  info->symcount = bfd_section_size (stabsect) / 12;
  info->symtab_offset = stabsect->filepos;

  int size = bfd_section_size (stabstrsect);
  // A negative size becomes a huge unsigned number in this comparison, so one test rejects both a
  // negative size and one larger than the file.
  if ((ULONGEST) size > (ULONGEST) bfd_get_size (sym_bfd))
    error (_("ridiculous string table size: %d bytes"), size);
  info->stringtab = (char *) obstack_alloc (&objfile->objfile_obstack,
					    size + 1);
  objfile->stats.sz_strtab += size + 1;
  info->stringtab[size] = '\0';
  info->stringtab_size = size;
  if (!bfd_get_section_contents (sym_bfd, stabstrsect, info->stringtab, 0,
				 size))
    perror_with_name (objfile_name (objfile));

  stabsread_new_init ();
  free_header_files ();
  init_header_files ();
  processing_acc_compilation = 1;

  dbx_symfile_read (objfile, 0);
}

// The order in which the symbol reading code calls these functions matters: the init function
// fills the record that the read function relies on. The stabs-section entry points above do not
// go through this table; they fill the record themselves and then call dbx_symfile_read directly.
static const struct sym_fns aout_sym_fns =
{
  dbx_new_init,
  dbx_symfile_init,
  dbx_symfile_read,
  dbx_symfile_finish,
  default_symfile_offsets,
  default_symfile_segments,
  nullptr,
  default_symfile_relocate,
  nullptr,
};

void _initialize_dbxread ();
void
_initialize_dbxread ()
{
  // Registers the table for files of the a.out flavour only.
  add_symtab_fns (bfd_target_aout_flavour, &aout_sym_fns);
}
