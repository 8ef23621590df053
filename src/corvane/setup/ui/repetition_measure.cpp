/*
 * Measures repetition sets of backsight and foresight shots and appends them to the caller's list.
 * RepetitionMeasure builds the order of operations, walks through it once for each set and lets
 * MeasureShot take each pointing; ReduceRepSet then decides whether the set is accepted, measured
 * again or ends the run. A Run carries the face, the progress window and the first direction to
 * each target from shot to shot, and CheckAngle compares later shots with those directions. The
 * public functions at the end choose the order and the values to measure, and go back to the
 * foresight target afterwards.
 */
#include "corvane/setup/ui/repetition_measure.h"

#include <cmath>
#include <memory>
#include <numbers>

#include "corvane/document/job_document.h"
#include "corvane/document/job_repetition_records.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/unit_names.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/robotic/remote_control_cycle.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/observation_order.h"
#include "corvane/setup/station_readings.h"
#include "corvane/setup/ui/repetition_dialogs.h"
#include "corvane/setup/ui/repetition_shots.h"
#include "framework/angles.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

constexpr TextId kSetTitle{1942};
constexpr TextId kFace2Word{2679};
constexpr TextId kMeasureBacksight{2994};
constexpr TextId kMeasureForesight{2097};
constexpr TextId kTurnTelescope{3139};
constexpr TextId kBacksightWord{1687};
constexpr TextId kForesightWord{3598};
constexpr TextId kFace1Short{2380};
constexpr TextId kFace2Short{3616};
constexpr TextId kShotFailed{2515};
constexpr TextId kAngleMoved{1941};
constexpr TextId kBacksightTarget{1384};
constexpr TextId kForesightTarget{2243};
constexpr TextId kCheckPointing{2678};
constexpr TextId kAcceptOrRepeat{2514};
constexpr TextId kKeepOneSet{3351};
constexpr TextId kKeepSets{2775};
constexpr TextId kNotBackOnFace1{2836};

/// A pointing that strays this far from the first to the same target is put to the surveyor.
constexpr double kLargestAngleChange = std::numbers::pi / 180;
/// The orders that measure one target on both faces before the other: the backsight first, or the foresight first.
constexpr int kBacksightOnBothFacesFirst = 2;
constexpr int kForesightOnBothFacesFirst = 3;
/// The order in which a set is measured on the second face.
constexpr int kBothFacesAfterEachOther = 6;

bool Can(InstCaps capability) {
  return iGetCaps(iGetInstrument(), capability) != 0;
}

/// The direction to one of the two targets, once a run has measured it.
struct Reference {
  double circle = kUnset;
  double zenith = kUnset;
  // Stays false for a direction taken from the setup or from the first pointing. Such a direction
  // is good enough to turn to, but CheckAngle does not compare with it.
  bool measured = false;

  [[nodiscard]] bool IsSet() const { return corvane::IsSet(circle) && corvane::IsSet(zenith); }
};

/// What one run carries from shot to shot.
struct Run {
  std::unique_ptr<CRepetitionShotsProgress> progress;
  Reference backsight;
  Reference foresight;
  Face face = Face::One;
  int orderType = 0;
  bool stopped = false;

  // Asking also pumps the window's messages. Without a progress window the answer is false, and
  // the run can be stopped from the other dialogs alone.
  [[nodiscard]] bool IsClosed() const { return progress && progress->PumpAndCheckClosed(); }
};

RepetitionShotType SlotType(bool backsight, Face face) {
  if (backsight) return face == Face::One ? RepetitionShotType::BacksightFace1 : RepetitionShotType::BacksightFace2;
  return face == Face::One ? RepetitionShotType::ForesightFace1 : RepetitionShotType::ForesightFace2;
}

// The reference points into the set, so assigning to it fills that set's slot. The choice must
// match SlotType, which names the same shot for the stored record.
CShotData& Slot(CRepSet& set, bool backsight, Face face) {
  if (backsight) return face == Face::One ? set.m_backsightFace1 : set.m_backsightFace2;
  return face == Face::One ? set.m_foresightFace1 : set.m_foresightFace2;
}

