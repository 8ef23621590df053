#pragma once

#include <optional>

#include "corvane/features/ui/description_rows.h"
#include "corvane/settings/settings.h"
#include "framework/ui/dialog.h"

namespace corvane {

class CNewRecordData;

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
  /// The point takes the codes typed in the row, with the attributes entered on OK for a code that draws lines; its
  /// prompt asks for the attributes when such a code was given or the settings of `group` ask for them.
  void GiveCodesTo(CNewRecordData& point, PromptGroup group);
  /// Once the point is stored, codes typed in the row are the ones the rows go on with, as after a measured point; a
  /// description leaves the remembered one as it was.
  void RememberCodesGiven(NextPointNames& names) const;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnOK() override;

 private:
  CCompoundSmartDescCtrl_Long m_descriptionRow;
  KdlFeatureCodeInfoList m_codes;
  bool m_codesDrawLines = false;
  /// What a row that took codes goes on with; none for a description.
  std::optional<QString> m_codesForNextPoint;
};

}  // namespace corvane
