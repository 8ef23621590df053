#include "corvane/map/ui/map_options.h"

#include "corvane/map/ui/map_ctrl.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr platform::ControlId kShowPoints{1500};
constexpr platform::ControlId kPointNames{508};
constexpr platform::ControlId kPointElevations{515};
constexpr platform::ControlId kOneLayerOnly{521};
constexpr platform::ControlId kLayer{1480};
constexpr platform::ControlId kMakeDefault{524};

TEST(MapOptions, KeepLabelChoicesWhilePointsAreHidden) {
  JobBuilder job;
  CMapCtrl map;
  CMapOptions dialog(map);
  test::Surveyor surveyor;
  surveyor.Run(dialog, [&] {
    EXPECT_FALSE(surveyor.IsEnabled(kLayer));
    surveyor.Check(kOneLayerOnly);
    EXPECT_TRUE(surveyor.IsEnabled(kLayer));
    surveyor.Check(kShowPoints, false);
    EXPECT_FALSE(surveyor.IsEnabled(kPointNames));
    surveyor.Check(kShowPoints);
    EXPECT_TRUE(surveyor.IsEnabled(kPointNames));
    EXPECT_TRUE(surveyor.IsChecked(kPointNames));
    surveyor.Picture("map_options");
    surveyor.Cancel();
  });
  EXPECT_FALSE(map.GetDisplayOptions().filterByLayer) << "cancelled";
}

TEST(MapOptions, ChangeTheMapAndPerhapsTheJobsDefaults) {
  JobBuilder job;
  CMapCtrl map;
  {
    CMapOptions dialog(map);
    test::Surveyor surveyor;
    surveyor.Run(dialog, [&] {
      surveyor.Check(kPointElevations);
      surveyor.Ok();
    });
  }
  EXPECT_TRUE(map.GetDisplayOptions().showPointElevations);
  EXPECT_FALSE(job.m_mapSwitches.showPointElevations);
  {
    CMapOptions dialog(map);
    test::Surveyor surveyor;
    surveyor.Run(dialog, [&] {
      surveyor.Check(kPointNames, false);
      surveyor.Check(kMakeDefault);
      surveyor.Ok();
    });
  }
  EXPECT_FALSE(job.m_mapSwitches.showPointNames);
  EXPECT_TRUE(job.m_mapSwitches.showPointElevations);
  CMapCtrl later;
  EXPECT_FALSE(later.GetDisplayOptions().showPointNames) << "a map made afterwards starts with them";
}

}  // namespace
}  // namespace corvane
