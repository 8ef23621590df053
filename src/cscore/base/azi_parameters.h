#pragma once

#include <array>
#include <cstdint>

#include "cscore/base/stream.h"

namespace cscore {

/// The display settings of a coordinate system: the units of coordinates and heights, which way the axes count, where
/// azimuths start and what heights refer to. Units are the codes of the length converter, 0 (metre) to 12
/// (centimetre). A coordinate-system block carries the same settings as its seven display-setting bytes.
class tAziParameters {
 public:
  /// The seven bytes in the order of a block's display settings.
  using DisplaySettings = std::array<std::uint8_t, 7>;

  static constexpr std::int32_t kHeightAboveEllipsoid = 1;
  static constexpr std::int32_t kHeightAboveGeoid = 3;
  /// The stream version that this writes, and that an object made in memory has.
  static constexpr std::int32_t kCurrentStreamVersion = 2;

  tAziParameters() = default;
  /// Reads the stream form; a fault fails the stream and leaves the defaults for what could not be read.
  explicit tAziParameters(tInputStream& stream);

  /// Fails the stream for a unit without a letter (the link), a display code outside 1 to 4 or a height reference
  /// outside 1 to 3, writes nothing for that field and goes on.
  void Write(tOutputStream& stream) const;
  /// Every field but the stream version.
  bool IsEqual(const tAziParameters& other) const;

  static tAziParameters FromDisplaySettings(const DisplaySettings& settings);
  DisplaySettings ToDisplaySettings() const;

  std::int32_t GetHorizontalUnit() const { return m_HorizontalUnit; }
  void SetHorizontalUnit(std::int32_t unit) { m_HorizontalUnit = unit; }
  std::int32_t GetVerticalUnit() const { return m_VerticalUnit; }
  void SetVerticalUnit(std::int32_t unit) { m_VerticalUnit = unit; }
  /// 1 to 4, carried and never interpreted.
  std::int32_t GetDisplayCode() const { return m_DisplayCode; }
  void SetDisplayCode(std::int32_t code) { m_DisplayCode = code; }
  /// Azimuths count from grid south.
  std::int32_t GetSouthAzimuth() const { return m_SouthAzimuth; }
  void SetSouthAzimuth(std::int32_t south) { m_SouthAzimuth = south; }
  std::int32_t GetNorthingSouth() const { return m_NorthingSouth; }
  void SetNorthingSouth(std::int32_t south) { m_NorthingSouth = south; }
  std::int32_t GetEastingWest() const { return m_EastingWest; }
  void SetEastingWest(std::int32_t west) { m_EastingWest = west; }
  /// 1 above the ellipsoid, 3 above the geoid; 2 is carried.
  std::int32_t GetHeightReference() const { return m_HeightReference; }
  void SetHeightReference(std::int32_t reference) { m_HeightReference = reference; }
  std::int32_t GetStreamVersion() const { return m_StreamVersion; }

 private:
  std::int32_t m_HorizontalUnit = 0;
  std::int32_t m_VerticalUnit = 0;
  std::int32_t m_DisplayCode = 1;
  std::int32_t m_SouthAzimuth = 0;
  std::int32_t m_NorthingSouth = 0;
  std::int32_t m_EastingWest = 0;
  std::int32_t m_HeightReference = kHeightAboveGeoid;
  std::int32_t m_StreamVersion = kCurrentStreamVersion;
};

}  // namespace cscore
