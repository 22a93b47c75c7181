/* A program with the JIT registration interface: the descriptor and the
   registration function the debugger plants its breakpoint on.  */

#include <stdint.h>

typedef enum
{
  JIT_NOACTION = 0,
  JIT_REGISTER_FN,
  JIT_UNREGISTER_FN
} jit_actions_t;

struct jit_code_entry
{
  struct jit_code_entry *next_entry;
  struct jit_code_entry *prev_entry;
  const char *symfile_addr;
  uint64_t symfile_size;
};

struct jit_descriptor
{
  uint32_t version;
  uint32_t action_flag;
  struct jit_code_entry *relevant_entry;
  struct jit_code_entry *first_entry;
};

void __attribute__ ((noinline))
__jit_debug_register_code (void)
{
  __asm__ __volatile__ ("" ::: "memory");
}

struct jit_descriptor __jit_debug_descriptor = { 1, 0, 0, 0 };

int
main (void)
{
  __jit_debug_register_code ();
  return 0;
}
