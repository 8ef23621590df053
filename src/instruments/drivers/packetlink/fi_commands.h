#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

#include <QString>

#include "instruments/drivers/packetlink/fi_message.h"
#include "instruments/drivers/packetlink/fi_replies.h"
#include "instruments/namespace.h"

namespace instruments {

/// What the robotic drivers' request senders need of their driver: the exchange of one request with its response,
/// the wait for a command that reports its completion later, and the driver's view of the instrument.
class FIRequestExchange {
 public:
  virtual ~FIRequestExchange() = default;

  /// Sends a request to the instrument interface and waits for its response. True for an accepted status; the
  /// message then holds the response with its cursor on the first result byte.
  virtual bool SendFIRequest(FIMessage& message) = 0;
  /// 0 once the command completed; no time-out waits until it completes or the wait is cancelled.
  virtual int WaitForLongCommandResult(std::optional<std::chrono::milliseconds> timeout, bool flag) = 0;
  [[nodiscard]] virtual bool IsLongCommandPending() const = 0;
  [[nodiscard]] virtual int GetInstrumentState() const = 0;
  /// The request status of the latest data record.
  [[nodiscard]] virtual int GetRecordRequestStatus() const = 0;
  [[nodiscard]] virtual bool IsWaitCancelled() const = 0;
  [[nodiscard]] virtual bool IsConnected() const = 0;
  /// The capability record of the connected instrument.
  /// A copy, as the instrument's threads read them while its identification sets them.
  [[nodiscard]] virtual FICapabilities GetCapabilities() const = 0;
  /// Added to every raw horizontal angle, in radians.
  [[nodiscard]] virtual double GetCircleAdjustment() const = 0;
};

/// The request senders of the robotic drivers, one for each function of the instrument interface that they use.
/// The two drivers' senders are twins; where they differ, the driver given at construction decides.
class FICommands {
 public:
  /// What a started measurement measures.
  enum MeasureType : std::uint8_t { MT_ANGLE = 1, MT_BOTH = 2 };
  /// The Marlin driver's joystick values run from -kJoystickScale to kJoystickScale.
  static constexpr int kJoystickScale = 1000;

  FICommands(FIDriver driver, FIRequestExchange& exchange) : m_driver(driver), m_exchange(exchange) {}

  bool qxStop();
  bool qxSetDataEventRate(int rate);
  bool qxStartMeasurement(bool distance);
  /// Angles in radians, each in [0, 2π]; the horizontal one as the driver shows it, before the circle adjustment.
  bool qxTurnTo(double horizontal, double zenith);
  bool qxJoystickTurn(int horizontal, int vertical, int speed);
  bool qxChangeFace();
  bool qxSetSearchWindow(double firstZenith, double secondZenith, double firstHorizontal, double secondHorizontal);
  /// Two values, each 1 or 2, and an optional third one from 1 to 3.
  bool qxSearch(int first, int second, std::optional<int> third = std::nullopt);
  bool qxGetCapabilities(FICapabilities& capabilities);
  bool qxGetConfiguration(FIConfiguration& configuration);
  bool qxSetReticleBrightness(int level);
  bool qxSetInstrumentName(const QString& name);
  bool qxGetRadioParameters(int& channel, int& networkId);
  bool qxSetRadioParameters(int channel, int networkId);
  bool qxFlashRestart();
  bool qxSetTargetLostScanTime(int milliseconds);
  bool qxSetLevellingMode(std::uint8_t value);
  bool qxSetFace2Backlight(std::uint8_t level);

  // The face-two display: display 0 or 1.
  bool qxUpdateDisplay(int display);
  bool qxClearDisplay(int display);
  bool qxDrawString(int display, std::uint8_t first, std::uint8_t second, const QString& text);
  bool qxDrawLine(int display, const std::array<std::uint8_t, 4>& coordinates);
  bool qxDrawBitmap(int display, const std::array<std::uint8_t, 5>& values, QByteArrayView bitmap);

  // The Q-Series instruments' own settings.
  bool qxSetStdDeviation(double deviation);
  bool qxSetWeakSignalCheck(bool on);
  /// Metres, cut to whole ones.
  bool qxSetDRSearchRange(double minimum, double maximum);
  bool qxGetDRSearchRange(double& minimum, double& maximum);
  bool qxScanTrackerChannel();
  bool qxSetKnobMode(int mode, int first, int second);
  bool qxGetTargetLostScanTime(int& milliseconds);
  /// Gives the instrument today's date and takes when it is next due for service.
  bool qxGetServiceTime(int year, int month, int day, FIServiceTime& serviceTime);

  /// Set from the configuration reply when the instrument's maker text names the Morwick family.
  [[nodiscard]] bool IsMorwickModel() const { return m_morwickModel; }
  void SetMorwickModel(bool morwick) { m_morwickModel = morwick; }
  [[nodiscard]] MeasureType GetMeasureType() const { return m_measureType; }

 private:
  [[nodiscard]] bool IsMarlin() const { return m_driver == FIDriver::Marlin; }
  /// Sends and writes the failure text when the exchange fails.
  bool Send(FIMessage& request, const char* failure);
  bool SendAndComplete(FIMessage& request, const char* failure, std::optional<std::chrono::milliseconds> timeout);
  /// The Marlin driver stops a running measurement before a motion.
  bool StopMeasurementBefore(const char* failure);
  [[nodiscard]] double ReducedHorizontal(double horizontal) const;
  /// The display functions of the Marlin driver go out only while it is connected.
  [[nodiscard]] bool CanDraw(int display) const;
  bool SendDisplay(std::uint16_t function, int display);

  FIDriver m_driver;
  FIRequestExchange& m_exchange;
  bool m_morwickModel = false;
  MeasureType m_measureType = MT_ANGLE;
};

}  // namespace instruments
