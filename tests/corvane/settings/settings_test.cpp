/*
 * Checks how settings, globals and formats travel to and from the stored profile, and what happens
 * to values they cannot hold. Many tests write raw values with WriteProfile, load a holder and
 * compare its members with the defaults or the stored number. The registry is one shared store, so
 * a loop over many keys deletes the profile before each write. Later tests leave the profile for
 * units, attribute prompts and remembered layers, and the last ones cover the direction of travel
 * found from the latest positions.
 */
#include "corvane/settings/settings.h"

#include <array>
#include <functional>
#include <limits>

#include "corvane/controls/pictures/remembered_pictures.h"
#include "corvane/exchange/remembered_ascii.h"
#include "corvane/format/format_settings.h"
#include "corvane/format/number_format.h"
#include "corvane/frame/command_table.h"
#include "corvane/gnss/survey/remembered_gnss_values.h"
#include "corvane/jobdata/builders/remembered_layers.h"
#include "corvane/settings/globals.h"
#include "framework/system/profile.h"
#include "platform/system/registry.h"
#include "support/program/job_units.h"
#include "support/program/memory_job.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

using Profile = std::map<QString, RegistryValue>;

/// Every value of the profile by "section/key", as the next start would find it.
Profile ReadProfile() {
  Registry& registry = Registry::User();
  registry.Reload();
  Profile profile;
  for (const QString& section : registry.SubKeys(GetProfileKey())) {
    for (const QString& key : registry.ValueNames(GetProfileKey(section))) {
      // The result is used unchecked because the name was listed from this very section a moment
      // ago.
      profile[section + '/' + key] = *registry.Get(GetProfileKey(section), key);
    }
  }
  return profile;
}

void WriteProfile(const Profile& profile) {
  // The batch spans the whole loop and ends with the function, so the values are written as one
  // group before the caller loads them.
  const Registry::Batch batch(Registry::User());
  for (const auto& [path, value] : profile) {
    // The path is split at its first slash only: "General/Operating Mode" gives the section
    // "General" and the key "Operating Mode", and a key with a slash of its own stays whole.
    ASSERT_TRUE(Registry::User().Set(GetProfileKey(path.section('/', 0, 0)), path.section('/', 1), value));
  }
}

// A real number is stored as the raw eight bytes of the double, so it comes back bit for bit and
// the tests may compare it exactly.
RegistryValue Real(double value) {
  return QByteArray(reinterpret_cast<const char*>(&value), sizeof value);
}

/// Another value that the setting can hold: a number of several halves, so that one bounded below by 1 stays within.
RegistryValue Changed(const RegistryValue& value, int serial) {
  // Switches flip between 0 and 1, and a larger number is halved, 4800 to 2400 for example, which
  // keeps it below an upper bound. Where half would fall under a lower bound, the test sets the
  // value by hand.
  if (const auto* number = std::get_if<std::int64_t>(&value)) {
    return std::int64_t{*number == 0 ? 1 : *number == 1 ? 0 : *number / 2};
  }
  // The serial makes each text different, so two text settings that exchanged their keys would be
  // noticed.
  if (std::holds_alternative<QString>(value)) return "text " + QString::number(serial);
  // Within the narrowest bounds of a real setting, from 1 to a full circle in radians, and never a whole number.
  constexpr double kFirstReal = 1.05;
  constexpr double kRealStep = 0.1;
  constexpr int kReals = 50;
  // Serial 1 gives 1.15 and serial 49 gives 5.95, still below the 6.28 of a full circle. Serial 50
  // starts again at 1.05.
  return Real(kFirstReal + (serial % kReals) * kRealStep);
}

