/*
 * Runs screens over one another and remembers what their rows held. `DoModal` either waits for a
 * result or takes the place of an earlier screen. Both ways can ask the window below for consent,
 * and `PostDestroy` later tells that window it is uncovered. The stack of open dialogs, kept by
 * the base class, settles which screens may be covered or closed. Opening a screen puts back its
 * rows' values, matched by key.
 */
#include "framework/ui/dialog.h"

#include <algorithm>
#include <map>
#include <optional>
#include <typeindex>
#include <unordered_map>

#include "framework/run_memory.h"
#include "framework/system/main_window.h"
#include "framework/ui/dialog_hooks.h"
#include "platform/ui/controls.h"

namespace framework {
namespace {

constexpr DialogId kWizardFrame{15035};
constexpr IconId kInstrumentMenuIcon{15087};
constexpr IconId kLaserOffIcon{15090};
constexpr IconId kLaserOnIcon{15091};
constexpr TextId kInstrumentMenuLabel{15035};
constexpr TextId kLaserLabel{15042};
constexpr int kLaserPointerChanged = 23;

std::vector<WindowHandle> g_appWindows;

/// Which row of its screen a row is: its control id, and which of the rows with that id.
using RowKey = std::pair<ControlId, int>;

/// The keys of a screen's rows, in the order of the rows.
class RowKeys {
 public:
  // The count starts at 0 for each id: ids 100, 200, 100 give {100, 0}, {200, 0}, {100, 1}. Call
  // it for every row, even one with nothing to save, or later rows with that id get the wrong key.
  RowKey Next(ControlId id) { return {id, m_seen[id]++}; }

