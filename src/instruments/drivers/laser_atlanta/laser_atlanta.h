#pragma once

#include "instruments/drivers/rangefinder/rangefinder.h"

namespace instruments {

/// Laser Atlanta rangefinders, which send a "$LA1KA" or "$LA1KD" record for each measurement.
class CLaserAtlanta : public CLaserRangefinder {
 public:
  CLaserAtlanta(int brand, const QString& name);

  [[nodiscard]] QString GetInstBrandName() const override { return "LaserAtlanta"; }

  /// False, with the error, for a record of another kind or with a wrong checksum, or one that lacks a value.
  bool ParseRecord(const QString& text, CShotData& shot);

 protected:
  bool Shoot(CShotData& shot) override;
  bool ShootRecordMode(CShotData& shot) override;
};

}  // namespace instruments
