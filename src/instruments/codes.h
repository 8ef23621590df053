#pragma once

#include "jobfile/units.h"

namespace instruments {

// The library works in the units of the job. In degrees, its angles are packed as DDD.MMSSsss.
using jobfile::AngleUnit;
using jobfile::DistanceUnit;
using jobfile::PressureUnit;
using jobfile::TemperatureUnit;

/// The ids under which the drivers are catalogued and instruments are stored.
namespace brand {
inline constexpr int kManual = 0;
inline constexpr int kMorwickDirectConnect = 1;
inline constexpr int kMorwickLegacy = 2;
inline constexpr int kRangemark = 3;
inline constexpr int kZeiss = 4;
inline constexpr int kNikon = 5;
inline constexpr int kTopconLegacy = 6;
inline constexpr int kLeica = 7;
inline constexpr int kSokkia = 8;
inline constexpr int kPentax = 9;
inline constexpr int kLaserAtlanta = 10;
inline constexpr int kLaserCraft = 11;
inline constexpr int kLaserTech = 12;
inline constexpr int kRiegl = 13;
inline constexpr int kMorwickQx = 14;
inline constexpr int kOrvalis = 15;  ///< Also stands for the whole Orvalis Precision family in the list of brands.
inline constexpr int kAspect10 = 16;
inline constexpr int kMorwickMSeries = 17;
inline constexpr int kSokkiaRobotic = 18;
inline constexpr int kAspect4 = 19;
inline constexpr int kTopcon = 20;
inline constexpr int kMarlin = 21;
inline constexpr int kAspect6 = 23;
inline constexpr int kAspect8 = 24;
inline constexpr int kAspect2 = 25;
}  // namespace brand

/// Why an instrument's last command failed. Drivers add the outcome codes of their own instruments (18 to 20, 36 to
/// 45).
enum class InstError {
  None = 0,
  NoInstrument = 1,
  SettingsNotSent = 2,
  SearchFailed = 3,
  NoValues = 4,
  NoDistanceOrHorizontalAngle = 5,
  NoDistanceOrZenithAngle = 6,
  NoAngles = 7,
  NoDistance = 8,
  NoHorizontalAngle = 9,
  NoZenithAngle = 10,
  UnexpectedReply = 11,
  NoUsableValue = 12,
  ReplyTooShort = 13,
  MeasurementRefused = 14,
  LinkLost = 15,  ///< Kept only by instruments with InstCaps::ReportsLostLink.
  ProfileUnreadable = 16,
  PortNotOpen = 17,  ///< Stays until it is cleared with None.
  NeedsRemoteTarget = 21,
  AnnouncedByDriver = 22,
  ReportedByInstrument = 23,  ///< The instrument's own words are in the error text.
  TooCloseToZenith = 25,
};

/// The first parameter of "HvnInstrumentsAutoMessage".
enum class InstrumentEvent {
  MeasureKey = 0,
  ChangeFaceKey = 1,
  BatteryLow = 3,  ///< With the percentage left.
  OverTilt = 8,
  Connected = 15,
  TargetLost = 16,
  EdmTypeChanged = 17,  ///< With the TargetTypes value.
  TargetChanged = 18,   ///< With the TargetTypes value.
  CriticalError = 19,
  Resumed = 20,
  ShotDelivered = 22,  ///< iGetShotMsgData has the shot.
  StatusChanged = 23,  ///< Battery, external power, laser pointer or track light.
};

enum class TargetTypes { Unknown = -1, Prism = 0, Reflectorless = 1, LongRangePrism = 2, LongRangeReflectorless = 3 };
enum class PrismTypes { Custom = 0, Prism360 = 1, Tracking = 2 };
enum class ICLaserPointer { Off = 0, On = 1 };
enum class TrackLightStates { Off = 0, OnLine = 1, NoGuidance = 2, NegativeSide = 3, PositiveSide = 4 };
enum class ICMwckPowerOffMode { PowerOff = 6 };

enum class InstTurn { IncreaseHorizontal = 0, DecreaseHorizontal = 1, DecreaseZenith = 2, IncreaseZenith = 3 };
enum class InstTurnStep { Default = 0 };

enum class InstMsg { RecordModeInstructions = 0 };
enum class InstStakeout { NotSent = 1, Sent = 2 };

/// Whether a routine that measures on both faces is running; drivers only ask whether it is None.
enum class InstRepetition { None = 0, Running = 1, ChangingFace = 2, Automatic = 3 };

/// Where iToggleFastEdmMode left the distance meter.
enum class TOGGLE_STATE { Normal = 0, Fast = 1 };

enum class Face { One, Two };

}  // namespace instruments
