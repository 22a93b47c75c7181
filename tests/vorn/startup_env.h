// The whole start-up of the debugger for a test program, once, before its
// first test: every module registered, a batch console over temporary
// files, and the console interpreter.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>

#include "vorn/interps.h"
#include "vorn/main.h"
#include "vorn/top.h"

namespace startup_env {

class Startup : public ::testing::Environment
{
public:
  void SetUp () override
  {
    main_ui = current_ui = new ui (tmpfile (), tmpfile (), tmpfile ());
    batch_flag = 1;
    vorn_init ();
    set_top_level_interpreter ("console");
  }
};

inline const ::testing::Environment *const startup
  = ::testing::AddGlobalTestEnvironment (new Startup);

} // namespace startup_env
