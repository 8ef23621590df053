#pragma once

#include "platform/namespace.h"

/// The value converters: engines that turn numbers, lengths, areas, speeds, angles, dates and GNSS times into text
/// and back, under the user's regional settings or under explicit formatting properties.
namespace valueconv {

using namespace platform;

}  // namespace valueconv
