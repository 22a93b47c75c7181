// Split DWARF: finding, opening and indexing the DWO file of a skeleton
// unit, and reading DWARF package files (index versions 1, 2 and 5),
// whose units are windows into the package's sections.

#include "vorn/defs.h"

#include "vorn/dwarf2/read-dwo.h"

#include <fcntl.h>

#include <cstring>

#include <bfd.h>
#include "vorn/complaints.h"
#include "vorn/dwarf2/abbrev.h"
#include "vorn/dwarf2/attribute.h"
#include "vorn/dwarf2/comp-unit-head.h"
#include "vorn/dwarf2/cu.h"
#include "vorn/dwarf2/die.h"
#include "vorn/dwarf2/leb.h"
#include "vorn/dwarf2/read-internal.h"
#include "vorn/objfiles.h"
#include "vorn/source.h"
#include "vorn/symfile.h"
#include "vornsupport/pathstuff.h"
#include "vornsupport/print-utils.h"

/* The names of the sections of DWO files and packages, by kind.  */
static const dwarf2_section_names dwo_section_names[DWO_SECT_COUNT] = {
  { ".debug_abbrev.dwo", ".zdebug_abbrev.dwo" },
  { ".debug_info.dwo", ".zdebug_info.dwo" },
  { ".debug_line.dwo", ".zdebug_line.dwo" },
  { ".debug_loc.dwo", ".zdebug_loc.dwo" },
  { ".debug_loclists.dwo", ".zdebug_loclists.dwo" },
  { ".debug_macinfo.dwo", ".zdebug_macinfo.dwo" },
  { ".debug_macro.dwo", ".zdebug_macro.dwo" },
  { ".debug_rnglists.dwo", ".zdebug_rnglists.dwo" },
  { ".debug_str.dwo", ".zdebug_str.dwo" },
  { ".debug_str_offsets.dwo", ".zdebug_str_offsets.dwo" },
  { ".debug_types.dwo", ".zdebug_types.dwo" },
  { ".debug_cu_index", ".zdebug_cu_index" },
  { ".debug_tu_index", ".zdebug_tu_index" },
};

int
dwo_section_kind_of (const char *name)
{
  // The kind is the position in dwo_section_names, so the rows of that table must keep the order
  // of the DWO_SECT_ enumerators. A section that is not in the table gives -1.
  for (int kind = 0; kind < DWO_SECT_COUNT; ++kind)
    if (dwo_section_names[kind].matches (name))
      return kind;
  return -1;
}

/* Record SECTP of ABFD in INFO and read its contents at once: DWO files
   are read on the indexer's workers, so nothing is left for later.  */

static void
record_dwo_section (dwarf2_per_objfile *per_objfile, dwarf2_section_info *info,
		    asection *sectp)
{
  // Whatever INFO held before is overwritten. A caller that wants to keep the first of several
  // sections tests s.section beforehand, as open_and_init_dwo_file does.
  info->s.section = sectp;
  info->size = bfd_section_size (sectp);
  info->read (per_objfile->objfile);
}

/* The member of SECTIONS for KIND, or null (types and the index
   sections have none).  */

static dwarf2_section_info *
dwo_section_of_kind (dwo_sections *sections, int kind)
{
  switch (kind)
    {
    case DWO_SECT_ABBREV: return &sections->abbrev;
    case DWO_SECT_INFO: return &sections->info;
    case DWO_SECT_LINE: return &sections->line;
    case DWO_SECT_LOC: return &sections->loc;
    case DWO_SECT_LOCLISTS: return &sections->loclists;
    case DWO_SECT_MACINFO: return &sections->macinfo;
    case DWO_SECT_MACRO: return &sections->macro;
    case DWO_SECT_RNGLISTS: return &sections->rnglists;
    case DWO_SECT_STR: return &sections->str;
    case DWO_SECT_STR_OFFSETS: return &sections->str_offsets;
    // This also covers the -1 of an unknown section name, so a kind may be passed here without a
    // check.
    default: return nullptr;
    }
}

std::optional<ULONGEST>
lookup_dwo_id (struct dwarf2_cu *cu, struct die_info *comp_unit_die)
{
  // From DWARF 5 on, the id stands in the unit header; before that, it is an attribute of the
  // unit's DIE. An empty result, rather than 0, says that there is none.
  if (cu->header.version >= 5)
    return cu->header.signature;
  struct attribute *attr = comp_unit_die->attr (DW_AT_GNU_dwo_id);
  if (attr == nullptr || !attr->form_is_unsigned ())
    return std::optional<ULONGEST> ();
  return attr->as_unsigned ();
}

/* Opening the files.  */

/* FILE_NAME opened as an object file along the directory of the object
   file, the current directory when SEARCH_CWD, and the debug-file
   directories; null when none opens.  A package is searched for by its
   base name too.  */

static vorn_bfd_ref_ptr
try_open_dwop_file (dwarf2_per_objfile *per_objfile, const char *file_name,
		    bool is_dwp, bool search_cwd)
{
  std::string search_path;
  if (search_cwd)
    {
      search_path = ".";
      if (!debug_file_directory.empty ())
	{
	  search_path += ':';
	  search_path += debug_file_directory;
	}
    }
  else
    search_path = debug_file_directory;

  /* The directory of the object file comes first.  */
  std::string objfile_dir = ldirname (objfile_name (per_objfile->objfile));
  // For /opt/app/prog with the debug directory /usr/lib/debug and SEARCH_CWD, the path becomes
  // /opt/app:.:/usr/lib/debug. An empty search path is replaced rather than joined, which would
  // leave an empty element after the colon.
  if (!objfile_dir.empty ())
    {
      if (search_path.empty ())
	search_path = objfile_dir;
      else
	search_path = objfile_dir + ':' + search_path;
    }

  openp_flags flags = OPF_RETURN_REALPATH;
  if (is_dwp)
    flags |= OPF_SEARCH_IN_PATH;
  vorn::unique_xmalloc_ptr<char> absolute_name;
  int desc = openp (search_path.c_str (), flags, file_name, O_RDONLY,
		    &absolute_name);
  if (desc < 0)
    return {};

  vorn_bfd_ref_ptr sym_bfd (vorn_bfd_open (absolute_name.get (), nullptr,
					   desc));
  if (sym_bfd == nullptr)
    return {};
  // A program can have thousands of DWO files. A cacheable BFD lets the library close the
  // descriptor and open the file again later, so they do not use up the process's limit.
  bfd_set_cacheable (sym_bfd.get (), 1);
  // BFD fills in the list of sections while it recognizes the format, so this must succeed before
  // anyone walks the sections. A file that is not an object counts as not found.
  if (!bfd_check_format (sym_bfd.get (), bfd_object))
    return {};

  /* The object file's BFD keeps the file open.  */
  vorn_bfd_record_inclusion (per_objfile->objfile->obfd.get (),
			     sym_bfd.get ());
  return sym_bfd;
}

/* The DWO file DWO_NAME of a skeleton whose compilation directory is
   COMP_DIR (may be null), or null.  */

static vorn_bfd_ref_ptr
open_dwo_file (dwarf2_per_objfile *per_objfile, const char *dwo_name,
	       const char *comp_dir)
{
  // An absolute name is tried just once; its failure does not lead to a search by other names.
  if (IS_ABSOLUTE_PATH (dwo_name))
    return try_open_dwop_file (per_objfile, dwo_name, false, false);

  // A relative name is first taken from the compilation directory: /build and obj/a.dwo give
  // /build/obj/a.dwo. The bare name is tried after that, and only if a debug-file directory is
  // set.
  if (comp_dir != nullptr)
    {
      std::string path_to_try = path_join (comp_dir, dwo_name);
      vorn_bfd_ref_ptr abfd = try_open_dwop_file (per_objfile,
						  path_to_try.c_str (),
						  false, true);
      if (abfd != nullptr)
	return abfd;
    }

  if (debug_file_directory.empty ())
    return {};
  return try_open_dwop_file (per_objfile, dwo_name, false, true);
}

