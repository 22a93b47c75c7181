// The COFF reader: minimal symbols from the COFF symbol table of objects
// and PE images, full symbols, types, blocks and lines from its classic
// debugging entries, then the stabs and DWARF of the file, and the export
// table of PE images without symbols.

#include "vorn/defs.h"

#include <string>
#include <vector>

#include "vorn/block.h"
#include "vorn/build-id.h"
#include "vorn/buildsym-legacy.h"
#include "vorn/coff-pe-read.h"
#include "vorn/complaints.h"
#include "vorn/dbxread.h"
#include "vorn/dwarf2/public.h"
#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/stabsread.h"
#include "vorn/symfile.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"
#include "vorn/vorn_bfd.h"
#include "vornsupport/filenames.h"
#include "vornsupport/stack-guard.h"
#include "vornsupport/print-utils.h"

/* What the reader keeps per object file.  */
struct coff_symfile_info
{
  // The two offsets bound the file range that holds the line tables of all sections. find_linenos
  // widens it section by section, and a zero minimum means that no table has been seen yet.
  file_ptr min_lineno_offset = 0;
  file_ptr max_lineno_offset = 0;
  // The address comes from the section named exactly ".text", while textsize adds up every section
  // whose name begins with ".text".
  CORE_ADDR textaddr = 0;
  unsigned int textsize = 0;
  // Borrowed, not owned: it points at a vector local to coff_symfile_read. scoped_coff_read puts
  // the earlier value back so that the pointer does not outlive that vector.
  std::vector<asection *> *stabsects = nullptr;
  asection *stabstrsect = nullptr;
  char *stabstrdata = nullptr;
};

static const registry<objfile>::key<coff_symfile_info> coff_objfile_data_key;

/* One decoded symbol-table entry.  */
struct coff_symbol
{
  // Points into stringtab or, for short names, into getsymname's static buffer. A short name is
  // overwritten by the next one decoded, so code that keeps it must copy it or decode the raw
  // entry again.
  const char *c_name;
  // The entry's index in the table with auxiliary entries counted, the same numbering that
  // x_tagndx and x_endndx use.
  int c_symnum;
  // Starts as the file's count, but decode_type and decode_function_type set it to zero once the
  // auxiliary entry is used up, so that it is not read a second time as the description of a
  // structure.
  int c_naux;
  // For the storage classes listed in read_one_sym, a PE value already has its section's address
  // added here.
  CORE_ADDR c_value;
  int c_sclass;
  // Signed: zero is undefined or common, -1 is absolute, and a positive number is matched against
  // the target_index of the sections.
  int c_secnum;
  unsigned int c_type;
};

/* The storage classes.  */
enum
{
  // Two pairs share a number, C_LINE with C_SECTION (104) and C_ALIAS with C_NT_WEAK (105), so one
  // switch cannot have a case for both names of a pair.
  C_EFCN = 255, C_NULL = 0, C_AUTO = 1, C_EXT = 2, C_STAT = 3, C_REG = 4,
  C_EXTDEF = 5, C_LABEL = 6, C_ULABEL = 7, C_MOS = 8, C_ARG = 9,
  C_STRTAG = 10, C_MOU = 11, C_UNTAG = 12, C_TPDEF = 13, C_USTATIC = 14,
  C_ENTAG = 15, C_MOE = 16, C_REGPARM = 17, C_FIELD = 18, C_BLOCK = 100,
  C_FCN = 101, C_EOS = 102, C_FILE = 103, C_LINE = 104, C_SECTION = 104,
  C_ALIAS = 105, C_NT_WEAK = 105, C_HIDDEN = 106, C_THUMBEXT = 130,
  C_THUMBSTAT = 131, C_THUMBLABEL = 134, C_THUMBEXTFUNC = 150,
  C_THUMBSTATFUNC = 151,
};

/* The base types of type words.  */
enum
{
  // The order is part of the file format: the low four bits of a type word are compared with these
  // values directly, so T_STRUCT must stay 8 and T_ULONG 15.
  T_NULL, T_VOID, T_CHAR, T_SHORT, T_INT, T_LONG, T_FLOAT, T_DOUBLE,
  T_STRUCT, T_UNION, T_ENUM, T_MOE, T_UCHAR, T_USHORT, T_UINT, T_ULONG,
  T_LNGDBL
};

/* The derived types.  */
enum { DT_NON, DT_PTR, DT_FCN, DT_ARY };

/* The sizes of the file's entries and the fields of its type words.  */
static int local_n_btmask;
// These are set in coff_symfile_read and must be in place before ISFCN, BTYPE or DECREF is used on
// an entry.
static int local_n_btshft;
static int local_n_tmask;
static int local_n_tshift;
static int local_linesz;
static int local_symesz;
static int local_auxesz;

/* A raw symbol entry and one auxiliary entry.  */
static std::vector<bfd_byte> temp_sym;
// Points into temp_sym's storage just behind the symbol entry, so it has to be set again whenever
// temp_sym is resized.
static bfd_byte *temp_aux;

static int pe_file;
static bfd *nlist_bfd_global;
static int nlist_nsyms_global;
// The index of the entry at the current file position. Entries are read one after another without
// seeking, so this count and the position must advance together.
static int coff_symnum;

// Holds the table with its four length bytes in front, because the offsets stored in entries count
// from there.
static char *stringtab;
static size_t stringtab_length;

// A copy of the file range that starts at linetab_offset, with room for one more entry behind it.
// Pointers to line numbers in the file become indexes by subtracting linetab_offset.
static bfd_byte *linetab;
static file_ptr linetab_offset;
static file_ptr linetab_size;

// Types by the index of the entry that defines them. A slot is filled by whichever comes first, a
// reference or the definition, and both then share the one type object.
static struct type **type_vector;
static int type_vector_length;
#define INITIAL_TYPE_VECTOR_LENGTH 160

/* Typedefs of pointers to structures still without members.  */
#define HASHSIZE 127
// Hashed by typedef name and linked through the symbols' value chains. process_coff_symbol adds to
// it and patch_opaque_types takes symbols off once their structure is found.
static struct symbol *opaque_type_chain[HASHSIZE];

// The extent of the unit being read, set by complete_symtab and handed on when
// coff_end_compunit_symtab closes the unit.
static CORE_ADDR current_source_start_addr;
static CORE_ADDR current_source_end_addr;
// Set at ".bf" and cleared at ".ef". It decides whether static variables and enumerators go to the
// local or the file list, and whether plain labels are skipped.
static int coff_within_function;

static struct objfile *coffread_objfile;

// The address class index for C_REG and C_REGPARM symbols, registered once in
// _initialize_coffread.
static int coff_register_index;

/* The fields of a decoded auxiliary entry that this reader uses.  */
struct coff_aux
{
  // Several fields are views of the same bytes: x_tagndx and x_scnlen of bytes 0-3, x_fsize of the
  // bytes of x_lnno and x_size, and x_dimen of those of x_lnnoptr and x_endndx. The storage class
  // and type of the symbol tell which view has meaning.
  unsigned long x_tagndx;
  unsigned int x_lnno;
  unsigned int x_size;
  unsigned long x_fsize;
  unsigned long x_lnnoptr;
  unsigned long x_endndx;
  unsigned int x_dimen[4];
  unsigned long x_scnlen;
  /* The file name field, for C_FILE.  */
  bfd_byte x_fname[18];
};

// Tests the first derivation alone. With the masks set below, 0x24 is a function returning int and
// matches, while 0x94, a pointer to such a function, gives 0x10 and does not.
#define ISFCN(t) (((int) (t) & local_n_tmask) == (DT_FCN << local_n_btshft))
#define BTYPE(t) ((t) & local_n_btmask)
// Drops the first derivation and keeps the base type: 0x94 shifted right by two is 0x25, its upper
// bits are 0x20, and with base 4 put back the result is 0x24.
#define DECREF(t) ((((t) >> local_n_tshift) & ~local_n_btmask) \
		   | ((t) & local_n_btmask))

// Declared early because decoding is mutually recursive: reading a structure decodes its members,
// and a member's type may be a structure again.
static struct type *decode_type (struct coff_symbol *cs, unsigned int c_type,
				 struct coff_aux *aux,
				 struct objfile *objfile);
static struct symbol *process_coff_symbol (struct coff_symbol *cs,
					   struct coff_aux *aux,
					   struct objfile *objfile);

/* The COFF file header and where the symbols are.  */

struct coff_header
{
  // Zero when the file has no symbol table, in which case nsyms is zero too. nsyms counts
  // auxiliary entries as well as symbols.
  file_ptr symptr = 0;
  ULONGEST nsyms = 0;
};

