/*
 * Runs the page for one side-shot pointing of an angle set, on face 1 or face 2. Measuring takes a
 * shot, reduces it in a working copy of the set, records the observation and then replaces the
 * last set of the point's list; the results and the map are drawn from a separate preview shot.
 * The page shares that list with the run, along with variables for the distance mode, the target
 * used and a result override. Its buttons close it with a dialog result that the run turns into
 * its next step. Leaving for the next point requires a successful measurement first.
 */
#include "corvane/routines/ui/sets/radial_sideshots_ss.h"

#include <cmath>

#include "corvane/document/job_document.h"
#include "corvane/document/job_reductions.h"
#include "corvane/document/job_repetition_records.h"
#include "corvane/document/traverse.h"
#include "corvane/format/ui/ensure_station_setup.h"
#include "corvane/jobdata/builders/new_trss_point.h"
#include "corvane/jobdata/description_database.h"
#include "corvane/jobdata/temporary_point_record.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/routines/sets/radial_sideshots.h"
#include "corvane/routines/ui/sets/angle_set_pages.h"
#include "corvane/routines/ui/traverse_drawing.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/results/ui/result_list.h"
#include "corvane/setup/smart_target.h"
#include "corvane/setup/ui/repetition_shots.h"
#include "framework/angles.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/observation_records.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{20763};
constexpr ControlId kEndNewPoints{3099};
constexpr ControlId kNext{3100};
constexpr ControlId kMeasure{3101};
constexpr ControlId kDistanceMode{3102};
constexpr ControlId kDistanceModeLabel{3103};
constexpr ControlId kHeading{3104};
constexpr ControlId kFixedMode{3105};
constexpr ControlId kPointingList{695};
constexpr ControlId kTarget{2953};
constexpr ControlId kDescription{456};
constexpr ControlId kPoint{446};

constexpr TextId kTitleFace1{5030};
constexpr TextId kTitleFace2{5031};
constexpr TextId kNameUsed{5032};
constexpr TextId kFixedAnglesAndDistance{5033};
constexpr TextId kFixedAnglesOnly{5034};
constexpr TextId kLastPointFace1{5035};
constexpr TextId kLastPointFace2{5036};
constexpr TextId kNextPointFace1{5037};
constexpr TextId kNextPointFace2{5038};
constexpr TextId kEndWithoutPoint{5039};
constexpr TextId kStopOrDropPoint{5040};
constexpr TextId kDiscardSets{5019};
constexpr TextId kDropPoint{5041};
constexpr TextId kStopRoutine{5042};
constexpr TextId kDuplicateShot{5043};
constexpr TextId kPreviewPrefix{5051};
constexpr TextId kTargetChangedSinceShot{3452};
constexpr TextId kGoOn{6373};
constexpr TextId kCancel{15003};
constexpr TextId kOtherFace{3139};
constexpr TextId kSightForesight{2097};
constexpr TextId kFace2Label{2679};
constexpr TextId kShotHeading{1942};
constexpr TextId kPointLabel{2950};
constexpr TextId kDescriptionLabel{2065};
constexpr TextId kCodes{4987};
constexpr TextId kCoordinates{1859};
constexpr TextId kZenithAngle{1214};
constexpr TextId kSlopeDistance{2063};
constexpr TextId kHorizontalDistance{1699};
constexpr TextId kGround{2383};
constexpr TextId kVerticalDistance{2805};
constexpr TextId kNotStored{8984};

// These values are also the row numbers of the distance mode combo box, and the run passes them as
// plain 0 and 1, so the order of the rows must not change.
constexpr int kAnglesAndDistance = 0;
constexpr int kAnglesOnly = 1;
constexpr int kTargetChanged = 18;

QString Text(TextId id) {
  return LoadResourceString(id);
}

}  // namespace

// The list, the distance mode, both targets, the override and the routine are kept as pointers to
// what the caller passed, so all of them must outlive the page. The override is reset to None
// here, so that an earlier answer cannot decide how this page ends.
CRadialSideshots_SS::CRadialSideshots_SS(int face, CRadialSideshotSetList& sets, int setNumber, int pointIndex,
                                         int pointCount, int& distanceMode, const QString& heading,
                                         const CSmartTarget& pointTarget, CSmartTarget& targetUsed,
                                         AngleSetState& resultOverride, CRadialSideshots& routine)
    : CSolutionInput(kLayout),
      m_face(face),
      m_sets(&sets),
      m_setNumber(setNumber),
      m_pointIndex(pointIndex),
      m_pointCount(pointCount),
      m_distanceModeVariable(&distanceMode),
      m_distanceMode(distanceMode),
      m_heading(heading),
      m_pointTarget(&pointTarget),
      m_targetUsed(&targetUsed),
      m_resultOverride(&resultOverride),
      m_routine(&routine),
      m_title(Text(face == 1 ? kTitleFace2 : kTitleFace1)),
      m_pointName(sets.m_pointName),
      m_description(sets.m_codeMode ? QString() : sets.m_description),
      m_pointRow(sets.m_pointName),
      m_descriptionRow(sets.m_pointName),
      m_pointingList(std::make_unique<CResultListControl>()) {
  *m_resultOverride = AngleSetState::None;
  std::ignore = m_routine->Job().Setup().GetTargetStore().SelectTargetByName(
      pointTarget.m_strName, true);  // the target used is read back below
  // Notes the target really in effect, whether or not the one asked for could be selected.
  if (const CSmartTarget* current = m_routine->Job().Setup().GetCurrentTarget()) *m_targetUsed = *current;
  if (!IsNewPoint()) SetCloseWithOthers(false);
  OnClick(kMeasure, [this] { OnMeasure(); });
  OnClick(kNext, [this] { OnNext(); });
  OnClick(kEndNewPoints, [this] { OnEndNewPoints(); });
}

CRadialSideshots_SS::~CRadialSideshots_SS() = default;

QString CRadialSideshots_SS::GetTitle() const {
  return m_title;
}

void CRadialSideshots_SS::DoDataExchange(CDataExchange& dx) {
  CSolutionInput::DoDataExchange(dx);
  DDX_ResultList(dx, kPointingList, *m_pointingList);
  DDX_ComboIndex(dx, kDistanceMode, m_distanceMode);
  DDX_CompoundControl(dx, kTarget, m_targetRow);
  DDX_SmartDescription(dx, kDescription, m_descriptionRow, m_description);
  DDX_CompoundTextMode(dx, kPoint, m_pointRow, m_pointName, m_nameDecision);
  // A name already used in the run fails the exchange, so UpdateData returns false and neither
  // measuring nor leaving goes on. The point's own name does not clash, because the run adds its
  // list after the page has closed.
  if (dx.IsSaving() && IsNewPoint() && m_routine->IsPointNameUsed(m_pointName)) {
    MessageBoxTextType(FormatResourceStringValue(kNameUsed, m_pointName), MessageStyle::Error);
    FocusDlgItem(kPoint);
    dx.Fail();
  }
}

bool CRadialSideshots_SS::OnInstrumentMessage(Param code, Param /*value*/) {
  if (code.As<int>() == kTargetChanged) m_targetRow.UpdateData(false);
  return false;
}

void CRadialSideshots_SS::OnInitDialog() {
  SetAppWindow();
  CSolutionInput::OnInitDialog();
  SetDlgItemText(kHeading, m_heading);
  ShowDlgItem(kDescription, IsNewPoint());
  UpdateControls();
  LoadControls();
  if (CPreviewMapCtrl* map = GetMapCtrl())
    DrawTraverseOnMap(m_routine->Job().Traverse(), m_routine->Job().Setup(), *map, true);
}

