#pragma once

#include <memory>

#include "components/database/site_records.h"
#include "corvane/coordsys/coordinate_system_error.h"
#include "corvane/coordsys/records/record_values.h"

// Naming and filling bare records of the coordinate-system database.
namespace corvane {

using RecordPtr = std::shared_ptr<components::Record>;

/// 1 to 32 printable ASCII characters.
[[nodiscard]] bool IsValidRecordName(const QString& name);
/// Cut to that length, with "_" for every other character. An empty name stays empty.
[[nodiscard]] QString MakeValidRecordName(const QString& name);
/// Gives the record the valid form of the name, as its name and its short name.
void SetRecordName(components::Record& record, const QString& name);
[[nodiscard]] QString MakeCvName(const QString& name);

template <class Class>
[[nodiscard]] std::shared_ptr<Class> MakeNamedRecord(const QString& name) {
  auto record = std::make_shared<Class>();
  SetRecordName(*record, name);
  return record;
}

[[nodiscard]] std::shared_ptr<components::GridGeoidRecord> MakeGridGeoid(const QString& name, const QString& gridFile);

/// A parameter that the kind of zone fixes keeps its value, and counts as written.
[[nodiscard]] ResultCode SetParameterValue(const QString& name, components::ZoneParameters& parameters,
                                           components::ZoneParameter::Value value);

/// The kinds that no list offers.
[[nodiscard]] bool IsUnsupportedKind(components::RecordKind kind);
/// The kinds of zone that can be keyed in.
[[nodiscard]] bool IsCommonZoneKind(ZoneType kind);
/// The fields that are keyed in for such a kind; none for any other.
[[nodiscard]] ZoneFields GetZoneParameterMask(ZoneType kind);
[[nodiscard]] int CountParameterBits(ZoneFields mask);

/// The radius of curvature in the prime vertical, in metres.
[[nodiscard]] double PrimeVerticalRadiusWgs84(double sineOfLatitude);

}  // namespace corvane
