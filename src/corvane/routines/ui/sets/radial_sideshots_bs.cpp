/*
 * Runs one page of a radial sideshot routine: a single backsight pointing, on one face of one set.
 * OnMeasure takes the shot through MeasurePointing, which lets the routine judge it, stores the
 * observation and writes the set back to the shared list; the page then shows the pointing beside
 * the mean of the accepted sets. Accept becomes available only after such a measurement and merely
 * closes the page, because the data is already stored. The set list, the set count and the
 * distance mode belong to the caller and are reached through pointers, so what is entered here
 * carries over to the pages that follow.
 */
#include "corvane/routines/ui/sets/radial_sideshots_bs.h"

#include <cmath>

#include "corvane/document/job_document.h"
#include "corvane/document/job_repetition_records.h"
#include "corvane/document/traverse.h"
#include "corvane/format/ui/ensure_station_setup.h"
#include "corvane/format/ui/field_checks.h"
#include "corvane/format/ui/plain_fields.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/routines/sets/radial_sideshots.h"
#include "corvane/routines/ui/sets/angle_set_pages.h"
#include "corvane/routines/ui/traverse_drawing.h"
#include "corvane/settings/settings.h"
#include "corvane/settings/ui/program_settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/results/ui/result_list.h"
#include "corvane/setup/smart_target.h"
#include "corvane/setup/station_readings.h"
#include "corvane/setup/ui/remembered_setup.h"
#include "corvane/setup/ui/repetition_shots.h"
#include "framework/angles.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/observation_records.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{20762};
constexpr ControlId kSetupText{465};
constexpr ControlId kDistanceMode{3102};
constexpr ControlId kDistanceModeLabel{3103};
constexpr ControlId kSetAndFace{3104};
constexpr ControlId kFixedMode{3105};
constexpr ControlId kSetCount{463};
constexpr ControlId kPointingList{695};
constexpr ControlId kMeasure{335};
constexpr ControlId kAccept{3101};

constexpr TextId kTitleFace1{5008};
constexpr TextId kTitleFace2{5009};
constexpr TextId kFirstSet{5012};
constexpr TextId kSetOfSets{5013};
constexpr TextId kMeasureSideshots{5014};
constexpr TextId kNextSet{5015};
constexpr TextId kFinish{5016};
constexpr TextId kStopWithoutCompleteSets{5017};
constexpr TextId kStopWithCompleteSets{5018};
constexpr TextId kDiscardSets{5019};
constexpr TextId kStoreCompleteSets{5020};
constexpr TextId kDifferencePrefix{5029};
constexpr TextId kFixedAnglesAndDistance{5033};
constexpr TextId kFixedAnglesOnly{5034};
constexpr TextId kNoMeasurement{3084};
constexpr TextId kOtherFace{3139};
constexpr TextId kSightBacksight{2994};
constexpr TextId kFace2Label{2679};
constexpr TextId kShotHeading{1942};
constexpr TextId kPointLabel{2950};
constexpr TextId kDescription{2065};
constexpr TextId kCodes{4987};
constexpr TextId kZenithAngle{1214};
constexpr TextId kSlopeDistance{2063};
constexpr TextId kHorizontalDistance{1699};
constexpr TextId kGround{2383};
constexpr TextId kVerticalDistance{2805};
constexpr TextId kMeanPrefix{2140};
constexpr TextId kNotStored{8984};

constexpr int kMostSets = 99;
// These two values are also the positions of the entries in the distance mode combo box, since
// DDX_ComboIndex exchanges m_distanceMode directly. Reordering the entries would change what is
// measured.
constexpr int kAnglesAndDistance = 0;
constexpr int kAnglesOnly = 1;
/// The settings pages of the surveying and repetition options.
constexpr std::uint32_t kSettingsPages = 32784;

QString Text(TextId id) {
  return LoadResourceString(id);
}

}  // namespace

// The page keeps the addresses of sets, setCount and distanceMode, so all three must outlive it.
// The distance mode is held twice: m_distanceMode serves the control, and the caller's variable is
// what ShotFlags reads. Only the first pointing of the routine offers the settings button; the
// later pages opt out of closing together with the others.
CRadialSideshots_BS::CRadialSideshots_BS(int face, CRadialSideshotSetList& sets, int setNumber, int& setCount,
                                         int& distanceMode, const CSmartTarget* target, CRadialSideshots& routine)
    : CSolutionInput(kLayout),
      m_face(face),
      m_sets(&sets),
      m_setNumber(setNumber),
      m_setCount(&setCount),
      m_distanceModeVariable(&distanceMode),
      m_distanceMode(distanceMode),
      m_target(target),
      m_routine(&routine),
      m_title(Text(face == 1 ? kTitleFace2 : kTitleFace1)),
      m_pointingList(std::make_unique<CResultListControl>()) {
  if (m_target)
    std::ignore = m_routine->Job().Setup().GetTargetStore().SelectTargetByName(
        m_target->m_strName, true);  // the target shown stays on failure
  if (IsFirstPointing())
    ShowSettingsButton();
  else
    SetCloseWithOthers(false);
  OnClick(kMeasure, [this] { OnMeasure(); });
  OnClick(kAccept, [this] { OnAccept(); });
  OnClick(kIdSettings, [this] { OnSettings(); });
}

CRadialSideshots_BS::~CRadialSideshots_BS() = default;

QString CRadialSideshots_BS::GetTitle() const {
  return m_title;
}

// The set count goes straight into the caller's variable, whereas the distance mode stops at the
// page's own member until OnMeasure passes it on. The count is remembered only when the controls
// are read, after the range check.
void CRadialSideshots_BS::DoDataExchange(CDataExchange& dx) {
  CSolutionInput::DoDataExchange(dx);
  DDX_ResultList(dx, kPointingList, *m_pointingList);
  DDX_ComboIndex(dx, kDistanceMode, m_distanceMode);
  DDX_Text(dx, kSetupText, m_setupText);
  DDX_TextInt(dx, kSetCount, *m_setCount);
  if (dx.IsSaving()) {
    DDV_MinMaxInt(dx, *m_setCount, 1, kMostSets);
    RememberedSetupChoices().repetitionSets = *m_setCount;
  }
}

// Shows either the combo box or a fixed text in its place. The text is built from m_distanceMode,
// so that member has to be up to date before the call, and the call has to be repeated when the
// mode changes while the text is showing.
void CRadialSideshots_BS::ShowDistanceModeChoice(bool choosable) {
  ShowDlgItem(kDistanceModeLabel, choosable);
  ShowDlgItem(kDistanceMode, choosable);
  EnableDlgItem(kDistanceMode, choosable);
  ShowDlgItem(kFixedMode, !choosable);
  if (!choosable)
    SetDlgItemText(kFixedMode, Text(m_distanceMode == kAnglesOnly ? kFixedAnglesOnly : kFixedAnglesAndDistance));
}

// After a face 1 pointing the sideshots are next. A face 2 pointing completes the set, so the
// button leads to the next set, or finishes when this was the last one.
void CRadialSideshots_BS::ShowAcceptText() {
  if (IsFace2())
    SetDlgItemText(kAccept, Text(IsLastSet() ? kFinish : kNextSet));
  else
    SetDlgItemText(kAccept, Text(kMeasureSideshots));
}

void CRadialSideshots_BS::OnInitDialog() {
  CSolutionInput::OnInitDialog();
  EnableDlgItem(kAccept, false);
  SetDefaultButton(kMeasure);
  FocusDlgItem(kMeasure);
  const QString setOfSets = FormatResourceStringValue(kSetOfSets, m_setNumber, *m_setCount);
  if (IsFace2()) {
    ShowDistanceModeChoice(false);
    SetDlgItemText(kSetAndFace, setOfSets);
  } else if (m_setNumber == 1) {
    ShowDistanceModeChoice(false);
    SetDlgItemText(kSetAndFace, Text(kFirstSet));
  } else {
    const bool choosable = GetSettings().m_repetition.backsightDistance;
    // With backsight distances switched off in the settings, sets after the first measure angles
    // only. Both copies of the mode are changed, and this happens before ShowDistanceModeChoice
    // chooses its fixed text: on set 2 a mode of 0 becomes 1, and the text for angles only
    // appears.
    if (!choosable) *m_distanceModeVariable = m_distanceMode = kAnglesOnly;
    SetDlgItemText(kSetAndFace, setOfSets);
    ShowDistanceModeChoice(choosable);
  }
  EnableDlgItem(kSetCount, IsFirstPointing());
  ShowDlgItem(kSetCount, IsFirstPointing());
  ShowAcceptText();
  m_setupText = GetCurrentSetupText(m_routine->Job().Setup(), false);
  SetDlgItemText(kSetupText, m_setupText);
  LoadControls();
  if (CPreviewMapCtrl* map = GetMapCtrl())
    DrawTraverseOnMap(m_routine->Job().Traverse(), m_routine->Job().Setup(), *map, true);
  OfferMapSnapping();
}

