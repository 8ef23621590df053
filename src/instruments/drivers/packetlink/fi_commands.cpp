/*
 * Turns instrument operations into request messages: a method checks its arguments where they have
 * limits, appends the fields in the order they go on the wire, sends the message through
 * m_exchange and reads a reply from the same message. Operations that take time then wait for
 * their result and in most failures stop the instrument. IsMarlin() and m_morwickModel choose
 * between message layouts, limits and scale factors. The second is learned by qxGetConfiguration,
 * which therefore has to succeed before turns, joystick commands and the target lost scan time can
 * suit the model.
 */
#include "instruments/drivers/packetlink/fi_commands.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

#include <QDate>

#include "framework/text/locale_settings.h"
#include "instruments/logs.h"
#include "platform/text/code_pages.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;

// Angles are in radians throughout.
constexpr double kFullCircle = 2 * std::numbers::pi;
constexpr int kSlowestRate = 1;
constexpr int kFastestRate = 7;
/// The Marlin driver marks its data event rate with the top bit.
constexpr std::uint8_t kMarlinRateFlag = 0x80;
/// The Marlin driver's turn ends with a 32-bit 3, on other models than the Morwick family two 32-bit zeros more.
constexpr std::uint32_t kMarlinTurnTail = 3;
constexpr std::uint32_t kQSeriesTurnTail = 99;
constexpr std::uint8_t kTurnMode = 3;
constexpr auto kTurnTimeout = 30'000ms;
constexpr auto kFaceChangeTimeout = 15'000ms;
constexpr auto kQSeriesSettingTimeout = 11'000ms;

// Joystick factors: the Morwick family and the other Marlin models, then the Q-Series.
constexpr int kMorwickJoystickFactor = 1'365'300 / FICommands::kJoystickScale;
// A whole-number division: any remainder is cut off, so full deflection times the factor can end
// slightly below the number divided here.
constexpr int kMorwickSpeedFactor = 2050 / FICommands::kJoystickScale;
constexpr int kMarlinJoystickFactor = 1'200'000 / FICommands::kJoystickScale;
/// The slowest turn that the other Marlin models make when one axis stands still.
constexpr int kMarlinSlowestTurn = 1500;
constexpr int kQSeriesJoystickLimit = 100;
// At the limit of 100 this gives 1,365,300, the same full deflection that the Morwick factor above
// is divided from.
constexpr int kQSeriesJoystickFactor = 13'653;
constexpr int kQSeriesSpeedFactor = 20;

constexpr int kBrightestReticle = 15;
// Counted in characters before encoding, not in bytes sent.
constexpr qsizetype kLongestInstrumentName = 50;
/// The name's length byte counts the length byte and the terminator too.
constexpr int kNameLengthExtra = 2;
constexpr int kHighestRadioChannel = 30;
constexpr int kHighestNetworkId = 255;
constexpr int kLongestTargetLostScan = 10'000;

constexpr qsizetype kLongestDisplayText = 64;
constexpr qsizetype kLargestBitmap = 32'768;
// Times the scale below this is 4,294,967,295, the largest number that the 32-bit field can hold.
constexpr double kLargestDeviation = 42'949.67295;
constexpr double kDeviationScale = 100'000;
/// The range of the reflectorless search sector, in whole metres.
constexpr int kNearestSector = 2;
constexpr int kFarthestSector = 300;
constexpr int kSectorCapability = 9;
constexpr int kLargestKnobValue = 1000;

// Both ends belong to the range.
bool IsIn(int value, int low, int high) {
  return value >= low && value <= high;
}

bool IsAngle(double radians) {
  // A NaN fails both comparisons and so is no angle. A full circle itself is accepted.
  return radians >= 0 && radians <= kFullCircle;
}

std::uint32_t Wire(std::int32_t value) {
  // Keeps the bits, so a negative number travels as its two's complement: -1 becomes 0xFFFFFFFF.
  return static_cast<std::uint32_t>(value);
}

/// The other Marlin models ignore slower turns than this on a single axis.
int WithSlowestTurn(int value) {
  // For example, 700 becomes 1500 and -700 becomes -1500, while 2000 stays as it is.
  if (IsIn(value, 0, kMarlinSlowestTurn - 1)) return kMarlinSlowestTurn;
  if (IsIn(value, -(kMarlinSlowestTurn - 1), -1)) return -kMarlinSlowestTurn;
  return value;
}

}  // namespace

