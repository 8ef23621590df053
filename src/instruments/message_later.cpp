#include "instruments/message_later.h"

#include <mutex>
#include <set>

#include <QCoreApplication>

namespace instruments {

void ShowMessageLater(TextId text, MessageStyle style) {
  if (!QCoreApplication::instance()) return;
  // An instrument that reports the same thing again while its box is on the screen, or on its way there, is told
  // once: the boxes would otherwise pile up over each other, one for every report.
  static std::mutex mutex;
  static std::set<TextId> shown;
  {
    const std::scoped_lock lock(mutex);
    if (!shown.insert(text).second) return;
  }
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [text, style] {
        // Told later, with no one left to take the answer: the instrument's reports ask nothing.
        (void)MessageBoxByIdType(text, style);
        const std::scoped_lock lock(mutex);
        shown.erase(text);
      },
      Qt::QueuedConnection);
}

}  // namespace instruments
