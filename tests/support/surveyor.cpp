/*
 * Drives real dialogs for tests by installing itself as the framework's modal and menu driver. A
 * test queues what it expects to open; when a dialog opens modally, the driver compares it with
 * the next expectation, runs the matching script, and fails the test on a mismatch or a dialog
 * left open. Actions look a control up below the front window, check that it can be used, work it
 * and let pending events run. Other functions search the screen for cut, blank or unfilled texts
 * and take its picture. An expectation must be queued before the action that opens its dialog.
 */
#include "support/surveyor.h"

#include <qpa/qwindowsysteminterface.h>

#include <set>
#include <typeindex>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QWindow>

#include "framework/system/main_window.h"
#include "framework/ui/control_logger.h"
#include "framework/ui/controls/buttons.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/controls/list_box.h"
#include "framework/ui/controls/list_ctrl.h"
#include "framework/ui/dialog_frame.h"
#include "framework/ui/easy_tab.h"
#include "framework/ui/message_box_dialog.h"
#include "framework/ui/wizard.h"
#include "platform/resources.h"
#include "platform/text/format.h"
#include "platform/ui/controls.h"
#include "platform/ui/layer.h"
#include "platform/ui/menu.h"
#include "platform/ui/wait_cursor.h"

namespace test {
namespace {

using namespace framework;

// A posted message may post another, and a layout may ask its parent for room.
constexpr int kSettlingRounds = 6;
/// How long a picture waits for a window that is still drawing, which a screen that never ends drawing costs.
constexpr int kDrawingWait = 2000;

// One check serves the whole process, whichever Surveyor takes the picture. SetDrawnCheck writes
// through this reference and Picture reads it; while it is empty, pictures do not wait.
std::function<bool(const QWidget&)>& DrawnCheck() {
  static std::function<bool(const QWidget&)> check;
  return check;
}

/// A line edit starts its text this far inside its field.
constexpr int kLineEditMargin = 2;
/// Black on white, the grey of a pixel that a quarter of the text's ink covers.
constexpr int kFaintestInk = 191;
/// The style draws a closed box's icon before its item, with this gap after it.
constexpr int kComboIconGap = 4;

/// Where a drop-down list draws the item that it shows: the field that clips it, and how far into the field the text
/// starts.
struct ComboLabel {
  int fieldWidth = 0;
  int textStart = 0;
};

/// The field beside the arrow as the style lays it out, less an icon; or, where the surveyor types, the field of the
/// line edit.
ComboLabel ComboLabelOf(const QComboBox& combo) {
  if (const QLineEdit* edit = combo.lineEdit()) {
    const QMargins margins = edit->textMargins();
    return {edit->contentsRect().width() - margins.left() - margins.right(), kLineEditMargin};
  }
  // The style computes the field from an option, not from the widget, so the frame, icon and icon
  // size are copied into it by hand; a value left out would give the field of a different box.
  QStyleOptionComboBox option;
  option.initFrom(&combo);
  option.frame = combo.hasFrame();
  option.currentText = combo.currentText();
  option.currentIcon = combo.itemIcon(combo.currentIndex());
  option.iconSize = combo.iconSize();
  option.subControls = QStyle::SC_All;
  const QRect field = combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo);
  // An icon 16 pixels wide makes the text start at 16 + 4 = 20; without an icon it starts at the
  // field's edge.
  return {field.width(), option.currentIcon.isNull() ? 0 : option.iconSize.width() + kComboIconGap};
}

/// The last column that the text visibly inks when drawn from column 0, as the screen draws it: a quarter of a pixel's
/// ink or more. The font's metrics cannot say this: a glyph's ink ends inside its advance, and its bounding box is
/// rounded outwards.
int InkRight(const QString& text, const QFont& font) {
  const QFontMetrics metrics(font);
  // The extra width of one line height leaves room for ink that reaches past the last glyph's
  // advance, as a slanted letter's may; without it such ink would fall outside the image and not
  // be measured.
  QImage image(metrics.horizontalAdvance(text) + metrics.height(), metrics.height(), QImage::Format_Grayscale8);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(QPoint(0, metrics.ascent()), text);
  painter.end();
  // Columns are scanned from the right, so the first one with enough ink is the answer and the
  // scan can stop there.
  for (int x = image.width() - 1; x >= 0; --x) {
    for (int y = 0; y < image.height(); ++y) {
      if (qGray(image.pixel(x, y)) <= kFaintestInk) return x;
    }
  }
  // A text without visible ink, such as spaces, gives -1.
  return -1;
}

/// The item that a visible drop-down list shows, if its field clips any of the text's ink.
std::optional<QString> ComboCutText(const QComboBox& combo) {
  const QString text = combo.currentText();
  if (!combo.isVisible() || text.isEmpty()) return std::nullopt;
  const ComboLabel label = ComboLabelOf(combo);
  // InkRight gives a column, not a width, hence the strict comparison. A field 100 wide has
  // columns 0 to 99: text that starts at 20 and inks up to its column 79 ends at 99 and fits,
  // while one more column is cut.
  if (label.textStart + InkRight(text, combo.font()) < label.fieldWidth) return std::nullopt;
  return text;
}

void Activate(Window& dialog) {
  QWidget* window = dialog.Widget().window();
  if (window->isVisible() && !window->isActiveWindow()) QApplication::setActiveWindow(window);
}

std::string Describe(const ControlPath& control) {
  std::string text = "control";
  for (const ControlId id : control.ids) text += ' ' + std::to_string(static_cast<int>(id));
  return text;
}

std::string Describe(CDialogCEShared& dialog) {
  if (const auto* box = dynamic_cast<CMessageBoxCE*>(&dialog))
    return "the message \"" + box->GetText().toStdString() + '"';
  // A wizard is known by the page in view.
  const auto* wizard = dynamic_cast<const CWizardCE*>(&dialog);
  // A wizard's own layout id stays the same from page to page, so the page's id tells more in a
  // failure.
  const DialogId layout = wizard ? wizard->GetCurrentPageId() : dialog.GetLayoutId();
  return Format("dialog %1 (%2)", layout.number, dialog.GetWindowText()).toStdString();
}

/// A placeholder of a text that should have been filled before it was shown: "%1", "%s", "%.3f".
bool HasUnfilledPlaceholder(const QString& shown) {
  // The lookahead keeps ordinary words from counting: in "5% down" the space passes as a flag and
  // the d as a conversion, but the o after it rules the match out. "%d" at the end of a text or
  // before a space does match.
  static const QRegularExpression kLeftOver(R"(%[1-9]|%[-+ #0-9.]*(?:ll|l|h)?[sdfu](?![a-z]))");
  return shown.contains(kLeftOver);
}

/// A layout's plain button that shows nothing. Buttons of classes of their own draw themselves, and check boxes and
/// radio buttons may take their label from the form.
bool IsBlankButton(const QWidget& widget) {
  // The typeid comparison takes exact classes, so a class derived from one of these is not checked
  // unless it is listed too. Whatever is listed must be a PushButton or derive from it, because
  // the cast below relies on that.
  static const std::set<std::type_index> kPlainButtons{typeid(PushButton), typeid(CCustomButton),
                                                       typeid(CCustomColoredTextButton), typeid(CCustomIconButton),
                                                       typeid(CCustomIconTextButton)};
  if (!kPlainButtons.contains(typeid(widget))) return false;
  const auto& button = static_cast<const PushButton&>(widget);
  return button.text().trimmed().isEmpty() && button.icon().isNull();
}

// Ending the dialog, besides recording the failure, lets the code that opened it go on instead of
// waiting for input that no script will give.
void Refuse(CDialogCEShared& dialog) {
  ADD_FAILURE() << "Nothing expected " << Describe(dialog);
  dialog.EndDialog(DialogResult::Cancel);
}

// A wizard matches by its own layout or by the page in view, so an expectation may name either.
bool Shows(const CDialogCEShared& dialog, DialogId layout) {
  const auto* wizard = dynamic_cast<const CWizardCE*>(&dialog);
  return dialog.GetLayoutId() == layout || (wizard && wizard->GetCurrentPageId() == layout);
}

/// Matches the text with anything in place of its placeholders.
QRegularExpression PatternOf(const QString& text) {
  // The fixed pieces between placeholders are escaped and joined by ".*". "Point %1: %2" splits
  // into "Point ", ": " and an empty piece, and so matches "Point 3: too far". Escaping keeps a
  // question mark or bracket in the wording literal, and the dot option lets a filled-in value
  // contain line breaks. The pattern is not anchored, so text around the wording does not matter.
  static const QRegularExpression kPlaceholder(R"(%%|%[-+ #0-9.*]*(?:I64|ll|l|h)?[a-zA-Z]|%\d(?:%\.)?)");
  QStringList pieces = text.split(kPlaceholder);
  for (QString& piece : pieces) piece = QRegularExpression::escape(piece);
  return QRegularExpression(pieces.join(".*"), QRegularExpression::DotMatchesEverythingOption);
}

/// The nearest descendant with that id, a visible one before any hidden one.
Window* FindBelow(const Window& root, ControlId id) {
  Window* hidden = nullptr;
  std::deque<Window*> waiting(root.Children().begin(), root.Children().end());
  for (; !waiting.empty(); waiting.pop_front()) {
    Window* window = waiting.front();
    if (window->GetDlgCtrlID() == id && window->IsWindowVisible()) return window;
    if (window->GetDlgCtrlID() == id && !hidden) hidden = window;
    // Children join the end of the queue, so one level is searched before the next deeper one. A
    // hidden match does not stop the search, since a visible one may lie further down.
    waiting.insert(waiting.end(), window->Children().begin(), window->Children().end());
  }
  return hidden;
}

/// The window itself or, for a compound row, its first visible part of that class.
template <typename Part>
Part* PartOf(Window* window) {
  // A null window passes through the cast and comes out as null, so callers can hand in the result
  // of a failed lookup. A dialog used as a row is searched for a visible part; another kind of
  // window has to be the part itself.
  if (!window || window->Kind() != WindowKind::Dialog) return dynamic_cast<Part*>(window);
  for (Window* inner : window->Descendants()) {
    if (auto* part = dynamic_cast<Part*>(inner); part && inner->IsWindowVisible()) return part;
  }
  return nullptr;
}

// With the default position QTest clicks the widget's centre. Scrolling comes first, so that a
// control further down a long form is in view when the click arrives.
void Tap(QWidget& widget, QPoint position = {}) {
  ScrollIntoView(widget);
  QTest::mouseClick(&widget, Qt::LeftButton, {}, position);
  Surveyor::Settle();
}

// The row is scrolled into view before its rectangle is read, because scrolling moves it. The
// point is in the viewport's coordinates, so clicks that use it must go to the viewport and not to
// the view.
QPoint RowCenter(QAbstractItemView& view, int row) {
  const QModelIndex index = view.model()->index(row, 0);
  view.scrollTo(index);
  return view.visualRect(index).center();
}

}  // namespace

