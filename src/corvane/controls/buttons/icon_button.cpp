/*
 * Shows one icon of a list and lets the user change it in a modal dialog. A click opens
 * CIconButtonDialog, which lists the icons in their stored order, so a tapped row is the index it
 * hands to SetSelection. The base class handles the click after that, and not at all when the
 * dialog ends without Ok.
 */
#include "corvane/controls/buttons/icon_button.h"

#include <QPainter>
#include <QPixmap>

#include "framework/ui/controls/list_ctrl.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{20651};
constexpr ControlId kIcons{2790};

}  // namespace

CIconButton::CIconButton() : CCustomButton(/*showsFocus=*/true, /*flat=*/false) {}

int CIconButton::AddIcon(const QImage& icon) {
  // The icon keeps its proportions inside 32 by 32: one of 64 by 16 becomes 32 by 8.
  m_icons.push_back(icon.scaled(kIconSize, kIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  return GetIconCount() - 1;
}

int CIconButton::SetSelection(int index) {
  // Stored even past the icons: kNone is returned and no icon drawn, until AddIcon has added
  // enough for the index.
  m_selection = index;
  update();
  return index < GetIconCount() ? index : kNone;
}

void CIconButton::OnClicked() {
  CIconButtonDialog icons(*this);
  if (icons.DoModal() != DialogResult::Ok) return;
  update();
  CCustomButton::OnClicked();
}

void CIconButton::DrawContent(QPainter& painter, const QRect& face) {
  if (!isEnabled()) return;
  painter.setBrush(palette().base());
  painter.drawRect(face);
  if (m_selection < 0 || m_selection >= GetIconCount()) return;
  const QImage& icon = GetIcon(m_selection);
  painter.drawImage(face.center() - QPoint(icon.width() / 2, icon.height() / 2), icon);
}

CIconButtonDialog::CIconButtonDialog(CIconButton& button) : CDialogCE(kLayout), m_button(button) {
  ShowCancelButtonOnly();
  OnNotify(kIcons, Notification::ItemClick, [this](const Command& click) { OnIconTapped(click.row); });
}

void CIconButtonDialog::OnInitDialog() {
  CDialogCE::OnInitDialog();
  auto& list = Item<CEasyListCtrl>(kIcons);
  list.setIconSize(QSize(CIconButton::kIconSize, CIconButton::kIconSize));
  list.AddColumn(" ");
  for (int i = 0; i < m_button.GetIconCount(); ++i) {
    list.AddRow({QString()}, {}, list.AddIcon(QIcon(QPixmap::fromImage(m_button.GetIcon(i)))));
  }
}

void CIconButtonDialog::OnIconTapped(int row) {
  if (row < 0) return;
  m_button.SetSelection(row);
  EndDialog(DialogResult::Ok);
}

}  // namespace corvane
