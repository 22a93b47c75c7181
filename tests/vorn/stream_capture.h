/* Reading what a test's console wrote into its temporary stream files.  */
#ifndef TESTS_VORN_STREAM_CAPTURE_H
#define TESTS_VORN_STREAM_CAPTURE_H

#include <gtest/gtest.h>

#include <stdio.h>
#include <unistd.h>

#include <string>

/* Everything written to F so far; F is emptied, so the next call returns
   only what follows.  The caller flushes the ui_file that writes to F.  */
inline std::string
take_stream (FILE *f)
{
  fflush (f);
  rewind (f);
  std::string text;
  char buf[4096];
  size_t n;
  while ((n = fread (buf, 1, sizeof buf, f)) > 0)
    text.append (buf, n);
  rewind (f);
  if (ftruncate (fileno (f), 0) != 0)
    ADD_FAILURE () << "cannot empty a captured stream";
  return text;
}

#endif /* TESTS_VORN_STREAM_CAPTURE_H */