// Replaces both drivers, including those of a Surveyor that is going away, whose lambdas hold a
// pointer to it.
void RefuseUnexpectedDialogs() {
  CDialogCEShared::SetModalDriver(Refuse);
  SetMenuDriver([](Menu&) {
    ADD_FAILURE() << "Nothing expected a pop-up menu";
    return std::nullopt;
  });
}

Surveyor::Surveyor() {
  CDialogCEShared::SetModalDriver([this](CDialogCEShared& dialog) { Drive(dialog); });
  // Menu choices are used up in the order they were queued. A choice is removed before the menu is
  // searched for it, so one that is absent or disabled fails once and does not spoil the next
  // menu.
  SetMenuDriver([this](Menu& menu) -> std::optional<ControlId> {
    if (m_menuChoices.empty()) {
      ADD_FAILURE() << "Nothing expected a pop-up menu";
      return std::nullopt;
    }
    const ControlId choice = m_menuChoices.front();
    m_menuChoices.pop_front();
    const QAction* item = menu.FindItem(choice);
    if (item && item->isEnabled()) return choice;
    ADD_FAILURE() << "The menu does not offer command " << static_cast<int>(choice);
    return std::nullopt;
  });
}

// Leftover expectations are reported first, then the drivers are replaced, so that no dialog
// opened later calls into a destroyed Surveyor.
Surveyor::~Surveyor() {
  ReportUnmet();
  EXPECT_TRUE(m_menuChoices.empty()) << "An expected menu never opened";
  RefuseUnexpectedDialogs();
}

