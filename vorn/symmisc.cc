// Symbol-table maintenance commands: dumps of full symbols, minimal
// symbols, object files, symbol-table structures and line tables, the
// consistency check, forced expansion, and per-object-file statistics.

#include "vorn/defs.h"
#include "vorn/symmisc.h"

#include <readline/tilde.h>

#include "vorn/block.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-style.h"
#include "vorn/command.h"
#include "vorn/dictionary.h"
#include "vorn/language.h"
#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/parse.h"
#include "vorn/progspace.h"
#include "vorn/source.h"
#include "vorn/symfile.h"
#include "vorn/symtab.h"
#include "vorn/top.h"
#include "vorn/ui-file.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vornsupport/print-utils.h"

#include "vorn/buildargv.h"

/* BSD-style regular expressions of libiberty, which installs no header
   for them.  */
extern "C" const char *xre_comp (const char *);
extern "C" int xre_exec (const char *);

void
print_objfile_statistics ()
{
  int i, linetables, blockvectors;

  for (struct program_space *pspace : program_spaces)
    for (objfile *objfile : pspace->objfiles ())
      {
	QUIT;
	vorn_printf (_("Statistics for '%s':\n"), objfile_name (objfile));
	if (objfile->stats.n_stabs > 0)
	  vorn_printf (_("  Number of \"stab\" symbols read: %d\n"),
		       objfile->stats.n_stabs);
	if (objfile->per_bfd->n_minsyms > 0)
	  vorn_printf (_("  Number of \"minimal\" symbols read: %d\n"),
		       objfile->per_bfd->n_minsyms);
	if (objfile->stats.n_syms > 0)
	  vorn_printf (_("  Number of \"full\" symbols read: %d\n"),
		       objfile->stats.n_syms);
	if (objfile->stats.n_types > 0)
	  vorn_printf (_("  Number of \"types\" defined: %d\n"),
		       objfile->stats.n_types);

	i = linetables = 0;
	for (compunit_symtab *cu : objfile->compunits ())
	  for (symtab *s : cu->filetabs ())
	    {
	      i++;
	      if (s->linetable () != nullptr)
		linetables++;
	    }
	blockvectors = 0;
	for (compunit_symtab *cu : objfile->compunits ())
	  if (cu->blockvector () != nullptr)
	    blockvectors++;
	vorn_printf (_("  Number of symbol tables: %d\n"), i);
	vorn_printf (_("  Number of symbol tables with line tables: %d\n"),
		     linetables);
	vorn_printf (_("  Number of symbol tables with blockvectors: %d\n"),
		     blockvectors);

	objfile->print_stats (false);

	if (objfile->stats.sz_strtab > 0)
	  vorn_printf (_("  Space used by string tables: %d\n"),
		       objfile->stats.sz_strtab);
	vorn_printf (_("  Total memory used for objfile obstack: %s\n"),
		     pulongest (obstack_memory_used
				  (&objfile->objfile_obstack)));
	vorn_printf (_("  Total memory used for BFD obstack: %s\n"),
		     pulongest (obstack_memory_used
				  (&objfile->per_bfd->storage_obstack)));

	vorn_printf (_("  Total memory used for string cache: %d\n"),
		     objfile->per_bfd->string_cache.memory_used ());
	vorn_printf (_("Byte cache statistics for '%s':\n"),
		     objfile_name (objfile));
	objfile->per_bfd->string_cache.print_statistics ("string cache");
	objfile->print_stats (true);
      }
}

static void
dump_objfile (struct objfile *objfile)
{
  vorn_printf ("\nObject file %s:  ", objfile_name (objfile));
  vorn_printf ("Objfile at %s, bfd at %s, %d minsyms\n\n",
	       host_address_to_string (objfile),
	       host_address_to_string (objfile->obfd.get ()),
	       objfile->per_bfd->minimal_symbol_count);

  objfile->dump ();

  if (objfile->compunit_symtabs != nullptr)
    {
      vorn_printf ("Symtabs:\n");
      for (compunit_symtab *cu : objfile->compunits ())
	for (symtab *symtab : cu->filetabs ())
	  {
	    vorn_printf ("%s at %s",
			 symtab_to_filename_for_display (symtab),
			 host_address_to_string (symtab));
	    if (symtab->compunit ()->objfile () != objfile)
	      vorn_printf (", NOT ON CHAIN!");
	    vorn_printf ("\n");
	  }
      vorn_printf ("\n\n");
    }
}

