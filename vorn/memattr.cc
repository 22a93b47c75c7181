// Memory regions: the target's memory map or the user's "mem" regions,
// the default rule for addresses outside them, and the commands.

#include "vorn/memattr.h"

#include <algorithm>

#include "vorn/arch-utils.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-utils.h"
#include "vorn/command.h"
#include "vorn/parse.h"
#include "vorn/target-dcache.h"
#include "vorn/target.h"
#include "vorn/ui-out.h"
#include "vorn/top.h"
#include "vorn/utils.h"
#include "vornsupport/print-utils.h"
#include "vorn/vornarch.h"

static std::vector<mem_region> user_mem_region_list;
static std::vector<mem_region> target_mem_region_list;

/* The list lookups and "info mem" use.  */
static std::vector<mem_region> *mem_region_list = &target_mem_region_list;

static bool target_mem_regions_valid;

/* The number of the last user region; numbers are never reused.  */
static int mem_number;

static bool inaccessible_by_default = true;

static void
show_inaccessible_by_default (ui_file *file, int from_tty,
			      cmd_list_element *c, const char *value)
{
  if (inaccessible_by_default)
    vorn_printf (file, _("Unknown memory addresses will "
			 "be treated as inaccessible.\n"));
  else
    vorn_printf (file, _("Unknown memory addresses "
			 "will be treated as RAM.\n"));
}

/* Whether the region [LO, HI) shares an address with N; a HI of 0 is the
   top of the address space.  */

static bool
mem_region_overlaps (CORE_ADDR lo, CORE_ADDR hi, const mem_region &n)
{
  return ((lo >= n.lo && (lo < n.hi || n.hi == 0))
	  || (hi > n.lo && (hi <= n.hi || n.hi == 0))
	  || (lo <= n.lo && ((hi >= n.hi && n.hi != 0) || hi == 0)));
}

std::vector<mem_region>
target_memory_map ()
{
  std::vector<mem_region> result
    = current_inferior_top_target ()->memory_map ();
  if (result.empty ())
    return result;

  std::sort (result.begin (), result.end ());

  int number = 0;
  for (mem_region &r : result)
    r.number = number++;

  for (size_t i = 1; i < result.size (); i++)
    if (result[i].lo < result[i - 1].hi || result[i - 1].hi == 0)
      {
	warning (_("Overlapping regions in memory map: ignoring"));
	return std::vector<mem_region> ();
      }
  return result;
}

static void
require_target_regions ()
{
  if (mem_region_list == &target_mem_region_list
      && !target_mem_regions_valid)
    {
      target_mem_regions_valid = true;
      target_mem_region_list = target_memory_map ();
    }
}

/* Before the user edits the regions: edit a copy of the target's.  */

static void
require_user_regions (int from_tty)
{
  if (mem_region_list == &user_mem_region_list)
    return;

  /* The copy is of the target's current map, also when no lookup has
     fetched it since it was invalidated.  */
  require_target_regions ();
  mem_region_list = &user_mem_region_list;
  if (target_mem_region_list.empty ())
    return;

  user_mem_region_list = target_mem_region_list;
  if (from_tty)
    warning (_("Switching to manual control of memory regions; use "
	       "\"mem auto\" to fetch regions from the target again."));
}

void
invalidate_target_mem_regions ()
{
  if (!target_mem_regions_valid)
    return;
  target_mem_regions_valid = false;
  target_mem_region_list.clear ();
}

mem_region *
lookup_mem_region (CORE_ADDR addr)
{
  static mem_region region (0, 0);

  require_target_regions ();

  /* Without any region all memory is ordinary RAM, whatever the default
     rule says.  */
  if (mem_region_list->empty ())
    {
      region = mem_region (0, 0);
      return &region;
    }

  CORE_ADDR lo = 0;
  CORE_ADDR hi = 0;
  for (mem_region &m : *mem_region_list)
    {
      if (!m.enabled_p)
	continue;
      if (addr >= m.lo && (addr < m.hi || m.hi == 0))
	return &m;

      /* Narrow the gap around ADDR.  */
      if (addr >= m.hi && lo < m.hi && m.hi != 0)
	lo = m.hi;
      if (addr <= m.lo && (hi == 0 || hi > m.lo))
	hi = m.lo;
    }

  region = mem_region (lo, hi);
  region.attrib.mode = inaccessible_by_default ? MEM_NONE : MEM_RW;
  return &region;
}