// Drive hands what a finished script left over to the queue of its caller, so by the end of the
// test the last queue holds everything unmet.
void Surveyor::ReportUnmet() {
  for (const Expectation& unmet : m_expected.back()) ADD_FAILURE() << "Never saw " << unmet.description.toStdString();
}

void Surveyor::Drive(CDialogCEShared& dialog) {
  // Message texts are noted before any matching, so Messages() also lists boxes that nothing
  // expected.
  if (const auto* box = dynamic_cast<CMessageBoxCE*>(&dialog)) m_messages += box->GetText();
  // The search goes from the innermost running script outwards and stops at the first queue that
  // is not empty. Only the front of that queue is tried, so dialogs must open in the order in
  // which they were expected. A mismatch refuses the dialog and leaves the expectation waiting, to
  // be reported later as never seen.
  const auto queue =
      std::find_if(m_expected.rbegin(), m_expected.rend(), [](const auto& waiting) { return !waiting.empty(); });
  if (queue == m_expected.rend() || !queue->front().matches(dialog)) return Refuse(dialog);
  // The script is moved out and its entry removed before the script runs. The emplace_back below
  // invalidates the iterator, so the queue must not be touched through it after that.
  const Script script = std::move(queue->front().script);
  queue->pop_front();

  // Expectations made by the script go into this new queue, ahead of those its callers still wait
  // for.
  m_expected.emplace_back();
  Settle();
  if (m_activateDialogs) {
    Activate(dialog);
    // The field that the window's activation gave the focus to readies itself after the event.
    Settle();
  }
  script();
  Settle();
  // What is still expected may open once this dialog has closed.
  std::deque<Expectation> left = std::move(m_expected.back());
  // Leftovers go to the front of the caller's queue in their own order: with C left here and D
  // waiting there, the caller then waits for C, then D.
  m_expected.pop_back();
  m_expected.back().insert(m_expected.back().begin(), left.begin(), left.end());
  // A script has to end its dialog. If it did not, the dialog is cancelled here so that the modal
  // call returns and the test can finish.
  if (dialog.HasEnded()) return;
  ADD_FAILURE() << "The script left open " << Describe(dialog);
  dialog.EndDialog(DialogResult::Cancel);
}