/* The letter of a minimal symbol's kind in the dump.  */

static char
msymbol_type_letter (minimal_symbol_type type)
{
  switch (type)
    {
    case mst_unknown: return 'u';
    case mst_text: return 'T';
    case mst_text_gnu_ifunc:
    case mst_data_gnu_ifunc: return 'i';
    case mst_solib_trampoline: return 'S';
    case mst_data: return 'D';
    case mst_bss: return 'B';
    case mst_abs: return 'A';
    case mst_file_text: return 't';
    case mst_file_data: return 'd';
    case mst_file_bss: return 'b';
    default: return '?';
    }
}

/* The minimal symbols of OBJFILE, in table order.  */

static void
dump_msymbols (struct objfile *objfile, struct ui_file *outfile)
{
  struct vornarch *vornarch = objfile->arch ();
  int index;

  vorn_printf (outfile, "\nObject file %s:\n\n", objfile_name (objfile));
  if (objfile->per_bfd->minimal_symbol_count == 0)
    {
      vorn_printf (outfile, "No minimal symbols found.\n");
      return;
    }
  index = 0;
  for (minimal_symbol &msym : objfile->msymbols ())
    {
      minimal_symbol *msymbol = &msym;
      struct obj_section *section = msymbol->obj_section (objfile);

      vorn_printf (outfile, "[%2d] %c ", index,
		   msymbol_type_letter (msymbol->type ()));

      /* Relocated, as "info symbol" shows it.  */
      CORE_ADDR addr = msymbol->value_address (objfile);
      vorn_puts (paddress (vornarch, addr), outfile);
      vorn_printf (outfile, " %s", msymbol->linkage_name ());
      if (section != nullptr)
	{
	  if (section->the_bfd_section != nullptr)
	    vorn_printf (outfile, " section %s",
			 bfd_section_name (section->the_bfd_section));
	  else
	    vorn_printf (outfile, " spurious section %ld",
			 (long) (section - objfile->sections.data ()));
	}
      else if (msymbol->section_index () >= 0
	       && (size_t) msymbol->section_index ()
		  < objfile->sections.size ())
	vorn_printf (outfile, " spurious section %ld",
		     (long) msymbol->section_index ());
      if (msymbol->demangled_name () != nullptr)
	vorn_printf (outfile, "  %s", msymbol->demangled_name ());
      if (msymbol->filename != nullptr && *msymbol->filename != '\0')
	vorn_printf (outfile, "  %s", msymbol->filename);
      vorn_puts ("\n", outfile);
      index++;
    }
  if (objfile->per_bfd->minimal_symbol_count != index)
    warning (_("internal error:  minimal symbol count %d != %d"),
	     objfile->per_bfd->minimal_symbol_count, index);
  vorn_printf (outfile, "\n");
}

/* The nesting depth of BLOCK.  */

static int
block_depth (const struct block *block)
{
  int i = 0;

  while ((block = block->superblock ()) != nullptr)
    i++;
  return i;
}

/* The type text of SYM's type: its name, or the kind of an unnamed
   aggregate.  */

static const char *
type_text (struct type *type)
{
  if (type->name () != nullptr)
    return type->name ();
  switch (type->code ())
    {
    case TYPE_CODE_STRUCT: return "struct {...}";
    case TYPE_CODE_UNION: return "union {...}";
    case TYPE_CODE_ENUM: return "enum {...}";
    default: return "<unnamed type>";
    }
}

/* Print the address of SYMBOL, with its section when it has one.  */

static void
print_symbol_address (struct vornarch *vornarch, struct symbol *symbol,
		      CORE_ADDR address, struct ui_file *outfile)
{
  struct obj_section *section = nullptr;
  if (symbol->is_objfile_owned ())
    section = symbol->obj_section (symbol->objfile ());

  vorn_puts (paddress (vornarch, address), outfile);
  if (section != nullptr && section->the_bfd_section != nullptr)
    vorn_printf (outfile, " section %s",
		 bfd_section_name (section->the_bfd_section));
}

