// The core-file target: a process image saved in an ELF core file, read
// through the object-file library.  Memory comes from the core's sections
// (then from the executable beneath), registers from its register notes,
// threads from its register sections.

#include "vorn/defs.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "vorn/arch-utils.h"
#include "vorn/bfd-elfcore.h"
#include "vorn/build-id.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-style.h"
#include "vorn/completer.h"
#include "vorn/corefile.h"
#include "vorn/debuginfod-support.h"
#include "vorn/exec.h"
#include "vorn/frame.h"
#include "vorn/infcmd.h"
#include "vorn/inferior.h"
#include "vorn/infrun.h"
#include "vorn/memrange.h"
#include "vorn/memtag.h"
#include "vorn/process-stratum-target.h"
#include "vorn/progspace.h"
#include "vorn/regcache.h"
#include "vorn/regset.h"
#include "vorn/solib.h"
#include "vorn/symfile.h"
#include "vorn/target-descriptions.h"
#include "vorn/thread.h"
#include "vorn/top.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vorn/value.h"
#include "vorn/vorn_bfd.h"
#include "vorn/vornarch.h"
#include "vorn/xml-tdesc.h"
#include "vornsupport/filestuff.h"
#include "vornsupport/pathstuff.h"
#include "vornsupport/print-utils.h"

namespace {

const target_info core_target_info = {
  "core",
  N_("Local core dump file"),
  N_("Use a core file as a target.\n\
Specify the filename of the core file.")
};

class core_target final : public process_stratum_target
{
public:
  core_target ();

  const target_info &info () const override { return core_target_info; }

  void close () override;
  void detach (inferior *inf, int from_tty) override;
  void fetch_registers (struct regcache *regcache, int regno) override;
  void files_info () override;
  bool thread_alive (ptid_t ptid) override { return true; }
  std::string pid_to_str (ptid_t ptid) override;
  const char *thread_name (thread_info *thr) override;

  bool has_all_memory () override { return true; }
  bool has_memory () override;
  bool has_stack () override;
  bool has_registers () override;
  bool has_execution (inferior *inf) override { return false; }

  enum target_xfer_status xfer_partial
    (enum target_object object, const char *annex, vorn_byte *readbuf,
     const vorn_byte *writebuf, ULONGEST offset, ULONGEST len,
     ULONGEST *xfered_len) override;
  const struct target_desc *read_description () override;
  bool info_proc (const char *args, enum info_proc_what request) override;

  bool supports_memory_tagging () override;
  bool fetch_memtags (CORE_ADDR address, size_t len, vorn::byte_vector &tags,
		      int type) override;

  struct vornarch *core_vornarch () { return m_core_vornarch; }

  /* Read register set section NAME of the regcache's thread into
     REGCACHE.  */
  void get_core_register_section (struct regcache *regcache,
				  const struct regset *regset,
				  const char *name, int section_min_size,
				  const char *human_name, bool required);

  /* "maintenance print core-file-backed-mappings".  */
  void info_proc_mappings (struct vornarch *vornarch);

private:
  void clear_core ();
  void build_file_mappings ();
  enum target_xfer_status xfer_memory_via_mappings
    (vorn_byte *readbuf, const vorn_byte *writebuf, ULONGEST offset,
     ULONGEST len, ULONGEST *xfered_len);
  enum target_xfer_status xfer_section (const char *name,
					const char *warning_text,
					vorn_byte *readbuf,
					const vorn_byte *writebuf,
					ULONGEST offset, ULONGEST len,
					ULONGEST *xfered_len);