// Matches this very object by address, so another dialog with the same layout does not take the
// script. Anything queued earlier in the same queue and not yet seen has to open first, or this
// dialog is refused.
DialogResult Surveyor::Run(CDialogCEShared& dialog, Script script) {
  m_expected.back().push_back({Format("dialog %1", dialog.GetLayoutId().number),
                               [&dialog](const CDialogCEShared& opened) { return &opened == &dialog; },
                               std::move(script)});
  return dialog.DoModal();
}

void Surveyor::Expect(DialogId layout, Script script) {
  m_expected.back().push_back({Format("dialog %1", layout.number),
                               [layout](const CDialogCEShared& opened) { return Shows(opened, layout); },
                               std::move(script)});
}

// The wording comes from the resources and becomes a pattern, so the test need not know the values
// filled in. The answer is given by pressing the button, as a script would.
void Surveyor::ExpectMessage(TextId text, DialogResult answer) {
  const QString wording = LoadResource(text);
  const auto matches = [pattern = PatternOf(wording)](const QString& shown) { return shown.contains(pattern); };
  ExpectMessageThat(wording, matches, [this, answer] { Answer(answer); });
}

void Surveyor::ExpectMessage(const QString& words, DialogResult answer) {
  ExpectMessage(words, [this, answer] { Answer(answer); });
}

