// The profiler stand-in's sessions over the runtime stand-in: records of
// traced calls and dispatches reach their buffer's callback on the
// delivery thread, in order and all of them however small the buffer,
// from several launching threads; synchronous tracing; bad requests.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/hip/hip_runtime.h"
#include "platform/profiler/profiler.h"

namespace {

// Atomic because the tests launch this kernel from several threads at once.
std::atomic<int> kernel_runs{0};
void CountingKernel(void **, const hipThreadIdx &) { ++kernel_runs; }

// Launches 2 blocks of 3 threads, so CountingKernel runs 2 * 3 = 6 times. The function's address
// is the key under which SetUp registered the kernel's name.
void Launch() {
  hipLaunchKernel(reinterpret_cast<const void *>(CountingKernel), dim3(2), dim3(3), nullptr, 0, nullptr);
}

// What the buffer callback saw.
struct Seen {
  // Collect fills this on the delivery thread while the test reads it on its own, so both sides
  // take the mutex.
  std::mutex mutex;
  std::set<std::thread::id> threads;
  size_t deliveries = 0, largest = 0;
  std::vector<uint64_t> tracer_ids, dispatch_ids;
  std::map<uint32_t, size_t> by_domain;
  // Being a set, it reaches the number of launches only if no two launches share a correlation ID.
  std::set<uint64_t> launch_correlations;
};
// The buffer callback has no argument for user data, so Collect finds its target here. A test must
// set it before records can arrive and keep the object alive until the last delivery.
Seen *seen = nullptr;

int Collect(const rocprofiler_record_header_t *begin, const rocprofiler_record_header_t *end,
            rocprofiler_session_id_t session, rocprofiler_buffer_id_t buffer) {
  std::lock_guard lock(seen->mutex);
  seen->threads.insert(std::this_thread::get_id());
  ++seen->deliveries;
  // Measured in bytes, since the records of one delivery differ in size and the buffer's limit is
  // a byte count.
  seen->largest = std::max(seen->largest, static_cast<size_t>(reinterpret_cast<const char *>(end) -
                                                              reinterpret_cast<const char *>(begin)));
  // The loop header has no step: rocprofiler_next_record moves r on at the end of the body. Adding
  // one to r would advance by a bare header and land inside the current record.
  for (const rocprofiler_record_header_t *r = begin; r < end;) {
    if (r->kind == ROCPROFILER_TRACER_RECORD) {
      const auto *t = reinterpret_cast<const rocprofiler_record_tracer_t *>(r);
      seen->tracer_ids.push_back(t->header.id);
      ++seen->by_domain[t->domain];
      if (t->domain == ACTIVITY_DOMAIN_HIP_API && t->operation_id == platform::hip::kHipLaunchKernel)
        seen->launch_correlations.insert(t->correlation_id);
    } else if (r->kind == ROCPROFILER_PROFILER_RECORD) {
      seen->dispatch_ids.push_back(r->id);
    }
    EXPECT_EQ(rocprofiler_next_record(r, &r, session, buffer), ROCPROFILER_STATUS_SUCCESS);
  }
  return 0;
}

class ProfilerSessions : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::profiler::Reset();
    hipRegisterKernel(reinterpret_cast<const void *>(CountingKernel), "_Z8countingv");
    Launch();  // the runtime makes its queue before any session
    ASSERT_EQ(rocprofiler_initialize(), ROCPROFILER_STATUS_SUCCESS);
    ASSERT_EQ(rocprofiler_create_session(ROCPROFILER_NONE_REPLAY_MODE, &session_), ROCPROFILER_STATUS_SUCCESS);
  }
  // Tests leave session_ undestroyed, so finalizing must succeed with a session still present.
  void TearDown() override { EXPECT_EQ(rocprofiler_finalize(), ROCPROFILER_STATUS_SUCCESS); }

  // Creates a filter on session_. The check is an EXPECT because googletest's ASSERT macros work
  // only in functions returning void; after a failure the caller gets a zero filter.
  rocprofiler_filter_id_t Filter(rocprofiler_filter_kind_t kind, rocprofiler_filter_data_t data = {},
                                 uint64_t count = 0) {
    rocprofiler_filter_id_t filter{};
    EXPECT_EQ(rocprofiler_create_filter(session_, kind, data, count, &filter, {}), ROCPROFILER_STATUS_SUCCESS);
    return filter;
  }

  rocprofiler_session_id_t session_{};
};

