/*
 * Measures one traverse leg from both of its ends and moves the setup to the new station.
 * OnMeasure drives the sequence: sets from the first end, a dialog for the move, sets from the
 * second end, storing the point, extending the traverse, then the station setup wizard on the new
 * point. m_firstEnd and m_secondEnd carry the sets between the steps and must stay filled until
 * the point is stored. A failure after the move also clears the station setup, because the
 * instrument no longer stands where that setup says.
 */
#include "corvane/routines/ui/sets/both_ends.h"

#include "corvane/controls/rows/compound_exchange.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_repetition_records.h"
#include "corvane/document/traverse.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/ui/distance_fields.h"
#include "corvane/format/ui/ensure_station_setup.h"
#include "corvane/format/ui/field_checks.h"
#include "corvane/format/ui/plain_fields.h"
#include "corvane/jobdata/builders/new_trss_point.h"
#include "corvane/jobdata/description_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/routines/ui/measure_key_handler.h"
#include "corvane/routines/ui/routine_page_support.h"
#include "corvane/routines/ui/solution_dialog.h"
#include "corvane/routines/ui/station_setup_command.h"
#include "corvane/routines/ui/traverse_drawing.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/settings/ui/program_settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/results/ui/result_list.h"
#include "corvane/setup/smart_target.h"
#include "corvane/setup/smart_target_store.h"
#include "corvane/setup/station_readings.h"
#include "corvane/setup/ui/remembered_setup.h"
#include "corvane/setup/ui/repetition_measure.h"
#include "corvane/setup/ui/station_setup_wizard.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{1897};
constexpr DialogId kMoveLayout{2025};
constexpr ControlId kSummary{695};
constexpr ControlId kSetCount{463};
constexpr ControlId kTarget{2953};
constexpr ControlId kTargetHeight{2955};
constexpr ControlId kSetupText{465};
constexpr ControlId kDescription{456};
constexpr ControlId kPoint{446};
constexpr ControlId kInstrumentHeight{2960};
constexpr ControlId kStationSetup{351};
constexpr ControlId kMeasure{454};

constexpr TextId kTitle{2232};
constexpr TextId kTraverseStation{3599};
constexpr TextId kNeedsElevations{1516};
constexpr TextId kSetUpWithElevation{6766};
constexpr TextId kPointLabel{2950};
constexpr TextId kAzimuth{2338};
constexpr TextId kHorizontalAngle{1376};
constexpr TextId kZenithAngle{1214};
constexpr TextId kSlopeDistance{2063};
constexpr TextId kHorizontalDistance{1699};
constexpr TextId kGround{2383};
constexpr TextId kVerticalDistance{2805};
constexpr TextId kDescriptionLabel{1783};

constexpr int kTargetChanged = 18;
constexpr int kMostSets = 99;
constexpr double kMostInstrumentHeight = 100;  // metres
constexpr RepetitionFlags kEveryValue =
    RepetitionFlag::HorizontalAngles | RepetitionFlag::ZenithAngles | RepetitionFlag::Distances;
// The second end is measured without horizontal angles; the direction of the leg comes from the
// first end alone.
constexpr RepetitionFlags kZenithAndDistance = RepetitionFlag::ZenithAngles | RepetitionFlag::Distances;

/// Measures the sets of one end and writes their records; false when none was kept.
bool MeasureEnd(CCorvaneDoc& job, CRepSetList& sets, int count, RepetitionFlags measured, const QString& pointName) {
  if (!MeasureRepetitionSetsMask(job, sets, count, measured, pointName)) return false;
  if (!JobRepetitionRecords(job).StoreNewRepetitionSets(sets)) return false;
  CShotData mean;
  // The mean itself is not used; only whether the kept sets can give one matters here. The records
  // are written before this test.
  return MeanOfRepSets(sets, mean);
}

}  // namespace

// The remembered count is raised to at least 1, so a remembered 0 opens the page with 1, the
// lowest value that its own check accepts. The name goes to both the member and the row so that
// they start out equal.
CShootFromBothEnds::CShootFromBothEnds(const JobHandle& job, const QString& pointName)
    : CSolutionInput(kLayout),
      m_job(job),
      m_setCount(std::max(1, RememberedSetupChoices().repetitionSets)),
      m_description(LoadResourceString(kTraverseStation)),
      m_pointName(pointName),
      m_pointRow(pointName),
      m_summary(std::make_unique<CResultListControl>()) {
  // The routine measures its point, so a name already in use leads to the offer to overwrite that
  // point by measurement.
  m_pointRow.m_takenName = TakenName::OfferOverwriteByMeasurement;
  ShowSettingsButton();
  OnClick(kMeasure, &CShootFromBothEnds::OnMeasure);
  OnClick(kStationSetup, &CShootFromBothEnds::OnStationSetup);
  OnClick(kIdSettings, [] { OpenProgramSettings(settings_pages::kSurveying | settings_pages::kRepetition); });
}