void Surveyor::ExpectMessage(const QString& words, Script script) {
  ExpectMessageThat(
      words, [words](const QString& shown) { return shown.contains(words); }, std::move(script));
}

// A dialog that is not a message box never matches, whatever its text.
void Surveyor::ExpectMessageThat(const QString& description, std::function<bool(const QString&)> matches,
                                 Script script) {
  const auto isThatMessage = [matches = std::move(matches)](CDialogCEShared& opened) {
    const auto* box = dynamic_cast<CMessageBoxCE*>(&opened);
    return box && matches(box->GetText());
  };
  m_expected.back().push_back({"the message \"" + description + '"', isThatMessage, std::move(script)});
}

// Menus have one queue for all scripts, unlike dialogs, so a nested script's choice waits behind
// those queued before it.
void Surveyor::ExpectMenu(ControlId command) {
  m_menuChoices.push_back(command);
}

// Throws rather than returning null, so callers can use the reference without a check.
Window& Surveyor::Front() const {
  Window* front = Layer::FrontWindow() ? Layer::FrontWindow() : Window::FromHandle(GetMainWindow());
  if (!front) throw std::logic_error("No window is open");
  return *front;
}

// A dialog that has ended but is still in front counts as closed.
bool Surveyor::IsOpen(DialogId layout) const {
  const auto* dialog = dynamic_cast<CDialogCEShared*>(Layer::FrontWindow());
  return dialog && !dialog->HasEnded() && Shows(*dialog, layout);
}

// Each id is looked up below the window found for the id before it, so {kRow, kButton} finds the
// button of that row and not one elsewhere with the same id. Once a step finds nothing, the result
// stays null.
Window* Surveyor::Find(const ControlPath& control) const {
  Window* window = &Front();
  for (const ControlId id : control.ids) window = window ? FindBelow(*window, id) : nullptr;
  return window;
}

// Pending events run first, so that a control which an earlier action is about to show or enable
// is judged in its final state. A null result has already failed the test; callers just return.
Window* Surveyor::Usable(const ControlPath& control) const {
  Settle();
  Window* window = Find(control);
  if (window && window->IsWindowVisible() && window->IsWindowEnabled()) return window;
  ADD_FAILURE() << Describe(control)
                << (!window                     ? " is missing"
                    : window->IsWindowVisible() ? " is disabled"
                                                : " is hidden")
                << " on \"" << Title().toStdString() << '"';
  return nullptr;
}

void Surveyor::Click(const ControlPath& control) {
  if (Window* window = Usable(control)) Tap(window->Widget());
}

void Surveyor::QueueTap(const ControlPath& control) {
  Window* window = Usable(control);
  if (!window) return;
  QWidget& widget = window->Widget();
  QWidget* top = widget.window();
  QWindow* handle = top->windowHandle();
  ASSERT_NE(handle, nullptr) << Describe(control) << " is in no window";
  const QPoint centre = widget.rect().center();
  const QPointF local = widget.mapTo(top, centre);
  const QPointF global = widget.mapToGlobal(centre);
  using Queued = QWindowSystemInterface::AsynchronousDelivery;
  // The fourth argument is the set of buttons held after the event, the fifth the button that
  // changed. The press therefore has the left button in both, and the release has none held.
  // Asynchronous delivery puts both events in the window system's queue instead of handing them
  // over at once.
  QWindowSystemInterface::handleMouseEvent<Queued>(handle, local, global, Qt::LeftButton, Qt::LeftButton,
                                                   QEvent::MouseButtonPress);
  QWindowSystemInterface::handleMouseEvent<Queued>(handle, local, global, Qt::NoButton, Qt::LeftButton,
                                                   QEvent::MouseButtonRelease);
}

