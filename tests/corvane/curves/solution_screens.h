#pragma once

// What the tests of the curve routines read off the solution dialog.

#include <QStringList>

#include "corvane/controls/rows/compound_control.h"
#include "corvane/controls/rows/curve_rows.h"
#include "corvane/curves/ui/curve_commands.h"
#include "corvane/frame/command_table.h"
#include "corvane/map/ui/map_ctrl.h"
#include "framework/ui/controls/list_ctrl.h"
#include "support/surveyor.h"

namespace corvane::test_curves {

inline constexpr DialogId kSolutionDialog{1898};
inline constexpr ControlId kTabs{597};
inline constexpr ControlId kMap{578};
inline constexpr ControlId kResults{1187};
inline constexpr ControlId kSolve{475};

// The commands of the curve routines' tiles.
inline constexpr ControlId kSpiralSolutionCommand{32771};
inline constexpr ControlId kCurveLayoutCommand{32779};
inline constexpr ControlId kCurveSolutionCommand{32801};
inline constexpr ControlId kKnownPiCommand{32802};
inline constexpr ControlId kThreePointCurveCommand{32804};
inline constexpr ControlId kRadiusPointCommand{32805};
inline constexpr ControlId kTangentToCirclesCommand{32806};
inline constexpr ControlId kCurveTraverseCommand{32807};
inline constexpr ControlId kParabolicCurveCommand{32808};
inline constexpr ControlId kStraightGradeCommand{32809};
inline constexpr ControlId kParabolicLayoutCommand{32890};
inline constexpr ControlId kSpiralLayoutCommand{32891};
inline constexpr ControlId kSpiralTraverseCommand{32892};

/// Runs a curve routine from its command, as its tile does.
inline void RunCurveCommand(ControlId command) {
  CommandTable commands;
  RegisterCurveCommands(commands);
  EXPECT_TRUE(commands.Run(command));
}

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
