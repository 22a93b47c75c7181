// The 64-bit Linux ABI's hooks seen through a stopped thread whose
// registers and memory the test sets: DTrace probe sites and arguments.

#include "vorn/defs.h"

#include <gtest/gtest.h>

#include <vector>

#include "vorn/amd64-tdep.h"
#include "vorn/expression.h"
#include "vorn/language.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "tests/vorn/x86_arch_fixture.h"

namespace {

/* The five bytes that start three bytes before an is-enabled point.  */
std::vector<vorn_byte>
site_bytes (x86_fixture::register_target &target, CORE_ADDR addr)
{
  std::vector<vorn_byte> bytes;
  for (CORE_ADDR a = addr - 3; a < addr + 2; a++)
    bytes.push_back (target.memory[a]);
  return bytes;
}

void
put_bytes (x86_fixture::register_target &target, CORE_ADDR addr,
	   const std::vector<vorn_byte> &bytes)
{
  for (size_t i = 0; i < bytes.size (); i++)
    target.memory[addr + i] = bytes[i];
}

TEST (Amd64LinuxTdepTest, DtraceSitesAreReadAndPatched)
{
  vornarch *arch = x86_fixture::amd64_linux (0x207);
  x86_fixture::stopped_thread thread (arch);
  ASSERT_TRUE (vornarch_dtrace_probe_is_enabled_p (arch));

  const CORE_ADDR site = 0x401003;
  struct
  {
    std::vector<vorn_byte> code;
    bool enabled;
  } cases[] = {
    { { 0x48, 0x33, 0xc0, 0x90, 0x90 }, false },  /* xor; nop; nop */
    { { 0x48, 0x33, 0xc0, 0xc3, 0x90 }, false },  /* xor; ret; nop */
    { { 0xb8, 0x01, 0x00, 0x00, 0x00 }, true },   /* mov $1, %eax */
    { { 0x90, 0x90, 0x90, 0x90, 0x90 }, true },   /* anything else */
  };
  for (const auto &c : cases)
    {
      put_bytes (thread.target, site - 3, c.code);
      EXPECT_EQ (vornarch_dtrace_probe_is_enabled (arch, site) != 0,
		 c.enabled);
    }

  vornarch_dtrace_disable_probe (arch, site);
  EXPECT_EQ (site_bytes (thread.target, site),
	     (std::vector<vorn_byte> { 0x48, 0x33, 0xc0, 0x90, 0x90 }));
  EXPECT_FALSE (vornarch_dtrace_probe_is_enabled (arch, site));
  vornarch_dtrace_enable_probe (arch, site);
  EXPECT_EQ (site_bytes (thread.target, site),
	     (std::vector<vorn_byte> { 0xb8, 0x01, 0x00, 0x00, 0x00 }));
  EXPECT_TRUE (vornarch_dtrace_probe_is_enabled (arch, site));

  /* A site whose code cannot be read is an error, not a guess.  */
  EXPECT_THROW (vornarch_dtrace_probe_is_enabled (arch, 0x9000),
		vorn_exception_error);
}

TEST (Amd64LinuxTdepTest, DtraceArgumentsFollowTheCallingConvention)
{
  vornarch *arch = x86_fixture::amd64_linux (0x207);
  x86_fixture::stopped_thread thread (arch);
  const int regs[] = { AMD64_RDI_REGNUM, AMD64_RSI_REGNUM, AMD64_RDX_REGNUM,
		       AMD64_RCX_REGNUM, AMD64_R8_REGNUM, AMD64_R9_REGNUM };
  for (int i = 0; i < 6; i++)
    thread.target.set (regs[i], 0x100 + i);
  /* From the seventh on the arguments are the stack words at rsp, full
     64-bit values.  */
  const CORE_ADDR sp = 0x7ff0;
  thread.target.set (AMD64_RSP_REGNUM, sp);
  thread.target.set (AMD64_RIP_REGNUM, 0x401000);
  const ULONGEST stack_words[] = { 0x1122334455667788ull, 0xfffffffffffffff0ull };
  for (int w = 0; w < 2; w++)
    for (int b = 0; b < 8; b++)
      thread.target.memory[sp + 8 * w + b] = stack_words[w] >> (8 * b);

  for (int n = 0; n < 8; n++)
    {
      SCOPED_TRACE (n);
      expression expr (current_language, arch);
      expr.op = vornarch_dtrace_parse_probe_argument (arch, n);
      struct value *v = expr.evaluate ();
      ULONGEST want = n < 6 ? 0x100 + n : stack_words[n - 6];
      EXPECT_EQ ((ULONGEST) value_as_long (v), want);
    }
}

} // namespace
