// QxLog's call sites, record encoding, staging buffers and consumer: format
// analysis, raw and compressed layouts, registration, the reservation paths,
// the level test and echo, and records of many threads decoded after a
// round trip through the consumer's output file.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "qxlog/decoder.h"
#include "qxlog/qxlog.h"
#include "qxlog/runtime_logger.h"
#include "tests/qx-smi/support/capture.h"

namespace {

using namespace QxLogInternal;

std::string Hex(const std::string &bytes) {
  std::string out;
  char b[4];
  for (unsigned char c : bytes) {
    std::snprintf(b, sizeof b, "%02X ", c);
    out += b;
  }
  if (!out.empty())
    out.pop_back();
  return out;
}

// The raw argData and the compressed form of one argument list.
template <size_t N, typename... Ts>
std::pair<std::string, std::string> Encode(const std::array<ParamType, N> &types, Ts... args) {
  size_t sizes[N + 1] = {};
  size_t total = getArgSizes(types, sizes, args...);
  std::string raw(total, '\0');
  store_arguments(raw.data(), types, sizes, args...);
  std::string out(2 * total + 16, '\0');
  char *in = raw.data();
  char *o = out.data();
  compress<Ts...>(countNibbles(types), types.data(), &in, &o);
  EXPECT_EQ(in, raw.data() + raw.size());
  out.resize(static_cast<size_t>(o - out.data()));
  return {raw, out};
}

TEST(FormatAnalysis, ClassifiesEveryConversion) {
  struct Case {
    std::array<ParamType, 3> got;
    std::array<ParamType, 3> want;
  };
  const Case cases[] = {
      {analyzeFormatString<3>("%d %s %p"), {NON_STRING, STRING_WITH_NO_PRECISION, NON_STRING}},
      {analyzeFormatString<3>("%.3s %.0s %%d%lu"), {static_cast<ParamType>(3), STRING, NON_STRING}},
      {analyzeFormatString<3>("%*d %.*s"), {DYNAMIC_WIDTH, NON_STRING, DYNAMIC_PRECISION}},
      {analyzeFormatString<3>("%-08.2f%hhx%lld"), {NON_STRING, NON_STRING, NON_STRING}},
      {analyzeFormatString<3>("%.*s%y"), {DYNAMIC_PRECISION, STRING_WITH_DYNAMIC_PRECISION, INVALID}},
      {analyzeFormatString<3>("none"), {INVALID, INVALID, INVALID}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(c.got, c.want);
  EXPECT_EQ(countNibbles(analyzeFormatString<3>("%*d %.*s")), 3);
  EXPECT_EQ(countNibbles(analyzeFormatString<2>("%s%.4s")), 0);
}

TEST(RecordEncoding, RawAndCompressedLayouts) {
  constexpr std::array<ParamType, 1> one = {NON_STRING};
  struct Case {
    std::pair<std::string, std::string> got;
    std::string raw, compressed;
  };
  const Case cases[] = {
      {Encode(one, 0), "00 00 00 00", "01 00"},
      {Encode(one, 255), "FF 00 00 00", "01 FF"},
      {Encode(one, 256), "00 01 00 00", "02 00 01"},
      {Encode(one, -1), "FF FF FF FF", "09 01"},
      {Encode(one, -16777216), "00 00 00 FF", "04 00 00 00 FF"},
      {Encode(one, -16777215), "01 00 00 FF", "0B FF FF FF"},
      {Encode(one, 1ul << 56), "00 00 00 00 00 00 00 01", "08 00 00 00 00 00 00 00 01"},
      {Encode(one, (1ul << 56) - 1), "FF FF FF FF FF FF FF 00", "07 FF FF FF FF FF FF FF"},
      {Encode(one, static_cast<short>(-32768)), "00 80", "0A 00 80"},
      {Encode(one, static_cast<short>(300)), "2C 01", "02 2C 01"},
      {Encode(one, 70000u), "70 11 01 00", "03 70 11 01"},
      {Encode(std::array<ParamType, 3>{NON_STRING, STRING_WITH_NO_PRECISION, NON_STRING}, 5, "ab", 300u),
       "05 00 00 00 02 00 00 00 61 62 2C 01 00 00", "21 05 2C 01 61 62 00"},
      {Encode(std::array<ParamType, 1>{static_cast<ParamType>(3)}, "abcdef"), "03 00 00 00 61 62 63", "61 62 63 00"},
      {Encode(std::array<ParamType, 1>{STRING}, "abcdef"), "00 00 00 00", "00"},
      {Encode(std::array<ParamType, 2>{DYNAMIC_PRECISION, STRING_WITH_DYNAMIC_PRECISION}, 2, "xyz"),
       "02 00 00 00 02 00 00 00 78 79", "01 02 78 79 00"},
      {Encode(std::array<ParamType, 1>{STRING_WITH_DYNAMIC_PRECISION}, "xyz"), "03 00 00 00 78 79 7A",
       "78 79 7A 00"},
      {Encode(std::array<ParamType, 1>{STRING_WITH_NO_PRECISION}, static_cast<const char *>(nullptr)), "00 00 00 00",
       "00"},
      {Encode(std::array<ParamType, 1>{NON_STRING}, reinterpret_cast<const char *>(0x1234)),
       "34 12 00 00 00 00 00 00", "02 34 12"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Hex(c.got.first), c.raw);
    EXPECT_EQ(Hex(c.got.second), c.compressed) << c.raw;
  }
  // A site without arguments compresses to nothing.
  EXPECT_EQ(Encode(std::array<ParamType, 0>{}).second, "");
}

// Strings of every length up to past the short copies, each at an odd
// offset behind an int: the raw record and the compressed form carry exactly
// its bytes, and nothing of the text past them.
TEST(RecordEncoding, StringsOfEveryShortLength) {
  constexpr std::array<ParamType, 2> types = {NON_STRING, STRING_WITH_NO_PRECISION};
  const std::string source = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJ";
  for (size_t n = 0; n <= 40; ++n) {
    std::string text = source.substr(0, n);
    auto [raw, compressed] = Encode(types, 7, text.c_str());
    uint32_t len = static_cast<uint32_t>(n);
    EXPECT_EQ(raw, std::string("\x07\0\0\0", 4) + std::string(reinterpret_cast<const char *>(&len), 4) + text) << n;
    EXPECT_EQ(compressed, std::string("\x01\x07", 2) + text + std::string(1, '\0')) << n;
  }
}

// The half byte left over by an odd number of size codes is zero, whatever
// the output held before.
TEST(RecordEncoding, SpareHalfByteIsZero) {
  constexpr std::array<ParamType, 3> types = {NON_STRING, NON_STRING, NON_STRING};
  size_t sizes[4] = {};
  std::string raw(getArgSizes(types, sizes, 1, 300, 70000), '\0');
  store_arguments(raw.data(), types, sizes, 1, 300, 70000);
  std::string out(64, '\xFF');
  char *in = raw.data();
  char *o = out.data();
  compress<int, int, int>(countNibbles(types), types.data(), &in, &o);
  out.resize(static_cast<size_t>(o - out.data()));
  EXPECT_EQ(Hex(out), "21 03 01 2C 01 70 11 01");
}

// A string's length is measured in aligned blocks, which must neither miss
// its end nor read into the next page: strings at every offset of a block,
// of lengths across a block or two, the last ones ending at the last byte
// before a page that cannot be read.
TEST(RecordEncoding, StringLengthAtEveryOffset) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  char *map = static_cast<char *>(mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(map, MAP_FAILED);
  ASSERT_EQ(mprotect(map + page, page, PROT_NONE), 0);
  for (size_t len = 0; len <= 40; ++len)
    for (size_t offset = 0; offset < 16; ++offset) {
      char *s = map + 64 + offset;
      std::memset(map, 'x', page);
      s[len] = '\0';
      EXPECT_EQ(stringLength(s), len) << len << " at " << offset;
      char *last = map + page - 1 - len - offset;  // ends at the page's last byte or before it
      last[len] = '\0';
      EXPECT_EQ(stringLength(last), len) << len << " before the page end, " << offset;
    }
  munmap(map, 2 * page);
}

TEST(Registration, IdsAreDenseAndOneSiteRegistersOnce) {
  RuntimeLogger &logger = RuntimeLogger::qxLogSingleton;
  size_t before;
  {
    std::lock_guard<std::mutex> lock(logger.siteRegistryMutex);
    before = logger.siteRegistry.size();
  }
  StaticLogInfo info{nullptr, "f", 1, QX_LOG_ERROR, "x", 0, 0, nullptr};
  for (int round = 0; round < 20; ++round) {
    int shared = UNASSIGNED_LOGID;
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
      threads.emplace_back([&] {
        while (!go.load()) {
        }
        if (__atomic_load_n(&shared, __ATOMIC_ACQUIRE) == UNASSIGNED_LOGID)
          hsa_ext_log_register_static_info(&shared, info);
      });
    go = true;
    for (auto &t : threads)
      t.join();
    EXPECT_EQ(shared, static_cast<int>(before) + round);
  }
  std::lock_guard<std::mutex> lock(logger.siteRegistryMutex);
  EXPECT_EQ(logger.siteRegistry.size(), before + 20);
}

// The C API's functions as the library exports them: call sites compile
// in their common paths, other callers (and these tests) call the
// functions.  The pointer is hidden from the compiler so that it cannot
// turn the call into the inline form again.
template <typename F>
F *Exported(F *f) {
  __asm__ volatile("" : "+r"(f));
  return f;
}

struct ReserveApi {
  const char *name;
  char *(*reserve)(size_t);
  void (*finish)(size_t);
};

const ReserveApi kReserveApis[] = {
    {"inline", [](size_t n) { return hsa_ext_log_reserve_alloc(n); }, [](size_t n) { hsa_ext_log_finish_alloc(n); }},
    {"exported", [](size_t n) { return Exported(&hsa_ext_log_reserve_alloc)(n); },
     [](size_t n) { Exported(&hsa_ext_log_finish_alloc)(n); }},
};

TEST(Reservation, FastPathNeedsMoreThanItTakes) {
  for (const ReserveApi &api : kReserveApis)
    std::thread([&api] {
      SCOPED_TRACE(api.name);
      char *first = api.reserve(16);
      api.finish(16);
      RuntimeLogger::StagingBuffer *sb = RuntimeLogger::stagingBuffer;
      ASSERT_NE(sb, nullptr);
      EXPECT_EQ(sb->writeCursor.load(), first + 16);
      EXPECT_EQ(sb->contiguousFree, RuntimeLogger::STAGING_BUFFER_SIZE - 16);
      uint64_t reserves = sb->reserveCount;
      // One byte less than the free count: served in place, count unchanged.
      sb->contiguousFree = 100;
      char *p = api.reserve(99);
      EXPECT_EQ(p, sb->writeCursor.load());
      EXPECT_EQ(sb->contiguousFree, 100u);
      // Exactly the free count: the slow path recomputes it.
      p = api.reserve(100);
      EXPECT_EQ(p, sb->writeCursor.load());
      EXPECT_GT(sb->contiguousFree, 100u);
      EXPECT_EQ(sb->reserveCount, reserves + 2);
      // The head is stamped and its id and size cleared.
      uint32_t zero[2] = {1, 1};
      std::memcpy(zero, p, 8);
      EXPECT_EQ(zero[0], 0u);
      EXPECT_EQ(zero[1], 0u);
      uint64_t stamp;
      std::memcpy(&stamp, p + 8, 8);
      EXPECT_NE(stamp, 0u);
      const uint64_t free = sb->contiguousFree;
      api.finish(100);
      EXPECT_EQ(sb->writeCursor.load(), p + 100);
      EXPECT_EQ(sb->contiguousFree, free - 100);
    }).join();
}

// A thread's first record makes its buffer, with the next id and storage
// zero past that record.
TEST(Reservation, EveryThreadGetsItsOwnZeroedBuffer) {
  std::vector<uint32_t> ids(6);
  std::vector<size_t> nonzero(ids.size());
  std::vector<std::thread> threads;
  for (size_t i = 0; i < ids.size(); ++i)
    threads.emplace_back([&, i] {
      hsa_ext_log_reserve_alloc(16);
      hsa_ext_log_finish_alloc(16);
      RuntimeLogger::StagingBuffer *sb = RuntimeLogger::stagingBuffer;
      ids[i] = sb->bufferId;
      nonzero[i] = static_cast<size_t>(
          std::count_if(sb->storage + 16, std::end(sb->storage), [](char c) { return c != 0; }));
    });
  for (auto &t : threads)
    t.join();
  EXPECT_EQ(nonzero, std::vector<size_t>(ids.size(), 0));
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
}

TEST(Check, LevelsAndEcho) {
  struct Case {
    QxLogLevel active, statement;
    bool taken;
  };
  const Case cases[] = {
      {QX_LOG_SILENT, QX_LOG_ERROR, false}, {QX_LOG_SILENT, QX_LOG_DEBUG, false},
      {QX_LOG_ERROR, QX_LOG_ERROR, true},   {QX_LOG_ERROR, QX_LOG_WARNING, false},
      {QX_LOG_DEBUG, QX_LOG_DEBUG, true},   {QX_LOG_NOTICE, QX_LOG_WARNING, true},
  };
  RuntimeLogger::setEchoToStderr(false);
  for (const Case &c : cases) {
    hsa_ext_log_set_level(c.active);
    EXPECT_EQ(hsa_ext_log_get_level(), c.active);
    EXPECT_EQ(hsa_ext_log_check("f.cc", 3, c.statement, "x"), c.taken) << c.active << " " << c.statement;
    EXPECT_EQ(Exported(&hsa_ext_log_check)("f.cc", 3, c.statement, "x"), c.taken) << c.active << " " << c.statement;
  }
  // Out-of-range levels clamp, and so does the echoed name.
  hsa_ext_log_set_level(static_cast<QxLogLevel>(42));
  EXPECT_EQ(hsa_ext_log_get_level(), QX_LOG_DEBUG);
  EXPECT_STREQ(levelName(-3), "SILENT");
  EXPECT_STREQ(levelName(9), "DEBUG");

  RuntimeLogger::setEchoToStderr(true);
  bool taken = true;
  std::string text = qxtest::Capture([&] {
    taken = hsa_ext_log_check("dir/a.cc", 12, QX_LOG_WARNING, "value %d", 7);
    hsa_ext_log_check("b.cc", 1, QX_LOG_NOTICE, "ends\n");
    hsa_ext_log_check("c.cc", 2, QX_LOG_DEBUG, "%s", "");
    hsa_ext_log_check("e.cc", 5, QX_LOG_NOTICE, "%d %.2f %s %c", 3, 0.25, "x", 'y');
    // The exported function echoes the same, arguments of every kind intact.
    taken = taken || Exported(&hsa_ext_log_check)("d.cc", 4, QX_LOG_ERROR, "%s %ld %.1f", "mix", -5L, 2.5);
  }).err;
  RuntimeLogger::setEchoToStderr(false);
  EXPECT_FALSE(taken);
  EXPECT_EQ(text,
            "[dir/a.cc:12, WARNING] value 7\n[b.cc:1, NOTICE] ends\n[c.cc:2, DEBUG] \n[e.cc:5, NOTICE] 3 0.25 x y\n"
            "[d.cc:4, ERROR] mix -5 2.5\n");
}

std::string ReadFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Waits until everything logged is written, closes the output file and
// decodes it; the file is removed.
DecodedLog SyncAndDecode(const char *path) {
  hsa_ext_log_sync();
  EXPECT_TRUE(RuntimeLogger::setOutputFile(""));
  DecodedLog log = DecodeLog(ReadFile(path));
  unlink(path);
  return log;
}

// Every thread logs a numbered sequence through real call sites, far more
// than one staging buffer holds; the decoded output must hold each record
// once, in each thread's order, with the text printf gives.
TEST(Consumer, RecordsOfManyThreadsDecodeToTheirValues) {
  char path[] = "/tmp/qxlog-out-XXXXXX";
  int fd = mkstemp(path);
  close(fd);
  ASSERT_TRUE(RuntimeLogger::setOutputFile(path));
  hsa_ext_log_set_level(QX_LOG_DEBUG);
  constexpr int kThreads = 8, kRecords = 40000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < kRecords; ++i) {
        if (i % 3 == 0)
          QXLOG(QX_LOG_NOTICE, "thread %d record %d of %s", t, i, "many");
        else if (i % 3 == 1)
          QXLOG(QX_LOG_DEBUG, "t%u i%lu neg %hd %.2s", static_cast<unsigned>(t), static_cast<unsigned long>(i),
                static_cast<short>(-i % 30000), "xyz");
        else
          QXLOG(QX_LOG_WARNING, "plain %d:%d", t, i);
      }
    });
  for (auto &th : threads)
    th.join();
  DecodedLog log = SyncAndDecode(path);
  ASSERT_EQ(log.error, "");
  ASSERT_EQ(log.records.size(), static_cast<size_t>(kThreads * kRecords));
  std::map<uint32_t, int> next;  // buffer id -> next record index
  std::map<uint32_t, int> thread_of;
  char want[256];
  for (const DecodedRecord &r : log.records) {
    int i = next[r.bufferId]++;
    int t = -1;
    if (i % 3 == 0)
      ASSERT_EQ(std::sscanf(r.text.c_str(), "thread %d", &t), 1) << r.text;
    else if (i % 3 == 1)
      ASSERT_EQ(std::sscanf(r.text.c_str(), "t%d", &t), 1) << r.text;
    else
      ASSERT_EQ(std::sscanf(r.text.c_str(), "plain %d", &t), 1) << r.text;
    if (i == 0)
      thread_of[r.bufferId] = t;
    ASSERT_EQ(thread_of[r.bufferId], t);
    if (i % 3 == 0)
      std::snprintf(want, sizeof want, "thread %d record %d of %s", t, i, "many");
    else if (i % 3 == 1)
      std::snprintf(want, sizeof want, "t%u i%lu neg %hd %.2s", static_cast<unsigned>(t),
                    static_cast<unsigned long>(i), static_cast<short>(-i % 30000), "xyz");
    else
      std::snprintf(want, sizeof want, "plain %d:%d", t, i);
    ASSERT_EQ(r.text, want);
  }
  EXPECT_EQ(next.size(), static_cast<size_t>(kThreads));
  for (auto &[id, n] : next)
    EXPECT_EQ(n, kRecords);
  // One site per statement, shared by all threads.
  size_t sites = 0;
  for (bool k : log.known)
    sites += k;
  EXPECT_EQ(sites, 3u);
}