// Face 2 can drop the distance even when the mode asks for it. With mode 0 and reverseDistance
// off, face 1 gives kShotEverything and face 2 gives kShotAngles.
int CRadialSideshots_BS::ShotFlags() const {
  const bool anglesOnly =
      *m_distanceModeVariable == kAnglesOnly || (IsFace2() && !GetSettings().m_repetition.reverseDistance);
  return anglesOnly ? kShotAngles : kShotEverything;
}

// Returns true only when the pointing was kept, a mean could be formed and the target in use
// matches the page's own. A false result does not mean that nothing was stored: the last two
// checks come after the observation was written.
bool CRadialSideshots_BS::MeasurePointing(CShotData& raw, CShotData& mean) {
  const int flags = ShotFlags();
  RepetitionShotRequest request;
  request.face = IsFace2() ? Face::Two : Face::One;
  request.backsight = true;
  // Only the first face-2 pointing of a set finds the telescope on face 1.
  request.faceChange = IsFace2() && !m_routine->m_telescopeOnFace2;
  request.prompt = request.faceChange ? Text(kOtherFace) + Text(kSightBacksight) : Text(kSightBacksight);
  request.caption = FormatResourceStringValue(kShotHeading, static_cast<int>(m_sets->m_sets.size()), *m_setCount,
                                              IsFace2() ? Text(kFace2Label) : QString());
  const CurrentSetup& setup = m_routine->Job().Setup();
  if (setup.BacksightRecordExists())
    if (const CPointRecord* backsight = setup.GetBacksightPoint()) request.targetName = backsight->GetName();
  // The loop below works on back(), which needs at least one set in the list.
  if (m_sets->m_sets.empty()) m_sets->m_sets.emplace_back();

  CCorvaneDoc& document = m_routine->Job().Document();
  const PointingKind kind = IsFace2() ? PointingKind::BacksightFace2 : PointingKind::BacksightFace1;
  for (;;) {
    CShotData shot(flags);
    if (!TakeRepetitionShot(m_routine->Job().Setup(), nullptr, shot, request)) return false;
    // The shot is tried on a copy of the current set. The copy replaces the original only at the
    // end of the loop, so when a shot is to be measured again or the routine stops, this method
    // has not put it into the list.
    CRadialSideshotSet working = m_sets->m_sets.back();
    working.m_measureMask = FlagsOfShot(flags);
    (IsFace2() ? working.m_backsightFace2 : working.m_backsightFace1) = shot;
    // Stop ends the measurement, MeasureAgain takes a new shot with the same request, and any
    // other verdict keeps the pointing.
    const RepSetVerdict verdict = m_routine->ReducePointing(kind, working, *m_sets, AskAboutSet);
    if (verdict == RepSetVerdict::Stop) return false;
    if (verdict == RepSetVerdict::MeasureAgain) continue;
    // The pointing measured again takes the place of the one stored; both in the job would count twice.
    if (m_observationStored && !working.m_observationIds.empty()) {
      // Only the last id is replaced, as that is the one this page added. With ids a, b and b
      // measured again, b is purged from the job and the list ends as a, c. If the purge fails,
      // the method returns before the new shot is stored.
      if (!document.PurgeRepetitionObservation(working.m_observationIds.back())) {
        MessageBoxByIdType(kNotStored, MessageStyle::Error);
        return false;
      }
      working.m_observationIds.pop_back();
    }
    const CSmartTarget* target = setup.GetCurrentTarget();
    const CDbId id = JobRepetitionRecords(document).StoreRepetitionObservation(
        shot, IsFace2() ? RepetitionShotType::BacksightFace2 : RepetitionShotType::BacksightFace1,
        target ? *target : CSmartTarget());
    working.m_observationIds.push_back(id);
    // The mean below is taken over AcceptedSets, so the status has to be set before the copy goes
    // back into the list.
    working.m_status = RepSetStatus::Accepted;
    m_sets->m_sets.back() = working;
    // Tells the next measurement on this page that its predecessor is in the job and has to be
    // purged first.
    m_observationStored = true;
    raw = shot;
    break;
  }
  mean = CShotData(kShotEverything);
  if (!MeanOfRepSets(AcceptedSets(*m_sets), mean)) return false;
  // The mean is shown only; the sets keep the raw pointings, and a mean the setup cannot reduce shows no values.
  std::ignore = setup.ReduceShot(mean);
  // Without a target to compare with, the pointing is good as it stands.
  if (!m_target) return true;
  // The pointing stays in the set, so that measuring again on this page replaces it.
  const CSmartTarget* current = setup.GetCurrentTarget();
  return current && m_target->IsSameAs(*current, /*report=*/true);
}

