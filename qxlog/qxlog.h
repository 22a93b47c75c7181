// QxLog: binary logging for code inside GPU programs.  A call site registers
// its static description once and afterwards copies only its raw arguments
// into the calling thread's staging buffer; the consumer compresses them with
// the site's function and writes them out.  This header is what call sites
// compile in: the C API, the records, and the writer and compressor templates.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <tuple>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

enum QxLogLevel : int32_t {
  QX_LOG_SILENT = 0,
  QX_LOG_ERROR = 1,
  QX_LOG_WARNING = 2,
  QX_LOG_NOTICE = 3,
  QX_LOG_DEBUG = 4,
  QX_LOG_LEVEL_NUM = 5,
};

namespace QxLogInternal {

// Kind of one format argument; -2 and above are strings, a value n >= 0 a
// string of precision n.
enum ParamType : int32_t {
  INVALID = -6,
  DYNAMIC_WIDTH = -5,
  DYNAMIC_PRECISION = -4,
  NON_STRING = -3,
  STRING_WITH_DYNAMIC_PRECISION = -2,
  STRING_WITH_NO_PRECISION = -1,
  STRING = 0,
};

inline constexpr int UNASSIGNED_LOGID = -1;

using CompressionFn = void (*)(int numNibbles, const ParamType *paramTypes, char **input, char **output);

struct StaticLogInfo {
  CompressionFn compressionFunction;
  const char *filename;
  uint32_t lineNum;
  uint8_t severity;
  const char *formatString;
  int32_t numParams;
  int32_t numNibbles;
  const ParamType *paramTypes;
};

namespace Log {
// Head of every record in a staging buffer; records follow one another
// without padding.
struct UncompressedEntry {
  uint32_t fmtId;
  uint32_t entrySize;
  uint64_t timestamp;
  char argData[];
};
static_assert(sizeof(UncompressedEntry) == 16);
}  // namespace Log

}  // namespace QxLogInternal

extern "C" {
int hsa_ext_log_get_level(void);
void hsa_ext_log_set_level(QxLogLevel level);
void hsa_ext_log_sync(void);
bool hsa_ext_log_check(const char *file, int line, QxLogLevel level, const char *format, ...)
    __attribute__((format(printf, 4, 5)));
void hsa_ext_log_register_static_info(int *logId, QxLogInternal::StaticLogInfo info);
char *hsa_ext_log_reserve_alloc(size_t nbytes);
void hsa_ext_log_finish_alloc(size_t nbytes);
void hsa_ext_log_write_error(const char *file, int line, const char *format, ...)
    __attribute__((format(printf, 3, 4)));
}

