// The face observations of the traverse screen: pointings on either face held to the repetition tolerances, and
// stored as one shot, as rounds paired with the backsight sets of the setup, or as an angle offset.

#include <cmath>

#include "corvane/core/tolerances.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_reductions.h"
#include "corvane/document/job_repetition_records.h"
#include "corvane/document/traverse.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/ui/ensure_station_setup.h"
#include "corvane/jobdata/builders/new_trss_point.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/temporary_point_record.h"
#include "corvane/routines/ui/live_update_pause_guard.h"
#include "corvane/routines/ui/tape_offset.h"
#include "corvane/routines/ui/traverse_sideshot.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/face2_text_cleanup.h"
#include "corvane/setup/results/ui/result_list.h"
#include "corvane/setup/ui/backsight_add_set.h"
#include "framework/angles.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/list_ctrl.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"
#include "jobfile/records/observation_records.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

// The plain summary and the checkable observation list take turns on the screen:
// RefreshObservationList shows one and hides the other.
constexpr ControlId kSummary{695};
constexpr ControlId kObservations{4136};

constexpr TextId kSetupChanged{7009};
constexpr TextId kFace1First{1943};
constexpr TextId kHorizontalDifference{1584};
constexpr TextId kZenithDifference{2996};
constexpr TextId kDistanceDifference{1583};
constexpr TextId kExceedsTolerance{2786};
constexpr TextId kAcceptOrMeasureAgain{2514};
constexpr TextId kAccept{7880};
constexpr TextId kMeasureAgain{7881};
constexpr TextId kOtherTarget{7832};
constexpr TextId kFewerFace2{7866};
constexpr TextId kFewerFace1{7867};
constexpr TextId kMeasureTheOtherFace{7868};
constexpr TextId kNoFace1{7878};
constexpr TextId kTooFewBacksightSets{7872};
constexpr TextId kClearObservations{1901};
constexpr TextId kTooManyForTape{7864};
constexpr TextId kNoneForTape{7865};
constexpr TextId kTooManyForOffset{7860};
constexpr TextId kNoneForOffset{7861};
constexpr TextId kNoDistanceForOffset{7862};
constexpr TextId kSameDirection{7863};
constexpr TextId kDistancePointing{7877};
constexpr TextId kOffsetFromTarget{1782};
constexpr TextId kCircleOfOffset{3171};
constexpr TextId kFace1{7829};
constexpr TextId kFace2{7828};
constexpr TextId kNotMeasured{3906};
constexpr TextId kStoreMeasure{1781};
constexpr TextId kStoreAnglesOnly{7875};
constexpr TextId kStoreObservation{4798};
constexpr TextId kStoreAnglesOnlyMenu{7876};
constexpr TextId kStoreObservationMenu{6161};
constexpr TextId kTraverseMenu{2071};
constexpr TextId kTapeMenu{7827};
// The offset routines' names as the other menu items are worded; their titles, 1457 and 1571, are title case.
constexpr TextId kHorizontalOffsetMenu{4119};
constexpr TextId kHorizontalOffsetButton{7858};
constexpr TextId kVerticalOffsetMenu{4120};
constexpr TextId kVerticalOffsetButton{7859};
constexpr TextId kClearMenu{7857};
constexpr TextId kClearButton{7833};
constexpr TextId kAllValuesMode{7834};
constexpr TextId kAnglesOnlyMenu{4980};
constexpr TextId kAnglesOnlyButton{7836};

// The commands of the two action pickers.
constexpr int kStoreCommand = 606;
constexpr int kTraverseCommand = 454;
constexpr int kTapeCommand = 4127;
constexpr int kHorizontalOffsetCommand = 4137;
constexpr int kVerticalOffsetCommand = 4138;
constexpr int kClearCommand = 393;
constexpr int kAllValuesCommand = 4125;
constexpr int kAnglesOnlyCommand = 4129;
// The order must match the cells that RefreshObservationList passes to AddRow: eight headings for
// eight cells, the first of them left empty.
constexpr std::array kColumnHeadings{TextId{6924}, TextId{7841}, TextId{3605}, TextId{3764},
                                     TextId{3763}, TextId{7869}, TextId{7870}, TextId{7871}};

// Distance differences below this are never reported, whatever the tolerance: at a tolerance of
// zero, 0.0005 m still passes while 0.002 m does not.
constexpr double kOneMillimetre = 0.001;
constexpr int kFace2Display = 53;
/// The observing order of the pointings that the traverse screen keeps.
constexpr int kFaceObservationOrder = 9;