// A plain object starts with the COFF header, an image with a DOS header that leads to it. On
// false the caller goes on with an empty header, so the sections are still searched for other
// debugging information.
static bool
read_coff_header (bfd *abfd, coff_header *hdr)
{
  bfd_byte buf[20];
  file_ptr at = 0;

  if (bfd_seek (abfd, 0, SEEK_SET) != 0
      || bfd_bread (buf, 2, abfd) != 2)
    return false;
  if (buf[0] == 'M' && buf[1] == 'Z')
    {
      /* An image: the COFF header follows the PE signature.  */
      if (bfd_seek (abfd, 0x3c, SEEK_SET) != 0
	  || bfd_bread (buf, 4, abfd) != 4)
	return false;
      // The word at 0x3c is the position of the four-byte PE signature. If it is 0x80, the COFF
      // header starts at 0x84.
      at = bfd_get_32 (abfd, buf) + 4;
    }
  if (bfd_seek (abfd, at, SEEK_SET) != 0
      || bfd_bread (buf, 20, abfd) != 20)
    return false;
  /* The big-object layout has entries of another size.  */
  if (bfd_get_16 (abfd, buf) == 0 && bfd_get_16 (abfd, buf + 2) == 0xffff)
    return false;
  hdr->symptr = bfd_get_32 (abfd, buf + 8);
  hdr->nsyms = bfd_get_32 (abfd, buf + 12);
  // A count without a table position would make the reader decode the start of the file as
  // symbols.
  if (hdr->symptr == 0)
    hdr->nsyms = 0;
  return true;
}

/* Sections.  */

static void
coff_locate_sections (bfd *abfd, asection *sectp, coff_symfile_info *csi)
{
  const char *name = bfd_section_name (sectp);

  if (strcmp (name, ".text") == 0)
    {
      csi->textaddr = bfd_section_vma (sectp);
      csi->textsize += bfd_section_size (sectp);
    }
  else if (startswith (name, ".text"))
    csi->textsize += bfd_section_size (sectp);
  else if (strcmp (name, ".stabstr") == 0)
    csi->stabstrsect = sectp;
  else if (startswith (name, ".stab"))
    {
      const char *s;
      // sizeof counts the terminating null, hence the -1. The scan starts behind ".stab" and
      // accepts digits up to the end, so ".stab" and ".stab2" are taken and ".stab.index" is not.
      for (s = name + sizeof ".stab" - 1; *s != '\0'; ++s)
	if (!isdigit ((unsigned char) *s))
	  break;
      if (*s == '\0')
	csi->stabsects->push_back (sectp);
    }
}

/* The section with COFF number TARGET_INDEX, or null.  */

static asection *
cs_to_bfd_section (int secnum, struct objfile *objfile)
{
  // The number in a symbol entry is compared with target_index, not with the section's place in
  // the list.
  for (asection *sect = objfile->obfd->sections; sect != nullptr;
       sect = sect->next)
    if (sect->target_index == secnum)
      return sect;
  return nullptr;
}

static int
cs_to_section (struct coff_symbol *cs, struct objfile *objfile)
{
  asection *sect = cs_to_bfd_section (cs->c_secnum, objfile);

  // Absolute and undefined symbols match no section. They get the text index so that the result
  // can still be used to index section_offsets.
  if (sect == nullptr)
    return SECT_OFF_TEXT (objfile);
  return vorn_bfd_section_index (objfile->obfd.get (), sect);
}

static CORE_ADDR
cs_section_address (struct coff_symbol *cs, bfd *abfd)
{
  for (asection *sect = abfd->sections; sect != nullptr; sect = sect->next)
    if (sect->target_index == cs->c_secnum)
      return bfd_section_vma (sect);
  // Zero leaves the value unchanged when read_one_sym adds it, as it does for a number that
  // matches no section.
  return 0;
}

/* Reading entries.  */

/* NAME's text in the string table, or null when it lies outside.  */

static const char *
string_at (unsigned long offset)
{
  // The offset comes from the file, so it is checked against the loaded length before it becomes a
  // pointer.
  if (stringtab == nullptr || offset >= stringtab_length)
    return nullptr;
  return stringtab + offset;
}

static const char *
getsymname (const bfd_byte *raw)
{
  // One byte more than the eight-byte name field, since a name that fills the field has no
  // terminator in the file.
  static char buffer[9];

  // Four leading zero bytes mark a long name, and the next four bytes are then its offset in the
  // string table.
  if (bfd_get_32 (nlist_bfd_global, raw) == 0)
    {
      const char *name = string_at (bfd_get_32 (nlist_bfd_global, raw + 4));
      if (name == nullptr)
	{
	  complaint (_("bad string table offset in symbol %d"), coff_symnum);
	  // An empty string instead of null lets callers look at the first character without a check,
	  // and the reading goes on.
	  return "";
	}
      return name;
    }
  memcpy (buffer, raw, 8);
  buffer[8] = '\0';
  return buffer;
}

/* The base name of the file named by the C_FILE auxiliary entry.  */

static const char *
coff_getfilename (const struct coff_aux *aux)
{
  // The result points into this buffer, so it must be copied before the next call.
  // coff_symtab_read does that by assigning it to a string.
  static char buffer[BUFSIZ];
  const char *result;

  if (bfd_get_32 (nlist_bfd_global, aux->x_fname) == 0)
    {
      const char *name
	= string_at (bfd_get_32 (nlist_bfd_global, aux->x_fname + 4));
      if (name == nullptr)
	{
	  complaint (_("bad string table offset in symbol %d"), coff_symnum);
	  name = "";
	}
      /* A name from the file is never a reason to stop: it is cut.  */
      size_t len = strlen (name);
      if (len >= BUFSIZ)
	{
	  complaint (_("coff file name too long"));
	  len = BUFSIZ - 1;
	}
      memcpy (buffer, name, len);
      buffer[len] = '\0';
    }
  else
    {
      memcpy (buffer, aux->x_fname, 14);
      buffer[14] = '\0';
    }

  result = lbasename (buffer);
  return result;
}

// Fills every view of the entry without looking at the symbol, so the caller picks the fields that
// apply to its storage class.
static void
decode_aux (const bfd_byte *raw, struct coff_aux *aux)
{
  bfd *abfd = nlist_bfd_global;

  aux->x_tagndx = bfd_get_32 (abfd, raw);
  aux->x_lnno = bfd_get_16 (abfd, raw + 4);
  aux->x_size = bfd_get_16 (abfd, raw + 6);
  aux->x_fsize = bfd_get_32 (abfd, raw + 4);
  aux->x_lnnoptr = bfd_get_32 (abfd, raw + 8);
  aux->x_endndx = bfd_get_32 (abfd, raw + 12);
  for (int i = 0; i < 4; i++)
    aux->x_dimen[i] = bfd_get_16 (abfd, raw + 8 + 2 * i);
  aux->x_scnlen = bfd_get_32 (abfd, raw);
  // Kept raw because the name is either stored here or given as a string table offset, which
  // coff_getfilename decides later.
  memcpy (aux->x_fname, raw, 18);
}

/* Read the entry at the current position into CS, its raw form into
   SYM and its first auxiliary entry into AUX.  */

static void
read_one_sym (struct coff_symbol *cs, bfd_byte *sym, struct coff_aux *aux)
{
  bfd *abfd = nlist_bfd_global;
  const char *name = objfile_name (coffread_objfile);

  // Taken before coff_symnum moves on, so it is this entry's own index.
  cs->c_symnum = coff_symnum;
  // Reads from wherever the last call stopped. Code that runs between two calls must not move the
  // position of this BFD, or the entries that follow are decoded from the wrong place.
  if (bfd_bread (temp_sym.data (), local_symesz, abfd)
      != (bfd_size_type) local_symesz)
    error (_("%s: error reading symbols"), name);
  memcpy (sym, temp_sym.data (), local_symesz);

  // The last byte of the 18-byte entry is the number of auxiliary entries behind it.
  cs->c_naux = temp_sym[17];
  // With no auxiliary entry the fields read as zero, which the decoders take as no tag and no
  // size.
  memset (aux, 0, sizeof (*aux));
  if (cs->c_naux >= 1)
    {
      if (bfd_bread (temp_aux, local_auxesz, abfd)
	  != (bfd_size_type) local_auxesz)
	error (_("%s: error reading symbols"), name);
      decode_aux (temp_aux, aux);
      // Further auxiliary entries are read just to step over them. They overwrite temp_aux, which
      // has been decoded by now.
      for (int i = 1; i < cs->c_naux; i++)
	if (bfd_bread (temp_aux, local_auxesz, abfd)
	    != (bfd_size_type) local_auxesz)
	  error (_("%s: error reading symbols"), name);
    }

  cs->c_name = getsymname (sym);
  cs->c_value = bfd_get_32 (abfd, sym + 8);
  // The cast extends the sign, so 0xffff becomes -1, the number of absolute symbols.
  cs->c_secnum = (short) bfd_get_16 (abfd, sym + 12);
  unsigned int type = bfd_get_16 (abfd, sym + 14);
  cs->c_sclass = sym[16];
  // A word with neither a base type nor a first derivation counts as untyped: 0x40 has no bits in
  // 0x3f and becomes zero. Callers test for zero to tell whether there is a type to decode.
  cs->c_type = (type & (local_n_tmask | local_n_btmask)) != 0 ? type : 0;
  // Entry 10 with two auxiliary entries makes the next index 13.
  coff_symnum += 1 + cs->c_naux;

  /* In a PE file, values are offsets within their sections.  */
  if (pe_file)
    switch (cs->c_sclass)
      {
      case C_EXT: case C_THUMBEXT: case C_THUMBEXTFUNC: case C_SECTION:
      case C_NT_WEAK: case C_STAT: case C_THUMBSTAT: case C_THUMBSTATFUNC:
      case C_LABEL: case C_THUMBLABEL: case C_BLOCK: case C_FCN:
      case C_EFCN:
	// A value of 0x20 in a section at 0x401000 becomes 0x401020. Symbols with section zero are
	// left alone, since they have no section to be relative to.
	if (cs->c_secnum != 0)
	  cs->c_value += cs_section_address (cs, abfd);
	// Classes not listed keep their value as it is, because it is no address there: a register
	// number, a member's offset, or for C_FILE the index of the next file entry.
	break;
      }
}

