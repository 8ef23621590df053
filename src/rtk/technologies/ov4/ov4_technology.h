#pragma once

#include "rtk/technologies/rtk_technology.h"

namespace rtk {

/// The maker's OV4 boards (the OV80 and the OV60). What the rest of the library needs of them is here: their model
/// numbers, the features that the settings screens offer for them (alerts, anti-theft and password protection, a
/// backup link) and their own links, the GPRS modem and the Wi-Fi. How such a board is identified, set up and read
/// is not known to this library, so it is never connected: every board operation answers NotSupported, and the brand
/// refuses to open its port and tells the surveyor why.
class COV4Technology : public CRtkTechnology {
 public:
  /// The board's own cellular modem and its Wi-Fi, as links of the receiver.
  static constexpr int kInternalGprsModem = 63;
  static constexpr int kWiFiModem = 64;

  [[nodiscard]] TechnologyModel GetModelNumber() const override { return TechnologyModel::None; }
  [[nodiscard]] std::uint32_t GetCaps(rtkReceiverCaps capability) const override;
  [[nodiscard]] bool HasFeature(TechnologyFeature /*feature*/) const override { return false; }
  void GetSetupTypeList(std::vector<rtkSetupType>& types) const override { types.clear(); }
  [[nodiscard]] QString GetSetupTypeName(rtkSetupType /*type*/) const override { return {}; }

  [[nodiscard]] CorrectionFormat GetDefaultCorrectionFormat() const override { return CorrectionFormat::Unset; }
  void GetCorrectionFormatList(std::vector<CorrectionFormat>& formats) const override { formats.clear(); }
  [[nodiscard]] CorrectionFormat GetCompatibleCorrectionFormat(CorrectionFormat /*wanted*/) const override {
    return CorrectionFormat::Unset;
  }
  [[nodiscard]] bool IsCorrectionFormatUsable(CorrectionFormat /*format*/, int /*linkKind*/) const override {
    return false;
  }

  void GetBaudRateList(std::vector<int>& baudRates, std::vector<int>& parities) const override;
  void GetPortNameList(QStringList& names) const override { names.clear(); }
  [[nodiscard]] bool SupportsStationId(rtkSetupType /*type*/, CorrectionFormat /*format*/) const override {
    return false;
  }

  rtkReceiverError SetupBase(CorrectionFormat format, CRtkInputData& input) override;
  rtkReceiverError SetupRover(CorrectionFormat format, CRtkInputData& input) override;
  void ResetCachedData() override {}
  rtkReceiverError ResetToRover() override;
  rtkReceiverError SaveConfiguration() override;

  rtkReceiverError SetElevationCutoff(double degrees) override;
  rtkReceiverError EnableSv(rtkSvSystem system, int prn) override;
  rtkReceiverError DisableSv(rtkSvSystem system, int prn) override;
  rtkReceiverError EnableAllSv() override;
  rtkReceiverError GetSupportedSvTracking(unsigned& mask) override;
  rtkReceiverError GetSvTracking(unsigned& mask) override;
  rtkReceiverError SetSvTracking(unsigned mask) override;
  rtkReceiverError GetDefaultSvTracking(unsigned& mask) override;

  int SetModemPort(int /*receiverPort*/) override { return -1; }
  void SetModemReadTimeout(std::uint32_t /*milliseconds*/) override {}
  rtkReceiverError StartModemPassThrough() override;
  rtkReceiverError StopModemPassThrough() override;
  void FlushModemData() override {}
  rtkReceiverError ReadModemData(std::uint8_t* buffer, std::uint32_t size, std::uint32_t& count) override;
  rtkReceiverError WriteModemData(const std::uint8_t* bytes, int count) override;
  rtkReceiverError SetInternalRadioPower(bool on) override;
  rtkReceiverError SetGgaOutput(int receiverPort, bool on) override;
  rtkReceiverError GetModemList(std::vector<int>& types) override;
  [[nodiscard]] QString GetModemName(int modemType) const override;
  [[nodiscard]] int GetModemConnectionKind(int /*modemType*/) const override { return 0; }
  rtkReceiverError GetDefaultModemPortSettings(int modemType, int& port, int& baudRate, int& parity) override;
  rtkReceiverError GetModemPortSettings(int modemType, int& port, int& baudRate, int& parity) override;
  [[nodiscard]] int GetDefaultModem(rtkSetupType /*setupType*/) const override { return kInternalGprsModem; }
  rtkReceiverError SendModemCommand(const QString& command, QString& reply) override;

