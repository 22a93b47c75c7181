// The profiler library's sessions: buffers and filters, the observer of
// the GPU runtime that turns its calls and dispatches into records, the
// delivery thread that hands full buffers to their callbacks, and device
// profiling.
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <type_traits>
#include <vector>

#include "platform/hip/hip_runtime.h"
#include "platform/profiler/profiler.h"
#include "platform/profiler/profiler_internal.h"

namespace {

using platform::hip::Api;
using platform::profiler::RecordBuffer;
using platform::profiler::internal::Counter;
using platform::profiler::internal::CounterKind;
using platform::profiler::internal::FindCounter;
using platform::profiler::internal::Now;
using platform::profiler::internal::ScriptedFailure;

// Records on their way to a buffer's callback.
struct Delivery {
  rocprofiler_buffer_callback_t callback;
  rocprofiler_session_id_t session;
  rocprofiler_buffer_id_t buffer;
  // Owned by the delivery from here on. Run frees it after the callback, so the record pointers a
  // callback receives are good only until it returns.
  std::unique_ptr<RecordBuffer> records;
};

// The library's delivery thread: callbacks run there one at a time, in the
// order their records were written.
class Deliverer {
 public:
  ~Deliverer() { Stop(); }

  // Callers hold the sessions mutex, so the lock order is sessions first, then this class's mutex.
  // Run keeps to it by holding no lock during a callback.
  void Send(Delivery delivery) {
    std::lock_guard lock(mutex_);
    // The thread starts with the first delivery. After Stop has moved thread_ away it is not
    // joinable, so a later Send starts a new one and must clear stopping_, or that thread would
    // end as soon as its queue ran empty.
    if (!thread_.joinable()) {
      stopping_ = false;
      thread_ = std::thread([this] { Run(); });
    }
    queue_.push_back(std::move(delivery));
    ++sent_;
    changed_.notify_all();
  }

  // Returns once every delivery sent so far has left its callback; at once
  // on the delivery thread itself, which cannot wait for its own work.
  void WaitForAll() {
    std::unique_lock lock(mutex_);
    if (std::this_thread::get_id() == thread_.get_id()) return;
    // The ticket fixes the goal at entry, so deliveries sent during the wait do not prolong it.
    // With sent_ 5 and delivered_ 3 it waits for two more, even if a sixth is queued meanwhile.
    // Counting is enough because the queue is first in, first out.
    const uint64_t ticket = sent_;
    done_.wait(lock, [&] { return delivered_ >= ticket; });
  }

