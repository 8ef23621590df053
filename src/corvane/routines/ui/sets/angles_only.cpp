/*
 * Measures a point by its angles alone, with the mode deciding the path. In single-shot mode one
 * shot is taken, stripped of distances and stored here; in sets mode foresight sets are measured
 * and stored through the multiple-sideshots base, which needs backsight sets first. OnMeasure
 * saves the fields, checks the setup, clears old results and runs one of the two paths, moving on
 * to the next point only when a point was stored. The mode and the set count are remembered for
 * the next time the page opens.
 */
#include "corvane/routines/ui/sets/angles_only.h"

#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/format/ui/ensure_station_setup.h"
#include "corvane/format/ui/field_checks.h"
#include "corvane/format/ui/plain_fields.h"
#include "corvane/frame/application.h"
#include "corvane/jobdata/builders/new_trss_point.h"
#include "corvane/jobdata/description_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/results/ui/result_list.h"
#include "corvane/setup/ui/remembered_setup.h"
#include "corvane/setup/ui/repetition_measure.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21321};
constexpr ControlId kSingleShot{3867};
constexpr ControlId kAngleSets{3866};
constexpr ControlId kSetCount{463};
constexpr ControlId kPoint{446};
constexpr ControlId kMeasure{606};

constexpr TextId kTitle{4980};
constexpr TextId kNoBacksightSets{3084};
constexpr TextId kSetCountIsFixed{6537};
constexpr TextId kSetsOnlyInSetsMode{4121};

constexpr int kMostSets = 99;
constexpr int kForesightOnBothFaces = 7;
constexpr RepetitionFlags kAngles = RepetitionFlag::HorizontalAngles | RepetitionFlag::ZenithAngles;

/// The settings' automatic pointing is off for as long as it lives: the surveyor points at a target without a prism.
class ManualPointingScope {
 public:
  // std::exchange writes false and returns the former value, so the member holds what the
  // destructor must put back.
  ManualPointingScope() : m_automatic(std::exchange(GetSettings().m_repetition.automatic, false)) {}
  ~ManualPointingScope() { GetSettings().m_repetition.automatic = m_automatic; }
  // A copy would write the setting back a second time, possibly while another scope still needs it
  // off.
  ManualPointingScope(const ManualPointingScope&) = delete;
  ManualPointingScope& operator=(const ManualPointingScope&) = delete;

 private:
  bool m_automatic;
};

}  // namespace

// The page opens in the mode last saved. Both radio buttons share one handler, because the
// exchange reads from the controls which of them is chosen.
CAnglesOnlyMeasurement::CAnglesOnlyMeasurement(const JobHandle& job, const QString& pointName)
    : CMultipleSideshots(job, kLayout, pointName),
      m_mode(RememberedSetupChoices().anglesOnlyDirectAndReverse ? Mode::AngleSets : Mode::SingleShot) {
  OnClick(kSingleShot, &CAnglesOnlyMeasurement::OnModeClicked);
  OnClick(kAngleSets, &CAnglesOnlyMeasurement::OnModeClicked);
}

QString CAnglesOnlyMeasurement::GetTitle() const {
  return LoadResourceString(kTitle);
}

void CAnglesOnlyMeasurement::OnModeClicked() {
  // Must be set before UpdateData: it makes the exchange stop after the mode and the common
  // controls, so that a half-typed set count or point name does not get in the way of changing the
  // mode.
  m_radioClicked = true;
  // A bad field is told by its own message and keeps the focus, and OK or Next saves again.
  std::ignore = UpdateData();
}

// Calls CSolutionInput's exchange directly, not that of CMultipleSideshots, and then the common
// controls itself. The mode is exchanged before the set count because the checks on the count
// depend on it.
void CAnglesOnlyMeasurement::DoDataExchange(CDataExchange& dx) {
  CSolutionInput::DoDataExchange(dx);
  DDX_Choice(dx, kSingleShot, m_mode);
  ExchangeCommonControls(dx);
  if (!m_radioClicked) {
    const bool sets = m_mode == Mode::AngleSets;
    // The typed count goes into a local first, to be compared with the backsight sets already
    // measured. With 2 such sets and 3 typed, the message names 2 and the exchange fails, since
    // foresight sets are paired with them.
    int count = m_setCount;
    if (dx.IsSaving() && sets) DDX_TextInt(dx, kSetCount, count);
    if (dx.IsSaving() && sets && m_ready && count != static_cast<int>(m_backsightSets.size())) {
      MessageBoxTextType(FormatResourceStringValue(kSetCountIsFixed, static_cast<int>(m_backsightSets.size())),
                         MessageStyle::Error);
      dx.Fail();
    }
    DDX_TextInt(dx, kSetCount, m_setCount);
    if (dx.IsSaving()) DDV_MinMaxInt(dx, m_setCount, 1, kMostSets);
    // A point that exists gets notes of how far the shot lies from it, unless the row chooses otherwise.
    DDX_CompoundTextModePreset(dx, kPoint, m_pointRow, m_pointName, m_entryMode);
    if (dx.IsSaving()) {
      GetSettings().m_features.useKdlInsteadOfDesc = m_descriptionRow.IsFeatureCodeMode();
      RememberedSetupChoices().repetitionSets = m_setCount;
      RememberedSetupChoices().anglesOnlyDirectAndReverse = sets;
    }
  }
  // Runs on the shortened exchange as well, so a click on a radio button enables or disables the
  // count at once.
  EnableDlgItem(kSetCount, m_mode == Mode::AngleSets);
  // Once a shortened exchange has run through, the next one handles the remaining fields again.
  m_radioClicked = false;
}

