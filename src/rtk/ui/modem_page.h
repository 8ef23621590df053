#pragma once

#include <map>
#include <memory>
#include <vector>

#include "framework/ui/easy_tab.h"
#include "rtk/namespace.h"
#include "rtk/receiver_error.h"

namespace rtk {

class CGpsModemTabBase;
class CRtkDataModem;
class CRtkReceiver;
class CSettingsDlg;

/// A page that hosts the settings tabs of the data links. The tabs reach their receiver's link only through it.
class CSettingsModemBase : public CEasyTabPage {
 public:
  using CEasyTabPage::CEasyTabPage;

  /// The settings dialog talks to the receiver.
  [[nodiscard]] virtual bool IsReceiverConnected() const = 0;
  /// The setup type that the link serves.
  [[nodiscard]] virtual int GetSurveyMode() const = 0;
  /// The type of link chosen on the page.
  [[nodiscard]] virtual int GetModemType() const = 0;
  /// Makes the link of that type the one the tabs work on.
  virtual rtkReceiverError ActivateModemType(int type) = 0;
  [[nodiscard]] virtual CRtkDataModem* GetModem() const = 0;
  /// Reads the stored port and line of the chosen type into the receiver.
  virtual bool LoadModemPortSettings() = 0;
  /// Runs the choice of the link again.
  virtual void ReselectModem() = 0;
};

/// The types of link that a page offers a tab for, and the tab.
struct HostedModemTab {
  std::unique_ptr<CGpsModemTabBase> tab;
  std::vector<int> types;
};

/// The receiver's data link: the types of link that suit its setup type, and the settings tab of the one chosen.
/// Choosing a type makes it the receiver's current link at once; OK keeps it and lets the tab store its settings, and
/// Cancel puts back every setting of the links that the page found.
class CSettingsModem : public CSettingsModemBase {
 public:
  CSettingsModem(const QString& receiverName, bool wizard, CSettingsDlg& dialog);
  ~CSettingsModem() override;

  /// Stores the choice and the tab's settings; false keeps the dialog open.
  [[nodiscard]] bool Apply();
  /// False, after telling why, while an external IP modem link has no definition chosen.
  [[nodiscard]] bool CanCancel();
  /// Puts back the link that the receiver had and every setting of its links that the page found.
  void RestoreOnCancel();
  /// Offers the links of the setup type that the survey page now has.
  void RefreshForSurveyMode();

  [[nodiscard]] bool IsReceiverConnected() const override;
  [[nodiscard]] int GetSurveyMode() const override;
  [[nodiscard]] int GetModemType() const override { return m_selectedType; }
  rtkReceiverError ActivateModemType(int type) override;
  [[nodiscard]] CRtkDataModem* GetModem() const override;
  bool LoadModemPortSettings() override;
  void ReselectModem() override { SelectModem(); }

  void OnActivate(bool active) override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  [[nodiscard]] CRtkReceiver* Receiver() const;
  void FillModemList();
  [[nodiscard]] int InitialModemType() const;
  void SelectModem();
  void ShowTabOf(int type);
  void ShowModemIcon();
  [[nodiscard]] CGpsModemTabBase* ActiveTab() const;

  QString m_name;
  bool m_wizard;
  CSettingsDlg& m_dialog;
  CEasyTab m_tabs{TabPresentation::Invisible};
  std::vector<HostedModemTab> m_hosted;
  std::map<int, CGpsModemTabBase*> m_tabOfType;
  int m_selectedType = -1;
  int m_initialType = -1;
  std::map<QString, QString> m_snapshot;
  bool m_activated = false;
};

/// The icon of a type of link, from the bits of what it may be used for.
[[nodiscard]] IconId ModemIconOf(unsigned usage);

/// Whether a link whose usage bits are given suits a setup type; a setup type outside the known ones takes any.
[[nodiscard]] bool ModemSuitsSetupType(unsigned usage, int setupType);

/// The entries of the receiver's section that hold settings of its links.
[[nodiscard]] std::map<QString, QString> SnapshotModemSettings(const CRtkReceiver& receiver);
void RestoreModemSettings(const CRtkReceiver& receiver, const std::map<QString, QString>& snapshot);

}  // namespace rtk