  // Delivers what is queued, then ends the thread.
  void Stop() {
    std::thread thread;
    {
      std::lock_guard lock(mutex_);
      // Returns when no thread runs, and also on the delivery thread, which cannot join itself.
      if (!thread_.joinable() || std::this_thread::get_id() == thread_.get_id()) return;
      stopping_ = true;
      changed_.notify_all();
      // Taken out under the lock but joined outside it: Run needs the mutex to drain the queue. A
      // second Stop finds thread_ empty and returns.
      thread = std::move(thread_);
    }
    thread.join();
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      // Reached with an empty queue only when stopping_ is set, so what was queued before Stop is
      // still delivered.
      if (queue_.empty()) return;
      Delivery d = std::move(queue_.front());
      queue_.pop_front();
      // The callback runs unlocked, so Send can queue more meanwhile and the callback may itself
      // call into the library.
      lock.unlock();
      d.callback(d.records->begin(), d.records->end(), d.session, d.buffer);
      // Freed before delivered_ rises, so when WaitForAll returns the records are gone as well as
      // the callback finished.
      d.records.reset();
      lock.lock();
      ++delivered_;
      done_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_, done_;
  std::deque<Delivery> queue_;
  std::thread thread_;
  bool stopping_ = false;
  // Running totals that a stop and restart of the thread do not reset, which keeps the tickets of
  // WaitForAll comparable.
  uint64_t sent_ = 0, delivered_ = 0;
};

// Kept in its session under the buffer's id. The size is remembered because a RecordBuffer that is
// sent off is replaced by a new one of the same size.
struct Buffer {
  rocprofiler_buffer_callback_t callback;
  size_t size;
  std::unique_ptr<RecordBuffer> records;  // being filled
};

// One request for data. The kind decides which of the fields below CheckFilterData fills; the
// others keep their defaults.
struct Filter {
  rocprofiler_filter_kind_t kind;
  std::set<uint32_t> domains;             // API tracing
  std::vector<const Counter *> counters;  // counter collection
  rocprofiler_counters_sampler_parameters_t sampler{};
  uint64_t buffer = 0;  // 0: not attached
  // When set, it takes precedence over the buffer: Deliver does not look at the buffer then.
  rocprofiler_sync_callback_t sync = nullptr;
};

// Noted at the start of a dispatch and used up at its end. As the id is given at the start, ids
// follow the order of launches while the records lie in the order of completion.
struct InFlightDispatch {
  uint64_t begin, id;
};

// Guarded by the mutex in Sessions. Buffers and filters refer to each other by id, so a filter's
// buffer must be looked up in the same session.
struct Session {
  std::map<uint64_t, Buffer> buffers;
  std::map<uint64_t, Filter> filters;
  bool started = false;
  // Two separate sequences: records numbers the tracer records, dispatches the profiler records.
  // Both are raised before use, so the first id is 1.
  uint64_t records = 0, dispatches = 0;  // ids given so far
  std::map<uint64_t, uint64_t> calls;    // correlation id → entry time, of traced calls in flight
  std::map<uint64_t, InFlightDispatch> dispatches_in_flight;  // by the launch's correlation id
};

// Stands apart from Session: it has no buffers or filters, and its values are computed when
// polled.
struct DeviceSession {
  std::vector<const Counter *> counters;
  bool started = false;
  uint64_t start = 0;
};

// The mutex guards everything here except the deliverer, which has its own.
struct Sessions {
  std::mutex mutex;
  bool initialized = false;
  std::map<uint64_t, Session> sessions;
  std::map<uint64_t, DeviceSession> device_sessions;
  // Shared by sessions, buffers, filters and device sessions, so no two of them get the same id.
  // It starts at 1, which leaves 0 free to mean a filter without a buffer.
  uint64_t next_id = 1;
  Deliverer deliverer;  // destroyed first: delivers what is left while the sessions exist
};

// Built on first use, which the language makes safe when several threads arrive together.
Sessions &sessions() {
  static Sessions s;
  return s;
}

// Call with the sessions mutex held and use the pointer only while holding it, since another
// thread could otherwise erase the session. Null for an unknown id or an uninitialized library.
Session *FindSession(rocprofiler_session_id_t id) {
  auto it = sessions().sessions.find(id.handle);
  return sessions().initialized && it != sessions().sessions.end() ? &it->second : nullptr;
}

// Adds a record to the buffer, handing the buffer's records on first when
// it is full.  Where the record now lies.
void *Place(rocprofiler_session_id_t session, uint64_t buffer_id, Buffer &buffer, const void *bytes, size_t size) {
  // A null result means the record does not fit in the space left.
  if (void *placed = buffer.records->AddBytes(bytes, size)) return placed;
  // The move leaves buffer.records null until the next line replaces it. The sessions mutex, held
  // by the callers, keeps others from seeing that state.
  sessions().deliverer.Send({buffer.callback, session, {buffer_id}, std::move(buffer.records)});
  buffer.records = std::make_unique<RecordBuffer>(buffer.size);
  return buffer.records->AddBytes(bytes, size);  // an empty buffer takes any record
}

// Hands on a partly filled buffer. An empty one is skipped, so a flush without records does not
// call the callback.
void SendRest(rocprofiler_session_id_t session, uint64_t buffer_id, Buffer &buffer) {
  if (buffer.records->empty()) return;
  sessions().deliverer.Send({buffer.callback, session, {buffer_id}, std::move(buffer.records)});
  buffer.records = std::make_unique<RecordBuffer>(buffer.size);
}

// A record followed by its array of `count` entries, the record's pointer
// set to the copy: the array travels inside the buffer with it.
template <typename Record, typename Entry>
void PlaceWithArray(rocprofiler_session_id_t session, uint64_t buffer_id, Buffer &buffer, const Record &record,
                    const std::vector<Entry> &entries, const Entry *Record::*array) {
  // The array starts directly behind the record, so the record's size must be a multiple of the
  // entry's alignment.
  static_assert(sizeof(Record) % alignof(Entry) == 0);
  // Words of 8 bytes keep the copy aligned, and the size is rounded up to fill them: a 40-byte
  // record with 12 bytes of entries gives (52 + 7) / 8 = 7 words, or 56 bytes.
  std::vector<uint64_t> words((sizeof record + entries.size() * sizeof(Entry) + 7) / 8);
  std::memcpy(words.data(), &record, sizeof record);
  // An empty vector may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (!entries.empty())
    std::memcpy(reinterpret_cast<char *>(words.data()) + sizeof record, entries.data(), entries.size() * sizeof(Entry));
  // Record and array go in as one piece, so they cannot end up in two different buffers.
  auto *placed = static_cast<Record *>(Place(session, buffer_id, buffer, words.data(), words.size() * 8));
  // Can be set only now that the final address is known. It stays right when the buffer is sent,
  // since that moves the owning pointer and not the bytes.
  placed->*array = reinterpret_cast<const Entry *>(placed + 1);
}

// Has no default label, so a compiler can warn when Api gains a value that is not mapped here.
uint32_t DomainOf(Api api) {
  switch (api) {
    case Api::kHip: return ACTIVITY_DOMAIN_HIP_API;
    case Api::kHsa: return ACTIVITY_DOMAIN_HSA_API;
    case Api::kHipOps: return ACTIVITY_DOMAIN_HIP_OPS;
  }
  // Reached only by a value outside the three enumerators.
  return ACTIVITY_DOMAIN_EXT_API;
}

// DispatchBegin asks this to decide whether a dispatch is worth noting. The two sampling kinds are
// absent because their records are made in rocprofiler_flush_data.
bool TakesDispatches(const Filter &f) {
  return f.kind == ROCPROFILER_DISPATCH_TIMESTAMPS_COLLECTION || f.kind == ROCPROFILER_COUNTERS_COLLECTION ||
         (f.kind == ROCPROFILER_API_TRACE && f.domains.count(ACTIVITY_DOMAIN_HIP_OPS));
}

// The clock is read once per event, and only when a session wants it.
class EventTime {
 public:
  // Each event has its own object, used under the sessions mutex. Every session and filter the
  // event reaches therefore sees the same time, and later calls return the stored one.
  uint64_t operator()() {
    if (!read_) now_ = Now(), read_ = true;
    return now_;
  }

