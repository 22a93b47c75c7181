// The runtime logger object: construction from the environment, the level
// and output settings, the slow path of space reservation, the consumer
// thread that drains every staging buffer, and the writer thread behind it.
#include "qxlog/runtime_logger.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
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
thread_local RuntimeLogger::StagingBufferDestroyer RuntimeLogger::sbc;

namespace {

int32_t ClampLevel(long level) { return static_cast<int32_t>(std::clamp<long>(level, QX_LOG_SILENT, QX_LOG_DEBUG)); }

void WriteAll(int fd, const char *data, size_t size) {
  size_t done = 0;
  while (fd >= 0 && done < size) {
    ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    done += static_cast<size_t>(n);
  }
}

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
  // storage is zero as mapped.
  writeCursor.store(storage);
  recordedEnd.store(storage + STAGING_BUFFER_SIZE);
  readCursor.store(storage);
}

void *RuntimeLogger::StagingBuffer::operator new(size_t size) {
  void *p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
  if (p == MAP_FAILED)
    throw std::bad_alloc();
  return p;
}

void RuntimeLogger::StagingBuffer::operator delete(void *p, size_t size) { ::munmap(p, size); }

char *RuntimeLogger::StagingBuffer::reserveSpaceInternal(size_t nbytes, bool blocking) {
  char *const end = storage + STAGING_BUFFER_SIZE;
  char *write = writeCursor.load(std::memory_order_relaxed);
  uint64_t free = 0;
  int waits = 0;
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
    // The consumer hands space back in slices and says so when a producer
    // waits: the producer sleeps until the read cursor moves, rather than
    // polling it (a poll would wake long after the first slice is free, or
    // take the processor from the consumer).
    producerWaiting.store(true, std::memory_order_seq_cst);
    if (waits++ == 0)
      qxLogSingleton.wakeConsumer();
    if (readCursor.load(std::memory_order_seq_cst) == read)
      readCursor.wait(read, std::memory_order_acquire);
    producerWaiting.store(false, std::memory_order_relaxed);
  }
  contiguousFree = free;
  return write;
}

char *RuntimeLogger::StagingBuffer::peek(uint64_t *available, bool *beforeWrap) {
  char *write = writeCursor.load(std::memory_order_acquire);
  char *read = readCursor.load(std::memory_order_relaxed);
  if (write < read) {
    char *end = recordedEnd.load(std::memory_order_acquire);
    if (read < end) {
      *available = static_cast<uint64_t>(end - read);
      *beforeWrap = true;
      return read;
    }
    read = storage;
    readCursor.store(read, std::memory_order_seq_cst);
    notifyProducer();
    write = writeCursor.load(std::memory_order_acquire);
  }
  *available = static_cast<uint64_t>(write - read);
  *beforeWrap = false;
  return read;
}

void RuntimeLogger::StagingBuffer::consume(uint64_t nbytes) {
  readCursor.store(readCursor.load(std::memory_order_relaxed) + nbytes, std::memory_order_seq_cst);
  notifyProducer();
}

// Called after the read cursor moved.  Both sides store, then load the
// other's flag, all in one total order: either the producer sees the moved
// cursor, or this sees that it waits.
void RuntimeLogger::StagingBuffer::notifyProducer() {
  if (producerWaiting.load(std::memory_order_seq_cst))
    readCursor.notify_all();
}

// ---- Output blocks

RuntimeLogger::OutputBlock::OutputBlock(size_t size) {
  void *p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
  if (p == MAP_FAILED)
    throw std::bad_alloc();
  data_ = static_cast<char *>(p);
  size_ = size;
}