/* Line numbers.  */

static void
find_linenos (bfd *abfd, asection *asect, coff_symfile_info *info)
{
  if (asect->lineno_count == 0)
    return;
  file_ptr start_pos = asect->line_filepos;
  if (start_pos == 0)
    return;

  // A minimum of zero is the unset state, so the first table found has to set it whatever its
  // position.
  if (info->min_lineno_offset == 0 || start_pos < info->min_lineno_offset)
    info->min_lineno_offset = start_pos;
  // Ten entries at 0x400 end at 0x43c and four at 0x500 end at 0x518. The range then runs from
  // 0x400 to 0x518 and includes the gap between the tables.
  file_ptr end_pos = start_pos + asect->lineno_count * local_linesz;
  if (end_pos > info->max_lineno_offset)
    info->max_lineno_offset = end_pos;
}

static void
init_lineno (bfd *abfd, file_ptr offset, file_ptr size)
{
  linetab_offset = offset;
  linetab_size = size;
  // The pointer is cleared right after the free, so an error below leaves nothing behind that
  // scoped_coff_read would free again.
  xfree (linetab);
  linetab = nullptr;

  if (size == 0)
    return;
  // The size is derived from section headers and is compared with the file's size before it is
  // used to allocate.
  if (size < 0 || (ULONGEST) size > (ULONGEST) bfd_get_size (abfd)
      || bfd_seek (abfd, offset, SEEK_SET) < 0)
    error (_("\"%s\": error reading line numbers."), bfd_get_filename (abfd));

  /* A zero entry after the table ends every walk of it.  */
  linetab = (bfd_byte *) xmalloc (size + local_linesz);
  if (bfd_bread (linetab, size, abfd) != (bfd_size_type) size)
    error (_("\"%s\": error reading line numbers."), bfd_get_filename (abfd));
  memset (linetab + size, 0, local_linesz);
}

static void
enter_linenos (file_ptr file_offset, int first_line, int last_line,
	       struct objfile *objfile)
{
  struct vornarch *vornarch = objfile->arch ();

  // A pointer below the table is taken as relative to its start when it is small enough. With a
  // table at 0x1000, the pointer 0x30 becomes 0x1030.
  if (file_offset < linetab_offset)
    {
      complaint (_("Line number pointer %s lower than start of line numbers"),
		 plongest (file_offset));
      if (file_offset > linetab_size)
	return;
      file_offset += linetab_offset;
    }

  /* The function's own first entry is skipped.  */
  file_ptr rawptr = file_offset - linetab_offset + local_linesz;
  // The bound includes linetab_size itself, where the added zero entry lies. linetab is null when
  // the file has no line tables, and the loop is then skipped.
  while (linetab != nullptr && rawptr >= 0
	 && rawptr <= linetab_size)
    {
      const bfd_byte *entry = linetab + rawptr;
      CORE_ADDR addr = bfd_get_32 (nlist_bfd_global, entry);
      unsigned int lnno = bfd_get_16 (nlist_bfd_global, entry + 4);
      rawptr += local_linesz;

      // A zero line number marks the entry that begins the next function, or the end of the table,
      // so this function's lines stop there.
      if (lnno == 0 || (int) lnno > last_line)
	break;
      CORE_ADDR pc = addr + objfile->text_section_offset ();
      record_line (get_current_subfile (), first_line + lnno - 1,
		   vornarch_addr_bits_remove (vornarch, pc));
    }
}

/* The string table.  */

static void
init_stringtab (bfd *abfd, file_ptr offset)
{
  bfd_byte lengthbuf[4];

  xfree (stringtab);
  stringtab = nullptr;
  stringtab_length = 0;

  // coff_symfile_read passes zero when there are no symbols, which leaves the table empty.
  if (offset == 0)
    return;
  if (bfd_seek (abfd, offset, SEEK_SET) < 0)
    error (_("\"%s\": can't get string table"), bfd_get_filename (abfd));

  bfd_size_type got = bfd_bread (lengthbuf, sizeof lengthbuf, abfd);
  // A file may end right behind its symbols. That is taken as having no string table, not as an
  // error.
  if (got != sizeof lengthbuf)
    return;
  ULONGEST length = bfd_h_get_32 (abfd, lengthbuf);
  // The length includes its own four bytes, so a smaller number cannot describe a table.
  if (length < sizeof lengthbuf)
    return;
  // Checked before the allocation so that a damaged length cannot ask for far more memory than the
  // file could fill.
  if (length > (ULONGEST) bfd_get_size (abfd))
    error (_("\"%s\": can't get string table"), bfd_get_filename (abfd));

  stringtab = (char *) xmalloc (length);
  // The length bytes stay in front so that offsets from the file need no adjustment.
  memcpy (stringtab, lengthbuf, sizeof lengthbuf);
  stringtab_length = length;
  if (length == sizeof lengthbuf)
    return;

  // The last byte must be zero, or the last string would run past the end of the allocation.
  if (bfd_bread (stringtab + sizeof lengthbuf, length - sizeof lengthbuf,
		 abfd) != length - sizeof lengthbuf
      || stringtab[length - 1] != '\0')
    error (_("\"%s\": can't get string table"), bfd_get_filename (abfd));
}

/* Units.  */

static void
coff_start_compunit_symtab (struct objfile *objfile, const char *name)
{
  // A unit starts outside any function, even when the previous one ended without a ".ef".
  coff_within_function = 0;
  start_compunit_symtab (objfile, name, nullptr, 0, language_unknown);
  record_debugformat ("COFF");
}

static void
complete_symtab (const char *name, CORE_ADDR start_addr, unsigned int size)
{
  // The name also marks the unit as one to be closed: coff_symtab_read calls
  // coff_end_compunit_symtab if a last source file is set.
  set_last_source_file (name);
  current_source_start_addr = start_addr;
  current_source_end_addr = start_addr + size;
}

static void
coff_end_compunit_symtab (struct objfile *objfile)
{
  set_last_source_start_addr (current_source_start_addr);
  end_compunit_symtab (current_source_end_addr, SECT_OFF_TEXT (objfile));
  // Clearing the name keeps the tests on get_last_source_file from closing the same unit twice.
  set_last_source_file (nullptr);
}

/* Minimal symbols.  */

static struct minimal_symbol *
record_minimal_symbol (minimal_symbol_reader &reader, struct coff_symbol *cs,
		       CORE_ADDR address, enum minimal_symbol_type type,
		       int section, struct objfile *objfile)
{
  const char *name = cs->c_name;

  // Names starting with "@" are left out. Callers must be ready for null, which is also returned
  // for the fix-ups below.
  if (name[0] == '@')
    return nullptr;

  /* An import fix-up "__fu<digits>__" is no symbol of the program.  */
  if (type == mst_text && !ISFCN (cs->c_type) && startswith (name, "__fu"))
    {
      // Steps over "__fu". "__fu12__x" is dropped, while "__fu__" without digits and "__fu12"
      // without the second underscores are kept.
      const char *p = name + 4;
      if (isdigit ((unsigned char) *p))
	{
	  while (isdigit ((unsigned char) *p))
	    p++;
	  if (startswith (p, "__"))
	    return nullptr;
	}
    }

  return reader.record_full (name, true, address, type, section);
}

/* Types.  */

