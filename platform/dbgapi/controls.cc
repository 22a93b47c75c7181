// The stand-in's test controls: an environment read when the library is
// initialised, and setters for tests that load the library themselves.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "platform/dbgapi/sim.h"

namespace platform::dbgapi::controls {

namespace {

// Holds the settings that make the simulated library misbehave on request, such as its version,
// forced call failures, restrictions and a log line. Load rebuilds them from the environment,
// small getters hand them out, and the extern C functions let a test change or reset them while it
// runs. All of them share one Controls object, reached through TheControls without a lock.
struct Controls {
  uint32_t major = 0, minor = 70, patch = 2;
  std::map<std::string, amd_dbgapi_status_t> failures;
  bool restrict_attach = false, restrict_runtime = false;
  bool queue_error = false, terminate = false, out_of_order = false;
  amd_dbgapi_log_level_t log_level = AMD_DBGAPI_LOG_LEVEL_NONE;
  std::string log_message;
};

Controls &TheControls() {
  static Controls *controls = new Controls;
  return *controls;
}

// An empty variable counts as unset, so it leaves a switch off, while a switch set to 0 is on.
const char *Env(const char *name) {
  const char *value = getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

}  // namespace

void Load() {
  Controls &c = TheControls();
  // Starting from the defaults drops failures set by earlier calls, so a repeated Load reflects
  // the environment alone.
  c = Controls();
  if (const char *version = Env("QXSIM_DBGAPI_VERSION")) {
    unsigned major = 0, minor = 0, patch = 0;
    // Two numbers are enough: "0.71" gives 0.71.0, while a lone "1" leaves the default 0.70.2.
    if (sscanf(version, "%u.%u.%u", &major, &minor, &patch) >= 2) c.major = major, c.minor = minor, c.patch = patch;
  }
  // "call=status,call=status".
  if (const char *fail = Env("QXSIM_DBGAPI_FAIL")) {
    // Each pass cuts off one entry: "a=-7,b=-14" stores -7 for a and leaves "b=-14" for the next
    // pass. An entry without = is skipped.
    std::string rest = fail;
    while (!rest.empty()) {
      const size_t comma = rest.find(',');
      const std::string entry = rest.substr(0, comma);
      rest = comma == std::string::npos ? "" : rest.substr(comma + 1);
      const size_t eq = entry.find('=');
      if (eq != std::string::npos)
        c.failures[entry.substr(0, eq)] = static_cast<amd_dbgapi_status_t>(atoi(entry.c_str() + eq + 1));
    }
  }
  if (const char *restriction = Env("QXSIM_DBGAPI_RESTRICTION")) {
    c.restrict_attach = strcmp(restriction, "attach") == 0;
    c.restrict_runtime = strcmp(restriction, "runtime") == 0;
  }
  c.queue_error = Env("QXSIM_DBGAPI_QUEUE_ERROR") != nullptr;
  c.terminate = Env("QXSIM_DBGAPI_TERMINATE") != nullptr;
  c.out_of_order = Env("QXSIM_DBGAPI_EVENTS_OUT_OF_ORDER") != nullptr;
  if (const char *log = Env("QXSIM_DBGAPI_LOG")) {
    static const char *const kLevels[] = {"none", "fatal", "warning", "info", "trace", "verbose"};
    const char *colon = strchr(log, ':');
    if (colon != nullptr) {
      // The length test keeps "in" from matching "info". The index is the enum value, so
      // "info:hello" gives level 3; an unknown level stays NONE, yet its message is stored.
      for (int i = 0; i < 6; ++i)
        if (strncmp(log, kLevels[i], colon - log) == 0 && strlen(kLevels[i]) == size_t(colon - log))
          c.log_level = static_cast<amd_dbgapi_log_level_t>(i);
      c.log_message = colon + 1;
    }
  }
}

void Version(uint32_t *major, uint32_t *minor, uint32_t *patch) {
  const Controls &c = TheControls();
  *major = c.major, *minor = c.minor, *patch = c.patch;
}

amd_dbgapi_status_t FailureOf(const char *name) {
  const auto &failures = TheControls().failures;
  auto it = failures.find(name);
  return it == failures.end() ? AMD_DBGAPI_STATUS_SUCCESS : it->second;
}

bool RestrictAttach() { return TheControls().restrict_attach; }
bool RestrictRuntime() { return TheControls().restrict_runtime; }
bool QueueError() { return TheControls().queue_error; }
bool TerminateOnStop() { return TheControls().terminate; }
bool EventsOutOfOrder() { return TheControls().out_of_order; }

const std::string &AttachLog(amd_dbgapi_log_level_t *level) {
  *level = TheControls().log_level;
  return TheControls().log_message;
}

}  // namespace platform::dbgapi::controls

extern "C" {

size_t qxsim_dbgapi_unacknowledged_events(void) {
  size_t n = 0;
  for (const auto &e : platform::dbgapi::sim::TheLibrary().events) n += e->reported;
  return n;
}

void qxsim_dbgapi_set_failure(const char *call, int status) {
  auto &failures = platform::dbgapi::controls::TheControls().failures;
  // Status 0 removes the entry, which FailureOf then reads as success.
  if (status == 0)
    failures.erase(call);
  else
    failures[call] = static_cast<amd_dbgapi_status_t>(status);
}

void qxsim_dbgapi_reset_controls(void) { platform::dbgapi::controls::Load(); }
}
