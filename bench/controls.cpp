#include <benchmark/benchmark.h>

#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>

#include "corvane/controls/clever_edit.h"
#include "corvane/controls/points/point_list_control.h"
#include "corvane/document/job_document.h"
#include "framework/ui/dialog.h"
#include "keyed_job.h"
#include "median.h"
#include "platform/resources.h"
#include "targets.h"

// How the completion edits and the point list keep up with a large job: the time of a keystroke and of a page of the
// list should hardly grow with the number of points.
namespace corvane {
namespace {

constexpr int kSmallJob = 500;
constexpr int kLargeJob = 50'000;

using bench::KeyedJob;
using bench::StartApplication;

void Press(QWidget& widget, Qt::Key key, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(&widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(&widget, &release);
}

/// A point-name edit on a screen of its own, with its list of the job's points open.
struct EditWithOpenList {
  explicit EditWithOpenList(benchmark::State& state) {
    screen.resize(480, 560);
    edit.setParent(&screen);
    edit.setGeometry(10, 10, 300, 40);
    screen.show();
    edit.ShowList();
    if (!edit.IsListOpen()) state.SkipWithError("The list did not open.");
  }

  QWidget screen;
  CCleverEditPointName edit;
};

/// Typing a name into a point-name edit whose list of the job's points is open: three characters and three deletions,
/// each moving the list to the first name that begins with what is typed, and the list drawn after each.
void TypeWithOpenList(benchmark::State& state) {
  StartApplication();
  const KeyedJob job(state, static_cast<int>(state.range()), "controls");
  EditWithOpenList typing(state);
  CCleverEditPointName& edit = typing.edit;
  for ([[maybe_unused]] auto run : state) {
    for (const char* typed : {"4", "9", "7"}) {
      Press(edit, static_cast<Qt::Key>(typed[0]), typed);
      QCoreApplication::processEvents();
    }
    for (int deleted = 0; deleted < 3; ++deleted) {
      Press(edit, Qt::Key_Backspace);
      QCoreApplication::processEvents();
    }
  }
  benchmark::DoNotOptimize(edit.GetSelectedEntry());
  state.counters["keystrokes_per_second"] = benchmark::Counter(6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(TypeWithOpenList)->Arg(kSmallJob)->Arg(kLargeJob)->Unit(benchmark::kMillisecond);

/// The median time of a key typed into a point-name edit whose list of the points is open, in a job of `points`
/// named 1, 2, 3 and so on: "1" and "2" typed and both taken back, the list drawn after each key.
double SecondsPerKey(benchmark::State& state, int points) {
  constexpr int kBlocks = 9;
  constexpr int kRoundsPerBlock = 40;
  constexpr int kKeysPerRound = 4;
  const KeyedJob job(state, points, "keystroke");
  EditWithOpenList typing(state);
  CCleverEditPointName& edit = typing.edit;
  const auto typeRound = [&] {
    for (const char* typed : {"1", "2"}) {
      Press(edit, static_cast<Qt::Key>(typed[0]), typed);
      QCoreApplication::processEvents();
    }
    for (int deleted = 0; deleted < 2; ++deleted) {
      Press(edit, Qt::Key_Backspace);
      QCoreApplication::processEvents();
    }
  };
  typeRound();
  std::vector<double> perKey;
  for (int block = 0; block < kBlocks; ++block) {
    QElapsedTimer timer;
    timer.start();
    for (int round = 0; round < kRoundsPerBlock; ++round) typeRound();
    perKey.push_back(timer.nsecsElapsed() / 1e9 / (kRoundsPerBlock * kKeysPerRound));
  }
  if (!edit.IsListOpen() || edit.GetSelectedEntry() != "1") state.SkipWithError("The list did not follow the typing.");
  return ::bench::Median(perKey);
}

/// A key typed in a point-name edit with its list open, in a job of 100,000 points against one of 100: the list takes
/// what it shows from the job's index, so the counter "ratio" stays near 1.
void KeystrokeInLargeJob(benchmark::State& state) {
  constexpr int kSmall = 100;
  constexpr int kLarge = 100'000;
  constexpr double kTargetRatio = 1.5;
  StartApplication();
  for ([[maybe_unused]] auto run : state) {
    const double small = SecondsPerKey(state, kSmall);
    const double large = SecondsPerKey(state, kLarge);
    state.counters["small_us"] = small * 1e6;
    state.counters["large_us"] = large * 1e6;
    HoldAtMost(state, "ratio", large / small, kTargetRatio);
  }
}
BENCHMARK(KeystrokeInLargeJob)->Iterations(1)->Unit(benchmark::kSecond);

/// Opening the list of the job's points from a point-name edit, and closing it again.
void OpenPointNameList(benchmark::State& state) {
  StartApplication();
  const KeyedJob job(state, static_cast<int>(state.range()), "controls");
  QWidget screen;
  screen.resize(480, 560);
  CCleverEditPointName edit;
  edit.setParent(&screen);
  edit.setGeometry(10, 10, 300, 40);
  screen.show();
  for ([[maybe_unused]] auto run : state) {
    edit.ShowList();
    QCoreApplication::processEvents();
    edit.CloseList();
  }
}
BENCHMARK(OpenPointNameList)->Arg(kSmallJob)->Arg(kLargeJob)->Unit(benchmark::kMillisecond);

/// A screen of nothing but the point list.
class PointListScreen : public CDialogCE {
 public:
  static constexpr DialogId kLayout{90001};
  static constexpr ControlId kList{1187};

  PointListScreen() : CDialogCE(kLayout) {
    DefineResource(kLayout, R"(<dialog id="90001" title="Points"><list id="1187"/></dialog>)");
  }
  CPointListControl m_list;

 protected:
  void DoDataExchange(CDataExchange& dx) override { DDX_Control(dx, kList, m_list); }
  void OnInitDialog() override {
    CDialogCE::OnInitDialog();
    m_list.Setup(nullptr);
  }
};

/// Paging through the point list from the first point to the last, a screenful at a time, each page drawn.
void PageThroughPointList(benchmark::State& state) {
  StartApplication();
  const KeyedJob job(state, static_cast<int>(state.range()), "controls");
  PointListScreen screen;
  screen.CreateModeless(PointListScreen::kLayout);
  screen.Widget().resize(480, 560);
  QCoreApplication::processEvents();
  constexpr int kPages = 20;
  const int last = screen.m_list.GetItemCount() - 1;
  for ([[maybe_unused]] auto run : state) {
    for (int page = 0; page <= kPages; ++page) {
      screen.m_list.EnsureVisible(last * page / kPages);
      benchmark::DoNotOptimize(screen.m_list.grab());
    }
  }
  state.counters["pages_per_second"] = benchmark::Counter(kPages + 1, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(PageThroughPointList)->Arg(kSmallJob)->Arg(kLargeJob)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane
