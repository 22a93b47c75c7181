// Reading abbreviation tables.

#include "vorn/dwarf2/abbrev.h"

#include <climits>
#include <cstddef>

#include <bfd.h>
#include "vorn/dwarf2/dwarf2-constants.h"
#include "vorn/dwarf2/leb.h"
#include "vorn/dwarf2/section.h"
#include "vornsupport/print-utils.h"

/* Codes below this are kept in the directly indexed part of a table.  */
static const unsigned int dense_abbrev_limit = 1 << 16;

/* Whether a DIE of TAG with the given facts can matter to the index.  */

static bool
tag_interesting_for_index (unsigned tag)
{
  switch (tag)
    {
    case DW_TAG_array_type:
    case DW_TAG_class_type:
    case DW_TAG_enumeration_type:
    case DW_TAG_imported_declaration:
    case DW_TAG_string_type:
    case DW_TAG_structure_type:
    case DW_TAG_subroutine_type:
    case DW_TAG_typedef:
    case DW_TAG_union_type:
    case DW_TAG_inlined_subroutine:
    case DW_TAG_module:
    case DW_TAG_ptr_to_member_type:
    case DW_TAG_set_type:
    case DW_TAG_subrange_type:
    case DW_TAG_base_type:
    case DW_TAG_constant:
    case DW_TAG_enumerator:
    case DW_TAG_subprogram:
    case DW_TAG_variable:
    case DW_TAG_interface_type:
    case DW_TAG_namespace:
    case DW_TAG_unspecified_type:
    case DW_TAG_imported_unit:
    case DW_TAG_generic_subrange:
      return true;
    }
  return false;
}

void
abbrev_table::add_abbrev (struct abbrev_info *abbrev)
{
  if (abbrev->number < dense_abbrev_limit)
    {
      if (abbrev->number >= m_dense.size ())
	m_dense.resize (abbrev->number + 1);
      m_dense[abbrev->number] = abbrev;
    }
  else
    m_sparse[abbrev->number] = abbrev;
}

