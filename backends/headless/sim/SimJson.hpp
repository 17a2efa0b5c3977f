#pragma once

#include "platform/JsonOut.hpp"

namespace sim {

// The driver's answers are written with the game's JSON writer.
using JsonOut = platform::JsonOut;

}  // namespace sim
