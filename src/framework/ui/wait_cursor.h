#pragma once

#include <memory>

#include <QString>

#include "framework/namespace.h"
#include "platform/resource_ids.h"
#include "platform/ui/wait_cursor.h"

namespace framework {

class CCancelDialog;

/// Shows a "please wait" box and the wait cursor for as long as it lives; CWaitCursor shows the cursor alone. On a
/// worker thread, where no widget may be made, there is no box.
class CWaitDialog {
 public:
  explicit CWaitDialog(const QString& text);
  explicit CWaitDialog(TextId text);
  ~CWaitDialog();

  void SetStatusText(const QString& text);
  /// Keeps the box painted during a long wait.
  void Pump();

 private:
  std::unique_ptr<CCancelDialog> m_box;
  CWaitCursor m_cursor;
};

}  // namespace framework
