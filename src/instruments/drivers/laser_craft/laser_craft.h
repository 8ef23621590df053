#pragma once

#include "instruments/drivers/rangefinder/rangefinder.h"

namespace instruments {

/// LaserCraft rangefinders, which send a "$LA1KA" or "$PLCI" record for each measurement.
class CLaserCraft : public CLaserRangefinder {
 public:
  static constexpr int kFastModel = 0;

  CLaserCraft(int brand, const QString& name);

  [[nodiscard]] QString GetInstBrandName() const override { return "LaserCraft"; }
  [[nodiscard]] std::uint32_t GetCaps(InstCaps query) const override;

  bool ParseRecord(const QString& text, CShotData& shot);

 protected:
  bool Shoot(CShotData& shot) override;
  bool ShootRecordMode(CShotData& shot) override;
};

}  // namespace instruments
