/* A small code object for the code-printing sample's reader: two
   functions with line information. */
int codeobj_add(int a, int b) {
  int sum = a + b;
  sum = sum * 2;
  return sum - a;
}

int codeobj_loop(int n) {
  int total = 0;
  for (int i = 0; i < n; ++i)
    total += codeobj_add(i, n);
  return total;
}