QueuedTap::QueuedTap(Surveyor& surveyor, DialogId layout, ControlPath control) {
  constexpr auto kWatchInterval = std::chrono::milliseconds(10);
  // The lambda keeps a reference to the surveyor, which must outlive this object, but its own copy
  // of the control path.
  QObject::connect(&m_watch, &QTimer::timeout, [this, &surveyor, layout, control] {
    if (!surveyor.IsOpen(layout) || platform::IsDiscardingInput()) return;
    // The watch stops before the tap is queued, because QueueTap lets events run while it looks
    // for the control; a timer still running could fire in there and queue a second tap.
    m_watch.stop();
    surveyor.QueueTap(control);
    m_queued = true;
  });
  m_watch.start(kWatchInterval);
}

// The box must be the front window and have a button for this answer; otherwise the assertion
// fails and nothing is pressed.
void Surveyor::Answer(DialogResult answer) {
  const auto* box = dynamic_cast<CMessageBoxCE*>(&Front());
  Window* button = box ? box->GetButtonFor(answer) : nullptr;
  ASSERT_TRUE(button) << "No button gives the answer " << static_cast<int>(answer);
  Tap(button->Widget());
}

void Surveyor::Type(const ControlPath& control, const QString& text) {
  Window* window = Usable(control);
  if (!window) return;
  Window* edit = window->Kind() == WindowKind::ComboBox ? window : PartOf<EditControl>(window);
  ASSERT_TRUE(edit && edit->IsWindowEnabled()) << Describe(control) << " takes no typing";
  edit->SetFocus();
  Settle();
  // Selecting the old text lets the first typed character replace it. An empty text types nothing,
  // so Delete has to clear the field.
  Press(Qt::Key_A, Qt::ControlModifier);
  text.isEmpty() ? Press(Qt::Key_Delete) : TypeText(text);
}

void Surveyor::TypeText(const QString& text) {
  for (const QChar character : text) {
    // The receiver is looked up again for each character, since a key may move the focus or open
    // another dialog.
    QWidget* window = Front().Widget().window();
    // Qt's key codes for letters are those of the capitals, so "a" is sent as Key_A while the
    // event's text stays "a". A line break becomes the Return key.
    const auto key = character == '\n' ? Qt::Key_Return : static_cast<Qt::Key>(character.toUpper().unicode());
    QTest::sendKeyEvent(QTest::Click, window->focusWidget() ? window->focusWidget() : window, key, QString(character),
                        {});
  }
  Settle();
}

void Surveyor::Press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  Settle();
  // The keyboard goes to an open pop-up, such as a combo box's list, as it does for a surveyor.
  QWidget* window = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : Front().Widget().window();
  QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, key, modifiers);
  Settle();
}

void Surveyor::Check(const ControlPath& control, bool checked) {
  // A click toggles, so it is sent only when the state differs; asking for the present state
  // changes nothing.
  if (Usable(control) && IsChecked(control) != checked) Click(control);
}

void Surveyor::Choose(const ControlPath& control, const QString& text) {
  const QStringList entries = Entries(control);
  ASSERT_THAT(entries, testing::Contains(text)) << "in " << Describe(control);
  // When entries repeat, the first one with this text is chosen.
  Choose(control, static_cast<int>(entries.indexOf(text)));
}

