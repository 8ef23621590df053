/*
 * Converts one set of coordinate display settings between three forms: the object's own fields, a
 * versioned byte stream and the seven bytes of a coordinate-system block. A single table, indexed
 * by unit code, gives a unit's letter for the stream and its number for the block, so its order
 * must not change. The stream path answers a bad value by failing the stream; the block path has
 * no way to report one and falls back to defaults.
 */
#include "cscore/base/azi_parameters.h"

#include <optional>

namespace cscore {
namespace {

// Block codes do not run in the order of the table: unit 1 has block code 2, but unit 7 has block
// code 3. Going back from a code therefore takes a search, not a subtraction.
struct UnitCodes {
  char streamLetter;
  std::uint8_t blockCode;
};

/// By unit code. The link has no letter: it cannot be written to a stream.
constexpr std::array<UnitCodes, 13> kUnits = {{
    {'M', 1},
    {'F', 2},
    {'I', 4},
    {'Y', 5},
    {'K', 6},
    {'Q', 7},
    {'N', 8},
    {'U', 3},
    {'X', 9},
    {'Z', 10},
    {'C', 11},
    {'\0', 12},
    {'E', 13},
}};

constexpr std::uint8_t kNormal = 1;
constexpr std::uint8_t kReversed = 2;
constexpr std::int32_t kLowestDisplayCode = 1;
constexpr std::int32_t kHighestDisplayCode = 4;
constexpr std::int32_t kHighestHeightReference = 3;

bool IsUnit(std::int32_t unit) {
  return unit >= 0 && unit < static_cast<std::int32_t>(kUnits.size());
}

std::optional<std::int32_t> UnitOfLetter(char letter) {
  for (std::size_t unit = 0; unit < kUnits.size(); ++unit) {
    // A failed read arrives here as a zero character; without the first test it would match the
    // link's entry and give unit 11.
    if (kUnits[unit].streamLetter != '\0' && kUnits[unit].streamLetter == letter)
      return static_cast<std::int32_t>(unit);
  }
  return std::nullopt;
}

std::optional<std::int32_t> UnitOfBlockCode(std::uint8_t code) {
  for (std::size_t unit = 0; unit < kUnits.size(); ++unit) {
    if (kUnits[unit].blockCode == code) return static_cast<std::int32_t>(unit);
  }
  return std::nullopt;
}

void WriteUnit(tOutputStream& stream, std::int32_t unit) {
  if (IsUnit(unit) && kUnits[static_cast<std::size_t>(unit)].streamLetter != '\0')
    stream.WriteByte(static_cast<std::uint8_t>(kUnits[static_cast<std::size_t>(unit)].streamLetter));
  else
    stream.SetError();
}

// An unknown letter fails the stream and gives unit 0, which is also the default of both unit
// fields.
std::int32_t ReadUnit(tInputStream& stream) {
  const auto unit = UnitOfLetter(static_cast<char>(stream.ReadByte()));
  if (!unit) stream.SetError();
  return unit.value_or(0);
}

/// A digit character from 1 to `highest`.
void WriteDigit(tOutputStream& stream, std::int32_t value, std::int32_t highest) {
  if (value >= 1 && value <= highest)
    stream.WriteByte(static_cast<std::uint8_t>('0' + value));
  else
    stream.SetError();
}

std::int32_t ReadDigit(tInputStream& stream, std::int32_t highest, std::int32_t fallback) {
  // The character '3' gives 51 - 48 = 3. After a failed read the byte is 0 and the value -48, so
  // the caller gets its fallback.
  const std::int32_t value = stream.ReadByte() - '0';
  if (value >= 1 && value <= highest) return value;
  stream.SetError();
  return fallback;
}

std::uint8_t Direction(std::int32_t reversed) {
  return reversed ? kReversed : kNormal;
}

}  // namespace

tAziParameters::tAziParameters(tInputStream& stream) {
  m_StreamVersion = stream.ReadByte();
  if (m_StreamVersion > kCurrentStreamVersion) stream.SetError();
  // Stops before the first field, so a version above 2 or an empty stream leaves every setting at
  // its default.
  if (stream.Failed()) return;
  m_HorizontalUnit = ReadUnit(stream);
  m_VerticalUnit = ReadUnit(stream);
  m_SouthAzimuth = stream.ReadInt32();
  if (m_StreamVersion == kCurrentStreamVersion) {
    m_NorthingSouth = stream.ReadInt32();
    m_EastingWest = stream.ReadInt32();
  } else {
    // Older streams had one flag for both axes.
    m_NorthingSouth = m_EastingWest = stream.ReadInt32() != 0 ? 1 : 0;
  }
  // Version 0 ends here. Reading on would consume bytes that follow the record, so the display
  // code stays 1 and the height reference 3.
  if (m_StreamVersion == 0) return;
  m_DisplayCode = ReadDigit(stream, kHighestDisplayCode, kLowestDisplayCode);
  m_HeightReference = ReadDigit(stream, kHighestHeightReference, kHeightAboveGeoid);
}

// Writes the current layout whatever version the object was read from: 1 + 2 + 12 + 2 = 17 bytes.
// The order must match the reading constructor.
void tAziParameters::Write(tOutputStream& stream) const {
  stream.WriteByte(kCurrentStreamVersion);
  WriteUnit(stream, m_HorizontalUnit);
  WriteUnit(stream, m_VerticalUnit);
  stream.WriteInt32(m_SouthAzimuth);
  stream.WriteInt32(m_NorthingSouth);
  stream.WriteInt32(m_EastingWest);
  WriteDigit(stream, m_DisplayCode, kHighestDisplayCode);
  WriteDigit(stream, m_HeightReference, kHighestHeightReference);
}

// Flags are compared as numbers, so 1 and 2 differ here although ToDisplaySettings() turns both
// into the reversed byte.
bool tAziParameters::IsEqual(const tAziParameters& other) const {
  return m_HorizontalUnit == other.m_HorizontalUnit && m_VerticalUnit == other.m_VerticalUnit &&
         m_DisplayCode == other.m_DisplayCode && m_SouthAzimuth == other.m_SouthAzimuth &&
         m_NorthingSouth == other.m_NorthingSouth && m_EastingWest == other.m_EastingWest &&
         m_HeightReference == other.m_HeightReference;
}

// Starts from the defaults and replaces what the bytes validly give. The bytes 3, 1, 5, 2, 1, 1, 0
// give units 7 and 0, keep display code 1, set the northing flag and keep height reference 3.
tAziParameters tAziParameters::FromDisplaySettings(const DisplaySettings& settings) {
  tAziParameters parameters;
  parameters.m_HorizontalUnit = UnitOfBlockCode(settings[0]).value_or(parameters.m_HorizontalUnit);
  parameters.m_VerticalUnit = UnitOfBlockCode(settings[1]).value_or(parameters.m_VerticalUnit);
  if (settings[2] >= kLowestDisplayCode && settings[2] <= kHighestDisplayCode) parameters.m_DisplayCode = settings[2];
  parameters.m_NorthingSouth = settings[3] == kReversed ? 1 : 0;
  parameters.m_EastingWest = settings[4] == kReversed ? 1 : 0;
  parameters.m_SouthAzimuth = settings[5] == kReversed ? 1 : 0;
  if (settings[6] >= 1 && settings[6] <= kHighestHeightReference) parameters.m_HeightReference = settings[6];
  return parameters;
}

// Unlike Write(), this can express the link, as block code 12. A unit outside the table becomes
// the metre's code 1.
tAziParameters::DisplaySettings tAziParameters::ToDisplaySettings() const {
  const auto blockUnit = [](std::int32_t unit) {
    return IsUnit(unit) ? kUnits[static_cast<std::size_t>(unit)].blockCode : kUnits[0].blockCode;
  };
  const bool ownDisplayCode = m_DisplayCode > kLowestDisplayCode && m_DisplayCode <= kHighestDisplayCode;
  const bool ownHeightReference = m_HeightReference == kHeightAboveEllipsoid || m_HeightReference == 2;
  return {blockUnit(m_HorizontalUnit),
          blockUnit(m_VerticalUnit),
          static_cast<std::uint8_t>(ownDisplayCode ? m_DisplayCode : kLowestDisplayCode),
          Direction(m_NorthingSouth),
          Direction(m_EastingWest),
          Direction(m_SouthAzimuth),
          static_cast<std::uint8_t>(ownHeightReference ? m_HeightReference : kHeightAboveGeoid)};
}

}  // namespace cscore
