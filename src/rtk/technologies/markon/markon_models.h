#pragma once

#include <functional>
#include <optional>

#include "rtk/technologies/markon/markon_technology.h"

namespace rtk {

/// The models that record on board, in memory 0 or 2, and keep their files there: the Flexon 500 and 800 and the
/// Markon 500 and 800.
class CMarkonOnBoardModel : public CMarkonTechnology {
 public:
  static constexpr int kSecondMemory = 2;

  /// The files in the recording memory; the one being recorded is flagged.
  rtkReceiverError GetListOfRxFiles(std::vector<CRxFileInfo>& files) override;
  rtkReceiverError DeleteFile(const QString& name) override;
  [[nodiscard]] int GetPowerStatus() override;
  [[nodiscard]] std::int64_t GetFreeMemory(int memory) override;
  rtkReceiverError SelectMemory(int memory) override;

  /// One line of the file list; nothing for a line that is not one, or a deleted file.
  [[nodiscard]] static std::optional<CRxFileInfo> ReadFileListLine(const QString& line);

 protected:
  [[nodiscard]] bool HasBrandOptions() const override { return true; }
  [[nodiscard]] QStringList MemoryChoices() const override;
  [[nodiscard]] int MemoryChoice() const override { return m_recordingMemory == kSecondMemory ? 1 : 0; }
  [[nodiscard]] std::optional<int> MemoryOfChoice(int choice) const override;
};

class CFlexon500 : public CMarkonOnBoardModel {
 public:
  [[nodiscard]] TechnologyModel GetModelNumber() const override { return TechnologyModel::Flexon500; }
  [[nodiscard]] std::uint32_t GetCaps(rtkReceiverCaps capability) const override;
  [[nodiscard]] bool HasFeature(TechnologyFeature feature) const override;
  void GetPortNameList(QStringList& names) const override;
  [[nodiscard]] int GetGgaPort() const override { return 5; }
  [[nodiscard]] bool PortHasHandshake(int port) const override { return port == 0 || port == 1 || port == 5; }
  rtkReceiverError SetAntennaName(const CAntenna& antenna) override;
  [[nodiscard]] int GetDefaultModem(rtkSetupType setupType) const override;
  rtkReceiverError GetModemList(std::vector<int>& types) override;
  rtkReceiverError GetDefaultModemPortSettings(int modemType, int& port, int& baudRate, int& parity) override;
  rtkReceiverError GetModemPortSettings(int modemType, int& port, int& baudRate, int& parity) override;
};

class CFlexon800 : public CFlexon500 {
 public:
  [[nodiscard]] TechnologyModel GetModelNumber() const override { return TechnologyModel::Flexon800; }
  [[nodiscard]] std::uint32_t GetCaps(rtkReceiverCaps capability) const override;
  [[nodiscard]] int GetDefaultModem(rtkSetupType setupType) const override;
  rtkReceiverError GetModemList(std::vector<int>& types) override;
  [[nodiscard]] int GetModemConnectionKind(int modemType) const override;
  [[nodiscard]] bool SupportsDds() const override { return true; }
  [[nodiscard]] bool SupportsLcsOutput() const override { return FirmwareNumber() > 808; }
  [[nodiscard]] bool SupportsQzss() const override { return FirmwareNumber() > 809; }
  [[nodiscard]] bool AllowsTrackingWithoutGps() const override;
  rtkReceiverError SetConstellationMode(unsigned /*systems*/) override { return SendSetCommand("CFG,DSL"); }
};

class CMarkon500 : public CMarkonOnBoardModel {
 public:
  [[nodiscard]] TechnologyModel GetModelNumber() const override { return TechnologyModel::Markon500; }
  [[nodiscard]] std::uint32_t GetCaps(rtkReceiverCaps capability) const override;
  [[nodiscard]] bool HasFeature(TechnologyFeature feature) const override;
  void GetPortNameList(QStringList& names) const override { names = {"A"}; }
  [[nodiscard]] int GetGgaPort() const override { return 0; }
  [[nodiscard]] bool PortHasHandshake(int port) const override { return port == 0; }
  [[nodiscard]] std::chrono::milliseconds GetReplyTimeout() const override { return std::chrono::milliseconds(10000); }
  rtkReceiverError SendAntennaHeights(const CAntenna& antenna) override;
  [[nodiscard]] int GetDefaultModem(rtkSetupType setupType) const override;
  rtkReceiverError GetModemList(std::vector<int>& types) override;
};

class CMarkon800 : public CMarkon500 {
 public:
  [[nodiscard]] TechnologyModel GetModelNumber() const override { return TechnologyModel::Markon800; }
  [[nodiscard]] std::uint32_t GetCaps(rtkReceiverCaps capability) const override;
  [[nodiscard]] std::chrono::milliseconds GetReplyTimeout() const override { return std::chrono::milliseconds(1000); }
  [[nodiscard]] int GetDefaultModem(rtkSetupType setupType) const override;
  rtkReceiverError GetModemList(std::vector<int>& types) override;
  [[nodiscard]] bool SupportsDds() const override { return true; }
  [[nodiscard]] bool SupportsLcsOutput() const override { return FirmwareNumber() > 808; }
  [[nodiscard]] bool SupportsQzss() const override { return FirmwareNumber() > 809; }
  [[nodiscard]] bool SupportsDifferentialReset() const override { return FirmwareNumber() > 802; }
  [[nodiscard]] bool AllowsTrackingWithoutGps() const override;
  rtkReceiverError SetConstellationMode(unsigned /*systems*/) override { return SendSetCommand("CFG,DSL"); }
};

/// The Markon 200, which records into the handheld's own storage and is reached on its port B.
class CMarkon200 : public CMarkonTechnology {
 public:
  static constexpr int kCardMemory = 1;