// Each output file names the sites of its records, also a site whose
// records went into an earlier file.
TEST(Consumer, EveryFileNamesItsSites) {
  char first[] = "/tmp/qxlog-first-XXXXXX", second[] = "/tmp/qxlog-second-XXXXXX";
  close(mkstemp(first));
  close(mkstemp(second));
  hsa_ext_log_set_level(QX_LOG_DEBUG);
  auto log_one = [](int i) { QXLOG(QX_LOG_NOTICE, "file record %d", i); };
  int i = 0;
  for (const char *path : {first, second}) {
    ASSERT_TRUE(RuntimeLogger::setOutputFile(path));
    log_one(++i);
    hsa_ext_log_sync();
  }
  ASSERT_TRUE(RuntimeLogger::setOutputFile(""));
  i = 0;
  for (const char *path : {first, second}) {
    DecodedLog log = DecodeLog(ReadFile(path));
    unlink(path);
    EXPECT_EQ(log.error, "") << path;
    ASSERT_EQ(log.records.size(), 1u) << path;
    EXPECT_EQ(log.records[0].text, "file record " + std::to_string(++i));
  }
}

// Records whose output is larger than the consumer's output blocks, between
// small ones, come out whole and in order.
TEST(Consumer, RecordsLargerThanAnOutputBlock) {
  char path[] = "/tmp/qxlog-large-XXXXXX";
  close(mkstemp(path));
  ASSERT_TRUE(RuntimeLogger::setOutputFile(path));
  hsa_ext_log_set_level(QX_LOG_DEBUG);
  const size_t sizes[] = {300 << 10, 700 << 10, 5, (1 << 20) - 64, 90 << 10};
  std::vector<std::string> texts;
  for (size_t n : sizes) {
    std::string text(n, static_cast<char>('a' + texts.size()));
    QXLOG(QX_LOG_NOTICE, "small %d", static_cast<int>(texts.size()));
    QXLOG(QX_LOG_NOTICE, "%s", text.c_str());
    texts.push_back(std::move(text));
  }
  // The same, one site in a row: small records until the block is nearly
  // full, then ones that do not fit in what is left.
  const size_t row[] = {5, 100 << 10, 5, 200 << 10, 250 << 10, 7, 300 << 10, 3};
  std::vector<std::string> rowTexts;
  for (size_t n : row) {
    rowTexts.emplace_back(n, static_cast<char>('p' + rowTexts.size()));
    QXLOG(QX_LOG_NOTICE, "row %s", rowTexts.back().c_str());
  }
  DecodedLog log = SyncAndDecode(path);
  ASSERT_EQ(log.error, "");
  ASSERT_EQ(log.records.size(), 2 * texts.size() + rowTexts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(log.records[2 * i].text, "small " + std::to_string(i));
    EXPECT_TRUE(log.records[2 * i + 1].text == texts[i]) << sizes[i];
  }
  for (size_t i = 0; i < rowTexts.size(); ++i)
    EXPECT_TRUE(log.records[2 * texts.size() + i].text == "row " + rowTexts[i]) << row[i];
}

