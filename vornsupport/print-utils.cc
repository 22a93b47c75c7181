/* Numbers and addresses as text, in a ring of print cells.  */

#include "vornsupport/print-utils.h"

#include <cstdint>
#include <cstring>

#include "vornsupport/common-utils.h"
#include "vornsupport/vorn_assert.h"

#define NUMCELLS 16

/* Worker threads format numbers too (complaints, debug lines), so each
   thread has its own ring.  */

char *
get_print_cell ()
{
  static thread_local char buf[NUMCELLS][PRINT_CELL_SIZE];
  static thread_local int cell = 0;

  if (++cell >= NUMCELLS)
    cell = 0;
  return buf[cell];
}

/* ADDR in decimal with minimum WIDTH, after SIGN.  */

static char *
decimal2str (const char *sign, ULONGEST addr, int width)
{
  char *str = get_print_cell ();
  unsigned long temp[3];
  unsigned i = 0;

  do
    {
      temp[i] = addr % (1000 * 1000 * 1000);
      addr /= (1000 * 1000 * 1000);
      i++;
      width -= 9;
    }
  while (addr != 0 && i < (sizeof (temp) / sizeof (temp[0])));

  width += 9;
  if (width < 0)
    width = 0;

  switch (i)
    {
    case 1:
      xsnprintf (str, PRINT_CELL_SIZE, "%s%0*lu", sign, width, temp[0]);
      break;
    case 2:
      xsnprintf (str, PRINT_CELL_SIZE, "%s%0*lu%09lu", sign, width,
		 temp[1], temp[0]);
      break;
    case 3:
      xsnprintf (str, PRINT_CELL_SIZE, "%s%0*lu%09lu%09lu", sign, width,
		 temp[2], temp[1], temp[0]);
      break;
    default:
      internal_error ("failed internal consistency check");
    }

  return str;
}

/* ADDR in octal with a leading "0" and minimum WIDTH; zero is "0".  */

static char *
octal2str (ULONGEST addr, int width)
{
  char *str = get_print_cell ();
  unsigned long temp[3];
  unsigned i = 0;

  do
    {
      temp[i] = addr % (0100000 * 0100000);
      addr /= (0100000 * 0100000);
      i++;
      width -= 10;
    }
  while (addr != 0 && i < (sizeof (temp) / sizeof (temp[0])));

  width += 10;
  if (width < 0)
    width = 0;

  switch (i)
    {
    case 1:
      if (temp[0] == 0)
	xsnprintf (str, PRINT_CELL_SIZE, "%*o", width, 0);
      else
	xsnprintf (str, PRINT_CELL_SIZE, "0%0*lo", width, temp[0]);
      break;
    case 2:
      xsnprintf (str, PRINT_CELL_SIZE, "0%0*lo%010lo", width, temp[1],
		 temp[0]);
      break;
    case 3:
      xsnprintf (str, PRINT_CELL_SIZE, "0%0*lo%010lo%010lo", width,
		 temp[2], temp[1], temp[0]);
      break;
    default:
      internal_error ("failed internal consistency check");
    }

  return str;
}

const char *
pulongest (ULONGEST u)
{
  return decimal2str ("", u, 0);
}

const char *
plongest (LONGEST l)
{
  /* Negated as unsigned, which also holds the most negative value.  */
  if (l < 0)
    return decimal2str ("-", -(ULONGEST) l, 0);
  else
    return decimal2str ("", l, 0);
}

const char *
phex (ULONGEST l, int sizeof_l)
{
  char *str = get_print_cell ();

  switch (sizeof_l)
    {
    case 4:
      xsnprintf (str, PRINT_CELL_SIZE, "%08lx", (unsigned long) l);
      break;
    case 2:
      xsnprintf (str, PRINT_CELL_SIZE, "%04x", (unsigned) (l & 0xffff));
      break;
    case 1:
      xsnprintf (str, PRINT_CELL_SIZE, "%02x", (unsigned) (l & 0xff));
      break;
    default:
      xsnprintf (str, PRINT_CELL_SIZE, "%08lx%08lx",
		 (unsigned long) (l >> 32), (unsigned long) (l & 0xffffffff));
      break;
    }

  return str;
}

const char *
phex_nz (ULONGEST l, int sizeof_l)
{
  char *str = get_print_cell ();

  switch (sizeof_l)
    {
    case 4:
      xsnprintf (str, PRINT_CELL_SIZE, "%lx", (unsigned long) l);
      break;
    case 2:
      xsnprintf (str, PRINT_CELL_SIZE, "%x", (unsigned) (l & 0xffff));
      break;
    case 1:
      xsnprintf (str, PRINT_CELL_SIZE, "%x", (unsigned) (l & 0xff));
      break;
    default:
      {
	unsigned long high = (unsigned long) (l >> 32);

	if (high == 0)
	  xsnprintf (str, PRINT_CELL_SIZE, "%lx",
		     (unsigned long) (l & 0xffffffff));
	else
	  xsnprintf (str, PRINT_CELL_SIZE, "%lx%08lx", high,
		     (unsigned long) (l & 0xffffffff));
	break;
      }
    }

  return str;
}

const char *
hex_string (LONGEST num)
{
  char *result = get_print_cell ();

  xsnprintf (result, PRINT_CELL_SIZE, "0x%s", phex_nz (num, sizeof (num)));
  return result;
}

const char *
hex_string_custom (LONGEST num, int width)
{
  char *result = get_print_cell ();
  char *result_end = result + PRINT_CELL_SIZE - 1;
  const char *hex = phex_nz (num, sizeof (num));
  int hex_len = strlen (hex);

  if (hex_len > width)
    width = hex_len;
  if (width + 2 >= PRINT_CELL_SIZE)
    internal_error ("hex_string_custom: insufficient space to store result");

  strcpy (result_end - width - 2, "0x");
  memset (result_end - width, '0', width);
  strcpy (result_end - hex_len, hex);
  return result_end - width - 2;
}

char *
int_string (LONGEST val, int radix, int is_signed, int width,
	    int use_c_format)
{
  switch (radix)
    {
    case 16:
      {
	const char *result;

	if (width == 0)
	  result = hex_string (val);
	else
	  result = hex_string_custom (val, width);
	if (!use_c_format)
	  result += 2;
	return (char *) result;
      }
    case 10:
      {
	if (is_signed && val < 0)
	  return decimal2str ("-", -(ULONGEST) val, width);
	else
	  return decimal2str ("", val, width);
      }
    case 8:
      {
	char *result = octal2str (val, width);

	if (use_c_format || val == 0)
	  return result;
	else
	  return result + 1;
      }
    default:
      internal_error ("failed internal consistency check");
    }
}

const char *
core_addr_to_string (const CORE_ADDR addr)
{
  char *str = get_print_cell ();

  strcpy (str, "0x");
  strcat (str, phex (addr, sizeof (addr)));
  return str;
}

const char *
core_addr_to_string_nz (const CORE_ADDR addr)
{
  char *str = get_print_cell ();

  strcpy (str, "0x");
  strcat (str, phex_nz (addr, sizeof (addr)));
  return str;
}

const char *
host_address_to_string_1 (const void *addr)
{
  char *str = get_print_cell ();

  xsnprintf (str, PRINT_CELL_SIZE, "0x%s",
	     phex_nz ((uintptr_t) addr, sizeof (addr)));
  return str;
}
