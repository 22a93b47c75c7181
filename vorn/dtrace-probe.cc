// DTrace USDT probes: the DOF blobs of object files read into probes with
// their is-enabled points and argument types, every index, offset, size
// and count of the blob checked against it.

#include "vorn/defs.h"

#include <elf.h>

#include "vorn/ax-vorn.h"
#include "vorn/ax.h"
#include "vorn/command.h"
#include "vorn/complaints.h"
#include "vorn/expop.h"
#include "vorn/frame.h"
#include "vorn/language.h"
#include "vorn/objfiles.h"
#include "vorn/parse.h"
#include "vorn/probe.h"
#include "vorn/ptid.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"

using namespace expr;

/* The ELF section type of DOF.  */
#define SHT_SUNW_dof 0x6ffffff4

/* DOF section types used here.  */
enum
{
  DOF_SECT_ECBDESC = 3,
  DOF_SECT_STRTAB = 8,
  DOF_SECT_PROVIDER = 15,
  DOF_SECT_PROBES = 16,
  DOF_SECT_PRARGS = 17,
  DOF_SECT_PROFFS = 18,
  DOF_SECT_PRENOFFS = 26,
};

/* Sizes of the records.  */
enum
{
  DOF_HDR_SIZE = 64,
  DOF_SEC_SIZE = 32,
  DOF_PROVIDER_SIZE = 44,
  DOF_PROBE_SIZE = 48,
};

struct dtrace_probe_arg
{
  dtrace_probe_arg (struct type *type_, std::string &&type_str_,
		    expression_up &&expr_)
    : type (type_), type_str (std::move (type_str_)),
      expr (std::move (expr_))
  {}

  struct type *type;
  std::string type_str;
  /* The parsed type text, later the argument's expression.  */
  expression_up expr;
};

struct dtrace_probe_enabler
{
  CORE_ADDR address;
};

class dtrace_static_probe_ops : public static_probe_ops
{
public:
  bool is_linespec (const char **linespecp) const override;
  void get_probes (std::vector<std::unique_ptr<probe>> *probesp,
		   struct objfile *objfile) const override;
  bool can_enable () const override { return true; }
  const char *type_name () const override;
  std::vector<struct info_probe_column> gen_info_probes_table_header
    () const override;
};

static const dtrace_static_probe_ops dtrace_static_probe_ops_instance;

class dtrace_probe : public probe
{
public:
  dtrace_probe (std::string &&name, std::string &&provider,
		CORE_ADDR address, struct vornarch *arch,
		std::vector<dtrace_probe_arg> &&args,
		std::vector<dtrace_probe_enabler> &&enablers)
    : probe (std::move (name), std::move (provider), address, arch),
      m_args (std::move (args)),
      m_enablers (std::move (enablers)),
      m_args_expr_built (false)
  {}

  CORE_ADDR get_relocated_address (struct objfile *objfile) override;
  unsigned get_argument_count (struct vornarch *vornarch) override;
  bool can_evaluate_arguments () const override;
  struct value *evaluate_argument (unsigned n, frame_info_ptr frame) override;
  void compile_to_ax (struct agent_expr *expr, struct axs_value *value,
		      unsigned n) override;
  const static_probe_ops *get_static_ops () const override;
  std::vector<const char *> gen_info_probes_table_values () const override;
  void enable () override;
  void disable () override;

  /* Every is-enabled point is switched on.  */
  bool is_enabled () const;

private:
  struct dtrace_probe_arg *get_arg_by_number (unsigned n,
					      struct vornarch *vornarch);
  void build_arg_exprs (struct vornarch *vornarch);

  std::vector<dtrace_probe_arg> m_args;
  std::vector<dtrace_probe_enabler> m_enablers;
  bool m_args_expr_built;
};

/* A DOF blob with reads checked against its size.  */

class dof_reader
{
public:
  dof_reader (const vorn_byte *data, size_t size)
    : m_data (data), m_size (size)
  {}

  size_t size () const { return m_size; }

  /* Whether [OFFSET, OFFSET + LEN) lies inside the blob.  */
  bool in_bounds (ULONGEST offset, ULONGEST len) const
  {
    return offset <= m_size && len <= m_size - offset;
  }

  bool big_endian () const { return m_data[5] == 2; }

  /* The unsigned field of LEN bytes at OFFSET; the caller checked it.  */
  ULONGEST get (ULONGEST offset, int len) const
  {
    ULONGEST value = 0;
    for (int i = 0; i < len; ++i)
      {
	int shift = big_endian () ? (len - 1 - i) * 8 : i * 8;
	value |= (ULONGEST) m_data[offset + i] << shift;
      }
    return value;
  }

