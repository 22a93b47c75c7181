// The dbx reader's first pass: minimal symbols and partial symbol tables
// cut from the stabs entries of a.out symbol tables and stabs sections.

#include "vorn/defs.h"
#include "vorn/dbxread.h"

#include "vorn/objfiles.h"

static const registry<objfile>::key<dbx_symfile_info> dbx_objfile_data_key;

dbx_symfile_info::~dbx_symfile_info ()
{
  for (int i = 0; i < n_header_files; i++)
    {
      xfree (header_files[i].name);
      xfree (header_files[i].vector);
    }
  xfree (header_files);
}

struct dbx_symfile_info *
dbx_objfile_info (struct objfile *objfile)
{
  return dbx_objfile_data_key.get (objfile);
}

struct header_file *
stabs_header_files (struct objfile *objfile, int *count)
{
  struct dbx_symfile_info *info = dbx_objfile_info (objfile);
  if (info == nullptr)
    {
      *count = 0;
      return nullptr;
    }
  *count = info->n_header_files;
  return info->header_files;
}
