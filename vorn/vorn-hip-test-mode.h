// The HIP test mode: symbol names read from object files are substituted so
// that a test kernel written as an ordinary function is debugged as the
// program's "main".  The mode comes from VORN_HIP_TEST_MODE at start-up.
#pragma once

#include <string_view>

struct objfile;

/* 0: off; 1: substitute names; 2 and more: also log each substitution.  */
extern int vorn_hip_test_mode;

/* The name to use for NAME read from OBJFILE: NAME itself or one of the
   constant replacement names (never a new allocation).  */
extern std::string_view vorn_hip_test_mode_frob_names (objfile *objfile,
						       std::string_view name);
extern const char *vorn_hip_test_mode_frob_names (objfile *objfile,
						  const char *name);

/* Parse the mode from the text of the environment variable (a decimal
   integer with optional sign; text without digits is 0).  */
extern int vorn_hip_test_mode_parse (const char *text);
