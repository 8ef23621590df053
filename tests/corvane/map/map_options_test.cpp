#include "corvane/map/ui/map_options.h"

#include "corvane/jobdata/layer_database.h"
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
constexpr platform::ControlId kManageLayers{1502};
constexpr platform::DialogId kLayerManager{2610};
constexpr platform::DialogId kLayerEdit{2609};
constexpr platform::ControlId kAddLayer{3349};
constexpr platform::ControlId kLayerName{3352};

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

TEST(MapOptions, ListALayerMadeInTheLayerManager) {
  JobBuilder job;
  CMapCtrl map;
  CMapOptions dialog(map);
  test::Surveyor surveyor;
  surveyor.Run(dialog, [&] {
    surveyor.Check(kOneLayerOnly);
    surveyor.Expect(kLayerManager, [&] {
      surveyor.Expect(kLayerEdit, [&] {
        surveyor.Type(kLayerName, "Kerbs");
        surveyor.Ok();
      });
      surveyor.Click(kAddLayer);
      surveyor.Cancel();
    });
    surveyor.Click(kManageLayers);
    EXPECT_THAT(surveyor.Entries(kLayer), testing::Contains("Kerbs"));
    EXPECT_TRUE(surveyor.IsEnabled(kLayer)) << "one layer only is still ticked";
    surveyor.Choose(kLayer, "Kerbs");
    surveyor.Ok();
  });
  ASSERT_TRUE(map.GetDisplayOptions().filterByLayer);
  const CLayerRecord* kerbs = job.GetLayerDatabase().FindLayerByName("Kerbs");
  ASSERT_NE(kerbs, nullptr);
  EXPECT_EQ(map.GetDisplayOptions().layerFilter, kerbs->GetRecordId());
}

}  // namespace
}  // namespace corvane