  const vorn_byte *at (ULONGEST offset) const { return m_data + offset; }

private:
  const vorn_byte *m_data;
  size_t m_size;
};

/* One section header of the blob.  */

struct dof_section
{
  uint32_t type;
  uint32_t entsize;
  ULONGEST offset;
  ULONGEST size;
};

/* Everything a DOF walk needs, with the complaint of a malformed one.  */

struct dof_context
{
  const dof_reader &dof;
  struct objfile *objfile;
  const char *section_name;
  ULONGEST secoff;
  ULONGEST secsize;
  ULONGEST secnum;

  [[nodiscard]] bool bad () const
  {
    complaint (_("skipping section '%s' which does not contain valid DOF "
		 "data."), section_name);
    return false;
  }

  /* Section header INDEX, inside the blob with its contents.  */
  bool section (ULONGEST index, dof_section *out) const
  {
    if (index >= secnum || index > (~(ULONGEST) 0 - secoff) / secsize)
      return bad ();
    ULONGEST hdr = secoff + index * secsize;
    if (!dof.in_bounds (hdr, DOF_SEC_SIZE))
      return bad ();
    out->type = dof.get (hdr, 4);
    out->entsize = dof.get (hdr + 12, 4);
    out->offset = dof.get (hdr + 16, 8);
    out->size = dof.get (hdr + 24, 8);
    if (!dof.in_bounds (out->offset, out->size))
      return bad ();
    return true;
  }
};

/* The NUL-terminated string at OFFSET of STRTAB, or null when it does not
   end inside the table.  */

static const char *
dof_string (const dof_reader &dof, const dof_section &strtab, ULONGEST offset)
{
  if (offset >= strtab.size)
    return nullptr;
  const char *s = (const char *) dof.at (strtab.offset + offset);
  if (memchr (s, '\0', strtab.size - offset) == nullptr)
    return nullptr;
  return s;
}

/* The probes of one probe entry at ENTRY of PROBES.  */

static bool
dtrace_process_dof_probe (const dof_context &ctx, ULONGEST entry,
			  const dof_section &strtab,
			  const dof_section &offtab,
			  const dof_section &eofftab,
			  const dof_section &argtab,
			  const char *provider_name,
			  std::vector<std::unique_ptr<probe>> *probesp)
{
  const dof_reader &dof = ctx.dof;
  struct vornarch *vornarch = ctx.objfile->arch ();

  ULONGEST base = dof.get (entry, 8);
  ULONGEST name_off = dof.get (entry + 12, 4);
  ULONGEST nargv = dof.get (entry + 16, 4);
  ULONGEST offidx = dof.get (entry + 28, 4);
  unsigned nargc = dof.get (entry + 32, 1);
  unsigned noffs = dof.get (entry + 34, 2);
  ULONGEST enoffidx = dof.get (entry + 36, 4);
  unsigned nenoffs = dof.get (entry + 40, 2);

  if (noffs == 0)
    return true;

  const char *name = dof_string (dof, strtab, name_off);
  if (name == nullptr)
    return ctx.bad ();

  /* The is-enabled points.  */
  std::vector<dtrace_probe_enabler> enablers;
  for (unsigned i = 0; i < nenoffs; i++)
    {
      ULONGEST at = (enoffidx + i) * 4;
      if (at + 4 > eofftab.size)
	return ctx.bad ();
      enablers.push_back ({base + dof.get (eofftab.offset + at, 4)});
    }

  /* The argument types, read once for every offset of the entry.  */
  std::vector<std::pair<std::string, struct type *>> arg_types;
  ULONGEST p = nargv;
  for (unsigned j = 0; j < nargc; j++)
    {
      const char *type_str = dof_string (dof, strtab, p);
      if (type_str == nullptr)
	return ctx.bad ();
      p += strlen (type_str) + 1;

      struct type *type = builtin_type (vornarch)->builtin_long;
      try
	{
	  expression_up expr
	    = parse_expression_with_language (type_str, language_c);
	  if (expr != nullptr && expr->first_opcode () == OP_TYPE)
	    type = (static_cast<type_operation *> (expr->op.get ())
		    ->get_type ());
	}
      catch (const vorn_exception_error &ex)
	{
	  /* A text that is no type leaves the argument a long.  */
	}
      arg_types.emplace_back (type_str, type);
    }

  for (unsigned i = 0; i < noffs; i++)
    {
      ULONGEST at = (offidx + i) * 4;
      if (at + 4 > offtab.size)
	return ctx.bad ();
      CORE_ADDR address = base + dof.get (offtab.offset + at, 4);

      std::vector<dtrace_probe_arg> args;
      for (const auto &a : arg_types)
	{
	  expression_up expr;
	  try
	    {
	      expr = parse_expression_with_language (a.first.c_str (),
						     language_c);
	    }
	  catch (const vorn_exception_error &ex)
	    {
	    }
	  args.emplace_back (a.second, std::string (a.first),
			     std::move (expr));
	}

      std::vector<dtrace_probe_enabler> probe_enablers (enablers);
      probesp->emplace_back (new dtrace_probe (std::string (name),
					       std::string (provider_name),
					       address, vornarch,
					       std::move (args),
					       std::move (probe_enablers)));
    }

  return true;
}

