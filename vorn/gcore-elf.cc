// The ELF notes that every core writer shares: per-thread register notes
// and the note with the target description.

#include "vorn/defs.h"
#include "vorn/gcore-elf.h"

#include "vorn/arch-utils.h"
#include "vorn/bfd-elfcore.h"
#include "vorn/inferior.h"
#include "vorn/regcache.h"
#include "vorn/regset.h"
#include "vorn/target-descriptions.h"
#include "vorn/thread.h"
#include "vorn/vornarch.h"

/* What the register-set walk of one thread needs.  */
struct gcore_elf_collect_regset_section_cb_data
{
  struct vornarch *vornarch;
  const struct regcache *regcache;
  bfd *obfd;
  // The caller's own buffer pointer, not a copy: each callback replaces it with the grown buffer,
  // and note_size advances alongside it.
  vorn::unique_xmalloc_ptr<char> *note_data;
  int *note_size;
  unsigned long lwp;
  enum vorn_signal stop_signal;
  // Set after a failed append. The callback returns void and cannot end the walk itself, so later
  // calls check this flag and do nothing.
  bool abort_iteration = false;
};

static void
gcore_elf_collect_regset_section_cb (const char *sect_name, int supply_size,
				     int collect_size,
				     const struct regset *regset,
				     const char *human_name, void *cb_data)
{
  auto *data = (struct gcore_elf_collect_regset_section_cb_data *) cb_data;
  bool variable_size_section = (regset != nullptr
				&& (regset->flags & REGSET_VARIABLE_SIZE) != 0);

  // Only a set flagged as variable-size may give different supply and collect sizes; the buffer
  // and the note use the collect size.
  vorn_assert (variable_size_section || supply_size == collect_size);

  if (data->abort_iteration)
    return;

  vorn_assert (regset != nullptr && regset->collect_regset != nullptr);

  /* Padding bytes read as 0.  */
  vorn::byte_vector buf (collect_size);
  // Register number -1 asks for the whole set at once.
  regset->collect_regset (regset, data->regcache, -1, buf.data (),
			  collect_size);

  // The ".reg" set goes into the prstatus note, which also carries the thread id and signal; other
  // sets are told apart by section name. Ownership is released before the append because the
  // library may move the buffer as it grows it, and the returned pointer is then adopted.
  if (strcmp (sect_name, ".reg") == 0)
    data->note_data->reset (elfcore_write_prstatus
			    (data->obfd, data->note_data->release (),
			     data->note_size, data->lwp,
			     vorn_signal_to_host (data->stop_signal),
			     buf.data ()));
  else
    data->note_data->reset (elfcore_write_register_note
			    (data->obfd, data->note_data->release (),
			     data->note_size, sect_name, buf.data (),
			     collect_size));

  if (*data->note_data == nullptr)
    data->abort_iteration = true;
}

void
gcore_elf_build_thread_register_notes
  (struct vornarch *vornarch, struct thread_info *info,
   enum vorn_signal stop_signal, bfd *obfd,
   vorn::unique_xmalloc_ptr<char> *note_data, int *note_size)
{
  struct regcache *regcache
    = get_thread_arch_regcache (info->inf->process_target (), info->ptid,
				vornarch);
  // Fill the cache before the walk, since the callback collects from it through a const pointer.
  target_fetch_registers (regcache, -1);

  struct gcore_elf_collect_regset_section_cb_data data;
  data.vornarch = vornarch;
  data.regcache = regcache;
  data.obfd = obfd;
  data.note_data = note_data;
  data.note_size = note_size;
  // Targets without an lwp fall back to the tid: lwp 0 with tid 7 records 7.
  data.lwp = info->ptid.lwp () != 0 ? info->ptid.lwp () : info->ptid.tid ();
  data.stop_signal = stop_signal;

  vornarch_iterate_over_regset_sections (vornarch,
					 gcore_elf_collect_regset_section_cb,
					 &data, regcache);
}

void
gcore_elf_make_tdesc_note (bfd *obfd,
			   vorn::unique_xmalloc_ptr<char> *note_data,
			   int *note_size)
{
  const struct target_desc *tdesc = vornarch_target_desc (target_vornarch ());
  if (tdesc == nullptr)
    return;

  const char *tdesc_xml = tdesc_get_features_xml (tdesc);
  if (tdesc_xml == nullptr || *tdesc_xml == '\0')
    return;

  /* A leading '@' marks the text as XML for the remote protocol only.  */
  if (*tdesc_xml == '@')
    ++tdesc_xml;

  // The length counts the terminating null, so a 4-character text stores 5 bytes.
  note_data->reset (elfcore_write_note (obfd, note_data->release (),
					note_size, vorn_tdesc_note_owner,
					NT_VORN_TDESC, tdesc_xml,
					strlen (tdesc_xml) + 1));
}
