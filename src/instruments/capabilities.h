#pragma once

namespace instruments {

/// What can be asked of an instrument with iGetCaps. The answer is 0 for "no" and for a query that the driver does not
/// know. Kept in numeric order; a query gets its name here when its first user is written.
enum class InstCaps {
  DefaultBaudRate = 0,
  DefaultParity = 1,
  KeyedIn = 2,  ///< There is no device: the surveyor keys the readings in, and no port is needed.
  CanTurn = 3,
  Tracks = 4,                   ///< Follows the target and measures continuously.
  TurnsInShortSteps = 5,        ///< A joystick turn has to be sent again at every key repeat.
  RecordMode = 6,               ///< Its own measure key can trigger shots.
  AutoLock = 7,                 ///< Finds the target and locks on to it.
  GuideLightOnShots = 8,        ///< The guide light is lit while a distance is measured.
  UpdatesAfterSearch = 9,       ///< Status updates may go on straight after a search was started.
  NeedsNoStop = 10,             ///< Left running when a robotic screen closes or its settings open.
  RecordModeInstructions = 11,  ///< The record-mode screen tells how to record with the instrument's own key.
  CircleCannotBeSet = 13,
  RadioSettings = 14,
  StopsSlowly = 15,  ///< The surveyor is asked to wait while it stops.
  PowerSearch = 16,  ///< Searches to the left or the right of where it points.
  ShowsStakeout = 18,
  RecordModeOtherInstructions = 21,  ///< The record-mode screen gives the second of its instructions.
  ExchangesSettings = 22,            ///< Its settings are sent to the instrument itself.
  ZenithNotCompared = 23,            ///< Its zenith angles need no comparison between faces or sets.
  HasNoSettings = 25,
  LinkStatus = 26,
  TracksWithSecondNotice = 27,    ///< Tracking starts under the second of the waiting texts.
  AcceptsNoHorizontalAngle = 28,  ///< A shot without a horizontal angle is good.
  AcceptsNoZenithAngle = 29,
  AcceptsNoDistance = 30,
  ExplainsShotErrors = 31,           ///< Its error code tells why a shot failed.
  RecordModeThirdInstructions = 32,  ///< The record-mode screen gives the third of its instructions.
  PreparesRecordMode = 33,           ///< StartRecordMode is called before record mode begins.
  LockedOnTarget = 35,               ///< Holds on to the target at the moment.
  TrackLight = 37,
  SearchesAsynchronously = 38,
  RemoteLink = 39,  ///< With CanTurn: the link is checked before settings are sent.
  LevelBubble = 41,
  ReportsLostLink = 42,  ///< InstError::LinkLost is kept as the last error.
  ContinuousShotIntervalMs = 43,
  KeepAliveIntervalMs = 44,
  BatteryCheckIntervalMs = 45,
  OwnConnection = 49,    ///< Takes no port from the pool.
  SmartConnection = 50,  ///< Connects by itself; its settings need the link, and saving them leaves it alone.
  NoCompensatorButton = 51,
  OperatedFromRod = 52,  ///< Left and right are as seen from the target.
  Reflectorless = 53,
  LongRangePrism = 54,
  LongRangeReflectorless = 55,
  TargetIds = 56,
  TurnsWhileKeyHeld = 57,
  RemoteTarget = 58,
  RemoteControl = 59,
  KeepsEdmModeForStaking = 61,
  SettingsUnavailable = 63,
  SplitVision = 64,
  PrismKinds = 67,
  SecondPrismKind = 68,
  SerialPageDespiteSmartConnection = 69,
  NoticeAfterLevelling = 71,
  EdmModesChange = 72,          ///< Its distance-meter modes can change while it is in use, so screens read them again.
  ReflectorlessScanRange = 73,  ///< Gives the range within which its reflectorless shots are expected.
  LocksOnByTracking = 75,       ///< An automatic collection starts by tracking the prism, unless SearchesFirst.
  SearchesFirst = 76,
  CanStopDistanceMeter = 77,
  SearchesAfterTurn = 78,
  MarlinConnectionPage = 79,
  LiveReadings = 80,  ///< Input rows may show what it measures.
  LaserPointer = 81,
  QuickDistanceMeterStop = 83,  ///< Its distance meter goes off a second after measuring, not thirty.
  TracksBySearching = 84,       ///< With SearchesFirst, starting to track is a search.
  TracksWithFirstNotice = 85,   ///< Tracking starts under the first of the waiting texts.
  MustBeLevelToClose = 86,      ///< The level screen stays open while the compensator is out of its range.
  LaserPlummetLevels = 88,
  StakingTrackLight = 89,
  Face2RowStep = 90,
  Face2LineWidth = 91,  ///< In characters.
  PreciseEdmMode = 92,
  Face2Sexagesimal = 93,
  WantsSettingsCancel = 94,  ///< CancelSettingsPages is called when the settings are cancelled.
  CalculatesPpm = 95,
  ReportsTemperature = 96,
  AppliesPpm = 97,
  ReportsAirPressure = 98,
  NeedsBluetoothPin = 99,
  ManagesRemoteStaking = 100,
  Collimates = 101,  ///< Is collimated from the controller: on pages of its own, or else on the library's screen.
};

}  // namespace instruments
