// Target memory through the dummy target, which maps nothing.

#include "vorn/target.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

TEST (TargetMemoryTest, TheDummyTargetRefusesEveryByte)
{
  struct Case
  {
    CORE_ADDR addr;
    ssize_t len;
    int read_status;
    int write_status;
    const char *read_error;
  };
  static const Case cases[] = {
    { 0x1000, 16, -1, EIO, "Cannot access memory at address 0x1000" },
    { 0, 1, -1, EIO, "Cannot access memory at address 0x0" },
    { 0xffffffffffffffff, 1, -1, EIO,
      "Cannot access memory at address 0xffffffffffffffff" },
    /* Nothing to transfer always succeeds.  */
    { 0x1000, 0, 0, 0, nullptr },
  };

  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.addr);
      vorn_byte buf[16] = { 0x5a };
      EXPECT_EQ (target_read_memory (c.addr, buf, c.len), c.read_status);
      EXPECT_EQ (target_write_memory (c.addr, buf, c.len), c.write_status);

      try
	{
	  read_memory (c.addr, buf, c.len);
	  EXPECT_EQ (c.read_error, nullptr);
	}
      catch (const vorn_exception_error &ex)
	{
	  EXPECT_EQ (ex.error, MEMORY_ERROR);
	  ASSERT_NE (c.read_error, nullptr);
	  EXPECT_STREQ (ex.what (), c.read_error);
	}
      EXPECT_EQ (buf[0], 0x5a);
    }
}

} /* namespace */
