/*
 * Turns a station setup, its instrument, target and known points into linked job records. Records
 * refer to each other by id, so the ones referred to are stored first and the setup last. A
 * resection takes two passes: its station point is written with a preliminary setup record, whose
 * id the resection keeps, and storing the whole setup later completes that same record. Writes of
 * one store share a delayed-write scope, and an empty id or false tells the caller that it failed.
 * The adapter class lets the coordinate-system engine reach the document through an interface.
 */
#include "corvane/document/job_setup_records.h"

#include "corvane/coordsys/projection_job.h"
#include "corvane/document/job_companion.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_level_records.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_scopes.h"
#include "corvane/document/job_screens.h"
#include "corvane/document/job_units_record.h"
#include "corvane/jobdata/builders/new_cogo_point.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "corvane/setup/multi_backsight_engine.h"
#include "corvane/setup/resection_engine.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/point_records.h"

namespace corvane {
namespace {

using Setup = CSurveyFileRecordStationSetup;
using Target = CSurveyFileRecordConventionalTarget;

constexpr TextId kBluetooth{4300};
constexpr TextId kComPort{3802};
constexpr TextId kNoComPort{5393};
constexpr TextId kNoParity{3700};
constexpr TextId kOddParity{3701};
constexpr TextId kEvenParity{3698};

// Tight enough that only rounding noise passes as equal: a rod height changed by a tenth of a
// millimetre makes a new target record.
constexpr double kSameTargetValue = 1e-12;
constexpr TextId kNotStored{8984};

// A Bluetooth link has no baud rate or parity worth recording, so it returns early; otherwise the
// text is port, baud rate and parity, separated by commas.
QString DescribeConnection(const Connection& link) {
  if (link.m_port == kBluetoothPort) return LoadResourceString(kBluetooth);
  const QString port =
      link.m_port == kNoPort ? LoadResourceString(kNoComPort) : FormatResourceStringValue(kComPort, link.m_port);
  const TextId parity = link.m_parity == Parity::Odd    ? kOddParity
                        : link.m_parity == Parity::Even ? kEvenParity
                                                        : kNoParity;
  return Format("%s,%d,%s", port, link.m_baudRate, LoadResourceString(parity));
}

CSurveyFileRecordConventionalInstrument DescribeInstrument(const QString& name) {
  CSurveyFileRecordConventionalInstrument record;
  const CInstHeader* header = iGetInstrumentHeader(name);
  // An unknown instrument gives a blank record, not a failure.
  if (!header) return record;
  record.m_brand = iGetBrandName(header->GetInstBrand());
  record.m_model = header->GetInstModelName();
  record.m_connectionMethod = DescribeConnection(header->GetConnection());
  const CInstrumentPrecisions precisions = iGetInstrumentPrecisionValues(iGetInstrument());
  record.m_HorizontalAnglePrecision = precisions.m_horizontalAngle;
  record.m_VerticalAnglePrecision = precisions.m_verticalAngle;
  record.m_EdmPrecision = precisions.m_distance;
  record.m_EdmPpm = precisions.m_distancePpm;
  record.m_CenteringError = precisions.m_centeringError;
  return record;
}

Target DescribeTarget(const CSmartTarget& target) {
  Target record;
  record.m_userName = target.m_strName;
  record.m_userHeightOfRod = target.m_dHeight;
  record.m_userEnteredVerticalOffset = target.GetVerticalOffset();
  // Held in millimetres by the target but in metres by the record: -30 becomes -0.030, and an
  // unset constant becomes 0.
  record.m_prismConstant = ZeroIfUnset(target.m_dPrismConstant) / kMillimetresPerMetre;
  record.m_targetType = static_cast<TargetType>(target.m_nType);
  // The kind as reduced, so that a recalculation corrects the shot as it was corrected in the field.
  record.m_prismType = target.GetReductionPrismType();
  record.m_measureMark = HeightMethod::TrueHeight;
  return record;
}

// Compares what DescribeTarget takes from the target. The measure mark is left out because it is
// the same in each record made there.
bool IsSameTarget(const Target& a, const Target& b) {
  const auto agree = [&](double Target::*value) { return IsNear(a.*value, b.*value, kSameTargetValue); };
  return agree(&Target::m_userHeightOfRod) && agree(&Target::m_userEnteredVerticalOffset) &&
         agree(&Target::m_prismConstant) && a.m_targetType == b.m_targetType && a.m_prismType == b.m_prismType &&
         a.m_userName == b.m_userName;
}

void FillSetupValues(const StationSetupParameterBlock& block, Setup& setup) {
  setup.m_setupFlags = block.m_flags;
  // Must follow the copy of the flags above, which would overwrite it: the block's atmospheric
  // settings decide this flag, not the block's own flags.
  setup.m_setupFlags.setFlag(SetupFlag::ApplyPpm, block.m_ppm.IsApplied());
  setup.m_earthRefractionCorrectionFactor = block.m_refractionCoefficient;
  const HeightOfInstrument::Parts& height = block.m_instrumentHeight.GetParts();
  setup.m_heightOfInstrumentMeasureMethod = height.method;
  setup.m_heightOfInstrumentMeasured = height.measured;
  setup.m_heightOfInstrumentInstrumentRadius = height.radius;
  setup.m_heightOfInstrumentInstrumentSlantOffset = height.slantOffset;
  setup.m_ppmDryTemperature = block.m_ppm.GetTemperature(TemperatureUnit::Celsius);
  setup.m_ppmAirPressure = block.m_ppm.GetPressure(PressureUnit::Millibars);
  setup.m_ppmFactor = block.m_ppm.GetPpm();
  setup.m_instrumentCircle = block.m_instrumentCircle;
}

/// False unless the station and any backsight point are stored in the job.
bool LinkPoints(const CPointDatabase& points, const StationSetupParameterBlock& block, Setup& setup) {
  // An empty id stands for a name that the job does not have, which the return below turns into a
  // failure.
  const auto idOf = [&](const QString& name) {
    const CPointRecord* point = points.FindPointByName(name);
    return point ? point->GetMetaDataId() : CDbId();
  };
  // An empty backsight name means orientation by azimuth. Either the backsight point or the
  // azimuth is filled and the other cleared, so a completed preliminary record keeps no stale
  // backsight.
  const bool byAzimuth = block.GetBacksightPointName().isEmpty();
  setup.m_occupyPoint = idOf(block.m_occupiedPointName);
  setup.m_backsightPoint = byAzimuth ? CDbId() : idOf(block.GetBacksightPointName());
  setup.m_backsightAzimuth = byAzimuth ? block.GetBacksightAzimuth(points) : kUnset;
  return setup.m_occupyPoint && (byAzimuth || setup.m_backsightPoint);
}

bool StoreKnownPoints(CCorvaneDoc& document, KnownPointSolver& solver, Setup& setup) {
  // The list is rebuilt from the solver, since a new version of a setup starts with the entries of
  // the earlier one.
  setup.m_resectionPoints.clear();
  for (ResectionEngineDataV2& observation : solver.Observations()) {
    if (!observation.m_point) continue;
    CSurveyFileRecordResectionPoint record;
    // Carries the id of an earlier store, if there was one, and the id that comes back is kept in
    // the observation below. Storing the same solver again therefore refers to the same record
    // rather than to a second one.
    record.SetId(observation.m_recordId);
    record.m_Point = observation.m_point->GetMetaDataId();
    record.m_PointFlags.setFlag(ResectionPointFlag::UseHorizontally, observation.m_useHorizontal);
    record.m_PointFlags.setFlag(ResectionPointFlag::UseVertically, observation.m_useVertical);
    for (const CRepSet& set : observation.m_sets) record.m_Sets.push_back(set.m_setRecordId);

    const CDbId id = document.StoreCopyOf(record);
    if (!id) return false;
    setup.m_resectionPoints.push_back(observation.m_recordId = id);
  }
  return true;
}

bool StoreSolution(CCorvaneDoc& document, const StationSetupParameterBlock& block, Setup& setup) {
  // Resection is tested first, so a block with both flags is stored as a resection. The solver can
  // be dereferenced here because BeginSetupRecord gives no record for a resection without one, and
  // the caller then stops before this step.
  if (block.m_flags.testFlag(SetupFlag::Resection)) {
    if (!StoreKnownPoints(document, *block.m_resection, setup)) return false;
    // The id already in the setup, if it has one, is passed in before the new id replaces it.
    setup.m_resectionResidual = document.StoreCopyOf(block.m_resection->MakeResidualRecord(setup.m_resectionResidual));
    return !setup.m_resectionResidual.IsNone();
  }
  // A setup on one backsight or an azimuth has no solver, and so nothing more to store.
  if (!block.m_flags.testFlag(SetupFlag::MultipleBacksights)) return true;
  if (!block.m_multiBacksight) return false;
  setup.m_face1OrientationCorrection = block.m_multiBacksight->GetFace1Correction();
  setup.m_face2OrientationCorrection = block.m_multiBacksight->GetFace2Correction();
  return StoreKnownPoints(document, *block.m_multiBacksight, setup);
}

/// A resection completes the record from which its station derives; null when that has gone.
std::unique_ptr<Setup> BeginSetupRecord(const CCorvaneDoc& document, const StationSetupParameterBlock& block) {
  if (!block.m_flags.testFlag(SetupFlag::Resection)) return std::make_unique<Setup>();
  const Setup* preliminary =
      block.m_resection ? document.FindRecord<Setup>(block.m_resection->m_setupRecordId) : nullptr;
  return preliminary ? MakeNewVersion(*preliminary) : nullptr;
}

/// The document, as the setup's coordinate-system engine asks it of its job.
class DocumentProjectionJob final : public ProjectionJob {
 public:
  // Both are held by reference, so the document and the setup must outlive this object.
  DocumentProjectionJob(CCorvaneDoc& document, const CurrentSetup& setup) : m_document(document), m_setup(setup) {}

