#include <sys/resource.h>

#include <chrono>

#include <QTest>

#include "support/program/running_program.h"

namespace corvane {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

constexpr ControlId kExport{32855};
constexpr DialogId kExportFormatPage{1970};

/// The processor time that the whole process has used, on all its threads.
microseconds ProcessorTime() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto time = [](const timeval& value) { return microseconds(value.tv_sec * 1'000'000 + value.tv_usec); };
  return time(usage.ru_utime) + time(usage.ru_stime);
}

/// What a second of waiting costs, once the screen has settled. Processor time does not grow with the machine's load.
microseconds IdleSecond() {
  QTest::qWait(200);
  const microseconds before = ProcessorTime();
  QTest::qWait(1000);
  return ProcessorTime() - before;
}

// A surveyor who stops to think leaves the computer's battery alone: neither the home screen nor a screen with a tool
// bar keeps the processor busy while nothing happens.
TEST(Idle, AScreenLeftAloneUsesNoProcessorTime) {
  constexpr microseconds kAtMost = milliseconds(100);
  test::RunningProgram program;
  program.StartWithNewJob("Idle");
  EXPECT_LT(IdleSecond(), kAtMost) << "on the home screen";
  program.Expect(kExportFormatPage, [&] {
    EXPECT_LT(IdleSecond(), kAtMost) << "on the export screen";
    program.Cancel();
  });
  program.RunCommand(kExport);
}

}  // namespace
}  // namespace corvane