static void
print_symbol (struct vornarch *vornarch, struct symbol *symbol, int depth,
	      ui_file *outfile)
{
  print_spaces (depth, outfile);
  if (symbol->domain () == LABEL_DOMAIN)
    {
      vorn_printf (outfile, "label %s at ", symbol->print_name ());
      print_symbol_address (vornarch, symbol, symbol->value_address (),
			    outfile);
      vorn_printf (outfile, "\n");
      return;
    }

  if (symbol->domain () == STRUCT_DOMAIN)
    {
      struct type *type = symbol->type ();
      if (type->name () != nullptr)
	vorn_puts (type->name (), outfile);
      else
	vorn_printf (outfile, "%s %s = %s",
		     (type->code () == TYPE_CODE_ENUM
		      ? "enum"
		      : (type->code () == TYPE_CODE_STRUCT
			 ? "struct" : "union")),
		     symbol->linkage_name (), type_text (type));
      vorn_printf (outfile, ";\n");
      return;
    }

  if (symbol->aclass () == LOC_TYPEDEF)
    vorn_printf (outfile, "typedef ");
  if (symbol->type () != nullptr)
    vorn_printf (outfile, "%s %s; ", type_text (symbol->type ()),
		 symbol->print_name ());
  else
    vorn_printf (outfile, "%s ", symbol->print_name ());

  switch (symbol->aclass ())
    {
    case LOC_CONST:
      vorn_printf (outfile, "const %s (%s)",
		   plongest (symbol->value_longest ()),
		   hex_string (symbol->value_longest ()));
      break;

    case LOC_CONST_BYTES:
      {
	struct type *type = symbol->type ();

	vorn_printf (outfile, "const %s hex bytes:",
		     pulongest (type->length ()));
	for (unsigned i = 0; i < type->length (); i++)
	  vorn_printf (outfile, " %02x",
		       (unsigned) symbol->value_bytes ()[i]);
	vorn_printf (outfile, "\n");
	return;
      }

    case LOC_STATIC:
      vorn_printf (outfile, "static at ");
      print_symbol_address (vornarch, symbol, symbol->value_address (),
			    outfile);
      break;

    case LOC_REGISTER:
      if (symbol->is_argument ())
	vorn_printf (outfile, "parameter register %s",
		     plongest (symbol->value_longest ()));
      else
	vorn_printf (outfile, "register %s",
		     plongest (symbol->value_longest ()));
      break;

    case LOC_ARG:
      vorn_printf (outfile, "arg at offset %s",
		   hex_string (symbol->value_longest ()));
      break;

    case LOC_REF_ARG:
      vorn_printf (outfile, "reference arg at %s",
		   hex_string (symbol->value_longest ()));
      break;

    case LOC_REGPARM_ADDR:
      vorn_printf (outfile, "address parameter register %s",
		   plongest (symbol->value_longest ()));
      break;

    case LOC_LOCAL:
      vorn_printf (outfile, "local at offset %s",
		   hex_string (symbol->value_longest ()));
      break;

    case LOC_TYPEDEF:
      break;

    case LOC_LABEL:
      vorn_printf (outfile, "label at ");
      print_symbol_address (vornarch, symbol, symbol->value_address (),
			    outfile);
      break;

    case LOC_BLOCK:
      vorn_printf
	(outfile, "block object %s, %s..%s",
	 host_address_to_string (symbol->value_block ()),
	 paddress (vornarch, symbol->value_block()->entry_pc ()),
	 paddress (vornarch, symbol->value_block()->end ()));
      if (symbol->is_objfile_owned ())
	{
	  struct obj_section *section
	    = symbol->obj_section (symbol->objfile ());
	  if (section != nullptr && section->the_bfd_section != nullptr)
	    vorn_printf (outfile, " section %s",
			 bfd_section_name (section->the_bfd_section));
	}
      break;

    case LOC_UNRESOLVED:
      vorn_printf (outfile, "unresolved");
      break;

    case LOC_OPTIMIZED_OUT:
      vorn_printf (outfile, "optimized out");
      break;

    case LOC_COMPUTED:
      vorn_printf (outfile, "computed at runtime");
      break;

    default:
      vorn_printf (outfile, "botched symbol class %x",
		   symbol->aclass ());
      break;
    }
  vorn_printf (outfile, "\n");
}

