#pragma once

#include <initializer_list>

#include "instruments/drivers/rangefinder/rangefinder.h"

namespace instruments {

/// Riegl laser rangefinders: model 0 also measures both angles and sends checksummed comma records, model 1 sends a
/// distance and an inclination behind the letters "r" and "i".
class CRiegl : public CLaserRangefinder {
 public:
  static constexpr int kWithAngles = 0;
  static constexpr int kDistanceOnly = 1;

  CRiegl(int brand, const QString& name);

  [[nodiscard]] QString GetInstBrandName() const override { return "Riegl"; }
  [[nodiscard]] std::uint32_t GetCaps(InstCaps query) const override;
  void SelectModel(int model) override;
  bool AddSettingsPages(CSettings& screen) override;
  bool SetCircle(double horizontalAngle) override;

  bool ParseReply(const QString& reply, CShotData& shot);
  /// Sets the rangefinder's interface and output to what this driver reads. For the settings page.
  bool Configure();

 protected:
  bool Shoot(CShotData& shot) override;
  bool ShootRecordMode(CShotData& shot) override;
  /// With its automatic trigger, the driver has it measure for every shot.
  [[nodiscard]] bool MeasuresWhenFired() const override { return !Settings().m_autoTrigger; }

 private:
  bool ReadReplyLine(QString& reply, std::chrono::milliseconds timeout);
  bool ParseTaggedReply(QString reply, CShotData& shot);
  /// Writes a command and waits for the CR of its answer.
  bool Exchange(const QByteArray& command, std::chrono::milliseconds timeout);
  /// Writes a setting and waits for its line's end, which is not checked: false only when it could not be written.
  bool SendSetting(const QByteArray& command);
  bool SendSettings(std::initializer_list<QByteArray> commands);
};

}  // namespace instruments