/// The turned angle between backsight and foresight against that of the first shots of the run; true to keep it.
std::optional<bool> CheckAngle(const Run& run, const CShotData& shot, bool backsight) {
  // The first shot to each target has nothing to be compared with, and an order that sights a
  // single target is not checked at all.
  if (!run.backsight.measured || !run.foresight.measured) return true;
  // The difference is brought into one turn: a foresight at 20° and a backsight at 350° make 30°,
  // not -330°.
  double first = mod2PI(run.foresight.circle - run.backsight.circle);
  // The new shot replaces its own side of the angle, while the other side stays the first shot of
  // the run. With a backsight at 10° and a foresight at 100°, a new foresight at 101.5° gives
  // 91.5° against 90°, which is put to the surveyor; one at 100.4° is kept without a question.
  double now = backsight ? mod2PI(run.foresight.circle - shot.m_reducedHorizontalAngle)
                         : mod2PI(shot.m_reducedHorizontalAngle - run.backsight.circle);
  AlignAnglePair(first, now);
  const double change = std::abs(first - now);
  if (change < kLargestAngleChange) return true;
  PlayFeedbackSound(FeedbackSound::Error);
  CRepetitionShotsRetry retry;
  retry.m_showAccept = true;
  retry.m_text = FormatResourceStringValue(kAngleMoved, FormatAngle(change, kSettingsDecimals), GetAngleUnitName(),
                                           LoadResourceString(backsight ? kBacksightTarget : kForesightTarget)) +
                 LoadResourceString(kCheckPointing) + LoadResourceString(kAcceptOrRepeat);
  switch (retry.DoModal()) {
    case DialogResult::Ok:
      return true;
    case DialogResult::Retry:
      return false;
    default:
      // No value means stop, as distinct from false, which means measure the shot again.
      return std::nullopt;
  }
}

/// The remote control measures face two where face one found the target, with the distance of this set's face-one
/// shot to it.
void HandOverFaceOneDistance(const CShotData& faceOne) {
  // Nothing is handed over when this set has no face-one distance, as when angles alone are
  // measured.
  if (IsSet(faceOne.m_slopeDistance)) SetExpectedTargetDistance(faceOne.m_slopeDistance);
}

/// What the instrument is told of the shot to come. In the first set, the target that an order measures on both
/// faces before the other is found on face 2 again by the instrument; the other is pointed at by the surveyor.
InstRepetition RepetitionStatus(const Run& run, int setIndex, bool backsight, bool automatic) {
  // Without automatic measuring the status is Running for each shot. With it, face 2 of the first
  // set under order 2 gives Automatic for the backsight and Running for the foresight; order 3
  // gives the reverse.
  if (!automatic) return InstRepetition::Running;
  if (setIndex == 0 && run.face == Face::Two) {
    if (run.orderType == kForesightOnBothFacesFirst)
      return backsight ? InstRepetition::Running : InstRepetition::Automatic;
    if (run.orderType == kBacksightOnBothFacesFirst || run.orderType == kBothFacesAfterEachOther)
      return backsight ? InstRepetition::Automatic : InstRepetition::Running;
  }
  return InstRepetition::Automatic;
}

