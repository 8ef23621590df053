#pragma once

#include <array>
#include <cstdint>
#include <numbers>

#include <QString>

#include "corvane/namespace.h"

namespace jobfile {
enum class LevelMethod : std::int32_t;
}

// The groups of options that make up CSettings, with their defaults. Lengths are metres and angles radians.

namespace corvane {

enum class OperatingMode {
  Gnss = 0,
  Conventional = 1,  ///< GNSS may be used beside the total station.
  Levelling = 2,
  ConventionalOnly = 3,
};

enum class DirectionStyle { Bearing = 0, Azimuth = 1 };
enum class RawDataSearch { PointName = 0, Text = 1 };
enum class DataOutDestination { Port = 0, File = 1 };

/// How a staked point is named after its design point.
enum class PointNaming { NextFree = 0, Prefix = 1, Suffix = 2, AddNumber = 3 };

inline constexpr double kThirtySeconds = std::numbers::pi / 180 / 120;

struct GridColumn {
  bool shown;
  int width;  ///< Pixels.
};

/// The name of the target last used in each measuring mode.
struct LastTargets {
  QString prism;
  QString reflectorless;
  QString longRange;
  QString onGun;
};

/// How lengths and directions are shown. The units themselves belong to the job.
struct UnitSettings {
  bool displayFeetInches = false;
  bool fixedFractionalInches = false;
  int fractionalInchesBase = 16;  ///< The denominator of fixed fractions.
  DirectionStyle direction = DirectionStyle::Azimuth;
};

/// The prompts here are for computed points and lines.
struct GeneralSettings {
  OperatingMode operatingMode = OperatingMode::Conventional;
  bool doBeeps = false;
  bool enterMoves = false;  ///< The Enter key moves to the next field.
  bool backsightCheck = true;
  bool beepWhenStoringPoints = true;
  bool promptDesc = false;
  bool promptLayer = false;
  bool promptAttr = false;
  bool promptCogoElev = false;
  bool promptStillPicture = false;
  bool promptBackup = false;
  bool uppercaseEditFields = false;
};

/// Options of the measuring routines.
struct SurveyingSettings {
  bool promptHR = true;  ///< Ask for the target height.
  bool trueAz = false;   ///< Directions are true azimuths.
  bool promptDesc = true;
  bool promptLayer = false;
  bool promptAttr = false;
  bool promptStillPicture = false;
  bool activeMapEnterButtonTopoShot = true;
  bool detectDupShots = false;
  bool useOldBacksightSetup = false;
  bool promptForPpmInStationSetupWizard = false;
  bool occupyPointInQuickCodes = false;
};

/// Angle sets and repetition shots. The tolerances also tell a duplicate shot.
struct RepetitionSettings {
  int mode = 0;     ///< The observing mode, in the order of the settings page's list.
  int rssMode = 1;  ///< 0 repeats the foresights in the same order on face 2, 1 in reverse.
  double horizontalTolerance = kThirtySeconds;
  double zenithTolerance = kThirtySeconds;
  double distanceTolerance = 0.1524;
  bool backsightDistance = false;  ///< Measure the distance to the backsight in each set.
  bool reverseDistance = true;     ///< Measure distances on face 2 as well.
  bool automatic = false;          ///< A servo instrument points by itself.
};

/// The files, folders and formats last used.
struct FileSettings {
  QString control;
  QString controlImport;
  int controlMethod = 2;
  QString importDirectory;
  QString exportDirectory;
  QString lastImportType;
  QString lastCustomImporter;
  QString geodeticDbFile = "current.zcf";
  QString lastUsedDtmExtension;
  QString lastUsedBasemapExtension;
  QString lastUsedRoadExtension;
};

/// Sizes are in drawing units.
struct DxfExportSettings {
  bool pointBlocks = true;
  bool descriptions = false;
  bool featureCodes = false;
  double textHeight = 1.0;
  double textSpacing = 0.5;
};

struct FeatureSettings {
  QString kdlFile;  ///< The feature library of new jobs.
  std::array<QString, 3> quickCodes{"epmt st", "sw", "bldg"};
  bool alwaysShowAutoLineworkByDefault = true;
  bool resultingShowAutoLinework = true;
  bool useKdlInsteadOfDesc = false;  ///< Description fields take feature codes instead of free text.
};

struct DescriptionSettings {
  QString codeFile;
  QString listFile;
  bool loadFromJobFile = true;
  bool addNewDescription = true;
  bool autoShowList = true;
};

struct RawDataViewerSettings {
  RawDataSearch searchBy = RawDataSearch::PointName;
  bool matchCase = false;
  bool matchWholeWord = false;
  QString searchPointName;  ///< Not stored.
  QString searchText;       ///< Not stored.
};

/// Where coordinates and observations are sent while surveying.
struct DataOutSettings {
  bool enabled = false;
  DataOutDestination destination = DataOutDestination::Port;
  int comPort = 1;  ///< 99 stands for the Bluetooth device.
  int baud = 115200;
  int parity = 0;
  QString bluetoothAddress;
  QString fileName;
  bool sendCoordinates = true;
  bool sendObservations = false;
};

/// How a level run is observed and checked.
struct LevelSettings {
  QString name;                ///< Of the active level.
  LevelMethod method{};        ///< Three-wire at first.
  bool levelSequence = false;  ///< Read backsight, foresight, foresight, backsight.
  int adjustWeight = 0;        ///< How a loop's adjustment is weighted, 0 or 1.
  int numOfSets = 3;
  int stadiaConstant = 100;
  double verticalDistanceTolerance = 0.02;   ///< Between sets.
  double horizontalDistanceTolerance = 0.1;  ///< Between sets.
  int fgcsOrder = 1;                         ///< 0 to 2.
  int fgcsClass = 0;                         ///< 0 or 1.
  bool checkSightBalancePerSetup = true;
  double sightBalancePerSetup = 1.0;
  bool checkSightBalancePerLoop = true;
  double sightBalancePerLoop = 10.0;
  bool checkMaxSightLength = true;
  double maxSightLength = 70.0;
  bool checkMinGroundClearance = true;
  double minGroundClearance = 0.5;
  bool checkMaxLoopMisclosure = true;
  double maxLoopMisclosure = 10.0;  ///< The factor of the loop's length term.
  bool checkWireReadings = false;
  double wireReadingTolerance = 0.002;
};

/// The table of a level run.
struct LevelGridSettings {
  int style = 0;
  bool autoResize = true;
  GridColumn stationOrPointName{true, 60};
  GridColumn backsight{true, 55};
  GridColumn backsightDistance{false, 65};
  GridColumn instrumentHeight{true, 65};
  GridColumn intermediateSight{true, 55};
  GridColumn intermediateDistance{false, 65};
  GridColumn foresight{true, 55};
  GridColumn foresightDistance{false, 65};
  GridColumn elevation{true, 60};
  GridColumn description{false, 90};
};

/// Widths are those of the picture list's columns, in pixels.
struct StillPictureSettings {
  int fileNameWidth = 75;
  int pointWidth = 75;
  int fileDateWidth = 130;
  int fileSizeWidth = 75;
  int userNoteWidth = 130;
  int commentsWidth = 130;
  int suffixType = 1;  ///< 0 to 3.
};

struct StakeSettings {
  /// How far from a line a position still counts as on it, in metres.
  [[nodiscard]] double GetLineTolerance() const;

