

// QxLog's exported C API: call-site registration, the reserve-and-publish
// protocol of the staging buffers, and the level test with its echo.
#include <cstdarg>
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
  if (result != nullptr) {
    std::memset(result, 0, 8);
    uint64_t now = PerfUtils::Cycles::rdtsc();
    std::memcpy(result + 8, &now, sizeof now);
  }
  return result;
}

char *hsa_ext_log_reserve_alloc(size_t nbytes) {
  RuntimeLogger::StagingBuffer *sb = RuntimeLogger::stagingBuffer;
  if (__builtin_expect(sb == nullptr || nbytes >= sb->contiguousFree, 0))
    return ReserveSlow(nbytes);
  ++sb->reserveCount;
  char *result = sb->writeCursor.load(std::memory_order_relaxed);
  std::memset(result, 0, 8);
  uint64_t now = PerfUtils::Cycles::rdtsc();
  std::memcpy(result + 8, &now, sizeof now);
  return result;
}

// How far ahead of the write cursor the producer asks for its lines.
constexpr uint64_t kWritePrefetchAhead = 1024;

void hsa_ext_log_finish_alloc(size_t nbytes) {
  RuntimeLogger::StagingBuffer *sb = RuntimeLogger::stagingBuffer;
  const uint64_t free = sb->contiguousFree - nbytes;
  sb->contiguousFree = free;
  // The release store publishes every byte of the record with the cursor.
  char *next = sb->writeCursor.load(std::memory_order_relaxed) + nbytes;
  sb->writeCursor.store(next, std::memory_order_release);
  // The ring's lines ahead were last read on the consumer's processor; only
  // space the producer owns is asked for, never records still to be read.
  if (free > kWritePrefetchAhead)
    QxLogInternal::prefetchForWrite(next + kWritePrefetchAhead);
}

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

bool hsa_ext_log_check(const char *file, int line, QxLogLevel level, const char *format, ...) {
  RuntimeLogger &logger = RuntimeLogger::qxLogSingleton;
  if (logger.activeLevel.load(std::memory_order_relaxed) < static_cast<int32_t>(level))
    return false;
  const bool echo = logger.echoToStderr.load(std::memory_order_relaxed);
  const bool stack = level <= QX_LOG_ERROR && logger.stackOnError.load(std::memory_order_relaxed);
  if (!echo && !stack)
    return true;
  va_list ap;
  va_start(ap, format);
  bool record = CheckSlow(file, line, level, format, ap, echo, stack);
  va_end(ap);
  return record;
}

}  // extern "C"
