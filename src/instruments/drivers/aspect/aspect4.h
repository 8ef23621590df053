#pragma once

#include <atomic>
#include <chrono>
#include <optional>

#include "instruments/brands.h"
#include "instruments/drivers/aspect/aspect_settings.h"
#include "instruments/instrument.h"

namespace instruments {

/// Aspect total stations that speak the framed packet protocol: every command is a short text in a frame with a
/// checksum, which the instrument acknowledges. Serves models 2, 4, 5 and 6 of the Aspect list.
class CAspect4 : public CInstrument {
 public:
  CAspect4(int brand, const QString& name);

  [[nodiscard]] QString GetInstBrandName() const override { return kFamilyBrandName; }
  [[nodiscard]] std::uint32_t GetCaps(InstCaps query) const override;
  [[nodiscard]] std::vector<ModelChoice> GetModelChoices() const override;

  void LoadSettings() override;
  bool AddSettingsPages(CSettings& screen) override;
  bool SaveSettingsPages() override;
  [[nodiscard]] Aspect4Settings Settings() const { return m_settings.Get(); }
  void StoreSettings(const Aspect4Settings& settings);

  std::vector<CEdmMode> GetEdmModes() override;
  std::optional<CEdmMode> GetEdmMode() override;
  bool SetEdmMode(const CEdmMode& mode) override;
  bool SetToFastEdmMode() override;
  bool SetEdmType(TargetTypes type) override;
  std::optional<TargetTypes> GetEdmType() override;
  std::optional<QString> GetReflectorlessName() override;

  bool SetCircle(double horizontalAngle) override;
  InstStakeout SendStakeoutData(const CStakeoutData& data) override;
  bool ZeroStakeoutData() override;
  std::optional<bool> HasLaserPointer() override { return Has(InstCaps::LaserPointer); }
  bool LaserPointer(ICLaserPointer state) override;
  std::optional<ICLaserPointer> GetLaserPointerState() override;
  bool SmartDetect() override { return true; }

  /// Taken up, it shows its fixed status and battery texts at once, also to a screen that reads the battery first.
  bool ApplyConnectionSettings() override;
  void RefreshStatus() override;
  QString GetBatteryStatus() override;
  void OnDeactivate() override;

 protected:
  bool Shoot(CShotData& shot) override;
  bool ShootRecordMode(CShotData& shot) override;
  void EndRecordMode() override;
  void WriteProfile(ByteWriter& out) const override;
  bool ReadProfile(ByteReader& in) override;

 private:
  using Milliseconds = std::chrono::milliseconds;

  [[nodiscard]] int Model() const { return GetInstModel(); }
  [[nodiscard]] bool IsServedModel() const;
  [[nodiscard]] bool HasTargetCommand() const;
  [[nodiscard]] CEdmMode StandardMode() const;
  [[nodiscard]] CEdmMode TrackingMode() const;

  // The packet protocol.
  /// Writes the framed text and waits for the instrument's acknowledgement.
  bool SendPacket(const QByteArray& text, Milliseconds timeout);
  /// For the commands of a shot, whose replies decide: false only when the command could not be written.
  bool SendWithinShot(const QByteArray& text);
  bool WritePacket(const QByteArray& text);
  bool AwaitAcknowledgement(const QByteArray& text, Milliseconds timeout);
  bool ReadReply(QString& reply, const QString& tag, Milliseconds timeout);
  void SendAck();
  void SendNak();
  [[nodiscard]] bool ParseReply(const QString& reply, std::uint32_t& flags, CShotData& shot);
  [[nodiscard]] bool ParseDistance(const QString& reply, CShotData& shot);
  /// Takes the angles that the flags ask for and the reply holds, and clears their flags; `refused`, where given, is
  /// set by an angle that no circle reads.
  [[nodiscard]] bool ParseAngles(const QString& reply, std::uint32_t& flags, CShotData& shot, bool* refused = nullptr);
  [[nodiscard]] bool InRecordMode() const;

  // Measuring.
  bool SendTargetType();
  bool SendMeasureCommand();
  void StartGuideLight();
  bool MeasureDistance(std::uint32_t& flags, CShotData& shot);
  /// Switches the distance meter off, and the guide light when it was on, and answers what was measured.
  bool EndDistance(bool guideLight, bool measured);
  /// The instrument's own averaging count; nothing, named in the communications log, when its reply cannot be read.
  std::optional<int> AskAveragingCount();
  QString ReadAveragedReadings(int count);
  QString ReadDistanceReply();
  bool MeasureAngle(std::uint32_t bit, const char* query, const char* tag, std::uint32_t& flags, CShotData& shot);
  bool ReadCondition(bool& result);

  Guarded<Aspect4Settings> m_settings;
  std::atomic<bool> m_laserPointerOn = false;
  /// A pointer asked to go off that the instrument was never told of: the next shot tells it.
  std::atomic<bool> m_laserPointerOffOwed = false;
  /// The guide light that a recorded shot left lit for the next.
  bool m_recordLightLit = false;
  /// What the last reply read held when its frame came cut short or damaged, and so gave nothing; empty otherwise.
  QString m_damagedReply;
};

}  // namespace instruments
