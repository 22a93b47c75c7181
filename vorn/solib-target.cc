// Shared libraries reported by the target itself.  A target that knows the
// program's libraries hands over an XML list naming each library with the
// load addresses of its segments or of its sections; the entries built from
// it are relocated accordingly.

#include "vorn/defs.h"
#include "vorn/solib-target.h"

#include "vorn/inferior.h"
#include "vorn/objfiles.h"
#include "vorn/solib.h"
#include "vorn/symfile.h"
#include "vorn/target.h"
#include "vorn/vornarch.h"
#include "vorn/xml-support.h"

// The parser callbacks below share one lm_info_vector, passed through as user_data. A library
// start tag appends a record, each nested segment or section tag adds a base address to the newest
// record, and the end tag checks that at least one base arrived. solib_target_current_sos then
// turns the finished vector into a linked list of entries. Their offsets are worked out later,
// when the first section of an entry is relocated, since that step needs the library's BFD.
static void
library_list_start_segment (struct vorn_xml_parser *parser,
			    const struct vorn_xml_element *element,
			    void *user_data,
			    std::vector<vorn_xml_value> &attributes)
{
  auto *list = (lm_info_vector *) user_data;
  lm_info_target *last = list->back ().get ();
  ULONGEST *address_p
    = (ULONGEST *) xml_find_attribute (attributes, "address")->value.get ();
  CORE_ADDR address = (CORE_ADDR) *address_p;

  // One library may use segment bases or section bases but not both, because
  // solib_target_compute_offsets follows a single branch and would ignore the other set. The
  // section callback makes the mirrored test, so the mix is caught in either order.
  if (!last->section_bases.empty ())
    vorn_xml_error (parser,
		    _("Library list with both segments and sections"));

  last->segment_bases.push_back (address);
}

static void
library_list_start_section (struct vorn_xml_parser *parser,
			    const struct vorn_xml_element *element,
			    void *user_data,
			    std::vector<vorn_xml_value> &attributes)
{
  auto *list = (lm_info_vector *) user_data;
  lm_info_target *last = list->back ().get ();
  ULONGEST *address_p
    = (ULONGEST *) xml_find_attribute (attributes, "address")->value.get ();
  CORE_ADDR address = (CORE_ADDR) *address_p;

  if (!last->segment_bases.empty ())
    vorn_xml_error (parser,
		    _("Library list with both segments and sections"));

  // Document order matters: the bases are later paired by position with the SEC_ALLOC sections of
  // the file.
  last->section_bases.push_back (address);
}

static void
library_list_start_library (struct vorn_xml_parser *parser,
			    const struct vorn_xml_element *element,
			    void *user_data,
			    std::vector<vorn_xml_value> &attributes)
{
  auto *list = (lm_info_vector *) user_data;
  lm_info_target *item = new lm_info_target;
  item->name
    = (const char *) xml_find_attribute (attributes, "name")->value.get ();

  // The vector takes ownership of the record here, and back () now names it for the callbacks of
  // the nested elements.
  list->emplace_back (item);
}

static void
library_list_end_library (struct vorn_xml_parser *parser,
			  const struct vorn_xml_element *element,
			  void *user_data, const char *body_text)
{
  auto *list = (lm_info_vector *) user_data;
  lm_info_target *lm_info = list->back ().get ();

  // This can't be tested at the start tag, since the children that supply the bases have not been
  // parsed by then.
  if (lm_info->segment_bases.empty () && lm_info->section_bases.empty ())
    vorn_xml_error (parser, _("No segment or section bases defined"));
}

static void
library_list_start_list (struct vorn_xml_parser *parser,
			 const struct vorn_xml_element *element,
			 void *user_data,
			 std::vector<vorn_xml_value> &attributes)
{
  // The version attribute is optional, so a list without one is accepted; one that is present must
  // be exactly "1.0".
  const vorn_xml_value *version = xml_find_attribute (attributes, "version");

  if (version != nullptr)
    {
      const char *string = (const char *) version->value.get ();

      if (strcmp (string, "1.0") != 0)
	vorn_xml_error (parser,
			_("Library list has unsupported version \"%s\""),
			string);
    }
}

// The ulongest handler makes the parsed value a ULONGEST, which is why the segment callback casts
// it to that type. Attributes with no handler, such as name, are read as strings.
static const struct vorn_xml_attribute segment_attributes[] = {
  { "address", VORN_XML_AF_NONE, vorn_xml_parse_attr_ulongest, nullptr },
  { nullptr, VORN_XML_AF_NONE, nullptr, nullptr }
};

static const struct vorn_xml_attribute section_attributes[] = {
  { "address", VORN_XML_AF_NONE, vorn_xml_parse_attr_ulongest, nullptr },
  { nullptr, VORN_XML_AF_NONE, nullptr, nullptr }
};

