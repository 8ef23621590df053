#pragma once

#include <cstdint>

// What a tap on a map may pick, as the bits of its pick mask.
namespace corvane::map_pick {

inline constexpr std::uint32_t kPoints = 0x1;
inline constexpr std::uint32_t kPolylines = 0x2;
inline constexpr std::uint32_t kAlignments = 0x4;
inline constexpr std::uint32_t kRoads = 0x8;
inline constexpr std::uint32_t kLocation = 0x10;
inline constexpr std::uint32_t kBasemapPoints = 0x1000;
inline constexpr std::uint32_t kBasemapLines = 0x2000;
inline constexpr std::uint32_t kBasemapSnap = 0x4000;
/// A pick adds the record to the selection, or takes it out, instead of replacing the selection.
inline constexpr std::uint32_t kToggle = 0x4000'0000;
/// On a plan map: a pick adds to the selection, dropping the oldest beyond two, or beyond three.
inline constexpr std::uint32_t kAtMostTwo = 0x2000'0000;
inline constexpr std::uint32_t kAtMostThree = 0x1000'0000;
/// A pick is only reported; the selection stays as it is.
inline constexpr std::uint32_t kNotifyOnly = 0x8000'0000;
/// With all of these set, a tap picks a record of any kind.
inline constexpr std::uint32_t kAnyRecord = 0xFFFF;

}  // namespace corvane::map_pick
