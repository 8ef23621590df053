#pragma once

#include "csmanager/namespace.h"
#include "framework/ui/dialog_shared.h"

namespace cscore {
class CVARNUDoc;
}

namespace csmanager {

/// The versions of the program, of the selection library beside it, of the core and of the open database. What
/// cannot be found shows as "?". The document is borrowed and may be null.
class CAboutDlg : public framework::CDialogCEShared {
 public:
  explicit CAboutDlg(const CVARNUDoc* document, Window* parent = nullptr);

  /// The selection library's file beside the program, whose version it shows.
  static QString SelectionLibraryPath();

 protected:
  void OnInitDialog() override;

 private:
  const CVARNUDoc* m_Document;
};

}  // namespace csmanager
