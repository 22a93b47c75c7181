// The register cache over a fake architecture of four raw and two pseudo
// registers and a process target that counts its fetches and stores.

#include "vorn/regcache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "vorn/findvar.h"
#include "vorn/inferior.h"
#include "vorn/observable.h"
#include "vorn/process-stratum-target.h"
#include "vorn/reggroups.h"
#include "vorn/regset.h"
#include "vorn/thread.h"
#include "vorn/value.h"
#include "tests/vorn/test_arch.h"
#include "tests/vorn/test_errors.h"

// Checks how the register cache fetches, writes through, computes pseudo registers, snapshots,
// restores and discards, and also covers register groups and register set maps. counting_target
// plays the process: its values array holds the real registers, and its counters tell a cached
// read from a fetched one and a skipped write from a stored one. The fixture pushes that target
// and selects one thread, whose cache the tests then use. Tests also change the target behind the
// cache's back, and for a register already cached this shows only once the cached copy is
// discarded.
void _initialize_regcache ();

namespace {

/* r0..r3 are 8 bytes; "e0" is the low half of r0, "sum" is r0 + r1.
   r1 cannot be stored; r2 is the PC.  */
const char *const reg_names[] = { "r0", "r1", "r2", "r3", "e0", "sum" };
// The order has to match reg_names. Raw registers come first, as 0 to 3 also index the target's
// values, and the pseudo registers follow at 4 and 5.
enum { R0, R1, R2, R3, E0, SUM, NREGS };

const char *
fake_register_name (vornarch *, int regnum)
{
  return reg_names[regnum];
}

// The sizes have to agree with what fake_pseudo_read writes to its buffer: 4 bytes for e0 and 8
// for sum.
struct type *
fake_register_type (vornarch *arch, int regnum)
{
  return (regnum == E0 ? builtin_type (arch)->builtin_int32
	  : builtin_type (arch)->builtin_int64);
}

enum register_status
fake_pseudo_read (vornarch *arch, readable_regcache *regcache, int regnum,
		  vorn_byte *buf)
{
  ULONGEST r0, r1;
  // Both pseudo registers need r0, so a failure here ends the call before buf is written.
  enum register_status status = regcache->raw_read (R0, &r0);
  if (status != REG_VALID)
    return status;
  if (regnum == E0)
    {
      // Storing in 4 bytes drops the high half: 0x1111222233334444 becomes 0x33334444.
      store_unsigned_integer (buf, 4, BFD_ENDIAN_LITTLE, r0);
      return REG_VALID;
    }
  status = regcache->raw_read (R1, &r1);
  if (status == REG_VALID)
    store_unsigned_integer (buf, 8, BFD_ENDIAN_LITTLE, r0 + r1);
  return status;
}

// The tests write no pseudo register but e0, so regnum is not looked at. The low half is at offset
// 0 in little-endian order, and the partial write keeps the other four bytes: 0xabcd turns
// 0x1111222233334444 into 0x111122220000abcd.
void
fake_pseudo_write (vornarch *arch, regcache *regcache, int regnum,
		   const vorn_byte *buf)
{
  /* e0 replaces the low half of r0.  */
  regcache->raw_write_part (R0, 0, 4, buf);
}

// A direct write to r1 ends in an error before the target is asked, while restore passes over r1
// without one.
int
fake_cannot_store (vornarch *, int regnum)
{
  return regnum == R1;
}

vornarch *
fake_arch ()
{
  // Built once, so the target and the tests that look up a cache by architecture use the same
  // pointer.
  static vornarch *arch = test_arch::make ([] (vornarch *a)
    {
      set_vornarch_num_regs (a, 4);
      set_vornarch_num_pseudo_regs (a, 2);
      set_vornarch_register_name (a, fake_register_name);
      set_vornarch_register_type (a, fake_register_type);
      set_vornarch_pseudo_register_read (a, fake_pseudo_read);
      set_vornarch_pseudo_register_write (a, fake_pseudo_write);
      set_vornarch_cannot_store_register (a, fake_cannot_store);
      set_vornarch_pc_regnum (a, R2);
    });
  return arch;
}

/* The thread's registers live in VALUES; those in UNREADABLE are never
   supplied.  */
class counting_target final : public process_stratum_target
{
public:
  const target_info &info () const override
  {
    static const target_info info = { "counting", "Counting target", "" };
    return info;
  }

