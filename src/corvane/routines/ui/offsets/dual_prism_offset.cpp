/*
 * Measures two prisms and stores the point at the tip that follows from them. Each button runs
 * MeasurePrism, which stores the shot in the job as an observation, keeps its id in that prism's
 * state and then tries StoreDualPrismPoint. That attempt ends quietly until both prisms are
 * measured; then it checks the pair, builds the tip from the two ids and shows preview and
 * results. The prisms may be measured in either order. One of them is the height prism, the one
 * whose target height counts, and that choice outlasts a stored point.
 */
#include "corvane/routines/ui/offsets/dual_prism_offset.h"

#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_repetition_records.h"
#include "corvane/document/traverse.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/ui/ensure_station_setup.h"
#include "corvane/frame/application.h"
#include "corvane/jobdata/builders/new_trss_point.h"
#include "corvane/jobdata/description_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/routines/offsets/prism_pair.h"
#include "corvane/routines/ui/routine_page_support.h"
#include "corvane/routines/ui/solution_dialog.h"
#include "corvane/routines/ui/station_setup_command.h"
#include "corvane/routines/ui/traverse_drawing.h"
#include "corvane/routines/ui/traverse_sideshot_prompt.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/settings/ui/program_settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/results/ui/result_list.h"
#include "corvane/setup/smart_target.h"
#include "corvane/setup/station_readings.h"
#include "corvane/setup/ui/point_description.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/observation_records.h"
#include "platform/color.h"

