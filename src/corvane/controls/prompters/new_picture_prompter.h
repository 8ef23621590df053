#pragma once

#include "corvane/controls/rows/point_rows.h"

namespace corvane {

/// Asks for the name of a new picture's file, the point that it shows and a note. It touches no file. The note is
/// offered again for the next picture.
class CNewStillPicturePrompter : public CDialogCE {
 public:
  static constexpr ControlId kName{3384};
  static constexpr ControlId kPoint{569};
  static constexpr ControlId kNote{299};

  /// The file's name is the prefix followed by the name.
  CNewStillPicturePrompter(QString prefix, QString name);

  bool QueryCancel() override;

  QString m_strName;
  QString m_strPointName;  ///< May be empty.
  QString m_strNote;
  int m_nMaxChars = 32;
  bool m_bPointEnabled = true;
  bool m_bPointShown = true;
  bool m_bNoteShown = true;

 protected:
  void OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;
  void OnDestroy() override;

 private:
  QString m_prefix;
  CCompoundNullOrExistingPointControl m_point;
};

}  // namespace corvane
