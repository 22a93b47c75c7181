// Static probes: the registry of probe kinds, probe location specs and
// their resolution, lookups by name and by PC, "info probes", "enable
// probes" and "disable probes", and the probe-argument variables.

#include "vorn/defs.h"
#include "vorn/probe.h"

#include <algorithm>
#include <optional>

#include "vorn/arch-utils.h"
#include "vorn/ax-vorn.h"
#include "vorn/ax.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-utils.h"
#include "vorn/command.h"
#include "vorn/frame.h"
#include "vorn/linespec.h"
#include "vorn/location.h"
#include "vorn/objfiles.h"
#include "vorn/overlay.h"
#include "vorn/progspace.h"
#include "vorn/symfile.h"
#include "vorn/symtab.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"
#include "vornsupport/filenames.h"
#include "vornsupport/print-utils.h"
#include "vornsupport/vorn_regex.h"

/* The kind standing for every kind.  */

class any_static_probe_ops_t : public static_probe_ops
{
public:
  bool is_linespec (const char **linespecp) const override;
  void get_probes (std::vector<std::unique_ptr<probe>> *probesp,
		   struct objfile *objfile) const override;
  const char *type_name () const override;
  std::vector<struct info_probe_column> gen_info_probes_table_header
    () const override;
};

static const any_static_probe_ops_t any_static_probe_ops_instance;
const struct static_probe_ops *const any_static_probe_ops
  = &any_static_probe_ops_instance;

std::vector<const static_probe_ops *> all_static_probe_ops;

bool
probe_is_linespec_by_keyword (const char **linespecp,
			      const char *const *keywords)
{
  const char *s = *linespecp;

  for (const char *const *csp = keywords; *csp != nullptr; csp++)
    {
      const char *keyword = *csp;
      size_t len = strlen (keyword);

      if (strncmp (s, keyword, len) == 0 && isspace ((unsigned char) s[len]))
	{
	  *linespecp += len + 1;
	  return true;
	}
    }

  return false;
}

bool
any_static_probe_ops_t::is_linespec (const char **linespecp) const
{
  static const char *const keywords[] = { "-p", "-probe", nullptr };

  return probe_is_linespec_by_keyword (linespecp, keywords);
}

void
any_static_probe_ops_t::get_probes
  (std::vector<std::unique_ptr<probe>> *probesp,
   struct objfile *objfile) const
{
  /* Every kind reads its own probes.  */
}

const char *
any_static_probe_ops_t::type_name () const
{
  return nullptr;
}

std::vector<struct info_probe_column>
any_static_probe_ops_t::gen_info_probes_table_header () const
{
  return {};
}

const static_probe_ops *
probe_linespec_to_static_ops (const char **linespecp)
{
  for (const static_probe_ops *ops : all_static_probe_ops)
    if (ops->is_linespec (linespecp))
      return ops;

  return nullptr;
}

/* The probes of OBJFILE, when its reader knows probes.  */

static const std::vector<std::unique_ptr<probe>> *
objfile_probes (struct objfile *objfile)
{
  if (objfile->sf == nullptr || objfile->sf->sym_probe_fns == nullptr)
    return nullptr;
  return &objfile->sf->sym_probe_fns->sym_get_probes (objfile);
}

/* Add the positions of the probes of OBJFILE matching the parts of a
   probe spec.  */

static void
parse_probes_in_pspace (const static_probe_ops *spops,
			struct program_space *search_pspace,
			const char *objfile_namestr, const char *provider,
			const char *name, std::vector<symtab_and_line> *result)
{
  for (objfile *objfile : search_pspace->objfiles ())
    {
      const std::vector<std::unique_ptr<probe>> *probes
	= objfile_probes (objfile);
      if (probes == nullptr)
	continue;

      if (objfile_namestr != nullptr
	  && filename_cmp (objfile_name (objfile), objfile_namestr) != 0
	  && filename_cmp (lbasename (objfile_name (objfile)),
			   objfile_namestr) != 0)
	continue;

      for (const std::unique_ptr<probe> &p : *probes)
	{
	  if (spops != any_static_probe_ops && p->get_static_ops () != spops)
	    continue;
	  if (provider != nullptr && p->get_provider () != provider)
	    continue;
	  if (p->get_name () != name)
	    continue;

	  symtab_and_line sal;
	  sal.pc = p->get_relocated_address (objfile);
	  sal.explicit_pc = true;
	  sal.section = find_pc_overlay (sal.pc);
	  sal.pspace = search_pspace;
	  sal.prob = p.get ();
	  sal.objfile = objfile;

	  result->push_back (std::move (sal));
	}
    }
}