 private:
  bool read_ = false;
  uint64_t now_ = 0;
};

// Holds copies of the callback, record and session id, so the call needs nothing from the session,
// which may be gone once the lock is released.
struct SyncCall {
  rocprofiler_sync_callback_t callback;
  rocprofiler_record_tracer_t record;
  rocprofiler_session_id_t session;
};

// A tracer record goes to the filter's synchronous callback (collected,
// to be called once the lock is released) or into its buffer.
void Deliver(uint64_t session_id, Session &s, const Filter &f, const rocprofiler_record_tracer_t &record,
             std::vector<SyncCall> &calls) {
  if (f.sync != nullptr) {
    calls.push_back({f.sync, record, {session_id}});
    return;
  }
  // A record whose buffer is not found is dropped. That covers id 0, which is not given to a
  // buffer.
  if (auto b = s.buffers.find(f.buffer); b != s.buffers.end())
    Place({session_id}, f.buffer, b->second, &record, sizeof record);
}

// Not a pure function: it takes the next record id from the session, so a call whose result is
// thrown away leaves a gap in the numbering.
rocprofiler_record_tracer_t TracerRecord(Session &s, uint32_t domain, uint32_t operation, uint64_t correlation_id,
                                         uint64_t begin, uint64_t end, uint32_t phase, const char *name) {
  rocprofiler_record_tracer_t r{};
  r.header = {ROCPROFILER_TRACER_RECORD, ++s.records};
  r.domain = domain;
  r.operation_id = operation;
  r.correlation_id = correlation_id;
  r.begin = begin;
  r.end = end;
  r.phase = phase;
  r.name = name;
  return r;
}

// The id comes from the start of the dispatch, so filters of one session that report the same
// dispatch share it. The counter fields stay zero unless DispatchEnd fills them for a counter
// filter.
rocprofiler_record_profiler_t ProfilerRecord(const platform::hip::Dispatch &d, const InFlightDispatch &in_flight) {
  rocprofiler_record_profiler_t r{};
  r.header = {ROCPROFILER_PROFILER_RECORD, in_flight.id};
  r.kernel_id = d.kernel_object;
  r.gpu_id = d.gpu_id;
  r.queue_id = d.queue_id;
  r.begin = in_flight.begin;
  r.kernel_properties.grid_size = d.grid_size;
  r.kernel_properties.workgroup_size = d.workgroup_size;
  r.kernel_properties.lds_size = d.lds_size;
  r.kernel_properties.wave_size = d.wave_size;
  r.kernel_properties.signal_handle = d.signal;
  r.thread_id = d.thread_id;
  r.queue_idx = d.queue_index;
  return r;
}

// Expects end not to lie before begin, as the subtraction is unsigned. Busy ticks from 1000 to
// 1450 give 450.0. Used both for one dispatch and for a device session's running time.
double CounterValue(const Counter &counter, uint64_t begin, uint64_t end) {
  switch (counter.kind) {
    case CounterKind::kBusyTicks: return static_cast<double>(end - begin);
  }
  return 0;
}

// Turns what the runtime does into the records of the started sessions.
class Recorder : public platform::hip::Observer {
 public:
  // Notes the entry time for each started session that traces the domain. Only synchronous filters
  // get a record here; a buffered filter gets a single record at the exit.
  void ApiEnter(Api api, uint32_t operation, uint64_t correlation_id) override {
    std::vector<SyncCall> calls;
    {
      std::lock_guard lock(sessions().mutex);
      const uint32_t domain = DomainOf(api);
      EventTime now;
      for (auto &[id, s] : sessions().sessions) {
        if (!s.started) continue;
        for (const auto &[filter_id, f] : s.filters) {
          if (f.kind != ROCPROFILER_API_TRACE || !f.domains.count(domain)) continue;
          // Several matching filters write the same value, as now() does not change within the
          // event.
          s.calls[correlation_id] = now();
          if (f.sync != nullptr)
            calls.push_back({f.sync,
                             TracerRecord(s, domain, operation, correlation_id, now(), 0, ROCPROFILER_PHASE_ENTER,
                                          nullptr),
                             {id}});
        }
      }
    }
    // Called after the lock is released: the mutex is not recursive, so a callback that used the
    // library under it would deadlock.
    for (const SyncCall &c : calls) c.callback(c.record, c.session);
  }