/* The probes of the DOF blob of section SECTION_NAME.  */

static void
dtrace_process_dof (const char *section_name, struct objfile *objfile,
		    std::vector<std::unique_ptr<probe>> *probesp,
		    const vorn_byte *data, size_t size)
{
  dof_reader dof (data, size);

  if (size < DOF_HDR_SIZE
      || data[0] != 0x7f || data[1] != 'D' || data[2] != 'O'
      || data[3] != 'F'
      || (data[5] != 1 && data[5] != 2))
    {
      complaint (_("skipping section '%s' which does not contain valid DOF "
		   "data."), section_name);
      return;
    }

  dof_context ctx { dof, objfile, section_name,
		    dof.get (32, 8), dof.get (24, 4), dof.get (28, 4) };

  /* Section headers are at least as big as the fields read.  */
  if (ctx.secsize < DOF_SEC_SIZE)
    {
      (void) ctx.bad ();
      return;
    }

  /* An enabling is no provider description.  */
  for (ULONGEST i = 0; i < ctx.secnum; i++)
    {
      dof_section sec;
      if (!ctx.section (i, &sec))
	return;
      if (sec.type == DOF_SECT_ECBDESC)
	return;
    }

  for (ULONGEST i = 0; i < ctx.secnum; i++)
    {
      dof_section sec;
      if (!ctx.section (i, &sec))
	return;
      if (sec.type != DOF_SECT_PROVIDER)
	continue;

      if (sec.size < DOF_PROVIDER_SIZE)
	{
	  (void) ctx.bad ();
	  return;
	}

      ULONGEST prov = sec.offset;
      dof_section strtab, probes, args, offs, enoffs;
      if (!ctx.section (dof.get (prov, 4), &strtab)
	  || !ctx.section (dof.get (prov + 4, 4), &probes)
	  || !ctx.section (dof.get (prov + 8, 4), &args)
	  || !ctx.section (dof.get (prov + 12, 4), &offs)
	  || !ctx.section (dof.get (prov + 40, 4), &enoffs))
	return;

      if (probes.entsize < DOF_PROBE_SIZE)
	{
	  (void) ctx.bad ();
	  return;
	}

      const char *provider_name = dof_string (dof, strtab,
					      dof.get (prov + 16, 4));
      if (provider_name == nullptr)
	{
	  (void) ctx.bad ();
	  return;
	}

      /* A broken entry is skipped with its complaint; the others
	 count.  */
      ULONGEST nprobes = probes.size / probes.entsize;
      for (ULONGEST j = 0; j < nprobes; j++)
	dtrace_process_dof_probe (ctx, probes.offset + j * probes.entsize,
				  strtab, offs, enoffs, args, provider_name,
				  probesp);
    }
}

/* The names of OBJFILE's sections of ELF type SHT_SUNW_dof, from the
   section header table of its file.  */

