// Which profile key holds which setting.

#include <algorithm>
#include <bit>
#include <numbers>

#include "corvane/settings/profile_exchange.h"
#include "corvane/settings/settings.h"
#include "jobfile/records/level_records.h"

namespace corvane {
namespace {

// Codes that older versions left in the profile.
constexpr int kNoControlMethod = -1;
constexpr int kRetiredAutonomousChoice = 2;

// The last of the codes that the settings' screens offer, and the levelling page's bounds.
constexpr int kLastFgcsOrder = 2;
// These limits are inclusive and matter only in loading: a save writes the member as it stands. A
// page that gains an entry needs its limit raised here, or the new choice is dropped at the next
// load.
constexpr int kLastSuffixType = 3;
constexpr int kLastTurnGun = 3;
constexpr int kLastGpsDirection = 2;
constexpr int kLastParity = 2;
// The mode is a position in a list, so reordering that list would change what stored numbers mean.
constexpr int kLastRepetitionMode = 6;
constexpr int kLastFaceTwoOrder = 1;
// A set needs one reading at least, or there would be nothing to average.
constexpr int kFewestReadings = 1;
constexpr int kMostReadings = 100;
// A stadia distance is the constant times the wire interval, so 100 and 0.25 m give 25 m, and a
// constant of 0 would give no distance.
constexpr int kLeastStadiaConstant = 1;
constexpr int kMostStadiaConstant = 1000;
constexpr double kLeastMisclosureFactor = 1;
constexpr double kMostMisclosureFactor = 100;
// As the tolerance fields bound them: a difference is never negative, so a negative tolerance would fail every
// observation, and one beyond these would pass every one.
constexpr double kLargestAngleTolerance = 2 * std::numbers::pi;
// Serves more than the repetition tolerance: it also caps the level group's tolerances, sight
// balances, sight length, ground clearance and wire readings, and the stake-out tolerance. Raising
// it widens all of these at loading.
constexpr double kLargestDistanceTolerance = 100;  // metres
// As the stake-out and post-processing pages bound them.
constexpr int kLargestStakeIncrement = 1000;
constexpr int kMostMemoryThreshold = 999'999'999;  // kilobytes
// Equal to the default threshold; the comparison is inclusive, so the default survives a save and
// a load.
constexpr double kLargestHdopThreshold = 12;
// Four satellites are the fewest that fix three coordinates and the receiver's clock.
constexpr int kFewestSatellitesThreshold = 4;
constexpr int kMostSatellitesThreshold = 99;

// A power of two has a single bit set: 16 passes and 12, which has two, does not. 1 has a single
// bit as well and is kept out by the lower bound.
bool IsFractionBase(int denominator) {
  constexpr int kCoarsest = 2;
  constexpr int kFinest = 64;
  return denominator >= kCoarsest && denominator <= kFinest && std::has_single_bit(static_cast<unsigned>(denominator));
}

/// A blank code goes back to its default.
void ExchangeQuickCodes(const ProfileSection& section, FeatureSettings& values) {
  const FeatureSettings defaults;
  for (size_t index = 0; index < values.quickCodes.size(); ++index) {
    QString& code = values.quickCodes[index];
    const QString key = "sFeatureCode" + QString::number(index + 1);
    // Loading reads before the blank test and saving writes after it. A single exchange ahead of
    // the test would write a blank code to the profile on saving.
    if (!section.IsSaving()) section.Exchange(key, code);
    // Spaces alone count as blank; a code with spaces around it keeps them. Saving changes the
    // member too, so a third code left blank becomes bldg at the save.
    if (code.trimmed().isEmpty()) code = defaults.quickCodes[index];
    if (section.IsSaving()) section.Exchange(key, code);
  }
}

/// A rate that the baud list does not offer, such as 0 or 12345, would open the port at a speed no page shows, or
/// leave it at the one it had.
void ExchangeBaudRate(const ProfileSection& section, const QString& key, int& rate) {
  // The rates have gaps that a lowest and a highest cannot express: 12345 lies between 9600 and
  // 14400 yet is not offered. Hence a copy is exchanged and taken over only when the list has it.
  int stored = rate;
  section.Exchange(key, stored);
  if (std::ranges::find(kOfferedBaudRates, stored) != std::end(kOfferedBaudRates)) rate = stored;
}

// One column takes two keys: BS for whether it is shown and WidthBS for its width. If one of them
// is missing, only its own half stays as it was.
void ExchangeColumn(const ProfileSection& section, const QString& key, GridColumn& column) {
  section.Exchange(key, column.shown);
  section.Exchange("Width" + key, column.width);
}

// The prefix brings its own trailing space, so that "Last FS " and "Prism" make the key "Last FS
// Prism".
void ExchangeTargets(const ProfileSection& section, const QString& prefix, LastTargets& targets) {
  section.Exchange(prefix + "Prism", targets.prism);
  section.Exchange(prefix + "Reflectorless", targets.reflectorless);
  section.Exchange(prefix + "LongRange", targets.longRange);
  section.Exchange(prefix + "On Gun", targets.onGun);
}

void Exchange(const ProfileExchange& profile, UnitSettings& values) {
  const ProfileSection units = profile.Section("Units");
  units.Exchange("DisplayFeetInches", values.displayFeetInches);
  units.Exchange("FixedFractionalInches", values.fixedFractionalInches);
  // Kept because the exchange below overwrites the member. With 16 in place, a stored 12 is read,
  // refused and put back to 16. On saving both numbers are the same, so the check changes nothing.
  const int base = values.fractionalInchesBase;
  units.Exchange("DisplayFractionalInchesBase", values.fractionalInchesBase);
  // The denominators that the units page offers, 2 to 64 in powers of two; the one there was stays for another.
  if (!IsFractionBase(values.fractionalInchesBase)) values.fractionalInchesBase = base;
  units.Exchange("Direction", values.direction, DirectionStyle::Bearing, DirectionStyle::Azimuth);
}

// The General section is shared with the last used directories and the DXF export options, which
// other overloads exchange. A new key here must differ from theirs, or two members would overwrite
// each other's value.
void Exchange(const ProfileExchange& profile, GeneralSettings& values) {
  const ProfileSection general = profile.Section("General");
  general.Exchange("Operating Mode", values.operatingMode, OperatingMode::Gnss, OperatingMode::ConventionalOnly);
  general.Exchange("Do Beeps", values.doBeeps);
  general.Exchange("EnterMoves", values.enterMoves);
  general.Exchange("BSCheck", values.backsightCheck);
  general.Exchange("BeepWhenStoringPoints", values.beepWhenStoringPoints);
  // Surveying and stake-out use some of the same key names for prompts of their own; the section
  // is what keeps them apart.
  general.Exchange("PromptDesc", values.promptDesc);
  general.Exchange("PromptLayer", values.promptLayer);
  general.Exchange("PromptAttr", values.promptAttr);
  general.Exchange("PromptCogoElev", values.promptCogoElev);
  general.Exchange("PromptStillPictureGeneral", values.promptStillPicture);
  general.Exchange("PromptBackup", values.promptBackup);
  general.Exchange("UppercaseEditFields", values.uppercaseEditFields);
}

void Exchange(const ProfileExchange& profile, SurveyingSettings& values) {
  const ProfileSection surveying = profile.Section("Surveying");
  surveying.Exchange("PromptHR", values.promptHR);
  surveying.Exchange("TrueAz", values.trueAz);
  surveying.Exchange("PromptDesc", values.promptDesc);
  surveying.Exchange("PromptLayer", values.promptLayer);
  surveying.Exchange("PromptAttr", values.promptAttr);
  surveying.Exchange("PromptStillPictureSurvey", values.promptStillPicture);
  surveying.Exchange("ActiveMapEnterButtonTopoShot", values.activeMapEnterButtonTopoShot);
  surveying.Exchange("DetectDupShots", values.detectDupShots);
  surveying.Exchange("UseOldBacksightSetup", values.useOldBacksightSetup);
  surveying.Exchange("PromptForPpmInStationSetupWizard", values.promptForPpmInStationSetupWizard);

  const ProfileSection gpsSurveying = profile.Section("GpsSurveying");
  gpsSurveying.Exchange("Occupy Point in Quick Codes", values.occupyPointInQuickCodes);
}

void Exchange(const ProfileExchange& profile, RepetitionSettings& values) {
  const ProfileSection repetition = profile.Section("Repetition");
  repetition.Exchange("Mode", values.mode, 0, kLastRepetitionMode);
  repetition.Exchange("RssMode", values.rssMode, 0, kLastFaceTwoOrder);
  // Radians, from 0 to a full circle. The default of thirty seconds is about 0.000145, so a 30
  // typed into the profile lies beyond the bound of about 6.28 and is ignored.
  repetition.Exchange("HTol", values.horizontalTolerance, 0.0, kLargestAngleTolerance);
  repetition.Exchange("ZTol", values.zenithTolerance, 0.0, kLargestAngleTolerance);
  repetition.Exchange("DTol", values.distanceTolerance, 0.0, kLargestDistanceTolerance);
  repetition.Exchange("BSdist", values.backsightDistance);
  repetition.Exchange("Reversedist", values.reverseDistance);
  repetition.Exchange("Automatic", values.automatic);
}

// The group is spread over seven sections. Moving a key to another section or respelling it makes
// loading miss the stored value and keep what the member holds.
void Exchange(const ProfileExchange& profile, FileSettings& values) {
  const ProfileSection files = profile.Section("Files");
  files.Exchange("Control", values.control);
  files.Exchange("ControlImport", values.controlImport);
  files.Exchange("ControlMethod", values.controlMethod);
  // A stored -1 becomes the default, 2; other numbers stay as read.
  if (values.controlMethod == kNoControlMethod) values.controlMethod = FileSettings{}.controlMethod;

  const ProfileSection general = profile.Section("General");
  general.Exchange("ImportDirectory", values.importDirectory);
  general.Exchange("ExportDirectory", values.exportDirectory);

  const ProfileSection imports = profile.Section("Import");
  imports.Exchange("LastImportType", values.lastImportType);
  imports.Exchange("LastCustomImporter", values.lastCustomImporter);

  const ProfileSection projection = profile.Section("Projection");
  projection.Exchange("m_strGeodeticDBFile", values.geodeticDbFile);

  const ProfileSection dtm = profile.Section("Dtm");
  dtm.Exchange("LastUsedDtmExtension", values.lastUsedDtmExtension);

  const ProfileSection basemaps = profile.Section("Basemaps");
  basemaps.Exchange("LastUsedBasemapExtension", values.lastUsedBasemapExtension);

  const ProfileSection roads = profile.Section("Roads");
  roads.Exchange("m_sLastUsedRoadExtension", values.lastUsedRoadExtension);
}

void Exchange(const ProfileExchange& profile, DxfExportSettings& values) {
  const ProfileSection general = profile.Section("General");
  general.Exchange("ExportDxfPointBlocks", values.pointBlocks);
  general.Exchange("ExportDxfDescriptions", values.descriptions);
  general.Exchange("ExportDxfFeatureCodes", values.featureCodes);
  general.Exchange("ExportDxfTextHeight", values.textHeight);
  general.Exchange("ExportDxfTextSpacing", values.textSpacing);
}

void Exchange(const ProfileExchange& profile, FeatureSettings& values) {
  const ProfileSection featureAndCodes = profile.Section("FeatureAndCodes");
  featureAndCodes.Exchange("sFeatureKdlFile", values.kdlFile);
  featureAndCodes.Exchange("bAlwaysShowAutoLineworkByDefault", values.alwaysShowAutoLineworkByDefault);
  featureAndCodes.Exchange("bResultingShowAutoLinework", values.resultingShowAutoLinework);
  ExchangeQuickCodes(featureAndCodes, values);

  const ProfileSection descOrFeature = profile.Section("DescOrFeature");
  descOrFeature.Exchange("UseKDLInsteadOfDesc", values.useKdlInsteadOfDesc);
}

void Exchange(const ProfileExchange& profile, DescriptionSettings& values) {
  const ProfileSection descriptions = profile.Section("Descriptions");
  descriptions.Exchange("DescriptionCode", values.codeFile);
  descriptions.Exchange("DescriptionList", values.listFile);
  descriptions.Exchange("LoadDescFromJobFile", values.loadFromJobFile);
  descriptions.Exchange("AddNewDescription", values.addNewDescription);
  descriptions.Exchange("AutoShowDescList", values.autoShowList);
}

void Exchange(const ProfileExchange& profile, RawDataViewerSettings& values) {
  const ProfileSection rawDataViewer = profile.Section("RawDataViewer");
  // Read without bounds and then mapped: anything but Text, such as 5, becomes PointName. The
  // bounded exchange would keep the search in place instead.
  rawDataViewer.Exchange("SearchRawDataByPointNameOrString", values.searchBy);
  if (values.searchBy != RawDataSearch::Text) values.searchBy = RawDataSearch::PointName;
  rawDataViewer.Exchange("SearchRawDataMatchCase", values.matchCase);
  rawDataViewer.Exchange("SearchRawDataMatchWholeWord", values.matchWholeWord);
}

void Exchange(const ProfileExchange& profile, DataOutSettings& values) {
  const ProfileSection dataOut = profile.Section("DataOut");
  dataOut.Exchange("EnableDataOut", values.enabled);
  dataOut.Exchange("DataOutTo", values.destination, DataOutDestination::Port, DataOutDestination::File);
  dataOut.Exchange("DataOutComPort", values.comPort);
  ExchangeBaudRate(dataOut, "DataOutBaud", values.baud);
  dataOut.Exchange("DataOutParity", values.parity, 0, kLastParity);
  // The address and the file are exchanged whichever destination is chosen, so changing the
  // destination does not lose the other's entry.
  dataOut.Exchange("DataOutBtAddress", values.bluetoothAddress);
  dataOut.Exchange("DataOutFileName", values.fileName);
  dataOut.Exchange("DataOutSendCoordinates", values.sendCoordinates);
  dataOut.Exchange("DataOutSendObservations", values.sendObservations);
}

// Shares the Level section with the grid options below, so no key may appear in both functions.
void Exchange(const ProfileExchange& profile, LevelSettings& values) {
  const ProfileSection level = profile.Section("Level");
  level.Exchange("Name", values.name);
  // A method that no levelling knows would be stored with every loop of a manual level.
  level.Exchange("Method", values.method, LevelMethod::ThreeWire, LevelMethod::TrigonometricAlternating);
  level.Exchange("LevelSequence", values.levelSequence);
  level.Exchange("AdjustWeight", values.adjustWeight, 0, 1);
  // As the levelling page bounds them: the readings of a set are taken one by one and averaged.
  level.Exchange("NumOfSetsEdit", values.numOfSets, kFewestReadings, kMostReadings);
  level.Exchange("StadiaConstantEdit", values.stadiaConstant, kLeastStadiaConstant, kMostStadiaConstant);
  level.Exchange("VDistTolerance", values.verticalDistanceTolerance, 0.0, kLargestDistanceTolerance);
  level.Exchange("HorDistTolerance", values.horizontalDistanceTolerance, 0.0, kLargestDistanceTolerance);
  level.Exchange("Order", values.fgcsOrder, 0, kLastFgcsOrder);
  level.Exchange("Class", values.fgcsClass, 0, 1);
  // Each check has a switch and a limit under keys of their own, so turning a check off keeps its
  // limit for when it is turned on again.
  level.Exchange("ErrCheckBSFSSightLenPerSetup", values.checkSightBalancePerSetup);
  level.Exchange("BS2FSPerSetup", values.sightBalancePerSetup, 0.0, kLargestDistanceTolerance);
  level.Exchange("ErrCheckBSFSSightLenPerLoop", values.checkSightBalancePerLoop);
  level.Exchange("BS2FSPerLoop", values.sightBalancePerLoop, 0.0, kLargestDistanceTolerance);
  level.Exchange("ErrCheckMaxSightLength", values.checkMaxSightLength);
  // Metres, with the shared cap of 100: a stored 120 is not cut to 100 but ignored, which leaves
  // 70 unless something else was set.
  level.Exchange("MaxSightLength", values.maxSightLength, 0.0, kLargestDistanceTolerance);
  level.Exchange("ErrCheckMinGroundClearance", values.checkMinGroundClearance);
  level.Exchange("MinGroundClearance", values.minGroundClearance, 0.0, kLargestDistanceTolerance);
  level.Exchange("ErrCheckMaxLoopMisClosure", values.checkMaxLoopMisclosure);
  level.Exchange("MaxLoopMisclosure", values.maxLoopMisclosure, kLeastMisclosureFactor, kMostMisclosureFactor);
  level.Exchange("ErrCheckUwLwReading", values.checkWireReadings);
  level.Exchange("UW2LWReadingEdit", values.wireReadingTolerance, 0.0, kLargestDistanceTolerance);
}

void Exchange(const ProfileExchange& profile, LevelGridSettings& values) {
  const ProfileSection level = profile.Section("Level");
  level.Exchange("Style", values.style);
  level.Exchange("AutoResize", values.autoResize);
  ExchangeColumn(level, "StationOrPointName", values.stationOrPointName);
  ExchangeColumn(level, "BS", values.backsight);
  ExchangeColumn(level, "BSDist", values.backsightDistance);
  ExchangeColumn(level, "HI", values.instrumentHeight);
  ExchangeColumn(level, "IS", values.intermediateSight);
  ExchangeColumn(level, "ISDist", values.intermediateDistance);
  ExchangeColumn(level, "FS", values.foresight);
  ExchangeColumn(level, "FSDist", values.foresightDistance);
  ExchangeColumn(level, "Elev", values.elevation);
  ExchangeColumn(level, "Desc", values.description);
}

void Exchange(const ProfileExchange& profile, StillPictureSettings& values) {
  const ProfileSection stillPic = profile.Section("StillPic");
  stillPic.Exchange("WidthStillPicFileName", values.fileNameWidth);
  stillPic.Exchange("WidthStillPicPtAssoc", values.pointWidth);
  stillPic.Exchange("WidthStillPicFileDate", values.fileDateWidth);
  stillPic.Exchange("WidthStillPicFileSize", values.fileSizeWidth);
  stillPic.Exchange("WidthStillPicUserNote", values.userNoteWidth);
  stillPic.Exchange("WidthStillPicComments", values.commentsWidth);
  stillPic.Exchange("DescriptiveMenu_SuffixType", values.suffixType, 0, kLastSuffixType);
}

void Exchange(const ProfileExchange& profile, StakeSettings& values) {
  const ProfileSection stake = profile.Section("Stake");
  // Negative steps are allowed, so the range runs from -1000 to 1000; a stored 5000 leaves the
  // step as it was.
  stake.Exchange("StakePointIncrement", values.stakePointIncrement, -kLargestStakeIncrement, kLargestStakeIncrement);
  stake.Exchange("DescriptiveMenu_NextPt", values.nextPointChoice);
  stake.Exchange("DescriptiveMenu_SetupType", values.setupTypeChoice);
  stake.Exchange("UserChoseReferenceMode", values.userChoseReferenceMode);
  stake.Exchange("SnapToReference", values.snapToReference);
  stake.Exchange("Junctions", values.junctions);
  stake.Exchange("Bisector", values.bisector);
  stake.Exchange("StartCoarse", values.startCoarse);
  stake.Exchange("ManualUpdating", values.manualUpdating);
  stake.Exchange("TurnGun", values.turnGun, 0, kLastTurnGun);
  // An index, not a length. It is read without bounds, and GetLineTolerance() checks it at each
  // use: a stored 9 gives entry 2, 0.001 m.
  stake.Exchange("LineTolerance", values.lineToleranceIndex);
  stake.Exchange("Tol", values.tolerance, 0.0, kLargestDistanceTolerance);
  stake.Exchange("GpsDirection", values.gpsDirection, 0, kLastGpsDirection);
  stake.Exchange("CutFillToOffsetNode", values.cutFillToOffsetNode);
  stake.Exchange("ReferenceFromGunToRodNonRemote", values.referenceFromGunToRodNonRemote);
  stake.Exchange("ReferenceFromRodToGunRemote", values.referenceFromRodToGunRemote);
  stake.Exchange("PerfectStationing", values.perfectStationing);
  stake.Exchange("RemindPointAlreadyStaked", values.remindPointAlreadyStaked);
  stake.Exchange("PromptLayer", values.promptLayer);
  stake.Exchange("PromptAttr", values.promptAttr);
  stake.Exchange("PromptForStillPictureStakeout", values.promptStillPicture);
  stake.Exchange("UseDesignPointName", values.useDesignPointName);
  // The prefix, suffix and number that follow are exchanged whichever naming is chosen, so a
  // surveyor who switches back finds them again.
  stake.Exchange("StakeoutPointNamingConvention", values.naming, PointNaming::NextFree, PointNaming::AddNumber);
  stake.Exchange("StakeoutPointNamingPrefix", values.namingPrefix);
  stake.Exchange("StakeoutPointNamingSuffix", values.namingSuffix);
  stake.Exchange("StakeoutPointNamingAddNumber", values.namingAddNumber);
}

void Exchange(const ProfileExchange& profile, VideoScanSettings& values) {
  const ProfileSection videoScan = profile.Section("VideoScan");
  videoScan.Exchange("VideoScanCalcType", values.calcType);
  videoScan.Exchange("VideoScanHDInterval", values.horizontalDistanceInterval);
  videoScan.Exchange("VideoScanVDInterval", values.verticalDistanceInterval);
  videoScan.Exchange("VideoScanAtDistance", values.atDistance);
  videoScan.Exchange("VideoScanHAInterval", values.horizontalAngleInterval);
  videoScan.Exchange("VideoScanVAInterval", values.verticalAngleInterval);
  videoScan.Exchange("VideoScanTimeEstimate", values.timeEstimate);
  videoScan.Exchange("VideoScanNumberOfPoints", values.numberOfPoints);
  videoScan.Exchange("VideoSize", values.size);
  videoScan.Exchange("VideoWhiteBalance", values.whiteBalance);
  videoScan.Exchange("VideoBrightness", values.brightness);
  videoScan.Exchange("VideoContrast", values.contrast);
  videoScan.Exchange("VideoScanAutoPanorama", values.autoPanorama);
}

void Exchange(const ProfileExchange& profile, SmartTargetSettings& values) {
  const ProfileSection smartTargets = profile.Section("SmartTargets");
  // The two prefixes are all that separates the foresight's keys from the backsight's; equal ones
  // would make both share their target names.
  ExchangeTargets(smartTargets, "Last FS ", values.foresight);
  ExchangeTargets(smartTargets, "Last BS ", values.backsight);
}

void Exchange(const ProfileExchange& profile, PostProcessSettings& values) {
  const ProfileSection postProcess = profile.Section("PostProcess");
  postProcess.Exchange("m_bGpsUseThresholdManager", values.useThresholds);
  postProcess.Exchange("m_iMemThreshold", values.memoryThreshold, 0, kMostMemoryThreshold);
  postProcess.Exchange("m_dHdopThresh", values.hdopThreshold, 0.0, kLargestHdopThreshold);
  postProcess.Exchange("m_iSvThresh", values.satelliteThreshold, kFewestSatellitesThreshold, kMostSatellitesThreshold);
  // Read without bounds so that the retired 2 can be seen. The bounded exchange would drop it and
  // keep what the member held, which may be 0 when settings are loaded again during a run.
  postProcess.Exchange("m_eRtkAutonomousStorePoint", values.rtkAutonomousStorePoint);
  if (values.rtkAutonomousStorePoint == kRetiredAutonomousChoice) values.rtkAutonomousStorePoint = 1;
  if (values.rtkAutonomousStorePoint != 0 && values.rtkAutonomousStorePoint != 1) {
    values.rtkAutonomousStorePoint = PostProcessSettings{}.rtkAutonomousStorePoint;
  }
}

void Exchange(const ProfileExchange& profile, TransferSettings& values) {
  const ProfileSection transfer = profile.Section("Transfer");
  ExchangeBaudRate(transfer, "Baud Rate", values.baudRate);
  transfer.Exchange("Parity", values.parity, 0, kLastParity);
  transfer.Exchange("COM Port", values.comPort);
  transfer.Exchange("DC Type", values.collectorType);
}

// These are list positions, so reordering a list on the screen would change what a stored number
// means.
void Exchange(const ProfileExchange& profile, SimpleShotSettings& values) {
  const ProfileSection simpleShot = profile.Section("SimpleShot");
  simpleShot.Exchange("Display Mode", values.displayMode);
  simpleShot.Exchange("MSR Key", values.measureKey);
  simpleShot.Exchange("MSR2 Key", values.secondMeasureKey);
  simpleShot.Exchange("Angles Update", values.anglesUpdate);
}

void Exchange(const ProfileExchange& profile, StationSetupSettings& values) {
  const ProfileSection stationSetup = profile.Section("StationSetup");
  stationSetup.Exchange("Type", values.type);
  stationSetup.Exchange("2d", values.twoDimensional);
}

void Exchange(const ProfileExchange& profile, CompassSettings& values) {
  const ProfileSection compass = profile.Section("Compass");
  compass.Exchange("CompassEnabled", values.enabled);
  // Radians like the groups' other angles: a declination of 10 degrees is stored as about 0.1745.
  compass.Exchange("MagneticDeclination", values.magneticDeclination);
}

}  // namespace

// Exchanges the groups first and then the few members that stand alone, in the direction that save
// gives. Loading resets nothing beforehand: a missing key leaves the member as it is, which is the
// default in a fresh object but the current value in a later load.
void CSettings::LoadSave(bool save) {
  // Has to live to the end of the function, since it holds the batch that gathers the writes.
  const ProfileExchange profile(save);
  // Calls the overload for each group in the order of the arguments. A new group needs both an
  // overload above and a place in this list; without the first it does not compile, without the
  // second it is neither loaded nor saved.
  const auto exchange = [&profile](auto&... groups) { (Exchange(profile, groups), ...); };
  exchange(m_units, m_general, m_surveying, m_repetition, m_files, m_dxfExport, m_features, m_descriptions,
           m_rawDataViewer, m_dataOut, m_level, m_levelGrid, m_stillPictures, m_stake, m_videoScan, m_smartTargets,
           m_postProcess, m_transfer, m_simpleShot, m_stationSetup, m_compass);
  // This group has no overload above and loads and saves itself.
  m_gnssCriteria.LoadSave(save);

  // The order is no member here, so it is fetched, exchanged as its stored number and set again; a
  // missing key puts the same order back. The number is read without bounds, and SetCoordOrder()
  // turns one outside 0 to 3, such as 9, into NorthEast.
  CoordOrder order = GetCoordOrder();
  profile.Section("Units").Exchange("CoordOrder", order);
  SetCoordOrder(order);

  profile.Section("Instrument").Exchange("Name", m_instrumentName);
  // Exchanged directly and not through SetActiveReceiverName(), which would replace the user
  // receiver's name when the NMEA receiver is loaded over another. Three keys are called Name,
  // told apart by their sections.
  profile.Section("Receiver").Exchange("Name", m_receiverName);
  profile.Section("UserReceiver").Exchange("Name", m_userReceiverName);
  profile.Section("GnssConnectionPrompt").Exchange("UseLastNripService", m_useLastNtripService);
  profile.Section("CorrectionService").Exchange("Host", m_correctionServiceHost);
}

}  // namespace corvane
