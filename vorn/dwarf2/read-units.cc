// Units, DIEs and attribute values: the unit list and its headers, the
// unit reader, DIE reading and skipping, attribute decoding with the
// DWARF 5 index forms, DIE references, the unit's language and file, the
// producer quirks and the decoding of simple locations.

#include "vorn/defs.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <mutex>

#include <bfd.h>
#include "vorn/complaints.h"
#include "vorn/dwarf2/dwarf2-constants.h"
#include "vorn/dwarf2/leb.h"
#include "vorn/dwarf2/line-header.h"
#include "vorn/dwarf2/read-internal.h"
#include "vorn/dwarf2/stringify.h"
#include "vorn/objfiles.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vorn/producer.h"
#include "vorn/source.h"
#include "vorn/vornarch.h"
#include "vornsupport/common-debug.h"
#include "vornsupport/pathstuff.h"
#include "vornsupport/print-utils.h"
#include "vornsupport/stack-guard.h"

/* DIE trees deeper than this are refused: real programs nest a few dozen
   levels, and the readers recurse once per level.  */
static const int max_die_nesting = 1024;

const char *
dwarf2_objfile_name (dwarf2_cu *cu)
{
  return objfile_name (cu->per_objfile->objfile);
}

/* The unit list.  */

dwarf2_per_cu_data::dwarf2_per_cu_data ()
  : queued (false), is_debug_types (false), is_dwz (false),
    reading_dwo_directly (false), tu_read (false), m_header_read_in (false),
    mark (false), files_read (false), scanned (false)
{
}

dwarf2_per_cu_data::~dwarf2_per_cu_data () = default;

// The header is parsed on the first call and kept in m_header, so later calls only return the
// stored copy. m_header_read_in is set after the read, which means that a read that throws leaves
// the flag clear and the next call tries again. The pointer returned leads into this object and is
// good only while the object lives.
const comp_unit_head *
dwarf2_per_cu_data::get_header () const
{
  if (!m_header_read_in)
    {
      const vorn_byte *info_ptr = this->section->buffer + to_underlying (sect_off);
      read_comp_unit_head (&m_header, info_ptr, this->section,
			   rcuh_kind::COMPILE);
      m_header_read_in = true;
    }
  return &m_header;
}

int
dwarf2_per_cu_data::addr_size () const
{
  return this->get_header ()->addr_size;
}

int
dwarf2_per_cu_data::offset_size () const
{
  return this->get_header ()->offset_size;
}

// The width of DW_FORM_ref_addr depends on the version: DWARF 2 gave it the size of an address,
// later versions the size of a section offset. A unit with 8-byte addresses and 4-byte offsets
// thus gives 8 for version 2 and 4 from version 3 on. skip_one_die_1 and read_attribute_value make
// the same choice themselves and have to stay in step with this one.
int
dwarf2_per_cu_data::ref_addr_size () const
{
  const comp_unit_head *header = this->get_header ();
  if (header->version == 2)
    return header->addr_size;
  return header->offset_size;
}

// The type can be set once. The exchange stores UNIT_TYPE only while the field still holds 0; when
// it fails it loads the present value into NOTHING, so the assertion lets a repeated call with the
// same type pass and stops a call that would change it.
void
dwarf2_per_cu_data::set_unit_type (dwarf_unit_type unit_type)
{
  dwarf_unit_type nothing = (dwarf_unit_type) 0;
  if (!m_unit_type.compare_exchange_strong (nothing, unit_type))
    vorn_assert (nothing == unit_type);
}

// This works like set_unit_type, with language_unknown as the unset value: the first caller stores
// the language and later callers must bring the same one. prepare_one_comp_unit leaves out partial
// units for that reason, since its answer for them can depend on the unit that pulled them in.
void
dwarf2_per_cu_data::set_lang (enum language lang)
{
  enum language nope = language_unknown;
  if (!m_lang.compare_exchange_strong (nope, lang))
    vorn_assert (nope == lang);
}

// A type unit's record is a signatured_type held through a pointer to its base, so it is cast back
// before it is deleted. is_debug_types decides which of the two the object is; it must be set on
// signatured_type objects alone, as the casts in the unit reader rely on it too.
void
dwarf2_per_cu_data_deleter::operator() (dwarf2_per_cu_data *data)
{
  if (data->is_debug_types)
    delete static_cast<signatured_type *> (data);
  else
    delete data;
}

// The index is the position the record will have in all_units, taken from the present size. It is
// right only if the caller appends this record before it allocates another: with 5 units in the
// list, two allocations in a row would both get index 5.
dwarf2_per_cu_data_up
dwarf2_per_bfd::allocate_per_cu ()
{
  dwarf2_per_cu_data_up result (new dwarf2_per_cu_data);
  result->per_bfd = this;
  result->index = all_units.size ();
  return result;
}

// Same contract for the index as in allocate_per_cu. The flag is_debug_types is set here, before
// the record can reach the deleter or any code that picks its casts by the flag. The unit is
// counted in tu_stats at once, whether or not its signature turns out to be a duplicate.
signatured_type_up
dwarf2_per_bfd::allocate_signatured_type (ULONGEST signature)
{
  signatured_type_up result (new signatured_type (signature));
  result->per_bfd = this;
  result->index = all_units.size ();
  result->is_debug_types = true;
  tu_stats.nr_tus++;
  return result;
}

/* Append every unit of SECTION to the unit list.  */

static void
read_comp_units_from_section (dwarf2_per_objfile *per_objfile,
			      struct dwarf2_section_info *section,
			      struct dwarf2_section_info *abbrev_section,
			      unsigned int is_dwz, rcuh_kind section_kind)
{
  dwarf2_per_bfd *per_bfd = per_objfile->per_bfd;

  dwarf_read_debug_printf ("Reading %s for %s", section->get_name (),
			   section->get_file_name ());

  section->read (per_objfile->objfile);
  // A section without contents adds no units and is no error, so callers can pass sections that
  // the file may lack.
  if (section->buffer == nullptr)
    return;

  const vorn_byte *info_ptr = section->buffer;
  while (info_ptr < section->buffer + section->size)
    {
      // Offsets count from the start of this section, not of the file. Units from different
      // sections can therefore share an offset, and a record is identified by its section or
      // is_dwz flag together with sect_off.
      sect_offset sect_off = (sect_offset) (info_ptr - section->buffer);
      comp_unit_head cu_header;
      read_and_check_comp_unit_head (per_objfile, &cu_header, section,
				     abbrev_section, info_ptr, section_kind);

      dwarf2_per_cu_data_up this_cu;
      if (cu_header.unit_type != DW_UT_type)
	this_cu = per_bfd->allocate_per_cu ();
      else
	{
	  signatured_type_up sig_ptr
	    = per_bfd->allocate_signatured_type (cu_header.signature);
	  // The raw pointer is taken before ownership moves to THIS_CU, whose pointer type is that of
	  // the base class. The object stays where it is, so SIG_TYPE can still be used below and
	  // stored in the signature table.
	  signatured_type *sig_type = sig_ptr.get ();
	  sig_type->type_offset_in_tu = cu_header.type_cu_offset_in_tu;
	  this_cu.reset (sig_ptr.release ());

	  // A duplicate signature draws a complaint only. Both units stay in all_units, while the
	  // table entry is overwritten, so a lookup by signature finds the unit read last.
	  auto it = per_bfd->signatured_types.find (sig_type->signature);
	  if (it != per_bfd->signatured_types.end ())
	    complaint (_("debug type entry at offset %s is duplicate to"
			 " the entry at offset %s, signature %s"),
		       sect_offset_str (sect_off),
		       sect_offset_str (it->second->sect_off),
		       hex_string (sig_type->signature));
	  // The table borrows the pointer; all_units owns the object. Whoever clears all_units has to
	  // clear this table as well, as the error path of create_all_units does.
	  per_bfd->signatured_types[sig_type->signature] = sig_type;
	}
      this_cu->sect_off = sect_off;
      this_cu->set_length (cu_header.get_length ());
      this_cu->is_dwz = is_dwz;
      this_cu->section = section;
      this_cu->set_version (cu_header.version);

      // The length covers the whole unit with its length field, so adding it leads to the next
      // header. A unit at offset 0 with a total length of 0x60 is followed by one at 0x60. The
      // step must come before the push, which moves THIS_CU away and leaves it null.
      info_ptr = info_ptr + this_cu->length ();
      per_bfd->all_units.push_back (std::move (this_cu));
    }
}

// Builds the unit list once for the BFD; the assertion refuses a second run. The order in which
// sections are read is the order of all_units: the program's own .debug_info first, then its
// .debug_types sections, and the supplementary file last. dwarf2_find_containing_comp_unit depends
// on the supplementary units coming after all the others.
void
create_all_units (dwarf2_per_objfile *per_objfile)
{
  dwarf2_per_bfd *per_bfd = per_objfile->per_bfd;
  vorn_assert (per_bfd->all_units.empty ());

  read_comp_units_from_section (per_objfile, &per_bfd->info, &per_bfd->abbrev,
				0, rcuh_kind::COMPILE);
  for (dwarf2_section_info &section : per_bfd->types)
    read_comp_units_from_section (per_objfile, &section, &per_bfd->abbrev, 0,
				  rcuh_kind::TYPE);

  /* The supplementary file's units follow, flagged as its own.  */
  try
    {
      // The lookup gives null when the program has no supplementary file, and then the list is
      // finished already.
      dwz_file *dwz = dwarf2_get_dwz_file (per_bfd);
      if (dwz != nullptr)
	{
	  /* Read here, on the main thread, for the indexer's workers.  */
	  for (dwarf2_section_info *section
	       : { &dwz->info, &dwz->abbrev, &dwz->str, &dwz->line })
	    section->read (per_objfile->objfile);
	  read_comp_units_from_section (per_objfile, &dwz->info, &dwz->abbrev,
					1, rcuh_kind::COMPILE);
	}
    }
  catch (const vorn_exception_error &)
    {
      // A failure in the supplementary file throws away the whole list, also the units already
      // read from the program itself. The list, the signature table and the statistics go
      // together: the table points into the list, and an empty list is what the assertion at the
      // top asks for if the reading is tried again.
      per_bfd->all_units.clear ();
      per_bfd->signatured_types.clear ();
      per_bfd->tu_stats = {};
      throw;
    }
}

// An abbreviation offset in a unit header is relative to the abbreviation section of the file that
// holds the unit, so a unit of the supplementary file must be paired with that file's section.
// Units read from DWO files do not come through here; their readers take the section from the DWO
// file.
struct dwarf2_section_info *
get_abbrev_section_for_cu (dwarf2_per_cu_data *this_cu)
{
  dwarf2_per_bfd *per_bfd = this_cu->per_bfd;
  if (this_cu->is_dwz)
    return &dwarf2_get_dwz_file (per_bfd, true)->abbrev;
  return &per_bfd->abbrev;
}

// Finds the unit that covers SECT_OFF by binary search over all_units, looking for the first unit
// that ends after the offset. The key is the pair of is_dwz and unit end, compared in that order,
// so units of the program sort before those of the supplementary file. An offset that no unit
// covers raises an error, and so does an empty list; the result is never null.
dwarf2_per_cu_data *
dwarf2_find_containing_comp_unit (sect_offset sect_off,
				  unsigned int offset_in_dwz,
				  dwarf2_per_bfd *per_bfd)
{
  const std::vector<dwarf2_per_cu_data_up> &all_units = per_bfd->all_units;
  if (all_units.empty ())
    error (_("Dwarf Error: could not find partial DIE containing "
	     "offset %s [in module %s]"),
	   sect_offset_str (sect_off), bfd_get_filename (per_bfd->obfd));

  // The loop keeps the answer between LOW and HIGH. With units covering 0 to 0x60 and 0x60 to
  // 0xa0, offset 0x60 gives mid 0; its end 0x60 is not greater than the offset, so LOW becomes 1
  // and the second unit is found. The end of a unit belongs to the next one.
  int low = 0, high = all_units.size () - 1;
  while (low < high)
    {
      int mid = low + (high - low) / 2;
      dwarf2_per_cu_data *mid_cu = all_units[mid].get ();
      if (mid_cu->is_dwz > offset_in_dwz
	  || (mid_cu->is_dwz == offset_in_dwz
	      && mid_cu->sect_off + mid_cu->length () > sect_off))
	high = mid;
      else
	low = mid + 1;
    }
  vorn_assert (low == high);

  dwarf2_per_cu_data *this_cu = all_units[low].get ();
  // The search can stop on a unit that does not hold the offset: the last one when nothing ends
  // after it, or one that starts behind it. A unit of the wrong file is refused at once; for a
  // unit that starts too late the one before it is taken, which has to exist.
  if (this_cu->is_dwz != offset_in_dwz || this_cu->sect_off > sect_off)
    {
      if (low == 0 || this_cu->is_dwz != offset_in_dwz)
	error (_("Dwarf Error: could not find partial DIE containing "
		 "offset %s [in module %s]"),
	       sect_offset_str (sect_off), bfd_get_filename (per_bfd->obfd));

      vorn_assert (all_units[low - 1]->sect_off <= sect_off);
      return all_units[low - 1].get ();
    }

  if (low == (int) all_units.size () - 1
      && sect_off >= this_cu->sect_off + this_cu->length ())
    error (_("invalid dwarf2 offset %s"), sect_offset_str (sect_off));
  /* Units of .debug_types follow the .debug_info ones; an offset between
     units is no unit's.  */
  if (sect_off >= this_cu->sect_off + this_cu->length ())
    error (_("invalid dwarf2 offset %s"), sect_offset_str (sect_off));
  return this_cu;
}

