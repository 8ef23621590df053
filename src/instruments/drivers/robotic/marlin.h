#pragma once

#include <atomic>
#include <optional>

#include "instruments/drivers/packetlink/fi_commands.h"
#include "instruments/drivers/robotic/marlin_connection_state.h"
#include "instruments/drivers/robotic/marlin_settings.h"
#include "instruments/instrument.h"

namespace instruments {

/// The newest picture of the instrument, from its data events. Only the fields that the driver reads so far.
struct MarlinDataRecord {
  int m_targetMode = 0;  ///< 1 reflectorless, 2 a prism.
  int m_workingMode = 0;
  bool m_laserPointerOn = false;
};

/// The Marlin robotic total stations, worked with FI requests over the packet link. The driver keeps its settings,
/// the state of its connection and the newest data record; the connection itself runs on threads of its own.
///
/// The settings are written by the user-interface thread and read by the connection threads.
class CCvMarlin : public CInstrument, private FIRequestExchange {
 public:
  /// The values of the target type that SetEdmType stores and the data record's target mode.
  static constexpr int kPrismTargetMode = 2;
  static constexpr int kReflectorlessTargetMode = 1;

  CCvMarlin(int brand, const QString& name);
  ~CCvMarlin() override;

  [[nodiscard]] QString GetInstBrandName() const override { return "Marlin"; }
  [[nodiscard]] std::uint32_t GetCaps(InstCaps query) const override;
  [[nodiscard]] std::vector<ModelChoice> GetModelChoices() const override;

  void LoadSettings() override;
  [[nodiscard]] MarlinSettings Settings() const { return m_settings.Get(); }
  /// Takes the settings and keeps them in the instrument's section.
  void StoreSettings(const MarlinSettings& settings);

  bool CheckOpenCom() override;
  [[nodiscard]] MarlinConnectionState ConnectionState() const { return m_connectionState; }

  std::vector<CEdmMode> GetEdmModes() override { return m_edmModes; }
  bool SetEdmType(TargetTypes type) override;
  std::optional<TargetTypes> GetEdmType() override;
  bool CheckOnDRData(const CShotData& shot) override;
  bool SendSettingsToInstrument() override { return true; }

  /// The current data record, if the instrument has sent one since the connection was made.
  [[nodiscard]] std::optional<MarlinDataRecord> GetLatestDataRecord() const { return m_currentRecord.Get(); }

 protected:
  bool Shoot(CShotData& shot) override;
  void WriteProfile(ByteWriter& out) const override;
  bool ReadProfile(ByteReader& in) override;

  /// Writes the trace line of each change.
  void SetConnectionState(MarlinConnectionState state);

 private:
  // What the request senders need of the driver.
  bool SendFIRequest(FIMessage& message) override;
  int WaitForLongCommandResult(std::optional<std::chrono::milliseconds> timeout, bool flag) override;
  [[nodiscard]] bool IsLongCommandPending() const override { return false; }
  [[nodiscard]] int GetInstrumentState() const override { return m_instrumentState; }
  [[nodiscard]] int GetRecordRequestStatus() const override { return 0; }
  [[nodiscard]] bool IsWaitCancelled() const override { return IsCancelled(); }
  [[nodiscard]] bool IsConnected() const override { return IsConnectedState(m_connectionState); }
  [[nodiscard]] const FICapabilities& GetCapabilities() const override { return m_capabilities; }
  [[nodiscard]] double GetCircleAdjustment() const override { return Settings().m_link.m_circleAdjustment; }

  /// Brings the instrument's modes in line with the settings; needs the mode requests of the instrument modes.
  bool ApplyInstrumentModes();

  Guarded<MarlinSettings> m_settings;
  std::vector<CEdmMode> m_edmModes;
  std::atomic<MarlinConnectionState> m_connectionState = MarlinConnectionState::CVM_CON_UNKNOWN;
  std::atomic<int> m_instrumentState = kStandbyState;
  Guarded<std::optional<MarlinDataRecord>> m_currentRecord;
  FICapabilities m_capabilities;
  FICommands m_commands{FIDriver::Marlin, *this};

  static constexpr int kStandbyState = 1;
};

}  // namespace instruments
