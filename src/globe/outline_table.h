#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "globe/namespace.h"

namespace globe {

/// Every outline coordinate is multiplied by this before use: a point is a unit vector of the earth frame times
/// 30,000, rounded.
inline constexpr double kOutlineScale = 1.0 / 30000.0;

/// One section of the outline table, from its record count on: the count N, then N records of a point count c and c
/// points of three 16-bit values (x, y, z). Records follow one another with no index; a reader walks them in order.
using OutlineSection = std::span<const std::int16_t>;

/// A point of a record: x, y, z of the earth frame, scaled by 30,000.
struct OutlinePoint {
  std::int16_t x;
  std::int16_t y;
  std::int16_t z;
};

/// The points of one record, as stored.
class OutlineRecord {
 public:
  explicit OutlineRecord(std::span<const std::int16_t> values) : values_(values) {}
  [[nodiscard]] int size() const { return static_cast<int>(values_.size() / 3); }
  [[nodiscard]] OutlinePoint operator[](int k) const {
    return {values_[3 * k], values_[3 * k + 1], values_[3 * k + 2]};
  }

 private:
  std::span<const std::int16_t> values_;
};

/// Calls `ring` for each closed ring of the section (land, lakes). A section whose count is 0 or negative is skipped
/// whole; a record with a count of 0 or less has no points, and the next record header follows its count at once.
/// Walking stops at a record that would run past the section's values.
template <typename Visit>
void ForEachRing(OutlineSection section, Visit&& ring) {
  if (section.empty() || section[0] <= 0) return;
  std::size_t at = 1;
  for (int record = 0; record < section[0] && at < section.size(); ++record) {
    const int count = section[at];
    const std::size_t length = count > 0 ? 3 * static_cast<std::size_t>(count) : 0;
    if (at + 1 + length > section.size()) return;
    if (count > 0) ring(OutlineRecord(section.subspan(at + 1, length)));
    at += 1 + length;
  }
}

/// Calls `line` for each open polyline of the section (borders, rivers) that has at least two points. A record of
/// fewer than two points is stepped over as its count and one point.
template <typename Visit>
void ForEachPolyline(OutlineSection section, Visit&& line) {
  constexpr std::size_t kShortRecord = 4;
  if (section.empty() || section[0] <= 0) return;
  std::size_t at = 1;
  for (int record = 0; record < section[0] && at < section.size(); ++record) {
    const int count = section[at];
    const std::size_t length = count >= 2 ? 1 + 3 * static_cast<std::size_t>(count) : kShortRecord;
    if (at + length > section.size()) return;
    if (count >= 2) line(OutlineRecord(section.subspan(at + 1, length - 1)));
    at += length;
  }
}

/// The built-in world outline: one read-only table of 16-bit values with five sections back to back.
class OutlineTable {
 public:
  enum class Section { Land, Lakes, NationalBorders, StateBorders, Rivers };
  static constexpr int kSections = 5;

  /// The table and the first index of each section.
  OutlineTable(std::vector<std::int16_t> values, std::array<std::size_t, kSections> firsts);

  /// A section from its count to the start of the next one (the last to the end of the table).
  [[nodiscard]] OutlineSection Get(Section section) const;
  [[nodiscard]] std::span<const std::int16_t> Values() const { return values_; }

 private:
  std::vector<std::int16_t> values_;
  std::array<std::size_t, kSections> firsts_;
};

/// The world outline that the control carries: coastlines, lake shores, national and state borders and rivers.
[[nodiscard]] const OutlineTable& WorldOutline();
/// Whether the outline was made from the world data set when the program was built, rather than the coarse sketch
/// that the source keeps for a build without it.
[[nodiscard]] bool IsWorldOutlineGenerated();

}  // namespace globe
