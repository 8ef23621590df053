/*
 * Drives the 3D view of a surface through its dialogs and mouse events. A test stores a mound in
 * the job, lines up with Expect what is to happen when a dialog opens, and then starts the command
 * or presses the button that opens it. The lined-up function runs while the dialog is open, reads
 * the view control and its network, and closes the dialog so that the starting call can return.
 * Expectations therefore have to come before the call that triggers them.
 */
#include <numbers>

#include <QTest>

#include "corvane/controls/prompters/dtm_prompter.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/frame/command_table.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/map/ui/map_ctrl.h"
#include "corvane/settings/settings.h"
#include "corvane/surfaces/dtm.h"
#include "corvane/surfaces/dtm_database.h"
#include "corvane/surfaces/job_surface_network.h"
#include "corvane/surfaces/job_surfaces.h"
#include "corvane/surfaces/ui/dtm_3d_view.h"
#include "corvane/surfaces/ui/surface_commands.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"
#include "surface_commands_kit.h"

namespace corvane {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr DialogId kView3D{250};
constexpr ControlId kViewControl{1449};
constexpr ControlId kSurfaceList{539};
constexpr ControlId kView3DButton{4042};
constexpr DialogId kSurfacePrompter{249};
constexpr ControlId kPromptedSurface{367};
constexpr ControlId kSurfaceCombo{4019};
constexpr ControlId kPrompterMap{4035};

using test_surfaces::ManageSurfaces;

/// A mound over a grid of 9 by 9 points 5 metres apart, highest at the middle.
CDtm& AddMound(JobBuilder& job) {
  for (int row = 0; row < 9; ++row) {
    for (int column = 0; column < 9; ++column) {
      const double e = column * 5.0;
      const double n = row * 5.0;
      // The squared distance from the middle (20, 20). There the height is 108; at a corner r2 is
      // 800 and the height is about 100.04.
      const double r2 = (e - 20) * (e - 20) + (n - 20) * (n - 20);
      // Row and column are single digits, so the names are unique; M44 is the top.
      job.AddPoint(QString("M%1%2").arg(row).arg(column), {1000 + e, 2000 + n, 100 + 8 * std::exp(-r2 / 150)});
    }
  }
  auto surface = std::make_unique<CDtm>(job.GetLayerDatabase().GetZeroLayerId());
  surface->SetName("Mound");
  QString error;
  EXPECT_TRUE(surface->BuildFromLayer(job, job.GetLayerDatabase().GetDefaultLayerId(), error)) << error.toStdString();
  // The reference is taken before the pointer is moved. The move hands over ownership but leaves
  // the object in place, so the reference holds for as long as the job keeps the surface.
  CDtm& added = *surface;
  EXPECT_TRUE(GetJobSurfaces(job).Add(std::move(surface)));
  return added;
}

class SurfaceView : public testing::Test {
 protected:
  CVisualCtrl& View() {
    auto* view = dynamic_cast<CVisualCtrl*>(surveyor.Find(kViewControl));
    // Found only while the view is open. Throwing ends the test at once, where a failed
    // expectation would go on to use a null pointer.
    if (view == nullptr) throw std::runtime_error("no view control");
    return *view;
  }

  /// A left-button drag by the given pixels from the middle of the picture.
  void Drag(CVisualCtrl& view, QPoint by) {
    // The drag starts inside the picture, because the place of the press decides whether it
    // counts.
    const QPoint from = view.GetDrawRect().center();
    QTest::mousePress(&view, Qt::LeftButton, {}, from);
    QTest::mouseMove(&view, from + by);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, from + by);
  }

  JobBuilder job;
  test::Surveyor surveyor;
};