void CAnglesOnlyMeasurement::OnMeasure() {
  if (!EnsureStationSetup(true)) return RefreshSetupText();
  if (!UpdateData()) return;
  // Sets mode has nothing to pair foresights with until backsight sets are ready, so both checks
  // come before any measuring and before the old results are cleared.
  if (m_mode == Mode::AngleSets) {
    if (!m_ready) {
      MessageBoxById(kNoBacksightSets);
      return;
    }
    if (!CheckBacksightSets()) return;
  }
  GetSummary().DeleteAllLines();
  if (CResultListControl* results = GetResultList()) results->DeleteAllLines();
  const bool stored = m_mode == Mode::AngleSets ? MeasureAngleSets() : MeasureSingleShot();
  // After a cancelled or failed measurement the page stays on the same point, ready to repeat it.
  if (stored) MoveToNextPoint();
  LoadControls();
  FocusDlgItem(kMeasure);
}

bool CAnglesOnlyMeasurement::MeasureAngleSets() {
  // Lives until the function returns, so the automatic pointing setting comes back on the early
  // return too.
  const ManualPointingScope manual;
  // The foresight sets of the previous point must go first, or they could be counted with the new
  // ones.
  m_foresightSets.clear();
  if (!MeasureForesightSets()) return false;
  return StoreFromSets();
}

// Replaces the base's measurement with one that asks for angles only. The sets go into
// m_foresightSets, where StoreFromSets expects them.
bool CAnglesOnlyMeasurement::MeasureForesightSets() {
  return MeasureRepetitionSetsMaskOrder(m_job.Document(), m_foresightSets, m_setCount, kAngles, kForesightOnBothFaces,
                                        m_pointName);
}

void CAnglesOnlyMeasurement::PreparePoint(CNewTrssPoint& point) {
  CMultipleSideshots::PreparePoint(point);
  point.m_addDifferenceNotes = m_entryMode == ExistingPointAction::AddDifferenceNotes;
}

bool CAnglesOnlyMeasurement::MeasureSingleShot() {
  CShotData shot(kShotAngles);
  if (!CCorvaneApp::TakeShot(shot, false, true, false, true, m_pointName)) return false;
  CNewTrssPoint point(m_job.Document());
  PreparePoint(point);
  // Set after PreparePoint so that this value stands whatever the shared preparation chose: the
  // point comes from one shot, not from sets.
  point.m_fromSetObservations = false;
  if (!JobPointStore(m_job.Document()).PromptForPointData(point)) return false;
  // The prompt may have changed the description; keeping it lets LoadControls show it on the page.
  m_description = point.m_description;
  // Whatever distance the instrument gave along with the angles is not part of this observation.
  shot.m_slopeDistance = shot.m_reducedSlopeDistance = shot.m_horizontalDistance = shot.m_verticalDistance = kUnset;
  shot.m_groundHorizontalDistance = kUnset;
  // The flags must agree with the values left after the distances are unset, so the point is given
  // a shot that claims angles only.
  shot.m_flags = kShotAngles;
  point.m_shot = shot;
  const CPointRecord* stored = JobPointStore(m_job.Document()).StorePoint(point);
  // Without a stored point the routine reports the failure and returns false, which keeps the name
  // and the page where they are.
  if (!stored) {
    point.ReportIfNotWritten();
    return false;
  }
  if (GetSettings().m_descriptions.addNewDescription && !stored->GetDescription().isEmpty())
    m_job.Document().GetDescriptionDatabase().AddDescription(stored->GetDescription());
  // For the results only: the point is stored from the raw shot, and one that the setup cannot reduce shows no values.
  std::ignore = m_job.Setup().ReduceShot(point.m_shot);
  ShowStoredPoint(*stored, point.m_shot);
  return true;
}

// Backsight sets belong to sets mode. In single-shot mode the surveyor gets a message instead,
// after the setup has been checked and its text refreshed.
void CAnglesOnlyMeasurement::OnAddBacksightSet() {
  if (m_mode == Mode::AngleSets) return CMultipleSideshots::OnAddBacksightSet();
  if (!EnsureStationSetup(true)) return RefreshSetupText();
  RefreshSetupText();
  MessageBoxById(kSetsOnlyInSetsMode);
}

}  // namespace corvane
