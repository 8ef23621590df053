/*
 * Builds a dialog's window from its layout, shows it, runs it and takes it down. The ways to open
 * one differ in how they attach the window and meet in `BuildAndInitialise`, which makes the frame
 * and calls `OnInitDialog`. `EndDialog` leaves a result: a modal run's loop quits and `DoModal`
 * destroys the window, while a modeless dialog closes a little later. `PostDestroy` undoes the
 * opening. Values, modified marks and commands pass between a dialog and its nested ones by
 * exchange objects and messages.
 */
#include "framework/ui/dialog_shared.h"

#include <algorithm>

#include <QBoxLayout>
#include <QCoreApplication>
#include <QEventLoop>
#include <QScopedValueRollback>
#include <QThread>
#include <QTimer>

#include "framework/system/main_window.h"
#include "framework/system/usage_log.h"
#include "framework/ui/control_logger.h"
#include "framework/ui/controls/control_factory.h"
#include "framework/ui/dialog_frame.h"
#include "framework/ui/dialog_tool_bar.h"
#include "platform/system/clock.h"
#include "platform/ui/layer.h"
#include "platform/ui/layout_node.h"
#include "platform/ui/wait_cursor.h"

namespace framework {
namespace {

using namespace std::chrono_literals;

constexpr auto kPumpInterval = 150ms;
constexpr int kGrowStretch = 1000;

// Ids in this range are commands of menus and tool bars, which a dialog's owners may handle for it.
constexpr ControlId kFirstSharedCommand{0x8000};
constexpr ControlId kLastSharedCommand{0xEFFF};

// Open top-level dialogs, oldest first; nested ones are not entered. `PostDestroy` removes a
// dialog wherever it stands, so they need not close in order.
std::vector<CDialogCEShared*> g_dialogStack;
std::function<void(CDialogCEShared&)> g_modalDriver;

/// A dialog that shows a message as it opens gets its turn once that has been answered.
void DriveInOwnLoop(CDialogCEShared& dialog, int loopLevel) {
  if (dialog.HasEnded()) return;
  // If the dialog's own loop is at level 2, a message shown from it runs at level 3, and as 3 is
  // above 2 this tries again a millisecond later. The timer is tied to the dialog, so destroying
  // the dialog drops the retry.
  if (dialog.thread()->loopLevel() <= loopLevel) return g_modalDriver(dialog);
  QTimer::singleShot(1ms, &dialog, [&dialog, loopLevel] { DriveInOwnLoop(dialog, loopLevel); });
}

Window* MainWindow() {
  return Window::FromHandle(GetMainWindow());
}

bool ChangesData(const Command& command) {
  const WindowKind kind = command.control ? command.control->Kind() : WindowKind::Other;
  switch (command.code) {
    case Notification::Change:
      return true;
    case Notification::Select:
      return kind == WindowKind::ComboBox || kind == WindowKind::ListBox;
    case Notification::Clicked:
      return kind == WindowKind::CheckBox || kind == WindowKind::RadioButton;
    default:
      return false;
  }
}

bool MakesKeyClick(const Command& command) {
  const bool fromCombo = command.control && command.control->Kind() == WindowKind::ComboBox;
  return command.code == Notification::Clicked || command.code == Notification::DropDown ||
         (command.code == Notification::Select && fromCombo);
}

}  // namespace

CDialogCEShared::CDialogCEShared(DialogId layout, Window* owner)
    : Window(this, WindowKind::Dialog),
      m_layoutId(layout),
      m_dialogId(layout),
      m_helpId(layout.number),
      m_owner(owner ? owner->GetHandle() : WindowHandle::None) {
  (new QVBoxLayout(this))->setContentsMargins({});
  BindHandlers();
  BindKeyboardHandlers();
}

CDialogCEShared::~CDialogCEShared() {
  DestroyWindow();
}

void CDialogCEShared::BindHandlers() {
  OnClick(kIdOk, &CDialogCEShared::OnOK);
  OnClick(kIdCancel, &CDialogCEShared::OnCancel);
  // The module tells apart the layouts of the libraries, which number theirs apart from the program's.
  OnClick(kIdHelp, [this] { SendToMainWindow(kMsgHelp, GetHelpId(), m_layoutId.module); });
  OnMessage(kMsgDialogShown, &CDialogCEShared::OnOpened);
  OnMessage(kMsgChildRequest, &CDialogCEShared::OnChildRequest);
  OnMessage(kMsgGetTemplateId, [this] { return m_layoutId.number; });
  OnMessage(kMsgIsValidating, [this] { return m_validating || SendToParent(kMsgIsValidating); });
  // A nested dialog answers with its own mode only during its own exchange; otherwise the question
  // climbs to its parent.
  OnMessage(kMsgValidationMode,
            [this] { return m_validating || !IsChild() ? Param(m_validationMode) : SendToParent(kMsgValidationMode); });
  OnMessage(kMsgIsModified, [this] { return m_modified || AskChildrenModified(); });
  OnMessage(kMsgClearModified, [this] {
    m_modified = false;
    for (Window* child : Children()) child->SendMessage(kMsgClearModified);
  });
}

DialogResult CDialogCEShared::DoModal() {
  if (IsWindow()) return DialogResult::Failed;
  const QScopedValueRollback modal(m_modal, true);
  const CommandScope noCommand(nullptr);
  m_dialogId = {};
  Attach();
  if (!BuildAndInitialise(m_layoutId)) return DialogResult::Failed;
  // `OnInitDialog` may already have ended the dialog, and then no loop is run. The result outlives
  // the window; a run that ended without one, such as when the window was destroyed from
  // elsewhere, counts as Cancel.
  if (!HasEnded()) RunModalLoop();
  DestroyWindow();
  return m_result.value_or(DialogResult::Cancel);
}

void CDialogCEShared::RunModalLoop() {
  const WaitCursorPause pause;
  ShowDialog();
  QEventLoop loop;
  const QScopedValueRollback running(m_loop, &loop);
  const int loopLevel = thread()->loopLevel() + 1;
  if (g_modalDriver) Defer([this, loopLevel] { DriveInOwnLoop(*this, loopLevel); });
  // `quit` has no effect on a loop that has not started, so a dialog that has ended by now must
  // not enter `exec`, where it would go on waiting.
  if (!HasEnded()) loop.exec();
}

bool CDialogCEShared::CreateModeless(DialogId layout) {
  if (!Create(layout, nullptr)) return false;
  if (IsWindow()) ShowDialog();
  return true;
}

bool CDialogCEShared::Create(DialogId layout, Window* parent) {
  if (IsWindow()) return false;
  m_dialogId = layout;
  if (m_helpId == 0) m_helpId = layout.number;
  if (parent) {
    Attach(*parent, ControlId{0});
    setParent(&parent->Widget());
  } else {
    Attach();
  }
  return BuildAndInitialise(layout);
}

bool CDialogCEShared::CreateInPlace(ControlId placeholder, Window& parent) {
  return !IsWindow() && SubclassDlgItem(placeholder, parent) && BuildAndInitialise(m_layoutId);
}

// The window must be attached before this is called, since `IsChild` decides which frame it gets.
// Clearing the last result and the closed mark lets one object be run again.
bool CDialogCEShared::BuildAndInitialise(DialogId layoutId) {
  const LayoutNode* node = LoadDialogLayout(layoutId);
  if (!node) {
    DestroyWindow();
    return false;
  }
  m_result.reset();
  m_closed = false;

  const bool fills = m_toolBarWanted && !node->Flag("box");
  const FrameKind topLevelKind = fills ? FrameKind::Screen : FrameKind::Box;
  const FrameKind childKind = IsPage() ? FrameKind::Page : FrameKind::Inline;
  m_frame =
      new DialogFrame(IsChild() ? childKind : topLevelKind, LayoutBuilder(*this, MakeFrameworkControl).Build(*node));
  layout()->addWidget(m_frame);
  m_frame->show();
  // A title set before the window was built wins over the layout's. It is set again because the
  // frame that shows it exists only now.
  SetWindowText(GetWindowText().isEmpty() ? node->Text("title") : GetWindowText());

  if (!IsChild()) {
    Window* mainWindow = MainWindow();
    const Layer::Fit fit = fills ? Layer::Fit::Fill : Layer::Fit::Center;
    m_layer = new Layer(*this, fit, mainWindow ? &mainWindow->Widget() : nullptr);
    // A box gives up its tool bar here, before `OnInitDialog`, because `FinishInit` goes by this
    // flag when it decides whether to build one.
    m_toolBarWanted = fills;
  }
  OnInitDialog();
  return true;
}

void CDialogCEShared::OnInitDialog() {
  LoadControls();
  FinishInit();
}

void CDialogCEShared::FinishInit() {
  if (m_logUsage) BeginUsageEvent();
  GetControlLogger()->LogDialog(m_layoutId, DialogTrace::Begin);
  if (!IsChild()) {
    SendOpenCloseNotice();
    if (m_toolBarWanted) BuildToolBar();
    EatExcessMessages();
    ClearModified();
    PostMessage(kMsgFocusFirstControl);
    g_dialogStack.push_back(this);
  }
  // Posted after `kMsgFocusFirstControl`, so a start control that `OnOpened` focuses has the last
  // word.
  PostMessage(kMsgDialogShown);
}

void CDialogCEShared::BuildToolBar() {
  m_toolBar = std::make_unique<CDlgToolBar>();
  m_toolBar->Attach(*this, CDlgToolBar::kId);
  m_frame->AddToolBar(*m_toolBar);
  if (m_showOk) {
    AddToolBarButton(kIdOk, IconId{15093}, TextId{15037});
    const auto isDefault = [](const Window* child) {
      const auto* button = dynamic_cast<const PushButton*>(child);
      return button && button->IsDefault();
    };
    GetToolBarButton(kIdOk)->SetDefault(std::ranges::none_of(Children(), isDefault));
  }
  // At most one of these two lines applies, and both buttons send `kIdCancel`. With neither OK nor
  // Cancel shown, the first still gives a way out, unless Escape is disabled.
  if (!m_showOk && !m_showCancel && !m_ignoreEscape) AddToolBarButton(kIdCancel, IconId{15085}, TextId{15039});
  if (m_showCancel) AddToolBarButton(kIdCancel, IconId{15084}, TextId{15034});
  if (m_showSettings) AddToolBarButton(kIdSettings, IconId{15095}, TextId{15038});
  AddToolBarButton(kIdHelp, IconId{15089}, TextId{15036});
  if (m_showStopMeasuring) AddToolBarButton(kIdStopMeasuring, IconId{15086}, TextId{15040});
  if (m_showInstrumentSettings) AddToolBarButton(kIdInstrumentSettings, IconId{15088}, TextId{15041});
}

void CDialogCEShared::ShowDialog() {
  if (!m_layer) return ShowWindow();
  // The covered dialog has to be found before `Open` puts this one in front.
  if (auto* covered = dynamic_cast<CDialogCEShared*>(Layer::FrontWindow()); covered && covered != this) {
    covered->OnActivateDialog(false);
  }
  m_layer->Open();
  OnActivateDialog(true);
}

void CDialogCEShared::OnOpened() {
  if (m_startControl) FocusDlgItem(*std::exchange(m_startControl, std::nullopt));
  for (Window* child : Children()) GetControlLogger()->LogWindow(*child);
  if (!HasEnded()) OnDialogShown();
}

// Does nothing for a nested dialog or without a window. When `OnInitDialog` calls it during a
// modal run there is no loop yet, and `DoModal` finds the result instead.
void CDialogCEShared::EndDialog(DialogResult result) {
  if (IsChild() || !IsWindow()) return;
  m_result = result;
  if (m_loop) m_loop->quit();
  // The handler that ends a modeless dialog may still need its controls.
  if (!m_modal) Defer([this] { Close(); });
}

void CDialogCEShared::Close() {
  if (!IsWindow()) return;
  m_closed = true;
  DestroyWindow();
}

void CDialogCEShared::PostDestroy() {
  if (m_loop) m_loop->quit();
  EndUsageEvent();
  // Without a frame, either building failed or this has already run, so there is nothing left to
  // undo.
  if (!m_frame) return;
  // One of these widgets may be in the middle of the click that closed the dialog.
  if (m_toolBar) m_toolBar.release()->setParent(m_frame);
  layout()->removeWidget(m_frame);
  m_frame->hide();
  std::exchange(m_frame, nullptr)->deleteLater();
  GetControlLogger()->LogDialog(m_layoutId, DialogTrace::End);
  std::erase(g_dialogStack, this);
  if (!m_layer) return;

  // Must be asked while the layer still exists. A dialog that closes beneath another one then
  // activates nobody.
  const bool wasInFront = Layer::FrontWindow() == this;
  delete m_layer;
  SendOpenCloseNotice();
  EatExcessMessages();
  auto* uncovered = dynamic_cast<CDialogCEShared*>(Layer::FrontWindow());
  if (wasInFront && uncovered) uncovered->OnActivateDialog(true);
}

// Long work can call this often. The time of the last pump is shared by all dialogs: after a pump
// at 0 ms, a call at 100 ms skips it and one at 160 ms, past the 150, pumps again. True means that
// `Close` ran and the window is gone.
bool CDialogCEShared::PumpAndCheckClosed() {
  static Clock::time_point lastPump;
  if (IsWindow() && Clock::now() - lastPump > kPumpInterval) {
    PumpDialogMessages();
    lastPump = Clock::now();
  }
  return m_closed && !IsWindow();
}

void CDialogCEShared::PumpDialogMessages() {
  if (IsWindow()) QCoreApplication::processEvents();
}

void CDialogCEShared::PaintNow() {
  if (m_layer) m_layer->PaintNow();
}

void CDialogCEShared::OnOK() {
  if (m_showOk && UpdateData()) EndDialog(DialogResult::Ok);
}

void CDialogCEShared::OnCancel() {
  if (IsChild()) {
    GetParent()->GetTopLevel().SendCommand(kIdCancel);
  } else {
    EndDialog(DialogResult::Cancel);
  }
}

// Closing the window must never confirm what the surveyor could have cancelled.
void CDialogCEShared::OnClose() {
  m_showCancel ? OnCancel() : OnOK();
}

// False when a field fails the exchange. Fields handled before it keep what they received, as
// nothing is rolled back.
bool CDialogCEShared::UpdateData(bool save) {
  if (!IsWindow()) return false;
  try {
    CDataExchange dx(*this, save);
    DoDataExchange(dx);
    return true;
  } catch (const DataExchangeFailure&) {
    return false;
  }
}

// While this runs, controls that ask `kMsgIsValidating` or `kMsgValidationMode` get these values;
// the rollbacks restore the old ones on every way out.
bool CDialogCEShared::UpdateDataWithMode(bool rewrite) {
  const QScopedValueRollback validating(m_validating, true);
  const QScopedValueRollback mode(m_validationMode, rewrite);
  return UpdateData();
}

// Nothing is caught here, so a failure in the nested dialog reaches the `UpdateData` of the outer
// one and fails the whole exchange.
void CDialogCEShared::ExchangeWithin(CDataExchange& outer) {
  CDataExchange dx(*this, outer.IsSaving());
  DoDataExchange(dx);
}

bool CDialogCEShared::IsModified() {
  return IsWindow() ? SendMessage(kMsgIsModified).As<bool>() : m_modified;
}

void CDialogCEShared::ClearModified() {
  m_modified = false;
  SendMessage(kMsgClearModified);
}

bool CDialogCEShared::AskChildrenModified() {
  return std::ranges::any_of(Children(), [](Window* child) { return child->SendMessage(kMsgIsModified).As<bool>(); });
}

Param CDialogCEShared::WindowProc(const Message& message) {
  if (message.id == kMsgSetModified) m_modified = true;
  return Window::WindowProc(message);
}

bool CDialogCEShared::OnCommand(const Command& command) {
  // Noted before the handler runs, so a handler that clears the modified marks has the last word.
  NoteCommand(command);
  return Window::OnCommand(command) || PassCommandUp(command);
}

void CDialogCEShared::NoteCommand(const Command& command) {
  if (ChangesData(command)) m_modified = true;
  if (MakesKeyClick(command)) PlayFeedbackSound(FeedbackSound::KeyClick);
}

bool CDialogCEShared::PassCommandUp(const Command& command) {
  const bool isCommand = command.code == Notification::Clicked || command.code == Notification::HardwareKey;
  // `kIdSettings`, 0xDFFF, lies in the range and goes up; `kIdWizardNext`, 15020 or 0x3AAC, is
  // below 0x8000 and stays here.
  if (!isCommand || command.id < kFirstSharedCommand || command.id > kLastSharedCommand) return false;
  for (Window* outer = GetParent(); outer; outer = outer->GetParent()) {
    auto* dialog = dynamic_cast<CDialogCEShared*>(outer);
    // The qualified call tries only that dialog's own handlers: no second key click, and no second
    // climb from there.
    if (dialog && dialog->Window::OnCommand(command)) return true;
  }
  // The answer of an owner other than the main window is final; an owner that is itself a dialog
  // passes the command further.
  if (Window* owner = FromHandle(m_owner); owner && owner != MainWindow()) return owner->SendCommand(command);
  return MainWindow() && MainWindow()->SendCommand(command);
}

Window* CDialogCEShared::FindOwner() const {
  if (Window* owner = FromHandle(m_owner)) return &owner->GetTopLevel();
  return g_dialogStack.empty() ? MainWindow() : g_dialogStack.back();
}

// `BuildToolBar` reads these flags once, so a call after `FinishInit` adds no button.
void CDialogCEShared::ShowOkCancelButtons() {
  m_showOk = m_showCancel = true;
}

void CDialogCEShared::ShowCancelButton() {
  m_showCancel = true;
}

void CDialogCEShared::ShowCancelButtonOnly() {
  m_showOk = false;
  m_showCancel = true;
}

void CDialogCEShared::ShowCloseButton() {
  m_showCancel = false;
}

void CDialogCEShared::DisableEscape() {
  m_ignoreEscape = true;
  m_showCancel = false;
}

bool CDialogCEShared::AddToolBarButton(ControlId command, IconId icon, TextId label) {
  return m_toolBar && m_toolBar->AddButton(command, icon, label);
}

PushButton* CDialogCEShared::GetToolBarButton(ControlId command) const {
  return m_toolBar ? m_toolBar->GetButton(command) : nullptr;
}

void CDialogCEShared::SetWindowText(const QString& text) {
  Window::SetWindowText(text);
  if (m_frame) m_frame->SetTitle(text);
}

void CDialogCEShared::AddToBox(ControlId box, QWidget& widget, bool grow) {
  auto* boxLayout = qobject_cast<QBoxLayout*>(Item(box).Widget().layout());
  Q_ASSERT_X(boxLayout, "AddToBox", "the control is neither a column nor a row");
  // With two controls and the filler, `count()` is 3 and the widget goes in at 2.
  boxLayout->insertWidget(boxLayout->count() - 1, &widget, grow ? kGrowStretch : 0);  // Before the box's filler.
}

void CDialogCEShared::BeginUsageEvent() {
  if (!m_usageEvent) m_usageEvent = GetTumblerLog()->BeginDialog(m_layoutId.number);
}

void CDialogCEShared::EndUsageEvent() {
  if (m_usageEvent) GetTumblerLog()->EndEvent(std::exchange(m_usageEvent, nullptr));
}

void CDialogCEShared::SendOpenCloseNotice() {
  if (!m_noOpenCloseNotice && AskMainWindow(MainWindowQuestion::WantsScreenNotices))
    SendToMainWindow(kMsgScreenChanged);
}

const std::vector<CDialogCEShared*>& CDialogCEShared::GetDialogStack() {
  return g_dialogStack;
}

void CDialogCEShared::SetModalDriver(std::function<void(CDialogCEShared&)> driver) {
  g_modalDriver = std::move(driver);
}

void DDX_Dialog(CDataExchange& dx, ControlId id, CDialogCEShared& child) {
  // The nested dialog is built at the first exchange and reused by later ones; it needs its window
  // before its own fields can be exchanged.
  if (!child.IsWindow() && !child.CreateInPlace(id, dx.Dialog())) dx.Fail();
  dx.PrepareCtrl(id);
  child.ExchangeWithin(dx);
}

void EatExcessMessages() {
  DiscardPendingInput();
}

}  // namespace framework
