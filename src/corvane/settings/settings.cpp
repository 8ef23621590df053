/*
 * Implements the accessors of the settings that do more than hand out a member. Stored codes and
 * indexes go through tables whose lookup copes with any number. Units are read from and written to
 * the open job, while the receiver names stay here and are compared so that the surveyor's own is
 * kept.
 */
#include "corvane/settings/settings.h"

#include "corvane/settings/coordinate_display_order.h"
#include "framework/run_memory.h"
#include "instruments/instruments.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

// A stored index picks from these; the default, 2, means 0.001.
constexpr std::array kLineTolerancesMetres{0.0, 0.0005, 0.001, 0.002, 0.003, 0.004, 0.005};

/// The display order of each stored code.
constexpr std::array kDisplayOrders{CoordinateDisplayOrder::NorthEast, CoordinateDisplayOrder::EastNorthByAxis,
                                    CoordinateDisplayOrder::EastNorth, CoordinateDisplayOrder::NorthEastByAxis};

/// The entry at a stored index, which may be anything.
template <typename Table>
auto EntryAt(const Table& table, int index, int fallbackIndex) {
  // The fallback itself is not checked and must lie in the table.
  return table[index >= 0 && index < std::ssize(table) ? index : fallbackIndex];
}

template <typename Unit>
void SetJobUnit(Unit JobUnits::*member, Unit unit) {
  JobContext* job = GetJobContext();
  if (!job) return;
  // The whole set is copied and put back, so the other units keep their values.
  JobUnits units = job->GetUnits();
  units.*member = unit;
  job->SetUnits(units);
}

bool IsNmeaReceiver(const QString& name) {
  return name.compare(u"The NMEA Receiver", Qt::CaseInsensitive) == 0;
}

}  // namespace

double StakeSettings::GetLineTolerance() const {
  return EntryAt(kLineTolerancesMetres, lineToleranceIndex, StakeSettings{}.lineToleranceIndex);
}

void CSettings::SetCoordOrder(CoordOrder order) {
  // Code 1 gives EastNorthByAxis; a code outside 0 to 3 gives NorthEast.
  SetCoordinateDisplayOrder(EntryAt(kDisplayOrders, static_cast<int>(order), 0));
}

CoordOrder CSettings::GetCoordOrder() const {
  const auto found = std::ranges::find(kDisplayOrders, GetCoordinateDisplayOrder());
  return static_cast<CoordOrder>(found == kDisplayOrders.end() ? 0 : found - kDisplayOrders.begin());
}

void CSettings::SetSurveyUnits(DistanceUnit unit) {
  SetJobUnit(&JobUnits::distance, unit);
  iSetSurveyUnits(unit);
}

DistanceUnit CSettings::GetSurveyUnits() const {
  return GetJobUnits().distance;
}

void CSettings::SetAngleUnits(AngleUnit unit) {
  SetJobUnit(&JobUnits::angle, unit);
  iSetAngleUnits(unit);
}

AngleUnit CSettings::GetAngleUnits() const {
  return GetJobUnits().angle;
}

void CSettings::SetEarthCurvatureRefraction(CurvatureRefraction correction) {
  SetJobUnit(&JobUnits::curvature, correction);
}

CurvatureRefraction CSettings::GetEarthCurvatureRefraction() const {
  return GetJobUnits().curvature;
}

void CSettings::SetActiveReceiverName(const QString& name) {
  // Must run before the name is overwritten. Going from Rover to the NMEA receiver keeps Rover;
  // choosing the NMEA receiver again leaves it.
  if (IsNmeaReceiver(name) && !IsNmeaReceiver(m_receiverName)) m_userReceiverName = m_receiverName;
  m_receiverName = name;
}

bool CSettings::IsConventionalMode() const {
  const OperatingMode mode = m_general.operatingMode;
  return mode == OperatingMode::Conventional || mode == OperatingMode::ConventionalOnly;
}

FeetInchesDisplay CSettings::GetFeetInchesDisplay() const {
  // A denominator of 0 means that fractions are not fixed.
  return {.feetAndInches = m_units.displayFeetInches,
          .fixedDenominator = m_units.fixedFractionalInches ? m_units.fractionalInchesBase : 0};
}

bool CSettings::IsRealReceiverActive() const {
  const QString active = rtk::rtkGetActiveInstrumentName();
  return !active.isEmpty() && active != rtk::rtkGetDefaultInstrumentName();
}

CSettings& GetSettings() {
  static framework::RunMemory<CSettings> settings;
  return *settings;
}

}  // namespace corvane
