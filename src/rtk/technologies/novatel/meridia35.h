#pragma once

#include <condition_variable>
#include <mutex>

#include "rtk/technologies/novatel/meridia_companion.h"
#include "rtk/technologies/novatel/novatel_oemv.h"

namespace rtk {

/// The patterns that tell the companion device's lines from the board's messages on the line, and those that find
/// a device line inside a binary message.
[[nodiscard]] OemvFramer MeridiaCompanionFramer();

/// The Meridia 35: an OEMV board behind a companion device on the controller's line, the board's COM1. The device
/// answers text commands of its own that begin with "$", reports its identity and a status with the receiver's
/// supply voltages, and can switch the board off. Its lines share the line with the board's messages and may arrive
/// in the middle of a binary message, which is then mended; and since it takes a "$" for the start of a command,
/// every "$" byte of a binary command is doubled on the way to the board.
///
/// A network RTK module on the board's COM3 is found by sending a test text through it and reading the echo.
class CMeridia35 : public CNovatelOEMV {
 public:
  static constexpr std::chrono::milliseconds kDeviceReplyTimeout{2500};
  static constexpr std::chrono::milliseconds kStatusCommandTimeout{2000};
  static constexpr std::chrono::milliseconds kStatusReportTimeout{2500};
  /// A status report younger than this is served without asking the device.
  static constexpr std::chrono::milliseconds kStatusLifetime{15000};
  static constexpr int kStatusAttempts = 4;
  static constexpr int kCompanionRetries = 5;
  static constexpr std::chrono::milliseconds kStreamLogPause{50};
  static constexpr std::chrono::milliseconds kLoopbackTimeout{1500};
  static constexpr std::uint8_t kDollar = 0x24;

  CMeridia35();
  ~CMeridia35() override;
  CMeridia35(const CMeridia35&) = delete;
  CMeridia35& operator=(const CMeridia35&) = delete;

  [[nodiscard]] TechnologyModel GetModelNumber() const override { return TechnologyModel::Meridia35; }
  [[nodiscard]] std::uint32_t GetCaps(rtkReceiverCaps capability) const override;
  [[nodiscard]] bool HasFeature(TechnologyFeature feature) const override;
  void GetSetupTypeList(std::vector<rtkSetupType>& types) const override;
  void GetCorrectionFormatList(std::vector<CorrectionFormat>& formats) const override;
  [[nodiscard]] bool IsCorrectionFormatUsable(CorrectionFormat format, int linkKind) const override;
  void GetBaudRateList(std::vector<int>& baudRates, std::vector<int>& parities) const override;
  void GetPortNameList(QStringList& names) const override;

  /// The controller's network connection stands in for the network module when the receiver has none.
  rtkReceiverError GetModemList(std::vector<int>& types) override;
  [[nodiscard]] QString GetModemName(int modemType) const override;
  [[nodiscard]] int GetModemConnectionKind(int modemType) const override;
  rtkReceiverError GetDefaultModemPortSettings(int modemType, int& port, int& baudRate, int& parity) override;
  rtkReceiverError GetModemPortSettings(int modemType, int& port, int& baudRate, int& parity) override;
  [[nodiscard]] int GetDefaultModem(rtkSetupType setupType) const override;

  /// The device's serial number and firmware, whether a network module is fitted, and the board's firmware.
  rtkReceiverError GetReceiverInfo(CRtkReceiverInfo& info) override;
  rtkReceiverError StartCommunication() override;
  /// NoIdentity when the device refuses to serve the board.
  rtkReceiverError Identify(QString& name, TechnologyModel& model, int& capabilities) override;
  /// COM1 runs at the device's speed and is never changed.
  rtkReceiverError SetPortBaudRate(int receiverPort, int& baudRate, int& parity) override;
  /// The board restarts, and its logs are asked for again.
  rtkReceiverError ResetReceiver() override;
  /// The board forgets its settings and is switched off; ReceiverRestarted, with the port closed.
  rtkReceiverError FactoryResetReceiver() override;

  /// One option: the RTK quality level, 0 "High" or 1 "Normal".
  [[nodiscard]] int GetBrandOptionCount() const override { return 1; }
  [[nodiscard]] QString GetBrandOptionName(int index) const override;
  void GetBrandOptionChoices(int index, QStringList& choices) const override;
  [[nodiscard]] int GetBrandOptionValue(int index) const override;
  void SetBrandOptionValue(int index, int value) override;

  // The stream of logs, with the device's status every 10 s beside it.
  rtkReceiverError StartStreamingLogs() override;
  rtkReceiverError StopStreamingLogs() override;
  /// Only once the device has answered, and while something arrives.
  [[nodiscard]] bool IsReceivingData() const override;
  [[nodiscard]] int GetPowerLevel() override;
  /// "<job folder><serial><day><character>.CV2" from the device's serial number.
  [[nodiscard]] QString MakePdcFileName() override;
  /// "MERIDIA35_SLANT" or "MERIDIA35_VERT", and the height as measured.
  rtkReceiverError GetAntennaTypeAndHeight(const CAntenna& antenna, float& height, QString& type) const override;

  // The companion device.
  /// The last status report while it is younger than 15 s, unless a fresh one is wanted.
  rtkReceiverError GetDeviceStatus(CKv318Status& status, bool refresh);
  rtkReceiverError QueryDevice(CKv318GetDevice& device);
  /// Asks the device for its status up to four times; NoFreshData when no report comes.
  rtkReceiverError QueryStatus(CKv318Status& status);
  rtkReceiverError StartStatusOutput();
  rtkReceiverError StopStatusOutput();
  rtkReceiverError SwitchGnssOff();
  /// NoFreshData when no report beyond the first so many comes within the time-out.
  rtkReceiverError WaitForStatusReport(CKv318Status& status, std::chrono::milliseconds timeout,
                                       std::uint64_t reportsSeen);
  /// Tests the board's COM3 for a network module that echoes what it is sent.
  rtkReceiverError DetectNrtkModule();
  [[nodiscard]] bool HasNrtkModule() const { return m_nrtkModule; }
  [[nodiscard]] CKv318GetDevice GetCompanionDevice() const;
  void RememberCompanionDevice(const CKv318GetDevice& device);

 protected:
  /// A Meridia 35 whose line is framed with other patterns.
  explicit CMeridia35(OemvFramer framer);

  void DispatchMessage(const OemvFrame& frame) override;
  /// Leaves the board sending GGA on COM1 once a second.
  void EndStreamOnDisconnect() override;

 private:
  rtkReceiverError SendCompanionCommand(QByteArrayView line);
  void HandleCompanionMessage(const OemvFrame& frame);
  [[nodiscard]] int IdentityCapabilities() const;

  mutable std::mutex m_companionLock;
  std::condition_variable m_statusArrived;
  CKv318Status m_status;
  /// The status reports stored since communication started; a report tells a fresh one by it, as two can come
  /// within a millisecond.
  std::uint64_t m_statusReports = 0;
  CKv318GetDevice m_device;
  std::atomic<bool> m_nrtkModule = false;
};

}  // namespace rtk