static void
dump_symtab_1 (struct symtab *symtab, ui_file *outfile)
{
  struct objfile *objfile = symtab->compunit ()->objfile ();
  struct vornarch *vornarch = objfile->arch ();

  vorn_printf (outfile, "\nSymtab for file %s at %s\n",
	       symtab_to_filename_for_display (symtab),
	       host_address_to_string (symtab));

  if (symtab->compunit ()->dirname () != nullptr)
    vorn_printf (outfile, "Compilation directory is %s\n",
		 symtab->compunit ()->dirname ());
  vorn_printf (outfile, "Read from object file %s (%s)\n",
	       objfile_name (objfile),
	       host_address_to_string (objfile));
  vorn_printf (outfile, "Language: %s\n",
	       language_def (symtab->language ())->name ());

  const struct linetable *l = symtab->linetable ();
  if (l != nullptr)
    {
      vorn_printf (outfile, "\nLine table:\n\n");
      int len = l->nitems;
      for (int i = 0; i < len; i++)
	{
	  vorn_printf (outfile, " line %d at ", l->item[i].line);
	  vorn_puts (paddress (vornarch, l->item[i].pc), outfile);
	  if (l->item[i].is_stmt)
	    vorn_printf (outfile, "\t(stmt)");
	  vorn_printf (outfile, "\n");
	}
    }

  /* The blockvector is shared by the unit's file tables: the primary one
     prints it.  */
  if (symtab == symtab->compunit ()->primary_filetab ())
    {
      vorn_printf (outfile, "\nBlockvector:\n\n");
      const struct blockvector *bv = symtab->compunit ()->blockvector ();
      for (int i = 0; bv != nullptr && i < bv->num_blocks (); i++)
	{
	  const struct block *b = bv->block (i);
	  int depth = block_depth (b) * 2;
	  vorn_printf (outfile, "%*sblock #%03d, object at %s",
		       depth, "", i,
		       host_address_to_string (b));
	  if (b->superblock () != nullptr)
	    vorn_printf (outfile, " under %s",
			 host_address_to_string (b->superblock ()));
	  vorn_printf (outfile, ", %d syms/buckets in ",
		       mdict_size (b->multidict ()));
	  vorn_puts (paddress (vornarch, b->start ()), outfile);
	  vorn_printf (outfile, "..");
	  vorn_puts (paddress (vornarch, b->end ()), outfile);
	  if (b->function () != nullptr)
	    {
	      vorn_printf (outfile, ", function %s",
			   b->function ()->linkage_name ());
	      if (b->function ()->demangled_name () != nullptr)
		vorn_printf (outfile, ", %s",
			     b->function ()->demangled_name ());
	    }
	  vorn_printf (outfile, "\n");

	  /* Each symbol; an error in one is reported and the dump goes
	     on.  */
	  struct mdict_iterator miter;
	  for (struct symbol *sym = mdict_iterator_first (b->multidict (),
							 &miter);
	       sym != nullptr; sym = mdict_iterator_next (&miter))
	    {
	      try
		{
		  print_symbol (vornarch, sym, depth + 1, outfile);
		}
	      catch (const vorn_exception_error &ex)
		{
		  exception_fprintf (vorn_stderr, ex,
				     "Error printing symbol:\n");
		}
	    }
	}
      vorn_printf (outfile, "\n");
    }
  else
    {
      const char *compunit_filename
	= symtab_to_filename_for_display
	    (symtab->compunit ()->primary_filetab ());

      vorn_printf (outfile,
		   "\nBlockvector same as owning compunit: %s\n\n",
		   compunit_filename);
    }

  /* The unit that uses this one, and the units it includes.  */
  if (symtab == symtab->compunit ()->primary_filetab ())
    {
      struct compunit_symtab *cust = symtab->compunit ();

      if (cust->user != nullptr)
	{
	  const char *addr
	    = host_address_to_string (cust->user->primary_filetab ());
	  vorn_printf (outfile, "Compunit user: %s\n", addr);
	}
      if (cust->includes != nullptr)
	for (int i = 0; ; ++i)
	  {
	    struct compunit_symtab *include = cust->includes[i];
	    if (include == nullptr)
	      break;
	    const char *addr
	      = host_address_to_string (include->primary_filetab ());
	    vorn_printf (outfile, "Compunit include: %s\n", addr);
	  }
    }
}

