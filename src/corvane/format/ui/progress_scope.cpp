/*
 * Lets nested tasks share one cancel dialog, which shows the innermost open scope. Show puts a
 * scope on top of the shared stack; End takes it off and gives the dialog back to the scope
 * beneath, with the text and position that it remembers. A cancel marks all open scopes and
 * empties the stack, so outer tasks learn of it too. The stack holds plain pointers, so a scope
 * must have left it before it is destroyed, and there is no lock, so calls belong on one thread.
 */
#include "corvane/format/progress_scope.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "framework/text/resource_strings.h"
#include "framework/ui/cancel_dialog.h"
#include "framework/ui/window_helpers.h"

namespace corvane {
namespace {

constexpr int kSmallestStepPercent = 5;

// While openScopes has an entry, `dialog` is set: Show adds the scope and then takes the dialog,
// and a reset clears both. IsInnermost is therefore test enough before using it.
struct SharedProgress {
  std::shared_ptr<CCancelDialog> dialog;
  std::vector<ProgressScope*> openScopes;  ///< The innermost is last.
};

SharedProgress g_progress;

}  // namespace

void ProgressScope::SetTitle(const QString& title) {
  m_title = title;
  if (IsInnermost()) g_progress.dialog->SetWindowText(title);
}

void ProgressScope::Show(const QString& text) {
  NoticeCancel();
  if (m_cancelled) return;

  if (m_title.isEmpty() && !g_progress.openScopes.empty()) m_title = g_progress.openScopes.back()->m_title;
  m_text = text;
  m_position = 0;
  // A scope shown again moves to the top and is not listed twice.
  std::erase(g_progress.openScopes, this);
  g_progress.openScopes.push_back(this);
  TakeDialog();
}

void ProgressScope::ShowById(TextId text) {
  Show(LoadResourceString(text));
}

void ProgressScope::SetMessageText(const QString& text) {
  if (g_progress.dialog) g_progress.dialog->SetStatusText(text);
}

void ProgressScope::SetPosition(int percent) {
  if (IsOpen()) NoticeCancel();
  // Asked afresh, because NoticeCancel may just have emptied the stack.
  if (!IsOpen()) return;

  if (IsInnermost()) {
    // From 40, a call with 43 is skipped and does not move m_position, so small steps add up until
    // 45 is drawn. Scopes further out only record their position.
    if (std::abs(percent - m_position) < kSmallestStepPercent) return;
    g_progress.dialog->SetProgress(percent);
  }
  m_position = percent;
}

bool ProgressScope::IsCancelled() {
  if (IsInnermost()) NoticeCancel();
  return m_cancelled;
}

void ProgressScope::End() {
  if (IsOpen()) NoticeCancel();
  // Nothing is erased for a scope that was never shown, has ended or was cancelled, so End can be
  // called again.
  if (std::erase(g_progress.openScopes, this) == 0) return;

  if (g_progress.openScopes.empty()) {
    ResetProgressScopes();
  } else {
    g_progress.openScopes.back()->TakeDialog();
  }
}

bool ProgressScope::IsOpen() const {
  return std::ranges::count(g_progress.openScopes, this) > 0;
}

bool ProgressScope::IsInnermost() const {
  return !g_progress.openScopes.empty() && g_progress.openScopes.back() == this;
}

void ProgressScope::TakeDialog() const {
  auto& dialog = g_progress.dialog;
  // Whether there is a Cancel button is settled when the window is made.
  if (dialog && dialog->IsNoCancel() != m_noCancel) dialog.reset();
  if (!dialog) {
    // The dialog outlives the window in front, so it holds its owner by handle: a closed owner is simply gone.
    dialog = std::make_shared<CCancelDialog>(GetForegroundWindowObject());
    dialog->SetNoCancel(m_noCancel);
    dialog->SetCancelOnKey(!m_noCancel);
    dialog->Create(m_title, m_text);
  }
  dialog->SetWindowText(m_title);
  dialog->SetStatusText(m_text);
  dialog->SetProgress(m_position);
}

void ProgressScope::NoticeCancel() {
  // Held while events run, since one of them may open and end scopes of its own.
  const std::shared_ptr<CCancelDialog> dialog = g_progress.dialog;
  if (!dialog || !dialog->PumpAndCheckClosed()) return;

  // The marks must be set before the reset, which empties this list.
  for (ProgressScope* scope : g_progress.openScopes) scope->m_cancelled = true;
  ResetProgressScopes();
}

void ResetProgressScopes() {
  g_progress.openScopes.clear();
  g_progress.dialog.reset();
}

int ScaleToPercent(int scale, int index, int count) {
  // Avoids dividing by zero. Otherwise scale 100, index 1 and count 3 give 33, and the 64-bit
  // product keeps 100 times 30000000 from overflowing an int.
  if (count == 0) return scale == 0 ? 0 : index;
  return static_cast<int>(qint64{scale} * index / count);
}

}  // namespace corvane
