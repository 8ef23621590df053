/*
 * Drives compound data-entry rows and the map picker they open through scripted taps, menu
 * commands and messages, then checks the values that come back. Many tests bind rows to local
 * variables through the exchange function of a RowScreen, and Ok on that screen is what carries a
 * row's value into its variable. An expected dialog, message or menu is registered before the
 * click that brings it up, because its script runs inside that click. Other tests run
 * CChooseFromMap directly and read its chosen items after it has closed. The fixture's job
 * supplies the points that are tapped: 1 at (0, 0, 10), 2 at (0, 100) and 10 at (100, 0, 15).
 */
#include "corvane/controls/map/choose_from_map.h"

#include <QTest>

#include "corvane/controls/lines/line_rows.h"
#include "corvane/controls/rows/angle_rows.h"
#include "corvane/controls/rows/distance_rows.h"
#include "corvane/controls/rows/location_row.h"
#include "corvane/controls/rows/point_rows.h"
#include "corvane/controls/rows/row_commands.h"
#include "corvane/controls/rows/scale_params.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/segments/segment.h"
#include "corvane/map/basemaps/basemap_set.h"
#include "corvane/map/basemaps/job_basemap_store.h"
#include "corvane/map/map_view_state.h"
#include "corvane/setup/current_setup.h"
#include "framework/angles.h"
#include "framework/text/resource_strings.h"
#include "platform/files/file.h"
#include "row_screen.h"
#include "support/program/coordinate_systems.h"
#include "support/program/job_builder.h"

namespace corvane {
namespace {

using namespace choose_mode;

constexpr DialogId kPicker{1861};
constexpr ControlId kPickPoints{32905};
// Previewing a row's location opens this dialog, while showing a named point on the map reuses
// kPicker.
constexpr DialogId kPreview{1865};
constexpr ControlId kMap{469};
constexpr TextId kPickTwo{1520};
constexpr TextId kPickSomePoints{1867};
// Told when a point picked for a grade has no elevation.
constexpr TextId kNeedsElevation{2918};
// Told when a height row cannot get a height above the ellipsoid, either for want of a coordinate
// system or because the picked feature has no height of its own.
constexpr TextId kNoGeodeticHeight{1295};

class ChooseFromMap : public MapRowTest {
 protected:
  // Looks the map up at each call instead of keeping it, so it serves whichever dialog is open,
  // and waits until the map is up to date before anyone converts positions or grabs pixels. A
  // dialog with a map must be open, since the result is dereferenced.
  CMapCtrl& Map() {
    auto* map = dynamic_cast<CMapCtrl*>(surveyor.Find(kMap));
    EXPECT_TRUE(map);
    EXPECT_TRUE(surveyor.WaitUntil([&] { return map->IsUpToDate(); }));
    return *map;
  }
  /// Taps the map that is in front at the world position.
  void Tap(double east, double north) {
    CMapCtrl& map = Map();
    // The current view turns world coordinates into a device position, so tests need not know the
    // zoom. A click lands on a whole pixel, which is why tests of free locations allow a
    // difference of 1.0.
    QTest::mouseClick(&map, Qt::LeftButton, {}, map.GetView().WorldToDevice(east, north));
    surveyor.Settle();
  }
  void Tap(const CPointRecord& point) { Tap(point.GetEasting(), point.GetNorthing()); }
  // Returns a reference to the job's own record, so tests can compare addresses and prove that a
  // row or line refers to that record and not to a copy.
  CPointRecord& Point(const QString& name) { return job.Point(name); }

  /// Picks the points of a line row's line on the map that the row's menu opens, under the script; the row's line
  /// after the picker ends.
  CPolyRecord PickPointsOfALine(const test::Surveyor::Script& script) {
    CCompoundPolyLineControl row;
    CPolyRecord line(PolyKind::Polyline);
    RowScreen screen({"Polyline"}, [&](CDataExchange& dx) { DDX_CompoundLine(dx, kRow, row, line); });
    CPolyRecord picked(PolyKind::Polyline);
    surveyor.Run(screen, [&] {
      surveyor.Expect(kPicker, script);
      ChooseFromMenu(kRow, kPickPoints);
      // The line is read from the row while the screen is still open, because the screen then ends
      // with Cancel and the bound variable is not relied on.
      picked.ShareData(row.GetLine());
      surveyor.Cancel();
    });
    return picked;
  }

