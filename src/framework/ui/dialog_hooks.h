#pragma once

#include "framework/namespace.h"
#include "platform/ui/keys.h"

namespace framework {

/// What the dialog bases need of the field program. The defaults are those of a program without instruments.
class DialogHooks {
 public:
  virtual ~DialogHooks() = default;

  /// Whether the survey may use a total station (any mode but GNSS), and its active instrument has a laser pointer.
  [[nodiscard]] virtual bool HasLaserPointer() { return false; }
  [[nodiscard]] virtual bool IsLaserPointerOn() { return false; }
  /// Before switching it on, the program changes from a prism to its reflectorless target.
  virtual void SetLaserPointer(bool /*on*/) {}
  /// Stops the input row, if any, that shows live measurements.
  virtual void StopLiveField() {}
  /// A key was released in a dialog; the program turns a hardware key into its command.
  virtual void OnKeyUp(VirtualKey /*key*/) {}
  /// An arrow key from an edit that routes them; true when the program used it.
  virtual bool OnArrowKey(const KeyEvent& /*key*/) { return false; }
};

[[nodiscard]] DialogHooks& GetDialogHooks();
/// The hooks are borrowed; null goes back to the defaults.
void SetDialogHooks(DialogHooks* hooks);

}  // namespace framework