TEST(Settings, EveryStoredKeyComesBackExactly) {
  // The areas keep values of their own, which the profile holds with the globals.
  RegisterAreaCompanions();
  // One round trip: load all three holders, wipe the profile, then save them. LoadSave loads when
  // given false and saves when given true.
  const auto loadAndSave = [] {
    CSettings settings;
    CGlobals globals;
    CFormatSettings format;
    settings.LoadSave(false);
    globals.Load();
    format.LoadSave(false);
    // Without the wipe, a key that is loaded but never saved would simply remain from before. This
    // way it is missing afterwards and the lookup at the end throws.
    ASSERT_TRUE(Registry::User().DeleteKey(GetProfileKey()));
    settings.LoadSave(true);
    globals.Save();
    format.LoadSave(true);
  };
  // This first pass writes out a full profile, which supplies the list of keys and the type of
  // each value for the changes below.
  loadAndSave();
  Profile changed = ReadProfile();
  // Pins the number of stored globals. Adding or removing a global value means changing this
  // count.
  EXPECT_EQ(std::ranges::count_if(changed, [](const auto& entry) { return entry.first.startsWith("GLOBALS/"); }), 140);

  int serial = 0;
  for (auto& [path, value] : changed) value = Changed(value, ++serial);
  // A plain PIN is read but never saved in that form, as a later test shows, so a changed text
  // could not come back equal here.
  changed["GLOBALS/strMarlinBluetoothPIN"] = QString();
  changed["PostProcess/m_iSvThresh"] = std::int64_t{6};  // half its default is fewer than a fix needs
  changed["GLOBALS/nAutoBackup"] = std::int64_t{2};      // hours, from 1
  WriteProfile(changed);
  loadAndSave();

  const Profile saved = ReadProfile();
  for (const auto& [path, value] : changed) EXPECT_TRUE(saved.at(path) == value) << path.toStdString();
}

TEST(Settings, MendsWhatAnOlderOrDamagedProfileHolds) {
  // Each entry is wrong in its own way: out of range, blank, of the wrong length, or from an older
  // meaning of the key.
  WriteProfile({{"Files/ControlMethod", -1},
                {"FeatureAndCodes/sFeatureCode1", QString("  ")},
                {"FeatureAndCodes/sFeatureCode2", QString(" curb ")},
                {"RawDataViewer/SearchRawDataByPointNameOrString", 5},
                {"PostProcess/m_eRtkAutonomousStorePoint", 2},
                {"Stake/LineTolerance", 9},
                {"Stake/Tol", QByteArray(4, '\0')},
                {"Units/CoordOrder", 7},
                {"Resection/SetBacksightAfterSolve", 1}});
  CSettings settings;
  settings.LoadSave(false);

  EXPECT_EQ(settings.m_files.controlMethod, 2);
  // The blank first code gives way to a default, the second keeps its surrounding spaces, and the
  // third, which the profile lacks, has its default.
  EXPECT_THAT(settings.m_features.quickCodes, testing::ElementsAre("epmt st", " curb ", "bldg"));
  EXPECT_EQ(settings.m_rawDataViewer.searchBy, RawDataSearch::PointName);
  // A stored 2 is taken as 1 and not refused, which is why the table in the next test lists 3 but
  // not 2 for this key.
  EXPECT_EQ(settings.m_postProcess.rtkAutonomousStorePoint, 1);
  EXPECT_EQ(settings.m_stake.GetLineTolerance(), 0.001);
  // Four bytes cannot hold a double, so the stored value is ignored whatever its content.
  EXPECT_EQ(settings.m_stake.tolerance, 0.0254);
  EXPECT_EQ(settings.GetCoordOrder(), CoordOrder::NorthEast);
  EXPECT_FALSE(settings.m_repetition.automatic);
}

