/* An owning handle of a C stream.  */

#ifndef VORNSUPPORT_VORN_FILE_H
#define VORNSUPPORT_VORN_FILE_H

#include <cstdio>
#include <memory>

struct vorn_file_deleter
{
  void operator() (FILE *file) const
  {
    fclose (file);
  }
};

typedef std::unique_ptr<FILE, vorn_file_deleter> vorn_file_up;

#endif /* VORNSUPPORT_VORN_FILE_H */
