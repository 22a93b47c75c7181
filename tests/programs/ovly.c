/* An overlay manager's table for the overlay tests: one entry, for the
   section .ovly0, which the tests give a load address of its own.  */

int _novlys = 1;
unsigned long _ovly_table[1][4];

__attribute__ ((section (".ovly0"))) int overlay_data = 5;

int
main (void)
{
  return _novlys + overlay_data + (int) _ovly_table[0][0];
}
