/*
 * Turns a Qt key event into a KeyEvent, finding the key code in a table or, for digits, letters
 * and function keys, by arithmetic, and leaving the target for the caller to fill in.
 */
#include "platform/ui/keys.h"

#include <utility>

#include <QKeyEvent>

namespace platform {
namespace {

// Two Qt keys may share one code. Backtab becomes Tab, and TranslateKey reports shift for it so
// that the direction is not lost.
constexpr std::pair<Qt::Key, VirtualKey> kNamedKeys[] = {
    {Qt::Key_Backspace, VirtualKey::Backspace},
    {Qt::Key_Tab, VirtualKey::Tab},
    {Qt::Key_Backtab, VirtualKey::Tab},
    {Qt::Key_Return, VirtualKey::Enter},
    {Qt::Key_Enter, VirtualKey::Enter},
    {Qt::Key_Shift, VirtualKey::Shift},
    {Qt::Key_Control, VirtualKey::Control},
    {Qt::Key_Alt, VirtualKey::Alt},
    {Qt::Key_Escape, VirtualKey::Escape},
    {Qt::Key_Space, VirtualKey::Space},
    {Qt::Key_PageUp, VirtualKey::PageUp},
    {Qt::Key_PageDown, VirtualKey::PageDown},
    {Qt::Key_End, VirtualKey::End},
    {Qt::Key_Home, VirtualKey::Home},
    {Qt::Key_Left, VirtualKey::Left},
    {Qt::Key_Up, VirtualKey::Up},
    {Qt::Key_Right, VirtualKey::Right},
    {Qt::Key_Down, VirtualKey::Down},
    {Qt::Key_Insert, VirtualKey::Insert},
    {Qt::Key_Delete, VirtualKey::Delete},
};

VirtualKey VirtualKeyOf(int key) {
  for (const auto& [qtKey, virtualKey] : kNamedKeys) {
    if (qtKey == key) return virtualKey;
  }
  // Qt numbers these keys by their characters, capitals for letters, so the value is taken as it
  // is: Key_A is 0x41.
  if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) return VirtualKey{key};
  // F5 lies 4 after F1, which gives 0x70 + 4 = 0x74.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VirtualKey{static_cast<int>(VirtualKey::F1) + key - Qt::Key_F1};
  return VirtualKey::None;
}

}  // namespace

KeyEvent TranslateKey(const QKeyEvent& event) {
  const Qt::KeyboardModifiers modifiers = event.modifiers();
  return {.key = VirtualKeyOf(event.key()),
          .down = event.type() == QEvent::KeyPress,
          .shift = modifiers.testFlag(Qt::ShiftModifier) || event.key() == Qt::Key_Backtab,
          .control = modifiers.testFlag(Qt::ControlModifier),
          .alt = modifiers.testFlag(Qt::AltModifier),
          .repeated = event.isAutoRepeat(),
          .text = event.text()};
}

}  // namespace platform