/// One shot of a set; false when the run is to stop.
bool MeasureShot(CCorvaneDoc& job, Run& run, CRepSet& set, int setIndex, int count, bool backsight, bool faceChange,
                 RepetitionFlags measured, const QString& targetName) {
  CurrentSetup& setup = job.GetCurrentSetup();
  // The target is switched before anything else, because the shot is later stored with the setup's
  // current target.
  [[maybe_unused]] const bool switched = backsight ? setup.UseBacksightTarget() : setup.RestoreForesightTarget();
  if (run.progress) run.progress->SetState(CRepetitionShotsProgress::State::Turning);
  Reference& reference = backsight ? run.backsight : run.foresight;
  // For the backsight, a turning instrument on a remote link gets the direction together with the
  // shot command below, so it is not turned separately here.
  const bool turnsByItself = backsight && Can(InstCaps::CanTurn) && Can(InstCaps::RemoteLink);
  if (reference.IsSet() && !turnsByItself &&
      TurnToFace(run.progress.get(), run.face, reference.circle, reference.zenith)) {
    // Once the instrument has turned itself to the face, the prompt must not ask the surveyor to
    // turn the telescope.
    faceChange = false;
    LockOnTarget(run.progress.get(), run.face, setIndex);
  }

  const bool remote = Can(InstCaps::RemoteControl);
  RepetitionShotRequest request;
  request.face = run.face;
  request.backsight = backsight;
  request.faceChange = faceChange;
  request.prompt = (faceChange ? LoadResourceString(kTurnTelescope) : QString()) +
                   LoadResourceString(backsight ? kMeasureBacksight : kMeasureForesight);
  request.caption = remote
                        ? Format("%s %s", LoadResourceString(backsight ? kBacksightWord : kForesightWord),
                                 LoadResourceString(run.face == Face::One ? kFace1Short : kFace2Short))
                        : FormatResourceStringValue(kSetTitle, setIndex + 1, count,
                                                    run.face == Face::Two ? LoadResourceString(kFace2Word) : QString());
  const CPointRecord* backsightPoint = setup.BacksightRecordExists() ? setup.GetBacksightPoint() : nullptr;
  request.targetName = backsight ? (backsightPoint ? backsightPoint->GetName() : QString()) : targetName;
  std::uint32_t wanted = 0;
  if (measured.testFlag(RepetitionFlag::HorizontalAngles)) wanted |= kShotHorizontalAngle;
  if (measured.testFlag(RepetitionFlag::ZenithAngles)) wanted |= kShotZenithAngle;
  if (measured.testFlag(RepetitionFlag::Distances)) wanted |= kShotDistances;

  const bool automatic = GetSettings().m_repetition.automatic;
  // Each pass takes one attempt; a retry or a refused angle comes back here, and a kept shot or a
  // stop leaves the function.
  for (;;) {
    if (run.IsClosed()) return false;
    iSetRepStatus(RepetitionStatus(run, setIndex, backsight, automatic));
    LockOnTarget(run.progress.get(), run.face, setIndex);
    if (!automatic && run.face == Face::Two) HandOverFaceOneDistance(Slot(set, backsight, Face::One));
    // The first shot to a target is left to the surveyor even in automatic mode, because there is
    // no measured direction yet to find it again by.
    request.automatic = automatic && reference.measured && Can(InstCaps::CanTurn) && Can(InstCaps::AutoLock);
    if (run.progress) {
      run.progress->SetAutomatic(request.automatic);
      run.progress->SetState(CRepetitionShotsProgress::State::Measuring);
    }
    // Each attempt gets a fresh record, so nothing of a refused shot is carried over.
    CShotData shot(wanted);
    if (turnsByItself && reference.IsSet()) {
      double circle = reference.circle;
      double zenith = reference.zenith;
      // A zenith beyond π belongs to face 2. A reference at π/2 while face 2 is due therefore gets
      // converted; the copies are changed, and the reference keeps its own face.
      if ((run.face == Face::Two) != (zenith > std::numbers::pi)) ToOtherFace(circle, zenith);
      // A shot that was taken but cannot be reduced counts as failed too, since CheckAngle needs
      // the reduced angle.
      if (!iTakeBackSightPointShot(iGetInstrument(), circle, zenith, shot) || !setup.ReduceShot(shot)) {
        PlayFeedbackSound(FeedbackSound::Error);
        CRepetitionShotsRetry retry;
        retry.m_text = LoadResourceString(kShotFailed);
        if (retry.DoModal() == DialogResult::Retry) continue;
        return false;
      }
    } else if (!TakeRepetitionShot(setup, run.progress.get(), shot, request)) {
      return false;
    }
    // The surveyor may have closed the window while the shot was under way, and then it is not
    // stored.
    if (run.IsClosed()) return false;
    const std::optional<bool> keep = CheckAngle(run, shot, backsight);
    if (!keep) return false;
    if (!*keep) {
      // The telescope may have been moved since, so the instrument is sent back to the reference
      // before the next attempt.
      if (reference.IsSet() && !turnsByItself)
        TurnToFace(run.progress.get(), run.face, reference.circle, reference.zenith);
      continue;
    }
    // Such an instrument's face-2 zenith is no reading of its own, and would only repeat face 1 in the means.
    if (run.face == Face::Two && Can(InstCaps::ZenithNotCompared)) shot.m_zenithAngle = kUnset;
    Slot(set, backsight, run.face) = shot;
    // The shot is stored at once, before the set as a whole is judged, and the set keeps its id.
    set.m_observationIds.push_back(JobRepetitionRecords(job).StoreRepetitionObservation(
        shot, SlotType(backsight, run.face), *setup.GetCurrentTarget()));
    // The first shot alone becomes the reference. If later ones replaced it, a slow drift would
    // pass CheckAngle unnoticed.
    if (!reference.measured) reference = {shot.m_reducedHorizontalAngle, shot.m_reducedZenithAngle, true};
    return true;
  }
}