/* The unit reader.  */

void
init_cu_die_reader (struct die_reader_specs *reader, struct dwarf2_cu *cu,
		    struct dwarf2_section_info *section,
		    struct dwo_file *dwo_file,
		    const struct abbrev_table *abbrev_table)
{
  // The section must have been read already, because the reader keeps plain pointers into its
  // buffer. buffer_end is set here to the end of the section; the callers that read one unit then
  // narrow it to the end of that unit.
  vorn_assert (section->readin && section->buffer != nullptr);
  reader->abfd = section->get_bfd_owner ();
  reader->cu = cu;
  reader->dwo_file = dwo_file;
  reader->die_section = section;
  reader->buffer = section->buffer;
  reader->buffer_end = section->buffer + section->size;
  reader->abbrev_table = abbrev_table;
}

/* Check that the header read for THIS_CU agrees with its record: a unit
   record made from an index section can disagree with the unit.  */

static void
check_unit_record (dwarf2_per_cu_data *this_cu, const comp_unit_head &header,
		   struct dwarf2_section_info *section)
{
  // The offset is compared for each kind of unit, signature and type offset for type units only.
  // The type offset matters because type_offset_in_section is computed from the record's copy, and
  // a wrong one would make follow_die_sig_1 look up another DIE.
  if (header.sect_off != this_cu->sect_off
      || (this_cu->is_debug_types
	  && (header.signature
		!= static_cast<signatured_type *> (this_cu)->signature
	      || header.type_cu_offset_in_tu
		   != static_cast<signatured_type *> (this_cu)->type_offset_in_tu)))
    error (_("Dwarf Error: the header of the unit at offset %s disagrees"
	     " with its index entry [in module %s]"),
	   sect_offset_str (this_cu->sect_off), section->get_file_name ());
}

static const vorn_byte *read_full_die_1 (const struct die_reader_specs *reader,
					 struct die_info **diep,
					 const vorn_byte *info_ptr,
					 int num_extra_attrs);

/* Read the header and unit DIE of DWO_UNIT into CU and RESULT_READER, in
   place of the skeleton's: the skeleton's unit DIE STUB_COMP_UNIT_DIE
   gives its bases and the attributes that the DWO unit DIE lacks, or
   STUB_COMP_DIR alone a compilation directory.  True when the unit DIE
   has children, *RESULT_INFO_PTR then being the first of them.  */

static bool
read_cutu_die_from_dwo (dwarf2_cu *cu, struct dwo_unit *dwo_unit,
			struct die_info *stub_comp_unit_die,
			const char *stub_comp_dir,
			struct die_reader_specs *result_reader,
			const vorn_byte **result_info_ptr,
			struct die_info **result_comp_unit_die,
			abbrev_table_up *result_dwo_abbrev_table)
{
  dwarf2_per_objfile *per_objfile = cu->per_objfile;
  dwarf2_per_cu_data *per_cu = cu->per_cu;
  struct objfile *objfile = per_objfile->objfile;

  // The two sources exclude each other: a skeleton DIE brings its own DW_AT_comp_dir, while a type
  // unit read straight from a DWO file has no skeleton and can give a directory alone.
  vorn_assert (stub_comp_unit_die == nullptr || stub_comp_dir == nullptr);

  /* What the skeleton says of the unit, appended to the DWO unit DIE in
     this order.  */
  struct attribute *extra[5];
  // EXTRA has one slot for each of the five names below, and the loop adds at most one attribute
  // for each name. A further name in the list needs a larger array.
  int num_extra = 0;
  if (stub_comp_unit_die != nullptr)
    {
      for (unsigned name : { (unsigned) DW_AT_stmt_list,
			     (unsigned) DW_AT_low_pc,
			     (unsigned) DW_AT_high_pc,
			     (unsigned) DW_AT_ranges,
			     (unsigned) DW_AT_comp_dir })
	{
	  // The skeleton's line table offset is not passed on to a type unit; the other four
	  // attributes are.
	  if (name == DW_AT_stmt_list && per_cu->is_debug_types)
	    continue;
	  struct attribute *attr = dwarf2_attr (stub_comp_unit_die, name, cu);
	  if (attr != nullptr)
	    extra[num_extra++] = attr;
	}
      // The bases are copied before the DWO unit DIE is read, since index forms in that DIE are
      // resolved during the read and may need them. The values come from the skeleton because the
      // DWO DIE normally has no such attributes; if it does, read_full_die_1 replaces the address
      // and range list bases with its own.
      cu->addr_base = stub_comp_unit_die->addr_base ();
      cu->tolv_ranges_base = stub_comp_unit_die->tolv_ranges_base ();
      cu->rnglists_base = stub_comp_unit_die->rnglists_base ();
    }
  else if (stub_comp_dir != nullptr)
    {
      // The attribute is made up on the CU's obstack, so it lives as long as the DIEs. It is
      // cleared first because obstack memory is not initialised. Only the pointer STUB_COMP_DIR is
      // handed over; its text belongs to the caller.
      struct attribute *comp_dir
	= XOBNEW (&cu->comp_unit_obstack, struct attribute);
      memset (comp_dir, 0, sizeof (*comp_dir));
      comp_dir->name = DW_AT_comp_dir;
      comp_dir->form = DW_FORM_string;
      comp_dir->set_string_noncanonical (stub_comp_dir);
      extra[num_extra++] = comp_dir;
    }

  // From here on the CU counts as a split unit. This is set before the header and the DIEs are
  // read because read_list_index looks at dwo_unit to choose its base, and because the reader's
  // constructor takes it as the sign that cu->header describes the DWO unit.
  cu->dwo_unit = dwo_unit;
  struct dwarf2_section_info *section = dwo_unit->section;
  section->read (objfile);
  // The offset comes from a table of DWO units, not from a walk over this section, so it is
  // checked against the size before a pointer is formed from it.
  if (section->buffer == nullptr
      || to_underlying (dwo_unit->sect_off) >= section->size)
    error (_("Dwarf Error: DWO unit at offset %s lies outside its section"
	     " [in module %s]"),
	   sect_offset_str (dwo_unit->sect_off),
	   objfile_name (objfile));
  const vorn_byte *begin_info_ptr
    = section->buffer + to_underlying (dwo_unit->sect_off);
  struct dwarf2_section_info *dwo_abbrev_section
    = &dwo_unit->dwo_file->sections.abbrev;

  const vorn_byte *info_ptr;
  if (per_cu->is_debug_types)
    {
      signatured_type *sig_type = static_cast<signatured_type *> (per_cu);
      info_ptr = read_and_check_comp_unit_head (per_objfile, &cu->header,
						section, dwo_abbrev_section,
						begin_info_ptr,
						rcuh_kind::TYPE);
      // The unit was found by signature, so its own header must carry the same one. Only then are
      // the type offset and the length taken from the header.
      if (sig_type->signature != cu->header.signature)
	error (_("Dwarf Error: signature mismatch %s vs %s while reading"
		 " TU at offset %s [in module %s]"),
	       hex_string (sig_type->signature),
	       hex_string (cu->header.signature),
	       sect_offset_str (dwo_unit->sect_off),
	       bfd_get_filename (section->get_bfd_owner ()));
      vorn_assert (dwo_unit->sect_off == cu->header.sect_off);
      dwo_unit->type_offset_in_tu = cu->header.type_cu_offset_in_tu;
      dwo_unit->length = cu->header.get_length ();
      // The header gives the type's offset from the start of the unit, while die_hash is keyed by
      // offsets in the section. A unit at 0x400 with a type offset of 0x25 gives 0x425, the key
      // follow_die_sig_1 will use.
      sig_type->type_offset_in_section
	= dwo_unit->sect_off + to_underlying (dwo_unit->type_offset_in_tu);
    }
  else
    {
      info_ptr = read_and_check_comp_unit_head (per_objfile, &cu->header,
						section, dwo_abbrev_section,
						begin_info_ptr,
						rcuh_kind::COMPILE);
      vorn_assert (dwo_unit->sect_off == cu->header.sect_off);
      dwo_unit->length = cu->header.get_length ();
    }

  dwo_abbrev_section->read (objfile);
  *result_dwo_abbrev_table
    = abbrev_table::read (dwo_abbrev_section, cu->header.abbrev_sect_off);
  // RESULT_READER borrows the abbreviation table, so the caller's holder must outlive the reader.
  // In cutu_reader both are members of one object. The DWO file is passed along as well; that
  // makes string indexes resolve through the DWO file's sections.
  init_cu_die_reader (result_reader, cu, section, dwo_unit->dwo_file,
		      result_dwo_abbrev_table->get ());
  const vorn_byte *unit_end = begin_info_ptr + dwo_unit->length;
  result_reader->buffer_end = unit_end;
  if (info_ptr >= unit_end)
    return false;

  struct die_info *comp_unit_die;
  // NUM_EXTRA makes the allocation large enough for the attributes appended below; num_attrs
  // itself still counts only those read from the DIE.
  info_ptr = read_full_die_1 (result_reader, &comp_unit_die, info_ptr,
			      num_extra);
  if (comp_unit_die == nullptr)
    return false;
  // The attributes are copied by value with their forms already resolved against the skeleton, so
  // they are not decoded a second time. They stand behind the DIE's own, which means that a search
  // from the front prefers the DWO unit's value if both exist.
  for (int i = 0; i < num_extra; ++i)
    comp_unit_die->attrs[comp_unit_die->num_attrs++] = *extra[i];
  // read_full_die_1 noted the names before the extras were added. Without a second call
  // may_have_attr could deny the appended ones, and dwarf2_attr would give up without looking at
  // them.
  comp_unit_die->note_attr_names ();
  *result_comp_unit_die = comp_unit_die;

  if (dwarf_die_debug)
    {
      debug_printf ("Read die from %s@0x%x of %s:\n", section->get_name (),
		    (unsigned) (begin_info_ptr - section->buffer),
		    bfd_get_filename (section->get_bfd_owner ()));
      dump_die (comp_unit_die, dwarf_die_debug);
    }

  // A null entry or the end of the unit right after the unit DIE means that there are no children.
  // The DIE has been handed out by then, but false makes the callers mark the unit as a dummy.
  if (info_ptr >= unit_end || *info_ptr == 0)
    return false;
  *result_info_ptr = info_ptr;
  return true;
}