std::vector<symtab_and_line>
parse_probes (const location_spec *locspec,
	      struct program_space *search_pspace,
	      struct linespec_result *canonical)
{
  vorn_assert (locspec->type () == PROBE_LOCATION_SPEC);
  const char *arg_start = locspec->to_string ();
  const char *arg = arg_start;

  const static_probe_ops *spops = probe_linespec_to_static_ops (&arg);
  if (spops == nullptr)
    error (_("'%s' is not a probe linespec"), arg_start);

  arg = skip_spaces (arg);
  if (*arg == '\0')
    error (_("argument to `%s' missing"), arg_start);

  const char *arg_end = skip_to_space (arg);

  /* OBJFILE:PROVIDER:NAME, PROVIDER:NAME or NAME; further colons belong
     to the name.  */
  std::string word (arg, arg_end - arg);
  std::string objfile_namestr, provider, name;
  bool have_objfile = false, have_provider = false;

  size_t colon = word.find (':');
  if (colon == std::string::npos)
    name = word;
  else
    {
      std::string first = word.substr (0, colon);
      std::string rest = word.substr (colon + 1);
      size_t colon2 = rest.find (':');
      if (colon2 == std::string::npos)
	{
	  provider = first;
	  have_provider = true;
	  name = rest;
	}
      else
	{
	  objfile_namestr = first;
	  have_objfile = true;
	  provider = rest.substr (0, colon2);
	  have_provider = true;
	  name = rest.substr (colon2 + 1);
	}
    }

  if (name.empty ())
    error (_("no probe name specified"));
  if (have_provider && provider.empty ())
    error (_("invalid provider name"));
  if (have_objfile && objfile_namestr.empty ())
    error (_("invalid objfile name"));

  std::vector<symtab_and_line> result;
  const char *objfile_p = have_objfile ? objfile_namestr.c_str () : nullptr;
  const char *provider_p = have_provider ? provider.c_str () : nullptr;

  if (search_pspace != nullptr)
    parse_probes_in_pspace (spops, search_pspace, objfile_p, provider_p,
			    name.c_str (), &result);
  else
    for (struct program_space *pspace : program_spaces)
      parse_probes_in_pspace (spops, pspace, objfile_p, provider_p,
			      name.c_str (), &result);

  if (result.empty ())
    throw_error (NOT_FOUND_ERROR,
		 _("No probe matching objfile=`%s', provider=`%s', name=`%s'"),
		 objfile_p != nullptr ? objfile_p : _("<any>"),
		 provider_p != nullptr ? provider_p : _("<any>"),
		 name.c_str ());

  if (canonical != nullptr)
    {
      std::string canon (arg_start, arg_end - arg_start);
      canonical->special_display = true;
      canonical->pre_expanded = true;
      canonical->locspec = new_probe_location_spec (std::move (canon));
    }

  return result;
}

std::vector<probe *>
find_probes_in_objfile (struct objfile *objfile, const char *provider,
			const char *name)
{
  std::vector<probe *> result;

  const std::vector<std::unique_ptr<probe>> *probes
    = objfile_probes (objfile);
  if (probes == nullptr)
    return result;

  for (const std::unique_ptr<probe> &p : *probes)
    {
      if (p->get_provider () != provider)
	continue;
      if (p->get_name () != name)
	continue;
      result.push_back (p.get ());
    }

  return result;
}

