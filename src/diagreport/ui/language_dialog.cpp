/*
 * Gives the controls of a dialog a font that suits the user-interface language, if ChooseUiFont
 * names one.
 */
#include "diagreport/ui/language_dialog.h"

#include <QLocale>

#include "diagreport/language_names.h"
#include "diagreport/ui_font.h"

namespace diagreport {

CLanguageDialog::CLanguageDialog(DialogId layout, Window* owner) : CDialogCEShared(layout, owner) {}

void CLanguageDialog::OnInitDialog() {
  CDialogCEShared::OnInitDialog();
  if (m_uiFont) return;  // once per dialog
  const auto chosen = ChooseUiFont(LanguageIdentifierOf(QLocale::system()), LanguageIdentifierOf(QLocale()));
  if (!chosen) return;
  QFont font = Widget().font();
  // The dialog's own family stays second in the list, as a fallback for characters that the chosen
  // face lacks.
  if (!chosen->faceName.isEmpty()) font.setFamilies({chosen->faceName, font.family()});
  font.setPointSize(chosen->pointSize);
  m_uiFont = font;
  for (Window* child : Descendants()) child->Widget().setFont(*m_uiFont);
}

}  // namespace diagreport