static struct type **
coff_lookup_type (int index)
{
  // Grows the vector on demand. Growing may move it, so the returned address holds only until the
  // next call and must not be kept across one.
  if (index >= type_vector_length)
    {
      int old_vector_length = type_vector_length;

      // Doubling is tried first: from 160, index 200 gives 320. Index 400 is still outside after
      // doubling, so the length becomes 800.
      type_vector_length *= 2;
      if (index >= type_vector_length)
	type_vector_length = index * 2;

      type_vector = XRESIZEVEC (struct type *, type_vector,
				type_vector_length);
      // New slots must be null, because coff_alloc_type takes a set slot as an existing type.
      memset (&type_vector[old_vector_length], 0,
	      (type_vector_length - old_vector_length)
	      * sizeof (struct type *));
    }
  return &type_vector[index];
}

static struct type *
coff_alloc_type (int index)
{
  struct type **type_addr = coff_lookup_type (index);
  struct type *type = *type_addr;

  // The first request makes an empty type and later ones return it. A definition therefore fills
  // in the very object that earlier pointers and members already refer to.
  if (type == nullptr)
    {
      type = alloc_type (coffread_objfile);
      *type_addr = type;
    }
  return type;
}

/* The name of an entry without the target's leading character.  */

static const char *
coff_entry_name (const char *name, struct objfile *objfile)
{
  char leading = bfd_get_symbol_leading_char (objfile->obfd.get ());
  // One leading character at most is removed, so "__x" becomes "_x" on a target whose leading
  // character is an underscore.
  if (leading != '\0' && name[0] == leading)
    return name + 1;
  return name;
}

// Reads the member entries that follow the tag, up to C_EOS or LASTSYM. They are consumed from the
// file, so the main loop continues behind the structure and does not see its members as symbols.
static struct type *
coff_read_struct_type (int index, int length, int lastsym,
		       struct objfile *objfile)
{
  // How deep structures nest is decided by the file, so the recursion through decode_type is
  // guarded.
  check_stack_space ();
  struct coff_symbol member_sym;
  struct coff_symbol *ms = &member_sym;
  struct coff_aux aux;
  std::vector<bfd_byte> raw (local_symesz);
  std::vector<struct field> fields;
  int done = 0;

  // The type is entered before its members are read, so a member that points back to this
  // structure finds the same object through its tag index.
  struct type *type = coff_alloc_type (index);
  type->set_code (TYPE_CODE_STRUCT);
  INIT_CPLUS_SPECIFIC (type);
  type->set_length (length);

  // LASTSYM comes from the file, so the table's own end limits the loop as well.
  while (!done && coff_symnum < lastsym && coff_symnum < nlist_nsyms_global)
    {
      read_one_sym (ms, raw.data (), &aux);
      // The name may lie in getsymname's static buffer, which the next entry overwrites. The copy
      // lives as long as the object file.
      const char *name = obstack_strdup (&objfile->objfile_obstack,
					 coff_entry_name (ms->c_name,
							  objfile));

      switch (ms->c_sclass)
	{
	case C_MOS:
	case C_MOU:
	  {
	    struct field f {};
	    f.set_name (name);
	    f.set_type (decode_type (ms, ms->c_type, &aux, objfile));
	    // Member values are byte offsets and positions are in bits: offset 4 is stored as 32.
	    f.set_loc_bitpos (8 * ms->c_value);
	    f.set_bitsize (0);
	    fields.push_back (f);
	  }
	  break;

	case C_FIELD:
	  {
	    struct field f {};
	    f.set_name (name);
	    f.set_type (decode_type (ms, ms->c_type, &aux, objfile));
	    // For a bit-field the value already counts bits, and the auxiliary size is its width, so
	    // nothing is multiplied.
	    f.set_loc_bitpos (ms->c_value);
	    f.set_bitsize (aux.x_size);
	    fields.push_back (f);
	  }
	  break;

	case C_EOS:
	  done = 1;
	  break;
	}
    }

  // The fields are gathered in a vector first because their number is not known until the end
  // marker, and are then copied into the type's own storage.
  type->alloc_fields (fields.size ());
  for (size_t i = 0; i < fields.size (); i++)
    type->field (i) = fields[i];
  return type;
}

static struct type *
coff_read_enum_type (int index, int length, int lastsym,
		     struct objfile *objfile)
{
  struct vornarch *vornarch = objfile->arch ();
  struct coff_symbol member_sym;
  struct coff_symbol *ms = &member_sym;
  struct coff_aux aux;
  std::vector<bfd_byte> raw (local_symesz);
  struct pending **symlist;
  int done = 0;
  bool unsigned_enum = true;

  struct type *type = coff_alloc_type (index);
  // Enumerators are symbols of the scope the enumeration is in: local inside a function, file-wide
  // otherwise.
  if (coff_within_function)
    symlist = get_local_symbols ();
  else
    symlist = get_file_symbols ();

  // The enumerators are kept aside because their type is filled in after the last one has been
  // read.
  std::vector<struct symbol *> members;
  while (!done && coff_symnum < lastsym && coff_symnum < nlist_nsyms_global)
    {
      read_one_sym (ms, raw.data (), &aux);
      const char *name = obstack_strdup (&objfile->objfile_obstack,
					 coff_entry_name (ms->c_name,
							  objfile));

      switch (ms->c_sclass)
	{
	case C_MOE:
	  {
	    struct symbol *sym
	      = new (obstack_alloc (&objfile->objfile_obstack,
				   sizeof (struct symbol))) symbol;
	    sym->set_language (get_current_subfile ()->language,
			       &objfile->objfile_obstack);
	    sym->set_linkage_name (name);
	    sym->set_aclass_index (LOC_CONST);
	    sym->set_domain (VAR_DOMAIN);
	    sym->set_value_longest (ms->c_value);
	    add_symbol_to_list (sym, symlist);
	    members.push_back (sym);
	  }
	  break;

	case C_EOS:
	  done = 1;
	  break;
	}
    }

  // Without a size the enumeration is taken to be as large as the target's int, for instance 32
  // bits divided by 8, or 4 bytes.
  if (length > 0)
    type->set_length (length);
  else
    type->set_length (vornarch_int_bit (vornarch) / TARGET_CHAR_BIT);
  type->set_code (TYPE_CODE_ENUM);
  type->alloc_fields (members.size ());

  for (size_t n = 0; n < members.size (); n++)
    {
      struct symbol *xsym = members[n];
      xsym->set_type (type);
      type->field (n).set_name (xsym->linkage_name ());
      type->field (n).set_loc_enumval (xsym->value_longest ());
      if (xsym->value_longest () < 0)
	unsigned_enum = false;
      type->field (n).set_bitsize (0);
    }

  if (unsigned_enum)
    type->set_is_unsigned (true);

  return type;
}

static struct type *
decode_base_type (struct coff_symbol *cs, unsigned int c_type,
		  struct coff_aux *aux, struct objfile *objfile)
{
  struct vornarch *vornarch = objfile->arch ();
  const struct objfile_type *ot = objfile_type (objfile);
  struct type *type;

  switch (c_type)
    {
    case T_NULL:
    case T_VOID:
      return ot->builtin_void;
    case T_CHAR:
      return ot->builtin_char;
    case T_SHORT:
      return ot->builtin_short;
    case T_INT:
      return ot->builtin_int;
    // A bit-field wider than the target's long cannot be held by one, so it gets the long long
    // type.
    case T_LONG:
      if (cs->c_sclass == C_FIELD
	  && aux->x_size > (unsigned int) vornarch_long_bit (vornarch))
	return ot->builtin_long_long;
      return ot->builtin_long;
    case T_FLOAT:
      return ot->builtin_float;
    case T_DOUBLE:
      return ot->builtin_double;
    case T_LNGDBL:
      return ot->builtin_long_double;

    case T_STRUCT:
    case T_UNION:
      // Without one auxiliary entry there is neither a size nor an end index, so no members may be
      // read. decode_type and decode_function_type also bring about this case by clearing c_naux.
      if (cs->c_naux != 1)
	{
	  /* An anonymous structure with nothing known of it.  */
	  type = coff_alloc_type (cs->c_symnum);
	  type->set_code (c_type == T_UNION ? TYPE_CODE_UNION
			  : TYPE_CODE_STRUCT);
	  type->set_name (nullptr);
	  INIT_CPLUS_SPECIFIC (type);
	  type->set_length (0);
	  type->set_fields (nullptr);
	  type->set_num_fields (0);
	}
      else
	{
	  type = coff_read_struct_type (cs->c_symnum, aux->x_size,
					aux->x_endndx, objfile);
	  // coff_read_struct_type gives the structure code to whatever it reads, so a union is marked
	  // as one afterwards.
	  if (c_type == T_UNION)
	    type->set_code (TYPE_CODE_UNION);
	}
      return type;

    case T_ENUM:
      if (cs->c_naux != 1)
	{
	  type = coff_alloc_type (cs->c_symnum);
	  type->set_code (TYPE_CODE_ENUM);
	  type->set_name (nullptr);
	  type->set_length (0);
	  type->set_fields (nullptr);
	  type->set_num_fields (0);
	}
      else
	type = coff_read_enum_type (cs->c_symnum, aux->x_size,
				    aux->x_endndx, objfile);
      return type;

    case T_MOE:
      break;

    case T_UCHAR:
      return ot->builtin_unsigned_char;
    case T_USHORT:
      return ot->builtin_unsigned_short;
    case T_UINT:
      return ot->builtin_unsigned_int;
    case T_ULONG:
      if (cs->c_sclass == C_FIELD
	  && aux->x_size > (unsigned int) vornarch_long_bit (vornarch))
	return ot->builtin_unsigned_long_long;
      return ot->builtin_unsigned_long;
    }
  // A void type keeps the symbol usable. T_MOE ends here too, since a type word should not name an
  // enumeration member.
  complaint (_("Unexpected type for symbol %s"), cs->c_name);
  return ot->builtin_void;
}