/* Indexing a DWO file.  */

/* A new DWO unit of DWO_FILE on the per-BFD obstack.  */

static dwo_unit *
new_dwo_unit (dwarf2_per_bfd *per_bfd, dwo_file *dwo_file, ULONGEST signature,
	      dwarf2_section_info *section, sect_offset sect_off,
	      unsigned int length, cu_offset type_offset)
{
  // The memory comes from an obstack and no constructor runs, so a field that is not assigned here
  // has no defined value. The unit is not freed by itself; it goes with the obstack.
  dwo_unit *unit = XOBNEW (&per_bfd->obstack, dwo_unit);
  unit->dwo_file = dwo_file;
  unit->signature = signature;
  unit->section = section;
  unit->sect_off = sect_off;
  // A length of 0 means that it is not known yet, as for the units of a package;
  // fill_in_sig_entry_from_dwo_entry then leaves the length alone.
  unit->length = length;
  unit->type_offset_in_tu = type_offset;
  return unit;
}

/* Enter UNIT in TABLE; a signature already present keeps the later unit,
   after complaining with WHAT ("cu" or "type").  */

static void
add_dwo_unit (std::unordered_map<ULONGEST, dwo_unit *> &table, dwo_unit *unit,
	      const char *what)
{
  // On a clash, emplace leaves the earlier unit in place, so the complaint can still give both
  // offsets. Only then is the entry pointed at the new unit.
  auto inserted = table.emplace (unit->signature, unit);
  if (inserted.second)
    return;
  complaint (_("debug %s entry at offset %s is duplicate to"
	       " the entry at offset %s, signature %s"),
	     what, sect_offset_str (unit->sect_off),
	     sect_offset_str (inserted.first->second->sect_off),
	     hex_string (unit->signature));
  inserted.first->second = unit;
}

/* The type units of SECTION, a .debug_types.dwo section of DWO_FILE (or
   its info section for KIND rcuh_kind::COMPILE in DWARF 5), into
   DWO_FILE's table of type units.  */

static void
create_debug_type_hash_table (dwarf2_per_objfile *per_objfile,
			      dwo_file *dwo_file,
			      dwarf2_section_info *section, rcuh_kind kind)
{
  dwarf2_per_bfd *per_bfd = per_objfile->per_bfd;
  dwarf2_section_info *abbrev_section = &dwo_file->sections.abbrev;

  dwarf_read_debug_printf ("Reading %s for %s", section->get_name (),
			   abbrev_section->get_file_name ());
  section->read (per_objfile->objfile);
  if (section->buffer == nullptr)
    return;

  const vorn_byte *info_ptr = section->buffer;
  const vorn_byte *end_ptr = section->buffer + section->size;
  while (info_ptr < end_ptr)
    {
      comp_unit_head header;
      sect_offset sect_off = (sect_offset) (info_ptr - section->buffer);
      const vorn_byte *ptr
	= read_and_check_comp_unit_head (per_objfile, &header, section,
					 abbrev_section, info_ptr, kind);
      unsigned int length = header.get_length ();
      // The step to the next unit comes before the tests, so the continue below cannot meet the
      // same unit again. From here on, INFO_PTR is also the end of the current unit, against which
      // PTR is checked.
      info_ptr += length;

      /* A unit without DIEs and the compile units of a DWARF 5 info
	 section are passed over.  */
      if (ptr >= info_ptr || *ptr == 0
	  || (header.unit_type != DW_UT_type
	      && header.unit_type != DW_UT_split_type))
	continue;

      // The unit keeps the address of SECTION, not a copy, so the section record must stay where
      // it is for as long as the unit is used.
      dwo_unit *unit = new_dwo_unit (per_bfd, dwo_file, header.signature,
				     section, sect_off, length,
				     header.type_cu_offset_in_tu);
      add_dwo_unit (dwo_file->tus, unit, "type");
      dwarf_read_debug_printf_v ("  offset %s, signature %s",
				 sect_offset_str (sect_off),
				 hex_string (header.signature));
    }
}

/* The compile units of SECTION, an info section of DWO_FILE, into its
   table of compile units; CU is the skeleton's unit.  */

static void
create_cus_hash_table (dwarf2_per_objfile *per_objfile, dwarf2_cu *cu,
		       dwo_file *dwo_file, dwarf2_section_info *section)
{
  section->read (per_objfile->objfile);
  if (section->buffer == nullptr)
    return;

  dwarf_read_debug_printf ("Reading %s for %s:", section->get_name (),
			   section->get_file_name ());

  const vorn_byte *info_ptr = section->buffer;
  const vorn_byte *end_ptr = section->buffer + section->size;
  while (info_ptr < end_ptr)
    {
      // This record exists only to run the reader over one unit and is gone after the round. What
      // has to last, the offset and the length, is copied into the dwo_unit.
      dwarf2_per_cu_data per_cu;
      per_cu.sect_off = sect_offset (info_ptr - section->buffer);
      per_cu.per_bfd = per_objfile->per_bfd;
      per_cu.is_debug_types = 0;
      per_cu.section = section;

      cutu_reader reader (&per_cu, per_objfile, cu, dwo_file);
      // Nothing above sets the length, so it is asked for after the reader has read the unit's
      // header.
      unsigned int length = per_cu.length ();
      // Type units are left to create_debug_type_hash_table, which in turn passes over compile
      // units. One DWARF 5 section can thus go through both functions without a unit being entered
      // twice.
      if (!reader.dummy_p
	  && reader.cu->header.unit_type != DW_UT_split_type
	  && reader.cu->header.unit_type != DW_UT_type)
	{
	  std::optional<ULONGEST> signature
	    = lookup_dwo_id (reader.cu, reader.comp_unit_die);
	  // Without its id, the unit could not be found by a skeleton. It is left out with a
	  // complaint, and the units after it are still read.
	  if (!signature.has_value ())
	    complaint (_("Dwarf Error: debug entry at offset %s is missing"
			 " its dwo_id [in module %s]"),
		       sect_offset_str (per_cu.sect_off),
		       dwo_file->dwo_name.c_str ());
	  else
	    {
	      dwo_unit *unit
		= new_dwo_unit (per_objfile->per_bfd, dwo_file, *signature,
				section, per_cu.sect_off, length,
				cu_offset (0));
	      add_dwo_unit (dwo_file->cus, unit, "cu");
	      dwarf_read_debug_printf ("  offset %s, dwo_id %s",
				       sect_offset_str (per_cu.sect_off),
				       hex_string (*signature));
	    }
	}
      // This step is outside the test, so dummy and type units are passed over too.
      info_ptr += length;
    }
}

/* DWO_NAME opened and indexed, or null.  */

