#include "framework/ui/painting/text_fitting.h"

#include <QPainter>
#include <QTextBoundaryFinder>
#include <QWidget>

#include "framework/text/locale_settings.h"

namespace framework {
namespace {

constexpr std::array kCjkCodePages{932, 936, 949};
constexpr int kCyrillicCodePage = 1251;
constexpr int kEllipsisMargin = 2;

/// A word that is wider than a line keeps a line to itself.
QStringList BreakLine(const QString& text, const QFontMetrics& metrics, int width) {
  QStringList lines;
  qsizetype start = 0;
  qsizetype fitting = 0;
  QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
  for (qsizetype end = breaks.toNextBoundary(); end >= 0; end = breaks.toNextBoundary()) {
    if (fitting > start && metrics.horizontalAdvance(text.mid(start, end - start).trimmed()) > width) {
      lines << text.mid(start, fitting - start).trimmed();
      start = fitting;
    }
    fitting = end;
  }
  return lines << text.mid(start);
}

}  // namespace

bool IsCjkCodePage() {
  return std::ranges::count(kCjkCodePages, GetCodePage()) > 0;
}

bool IsCjkOrCyrillicCodePage() {
  return IsCjkCodePage() || GetCodePage() == kCyrillicCodePage;
}

void DrawTextNoPrefix(QPainter& painter, const QString& text, const QRect& area, int flags) {
  painter.drawText(area, flags & ~Qt::TextShowMnemonic, text);
}

void DrawTextLocalized(QPainter& painter, const QString& text, const QRect& area, int flags) {
  painter.drawText(area, flags | Qt::TextShowMnemonic, text);
}

bool WrapTextToWidth(QRect& area, const QFontMetrics& metrics, int flags, QString& text) {
  const QString lineEnd = text.contains("\r\n") ? "\r\n" : "\n";
  const QStringList given = QString(text).replace("\r\n", "\n").split('\n');
  QStringList lines;
  for (const QString& line : given) {
    lines << ((flags & Qt::TextWordWrap) != 0 ? BreakLine(line, metrics, area.width()) : QStringList{line});
  }
  area.setSize(metrics.size(flags & ~Qt::TextWordWrap, lines.join('\n')));
  const bool wrapped = lines.size() > given.size();
  if (wrapped) text = lines.join(lineEnd);
  return wrapped;
}

void FitTextWithEllipsis(QString& text, const QFontMetrics& metrics, const QRect& area) {
  if (metrics.horizontalAdvance(text) <= area.width()) return;
  const QString ellipsis = "...";
  const int available = area.width() - metrics.horizontalAdvance(ellipsis) - kEllipsisMargin;
  while (!text.isEmpty() && (metrics.horizontalAdvance(text) > available || text.back().isHighSurrogate()))
    text.chop(1);
  text += ellipsis;
}

void FitTextToWindow(QString& text, const QWidget& window, const QRect& area) {
  FitTextWithEllipsis(text, window.fontMetrics(), area);
}

}  // namespace framework
