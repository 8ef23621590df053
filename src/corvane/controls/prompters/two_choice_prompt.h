#pragma once

#include "corvane/namespace.h"
#include "framework/ui/dialog_shared.h"

namespace corvane {

/// Two ways on, each with a caption, a sentence that explains it and a button: Yes for the first, No for the second,
/// Cancel from the tool bar. Set the six texts, then run it.
class CGenericYesNoPromptDialog : public CDialogCEShared {
 public:
  static constexpr ControlId kFirstButton{3934};
  static constexpr ControlId kSecondButton{3936};

  explicit CGenericYesNoPromptDialog(Window* parent = nullptr);

  QString m_firstCaption;
  QString m_firstDescription;
  QString m_firstButton;
  QString m_secondCaption;
  QString m_secondDescription;
  QString m_secondButton;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
};

}  // namespace corvane