void CRadialSideshots_SS::OnDestroy() {
  // The preview points belong to the job's traverse and not to the page, so they would stay there
  // if they were not deleted when it closes.
  m_routine->Job().Traverse().DeletePreviewPoints();
  CSolutionInput::OnDestroy();
}

// Shows either the combo box or a fixed text naming the mode, never both.
void CRadialSideshots_SS::ShowDistanceModeChoice(bool choosable) {
  ShowDlgItem(kDistanceModeLabel, choosable);
  ShowDlgItem(kDistanceMode, choosable);
  EnableDlgItem(kDistanceMode, choosable);
  ShowDlgItem(kFixedMode, !choosable);
  SetDlgItemText(kFixedMode, choosable
                                 ? QString()
                                 : Text(m_distanceMode == kAnglesOnly ? kFixedAnglesOnly : kFixedAnglesAndDistance));
}

// Brings the controls in line with the state of the page; it must be called again whenever
// m_measured changes. Name and target are open for a new point and locked for later pointings,
// which repeat them.
void CRadialSideshots_SS::UpdateControls() {
  const bool laterPointing = !IsNewPoint();
  EnableDlgItem(kPoint, !laterPointing);
  EnableDlgItem(kTarget, !laterPointing);
  // The mode can be chosen on face 1 from set 2 on. Set 1 keeps the mode that the run passes,
  // angles and distance, and face 2 follows face 1 or the settings.
  ShowDistanceModeChoice(!IsFace2() && m_setNumber > 1);
  ShowNextText();
  const bool offerEnd = IsNewPoint();
  ShowDlgItem(kEndNewPoints, offerEnd);
  // Ending needs a point kept from an earlier page. On the first page m_pointCount is 0, so even a
  // measured first point is left with the next button and the end is offered on the page after it.
  EnableDlgItem(kEndNewPoints, offerEnd && m_pointCount != 0);
  EnableDlgItem(kNext, m_measured);
  ChooseDefaultButton();
}

// The button tells whether another point follows on this face. In reversed order face 2 runs down
// to index 0, so that is its last point, not the one with the highest index.
void CRadialSideshots_SS::ShowNextText() {
  const bool reversed = m_routine->m_reverseFace2Order != 0;
  TextId text = IsFace2() ? kNextPointFace2 : kNextPointFace1;
  if (!reversed && IsLastPoint()) text = IsFace2() ? kLastPointFace2 : kLastPointFace1;
  if (reversed && IsFace2() && m_pointIndex == 0) text = kLastPointFace2;
  if (reversed && !IsFace2() && m_pointIndex != 0 && IsLastPoint()) text = kLastPointFace1;
  SetDlgItemText(kNext, Text(text));
}

void CRadialSideshots_SS::ChooseDefaultButton() {
  const ControlId button = m_measured ? kNext : kMeasure;
  SetDefaultButton(button);
  FocusDlgItem(button);
}

// Covers just one of the two faces for each order, because the run's loops find the other ends
// themselves. In forward order the last point of face 2 leaves with Ok, and the next index then
// falls outside the range and gives StepDone. In reversed order the last point of face 1 is
// handled by the same kind of check.
bool CRadialSideshots_SS::EndsTheFace() const {
  const bool reversed = m_routine->m_reverseFace2Order != 0;
  return reversed ? IsFace2() && m_pointIndex == 0 : !IsFace2() && IsLastPoint();
}

// Reads the run's variable and not the page's own copy, so OnMeasure must write the chosen mode
// back before it measures. Without reverse distances in the settings, face 2 measures angles only
// whatever the mode says.
int CRadialSideshots_SS::ShotFlags() const {
  const bool anglesOnly =
      *m_distanceModeVariable == kAnglesOnly || (IsFace2() && !GetSettings().m_repetition.reverseDistance);
  return anglesOnly ? kShotAngles : kShotEverything;
}

