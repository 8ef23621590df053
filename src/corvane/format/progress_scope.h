#pragma once

#include <QString>

#include "corvane/namespace.h"

namespace corvane {

/// Shows the progress of a long operation from Show() until the scope ends. Scopes nest and share one dialog: the
/// innermost drives it, and a cancel stops them all. For the UI thread; every call may let pending events run.
class ProgressScope {
 public:
  ProgressScope() = default;
  ProgressScope(const ProgressScope&) = delete;
  ProgressScope& operator=(const ProgressScope&) = delete;
  ~ProgressScope() { End(); }

  /// For an operation that must not be interrupted. Set it before Show().
  void SetNoCancel(bool noCancel = true) { m_noCancel = noCancel; }
  /// Without a title of its own, a scope keeps that of the scope round it.
  void SetTitle(const QString& title);

  /// Makes this the innermost scope, with its bar at 0.
  void Show(const QString& text);
  void ShowById(TextId text);
  /// Names the present step in the dialog, whichever scope has it. The scope does not keep the text.
  void SetMessageText(const QString& text);
  /// The bar moves in steps of at least five percent.
  void SetPosition(int percent);
  /// Whether the operation must stop. Once true, it stays so.
  [[nodiscard]] bool IsCancelled();
  /// Hands the dialog back to the scope round this one, or closes it.
  void End();

 private:
  [[nodiscard]] bool IsOpen() const;
  [[nodiscard]] bool IsInnermost() const;
  void TakeDialog() const;
  static void NoticeCancel();

  QString m_title;
  QString m_text;
  int m_position = 0;
  bool m_noCancel = false;
  bool m_cancelled = false;
};

/// Closes the dialog and forgets every open scope.
void ResetProgressScopes();

/// `scale` × `index` / `count`, rounded towards zero; called as ScaleToPercent(100, index, count).
[[nodiscard]] int ScaleToPercent(int scale, int index, int count);

}  // namespace corvane
