#pragma once

// What the tests of the coordinate geometry pages share: their commands, run as their tiles run them, and what they
// read off the solution dialog.

#include <optional>

#include <QScrollBar>
#include <QStringList>

#include "corvane/cogo/ui/cogo_commands.h"
#include "corvane/frame/command_table.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/remembered_line.h"
#include "corvane/map/ui/map_ctrl.h"
#include "framework/ui/controls/list_ctrl.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane::test_cogo {

inline constexpr DialogId kSolutionDialog{1898};
inline constexpr ControlId kTabs{597};
inline constexpr ControlId kMap{578};
inline constexpr ControlId kResults{1187};
inline constexpr ControlId kSolve{475};

// The pages' commands as their tiles run them, and the row in which a page names the point that it stores.
inline constexpr ControlId kIntersection{32785};
inline constexpr ControlId kOffsetLine{32789};
inline constexpr ControlId kPointInDirection{32790};
inline constexpr ControlId kMapCheck{32794};
inline constexpr ControlId kPreDeterminedArea{32811};
inline constexpr ControlId kOffsetPoints{32913};
inline constexpr ControlId kStore{551};

// Averaging is a wizard of its own, with its store row on its first page.
inline constexpr ControlId kAveragePoints{33175};
inline constexpr DialogId kAveragePointsPage{22530};
inline constexpr ControlId kAverageStore{446};

/// A job, a surveyor, and the area's commands.
class CogoTest : public testing::Test {
 protected:
  CogoTest() { RegisterCogoCommands(commands); }

  /// Runs the command while the script works its screen.
  void Run(ControlId command, test::Surveyor::Script script) {
    surveyor.Expect(kSolutionDialog, std::move(script));
    EXPECT_TRUE(commands.Run(command));
  }

  /// Makes the figure through the named points the remembered line, from which the pages that take a line start.
  void RememberLine(const QString& names) {
    CPolyRecord line(PolyKind::Polyline, PolyStorage::Temporary);
    ASSERT_EQ(line.BuildFromText(job, names), PointListResult::Built);
    RememberedLine().ShareData(line);
  }

  /// A corner: east 100 m rising 2 m from A to B, then north 100 m rising 2 m to C, remembered as the line A-C.
  void AddCornerLine() {
    job.AddPoint("A", {1000, 1000, 50});
    job.AddPoint("B", {1100, 1000, 52});
    job.AddPoint("C", {1100, 1100, 54});
    RememberLine("A-C");
  }

  /// Each line of the solution's results, its label, value and unit, one to a line.
  [[nodiscard]] std::string Results() const {
    const auto* results = dynamic_cast<const CEasyListCtrl*>(surveyor.Find(kResults));
    QStringList lines;
    for (int row = 0; results && row < results->GetItemCount(); ++row) {
      QStringList cells;
      for (int column = 0; column < results->GetColumnCount(); ++column) cells << results->GetItemText(row, column);
      lines << cells.join(' ').simplified();
    }
    return lines.join('\n').toStdString();
  }

  /// Pictures of the input page, the results and the map at both window sizes; no text may be cut.
  void TakePictures(const QString& name, const QStringList& tabs = {"Input", "Report", "Map"}) {
    for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
      surveyor.Resize(size);
      for (const QString& tab : tabs) {
        if (tab == "Map" && !surveyor.Find(kMap)) continue;
        surveyor.Choose(kTabs, tab);
        if (auto* map = dynamic_cast<CMapCtrl*>(surveyor.Find(kMap)); map && tab == "Map")
          EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return map->IsUpToDate(); }));
        surveyor.Picture(QString("%1_%2_%3").arg(name, tab).arg(size.width()));
        EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty()) << tab.toStdString();
        EXPECT_THAT(SidewaysScrollingLists(), testing::IsEmpty()) << tab.toStdString();
      }
    }
    surveyor.Choose(kTabs, "Input");
  }

  /// The shown lists whose columns are read only by scrolling sideways, by their heading.
  [[nodiscard]] QStringList SidewaysScrollingLists() const {
    QStringList lists;
    for (const CEasyListCtrl* list : surveyor.Front().Widget().findChildren<CEasyListCtrl*>()) {
      if (list->isVisible() && list->GetColumnCount() > 0 && list->horizontalScrollBar()->maximum() > 0)
        lists << QString("%1 by %2 px").arg(list->GetColumnHeading(0)).arg(list->horizontalScrollBar()->maximum());
    }
    return lists;
  }

  JobBuilder job;
  test::Surveyor surveyor;
  CommandTable commands;
};

}  // namespace corvane::test_cogo