namespace QxLogInternal {

// ---- Format analysis, at compile time of the call site.

constexpr bool isFlag(char c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0'; }
constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool isLength(char c) {
  return c == 'h' || c == 'l' || c == 'j' || c == 'z' || c == 't' || c == 'L' || c == 'q';
}

// Kind of argument paramNum (from 0) of a printf format; INVALID past the end.
template <int M>
constexpr ParamType getParamInfo(const char (&fmt)[M], int paramNum) {
  int pos = 0;
  while (pos < M - 1 && fmt[pos] != '\0') {
    if (fmt[pos++] != '%')
      continue;
    if (fmt[pos] == '%') {
      ++pos;
      continue;
    }
    while (isFlag(fmt[pos]))
      ++pos;
    if (fmt[pos] == '*') {
      if (paramNum == 0)
        return DYNAMIC_WIDTH;
      --paramNum;
      ++pos;
    } else {
      while (isDigit(fmt[pos]))
        ++pos;
    }
    bool dynamicPrecision = false;
    bool hasPrecision = false;
    int precision = 0;
    if (fmt[pos] == '.') {
      ++pos;
      hasPrecision = true;
      if (fmt[pos] == '*') {
        if (paramNum == 0)
          return DYNAMIC_PRECISION;
        --paramNum;
        dynamicPrecision = true;
        ++pos;
      } else {
        while (isDigit(fmt[pos]))
          precision = precision * 10 + (fmt[pos++] - '0');
      }
    }
    while (isLength(fmt[pos]))
      ++pos;
    char conv = fmt[pos];
    if (conv == '\0')
      return INVALID;
    ++pos;
    if (paramNum != 0) {
      --paramNum;
      continue;
    }
    switch (conv) {
      case 's':
        if (dynamicPrecision)
          return STRING_WITH_DYNAMIC_PRECISION;
        if (hasPrecision)
          return static_cast<ParamType>(precision);
        return STRING_WITH_NO_PRECISION;
      case 'd': case 'i': case 'u': case 'o': case 'x': case 'X': case 'c': case 'p':
      case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A':
        return NON_STRING;
      default:
        return INVALID;
    }
  }
  return INVALID;
}

template <size_t N, int M>
constexpr std::array<ParamType, N> analyzeFormatString(const char (&fmt)[M]) {
  std::array<ParamType, N> types{};
  for (size_t i = 0; i < N; ++i)
    types[i] = getParamInfo(fmt, static_cast<int>(i));
  return types;
}

template <size_t N>
constexpr int countNibbles(const std::array<ParamType, N> &types) {
  int n = 0;
  for (ParamType t : types)
    if (t <= NON_STRING)
      ++n;
  return n;
}

constexpr bool isStringKind(ParamType t) { return t >= STRING_WITH_DYNAMIC_PRECISION; }

template <typename T>
inline constexpr bool isCharPointer =
    std::is_same_v<std::decay_t<T>, char *> || std::is_same_v<std::decay_t<T>, const char *>;

// ---- Writing a record on the logging thread.

// The pieces of a call site's writer and compressor are forced inline: each
// instance then keeps its positions in registers instead of reloading them
// through the char** after every byte stored.
#define QXLOG_INLINE inline __attribute__((always_inline))

// Sanitizers check every byte a copy or a length touches, so the copies
// that read whole blocks are left to the library under them.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QXLOG_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define QXLOG_SANITIZED 1
#endif
#endif
#ifndef QXLOG_SANITIZED
#define QXLOG_SANITIZED 0
#endif

// Asks for the cache line at p with the intent to write it, so that a store
// there later finds the line owned instead of waiting for another
// processor's copy to be given up.  A hint: it never faults.
QXLOG_INLINE void prefetchForWrite(const void *p) {
#if defined(__x86_64__)
  __asm__ volatile("prefetchw %0" : : "m"(*static_cast<const char *>(p)));
#else
  __builtin_prefetch(p, 1, 3);
#endif
}

// Copies n bytes, never touching a byte outside [0, n) of either side.
// Short strings, the common case, take two overlapping moves of a width;
// longer ones one string move, which needs no call of the library's copy
// (a call would make every caller save its registers around it).
QXLOG_INLINE void copyBytes(char *dst, const char *src, size_t n) {
  if (n >= 8 && n <= 16) {
    uint64_t a, b;
    std::memcpy(&a, src, 8);
    std::memcpy(&b, src + n - 8, 8);
    std::memcpy(dst, &a, 8);
    std::memcpy(dst + n - 8, &b, 8);
  } else if (n > 16 && n <= 32) {
    uint64_t a, b, c, d;
    std::memcpy(&a, src, 8);
    std::memcpy(&b, src + 8, 8);
    std::memcpy(&c, src + n - 16, 8);
    std::memcpy(&d, src + n - 8, 8);
    std::memcpy(dst, &a, 8);
    std::memcpy(dst + 8, &b, 8);
    std::memcpy(dst + n - 16, &c, 8);
    std::memcpy(dst + n - 8, &d, 8);
  } else if (n >= 4 && n < 8) {
    uint32_t a, b;
    std::memcpy(&a, src, 4);
    std::memcpy(&b, src + n - 4, 4);
    std::memcpy(dst, &a, 4);
    std::memcpy(dst + n - 4, &b, 4);
  } else if (n > 32) {
#if defined(__x86_64__) && !QXLOG_SANITIZED
    __asm__ volatile("rep movsb" : "+D"(dst), "+S"(src), "+c"(n) : : "memory");
#else
    std::memcpy(dst, src, n);
#endif
  } else {
    for (size_t i = 0; i < n; ++i)
      dst[i] = src[i];
  }
}

// The length of a string up to its first zero byte.  Without a call of the
// library's: it reads blocks of 16 bytes that never cross into another
// page (the 16 bytes at the string when they lie in its page, aligned
// blocks otherwise and after them), and so may read bytes around the
// string that it ignores.  Sanitized builds, which would see those reads,
// count with the library.
QXLOG_INLINE size_t stringLength(const char *s) {
#if defined(__SSE2__) && !QXLOG_SANITIZED
  // A text the compiler sees is measured when compiling.
  if (__builtin_constant_p(__builtin_strlen(s)))
    return __builtin_strlen(s);
  const uintptr_t addr = reinterpret_cast<uintptr_t>(s);
  // A short string, the common case, in one block wherever it starts.
  constexpr uintptr_t kPage = 4096;
  if ((addr & (kPage - 1)) <= kPage - 16) {
    const unsigned first = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(s)), _mm_setzero_si128())));
    if (first != 0)
      return static_cast<size_t>(__builtin_ctz(first));
  }
  const char *block = reinterpret_cast<const char *>(addr & ~uintptr_t{15});
  const __m128i zero = _mm_setzero_si128();
  unsigned mask = static_cast<unsigned>(
                      _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_load_si128(reinterpret_cast<const __m128i *>(block)), zero))) >>
                  (addr & 15);
  if (mask != 0)
    return static_cast<size_t>(__builtin_ctz(mask));
  while (true) {
    block += 16;
    mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_load_si128(reinterpret_cast<const __m128i *>(block)), zero)));
    if (mask != 0)
      return static_cast<size_t>(block - s) + static_cast<size_t>(__builtin_ctz(mask));
  }
