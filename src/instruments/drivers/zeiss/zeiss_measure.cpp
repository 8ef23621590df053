#include <cmath>

#include "framework/angles.h"
#include "framework/packed_angles.h"
#include "framework/text/resource_strings.h"
#include "instruments/drivers/zeiss/zeiss.h"
#include "instruments/port_io.h"
#include "instruments/units.h"
#include "platform/text/format.h"
#include "platform/text/numbers.h"

// The shots of Zeiss total stations, the digital level, setting the circle and programming the radio.
namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr double kShortestDistance = 0.01;
constexpr TextId kLevelFailed{1370};
constexpr qsizetype kShortestLevelReading = 80;
constexpr std::int64_t kWidestChannelMask = 0xFFFF;  // a radio register

bool EndsLine(QStringView reply, qsizetype at) {
  return at >= reply.size() || reply[at] == '\r' || reply[at] == '\n';
}

qsizetype SkipSpaces(QStringView reply, qsizetype at) {
  while (at < reply.size() && reply[at] == ' ') ++at;
  return at;
}

/// A carriage return that no line feed follows stands inside the line, where a damaged byte put it.
bool IsLoneReturn(QStringView reply, qsizetype at) {
  return at < reply.size() && reply[at] == '\r' && at + 1 < reply.size() && reply[at + 1] != '\n';
}

/// Past the blanks after a value, and past a carriage return inside the line, which separates as a blank does.
qsizetype SkipSeparators(QStringView reply, qsizetype at) {
  while (at < reply.size() && (reply[at] == ' ' || IsLoneReturn(reply, at))) ++at;
  return at;
}

bool CanContinueANumber(QChar character) {
  return character.isDigit() || character == '-' || character == '+' || character == '.';
}

/// Whether the rest of a number follows a value before the next mark, as "245.28 10", "24 .2810" and "2<CR>45.2810"
/// do: the value was split on the line, and its first part is no reading. The checksum that ends the line of a station
/// that sends one is the line's, not the value's.
bool IsSplitAfter(QStringView reply, qsizetype end, bool endsInChecksum) {
  const qsizetype next = SkipSeparators(reply, end);
  if (next == end || EndsLine(reply, next) || !CanContinueANumber(reply[next])) return false;
  qsizetype after = next;
  while (after < reply.size() && reply[after] != ' ' && !EndsLine(reply, after)) ++after;
  return !endsInChecksum || !EndsLine(reply, SkipSpaces(reply, after));
}

}  // namespace

bool CZeiss::SendMeasureCommand() {
  const int index = Settings().m_edmMode;
  return SendCommand(index == 0 ? "$DMSR1" : index == 1 ? "$DMSR0" : "$DMSR2");
}

bool CZeiss::ParseMeasurement(const QString& reply, CShotData& shot) {
  const bool checksummed = IsElta();
  if (checksummed && !VerifyReplyChecksum(reply)) return false;
  // A value after its mark that is not wholly a number, such as "12,5" or "12x", refuses the reply; a missing mark
  // only fails it.
  bool damaged = false;
  const auto numberAfter = [&](QStringView mark) -> std::optional<double> {
    const qsizetype at = reply.indexOf(mark);
    if (at < 0) return {};
    const std::optional<ZeissNumber> number = ReadZeissNumber(reply, at + mark.size());
    damaged = damaged || !number || IsSplitAfter(reply, number->m_end, checksummed);
    return number ? std::optional(number->m_value) : std::nullopt;
  };
  const auto refuse = [&] {
    RefuseReply(reply.trimmed());
    return false;
  };
  if (shot.Wants(kShotAngles)) {
    const auto horizontal = numberAfter(u"Hz");
    const auto zenith = numberAfter(u"V1");
    if (damaged) return refuse();
    if (!horizontal || !zenith) return false;
    // Minutes or seconds of 60 and more, or a reading beyond a whole turn, are no circle reading.
    const std::optional<double> horizontalRadians = CircleReadingToRadians(*horizontal);
    const std::optional<double> zenithRadians = CircleReadingToRadians(*zenith);
    if (!horizontalRadians || !zenithRadians) return refuse();
    shot.m_horizontalAngle = *horizontalRadians;
    shot.m_zenithAngle = *zenithRadians;
  }
  const bool optional = shot.Wants(kShotDistanceOptional);
  if (shot.Wants(kShotSlopeDistance) || optional) {
    const auto distance = numberAfter(u"D ");
    if (damaged) return refuse();
    if (!distance) return optional;
    shot.m_slopeDistance = DistanceToMetres(*distance);
    // A distance behind the instrument or beyond its reach is no reading; 0 is the instrument's own "none".
    if (!IsMeasurableDistance(shot.m_slopeDistance)) return refuse();
    if (optional) return true;
    if (shot.m_slopeDistance < kShortestDistance) return false;
  }
  return true;
}

