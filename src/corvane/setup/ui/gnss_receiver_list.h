#pragma once

#include <QStringList>

#include "corvane/namespace.h"
#include "framework/ui/controls/info_bar_control.h"
#include "rtk/records/survey_settings.h"

namespace rtk {
enum class UserSettingsPage;
}  // namespace rtk

namespace corvane {

/// The GNSS receivers registered in the receiver library, one row each with its role, name and connection. A tap makes
/// that receiver the active one; holding a row offers rename, its information and delete. In its generic mode the list
/// offers the library's default receiver in four roles instead, and choosing one sets that receiver up for the role.
/// After it changes the selection it posts a Select command with its id to its parent.
class CGnssReceiversControl : public CInfoBarControl {
 public:
  enum RowCommand {
    kSelect = 1,
    kConnection = 2,
    kSettingsPage0 = 3,
    kSettingsPage1 = 4,
    kSettings = 5,
    kAdd = 6,
    kMenu = 7,
    kGenericRole = 8,
  };

  explicit CGnssReceiversControl(Window& parent, const QString& caption = {});

  /// Set by the embedding screen before `FillList`.
  void SetGenericMode(bool generic) { m_generic = generic; }
  /// Bits of the setup types shown: 1 type 0, 2 type 1, 8 type 2, 64 type 3, 32 type 4, 256 type 5; 0 for all. With
  /// bit 4, the receivers whose stored capabilities have bit 4 instead, whatever their setup type.
  void SetSetupTypeMask(int mask) { m_setupTypeMask = mask; }
  [[nodiscard]] int GetSetupTypeMask() const { return m_setupTypeMask; }
  void AddExcludedName(const QString& name) { m_excluded.append(name); }
  void ClearExcludedNames() { m_excluded.clear(); }
  /// Lists only the receiver or role of that name, and no add row; an empty name lists all again.
  void SetSingleName(const QString& name) { m_singleName = name; }

  void FillList();
  /// Makes the receiver the active one, unless a running logging or correction link that the surveyor keeps stops
  /// it. False when it is refused.
  bool ActivateReceiver(const QString& name);

 protected:
  void OnBarNotify(CInfoBar& bar, int command) override;

 private:
  [[nodiscard]] bool IsShown(const QString& name) const;
  [[nodiscard]] bool IsSetupTypeShown(rtkSetupType setupType) const;
  [[nodiscard]] std::unique_ptr<CInfoBar> MakeReceiverRow(const QString& name);
  /// The last row, which runs the add-receiver wizard.
  [[nodiscard]] std::unique_ptr<CInfoBar> MakeAddRow();
  void AddReceiver();
  /// The receiver's port settings dialog.
  void EditConnection(const QString& name);
  void FillGenericList();
  void ApplyGenericEntry(const QString& role, bool quiet);
  [[nodiscard]] static bool CanSwitchReceiver();
  void SyncActiveSelection();
  bool ReplaceRow(const QString& name, Position position);
  void SelectAndNotify(Position position);
  void ShowRowMenu(CInfoBar& bar);
  /// Runs the receiver's settings on a page, once the receiver is the active one.
  void ShowUserSettings(const CInfoBar& bar, UserSettingsPage page);
  /// Makes the receiver the active one and shows what it reports of itself.
  void ShowReceiverInformation(const QString& name);
  void RenameReceiver(const QString& name);
  void DeleteReceiver(const QString& name);

  bool m_generic = false;
  int m_setupTypeMask = 0;
  QStringList m_excluded;
  QString m_singleName;
};

}  // namespace corvane