  // Writes each segment as its start and end names, in the order of the line, so a line through 1,
  // 2, 1 and 10 reads "1-2 2-1 1-10". A line without segments gives an empty string.
  static QString NamesAlong(const CPolyRecord& line) {
    QStringList ends;
    for (const auto& segment : line.HorizontalSegments()) {
      ends << segment->GetStartPoint()->GetName() + '-' + segment->GetEndPoint()->GetName();
    }
    return ends.join(' ');
  }
};

// One tap on a point ends this picker without Ok. The row then shows the name, the screen is told
// of the point and the focus goes to the next row.
TEST_F(ChooseFromMap, TheMapButtonOfARowPicksAJobPointAndMovesOn) {
  CCompoundExistingPointControl row;
  CCompoundExistingPointControl nextRow;
  QString name;
  QString next;
  RowScreen screen({"From", "To"}, [&](CDataExchange& dx) {
    DDX_CompoundText(dx, kRow, row, name);
    DDX_CompoundText(dx, kSecondRow, nextRow, next);
  });
  surveyor.Run(screen, [&] {
    surveyor.Expect(kPicker, [&] {
      EXPECT_EQ(surveyor.Title(), "Pick a Point");
      surveyor.Picture("choose_from_map");
      Tap(Point("10"));
    });
    surveyor.Click({kRow, kRowMapButton});
    EXPECT_EQ(surveyor.Text(kRow), "10");
    ASSERT_EQ(screen.chosenPoints.size(), 1U);
    EXPECT_EQ(screen.chosenPoints[0], &Point("10"));
    EXPECT_TRUE(surveyor.HasFocus({kSecondRow, kRowEdit}));

    // A cancelled picker must leave its row as it was, here empty.
    surveyor.Expect(kPicker, [&] { surveyor.Cancel(); });
    ChooseFromMenu(kSecondRow, row_command::kPointFromMap);
    EXPECT_EQ(surveyor.Text(kSecondRow), "");
    surveyor.Cancel();
  });
}

// Runs the same row with m_bMapPickBaseMaps off and on. Off, the picker has no snapping tool; on,
// the tool is there and a tap near a line yields a new job point on it.
TEST_F(ChooseFromMap, ARowThatPicksOnLinesHasTheMapSnapToOne) {
  job.GetRecordDatabase().AddRecord([&] {
    auto line = std::make_unique<CPolyRecord>(PolyKind::Polyline);
    line->AppendPoint(Point("1"));
    line->AppendPoint(Point("10"));
    return line;
  }());
  constexpr ControlId kSnappingTool{33098};
  constexpr ControlId kMidpointTool{33079};
  for (const bool onLines : {false, true}) {
    CCompoundExistingPointControl row;
    row.m_bMapPickBaseMaps = onLines;
    QString name;
    RowScreen screen({"Point"}, [&](CDataExchange& dx) { DDX_CompoundText(dx, kRow, row, name); });
    surveyor.Run(screen, [&] {
      surveyor.Expect(kPicker, [&] {
        ASSERT_EQ(surveyor.Find({kMap, kSnappingTool}) != nullptr, onLines);
        if (!onLines) return surveyor.Cancel();
        // Snapping may already be on when the map opens, and a click would then turn it off, so
        // the tool is clicked just when needed.
        if (!Map().IsSnapping()) surveyor.Click({kMap, kSnappingTool});
        surveyor.Click({kMap, kMidpointTool});
        // The tap is 2 north of the line and 10 west of its middle. The midpoint tool must move it
        // to (50, 0), with the elevation halfway between 10 and 15, that is 12.5.
        Tap(40, 2);
      });
      surveyor.Click({kRow, kRowMapButton});
      onLines ? surveyor.Ok() : surveyor.Cancel();
    });
    if (!onLines) continue;
    // The name is filled by the Ok above, so the point can be looked up just after the screen has
    // ended.
    const CPointRecord* made = job.GetPointDatabase().FindPointByName(name);
    ASSERT_NE(made, nullptr) << name.toStdString();
    EXPECT_THAT(made->GetGridLocation(), IsAt({50, 0, 12.5}, 1e-6)) << "the middle of the line from 1 to 10";
  }
}

TEST_F(ChooseFromMap, ABaseMapPointPickedForARowBecomesATemporaryPointNamedByItsKind) {
  // A tree at (20, 80) of a drawing placed 10 m further north.
  const QByteArray drawing = "0\nSECTION\n2\nENTITIES\n0\nPOINT\n8\nTREES\n10\n20\n20\n80\n30\n7\n0\nENDSEC\n0\nEOF\n";
  BasemapStatus status;
  const std::int32_t id = GetBasemapSet(job).LoadBasemap(test::WriteFile("trees.dxf", drawing), 1, status);
  ASSERT_NE(id, 0);
  CBasemap& basemap = *GetBasemapSet(job).Find(id);
  geometry::CAffine north;
  north.SetToIdentity();
  // The 10 in the second row of the matrix is added to the northing, so 80 in the drawing becomes
  // 90 in the job. The reverse matrix must undo exactly that, hence -10.
  north.SetForward({{1, 0, 0, 0, 1, 10, 0, 0, 1}});
  north.SetReverse({{1, 0, 0, 0, 1, -10, 0, 0, 1}});
  basemap.SetTransformation(north);

  CCompoundExistingPointControl row;
  QString name;
  RowScreen screen({"From"}, [&](CDataExchange& dx) { DDX_CompoundText(dx, kRow, row, name); });
  const auto pickTree = [&] {
    surveyor.Expect(kPicker, [&] {
      // The map's notification is sent to its parent by hand, so this test covers what the picker
      // does with a feature and does not depend on a tap hitting it.
      CMapCtrl::MapNotify notify{
          .code = CMapCtrl::PickCode::BasemapFeature, .element = basemap.GetElement(0), .basemap = &basemap};
      Map().GetParent()->SendMessage(CMapCtrl::kMsgMapNotify, &notify);
    });
    surveyor.Click({kRow, kRowMapButton});
  };
  surveyor.Run(screen, [&] {
    pickTree();
    EXPECT_EQ(surveyor.Text(kRow), "$DXF");
    const CPointRecord* tree = job.GetPointDatabase().FindPointByName("$DXF");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->GetDescription(), "DXF: \"trees.dxf\"");
    EXPECT_DOUBLE_EQ(tree->GetEasting(), 20);
    EXPECT_DOUBLE_EQ(tree->GetNorthing(), 90);
    EXPECT_DOUBLE_EQ(tree->GetElevation(), 7);
    ASSERT_EQ(screen.chosenPoints.size(), 1U);
    // The screen is told of the temporary point just as it is of a job point picked from the map.
    EXPECT_EQ(screen.chosenPoints[0], tree);

    pickTree();  // a second pick takes the next free name
    EXPECT_NE(surveyor.Text(kRow), "$DXF");
    EXPECT_TRUE(surveyor.Text(kRow).startsWith("$")) << surveyor.Text(kRow).toStdString();
    EXPECT_NE(job.GetPointDatabase().FindPointByName(surveyor.Text(kRow)), nullptr);
    surveyor.Cancel();
  });
}

// Covers the same pick through a real tap, including the search for a feature near it. The tap is
// half a unit off in both directions, yet the point must get the tree's exact coordinates, not
// those of the tap.
TEST_F(ChooseFromMap, ATreeOfADrawingTappedForARowGivesTheRowATemporaryPointAtTheTree) {
  const QByteArray drawing = "0\nSECTION\n2\nENTITIES\n0\nPOINT\n8\nTREES\n10\n20\n20\n80\n30\n7\n0\nENDSEC\n0\nEOF\n";
  BasemapStatus status;
  ASSERT_NE(GetBasemapSet(job).LoadBasemap(test::WriteFile("trees.dxf", drawing), 1, status), 0);
  CCompoundExistingPointControl row;
  QString name;
  RowScreen screen({"From"}, [&](CDataExchange& dx) { DDX_CompoundText(dx, kRow, row, name); });
  surveyor.Run(screen, [&] {
    surveyor.Expect(kPicker, [&] { Tap(20.5, 80.5); });
    surveyor.Click({kRow, kRowMapButton});
    ASSERT_TRUE(surveyor.Text(kRow).startsWith("$")) << surveyor.Text(kRow).toStdString();
    const CPointRecord* tree = job.GetPointDatabase().FindPointByName(surveyor.Text(kRow));
    ASSERT_NE(tree, nullptr);
    EXPECT_DOUBLE_EQ(tree->GetEasting(), 20);
    EXPECT_DOUBLE_EQ(tree->GetNorthing(), 80);
    EXPECT_DOUBLE_EQ(tree->GetElevation(), 7);
    surveyor.Cancel();
  });
}

// Goes through a height row in stages: no coordinate system, then a coordinate system with the
// tree given by notification and by tap, and last a tree without a height. The first and last must
// end in a message and no value.
TEST_F(ChooseFromMap, ABaseMapPointGivesAHeightRowTheEllipsoidHeightOfItsGridPosition) {
  // 50 N 10 E on UTM zone 32, 400 m up: the tree of a drawing, and a job point at the same place.
  const geometry::CPoint3D at(571666.4475, 5539109.8153, 400);
  const QByteArray drawing =
      QString("0\nSECTION\n2\nENTITIES\n0\nPOINT\n8\nTREES\n10\n%1\n20\n%2\n30\n%3\n0\nENDSEC\n0\nEOF\n")
          .arg(at.x(), 0, 'f', 4)
          .arg(at.y(), 0, 'f', 4)
          .arg(at.z(), 0, 'f', 4)
          .toLatin1();
  BasemapStatus status;
  const std::int32_t id = GetBasemapSet(job).LoadBasemap(test::WriteFile("tree.dxf", drawing), 1, status);
  ASSERT_NE(id, 0);
  CBasemap& basemap = *GetBasemapSet(job).Find(id);

  CCompoundGeodecticHeightControl row;
  double height = platform::kUnset;
  RowScreen screen({"Height"}, [&](CDataExchange& dx) { DDX_CompoundDouble(dx, kRow, row, height); });
  // The argument says whether the message about the missing height is due, as it must be
  // registered before the menu command runs.
  const auto pickTree = [&](bool told) {
    surveyor.Expect(kPicker, [&] {
      CMapCtrl::MapNotify notify{
          .code = CMapCtrl::PickCode::BasemapFeature, .element = basemap.GetElement(0), .basemap = &basemap};
      Map().GetParent()->SendMessage(CMapCtrl::kMsgMapNotify, &notify);
    });
    if (told) surveyor.ExpectMessage(kNoGeodeticHeight);
    ChooseFromMenu(kRow, row_command::kElevationFromMap);
  };
  surveyor.Run(screen, [&] {
    // Without a coordinate system there is no height above the ellipsoid.
    pickTree(true);
    EXPECT_EQ(surveyor.Text(kRow), "");
    surveyor.Cancel();
  });

  CHvnProjection& engine = job.GetCurrentSetup().GetProjectionEngine();
  engine.SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::MapProjection));
  ASSERT_TRUE(job.CoordinateSystem().StoreProjection(test::RecordsOf(test::Utm32()), {}));
  // Point 8 stands at the tree's position and elevation, so the job's own conversion supplies the
  // expected height.
  job.AddPoint("8", {at.x(), at.y(), at.z()});
  const double expected = job.Point("8").GetGeodeticHeight();
  // Without this check an unset height could serve as the expected value.
  ASSERT_TRUE(IsSet(expected));
  surveyor.Run(screen, [&] {
    pickTree(false);
    surveyor.Ok();
  });
  EXPECT_NEAR(height, expected, 0.001);

  // Clearing the value keeps the result of the previous pick from passing as the result of the
  // next.
  height = platform::kUnset;
  // With point 8 gone, the tap at this place can meet the tree and no longer the job point on top
  // of it.
  job.GetPointDatabase().RemovePoint(job.Point("8"));
  surveyor.Run(screen, [&] {
    surveyor.Expect(kPicker, [&] { Tap(at.x(), at.y()); });
    ChooseFromMenu(kRow, row_command::kElevationFromMap);
    surveyor.Ok();
  });
  EXPECT_NEAR(height, expected, 0.001) << "tapped";

  // A tree drawn in plan alone has no height to give, where one was worked out for an elevation of 0.
  const QByteArray flat = QString("0\nSECTION\n2\nENTITIES\n0\nPOINT\n8\nTREES\n10\n%1\n20\n%2\n0\nENDSEC\n0\nEOF\n")
                              .arg(at.x() + 50, 0, 'f', 4)
                              .arg(at.y(), 0, 'f', 4)
                              .toLatin1();
  // The flat tree lies 50 m east of the first one, whose base map stays loaded, so the
  // notification below names both the element and the base map it belongs to.
  const std::int32_t flatId = GetBasemapSet(job).LoadBasemap(test::WriteFile("flat.dxf", flat), 1, status);
  ASSERT_NE(flatId, 0);
  height = platform::kUnset;
  surveyor.Run(screen, [&] {
    surveyor.Expect(kPicker, [&] {
      CMapCtrl::MapNotify notify{.code = CMapCtrl::PickCode::BasemapFeature,
                                 .element = GetBasemapSet(job).Find(flatId)->GetElement(0),
                                 .basemap = GetBasemapSet(job).Find(flatId)};
      Map().GetParent()->SendMessage(CMapCtrl::kMsgMapNotify, &notify);
    });
    surveyor.ExpectMessage(kNoGeodeticHeight);
    ChooseFromMenu(kRow, row_command::kElevationFromMap);
    surveyor.Cancel();
  });
}