// A consumer that cannot go on (its compression waits at a gate) must make
// a producer with a full buffer wait, and lose none of its records once it
// goes on.
std::atomic<bool> g_gate_open{false};
void GatedCompress(int, const ParamType *, char **, char **) {
  while (!g_gate_open.load())
    usleep(200);
}

TEST(Consumer, FullBufferBlocksTheProducerInsteadOfDropping) {
  char path[] = "/tmp/qxlog-gate-XXXXXX";
  int fd = mkstemp(path);
  close(fd);
  ASSERT_TRUE(RuntimeLogger::setOutputFile(path));
  int site = UNASSIGNED_LOGID;
  hsa_ext_log_register_static_info(&site, StaticLogInfo{&GatedCompress, "gate.cc", 1, QX_LOG_NOTICE, "gated", 0, 0,
                                                        nullptr});
  constexpr int kRecords = 40000;  // 64 bytes each: more than two buffers' worth
  std::atomic<int> written{0};
  std::thread producer([&] {
    for (int i = 0; i < kRecords; ++i) {
      char *p = hsa_ext_log_reserve_alloc(64);
      uint32_t head[2] = {static_cast<uint32_t>(site), 64};
      std::memcpy(p, head, sizeof head);
      hsa_ext_log_finish_alloc(64);
      written.store(i + 1);
    }
  });
  // Until the producer stops (it has filled the buffers and waits for
  // space), however long a busy machine takes to run it.
  int stalled = 0;
  for (int tries = 0; tries < 300; ++tries) {
    usleep(100000);
    const int now = written.load();
    if (now > 0 && now == stalled) break;
    stalled = now;
  }
  EXPECT_GT(stalled, 0);
  EXPECT_LT(stalled, kRecords);  // waiting for space, not writing over records
  usleep(100000);
  EXPECT_EQ(written.load(), stalled);
  g_gate_open = true;
  producer.join();
  DecodedLog log = SyncAndDecode(path);
  EXPECT_EQ(log.error, "");
  EXPECT_EQ(log.records.size(), static_cast<size_t>(kRecords));
}