static void
create_user_mem_region (CORE_ADDR lo, CORE_ADDR hi, const mem_attrib &attrib)
{
  if (lo >= hi && hi != 0)
    {
      vorn_printf (_("invalid memory region: low >= high\n"));
      return;
    }

  auto it = std::lower_bound (user_mem_region_list.begin (),
			      user_mem_region_list.end (),
			      mem_region (lo, hi));
  int ix = it - user_mem_region_list.begin ();

  /* Only the neighbours can overlap, the list being sorted and free of
     overlaps.  */
  for (int i = ix - 1; i <= ix; i++)
    {
      if (i < 0 || i >= (int) user_mem_region_list.size ())
	continue;
      if (mem_region_overlaps (lo, hi, user_mem_region_list[i]))
	{
	  vorn_printf (_("overlapping memory region\n"));
	  return;
	}
    }

  mem_region n (lo, hi, attrib);
  n.number = ++mem_number;
  user_mem_region_list.insert (it, n);
}

static void
mem_command (const char *args, int from_tty)
{
  if (args == nullptr)
    error_no_arg (_("No mem"));

  /* "mem auto" gives control back to the target.  */
  if (strcmp (args, "auto") == 0)
    {
      if (mem_region_list != &target_mem_region_list)
	{
	  user_mem_region_list.clear ();
	  mem_region_list = &target_mem_region_list;
	}
      return;
    }

  require_user_regions (from_tty);

  std::string tok = extract_arg (&args);
  if (tok.empty ())
    error (_("no lo address"));
  CORE_ADDR lo = parse_and_eval_address (tok.c_str ());

  tok = extract_arg (&args);
  if (tok.empty ())
    error (_("no hi address"));
  CORE_ADDR hi = parse_and_eval_address (tok.c_str ());

  static const struct
  {
    const char *word;
    enum mem_access_width width;
    CORE_ADDR align;
    const char *misaligned;
  } widths[] = {
    { "8", MEM_WIDTH_8, 1, nullptr },
    { "16", MEM_WIDTH_16, 2, N_("region bounds not 16 bit aligned") },
    { "32", MEM_WIDTH_32, 4, N_("region bounds not 32 bit aligned") },
    { "64", MEM_WIDTH_64, 8, N_("region bounds not 64 bit aligned") },
  };

  mem_attrib attrib;
  while (true)
    {
      tok = extract_arg (&args);
      if (tok.empty ())
	break;

      if (tok == "rw")
	attrib.mode = MEM_RW;
      else if (tok == "ro")
	attrib.mode = MEM_RO;
      else if (tok == "wo")
	attrib.mode = MEM_WO;
      else if (tok == "cache")
	attrib.cache = 1;
      else if (tok == "nocache")
	attrib.cache = 0;
      else
	{
	  auto w = std::find_if (std::begin (widths), std::end (widths),
				 [&] (const auto &e) { return tok == e.word; });
	  if (w == std::end (widths))
	    error (_("unknown attribute: %s"), tok.c_str ());
	  if ((lo % w->align) != 0 || (hi % w->align) != 0)
	    error ("%s", _(w->misaligned));
	  attrib.width = w->width;
	}
    }

  create_user_mem_region (lo, hi, attrib);
}

static void
info_mem_command (const char *args, int from_tty)
{
  if (mem_region_list == &target_mem_region_list)
    {
      vorn_printf (_("Using memory regions provided by the target.\n"));
      require_target_regions ();
    }
  else
    vorn_printf (_("Using user-defined memory regions.\n"));

  if (mem_region_list->empty ())
    {
      vorn_printf (_("There are no memory regions defined.\n"));
      return;
    }

  bool wide = vornarch_addr_bit (target_vornarch ()) > 32;
  vorn_printf ("Num ");
  vorn_printf ("Enb ");
  vorn_printf ("Low Addr   ");
  if (wide)
    vorn_printf ("        ");
  vorn_printf ("High Addr  ");
  if (wide)
    vorn_printf ("        ");
  vorn_printf ("Attrs ");
  vorn_printf ("\n");

  for (const mem_region &m : *mem_region_list)
    {
      vorn_printf ("%-3d %-3c\t", m.number, m.enabled_p ? 'y' : 'n');
      int digits = wide ? 16 : 8;
      vorn_printf ("%s ", hex_string_custom (m.lo, digits));
      if (m.hi == 0)
	vorn_printf (wide ? "0x10000000000000000 " : "0x100000000 ");
      else
	vorn_printf ("%s ", hex_string_custom (m.hi, digits));

      switch (m.attrib.mode)
	{
	case MEM_RW:
	  vorn_printf ("rw ");
	  break;
	case MEM_RO:
	  vorn_printf ("ro ");
	  break;
	case MEM_WO:
	  vorn_printf ("wo ");
	  break;
	case MEM_FLASH:
	  vorn_printf ("flash blocksize 0x%x ", m.attrib.blocksize);
	  break;
	case MEM_NONE:
	  break;
	}

      static const char *const width_words[] = { "", "8 ", "16 ", "32 ",
						 "64 " };
      vorn_printf ("%s", width_words[m.attrib.width]);
      vorn_printf (m.attrib.cache ? "cache " : "nocache ");
      vorn_printf ("\n");
    }
}

/* Apply FN to the region numbered by each item of ARGS, or to every region
   without ARGS.  */

