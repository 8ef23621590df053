#include <functional>

#include <QSize>

#include "corvane/settings/settings.h"
#include "platform/text/format.h"
#include "platform/ui/theme.h"
#include "point_list_ids.h"
#include "support/program/running_program.h"
#include "support/test_kit.h"
#include "survey_ids.h"

namespace corvane {
namespace {

using namespace survey_ids;

constexpr ControlId kPageTabs{3627};
constexpr ControlId kSetupType{3628};
constexpr ControlId kResectionType{57329};
constexpr ControlId kMultipleBacksightsType{57327};
constexpr ControlId kNewStation{831};
constexpr ControlId kHorizontalOnly{3630};
constexpr ControlId kSetsPerPoint{449};
constexpr ControlId kFaces{830};
constexpr int kFace1Only = 1;
constexpr ControlId kObservedPoint{832};
constexpr ControlId kMeasurePoint{606};
constexpr ControlId kMeasureSets{1294};
constexpr ControlId kChooseBacksightPoint{57328};
constexpr DialogId kShotPrompt{1872};
constexpr DialogId kPpmPage{21084};
constexpr DialogId kCheckPage{21030};
constexpr DialogId kObservationPage{21029};
constexpr DialogId kSolutionPage{21052};

/// A reading of the manual instrument: angle right and slope distance, level.
struct Reading {
  const char* point;
  const char* angleRight;
  const char* distance;
};

/// From point 1, at 5000, 5000, with A to the north: the bearings and distances to A, B and C.
constexpr std::array kFromPoint1{Reading{"A", "0", "200"}, Reading{"B", "68.115493", "269.2582"},
                                 Reading{"C", "146.183576", "180.2776"}};

/// The station setup wizard walked page by page, each kind of setup in a throwaway job, at the usual size and the
/// smallest: every page and tab shows its texts whole, with nothing missing.
class StationSetupPages : public testing::TestWithParam<QSize> {
 protected:
  void SetUp() override {
    program.StartWithNewJob("Setup pages");
    point_list::KeyInPoints(program, {{"A", "5200", "5000"}, {"B", "5100", "5250"}, {"C", "4850", "5100"}});
    program.Resize(GetParam());
    GetSettings().m_surveying.promptForPpmInStationSetupWizard = false;
  }

  /// Looks at the page as it stands, then at each of its tabs, and comes back to the tab it was on.
  void LookAtPage(const QString& name) {
    Look(name);
    if (!program.IsVisible(kPageTabs)) return;
    const QStringList tabs = program.Entries(kPageTabs);
    for (int tab = 0; tab < tabs.size(); ++tab) {
      program.Choose(kPageTabs, tab);
      Look(Format("%1-%2", name, tab));
    }
    program.Choose(kPageTabs, 0);
  }

  void Look(const QString& name) {
    const QString picture = Format("setup-%1-%2x%3", name, GetParam().width(), GetParam().height());
    program.Picture(picture);
    EXPECT_THAT(program.CutTexts(), testing::IsEmpty()) << picture.toStdString();
    EXPECT_THAT(program.MissingTexts(), testing::IsEmpty()) << picture.toStdString();
  }

  /// Measures the points of a resection or of multiple backsights, looking at the page after each.
  void MeasurePoints(const QString& page) {
    for (const auto& [point, angleRight, distance] : kFromPoint1) {
      program.Type(kObservedPoint, point);
      program.Expect(kShotPrompt, [&] {
        Look(page + "-prompt");
        program.Click(kMeasurePoint);
      });
      program.Expect(kManualShot, [&] {
        program.Type(kHorizontal, angleRight);
        program.Type(kVertical, "90");
        program.Type(kDistance, distance);
        program.Ok();
      });
      program.Click(kMeasurePoint);
      Look(Format("%1-%2", page, point));
    }
  }

  /// Takes a job point as the backsight, in place of the azimuth that the row first asks for.
  void BacksightOn(const QString& point) {
    program.ExpectMenu(kChooseBacksightPoint);
    program.Click({kBacksight, kRowOptionButton});
    program.Type(kBacksight, point);
  }

  void OccupyPoint1() {
    program.Type(kStation, "1");
    program.Type(kInstrumentHeight, "1.5");
  }

  /// Chooses a setup that observes A, B and C in one set on face 1, and walks its pages to the solution.
  void WalkObservedSetup(ControlId type, const QString& name, const std::function<void()>& giveStation) {
    program.Expect(kSetupTypePage, [&] {
      program.ExpectMenu(type);
      program.Click(kSetupType);
      giveStation();
      program.Type(kSetsPerPoint, "1");
      program.Choose(kFaces, kFace1Only);
      LookAtPage(name);
      program.Next();
      ASSERT_TRUE(program.IsOpen(kObservationPage));
      LookAtPage(name + "-observations");
      MeasurePoints(name + "-observations");
      program.Next();
      ASSERT_TRUE(program.IsOpen(kSolutionPage));
      LookAtPage(name + "-solution");
      program.Finish();
    });
    program.RunCommand(kStationSetup);
  }

  test::RunningProgram program;
};

TEST_P(StationSetupPages, KnownPoint) {
  // The weather comes first when the surveyor is asked for it.
  GetSettings().m_surveying.promptForPpmInStationSetupWizard = true;
  program.Expect(kPpmPage, [&] {
    LookAtPage("ppm");
    program.Next();
    ASSERT_TRUE(program.IsOpen(kSetupTypePage));
    OccupyPoint1();
    LookAtPage("known-point");
    program.Next();
    LookAtPage("backsight");
    BacksightOn("A");
    program.Next();
    ASSERT_TRUE(program.IsOpen(kCheckPage));
    LookAtPage("check");
    program.Finish();
  });
  program.RunCommand(kStationSetup);
}

TEST_P(StationSetupPages, BacksightSets) {
  program.Expect(kSetupTypePage, [&] {
    OccupyPoint1();
    program.Next();
    BacksightOn("A");
    program.Check(kMeasureSets);
    LookAtPage("sets-backsight");
    // The sets are measured on Next.
    for (const char* face : {"face-1", "face-2"}) {
      program.Expect(kShotPrompt, [&, face] {
        Look(Format("sets-prompt-%1", face));
        program.Click(kMeasurePoint);
      });
      program.Expect(kManualShot, [&, face] {
        program.Type(kHorizontal, face == std::string("face-1") ? "0" : "180");
        program.Type(kVertical, face == std::string("face-1") ? "90" : "270");
        program.Ok();
      });
    }
    program.Next();
    ASSERT_TRUE(program.IsOpen(kCheckPage));
    LookAtPage("sets-check");
    program.Finish();
  });
  program.RunCommand(kStationSetup);
}

TEST_P(StationSetupPages, MultipleBacksights) {
  WalkObservedSetup(kMultipleBacksightsType, "multiple", [&] { OccupyPoint1(); });
}

TEST_P(StationSetupPages, Resection) {
  WalkObservedSetup(kResectionType, "resection", [&] {
    program.Type(kNewStation, "R");
    program.Check(kHorizontalOnly);
  });
}

INSTANTIATE_TEST_SUITE_P(Sizes, StationSetupPages, testing::Values(kUsualWindow, kSmallestWindow),
                         [](const testing::TestParamInfo<QSize>& size) {
                           return size.param == kSmallestWindow ? std::string("SmallScreen") : std::string("Usual");
                         });

}  // namespace
}  // namespace corvane
