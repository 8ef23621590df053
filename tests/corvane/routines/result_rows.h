#pragma once

#include <memory>
#include <stdexcept>

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QScrollBar>
#include <QStringList>
#include <QTest>
#include <QWheelEvent>

#include "support/surveyor.h"

namespace corvane {

/// The rows of a result list on the screen in front, as label, value and unit, each joined by a bar.
inline QStringList ResultRows(const test::Surveyor& surveyor, ControlId list) {
  test::Surveyor::Settle();
  const auto* view = dynamic_cast<const QAbstractItemView*>(surveyor.Find(list));
  EXPECT_TRUE(view);
  QStringList rows;
  for (int row = 0; view && row < view->model()->rowCount(); ++row) {
    QStringList cells;
    for (int column = 0; column < view->model()->columnCount(); ++column)
      cells += view->model()->index(row, column).data().toString().trimmed();
    rows += cells.join('|');
  }
  return rows;
}

/// The result list on the screen in front.
inline QAbstractItemView& ResultList(const test::Surveyor& surveyor, ControlId id) {
  auto* view = dynamic_cast<QAbstractItemView*>(surveyor.Find(id));
  if (!view) throw std::runtime_error("no list");
  return *view;
}

/// Scrolls the list as a surveyor does, and leaves what the list has not yet handled pending: a turn of the wheel, a
/// drag of a finger that goes on by itself, a drag of the scroll bar and keys.
inline void ScrollResultList(QAbstractItemView& list, QPointingDevice& finger, int round) {
  QWidget& rows = *list.viewport();
  const QPoint middle = rows.rect().center();
  const QPoint up = middle - QPoint(0, rows.height() / 3);
  for (const int notches : {-3, 3, -1}) {
    QCoreApplication::postEvent(&rows, new QWheelEvent(middle, rows.mapToGlobal(middle), {}, QPoint(0, 120 * notches),
                                                       Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false));
  }
  // A finger lands where the window shows the list, so it drags the list only while its page is in front; on the page
  // before it, it would take whatever control lies there.
  if (rows.isVisible()) {
    QTest::touchEvent(&rows, &finger).press(0, middle);
    for (int step = 1; step <= 4; ++step) {
      QTest::qWait(10);
      QTest::touchEvent(&rows, &finger).move(0, middle + (up - middle) * step / 4);
    }
    QTest::touchEvent(&rows, &finger).release(0, up);
  }
  QTest::mousePress(&rows, Qt::LeftButton, {}, middle);
  QTest::mouseMove(&rows, up);
  QTest::mouseRelease(&rows, Qt::LeftButton, {}, up);
  if (QScrollBar* bar = list.verticalScrollBar(); bar->isVisible()) {
    const QPoint top(bar->width() / 2, bar->height() / 8);
    QTest::mousePress(bar, Qt::LeftButton, {}, top);
    QTest::mouseMove(bar, top + QPoint(0, bar->height() / 2));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, top + QPoint(0, bar->height() / 2));
  }
  list.setFocus();
  for (const Qt::Key key : {Qt::Key_End, Qt::Key_PageUp, Qt::Key_Down, Qt::Key_Home, Qt::Key_PageDown})
    QTest::keyClick(&list, key);
  if (round % 2) QCoreApplication::processEvents();
}

/// At 900 by 700 and at 480 by 560, goes back a page and forward again onto the list's page, round after round, while
/// the list is scrolled every way and a drag held past its edge goes on scrolling it. The list, rebuilt on each
/// arrival, shows the same rows throughout.
inline void ScrollWhileTheWizardRebuilds(test::Surveyor& surveyor, ControlId id, int rounds) {
  const std::unique_ptr<QPointingDevice> finger(QTest::createTouchDevice());
  const QStringList shown = ResultRows(surveyor, id);
  for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
    surveyor.Resize(size);
    ASSERT_GT(ResultList(surveyor, id).verticalScrollBar()->maximum(), 0) << "The list does not scroll";
    for (int round = 0; round < rounds; ++round) {
      SCOPED_TRACE(round);
      ScrollResultList(ResultList(surveyor, id), *finger, round);
      QWidget& rows = *ResultList(surveyor, id).viewport();
      QTest::mousePress(&rows, Qt::LeftButton, {}, rows.rect().center());
      QTest::mouseMove(&rows, {rows.width() / 2, round % 2 ? rows.height() + 20 : -20});
      QTest::qWait(60);
      surveyor.Back();
      ScrollResultList(ResultList(surveyor, id), *finger, round);
      surveyor.Next();
      QTest::qWait(60);
      QTest::mouseRelease(&rows, Qt::LeftButton, {}, {rows.width() / 2, 1});
      ScrollResultList(ResultList(surveyor, id), *finger, round);
      test::Surveyor::Settle();
      ASSERT_EQ(ResultRows(surveyor, id), shown);
    }
  }
}

/// Scrolls the list to its end, goes back a page and forward again: the list, rebuilt on arrival, shows its first rows.
inline void ExpectTheRebuiltListFromTheTop(test::Surveyor& surveyor, ControlId id) {
  ResultList(surveyor, id).scrollToBottom();
  test::Surveyor::Settle();
  ASSERT_GT(ResultList(surveyor, id).verticalScrollBar()->value(), 0) << "The list does not scroll";
  surveyor.Back();
  surveyor.Next();
  test::Surveyor::Settle();
  EXPECT_EQ(ResultList(surveyor, id).verticalScrollBar()->value(), 0);
}

}  // namespace corvane
