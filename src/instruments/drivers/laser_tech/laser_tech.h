#pragma once

#include "instruments/drivers/rangefinder/rangefinder.h"

namespace instruments {

/// Laser Technology rangefinders, which are set up before their first shot and then send a "$PLTIT,HV" record for
/// each measurement.
class CLaserTech : public CLaserRangefinder {
 public:
  CLaserTech(int brand, const QString& name);

  [[nodiscard]] QString GetInstBrandName() const override { return "LaserTech"; }

  bool ParseRecord(const QString& text, CShotData& shot);

 protected:
  bool Shoot(CShotData& shot) override;
  bool ShootRecordMode(CShotData& shot) override;

 private:
  /// Sends the two set-up commands, which are sent again only when one could not leave the port or the port was lost.
  /// What came that is not their acknowledgement is given back for the shot.
  QString SetUp();
  /// Appends what the next wait for a line brings, whole or not.
  void ReadMore(QString& buffer);
  /// Whether the port has closed, its cable pulled; the set-up is then due again.
  bool PortLost();

  bool m_firstShot = true;
};

}  // namespace instruments