// A profile brought from another controller, damaged or edited by hand, holds numbers that no setting can be: each
// leaves its setting's default, where the decimals of 2^31 - 1 ended the program at the first value it showed and an
// operating mode of 7 was none that the routines know. Each setting still takes a number that it can be.
TEST(Settings, ANumberThatNoSettingCanBeLeavesItsDefault) {
  // One row for each key: how to read the loaded member, the numbers that must leave its default,
  // and one that must be taken. Pick a taken number that differs from the default, or the row
  // cannot tell loading from ignoring.
  struct Case {
    const char* path;
    std::function<int(const CSettings&, const CFormatSettings&)> loaded;
    std::vector<int> refused;
    int taken;
  };
  using S = const CSettings&;
  using F = const CFormatSettings&;
  constexpr int kMost = std::numeric_limits<int>::max();
  constexpr int kLeast = std::numeric_limits<int>::min();
  // The refused numbers lie just outside the range and far beyond it, and the taken one often sits
  // on the edge. Format/Distance refuses -1 and 7 and takes 6, so it allows 0 to 6 decimals. Baud
  // rates are a list and not a range: 12345 is refused although it lies between valid rates.
  const std::vector<Case> cases = {
      {"Format/Distance", [](S, F f) { return f.m_distance; }, {-1, 7, kMost, kLeast}, 6},
      {"Format/NorthingEasting", [](S, F f) { return f.m_northingEasting; }, {-1, 7, kMost}, 0},
      {"Format/Elevation", [](S, F f) { return f.m_elevation; }, {-1, 7, kMost}, 4},
      {"Format/Angle", [](S, F f) { return f.m_angle; }, {-1, 3, kMost}, 2},
      {"Format/LargeArea", [](S, F f) { return f.m_largeArea; }, {-1, 5, kMost}, 4},
      {"Format/SmallArea", [](S, F f) { return f.m_smallArea; }, {-1, 5, kMost}, 0},
      {"Format/Volume", [](S, F f) { return f.m_volume; }, {-1, 7, kMost}, 2},
      {"Format/StationFormat", [](S, F f) { return static_cast<int>(f.m_stationFormat); }, {-1, 3, kMost}, 2},
      {"General/Operating Mode", [](S s, F) { return static_cast<int>(s.m_general.operatingMode); }, {-1, 4, 7}, 2},
      {"Units/Direction", [](S s, F) { return static_cast<int>(s.m_units.direction); }, {-1, 2, kMost}, 0},
      {"Units/DisplayFractionalInchesBase",
       [](S s, F) { return s.m_units.fractionalInchesBase; },
       {0, -16, 1, 3, 128, kMost},
       64},
      {"DataOut/DataOutTo", [](S s, F) { return static_cast<int>(s.m_dataOut.destination); }, {-1, 2}, 1},
      {"Level/AdjustWeight", [](S s, F) { return s.m_level.adjustWeight; }, {-1, 2}, 1},
      {"Level/Method", [](S s, F) { return static_cast<int>(s.m_level.method); }, {-1, 5, kMost}, 4},
      {"Level/NumOfSetsEdit", [](S s, F) { return s.m_level.numOfSets; }, {0, -3, 101, kMost}, 100},
      {"Level/StadiaConstantEdit", [](S s, F) { return s.m_level.stadiaConstant; }, {0, -100, 1001}, 1},
      {"Level/Order", [](S s, F) { return s.m_level.fgcsOrder; }, {-1, 3, kMost}, 2},
      {"Level/Class", [](S s, F) { return s.m_level.fgcsClass; }, {-1, 2}, 1},
      {"StillPic/DescriptiveMenu_SuffixType", [](S s, F) { return s.m_stillPictures.suffixType; }, {-1, 4}, 3},
      {"Stake/TurnGun", [](S s, F) { return s.m_stake.turnGun; }, {-1, 4}, 3},
      {"Stake/GpsDirection", [](S s, F) { return s.m_stake.gpsDirection; }, {-1, 3}, 2},
      {"Stake/StakeoutPointNamingConvention", [](S s, F) { return static_cast<int>(s.m_stake.naming); }, {-1, 4}, 3},
      {"PostProcess/m_eRtkAutonomousStorePoint",
       [](S s, F) { return s.m_postProcess.rtkAutonomousStorePoint; },
       {-1, 3, kMost},
       0},
      {"Transfer/Parity", [](S s, F) { return s.m_transfer.parity; }, {-1, 3}, 2},
      // A parity of 3 or 4 would send the data out with mark or space parity, which no page offers.
      {"DataOut/DataOutParity", [](S s, F) { return s.m_dataOut.parity; }, {-1, 3, 4, kMost}, 2},
      {"DataOut/DataOutBaud", [](S s, F) { return s.m_dataOut.baud; }, {0, -9600, 12345, 230400, kMost}, 4800},
      {"Transfer/Baud Rate", [](S s, F) { return s.m_transfer.baudRate; }, {0, -1, 7, kLeast}, 19200},
      {"Repetition/Mode", [](S s, F) { return s.m_repetition.mode; }, {-1, 7, kMost}, 6},
      {"Repetition/RssMode", [](S s, F) { return s.m_repetition.rssMode; }, {-1, 2}, 0},
      {"Stake/StakePointIncrement", [](S s, F) { return s.m_stake.stakePointIncrement; }, {1001, kMost, kLeast}, -5},
      {"PostProcess/m_iMemThreshold", [](S s, F) { return s.m_postProcess.memoryThreshold; }, {-1, kMost}, 2048},
      {"PostProcess/m_iSvThresh", [](S s, F) { return s.m_postProcess.satelliteThreshold; }, {3, 100, kLeast}, 7},
      {"GpsMode/m_CriteriaDataMinSv", [](S s, F) { return s.m_gnssCriteria.data.minSv; }, {-1, 100}, 8},
      {"GpsMode/m_CriteriaCheckDuration", [](S s, F) { return s.m_gnssCriteria.check.duration; }, {0, 2, 10000}, 60},
  };
  const CSettings defaultSettings;
  const CFormatSettings defaultFormat;
  for (const Case& entry : cases) {
    // The default is read from an untouched object, so the table need not repeat it and follows
    // when a default changes.
    const int fallback = entry.loaded(defaultSettings, defaultFormat);
    std::vector<int> values = entry.refused;
    values.push_back(entry.taken);
    for (const int stored : values) {
      SCOPED_TRACE(std::string(entry.path) + " " + std::to_string(stored));
      // Clears the value of the row before, which would otherwise be loaded along with this one.
      ASSERT_TRUE(Registry::User().DeleteKey(GetProfileKey()));
      WriteProfile({{entry.path, std::int64_t{stored}}});
      CSettings settings;
      settings.LoadSave(false);
      // Unlike the local settings, this is the program's shared object. It is reset first, since a
      // refused number leaves a member as it was and the last row's value would pass for the
      // default.
      CFormatSettings& format = GetFormatSettings();
      format = {};
      format.LoadSave(false);
      EXPECT_EQ(entry.loaded(settings, format), stored == entry.taken ? entry.taken : fallback);
      // Every value the program shows is written with these decimals.
      EXPECT_LE(FormatNumber(1.5, format.m_distance).size(), 8);
    }
  }
}

