// Overlays: the mapped state of overlay sections, address conversions,
// the "overlay" commands, and the standard refresh from the overlay
// manager's table in target memory.

#include "vorn/defs.h"
#include "vorn/overlay.h"

#include "vorn/arch-utils.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/progspace.h"
#include "vorn/target.h"
#include "vorn/top.h"
#include "vorn/utils.h"
#include "vornsupport/print-utils.h"

// Tracks which overlay sections are mapped and converts addresses between a section's run range
// (VMA) and load range (LMA). The state sits in each section's ovly_mapped: 1 is mapped, 0
// unmapped, -1 unknown. The map and unmap commands write it, as does the copy from the target's
// _ovly_table, and section_is_mapped reads it. While overlay_debugging is ovly_off no section
// counts as an overlay, so the range tests fail and the conversions return their input. The table
// last read stays cached, so that refreshing one section can reread a single entry.
enum overlay_debugging_state overlay_debugging = ovly_off;
// Nonzero makes the next section_is_mapped call in auto mode forget the known states, provided an
// update hook is installed; that call clears it again.
int overlay_cache_invalid = 0;

/* The architecture hook that refreshes the mapped state from the target;
   no architecture of this debugger installs one.  */
static void (*overlay_update_hook) (struct obj_section *) = nullptr;

int
section_is_overlay (const struct obj_section *section)
{
  if (overlay_debugging == ovly_off || section == nullptr)
    return 0;

  asection *bfd_section = section->the_bfd_section;
  if (bfd_section == nullptr)
    return 0;
  // A load address of zero counts as none given. VMA 0x1000 with LMA 0x8000 makes an overlay;
  // 0x1000 for both is an ordinary section.
  return (bfd_section_lma (bfd_section) != 0
	  && bfd_section_lma (bfd_section) != bfd_section_vma (bfd_section));
}

/* Mark every overlay section's state unknown, so auto mode asks again.  */

static void
overlay_invalidate_all ()
{
  for (objfile *objfile : current_program_space->objfiles ())
    for (obj_section &sect : objfile->sections)
      if (section_is_overlay (&sect))
	sect.ovly_mapped = -1;
}

int
section_is_mapped (const struct obj_section *osect)
{
  if (osect == nullptr || !section_is_overlay (osect))
    return 0;

  switch (overlay_debugging)
    {
    default:
    case ovly_off:
      return 0;
    case ovly_auto:
      // Without a hook, auto mode acts like manual mode and uses whatever state is already stored.
      if (overlay_update_hook != nullptr)
	{
	  if (overlay_cache_invalid)
	    {
	      // Must come before the -1 test below, so that this same call sees OSECT as unknown and
	      // asks the hook. Clearing the flag then keeps later calls from discarding fresh answers.
	      overlay_invalidate_all ();
	      overlay_cache_invalid = 0;
	    }
	  // The hook takes a non-const section because its job is to store the new ovly_mapped there.
	  if (osect->ovly_mapped == -1)
	    overlay_update_hook (const_cast<obj_section *> (osect));
	}
      /* Fall through.  */
    case ovly_on:
      // Only 1 counts as mapped, so a section whose state is still unknown is reported as
      // unmapped.
      return osect->ovly_mapped == 1;
    }
}

bool
pc_in_unmapped_range (CORE_ADDR pc, struct obj_section *section)
{
  if (!section_is_overlay (section))
    return false;

  asection *bfd_section = section->the_bfd_section;
  CORE_ADDR size = bfd_section_size (bfd_section);
  // The LMA comes from the file, so the relocation offset is added to get the range in memory. LMA
  // 0x8000, offset 0x100 and size 0x200 cover 0x8100 up to but not including 0x8300.
  CORE_ADDR offset = section->offset ();
  CORE_ADDR lma = bfd_section_lma (bfd_section);
  return lma + offset <= pc && pc < lma + offset + size;
}

bool
pc_in_mapped_range (CORE_ADDR pc, struct obj_section *section)
{
  if (!section_is_overlay (section))
    return false;

  // Tests the address alone: true means PC lies in the section's run range, not that this section
  // is the one mapped there now.
  return section->addr () <= pc && pc < section->endaddr ();
}

