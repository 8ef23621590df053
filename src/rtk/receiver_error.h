#pragma once

#include <QString>

#include "rtk/namespace.h"

namespace rtk {

/// The outcome of a receiver operation. Codes run from 0 to 114; a driver that raises one not listed here names it.
enum class rtkReceiverError {
  Ok = 0,
  Failed = 1,
  Cancelled = 3,
  DialogCancelled = 4,
  NotEnoughData = 6,
  BadReply = 8,
  Busy = 9,
  CannotBeRover = 13,
  EnableFailed = 14,
  DisableFailed = 15,
  RadiusExceedsHeight = 17,
  NoAntennaRadius = 18,
  HeightNotMeasured = 19,
  NoAntennaOffset = 20,
  AntennaNotSet = 21,
  ModemSessionNotEnded = 24,
  BaudRateNotChanged = 26,
  ModemNotConfigured = 27,
  ModemSessionNotStarted = 28,
  ModemWriteFailed = 29,
  RadioNotDetected = 30,
  ModemReadFailed = 31,
  NoFirstEpoch = 34,
  CommsNotDetected = 35,
  LoggingNotStarted = 38,
  NoModemAnswer = 46,
  NoIdentity = 47,
  NoResponseCheckConnection = 52,
  FileTransferFailed = 56,
  ModemUnavailable = 57,
  BaseSetupRefused = 59,
  NoReceiver = 60,
  PortNotOpened = 61,
  AntennaMismatch = 62,
  NotSupported = 63,
  NotDetected = 64,
  SendFailed = 65,
  BadChecksum = 66,
  PortNotClosed = 67,
  ModemFileNotOpened = 68,
  ModemReplyNotRecognised = 69,
  ThreadNotStarted = 70,
  AntennaNotInFile = 71,
  AlreadyReported = 72,
  CommandRefused = 73,
  StationIndexOutOfRange = 75,
  NoModemSelected = 76,
  MemoryNotReady = 78,
  NoFreshData = 84,
  FileAlreadyOpen = 89,
  NoFileOpen = 90,
  DictionaryUnusable = 93,
  SatelliteNotLockedOut = 95,
  SatelliteAlreadyLockedOut = 96,
  FormatNotSupported = 97,
  RoverNotReady = 98,
  CasterCommandFailed = 100,
  NotOnline = 103,
  NoDialParameters = 104,
  ReceiverRestarted = 106,
  AntiTheftLocked = 108,
  OccupationInProgress = 111,
  PasswordNotAvailable = 113,
  PasswordProtected = 114,
};

/// The text to show the surveyor. It is empty for success and for outcomes that need no message, such as a
/// cancellation.
[[nodiscard]] QString rtkGetErrorString(rtkReceiverError error);

}  // namespace rtk
