#include <gtest/gtest.h>

#include "corvane/routines/routine_fixture.h"
#include "corvane/routines/ui/solution_dialog.h"
#include "framework/ui/dialog_messages.h"
#include "support/program/job_builder.h"

namespace corvane {
namespace {

constexpr ControlId kPointName{446};

class CoveredRoutines : public RoutineFixture {};

// A screen opened over a routine, such as the point prompt of another routine, may store points under the name that
// the routine offers; once it has closed, the routine offers the next free name.
TEST_F(CoveredRoutines, OfferTheNextFreeNameOnceTheScreenOverThemCloses) {
  struct Routine {
    const char* what;
    int command;
  };
  for (const Routine& routine : {Routine{"multiple sideshots", 32826}, Routine{"angles only", 33278},
                                 Routine{"shoot from both ends", 32829}, Routine{"distance offset", 32832},
                                 Routine{"horizontal angle offset", 32833}, Routine{"dual-prism offset", 33387}}) {
    SCOPED_TRACE(routine.what);
    const QString name = QString("P%1").arg(routine.command);
    surveyor.Expect(kSolutionDialog, [&] {
      EXPECT_EQ(surveyor.Text(kPointName), name);
      job.AddPoint(name, {5010, 5010, 100});
      std::ignore = SendMessage(InputPage().GetHandle(), framework::kMsgUncovered);
      EXPECT_EQ(surveyor.Text(kPointName), QString("P%1").arg(routine.command + 1)) << "the next free name";
      surveyor.Cancel();
    });
    RunRoutine(ControlId{routine.command}, name);
  }
}

// A screen over the sideshot pages may set the station up anew; once it has closed, the pages show the new setup.
TEST_F(CoveredRoutines, TheSideshotPagesShowTheSetupMadeWhileTheyWereCovered) {
  constexpr ControlId kSetupText{465};
  job.AddPoint("STN9", {5200, 5300, 101});
  for (const auto& [what, command] : {std::pair{"multiple sideshots", 32826}, std::pair{"angles only", 33278}}) {
    SCOPED_TRACE(what);
    job.Occupy("1", "2");
    surveyor.Expect(kSolutionDialog, [&] {
      EXPECT_FALSE(surveyor.Text(kSetupText).contains("STN9"));
      job.Occupy("STN9", "2");
      std::ignore = SendMessage(InputPage().GetHandle(), framework::kMsgUncovered);
      EXPECT_TRUE(surveyor.Text(kSetupText).contains("STN9")) << surveyor.Text(kSetupText).toStdString();
      surveyor.Cancel();
    });
    RunRoutine(ControlId{command});
  }
}

}  // namespace
}  // namespace corvane