/* Whether the mapped ranges of A and B overlap.  */

static bool
sections_overlap (struct obj_section *a, struct obj_section *b)
{
  CORE_ADDR a_start = a->addr ();
  CORE_ADDR a_end = a->endaddr ();
  CORE_ADDR b_start = b->addr ();
  CORE_ADDR b_end = b->endaddr ();

  // The ends are exclusive, so neighbours do not overlap: for 0x1000-0x1200 and 0x1200-0x1400, the
  // test 0x1200 < 0x1200 fails.
  return a_start < b_end && b_start < a_end;
}

CORE_ADDR
overlay_unmapped_address (CORE_ADDR pc, struct obj_section *section)
{
  if (section_is_overlay (section) && pc_in_mapped_range (pc, section))
    {
      asection *bfd_section = section->the_bfd_section;
      // With VMA 0x1000 and LMA 0x8000, 0x1010 becomes 0x8010. The relocation offset is already
      // part of PC and shifts both ranges alike, so it does not appear here.
      return (pc + bfd_section_lma (bfd_section)
	      - bfd_section_vma (bfd_section));
    }
  return pc;
}

CORE_ADDR
overlay_mapped_address (CORE_ADDR pc, struct obj_section *section)
{
  if (section_is_overlay (section) && pc_in_unmapped_range (pc, section))
    {
      asection *bfd_section = section->the_bfd_section;
      // The reverse shift: 0x8010 + 0x1000 - 0x8000 gives 0x1010 again. An address outside the
      // load range is returned as it came.
      return (pc + bfd_section_vma (bfd_section)
	      - bfd_section_lma (bfd_section));
    }
  return pc;
}

CORE_ADDR
symbol_overlayed_address (CORE_ADDR address, struct obj_section *section)
{
  /* A symbol of an unmapped overlay is shown at its load address.  */
  if (overlay_debugging != ovly_off && section != nullptr
      && section_is_overlay (section) && !section_is_mapped (section))
    return overlay_unmapped_address (address, section);
  return address;
}

struct obj_section *
find_pc_overlay (CORE_ADDR pc)
{
  // The fallback when no mapped section holds PC. Each later candidate replaces the earlier one,
  // so the last one found is returned.
  struct obj_section *best_match = nullptr;

  if (overlay_debugging == ovly_off)
    return nullptr;

  for (objfile *objfile : current_program_space->objfiles ())
    for (obj_section &osect : objfile->sections)
      if (section_is_overlay (&osect))
	{
	  if (pc_in_mapped_range (pc, &osect))
	    {
	      // Several overlays can share a run range, so the search stops only at a mapped one. If A
	      // and B both cover PC and only B is mapped, A is remembered first but B is returned.
	      if (section_is_mapped (&osect))
		return &osect;
	      else
		best_match = &osect;
	    }
	  else if (pc_in_unmapped_range (pc, &osect))
	    best_match = &osect;
	}
  return best_match;
}

struct obj_section *
find_pc_mapped_section (CORE_ADDR pc)
{
  if (overlay_debugging == ovly_off)
    return nullptr;

  // The range test comes first, so section_is_mapped, which may call the update hook, runs only
  // for sections whose run range holds PC.
  for (objfile *objfile : current_program_space->objfiles ())
    for (obj_section &osect : objfile->sections)
      if (pc_in_mapped_range (pc, &osect) && section_is_mapped (&osect))
	return &osect;

  return nullptr;
}

/* The argument checks of map-overlay and unmap-overlay.  */

static void
check_overlay_args (const char *args)
{
  // Checked first because with overlays off no section qualifies as an overlay, and map-overlay
  // would otherwise claim that the named section does not exist.
  if (overlay_debugging == ovly_off)
    error (_("Overlay debugging not enabled.  Use "
	     "either the 'overlay auto' or\nthe 'overlay manual' command."));

  // The commands pass args straight to strcmp, so null has to be stopped here.
  if (args == nullptr || *args == '\0')
    error (_("Argument required: name of an overlay section"));
}