// The message serves both ways: after a success the caller reads the reply from the same object.
// The failure text goes to the traffic log.
bool FICommands::Send(FIMessage& request, const char* failure) {
  if (m_exchange.SendFIRequest(request)) return true;
  WriteTrafficLog(QString::fromLatin1(failure) + QLatin1Char('\n'));
  return false;
}

// For commands whose acceptance is not yet their end. It blocks until the result arrives or the
// wait is given up.
bool FICommands::SendAndComplete(FIMessage& request, const char* failure,
                                 std::optional<std::chrono::milliseconds> timeout) {
  if (!Send(request, failure)) return false;
  if (m_exchange.WaitForLongCommandResult(timeout, true) == 0) return true;
  // Anything but result 0 ends in an attempt to stop, so that the instrument does not go on with a
  // command reported as failed. The outcome of the stop does not change the answer.
  qxStop();
  return false;
}

bool FICommands::StopMeasurementBefore(const char* failure) {
  // The tests run from left to right, so qxStop is reached only on a model where IsMarlin() holds
  // and which is measuring. In other cases there is nothing to stop and the answer is true.
  if (!IsMarlin() || m_exchange.GetInstrumentState() != IMSTATE_MEASURE || qxStop()) return true;
  WriteTrafficLog(QString::fromLatin1(failure) + QLatin1Char('\n'));
  return false;
}

double FICommands::ReducedHorizontal(double horizontal) const {
  // Takes off the circle adjustment and brings the rest into one circle. fmod keeps the sign of
  // its first argument, hence the correction below: 1 rad with an adjustment of 2 gives -1, which
  // becomes about 5.283.
  const double reduced = std::fmod(horizontal - m_exchange.GetCircleAdjustment(), kFullCircle);
  return reduced < 0 ? reduced + kFullCircle : reduced;
}

bool FICommands::qxStop() {
  const int state = m_exchange.GetInstrumentState();
  // A long command that is pending blocks the stop, except during a search, which may be
  // interrupted.
  if (m_exchange.IsLongCommandPending() && state != IMSTATE_SEARCHING) return false;
  if (state == IMSTATE_CORRECTION) {
    WriteTrafficLog("In the middle of the collimation operation, cannot issue F_STOP command to interrupt that!\n");
    // True although nothing was sent: callers go on as after a stop, while the correction runs to
    // its end.
    return true;
  }
  FIMessage request(F_STOP);
  return Send(request, "Failed to stop the current operation.");
}

bool FICommands::qxSetDataEventRate(int rate) {
  if (!IsIn(rate, kSlowestRate, kFastestRate)) return false;
  FIMessage request(F_SET_DATA_EVENT_RATE);
  // Rate 3 goes as 3, or as 0x83 where the flag is added.
  request.AppendU8(static_cast<std::uint8_t>(IsMarlin() ? rate + kMarlinRateFlag : rate));
  return Send(request, "Failed to set the data event rate.");
}

bool FICommands::qxStartMeasurement(bool distance) {
  // A measurement under way is left as it is and counts as success, even if it is of the other
  // type than the one asked for.
  if (m_exchange.GetInstrumentState() == IMSTATE_MEASURE) {
    WriteTrafficLog("Tried to start a new measurement, but we're already going...\n");
    return true;
  }
  const MeasureType type = distance ? MT_BOTH : MT_ANGLE;
  if (IsMarlin()) {
    // Only IsMarlin() models have the type recorded here; for the others it is just sent.
    m_measureType = type;
    if (distance) WriteTrafficLog("CCvMarlin::qxStartMeasurement()   m_MeasureType = %s...\n", "MT_BOTH");
    WriteTrafficLog(distance ? "Start the distance measurement...\n" : "Start just angle measurement.\n");
  }
  FIMessage request(F_START_MEASURE);
  request.AppendU8(type);
  return Send(request, "Failed to start the measurement.");
}

// Blocks until the turn has ended, for up to the 30-second limit. A running measurement is stopped
// before the angles are checked.
bool FICommands::qxTurnTo(double horizontal, double zenith) {
  if (!StopMeasurementBefore("Failed to stop before TurnTo.")) return false;
  if (!IsAngle(horizontal) || !IsAngle(zenith)) return false;
  FIMessage request(F_POSITION_H_V);
  request.AppendU8(kTurnMode);
  // Only the horizontal angle depends on the circle adjustment; the zenith angle goes as given.
  request.AppendU32(Wire(AngleUnits(ReducedHorizontal(horizontal))));
  request.AppendU32(Wire(AngleUnits(zenith)));
  if (IsMarlin()) {
    request.AppendU32(kMarlinTurnTail);
    if (!m_morwickModel) {
      request.AppendU32(0);
      request.AppendU32(0);
    }
  } else {
    request.AppendU32(kQSeriesTurnTail);
  }
  return SendAndComplete(request, "Failed to Turn To.", kTurnTimeout);
}

