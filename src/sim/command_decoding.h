#pragma once
// Reading a received command datagram into settings and requests.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "sim/controller_settings.h"

// The command in Bytes, or nothing when Size is not exactly the 40 bytes of a command.
std::optional<TControllerCommand> DecodeCommand(const uint8_t* Bytes, size_t Size);
