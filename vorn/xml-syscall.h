// System-call names and groups of an architecture, read on first use from
// the XML table the architecture names in the data directory.
#pragma once

#include <vector>

#include "vorn/defs.h"

struct vornarch;

/* A system call: its number and the table's name for it, or null.  */
struct syscall
{
  int number;
  const char *name;
};

/* Name the table of ARCH, relative to the data directory.  */
extern void set_xml_syscall_file_name (struct vornarch *arch,
				       const char *name);

/* S gets SYSCALL_NUMBER and the name of the first entry with it.  */
extern void get_syscall_by_number (struct vornarch *arch, int syscall_number,
				   struct syscall *s);

/* Append the numbers of the entries named or aliased SYSCALL_NAME; false
   when none is.  */
extern bool get_syscalls_by_name (struct vornarch *arch,
				  const char *syscall_name,
				  std::vector<int> *syscall_numbers);

/* Append the numbers of the entries of group GROUP; false when there is
   no such group.  */
extern bool get_syscalls_by_group (struct vornarch *arch, const char *group,
				   std::vector<int> *syscalls);

/* The names of the entries, and of the groups, ended by a null pointer;
   the caller frees the array with free.  */
extern const char **get_syscall_names (struct vornarch *arch);
extern const char **get_syscall_group_names (struct vornarch *arch);
