// A small program to debug: a loop, a call and a structure.
#include <cstdio>

struct point {
  int x;
  int y;
};

static int square(int v) { return v * v; }

int main(int argc, char **argv) {
  point p = {3, 4};
  int sum = 0;
  for (int i = 0; i < 5; ++i)
    sum += square(i);
  std::printf("sum %d, point (%d, %d), %d argument(s)\n", sum, p.x, p.y, argc - 1);
  return 0;
}
