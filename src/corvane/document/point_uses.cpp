#include "corvane/document/point_uses.h"

#include <QStringList>

#include "corvane/document/derivation_index.h"
#include "corvane/document/job_document.h"
#include "corvane/document/point_derivation.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/text/resource_strings.h"
#include "jobfile/records/point_records.h"
#include "jobfile/records/setup_records.h"

namespace corvane {
namespace {

constexpr TextId kDeletedPoint{6693};
constexpr TextId kReferencePoint{7751};
constexpr TextId kTemporaryPoint{4296};

struct UseText {
  PointUse use;
  TextId text;
};

// Every use that a change of the point's coordinates disturbs has its line, so that a question about the change
// names what it affects.
constexpr UseText kUseTexts[] = {
    {PointUse::OccupiedStation, TextId{8940}},
    {PointUse::Backsight, TextId{8941}},
    {PointUse::GnssBase, TextId{8942}},
    {PointUse::LevelLoopPoint, TextId{4274}},
    {PointUse::ElevationFromLevelSideshot, TextId{7287}},
    {PointUse::ElevationFromLevelShotType4, TextId{7288}},
    {PointUse::ControlLayer, TextId{8943}},
    {PointUse::CalibrationPoint, TextId{8944}},
    {PointUse::HasDependents, TextId{8946}},
};

/// A role of a point with the texts that name it: the state name and the message about a point of that name.
struct StateText {
  PointUses uses;
  TextId name;
  TextId message;
};

// The first row whose every flag is set wins. The control layer and calibration point come in opposite orders for
// the name and the message, so each has a row of its own that the other skips.
constexpr TextId kNone{0};
const StateText kStateTexts[] = {
    {PointUse::OccupiedStation, TextId{1148}, TextId{2746}},
    {PointUse::Backsight, TextId{3196}, TextId{1149}},
    {PointUse::GnssBase, TextId{2745}, TextId{3242}},
    {PointUse::HasDependents, TextId{6575}, TextId{4287}},
    {PointUse::ReferenceFile, TextId{7751}, TextId{5275}},
    {PointUse::NotInJob, TextId{4296}, TextId{4295}},
    {PointUse::LevelLoopPoint, TextId{4275}, TextId{4274}},
    {PointUse::ElevationFromLevelBenchmark, TextId{7330}, TextId{7329}},
    {PointUse::ElevationFromLevelSideshot, TextId{4322}, TextId{7287}},
    {PointUse::ElevationFromLevelShotType4, TextId{4323}, TextId{7288}},
    {PointUse::CalibrationHorizontal | PointUse::CalibrationVertical, TextId{1478}, TextId{1691}},
    {PointUse::CalibrationHorizontal, TextId{1822}, TextId{1683}},
    {PointUse::CalibrationVertical, TextId{2437}, TextId{1823}},
    {PointUse::ControlLayer, kNone, TextId{1996}},
    {PointUse::CalibrationPoint, TextId{3757}, TextId{3197}},
    {PointUse::ControlLayer, TextId{2744}, kNone},
    {PointUse::LastGnssPoint, TextId{3882}, TextId{3612}},
};
constexpr IconId kReferenceFileIcon{21441};
constexpr IconId kControlIcon{1790};
constexpr IconId kResectionStationIcon{21477};
constexpr IconId kStationIcon{21476};
constexpr IconId kGnssPointIcon{21478};
constexpr TextId kOtherStateName{2436};
constexpr TextId kOtherStateMessage{2566};
constexpr TextId kPlainStateName{1147};
constexpr TextId kPlainStateMessage{2146};

/// The flags that say how a point was obtained; a role is anything else but Shown.
constexpr PointUses kSourceUses = PointUse::FromKeyin | PointUse::FromOtherSource | PointUse::AveragedKeyin |
                                  PointUse::ObservationWithoutDistance | PointUse::ElevationKeyedIn;
constexpr PointUses kRoleStateUses = ~(kSourceUses | PointUse::Shown);

bool IsSamePoint(const CPointRecord* first, const CPointRecord& second) {
  return first && first->GetMetaDataId() == second.GetMetaDataId();
}

PointUses GetSourceUses(const CPointRecord& point) {
  PointUses uses;
  if (point.IsKeyedIn()) {
    uses |= PointUse::FromKeyin;
    uses.setFlag(PointUse::AveragedKeyin, point.IsKeyinClass1());
  } else {
    uses |= PointUse::FromOtherSource;
  }
  uses.setFlag(PointUse::ObservationWithoutDistance, point.IsFromObservationWithoutDistance());
  uses.setFlag(PointUse::ElevationFromLevelShotType4, point.IsLevelShotType4());
  uses.setFlag(PointUse::ElevationFromLevelSideshot, point.IsLevelShotType2());
  uses.setFlag(PointUse::ElevationFromLevelBenchmark, point.IsLevelShotType1Or5());
  uses.setFlag(PointUse::ElevationKeyedIn, point.IsFromVerticalKeyin());
  return uses;
}

const StateText* FindStateText(PointUses uses, TextId StateText::*text) {
  uses &= kRoleStateUses;
  for (const StateText& row : kStateTexts) {
    if ((uses & row.uses) == row.uses && row.*text != kNone) return &row;
  }
  return nullptr;
}

/// The operating mode of the settings that the point's job follows. Asked only of a point of the job document, whose
/// setup gave it a role.
OperatingMode OperatingModeOf(const CPointRecord& point) {
  const CJobFileDoc* job = point.GetOwnerDocument();
  return job ? job->Settings().m_general.operatingMode : OperatingMode::Conventional;
}

/// The icon of an occupied or backsight point, which in the GNSS and levelling modes may show another role first.
IconId SetupPointIcon(PointUses uses, OperatingMode mode, IconId own) {
  switch (mode) {
    case OperatingMode::Conventional:
    case OperatingMode::ConventionalOnly:
      return own;
    case OperatingMode::Gnss:
      return uses.testFlag(PointUse::GnssBase) ? IconId{15065} : own;
    case OperatingMode::Levelling:
      return uses.testFlag(PointUse::LevelLoopPoint) ? IconId{20660} : own;
  }
  return IconId{0};
}

/// The job document that holds the point; null for a point of a job in memory that is no job document, as a job read
/// for a merge is. The program has one job document, the open one.
const CCorvaneDoc* JobDocumentOf(const CPointRecord& point) {
  return dynamic_cast<const CCorvaneDoc*>(point.GetOwnerDocument());
}

/// A point of the open job that the instrument stood on and measured from, the setup in force aside.
bool IsEarlierStation(const CPointRecord& point) {
  const CCorvaneDoc* job = JobDocumentOf(point);
  return job && !point.IsTemporary() && job->GetDerivationIndex().IsStation(point.GetMetaDataId());
}

/// The roles that a list shows beside those of the flag word: a station of the survey, a control point that lies off
/// the control layer, and how the point was measured. Each needs no walk through the job, so a map may ask it too.
IconId GetMeasuredRoleIcon(const CPointRecord& point) {
  const CSurveyFileRecord* source = point.GetHorizontalSourceRecord();
  const auto* setup = RecordCast<CSurveyFileRecordStationSetup>(source);
  if (setup && setup->m_setupFlags.testFlag(SetupFlag::Resection)) return kResectionStationIcon;
  if (IsEarlierStation(point)) return kStationIcon;
  const auto* keyin = RecordCast<CSurveyFileRecordKeyinPoint>(source);
  if (keyin && keyin->m_classification == PointClassification::Control) return kControlIcon;
  if (point.HasReduction()) return kGnssPointIcon;
  return IconId{0};
}

}  // namespace

PointUses GetPointDisplayFlags(const CPointRecord& point) {
  PointUses uses = PointUse::Shown;
  if (point.IsExternalReference()) uses |= PointUse::ReferenceFile;
  if (point.IsTemporary()) return uses | PointUse::NotInJob;

  // A point of a job that is not the program's open one plays no role in the survey in hand.
  const CCorvaneDoc* job = JobDocumentOf(point);
  if (!job) return uses | GetSourceUses(point);
  const CurrentSetup& setup = job->GetCurrentSetup();
  if (setup.HasOccupiedPoint() && IsSamePoint(setup.GetOccupiedPoint(), point)) uses |= PointUse::OccupiedStation;
  if (setup.HasOccupiedPoint() && setup.IsSetupReferencePoint(point)) uses |= PointUse::Backsight;
  if (IsSamePoint(setup.GetGnssSetup().GetGnssBasePoint(), point)) uses |= PointUse::GnssBase;
  if (point.IsOnControlLayer()) uses |= PointUse::ControlLayer;
  if (point.IsCalibrationPoint()) {
    uses |= PointUse::CalibrationPoint;
    uses.setFlag(PointUse::CalibrationHorizontal, point.IsCalibrationHorizontal());
    uses.setFlag(PointUse::CalibrationVertical, point.IsCalibrationVertical());
  }
  const QString& lastGnssPoint = job->NextNames().lastGnssPoint;
  if (!lastGnssPoint.isEmpty() && point.GetName().compare(lastGnssPoint, Qt::CaseInsensitive) == 0)
    uses |= PointUse::LastGnssPoint;
  if (setup.GetLevelLoops().GetLevelRun().IsPointInLevelLoops(point.GetName())) uses |= PointUse::LevelLoopPoint;
  if (HasDependentPoints(*job, point)) uses |= PointUse::HasDependents;
  return uses | GetSourceUses(point);
}

PointUses GetPointDisplayFlagsByName(const CCorvaneDoc& job, const QString& name) {
  const CPointRecord* point = job.GetPointDatabase().FindPointByName(name);
  return point ? GetPointDisplayFlags(*point) : PointUses();
}

bool IsSetupCriticalPoint(const CCorvaneDoc& job, const QString& name) {
  return IsSetupCriticalFlag(GetPointDisplayFlagsByName(job, name));
}

bool IsCalibrationCriticalPoint(const CCorvaneDoc& job, const QString& name) {
  return IsCalibrationCriticalFlag(GetPointDisplayFlagsByName(job, name));
}

bool IsCriticalPoint(const CCorvaneDoc& job, const QString& name) {
  return IsPointReferenced(GetPointDisplayFlagsByName(job, name));
}

IconId GetPointIconId(const CPointRecord& point) {
  if (point.IsDeleted()) return IconId{20828};
  const PointUses uses = GetPointDisplayFlags(point);
  if (uses.testFlag(PointUse::OccupiedStation)) return SetupPointIcon(uses, OperatingModeOf(point), IconId{151});
  if (uses.testFlag(PointUse::Backsight)) return SetupPointIcon(uses, OperatingModeOf(point), IconId{1758});
  if (uses.testFlag(PointUse::LevelLoopPoint)) {
    const bool gnssBase = OperatingModeOf(point) == OperatingMode::Gnss && uses.testFlag(PointUse::GnssBase);
    return gnssBase ? IconId{15065} : IconId{20660};
  }
  if (uses.testFlag(PointUse::GnssBase)) return IconId{15065};
  const bool horizontal = uses.testFlag(PointUse::CalibrationHorizontal);
  const bool vertical = uses.testFlag(PointUse::CalibrationVertical);
  if (horizontal && vertical) return IconId{1769};
  if (horizontal) return IconId{1768};
  if (vertical) return IconId{1771};
  if (uses.testFlag(PointUse::CalibrationPoint)) return IconId{1770};
  if (uses.testFlag(PointUse::ControlLayer)) return kControlIcon;
  if (point.IsStaked()) return IconId{239};
  if (point.IsDesignPoint()) return IconId{237};
  if (point.IsExternalReference()) return kReferenceFileIcon;
  return GetMeasuredRoleIcon(point);
}

IconId GetPointMapSymbol(const CPointRecord& point) {
  const IconId icon = GetPointIconId(point);
  return icon == kReferenceFileIcon ? IconId{} : icon;
}

TextId GetPointStateNameId(PointUses uses) {
  if (const StateText* row = FindStateText(uses, &StateText::name)) return row->name;
  return uses & kRoleStateUses ? kOtherStateName : kPlainStateName;
}

QString FormatPointStateMessage(const QString& name, PointUses uses) {
  const StateText* row = FindStateText(uses, &StateText::message);
  const TextId text = row ? row->message : uses & kRoleStateUses ? kOtherStateMessage : kPlainStateMessage;
  return FormatResourceStringValue(text, name);
}

QString GetPointUsageText(const QString& name, PointUses uses) {
  QStringList lines;
  for (const auto& [use, text] : kUseTexts) {
    if (uses.testFlag(use)) lines.append(FormatResourceStringValue(text, name));
  }
  return lines.join(u'\n');
}

QString GetPointStatusText(const CPointRecord& point) {
  if (point.IsDeleted()) return LoadResourceString(kDeletedPoint);
  if (point.IsExternalReference()) return LoadResourceString(kReferencePoint);
  if (point.IsTemporary()) return LoadResourceString(kTemporaryPoint);
  return LoadResourceString(GetPointStateNameId(GetPointDisplayFlags(point)));
}

}  // namespace corvane
