#include "corvane/stakeout/ui/wizard/stake_wizard_base.h"

#include <cmath>

#include "corvane/controls/action_dialog.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/number_format.h"
#include "corvane/gnss/survey/far_gnss_position.h"
#include "corvane/jobdata/builders/new_stakeout_point.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/roads/job_roads.h"
#include "corvane/roads/road_record.h"
#include "corvane/settings/settings.h"
#include "corvane/settings/ui/program_settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "corvane/stakeout/ui/wizard/stake_store.h"
#include "corvane/stakeout/wizard/stake_measurement.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "framework/angles.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/dialog_messages.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"
#include "jobfile/records/job_records.h"
#include "rtk/records/output_data.h"

namespace corvane {
namespace {

constexpr TextId kPointCaption{2221};
constexpr TextId kDescriptionCaption{2065};
constexpr TextId kStationCaption{2314};
constexpr TextId kOffsetCaption{3465};
constexpr TextId kVerticalCaption{3344};
constexpr TextId kRightSide{1711};
constexpr TextId kLeftSide{2646};
constexpr TextId kTurnRefused{1398};

/// The tool bar's settings show the stakeout, point naming and compass pages.
constexpr std::uint32_t kStakeSettingsPages =
    settings_pages::kStakeout | settings_pages::kPointNaming | settings_pages::kCompass;
constexpr MessageId kMsgSettingsChanged{0x8002};

constexpr double kOnLine = 0.001;
constexpr double kLevelGrade = 4.84813681109536e-6;  // One arc-second.
/// The zenith angle of a level sight, in radians.
constexpr double kLevelSight = kHalfPi;

enum class TurnGun { OnDemand = 0, OnDemandToDesignZenith = 1, OnEntry = 2, OnEntryToDesignZenith = 3 };

TurnGun GetTurnGunSetting() {
  return static_cast<TurnGun>(GetSettings().m_stake.turnGun);
}

bool TurnsOnEntry(TurnGun turn) {
  return turn == TurnGun::OnEntry || turn == TurnGun::OnEntryToDesignZenith;
}

bool TurnsToDesignZenith(TurnGun turn) {
  return turn == TurnGun::OnDemandToDesignZenith || turn == TurnGun::OnEntryToDesignZenith;
}

bool IsGnssMode() {
  return GetSettings().m_general.operatingMode == OperatingMode::Gnss;
}

bool Can(InstCaps query) {
  return iGetCaps(iGetInstrument(), query) != 0;
}

/// As-staked station and offset of a measured location, against the line at the design station.
struct AsStaked {
  double station = kUnset;
  double offset = kUnset;
};

AsStaked MeasureAgainstLine(const CPolyRecord& line, double designStation, double lineDirection,
                            const CLocation& measured) {
  const std::optional<StationPoint> onLine = line.LocationAtStation(designStation);
  if (!onLine || !measured.HasPosition()) return {};
  const double dx = measured.x - onLine->location.x;
  const double dy = measured.y - onLine->location.y;
  if (!IsSet(lineDirection)) {
    return {designStation + onLine->DistanceAhead(measured), onLine->OffsetOf(measured)};
  }
  const double along = dx * std::cos(lineDirection) + dy * std::sin(lineDirection);
  const double right = dx * std::sin(lineDirection) - dy * std::cos(lineDirection);
  return {designStation + along, right};
}

/// The design of a point target: the design point when there is one, else the design location.
template <class Builder>
void SetPointDesign(Builder& stake, CPointRecord* designPoint, const CLocation& designLocation, double elevation) {
  if (designPoint) {
    stake.SetDesignPoint(designPoint);
    stake.m_designLocation = designPoint->GetGridLocation();
  } else if (designLocation.HasPosition()) {
    stake.SetDesignPoint(nullptr);
    stake.m_designLocation = designLocation;
  }
  stake.m_designLocation.z = elevation;
}

/// The slope values of a slope stake, and of the reference point when the target has one.
template <class Record>
void FillSlopeRecord(Record& record, const StakeTargetRecord& target, const CLocation& designLocation,
                     const CLocation& measured, bool withReference) {
  record.m_AsStakedElevation = measured.z;
  record.m_DesignElevation = target.m_designElevation;
  record.m_AheadOnStation = target.m_aheadOnStation;
  record.m_HorizontalToHinge = target.m_horizontalToHinge;
  record.m_VerticalToHinge = target.m_verticalToHinge;
  record.m_UsedSlope = static_cast<UsedSlope>(target.m_slopeFlag ? 0 : 1);
  record.m_DesignSlope = target.m_designSlope;
  record.m_ObserveredSlope = target.m_observedSlope;
  if (withReference) {
    record.m_ReferenceOffset = target.m_referenceOffset;
    record.m_ReferenceDesignNorth = designLocation.y;
    record.m_ReferenceDesignEast = designLocation.x;
    record.m_ReferenceDesignElevation = designLocation.z;
    record.m_ReferenceDeltaNorth = designLocation.y - measured.y;
    record.m_ReferenceDeltaEast = designLocation.x - measured.x;
    record.m_ReferenceDeltaElevation =
        designLocation.HasElevation() && measured.HasElevation() ? designLocation.z - measured.z : kUnset;
  } else {
    record.m_ReferenceDesignNorth = measured.y;
    record.m_ReferenceDesignEast = measured.x;
    record.m_ReferenceDesignElevation = measured.z;
  }
}

}  // namespace

CStakeWizardBaseClass::CStakeWizardBaseClass(const JobHandle& job, Window* owner)
    : CWizardCE(owner),
      m_captionLine1(LoadResourceString(kPointCaption)),
      m_captionLine2(LoadResourceString(kDescriptionCaption)),
      m_stationCaption(LoadResourceString(kStationCaption)),
      m_offsetCaption(LoadResourceString(kOffsetCaption)),
      m_verticalCaption(LoadResourceString(kVerticalCaption)),
      m_job(job) {
  ShowSettingsButton();
  OnClick(kIdSettings, [this] { OnProgramSettings(); });
}

CStakeWizardBaseClass::~CStakeWizardBaseClass() {
  if (m_forgetSetupOnClose && Setup().GetStationSetupRecordId() == m_reorientedSetup) Setup().ClearStationSetup();
}

bool CStakeWizardBaseClass::ComputeTurnValues(const CLocation& location, double& horizontalAngle, double& zenith,
                                              double& horizontalDistance, double& verticalDistance) const {
  if (IsGnssMode()) return true;
  const std::optional<StakeStation> station = GetStakeStation(m_job.Setup());
  const StakeTurnValues values =
      station ? ComputeSightedTurnValues(m_job.Setup(), *station, location) : StakeTurnValues{};
  horizontalAngle = values.horizontalAngle;
  zenith = values.zenith;
  horizontalDistance = values.horizontalDistance;
  verticalDistance = values.verticalDistance;
  return true;
}

void CStakeWizardBaseClass::TurnToDesign(bool force) {
  if (IsGnssMode() || !Can(InstCaps::CanTurn)) return;
  const TurnGun turnGun = GetTurnGunSetting();
  if (!TurnsOnEntry(turnGun) && !force) return;

  const InstrumentHandle instrument = iGetInstrument();
  const CurrentSetup& setup = Setup();
  // The turn values give a zenith of 0 where they have none: a design without elevation, a setup without heights, a
  // design on the station. A zenith worked out to a design always lies below the vertical.
  const bool hasDesignZenith = IsSet(m_turnZenith) && m_turnZenith > 0;
  const bool designZenith = hasDesignZenith && setup.GetOccupiedPoint() && !setup.IsHorizontalOnlySetup() &&
                            m_designLocation.HasElevation() && TurnsToDesignZenith(turnGun);
  double zenith = hasDesignZenith ? m_turnZenith : kLevelSight;
  if (!designZenith) {
    // The telescope keeps its tilt; an instrument that cannot say what it is sights the design's zenith, or level
    // where there is none, never the sky straight above.
    CShotData current(kShotZenithAngle);
    if (iTakeShot(instrument, current) && IsSet(current.m_zenithAngle)) zenith = current.m_zenithAngle;
  }
  CActionDialog progress;
  // Only the progress window: without one, for want of a window or of a current target, the action goes on to its end
  // unwatched, and its outcome is checked as ever.
  std::ignore = progress.RunAction(InstrumentAction::Turning, false);
  // The turn that follows says when the instrument will not move.
  std::ignore = iStop(instrument);
  bool turned = iTurnTo(instrument, m_turnAngle, zenith);
  while (turned && iWaitingForAsyncOp(instrument)) PumpPendingMessages();
  // The instrument took the turn; whether it got there is what it answered once it stood still. One that it refused,
  // or a cable pulled, leaves it where it was as surely as a turn that was never taken.
  CShotData outcome;
  turned = turned && iGetShotData(instrument, outcome);
  progress.Close();
  if (!turned) MessageBoxById(kTurnRefused);
}

bool CStakeWizardBaseClass::SkipsSolutionPage() const {
  if (IsGnssMode()) return true;
  if (Can(InstCaps::CanTurn) && TurnsOnEntry(GetTurnGunSetting())) return true;
  return Can(InstCaps::Tracks) && Can(InstCaps::AutoLock);
}

void CStakeWizardBaseClass::OnProgramSettings() {
  CWizardCEPage* page = GetCurrentPage();
  if (page) page->SendMessage(kMsgMayCover);
  const bool confirmed = CProgramSettings(m_job, kStakeSettingsPages).DoModal() == DialogResult::Ok;
  if (page && confirmed) page->SendMessage(kMsgSettingsChanged);
  if (page) page->SendMessage(kMsgUncovered);
}

void CStakeWizardBaseClass::WritePendingNotes() {
  while (!m_pendingNotes.empty()) {
    // History notes of the staking; what was staked is stored with its own records.
    std::ignore = m_job.Document().AddNote(NoteType::Program, m_pendingNotes.front());
    m_pendingNotes.pop_front();
  }
}

template <class Builder>
bool CStakeWizardBaseClass::StoreByKind(Builder& measured) {
  // Each kind's builder starts as a copy of the measuring page's, and hands back what the store wrote.
  const auto store = [this, &measured](auto& stake) {
    const bool stored = JobPointStore(m_job.Document()).StorePoint(stake);
    measured.m_storedRecordId = stake.m_storedRecordId;
    measured.m_name = stake.m_name;
    measured.m_designRecordId = stake.m_designRecordId;
    measured.m_designName = stake.m_designName;
    return stored;
  };
  const auto startFrom = [&measured](auto& stake) { static_cast<Builder&>(stake) = measured; };
  switch (m_target.m_kind) {
    case StakeTargetKind::Point: {
      Builder stake(measured.GetJob());
      startFrom(stake);
      SetPointDesign(stake, m_designPoint, m_designLocation, m_target.m_designElevation);
      return store(stake);
    }
    case StakeTargetKind::Line: {
      LineStake<Builder> stake(measured.GetJob());
      startFrom(stake);
      stake.SetDesignRecord(m_line.GetRecordDbId());
      stake.m_designLocation = m_designLocation.WithElevation(m_target.m_designElevation);
      stake.m_designStation = m_target.m_station;
      stake.m_designOffset = m_target.m_offset;
      const AsStaked asStaked = MeasureAgainstLine(m_line, m_target.m_station, m_lineDirection, measured.m_location);
      stake.m_asStakedStation = asStaked.station;
      stake.m_asStakedOffset = asStaked.offset;
      return store(stake);
    }
    case StakeTargetKind::SlopeStake:
    case StakeTargetKind::SlopeStakeWithReference: {
      if (!IsSet(m_target.m_designElevation)) return false;
      LineSlopeStake<Builder> stake(measured.GetJob());
      startFrom(stake);
      stake.SetDesignRecord(m_line.GetRecordDbId());
      auto& record = stake.m_slope;
      record.m_DesignStation = m_target.m_station;
      if (m_target.m_side == 1 || m_target.m_side == 2) record.m_Side = static_cast<StakeSide>(m_target.m_side);
      record.m_HorizontalToCenterline = m_target.m_horizontalToCenterline;
      record.m_VerticalToCenterline = m_target.m_verticalToCenterline;
      FillSlopeRecord(record, m_target, m_designLocation, measured.m_location,
                      m_target.m_kind == StakeTargetKind::SlopeStakeWithReference);
      return store(stake);
    }
    case StakeTargetKind::PointSlopeStake:
    case StakeTargetKind::PointSlopeStakeWithReference: {
      if (!IsSet(m_target.m_designElevation)) return false;
      PointSlopeStake<Builder> stake(measured.GetJob());
      startFrom(stake);
      stake.SetDesignPoint(m_job.Document().GetPointDatabase().FindPointByName(m_target.m_text));
      auto& record = stake.m_slope;
      record.m_DesignAzimuth = m_target.m_designAzimuth;
      FillSlopeRecord(record, m_target, m_designLocation, measured.m_location,
                      m_target.m_kind == StakeTargetKind::PointSlopeStakeWithReference);
      return store(stake);
    }
  }
  return false;
}

void CStakeWizardBaseClass::AfterStore(const QString& name, const CDbId& designId, const QString& designName) {
  if (name.isEmpty()) {
    PlayFeedbackSound(FeedbackSound::Success);
  } else {
    RememberStakedPointName(m_job.Document(), name);
  }
  const CPointDatabase& points = m_job.Document().GetPointDatabase();
  CPointRecord* design = designId ? points.FindPointById(designId) : nullptr;
  if (!design && !designName.isEmpty()) design = points.FindPointByName(designName);
  // The stake is in the job; a design point whose mark the file refused only shows as not yet staked.
  if (design) std::ignore = JobPointStore(m_job.Document()).SetPointStakeMarks(*design, design->IsDesignPoint(), true);
}

bool CStakeWizardBaseClass::StoreStakedPoint(CNewStakeoutPoint& measured) {
  WritePendingNotes();
  if (!StoreByKind(measured)) {
    SayStakeNotStored();
    return false;
  }
  OnPointStored(measured);
  AfterStore(measured.m_name, measured.m_designRecordId, measured.m_designName);
  return true;
}

bool CStakeWizardBaseClass::StoreStakedGnssPoint(CNewGpsStakeoutPoint& measured,
                                                 const std::shared_ptr<const rtk::CRtkPositionOutputData>& position) {
  WritePendingNotes();
  measured.m_position = position;
  measured.m_kind = GnssPointKind::Stakeout;
  if (measured.m_name.isEmpty()) return false;
  // An autonomous position beside a GNSS base goes to the layer the surveyor names.
  const bool hasBase = Setup().GetGnssSetup().GetGnssBasePoint() != nullptr;
  if (hasBase && position && position->m_solutionType == SolutionType::Autonomous &&
      !JobPointStore(m_job.Document()).PromptForLayer(measured)) {
    return false;
  }
  if (!StoreByKind(measured)) {
    SayStakeNotStored();
    return false;
  }
  TellIfFarFromSite(m_job.Document(), measured.m_name);
  OnGnssPointStored(measured);
  AfterStore(measured.m_name, measured.m_designRecordId, measured.m_designName);
  return true;
}

// Station-and-offset wizards.

CStakeWizardOffsetBaseClass::CStakeWizardOffsetBaseClass(const JobHandle& job, Window* owner)
    : CStakeWizardBaseClass(job, owner) {
  m_pointTarget = false;
}

std::optional<DistancePlace> CStakeWizardOffsetBaseClass::GetLineReferencePlace() {
  DistancePlace place;
  if (!GetLineReferencePoint(place.location, place.name)) return std::nullopt;
  return place;
}

void CStakeWizardOffsetBaseClass::UpdateDescription() {
  static const QString kNone = QStringLiteral("---");
  if (!IsSet(m_offsetStation)) {
    m_stationText = m_offsetText = m_verticalText = kNone;
    return;
  }
  m_stationText = UsesRoadStations()
                      ? FormatStationWithZone(GetJobRoads(Job().Document()).CurrentRoad(), m_offsetStation)
                      : FormatStation(m_offsetStation);
  m_offsetText = FormatDistance(std::abs(m_offsetDistance), kWithUnit);
  if (std::abs(m_offsetDistance) >= kOnLine) {
    m_offsetText += LoadResourceString(m_offsetDistance > 0 ? kRightSide : kLeftSide);
  }
  const VerticalOffset& vertical = m_verticalOffset;
  const bool level =
      vertical.isGrade ? std::abs(std::atan2(vertical.value, 1.0)) < kLevelGrade : std::abs(vertical.value) < kOnLine;
  if (level) {
    m_verticalText = kNone;
  } else {
    m_verticalText =
        vertical.isGrade ? FormatPercent(vertical.value) : FormatVerticalDistance(vertical.value, kWithUnit);
  }
}

}  // namespace corvane
