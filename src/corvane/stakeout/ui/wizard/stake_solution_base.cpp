/*
 * Fills a wizard page that shows the design to be staked as texts and on a small map, and, once it
 * has been measured, where it lies from the rod. IsPageAvailable copies the design from the stake
 * wizard before RefreshSolution runs, and the map and the summary work from that copy.
 * SetMeasuredShot keeps a shot together with its design, TurnMeasuredShot rotates the shot's
 * horizontal readings, and UpdateMeasuredSummary shows the result in place of the station lines as
 * long as that design is still the current one.
 */
#include <cmath>

#include "corvane/document/job_document.h"
#include "corvane/format/distance_format.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/map/ui/map_button.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/settings/settings.h"
#include "corvane/stakeout/ui/wizard/stake_wizard_base.h"
#include "corvane/stakeout/wizard/stake_measurement.h"
#include "framework/angles.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/dialog_messages.h"
#include "instruments/shot_data.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

constexpr ControlId kMap{578};
constexpr ControlId kCaption1{1001};
constexpr ControlId kCaption2{1002};
constexpr ControlId kValue1{622};
constexpr ControlId kValue2{336};
constexpr ControlId kStationCaption{1012};
constexpr ControlId kOffsetCaption{1007};
constexpr ControlId kVerticalCaption{1010};
constexpr ControlId kStationValue{511};
constexpr ControlId kOffsetValue{1009};
constexpr ControlId kVerticalValue{992};
constexpr ControlId kMeasuredHeading{1481};
constexpr ControlId kMeasuredClock{1484};
constexpr ControlId kMeasuredDistance{1485};

constexpr TextId kDesignPointCaption{2647};
constexpr TextId kDescriptionCaption{2065};
constexpr TextId kClockDirection{7779};
constexpr TextId kDistanceCaption{3606};

constexpr IconId kDesignSymbol{237};
// A reduced slope distance below this, in metres, counts as no measurement.
constexpr double kMeasuredAtLeast = 0.001;
/// The distance from the rod names its unit, as the stake page's moves do.
constexpr TextForm kReadOut{.withUnit = true};

}  // namespace

CStakeSolutionBaseClass::CStakeSolutionBaseClass(DialogId layout)
    : CWizardCEPage(layout), m_map(std::make_unique<CMiniPreviewMapCtrl>()), m_shot(std::make_unique<CShotData>()) {
  m_shot->Invalidate();
}

CStakeSolutionBaseClass::~CStakeSolutionBaseClass() = default;

// Null when the page runs in a wizard of another kind; callers have to test for it.
CStakeWizardBaseClass* CStakeSolutionBaseClass::GetStakeWizard() const {
  return dynamic_cast<CStakeWizardBaseClass*>(GetWizard());
}

// Needs a stake wizard: unlike the pointer cast in GetStakeWizard, the reference cast throws
// std::bad_cast for another kind of wizard.
const JobHandle& CStakeSolutionBaseClass::Job() const {
  return dynamic_cast<const CStakeWizardBaseClass&>(*GetWizard()).Job();
}

void CStakeSolutionBaseClass::DoDataExchange(CDataExchange& dx) {
  CWizardCEPage::DoDataExchange(dx);
  DDX_Control(dx, kMap, *m_map);
  DDX_Text(dx, kCaption1, m_captionLine1);
  DDX_Text(dx, kCaption2, m_captionLine2);
  DDX_Text(dx, kValue1, m_textLine1);
  DDX_Text(dx, kValue2, m_textLine2);
  DDX_Text(dx, kStationCaption, m_stationCaption);
  DDX_Text(dx, kOffsetCaption, m_offsetCaption);
  DDX_Text(dx, kVerticalCaption, m_verticalCaption);
  DDX_Text(dx, kStationValue, m_stationText);
  DDX_Text(dx, kOffsetValue, m_offsetText);
  DDX_Text(dx, kVerticalValue, m_verticalText);
}

void CStakeSolutionBaseClass::OnInitDialog() {
  CWizardCEPage::OnInitDialog();
  ArrangeDescriptionLines();
}

// The design is taken afresh on each call, since the wizard's may have changed. The page stays
// available without a position; just its Next is disabled.
bool CStakeSolutionBaseClass::IsPageAvailable(bool /*forward*/) {
  const CStakeWizardBaseClass* wizard = GetStakeWizard();
  m_designPoint = wizard ? wizard->m_designPoint : nullptr;
  m_designLocation = wizard ? wizard->m_designLocation : CLocation::InitNull();
  EnableDlgItem(kIdWizardNext, m_designLocation.HasPosition());
  RefreshSolution();
  return true;
}

