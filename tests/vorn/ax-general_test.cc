// The agent-expression emitters: the shortest constants, with the sign
// extension the zero-extending constant instructions need, and the limits
// of jump targets.

#include "vorn/defs.h"

#include <gtest/gtest.h>

#include <vector>

#include "vorn/arch-utils.h"
#include "vorn/ax.h"
#include "tests/vorn/test_errors.h"

namespace {

typedef std::vector<vorn_byte> bytes;

TEST (AxGeneralTest, ShortestConstants)
{
  struct Case
  {
    LONGEST value;
    bytes code;
  };
  const Case cases[] = {
    { 127, { aop_const8, 0x7f } },
    { 128, { aop_const16, 0x00, 0x80 } },
    { -1, { aop_const8, 0xff, aop_ext, 8 } },
    { -128, { aop_const8, 0x80, aop_ext, 8 } },
    { -129, { aop_const16, 0xff, 0x7f, aop_ext, 16 } },
    { 200, { aop_const16, 0x00, 0xc8 } },
    { (LONGEST) 1 << 31,
      { aop_const64, 0, 0, 0, 0, 0x80, 0, 0, 0 } },
    { INT64_MIN, { aop_const64, 0x80, 0, 0, 0, 0, 0, 0, 0 } },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.value);
      agent_expr ax (get_current_arch (), 0);
      ax_const_l (&ax, c.value);
      EXPECT_EQ (bytes (ax.buf, ax.buf + ax.len), c.code);
    }
}

TEST (AxGeneralTest, JumpTargets)
{
  agent_expr ax (get_current_arch (), 0);
  int patch = ax_goto (&ax, aop_if_goto);
  EXPECT_EQ (patch, 1);
  ax_label (&ax, patch, 65534);
  EXPECT_EQ (bytes (ax.buf, ax.buf + ax.len),
	     (bytes { aop_if_goto, 0xff, 0xfe }));
  EXPECT_EQ (error_of ([&] { ax_label (&ax, patch, 65535); }),
	     "VORN bug: ax-general (ax_label): label target out of range");
  EXPECT_EQ (error_of ([&] { ax_pick (&ax, 256); }),
	     "VORN bug: ax-general (ax_pick): stack depth out of range");
}

} // namespace