// Reads the header and the unit DIE of THIS_CU and stops at its first child. The CU is EXISTING_CU
// when given, otherwise a new one that this reader owns until keep passes it on. A skeleton is
// exchanged for its DWO unit when that can be found. Callers have to test dummy_p before they use
// comp_unit_die or info_ptr, because several paths return early without a usable DIE.
cutu_reader::cutu_reader (dwarf2_per_cu_data *this_cu,
			  dwarf2_per_objfile *per_objfile,
			  const struct abbrev_table *abbrev_table,
			  dwarf2_cu *existing_cu, bool skip_partial,
			  abbrev_cache *cache)
  : die_reader_specs {}, m_this_cu (this_cu)
{
  struct objfile *objfile = per_objfile->objfile;
  struct dwarf2_section_info *section = this_cu->section;
  bfd *abfd = section->get_bfd_owner ();
  struct dwarf2_cu *cu;

  if (dwarf_die_debug)
    debug_printf ("Reading %s unit at offset %s\n",
		  this_cu->is_debug_types ? "type" : "comp",
		  sect_offset_str (this_cu->sect_off));

  // Such a type unit exists only in a DWO file and has no skeleton here, so everything below,
  // which starts from this_cu->section and its abbreviations, is bypassed.
  if (this_cu->reading_dwo_directly)
    {
      vorn_assert (this_cu->is_debug_types && abbrev_table == nullptr);
      init_tu_and_read_dwo_dies (this_cu, per_objfile, existing_cu);
      return;
    }

  section->read (objfile);
  const vorn_byte *begin_info_ptr
    = section->buffer + to_underlying (this_cu->sect_off);
  const vorn_byte *info_ptr = begin_info_ptr;
  struct dwarf2_section_info *abbrev_section
    = get_abbrev_section_for_cu (this_cu);

  // A CU that has been through a reader knows its header already, and only the distance to the
  // first DIE is added. A first_die_offset of 0 means that no header has been read into it yet, as
  // no DIE can start at the head of a unit.
  if (existing_cu != nullptr)
    {
      cu = existing_cu;
      /* The header of a unit read from a DWO file is the DWO unit's.  */
      if (cu->dwo_unit == nullptr
	  && cu->header.first_die_offset () != cu_offset (0))
	info_ptr += to_underlying (cu->header.first_die_offset ());
      else
	info_ptr = read_and_check_comp_unit_head
	  (per_objfile, &cu->header, section, abbrev_section, info_ptr,
	   this_cu->is_debug_types ? rcuh_kind::TYPE : rcuh_kind::COMPILE);
    }
  else
    {
      // Without a cache the unit must not be loaded yet, or two CUs would exist for it. A caller
      // that brings a cache is allowed to read a unit again into a CU of its own.
      vorn_assert (cache != nullptr || per_objfile->get_cu (this_cu) == nullptr);
      m_new_cu.reset (new dwarf2_cu (this_cu, per_objfile));
      cu = m_new_cu.get ();

      info_ptr = read_and_check_comp_unit_head
	(per_objfile, &cu->header, section, abbrev_section, info_ptr,
	 this_cu->is_debug_types ? rcuh_kind::TYPE : rcuh_kind::COMPILE);
      check_unit_record (this_cu, cu->header, section);
      if (this_cu->is_debug_types)
	{
	  signatured_type *sig_type = static_cast<signatured_type *> (this_cu);
	  // The offset is made absolute here, once the record is known to agree with the header;
	  // follow_die_sig_1 asserts that it is no longer 0.
	  sig_type->type_offset_in_section
	    = this_cu->sect_off + to_underlying (sig_type->type_offset_in_tu);
	}
      this_cu->set_length (cu->header.get_length (), false);
      // The record may have had a length before this read. Comparing after the call catches a
      // record that still disagrees, which would put the end of the unit in the wrong place for
      // all later reads.
      if (this_cu->length () != cu->header.get_length ())
	error (_("Dwarf Error: the header of the unit at offset %s disagrees"
		 " with its index entry [in module %s]"),
	       sect_offset_str (this_cu->sect_off), section->get_file_name ());
      this_cu->set_version (cu->header.version);
    }

  const vorn_byte *unit_end = begin_info_ptr + this_cu->length ();
  // Nothing after the header, or a null entry where the unit DIE should be: the unit is empty. It
  // is marked as a dummy and no abbreviations are read for it. The bounds test has to come first,
  // since the byte at unit_end is not part of the unit.
  if (info_ptr >= unit_end || *info_ptr == 0)
    {
      dummy_p = true;
      return;
    }

  // A table passed in must be the one this unit names. Otherwise the cache is asked, and only if
  // it has none is a table read; that one is owned by m_abbrev_table_holder and goes away with the
  // reader.
  if (abbrev_table != nullptr)
    vorn_assert (cu->header.abbrev_sect_off == abbrev_table->sect_off);
  else
    {
      if (cache != nullptr)
	abbrev_table = cache->find (abbrev_section, cu->header.abbrev_sect_off);
      if (abbrev_table == nullptr)
	{
	  abbrev_section->read (objfile);
	  m_abbrev_table_holder
	    = abbrev_table::read (abbrev_section, cu->header.abbrev_sect_off);
	  abbrev_table = m_abbrev_table_holder.get ();
	}
    }

  init_cu_die_reader (this, cu, section, nullptr, abbrev_table);
  /* DIEs never run past their unit.  */
  buffer_end = unit_end;
  info_ptr = read_full_die (this, &comp_unit_die, info_ptr);
  this->info_ptr = info_ptr;
  /* An abbreviation number 0 in more than one byte: no DIE either.  */
  if (comp_unit_die == nullptr)
    {
      dummy_p = true;
      return;
    }

  // Left to callers that do not want partial units on their own. load_full_type_unit passes false,
  // and follow_die_offset passes false on to load_full_comp_unit, because a reference may well
  // lead into a partial unit.
  if (skip_partial && comp_unit_die->tag == DW_TAG_partial_unit)
    {
      dummy_p = true;
      return;
    }

  // The presence of a DWO name marks the DIE as a skeleton. What follows finds the DWO unit by
  // signature, for type units the record's own and for the others the DWO id, and then reads its
  // DIE in place of this one.
  if (const char *dwo_name = dwarf2_dwo_name (comp_unit_die, cu))
    {
      if (comp_unit_die->has_children)
	complaint (_("compilation unit with DW_AT_GNU_dwo_name has children"
		     " (offset %s) [in module %s]"),
		   sect_offset_str (this_cu->sect_off),
		   bfd_get_filename (abfd));

      /* DWO files and their table are shared by the indexer's
	 workers.  */
      struct dwo_unit *dwo_unit;
      {
	// One lock serves all readers in the process, as it is a static of the constructor. It covers
	// the lookup only; the DWO unit's DIE is read after it is released. An error thrown inside
	// releases it as well.
	static std::mutex dwo_lock;
	std::lock_guard<std::mutex> guard (dwo_lock);
	const char *comp_dir = dwarf2_string_attr (comp_unit_die,
						   DW_AT_comp_dir, cu);
	ULONGEST signature;
	if (this_cu->is_debug_types)
	  signature = static_cast<signatured_type *> (this_cu)->signature;
	else
	  {
	    std::optional<ULONGEST> dwo_id = lookup_dwo_id (cu, comp_unit_die);
	    // Without an id there is no key to find or check the DWO unit by, so this is an error,
	    // unlike a DWO unit that cannot be found.
	    if (!dwo_id.has_value ())
	      error (_("Dwarf Error: missing dwo_id for dwo_name %s"
		       " [in module %s]"),
		     dwo_name, bfd_get_filename (per_objfile->per_bfd->obfd));
	    signature = *dwo_id;
	  }
	dwo_unit = lookup_dwo_cutu (cu, dwo_name, comp_dir, signature,
				    this_cu->is_debug_types);
      }
      /* Without its DWO unit the skeleton stands for the unit.  */
      if (dwo_unit != nullptr)
	{
	  struct die_info *skeleton = comp_unit_die;
	  // On success info_ptr, comp_unit_die and the base part of this reader all refer to the DWO
	  // unit afterwards, and buffer_end is the end of that unit. The skeleton stays in the CU's
	  // obstack, which keeps the attributes copied from it valid.
	  if (!read_cutu_die_from_dwo (cu, dwo_unit, skeleton, nullptr, this,
				       &this->info_ptr, &comp_unit_die,
				       &m_dwo_abbrev_table))
	    dummy_p = true;
	}
    }
}

// A plainer reader for a unit that is not loaded: it makes a new CU and takes the abbreviations
// from DWO_FILE if there is one. It does not look for a DWO name, so a skeleton is returned as it
// is. PARENT_CU, when given, lends its string-offsets and address bases.
cutu_reader::cutu_reader (dwarf2_per_cu_data *this_cu,
			  dwarf2_per_objfile *per_objfile,
			  struct dwarf2_cu *parent_cu,
			  struct dwo_file *dwo_file)
  : die_reader_specs {}, m_this_cu (this_cu)
{
  struct objfile *objfile = per_objfile->objfile;
  struct dwarf2_section_info *section = this_cu->section;
  struct dwarf2_section_info *abbrev_section
    = (dwo_file != nullptr ? &dwo_file->sections.abbrev
       : get_abbrev_section_for_cu (this_cu));

  vorn_assert (per_objfile->get_cu (this_cu) == nullptr);

  section->read (objfile);
  const vorn_byte *begin_info_ptr
    = section->buffer + to_underlying (this_cu->sect_off);
  m_new_cu.reset (new dwarf2_cu (this_cu, per_objfile));
  const vorn_byte *info_ptr = read_and_check_comp_unit_head
    (per_objfile, &m_new_cu->header, section, abbrev_section, begin_info_ptr,
     this_cu->is_debug_types ? rcuh_kind::TYPE : rcuh_kind::COMPILE);
  check_unit_record (this_cu, m_new_cu->header, section);

  if (parent_cu != nullptr)
    {
      // The bases must be in place before read_full_die, which resolves index forms in the unit
      // DIE. A base that the DIE has itself still takes precedence.
      m_new_cu->str_offsets_base = parent_cu->str_offsets_base;
      m_new_cu->addr_base = parent_cu->addr_base;
    }
  this_cu->set_length (m_new_cu->header.get_length (), false);

  const vorn_byte *unit_end = begin_info_ptr + this_cu->length ();
  if (info_ptr >= unit_end || *info_ptr == 0)
    {
      dummy_p = true;
      return;
    }

  abbrev_section->read (objfile);
  m_abbrev_table_holder
    = abbrev_table::read (abbrev_section, m_new_cu->header.abbrev_sect_off);
  init_cu_die_reader (this, m_new_cu.get (), section, dwo_file,
		      m_abbrev_table_holder.get ());
  buffer_end = unit_end;
  this->info_ptr = read_full_die (this, &comp_unit_die, info_ptr);
  if (comp_unit_die == nullptr)
    dummy_p = true;
}

// Reads a type unit that lives in a DWO file only. The DWO unit was fixed when the record was
// made, so an existing CU must already belong to the same one. The only thing added to the DIE is
// the compilation directory known for the DWO file, if any. Length and version are recorded after
// the read, because the header is not known before.
void
cutu_reader::init_tu_and_read_dwo_dies (dwarf2_per_cu_data *this_cu,
					dwarf2_per_objfile *per_objfile,
					dwarf2_cu *existing_cu)
{
  signatured_type *sig_type = static_cast<signatured_type *> (this_cu);
  vorn_assert (this_cu->is_debug_types && this_cu->reading_dwo_directly);
  vorn_assert (sig_type->dwo_unit != nullptr);

  dwarf2_cu *cu;
  if (existing_cu != nullptr)
    {
      cu = existing_cu;
      vorn_assert (cu->dwo_unit == sig_type->dwo_unit);
    }
  else
    {
      vorn_assert (per_objfile->get_cu (this_cu) == nullptr);
      m_new_cu.reset (new dwarf2_cu (this_cu, per_objfile));
      cu = m_new_cu.get ();
    }

  const std::optional<std::string> &comp_dir
    = sig_type->dwo_unit->dwo_file->comp_dir;
  if (!read_cutu_die_from_dwo (cu, sig_type->dwo_unit, nullptr,
			       comp_dir ? comp_dir->c_str () : nullptr, this,
			       &info_ptr, &comp_unit_die,
			       &m_dwo_abbrev_table))
    dummy_p = true;
  this_cu->set_length (cu->header.get_length (), false);
  this_cu->set_version (cu->header.version);
}

// Hands the new CU to the objfile, so that it outlives the reader and get_cu finds it. The raw cu
// pointer in the reader stays usable, but the abbreviation tables remain with the reader. For an
// existing CU there is nothing to hand over. If keep is not called, the new CU and all DIEs on its
// obstack are freed with the reader.
void
cutu_reader::keep ()
{
  vorn_assert (!dummy_p);
  if (m_new_cu != nullptr)
    {
      dwarf2_per_objfile *per_objfile = m_new_cu->per_objfile;
      per_objfile->set_cu (m_this_cu, std::move (m_new_cu));
    }
}

/* DIEs.  */

/* Whether ATTR can give a unit's base: a constant or an offset, not an
   index that needs a base itself.  */

static bool
base_form_p (const attribute &attr)
{
  return attr.form_is_unsigned () && !attr.form_requires_reprocessing ();
}

// An empty result means that the DIE names no usable base, which is different from a base of 0.
// read_full_die_1 uses this to leave an inherited base alone. Both the DWARF 5 name and the older
// GNU name are accepted, and an attribute of the wrong form is reported and passed over.
std::optional<ULONGEST>
die_info::addr_base ()
{
  for (unsigned i = 0; i < num_attrs; ++i)
    if (attrs[i].name == DW_AT_addr_base || attrs[i].name == DW_AT_GNU_addr_base)
      {
	if (base_form_p (attrs[i]))
	  return attrs[i].as_unsigned ();
	complaint (_("address base attribute (offset %s) as wrong form"),
		   sect_offset_str (sect_off));
      }
  return std::optional<ULONGEST> ();
}

// Unlike addr_base this cannot tell a missing attribute from one of value 0; both give 0.
// rnglists_base does the same.
ULONGEST
die_info::tolv_ranges_base ()
{
  for (unsigned i = 0; i < num_attrs; ++i)
    if (attrs[i].name == DW_AT_GNU_ranges_base)
      {
	if (base_form_p (attrs[i]))
	  return attrs[i].as_unsigned ();
	complaint (_("ranges base attribute (offset %s) has wrong form"),
		   sect_offset_str (sect_off));
      }
  return 0;
}

ULONGEST
die_info::rnglists_base ()
{
  for (unsigned i = 0; i < num_attrs; ++i)
    if (attrs[i].name == DW_AT_rnglists_base)
      {
	if (base_form_p (attrs[i]))
	  return attrs[i].as_unsigned ();
	complaint (_("rnglists base attribute (offset %s) has wrong form"),
		   sect_offset_str (sect_off));
      }
  return 0;
}

// Decodes the abbreviation number at INFO_PTR without moving the caller's pointer. A null result
// stands for a null entry, the end of a sibling list, and BYTES_READ is set then too, so that the
// caller can step over it. An unknown number is an error and never a null result.
const struct abbrev_info *
peek_die_abbrev (const die_reader_specs &reader, const vorn_byte *info_ptr,
		 unsigned int *bytes_read)
{
  dwarf2_cu *cu = reader.cu;
  bfd *abfd = reader.abfd;
  unsigned int abbrev_number
    = read_unsigned_leb128 (abfd, info_ptr, reader.buffer_end, bytes_read);

  if (abbrev_number == 0)
    return nullptr;

  const abbrev_info *abbrev = reader.abbrev_table->lookup_abbrev (abbrev_number);
  if (abbrev == nullptr)
    error (_("Dwarf Error: Could not find abbrev number %d in %s"
	     " at offset %s [in module %s]"),
	   abbrev_number, cu->per_cu->is_debug_types ? "TU" : "CU",
	   sect_offset_str (cu->header.sect_off), bfd_get_filename (abfd));

  return abbrev;
}

