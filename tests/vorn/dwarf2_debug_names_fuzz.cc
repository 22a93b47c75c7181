// Fuzz entry of the .debug_names reader: the input holds a .debug_names,
// an info, an abbreviation and an aranges section (each after a 4-byte
// little-endian length) and a string section, which replace those of a
// fixture program.  An index the reader takes has every name read, and
// every name's entries walked as a lookup by number and by name would,
// and its names split into components.

#include <cstdint>
#include <memory>

#include "vorn/dwarf2/read-internal.h"
#include "tests/vorn/dwarf2_fuzz_support.h"

extern "C" int
LLVMFuzzerTestOneInput (const uint8_t *data, size_t size)
{
  static objfile *objf
    = dwarf2_fuzz::make_objfile (dwarf2_fuzz::start (VORN_DWARF2_FUZZ_TEMPLATE));

  dwarf2_fuzz::slices in (data, size);
  const dwarf2_fuzz::slice *names = in.next (), *info = in.next (),
    *abbrev = in.next (), *aranges = in.next (), *str = in.rest ();
  if (str == nullptr)
    return 0;

  std::unique_ptr<dwarf2_per_bfd> per_bfd
    (new dwarf2_per_bfd (objf->obfd.get (), nullptr, false));
  if (per_bfd->debug_names.s.section == nullptr
      || per_bfd->info.s.section == nullptr)
    return 0;
  names->use (&per_bfd->debug_names);
  info->use (&per_bfd->info);
  abbrev->use (&per_bfd->abbrev);
  aranges->use (&per_bfd->debug_aranges);
  str->use (&per_bfd->str);
  per_bfd->types.clear ();

  std::unique_ptr<dwarf2_per_objfile> per_objfile
    (new dwarf2_per_objfile (objf, per_bfd.get ()));
  if (!dwarf2_read_debug_names (per_objfile.get ()))
    return 0;

  auto &map = static_cast<mapped_debug_names &> (*per_bfd->index_table);
  const block_search_flags blocks = SEARCH_GLOBAL_BLOCK | SEARCH_STATIC_BLOCK;
  size_t units = 0;
  for (uint32_t namei = 0; namei < map.name_count; ++namei)
    try
      {
	dw2_debug_names_iterator by_number (map, blocks, VAR_DOMAIN,
					    ALL_DOMAIN, namei,
					    per_objfile.get ());
	while (by_number.next () != nullptr)
	  units++;
	const char *name = map.namei_to_name (namei, per_objfile.get ());
	dw2_debug_names_iterator by_name (map, blocks, VAR_DOMAIN, name,
					  per_objfile.get ());
	while (by_name.next () != nullptr)
	  units++;
      }
    catch (const vorn_exception_error &)
      {
      }
  try
    {
      map.build_name_components (per_objfile.get ());
    }
  catch (const vorn_exception_error &)
    {
    }
  return units == SIZE_MAX;
}
