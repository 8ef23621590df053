#pragma once

#include <vector>

#include "corvane/namespace.h"
#include "framework/ui/dialog.h"
#include "rtk/receiver/rtk_receiver.h"
#include "rtk/records/ntrip_service.h"

namespace corvane {

/// The services (mount points) of the current network's caster, for one link of the active receiver, with the login
/// that a service needs. OK applies the chosen service and keeps or clears the network's login.
class CGpsNtripServicesPrompt : public CDialogCE {
 public:
  explicit CGpsNtripServicesPrompt(RTKMODEM_SELECTION link, Window* owner = nullptr);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnDialogShown() override;
  void OnOK() override;

 private:
  [[nodiscard]] bool FillList();
  void UpdateLoginArea();
  [[nodiscard]] CNTRIPServiceData* SelectedService();

  RTKMODEM_SELECTION m_link;
  std::vector<CNTRIPServiceData> m_services;
  QString m_userName;
  QString m_password;
  bool m_savePassword = false;
};

}  // namespace corvane