// A child forked while the parent's output waits to be written logs on
// (its own consumer starts anew) without writing any of the parent's output
// again, and the parent's output holds each of its records once, in order.
// The output is a pipe nobody reads until after the fork, so the parent's
// writer is stuck in a write and more output waits behind it.
TEST(Consumer, ForkedChildLeavesTheParentsOutputAlone) {
  char dir[] = "/tmp/qxlog-fork-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string fifo = std::string(dir) + "/out";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  int rfd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(rfd, 0);
  fcntl(rfd, F_SETFL, 0);
  ASSERT_TRUE(RuntimeLogger::setOutputFile(fifo));
  hsa_ext_log_set_level(QX_LOG_DEBUG);
  // 1.2 MB of records through the ring and some 300 KB of output: more than
  // one chunk of output, so at the fork the writer is stuck writing the
  // first into the full pipe while the rest waits behind it, and less than
  // the ring and the writer's queue hold, so the parent is never made to
  // wait for a reader before it forks.
  constexpr int kBefore = 60000, kAfter = 10;
  for (int i = 0; i < kBefore; ++i)
    QXLOG(QX_LOG_NOTICE, "parent %d", i);
  usleep(200000);  // the consumer hands its output on
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    alarm(30);  // a consumer that never comes back fails the test, not hangs it
    for (int i = 0; i < kBefore; ++i)
      QXLOG(QX_LOG_NOTICE, "child %d", i);
    hsa_ext_log_sync();
    _exit(0);
  }
  std::string data;
  std::thread reader([&] {
    char buf[65536];
    ssize_t n;
    while ((n = read(rfd, buf, sizeof buf)) > 0)
      data.append(buf, static_cast<size_t>(n));
  });
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  for (int i = kBefore; i < kBefore + kAfter; ++i)
    QXLOG(QX_LOG_NOTICE, "parent %d", i);
  hsa_ext_log_sync();
  ASSERT_TRUE(RuntimeLogger::setOutputFile(""));  // the last writer closes the pipe
  reader.join();
  close(rfd);
  unlink(fifo.c_str());
  rmdir(dir);
  DecodedLog log = DecodeLog(data);
  ASSERT_EQ(log.error, "");
  ASSERT_EQ(log.records.size(), static_cast<size_t>(kBefore + kAfter));
  for (size_t i = 0; i < log.records.size(); ++i)
    ASSERT_EQ(log.records[i].text, "parent " + std::to_string(i));
}

