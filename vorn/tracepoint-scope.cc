// What a tracepoint would find: the static tracepoint markers of the
// target, the static trace data of a frame, and where info scope says a
// scope's symbols live.

#include "vorn/defs.h"
#include "vorn/tracepoint-internal.h"

#include <algorithm>

#include "vorn/arch-utils.h"
#include "vorn/block.h"
#include "vorn/blockframe.h"
#include "vorn/bp-internal.h"
#include "vorn/breakpoint.h"
#include "vorn/cli/cli-style.h"
#include "vorn/inferior.h"
#include "vorn/language.h"
#include "vorn/linespec.h"
#include "vorn/location.h"
#include "vorn/minsyms.h"
#include "vorn/source.h"
#include "vorn/symtab.h"
#include "vorn/target.h"
#include "vorn/tracepoint.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"
#include "vornsupport/print-utils.h"
#include "vornsupport/rsp-low.h"

/* Static tracepoint markers.  */

void
parse_static_tracepoint_marker_definition (const char *line,
					   const char **pp,
					   struct static_tracepoint_marker
					     *marker)
{
  // A definition is the address in hex, a colon, the id, a colon and the extra data, the last two
  // as hex-coded text. "4005d0:666f6f:626172" gives address 0x4005d0, id "foo" and extra data
  // "bar".
  const char *p = line;

  marker->vornarch = target_vornarch ();
  marker->address = strtoulst (p, &p, 16);
  /* The ':' after the address.  */
  if (*p != '\0')
    p++;

  // The second colon is required, as nothing else marks where the id ends.
  const char *endp = strchr (p, ':');
  if (endp == nullptr)
    error (_("bad marker definition: %s"), line);

  // Two hex digits make one character, so the six digits of "666f6f" give a length of 3.
  marker->str_id = hex2str (p, (endp - p) / 2);

  p = endp + 1;
  // Several definitions may follow each other, separated by commas; the last one runs to the end
  // of the string.
  endp = strchr (p, ',');
  if (endp == nullptr)
    endp = p + strlen (p);

  marker->extra = hex2str (p, (endp - p) / 2);

  // The caller gets the position of the comma or of the terminating null, not the one after it,
  // and can tell from it whether more follows.
  if (pp != nullptr)
    *pp = endp;
}

/* The static tracepoints set at ADDR.  */
static std::vector<tracepoint *>
static_tracepoints_here (CORE_ADDR addr)
{
  std::vector<tracepoint *> found;

  for (tracepoint *t : all_tracepoints ())
    if (t->type == bp_static_tracepoint
	|| t->type == bp_static_marker_tracepoint)
      for (bp_location *loc = t->loc; loc != nullptr; loc = loc->next)
	if (loc->address == addr)
	  {
	    found.push_back (t);
	    // One matching location is enough. Going on would list a tracepoint twice if two of its
	    // locations had this address.
	    break;
	  }

  return found;
}

// Prints one row of the marker table, followed by the marker's data and the tracepoints set on it.
// Fields without a value are skipped explicitly where the branches below do so.
static void
print_one_static_tracepoint_marker (int count,
				    const static_tracepoint_marker &marker)
{
  struct ui_out *uiout = current_uiout;
  std::vector<tracepoint *> tracepoints
    = static_tracepoints_here (marker.address);

  ui_out_emit_tuple tuple_emitter (uiout, "marker");

  /* The wrap point lines up with the "What" column.  */
  int wrap_indent = (vornarch_addr_bit (marker.vornarch) <= 32) ? 46 : 54;

  uiout->field_signed ("count", count);
  uiout->field_string ("marker-id", marker.str_id);
  // Enabled here means that some static tracepoint has a location at the marker's address. Whether
  // that tracepoint is itself enabled is not looked at.
  uiout->field_fmt ("enabled", "%c", !tracepoints.empty () ? 'y' : 'n');
  uiout->spaces (2);
  uiout->field_core_addr ("addr", marker.vornarch, marker.address);

  struct symbol *sym = find_pc_sect_function (marker.address, nullptr);
  if (sym != nullptr)
    {
      uiout->text ("in ");
      uiout->field_string ("func", sym->print_name (),
			   function_name_style.style ());
      uiout->wrap_hint (wrap_indent);
      uiout->text (" at ");
    }
  else
    uiout->field_skip ("func");

  symtab_and_line sal = find_pc_line (marker.address, 0);
  if (sal.symtab != nullptr)
    {
      uiout->field_string ("file",
			   symtab_to_filename_for_display (sal.symtab),
			   file_name_style.style ());
      uiout->text (":");

      // The full path is given only to MI-like consumers; on the console the file name printed
      // above has to do.
      if (uiout->is_mi_like_p ())
	uiout->field_string ("fullname", symtab_to_fullname (sal.symtab));
      else
	uiout->field_skip ("fullname");

      uiout->field_signed ("line", sal.line);
    }
  else
    {
      uiout->field_skip ("fullname");
      uiout->field_skip ("line");
    }

  uiout->text ("\n");
  uiout->text ("         ");
  uiout->text ("Data: \"");
  uiout->field_string ("extra-data", marker.extra);
  uiout->text ("\"\n");

  if (!tracepoints.empty ())
    {
      {
	// The inner block closes this tuple before the count is written, so number-of-tracepoints
	// belongs to the marker and not to the list.
	ui_out_emit_tuple inner_tuple_emitter (uiout, "tracepoints-at");

	uiout->text ("         ");
	uiout->text (_("Probed by static tracepoints: "));
	// The separator goes before each entry but the first, so tracepoints 3 and 7 print as "#3,
	// #7".
	for (size_t ix = 0; ix < tracepoints.size (); ix++)
	  {
	    if (ix > 0)
	      uiout->text (", ");
	    uiout->text ("#");
	    uiout->field_signed ("tracepoint-id", tracepoints[ix]->number);
	  }
      }

      if (uiout->is_mi_like_p ())
	uiout->field_signed ("number-of-tracepoints", tracepoints.size ());
      else
	uiout->text ("\n");
    }
}

