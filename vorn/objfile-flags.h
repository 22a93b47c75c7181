// The flags of an object file.
#pragma once

enum objfile_flag : unsigned
{
  /* Readers: the file's functions may not be in address order.  */
  OBJF_REORDERED = 1 << 0,
  /* A shared library.  */
  OBJF_SHARED = 1 << 1,
  /* Expand every symbol table right after reading.  */
  OBJF_READNOW = 1 << 2,
  /* Loaded by a user command; kept when shared libraries are purged.  */
  OBJF_USERLOADED = 1 << 3,
  /* The indexes were read.  */
  OBJF_PSYMTABS_READ = 1 << 4,
  /* The program's main symbol file.  */
  OBJF_MAINLINE = 1 << 5,
  /* The name is no file name: kept as given, never made absolute.  */
  OBJF_NOT_FILENAME = 1 << 6,
  /* Read no debug information.  */
  OBJF_READNEVER = 1 << 7,
};
typedef unsigned objfile_flags;
