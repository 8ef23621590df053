/*
 * Collects the design of a point slope stakeout and lets the wizard go on only when it can be
 * used. Control edits drive the sketch directly from the text on the page, while Next reads the
 * page into the fields, checks the hinge and direction, writes them to the shared values and then
 * checks the station setup. The slopes and the hinge name are kept outside the page for the next
 * run. The operating mode decides whether the target row and the station checks take part.
 */
#include "corvane/stakeout/ui/slope/point_slope_setup.h"

#include "corvane/controls/rows/compound_exchange.h"
#include "corvane/document/job_document.h"
#include "corvane/format/ui/ensure_station_setup.h"
#include "corvane/format/ui/plain_fields.h"
#include "corvane/format/value_parser.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/station_readings.h"
#include "corvane/stakeout/ui/gnss/stake_receiver_antenna.h"
#include "corvane/stakeout/ui/wizard/stake_wizard_base.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "framework/angles.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"

namespace corvane {
namespace {

constexpr ControlId kTarget{2953};
constexpr ControlId kFillSlope{441};
constexpr ControlId kCutSlope{440};
constexpr ControlId kDesignPoint{569};
constexpr ControlId kDirection{523};
constexpr ControlId kMap{578};
constexpr ControlId kSetupText{465};
constexpr ControlId kSetup{334};

constexpr TextId kTitle{4184};
constexpr TextId kHinge{3123};
constexpr TextId kNoElevation{2918};
constexpr TextId kPointsTogether{1141};
constexpr TextId kStationWithoutElevation{3907};
constexpr TextId kAntennaHeight{2125};

constexpr IconId kHingeIcon{1790};
constexpr ColorRef kSlopeColour = 0;
constexpr int kLineWidth = 1;
constexpr double kSketchScale = 1.0;
// Two points this far apart or less count as one place, which gives no usable direction.
constexpr double kSamePlace = 0.001;
constexpr double kLeastSlope = 0.001;
constexpr double kGreatestSlope = 1e8;

/// The hinge of the last run, offered again while the program runs.
QString& RememberedDesignPointName() {
  // Built on the first call and handed out by reference, so the same function serves to read and
  // to replace the name.
  static QString name;
  return name;
}

bool IsConventionalMode() {
  const OperatingMode mode = GetSettings().m_general.operatingMode;
  return mode == OperatingMode::Conventional || mode == OperatingMode::ConventionalOnly;
}

// Used for the sketch alone. Both limits are allowed: 0.001 parses, while 0, a negative number and
// text that is no number give nullopt.
std::optional<double> ParseSlope(const QString& text) {
  const std::optional<double> slope = ParseReal(text);
  if (!slope || *slope < kLeastSlope || *slope > kGreatestSlope) return std::nullopt;
  return slope;
}

}  // namespace

CPointSlopeStakingSetup::CPointSlopeStakingSetup(const JobHandle& job, PointSlopeValues& values)
    : CWizardCEPage(kPageId), m_job(job), m_data(values), m_map(std::make_unique<CMiniPreviewMapCtrl>()) {
  m_map->SetDisplayFlags(false, false);
  m_map->SetFixedScale(kSketchScale);
  // The hinge and the point the slope runs towards may be made where the map snaps to a line of the job or of a
  // base map.
  m_designRow.m_bMapPickBaseMaps = true;
  m_directionRow.m_bMapPickBaseMaps = true;
  OnClick(kSetup, [this] { OnSetup(); });
  OnChange(kCutSlope, [this] { UpdatePreview(); });
  OnChange(kFillSlope, [this] { UpdatePreview(); });
}

CPointSlopeStakingSetup::~CPointSlopeStakingSetup() = default;

void CPointSlopeStakingSetup::OnInitDialog() {
  SetAppWindow();
  // The remembered values go into the fields ahead of the base initialisation, so that an exchange
  // run from there finds them in place.
  m_cutSlope = RememberedStakingValues().cutSlope;
  m_fillSlope = RememberedStakingValues().fillSlope;
  m_designPointName = RememberedDesignPointName();
  CWizardCEPage::OnInitDialog();
  UpdatePreview();
}

void CPointSlopeStakingSetup::DoDataExchange(CDataExchange& dx) {
  CWizardCEPage::DoDataExchange(dx);
  DDX_Control(dx, kMap, *m_map);
  DDX_Text(dx, kSetupText, m_setupText);
  // The target row is bound in the conventional modes only; anything that refreshes it elsewhere
  // must make the same test.
  if (IsConventionalMode()) DDX_CompoundControl(dx, kTarget, m_targetRow);
  DDX_CompoundText(dx, kDesignPoint, m_designRow, m_designPointName);
  DDX_CompoundTextValue(dx, kDirection, m_directionRow, m_directionPointName, m_direction, m_directionByPoint);
  DDX_PositiveReal(dx, kFillSlope, m_fillSlope);
  DDX_PositiveReal(dx, kCutSlope, m_cutSlope);
}

void CPointSlopeStakingSetup::UpdatePreview() {
  // An edit or a page change can ask for the sketch before the map control has a window.
  if (!m_map->IsWindow()) return;
  CMiniPreviewMapCtrl& map = *m_map;
  map.ClearPreviewAndRedraw(true);
  // The text is read straight from the controls, so the sketch follows typing without a full
  // exchange and its messages. The map is already cleared, so a half-typed slope leaves it empty
  // rather than out of date.
  const std::optional<double> fill = ParseSlope(GetDlgItemText(kFillSlope));
  const std::optional<double> cut = ParseSlope(GetDlgItemText(kCutSlope));
  if (!fill || !cut) return;
  const CLocation hinge(0, 0);
  map.AddPreviewLocationWithLabel(hinge, LoadResourceString(kHinge), kHingeIcon);
  // A slope is run over rise, so a cut of 2 passes a rise of 1 and a run of 2. The fill line
  // passes -1 for the rise and so falls from the hinge where the cut line rises.
  map.AddPreviewInfiniteLine(hinge, ArcTangent2(1, *cut), false, kSlopeColour, kLineWidth);
  map.AddPreviewInfiniteLine(hinge, ArcTangent2(-1, *fill), false, kSlopeColour, kLineWidth);
  map.ZoomToPreviewExtents(false);
}

void CPointSlopeStakingSetup::RefreshSetupText() {
  m_setupText = GetCurrentSetupText(m_job.Setup(), false);
  SetDlgItemText(kSetupText, m_setupText);
}

bool CPointSlopeStakingSetup::IsPageAvailable(bool /*forward*/) {
  if (GetSettings().m_general.operatingMode == OperatingMode::Gnss) {
    NameSetupButtonForTheAntenna(*this, kSetup, kAntennaHeight);
    ShowDlgItem(kTarget, false);
  }
  RefreshSetupText();
  UpdatePreview();
  return true;
}

void CPointSlopeStakingSetup::OnSetup() {
  // The text is read again only when the button's action reports true.
  if (RunStakeSetupButton(m_job, *this)) RefreshSetupText();
}

bool CPointSlopeStakingSetup::TakeDesign() {
  const CPointDatabase& points = m_job.Document().GetPointDatabase();
  CPointRecord* design = points.FindPointByName(m_designPointName);
  if (!design) return false;
  const CLocation hinge = design->GetGridLocation();
  // The hinge must have an elevation as well as a position, because the solution gives a height
  // from it.
  if (!hinge.HasPosition3D()) {
    MessageBoxText(FormatResourceToString(kNoElevation, m_designPointName));
    FocusDlgItem(kDesignPoint);
    return false;
  }
  // Every refusal returns before the first write through this reference, so a rejected design
  // leaves the earlier values whole. Keep new checks ahead of the assignments.
  PointSlopeValues& values = m_data.Values();
  if (m_directionByPoint) {
    CPointRecord* towards = points.FindPointByName(m_directionPointName);
    if (!towards) return false;
    const CLocation target = towards->GetGridLocation();
    // With the points 0.0005 apart the pair is refused; at 0.002 it passes and the direction is
    // taken.
    if (hinge.HorizontalDistanceTo(target) <= kSamePlace) {
      MessageBoxById(kPointsTogether);
      FocusDlgItem(kDirection);
      return false;
    }
    // The direction runs from the hinge to the second point; swapping the two would turn the slope
    // round.
    values.m_slopeDirection = hinge.InverseTo(target).direction;
  } else {
    values.m_slopeDirection = m_direction;
  }
  values.m_designPointName = m_designPointName;
  values.m_designLocation = hinge;
  values.m_cutSlope = m_cutSlope;
  values.m_fillSlope = m_fillSlope;
  return true;
}

void CPointSlopeStakingSetup::Remember() const {
  RememberedStakingValues().cutSlope = m_cutSlope;
  RememberedStakingValues().fillSlope = m_fillSlope;
  RememberedDesignPointName() = m_designPointName;
}

PageChoice CPointSlopeStakingSetup::OnWizardNext() {
  // The order matters: TakeDesign reads the fields that UpdateData has just filled, and is not
  // reached when the exchange fails.
  if (!UpdateData() || !TakeDesign()) return kStayOnPage;
  // Kept before the station checks, so a design that passed is still offered again if the setup
  // then holds the user here.
  Remember();
  // Both conventional modes measure from a station setup, which must give elevations.
  if (IsConventionalMode()) {
    if (!EnsureStationSetup(false)) {
      // The attempt may have changed the setup even though it did not succeed, so the text is
      // refreshed on this path too.
      RefreshSetupText();
      return kStayOnPage;
    }
    RefreshSetupText();
    if (m_job.Setup().IsHorizontalOnlySetup()) {
      MessageBoxById(kStationWithoutElevation);
      return kStayOnPage;
    }
  }
  // The notes are set only when the page runs inside a staking wizard; the assignment replaces any
  // notes that were pending.
  if (auto* wizard = dynamic_cast<CStakeWizardBaseClass*>(GetWizard())) {
    wizard->m_pendingNotes = {LoadResourceString(kTitle)};
  }
  SaveControlStates();
  // Without a next page set by the owner, Next stays here.
  return m_nextPageId ? PageChoice{m_nextPageId} : kStayOnPage;
}

PageChoice CPointSlopeStakingSetup::OnWizardBack() {
  std::ignore = UpdateDataWithMode(false);  // quiet: OK or Next says which field is bad
  return m_backPageId ? PageChoice{m_backPageId} : CWizardCEPage::OnWizardBack();
}

bool CPointSlopeStakingSetup::OnInstrumentMessage(Param code, Param /*value*/) {
  // The row shows the current target, so a change made elsewhere is brought into it, but only in
  // the modes where it is bound.
  if (code.As<InstrumentEvent>() == InstrumentEvent::TargetChanged && IsConventionalMode()) {
    m_targetRow.UpdateData(false);
  }
  return false;
}

}  // namespace corvane
