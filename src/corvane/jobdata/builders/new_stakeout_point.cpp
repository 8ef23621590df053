#include "corvane/jobdata/builders/new_stakeout_point.h"

#include "corvane/document/job_document.h"
#include "corvane/document/job_screens.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/settings/globals.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr TextId kStakedPointTitle{3432};

}  // namespace

void StakeDesign::SetDesignPoint(const CPointRecord* point) {
  m_designRecordId = point ? point->GetMetaDataId() : CDbId();
  m_designName = point ? point->GetName() : QString();
}

void StakeDesign::SetDesignRecord(const CDbId& id) {
  m_designRecordId = id;
  m_designName.clear();
}

std::unique_ptr<StakeoutRecord> StakeDesign::MakeStakeRecord() const {
  auto record = std::make_unique<CSurveyFileRecordStakeoutPoint>();
  FillDesignPosition(*record);
  record->m_DesignPointId = m_designRecordId;
  return record;
}

void StakeDesign::FillDesignPosition(PositionStakeoutRecord& record) const {
  record.m_DesignEasting = m_designLocation.x;
  record.m_DesignNorthing = m_designLocation.y;
  record.m_DesignElevation = m_designLocation.z;
  record.m_DeltaFlags = StakeoutDeltaFlag::Pending;
  record.m_DeltaFlags.setFlag(StakeoutDeltaFlag::Surface, m_isSurfaceStake);
}

CNewStakeoutPoint::CNewStakeoutPoint(QString name, QString description, const CShotData& shot)
    : CNewRecordData(std::move(name), std::move(description)), m_shot(shot) {
  m_prompts = PointPrompts::ForStakedPoints();
}

bool CNewStakeoutPoint::PromptForPointData() {
  return !m_prompts.NeedsPrompt() || GetJobDocument()->GetScreens().AskForStakeDetails(*this);
}

bool CNewStakeoutPoint::Store() {
  const auto store = [this] { return GetJobDocument()->StoreStakeoutPoint(*this); };
  return m_name.isEmpty() ? store() : StoreOverNamesake(store) != nullptr;
}

CNewGpsStakeoutPoint::CNewGpsStakeoutPoint(QString name, QString description)
    : CNewGpsPoint(std::move(name), std::move(description), GnssPointKind::Stakeout) {
  SetPromptDefaults();
  m_layerId = GetGlobals().GetRememberedLayerId(LayerUse::GnssStakeout);
}

void CNewGpsStakeoutPoint::SetPromptDefaults() {
  m_prompts = PointPrompts::ForStakedPoints();
}

bool CNewGpsStakeoutPoint::PromptStakePoint() {
  PointPrompts beforeMeasuring = m_prompts;
  beforeMeasuring.layer = false;
  return PromptWith(beforeMeasuring, kStakedPointTitle);
}

bool CNewGpsStakeoutPoint::PromptForStore() {
  return PromptWith(m_prompts, kStakedPointTitle);
}

bool CNewGpsStakeoutPoint::Store() {
  const auto store = [this] { return GetJobDocument()->StoreGpsStakeoutPoint(*this); };
  return m_name.isEmpty() ? store() : StoreOverNamesake(store) != nullptr;
}

CNewStakeoutLevelPoint::CNewStakeoutLevelPoint(QString name, QString description)
    : CNewRecordData(std::move(name), std::move(description)) {
  m_prompts = PointPrompts::ForStakedPoints();
}

bool CNewStakeoutLevelPoint::PromptForPointData() {
  if (m_prompts.name || m_prompts.NeedsPrompt()) {
    const std::optional<QString> name =
        GetJobDocument()->GetScreens().AskForPointName(m_name, framework::LoadResourceString(kStakedPointTitle));
    if (!name) return false;
    m_name = *name;
  }
  m_storeMethod = FindNamedPoint() ? ExistingPointAction::LevelToExisting : ExistingPointAction::UseNewName;
  return true;
}

bool CNewStakeoutLevelPoint::Store() {
  CCorvaneDoc* job = GetJobDocument();
  return job && job->StoreStakeoutLevelPoint(*this);
}

std::unique_ptr<StakeoutRecord> CNewStakeoutLevelPoint::MakeStakeRecord() const {
  auto record = std::make_unique<CSurveyFileRecordStakeoutLevelPoint>();
  record->m_LoopIdObserved = m_loopId;
  record->m_DesignPointId = m_designRecordId;
  record->m_DesignElevation = m_designLocation.z;
  if (m_designLocation.HasElevation() && IsSet(m_elevation))
    record->m_DeltaElevation = m_designLocation.z - m_elevation;
  record->m_DeltaFlags = StakeoutDeltaFlag::Pending;
  return record;
}

}  // namespace corvane