struct bound_probe
find_probe_by_pc (CORE_ADDR pc)
{
  for (objfile *objfile : current_program_space->objfiles ())
    {
      const std::vector<std::unique_ptr<probe>> *probes
	= objfile_probes (objfile);
      if (probes == nullptr || objfile->sect_index_text == -1)
	continue;

      for (const std::unique_ptr<probe> &p : *probes)
	if (p->get_relocated_address (objfile) == pc)
	  return bound_probe (p.get (), objfile);
    }

  return bound_probe ();
}

/* The probes of the current program space of kind SPOPS (every kind for
   the any-kind) whose provider, name and object file match the regular
   expressions (an empty one matches everything).  */

static std::vector<bound_probe>
collect_probes (const std::string &objname, const std::string &provider,
		const std::string &probe_name, const static_probe_ops *spops)
{
  std::vector<bound_probe> result;
  std::optional<compiled_regex> obj_pat, prov_pat, probe_pat;

  if (!provider.empty ())
    prov_pat.emplace (provider.c_str (), REG_NOSUB,
		      _("Invalid provider regexp"));
  if (!probe_name.empty ())
    probe_pat.emplace (probe_name.c_str (), REG_NOSUB,
		       _("Invalid probe regexp"));
  if (!objname.empty ())
    obj_pat.emplace (objname.c_str (), REG_NOSUB,
		     _("Invalid object file regexp"));

  for (objfile *objfile : current_program_space->objfiles ())
    {
      const std::vector<std::unique_ptr<probe>> *probes
	= objfile_probes (objfile);
      if (probes == nullptr)
	continue;

      if (obj_pat && obj_pat->exec (objfile_name (objfile), 0, nullptr, 0)
	  != 0)
	continue;

      for (const std::unique_ptr<probe> &p : *probes)
	{
	  if (spops != any_static_probe_ops && p->get_static_ops () != spops)
	    continue;
	  if (prov_pat
	      && prov_pat->exec (p->get_provider ().c_str (), 0, nullptr, 0)
		 != 0)
	    continue;
	  if (probe_pat
	      && probe_pat->exec (p->get_name ().c_str (), 0, nullptr, 0) != 0)
	    continue;

	  result.emplace_back (p.get (), objfile);
	}
    }

  return result;
}

/* Split the arguments of the probe commands: PROVIDER, NAME, OBJECT; a
   word is read only after a non-empty one before it.  */

static void
parse_probe_linespec (const char *str, std::string *provider,
		      std::string *probe_name, std::string *objname)
{
  *provider = extract_arg (&str);
  if (!provider->empty ())
    {
      *probe_name = extract_arg (&str);
      if (!probe_name->empty ())
	*objname = extract_arg (&str);
    }
}

/* Order of "info probes": provider, name, address, object file.  */

static bool
compare_probes (const bound_probe &a, const bound_probe &b)
{
  int v = a.prob->get_provider ().compare (b.prob->get_provider ());
  if (v != 0)
    return v < 0;

  v = a.prob->get_name ().compare (b.prob->get_name ());
  if (v != 0)
    return v < 0;

  if (a.prob->get_address () != b.prob->get_address ())
    return a.prob->get_address () < b.prob->get_address ();

  return strcmp (objfile_name (a.objfile), objfile_name (b.objfile)) < 0;
}

/* The headers of SPOPS's columns, each as wide as its widest value.  */

static void
gen_ui_out_table_header_info (const std::vector<bound_probe> &probes,
			      const static_probe_ops *spops)
{
  std::vector<struct info_probe_column> headings
    = spops->gen_info_probes_table_header ();

  for (const info_probe_column &column : headings)
    {
      size_t size_max = strlen (column.print_name);

      for (const bound_probe &probe : probes)
	{
	  if (probe.prob->get_static_ops () != spops)
	    continue;

	  std::vector<const char *> probe_fields
	    = probe.prob->gen_info_probes_table_values ();
	  vorn_assert (probe_fields.size () == headings.size ());

	  for (const char *val : probe_fields)
	    if (val != nullptr)
	      size_max = std::max (strlen (val), size_max);
	}

      current_uiout->table_header (size_max, ui_left, column.field_name,
				   column.print_name);
    }
}