void Surveyor::Choose(const ControlPath& control, int index) {
  Window* window = Usable(control);
  if (!window) return;
  if (auto* tabs = dynamic_cast<CEasyTab*>(window)) {
    ASSERT_LT(index, tabs->GetItemCount());
    tabs->TurnTo(index);
  } else if (auto* combo = PartOf<CCustomComboBox>(window)) {
    ASSERT_LT(index, combo->GetCount());
    combo->SetFocus();
    combo->SetCurSel(index);
    // Qt sends this signal when a user picks an entry, not when code sets the index, so it is sent
    // by hand for handlers that listen to it.
    emit combo->activated(index);
  } else {
    auto* view = PartOf<QAbstractItemView>(window);
    ASSERT_TRUE(view && index < view->model()->rowCount()) << Describe(control) << " has no entry " << index;
    // A list row gets a real click, so selection and its handlers run as they do for a user.
    Tap(*view->viewport(), RowCenter(*view, index));
  }
  Settle();
}

void Surveyor::ChooseAlso(const ControlPath& list, int row) {
  auto* view = PartOf<QAbstractItemView>(Usable(list));
  ASSERT_TRUE(view && row < view->model()->rowCount()) << Describe(list) << " has no row " << row;
  // Clicks directly instead of through Tap, which sends no modifier keys.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, RowCenter(*view, row));
  Settle();
}

void Surveyor::DoubleClick(const ControlPath& list, int row) {
  auto* view = PartOf<QAbstractItemView>(Usable(list));
  ASSERT_TRUE(view) << Describe(list) << " is no list";
  const QPoint position = RowCenter(*view, row);
  Tap(*view->viewport(), position);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, position);
  Settle();
}

void Surveyor::CloseWindow() {
  Front().Widget().window()->close();
  Settle();
}

QString Surveyor::Text(const ControlPath& control) const {
  Window* window = Find(control);
  EXPECT_TRUE(window) << Describe(control) << " is missing";
  // The edit inside a compound row is preferred; a control without one gives its own window text.
  // Unlike the actions, this also reads hidden and disabled controls.
  if (const Window* edit = PartOf<EditControl>(window)) return edit->GetWindowText();
  return window ? window->GetWindowText() : QString();
}

QString Surveyor::Tip(const ControlPath& control) const {
  Window* window = Find(control);
  EXPECT_TRUE(window) << Describe(control) << " is missing";
  return window ? window->Widget().toolTip() : QString();
}

bool Surveyor::IsChecked(const ControlPath& control) const {
  const auto* button = PartOf<QAbstractButton>(Find(control));
  EXPECT_TRUE(button) << Describe(control) << " is missing, or cannot be checked";
  return button && button->isChecked();
}

bool Surveyor::IsVisible(const ControlPath& control) const {
  // A missing control counts as not visible and does not fail the test, so a test can check that
  // something is absent.
  return Find(control) && Find(control)->IsWindowVisible();
}

bool Surveyor::IsEnabled(const ControlPath& control) const {
  const Window* window = Find(control);
  EXPECT_TRUE(window) << Describe(control) << " is missing";
  return window && window->IsWindowEnabled();
}

bool Surveyor::HasFocus(const ControlPath& control) const {
  return Find(control) && Find(control)->Contains(Window::GetFocus());
}

QStringList Surveyor::Entries(const ControlPath& control) const {
  QStringList entries;
  Window* window = Find(control);
  if (const auto* tabs = dynamic_cast<CEasyTab*>(window)) {
    for (int index = 0; index < tabs->GetItemCount(); ++index) entries += tabs->GetTitle(index);
    return entries;
  }
  const auto* combo = PartOf<QComboBox>(window);
  const auto* view = PartOf<QAbstractItemView>(window);
  // A combo box's model is taken before a list view's. The texts are those of the first column,
  // which is also what Choose compares with.
  const QAbstractItemModel* model = combo ? combo->model() : view ? view->model() : nullptr;
  EXPECT_TRUE(model) << Describe(control) << " is missing, or has no entries";
  for (int row = 0; model && row < model->rowCount(); ++row) entries += model->index(row, 0).data().toString();
  return entries;
}

