#include "corvane/curves/ui/edit_roads_report.h"

#include "framework/ui/controls/list_ctrl.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr ControlId kList{1334};

TEST(RoadProblemsReport, ListsEachProblemOnARowOfItsOneColumnInTheOrderGiven) {
  ::test::Surveyor surveyor;
  const QStringList problems{"Template TPL1 has no points.",
                             "The superelevation at station 0+250.000 lies beyond the end of the road, which is "
                             "far longer than any column that the list starts with."};
  CEditRoadsReport report(problems);
  surveyor.Run(report, [&] {
    const auto* list = dynamic_cast<const CEasyListCtrl*>(surveyor.Find(kList));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetColumnCount(), 1);
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItemText(0, 0), problems[0]);
    EXPECT_EQ(list->GetItemText(1, 0), problems[1]);
    // The column has grown to the longest line.
    EXPECT_GT(list->GetColumnWidth(0), list->fontMetrics().horizontalAdvance(problems[0]));
    surveyor.Picture("road_problems_report");
    surveyor.CloseWindow();
  });
}

TEST(RoadProblemsReport, NoProblemsGiveAnEmptyListWithItsColumn) {
  ::test::Surveyor surveyor;
  const QStringList none;
  CEditRoadsReport report(none);
  surveyor.Run(report, [&] {
    const auto* list = dynamic_cast<const CEasyListCtrl*>(surveyor.Find(kList));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetColumnCount(), 1);
    EXPECT_EQ(list->GetItemCount(), 0);
    surveyor.CloseWindow();
  });
}

}  // namespace
}  // namespace corvane