RuntimeLogger::OutputBlock::~OutputBlock() {
  if (data_ != nullptr)
    ::munmap(data_, size_);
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
    attention_.store(true, std::memory_order_relaxed);
    consumer = consumer_;
    consumer_ = nullptr;
  }
  consumerCv_.notify_all();
  if (consumer != nullptr) {
    consumer->join();
    delete consumer;
  }
  flushOut();
  std::thread *writer = nullptr;
  {
    std::lock_guard<std::mutex> lock(writerMutex_);
    writerStop_ = true;
    writer = writer_;
    writer_ = nullptr;
  }
  writerCv_.notify_all();
  if (writer != nullptr) {
    writer->join();
    delete writer;
  }
  if (outputFd_ >= 0)
    ::close(outputFd_);
  delete spareBuffer;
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
  {
    std::lock_guard<std::mutex> writer_lock(writerMutex_);
    writerStop_ = false;
    spareWanted_ = true;
    writer_ = new std::thread([this] { writerMain(); });
  }
  consumer_ = new std::thread([this] { consumerMain(); });
}

void RuntimeLogger::wakeConsumer() {
  {
    std::lock_guard<std::mutex> lock(consumerMutex_);
    wake_ = true;
    attention_.store(true, std::memory_order_relaxed);
  }
  consumerCv_.notify_one();
}

void RuntimeLogger::sync() {
  RuntimeLogger &self = qxLogSingleton;
  std::unique_lock<std::mutex> lock(self.consumerMutex_);
  if (!self.consumerStarted_)
    return;  // no thread ever logged
  uint64_t target = ++self.syncRequested_;
  self.attention_.store(true, std::memory_order_relaxed);
  self.consumerCv_.notify_one();
  self.syncCv_.wait(lock, [&] { return self.syncCompleted_ >= target || self.consumer_ == nullptr; });
}

void RuntimeLogger::consumerMain() {
  std::vector<StaticLogInfo> sites;
  std::vector<uint8_t> announced;
  std::vector<StagingBuffer *> buffers;
  uint64_t generation = ~uint64_t{0};
  // After a stop the consumer drains what is left, but a thread that goes on
  // logging through the process's exit does not keep it alive for ever.
  int passes_after_stop = 0;
  // Small amounts wait for a batch, but never longer than a few idle naps.
  int idle_passes = 0;
  // A batch came without waiting for it: a producer writes fast.
  bool flowing = false;
  while (true) {
    uint64_t target;
    bool stop;
    {
      std::lock_guard<std::mutex> lock(consumerMutex_);
      target = syncRequested_;
      stop = stopRequested_;
      wake_ = false;
      attention_.store(false, std::memory_order_relaxed);
    }
    const bool eager = stop || target > syncCompleted_ || idle_passes >= kIdlePassesBeforeEager;
    bool worked = drainAll(eager, buffers, generation, sites, announced);
    if (eager) {
      flushOut();  // a sync returns once the output is written
    } else if (!worked) {
      // Output reaches the file when the consumer is idle, unless the
      // writer is still busy: then it goes with the next chunk, so that
      // idle moments do not fill the queue with small chunks.
      std::lock_guard<std::mutex> lock(outputMutex_);
      handOffLocked(false);
    }
    std::unique_lock<std::mutex> lock(consumerMutex_);
    if (eager && target > syncCompleted_) {
      syncCompleted_ = target;
      syncCv_.notify_all();
    }
    if (stop && (!worked || ++passes_after_stop > 1000))
      return;
    if (worked) {
      idle_passes = 0;
      flowing = !eager;
      continue;
    }
    ++idle_passes;
    if (flowing && idle_passes <= kSpinPasses) {
      // The next batch is due within microseconds: waiting for it on the
      // processor saves the wake-up of a sleep, which on a busy machine can
      // take long enough for the producer to fill its buffer and stall.
      lock.unlock();
      spinForBatch(buffers);
      continue;
    }
    flowing = false;
    consumerCv_.wait_for(lock, std::chrono::microseconds(kIdleNapUs),
                         [&] { return wake_ || stopRequested_ || syncRequested_ > syncCompleted_; });
  }
}