// Angles in radians as face 1 would read them, so that pointings of both faces can be averaged and
// compared directly.
struct Face1Reading {
  double horizontal;
  double zenith;
};

/// A face-2 pointing turned to what face 1 would read.
Face1Reading ToFace1(const CShotData& pointing) {
  // A zenith angle of up to half a turn is already a face-1 reading. Past that, the horizontal
  // angle goes back by half a turn and the zenith angle is mirrored: 200° and 270° become 20° and
  // 90°.
  if (pointing.m_zenithAngle <= kPi) return {pointing.m_horizontalAngle, pointing.m_zenithAngle};
  return {pointing.m_horizontalAngle - kPi, mod2PI(kTwoPi - pointing.m_zenithAngle)};
}

/// The entry's one pointing: face 1 if it has one, else face 2; null for neither.
const CShotData* PointingOf(const CRepSet& entry) {
  if (entry.m_foresightFace1.IsValid()) return &entry.m_foresightFace1;
  if (entry.m_foresightFace2.IsValid()) return &entry.m_foresightFace2;
  return nullptr;
}

/// The difference of an angle from a mean, after lifting one by a turn where they straddle zero.
double AlignedDifference(double mean, double angle) {
  // Both angles are copies, so the alignment does not reach the caller's values. A mean of 0.5°
  // and an angle of 359.5° give 360.5° - 359.5° = 1°, not -359°. The result is positive when the
  // angle lies below the mean.
  AlignAnglePair(mean, angle);
  return mean - angle;
}

class RunningMean {
 public:
  void Add(double value, bool isAngle) {
    if (m_count == 0) {
      m_mean = value;
    } else {
      // Without the alignment, 359° and 1° would average to 180°. With 1° lifted to 361° the mean
      // is 360°, which is the same direction as zero, so readers compare it through
      // AlignedDifference rather than by plain subtraction.
      if (isAngle) AlignAnglePair(m_mean, value);
      m_mean = (m_mean * m_count + value) / (m_count + 1);
    }
    ++m_count;
  }
  // With nothing added the mean is kUnset, not zero, so that callers can tell a missing mean from
  // a true zero.
  [[nodiscard]] double Value() const { return m_count ? m_mean : kUnset; }

 private:
  double m_mean = 0;
  int m_count = 0;
};

}  // namespace

// Each pointing becomes a set of its own with only one face filled. Faces are paired much later,
// in StoreRounds, so here the order of pointings after the first is free.
bool CTraverseSideshot::AddObservation(const CShotData& pointing) {
  CRepSet& entry = m_observations.emplace_back(GetSettings().m_repetition);
  entry.m_status = RepSetStatus::Accepted;
  entry.m_setNumber = static_cast<int>(m_observations.size());
  entry.m_measureMask = RepetitionFlag::HorizontalAngles | RepetitionFlag::ZenithAngles;
  // All the bits of kShotEverything must be present. A pointing with angles only keeps the
  // distance flag off, which leaves it out of the mean distance and bars it from
  // ChooseDistancePointing.
  if ((pointing.m_flags & kShotEverything) == kShotEverything) entry.m_measureMask |= RepetitionFlag::Distances;
  if (pointing.m_zenithAngle < kPi) {
    entry.m_foresightFace1 = pointing;
  } else {
    entry.m_foresightFace2 = pointing;
  }
  // The backsight circle is taken from the setup as it stands at this pointing, so it has to be
  // filled in before the reduction below.
  entry.m_backsightCircle = m_job.Setup().GetBacksightCircle();
  entry.m_orderType = kFaceObservationOrder;
  // Without tolerances to hold it to, a set is always accepted: only its means are wanted here.
  std::ignore = entry.ReduceForesightSet();
  return true;
}

// Means over the included pointings, with face 2 turned to face 1 first. Angles and distance are
// counted apart, so an angles-only pointing still weighs in the angles. A value that no included
// pointing measured comes back as kUnset.
CTraverseSideshot::ObservationMeans CTraverseSideshot::GetObservationMeans() const {
  RunningMean horizontal;
  RunningMean zenith;
  RunningMean distance;
  for (const CRepSet& entry : m_observations) {
    const CShotData* pointing = entry.m_included ? PointingOf(entry) : nullptr;
    if (!pointing) continue;
    if (entry.Measures(RepetitionFlag::HorizontalAngles) && entry.Measures(RepetitionFlag::ZenithAngles)) {
      const Face1Reading face1 = ToFace1(*pointing);
      horizontal.Add(face1.horizontal, true);
      zenith.Add(face1.zenith, true);
    }
    if (entry.Measures(RepetitionFlag::Distances)) distance.Add(pointing->m_slopeDistance, false);
  }
  return {horizontal.Value(), zenith.Value(), distance.Value()};
}

