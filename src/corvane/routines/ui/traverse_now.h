#pragma once

#include "corvane/controls/points/point_icons.h"
#include "corvane/controls/rows/point_rows.h"
#include "framework/ui/dialog.h"

namespace corvane {

class CTraverse;

/// Asks which point the instrument moves to for the next traverse station: a point to measure now, or one already
/// measured from a station of the current traverse. Ok gives the entry's name and mode; `kTraverseToListedPoint`
/// gives the listed point's name.
class CTraverseNow : public CDialogCE {
 public:
  static constexpr auto kTraverseToListedPoint = static_cast<DialogResult>(4);

  /// The name and the mode are the caller's, and are written only when the dialog ends with a point.
  CTraverseNow(const CTraverse& traverse, QString& pointName, ExistingPointAction& entryMode, Window* owner = nullptr);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void FillList();
  void EnableTraverseToSelected();
  void AcceptEntry();
  void TraverseToSelected();

  const CTraverse& m_traverse;
  QString& m_callerName;
  ExistingPointAction& m_callerMode;
  QString m_pointName;
  ExistingPointAction m_entryMode;
  CCompoundForesightControl m_pointRow;
  PointIconImages m_icons;
};

}  // namespace corvane
