/*
 * Puts a coordinate system in force for a job, and writes it back to the job's record.
 * SetFromProjectionRecord takes the screens' record and SetFromJobFileRecord the stored one; both
 * find the grid files, build a record, set orientation and names, link geoid and datum, and look
 * for an equal site in the database. A step that fails stores an error and returns false, and the
 * Apply methods turn that into a message and clear the system. The database is one shared
 * instance, which also follows the mode, file and folder set here.
 */
#include "corvane/coordsys/job_projection.h"

#include "branding/branding_info.h"
#include "corvane/coordsys/database/coordinate_system_select.h"
#include "corvane/coordsys/database/database_links.h"
#include "corvane/coordsys/files/geodata_files.h"
#include "corvane/coordsys/files/grid_file_search.h"
#include "corvane/coordsys/projection_job.h"
#include "corvane/coordsys/records/job_record_conversion.h"
#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/point_record.h"
#include "framework/files/path_names.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/gnss_records.h"
#include "platform/files/home.h"

namespace corvane {
namespace {

constexpr TextId kNoDatabase{2409};
constexpr TextId kDatabaseNotRead{17010};
constexpr TextId kUnsupportedGridOrientation{1444};
constexpr TextId kNoCoordinateSystemInForce{2408};

constexpr int kLocalization = static_cast<int>(HorizontalProjectionMode::Localization);
constexpr int kMapProjection = static_cast<int>(HorizontalProjectionMode::MapProjection);

/// A site's name, cut so that the name with its suffix fits the 32 characters of a record name.
constexpr qsizetype kNameBeforeSuffix = 28;
// One more than above, because "_PC" has three characters where the other suffixes have four: 29 +
// 3 = 32.
constexpr qsizetype kNameBeforeOwnSuffix = 29;
constexpr auto kCollectorZoneName = "Zone from data collector";
constexpr auto kCollectorSuffix = "_KQW";
constexpr auto kRenamedSuffix = "_PC";
constexpr auto kSameNameSuffix = "_KQV";
constexpr auto kRtdExtension = ".RTD";

bool IsZoneOrSiteKind(std::uint16_t kind) {
  return (kind & CSurveyFileRecordProjection::kZoneKindBit) != 0 || kind == CSurveyFileRecordProjection::kZoneBasedSite;
}

QString LocalizationGroupName() {
  return branding::CHvnBrandingInfo::Instance()->GetHvnLocalizationModeZoneGroupName();
}

CCoordinateSystemSelect& Database() {
  return CCoordinateSystemSelect::Instance();
}

/// The name that a record takes after the database's site of that name.
QString AdoptedName(const QString& recordName, const QString& siteName) {
  if (recordName.contains(kCollectorZoneName)) return siteName.left(kNameBeforeSuffix) + kCollectorSuffix;
  if (recordName != siteName) {
    // A site "North" turns the record name "Old" into "North_PC". A site's name of up to 28
    // characters is taken whole; a longer one is cut to 29, which makes 32 with the suffix.
    return siteName.left(siteName.size() > kNameBeforeSuffix ? kNameBeforeOwnSuffix : kNameBeforeSuffix) +
           kRenamedSuffix;
  }
  return siteName.left(kNameBeforeSuffix) + kSameNameSuffix;
}

/// The engine's error text, ending in a sentence, with what the surveyor is left with. The text may end in the blank
/// that comes before a list of grid files, even when no file is listed.
QString WithConsequence(QString text, TextId consequence) {
  text = text.trimmed();
  // An empty error text leaves the consequence alone, without a stray full stop in front.
  if (!text.isEmpty()) text += text.endsWith('.') ? " " : ". ";
  return text + LoadResourceString(consequence);
}

/// Whether the job's GNSS base stands on a position that it measured alone.
bool IsBaseOnAutonomousPosition(const ProjectionJob* job) {
  const CPointRecord* base = job ? job->GetGnssBasePoint() : nullptr;
  if (!base) return false;
  // How the base was measured is told by the observation that its horizontal position comes from.
  // A source of another kind, or none, counts as not autonomous.
  const auto* source = RecordCast<GnssObservationRecord>(job->GetJobData().FindRecord(base->GetHorizontalSourceId()));
  return source && source->m_SurveyMethod == GnssSurveyMethod::Autonomous;
}

}  // namespace

CoordinateSystemChoices& GetCoordinateSystemChoices() {
  static CoordinateSystemChoices choices;
  return choices;
}

CHvnProjection::CHvnProjection() {
  Start();
}

CHvnProjection::CHvnProjection(std::unique_ptr<ProjectionJob> job) : CProjectionEngine(std::move(job)) {
  Start();
}

void CHvnProjection::Start() {
  // Both constructors end up here. The mode and the file also go to the shared database, so making
  // a new engine changes them there for everyone who uses it.
  SetHorizontalMode(kLocalization);
  SetVerticalMode(0);
  ClearError();
  SetDatabaseFile(kInitialDatabaseFile);
}

CHvnProjection::~CHvnProjection() {
  ResetRecords();
}

void CHvnProjection::SetHorizontalMode(int mode) {
  // The database is told of the change as well; setting the mode on the base class alone would
  // leave it behind.
  CProjectionEngine::SetHorizontalMode(mode);
  Database().SetLocalizationMode(mode == kLocalization);
}

void CHvnProjection::SetDatabaseFile(const QString& fileName) {
  m_databaseFile = GetFileNameFromPath(fileName) == fileName ? platform::HomePath(fileName) : fileName;
  Database().SetDatabaseFile(m_databaseFile);
}

void CHvnProjection::SetGeoDataFolder(const QString& folder) {
  Database().SetFolder(folder);
}

void CHvnProjection::ResetForNewJob() {
  Reset();
  m_recordId = {};
  SetScaleMode(static_cast<int>(ScaleMode::None), 1, {});
  LoadCoordinateSystemSettings();
}

bool CHvnProjection::FailAndReset(ProjectionErrorKind kind) {
  // The error is stored after the reset, so that it is what the caller finds.
  ResetRecords();
  return Fail(kind);
}

// The file arguments go in as names and come out as what the search found. The national grid uses
// both, a projection grid the first and a shift grid the second. When the result is false, the
// first may already have been replaced.
bool CHvnProjection::ResolveZoneGridFiles(ZoneType kind, bool hasShiftGrid, QString& fileOne, QString& fileTwo) {
  const QString folder = GetGeodataFolder();
  QString first;
  QString second;
  if (kind == ZoneType::UnitedKingdomNationalGrid) {
    if (!FindProjectionGridFiles(folder, fileOne, fileTwo, first, second)) return false;
    fileOne = first;
    fileTwo = second;
  } else if (kind == ZoneType::ProjectionGrid) {
    if (!FindCombinedGridFile(folder, fileOne, first)) return false;
    fileOne = first;
  }
  if (hasShiftGrid) {
    if (!FindShiftGridFile(folder, fileTwo, second)) return false;
    fileTwo = second;
  }
  return true;
}

// Works on the record that SetRecord has put in force. The geoid's names are read back at the end,
// after ResolveGeoidFile has had the record. The screens' path asks for the check of the local
// geoid, the job file's path does not.
bool CHvnProjection::TakeGeoidAndLink(bool checkLocalGeoid) {
  CMorwickProjectionRecord& record = PrimaryRecord();
  if (!ResolveGeoidFile(record, true) || (checkLocalGeoid && !CheckLocalGeoid())) {
    return FailAndReset(ProjectionErrorKind::ZoneFilesMissing);
  }
  if (Failed(AttachExistingDatumAndEllipsoid(Database(), record))) {
    return FailAndReset(ProjectionErrorKind::RecordNotBuilt);
  }
  SetGeoidNames(record.GetGeoidName(), record.GetGeoidFileName());
  return true;
}

// Gives a site the names of an equivalent one in the database. recordName and zoneGroupName are
// fields of the record itself, so AdoptDatabaseZoneName changes them as well, and SetZoneGroupName
// below already gets the new names. Finding no match is no failure; names that cannot be set are.
template <class Record>
bool CHvnProjection::AdoptEqualDatabaseSite(Record& record, QString& recordName, QString& zoneGroupName) {
  CMorwickProjectionRecord& primary = PrimaryRecord();
  if (!primary.IsZoneBasedSite()) return true;
  CMorwickProjectionRecord copy = primary.GetZoneRecord();
  // FindSite has to come first, since the comparison reads the site from the database after it.
  // The same name with the same contents leaves nothing to adopt.
  if (Succeeded(Database().FindSite(recordName)) &&
      copy.IsSiteEqual(CMorwickProjectionRecord(Database().GetAddRefInterface()))) {
    return true;
  }
  components::Database* database = Database().GetDatabase();
  if (!database || !copy.FindEquivalentSite(*database, false)) return true;
  AdoptDatabaseZoneName(record, copy);
  if (Failed(primary.SetZoneGroupName(recordName, zoneGroupName)) || Failed(primary.SetZoneName(copy.GetZoneName()))) {
    primary.ReleaseRecord();
    return Fail(ProjectionErrorKind::RecordNotBuilt);
  }
  // A site adopted from the localization group changes the mode, though the record asked for a map
  // projection.
  if (zoneGroupName == LocalizationGroupName()) SetHorizontalMode(kLocalization);
  return true;
}

// Writes into the record: grid file names are replaced by those found, and the names of a matching
// site are adopted. A caller that wants its own data unchanged passes a copy, as ApplyScreenData
// does.
bool CHvnProjection::SetFromProjectionRecord(CCvanProjectionRecord& record) {
  SetHorizontalMode(static_cast<int>(record.m_wHvnProjectionH));
  SetVerticalMode(static_cast<int>(record.m_wHvnProjectionV));
  if (GetHorizontalMode() != kMapProjection) {
    ResetRecords();
    if (!SetLocalizationFromProjectionRecord(record)) return FailAndReset(ProjectionErrorKind::RecordNotBuilt);
    // Success without a record means that there was no localization to set up. An error left in
    // the engine still makes the call fail.
    if (!HasRecord()) return Failed(GetError().result) ? false : ClearError();
    return TakeGeoidAndLink(true) && ClearError();
  }

  if (record.m_wProjectionRecordType == CSurveyFileRecordProjection::kNoProjection) {
    return Failed(GetError().result) ? false : ClearError();
  }
  if (!IsZoneOrSiteKind(record.m_wProjectionRecordType)) return FailAndReset(ProjectionErrorKind::RecordNotBuilt);
  if (record.m_wDatumType == DatumType::Grid) {
    GetDatumGridFileNames(Database(), record.m_strDatumName, record.m_strLatFile, record.m_strLngFile,
                          record.m_strVertFile);
  }
  // The files have to be found before the build, which is given the record with the names
  // replaced.
  if (!ResolveZoneGridFiles(record.m_wZoneType, record.HasShiftGridFile(), record.m_strUkFileOne,
                            record.m_strUkFileTwo)) {
    return FailAndReset(ProjectionErrorKind::ZoneFilesMissing);
  }

  CMorwickProjectionRecord built;
  built.m_wRecordOption = record.GetOptionLowByte();
  built.m_bRecordFlag = (record.GetOption() & CCvanProjectionRecord::kMapRecordFlag) != 0;
  if (Failed(BuildFromJobRecord(record, built))) return FailAndReset(ProjectionErrorKind::RecordNotBuilt);
  ResetRecords();
  SetRecord(built);
  if (!SetGridOrientation(record.m_bSouthAzimuth, record.m_bSouthGrid, record.m_bWestGrid)) {
    // ResetRecords runs between the refusal and the report, so the error is kept aside and stored
    // again with its own kind.
    const ProjectionError refused = GetError();
    ResetRecords();
    return Fail(refused.kind);
  }
  if (Failed(PrimaryRecord().SetZoneGroupName(record.m_strRecordName, record.m_strZoneGroupName))) {
    return FailAndReset(ProjectionErrorKind::RecordNotBuilt);
  }
  if (!TakeGeoidAndLink(true)) return false;
  // Comes last, because the comparison copies the record in force, which by now has its names,
  // geoid and datum.
  if (!AdoptEqualDatabaseSite(record, record.m_strRecordName, record.m_strZoneGroupName)) return false;
  return Failed(GetError().result) ? false : ClearError();
}

bool CHvnProjection::SetLocalizationFromProjectionRecord(const CCvanProjectionRecord& record) {
  if (record.m_strLocalizeRecordName.isEmpty()) return true;
  // With ellipsoid heights the zone is made without a geoid, even if the record names one.
  const bool ellipsoidHeights = record.m_wHvnProjectionV == VerticalProjectionMode::EllipsoidHeights;
  const QString geoidName = ellipsoidHeights ? QString() : record.m_strGeoidName;
  const QString geoidFile = ellipsoidHeights ? QString() : record.m_strGeoidFileName;
  CMorwickProjectionRecord local;
  const LocalizationBase base{record.m_dLocalBaseLat, record.m_dLocalBaseLng, record.m_dLocalBaseHt};
  if (!local.CreateDefaultLocalizationZone(base, record.m_strLocalizeRecordName, geoidName, geoidFile)) return false;

  // The north of an origin stands for the whole adjustment: when it is unset, the other values are
  // not looked at.
  const bool horizontal = IsSet(record.m_dLocalHOriginNorth);
  const bool vertical = IsSet(record.m_dLocalVOriginNorth);
  if (horizontal) {
    const geodesy::HorizontalAdjustment adjustment{{record.m_dLocalHOriginNorth, record.m_dLocalHOriginEast},
                                                   {record.m_dLocalHTranslationNorth, record.m_dLocalHTranslationEast},
                                                   record.m_dLocalHRotation,
                                                   record.m_dLocalHScale};
    // The vertical adjustment is cleared here and set below if there is one, so the horizontal
    // part has to come first. With only a vertical one, the horizontal is cleared instead; with
    // neither, the default zone stays as it was made.
    if (Failed(local.SetHorizontalAdjustment(adjustment)) || Failed(local.ClearVerticalAdjustment())) return false;
  }
  if (vertical) {
    const geodesy::VerticalAdjustment adjustment{{record.m_dLocalVOriginNorth, record.m_dLocalVOriginEast},
                                                 record.m_dLocalVConstant,
                                                 record.m_dLocalVSlopeNorth,
                                                 record.m_dLocalVSlopeEast};
    if (Failed(local.SetVerticalAdjustment(adjustment))) return false;
    if (!horizontal && Failed(local.ClearHorizontalAdjustment())) return false;
  }
  if ((horizontal || vertical) &&
      Failed(local.SetZoneGroupName(record.m_strLocalizeRecordName, LocalizationGroupName()))) {
    return false;
  }
  local.m_wRecordOption = record.GetOptionLowByte();
  local.m_bRecordFlag = (record.GetOption() & CCvanProjectionRecord::kLocalizationRecordFlag) != 0;
  ResetRecords();
  SetRecord(local);
  return true;
}

bool CHvnProjection::SetFromJobFileRecord(CSurveyFileRecordProjection& record) {
  SetHorizontalMode(static_cast<int>(record.m_horizontalProjectionMode));
  SetVerticalMode(static_cast<int>(record.m_verticalProjectionMode));
  // Saved before the rest of the record is examined, so these modes are remembered even when the
  // record is then refused.
  ProjectionValues& remembered = RememberedProjection();
  remembered.horizontalMode = GetHorizontalMode();
  remembered.verticalMode = GetVerticalMode();
  SaveRememberedProjection();
  const double height = IsSet(record.m_groundProjectHeight) ? record.m_groundProjectHeight : 0;
  SetScaleMode(static_cast<int>(record.GetScaleMode()), record.m_surveyScaleFactor,
               {record.m_groundProjectLatitude, record.m_groundProjectLongitude, height});

  const bool southAzimuth = record.IsSouthAzimuth();
  // One code stands for south and west together, so both grid flags come from the same value.
  const bool southWest = record.GetGridOrientationCode() == jobfile::GridOrientation::SouthWest;
  // Runs before the branches, and again once a built map projection is in force, since SetRecord
  // comes after the first call.
  const auto setOrientation = [&] {
    if (SetGridOrientation(southAzimuth, southWest, southWest)) return true;
    const ProjectionError refused = GetError();
    ResetRecords();
    return Fail(refused.kind);
  };
  // In map projection mode a scale alone leaves the records in force.
  if (record.m_zoneType != ZoneType::ScaleOnly) ResetRecords();
  if (!setOrientation()) return false;

  bool done = false;
  if (GetHorizontalMode() != kMapProjection) {
    ResetRecords();
    if (!SetLocalizationFromJobFileRecord(record)) return false;
    done = !HasRecord() || TakeGeoidAndLink(false);
  } else if (record.m_zoneType == ZoneType::ScaleOnly) {
    done = true;
  } else {
    if (!IsZoneOrSiteKind(record.m_projectionType)) return FailAndReset(ProjectionErrorKind::RecordNotBuilt);
    if (!Database().GetDatabase()) return ReportDatabaseMissing();
    if (record.m_datumType == DatumType::Grid) {
      GetDatumGridFileNames(Database(), record.m_datumName, record.m_datumLatitudeFile, record.m_datumLongitudeFile,
                            record.m_datumVerticalFile);
    } else if (record.m_datumType == DatumType::RtcmGrid && !record.m_datumLatitudeFile.isEmpty() &&
               !record.m_datumLatitudeFile.contains(kRtdExtension)) {
      // The name may come without its extension: "ABC" becomes "ABC.RTD", which is then looked for
      // in the geodata folder just below.
      record.m_datumLatitudeFile += kRtdExtension;
    }
    for (const QString* file :
         {&record.m_datumLatitudeFile, &record.m_datumLongitudeFile, &record.m_datumVerticalFile}) {
      // Empty names are passed over. The first missing file ends the attempt, and its message is
      // shown here and not left to the caller.
      if (file->isEmpty() || FileExistsInFolder(GetGeodataFolder(), *file)) continue;
      MessageBoxTextType(FormatCoordinateSystemError(ProjectionErrorKind::DatumFilesMissing, ResultCode::Fail),
                         MessageStyle::Error);
      return FailAndReset(ProjectionErrorKind::DatumFilesMissing);
    }
    if (!ResolveZoneGridFiles(record.m_zoneType, record.HasShiftGridFile(), record.m_ukFileOne, record.m_ukFileTwo)) {
      return FailAndReset(ProjectionErrorKind::ZoneFilesMissing);
    }
    CMorwickProjectionRecord built;
    built.m_wRecordOption = static_cast<std::uint16_t>(record.m_option);
    built.m_bRecordFlag = record.m_flags.testFlag(ProjectionFlag::DatabaseRecordFlag);
    if (Failed(BuildFromJobFileRecord(record, built))) return FailAndReset(ProjectionErrorKind::RecordNotBuilt);
    SetRecord(built);
    if (!setOrientation()) return false;
    if (Failed(PrimaryRecord().SetZoneGroupName(record.m_recordName, record.m_zoneGroupName))) {
      return FailAndReset(ProjectionErrorKind::RecordNotBuilt);
    }
    done = TakeGeoidAndLink(false) && AdoptEqualDatabaseSite(record, record.m_recordName, record.m_zoneGroupName);
  }
  // An error that a step has stored counts even if the step returned true. The id is taken only
  // after full success, so a refused record leaves the former one in place.
  if (!done || Failed(GetError().result)) return false;
  m_recordId = record.GetId();
  return ClearError();
}

bool CHvnProjection::SetLocalizationFromJobFileRecord(CSurveyFileRecordProjection& record) {
  // A zone type without this bit means no localization: the result is true with no record set,
  // which the caller tells by HasRecord().
  if ((static_cast<std::uint16_t>(record.m_zoneType) & CSurveyFileRecordProjection::kZoneKindBit) == 0) return true;
  if (!Database().GetDatabase()) return ReportDatabaseMissing();
  CMorwickProjectionRecord built;
  built.m_wRecordOption = static_cast<std::uint16_t>(record.m_option);
  built.m_bRecordFlag = record.m_flags.testFlag(ProjectionFlag::DatabaseRecordFlag);
  if (Failed(BuildFromJobFileRecord(record, built)) ||
      Failed(built.SetZoneGroupName(record.m_recordName, record.m_zoneGroupName))) {
    return FailAndReset(ProjectionErrorKind::RecordNotBuilt);
  }
  SetRecord(built);
  return true;
}

bool CHvnProjection::ReportDatabaseMissing() {
  // The report resets the engine, so the error is stored after it.
  ReportAndClear(FormatResourceStringValue(kNoDatabase, LoadResourceString(kDatabaseNotRead)));
  return Fail(ProjectionErrorKind::DatabaseNotRead);
}

void CHvnProjection::ReportFailure(TextId consequence) {
  ReportAndClear(WithConsequence(GetErrorText(), consequence));
}

bool CHvnProjection::ApplyScreenData(const CCvanProjectionRecord& screens) {
  CCvanProjectionRecord record = screens;
  // With neither a zone nor a localization, the engine goes back to localization mode without
  // records, and that counts as success.
  if (record.m_wProjectionRecordType == CSurveyFileRecordProjection::kNoProjection && !record.HasLocalization()) {
    SetHorizontalMode(kLocalization);
    SetVerticalMode(0);
    ResetRecords();
    LoadCoordinateSystemSettings();
    return ClearError();
  }
  // Tested ahead of the load, so that a missing database gets its own message and not that of
  // ReportFailure as well.
  if (!Database().GetDatabase()) return ReportDatabaseMissing();
  if (!IsSupportedGridOrientation({record.m_bSouthAzimuth, record.m_bSouthGrid, record.m_bWestGrid})) {
    ReportAndClear(LoadResourceString(kUnsupportedGridOrientation));
    return false;
  }
  if (SetFromProjectionRecord(record) && ReapplyCurrentRecord()) return true;
  ReportFailure(kNoCoordinateSystemInForce);
  return false;
}

// The record is taken by value, since loading it may change its file names and site names.
bool CHvnProjection::ApplyJobFileRecord(CSurveyFileRecordProjection record) {
  if ((static_cast<std::uint16_t>(record.m_zoneType) & CSurveyFileRecordProjection::kZoneKindBit) == 0) {
    SetHorizontalMode(kLocalization);
    SetVerticalMode(0);
    ResetRecords();
    LoadCoordinateSystemSettings();
    return ClearError();
  }
  if (!Database().GetDatabase()) return ReportDatabaseMissing();
  if (!IsSupportedOrientationCode(record.GetGridOrientationCode())) {
    ReportAndClear(LoadResourceString(kUnsupportedGridOrientation));
    return false;
  }
  if (SetFromJobFileRecord(record) && ReapplyCurrentRecord()) return true;
  ReportFailure(kNoCoordinateSystemInForce);
  return false;
}

bool CHvnProjection::FillScreenData(CCvanProjectionRecord& record) {
  if (FillJobProjectionRecord(record)) return true;
  MessageBoxTextType(GetErrorText(), MessageStyle::Ok);
  return false;
}

bool CHvnProjection::WriteToJobFileRecord(CSurveyFileRecordProjection& record) {
  if (!StoreToProjectionRecord(record)) {
    MessageBoxTextType(GetErrorText(), MessageStyle::Error);
    return false;
  }
  m_recordId = record.GetId();
  return true;
}

bool CHvnProjection::StoreToProjectionRecord(CSurveyFileRecordProjection& record) {
  // The base class comes first, because it fills in the project point of a site; only then do
  // unset fields show that the scale may use them.
  if (!CProjectionEngine::StoreToProjectionRecord(record)) return false;
  record.SetScaleMode(static_cast<ScaleMode>(GetScaleMode()));
  record.m_surveyScaleFactor = GetFixedScaleFactor().value_or(kUnset);
  // The project point of a scale shares its fields with a site's, which holds it where there is one.
  if (AppliesElevationFactor() && !IsSet(record.m_groundProjectLatitude) && !IsSet(record.m_groundProjectHeight)) {
    const Coordinates origin = GetScaleOrigin();
    record.m_groundProjectLatitude = origin.first;
    record.m_groundProjectLongitude = origin.second;
    record.m_groundProjectHeight = origin.third;
    // Read back, the fields would otherwise give a site without ground a ground about the scale's project point.
    record.m_flags.setFlag(ProjectionFlag::GroundWithoutProjectPoint, true);
  }
  return true;
}

void CHvnProjection::ReportAndClear(const QString& text) {
  MessageBoxTextType(text, MessageStyle::Error);
  Reset();
}

bool CHvnProjection::IsTransformerReady() {
  // On such a base a map projection alone is not enough: the answer depends on a horizontal
  // adjustment, and the base class is not asked.
  if (GetHorizontalMode() == kMapProjection && IsBaseOnAutonomousPosition(GetJob())) return HasHorizontalAdjustment();
  return CProjectionEngine::IsTransformerReady();
}

bool CHvnProjection::HasActiveTransformer() {
  if (IsTransformerReady()) return true;
  // The secondary record stands in for the primary one, and needs its adjustment as well as a
  // transformer.
  return GetSecondaryRecord().HasHorizontalAdjustment() && GetSecondaryTransformer().HasTransformer();
}

void CHvnProjection::AdoptDatabaseZoneName(CCvanProjectionRecord& record, const CMorwickProjectionRecord& site) {
  // AdoptedName compares the record's old name with the site's, so it has to see the name before
  // it is replaced.
  record.m_strRecordName = AdoptedName(record.m_strRecordName, site.GetName());
  record.m_strZoneGroupName = site.GetZoneGroupName();
}

void CHvnProjection::AdoptDatabaseZoneName(CSurveyFileRecordProjection& record, const CMorwickProjectionRecord& site) {
  record.m_recordName = AdoptedName(record.m_recordName, site.GetName());
  record.m_zoneGroupName = site.GetZoneGroupName();
}

}  // namespace corvane