void CTraverseSideshot::OnMeasureObservation() {
  MeasureFaceObservation(m_anglesOnly ? ShotKind::AnglesOnly : ShotKind::FaceObservation);
}

void CTraverseSideshot::FillPickers() {
  const auto action = [](TextId menu, TextId button, int command, bool runAtOnce) {
    return CActionPickerData{LoadResourceString(menu), LoadResourceString(button), command, runAtOnce};
  };
  // The store comes first because ClearObservations returns the picker to its first action. It is
  // also the one entry not marked to run at once, and SetStoreText later finds it by its command
  // to change its wording.
  m_actionPicker.SetActions({action(kStoreMeasure, kStoreMeasure, kStoreCommand, false),
                             action(kTraverseMenu, kTraverseMenu, kTraverseCommand, true),
                             action(kTapeMenu, kTapeMenu, kTapeCommand, true),
                             {},
                             action(kHorizontalOffsetMenu, kHorizontalOffsetButton, kHorizontalOffsetCommand, true),
                             action(kVerticalOffsetMenu, kVerticalOffsetButton, kVerticalOffsetCommand, true),
                             {},
                             action(kClearMenu, kClearButton, kClearCommand, true)});
  m_modePicker.SetActions({action(kAllValuesMode, kAllValuesMode, kAllValuesCommand, false),
                           action(kAnglesOnlyMenu, kAnglesOnlyButton, kAnglesOnlyCommand, false)});
  // The flag is set here to agree with the first mode of the list; afterwards only
  // OnPickerModeChanged follows the picker.
  m_anglesOnly = false;
  // The store is the page's default action; the measuring mode is not.
  m_actionPicker.SetDefaultLook(true);
  m_modePicker.SetDefaultLook(false);
}

void CTraverseSideshot::OnPickerModeChanged(const ActionChange& change) {
  m_anglesOnly = change.now == kAnglesOnlyCommand;
  // Once pointings are held, the store is worded for the observation whatever the mode, so the
  // text needs renewing only while there are none.
  if (m_observations.empty() && change.now != change.before) SetStoreText();
}

// Pointings are only comparable under the setup they were measured from. The measuring and offset
// commands call this right after EnsureStationSetup, since that call may have led to another
// setup.
void CTraverseSideshot::ForgetObservationsOfOtherSetup() {
  if (m_observations.empty() || m_job.Setup().GetStationSetupRecordId() == m_observationSetupId) return;
  MessageBoxById(kSetupChanged);
  ClearObservations();
  m_summary->DeleteAllLines();
  RefreshObservationList();
}

// Takes one pointing, holds it to the earlier ones, and keeps it. Nothing is added to the
// observations until IsPointingAccepted agrees, so a failed shot or a cancelled question adds no
// entry.
void CTraverseSideshot::MeasureFaceObservation(ShotKind kind) {
  if (!EnsureStationSetup(true)) return RefreshSetupText();
  ForgetObservationsOfOtherSetup();
  RefreshSetupText();
  SetExistingPointCheck(true);
  if (!UpdateData()) return;

  // Counted before IsPointingAccepted, which may itself drop a lone pointing. Zero therefore means
  // that nothing was held when the command began.
  const std::size_t startingCount = m_observations.size();
  CNewTrssPoint point(m_job.Document());
  for (bool retry = true; retry;) {
    retry = false;
    // The builder is set back on every pass, so a repeated pointing does not start from the
    // rejected one.
    point.SetDefaults();
    if (!TakeShot(point, kind)) return;
    if (!IsPointingAccepted(point.m_shot, retry)) return;
  }
  AddObservation(point.m_shot);
  PlayFeedbackSound(FeedbackSound::SecondError);
  // The target is noted when none is remembered yet and stays until ClearObservations. StoreRounds
  // compares it with the target current at that time.
  if (!m_observationTarget) {
    if (const CSmartTarget* target = m_job.Setup().GetCurrentTarget()) m_observationTarget = *target;
  }
  m_observationSetupId = m_job.Setup().GetStationSetupRecordId();
  ShowAcceptedPointing(point, startingCount);
}