static std::unique_ptr<dwo_file>
open_and_init_dwo_file (dwarf2_cu *cu, const char *dwo_name,
			const char *comp_dir)
{
  dwarf2_per_objfile *per_objfile = cu->per_objfile;
  vorn_bfd_ref_ptr dbfd = open_dwo_file (per_objfile, dwo_name, comp_dir);
  // Failure is only logged here; the warning for the user comes from lookup_dwo_cutu.
  if (dbfd == nullptr)
    {
      dwarf_read_debug_printf ("DWO file not found: %s", dwo_name);
      return nullptr;
    }

  // The file is on the heap from the start because its units store its address and those of its
  // sections. Handing over the unique_ptr later does not move it.
  std::unique_ptr<dwo_file> file (new dwo_file);
  file->dwo_name = dwo_name;
  if (comp_dir != nullptr)
    file->comp_dir = comp_dir;
  file->dbfd = std::move (dbfd);

  for (asection *sec = file->dbfd->sections; sec != nullptr; sec = sec->next)
    {
      int kind = dwo_section_kind_of (bfd_section_name (sec));
      // INFO is null for type sections, index sections and unknown names. It is not null for
      // DWO_SECT_INFO, so the test below can look into it.
      dwarf2_section_info *info = dwo_section_of_kind (&file->sections, kind);
      /* A DWARF 5 DWO file may have an info section per type unit (one
	 group each) besides the compile unit's: the others go with the
	 type sections.  */
      if (kind == DWO_SECT_TYPES
	  || (kind == DWO_SECT_INFO && info->s.section != nullptr))
	{
	  // The empty record is put into the vector first and filled there, so the contents are read
	  // into the record that stays.
	  dwarf2_section_info types {};
	  file->sections.types.push_back (types);
	  record_dwo_section (per_objfile, &file->sections.types.back (), sec);
	}
      /* The first section of a kind; a later one is not this file's.  */
      else if (info != nullptr && info->s.section == nullptr)
	record_dwo_section (per_objfile, info, sec);
    }

  /* DWARF 5 keeps compile and type units in info sections alike.  */
  vorn_assert (cu->header.version != 0);
  // Indexing starts after the last section has been recorded. The units point at elements of
  // sections.types, and another push_back could move those elements.
  create_cus_hash_table (per_objfile, cu, file.get (), &file->sections.info);
  if (cu->header.version >= 5)
    {
      create_debug_type_hash_table (per_objfile, file.get (),
				    &file->sections.info, rcuh_kind::COMPILE);
      for (dwarf2_section_info &types : file->sections.types)
	{
	  // Such a section may hold either kind of unit, so both functions run over it, each taking
	  // its own kind.
	  create_cus_hash_table (per_objfile, cu, file.get (), &types);
	  create_debug_type_hash_table (per_objfile, file.get (), &types,
					rcuh_kind::COMPILE);
	}
    }
  else
    for (dwarf2_section_info &types : file->sections.types)
      create_debug_type_hash_table (per_objfile, file.get (), &types,
				    rcuh_kind::TYPE);

  dwarf_read_debug_printf ("DWO file found: %s", dwo_name);
  return file;
}

dwo_unit *
lookup_dwo_cutu (dwarf2_cu *cu, const char *dwo_name, const char *comp_dir,
		 ULONGEST signature, bool is_debug_types)
{
  dwarf2_per_objfile *per_objfile = cu->per_objfile;
  dwarf2_per_bfd *per_bfd = per_objfile->per_bfd;
  const char *kind = is_debug_types ? "TU" : "CU";

  // A package and separate DWO files exclude each other: once a package is open, dwo_files is not
  // consulted for this unit, even if the package lacks it.
  dwp_file *dwp = get_dwp_file (per_objfile);
  if (dwp != nullptr)
    {
      /* With a package, DWO files are never searched.  */
      if ((is_debug_types ? dwp->tus : dwp->cus) != nullptr)
	{
	  dwo_unit *unit = lookup_dwo_unit_in_dwp (per_objfile, dwp, comp_dir,
						   signature, is_debug_types);
	  if (unit != nullptr)
	    {
	      dwarf_read_debug_printf ("Virtual DWO %s %s found: @%s", kind,
				       hex_string (signature),
				       host_address_to_string (unit));
	      return unit;
	    }
	}
    }
  else
    {
      // The name and the compilation directory together make the key, since two directories may
      // hold DWO files of the same relative name. A missing directory is kept apart from an empty
      // one.
      dwo_file_key key (dwo_name, comp_dir != nullptr
				  ? std::optional<std::string> (comp_dir)
				  : std::optional<std::string> ());
      std::unique_ptr<dwo_file> &slot = per_bfd->dwo_files[key];
      // A file that cannot be opened leaves its slot null, so the next lookup tries again, and
      // whoever walks dwo_files must expect null entries.
      if (slot == nullptr)
	slot = open_and_init_dwo_file (cu, dwo_name, comp_dir);
      if (slot != nullptr)
	{
	  auto &table = is_debug_types ? slot->tus : slot->cus;
	  auto it = table.find (signature);
	  if (it != table.end ())
	    {
	      dwarf_read_debug_printf ("DWO %s %s(%s) found: @%s", kind,
				       dwo_name, hex_string (signature),
				       host_address_to_string (it->second));
	      return it->second;
	    }
	}
    }

  // All ways of not finding the unit meet here: no file, no table in the package, or no such
  // signature. The user gets one warning, and the caller gets null.
  dwarf_read_debug_printf ("DWO %s %s(%s) not found", kind, dwo_name,
			   hex_string (signature));
  std::string dwp_text;
  if (dwp != nullptr)
    dwp_text = string_printf (" [in DWP file %s]", lbasename (dwp->name.c_str ()));
  warning (_("Could not find DWO %s %s(%s)%s referenced by %s at offset %s"
	     " [in module %s]"),
	   kind, dwo_name, hex_string (signature), dwp_text.c_str (), kind,
	   sect_offset_str (cu->per_cu->sect_off),
	   objfile_name (per_objfile->objfile));
  return nullptr;
}

/* Make SIG_ENTRY a type unit read directly from DWO_ENTRY.  */

static void
fill_in_sig_entry_from_dwo_entry (dwarf2_per_objfile *per_objfile,
				  signatured_type *sig_entry,
				  dwo_unit *dwo_entry)
{
  // The record is about to be pointed at another section and offset. That is possible only before
  // anything has been read through it, hence the checks that it is neither queued, loaded nor
  // expanded.
  vorn_assert (!sig_entry->queued);
  vorn_assert (per_objfile->get_cu (sig_entry) == nullptr);
  vorn_assert (!per_objfile->symtab_set_p (sig_entry));
  vorn_assert (sig_entry->signature == dwo_entry->signature);
  vorn_assert (sig_entry->type_unit_group == nullptr);
  vorn_assert (sig_entry->dwo_unit == nullptr
	       || sig_entry->dwo_unit == dwo_entry);

  sig_entry->section = dwo_entry->section;
  sig_entry->sect_off = dwo_entry->sect_off;
  // Units of a package come with length 0, as their table row is all that has been read; the
  // record's length is then not touched.
  if (dwo_entry->length != 0)
    sig_entry->set_length (dwo_entry->length, false);
  sig_entry->reading_dwo_directly = 1;
  sig_entry->per_bfd = per_objfile->per_bfd;
  sig_entry->type_offset_in_tu = dwo_entry->type_offset_in_tu;
  sig_entry->dwo_unit = dwo_entry;
}

/* A new record of the type unit SIG of a DWO file, entered in PER_BFD's
   table of type units.  */

static signatured_type *
add_dwo_type_unit (dwarf2_per_bfd *per_bfd, ULONGEST sig)
{
  /* An index of its own, past those of the file's units.  */
  signatured_type_up made (new signatured_type (sig));
  made->per_bfd = per_bfd;
  made->is_debug_types = true;
  // Counted before the push below: with 10 units in all_units and 2 type units added earlier, this
  // one gets 12. Counting after the push would leave a gap.
  made->index = per_bfd->all_units.size () + per_bfd->dwo_type_units.size ();
  // The plain pointer is taken before MADE is moved from. dwo_type_units owns the record, and
  // signatured_types only refers to it.
  signatured_type *sig_entry = made.get ();
  per_bfd->dwo_type_units.push_back (std::move (made));
  per_bfd->signatured_types[sig] = sig_entry;
  return sig_entry;
}

