/* The library that another library's forwarded export names.  */

__declspec (dllexport) int
func (void)
{
  return 3;
}
