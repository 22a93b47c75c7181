// Variables of every kind the agent-expression compiler locates: globals
// of several widths, an array, structures with bitfields and a static
// member, pointers, a local on the stack and one held in a register.
// The globals live in a section linked at a fixed high address, so that
// every address the bytecode holds is a 32-bit constant.

#define AGENT_DATA __attribute__ ((section (".agentdata")))

struct point
{
  int x;
  int y;
};

struct flags
{
  unsigned low : 3;
  int mid : 5;
  unsigned wide : 24;
};

struct wide
{
  unsigned __int128 big : 124;
};

struct counted
{
  int value;
  static int instances;
};

AGENT_DATA int counted::instances = 1;

AGENT_DATA int global_int = 5;
AGENT_DATA unsigned global_uint = 3;
AGENT_DATA short global_short = -2;
AGENT_DATA unsigned char global_uchar = 200;
AGENT_DATA long global_long = 1L << 40;
AGENT_DATA int global_array[4] = { 1, 2, 3, 4 };
AGENT_DATA point global_point = { 1, 2 };
AGENT_DATA flags global_flags = { 1, 2, 3 };
AGENT_DATA point *global_ptr = &global_point;
AGENT_DATA const char *global_str = "agent";
AGENT_DATA counted global_counted = { 9 };
AGENT_DATA wide global_wide = { 1 };

int
compute (int n)
{
  register long in_reg asm ("rbx") = n + 1;
  int on_stack = n * 2;
  point local_point = { n, n + 1 };
  asm volatile ("" : : "r" (in_reg));
  return on_stack + (int) in_reg + local_point.y + global_array[n & 3];
}

int
main ()
{
  return compute (3) == 0;
}
