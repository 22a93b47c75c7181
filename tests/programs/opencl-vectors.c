/* Vectors as the OpenCL C types describe them, to stop at in main.  */
typedef int int4 __attribute__ ((vector_size (16)));
typedef int int2 __attribute__ ((vector_size (8)));
typedef char char4 __attribute__ ((vector_size (4)));
typedef float float4 __attribute__ ((vector_size (16)));

int4 v = { 1, 2, 3, 4 };
int4 w = { 0, 1, 0, 2 };
int4 cond = { -1, 0, -1, 0 };
int4 a = { 10, 20, 30, 40 };
int4 b = { 50, 60, 70, 80 };
int2 pair = { 5, 6 };
char4 chars = { 1, 2, 3, 4 };
float4 f = { 1.5f, 2.5f, 3.5f, 4.5f };
struct holder { int4 vec; int tag; } h = { { 7, 8, 9, 10 }, 3 };

int
main (void)
{
  v[0] += 0;
  return 0;
}
