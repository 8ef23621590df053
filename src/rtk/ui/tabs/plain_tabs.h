#pragma once

#include "rtk/namespace.h"
#include "rtk/ui/tabs/modem_tab.h"

// The tabs of links that have nothing, or only their serial line, to set.
namespace rtk {

/// A link without settings.
class CGpsModemTabBlank : public CGpsModemTabBase {
 public:
  CGpsModemTabBlank(const QString& receiverName, int type, CSettingsModemBase& host);
};

/// Shown while no link is chosen: the receiver only logs for post-processing.
class CGpsModemTabPostProcess : public CGpsModemTabBase {
 public:
  CGpsModemTabPostProcess(const QString& receiverName, int type, CSettingsModemBase& host);

 protected:
  void OnInitDialog() override;
};

/// A device that the library does not control, on a port of the receiver: its port, baud rate and parity.
class CGpsModemTabGenericSerial : public CGpsModemTabBase {
 public:
  CGpsModemTabGenericSerial(const QString& receiverName, int type, CSettingsModemBase& host);

  void OnActivate(bool active) override;
  /// Lets the surveyor choose the port settings.
  virtual void Configure();

 private:
  int m_type;
};

}  // namespace rtk
