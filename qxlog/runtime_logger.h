// The process-wide runtime logger of QxLog: the call-site registry, the
// per-thread staging buffers (single-producer, single-consumer byte rings),
// the consumer thread that drains and compresses them, and the writer
// thread that puts the compressed output into the binary output file.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "qxlog/cycles.h"
#include "qxlog/qxlog.h"

namespace QxLogInternal {

extern const char *const logLevelNames[QX_LOG_LEVEL_NUM];

// The level name of any value; values outside the levels clamp to the
// nearest one.
const char *levelName(int level);

class RuntimeLogger {
 public:
  static constexpr uint64_t STAGING_BUFFER_SIZE = 1 << 20;

  class StagingBuffer {
   public:
    explicit StagingBuffer(uint32_t id);

    // A buffer is its own mapping of fresh, zero-filled pages, all of them
    // made present by the one system call that maps them: cheaper than a
    // fault on each page when the producer first writes it, or than
    // zero-filling memory the allocator hands out.
    static void *operator new(size_t size);
    static void operator delete(void *p, size_t size);

    // Waits until nbytes contiguous bytes are free, wrapping to the start of
    // storage when the tail is too short; nullptr only when !blocking.
    char *reserveSpaceInternal(size_t nbytes, bool blocking);

    // Consumer side: the published bytes at readCursor (0 when none),
    // whether they end where the producer went back to the start, and the
    // release of nbytes of them.
    char *peek(uint64_t *available, bool *beforeWrap);
    void consume(uint64_t nbytes);
    // Wakes the producer if it waits for space.
    void notifyProducer();

    // Producer fields.  The cursors are atomics so that publication and
    // release are ordered for both sides.  The consumer writes none of
    // them, so the producer's line stays in its own cache.
    std::atomic<char *> writeCursor;
    std::atomic<char *> recordedEnd;
    uint64_t contiguousFree;
    uint64_t recordsConsumed = 0;  // unused: the consumer keeps off this line
    uint32_t wraps = 0;
    uint64_t reserveCount = 0;
    char consumerScratch[80] = {};
    uint64_t cyclesPer10ns;
    char gap[128] = {};
    // Consumer fields.
    std::atomic<char *> readCursor;
    std::atomic<bool> releaseRequested{false};
    uint32_t bufferId;
    std::atomic<bool> producerWaiting{false};  // in reserveSpaceInternal
    char storage[STAGING_BUFFER_SIZE];
  };

  // Marks the thread's buffer for release when the thread ends.
  struct StagingBufferDestroyer {
    ~StagingBufferDestroyer();
    void touch() {}
  };

  // Memory for compressed output: a mapping of its own with every page
  // present from the start, so writing it never waits for the system to
  // provide a page.  Move-only.
  class OutputBlock {
   public:
    OutputBlock() = default;
    explicit OutputBlock(size_t size);
    OutputBlock(OutputBlock &&other) noexcept { swap(other); }
    OutputBlock &operator=(OutputBlock &&other) noexcept {
      swap(other);
      return *this;
    }
    ~OutputBlock();
    void swap(OutputBlock &other) noexcept {
      std::swap(data_, other.data_);
      std::swap(size_, other.size_);
    }
    char *data() const { return data_; }
    size_t size() const { return size_; }

   private:
    char *data_ = nullptr;
    size_t size_ = 0;
  };

  RuntimeLogger();
  ~RuntimeLogger();

  void registerInvocationSite_internal(int &logId, StaticLogInfo info);
  void ensureStagingBufferAllocated();

  static void setLogLevel(QxLogLevel level);
  static void sync();
  // Where the consumer writes; an empty path drains without writing.
  static bool setOutputFile(const std::string &path);
  static void setEchoToStderr(bool on);
  static void setStackOnError(bool on);
  // Wakes the consumer (a producer waits for space).
  void wakeConsumer();

  static RuntimeLogger qxLogSingleton;
  // Constant-initialised in the header and in the initial-exec model, so a
  // reservation reads it with one load off the thread pointer instead of a
  // call of the TLS resolver and the initialisation wrapper.
  __attribute__((tls_model("initial-exec"))) static inline thread_local StagingBuffer *stagingBuffer = nullptr;
  static thread_local StagingBufferDestroyer sbc;

  std::vector<StagingBuffer *> bufferRegistry;
  uint32_t bufferIdCounter = 0;
  std::mutex bufferRegistryMutex;
  // A buffer made ahead by the writer thread for the next thread that logs,
  // so that its first record does not wait for a megabyte of fresh memory;
  // guarded by bufferRegistryMutex.
  StagingBuffer *spareBuffer = nullptr;
  std::atomic<int32_t> activeLevel;
  std::atomic<bool> echoToStderr;
  std::atomic<bool> stackOnError;
  std::mutex siteRegistryMutex;
  std::vector<StaticLogInfo> siteRegistry;

