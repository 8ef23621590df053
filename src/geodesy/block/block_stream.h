#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <span>
#include <string>
#include <type_traits>

#include "geodesy/definition.h"

namespace geodesy {

using ByteView = std::span<const std::uint8_t>;

/// Carries the fields of a block or a grid header in one direction or the other, so that each layout is spelt out
/// once. It writes little-endian and reads either order, never past the end. The first failure is kept, and reads
/// after it leave their fields alone.
class BlockStream {
 public:
  /// For writing.
  BlockStream() = default;
  /// For reading; `swapped` says that the source is big-endian.
  BlockStream(ByteView source, bool swapped) : m_reading(true), m_swapped(swapped), m_source(source) {}

  bool IsReading() const { return m_reading; }
  Status GetStatus() const { return m_status; }
  bool Failed() const { return m_status != Status::Ok; }
  void Fail(Status failure);

  ByteView Unread() const { return m_source; }
  const Bytes& Written() const { return m_written; }

  template <class... Values>
  void operator()(Values&... values) {
    (Field(values), ...);
  }

  /// Bytes as they stand.
  void Raw(std::span<std::uint8_t> bytes);
  /// Zeros when writing; passed over when reading.
  void Reserved(std::size_t count);

 private:
  static_assert(std::endian::native == std::endian::little);

  template <class Number>
    requires std::is_arithmetic_v<Number> || std::is_enum_v<Number>
  void Field(Number& value) {
    auto bytes = std::bit_cast<std::array<std::uint8_t, sizeof(Number)>>(value);
    Raw(bytes);
    if (m_swapped && !Failed()) std::reverse(bytes.begin(), bytes.end());
    value = std::bit_cast<Number>(bytes);
  }

  void Field(bool& flag);
  void Field(std::string& text) { Text(text); }
  void Field(std::u16string& text) { Text(text); }
  void Field(LatLon& place) { (*this)(place.latitude, place.longitude); }
  void Field(GridPoint& point) { (*this)(point.northing, point.easting); }
  void Field(Vector3& vector) { (*this)(vector.x, vector.y, vector.z); }
  void Field(SevenParameters& helmert) { (*this)(helmert.translation, helmert.rotation, helmert.scale); }

  /// Code units up to a zero unit.
  template <class Unit>
  void Text(std::basic_string<Unit>& text) {
    if (m_reading) text.clear();
    for (std::size_t index = 0; !Failed(); ++index) {
      Unit unit = index < text.size() ? text[index] : Unit{};
      Field(unit);
      if (unit == Unit{}) return;
      if (m_reading) text.push_back(unit);
    }
  }

  bool m_reading = false;
  bool m_swapped = false;
  Status m_status = Status::Ok;
  ByteView m_source;
  Bytes m_written;
};

}  // namespace geodesy
