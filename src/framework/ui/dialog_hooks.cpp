/*
 * Hands out the program's hooks, or a set of do-nothing defaults while none are installed.
 */
#include "framework/ui/dialog_hooks.h"

namespace framework {
namespace {

DialogHooks* g_hooks = nullptr;

}  // namespace

DialogHooks& GetDialogHooks() {
  static DialogHooks defaults;
  return g_hooks ? *g_hooks : defaults;
}

void SetDialogHooks(DialogHooks* hooks) {
  g_hooks = hooks;
}

}  // namespace framework