/* Fill SPOPS's columns with "n/a".  */

static void
print_ui_out_not_applicables (const static_probe_ops *spops)
{
  std::vector<struct info_probe_column> headings
    = spops->gen_info_probes_table_header ();

  for (const info_probe_column &column : headings)
    current_uiout->field_string (column.field_name, _("n/a"));
}

/* The values of PROBE's kind columns.  */

static void
print_ui_out_info (probe *probe)
{
  std::vector<struct info_probe_column> headings
    = probe->get_static_ops ()->gen_info_probes_table_header ();
  std::vector<const char *> values
    = probe->gen_info_probes_table_values ();

  vorn_assert (headings.size () == values.size ());

  for (size_t ix = 0; ix < headings.size (); ++ix)
    {
      if (values[ix] == nullptr)
	current_uiout->field_skip (headings[ix].field_name);
      else
	current_uiout->field_string (headings[ix].field_name, values[ix]);
    }
}

/* The number of SPOPS's columns.  */

static int
get_number_extra_fields (const static_probe_ops *spops)
{
  return spops->gen_info_probes_table_header ().size ();
}

/* Whether PROBES has a probe of kind SPOPS.  */

static bool
exists_probe_with_spops (const std::vector<bound_probe> &probes,
			 const static_probe_ops *spops)
{
  for (const bound_probe &probe : probes)
    if (probe.prob->get_static_ops () == spops)
      return true;

  return false;
}

void
info_probes_for_spops (const char *arg, int from_tty,
		       const static_probe_ops *spops)
{
  std::string provider, probe_name, objname;
  int any_found;
  int ui_out_extra_fields = 0;
  size_t size_addr;
  size_t size_name = strlen ("Name");
  size_t size_objname = strlen ("Object");
  size_t size_provider = strlen ("Provider");
  size_t size_type = strlen ("Type");
  struct vornarch *vornarch = get_current_arch ();

  parse_probe_linespec (arg, &provider, &probe_name, &objname);

  std::vector<bound_probe> probes
    = collect_probes (objname, provider, probe_name, spops);

  if (spops == any_static_probe_ops)
    {
      for (const static_probe_ops *po : all_static_probe_ops)
	if (exists_probe_with_spops (probes, po))
	  ui_out_extra_fields += get_number_extra_fields (po);
    }
  else
    ui_out_extra_fields = get_number_extra_fields (spops);

  {
    ui_out_emit_table table_emitter (current_uiout,
				     5 + ui_out_extra_fields,
				     probes.size (), "StaticProbes");

    std::sort (probes.begin (), probes.end (), compare_probes);

    for (const bound_probe &probe : probes)
      {
	const char *probe_type = probe.prob->get_static_ops ()->type_name ();
	if (probe_type != nullptr)
	  size_type = std::max (strlen (probe_type), size_type);
	size_name = std::max (probe.prob->get_name ().size (), size_name);
	size_provider = std::max (probe.prob->get_provider ().size (),
				  size_provider);
	size_objname = std::max (strlen (objfile_name (probe.objfile)),
				 size_objname);
      }

    current_uiout->table_header (size_type, ui_left, "type", _("Type"));
    current_uiout->table_header (size_provider, ui_left, "provider",
				 _("Provider"));
    current_uiout->table_header (size_name, ui_left, "name", _("Name"));
    size_addr = vornarch_addr_bit (vornarch) == 64 ? 18 : 10;
    current_uiout->table_header (size_addr, ui_left, "addr", _("Where"));

    if (spops == any_static_probe_ops)
      {
	for (const static_probe_ops *po : all_static_probe_ops)
	  if (exists_probe_with_spops (probes, po))
	    gen_ui_out_table_header_info (probes, po);
      }
    else
      gen_ui_out_table_header_info (probes, spops);

    current_uiout->table_header (size_objname, ui_left, "object",
				 _("Object"));
    current_uiout->table_body ();

    for (const bound_probe &probe : probes)
      {
	const char *probe_type = probe.prob->get_static_ops ()->type_name ();

	ui_out_emit_tuple tuple_emitter (current_uiout, "probe");

	current_uiout->field_string ("type", probe_type);
	current_uiout->field_string ("provider", probe.prob->get_provider ());
	current_uiout->field_string ("name", probe.prob->get_name ());
	current_uiout->field_core_addr ("addr", probe.prob->get_vornarch (),
					probe.prob->get_relocated_address
					  (probe.objfile));

	if (spops == any_static_probe_ops)
	  {
	    for (const static_probe_ops *po : all_static_probe_ops)
	      {
		if (probe.prob->get_static_ops () == po)
		  print_ui_out_info (probe.prob);
		else if (exists_probe_with_spops (probes, po))
		  print_ui_out_not_applicables (po);
	      }
	  }
	else
	  print_ui_out_info (probe.prob);

	current_uiout->field_string ("object", objfile_name (probe.objfile));
	current_uiout->text ("\n");
      }

    any_found = !probes.empty ();
  }

  if (!any_found)
    current_uiout->message (_("No probes matched.\n"));
}

