/*
 * Builds the texts that show which readings are taken, current and still to come, for three
 * reading patterns. Each public function checks its arguments before it composes anything. The two
 * series patterns share helpers that elide long runs, while the group pattern spells out its four
 * readings.
 */
#include "corvane/levelling/reading_order_texts.h"

#include <array>

namespace corvane {
namespace {

const QString kEllipsis = QStringLiteral("...");
const QString kSeparator = QStringLiteral(">");

QString Label(const QString& letter, int index) {
  return letter + QString::number(index);
}

/// The readings of a series before the one at `index`, elided after the first.
QString SeriesBefore(const QString& letter, int index) {
  // For letter B, index 1 gives nothing, index 2 gives "B1" and index 4 gives "B1...".
  if (index <= 1) return {};
  return index == 2 ? Label(letter, 1) : Label(letter, 1) + kEllipsis;
}

/// The readings of a series after the one at `index`, elided before the last.
QString SeriesAfter(const QString& letter, int count, int index) {
  // With a count of 5, index 5 gives nothing, index 4 gives "B5" and index 2 gives "...B5".
  if (index >= count) return {};
  return index == count - 1 ? Label(letter, count) : kEllipsis + Label(letter, count);
}

/// A series with no current reading in it.
QString WholeSeries(const QString& letter, int count) {
  // One or two readings are written in full, as "F1F2"; from three on the middle is elided, as
  // "F1...F5".
  if (count == 1) return Label(letter, 1);
  if (count == 2) return Label(letter, 1) + Label(letter, 2);
  return Label(letter, 1) + kEllipsis + Label(letter, count);
}

}  // namespace

ReadingOrderTexts FormatSingleSeriesOrder(const QString& label, int count, int index) {
  if (label.isEmpty() || count <= 0 || index <= 0 || index > count) return {};
  return {SeriesBefore(label, index), Label(label, index), SeriesAfter(label, count, index)};
}

// The phase not being read appears as a whole series. Backsight 2 of 3 gives "B1", "B2" and
// "B3>F1...F3"; foresight 1 of 3 gives "B1...B3>", "F1" and "...F3".
ReadingOrderTexts FormatTwoPhaseOrder(bool backsightPhase, int count, int index) {
  static const QString kBacksight = QStringLiteral("B");
  static const QString kForesight = QStringLiteral("F");
  if (count <= 0 || index <= 0 || index > count) return {};
  if (backsightPhase) {
    return {SeriesBefore(kBacksight, index), Label(kBacksight, index),
            SeriesAfter(kBacksight, count, index) + kSeparator + WholeSeries(kForesight, count)};
  }
  return {WholeSeries(kBacksight, count) + kSeparator + SeriesBefore(kForesight, index), Label(kForesight, index),
          SeriesAfter(kForesight, count, index)};
}

ReadingOrderTexts FormatBffbOrder(int groups, int reading) {
  static const std::array<QString, 4> kGroup{QStringLiteral("B1"), QStringLiteral("F1"), QStringLiteral("F2"),
                                             QStringLiteral("B2")};
  if (groups <= 0 || reading <= 0 || reading > 4 * groups) return {};
  // Shifted to count from 0 for the division: reading 6 of 2 groups is group 5 / 4 + 1 = 2,
  // position 5 % 4 = 1, so "[ B1>", "F1" and ">F2>B2 ]  2/2".
  const int group = (reading - 1) / 4 + 1;
  const int position = (reading - 1) % 4;  // 0 first backsight ... 3 second backsight
  ReadingOrderTexts texts{QStringLiteral("[ "), kGroup[position], {}};
  for (int taken = 0; taken < position; ++taken) texts.before += kGroup[taken] + kSeparator;
  for (int next = position + 1; next < 4; ++next) texts.after += kSeparator + kGroup[next];
  texts.after += QStringLiteral(" ]  %1/%2").arg(group).arg(groups);
  return texts;
}

}  // namespace corvane