// A tolerance or a limit below 0 would fail every observation or position, and one beyond what its field takes would
// pass every one; a misclosure factor of 1e300 was no whole number that the levelling page could show. Each leaves its
// default.
TEST(Settings, AToleranceThatNoSettingCanBeLeavesItsDefault) {
  // The same table for real settings. Only CSettings holds them, so the reader needs no format
  // argument.
  struct Case {
    const char* path;
    std::function<double(const CSettings&)> loaded;
    std::vector<double> refused;
    double taken;
  };
  using S = const CSettings&;
  constexpr double kFar = 1e300;
  // The bounds differ from row to row. An angle refuses 6.3, just above the 6.283 of a full
  // circle; a distance refuses 100.5 because it ends at 100 metres. Zero is a valid tolerance for
  // Repetition/ZTol, but a misclosure factor of 0 is refused.
  const std::vector<Case> cases = {
      {"Repetition/HTol", [](S s) { return s.m_repetition.horizontalTolerance; }, {-1e-9, 6.3, kFar}, 0.001},
      {"Repetition/ZTol", [](S s) { return s.m_repetition.zenithTolerance; }, {-0.5, kFar}, 0},
      {"Repetition/DTol", [](S s) { return s.m_repetition.distanceTolerance; }, {-0.01, 100.5}, 0.05},
      {"Level/VDistTolerance", [](S s) { return s.m_level.verticalDistanceTolerance; }, {-1, kFar}, 0.003},
      {"Level/HorDistTolerance", [](S s) { return s.m_level.horizontalDistanceTolerance; }, {-1}, 2},
      {"Level/BS2FSPerSetup", [](S s) { return s.m_level.sightBalancePerSetup; }, {-1, 101}, 5},
      {"Level/BS2FSPerLoop", [](S s) { return s.m_level.sightBalancePerLoop; }, {-kFar}, 20},
      {"Level/MaxSightLength", [](S s) { return s.m_level.maxSightLength; }, {-70, kFar}, 100},
      {"Level/MinGroundClearance", [](S s) { return s.m_level.minGroundClearance; }, {-0.5}, 0},
      {"Level/MaxLoopMisclosure", [](S s) { return s.m_level.maxLoopMisclosure; }, {0, -4, 101, kFar}, 4},
      {"Level/UW2LWReadingEdit", [](S s) { return s.m_level.wireReadingTolerance; }, {-0.002}, 0.004},
      {"Stake/Tol", [](S s) { return s.m_stake.tolerance; }, {-0.01, kFar}, 0.5},
      {"PostProcess/m_dHdopThresh", [](S s) { return s.m_postProcess.hdopThreshold; }, {-1, 12.5}, 3},
      {"GpsMode/m_CriteriaTopoHrms", [](S s) { return s.m_gnssCriteria.topo.hrms; }, {-0.01, kFar}, 0.05},
      {"GpsMode/m_CriteriaStakeoutVrms", [](S s) { return s.m_gnssCriteria.stakeout.vrms; }, {-1}, 0.1},
      {"GpsMode/m_CriteriaControlPdop", [](S s) { return s.m_gnssCriteria.control.pdop; }, {-1, 100}, 6},
  };
  const CSettings defaults;
  for (const Case& entry : cases) {
    std::vector<double> values = entry.refused;
    values.push_back(entry.taken);
    for (const double stored : values) {
      SCOPED_TRACE(std::string(entry.path) + " " + std::to_string(stored));
      ASSERT_TRUE(Registry::User().DeleteKey(GetProfileKey()));
      WriteProfile({{entry.path, Real(stored)}});
      CSettings settings;
      settings.LoadSave(false);
      // Exact comparison works here because the profile stores the bytes of the double and not a
      // decimal text.
      EXPECT_EQ(entry.loaded(settings), stored == entry.taken ? entry.taken : entry.loaded(defaults));
    }
  }
}

