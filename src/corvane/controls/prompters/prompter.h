#pragma once

#include "corvane/features/ui/description_rows.h"
#include "framework/ui/dialog.h"

namespace corvane {

enum class PromptKind {
  Text = 0,
  WholeNumber = 1,
  Number = 2,
  FileTitle = 3,  ///< Up to eight characters that can begin a file's name.
  Elevation = 4,  ///< Empty stands for unset.
  Angle = 5,
  Description = 6,
  DescriptionWithoutMenu = 7,
};

/// Asks for one value. Set the prompt and the member of the value's kind, run it, and read that member after OK.
class CPrompter : public CDialogCE {
 public:
  static constexpr DialogId kLayout{20702};
  static constexpr ControlId kValue{3394};

  explicit CPrompter(PromptKind kind);

  QString m_strTitle;
  QString m_strPrompt;
  QString m_strValue;
  int m_nMaxChars = 0;  ///< Of a text; 0 for any length.
  int m_nValue = 0;
  double m_dValue = 0.0;

 protected:
  void OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;

 private:
  PromptKind m_kind;
  CCompoundDescriptionControl m_description;
};

}  // namespace corvane
