#pragma once

#include "corvane/namespace.h"
#include "framework/ui/dialog.h"

namespace corvane {

/// Asks for another name for a file whose name the other data collector cannot take. The name is taken as typed: the
/// sender checks it again.
class CRenameFiletoSend : public CDialogCE {
 public:
  explicit CRenameFiletoSend(Window* owner = nullptr);

  QString m_message;
  QString m_fileName;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
};

}  // namespace corvane
