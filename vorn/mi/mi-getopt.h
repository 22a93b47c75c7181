// The options of MI command handlers: a table of names, each taking the
// next argument or not, read until the first non-option argument.
#pragma once

struct mi_opt
{
  /* The option as typed, without its first "-"; null ends a table.  */
  const char *name;
  int index;
  /* Non-zero when the option takes the next argument as its value.  */
  int arg_p;
};

/* Read the option at *OPTIND of ARGV: its index, or -1 at the end of the
   options; an unknown option is an error naming PREFIX.  */
extern int mi_getopt (const char *prefix, int argc, const char *const *argv,
		      const struct mi_opt *opts, int *optind,
		      const char **optarg);

/* The same, but an unknown option ends the options (returns -1) and stays
   at *OPTIND.  */
extern int mi_getopt_allow_unknown (const char *prefix, int argc,
				    const char *const *argv,
				    const struct mi_opt *opts, int *optind,
				    const char **optarg);

/* 1 when ARGV starts with no option.  */
extern int mi_valid_noargs (const char *prefix, int argc,
			    const char *const *argv);