  // Supplies every readable register whatever regno asks for, so one call fills the cache. An
  // unreadable one is skipped, and the cache itself then has to mark it unavailable.
  void fetch_registers (regcache *regcache, int regno) override
  {
    fetches++;
    for (int r = 0; r < 4; r++)
      if (!unreadable[r])
	{
	  vorn_byte buf[8];
	  store_unsigned_integer (buf, 8, BFD_ENDIAN_LITTLE, values[r]);
	  regcache->raw_supply (r, buf);
	}
  }

  // The refusal comes before the count, so a refused store changes neither stores nor values. The
  // new value is taken from the cache, which must hold it by now, and regno must be a single raw
  // register because it indexes values.
  void store_registers (regcache *regcache, int regno) override
  {
    if (refuse_stores)
      error (_("Writing to registers is not allowed (regno %d)"), regno);
    stores++;
    regcache->raw_collect_integer (regno, (vorn_byte *) &values[regno], 8,
				   false);
  }

  void prepare_to_store (regcache *) override {}

  vornarch *thread_architecture (ptid_t) override { return fake_arch (); }
  address_space *thread_address_space (ptid_t) override
  {
    // Serves only for its address: every thread gets the same non-null pointer, with no
    // address_space object behind it.
    static char space;
    return (address_space *) &space;
  }

  // Each two-byte piece of r0 is different, so a part taken from the wrong even offset shows up.
  ULONGEST values[4] = { 0x1111222233334444, 5, 0x400000, 0x7ff0 };
  bool unreadable[4] = {};
  bool refuse_stores = false;
  // Counts calls, not registers: one fetch supplies up to four.
  int fetches = 0;
  int stores = 0;
};

class RegcacheTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite ()
  {
    static bool initialized = false;
    if (!initialized)
      _initialize_regcache ();
    initialized = true;
  }

  // Nothing is fetched here, so each test starts with both counters at 0.
  void SetUp () override
  {
    inf = current_inferior ();
    inf->pid = 100;
    inf->push_target (&target);
    thread = add_thread_silent (&target, ptid_t (100, 100));
    switch_to_thread (thread);
  }

  // The target is a member of the fixture and dies with it, so the caches, the thread list and the
  // target stack have to let go of it here.
  void TearDown () override
  {
    switch_to_no_thread ();
    registers_changed ();
    inf->clear_thread_list (true);
    inf->pop_all_targets ();
    inf->pid = 0;
  }

  // Looked up on each use, so a test that discards the cache does not go on with the old object.
  regcache *cache () { return get_current_regcache (); }

  // A status other than REG_VALID is recorded as a failure and the test goes on, so use this only
  // for registers that should be readable.
  ULONGEST read (int regnum)
  {
    ULONGEST val = 0;
    EXPECT_EQ (cache ()->cooked_read (regnum, &val), REG_VALID);
    return val;
  }

  counting_target target;
  inferior *inf = nullptr;
  thread_info *thread = nullptr;
};

TEST_F (RegcacheTest, RegistersAreFetchedOnceAndKeptUntilDiscarded)
{
  EXPECT_EQ (read (R0), 0x1111222233334444u);
  EXPECT_EQ (read (R2), 0x400000u);
  EXPECT_EQ (target.fetches, 1);

  /* The same cache for the same thread.  */
  EXPECT_EQ (get_thread_regcache (thread), cache ());

  // Without this the next read would return the old value from the cache and fetches would stay at
  // 1.
  registers_changed_thread (thread);
  target.values[R0] = 9;
  EXPECT_EQ (read (R0), 9u);
  EXPECT_EQ (target.fetches, 2);
}

TEST_F (RegcacheTest, ARegisterTheTargetLeavesIsUnavailableAndNotRefetched)
{
  target.unreadable[R3] = true;
  vorn_byte buf[8];
  // The fill shows that the zeros checked below were written by raw_read.
  memset (buf, 0xaa, sizeof buf);
  EXPECT_EQ (cache ()->raw_read (R3, buf), REG_UNAVAILABLE);
  for (vorn_byte b : buf)
    EXPECT_EQ (b, 0);
  EXPECT_EQ (cache ()->raw_read (R3, buf), REG_UNAVAILABLE);
  EXPECT_EQ (target.fetches, 1);

  // The same state is reported in three ways: raw_read returns a status, cooked_read_value gives a
  // value marked unavailable, and the signed getter throws.
  struct value *v = cache ()->cooked_read_value (R3);
  EXPECT_TRUE (value_entirely_unavailable (v));
  EXPECT_EQ (error_of ([&] { regcache_raw_get_signed (cache (), R3); }),
	     "Register 3 is not available");
}