  target_section_table m_core_section_table;
  target_section_table m_core_file_mappings;
  std::vector<mem_range> m_core_unavailable_mappings;
  struct vornarch *m_core_vornarch = nullptr;
};

core_target::core_target ()
{
  bfd *cbfd = current_program_space->core_bfd ();

  m_core_vornarch = vornarch_from_bfd (cbfd);

  /* A description the core carries decides the variant.  */
  const struct target_desc *tdesc = read_description ();
  if (tdesc != nullptr)
    {
      struct vornarch_info info;
      info.abfd = cbfd;
      info.target_desc = tdesc;
      struct vornarch *arch = vornarch_find_by_info (info);
      if (arch != nullptr)
	m_core_vornarch = arch;
    }

  if (m_core_vornarch == nullptr
      || !vornarch_iterate_over_regset_sections_p (m_core_vornarch))
    error (_("\"%s\": Core file format not supported"),
	   bfd_get_filename (cbfd));

  m_core_section_table = build_section_table (cbfd);
  build_file_mappings ();
}

void
core_target::build_file_mappings ()
{
  bfd *cbfd = current_program_space->core_bfd ();
  std::unordered_map<std::string, bfd *> bfd_map;
  std::unordered_set<std::string> unavailable_paths;

  vornarch_read_core_file_mappings
    (m_core_vornarch, cbfd,
     [&] (ULONGEST count) {},
     [&] (int num, ULONGEST start, ULONGEST end, ULONGEST file_ofs,
	  const char *filename, const bfd_build_id *build_id)
       {
	 vorn_assert (filename != nullptr);
	 int length = end - start;

	 if (unavailable_paths.count (filename) != 0)
	   {
	     m_core_unavailable_mappings.emplace_back (start, length);
	     return;
	   }

	 bfd *bfd = bfd_map[filename];
	 if (bfd == nullptr)
	   {
	     /* The system-root rules find the file, and drop a "target:"
		prefix.  */
	     vorn::unique_xmalloc_ptr<char> expanded_fname
	       = exec_file_find (filename, nullptr);
	     if (expanded_fname == nullptr)
	       {
		 m_core_unavailable_mappings.emplace_back (start, length);
		 unavailable_paths.insert (filename);
		 warning (_("Can't open file %s during file-backed mapping "
			    "note processing"),
			  filename);
		 return;
	       }

	     /* Outside the sharing cache: the library's reader opens the
		same file as an object file, which this raw view is not.  */
	     vorn_bfd_ref_ptr opened = vorn_bfd_openr (expanded_fname.get (),
						       "binary");
	     if (opened == nullptr
		 || !bfd_check_format (opened.get (), bfd_object))
	       {
		 m_core_unavailable_mappings.emplace_back (start, length);
		 unavailable_paths.insert (filename);
		 warning (_("Can't open file %s which was expanded to %s "
			    "during file-backed mapping note processing"),
			  filename, expanded_fname.get ());
		 return;
	       }
	     bfd = opened.get ();
	     /* The mapped file lives exactly as long as the core.  */
	     vorn_bfd_record_inclusion (cbfd, bfd);
	     bfd_map[filename] = bfd;
	   }

	 asection *sec = bfd_make_section_anyway (bfd, "load");
	 if (sec == nullptr)
	   error (_("Can't make section"));
	 sec->filepos = file_ofs;
	 bfd_set_section_flags (sec, SEC_READONLY | SEC_HAS_CONTENTS);
	 bfd_set_section_size (sec, end - start);
	 bfd_set_section_vma (sec, start);
	 bfd_set_section_lma (sec, start);
	 bfd_set_section_alignment (sec, 2);

	 m_core_file_mappings.emplace_back (start, end, sec);

	 /* The library of this soname is then checked against the build
	    id the core holds for it.  */
	 if (build_id != nullptr)
	   {
	     vorn::unique_xmalloc_ptr<char> soname
	       = vorn_bfd_read_elf_soname (bfd_get_filename (bfd));
	     if (soname != nullptr)
	       set_cbfd_soname_build_id (current_program_space->cbfd,
					 soname.get (), build_id);
	   }
       });

  normalize_mem_ranges (&m_core_unavailable_mappings);
}

void
core_target::clear_core ()
{
  if (current_program_space->core_bfd () == nullptr)
    return;

  switch_to_no_thread ();
  exit_inferior_silent (current_inferior ());

  /* The libraries go while the core they were read from is still
     open.  */
  clear_solib ();

  current_program_space->cbfd.reset (nullptr);
}

void
core_target::close ()
{
  clear_core ();
  delete this;
}

void
core_target::detach (inferior *inf, int from_tty)
{
  /* The target may still be referenced elsewhere: the core goes now,
     the target when its last reference does.  */
  clear_core ();
  inf->unpush_target (this);

  /* The core's registers (its XSAVE features, say) are not the next
     program's.  */
  target_clear_description ();

  registers_changed ();
  reinit_frame_cache ();
  if (from_tty)
    vorn_printf (_("No core file now.\n"));
}

bool
core_target::has_memory ()
{
  return current_program_space->core_bfd () != nullptr;
}

bool
core_target::has_stack ()
{
  return current_program_space->core_bfd () != nullptr;
}

bool
core_target::has_registers ()
{
  return current_program_space->core_bfd () != nullptr;
}

void
core_target::files_info ()
{
  print_section_info (&m_core_section_table,
		      current_program_space->core_bfd ());
}

std::string
core_target::pid_to_str (ptid_t ptid)
{
  if (m_core_vornarch != nullptr
      && vornarch_core_pid_to_str_p (m_core_vornarch))
    return vornarch_core_pid_to_str (m_core_vornarch, ptid);

  if (ptid.lwp_p ())
    return normal_pid_to_str (ptid_t (ptid.lwp ()));

  inferior *inf = find_inferior_ptid (this, ptid);
  if (inf != nullptr && !inf->fake_pid_p)
    return normal_pid_to_str (ptid);

  return "<main task>";
}

const char *
core_target::thread_name (thread_info *thr)
{
  if (m_core_vornarch != nullptr
      && vornarch_core_thread_name_p (m_core_vornarch))
    return vornarch_core_thread_name (m_core_vornarch, thr);
  return nullptr;
}

/* Registers.  */

void
core_target::get_core_register_section (struct regcache *regcache,
					const struct regset *regset,
					const char *name,
					int section_min_size,
					const char *human_name,
					bool required)
{
  vorn_assert (regset != nullptr);

  ptid_t ptid = regcache->ptid ();
  vorn_assert (ptid != minus_one_ptid);

  std::string section_name
    = (ptid.lwp () != 0
       ? string_printf ("%s/%ld", name, ptid.lwp ())
       : std::string (name));

  bfd *cbfd = current_program_space->core_bfd ();
  asection *section = bfd_get_section_by_name (cbfd, section_name.c_str ());
  if (section == nullptr)
    {
      if (required)
	warning (_("Couldn't find %s registers in core file."), human_name);
      return;
    }

  size_t size = bfd_section_size (section);
  if (size < (size_t) section_min_size)
    {
      warning (_("Section `%s' in core file too small."),
	       section_name.c_str ());
      return;
    }
  bool variable_size = (regset->flags & REGSET_VARIABLE_SIZE) != 0;
  if (size != (size_t) section_min_size && !variable_size)
    warning (_("Unexpected size of section `%s' in core file."),
	     section_name.c_str ());

  vorn::byte_vector contents (size);
  if (!bfd_get_section_contents (cbfd, section, contents.data (), 0, size))
    {
      warning (_("Couldn't read %s registers from `%s' section in core "
		 "file."),
	       human_name, section_name.c_str ());
      return;
    }

  regset->supply_regset (regset, regcache, -1, contents.data (), size);
}

struct get_core_registers_cb_data
{
  core_target *target;
  struct regcache *regcache;
};

static void
get_core_registers_cb (const char *sect_name, int supply_size,
		       int collect_size, const struct regset *regset,
		       const char *human_name, void *cb_data)
{
  vorn_assert (regset != nullptr);

  auto *data = (get_core_registers_cb_data *) cb_data;
  bool variable_size = (regset->flags & REGSET_VARIABLE_SIZE) != 0;
  if (!variable_size)
    vorn_assert (supply_size == collect_size);

  bool required = false;
  if (strcmp (sect_name, ".reg") == 0)
    {
      required = true;
      if (human_name == nullptr)
	human_name = "general-purpose";
    }
  else if (strcmp (sect_name, ".reg2") == 0)
    {
      if (human_name == nullptr)
	human_name = "floating-point";
    }

  data->target->get_core_register_section (data->regcache, regset,
					   sect_name, supply_size,
					   human_name, required);
}

void
core_target::fetch_registers (struct regcache *regcache, int regno)
{
  if (!vornarch_iterate_over_regset_sections_p (m_core_vornarch))
    {
      vorn_printf (vorn_stderr,
		   "Can't fetch registers from this type of core file\n");
      return;
    }

  struct vornarch *arch = regcache->arch ();
  get_core_registers_cb_data data = { this, regcache };
  vornarch_iterate_over_regset_sections (arch, get_core_registers_cb,
					 (void *) &data, nullptr);

  /* What no section supplied does not exist in this core.  */
  for (int i = 0; i < vornarch_num_regs (arch); i++)
    if (regcache->get_register_status (i) == REG_UNKNOWN)
      regcache->raw_supply (i, nullptr);
}

/* Memory and the other objects.  */

enum target_xfer_status
core_target::xfer_memory_via_mappings (vorn_byte *readbuf,
				       const vorn_byte *writebuf,
				       ULONGEST offset, ULONGEST len,
				       ULONGEST *xfered_len)
{
  enum target_xfer_status xfer_status
    = section_table_xfer_memory_partial (readbuf, writebuf, offset, len,
					 xfered_len, m_core_file_mappings);
  if (xfer_status == TARGET_XFER_OK || m_core_unavailable_mappings.empty ())
    return xfer_status;

  /* The parts of mappings whose files moved may still be in the
     executable's own sections.  */
  for (const mem_range &r : m_core_unavailable_mappings)
    if (address_in_mem_range (offset, &r))
      {
	ULONGEST range_end = r.start + r.length;
	if (offset + len > range_end)
	  len = range_end - offset;
	return this->beneath ()->xfer_partial (TARGET_OBJECT_MEMORY, nullptr,
					       readbuf, writebuf, offset, len,
					       xfered_len);
      }
  return xfer_status;
}

/* Read the whole-object section NAME from OFFSET; WARNING_TEXT when it
   cannot be read.  */

enum target_xfer_status
core_target::xfer_section (const char *name, const char *warning_text,
			   vorn_byte *readbuf, const vorn_byte *writebuf,
			   ULONGEST offset, ULONGEST len,
			   ULONGEST *xfered_len)
{
  if (writebuf != nullptr)
    return TARGET_XFER_E_IO;

  asection *section
    = bfd_get_section_by_name (current_program_space->core_bfd (), name);
  if (section == nullptr)
    return TARGET_XFER_E_IO;

  ULONGEST size = bfd_section_size (section);
  if (offset >= size)
    return TARGET_XFER_EOF;
  size -= offset;
  if (size > len)
    size = len;
  if (size == 0)
    return TARGET_XFER_EOF;

  if (!bfd_get_section_contents (current_program_space->core_bfd (),
				 section, readbuf, (file_ptr) offset, size))
    {
      warning ("%s", warning_text);
      return TARGET_XFER_E_IO;
    }
  *xfered_len = size;
  return TARGET_XFER_OK;
}

enum target_xfer_status
core_target::xfer_partial (enum target_object object, const char *annex,
			   vorn_byte *readbuf, const vorn_byte *writebuf,
			   ULONGEST offset, ULONGEST len, ULONGEST *xfered_len)
{
  switch (object)
    {
    case TARGET_OBJECT_MEMORY:
      {
	enum target_xfer_status xfer_status
	  = section_table_xfer_memory_partial
	      (readbuf, writebuf, offset, len, xfered_len,
	       m_core_section_table,
	       [] (const struct target_section *s)
		 {
		   return ((s->the_bfd_section->flags & SEC_HAS_CONTENTS)
			   != 0);
		 });
	if (xfer_status == TARGET_XFER_OK)
	  return xfer_status;

	if (!m_core_file_mappings.empty ()
	    || !m_core_unavailable_mappings.empty ())
	  xfer_status = xfer_memory_via_mappings (readbuf, writebuf, offset,
						  len, xfered_len);
	else
	  xfer_status = this->beneath ()->xfer_partial (object, annex,
							readbuf, writebuf,
							offset, len,
							xfered_len);
	if (xfer_status == TARGET_XFER_OK)
	  return xfer_status;

	/* Sections without contents read as zeros.  */
	return section_table_xfer_memory_partial
	  (readbuf, writebuf, offset, len, xfered_len,
	   m_core_section_table,
	   [] (const struct target_section *s)
	     {
	       return (s->the_bfd_section->flags & SEC_HAS_CONTENTS) == 0;
	     });
      }

    case TARGET_OBJECT_AUXV:
      return xfer_section (".auxv",
			   _("Couldn't read NT_AUXV note in core file."),
			   readbuf, writebuf, offset, len, xfered_len);

    case TARGET_OBJECT_WCOOKIE:
      return xfer_section (".wcookie",
			   _("Couldn't read StackGhost cookie in core file."),
			   readbuf, writebuf, offset, len, xfered_len);

    case TARGET_OBJECT_LIBRARIES:
    case TARGET_OBJECT_LIBRARIES_AIX:
      {
	bool aix = object == TARGET_OBJECT_LIBRARIES_AIX;
	if (aix ? !vornarch_core_xfer_shared_libraries_aix_p (m_core_vornarch)
		: !vornarch_core_xfer_shared_libraries_p (m_core_vornarch))
	  return TARGET_XFER_E_IO;
	if (writebuf != nullptr)
	  return TARGET_XFER_E_IO;
	ULONGEST n
	  = (aix
	     ? vornarch_core_xfer_shared_libraries_aix (m_core_vornarch,
							readbuf, offset, len)
	     : vornarch_core_xfer_shared_libraries (m_core_vornarch, readbuf,
						    offset, len));
	*xfered_len = n;
	return n == 0 ? TARGET_XFER_EOF : TARGET_XFER_OK;
      }

    case TARGET_OBJECT_SIGNAL_INFO:
      if (readbuf != nullptr
	  && vornarch_core_xfer_siginfo_p (m_core_vornarch))
	{
	  LONGEST l = vornarch_core_xfer_siginfo (m_core_vornarch, readbuf,
						  offset, len);
	  if (l >= 0)
	    {
	      *xfered_len = l;
	      return l == 0 ? TARGET_XFER_EOF : TARGET_XFER_OK;
	    }
	}
      return TARGET_XFER_E_IO;

    default:
      return this->beneath ()->xfer_partial (object, annex, readbuf,
					     writebuf, offset, len,
					     xfered_len);
    }
}

const struct target_desc *
core_target::read_description ()
{
  bfd *cbfd = current_program_space->core_bfd ();

  /* A core written by this debugger names its own description.  */
  std::string xml = read_core_tdesc_note (cbfd);
  if (!xml.empty ())
    {
      const struct target_desc *result
	= string_read_description_xml (xml.c_str ());
      if (result != nullptr)
	return result;
    }

  if (m_core_vornarch != nullptr
      && vornarch_core_read_description_p (m_core_vornarch))
    {
      const struct target_desc *result
	= vornarch_core_read_description (m_core_vornarch, this, cbfd);
      if (result != nullptr)
	return result;
    }

  return this->beneath ()->read_description ();
}

bool
core_target::info_proc (const char *args, enum info_proc_what request)
{
  struct vornarch *arch = get_current_arch ();
  if (vornarch_core_info_proc_p (arch))
    vornarch_core_info_proc (arch, args, request);
  /* "info proc" of a core never falls through to another target.  */
  return true;
}

bool
core_target::supports_memory_tagging ()
{
  return bfd_get_section_by_name (current_program_space->core_bfd (),
				  "memtag") != nullptr;
}

bool
core_target::fetch_memtags (CORE_ADDR address, size_t len,
			    vorn::byte_vector &tags, int type)
{
  struct vornarch *arch = target_vornarch ();
  if (!vornarch_decode_memtag_section_p (arch))
    error (_("vornarch_decode_memtag_section not implemented for this "
	     "architecture."));

  memtag_section_info info;
  info.memtag_section = nullptr;

  while (get_next_core_memtag_section (current_program_space->core_bfd (),
				       info.memtag_section, address, info))
    {
      size_t adjusted_length
	= (address + len < info.end_address
	   ? len : (info.end_address - address));

      vorn::byte_vector tags_read
	= vornarch_decode_memtag_section (arch, info.memtag_section, type,
					  address, adjusted_length);
      tags.insert (tags.end (), tags_read.begin (), tags_read.end ());

      if (!tags_read.empty () && address + len < info.end_address)
	return true;

      len -= info.end_address - address;
      address = info.end_address;
      /* The next section by the same name.  */
      info.memtag_section
	= bfd_get_next_section_by_name (current_program_space->core_bfd (),
					info.memtag_section);
      if (info.memtag_section == nullptr)
	break;
    }
  return false;
}

void
core_target::info_proc_mappings (struct vornarch *vornarch)
{
  if (m_core_file_mappings.empty ())
    return;

  vorn_printf (_("Mapped address spaces:\n\n"));
  const bool addr32 = vornarch_addr_bit (vornarch) == 32;
  const char *fmt = (addr32 ? "\t%10s %10s %10s %10s %s\n"
			    : "  %18s %18s %10s %10s %s\n");
  vorn_printf (fmt, "Start Addr", "  End Addr", "      Size", "    Offset",
	       "objfile");

  for (const target_section &tsp : m_core_file_mappings)
    {
      ULONGEST start = tsp.addr;
      ULONGEST end = tsp.endaddr;
      ULONGEST file_ofs = tsp.the_bfd_section->filepos;
      const char *filename = bfd_get_filename (tsp.the_bfd_section->owner);
      vorn_printf (fmt, paddress (vornarch, start), paddress (vornarch, end),
		   hex_string (end - start), hex_string (file_ofs), filename);
    }
}

} /* namespace */