bool RuntimeLogger::batchReady(StagingBuffer &sb) {
  char *read = sb.readCursor.load(std::memory_order_relaxed);
  char *write = sb.writeCursor.load(std::memory_order_acquire);
  return write < read || static_cast<uint64_t>(write - read) >= kMinBatch ||
         sb.producerWaiting.load(std::memory_order_relaxed) || sb.releaseRequested.load(std::memory_order_relaxed);
}

void RuntimeLogger::spinForBatch(const std::vector<StagingBuffer *> &buffers) {
  const auto start = std::chrono::steady_clock::now();
  const auto deadline = start + std::chrono::microseconds(kIdleNapUs);
  auto poll = start;
  while (!attention_.load(std::memory_order_relaxed)) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= poll) {
      // A poll reads each producer's cursor line, which the producer then
      // has to take back for its next record: a few polls per batch, not
      // one per microsecond.
      for (StagingBuffer *sb : buffers)
        if (batchReady(*sb))
          return;
      poll = now + std::chrono::microseconds(kSpinPollUs);
    }
    if (now >= deadline)
      return;
    for (int i = 0; i < 16; ++i)
      __builtin_ia32_pause();
  }
}

void RuntimeLogger::refreshBuffers(std::vector<StagingBuffer *> &buffers, uint64_t &generation) {
  if (registryGeneration_.load(std::memory_order_acquire) != generation) {
    std::lock_guard<std::mutex> lock(bufferRegistryMutex);
    buffers = bufferRegistry;
    generation = registryGeneration_.load(std::memory_order_relaxed);
  }
}

bool RuntimeLogger::drainAll(bool eager, std::vector<StagingBuffer *> &buffers, uint64_t &generation,
                             std::vector<StaticLogInfo> &sites, std::vector<uint8_t> &announced) {
  refreshBuffers(buffers, generation);
  bool worked = false;
  for (StagingBuffer *sb : buffers) {
    // The flag is read before the last peek, so an empty buffer of an ended
    // thread has nothing left to come.
    bool released = sb->releaseRequested.load(std::memory_order_acquire);
    // Every read of the write cursor takes its line from the producer, who
    // then waits for it back on its next record: the cursor is read once
    // per region, and the whole region taken before it is read again.
    uint64_t available = 0;
    bool beforeWrap = false;
    char *p = sb->peek(&available, &beforeWrap);
    while (available > 0) {
      // A region before the wrap is complete; behind the write cursor the
      // consumer keeps its distance, so that it never reads the lines the
      // producer is still writing.
      if (!eager && !released && !beforeWrap && available < kMinBatch &&
          !sb->producerWaiting.load(std::memory_order_relaxed))
        break;
      worked = true;
      // Space goes back to the producer in slices, so that it can go on
      // writing while the consumer works through a full buffer.  To a
      // producer that waits for space it goes in larger ones: each wakes it,
      // and a producer faster than the consumer would otherwise wake (and
      // make the consumer wake it) for every small slice.
      uint64_t taken = 0, unreleased = 0;
      while (taken < available) {
        uint64_t used = processRegion(*sb, p + taken, available - taken, kReleaseSlice, sites, announced);
        if (used == 0)
          break;
        taken += used;
        unreleased += used;
        if (unreleased >= (sb->producerWaiting.load(std::memory_order_relaxed) ? kReleaseToWaiting : kReleaseSlice)) {
          sb->consume(unreleased);
          unreleased = 0;
        }
      }
      if (unreleased > 0)
        sb->consume(unreleased);
      if (taken < available)
        break;
      p = sb->peek(&available, &beforeWrap);
    }
    if (released) {
      sb->peek(&available, &beforeWrap);
      if (available == 0) {
        {
          std::lock_guard<std::mutex> lock(bufferRegistryMutex);
          bufferRegistry.erase(std::find(bufferRegistry.begin(), bufferRegistry.end(), sb));
          ++registryGeneration_;
        }
        delete sb;
      }
    }
  }
  // The copy names no buffer freed above once this returns.
  refreshBuffers(buffers, generation);
  return worked;
}