TEST(Decoder, RefusesDamagedInput) {
  DecodedSite site;
  site.types = {NON_STRING, STRING_WITH_NO_PRECISION};
  site.numNibbles = 1;
  site.format = "%d %s";
  struct Case {
    std::string args;
    bool ok;
    std::string text;
  };
  const Case cases[] = {
      {std::string("\x01\x05" "ab\0", 5), true, "5 ab"},
      {std::string("\x09\x05" "ab\0", 5), true, "-5 ab"},
      {std::string("\x00\x05" "ab\0", 5), false, ""},   // size code 0
      {std::string("\x02\x05", 2), false, ""},            // value cut short
      {std::string("\x01\x05" "ab", 4), false, ""},     // string without its zero
      {std::string("\x01\x05" "ab\0x", 6), false, ""},  // bytes left over
  };
  for (const Case &c : cases) {
    std::string text;
    EXPECT_EQ(FormatArguments(site, c.args, &text), c.ok) << Hex(c.args);
    if (c.ok) {
      EXPECT_EQ(text, c.text);
    }
  }
  // A format whose conversions do not match the kinds, huge widths and %n.
  for (const char *format : {"%s %d", "%99999d %s", "%d %n"}) {
    site.format = format;
    std::string text;
    EXPECT_FALSE(FormatArguments(site, std::string("\x01\x05" "ab\0", 5), &text)) << format;
  }
  const std::string header = EncodeFileHeader(1e9);
  const std::string buffer = EncodeBufferEntry(0, 0);
  StaticLogInfo info{nullptr, "f.cc", 1, QX_LOG_NOTICE, "%d %s", 2, 1, site.types.data()};
  const std::string known = header + EncodeSiteEntry(0, info) + buffer;
  const struct {
    std::string file;
    std::string error;
  } files[] = {
      {"nope", "not a QxLog file"},
      {header.substr(0, 8) + std::string("\x01\0\0\0", 4), "unsupported QxLog file version"},
      {header + "\xF0", "truncated record"},
      {header + "\xF0\x80", "truncated record"},  // a varint cut short
      {header + buffer + "\x07", "truncated record"},
      {header + "\xF2\x01\x02", "truncated buffer entry"},
      {header + EncodeRecordHead(0, 0), "record outside a buffer"},
      {header + buffer + EncodeRecordHead(0, 0), "record of an unknown site"},
      {known + EncodeRecordHead(0, 1) + std::string("\x01\x05" "ab", 4), "record that does not match its site"},
      {header + "\xF3", "unknown entry"},
  };
  for (const auto &f : files)
    EXPECT_EQ(DecodeLog(f.file).error, f.error) << Hex(f.file);
  // The records before the damage stay.
  DecodedLog log = DecodeLog(known + EncodeRecordHead(0, 1) + std::string("\x01\x05" "ab\0", 5) + "\xF3");
  ASSERT_EQ(log.records.size(), 1u);
  EXPECT_EQ(log.records[0].text, "5 ab");
}