// A field delimiter of code 0, as 2^63 was once read, or one past every character, which would be cut to another.
TEST(Globals, ADelimiterThatIsNoCharacterLeavesTheComma) {
  // The delimiter belongs to a companion of the globals, so the companions are registered before
  // Load can reach it.
  RegisterAreaCompanions();
  // Cut to 16 bits, 0x10000 + ';' would become a plain semicolon, so this code shows that the
  // range is checked before the conversion.
  for (const std::int64_t code : {0, -1, 0x10000 + ';', 0x7FFFFFFF}) {
    SCOPED_TRACE(code);
    WriteProfile({{"GLOBALS/AsciiDelimiter", code}});
    // The layout is shared by the whole program and is reset so that the comma cannot come from an
    // earlier pass.
    RememberedAsciiLayout() = {};
    CGlobals globals;
    globals.Load();
    EXPECT_EQ(RememberedAsciiLayout().delimiter, u',');
  }
  // A proper code must replace the comma that the loop left, which shows that the key is read at
  // all.
  WriteProfile({{"GLOBALS/AsciiDelimiter", std::int64_t{';'}}});
  CGlobals globals;
  globals.Load();
  EXPECT_EQ(RememberedAsciiLayout().delimiter, u';');
}

// A time-stamp or backup interval of 0 or below started no timer, so the note or the reminder never came.
TEST(Globals, AnIntervalThatTheGeneralPageRefusesLeavesItsDefault) {
  const HousekeepingValues defaults;
  // 1000 is one past the longest interval, 999, and 30 is the one value that both settings must
  // take.
  for (const std::int64_t stored : {0, -5, 1000, 0x7FFFFFFF, 30}) {
    SCOPED_TRACE(stored);
    WriteProfile({{"GLOBALS/nAutoTimeStamp", stored}, {"GLOBALS/nAutoBackup", stored}});
    CGlobals globals;
    globals.Load();
    const bool taken = stored == 30;
    EXPECT_EQ(globals.m_housekeeping.timeStampInterval, taken ? 30 : defaults.timeStampInterval);
    EXPECT_EQ(globals.m_housekeeping.backupInterval, taken ? 30 : defaults.backupInterval);
  }
}