// Takes a shot, repeating it as long as the reduction asks for another, and puts the accepted one
// into the last set of the list. `raw` gets that shot and `mean` the mean of the sets accepted so
// far. False means that the surveyor stopped, the old observation could not be removed, no mean
// could be formed, or the target differs from the expected one.
bool CRadialSideshots_SS::MeasurePointing(CShotData& raw, CShotData& mean, bool compareTarget) {
  const int flags = ShotFlags();
  RepetitionShotRequest request;
  request.face = IsFace2() ? Face::Two : Face::One;
  // Only the first face-2 pointing of a set finds the telescope on face 1.
  request.faceChange = IsFace2() && !m_routine->m_telescopeOnFace2;
  request.prompt = request.faceChange ? Text(kOtherFace) + Text(kSightForesight) : Text(kSightForesight);
  request.caption = FormatResourceStringValue(kShotHeading, static_cast<int>(m_sets->m_sets.size()),
                                              m_routine->m_setCount, IsFace2() ? Text(kFace2Label) : QString());
  request.targetName = m_heading;
  // The reading goes into the last set, so there must be one.
  if (m_sets->m_sets.empty()) m_sets->m_sets.emplace_back(m_pointIndex);

  CurrentSetup& setup = m_routine->Job().Setup();
  CCorvaneDoc& document = m_routine->Job().Document();
  const PointingKind kind = IsFace2() ? PointingKind::SideshotFace2 : PointingKind::SideshotFace1;
  for (;;) {
    CShotData shot(flags);
    if (!TakeRepetitionShot(m_routine->Job().Setup(), nullptr, shot, request)) return false;
    // Each attempt starts from a fresh copy, so a rejected reading leaves nothing behind in the
    // set that the next attempt builds on.
    CRadialSideshotSet working = m_sets->m_sets.back();
    // Face 1 decides what the set counts as measured; face 2 leaves that mask alone.
    if (!IsFace2()) working.m_measureMask = FlagsOfShot(flags);
    (IsFace2() ? working.m_foresightFace2 : working.m_foresightFace1) = shot;
    const RepSetVerdict verdict = m_routine->ReducePointing(kind, working, *m_sets, AskAboutSet);
    if (verdict == RepSetVerdict::Stop) return false;
    if (verdict == RepSetVerdict::MeasureAgain) continue;
    // The pointing measured again takes the place of the one stored; both in the job would count twice.
    if (m_observationStored && !working.m_observationIds.empty()) {
      // Only an observation stored by this page may be removed. Before the page has stored one,
      // the last id belongs to the backsight or to face 1, which is why m_observationStored is
      // tested as well as the list of ids.
      if (!document.PurgeRepetitionObservation(working.m_observationIds.back())) {
        MessageBoxByIdType(kNotStored, MessageStyle::Error);
        return false;
      }
      working.m_observationIds.pop_back();
    }
    const CSmartTarget* target = setup.GetCurrentTarget();
    working.m_observationIds.push_back(JobRepetitionRecords(document).StoreRepetitionObservation(
        shot, IsFace2() ? RepetitionShotType::ForesightFace2 : RepetitionShotType::ForesightFace1,
        target ? *target : CSmartTarget()));
    working.m_status = RepSetStatus::Accepted;
    m_sets->m_sets.back() = working;
    m_observationStored = true;
    raw = shot;
    break;
  }
  mean = CShotData(kShotEverything);
  // Over the sets kept so far: a set has its record only once the backsight closes it.
  if (!MeanOfRepSets(AcceptedSets(*m_sets), mean)) return false;
  // Read after the shot, since the surveyor may have changed the target while measuring.
  if (const CSmartTarget* current = setup.GetCurrentTarget()) *m_targetUsed = *current;
  if (!compareTarget) return true;
  // The shot is already in the list when this comparison fails. The page then stays unmeasured,
  // and measuring again replaces the shot, because m_observationStored is set.
  return m_targetUsed->IsSameAs(*m_pointTarget, /*report=*/true);
}

