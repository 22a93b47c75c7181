// The "find" command: searching target memory for a byte pattern built
// from expressions, with the matches left in $_ and $numfound.

#include "vorn/defs.h"

#include <ctype.h>

#include "vorn/arch-utils.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-utils.h"
#include "vorn/command.h"
#include "vorn/findvar.h"
#include "vorn/inferior.h"
#include "vorn/parse.h"
#include "vorn/printcmd.h"
#include "vorn/target.h"
#include "vorn/utils.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"
#include "vornsupport/common-types.h"

/* Append the low SIZE bytes of DATA to BUF, highest first when BIG_P.  */

static void
append_sized_integer (uint64_t data, vorn::byte_vector &buf, int size,
		      bool big_p)
{
  for (int i = 0; i < size; ++i)
    {
      int shift = big_p ? size - 1 - i : i;
      buf.push_back ((data >> (8 * shift)) & 0xff);
    }
}

/* Parse the arguments of "find" into the pattern, the range and the
   maximum count.  Returns false for an empty range, after saying so.  */

static bool
parse_find_args (const char *args, ULONGEST *max_countp,
		 vorn::byte_vector *pattern_bufp, CORE_ADDR *start_addrp,
		 ULONGEST *search_space_lenp, bool big_p)
{
  /* No size letter: each value is searched for as its type holds it.  */
  char size = '\0';
  ULONGEST max_count = ~(ULONGEST) 0;
  CORE_ADDR start_addr;
  ULONGEST search_space_len;
  const char *s = args;
  struct value *v;

  if (args == nullptr)
    error (_("Missing search parameters."));

  vorn::byte_vector pattern_buf;

  /* Options: each group after a "/" holds digits (the count) and size
     letters in any order; the last of each kind wins.  */
  while (*s == '/')
    {
      ++s;

      while (*s != '\0' && *s != '/' && !isspace (*s))
	{
	  if (isdigit (*s))
	    {
	      char *end;
	      max_count = strtoull (s, &end, 10);
	      s = end;
	      continue;
	    }

	  switch (*s)
	    {
	    case 'b':
	    case 'h':
	    case 'w':
	    case 'g':
	      size = *s++;
	      break;
	    default:
	      error (_("Invalid size granularity."));
	    }
	}

      s = skip_spaces (s);
    }

  v = parse_to_comma_and_eval (&s);
  start_addr = value_as_address (v);

  if (*s == ',')
    ++s;
  s = skip_spaces (s);

  if (*s == '+')
    {
      LONGEST len;

      ++s;
      v = parse_to_comma_and_eval (&s);
      len = value_as_long (v);
      if (len == 0)
	{
	  vorn_printf (_("Empty search range.\n"));
	  return false;
	}
      if (len < 0)
	error (_("Invalid length."));
      /* The last byte of the range must not wrap around.  */
      if (start_addr + (ULONGEST) len - 1 < start_addr)
	error (_("Search space too large."));
      search_space_len = len;
    }
  else
    {
      CORE_ADDR end_addr;

      v = parse_to_comma_and_eval (&s);
      end_addr = value_as_address (v);
      if (start_addr > end_addr)
	error (_("Invalid search space, end precedes start."));
      search_space_len = end_addr - start_addr + 1;
      /* The whole address space has a length one past the largest.  */
      if (search_space_len == 0)
	error (_("Overflow in address range computation, "
		 "choose smaller range."));
    }

  if (*s == ',')
    ++s;

  while (*s != '\0')
    {
      LONGEST x;
      struct type *t;

      s = skip_spaces (s);

      v = parse_to_comma_and_eval (&s);
      t = value_type (v);

      if (size != '\0')
	{
	  x = value_as_long (v);
	  switch (size)
	    {
	    case 'b':
	      pattern_buf.push_back (x);
	      break;
	    case 'h':
	      append_sized_integer (x, pattern_buf, 2, big_p);
	      break;
	    case 'w':
	      append_sized_integer (x, pattern_buf, 4, big_p);
	      break;
	    case 'g':
	      append_sized_integer (x, pattern_buf, 8, big_p);
	      break;
	    }
	}
      else
	{
	  auto contents = value_contents (v);
	  pattern_buf.insert (pattern_buf.end (), contents.begin (),
			      contents.begin () + t->length ());
	}

      if (*s == ',')
	++s;
      s = skip_spaces (s);
    }

  if (pattern_buf.empty ())
    error (_("Missing search pattern."));

  if (search_space_len < pattern_buf.size ())
    error (_("Search space too small to contain pattern."));

  *max_countp = max_count;
  *pattern_bufp = std::move (pattern_buf);
  *start_addrp = start_addr;
  *search_space_lenp = search_space_len;
  return true;
}