/* Opening a core file.  */

/* The threads of the core, one per ".reg/LWP" section; the one whose
   section is the library's ".reg" is current.  */

static void
add_core_threads (core_target *target)
{
  bfd *cbfd = current_program_space->core_bfd ();
  inferior *inf = current_inferior ();
  asection *reg_sect = bfd_get_section_by_name (cbfd, ".reg");

  for (asection *sect = cbfd->sections; sect != nullptr; sect = sect->next)
    {
      if (!startswith (bfd_section_name (sect), ".reg/"))
	continue;

      int lwpid = atoi (bfd_section_name (sect) + 5);
      int pid = bfd_core_file_pid (cbfd);
      bool fake_pid_p = false;
      if (pid == 0)
	{
	  fake_pid_p = true;
	  pid = 1;
	}

      if (inf->pid == 0)
	{
	  inferior_appeared (inf, pid);
	  inf->fake_pid_p = fake_pid_p;
	}

      thread_info *thr = add_thread (target, ptid_t (pid, lwpid));
      if (reg_sect != nullptr && sect->filepos == reg_sect->filepos)
	switch_to_thread (thr);
    }

  if (inferior_ptid == null_ptid)
    {
      thread_info *thread = first_thread_of_inferior (inf);
      if (thread == nullptr)
	{
	  inferior_appeared (inf, 1);
	  inf->fake_pid_p = true;
	  thread = add_thread_silent (target, ptid_t (1));
	}
      switch_to_thread (thread);
    }
}

