// Writing and reading the consumer's binary output, and turning compressed
// arguments back into the text their format string describes.
#include "qxlog/decoder.h"

#include <cstdio>
#include <cstring>

namespace QxLogInternal {
namespace {

constexpr char kMagic[8] = {'Q', 'X', 'L', 'O', 'G', 'B', 'I', 'N'};
constexpr uint32_t kVersion = 2;

template <typename T>
void Put(std::string &out, T v) {
  out.append(reinterpret_cast<const char *>(&v), sizeof v);
}

void PutText(std::string &out, const char *s) {
  uint32_t n = s == nullptr ? 0 : static_cast<uint32_t>(std::strlen(s));
  Put(out, n);
  out.append(s == nullptr ? "" : s, n);
}

// A bounded reader over the file image.
struct Reader {
  std::string_view data;
  size_t pos = 0;

  template <typename T>
  bool Get(T *v) {
    if (data.size() - pos < sizeof(T))
      return false;
    std::memcpy(v, data.data() + pos, sizeof(T));
    pos += sizeof(T);
    return true;
  }
  bool Bytes(uint32_t n, std::string_view *out) {
    if (data.size() - pos < n)
      return false;
    *out = data.substr(pos, n);
    pos += n;
    return true;
  }
  bool Varint(uint64_t *v) {
    *v = 0;
    for (int shift = 0; shift < 64 && pos < data.size(); shift += 7) {
      const auto b = static_cast<unsigned char>(data[pos++]);
      *v |= static_cast<uint64_t>(b & 0x7F) << shift;
      if ((b & 0x80) == 0)
        return true;
    }
    return false;
  }
  bool Text(std::string *out) {
    uint32_t n;
    std::string_view v;
    if (!Get(&n) || !Bytes(n, &v))
      return false;
    out->assign(v);
    return true;
  }
};

// One argument as stored in the compressed form.
struct Arg {
  bool is_string = false;
  bool negative = false;  // size codes 9 to 15: the value is -magnitude
  uint64_t bits = 0;
  std::string_view text;
};

// The arguments at the start of data; *used is how many bytes they take.
bool UnpackArguments(const DecodedSite &site, std::string_view data, std::vector<Arg> *args, size_t *used) {
  size_t nibbleBytes = static_cast<size_t>(site.numNibbles + 1) / 2;
  if (site.numNibbles < 0 || data.size() < nibbleBytes)
    return false;
  size_t pos = nibbleBytes;
  int code_index = 0;
  for (ParamType t : site.types) {
    Arg a;
    a.is_string = isStringKind(t);
    if (!a.is_string) {
      if (code_index >= site.numNibbles)
        return false;
      unsigned char b = static_cast<unsigned char>(data[static_cast<size_t>(code_index / 2)]);
      int code = code_index % 2 == 0 ? (b & 0x0F) : (b >> 4);
      ++code_index;
      if (code == 0)
        return false;
      size_t n = code > 8 ? static_cast<size_t>(code - 8) : static_cast<size_t>(code);
      if (data.size() - pos < n)
        return false;
      std::memcpy(&a.bits, data.data() + pos, n);
      pos += n;
      a.negative = code > 8;
    }
    args->push_back(a);
  }
  if (code_index != site.numNibbles)
    return false;
  for (Arg &a : *args) {
    if (!a.is_string)
      continue;
    size_t end = data.find('\0', pos);
    if (end == std::string_view::npos)
      return false;
    a.text = data.substr(pos, end - pos);
    pos = end + 1;
  }
  *used = pos;
  return true;
}

// The value of an integer argument as a signed number of width bytes.
int64_t SignedValue(const Arg &a, int width) {
  if (a.negative)
    return -static_cast<int64_t>(a.bits);
  if (width >= 8)
    return static_cast<int64_t>(a.bits);
  int shift = 64 - 8 * width;
  return static_cast<int64_t>(a.bits << shift) >> shift;
}

uint64_t UnsignedValue(const Arg &a, int width) {
  uint64_t v = a.negative ? static_cast<uint64_t>(-static_cast<int64_t>(a.bits)) : a.bits;
  return width >= 8 ? v : v & ((uint64_t{1} << (8 * width)) - 1);
}

// Widths and precisions beyond this are damage, not a format to honour.
constexpr int kMaxField = 4096;

// Copies a run of digits of the format into spec; false when it is too big.
bool Digits(const std::string &f, size_t *i, std::string *spec) {
  long v = 0;
  while (*i < f.size() && isDigit(f[*i])) {
    v = v * 10 + (f[*i] - '0');
    if (v > kMaxField)
      return false;
    spec->push_back(f[(*i)++]);
  }
  return true;
}

template <typename... Ts>
void Append(std::string *text, const std::string &spec, Ts... values) {
  char small[256];
  int n = std::snprintf(small, sizeof small, spec.c_str(), values...);
  if (n < 0)
    return;
  if (static_cast<size_t>(n) < sizeof small) {
    text->append(small, static_cast<size_t>(n));
    return;
  }
  std::string big(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(big.data(), big.size(), spec.c_str(), values...);
  text->append(big.data(), static_cast<size_t>(n));
}

}  // namespace

std::string EncodeFileHeader(double cyclesPerSec) {
  std::string out(kMagic, sizeof kMagic);
  Put(out, kVersion);
  Put(out, cyclesPerSec);
  return out;
}

std::string EncodeSiteEntry(uint32_t logId, const StaticLogInfo &site) {
  std::string out(1, static_cast<char>(kSiteEntry));
  Put(out, logId);
  Put(out, site.lineNum);
  Put(out, site.severity);
  Put(out, site.numParams);
  Put(out, site.numNibbles);
  for (int32_t i = 0; i < site.numParams; ++i)
    Put(out, static_cast<int32_t>(site.paramTypes[i]));
  PutText(out, site.filename);
  PutText(out, site.formatString);
  return out;
}

std::string EncodeBufferEntry(uint32_t bufferId, uint64_t timestamp) {
  std::string out(kBufferEntrySize, '\0');
  PutBufferEntry(out.data(), bufferId, timestamp);
  return out;
}

std::string EncodeRecordHead(uint32_t logId, uint64_t timestampDelta) {
  char head[kMaxRecordHead];
  return std::string(head, static_cast<size_t>(PutRecordHead(head, logId, timestampDelta) - head));
}

bool FormatArguments(const DecodedSite &site, std::string_view data, std::string *text, size_t *used) {
  std::vector<Arg> args;
  size_t length = 0;
  if (!UnpackArguments(site, data, &args, &length) || (used == nullptr && length != data.size()))
    return false;
  if (used != nullptr)
    *used = length;
  text->clear();
  const std::string &f = site.format;
  size_t next = 0;
  auto take = [&](bool want_string, const Arg **out) {
    if (next >= args.size() || args[next].is_string != want_string)
      return false;
    *out = &args[next++];
    return true;
  };
  size_t i = 0;
  while (i < f.size()) {
    if (f[i] != '%') {
      text->push_back(f[i++]);
      continue;
    }
    ++i;
    if (i < f.size() && f[i] == '%') {
      text->push_back('%');
      ++i;
      continue;
    }
    std::string spec = "%";
    while (i < f.size() && isFlag(f[i]))
      spec.push_back(f[i++]);
    const Arg *a = nullptr;
    if (i < f.size() && f[i] == '*') {
      if (!take(false, &a))
        return false;
      int w = static_cast<int>(SignedValue(*a, 4));
      if (w < -kMaxField || w > kMaxField)
        return false;
      spec += std::to_string(w);
      ++i;
    } else if (!Digits(f, &i, &spec)) {
      return false;
    }
    if (i < f.size() && f[i] == '.') {
      spec.push_back(f[i++]);
      if (i < f.size() && f[i] == '*') {
        if (!take(false, &a))
          return false;
        // A negative precision means none, as printf takes it.
        int p = static_cast<int>(SignedValue(*a, 4));
        if (p > kMaxField)
          return false;
        if (p < 0)
          spec.pop_back();
        else
          spec += std::to_string(p);
        ++i;
      } else if (!Digits(f, &i, &spec)) {
        return false;
      }
    }
    int width = 4;
    std::string length;
    while (i < f.size() && isLength(f[i]))
      length.push_back(f[i++]);
    if (length == "hh")
      width = 1;
    else if (length == "h")
      width = 2;
    else if (!length.empty() && length != "L")
      width = 8;
    if (i >= f.size())
      return false;
    char conv = f[i++];
    switch (conv) {
      case 'd': case 'i':
        if (!take(false, &a))
          return false;
        Append(text, spec + "ll" + conv, static_cast<long long>(SignedValue(*a, width)));
        break;
      case 'u': case 'o': case 'x': case 'X':
        if (!take(false, &a))
          return false;
        Append(text, spec + "ll" + conv, static_cast<unsigned long long>(UnsignedValue(*a, width)));
        break;
      case 'c':
        if (!take(false, &a))
          return false;
        Append(text, spec + "c", static_cast<int>(SignedValue(*a, 4)));
        break;
      case 'p':
        if (!take(false, &a))
          return false;
        Append(text, spec + "p", reinterpret_cast<void *>(static_cast<uintptr_t>(a->bits)));
        break;
      case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A': {
        if (!take(false, &a))
          return false;
        double d;
        uint64_t bits = a->bits;
        std::memcpy(&d, &bits, sizeof d);
        Append(text, spec + conv, d);
        break;
      }
      case 's': {
        if (!take(true, &a))
          return false;
        std::string s(a->text);
        Append(text, spec + "s", s.c_str());
        break;
      }
      default:
        return false;
    }
  }
  return next == args.size();
}

namespace {

std::string DecodeEntries(std::string_view data, DecodedLog &log) {
  Reader r{data};
  std::string_view magic;
  uint32_t version = 0;
  if (!r.Bytes(sizeof kMagic, &magic) || magic != std::string_view(kMagic, sizeof kMagic))
    return "not a QxLog file";
  if (!r.Get(&version) || version != kVersion || !r.Get(&log.cyclesPerSec))
    return "unsupported QxLog file version";
  // Records before the first buffer entry are damage.
  bool inBuffer = false;
  uint32_t bufferId = 0;
  uint64_t timestamp = 0;
  while (r.pos < data.size()) {
    const auto tag = static_cast<unsigned char>(data[r.pos++]);
    uint32_t id;
    if (tag == kSiteEntry) {
      DecodedSite site;
      uint8_t severity;
      int32_t n, nibbles;
      if (!r.Get(&id) || !r.Get(&site.line) || !r.Get(&severity) || !r.Get(&n) || !r.Get(&nibbles) || n < 0 ||
          nibbles < 0 || nibbles > n || static_cast<size_t>(n) > (data.size() - r.pos) / 4)
        return "damaged site entry";
      site.severity = severity;
      site.numNibbles = nibbles;
      for (int32_t k = 0; k < n; ++k) {
        int32_t t = 0;
        r.Get(&t);
        site.types.push_back(static_cast<ParamType>(t));
      }
      // Ids are dense, so a site far beyond the ones seen is damage.
      if (!r.Text(&site.file) || !r.Text(&site.format) || id > log.sites.size() + (1u << 16))
        return "damaged site entry";
      if (id >= log.sites.size()) {
        log.sites.resize(id + 1);
        log.known.resize(id + 1, false);
      }
      log.sites[id] = std::move(site);
      log.known[id] = true;
    } else if (tag == kBufferEntry) {
      if (!r.Get(&bufferId) || !r.Get(&timestamp))
        return "truncated buffer entry";
      inBuffer = true;
    } else if (tag <= kRecordWithId) {
      DecodedRecord rec;
      uint64_t logId = tag, delta;
      if ((tag == kRecordWithId && !r.Varint(&logId)) || !r.Varint(&delta))
        return "truncated record";
      if (!inBuffer)
        return "record outside a buffer";
      if (logId >= log.sites.size() || !log.known[logId])
        return "record of an unknown site";
      size_t used = 0;
      if (!FormatArguments(log.sites[logId], data.substr(r.pos), &rec.text, &used))
        return "record that does not match its site";
      r.pos += used;
      timestamp += delta;
      rec.logId = static_cast<uint32_t>(logId);
      rec.bufferId = bufferId;
      rec.timestamp = timestamp;
      log.records.push_back(std::move(rec));
    } else {
      return "unknown entry";
    }
  }
  return {};
}

}  // namespace

DecodedLog DecodeLog(std::string_view data) {
  DecodedLog log;
  log.error = DecodeEntries(data, log);
  // Set once the site table has stopped growing.
  for (DecodedRecord &rec : log.records)
    rec.site = &log.sites[rec.logId];
  return log;
}

}  // namespace QxLogInternal