#else
  return std::strlen(s);
#endif
}

template <typename T>
QXLOG_INLINE size_t getArgSize(ParamType type, uint64_t &previousPrecision, const T &arg) {
  if constexpr (isCharPointer<T>) {
    if (isStringKind(type)) {
      size_t len = arg == nullptr ? 0 : stringLength(arg);
      if (type >= STRING)
        len = std::min<size_t>(len, static_cast<size_t>(type));
      else if (type == STRING_WITH_DYNAMIC_PRECISION)
        len = std::min<uint64_t>(len, previousPrecision);
      return 4 + len;
    }
    return sizeof(uint64_t);
  } else if constexpr (std::is_pointer_v<T>) {
    return sizeof(uint64_t);
  } else {
    if constexpr (std::is_integral_v<T>) {
      if (type == DYNAMIC_PRECISION)
        previousPrecision = static_cast<uint64_t>(static_cast<int64_t>(arg));
    }
    return sizeof(T);
  }
}

template <size_t N, typename... Ts>
QXLOG_INLINE size_t getArgSizes(const std::array<ParamType, N> &types, size_t (&sizes)[N + 1], const Ts &...args) {
  uint64_t previousPrecision = std::numeric_limits<uint64_t>::max();
  size_t i = 0, total = 0;
  ((sizes[i] = getArgSize(types[i], previousPrecision, args), total += sizes[i], ++i), ...);
  (void)i;
  (void)previousPrecision;
  return total;
}

template <typename T>
QXLOG_INLINE void store_argument(char **storage, ParamType type, size_t size, const T &arg) {
  if constexpr (isCharPointer<T>) {
    if (isStringKind(type)) {
      size_t len = size - 4;
      if (len > std::numeric_limits<uint32_t>::max())
        throw std::invalid_argument("Strings larger than std::numeric_limits<uint32_t>::max() are unsupported");
      uint32_t len32 = static_cast<uint32_t>(len);
      std::memcpy(*storage, &len32, 4);
      copyBytes(*storage + 4, arg, len);
      *storage += size;
      return;
    }
  }
  if constexpr (std::is_pointer_v<T>) {
    uint64_t v = reinterpret_cast<uint64_t>(arg);
    std::memcpy(*storage, &v, sizeof v);
    *storage += sizeof v;
  } else {
    std::memcpy(*storage, &arg, sizeof(T));
    *storage += sizeof(T);
  }
}

template <size_t N, typename... Ts>
QXLOG_INLINE void store_arguments(char *storage, const std::array<ParamType, N> &types, const size_t (&sizes)[N + 1],
                            const Ts &...args) {
  size_t i = 0;
  ((store_argument(&storage, types[i], sizes[i], args), ++i), ...);
  (void)i;
  (void)storage;
}

// ---- Compression on the consumer's thread.

// Packs v into the fewest bytes that hold it and returns the byte count.
// One store of the full Width, then the position moves by the count: the
// bytes past it are overwritten by what follows.
template <int Width>
QXLOG_INLINE int packBytes(char **out, uint64_t v) {
  // Zero takes one byte like the values up to 255.
  const int n = std::min(Width, (63 - __builtin_clzll(v | 1)) / 8 + 1);
  std::memcpy(*out, &v, Width);
  *out += n;
  return n;
}

