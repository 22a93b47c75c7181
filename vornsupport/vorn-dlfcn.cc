/* Loading shared libraries by name.  */

#include "vornsupport/vorn-dlfcn.h"

#include <dlfcn.h>

#include "vornsupport/errors.h"

void
dlclose_deleter::operator() (void *handle) const
{
  dlclose (handle);
}

vorn_dlhandle_up
vorn_dlopen (const char *filename)
{
  void *result = dlopen (filename, RTLD_NOW);
  if (result != NULL)
    return vorn_dlhandle_up (result);

  error ("Could not load %s: %s", filename, dlerror ());
}

void *
vorn_dlsym (const vorn_dlhandle_up &handle, const char *symbol)
{
  return dlsym (handle.get (), symbol);
}

int
is_dl_available ()
{
  return 1;
}
