/* Code a JIT compiler might register: an object file with functions.  */

int
jit_function (int x)
{
  return x * 3;
}

int
jit_other (void)
{
  return jit_function (2);
}