static void
dump_symtab (struct symtab *symtab, struct ui_file *outfile)
{
  /* The dump follows the language of the table, when it has a real one.  */
  if (symtab->language () != language_unknown
      && symtab->language () != language_auto)
    {
      enum language saved = current_language->la_language;
      SCOPE_EXIT { set_language (saved); };
      set_language (symtab->language ());
      dump_symtab_1 (symtab, outfile);
    }
  else
    dump_symtab_1 (symtab, outfile);
}

/* The options and output file of "print symbols" and "print
   msymbols".  */

struct dump_options
{
  const char *address_arg = nullptr;
  const char *source_arg = nullptr;
  const char *objfile_arg = nullptr;
  const char *outfile_name = nullptr;
};

static dump_options
parse_dump_options (const char *args, bool only_objfile, vorn_argv &argv)
{
  dump_options opts;
  int i;

  for (i = 0; argv.get () != nullptr && argv[i] != nullptr; ++i)
    {
      if (strcmp (argv[i], "-pc") == 0 && !only_objfile)
	{
	  if (argv[i + 1] == nullptr)
	    error (_("Missing pc value"));
	  opts.address_arg = argv[++i];
	}
      else if (strcmp (argv[i], "-source") == 0 && !only_objfile)
	{
	  if (argv[i + 1] == nullptr)
	    error (_("Missing source file"));
	  opts.source_arg = argv[++i];
	}
      else if (strcmp (argv[i], "-objfile") == 0)
	{
	  if (argv[i + 1] == nullptr)
	    error (_("Missing objfile name"));
	  opts.objfile_arg = argv[++i];
	}
      else if (strcmp (argv[i], "--") == 0)
	{
	  ++i;
	  break;
	}
      else if (argv[i][0] == '-')
	{
	  /* No output file may start with '-'.  */
	  error (_("Unknown option: %s"), argv[i]);
	}
      else
	break;
    }

  if (argv.get () != nullptr && argv[i] != nullptr)
    {
      if (argv[i + 1] != nullptr)
	error (_("Junk at end of command"));
      opts.outfile_name = argv[i];
    }

  return opts;
}

/* The stream for OUTFILE_NAME (standard output without one).  */

static ui_file *
open_dump_file (const char *outfile_name, stdio_file &arg_outfile)
{
  if (outfile_name == nullptr)
    return vorn_stdout;

  vorn::unique_xmalloc_ptr<char> outfile_storage (tilde_expand (outfile_name));
  if (!arg_outfile.open (outfile_storage.get (), "w"))
    perror_with_name (outfile_storage.get ());
  return &arg_outfile;
}

static void
maintenance_print_symbols (const char *args, int from_tty)
{
  dont_repeat ();

  vorn_argv argv (args);
  dump_options opts = parse_dump_options (args, false, argv);

  if (opts.address_arg != nullptr && opts.source_arg != nullptr)
    error (_("Must specify at most one of -pc and -source"));

  stdio_file arg_outfile;
  ui_file *outfile = open_dump_file (opts.outfile_name, arg_outfile);

  if (opts.address_arg != nullptr)
    {
      CORE_ADDR pc = parse_and_eval_address (opts.address_arg);
      struct symtab *s = find_pc_line_symtab (pc);

      if (s == nullptr)
	error (_("No symtab for address: %s"), opts.address_arg);
      dump_symtab (s, outfile);
    }
  else
    {
      int found = 0;

      for (objfile *objfile : current_program_space->objfiles ())
	{
	  int print_for_objfile = 1;

	  if (opts.objfile_arg != nullptr)
	    print_for_objfile
	      = compare_filenames_for_search (objfile_name (objfile),
					      opts.objfile_arg);
	  if (!print_for_objfile)
	    continue;

	  for (compunit_symtab *cu : objfile->compunits ())
	    for (symtab *s : cu->filetabs ())
	      {
		int print_for_source = 0;

		QUIT;
		if (opts.source_arg != nullptr)
		  {
		    print_for_source
		      = compare_filenames_for_search
			  (symtab_to_filename_for_display (s),
			   opts.source_arg);
		    found = 1;
		  }
		if (opts.source_arg == nullptr || print_for_source)
		  dump_symtab (s, outfile);
	      }
	}

      if (opts.source_arg != nullptr && !found)
	error (_("No symtab for source file: %s"), opts.source_arg);
    }
}