bool FICommands::qxJoystickTurn(int horizontal, int vertical, int speed) {
  // Horizontal, vertical and speed, in wire order. An entry not set below goes as zero, as the
  // speed does on IsMarlin() models without m_morwickModel, although it is still checked.
  int values[3] = {};
  if (IsMarlin()) {
    if (std::abs(horizontal) > kJoystickScale || std::abs(vertical) > kJoystickScale || !IsIn(speed, 1, kJoystickScale))
      return false;
    if (m_morwickModel) {
      values[0] = horizontal * kMorwickJoystickFactor;
      values[1] = vertical * kMorwickJoystickFactor;
      values[2] = speed * kMorwickSpeedFactor;
    } else {
      values[0] = horizontal * kMarlinJoystickFactor;
      values[1] = vertical * kMarlinJoystickFactor;
      // The least turn applies only when the other axis stands still. If both move, both go
      // unchanged, so the direction is kept.
      if (values[1] == 0)
        values[0] = WithSlowestTurn(values[0]);
      else if (values[0] == 0)
        values[1] = WithSlowestTurn(values[1]);
    }
  } else {
    if (std::abs(horizontal) > kQSeriesJoystickLimit || std::abs(vertical) > kQSeriesJoystickLimit ||
        !IsIn(speed, 1, kQSeriesJoystickLimit))
      return false;
    // A deflection of -50 gives -682,650, and a speed of 10 gives 200.
    values[0] = horizontal * kQSeriesJoystickFactor;
    values[1] = vertical * kQSeriesJoystickFactor;
    values[2] = speed * kQSeriesSpeedFactor;
  }
  FIMessage request(F_JOYSTICK_TURN);
  for (const int value : values) request.AppendU32(Wire(value));
  return Send(request, "Failed to initiate joystick turn.");
}

bool FICommands::qxChangeFace() {
  if (!StopMeasurementBefore("Failed to stop before change face.")) return false;
  FIMessage request(F_SWITCH_FACE);
  // Waits for the instrument to finish turning, so a true result means that the face has changed.
  return SendAndComplete(request, "Failed to change face.", kFaceChangeTimeout);
}

// The horizontal limits are reduced one by one and keep their order, so the first may end up the
// larger. With an adjustment of 0.2, limits of 0.1 and 0.5 become about 6.183 and 0.3.
bool FICommands::qxSetSearchWindow(double firstZenith, double secondZenith, double firstHorizontal,
                                   double secondHorizontal) {
  FIMessage request(F_SET_SEARCH_WINDOW);
  request.AppendU32(Wire(AngleUnits(firstZenith)));
  request.AppendU32(Wire(AngleUnits(secondZenith)));
  request.AppendU32(Wire(AngleUnits(ReducedHorizontal(firstHorizontal))));
  request.AppendU32(Wire(AngleUnits(ReducedHorizontal(secondHorizontal))));
  request.AppendU8(0);
  return Send(request, "Failed to set the search window.");
}

bool FICommands::qxSearch(int first, int second, std::optional<int> third) {
  if (!StopMeasurementBefore("Failed to stop before starting the search.")) return false;
  if (!IsIn(first, 1, 2) || !IsIn(second, 1, 2) || (third && !IsIn(*third, 1, 3))) return false;
  FIMessage request(F_SEARCH);
  request.AppendU8(static_cast<std::uint8_t>(first));
  request.AppendU8(static_cast<std::uint8_t>(second));
  // Without the third argument the message is one byte shorter; no default is sent in its place.
  if (third) request.AppendU8(static_cast<std::uint8_t>(*third));
  if (!Send(request, "Failed to start the search.")) return false;
  // Waits here rather than through SendAndComplete, because not every failed search is to be
  // stopped.
  if (m_exchange.WaitForLongCommandResult(std::nullopt, true) == 0) return true;
  // No stop is sent when the wait was cancelled or when the search ended without a target.
  if (!m_exchange.IsWaitCancelled() && m_exchange.GetRecordRequestStatus() != TS_NO_TARGET) qxStop();
  return false;
}

