// The decoded MessagePack object the metadata printer walks.
#pragma once

#include <msgpack.hpp>

#include "qxobjdump/src/kernel_object.h"

namespace qxobjdump {

struct KernelObject::MsgpackObject {
  const msgpack::object& object;
};

}  // namespace qxobjdump