/// False ends the measurement; `retry` asks for another pointing.
bool CTraverseSideshot::IsPointingAccepted(const CShotData& pointing, bool& retry) {
  const InstrumentHandle instrument = iGetInstrument();
  const double zenith = pointing.m_zenithAngle;
  // The first pointing must be on face 1: a zenith angle of 270° with nothing held is turned down
  // here. Retry returns true with `retry` set, which sends the caller's loop round again; any
  // other answer ends the measurement.
  if (m_observations.empty() && zenith > kPi) {
    PlayFeedbackSound(FeedbackSound::Warning);
    iDisplayFace2TextMultiLinesEraseAll(instrument);
    iDisplayFace2TextMultiLines(instrument, 1, 5, LoadResourceString(kFace1First), kFace2Display);
    const Face2TextCleanup cleanup;
    retry = MessageBoxByIdType(kFace1First, MessageStyle::RetryCancel | MessageStyle::Warning) == DialogResult::Retry;
    return retry;
  }
  // A new face-1 pointing beside a single one starts the observation anew.
  if (m_observations.size() == 1 && zenith <= kPi) m_observations.clear();
  if (m_observations.empty()) return true;

  // The means are taken before the new pointing is added, so it is compared with the others and
  // not partly with itself.
  const ObservationMeans means = GetObservationMeans();
  const RepetitionSettings& tolerances = GetSettings().m_repetition;
  const Face1Reading face1 = ToFace1(pointing);
  QString differences;
  const auto check = [&](double mean, double value, double least, double tolerance, TextId label, auto format) {
    // A value missing on either side is not compared. If every held pointing has been unchecked,
    // all means are unset and the new pointing passes without a question.
    if (!IsSet(mean) || !IsSet(value)) return;
    const double difference = std::abs(mean - value);
    // The difference must reach the least reportable size and also exceed the tolerance; one
    // exactly at the tolerance passes. With 0.003 m allowed, 0.004 m is reported and 0.002 m is
    // not.
    if (difference >= least && difference > tolerance)
      differences += LoadResourceString(label) + format(difference) + '\n';
  };
  const auto angle = [](double radians) { return FormatAngle(radians, kSettingsDecimals); };
  // The angle check gets the aligned difference as its value and zero as its mean, because a plain
  // subtraction inside `check` would go wrong where the two angles straddle zero.
  check(0.0, IsSet(means.horizontal) ? AlignedDifference(means.horizontal, face1.horizontal) : kUnset, kOneArcSecond,
        tolerances.horizontalTolerance, kHorizontalDifference, angle);
  check(0.0, IsSet(means.zenith) ? AlignedDifference(means.zenith, face1.zenith) : kUnset, kOneArcSecond,
        tolerances.zenithTolerance, kZenithDifference, angle);
  // An angles-only pointing did not ask for a distance, so there is none to hold to the mean.
  if (pointing.Wants(kShotSlopeDistance)) {
    check(means.distance, pointing.m_slopeDistance, kOneMillimetre, tolerances.distanceTolerance, kDistanceDifference,
          [](double metres) { return FormatOffsetDistance(metres); });
  }
  if (differences.isEmpty()) return true;

  PlayFeedbackSound(FeedbackSound::Error);
  iDisplayFace2TextMultiLinesEraseAll(instrument);
  iDisplayFace2TextMultiLines(instrument, 0, 2, differences, kFace2Display);
  // Declared ahead of the message box so that it lives until the answer has been given and the
  // function returns.
  const Face2TextCleanup cleanup;
  const DialogResult answer = MessageBoxTextWithLabels(
      differences + LoadResourceString(kExceedsTolerance) + LoadResourceString(kAcceptOrMeasureAgain),
      MessageStyle::YesNoCancel | MessageStyle::Warning, LoadResourceString(kAccept),
      LoadResourceString(kMeasureAgain));
  // Yes keeps the pointing despite the differences, No asks for another one, and anything else
  // ends the measurement. No has to return true as well, since the caller looks at `retry` only
  // after a true result.
  retry = answer == DialogResult::No;
  return answer == DialogResult::Yes || retry;
}

// Shows the pointing in the summary, the result list and the map. The observation must already
// have been added, as the sizes tested here and in the refreshes below include it.
void CTraverseSideshot::ShowAcceptedPointing(CNewTrssPoint& point, std::size_t startingCount) {
  const CLocation observed = JobReductions(m_job.Document()).ComputeShotLocation(point);
  auto preview = std::make_unique<CTemporaryPointRecord>(QString(), QString(), observed);
  CResultListControl* results = GetResultList();
  if (results && startingCount == 0) results->DeleteAllLines();
  // With the first pointing the summary starts afresh; from the second on, lines are added to
  // those already there.
  if (m_observations.size() < 2) m_summary->DeleteAllLines();
  m_summary->AddTraversePointLines(*preview, point, observed);
  if (results) {
    results->AddTrssPreviewLines(point, /*withShot=*/false);
    if (preview->GetGridLocation().HasPosition()) results->AddCoordinatesLines({}, preview->GetGridLocation());
  }

  CTraverse& traverse = m_job.Traverse();
  // The traverse holds one preview at a time from here. The record is handed over only after the
  // summary and the result list have read it, because `preview` is empty after the move.
  traverse.DeletePreviewPoints();
  traverse.AddPreviewPoint(std::move(preview));
  LoadControls();
  RedrawTraverse();
  m_summary->AutoSizeColumns();
  SetStoreText();
  RefreshObservationList();
}

