// GNSS points stored from their builders: the measurement, and the point when the job has none of its name.

#include <algorithm>
#include <memory>
#include <optional>

#include "corvane/document/gnss_observation.h"
#include "corvane/document/job_companion.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_feature_records.h"
#include "corvane/document/job_level_records.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_scopes.h"
#include "corvane/document/job_screens.h"
#include "corvane/document/position_average.h"
#include "corvane/jobdata/builders/new_gps_point.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/gnss_records.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/point_records.h"
#include "rtk/rtk.h"

// A GNSS measurement is kept as a vector from the base, or as the antenna's position, and gives its point a geodetic
// position; measurements laid out by rangefinder from GNSS points give theirs through their offset records.

namespace corvane {
namespace {

using Keyin = CSurveyFileRecordKeyinPoint;
using MetaData = CSurveyFileRecordPointMetaData;
using Reduction = CSurveyFileRecordPointReduction;
using Residual = CSurveyFileRecordResidual;

constexpr TextId kCorrectionServiceDatumNote{4027};
constexpr TextId kReplaceNamesake{8926};
constexpr TextId kConfirmPointTitle{3240};
/// Datum ids of a correction service's solution that name no datum: none known, and the receiver's own choice.
constexpr int kNoDatum = -1;
constexpr int kAutomaticDatum = 0;

/// Names that the program gives the GNSS copies of points, which no screen proposes to number on from.
bool IsGnssCopyName(const QString& name) {
  return name.contains(u"_GNSS") || name.contains(u"_GPS");
}

/// The point's two records, as the job has them or as new ones in the index, not yet written. None for a point whose
/// records are missing.
std::optional<NewPointRecords> PointRecordsFor(CCorvaneDoc& document, const CNewRecordData& data, bool& isNew) {
  const CPointRecord* point = document.GetPointDatabase().FindPointByName(data.m_name);
  isNew = point == nullptr;
  if (isNew) {
    NewPointRecords records = JobPointStore(document).AddPointRecords(data);
    records.reduction.m_pointFlags |= PointFlag::GeodeticSource;
    return records;
  }
  auto* metaData = document.FindRecord<MetaData>(point->GetMetaDataId());
  auto* reduction = metaData ? document.FindRecord<Reduction>(metaData->m_reduction) : nullptr;
  if (!reduction) return std::nullopt;
  return NewPointRecords{*reduction, *metaData};
}

/// The note that says in which datum a correction service gave the position, for a solution that names one.
std::optional<QString> CorrectionServiceDatumNote(const CRtkPositionOutputData& position) {
  const int datum = position.m_nvqDatum;
  if (position.m_solutionType != SolutionType::CorrectionService || datum == kNoDatum || datum == kAutomaticDatum)
    return std::nullopt;
  return FormatResourceStringValue(kCorrectionServiceDatumNote, rtkGetNvqDatumString(static_cast<NVQ_DATUM>(datum)));
}

/// An offset point takes the place of a point of its name only when the surveyor agrees.
/// A benchmark of a level loop is not asked about: storing over it is refused in words.
bool MayReplaceNamesake(const CCorvaneDoc& document, const CNewRecordData& point) {
  const CPointRecord* namesake = point.FindNamedPoint();
  if (!namesake || IsLevelLoopBenchmark(document, namesake->GetMetaDataId())) return true;
  const QString question = FormatResourceStringValue(kReplaceNamesake, point.m_name);
  return MessageBoxTextType(question, MessageStyle::YesNo | MessageStyle::Question) == DialogResult::Yes;
}

bool HasReferencePoints(const CCorvaneDoc& document, const CNewGpsOffsetDistDistPoint& data) {
  return std::ranges::all_of(data.m_sights, [&](const CNewGpsOffsetDistDistPoint::Sight& sight) {
    return document.GetPointDatabase().FindPointByName(sight.referencePointName);
  });
}

}  // namespace

CPointRecord* JobPointStore::StorePoint(CNewGpsPoint& data) {
  switch (data.m_existingPointAction) {
    case ExistingPointAction::CheckShot:
    case ExistingPointAction::StoreToExisting:
    case ExistingPointAction::AddDifferenceNotes:
      return data.Written(data.FindNamedPoint() && StoreGnssObservation(data) ? data.FindNamedPoint() : nullptr);
    case ExistingPointAction::AverageOnGrid:
      return data.Written(StoreGnssPointAveragedOnGrid(data) ? data.FindNamedPoint() : nullptr);
    case ExistingPointAction::AverageGeodetic:
      return data.Written(StoreGnssPointAveragedGeodetic(data) ? data.FindNamedPoint() : nullptr);
    default:
      return m_job.StoreOverNamesake(data, [&] { return StoreGnssObservation(data) != nullptr; });
  }
}

CPointRecord* JobPointStore::StorePoint(CNewGpsOffsetPoint& data) {
  if (!m_job.GetPointDatabase().FindPointByName(data.m_referencePointName)) return data.Written(nullptr);
  if (!MayReplaceNamesake(m_job, data)) return data.Discarded();
  return m_job.StoreOverNamesake(data, [&] { return StoreGnssOffsetPoint(data) != nullptr; });
}

CPointRecord* JobPointStore::StorePoint(CNewGpsOffsetDistDistPoint& data) {
  if (!HasReferencePoints(m_job, data)) return data.Written(nullptr);
  if (!MayReplaceNamesake(m_job, data)) return data.Discarded();
  return m_job.StoreOverNamesake(data, [&] { return StoreGnssDistDistOffsetPoint(data) != nullptr; });
}

bool JobPointStore::StoreGnssPosition(CNewGpsPoint& data, const CRtkPositionOutputData& position, bool promptName,
                                      CCompoundSmartDescCtrl* descriptionControl) {
  data.m_position = std::make_shared<const CRtkPositionOutputData>(position);
  data.m_descriptionControl = descriptionControl;
  if (promptName || data.m_prompts.NeedsPrompt()) {
    PointPrompts rows = data.m_prompts;
    rows.name = promptName || rows.name;
    if (!PromptGnssPoint(data, rows, LoadResourceString(data.m_promptTitle.value_or(kConfirmPointTitle)))) {
      data.Discarded();
      return false;
    }
  }
  return StorePoint(data) != nullptr;
}

bool JobPointStore::PromptForLayer(CNewGpsPoint& data) {
  return PromptGnssPoint(data, {.name = true, .layer = true}, LoadResourceString(kConfirmPointTitle));
}

bool JobPointStore::PromptGnssPoint(CNewGpsPoint& data, const PointPrompts& rows, const QString& title) {
  CNewGpsPoint answers = data;
  answers.m_prompts = rows;
  if (!m_job.GetScreens().AskForGnssPointDetails(answers, title)) return false;
  answers.m_prompts = data.m_prompts;
  static_cast<CNewRecordData&>(data) = answers;
  return true;
}

CSurveyFileRecord* JobPointStore::StoreGnssObservation(CNewGpsPoint& data) {
  if (!data.m_position || !m_job.GetJobFile().IsOpen()) return nullptr;
  bool isNewPoint = false;
  const std::optional<NewPointRecords> point = PointRecordsFor(m_job, data, isNewPoint);
  if (!point) return nullptr;

  GnssSetup& setup = m_job.GetCurrentSetup().GetGnssSetup();
  std::unique_ptr<GnssObservationRecord> made =
      MakeGnssObservation(*data.m_position, data.m_kind, setup, data.m_isPostProcessed);
  if (!made) return nullptr;
  made->m_PointMetaData = point->metaData.GetId();
  auto* observation =
      static_cast<GnssObservationRecord*>(m_job.GetRecordIndex().GetAt(m_job.AddRecord(std::move(made))));
  data.m_storedRecordId = observation->GetId();
  StorePointAttachments(data, point->metaData.GetId());

  CSurveyFileDelayWriteHelper writes(m_job);
  if (isNewPoint) point->reduction.m_horizontalSource = observation->GetId();
  const bool isWritten = isNewPoint ? m_job.WriteRecords({&point->reduction, &point->metaData, observation})
                                    : m_job.WriteRecords({observation});
  if (!isWritten) return nullptr;
  const CDbId id = observation->GetId();
  m_job.RecalculateFrom(id);
  // An observation that takes an existing point over moves it, and what was measured from the point since must follow.
  if (const CPointRecord* taken = data.FindNamedPoint(); !isNewPoint && taken && taken->GetHorizontalSourceId() == id) {
    m_job.RecalculateFrom(taken->GetMetaDataId());
  }

  for (const QString& message : data.m_position->m_messages) {
    // The point is stored; the notes only repeat the receiver's messages about its position.
    std::ignore = m_job.AddNote(NoteType::Program, message, id);
  }
  if (const std::optional<QString> datum = CorrectionServiceDatumNote(*data.m_position)) {
    // Of the correction service's datum, which the point does not depend on.
    std::ignore = m_job.AddNote(NoteType::Program, *datum, id);
  }
  // A check is an observation of a point that is there already; anything else gives the point.
  const DataOutputShot kind =
      data.m_kind == GnssPointKind::Check ? DataOutputShot::Observation : DataOutputShot::Sideshot;
  m_job.TellCompanions(
      [&](JobCompanion& each) { each.GnssPositionStored(kind, *data.m_position, data.FindNamedPoint()); });
  if (!IsGnssCopyName(data.m_name)) m_job.NextNames().lastGnssPoint = data.m_name;
  m_job.FeatureRecords().ApplyFeatureCodesToLinework(data.m_attributes, data.m_name);
  if (!writes.Finish()) return nullptr;
  return m_job.FindRecord(id);
}

bool JobPointStore::StoreGnssPointAveragedOnGrid(CNewGpsPoint& data) {
  const CPointRecord* point = data.FindNamedPoint();
  if (!point) return false;
  const CSurveyFileRecord* observation = StoreGnssObservation(data);
  return observation && AveragePointOnGrid(*data.FindNamedPoint(), observation->GetId());
}

bool JobPointStore::StoreGnssPointAveragedGeodetic(CNewGpsPoint& data) {
  if (!data.FindNamedPoint()) return false;
  const CSurveyFileRecord* observation = StoreGnssObservation(data);
  return observation && AverageGnssPointGeodetic(*data.FindNamedPoint(), *observation);
}

bool JobPointStore::AverageGnssPointGeodetic(const CPointRecord& point, const CSurveyFileRecord& observation) {
  if (!point.GetMetaDataRecord()) return false;
  DbIdList measurements;
  const auto* earlier = RecordCast<Keyin>(point.GetHorizontalSourceRecord());
  if (earlier) {
    const std::optional<DbIdList> averaged = GetAveragedMeasurements(point);
    if (!averaged) return false;
    measurements = *averaged;
  } else if (const CSurveyFileRecord* source = point.GetHorizontalSourceRecord()) {
    measurements.push_back(source->GetId());
  }
  measurements.push_back(observation.GetId());

  Reduction mean;
  auto residuals = std::make_unique<Residual>();
  if (!m_job.ComputeGeodeticAverage(measurements, mean, *residuals)) return false;

  auto keyin = std::make_unique<Keyin>();
  if (earlier) {
    keyin->SetId(earlier->GetId());
    residuals->SetId(earlier->m_residuals);
  }
  residuals->NumberIfNew();
  keyin->NumberIfNew();
  keyin->m_sourceType = KeyinSourceType::Wgs84;
  keyin->m_classification = PointClassification::Averaged;
  keyin->m_metaData = point.GetMetaDataId();
  keyin->m_residuals = residuals->GetId();
  keyin->SetGeodeticPosition(mean.m_currentLatitude, mean.m_currentLongitude, mean.m_currentHeight);
  const CDbId keyinId = keyin->GetId();

  CSurveyFileDelayWriteHelper writes(m_job);
  if (!m_job.StoreRecord(std::move(residuals)) || !m_job.StoreRecord(std::move(keyin))) return false;
  // From the point on, not from its average: what rests on the point may be older than that.
  m_job.RecalculateFrom(point.GetMetaDataId());
  return m_job.FindRecord(keyinId) && writes.Finish();
}

CPointRecord* JobPointStore::StoreGnssOffsetPoint(CNewGpsOffsetPoint& data) {
  const CPointRecord* reference = m_job.GetPointDatabase().FindPointByName(data.m_referencePointName);
  if (data.FindNamedPoint() || !reference) return nullptr;
  CSurveyFileRecordGpsOffset offset;
  offset.m_ReferencePoint = reference->GetMetaDataId();
  offset.m_Flags.setFlag(GpsOffsetFlag::MagneticBearing, data.m_isMagneticBearing);
  offset.m_AngleRight = data.m_shot.m_horizontalAngle;
  offset.m_ZenithAngle = data.m_shot.m_zenithAngle;
  offset.m_SlopeDistance = data.m_shot.m_slopeDistance;
  offset.m_HeightOfInstrument = data.m_heightOfInstrument;
  offset.m_HeightOfRod = data.m_heightOfRod;
  offset.m_MagneticDeclination = data.m_magneticDeclination;
  return StoreGnssOffsetRecord(data, std::make_unique<CSurveyFileRecordGpsOffset>(offset));
}

CPointRecord* JobPointStore::StoreGnssDistDistOffsetPoint(CNewGpsOffsetDistDistPoint& data) {
  const auto& [first, second] = data.m_sights;
  const CPointRecord* firstReference = m_job.GetPointDatabase().FindPointByName(first.referencePointName);
  const CPointRecord* secondReference = m_job.GetPointDatabase().FindPointByName(second.referencePointName);
  if (data.FindNamedPoint() || !firstReference || !secondReference) return nullptr;
  CSurveyFileRecordGpsDistDistOffset offset;
  offset.m_ReferencePoint1 = firstReference->GetMetaDataId();
  offset.m_ReferencePoint2 = secondReference->GetMetaDataId();
  offset.m_SlopeDistance1 = first.slopeDistance;
  offset.m_ZenithAngle1 = first.zenithAngle;
  offset.m_LaserHI1 = first.laserHeight;
  offset.m_LaserHR1 = first.targetHeight;
  offset.m_SlopeDistance2 = second.slopeDistance;
  offset.m_ZenithAngle2 = second.zenithAngle;
  offset.m_LaserHI2 = second.laserHeight;
  offset.m_LaserHR2 = second.targetHeight;
  offset.m_SolutionIndex = static_cast<std::uint8_t>(data.m_solutionIndex);
  return StoreGnssOffsetRecord(data, std::make_unique<CSurveyFileRecordGpsDistDistOffset>(offset));
}

template <class Offset>
CPointRecord* JobPointStore::StoreGnssOffsetRecord(CNewRecordData& data, std::unique_ptr<Offset> made) {
  const auto [reduction, metaData] = AddPointRecords(data);
  made->m_PointMetaData = metaData.GetId();
  auto& offset = static_cast<Offset&>(*m_job.GetRecordIndex().GetAt(m_job.AddRecord(std::move(made))));
  reduction.m_horizontalSource = offset.GetId();
  StorePointAttachments(data, metaData.GetId());

  CSurveyFileDelayWriteHelper writes(m_job);
  if (!m_job.WriteRecords({&reduction, &metaData, &offset})) return nullptr;
  data.m_storedRecordId = offset.GetId();
  const CDbId metaDataId = metaData.GetId();
  m_job.RecalculateFrom(offset.GetId());
  m_job.FeatureRecords().ApplyFeatureCodesToLinework(data.m_attributes, data.m_name);
  m_job.NextNames().lastGnssPoint = data.m_name;
  if (!writes.Finish()) return nullptr;
  return m_job.GetPointDatabase().FindPointById(metaDataId);
}

}  // namespace corvane