bool CZeiss::Shoot(CShotData& shot) {
  const int model = GetInstModel();
  if (model == kLevel) return MeasureLevel(shot);
  ForgetEarlierShotReason();
  TakeUpReopenedPort();
  SendInstrumentSettings(/*onlyWhenPending=*/true, shot.Wants(kShotSlopeDistance));
  TakeUpForgottenReadings();
  // A silence on the link before, the instrument connected again since, keeps no status from being asked for.
  if (m_newLink || !m_silence.IsSilent()) {
    if (Clock::now() - m_lastStatusQuery > std::chrono::milliseconds(GetCaps(InstCaps::KeepAliveIntervalMs))) {
      QueryStatus();
    }
    if (Clock::now() - m_lastBatteryCheck > std::chrono::milliseconds(GetCaps(InstCaps::BatteryCheckIntervalMs))) {
      GetBatteryStatus();
    }
  }

  // A reply that came after an earlier shot had failed or was cancelled answers no request of this one.
  PurgePort(*this);
  const bool distance = shot.Wants(kShotSlopeDistance);
  bool measured = false;
  QString reply;
  if (IsElta()) {
    measured = ShootElta(shot);
  } else if (model == kSimple) {
    measured = SendCommand(distance ? "FMS\r\n" : "FMW\r\n", true) && ReceiveReply(reply, 20'000ms) &&
               ParseMeasurement(reply, shot);
  } else if (IsRetiredModel()) {
    measured = ShootRetired(shot);
  }
  if (measured) {
    SetLastError(InstError::None);
  } else {
    SetFailedShotError(shot.m_flags & (kShotAngles | kShotSlopeDistance));
  }
  return measured;
}

bool CZeiss::ShootElta(CShotData& shot) {
  const ZeissSettings settings = Settings();
  const bool distance = shot.Wants(kShotSlopeDistance);
  QString reply;

  // By radio the instrument's distance tracking follows what the shot asks for.
  if (IsRemote() && (distance ? 1 : 0) != m_distanceTracking) {
    if (m_trackState != 1) {
      SendDistanceTracking(distance);
    } else if (distance) {
      SendInstrumentSettings(/*onlyWhenPending=*/false, /*distance=*/true);
    }
  }
  if (distance && IsRemote()) {
    const bool fineLock = settings.m_fineLock == 0;
    const auto timeout = 5000ms + (fineLock ? 10'000ms : 0ms) + (settings.m_edmMode == 0 ? 8000ms : 3000ms);
    for (int attempt = 0; attempt < 3 && !IsCancelled(); ++attempt) {
      if (attempt > 0) Clock::Sleep(1000ms);
      // A request that cannot leave a port that has closed brings no answer: neither the lock's pause nor the wait is
      // made.
      if (!SendMeasureCommand() && !IsPortOpen()) return false;
      if (fineLock && settings.m_edmMode == 0) {
        PauseForInstrument(5000ms);
        PurgePort(*this);
      }
      if (ReceiveReply(reply, timeout, "$Hz") && ParseMeasurement(reply, shot)) return true;
      if (ReceiveReply(reply, 2000ms, "$Hz") && ParseMeasurement(reply, shot)) return true;
      if (!IsPortOpen()) return false;
    }
    return false;
  }

  if (distance) {
    if (settings.m_fineLock != 0 || GetInstModel() == kManualStation) {
      SendMeasureCommand();
    } else {
      SendCommand("$DFLCK");
      if (ReceiveReply(reply, 12'000ms)) {
        CShotData ignored(shot.m_flags);
        std::ignore = ParseMeasurement(reply, ignored);
      } else if (IsCancelled()) {
        // A cancelled wait starts no measurement.
        return false;
      } else {
        SendMeasureCommand();
      }
      if (reply.contains("S04")) {
        SendMeasureCommand();
      } else if (reply.contains("E03")) {
        SetLastError(InstError::MeasurementRefused);
        return false;
      }
    }
    return ReceiveReply(reply, 30'000ms) && ParseMeasurement(reply, shot);
  }

  if (!shot.Wants(kShotAngles)) return false;
  for (int attempt = 0; attempt < 3 && !IsCancelled(); ++attempt) {
    Clock::Sleep(100ms);
    SendCommand("$GHZVA0");
    Clock::Sleep(500ms);
    if (ReceiveReply(reply, 3000ms, "$Hz")) return ParseMeasurement(reply, shot);
    // A port that has closed, its cable pulled, takes no further attempt.
    if (!IsPortOpen()) return false;
  }
  return false;
}

bool CZeiss::MeasureLevel(CShotData& shot) {
  m_pendingMessage.Set({});
  Clock::Sleep(100ms);
  PurgePort(*this);
  const bool sent = WriteToPort(*this, "FML\r\n");
  SetLastError(InstError::None);

  QString reply;
  const auto fail = [this](TextId text) {
    SetInstErrorText(LoadResourceString(text));
    SetLastError(InstError::ReportedByInstrument);
    return false;
  };
  // A request that was never sent fails at once, as one that goes unanswered fails at the end of its wait.
  if (!sent) return fail(kLevelFailed);
  if (!ReceiveReply(reply, 45'000ms)) return IsCancelled() ? false : fail(kLevelFailed);
  const std::optional<ZeissLevelReading> reading = ParseZeissLevelReply(reply);
  if (!reading) {
    if (reply.size() < kShortestLevelReading) return fail(ZeissLevelError(reply));
    // A reading whose value is damaged or whose unit cannot be told gives none, and is named in the log.
    RefuseReply(reply.trimmed());
    return fail(kLevelFailed);
  }

  shot.m_horizontalDistance = reading->m_distance;
  shot.m_verticalDistance = reading->m_staffReading;
  shot.m_horizontalAngle = 0;
  shot.m_zenithAngle =
      reading->m_distance <= 0 ? kHalfPi : kHalfPi - std::atan(reading->m_staffReading / reading->m_distance);
  shot.m_slopeDistance = std::hypot(reading->m_distance, reading->m_staffReading);
  return true;
}

// No reply is awaited, so the circle is set when its command could be sent.
bool CZeiss::SetCircle(double horizontalAngle) {
  TellChangedUnits();
  if (IsElta()) return SendCommand("$SHZA Hz" + AngleText(horizontalAngle));
  if (GetInstModel() == kSimple) {
    return SendCommand(Format("!KHz   |%16.5lf gon \r\n", RadiansToGonsOfOneTurn(horizontalAngle, 5)));
  }
  return false;
}

CZeiss::RadioSetup CZeiss::ConfigureRadio(const ZeissSettings& settings) {
  const auto until = [this](const QString& end) { return instruments::ReadMarkedReply(*this, end, end).m_complete; };
  PurgePort(*this);
  if (!WriteToPort(*this, "+++\r") || !ReadPortUntil(*this, '\r', 3000ms)) return RadioSetup::Failed;

  PurgePort(*this);
  const bool upperChannels = settings.m_channel > 8;
  if (!WriteToPort(*this, upperChannels ? "ATS100\r" : "ATS101\r")) return RadioSetup::Failed;
  Clock::Sleep(250ms);
  const PortReply mask = instruments::ReadMarkedReply(*this, "\r", "0.6\r");
  if (!mask) return RadioSetup::Failed;
  // The mask is the reply's first field, wholly a number, whatever white space ends it: the leading digits of a damaged
  // one, 4 of 4x, would allow a channel the radio may not have.
  const auto allowed = platform::ReadWholeInteger(mask.m_text.simplified().section(' ', 0, 0));
  if (!allowed || *allowed < 0 || *allowed > kWidestChannelMask) {
    RefuseReply(mask.m_text);
    return RadioSetup::Failed;
  }
  const int channelBit = 1 << (upperChannels ? settings.m_channel - 9 : settings.m_channel - 1);
  if ((*allowed & channelBit) == 0) return RadioSetup::ChannelNotAllowed;

  Clock::Sleep(250ms);
  SetPortTimeout(*this, 1000ms);
  const QString password = "PASS=" + settings.m_radioPassword + "\r";
  if (WriteToPortMasked(*this, password, "PASS=****\r")) until("OK\r");
  for (const QString& command : {QString("ATS102=23\r"), Format("ATS119=%d\r", settings.m_channel)}) {
    if (WriteToPort(*this, command)) until("OK\r");
  }
  for (const QString& command : {Format("ATS217=%d\r", settings.m_remoteAddress), QString("ATD1\r")}) {
    if (WriteToPort(*this, command)) {
      Clock::Sleep(500ms);
      // The answer is only taken off the port, so that it does not stand before the next reply; it is not checked.
      std::ignore = ReadPortUntil(*this, '\r', 500ms);
    }
  }
  if (WriteToPort(*this, "AT$$W\r")) until("OK\r");
  return WriteToPort(*this, "ATZ\r") && until("OK\r") ? RadioSetup::Configured : RadioSetup::Unconfirmed;
}

}  // namespace instruments