signatured_type *
lookup_dwo_signatured_type (dwarf2_cu *cu, ULONGEST sig)
{
  dwarf2_per_objfile *per_objfile = cu->per_objfile;
  dwarf2_per_bfd *per_bfd = per_objfile->per_bfd;
  vorn_assert (cu->dwo_unit != nullptr);

  // A record alone is not enough: it may come from an index and know nothing of the DWO unit. Only
  // tu_read says that this function has already finished with it.
  auto it = per_bfd->signatured_types.find (sig);
  if (it != per_bfd->signatured_types.end () && it->second->tu_read)
    return it->second;

  dwo_unit *dwo_entry = nullptr;
  if (dwp_file *dwp = get_dwp_file (per_objfile))
    {
      if (dwp->tus != nullptr)
	dwo_entry = lookup_dwo_unit_in_dwp (per_objfile, dwp, nullptr, sig,
					    true);
    }
  else
    {
      // Without a package, the type is looked for only in the DWO file that CU itself came from.
      auto &tus = cu->dwo_unit->dwo_file->tus;
      auto found = tus.find (sig);
      if (found != tus.end ())
	dwo_entry = found->second;
    }
  // Returning before a record is made keeps signatures that were not found out of
  // signatured_types.
  if (dwo_entry == nullptr)
    return nullptr;

  // An existing record is reused, so that pointers to it held elsewhere stay good; a new one is
  // made only when the signature is unknown.
  signatured_type *sig_entry = (it != per_bfd->signatured_types.end ()
				? it->second : add_dwo_type_unit (per_bfd, sig));
  // A record that has its DWO unit was filled in earlier and may be in use by now, which the
  // assertions of the fill function do not allow.
  if (sig_entry->dwo_unit == nullptr)
    fill_in_sig_entry_from_dwo_entry (per_objfile, sig_entry, dwo_entry);
  sig_entry->tu_read = 1;
  return sig_entry;
}

/* Queue and load for CU the type unit DWO_UNIT of CU's DWO file, and
   import it into CU.  */

static void
queue_and_load_dwo_tu (dwo_unit *dwo_unit, dwarf2_cu *cu)
{
  // The lookup makes or completes the record, so a type unit without a skeleton in the object file
  // can be queued like any other.
  signatured_type *sig_type
    = lookup_dwo_signatured_type (cu, dwo_unit->signature);
  if (sig_type == nullptr)
    return;

  /* Whether CU really depends on the type unit is found when CU is
     read.  */
  if (maybe_queue_comp_unit (nullptr, sig_type, cu->per_objfile, cu->lang ()))
    load_full_type_unit (sig_type, cu->per_objfile);
  cu->per_cu->imported_symtabs_push (sig_type);
}

void
queue_and_load_all_dwo_tus (dwarf2_cu *cu)
{
  vorn_assert (cu != nullptr);
  vorn_assert (!cu->per_cu->is_debug_types);
  // The virtual DWO files of a package never get their table of type units filled, so the loop
  // below would find nothing. It makes sense only for a DWO file that was opened by itself.
  vorn_assert (get_dwp_file (cu->per_objfile) == nullptr);
  vorn_assert (cu->dwo_unit != nullptr);

  for (const auto &[signature, tu] : cu->dwo_unit->dwo_file->tus)
    queue_and_load_dwo_tu (tu, cu);
}

/* Index the type unit DWO_UNIT unless a record of it exists already.  */

static void
process_skeletonless_type_unit
  (dwo_unit *dwo_unit, dwarf2_per_objfile *per_objfile,
   vorn::function_view<void (dwarf2_per_cu_data *)> index_one)
{
  dwarf2_per_bfd *per_bfd = per_objfile->per_bfd;
  // Many DWO files can carry the same type unit. The first one met is indexed, and the others are
  // dropped by their signature.
  if (per_bfd->signatured_types.count (dwo_unit->signature) != 0)
    return;

  // The record is entered and filled before index_one sees it, as the callback gets nothing but
  // the record to find the unit by.
  signatured_type *entry = add_dwo_type_unit (per_bfd, dwo_unit->signature);
  fill_in_sig_entry_from_dwo_entry (per_objfile, entry, dwo_unit);
  index_one (entry);
}

void
process_skeletonless_type_units
  (dwarf2_per_objfile *per_objfile,
   vorn::function_view<void (dwarf2_per_cu_data *)> index_one)
{
  /* A package's type units are found through its index only.  */
  if (get_dwp_file (per_objfile) != nullptr)
    return;

  // dwo_files holds just the files that some skeleton has asked for, so this must run after the
  // skeleton units were processed. Files that failed to open are null entries.
  for (const auto &[key, file] : per_objfile->per_bfd->dwo_files)
    if (file != nullptr)
      for (const auto &[signature, tu] : file->tus)
	process_skeletonless_type_unit (tu, per_objfile, index_one);
}

/* Package files.  */

/* The ELF section headers of ABFD: the BFD section of each ELF section
   number (null for the sections BFD does not show), matched by name and
   file position.  Empty for a file that is not ELF.  */

static std::vector<asection *>
elf_section_numbers (bfd *abfd)
{
  // The unit lists of a version 1 package name sections by ELF number, which
  // create_dwo_unit_in_dwp_v1 looks up here. An empty result makes each number out of range there.
  std::vector<asection *> result;
  if (bfd_get_flavour (abfd) != bfd_target_elf_flavour)
    return result;

  // 64 bytes are the size of the ELF64 header, and the shorter ELF32 header fits in as well. A
  // file with fewer bytes gives an empty result.
  vorn_byte ident[64];
  if (bfd_seek (abfd, 0, SEEK_SET) != 0
      || bfd_bread (ident, sizeof ident, abfd) != sizeof ident)
    return result;
  // The byte at 4 is the ELF class, with 2 for 64-bit files. It decides the field offsets and
  // widths used below.
  bool is64 = ident[4] == 2;
  auto get = [&] (const vorn_byte *p, int size) -> ULONGEST
    {
      return size == 2 ? bfd_get_16 (abfd, p)
	     : size == 4 ? bfd_get_32 (abfd, p) : bfd_get_64 (abfd, p);
    };
  ULONGEST shoff = is64 ? get (ident + 40, 8) : get (ident + 32, 4);
  unsigned shentsize = get (ident + (is64 ? 58 : 46), 2);
  unsigned shnum = get (ident + (is64 ? 60 : 48), 2);
  // An entry shorter than the standard header would let the field reads below run past it. A count
  // of 0, which ELF also uses when the number is too big for the field, gives the empty result.
  if (shentsize < (is64 ? 64u : 40u) || shnum == 0)
    return result;

  std::vector<vorn_byte> headers ((size_t) shentsize * shnum);
  if (bfd_seek (abfd, shoff, SEEK_SET) != 0
      || bfd_bread (headers.data (), headers.size (), abfd) != headers.size ())
    return result;

  // Section 0 is reserved in ELF, so its place stays null and the loop starts at 1.
  result.resize (shnum);
  for (unsigned i = 1; i < shnum; ++i)
    {
      const vorn_byte *h = headers.data () + (size_t) i * shentsize;
      ULONGEST offset = is64 ? get (h + 24, 8) : get (h + 16, 4);
      ULONGEST size = is64 ? get (h + 32, 8) : get (h + 20, 4);
      // BFD does not give the ELF number, so the file position and the size are compared. The size
      // is not held against a section without contents, and for a compressed one its size in the
      // file counts too. The test of the previous entry keeps two headers with the same offset,
      // such as an empty section and the next one, from taking the same BFD section.
      for (asection *sec = abfd->sections; sec != nullptr; sec = sec->next)
	if ((ULONGEST) sec->filepos == offset
	    && (bfd_section_size (sec) == size
		|| (bfd_section_flags (sec) & SEC_HAS_CONTENTS) == 0
		|| sec->compressed_size == size)
	    && result[i - 1] != sec)
	  {
	    result[i] = sec;
	    break;
	  }
    }
  return result;
}

