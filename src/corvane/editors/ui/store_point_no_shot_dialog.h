#pragma once

#include "corvane/features/ui/description_rows.h"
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

  /// Where the description was typed, and whether as feature codes.
  [[nodiscard]] CCompoundSmartDescCtrl& GetDescriptionRow() { return m_descriptionRow; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  CCompoundSmartDescCtrl_Long m_descriptionRow;
};

}  // namespace corvane
