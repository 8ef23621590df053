// The instrument's side of the program's wait for a lost link.
#pragma once

#include <chrono>
#include <functional>
#include <utility>

#include <QString>
#include <QTimer>

#include "framework/ui/cancel_dialog.h"
#include "framework/ui/dialog_shared.h"

namespace test {

/// Comes back once the program waits for the link: while the wait for it is in front and `isAway` says that the
/// instrument is away, it takes the wait's title and calls `comeBack`. Looks on the user-interface thread.
class LinkWaitAnswer {
 public:
  LinkWaitAnswer(std::function<bool()> isAway, std::function<void()> comeBack)
      : m_isAway(std::move(isAway)), m_comeBack(std::move(comeBack)) {
    QObject::connect(&m_look, &QTimer::timeout, [this] {
      if (!IsWaiting() || !m_isAway()) return;
      m_title = framework::CDialogCEShared::GetDialogStack().back()->GetWindowText();
      m_comeBack();
    });
    m_look.start(kLook);
  }

  /// The wait for the link is in front.
  [[nodiscard]] static bool IsWaiting() {
    const auto& open = framework::CDialogCEShared::GetDialogStack();
    return !open.empty() && dynamic_cast<const framework::CCancelDialog*>(open.back()) != nullptr;
  }
  /// The title of the last wait that it answered; empty while it answered none.
  [[nodiscard]] const QString& WaitedWith() const { return m_title; }
  void Forget() { m_title.clear(); }

 private:
  static constexpr std::chrono::milliseconds kLook{10};

  std::function<bool()> m_isAway;
  std::function<void()> m_comeBack;
  QTimer m_look;
  QString m_title;
};

}  // namespace test
