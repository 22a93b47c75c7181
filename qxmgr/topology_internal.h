// Helpers shared by the source units of the topology reader.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/paths/paths.h"
#include "util/file.h"

namespace topology_internal {

// Reads a platform file whole into text (replacing it); the last-error text
// tells why on failure.
inline bool ReadPlatformText(const std::string &path, std::string &text) {
  text.clear();
  util::File file(platform::Resolve(path));
  return file.ReadText(text);
}

// Scans "name value" lines from the start of text, calling fn for each; fn
// returns false to stop at that line.  The scan also ends at the first line
// that does not hold a name and an unsigned decimal value.  Returns the
// offset of the line the scan stopped at.
size_t ScanProperties(const std::string &text,
                      const std::function<bool(const char *name, uint64_t value)> &fn);

// Copies at most 63 bytes of text into a 64-entry u16 name, each byte
// sign-extended, and terminates it.
void CopyToMarketingName(uint16_t *dst, const char *src);

}  // namespace topology_internal