// The page returns to its unmeasured state before the shot is taken: m_measured is false, the
// lists are empty and Accept is disabled. If MeasurePointing then fails, an earlier measurement
// can no longer be accepted by mistake. The chosen distance mode has to reach the caller's
// variable before the shot, because ShotFlags reads it there.
void CRadialSideshots_BS::OnMeasure() {
  if (!EnsureStationSetup(true) || !UpdateData()) return;
  m_measured = false;
  m_pointingList->DeleteAllLines();
  CResultListControl* results = GetResultList();
  if (results) results->DeleteAllLines();
  if (CPreviewMapCtrl* map = GetMapCtrl()) map->ClearPreviewAndRedraw(true);
  EnableDlgItem(kAccept, false);
  SetDefaultButton(kMeasure);
  *m_distanceModeVariable = m_distanceMode;

  CShotData raw;
  CShotData mean;
  if (!MeasurePointing(raw, mean)) return;
  m_measured = true;
  ShowPointing(raw, mean);
  ShowAcceptText();
  EnableDlgItem(kAccept, true);
  FocusDlgItem(kAccept);
  SetDefaultButton(kAccept);
  ShowOnMap(raw);
}

void CRadialSideshots_BS::ShowPointing(const CShotData& raw, const CShotData& mean) {
  const QString horizontal = HorizontalReadingLabel();
  // Both conditions are needed: a face 2 shot may carry angles only although the mode includes
  // distances, and its distance lines are then left out.
  const bool withDistance = m_distanceMode == kAnglesAndDistance && IsSet(raw.m_slopeDistance);
  AddPointingLines(*m_pointingList, raw, withDistance, IsFirstPointing(), m_setNumber > 1,
                   m_routine->GetLastDifferences());

  CResultListControl* results = GetResultList();
  if (!results) return;
  const CurrentSetup& setup = m_routine->Job().Setup();
  if (const CPointRecord* backsight = setup.BacksightRecordExists() ? setup.GetBacksightPoint() : nullptr) {
    results->AddLine(kPointLabel, backsight->GetName());
    if (!backsight->GetDescription().isEmpty()) results->AddLine(kDescription, backsight->GetDescription());
    const QString codes = backsight->GetCodesText();
    if (!codes.isEmpty()) results->AddLine(Text(kCodes) + u':', codes);
  }
  results->AddBlankLine();
  results->AddAngleLine(horizontal, raw.m_reducedHorizontalAngle);
  results->AddAngleLine(kZenithAngle, raw.m_reducedZenithAngle);
  if (withDistance) {
    results->AddDistanceLine(kSlopeDistance, raw.m_reducedSlopeDistance);
    results->AddDistanceLine(kHorizontalDistance, raw.m_horizontalDistance);
    if (IsSet(raw.m_groundHorizontalDistance))
      results->AddDistanceLine(Text(kGround) + u' ' + Text(kHorizontalDistance), raw.m_groundHorizontalDistance);
    results->AddDistanceLine(kVerticalDistance, raw.m_verticalDistance);
  }
  // On face 1 of the first set there is only one pointing, so a mean and a difference from it
  // would tell nothing.
  if (IsFace2() || m_setNumber > 1) {
    const QString meanPrefix = Text(kMeanPrefix);
    const QString difference = Text(kDifferencePrefix);
    results->AddAngleLine(meanPrefix + horizontal, mean.m_reducedHorizontalAngle);
    results->AddAngleLine(meanPrefix + Text(kZenithAngle), mean.m_reducedZenithAngle);
    if (withDistance) results->AddDistanceLine(meanPrefix + Text(kSlopeDistance), mean.m_reducedSlopeDistance);
    // The remainder keeps the difference right across north. In degrees, a reading of 359.999
    // against a mean of 0.001 differs by 359.998 when simply subtracted; the remainder by a full
    // circle is -0.002, and 0.002 is shown.
    results->AddAngleLine(
        difference + horizontal,
        std::abs(std::remainder(raw.m_reducedHorizontalAngle - mean.m_reducedHorizontalAngle, 2 * kPi)));
    results->AddAngleLine(difference + Text(kZenithAngle),
                          std::abs(raw.m_reducedZenithAngle - mean.m_reducedZenithAngle));
    if (withDistance)
      results->AddDistanceLine(difference + Text(kSlopeDistance),
                               raw.m_reducedSlopeDistance - mean.m_reducedSlopeDistance);
  }
  results->AutoSizeColumns();
}

