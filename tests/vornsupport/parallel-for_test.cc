// Splitting ranges over the worker pool, by count and by weight.

#include "vornsupport/parallel-for.h"

#include <gtest/gtest.h>

#include <mutex>
#include <numeric>
#include <thread>
#include <vector>

#include "tests/vornsupport/hooks-fixture.h"

namespace {

using vorn::thread_pool;

class parallel_for_test : public hooks_fixture
{
protected:
  // The pool is global, so its worker threads are removed after each test and later tests don't
  // inherit them.
  void TearDown () override
  {
    thread_pool::g_thread_pool->set_thread_count (0);
    hooks_fixture::TearDown ();
  }
};

// A share as [begin, end) offsets and whether the caller ran it.
struct share
{
  int begin, end;
  bool on_caller;

  // Needed to compare whole vectors of shares.
  bool operator== (const share &o) const
  {
    return begin == o.begin && end == o.end && on_caller == o.on_caller;
  }
};

// Lets a failed comparison print shares in readable form; a trailing "c" marks the one run by the
// caller.
std::ostream &
operator<< (std::ostream &os, const share &s)
{
  return os << "[" << s.begin << "," << s.end << (s.on_caller ? ")c" : ")");
}

TEST_F (parallel_for_test, split_by_count)
{
  struct Case
  {
    size_t threads;
    unsigned n;
    int elements;
    std::vector<share> expected;	// posted shares first, caller's last
  };
  // Elements are divided evenly, and the first shares take one more each until the remainder is
  // used up. Ten elements on 4 threads are 2 each with 2 over, so the sizes are 3, 3, 2 and 2. The
  // last share runs on the calling thread, which is why one thread or none means a single share
  // there.
  const Case cases[] = {
    { 0, 1, 10, { { 0, 10, true } } },
    { 1, 1, 10, { { 0, 10, true } } },
    { 4, 1, 10, { { 0, 3, false }, { 3, 6, false }, { 6, 8, false },
		  { 8, 10, true } } },
    { 4, 1, 12, { { 0, 3, false }, { 3, 6, false }, { 6, 9, false },
		  { 9, 12, true } } },
    // At least 3 per share: only 10 / 3 = 3 shares.
    { 4, 3, 10, { { 0, 4, false }, { 4, 7, false }, { 7, 10, true } } },
    // Too few for two shares.
    { 4, 10, 15, { { 0, 15, true } } },
    // Fewer elements than threads: no empty shares are posted.
    { 4, 1, 2, { { 0, 1, false }, { 1, 2, true } } },
    { 4, 1, 0, { { 0, 0, true } } },
  };

  for (const Case &c : cases)
    {
      SCOPED_TRACE (testing::Message () << c.threads << " threads, n "
		    << c.n << ", " << c.elements << " elements");
      thread_pool::g_thread_pool->set_thread_count (c.threads);
      std::vector<int> data (c.elements);
      std::mutex lock;
      std::vector<share> seen;
      auto caller = std::this_thread::get_id ();
      vorn::parallel_for_each (c.n, data.begin (), data.end (),
			       [&] (std::vector<int>::iterator b,
				    std::vector<int>::iterator e)
	{
	  // The callback runs on several threads at once and seen is shared by them. The guard is held
	  // to the end of the callback, so it covers the increments too.
	  std::lock_guard<std::mutex> g (lock);
	  seen.push_back ({ int (b - data.begin ()), int (e - data.begin ()),
			    std::this_thread::get_id () == caller });
	  for (auto i = b; i != e; ++i)
	    (*i)++;
	});

      // The shares are recorded in whatever order the threads get to them, so they are sorted by
      // position before the comparison.
      std::sort (seen.begin (), seen.end (), [] (auto &x, auto &y)
	{ return x.begin < y.begin || (x.begin == y.begin && x.end < y.end); });
      EXPECT_EQ (seen, c.expected);
      // Every element exactly once.
      for (int v : data)
	EXPECT_EQ (v, 1);
    }
}

TEST_F (parallel_for_test, split_by_weight_returns_results_in_share_order)
{
  struct Case
  {
    size_t threads;
    std::vector<size_t> sizes;
    std::vector<share> expected;	// in result order
  };
  // A share is closed once its weight reaches the total divided by the thread count. For 1, 1, 30,
  // 1, 1, 1 on 3 threads the target is 35 / 3 = 11: the weights add up to 1, 2, 32, which closes
  // the first share after three elements. The remaining 3 never reach 11 and go to the caller, so
  // there may be fewer shares than threads.
  const Case cases[] = {
    { 0, { 5, 5, 5 }, { { 0, 3, true } } },
    { 1, { 5, 5, 5 }, { { 0, 3, true } } },
    // Total 40, target 10 per share.
    { 4, { 10, 10, 10, 10 }, { { 0, 1, false }, { 1, 2, false },
			       { 2, 3, false }, { 3, 4, true } } },
    // One heavy element fills a share on its own.
    { 3, { 1, 1, 30, 1, 1, 1 }, { { 0, 3, false }, { 3, 6, true } } },
    // Target 0: everything on the caller.
    { 4, { 1, 1 }, { { 0, 2, true } } },
    { 2, { 3, 1, 1, 1 }, { { 0, 1, false }, { 1, 4, true } } },
  };

  for (const Case &c : cases)
    {
      SCOPED_TRACE (testing::Message () << c.threads << " threads, "
		    << c.sizes.size () << " elements");
      thread_pool::g_thread_pool->set_thread_count (c.threads);
      auto caller = std::this_thread::get_id ();
      const std::vector<size_t> &sizes = c.sizes;
      using it = std::vector<size_t>::const_iterator;
      // Each share returns its own description, so no lock is needed. The results come back in
      // share order, not in order of completion, so they are not sorted either. The last lambda
      // supplies the weights: each element is its own.
      std::vector<share> results = vorn::parallel_for_each
	(1, sizes.begin (), sizes.end (),
	 [&] (it b, it e) -> share
	 {
	   return { int (b - sizes.begin ()), int (e - sizes.begin ()),
		    std::this_thread::get_id () == caller };
	 },
	 [] (it i) { return *i; });
      EXPECT_EQ (results, c.expected);
    }
}

TEST_F (parallel_for_test, zero_element_size_is_an_internal_error)
{
  thread_pool::g_thread_pool->set_thread_count (2);
  std::vector<size_t> sizes = { 4, 0, 4 };
  using it = std::vector<size_t>::const_iterator;
  // The running total must grow with each element. Here it goes from 4 to 4 at the second one,
  // which trips the assertion.
  EXPECT_EQ (internal_error_message ([&] {
	       vorn::parallel_for_each (1, sizes.cbegin (), sizes.cend (),
					[] (it, it) { return 0; },
					[] (it i) { return *i; });
	     }),
	     "parallel_for_each: Assertion `prev_total_size < total_size' "
	     "failed.");
}

TEST_F (parallel_for_test, exception_of_a_share_is_rethrown_after_all_end)
{
  // Forty elements on 4 threads give shares starting at 0, 10, 20 and 30. The one at 0 runs on a
  // worker and the one at 30 on the caller, so the two passes cover both places an exception can
  // come from.
  for (bool caller_fails : { false, true })
    {
      SCOPED_TRACE (caller_fails);
      thread_pool::g_thread_pool->set_thread_count (4);
      std::vector<int> data (40);
      // Atomic because the shares increment it from different threads.
      std::atomic<int> finished { 0 };
      auto caller = std::this_thread::get_id ();
      try
	{
	  vorn::parallel_for_each (1, data.begin (), data.end (),
				   [&] (auto b, auto e)
	    {
	      bool on_caller = std::this_thread::get_id () == caller;
	      if (on_caller == caller_fails && b == data.begin () + (caller_fails ? 30 : 0))
		error ("share at %d failed", int (b - data.begin ()));
	      // The delay keeps the other shares running after the failing one has thrown. If the
	      // exception were passed on without waiting for them, finished would still be below 3
	      // when it is checked.
	      std::this_thread::sleep_for (std::chrono::milliseconds (5));
	      finished++;
	    });
	  ADD_FAILURE () << "nothing thrown";
	}
      catch (const vorn_exception_error &ex)
	{
	  EXPECT_STREQ (ex.what (), caller_fails ? "share at 30 failed"
						 : "share at 0 failed");
	}
      // The other shares had all finished before the throw.
      EXPECT_EQ (finished, 3);
    }
}

} // namespace