// The taps on 1, 2, 2, 1, 10 make three segments. Just the immediate repeat of 2 is dropped;
// coming back to 1 later is a real part of the line.
TEST_F(ChooseFromMap, PointsPickedInTurnMakeAPolylineThroughThem) {
  const CPolyRecord line = PickPointsOfALine([&] {
    // Ok with nothing picked brings a message and leaves the picker open, so the taps that follow
    // still reach it.
    surveyor.ExpectMessage(kPickSomePoints);
    surveyor.Ok();
    for (const char* name : {"1", "2", "2", "1", "10"}) Tap(Point(name));
    surveyor.Picture("choose_from_map_polyline");
    surveyor.Ok();
  });
  EXPECT_EQ(NamesAlong(line), "1-2 2-1 1-10") << "a point tapped twice in a row counts once";
  // The name lists both ends of each segment, so 1-2, 2-1 and 1-10 give six names. The doubled 2
  // and 1 are shared ends, not the double tap.
  EXPECT_EQ(line.GetName(), LoadResourceString(TextId{6200}) + " 1,2,2,1,1,10");
}

// A single point makes no segment, so the line must hold the point itself, and hold the job's own
// record.
TEST_F(ChooseFromMap, OnePickedPointIsAPolylineOfOnePoint) {
  const CPolyRecord line = PickPointsOfALine([&] {
    Tap(Point("2"));
    surveyor.Ok();
  });
  EXPECT_TRUE(line.IsSinglePoint());
  EXPECT_EQ(line.GetFirstPoint(), &Point("2"));
}