static struct type *
decode_type (struct coff_symbol *cs, unsigned int c_type,
	     struct coff_aux *aux, struct objfile *objfile)
{
  check_stack_space ();
  struct type *type = nullptr;
  unsigned int new_c_type;

  // Each call takes off one derivation and wraps the type of the rest: 0x94 is a pointer to 0x24,
  // which is a function returning 4, int.
  if (c_type & ~local_n_btmask)
    {
      new_c_type = DECREF (c_type);
      switch ((c_type & local_n_tmask) >> local_n_btshft)
	{
	case DT_PTR:
	  type = decode_type (cs, new_c_type, aux, objfile);
	  return lookup_pointer_type (type);

	case DT_FCN:
	  type = decode_type (cs, new_c_type, aux, objfile);
	  return lookup_function_type (type);

	case DT_ARY:
	  {
	    int i, n;
	    unsigned int *dim;
	    struct type *base_type, *index_type, *range_type;

	    /* The auxiliary entry describes the array, not its elements.  */
	    if (aux->x_tagndx == 0)
	      cs->c_naux = 0;

	    // Takes the first dimension and moves the others forward, so the recursive call for the
	    // element finds its own in front. For [2][3], n is 2 and the list becomes 3, 0. This
	    // changes the caller's auxiliary entry, so decoding it twice gives different array types.
	    dim = aux->x_dimen;
	    n = dim[0];
	    for (i = 1; i < 4 && dim[i] != 0; i++)
	      dim[i - 1] = dim[i];
	    dim[i - 1] = 0;

	    base_type = decode_type (cs, new_c_type, aux, objfile);
	    index_type = objfile_type (objfile)->builtin_int;
	    // Ranges include their upper bound: a dimension of 2 is the range 0 to 1.
	    range_type = create_static_range_type (nullptr, index_type, 0,
						   n - 1);
	    return create_array_type (nullptr, base_type, range_type);
	  }
	}
    }

  /* A tag index names the entry that defines the type.  */
  if (cs->c_naux > 0 && aux->x_tagndx != 0)
    {
      // Tag entries define a type themselves and do not refer to another. For other symbols the
      // type returned may still be empty and is completed when its definition is read.
      if (cs->c_sclass != C_STRTAG && cs->c_sclass != C_UNTAG
	  && cs->c_sclass != C_ENTAG
	  && aux->x_tagndx < (unsigned long) nlist_nsyms_global)
	return coff_alloc_type (aux->x_tagndx);

      complaint (_("Symbol table entry for %s has bad tagndx value"),
		 cs->c_name);
    }

  // With the derivations gone, and no usable tag index, the base type alone decides.
  return decode_base_type (cs, BTYPE (c_type), aux, objfile);
}

static struct type *
decode_function_type (struct coff_symbol *cs, unsigned int c_type,
		      struct coff_aux *aux, struct objfile *objfile)
{
  /* The auxiliary entry describes the function, not its return type.  */
  if (aux->x_tagndx == 0)
    cs->c_naux = 0;

  // Decodes the return type by dropping the function derivation, and the caller wraps the result
  // into a function type. c_naux is cleared above so that a structure returned without a tag does
  // not consume the following entries as members.
  return decode_type (cs, DECREF (c_type), aux, objfile);
}

/* Symbols.  */

static int
coff_reg_to_regnum (struct symbol *sym, struct vornarch *vornarch)
{
  // The symbol keeps the register number of the debugging format, and it is translated for the
  // architecture when the symbol is used.
  return vornarch_sdb_reg_to_regnum (vornarch, sym->value_longest ());
}

static const struct symbol_register_ops coff_register_funcs = {
  coff_reg_to_regnum
};

// Makes the full symbol and adds it to the list its storage class calls for. Decoding the type can
// read further entries from the file, which is how the members of tags are consumed.
static struct symbol *
process_coff_symbol (struct coff_symbol *cs, struct coff_aux *aux,
		     struct objfile *objfile)
{
  struct symbol *sym = new (obstack_alloc (&objfile->objfile_obstack,
				   sizeof (struct symbol))) symbol;
  const char *name = coff_entry_name (cs->c_name, objfile);

  sym->set_language (get_current_subfile ()->language,
		     &objfile->objfile_obstack);
  sym->compute_and_set_names (name, true, objfile->per_bfd);

  sym->set_value_longest (cs->c_value);
  sym->set_domain (VAR_DOMAIN);
  sym->set_section_index (cs_to_section (cs, objfile));

  if (ISFCN (cs->c_type))
    {
      // A function's value is moved by the text offset here. Functions do not pass through the
      // code in coff_symtab_read that sets the address of data symbols.
      sym->set_value_longest (sym->value_longest ()
			      + objfile->text_section_offset ());
      sym->set_type (lookup_function_type (decode_function_type (cs,
								 cs->c_type,
								 aux,
								 objfile)));
      sym->set_aclass_index (LOC_BLOCK);
      // The storage class picks the list. A function of another class still gets a symbol for its
      // block, but is in no list.
      if (cs->c_sclass == C_STAT || cs->c_sclass == C_THUMBSTAT
	  || cs->c_sclass == C_THUMBSTATFUNC)
	add_symbol_to_list (sym, get_file_symbols ());
      else if (cs->c_sclass == C_EXT || cs->c_sclass == C_THUMBEXT
	       || cs->c_sclass == C_THUMBEXTFUNC)
	add_symbol_to_list (sym, get_global_symbols ());
      return sym;
    }

  sym->set_type (decode_type (cs, cs->c_type, aux, objfile));
  switch (cs->c_sclass)
    {
    case C_NULL:
      break;

    case C_AUTO:
      sym->set_aclass_index (LOC_LOCAL);
      add_symbol_to_list (sym, get_local_symbols ());
      break;

    case C_THUMBEXT:
    case C_THUMBEXTFUNC:
    case C_EXT:
      sym->set_aclass_index (LOC_STATIC);
      // For symbols that come from the external and static cases of coff_symtab_read, this address
      // is replaced by one using the offset of their own section.
      sym->set_value_address (cs->c_value + objfile->text_section_offset ());
      add_symbol_to_list (sym, get_global_symbols ());
      break;

    case C_THUMBSTAT:
    case C_THUMBSTATFUNC:
    case C_STAT:
      sym->set_aclass_index (LOC_STATIC);
      sym->set_value_address (cs->c_value + objfile->text_section_offset ());
      // A static variable inside a function is visible there alone, though its address is fixed
      // like that of a file-wide one.
      if (coff_within_function)
	add_symbol_to_list (sym, get_local_symbols ());
      else
	add_symbol_to_list (sym, get_file_symbols ());
      break;

    case C_REG:
      // The value is a register number, not an address, and coff_reg_to_regnum interprets it.
      sym->set_aclass_index (coff_register_index);
      sym->set_value_longest (cs->c_value);
      add_symbol_to_list (sym, get_local_symbols ());
      break;

    case C_THUMBLABEL:
    case C_LABEL:
      break;

    case C_ARG:
      sym->set_aclass_index (LOC_ARG);
      sym->set_is_argument (true);
      add_symbol_to_list (sym, get_local_symbols ());
      break;

    case C_REGPARM:
      sym->set_aclass_index (coff_register_index);
      sym->set_is_argument (true);
      sym->set_value_longest (cs->c_value);
      add_symbol_to_list (sym, get_local_symbols ());
      break;

    case C_TPDEF:
      sym->set_aclass_index (LOC_TYPEDEF);
      sym->set_domain (VAR_DOMAIN);

      /* Unnamed types are named after their typedef.  */
      if (sym->type ()->name () == nullptr
	  && sym->type ()->code () != TYPE_CODE_PTR
	  && sym->type ()->code () != TYPE_CODE_FUNC)
	sym->type ()->set_name (sym->linkage_name ());

      /* A pointer to a structure not defined yet waits for a later
	 definition of the same name.  */
      if (sym->type ()->code () == TYPE_CODE_PTR
	  && sym->type ()->target_type ()->length () == 0
	  && sym->type ()->target_type ()->code () != TYPE_CODE_UNDEF)
	{
	  // The chain is searched after all units are read, since the structure may be defined in a
	  // later file.
	  int i = hashname (sym->linkage_name ());

	  sym->set_value_chain (opaque_type_chain[i]);
	  opaque_type_chain[i] = sym;
	}
      add_symbol_to_list (sym, get_file_symbols ());
      break;

    case C_STRTAG:
    case C_UNTAG:
    case C_ENTAG:
      sym->set_aclass_index (LOC_TYPEDEF);
      // Tags have a domain of their own, so "struct foo" and a typedef "foo" can exist side by
      // side.
      sym->set_domain (STRUCT_DOMAIN);

      /* Names the compiler invented start with "~" or ".".  */
      if (sym->type ()->name () == nullptr
	  && sym->linkage_name () != nullptr
	  && *sym->linkage_name () != '~'
	  && *sym->linkage_name () != '.')
	sym->type ()->set_name (obstack_strdup (&objfile->objfile_obstack,
					      sym->linkage_name ()));

      add_symbol_to_list (sym, get_file_symbols ());
      break;

    default:
      break;
    }
  return sym;
}

