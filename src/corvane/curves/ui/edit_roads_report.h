#pragma once

#include <QStringList>

#include "corvane/namespace.h"
#include "framework/ui/dialog.h"

namespace corvane {

/// Lists, a line a row, the problems found while a road was loaded or checked. The list is the caller's, and must
/// outlive the dialog.
class CEditRoadsReport : public CDialogCE {
 public:
  explicit CEditRoadsReport(const QStringList& problems, Window* parent = nullptr);

 protected:
  void OnInitDialog() override;

 private:
  const QStringList& m_problems;
};

}  // namespace corvane