TEST_F(ChooseFromMap, ALongPolylineNameIsCutWithAnEllipsis) {
  const QString longName = QString(30, 'P');
  job.AddPoint(longName + "A", {50, 50, 0});
  job.AddPoint(longName + "B", {50, 80, 0});
  const CPolyRecord line = PickPointsOfALine([&] {
    // Six taps on alternating points make five segments and so ten names of 31 characters. With
    // nine commas that is 319 characters before the prefix, well over the limit of 256, which
    // includes the three dots.
    for (int turn = 0; turn < 3; ++turn) {
      Tap(50, 50);
      Tap(50, 80);
    }
    surveyor.Ok();
  });
  const QString name = line.GetName();
  EXPECT_EQ(name.size(), 256);
  EXPECT_TRUE(name.endsWith("...")) << name.toStdString();
  EXPECT_TRUE(name.startsWith(LoadResourceString(TextId{6200}) + ' ' + longName + "A," + longName + "B"));
}

// Ok before anything is chosen asks for two picks and keeps the picker open. The second chosen
// location ends it with the result Ok, without a press of the button.
TEST_F(ChooseFromMap, TwoLocationsEndThePickerAndATapOnAChosenOneTakesItBack) {
  CChooseFromMap picker(kChooseTwo | kLocation);
  const DialogResult result = surveyor.Run(picker, [&] {
    surveyor.ExpectMessage(kPickTwo);
    surveyor.Ok();
    Tap(40, 60);
    Tap(40, 60);
    EXPECT_TRUE(picker.GetMap().m_chosenLocations.empty()) << "the second tap took the first back";
    Tap(40, 60);
    Tap(70, 20);
  });
  EXPECT_EQ(result, DialogResult::Ok);
  const auto& chosen = picker.GetMap().m_chosenLocations;
  ASSERT_EQ(chosen.size(), 2U);
  EXPECT_NEAR(chosen[0].x(), 40, 1.0);
  EXPECT_NEAR(chosen[0].y(), 60, 1.0);
  // m_ptPicked holds the latest pick, while the list on the map keeps both in the order of the
  // taps.
  EXPECT_NEAR(picker.m_ptPicked.x(), 70, 1.0);
  EXPECT_NEAR(picker.m_ptPicked.y(), 20, 1.0);
}