bool FICommands::qxGetCapabilities(FICapabilities& capabilities) {
  constexpr auto kFailure = "Failed to get the instrument capabilities!";
  FIMessage request(F_GET_CAPABILITIES);
  if (!Send(request, kFailure)) return false;
  // The reply is read according to m_driver. A reply that cannot be read is logged with the same
  // text as a request that failed.
  if (ReadCapabilities(request, m_driver, capabilities)) return true;
  WriteTrafficLog(QString::fromLatin1(kFailure) + QLatin1Char('\n'));
  return false;
}

bool FICommands::qxGetConfiguration(FIConfiguration& configuration) {
  constexpr auto kFailure = "Failed to get the instrument configuration!";
  FIMessage request(F_GET_CONFIGURATION);
  if (!Send(request, kFailure)) return false;
  if (!ReadConfiguration(request, configuration)) {
    WriteTrafficLog(QString::fromLatin1(kFailure) + QLatin1Char('\n'));
    return false;
  }
  // Set only from a configuration that was read in full; after a failure the earlier value stays
  // in force. The first text decides.
  if (IsMarlin()) m_morwickModel = configuration.texts[0].contains(QStringLiteral("Morwick"));
  return true;
}

bool FICommands::qxSetReticleBrightness(int level) {
  if (!IsIn(level, 0, kBrightestReticle)) return false;
  FIMessage request(F_RETICLE_LIGHT);
  request.AppendU8(static_cast<std::uint8_t>(level));
  return Send(request, "Failed to set the reticle brightness!");
}

bool FICommands::qxSetInstrumentName(const QString& name) {
  // Shortened before it is encoded, so that no encoded character is cut in half.
  const QByteArray text = EncodeText(name.left(kLongestInstrumentName), GetCodePage());
  FIMessage request(F_SET_INSTR_NAME);
  // "ABC" in a single-byte code page gives 5, then the three letters and the zero.
  request.AppendU8(static_cast<std::uint8_t>(text.size() + kNameLengthExtra));
  request.AppendBytes(text);
  request.AppendU8(0);
  constexpr auto kFailure = "Failed to set the instrument name.";
  // Where IsMarlin() is false, the setting is a long command whose end has to be waited for, 11
  // seconds at most. The other setters with this choice work alike.
  return IsMarlin() ? Send(request, kFailure) : SendAndComplete(request, kFailure, kQSeriesSettingTimeout);
}

bool FICommands::qxGetRadioParameters(int& channel, int& networkId) {
  FIMessage request(F_GET_RADIO_PARAM);
  if (!Send(request, "Failed to get the radio parameters.")) return false;
  const int readChannel = request.ReadU8();
  const int readNetwork = request.ReadU8();
  // One check after both reads is enough, since it tells whether the reply was too short for them.
  if (request.IsOverrun()) {
    WriteTrafficLog("Failed to get the radio parameters.\n");
    return false;
  }
  // Values that the instrument cannot be set to are a reply damaged: kept, they would leave the controller's radio on
  // a channel that reaches nothing.
  if (!IsIn(readChannel, 1, kHighestRadioChannel) || !IsIn(readNetwork, 1, kHighestNetworkId)) {
    WriteTrafficLog("The radio parameters are none: channel %d, network %d\n", readChannel, readNetwork);
    return false;
  }
  // Assigned only after all checks, so the caller's values survive a failure.
  channel = readChannel;
  networkId = readNetwork;
  return true;
}

bool FICommands::qxSetRadioParameters(int channel, int networkId) {
  // The same limits as in qxGetRadioParameters, so whatever can be set here is also accepted when
  // read back.
  if (!IsIn(channel, 1, kHighestRadioChannel) || !IsIn(networkId, 1, kHighestNetworkId)) return false;
  FIMessage request(F_SET_RADIO_PARAM);
  request.AppendU8(static_cast<std::uint8_t>(channel));
  request.AppendU8(static_cast<std::uint8_t>(networkId));
  constexpr auto kFailure = "Failed to set the radio parameters.";
  return IsMarlin() ? Send(request, kFailure) : SendAndComplete(request, kFailure, kQSeriesSettingTimeout);
}

bool FICommands::qxFlashRestart() {
  FIMessage request(F_FLASH_RESTART);
  return Send(request, "Failed to flash restart instrument.");
}

