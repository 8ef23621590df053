#pragma once

#include <optional>

#include <QStringList>

#include "corvane/namespace.h"
#include "framework/ui/dialog.h"

namespace corvane {

/// Lets the surveyor choose one of the records that lie under a tap on a map.
class CMapCandidateChooser : public CDialogCE {
 public:
  explicit CMapCandidateChooser(QStringList candidates);

  /// The candidate chosen, once the dialog has ended with OK.
  std::optional<int> m_chosen;

 protected:
  void OnInitDialog() override;
  void OnOK() override;

 private:
  QStringList m_candidates;
};

}  // namespace corvane
