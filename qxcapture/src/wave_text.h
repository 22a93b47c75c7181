// The per-wave text of both device tools: register words with their fields
// decoded, then the scalar and vector registers, then the LDS.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "qxcapture/src/gfx_common.h"

// Appends the code-object lines for a wave's PC.
using CodeObjectText = std::function<void(uint64_t pc, std::string &out)>;

struct WaveTextOptions {
  // Highest bit of the HW_ID SE field: 15 in the capture tool, 14 in the reader.
  unsigned se_high_bit = 15;
  // Empty in the capture tool, which shows no code object.
  CodeObjectText code_object;
  // Second VGPR block of a doubled-VGPR wave, register-major like `vgprs`;
  // only `dp4x_words` words behind the pointer may be read.
  const uint32_t *dp4x_vgprs = nullptr;
  size_t dp4x_words = 0;
};

// Text of a wave decoded from a context save area.
void AppendWaveStateText(const WaveStateInfo &wave, const WaveTextOptions &options,
                         std::string &out);

// Text of a live wave record (the core file's active waves).
void AppendActiveWaveText(const WaveInfo &wave, bool is_dp4x, const WaveTextOptions &options,
                          std::string &out);

// Fast formatting helpers, also used by the packet decoders.
void AppendDec(std::string &out, uint64_t value);
void AppendSignedDec(std::string &out, int64_t value);
// Upper-case hexadecimal, at least `digits` digits (0: no padding), no prefix.
void AppendHex(std::string &out, uint64_t value, unsigned digits = 0);