  [[nodiscard]] bool HasJob() const override { return m_document.HasJob(); }
  [[nodiscard]] const CJobFileDoc& GetJobData() const override { return m_document; }
  [[nodiscard]] const CPointRecord* GetGnssBasePoint() const override {
    return m_setup.GetGnssSetup().GetGnssBasePoint();
  }

  [[nodiscard]] bool StoreProjection(const CMorwickProjectionRecord& record, QStringList notes) override {
    return m_document.CoordinateSystem().StoreProjection(record, std::move(notes));
  }
  [[nodiscard]] bool StoreScaleFactor(ScaleMode mode, double factor, double latitude, double longitude, double height,
                                      bool withoutProjectPoint) override {
    return m_document.CoordinateSystem().StoreScaleFactor(mode, factor, latitude, longitude, height,
                                                          withoutProjectPoint);
  }
  void ReduceAllRecords() override { m_document.ReduceAllRecords(); }

  [[nodiscard]] bool AskToUseLocalGeoidGlobally() override {
    return m_document.GetScreens().AskToUseLocalGeoidGlobally();
  }
  [[nodiscard]] bool SaveJobCoordinateSystem() override { return m_document.GetScreens().SaveJobCoordinateSystem(); }

 private:
  CCorvaneDoc& m_document;
  const CurrentSetup& m_setup;
};

}  // namespace

CJobFileDoc& JobSetupRecords::JobData() const {
  return m_job;
}

// The object returned keeps a reference to the setup; the caller must not let it outlive that
// setup.
std::unique_ptr<ProjectionJob> JobSetupRecords::MakeProjectionJob(const CurrentSetup& setup) {
  return std::make_unique<DocumentProjectionJob>(m_job, setup);
}

std::optional<AtmosphereUnits> JobSetupRecords::GetTemperatureAndPressureUnits() const {
  return m_job.UnitsRecord().GetTemperatureAndPressureUnits();
}

void JobSetupRecords::SetupApplied() {
  m_job.TellCompanions([](JobCompanion& each) { each.SetupStored(); });
}

// Returns the id of the stored setup, or an empty id on failure. For a resection,
// WriteStationPoint must have run before, because the record it stored is the one completed here.
CDbId JobSetupRecords::StoreStationSetup(const StationSetupParameterBlock& block) {
  std::unique_ptr<Setup> setup = BeginSetupRecord(m_job, block);
  // These checks come before the first write, so a closed job, a lost preliminary record or a
  // point that is not stored leaves the job untouched.
  if (!m_job.GetJobFile().IsOpen() || !setup || !LinkPoints(m_job.GetPointDatabase(), block, *setup)) return {};

  CSurveyFileDelayWriteHelper writes(m_job);
  FillSetupValues(block, *setup);
  if (!StoreSolution(m_job, block, *setup) || !m_job.UnitsRecord().StoreAtmosphereUnits(block.m_ppm)) return {};
  // A setup is good without the description of its instrument.
  setup->m_instrument = m_job.StoreCopyOf(DescribeInstrument(block.m_instrumentName));
  // A block without a target is valid and leaves the id empty; with a target, an empty id means
  // that its store failed.
  setup->m_FixedTargetId = block.m_target ? StoreTarget(*block.m_target) : CDbId();
  if (block.m_target && !setup->m_FixedTargetId) return {};

  // The move below empties the pointer, so the record is reached through this reference
  // afterwards.
  Setup& stored = *setup;
  if (!m_job.StoreRecord(std::move(setup)) || !writes.Finish()) return {};
  // Earlier versions go only once the new one has reached the disk; purging sooner could leave the
  // job with neither after a failed sync.
  m_job.PurgeEarlierVersions(stored);
  return stored.GetId();
}

CDbId JobSetupRecords::StoreTarget(const CSmartTarget& target) {
  if (!m_job.GetJobFile().IsOpen()) return {};
  const Target record = DescribeTarget(target);
  const Target* stored = m_job.FindRecord<Target>(target.m_recordId);
  // A changed target gets a new record instead of a new version of the old one. Raising the rod
  // from 1.8 to 2.0 thus leaves setups that refer to the old record with their 1.8. An unchanged
  // target reuses its record.
  if (!stored || stored->IsDeleted() || !IsSameTarget(*stored, record)) target.m_recordId = m_job.StoreCopyOf(record);
  return target.m_recordId;
}

CDbId JobSetupRecords::WriteStationPoint(ResectionEngineV2& resection, CNewRecordData& data) {
  CSurveyFileDelayWriteHelper writes(m_job);
  Setup setup;
  setup.SetId(resection.m_setupRecordId);
  // Point and setup refer to each other, so the setup gets its id before it is stored: the point
  // is written with that id, and then the setup with the id of the point.
  setup.NumberIfNew();
  if (!JobPointStore(m_job).StoreUnpositionedPoint(data, setup.GetId())) return {};
  setup.m_occupyPoint = data.m_storedRecordId;
  if (!m_job.StoreCopyOf(setup)) return {};

  // The resection takes the ids only after both records are stored, so a failure above leaves it
  // as it was.
  resection.m_setupRecordId = setup.GetId();
  resection.m_stationPointId = setup.m_occupyPoint;
  CSurveyFileRecordPointReduction position;
  resection.GetSolution().station.StoreToPointData(&position);
  // Names the setup as the source of the position, which ties the station's coordinates to the
  // resection that gave them.
  position.m_horizontalSource = setup.GetId();
  m_job.ApplyPointReduction(setup, position);
  return writes.Finish() ? setup.GetId() : CDbId();
}

// For callers with no point data of their own; the builder made here lasts only for this call.
bool JobSetupRecords::StoreStationPoint(ResectionEngineV2& resection, bool withSound) {
  CNewCogoPoint point = resection.MakeStationPoint(m_job);
  return StoreStationPoint(resection, withSound, point);
}

bool JobSetupRecords::StoreStationPoint(ResectionEngineV2& resection, bool withSound, CNewCogoPoint& data) {
  if (!resection.GetSolution().station.HasPosition()) return false;
  if (!JobPointStore(m_job).PromptForPointData(data)) return false;
  // Read after the prompt, where the surveyor may have changed the proposed name.
  resection.m_stationName = data.m_name;

  CPointRecord* namesake = data.FindNamedPoint();
  // Stays empty for a new name or a temporary point. Only a stored namesake is deleted and has its
  // derived records handed over.
  const CDbId replaced = namesake && !namesake->IsTemporary() ? namesake->GetMetaDataId() : CDbId();
  // A resected station is measured, and takes no loop's benchmark over from a point keyed in.
  if (replaced && RefuseMeasurementOverBenchmark(m_job, *namesake)) return false;
  // The old point makes way before the new one is written under the same name, and is brought back
  // if that write fails.
  if (replaced && !m_job.DeletePoint(namesake)) return false;
  if (!WriteStationPoint(resection, data)) {
    if (namesake) m_job.UndeletePoint(namesake);
    return false;
  }
  // What was measured from the mark, from an earlier setup on it among them, is measured from where it now stands;
  // the station is stored even when one of those records is not.
  if (replaced && !JobPointStore(m_job).HandOverDerivedRecords(replaced, data.m_storedRecordId))
    MessageBoxByIdType(kNotStored, MessageStyle::Error);

  if (withSound) PlayFeedbackSound(FeedbackSound::PointStored);
  // Looked up again by name, because the earlier pointer was taken before the new station was
  // stored.
  if (const CPointRecord* station = data.FindNamedPoint()) m_job.OfferDescriptionOf(*station);
  m_job.NextNames().currentPoint = data.m_name;
  return true;
}

}  // namespace corvane
