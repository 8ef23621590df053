#pragma once

#include <functional>
#include <vector>

#include "corvane/controls/rows/compound_exchange.h"
#include "corvane/map/map_view_state.h"
#include "platform/resources.h"
#include "support/program/job_builder.h"
#include "support/program/memory_job.h"
#include "support/surveyor.h"

namespace corvane {

inline constexpr ControlId kRow{1001};
inline constexpr ControlId kSecondRow{1002};
inline constexpr ControlId kThirdRow{1003};

/// A screen of rows with the ids from kRow on, which remembers them and notes what they tell it.
class RowScreen : public CDialogCE {
 public:
  using Exchange = std::function<void(CDataExchange&)>;

  RowScreen(const QStringList& labels, Exchange exchange) : CDialogCE(kLayout), m_exchange(std::move(exchange)) {
    QString fields;
    int id = static_cast<int>(kRow);
    for (const QString& label : labels) fields += QString(R"(<field id="%1" label="%2"/>)").arg(id++).arg(label);
    DefineResource(kLayout, R"(<dialog id="60001" title="Rows"><form>)" + fields + "</form></dialog>");
    ShowOkCancelButtons();
    OnMessage(kMsgRowEdited, [this] { ++edits; });
    OnMessage(kMsgRowSwitched, [this] { switches += UpdateDataWithMode(false) ? 1 : 0; });
    OnMessage(kMsgRowPointChosen, [this](Param, Param point) { chosenPoints.push_back(point.As<CPointRecord*>()); });
  }

  int edits = 0;
  int switches = 0;
  std::vector<CPointRecord*> chosenPoints;

 protected:
  void DoDataExchange(CDataExchange& dx) override { m_exchange(dx); }
  void OnOK() override {
    if (!UpdateData()) return;
    SaveControlStates();
    EndDialog(DialogResult::Ok);
  }

 private:
  static constexpr DialogId kLayout{60001};

  Exchange m_exchange;
};

/// A right-angled corner at point 1: 1 (0,0,10), 2 (0,100,10) and 10 (100,0,15).
template <class Job>
void AddCorner(Job& job) {
  job.AddPoint("1", {0, 0, 10});
  job.AddPoint("2", {0, 100, 10});
  job.AddPoint("10", {100, 0, 15});
}

/// A surveyor in a job with the corner; `Job` is the program's document where a map must draw it. Each screen is made
/// the active window, as it is for a surveyor, whichever tests ran before in the same program.
template <class Job>
class CornerTest : public testing::Test {
 protected:
  CornerTest() {
    AddCorner(job);
    surveyor.ActivateEachDialog();
  }

  void ChooseFromMenu(ControlId row, ControlId command) {
    surveyor.ExpectMenu(command);
    surveyor.Click({row, kRowMenuButton});
  }
  void StepOption(ControlId row) { surveyor.Click({row, kRowOptionButton}); }

  Job job;
  test::Surveyor surveyor;
};

using RowTest = CornerTest<MemoryJob>;

/// The corner in the program's document, which the map draws, with the map's views as at the program's start.
class MapRowTest : public CornerTest<JobBuilder> {
 protected:
  MapRowTest() { GetMapViewState() = {}; }
  ~MapRowTest() override { GetMapViewState() = {}; }
};

}  // namespace corvane
