#include "corvane/document/job_document.h"
#include "corvane/document/job_scopes.h"
#include "corvane/jobdata/builders/new_record_data.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/multi_backsight_engine.h"
#include "corvane/setup/resection_engine.h"
#include "framework/text/resource_strings.h"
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

constexpr double kSameTargetValue = 1e-12;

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
  record.m_prismConstant = ZeroIfUnset(target.m_dPrismConstant) / kMillimetresPerMetre;
  record.m_targetType = static_cast<TargetType>(target.m_nType);
  // The kind as reduced, so that a recalculation corrects the shot as it was corrected in the field.
  record.m_prismType = target.GetReductionPrismType();
  record.m_measureMark = HeightMethod::TrueHeight;
  return record;
}

bool IsSameTarget(const Target& a, const Target& b) {
  const auto agree = [&](double Target::*value) { return IsNear(a.*value, b.*value, kSameTargetValue); };
  return agree(&Target::m_userHeightOfRod) && agree(&Target::m_userEnteredVerticalOffset) &&
         agree(&Target::m_prismConstant) && a.m_targetType == b.m_targetType && a.m_prismType == b.m_prismType &&
         a.m_userName == b.m_userName;
}

void FillSetupValues(const StationSetupParameterBlock& block, Setup& setup) {
  setup.m_setupFlags = block.m_flags;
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
  const auto idOf = [&](const QString& name) {
    const CPointRecord* point = points.FindPointByName(name);
    return point ? point->GetMetaDataId() : CDbId();
  };
  const bool byAzimuth = block.GetBacksightPointName().isEmpty();
  setup.m_occupyPoint = idOf(block.m_occupiedPointName);
  setup.m_backsightPoint = byAzimuth ? CDbId() : idOf(block.GetBacksightPointName());
  setup.m_backsightAzimuth = byAzimuth ? block.GetBacksightAzimuth(points) : kUnset;
  return setup.m_occupyPoint && (byAzimuth || setup.m_backsightPoint);
}

bool StoreKnownPoints(CCorvaneDoc& document, KnownPointSolver& solver, Setup& setup) {
  setup.m_resectionPoints.clear();
  for (ResectionEngineDataV2& observation : solver.Observations()) {
    if (!observation.m_point) continue;
    CSurveyFileRecordResectionPoint record;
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
  if (block.m_flags.testFlag(SetupFlag::Resection)) {
    if (!StoreKnownPoints(document, *block.m_resection, setup)) return false;
    setup.m_resectionResidual = document.StoreCopyOf(block.m_resection->MakeResidualRecord(setup.m_resectionResidual));
    return !setup.m_resectionResidual.IsNone();
  }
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

}  // namespace

void CCorvaneDoc::InitCurrentSetup() {
  m_pCurrentSetup->Initialise();
}

const CSmartTarget* CCorvaneDoc::GetTargetInForce() const {
  return m_pCurrentSetup->GetCurrentTarget();
}

CDbId CCorvaneDoc::FindCalibrationControl(const QString& pointName) const {
  return m_pCurrentSetup->FindCalibrationPair(pointName);
}

CDbId CCorvaneDoc::StoreStationSetup(const StationSetupParameterBlock& block) {
  std::unique_ptr<Setup> setup = BeginSetupRecord(*this, block);
  if (!m_JobFile.IsOpen() || !setup || !LinkPoints(GetPointDatabase(), block, *setup)) return {};

  CSurveyFileDelayWriteHelper writes(*this);
  FillSetupValues(block, *setup);
  if (!StoreSolution(*this, block, *setup) || !StoreAtmosphereUnits(block.m_ppm)) return {};
  // A setup is good without the description of its instrument.
  setup->m_instrument = StoreCopyOf(DescribeInstrument(block.m_instrumentName));
  setup->m_FixedTargetId = block.m_target ? StoreTarget(*block.m_target) : CDbId();
  if (block.m_target && !setup->m_FixedTargetId) return {};

  Setup& stored = *setup;
  if (!StoreRecord(std::move(setup)) || !writes.Finish()) return {};
  PurgeEarlierVersions(stored);
  return stored.GetId();
}

bool CCorvaneDoc::StoreAtmosphereUnits(const PpmCorrection& correction) {
  const auto* units = FindRecord<CSurveyFileRecordUnits>(m_UnitsRecordId);
  if (!units || !IsSet(correction.GetPpm())) return true;
  if (units->m_temperatureUnit == correction.GetTemperatureUnit() &&
      units->m_pressureUnit == correction.GetPressureUnit())
    return true;
  auto changed = MakeNewVersion(*units);
  changed->m_temperatureUnit = correction.GetTemperatureUnit();
  changed->m_pressureUnit = correction.GetPressureUnit();
  return StoreRecord(std::move(changed));
}

/// A version that cannot be marked merely stays in the record's history.
void CCorvaneDoc::PurgeEarlierVersions(CSurveyFileRecord& record) {
  for (CSurveyFileRecord* older = record.GetPreviousVersion(); older; older = older->GetPreviousVersion()) {
    if (m_JobFile.PurgeRecord(*older)) m_RecordIndex.AddDeadBytes(older->GetSizeOnDisk());
  }
  record.SetPreviousVersion(nullptr);
}

CDbId CCorvaneDoc::StoreTarget(const CSmartTarget& target) {
  if (!m_JobFile.IsOpen()) return {};
  const Target record = DescribeTarget(target);
  const Target* stored = FindRecord<Target>(target.m_recordId);
  if (!stored || stored->IsDeleted() || !IsSameTarget(*stored, record)) target.m_recordId = StoreCopyOf(record);
  return target.m_recordId;
}

CDbId CCorvaneDoc::StoreStationPoint(ResectionEngineV2& resection, CNewRecordData& data) {
  CSurveyFileDelayWriteHelper writes(*this);
  Setup setup;
  setup.SetId(resection.m_setupRecordId);
  setup.NumberIfNew();
  if (!StoreUnpositionedPoint(data, setup.GetId())) return {};
  setup.m_occupyPoint = data.m_storedRecordId;
  if (!StoreCopyOf(setup)) return {};

  resection.m_setupRecordId = setup.GetId();
  resection.m_stationPointId = setup.m_occupyPoint;
  CSurveyFileRecordPointReduction position;
  resection.GetSolution().station.StoreToPointData(&position);
  position.m_horizontalSource = setup.GetId();
  ApplyPointReduction(setup, position);
  return writes.Finish() ? setup.GetId() : CDbId();
}

}  // namespace corvane