void
info_static_tracepoint_markers_command (const char *arg, int from_tty)
{
  struct ui_out *uiout = current_uiout;
  std::vector<static_tracepoint_marker> markers
    = target_static_tracepoint_markers_by_strid (nullptr);

  // The 5 is the number of columns and has to agree with the table_header calls below, which must
  // all come before table_body.
  ui_out_emit_table table_emitter (uiout, 5, -1,
				   "StaticTracepointMarkersTable");

  uiout->table_header (7, ui_left, "counter", "Cnt");
  uiout->table_header (40, ui_left, "marker-id", "ID");
  uiout->table_header (3, ui_left, "enabled", "Enb");
  // The width fits "0x" and all hex digits: 2 + 8 = 10 for 32-bit addresses, 2 + 16 = 18 for
  // 64-bit ones.
  if (vornarch_addr_bit (target_vornarch ()) <= 32)
    uiout->table_header (10, ui_left, "addr", "Address");
  else
    uiout->table_header (18, ui_left, "addr", "Address");
  uiout->table_header (40, ui_noalign, "what", "What");

  uiout->table_body ();

  // Markers are numbered from 1 in the order the target returned them.
  for (size_t i = 0; i < markers.size (); i++)
    print_one_static_tracepoint_marker (i + 1, markers[i]);
}

/* The static trace data of the current trace frame, read anew at every
   use; void when the target gives none.  */
static struct value *
sdata_make_value (struct vornarch *vornarch, struct internalvar *var,
		  void *ignore)
{
  vorn::optional<vorn::byte_vector> buf
    = target_read_alloc (current_inferior ()->top_target (),
			 TARGET_OBJECT_STATIC_TRACE_DATA, nullptr);

  // Having no data is not an error here, so an expression that uses the variable still gets a
  // value.
  if (!buf)
    return allocate_value (builtin_type (vornarch)->builtin_void);

  // The value is a vector of one-byte elements whose length is that of the data just read, so its
  // type can differ from one use to the next.
  struct type *type = init_vector_type (builtin_type (vornarch)
					  ->builtin_true_char,
					buf->size ());
  struct value *v = allocate_value (type);
  std::copy (buf->begin (), buf->end (), value_contents_raw (v).begin ());
  return v;
}

const struct internalvar_funcs sdata_funcs =
{
  sdata_make_value,
  nullptr
};

/* info scope.  */

/* Print where a tracepoint at the start of BLOCK would find SYM; false
   for a symbol of no known class.  */
