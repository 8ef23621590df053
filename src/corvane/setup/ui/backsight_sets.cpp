/*
 * Measures backsight sets, each a face 1 and a face 2 pointing, and stores them in the job.
 * MeasureBacksightSetList runs the loop: it measures both faces, has the set reduced and checked
 * against the repetition settings, and stores it once accepted. A SetRun carries the last pointing
 * along, from which a motorised instrument finds the target on the other face.
 * MeasureBacksightSets adds the sets to those the setup remembers, but only when the whole run
 * succeeds; sets accepted before a run breaks off are in the job's records already.
 */
#include "corvane/setup/ui/backsight_sets.h"

#include <memory>
#include <numbers>

#include "corvane/document/job_document.h"
#include "corvane/document/job_handle.h"
#include "corvane/document/job_repetition_records.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/ui/instrument_steps.h"
#include "corvane/setup/ui/repetition_dialogs.h"
#include "corvane/setup/ui/repetition_shots.h"
#include "corvane/setup/ui/station_setup_wizard.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"
#include "platform/system/clock.h"

namespace corvane {
namespace {

constexpr TextId kSetTitle{1942};
constexpr TextId kFace2Word{2679};
constexpr TextId kMeasureBacksight{2994};
constexpr TextId kTurnTelescope{3139};
constexpr TextId kNotBackOnFace1{2836};
constexpr TextId kSetNotStored{8914};

/// The order of one backsight set on both faces.
constexpr int kBacksightSetOrder = 8;
constexpr auto kSettle = std::chrono::milliseconds(250);

bool Can(InstCaps capability) {
  return iGetCaps(iGetInstrument(), capability) != 0;
}

// Zeniths past 180° belong to face 2: 270° is a level sight there, 90° one on face 1. A shot
// without a zenith does not count as face 2.
bool IsOnFace2(const CShotData& shot) {
  return IsSet(shot.m_zenithAngle) && shot.m_zenithAngle > std::numbers::pi;
}

/// What one run of sets carries from pointing to pointing.
struct SetRun {
  const JobHandle* job = nullptr;
  CRepetitionShotsProgress* progress = nullptr;
  QString name;
  int count = 0;
  CStationSetupWizard* wizard = nullptr;
  double* circle = nullptr;
  /// The first face-1 pointing locates the new point that becomes the backsight.
  bool newPoint = false;
  bool firstPointing = true;
  CShotData previous{kShotEverything};
};

// Also lets the progress window handle its messages, so it is called between the slow steps. A run
// without the window cannot be closed this way.
bool IsClosed(const SetRun& run) {
  return run.progress && run.progress->PumpAndCheckClosed();
}

/// Finds the target again after a turn. An instrument that keeps its face-2 zeniths apart only tracks, on face 2, and
/// only when it has lost its lock; it never searches.
void LockOnAfterTurn(SetRun& run, Face face) {
  const bool keepsZenithsApart = Can(InstCaps::ZenithNotCompared);
  if (keepsZenithsApart && (face != Face::Two || Can(InstCaps::LockedOnTarget))) return;
  if (!keepsZenithsApart && !Can(InstCaps::AutoLock)) return;
  if (run.progress) run.progress->SetState(CRepetitionShotsProgress::State::Locking);
  if (!keepsZenithsApart && Can(InstCaps::SearchesAfterTurn)) {
    iSearch(iGetInstrument(), 0);
  } else {
    iTrack(iGetInstrument());
  }
}

/// One face of one set: a motorised instrument turns to where the previous pointing was, on this face.
bool MeasureSetPointing(SetRun& run, int setIndex, Face face, CShotData& pointing) {
  if (IsClosed(run)) return false;
  const bool automatic = GetSettings().m_repetition.automatic;
  // Assumes that face 2 needs the surveyor to turn the telescope, until TurnToFace succeeds. A
  // failed turn does not end the run; it leaves the instruction in the prompt.
  bool turnByHand = face == Face::Two;
  if (!run.firstPointing) {
    if (run.progress) run.progress->SetState(CRepetitionShotsProgress::State::Pointing);
    if (IsClosed(run)) return false;
    // The target is where the previous pointing was, which for face 2 is the face 1 pointing of
    // the same set, and for face 1 normally the face 2 pointing before it.
    if (TurnToFace(run.progress, face, run.previous.m_horizontalAngle, run.previous.m_zenithAngle)) {
      turnByHand = false;
      if (automatic) LockOnAfterTurn(run, face);
      if (run.progress) run.progress->SetState(CRepetitionShotsProgress::State::Measuring);
    }
    if (automatic) Clock::Sleep(kSettle);
  }

  RepetitionShotRequest request;
  request.face = face;
  request.backsight = true;
  request.prompt =
      (turnByHand ? LoadResourceString(kTurnTelescope) : QString()) + LoadResourceString(kMeasureBacksight);
  request.caption = FormatResourceStringValue(kSetTitle, setIndex + 1, run.count,
                                              face == Face::Two ? LoadResourceString(kFace2Word) : QString());
  request.faceChange = turnByHand;
  request.targetName = run.name;
  // The first face of the first set waits for the surveyor, who has to sight the backsight once;
  // later pointings can start from a known direction. If the first set is measured again, its
  // index is still 0 and the surveyor is asked again.
  request.automatic =
      automatic && Can(InstCaps::CanTurn) && Can(InstCaps::AutoLock) && (setIndex > 0 || face == Face::Two);
  if (face == Face::One) request.wizard = run.wizard;
  // The circle and the new point concern just the start of the run; passing them with later sets
  // would apply them again after readings had been taken.
  if (face == Face::One && setIndex == 0) {
    request.backsightCircle = run.circle;
    request.locatesPoint = run.newPoint;
  }
  // Closing is checked again after the shot, so that a reading that arrives while the window is
  // being closed is dropped.
  if (IsClosed(run) || !TakeRepetitionShot(run.job->Setup(), run.progress, pointing, request) || IsClosed(run))
    return false;
  run.previous = pointing;
  run.firstPointing = false;
  return true;
}

/// Both observations, then the set, go into the job as soon as the set is accepted. A record that the job refuses
/// comes back as id 0; such a set is not stored, so the surveyor is told and the run fails.
[[nodiscard]] bool StoreSet(const JobHandle& job, CRepSet& set) {
  CCorvaneDoc& document = job.Document();
  const CSmartTarget& target = *job.Setup().GetCurrentTarget();
  set.m_observationIds.push_back(JobRepetitionRecords(document).StoreRepetitionObservation(
      set.m_backsightFace1, RepetitionShotType::BacksightFace1, target));
  // A refused first observation leaves 0 as the last id. That skips the second observation and the
  // set record alike, and the missing set id then brings up the message.
  if (set.m_observationIds.back())
    set.m_observationIds.push_back(JobRepetitionRecords(document).StoreRepetitionObservation(
        set.m_backsightFace2, RepetitionShotType::BacksightFace2, target));
  if (set.m_observationIds.back()) set.m_setRecordId = JobRepetitionRecords(document).StoreRepetitionSet(set);
  if (!set.m_setRecordId) {
    MessageBoxByIdType(kSetNotStored, MessageStyle::Error);
    return false;
  }
  set.m_status = RepSetStatus::Accepted;
  return true;
}

}  // namespace

void EnsureFaceOne() {
  if (Can(InstCaps::KeyedIn)) return;
  CShotData pointing(kShotAngles);
  // A failed reading or a pointing on face 1 needs no action. On face 2 the instrument is turned
  // if it can be, and otherwise the surveyor is told; the sets stand either way.
  if (!iTakeShot(iGetInstrument(), pointing) || !IsOnFace2(pointing)) return;
  if (!Can(InstCaps::CanTurn) || !ChangeFaceShowingAction()) MessageBoxById(kNotBackOnFace1);
}

bool MeasureBacksightSetList(const JobHandle& job, CRepSetList& sets, int count, int distanceKind, const QString& name,
                             CStationSetupWizard* wizard, double* circle) {
  const BacksightTargetScope target(job.Setup());
  SetRun run{.job = &job,
             .name = name,
             .count = count,
             .wizard = wizard,
             .circle = circle,
             .newPoint = distanceKind == static_cast<int>(BacksightType::NewPoint)};
  std::unique_ptr<CRepetitionShotsProgress> progress;
  const bool withDistances = distanceKind != 0;
  if (Can(InstCaps::AutoLock) && GetSettings().m_repetition.automatic) {
    progress = std::make_unique<CRepetitionShotsProgress>();
    progress->SetTargetName(name);
    // If the window does not open, run.progress stays null and the sets are measured without it;
    // this is why each use in the run tests the pointer.
    if (progress->OpenProgress(kBacksightSetOrder, count, withDistances ? 0x7 : 0x3)) {
      progress->SetState(CRepetitionShotsProgress::State::Measuring);
      progress->SetAutomatic(true);
      run.progress = progress.get();
    }
  }

  // The index moves on only when a set is accepted and stored, so a set to be measured again keeps
  // its number, and count is the number of accepted sets.
  for (int setIndex = 0; setIndex < count;) {
    CShotData face1(kShotAngles | (withDistances ? kShotDistances : 0));
    // Face 2 measures distances only if the settings ask for them there as well; face 1 does so
    // whenever the run has distances.
    CShotData face2(kShotAngles | (withDistances && GetSettings().m_repetition.reverseDistance ? kShotDistances : 0));
    if (run.progress) run.progress->ShowStep(setIndex, 0);
    if (!MeasureSetPointing(run, setIndex, Face::One, face1)) return false;
    if (run.progress) run.progress->ShowStep(setIndex, 1);
    if (!MeasureSetPointing(run, setIndex, Face::Two, face2)) {
      // The run is over, but the telescope may already be on face 2, so it is brought back to the
      // face 1 pointing before returning.
      if (!TurnToFace(run.progress, Face::One, face1.m_horizontalAngle, face1.m_zenithAngle))
        MessageBoxById(kNotBackOnFace1);
      return false;
    }
    if (run.progress) run.progress->ShowStep(setIndex, 2);

    CRepSet set(GetSettings().m_repetition);
    set.m_measureMask = RepetitionFlag::HorizontalAngles | RepetitionFlag::ZenithAngles;
    set.m_measureMask.setFlag(RepetitionFlag::Distances, withDistances);
    // Numbers continue from the sets already in the caller's list: with two in it, the next is set
    // 3. MeasureBacksightSets passes an empty list, so its runs start at 1.
    set.m_setNumber = static_cast<int>(sets.size()) + 1;
    set.m_backsightFace1 = face1;
    set.m_backsightFace2 = face2;
    switch (set.ReduceBacksightSet(RepSetCheck{GetSettings().m_repetition, AskAboutSet})) {
      case RepSetVerdict::Accept:
        if (!StoreSet(job, set)) return false;
        sets.push_back(set);
        ++setIndex;
        break;
      case RepSetVerdict::Stop:
        return false;
      case RepSetVerdict::MeasureAgain:
        break;
    }
    if (IsClosed(run)) return false;
  }
  // The window closes before EnsureFaceOne, which may show a message or turn the instrument;
  // run.progress must not be used after this. A count of 0 skips the loop and ends as a failure.
  progress.reset();
  if (sets.empty()) return false;
  EnsureFaceOne();
  return true;
}

bool MeasureBacksightSets(const JobHandle& job, int count, int distanceKind, const QString& name,
                          CStationSetupWizard* wizard, double* circle) {
  CRepSetList sets;
  if (!MeasureBacksightSetList(job, sets, count, distanceKind, name, wizard, circle)) return false;
  BacksightSets& remembered = job.Setup().GetBacksightSets();
  for (CRepSet& set : sets) remembered.sets.push_back(std::move(set));
  // Read after the run, so that the sets are tied to the setup record in force once they have been
  // measured.
  remembered.setupId = job.Setup().GetStationSetupRecordId();
  return true;
}

}  // namespace corvane
