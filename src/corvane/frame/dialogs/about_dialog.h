#pragma once

#include "corvane/namespace.h"
#include "framework/ui/dialog.h"

namespace corvane {

/// The product's name and version.
class CAboutDlg : public CDialogCE {
 public:
  CAboutDlg();

 protected:
  void OnInitDialog() override;
};

}  // namespace corvane
