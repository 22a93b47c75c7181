

// QxLog's exported C API: call-site registration, the reserve-and-publish
// protocol of the staging buffers, and the level test with its echo.
// The functions themselves are defined here; call sites compile in their
// common paths.
#define QXLOG_DEFINES_C_API 1

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "qxlog/call_stack.h"
#include "qxlog/cycles.h"
#include "qxlog/runtime_logger.h"

namespace QxLogInternal {

void RuntimeLogger::registerInvocationSite_internal(int &logId, StaticLogInfo info) {
  std::lock_guard<std::mutex> lock(siteRegistryMutex);
  // Repeated under the mutex: two threads may both have seen the site
  // unassigned.
  if (__atomic_load_n(&logId, __ATOMIC_RELAXED) != UNASSIGNED_LOGID)
    return;
  siteRegistry.push_back(info);
  // Published once the site is in the registry.
  __atomic_store_n(&logId, static_cast<int>(siteRegistry.size() - 1), __ATOMIC_RELEASE);
}

void RuntimeLogger::ensureStagingBufferAllocated() {
  if (stagingBuffer != nullptr)
    return;
  uint32_t id;
  StagingBuffer *spare;
  {
    std::lock_guard<std::mutex> lock(bufferRegistryMutex);
    id = bufferIdCounter++;
    spare = spareBuffer;
    spareBuffer = nullptr;
  }
  // The spare is as new: nothing has written it, and it takes its id now.
  std::unique_ptr<StagingBuffer> buffer(spare != nullptr ? spare : new StagingBuffer(id));
  buffer->bufferId = id;
  sbc.touch();
  stagingBuffer = buffer.get();
  {
    std::lock_guard<std::mutex> lock(bufferRegistryMutex);
    bufferRegistry.push_back(buffer.release());
    ++registryGeneration_;
  }
  startConsumer();
  if (spare != nullptr)
    requestSpareBuffer();
}

}  // namespace QxLogInternal

using QxLogInternal::RuntimeLogger;

extern "C" {

int hsa_ext_log_get_level(void) {
  return RuntimeLogger::qxLogSingleton.activeLevel.load(std::memory_order_relaxed);
}

void hsa_ext_log_set_level(QxLogLevel level) { RuntimeLogger::setLogLevel(level); }

void hsa_ext_log_sync(void) { RuntimeLogger::sync(); }

void hsa_ext_log_register_static_info(int *logId, QxLogInternal::StaticLogInfo info) {
  RuntimeLogger::qxLogSingleton.registerInvocationSite_internal(*logId, info);
}

// The thread's first reservation and the slow path, out of the common
// path's way so that it saves no registers.
__attribute__((noinline, cold)) static char *ReserveSlow(size_t nbytes) {
  RuntimeLogger::StagingBuffer *sb = RuntimeLogger::stagingBuffer;
  if (sb == nullptr) {
    RuntimeLogger::qxLogSingleton.ensureStagingBufferAllocated();
    sb = RuntimeLogger::stagingBuffer;
  }
  ++sb->reserveCount;
  char *result = nbytes < sb->contiguousFree ? sb->writeCursor.load(std::memory_order_relaxed)
                                             : sb->reserveSpaceInternal(nbytes, true);
  return result != nullptr ? QxLogInternal::stampHead(result) : nullptr;
}

char *hsa_ext_log_reserve_alloc(size_t nbytes) {
  char *result = QxLogInternal::reserveInPlace(nbytes);
  return __builtin_expect(result != nullptr, 1) ? result : ReserveSlow(nbytes);
}

void hsa_ext_log_finish_alloc(size_t nbytes) { QxLogInternal::publish(nbytes); }

// The echo and the call-stack dump of a statement that is taken.
__attribute__((noinline)) static bool CheckSlow(const char *file, int line, QxLogLevel level, const char *format, va_list ap, bool echo,
                      bool stack) {
  if (echo) {
    std::fprintf(stderr, "[%s:%u, %s] ", file, static_cast<unsigned>(line), QxLogInternal::levelName(level));
    char *text = nullptr;
    int n = vasprintf(&text, format, ap);
    if (n >= 0) {
      std::fputs(text, stderr);
      if (n == 0 || text[n - 1] != '\n')
        std::fputc('\n', stderr);
      std::free(text);
    }
  }
  if (stack)
    QxLogInternal::genCallStack(level, echo);
  return !echo;
}

// The level test with its echo and stack dump; call sites make the test
// themselves and call this only for a statement to echo or whose stack to
// capture.
bool hsa_ext_log_check(const char *file, int line, QxLogLevel level, const char *format, ...) {
  const int taken = QxLogInternal::checkLevel(level);
  if (taken >= 0)
    return taken != 0;
  RuntimeLogger &logger = RuntimeLogger::qxLogSingleton;
  const bool echo = logger.echoToStderr.load(std::memory_order_relaxed);
  const bool stack = level <= QX_LOG_ERROR && logger.stackOnError.load(std::memory_order_relaxed);
  va_list ap;
  va_start(ap, format);
  bool record = CheckSlow(file, line, level, format, ap, echo, stack);
  va_end(ap);
  return record;
}

}  // extern "C"
