/* A console for a test: a ui over the test's stream files, and reading
   what it wrote.  */
#ifndef TESTS_VORN_TEST_CONSOLE_H
#define TESTS_VORN_TEST_CONSOLE_H

#include <gtest/gtest.h>

#include <stdio.h>
#include <unistd.h>

#include <string>

#include "vorn/interps.h"
#include "vorn/top.h"

/* Makes a ui over IN, OUT and ERR the main and current one, with the
   console as its top-level interpreter.  */
inline struct ui *
install_test_console (FILE *in, FILE *out, FILE *err)
{
  struct ui *console = new ui (in, out, err);
  main_ui = current_ui = console;
  set_top_level_interpreter ("console");
  return console;
}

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

#endif /* TESTS_VORN_TEST_CONSOLE_H */