bool FICommands::qxSetTargetLostScanTime(int milliseconds) {
  // Zero is a valid time only on IsMarlin() models without m_morwickModel; elsewhere the least is
  // 1. Negative times fail either way, so the cast below cannot turn one into a huge number.
  const bool zeroAccepted = IsMarlin() && !m_morwickModel;
  if (milliseconds > kLongestTargetLostScan || milliseconds < (zeroAccepted ? 0 : 1)) return false;
  FIMessage request(F_SET_TARGET_LOST_SCAN_TIME);
  request.AppendU32(static_cast<std::uint32_t>(milliseconds));
  constexpr auto kFailure = "Failed to set the Target Lost Scan Time.";
  return IsMarlin() ? Send(request, kFailure) : SendAndComplete(request, kFailure, kQSeriesSettingTimeout);
}

bool FICommands::qxSetLevellingMode(std::uint8_t value) {
  FIMessage request(F_GSET_COMPENSATOR_LEVELLING_MODE);
  request.AppendU8(value);
  // Sent without a failure text, so this class logs nothing and the return value is the caller's
  // only sign. The display commands below do the same.
  return m_exchange.SendFIRequest(request);
}

bool FICommands::qxSetFace2Backlight(std::uint8_t level) {
  FIMessage request(F_SET_BACKLIGHT);
  request.AppendU8(0);
  request.AppendU8(level);
  return m_exchange.SendFIRequest(request);
}

bool FICommands::CanDraw(int display) const {
  // On IsMarlin() models a missing connection makes drawing fail before a message is built; on
  // others it is left to the exchange.
  return IsIn(display, 0, 1) && (!IsMarlin() || m_exchange.IsConnected());
}

// Updating and clearing differ only in the function code, so they share the check and the one-byte
// message.
bool FICommands::SendDisplay(std::uint16_t function, int display) {
  if (!CanDraw(display)) return false;
  FIMessage request(function);
  request.AppendU8(static_cast<std::uint8_t>(display));
  return m_exchange.SendFIRequest(request);
}

bool FICommands::qxUpdateDisplay(int display) {
  return SendDisplay(F_UPDATE_DISPLAY, display);
}

bool FICommands::qxClearDisplay(int display) {
  return SendDisplay(F_CLEAR_DISPLAY, display);
}

bool FICommands::qxDrawString(int display, std::uint8_t first, std::uint8_t second, const QString& text) {
  if (!CanDraw(display)) return false;
  FIMessage request(F_DRAW_STRING);
  request.AppendU8(static_cast<std::uint8_t>(display));
  request.AppendU8(first);
  request.AppendU8(second);
  // No length is sent: the zero after the text ends it, and an empty text sends the zero alone.
  request.AppendBytes(EncodeText(text.left(kLongestDisplayText), GetCodePage()));
  request.AppendU8(0);
  return m_exchange.SendFIRequest(request);
}

bool FICommands::qxDrawLine(int display, const std::array<std::uint8_t, 4>& coordinates) {
  if (!IsIn(display, 0, 1)) return false;
  FIMessage request(F_DRAW_LINE);
  request.AppendU8(static_cast<std::uint8_t>(display));
  for (const std::uint8_t coordinate : coordinates) request.AppendU8(coordinate);
  return m_exchange.SendFIRequest(request);
}

bool FICommands::qxDrawBitmap(int display, const std::array<std::uint8_t, 5>& values, QByteArrayView bitmap) {
  // The limit itself is refused, so the largest bitmap has 32,767 bytes and its size fits the
  // 16-bit field ahead of the data.
  if (!CanDraw(display) || bitmap.size() >= kLargestBitmap) return false;
  FIMessage request(F_DRAW_BITMAP);
  request.AppendU8(static_cast<std::uint8_t>(display));
  for (const std::uint8_t value : values) request.AppendU8(value);
  request.AppendU16(static_cast<std::uint16_t>(bitmap.size()));
  request.AppendBytes(bitmap);
  return m_exchange.SendFIRequest(request);
}

bool FICommands::qxSetStdDeviation(double deviation) {
  // Written as a negated condition so that a NaN, which fails every comparison, is refused along
  // with zero and negative values.
  if (!(deviation > 0 && deviation <= kLargestDeviation)) return false;
  FIMessage request(F_SET_MEASURE_SDEV);
  // Rounded: a product cut towards zero would send 0.009 m as 899 through the binary fraction's error.
  request.AppendU32(static_cast<std::uint32_t>(std::llround(deviation * kDeviationScale)));
  return m_exchange.SendFIRequest(request);
}

