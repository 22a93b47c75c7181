

// QxLog's exported C API: call-site registration, the reserve-and-publish
// protocol of the staging buffers, and the level test with its echo.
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

#if defined(__x86_64__) && defined(__ELF__) && !QXLOG_SANITIZED
#define QXLOG_CHECK_ENTRY_IN_ASSEMBLY 1
#else
#define QXLOG_CHECK_ENTRY_IN_ASSEMBLY 0
#endif

// The whole level test with its echo and stack dump; behind the entry in
// assembly below it serves only the statements that echo or capture a
// stack.
#if QXLOG_CHECK_ENTRY_IN_ASSEMBLY
__attribute__((visibility("hidden"))) bool QxLogCheckVariadic(const char *file, int line, QxLogLevel level,
                                                             const char *format, ...)
#else
bool hsa_ext_log_check(const char *file, int line, QxLogLevel level, const char *format, ...)
#endif
{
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

#if QXLOG_CHECK_ENTRY_IN_ASSEMBLY
// The level test is every statement's first call.  Entered as a variadic
// function it would first set up the area that saves the argument
// registers (some 2 ns a statement here), which only the echo uses: this
// entry makes the test on the logger's three settings alone and jumps,
// every argument register and the stack untouched, to the variadic body
// when the statement is to be echoed or its stack captured.  The settings'
// offsets in the logger are checked below.
#define QXLOG_STR2(x) #x
#define QXLOG_STR(x) QXLOG_STR2(x)
#define QXLOG_ACTIVE_LEVEL_AT 80
#define QXLOG_ECHO_AT 84
#define QXLOG_STACK_AT 85
// A build that marks its indirect branch targets marks this one too.
#if defined(__CET__) && (__CET__ & 1)
#define QXLOG_BRANCH_TARGET "endbr64\n"
#else
#define QXLOG_BRANCH_TARGET ""
#endif
__asm__(
    ".text\n"
    ".globl hsa_ext_log_check\n"
    ".type hsa_ext_log_check, @function\n"
    ".p2align 4\n"
    "hsa_ext_log_check:\n"
    ".cfi_startproc\n" QXLOG_BRANCH_TARGET
    "movq _ZN13QxLogInternal13RuntimeLogger14qxLogSingletonE@GOTPCREL(%rip), %r10\n"
    // activeLevel below the level (signed): not taken
    "cmpl %edx, " QXLOG_STR(QXLOG_ACTIVE_LEVEL_AT) "(%r10)\n"
    "jl 1f\n"
    "cmpb $0, " QXLOG_STR(QXLOG_ECHO_AT) "(%r10)\n"
    "jne 2f\n"
    // above QX_LOG_ERROR: no stack to capture
    "cmpl $1, %edx\n"
    "jg 3f\n"
    "cmpb $0, " QXLOG_STR(QXLOG_STACK_AT) "(%r10)\n"
    "jne 2f\n"
    "3: movl $1, %eax\n"
    "ret\n"
    "1: xorl %eax, %eax\n"
    "ret\n"
    "2: jmp QxLogCheckVariadic\n"
    ".cfi_endproc\n"
    ".size hsa_ext_log_check, .-hsa_ext_log_check\n");
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(RuntimeLogger, activeLevel) == QXLOG_ACTIVE_LEVEL_AT && sizeof(std::atomic<int32_t>) == 4 &&
                  offsetof(RuntimeLogger, echoToStderr) == QXLOG_ECHO_AT &&
                  offsetof(RuntimeLogger, stackOnError) == QXLOG_STACK_AT && sizeof(std::atomic<bool>) == 1,
              "the level test's entry reads the logger's settings at these offsets");
#pragma GCC diagnostic pop
#endif

}  // extern "C"
