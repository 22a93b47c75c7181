// The parser of MI input lines and of the quoted arguments of MI
// commands.

#include "vorn/defs.h"
#include "vorn/mi/mi-parse.h"

#include "vorn/mi/mi-cmds.h"
#include "vorn/vorntypes.h"
#include "vornsupport/common-utils.h"

mi_parse::~mi_parse ()
{
  if (argv != nullptr)
    {
      for (int i = 0; i < argc; i++)
	xfree (argv[i]);
      xfree (argv);
    }
}

/* The byte an escape in a quoted argument stands for, *STRING_PTR just
   after the backslash; advances past the escape.  Zero or less means the
   escape is not allowed there.  */
static int
mi_parse_escape (const char **string_ptr)
{
  int c = (unsigned char) *(*string_ptr)++;
  if (c >= 0x80)
    return -1;

  switch (c)
    {
    case '\n':
      return -2;
    case 0:
      (*string_ptr)--;
      return 0;
    case '0': case '1': case '2': case '3':
    case '4': case '5': case '6': case '7':
      {
	int i = c - '0';
	int count = 0;
	while (++count < 3)
	  {
	    c = **string_ptr;
	    if (c >= '0' && c <= '7')
	      {
		(*string_ptr)++;
		i = i * 8 + c - '0';
	      }
	    else
	      break;
	  }
	return i & 0xff;
      }
    case 'a':
      return '\a';
    case 'b':
      return '\b';
    case 'e':
      /* Records write ESC this way, so a front end can send back what it
	 was given.  */
      return '\033';
    case 'f':
      return '\f';
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    case 't':
      return '\t';
    case 'v':
      return '\v';
    default:
      return c;
    }
}

void
mi_parse_argv (const char *args, mi_parse *parse)
{
  const char *chp = args;
  std::vector<char *> argv;

  auto reject = [&] ()
    {
      for (char *arg : argv)
	xfree (arg);
      parse->argv = nullptr;
      parse->argc = 0;
    };

  while (1)
    {
      char *arg;

      chp = skip_spaces (chp);
      if (*chp == '\0')
	{
	  parse->argc = argv.size ();
	  parse->argv = XNEWVEC (char *, argv.size () + 1);
	  for (size_t i = 0; i < argv.size (); i++)
	    parse->argv[i] = argv[i];
	  parse->argv[argv.size ()] = nullptr;
	  return;
	}

      if (*chp == '"')
	{
	  const char *start = chp + 1;
	  int len = 0;

	  /* First pass: find the closing quote and check the escapes.  */
	  chp = start;
	  while (*chp != '\0' && *chp != '"')
	    {
	      if (*chp == '\\')
		{
		  chp++;
		  if (mi_parse_escape (&chp) <= 0)
		    {
		      reject ();
		      return;
		    }
		}
	      else
		chp++;
	      len++;
	    }
	  if (*chp != '"'
	      || (chp[1] != '\0' && !isspace ((unsigned char) chp[1])))
	    {
	      reject ();
	      return;
	    }

	  /* Second pass: copy the argument, replacing the escapes.  */
	  arg = XNEWVEC (char, len + 1);
	  chp = start;
	  len = 0;
	  while (*chp != '\0' && *chp != '"')
	    {
	      if (*chp == '\\')
		{
		  chp++;
		  arg[len] = mi_parse_escape (&chp);
		}
	      else
		arg[len] = *chp++;
	      len++;
	    }
	  arg[len] = '\0';
	  chp++;
	}
      else
	{
	  const char *start = chp;
	  while (*chp != '\0' && !isspace ((unsigned char) *chp))
	    chp++;
	  arg = xstrndup (start, chp - start);
	}
      argv.push_back (arg);
    }
}

/* Read the number after a numeric global option at *P; NAME is the
   option for the error message.  */
static int
read_option_number (const char **p, const char *name)
{
  char *end;
  long value = strtol (*p, &end, 10);

  if (end == *p)
    value = 0;
  if (*end != '\0' && !isspace ((unsigned char) *end))
    error (_("Invalid value for the '%s' option"), name);
  *p = skip_spaces (end);
  return (int) value;
}

/* Whether P starts with OPTION followed by a space; advances past both
   when it does.  */