// Held observations take precedence over the measuring mode, so this has to be called after each
// change to either of them.
void CTraverseSideshot::SetStoreText() {
  TextId menu = m_anglesOnly ? kStoreAnglesOnlyMenu : kStoreMeasure;
  TextId button = m_anglesOnly ? kStoreAnglesOnly : kStoreMeasure;
  if (!m_observations.empty()) {
    menu = kStoreObservationMenu;
    button = kStoreObservation;
  }
  std::ignore = m_actionPicker.UpdateAction(kStoreCommand, LoadResourceString(menu), LoadResourceString(button));
}

void CTraverseSideshot::RefreshObservationList() {
  auto& list = Item<CEasyListCtrl>(kObservations);
  // A single pointing has nothing to be compared with, so the summary stays until there are two.
  const bool listed = m_observations.size() >= 2;
  ShowDlgItem(kSummary, !listed);
  ShowDlgItem(kObservations, listed);
  if (!listed) return;
  // The headings are added once, on first showing; later refreshes replace only the rows.
  if (list.GetColumnCount() == 0) {
    for (const TextId heading : kColumnHeadings) list.AddColumn(LoadResourceString(heading));
  }
  list.DeleteAllItems();
  // One set of means serves all rows, including unchecked ones: those still show how far they lie
  // from the mean of the checked pointings.
  const ObservationMeans means = GetObservationMeans();
  const QString none = LoadResourceString(kNotMeasured);
  for (const CRepSet& entry : m_observations) {
    const CShotData* pointing = PointingOf(entry);
    if (!pointing) continue;
    const Face1Reading face1 = ToFace1(*pointing);
    const bool hasDistance = entry.Measures(RepetitionFlag::Distances);
    const int row = list.AddRow({
        {},
        LoadResourceString(pointing->m_zenithAngle <= kPi ? kFace1 : kFace2),
        FormatAngle(pointing->m_horizontalAngle, kSettingsDecimals),
        FormatAngleDefault(pointing->m_zenithAngle),
        hasDistance ? FormatOffsetDistance(pointing->m_slopeDistance) : none,
        IsSet(means.horizontal) ? FormatSignedAngle(AlignedDifference(means.horizontal, face1.horizontal)) : none,
        IsSet(means.zenith) ? FormatSignedAngle(AlignedDifference(means.zenith, face1.zenith)) : none,
        hasDistance && IsSet(means.distance) ? FormatDistanceDecimals(means.distance - pointing->m_slopeDistance, 3)
                                             : none,
    });
    list.SetCheck(row, entry.m_included);
  }
}

void CTraverseSideshot::OnObservationListClick(const Command& command) {
  // The row serves directly as the index into m_observations, so the list must keep the entries'
  // order with one row for each.
  if (command.row < 0 || command.row >= static_cast<int>(m_observations.size())) return;
  m_observations[command.row].m_included = Item<CEasyListCtrl>(kObservations).GetCheck(command.row);
  // Including or leaving out one pointing moves the means, so every row is rebuilt. That deletes
  // the clicked row too, hence the scroll back to it afterwards.
  RefreshObservationList();
  Item<CEasyListCtrl>(kObservations).EnsureVisible(command.row);
}

// Resets the pointings together with the target and setup remembered for them. The summary and the
// list are left to the callers, which refresh them where needed.
void CTraverseSideshot::ClearObservations() {
  m_observations.clear();
  m_observationTarget.reset();
  m_observationSetupId = {};
  SetStoreText();
  m_actionPicker.ResetToFirst();
}

void CTraverseSideshot::OnClear() {
  // Only two or more pointings are worth a question; a single one is cleared at once.
  if (m_observations.size() > 1 &&
      MessageBoxByIdType(kClearObservations, MessageStyle::YesNo | MessageStyle::Question) != DialogResult::Yes) {
    return;
  }
  m_summary->DeleteAllLines();
  m_job.Traverse().DeletePreviewPoints();
  ClearObservations();
  RefreshObservationList();
}