void NoArguments(int, const ParamType *, char **, char **) {}

// A published head that cannot be a record (a size below the head's, or
// past what is published) ends what the consumer takes of that region:
// the rest of it is dropped, and the records published after it come out.
TEST(Consumer, DropsTheRestOfARegionAfterAHeadThatCannotBeARecord) {
  char path[] = "/tmp/qxlog-bad-XXXXXX";
  close(mkstemp(path));
  ASSERT_TRUE(RuntimeLogger::setOutputFile(path));
  int site = UNASSIGNED_LOGID;
  hsa_ext_log_register_static_info(&site, StaticLogInfo{&NoArguments, "bad.cc", 1, QX_LOG_NOTICE, "bad", 0, 0,
                                                        nullptr});
  const uint32_t badSizes[] = {0, 8, 15, 100, 1 << 20, 0xFFFFFFFF};
  std::vector<uint64_t> wanted;
  std::thread([&] {
    auto publish = [&](uint32_t size, uint64_t stamp) {
      char *p = hsa_ext_log_reserve_alloc(16);
      const uint32_t head[2] = {static_cast<uint32_t>(site), size};
      std::memcpy(p, head, sizeof head);
      std::memcpy(p + 8, &stamp, 8);
      hsa_ext_log_finish_alloc(16);
    };
    uint64_t stamp = 100;
    for (uint32_t bad : badSizes) {
      // Records of the site before it, then the bad head, published alone.
      for (int i = 0; i < 3; ++i) {
        publish(16, ++stamp);
        wanted.push_back(stamp);
      }
      publish(bad, ++stamp);
      hsa_ext_log_sync();
    }
    publish(16, ++stamp);
    wanted.push_back(stamp);
  }).join();
  DecodedLog log = SyncAndDecode(path);
  ASSERT_EQ(log.error, "");
  std::vector<uint64_t> got;
  for (const DecodedRecord &r : log.records)
    if (r.logId == static_cast<uint32_t>(site))
      got.push_back(r.timestamp);
  EXPECT_EQ(got, wanted);
}