TEST(Settings, StoredCoordinateOrderOneIsDisplayOrderTwo) {
  WriteProfile({{"Units/CoordOrder", 1}});
  CSettings settings;
  settings.LoadSave(false);
  // Setting the order to the value it already has looks idle, but it passes the loaded order on to
  // the display, which the next line reads.
  settings.SetCoordOrder(settings.GetCoordOrder());
  EXPECT_EQ(static_cast<int>(GetCoordinateDisplayOrder()), 2);
}

TEST(Settings, UnitsBelongToTheOpenJob) {
  CSettings settings;
  {
    // Serves as the open job until the inner block ends. The units set meanwhile land in it and
    // not in the settings.
    test::JobUnitsScope job;
    settings.SetSurveyUnits(DistanceUnit::UsSurveyFeet);
    settings.SetAngleUnits(AngleUnit::Gons);
    // FieldsAre compares every member in order, so this also shows that setting the units leaves
    // the curvature correction alone.
    EXPECT_THAT(job.units, testing::FieldsAre(DistanceUnit::UsSurveyFeet, AngleUnit::Gons, CurvatureRefraction::None));
  }
  // No job is open any more, so the call has no lasting effect and the units read as metres.
  settings.SetSurveyUnits(DistanceUnit::InternationalFeet);
  EXPECT_EQ(settings.GetSurveyUnits(), DistanceUnit::Metres);
}

TEST(Settings, EachGroupsSwitchAsksForAttributesOnlyInAJobWithAFeatureLibrary) {
  constexpr std::array kGroups{PromptGroup::Surveying, PromptGroup::Stake, PromptGroup::General};
  CSettings settings;
  MemoryJob job(settings);
  for (const bool hasLibrary : {false, true}) {
    // The name of the library file alone decides whether the job counts as having one.
    job.m_featureLibraryFileName = hasLibrary ? "Roads.kdl" : "";
    // Exactly one switch is on in each pass, and every group is asked about it. With and without a
    // library that makes 2 * 3 * 3 = 18 cases, so a group that looked at another's switch would be
    // found.
    for (const PromptGroup on : kGroups) {
      settings.m_surveying.promptAttr = on == PromptGroup::Surveying;
      settings.m_stake.promptAttr = on == PromptGroup::Stake;
      settings.m_general.promptAttr = on == PromptGroup::General;
      for (const PromptGroup asked : kGroups) {
        EXPECT_EQ(job.ShouldPromptForAttributes(asked), hasLibrary && asked == on)
            << "library " << hasLibrary << ", switch on " << static_cast<int>(on) << ", asked "
            << static_cast<int>(asked);
      }
    }
  }
}

TEST(Settings, RemembersTheOwnReceiverAcrossTheNmeaReceiver) {
  CSettings settings;
  // The last two names differ only in case. Neither may replace "Rover 1", so the receiver's name
  // is compared without regard to case.
  for (const char* name : {"Rover 1", "the nmea receiver", "The NMEA Receiver"}) settings.SetActiveReceiverName(name);
  EXPECT_EQ(settings.GetUserReceiverName(), "Rover 1");
}

TEST(GnssCriteria, OlderCriteriaAreTakenOverOnce) {
  // The first six keys are the older single set of criteria. The last belongs to the newer form
  // and is there to show which of the two is read.
  WriteProfile({{"GpsMode/m_eGpsMeasureModeNew", 1},
                {"GpsMode/m_bUseCriteria", 1},
                {"GpsMode/Newm_dHorizCriteria", Real(0.015)},
                {"GpsMode/m_dPdopCriteria", Real(4)},
                {"GpsMode/m_dwEpochsToAverage", 5},
                {"GpsMode/m_bCriteriaAutoAccept", 1},
                {"GpsMode/m_CriteriaCheckMinSv", 9}});
  GnssCriteriaSettings upgraded;
  upgraded.LoadSave(false);

  // The older set fills several groups with small differences: five epochs become a duration of 5,
  // and automatic acceptance goes to the data group but not to the check group.
  GnssCriteria expected{.useDuration = true, .duration = 5, .hrms = 0.015, .useVrms = false, .pdop = 4};
  EXPECT_EQ(upgraded.check, expected);
  expected.autoAccept = true;
  EXPECT_EQ(upgraded.data, expected);
  // The topo group takes the older limits but not the duration, which is 0 here.
  EXPECT_EQ(upgraded.topo, (GnssCriteria{.duration = 0, .hrms = 0.015, .useVrms = false, .vrms = 0.06, .pdop = 4}));
  // This group has no part in the takeover: it has 0.05 and not the older 0.015.
  EXPECT_EQ(upgraded.nvq.hrms, 0.05);

  // The first load left the takeover marked as done, so this one reads the newer keys and finds
  // the 9 that was passed over before.
  GnssCriteriaSettings next;
  next.LoadSave(false);
  EXPECT_EQ(next.check.minSv, 9);
}