namespace {

// The output room a record of `entrySize` bytes may take: compressed
// arguments never exceed twice the raw ones, and the packing may store a
// value's full width past its bytes.
constexpr size_t outputNeed(uint32_t entrySize) {
  return kBufferEntrySize + kMaxRecordHead + 2 * size_t{entrySize} + 16;
}

}  // namespace

uint64_t RuntimeLogger::processRegion(StagingBuffer &sb, char *p, uint64_t available, uint64_t limit,
                                      std::vector<StaticLogInfo> &sites, std::vector<uint8_t> &announced) {
  std::lock_guard<std::mutex> lock(outputMutex_);
  const bool writing = outputFd_ >= 0;
  if (writing && !headerWritten_) {
    std::string header = EncodeFileHeader(PerfUtils::Cycles::cyclesPerSec);
    appendOut(header.data(), header.size());
    headerWritten_ = true;
    announced.clear();  // a new file names its sites anew
    outBufferKnown_ = false;
  }
  if (available < sizeof(Log::UncompressedEntry))
    return 0;
  // The records of another buffer than the last one written start with a
  // buffer entry.
  bool inBuffer = outBufferKnown_ && outBufferId_ == sb.bufferId;
  uint64_t timestamp = outTimestamp_;
  // A record is taken when it starts before `stop` (limit bytes in) and its
  // head lies within the published bytes.
  char *const end = p + available;
  char *const stop = p + std::min(limit, available - sizeof(Log::UncompressedEntry) + 1);
  char *rec = p;
  // The output position and the site of the last record stay in registers
  // through the loop: a buffer's records mostly come from a few sites.
  char *out = outBuf_.data() + outUsed_;
  char *outEnd = outBuf_.data() + outBuf_.size();
  uint32_t siteId = UINT32_MAX;
  const StaticLogInfo *site = nullptr;
  while (rec < stop) {
    // The records were written on the producer's processor: asking for the
    // lines ahead hides the time they take to come over.
    __builtin_prefetch(rec + kReadAhead);
    Log::UncompressedEntry head;
    std::memcpy(&head, rec, sizeof head);
    // A head that cannot be a record (a reservation published without its
    // id and size) leaves nothing to step by: the rest of the published
    // bytes is dropped rather than read as records.  (One unsigned test
    // for a size below the head's and one past the published bytes.)
    if (uint64_t{head.entrySize} - sizeof head > static_cast<uint64_t>(end - rec) - sizeof head) {
      rec = end;
      break;
    }
    char *const next = rec + head.entrySize;
    if (__builtin_expect(head.fmtId != siteId, 0)) {
      if (!writing) {
        rec = next;
        continue;
      }
      outUsed_ = static_cast<size_t>(out - outBuf_.data());
      site = announceSite(head.fmtId, sites, announced);
      siteId = site != nullptr ? head.fmtId : UINT32_MAX;
      out = outBuf_.data() + outUsed_;
      outEnd = outBuf_.data() + outBuf_.size();
      if (site == nullptr) {
        rec = next;
        continue;
      }
    }
    const size_t need = outputNeed(head.entrySize);
    if (__builtin_expect(static_cast<size_t>(outEnd - out) < need, 0)) {
      outUsed_ = static_cast<size_t>(out - outBuf_.data());
      out = growOut(need);
      outEnd = outBuf_.data() + outBuf_.size();
    }
    // A hint: past the block's end it does nothing.
    prefetchForWrite(out + kWriteAhead);
    if (__builtin_expect(!inBuffer || head.timestamp < timestamp, 0)) {
      out = PutBufferEntry(out, sb.bufferId, head.timestamp);
      timestamp = head.timestamp;
      inBuffer = true;
    }
    out = PutRecordHead(out, head.fmtId, head.timestamp - timestamp);
    timestamp = head.timestamp;
    char *in = rec + sizeof head;
    site->compressionFunction(site->numNibbles, site->paramTypes, &in, &out);
    rec = next;
    if (siteId < kShortIds)
      rec = compressRun(rec, stop, outEnd, siteId, *site, &out, &timestamp);
  }
  const uint64_t used = static_cast<uint64_t>(rec - p);
  outUsed_ = static_cast<size_t>(out - outBuf_.data());
  if (inBuffer) {
    outBufferKnown_ = true;
    outBufferId_ = sb.bufferId;
    outTimestamp_ = timestamp;
  }
  if (outUsed_ >= kFlushBytes)
    handOffLocked(true);
  return used;
}