TEST_F (RegcacheTest, WritesGoThroughUnlessNothingChanges)
{
  struct Case
  {
    const char *what;
    int regnum;
    ULONGEST value;
    bool refuse;
    int stores;
    const char *error;
    ULONGEST target_after;
  };
  static const Case cases[] = {
    { "the same value is not written", R0, 0x1111222233334444, false, 0,
      "", 0x1111222233334444 },
    { "a new value is stored", R0, 42, false, 1, "", 42 },
    { "a register the architecture cannot store is an error", R1, 6, false,
      0, "Register r1 cannot be written.", 5 },
    { "a refused store is an error", R2, 0x500000, true, 0,
      "Writing to registers is not allowed (regno 2)", 0x400000 },
  };

  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.what);
      registers_changed ();
      // Never pushed; it only lends its initial values, to undo what the previous case stored.
      counting_target fresh;
      memcpy (target.values, fresh.values, sizeof target.values);
      target.stores = 0;
      target.refuse_stores = c.refuse;
      // Loads the register so that the write has a valid old value to compare with.
      read (c.regnum);

      EXPECT_EQ (error_of ([&] {
		   regcache_cooked_write_unsigned (cache (), c.regnum,
						   c.value);
		 }),
		 c.error);
      EXPECT_EQ (target.stores, c.stores);
      EXPECT_EQ (target.values[c.regnum], c.target_after);

      /* After a refused store the cache holds the target's value again.  */
      target.refuse_stores = false;
      // Taken after the write, so the difference tells where the next read is served from. The r1
      // case needs no fetch, since it fails with the cached value still in place.
      int fetches = target.fetches;
      EXPECT_EQ (read (c.regnum), c.target_after);
      EXPECT_EQ (target.fetches, fetches + (c.refuse ? 1 : 0));
    }
}

TEST_F (RegcacheTest, PartsOfRegisters)
{
  /* Nothing to read touches nothing.  */
  vorn_byte buf[8] = {};
  EXPECT_EQ (cache ()->raw_read_part (R0, 0, 0, buf), REG_VALID);
  EXPECT_EQ (target.fetches, 0);

  // In memory r0 is 44 44 33 33 22 22 11 11, so two bytes at offset 2 are both 0x33.
  EXPECT_EQ (cache ()->raw_read_part (R0, 2, 2, buf), REG_VALID);
  EXPECT_EQ (buf[0], 0x33);
  EXPECT_EQ (buf[1], 0x33);

  const vorn_byte patch[2] = { 0xee, 0xff };
  // Offset 6 is the top of a little-endian register: 0xee becomes byte 6 and 0xff byte 7, the
  // highest.
  cache ()->raw_write_part (R0, 6, 2, patch);
  EXPECT_EQ (target.values[R0], 0xffee222233334444u);

  /* Patching a register that could not be read must not pass for a
     write.  */
  registers_changed ();
  // r3 was cached along with r0 above, so this has an effect only because the cache was just
  // discarded.
  target.unreadable[R3] = true;
  target.stores = 0;
  EXPECT_EQ (error_of ([&] { cache ()->raw_write_part (R3, 0, 2, patch); }),
	     "Register r3 is not available.");
  EXPECT_EQ (target.stores, 0);
}

TEST_F (RegcacheTest, PseudoRegistersAreComputedFromRawOnes)
{
  EXPECT_EQ (read (E0), 0x33334444u);
  EXPECT_EQ (read (SUM), 0x1111222233334444u + 5);

  regcache_cooked_write_unsigned (cache (), E0, 0xabcd);
  EXPECT_EQ (target.values[R0], 0x111122220000abcdu);
  EXPECT_EQ (read (E0), 0xabcdu);
}

TEST_F (RegcacheTest, ASnapshotRestoresOnlyWhatChanged)
{
  readonly_detached_regcache saved (*cache ());
  /* Pseudo registers are outside the save group.  */
  EXPECT_EQ (saved.get_register_status (E0), REG_UNKNOWN);
  // r1 is saved although it cannot be stored; it is restore that leaves it out.
  EXPECT_EQ (saved.get_register_status (R1), REG_VALID);

  regcache_cooked_write_unsigned (cache (), R0, 1);
  regcache_cooked_write_unsigned (cache (), R2, 2);
  // Reset after the two writes, so that only the stores made by restore count: r0 and r2, but not
  // r3, which did not change.
  target.stores = 0;

  /* r1 cannot be stored and is left as the target has it.  */
  cache ()->restore (&saved);
  EXPECT_EQ (target.stores, 2);
  EXPECT_EQ (target.values[R0], 0x1111222233334444u);
  EXPECT_EQ (target.values[R2], 0x400000u);
}