// Returns true when the shot must not be used. The routine counts faces from 1, hence m_face + 1,
// and reports a set index from 0, so index 0 is shown as 1. Any answer but Yes refuses the shot.
bool CRadialSideshots_SS::RefuseDuplicate(const CShotData& raw) {
  QString other = m_pointName;
  int index = 0;
  if (!m_routine->FindDuplicateShot(m_face + 1, raw, other, index)) return false;
  return MessageBoxTextType(FormatResourceStringValue(kDuplicateShot, other, index + 1),
                            MessageStyle::YesNo | MessageStyle::Question) != DialogResult::Yes;
}

// Moves the description into the list in one of its two forms and empties the other, so that
// StorePoints finds either codes or plain text and not a mix. The row is locked afterwards.
void CRadialSideshots_SS::FixDescription() {
  if (m_descriptionRow.IsFeatureCodeMode()) {
    m_sets->m_codeMode = true;
    m_sets->m_description.clear();
    m_sets->m_codeText = m_descriptionRow.m_strText;
    m_sets->m_attributes = m_descriptionRow.m_featureCodeInfos;
  } else {
    m_sets->m_codeMode = false;
    m_sets->m_description = m_description;
    m_sets->m_codeText.clear();
    m_sets->m_attributes.clear();
  }
  EnableDlgItem(kDescription, false);
}

// Builds the shot used for display and leaves the measured one untouched.
CShotData CRadialSideshots_SS::MakePreviewShot(const CShotData& raw) const {
  const CurrentSetup& setup = m_routine->Job().Setup();
  CShotData preview(kShotEverything);
  // The reading in the frame of the setup: r - m + c, with m the mean backsight circle of the run.
  const double meanBacksight = m_routine->GetMeanBacksightCircle();
  // In degrees, a reading of 5 with a mean backsight of 350 and a setup circle of 0 gives -345,
  // which mod2PI brings to 15. Without a mean the reading is shown as it is.
  preview.m_horizontalAngle = IsSet(meanBacksight)
                                  ? mod2PI(raw.m_horizontalAngle - meanBacksight + setup.GetBacksightCircle())
                                  : raw.m_horizontalAngle;
  preview.m_zenithAngle = raw.m_zenithAngle;
  preview.m_slopeDistance = raw.m_slopeDistance;
  if (IsSet(raw.m_slopeDistance)) {
    // A preview only: a shot that the setup cannot reduce shows no values, and nothing is stored from it.
    std::ignore = setup.ReduceShot(preview);
  } else {
    // Without a distance the setup is not asked to reduce the shot; the reduced angles that it
    // already carries are shown.
    preview.m_reducedHorizontalAngle = raw.m_reducedHorizontalAngle;
    preview.m_reducedZenithAngle = raw.m_reducedZenithAngle;
  }
  return preview;
}

// Checks the input, clears the old results, measures, and shows the new ones when everything has
// passed. The input comes first, so a name already in use is refused before the instrument is
// used.
void CRadialSideshots_SS::OnMeasure() {
  if (!EnsureStationSetup(true) || !UpdateData()) return;
  // Reset before the shot, so after a failed or stopped measurement the next button stays off and
  // no old values are shown as current.
  m_measured = false;
  m_pointingList->DeleteAllLines();
  if (CResultListControl* results = GetResultList()) results->DeleteAllLines();
  if (CPreviewMapCtrl* map = GetMapCtrl()) map->ClearPreviewAndRedraw(true);
  UpdateControls();
  // MeasurePointing overwrites the last set, so the copy has to be made before it.
  const std::optional<CRadialSideshotSet> undo =
      m_sets->m_sets.empty() ? std::nullopt : std::optional(m_sets->m_sets.back());
  const auto restore = [&] {
    if (undo) m_sets->m_sets.back() = *undo;
    m_observationStored = false;
  };
  *m_distanceModeVariable = m_distanceMode;

  CShotData raw;
  CShotData mean;
  // Face 1 of set 1 is where the target is chosen, so there is nothing to compare it with; every
  // other pointing must use the same one.
  if (!MeasurePointing(raw, mean, m_setNumber != 1 || IsFace2())) return;
  if (IsNewPoint() && RefuseDuplicate(raw)) return restore();
  if (IsNewPoint() && !m_routine->CheckTargetsOfPoints()) return restore();

  m_measured = true;
  m_sets->m_sets.back().m_nameDecision = static_cast<int>(m_nameDecision);
  m_sets->m_pointName = m_pointName;
  // Must come before ShowResults, which reads the codes and the description from the list and not
  // from the row.
  if (IsNewPoint()) FixDescription();
  const CShotData preview = MakePreviewShot(raw);
  ShowResults(raw, preview);
  ShowOnMap(preview);
  UpdateControls();
}

