/*
 * Runs the message box dialog, whose one layout holds the buttons and icons for every style.
 * ChoicesOf lists the buttons of a style with their answers, and the click handlers, the default
 * button, the Escape answer and the stacking all work from that list. The constructor ties the
 * buttons to Answer, OnInitDialog fills in the text, icon and labels, and Answer takes in the tick
 * box before it ends the dialog.
 */
#include "framework/ui/message_box_dialog.h"

#include <QBoxLayout>

#include "branding/branding_info.h"
#include "framework/ui/application_base.h"
#include "platform/resources.h"
#include "platform/ui/controls.h"
#include "platform/ui/theme.h"

namespace framework {
namespace {

constexpr DialogId kLayout{15004};
constexpr ControlId kText{15010};
constexpr ControlId kFirstButton{15011};
constexpr ControlId kSecondButton{15012};
constexpr ControlId kErrorIcon{15013};
constexpr ControlId kQuestionIcon{15014};
constexpr ControlId kWarningIcon{15015};
constexpr ControlId kInformationIcon{15016};
constexpr ControlId kCancelButton{15017};
constexpr ControlId kOkButton{15018};
constexpr ControlId kDoNotShow{15019};
constexpr TextId kRetryLabel{15026};
constexpr TextId kCancelLabel{15027};
constexpr TextId kDoNotShowAgain{15077};

// What the buttons have to themselves in the smallest window.
constexpr int kRoomForButtons = 400;
/// Buttons whose gaps would be this narrow or narrower stand one above the other.
constexpr int kNarrowestGap = 5;

struct Choice {
  ControlId button;
  DialogResult answer;
};

// The order matters: the first entry is the usual default, the second is the default under
// SecondIsDefault, and the last is what Escape answers. The list is never empty, which callers
// rely on when they take its first or last entry.
std::vector<Choice> ChoicesOf(MessageStyle style) {
  using enum DialogResult;
  switch (ButtonsOf(style)) {
    case MessageStyle::OkCancel:
      return {{kOkButton, Ok}, {kCancelButton, Cancel}};
    case MessageStyle::YesNoCancel:
      return {{kFirstButton, Yes}, {kSecondButton, No}, {kCancelButton, Cancel}};
    case MessageStyle::YesNo:
      return {{kFirstButton, Yes}, {kSecondButton, No}};
    case MessageStyle::RetryCancel:
      return {{kFirstButton, Retry}, {kSecondButton, Cancel}};
    default:
      return {{kOkButton, Ok}};
  }
}

/// The text with an empty line below it, unless it ends with a line break of its own.
QString WithRoomBelow(QString text) {
  // With the carriage returns gone, a text ending in "\r\n" is seen to end with a line break and
  // stays as it is, while "Saved" becomes "Saved\n ".
  text.remove('\r');
  if (!text.endsWith('\n')) text += QStringLiteral("\n ");
  return text;
}

MessageStyle IconToShow(MessageStyle style) {
  const MessageStyle buttons = ButtonsOf(style);
  // An icon the caller asked for wins. Without one, RetryCancel returns zero, which matches none
  // of the four icons, so that box shows none.
  if (IconOf(style) != MessageStyle{} || buttons == MessageStyle::RetryCancel) return IconOf(style);
  return buttons == MessageStyle::YesNo || buttons == MessageStyle::YesNoCancel ? MessageStyle::Question
                                                                                : MessageStyle::Information;
}

// A box is captioned with the name of the program that shows it; the field program's is the product's.
QString RunningProgramName() {
  const CWinAppCE* app = CWinAppCE::GetRunning();
  return app ? app->GetAppName() : branding::CHvnBrandingInfo::Instance()->GetAppName();
}

}  // namespace

CMessageBoxCE::CMessageBoxCE(QString text, MessageStyle style, QString yesLabel, QString noLabel)
    : CDialogCEShared(kLayout),
      m_text(std::move(text)),
      m_style(style),
      m_yesLabel(std::move(yesLabel)),
      m_noLabel(std::move(noLabel)) {
  SetLogUsage(false);
  SetWindowText(RunningProgramName());
  // These two take the place of any labels the caller passed, because Retry and Cancel borrow the
  // buttons that otherwise say Yes and No.
  if (ButtonsOf(style) == MessageStyle::RetryCancel) {
    m_yesLabel = LoadResource(kRetryLabel);
    m_noLabel = LoadResource(kCancelLabel);
  }
  for (const Choice& choice : ChoicesOf(style)) OnClick(choice.button, [this, choice] { Answer(choice.answer); });
}

DialogResult CMessageBoxCE::EscapeAnswer(MessageStyle style) {
  return ChoicesOf(style).back().answer;
}

Window* CMessageBoxCE::GetButtonFor(DialogResult answer) const {
  for (const Choice& choice : ChoicesOf(m_style)) {
    if (choice.answer == answer) return GetDlgItem(choice.button);
  }
  return nullptr;
}

Window& CMessageBoxCE::GetDoNotShowBox() const {
  return Item(kDoNotShow);
}

void CMessageBoxCE::DoDataExchange(CDataExchange& dx) {
  DDX_Check(dx, kDoNotShow, m_doNotShow);
}

void CMessageBoxCE::OnInitDialog() {
  CDialogCEShared::OnInitDialog();
  BringToTop();
  SetDlgItemText(kText, WithRoomBelow(m_text));
  ShowIcon();
  ShowButtons();
  ShowDlgItem(kDoNotShow, m_offerDoNotShow);
  if (ChoicesOf(m_style).size() == 1) SetDlgItemText(kDoNotShow, kDoNotShowAgain);
}

// The box is placed in its window only once it is shown, so this waits for that.
void CMessageBoxCE::BringToTop() {
  Defer([this] {
    QWidget* window = Widget().window();
    // Clears only the minimized state, so a maximized window stays maximized.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
  });
}

void CMessageBoxCE::ShowIcon() {
  const MessageStyle icon = IconToShow(m_style);
  ShowDlgItem(kErrorIcon, icon == MessageStyle::Error);
  ShowDlgItem(kQuestionIcon, icon == MessageStyle::Question);
  ShowDlgItem(kWarningIcon, icon == MessageStyle::Warning);
  ShowDlgItem(kInformationIcon, icon == MessageStyle::Information);
}

// Buttons are shown here but none is hidden, so those outside the style depend on the layout to
// start hidden.
void CMessageBoxCE::ShowButtons() {
  if (!m_yesLabel.isEmpty()) SetDlgItemText(kFirstButton, m_yesLabel);
  if (!m_noLabel.isEmpty()) SetDlgItemText(kSecondButton, m_noLabel);
  const std::vector<Choice> choices = ChoicesOf(m_style);
  for (const Choice& choice : choices) ShowDlgItem(choice.button);

  // True when the flag is already in the style, as adding it then changes nothing: 0x104 | 0x100
  // is still 0x104.
  const bool secondIsDefault = (m_style | MessageStyle::SecondIsDefault) == m_style;
  const ControlId defaultButton = choices[secondIsDefault && choices.size() > 1 ? 1 : 0].button;
  SetDefaultButton(defaultButton);
  SetStartControl(defaultButton);
  // Comes after the labels are set, because it measures the buttons with their final text.
  StackButtonsIfTooWide();
}

void CMessageBoxCE::StackButtonsIfTooWide() {
  // Only labels of the caller's own can be too long to stand side by side.
  if (m_yesLabel.isEmpty() && m_noLabel.isEmpty()) return;
  const std::vector<Choice> choices = ChoicesOf(m_style);
  int width = 0;
  for (const Choice& choice : choices) width += Item(choice.button).Widget().sizeHint().width();
  const int gaps = static_cast<int>(choices.size()) + 1;
  // Two buttons have three gaps: a total width of 382 leaves 18 / 3 = 6 and they stay side by
  // side, while 383 leaves 17 / 3 = 5 and they are stacked.
  if ((kRoomForButtons - width) / gaps > kNarrowestGap) return;
  // Turns the whole row by way of the OK button's parent, even in styles that do not show that
  // button, so the layout must keep the buttons together in one QBoxLayout.
  qobject_cast<QBoxLayout*>(Item(kOkButton).Widget().parentWidget()->layout())->setDirection(QBoxLayout::TopToBottom);
}

// Enter answers with the button that the surveyor has moved to, not with the default.
bool CMessageBoxCE::PreTranslateMessage(const KeyEvent& key) {
  auto* button = dynamic_cast<PushButton*>(key.target);
  // Repeats from a key held down, and Enter on anything but a push button, such as the tick box,
  // go to the base class.
  if (!button || !key.IsPress(VirtualKey::Enter) || key.repeated) return CDialogCEShared::PreTranslateMessage(key);
  button->click();
  return true;
}

void CMessageBoxCE::OnOK() {
  // In a style without an OK button this does nothing, and the box stays open.
  if (GetButtonFor(DialogResult::Ok)) Answer(DialogResult::Ok);
}

void CMessageBoxCE::Answer(DialogResult answer) {
  // UpdateData brings the tick into m_doNotShow, which ShowMessageBoxCE reads once DoModal has
  // returned, so it has to come before EndDialog.
  if (UpdateData()) EndDialog(answer);
}

}  // namespace framework
