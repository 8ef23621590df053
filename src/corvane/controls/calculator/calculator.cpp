/*
 * Runs a calculator in the reverse Polish manner: numbers go onto a stack and the operations take
 * them from there. While m_bEntering is set, the entry field is shown and holds a number not yet
 * on the stack; otherwise the keys work on the stack itself. StartEntry opens an entry, TakeEntry
 * reads and pushes it, EndEntry closes it, and ShowStack fills the list anew. Button clicks and
 * the keys caught by PreTranslateMessage lead to the same methods. DoModal starts from the edit
 * field that has the focus and writes the result there on Ok.
 */
#include "corvane/controls/calculator/calculator.h"

#include <algorithm>

#include "corvane/format/number_format.h"
#include "corvane/format/ui/field_checks.h"
#include "corvane/format/ui/plain_fields.h"
#include "framework/angles.h"
#include "framework/system/main_window.h"
#include "framework/text/locale_settings.h"
#include "framework/ui/clipboard.h"
#include "framework/ui/control_logger.h"
#include "framework/ui/controls/easy_edit.h"
#include "framework/ui/controls/list_box.h"
#include "framework/ui/message_box.h"
#include "platform/text/format.h"
#include "platform/text/numbers.h"

namespace corvane {
namespace {

using Operation = CalculatorOperation;

constexpr DialogId kLayout{1914};
constexpr ControlId kDegrees{1146};
constexpr MessageId kMsgRefocus{0xA730};
constexpr TextId kTooFewOperands{2785};

constexpr int kEntryLength = 15;
constexpr double kLargestEntry = 1e10;
constexpr int kResultDecimals = 10;
constexpr int kAngleModes = 3;

const QColor kPurple(128, 0, 128);
const QColor kDarkBlue(0, 0, 128);
const QColor kGreen(0, 128, 0);
const QColor kRed(255, 0, 0);

/// What a key of the calculator does, and the colour of its caption (none keeps the style's).
struct Key {
  ControlId id;
  std::optional<Operation> operation;
  const QColor* colour = nullptr;
};

// The keys that work on the stack; the others are bound one by one.
const std::array kOperationKeys = {
    Key{ControlId{654}, Operation::Add},
    Key{ControlId{653}, Operation::Subtract},
    Key{ControlId{335}, Operation::Multiply},
    Key{ControlId{342}, Operation::Divide},
    Key{ControlId{360}, Operation::Square},
    Key{ControlId{366}, Operation::SquareRoot, &kPurple},
    Key{ControlId{384}, Operation::Reciprocal},
    Key{ControlId{381}, Operation::Power},
    Key{ControlId{1052}, Operation::TenToThePower},
    Key{ControlId{1054}, Operation::EToThePower},
    Key{ControlId{383}, Operation::CommonLogarithm, &kPurple},
    Key{ControlId{377}, Operation::NaturalLogarithm, &kPurple},
    Key{ControlId{655}, Operation::Sine},
    Key{ControlId{657}, Operation::Cosine},
    Key{ControlId{370}, Operation::Tangent},
    Key{ControlId{373}, Operation::ArcSine, &kPurple},
    Key{ControlId{371}, Operation::ArcCosine, &kPurple},
    Key{ControlId{374}, Operation::ArcTangent, &kPurple},
    Key{ControlId{1042}, Operation::DegreesToRadians, &kGreen},
    Key{ControlId{1043}, Operation::RadiansToDegrees, &kDarkBlue},
    Key{ControlId{1155}, Operation::GradsToRadians, &kGreen},
    Key{ControlId{1044}, Operation::RadiansToGrads, &kDarkBlue},
    Key{ControlId{1047}, Operation::RectangularToPolar, &kDarkBlue},
    Key{ControlId{1048}, Operation::PolarToRectangular, &kGreen},
    Key{ControlId{1049}, Operation::DegreesToDms, &kGreen},
    Key{ControlId{1050}, Operation::DmsToDegrees, &kDarkBlue},
    Key{ControlId{1051}, Operation::AddDms, &kDarkBlue},
    Key{ControlId{375}, Operation::SubtractDms, &kGreen},
    Key{ControlId{1046}, Operation::Swap, &kGreen},
};

constexpr ControlId kEnter{350};
constexpr ControlId kChangeSign{658};
constexpr ControlId kPi{372};
constexpr ControlId kDrop{400};
constexpr ControlId kClear{393};
constexpr ControlId kEditTop{1056};
constexpr ControlId kCopy{362};
constexpr ControlId kPaste{402};
constexpr ControlId kPoint{2931};
constexpr ControlId kZero{2930};
constexpr ControlId kOne{2921};

const std::array kOtherKeys = {
    Key{kEnter},
    Key{kChangeSign},
    Key{kPi, {}, &kDarkBlue},
    Key{kDrop, {}, &kGreen},
    Key{kClear, {}, &kRed},
    Key{kEditTop, {}, &kGreen},
    Key{kCopy},
    Key{kPaste},
    Key{kPoint},
    Key{kZero},
    Key{ControlId{2921}},
    Key{ControlId{2922}},
    Key{ControlId{2923}},
    Key{ControlId{2924}},
    Key{ControlId{2925}},
    Key{ControlId{2926}},
    Key{ControlId{2927}},
    Key{ControlId{2928}},
    Key{ControlId{2929}},
};

/// The characters that are typed straight into the entry.
bool IsEntryCharacter(const QString& text) {
  return text.size() == 1 && (text[0].isDigit() || text[0] == u'.');
}

std::optional<Operation> OperationOfCharacter(const QString& text) {
  if (text == "+") return Operation::Add;
  if (text == "-") return Operation::Subtract;
  if (text == "*") return Operation::Multiply;
  if (text == "/") return Operation::Divide;
  return std::nullopt;
}

QString FormatStackValue(double value) {
  // Ten significant digits: one third shows as 0.3333333333. EditTop and Copy use this text too,
  // so they pass on the rounded value.
  return Format("%.10g", value);
}

double ReadStartingValue(const QString& text) {
  return ToDouble(GetLocaleSettings().DelocalizeDecimal(text));
}

}  // namespace

CCalculator::CCalculator(Window* parent) : CDialogCE(kLayout, parent), m_stack(CalculatorStackOfTheRun()) {
  // Clamped to 0 to 2, the places of the three angle modes in the radio group. The destructor
  // writes the choice back for the next calculator.
  m_nAngleMode = std::clamp(CalculatorAngleModeOfTheRun(), 0, kAngleModes - 1);
  BindKeys();
}

CCalculator::CCalculator(double value, Window* parent) : CCalculator(parent) {
  m_dValue = value;
  m_bOfferUse = true;
}

CCalculator::~CCalculator() {
  CalculatorAngleModeOfTheRun() = m_nAngleMode;
}

void CCalculator::BindKeys() {
  // The optional is dereferenced here, so a key in this table must name an operation.
  for (const Key& key : kOperationKeys) {
    OnClick(key.id, [this, operation = *key.operation] { Operate(operation); });
  }
  OnClick(kEnter, &CCalculator::Enter);
  OnClick(kChangeSign, &CCalculator::ChangeSign);
  OnClick(kPi, &CCalculator::EnterPi);
  OnClick(kDrop, &CCalculator::Drop);
  OnClick(kClear, &CCalculator::Clear);
  OnClick(kEditTop, &CCalculator::EditTop);
  OnClick(kCopy, &CCalculator::Copy);
  OnClick(kPaste, &CCalculator::Paste);
  OnClick(kUse, &CCalculator::Use);
  OnClick(kZero, [this] { Type("0"); });
  OnClick(kPoint, [this] { Type("."); });
  for (int digit = 1; digit <= 9; ++digit) {
    // The digit keys have consecutive ids from kOne: digit 5 is 2921 + 5 - 1 = 2925.
    OnClick(ControlId{static_cast<int>(kOne) + digit - 1}, [this, digit] { Type(QString::number(digit)); });
  }
  for (const int mode : {1146, 1033, 1163}) OnClick(ControlId{mode}, &CCalculator::OnAngleMode);
  OnMessage(kMsgRefocus, [this] { RefocusEntry(); });
}

DialogResult CCalculator::DoModal() {
  if (Window* focus = Window::GetFocus(); focus && IsEditControl(focus)) {
    // A handle is kept, not the pointer, since the field could go while the dialog runs;
    // FromHandle is tested for null before the result is written.
    m_target = focus->GetHandle();
    m_bOfferUse = true;
    m_dValue = ReadStartingValue(focus->GetWindowText());
  }
  const DialogResult result = CDialogCE::DoModal();
  if (Window* target = Window::FromHandle(m_target); result == DialogResult::Ok && target) {
    SetWindowTextLogged(*target, GetResultText());
  }
  return result;
}

QString CCalculator::GetResultText() const {
  if (!IsSet(m_dValue)) return {};
  QString text = FormatNumber(m_dValue, kResultDecimals);
  const QString separator = GetLocaleSettings().GetDecimalSeparator();
  // Zeros are trimmed only behind a separator, or 100 would shrink to 1. With a point as
  // separator, 12.5000000000 becomes 12.5, and 3.0000000000 becomes first 3. and then 3.
  if (!separator.isEmpty() && text.contains(separator)) {
    while (text.endsWith(u'0')) text.chop(1);
    if (text.endsWith(separator)) text.chop(1);
  }
  return text;
}

void CCalculator::DoDataExchange(CDataExchange& dx) {
  std::size_t next = 0;
  for (const auto& keys : {std::span<const Key>(kOperationKeys), std::span<const Key>(kOtherKeys)}) {
    // m_buttons is filled in the order of the two tables, and OnInitDialog counts through them in
    // the same order to colour the captions. A key added to either table needs a place in
    // m_buttons.
    for (const Key& key : keys) DDX_Control(dx, key.id, m_buttons[next++]);
  }
  DDX_Radio(dx, kDegrees, m_nAngleMode);
}

void CCalculator::OnInitDialog() {
  CDialogCE::OnInitDialog();
  ShowDlgItem(kUse, m_bOfferUse);
  EntryField().setMaxLength(kEntryLength);
  ShowDlgItem(kEntry, false);
  m_bEntering = false;
  std::size_t next = 0;
  for (const auto& keys : {std::span<const Key>(kOperationKeys), std::span<const Key>(kOtherKeys)}) {
    for (const Key& key : keys) {
      if (key.colour) m_buttons[next].SetTextColor(*key.colour);
      ++next;
    }
  }
  m_stack.Push(m_dValue);
  ShowStack();
}

void CCalculator::OnDialogShown() {
  // Only now has the list its height, which decides how many lines stand above a short stack.
  ShowStack();
}

void CCalculator::OnDestroy() {
  // A number that is keyed and not yet entered is never lost.
  if (m_bEntering) Enter();
  // Taken however the dialog closes; DoModal hands the result to the field on Ok alone.
  m_dValue = m_stack.Top();
  CDialogCE::OnDestroy();
}

CEasyEdit& CCalculator::EntryField() const {
  return Item<CEasyEdit>(kEntry);
}

CEasyListBox& CCalculator::StackList() const {
  return Item<CEasyListBox>(kStack);
}

std::optional<double> CCalculator::ReadEntry() {
  const QString text = EntryField().GetWindowText().trimmed();
  // There are three results: kUnset for nothing typed yet, which is no error, nullopt for text
  // that the exchange refuses, such as a number beyond plus or minus 1e10, and otherwise the
  // number.
  if (text.isEmpty() || text == "-") return kUnset;
  double value = kUnset;
  try {
    CDataExchange dx(*this, /*saving=*/true);
    DDX_TextDouble(dx, kEntry, value);
    DDV_MinMaxDouble(dx, value, -kLargestEntry, kLargestEntry);
  } catch (const DataExchangeFailure&) {
    return std::nullopt;
  }
  return value;
}

void CCalculator::WriteEntry(double value) {
  EntryField().SetWindowText(IsSet(value) ? FormatStackValue(value) : QString());
}

bool CCalculator::TakeEntry() {
  if (!m_bEntering) return true;
  const std::optional<double> value = ReadEntry();
  // A refused entry stays open to be corrected, and false tells Operate and Use to stop.
  if (!value) return false;
  m_stack.Push(*value);
  EndEntry();
  return true;
}

void CCalculator::Operate(CalculatorOperation operation) {
  // The number still in the entry is an operand: with 2 on the stack and 3 keyed, Add first pushes
  // the 3 and then works on both.
  if (!TakeEntry()) return;
  const std::optional<TextId> refused = m_stack.Apply(operation, static_cast<CalculatorAngleMode>(m_nAngleMode));
  ShowStack();
  if (refused) MessageBoxByIdType(*refused, MessageStyle::Error);
}

void CCalculator::Enter() {
  if (m_bEntering) {
    TakeEntry();
  } else if (!m_stack.IsEmpty()) {
    // Without an entry, Enter repeats the top: 2, 5 becomes 2, 5, 5.
    m_stack.Push(m_stack.Top());
    ShowStack();
  }
}

void CCalculator::ChangeSign() {
  if (m_bEntering) {
    const std::optional<double> value = ReadEntry();
    if (!value) return;
    if (IsSet(*value)) WriteEntry(-*value);
    // Posted, not called, so the entry gets the focus back after the click on this key has been
    // handled.
    PostMessage(kMsgRefocus);
  } else if (!m_stack.IsEmpty()) {
    m_stack.Push(-m_stack.Pop());
    ShowStack();
  }
}

void CCalculator::EnterPi() {
  if (m_bEntering) {
    // Pi replaces what was keyed, rounded to ten significant digits; without an entry the stack
    // gets it in full.
    WriteEntry(framework::kPi);
    PostMessage(kMsgRefocus);
  } else {
    m_stack.Push(framework::kPi);
    ShowStack();
  }
}

void CCalculator::Drop() {
  // During an entry the key throws away the entry and leaves the stack alone.
  if (!m_bEntering) m_stack.Pop();
  EndEntry();
  ShowStack();
}

void CCalculator::Clear() {
  m_stack.Clear();
  EndEntry();
  // EndEntry redraws the list just when an entry was open, so the emptied stack needs this call.
  ShowStack();
}

void CCalculator::EditTop() {
  if (m_bEntering) return;
  if (m_stack.IsEmpty()) {
    MessageBoxByIdType(kTooFewOperands, MessageStyle::Error);
    return;
  }
  // The value leaves the stack while it is edited and returns, as the text then reads, when the
  // entry is taken.
  StartEntry(FormatStackValue(m_stack.Pop()));
}

void CCalculator::Copy() {
  if (m_stack.IsEmpty()) {
    PlayFeedbackSound(FeedbackSound::Error);
    return;
  }
  CopyTextToClipboard(FormatStackValue(m_stack.Top()));
}

void CCalculator::Paste() {
  const std::optional<QString> text = GetTextFromClipboard();
  if (!text) {
    PlayFeedbackSound(FeedbackSound::Error);
    return;
  }
  if (text->isEmpty()) return;
  // StartEntry does nothing while an entry is open, so the old one is closed first and the pasted
  // text replaces it.
  EndEntry();
  StartEntry(*text);
}

void CCalculator::Use() {
  if (m_bEntering && !TakeEntry()) return;
  if (Window* target = Window::FromHandle(m_target); target && !m_stack.IsEmpty()) {
    m_dValue = m_stack.Top();
    SetWindowTextLogged(*target, GetResultText());
  }
  EndDialog(DialogResult::Ok);
}

void CCalculator::OnAngleMode() {
  UpdateData();
  PostMessage(kMsgRefocus);
}

void CCalculator::Type(const QString& text) {
  if (m_bEntering) {
    EntryField().insert(text);
  } else {
    StartEntry(text);
  }
}

void CCalculator::StartEntry(const QString& text) {
  if (m_bEntering) return;
  m_bEntering = true;
  ShowDlgItem(kEntry, true);
  EntryField().SetWindowText(text.left(kEntryLength));
  ShowStack();
  RefocusEntry();
}

void CCalculator::EndEntry() {
  if (!m_bEntering) return;
  m_bEntering = false;
  ShowDlgItem(kEntry, false);
  ShowStack();
}

void CCalculator::RefocusEntry() {
  // The posted message can arrive after the entry has ended.
  if (!m_bEntering) return;
  CEasyEdit& entry = EntryField();
  entry.SetFocus();
  // With text selected, the next digit would replace it; from the end it is appended.
  entry.deselect();
  entry.end(false);
}

void CCalculator::ShowStack() {
  CEasyListBox& list = StackList();
  list.setUpdatesEnabled(false);
  list.ResetContent();
  for (const double value : m_stack.Values()) list.AddString(FormatStackValue(value));
  // The top of the stack stands on the last line, with empty lines above a short stack.
  if (list.GetCount() == 0) list.AddString({});
  // The empty line added above gives sizeHintForRow a row to measure, and the max keeps the
  // division from a zero. A view 200 high with lines of 20 shows 10, so three values get seven
  // empty lines over them.
  const int lineHeight = std::max(1, list.sizeHintForRow(0));
  const int visibleLines = list.viewport()->height() / lineHeight;
  while (list.GetCount() < visibleLines) list.InsertString(0, {});
  list.setUpdatesEnabled(true);
  list.scrollToBottom();
}

bool CCalculator::PreTranslateMessage(const KeyEvent& key) {
  if (!key.down) return CDialogCE::PreTranslateMessage(key);
  // Comes before the entry's own keys, so a minus subtracts even in the middle of a number; the
  // sign of an entry is turned with ChangeSign.
  if (const auto operation = OperationOfCharacter(key.text); operation && !key.control) {
    Operate(*operation);
    return true;
  }
  if (IsEntryCharacter(key.text) && !key.control) {
    // With the focus in the entry, the key goes on to the field itself; from anywhere else Type
    // puts the character in.
    if (m_bEntering && key.target == &EntryField()) return CDialogCE::PreTranslateMessage(key);
    Type(key.text);
    return true;
  }
  if (m_bEntering) {
    if (key.key == VirtualKey::Enter) {
      Enter();
      return true;
    }
    // Escape gives up the entry alone; the dialog sees the key when no entry is open.
    if (key.key == VirtualKey::Escape) {
      EndEntry();
      return true;
    }
    return CDialogCE::PreTranslateMessage(key);
  }
  // A held Enter would otherwise keep duplicating the top; the repeats that follow a pushed entry
  // arrive here too.
  if (key.key == VirtualKey::Enter && !key.repeated) {
    Enter();
    return true;
  }
  if (key.control && key.key == VirtualKey{'C'} && !m_stack.IsEmpty()) {
    Copy();
    return true;
  }
  if (key.control && key.key == VirtualKey{'V'}) {
    // Reached without an open entry, since the branch above returns, so StartEntry takes effect.
    // During an entry the key goes to the base class instead.
    if (const std::optional<QString> text = GetTextFromClipboard()) {
      if (!text->isEmpty()) StartEntry(*text);
      return true;
    }
  }
  return CDialogCE::PreTranslateMessage(key);
}

}  // namespace corvane
