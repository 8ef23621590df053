#include "instruments/script/script_engine.h"

#include "support/test_kit.h"

namespace instruments {
namespace {

constexpr ScriptResult kSearchFailure{5};

struct RecordingModel : CInstrumentModel {
  ScriptResult ExecuteConnect(const COperation& operation) override { return Record(operation, ScriptResult::Done); }
  ScriptResult ExecuteAutoAim(const COperation& operation) override { return Record(operation, ScriptResult::Done); }
  ScriptResult ExecuteSearch(const COperation& operation) override { return Record(operation, kSearchFailure); }

  ScriptResult Record(const COperation& operation, ScriptResult result) {
    ran.push_back(static_cast<int>(operation.Kind()));
    return result;
  }

  std::vector<int> ran;
};

TEST(ScriptEngine, RunsStepsInOrderUntilOneFails) {
  const struct {
    std::vector<int> kinds;
    ScriptResult result;
    std::vector<int> ran;
  } cases[] = {
      {{}, ScriptResult::Done, {}},
      {{36, 1}, ScriptResult::Done, {36, 1}},
      {{1, 9, 36}, kSearchFailure, {1, 9}},
      {{1, 30, 36}, ScriptResult::NotSupported, {1}},
      {{7, 1}, ScriptResult::NotSupported, {}},
  };
  for (const auto& row : cases) {
    CScriptList script;
    script.Add<COperationSleep>(std::chrono::milliseconds(1));
    for (const int kind : row.kinds) script.Add(OperationKind{kind});

    CScriptEngine engine;
    EXPECT_EQ(engine.Execute(script), ScriptResult::NoModel);
    RecordingModel model;
    engine.SetModel(&model);
    EXPECT_EQ(engine.Execute(script), row.result);
    EXPECT_EQ(model.ran, row.ran);
  }
}

}  // namespace
}  // namespace instruments
