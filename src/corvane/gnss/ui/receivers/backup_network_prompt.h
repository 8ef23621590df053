#pragma once

#include "corvane/namespace.h"
#include "framework/ui/dialog.h"

namespace corvane {

/// Which rover network the receiver's backup link uses. Connect writes the backup link's settings from the network
/// and connects the link; OK means it is connected.
class CBackupRTKNetworkPrompt : public CDialogCE {
 public:
  explicit CBackupRTKNetworkPrompt(Window* owner = nullptr);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void Refresh();
  void OnNetworkChosen();
  void OnEditNetworks();
  void OnConnect();

  QString m_chosenNetwork;
  QString m_serviceCaption;
  bool m_useLastService;
  QString m_lastRoverNetwork;
};

}  // namespace corvane