// The two groups exclude each other: name and description for a point target, station, offset and
// vertical for the rest. Without a stake wizard the page takes the point layout.
void CStakeSolutionBaseClass::ArrangeDescriptionLines() {
  const CStakeWizardBaseClass* wizard = GetStakeWizard();
  const bool point = !wizard || wizard->m_pointTarget;
  ShowDlgItems({kCaption1, kCaption2, kValue1, kValue2}, point);
  ShowDlgItems({kStationCaption, kOffsetCaption, kVerticalCaption, kStationValue, kOffsetValue, kVerticalValue},
               !point);
}

// A design point's own name and description win over the wizard's lines, and the station texts are
// then left as they were.
void CStakeSolutionBaseClass::ShowDesignTexts() {
  if (m_designPoint) {
    m_textLine1 = m_designPoint->GetName();
    m_textLine2 = m_designPoint->GetDescription();
    m_captionLine1 = LoadResourceString(kDesignPointCaption);
    m_captionLine2 = LoadResourceString(kDescriptionCaption);
  } else if (const CStakeWizardBaseClass* wizard = GetStakeWizard()) {
    m_captionLine1 = wizard->m_captionLine1;
    m_captionLine2 = wizard->m_captionLine2;
    m_textLine1 = wizard->m_textLine1;
    m_textLine2 = wizard->m_textLine2;
    m_stationCaption = wizard->m_stationCaption;
    m_stationText = wizard->m_stationText;
    m_offsetCaption = wizard->m_offsetCaption;
    m_verticalCaption = wizard->m_verticalCaption;
    m_offsetText = wizard->m_offsetText;
    m_verticalText = wizard->m_verticalText;
  }
  LoadControls();
}

void CStakeSolutionBaseClass::RefreshMap() {
  CMiniPreviewMapCtrl& map = *m_map;
  map.ClearPreviewAndRedraw(true);
  // The map is already cleared here, so a missing design leaves no earlier one on show.
  if (!m_designPoint && !m_designLocation.HasPosition()) return;
  if (GetSettings().m_general.operatingMode != OperatingMode::Gnss) DrawStationSetupOnMap(map, true);
  if (m_designPoint) {
    map.AddPreviewPoint(*m_designPoint, kDesignSymbol);
  } else {
    map.AddPreviewLocation(m_designLocation, kDesignSymbol);
  }
  for (const LabelledLocation& extra : m_extraLocations) {
    map.AddPreviewLocationWithLabel(extra.location, extra.label, {});
  }
  // The preview's own margin: the labels at the edges keep room.
  map.ZoomToPreviewExtents(false);
}

void CStakeSolutionBaseClass::SetMeasuredShot(const CShotData& shot, const CLocation& design) {
  *m_shot = shot;
  // Kept so that UpdateMeasuredSummary can tell whether the shot still belongs to the current
  // design.
  m_shotDesign = design;
}

void CStakeSolutionBaseClass::TurnMeasuredShot(double change) {
  for (double* reading : {&m_shot->m_horizontalAngle, &m_shot->m_reducedHorizontalAngle}) {
    if (IsSet(*reading)) *reading = mod2PI(*reading + change);
  }
}

// Returns whether the summary is shown. It needs a station, a usable distance and a shot taken to
// the design now on the page; after a move to another design the old shot no longer counts.
bool CStakeSolutionBaseClass::UpdateMeasuredSummary() {
  const std::optional<StakeStation> station = GetStakeStation(Job().Setup());
  const bool measured = station && IsSet(m_shot->m_reducedSlopeDistance) &&
                        m_shot->m_reducedSlopeDistance >= kMeasuredAtLeast && m_designLocation.HasPosition() &&
                        m_designLocation.Equals(m_shotDesign);
  ShowDlgItems({kMeasuredHeading, kMeasuredClock, kMeasuredDistance}, measured);
  if (!measured) return false;
  const CLocation rod = LocateShotRod(*station, *m_shot);
  const int hour = ClockHourOfDesign(rod, station->occupied, m_designLocation);
  SetDlgItemText(kMeasuredClock, FormatResourceToString(kClockDirection, hour));
  // The distance is horizontal, so a height difference between rod and design does not show in it.
  SetDlgItemText(kMeasuredDistance, Format("%s: %s", LoadResourceString(kDistanceCaption),
                                           FormatDistance(rod.HorizontalDistanceTo(m_designLocation), kReadOut)));
  // The false return above does not bring these lines back; ArrangeDescriptionLines does, for a
  // target that is not a point.
  ShowDlgItems({kStationValue, kOffsetValue, kVerticalValue, kStationCaption, kOffsetCaption, kVerticalCaption}, false);
  return true;
}

}  // namespace corvane
