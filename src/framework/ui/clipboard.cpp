#include "framework/ui/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace framework {

void CopyTextToClipboard(const QString& text) {
  QGuiApplication::clipboard()->setText(text);
}

std::optional<QString> GetTextFromClipboard() {
  const QMimeData* contents = QGuiApplication::clipboard()->mimeData();
  return contents && contents->hasText() ? std::optional(contents->text()) : std::nullopt;
}

}  // namespace framework
