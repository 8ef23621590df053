#pragma once

#include <atomic>
#include <chrono>

#include "instruments/brands.h"
#include "instruments/drivers/aspect/aspect_settings.h"
#include "instruments/drivers/aspect/label_protocol.h"
#include "instruments/instrument.h"

namespace instruments {

/// The motorised Aspect, model 1 of the Aspect list, which speaks the label protocol: it measures, sets the circle,
/// turns to angles and in steps, and flips the telescope.
class CAspect10 : public CInstrument {
 public:
  CAspect10(int brand, const QString& name);

  [[nodiscard]] QString GetInstBrandName() const override { return kFamilyBrandName; }
  [[nodiscard]] std::uint32_t GetCaps(InstCaps query) const override;
  [[nodiscard]] std::vector<ModelChoice> GetModelChoices() const override;

  void LoadSettings() override;
  bool AddSettingsPages(CSettings& screen) override;
  bool SaveSettingsPages() override;
  bool SendSettingsToInstrument() override;
  bool ApplyConnectionSettings() override;
  /// The port is opened before every exchange, and the distance meter's mode is the program's: connecting again, as a
  /// screen does after a pulled cable, leaves it as it was chosen.
  bool SmartConnect() override { return true; }
  [[nodiscard]] Aspect10Settings Settings() const { return m_settings.Get(); }
  void StoreSettings(const Aspect10Settings& settings);

  std::vector<CEdmMode> GetEdmModes() override;
  std::optional<CEdmMode> GetEdmMode() override;
  bool SetEdmMode(const CEdmMode& mode) override;
  bool SetToFastEdmMode() override;
  bool SetEdmType(TargetTypes type) override;
  std::optional<TargetTypes> GetEdmType() override;
  std::optional<QString> GetMessage(InstMsg message) override;

  bool SetCircle(double horizontalAngle) override;
  bool Stop() override;
  bool Turn(InstTurn direction, int speed, InstTurnStep step) override;
  bool TurnTo(double horizontalAngle, double zenithAngle, int option) override;
  bool FlipScope() override;
  bool StartRecordMode() override { return true; }
  InstStakeout SendStakeoutData(const CStakeoutData&) override { return InstStakeout::NotSent; }

 protected:
  bool Shoot(CShotData& shot) override;
  bool ShootRecordMode(CShotData& shot) override;
  void WriteProfile(ByteWriter& out) const override;
  bool ReadProfile(ByteReader& in) override;

 private:
  [[nodiscard]] bool IsMotorised() const;
  [[nodiscard]] CEdmMode StandardMode() const;
  [[nodiscard]] CEdmMode TrackingMode() const;
  void RefreshEdmMode();
  void RefreshIfFlagged();

  bool GetResults(QString& reply, std::chrono::milliseconds timeout);
  [[nodiscard]] bool ParseResults(const QString& reply, std::uint32_t flags, CShotData& shot);
  bool Measure(CShotData& shot);
  std::optional<CShotData> MeasureAngles();

  Guarded<Aspect10Settings> m_settings;
  std::atomic<LabelEdmMode> m_edmMode = LabelEdmMode::None;
  std::atomic<bool> m_refreshEdmMode = true;
  std::atomic<TargetTypes> m_edmType = TargetTypes::Unknown;

  /// A turn in steps goes from where the first step started, until Stop.
  struct StepTurn {
    bool m_active = false;
    InstTurn m_direction = InstTurn::IncreaseHorizontal;
    int m_steps = 0;
    double m_horizontalAngle = kUnset;
    double m_zenithAngle = kUnset;
  };
  Guarded<StepTurn> m_stepTurn;
};

}  // namespace instruments