TEST_F (RegcacheTest, ThePcAndItsProtectedRead)
{
  EXPECT_EQ (regcache_read_pc (cache ()), 0x400000u);
  regcache_write_pc (cache (), 0x400010);
  EXPECT_EQ (target.values[R2], 0x400010u);

  registers_changed ();
  target.unreadable[R2] = true;
  EXPECT_EQ (error_of ([&] { regcache_read_pc (cache ()); }),
	     "PC register is not available");
  // The protected read turns the error into 0, which a caller cannot tell from a real pc of 0.
  EXPECT_EQ (regcache_read_pc_protected (cache ()), 0u);
}

TEST_F (RegcacheTest, DiscardingByProcessAndFollowingAPtidChange)
{
  read (R0);

  /* Another process of the same target keeps its cache.  */
  inferior other (7);
  other.pid = 200;
  other.push_target (&target);
  // Target and architecture are the same as for the fixture's thread, so the ptid is what tells
  // the two caches apart.
  regcache *other_cache
    = get_thread_arch_aspace_regcache (&target, ptid_t (200, 200),
				       fake_arch (), nullptr);
  // Makes r0 valid by hand, without a fetch, so that its status can later show that this cache
  // survived.
  other_cache->raw_supply_zeroed (R0);

  // A ptid with only a pid stands for the whole process: it matches (100, 100) but not (200, 200).
  registers_changed_ptid (&target, ptid_t (100));
  read (R0);
  EXPECT_EQ (target.fetches, 2);
  EXPECT_EQ (get_thread_arch_aspace_regcache (&target, ptid_t (200, 200),
					      fake_arch (), nullptr),
	     other_cache);
  EXPECT_EQ (other_cache->get_register_status (R0), REG_VALID);

  /* A renamed thread keeps its registers.  */
  other_cache->raw_supply_integer (R1, (const vorn_byte *) "\x07", 1, false);
  // The notification alone moves the cache to the new ptid; the lookup below then finds the same
  // object.
  vorn::observers::thread_ptid_changed.notify (&target, ptid_t (200, 200),
					       ptid_t (200, 201));
  regcache *moved
    = get_thread_arch_aspace_regcache (&target, ptid_t (200, 201),
				       fake_arch (), nullptr);
  EXPECT_EQ (moved, other_cache);
  EXPECT_EQ (moved->ptid (), ptid_t (200, 201));
  registers_changed ();
  // TearDown handles only the fixture's inferior, so the target is popped from this local one
  // here, after the caches are discarded.
  other.pop_all_targets ();
}

TEST (ReggroupTest, DefaultMembershipAndLookup)
{
  vornarch *arch = fake_arch ();

  struct Case
  {
    int regnum;
    const reggroup *group;
    int member;
  };
  // e0 belongs to all but to neither save nor restore, which is why a snapshot leaves it unknown.
  const Case cases[] = {
    { R0, all_reggroup, 1 },
    { R0, general_reggroup, 1 },
    { R0, float_reggroup, 0 },
    { R0, save_reggroup, 1 },
    { R3, restore_reggroup, 1 },
    { E0, save_reggroup, 0 },
    { E0, restore_reggroup, 0 },
    { E0, all_reggroup, 1 },
    { SUM, system_reggroup, 0 },
  };
  for (const Case &c : cases)
    EXPECT_EQ (default_register_reggroup_p (arch, c.regnum, c.group),
	       c.member)
      << reg_names[c.regnum] << " " << c.group->name ();

  EXPECT_EQ (reggroup_find (arch, "float"), float_reggroup);
  // Names are matched with their case, so this finds nothing.
  EXPECT_EQ (reggroup_find (arch, "General"), nullptr);
  EXPECT_EQ (vornarch_reggroups (arch).size (), 7u);

  /* A refused group stays the caller's.  */
  std::unique_ptr<const reggroup> dup (reggroup_new ("float", USER_REGGROUP));
  EXPECT_NE (internal_error_of ([&] { reggroup_add (arch, dup.get ()); }), "");
  // The same size as before the refused add, so the list was left alone.
  EXPECT_EQ (vornarch_reggroups (arch).size (), 7u);
}