/// The map's pixels, once it has drawn everything.
QImage Grabbed(CMapCtrl& map) {
  // Unlike update, repaint draws at once, so the grab that follows shows the current choice.
  map.repaint();
  // A fixed format is needed because images of different formats do not compare equal even when
  // they look the same.
  return map.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST_F(ChooseFromMap, BaseMapFeaturesToggleAreDrawnHighlightedAndTwoEndThePicker) {
  // A road from (0, 50) to (100, 50) and a kerb from (0, 20) to (100, 20), on one base map of the job.
  const QByteArray drawing =
      "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nROADS\n62\n7\n10\n0\n20\n50\n11\n100\n21\n50\n"
      "0\nLINE\n8\nKERBS\n62\n7\n10\n0\n20\n20\n11\n100\n21\n20\n0\nENDSEC\n0\nEOF\n";
  BasemapStatus status;
  const std::int32_t id = GetBasemapSet(job).LoadBasemap(test::WriteFile("site.dxf", drawing), 1, status);
  ASSERT_NE(id, 0);
  CBasemap& basemap = *GetBasemapSet(job).Find(id);
  const geometry::CCADElement& road = *basemap.GetElement(0);
  const geometry::CCADElement& kerb = *basemap.GetElement(1);

  CChooseFromMap picker(kChooseTwo | kBasemapLines);
  const auto tapped = [&](const geometry::CCADElement& element) {
    CMapCtrl::MapNotify notify{.code = CMapCtrl::PickCode::BasemapFeature, .element = &element, .basemap = &basemap};
    // The picker is itself the receiver here, so the notification goes straight to it.
    picker.SendMessage(CMapCtrl::kMsgMapNotify, &notify);
    surveyor.Settle();
  };
  const DialogResult result = surveyor.Run(picker, [&] {
    CMapCtrl& map = Map();
    ASSERT_TRUE(surveyor.WaitUntil([&] { return map.IsUpToDate(); }));
    // This picture from before any choice is the reference for both the highlight and its removal.
    const QImage before = Grabbed(map);
    const QPoint onRoad = map.GetView().WorldToDevice(60, 50);
    tapped(road);
    EXPECT_EQ(picker.m_pPickedElement, &road);
    EXPECT_EQ(picker.m_pPickedElementLayer, &basemap);
    const QImage chosen = Grabbed(map);
    EXPECT_NE(chosen, before) << "the chosen road is drawn highlighted";
    // A square of 9 by 9 pixels centred on the road, 4 on each side of the middle one. Comparing
    // it alone proves that the change lies on the road and not elsewhere on the map.
    const QRect nearRoad(onRoad - QPoint(4, 4), QSize(9, 9));
    EXPECT_NE(chosen.copy(nearRoad), before.copy(nearRoad));
    tapped(road);
    EXPECT_TRUE(picker.GetMap().m_chosenElements.empty()) << "the second tap took it back";
    // Taking the choice back must restore the picture pixel for pixel, with no trace of the
    // highlight.
    EXPECT_EQ(Grabbed(map), before);
    tapped(road);
    tapped(kerb);
  });
  EXPECT_EQ(result, DialogResult::Ok);
  const std::vector<const geometry::CCADElement*> both{&road, &kerb};
  // Compares pointers in the order of picking, so the road, chosen again after its removal, still
  // comes before the kerb.
  EXPECT_EQ(picker.GetMap().m_chosenElements, both);
  EXPECT_EQ(picker.m_pPickedElement, &kerb);
}

TEST_F(ChooseFromMap, OneBaseMapFeatureEndsAPickerThatChoosesOne) {
  // This tree has no height, which choosing a feature does not require.
  const QByteArray drawing = "0\nSECTION\n2\nENTITIES\n0\nPOINT\n8\nTREES\n10\n20\n20\n80\n0\nENDSEC\n0\nEOF\n";
  BasemapStatus status;
  const std::int32_t id = GetBasemapSet(job).LoadBasemap(test::WriteFile("trees.dxf", drawing), 1, status);
  ASSERT_NE(id, 0);
  CBasemap& basemap = *GetBasemapSet(job).Find(id);
  CChooseFromMap picker(kChooseOne | kBasemapPoints);
  const DialogResult result = surveyor.Run(picker, [&] {
    CMapCtrl::MapNotify notify{
        .code = CMapCtrl::PickCode::BasemapFeature, .element = basemap.GetElement(0), .basemap = &basemap};
    picker.SendMessage(CMapCtrl::kMsgMapNotify, &notify);
  });
  EXPECT_EQ(result, DialogResult::Ok);
  EXPECT_EQ(picker.m_pPickedElement, basemap.GetElement(0));
  // A picker for one feature fills the list as well as m_pPickedElement.
  ASSERT_EQ(picker.GetMap().m_chosenElements.size(), 1U);
}

TEST_F(ChooseFromMap, MenuCommandsWorkOutTheirValuesFromPointsPickedOnTheMap) {
  CCompoundDirectionControl direction;
  CCompoundGradeControl grade;
  CCompoundAngleControl angle;
  double directionValue = 0;
  double gradeValue = 0;
  double angleValue = 0;
  // Given without an elevation, so that a grade to this point cannot be worked out.
  job.AddPoint("20", {100, 100});
  RowScreen screen({"Direction", "Grade", "Angle"}, [&](CDataExchange& dx) {
    DDX_CompoundDouble(dx, kRow, direction, directionValue);
    DDX_CompoundDouble(dx, kSecondRow, grade, gradeValue);
    DDX_CompoundDouble(dx, kThirdRow, angle, angleValue);
  });
  surveyor.Run(screen, [&] {
    surveyor.Expect(kPicker, [&] {
      EXPECT_EQ(surveyor.Title(), "Pick Two Points");
      Tap(Point("1"));
      Tap(Point("10"));
    });
    ChooseFromMenu(kRow, ControlId{32836});

    surveyor.Expect(kPicker, [&] {
      Tap(Point("1"));
      Tap(Point("10"));
    });
    // From 1 to 10 the elevation rises from 10 to 15 over 100, which gives the 0.05 expected
    // below.
    ChooseFromMenu(kSecondRow, ControlId{32866});

    surveyor.Expect(kPicker, [&] {
      Tap(Point("10"));
      // Registered between the taps because the second one brings the message up. The row must
      // then keep the grade from the picker before.
      surveyor.ExpectMessage(kNeedsElevation);
      Tap(Point("20"));
    });
    ChooseFromMenu(kSecondRow, ControlId{32866});

    surveyor.Expect(kPicker, [&] {
      EXPECT_EQ(surveyor.Title(), "Pick Three Points");
      Tap(Point("2"));
      // The second point picked is the corner of the angle: from 2, due north of 1, clockwise to
      // 10, due east of it, makes a quarter turn.
      Tap(Point("1"));
      Tap(Point("10"));
    });
    ChooseFromMenu(kThirdRow, ControlId{33121});
    surveyor.Ok();
  });
  EXPECT_NEAR(directionValue, 0.0, 1e-9) << "due east, counter-clockwise from east";
  EXPECT_NEAR(gradeValue, 0.05, 1e-9) << "the picker that lacked an elevation changed nothing";
  EXPECT_NEAR(angleValue, kHalfPi, 1e-9) << "clockwise from north to east";
}

TEST_F(ChooseFromMap, ARowShowsItsPointOrItsLocationOnAMap) {
  CCompoundExistingPointControl row;
  CCompoundLocationControl location;
  QString name = "2";
  CLocation at{30, 40, 0};
  RowScreen screen({"Point", "Location"}, [&](CDataExchange& dx) {
    DDX_CompoundText(dx, kRow, row, name);
    DDX_CompoundLocation(dx, kSecondRow, location, at);
  });
  surveyor.Run(screen, [&] {
    surveyor.Expect(kPicker, [&] {
      EXPECT_EQ(surveyor.Title(), "Point 2 on the Map");
      const CMapCtrl& map = Map();
      const WorldWindow& view = map.GetViewExtents();
      // The map opens centred on point 2 at (0, 100), so the means of the opposite edges must give
      // its coordinates.
      EXPECT_NEAR((view.west + view.east) / 2, 0.0, 1e-6);
      EXPECT_NEAR((view.north + view.south) / 2, 100.0, 1e-6);
      Tap(Point("1"));
      EXPECT_TRUE(surveyor.IsOpen(kPicker)) << "showing picks nothing";
      surveyor.Cancel();
    });
    ChooseFromMenu(kRow, row_command::kShowPointOnMap);

    surveyor.Expect(kPreview, [&] {
      EXPECT_TRUE(Map().GetPreviewItems().locations.size() == 1U);
      surveyor.Cancel();
    });
    ChooseFromMenu(kSecondRow, row_command::kPreviewLocation);

    surveyor.Ok();
  });
}

// A tap on a job point replaces all three starting values, the elevation too. The tolerance of
// 1e-9 is far finer than a pixel, so the coordinates must come from the point and not from the
// tap.
TEST_F(ChooseFromMap, TheLocationRowsMapButtonTakesCoordinatesInCoordinateMode) {
  CCompoundLocationControl row;
  CLocation at{1, 2, 3};
  RowScreen screen({"Location"}, [&](CDataExchange& dx) { DDX_CompoundLocation(dx, kRow, row, at); });
  surveyor.Run(screen, [&] {
    surveyor.Expect(kPicker, [&] { Tap(Point("10")); });
    surveyor.Click({kRow, kRowMapButton});
    surveyor.Ok();
  });
  EXPECT_NEAR(at.x, 100, 1e-9);
  EXPECT_NEAR(at.y, 0, 1e-9);
  EXPECT_NEAR(at.z, 15, 1e-9);
}

/// A screen that remembers its rows from one opening to the next.
class RememberingScreen : public RowScreen {
 public:
  using RowScreen::RowScreen;
  PersistentValueList& GetPersistentValueList() override {
    // The list is shared by all screens of this class and lasts until the program ends, so another
    // test that uses the class would start with the values left here.
    static PersistentValueList values;
    return values;
  }
};

TEST_F(ChooseFromMap, ALocationRowRestoredInPointModeKeepsItsPointName) {
  // Each run makes a new row, screen and variables, so the name can reach the second run just
  // through the persistent values.
  const auto run = [&](const std::function<void()>& script) {
    CCompoundLocationControl row;
    CLocation at;
    QString name;
    bool pointMode = false;
    RememberingScreen screen({"Location"},
                             [&](CDataExchange& dx) { DDX_CompoundLocationPoint(dx, kRow, row, at, name, pointMode); });
    surveyor.Run(screen, script);
    return name;
  };
  EXPECT_EQ(run([&] {
              // The row starts in coordinate mode, and the option button must come first for the
              // typed text to be taken as a point name.
              surveyor.Click({kRow, kRowOptionButton});
              surveyor.Type(kRow, "10");
              surveyor.Ok();
            }),
            "10");
  EXPECT_EQ(run([&] {
              EXPECT_EQ(surveyor.Text(kRow), "10") << "the restored name stays in the edit";
              surveyor.Ok();
            }),
            "10");
}

TEST_F(ChooseFromMap, GroundToGridWithoutAScaleOffersTheScaleFactorPage) {
  CCompoundHorizontalDistanceControl row(/*groundToGrid=*/true);
  double distance = 100;
  RowScreen screen({"Distance"}, [&](CDataExchange& dx) { DDX_CompoundDouble(dx, kRow, row, distance); });
  surveyor.Run(screen, [&] {
    // One click on the menu button sets off the whole chain, so each answer is prepared
    // beforehand: Yes to the question, Cancel on the scale factor page, and the message that
    // follows because there is still no scale.
    surveyor.ExpectMessage(TextId{3238}, DialogResult::Yes);
    surveyor.Expect(DialogId{158}, [&] {
      EXPECT_TRUE(surveyor.Text(ControlId{1148}).startsWith("The job uses no scale factor"))
          << "the page where a scale factor is set";
      surveyor.Cancel();
    });
    surveyor.ExpectMessage(TextId{1180});
    surveyor.ExpectMenu(ControlId{32893});
    surveyor.Click({kRow, kRowMenuButton});
    surveyor.Ok();
  });
  EXPECT_EQ(distance, 100) << "nothing to scale by";
}

/// A screen that says its distances lie at a place 1,000 m up, as a screen of a shot says its station.
class ScreenWithAPlace : public RowScreen {
 public:
  using RowScreen::RowScreen;
  bool answers = true;
  CLocation place{10, 20, 1000};

 protected:
  // Answers a row that asks where its distance lies: writes the place into the row's parameters
  // and returns 1. Returning 0 leaves the parameters untouched, which tells the row that the
  // screen knows no place. The first argument must carry a pointer to CCpdCtrlScaleParams.
  Param OnChildRequest(Param wParam, Param) override {
    if (!answers) return 0;
    wParam.As<CCpdCtrlScaleParams*>()->location = place;
    return 1;
  }
};

// Here a scale is set, but it depends on the place, and the place cannot be converted. The row
// must pass the reason on and leave 100 as it is.
TEST_F(ChooseFromMap, GroundToGridThatCannotBeHadSaysWhyAndKeepsTheDistance) {
  CHvnProjection& engine = job.GetCurrentSetup().GetProjectionEngine();
  engine.SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::MapProjection));
  ASSERT_TRUE(job.CoordinateSystem().StoreProjection(test::RecordsOf(test::Utm32()), {}));
  engine.SetScaleMode(static_cast<int>(ScaleMode::Projection), 1, {0.8, 0.15, 0});
  CCompoundHorizontalDistanceControl row(/*groundToGrid=*/true);
  row.m_bPersist = false;
  double distance = 100;
  ScreenWithAPlace screen({"Distance"}, [&](CDataExchange& dx) { DDX_CompoundDouble(dx, kRow, row, distance); });
  // Far beyond any place that the zone maps.
  screen.place = {500000, 1e9, 1000};
  surveyor.Run(screen, [&] {
    surveyor.ExpectMenu(ControlId{32893});
    surveyor.ExpectMessage("The coordinates could not be converted.\nThe point is too far from the zone.");
    surveyor.Click({kRow, kRowMenuButton});
    surveyor.Ok();
  });
  EXPECT_EQ(distance, 100);
}