// Size code of one packed argument (1-8: low bytes; 9-15: negated).
template <typename T>
QXLOG_INLINE int packValue(char **out, T value) {
  if constexpr (std::is_floating_point_v<T>) {
    double d = static_cast<double>(value);
    std::memcpy(*out, &d, 8);
    *out += 8;
    return 8;
  } else if constexpr (std::is_pointer_v<T>) {
    return packBytes<8>(out, reinterpret_cast<uint64_t>(value));
  } else if constexpr (std::is_unsigned_v<T> || std::is_same_v<T, bool>) {
    return packBytes<static_cast<int>(sizeof(T))>(out, static_cast<uint64_t>(value));
  } else if constexpr (sizeof(T) <= 2) {
    if (value < 0)
      return 8 + packBytes<2>(out, static_cast<uint64_t>(-static_cast<int32_t>(value)));
    return packBytes<2>(out, static_cast<uint64_t>(value));
  } else if constexpr (sizeof(T) == 4) {
    if (value < 0 && value >= -16777215)
      return 8 + packBytes<4>(out, static_cast<uint64_t>(-static_cast<int64_t>(value)));
    return packBytes<4>(out, static_cast<uint32_t>(value));
  } else {
    // 64-bit: negatives down to -(2^56 - 1) keep their magnitude in 7 bytes.
    if (value < 0 && value >= -((int64_t{1} << 56) - 1))
      return 8 + packBytes<8>(out, static_cast<uint64_t>(-value));
    return packBytes<8>(out, static_cast<uint64_t>(value));
  }
}

// The size codes of a record, gathered in registers and stored once all
// are known: the nibble area lies in output the consumer has not touched
// yet, and reading it back for each code would wait for its line.
template <size_t MaxCodes>
struct NibbleCodes {
  uint64_t words[MaxCodes / 16 + 1] = {};
  int count = 0;

  QXLOG_INLINE void add(int code) {
    words[count / 16] |= static_cast<uint64_t>(code & 0x0F) << (4 * (count % 16));
    ++count;
  }
  // The area of the codes, `bytes` long; a half byte left over is zero.
  QXLOG_INLINE void store(char *nibbles, size_t bytes) const {
    if (bytes == 1) {  // the most common: one or two codes
      nibbles[0] = static_cast<char>(words[0]);
      return;
    }
    for (size_t i = 0; i < bytes; ++i)
      nibbles[i] = i / 8 < std::size(words) ? static_cast<char>(words[i / 8] >> (8 * (i % 8))) : 0;
  }
};

template <typename T, typename Codes>
QXLOG_INLINE void compressSingle(Codes &codes, ParamType type, bool stringsPass, char **in, char **out) {
  if constexpr (isCharPointer<T>) {
    if (isStringKind(type)) {
      uint32_t len;
      std::memcpy(&len, *in, 4);
      if (stringsPass) {
        copyBytes(*out, *in + 4, len);
        (*out)[len] = '\0';
        *out += len + 1;
      }
      *in += 4 + len;
      return;
    }
  }
  constexpr size_t width = std::is_pointer_v<T> ? sizeof(uint64_t) : sizeof(T);
  if (!stringsPass) {
    int code;
    if constexpr (std::is_pointer_v<T>) {
      uint64_t v;
      std::memcpy(&v, *in, width);
      code = packValue(out, v);
    } else {
      T v;
      std::memcpy(&v, *in, width);
      code = packValue(out, v);
    }
    codes.add(code);
  }
  *in += width;
}

template <typename... Ts, typename Codes>
QXLOG_INLINE void compressHelper(Codes &codes, const ParamType *types, bool stringsPass, char **in, char **out) {
  size_t i = 0;
  ((compressSingle<Ts>(codes, types[i], stringsPass, in, out), ++i), ...);
  (void)i, (void)codes, (void)types, (void)stringsPass, (void)in, (void)out;
}

template <typename... Ts>
QXLOG_INLINE void compress_internal(int numNibbles, const ParamType *types, char **input, char **output) {
  char *nibbles = *output;
  const size_t nibbleBytes = (static_cast<size_t>(numNibbles) + 1) / 2;
  char *out = nibbles + nibbleBytes;
  NibbleCodes<sizeof...(Ts)> codes;
  // The kinds are read once: a store into the output, a char*, could be
  // one into them for all the compiler knows, and would make it read them
  // again in the second pass.
  ParamType kinds[sizeof...(Ts) + 1] = {};
  for (size_t i = 0; i < sizeof...(Ts); ++i)
    kinds[i] = types[i];
  char *const args = *input;  // read once, for the same reason
  char *in = args;
  compressHelper<Ts...>(codes, kinds, false, &in, &out);
  // Stored now, so that its position needs no register in the strings pass.
  *input = in;
  in = args;
  compressHelper<Ts...>(codes, kinds, true, &in, &out);
  codes.store(nibbles, nibbleBytes);
  *output = out;
}