/* Without an executable, attach the one the core's build id names, with
   its symbols.  */

static void
locate_exec_from_corefile_build_id (bfd *abfd, int from_tty)
{
  const bfd_build_id *build_id = build_id_bfd_get (abfd);
  if (build_id == nullptr)
    return;

  vorn_bfd_ref_ptr execbfd = build_id_to_exec_bfd (build_id->size,
						   build_id->data);
  if (execbfd == nullptr)
    {
      /* The download service may know the file.  */
      vorn::unique_xmalloc_ptr<char> execpath;
      scoped_fd fd = debuginfod_exec_query (build_id->data, build_id->size,
					    bfd_get_filename (abfd),
					    &execpath);
      if (fd.get () >= 0)
	{
	  execbfd = vorn_bfd_open (execpath.get (), tolvtarget);
	  if (execbfd == nullptr)
	    warning (_("\"%s\" from debuginfod cannot be opened as bfd: %s"),
		     execpath.get (), bfd_errmsg (bfd_get_error ()));
	  else if (!build_id_verify (execbfd.get (), build_id->size,
				     build_id->data))
	    execbfd.reset (nullptr);
	}
    }
  if (execbfd == nullptr)
    return;

  /* Loading the file forgets the selected thread.  */
  thread_info *thr = inferior_thread ();
  std::string name = bfd_get_filename (execbfd.get ());
  exec_file_attach (name.c_str (), from_tty);
  symfile_add_flags add_flags = 0;
  if (from_tty)
    add_flags |= SYMFILE_VERBOSE;
  symbol_file_add_main (name.c_str (), add_flags);
  switch_to_thread (thr);
}