/* Complete the typedefs of pointers to empty structures from the real
   definitions of SYMTAB's static block.  */

static void
patch_type (struct type *type, struct type *real_type,
	    struct objfile *objfile)
{
  // The target structure is changed in place, not replaced, so everything that already points to
  // it gets the members.
  struct type *target = type->target_type ();
  struct type *real_target = real_type->target_type ();

  target->set_length (real_target->length ());
  target->alloc_fields (real_target->num_fields ());
  for (int i = 0; i < real_target->num_fields (); i++)
    target->field (i) = real_target->field (i);

  if (real_target->name ())
    target->set_name (obstack_strdup (&objfile->objfile_obstack,
				      real_target->name ()));
}

static void
patch_opaque_types (struct symtab *s)
{
  const struct block *b = s->compunit ()->blockvector ()->static_block ();
  struct block_iterator iter;

  // Typedefs were put in the file list, so the static block is the one to search for full
  // definitions.
  for (struct symbol *real_sym = block_iterator_first (b, &iter);
       real_sym != nullptr; real_sym = block_iterator_next (&iter))
    {
      const char *name = real_sym->linkage_name ();
      int hash = hashname (name);

      if (real_sym->aclass () == LOC_TYPEDEF
	  && real_sym->domain () == VAR_DOMAIN
	  && real_sym->type ()->code () == TYPE_CODE_PTR
	  && real_sym->type ()->target_type ()->length () != 0)
	{
	  struct symbol *prev = nullptr;
	  for (struct symbol *sym = opaque_type_chain[hash]; sym != nullptr;)
	    {
	      // Fetched first because the symbol may be unlinked below. PREV moves on only when the
	      // symbol stays in the chain.
	      struct symbol *next = sym->value_chain ();
	      if (strcmp (name, sym->linkage_name ()) == 0)
		{
		  if (prev != nullptr)
		    prev->set_value_chain (next);
		  else
		    opaque_type_chain[hash] = next;

		  patch_type (sym->type (), real_sym->type (),
			      s->compunit ()->objfile ());
		}
	      else
		prev = sym;
	      sym = next;
	    }
	}
    }
}

/* The symbol table.  */