bool FICommands::qxSetWeakSignalCheck(bool on) {
  FIMessage request(F_WEAK_SIGNAL_CHECK);
  request.AppendU8(on ? 1 : 0);
  return m_exchange.SendFIRequest(request);
}

bool FICommands::qxSetDRSearchRange(double minimum, double maximum) {
  // Negated so that a NaN is refused too. The capability is asked for only once the range is
  // valid.
  if (!(minimum >= kNearestSector && minimum < maximum && maximum <= kFarthestSector) ||
      !m_exchange.GetCapabilities().Has(kSectorCapability))
    return false;
  FIMessage request(F_SET_DR_SEARCH_SECTOR);
  // Whole metres are sent and fractions are cut off: 2.9 to 50.5 goes as 2 and 50.
  request.AppendU32(static_cast<std::uint32_t>(minimum));
  request.AppendU32(static_cast<std::uint32_t>(maximum));
  return m_exchange.SendFIRequest(request);
}

bool FICommands::qxGetDRSearchRange(double& minimum, double& maximum) {
  FIMessage request(F_GET_DR_SEARCH_SECTOR);
  if (!m_exchange.SendFIRequest(request)) return false;
  const std::uint32_t nearest = request.ReadU32();
  const std::uint32_t farthest = request.ReadU32();
  // Checked before the results are written, so a short reply leaves the caller's range untouched.
  if (request.IsOverrun()) return false;
  minimum = nearest;
  maximum = farthest;
  return true;
}

// True means that the request was accepted; the scan's result is not waited for.
bool FICommands::qxScanTrackerChannel() {
  FIMessage request(F_SCAN_TRACKER_CHANNEL);
  return Send(request, "Failed to issue scan tracker channel.");
}

bool FICommands::qxSetKnobMode(int mode, int first, int second) {
  // Both values are at least 1 and at most 1000, so the casts to 16 bits lose nothing.
  if (!IsIn(mode, 1, 2) || !IsIn(first, 1, kLargestKnobValue) || !IsIn(second, 1, kLargestKnobValue)) return false;
  FIMessage request(F_SET_KNOB_MODE);
  request.AppendU8(static_cast<std::uint8_t>(mode));
  request.AppendU16(static_cast<std::uint16_t>(first));
  request.AppendU16(static_cast<std::uint16_t>(second));
  return m_exchange.SendFIRequest(request);
}

bool FICommands::qxGetTargetLostScanTime(int& milliseconds) {
  constexpr auto kFailure = "Failed to get the Target Lost Scan Time.";
  FIMessage request(F_GET_TARGET_LOST_SCAN_TIME);
  if (!Send(request, kFailure)) return false;
  const std::uint32_t read = request.ReadU32();
  // A reply too short for the number would otherwise pass for a time.
  if (request.IsOverrun()) {
    WriteTrafficLog(QString::fromLatin1(kFailure) + QLatin1Char('\n'));
    return false;
  }
  milliseconds = static_cast<int>(read);
  return true;
}

bool FICommands::qxGetServiceTime(int year, int month, int day, FIServiceTime& serviceTime) {
  constexpr auto kFailure = "SERIOUS ERROR: Failed to get service time!";
  FIMessage request(F_GET_SERVICE_TIME);
  // The date goes as a 16-bit year, then month and day in a byte each. It is not checked here;
  // only the date in the reply is.
  request.AppendU16(static_cast<std::uint16_t>(year));
  request.AppendU8(static_cast<std::uint8_t>(month));
  request.AppendU8(static_cast<std::uint8_t>(day));
  if (!Send(request, kFailure)) return false;
  // Filled apart from the caller's object, which is therefore either replaced as a whole or left
  // alone.
  FIServiceTime read;
  read.year = request.ReadU16();
  read.month = request.ReadU8();
  read.day = request.ReadU8();
  // Read as signed, so hours below zero come through: 0xFFFFFFFF is -1.
  read.runTimeHoursLeft = static_cast<std::int32_t>(request.ReadU32());
  if (request.IsOverrun()) {
    WriteTrafficLog(kFailure);
    return false;
  }
  // A date that is none, as a 13th month, is a reply damaged or no instrument's: no next service is known.
  if (!QDate::isValid(read.year, read.month, read.day)) {
    WriteTrafficLog("The service time is no date: %d-%d-%d", read.year, read.month, read.day);
    return false;
  }
  serviceTime = read;
  return true;
}

}  // namespace instruments