/// Where the backsight is seen from the station, as far as the setup tells.
Reference BacksightReference(const CurrentSetup& setup) {
  if (const std::optional<CircleAndZenith> readings = GetBacksightReadings(setup))
    return {readings->circle, readings->zenith, false};
  const double circle = setup.GetBacksightCircle();
  // Without readings to the point, the circle is used with a level sight. An unset circle leaves
  // both values unset, so IsSet is false and no turn is tried.
  return {circle, IsSet(circle) ? std::numbers::pi / 2 : kUnset, false};
}

bool KeepStoppedRun(const CRepSetList& measured) {
  const auto completed = std::ranges::count_if(measured, &CRepSet::IsAccepted);
  // With no accepted set there is nothing to keep, and the question is not asked.
  if (completed == 0) return false;
  const QString question = completed == 1 ? LoadResourceString(kKeepOneSet)
                                          : FormatResourceStringValue(kKeepSets, static_cast<int>(completed));
  return MessageBoxTextType(question, MessageStyle::YesNo) == DialogResult::Yes;
}

}  // namespace

bool RepetitionMeasure(CCorvaneDoc& job, CRepSetList& sets, int count, RepetitionFlags measured, int orderType,
                       const QString& targetName, const CRepSetList* earlier) {
  // With nothing to measure the run counts as done, without a window or a word to the instrument.
  if (!measured) return true;
  Run run;
  run.orderType = orderType;
  run.progress = std::make_unique<CRepetitionShotsProgress>();
  // The run goes on without the window when it cannot be opened, which is why each use of
  // `progress` is guarded.
  if (!run.progress->OpenProgress(orderType, count, measured.toInt())) run.progress.reset();
  const std::vector<RepSetOp> order =
      BuildObservationOrder(orderType, measured, GetSettings().m_repetition.reverseDistance);
  if (run.progress) run.progress->SetState(CRepetitionShotsProgress::State::Measuring);
  // The direction in which the instrument points at the start is taken as the foresight, so the
  // run can turn back to it. Keyed-in readings have no telescope to ask.
  if (!Can(InstCaps::KeyedIn)) {
    CShotData pointing(kShotAngles);
    if (iTakeShot(iGetInstrument(), pointing))
      run.foresight = {pointing.m_horizontalAngle, pointing.m_zenithAngle, false};
    run.backsight = BacksightReference(job.GetCurrentSetup());
  }
  const int before = static_cast<int>(sets.size());
  CRepSetList measuredSets;
  RepSetStatus carried = RepSetStatus::New;

  // The index moves on when a set is accepted, so a rejected set is measured again under the same
  // index and number, and the list may grow longer than `count`.
  for (int setIndex = 0; setIndex < count && !run.stopped;) {
    if (run.IsClosed()) {
      run.stopped = true;
      break;
    }
    if (run.progress) {
      run.progress->ShowStep(setIndex, 0);
      run.progress->SetState(CRepetitionShotsProgress::State::Reducing);
    }
    CRepSet set(GetSettings().m_repetition);
    // Earlier sets are matched by index; when there are fewer of them than sets to measure, the
    // rest start without one.
    const CRepSet* previous = earlier && setIndex < static_cast<int>(earlier->size()) ? &(*earlier)[setIndex] : nullptr;
    const bool takesEarlier = previous && IsSet(previous->m_backsightFace1.m_horizontalAngle) &&
                              IsSet(previous->m_backsightFace2.m_horizontalAngle);
    // These are starting values, which MeasureShot overwrites for each shot in the order. A target
    // that the order leaves out keeps them: an order of foresights alone keeps the backsight at 0
    // and π, half a turn apart as two faces are, or at the earlier set's angles.
    set.m_backsightFace1.m_horizontalAngle = takesEarlier ? previous->m_backsightFace1.m_horizontalAngle : 0;
    set.m_backsightFace2.m_horizontalAngle =
        takesEarlier ? previous->m_backsightFace2.m_horizontalAngle : std::numbers::pi;
    set.m_foresightFace1.m_horizontalAngle = 0;
    set.m_foresightFace2.m_horizontalAngle = std::numbers::pi;

    bool faceChange = false;
    // The window has a row for each pointing only, so the changes of face and target between them count for none.
    int pointingsTaken = 0;
    for (std::size_t step = 0; step < order.size(); ++step) {
      if (run.IsClosed()) {
        run.stopped = true;
        break;
      }
      if (run.progress) run.progress->ShowStep(setIndex, pointingsTaken);
      const RepSetOp op = order[step];
      const bool firstOfSet = step == 0;
      // A set that ended on face 2 is followed by a turn back to face 1 at the next set's first
      // step. Under order 6 each later set starts with a change, so after a set that ended on face
      // 1 the next starts on face 2. The conditions are joined so that one step changes the face
      // once.
      if (op == RepSetOp::ChangeFace || (firstOfSet && run.face == Face::Two) ||
          (orderType == kBothFacesAfterEachOther && firstOfSet && setIndex > 0)) {
        run.face = run.face == Face::One ? Face::Two : Face::One;
        faceChange = true;
      }
      // `faceChange` stays true past these steps, so the next shot still asks for the telescope to
      // be turned.
      if (op == RepSetOp::ChangeFace || op == RepSetOp::ChangeTarget) continue;
      if (!MeasureShot(job, run, set, setIndex, count, op == RepSetOp::BacksightShot, faceChange, measured,
                       targetName)) {
        run.stopped = true;
        break;
      }
      ++pointingsTaken;
      faceChange = false;
    }
    if (run.progress) {
      run.progress->SetState(CRepetitionShotsProgress::State::Reducing);
      run.progress->ShowStep(setIndex, pointingsTaken);
    }
    set.m_status = carried;
    set.m_orderType = orderType;
    set.m_measureMask = measured;
    // Numbers go on from the sets the caller already had: with two in the list, the first new set
    // is number 3.
    set.m_setNumber = setIndex + before + 1;
    // An unfinished set is recorded as cancelled with an empty mask and is not reduced, because
    // some of its shots are missing.
    if (run.stopped) {
      set.m_status = RepSetStatus::Cancelled;
      set.m_measureMask = {};
      measuredSets.push_back(set);
      break;
    }
    set.m_backsightCircle = job.GetCurrentSetup().GetBacksightCircle();
    switch (set.ReduceRepSet(set.m_backsightCircle, RepSetCheck{GetSettings().m_repetition, AskAboutSet})) {
      case RepSetVerdict::Accept:
        set.m_status = RepSetStatus::Accepted;
        carried = RepSetStatus::New;
        ++setIndex;
        break;
      case RepSetVerdict::Stop:
        run.stopped = true;
        set.m_status = RepSetStatus::Cancelled;
        set.m_measureMask = {};
        carried = RepSetStatus::New;
        break;
      case RepSetVerdict::MeasureAgain:
        // The rejected set stays in the list with an empty mask beside the one that replaces it.
        set.m_status = carried = RepSetStatus::Rejected;
        set.m_measureMask = {};
        break;
    }
    measuredSets.push_back(set);
  }
  // The loop is left by its condition or by a break, not by a return, so the instrument's status
  // is reset after each run that got this far.
  iSetRepStatus(InstRepetition::None);

  const bool completedAll = !run.stopped;
  const bool keep = completedAll || KeepStoppedRun(measuredSets);
  // When the run stops before any set is accepted, the attempts are still handed to the caller,
  // though the result is false. If sets were accepted and the surveyor declines them, nothing is
  // added.
  const bool stoppedInFirstSet = run.stopped && std::ranges::none_of(measuredSets, &CRepSet::IsAccepted);
  if (keep || stoppedInFirstSet) {
    for (CRepSet& set : measuredSets) sets.push_back(std::move(set));
  }

  if (run.progress) run.progress->SetState(CRepetitionShotsProgress::State::Turning);
  // The turn is tried from either face, so that the instrument ends on the foresight; the message
  // appears when it fails with the telescope still on face 2.
  if (run.foresight.IsSet() && !TurnToFace(run.progress.get(), Face::One, run.foresight.circle, run.foresight.zenith) &&
      run.face == Face::Two)
    MessageBoxById(kNotBackOnFace1);
  const bool automatic = GetSettings().m_repetition.automatic;
  // The window is closed before the sound and before following the target, so it does not outlast
  // the measuring.
  run.progress.reset();
  if (automatic && completedAll) PlayFeedbackSound(FeedbackSound::Success);
  FollowTarget();
  return keep;
}

