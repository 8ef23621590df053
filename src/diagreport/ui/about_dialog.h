#pragma once

#include "diagreport/ui/language_dialog.h"

namespace diagreport {

/// The program's name, its file version and its copyright.
class CAboutDialog : public CLanguageDialog {
 public:
  explicit CAboutDialog(Window* owner = nullptr);

 protected:
  void OnInitDialog() override;
};

}  // namespace diagreport
