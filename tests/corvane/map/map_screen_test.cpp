#include "corvane/map/ui/map_screen.h"

#include "corvane/document/job_document.h"
#include "corvane/jobdata/point_database.h"
#include "map_fixture.h"
#include "support/program/running_program.h"

namespace corvane {
namespace {

constexpr DialogId kMapScreen{146};
constexpr DialogId kPointDetails{1857};
constexpr TextId kAboutMapScreen{6970};
constexpr ControlId kMapCommand{101};

TEST(MapScreen, OpensFromTheProgramAndShowsATappedPoint) {
  test::RunningProgram program;
  program.StartWithNewJob("North Road");
  program.Press(Qt::Key_Escape);
  program.ExpectMessage(kAboutMapScreen);
  program.Expect(kMapScreen, [&] {
    auto& map = program.Find(ControlId{536})->Widget();
    auto* control = dynamic_cast<CMapCtrl*>(&map);
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return control->IsUpToDate(); }));
    const CPointRecord* first = GetJobDocument()->GetPointAfter({});
    ASSERT_NE(first, nullptr);
    program.Picture("map_screen");
    program.Expect(kPointDetails, [&] { program.Cancel(); });
    QTest::mouseClick(control, Qt::LeftButton, {},
                      control->GetView().WorldToDevice(first->GetEasting(), first->GetNorthing()));
    program.Cancel();
  });
  program.RunCommand(kMapCommand);
}

}  // namespace
}  // namespace corvane
