/* The program around the hand-made DWARF of dwarf-bad.S.  */
extern void bad_code (void);

int
main (void)
{
  return 0;
}
