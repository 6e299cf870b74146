#pragma once
// The 40-byte command datagram built from settings and requests, as the console sends it: the
// counterpart of command_decoding.h, for tools that drive the controller without the console.

#include <array>
#include <cstdint>

#include "sim/bob_wire.h"
#include "sim/controller_settings.h"

using TCommandBytes = std::array<uint8_t, BobWire::CommandSize>;

TCommandBytes EncodeCommand(const TControllerCommand& Command);