// Reads one DIE in two passes. The first decodes each value in the order of the abbreviation and
// leaves index forms as bare indexes; then the bases found in the DIE are stored in the CU, and
// the second pass turns the indexes into strings, addresses and offsets. A null entry sets *DIEP
// to null and returns the position behind it. NUM_EXTRA_ATTRS reserves room for attributes the
// caller appends.
static const vorn_byte *
read_full_die_1 (const struct die_reader_specs *reader,
		 struct die_info **diep, const vorn_byte *info_ptr,
		 int num_extra_attrs)
{
  unsigned int bytes_read;
  struct dwarf2_cu *cu = reader->cu;
  bfd *abfd = reader->abfd;
  sect_offset sect_off = (sect_offset) (info_ptr - reader->buffer);

  unsigned int abbrev_number
    = read_unsigned_leb128 (abfd, info_ptr, reader->buffer_end, &bytes_read);
  info_ptr += bytes_read;
  if (!abbrev_number)
    {
      *diep = nullptr;
      return info_ptr;
    }

  const abbrev_info *abbrev = reader->abbrev_table->lookup_abbrev (abbrev_number);
  if (!abbrev)
    error (_("Dwarf Error: could not find abbrev number %d [in module %s]"),
	   abbrev_number, bfd_get_filename (abfd));

  int num_attrs = abbrev->num_attrs + num_extra_attrs;
  // The attributes follow the structure in the same block. At least one slot is allocated even if
  // there are none. Only the part before the attributes is cleared, which also sets child, sibling
  // and parent to null; read_attribute fills in the rest.
  struct die_info *die = (struct die_info *)
    obstack_alloc (&cu->comp_unit_obstack,
		   offsetof (struct die_info, attrs)
		   + (num_attrs == 0 ? 1 : num_attrs) * sizeof (struct attribute));
  memset (die, 0, offsetof (struct die_info, attrs));
  die->sect_off = sect_off;
  die->tag = abbrev->tag;
  die->abbrev = abbrev_number;
  die->has_children = abbrev->has_children;
  die->num_attrs = abbrev->num_attrs;

  bool any_need_reprocess = false;
  for (unsigned i = 0; i < abbrev->num_attrs; ++i)
    {
      die->attrs[i].name = abbrev->attrs[i].name;
      die->attrs[i].requires_reprocessing = 0;
      die->attrs[i].string_is_canonical = 0;
      info_ptr = read_attribute (reader, &die->attrs[i], &abbrev->attrs[i],
				 info_ptr);
      if (die->attrs[i].requires_reprocessing)
	any_need_reprocess = true;
    }
  // The names have to be noted before the lookups of the bases below.
  die->note_attr_names ();

  // The bases must be known before any index is resolved, and the attributes may come in any
  // order: a unit DIE can have DW_AT_name as DW_FORM_strx ahead of DW_AT_str_offsets_base.
  // Resolving at once would use a missing or outdated base. base_form_p keeps out values that are
  // indexes themselves.
  struct attribute *attr = die->attr (DW_AT_str_offsets_base);
  if (attr != nullptr && base_form_p (*attr))
    cu->str_offsets_base = attr->as_unsigned ();

  attr = die->attr (DW_AT_loclists_base);
  if (attr != nullptr && base_form_p (*attr))
    cu->loclist_base = attr->as_unsigned ();

  auto maybe_addr_base = die->addr_base ();
  if (maybe_addr_base.has_value ())
    cu->addr_base = *maybe_addr_base;

  attr = die->attr (DW_AT_rnglists_base);
  if (attr != nullptr && base_form_p (*attr))
    cu->rnglists_base = attr->as_unsigned ();

  if (any_need_reprocess)
    for (unsigned i = 0; i < abbrev->num_attrs; ++i)
      if (die->attrs[i].requires_reprocessing)
	read_attribute_reprocess (reader, &die->attrs[i], die->tag);

  *diep = die;
  return info_ptr;
}

// The entry for a DIE without extra attributes; it adds the debug dump. The DIE is not entered in
// die_hash and its children are not read, both of which is the work of read_die_and_children.
const vorn_byte *
read_full_die (const struct die_reader_specs *reader, struct die_info **diep,
	       const vorn_byte *info_ptr)
{
  const vorn_byte *result = read_full_die_1 (reader, diep, info_ptr, 0);

  if (dwarf_die_debug)
    {
      debug_printf ("Read die from %s@0x%x of %s:\n",
		    reader->die_section->get_name (),
		    (unsigned) (info_ptr - reader->die_section->buffer),
		    bfd_get_filename (reader->abfd));
      dump_die (*diep, dwarf_die_debug);
    }

  return result;
}

static struct die_info *read_die_and_siblings_1
  (const struct die_reader_specs *reader, const vorn_byte *info_ptr,
   const vorn_byte **new_info_ptr, struct die_info *parent, int depth);

/* One DIE and its subtree, DEPTH levels below the unit DIE.  */

static struct die_info *
read_die_and_children (const struct die_reader_specs *reader,
		       const vorn_byte *info_ptr,
		       const vorn_byte **new_info_ptr,
		       struct die_info *parent, int depth)
{
  struct die_info *die;
  const vorn_byte *cur_ptr = read_full_die_1 (reader, &die, info_ptr, 0);

  if (die == nullptr)
    {
      *new_info_ptr = cur_ptr;
      return nullptr;
    }
  // The key is the offset in the section, the same number that the reference forms are turned
  // into, so follow_die_offset can look up a reference directly.
  reader->cu->die_hash.insert (to_underlying (die->sect_off), die);

  if (die->has_children)
    {
      // The depth is tested only where another level would be opened; a leaf costs no recursion.
      // The error comes before the stack check and the recursive call, so damaged data cannot
      // drive the recursion further than max_die_nesting.
      if (depth >= max_die_nesting)
	error (_("Dwarf Error: DIE at %s nests more than %d levels deep"
		 " [in module %s]"),
	       sect_offset_str (die->sect_off), max_die_nesting,
	       bfd_get_filename (reader->abfd));
      check_stack_space ();
      // The nested call moves *NEW_INFO_PTR behind the null entry that ends the children, which is
      // where the next sibling of this DIE starts.
      die->child = read_die_and_siblings_1 (reader, cur_ptr, new_info_ptr,
					    die, depth + 1);
    }
  else
    {
      die->child = nullptr;
      *new_info_ptr = cur_ptr;
    }

  die->sibling = nullptr;
  die->parent = parent;
  return die;
}

static struct die_info *
read_die_and_siblings_1 (const struct die_reader_specs *reader,
			 const vorn_byte *info_ptr,
			 const vorn_byte **new_info_ptr,
			 struct die_info *parent, int depth)
{
  struct die_info *first_die = nullptr, *last_sibling = nullptr;
  const vorn_byte *cur_ptr = info_ptr;

  // Reads DIEs until the null entry that closes the list and links them in file order. CUR_PTR is
  // both input and output: each call leaves it behind the whole subtree just read. A list that
  // starts with a null entry gives null, which is how a DIE flagged as having children ends up
  // with none.
  while (1)
    {
      struct die_info *die
	= read_die_and_children (reader, cur_ptr, &cur_ptr, parent, depth);

      if (die == nullptr)
	{
	  *new_info_ptr = cur_ptr;
	  return first_die;
	}

      if (!first_die)
	first_die = die;
      else
	last_sibling->sibling = die;

      last_sibling = die;
    }
}

// Reads the children of PARENT, normally the unit DIE, starting at depth 1. The return value is
// the first of them, the others hang on its sibling chain, and *NEW_INFO_PTR is left behind the
// closing null entry.
struct die_info *
read_die_and_siblings (const struct die_reader_specs *reader,
		       const vorn_byte *info_ptr,
		       const vorn_byte **new_info_ptr,
		       struct die_info *parent)
{
  struct die_info *die = read_die_and_siblings_1 (reader, info_ptr,
						  new_info_ptr, parent, 1);

  if (dwarf_die_debug)
    {
      debug_printf ("Read die from %s@0x%x of %s:\n",
		    reader->die_section->get_name (),
		    (unsigned) (info_ptr - reader->die_section->buffer),
		    bfd_get_filename (reader->abfd));
      dump_die (die, dwarf_die_debug);
    }

  return die;
}

static const vorn_byte *skip_children_1 (const struct die_reader_specs *reader,
					 const vorn_byte *info_ptr, int depth);

// Returns the position behind the DIE whose abbreviation number has just been read, and behind its
// subtree if DO_SKIP_CHILDREN is true. It tries the cheap ways first: a sibling offset at a known
// place, then a known total size, then a walk over the attributes that computes each size. No DIE
// is built, and a walk over children costs one level of recursion for each level of the tree.
static const vorn_byte *
skip_one_die_1 (const struct die_reader_specs *reader,
		const vorn_byte *info_ptr, const struct abbrev_info *abbrev,
		bool do_skip_children, int depth)
{
  unsigned int bytes_read;
  struct attribute attr;
  bfd *abfd = reader->abfd;
  struct dwarf2_cu *cu = reader->cu;
  const vorn_byte *buffer = reader->buffer;
  const vorn_byte *buffer_end = reader->buffer_end;
  unsigned int form, i;

  // The value (unsigned short) -1 says that the abbreviation has no sibling attribute at a fixed
  // distance. Otherwise four bytes are read there and taken relative to the unit: for a unit at
  // 0x100 a value of 0x40 leads to buffer + 0x140. The target is used only if it lies ahead and
  // inside the unit, so a bad value cannot make the scan go backwards for ever.
  if (do_skip_children && abbrev->sibling_offset != (unsigned short) -1)
    {
      unsigned int offset = read_4_bytes (abfd,
					  info_ptr + abbrev->sibling_offset,
					  buffer_end);
      const vorn_byte *sibling_ptr
	= buffer + to_underlying (cu->header.sect_off) + offset;
      if (sibling_ptr >= info_ptr && sibling_ptr < buffer_end)
	return sibling_ptr;
      /* Fall through to the slow way.  */
    }
  else if (abbrev->size_if_constant != 0)
    {
      info_ptr += abbrev->size_if_constant;
      if (do_skip_children && abbrev->has_children)
	return skip_children_1 (reader, info_ptr, depth + 1);
      return info_ptr;
    }

  if (abbrev->num_attrs == 0)
    {
      if (do_skip_children && abbrev->has_children)
	return skip_children_1 (reader, info_ptr, depth + 1);
      return info_ptr;
    }

  for (i = 0; i < abbrev->num_attrs; i++)
    {
      if (do_skip_children && abbrev->attrs[i].name == DW_AT_sibling)
	{
	  // Here the attribute is really decoded, because only its value allows the jump. INFO_PTR
	  // does not move, so when the sibling is refused the code below goes over the same attribute
	  // by its size.
	  read_attribute (reader, &attr, &abbrev->attrs[i], info_ptr);
	  if (attr.form == DW_FORM_ref_addr)
	    complaint (_("ignoring absolute DW_AT_sibling"));
	  else
	    {
	      sect_offset off = attr.get_ref_die_offset ();
	      const vorn_byte *sibling_ptr = buffer + to_underlying (off);

	      // A jump backwards could repeat the same DIEs without end, so it is only reported. A
	      // target equal to buffer_end is allowed, as the last DIE of a unit may have its sibling
	      // there.
	      if (sibling_ptr < info_ptr)
		complaint (_("DW_AT_sibling points backwards"));
	      else if (sibling_ptr > reader->buffer_end)
		reader->die_section->overflow_complaint ();
	      else
		return sibling_ptr;
	    }
	}

      form = abbrev->attrs[i].form;
    skip_attribute:
      switch (form)
	{
	case DW_FORM_ref_addr:
	  if (cu->header.version == 2)
	    info_ptr += cu->header.addr_size;
	  else
	    info_ptr += cu->header.offset_size;
	  break;
	case DW_FORM_GNU_ref_alt:
	  info_ptr += cu->header.offset_size;
	  break;
	case DW_FORM_addr:
	  info_ptr += cu->header.addr_size;
	  break;
	case DW_FORM_data1:
	case DW_FORM_ref1:
	case DW_FORM_flag:
	case DW_FORM_strx1:
	  info_ptr += 1;
	  break;
	// Neither form takes bytes in the DIE: the first is true by its presence, the second has its
	// value in the abbreviation.
	case DW_FORM_flag_present:
	case DW_FORM_implicit_const:
	  break;
	case DW_FORM_data2:
	case DW_FORM_ref2:
	case DW_FORM_strx2:
	  info_ptr += 2;
	  break;
	case DW_FORM_strx3:
	  info_ptr += 3;
	  break;
	case DW_FORM_data4:
	case DW_FORM_ref4:
	case DW_FORM_strx4:
	  info_ptr += 4;
	  break;
	case DW_FORM_data8:
	case DW_FORM_ref8:
	case DW_FORM_ref_sig8:
	  info_ptr += 8;
	  break;
	case DW_FORM_data16:
	  info_ptr += 16;
	  break;
	case DW_FORM_string:
	  read_direct_string (abfd, info_ptr, buffer_end, &bytes_read);
	  info_ptr += bytes_read;
	  break;
	case DW_FORM_sec_offset:
	case DW_FORM_strp:
	case DW_FORM_GNU_strp_alt:
	  info_ptr += cu->header.offset_size;
	  break;
	case DW_FORM_exprloc:
	case DW_FORM_block:
	  {
	    ULONGEST len = read_unsigned_leb128 (abfd, info_ptr, buffer_end,
						 &bytes_read);
	    info_ptr += bytes_read;
	    // The length is read from the data and can have any 64-bit value, so it is checked against
	    // the bytes left before it is added to the pointer.
	    dwarf_check_bytes (info_ptr, buffer_end, len);
	    info_ptr += len;
	  }
	  break;
	case DW_FORM_block1:
	  info_ptr += 1 + read_1_byte (abfd, info_ptr, buffer_end);
	  break;
	case DW_FORM_block2:
	  info_ptr += 2 + read_2_bytes (abfd, info_ptr, buffer_end);
	  break;
	case DW_FORM_block4:
	  info_ptr += 4 + (ULONGEST) read_4_bytes (abfd, info_ptr, buffer_end);
	  break;
	case DW_FORM_addrx:
	case DW_FORM_strx:
	case DW_FORM_sdata:
	case DW_FORM_udata:
	case DW_FORM_ref_udata:
	case DW_FORM_GNU_addr_index:
	case DW_FORM_GNU_str_index:
	case DW_FORM_rnglistx:
	case DW_FORM_loclistx:
	  info_ptr = skip_leb128 (abfd, info_ptr, buffer_end);
	  break;
	case DW_FORM_indirect:
	  // The real form is stored in front of the value. It replaces FORM and goes through the
	  // switch again.
	  form = read_unsigned_leb128 (abfd, info_ptr, buffer_end, &bytes_read);
	  info_ptr += bytes_read;
	  goto skip_attribute;

	default:
	  error (_("Dwarf Error: Cannot handle %s "
		   "in DWARF reader [in module %s]"),
		 dwarf_form_name (form), bfd_get_filename (abfd));
	}
      // Most cases add their size without looking, so the position is tested once for each
      // attribute, before the next one is read from it.
      if (info_ptr > buffer_end)
	dwarf_read_overrun ();
    }

  // The attributes are behind us, but no sibling could be used, so the subtree has to be walked.
  if (do_skip_children && abbrev->has_children)
    return skip_children_1 (reader, info_ptr, depth + 1);
  return info_ptr;
}