const rocprofiler_tracer_activity_domain_t kDomains[] = {ACTIVITY_DOMAIN_HIP_API, ACTIVITY_DOMAIN_HSA_API,
                                                         ACTIVITY_DOMAIN_HIP_OPS};

TEST_F(ProfilerSessions, FullBuffersLoseNothing) {
  struct Case {
    size_t buffer_size;
    int threads, launches;  // per thread
  };
  // A buffer of one byte takes one record at a time; 39321 bytes a few
  // hundred; the last buffer never fills before the flush.
  for (const Case &c : std::vector<Case>{{1, 1, 50}, {39321, 1, 2000}, {39321, 4, 500}, {1 << 24, 2, 100}}) {
    // Each round has its own Seen, session and buffer, so counts and record IDs start afresh.
    Seen s;
    seen = &s;
    rocprofiler_session_id_t session{};
    rocprofiler_buffer_id_t buffer{};
    ASSERT_EQ(rocprofiler_create_session(ROCPROFILER_NONE_REPLAY_MODE, &session), ROCPROFILER_STATUS_SUCCESS);
    ASSERT_EQ(rocprofiler_create_buffer(session, Collect, c.buffer_size, &buffer), ROCPROFILER_STATUS_SUCCESS);
    rocprofiler_filter_data_t data{};
    data.trace_apis = kDomains;
    rocprofiler_filter_id_t trace{}, timestamps{};
    ASSERT_EQ(rocprofiler_create_filter(session, ROCPROFILER_API_TRACE, data, std::size(kDomains), &trace, {}),
              ROCPROFILER_STATUS_SUCCESS);
    ASSERT_EQ(rocprofiler_create_filter(session, ROCPROFILER_DISPATCH_TIMESTAMPS_COLLECTION, {}, 0, &timestamps, {}),
              ROCPROFILER_STATUS_SUCCESS);
    // Both filters feed the same buffer, which therefore mixes two record types of different size:
    // five tracer records and one profiler record for each launch.
    ASSERT_EQ(rocprofiler_set_filter_buffer(session, trace, buffer), ROCPROFILER_STATUS_SUCCESS);
    ASSERT_EQ(rocprofiler_set_filter_buffer(session, timestamps, buffer), ROCPROFILER_STATUS_SUCCESS);
    ASSERT_EQ(rocprofiler_start_session(session), ROCPROFILER_STATUS_SUCCESS);
    std::vector<std::thread> threads;
    for (int t = 0; t < c.threads; ++t)
      threads.emplace_back([&c] {
        for (int i = 0; i < c.launches; ++i) Launch();
      });
    // All launches must be over before the session is terminated, or some would go unrecorded and
    // the exact counts below would fail.
    for (std::thread &t : threads) t.join();
    ASSERT_EQ(rocprofiler_terminate_session(session), ROCPROFILER_STATUS_SUCCESS);
    Launch();  // after the session: not recorded
    // Hands over what is still waiting in a partly filled buffer. The counts are compared only
    // after this, because a large buffer may have delivered nothing so far.
    ASSERT_EQ(rocprofiler_flush_data(session, buffer), ROCPROFILER_STATUS_SUCCESS);

    // For the case of 4 threads with 500 launches this is 2000, which makes 6000 system layer
    // records, 10000 tracer records in all and 2000 dispatch records.
    const size_t launches = static_cast<size_t>(c.threads) * c.launches;
    std::lock_guard lock(s.mutex);
    // Each launch: its call, three calls of the system layer beneath, the
    // dispatch as an operation, and the dispatch's profiler record.
    EXPECT_EQ(s.by_domain[ACTIVITY_DOMAIN_HIP_API], launches) << c.buffer_size;
    EXPECT_EQ(s.by_domain[ACTIVITY_DOMAIN_HSA_API], 3 * launches) << c.buffer_size;
    EXPECT_EQ(s.by_domain[ACTIVITY_DOMAIN_HIP_OPS], launches) << c.buffer_size;
    EXPECT_EQ(s.launch_correlations.size(), launches);
    // Delivered in the order they were written.
    std::vector<uint64_t> expected(5 * launches);
    // IDs count from 1 in each session. Comparing with the full run 1, 2, 3 and so on detects a
    // lost, repeated or reordered record in one step.
    for (size_t i = 0; i < expected.size(); ++i) expected[i] = i + 1;
    EXPECT_EQ(s.tracer_ids, expected) << c.buffer_size;
    std::vector<uint64_t> dispatches = s.dispatch_ids;
    // Sorted first, so only completeness is tested for dispatches and not their order of arrival.
    std::sort(dispatches.begin(), dispatches.end());
    // Shrinking keeps the front of the list, which is just the run from 1 to launches that the
    // dispatch IDs need.
    expected.resize(launches);
    EXPECT_EQ(dispatches, expected) << c.buffer_size;
    // On the library's thread, never more than a buffer at a time.
    EXPECT_EQ(s.threads.count(std::this_thread::get_id()), 0u);
    // A record is delivered whole even when it is larger than the buffer, so for the one byte
    // buffer the limit is the size of a profiler record.
    EXPECT_LE(s.largest, std::max<size_t>(c.buffer_size, sizeof(rocprofiler_record_profiler_t)));
    // No delivery exceeds the buffer size, so the total bytes divided by that size, rounded down,
    // is the least possible number of deliveries. With a buffer of one byte the number is exact:
    // 50 launches give 6 * 50 = 300.
    const size_t bytes = 5 * launches * sizeof(rocprofiler_record_tracer_t) +
                         launches * sizeof(rocprofiler_record_profiler_t);
    // A buffer smaller than any record hands each on alone.
    if (c.buffer_size == 1)
      EXPECT_EQ(s.deliveries, 6 * launches);
    else
      EXPECT_GE(s.deliveries, bytes / c.buffer_size) << c.buffer_size;
    ASSERT_EQ(rocprofiler_destroy_session(session), ROCPROFILER_STATUS_SUCCESS);
  }
  // The last Seen went out of scope with its round, so the pointer must not be kept.
  seen = nullptr;
}

