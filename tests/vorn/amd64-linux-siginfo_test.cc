// The conversion of signal information between the kernel's 64-bit
// layout and the layouts of 32-bit and x32 programs, both ways.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "vorn/nat/amd64-linux-siginfo.h"

namespace {

struct record
{
  vorn_byte bytes[AMD64_LINUX_SIGINFO_SIZE];

  record () { memset (bytes, 0, sizeof bytes); }

  template<typename T> void put (int offset, T v)
  {
    memcpy (bytes + offset, &v, sizeof v);
  }
  template<typename T> T get (int offset) const
  {
    T v;
    memcpy (&v, bytes + offset, sizeof v);
    return v;
  }
};

record
native_head (int signo, int code)
{
  record r;
  r.put<int32_t> (0, signo);
  r.put<int32_t> (4, 0);
  r.put<int32_t> (8, code);
  return r;
}

TEST (Amd64LinuxSiginfo, ChildTimesTruncatedFor32Bit)
{
  record native = native_head (17, 1);
  native.put<int32_t> (16, 1234);
  native.put<int32_t> (20, 1000);
  native.put<int32_t> (24, 3);
  native.put<int64_t> (32, 0x100000005LL);
  native.put<int64_t> (40, -2);

  record inf;
  ASSERT_TRUE (amd64_linux_siginfo_fixup_common (native.bytes, inf.bytes, 0,
						 FIXUP_32));
  EXPECT_EQ (inf.get<int32_t> (0), 17);
  EXPECT_EQ (inf.get<int32_t> (8), 1);
  EXPECT_EQ (inf.get<int32_t> (12), 1234);
  EXPECT_EQ (inf.get<int32_t> (16), 1000);
  EXPECT_EQ (inf.get<int32_t> (20), 3);
  EXPECT_EQ (inf.get<int32_t> (24), 5);
  EXPECT_EQ (inf.get<int32_t> (28), -2);

  /* Back: the times widen with their sign.  */
  record back;
  memset (back.bytes, 0x5a, sizeof back.bytes);
  ASSERT_TRUE (amd64_linux_siginfo_fixup_common (back.bytes, inf.bytes, 1,
						 FIXUP_32));
  EXPECT_EQ (back.get<int64_t> (32), 5);
  EXPECT_EQ (back.get<int64_t> (40), -2);
  EXPECT_EQ (back.get<int32_t> (16), 1234);
  /* Everything else is cleared.  */
  EXPECT_EQ (back.get<int64_t> (48), 0);
}

TEST (Amd64LinuxSiginfo, X32ChildKeepsWideTimes)
{
  record inf;
  inf.put<int32_t> (0, 17);
  inf.put<int32_t> (8, 1);
  inf.put<int32_t> (12, 99);
  inf.put<int64_t> (24, 0x123456789LL);
  inf.put<int64_t> (32, -7);

  record native;
  ASSERT_TRUE (amd64_linux_siginfo_fixup_common (native.bytes, inf.bytes, 1,
						 FIXUP_X32));
  EXPECT_EQ (native.get<int32_t> (16), 99);
  EXPECT_EQ (native.get<int64_t> (32), 0x123456789LL);
  EXPECT_EQ (native.get<int64_t> (40), -7);
}

TEST (Amd64LinuxSiginfo, BoundsErrorOf32Bit)
{
  /* SIGSEGV with SEGV_BNDERR: the address and both bounds.  */
  record native = native_head (11, 3);
  native.put<uint64_t> (16, 0xffffffff80001000ULL);
  native.put<uint16_t> (24, 0x7);
  native.put<uint64_t> (32, 0x100002000ULL);
  native.put<uint64_t> (40, 0x3000ULL);

  record inf;
  ASSERT_TRUE (amd64_linux_siginfo_fixup_common (native.bytes, inf.bytes, 0,
						 FIXUP_32));
  EXPECT_EQ (inf.get<uint32_t> (12), 0x80001000u);
  EXPECT_EQ (inf.get<uint32_t> (20), 0x2000u);
  EXPECT_EQ (inf.get<uint32_t> (24), 0x3000u);
  /* Not the address's low bits: this code only carries the bounds.  */
  EXPECT_EQ (inf.get<uint16_t> (16), 0);

  /* Back only the address (widened without sign) and its low bits.  */
  inf.put<uint16_t> (16, 0x9);
  record back;
  ASSERT_TRUE (amd64_linux_siginfo_fixup_common (back.bytes, inf.bytes, 1,
						 FIXUP_32));
  EXPECT_EQ (back.get<uint64_t> (16), 0x80001000ULL);
  EXPECT_EQ (back.get<uint16_t> (24), 0x9);
  EXPECT_EQ (back.get<uint64_t> (32), 0u);
  EXPECT_EQ (back.get<uint64_t> (40), 0u);
}

TEST (Amd64LinuxSiginfo, CodesAndSignalsChooseTheMember)
{
  struct Case
  {
    int signo, code;
    /* Native offset and size of a field, and where the 32-bit layout
       has it.  */
    int native_offset, size, inf_offset;
  } cases[] = {
    { 10, 0, 16, 4, 12 },	/* SI_USER: kill pid.  */
    { 10, 0, 20, 4, 16 },	/* SI_USER: kill uid.  */
    { 14, -2, 20, 4, 16 },	/* SI_TIMER: overrun.  */
    { 14, -2, 24, 4, 20 },	/* SI_TIMER: value.  */
    { 34, -1, 24, 4, 20 },	/* SI_QUEUE: rt value.  */
    { 7, 1, 16, 4, 12 },	/* SIGBUS: address.  */
    { 29, 1, 16, 4, 12 },	/* SIGPOLL: band.  */
    { 29, 1, 24, 4, 16 },	/* SIGPOLL: fd.  */
    { 10, 1, 24, 4, 20 },	/* Other signals: rt value.  */
  };

  for (const Case &c : cases)
    {
      record native = native_head (c.signo, c.code);
      native.put<uint32_t> (c.native_offset, 0xabcd1234u);
      record inf;
      ASSERT_TRUE (amd64_linux_siginfo_fixup_common (native.bytes, inf.bytes,
						     0, FIXUP_32));
      EXPECT_EQ (inf.get<uint32_t> (c.inf_offset), 0xabcd1234u)
	<< c.signo << "/" << c.code << " at " << c.native_offset;
    }
}

TEST (Amd64LinuxSiginfo, OtherModesConvertNothing)
{
  record native = native_head (11, 1);
  native.put<uint64_t> (16, 0x1234);
  record inf;
  memset (inf.bytes, 0x77, sizeof inf.bytes);
  record native_copy = native, inf_copy = inf;

  for (int mode : { 0, 3 })
    for (int direction : { 0, 1 })
      {
	EXPECT_FALSE (amd64_linux_siginfo_fixup_common
		      (native.bytes, inf.bytes, direction,
		       (enum amd64_siginfo_fixup_mode) mode));
	EXPECT_EQ (memcmp (native.bytes, native_copy.bytes, 128), 0);
	EXPECT_EQ (memcmp (inf.bytes, inf_copy.bytes, 128), 0);
      }
}

} // namespace