static void
info_probes_command (const char *arg, int from_tty)
{
  info_probes_for_spops (arg, from_tty, any_static_probe_ops);
}

/* Enable (ENABLE) or disable the probes the arguments match.  */

static void
enable_probes_1 (const char *arg, bool enable)
{
  std::string provider, probe_name, objname;

  parse_probe_linespec (arg, &provider, &probe_name, &objname);

  std::vector<bound_probe> probes
    = collect_probes (objname, provider, probe_name, any_static_probe_ops);
  if (probes.empty ())
    {
      current_uiout->message (_("No probes matched.\n"));
      return;
    }

  for (const bound_probe &probe : probes)
    {
      if (probe.prob->get_static_ops ()->can_enable ())
	{
	  if (enable)
	    {
	      probe.prob->enable ();
	      current_uiout->message (_("Probe %s:%s enabled.\n"),
				      probe.prob->get_provider ().c_str (),
				      probe.prob->get_name ().c_str ());
	    }
	  else
	    {
	      probe.prob->disable ();
	      current_uiout->message (_("Probe %s:%s disabled.\n"),
				      probe.prob->get_provider ().c_str (),
				      probe.prob->get_name ().c_str ());
	    }
	}
      else if (enable)
	current_uiout->message (_("Probe %s:%s cannot be enabled.\n"),
				probe.prob->get_provider ().c_str (),
				probe.prob->get_name ().c_str ());
      else
	current_uiout->message (_("Probe %s:%s cannot be disabled.\n"),
				probe.prob->get_provider ().c_str (),
				probe.prob->get_name ().c_str ());
    }
}

static void
enable_probes_command (const char *arg, int from_tty)
{
  enable_probes_1 (arg, true);
}

static void
disable_probes_command (const char *arg, int from_tty)
{
  enable_probes_1 (arg, false);
}

struct value *
probe_safe_evaluate_at_pc (frame_info_ptr frame, unsigned n)
{
  struct bound_probe probe = find_probe_by_pc (get_frame_pc (frame));
  if (probe.prob == nullptr)
    return nullptr;

  unsigned n_args = probe.prob->get_argument_count (get_frame_arch (frame));
  if (n >= n_args)
    return nullptr;

  return probe.prob->evaluate_argument (n, frame);
}

/* The probe-argument convenience variables: selector -1 is the count.  */

