/*
 * Drives the map's options dialog by script and checks which controls it enables, what closing it
 * does to the open map, and what reaches the job's defaults. Each script is registered before the
 * click or command that opens its dialog, runs while that dialog is open and has to close it.
 * Scripts therefore nest as the dialogs do: the map screen holds the options, which in one test
 * hold the layer manager and its layer editor.
 */
#include "corvane/frame/command_ids.h"
#include "corvane/frame/command_table.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/map/ui/map_commands.h"
#include "corvane/map/ui/map_ctrl.h"
#include "corvane/map/ui/map_tools.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr platform::DialogId kMapScreen{146};
constexpr platform::ControlId kMap{536};
constexpr platform::DialogId kOptions{2126};
constexpr platform::TextId kAboutMapScreen{6970};
constexpr platform::ControlId kShowPoints{1500};
constexpr platform::ControlId kPointNames{508};
constexpr platform::ControlId kPointElevations{515};
constexpr platform::ControlId kOneLayerOnly{521};
constexpr platform::ControlId kLayer{1480};
constexpr platform::ControlId kMakeDefault{524};
constexpr platform::ControlId kShowBasemaps{518};
constexpr platform::ControlId kBasemaps{2816};
constexpr platform::ControlId kManageLayers{1502};
constexpr platform::DialogId kLayerManager{2610};
constexpr platform::DialogId kLayerEdit{2609};
constexpr platform::ControlId kAddLayer{3349};
constexpr platform::ControlId kLayerName{3352};

/// Opens the map screen from its command; `onTheMap` runs on it with its map, and must leave it open.
void OnTheMapScreen(test::Surveyor& surveyor, const std::function<void(CMapCtrl&)>& onTheMap) {
  // A table of its own is enough to run the map's command without the program's frame.
  CommandTable commands;
  RegisterMapCommands(commands);
  surveyor.ExpectMessage(kAboutMapScreen);
  surveyor.Expect(kMapScreen, [&] {
    // Casting to a reference throws std::bad_cast if the control is not a map, so no test goes on
    // with a wrong one.
    onTheMap(dynamic_cast<CMapCtrl&>(surveyor.Find(kMap)->Widget()));
    surveyor.Cancel();
  });
  EXPECT_TRUE(commands.Run(commands::kMap));
}

/// Opens the options from the map's tool bar, under the script, which must close them.
void OpenOptions(test::Surveyor& surveyor, const test::Surveyor::Script& script) {
  surveyor.Expect(kOptions, script);
  surveyor.Click({kMap, map_tools::kMapOptions});
}

TEST(MapOptions, KeepLabelChoicesWhilePointsAreHidden) {
  JobBuilder job;
  test::Surveyor surveyor;
  OnTheMapScreen(surveyor, [&](CMapCtrl& map) {
    OpenOptions(surveyor, [&] {
      EXPECT_FALSE(surveyor.IsEnabled(kLayer));
      surveyor.Check(kOneLayerOnly);
      EXPECT_TRUE(surveyor.IsEnabled(kLayer));
      surveyor.Check(kShowPoints, false);
      EXPECT_FALSE(surveyor.IsEnabled(kPointNames));
      surveyor.Check(kShowPoints);
      EXPECT_TRUE(surveyor.IsEnabled(kPointNames));
      // Hiding the points greyed the names without clearing their tick.
      EXPECT_TRUE(surveyor.IsChecked(kPointNames));
      // The base maps are chosen only while they are drawn.
      for (const bool drawn : {false, true}) {
        surveyor.Check(kShowBasemaps, drawn);
        EXPECT_EQ(surveyor.IsEnabled(kBasemaps), drawn);
      }
      surveyor.Picture("map_options");
      surveyor.Cancel();
    });
    // The tick set on one layer only must be lost with the cancelled dialog.
    EXPECT_FALSE(map.GetDisplayOptions().filterByLayer) << "cancelled";
  });
}

TEST(MapOptions, ChangeTheMapAndPerhapsTheJobsDefaults) {
  JobBuilder job;
  test::Surveyor surveyor;
  OnTheMapScreen(surveyor, [&](CMapCtrl& map) {
    OpenOptions(surveyor, [&] {
      surveyor.Check(kPointElevations);
      surveyor.Ok();
    });
    EXPECT_TRUE(map.GetDisplayOptions().showPointElevations);
    EXPECT_FALSE(job.m_mapSwitches.showPointElevations);
    // The second round touches only the names, yet the elevations ticked in the first round must
    // reach the job too: the defaults take the whole set of choices, not just the latest change.
    OpenOptions(surveyor, [&] {
      surveyor.Check(kPointNames, false);
      surveyor.Check(kMakeDefault);
      surveyor.Ok();
    });
  });
  EXPECT_FALSE(job.m_mapSwitches.showPointNames);
  EXPECT_TRUE(job.m_mapSwitches.showPointElevations);
  CMapCtrl later;
  EXPECT_FALSE(later.GetDisplayOptions().showPointNames) << "a map made afterwards starts with them";
}

TEST(MapOptions, ListALayerMadeInTheLayerManager) {
  JobBuilder job;
  test::Surveyor surveyor;
  OnTheMapScreen(surveyor, [&](CMapCtrl& map) {
    OpenOptions(surveyor, [&] {
      surveyor.Check(kOneLayerOnly);
      surveyor.Expect(kLayerManager, [&] {
        surveyor.Expect(kLayerEdit, [&] {
          surveyor.Type(kLayerName, "Kerbs");
          surveyor.Ok();
        });
        surveyor.Click(kAddLayer);
        // The layer was confirmed in its own editor, so cancelling the manager must not take it
        // back.
        surveyor.Cancel();
      });
      surveyor.Click(kManageLayers);
      EXPECT_THAT(surveyor.Entries(kLayer), testing::Contains("Kerbs"));
      EXPECT_TRUE(surveyor.IsEnabled(kLayer)) << "one layer only is still ticked";
      surveyor.Choose(kLayer, "Kerbs");
      surveyor.Ok();
    });
    // A failed ASSERT leaves only this lambda; the helper still cancels the screen.
    ASSERT_TRUE(map.GetDisplayOptions().filterByLayer);
    const CLayerRecord* kerbs = job.GetLayerDatabase().FindLayerByName("Kerbs");
    ASSERT_NE(kerbs, nullptr);
    // The filter holds the layer's record id, so the name is looked up in the job first.
    EXPECT_EQ(map.GetDisplayOptions().layerFilter, kerbs->GetRecordId());
  });
}

}  // namespace
}  // namespace corvane
