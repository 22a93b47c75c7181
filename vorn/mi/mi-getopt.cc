// Option reading of MI command handlers.  Options are whole arguments, and
// each option's value is the argument after it.

#include "vorn/defs.h"
#include "vorn/mi/mi-getopt.h"

// Steps through an argument vector one option per call, with the caller's index as the only state
// kept between calls. Start the index at 0 and call until -1 comes back; the index then stands at
// the first argument not read. The two public readers differ in one flag, which decides whether an
// unlisted option raises an error or ends the reading.
static int
mi_getopt_1 (const char *prefix, int argc, const char *const *argv,
	     const struct mi_opt *opts, int *oind, const char **oarg,
	     int error_on_unknown)
{
  const char *arg;
  const struct mi_opt *opt;

  if (*oind > argc || *oind < 0)
    internal_error (_("mi_getopt_long: oind out of bounds"));
  if (*oind == argc)
    return -1;
  arg = argv[*oind];
  /* "--" ends the options; it is consumed.  */
  if (strcmp (arg, "--") == 0)
    {
      *oind += 1;
      *oarg = nullptr;
      return -1;
    }
  if (arg[0] != '-')
    {
      *oarg = nullptr;
      return -1;
    }
  for (opt = opts; opt != nullptr && opt->name != nullptr; opt++)
    {
      if (strcmp (opt->name, arg + 1) != 0)
	continue;
      if (opt->arg_p)
	{
	  // With argc 3 and the option at index 1, the value is argv[2] and reading goes on at 3; at
	  // index 2 no argument is left for it.
	  if (*oind + 1 >= argc)
	    error (_("%s: Option %s requires an argument"), prefix, arg);
	  *oarg = argv[(*oind) + 1];
	  *oind = (*oind) + 2;
	  return opt->index;
	}
      *oarg = nullptr;
      *oind = (*oind) + 1;
      return opt->index;
    }

  if (error_on_unknown)
    error (_("%s: Unknown option ``%s''"), prefix, arg + 1);

  return -1;
}

int
mi_getopt (const char *prefix, int argc, const char *const *argv,
	   const struct mi_opt *opts, int *oind, const char **oarg)
{
  return mi_getopt_1 (prefix, argc, argv, opts, oind, oarg, 1);
}

int
mi_getopt_allow_unknown (const char *prefix, int argc,
			 const char *const *argv, const struct mi_opt *opts,
			 int *oind, const char **oarg)
{
  return mi_getopt_1 (prefix, argc, argv, opts, oind, oarg, 0);
}

int
mi_valid_noargs (const char *prefix, int argc, const char *const *argv)
{
  int oind = 0;
  const char *oarg;
  static const struct mi_opt opts[] =
    {
      { 0, 0, 0 }
    };

  if (mi_getopt (prefix, argc, argv, opts, &oind, &oarg) == -1)
    return 1;
  else
    return 0;
}