static std::vector<std::string>
dof_section_names (bfd *abfd)
{
  std::vector<std::string> names;
  unsigned char ident[EI_NIDENT];

  if (bfd_seek (abfd, 0, SEEK_SET) != 0
      || bfd_bread (ident, sizeof ident, abfd) != sizeof ident
      || memcmp (ident, ELFMAG, SELFMAG) != 0)
    return names;

  bool is64 = ident[EI_CLASS] == ELFCLASS64;
  bool big = ident[EI_DATA] == ELFDATA2MSB;
  auto get = [&] (const unsigned char *p, int len)
    {
      ULONGEST v = 0;
      for (int i = 0; i < len; ++i)
	v |= (ULONGEST) p[i] << ((big ? len - 1 - i : i) * 8);
      return v;
    };

  unsigned char ehdr[sizeof (Elf64_Ehdr)];
  size_t ehdr_size = is64 ? sizeof (Elf64_Ehdr) : sizeof (Elf32_Ehdr);
  if (bfd_seek (abfd, 0, SEEK_SET) != 0
      || bfd_bread (ehdr, ehdr_size, abfd) != ehdr_size)
    return names;

  ULONGEST shoff = is64 ? get (ehdr + 40, 8) : get (ehdr + 32, 4);
  unsigned shentsize = get (ehdr + (is64 ? 58 : 46), 2);
  unsigned shnum = get (ehdr + (is64 ? 60 : 48), 2);
  unsigned shstrndx = get (ehdr + (is64 ? 62 : 50), 2);
  size_t min_entsize = is64 ? sizeof (Elf64_Shdr) : sizeof (Elf32_Shdr);
  if (shoff == 0 || shentsize < min_entsize || shstrndx >= shnum)
    return names;

  std::vector<unsigned char> shdrs ((size_t) shnum * shentsize);
  if (bfd_seek (abfd, shoff, SEEK_SET) != 0
      || bfd_bread (shdrs.data (), shdrs.size (), abfd) != shdrs.size ())
    return names;

  auto field = [&] (unsigned idx, int off64, int off32, int len64, int len32)
    {
      const unsigned char *h = shdrs.data () + (size_t) idx * shentsize;
      return is64 ? get (h + off64, len64) : get (h + off32, len32);
    };

  /* The section-name string table.  */
  ULONGEST stroff = field (shstrndx, 24, 16, 8, 4);
  ULONGEST strsize = field (shstrndx, 32, 20, 8, 4);
  if (strsize == 0 || strsize > (1u << 24))
    return names;
  std::vector<char> strtab (strsize);
  if (bfd_seek (abfd, stroff, SEEK_SET) != 0
      || bfd_bread (strtab.data (), strsize, abfd) != strsize)
    return names;
  strtab.back () = '\0';

  for (unsigned i = 0; i < shnum; i++)
    {
      ULONGEST name = field (i, 0, 0, 4, 4);
      ULONGEST type = field (i, 4, 4, 4, 4);
      if (type == SHT_SUNW_dof && name < strsize)
	names.emplace_back (strtab.data () + name);
    }

  return names;
}

bool
dtrace_static_probe_ops::is_linespec (const char **linespecp) const
{
  static const char *const keywords[] = { "-pdtrace", "-probe-dtrace",
					  nullptr };

  return probe_is_linespec_by_keyword (linespecp, keywords);
}

void
dtrace_static_probe_ops::get_probes
  (std::vector<std::unique_ptr<probe>> *probesp,
   struct objfile *objfile) const
{
  bfd *abfd = objfile->obfd.get ();

  if (objfile->separate_debug_objfile_backlink != nullptr || abfd == nullptr
      || bfd_get_flavour (abfd) != bfd_target_elf_flavour)
    return;

  for (const std::string &name : dof_section_names (abfd))
    {
      asection *sect = bfd_get_section_by_name (abfd, name.c_str ());
      if (sect == nullptr)
	continue;

      bfd_byte *dof = nullptr;
      if (!bfd_malloc_and_get_section (abfd, sect, &dof))
	{
	  complaint (_("could not obtain the contents of"
		       "section '%s' in objfile `%s'."),
		     bfd_section_name (sect), bfd_get_filename (abfd));
	  continue;
	}

      dtrace_process_dof (bfd_section_name (sect), objfile, probesp, dof,
			  bfd_section_size (sect));
      free (dof);
    }
}

const char *
dtrace_static_probe_ops::type_name () const
{
  return "dtrace";
}

std::vector<struct info_probe_column>
dtrace_static_probe_ops::gen_info_probes_table_header () const
{
  struct info_probe_column dtrace_probe_column;

  dtrace_probe_column.field_name = "enabled";
  dtrace_probe_column.print_name = _("Enabled");

  return std::vector<struct info_probe_column> { dtrace_probe_column };
}

void
dtrace_probe::build_arg_exprs (struct vornarch *vornarch)
{
  size_t argc = 0;
  m_args_expr_built = true;

  for (dtrace_probe_arg &arg : m_args)
    {
      /* The argument by the calling convention, in its type.  */
      expr_builder builder (current_language, vornarch);
      operation_up op = vornarch_dtrace_parse_probe_argument (vornarch,
							      argc);
      if (arg.type != nullptr)
	op = operation_up (new unop_cast_operation (std::move (op),
						    arg.type));
      builder.set_operation (std::move (op));
      arg.expr = builder.release ();
      ++argc;
    }
}