static void
find_command (const char *args, int from_tty)
{
  struct vornarch *vornarch = get_current_arch ();
  bool big_p = vornarch_byte_order (vornarch) == BFD_ENDIAN_BIG;
  ULONGEST max_count = 0;
  CORE_ADDR start_addr = 0;
  ULONGEST search_space_len = 0;

  vorn::byte_vector pattern_buf;
  if (!parse_find_args (args, &max_count, &pattern_buf, &start_addr,
			&search_space_len, big_p))
    {
      set_internalvar_integer (lookup_internalvar ("numfound"), 0);
      vorn_printf (_("Pattern not found.\n"));
      return;
    }

  unsigned int found_count = 0;
  CORE_ADDR last_found_addr = 0;

  while (search_space_len >= pattern_buf.size ()
	 && found_count < max_count)
    {
      CORE_ADDR found_addr;
      int found = target_search_memory (start_addr, search_space_len,
					pattern_buf.data (),
					pattern_buf.size (), &found_addr);

      if (found <= 0)
	break;

      print_address (vornarch, found_addr, vorn_stdout);
      vorn_printf ("\n");
      ++found_count;
      last_found_addr = found_addr;

      /* The next search starts one byte past this match, so that
	 overlapping matches are all found.  */
      ULONGEST next_iter_incr = (found_addr - start_addr) + 1;
      if (search_space_len >= next_iter_incr)
	search_space_len -= next_iter_incr;
      else
	search_space_len = 0;
      start_addr += next_iter_incr;
    }

  set_internalvar_integer (lookup_internalvar ("numfound"), found_count);
  if (found_count > 0)
    {
      struct type *ptr_type = builtin_type (vornarch)->builtin_data_ptr;

      set_internalvar (lookup_internalvar ("_"),
		       value_from_pointer (ptr_type, last_found_addr));
    }

  if (found_count == 0)
    vorn_printf ("Pattern not found.\n");
  else
    vorn_printf ("%d pattern%s found.\n", found_count,
		 found_count > 1 ? "s" : "");
}

void _initialize_mem_search ();
void
_initialize_mem_search ()
{
  add_cmd ("find", class_vars, find_command, _("\
Search memory for a sequence of bytes.\n\
Usage:\n\
find [/SIZE-CHAR] [/MAX-COUNT] START-ADDRESS, END-ADDRESS, EXPR1 [, EXPR2 ...]\n\
find [/SIZE-CHAR] [/MAX-COUNT] START-ADDRESS, +LENGTH, EXPR1 [, EXPR2 ...]\n\
SIZE-CHAR is one of b, h, w, g for 8, 16, 32 and 64 bit values.  Without\n\
it each expression is searched for in the size of its type in the current\n\
language: in C an untyped 0x42 is four bytes, and a string includes its\n\
terminating zero, which a cast such as {char[5]}\"hello\" leaves out.\n\
The two-address form is an inclusive range.\n\
\n\
The address of the last match is stored in \"$_\", and the number of\n\
matches in \"$numfound\"."),
	   &cmdlist);
}
