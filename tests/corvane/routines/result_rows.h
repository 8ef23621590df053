#pragma once

#include <QAbstractItemView>
#include <QStringList>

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

}  // namespace corvane
