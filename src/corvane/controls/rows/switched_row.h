#pragma once

#include "corvane/controls/rows/compound_exchange.h"

namespace corvane {

/// A row whose label is a check box. While that is clear, the value can be neither edited nor read.
class SwitchedRow : public CCompoundControl {
 public:
  void SetLabel(const QString& text) override;

  bool m_bChecked;

 protected:
  SwitchedRow(MenuId menu, bool checked);

  /// Exchanges the check box. Call it before the value's exchange.
  void DoDataExchange(CDataExchange& dx) override;
  virtual void OnSwitched() {}
  void OnDestroy() override;

 private:
  void FollowCheckBox();

  std::optional<bool> m_announced;
};

}  // namespace corvane