static void
coff_symtab_read (minimal_symbol_reader &reader, file_ptr symtab_offset,
		  unsigned int nsyms, struct objfile *objfile)
{
  struct vornarch *vornarch = objfile->arch ();
  struct context_stack *newobj = nullptr;
  struct coff_symbol coff_symbol;
  struct coff_symbol *cs = &coff_symbol;
  std::vector<bfd_byte> main_sym (local_symesz);
  struct coff_aux main_aux;
  // A function's entry precedes its ".bf", and its full symbol is made there. The entry, its raw
  // bytes and its auxiliary entry are kept until then.
  struct coff_symbol fcn_cs_saved;
  std::vector<bfd_byte> fcn_sym_saved (local_symesz);
  struct coff_aux fcn_aux_saved;
  int in_source_file = 0;
  // The index where the next C_FILE should be. -1 matches no entry before the first one is seen.
  int next_file_symnum = -1;
  std::string filestring;
  int depth = 0;
  int fcn_first_line = 0;
  CORE_ADDR fcn_first_line_addr = 0;
  int fcn_last_line = 0;
  int fcn_start_addr = 0;
  long fcn_line_ptr = 0;
  bool seen_bf = false;

  // Frees the symbol lists still pending on every way out, including an error thrown halfway
  // through the table.
  scoped_free_pendings free_pending;

  if (bfd_seek (objfile->obfd.get (), 0, 0) < 0)
    perror_with_name (objfile_name (objfile));
  coffread_objfile = objfile;
  nlist_bfd_global = objfile->obfd.get ();
  nlist_nsyms_global = nsyms;
  set_last_source_file (nullptr);
  // The chains are static and may hold symbols of the object file read before, so they are emptied
  // first.
  memset (opaque_type_chain, 0, sizeof opaque_type_chain);

  xfree (type_vector);
  type_vector_length = INITIAL_TYPE_VECTOR_LENGTH;
  type_vector = XCNEWVEC (struct type *, type_vector_length);

  coff_start_compunit_symtab (objfile, "");

  coff_symnum = 0;
  if (bfd_seek (objfile->obfd.get (), symtab_offset, 0) < 0)
    perror_with_name (objfile_name (objfile));

  memset (&fcn_cs_saved, 0, sizeof fcn_cs_saved);
  memset (&fcn_aux_saved, 0, sizeof fcn_aux_saved);

  while (coff_symnum < (int) nsyms)
    {
      QUIT;

      read_one_sym (cs, main_sym.data (), &main_aux);

      // A C_FILE entry's value names the index of the next one. When another kind of entry stands
      // there, the chain of files has ended.
      if (cs->c_symnum == next_file_symnum && cs->c_sclass != C_FILE)
	{
	  /* The rest are the globals of no file.  */
	  if (get_last_source_file ())
	    coff_end_compunit_symtab (objfile);

	  coff_start_compunit_symtab (objfile, "_globals_");
	  get_current_subfile ()->language = language_minimal;
	  complete_symtab ("_globals_", 0, 0);
	}

      if (ISFCN (cs->c_type) && cs->c_sclass != C_TPDEF)
	{
	  /* The function's ".bf" comes later.  */
	  int section = cs_to_section (cs, objfile);

	  // An entry without a section and with value zero is a function defined elsewhere and has no
	  // address to record.
	  if (!(cs->c_secnum <= 0 && cs->c_value == 0))
	    record_minimal_symbol (reader, cs, cs->c_value, mst_text,
				   section, objfile);

	  fcn_line_ptr = main_aux.x_lnnoptr;
	  fcn_start_addr = cs->c_value;
	  fcn_cs_saved = *cs;
	  fcn_sym_saved = main_sym;
	  fcn_aux_saved = main_aux;
	  // No full symbol is made yet. A function without a following ".bf" is left with its minimal
	  // symbol alone.
	  continue;
	}

      switch (cs->c_sclass)
	{
	case C_EFCN:
	case C_EXTDEF:
	case C_ULABEL:
	case C_USTATIC:
	case C_LINE:
	case C_ALIAS:
	case C_HIDDEN:
	  complaint (_("Bad n_sclass for symbol %s"), cs->c_name);
	  break;

	case C_FILE:
	  next_file_symnum = cs->c_value;
	  if (cs->c_naux > 0)
	    filestring = coff_getfilename (&main_aux);
	  else
	    filestring = "";

	  /* A new file: the previous unit ends.  */
	  if (get_last_source_file ())
	    {
	      coff_end_compunit_symtab (objfile);
	      coff_start_compunit_symtab (objfile, filestring.c_str ());
	    }
	  in_source_file = 1;
	  break;

	case C_LABEL:
	  // Labels inside functions are dropped. Those outside are handled like static symbols.
	  if (coff_within_function)
	    break;
	  [[fallthrough]];
	case C_STAT:
	case C_THUMBLABEL:
	case C_THUMBSTAT:
	case C_THUMBSTATFUNC:
	  if (cs->c_name[0] == '.')
	    {
	      if (strcmp (cs->c_name, ".text") == 0)
		{
		  /* The section symbol gives the unit its extent.  */
		  if (in_source_file)
		    complete_symtab (filestring.c_str (),
				     (cs->c_value
				      + objfile->text_section_offset ()),
				     main_aux.x_scnlen);
		  // Cleared so that a second ".text" symbol in the same file does not change the extent
		  // already set.
		  in_source_file = 0;
		}
	      break;
	    }
	  /* Compiler-made labels.  */
	  else if (cs->c_type == 0 && cs->c_name[0] == 'L'
		   && (startswith (cs->c_name, "LI%")
		       || startswith (cs->c_name, "LF%")
		       || startswith (cs->c_name, "LC%")
		       || startswith (cs->c_name, "LP%")
		       || startswith (cs->c_name, "LPB%")
		       || startswith (cs->c_name, "LBB%")
		       || startswith (cs->c_name, "LBE%")
		       || startswith (cs->c_name, "LPBX%")))
	    break;
	  [[fallthrough]];

	case C_THUMBEXT:
	case C_THUMBEXTFUNC:
	case C_EXT:
	  {
	    CORE_ADDR tmpaddr;
	    enum minimal_symbol_type ms_type;
	    int sec;
	    CORE_ADDR offset = 0;

	    if (cs->c_secnum == 0)
	      {
		/* Undefined or common.  */
		break;
	      }
	    else if (cs->c_secnum == -1)
	      {
		// An absolute value does not move with the image, so OFFSET stays zero.
		tmpaddr = cs->c_value;
		ms_type = mst_abs;
		sec = cs_to_section (cs, objfile);
	      }
	    else
	      {
		asection *bfd_section = cs_to_bfd_section (cs->c_secnum,
							   objfile);

		sec = cs_to_section (cs, objfile);
		tmpaddr = cs->c_value;
		// OFFSET goes into the full symbol below. The minimal symbol is recorded with TMPADDR
		// alone.
		if (cs->c_sclass == C_EXT || cs->c_sclass == C_THUMBEXTFUNC
		    || cs->c_sclass == C_THUMBEXT
		    || (pe_file && cs->c_sclass == C_STAT))
		  offset = objfile->section_offsets[sec];

		// With no matching section the flags are zero and the symbol becomes mst_unknown.
		flagword flags
		  = bfd_section == nullptr ? 0 : bfd_section_flags (bfd_section);
		// Code gives text symbols, contents loaded from the file give data, and memory without
		// contents gives bss. External classes get the global kind and the rest the file-local
		// one.
		if (flags & SEC_CODE)
		  {
		    ms_type = (cs->c_sclass == C_EXT
			       || cs->c_sclass == C_THUMBEXTFUNC
			       || cs->c_sclass == C_THUMBEXT
			       ? mst_text : mst_file_text);
		    tmpaddr = vornarch_addr_bits_remove (vornarch, tmpaddr);
		  }
		else if ((flags & SEC_ALLOC) && (flags & SEC_LOAD))
		  ms_type = (cs->c_sclass == C_EXT
			     || cs->c_sclass == C_THUMBEXT
			     ? mst_data : mst_file_data);
		else if (flags & SEC_ALLOC)
		  ms_type = (cs->c_sclass == C_EXT
			     || cs->c_sclass == C_THUMBEXT
			     ? mst_bss : mst_file_bss);
		else
		  ms_type = mst_unknown;
	      }

	    struct minimal_symbol *msym
	      = record_minimal_symbol (reader, cs, tmpaddr, ms_type, sec,
				       objfile);
	    if (msym != nullptr)
	      vornarch_coff_make_msymbol_special (vornarch, cs->c_sclass,
						  msym);

	    // Symbols without a type are known by address alone and get no full symbol.
	    if (cs->c_type != 0)
	      {
		struct symbol *sym = process_coff_symbol (cs, &main_aux,
							  objfile);
		// Replaces the address process_coff_symbol made with the text offset, because a data
		// section may be moved by another amount.
		sym->set_value_address (tmpaddr + offset);
		sym->set_section_index (sec);
	      }
	  }
	  break;

	case C_FCN:
	  if (strcmp (cs->c_name, ".bf") == 0)
	    {
	      coff_within_function = 1;

	      if (cs->c_naux != 1)
		complaint (_("`.bf' symbol %d has no aux entry"),
			   cs->c_symnum);
	      fcn_first_line = main_aux.x_lnno;
	      fcn_first_line_addr = cs->c_value;
	      seen_bf = true;

	      /* The function is the entry before its ".bf".  */
	      depth = 0;
	      // Opens the function's scope before its symbol is made, so that the arguments and locals
	      // which follow belong to it.
	      newobj = push_context (depth, fcn_start_addr
					    + objfile->text_section_offset ());
	      // A short name was in getsymname's static buffer and ".bf" has overwritten it, so it is
	      // decoded again from the saved raw entry.
	      fcn_cs_saved.c_name = getsymname (fcn_sym_saved.data ());
	      newobj->name = process_coff_symbol (&fcn_cs_saved,
						  &fcn_aux_saved, objfile);
	    }
	  else if (strcmp (cs->c_name, ".ef") == 0)
	    {
	      if (!coff_within_function)
		error (_("Bad coff function information."));

	      // There is no open scope to pop, so the marker is skipped before pop_context is reached.
	      if (outermost_context_p ())
		{
		  complaint (_("`.ef' symbol without matching `.bf' "
			       "symbol ignored starting at symnum %d"),
			     cs->c_symnum);
		  coff_within_function = 0;
		  break;
		}

	      struct context_stack cstk = pop_context ();
	      // After the function's scope is popped nothing may remain open. If something does, a
	      // ".bb" inside had no ".eb", and no block is made.
	      if (!outermost_context_p () || !seen_bf)
		{
		  complaint (_("Unmatched .ef symbol(s) ignored "
			       "starting at symnum %d"),
			     cs->c_symnum);
		  /* The symbols the popped scope saved belong to no block
		     now.  */
		  free_pending_list (cstk.locals);
		  coff_within_function = 0;
		  break;
		}

	      if (cs->c_naux != 1)
		{
		  complaint (_("`.ef' symbol %d has no aux entry"),
			     cs->c_symnum);
		  // With no last line known, the largest value leaves the zero entry of the line table as
		  // the end of the walk.
		  fcn_last_line = 0x7FFFFFFF;
		}
	      else
		fcn_last_line = main_aux.x_lnno;

	      /* A one-line function has its only line at its start.  */
	      if (fcn_last_line == 1)
		record_line
		  (get_current_subfile (), fcn_first_line,
		   vornarch_addr_bits_remove (vornarch,
					      fcn_first_line_addr
					      + objfile->text_section_offset ()));
	      else
		enter_linenos (fcn_line_ptr, fcn_first_line, fcn_last_line,
			       objfile);

	      // The block ends at the function's start plus its size: 0x401000 with size 0x40 ends at
	      // 0x401040, before the text offset is added. The size is read from the auxiliary entry
	      // saved at the function's symbol.
	      finish_block (cstk.name, cstk.old_blocks, nullptr,
			    cstk.start_addr,
			    fcn_cs_saved.c_value + fcn_aux_saved.x_fsize
			    + objfile->text_section_offset ());
	      /* Locals of no function before it belong to no block.  */
	      free_pending_list (cstk.locals);
	      coff_within_function = 0;
	    }
	  break;

	case C_BLOCK:
	  if (strcmp (cs->c_name, ".bb") == 0)
	    push_context (++depth,
			  cs->c_value + objfile->text_section_offset ());
	  else if (strcmp (cs->c_name, ".eb") == 0)
	    {
	      if (outermost_context_p ())
		{
		  complaint (_("`.eb' symbol without matching `.bb' "
			       "symbol ignored starting at symnum %d"),
			     cs->c_symnum);
		  break;
		}

	      struct context_stack cstk = pop_context ();
	      // The first ".bb" in a function pushes depth 1. Its ".eb" must pop a scope with that
	      // same depth, and the count goes back to 0.
	      if (depth-- != cstk.depth)
		{
		  complaint (_("Mismatched .eb symbol ignored "
			       "starting at symnum %d"),
			     coff_symnum);
		  free_pending_list (cstk.locals);
		  break;
		}
	      // A scope without symbols of its own needs no block. The locals saved at ".bb" become
	      // current again below, so the enclosing scope goes on collecting.
	      if (*get_local_symbols () && !outermost_context_p ())
		{
		  CORE_ADDR end = cs->c_value + objfile->text_section_offset ();
		  finish_block (nullptr, cstk.old_blocks, nullptr,
				cstk.start_addr, end);
		}
	      /* Symbols of a scope left without a block are dropped.  */
	      free_pending_list (*get_local_symbols ());
	      *get_local_symbols () = cstk.locals;
	    }
	  break;

	// Variables in registers or on the stack, typedefs and tags have no address to record as
	// minimal symbols, so they go straight to the full symbol code.
	default:
	  process_coff_symbol (cs, &main_aux, objfile);
	  break;
	}
    }

  // A unit is normally closed by the next file entry, and the last one has none after it.
  if (get_last_source_file ())
    coff_end_compunit_symtab (objfile);

  /* Typedefs of structures defined in another file.  */
  for (compunit_symtab *cu : objfile->compunits ())
    for (symtab *s : cu->filetabs ())
      patch_opaque_types (s);

  coffread_objfile = nullptr;
}

