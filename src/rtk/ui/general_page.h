#pragma once

#include <array>

#include "framework/ui/easy_tab.h"
#include "rtk/namespace.h"

namespace rtk {

class CRtkReceiver;
class CSettingsDlg;

/// Up to five options that the receiver itself defines, each a label and a list of choices.
class CSettingsGeneral : public CEasyTabPage {
 public:
  static constexpr int kRowCount = 5;
  using Values = std::array<int, kRowCount>;

  CSettingsGeneral(const QString& receiverName, CSettingsDlg& dialog);

  /// Hands the values to the receiver, which stores them.
  void Apply();
  [[nodiscard]] const Values& GetValues() const { return m_values; }
  /// Whether the receiver has the option of that row.
  [[nodiscard]] static bool HasRow(const CRtkReceiver& receiver, int row);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  [[nodiscard]] CRtkReceiver* Receiver() const;

  QString m_name;
  Values m_values{};
};

}  // namespace rtk
