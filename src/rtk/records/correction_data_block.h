#pragma once

#include <array>
#include <cstdint>

#include "rtk/correction_format.h"

namespace rtk {

/// A block of corrections as a link's reader hands it on: up to 1,024 bytes, their format, how many there are and
/// the tick at which they came.
struct CCorrectionDataBlock {
  static constexpr int kCapacity = 1024;

  std::array<std::uint8_t, kCapacity> m_data{};
  CorrectionFormat m_format = CorrectionFormat::Unset;
  int m_count = 0;
  std::uint32_t m_tick = 0;
};

}  // namespace rtk