static void
maintenance_print_msymbols (const char *args, int from_tty)
{
  dont_repeat ();

  vorn_argv argv (args);
  dump_options opts = parse_dump_options (args, true, argv);

  stdio_file arg_outfile;
  ui_file *outfile = open_dump_file (opts.outfile_name, arg_outfile);

  for (objfile *objfile : current_program_space->objfiles ())
    {
      QUIT;
      if (opts.objfile_arg == nullptr
	  || compare_filenames_for_search (objfile_name (objfile),
					   opts.objfile_arg))
	dump_msymbols (objfile, outfile);
    }
}

/* Compile REGEXP for the commands that take one; a bad pattern is an
   error.  */

static void
compile_maint_regexp (const char *regexp)
{
  if (regexp != nullptr)
    {
      const char *err = xre_comp (regexp);
      if (err != nullptr)
	error (_("Invalid regexp: %s"), err);
    }
}

static void
maintenance_print_objfiles (const char *regexp, int from_tty)
{
  dont_repeat ();

  compile_maint_regexp (regexp);

  for (struct program_space *pspace : program_spaces)
    for (objfile *objfile : pspace->objfiles ())
      {
	QUIT;
	if (regexp == nullptr || xre_exec (objfile_name (objfile)))
	  dump_objfile (objfile);
      }
}

static void
maintenance_info_symtabs (const char *regexp, int from_tty)
{
  dont_repeat ();

  compile_maint_regexp (regexp);

  for (struct program_space *pspace : program_spaces)
    for (objfile *objfile : pspace->objfiles ())
      {
	/* An objfile is shown only once one of its tables matches.  */
	int printed_objfile_start = 0;

	for (compunit_symtab *cust : objfile->compunits ())
	  {
	    int printed_compunit_symtab_start = 0;

	    for (symtab *symtab : cust->filetabs ())
	      {
		QUIT;

		if (regexp == nullptr
		    || xre_exec (symtab_to_filename_for_display (symtab)))
		  {
		    if (! printed_objfile_start)
		      {
			vorn_printf ("{ objfile %s ", objfile_name (objfile));
			vorn_stdout->wrap_here (2);
			vorn_printf ("((struct objfile *) %s)\n",
				     host_address_to_string (objfile));
			printed_objfile_start = 1;
		      }
		    if (! printed_compunit_symtab_start)
		      {
			vorn_printf ("  { ((struct compunit_symtab *) %s)\n",
				     host_address_to_string (cust));
			vorn_printf ("    debugformat %s\n",
				     cust->debugformat ());
			vorn_printf ("    producer %s\n",
				     (cust->producer () != nullptr
				      ? cust->producer () : "(null)"));
			vorn_printf ("    name %s\n", cust->name);
			vorn_printf ("    dirname %s\n",
				     (cust->dirname () != nullptr
				      ? cust->dirname () : "(null)"));
			vorn_printf ("    blockvector"
				     " ((struct blockvector *) %s)\n",
				     host_address_to_string
				       (cust->blockvector ()));
			vorn_printf ("    user"
				     " ((struct compunit_symtab *) %s)\n",
				     cust->user != nullptr
				     ? host_address_to_string (cust->user)
				     : "(null)");
			if (cust->includes != nullptr)
			  {
			    vorn_printf ("    ( includes\n");
			    for (int i = 0; ; ++i)
			      {
				struct compunit_symtab *include
				  = cust->includes[i];
				if (include == nullptr)
				  break;
				const char *addr
				  = host_address_to_string (include);
				vorn_printf ("      (%s %s)\n",
					     "(struct compunit_symtab *)",
					     addr);
			      }
			    vorn_printf ("    )\n");
			  }
			printed_compunit_symtab_start = 1;
		      }

		    vorn_printf ("\t{ symtab %s ",
				 symtab_to_filename_for_display (symtab));
		    vorn_stdout->wrap_here (4);
		    vorn_printf ("((struct symtab *) %s)\n",
				 host_address_to_string (symtab));
		    vorn_printf ("\t  fullname %s\n",
				 symtab->fullname != nullptr
				 ? symtab->fullname
				 : "(null)");
		    vorn_printf ("\t  "
				 "linetable ((struct linetable *) %s)\n",
				 host_address_to_string
				   (symtab->linetable ()));
		    vorn_printf ("\t}\n");
		  }
	      }

	    if (printed_compunit_symtab_start)
	      vorn_printf ("  }\n");
	  }

	if (printed_objfile_start)
	  vorn_printf ("}\n");
      }
}