static struct value *
compute_probe_arg (struct vornarch *arch, struct internalvar *ivar,
		   void *data)
{
  int sel = (int) (uintptr_t) data;

  frame_info_ptr frame = get_selected_frame (_("No frame selected"));
  CORE_ADDR pc = get_frame_pc (frame);

  struct bound_probe pc_probe = find_probe_by_pc (pc);
  if (pc_probe.prob == nullptr)
    error (_("No probe at PC %s"), core_addr_to_string (pc));

  unsigned n_args = pc_probe.prob->get_argument_count (arch);
  if (sel == -1)
    return value_from_longest (builtin_type (arch)->builtin_int, n_args);

  vorn_assert (sel >= -1);
  if (sel >= (int) n_args)
    error (_("Invalid probe argument %d -- probe has %u arguments available"),
	   sel, n_args);

  return pc_probe.prob->evaluate_argument (sel, frame);
}

static void
compile_probe_arg (struct internalvar *ivar, struct agent_expr *expr,
		   struct axs_value *value, void *data)
{
  CORE_ADDR pc = expr->scope;
  int sel = (int) (uintptr_t) data;

  struct bound_probe pc_probe = find_probe_by_pc (pc);
  if (pc_probe.prob == nullptr)
    error (_("No probe at PC %s"), core_addr_to_string (pc));

  unsigned n_args = pc_probe.prob->get_argument_count (expr->vornarch);

  if (sel == -1)
    {
      value->kind = axs_rvalue;
      value->type = builtin_type (expr->vornarch)->builtin_int;
      ax_const_l (expr, n_args);
      return;
    }

  vorn_assert (sel >= -1);
  if (sel >= (int) n_args)
    error (_("Invalid probe argument %d -- probe has %d arguments available"),
	   sel, n_args);

  pc_probe.prob->compile_to_ax (expr, value, sel);
}

static const struct internalvar_funcs probe_funcs =
{
  compute_probe_arg,
  compile_probe_arg,
};

static cmd_list_element *info_probes_cmdlist;

cmd_list_element **
info_probes_cmdlist_get ()
{
  if (info_probes_cmdlist == nullptr)
    add_prefix_cmd ("probes", class_info, info_probes_command,
		    _("\
Show available static probes.\n\
Usage: info probes [all|TYPE [ARGS]]\n\
TYPE specifies the type of the probe, and can be one of the following:\n\
  - stap\n\
If you specify TYPE, there may be additional arguments needed by the\n\
subcommand.\n\
If you do not specify any argument, or specify `all', then the command\n\
will show information about all types of probes."),
		    &info_probes_cmdlist, 0 /* allow-unknown */, &infolist);

  return &info_probes_cmdlist;
}

void _initialize_probe ();
void
_initialize_probe ()
{
  all_static_probe_ops.push_back (any_static_probe_ops);

  create_internalvar_type_lazy ("_probe_argc", &probe_funcs,
				(void *) (uintptr_t) -1);
  for (int i = 0; i <= 11; i++)
    {
      std::string name = string_printf ("_probe_arg%d", i);
      create_internalvar_type_lazy (name.c_str (), &probe_funcs,
				    (void *) (uintptr_t) i);
    }

  add_cmd ("all", class_info, info_probes_command,
	   _("\
Show information about all type of probes."),
	   info_probes_cmdlist_get ());

  add_cmd ("probes", class_breakpoint, enable_probes_command, _("\
Enable probes.\n\
Usage: enable probes [PROVIDER [NAME [OBJECT]]]\n\
Each argument is a regular expression, used to select probes.\n\
PROVIDER matches probe provider names.\n\
NAME matches the probe names.\n\
OBJECT matches the executable or shared library name.\n\
If you do not specify any argument then the command will enable\n\
all defined probes."),
	   &enablelist);

  add_cmd ("probes", class_breakpoint, disable_probes_command, _("\
Disable probes.\n\
Usage: disable probes [PROVIDER [NAME [OBJECT]]]\n\
Each argument is a regular expression, used to select probes.\n\
PROVIDER matches probe provider names.\n\
NAME matches the probe names.\n\
OBJECT matches the executable or shared library name.\n\
If you do not specify any argument then the command will disable\n\
all defined probes."),
	   &disablelist);
}