/* Report the signal that ended the program, and keep its raw number in
   $_exitsignal.  */

static void
report_core_signal (core_target *target)
{
  bfd *cbfd = current_program_space->core_bfd ();
  int siggy = bfd_core_file_failing_signal (cbfd);
  if (siggy <= 0)
    return;

  struct vornarch *core_arch = target->core_vornarch ();
  enum vorn_signal sig
    = (core_arch != nullptr && vornarch_vorn_signal_from_target_p (core_arch)
       ? vornarch_vorn_signal_from_target (core_arch, siggy)
       : vorn_signal_from_host (siggy));

  vorn_printf (_("Program terminated with signal %s, %s"),
	       vorn_signal_to_name (sig), vorn_signal_to_string (sig));
  if (core_arch != nullptr && vornarch_report_signal_info_p (core_arch))
    vornarch_report_signal_info (core_arch, current_uiout, sig);
  vorn_printf (_(".\n"));

  set_internalvar_integer (lookup_internalvar ("_exitsignal"), siggy);
}

static void
core_target_open (const char *arg, int from_tty)
{
  target_preopen (from_tty);
  if (arg == nullptr)
    {
      if (current_program_space->core_bfd () != nullptr)
	error (_("No core file specified.  (Use `detach' "
		 "to stop debugging a core file.)"));
      else
	error (_("No core file specified."));
    }

  std::string filename = vorn_tilde_expand (arg);
  if (!filename.empty () && !IS_ABSOLUTE_PATH (filename.c_str ()))
    filename = vorn_abspath (filename.c_str ());

  int flags = O_LARGEFILE | (write_files ? O_RDWR : O_RDONLY);
  scoped_fd scratch_chan = vorn_open_cloexec (filename.c_str (), flags, 0);
  if (scratch_chan.get () < 0)
    perror_with_name (filename.c_str ());
  /* A directory opens for reading but is no file at all.  */
  struct stat st;
  if (fstat (scratch_chan.get (), &st) == 0 && S_ISDIR (st.st_mode))
    {
      errno = EISDIR;
      perror_with_name (filename.c_str ());
    }

  vorn_bfd_ref_ptr temp_bfd (vorn_bfd_fopen (filename.c_str (), tolvtarget,
					     write_files ? "r+b" : "rb",
					     scratch_chan.get ()));
  if (temp_bfd == nullptr)
    perror_with_name (filename.c_str ());
  /* The library owns the descriptor now.  */
  (void) scratch_chan.release ();

  if (!bfd_check_format (temp_bfd.get (), bfd_core))
    error (_("\"%s\" is not a core dump: %s"), filename.c_str (),
	   bfd_errmsg (bfd_get_error ()));

  current_program_space->cbfd = std::move (temp_bfd);

  std::unique_ptr<core_target> target_holder (new core_target ());

  validate_files ();

  if (current_program_space->exec_bfd () == nullptr)
    set_vornarch_from_file (current_program_space->core_bfd ());

  /* The stack owns the target from here on.  */
  core_target *target = target_holder.release ();
  current_inferior ()->push_target (target);

  switch_to_no_thread ();
  /* No register cache of an earlier core or process survives.  */
  registers_changed ();

  add_core_threads (target);

  if (current_program_space->exec_bfd () == nullptr)
    locate_exec_from_corefile_build_id (current_program_space->core_bfd (),
					from_tty);

  post_create_inferior (from_tty);

  try
    {
      target_update_thread_list ();
    }
  catch (const vorn_exception_error &except)
    {
      exception_print (vorn_stderr, except);
    }

  const char *p = bfd_core_file_failing_command (current_program_space->core_bfd ());
  if (p != nullptr)
    vorn_printf (_("Core was generated by `%s'.\n"), p);

  clear_exit_convenience_vars ();
  report_core_signal (target);

  target_fetch_registers (get_current_regcache (), -1);
  reinit_frame_cache ();
  print_stack_frame (get_selected_frame (), 1, SRC_AND_LOC);

  /* With several threads, say which one is current.  */
  if (thread_count (target) > 1)
    {
      try
	{
	  execute_command ("thread", from_tty);
	}
      catch (const vorn_exception_error &except)
	{
	  exception_print (vorn_stderr, except);
	}
    }
}

void
core_file_command (const char *filename, int from_tty)
{
  dont_repeat ();

  if (filename != nullptr)
    {
      core_target_open (filename, from_tty);
      return;
    }

  if (current_program_space->core_bfd () == nullptr)
    {
      if (from_tty)
	vorn_printf (_("No core file now.\n"));
      return;
    }

  target_detach (current_inferior (), from_tty);
  vorn_assert (current_program_space->core_bfd () == nullptr);
}

/* The core target of the current inferior, or null.  */

static core_target *
get_current_core_target ()
{
  process_stratum_target *proc_target
    = current_inferior ()->process_target ();
  return dynamic_cast<core_target *> (proc_target);
}

static void
maintenance_print_core_file_backed_mappings (const char *args, int from_tty)
{
  core_target *targ = get_current_core_target ();
  if (targ != nullptr)
    targ->info_proc_mappings (targ->core_vornarch ());
}

void _initialize_corelow ();
void
_initialize_corelow ()
{
  add_target (core_target_info, core_target_open, filename_completer);
  add_cmd ("core-file-backed-mappings", class_maintenance,
	   maintenance_print_core_file_backed_mappings,
	   _("Print core file's file-backed mappings."),
	   &maintenanceprintlist);
}
