#pragma once

#include "rtk/technologies/morwick/morwick_technology.h"

namespace rtk {

/// The three receivers on the parent maker's core: each answers its own capabilities, data modems, port wiring,
/// satellite systems and logging intervals. All take RTCM 2 and 3 corrections from the start.
class CMeridia25 : public CMorwickTechnology {
 public:
  CMeridia25() { m_featureMask = kRtcm2 | kRtcm3; }

  [[nodiscard]] TechnologyModel GetModelNumber() const override { return TechnologyModel::Meridia25; }
  [[nodiscard]] std::uint32_t GetCaps(rtkReceiverCaps capability) const override;
  [[nodiscard]] bool HasFeature(TechnologyFeature feature) const override;
  rtkReceiverError GetConnectedPort(int& port) override;
  int SetModemPort(int receiverPort) override;
  rtkReceiverError SetInternalRadioPower(bool /*on*/) override { return rtkReceiverError::Ok; }
  rtkReceiverError GetModemList(std::vector<int>& types) override;
  [[nodiscard]] int GetDefaultModem(rtkSetupType setupType) const override;
  rtkReceiverError GetModemPortSettings(int type, int& port, int& baudRate, int& parity) override;
  rtkReceiverError GetDefaultModemPortSettings(int type, int& port, int& baudRate, int& parity) override;
  rtkReceiverError SetPortBaudRate(int receiverPort, int& baudRate, int& parity) override;
  rtkReceiverError GetSupportedSvTracking(unsigned& mask) override;
  rtkReceiverError GetDefaultSvTracking(unsigned& mask) override;
  rtkReceiverError GetSvTracking(unsigned& mask) override;
  /// GPS alone.
  rtkReceiverError SetSvTracking(unsigned mask) override;
  [[nodiscard]] bool PPIntervalSupported(int seconds) const override { return seconds >= 0; }
  rtkReceiverError StartCommunication() override;
  /// Percent from the internal radio's supply voltage, which falls by 0.04 mV a second after it was read.
  [[nodiscard]] int GetBatteryLevel(double volts, std::uint32_t measuredTick) override;

 protected:
  rtkReceiverError SetSatelliteSystems(unsigned mask) override;
  /// Without the data logger's interval.
  rtkReceiverError UpdateSurveyStatus() override;
  rtkReceiverError StartLoggingSession(const CRtkInputData& input) override;
  rtkReceiverError StopLoggingSession() override;
  [[nodiscard]] int BoardPortToPortIndex(int port) const override;
  [[nodiscard]] int PortIndexToBoardPort(int index) const override;
};

class CMeridia50 : public CMorwickTechnology {
 public:
  CMeridia50() { m_featureMask = kRtcm2 | kRtcm3; }

  [[nodiscard]] TechnologyModel GetModelNumber() const override { return TechnologyModel::Meridia50; }
  [[nodiscard]] std::uint32_t GetCaps(rtkReceiverCaps capability) const override;
  rtkReceiverError SetInternalRadioPower(bool /*on*/) override { return rtkReceiverError::Ok; }
  rtkReceiverError GetModemList(std::vector<int>& types) override;
  [[nodiscard]] int GetDefaultModem(rtkSetupType setupType) const override;
  [[nodiscard]] int GetInternalRadioModem() const override { return kInternalRadio; }
  rtkReceiverError GetModemPortSettings(int type, int& port, int& baudRate, int& parity) override;
  rtkReceiverError GetDefaultModemPortSettings(int type, int& port, int& baudRate, int& parity) override;
  rtkReceiverError SetPortBaudRate(int receiverPort, int& baudRate, int& parity) override;
  rtkReceiverError GetDefaultSvTracking(unsigned& mask) override;
  [[nodiscard]] bool PPIntervalSupported(int seconds) const override;
  /// The board's model name in its serial record tells a Meridia 50.
  rtkReceiverError Identify(QString& name, TechnologyModel& model, int& capabilities) override;
  /// The firmware is the companion processor's.
  rtkReceiverError GetReceiverInfo(CRtkReceiverInfo& info) override;
  rtkReceiverError StartCommunication() override;

