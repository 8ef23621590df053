#pragma once

#include "corvane/controls/clever_edit.h"
#include "framework/ui/dialog.h"

namespace corvane {

/// The name, description and elevation of a point to be stored at its design position after a shot that gave no
/// distance.
class CStorePointNoShotDlg : public CDialogCE {
 public:
  CStorePointNoShotDlg(QString pointName, QString description, double elevation, Window* owner = nullptr);

  QString m_pointName;
  QString m_description;
  double m_elevation;  ///< metres; unset when none was given

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  // TODO(features): the long description row with feature codes, once it exists.
  CCleverEditDescription m_descriptionEdit;
};

}  // namespace corvane
