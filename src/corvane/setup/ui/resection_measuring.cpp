// The measuring of one known point of a resection or of multiple backsights, in sets on one or both faces.

#include <numbers>

#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_repetition_records.h"
#include "corvane/format/distance_format.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_names.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/multi_backsight_engine.h"
#include "corvane/setup/resection_engine.h"
#include "corvane/setup/ui/instrument_steps.h"
#include "corvane/setup/ui/repetition_dialogs.h"
#include "corvane/setup/ui/repetition_shots.h"
#include "corvane/setup/ui/station_setup_resection.h"
#include "corvane/setup/ui/station_setup_wizard.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"
#include "platform/system/clock.h"

namespace corvane {
namespace {

constexpr TextId kDistanceDisagrees{1292};
constexpr TextId kSetTitle{1942};
constexpr TextId kMeasureForesight{2097};
constexpr TextId kStationIsBacksight{2222};
constexpr TextId kObservedAlready{2240};
constexpr TextId kTooManyBacksights{2587};
constexpr TextId kToleranceExceeded{2786};
constexpr TextId kAcceptOrRepeat{2514};
constexpr TextId kFace2Word{2679};
constexpr TextId kNotBackOnFace1{2836};
constexpr TextId kTurnTelescope{3139};
constexpr TextId kCircleNotSet{3539};
constexpr TextId kNotAJobPoint{3569};
constexpr TextId kNoHorizontalPosition{4773};
constexpr TextId kTooManyPoints{6063};
constexpr TextId kIsTheNewStation{7686};

// New points are refused once the solver holds this many; measuring a point again is still
// possible at exactly this count.
constexpr int kMostPoints = 20;
constexpr double kLargestDistanceError = 0.25;
// Pause before an automatic shot that follows an earlier one, so the instrument can come to rest
// after turning or locking.
constexpr auto kSettle = std::chrono::milliseconds(250);
/// The orders of one set on both faces, and on face 1 only.
constexpr int kBothFacesOrder = 7;
constexpr int kOneFaceOrder = 9;

bool Can(InstCaps capability) {
  return iGetCaps(iGetInstrument(), capability) != 0;
}

// The result is false in every case, so a check can show its message and refuse in one return
// statement.
bool Refuse(TextId text) {
  MessageBoxByIdType(text, MessageStyle::Error);
  return false;
}

// The current target is dereferenced, so one must be set by the time a set is stored.
CDbId StoreShot(const JobHandle& job, const CShotData& shot, RepetitionShotType type) {
  return JobRepetitionRecords(job.Document()).StoreRepetitionObservation(shot, type, *job.Setup().GetCurrentTarget());
}

}  // namespace

// Tells the surveyor why a point is refused before returning false. `isNew` is written only after
// the tests on the point itself have passed, so the caller may rely on it only when the result is
// true.
bool CStationSetupResectionObs::CheckPoint(const CPointRecord& point, bool& isNew) {
  if (point.IsTemporary()) return Refuse(kNotAJobPoint);
  if (m_mode == Mode::Resection && ComparePointNames(point.GetName(), m_wizard.m_stationName) == 0)
    return Refuse(kIsTheNewStation);
  if (!point.HasHorizontal()) return Refuse(kNoHorizontalPosition);
  if (CHvnProjection& engine = m_wizard.Job().Setup().GetProjectionEngine();
      !engine.CanConvertGridToLocal(point.GetGridLocation())) {
    MessageBoxTextType(engine.GetErrorText(), MessageStyle::Error);
    return false;
  }

  KnownPointSolver& solver = *GetSolver();
  isNew = !solver.IsPointObserved(point.GetName());
  if (!isNew && MessageBoxTextType(FormatResourceStringValue(kObservedAlready, point.GetName()), MessageStyle::YesNo) !=
                    DialogResult::Yes)
    return false;
  const int count = static_cast<int>(solver.Observations().size());
  // With 19 points observed, a new one passes and makes 20; with 20, a new one is refused, but a
  // point already among them may be measured again.
  if ((isNew && count >= kMostPoints) || count > kMostPoints) {
    PlayFeedbackSound(FeedbackSound::Error);
    const TextId limit = m_mode == Mode::Resection ? kTooManyPoints : kTooManyBacksights;
    MessageBoxTextType(FormatResourceStringValue(limit, kMostPoints), MessageStyle::Error);
    return false;
  }
  return true;
}

// Checks the point, brings the telescope to face 1, measures the sets and hands them to the
// solver. A return before HandOver leaves the solver and the typed point name as they were, so the
// surveyor can simply try again.
void CStationSetupResectionObs::OnMeasure() {
  if (!UpdateData() || !UpdateMode()) return;
  if (m_mode == Mode::MultipleBacksights && ComparePointNames(m_pointName, m_wizard.m_occupiedName) == 0) {
    Refuse(kStationIsBacksight);
    return;
  }
  // Must come before the lookup below, which finds the point by name in the job's database.
  if (!StoreUnstoredPoint(m_wizard.Job(), m_pointName)) return;
  m_pointRow.SetPointName(m_pointName);
  const CPointRecord* point = m_wizard.Job().Document().GetPointDatabase().FindPointByName(m_pointName);
  bool isNew = true;
  if (!point || !CheckPoint(*point, isNew)) return;

  // Every set begins on face 1.
  CShotData pointing(kShotAngles);
  // A zenith angle above 180 degrees means face 2: 280 is the same line of sight as 80 on face 1.
  // If this trial shot fails, measuring goes ahead, and TakeRepetitionShot still checks the face
  // of each shot.
  if (iTakeShot(iGetInstrument(), pointing) && pointing.m_zenithAngle > std::numbers::pi)
    std::ignore = ChangeFaceShowingAction();

  std::unique_ptr<CRepetitionShotsProgress> progress;
  // Without a lock or the automatic setting, `progress` stays null, as it does when the window
  // can't be opened. Everything below therefore tests it before use.
  if (Can(InstCaps::AutoLock) && GetSettings().m_repetition.automatic) {
    progress = std::make_unique<CRepetitionShotsProgress>();
    progress->SetTargetName(m_pointName);
    const int order = m_wizard.m_reverseOption == 0 ? kBothFacesOrder : kOneFaceOrder;
    if (progress->OpenProgress(order, m_wizard.m_shotsPerSet, 0x7)) {
      progress->SetState(CRepetitionShotsProgress::State::Measuring);
      progress->SetAutomatic(true);
    } else {
      progress.reset();
    }
  }
  CRepSetList sets;
  const bool measured = MeasureSets(*point, sets, progress.get());
  progress.reset();
  if (!measured) return;

  // The last shot of a set on both faces was on face 2, so the telescope is turned back here. A
  // keyed-in instrument has no telescope to report on, hence no message for it.
  if (m_wizard.m_reverseOption == 0 && !ChangeFaceShowingAction() && !Can(InstCaps::KeyedIn))
    MessageBoxById(kNotBackOnFace1);
  HandOver(*point, std::move(sets));
}

// Fills `sets` with one accepted set for each round. `setIndex` advances only at the end of the
// loop, so a set to be measured again keeps its number, while `firstShot` and `lastShot` carry
// over into the repeat. False means that the whole measurement is dropped, including sets already
// accepted into the list.
bool CStationSetupResectionObs::MeasureSets(const CPointRecord& point, CRepSetList& sets,
                                            CRepetitionShotsProgress* progress) {
  const bool withDistances = m_measureMode == 0;
  const bool bothFaces = m_wizard.m_reverseOption == 0;
  bool firstShot = true;
  CShotData lastShot;
  for (int setIndex = 0; setIndex < m_wizard.m_shotsPerSet;) {
    CShotData face1(kShotAngles | (withDistances ? kShotDistances : 0));
    CShotData face2(kShotAngles | (withDistances && GetSettings().m_repetition.reverseDistance ? kShotDistances : 0));
    if (progress) progress->ShowStep(setIndex, 0);
    if (!MeasureFace(progress, setIndex, Face::One, face1, firstShot, lastShot)) return false;

    CRepSet set(GetSettings().m_repetition);
    set.m_measureMask = RepetitionFlag::HorizontalAngles | RepetitionFlag::ZenithAngles;
    set.m_measureMask.setFlag(RepetitionFlag::Distances, withDistances);
    set.m_setNumber = setIndex + 1;
    set.m_foresightFace1 = face1;
    if (progress) progress->ShowStep(setIndex, 1);
    if (bothFaces) {
      if (!MeasureFace(progress, setIndex, Face::Two, face2, firstShot, lastShot)) {
        // Face 1 is already measured, so its angles serve to bring the telescope back before
        // giving up.
        if (!TurnToFace(progress, Face::One, face1.m_horizontalAngle, face1.m_zenithAngle))
          MessageBoxById(kNotBackOnFace1);
        return false;
      }
      if (progress) progress->ShowStep(setIndex, 2);
      set.m_foresightFace2 = face2;
    } else {
      // No flags, so the reduction finds no wanted values for face 2.
      set.m_foresightFace2 = CShotData(0);
    }
    const RepSetVerdict verdict = set.ReduceForesightSet(RepSetCheck{GetSettings().m_repetition, AskAboutSet});
    // On one face there is no second reading to compare, so the verdict is not consulted. The shot
    // ids go in before StoreRepetitionSet is called, because the set it receives must already name
    // its shots.
    if (!bothFaces || verdict == RepSetVerdict::Accept) {
      set.m_observationIds.push_back(StoreShot(m_wizard.Job(), face1, RepetitionShotType::ForesightFace1));
      if (bothFaces)
        set.m_observationIds.push_back(StoreShot(m_wizard.Job(), face2, RepetitionShotType::ForesightFace2));
      set.m_setRecordId = JobRepetitionRecords(m_wizard.Job().Document()).StoreRepetitionSet(set);
      set.m_status = RepSetStatus::Accepted;
    } else if (verdict == RepSetVerdict::Stop) {
      return false;
    } else {
      continue;
    }

    const RepSetVerdict distance =
        m_mode == Mode::MultipleBacksights && withDistances ? CheckDistance(set, point) : RepSetVerdict::Accept;
    if (distance == RepSetVerdict::Stop) return false;
    if (distance == RepSetVerdict::MeasureAgain) continue;
    sets.push_back(set);
    if (progress && progress->PumpAndCheckClosed()) return false;
    ++setIndex;
  }
  return true;
}

// Compares the measured mean, reduced to a horizontal distance, with the distance between the
// coordinates of station and point. If they lie 100.00 apart, a mean of 100.10 is accepted
// silently, while 100.30 gives an error of 0.30 and is put to the surveyor. A station that isn't
// found or a mean that can't be reduced leaves nothing to compare, and the set is accepted.
RepSetVerdict CStationSetupResectionObs::CheckDistance(const CRepSet& set, const CPointRecord& point) const {
  const CPointRecord* station = m_wizard.Job().Document().GetPointDatabase().FindPointByName(m_wizard.m_occupiedName);
  if (!station) return RepSetVerdict::Accept;
  CShotData mean;
  mean.m_horizontalAngle = set.m_meanHorizontal;
  mean.m_zenithAngle = set.m_meanZenith;
  mean.m_slopeDistance = set.m_meanDistance;
  ObservationReduction reduction{.m_scaling = m_wizard.Job().Setup().GetGridScaling(),
                                 .m_station = station->GetGridLocation()};
  const StationSetupParameterBlock block = m_wizard.MakeParameterBlock();
  reduction.SetSetupCorrections(block);
  reduction.m_instrumentHeight = ZeroIfUnset(block.m_instrumentHeight.GetHeight());
  const CSmartTarget* target = m_wizard.Job().Setup().GetCurrentTarget();
  reduction.SetObservationTarget(target);
  reduction.m_targetHeight = ZeroIfUnset(HeightOfTarget(target).GetHeight());
  if (!reduction.ReduceObservation(mean) || !IsSet(mean.m_horizontalDistance)) return RepSetVerdict::Accept;
  const double error =
      std::abs(mean.m_horizontalDistance - station->GetGridLocation().HorizontalDistanceTo(point.GetGridLocation()));
  if (error < kLargestDistanceError) return RepSetVerdict::Accept;
  CRepetitionShotsRetry retry;
  retry.m_showAccept = true;
  retry.m_text = FormatResourceStringValue(kDistanceDisagrees, FormatDistance(error)) +
                 LoadResourceString(kToleranceExceeded) + LoadResourceString(kAcceptOrRepeat);
  // Here any answer but Cancel or Retry accepts the set, whereas AskAboutSet stops on an answer it
  // doesn't know.
  switch (retry.DoModal()) {
    case DialogResult::Cancel:
      return RepSetVerdict::Stop;
    case DialogResult::Retry:
      return RepSetVerdict::MeasureAgain;
    default:
      return RepSetVerdict::Accept;
  }
}

// Points the telescope from the angles of `lastShot` if there has been a shot, then takes the new
// one. `firstShot` and `lastShot` belong to MeasureSets and change only on success, so after a
// failure they still describe the last good shot.
bool CStationSetupResectionObs::MeasureFace(CRepetitionShotsProgress* progress, int setIndex, Face face,
                                            CShotData& shot, bool& firstShot, CShotData& lastShot) {
  if (progress && progress->PumpAndCheckClosed()) return false;
  const bool automatic = GetSettings().m_repetition.automatic;
  bool turnByHand = face == Face::Two;
  if (!firstShot) {
    if (progress && m_wizard.m_reverseOption == 0) progress->SetState(CRepetitionShotsProgress::State::Pointing);
    // On face 1 only, the instrument stays on the target between sets.
    const bool turns = m_wizard.m_reverseOption == 0 || setIndex == 0;
    // TurnToFace converts the angles if the face differs: a last shot at circle 30, zenith 80
    // gives 210 and 280 for face 2. On one face, a turn takes place only when the first set is
    // measured again. If the turn fails, `turnByHand` keeps its value and face 2 is asked of the
    // surveyor.
    if (turns && TurnToFace(progress, face, lastShot.m_horizontalAngle, lastShot.m_zenithAngle)) {
      turnByHand = false;
      // An instrument that holds its target by itself is set to follow only on face 1, and only
      // after losing it; the others follow after every turn if they can lock.
      const bool follows = Can(InstCaps::ZenithNotCompared) ? !Can(InstCaps::LockedOnTarget) && face == Face::One
                                                            : Can(InstCaps::AutoLock);
      if (follows && automatic) {
        if (progress) progress->SetState(CRepetitionShotsProgress::State::Locking);
        FollowTarget();
      }
      if (progress) progress->SetState(CRepetitionShotsProgress::State::Measuring);
    }
    if (automatic) Clock::Sleep(kSettle);
  }

  RepetitionShotRequest request;
  request.face = face;
  request.prompt =
      (turnByHand ? LoadResourceString(kTurnTelescope) : QString()) + LoadResourceString(kMeasureForesight);
  request.caption = FormatResourceStringValue(kSetTitle, setIndex + 1, m_wizard.m_shotsPerSet,
                                              face == Face::Two ? LoadResourceString(kFace2Word) : QString());
  request.faceChange = turnByHand;
  request.targetName = m_pointName;
  // The face 1 shot of the first set is always prompted, also when that set is repeated, because
  // the surveyor must sight the point first.
  request.automatic =
      automatic && Can(InstCaps::CanTurn) && Can(InstCaps::AutoLock) && (setIndex > 0 || face == Face::Two);
  // TurnToFace also returns true when the surveyor stopped the turn, so the window has to be
  // checked again before a shot is taken.
  if (progress && progress->PumpAndCheckClosed()) return false;
  if (!TakeRepetitionShot(m_wizard.Job().Setup(), progress, shot, request) ||
      (progress && progress->PumpAndCheckClosed()))
    return false;

  // The first shot of a setup zeroes the circle, unless it is to read true azimuths.
  const bool solverIsEmpty = GetSolver()->Observations().empty();
  // Zeroing happens while the telescope still points at the target, and the recorded angle is
  // changed to match. If the circle read 123 here, a later point that would have read 165 reads
  // 42. Once the solver holds an observation the circle must stay put, or its readings would no
  // longer agree.
  if (firstShot && face == Face::One && solverIsEmpty && !Can(InstCaps::KeyedIn) && !Can(InstCaps::CircleCannotBeSet) &&
      !GetSettings().m_surveying.trueAz) {
    if (!iSetCircle(iGetInstrument(), 0)) {
      PlayFeedbackSound(FeedbackSound::Error);
      MessageBoxById(kCircleNotSet);
      return false;
    }
    shot.m_horizontalAngle = shot.m_reducedHorizontalAngle = 0;
    m_wizard.m_setupChanged = true;
  }
  // Copied after the zeroing, so the next turn is reckoned on the new circle: face 2 of a zeroed
  // shot lies at 180.
  lastShot = shot;
  firstShot = false;
  return true;
}

// The observation keeps the address of `point`, not a copy.
void CStationSetupResectionObs::HandOver(const CPointRecord& point, CRepSetList sets) {
  ResectionEngineDataV2 observation{.m_point = &point, .m_useHorizontal = true, .m_useVertical = true};
  if (const CSmartTarget* target = m_wizard.Job().Setup().GetCurrentTarget()) {
    observation.m_target = *target;
    // The target sighted stays the current one when the setup is done.
    m_wizard.m_foresightTargetName = target->m_strName;
  }
  observation.m_sets = std::move(sets);
  KnownPointSolver& solver = *GetSolver();
  // Needs at least one set, which MeasureSets provides if `m_shotsPerSet` is 1 or more. The list
  // has been moved, so it is read through `observation` from here on.
  const double firstReading = observation.m_sets.front().m_foresightFace1.m_horizontalAngle;
  // The solver is oriented on the first point that it was given, by that point's first accepted set.
  const bool isReference = solver.m_referencePointName.isEmpty() || solver.m_referencePointName == point.GetName();
  if (isReference) {
    solver.m_referencePointName = point.GetName();
    // Measuring the reference point again replaces the circle reading too. The cast relies on
    // GetSolver giving a ResectionEngineV2 in this mode.
    if (m_mode == Mode::Resection) static_cast<ResectionEngineV2&>(solver).m_referenceCircle = firstReading;
  }
  solver.AddObservation(observation);
  FillList();
  m_list.EnsureVisible(m_list.GetItemCount() - 1);

  CShotData mean;
  // Without a mean, angle and name are cleared together, so that no old angle is paired with this
  // point.
  if (MeanOfRepSets(observation.m_sets, mean)) {
    m_lastReferenceAngle = mean.m_horizontalAngle;
    m_lastReferenceName = point.GetName();
  } else {
    m_lastReferenceAngle = kUnset;
    m_lastReferenceName.clear();
  }
  m_pointName.clear();
  LoadControls();
}

}  // namespace corvane
