#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <set>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>

#include <QFile>
#include <QFileInfo>

#include "branding/branding_info.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/core/location.h"
#include "corvane/core/tolerances.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_feature_records.h"
#include "corvane/document/job_file_copy.h"
#include "corvane/document/job_life_cycle.h"
#include "corvane/document/job_progress.h"
#include "corvane/document/job_scopes.h"
#include "corvane/document/job_units_record.h"
#include "corvane/document/point_derivation.h"
#include "corvane/document/position_sources.h"
#include "corvane/document/reference_file.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/known_point_solver.h"
#include "framework/files/buffered_file.h"
#include "framework/files/file_operations.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "framework/version.h"
#include "framework/xml/xml_writer.h"
#include "jobfile/record_codec.h"
#include "jobfile/record_xml.h"
#include "jobfile/records/gnss_records.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/level_records.h"
#include "jobfile/records/line_records.h"
#include "jobfile/records/observation_records.h"
#include "jobfile/records/point_records.h"
#include "jobfile/records/setup_records.h"
#include "jobfile/records/stakeout_records.h"
#include "platform/files/file.h"
#include "platform/files/paths.h"
#include "platform/text/code_pages.h"
#include "platform/text/control_characters.h"
#include "platform/text/numbers.h"
#include "platform/unset.h"

