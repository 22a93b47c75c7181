/* A file written under a temporary name beside its final one, which it
   takes only when complete: a write that fails leaves what was there.  */

#ifndef VORNSUPPORT_WIP_FILE_H
#define VORNSUPPORT_WIP_FILE_H

#include <string>
#include <vector>

#include "vornsupport/vorn_file.h"

class wip_file
{
public:
  wip_file () = default;

  /* Unless finalized, the temporary file is removed.  */
  ~wip_file ();

  wip_file (const wip_file &) = delete;
  wip_file &operator= (const wip_file &) = delete;

  /* Start writing FILENAME, a file only its owner may read; LIKE_FOPEN
     refuses what fopen would refuse to write over and gives the file the
     permissions fopen would leave it with.  Each step returns false with
     errno set when it fails; the callers word the errors.  */
  bool open (std::string filename, bool like_fopen = false);

  /* The stream on the temporary file.  */
  FILE *get () const { return m_file.get (); }

  /* The name the file takes when finalized, and the one it has until
     then.  */
  const std::string &filename () const { return m_filename; }
  const char *temp_filename () const { return m_temp.data (); }

  /* Whether the temporary file exists (a failed open may have made it
     and then failed to put a stream on it).  */
  bool temp_made () const { return m_unlink_temp; }

  /* Write out what the stream holds.  Files written together are all
     flushed before any is finalized, so that none takes its final name
     when another could not be written.  */
  bool flush ();

  /* Close the flushed file and give it its final name.  */
  bool finalize ();

private:
  std::string m_filename;
  std::vector<char> m_temp;
  vorn_file_up m_file;
  bool m_unlink_temp = false;
  /* Written under its own name, which is not a regular file.  */
  bool m_in_place = false;
};

#endif /* VORNSUPPORT_WIP_FILE_H */