 private:
  void startConsumer();
  void consumerMain();
  // One pass over every buffer; true when a record was taken.  Unless
  // `eager`, a buffer is left alone while less than kMinBatch bytes wait in
  // it: a consumer right behind its producer would pull every line the
  // producer writes out of the producer's cache.
  // `buffers` is the consumer's copy of bufferRegistry as of `generation`.
  // Copies bufferRegistry into `buffers` when it changed since `generation`.
  void refreshBuffers(std::vector<StagingBuffer *> &buffers, uint64_t &generation);
  bool drainAll(bool eager, std::vector<StagingBuffer *> &buffers, uint64_t &generation,
                std::vector<StaticLogInfo> &sites, std::vector<uint8_t> &announced);
  // Whether a buffer holds a batch for a consumer that is not eager.
  static bool batchReady(StagingBuffer &sb);
  // Waits on the processor, up to one idle nap, for a batch in any of the
  // buffers, a sync, a stop or a wake-up.
  void spinForBatch(const std::vector<StagingBuffer *> &buffers);
  // Takes the records of one published region of available bytes, until
  // limit bytes are taken; the bytes taken.
  uint64_t processRegion(StagingBuffer &sb, char *p, uint64_t available, uint64_t limit,
                         std::vector<StaticLogInfo> &sites, std::vector<uint8_t> &announced);
  // The common case of processRegion: the records from `rec` on that come
  // from `site` (a short id) with a short head, end before `stop` and have
  // room for their output, taken with one test each.  The first record it
  // does not take.
  static char *compressRun(char *rec, char *stop, char *outEnd, uint32_t siteId, const StaticLogInfo &site, char **out,
                           uint64_t *timestamp);
  // The site of a record, its entry written to the output before its first
  // record; nullptr for an id no site has.
  const StaticLogInfo *announceSite(uint32_t fmtId, std::vector<StaticLogInfo> &sites,
                                    std::vector<uint8_t> &announced);
  // Room for n more bytes of output.
  char *roomOut(size_t n) {
    return outBuf_.size() - outUsed_ >= n ? outBuf_.data() + outUsed_ : growOut(n);
  }
  char *growOut(size_t n);
  void appendOut(const void *data, size_t n);
  // Writes what the consumer has compressed and waits until it is written.
  void flushOut();
  void flushLocked();
  // Hands the compressed output to the writer thread without waiting for
  // the write; when kMaxChunks are out, waits for one to come back.  Unless
  // `wait`, output is kept for later while any chunk is out.
  void handOffLocked(bool wait);
  void writerMain();
  // Asks the writer thread for a spare staging buffer.
  void requestSpareBuffer();
  static void atforkChild();

  std::mutex consumerMutex_;
  std::condition_variable consumerCv_;
  std::condition_variable syncCv_;
  std::thread *consumer_ = nullptr;
  bool consumerStarted_ = false;
  bool stopRequested_ = false;
  bool wake_ = false;
  // Set with wake_, a sync or a stop request, for a consumer that waits on
  // the processor without the mutex.
  std::atomic<bool> attention_{false};
  uint64_t syncRequested_ = 0;
  uint64_t syncCompleted_ = 0;

  // Output, touched by the consumer (and setOutputFile under consumerMutex_).
  std::mutex outputMutex_;
  int outputFd_ = -1;
  // Output goes to the writer in chunks of about kFlushBytes; a block holds
  // that and what one slice of a staging buffer can add past it.
  static constexpr size_t kFlushBytes = 256 << 10;
  static constexpr uint64_t kReleaseSlice = 32 << 10;
  static constexpr uint64_t kReleaseToWaiting = 128 << 10;
  static constexpr size_t kBlockBytes = kFlushBytes + 4 * kReleaseSlice;
  static constexpr uint64_t kMinBatch = 64 << 10;
  // How far ahead the consumer asks for the lines of the records it reads
  // (written on the producer's processor, which takes a few hundred
  // nanoseconds to give one up) and of the output it writes.
  static constexpr uint64_t kReadAhead = 2048;
  static constexpr uint64_t kWriteAhead = 512;
  static constexpr int kIdleNapUs = 100;
  static constexpr int kIdlePassesBeforeEager = 5;
  static constexpr int kSpinPasses = 2;
  static constexpr int kSpinPollUs = 20;
  // Raised whenever bufferRegistry changes, so that the consumer copies
  // the list only then.
  std::atomic<uint64_t> registryGeneration_{0};
  OutputBlock outBuf_;
  size_t outUsed_ = 0;
  bool headerWritten_ = false;
  // The buffer and the time stamp the next record's difference counts
  // from, once a buffer entry is written.
  bool outBufferKnown_ = false;
  uint32_t outBufferId_ = 0;
  uint64_t outTimestamp_ = 0;