static void
maintenance_check_symtabs (const char *ignore, int from_tty)
{
  for (struct program_space *pspace : program_spaces)
    for (objfile *objfile : pspace->objfiles ())
      {
	/* Nothing is printed for an objfile without a bad unit.  */
	int printed_objfile_start = 0;

	for (compunit_symtab *cust : objfile->compunits ())
	  {
	    int found_something = 0;
	    struct symtab *symtab = cust->primary_filetab ();

	    QUIT;

	    if (cust->blockvector () == nullptr)
	      found_something = 1;
	    if (found_something)
	      {
		if (! printed_objfile_start)
		  {
		    vorn_printf ("{ objfile %s ", objfile_name (objfile));
		    vorn_stdout->wrap_here (2);
		    vorn_printf ("((struct objfile *) %s)\n",
				 host_address_to_string (objfile));
		    printed_objfile_start = 1;
		  }
		vorn_printf ("  { symtab %s\n",
			     symtab_to_filename_for_display (symtab));
		if (cust->blockvector () == nullptr)
		  vorn_printf ("    NULL blockvector\n");
		vorn_printf ("  }\n");
	      }
	  }

	if (printed_objfile_start)
	  vorn_printf ("}\n");
      }
}

static void
maintenance_expand_symtabs (const char *args, int from_tty)
{
  char *regexp = nullptr;

  /* Split into words, so that a quoted pattern may hold blanks.  */
  vorn_argv argv (args);

  if (argv.get () != nullptr)
    {
      for (int i = 0; argv[i] != nullptr; ++i)
	{
	  /* The first argument is the regexp, a second one is too many.  */
	  if (i == 0)
	    regexp = argv[i];
	  else
	    error (_("Extra arguments after regexp."));
	}
    }

  compile_maint_regexp (regexp);

  for (struct program_space *pspace : program_spaces)
    for (objfile *objfile : pspace->objfiles ())
      objfile->expand_symtabs_matching
	([&] (const char *filename, bool basenames)
	 {
	   /* Base-name queries are refused: only full names match.  */
	   return (!basenames
		   && (regexp == nullptr || xre_exec (filename)));
	 },
	 nullptr,
	 nullptr,
	 nullptr,
	 SEARCH_GLOBAL_BLOCK | SEARCH_STATIC_BLOCK,
	 UNDEF_DOMAIN,
	 ALL_DOMAIN);
}

/* One line table for "maint info line-table".  */

static int
maintenance_print_one_line_table (struct symtab *symtab, void *data)
{
  const struct linetable *linetable;
  struct objfile *objfile;

  objfile = symtab->compunit ()->objfile ();
  vorn_printf (_("objfile: %ps ((struct objfile *) %s)\n"),
	       styled_string (file_name_style.style (),
			      objfile_name (objfile)),
	       host_address_to_string (objfile));
  vorn_printf (_("compunit_symtab: %s ((struct compunit_symtab *) %s)\n"),
	       symtab->compunit ()->name,
	       host_address_to_string (symtab->compunit ()));
  vorn_printf (_("symtab: %ps ((struct symtab *) %s)\n"),
	       styled_string (file_name_style.style (),
			      symtab_to_fullname (symtab)),
	       host_address_to_string (symtab));
  linetable = symtab->linetable ();
  vorn_printf (_("linetable: ((struct linetable *) %s):\n"),
	       host_address_to_string (linetable));

  if (linetable == nullptr)
    vorn_printf (_("No line table.\n"));
  else if (linetable->nitems <= 0)
    vorn_printf (_("Line table has no lines.\n"));
  else
    {
      struct ui_out *uiout = current_uiout;
      ui_out_emit_table table_emitter (uiout, 5, -1, "line-table");
      uiout->table_header (6, ui_left, "index", _("INDEX"));
      uiout->table_header (6, ui_left, "line", _("LINE"));
      uiout->table_header (18, ui_left, "address", _("ADDRESS"));
      uiout->table_header (7, ui_left, "is-stmt", _("IS-STMT"));
      uiout->table_header (12, ui_left, "prologue-end", _("PROLOGUE-END"));
      uiout->table_body ();

      for (int i = 0; i < linetable->nitems; ++i)
	{
	  const linetable_entry *item = &linetable->item [i];
	  ui_out_emit_tuple tuple_emitter (uiout, nullptr);
	  uiout->field_signed ("index", i);
	  if (item->line > 0)
	    uiout->field_signed ("line", item->line);
	  else
	    uiout->field_string ("line", _("END"));
	  uiout->field_core_addr ("address", objfile->arch (), item->pc);
	  uiout->field_string ("is-stmt", item->is_stmt ? "Y" : "");
	  uiout->field_string ("prologue-end", item->prologue_end ? "Y" : "");
	  uiout->text ("\n");
	}
    }

  return 0;
}