template <typename... Ts>
void compress(int numNibbles, const ParamType *paramTypes, char **input, char **output) {
  compress_internal<std::decay_t<Ts>...>(numNibbles, paramTypes, input, output);
}

template <size_t N, int M, typename... Ts>
QXLOG_INLINE void log(int &logId, const char *filename, int linenum, QxLogLevel severity, const char (&format)[M], int numNibbles,
         const std::array<ParamType, N> &paramTypes, Ts... args) {
  static_assert(N == sizeof...(Ts), "the format's conversions and the arguments differ in number");
  // The id is read without the registry's lock while another thread may
  // assign it: atomically, which costs a plain load here.
  int id = __atomic_load_n(&logId, __ATOMIC_ACQUIRE);
  if (id == UNASSIGNED_LOGID) {
    StaticLogInfo info{&compress<Ts...>,
                       filename,
                       static_cast<uint32_t>(linenum),
                       static_cast<uint8_t>(severity),
                       format,
                       static_cast<int32_t>(N),
                       numNibbles,
                       N == 0 ? nullptr : paramTypes.data()};
    hsa_ext_log_register_static_info(&logId, info);
    id = __atomic_load_n(&logId, __ATOMIC_ACQUIRE);
  }
  size_t sizes[N + 1] = {};
  size_t allocSize = sizeof(Log::UncompressedEntry) + getArgSizes(paramTypes, sizes, args...);
  // Records are packed back to back, so the head is written bytewise.
  char *ue = hsa_ext_log_reserve_alloc(allocSize);
  store_arguments(ue + sizeof(Log::UncompressedEntry), paramTypes, sizes, args...);
  uint32_t head[2] = {static_cast<uint32_t>(id), static_cast<uint32_t>(allocSize)};
  std::memcpy(ue, head, sizeof head);
  hsa_ext_log_finish_alloc(allocSize);
}

// The file name of a call site relative to the source tree's root.
constexpr size_t relPathOff(const char *file, const char *root) {
  size_t i = 0;
  while (root[i] != '\0' && file[i] == root[i])
    ++i;
  return root[i] == '\0' ? i : 0;
}

}  // namespace QxLogInternal

#ifndef QXLOG_SOURCE_ROOT
#define QXLOG_SOURCE_ROOT ""
#endif

// One log statement whose binary record is also subject to the unit's own
// guard.  Errors reach the error text log whatever the guard says.
#define QXLOG_GUARDED(guard, severity, format, ...)                                                        \
  do {                                                                                                     \
    constexpr size_t qxlogNumParams_ =                                                                     \
        std::tuple_size_v<decltype(std::forward_as_tuple(__VA_ARGS__))>;                                  \
    static constexpr std::array<QxLogInternal::ParamType, qxlogNumParams_> qxlogParamTypes_ =             \
        QxLogInternal::analyzeFormatString<qxlogNumParams_>(format);                                      \
    constexpr int qxlogNumNibbles_ = QxLogInternal::countNibbles(qxlogParamTypes_);                       \
    static int qxlogLogId_ = QxLogInternal::UNASSIGNED_LOGID;                                             \
    static constexpr const char *qxlogFile_ =                                                              \
        __FILE__ + QxLogInternal::relPathOff(__FILE__, QXLOG_SOURCE_ROOT);                                 \
    if ((severity) == QX_LOG_ERROR)                                                                        \
      hsa_ext_log_write_error(qxlogFile_, __LINE__, format __VA_OPT__(, ) __VA_ARGS__);                   \
    if ((guard) && hsa_ext_log_check(qxlogFile_, __LINE__, severity, format __VA_OPT__(, ) __VA_ARGS__))  \
      QxLogInternal::log(qxlogLogId_, qxlogFile_, __LINE__, severity, format, qxlogNumNibbles_,           \
                         qxlogParamTypes_ __VA_OPT__(, ) __VA_ARGS__);                                     \
  } while (0)

#define QXLOG(severity, format, ...) QXLOG_GUARDED(true, severity, format __VA_OPT__(, ) __VA_ARGS__)

// The C API's common paths, for call sites to compile in.
#include "qxlog/runtime_logger.h"