// Both kinds of child are optional and repeatable here, so the tables alone admit a library with
// none or with a mixture; the callbacks reject those cases.
static const struct vorn_xml_element library_children[] = {
  { "segment", segment_attributes, nullptr,
    VORN_XML_EF_REPEATABLE | VORN_XML_EF_OPTIONAL,
    library_list_start_segment, nullptr },
  { "section", section_attributes, nullptr,
    VORN_XML_EF_REPEATABLE | VORN_XML_EF_OPTIONAL,
    library_list_start_section, nullptr },
  { nullptr, nullptr, nullptr, VORN_XML_EF_NONE, nullptr, nullptr }
};

static const struct vorn_xml_attribute library_attributes[] = {
  { "name", VORN_XML_AF_NONE, nullptr, nullptr },
  { nullptr, VORN_XML_AF_NONE, nullptr, nullptr }
};

static const struct vorn_xml_element library_list_children[] = {
  { "library", library_attributes, library_children,
    VORN_XML_EF_REPEATABLE | VORN_XML_EF_OPTIONAL,
    library_list_start_library, library_list_end_library },
  { nullptr, nullptr, nullptr, VORN_XML_EF_NONE, nullptr, nullptr }
};

static const struct vorn_xml_attribute library_list_attributes[] = {
  { "version", VORN_XML_AF_OPTIONAL, nullptr, nullptr },
  { nullptr, VORN_XML_AF_NONE, nullptr, nullptr }
};

static const struct vorn_xml_element library_list_elements[] = {
  { "library-list", library_list_attributes, library_list_children,
    VORN_XML_EF_NONE, library_list_start_list, nullptr },
  { nullptr, nullptr, nullptr, VORN_XML_EF_NONE, nullptr, nullptr }
};

// An empty result stands for both a list without libraries and one that failed to parse, so
// callers can't tell the two apart.
lm_info_vector
solib_target_parse_libraries (const char *library)
{
  lm_info_vector result;

  if (vorn_xml_parse_quick (_("target library list"), "library-list.dtd",
			    library_list_elements, library, &result) == 0)
    return result;

  /* Whatever was read of a bad list is dropped.  */
  result.clear ();
  return result;
}

static struct so_list *
solib_target_current_sos ()
{
  struct so_list *new_solib, *start = nullptr, *last = nullptr;

  vorn::optional<std::vector<char>> library_document
    = target_read_stralloc (current_inferior ()->top_target (),
			    TARGET_OBJECT_LIBRARIES, nullptr);
  if (!library_document.has_value ())
    return nullptr;

  lm_info_vector library_list
    = solib_target_parse_libraries (library_document->data ());

  for (auto &&info : library_list)
    {
      // The zeroed allocation leaves next null, which terminates the list at whichever entry turns
      // out to be last.
      new_solib = XCNEW (struct so_list);
      strncpy (new_solib->so_name, info->name.c_str (),
	       SO_NAME_MAX_PATH_SIZE - 1);
      // strncpy writes no terminator when the name fills the space it is given, so the last byte
      // is set by hand; longer names are cut short.
      new_solib->so_name[SO_NAME_MAX_PATH_SIZE - 1] = '\0';
      strncpy (new_solib->so_original_name, info->name.c_str (),
	       SO_NAME_MAX_PATH_SIZE - 1);
      new_solib->so_original_name[SO_NAME_MAX_PATH_SIZE - 1] = '\0';

      /* The entry owns the record from here on.  */
      info->name.clear ();
      // Releasing the pointer keeps the record alive when library_list is destroyed at return.
      // solib_target_free_so deletes it later, and asserts that the name was cleared above.
      new_solib->lm_info = info.release ();

      // Appending at the tail keeps the entries in the order of the document.
      if (last == nullptr)
	start = last = new_solib;
      else
	{
	  last->next = new_solib;
	  last = new_solib;
	}
    }

  return start;
}

static void
solib_target_solib_create_inferior_hook (int from_tty)
{
}

static void
solib_target_clear_solib ()
{
}

static void
solib_target_free_so (struct so_list *so)
{
  lm_info_target *li = static_cast<lm_info_target *> (so->lm_info);

  vorn_assert (li->name.empty ());

  delete li;
  so->lm_info = nullptr;
}

/* The offsets of SO's sections from the bases the list gave, computed
   once per entry.  */