// Passes over DIEs up to and including the null entry that ends the list. Each DIE is skipped with
// its own subtree, by a call to skip_one_die_1 at the same depth, which comes back here one level
// deeper where it has to walk. BYTES_READ carries the width of the abbreviation number from
// peek_die_abbrev for both uses.
static const vorn_byte *
skip_children_1 (const struct die_reader_specs *reader,
		 const vorn_byte *info_ptr, int depth)
{
  if (depth >= max_die_nesting)
    error (_("Dwarf Error: DIE at %s nests more than %d levels deep"
	     " [in module %s]"),
	   hex_string (info_ptr - reader->buffer), max_die_nesting,
	   bfd_get_filename (reader->abfd));
  check_stack_space ();
  while (1)
    {
      unsigned int bytes_read;
      const abbrev_info *abbrev = peek_die_abbrev (*reader, info_ptr,
						   &bytes_read);
      if (abbrev == nullptr)
	return info_ptr + bytes_read;
      info_ptr = skip_one_die_1 (reader, info_ptr + bytes_read, abbrev, true,
				 depth);
    }
}

// INFO_PTR has to point behind the abbreviation number, at the first attribute, with ABBREV being
// the entry that peek_die_abbrev returned for it.
const vorn_byte *
skip_one_die (const struct die_reader_specs *reader, const vorn_byte *info_ptr,
	      const struct abbrev_info *abbrev, bool do_skip_children)
{
  return skip_one_die_1 (reader, info_ptr, abbrev, do_skip_children, 0);
}

const vorn_byte *
skip_children (const struct die_reader_specs *reader,
	       const vorn_byte *info_ptr)
{
  return skip_children_1 (reader, info_ptr, 0);
}

/* Attribute values.  */

static const char *
read_indirect_string_at_offset (dwarf2_per_objfile *per_objfile,
				LONGEST str_offset)
{
  return per_objfile->per_bfd->str.read_string (per_objfile->objfile,
						str_offset, "DW_FORM_strp");
}

// Resolves a string index in two steps: entry STR_INDEX of the offsets section gives an offset,
// and that offset leads into the string section. With a base of 8, index 3 and 4-byte offsets the
// entry is at 8 + 3 * 4 = 20. The caller picks the sections, the base and the entry size; any
// position outside the sections is an error.
static const char *
read_str_index (struct dwarf2_cu *cu,
		struct dwarf2_section_info *str_section,
		struct dwarf2_section_info *str_offsets_section,
		ULONGEST str_offsets_base, ULONGEST str_index,
		unsigned offset_size)
{
  dwarf2_per_objfile *per_objfile = cu->per_objfile;
  struct objfile *objfile = per_objfile->objfile;
  const char *objf_name = objfile_name (objfile);
  bfd *abfd = objfile->obfd.get ();
  static const char form_name[] = "DW_FORM_GNU_str_index or DW_FORM_strx";

  str_section->read (objfile);
  str_offsets_section->read (objfile);
  if (str_section->buffer == nullptr)
    error (_("%s used without %s section"
	     " in CU at offset %s [in module %s]"),
	   form_name, str_section->get_name (),
	   sect_offset_str (cu->header.sect_off), objf_name);
  if (str_offsets_section->buffer == nullptr)
    error (_("%s used without %s section"
	     " in CU at offset %s [in module %s]"),
	   form_name, str_section->get_name (),
	   sect_offset_str (cu->header.sect_off), objf_name);

  /* The index entry must lie inside the string-offsets section.  */
  ULONGEST entry = str_offsets_base + str_index * offset_size;
  // The index is compared by division first, so that a huge one is refused instead of wrapping
  // round in the multiplication and landing inside the section.
  if (str_index > str_offsets_section->size / offset_size
      || entry + offset_size > str_offsets_section->size)
    error (_("%s pointing outside of %s section"
	     " in CU at offset %s [in module %s]"),
	   form_name, str_offsets_section->get_name (),
	   sect_offset_str (cu->header.sect_off), objf_name);
  const vorn_byte *info_ptr = str_offsets_section->buffer + entry;
  ULONGEST str_offset = read_offset (abfd, info_ptr,
				     str_offsets_section->end (), offset_size);
  if (str_offset >= str_section->size)
    error (_("Offset from %s pointing outside of"
	     " .debug_str.dwo section in CU at offset %s [in module %s]"),
	   form_name, sect_offset_str (cu->header.sect_off), objf_name);
  return str_section->read_string (objfile, str_offset, form_name);
}

// For units read from the program's own file. There is no default for the base here: a unit that
// uses string indexes without DW_AT_str_offsets_base is refused, since the section may hold the
// tables of several units.
static const char *
read_stub_str_index (struct dwarf2_cu *cu, ULONGEST str_index)
{
  dwarf2_per_objfile *per_objfile = cu->per_objfile;
  if (!cu->str_offsets_base.has_value ())
    error (_("%s used in Fission stub without %s in CU at offset 0x%lx"
	     " [in module %s]"),
	   "DW_FORM_GNU_str_index", "DW_AT_str_offsets",
	   (long) to_underlying (cu->header.sect_off),
	   objfile_name (per_objfile->objfile));
  return read_str_index (cu, &per_objfile->per_bfd->str,
			 &per_objfile->per_bfd->str_offsets,
			 *cu->str_offsets_base, str_index,
			 cu->header.offset_size);
}

/* The string of index STR_INDEX of a unit read from a DWO file, whose
   string and string-offsets sections are the DWO file's.  */

static const char *
read_dwo_str_index (const struct die_reader_specs *reader, ULONGEST str_index)
{
  struct dwarf2_cu *cu = reader->cu;
  struct dwo_file *dwo_file = reader->dwo_file;
  struct dwarf2_section_info *str_offsets = &dwo_file->sections.str_offsets;
  ULONGEST str_offsets_base = 0;
  unsigned int offset_size = cu->header.offset_size;

  // Before DWARF 5 the section is a bare array, so the base stays 0 and the entries have the
  // offset size of the unit.
  if (cu->header.version >= 5)
    {
      /* The DWARF 5 string-offsets section starts with a header: its
	 length, version and padding.  */
      str_offsets->read (cu->per_objfile->objfile);
      if (str_offsets->buffer == nullptr)
	error (_("%s used without %s section in CU at offset %s"
		 " [in module %s]"),
	       "DW_FORM_strx", ".debug_str_offsets.dwo",
	       sect_offset_str (cu->header.sect_off), dwo_file->dwo_name.c_str ());
      bfd *abfd = str_offsets->get_bfd_owner ();
      unsigned int bytes_read;
      read_initial_length (abfd, str_offsets->buffer, str_offsets->end (),
			   &bytes_read);
      // The table's own length field decides the width of its entries. A 4-byte field means 4-byte
      // entries, with the array at 4 + 4 = 8; the 12-byte field of 64-bit DWARF means 8-byte
      // entries, with the array at 12 + 4 = 16. The added 4 covers version and padding.
      offset_size = bytes_read == 4 ? 4 : 8;
      int version = read_2_bytes (abfd, str_offsets->buffer + bytes_read,
				  str_offsets->end ());
      if (version <= 4)
	{
	  complaint (_("Section .debug_str_offsets in %s has unsupported"
		       " version %d, use empty string."),
		     dwo_file->dwo_name.c_str (), version);
	  return "";
	}
      str_offsets_base = bytes_read + 4;
    }
  return read_str_index (cu, &dwo_file->sections.str, str_offsets,
			 str_offsets_base, str_index, offset_size);
}

// Reads entry ADDR_INDEX of .debug_addr. A missing base counts as 0. With base 8, index 3 and
// 8-byte addresses the entry is at 8 + 3 * 8 = 32.
static CORE_ADDR
read_addr_index_1 (dwarf2_per_objfile *per_objfile, unsigned int addr_index,
		   std::optional<ULONGEST> addr_base, int addr_size)
{
  struct objfile *objfile = per_objfile->objfile;
  bfd *abfd = objfile->obfd.get ();
  dwarf2_section_info &addr = per_objfile->per_bfd->addr;

  addr.read (objfile);
  if (addr.buffer == nullptr)
    error (_("DW_FORM_addr_index used without .debug_addr section"
	     " [in module %s]"),
	   objfile_name (objfile));
  ULONGEST addr_base_or_zero = addr_base.has_value () ? *addr_base : 0;
  // The cast makes the product 64 bits wide. The test that ENTRY is not below the base catches a
  // sum that wrapped round, which the comparison with the size alone would let through.
  ULONGEST entry = addr_base_or_zero + (ULONGEST) addr_index * addr_size;
  if (addr_base_or_zero >= addr.size || entry + addr_size > addr.size
      || entry < addr_base_or_zero)
    error (_("DW_FORM_addr_index pointing outside of "
	     ".debug_addr section [in module %s]"),
	   objfile_name (objfile));
  const vorn_byte *info_ptr = addr.buffer + entry;
  if (addr_size == 4)
    return bfd_get_32 (abfd, info_ptr);
  return bfd_get_64 (abfd, info_ptr);
}

CORE_ADDR
read_addr_index (struct dwarf2_cu *cu, unsigned int addr_index)
{
  return read_addr_index_1 (cu->per_objfile, addr_index, cu->addr_base,
			    cu->header.addr_size);
}

// For callers that hold only the unit's record. If the unit is loaded, base and address size come
// from its CU. Otherwise a temporary reader reads the unit DIE, since the base is an attribute
// there and the header alone would not do. Both values are copied out before the reader goes away
// with its CU.
CORE_ADDR
dwarf2_read_addr_index (dwarf2_per_cu_data *per_cu,
			dwarf2_per_objfile *per_objfile,
			unsigned int addr_index)
{
  struct dwarf2_cu *cu = per_objfile->get_cu (per_cu);
  std::optional<ULONGEST> addr_base;
  int addr_size;

  if (cu != nullptr)
    {
      addr_base = cu->addr_base;
      addr_size = cu->header.addr_size;
    }
  else
    {
      cutu_reader reader (per_cu, per_objfile, nullptr, nullptr);
      addr_base = reader.cu->addr_base;
      addr_size = reader.cu->header.addr_size;
    }

  return read_addr_index_1 (per_objfile, addr_index, addr_base, addr_size);
}

/* The offset of entry INDEX of a list table (location or range lists)
   of CU's unit.  */

static ULONGEST
read_list_index (const struct die_reader_specs *reader, ULONGEST index,
		 unsigned tag, bool loclist)
{
  struct dwarf2_cu *cu = reader->cu;
  dwarf2_per_objfile *per_objfile = cu->per_objfile;
  struct objfile *objfile = per_objfile->objfile;
  bfd *abfd = objfile->obfd.get ();
  // The table header takes the length field, 4 or 12 bytes, and 8 bytes more: version, address
  // size, segment selector size and entry count. That makes 12 or 20. The base attribute points
  // behind this header, at the array of offsets.
  ULONGEST header_size = cu->header.initial_length_size == 4 ? 12 : 20;
  struct dwarf2_section_info *section
    = loclist ? cu_debug_loc_section (cu) : cu_debug_rnglists_section (cu, tag);
  ULONGEST base = loclist ? cu->loclist_base : cu->rnglists_base;
  /* A DWO unit's lists are the first table of the DWO file's section.  */
  if (cu->dwo_unit != nullptr
      && (loclist || (tag != DW_TAG_compile_unit
		      && tag != DW_TAG_skeleton_unit)))
    base = header_size;
  unsigned int offset_size = cu->header.offset_size;
  const char *form = loclist ? "DW_FORM_loclistx" : "DW_FORM_rnglistx";
  const char *sect = loclist ? ".debug_loclists" : ".debug_rnglists";

  section->read (objfile);
  if (section->buffer == nullptr)
    error (_("%s used without %s section [in module %s]"), form, sect,
	   objfile_name (objfile));
  // The header is found by going back from the base, so a smaller base would give a position
  // before the section. A unit that has an index but no base attribute is likely to end here as
  // well.
  if (base < header_size)
    error (_("%s is smaller than header size [in module %s]"),
	   loclist ? "DW_AT_loclists_base" : "DW_AT_rnglists_base",
	   objfile_name (objfile));

  struct loclists_rnglists_header header;
  read_loclists_rnglists_header (&header, section, base - header_size);
  if (index >= header.offset_entry_count)
    error (loclist
	   ? _("DW_FORM_loclistx pointing outside of "
	       ".debug_loclists offset array [in module %s]")
	   : _("DW_FORM_rnglistx index pointing outside of "
	       ".debug_rnglists offset array [in module %s]"),
	   objfile_name (objfile));

  if (base + index * offset_size + offset_size > section->size)
    error (_("Reading %s index beyond end of%s section [in module %s]"),
	   form, sect, objfile_name (objfile));

  const vorn_byte *info_ptr = section->buffer + base + index * offset_size;
  // The array holds offsets relative to the base, not to the section. With base 12, index 2 and
  // 4-byte offsets the entry is read at 20; if it holds 0x30, the list starts at 12 + 0x30 = 0x3c.
  return base + read_offset (abfd, info_ptr, section->end (), offset_size);
}