  [[nodiscard]] int GetLowBatteryPercent() const override { return 25; }
  /// The larger charge of the two batteries, from the companion processor.
  rtkReceiverError ReadBatteryPercent(int& percent) override;

  /// One option: whether the GGA output goes to the modem's port during a rover setup.
  [[nodiscard]] int GetBrandOptionCount() const override { return 1; }
  [[nodiscard]] QString GetBrandOptionName(int index) const override;
  void GetBrandOptionChoices(int index, QStringList& choices) const override;
  [[nodiscard]] int GetBrandOptionValue(int index) const override { return index == 0 && m_switchModemPort ? 1 : 0; }
  void SetBrandOptionValue(int index, int value) override {
    if (index == 0) m_switchModemPort = value == 1;
  }

 protected:
  rtkReceiverError SetSatelliteSystems(unsigned mask) override;
  void UpdateFeatureMask() override;
  [[nodiscard]] std::chrono::milliseconds ResetAnswerLimit() const override;
  [[nodiscard]] bool ResetChecksConnection() const override { return false; }
  /// The modem's port is always port 2; the GGA output follows the option.
  rtkReceiverError SwitchModemPort() override;

 private:
  static constexpr int kInternalRadio = 44;
};

class CMarkon700 : public CMorwickTechnology {
 public:
  CMarkon700() { m_featureMask = kRtcm2 | kRtcm3; }

  [[nodiscard]] TechnologyModel GetModelNumber() const override { return TechnologyModel::Markon700; }
  [[nodiscard]] std::uint32_t GetCaps(rtkReceiverCaps capability) const override;
  rtkReceiverError SetInternalRadioPower(bool /*on*/) override { return rtkReceiverError::Ok; }
  rtkReceiverError GetModemList(std::vector<int>& types) override;
  [[nodiscard]] int GetDefaultModem(rtkSetupType setupType) const override;
  rtkReceiverError GetModemPortSettings(int type, int& port, int& baudRate, int& parity) override;
  rtkReceiverError GetDefaultModemPortSettings(int type, int& port, int& baudRate, int& parity) override;
  rtkReceiverError SetPortBaudRate(int /*port*/, int& /*baudRate*/, int& /*parity*/) override {
    return rtkReceiverError::Ok;
  }
  rtkReceiverError GetDefaultSvTracking(unsigned& mask) override;
  [[nodiscard]] bool PPIntervalSupported(int seconds) const override;
  rtkReceiverError StartCommunication() override;
  /// The companion processor's identity tells a Markon 700.
  rtkReceiverError Identify(QString& name, TechnologyModel& model, int& capabilities) override;
  rtkReceiverError ReadBatteryPercent(int& percent) override;
  /// The firmware and serial number are the companion processor's.
  rtkReceiverError GetReceiverInfo(CRtkReceiverInfo& info) override;
  /// The terminal: the board's own dialogue, which the reading thread then leaves unframed.
  rtkReceiverError SwitchTerminalMode(bool on, std::chrono::milliseconds wait);
  // The data modem is reached through the terminal, byte for byte.
  rtkReceiverError StartModemPassThrough() override;
  rtkReceiverError StopModemPassThrough() override;
  void FlushModemData() override;
  rtkReceiverError ReadModemData(std::uint8_t* buffer, std::uint32_t size, std::uint32_t& count) override;
  rtkReceiverError WriteModemData(const std::uint8_t* bytes, int count) override;

 protected:
  rtkReceiverError SetSatelliteSystems(unsigned mask) override;
  void UpdateFeatureMask() override;
  [[nodiscard]] unsigned GetOptionsMask() const override;
};

/// Makes the three models known to the maker's brand.
void JoinMorwickModels();

}  // namespace rtk
