#include "corvane/controls/rows/angle_rows.h"
#include "corvane/controls/rows/curve_rows.h"
#include "corvane/controls/rows/distance_rows.h"
#include "corvane/controls/rows/location_row.h"
#include "corvane/controls/rows/offset_rows.h"
#include "corvane/controls/rows/point_or_direction_row.h"
#include "corvane/controls/rows/point_rows.h"
#include "corvane/controls/rows/station_rows.h"
#include "platform/ui/theme.h"
#include "row_screen.h"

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

}  // namespace
}  // namespace corvane