  int stakePointIncrement = 1;
  int nextPointChoice = 0;
  int setupTypeChoice = 0;
  bool userChoseReferenceMode = false;
  bool snapToReference = false;
  bool junctions = true;
  bool bisector = false;
  bool startCoarse = true;
  bool manualUpdating = false;
  int turnGun = 1;  ///< How the instrument turns to the design point, 0 to 3.
  int lineToleranceIndex = 2;
  double tolerance = 0.0254;
  int gpsDirection = 0;  ///< What GNSS guidance refers to, 0 to 2.
  bool cutFillToOffsetNode = false;
  bool referenceFromGunToRodNonRemote = true;
  bool referenceFromRodToGunRemote = true;
  bool perfectStationing = false;
  bool remindPointAlreadyStaked = true;
  bool promptLayer = false;
  bool promptAttr = false;
  bool promptStillPicture = false;
  bool useDesignPointName = true;
  PointNaming naming = PointNaming::NextFree;
  QString namingPrefix = "STK_";
  QString namingSuffix = "_STK";
  int namingAddNumber = 1000;
};

/// Kept for the profile's sake; no routine reads these.
struct VideoScanSettings {
  int calcType = 0;
  double horizontalDistanceInterval = 0.1;
  double verticalDistanceInterval = 0.1;
  double atDistance = 100.0;
  double horizontalAngleInterval = 0.1;
  double verticalAngleInterval = 0.1;
  double timeEstimate = 0.0;
  int numberOfPoints = 0;
  int size = 3;
  int whiteBalance = 1;
  int brightness = 0;
  int contrast = 10;
  bool autoPanorama = false;
};

struct SmartTargetSettings {
  LastTargets foresight;
  LastTargets backsight;
};

/// When logging for post-processing warns the surveyor.
struct PostProcessSettings {
  bool useThresholds = false;
  int memoryThreshold = 0;  ///< Kilobytes.
  double hdopThreshold = 12.0;
  int satelliteThreshold = 5;
  int rtkAutonomousStorePoint = 1;  ///< What is stored of a position that is only autonomous, 0 or 1.
};

/// The rates that the settings' baud lists offer.
inline constexpr int kOfferedBaudRates[] = {1200, 2400, 4800, 9600, 14400, 19200, 38400, 57600, 115200};

/// The serial line over which the file transfer screen works with another data collector.
struct TransferSettings {
  int baudRate = 9600;
  int parity = 0;  ///< 0 none, 1 odd, 2 even.
  int comPort = 1;
  /// What answers at the other end, as the transfer library names it: 0 a computer that speaks standard Kermit, 1
  /// either, asked before each transfer, 2 or 3 a data collector of this program's kind.
  int collectorType = 3;
};

/// The quick shot screen. Each value is a position in the list that offers it.
struct SimpleShotSettings {
  int displayMode = 0;
  int measureKey = 0;
  int secondMeasureKey = 1;
  int anglesUpdate = 1;
};

/// Kept for the profile's sake; no routine reads these.
struct StationSetupSettings {
  int type = 0;
  int twoDimensional = 0;
};

struct CompassSettings {
  bool enabled = false;
  double magneticDeclination = 0.0;
};

}  // namespace corvane