/* The package named FILE_NAME, or null.  */

static vorn_bfd_ref_ptr
open_dwp_file (dwarf2_per_objfile *per_objfile, const char *file_name)
{
  // The first try uses the full name, for instance /opt/app/prog.dwp. The second looks for
  // prog.dwp in the directory of the object file and the debug-file directories.
  vorn_bfd_ref_ptr abfd = try_open_dwop_file (per_objfile, file_name, true,
					      true);
  if (abfd != nullptr)
    return abfd;
  if (!debug_file_directory.empty ())
    return try_open_dwop_file (per_objfile, lbasename (file_name), true,
			       false);
  return {};
}

/* The table of the package's index section of TYPE_UNITS, null when the
   section is absent or empty; errors when it is malformed.  Every part
   of the table must lie inside the section.  */

static std::unique_ptr<dwp_hash_table>
create_dwp_hash_table (dwarf2_per_objfile *per_objfile, dwp_file *dwp,
		       bool type_units)
{
  bfd *dbfd = dwp->dbfd.get ();
  const char *name = dwp->name.c_str ();
  dwarf2_section_info *index
    = type_units ? &dwp->sections.tu_index : &dwp->sections.cu_index;
  if (index->empty ())
    return nullptr;
  index->read (per_objfile->objfile);
  if (index->buffer == nullptr)
    return nullptr;

  const vorn_byte *index_ptr = index->buffer;
  const vorn_byte *index_end = index->buffer + index->size;
  // The fixed header is four 4-byte words, so the reads that follow stay inside the section.
  if (index->size < 16)
    error (_("Dwarf Error: DWP index section is corrupt (too small)"
	     " [in module %s]"), name);

  uint32_t version = read_4_bytes (dbfd, index_ptr, index_end);
  uint32_t nr_columns = 0;
  // Version 1 has no columns, and its second word is not looked at.
  if (version == 2 || version == 5)
    nr_columns = read_4_bytes (dbfd, index_ptr + 4, index_end);
  uint32_t nr_units = read_4_bytes (dbfd, index_ptr + 8, index_end);
  uint32_t nr_slots = read_4_bytes (dbfd, index_ptr + 12, index_end);

  if (version != 1 && version != 2 && version != 5)
    error (_("Dwarf Error: unsupported DWP file version (%s) [in module %s]"),
	   pulongest (version), name);
  // N & -N leaves the lowest set bit: 16 gives 16, but 12 gives 4 and is refused. The lookup masks
  // with nr_slots - 1, which reaches each slot only for a power of 2. A count of 0 passes and is
  // handled below.
  if (nr_slots != (nr_slots & -nr_slots))
    error (_("Dwarf Error: number of slots in DWP hash table (%s)"
	     " is not power of 2 [in module %s]"),
	   pulongest (nr_slots), name);

  std::unique_ptr<dwp_hash_table> htab (new dwp_hash_table);
  htab->version = version;
  htab->nr_columns = nr_columns;
  htab->nr_units = nr_units;
  htab->nr_slots = nr_slots;
  htab->hash_table = index_ptr + 16;

  if (nr_slots == 0 || nr_units == 0
      || ((version == 2 || version == 5) && nr_columns == 0))
    {
      if (nr_slots != 0 || nr_units != 0
	  || ((version == 2 || version == 5) && nr_columns != 0))
	complaint (_("Empty DWP but nr_slots,nr_units,nr_columns not"
		     " all zero [in modules %s]"),
		   name);
      // Counts that contradict each other are set to 0 together. The table is still returned
      // instead of null, because get_dwp_file takes the version from it.
      htab->nr_slots = 0;
      htab->nr_units = 0;
      return htab;
    }

  /* The slots: 8-byte signatures, then 4-byte unit indexes.  */
  if ((ULONGEST) nr_slots * 12 > (ULONGEST) (index_end - htab->hash_table))
    error (_("Dwarf Error: DWP index section is corrupt (too small)"
	     " [in module %s]"), name);
  // The three parts follow each other. With 16 slots, the signatures start at byte 16 of the
  // section, the unit indexes at 144 and the pool at 208.
  htab->unit_table = htab->hash_table + (size_t) nr_slots * 8;
  htab->section_pool = htab->unit_table + (size_t) nr_slots * 4;
  htab->section_pool_end = index_end;

  // The pool of version 1 is made of lists of section numbers that are checked as they are read.
  // The column tables checked below exist in versions 2 and 5 only.
  if (version == 1)
    return htab;

  const uint32_t max_columns = version == 2 ? 6 : 7;
  if (nr_columns < 2)
    error (_("Dwarf Error: bad DWP hash table, too few columns"
	     " in section table [in module %s]"), name);
  if (nr_columns > max_columns)
    error (_("Dwarf Error: bad DWP hash table, too many columns"
	     " in section table [in module %s]"), name);
  if ((ULONGEST) nr_columns * 4
      > (ULONGEST) (index_end - htab->section_pool))
    error (_("Dwarf Error: DWP index section is corrupt (too small)"
	     " [in module %s]"), name);

  // Ids run from 1 to 8, so element 0 is unused. The range is checked before an id is used as an
  // index here.
  int ids_seen[9] = {};
  for (uint32_t i = 0; i < nr_columns; ++i)
    {
      int id = read_4_bytes (dbfd, htab->section_pool + i * 4, index_end);
      if (id < 1 || id > 8)
	error (_("Dwarf Error: bad DWP hash table, bad section id %d"
		 " in section table [in module %s]"), id, name);
      // A kind with two columns would have two contributions per unit, and the later one would
      // silently win in create_dwo_unit_in_dwp_v2_or_v5.
      if (ids_seen[id]++)
	error (_("Dwarf Error: bad DWP hash table, duplicate section id %d"
		 " in section table [in module %s]"), id, name);
      htab->section_ids[i] = id;
    }
  /* Version 2 has one of info and types; version 5 has info.  */
  const int DW_SECT_INFO_ID = 1, DW_SECT_TYPES_ID = 2, DW_SECT_ABBREV_ID = 3;
  // Both ids 1 and 2 are turned into the info section when a version 2 unit is made, so exactly
  // one of them may be present.
  bool info_ok = (version == 2
		  ? ids_seen[DW_SECT_INFO_ID] + ids_seen[DW_SECT_TYPES_ID] == 1
		  : ids_seen[DW_SECT_INFO_ID] == 1);
  if (!info_ok)
    error (_("Dwarf Error: bad DWP hash table, missing/duplicate"
	     " DWO info/types section [in module %s]"), name);
  if (ids_seen[DW_SECT_ABBREV_ID] == 0)
    error (_("Dwarf Error: bad DWP hash table, missing DWO abbrev"
	     " section [in module %s]"), name);

  // Two tables of the same shape follow the ids, first the offsets and then the sizes, with a row
  // per unit and a column per id. For 3 units and 4 columns, each takes 48 bytes.
  htab->offsets = htab->section_pool + (size_t) nr_columns * 4;
  htab->sizes = htab->offsets + (size_t) nr_units * nr_columns * 4;
  // The sum is done in 64 bits. With at most 7 columns it cannot wrap, so the comparison below
  // holds for any number of units.
  ULONGEST tables = (ULONGEST) nr_units * nr_columns * 4 * 2;
  if (tables > (ULONGEST) (index_end - htab->offsets))
    error (_("Dwarf Error: DWP index section is corrupt (too small)"
	     " [in module %s]"), name);
  return htab;
}