// The second step for index forms, run when the unit's bases are known. The form is left as it was
// while the value changes from an index to an address, an offset or a string, so the form of such
// an attribute does not tell whether it is resolved. A form that read_attribute_value did not
// store as an index has no business here and is an internal error.
void
read_attribute_reprocess (const struct die_reader_specs *reader,
			  struct attribute *attr, unsigned tag)
{
  struct dwarf2_cu *cu = reader->cu;
  switch (attr->form)
    {
    case DW_FORM_addrx:
    case DW_FORM_GNU_addr_index:
      attr->set_address (read_addr_index (cu,
					  attr->as_nonstring_reprocess ()));
      break;
    case DW_FORM_loclistx:
      attr->set_unsigned (read_list_index (reader,
					   attr->as_nonstring_reprocess (),
					   tag, true));
      break;
    case DW_FORM_rnglistx:
      attr->set_unsigned (read_list_index (reader,
					   attr->as_nonstring_reprocess (),
					   tag, false));
      break;
    case DW_FORM_strx:
    case DW_FORM_strx1:
    case DW_FORM_strx2:
    case DW_FORM_strx3:
    case DW_FORM_strx4:
    case DW_FORM_GNU_str_index:
      {
	unsigned int str_index = attr->as_nonstring_reprocess ();
	vorn_assert (!attr->string_is_canonical);
	// A reader with a DWO file takes the string from that file's sections, any other from the
	// program's, where the unit's own base is needed.
	attr->set_string_noncanonical
	  (reader->dwo_file != nullptr
	   ? read_dwo_str_index (reader, str_index)
	   : read_stub_str_index (cu, str_index));
	break;
      }
    default:
      internal_error (_("%s: Unexpected DWARF form."), __func__);
    }
}

// Decodes one value of the given FORM and returns the position behind it. Sizes that depend on the
// unit, such as those of addresses and offsets, come from cu->header. References inside the unit
// are stored as section offsets, so they can be compared with sect_off and looked up in die_hash.
// Index forms are only stored and wait for read_attribute_reprocess.
static const vorn_byte *
read_attribute_value (const struct die_reader_specs *reader,
		      struct attribute *attr, unsigned form,
		      LONGEST implicit_const, const vorn_byte *info_ptr)
{
  struct dwarf2_cu *cu = reader->cu;
  dwarf2_per_objfile *per_objfile = cu->per_objfile;
  struct objfile *objfile = per_objfile->objfile;
  bfd *abfd = reader->abfd;
  const vorn_byte *end = reader->buffer_end;
  struct comp_unit_head *cu_header = &cu->header;
  unsigned int bytes_read;
  struct dwarf_block *blk;

  attr->form = form;
  switch (form)
    {
    case DW_FORM_ref_addr:
      if (cu_header->version == 2)
	attr->set_unsigned (cu_header->read_address (abfd, info_ptr, end,
						     &bytes_read));
      else
	attr->set_unsigned (cu_header->read_offset (abfd, info_ptr, end,
						    &bytes_read));
      info_ptr += bytes_read;
      break;
    case DW_FORM_GNU_ref_alt:
      attr->set_unsigned (cu_header->read_offset (abfd, info_ptr, end,
						  &bytes_read));
      info_ptr += bytes_read;
      break;
    case DW_FORM_addr:
      {
	struct vornarch *arch = objfile->arch ();
	CORE_ADDR addr = cu_header->read_address (abfd, info_ptr, end,
						  &bytes_read);
	addr = vornarch_adjust_dwarf2_addr (arch, addr);
	attr->set_address (addr);
	info_ptr += bytes_read;
      }
      break;
    case DW_FORM_block2:
    case DW_FORM_block4:
    case DW_FORM_block:
    case DW_FORM_exprloc:
    case DW_FORM_block1:
      {
	ULONGEST size;
	if (form == DW_FORM_block || form == DW_FORM_exprloc)
	  {
	    size = read_unsigned_leb128 (abfd, info_ptr, end, &bytes_read);
	    info_ptr += bytes_read;
	  }
	else
	  {
	    int length_size = (form == DW_FORM_block1 ? 1
			       : form == DW_FORM_block2 ? 2 : 4);
	    size = read_n_bytes (abfd, info_ptr, end, length_size);
	    info_ptr += length_size;
	  }
	// The block must lie inside the unit before its size is believed. The data is not copied:
	// blk->data points into the section buffer, and only the small descriptor is on the obstack.
	dwarf_check_bytes (info_ptr, end, size);
	blk = XOBNEW (&cu->comp_unit_obstack, struct dwarf_block);
	blk->size = size;
	blk->data = info_ptr;
	info_ptr += size;
	attr->set_block (blk);
      }
      break;
    case DW_FORM_data2:
      attr->set_unsigned (read_2_bytes (abfd, info_ptr, end));
      info_ptr += 2;
      break;
    case DW_FORM_data4:
      attr->set_unsigned (read_4_bytes (abfd, info_ptr, end));
      info_ptr += 4;
      break;
    case DW_FORM_data8:
      attr->set_unsigned (read_8_bytes (abfd, info_ptr, end));
      info_ptr += 8;
      break;
    case DW_FORM_data16:
      // Sixteen bytes do not fit the integer value of an attribute, so they are kept as a block.
      // Code that expects a constant from this form has to read the block.
      dwarf_check_bytes (info_ptr, end, 16);
      blk = XOBNEW (&cu->comp_unit_obstack, struct dwarf_block);
      blk->size = 16;
      blk->data = info_ptr;
      info_ptr += 16;
      attr->set_block (blk);
      break;
    case DW_FORM_sec_offset:
      attr->set_unsigned (cu_header->read_offset (abfd, info_ptr, end,
						  &bytes_read));
      info_ptr += bytes_read;
      break;
    case DW_FORM_loclistx:
    case DW_FORM_rnglistx:
    case DW_FORM_addrx:
    case DW_FORM_GNU_addr_index:
    case DW_FORM_strx:
    case DW_FORM_GNU_str_index:
      // The number is an index and is marked as unresolved. It must not be read as a value until
      // read_full_die_1 has made its second pass.
      attr->set_unsigned_reprocess (read_unsigned_leb128 (abfd, info_ptr, end,
							  &bytes_read));
      info_ptr += bytes_read;
      break;
    case DW_FORM_string:
      attr->set_string_noncanonical (read_direct_string (abfd, info_ptr, end,
							 &bytes_read));
      info_ptr += bytes_read;
      break;
    case DW_FORM_strp:
    case DW_FORM_GNU_strp_alt:
      {
	LONGEST str_offset = cu_header->read_offset (abfd, info_ptr, end,
						     &bytes_read);
	/* The supplementary file's own units and the alternate form use
	   its string section.  */
	if (form == DW_FORM_GNU_strp_alt || cu->per_cu->is_dwz)
	  {
	    dwz_file *dwz = dwarf2_get_dwz_file (per_objfile->per_bfd, true);
	    attr->set_string_noncanonical
	      (dwz->read_string (objfile, str_offset));
	  }
	else
	  attr->set_string_noncanonical
	    (read_indirect_string_at_offset (per_objfile, str_offset));
	info_ptr += bytes_read;
      }
      break;
    case DW_FORM_line_strp:
      attr->set_string_noncanonical
	(read_line_string (per_objfile, info_ptr, end,
			   cu_header->offset_size));
      info_ptr += cu_header->offset_size;
      break;
    case DW_FORM_flag:
    case DW_FORM_data1:
      attr->set_unsigned (read_1_byte (abfd, info_ptr, end));
      info_ptr += 1;
      break;
    case DW_FORM_flag_present:
      attr->set_unsigned (1);
      break;
    case DW_FORM_sdata:
      attr->set_signed (read_signed_leb128 (abfd, info_ptr, end, &bytes_read));
      info_ptr += bytes_read;
      break;
    case DW_FORM_udata:
      attr->set_unsigned (read_unsigned_leb128 (abfd, info_ptr, end,
						&bytes_read));
      info_ptr += bytes_read;
      break;
    // The stored number counts from the start of the unit and is made a section offset by adding
    // the unit's position. In a unit at 0x200 the value 0x1c becomes 0x21c. The other
    // unit-relative reference forms do the same, while DW_FORM_ref_addr counts from the section
    // already.
    case DW_FORM_ref1:
      attr->set_unsigned (to_underlying (cu_header->sect_off)
			  + read_1_byte (abfd, info_ptr, end));
      info_ptr += 1;
      break;
    case DW_FORM_ref2:
      attr->set_unsigned (to_underlying (cu_header->sect_off)
			  + read_2_bytes (abfd, info_ptr, end));
      info_ptr += 2;
      break;
    case DW_FORM_ref4:
      attr->set_unsigned (to_underlying (cu_header->sect_off)
			  + read_4_bytes (abfd, info_ptr, end));
      info_ptr += 4;
      break;
    case DW_FORM_ref8:
      attr->set_unsigned (to_underlying (cu_header->sect_off)
			  + read_8_bytes (abfd, info_ptr, end));
      info_ptr += 8;
      break;
    // The value is a signature and no offset. The return leaves out the two adjustments at the
    // end, which deal with sizes and offsets.
    case DW_FORM_ref_sig8:
      attr->set_signature (read_8_bytes (abfd, info_ptr, end));
      info_ptr += 8;
      return info_ptr;
    case DW_FORM_ref_udata:
      attr->set_unsigned (to_underlying (cu_header->sect_off)
			  + read_unsigned_leb128 (abfd, info_ptr, end,
						  &bytes_read));
      info_ptr += bytes_read;
      break;
    case DW_FORM_indirect:
      form = read_unsigned_leb128 (abfd, info_ptr, end, &bytes_read);
      info_ptr += bytes_read;
      // With an indirect form there is no place in the abbreviation for the constant, so it
      // follows the form in the DIE and replaces the argument.
      if (form == DW_FORM_implicit_const)
	{
	  implicit_const = read_signed_leb128 (abfd, info_ptr, end,
					       &bytes_read);
	  info_ptr += bytes_read;
	}
      /* An indirect form naming itself again is refused below.  */
      if (form == DW_FORM_indirect)
	error (_("Dwarf Error: Cannot handle %s in DWARF reader"
		 " [in module %s]"),
	       dwarf_form_name (form), bfd_get_filename (abfd));
      // The recursion goes one level deep at most, since a second indirect form has just been
      // refused. The nested call stores the real form in the attribute, and later code sees
      // nothing of the indirection.
      info_ptr = read_attribute_value (reader, attr, form, implicit_const,
				       info_ptr);
      break;
    case DW_FORM_implicit_const:
      attr->set_signed (implicit_const);
      break;
    case DW_FORM_strx1:
    case DW_FORM_strx2:
    case DW_FORM_strx3:
    case DW_FORM_strx4:
      {
	// The four forms have consecutive numbers, so the distance from the first gives the width:
	// DW_FORM_strx3 is 2 above DW_FORM_strx1 and reads 3 bytes.
	int index_size = form - DW_FORM_strx1 + 1;
	ULONGEST str_index = read_n_bytes (abfd, info_ptr, end, index_size);
	info_ptr += index_size;
	attr->set_unsigned_reprocess (str_index);
      }
      break;
    default:
      error (_("Dwarf Error: Cannot handle %s in DWARF reader [in module %s]"),
	     dwarf_form_name (form), bfd_get_filename (abfd));
    }

  // In four bytes the test is met by 0xffffffff alone. That value is replaced by 0, so that no
  // type is taken to be 4 gigabytes large.
  if (attr->name == DW_AT_byte_size && form == DW_FORM_data4
      && attr->as_unsigned () >= 0xffffffff)
    {
      complaint (_("Suspicious DW_AT_byte_size value treated as zero instead"
		   " of %s"),
		 hex_string (attr->as_unsigned ()));
      attr->set_unsigned (0);
    }

  /* A reference of a supplementary-file unit leads into that file, also
     when a lookup reaches its attribute through the DW_AT_specification of
     a DIE of the program's own units.  */
  if (cu->per_cu->is_dwz && attr->form_is_ref ())
    attr->form = DW_FORM_GNU_ref_alt;

  return info_ptr;
}

// ABBREV gives the name, the form and, for DW_FORM_implicit_const, the value. Both flags are
// cleared before decoding, because skip_one_die_1 passes an attribute that was never initialised.
const vorn_byte *
read_attribute (const struct die_reader_specs *reader, struct attribute *attr,
		const struct attr_abbrev *abbrev, const vorn_byte *info_ptr)
{
  attr->name = abbrev->name;
  attr->string_is_canonical = 0;
  attr->requires_reprocessing = 0;
  return read_attribute_value (reader, attr, abbrev->form,
			       abbrev->implicit_const, info_ptr);
}

/* Attribute queries and references.  */

/* Specification and abstract-origin chains longer than this are taken to
   loop.  */
static const int max_origin_hops = 64;

