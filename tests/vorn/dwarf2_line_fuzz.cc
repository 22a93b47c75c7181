// Fuzz entry of the line-number reader.  The input is a flags byte (bit
// 0: 4-byte addresses, bit 1: 64-bit DWARF units), a .debug_line and a
// .debug_line_str section (each after a 4-byte little-endian length) and
// a .debug_str section.  The sections replace those of a fixture
// program; the line programs of .debug_line are read one after the other,
// each as the reader reads a unit's: its header, its rows into a symtab
// and the symtabs of its files.

#include "vorn/defs.h"

#include <cstdint>
#include <memory>

#include "vorn/dwarf2/cu.h"
#include "vorn/dwarf2/die.h"
#include "vorn/dwarf2/dwarf2-constants.h"
#include "vorn/dwarf2/read-internal.h"
#include "tests/vorn/dwarf2_fuzz_support.h"

namespace {

/* The most line programs read of one input.  */
constexpr int max_programs = 16;

/* An object file of the program whose other sections the inputs use;
   the symtabs of the inputs pile up in it, so a fresh one is made now
   and then.  */
objfile *
template_objfile ()
{
  static objfile *objf;
  static int runs;
  if (objf != nullptr && ++runs % 200 == 0)
    {
      objf->unlink ();
      objf = nullptr;
    }
  if (objf == nullptr)
    {
      static vorn_bfd_ref_ptr abfd
	= dwarf2_fuzz::start (VORN_DWARF2_FUZZ_TEMPLATE);
      objf = dwarf2_fuzz::make_objfile (abfd);
    }
  return objf;
}

/* Read the line program at OFFSET as the unit PER_CU's; the offset of
   the next program, or 0 when there is none.  */
ULONGEST
read_program (dwarf2_per_cu_data *per_cu, dwarf2_per_objfile *per_objfile,
	      const comp_unit_head &header, ULONGEST offset)
{
  dwarf2_cu cu (per_cu, per_objfile);
  cu.header = header;
  cu.set_lang (language_c);
  cu.start_compunit_symtab ("fuzz.c", "/fuzz", 0);

  die_info die {};
  die.tag = DW_TAG_compile_unit;
  die.num_attrs = 1;
  die.attrs[0].name = DW_AT_stmt_list;
  die.attrs[0].form = DW_FORM_sec_offset;
  die.attrs[0].set_unsigned (offset);
  file_and_directory fnd ("fuzz.c", "/fuzz");

  ULONGEST next = 0;
  try
    {
      handle_DW_AT_stmt_list (&die, &cu, fnd, 0, true);
      if (cu.line_header != nullptr)
	next = (cu.line_header->statement_program_end
		- per_objfile->per_bfd->line.buffer);
      cu.get_builder ()->end_compunit_symtab
	(0x100000, per_objfile->objfile->sect_index_text);
    }
  catch (const vorn_exception_error &)
    {
    }
  return next;
}

} // namespace

extern "C" int
LLVMFuzzerTestOneInput (const uint8_t *data, size_t size)
{
  objfile *objf = template_objfile ();
  if (size < 1)
    return 0;
  comp_unit_head header;
  header.version = 5;
  header.addr_size = (data[0] & 1) != 0 ? 4 : 8;
  header.offset_size = (data[0] & 2) != 0 ? 8 : 4;
  header.initial_length_size = (data[0] & 2) != 0 ? 12 : 4;

  dwarf2_fuzz::slices in (data + 1, size - 1);
  const dwarf2_fuzz::slice *line = in.next (), *line_str = in.next (),
    *str = in.rest ();
  if (str == nullptr)
    return 0;

  std::unique_ptr<dwarf2_per_bfd> per_bfd
    (new dwarf2_per_bfd (objf->obfd.get (), nullptr, false));
  if (per_bfd->line.s.section == nullptr)
    return 0;
  line->use (&per_bfd->line);
  line_str->use (&per_bfd->line_str);
  str->use (&per_bfd->str);
  std::unique_ptr<dwarf2_per_objfile> per_objfile
    (new dwarf2_per_objfile (objf, per_bfd.get ()));
  dwarf2_per_cu_data_up per_cu = per_bfd->allocate_per_cu ();
  per_cu->section = &per_bfd->info;

  ULONGEST offset = 0;
  for (int i = 0; i < max_programs && offset < line->len; i++)
    {
      ULONGEST next = read_program (per_cu.get (), per_objfile.get (),
				    header, offset);
      if (next <= offset)
	break;
      offset = next;
    }
  return 0;
}