// Defaulted here, where CResultListControl is a complete type, as the unique_ptr needs to delete
// it.
CShootFromBothEnds::~CShootFromBothEnds() = default;

QString CShootFromBothEnds::GetTitle() const {
  return LoadResourceString(kTitle);
}

void CShootFromBothEnds::DoDataExchange(CDataExchange& dx) {
  CSolutionInput::DoDataExchange(dx);
  DDX_ResultList(dx, kSummary, *m_summary);
  DDX_Text(dx, kSetupText, m_setupText);
  DDX_TextInt(dx, kSetCount, m_setCount);
  if (dx.IsSaving()) DDV_MinMaxInt(dx, m_setCount, 1, kMostSets);
  DDX_Control(dx, kDescription, m_descriptionEdit);
  DDX_Text(dx, kDescription, m_description);
  DDX_CompoundText(dx, kPoint, m_pointRow, m_pointName);
  if (dx.IsSaving()) {
    // What the surveyor typed is offered the next point; the page's own "Traverse station" belongs to its new
    // station, as its point does not remember it, and would describe the next sideshot wrongly.
    if (m_description != LoadResourceString(kTraverseStation))
      m_job.Document().NextNames().lastDescription = m_description;
    // The constructor reads this back, so the next page opens with the count used last.
    RememberedSetupChoices().repetitionSets = m_setCount;
  }
}

// The setup text, the target and the map are filled after the base class has initialised the
// dialog, since they write to its controls. The measure key is tied to the button last.
void CShootFromBothEnds::OnInitDialog() {
  SetAppWindow();
  CSolutionInput::OnInitDialog();
  RefreshSetupText();
  ShowTarget();
  RedrawTraverse();
  OfferMapSnapping();
  GetMeasureKeyHandler().RegisterDialog(*this, kMeasure, MeasureKey::First);
}

// A target can change without the page doing it, so its text is refreshed here. The return value
// is false for every message, handled or not.
bool CShootFromBothEnds::OnInstrumentMessage(Param code, Param /*value*/) {
  if (code.As<int>() == kTargetChanged) ShowTarget();
  return false;
}

// The text goes into the member as well as the control, because the field exchange loads the
// control from m_setupText and would otherwise bring back the old text.
void CShootFromBothEnds::RefreshSetupText() {
  m_setupText = GetCurrentSetupText(m_job.Setup(), false);
  SetDlgItemText(kSetupText, m_setupText);
}

// The field exchange does not cover this text, so LoadControls does not refresh it; it changes
// only when this method is called.
void CShootFromBothEnds::ShowTarget() {
  SetDlgItemText(kTarget, CurrentTargetText(m_job.Setup()));
}

void CShootFromBothEnds::RedrawTraverse() {
  if (CPreviewMapCtrl* map = GetMapCtrl()) DrawTraverseOnMap(m_job.Traverse(), m_job.Setup(), *map, true);
}

// The fields are saved before measuring, so an invalid count or name stops the routine before the
// instrument is used. Everything after the measurement runs on success and failure alike, except
// the proposal of a new name.
void CShootFromBothEnds::OnMeasure() {
  if (!EnsureStationSetup(true)) return RefreshSetupText();
  if (!UpdateData()) return;
  if (MeasureFromBothEnds()) m_pointRow.ProposeNextFreeName();
  // The row holds the current name, whether moved on or kept. The member must follow it before
  // LoadControls, which would otherwise show the old name again.
  m_pointName = m_pointRow.GetPointName();
  m_firstEnd.clear();
  m_secondEnd.clear();
  RefreshSetupText();
  RedrawTraverse();
  LoadControls();
  FocusDlgItem(kMeasure);
}

// Returns false so that a failing step can undo the setup and leave in one statement. Use it only
// once the move is confirmed; before that the setup still holds.
bool CShootFromBothEnds::FailAfterMove() {
  m_job.Setup().ClearStationSetup();
  return false;
}