  [[nodiscard]] TechnologyModel GetModelNumber() const override { return TechnologyModel::Markon200; }
  [[nodiscard]] std::uint32_t GetCaps(rtkReceiverCaps capability) const override;
  void GetPortNameList(QStringList& names) const override { names = {"A", "B"}; }
  [[nodiscard]] int GetGgaPort() const override { return 1; }
  rtkReceiverError SetAntennaName(const CAntenna& antenna) override;
  [[nodiscard]] int GetDefaultModem(rtkSetupType setupType) const override;
  rtkReceiverError GetModemList(std::vector<int>& types) override;
  rtkReceiverError GetDefaultModemPortSettings(int modemType, int& port, int& baudRate, int& parity) override;
  rtkReceiverError GetModemPortSettings(int modemType, int& port, int& baudRate, int& parity) override;
  [[nodiscard]] bool SupportsDds() const override { return FirmwareNumber() > 125; }
  [[nodiscard]] bool SupportsLcsOutput() const override { return FirmwareNumber() > 208; }
  [[nodiscard]] bool SupportsQzss() const override;
  [[nodiscard]] bool AllowsTrackingWithoutGps() const override;
  rtkReceiverError SetConstellationMode(unsigned systems) override;

  /// BadParameter-free: RoverNotReady while the A2D state is not ready.
  rtkReceiverError SetupRover(CorrectionFormat format, CRtkInputData& input) override;
  [[nodiscard]] bool IsA2DReady() override;
  rtkReceiverError RefreshA2D();
  rtkReceiverError SetPortBaudRate(int receiverPort, int& baudRate, int& parity) override;
  rtkReceiverError StopCommunication() override;
  [[nodiscard]] int GetPowerStatus() override { return 100; }
  [[nodiscard]] std::int64_t GetFreeMemory(int memory) override;
  rtkReceiverError SelectMemory(int memory) override;
  rtkReceiverError GetSupportedSvTracking(unsigned& mask) override;
  rtkReceiverError GetSvTracking(unsigned& mask) override;
  rtkReceiverError SetSvTracking(unsigned mask) override;
  rtkReceiverError GetDefaultSvTracking(unsigned& mask) override;
  [[nodiscard]] bool SupportsGlonass() const override;
  [[nodiscard]] unsigned GetCapabilityMask() override;
  /// Its firmware reads the reference's antenna offsets from version 126 on.
  rtkReceiverError RefreshReferenceOffset(bool& changed) override { return UpdateReferenceOffset(changed, 126); }

 protected:
  [[nodiscard]] bool HasBrandOptions() const override { return true; }
  [[nodiscard]] QStringList MemoryChoices() const override;
  [[nodiscard]] int MemoryChoice() const override { return m_recordingMemory; }
  [[nodiscard]] std::optional<int> MemoryOfChoice(int choice) const override;

 private:
  [[nodiscard]] bool IsEarlySerialNumber() const;

  CMarkonA2D m_a2d;
};

class CGeoPocket100 : public CMarkon200 {
 public:
  [[nodiscard]] unsigned GetCapabilityMask() override { return 0; }
};

/// The capabilities that every model of the family answers alike, then `family`'s answer for the rest (0 where it
/// has none).
[[nodiscard]] std::uint32_t AnswerFamilyCaps(const CMarkonTechnology& technology, rtkReceiverCaps capability,
                                             const std::function<std::optional<std::uint32_t>(int)>& family);

/// Makes the six models known to the maker's brand.
void JoinMarkonModels();

}  // namespace rtk