TEST_F (RegcacheTest, RegisterSetsSupplyAndCollectByTheirMaps)
{
  // An entry is a count, a first register and a slot size, where size 0 means the register's own
  // size and count 0 ends the map. Here r0 takes bytes 0 to 7, 8 to 15 are skipped, r1 takes 16 to
  // 23 and r2 24 to 31. r3 has no slot.
  static const regcache_map_entry map[] = {
    { 1, R0, 8 },
    { 1, REGCACHE_MAP_SKIP, 8 },
    { 2, R1, 0 },
    { 0, 0, 0 },
  };
  static const regset set = { map, regcache_supply_regset,
			      regcache_collect_regset, 0 };

  vorn_byte block[32];
  // Each byte holds its own offset, so a register's first byte tells which slot it came from.
  for (int i = 0; i < 32; i++)
    block[i] = i;

  struct Case
  {
    size_t size;
    // -1 supplies every register in the map, a register number only that one.
    int regnum;
    /* The first byte of each of r0..r3 afterwards, or -1 when the
       register was not supplied.  */
    int first[4];
  };
  static const Case cases[] = {
    /* A short block supplies what fits.  */
    { 16, -1, { 0, -1, -1, -1 } },
    { 32, -1, { 0, 16, 24, -1 } },
    { 32, R2, { -1, -1, 24, -1 } },
    /* R2's slot ends beyond a 30-byte block.  */
    { 30, R2, { -1, -1, -1, -1 } },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.size);
      regcache *rc = cache ();
      // Clears what the previous case supplied, so REG_UNKNOWN afterwards means that this call
      // left the register alone.
      for (int r = 0; r < 4; r++)
	rc->invalidate (r);
      rc->supply_regset (&set, c.regnum, block, c.size);
      for (int r = 0; r < 4; r++)
	{
	  if (c.first[r] == -1)
	    {
	      EXPECT_EQ (rc->get_register_status (r), REG_UNKNOWN) << r;
	      continue;
	    }
	  EXPECT_EQ (rc->get_register_status (r), REG_VALID) << r;
	  vorn_byte buf[8];
	  rc->raw_collect (r, buf);
	  EXPECT_EQ (buf[0], c.first[r]) << r;
	  EXPECT_EQ (buf[7], c.first[r] + 7) << r;
	}
    }

  /* A narrower slot fills the register's first bytes and zeroes the
     rest; a wider one is zeroed after the register.  */
  static const regcache_map_entry narrow_map[] = { { 1, R3, 4 }, { 0, 0, 0 } };
  static const regset narrow = { narrow_map, regcache_supply_regset,
				 regcache_collect_regset, 0 };
  vorn_byte four[4] = { 0xaa, 0xbb, 0xcc, 0xdd };
  cache ()->supply_regset (&narrow, -1, four, sizeof four);
  vorn_byte r3[8];
  cache ()->raw_collect (R3, r3);
  EXPECT_EQ (cache ()->get_register_status (R3), REG_VALID);
  EXPECT_EQ (r3[0], 0xaa);
  EXPECT_EQ (r3[3], 0xdd);
  EXPECT_EQ (r3[4], 0);
  EXPECT_EQ (r3[7], 0);

  static const regcache_map_entry wide_map[] = { { 1, R3, 12 }, { 0, 0, 0 } };
  static const regset wide = { wide_map, regcache_supply_regset,
			       regcache_collect_regset, 0 };
  vorn_byte twelve[12];
  // The fill shows that the zeros after the register are written by the collect. r3 still holds
  // the bytes supplied just above.
  memset (twelve, 0x55, sizeof twelve);
  cache ()->collect_regset (&wide, -1, twelve, sizeof twelve);
  EXPECT_EQ (twelve[0], 0xaa);
  EXPECT_EQ (twelve[8], 0);
  EXPECT_EQ (twelve[11], 0);

  /* Whether a block holds a whole register.  */
  struct Supplies
  {
    int regnum;
    size_t size;
    bool supplied;
  };
  // The slot has to fit as a whole: r2 ends at byte 31, so 32 bytes hold it and 31 do not. r3 is
  // not in the map, so even 64 bytes do not supply it.
  static const Supplies supplies[] = {
    { R0, 8, true }, { R0, 7, false }, { R2, 32, true }, { R2, 31, false },
    { R3, 64, false },
  };
  for (const Supplies &s : supplies)
    EXPECT_EQ (regcache_map_supplies (map, s.regnum, fake_arch (), s.size),
	       s.supplied) << s.regnum << " " << s.size;
}

} /* namespace */