/* The package's section of KIND, or null.  */

static dwarf2_section_info *
dwp_section_of_kind (dwp_sections *sections, int kind)
{
  // Only the kinds that a package has beyond a DWO file are handled here; the rest are passed on
  // to dwo_section_of_kind.
  switch (kind)
    {
    case DWO_SECT_TYPES: return &sections->types_section;
    case DWO_SECT_CU_INDEX: return &sections->cu_index;
    case DWO_SECT_TU_INDEX: return &sections->tu_index;
    default: return dwo_section_of_kind (sections, kind);
    }
}

/* Whether a package of VERSION has unit sections of KIND.  */

static bool
dwp_version_has_kind (int version, int kind)
{
  switch (kind)
    {
    case DWO_SECT_LOC: case DWO_SECT_MACINFO: case DWO_SECT_TYPES:
      // Version 5 replaced these: location lists moved to loclists, macros to the macro section
      // and type units into the info section.
      return version == 2;
    case DWO_SECT_LOCLISTS: case DWO_SECT_RNGLISTS:
      return version != 2;
    case DWO_SECT_STR: case DWO_SECT_CU_INDEX: case DWO_SECT_TU_INDEX:
      // These belong to the package as a whole and not to a unit. get_dwp_file records them in its
      // first pass, so its second pass must not take them again.
      return false;
    default:
      // An unknown kind of -1 ends up here as well, so callers with a section's name test for it
      // first.
      return true;
    }
}

dwp_file *
get_dwp_file (dwarf2_per_objfile *per_objfile)
{
  dwarf2_per_bfd *per_bfd = per_objfile->per_bfd;
  if (per_bfd->dwp_checked)
    return per_bfd->dwp_file.get ();
  // The flag is set before the search, so a package that is missing is not searched for again. If
  // a malformed one throws further down, later calls return null.
  per_bfd->dwp_checked = true;

  struct objfile *objfile = per_objfile->objfile;
  std::string dwp_name;
  if (objfile->separate_debug_objfile_backlink != nullptr)
    {
      /* A separate debug file's package is named after the executable,
	 in the debug file's directory.  */
      dwp_name = (ldirname (objfile->original_name.c_str ()) + "/"
		  + lbasename (objfile->separate_debug_objfile_backlink
			       ->original_name.c_str ()));
    }
  else
    dwp_name = objfile->original_name;
  // For a debug file /usr/lib/debug/prog.debug of /usr/bin/prog, the name is now
  // /usr/lib/debug/prog.dwp.
  dwp_name += ".dwp";

  vorn_bfd_ref_ptr dbfd = open_dwp_file (per_objfile, dwp_name.c_str ());
  // The object file may go by a second name; the package is looked for beside that one only if the
  // two differ.
  if (dbfd == nullptr && objfile->original_name != objfile_name (objfile))
    {
      dwp_name = std::string (objfile_name (objfile)) + ".dwp";
      dbfd = open_dwp_file (per_objfile, dwp_name.c_str ());
    }
  if (dbfd == nullptr)
    {
      dwarf_read_debug_printf ("DWP file not found: %s", dwp_name.c_str ());
      return nullptr;
    }

  // The name is fetched while DBFD still holds the file, as the next line moves it away.
  const char *name = bfd_get_filename (dbfd.get ());
  std::unique_ptr<dwp_file> dwp (new dwp_file (name, std::move (dbfd)));
  dwp->elf_sections = elf_section_numbers (dwp->dbfd.get ());

  /* The string and index sections first: the version says which unit
     sections there are.  */
  for (asection *sec = dwp->dbfd->sections; sec != nullptr; sec = sec->next)
    {
      int kind = dwo_section_kind_of (bfd_section_name (sec));
      if (kind == DWO_SECT_STR || kind == DWO_SECT_CU_INDEX
	  || kind == DWO_SECT_TU_INDEX)
	record_dwo_section (per_objfile,
			    dwp_section_of_kind (&dwp->sections, kind), sec);
    }

  // The tables are built between the two passes over the sections. They need the index sections
  // from the first pass, and the second pass needs their version.
  dwp->cus = create_dwp_hash_table (per_objfile, dwp.get (), false);
  dwp->tus = create_dwp_hash_table (per_objfile, dwp.get (), true);
  if (dwp->cus != nullptr && dwp->tus != nullptr
      && dwp->cus->version != dwp->tus->version)
    error (_("Dwarf Error: DWP file CU version %s doesn't match"
	     " TU version %s [in DWP file %s]"),
	   pulongest (dwp->cus->version), pulongest (dwp->tus->version),
	   dwp->name.c_str ());
  // Either table can give the version, since both agree once the check above has passed. With
  // neither, 2 decides which sections are recorded.
  if (dwp->cus != nullptr)
    dwp->version = dwp->cus->version;
  else if (dwp->tus != nullptr)
    dwp->version = dwp->tus->version;
  else
    dwp->version = 2;

  for (asection *sec = dwp->dbfd->sections; sec != nullptr; sec = sec->next)
    {
      int kind = dwo_section_kind_of (bfd_section_name (sec));
      if (kind >= 0 && dwp_version_has_kind (dwp->version, kind))
	record_dwo_section (per_objfile,
			    dwp_section_of_kind (&dwp->sections, kind), sec);
    }

  dwarf_read_debug_printf ("DWP file found: %s", dwp->name.c_str ());
  dwarf_read_debug_printf ("    %s CUs, %s TUs",
			   pulongest (dwp->cus ? dwp->cus->nr_units : 0),
			   pulongest (dwp->tus ? dwp->tus->nr_units : 0));

  // The package is stored as the last step, so an error above leaves PER_BFD without a half-read
  // one.
  per_bfd->dwp_file = std::move (dwp);
  return per_bfd->dwp_file.get ();
}

/* A virtual section of SECTION at OFFSET, SIZE bytes, on the per-BFD
   obstack.  */

static dwarf2_section_info
create_dwp_v2_or_v5_section (dwarf2_per_objfile *per_objfile,
			     dwarf2_section_info *section,
			     bfd_size_type offset, bfd_size_type size)
{
  // Windows do not nest: the offset is checked against a real section of the file, so SECTION must
  // be one.
  vorn_assert (!section->is_virtual);
  dwarf2_section_info result {};
  result.s.containing_section = section;
  result.is_virtual = true;
  // A unit may have no contribution of some kind. The window is then empty, and the package need
  // not have the section at all.
  if (size == 0)
    return result;

  // The size is compared with what is left behind the offset, so the sum is never formed and
  // cannot wrap. In a section of 100 bytes, offset 90 with size 20 is refused, as only 10 bytes
  // remain.
  asection *sectp = section->get_bfd_section ();
  if (sectp == nullptr || offset > bfd_section_size (sectp)
      || size > bfd_section_size (sectp) - offset)
    error (_("Dwarf Error: Bad DWP V2 or V5 section info, doesn't fit"
	     " in section %s [in module %s]"),
	   sectp ? bfd_section_name (sectp) : "<unknown>",
	   objfile_name (per_objfile->objfile));
  result.virtual_offset = offset;
  result.size = size;
  return result;
}

/* The virtual DWO file named NAME of the package's units, found or made
   in the per-BFD table; DWO_SECTIONS gives its sections when made.  */

