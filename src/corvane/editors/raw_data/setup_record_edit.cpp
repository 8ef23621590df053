/*
 * Turns a stored station setup into editable values, and edited values back into a new version of
 * the record. ReadSetupValues gives the state before editing, SetupValuesDiffer tells whether the
 * edited state departs from it, and MakeChangedSetup copies the record and writes only the groups
 * that changed. The `before` given to MakeChangedSetup must have been read from the same record,
 * because the circle's correction is worked out from the two together.
 */
#include "corvane/editors/raw_data/setup_record_edit.h"

#include <cmath>

#include "corvane/document/job_document.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/setup/setup_values.h"

namespace corvane {
namespace {

constexpr double kSameHeight = 0.001;               // metres
constexpr double kSameAngle = 4.84813681109536e-6;  // one second of arc, in radians
constexpr double kSamePpm = 1e-12;
constexpr double kSameFactor = 1e-12;
constexpr double kRefraction014 = 0.14;
constexpr double kRefraction020 = 0.2;

bool Differ(double first, double second, double tolerance) {
  if (IsSet(first) != IsSet(second)) return true;
  return IsSet(first) && std::abs(first - second) >= tolerance;
}

bool AnglesDiffer(double first, double second) {
  if (IsSet(first) != IsSet(second)) return true;
  if (!IsSet(first)) return false;
  // The remainder brings the difference into the range from -pi to pi, so that directions on
  // either side of zero compare as close: 0.000001 and 2 pi - 0.000001 are 0.000002 apart, which
  // is under the tolerance.
  const double difference = std::remainder(first - second, 2 * M_PI);
  return std::abs(difference) >= kSameAngle;
}

std::optional<QString> NameOf(const CCorvaneDoc& document, const CDbId& metaData) {
  const CPointRecord* point = document.GetPointDatabase().FindPointById(metaData);
  if (!point) return std::nullopt;
  return point->GetName();
}

// A setup with refraction on and a factor that is unset or neither of the two, such as 0.17, reads
// as Coefficient020. That factor still survives an edit, because MakeChangedSetup writes
// refraction only when the choice itself changes.
RefractionChoice RefractionOf(const CSurveyFileRecordStationSetup& record) {
  if (!record.m_setupFlags.testFlag(SetupFlag::Refraction)) return RefractionChoice::None;
  const double factor = record.m_earthRefractionCorrectionFactor;
  if (IsSet(factor) && std::abs(factor - kRefraction014) < kSameFactor) return RefractionChoice::Coefficient014;
  return RefractionChoice::Coefficient020;
}

// Curvature and refraction are switched together, and None also unsets the factor.
void ApplyRefraction(CSurveyFileRecordStationSetup& record, RefractionChoice choice) {
  const bool on = choice != RefractionChoice::None;
  record.m_setupFlags.setFlag(SetupFlag::EarthCurvature, on).setFlag(SetupFlag::Refraction, on);
  record.m_earthRefractionCorrectionFactor = !on                                          ? kUnset
                                             : choice == RefractionChoice::Coefficient014 ? kRefraction014
                                                                                          : kRefraction020;
}

void ApplyPpm(CSurveyFileRecordStationSetup& record, const SetupValues& before, const SetupValues& after) {
  // Switching off clears the flag alone; the factor and the weather stay in the record.
  if (!after.userPpm) {
    record.m_setupFlags.setFlag(SetupFlag::ApplyPpm, false);
    return;
  }
  // Switching on counts as a change even when the number is the same as before, so the weather is
  // cleared then too.
  const bool ppmChanged = !before.userPpm || Differ(before.ppm, after.ppm, kSamePpm);
  if (!ppmChanged) return;
  // A typed value replaces the weather it was once worked out from.
  record.m_setupFlags.setFlag(SetupFlag::ApplyPpm, true);
  record.m_ppmDryTemperature = kUnset;
  record.m_ppmWetTemperature = kUnset;
  record.m_ppmAirPressure = kUnset;
  record.m_ppmHumidity = kUnset;
  record.m_ppmFactor = after.ppm;
}

}  // namespace

std::optional<SetupValues> ReadSetupValues(const CCorvaneDoc& document, const CSurveyFileRecordStationSetup& record) {
  SetupValues values;
  const auto station = NameOf(document, record.m_occupyPoint);
  if (!station) return std::nullopt;
  values.station = *station;
  values.height = HeightOfInstrument(record).GetHeight();
  values.backsightIsPoint = static_cast<bool>(record.m_backsightPoint);
  // A stored point id takes precedence; the azimuth is read only when there is none.
  if (values.backsightIsPoint) {
    const auto backsight = NameOf(document, record.m_backsightPoint);
    if (!backsight) return std::nullopt;
    values.backsightPoint = *backsight;
  } else {
    values.backsightAzimuth = record.m_backsightAzimuth;
  }
  values.circle = record.GetCorrectedInstrumentCircle();
  values.userPpm = record.m_setupFlags.testFlag(SetupFlag::ApplyPpm);
  values.ppm = record.m_ppmFactor;
  values.refraction = RefractionOf(record);
  return values;
}

// The ppm counts only while the edited values use it, so a number left behind after switching it
// off is not a change by itself.
bool SetupValuesDiffer(const SetupValues& before, const SetupValues& after) {
  return before.station != after.station || before.backsightPoint != after.backsightPoint ||
         before.backsightIsPoint != after.backsightIsPoint || Differ(before.height, after.height, kSameHeight) ||
         AnglesDiffer(before.backsightAzimuth, after.backsightAzimuth) || AnglesDiffer(before.circle, after.circle) ||
         before.userPpm != after.userPpm || (after.userPpm && Differ(before.ppm, after.ppm, kSamePpm)) ||
         before.refraction != after.refraction;
}

std::unique_ptr<CSurveyFileRecordStationSetup> MakeChangedSetup(const CCorvaneDoc& document,
                                                                const CSurveyFileRecordStationSetup& record,
                                                                const SetupValues& before, const SetupValues& after) {
  // All edits go to this copy, which keeps the record's id; returning null halfway therefore
  // leaves the stored record as it was.
  auto changed = std::make_unique<CSurveyFileRecordStationSetup>(record);
  changed->SetTimeStamp(0);
  changed->SetPreviousVersion(nullptr);
  const CPointDatabase& points = document.GetPointDatabase();

  if (after.station != before.station) {
    const CPointRecord* station = points.FindPointByName(after.station);
    if (!station) return nullptr;
    changed->m_occupyPoint = station->GetMetaDataId();
  }
  // An edited height is one taped vertically, whatever way the old one was measured.
  if (Differ(before.height, after.height, kSameHeight)) {
    // The radius and slant offset describe the old way of measuring, so they are unset along with
    // the change of method.
    changed->m_heightOfInstrumentMeasureMethod = HeightMethod::TrueHeight;
    changed->m_heightOfInstrumentMeasured = after.height;
    changed->m_heightOfInstrumentInstrumentRadius = kUnset;
    changed->m_heightOfInstrumentInstrumentSlantOffset = kUnset;
  }
  // A switch between point and azimuth is a change in itself; otherwise only the kind in use is
  // compared.
  const bool backsightChanged =
      after.backsightIsPoint != before.backsightIsPoint ||
      (after.backsightIsPoint ? after.backsightPoint != before.backsightPoint
                              : AnglesDiffer(before.backsightAzimuth, after.backsightAzimuth));
  if (backsightChanged && after.backsightIsPoint) {
    const CPointRecord* backsight = points.FindPointByName(after.backsightPoint);
    if (!backsight) return nullptr;
    changed->m_backsightPoint = backsight->GetMetaDataId();
    changed->m_backsightAzimuth = kUnset;
  } else if (backsightChanged) {
    // The point id has to be cleared here, or ReadSetupValues would go on showing the point
    // instead of the new azimuth.
    changed->m_backsightPoint = {};
    changed->m_backsightAzimuth = after.backsightAzimuth;
  }
  // The circle is shown with its orientation correction, which must not become part of the reading.
  if (AnglesDiffer(before.circle, after.circle)) {
    // The shown circle less the stored one is the correction, and it is taken off the edited
    // value: stored 1.00, shown 1.02 and edited to 1.52 gives 1.50.
    changed->m_instrumentCircle = after.circle - (before.circle - record.m_instrumentCircle);
  }
  if (before.userPpm != after.userPpm || (after.userPpm && Differ(before.ppm, after.ppm, kSamePpm))) {
    ApplyPpm(*changed, before, after);
  }
  if (after.refraction != before.refraction) ApplyRefraction(*changed, after.refraction);
  return changed;
}

}  // namespace corvane
