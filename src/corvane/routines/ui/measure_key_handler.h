#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include <QFlags>

#include "corvane/namespace.h"
#include "framework/ui/dialog.h"

namespace corvane {

/// What a release of a hardware measure key does to a registered screen.
enum class MeasureKey : std::uint8_t {
  First = 0x1,         ///< The first key sends the command.
  SecondTarget = 0x2,  ///< The second key sends it with the second target in use.
  Second = 0x4,        ///< The second key sends it with the target unchanged.
};
using MeasureKeys = QFlags<MeasureKey>;
Q_DECLARE_OPERATORS_FOR_FLAGS(MeasureKeys)

/// Turns a release of the field computer's measure keys into the measuring command of the screen that registered
/// last. A screen registers while it is open, and asks `IsMeasureKeyActive` in its command to tell a key from a tap.
///
/// The press is carried out on the user-interface thread after the key event, so the command runs as if the surveyor
/// had tapped it; a key released while a press is being carried out is refused.
class CMeasureKeyHandler {
 public:
  CMeasureKeyHandler();
  ~CMeasureKeyHandler();
  CMeasureKeyHandler(const CMeasureKeyHandler&) = delete;
  CMeasureKeyHandler& operator=(const CMeasureKeyHandler&) = delete;

  void RegisterDialog(CDialogCE& dialog, ControlId command, MeasureKeys keys);
  /// Removes the dialog's earliest registration.
  void UnregisterDialog(const CDialogCE& dialog);

  [[nodiscard]] bool IsMeasureKeyActive() const;
  [[nodiscard]] bool IsSecondKeyActive() const;

  /// True when the key release was taken for a press.
  bool FilterKeyMessage(const KeyEvent& key);

 private:
  struct Item {
    const CDialogCE* dialog;
    WindowHandle window;
    ControlId command;
    MeasureKeys keys;
  };
  class KeyFilter;

  [[nodiscard]] std::optional<Item> LastItem() const;
  void OnMeasureKey(VirtualKey key);
  void SendWithSecondTarget(const Item& item);

  mutable std::mutex m_lock;
  std::vector<Item> m_items;
  VirtualKey m_key = VirtualKey::None;
  bool m_busy = false;
  std::unique_ptr<KeyFilter> m_filter;
};

/// The one handler, made on the first call.
[[nodiscard]] CMeasureKeyHandler& GetMeasureKeyHandler();

}  // namespace corvane