TEST_F(SurfaceView, OpensOnThePlanFromAboveAndTurnsExaggeratesAndPans) {
  const CDtm& mound = AddMound(job);
  ManageSurfaces(surveyor, [&] {
    surveyor.Choose(kSurfaceList, "Mound");
    surveyor.Expect(kView3D, [&] {
      CVisualCtrl& view = View();
      CCorvaneTin& network = *view.GetNetwork();
      EXPECT_DOUBLE_EQ(network.GetViewSettings().rotation, kPi / 2);
      EXPECT_DOUBLE_EQ(network.GetViewSettings().tilt, kPi);
      EXPECT_EQ(network.GetTriangleCount(), mound.GetTriangleCount());
      EXPECT_EQ(view.ExaggerationText(), " x1");
      surveyor.Picture("surface_view_plan");

      for (int press = 0; press < 10; ++press) view.OnExaggerationUp();
      EXPECT_EQ(view.ExaggerationText(), " x11");
      // Thirty more steps from 11 would reach 41, so this shows the stop at 25, and the thirty
      // steps down show the stop at 1.
      for (int press = 0; press < 30; ++press) view.OnExaggerationUp();
      EXPECT_EQ(view.ExaggerationText(), " x25");
      for (int press = 0; press < 30; ++press) view.OnExaggerationDown();
      EXPECT_EQ(view.ExaggerationText(), " x1");
      // Two steps leave the exaggeration at 3, so that the slopes stand out in the picture of the
      // turned view.
      view.OnExaggerationUp();
      view.OnExaggerationUp();

      // A press on the tool bar strip does nothing; a drag of 4 pixels does not turn, one of 5 does.
      const SurfaceViewSettings before = network.GetViewSettings();
      // The press lands 5 pixels left of the picture. The move that follows ends inside it, yet
      // nothing turns, since the drag did not begin there.
      QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(view.GetDrawRect().left() - 5, 100));
      QTest::mouseMove(&view, QPoint(view.GetDrawRect().left() + 60, 160));
      QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(view.GetDrawRect().left() + 60, 160));
      EXPECT_DOUBLE_EQ(network.GetViewSettings().tilt, before.tilt);
      Drag(view, {0, 4});
      EXPECT_DOUBLE_EQ(network.GetViewSettings().tilt, before.tilt);
      Drag(view, {0, 60});
      EXPECT_LT(network.GetViewSettings().tilt, before.tilt) << "dragging down tilts the far side down";
      Drag(view, {40, 0});
      EXPECT_LT(network.GetViewSettings().rotation, before.rotation);
      EXPECT_FALSE(view.IsRotating());
      surveyor.Picture("surface_view_turned");

      // Turning past a half turn wraps to the other side.
      SurfaceViewSettings settings = network.GetViewSettings();
      // A drag to the left raises the rotation, so from just below pi it passes the half turn and
      // comes out negative.
      settings.rotation = kPi - 0.01;
      network.SetViewSettings(settings);
      Drag(view, {-60, 0});
      EXPECT_LT(network.GetViewSettings().rotation, 0);

      // Panning moves the world window with the drag.
      view.OnDragMode(true);
      // The window is copied before the drag. Dragging right pulls the ground along, so the
      // western edge of the window moves west.
      const WorldWindow window = view.GetViewTransform().GetWindow();
      Drag(view, {30, 0});
      EXPECT_LT(view.GetViewTransform().GetWindow().west, window.west);
      view.OnDragMode(false);

      // A zoom window is used once.
      view.OnZoomWindow();
      EXPECT_TRUE(view.IsZoomWindowArmed());
      Drag(view, {60, 40});
      EXPECT_FALSE(view.IsZoomWindowArmed());
      EXPECT_LT(view.GetViewTransform().GetWindow().Width(), window.Width());
      view.OnResetView();
      EXPECT_DOUBLE_EQ(network.GetViewSettings().tilt, kPi);
      surveyor.Resize({480, 560});
      surveyor.Picture("surface_view_480");
      EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty());
      surveyor.Cancel();
    });
    // This click opens the view, and the function above runs before it returns.
    surveyor.Click(kView3DButton);
    // Viewing a surface also makes it the current one, which is checked once the view has closed.
    EXPECT_EQ(CurrentSurfaceId(), mound.GetRecordId());
    surveyor.Cancel();
  });
}

TEST_F(SurfaceView, AJobWithSouthAzimuthsOpensSouthUp) {
  const CDtm& mound = AddMound(job);
  // The option is stored before the view opens, because the opening rotation is taken from it.
  ASSERT_TRUE(job.CoordinateSystem().StoreProjectionOptions(true, false, false));
  surveyor.Expect(kView3D, [&] {
    EXPECT_DOUBLE_EQ(View().GetNetwork()->GetViewSettings().rotation, 3 * kPi / 2);
    surveyor.Cancel();
  });
  RunSurfaceView({job, GetSettings()}, mound.GetRecordId());
}