// Returns true only when the point is stored, its shot reduced and the traverse extended. Failures
// up to the move dialog return plain false and keep the setup; later ones go through
// FailAfterMove.
bool CShootFromBothEnds::MeasureFromBothEnds() {
  m_summary->DeleteAllLines();
  if (CResultListControl* results = GetResultList()) results->DeleteAllLines();
  m_firstEnd.clear();
  m_secondEnd.clear();
  if (!MeasureEnd(m_job.Document(), m_firstEnd, m_setCount, kEveryValue, m_pointName)) return false;

  CShootFromBothEndsMove move(m_job.Setup());
  // Cancelling the dialog counts as not having moved, so the setup at the first end stays in force
  // and the measurement can be started again.
  if (move.DoModal() != DialogResult::Ok) return false;
  LoadControls();
  if (!MeasureEnd(m_job.Document(), m_secondEnd, m_setCount, kZenithAndDistance, m_pointName)) return FailAfterMove();

  // The point is given the addresses of the two set lists, not lists of its own, so neither may be
  // cleared while it is in use; OnMeasure clears them after this method has returned. The
  // instrument height comes from the move dialog.
  CNewShootFromTwoEndsPoint point(m_job.Document(), m_pointName, m_description, &m_firstEnd, &m_secondEnd,
                                  move.m_instrumentHeight);
  // The point is the traverse's next station: marked as its foresight and not as a sideshot.
  point.m_isSideshot = false;
  point.m_isTraverseForesight = true;
  // Keeps the station's description from being remembered for the next point, in line with what
  // DoDataExchange does with the page's own text.
  point.m_rememberDescription = false;
  if (!JobPointStore(m_job.Document()).PromptForPointData(point)) return FailAfterMove();
  // The description may have been edited in the prompt; LoadControls shows this member afterwards.
  m_description = point.m_description;
  CPointRecord* stored = JobPointStore(m_job.Document()).StorePoint(point);
  if (!stored) {
    point.ReportIfNotWritten();
    return FailAfterMove();
  }
  if (GetSettings().m_descriptions.addNewDescription && !stored->GetDescription().isEmpty())
    m_job.Document().GetDescriptionDatabase().AddDescription(stored->GetDescription());
  // The shot as the first end sees it, for the results; the setup there is still the one in force.
  if (!m_job.Setup().ReduceShot(point.m_finalShot)) return FailAfterMove();

  // The station joins the traverse before the wizard opens, so the wizard already finds the leg
  // that was just measured.
  m_job.Traverse().AddStation(*stored);
  // Made on the heap and set to delete itself, so the pointer must not be used after DoModal. The
  // wizard's result is not examined: the point is stored by now, and the results are shown however
  // the wizard ends.
  auto* wizard =
      new CStationSetupWizard(m_job, StationSetupMode::OnGivenPoint, stored->GetName(), move.m_instrumentHeight);
  wizard->SetAutoDelete();
  wizard->DoModal();

  LoadControls();
  // The shot was reduced before the wizard ran, so the angles and distances shown are still those
  // seen from the first end.
  ShowResults(*stored, point.m_finalShot);
  if (CPreviewMapCtrl* map = GetMapCtrl()) {
    // The old preview is cleared before the longer traverse is drawn, and the zoom follows so that
    // it takes in the new station.
    map->ClearPreviewAndRedraw(true);
    DrawTraverseOnMap(m_job.Traverse(), m_job.Setup(), *map, true);
    map->ZoomToPreviewExtents(false);
  }
  return true;
}

// The summary on the page gets a short version with the point and the main readings. The result
// list, where there is one, also gets the distances derived from the shot and the stored point's
// own lines.
void CShootFromBothEnds::ShowResults(const CPointRecord& point, const CShotData& shot) {
  const TextId angleLabel = GetSettings().m_surveying.trueAz ? kAzimuth : kHorizontalAngle;
  const auto addShot = [&](CResultListControl& list) {
    list.AddNamedObjectLine(kPointLabel, &point);
    list.AddAngleLine(angleLabel, shot.m_reducedHorizontalAngle);
    list.AddAngleLine(kZenithAngle, shot.m_reducedZenithAngle);
    list.AddDistanceLine3(kSlopeDistance, shot.m_reducedSlopeDistance);
  };
  addShot(*m_summary);
  m_summary->AutoSizeColumns();
  CResultListControl* results = GetResultList();
  // Checked after the summary is complete, so the page shows its readings even without a result
  // list.
  if (!results) return;
  results->AddAngleLine(angleLabel, shot.m_reducedHorizontalAngle);
  results->AddAngleLine(kZenithAngle, shot.m_reducedZenithAngle);
  results->AddDistanceLine3(kSlopeDistance, shot.m_reducedSlopeDistance);
  results->AddDistanceLine(kHorizontalDistance, shot.m_horizontalDistance);
  // A ground distance is listed only when the setup has grid scaling; its label is put together
  // from two texts, with a space between them.
  if (m_job.Setup().GetGridScaling()) {
    results->AddDistanceLine(LoadResourceString(kGround) + u' ' + LoadResourceString(kHorizontalDistance),
                             shot.m_groundHorizontalDistance);
  }
  results->AddDistanceLine2(kVerticalDistance, shot.m_verticalDistance);
  results->AddBlankLine();
  AddStoredPointLines(*results, point, kDescriptionLabel);
  results->AutoSizeColumns();
}

