#pragma once

#include <QFont>

#include "diagreport/namespace.h"
#include "framework/ui/dialog_shared.h"

namespace diagreport {

/// The base of the program's dialogs. Where the user-interface language needs a script that the system's language does
/// not, it sets a font of that script on all its controls when it is created.
class CLanguageDialog : public framework::CDialogCEShared {
 public:
  explicit CLanguageDialog(DialogId layout, Window* owner = nullptr);

 protected:
  void OnInitDialog() override;

 private:
  std::optional<QFont> m_uiFont;
};

}  // namespace diagreport
