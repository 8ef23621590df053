#pragma once

#include <atomic>

#include "instruments/drivers/rangefinder/rangefinder.h"

namespace instruments {

/// Laser Technology rangefinders, which are set up before their first shot and then send a "$PLTIT,HV" record for
/// each measurement.
class CLaserTech : public CLaserRangefinder {
 public:
  CLaserTech(int brand, const QString& name);

  [[nodiscard]] QString GetInstBrandName() const override { return "LaserTech"; }

  bool ParseRecord(const QString& text, CShotData& shot);
  /// The device taken up again, perhaps switched off and on meanwhile or another one on the port, is set up again
  /// before its next shot.
  bool ApplyConnectionSettings() override;
  /// So is one whose port closed under the driver, its cable pulled and plugged back in between two shots.
  bool CheckOpenCom() override;

 protected:
  bool Shoot(CShotData& shot) override;
  bool ShootRecordMode(CShotData& shot) override;

 private:
  /// Sends the two set-up commands, which are sent again only when one could not leave the port, the port was lost or
  /// the device was taken up again.
  /// What came that is not their acknowledgement is given back for the shot.
  QString SetUp();
  /// Appends what the next wait for a line brings, whole or not.
  void ReadMore(QString& buffer);
  /// Whether the port has closed, its cable pulled; the set-up is then due again.
  bool PortLost();

  /// Also set without the instrument lock, as the device is taken up or its port opened.
  std::atomic<bool> m_firstShot = true;
};

}  // namespace instruments