// The command may have changed the occupied point or the backsight, so the text and the map are
// brought up to date whatever its outcome.
void CShootFromBothEnds::OnStationSetup() {
  RunStationSetupFromRoutine(m_job);
  RefreshSetupText();
  RedrawTraverse();
}

// Keeps a reference to the setup, which must outlive the dialog; the target chosen here is applied
// to that setup directly.
CShootFromBothEndsMove::CShootFromBothEndsMove(CurrentSetup& setup) : CDialogCE(kMoveLayout), m_setup(setup) {
  ShowOkCancelButtons();
}

void CShootFromBothEndsMove::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  // Loading takes the name and height from the current target, or an empty name and an unset
  // height without one. Saving must skip this, or the surveyor's entries would be replaced before
  // OnOK could apply them.
  if (dx.IsLoading()) {
    const CSmartTarget* current = m_setup.GetCurrentTarget();
    m_targetName = current ? current->m_strName : QString();
    m_targetHeight = current ? current->m_dHeight : kUnset;
  }
  DDX_ComboStringExact(dx, kTarget, m_targetName);
  DDX_TargetHeight(dx, kTargetHeight, m_targetHeight);
  DDX_CompoundDouble(dx, kInstrumentHeight, m_heightRow, m_instrumentHeight);
  // The height of the instrument on the new point is needed for the height difference of the second end.
  if (dx.IsSaving()) DDV_MinMaxDouble(dx, m_instrumentHeight, 0, kMostInstrumentHeight);
}

void CShootFromBothEndsMove::OnInitDialog() {
  SetAppWindow();
  // The list is filled before the base class initialises the dialog, because the exchange selects
  // the target by its exact name and needs the entry to be there.
  FillTargets();
  CDialogCE::OnInitDialog();
}

void CShootFromBothEndsMove::OnOK() {
  // A field that fails its check keeps the dialog open, and no target is changed.
  if (!UpdateData()) return;
  CSmartTargetStore& targets = m_setup.GetTargetStore();
  // A name that matches no target leaves the store as it is, and the dialog still closes with Ok;
  // the height typed is then not applied.
  if (CSmartTarget* chosen = targets.FindByName(m_targetName)) {
    std::ignore = targets.SelectTarget(chosen, false);  // the target shown stays on failure
    targets.SetTargetHeight(chosen->m_strName, m_targetHeight);
  }
  CloseDialog(DialogResult::Ok);
}

bool CShootFromBothEndsMove::OnInstrumentMessage(Param code, Param /*value*/) {
  // Reloads all the fields from the setup, so after a change of target at the instrument the
  // dialog shows that target's name and height.
  if (code.As<int>() == kTargetChanged) LoadControls();
  return false;
}

void CShootFromBothEndsMove::FillTargets() {
  auto& combo = Item<CCustomComboBox>(kTarget);
  // Emptied first, so that filling the list again cannot double its entries.
  combo.ResetContent();
  for (const CSmartTarget* target : m_setup.GetTargetStore().Targets())
    if (!target->IsSecondKeyTarget()) combo.AddString(target->m_strName);
}

// The setup is checked before the page is made. A horizontal-only setup is refused with a message,
// since the routine works with zenith angles and heights at both ends.
void RunShootFromBothEnds(const JobHandle& job) {
  if (!EnsureStationSetup(false)) return;
  if (job.Setup().IsHorizontalOnlySetup()) {
    MessageBoxTextType(LoadResourceString(kNeedsElevations) + u' ' + LoadResourceString(kSetUpWithElevation),
                       MessageStyle::Error);
    return;
  }
  const CCorvaneDoc& document = job.Document();
  RunSolutionPage(new CShootFromBothEnds(job, document.GetNextPointName(document.NextNames().currentPoint)));
}

bool CShootFromBothEnds::CanCloseAll(bool opening) {
  // Acts only when opening is false: points stored meanwhile may have taken the proposed name, so
  // the name and the row move on together. The method returns true in either case.
  if (!opening) TakeNextFreeName(m_job, m_pointName, m_pointRow);
  return true;
}

}  // namespace corvane