struct SyncSeen {
  std::mutex mutex;
  std::vector<rocprofiler_record_tracer_t> records;
  std::set<std::thread::id> threads;
};
// Serves OnTracedCall as seen serves Collect: the callback receives only the record and the
// session.
SyncSeen *sync_seen = nullptr;

void OnTracedCall(rocprofiler_record_tracer_t record, rocprofiler_session_id_t) {
  std::lock_guard lock(sync_seen->mutex);
  sync_seen->records.push_back(record);
  sync_seen->threads.insert(std::this_thread::get_id());
}

TEST_F(ProfilerSessions, SynchronousTracingOnTheCallingThread) {
  Seen s;
  seen = &s;
  SyncSeen sync;
  sync_seen = &sync;
  // The clock starts at 100 and moves by 1 with each reading. The call is entered at 100, the
  // dispatch begins at 101 and ends at 102, and the call is left at 103. The exit record repeats
  // the begin time of 100.
  platform::profiler::SetClock(100, 1);
  rocprofiler_buffer_id_t buffer{};
  ASSERT_EQ(rocprofiler_create_buffer(session_, Collect, 4096, &buffer), ROCPROFILER_STATUS_SUCCESS);
  rocprofiler_filter_data_t data{};
  // The system layer's domain is left out, so one launch gives three records here and not the six
  // it would give with kDomains and the two phases.
  const rocprofiler_tracer_activity_domain_t hip[] = {ACTIVITY_DOMAIN_HIP_API, ACTIVITY_DOMAIN_HIP_OPS};
  data.trace_apis = hip;
  const rocprofiler_filter_id_t trace = Filter(ROCPROFILER_API_TRACE, data, 2);
  // With a callback set, this filter needs no buffer for the session to start. The timestamps
  // filter below has no callback and is given one.
  ASSERT_EQ(rocprofiler_set_api_trace_sync_callback(session_, trace, OnTracedCall), ROCPROFILER_STATUS_SUCCESS);
  const rocprofiler_filter_id_t timestamps = Filter(ROCPROFILER_DISPATCH_TIMESTAMPS_COLLECTION);
  ASSERT_EQ(rocprofiler_set_filter_buffer(session_, timestamps, buffer), ROCPROFILER_STATUS_SUCCESS);
  ASSERT_EQ(rocprofiler_start_session(session_), ROCPROFILER_STATUS_SUCCESS);
  // The launch in SetUp has already counted 6 runs.
  kernel_runs = 0;
  Launch();
  EXPECT_EQ(kernel_runs, 6);
  ASSERT_EQ(rocprofiler_terminate_session(session_), ROCPROFILER_STATUS_SUCCESS);
  ASSERT_EQ(rocprofiler_flush_data(session_, buffer), ROCPROFILER_STATUS_SUCCESS);

  // Entered, the dispatch, left: the clock read once for each.
  ASSERT_EQ(sync.records.size(), 3u);
  // Equality with a set of one thread shows that the dispatch record too arrived on the launching
  // thread.
  EXPECT_EQ(sync.threads, std::set<std::thread::id>{std::this_thread::get_id()});
  const rocprofiler_record_tracer_t &enter = sync.records[0], &dispatch = sync.records[1], &exit = sync.records[2];
  EXPECT_EQ(enter.phase, ROCPROFILER_PHASE_ENTER);
  EXPECT_EQ(enter.begin, 100u);
  EXPECT_EQ(exit.phase, ROCPROFILER_PHASE_EXIT);
  EXPECT_EQ(exit.begin, 100u);
  EXPECT_EQ(exit.end, 103u);
  EXPECT_EQ(exit.correlation_id, enter.correlation_id);
  EXPECT_EQ(dispatch.domain, ACTIVITY_DOMAIN_HIP_OPS);
  // The shared correlation ID is what ties the dispatch to the call that caused it.
  EXPECT_EQ(dispatch.correlation_id, enter.correlation_id);
  EXPECT_EQ(dispatch.begin, 101u);
  EXPECT_EQ(dispatch.end, 102u);
  EXPECT_STREQ(dispatch.name, "_Z8countingv");
  const char *name = nullptr;
  ASSERT_EQ(rocprofiler_query_tracer_operation_name(ACTIVITY_DOMAIN_HIP_API, enter.operation_id, &name),
            ROCPROFILER_STATUS_SUCCESS);
  EXPECT_STREQ(name, "hipLaunchKernel");
  // The buffer has the dispatch only.
  EXPECT_TRUE(s.tracer_ids.empty());
  EXPECT_EQ(s.dispatch_ids, std::vector<uint64_t>{1});
  seen = nullptr;
  sync_seen = nullptr;
}