// In a function of its own, so that the little state it keeps stays in
// registers across the compression's call.
__attribute__((noinline)) char *RuntimeLogger::compressRun(char *rec, char *const stop, char *const outEnd, const uint32_t siteId,
                                            const StaticLogInfo &site, char **out, uint64_t *timestamp) {
  char *o = *out;
  uint64_t stamp = *timestamp;
  while (rec < stop) {
    Log::UncompressedEntry head;
    std::memcpy(&head, rec, sizeof head);
    const uint64_t delta = head.timestamp - stamp;
    if (__builtin_expect(head.fmtId != siteId || head.entrySize < sizeof head ||
                             head.entrySize >= static_cast<uint64_t>(stop - rec) || delta >= 0x80 ||
                             static_cast<size_t>(outEnd - o) < outputNeed(head.entrySize),
                         0))
      break;
    __builtin_prefetch(rec + kReadAhead);
    prefetchForWrite(o + kWriteAhead);
    // PutRecordHead's short form, which the tests above have chosen.
    const uint16_t shortHead = static_cast<uint16_t>(siteId | delta << 8);
    std::memcpy(o, &shortHead, 2);
    o += 2;
    stamp = head.timestamp;
    char *in = rec + sizeof head;
    rec += head.entrySize;
    site.compressionFunction(site.numNibbles, site.paramTypes, &in, &o);
  }
  *out = o;
  *timestamp = stamp;
  return rec;
}

const StaticLogInfo *RuntimeLogger::announceSite(uint32_t fmtId, std::vector<StaticLogInfo> &sites,
                                                std::vector<uint8_t> &announced) {
  if (fmtId < announced.size() && announced[fmtId])
    return &sites[fmtId];
  if (fmtId >= sites.size()) {
    std::lock_guard<std::mutex> sites_lock(siteRegistryMutex);
    sites = siteRegistry;
  }
  if (fmtId >= sites.size() || sites[fmtId].compressionFunction == nullptr)
    return nullptr;
  std::string entry = EncodeSiteEntry(fmtId, sites[fmtId]);
  appendOut(entry.data(), entry.size());
  if (announced.size() <= fmtId)
    announced.resize(fmtId + 1, 0);
  announced[fmtId] = 1;
  return &sites[fmtId];
}

char *RuntimeLogger::growOut(size_t n) {
  const size_t want = outUsed_ + n;
  if (outUsed_ == 0 && outBuf_.size() == 0) {
    // A block the writer has done with, or one of those it made ahead.
    std::lock_guard<std::mutex> lock(writerMutex_);
    for (size_t i = 0; i < freeChunks_.size(); ++i)
      if (freeChunks_[i].size() >= want) {
        outBuf_.swap(freeChunks_[i]);
        freeChunks_.erase(freeChunks_.begin() + static_cast<std::ptrdiff_t>(i));
        return outBuf_.data();
      }
  }
  // A record larger than a block, or no block free: a new one, holding
  // what the old one held.
  OutputBlock bigger(std::max({outBuf_.size() * 2, want, kBlockBytes}));
  if (outUsed_ > 0)
    std::memcpy(bigger.data(), outBuf_.data(), outUsed_);
  outBuf_.swap(bigger);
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
  {
    // With nothing queued the rest is written here: handing it to the
    // writer and waiting for it would add two thread wake-ups to a sync.
    std::unique_lock<std::mutex> lock(writerMutex_);
    if (chunksOut_ == 0) {
      lock.unlock();
      WriteAll(outputFd_, outBuf_.data(), outUsed_);
      outUsed_ = 0;
      return;
    }
  }
  handOffLocked(true);
  std::unique_lock<std::mutex> lock(writerMutex_);
  writerCv_.wait(lock, [&] { return chunksOut_ == 0; });
}


