#pragma once

#include <array>
#include <cstdint>

#include <QByteArray>
#include <QString>

#include "framework/namespace.h"

class QDateTime;

// The header blocks of a legacy job file.
namespace framework {

/// A local time as the file holds it, which need not be a valid one.
struct LegacyTime {
  [[nodiscard]] static LegacyTime From(const QDateTime& localTime);
  [[nodiscard]] QDateTime ToDateTime() const;
  bool operator==(const LegacyTime&) const = default;

  std::uint16_t year = 0;
  std::uint16_t month = 0;
  /// Sunday is 0.
  std::uint16_t dayOfWeek = 0;
  std::uint16_t day = 0;
  std::uint16_t hour = 0;
  std::uint16_t minute = 0;
  std::uint16_t second = 0;
  std::uint16_t millisecond = 0;
};

/// The job's settings.
struct LegacyJobInfo {
  static constexpr qsizetype kBlockSize = 558;
  static constexpr qsizetype kVersion3BlockSize = 2124;

  /// From the information block of version 5, and from the job block of versions 3 and 4.
  [[nodiscard]] static LegacyJobInfo FromBlock(QByteArrayView block);
  [[nodiscard]] static LegacyJobInfo FromVersion3Block(QByteArrayView block);

  [[nodiscard]] QByteArray ToBlock() const;
  /// Leaves the block's text, number and unknown bytes as they are.
  void StoreInVersion3Block(QByteArray& block) const;

  bool operator==(const LegacyJobInfo&) const = default;

  LegacyTime creationTime;
  std::uint32_t flags = 0;
  double scaleFactor = 1.0;
  std::uint16_t distanceUnit = 0;
  std::uint16_t angleUnit = 0;
  /// At most 260 characters.
  QString text;
  std::uint32_t number = 0;
};

inline constexpr qsizetype kLegacyCoordinateSystemBlockSize = 4018;

/// The coordinate-system block of a job that has none. Its fields are the job document's business.
[[nodiscard]] QByteArray DefaultLegacyCoordinateSystemBlock();

/// Sets the two words of a version-3 job block that a fresh export starts from.
void ResetVersion3Words(QByteArray& block);

}  // namespace framework
