// Static probes of object files: the kind-independent layer over the
// probe kinds (SystemTap SDT notes, DTrace USDT), their location specs,
// lookups and commands.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vorn/defs.h"
#include "vorn/frame.h"

struct agent_expr;
struct axs_value;
struct cmd_list_element;
struct linespec_result;
struct location_spec;
struct objfile;
struct program_space;
struct symtab_and_line;
struct value;
struct vornarch;
struct static_probe_ops;

/* One column of "info probes" that a probe kind adds.  */

struct info_probe_column
{
  /* The machine-readable name.  */
  const char *field_name;
  /* The heading.  */
  const char *print_name;
};

/* One probe, owned by its object file's probe list.  */

class probe
{
public:
  probe (std::string &&name, std::string &&provider, CORE_ADDR address,
	 struct vornarch *arch)
    : m_name (std::move (name)), m_provider (std::move (provider)),
      m_address (address), m_arch (arch)
  {}

  virtual ~probe () = default;

  /* The run-time address in OBJFILE.  */
  virtual CORE_ADDR get_relocated_address (struct objfile *objfile) = 0;

  virtual unsigned get_argument_count (struct vornarch *vornarch) = 0;

  virtual bool can_evaluate_arguments () const = 0;

  /* Argument N as a value in FRAME.  */
  virtual struct value *evaluate_argument (unsigned n,
					   frame_info_ptr frame) = 0;

  /* Emit bytecode computing argument N into EXPR.  */
  virtual void compile_to_ax (struct agent_expr *expr,
			      struct axs_value *value, unsigned n) = 0;

  virtual void set_semaphore (struct objfile *objfile,
			      struct vornarch *vornarch)
  {}

  virtual void clear_semaphore (struct objfile *objfile,
				struct vornarch *vornarch)
  {}

  virtual const static_probe_ops *get_static_ops () const = 0;

  /* The kind's columns of "info probes"; a null entry is a probe without
     a value there.  */
  virtual std::vector<const char *> gen_info_probes_table_values () const
  { return {}; }

  virtual void enable () {}
  virtual void disable () {}

  const std::string &get_name () const { return m_name; }
  const std::string &get_provider () const { return m_provider; }
  CORE_ADDR get_address () const { return m_address; }
  struct vornarch *get_vornarch () const { return m_arch; }

private:
  std::string m_name;
  std::string m_provider;
  /* As recorded in the object file, not relocated.  */
  CORE_ADDR m_address;
  struct vornarch *m_arch;
};

/* A probe with the object file it was found in.  */

struct bound_probe
{
  bound_probe () = default;
  bound_probe (probe *prob_, struct objfile *objfile_)
    : prob (prob_), objfile (objfile_)
  {}

  probe *prob = nullptr;
  struct objfile *objfile = nullptr;
};

/* The operations of one probe kind.  */

struct static_probe_ops
{
  /* When the text at *LINESPECP starts with one of the kind's keywords
     and a blank, advance past them and return true.  */
  virtual bool is_linespec (const char **linespecp) const = 0;

  /* Append the kind's probes of OBJFILE to PROBES.  */
  virtual void get_probes (std::vector<std::unique_ptr<probe>> *probes,
			   struct objfile *objfile) const = 0;

  /* The name of the "Type" column, or null for the any-kind.  */
  virtual const char *type_name () const = 0;

  virtual bool can_enable () const { return false; }

  virtual std::vector<struct info_probe_column>
    gen_info_probes_table_header () const = 0;
};

/* The kind that stands for every kind ("-p", "-probe").  */
extern const struct static_probe_ops *const any_static_probe_ops;

/* The registered kinds, in registration order.  */
extern std::vector<const static_probe_ops *> all_static_probe_ops;

/* Whether the text at *LINESPECP starts with one of KEYWORDS (null-
   terminated) followed by a blank; *LINESPECP then moves past both.  */
extern bool probe_is_linespec_by_keyword (const char **linespecp,
					  const char *const *keywords);

/* The first registered kind whose keyword starts *LINESPECP (advanced
   past it), or null.  */
extern const static_probe_ops *probe_linespec_to_static_ops
  (const char **linespecp);

/* Resolve a probe spec in SEARCH_PSPACE (null: all program spaces);
   CANONICAL, when given, gets the canonical spec.  */
extern std::vector<symtab_and_line> parse_probes
  (const struct location_spec *locspec, struct program_space *search_pspace,
   struct linespec_result *canonical);

/* The probes of OBJFILE with exactly this provider and name.  */
extern std::vector<probe *> find_probes_in_objfile (struct objfile *objfile,
						     const char *provider,
						     const char *name);

/* The probe of the current program space at PC, or a null one.  */
extern struct bound_probe find_probe_by_pc (CORE_ADDR pc);

/* Argument N of the probe at FRAME's PC, or null.  */
extern struct value *probe_safe_evaluate_at_pc (frame_info_ptr frame,
						unsigned n);

/* Print the probe table for SPOPS (one kind or the any-kind).  */
extern void info_probes_for_spops (const char *arg, int from_tty,
				   const static_probe_ops *spops);

/* The sub-command list of "info probes", created on first use.  */
extern struct cmd_list_element **info_probes_cmdlist_get ();