// Fills two lists: the pointing itself with its differences, and the reduced values with a
// provisional position.
void CRadialSideshots_SS::ShowResults(const CShotData& raw, const CShotData& preview) {
  const bool withDistance = m_distanceMode == kAnglesAndDistance && IsSet(raw.m_slopeDistance);
  AddPointingLines(*m_pointingList, raw, withDistance, IsNewPoint(), m_setNumber > 1, m_routine->GetLastDifferences());

  // This point serves to compute the position and its texts for display; it is not given to the
  // point store.
  CNewTrssPoint point(m_routine->Job().Document(), m_pointName, m_sets->m_codeMode ? QString() : m_sets->m_description,
                      preview);
  TakeRowCodes(point, m_descriptionRow);
  // With angles alone there is no position, so a null location is used and the coordinate and
  // distance lines are left out.
  const CLocation location =
      withDistance ? JobReductions(m_routine->Job().Document()).ComputeShotLocation(point) : CLocation::InitNull();
  const CTemporaryPointRecord temporary(m_pointName, point.m_description, location);
  if (GetSettings().m_descriptions.addNewDescription && !point.m_description.isEmpty())
    m_routine->Job().Document().GetDescriptionDatabase().AddDescription(point.m_description);

  CResultListControl* results = GetResultList();
  if (!results) return;
  if (withDistance) {
    results->AddLine(kPointLabel, temporary.GetName());
    if (!temporary.GetDescription().isEmpty()) results->AddLine(kDescriptionLabel, temporary.GetDescription());
    if (!m_sets->m_codeText.isEmpty()) results->AddLine(Text(kCodes) + u':', m_sets->m_codeText);
    results->AddCoordinatesLines(Text(kCoordinates), location);
    results->AddBlankLine();
  }
  const QString previewPrefix = Text(kPreviewPrefix);
  results->AddAngleLine(previewPrefix + HorizontalReadingLabel(), preview.m_reducedHorizontalAngle);
  results->AddAngleLine(previewPrefix + Text(kZenithAngle), preview.m_reducedZenithAngle);
  if (withDistance) {
    results->AddDistanceLine(kSlopeDistance, preview.m_reducedSlopeDistance);
    results->AddDistanceLine(kHorizontalDistance, preview.m_horizontalDistance);
    if (IsSet(preview.m_groundHorizontalDistance))
      results->AddDistanceLine(Text(kGround) + u' ' + Text(kHorizontalDistance), preview.m_groundHorizontalDistance);
    results->AddDistanceLine(kVerticalDistance, preview.m_verticalDistance);
  }
  results->AutoSizeColumns();
}