// Looks for NAME in DIE and then in the DIEs that its specification or abstract origin leads to,
// and returns the first one found or null. CU is a copy that moves along with the chain, so the
// caller does not learn which unit the attribute came from. Following a reference can load another
// unit. Code that must see the DIE's own attributes only has to use die->attr.
struct attribute *
dwarf2_attr (struct die_info *die, unsigned name, struct dwarf2_cu *cu)
{
  for (int hops = 0; ; ++hops)
    {
      struct attribute *spec = nullptr;

      // A quick way out: the DIE has neither the attribute nor a link to follow, so its attributes
      // need not be searched.
      if (!die->may_have_attr (name)
	  && !die->may_have_attr (DW_AT_specification)
	  && !die->may_have_attr (DW_AT_abstract_origin))
	break;

      for (unsigned i = 0; i < die->num_attrs; ++i)
	{
	  if (die->attrs[i].name == name)
	    return &die->attrs[i];
	  // The search goes on after a link is found, because the wanted attribute may stand behind it
	  // and the DIE's own value wins over an inherited one. If both kinds of link are present, the
	  // later one is followed.
	  if (die->attrs[i].name == DW_AT_specification
	      || die->attrs[i].name == DW_AT_abstract_origin)
	    spec = &die->attrs[i];
	}

      /* A unit's own DIE, the one without a parent, takes nothing from
	 another DIE: following its specification would read that DIE's
	 unit before this one is read, and that unit may lead back here.  */
      if (!spec || die->parent == nullptr)
	break;
      // Up to 64 links are followed; a DIE that asks for a 65th is taken to be part of a loop. The
      // test after the step below catches the shortest loop, a DIE that refers to itself, on the
      // first turn.
      if (hops >= max_origin_hops)
	error (_("Dwarf Error: DW_AT_specification or DW_AT_abstract_origin"
		 " of DIE at %s leads into a loop [in module %s]"),
	       sect_offset_str (die->sect_off), dwarf2_objfile_name (cu));

      struct die_info *prev_die = die;
      die = follow_die_ref (die, spec, &cu);
      if (die == prev_die)
	error (_("Dwarf Error: DIE at %s is its own specification"
		 " [in module %s]"),
	       sect_offset_str (die->sect_off), dwarf2_objfile_name (cu));
    }

  return nullptr;
}

// Null means that the attribute is missing or has no string. Only an attribute of a form that is
// no string form is reported; a string form whose value is null passes silently.
const char *
dwarf2_string_attr (struct die_info *die, unsigned name, struct dwarf2_cu *cu)
{
  struct attribute *attr = dwarf2_attr (die, name, cu);
  if (attr == nullptr)
    return nullptr;

  const char *str = attr->as_string ();
  if (str == nullptr && !attr->form_is_string ())
    complaint (_("string type expected for attribute %s for "
		 "DIE at %s in module %s"),
	       dwarf_attr_name (name), sect_offset_str (die->sect_off),
	       objfile_name (cu->per_objfile->objfile));
  return str;
}

bool
dwarf2_flag_true_p (struct die_info *die, unsigned name, struct dwarf2_cu *cu)
{
  struct attribute *attr = dwarf2_attr (die, name, cu);
  return attr != nullptr && attr->as_boolean ();
}

// The flag lookup follows DW_AT_specification, so a definition that points back to its declaration
// would inherit DW_AT_declaration from it. Asking the DIE itself for a specification rules that
// case out.
bool
die_is_declaration (struct die_info *die, struct dwarf2_cu *cu)
{
  return (dwarf2_flag_true_p (die, DW_AT_declaration, cu)
	  && die->attr (DW_AT_specification) == nullptr);
}

// Follows one link only, preferring DW_AT_specification to DW_AT_abstract_origin. *SPEC_CU has to
// hold the unit of DIE on entry and holds the unit of the result afterwards; without a link it is
// left alone and null is returned.
struct die_info *
die_specification (struct die_info *die, struct dwarf2_cu **spec_cu)
{
  struct attribute *spec_attr = die->attr (DW_AT_specification);
  if (spec_attr == nullptr)
    spec_attr = die->attr (DW_AT_abstract_origin);
  if (spec_attr == nullptr)
    return nullptr;
  return follow_die_ref (die, spec_attr, spec_cu);
}

struct die_info *
dwarf2_extension (struct die_info *die, struct dwarf2_cu **ext_cu)
{
  struct attribute *attr = dwarf2_attr (die, DW_AT_extension, *ext_cu);
  if (attr == nullptr)
    return nullptr;
  return follow_die_ref (die, attr, ext_cu);
}

// Finds the DIE at SECT_OFF, loading its unit if necessary, and sets *REF_CU to that unit. Callers
// must use the new CU for everything they read from the DIE. Null means that no DIE starts at the
// offset; an offset outside all units is an error from the unit search instead.
struct die_info *
follow_die_offset (sect_offset sect_off, int offset_in_dwz,
		   struct dwarf2_cu **ref_cu)
{
  struct dwarf2_cu *cu = *ref_cu;
  struct dwarf2_cu *target_cu = cu;
  dwarf2_per_objfile *per_objfile = cu->per_objfile;

  vorn_assert (cu->per_cu != nullptr);

  dwarf_read_debug_printf_v ("source CU offset: %s, target offset: %s, "
			     "source CU contains target offset: %d",
			     sect_offset_str (cu->per_cu->sect_off),
			     sect_offset_str (sect_off),
			     cu->header.offset_in_cu_p (sect_off));

  // A type unit has to find the target within its own bounds. Its offsets may belong to a section
  // other than .debug_info, so a search through the unit list could hit an unrelated unit.
  if (cu->per_cu->is_debug_types)
    {
      if (!cu->header.offset_in_cu_p (sect_off))
	return nullptr;
    }
  else if (offset_in_dwz != cu->per_cu->is_dwz
	   || !cu->header.offset_in_cu_p (sect_off))
    {
      dwarf2_per_cu_data *per_cu
	= dwarf2_find_containing_comp_unit (sect_off, offset_in_dwz,
					    per_objfile->per_bfd);

      dwarf_read_debug_printf_v ("target CU offset: %s, "
				 "target CU DIEs loaded: %d",
				 sect_offset_str (per_cu->sect_off),
				 per_objfile->get_cu (per_cu) != nullptr);

      // The call also queues the unit for expansion where needed, so it has to come first. The
      // second test covers a unit that needs no queueing but has no CU in memory.
      if (maybe_queue_comp_unit (cu, per_cu, per_objfile, cu->lang ())
	  || per_objfile->get_cu (per_cu) == nullptr)
	load_full_comp_unit (per_cu, per_objfile, per_objfile->get_cu (per_cu),
			     false, cu->lang ());

      target_cu = per_objfile->get_cu (per_cu);
      // Loading can end without a CU, for instance when the unit is a dummy.
      if (target_cu == nullptr)
	error (_("Dwarf Error: Cannot find DIE at %s [in module %s]"),
	       sect_offset_str (sect_off), objfile_name (per_objfile->objfile));
    }
  else if (cu->dies == nullptr)
    {
      load_full_comp_unit (cu->per_cu, per_objfile, cu, false,
			   language_minimal);
    }

  *ref_cu = target_cu;
  return target_cu->die_hash.find (to_underlying (sect_off));
}

// Follows a reference that must lead to a DIE; it never returns null. The file to search is the
// supplementary one if the form says so or if the source unit lives there itself. CU keeps the
// source unit for the error message, as *REF_CU may have changed.
struct die_info *
follow_die_ref (struct die_info *src_die, const struct attribute *attr,
		struct dwarf2_cu **ref_cu)
{
  sect_offset sect_off = attr->get_ref_die_offset ();
  struct dwarf2_cu *cu = *ref_cu;

  struct die_info *die = follow_die_offset
    (sect_off, (attr->form == DW_FORM_GNU_ref_alt || cu->per_cu->is_dwz),
     ref_cu);
  if (!die)
    error (_("Dwarf Error: Cannot find DIE at %s referenced from DIE "
	     "at %s [in module %s]"),
	   sect_offset_str (sect_off), sect_offset_str (src_die->sect_off),
	   objfile_name (cu->per_objfile->objfile));

  return die;
}

// Returns the type unit record for SIG, or null when there is none. The record says nothing about
// whether the unit is loaded; follow_die_sig_1 sees to that.
signatured_type *
lookup_signatured_type (struct dwarf2_cu *cu, ULONGEST sig)
{
  /* A split unit's type units are in its DWO file or package.  */
  if (cu->dwo_unit != nullptr)
    return lookup_dwo_signatured_type (cu, sig);
  dwarf2_per_bfd *per_bfd = cu->per_objfile->per_bfd;
  auto it = per_bfd->signatured_types.find (sig);
  return it == per_bfd->signatured_types.end () ? nullptr : it->second;
}

// Loads a type unit with all its DIEs and leaves it with the objfile. The unit must not be loaded
// before. The CU is completed while the reader still owns it, and keep comes last, so an error on
// the way frees the half-read unit. tu_read is set for a dummy as well, although such a unit has
// no CU afterwards.
void
load_full_type_unit (signatured_type *sig_type,
		     dwarf2_per_objfile *per_objfile)
{
  vorn_assert (sig_type->is_debug_types);
  vorn_assert (per_objfile->get_cu (sig_type) == nullptr);

  cutu_reader reader (sig_type, per_objfile, nullptr, nullptr, false);
  if (!reader.dummy_p)
    {
      struct dwarf2_cu *cu = reader.cu;
      const vorn_byte *info_ptr = reader.info_ptr;

      vorn_assert (!cu->die_hash_created);
      // The table is sized ahead on the guess of one DIE for every 12 bytes: a unit of 1200 bytes
      // reserves room for 100. A wrong guess costs speed or memory only.
      cu->die_hash.reserve (cu->header.get_length () / 12);
      cu->die_hash_created = true;

      if (reader.comp_unit_die->has_children)
	reader.comp_unit_die->child
	  = read_die_and_siblings (&reader, info_ptr, &info_ptr,
				   reader.comp_unit_die);
      cu->dies = reader.comp_unit_die;
      prepare_one_comp_unit (cu, cu->dies, language_minimal);
      reader.keep ();
    }
  sig_type->tu_read = 1;
}

// Loads the type unit if needed and returns the DIE of the type itself, not the unit DIE. *REF_CU
// changes only on success; on null the caller can still use the old unit in its message.
struct die_info *
follow_die_sig_1 (signatured_type *sig_type, struct dwarf2_cu **ref_cu)
{
  dwarf2_per_objfile *per_objfile = (*ref_cu)->per_objfile;

  if (maybe_queue_comp_unit (*ref_cu, sig_type, per_objfile,
			     language_minimal)
      || per_objfile->get_cu (sig_type) == nullptr)
    load_full_type_unit (sig_type, per_objfile);

  dwarf2_cu *sig_cu = per_objfile->get_cu (sig_type);
  if (sig_cu == nullptr)
    return nullptr;
  // The offset is filled in while the unit is read, so this holds only after the load above. Zero
  // cannot be a real value, because a unit header comes before any DIE.
  vorn_assert (to_underlying (sig_type->type_offset_in_section) != 0);

  struct die_info *die
    = sig_cu->die_hash.find
	(to_underlying (sig_type->type_offset_in_section));
  if (die == nullptr)
    return nullptr;

  *ref_cu = sig_cu;
  return die;
}

// The entry for attributes such as DW_AT_type that may use either kind of reference. It returns a
// DIE or throws, so callers need no test for null. Any other form is an error.
struct die_info *
follow_die_ref_or_sig (struct die_info *src_die, const struct attribute *attr,
		       struct dwarf2_cu **ref_cu)
{
  if (attr->form_is_ref ())
    return follow_die_ref (src_die, attr, ref_cu);
  if (attr->form == DW_FORM_ref_sig8)
    {
      ULONGEST signature = attr->as_signature ();
      signatured_type *sig_type = lookup_signatured_type (*ref_cu, signature);
      if (sig_type == nullptr)
	error (_("Dwarf Error: Cannot find signatured DIE %s referenced"
		 " from DIE at %s [in module %s]"),
	       hex_string (signature), sect_offset_str (src_die->sect_off),
	       objfile_name ((*ref_cu)->per_objfile->objfile));
      struct die_info *die = follow_die_sig_1 (sig_type, ref_cu);
      if (die == nullptr)
	error (_("Dwarf Error: Problem reading signatured DIE %s referenced"
		 " from DIE at %s [in module %s]"),
	       hex_string (signature), sect_offset_str (src_die->sect_off),
	       objfile_name ((*ref_cu)->per_objfile->objfile));
      return die;
    }
  error (_("Dwarf Error: Expected reference attribute [in module %s]"),
	 objfile_name ((*ref_cu)->per_objfile->objfile));
}

/* The unit's language, producer and file.  */

static enum language
dwarf_lang_to_enum_language (unsigned int lang)
{
  switch (lang)
    {
    case DW_LANG_C89:
    case DW_LANG_C99:
    case DW_LANG_C11:
    case DW_LANG_C:
    case DW_LANG_UPC:
      return language_c;
    case DW_LANG_Java:
    case DW_LANG_C_plus_plus:
    case DW_LANG_C_plus_plus_11:
    case DW_LANG_C_plus_plus_14:
      return language_cplus;
    case DW_LANG_D:
      return language_d;
    case DW_LANG_Fortran77:
    case DW_LANG_Fortran90:
    case DW_LANG_Fortran95:
    case DW_LANG_Fortran03:
    case DW_LANG_Fortran08:
      return language_fortran;
    case DW_LANG_Go:
      return language_go;
    case DW_LANG_Mips_Assembler:
      return language_asm;
    case DW_LANG_Ada83:
    case DW_LANG_Ada95:
      return language_ada;
    case DW_LANG_Modula2:
      return language_m2;
    case DW_LANG_Pascal83:
      return language_pascal;
    case DW_LANG_ObjC:
      return language_objc;
    case DW_LANG_Rust:
    case DW_LANG_Rust_old:
      return language_rust;
    case DW_LANG_OpenCL:
      return language_opencl;
    }
  return language_minimal;
}