static bool
info_scope_symbol (struct symbol *sym, const struct block *block)
{
  struct vornarch *vornarch = sym->arch ();
  const char *symname = sym->print_name ();

  vorn_printf ("Symbol %s is ", symname);

  // This test has to come before the switch: a symbol with computed ops describes itself for the
  // block's entry address, and the LOC_COMPUTED case below is an internal error.
  if (sym->impl ().ops_computed != nullptr)
    sym->impl ().ops_computed->describe_location (sym, block->entry_pc (),
						  vorn_stdout);
  else
    {
      switch (sym->aclass ())
	{
	default:
	case LOC_UNDEF:
	  vorn_printf ("a bogus symbol, class %d.\n", sym->aclass ());
	  // False tells info_scope_command not to count this symbol. The line is already complete, so
	  // no length follows.
	  return false;
	case LOC_CONST:
	  vorn_printf ("a constant with value %s (%s)",
		       plongest (sym->value_longest ()),
		       hex_string (sym->value_longest ()));
	  break;
	case LOC_CONST_BYTES:
	  vorn_printf ("constant bytes: ");
	  if (sym->type () != nullptr)
	    for (ULONGEST j = 0; j < sym->type ()->length (); j++)
	      vorn_printf (" %02x", (unsigned) sym->value_bytes ()[j]);
	  break;
	case LOC_STATIC:
	  vorn_printf ("in static storage at address ");
	  vorn_printf ("%s", paddress (vornarch, sym->value_address ()));
	  break;
	case LOC_REGISTER:
	  {
	    int regno = sym->impl ().ops_register->register_number (sym,
								    vornarch);
	    if (sym->is_argument ())
	      vorn_printf ("an argument in register $%s",
			   vornarch_register_name (vornarch, regno));
	    else
	      vorn_printf ("a local variable in register $%s",
			   vornarch_register_name (vornarch, regno));
	  }
	  break;
	case LOC_ARG:
	  vorn_printf ("an argument at stack/frame offset %s",
		       plongest (sym->value_longest ()));
	  break;
	case LOC_LOCAL:
	  vorn_printf ("a local variable at frame offset %s",
		       plongest (sym->value_longest ()));
	  break;
	case LOC_REF_ARG:
	  vorn_printf ("a reference argument at offset %s",
		       plongest (sym->value_longest ()));
	  break;
	case LOC_REGPARM_ADDR:
	  {
	    int regno = sym->impl ().ops_register->register_number (sym,
								    vornarch);
	    vorn_printf ("the address of an argument, in register $%s",
			 vornarch_register_name (vornarch, regno));
	  }
	  break;
	case LOC_TYPEDEF:
	  // A typedef takes no storage, so its line ends here and the length at the bottom is not
	  // printed.
	  vorn_printf ("a typedef.\n");
	  return true;
	case LOC_LABEL:
	  vorn_printf ("a label at address ");
	  vorn_printf ("%s", paddress (vornarch, sym->value_address ()));
	  break;
	case LOC_BLOCK:
	  vorn_printf ("a function at address ");
	  vorn_printf ("%s",
		       paddress (vornarch, sym->value_block ()->entry_pc ()));
	  break;
	case LOC_UNRESOLVED:
	  {
	    // The symbol carries no address of its own, so its linkage name is looked up among the
	    // minimal symbols, which may know it.
	    bound_minimal_symbol msym
	      = lookup_minimal_symbol (sym->linkage_name (), nullptr,
				       nullptr);
	    if (msym.minsym == nullptr)
	      vorn_printf ("Unresolved Static");
	    else
	      {
		vorn_printf ("static storage at address ");
		vorn_printf ("%s",
			     paddress (vornarch, msym.value_address ()));
	      }
	  }
	  break;
	case LOC_OPTIMIZED_OUT:
	  // There is nothing to find at run time, so this line too ends without a length. The symbol
	  // still counts as part of the scope.
	  vorn_printf ("optimized out.\n");
	  return true;
	case LOC_COMPUTED:
	  // Reached only when a computed symbol has no ops, since the test at the top takes all the
	  // others.
	  internal_error (_("%s: LOC_COMPUTED variable missing a method"),
			  __func__);
	}
    }

  // The cases that break out of the switch leave their line open, and this adds the length and
  // ends it. check_typedef makes it the length of the real type when the symbol's type is a
  // typedef.
  if (sym->type () != nullptr)
    {
      struct type *t = check_typedef (sym->type ());
      vorn_printf (", length %s.\n", pulongest (t->length ()));
    }
  return true;
}

// Resolves the argument to a position, then lists the symbols of the block there and of the
// enclosing blocks up to the function's own.
void
info_scope_command (const char *args_in, int from_tty)
{
  // Parsing moves ARGS forward, while ARGS_IN keeps the whole text for the messages.
  const char *args = args_in;

  if (args == nullptr || *args == '\0')
    error (_("requires an argument (function, "
	     "line or *addr) to define a scope"));

  location_spec_up locspec = string_to_location_spec (&args,
						      current_language);
  std::vector<symtab_and_line> sals
    = decode_line_1 (locspec.get (), DECODE_LINE_FUNFIRSTLINE, nullptr,
		     nullptr, 0);
  if (sals.empty ())
    return;

  /* The innermost block at the first position.  */
  resolve_sal_pc (&sals[0]);
  // There may be no block for this address. The loop is then skipped and the closing message
  // reports an empty scope.
  const struct block *block = block_for_pc (sals[0].pc);

  int count = 0;
  while (block != nullptr)
    {
      QUIT;
      struct block_iterator iter;
      struct symbol *sym;
      ALL_BLOCK_SYMBOLS (block, iter, sym)
	{
	  QUIT;
	  // The heading waits for the first symbol, so that an empty scope prints only the message at
	  // the end.
	  if (count <= 0)
	    vorn_printf ("Scope for %s:\n", args_in);
	  count++;

	  if (sym->print_name () == nullptr)
	    continue;

	  // A bogus symbol gives its count back, so a scope with nothing else in it is still reported
	  // as having no locals or arguments.
	  if (!info_scope_symbol (sym, block))
	    count--;
	}
      // The function's outermost block has just been listed. Going further out would add
      // file-level and global symbols.
      if (block->function () != nullptr)
	break;
      block = block->superblock ();
    }

  if (count <= 0)
    vorn_printf ("Scope for %s contains no locals or arguments.\n",
		 args_in);
}
