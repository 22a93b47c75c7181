// The ELF notes that every core writer shares: the register notes of a
// thread and the target-description note.
#pragma once

#include "vorn/defs.h"
#include "vornsupport/signals.h"

struct thread_info;
struct vornarch;

/* Append to *NOTE_DATA (of *NOTE_SIZE bytes) the prstatus note and the
   other register-set notes of THREAD for VORNARCH, with STOP_SIGNAL in the
   status.  *NOTE_DATA becomes null when the library fails to append.  */
extern void gcore_elf_build_thread_register_notes
  (struct vornarch *vornarch, struct thread_info *info,
   enum vorn_signal stop_signal, bfd *obfd,
   vorn::unique_xmalloc_ptr<char> *note_data, int *note_size);

/* Append the target architecture's description as XML, when it has one,
   for the core reader to pick the same architecture.  */
extern void gcore_elf_make_tdesc_note
  (bfd *obfd, vorn::unique_xmalloc_ptr<char> *note_data, int *note_size);
