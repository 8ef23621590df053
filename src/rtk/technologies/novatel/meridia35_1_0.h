#pragma once

#include "rtk/technologies/novatel/meridia35.h"

namespace rtk {

/// The Meridia 35 of the version 1.0 line, told apart by its companion device's firmware below 1.1. Its board is
/// spoken to in ASCII only: no binary commands or logs, modem bytes with the text SENDHEX, every command tried up to
/// six times 250 ms apart. It takes its position and solution from the GGA sentence, tracks GPS and GLONASS always,
/// and has no post-processing logging, no forwarding of corrections, no SBAS control, no RTK quality level and no
/// port settings.
class CMeridia35_1_0 : public CMeridia35 {
 public:
  static constexpr std::chrono::milliseconds kRetryPause{250};
  static constexpr std::chrono::milliseconds kSendHexTimeout{500};

  CMeridia35_1_0();
  ~CMeridia35_1_0() override;
  CMeridia35_1_0(const CMeridia35_1_0&) = delete;
  CMeridia35_1_0& operator=(const CMeridia35_1_0&) = delete;

  [[nodiscard]] TechnologyModel GetModelNumber() const override { return TechnologyModel::Meridia35Version10; }
  [[nodiscard]] std::uint32_t GetCaps(rtkReceiverCaps capability) const override;
  [[nodiscard]] bool HasFeature(TechnologyFeature feature) const override;
  void GetSetupTypeList(std::vector<rtkSetupType>& types) const override;
  [[nodiscard]] QString GetSetupTypeName(rtkSetupType type) const override;
  [[nodiscard]] CorrectionFormat GetCompatibleCorrectionFormat(CorrectionFormat wanted) const override;

  /// Forgets the reference station heard before.
  rtkReceiverError SetupRover(CorrectionFormat format, CRtkInputData& input) override;
  /// GPS and GLONASS alike.
  rtkReceiverError SetElevationCutoff(double degrees) override;
  rtkReceiverError GetSupportedSvTracking(unsigned& mask) override;
  rtkReceiverError GetSvTracking(unsigned& mask) override;
  /// Only GPS with GLONASS; nothing is sent.
  rtkReceiverError SetSvTracking(unsigned mask) override;
  rtkReceiverError GetDefaultSvTracking(unsigned& mask) override;

  rtkReceiverError WriteModemData(const std::uint8_t* bytes, int count) override;
  rtkReceiverError GetModemList(std::vector<int>& types) override;
  [[nodiscard]] QString GetModemName(int modemType) const override;
  [[nodiscard]] int GetModemConnectionKind(int modemType) const override;
  rtkReceiverError GetDefaultModemPortSettings(int modemType, int& port, int& baudRate, int& parity) override;
  rtkReceiverError GetModemPortSettings(int modemType, int& port, int& baudRate, int& parity) override;
  [[nodiscard]] int GetDefaultModem(rtkSetupType setupType) const override;

  /// The device's serial number and firmware, and the firmware of the board's first component.
  rtkReceiverError GetReceiverInfo(CRtkReceiverInfo& info) override;
  /// From the device alone.
  rtkReceiverError Identify(QString& name, TechnologyModel& model, int& capabilities) override;
  rtkReceiverError SetPortBaudRate(int receiverPort, int& baudRate, int& parity) override;

  // Nothing is logged for post-processing.
  rtkReceiverError StartDataCollection(CRtkInputData& /*input*/) override { return rtkReceiverError::Ok; }
  rtkReceiverError StopDataCollection(CRtkInputData& /*input*/) override { return rtkReceiverError::Ok; }
  [[nodiscard]] QString FormatEpochCounter(int /*first*/, int /*epochs*/, bool /*flag*/) override { return {}; }
  [[nodiscard]] QString EpochCounterTag(bool /*flag*/) const override { return {}; }
  rtkReceiverError StartLogging(CRtkInputData& /*input*/) override { return rtkReceiverError::NotSupported; }
  rtkReceiverError StopLogging() override { return rtkReceiverError::NotSupported; }
  [[nodiscard]] bool PPIntervalSupported(int /*seconds*/) const override { return false; }
  rtkReceiverError SendCorrectionData(CCorrectionDataBlock /*block*/) override {
    return rtkReceiverError::NotSupported;
  }

  [[nodiscard]] int GetBrandOptionCount() const override { return 0; }
  [[nodiscard]] QString GetBrandOptionName(int /*index*/) const override { return {}; }
  void GetBrandOptionChoices(int /*index*/, QStringList& /*choices*/) const override {}
  [[nodiscard]] int GetBrandOptionValue(int /*index*/) const override { return 0; }
  void SetBrandOptionValue(int /*index*/, int /*value*/) override {}

 protected:
  [[nodiscard]] std::vector<StreamedLog> StreamedLogs() const override;
  [[nodiscard]] bool SetsSbasAndQualityLevel() const override { return false; }
  [[nodiscard]] std::optional<int> RtkNetworkModeFor(RoverNetworkMode mode) const override;
  rtkReceiverError SendRtkNetwork(int mode) override;
  /// Whether or not the board still sends.
  [[nodiscard]] bool EndsStreamOnDisconnect() const override { return true; }
  /// From the GGA fix quality.
  [[nodiscard]] int CurrentSolutionKind() const override;
  [[nodiscard]] bool ReportsSolutionOnGga() const override { return true; }
  [[nodiscard]] OemvSatelliteFilter SatelliteFilter() const override { return {}; }
  [[nodiscard]] std::optional<CRtkParameter> MakeParameter(RtkParameters key) override;

 private:
  /// Under the data lock: the GGA position.
  [[nodiscard]] std::optional<CRtkPosition> GgaPosition() const;
};

}  // namespace rtk
