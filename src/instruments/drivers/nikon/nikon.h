#pragma once

#include <atomic>
#include <chrono>

#include "instruments/drivers/nikon/nikon_frames.h"
#include "instruments/drivers/nikon/nikon_settings.h"
#include "instruments/instrument.h"

namespace instruments {

/// Nikon total stations, and the Nivo series, over a framed protocol with a check character. They measure angles and
/// distances, average distances, set the circle, show stakeout values and switch the target, guide light and laser
/// pointer; none of them turns.
class CNikon : public CInstrument {
 public:
  static constexpr int kTopGun = 0;
  static constexpr int kReflectiveTarget = 2;
  static constexpr int kLaserPointerModel = 4;
  static constexpr int kNivo = 5;

  CNikon(int brand, const QString& name);

  [[nodiscard]] QString GetInstBrandName() const override { return "Nikon"; }
  [[nodiscard]] std::uint32_t GetCaps(InstCaps query) const override;
  [[nodiscard]] std::vector<ModelChoice> GetModelChoices() const override;

  void LoadSettings() override;
  bool AddSettingsPages(CSettings& screen) override;
  bool SaveSettingsPages() override;
  /// The port is opened before every exchange, so there is nothing to connect beforehand.
  bool SmartConnect() override { return true; }
  bool SmartDetect() override { return true; }
  void OnDeactivate() override;
  [[nodiscard]] NikonSettings Settings() const { return m_settings.Get(); }
  void StoreSettings(const NikonSettings& settings);

  std::optional<QString> GetReflectorlessName() override;
  std::vector<CEdmMode> GetEdmModes() override;
  std::optional<CEdmMode> GetEdmMode() override;
  bool SetEdmMode(const CEdmMode& mode) override;
  bool SetToFastEdmMode() override;
  bool SetEdmType(TargetTypes type) override;
  std::optional<TargetTypes> GetEdmType() override;
  /// Taken up, it shows its fixed status and battery texts at once, also to a screen that reads the battery first.
  bool ApplyConnectionSettings() override;
  void RefreshStatus() override;

  bool SetCircle(double horizontalAngle) override;
  InstStakeout SendStakeoutData(const CStakeoutData& data) override;
  bool ZeroStakeoutData() override;
  std::optional<bool> HasLaserPointer() override { return Has(InstCaps::LaserPointer); }
  bool LaserPointer(ICLaserPointer state) override;
  std::optional<ICLaserPointer> GetLaserPointerState() override;

  /// For the settings page: the laser pointer's state as the page shows it.
  [[nodiscard]] bool IsLaserPointerOn() const { return m_laserPointerOn; }
  [[nodiscard]] bool ModelHasLaserPointer() const;

  /// One framed command, answered by a line that ends in LF.
  bool SendNikonCommand(const QByteArray& command, std::chrono::milliseconds timeout = kCommandTimeout);

 protected:
  bool Shoot(CShotData& shot) override;
  bool ShootRecordMode(CShotData& shot) override;
  void EndRecordMode() override;
  void WriteProfile(ByteWriter& out) const override;
  bool ReadProfile(ByteReader& in) override;

 private:
  static constexpr std::chrono::milliseconds kCommandTimeout{10'000};

  /// What a read of a reply frame came to.
  enum class Reply { Good, Rejected, Nothing };

  Reply ReadNikonReply(QString& reply, const QString& key, std::chrono::milliseconds timeout);
  /// Reads until a frame with the key arrives whole and sound; frames that were refused are read again.
  std::optional<QString> ReadGoodReply(const QString& key, std::chrono::milliseconds timeout);
  bool ParseMeasurement(const QString& reply, CShotData& shot, std::uint32_t& wanted);
  bool SetTarget();
  void SendAck();
  void SendNak();
  bool MeasureDistance(CShotData& shot, std::uint32_t& wanted, int& averaged);
  bool AskAngle(const QByteArray& request, const QString& key, CShotData& shot, std::uint32_t& wanted);
  void SwitchGuideLightOn();
  /// The pointer state that goes out again before a shot.
  [[nodiscard]] ICLaserPointer PointerForShot() const;
  [[nodiscard]] bool GuideLightOn() const { return Has(InstCaps::GuideLightOnShots); }

  Guarded<NikonSettings> m_settings;
  std::atomic<bool> m_laserPointerOn = false;
  /// The guide light that a recorded shot left lit for the next.
  bool m_recordLightLit = false;
};

}  // namespace instruments