static void
for_each_mem_region (const char *args,
		     vorn::function_view<void (size_t index)> fn)
{
  if (args == nullptr || *args == '\0')
    {
      for (size_t i = user_mem_region_list.size (); i-- > 0;)
	fn (i);
      return;
    }

  number_or_range_parser parser (args);
  while (!parser.finished ())
    {
      int num = parser.get_number ();
      auto it = std::find_if (user_mem_region_list.begin (),
			      user_mem_region_list.end (),
			      [=] (const mem_region &m)
				{ return m.number == num; });
      if (it == user_mem_region_list.end ())
	vorn_printf (_("No memory region number %d.\n"), num);
      else
	fn (it - user_mem_region_list.begin ());
    }
}

static void
enable_disable_mem (const char *args, int from_tty, bool enable)
{
  require_user_regions (from_tty);
  target_dcache_invalidate ();
  for_each_mem_region (args, [=] (size_t i)
    {
      user_mem_region_list[i].enabled_p = enable;
    });
}

static void
enable_mem_command (const char *args, int from_tty)
{
  enable_disable_mem (args, from_tty, true);
}

static void
disable_mem_command (const char *args, int from_tty)
{
  enable_disable_mem (args, from_tty, false);
}

static void
delete_mem_command (const char *args, int from_tty)
{
  require_user_regions (from_tty);
  target_dcache_invalidate ();

  if (args == nullptr || *args == '\0')
    {
      if (query (_("Delete all memory regions? ")))
	user_mem_region_list.clear ();
      dont_repeat ();
      return;
    }

  for_each_mem_region (args, [] (size_t i)
    {
      user_mem_region_list.erase (user_mem_region_list.begin () + i);
    });
  dont_repeat ();
}

static void
flash_erase_command (const char *cmd, int from_tty)
{
  bool found_flash_region = false;
  vornarch *arch = target_vornarch ();

  for (const mem_region &m : target_memory_map ())
    {
      if (m.attrib.mode != MEM_FLASH)
	continue;
      found_flash_region = true;
      target_flash_erase (m.lo, m.hi - m.lo);

      ui_out_emit_tuple tuple_emitter (current_uiout, "erased-regions");
      current_uiout->message (_("Erasing flash memory region at address "));
      current_uiout->field_core_addr ("address", arch, m.lo);
      current_uiout->message (", size = ");
      current_uiout->field_string ("size", hex_string (m.hi - m.lo));
      current_uiout->message ("\n");
    }

  if (found_flash_region)
    target_flash_done ();
  else
    current_uiout->message (_("No flash memory regions found.\n"));
}

static cmd_list_element *mem_set_cmdlist;
static cmd_list_element *mem_show_cmdlist;

void _initialize_mem ();
void
_initialize_mem ()
{
  add_com ("mem", class_vars, mem_command, _("\
Define attributes for memory region or reset memory region handling to \
target-based.\n\
Usage: mem auto\n\
       mem LOW HIGH [MODE WIDTH CACHE],\n\
where MODE  may be rw (read/write), ro (read-only) or wo (write-only),\n\
      WIDTH may be 8, 16, 32, or 64, and\n\
      CACHE may be cache or nocache"));

  add_cmd ("mem", class_vars, enable_mem_command, _("\
Enable memory region.\n\
Arguments are the IDs of the memory regions to enable.\n\
Usage: enable mem [ID]...\n\
Do \"info mem\" to see current list of IDs."), &enablelist);

  add_cmd ("mem", class_vars, disable_mem_command, _("\
Disable memory region.\n\
Arguments are the IDs of the memory regions to disable.\n\
Usage: disable mem [ID]...\n\
Do \"info mem\" to see current list of IDs."), &disablelist);

  add_cmd ("mem", class_vars, delete_mem_command, _("\
Delete memory region.\n\
Arguments are the IDs of the memory regions to delete.\n\
Usage: delete mem [ID]...\n\
Do \"info mem\" to see current list of IDs."), &deletelist);

  add_info ("mem", info_mem_command,
	    _("Memory region attributes."));

  add_setshow_prefix_cmd ("mem", class_vars,
			  _("Memory regions settings."),
			  _("Memory regions settings."),
			  &mem_set_cmdlist, &mem_show_cmdlist,
			  &setlist, &showlist);

  add_setshow_boolean_cmd ("inaccessible-by-default", no_class,
			   &inaccessible_by_default, _("\
Set handling of unknown memory regions."), _("\
Show handling of unknown memory regions."), _("\
If on, and some memory map is defined, debugger will emit errors on\n\
accesses to memory not defined in the memory map. If off, accesses to all\n\
memory addresses will be allowed."),
			   nullptr,
			   show_inaccessible_by_default,
			   &mem_set_cmdlist,
			   &mem_show_cmdlist);

  add_com ("flash-erase", no_class, flash_erase_command,
	   _("Erase all flash memory regions."));
}
