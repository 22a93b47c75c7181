/* Opening files, sockets and pipes close-on-exec, the descriptors that
   programs started by the debugger may inherit, and whole-file
   helpers.  */

#ifndef VORNSUPPORT_FILESTUFF_H
#define VORNSUPPORT_FILESTUFF_H

#include <optional>
#include <string>
#include <sys/stat.h>

#include "vornsupport/scoped_fd.h"
#include "vornsupport/scoped_mmap.h"
#include "vornsupport/vorn_file.h"

/* Note every descriptor open now, so that close_most_fds leaves them
   open.  Called once at start-up.  */
extern void notice_open_fds ();

/* Keep FD open in programs the debugger starts.  */
extern void mark_fd_no_cloexec (int fd);

/* Undo mark_fd_no_cloexec.  */
extern void unmark_fd_no_cloexec (int fd);

/* Close every descriptor not noted above; for a child before it executes
   another program.  */
extern void close_most_fds ();

/* open, fopen, socket, socketpair and pipe with close-on-exec.  */
extern scoped_fd vorn_open_cloexec (const char *filename, int flags,
				    unsigned long mode);

static inline scoped_fd
vorn_open_cloexec (const std::string &filename, int flags,
		   unsigned long mode)
{
  return vorn_open_cloexec (filename.c_str (), flags, mode);
}

extern vorn_file_up vorn_fopen_cloexec (const char *filename,
					const char *opentype);

static inline vorn_file_up
vorn_fopen_cloexec (const std::string &filename, const char *opentype)
{
  return vorn_fopen_cloexec (filename.c_str (), opentype);
}

extern int vorn_socketpair_cloexec (int domain, int style, int protocol,
				    int filedes[2]);
extern int vorn_socket_cloexec (int domain, int style, int protocol);
extern int vorn_pipe_cloexec (int filedes[2]);

/* Whether NAME may be opened as a regular file: false with *ERRNO_PTR
   ENOENT when it does not exist, EISDIR for a directory, EINVAL for
   anything else that is not a regular file.  A stat failure for another
   reason gives true, so that the open reports it.  */
extern bool is_regular_file (const char *name, int *errno_ptr);

/* Create DIR and its missing parents with mode 0700; existing ones are
   fine.  */
extern bool mkdir_recursive (const char *dir);

/* The whole text file, or nothing when it cannot be read.  */
extern std::optional<std::string> read_text_file_to_string
  (const char *path);

/* FILENAME mapped read-only and private.  Failures are errors.  */
extern scoped_mmap mmap_file (const char *filename);

#endif /* VORNSUPPORT_FILESTUFF_H */