// Stores the one face-1 pointing as an ordinary sideshot. At least one observation must be held,
// because front() is taken unchecked. Both angles are required, a distance is not.
void CTraverseSideshot::StoreSingleObservation() {
  const CShotData& pointing = m_observations.front().m_foresightFace1;
  if (!pointing.IsValid() || !IsSet(pointing.m_horizontalAngle) || !IsSet(pointing.m_zenithAngle)) return;
  CNewTrssPoint point(m_job.Document());
  PrepareShot(point, ShotKind::Sideshot);
  // PrepareShot comes first, so that the measured pointing replaces whatever shot it left in the
  // builder.
  point.m_shot = pointing;
  if (!JobPointStore(m_job.Document()).PromptForPointData(point)) return;
  m_descriptionText = point.m_description;
  if (!StoreBuiltPoint(point)) return;
  RefreshAfterStore();
  ClearObservations();
}

// Sorts the included pointings by face and gathers the backsights to go with them. True means
// equal numbers of face-1 and face-2 pointings, at least one of each, and at least as many
// backsights on either face, so StoreRounds can index all four lists by the round.
bool CTraverseSideshot::CollectRounds(std::vector<const CRepSet*>& face1, std::vector<const CRepSet*>& face2,
                                      std::vector<const CRepSet*>& backsightFace1,
                                      std::vector<const CRepSet*>& backsightFace2) const {
  const auto sortBacksights = [&](const CRepSet& set) {
    if (!set.m_included) return;
    if (set.m_backsightFace1.IsValid()) backsightFace1.push_back(&set);
    if (set.m_backsightFace2.IsValid()) backsightFace2.push_back(&set);
  };
  for (const CRepSet& entry : m_observations) {
    if (!entry.m_included) continue;
    if (entry.m_foresightFace1.IsValid()) face1.push_back(&entry);
    if (entry.m_foresightFace2.IsValid()) face2.push_back(&entry);
    sortBacksights(entry);
  }
  if (face1.size() != face2.size()) {
    MessageBoxText(Format("%1 %2", LoadResourceString(face2.size() < face1.size() ? kFewerFace2 : kFewerFace1),
                          LoadResourceString(kMeasureTheOtherFace)));
    return false;
  }
  if (face1.empty()) {
    MessageBoxById(kNoFace1);
    return false;
  }
  // The setup's own backsight sets come after those found in the observations, so the latter are
  // used up first.
  for (const CRepSet& set : m_job.Setup().GetBacksightSets().sets) sortBacksights(set);
  if (backsightFace1.size() != backsightFace2.size()) return false;
  // Surplus backsights are allowed: two rounds with three backsight pairs use the first two pairs.
  if (backsightFace1.size() >= face1.size()) return true;
  const QString question = FormatResourceStringValue(kTooFewBacksightSets, static_cast<int>(face1.size()),
                                                     static_cast<int>(backsightFace1.size()));
  if (MessageBoxTextType(question, MessageStyle::YesNo | MessageStyle::Question) == DialogResult::Yes) {
    const CurrentSetup& setup = m_job.Setup();
    const CPointRecord* backsight = setup.BacksightRecordExists() ? setup.GetBacksightPoint() : nullptr;
    CStationSetupBacksight_AddSet addSet(m_job, backsight ? backsight->GetName() : QString(), backsight ? 1 : 0);
    addSet.DoModal();
  }
  // The result is false even after sets have been added. The pointers gathered above were taken
  // before the dialog ran, so the next store collects them anew.
  return false;
}