namespace {

constexpr RepetitionFlags kEveryValue =
    RepetitionFlag::HorizontalAngles | RepetitionFlag::ZenithAngles | RepetitionFlag::Distances;

bool EndOnForesight(CCorvaneDoc& job, bool measured) {
  // The measuring has finished by the time this runs, as its result is an argument. The target is
  // thus restored after a stopped run too, and the result passes through unchanged.
  [[maybe_unused]] const bool restored = job.GetCurrentSetup().RestoreForesightTarget();
  return measured;
}

int SettingsOrder() {
  return GetSettings().m_repetition.mode;
}

}  // namespace

bool MeasureRepetitionSets(CCorvaneDoc& job, CRepSetList& sets, int count, const QString& targetName) {
  return EndOnForesight(job, RepetitionMeasure(job, sets, count, kEveryValue, SettingsOrder(), targetName));
}

bool MeasureRepetitionSetsMask(CCorvaneDoc& job, CRepSetList& sets, int count, RepetitionFlags measured,
                               const QString& targetName) {
  return EndOnForesight(job, RepetitionMeasure(job, sets, count, measured, SettingsOrder(), targetName));
}

bool MeasureRepetitionSetsOrder(CCorvaneDoc& job, CRepSetList& sets, int count, int orderType,
                                const QString& targetName) {
  return EndOnForesight(job, RepetitionMeasure(job, sets, count, kEveryValue, orderType, targetName));
}

bool MeasureRepetitionSetsMaskOrder(CCorvaneDoc& job, CRepSetList& sets, int count, RepetitionFlags measured,
                                    int orderType, const QString& targetName) {
  return EndOnForesight(job, RepetitionMeasure(job, sets, count, measured, orderType, targetName));
}

bool MeasureRepetitionSetsAfter(CCorvaneDoc& job, CRepSetList& sets, int count, int orderType,
                                const QString& targetName, const CRepSetList& earlier) {
  // The earlier sets supply backsight angles for an order that does not sight the backsight
  // itself; where it does, the new shots replace them.
  return EndOnForesight(job, RepetitionMeasure(job, sets, count, kEveryValue, orderType, targetName, &earlier));
}

}  // namespace corvane
