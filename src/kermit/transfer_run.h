#pragma once

#include <atomic>
#include <functional>
#include <optional>

#include <QString>

#include "kermit/namespace.h"

namespace kermit {

class SerialInput;

/// Result codes of a run, as TransferGetLastError reports them. The positive ones are also the library's own
/// failures, whose texts go to the peer in error packets.
enum class TransferCode : int {
  Success = 0,
  Cancelled = -3,
  BadCoordinateLine = -4,
  Protocol = -7,
  Failed = -21,
  FileExists = -25,
  /// A file name or folder command longer than the peer's packets carry; it is not sent cut. A result of its own, as
  /// the surveyor's remedy is not the line's.
  NameTooLongForPeer = -26,
  /// A file, or its name, holding bytes above 127, to go over a line with parity, which would lose their eighth bit;
  /// a result of its own for the same reason.
  EightBitsOverParityLine = -27,
  /// A name or folder command for the other end holding letters above 127, to go over a line with parity, which would
  /// reach it as another name.
  NameOverParityLine = -28,
  /// A name or folder command for the other end holding a letter that the line's single-byte code page lacks, which
  /// would go as a "?".
  NameOutsideCodePage = -29,
  SendInitFailed = 248,
  RemoteCommandFailed = 249,
  CannotOpenToSend = 251,
  CannotSendBreak = 252,
  CannotSendEof = 253,
  CannotReadToSend = 254,
  CannotCreateIncoming = 255,
  CannotWriteIncoming = 256,
  CannotCloseIncoming = 257,
  Stopped = 258,
  AheadOfSequence = 263,
  TooManyRetries = 264,
  NoFileToSend = 265,
  /// A received file whose size is not the one that its header announced.
  IncomingSizeDiffers = 266,
};

/// The text that an error packet carries for the code; empty for codes that have none.
[[nodiscard]] QByteArray ErrorPacketText(TransferCode code);

/// What the worker of one run shares with the protocol machines. The counters are read by the user-interface
/// thread while the run is on.
struct TransferRun {
  SerialInput& input;
  const std::atomic<bool>& cancel;
  std::atomic<qint64>& bytesDone;
  std::atomic<qint64>& bytesTotal;
  /// Where received files are stored, with a trailing slash.
  QString folder;
  /// An incoming file that exists is replaced without asking.
  bool quietOverwrite = false;
  /// The port has parity, and so seven data bits a character: only bytes below 128 go over it.
  bool sevenBitLine = false;
  /// Asked, on the user-interface thread, for another path when an incoming file exists; nothing declines.
  std::function<std::optional<QString>(const QString& proposed)> askNewName;

  [[nodiscard]] bool Cancelled() const { return cancel.load(); }
};

}  // namespace kermit
