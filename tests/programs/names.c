/* Names of C types and functions as the debugger shows them: typedef
   chains, a typedef of an anonymous structure, the fixed-width integer
   typedefs, array and function-pointer typedefs in members, and a
   function with an assembler alias as glibc's internal ones, and a type
   larger than any value the debugger makes.  */

#include <setjmp.h>
#include <stdint.h>

typedef int myint;
typedef myint myint2;
typedef struct { int q; } anon_t;
struct object;
typedef void (*destructor) (struct object *);
struct object { long refcnt; destructor del; };
struct holder { myint2 count; anon_t inner; jmp_buf env; destructor *dp; };

myint2 g_m = 7;
anon_t g_a = { 3 };
int8_t g_i8 = -5;
int16_t g_i16 = 300;
struct holder g_h;

/* Larger than max-value-size: printing the type reads no value.  */
struct arena { char bytes[262144]; int tail; };
struct arena *g_arena;

int renamed_helper (int v) __asm__ ("__GI_renamed_helper");

int
renamed_helper (int v)
{
  return v * 2;
}

int
main (void)
{
  g_h.count = g_m + g_a.q + g_i8 + g_i16;
  return renamed_helper (g_h.count) == 0;
}