static void
solib_target_compute_offsets (struct so_list *so, lm_info_target *li)
{
  // Filling with zeros first gives sections without a base an offset of 0. It also leaves the
  // vector non-empty for a file that has sections, so after a failure the caller does not compute,
  // or warn, again.
  li->offsets.assign (vorn_bfd_count_sections (so->abfd), 0);

  if (!li->section_bases.empty ())
    {
      int i;
      asection *sect;
      int num_alloc_sections = 0;

      for (i = 0, sect = so->abfd->sections; sect != nullptr;
	   i++, sect = sect->next)
	if ((bfd_section_flags (sect) & SEC_ALLOC))
	  num_alloc_sections++;

      // Bases carry no section names, so the counts must agree before they can be paired by
      // position. On a mismatch the offsets stay zero.
      if (num_alloc_sections != (int) li->section_bases.size ())
	warning (_("Could not relocate shared library \"%s\": wrong number "
		   "of ALLOC sections"),
		 so->so_name);
      else
	{
	  // i counts every section while bases_index counts just the allocated ones. With bases 0x1000
	  // and 0x3000 for an allocated section of size 0x200, an unallocated one, and an allocated
	  // one of size 0x100, the offsets become 0x1000, 0, 0x3000 and the range 0x1000 to 0x30ff.
	  int bases_index = 0;
	  int found_range = 0;

	  // The range starts inverted, so the first non-empty section sets both ends.
	  so->addr_low = ~(CORE_ADDR) 0;
	  so->addr_high = 0;
	  for (i = 0, sect = so->abfd->sections; sect != nullptr;
	       i++, sect = sect->next)
	    {
	      if (!(bfd_section_flags (sect) & SEC_ALLOC))
		continue;
	      // An empty section would give a high end below its low end, so it is kept out of the
	      // range; it still uses up its base below.
	      if (bfd_section_size (sect) > 0)
		{
		  CORE_ADDR low, high;

		  low = li->section_bases[bases_index];
		  high = low + bfd_section_size (sect) - 1;

		  if (low < so->addr_low)
		    so->addr_low = low;
		  if (high > so->addr_high)
		    so->addr_high = high;
		  vorn_assert (so->addr_low <= so->addr_high);
		  found_range = 1;
		}
	      li->offsets[i] = li->section_bases[bases_index];
	      bases_index++;
	    }
	  // With no non-empty section the range is still inverted and would trip the assertion that
	  // follows.
	  if (!found_range)
	    so->addr_low = so->addr_high = 0;
	  vorn_assert (so->addr_low <= so->addr_high);
	}
    }
  else if (!li->segment_bases.empty ())
    {
      symfile_segment_data_up data = get_symfile_segment_data (so->abfd);

      if (data == nullptr)
	warning (_("Could not relocate shared library \"%s\": no segments"),
		 so->so_name);
      else
	{
	  ULONGEST orig_delta;
	  int i;

	  if (!symfile_map_offsets_to_segments (so->abfd, data.get (),
						li->offsets,
						li->segment_bases.size (),
						li->segment_bases.data ()))
	    warning (_("Could not relocate shared library \"%s\": bad "
		       "offsets"), so->so_name);

	  /* The range ends after the last segment that moved as much as
	     the first.  */
	  vorn_assert (li->segment_bases.size () > 0);
	  // The subtraction is unsigned and may wrap when the library loads below its linked address;
	  // adding the delta back wraps again to the right result.
	  orig_delta = li->segment_bases[0] - data->segments[0].base;

	  for (i = 1; i < (int) data->segments.size (); i++)
	    {
	      /* Segments beyond the bases given moved with the last.  */
	      if (i >= (int) li->segment_bases.size ())
		continue;

	      if (li->segment_bases[i] - data->segments[i].base != orig_delta)
		break;
	    }

	  // Suppose the segments are 0x1000 with size 0x500 and 0x3000 with size 0x200. Bases 0x41000
	  // and 0x43000 share the delta 0x40000, so the loop ends with i at 2 and the high end is
	  // 0x43200. A second base of 0x50000 stops it at 1, giving 0x41500. With the first base
	  // alone, the second segment is taken to share the delta, giving 0x43200 again.
	  so->addr_low = li->segment_bases[0];
	  so->addr_high = (data->segments[i - 1].base
			   + data->segments[i - 1].size + orig_delta);
	  vorn_assert (so->addr_low <= so->addr_high);
	}
    }
}

static void
solib_target_relocate_section_addresses (struct so_list *so,
					 struct target_section *sec)
{
  lm_info_target *li = static_cast<lm_info_target *> (so->lm_info);

  // Offsets are computed on the first section relocated and reused for the rest; this call also
  // sets the entry's address range.
  if (li->offsets.empty ())
    solib_target_compute_offsets (so, li);

  CORE_ADDR offset
    = li->offsets[vorn_bfd_section_index (sec->the_bfd_section->owner,
					  sec->the_bfd_section)];
  // The offset is added in place, so a second call on the same section would shift it twice.
  sec->addr += offset;
  sec->endaddr += offset;
}

static int
solib_target_open_symbol_file_object (int from_tty)
{
  /* The list never names the main program.  */
  return 0;
}

static int
solib_target_in_dynsym_resolve_code (CORE_ADDR pc)
{
  // A pc in either of these linkage-table sections counts as resolver code.
  return pc_in_section (pc, ".plt") || pc_in_section (pc, ".plt.sec");
}

// The initialisers bind by position, so their order must follow the declaration of target_so_ops.
const struct target_so_ops solib_target_so_ops =
{
  solib_target_relocate_section_addresses,
  solib_target_free_so,
  nullptr,
  solib_target_clear_solib,
  solib_target_solib_create_inferior_hook,
  solib_target_current_sos,
  solib_target_open_symbol_file_object,
  solib_target_in_dynsym_resolve_code,
  solib_bfd_open,
  nullptr,
  nullptr,
  nullptr,
  nullptr,
  nullptr,
};