  // The writer thread and the chunks of output it writes in order.  The
  // consumer goes on compressing while several chunks wait, so a slow
  // write (the system making room for the file's pages) does not stall it
  // and, behind it, the producers.
  struct OutputChunk {
    OutputBlock data;
    size_t length = 0;
    int fd = -1;
  };
  static constexpr size_t kMaxChunks = 4;
  std::mutex writerMutex_;
  std::condition_variable writerCv_;
  std::thread *writer_ = nullptr;
  std::vector<OutputChunk> pendingChunks_;  // FIFO: front is written first
  size_t pendingHead_ = 0;
  // Blocks the writer has written, for the consumer to fill again; the
  // writer makes the first ones when it starts, ahead of any output.
  std::vector<OutputBlock> freeChunks_;
  size_t chunksOut_ = 0;  // chunks pending or being written
  bool writerStop_ = false;
  bool spareWanted_ = false;  // guarded by writerMutex_
};

}  // namespace QxLogInternal

// ---- The common paths of the C API.
// Each is the body of its exported function and is also compiled into
// every call site, so that a statement that is taken costs no call: only
// what the exported function does beyond it is left out of line.
namespace QxLogInternal {

// How far ahead of the write cursor the producer asks for its lines.
inline constexpr uint64_t kWritePrefetchAhead = 1024;

// Whether a statement of `level` is taken: 0 not, 1 taken, -1 taken only
// after the statement is echoed or its stack captured.
QXLOG_INLINE int checkLevel(QxLogLevel level) {
  const RuntimeLogger &logger = RuntimeLogger::qxLogSingleton;
  if (logger.activeLevel.load(std::memory_order_relaxed) < static_cast<int32_t>(level))
    return 0;
  if (logger.echoToStderr.load(std::memory_order_relaxed) ||
      (level <= QX_LOG_ERROR && logger.stackOnError.load(std::memory_order_relaxed)))
    return -1;
  return 1;
}

// A reserved record's head: id and size zero, the counter read now.
QXLOG_INLINE char *stampHead(char *record) {
  std::memset(record, 0, 8);
  uint64_t now = PerfUtils::Cycles::rdtsc();
  std::memcpy(record + 8, &now, sizeof now);
  return record;
}

// The reservation when the thread's buffer serves it in place, its head
// stamped; nullptr when the slow path has to.
QXLOG_INLINE char *reserveInPlace(size_t nbytes) {
  RuntimeLogger::StagingBuffer *sb = RuntimeLogger::stagingBuffer;
  if (__builtin_expect(sb == nullptr || nbytes >= sb->contiguousFree, 0))
    return nullptr;
  ++sb->reserveCount;
  return stampHead(sb->writeCursor.load(std::memory_order_relaxed));
}

QXLOG_INLINE void publish(size_t nbytes) {
  RuntimeLogger::StagingBuffer *sb = RuntimeLogger::stagingBuffer;
  const uint64_t free = sb->contiguousFree - nbytes;
  sb->contiguousFree = free;
  // The release store publishes every byte of the record with the cursor.
  char *next = sb->writeCursor.load(std::memory_order_relaxed) + nbytes;
  sb->writeCursor.store(next, std::memory_order_release);
  // The ring's lines ahead were last read on the consumer's processor; only
  // space the producer owns is asked for, never records still to be read.
  if (free > kWritePrefetchAhead)
    prefetchForWrite(next + kWritePrefetchAhead);
}

// The exported functions under second names, for the inline forms below
// to call their out-of-line selves.
bool checkOutOfLine(const char *file, int line, QxLogLevel level, const char *format, ...)
    __asm__("hsa_ext_log_check");
char *reserveOutOfLine(size_t nbytes) __asm__("hsa_ext_log_reserve_alloc");

}  // namespace QxLogInternal

// The inline forms, for the compiler to inline only: the library defines
// the functions themselves.  (GCC's: they forward the variadic arguments.)
#if defined(__GNUC__) && !defined(__clang__) && !defined(QXLOG_DEFINES_C_API)
#define QXLOG_API_INLINE extern inline __attribute__((gnu_inline, always_inline, artificial))
extern "C" {
QXLOG_API_INLINE bool hsa_ext_log_check(const char *file, int line, QxLogLevel level, const char *format, ...) {
  const int taken = QxLogInternal::checkLevel(level);
  if (__builtin_expect(taken >= 0, 1))
    return taken != 0;
  return QxLogInternal::checkOutOfLine(file, line, level, format, __builtin_va_arg_pack());
}

QXLOG_API_INLINE char *hsa_ext_log_reserve_alloc(size_t nbytes) {
  char *result = QxLogInternal::reserveInPlace(nbytes);
  return __builtin_expect(result != nullptr, 1) ? result : QxLogInternal::reserveOutOfLine(nbytes);
}

QXLOG_API_INLINE void hsa_ext_log_finish_alloc(size_t nbytes) { QxLogInternal::publish(nbytes); }
}  // extern "C"
#undef QXLOG_API_INLINE
#endif