void CTraverseSideshot::StoreRounds() {
  RefreshSetupText();
  SetExistingPointCheck(true);
  if (!UpdateData()) return;
  // All rounds are stored under the current target, so it must match the one that the pointings
  // were measured to. The test is skipped when either of them is absent.
  if (m_observationTarget && m_job.Setup().GetCurrentTarget() &&
      !m_job.Setup().GetCurrentTarget()->IsSameAs(*m_observationTarget, false)) {
    PlayFeedbackSound(FeedbackSound::Warning);
    MessageBoxTextType(FormatResourceStringValue(kOtherTarget, m_observationTarget->m_strName), MessageStyle::Error);
    return;
  }
  CNewTrssPoint point(m_job.Document());
  PrepareShot(point, ShotKind::Sideshot);
  std::vector<const CRepSet*> face1, face2, backsightFace1, backsightFace2;
  // The rounds are checked before the user is asked for point data, so nobody fills that in for an
  // incomplete observation.
  if (!CollectRounds(face1, face2, backsightFace1, backsightFace2)) return;
  if (!JobPointStore(m_job.Document()).PromptForPointData(point)) return;
  m_summary->DeleteAllLines();
  m_descriptionText = point.m_description;

  CCorvaneDoc& document = m_job.Document();
  const CSmartTarget* target = m_job.Setup().GetCurrentTarget();
  if (!target) return;
  // The backsights already have observation records, so a round refers to the first one of the
  // wanted type. An empty id results when the set has none.
  const auto firstOfType = [&](const CRepSet& set, RepetitionShotType type) {
    for (const CDbId& id : set.m_observationIds) {
      const auto* observation = document.FindRecord<CSurveyFileRecordRepetitionObservation>(id);
      if (observation && observation->m_shotType == type) return id;
    }
    return CDbId();
  };
  CRepSetList rounds;
  // Rounds pair by position: the first face-1 pointing goes with the first face-2 pointing and the
  // first backsight on either face, whatever order they were measured in.
  for (std::size_t index = 0; index < face1.size(); ++index) {
    CRepSet& round = rounds.emplace_back(GetSettings().m_repetition);
    round.m_measureMask = face1[index]->m_measureMask;
    round.m_foresightFace1 = face1[index]->m_foresightFace1;
    round.m_foresightFace2 = face2[index]->m_foresightFace2;
    round.m_backsightFace1 = backsightFace1[index]->m_backsightFace1;
    round.m_backsightFace2 = backsightFace2[index]->m_backsightFace2;
    // The foresight observations are stored first because the set record written below refers to
    // them by id.
    round.m_observationIds = {JobRepetitionRecords(document).StoreRepetitionObservation(
                                  round.m_foresightFace1, RepetitionShotType::ForesightFace1, *target),
                              JobRepetitionRecords(document).StoreRepetitionObservation(
                                  round.m_foresightFace2, RepetitionShotType::ForesightFace2, *target),
                              firstOfType(*backsightFace1[index], RepetitionShotType::BacksightFace1),
                              firstOfType(*backsightFace2[index], RepetitionShotType::BacksightFace2)};
    // Without tolerances to hold it to, a set is always accepted: only its means are wanted for the stored set.
    std::ignore = round.ReduceForesightSet();
    round.m_setNumber = static_cast<int>(index + 1);
    round.m_status = RepSetStatus::Accepted;
    round.m_setRecordId = JobRepetitionRecords(document).StoreRepetitionSet(round);
    if (!round.m_setRecordId) return;
  }
  // The builder only points at this local list, so the list must stay alive and unchanged until
  // StoreBuiltPoint has returned.
  point.m_setObservations = &rounds;
  point.m_fromSetObservations = true;
  point.m_shot = CShotData(kShotEverything);
  if (!MeanOfRepSets(rounds, point.m_shot)) return;
  if (!StoreBuiltPoint(point)) return;
  // This record refers to the point's set record, whose id nothing here assigns before
  // StoreBuiltPoint, so it can only follow the point.
  if (!JobRepetitionRecords(document).StoreRepetitionRadial(RepetitionType::UnequalSets, {point.m_setRecordId})) return;
  RefreshAfterStore();
  ClearObservations();
  RefreshObservationList();
}

// Finds the one face-1 pointing with a distance that a tape or angle offset starts from, or
// reports why there is none. The result points into m_observations and is good only until they
// change.
const CRepSet* CTraverseSideshot::ChooseDistancePointing(TextId tooMany, TextId none) const {
  const CRepSet* chosen = nullptr;
  // A lone pointing counts whether it is checked or not, since the list with the check boxes is
  // not shown for it.
  if (m_observations.size() == 1) {
    if (m_observations.front().m_foresightFace1.IsValid()) chosen = &m_observations.front();
  } else {
    for (const CRepSet& entry : m_observations) {
      if (!entry.m_included) continue;
      const bool moreThanFace1 =
          entry.m_foresightFace2.IsValid() || entry.m_backsightFace1.IsValid() || entry.m_backsightFace2.IsValid();
      // A second included pointing, or any included one on face 2, makes the choice ambiguous. Of
      // three pointings, two must be unchecked first.
      if (chosen || moreThanFace1) {
        MessageBoxById(tooMany);
        return nullptr;
      }
      chosen = &entry;
    }
  }
  if (!chosen) {
    MessageBoxById(none);
    return nullptr;
  }
  if (!chosen->Measures(RepetitionFlag::Distances) || !IsSet(chosen->m_foresightFace1.m_slopeDistance)) {
    MessageBoxById(kNoDistanceForOffset);
    return nullptr;
  }
  return chosen;
}