TEST(Globals, APlainPinIsReadButNeverWritten) {
  // A PIN in plain text, as a profile may hold it. It must load, but saving has to replace it with
  // another form.
  WriteProfile({{"GLOBALS/strMarlinBluetoothPIN", QString("open sesame")}});
  CGlobals first;
  first.Load();
  first.Save();
  EXPECT_FALSE(GetProfileString("GLOBALS", "strMarlinBluetoothPIN").contains("sesame"));

  // A fresh object reads what the first one saved, which proves that the stored form can be turned
  // back into the PIN.
  CGlobals second;
  second.Load();
  EXPECT_EQ(second.m_bluetooth.marlinPin, "open sesame");
}

TEST(Globals, ANewJobResetsWhatTheProfileLacks) {
  // The profile gives a few values only; the checks below show which of them a new job takes up
  // and what the others become.
  WriteProfile({{"GLOBALS/GpsStaticDurationMin", 20},
                {"GLOBALS/FeatureCollectionUpdateRate", 5},
                {"GLOBALS/StillPicCustomNote", QString("  " + QString(200, 'n'))}});
  CGlobals globals;
  RememberStillPictures();
  RememberGnssValues();
  // Not in the profile, so the reset has to bring this count back to 0.
  RememberedStillPictures().count = 12;
  globals.ResetForNewJob();

  EXPECT_EQ(RememberedStillPictures().count, 0);
  // The leading spaces are trimmed and the 200 characters are cut to 127.
  EXPECT_EQ(RememberedStillPictures().customNote, QString(127, 'n'));
  EXPECT_TRUE(RememberedGnssValues().staticLogUntil);
  EXPECT_EQ(RememberedGnssValues().staticMinutes, 20);
  EXPECT_EQ(RememberedLayerNames().gnssAutonomous, "Autonomous");
  // The profile holds 5 for this rate, yet it is 0 after the reset.
  EXPECT_EQ(RememberedFeatureCollection().updateRate, 0);
}

TEST(Globals, ALayerIsProposedAgainOnlyWhileLayersAreAskedFor) {
  MemoryJob job;
  const CDbId defaultLayer = job.GetLayerDatabase().GetDefaultLayerId();
  const CDbId kerbs = job.FindOrCreateLayer("Kerbs", true, false);

  GetSettings().m_surveying.promptLayer = true;
  RememberLayer(&job, LayerUse::Survey, kerbs);
  // An empty id is ignored and does not erase the layer remembered just before.
  RememberLayer(&job, LayerUse::Survey, CDbId());
  // The Cogo use is not remembered with the switch set above, so its name stays empty.
  RememberLayer(&job, LayerUse::Cogo, kerbs);
  EXPECT_EQ(GetRememberedLayerId(&job, LayerUse::Survey), kerbs);
  EXPECT_EQ(RememberedLayerNames().cogo, "");

  // Layers are remembered by name. A name that this job does not have leads to the default layer.
  RememberedLayerNames().gnssData = "Of another job";
  EXPECT_EQ(GetRememberedLayerId(&job, LayerUse::GnssData), defaultLayer);
  // With the switch off the default layer is proposed, although the name of the other is still
  // remembered.
  GetSettings().m_surveying.promptLayer = false;
  EXPECT_EQ(GetRememberedLayerId(&job, LayerUse::Survey), defaultLayer);
}