QStringList Surveyor::CutTexts() const {
  Settle();
  QStringList texts;
  // Goes through the descendants at any depth. One widget may pass several of the checks below, as
  // each looks for a different way of cutting text.
  for (QWidget* widget : Front().Widget().findChildren<QWidget*>()) {
    const auto* window = dynamic_cast<Window*>(widget);
    if (window && SizeNeededIfCut(*window)) texts += window->GetWindowText();
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
      if (const auto cut = ComboCutText(*combo)) texts += *cut;
    if (const auto* list = dynamic_cast<const CEasyListCtrl*>(widget); list && list->isVisible())
      texts += list->GetCutTexts();
    // A form scrolls down when too tall, but what lies beyond its right edge is cut.
    if (const auto* area = qobject_cast<const QScrollArea*>(widget);
        area && area->isVisible() && area->horizontalScrollBar()->maximum() > 0)
      texts += "the screen's right edge";
  }
  return texts;
}

QStringList Surveyor::MissingTexts() const {
  Settle();
  QStringList missing;
  const QWidget& screen = Front().Widget();
  // A title is demanded of dialogs only; when the main window is in front, an empty one is
  // accepted.
  if (screen.isVisible() && Front().GetWindowText().isEmpty() && dynamic_cast<CDialogCEShared*>(&Front()))
    missing += "the screen's title";
  for (QWidget* widget : screen.findChildren<QWidget*>()) {
    const auto* window = dynamic_cast<Window*>(widget);
    if (!window || !widget->isVisible()) continue;
    const QString text = window->GetWindowText();
    if (HasUnfilledPlaceholder(text)) missing += Format("\"%1\" with a placeholder left", text);
    if (IsBlankButton(*widget)) missing += Format("a button (%1) with neither text nor icon", window->GetDlgCtrlID());
    // Tabs that do not show their titles are skipped, as an empty title is then not seen.
    if (const auto* tabs = dynamic_cast<const CEasyTab*>(window); tabs && tabs->ShowsTitles()) {
      for (int tab = 0; tab < tabs->GetItemCount(); ++tab) {
        if (tabs->GetTitle(tab).trimmed().isEmpty()) missing += Format("tab %1 of %2", tab, tabs->GetDlgCtrlID());
      }
    }
  }
  return missing;
}

void Surveyor::Settle() {
  // Each round returns once nothing is pending and does not wait for timers that are not yet due;
  // what takes time needs WaitUntil.
  for (int round = 0; round < kSettlingRounds; ++round) QCoreApplication::processEvents();
}

bool Surveyor::WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  // Events are served while waiting, so the condition may depend on timers and posted messages.
  const bool held = QTest::qWaitFor(condition, static_cast<int>(limit.count()));
  EXPECT_TRUE(held) << "Waited " << limit.count() << " ms in vain";
  return held;
}

void Surveyor::Resize(QSize size) {
  Front().Widget().window()->resize(size);
  Settle();
}

void Surveyor::SetDrawnCheck(std::function<bool(const QWidget& window)> drawn) {
  // Replaces the check for later pictures in the whole process; an empty function ends the
  // waiting.
  DrawnCheck() = std::move(drawn);
}

QImage Surveyor::Picture(const QString& name) const {
  Settle();
  QWidget& window = *Front().Widget().window();
  if (const auto& drawn = DrawnCheck()) {
    // The result is ignored on purpose: a window that is still drawing after kDrawingWait, 2000
    // ms, is pictured as it is and does not fail the test.
    std::ignore = QTest::qWaitFor([&] { return drawn(window); }, kDrawingWait);
    Settle();
  }
  const QImage picture = window.grab().toImage();
  // The picture is returned in any case. Saving happens when the variable is set, and a folder
  // that cannot be made or a file that cannot be written then fails the test.
  if (const QString folder = qEnvironmentVariable("CORVANE_PICTURES"); !folder.isEmpty()) {
    EXPECT_TRUE(QDir().mkpath(folder) && picture.save(folder + '/' + name + ".png"));
  }
  return picture;
}

}  // namespace test
