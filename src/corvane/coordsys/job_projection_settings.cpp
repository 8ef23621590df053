/*
 * Carries the coordinate system choices and the ground settings between the projection engine,
 * values shared in memory and the profile. Saving gathers the engine's state into the shared
 * values first and then writes them under one registry batch; loading fills the shared values from
 * the profile and hands them to the engine. Ground settings are stored along with the names of
 * their job and record, so that a later read can tell whether they still belong to what is in
 * force. The last methods bring the scale mode and the orientation flags into line with the
 * projection record, and a change of scale is offered to the open job before the engine.
 */
#include <cmath>
#include <tuple>

#include "corvane/coordsys/job_projection.h"
#include "corvane/coordsys/projection_job.h"
#include "corvane/core/units.h"
#include "corvane/format/number_format.h"
#include "corvane/format/unit_names.h"
#include "corvane/jobdata/job_file_doc.h"
#include "corvane/settings/profile_exchange.h"
#include "corvane/settings/remembered_values.h"
#include "framework/files/path_names.h"
#include "framework/run_memory.h"
#include "framework/system/profile.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "platform/system/registry.h"

namespace corvane {
namespace {

constexpr TextId kGroundNeedsProjectionScale{1279};
constexpr TextId kLocalizationHasNoScale{1294};
constexpr TextId kOrientationTakenFromRecord{2301};
constexpr TextId kNoGround{4766};
constexpr TextId kGroundAtHeight{4767};
constexpr TextId kGroundScale{4768};

constexpr auto kGroundSection = "Ground Coordinates";
// Serves as the default when the two names kept with the ground settings are read, so a name that
// was never saved differs from an empty one, which is what gets saved while no job is open.
constexpr auto kNotSet = "Not Set";
constexpr auto kSiteGroupName = "Site";
constexpr int kGroundScaleDecimals = 6;

struct GroundDouble {
  const char* key;
  double RememberedGround::*value;
};

// Loading and saving both walk this table, so an entry added here is read and written alike. A
// changed key text loses the value stored under the old one.
constexpr GroundDouble kGroundDoubles[] = {
    {"Latitude Origin", &RememberedGround::latitude},    {"Longitude Origin", &RememberedGround::longitude},
    {"Height Origin", &RememberedGround::height},        {"Ground False North", &RememberedGround::falseNorth},
    {"Ground False East", &RememberedGround::falseEast}, {"Ground Scale", &RememberedGround::scale},
};

struct ChoiceText {
  const char* key;
  QString CoordinateSystemChoices::*value;
};

// In the order in which they are written.
constexpr ChoiceText kGeoidTexts[] = {
    {"Geoid Model Name", &CoordinateSystemChoices::geoidModelName},
    {"Geoid File Name", &CoordinateSystemChoices::geoidFileName},
};
// These are read with the current choice as the default, while the geoid texts above are read
// without one.
constexpr ChoiceText kRecordTexts[] = {
    {"Zone Name", &CoordinateSystemChoices::zoneName},
    {"Site Name", &CoordinateSystemChoices::siteName},
    {"Zone Group Name", &CoordinateSystemChoices::zoneGroupName},
};
constexpr auto kZoneSelectionKey = "Select Zone By Sites w RTD";
constexpr auto kRtdOptionKey = "RTD Option";
constexpr auto kDatumNameKey = "Datum Name";
constexpr auto kSouthAzimuthKey = "AzimuthFormat";
constexpr auto kSouthGridKey = "IsSGrid";
constexpr auto kWestGridKey = "IsWGrid";
// Ties the registration in RememberProjectionValues to the save in SaveRememberedProjection; both
// have to pass the same text.
constexpr auto kRememberedProjectionArea = "coordinate system";

// Gives the name without its folder, so the folder plays no part when a job is compared with the
// remembered one. Empty when the engine has no job.
QString JobFileName(const CProjectionEngine& engine) {
  const ProjectionJob* job = engine.GetJob();
  return job ? GetFileNameFromPath(job->GetJobData().GetJobFilePath()) : QString();
}

/// The engine's job, while one is open in it, so that a change of scale goes into its projection record.
ProjectionJob* JobOf(const CProjectionEngine& engine) {
  ProjectionJob* job = engine.GetJob();
  return job && job->HasJob() ? job : nullptr;
}

}  // namespace

// A number that was never saved comes back as kUnset and has to be tested with IsSet before use;
// the computed scale defaults to true.
RememberedGround CHvnProjection::LoadGroundSettings() {
  RememberedGround ground;
  ground.computedScale = GetProfileInt(kGroundSection, "Computed Scale", 1) != 0;
  for (const auto& [key, value] : kGroundDoubles) ground.*value = GetProfileDouble(kGroundSection, key, kUnset);
  return ground;
}

void CHvnProjection::SaveGroundSettings(const RememberedGround& ground) const {
  // Declared ahead of the writes so that they all fall within its lifetime.
  const Registry::Batch batch(Registry::User());
  // Remembered for convenience only, under the batch, whose commit logs a failure to save: the surveyor loses
  // nothing but choosing again.
  std::ignore = WriteProfileInt(kGroundSection, "Computed Scale", ground.computedScale ? 1 : 0);
  // Under the batch, which logs a failure.
  for (const auto& [key, value] : kGroundDoubles) std::ignore = WriteProfileDouble(kGroundSection, key, ground.*value);
  // These two names are what GroundSettingsMatchJob compares later, so they are written in the
  // same batch as the values they belong to.
  std::ignore = WriteProfileString(kGroundSection, "Ground Job Name", JobFileName(*this));  // the batch logs a failure
  std::ignore = WriteProfileString(kGroundSection, "Ground Zone Record", GetRecordName());  // the batch logs a failure
}

// Needs both offsets and the scale, then equal job and record names. Latitude, longitude and
// height may be unset, because a ground setup without a project point is allowed.
bool CHvnProjection::GroundSettingsMatchJob() const {
  const RememberedGround ground = LoadGroundSettings();
  if (!IsSet(ground.falseNorth) || !IsSet(ground.falseEast) || !IsSet(ground.scale)) return false;
  const QString jobName = GetProfileString(kGroundSection, "Ground Job Name", kNotSet);
  const QString recordName = GetProfileString(kGroundSection, "Ground Zone Record", kNotSet);
  if (jobName == kNotSet || recordName == kNotSet) return false;
  return jobName == JobFileName(*this) && recordName == GetRecordName();
}

// The engine is asked first and the profile is written only once it has accepted the setup, so a
// refused setup leaves the remembered settings as they were.
bool CHvnProjection::SetGroundCoordinates(const RememberedGround& ground) {
  // An unset height is passed as 0, which keeps the kUnset marker out of the setup's height.
  geodesy::GroundSetup setup{.scale = ground.scale,
                             .offset = {ground.falseNorth, ground.falseEast},
                             .scaleIsComputed = ground.computedScale,
                             .projectHeight = IsSet(ground.height) ? ground.height : 0};
  // The project point is set as a pair: a latitude without a longitude leaves the setup with no
  // project point at all.
  if (IsSet(ground.latitude) && IsSet(ground.longitude))
    setup.projectPoint = geodesy::LatLon{ground.latitude, ground.longitude};
  if (!SetGroundParameters(setup)) return false;
  SaveGroundSettings(ground);
  return true;
}

GroundScaleText CHvnProjection::DescribeGroundScale() {
  GroundScaleText described{.text = LoadResourceString(kNoGround)};
  const auto parameters = GetGroundParameters();
  // Both conditions are needed: the engine must have parameters and the primary record must hold a
  // ground setup. Otherwise the text for no ground is returned and the remaining fields keep their
  // defaults.
  if (!parameters || !PrimaryRecord().HasGroundSetup()) return described;
  const geodesy::GroundSetup& setup = parameters->setup;
  described.hasGround = true;
  described.computedScale = setup.scaleIsComputed;
  described.scale = setup.scale;
  // Without a project point the setup's height may be just the 0 put in by SetGroundCoordinates,
  // so it is reported as unset rather than as a real height.
  described.projectHeight = setup.projectPoint ? setup.projectHeight : kUnset;
  // A computed scale is described by the height it belongs to, which needs a project point; in the
  // other cases the factor itself is shown.
  if (setup.scaleIsComputed && setup.projectPoint) {
    // Converted to display units first and then cut toward zero, so 123.9 is shown as 123 and
    // -123.9 as -123.
    const double height = std::trunc(MetersToDisplayDistance(setup.projectHeight));
    described.text = FormatResourceStringValue(kGroundAtHeight, FormatNumber(height, 0), GetDistanceUnitName());
  } else {
    described.text = FormatResourceStringValue(kGroundScale, FormatNumber(setup.scale, kGroundScaleDecimals));
  }
  return described;
}

// Hands out a reference to the one shared instance, so a mode set by SaveCoordinateSystemSettings
// is what the exchange in RememberProjectionValues sees.
ProjectionValues& RememberedProjection() {
  static framework::RunMemory<ProjectionValues> values;
  return *values;
}

void RememberProjectionValues() {
  // The callback fetches the shared values when it runs instead of capturing them at registration,
  // so it works on their state at that moment.
  RememberWithTheGlobals(kRememberedProjectionArea, {.exchange = [](const ProfileSection& section) {
                           ProjectionValues& values = RememberedProjection();
                           section.Exchange("HorizontalProjectionMode", values.horizontalMode);
                           section.Exchange("VerticalProjectionMode", values.verticalMode);
                           section.Exchange("LastScaleReferenceLatitude", values.scaleReferenceLatitude);
                           section.Exchange("LastScaleReferenceLongitude", values.scaleReferenceLongitude);
                           section.Exchange("LastScaleReferenceHeight", values.scaleReferenceHeight);
                         }});
}

void SaveRememberedProjection() {
  SaveRememberedValues(kRememberedProjectionArea);
}

// Updates the shared choices in place. For everything but the geoid texts the current value is the
// default, so a missing key leaves that choice unchanged.
CoordinateSystemChoices& ReadCoordinateSystemChoices() {
  CoordinateSystemChoices& choices = GetCoordinateSystemChoices();
  for (const auto& [key, value] : kGeoidTexts) choices.*value = GetProfileString(kGlobalsSection, key);
  for (const auto& [key, value] : kRecordTexts) choices.*value = GetProfileString(kGlobalsSection, key, choices.*value);
  choices.zoneSelection = GetProfileInt(kGlobalsSection, kZoneSelectionKey, choices.zoneSelection);
  choices.rtdOption = GetProfileInt(kGlobalsSection, kRtdOptionKey, choices.rtdOption);
  choices.datumName = GetProfileString(kGlobalsSection, kDatumNameKey, choices.datumName);
  return choices;
}

void CHvnProjection::LoadCoordinateSystemSettings() {
  const CoordinateSystemChoices& choices = ReadCoordinateSystemChoices();
  SetGeoidNames(choices.geoidModelName, choices.geoidFileName);
  // Missing keys give false for all three flags. The azimuth flag is true for exactly 1, the grid
  // flags for any value but 0: a stored 2 means false for the first and true for the others.
  StoreOrientation({.southAzimuth = GetProfileInt(kGlobalsSection, kSouthAzimuthKey, 0) == 1,
                    .southGrid = GetProfileInt(kGlobalsSection, kSouthGridKey, 0) != 0,
                    .westGrid = GetProfileInt(kGlobalsSection, kWestGridKey, 0) != 0});
}

// Writes what the shared choices and the stored orientation hold at this moment and asks the
// engine for no record data. Callers therefore have to bring both up to date first.
void CHvnProjection::WriteCoordinateSystemSettings() {
  const CoordinateSystemChoices& choices = GetCoordinateSystemChoices();
  const OrientationFlags flags = GetStoredOrientation();
  const Registry::Batch batch(Registry::User());
  // Remembered for convenience only, under the batch, whose commit logs a failure to save: the surveyor loses
  // nothing but choosing again.
  for (const auto& [key, value] : kGeoidTexts) std::ignore = WriteProfileString(kGlobalsSection, key, choices.*value);
  // Under the batch, which logs a failure.
  for (const auto& [key, value] : kRecordTexts) std::ignore = WriteProfileString(kGlobalsSection, key, choices.*value);
  std::ignore = WriteProfileInt(kGlobalsSection, kZoneSelectionKey, choices.zoneSelection);  // the batch logs a failure
  std::ignore = WriteProfileInt(kGlobalsSection, kRtdOptionKey, choices.rtdOption);          // the batch logs a failure
  std::ignore = WriteProfileString(kGlobalsSection, kDatumNameKey, choices.datumName);       // the batch logs a failure
  // Under the batch, which logs a failure.
  std::ignore = WriteProfileInt(kGlobalsSection, kSouthAzimuthKey, flags.southAzimuth ? 1 : 0);
  std::ignore = WriteProfileInt(kGlobalsSection, kSouthGridKey, flags.southGrid ? 1 : 0);  // the batch logs a failure
  std::ignore = WriteProfileInt(kGlobalsSection, kWestGridKey, flags.westGrid ? 1 : 0);    // the batch logs a failure
}

void CHvnProjection::SaveCoordinateSystemSettings() {
  // The modes are changed in memory here; WriteCoordinateSystemSettings does not cover them, and
  // it is SaveRememberedProjection that saves their area.
  ProjectionValues& modes = RememberedProjection();
  modes.horizontalMode = GetHorizontalMode();
  modes.verticalMode = GetVerticalMode();
  CoordinateSystemChoices& choices = GetCoordinateSystemChoices();
  // A site record replaces the site name and leaves the remembered zone, zone group and datum
  // alone, so the last zone chosen survives work with a site.
  if (IsSiteRecord()) {
    choices.siteName = GetRecordName();
    // While ground coordinates are not in use nothing is saved here, and the ground settings
    // remembered earlier stay in the profile.
    if (const auto parameters = GetGroundParameters(); parameters && UsesGroundCoordinates()) {
      const geodesy::GroundSetup& setup = parameters->setup;
      // Without a project point its three values are saved as unset, so that SetGroundCoordinates
      // builds a setup without one when they are loaded again.
      SaveGroundSettings({.computedScale = setup.scaleIsComputed,
                          .latitude = setup.projectPoint ? setup.projectPoint->latitude : kUnset,
                          .longitude = setup.projectPoint ? setup.projectPoint->longitude : kUnset,
                          .height = setup.projectPoint ? setup.projectHeight : kUnset,
                          .falseNorth = setup.offset.northing,
                          .falseEast = setup.offset.easting,
                          .scale = setup.scale});
    }
  } else if (HasMapProjection() && GetZoneGroupName() != kSiteGroupName) {
    choices.zoneName = GetRecordName();
    choices.zoneGroupName = GetZoneGroupName();
    choices.datumName = GetDatumName();
  }
  // With a record, its geoid decides: the names go to the choices and back to the engine, and a
  // record without a geoid clears both. Without a record, the names the engine already holds are
  // copied into the choices.
  if (HasRecord()) {
    choices.geoidModelName = HasGeoid() ? GetGeoidName() : QString();
    choices.geoidFileName = HasGeoid() ? GetGeoidFileName() : QString();
    SetGeoidNames(choices.geoidModelName, choices.geoidFileName);
  } else {
    choices.geoidModelName = GetGeoidModelName();
    choices.geoidFileName = GetAdoptedGeoidFileName();
  }
  WriteCoordinateSystemSettings();
}

// The engine's own scale mode is set only when no job is open or the job does not store the
// factor. The project point argument matters to the job alone, as SetScaleMode does not receive
// it.
void CHvnProjection::ChangeScaleMode(ScaleMode mode, double factor, const Coordinates& origin,
                                     bool withoutProjectPoint) {
  if (ProjectionJob* job = JobOf(*this);
      job && job->StoreScaleFactor(mode, factor, origin.first, origin.second, origin.third, withoutProjectPoint)) {
    return;
  }
  SetScaleMode(static_cast<int>(mode), factor, origin);
}

// Leaves the scale mode untouched unless it conflicts with the projection in force: a localization
// requires no scale, and a map projection with ground coordinates requires the projection scale.
// The user gets a message before each change.
void CHvnProjection::AdjustScaleModeToProjection() {
  if (GetHorizontalMode() == static_cast<int>(HorizontalProjectionMode::Localization)) {
    // Tested before the message, so nothing is shown when there is nothing to change.
    if (GetScaleMode() == static_cast<int>(ScaleMode::None)) return;
    MessageBoxById(kLocalizationHasNoScale);
    ChangeScaleMode(ScaleMode::None, 1, {kUnset, kUnset, kUnset}, true);
    return;
  }
  if (!HasMapProjection() || !UsesGroundCoordinates() || GetScaleMode() == static_cast<int>(ScaleMode::Projection)) {
    return;
  }
  MessageBoxById(kGroundNeedsProjectionScale);
  // Stays unset in all three parts when the record has no ground project point; a point without a
  // height leaves just the third part unset.
  Coordinates origin{kUnset, kUnset, kUnset};
  if (const auto point = GetRecord().GetGroundProjectPoint()) {
    origin = {point->latitude, point->longitude, point->height.value_or(kUnset)};
  }
  ChangeScaleMode(ScaleMode::Projection, kUnset, origin, false);
}

// The record wins over the stored flags. If it yields none, the method fails before anything is
// stored or written.
bool CHvnProjection::SyncOrientationFlags() {
  const auto flags = GetRecord().GetOrientationFlags();
  if (!flags) return Fail();
  // Has to come before the store, after which the two would be equal and the user would not hear
  // of the change.
  if (*flags != GetStoredOrientation()) MessageBoxById(kOrientationTakenFromRecord);
  StoreOrientation(*flags);
  WriteCoordinateSystemSettings();
  return ClearError();
}

}  // namespace corvane