TEST_F(ChooseFromMap, GroundToGridAtSeaLevelTakesTheHeightThatTheScreenGives) {
  // The fixed factor of 1.0 changes nothing by itself, so whatever changes the distance comes from
  // the height.
  job.GetCurrentSetup().GetProjectionEngine().SetScaleMode(static_cast<int>(ScaleMode::FixedWithElevation), 1.0,
                                                           {0, 0, 0});
  // Must agree with the radius used in the scaling: at the tolerance below, a difference of more
  // than about 400 m would show.
  constexpr double kRadius = 6372000.0;
  for (const bool answers : {true, false}) {
    CCompoundHorizontalDistanceControl row(/*groundToGrid=*/true);
    row.m_bPersist = false;
    double distance = 100;
    ScreenWithAPlace screen({"Distance"}, [&](CDataExchange& dx) { DDX_CompoundDouble(dx, kRow, row, distance); });
    screen.answers = answers;
    surveyor.Run(screen, [&] {
      surveyor.ExpectMenu(ControlId{32893});
      surveyor.Click({kRow, kRowMenuButton});
      surveyor.Ok();
    });
    // At 1,000 m the distance shrinks to 100 * 6372000 / 6373000, about 99.9843. The difference of
    // 0.0157 is far above the tolerance, so the two cases cannot be mistaken for each other.
    EXPECT_NEAR(distance, answers ? 100 * kRadius / (kRadius + 1000) : 100, 1e-6)
        << "without a place the project height, here sea level, holds";
  }
}

}  // namespace
}  // namespace corvane
