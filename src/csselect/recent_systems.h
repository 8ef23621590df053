#pragma once

#include <array>
#include <optional>

#include <QString>
#include <QStringList>

#include "cscore/base/azi_parameters.h"
#include "cscore/base/unset.h"
#include "cscore/entries/record_entry.h"
#include "csselect/namespace.h"

namespace csselect {

/// One of the systems that the user last finished the selection wizard with: a zone, site or datum transformation of
/// the document, or a keyed-in system that the slot holds alone, with the datum, geoid and units chosen with it.
struct RecentSystem {
  CVARNURecordPtr m_System;
  CVARNURecordPtr m_Datum;
  CVARNURecordPtr m_Geoid;
  double m_Separation = kUnset;
  tAziParameters m_Units;
};

/// How a recent system is stored in the calling program's section: values "Last Record 1" to "Last Record 10", each
/// the system key, then the horizontal unit, the vertical unit and the altitude reference, separated by form feeds.
class tRecentSystemList {
 public:
  static constexpr int kCapacity = 10;
  static constexpr std::int32_t kLargestUnit = 12;

  struct tStoredValue {
    QString m_Key;
    std::int32_t m_HorizontalUnit = 0;
    std::int32_t m_VerticalUnit = 0;
    std::int32_t m_AltitudeReference = tAziParameters::kHeightAboveGeoid;
  };

  /// "Last Record 1" to "Last Record 10".
  static QString ValueName(int number);
  static QString Format(const tStoredValue& value);
  /// None unless the value has a key and three numbers; units outside 0 to 12 read as 0, an altitude reference
  /// outside 1 to 3 as 3.
  static std::optional<tStoredValue> Parse(const QString& text);
  /// The stored values in order, up to the first empty one.
  static QStringList Read(const QString& section);
  /// Puts the value first, followed by the stored ones of numbers 1 to 9 that are not empty and differ from it; later
  /// values stay as they were.
  static bool Store(const QString& section, const QString& value);
};

}  // namespace csselect
