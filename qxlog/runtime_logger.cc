// The runtime logger object: construction from the environment, the level
// and output settings, the slow path of space reservation, and the consumer
// thread that drains every staging buffer into the output file.
#include "qxlog/runtime_logger.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>

#include "qxlog/cycles.h"
#include "qxlog/decoder.h"

namespace QxLogInternal {

const char *const logLevelNames[QX_LOG_LEVEL_NUM] = {"SILENT", "ERROR", "WARNING", "NOTICE", "DEBUG"};

const char *levelName(int level) {
  return logLevelNames[std::clamp(level, 0, static_cast<int>(QX_LOG_LEVEL_NUM) - 1)];
}

RuntimeLogger RuntimeLogger::qxLogSingleton;
thread_local RuntimeLogger::StagingBuffer *RuntimeLogger::stagingBuffer = nullptr;
thread_local RuntimeLogger::StagingBufferDestroyer RuntimeLogger::sbc;

namespace {

int32_t ClampLevel(long level) { return static_cast<int32_t>(std::clamp<long>(level, QX_LOG_SILENT, QX_LOG_DEBUG)); }

bool EnvFlag(const char *name) {
  const char *v = std::getenv(name);
  return v != nullptr && std::strcmp(v, "1") == 0;
}

}  // namespace

// ---- Staging buffer

RuntimeLogger::StagingBuffer::StagingBuffer(uint32_t id)
    : writeCursor(nullptr),
      recordedEnd(nullptr),
      contiguousFree(STAGING_BUFFER_SIZE),
      cyclesPer10ns(PerfUtils::Cycles::fromNanoseconds(10)),
      readCursor(nullptr),
      bufferId(id) {
  std::memset(storage, 0, sizeof storage);
  writeCursor.store(storage);
  recordedEnd.store(storage + STAGING_BUFFER_SIZE);
  readCursor.store(storage);
}

char *RuntimeLogger::StagingBuffer::reserveSpaceInternal(size_t nbytes, bool blocking) {
  char *const end = storage + STAGING_BUFFER_SIZE;
  char *write = writeCursor.load(std::memory_order_relaxed);
  uint64_t free = 0;
  int spins = 0;
  while (true) {
    char *read = readCursor.load(std::memory_order_acquire);
    if (read <= write) {
      free = static_cast<uint64_t>(end - write);
      if (free > nbytes)
        break;
      // Wrapping onto a reader at the start would make a full ring look
      // empty, so the producer waits for the reader to move first.
      if (read != storage) {
        recordedEnd.store(write, std::memory_order_release);
        write = storage;
        writeCursor.store(write, std::memory_order_release);
        ++wraps;
        free = static_cast<uint64_t>(read - storage);
        if (free > nbytes)
          break;
      }
    } else {
      free = static_cast<uint64_t>(read - write);
      if (free > nbytes)
        break;
    }
    if (!blocking)
      return nullptr;
    if (spins == 0)
      qxLogSingleton.wakeConsumer();
    // The consumer hands space back in small slices: a sleeping producer
    // would wake long after the first one is free.
    if (++spins < 4096)
      sched_yield();
    else
      usleep(20);
  }
  contiguousFree = free;
  return write;
}

char *RuntimeLogger::StagingBuffer::peek(uint64_t *available) {
  char *write = writeCursor.load(std::memory_order_acquire);
  char *read = readCursor.load(std::memory_order_relaxed);
  if (write < read) {
    char *end = recordedEnd.load(std::memory_order_acquire);
    if (read < end) {
      *available = static_cast<uint64_t>(end - read);
      return read;
    }
    read = storage;
    readCursor.store(read, std::memory_order_release);
    write = writeCursor.load(std::memory_order_acquire);
  }
  *available = static_cast<uint64_t>(write - read);
  return read;
}

void RuntimeLogger::StagingBuffer::consume(uint64_t nbytes) {
  readCursor.store(readCursor.load(std::memory_order_relaxed) + nbytes, std::memory_order_release);
}

RuntimeLogger::StagingBufferDestroyer::~StagingBufferDestroyer() {
  if (stagingBuffer != nullptr) {
    stagingBuffer->releaseRequested.store(true, std::memory_order_release);
    stagingBuffer = nullptr;
  }
}

// ---- Settings

RuntimeLogger::RuntimeLogger() : activeLevel(QX_LOG_WARNING), echoToStderr(false), stackOnError(false) {
  if (const char *level = std::getenv("QXLOG_LEVEL")) {
    char *end = nullptr;
    long v = std::strtol(level, &end, 10);
    if (end != level && *end == '\0')
      activeLevel.store(ClampLevel(v));
  }
  echoToStderr.store(EnvFlag("QXLOG_ECHO"));
  stackOnError.store(EnvFlag("QXLOG_STACK_ON_ERROR"));
  if (const char *out = std::getenv("QXLOG_OUTPUT"); out != nullptr && *out != '\0')
    setOutputFile(out);
  pthread_atfork(nullptr, nullptr, &RuntimeLogger::atforkChild);
}

RuntimeLogger::~RuntimeLogger() {
  std::thread *consumer = nullptr;
  {
    std::lock_guard<std::mutex> lock(consumerMutex_);
    stopRequested_ = true;
    consumer = consumer_;
    consumer_ = nullptr;
  }
  consumerCv_.notify_all();
  if (consumer != nullptr) {
    consumer->join();
    delete consumer;
  }
  flushOut();
  if (outputFd_ >= 0)
    ::close(outputFd_);
}

void RuntimeLogger::setLogLevel(QxLogLevel level) { qxLogSingleton.activeLevel.store(ClampLevel(level)); }

void RuntimeLogger::setEchoToStderr(bool on) { qxLogSingleton.echoToStderr.store(on); }

void RuntimeLogger::setStackOnError(bool on) { qxLogSingleton.stackOnError.store(on); }

bool RuntimeLogger::setOutputFile(const std::string &path) {
  RuntimeLogger &self = qxLogSingleton;
  int fd = -1;
  if (!path.empty()) {
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
      return false;
  }
  std::lock_guard<std::mutex> lock(self.outputMutex_);
  if (self.outputFd_ >= 0) {
    self.flushLocked();
    ::close(self.outputFd_);
  }
  self.outUsed_ = 0;
  self.outputFd_ = fd;
  self.headerWritten_ = false;
  return true;
}

// ---- Consumer

void RuntimeLogger::startConsumer() {
  std::lock_guard<std::mutex> lock(consumerMutex_);
  if (consumerStarted_ || stopRequested_)
    return;
  consumerStarted_ = true;
  PerfUtils::Cycles::init();
  consumer_ = new std::thread([this] { consumerMain(); });
}

void RuntimeLogger::wakeConsumer() {
  {
    std::lock_guard<std::mutex> lock(consumerMutex_);
    wake_ = true;
  }
  consumerCv_.notify_one();
}

void RuntimeLogger::sync() {
  RuntimeLogger &self = qxLogSingleton;
  std::unique_lock<std::mutex> lock(self.consumerMutex_);
  if (!self.consumerStarted_)
    return;  // no thread ever logged
  uint64_t target = ++self.syncRequested_;
  self.consumerCv_.notify_one();
  self.syncCv_.wait(lock, [&] { return self.syncCompleted_ >= target || self.consumer_ == nullptr; });
}

void RuntimeLogger::consumerMain() {
  std::vector<StaticLogInfo> sites;
  std::vector<bool> announced;
  // After a stop the consumer drains what is left, but a thread that goes on
  // logging through the process's exit does not keep it alive for ever.
  int passes_after_stop = 0;
  while (true) {
    uint64_t target;
    bool stop;
    {
      std::lock_guard<std::mutex> lock(consumerMutex_);
      target = syncRequested_;
      stop = stopRequested_;
      wake_ = false;
    }
    bool worked = drainAll(sites, announced);
    flushOut();
    std::unique_lock<std::mutex> lock(consumerMutex_);
    if (target > syncCompleted_) {
      syncCompleted_ = target;
      syncCv_.notify_all();
    }
    if (stop && (!worked || ++passes_after_stop > 1000))
      return;
    if (!worked)
      consumerCv_.wait_for(lock, std::chrono::milliseconds(1),
                           [&] { return wake_ || stopRequested_ || syncRequested_ > syncCompleted_; });
  }
}

bool RuntimeLogger::drainAll(std::vector<StaticLogInfo> &sites, std::vector<bool> &announced) {
  std::vector<StagingBuffer *> buffers;
  {
    std::lock_guard<std::mutex> lock(bufferRegistryMutex);
    buffers = bufferRegistry;
  }
  bool worked = false;
  for (StagingBuffer *sb : buffers) {
    // The flag is read before the last peek, so an empty buffer of an ended
    // thread has nothing left to come.
    bool released = sb->releaseRequested.load(std::memory_order_acquire);
    while (true) {
      uint64_t available = 0;
      char *p = sb->peek(&available);
      if (available == 0)
        break;
      worked = true;
      // Space goes back to the producer in slices, so that it can go on
      // writing while the consumer works through a full buffer.
      uint64_t used = processRegion(*sb, p, available, kReleaseSlice, sites, announced);
      sb->consume(used);
      if (used == 0)
        break;
    }
    if (released) {
      uint64_t available = 0;
      sb->peek(&available);
      if (available == 0) {
        {
          std::lock_guard<std::mutex> lock(bufferRegistryMutex);
          bufferRegistry.erase(std::find(bufferRegistry.begin(), bufferRegistry.end(), sb));
        }
        delete sb;
      }
    }
  }
  return worked;
}

uint64_t RuntimeLogger::processRegion(StagingBuffer &sb, char *p, uint64_t available, uint64_t limit,
                                      std::vector<StaticLogInfo> &sites, std::vector<bool> &announced) {
  std::lock_guard<std::mutex> lock(outputMutex_);
  uint64_t used = 0;
  while (used < limit && used + sizeof(Log::UncompressedEntry) <= available) {
    Log::UncompressedEntry head;
    std::memcpy(&head, p + used, sizeof head);
    // A head that cannot be a record (a reservation published without its
    // id and size) leaves nothing to step by: the rest of the published
    // bytes is dropped rather than read as records.
    if (head.entrySize < sizeof head || used + head.entrySize > available)
      return available;
    if (head.fmtId >= sites.size()) {
      std::lock_guard<std::mutex> sites_lock(siteRegistryMutex);
      sites = siteRegistry;
    }
    if (outputFd_ >= 0 && head.fmtId < sites.size() && sites[head.fmtId].compressionFunction != nullptr) {
      const StaticLogInfo &site = sites[head.fmtId];
      if (!headerWritten_) {
        std::string header = EncodeFileHeader(PerfUtils::Cycles::cyclesPerSec);
        appendOut(header.data(), header.size());
        headerWritten_ = true;
      }
      if (announced.size() <= head.fmtId)
        announced.resize(head.fmtId + 1, false);
      if (!announced[head.fmtId]) {
        std::string entry = EncodeSiteEntry(head.fmtId, site);
        appendOut(entry.data(), entry.size());
        announced[head.fmtId] = true;
      }
      // Compressed arguments never exceed twice the raw ones, and the
      // packing may store a value's full width past its bytes.
      char *rec = roomOut(kRecordHeadSize + 2 * head.entrySize + 16);
      char *in = p + used + sizeof head;
      char *out = rec + kRecordHeadSize;
      site.compressionFunction(site.numNibbles, site.paramTypes, &in, &out);
      uint32_t len = static_cast<uint32_t>(out - rec - kRecordHeadSize);
      PutRecordHead(rec, head.fmtId, sb.bufferId, head.timestamp, len);
      outUsed_ += kRecordHeadSize + len;
    }
    used += head.entrySize;
    ++sb.recordsConsumed;
  }
  if (outUsed_ >= kFlushBytes)
    flushLocked();
  return used;
}

char *RuntimeLogger::roomOut(size_t n) {
  if (outBuf_.size() < outUsed_ + n)
    outBuf_.resize(std::max(outBuf_.size() * 2, outUsed_ + n));
  return outBuf_.data() + outUsed_;
}

void RuntimeLogger::appendOut(const void *data, size_t n) {
  std::memcpy(roomOut(n), data, n);
  outUsed_ += n;
}

void RuntimeLogger::flushOut() {
  std::lock_guard<std::mutex> lock(outputMutex_);
  flushLocked();
}

void RuntimeLogger::flushLocked() {
  size_t done = 0;
  while (outputFd_ >= 0 && done < outUsed_) {
    ssize_t n = ::write(outputFd_, outBuf_.data() + done, outUsed_ - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    done += static_cast<size_t>(n);
  }
  outUsed_ = 0;
}

// The child of a fork has only the forking thread: the consumer and the
// other threads' buffers stayed behind, and the mutexes may be held by
// threads that no longer exist.
void RuntimeLogger::atforkChild() {
  RuntimeLogger &self = qxLogSingleton;
  new (&self.consumerMutex_) std::mutex;
  new (&self.consumerCv_) std::condition_variable;
  new (&self.syncCv_) std::condition_variable;
  new (&self.bufferRegistryMutex) std::mutex;
  new (&self.siteRegistryMutex) std::mutex;
  new (&self.outputMutex_) std::mutex;
  self.consumer_ = nullptr;  // the thread object belongs to the parent
  self.consumerStarted_ = false;
  self.syncRequested_ = self.syncCompleted_ = 0;
  for (StagingBuffer *sb : self.bufferRegistry)
    if (sb != stagingBuffer)
      sb->releaseRequested.store(true);
  // The output file is the parent's; the child writes none of its own.
  self.outputFd_ = -1;
  self.outUsed_ = 0;
  if (!self.bufferRegistry.empty())
    self.startConsumer();
}

}  // namespace QxLogInternal
