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
  EditWithOpenList(benchmark::State& state, const KeyedJob& job) {
    screen.resize(480, 560);
    edit.setParent(&screen);
    edit.setGeometry(10, 10, 300, 40);
    edit.SetJob(job);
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
  EditWithOpenList typing(state, job);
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

/// A point-name edit over a job of `points` named 1, 2, 3 and so on, with its list of the job's points open, in which
/// "1" and "2" are typed and both taken back, the list drawn after each key.
class KeyedEdit {
 public:
  KeyedEdit(benchmark::State& state, int points) : m_job(state, points, "keystroke"), m_typing(state, m_job) {}

  /// The time of a key, on average over `rounds` rounds of four typed after one more. The edit's screen is brought to
  /// the front first, with the list open again if the other screen's turn took the focus and closed it.
  double SecondsPerKey(int rounds) {
    m_typing.screen.activateWindow();
    QCoreApplication::processEvents();
    if (!m_typing.edit.IsListOpen()) m_typing.edit.ShowList();
    TypeRound();
    QElapsedTimer timer;
    timer.start();
    for (int round = 0; round < rounds; ++round) TypeRound();
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9 / (rounds * kKeysPerRound);
    m_followed = m_followed && m_typing.edit.IsListOpen() && m_typing.edit.GetSelectedEntry() == "1";
    return seconds;
  }

  /// Whether the list showed what the typing asked of it after every block of keys.
  [[nodiscard]] bool HasFollowed() const { return m_followed; }

 private:
  static constexpr int kKeysPerRound = 4;

  void TypeRound() {
    CCleverEditPointName& edit = m_typing.edit;
    for (const char* typed : {"1", "2"}) {
      Press(edit, static_cast<Qt::Key>(typed[0]), typed);
      QCoreApplication::processEvents();
    }
    for (int deleted = 0; deleted < 2; ++deleted) {
      Press(edit, Qt::Key_Backspace);
      QCoreApplication::processEvents();
    }
  }

  const KeyedJob m_job;
  EditWithOpenList m_typing;
  bool m_followed = true;
};

/// A key typed in a point-name edit with its list open, in a job of 100,000 points against one of 100: the list takes
/// what it shows from the job's index, so the counter "ratio" stays near 1. The two jobs are open side by side, each
/// with its own edit, and typed in by turns, a block of keys in each, so that both blocks of a turn meet the machine
/// alike; it is judged by the median of the turns' ratios, which a burst of other work during one block does not move.
void KeystrokeInLargeJob(benchmark::State& state) {
  constexpr int kSmall = 100;
  constexpr int kLarge = 100'000;
  constexpr int kTurns = 25;
  constexpr int kRoundsPerTurn = 20;
  constexpr double kTargetRatio = 1.5;
  StartApplication();
  for ([[maybe_unused]] auto run : state) {
    KeyedEdit small(state, kSmall);
    KeyedEdit large(state, kLarge);
    std::vector<double> smallKeys;
    std::vector<double> largeKeys;
    std::vector<double> ratios;
    for (int turn = 0; turn < kTurns; ++turn) {
      smallKeys.push_back(small.SecondsPerKey(kRoundsPerTurn));
      largeKeys.push_back(large.SecondsPerKey(kRoundsPerTurn));
      ratios.push_back(largeKeys.back() / smallKeys.back());
    }
    if (!small.HasFollowed() || !large.HasFollowed()) state.SkipWithError("The list did not follow the typing.");
    state.counters["small_us"] = ::bench::Median(smallKeys) * 1e6;
    state.counters["large_us"] = ::bench::Median(largeKeys) * 1e6;
    HoldAtMost(state, "ratio", ::bench::Median(ratios), kTargetRatio);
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