static void
maintenance_info_line_tables (const char *regexp, int from_tty)
{
  dont_repeat ();

  compile_maint_regexp (regexp);

  for (struct program_space *pspace : program_spaces)
    for (objfile *objfile : pspace->objfiles ())
      for (compunit_symtab *cust : objfile->compunits ())
	for (symtab *symtab : cust->filetabs ())
	  {
	    QUIT;

	    if (regexp == nullptr
		|| xre_exec (symtab_to_filename_for_display (symtab)))
	      {
		maintenance_print_one_line_table (symtab, nullptr);
		vorn_printf ("\n");
	      }
	  }
}

void _initialize_symmisc ();
void
_initialize_symmisc ()
{
  add_cmd ("symbols", class_maintenance, maintenance_print_symbols, _("\
Print dump of current symbol definitions.\n\
Usage: mt print symbols [-pc ADDRESS] [--] [OUTFILE]\n\
       mt print symbols [-objfile OBJFILE] [-source SOURCE] [--] [OUTFILE]\n\
Entries in the full symbol table are dumped to file OUTFILE,\n\
or the terminal if OUTFILE is unspecified.\n\
If ADDRESS is provided, dump only the file for that address.\n\
If SOURCE is provided, dump only that file's symbols.\n\
If OBJFILE is provided, dump only that file's minimal symbols."),
	   &maintenanceprintlist);

  add_cmd ("msymbols", class_maintenance, maintenance_print_msymbols, _("\
Print dump of current minimal symbol definitions.\n\
Usage: mt print msymbols [-objfile OBJFILE] [--] [OUTFILE]\n\
Entries in the minimal symbol table are dumped to file OUTFILE,\n\
or the terminal if OUTFILE is unspecified.\n\
If OBJFILE is provided, dump only that file's minimal symbols."),
	   &maintenanceprintlist);

  add_cmd ("objfiles", class_maintenance, maintenance_print_objfiles,
	   _("Print dump of current object file definitions.\n\
With an argument REGEXP, list the object files with matching names."),
	   &maintenanceprintlist);

  add_cmd ("symtabs", class_maintenance, maintenance_info_symtabs, _("\
List the full symbol tables for all object files.\n\
This does not include information about individual symbols, blocks, or\n\
linetables --- just the symbol table structures themselves.\n\
With an argument REGEXP, list the symbol tables with matching names."),
	   &maintenanceinfolist);

  add_cmd ("line-table", class_maintenance, maintenance_info_line_tables, _("\
List the contents of all line tables, from all symbol tables.\n\
With an argument REGEXP, list just the line tables for the symbol\n\
tables with matching names."),
	   &maintenanceinfolist);

  add_cmd ("check-symtabs", class_maintenance, maintenance_check_symtabs,
	   _("\
Check consistency of currently expanded symtabs."),
	   &maintenancelist);

  add_cmd ("expand-symtabs", class_maintenance, maintenance_expand_symtabs,
	   _("Expand symbol tables.\n\
With an argument REGEXP, only expand the symbol tables with matching names."),
	   &maintenancelist);
}