static bool
option_with_space (const char **p, const char *option)
{
  size_t len = strlen (option);
  if (strncmp (*p, option, len) == 0 && (*p)[len] == ' ')
    {
      *p += len + 1;
      return true;
    }
  return false;
}

std::unique_ptr<mi_parse>
mi_parse_line (const char *cmd, std::string *token)
{
  const char *chp;

  std::unique_ptr<mi_parse> parse (new mi_parse);

  cmd = skip_spaces (cmd);

  /* The token is copied out first, so that an error record can carry
     it.  */
  for (chp = cmd; *chp >= '0' && *chp <= '9'; chp++)
    ;
  *token = std::string (cmd, chp - cmd);

  if (*chp != '-')
    {
      chp = skip_spaces (chp);
      parse->command = chp;
      parse->op = CLI_COMMAND;
      return parse;
    }

  chp++;
  {
    const char *tmp;
    for (tmp = chp; *tmp != '\0' && !isspace ((unsigned char) *tmp); tmp++)
      ;
    parse->command = std::string (chp, tmp - chp);
    chp = tmp;
  }

  parse->cmd = mi_cmd_lookup (parse->command.c_str ());
  if (parse->cmd == nullptr)
    throw_error (UNDEFINED_COMMAND_ERROR,
		 _("Undefined MI command: %s"), parse->command.c_str ());

  chp = skip_spaces (chp);

  while (1)
    {
      if (strncmp (chp, "--all ", 6) == 0)
	{
	  parse->all = 1;
	  chp += 6;
	}
      /* "--all" may also end the line.  */
      if (strcmp (chp, "--all") == 0)
	{
	  parse->all = 1;
	  chp += strlen (chp);
	}
      if (option_with_space (&chp, "--thread-group"))
	{
	  if (parse->thread_group != -1)
	    error (_("Duplicate '--thread-group' option"));
	  if (*chp != 'i')
	    error (_("Invalid thread group id"));
	  chp++;
	  parse->thread_group = read_option_number (&chp, "--thread-group");
	}
      else if (option_with_space (&chp, "--thread"))
	{
	  if (parse->thread != -1)
	    error (_("Duplicate '--thread' option"));
	  parse->thread = read_option_number (&chp, "--thread");
	}
      else if (option_with_space (&chp, "--lane"))
	{
	  if (parse->lane != -1)
	    error (_("Duplicate '--lane' option"));
	  parse->lane = read_option_number (&chp, "--lane");
	}
      else if (option_with_space (&chp, "--frame"))
	{
	  if (parse->frame != -1)
	    error (_("Duplicate '--frame' option"));
	  parse->frame = read_option_number (&chp, "--frame");
	}
      else if (option_with_space (&chp, "--language"))
	{
	  chp = skip_spaces (chp);
	  const char *start = chp;
	  while (*chp != '\0' && !isspace ((unsigned char) *chp))
	    chp++;
	  std::string lang_name (start, chp - start);

	  parse->language = language_enum (lang_name.c_str ());
	  if (parse->language == language_unknown
	      || parse->language == language_auto)
	    error (_("Invalid --language argument: %s"), lang_name.c_str ());
	  chp = skip_spaces (chp);
	}
      else
	break;
    }

  parse->args = chp;
  parse->op = MI_COMMAND;
  return parse;
}

enum print_values
mi_parse_print_values (const char *name)
{
  if (strcmp (name, "0") == 0
      || strcmp (name, mi_no_values) == 0)
    return PRINT_NO_VALUES;
  else if (strcmp (name, "1") == 0
	   || strcmp (name, mi_all_values) == 0)
    return PRINT_ALL_VALUES;
  else if (strcmp (name, "2") == 0
	   || strcmp (name, mi_simple_values) == 0)
    return PRINT_SIMPLE_VALUES;
  else
    error (_("Unknown value for PRINT_VALUES: must be: \
0 or \"%s\", 1 or \"%s\", 2 or \"%s\""),
	   mi_no_values, mi_all_values, mi_simple_values);
}

bool
mi_simple_type_p (struct type *type)
{
  type = check_typedef (type);
  return (type->code () != TYPE_CODE_ARRAY
	  && type->code () != TYPE_CODE_STRUCT
	  && type->code () != TYPE_CODE_UNION);
}