struct dtrace_probe_arg *
dtrace_probe::get_arg_by_number (unsigned n, struct vornarch *vornarch)
{
  if (!m_args_expr_built)
    build_arg_exprs (vornarch);

  if (n >= m_args.size ())
    internal_error (_("Probe '%s' has %d arguments, but VORN is requesting\n"
		      "argument %u.  This should not happen.  Please\n"
		      "report this bug."),
		    get_name ().c_str (), (int) m_args.size (), n);

  return &m_args[n];
}

bool
dtrace_probe::is_enabled () const
{
  struct vornarch *vornarch = get_vornarch ();

  for (const dtrace_probe_enabler &enabler : m_enablers)
    if (!vornarch_dtrace_probe_is_enabled (vornarch, enabler.address))
      return false;

  return true;
}

CORE_ADDR
dtrace_probe::get_relocated_address (struct objfile *objfile)
{
  return get_address () + objfile->text_section_offset ();
}

unsigned
dtrace_probe::get_argument_count (struct vornarch *vornarch)
{
  return m_args.size ();
}

bool
dtrace_probe::can_evaluate_arguments () const
{
  return vornarch_dtrace_parse_probe_argument_p (get_vornarch ());
}

struct value *
dtrace_probe::evaluate_argument (unsigned n, frame_info_ptr frame)
{
  struct dtrace_probe_arg *arg = get_arg_by_number (n, get_frame_arch (frame));
  return arg->expr->evaluate (arg->type);
}

void
dtrace_probe::compile_to_ax (struct agent_expr *expr, struct axs_value *value,
			     unsigned n)
{
  struct dtrace_probe_arg *arg = get_arg_by_number (n, expr->vornarch);

  arg->expr->op->generate_ax (arg->expr.get (), expr, value);

  require_rvalue (expr, value);
  value->type = arg->type;
}

const static_probe_ops *
dtrace_probe::get_static_ops () const
{
  return &dtrace_static_probe_ops_instance;
}

std::vector<const char *>
dtrace_probe::gen_info_probes_table_values () const
{
  const char *val = nullptr;

  if (m_enablers.empty ())
    val = "always";
  else if (!vornarch_dtrace_probe_is_enabled_p (get_vornarch ()))
    val = "unknown";
  else
    {
      /* A probe whose code cannot be read is listed all the same.  */
      try
	{
	  val = is_enabled () ? "yes" : "no";
	}
      catch (const vorn_exception_error &ex)
	{
	  if (ex.error != MEMORY_ERROR)
	    throw;
	  val = "unknown";
	}
    }

  return std::vector<const char *> { val };
}

void
dtrace_probe::enable ()
{
  struct vornarch *vornarch = get_vornarch ();

  if (inferior_ptid == null_ptid)
    error (_("No inferior running"));

  if (!m_enablers.empty () && vornarch_dtrace_probe_is_enabled_p (vornarch)
      && is_enabled ())
    return;

  for (const dtrace_probe_enabler &enabler : m_enablers)
    if (vornarch_dtrace_enable_probe_p (vornarch))
      vornarch_dtrace_enable_probe (vornarch, enabler.address);
}

void
dtrace_probe::disable ()
{
  struct vornarch *vornarch = get_vornarch ();

  if (inferior_ptid == null_ptid)
    error (_("No inferior running"));

  if (m_enablers.empty ())
    error (_("Probe %s:%s cannot be disabled: no enablers."),
	   get_provider ().c_str (), get_name ().c_str ());

  if (vornarch_dtrace_probe_is_enabled_p (vornarch) && !is_enabled ())
    return;

  for (const dtrace_probe_enabler &enabler : m_enablers)
    if (vornarch_dtrace_disable_probe_p (vornarch))
      vornarch_dtrace_disable_probe (vornarch, enabler.address);
}

static void
info_probes_dtrace_command (const char *arg, int from_tty)
{
  info_probes_for_spops (arg, from_tty, &dtrace_static_probe_ops_instance);
}

void _initialize_dtrace_probe ();
void
_initialize_dtrace_probe ()
{
  all_static_probe_ops.push_back (&dtrace_static_probe_ops_instance);

  add_cmd ("dtrace", class_info, info_probes_dtrace_command,
	   _("\
Show information about DTrace static probes.\n\
Usage: info probes dtrace [PROVIDER [NAME [OBJECT]]]\n\
Each argument is a regular expression, used to select probes.\n\
PROVIDER matches probe provider names.\n\
NAME matches the probe names.\n\
OBJECT matches the executable or shared library name."),
	   info_probes_cmdlist_get ());
}