static void
map_overlay_command (const char *args, int from_tty)
{
  check_overlay_args (args);

  for (objfile *objfile : current_program_space->objfiles ())
    for (obj_section &sec : objfile->sections)
      if (sec.the_bfd_section != nullptr
	  && strcmp (bfd_section_name (sec.the_bfd_section), args) == 0
	  && section_is_overlay (&sec))
	{
	  // The user's word is taken as it is: this changes only the debugger's record and writes
	  // nothing to the target.
	  sec.ovly_mapped = 1;

	  /* Sections sharing the run range cannot be mapped at once.  */
	  for (struct objfile *objfile2 : current_program_space->objfiles ())
	    for (obj_section &sec2 : objfile2->sections)
	      if (&sec2 != &sec && sec2.the_bfd_section != nullptr
		  && sec2.ovly_mapped != 0 && sections_overlap (&sec, &sec2))
		{
		  if (info_verbose)
		    vorn_printf (_("Note: section %s unmapped by overlap\n"),
				 bfd_section_name (sec2.the_bfd_section));
		  // The test for nonzero includes -1, so an overlapping section of unknown state is also
		  // settled as unmapped. Sections of other objfiles are covered too.
		  sec2.ovly_mapped = 0;
		}
	  // The first section with a matching name ends the command, so the error below means that
	  // none matched.
	  return;
	}
  error (_("No overlay section called %s"), args);
}

static void
unmap_overlay_command (const char *args, int from_tty)
{
  check_overlay_args (args);

  for (objfile *objfile : current_program_space->objfiles ())
    for (obj_section &sec : objfile->sections)
      if (sec.the_bfd_section != nullptr
	  && strcmp (bfd_section_name (sec.the_bfd_section), args) == 0)
	{
	  // Only 0 is refused; a section in the unknown state passes and is recorded as unmapped.
	  if (!sec.ovly_mapped)
	    error (_("Section %s is not mapped"), args);
	  sec.ovly_mapped = 0;
	  return;
	}
  error (_("No overlay section called %s"), args);
}

static void
list_overlays_command (const char *args, int from_tty)
{
  int nmapped = 0;

  if (overlay_debugging != ovly_off)
    for (objfile *objfile : current_program_space->objfiles ())
      for (obj_section &osect : objfile->sections)
	if (section_is_mapped (&osect))
	  {
	    struct vornarch *arch = objfile->arch ();
	    asection *bsect = osect.the_bfd_section;
	    bfd_vma lma = bfd_section_lma (bsect);
	    bfd_vma vma = bfd_section_vma (bsect);
	    // The ends printed are exclusive: LMA 0x8000 and size 0x200 show as 0x8000 - 0x8200.
	    int size = bfd_section_size (bsect);

	    vorn_printf ("Section %s, loaded at ", bfd_section_name (bsect));
	    vorn_puts (paddress (arch, lma));
	    vorn_puts (" - ");
	    vorn_puts (paddress (arch, lma + size));
	    vorn_printf (", mapped at ");
	    vorn_puts (paddress (arch, vma));
	    vorn_puts (" - ");
	    vorn_puts (paddress (arch, vma + size));
	    vorn_puts ("\n");

	    nmapped++;
	  }
  // Also reached when overlay debugging is off, since the loop is then skipped and the count stays
  // 0.
  if (nmapped == 0)
    vorn_printf (_("No sections are mapped.\n"));
}

static void
overlay_auto_command (const char *args, int from_tty)
{
  overlay_debugging = ovly_auto;
  if (info_verbose)
    vorn_printf (_("Automatic overlay debugging enabled."));
}

static void
overlay_manual_command (const char *args, int from_tty)
{
  overlay_debugging = ovly_on;
  if (info_verbose)
    vorn_printf (_("Overlay debugging enabled."));
}

static void
overlay_off_command (const char *args, int from_tty)
{
  // Only the mode changes. The ovly_mapped values stay stored and take effect again once a mode is
  // enabled.
  overlay_debugging = ovly_off;
  if (info_verbose)
    vorn_printf (_("Overlay debugging disabled."));
}

static void
overlay_load_command (const char *args, int from_tty)
{
  if (overlay_update_hook == nullptr)
    error (_("This target does not know how to read its overlay state."));
  // A null section asks for the state of all sections rather than of one.
  overlay_update_hook (nullptr);
}

