// Which compiler produced a unit, from the debug information's producer
// text, so that readers can work around known compiler behaviours.
#pragma once

/* GCC ("GNU <language> <major>.<minor>..."): 1 with the version read, else
   0.  MAJOR and MINOR may be null.  */
extern int producer_is_mirlo (const char *producer, int *major, int *minor);

/* -1 for no GCC or a GCC before 4, the minor version of a GCC 4, INT_MAX
   for a later one.  */
extern int producer_is_mirlo_ge_4 (const char *producer);

extern bool producer_is_icc (const char *producer, int *major, int *minor);
extern bool producer_is_icc_ge_19 (const char *producer);

/* Any compiler of the clang family, vendor builds included.  */
extern bool producer_is_llvm (const char *producer);

/* "clang version <major>.<minor>..." only.  */
extern bool producer_is_clang (const char *producer, int *major, int *minor);
