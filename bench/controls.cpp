#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>

#include "corvane/controls/clever_edit.h"
#include "corvane/controls/points/point_list_control.h"
#include "corvane/document/job_document.h"
#include "framework/ui/dialog.h"
#include "keyed_job.h"
#include "platform/resources.h"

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

/// Typing a name into a point-name edit whose list of the job's points is open: three characters and three deletions,
/// each moving the list to the first name that begins with what is typed, and the list drawn after each.
void TypeWithOpenList(benchmark::State& state) {
  StartApplication();
  const KeyedJob job(state, static_cast<int>(state.range()), "controls");
  QWidget screen;
  screen.resize(480, 560);
  CCleverEditPointName edit;
  edit.setParent(&screen);
  edit.setGeometry(10, 10, 300, 40);
  screen.show();
  edit.ShowList();
  if (!edit.IsListOpen()) state.SkipWithError("The list did not open.");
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
