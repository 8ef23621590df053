#pragma once

// What the tests of the curve routines read off the solution dialog.

#include <QStringList>

#include "corvane/map/ui/map_ctrl.h"
#include "framework/ui/controls/list_ctrl.h"
#include "support/surveyor.h"

namespace corvane::test_curves {

inline constexpr DialogId kSolutionDialog{1898};
inline constexpr ControlId kTabs{597};
inline constexpr ControlId kMap{578};
inline constexpr ControlId kResults{1187};
inline constexpr ControlId kSolve{475};

/// Each line of the solution's results, its label and its value, one to a line.
inline QString ResultText(const test::Surveyor& surveyor) {
  const auto* results = dynamic_cast<const CEasyListCtrl*>(surveyor.Find(kResults));
  QStringList lines;
  for (int row = 0; results && row < results->GetItemCount(); ++row)
    lines << QStringList{results->GetItemText(row, 0), results->GetItemText(row, 1)}.join(' ').trimmed();
  return lines.join('\n');
}

/// Pictures of the input page and of the map, once it is drawn, at both window sizes; no text may be cut.
inline void TakePictures(test::Surveyor& surveyor, const QString& name) {
  for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
    surveyor.Resize(size);
    surveyor.Choose(kTabs, "Input");
    surveyor.Picture(QString("%1_%2").arg(name).arg(size.width()));
    EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty());
    surveyor.Choose(kTabs, "Map");
    auto* map = dynamic_cast<CMapCtrl*>(surveyor.Find(kMap));
    ASSERT_TRUE(map);
    EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return map->IsUpToDate(); }));
    surveyor.Picture(QString("%1_map_%2").arg(name).arg(size.width()));
  }
  surveyor.Choose(kTabs, "Input");
}

}  // namespace corvane::test_curves
