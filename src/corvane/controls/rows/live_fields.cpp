// Input rows that show what the instrument is measuring.
#include "corvane/controls/rows/live_fields.h"

#include "corvane/controls/rows/compound_control.h"
#include "corvane/core/units.h"
#include "corvane/document/job_document.h"
#include "corvane/routines/ui/measure_key_handler.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/station_readings.h"
#include "framework/angles.h"
#include "framework/ui/controls/buttons.h"
#include "framework/ui/controls/easy_edit.h"
#include "instruments/instruments.h"

namespace corvane {
namespace {

constexpr IconId kLiveOffIcon{20928};
constexpr IconId kLiveOnIcon{20929};
constexpr std::uint32_t kWantsDistance = kShotSlopeDistance | kShotDistanceOptional;
constexpr std::uint32_t kWantsEverything = kShotEverything | kShotDistanceOptional;

/// The ShotFlags that feed a kind of value; none when it cannot be measured.
std::uint32_t WantedValues(ScrollItemType kind) {
  using enum ScrollItemType;
  switch (kind) {
    case Direction:
    case Azimuth:
    case Bearing:
    case HorizontalAngle:
    case HorizontalAngleLeft:
      return kShotHorizontalAngle;
    case Zenith:
      return kShotZenithAngle;
    case HorizontalDistance:
    case VerticalDistance:
    case SlopeDistance:
      return kWantsDistance;
    case Coordinates:
    case Elevation:
      return kWantsEverything;
    default:
      return 0;
  }
}

/// Whether the measure key takes a full shot while a row of the kind is live; the others ignore the key.
bool TakesFullShotOnKey(ScrollItemType kind) {
  using enum ScrollItemType;
  return kind == HorizontalDistance || kind == VerticalDistance || kind == SlopeDistance || kind == Coordinates ||
         kind == Elevation;
}

LiveMeasuring* Measuring() {
  return CLiveFieldsManager::Instance().GetMeasuring();
}

bool CanMeasureLive(ScrollItemType kind) {
  const std::uint32_t wanted = WantedValues(kind);
  if (!Measuring() || wanted == 0) return false;
  return wanted == kWantsEverything ? Measuring()->CanShowLiveCoordinates() : Measuring()->CanShowLiveReading();
}

/// The circle is taken to read azimuths.
double CircleReadingToDirection(double reading) {
  return IsSet(reading) ? mod2PI(DisplayAzimuthToDirection(0) - reading) : kUnset;
}

/// A shot without the value that the row holds leaves the row as it is. False when the row takes nothing from a shot
/// (a location without a backsight), so that the screen may.
bool ShowLiveShot(CCompoundControl& row, const CShotData& shot, const CurrentSetup& setup) {
  using enum ScrollItemType;
  const auto show = [&row](void (CCompoundControl::*set)(double), double value) {
    if (IsSet(value)) (row.*set)(value);
    return true;
  };
  switch (row.GetValueKind()) {
    case Direction:
    case Azimuth:
    case Bearing:
      return show(&CCompoundControl::SetDirection, CircleReadingToDirection(shot.m_horizontalAngle));
    case HorizontalAngle:
    case HorizontalAngleLeft:
      return show(&CCompoundControl::SetAngle, shot.m_horizontalAngle);
    case Zenith:
      return show(&CCompoundControl::SetZenith, shot.m_zenithAngle);
    case SlopeDistance:
      return show(&CCompoundControl::SetDistance, shot.m_slopeDistance > 0 ? shot.m_slopeDistance : kUnset);
    case HorizontalDistance:
      return show(&CCompoundControl::SetDistance, shot.m_horizontalDistance);
    case VerticalDistance:
      return show(&CCompoundControl::SetDistance, shot.m_verticalDistance);
    case Coordinates:
    case Elevation: {
      const bool located = setup.IsBacksightKnown() && IsSet(shot.m_horizontalDistance);
      if (!located) return row.GetValueKind() == Elevation;
      row.m_location = setup.GetShotLocation(shot);
      show(&CCompoundControl::SetElevation, row.m_location.z);
      row.LoadControls();
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

CLiveFieldsManager& CLiveFieldsManager::Instance() {
  static CLiveFieldsManager manager;
  return manager;
}

void CLiveFieldsManager::SetLiveControl(CCompoundControl& row) {
  if (m_liveRow != &row) StopCurrent();
  m_liveRow = &row;
}

void CLiveFieldsManager::Forget(const CCompoundControl& row) {
  if (m_liveRow == &row) m_liveRow = nullptr;
}

void CLiveFieldsManager::StopCurrent() {
  if (m_liveRow) m_liveRow->StopLiveUpdate();
}

void CCompoundControl::UpdateLiveButton() {
  const bool possible = CanMeasureLive(GetValueKind());
  ShowDlgItem(kRowLiveButton, m_bShowLiveButton && possible);
  if (!m_bLive) return;

  // Another option may need other values of the instrument.
  StopLiveUpdate();
  if (possible) StartLiveUpdate();
}

void CCompoundControl::StartLiveUpdate() {
  StartLiveUpdate(WantedValues(GetValueKind()));
}

void CCompoundControl::StartLiveUpdate(std::uint32_t wantedValues) {
  if (m_bLive || !IsWindow() || !CanMeasureLive(GetValueKind())) return;
  CLiveFieldsManager::Instance().SetLiveControl(*this);
  m_bLive = true;
  ShowLiveState();
  Measuring()->StartLiveMeasuring(wantedValues, *this);
  GetMeasureKeyHandler().RegisterDialog(*this, kLiveMeasureKey, MeasureKey::First);
}

void CCompoundControl::StopLiveUpdate() {
  if (!std::exchange(m_bLive, false)) return;
  CLiveFieldsManager::Instance().Forget(*this);
  ShowLiveState();
  if (Measuring()) Measuring()->StopLiveMeasuring(*this);
  GetMeasureKeyHandler().UnregisterDialog(*this);
}

void CCompoundControl::ShowLiveState() {
  if (auto* button = dynamic_cast<CCustomButton*>(GetDlgItem(kRowLiveButton))) {
    button->SetIconId(m_bLive ? kLiveOnIcon : kLiveOffIcon);
    button->SetPressed(m_bLive);
  }
  for (Window* part : Children()) {
    if (auto* edit = dynamic_cast<CEasyEdit*>(part)) edit->SetReadOnly(m_bLive);
  }
  EnableDlgItem(kRowMenuButton, !m_bLive);
  // A point picked on the map would be overwritten by the next reading.
  EnableDlgItem(kRowMapButton, !m_bLive);
}

void CCompoundControl::TakeShotWhileLive() {
  if (!m_bLive || !TakesFullShotOnKey(GetValueKind())) return;
  const WindowHandle row = GetHandle();
  Measuring()->StopLiveMeasuring(*this);
  Measuring()->TakeFullShot();
  if (!platform::IsWindow(row)) return;
  // Measuring goes on for every value. The shot's own screens may have ended live mode meanwhile, which then starts
  // again: the surveyor took a shot, and did not switch the row off.
  if (m_bLive) {
    Measuring()->StartLiveMeasuring(kWantsEverything, *this);
  } else {
    StartLiveUpdate(kWantsEverything);
  }
}

bool CCompoundControl::OnInstrumentMessage(Param code, Param) {
  const CCorvaneDoc* document = GetJobDocument();
  if (!m_bLive || !document || code != Param(InstrumentEvent::ShotDelivered)) return false;

  const CurrentSetup& setup = document->GetCurrentSetup();
  CShotData shot = iGetShotMsgData(iGetInstrument());
  // The instrument's own display only: a shot that the grid cannot scale leaves it showing what it showed.
  std::ignore = ReduceShotForDisplay(GetJobDocument()->GetCurrentSetup(), shot);
  // A shot that the grid cannot scale has no reduced values, and the row keeps what it showed: the live row only
  // follows the instrument.
  std::ignore = setup.ReduceShot(shot);
  return ShowLiveShot(*this, shot, setup);
}

}  // namespace corvane
