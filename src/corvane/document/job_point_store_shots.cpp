// Total-station shots and offsets stored from their builders, from the current setup.

#include <cmath>

#include <QDateTime>

#include "corvane/document/job_companion.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_feature_records.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_reductions.h"
#include "corvane/document/job_scopes.h"
#include "corvane/document/job_screens.h"
#include "corvane/document/job_setup_records.h"
#include "corvane/document/shot_reductions.h"
#include "corvane/document/traverse.h"
#include "corvane/format/axis_labels.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/time_format.h"
#include "corvane/jobdata/builders/new_cogo_point.h"
#include "corvane/jobdata/builders/new_trss_point.h"
#include "corvane/jobdata/builders/remembered_layers.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/rep_set.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/job_records.h"

namespace corvane {
namespace {

using Keyin = CSurveyFileRecordKeyinPoint;
using Observation = CSurveyFileRecordConventionalObservation;
using Reduction = CSurveyFileRecordPointReduction;
using Residual = CSurveyFileRecordResidual;

constexpr TextId kShotFromTwoEnds{2232};
constexpr TextId kNewPointTitle{2779};
constexpr TextId kCheckOrAverageTitle{2804};
constexpr TextId kExistingPointTitle{4293};
constexpr TextId kFarFromExistingPoint{6986};
constexpr TextId kAverage{4974};
constexpr TextId kCancel{15003};
constexpr TextId kDateAndTime{6826};
constexpr TextId kCheckShotNote{4024};

/// Two inches.
constexpr double kAveragingToleranceMetres = 0.0508;

// A null list gives no ids, so a builder without sets can be passed as it stands.
DbIdList GetSetIds(const CRepSetList* sets) {
  DbIdList ids;
  if (sets) std::ranges::transform(*sets, std::back_inserter(ids), &CRepSet::m_setRecordId);
  return ids;
}

/// The records of a shot, not yet in the job.
struct ShotRecords {
  Observation observation;
  std::optional<CSurveyFileRecordRepetitionStore> sets;  ///< When the observation is their mean.
};

// A plain shot becomes an observation through PrepareObservation, which needs a station setup and
// a target. A shot from sets gets its observation from MeanObservationFromRepetitionStore, which
// works from the setup id and the set ids. Without a result the caller must stop before it adds
// the records of a point.
std::optional<ShotRecords> PrepareShot(CCorvaneDoc& document, CNewTrssPoint& data) {
  if (!data.m_fromSetObservations) {
    const std::optional<Observation> observation =
        JobPointStore(document).PrepareObservation(data.m_shot, data.m_target);
    return observation ? std::optional(ShotRecords{*observation, std::nullopt}) : std::nullopt;
  }
  ShotRecords records;
  records.sets.emplace();
  records.sets->m_setup = document.GetCurrentSetup().GetStationSetupRecordId();
  records.sets->m_setList = GetSetIds(data.m_setObservations);
  if (!JobReductions(document).MeanObservationFromRepetitionStore(*records.sets, records.observation))
    return std::nullopt;
  // The mean takes the place of the builder's shot, so that the companions, told later with
  // data.m_shot, hear of the values that the observation holds.
  data.m_shot = ShotFromConventionalObservation(records.observation);
  return records;
}

/// Writes the shot after the records of its point, if that is new, and gives the id of the observation.
CDbId WriteShot(CCorvaneDoc& document, CNewTrssPoint& data, const ShotRecords& records,
                CSurveyFileRecordPointMetaData& point, Reduction* reductionOfNewPoint) {
  // Both records are added before either is written, because they are linked by id: the sets name
  // the observation as their final shot, and the observation names its point.
  auto* sets = records.sets ? &document.AddNewRecord(*records.sets) : nullptr;
  Observation& observation = document.AddNewRecord(records.observation);
  observation.m_pointMetadata = point.GetId();
  if (sets) sets->m_finalShot = observation.GetId();
  // A new point takes this observation as its horizontal source. For an existing point the caller
  // passes no reduction, and the observation may become a check shot instead.
  if (reductionOfNewPoint) {
    reductionOfNewPoint->m_horizontalSource = observation.GetId();
  } else if (data.m_storeAsCheckShot) {
    observation.m_classification = ObservationClassification::Check;
  }
  if (!document.WriteRecords({reductionOfNewPoint, reductionOfNewPoint ? &point : nullptr, sets, &observation})) {
    return {};
  }
  if (sets) data.m_setRecordId = sets->GetId();
  return data.m_storedRecordId = observation.GetId();
}

// A point without a metadata record is turned down before PrepareShot runs, so no target is stored
// for it and the builder's shot stays as it was. The null reduction tells WriteShot that the point
// is not new.
CDbId WriteShotToPoint(CCorvaneDoc& document, CNewTrssPoint& data, const CPointRecord& point) {
  const std::optional<ShotRecords> records = point.GetMetaDataRecord() ? PrepareShot(document, data) : std::nullopt;
  return records ? WriteShot(document, data, *records, *point.GetMetaDataRecord(), nullptr) : CDbId();
}

/// Stores a new point with the one record that positions it, and gives it what `reduce` makes of that record.
template <class Source, class Base>
bool StorePointOf(CCorvaneDoc& document, CNewRecordData& data, const Source& values, CDbId Base::*pointField,
                  auto reduce) {
  // The reduction is tried on the bare values first. If it fails, no point or source record has
  // been added to the job.
  Reduction result;
  if (!reduce(values, result)) return false;

  CSurveyFileDelayWriteHelper writes(document);
  const auto [reduction, metaData] = JobPointStore(document).AddPointRecords(data);
  Source& source = document.AddNewRecord(values);
  source.*pointField = metaData.GetId();
  // The result was worked out before the source had an id. The id is now entered in both places:
  // in the stored reduction, which is written next, and in the result, which ApplyPointReduction
  // takes at the end.
  reduction.m_horizontalSource = result.m_horizontalSource = source.GetId();
  if (!document.WriteRecords({&reduction, &metaData, &source})) return false;

  data.m_storedRecordId = source.GetId();
  JobPointStore(document).StorePointAttachments(data, metaData.GetId());
  document.ApplyPointReduction(source, result);
  return writes.Finish();
}

// Fills what the taped and the turned offsets have in common; the caller adds the offset itself. A
// builder without a target leaves m_TargetRecord as it was constructed. The target is stored here,
// before StorePointOf tries the reduction.
template <class Offset>
Offset MakeOffset(CCorvaneDoc& document, const CNewTrssPoint& data) {
  Offset offset;
  offset.m_Setup = document.GetCurrentSetup().GetStationSetupRecordId();
  if (data.m_target) offset.m_TargetRecord = document.SetupRecords().StoreTarget(*data.m_target);
  offset.m_AngleRight = data.m_shot.m_horizontalAngle;
  offset.m_ZenithAngle = data.m_shot.m_zenithAngle;
  offset.m_SlopeDistance = data.m_shot.m_slopeDistance;
  return offset;
}

void AcknowledgeShot(CCorvaneDoc& document, const CNewTrssPoint& data, bool withSound) {
  if (withSound) PlayFeedbackSound(FeedbackSound::PointStored);
  document.NextNames().currentPoint = data.m_name;
  if (data.m_rememberDescription)
    document.NextNames().RememberGiven(data, document.Settings().m_features.useKdlInsteadOfDesc);
}

// Meant for new points. Shots to existing points go through AcknowledgeShot alone, so they add
// nothing to the traverse and apply no feature codes to the linework.
void AcknowledgeNewPoint(CCorvaneDoc& document, const CNewTrssPoint& data, bool withSound = true) {
  AcknowledgeShot(document, data, withSound);
  const CPointRecord* point = data.FindNamedPoint();
  if (point && point->HasHorizontal()) document.CurrentTraverse().AddMeasuredPoint(*point);
  document.FeatureRecords().ApplyFeatureCodesToLinework(data.m_attributes, data.m_name);
}

}  // namespace

// The screen works on a copy of the builder, so a cancelled prompt gives false and leaves the
// caller's name, codes and layer as they were. With nothing to prompt for, the codes are asked for
// on the builder itself.
bool JobPointStore::PromptForPointData(CNewTrssPoint& data) {
  // No target is needed here: PrepareShot builds such a shot from its sets and does not read
  // m_target.
  if (data.m_fromSetObservations) data.m_prompts.target = false;
  if (!data.m_prompts.NeedsPrompt()) {
    if (!AskForCodeAttributes(data)) return false;
    // The row stays in step with the codes, as the prompt would have left it.
    if (data.m_descriptionControl && m_job.Settings().m_features.useKdlInsteadOfDesc)
      m_job.GetScreens().GiveCodesToDescriptionRow(*data.m_descriptionControl, data.m_attributes);
    return true;
  }

  CNewTrssPoint answers = data;
  TextId title = kNewPointTitle;
  // For an existing point the picture and the target keep their prompts, and the others go back to
  // their defaults. m_storeToExistingPoint decides the title first, so it wins when the check or
  // average flag is set too.
  if (data.m_storeAsCheckShot || data.m_averageWithExistingPoint || data.m_storeToExistingPoint) {
    title = data.m_storeToExistingPoint ? kExistingPointTitle : kCheckOrAverageTitle;
    answers.m_prompts = {.picture = data.m_prompts.picture, .target = data.m_prompts.target};
  }
  if (answers.m_prompts.NeedsPrompt() && !m_job.GetScreens().AskForShotDetails(answers, title)) return false;

  // Puts back the prompts the builder came with before the copy replaces it; otherwise the
  // narrowed set above would stay in the builder.
  answers.m_prompts = data.m_prompts;
  if (!AskForCodeAttributes(answers)) return false;
  data = answers;
  // The screen may have asked for another target, so the pointer is read afresh from the current
  // setup rather than kept from the copy made before the prompt.
  data.m_target = m_job.GetCurrentSetup().GetCurrentTarget();
  RememberLayer(&m_job, LayerUse::Survey, data.m_layerId);
  return true;
}

// Gives true when there is nothing to ask: attributes are there already, the description is not
// typed codes, or ApplyCodeToItems gives false. Otherwise the prompt opens and its answer decides.
bool JobPointStore::AskForCodeAttributes(CNewTrssPoint& data) {
  if (!data.m_attributes.empty() || !m_job.FeatureRecords().DescriptionIsTypedCodes(data)) return true;
  if (!m_job.FeatureRecords().ApplyCodeToItems(data.m_description, data.m_attributes) ||
      m_job.FeatureRecords().PromptForCodeAttributes(data.m_name, false, data.m_attributes))
    return true;
  // Half-filled attributes must go: a list that is not empty would make the next call return true
  // at once, without asking.
  data.m_attributes.clear();
  return false;
}

namespace {

/// Whether the shot repeats the last one from the current station: it is then dropped, not stored twice.
bool IsRepeatedShot(const CCorvaneDoc& document, const CNewTrssPoint& data) {
  CurrentSetup& setup = document.GetCurrentSetup();
  const CPointRecord* station = setup.GetOccupiedPoint();
  return setup.GetRepeatedShots().IsDuplicateShot(data.m_shot, station ? station->GetName() : QString(),
                                                  document.Settings());
}

/// Where the builder's raw shot, or the mean of its sets, comes down; leaves the reduced values in the builder.
CLocation ReduceAndLocate(const CCorvaneDoc& document, CNewTrssPoint& data) {
  if (data.m_setObservations) MeanOfRepSets(*data.m_setObservations, data.m_shot);
  const bool isReduced = document.GetCurrentSetup().ReduceShot(data.m_shot, data.m_target);
  return isReduced ? JobReductions(document).ComputeShotLocation(data) : CLocation::InitNull();
}

/// Asks before a shot that misses the point by more than two inches is averaged with it.
bool MayAverageWithNamedPoint(const CCorvaneDoc& document, CNewTrssPoint& data) {
  const CPointRecord* point = data.FindNamedPoint();
  // There is nothing to compare with. StoreShotAveragedOnGrid looks the name up again and refuses
  // a missing point itself.
  if (!point) return true;
  const CLocation known = point->GetGridLocation();
  const CLocation observed = ReduceAndLocate(document, data);
  const double horizontal = known.HorizontalDistanceTo(observed);
  // Height counts when both sides have one; otherwise the shot is judged by its horizontal
  // distance alone.
  const double vertical = known.HasElevation() && observed.HasElevation() ? std::abs(known.z - observed.z) : 0.0;
  // The two distances are tested apart, and the limit itself still passes. With 0.05 across and
  // 0.05 in height no question is asked, though the positions lie about 0.071 apart; with 0.01
  // across and 0.06 in height it is.
  if (horizontal <= kAveragingToleranceMetres && vertical <= kAveragingToleranceMetres) return true;
  return AskYesNo(
      FormatResourceStringValue(kFarFromExistingPoint, FormatDistance(horizontal), FormatVerticalDistance(vertical)),
      LoadResourceString(kAverage), LoadResourceString(kCancel));
}

/// Notes, under the builder's observation, by how much the named point lies from the shot.
void AddCheckShotNotes(CCorvaneDoc& document, CNewTrssPoint& data) {
  const CPointRecord* point = data.FindNamedPoint();
  const CLocation observed = point ? ReduceAndLocate(document, data) : CLocation::InitNull();
  if (!observed.HasPosition()) return;

  const CSurveyFileDelayWriteHelper writes(document);
  // Going through whole seconds drops the milliseconds: 14:03:27.812 is passed on as 14:03:27.000.
  const QDateTime now = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
  const QString time = FormatResourceStringValue(kDateAndTime, FormatDate(now.date()), FormatTimeOfDayMs(now.time()));
  const CDbId heading =
      document.AddNoteGetId(NoteType::Program, FormatResourceStringValue(kCheckShotNote, time), data.m_observationId);
  if (!heading) return;
  // The point is stored; the note only gives its differences.
  std::ignore = document.AddNote(NoteType::Program,
                                 FormatCoordinateDifferences(point->GetGridLocation().Difference(observed)), heading);
}

}  // namespace

// Tries the special kinds first and then drops a repeated shot. What is left goes to an existing
// point, into an average, or into a new point, tested in that order. Discarded() marks a shot
// given up on purpose, Written(nullptr) one whose store failed.
CPointRecord* JobPointStore::StorePoint(CNewTrssPoint& data) {
  // A routine may hold an offset or a shot from both ends as a plain shot; each is stored as its kind.
  if (auto* taped = dynamic_cast<CNewOffsetDistancePoint*>(&data)) return StorePoint(*taped);
  // The static type of the argument picks the overload, so this call goes to the function for
  // CNewOffsetAnglePoint. Without that overload it would bind to this function again and never
  // end.
  if (auto* turned = dynamic_cast<CNewOffsetAnglePoint*>(&data)) return StorePoint(*turned);
  if (auto* pole = dynamic_cast<CNewDualPrismOffsetPoint*>(&data)) return StorePoint(*pole);
  if (auto* bothEnds = dynamic_cast<CNewShootFromTwoEndsPoint*>(&data)) return StorePoint(*bothEnds);
  if (IsRepeatedShot(m_job, data)) return data.Discarded();
  if (data.m_storeAsCheckShot || data.m_addDifferenceNotes || data.m_storeToExistingPoint) {
    if (!StoreShotToExistingPoint(data)) return data.Written(nullptr);
    // Runs after the store, because the notes hang from data.m_observationId, which
    // StoreShotToExistingPoint fills in.
    if (data.m_storeAsCheckShot || data.m_addDifferenceNotes) AddCheckShotNotes(m_job, data);
    return data.Written(data.FindNamedPoint());
  }
  if (data.m_averageWithExistingPoint) {
    if (!MayAverageWithNamedPoint(m_job, data)) return data.Discarded();
    return data.Written(StoreShotAveragedOnGrid(data) ? data.FindNamedPoint() : nullptr);
  }
  return m_job.StoreOverNamesake(data, [&] { return StoreShotPoint(data); });
}

CPointRecord* JobPointStore::StorePoint(CNewOffsetDistancePoint& data) {
  if (IsRepeatedShot(m_job, data)) return data.Discarded();
  return m_job.StoreOverNamesake(data, [&] { return StoreOffsetDistancePoint(data); });
}

CPointRecord* JobPointStore::StorePoint(CNewOffsetAnglePoint& data) {
  if (IsRepeatedShot(m_job, data)) return data.Discarded();
  return m_job.StoreOverNamesake(data, [&] { return StoreOffsetAnglePoint(data); });
}

// There is no repeat test here: the stored record refers to two observations by id and has no shot
// of its own to compare.
CPointRecord* JobPointStore::StorePoint(CNewDualPrismOffsetPoint& data) {
  return m_job.StoreOverNamesake(data, [&] { return StoreDualPrismOffsetPoint(data); });
}

CPointRecord* JobPointStore::StorePoint(CNewShootFromTwoEndsPoint& data) {
  if (IsRepeatedShot(m_job, data)) return data.Discarded();
  return m_job.StoreOverNamesake(data, [&] { return StoreShootFromTwoEndsPoint(data); });
}

// Gives nothing when the station setup or the target is missing, or when the target cannot be
// stored. The target is stored after the first test, so a missing setup leaves no stray target
// record behind. The observation comes back as Normal; storing a stake changes that afterwards.
std::optional<Observation> JobPointStore::PrepareObservation(const CShotData& shot, const CSmartTarget* target) {
  Observation observation;
  observation.m_setupRecord = m_job.GetCurrentSetup().GetStationSetupRecordId();
  if (!observation.m_setupRecord || !target) return std::nullopt;
  observation.m_targetRecord = m_job.SetupRecords().StoreTarget(*target);
  observation.m_classification = ObservationClassification::Normal;
  SetRawValues(observation, shot);
  return observation.m_targetRecord ? std::optional(observation) : std::nullopt;
}

bool JobPointStore::StoreShotPoint(CNewTrssPoint& data) {
  CSurveyFileDelayWriteHelper writes(m_job);
  const std::optional<ShotRecords> records = PrepareShot(m_job, data);
  if (!records) return false;
  const auto [reduction, metaData] = AddPointRecords(data);
  const CDbId observation = WriteShot(m_job, data, *records, metaData, &reduction);
  if (!observation) return false;
  StorePointAttachments(data, metaData.GetId(), data.m_isSideshot);
  // The new point has been given its source but no ready result, unlike in StorePointOf. The
  // recalculation has to come before AcknowledgeNewPoint, which looks the point up and tests it
  // for a horizontal position.
  m_job.RecalculateFrom(observation);
  if (!writes.Finish()) return false;

  // The companions are told once Finish() has succeeded, so they do not hear of a shot whose store
  // failed.
  m_job.TellCompanions(
      [&](JobCompanion& each) { each.ShotStored(DataOutputShot::Sideshot, data.m_shot, data.FindNamedPoint()); });
  AcknowledgeNewPoint(m_job, data, !data.m_noFeedbackSound);
  return true;
}

bool JobPointStore::StoreShotToExistingPoint(CNewTrssPoint& data) {
  CSurveyFileDelayWriteHelper writes(m_job);
  const CPointRecord* point = data.FindNamedPoint();
  const CDbId observation = point ? WriteShotToPoint(m_job, data, *point) : CDbId();
  if (!observation) return false;
  // Kept in the builder for AddCheckShotNotes, which files its heading under this observation.
  data.m_observationId = observation;
  m_job.RecalculateFrom(observation);
  // A mean displaces a single shot, and what was measured from the point since must follow.
  if (point->GetHorizontalSourceId() == observation) m_job.RecalculateFrom(point->GetMetaDataId());
  if (!writes.Finish()) return false;

  m_job.TellCompanions(
      [&](JobCompanion& each) { each.ShotStored(DataOutputShot::Observation, data.m_shot, data.FindNamedPoint()); });
  AcknowledgeShot(m_job, data, !data.m_noFeedbackSound);
  return true;
}

bool JobPointStore::StoreShotAveragedOnGrid(CNewTrssPoint& data) {
  CSurveyFileDelayWriteHelper writes(m_job);
  const CPointRecord* point = data.FindNamedPoint();
  // Tested before the shot is written, so a point without a source, or one keyed in and not
  // averaged, is refused before an observation is added to it.
  if (!point || !GetAveragedMeasurements(*point)) return false;
  const CDbId observation = WriteShotToPoint(m_job, data, *point);
  if (!observation || !AveragePointOnGrid(*point, observation) || !writes.Finish()) return false;

  m_job.TellCompanions(
      [&](JobCompanion& each) { each.ShotStored(DataOutputShot::Observation, data.m_shot, data.FindNamedPoint()); });
  AcknowledgeShot(m_job, data, !data.m_noFeedbackSound);
  return true;
}

// Lists what the present position rests on. A source that is not a key-in record gives its own id,
// and an averaged key-in gives the records linked in its residuals. A missing source, another kind
// of key-in or missing residuals give nothing, which the callers take as a refusal.
std::optional<DbIdList> JobPointStore::GetAveragedMeasurements(const CPointRecord& point) const {
  const CSurveyFileRecord* source = point.GetHorizontalSourceRecord();
  if (!source) return std::nullopt;
  const Keyin* keyin = RecordCast<Keyin>(source);
  if (!keyin) return DbIdList{source->GetId()};

  const Residual* residuals = m_job.FindRecord<Residual>(keyin->m_residuals);
  if (keyin->m_classification != PointClassification::Averaged || !residuals) return std::nullopt;
  DbIdList ids;
  std::ranges::transform(residuals->m_residuals, std::back_inserter(ids), &CSurveyFileResidual::m_linkedRecord);
  return ids;
}

// Averages the earlier measurements with the new one and stores the mean as a keyed-in grid
// position. If the point rests on shot A, the list is {A}, and adding B averages {A, B}. A later
// shot starts from the records linked in the residuals of that average.
bool JobPointStore::AveragePointOnGrid(const CPointRecord& point, const CDbId& observation) {
  std::optional<DbIdList> measurements = GetAveragedMeasurements(point);
  if (!measurements) return false;
  measurements->push_back(observation);
  Reduction mean;
  auto residuals = std::make_unique<Residual>();
  m_job.AveragePositions(*measurements, mean, *residuals);
  if (!CLocation(&mean).HasPosition()) return false;

  auto keyin = std::make_unique<Keyin>();
  if (const Keyin* earlier = RecordCast<Keyin>(point.GetHorizontalSourceRecord())) {
    // An earlier average is stored again under its own id, and its residuals under theirs, so that
    // links to either stay valid.
    keyin->SetId(earlier->GetId());
    residuals->SetId(earlier->m_residuals);
  }
  // Must stand between two uses of the id: after an earlier id may have been taken over, and
  // before m_residuals copies it.
  residuals->NumberIfNew();
  keyin->m_classification = PointClassification::Averaged;
  keyin->m_metaData = point.GetMetaDataId();
  keyin->m_residuals = residuals->GetId();
  keyin->m_sourceType = KeyinSourceType::Grid;
  keyin->SetGridPosition(mean.m_currentNorth, mean.m_currentEast, mean.m_currentElevation);

  CSurveyFileDelayWriteHelper writes(m_job);
  if (!m_job.StoreRecord(std::move(residuals)) || !m_job.StoreRecord(std::move(keyin))) return false;
  // From the point on, not from its average: what rests on the point may be older than that.
  m_job.RecalculateFrom(point.GetMetaDataId());
  return writes.Finish();
}

// The taped distances join the shared fields from MakeOffset, and StorePointOf reduces, links and
// writes the record. Sounds, names and linework follow after a successful store.
bool JobPointStore::StoreOffsetDistancePoint(CNewOffsetDistancePoint& data) {
  auto offset = MakeOffset<CSurveyFileRecordConventionalOffsetDist>(m_job, data);
  offset.m_TapeInOut = data.m_tapeInOut;
  offset.m_TapeRightLeft = data.m_tapeRightLeft;
  offset.m_TapeUpDown = data.m_tapeUpDown;
  const auto reduce = [&](const auto& record, Reduction& result) {
    return JobReductions(m_job).ReduceDistanceOffsetObservation(record, result, &data.m_offsetShot);
  };
  if (!StorePointOf(m_job, data, offset, &ConventionalOffsetRecord::m_PointMetadata, reduce)) return false;
  AcknowledgeNewPoint(m_job, data);
  return true;
}

bool JobPointStore::StoreOffsetAnglePoint(CNewOffsetAnglePoint& data) {
  auto offset = MakeOffset<CSurveyFileRecordConventionalOffsetAngle>(m_job, data);
  offset.m_OffsetHorizAngle = data.m_offsetHorizontalAngle;
  offset.m_OffsetZenithAngle = data.m_offsetZenithAngle;
  const auto reduce = [&](const auto& record, Reduction& result) {
    return JobReductions(m_job).ReduceAngleOffsetObservation(record, result, &data.m_offsetShot);
  };
  if (!StorePointOf(m_job, data, offset, &ConventionalOffsetRecord::m_PointMetadata, reduce)) return false;
  AcknowledgeNewPoint(m_job, data);
  return true;
}

bool JobPointStore::StoreDualPrismOffsetPoint(CNewDualPrismOffsetPoint& data) {
  using Offset = CSurveyFileRecordConventionalDualPrismOffset;
  Offset offset;
  offset.m_PrismAObservation = data.m_prismAObservationId;
  offset.m_PrismBObservation = data.m_prismBObservationId;
  offset.m_setup = m_job.GetCurrentSetup().GetStationSetupRecordId();
  // One of the two flags is set: if A is not the prism of known height, B is taken to be.
  offset.m_DualPrismOffsetFlags =
      data.m_prismAIsHeightPrism ? DualPrismFlag::PrismAHeightKnown : DualPrismFlag::PrismBHeightKnown;
  const auto reduce = [&](const Offset& record, Reduction& result) {
    return JobReductions(m_job).ReduceDualPrismOffset(record, result, &data);
  };
  if (!StorePointOf(m_job, data, offset, &Offset::m_PointMetaData, reduce)) return false;
  AcknowledgeNewPoint(m_job, data);
  return true;
}

bool JobPointStore::StoreShootFromTwoEndsPoint(CNewShootFromTwoEndsPoint& data) {
  CSurveyFileRecordShootFromTwoEnds sets;
  sets.m_setup = m_job.GetCurrentSetup().GetStationSetupRecordId();
  sets.m_PreTraverseSets = GetSetIds(data.m_preTraverseSets);
  sets.m_PostTraverseSets = GetSetIds(data.m_postTraverseSets);
  sets.m_PostTraverseHeightOfInstrument = data.m_postTraverseInstrumentHeight;
  Observation mean;
  // The mean is worked out from the set ids before a point is added, so sets that give no mean
  // leave no new point behind.
  if (!JobReductions(m_job).MeanObservationFromTwoEnds(sets, mean)) return false;

  CSurveyFileDelayWriteHelper writes(m_job);
  const auto [reduction, metaData] = AddPointRecords(data);
  auto& twoEnds = m_job.AddNewRecord(sets);
  Observation& observation = m_job.AddNewRecord(mean);
  observation.m_pointMetadata = metaData.GetId();
  // One id goes to two places: the two-ends record names the observation as its final shot, and
  // the new point names it as its horizontal source.
  twoEnds.m_finalShot = reduction.m_horizontalSource = observation.GetId();
  if (!m_job.WriteRecords({&reduction, &metaData, &twoEnds, &observation})) return false;

  data.m_storedRecordId = observation.GetId();
  data.m_finalShot = ShotFromConventionalObservation(observation);
  StorePointAttachments(data, metaData.GetId());
  // The shot is stored; the note only names how it was measured.
  std::ignore = m_job.AddNote(NoteType::Program, LoadResourceString(kShotFromTwoEnds), observation.GetId());
  m_job.RecalculateFrom(observation.GetId());
  if (!writes.Finish()) return false;
  PlayFeedbackSound(FeedbackSound::PointStored);
  return true;
}

// With m_storePoint off nothing is written: the reduction goes into a scratch record, and the
// caller reads m_location. With it on, the same lambda runs inside StorePointOf, so a successful
// reduction fills m_location in both cases.
bool JobPointStore::StorePointInDirection(CNewPointInDirection& data) {
  using Record = CSurveyFileRecordPointInDirection;
  if (!data.m_sourcePoint) return false;
  Record record;
  record.m_Source = data.m_sourcePoint->GetMetaDataId();
  record.m_PointInDirectionFlags.setFlag(PointInDirectionFlag::IsElevation, data.m_isElevation);
  record.m_Azimuth = data.m_azimuth;
  record.m_Hd = data.m_horizontalDistance;
  record.m_VdElevation = data.m_vdElevation;
  const auto reduce = [&](const Record& values, Reduction& result) {
    if (!JobReductions(m_job).ReducePointInDirection(values, result)) return false;
    data.m_location = CLocation(&result);
    return true;
  };
  if (Reduction preview; !data.m_storePoint) return reduce(record, preview);

  if (!StorePointOf(m_job, data, record, &Record::m_PointMetaData, reduce)) return false;
  PlayFeedbackSound(FeedbackSound::PointStored);
  m_job.FeatureRecords().ApplyFeatureCodesToLinework(data.m_attributes, data.m_name);
  return true;
}

}  // namespace corvane