  // Completes what ApiEnter noted. For a call from 100 to 130 a synchronous filter sees an enter
  // record (100, 0) and an exit record (100, 130), a buffered one just (100, 130) with no phase.
  void ApiExit(Api api, uint32_t operation, uint64_t correlation_id) override {
    std::vector<SyncCall> calls;
    {
      std::lock_guard lock(sessions().mutex);
      const uint32_t domain = DomainOf(api);
      EventTime now;
      for (auto &[id, s] : sessions().sessions) {
        auto entered = s.calls.find(correlation_id);
        if (!s.started || entered == s.calls.end()) continue;  // entered before the session started
        const uint64_t begin = entered->second;
        // Removed once, before the loop, because several filters may use the one entry. begin was
        // copied first, as erasing ends the iterator's use.
        s.calls.erase(entered);
        // Each matching filter gets its own record with its own id.
        for (const auto &[filter_id, f] : s.filters)
          if (f.kind == ROCPROFILER_API_TRACE && f.domains.count(domain))
            Deliver(id, s, f,
                    TracerRecord(s, domain, operation, correlation_id, begin, now(),
                                 f.sync != nullptr ? ROCPROFILER_PHASE_EXIT : ROCPROFILER_PHASE_NONE, nullptr),
                    calls);
      }
    }
    for (const SyncCall &c : calls) c.callback(c.record, c.session);
  }

  // Gives the dispatch its id and start time in each started session that has a filter for it; the
  // records are written in DispatchEnd.
  void DispatchBegin(const platform::hip::Dispatch &d) override {
    // Done before the sessions mutex is taken, and whether or not a session wants the dispatch.
    if (d.kernel_name != nullptr) platform::profiler::internal::LearnKernelName(d.kernel_object, d.kernel_name);
    std::lock_guard lock(sessions().mutex);
    EventTime now;
    for (auto &[id, s] : sessions().sessions) {
      if (!s.started) continue;
      for (const auto &[filter_id, f] : s.filters)
        if (TakesDispatches(f)) {
          s.dispatches_in_flight[d.correlation_id] = {now(), ++s.dispatches};
          // One match is enough. Going on would raise s.dispatches again, giving one dispatch
          // several ids.
          break;
        }
    }
  }

