/*
 * Turns the release of a measure key into the command of the screen that registered last. An event
 * filter on the application sees the release and FilterKeyMessage decides on it at once, but the
 * command is queued, and OnMeasureKey sends it after the key event has returned. m_key holds the
 * key while the command is sent, so the command can ask which key started it. m_busy spans the
 * time from accepting a key to the end of its command. m_lock guards the registrations and m_key
 * and is released before a command is sent, as the command may call back into the handler.
 */
#include "corvane/routines/ui/measure_key_handler.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "corvane/document/job_document.h"
#include "corvane/setup/current_setup.h"
#include "framework/system/device_messages.h"
#include "framework/system/main_window.h"
#include "platform/ui/layer.h"
#include "platform/ui/wait_cursor.h"

namespace corvane {
namespace {

constexpr VirtualKey kFirstKey{0x72};   // F3
constexpr VirtualKey kSecondKey{0x73};  // F4
constexpr VirtualKey kFirstHardwareKey{0xFD};
constexpr VirtualKey kSecondHardwareKey{0xFE};
constexpr int kTargetChanged = 18;

bool IsFirstKey(VirtualKey key) {
  return key == kFirstKey || key == kFirstHardwareKey;
}

bool IsSecondKey(VirtualKey key) {
  return key == kSecondKey || key == kSecondHardwareKey;
}

/// The screen that the window lies on, walking up from it; null when there is none.
const Window* FindScreen(const Window* window) {
  while (window && window->GetParent()) window = window->GetParent();
  return window;
}

void EndAllWaitCursors() {
  // Adjusts by the negated count: with three wait cursors open it passes -3, which brings the
  // count to zero.
  AdjustWaitCursor(-GetWaitCursorCount());
}

}  // namespace

/// Watches every key release of the program, at its first stop.
class CMeasureKeyHandler::KeyFilter : public QObject {
 public:
  explicit KeyFilter(CMeasureKeyHandler& handler) : m_handler(handler) {}

  /// Puts the filter before those installed since, which would give the key to the dialogs first.
  void ComeFirst() { qApp->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyRelease || !watched->isWidgetType()) return false;
    auto* receiver = static_cast<QWidget*>(watched);
    // An unused key travels on to each parent widget; only its first stop counts.
    const QWidget* focus = receiver->window()->focusWidget();
    // Without a focus widget the window itself is the first stop.
    if (receiver != (focus ? focus : receiver->window())) return false;
    const KeyEvent key = TranslateKey(*static_cast<QKeyEvent*>(event));
    // A held key also produces releases through auto-repeat, and these do not count. Returning
    // true keeps the event from going any further.
    return !key.repeated && m_handler.FilterKeyMessage(key);
  }

 private:
  CMeasureKeyHandler& m_handler;
};

CMeasureKeyHandler::CMeasureKeyHandler() : m_filter(std::make_unique<KeyFilter>(*this)) {}

// Defined here, where KeyFilter is a complete type, as the unique_ptr needs for deleting it.
CMeasureKeyHandler::~CMeasureKeyHandler() = default;

void CMeasureKeyHandler::RegisterDialog(CDialogCE& dialog, ControlId command, MeasureKeys keys) {
  // Installing the same filter again moves it ahead of the others, because Qt runs the filter
  // installed last first.
  m_filter->ComeFirst();
  const std::scoped_lock lock(m_lock);
  // The dialog pointer serves only to find the entry again in UnregisterDialog; the window is
  // reached through its handle.
  m_items.push_back({&dialog, dialog.GetHandle(), command, keys});
}

void CMeasureKeyHandler::UnregisterDialog(const CDialogCE& dialog) {
  const std::scoped_lock lock(m_lock);
  const auto found = std::ranges::find(m_items, &dialog, &Item::dialog);
  if (found != m_items.end()) m_items.erase(found);
}

bool CMeasureKeyHandler::IsMeasureKeyActive() const {
  const std::scoped_lock lock(m_lock);
  return IsFirstKey(m_key);
}

bool CMeasureKeyHandler::IsSecondKeyActive() const {
  const std::scoped_lock lock(m_lock);
  return IsSecondKey(m_key);
}

// Gives a copy, so the caller can use the item after the lock is released, even if the list
// changes meanwhile.
std::optional<CMeasureKeyHandler::Item> CMeasureKeyHandler::LastItem() const {
  const std::scoped_lock lock(m_lock);
  return m_items.empty() ? std::nullopt : std::optional(m_items.back());
}

bool CMeasureKeyHandler::FilterKeyMessage(const KeyEvent& key) {
  const std::optional<Item> item = LastItem();
  if (!item || key.down || !(IsFirstKey(key.key) || IsSecondKey(key.key))) return false;
  if (m_busy) {
    PlayFeedbackSound(FeedbackSound::Error);
    return false;
  }
  // Not while a message or another screen lies over the one that registered.
  const Window* screen = FindScreen(Window::FromHandle(item->window));
  if (!screen || !screen->IsWindowVisible() || !screen->IsWindowEnabled() || Layer::FrontWindow() != screen) {
    return false;
  }
  // Set before the call is queued, so a second release that arrives before OnMeasureKey runs is
  // already refused.
  m_busy = true;
  // The filter is the context object, so Qt drops the queued call if the filter is destroyed
  // first.
  QMetaObject::invokeMethod(
      m_filter.get(), [this, pressed = key.key] { OnMeasureKey(pressed); }, Qt::QueuedConnection);
  return true;
}

void CMeasureKeyHandler::OnMeasureKey(VirtualKey key) {
  {
    const std::scoped_lock lock(m_lock);
    m_key = key;
  }
  // Looked up again, because the screen may have closed or another may have registered since the
  // key was accepted.
  const std::optional<Item> item = LastItem();
  Window* dialog = item ? Window::FromHandle(item->window) : nullptr;
  if (dialog && IsFirstKey(key) && item->keys.testFlag(MeasureKey::First)) {
    dialog->SendCommand(item->command);
  } else if (IsSecondKey(key)) {
    // SecondTarget wins when a screen has registered with both second-key flags.
    if (dialog && item->keys.testFlag(MeasureKey::SecondTarget)) {
      SendWithSecondTarget(*item);
    } else if (dialog && item->keys.testFlag(MeasureKey::Second)) {
      dialog->SendCommand(item->command);
    }
    // Runs for the second key even when no screen took the command.
    EndAllWaitCursors();
  }
  // Cleared only after the command, which would otherwise find no key active when it asks.
  const std::scoped_lock lock(m_lock);
  m_key = VirtualKey::None;
  m_busy = false;
}

void CMeasureKeyHandler::SendWithSecondTarget(const Item& item) {
  CurrentSetup* setup = GetJobDocument() ? &GetJobDocument()->GetCurrentSetup() : nullptr;
  if (setup) std::ignore = setup->BeginSecondKeyTarget();  // refused while the backsight's is in use
  if (Window* dialog = Window::FromHandle(item.window)) dialog->SendMessage(InstrumentAutoMessage(), kTargetChanged, 1);
  // The handle is resolved again, since handling the message before may have closed the window.
  if (Window* dialog = Window::FromHandle(item.window)) dialog->SendCommand(item.command);
  if (setup) std::ignore = setup->EndSecondKeyTarget();  // likewise
}

CMeasureKeyHandler& GetMeasureKeyHandler() {
  static CMeasureKeyHandler handler;
  return handler;
}

}  // namespace corvane