/* The overlay manager's table, as last read.  Entries are four words:
   VMA, size, LMA, mapped flag.  */

enum ovly_index
{
  VMA,
  OSIZE,
  LMA,
  MAPPED
};

static std::vector<uint32_t> cache_ovly_table;
// Counts entries, not words; the vector holds four times as many elements.
static unsigned cache_novlys = 0;
// Where the cached table was read from. It locates single entries for rereading and shows whether
// _ovly_table has since moved.
static CORE_ADDR cache_ovly_table_base = 0;

/* No table holds more entries than this; a larger count in target memory
   is taken for garbage.  */
static const unsigned max_novlys = 1u << 16;

/* The width in bytes of a target long and the byte order of OBJFILE's
   file.  */

static int
target_long_size (struct objfile *objfile)
{
  int bits = bfd_get_arch_size (objfile->obfd.get ());
  return (bits > 0 ? bits : 32) / 8;
}

static bool
target_big_endian (struct objfile *objfile)
{
  return bfd_big_endian (objfile->obfd.get ());
}

/* The unsigned integer of SIZE bytes at BUF.  */

static ULONGEST
extract_word (const vorn_byte *buf, int size, bool big_endian)
{
  ULONGEST value = 0;
  for (int i = 0; i < size; i++)
    {
      // Bytes are taken from the most significant down, which for little-endian means from the end
      // of the buffer. The bytes 34 12 are read as 0x12, then 0x34, giving 0x1234.
      int byte = big_endian ? i : size - 1 - i;
      value = (value << 8) | buf[byte];
    }
  return value;
}

/* Read LEN words of WORD_SIZE bytes at MEMADDR into MYADDR.  */

static void
read_target_long_array (CORE_ADDR memaddr, uint32_t *myaddr, int len,
			int word_size, bool big_endian)
{
  std::vector<vorn_byte> buf (len * word_size);
  read_memory (memaddr, buf.data (), buf.size ());
  for (int i = 0; i < len; i++)
    myaddr[i] = extract_word (buf.data () + i * word_size, word_size,
			      big_endian);
}

/* The overlay-table symbol NAME, or the standard error naming WHAT.  */

static bound_minimal_symbol
lookup_overlay_symbol (const char *name, const char *what)
{
  bound_minimal_symbol msym = lookup_minimal_symbol (name, nullptr, nullptr);
  if (msym.minsym == nullptr)
    error (_("Error reading inferior's overlay table: couldn't find "
	     "`%s' %s\nin inferior.  Use `overlay manual' mode."),
	   name, what);
  return msym;
}

/* Drop the cache and read the whole table.  */

static void
simple_read_overlay_table ()
{
  // Emptied first, so that a missing symbol or an oversized count leaves no old entries behind and
  // the next update reads the whole table again.
  cache_ovly_table.clear ();
  cache_novlys = 0;

  bound_minimal_symbol novlys_msym
    = lookup_overlay_symbol ("_novlys", "variable");
  bound_minimal_symbol ovly_table_msym
    = lookup_overlay_symbol ("_ovly_table", "array");

  struct objfile *objfile = ovly_table_msym.objfile;
  int word_size = target_long_size (objfile);
  bool byte_order = target_big_endian (objfile);

  // The count is read as four bytes whatever the width of a target long; only the table's own
  // words use word_size.
  vorn_byte count_buf[4];
  read_memory (novlys_msym.value_address (), count_buf, 4);
  ULONGEST count = extract_word (count_buf, 4, byte_order);
  // Must precede the resize, or a garbage count from uninitialised memory could ask for an
  // enormous allocation. Exactly 65536 entries is still accepted.
  if (count > max_novlys)
    error (_("Error reading inferior's overlay table: `_novlys' is %s."),
	   pulongest (count));
  cache_novlys = count;
  cache_ovly_table.resize (cache_novlys * 4);
  cache_ovly_table_base = ovly_table_msym.value_address ();
  read_target_long_array (cache_ovly_table_base, cache_ovly_table.data (),
			  cache_novlys * 4, word_size, byte_order);
}