TEST_F(ProfilerSessions, BadRequestsAreRefused) {
  rocprofiler_filter_id_t filter{};
  rocprofiler_filter_data_t data{};
  const char *unknown[] = {"NO_SUCH_COUNTER"};
  data.counters_names = unknown;
  EXPECT_EQ(rocprofiler_create_filter(session_, ROCPROFILER_COUNTERS_COLLECTION, data, 1, &filter, {}),
            ROCPROFILER_STATUS_ERROR_INVALID_ARGUMENT);
  data = {};
  // The count promises one domain but the list is null after the reset above, which must be
  // refused and not read.
  EXPECT_EQ(rocprofiler_create_filter(session_, ROCPROFILER_API_TRACE, data, 1, &filter, {}),
            ROCPROFILER_STATUS_ERROR_INVALID_ARGUMENT);
  const rocprofiler_tracer_activity_domain_t bad[] = {static_cast<rocprofiler_tracer_activity_domain_t>(9)};
  data.trace_apis = bad;
  EXPECT_EQ(rocprofiler_create_filter(session_, ROCPROFILER_API_TRACE, data, 1, &filter, {}),
            ROCPROFILER_STATUS_ERROR_INVALID_ARGUMENT);
  // A filter whose records have nowhere to go keeps the session from starting.
  const rocprofiler_filter_id_t timestamps = Filter(ROCPROFILER_DISPATCH_TIMESTAMPS_COLLECTION);
  EXPECT_EQ(rocprofiler_set_api_trace_sync_callback(session_, timestamps, OnTracedCall),
            ROCPROFILER_STATUS_ERROR_INVALID_ARGUMENT);
  // The refused callback leaves the timestamps filter with neither callback nor buffer. The start
  // reports the general error, not an invalid argument.
  EXPECT_EQ(rocprofiler_start_session(session_), ROCPROFILER_STATUS_ERROR);

  // Device profiling: known counters of the one device only, polled while started.
  const char *grbm[] = {"GRBM_COUNT"};
  rocprofiler_session_id_t device{};
  EXPECT_EQ(rocprofiler_device_profiling_session_create(unknown, 1, &device, 0, 0),
            ROCPROFILER_STATUS_ERROR_INVALID_ARGUMENT);
  // The same counter is accepted below with 0 for both of the last arguments; a 1 in either one is
  // refused.
  EXPECT_EQ(rocprofiler_device_profiling_session_create(grbm, 1, &device, 0, 1),
            ROCPROFILER_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(rocprofiler_device_profiling_session_create(grbm, 1, &device, 1, 0),
            ROCPROFILER_STATUS_ERROR_INVALID_ARGUMENT);
  ASSERT_EQ(rocprofiler_device_profiling_session_create(grbm, 1, &device, 0, 0), ROCPROFILER_STATUS_SUCCESS);
  rocprofiler_device_profile_metric_t metric{};
  // Polling and stopping are both errors until the session has been started.
  EXPECT_EQ(rocprofiler_device_profiling_session_poll(device, &metric), ROCPROFILER_STATUS_ERROR);
  EXPECT_EQ(rocprofiler_device_profiling_session_stop(device), ROCPROFILER_STATUS_ERROR);
  // The first reading is 50 and the next 57. The metric expected below is 7.0, the difference of
  // one step, and not a reading of the clock itself.
  platform::profiler::SetClock(50, 7);
  ASSERT_EQ(rocprofiler_device_profiling_session_start(device), ROCPROFILER_STATUS_SUCCESS);
  ASSERT_EQ(rocprofiler_device_profiling_session_poll(device, &metric), ROCPROFILER_STATUS_SUCCESS);
  EXPECT_STREQ(metric.metric_name, "GRBM_COUNT");
  EXPECT_EQ(metric.value, 7.0);
  EXPECT_EQ(rocprofiler_device_profiling_session_stop(device), ROCPROFILER_STATUS_SUCCESS);
  EXPECT_EQ(rocprofiler_device_profiling_session_destroy(device), ROCPROFILER_STATUS_SUCCESS);
  // The first destroy makes the handle unknown, so a second one is an invalid argument.
  EXPECT_EQ(rocprofiler_device_profiling_session_destroy(device), ROCPROFILER_STATUS_ERROR_INVALID_ARGUMENT);
}

}  // namespace