void CRadialSideshots_SS::ShowOnMap(const CShotData& preview) {
  CPreviewMapCtrl* map = GetMapCtrl();
  if (!map) return;
  map->ClearPreviewAndRedraw(true);
  // A pointing without distance borrows the horizontal distance of the point's first face 1 shot,
  // so it can still be drawn. If that is not set either, nothing is drawn.
  double distance =
      m_distanceMode == kAnglesAndDistance && IsSet(preview.m_slopeDistance) ? preview.m_horizontalDistance : kUnset;
  CShotData first;
  if (!IsSet(distance) && m_routine->GetFirstFace1Shot(m_pointName, first)) distance = first.m_horizontalDistance;
  if (!IsSet(distance)) return;
  const CurrentSetup& setup = m_routine->Job().Setup();
  const double direction =
      mod2PI(setup.GetBacksightAzimuth() + setup.GetBacksightCircle() - preview.m_reducedHorizontalAngle);
  DrawPointingOnMap(*map, *m_routine, direction, distance, m_pointName, m_pointName);
}

// Asked on leaving the page, to catch a target changed after the shot. It matters in set 1, where
// the target row is open; later sets compare the target in MeasurePointing. Having no current
// target counts as unchanged.
bool CRadialSideshots_SS::ConfirmTargetKept() {
  if (m_setNumber != 1) return true;
  const CSmartTarget* current = m_routine->Job().Setup().GetCurrentTarget();
  if (!current || m_targetUsed->IsSameAs(*current, /*report=*/false)) return true;
  return MessageBoxByIds(kTargetChangedSinceShot, MessageStyle::YesNo | MessageStyle::Question, kGoOn, kCancel) ==
         DialogResult::Yes;
}

void CRadialSideshots_SS::OnNext() {
  if (m_setNumber == 1 && !UpdateData()) return;
  if (!ConfirmTargetKept()) return;
  // Ok makes the run go on to the next index, while StepDone ends the face at once.
  EndSolution(EndsTheFace() ? static_cast<DialogResult>(AngleSetState::StepDone) : DialogResult::Ok);
}

void CRadialSideshots_SS::OnEndNewPoints() {
  // An unmeasured page loses its point, so this is confirmed first. At index 3 the text gets 4 and
  // 3: the fourth point is still open and three come before it. The run then discards the open
  // one, as its set is incomplete.
  if (!m_measured && MessageBoxTextType(FormatResourceStringValue(kEndWithoutPoint, m_pointIndex + 1, m_pointIndex),
                                        MessageStyle::YesNo | MessageStyle::Warning | MessageStyle::SecondIsDefault) !=
                         DialogResult::Yes) {
    return;
  }
  if (!ConfirmTargetKept()) return;
  EndSolution(static_cast<DialogResult>(AngleSetState::StepDone));
}

// Returns true when the page may close. With more than one point the surveyor can stop the run,
// drop this point or stay; with fewer, the question is just whether to stop, and with no point and
// nothing measured the page closes without asking.
bool CRadialSideshots_SS::QueryCancel() {
  const int points = m_routine->GetPointCount();
  if (points > 1) {
    PlayFeedbackSound(FeedbackSound::Warning);
    const QString text =
        FormatResourceStringValue(kStopOrDropPoint, QString::number(points),
                                  QString::number(m_routine->CountCompleteSetsOfPoint(m_pointName)), m_pointName);
    const DialogResult answer = MessageBoxTextWithLabels(
        text, MessageStyle::YesNoCancel | MessageStyle::Warning | MessageStyle::SecondIsDefault, Text(kDiscardSets),
        FormatResourceStringValue(kDropPoint, m_pointName));
    if (answer == DialogResult::Cancel) return false;
    // No is the button labelled for dropping the point. The page still closes as cancelled, and
    // the override is what tells the run to go on without this point. Yes leaves the override at
    // None, so the run reads Cancel.
    if (answer == DialogResult::No) *m_resultOverride = AngleSetState::DropPoint;
    return true;
  }
  if (points == 1 || m_measured) {
    return MessageBoxByIdType(kStopRoutine, MessageStyle::YesNo | MessageStyle::SecondIsDefault) == DialogResult::Yes;
  }
  return true;
}

}  // namespace corvane
