// Input rows that show what the instrument is measuring.
#include "corvane/controls/rows/live_fields.h"

#include "corvane/controls/rows/compound_control.h"
#include "corvane/document/job_document.h"
#include "corvane/setup/current_setup.h"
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

LiveMeasuring* Measuring() {
  return CLiveFieldsManager::Instance().GetMeasuring();
}

bool CanMeasureLive(ScrollItemType kind) {
  const std::uint32_t wanted = WantedValues(kind);
  if (!Measuring() || wanted == 0) return false;
  return wanted == kWantsEverything ? Measuring()->CanShowLiveCoordinates() : Measuring()->CanShowLiveReading();
}

/// For the kinds of value that depend on the station setup.
bool ShowWithSetup(CCompoundControl& row, const CurrentSetup& setup, CShotData shot) {
  using enum ScrollItemType;
  const ScrollItemType kind = row.GetValueKind();
  if (WantedValues(kind) == 0) return false;
  const bool hasDistance = setup.ReduceShot(shot) && IsSet(shot.m_horizontalDistance);
  if (WantedValues(kind) == kShotHorizontalAngle) {
    row.SetDirection(setup.GetDirectionOfCircle(shot.m_reducedHorizontalAngle));
    return true;
  }
  if (WantedValues(kind) == kWantsDistance) {
    if (hasDistance) row.SetDistance(kind == HorizontalDistance ? shot.m_horizontalDistance : shot.m_verticalDistance);
    return true;
  }
  if (!hasDistance || !setup.IsBacksightKnown()) return kind == Elevation;
  if (kind == Elevation && setup.IsHorizontalOnlySetup()) return true;
  row.m_location = setup.GetShotLocation(shot);
  if (kind == Elevation) row.SetElevation(row.m_location.z);
  row.LoadControls();
  return true;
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
  if (m_bLive || !IsWindow() || !CanMeasureLive(GetValueKind())) return;
  CLiveFieldsManager::Instance().SetLiveControl(*this);
  m_bLive = true;
  ShowLiveState();
  Measuring()->StartLiveMeasuring(WantedValues(GetValueKind()), *this);
}

void CCompoundControl::StopLiveUpdate() {
  if (!std::exchange(m_bLive, false)) return;
  CLiveFieldsManager::Instance().Forget(*this);
  ShowLiveState();
  if (Measuring()) Measuring()->StopLiveMeasuring(*this);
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
}

void CCompoundControl::TakeShotWhileLive() {
  if (!m_bLive || (WantedValues(GetValueKind()) & kShotSlopeDistance) == 0) return;
  const WindowHandle row = GetHandle();
  StopLiveUpdate();
  Measuring()->TakeFullShot();
  if (platform::IsWindow(row)) StartLiveUpdate();
}

bool CCompoundControl::OnInstrumentMessage(Param code, Param) {
  if (!m_bLive || code != Param(InstrumentEvent::ShotDelivered)) return false;
  return ShowLiveShot(iGetShotMsgData(iGetInstrument()));
}

bool CCompoundControl::ShowLiveShot(CShotData shot) {
  using enum ScrollItemType;
  switch (GetValueKind()) {
    case HorizontalAngle:
    case HorizontalAngleLeft:
      SetAngle(shot.m_horizontalAngle);
      return true;
    case Zenith:
      SetZenith(shot.m_zenithAngle);
      return true;
    case SlopeDistance:
      if (shot.m_slopeDistance > 0) SetDistance(shot.m_slopeDistance);
      return true;
    default:
      return GetJobDocument() && ShowWithSetup(*this, GetJobDocument()->GetCurrentSetup(), shot);
  }
}

}  // namespace corvane
