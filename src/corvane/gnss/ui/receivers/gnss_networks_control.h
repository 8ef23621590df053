#pragma once

#include "corvane/namespace.h"
#include "framework/ui/controls/info_bar_control.h"

namespace corvane {

/// The correction networks, one row each with its role and an edit button, the current one highlighted, and a row
/// that adds a network. A tap makes a network current; holding a row offers rename and delete. Whenever the current
/// network is chosen or changes, the parent gets a Select command with the control's id.
class CGnssNetworksControl : public CInfoBarControl {
 public:
  enum RowCommand { kTap = 1, kEdit = 2, kAdd = 3, kMenu = 4 };

  explicit CGnssNetworksControl(Window& parent, const QString& caption = "Networks");

  /// All networks in alphabetical order, without the correction service's entries.
  void FillNetworks();

 protected:
  void OnBarNotify(CInfoBar& bar, int command) override;

 private:
  [[nodiscard]] std::unique_ptr<CInfoBar> MakeNetworkRow(const QString& name);
  [[nodiscard]] std::unique_ptr<CInfoBar> MakeAddRow();
  void SelectCurrentNetwork();
  void EditNetwork(const QString& name);
  void AddNetwork();
  void ShowRowMenu(CInfoBar& bar);
  void RenameNetwork(const QString& name);
  void DeleteNetwork(const QString& name);
};

}  // namespace corvane