// Records keep their site ids (also those past the ones a record's first
// byte holds), buffers and time stamps exactly, whatever the differences
// between the stamps: small, 127 and 128 (one byte and two), large, none
// and backwards; from a different site each, and from one site in a row.
TEST(Consumer, KeepsEverySiteIdBufferAndTimeStamp) {
  char path[] = "/tmp/qxlog-stamps-XXXXXX";
  close(mkstemp(path));
  ASSERT_TRUE(RuntimeLogger::setOutputFile(path));
  std::vector<int> sites(300, UNASSIGNED_LOGID);
  for (int &id : sites)
    hsa_ext_log_register_static_info(&id, StaticLogInfo{&NoArguments, "stamp.cc", 1, QX_LOG_NOTICE, "stamp", 0,
                                                        0, nullptr});
  const uint64_t stamps[] = {1000, 1001, 1001, 1129, 1256, 1383, 1000000, 999, 0, ~uint64_t{0}, 5, 6};
  using Records = std::vector<std::pair<uint32_t, uint64_t>>;  // site, stamp
  // Each thread logs the stamps from the sites first, first + stride, ...
  auto produce = [&](size_t first, size_t stride) {
    Records mine;
    for (size_t i = 0; i < std::size(stamps); ++i) {
      const int site = sites[(first + stride * i) % sites.size()];
      char *p = hsa_ext_log_reserve_alloc(16);
      const uint32_t head[2] = {static_cast<uint32_t>(site), 16};
      std::memcpy(p, head, sizeof head);
      std::memcpy(p + 8, &stamps[i], 8);
      hsa_ext_log_finish_alloc(16);
      mine.emplace_back(static_cast<uint32_t>(site), stamps[i]);
    }
    return mine;
  };
  ASSERT_LT(sites.front(), static_cast<int>(kShortIds));
  ASSERT_GE(sites.back(), static_cast<int>(kShortIds));
  const std::pair<size_t, size_t> runs[] = {{0, 37}, {250, 37}, {0, 0}, {299, 0}};
  std::vector<Records> wanted(std::size(runs));
  for (size_t i = 0; i < std::size(runs); ++i)
    std::thread([&, i] { wanted[i] = produce(runs[i].first, runs[i].second); }).join();
  DecodedLog log = SyncAndDecode(path);
  ASSERT_EQ(log.error, "");
  std::map<uint32_t, Records> by_buffer;
  for (const DecodedRecord &r : log.records)
    by_buffer[r.bufferId].emplace_back(r.logId, r.timestamp);
  ASSERT_EQ(by_buffer.size(), std::size(runs));
  for (const Records &want : wanted)
    EXPECT_TRUE(std::any_of(by_buffer.begin(), by_buffer.end(), [&](const auto &b) { return b.second == want; }))
        << "site " << want[0].first;
}

}  // namespace