 private:
  std::map<ControlId, int> m_seen;
};

/// What one row remembers, under its key: a row that remembers nothing in one run (a value handed to the screen)
/// leaves its earlier values in place, and every other row has its own back whatever the others did.
struct RememberedRow {
  RowKey key{};
  PersistentValueList values;
};

std::optional<std::size_t> FindRow(const PersistentValueList& list, const RowKey& key) {
  for (std::size_t at = 0; at < list.size(); ++at) {
    RememberedRow row;
    if (list[at].Read(row) && row.key == key) return at;
  }
  return std::nullopt;
}

IconId LaserIcon() {
  return GetDialogHooks().IsLaserPointerOn() ? kLaserOnIcon : kLaserOffIcon;
}

}  // namespace

CDialogCE::CDialogCE(DialogId layout, Window* owner) : CDialogCEShared(layout, owner) {
  OnClick(kIdLaserPointer, &CDialogCE::ToggleLaserPointer);
  OnMessage(kMsgMayCover, [this] { return CanCloseAll(true); });
  OnMessage(kMsgUncovered, [this] { return CanCloseAll(false); });
  OnMessage(kMsgKeyUp, [this](Param key, Param) { return OnKeyUp(key.As<VirtualKey>()); });
  OnMessage(InstrumentAutoMessage(), &CDialogCE::HandleInstrumentMessage);
  OnMessage(ReceiverAutoMessage(), &CDialogCE::OnReceiverMessage);
}

CDialogCE::~CDialogCE() {
  // With the flag off, `PostDestroy` does not schedule a second deletion. The window has to go
  // here, while this class's overrides still run; from the base destructor they would not.
  m_autoDelete = false;
  DestroyWindow();
}

DialogResult CDialogCE::DoModalChecked() {
  m_modalCheck = true;
  return DoModal();
}

DialogResult CDialogCE::DoModal() {
  m_modalCheck |= IsHardwareKeyCommand();
  m_cancelConfirmed = false;
  const bool replacing = IsReplacingRun();
  const DialogResult result = replacing ? RunReplacing() : RunAndWait();
  // A replacing run that succeeded returns while its screen is still open, so that object must
  // live on. A refused run, or one that was waited for, ends with the deletion, after which no
  // member may be touched.
  const bool livesOn = replacing && result == DialogResult::Ok;
  if (m_autoDelete && !livesOn) delete this;
  return result;
}

DialogResult CDialogCE::RunAndWait() {
  // The copy check comes first, so that a run refused as a duplicate never makes the owner pause
  // or wait for `kMsgUncovered`.
  if (m_modalCheck && IsSecondCopy()) {
    if (!m_quietRefusal) PlayFeedbackSound(FeedbackSound::Error);
    return DialogResult::Cancel;
  }
  if (m_modalCheck && !AskOwnerConsent()) return DialogResult::Cancel;
  return CDialogCEShared::DoModal();
}

DialogResult CDialogCE::RunReplacing() {
  // The old screen must go before consent is asked: a dialog without a named owner asks the top of
  // the stack, which would otherwise be the screen about to close.
  if (!CloseReplacedScreen()) {
    PlayFeedbackSound(FeedbackSound::Error);
    return DialogResult::Cancel;
  }
  return AskOwnerConsent() && CreateModeless(GetLayoutId()) ? DialogResult::Ok : DialogResult::Cancel;
}

bool CDialogCE::IsSecondCopy() const {
  const DialogId id = GetDialogId();
  const auto isSame = [id](const CDialogCEShared* open) { return open->GetDialogId() == id; };
  return id && id != kWizardFrame && std::ranges::any_of(GetDialogStack(), isSame);
}

/// False when a replacing screen lies under another dialog, and so cannot be closed.
bool CDialogCE::CloseReplacedScreen() {
  // Destroying a window takes its dialog off the stack, which moves the loop down. With A
  // replacing, B plain and C replacing on top, C closes, B stops the loop, and A below makes the
  // answer false.
  const auto isReplacing = [](const CDialogCEShared* open) {
    const auto* dialog = dynamic_cast<const CDialogCE*>(open);
    return dialog && dialog->IsReplacingRun();
  };
  while (!GetDialogStack().empty() && isReplacing(GetDialogStack().back())) GetDialogStack().back()->DestroyWindow();
  return std::ranges::none_of(GetDialogStack(), isReplacing);
}

bool CDialogCE::AskOwnerConsent() {
  Window* owner = FindOwner();
  if (owner && !owner->SendMessage(kMsgMayCover)) {
    if (!m_quietRefusal) PlayFeedbackSound(FeedbackSound::Error);
    return false;
  }
  m_consentingOwner = owner ? owner->GetHandle() : WindowHandle::None;
  return true;
}

bool CDialogCE::IsAnyDialogModal() {
  return std::ranges::any_of(GetDialogStack(), [](const CDialogCEShared* open) {
    const auto* dialog = dynamic_cast<const CDialogCE*>(open);
    return dialog && dialog->m_modalCheck;
  });
}

bool CDialogCE::CanCloseAllDialogs() {
  return std::ranges::all_of(GetDialogStack(), [](const CDialogCEShared* open) {
    const auto* dialog = dynamic_cast<const CDialogCE*>(open);
    return dialog && dialog->m_closeWithOthers;
  });
}

bool CDialogCE::IsHardwareKeyCommand() {
  const Command* command = CurrentCommand();
  return !GetDialogStack().empty() && command && !command->control && command->code == Notification::HardwareKey;
}

void CDialogCE::OnInitDialog() {
  const bool hasLaser = !IsChild() && GetDialogHooks().HasLaserPointer();
  if (hasLaser || m_registered) SetAppWindow();
  // These are the base's two steps with the rows' values put back in between: the rows exist after
  // `LoadControls`, and `FinishInit` clears the modified marks, so restored values do not count as
  // changes. It also builds the tool bar that the buttons below need.
  LoadControls();
  RestoreControlStates();
  FinishInit();
  if (IsChild()) return;

  if (AreAllClosableTogether()) AddToolBarButton(kIdInstrumentMenu, kInstrumentMenuIcon, kInstrumentMenuLabel);
  if (hasLaser) AddToolBarButton(kIdLaserPointer, LaserIcon(), kLaserLabel);
  GetDialogHooks().StopLiveField();
}

void CDialogCE::OnCancel() {
  if (IsChild()) return CDialogCEShared::OnCancel();
  // The confirmation holds until the next `DoModal`, so cancelling again before the window goes
  // does not repeat the question.
  if (!m_cancelConfirmed && !QueryCancel()) return;
  m_cancelConfirmed = true;
  CloseDialog(DialogResult::Cancel);
}

void CDialogCE::PostDestroy() {
  CDialogCEShared::PostDestroy();
  // Sent after the base has taken this dialog off the stack, so an owner that asks
  // `AreAllClosableTogether` no longer counts it. The exchange makes the notice go out once for
  // each consent.
  platform::SendMessage(std::exchange(m_consentingOwner, WindowHandle::None), kMsgUncovered);
  if (IsReplacingRun()) deleteLater();
}

void CDialogCE::SetAppWindow(bool registered) {
  m_registered = registered;
  std::erase_if(g_appWindows, [](WindowHandle window) { return !platform::IsWindow(window); });
  if (registered && IsWindow() && std::ranges::count(g_appWindows, GetHandle()) == 0)
    g_appWindows.push_back(GetHandle());
}

std::vector<WindowHandle> CDialogCE::GetAppWindows() {
  std::erase_if(g_appWindows, [](WindowHandle window) { return !platform::IsWindow(window); });
  return g_appWindows;
}

std::vector<CDialogCE*> CDialogCE::ChildDialogs() const {
  std::vector<CDialogCE*> dialogs;
  for (Window* child : Children()) {
    if (auto* dialog = dynamic_cast<CDialogCE*>(child)) dialogs.push_back(dialog);
  }
  return dialogs;
}

void CDialogCE::SaveControlStates() {
  PersistentValueList& list = GetPersistentValueList();
  RowKeys keys;
  for (CDialogCE* row : ChildDialogs()) {
    RememberedRow remembered{.key = keys.Next(row->GetDlgCtrlID())};
    if (!row->SavePersistentValue(remembered.values)) continue;
    // Looked up before `remembered` is moved from. Replacing in place keeps one entry for each
    // key, so the list does not grow with every save.
    const std::optional<std::size_t> at = FindRow(list, remembered.key);
    CPersistObject entry(std::move(remembered));
    if (at) {
      list[*at] = std::move(entry);
    } else {
      list.push_back(std::move(entry));
    }
  }
}

void CDialogCE::RestoreControlStates() {
  const PersistentValueList& list = GetPersistentValueList();
  RowKeys keys;
  for (CDialogCE* row : ChildDialogs()) {
    const RowKey key = keys.Next(row->GetDlgCtrlID());
    RememberedRow remembered;
    const std::optional<std::size_t> at = FindRow(list, key);
    if (!at || !list[*at].Read(remembered) || remembered.values.empty()) continue;
    std::size_t position = 0;
    row->RestorePersistentValue(remembered.values, position);
  }
}

PersistentValueList& CDialogCE::GetPersistentValueList() {
  // One list for each kind of screen: the rows of one screen are not to take the values left by another's.
  static RunMemory<std::unordered_map<std::type_index, PersistentValueList>> lists;
  // The dynamic type is the key, so all screens of one class share a list. References into an
  // `unordered_map` survive insertions, so one screen may hold its list while another kind adds
  // its own.
  return (*lists)[std::type_index(typeid(*this))];
}

bool CDialogCE::IsTabStop(Window& window) const {
  // A compound control that has stops of its own is entered through those.
  const auto hasOwnStops = [&] { return std::ranges::any_of(window.Descendants(), &Window::HasTabStop); };
  return CDialogCEShared::IsTabStop(window) || (window.SendMessage(kMsgIsTabStop) && !hasOwnStops());
}

bool CDialogCE::PreTranslateMessage(const KeyEvent& key) {
  if (key.down) return CDialogCEShared::PreTranslateMessage(key);
  // A key held down repeats its releases; dropping those lets a hardware key's command run once,
  // at the real release.
  if (key.repeated) return false;
  // Buttons and check boxes act when the space bar comes up, so that release must reach them.
  if (key.key == VirtualKey::Space && IsButtonControl(key.target)) return false;
  return OnKeyUp(key.key);
}

bool CDialogCE::OnKeyUp(VirtualKey key) {
  GetDialogHooks().OnKeyUp(key);
  return true;
}

void CDialogCE::ToggleLaserPointer() {
  DialogHooks& hooks = GetDialogHooks();
  // The icon is not changed here: it follows in `HandleInstrumentMessage`, once the change is
  // reported.
  if (hooks.HasLaserPointer()) hooks.SetLaserPointer(!hooks.IsLaserPointerOn());
}

bool CDialogCE::HandleInstrumentMessage(Param code, Param lParam) {
  PushButton* laser = GetToolBarButton(kIdLaserPointer);
  if (laser && code == Param(kLaserPointerChanged)) laser->SetIconId(LaserIcon());
  return OnInstrumentMessage(code, lParam);
}

}  // namespace framework