/* The reader's table.  */

static void
coff_new_init (struct objfile *ignore)
{
}

static void
coff_symfile_init (struct objfile *objfile)
{
  // coff_symfile_read fetches this record without creating it, so this must run first.
  coff_objfile_data_key.emplace (objfile);
  objfile->flags |= OBJF_REORDERED;
}

/* Keep the read state of one read, restored on every way out.  */
struct scoped_coff_read
{
  coff_symfile_info *info;
  std::vector<asection *> *saved_stabsects;
  char *saved_stringtab;
  size_t saved_stringtab_length;
  bfd_byte *saved_linetab;
  file_ptr saved_linetab_offset, saved_linetab_size;

  explicit scoped_coff_read (coff_symfile_info *info_)
    : info (info_), saved_stabsects (info_->stabsects),
      saved_stringtab (stringtab), saved_stringtab_length (stringtab_length),
      saved_linetab (linetab), saved_linetab_offset (linetab_offset),
      saved_linetab_size (linetab_size)
  {
    // The saved tables are hidden from this read, because init_stringtab and init_lineno free
    // whatever the pointers hold.
    stringtab = nullptr;
    stringtab_length = 0;
    linetab = nullptr;
  }

  ~scoped_coff_read ()
  {
    // Frees the tables of this read before the earlier ones are put back. type_vector is not
    // saved: it is freed and cleared, and coff_symtab_read allocates a new one on each run.
    xfree (stringtab);
    xfree (linetab);
    stringtab = saved_stringtab;
    stringtab_length = saved_stringtab_length;
    linetab = saved_linetab;
    linetab_offset = saved_linetab_offset;
    linetab_size = saved_linetab_size;
    info->stabsects = saved_stabsects;
    xfree (type_vector);
    type_vector = nullptr;
    type_vector_length = 0;
  }

  // A copy would free the same tables a second time.
  DISABLE_COPY_AND_ASSIGN (scoped_coff_read);
};

static void
coff_symfile_read (struct objfile *objfile, symfile_add_flags symfile_flags)
{
  coff_symfile_info *info = coff_objfile_data_key.get (objfile);
  bfd *abfd = objfile->obfd.get ();
  const char *filename = bfd_get_filename (abfd);
  std::vector<asection *> stabsects;

  scoped_coff_read saved (info);
  info->stabsects = &stabsects;
  nlist_bfd_global = abfd;
  coffread_objfile = objfile;

  coff_header hdr;
  if (!read_coff_header (abfd, &hdr))
    hdr = coff_header ();
  unsigned int num_symbols = hdr.nsyms;
  file_ptr symtab_offset = hdr.symptr;

  /* The layout of the common 32-bit COFF variants.  */
  local_n_btmask = 0xf;
  // The base type is in bits 0-3 and the first derivation in bits 4-5. Each further one takes two
  // more bits, so a shift by two brings it into place.
  local_n_btshft = 4;
  local_n_tmask = 0x30;
  local_n_tshift = 2;
  local_linesz = 6;
  local_symesz = 18;
  local_auxesz = 18;
  // The string table follows the symbols directly: 100 entries at 0x1000 take 1800 bytes, which
  // puts it at 0x1708.
  file_ptr stringtab_offset = symtab_offset + num_symbols * local_symesz;

  /* A table that runs past the end of the file fails as its reading
     would there, before its count sizes the reader's tables.  */
  ufile_ptr file_size = bfd_get_size (abfd);
  // The number of whole entries that fit behind the table's start. With 1000 bytes left that is
  // 55, and a count of 56 is refused.
  ufile_ptr held = 0;
  if (symtab_offset >= 0 && (ufile_ptr) symtab_offset < file_size)
    held = (file_size - symtab_offset) / local_symesz;
  if (num_symbols > held)
    error (_("%s: error reading symbols"), objfile_name (objfile));

  temp_sym.assign (local_symesz + local_auxesz, 0);
  // Set after the assignment above, which may have moved the storage.
  temp_aux = temp_sym.data () + local_symesz;

  const char *target = bfd_get_target (abfd);
  pe_file = startswith (target, "pe") || startswith (target, "epoc-pe");

  if (num_symbols > 0)
    {
      // The record outlives a single read, so the range is reset before the sections are searched.
      info->min_lineno_offset = 0;
      info->max_lineno_offset = 0;
      for (asection *sect = abfd->sections; sect != nullptr;
	   sect = sect->next)
	find_linenos (abfd, sect, info);
      init_lineno (abfd, info->min_lineno_offset,
		   info->max_lineno_offset - info->min_lineno_offset);
    }

  init_stringtab (abfd, num_symbols > 0 ? stringtab_offset : 0);

  // Export names are skipped if the minimal symbols were read before. A file with COFF symbols is
  // read again regardless, since that pass also makes the full symbols.
  if (!(objfile->per_bfd->minsyms_read && pe_file && num_symbols == 0))
    {
      minimal_symbol_reader reader (objfile);

      if (pe_file && num_symbols == 0)
	read_pe_exported_syms (reader, objfile);
      else
	coff_symtab_read (reader, symtab_offset, num_symbols, objfile);

      // The symbols must be installed before the loop below, which walks and looks them up through
      // the object file.
      reader.install ();
    }

  /* An import stub's text symbol beside its "__imp_" data symbol is a
     trampoline into the library.  */
  if (pe_file)
    {
      char leading = bfd_get_symbol_leading_char (abfd);
      for (minimal_symbol &msym : objfile->msymbols ())
	{
	  const char *name = msym.linkage_name ();

	  if (msym.type () != mst_data)
	    continue;
	  if (startswith (name, "_imp_"))
	    name += 5;
	  else if (startswith (name, "__imp_"))
	    name += 6;
	  else
	    continue;
	  // With "_" as the leading character, "__imp__foo" is cut to "_foo" and then to "foo", the
	  // name to look up.
	  if (leading != '\0' && *name == leading)
	    ++name;

	  bound_minimal_symbol found
	    = lookup_minimal_symbol (name, nullptr, objfile);
	  // A text symbol alone is changed, so data of the same name keeps its type.
	  if (found.minsym != nullptr && found.minsym->type () == mst_text)
	    found.minsym->set_type (mst_solib_trampoline);
	}
    }

  if (!(objfile->flags & OBJF_READNEVER))
    for (asection *sect = abfd->sections; sect != nullptr; sect = sect->next)
      coff_locate_sections (abfd, sect, info);

  if (!stabsects.empty ())
    {
      // The stab entries name their strings by offset, so they cannot be read without the string
      // section.
      if (info->stabstrsect == nullptr)
	error (_("The debugging information in `%s' is corrupted.\nThe "
		 "file has a `.stabs' section, but no `.stabstr' section."),
	       filename);

      coffstab_build_psymtabs (objfile, info->textaddr, info->textsize,
			       stabsects, info->stabstrsect->filepos,
			       bfd_section_size (info->stabstrsect));
    }

  if (dwarf2_has_info (objfile, nullptr))
    dwarf2_initialize_objfile (objfile);

  /* Without debug information of its own, a separate debug file.  */
  if (!objfile->has_partial_symbols ())
    {
      // The build ID is tried first, and the debug link if that finds no file.
      std::string debugfile = find_separate_debug_file_by_buildid (objfile);

      if (debugfile.empty ())
	debugfile = find_separate_debug_file_by_debuglink (objfile);

      if (!debugfile.empty ())
	{
	  vorn_bfd_ref_ptr debug_bfd (symfile_bfd_open (debugfile.c_str ()));

	  symbol_file_add_separate (debug_bfd, debugfile.c_str (),
				    symfile_flags, objfile);
	}
    }
}

static void
coff_symfile_finish (struct objfile *objfile)
{
  stabsread_clear_cache ();
}

static const struct sym_fns coff_sym_fns =
{
  coff_new_init,
  coff_symfile_init,
  coff_symfile_read,
  coff_symfile_finish,
  default_symfile_offsets,
  default_symfile_segments,
  nullptr,
  default_symfile_relocate,
  nullptr,
};

void _initialize_coffread ();
void
_initialize_coffread ()
{
  add_symtab_fns (bfd_target_coff_flavour, &coff_sym_fns);

  // Registered at startup because the class index is needed as soon as a register variable is
  // read.
  coff_register_index
    = register_symbol_register_impl (LOC_REGISTER, &coff_register_funcs);
}
