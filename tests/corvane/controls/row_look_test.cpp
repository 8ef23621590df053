#include <QScopeGuard>

#include "corvane/controls/rows/angle_rows.h"
#include "corvane/controls/rows/curve_rows.h"
#include "corvane/controls/rows/distance_rows.h"
#include "corvane/controls/rows/location_row.h"
#include "corvane/controls/rows/offset_rows.h"
#include "corvane/controls/rows/point_or_direction_row.h"
#include "corvane/controls/rows/point_rows.h"
#include "corvane/controls/rows/station_rows.h"
#include "corvane/controls/rows/string_row.h"
#include "framework/ui/control_logger.h"
#include "platform/ui/theme.h"
#include "row_screen.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

class RowLook : public RowTest {
 protected:
  template <typename... Rows>
  void ExpectAligned(const QString& picture, const QStringList& labels) {
    std::tuple<Rows...> rows;
    const auto all = std::apply([](auto&... row) { return std::vector<CCompoundControl*>{&row...}; }, rows);
    RowScreen screen(labels, [&](CDataExchange& dx) {
      int id = static_cast<int>(kRow);
      for (CCompoundControl* row : all) DDX_CompoundControl(dx, ControlId{id++}, *row);
    });
    const auto left = [&](const CCompoundControl* row) { return row->GetEdit()->mapTo(&screen, QPoint()).x(); };
    surveyor.Run(screen, [&] {
      for (const QSize size : {kUsualWindow, kSmallestWindow}) {
        surveyor.Resize(size);
        surveyor.Picture(picture + QString::number(size.width()));
        EXPECT_EQ(surveyor.CutTexts(), QStringList());
        for (const CCompoundControl* row : all) {
          if (row->GetEdit() && row->GetEdit()->isVisible()) EXPECT_NEAR(left(row), left(all.front()), 1);
        }
      }
      surveyor.Cancel();
    });
  }
};

TEST_F(RowLook, EditsLineUpInAnyWindow) {
  ExpectAligned<CCompoundExistingPointControl, CCompoundDirectionControl, CCompoundHorizontalDistanceControl,
                CCompoundStorePointControl, CCompoundForesightControl, CCompoundGradeControl, CCompound_HI_Control,
                CCompoundPointOrDirectionControl, CCompoundVerticalDistanceElevationControl, CCompoundIntervalControl>(
      "rows", {"From point", "", "Horizontal distance", "Store point", "Foresight", "Grade", "Instrument height", "",
               "", "Interval"});
  ExpectAligned<CCompoundStationControl, CCompoundLocationControl, CCompoundOffsetControl, CCompoundVOffsetGradeControl,
                CCompoundTangentOrChordDirectionControlWTurns, CCompoundSpiralDirectionControl>(
      "tall_rows", {"Station", "Start", "Offset", "", "", "Spiral"});
}

// With the control trace on, a row that shows its value cut is written to the trace each time the screen shows it.
TEST_F(RowLook, TheControlTraceListsARowWhoseValueIsCut) {
  framework::GetControlLogger()->Start("APP");
  CCompoundStringControl row;
  QString text = "Fence";
  RowScreen screen({"Note"}, [&](CDataExchange& dx) { DDX_CompoundText(dx, kRow, row, text); });
  surveyor.Run(screen, [&] {
    surveyor.Resize(kSmallestWindow);
    ASSERT_TRUE(screen.UpdateData(false)) << "a value that fits";
    text = QString("Fence along the north side of the drainage ditch, ").repeated(4);
    ASSERT_TRUE(screen.UpdateData(false));
    surveyor.Cancel();
  });
  framework::DestroyControlLogger();
  const QString trace = test::ReadFile("Jobs/ControlLogger.txt");
  const QStringList rows = trace.split("\r\n").filter("Compound Control");
  ASSERT_EQ(rows.size(), 1) << trace.toStdString();
  const QStringList fields = rows.front().split('\t');
  ASSERT_EQ(fields.size(), 11);
  EXPECT_EQ(fields[2], "APP");
  EXPECT_EQ(fields[3], "60001") << "the screen's layout";
  EXPECT_EQ(fields[4], QString::number(static_cast<int>(kRow)));
  EXPECT_EQ(fields[6], text);
  EXPECT_GT(fields[8].toInt(), 0) << "the width that the value lacks";
}

// A row whose placeholder the screen's layout lacks is a fault of the layout: the screen does not open with the rows
// after it silently left unloaded, but stops with the control named, as for any other control the layout lacks.
TEST_F(RowLook, ALayoutWithoutARowsPlaceholderIsReportedAsALayoutFault) {
  // The program has threads of its own by now, so the dying screen is opened in a fresh run of this test, not a fork.
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto restore = qScopeGuard([&style] { GTEST_FLAG_SET(death_test_style, style); });
  const auto open = [this] {
    CCompoundStringControl row;
    CCompoundStringControl missing;
    QString text = "Fence";
    RowScreen screen({"Note"}, [&](CDataExchange& dx) {
      DDX_CompoundText(dx, kRow, row, text);
      DDX_CompoundText(dx, kSecondRow, missing, text);
    });
    surveyor.Run(screen, [&] { surveyor.Cancel(); });
  };
  EXPECT_DEATH(open(), "The layout has no control 1002");
}

}  // namespace
}  // namespace corvane
