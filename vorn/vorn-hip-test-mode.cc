// The HIP test mode's name substitution: the host "main" is moved aside and
// any name containing the test marker becomes "main".

#include "vorn/defs.h"
#include "vorn/vorn-hip-test-mode.h"

#include "vorn/gpu-elf.h"
#include "vorn/objfiles.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"

int vorn_hip_test_mode = 0;

static const char host_main_replacement[] = "__vorn_host_Main";
static const char device_main_replacement[] = "main";
static const char test_marker[] = "vorn_hip_test_main";

/* The linker driver's entry with "main" in lower case, and the form it
   gets back.  */
static const char lld_driver_lower[]
  = "_ZN3lld3elf12LinkerDriver4mainEN4llvm8ArrayRefIPKcEE";
static const char lld_driver_upper[]
  = "_ZN3lld3elf12LinkerDriver4MainEN4llvm8ArrayRefIPKcEE";

int
vorn_hip_test_mode_parse (const char *text)
{
  return text == nullptr ? 0 : atoi (text);
}

std::string_view
vorn_hip_test_mode_frob_names (objfile *objfile, std::string_view name)
{
  if (vorn_hip_test_mode == 0)
    return name;

  bool verbose = vorn_hip_test_mode > 1;
  bfd *abfd = objfile != nullptr ? objfile->obfd.get () : nullptr;

  if (!is_amdgcn_bfd (abfd))
    {
      if (name == "main")
	{
	  if (verbose)
	    vorn_printf (vorn_stdlog, "frob: got host main\n");
	  return host_main_replacement;
	}
      if (name == lld_driver_lower)
	{
	  if (verbose)
	    vorn_printf (vorn_stdlog, "frob: got host %.*s\n",
			 (int) name.size (), name.data ());
	  return lld_driver_upper;
	}
    }

  if (name.find (test_marker) != std::string_view::npos)
    {
      if (verbose)
	vorn_printf (vorn_stdlog, "frob: got %.*s\n", (int) name.size (),
		     name.data ());
      return device_main_replacement;
    }

  return name;
}

const char *
vorn_hip_test_mode_frob_names (objfile *objfile, const char *name)
{
  if (vorn_hip_test_mode == 0)
    return name;

  std::string_view view (name != nullptr ? name : "");
  std::string_view result = vorn_hip_test_mode_frob_names (objfile, view);
  /* A replacement is one of the NUL-terminated constants above.  */
  return result.data () == view.data () ? name : result.data ();
}

void _initialize_vorn_hip_test_mode ();
void
_initialize_vorn_hip_test_mode ()
{
  const char *env = getenv ("VORN_HIP_TEST_MODE");
  if (env != nullptr)
    vorn_hip_test_mode = vorn_hip_test_mode_parse (env);
  if (vorn_hip_test_mode > 1)
    vorn_printf (vorn_stdlog, "vorn hip test mode enabled, mode=%d\n",
		 vorn_hip_test_mode);
}