namespace corvane {
namespace {

using namespace shot_labels;

constexpr DialogId kLayout{21370};
constexpr ControlId kPrismAButton{703};
constexpr ControlId kPrismBButton{505};
constexpr ControlId kSteps{695};
constexpr ControlId kTarget{2953};
constexpr ControlId kSetupText{465};
constexpr ControlId kDescription{456};
constexpr ControlId kPoint{446};
constexpr ControlId kStationSetup{351};

constexpr TextId kTitle{4484};
constexpr TextId kPrismALabel{4485};
constexpr TextId kPrismBLabel{7390};
constexpr TextId kPrismsTooClose{7391};
constexpr TextId kPointNotStored{8931};
constexpr TextId kNeedsElevations{7392};
constexpr TextId kNowPrismB{7393};
constexpr TextId kNowPrismA{7394};
constexpr TextId kTipToPrismA{7514};
constexpr TextId kTipToPrismB{7396};
constexpr TextId kDescriptionLabel{1783};
constexpr TextId kHorizontalDistance{1699};
constexpr TextId kGround{2383};
constexpr TextId kVerticalDistance{2805};
constexpr TextId kRawHorizontal{3250};
constexpr TextId kRawZenith{6722};
constexpr TextId kRawSlope{1418};

constexpr ColorRef kPoleColour = MakeColor(255, 0, 0);
constexpr ColorRef kTipColour = MakeColor(0, 0, 255);
constexpr int kPreviewWidth = 1;

}  // namespace

CDualPrismOffset::CDualPrismOffset(const JobHandle& job, const QString& pointName)
    : CSolutionInput(kLayout),
      m_job(job),
      m_description(RememberedRowText(m_job.Document().NextNames())),
      m_pointName(pointName),
      m_pointRow(pointName),
      m_steps(std::make_unique<CResultListControl>()) {
  m_pointRow.m_takenName = TakenName::OfferOverwriteByMeasurement;
  ShowSettingsButton();
  // Both buttons share one method and differ just in the prism passed, so the two sides cannot
  // drift apart.
  OnClick(kPrismAButton, [this] { MeasurePrism(Prism::A); });
  OnClick(kPrismBButton, [this] { MeasurePrism(Prism::B); });
  OnClick(kStationSetup, &CDualPrismOffset::OnStationSetup);
  OnClick(kIdSettings, [] { OpenProgramSettings(settings_pages::kSurveying); });
}

CDualPrismOffset::~CDualPrismOffset() = default;

QString CDualPrismOffset::GetTitle() const {
  return LoadResourceString(kTitle);
}

void CDualPrismOffset::DoDataExchange(CDataExchange& dx) {
  CSolutionInput::DoDataExchange(dx);
  DDX_ResultList(dx, kSteps, *m_steps);
  DDX_Text(dx, kSetupText, m_setupText);
  DDX_SmartDescription(dx, kDescription, m_descriptionRow, m_description);
  DDX_CompoundText(dx, kPoint, m_pointRow, m_pointName);
}

void CDualPrismOffset::OnInitDialog() {
  SetAppWindow();
  CSolutionInput::OnInitDialog();
  RefreshSetupText();
  ShowTarget();
  RedrawTraverse();
  m_steps->DeleteAllLines();
  OfferMapSnapping();
}

bool CDualPrismOffset::OnInstrumentMessage(Param code, Param /*value*/) {
  if (IsTargetChangedMessage(code)) ShowTarget();
  return false;
}

// Control and member are updated together, since the data exchange also carries m_setupText and
// would restore an old value.
void CDualPrismOffset::RefreshSetupText() {
  m_setupText = GetCurrentSetupText(m_job.Setup(), false);
  SetDlgItemText(kSetupText, m_setupText);
}

void CDualPrismOffset::ShowTarget() {
  SetDlgItemText(kTarget, CurrentTargetText(m_job.Setup()));
}

void CDualPrismOffset::RedrawTraverse() {
  RedrawCurrentTraverse(m_job, GetMapCtrl());
}

// Takes one prism's shot, stores its observation and tries to finish the pair. Measuring the same
// prism again replaces its observation id, so the latest shot is the one used.
void CDualPrismOffset::MeasurePrism(Prism prism) {
  if (!EnsureStationSetup(true)) return RefreshSetupText();
  // Refused before the shot, because the tip is solved in three dimensions and a setup without
  // elevations cannot supply the heights.
  if (m_job.Setup().IsHorizontalOnlySetup()) {
    MessageBoxById(kNeedsElevations);
    return;
  }
  RefreshSetupText();
  if (!UpdateData()) return;
  // From here on the code speaks of this prism and the other one, which makes it independent of
  // the order in which they are measured.
  PrismState& self = prism == Prism::A ? m_prismA : m_prismB;
  const PrismState& other = prism == Prism::A ? m_prismB : m_prismA;
  // Cleared only after the fields were accepted, so a refused entry leaves the previous prism's
  // lines in view.
  m_steps->DeleteAllLines();
  m_steps->AddLine(prism == Prism::A ? kPrismALabel : kPrismBLabel);

  // The prism shot goes under the name the document proposes; the name in the point field is kept
  // for the tip.
  CTraverseSideshotPrompt prompt(m_job.Document(), ProposedPointName(m_job.Document()));
  // A prism's shot asks at most for its target height, and only the height prism's counts: the description, layer,
  // attributes and picture are the tip's, asked for when it is stored.
  prompt.m_prompts = {.target = !other.heightPrism && GetSettings().m_surveying.promptHR};
  CShotData shot(kShotEverything);
  DialogResult result = DialogResult::None;
  // A cancelled shot returns before either state is touched, so an earlier measurement of this
  // prism remains valid.
  if (!CCorvaneApp::TakeShotWithDialog(shot, prompt, &result, false, true, true) || result != DialogResult::Ok) return;
  LoadControls();
  // The first prism measured becomes the height prism. Starting with A, B's flag is false and A's
  // turns true; when B follows, it finds A's flag set and stays false. Once a point is stored the
  // flags remain, so A is still the height prism even if the next pair begins with B.
  if (!other.heightPrism) self.heightPrism = true;
  const CSmartTarget* target = m_job.Setup().GetCurrentTarget();
  if (!target) return;
  // The observation goes into the job at once, before the tip exists, and only its id is kept
  // here. The tip is later built from the two ids.
  self.observation = JobRepetitionRecords(m_job.Document())
                         .StoreRepetitionObservation(shot, RepetitionShotType::ForesightFace1, *target);
  // Follows the new id, so a failed store also withdraws an earlier success for this prism.
  self.measured = static_cast<bool>(self.observation);
  if (!self.measured) {
    // Without the prism's observation the tip cannot be stored: the prism must be measured again.
    MessageBoxByIdType(kPointNotStored, MessageStyle::Error);
    return;
  }
  // Points to the other prism only while it is still missing; with both measured the store follows
  // below.
  if (!other.measured) m_steps->AddLine(prism == Prism::A ? kNowPrismB : kNowPrismA);
  m_steps->AddAngleLine(GetSettings().m_surveying.trueAz ? kAzimuth : kHorizontalAngle, shot.m_reducedHorizontalAngle);
  m_steps->AddAngleLine(kZenithAngle, shot.m_reducedZenithAngle);
  m_steps->AddDistanceLine3(kSlopeDistance, shot.m_reducedSlopeDistance);
  m_steps->AddDistanceLine(kHorizontalDistance, shot.m_horizontalDistance);
  if (m_job.Setup().GetGridScaling()) {
    m_steps->AddDistanceLine(LoadResourceString(kGround) + u' ' + LoadResourceString(kHorizontalDistance),
                             shot.m_groundHorizontalDistance);
  }
  m_steps->AddDistanceLine2(kVerticalDistance, shot.m_verticalDistance);
  m_steps->AutoSizeColumns();
  // Tried after each prism. With the other one unmeasured it returns false without a message,
  // which is the normal course for the first of a pair.
  std::ignore = StoreDualPrismPoint();  // the results, or a message, say what became of the point
}

// Solves the pair before reading the fields or asking for data, so the surveyor is not asked to
// describe a tip that cannot be computed. Returns true only when a point was stored.
bool CDualPrismOffset::StoreDualPrismPoint() {
  if (!m_prismA.measured || !m_prismB.measured) return false;
  // Spends the pair at once: if the prompt is cancelled or the job refuses the point, both prisms
  // must be measured again. The height prism flags are not touched here.
  m_prismA.measured = m_prismB.measured = false;
  bool solved = false;
  // Yields two answers: whether the pair can be solved, through the last argument, and the status
  // that picks the message.
  const DualPrismOffsetSolution::Status status =
      CheckPrismPair(m_job.Document(), m_prismA.observation, m_prismB.observation, m_prismA.heightPrism, solved);
  if (!solved) {
    if (status == DualPrismOffsetSolution::Status::PrismsTooClose) MessageBoxById(kPrismsTooClose);
    // The next pair chooses its height prism anew.
    m_prismA = {};
    m_prismB = {};
    return false;
  }
  // The fields were taken, and refused where bad, as this measurement began; only its shots have come since, so
  // they are taken again as they stand.
  std::ignore = UpdateData();
  // The builder receives observation ids and not shots. The positions and shots that ShowPreview
  // and ShowResults read from it later are not set by this class.
  CNewDualPrismOffsetPoint point(m_job.Document());
  point.m_name = m_pointName;
  point.m_description = m_description;
  point.m_prismAObservationId = m_prismA.observation;
  point.m_prismBObservationId = m_prismB.observation;
  // One flag is enough for both prisms: true means that A's height counts, false that B's does.
  point.m_prismAIsHeightPrism = m_prismA.heightPrism;
  point.m_prompts = {};
  point.m_prompts.description = GetSettings().m_surveying.promptDesc;
  point.m_prompts.attributes = m_job.Document().ShouldPromptForAttributes();
  m_descriptionRow.SetPointName(m_pointName);
  TakeDescriptionRow(point, m_descriptionRow, PromptGroup::Surveying);
  // Cancelling leaves the name and description unchanged, though the two observations stay in the
  // job.
  if (!JobPointStore(m_job.Document()).PromptForPointData(point)) return false;
  CPointRecord* stored = JobPointStore(m_job.Document()).StorePoint(point);
  if (!stored) {
    // The pair was solved above, so only the job can have refused the point.
    point.ReportIfNotWritten();
    return false;
  }
  BlankRowAttributes(m_descriptionRow);
  if (GetSettings().m_descriptions.addNewDescription && !stored->GetDescription().isEmpty())
    m_job.Document().GetDescriptionDatabase().AddDescription(stored->GetDescription());
  // Taken over after the store has succeeded, so a refused point does not alter the description
  // kept for the next one.
  m_description = point.m_description;
  ShowPreview(*stored, point);
  ShowResults(*stored, point);
  // Reached only with a stored point; the other exits keep the name for another try.
  m_pointRow.ProposeNextFreeName();
  m_pointName = m_pointRow.GetPointName();
  LoadControls();
  return true;
}

// Relies on positions held by the builder, so it is called after StorePoint has succeeded.
void CDualPrismOffset::ShowPreview(const CPointRecord& point, const CNewDualPrismOffsetPoint& builder) {
  CPreviewMapCtrl* map = GetMapCtrl();
  if (!map) return;
  map->ClearPreviewAndRedraw(true);
  DrawTraverseOnMap(m_job.Traverse(), m_job.Setup(), *map, true);
  // Draws the pole in two parts with different colours, from A to B and from B to the tip, so that
  // the measured stretch stands apart from the one computed.
  map->AddPreviewLine(std::make_unique<CLineSegment>(builder.m_prismAPosition, builder.m_prismBPosition), kPoleColour,
                      kPreviewWidth);
  map->AddPreviewLine(std::make_unique<CLineSegment>(builder.m_prismBPosition, builder.m_tipPosition), kTipColour,
                      kPreviewWidth);
  map->AddPreviewLocationWithLabel(builder.m_prismAPosition, LoadResourceString(kPrismALabel), {});
  map->AddPreviewLocationWithLabel(builder.m_prismBPosition, LoadResourceString(kPrismBLabel), {});
  map->AddPreviewLocationWithLabel(builder.m_tipPosition, point.GetName(), {});
  // Comes after all lines and labels so that the view takes them in.
  map->ZoomToPreviewExtents(false);
}

// Lists the stored tip, then both prisms' shots and last a distance along the pole for comparison
// with its real length.
void CDualPrismOffset::ShowResults(const CPointRecord& point, const CNewDualPrismOffsetPoint& builder) {
  CResultListControl* results = GetResultList();
  if (!results) return;
  AddStoredPointLines(*results, point, kDescriptionLabel);
  // Shows the raw angles and slope distance as observed, whereas MeasurePrism lists the reduced
  // ones.
  const auto addPrism = [&](TextId label, const CShotData& shot) {
    results->AddBlankLine();
    results->AddLine(label);
    results->AddAngleLine(kRawHorizontal, shot.m_horizontalAngle);
    results->AddAngleLine(kRawZenith, shot.m_zenithAngle);
    results->AddDistanceLine3(kRawSlope, shot.m_slopeDistance);
  };
  addPrism(kPrismALabel, builder.m_prismAShot);
  addPrism(kPrismBLabel, builder.m_prismBShot);
  results->AddBlankLine();
  const bool fromA = builder.m_prismAIsHeightPrism;
  // Measures from the tip to whichever prism gave the height. With A as height prism at 11.500 and
  // the tip straight below it at 10.000, the line reads 1.500 under the label for A.
  results->AddDistanceLine(
      fromA ? kTipToPrismA : kTipToPrismB,
      builder.m_tipPosition.SlopeDistanceTo(fromA ? builder.m_prismAPosition : builder.m_prismBPosition));
  results->AddBlankLine();
  results->AutoSizeColumns();
  if (CSolutionDialog* dialog = GetSolutionDialog()) dialog->ShowResultsOrMap(CSolutionDialog::Forward::Results);
}

void CDualPrismOffset::OnStationSetup() {
  // Read before the setup screen runs, as the comparison afterwards needs the old id.
  const CDbId before = m_job.Setup().GetStationSetupRecordId();
  RunStationSetupFromRoutine(m_job);
  if (m_job.Setup().GetStationSetupRecordId() != before) {
    m_steps->DeleteAllLines();
    // Observations from another setup must not form a pair with new ones. Clearing the flags is
    // enough, because StoreDualPrismPoint tests them before it looks at the ids; the choice of
    // height prism carries over.
    m_prismA.measured = m_prismB.measured = false;
  }
  RefreshSetupText();
  RedrawTraverse();
}

// Lets the screen close with half a pair measured; apart from an opening screen, the name moves on
// to a free one.
bool CDualPrismOffset::CanCloseAll(bool opening) {
  if (!opening) TakeNextFreeName(m_job, m_pointName, m_pointRow);
  return true;
}

}  // namespace corvane
