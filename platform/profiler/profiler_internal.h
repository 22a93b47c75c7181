// What the profiler stand-in's sessions share with its queries: the clock,
// the scripted failures, the counter catalogue and the kernel names it
// learns from dispatches.
#pragma once

#include <cstdint>
#include <string>

namespace platform::profiler::internal {

uint64_t Now();
// True when QX_PROFILER_FAIL makes this call of `function` fail.
bool ScriptedFailure(const char *function);
// Kept for rocprofiler_query_kernel_info; the first name of an id stays.
void LearnKernelName(uint64_t kernel_id, const char *name);

// The hardware counters the library knows.
enum class CounterKind { kBusyTicks };  // GPU busy time, in clock ticks
struct Counter {
  const char *name;
  uint64_t handle;
  CounterKind kind;
};
const Counter *FindCounter(const std::string &name);
const Counter *FindCounter(uint64_t handle);

}  // namespace platform::profiler::internal