  // Writes one record for each filter that takes the dispatch. A dispatch that began before the
  // session started has no entry and is skipped.
  void DispatchEnd(const platform::hip::Dispatch &d) override {
    std::vector<SyncCall> calls;
    {
      std::lock_guard lock(sessions().mutex);
      EventTime now;
      for (auto &[id, s] : sessions().sessions) {
        auto it = s.dispatches_in_flight.find(d.correlation_id);
        if (!s.started || it == s.dispatches_in_flight.end()) continue;
        const InFlightDispatch in_flight = it->second;
        s.dispatches_in_flight.erase(it);
        for (const auto &[filter_id, f] : s.filters) {
          auto buffer = s.buffers.find(f.buffer);
          // Trace filters are handled first and through Deliver, since they may have a synchronous
          // callback and no buffer. The other two kinds need the buffer found above.
          if (f.kind == ROCPROFILER_API_TRACE && f.domains.count(ACTIVITY_DOMAIN_HIP_OPS)) {
            Deliver(id, s, f,
                    TracerRecord(s, ACTIVITY_DOMAIN_HIP_OPS, platform::hip::kKernelDispatch, d.correlation_id,
                                 in_flight.begin, now(), ROCPROFILER_PHASE_NONE, d.kernel_name),
                    calls);
          } else if (f.kind == ROCPROFILER_DISPATCH_TIMESTAMPS_COLLECTION && buffer != s.buffers.end()) {
            const rocprofiler_record_profiler_t r = ProfilerRecord(d, in_flight);
            Place({id}, f.buffer, buffer->second, &r, sizeof r);
          } else if (f.kind == ROCPROFILER_COUNTERS_COLLECTION && buffer != s.buffers.end()) {
            std::vector<rocprofiler_record_counter_instance_t> values;
            // All counters are measured over the same interval, as now() keeps its first reading.
            for (const Counter *c : f.counters) values.push_back({c->handle, CounterValue(*c, in_flight.begin, now())});
            rocprofiler_record_profiler_t r = ProfilerRecord(d, in_flight);
            // Must be set before the record is placed, because the buffer gets a copy.
            r.counters_count = values.size();
            PlaceWithArray({id}, f.buffer, buffer->second, r, values, &rocprofiler_record_profiler_t::counters);
          }
        }
      }
    }
    for (const SyncCall &c : calls) c.callback(c.record, c.session);
  }
};

// A static object, so the address given to the runtime stays valid between events.
Recorder &recorder() {
  static Recorder r;
  return r;
}

// The runtime is observed while some session is started.
void UpdateObserver() {
  // Recomputed from all sessions, so stopping one does not cut off another that still runs. Call
  // it under the sessions mutex after started changes or a session is erased.
  bool any = false;
  for (const auto &[id, s] : sessions().sessions) any = any || s.started;
  platform::hip::SetObserver(any ? &recorder() : nullptr);
}

// Reads simulated samples from the file the environment variable names. Without the variable, or
// if the file cannot be opened, it adds nothing and reports no error. Each call reads from the
// top, with ids from 1 again.
void AddPcSamples(rocprofiler_session_id_t session, uint64_t buffer_id, Buffer &buffer) {
  const char *path = getenv("QX_PROFILER_PC_SAMPLES");
  FILE *f = path == nullptr ? nullptr : fopen(path, "r");
  if (f == nullptr) return;
  long long dispatch, timestamp, gpu, pc;
  int se;
  uint64_t id = 0;
  // Stops at the end of the file or at the first entry that does not give five numbers. The i
  // conversions also accept hexadecimal with 0x, and read a leading 0 as octal.
  while (fscanf(f, "%lli %lli %lli %lli %i", &dispatch, &timestamp, &gpu, &pc, &se) == 5) {
    rocprofiler_record_pc_sample_t r{};
    r.header = {ROCPROFILER_PC_SAMPLING_RECORD, ++id};
    r.pc_sample.dispatch_id = dispatch;
    r.pc_sample.timestamp = timestamp;
    r.pc_sample.gpu_id = gpu;
    r.pc_sample.pc = pc;
    r.pc_sample.se = se;
    Place(session, buffer_id, buffer, &r, sizeof r);
  }
  fclose(f);
}

void AddCounterSamples(rocprofiler_session_id_t session, uint64_t buffer_id, Buffer &buffer,
                       const rocprofiler_counters_sampler_parameters_t &p) {
  // Whole-number division: a duration of 10 at a rate of 3 gives 3 records. The rate cannot be
  // zero here, as CheckFilterData refuses that.
  for (uint32_t k = 0; k < p.sampling_duration / p.sampling_rate; ++k) {
    std::vector<rocprofiler_counters_sampler_value_t> values;
    // Made-up values that tell record and counter apart: the third record (k = 2) holds 2.1 for
    // its second counter (i = 1).
    for (uint32_t i = 0; i < p.counters_num; ++i) values.push_back({k + i / 10.0});
    rocprofiler_record_counters_sampler_t r{};
    r.header = {ROCPROFILER_COUNTERS_SAMPLER_RECORD, k + 1};
    r.num_counters = p.counters_num;
    PlaceWithArray(session, buffer_id, buffer, r, values, &rocprofiler_record_counters_sampler_t::counters);
  }
}

// Checks the caller's data and copies it into the filter. On an error the filter may be half
// filled, so the caller must discard it.
rocprofiler_status_t CheckFilterData(rocprofiler_filter_kind_t kind, const rocprofiler_filter_data_t &data,
                                     uint64_t data_count, Filter &filter) {
  switch (kind) {
    case ROCPROFILER_DISPATCH_TIMESTAMPS_COLLECTION:
    case ROCPROFILER_PC_SAMPLING_COLLECTION: return ROCPROFILER_STATUS_SUCCESS;
    case ROCPROFILER_API_TRACE:
      if (data.trace_apis == nullptr || data_count == 0) return ROCPROFILER_STATUS_ERROR_INVALID_ARGUMENT;
      for (uint64_t i = 0; i < data_count; ++i) {
        // A caller's value may lie outside the enumeration: it is compared as
        // its integer before it is read as a domain.
        std::underlying_type_t<rocprofiler_tracer_activity_domain_t> raw;
        std::memcpy(&raw, &data.trace_apis[i], sizeof raw);
        if (raw < ACTIVITY_DOMAIN_HSA_API || raw > ACTIVITY_DOMAIN_HSA_EVT)
          return ROCPROFILER_STATUS_ERROR_INVALID_ARGUMENT;
        // A set, so a domain listed twice does not yield two records for one call.
        filter.domains.insert(data.trace_apis[i]);
      }
      return ROCPROFILER_STATUS_SUCCESS;
    case ROCPROFILER_COUNTERS_COLLECTION:
      if (data.counters_names == nullptr || data_count == 0) return ROCPROFILER_STATUS_ERROR_INVALID_ARGUMENT;
      for (uint64_t i = 0; i < data_count; ++i) {
        const Counter *c = data.counters_names[i] == nullptr ? nullptr : FindCounter(data.counters_names[i]);
        if (c == nullptr) return ROCPROFILER_STATUS_ERROR_INVALID_ARGUMENT;
        // Keeps the caller's order and repeats, so the values in a record line up with the names
        // as they were given.
        filter.counters.push_back(c);
      }
      return ROCPROFILER_STATUS_SUCCESS;
    case ROCPROFILER_COUNTERS_SAMPLER: {
      const rocprofiler_counters_sampler_parameters_t &p = data.counters_sampler_parameters;
      if (p.counters == nullptr || p.counters_num == 0 || p.sampling_rate == 0 || p.gpu_agent_index != 0)
        return ROCPROFILER_STATUS_ERROR_INVALID_ARGUMENT;
      for (uint32_t i = 0; i < p.counters_num; ++i)
        if (p.counters[i].name == nullptr) return ROCPROFILER_STATUS_ERROR_INVALID_ARGUMENT;
      // Copies the struct but not the array its counters pointer refers to. That array still
      // belongs to the caller, so later code should keep to the numbers, as AddCounterSamples
      // does.
      filter.sampler = p;
      return ROCPROFILER_STATUS_SUCCESS;
    }
  }
  // Reached for a kind outside the enumeration, which a C caller can pass.
  return ROCPROFILER_STATUS_ERROR_INVALID_ARGUMENT;
}

// Every filter that fills a buffer has one.
bool Startable(const Session &s) {
  for (const auto &[id, f] : s.filters)
    if (f.buffer == 0 && !(f.kind == ROCPROFILER_API_TRACE && f.sync != nullptr)) return false;
  // Also the result for a session with no filters, which may therefore be started.
  return true;
}

}  // namespace

// Contains a hidden return. It stands first in each function, before locks and changes, so a
// scripted failure leaves the state as it was. As a macro it passes the name of the function it is
// used in.
#define QX_SCRIPTED_FAILURE() \
  if (ScriptedFailure(__func__)) return ROCPROFILER_STATUS_ERROR

extern "C" {

rocprofiler_status_t rocprofiler_initialize(void) {
  QX_SCRIPTED_FAILURE();
  std::lock_guard lock(sessions().mutex);
  // A second call fails until rocprofiler_finalize has run.
  if (sessions().initialized) return ROCPROFILER_STATUS_ERROR;
  sessions().initialized = true;
  return ROCPROFILER_STATUS_SUCCESS;
}

rocprofiler_status_t rocprofiler_finalize(void) {
  QX_SCRIPTED_FAILURE();
  {
    std::lock_guard lock(sessions().mutex);
    if (!sessions().initialized) return ROCPROFILER_STATUS_ERROR;
    // The remaining records must be sent before the sessions are cleared, since clearing destroys
    // the buffers.
    for (auto &[id, s] : sessions().sessions)
      for (auto &[buffer_id, b] : s.buffers) SendRest({id}, buffer_id, b);
    sessions().initialized = false;
    sessions().sessions.clear();
    sessions().device_sessions.clear();
    platform::hip::SetObserver(nullptr);
  }
  // Outside the lock, because a callback still running may be waiting for the sessions mutex, and
  // Stop waits for that callback.
  sessions().deliverer.Stop();
  return ROCPROFILER_STATUS_SUCCESS;
}

// The replay mode is accepted but has no effect.
rocprofiler_status_t rocprofiler_create_session(rocprofiler_replay_mode_t, rocprofiler_session_id_t *session) {
  QX_SCRIPTED_FAILURE();
  std::lock_guard lock(sessions().mutex);
  if (!sessions().initialized || session == nullptr) return ROCPROFILER_STATUS_ERROR;
  session->handle = sessions().next_id++;
  sessions().sessions[session->handle] = {};
  return ROCPROFILER_STATUS_SUCCESS;
}

rocprofiler_status_t rocprofiler_create_buffer(rocprofiler_session_id_t session,
                                               rocprofiler_buffer_callback_t callback, size_t size,
                                               rocprofiler_buffer_id_t *buffer) {
  QX_SCRIPTED_FAILURE();
  std::lock_guard lock(sessions().mutex);
  Session *s = FindSession(session);
  if (s == nullptr || callback == nullptr || size == 0 || buffer == nullptr)
    return ROCPROFILER_STATUS_ERROR_INVALID_ARGUMENT;
  buffer->value = sessions().next_id++;
  s->buffers[buffer->value] = {callback, size, std::make_unique<RecordBuffer>(size)};
  return ROCPROFILER_STATUS_SUCCESS;
}

// Builds the filter in a local variable and stores it only after the check, so a refused filter
// leaves no trace and uses up no id.
rocprofiler_status_t rocprofiler_create_filter(rocprofiler_session_id_t session, rocprofiler_filter_kind_t kind,
                                               rocprofiler_filter_data_t data, uint64_t data_count,
                                               rocprofiler_filter_id_t *filter, rocprofiler_filter_property_t) {
  QX_SCRIPTED_FAILURE();
  std::lock_guard lock(sessions().mutex);
  Session *s = FindSession(session);
  if (s == nullptr || filter == nullptr) return ROCPROFILER_STATUS_ERROR_INVALID_ARGUMENT;
  Filter f{};
  f.kind = kind;
  if (rocprofiler_status_t status = CheckFilterData(kind, data, data_count, f); status != ROCPROFILER_STATUS_SUCCESS)
    return status;
  filter->value = sessions().next_id++;
  s->filters[filter->value] = std::move(f);
  return ROCPROFILER_STATUS_SUCCESS;
}

rocprofiler_status_t rocprofiler_set_filter_buffer(rocprofiler_session_id_t session, rocprofiler_filter_id_t filter,
                                                   rocprofiler_buffer_id_t buffer) {
  QX_SCRIPTED_FAILURE();
  std::lock_guard lock(sessions().mutex);
  Session *s = FindSession(session);
  // Both ids must belong to this session. The check also keeps the [] below from creating an empty
  // filter.
  if (s == nullptr || !s->filters.count(filter.value) || !s->buffers.count(buffer.value))
    return ROCPROFILER_STATUS_ERROR_INVALID_ARGUMENT;
  s->filters[filter.value].buffer = buffer.value;
  return ROCPROFILER_STATUS_SUCCESS;
}

rocprofiler_status_t rocprofiler_set_api_trace_sync_callback(rocprofiler_session_id_t session,
                                                             rocprofiler_filter_id_t filter,
                                                             rocprofiler_sync_callback_t callback) {
  QX_SCRIPTED_FAILURE();
  std::lock_guard lock(sessions().mutex);
  Session *s = FindSession(session);
  if (s == nullptr || callback == nullptr) return ROCPROFILER_STATUS_ERROR_INVALID_ARGUMENT;
  auto f = s->filters.find(filter.value);
  // Other kinds are refused, as only tracer records are passed to a synchronous callback.
  if (f == s->filters.end() || f->second.kind != ROCPROFILER_API_TRACE) return ROCPROFILER_STATUS_ERROR_INVALID_ARGUMENT;
  f->second.sync = callback;
  return ROCPROFILER_STATUS_SUCCESS;
}

rocprofiler_status_t rocprofiler_start_session(rocprofiler_session_id_t session) {
  QX_SCRIPTED_FAILURE();
  std::lock_guard lock(sessions().mutex);
  Session *s = FindSession(session);
  // Startable is checked here and not when filters are made, so buffers and callbacks can be
  // attached in any order before the start.
  if (s == nullptr || s->started || !Startable(*s)) return ROCPROFILER_STATUS_ERROR;
  s->started = true;
  UpdateObserver();
  return ROCPROFILER_STATUS_SUCCESS;
}

// Stops recording but sends nothing: records already in the buffers wait for a flush, or for the
// session to be destroyed. Succeeds for a session that was not started.
rocprofiler_status_t rocprofiler_terminate_session(rocprofiler_session_id_t session) {
  QX_SCRIPTED_FAILURE();
  std::lock_guard lock(sessions().mutex);
  Session *s = FindSession(session);
  if (s == nullptr) return ROCPROFILER_STATUS_ERROR;
  s->started = false;
  UpdateObserver();
  return ROCPROFILER_STATUS_SUCCESS;
}

rocprofiler_status_t rocprofiler_flush_data(rocprofiler_session_id_t session, rocprofiler_buffer_id_t buffer) {
  QX_SCRIPTED_FAILURE();
  {
    std::lock_guard lock(sessions().mutex);
    Session *s = FindSession(session);
    if (s == nullptr || !s->buffers.count(buffer.value)) return ROCPROFILER_STATUS_ERROR_INVALID_ARGUMENT;
    Buffer &b = s->buffers[buffer.value];
    // The sampling filters attached to this buffer produce their records now, ahead of the final
    // send, so they reach the callback in the same flush.
    for (const auto &[filter, f] : s->filters) {
      if (f.buffer != buffer.value) continue;
      if (f.kind == ROCPROFILER_PC_SAMPLING_COLLECTION) AddPcSamples(session, buffer.value, b);
      if (f.kind == ROCPROFILER_COUNTERS_SAMPLER) AddCounterSamples(session, buffer.value, b, f.sampler);
    }
    SendRest(session, buffer.value, b);
  }
  // Waits without the sessions mutex, which a callback may need to finish. Called from a buffer
  // callback, it returns without waiting.
  sessions().deliverer.WaitForAll();
  return ROCPROFILER_STATUS_SUCCESS;
}

rocprofiler_status_t rocprofiler_destroy_session(rocprofiler_session_id_t session) {
  QX_SCRIPTED_FAILURE();
  {
    std::lock_guard lock(sessions().mutex);
    Session *s = FindSession(session);
    if (s == nullptr) return ROCPROFILER_STATUS_ERROR_INVALID_ARGUMENT;
    for (auto &[buffer_id, b] : s->buffers) SendRest(session, buffer_id, b);
    // s and its buffers are gone after this line. UpdateObserver follows so that the erased
    // session no longer counts.
    sessions().sessions.erase(session.handle);
    UpdateObserver();
  }
  sessions().deliverer.WaitForAll();
  return ROCPROFILER_STATUS_SUCCESS;
}

rocprofiler_status_t rocprofiler_device_profiling_session_create(const char **counter_names, uint64_t num_counters,
                                                                 rocprofiler_session_id_t *session, int cpu_index,
                                                                 int gpu_index) {
  QX_SCRIPTED_FAILURE();
  std::lock_guard lock(sessions().mutex);
  if (!sessions().initialized) return ROCPROFILER_STATUS_ERROR;
  // One host and one device: index 0 each.
  if (counter_names == nullptr || num_counters == 0 || session == nullptr || cpu_index != 0 || gpu_index != 0)
    return ROCPROFILER_STATUS_ERROR_INVALID_ARGUMENT;
  // Filled locally and stored only when each name is known, so an error leaves no half-made
  // session.
  DeviceSession d;
  for (uint64_t i = 0; i < num_counters; ++i) {
    const Counter *c = counter_names[i] == nullptr ? nullptr : FindCounter(counter_names[i]);
    if (c == nullptr) return ROCPROFILER_STATUS_ERROR_INVALID_ARGUMENT;
    d.counters.push_back(c);
  }
  session->handle = sessions().next_id++;
  sessions().device_sessions[session->handle] = std::move(d);
  return ROCPROFILER_STATUS_SUCCESS;
}

namespace {
// Needs no check of initialized: creation requires it and rocprofiler_finalize empties the map.
DeviceSession *FindDeviceSession(rocprofiler_session_id_t id) {
  auto it = sessions().device_sessions.find(id.handle);
  return it == sessions().device_sessions.end() ? nullptr : &it->second;
}
}  // namespace

rocprofiler_status_t rocprofiler_device_profiling_session_start(rocprofiler_session_id_t session) {
  QX_SCRIPTED_FAILURE();
  std::lock_guard lock(sessions().mutex);
  DeviceSession *d = FindDeviceSession(session);
  if (d == nullptr || d->started) return ROCPROFILER_STATUS_ERROR;
  d->started = true;
  // Set anew at each start, so values after a restart do not include earlier runs.
  d->start = Now();
  return ROCPROFILER_STATUS_SUCCESS;
}

// The caller's array needs one element per counter of the session; its length cannot be checked
// here. Polling does not reset the start: polls 100 and 250 ticks after it give 100 and 250 for
// busy ticks.
rocprofiler_status_t rocprofiler_device_profiling_session_poll(rocprofiler_session_id_t session,
                                                               rocprofiler_device_profile_metric_t *data) {
  QX_SCRIPTED_FAILURE();
  std::lock_guard lock(sessions().mutex);
  DeviceSession *d = FindDeviceSession(session);
  if (d == nullptr || !d->started) return ROCPROFILER_STATUS_ERROR;
  if (data == nullptr) return ROCPROFILER_STATUS_ERROR_INVALID_ARGUMENT;
  // Read once, so the counters of one poll cover the same interval.
  const uint64_t now = Now();
  for (size_t i = 0; i < d->counters.size(); ++i) {
    data[i] = {};
    // Cuts a name that is too long and still ends it with a null character.
    snprintf(data[i].metric_name, sizeof data[i].metric_name, "%s", d->counters[i]->name);
    data[i].value = CounterValue(*d->counters[i], d->start, now);
  }
  return ROCPROFILER_STATUS_SUCCESS;
}

rocprofiler_status_t rocprofiler_device_profiling_session_stop(rocprofiler_session_id_t session) {
  QX_SCRIPTED_FAILURE();
  std::lock_guard lock(sessions().mutex);
  DeviceSession *d = FindDeviceSession(session);
  if (d == nullptr || !d->started) return ROCPROFILER_STATUS_ERROR;
  // Polling fails from here on, so the last values must be fetched before the stop.
  d->started = false;
  return ROCPROFILER_STATUS_SUCCESS;
}

rocprofiler_status_t rocprofiler_device_profiling_session_destroy(rocprofiler_session_id_t session) {
  QX_SCRIPTED_FAILURE();
  std::lock_guard lock(sessions().mutex);
  // The number of erased entries tells whether the session existed. A started one may be destroyed
  // without stopping it first.
  return sessions().device_sessions.erase(session.handle) != 0 ? ROCPROFILER_STATUS_SUCCESS
                                                              : ROCPROFILER_STATUS_ERROR_INVALID_ARGUMENT;
}

}  // extern "C"