TEST_F(SurfaceView, TheMenuAsksForASurfaceStartingFromTheFirstAndRemembersTheChoice) {
  const CDtm& mound = AddMound(job);
  // The first run has no earlier choice to start from, the second has the one remembered from the
  // first.
  for (int run = 0; run < 2; ++run) {
    surveyor.Expect(kSurfacePrompter, [&] {
      EXPECT_EQ(surveyor.Text({kPromptedSurface, kSurfaceCombo}), "Mound");
      auto* map = dynamic_cast<CMapCtrl*>(surveyor.Find(kPrompterMap));
      ASSERT_TRUE(map);
      // The map is drawn in its own time, so the picture has to wait until it is up to date.
      EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return map->IsUpToDate(); }));
      EXPECT_EQ(map->GetSurface(), &mound);
      surveyor.Picture("surface_prompter");
      surveyor.Ok();
    });
    // Lined up after the prompter, in the order in which the two dialogs open.
    surveyor.Expect(kView3D, [&] {
      EXPECT_EQ(View().GetNetwork()->GetTriangleCount(), mound.GetTriangleCount());
      surveyor.Cancel();
    });
    PromptAndRunSurfaceView({job, GetSettings()});
    EXPECT_EQ(RememberedPromptSurface(), mound.GetRecordId());
  }
}

// The main frame has two commands for the view; each asks for the surface and shows it.
TEST_F(SurfaceView, EitherCommandOfTheViewAsksForTheSurfaceAndShowsIt) {
  const CDtm& mound = AddMound(job);
  CommandTable commands;
  RegisterSurfaceCommands(commands);
  for (const int command : {33395, 32933}) {
    SCOPED_TRACE(command);
    // Set inside the dialog and checked outside it, so a command that runs without opening the
    // view fails. It starts as false again for each command.
    bool shown = false;
    surveyor.Expect(kSurfacePrompter, [&] { surveyor.Ok(); });
    surveyor.Expect(kView3D, [&] {
      shown = View().GetNetwork()->GetTriangleCount() == mound.GetTriangleCount();
      surveyor.Cancel();
    });
    EXPECT_TRUE(commands.Run(ControlId(command)));
    EXPECT_TRUE(shown);
  }
}

// The tool bar's buttons, pressed as the surveyor presses them.
TEST_F(SurfaceView, TheToolBarExaggeratesSwitchesToPanningArmsTheZoomWindowAndZoomsIn) {
  const CDtm& mound = AddMound(job);
  surveyor.Expect(kView3D, [&] {
    CVisualCtrl& view = View();
    // The view gives its tool bar as const, while mouse events need a widget that can be changed.
    auto& bar = const_cast<CHelixToolBar&>(view.GetToolBar());
    // Each button's command, as the control's own; a zoom in moves each side in by an eighth.
    const auto press = [&](int command) {
      // Waiting lets the buttons get their places; an empty rectangle would have no centre to
      // click.
      test::Surveyor::Settle();
      for (const auto& button : bar.GetButtons()) {
        if (button->command == ControlId(command)) {
          ASSERT_FALSE(button->rect.isEmpty()) << command;
          QTest::mouseClick(&bar, Qt::LeftButton, {}, button->rect.center());
          test::Surveyor::Settle();
          return;
        }
      }
      ADD_FAILURE() << "no button " << command;
    };
    press(32939);
    press(32939);
    EXPECT_EQ(view.ExaggerationText(), " x3");
    press(32942);
    EXPECT_TRUE(view.IsPanMode());
    press(32797);
    EXPECT_TRUE(view.IsZoomWindowArmed());
    const double width = view.GetViewTransform().GetWindow().Width();
    press(32799);
    // An eighth off each side leaves 1 - 2/8 = 0.75 of the width. The tolerance scales with the
    // width, as the coordinates do.
    EXPECT_NEAR(view.GetViewTransform().GetWindow().Width(), width * 0.75, width * 1e-9);
    surveyor.Cancel();
  });
  RunSurfaceView({job, GetSettings()}, mound.GetRecordId());
}

}  // namespace
}  // namespace corvane
