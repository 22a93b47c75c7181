/* Loading shared libraries by name.  */

#ifndef VORNSUPPORT_VORN_DLFCN_H
#define VORNSUPPORT_VORN_DLFCN_H

#include <memory>

struct dlclose_deleter
{
  void operator() (void *handle) const;
};

/* An owning handle of a loaded library.  */
typedef std::unique_ptr<void, dlclose_deleter> vorn_dlhandle_up;

/* Load FILENAME with every symbol bound at once; failure is an error.  */
extern vorn_dlhandle_up vorn_dlopen (const char *filename);

/* The address of SYMBOL in HANDLE, or null.  */
extern void *vorn_dlsym (const vorn_dlhandle_up &handle, const char *symbol);

/* Whether libraries can be loaded on this host.  */
extern int is_dl_available ();

#endif /* VORNSUPPORT_VORN_DLFCN_H */