static dwo_file *
virtual_dwo_file (dwarf2_per_objfile *per_objfile, dwp_file *dwp,
		  const std::string &name, const char *comp_dir,
		  const dwo_sections &sections)
{
  dwo_file_key key (name, comp_dir != nullptr
			  ? std::optional<std::string> (comp_dir)
			  : std::optional<std::string> ());
  std::unique_ptr<dwo_file> &slot = per_objfile->per_bfd->dwo_files[key];
  // Units with the same name and directory share one file. The sections passed in are then
  // ignored, as those of the first unit already stand in it.
  if (slot != nullptr)
    {
      dwarf_read_debug_printf ("Using existing virtual DWO: %s",
			       name.c_str ());
      return slot.get ();
    }
  dwarf_read_debug_printf ("Creating virtual DWO: %s", name.c_str ());
  slot.reset (new dwo_file);
  slot->dwo_name = name;
  slot->comp_dir = key.second;
  // The info section is left out on purpose: each unit has its own window there, which its
  // dwo_unit points to, while the rest is shared.
  slot->sections.abbrev = sections.abbrev;
  slot->sections.line = sections.line;
  slot->sections.loc = sections.loc;
  slot->sections.loclists = sections.loclists;
  slot->sections.macinfo = sections.macinfo;
  slot->sections.macro = sections.macro;
  slot->sections.rnglists = sections.rnglists;
  slot->sections.str_offsets = sections.str_offsets;
  /* The strings are the package's.  */
  slot->sections.str = dwp->sections.str;
  return slot.get ();
}

/* The unit of slot UNIT_INDEX (from 1) of a version 2 or 5 table.  */

static dwo_unit *
create_dwo_unit_in_dwp_v2_or_v5 (dwarf2_per_objfile *per_objfile,
				 dwp_file *dwp, const dwp_hash_table *htab,
				 uint32_t unit_index, const char *comp_dir,
				 ULONGEST signature, bool is_debug_types)
{
  bfd *dbfd = dwp->dbfd.get ();
  // The size table ends here, and the offset table lies before it, so this one limit serves the
  // reads of both.
  const vorn_byte *end
    = htab->sizes + (size_t) htab->nr_units * htab->nr_columns * 4;
  dwarf_read_debug_printf ("Reading %s %s/%s in DWP V%d file: %s",
			   is_debug_types ? "TU" : "CU",
			   pulongest (unit_index), hex_string (signature),
			   dwp->version, dwp->name.c_str ());

  /* The contribution of each kind: offset and size.  */
  bfd_size_type offsets[DWO_SECT_COUNT] = {}, sizes[DWO_SECT_COUNT] = {};
  // Units count from 1 and rows from 0: with 5 columns, unit 3 starts at cell 10. The caller has
  // already refused 0, which would wrap around here.
  size_t row = (size_t) (unit_index - 1) * htab->nr_columns;
  for (uint32_t i = 0; i < htab->nr_columns; ++i)
    {
      uint32_t offset = read_4_bytes (dbfd, htab->offsets + (row + i) * 4,
				      end);
      uint32_t size = read_4_bytes (dbfd, htab->sizes + (row + i) * 4, end);
      int kind = -1;
      // The same id can mean different kinds in versions 2 and 5. Id 7, for instance, is macinfo
      // in one and macro in the other, so the version must be asked before an id is used. Id 2 has
      // no meaning in version 5 and is passed over.
      switch (htab->section_ids[i])
	{
	case 1: kind = DWO_SECT_INFO; break;
	case 2: kind = htab->version == 2 ? DWO_SECT_INFO : -1; break;
	case 3: kind = DWO_SECT_ABBREV; break;
	case 4: kind = DWO_SECT_LINE; break;
	case 5:
	  kind = htab->version == 2 ? DWO_SECT_LOC : DWO_SECT_LOCLISTS;
	  break;
	case 6: kind = DWO_SECT_STR_OFFSETS; break;
	case 7:
	  kind = htab->version == 2 ? DWO_SECT_MACINFO : DWO_SECT_MACRO;
	  break;
	case 8:
	  kind = htab->version == 2 ? DWO_SECT_MACRO : DWO_SECT_RNGLISTS;
	  break;
	}
      // Kinds without a column keep offset and size 0 and become empty windows below.
      if (kind >= 0)
	{
	  offsets[kind] = offset;
	  sizes[kind] = size;
	}
    }

  // The offset means nothing when the size is 0. Using 0 for it keeps units of the same origin
  // from getting different names.
  auto contribution_offset = [&] (int kind) -> long
    {
      return sizes[kind] != 0 ? (long) offsets[kind] : 0L;
    };
  // Units from one DWO file share their abbreviations, lines and so on, so the offsets of these
  // identify the file. A version 2 unit with abbreviations at 64, string offsets at 128 and no
  // lines or locations gives virtual-dwo/64-0-0-128. The info offset stays out, as it differs from
  // unit to unit.
  std::string name;
  if (htab->version == 2)
    name = string_printf ("virtual-dwo/%ld-%ld-%ld-%ld",
			  contribution_offset (DWO_SECT_ABBREV),
			  contribution_offset (DWO_SECT_LINE),
			  contribution_offset (DWO_SECT_LOC),
			  contribution_offset (DWO_SECT_STR_OFFSETS));
  else
    name = string_printf ("virtual-dwo/%ld-%ld-%ld-%ld-%ld-%ld",
			  contribution_offset (DWO_SECT_ABBREV),
			  contribution_offset (DWO_SECT_LINE),
			  contribution_offset (DWO_SECT_LOCLISTS),
			  contribution_offset (DWO_SECT_STR_OFFSETS),
			  contribution_offset (DWO_SECT_MACRO),
			  contribution_offset (DWO_SECT_RNGLISTS));

  dwo_sections sections;
  // Only kinds that this version has are given a window; the others stay as they were constructed.
  for (int kind : { DWO_SECT_ABBREV, DWO_SECT_LINE, DWO_SECT_LOC,
		    DWO_SECT_LOCLISTS, DWO_SECT_MACINFO, DWO_SECT_MACRO,
		    DWO_SECT_RNGLISTS, DWO_SECT_STR_OFFSETS })
    if (dwp_version_has_kind (htab->version, kind))
      *dwo_section_of_kind (&sections, kind)
	= create_dwp_v2_or_v5_section
	    (per_objfile, dwp_section_of_kind (&dwp->sections, kind),
	     offsets[kind], sizes[kind]);
  dwo_file *file = virtual_dwo_file (per_objfile, dwp, name, comp_dir,
				     sections);

  // Type units have a section of their own in version 2 only; in version 5 they lie in the info
  // section beside the compile units.
  dwarf2_section_info *container
    = (htab->version == 2 && is_debug_types
       ? &dwp->sections.types_section : &dwp->sections.info);
  // The dwo_unit keeps a pointer to its window, so the window goes on the same obstack as the
  // unit.
  dwarf2_section_info *section
    = XOBNEW (&per_objfile->per_bfd->obstack, dwarf2_section_info);
  *section = create_dwp_v2_or_v5_section (per_objfile, container,
					  offsets[DWO_SECT_INFO],
					  sizes[DWO_SECT_INFO]);
  // The window starts at the unit itself, hence offset 0. Length and type offset are not in the
  // table and are passed as 0.
  return new_dwo_unit (per_objfile->per_bfd, file, signature, section,
		       sect_offset (0), 0, cu_offset (0));
}

/* The unit at UNIT_INDEX of the section pool of a version 1 table.  */

