/* A small shared library: one function that adds its library's number,
   and data with a known value.  */

int solib_data = SOLIB_NUMBER * 1000;

int
solib_function (int x)
{
  return x + SOLIB_NUMBER;
}