namespace corvane {
namespace {

constexpr TextId kMakeWritable{1392};
constexpr TextId kUpgradedNote{2685};
constexpr TextId kJobIsNewer{3684};
constexpr TextId kUpgradeJob{5622};
constexpr TextId kJobWasDamaged{7061};
constexpr TextId kPointsOffTheEarth{9694};
constexpr TextId kPointsNotBuilt{9794};
constexpr TextId kLinesNotBuilt{9990};
constexpr TextId kUnitsOfNoKind{9994};
constexpr TextId kDamagedCodes{9993};
constexpr TextId kLinkedFilesDamaged{9995};
constexpr TextId kStakesOfNoNumber{9996};
constexpr TextId kLevelLoopsDamaged{9998};
constexpr TextId kDeletionMarksDamaged{9991};
constexpr TextId kSetupsOfLostKnownPoints{9992};
constexpr TextId kSetupsOfRefractionOfNoNumber{9944};
constexpr TextId kPointsOnNoLayer{9946};
constexpr TextId kLevelReadingsOfNoNumber{9947};
constexpr TextId kPointsOfNoName{9795};
constexpr TextId kPointsOnTheirOwnStation{9796};
constexpr TextId kPointsMovedAtOpening{9927};
constexpr TextId kPointsTurnedWithTheirSetup{9983};
constexpr TextId kAveragesOfOtherRecords{9798};
constexpr TextId kCreatedNote{7228};
constexpr TextId kOpenedNote{7229};
constexpr TextId kUpgradeBackupFolder{7243};
constexpr TextId kOpenedUncompacted{9460};
constexpr TextId kUnfinishedChange{9463};

constexpr std::uint16_t kFirstCountableVersion = 200;
constexpr std::int64_t kCompactionDeadPercent = 20;
constexpr double kStandardRefraction = 0.14;
constexpr double kSameRefraction = 1e-12;
/// A refraction coefficient is the share of the earth's curvature by which the air bends a line of sight: at 1 the
/// sight bends as much as the earth, which only a mirage gives. The program stores 0.14 or 0.2.
constexpr double kMostRefraction = 1;
/// A full turn, and a little more for the rounding of an angle reduced to it.
constexpr double kFullCircle = 2 * std::numbers::pi + 1e-9;
/// Half the last millimetre that the screens show: a point worked out again no farther than this from where it was
/// stored stands where the surveyor saw it.
constexpr double kSamePlace = 0.0005;

/// The same half millimetre along the earth's surface, in radians of latitude or longitude.
constexpr double kSameAngle = kSamePlace / 6378137.0;

/// Where the job file stored a point, as it was last worked out: on the grid, and in latitude, longitude and height.
struct StoredPosition {
  CLocation grid;
  CLocation geodetic;
};
/// By the point's name record.
using StoredPositions = std::unordered_map<CDbId, StoredPosition>;

/// The job keeps a log of the program versions that have worked on it.
QString VersionNote(TextId text) {
  return FormatResourceStringValue(text, GetModuleFileVersion(), QString("PC"));
}

/// A read-only file is made writable if the surveyor agrees.
bool EnsureWritable(const QString& path) {
  QFile file(ResolvePath(path));
  if (!file.exists() || file.permissions().testFlag(QFile::WriteOwner)) return true;
  const QString question = FormatResourceStringValue(kMakeWritable, GetFileNameFromPath(path));
  const MessageStyle style = MessageStyle::YesNo | MessageStyle::Warning | MessageStyle::SecondIsDefault;
  return MessageBoxTextType(question, style) == DialogResult::Yes &&
         file.setPermissions(file.permissions() | QFile::WriteOwner);
}

bool CopyWholeFile(const QString& source, const QString& target) {
  const std::optional<QByteArray> contents = ReadWholeFile(source);
  return contents && ReplaceFile(target, *contents);
}

/// Keeps the file as it is, for the older program.
bool BackUpBeforeUpgrade(const CSurveyFile& file) {
  const QString folder = FormatResourceStringValue(kUpgradeBackupFolder, GetFolderFromPath(file.GetFilePath()),
                                                   SplitVersion(GetModuleFileVersion()).version);
  const QString copy = JoinPath(folder, file.GetFileName());
  // What a program stopped in the middle of this copy left beside it, as large as the job, goes first: the job was
  // still of the older version then, so its next opening comes here again.
  RemoveLeftoversBeside(copy);
  return CreateFolderTree(folder) && CopyWholeFile(file.GetFilePath(), copy);
}

/// Whether this program may go on with a file of that version.
bool AcceptVersion(const CSurveyFile& file) {
  if (file.GetVersion() > CSurveyFile::kCurrentVersion) {
    MessageBoxText(FormatResourceStringValue(kJobIsNewer, file.GetFileName(),
                                             branding::CHvnBrandingInfo::Instance()->GetAppName()));
    return false;
  }
  if (file.GetVersion() == CSurveyFile::kCurrentVersion) return true;
  const QString question = FormatResourceStringValue(kUpgradeJob, file.GetFileName());
  return MessageBoxTextType(question, MessageStyle::OkCancel) == DialogResult::Ok && BackUpBeforeUpgrade(file);
}

QString MakeSupportCopyName(const QString& jobPath) {
  QString name = jobPath + ".support";
  for (int number = 1; FileExists(name); ++number) name = Format("%s.%d.support", jobPath, number);
  return name;
}

/// Copies a damaged file aside and tells the surveyor. Gives what was said, or nothing when the copy failed.
std::optional<QString> KeepSupportCopy(const CSurveyFile& file) {
  const QString copy = MakeSupportCopyName(file.GetFilePath());
  if (!CopyWholeFile(file.GetFilePath(), copy)) {
    MessageBoxText(GetLastErrorText());
    return std::nullopt;
  }
  const QString text = FormatResourceStringValue(kJobWasDamaged, file.GetFileName(), GetFileNameFromPath(copy));
  PlayFeedbackSound(FeedbackSound::Error);
  MessageBoxTextType(text, MessageStyle::Error);
  return text;
}

/// Points whose coordinate damage to the job file put off the earth would show and stake there: the surveyor is told
/// which, once as the job opens.
QStringList TellOfPointsOffTheEarth(const CCorvaneDoc& document) {
  QStringList names;
  for (const CPointRecord* point : document.GetPointDatabase().Points()) {
    if (!point->IsTemporary() && point->GetGridLocation().IsOffTheEarth()) names.append(point->GetName());
  }
  if (names.isEmpty()) return names;
  MessageBoxTextType(FormatResourceStringValue(kPointsOffTheEarth, names.join(", ")), MessageStyle::Warning);
  return names;
}

/// Whether the record can place the point that it names: a shot only from its station setup on a point, sighting a
/// point where it names one, and to its target, which damage to the shot's or the setup's references can turn into
/// records of other kinds or of no record. A shot is stored with its target only, and reduced with it only.
bool CanPlace(const CCorvaneDoc& document, const CSurveyFileRecord& record) {
  if (!IsConventionalShotSource(record)) return true;
  const auto* shot = RecordCast<CSurveyFileRecordConventionalObservation>(&record);
  const bool hasTarget = !shot || document.FindRecord<CSurveyFileRecordConventionalTarget>(shot->m_targetRecord);
  const auto* setup = document.FindRecord<CSurveyFileRecordStationSetup>(GetShotSetupId(record));
  const auto isPoint = [&document](CDbId id) { return document.FindRecord<CSurveyFileRecordPointMetaData>(id); };
  return hasTarget && setup && isPoint(setup->m_occupyPoint) &&
         (setup->m_backsightPoint.IsNone() || isPoint(setup->m_backsightPoint));
}

/// Whether the record places the point it names when the point's records hold together: a station setup places its
/// station only as a resection, which works the station out; any other stands on a station placed by another record.
bool Places(const CCorvaneDoc& document, const CSurveyFileRecord& record) {
  if (const auto* setup = RecordCast<CSurveyFileRecordStationSetup>(&record))
    return setup->m_setupFlags.testFlag(SetupFlag::Resection);
  return CanPlace(document, record);
}

/// An angle of a shot, where one was measured, turns less than a circle either way.
bool IsWithinACircleOrUnmeasured(double radians) {
  return std::isfinite(radians) && (!platform::IsSet(radians) || std::abs(radians) <= kFullCircle);
}

/// A distance of a shot, where one was measured, lies ahead of the instrument.
bool IsAheadOrUnmeasured(double metres) {
  return std::isfinite(metres) && (!platform::IsSet(metres) || metres >= 0);
}

/// Whether the shot measures with a number that no instrument gives, as damage to the bytes of an angle or a distance
/// leaves: not a number, an infinity, an angle past a circle or a distance behind the instrument, or to a target whose
/// height or prism constant damage put off the earth, which give the point it places no position, or one that the
/// shot never measured.
bool MeasuresWithNoNumber(const CCorvaneDoc& document, const CSurveyFileRecord& record) {
  const auto* shot = RecordCast<CSurveyFileRecordConventionalObservation>(&record);
  if (!shot) return false;
  const auto* target = document.FindRecord<CSurveyFileRecordConventionalTarget>(shot->m_targetRecord);
  const bool isTargetOffTheEarth =
      target && (IsOffTheEarth(target->m_userHeightOfRod) || IsOffTheEarth(target->m_prismConstant));
  return isTargetOffTheEarth ||
         !(IsWithinACircleOrUnmeasured(shot->m_angleRight) && IsWithinACircleOrUnmeasured(shot->m_zenithAngle) &&
           IsAheadOrUnmeasured(shot->m_slopeDistance));
}

/// A point whose name record stands in the job, sound, while damage to a record number or a reference parted it from
/// its position record or from every record that places it, as a number changed into one that no record has does or
/// a shot's setup or target changed into a record of another kind, is built from nothing and would leave the job
/// without a word: the surveyor is told which, once as the job opens. A point whose records hold together but give no
/// position, as an offset from a point without one, is the job's own, but one placed by a shot that measures with no
/// number is not, nor what was measured from it; a job told damaged or cut short has said so already.
QStringList TellOfPointsNotBuilt(const CCorvaneDoc& document) {
  std::set<CDbId> placed;
  QStringList names;
  for (const CSurveyFileRecord& record : document.GetRecordIndex()) {
    if (record.IsDeleted()) continue;
    if (MeasuresWithNoNumber(document, record)) {
      const CPointRecord* point = document.GetPointDatabase().FindPointById(GetSourcePointId(record));
      if (point && point->GetHorizontalSourceId() == record.GetId()) {
        names.append(platform::BlankControlCharacters(point->GetName()));
        // What was measured from the point, as from a setup on it, has no position either, or one that a place the
        // shot never measured gave it.
        const bool isMisplaced = point->HasHorizontal();
        for (const CPointRecord* dependent : GetDependentPoints(document, *point)) {
          if (isMisplaced || !dependent->HasHorizontal())
            names.append(platform::BlankControlCharacters(dependent->GetName()));
        }
      }
    }
    if (!Places(document, record)) continue;
    if (const CDbId point = GetSourcePointId(record); !point.IsNone()) placed.insert(point);
  }
  for (const CSurveyFileRecordPointMetaData* name :
       document.GetRecordIndex().FindAll<CSurveyFileRecordPointMetaData>()) {
    const CDbId id = name->GetId();
    // A second name record of a point's name gives way to the point the job holds; a name that damage wiped names
    // nothing, and the exports tell of its point.
    if (name->IsDeleted() || document.GetPointDatabase().FindPointById(id) || document.FindDeletedPoint(id) ||
        document.GetPointDatabase().FindPointByName(name->m_pointName) || name->m_pointName.trimmed().isEmpty() ||
        !platform::IsPlainLine(name->m_pointName))
      continue;
    const bool isParted =
        !document.FindRecord<CSurveyFileRecordPointReduction>(name->m_reduction) || !placed.contains(id);
    if (isParted) names.append(name->m_pointName);
  }
  if (names.isEmpty()) return names;
  names.removeDuplicates();
  MessageBoxTextType(FormatResourceStringValue(kPointsNotBuilt, names.join(", ")), MessageStyle::Warning);
  return names;
}

/// A level reading that damage to the job file turned into no number, as a flipped byte in its exponent leaves, cannot
/// be reduced: the point that it levels keeps the elevation stored with it, which its readings no longer bear out,
/// and the level book shows the reading as none, without a word. The surveyor is told which points, once as the job
/// opens. A job told damaged or cut short has said so already.
void TellOfLevelReadingsOfNoNumber(const CCorvaneDoc& document) {
  using Reading = CSurveyFileRecordLevelingObservation;
  using Sight = CSurveyFileRecordLevelingReduced;
  std::set<CDbId> damaged;
  for (const Reading* reading : document.GetRecordIndex().FindAll<Reading>()) {
    const std::array values{reading->m_SourceA, reading->m_SourceB, reading->m_SourceC, reading->m_SourceD};
    if (!reading->IsDeleted() && !std::ranges::all_of(values, [](double value) { return std::isfinite(value); }))
      damaged.insert(reading->GetId());
  }
  if (damaged.empty()) return;
  QStringList names;
  for (const Sight* sight : document.GetRecordIndex().FindAll<Sight>()) {
    if (sight->IsDeleted() ||
        std::ranges::none_of(sight->m_ObservationList, [&](const CDbId& id) { return damaged.contains(id); }))
      continue;
    if (const auto* point = document.FindRecord<CSurveyFileRecordPointMetaData>(sight->m_PointObserved))
      names.append(platform::BlankControlCharacters(point->m_pointName));
  }
  if (names.isEmpty()) return;
  names.removeDuplicates();
  MessageBoxTextType(FormatResourceStringValue(kLevelReadingsOfNoNumber, names.join(", ")), MessageStyle::Warning);
}

/// An averaged point whose measurements name a record that measures another point, or none, as a reference that damage
/// changed into another record's number does, keeps the mean stored with it, which its measurements no longer bear
/// out: the surveyor is told which, once as the job opens. A job told damaged or cut short has said so already.
void TellOfAveragesOfOtherRecords(const CCorvaneDoc& document) {
  QStringList names;
  for (const CSurveyFileRecordKeyinPoint* keyin : document.GetRecordIndex().FindAll<CSurveyFileRecordKeyinPoint>()) {
    const CPointRecord* point = document.GetPointDatabase().FindPointById(keyin->m_metaData);
    if (keyin->IsDeleted() || keyin->m_classification != PointClassification::Averaged || !point ||
        !ListsWhatMeasuresItNot(document, *keyin)) {
      continue;
    }
    names.append(platform::BlankControlCharacters(point->GetName()));
  }
  if (names.isEmpty()) return;
  MessageBoxTextType(FormatResourceStringValue(kAveragesOfOtherRecords, names.join(", ")), MessageStyle::Warning);
}

/// A point measured from a station setup or GNSS base that those measurements place or orient in turn, as a station
/// reference that damage changed into the number of a point measured from it leaves, would move by its measurement at
/// every recalculation: it keeps the position stored with it, and the surveyor is told which, once as the job opens. A
/// job told damaged or cut short has said so already.
QStringList TellOfPointsOnTheirOwnStation(const CCorvaneDoc& document) {
  QStringList names;
  for (const CPointRecord* point : document.GetPointDatabase().Points()) {
    const CSurveyFileRecord* source = document.FindRecord(point->GetHorizontalSourceId());
    // A resection's station is placed by the setup itself.
    const bool isStation = source && source->GetTypeId() == RecordType::StationSetup;
    if (source && document.StandsOnItsOwnMeasurements(isStation ? source->GetId() : GetMeasuringStationId(*source)))
      names.append(platform::BlankControlCharacters(point->GetName()));
  }
  if (names.isEmpty()) return names;
  MessageBoxTextType(FormatResourceStringValue(kPointsOnTheirOwnStation, names.join(", ")), MessageStyle::Warning);
  return names;
}

/// Whether a name holds a letter above the code page or a control character, which no point's name can hold and only
/// damage to the job file leaves; every way into the job refuses them.
bool HoldsWhatNoNameCan(QStringView name) {
  constexpr char16_t kLastOfTheCodePage = 0xFF;
  return !platform::IsPlainLine(name) ||
         std::ranges::any_of(name, [](QChar letter) { return letter.unicode() > kLastOfTheCodePage; });
}

/// Whether a polyline's segment is of a kind that a polyline is built of: a straight line or an arc.
bool IsPolylineSegmentKind(const CSurveyFilePolylineSegment& item) {
  const StoredSegmentKind kind = item.m_Flags.GetKind();
  return kind == StoredSegmentKind::Line || kind == StoredSegmentKind::Arc;
}

/// A line whose point damage turned into a number that no point has, live or deleted, or into none, or whose segment
/// damage turned into one of a kind that no polyline holds, is not among the job's lines and would leave it without a
/// word: the surveyor is told which, once as the job opens. A line whose points the surveyor deleted goes with them.
/// A job told damaged or cut short has said so already.
void TellOfLinesNotBuilt(const CCorvaneDoc& document) {
  const auto isNoPoint = [&document](CDbId id) {
    return id.IsNone() || (!document.GetPointDatabase().FindPointById(id) && !document.FindDeletedPoint(id));
  };
  QStringList names;
  for (const CSurveyFileRecordPolyline* line : document.GetRecordIndex().FindAll<CSurveyFileRecordPolyline>()) {
    if (line->IsDeleted() || document.GetRecordDatabase().FindPolylineById(line->GetId())) continue;
    const bool namesNoPoint =
        isNoPoint(line->m_StartPoint) ||
        std::ranges::any_of(line->m_segments, [&](const auto& item) { return isNoPoint(item.m_Point); });
    if (namesNoPoint || !std::ranges::all_of(line->m_segments, IsPolylineSegmentKind))
      names.append(platform::BlankControlCharacters(line->m_Description));
  }
  if (names.isEmpty()) return;
  MessageBoxTextType(FormatResourceStringValue(kLinesNotBuilt, names.join(", ")), MessageStyle::Warning);
}

/// Whether an attribute value is one that storing a code writes: of a kind the job knows, and where the kind is a
/// number, empty or wholly a number of that kind.
bool IsStorableAttribute(const CSurveyFileAttribute& attribute) {
  const QString& text = attribute.m_attributeValue;
  switch (attribute.m_attributeType) {
    case AttributeType::Real:
      return text.isEmpty() || platform::ReadWholeDouble(text).has_value();
    case AttributeType::Integer: {
      if (text.isEmpty()) return true;
      const std::optional<std::int64_t> number = platform::ReadWholeInteger(text);
      return number && std::in_range<std::int32_t>(*number);
    }
    case AttributeType::Text:
    case AttributeType::Date:
    case AttributeType::Time:
    case AttributeType::List:
    case AttributeType::File:
    case AttributeType::Photo:
      return true;
  }
  return false;
}

/// A code whose point reference damage turned into a record that is no point has left its point, an attribute of no
/// known kind is shown on no page, and a number attribute that holds what is no number is shown as the digits it begins
/// with, or 0. The surveyor is told which, once as the job opens, by the point's name and the code. A job told damaged
/// or cut short has said so already.
void TellOfDamagedCodes(const CCorvaneDoc& document) {
  QStringList codes;
  for (const CSurveyFileRecordFeature* feature : document.GetRecordIndex().FindAll<CSurveyFileRecordFeature>()) {
    if (feature->IsDeleted()) continue;
    const auto* point = document.FindRecord<CSurveyFileRecordPointMetaData>(feature->m_pointMetadata);
    if (point && std::ranges::all_of(feature->m_attributes, IsStorableAttribute)) continue;
    const QString code = platform::BlankControlCharacters(feature->m_userCodeName);
    codes.append(point ? platform::BlankControlCharacters(point->m_pointName) + " " + code : code);
  }
  if (codes.isEmpty()) return;
  MessageBoxTextType(FormatResourceStringValue(kDamagedCodes, codes.join(", ")), MessageStyle::Warning);
}

bool IsKnownFileKind(ExternalFileType type) {
  return type >= ExternalFileType::None && type <= ExternalFileType::ReferenceLink;
}

/// A linked file whose kind damage turned into one of no known kind is read as nothing, and a picture whose point
/// reference damage turned into a record that is no point is filed as a picture of the job: the job's feature library,
/// a base map or a point's picture left it without a word. The surveyor is told which, once as the job opens. A job
/// told damaged or cut short has said so already.
void TellOfLinkedFilesDamaged(const CCorvaneDoc& document) {
  QStringList files;
  for (const auto* file : document.GetRecordIndex().FindAll<CSurveyFileRecordExternalFile>()) {
    if (file->IsDeleted()) continue;
    const bool isPictureOfNoPoint = file->m_type == ExternalFileType::Picture && !file->m_linkedRecord.IsNone() &&
                                    !document.FindRecord<CSurveyFileRecordPointMetaData>(file->m_linkedRecord);
    if (IsKnownFileKind(file->m_type) && !isPictureOfNoPoint) continue;
    files.append(platform::BlankControlCharacters(platform::PlainFileName(file->m_fileName)));
  }
  if (files.isEmpty()) return;
  MessageBoxTextType(FormatResourceStringValue(kLinkedFilesDamaged, files.join(", ")), MessageStyle::Warning);
}

/// Beyond any design, delta, station or offset that a stake can give, as a flipped byte in a double's exponent leaves.
/// A slope, run over rise, may be as steep as its ground gives, and is held to being a number alone.
constexpr double kBeyondAnyStakeValue = 1e9;

bool HoldsNoNumberAStakeCanHave(const FieldValue& field) {
  if (const auto* value = std::get_if<double>(&field.value)) {
    const bool isSlope = std::string_view(field.name).find("Slope") != std::string_view::npos;
    return !std::isfinite(*value) || (!isSlope && *value >= kBeyondAnyStakeValue);
  }
  const auto* group = std::get_if<FieldValue::List>(&field.value);
  return group && std::ranges::any_of(*group, HoldsNoNumberAStakeCanHave);
}

/// A stake whose design, deltas, station or offset damage turned into a value that is no number, or one beyond any
/// that a stake gives, is shown and exported without it, and the opening takes it for a stake whose coordinates
/// changed: the surveyor is told which, by the staked point's name, once as the job opens. A job told damaged or cut
/// short has said so already.
void TellOfStakesOfNoNumber(const CCorvaneDoc& document) {
  QStringList stakes;
  for (const CSurveyFileRecord& record : document.GetRecordIndex()) {
    if (record.IsDeleted() || !RecordCast<StakeoutRecord>(&record) ||
        !HoldsNoNumberAStakeCanHave(DescribeRecord(record)))
      continue;
    const CSurveyFileRecord* staked = document.FindRecord(RecordCast<StakeoutRecord>(&record)->m_AsStakedObservation);
    const auto* point =
        staked ? document.FindRecord<CSurveyFileRecordPointMetaData>(GetSourcePointId(*staked)) : nullptr;
    stakes.append(point ? platform::BlankControlCharacters(point->m_pointName) : QString());
  }
  stakes.removeAll(QString());
  if (stakes.isEmpty()) return;
  MessageBoxTextType(FormatResourceStringValue(kStakesOfNoNumber, stakes.join(", ")), MessageStyle::Warning);
}

/// A level loop whose opening or closing record damage turned its benchmark, its closing point or the loop it closes
/// into a record that is none of these loses its benchmark or its close, and a loop of sights opens as one still open,
/// without a word: the surveyor is told which loop, once as the job opens, by its name. A closing record that names no
/// loop is told by the loops that no closing record closes now. A reference to no record at all is not judged. A job
/// told damaged or cut short has said so already.
void TellOfLevelLoopsDamaged(const CCorvaneDoc& document) {
  using LoopOpening = CSurveyFileRecordLeveling_LL_LevelOpenLoop;
  using LoopClosing = CSurveyFileRecordLeveling_LC_LevelCloseLoop;
  const auto namesNoPoint = [&](const CDbId& id) {
    return !id.IsNone() && !document.FindRecord<CSurveyFileRecordPointMetaData>(id);
  };
  QStringList loops;
  std::set<CDbId> closed;
  bool closesNoLoop = false;
  for (const LoopClosing* closing : document.GetRecordIndex().FindAll<LoopClosing>()) {
    if (closing->IsDeleted()) continue;
    const auto* opening = document.FindRecord<LoopOpening>(closing->m_LoopIdClosed);
    if (!opening) {
      closesNoLoop = closesNoLoop || !closing->m_LoopIdClosed.IsNone();
      continue;
    }
    closed.insert(opening->GetId());
    if (namesNoPoint(closing->m_ClosedOnPoint)) loops.append(opening->m_NA_LoopName);
  }
  for (const LoopOpening* opening : document.GetRecordIndex().FindAll<LoopOpening>()) {
    if (opening->IsDeleted()) continue;
    if (namesNoPoint(opening->m_PN_LoopOpen_CBM_Id) || (closesNoLoop && !closed.contains(opening->GetId())))
      loops.append(opening->m_NA_LoopName);
  }
  for (QString& loop : loops) loop = platform::BlankControlCharacters(loop);
  loops.removeAll(QString());
  loops.removeDuplicates();
  if (loops.isEmpty()) return;
  MessageBoxTextType(FormatResourceStringValue(kLevelLoopsDamaged, loops.join(", ")), MessageStyle::Warning);
}

/// Whether the known point of a resection or of a setup on several backsights is gone from the job file: its record,
/// or the point it names, is no record at all. A known point deleted since keeps its records.
bool IsKnownPointGone(const CCorvaneDoc& document, const CDbId& knownPoint) {
  const auto* known = document.FindRecord<CSurveyFileRecordResectionPoint>(knownPoint);
  return !known || !document.FindRecord<CSurveyFileRecordPointMetaData>(known->m_Point);
}

/// A resection or a setup on several backsights whose known point damage to the job file turned into a number that
/// no record has, in the setup's list or in the known point's record, is worked out again from the known points left,
/// or keeps the orientation stored with it, as if the point had been left out, without a word; so is a setup that
/// damage to its flags turned into one of them without a known point, which every such setup is made with. The
/// surveyor is told which station, once as the job opens. A job told damaged or cut short has said so already.
void TellOfSetupsOfLostKnownPoints(const CCorvaneDoc& document) {
  QStringList stations;
  for (const CSurveyFileRecordStationSetup* setup :
       document.GetRecordIndex().FindAll<CSurveyFileRecordStationSetup>()) {
    const bool solvesOnKnownPoints =
        setup->m_setupFlags.testAnyFlags(SetupFlag::Resection | SetupFlag::MultipleBacksights);
    const bool hasLostAKnownPoint =
        setup->m_resectionPoints.empty() || std::ranges::any_of(setup->m_resectionPoints, [&](const CDbId& known) {
          return IsKnownPointGone(document, known);
        });
    if (setup->IsDeleted() || !solvesOnKnownPoints || !hasLostAKnownPoint) continue;
    const auto* station = document.FindRecord<CSurveyFileRecordPointMetaData>(setup->m_occupyPoint);
    if (station) stations.append(platform::BlankControlCharacters(station->m_pointName));
  }
  if (stations.isEmpty()) return;
  stations.removeDuplicates();
  MessageBoxTextType(FormatResourceStringValue(kSetupsOfLostKnownPoints, stations.join(", ")), MessageStyle::Warning);
}

/// Whether a setup that corrects its shots for the earth's curvature and refraction holds a coefficient that is no
/// number, or one beyond any that the air gives, as only damage to the job file leaves. An unset one corrects for the
/// curvature alone.
bool HoldsRefractionOfNoNumber(const CSurveyFileRecordStationSetup& setup) {
  const double coefficient = setup.m_earthRefractionCorrectionFactor;
  return setup.m_setupFlags.testFlag(SetupFlag::EarthCurvature) &&
         (!std::isfinite(coefficient) || (platform::IsSet(coefficient) && std::abs(coefficient) >= kMostRefraction));
}

/// A setup whose refraction coefficient damage turned into no number, or into one beyond any that the air gives,
/// reduces its shots with no refraction or with that coefficient, moving their elevations, and would have turned the
/// job's curvature and refraction setting to the other coefficient for the setups to come, without a word: the
/// surveyor is told which station, once as the job opens. A job told damaged or cut short has said so already.
void TellOfSetupsOfRefractionOfNoNumber(const CCorvaneDoc& document) {
  QStringList stations;
  for (const CSurveyFileRecordStationSetup* setup :
       document.GetRecordIndex().FindAll<CSurveyFileRecordStationSetup>()) {
    if (setup->IsDeleted() || !HoldsRefractionOfNoNumber(*setup)) continue;
    const auto* station = document.FindRecord<CSurveyFileRecordPointMetaData>(setup->m_occupyPoint);
    if (station) stations.append(platform::BlankControlCharacters(station->m_pointName));
  }
  if (stations.isEmpty()) return;
  stations.removeDuplicates();
  MessageBoxTextType(FormatResourceStringValue(kSetupsOfRefractionOfNoNumber, stations.join(", ")),
                     MessageStyle::Warning);
}

/// A point whose deleted mark damage to the job file set or cleared, against the job's own notes of each deletion and
/// restoring of it, would have left the job, or come back into it, without a word: the surveyor is told which, once
/// as the job opens. A point that damage brought back, where a later point of its name stands in the job, leaves what
/// the job shows as it was. A job told damaged or cut short has said so already.
QStringList TellOfDeletionMarksDamaged(const CCorvaneDoc& document) {
  QStringList names;
  for (const CSurveyFileRecordPointMetaData* name : document.FindDeletionMarksAgainstTheirNotes()) {
    const bool isShownAsMarked = name->IsDeleted()
                                     ? document.FindDeletedPoint(name->GetId()) != nullptr
                                     : document.GetPointDatabase().FindPointById(name->GetId()) != nullptr;
    if (isShownAsMarked) names.append(platform::BlankControlCharacters(name->m_pointName));
  }
  if (names.isEmpty()) return names;
  names.removeDuplicates();
  MessageBoxTextType(FormatResourceStringValue(kDeletionMarksDamaged, names.join(", ")), MessageStyle::Warning);
  return names;
}

/// A point whose name damage turned a letter into one above the code page or a control character is listed, shown
/// and exported under a name that no point can have: the surveyor is told which, once as the job opens. A job told
/// damaged or cut short has said so already.
QStringList TellOfPointsOfNoName(const CCorvaneDoc& document) {
  QStringList names;
  for (const CPointRecord* point : document.GetPointDatabase().Points()) {
    if (point->IsTemporary() || point->IsExternalReference()) continue;
    if (HoldsWhatNoNameCan(point->GetName())) names.append(platform::BlankControlCharacters(point->GetName()));
  }
  if (names.isEmpty()) return names;
  MessageBoxTextType(FormatResourceStringValue(kPointsOfNoName, names.join(", ")), MessageStyle::Warning);
  return names;
}

/// A point whose layer damage to the job file turned into a record that is no layer of the job stands on no layer: it
/// leaves every layer's points, the lists and exports that choose by layer among them, without a word. The surveyor is
/// told which, once as the job opens. A point on no layer at all is as the job stored it. A job told damaged or cut
/// short has said so already.
void TellOfPointsOnNoLayer(const CCorvaneDoc& document) {
  QStringList names;
  for (const CPointRecord* point : document.GetPointDatabase().Points()) {
    const CDbId layer = point->GetLayerId();
    if (point->IsTemporary() || point->IsExternalReference() || layer.IsNone() ||
        document.GetLayerDatabase().FindLayerById(layer))
      continue;
    names.append(platform::BlankControlCharacters(point->GetName()));
  }
  if (names.isEmpty()) return;
  MessageBoxTextType(FormatResourceStringValue(kPointsOnNoLayer, names.join(", ")), MessageStyle::Warning);
}

/// Where each point of the job was stored, before the opening works the points out again from their records. A stored
/// position off the earth is damage to that copy alone, which the records mend.
StoredPositions GetStoredPositions(const CCorvaneDoc& document) {
  StoredPositions stored;
  for (const CSurveyFileRecordPointMetaData* name :
       document.GetRecordIndex().FindAll<CSurveyFileRecordPointMetaData>()) {
    const auto* reduction = document.FindRecord<CSurveyFileRecordPointReduction>(name->m_reduction);
    if (name->IsDeleted() || !reduction) continue;
    StoredPosition position{.grid = CLocation(reduction)};
    position.geodetic.SetGeodeticFromPointData(reduction);
    if (!position.grid.IsOffTheEarth()) stored.emplace(name->GetId(), position);
  }
  return stored;
}

/// Whether any coordinate of the three was stored: the point had been worked out. A store stopped between a point's
/// records leaves none, to be worked out from them at the next opening.
bool HoldsAnyCoordinate(const CLocation& stored) {
  return platform::IsSet(stored.x) || platform::IsSet(stored.y) || platform::IsSet(stored.z);
}

/// Whether a coordinate that was stored is given again, to within what the screens show, and, of a point that had
/// been worked out, one that was stored as none is none still: a point stored without an elevation that the opening
/// gives one, as damage to the mark of no value leaves a number near 0 or of thousands of metres, would be shown and
/// staked at it.
bool KeepsCoordinate(double stored, double now, bool isWorkedOut, double tolerance = kSamePlace) {
  if (!platform::IsSet(stored)) return !isWorkedOut || !platform::IsSet(now);
  return platform::IsSet(now) && std::abs(now - stored) <= tolerance;
}

bool StandsWhereStored(const CLocation& stored, const CLocation& now) {
  const bool isWorkedOut = HoldsAnyCoordinate(stored);
  return KeepsCoordinate(stored.x, now.x, isWorkedOut) && KeepsCoordinate(stored.y, now.y, isWorkedOut) &&
         KeepsCoordinate(stored.z, now.z, isWorkedOut);
}

bool StandsWhereStoredGeodetically(const CLocation& stored, const CLocation& now) {
  const bool isWorkedOut = HoldsAnyCoordinate(stored);
  return KeepsCoordinate(stored.x, now.x, isWorkedOut, kSameAngle) &&
         KeepsCoordinate(stored.y, now.y, isWorkedOut, kSameAngle) && KeepsCoordinate(stored.z, now.z, isWorkedOut);
}

/// Whether the job's GNSS and geodetic points stand on the grid by a calibration that the job makes of its pairs, so
/// that any pair moves them there: a job without a projection that has paired points.
bool IsCalibratedByItsPairs(const CCorvaneDoc& document) {
  return document.GetCurrentSetup().GetProjectionEngine().HasNoProjection() &&
         !document.GetRecordIndex().FindAll<CSurveyFileRecordGpsControl>().empty();
}

bool IsPlacedGeodetically(const CCorvaneDoc& document, const CPointRecord& point) {
  const CSurveyFileRecord* source = document.FindRecord(point.GetHorizontalSourceId());
  return source && IsGeodeticPositionSource(*source);
}

/// Whether the job, worked out again from its records, still gives the point stored under that name record where it was
/// stored: on the grid, or for a point whose grid hangs on the pairs or that has none, in latitude, longitude and
/// height. A point that the job no longer builds gives nothing, unless it was deleted or another point took its name.
bool GivesStoredPosition(const CCorvaneDoc& document, CDbId id, const StoredPosition& stored,
                         bool isCalibratedByItsPairs) {
  const CPointRecord* point = document.GetPointDatabase().FindPointById(id);
  if (!point) {
    const auto* name = document.FindRecord<CSurveyFileRecordPointMetaData>(id);
    return document.FindDeletedPoint(id) || !name || document.GetPointDatabase().FindPointByName(name->m_pointName) ||
           !(stored.grid.HasPosition() || stored.grid.HasElevation() || stored.geodetic.HasGeodeticPosition());
  }
  if (point->IsTemporary() || point->IsExternalReference()) return true;
  if (isCalibratedByItsPairs && IsPlacedGeodetically(document, *point))
    return StandsWhereStoredGeodetically(stored.geodetic, point->GetGeodeticPosition());
  // A GNSS or geodetic point of a job without a coordinate system has no place on the grid: it stands where it was
  // stored in latitude, longitude and height.
  const bool isPlacedOffTheGrid = !stored.grid.HasPosition() && stored.geodetic.HasGeodeticPosition();
  if (isPlacedOffTheGrid && !StandsWhereStoredGeodetically(stored.geodetic, point->GetGeodeticPosition())) return false;
  return StandsWhereStored(stored.grid, point->GetGridLocation());
}

/// The stored positions of the job's own points that its records, worked out again, no longer give.
StoredPositions GetPositionsNoLongerGiven(const CCorvaneDoc& document, const StoredPositions& stored) {
  StoredPositions moved;
  const bool isCalibratedByItsPairs = IsCalibratedByItsPairs(document);
  for (const auto& [id, position] : stored) {
    if (!GivesStoredPosition(document, id, position, isCalibratedByItsPairs)) moved.emplace(id, position);
  }
  return moved;
}

/// A point that the job's records, worked out again as the job opens, place elsewhere than its position stored with
/// them, or nowhere, as damage to a measurement, a key-in, a reference or the coordinate system leaves it with a number
/// that is still a number (a north of -1e20 reads as no north, a grid flag turns the grid, a key-in's point changes
/// into one that no record has) would be shown and staked there, or leave the job, without a word: the surveyor is
/// told which, once as the job opens, unless already told of it. The records are the job's measurements, so the point
/// stands where they place it; the stored position only records where it stood. A job told damaged or cut short has
/// said so already.
void TellOfPointsMovedAtOpening(const CCorvaneDoc& document, const StoredPositions& moved, const QStringList& told) {
  const StoredPositions stillMoved = GetPositionsNoLongerGiven(document, moved);
  QStringList names;
  for (const CSurveyFileRecordPointMetaData* name :
       document.GetRecordIndex().FindAll<CSurveyFileRecordPointMetaData>()) {
    const QString shown = platform::BlankControlCharacters(name->m_pointName);
    if (stillMoved.contains(name->GetId()) && !told.contains(shown)) names.append(shown);
  }
  if (names.isEmpty()) return;
  MessageBoxTextType(FormatResourceStringValue(kPointsMovedAtOpening, names.join(", ")), MessageStyle::Warning);
}

/// The circles of the job's setups on several backsights turned to azimuths that still hold the circle that they were
/// stored with, by setup. Earlier versions of the program kept that circle when the station or the first backsight was
/// keyed in again, and so turned the shots by the change of the direction to that backsight as well as by the change
/// of the mean orientation; the recalculation now turns the circle with that direction.
std::unordered_map<CDbId, double> CirclesAsFirstStored(const CCorvaneDoc& document) {
  std::unordered_map<CDbId, double> circles;
  for (const auto* setup : document.GetRecordIndex().FindAll<CSurveyFileRecordStationSetup>()) {
    if (setup->IsDeleted() || !setup->m_setupFlags.testFlag(SetupFlag::MultipleBacksights) ||
        !setup->m_setupFlags.testFlag(SetupFlag::TrueAzimuth) || !IsSet(setup->m_instrumentCircle))
      continue;
    const CSurveyFileRecordStationSetup* first = setup;
    for (const CSurveyFileRecord* older = setup->GetPreviousVersion(); older; older = older->GetPreviousVersion()) {
      if (const auto* version = RecordCast<CSurveyFileRecordStationSetup>(older)) first = version;
    }
    if (IsSet(first->m_instrumentCircle) &&
        std::abs(SignedAngle(first->m_instrumentCircle - setup->m_instrumentCircle)) < kOneArcSecond)
      circles.emplace(setup->GetId(), setup->m_instrumentCircle);
  }
  return circles;
}

/// Takes out of `moved` the points measured from a setup of `circles` whose circle the opening's recalculation turned,
/// where neither its station nor its first backsight moved, and gives their names: they stand where the job's records
/// now place them, by the setup's mean orientation, and were not moved by damage.
QStringList TakePointsTurnedWithTheirSetup(const CCorvaneDoc& document,
                                           const std::unordered_map<CDbId, double>& circles, StoredPositions& moved) {
  std::set<CDbId> turned;
  for (const auto& [id, circle] : circles) {
    const auto* setup = document.FindRecord<CSurveyFileRecordStationSetup>(id);
    if (!setup || std::abs(SignedAngle(setup->m_instrumentCircle - circle)) < kOneArcSecond) continue;
    if (!moved.contains(setup->m_occupyPoint) && !moved.contains(setup->m_backsightPoint)) turned.insert(id);
  }
  QStringList names;
  if (turned.empty()) return names;
  for (auto point = moved.begin(); point != moved.end();) {
    const CPointRecord* record = document.GetPointDatabase().FindPointById(point->first);
    const CSurveyFileRecord* source = record ? record->GetHorizontalSourceRecord() : nullptr;
    if (source && turned.contains(GetShotSetupId(*source))) {
      names.append(platform::BlankControlCharacters(record->GetName()));
      point = moved.erase(point);
    } else {
      ++point;
    }
  }
  return names;
}

/// A change that the program was stopped in the middle of storing was never reported as stored, yet the surveyor may
/// have seen it go in: it is told of, and noted, so that it is not missed.
void TellOfUnfinishedChange(CCorvaneDoc& document) {
  const QString text = FormatResourceStringValue(kUnfinishedChange, document.GetJobFile().GetFileName());
  MessageBoxTextType(text, MessageStyle::Warning);
  // The job opens whether or not the note is written; the note of the opening meets the same disk.
  std::ignore = document.AddNote(NoteType::Program, text);
}

/// A reference file whose points were shown is linked again; one that cannot be is left unloaded.
void RestoreReferenceFile(CCorvaneDoc& document) {
  JobReferenceFile reference(document);
  const CSurveyFileRecordExternalFile* link = reference.GetReferenceLinkRecord();
  if (!link || !link->m_fileFlags.testFlag(ExternalFileFlag::InUse)) return;
  if (!reference.RelinkReferenceFile()) reference.UnloadReferencePoints();
}

/// The job's curvature and refraction setting that the setup was made with; none from a coefficient that only damage
/// leaves, which was made with neither.
std::optional<CurvatureRefraction> CurvatureOf(const CSurveyFileRecordStationSetup& setup) {
  if (!setup.m_setupFlags.testFlag(SetupFlag::EarthCurvature)) return CurvatureRefraction::None;
  if (HoldsRefractionOfNoNumber(setup)) return std::nullopt;
  const bool isStandard = std::abs(setup.m_earthRefractionCorrectionFactor - kStandardRefraction) < kSameRefraction;
  return isStandard ? CurvatureRefraction::Coefficient014 : CurvatureRefraction::Coefficient02;
}

/// `writeRecords` is given the root element, and says whether it got through all its records.
bool WriteDump(const QString& path, auto writeRecords) {
  CFileCE file;
  file.SetCodePage(kCodePageUtf8);
  if (!file.Open(path, OpenMode::Create)) return false;
  file.BufferString(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  const bool isComplete = writeRecords(CXmlElement(file, nullptr, "SurveyFile"));
  return file.Close() && isComplete;
}

/// After the compaction on opening failed or was stopped: the job goes on as it is, if it is still open, and the
/// surveyor is told why the card wants room.
bool KeepJobUncompacted(CCorvaneDoc& document) {
  // A copy that took the job's place and could not be opened again leaves nothing to work in.
  if (!document.GetJobFile().IsOpen()) return false;
  document.m_isCompactionDue = true;
  MessageBoxText(FormatResourceStringValue(kOpenedUncompacted, document.GetJobFile().GetFileName()));
  return true;
}

}  // namespace

bool JobLifeCycle::CreateJobFile(const QString& path) {
  if (!m_job.GetJobFile().Create(path)) return false;
  CSurveyFileDelayWriteHelper writes(m_job);

  if (!m_job.UnitsRecord().WriteFirstRecord() || !m_job.AddNote(NoteType::Program, VersionNote(kCreatedNote))) {
    return false;
  }
  CLayerDatabase& layers = m_job.GetLayerDatabase();
  layers.CreateDefaultLayers();
  return layers.GetDefaultLayerId() && writes.Finish();
}

bool JobLifeCycle::OpenJobFile(const QString& path) {
  CSurveyFile& file = m_job.GetJobFile();
  if (file.IsOpen()) return false;
  // A restore stopped among its moves is finished first, so that the job opens with the files restored with it.
  FinishMovesBeside(ResolvePath(path));
  if (!EnsureWritable(path) || !file.Open(path, JobFileMode::ReadWrite)) return false;
  RemoveLeftoverCopies(GetFolderFromPath(file.GetFilePath()));
  RemoveLeftoversBeside(file.GetFilePath());
  const bool isUpgraded = file.GetVersion() < CSurveyFile::kCurrentVersion;
  m_job.m_isCompactionDue = isUpgraded;
  if (!AcceptVersion(file) || !LoadJobRecords()) {
    CloseJobFile();
    return false;
  }
  // An upgraded or repaired file is rewritten before it takes anything more; one with much dead space can wait.
  const bool mustCompact = m_job.m_isCompactionDue;
  if (m_job.GetRecordIndex().GetDeadBytes() * 100 >= file.GetSize() * kCompactionDeadPercent) {
    m_job.m_isCompactionDue = true;
  }
  if (m_job.m_isCompactionDue && !CompactJob() && (mustCompact || !KeepJobUncompacted(m_job))) {
    CloseJobFile();
    return false;
  }

  const StoredPositions stored = GetStoredPositions(m_job);
  const bool hasKnownUnits = m_job.UnitsRecord().ApplyToJob();
  RestoreCurrentSetup();
  const std::unordered_map<CDbId, double> circlesAsFirstStored = CirclesAsFirstStored(m_job);
  m_job.m_keepsStoredPositions = true;
  m_job.Recalculate();
  // What the records move by themselves, before the calibration that the job's pairs make moves its points.
  StoredPositions moved = GetPositionsNoLongerGiven(m_job, stored);
  QStringList turnedWithTheirSetup = TakePointsTurnedWithTheirSetup(m_job, circlesAsFirstStored, moved);
  m_job.GetLayerDatabase().CreateDefaultLayers();
  m_job.UnitsRecord().SendUnitsToInstruments();
  m_job.m_bNoJob = false;
  RestoreReferenceFile(m_job);
  SetUpJob();
  // The calibration pairs are known only now; the points follow the localization made of them.
  if (m_job.CoordinateSystem().RebuildSiteCalibration()) m_job.Recalculate();
  m_job.m_keepsStoredPositions = false;
  if (!hasKnownUnits) MessageBoxTextType(framework::LoadResourceString(kUnitsOfNoKind), MessageStyle::Warning);
  if (!turnedWithTheirSetup.isEmpty()) {
    turnedWithTheirSetup.sort();
    MessageBoxTextType(FormatResourceStringValue(kPointsTurnedWithTheirSetup, turnedWithTheirSetup.join(", ")),
                       MessageStyle::Warning);
  }
  QStringList told = TellOfPointsOffTheEarth(m_job);
  if (!m_toldOfDamage) {
    told += TellOfPointsNotBuilt(m_job);
    TellOfLinesNotBuilt(m_job);
    TellOfDamagedCodes(m_job);
    TellOfLinkedFilesDamaged(m_job);
    TellOfStakesOfNoNumber(m_job);
    TellOfLevelLoopsDamaged(m_job);
    TellOfLevelReadingsOfNoNumber(m_job);
    TellOfAveragesOfOtherRecords(m_job);
    told += TellOfPointsOnTheirOwnStation(m_job);
    told += TellOfPointsOfNoName(m_job);
    told += TellOfDeletionMarksDamaged(m_job);
    TellOfSetupsOfLostKnownPoints(m_job);
    TellOfSetupsOfRefractionOfNoNumber(m_job);
    TellOfPointsOnNoLayer(m_job);
    // A job whose coordinate system cannot be used here, as the surveyor was just told, places its points without
    // it: they stand elsewhere for that alone, and stand where they were once its files are back.
    if (!m_job.CoordinateSystem().IsProjectionRefused()) TellOfPointsMovedAtOpening(m_job, moved, told);
  }
  // The note of the opening is the job's last work before the surveyor's, once all else has walked the job: storing it
  // takes the way that the next shot takes, through the record index and the file's write to the disk's sync, so that
  // this shot finds that way as the shot before it would have left it, not as reading a large job and walking its
  // points left it, far outside the processor's caches.
  return m_job.AddNote(NoteType::Program, VersionNote(isUpgraded ? kUpgradedNote : kOpenedNote));
}

bool JobLifeCycle::LoadJobRecords() {
  CSurveyFile& file = m_job.GetJobFile();
  JobProgress& progress = m_job.Progress();
  progress.Begin(file.GetFileName(), ProgressMode::Open);
  SurveyFileReader reader(file, m_job.m_RecordIndex,
                          [&progress](const ReadProgress& read) { return progress.OnJobRead(read); });
  progress.SetBytesTotal(file.GetSize());
  if (file.GetVersion() >= kFirstCountableVersion) {
    progress.Total() = reader.PreScan();
    ReserveFor(progress.Total());
    progress.ShowReadPhase();
  } else {
    progress.ResetCounts();
  }
  const LoadResult result = reader.Load();
  progress.End();

  m_toldOfDamage = result == LoadResult::GotPastDamage || reader.DroppedUnfinishedWrite();
  if (result == LoadResult::GotPastDamage) {
    const std::optional<QString> report = KeepSupportCopy(file);
    if (!report) return false;
    // Nothing can be appended behind damage; the compaction writes the note.
    m_job.AddNewRecord(CSurveyFileRecordNote(NoteType::Program, {}, *report));
    m_job.m_isCompactionDue = true;
  } else if (result != LoadResult::Complete) {
    return false;
  }
  // A damaged file is told of as such, and its last work is to be checked anyway.
  if (result == LoadResult::Complete && reader.DroppedUnfinishedWrite()) TellOfUnfinishedChange(m_job);
  m_job.UnitsRecord().JobOpened(reader.GetLastUnitsRecordId());
  return true;
}

void JobLifeCycle::ReserveFor(const RecordCounts& counts) {
  // Growing step by step, a large job's indexes would be moved or rehashed over and again.
  m_job.m_RecordIndex.Reserve(static_cast<std::size_t>(counts.records));
  // Records are numbered one after another, so their count is about the highest number.
  m_job.GetPointDatabase().Reserve(static_cast<std::size_t>(counts.points), static_cast<std::size_t>(counts.records));
}

void JobLifeCycle::RestoreCurrentSetup() {
  const std::vector setups = m_job.GetRecordIndex().FindAll<CSurveyFileRecordStationSetup>();
  if (setups.empty()) return;
  m_job.GetCurrentSetup().ResumeStationSetup(setups.back()->GetId());
  const std::optional<CurvatureRefraction> curvature = CurvatureOf(*setups.back());
  if (!curvature) return;
  JobUnits units = m_job.GetUnits();
  units.curvature = *curvature;
  m_job.SetUnits(units);
}

bool JobLifeCycle::CloseJobFile() {
  m_job.m_RecordIndex.DeleteAllRecords();
  m_job.GetCurrentSetup().ForgetJob();
  m_job.UnitsRecord().JobClosing();
  m_job.FeatureRecords().ForgetLibraryRecord();
  m_job.m_featureLibraryFileName.clear();
  CDbId::ResetHighestNumber();
  CSurveyFile& file = m_job.GetJobFile();
  return !file.IsOpen() || file.Close();
}

JobFileStats GetJobFileStats(CCorvaneDoc& job) {
  const CSurveyFile& file = job.GetJobFile();
  return {file.GetSize(), job.GetRecordIndex().GetDeadBytes(), file.GetHeaderTime()};
}

bool JobLifeCycle::DumpJob() {
  CSurveyFile& file = m_job.GetJobFile();
  if (!file.IsOpen()) return false;
  const auto writeIndex = [this](const CXmlElement& root) {
    for (const CSurveyFileRecord& record : m_job.GetRecordIndex()) WriteRecordXml(root, record);
    return true;
  };
  const auto writeFile = [&file](const CXmlElement& root) {
    file.SeekToFirstRecord();
    while (const std::unique_ptr<CSurveyFileRecord> record = file.ReadRecord()) WriteRecordXml(root, *record);
    return file.IsAtEnd();
  };
  const QString base = RemoveFileExtension(m_job.GetJobFilePath());
  return WriteDump(base + "_DatabaseDump.xml", writeIndex) && WriteDump(base + "_FileDump.xml", writeFile);
}

}  // namespace corvane