// The consumer compresses into one chunk while the writer thread writes the
// earlier ones, so the system's cost of writing is not the consumer's.
void RuntimeLogger::handOffLocked(bool wait) {
  if (outUsed_ == 0)
    return;
  std::unique_lock<std::mutex> lock(writerMutex_);
  if (writer_ == nullptr) {  // no writer thread (yet, or after a fork)
    lock.unlock();
    WriteAll(outputFd_, outBuf_.data(), outUsed_);
    outUsed_ = 0;
    return;
  }
  if (!wait && chunksOut_ > 0)
    return;
  writerCv_.wait(lock, [&] { return chunksOut_ < kMaxChunks; });
  OutputChunk chunk;
  chunk.length = outUsed_;
  chunk.fd = outputFd_;
  chunk.data.swap(outBuf_);
  for (size_t i = freeChunks_.size(); i-- > 0;)
    if (freeChunks_[i].size() >= kBlockBytes) {
      outBuf_.swap(freeChunks_[i]);
      freeChunks_.erase(freeChunks_.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  pendingChunks_.push_back(std::move(chunk));
  ++chunksOut_;
  outUsed_ = 0;
  writerCv_.notify_all();
}

void RuntimeLogger::requestSpareBuffer() {
  {
    std::lock_guard<std::mutex> lock(writerMutex_);
    spareWanted_ = true;
  }
  writerCv_.notify_all();
}

void RuntimeLogger::writerMain() {
  {
    // Blocks for the consumer to fill, made here rather than when the
    // consumer first needs them: making a block costs the system's work of
    // providing its pages, which the consumer would do while records wait.
    std::vector<OutputBlock> blocks;
    try {
      for (size_t i = 0; i < kMaxChunks + 1; ++i)
        blocks.emplace_back(kBlockBytes);
    } catch (const std::bad_alloc &) {
      // The consumer makes its own when it finds none.
    }
    std::lock_guard<std::mutex> lock(writerMutex_);
    for (OutputBlock &block : blocks)
      freeChunks_.push_back(std::move(block));
  }
  std::unique_lock<std::mutex> lock(writerMutex_);
  while (true) {
    writerCv_.wait(lock, [&] { return pendingHead_ < pendingChunks_.size() || writerStop_ || spareWanted_; });
    if (pendingHead_ == pendingChunks_.size()) {
      if (writerStop_)
        return;
      // Output first; a spare buffer when nothing waits to be written.
      spareWanted_ = false;
      lock.unlock();
      StagingBuffer *spare = nullptr;
      try {
        spare = new StagingBuffer(0);
      } catch (const std::bad_alloc &) {
        // The next thread makes its own.
      }
      {
        std::lock_guard<std::mutex> registry_lock(bufferRegistryMutex);
        std::swap(spare, spareBuffer);
      }
      delete spare;  // one was there already
      lock.lock();
      continue;
    }
    OutputChunk chunk = std::move(pendingChunks_[pendingHead_++]);
    if (pendingHead_ == pendingChunks_.size()) {
      pendingChunks_.clear();
      pendingHead_ = 0;
    }
    lock.unlock();
    WriteAll(chunk.fd, chunk.data.data(), chunk.length);
    lock.lock();
    freeChunks_.push_back(std::move(chunk.data));
    --chunksOut_;
    writerCv_.notify_all();
  }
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
  new (&self.writerMutex_) std::mutex;
  new (&self.writerCv_) std::condition_variable;
  self.consumer_ = nullptr;  // the thread objects belong to the parent
  self.writer_ = nullptr;
  // Chunks not yet written are the parent's to write.
  self.pendingChunks_.clear();
  self.pendingHead_ = 0;
  self.chunksOut_ = 0;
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