void CTraverseSideshot::OnTape() {
  if (!UpdateData()) return;
  const CRepSet* entry = ChooseDistancePointing(kTooManyForTape, kNoneForTape);
  if (!entry) return;
  // A copy, so that the reduction does not alter the held observation, which survives if the
  // dialog is cancelled.
  CShotData shot = entry->m_foresightFace1;
  // The tape's offset point is stored from the raw shot; one that the setup cannot reduce shows no values.
  std::ignore = m_job.Setup().ReduceShot(shot);
  TrSs_TapeIn tape(m_job, *this, shot, m_pointName);
  if (tape.DoModal() != DialogResult::Ok) return;
  ClearObservations();
  m_summary->DeleteAllLines();
  RefreshObservationList();
  // The tape dialog was given this name for its point, so the row moves on and the member is read
  // back from it to stay in step.
  m_pointRow.ProposeNextFreeName();
  m_pointName = m_pointRow.GetPointName();
}

// Combines the distance of a held pointing with one angle of a second pointing: the horizontal
// angle or the zenith angle, as the flag says.
void CTraverseSideshot::MeasureAngleOffset(bool horizontal) {
  if (!EnsureStationSetup(true)) return RefreshSetupText();
  ForgetObservationsOfOtherSetup();
  RefreshSetupText();
  SetExistingPointCheck(true);
  if (!UpdateData()) return;
  const CRepSet* entry = ChooseDistancePointing(kTooManyForOffset, kNoneForOffset);
  if (!entry) return;
  // Copied before the next shot is taken, so the later steps do not depend on the entry staying in
  // place.
  const CShotData distancePointing = entry->m_foresightFace1;

  CNewOffsetAnglePoint point(m_job.Document());
  if (!TakeShot(point, ShotKind::OffsetPointing)) return;
  double firstHorizontal = distancePointing.m_horizontalAngle;
  double secondHorizontal = point.m_shot.m_horizontalAngle;
  double firstZenith = distancePointing.m_zenithAngle;
  double secondZenith = point.m_shot.m_zenithAngle;
  // Aligned so that 359.999° and 0.001° count as 0.002° apart rather than almost a full turn.
  AlignAnglePair(firstHorizontal, secondHorizontal);
  AlignAnglePair(firstZenith, secondZenith);
  const RepetitionSettings& tolerances = GetSettings().m_repetition;
  // Refused only when both angles agree within their tolerances; a difference in one of them is
  // enough to go on.
  if (std::abs(firstHorizontal - secondHorizontal) < tolerances.horizontalTolerance &&
      std::abs(firstZenith - secondZenith) < tolerances.zenithTolerance) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxByIdType(kSameDirection, MessageStyle::Error);
    return;
  }
  // The builder's shot is about to be replaced by the distance pointing, so the second pointing is
  // saved first. Only its one wanted angle goes back in, and kUnset marks the other as not used.
  const CShotData second = point.m_shot;
  point.m_shot = distancePointing;
  point.m_shot.m_flags = kShotEverything;
  point.m_offsetHorizontalAngle = horizontal ? second.m_horizontalAngle : kUnset;
  point.m_offsetZenithAngle = horizontal ? kUnset : second.m_zenithAngle;
  m_descriptionText = point.m_description;

  CPointRecord* stored = StoreBuiltPoint(point);
  if (!stored) return;
  CResultListControl* results = GetResultList();
  if (results) {
    results->DeleteAllLines();
    results->AddLine(kDistancePointing);
    results->AddAngleLine(TextId{1376}, point.m_shot.m_reducedHorizontalAngle);
    results->AddAngleLine(TextId{1214}, point.m_shot.m_reducedZenithAngle);
    results->AddDistanceLine(TextId{2063}, point.m_shot.m_reducedSlopeDistance);
    results->AddBlankLine();
    if (horizontal) {
      const CLocation target = m_job.Setup().GetShotLocation(point.m_shot);
      // The offset is the horizontal distance from the sighted target to the stored point, and
      // serves as a radius for the circle: 0.25 m gives a circumference of about 1.571 m.
      const double offset = target.HorizontalDistanceTo(stored->GetGridLocation());
      results->AddDistanceLine(kOffsetFromTarget, offset);
      results->AddDistanceLine(kCircleOfOffset, kTwoPi * offset);
      results->AddBlankLine();
    }
    results->AddPointLines(*stored);
  }
  RefreshAfterStore();
  ClearObservations();
  RefreshObservationList();
}

}  // namespace corvane