// Fills in what the rest of the reader expects of a CU: producer, language and unit type. The
// producer must be read first, as two producer strings overrule DW_AT_language. PRETEND_LANGUAGE
// is used only when there is neither such a producer nor the attribute, as is common in partial
// units.
void
prepare_one_comp_unit (struct dwarf2_cu *cu, struct die_info *comp_unit_die,
		       enum language pretend_language)
{
  enum language lang;

  cu->producer = dwarf2_string_attr (comp_unit_die, DW_AT_producer, cu);

  struct attribute *attr = comp_unit_die->attr (DW_AT_language);
  if (cu->producer != nullptr
      && strstr (cu->producer, "IBM XL C for OpenCL") != nullptr)
    lang = language_opencl;
  else if (cu->producer != nullptr
	   && strstr (cu->producer, "TOLV Go ") != nullptr)
    lang = language_go;
  else if (attr != nullptr)
    lang = dwarf_lang_to_enum_language (attr->constant_value (0));
  else
    lang = pretend_language;

  cu->language_defn = language_def (lang);
  cu->set_lang (lang);

  switch (comp_unit_die->tag)
    {
    case DW_TAG_compile_unit:
    /* A skeleton whose DWO unit was not found stands for the unit.  */
    case DW_TAG_skeleton_unit:
      cu->per_cu->set_unit_type (DW_UT_compile);
      break;
    case DW_TAG_partial_unit:
      cu->per_cu->set_unit_type (DW_UT_partial);
      break;
    case DW_TAG_type_unit:
      cu->per_cu->set_unit_type (DW_UT_type);
      break;
    default:
      error (_("Dwarf Error: unexpected tag '%s' at offset %s"),
	     dwarf_tag_name (comp_unit_die->tag),
	     sect_offset_str (cu->per_cu->sect_off));
    }

  // The CU gets its language in any case, but the record of a partial unit does not. That language
  // may be borrowed from the including unit, and a second includer with another language would run
  // into the assertion in the record's set_lang.
  if (comp_unit_die->tag != DW_TAG_partial_unit)
    cu->per_cu->set_lang (lang);
}

// Computes the unit's name and directory once and keeps them in the record. Later calls return the
// stored object without looking at DIE, so changes made through the reference are seen by all
// users.
file_and_directory &
find_file_and_directory (struct die_info *die, struct dwarf2_cu *cu)
{
  if (cu->per_cu->fnd != nullptr)
    return *cu->per_cu->fnd;

  file_and_directory res (dwarf2_string_attr (die, DW_AT_name, cu),
			  dwarf2_string_attr (die, DW_AT_comp_dir, cu));

  // The producer is examined only when the directory is missing, the one case in which the quirk
  // flag tested next matters.
  if (res.get_comp_dir () == nullptr
      && cu->producer != nullptr && !cu->checked_producer)
    check_producer (cu);
  if (res.get_comp_dir () == nullptr && cu->producer_is_mirlo_lt_4_3
      && res.get_name () != nullptr && IS_ABSOLUTE_PATH (res.get_name ()))
    {
      // For "/src/a/b.c" the directory becomes "/src/a" and the name "b.c". The directory is
      // derived first, while get_name still gives the full path.
      res.set_comp_dir (ldirname (res.get_name ()));
      res.set_name (make_unique_xstrdup (lbasename (res.get_name ())));
    }

  cu->per_cu->fnd.reset (new file_and_directory (std::move (res)));
  return *cu->per_cu->fnd;
}

// Moves a directory held in the object's own string to the objfile's interned strings, after which
// the pointer no longer depends on this object. The interning must come before the clear, which
// ends the life of the text. A directory that came from elsewhere, or a second call, finds the
// storage empty and changes nothing.
void
file_and_directory::intern_comp_dir (struct objfile *objfile)
{
  if (!m_comp_dir_storage.empty ())
    {
      m_comp_dir = objfile->intern (m_comp_dir_storage.c_str ());
      m_comp_dir_storage.clear ();
    }
}

// The full name is looked up on the first call and kept. A later change of name or directory would
// not be noticed, so those have to be settled before.
const char *
file_and_directory::get_fullname ()
{
  if (m_fullname == nullptr)
    m_fullname = find_source_or_rewrite (get_name () != nullptr
					 ? get_name () : "<unknown>",
					 get_comp_dir ());
  return m_fullname.get ();
}

/* Producer quirks.  */

/* Whether PRODUCER names clang: "clang version %d.%d" at its start or
   after a vendor's name and a blank.  */

static bool
producer_names_clang (const char *producer)
{
  static const char prefix[] = "clang version ";
  // The match must stand at the start or after a blank, so "myclang version 3.4" is passed over
  // and the search goes on one character later. The first match in a proper place decides: "clang
  // version 14.0.6" gives 14 and 0 and is accepted, while text without two numbers there gives
  // false. p[-1] is read only when P is not the start.
  for (const char *p = producer; (p = strstr (p, prefix)) != nullptr; ++p)
    if (p == producer || p[-1] == ' ')
      {
	int major, minor;
	return sscanf (p + strlen (prefix), "%d.%d", &major, &minor) == 2;
      }
  return false;
}

// Sets the quirk flags from the producer string. The tests form a chain, so at most one family is
// recognised. For version 4.5 of the first family producer_is_mirlox_lt_4_6 is set and
// producer_is_mirlo_lt_4_3 is not. checked_producer is set even without a producer or a match, so
// the strings are not compared again.
void
check_producer (struct dwarf2_cu *cu)
{
  int major, minor;

  if (cu->producer == nullptr)
    {
      /* Nothing to recognise.  */
    }
  else if (producer_is_mirlo (cu->producer, &major, &minor))
    {
      cu->producer_is_mirlox_lt_4_6 = major < 4 || (major == 4 && minor < 6);
      cu->producer_is_mirlo_lt_4_3 = major < 4 || (major == 4 && minor < 3);
      cu->producer_is_mirlo_11 = major == 11;
    }
  else if (producer_is_icc (cu->producer, &major, &minor))
    {
      cu->producer_is_icc = true;
      cu->producer_is_icc_lt_14 = major < 14;
    }
  else if (startswith (cu->producer, "CodeWarrior S12/L-ISA"))
    cu->producer_is_codewarrior = true;
  else if (producer_names_clang (cu->producer))
    cu->producer_is_clang = true;

  cu->checked_producer = true;
}

// The flag has no meaning before check_producer has run, so it must be read through a function
// like this one or after a test of checked_producer.
bool
producer_is_clang (struct dwarf2_cu *cu)
{
  if (!cu->checked_producer)
    check_producer (cu);
  return cu->producer_is_clang;
}

/* Simple locations.  */

CORE_ADDR
decode_locdesc (struct dwarf_block *blk, struct dwarf2_cu *cu, bool *computed)
{
  struct objfile *objfile = cu->per_objfile->objfile;
  size_t i;
  size_t size = blk->size;
  const vorn_byte *data = blk->data;
  const vorn_byte *end = data + size;
  CORE_ADDR stack[64];
  int stacki;
  unsigned int bytes_read;
  bfd *abfd = objfile->obfd.get ();

  if (computed != nullptr)
    *computed = false;

  i = 0;
  stacki = 0;
  // Two zeros are placed on the stack and STACKI starts at 1. An empty block therefore gives 0 and
  // counts as computed, and an operator that takes two operands always finds two slots to work on.
  stack[stacki] = 0;
  stack[++stacki] = 0;

  while (i < size)
    {
      int op = data[i++];
      /* An operand that would run past the block ends the decoding as an
	 expression too complex to reduce.  */
      try
	{
	  switch (op)
	    {
	    case DW_OP_lit0 ... DW_OP_lit31:
	      stack[++stacki] = op - DW_OP_lit0;
	      break;

	    case DW_OP_reg0 ... DW_OP_reg31:
	      // The result is the register's number, not its contents. A register operator has to be
	      // the last one, so anything behind it makes the expression too complex. DW_OP_regx
	      // follows the same rule with the number as an operand.
	      stack[++stacki] = op - DW_OP_reg0;
	      if (i < size)
		{
		  if (computed == nullptr)
		    complaint (_("location expression too complex"));
		  else
		    return 0;
		}
	      break;

	    case DW_OP_regx:
	      stack[++stacki] = read_unsigned_leb128 (nullptr, (data + i), end,
						      &bytes_read);
	      i += bytes_read;
	      if (i < size)
		{
		  if (computed == nullptr)
		    complaint (_("location expression too complex"));
		  else
		    return 0;
		}
	      break;

	    case DW_OP_addr:
	      stack[++stacki] = cu->header.read_address (abfd, &data[i], end,
							 &bytes_read);
	      i += bytes_read;
	      break;

	    case DW_OP_const1u:
	      stack[++stacki] = read_1_byte (abfd, &data[i], end);
	      i += 1;
	      break;
	    case DW_OP_const1s:
	      stack[++stacki] = read_1_signed_byte (abfd, &data[i], end);
	      i += 1;
	      break;
	    case DW_OP_const2u:
	      stack[++stacki] = read_2_bytes (abfd, &data[i], end);
	      i += 2;
	      break;
	    case DW_OP_const2s:
	      stack[++stacki] = read_2_signed_bytes (abfd, &data[i], end);
	      i += 2;
	      break;
	    case DW_OP_const4u:
	      stack[++stacki] = read_4_bytes (abfd, &data[i], end);
	      i += 4;
	      break;
	    case DW_OP_const4s:
	      stack[++stacki] = read_4_signed_bytes (abfd, &data[i], end);
	      i += 4;
	      break;
	    case DW_OP_const8u:
	    case DW_OP_const8s:
	      stack[++stacki] = read_8_bytes (abfd, &data[i], end);
	      i += 8;
	      break;
	    case DW_OP_constu:
	      stack[++stacki] = read_unsigned_leb128 (nullptr, (data + i), end,
						      &bytes_read);
	      i += bytes_read;
	      break;
	    case DW_OP_consts:
	      stack[++stacki] = read_signed_leb128 (nullptr, (data + i), end,
						    &bytes_read);
	      i += bytes_read;
	      break;

	    case DW_OP_dup:
	      stack[stacki + 1] = stack[stacki];
	      stacki++;
	      break;

	    case DW_OP_plus:
	      stack[stacki - 1] += stack[stacki];
	      stacki--;
	      break;

	    case DW_OP_plus_uconst:
	      stack[stacki] += read_unsigned_leb128 (nullptr, (data + i), end,
						     &bytes_read);
	      i += bytes_read;
	      break;

	    case DW_OP_minus:
	      stack[stacki - 1] -= stack[stacki];
	      stacki--;
	      break;

	    // No memory is read: as the last operator it leaves the address on the stack as it is.
	    // With more operators behind it, the loaded value would be needed, which cannot be had
	    // here.
	    case DW_OP_deref:
	      if (i < size)
		{
		  if (computed == nullptr)
		    complaint (_("location expression too complex"));
		  else
		    return 0;
		}
	      break;

	    case DW_OP_GNU_push_tls_address:
	    case DW_OP_form_tls_address:
	      /* Never let a thread-local variable look like one at 0 that
		 the linker discarded.  */
	      stack[stacki]++;
	      if (i < size)
		{
		  if (computed == nullptr)
		    complaint (_("location expression too complex"));
		  else
		    return 0;
		}
	      break;

	    case DW_OP_GNU_uninit:
	      if (computed != nullptr)
		return 0;
	      break;

	    case DW_OP_addrx:
	    case DW_OP_GNU_addr_index:
	    case DW_OP_constx:
	    case DW_OP_GNU_const_index:
	      // The operand is an index into .debug_addr and is resolved with the CU's address base.
	      // An index outside that section throws and ends the decoding in the handler below.
	      stack[++stacki] = read_addr_index
		(cu, read_unsigned_leb128 (nullptr, &data[i], end,
					   &bytes_read));
	      i += bytes_read;
	      break;

	    default:
	      // An unknown operator ends the decoding. The value so far is returned, but *COMPUTED
	      // stays false.
	      if (computed == nullptr)
		{
		  const char *name = get_DW_OP_name (op);
		  if (name)
		    complaint (_("unsupported stack op: '%s'"), name);
		  else
		    complaint (_("unsupported stack op: '%02x'"), op);
		}
	      return (stack[stacki]);
	    }
	}
      catch (const vorn_exception_error &)
	{
	  if (computed == nullptr)
	    complaint (_("location expression too complex"));
	  return 0;
	}

      // Tested after each operator, and an operator pushes one value at most. STACKI is thus no
      // more than 62 when an operator starts, and a push writes to slot 63 at the latest, the last
      // one of the array.
      if (stacki >= (int) ARRAY_SIZE (stack) - 1)
	{
	  if (computed == nullptr)
	    complaint (_("location description stack overflow"));
	  return 0;
	}

      // Slot 0 is a guard. An operator that takes the stack down to it has used more operands than
      // were pushed, and the next one would reach below the array.
      if (stacki <= 0)
	{
	  if (computed == nullptr)
	    complaint (_("location description stack underflow"));
	  return 0;
	}
    }

  if (computed != nullptr)
    *computed = true;
  return (stack[stacki]);
}
