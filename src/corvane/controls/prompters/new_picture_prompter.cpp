/*
 * Fills the dialog from the members and the note remembered from the last picture, and checks the
 * name when the dialog is saved. The opener sets the show and enable flags before running it,
 * because they are applied once, as the dialog opens.
 */
#include "corvane/controls/prompters/new_picture_prompter.h"

#include <algorithm>

#include "corvane/controls/pictures/remembered_pictures.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{20854};
constexpr ControlId kPrefix{3383};
constexpr TextId kNameMissing{4944};
constexpr TextId kNameUnusable{5091};
constexpr TextId kDiscardPicture{5471};
constexpr int kMaxNoteLength = 127;
constexpr QStringView kRefusedCharacters = uR"(/\:*?'<>!"|)";

bool IsUsableName(const QString& name) {
  // An empty name passes here; the exchange tests for that separately.
  return std::ranges::none_of(name, [](QChar character) { return kRefusedCharacters.contains(character); });
}

}  // namespace

CNewStillPicturePrompter::CNewStillPicturePrompter(QString prefix, QString name)
    : CDialogCE(kLayout), m_strName(std::move(name)), m_prefix(std::move(prefix)) {
  ShowOkCancelButtons();
}

void CNewStillPicturePrompter::OnInitDialog() {
  // The cut to 127 characters keeps a longer remembered note from failing the length check below.
  m_strNote = RememberedStillPictures().customNote.left(kMaxNoteLength);
  SetDlgItemText(kPrefix, m_prefix);
  ShowDlgItem(kPrefix, !m_prefix.isEmpty());
  ShowDlgItem(kPoint, m_bPointShown);
  EnableDlgItem(kPoint, m_bPointEnabled && m_bPointShown);
  ShowDlgItem(kNote, m_bNoteShown);
  if (m_bNoteShown) SetStartControl(kNote);
  CDialogCE::OnInitDialog();
}

void CNewStillPicturePrompter::DoDataExchange(CDataExchange& dx) {
  DDX_Text(dx, kName, m_strName);
  DDV_MaxChars(dx, m_strName, m_nMaxChars);
  // Trimming serves the test alone: three spaces are refused, while " A1" keeps its leading space.
  if (dx.IsSaving() && m_strName.trimmed().isEmpty()) FailDataExchange(dx, kNameMissing);
  if (dx.IsSaving() && !IsUsableName(m_strName)) FailDataExchange(dx, kNameUnusable);
  DDX_CompoundText(dx, kPoint, m_point, m_strPointName);
  DDX_Text(dx, kNote, m_strNote);
  DDV_MaxChars(dx, m_strNote, kMaxNoteLength);
}

bool CNewStillPicturePrompter::QueryCancel() {
  return MessageBoxByIdType(kDiscardPicture, MessageStyle::YesNo | MessageStyle::SecondIsDefault) == DialogResult::Yes;
}

void CNewStillPicturePrompter::OnDestroy() {
  // The text comes from the control and not from m_strNote, so a note typed before a cancel is
  // remembered too. It must be read before the base class takes the window down.
  RememberedStillPictures().customNote = GetDlgItemText(kNote).trimmed().left(kMaxNoteLength);
  CDialogCE::OnDestroy();
}

}  // namespace corvane
