#pragma once

#include "rtk/namespace.h"
#include "rtk/ui/tabs/modem_tab.h"

// The tabs of links that work with a named definition: an external IP modem from the library's data-link file, or a
// cell modem from the surveyor's own definitions.
namespace rtk {

/// Chooses, makes, changes and deletes the external IP modem of the link.
class CGpsModemTabExternalModem : public CGpsModemTabBase {
 public:
  /// With `modemList` the tab works on the receiver's first connection and lists the definitions.
  CGpsModemTabExternalModem(const QString& receiverName, bool modemList, CSettingsModemBase& host);

  [[nodiscard]] bool IsModemList() const { return m_modemList; }
  [[nodiscard]] const QString& GetSelectedName() const { return m_selected; }
  void OnActivate(bool active) override;
  [[nodiscard]] bool Validate() override;
  [[nodiscard]] int Apply() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void FillIpModemList();
  void AddIpModem();
  void EditIpModem();
  void DeleteIpModem();

  bool m_modemList;
  QString m_selected;
};

/// Chooses the surveyor's cell-modem definition of the link and the number it dials.
class CGpsModemTabATModem : public CGpsModemTabBase {
 public:
  CGpsModemTabATModem(const QString& receiverName, int type, CSettingsModemBase& host);

  void OnActivate(bool active) override;
  [[nodiscard]] bool Validate() override;
  [[nodiscard]] int Apply() override;
  virtual void FillModemList();

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void ManageDefinitions();
  void EditDefinition();

  QString m_selected;
  QString m_numberToDial;
};

}  // namespace rtk