/* Refresh the cached entry of OSECT only; false when the cache cannot
   tell.  */

static bool
simple_overlay_update_1 (struct obj_section *osect)
{
  asection *bsect = osect->the_bfd_section;
  int word_size = target_long_size (osect->objfile);
  bool byte_order = target_big_endian (osect->objfile);

  // Both addresses have to match, since overlays that share a run address are told apart only by
  // their load address.
  for (unsigned i = 0; i < cache_novlys; i++)
    if (cache_ovly_table[i * 4 + VMA] == bfd_section_vma (bsect)
	&& cache_ovly_table[i * 4 + LMA] == bfd_section_lma (bsect))
      {
	// Overwrites the cached entry in place. With 4-byte words, entry 2 starts 2 * 4 * 4 = 32 bytes
	// into the table.
	read_target_long_array (cache_ovly_table_base + i * word_size * 4,
				&cache_ovly_table[i * 4], 4, word_size,
				byte_order);
	// The reread may show that the slot now describes another section. Returning false then makes
	// simple_overlay_update read the whole table.
	if (cache_ovly_table[i * 4 + VMA] == bfd_section_vma (bsect)
	    && cache_ovly_table[i * 4 + LMA] == bfd_section_lma (bsect))
	  {
	    osect->ovly_mapped = cache_ovly_table[i * 4 + MAPPED];
	    return true;
	  }
	return false;
      }
  return false;
}

void
simple_overlay_update (struct obj_section *osect)
{
  if (osect != nullptr && !cache_ovly_table.empty ())
    {
      bound_minimal_symbol minsym
	= lookup_overlay_symbol ("_ovly_table", "array");
      // A cached table is used only while the symbol still has the address it was read from. If
      // that or the single-entry refresh fails, control goes on to the full read.
      if (cache_ovly_table_base == minsym.value_address ()
	  && simple_overlay_update_1 (osect))
	return;
    }

  simple_read_overlay_table ();

  // Once the whole table has been read, every overlay section is brought up to date, even when the
  // caller asked for just one.
  for (objfile *objfile : current_program_space->objfiles ())
    for (obj_section &sect : objfile->sections)
      if (section_is_overlay (&sect))
	{
	  asection *bsect = sect.the_bfd_section;
	  for (unsigned i = 0; i < cache_novlys; i++)
	    if (cache_ovly_table[i * 4 + VMA] == bfd_section_vma (bsect)
		&& cache_ovly_table[i * 4 + LMA] == bfd_section_lma (bsect))
	      {
		// Copied unchanged from the target. A section without a matching entry never gets here and
		// keeps its previous state.
		sect.ovly_mapped = cache_ovly_table[i * 4 + MAPPED];
		break;
	      }
	}
}

static struct cmd_list_element *overlaylist;

void _initialize_overlay ();
void
_initialize_overlay ()
{
  // The element is kept because both aliases refer to it; the subcommands below attach through
  // overlaylist instead.
  cmd_list_element *overlay_cmd
    = add_basic_prefix_cmd ("overlay", class_support,
			    _("Commands for debugging overlays."), &overlaylist,
			    0, &cmdlist);

  add_com_alias ("ovly", overlay_cmd, class_support, 1);
  add_com_alias ("ov", overlay_cmd, class_support, 1);

  add_cmd ("map-overlay", class_support, map_overlay_command,
	   _("Assert that an overlay section is mapped."), &overlaylist);

  add_cmd ("unmap-overlay", class_support, unmap_overlay_command,
	   _("Assert that an overlay section is unmapped."), &overlaylist);

  add_cmd ("list-overlays", class_support, list_overlays_command,
	   _("List mappings of overlay sections."), &overlaylist);

  add_cmd ("manual", class_support, overlay_manual_command,
	   _("Enable overlay debugging."), &overlaylist);
  add_cmd ("off", class_support, overlay_off_command,
	   _("Disable overlay debugging."), &overlaylist);
  add_cmd ("auto", class_support, overlay_auto_command,
	   _("Enable automatic overlay debugging."), &overlaylist);
  add_cmd ("load-target", class_support, overlay_load_command,
	   _("Read the overlay mapping state from the target."), &overlaylist);
}