// Drawing needs a distance as well as a direction. When only angles are measured, the horizontal
// distance of the first face 1 backsight shot stands in. If no distance is found, the method
// returns after clearing the preview, so nothing outdated stays on the map.
void CRadialSideshots_BS::ShowOnMap(const CShotData& raw) {
  CPreviewMapCtrl* map = GetMapCtrl();
  const CurrentSetup& setup = m_routine->Job().Setup();
  const CPointRecord* station = setup.GetOccupiedPoint();
  if (!map || !station) return;
  map->ClearPreviewAndRedraw(true);
  double distance =
      m_distanceMode == kAnglesAndDistance && IsSet(raw.m_slopeDistance) ? raw.m_horizontalDistance : kUnset;
  if (m_distanceMode == kAnglesOnly) {
    CShotData first;
    if (m_routine->GetFirstBacksightFace1Shot(first)) distance = first.m_horizontalDistance;
  }
  if (!IsSet(distance)) return;
  const double direction =
      mod2PI(setup.GetBacksightAzimuth() + setup.GetBacksightCircle() - raw.m_reducedHorizontalAngle);
  DrawPointingOnMap(*map, *m_routine, direction, distance, Text(kPointLabel), {});
}

// The button is disabled until a pointing was measured, and m_measured is checked here as well.
// Nothing is written to the job at this point; the Ok result only tells the caller that it may go
// on.
void CRadialSideshots_BS::OnAccept() {
  if (!EnsureStationSetup(true) || !UpdateData()) return;
  if (!m_measured) {
    MessageBoxById(kNoMeasurement);
    return;
  }
  m_pointingList->DeleteAllLines();
  if (CResultListControl* results = GetResultList()) results->DeleteAllLines();
  EndSolution(DialogResult::Ok);
}

// The mode is derived anew from the settings and written to both copies, which replaces a choice
// made in the combo box. On the first set the fixed text is showing, so it has to be rebuilt from
// the new mode.
void CRadialSideshots_BS::OnSettings() {
  CProgramSettings settings(m_routine->Job(), kSettingsPages);
  settings.DoModal();
  m_distanceMode = *m_distanceModeVariable =
      GetSettings().m_repetition.backsightDistance ? kAnglesAndDistance : kAnglesOnly;
  if (m_setNumber == 1) ShowDistanceModeChoice(false);
  LoadControls();
}

// True lets the page close. With no points in the routine it closes without a question. With 5
// points and no complete backsight set, a plain yes or no is asked, and No, the default, keeps the
// page open.
bool CRadialSideshots_BS::QueryCancel() {
  const int points = m_routine->GetPointCount();
  const int complete = m_routine->CountCompleteBacksightSets();
  if (points <= 0) return true;
  PlayFeedbackSound(FeedbackSound::Warning);
  if (complete == 0) {
    return MessageBoxTextType(FormatResourceStringValue(kStopWithoutCompleteSets, points),
                              MessageStyle::YesNo | MessageStyle::Warning | MessageStyle::SecondIsDefault) ==
           DialogResult::Yes;
  }
  // Here the labels give the buttons another meaning: Yes discards the sets and No, the default,
  // stores the complete ones. Both close the page, and only No sets m_keepCompleteSets for the
  // routine to act on. Cancel returns to the page with nothing changed.
  const DialogResult answer = MessageBoxTextWithLabels(
      FormatResourceStringValue(kStopWithCompleteSets, QString::number(points), QString::number(complete)),
      MessageStyle::YesNoCancel | MessageStyle::Warning | MessageStyle::SecondIsDefault, Text(kDiscardSets),
      Text(kStoreCompleteSets));
  if (answer == DialogResult::Cancel) return false;
  if (answer == DialogResult::No) m_routine->m_keepCompleteSets = true;
  return true;
}

}  // namespace corvane