TEST(TravelTracker, FindsShortStepsFarFromTheGridOrigin) {
  // At such coordinates a double resolves about a billionth of a metre, ample for steps of 0.1 m.
  // Their squares, near 5.5e13, resolve only to about 0.008, so a calculation on raw coordinates
  // would lose the direction. Differences between nearby positions keep it.
  const CLocation start(2500000.123, 7400000.456);
  for (int degrees = 0; degrees < 360; degrees += 15) {
    const double azimuth = degrees * kPi / 180;
    TravelLocationsObject tracker;
    tracker.AddLocation({0, 0}, 1);  // Pushed out by the next three.
    for (int step = 0; step < 3; ++step) {
      // An azimuth counts clockwise from north, so the sine goes to the x coordinate and the
      // cosine to y. Three positions 0.1 apart span 0.2.
      tracker.AddLocation(start.AddScaledVector(step * 0.1, std::sin(azimuth), std::cos(azimuth)), 10 + step);
    }
    const auto travel = tracker.ComputeTravelDirection();
    ASSERT_TRUE(travel);
    EXPECT_NEAR(travel->azimuth, azimuth, 1e-6) << degrees;
    EXPECT_NEAR(travel->span, 0.2, 1e-6);
  }
}

// A real walk wobbles: the middle of three steps lies 2 cm to one side. The track's direction is the walk's in every
// direction, along a grid meridian as across one; a straight walk, a bend and a walk due south keep theirs.
TEST(TravelTracker, AWobbleAcrossTheWalkDoesNotTurnItsDirection) {
  for (int degrees = 0; degrees < 360; degrees += 15) {
    const double azimuth = degrees * kPi / 180;
    const double along[] = {std::sin(azimuth), std::cos(azimuth)};
    // The direction of the walk turned by a right angle: for a walk north, (0, 1), it is (1, 0).
    const double across[] = {std::cos(azimuth), -std::sin(azimuth)};
    TravelLocationsObject tracker;
    for (int step = 0; step < 3; ++step) {
      // Only the middle position is moved, and it lies halfway along the walk. A line fitted
      // through all three shifts sideways but does not turn, so the tolerance can stay at 1e-9.
      const double side = step == 1 ? 0.02 : 0.0;
      tracker.AddLocation(
          {100 + 0.3 * step * along[0] + side * across[0], 200 + 0.3 * step * along[1] + side * across[1]}, 10 + step);
    }
    const auto travel = tracker.ComputeTravelDirection();
    ASSERT_TRUE(travel);
    // The remainder folds the difference into half a turn either way, so an azimuth just below a
    // full circle counts as close to 0.
    EXPECT_NEAR(std::remainder(travel->azimuth - azimuth, 2 * kPi), 0, 1e-9) << degrees;
  }

  struct Case {
    std::array<CLocation, 3> positions;
    double azimuth;
  };
  // The first two rows hold the same positions in opposite order and differ by half a turn, so the
  // order of arrival decides which way the track points. The bend still runs due east, and the
  // last row has no change in x, where a slope of y over x would divide by zero.
  const std::array<Case, 4> cases{{{{{{0, 0}, {1, 1}, {2, 2}}}, kPi / 4},
                                   {{{{2, 2}, {1, 1}, {0, 0}}}, 5 * kPi / 4},
                                   {{{{0, 0}, {1, 0.5}, {2, 0}}}, kPi / 2},
                                   {{{{5, 9}, {5, 8}, {5, 7}}}, kPi}}};
  for (const Case& sample : cases) {
    TravelLocationsObject tracker;
    for (std::uint32_t stamp = 0; stamp < 3; ++stamp) tracker.AddLocation(sample.positions[stamp], stamp);
    const auto travel = tracker.ComputeTravelDirection();
    ASSERT_TRUE(travel);
    EXPECT_NEAR(travel->azimuth, sample.azimuth, 1e-9) << sample.positions[0].x;
  }
}

TEST(TravelTracker, HasNoDirectionWhileStandingStill) {
  TravelLocationsObject tracker;
  // An empty tracker gives no direction instead of an azimuth of 0, which would mean north.
  EXPECT_FALSE(tracker.ComputeTravelDirection());
  tracker.AddLocation({5, 5}, 1);
  // The two positions are only 0.7 mm apart, too little to count as movement.
  tracker.AddLocation({5.0005, 5.0005}, 2);
  EXPECT_FALSE(tracker.ComputeTravelDirection());
}

}  // namespace
}  // namespace corvane