static dwo_unit *
create_dwo_unit_in_dwp_v1 (dwarf2_per_objfile *per_objfile, dwp_file *dwp,
			   const dwp_hash_table *htab, uint32_t unit_index,
			   const char *comp_dir, ULONGEST signature,
			   bool is_debug_types)
{
  bfd *dbfd = dwp->dbfd.get ();
  const char *name = dwp->name.c_str ();
  dwarf_read_debug_printf ("Reading %s %s/%s in DWP V1 file: %s",
			   is_debug_types ? "TU" : "CU",
			   pulongest (unit_index), hex_string (signature),
			   dwp->name.c_str ());

  const int max_sections = 7;
  const vorn_byte *pool = htab->section_pool;
  // In version 1 the index counts 4-byte words in the pool, not rows: 5 means that the unit's list
  // starts 20 bytes in. Dividing the pool's size avoids a product that could wrap.
  if ((ULONGEST) unit_index
      > (ULONGEST) (htab->section_pool_end - pool) / 4)
    error (_("Dwarf Error: bad DWP hash table, unit index out of range"
	     " [in module %s]"), name);
  dwo_sections sections;
  // Kept apart from SECTIONS because it belongs to this unit alone, whichever of the two kinds it
  // is.
  dwarf2_section_info info_or_types {};
  int i;
  // A list of section numbers ends with a 0, which must come within 7 words, so a unit has at most
  // 6 sections.
  for (i = 0; i < max_sections; ++i)
    {
      const vorn_byte *p = pool + ((size_t) unit_index + i) * 4;
      if (p + 4 > htab->section_pool_end)
	error (_("Dwarf Error: bad DWP hash table, too many DWO sections"
		 " [in module %s]"), name);
      uint32_t section_nr = read_4_bytes (dbfd, p, htab->section_pool_end);
      if (section_nr == 0)
	break;
      if (section_nr >= dwp->elf_sections.size ())
	error (_("Dwarf Error: bad DWP hash table, section number too large"
		 " [in module %s]"), name);
      // This is null for a section that BFD does not show. Its kind is then -1, no target is
      // found, and the error below is raised.
      asection *sectp = dwp->elf_sections[section_nr];
      int kind = sectp == nullptr ? -1
				  : dwo_section_kind_of (bfd_section_name (sectp));
      dwarf2_section_info *target = nullptr;
      if (kind == DWO_SECT_INFO || kind == DWO_SECT_TYPES)
	target = &info_or_types;
      else if (kind == DWO_SECT_ABBREV || kind == DWO_SECT_LINE
	       || kind == DWO_SECT_LOC || kind == DWO_SECT_MACINFO
	       || kind == DWO_SECT_MACRO || kind == DWO_SECT_STR_OFFSETS)
	target = dwo_section_of_kind (&sections, kind);
      // A target that already has a section means that the list names a kind twice, counting info
      // and types as one.
      if (target == nullptr || target->s.section != nullptr)
	error (_("Dwarf Error: bad DWP hash table, invalid section found"
		 " [in module %s]"), name);
      target->s.section = sectp;
      target->size = bfd_section_size (sectp);
    }
  if (i == max_sections)
    error (_("Dwarf Error: bad DWP hash table, too many DWO sections"
	     " [in module %s]"), name);
  // A unit cannot be read without its DIEs and its abbreviations; the other sections are optional.
  if (i < 2 || info_or_types.empty () || sections.abbrev.empty ())
    error (_("Dwarf Error: bad DWP hash table, missing DWO sections"
	     " [in module %s]"), name);

  // As with the later versions, the name is made from the shared sections, so that units of the
  // same DWO file end up in the same virtual file.
  std::string virtual_name
    = string_printf ("virtual-dwo/%d-%d-%d-%d", sections.abbrev.get_id (),
		     sections.line.get_id (), sections.loc.get_id (),
		     sections.str_offsets.get_id ());
  // The sections are read before virtual_dwo_file copies the records, so the copies already carry
  // the contents.
  for (dwarf2_section_info *s : { &sections.abbrev, &sections.line,
				  &sections.loc, &sections.macinfo,
				  &sections.macro, &sections.str_offsets })
    if (s->s.section != nullptr)
      s->read (per_objfile->objfile);
  dwo_file *file = virtual_dwo_file (per_objfile, dwp, virtual_name,
				     comp_dir, sections);

  // The local record ends with this call, while the dwo_unit keeps a pointer, so a copy goes on
  // the obstack.
  dwarf2_section_info *section
    = XOBNEW (&per_objfile->per_bfd->obstack, dwarf2_section_info);
  *section = info_or_types;
  section->read (per_objfile->objfile);
  return new_dwo_unit (per_objfile->per_bfd, file, signature, section,
		       sect_offset (0), 0, cu_offset (0));
}

dwo_unit *
lookup_dwo_unit_in_dwp (dwarf2_per_objfile *per_objfile, dwp_file *dwp,
			const char *comp_dir, ULONGEST signature,
			bool is_debug_types)
{
  bfd *dbfd = dwp->dbfd.get ();
  // The caller must have checked that the package has this table, as lookup_dwo_cutu and
  // lookup_dwo_signatured_type do.
  const dwp_hash_table *htab
    = is_debug_types ? dwp->tus.get () : dwp->cus.get ();
  // Units made earlier are kept by signature, so a second lookup gives the same pointer.
  // fill_in_sig_entry_from_dwo_entry asserts that a record does not change its DWO unit.
  // Signatures that were not found are not remembered.
  auto &loaded = is_debug_types ? dwp->loaded_tus : dwp->loaded_cus;
  auto it = loaded.find (signature);
  if (it != loaded.end ())
    return it->second;

  uint32_t nr_slots = htab->nr_slots;
  uint32_t mask = nr_slots - 1;
  // The low bits of the signature choose the first slot, and the high half gives the step. The
  // step is made odd so that it visits each slot once when their number is a power of 2. With 8
  // slots, the signature 0x400000005 starts at 5 with step 5 and goes on to 2, 7 and 4.
  uint32_t hash = signature & mask;
  uint32_t hash2 = ((signature >> 32) & mask) | 1;
  // The signatures and the unit indexes both lie before the section pool, so its start bounds the
  // reads of the two arrays.
  const vorn_byte *end = htab->section_pool;

  for (uint32_t i = 0; i < nr_slots; ++i)
    {
      ULONGEST signature_in_table
	= read_8_bytes (dbfd, htab->hash_table + (size_t) hash * 8, end);
      if (signature_in_table == signature)
	{
	  // The unit index stands at the same slot number in the second array. Its meaning depends on
	  // the version: a word of the pool in version 1, a row from 1 on in the others.
	  uint32_t unit_index
	    = read_4_bytes (dbfd, htab->unit_table + (size_t) hash * 4, end);
	  dwo_unit *unit;
	  if (htab->version == 1)
	    unit = create_dwo_unit_in_dwp_v1 (per_objfile, dwp, htab,
					      unit_index, comp_dir, signature,
					      is_debug_types);
	  else
	    {
	      /* Rows count from 1.  */
	      if (unit_index == 0 || unit_index > htab->nr_units)
		error (_("Dwarf Error: bad DWP hash table, unit index %s"
			 " out of range [in module %s]"),
		       pulongest (unit_index), dwp->name.c_str ());
	      unit = create_dwo_unit_in_dwp_v2_or_v5 (per_objfile, dwp, htab,
						      unit_index, comp_dir,
						      signature,
						      is_debug_types);
	    }
	  loaded.emplace (signature, unit);
	  return unit;
	}
      // An unused slot ends the chain, as the signature would have been put here if the table had
      // it.
      if (signature_in_table == 0)
	return nullptr;
      hash = (hash + hash2) & mask;
    }

  // Reached when each slot was tried and none was free or matched. A well-formed table keeps free
  // slots, so this is reported as an error and not as a signature that is absent.
  error (_("Dwarf Error: bad DWP hash table, lookup didn't terminate"
	   " [in module %s]"),
	 dwp->name.c_str ());
}