abbrev_table_up
abbrev_table::read (struct dwarf2_section_info *section, sect_offset sect_off)
{
  bfd *abfd = section->get_bfd_owner ();
  vorn_assert (section->readin);
  abbrev_table_up abbrev_table (new struct abbrev_table (sect_off, section));
  struct obstack *obstack = &abbrev_table->m_abbrev_obstack;

  const vorn_byte *end = section->buffer + section->size;
  if (section->buffer == nullptr || to_underlying (sect_off) >= section->size)
    error (_("Dwarf Error: abbreviation table offset %s is outside of %s"
	     " [in module %s]"),
	   sect_offset_str (sect_off), section->get_name (),
	   section->get_file_name ());
  const vorn_byte *abbrev_ptr = section->buffer + to_underlying (sect_off);
  std::vector<attr_abbrev> attrs;

  while (true)
    {
      unsigned int bytes_read;
      ULONGEST number = read_unsigned_leb128 (abfd, abbrev_ptr, end,
					      &bytes_read);
      abbrev_ptr += bytes_read;
      if (number == 0)
	break;

      unsigned tag = read_unsigned_leb128 (abfd, abbrev_ptr, end,
					   &bytes_read) & 0xffff;
      abbrev_ptr += bytes_read;
      bool has_children = read_1_byte (abfd, abbrev_ptr, end) != 0;
      abbrev_ptr += 1;

      bool has_name = false, has_linkage_name = false, has_location = false;
      bool is_declaration = false, has_specification_or_origin = false;
      bool has_external = false, is_csize = true;
      unsigned size = 0;
      int sibling_offset = -1;

      attrs.clear ();
      while (true)
	{
	  attr_abbrev cur;
	  cur.name = read_unsigned_leb128 (abfd, abbrev_ptr, end, &bytes_read);
	  abbrev_ptr += bytes_read;
	  cur.form = read_unsigned_leb128 (abfd, abbrev_ptr, end, &bytes_read);
	  abbrev_ptr += bytes_read;
	  if (cur.form == DW_FORM_implicit_const)
	    {
	      cur.implicit_const = read_signed_leb128 (abfd, abbrev_ptr, end,
						       &bytes_read);
	      abbrev_ptr += bytes_read;
	    }
	  else
	    cur.implicit_const = -1;

	  if (cur.name == 0)
	    break;

	  switch (cur.name)
	    {
	    case DW_AT_location:
	    case DW_AT_const_value:
	      has_location = true;
	      break;
	    case DW_AT_name:
	      has_name = true;
	      break;
	    case DW_AT_abstract_origin:
	    case DW_AT_specification:
	    case DW_AT_extension:
	      has_specification_or_origin = true;
	      break;
	    case DW_AT_external:
	      has_external = true;
	      break;
	    case DW_AT_linkage_name:
	    case DW_AT_MIPS_linkage_name:
	      has_linkage_name = true;
	      break;
	    }

	  if (cur.name == DW_AT_sibling && cur.form == DW_FORM_ref4
	      && is_csize)
	    {
	      sibling_offset = size;
	      size += 4;
	    }
	  else if (cur.name == DW_AT_declaration
		   && cur.form == DW_FORM_flag_present)
	    is_declaration = true;
	  else
	    switch (cur.form)
	      {
	      case DW_FORM_data1:
	      case DW_FORM_flag:
	      case DW_FORM_ref1:
	      case DW_FORM_strx1:
		size += 1;
		break;
	      case DW_FORM_data2:
	      case DW_FORM_ref2:
	      case DW_FORM_strx2:
		size += 2;
		break;
	      case DW_FORM_strx3:
		size += 3;
		break;
	      case DW_FORM_data4:
	      case DW_FORM_ref4:
	      case DW_FORM_strx4:
		size += 4;
		break;
	      case DW_FORM_data8:
	      case DW_FORM_ref8:
	      case DW_FORM_ref_sig8:
		size += 8;
		break;
	      case DW_FORM_data16:
		size += 16;
		break;
	      case DW_FORM_flag_present:
	      case DW_FORM_implicit_const:
		break;
	      default:
		is_csize = false;
		break;
	      }

	  attrs.push_back (cur);
	}

      /* A DIE holds at most 255 attributes; more would be truncated and
	 the DIE's bytes misread.  */
      if (attrs.size () > 255)
	error (_("Dwarf Error: abbreviation %s has %zu attributes, more than"
		 " 255 [in module %s]"),
	       pulongest (number), attrs.size (), section->get_file_name ());
      if (number > UINT_MAX)
	error (_("Dwarf Error: abbreviation number %s is too large"
		 " [in module %s]"),
	       pulongest (number), section->get_file_name ());

      size_t n = attrs.size ();
      abbrev_info *cur_abbrev = (abbrev_info *)
	obstack_alloc (obstack, offsetof (abbrev_info, attrs)
		       + (n == 0 ? 1 : n) * sizeof (attr_abbrev));
      cur_abbrev->number = number;
      cur_abbrev->tag = tag;
      cur_abbrev->has_children = has_children;
      cur_abbrev->num_attrs = n;
      for (size_t i = 0; i < n; ++i)
	cur_abbrev->attrs[i] = attrs[i];

      if (!has_name && !has_linkage_name && !has_specification_or_origin)
	cur_abbrev->interesting = (tag == DW_TAG_enumeration_type
				   || tag == DW_TAG_namespace);
      else if ((tag == DW_TAG_structure_type || tag == DW_TAG_union_type
		|| tag == DW_TAG_class_type)
	       && has_children)
	cur_abbrev->interesting = true;
      else if (is_declaration)
	/* A namespace "declared" in a type unit is the scope of what it
	   holds.  */
	cur_abbrev->interesting = ((tag == DW_TAG_variable && has_external)
				   || tag == DW_TAG_namespace);
      else if (tag == DW_TAG_variable)
	cur_abbrev->interesting = (has_location || has_external
				   || has_specification_or_origin);
      else
	cur_abbrev->interesting = tag_interesting_for_index (tag);

      cur_abbrev->size_if_constant = is_csize && size < 0x10000 ? size : 0;
      if (!has_children && is_csize)
	cur_abbrev->sibling_offset = 0xffff;
      else if (sibling_offset >= 0 && sibling_offset < 0x10000)
	cur_abbrev->sibling_offset = sibling_offset;
      else
	cur_abbrev->sibling_offset = 0xffff;

      abbrev_table->add_abbrev (cur_abbrev);
    }

  return abbrev_table;
}

void
abbrev_cache::add (abbrev_table_up table)
{
  if (table == nullptr)
    return;
  key_type k = key (table->section, table->sect_off);
  bool inserted = m_tables.emplace (k, std::move (table)).second;
  vorn_assert (inserted);
}