  rtkReceiverError GetReceiverInfo(CRtkReceiverInfo& info) override;
  rtkReceiverError GetParameter(RtkParameters key, CRtkParameterContainer& value) override;
  rtkReceiverError GetParameters(const CRtkParameterList& keys, CRtkParameterBlock& block) override;
  [[nodiscard]] bool GetStatusFlag(TechnologyStatus /*which*/) override { return false; }
  void ReadRawData(framework::CCircularBuffer& /*buffer*/) override {}
  [[nodiscard]] int GetBatteryLevel(double /*volts*/, std::uint32_t /*measuredTick*/) override { return 0; }

  rtkReceiverError StartDataCollection(CRtkInputData& input) override;
  rtkReceiverError StopDataCollection(CRtkInputData& input) override;
  rtkReceiverError ResetKalmanFilter() override;
  [[nodiscard]] QString FormatEpochCounter(int /*first*/, int /*epochs*/, bool /*flag*/) override { return {}; }
  [[nodiscard]] QString EpochCounterTag(bool /*flag*/) const override { return {}; }
  rtkReceiverError StartLogging(CRtkInputData& input) override;
  rtkReceiverError StopLogging() override;
  [[nodiscard]] bool PPIntervalSupported(int /*seconds*/) const override { return false; }

  rtkReceiverError GetListOfRxFiles(std::vector<CRxFileInfo>& files) override;
  rtkReceiverError DownloadFile(const QString& name) override;
  rtkReceiverError DeleteFile(const QString& name) override;
  rtkReceiverError UndeleteFile(const QString& name) override;

  rtkReceiverError SendCorrectionData(CCorrectionDataBlock block) override;

  void SetComProvider(framework::CComProvider* /*provider*/) override {}
  rtkReceiverError StartCommunication() override;
  rtkReceiverError StopCommunication() override { return rtkReceiverError::Ok; }
  int StopReaderThread() override { return 0; }
  rtkReceiverError GetConnectedPort(int& port) override;
  rtkReceiverError Identify(QString& name, TechnologyModel& model, int& capabilities) override;
  rtkReceiverError DetectComSettings(int& port, int& baudRate, int& parity) override;
  rtkReceiverError SetPortBaudRate(int receiverPort, int& baudRate, int& parity) override;
  rtkReceiverError ResetReceiver() override;
  rtkReceiverError FactoryResetReceiver() override;

  [[nodiscard]] int GetBrandOptionCount() const override { return 0; }
  [[nodiscard]] QString GetBrandOptionName(int /*index*/) const override { return {}; }
  void GetBrandOptionChoices(int /*index*/, QStringList& choices) const override { choices.clear(); }
  [[nodiscard]] int GetBrandOptionValue(int /*index*/) const override { return 0; }
  void SetBrandOptionValue(int /*index*/, int /*value*/) override {}

  /// Unset: the receiver works the heights out itself.
  [[nodiscard]] double AntennaHeightApc(const CAntenna& antenna) const override;
  [[nodiscard]] double AntennaHeightBroadcastPc(const CAntenna& antenna) const override;
  [[nodiscard]] double AntennaHeightRoverUsedPc(const CAntenna& antenna) const override;
};

/// The OV80 board, model number 12.
class COV80 : public COV4Technology {
 public:
  [[nodiscard]] TechnologyModel GetModelNumber() const override { return TechnologyModel::OV80; }
};

/// The OV60 board, model number 14.
class COV60 : public COV4Technology {
 public:
  [[nodiscard]] TechnologyModel GetModelNumber() const override { return TechnologyModel::OV60; }
};

/// Makes the two OV4 models known to the maker's brand.
void JoinOv4Models();

}  // namespace rtk
