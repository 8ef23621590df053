#include "instruments/script/script_engine.h"

#include "support/test_kit.h"

namespace instruments {
namespace {

// A model's own failure code, which the engine has to return unchanged rather than turn into a
// general one.
constexpr ScriptResult kSearchFailure{5};

// Overrides three handlers, for kinds 1 (connect), 9 (search) and 36 (auto aim). Other kinds get
// what the base class and the engine give them, which lets the tests see an unsupported step.
struct RecordingModel : CInstrumentModel {
  ScriptResult ExecuteConnect(const COperation& operation) override { return Record(operation, ScriptResult::Done); }
  ScriptResult ExecuteAutoAim(const COperation& operation) override { return Record(operation, ScriptResult::Done); }
  ScriptResult ExecuteSearch(const COperation& operation) override { return Record(operation, kSearchFailure); }

  ScriptResult Record(const COperation& operation, ScriptResult result) {
    // The kind is noted before the result goes back, so a step that fails is still in the list:
    // the script 1, 9, 36 leaves 1 and 9.
    ran.push_back(static_cast<int>(operation.Kind()));
    return result;
  }

  std::vector<int> ran;
};

/// Answers every step with the name of the handler that took it.
struct NamingModel : CInstrumentModel {
  // Each handler passes its own name as text typed by hand. It has to match the name expected in
  // the test letter for letter, including the odd spelling of some handlers.
  ScriptResult ExecuteSleep(const COperation&) override { return Took("ExecuteSleep"); }
  ScriptResult ExecuteConnect(const COperation&) override { return Took("ExecuteConnect"); }
  ScriptResult ExecuteDisconnect(const COperation&) override { return Took("ExecuteDisconnect"); }
  ScriptResult ExecuteReconnect(const COperation&) override { return Took("ExecuteReconnect"); }
  ScriptResult ExecuteGetMeasurmentData(const COperation&) override { return Took("ExecuteGetMeasurmentData"); }
  ScriptResult ExecuteGetInstrumentStatus(const COperation&) override { return Took("ExecuteGetInstrumentStatus"); }
  ScriptResult ExecuteComputeTurnAngles(const COperation&) override { return Took("ExecuteComputeTurnAngles"); }
  ScriptResult ExecuteTurnTo(const COperation&) override { return Took("ExecuteTurnTo"); }
  ScriptResult ExecuteArrowTurn(const COperation&) override { return Took("ExecuteArrowTurn"); }
  ScriptResult ExecuteSearch(const COperation&) override { return Took("ExecuteSearch"); }
  ScriptResult ExecuteQuickLock(const COperation&) override { return Took("ExecuteQuickLock"); }
  ScriptResult ExecuteTargetLockStateChange(const COperation&) override { return Took("ExecuteTargetLockStateChange"); }
  ScriptResult ExecuteKind12(const COperation&) override { return Took("ExecuteKind12"); }
  ScriptResult ExecuteTrackLightStateChange(const COperation&) override { return Took("ExecuteTrackLightStateChange"); }
  ScriptResult ExecuteEdmStateChange(const COperation&) override { return Took("ExecuteEdmStateChange"); }
  ScriptResult ExecuteTargetTypeStateChange(const COperation&) override { return Took("ExecuteTargetTypeStateChange"); }
  ScriptResult ExecuteKind16(const COperation&) override { return Took("ExecuteKind16"); }
  ScriptResult ExecuteChangeFace(const COperation&) override { return Took("ExecuteChangeFace"); }
  ScriptResult ExecuteCheckBacksight(const COperation&) override { return Took("ExecuteCheckBacksight"); }
  ScriptResult ExecuteSetCircle(const COperation&) override { return Took("ExecuteSetCircle"); }
  ScriptResult ExecuteKind20(const COperation&) override { return Took("ExecuteKind20"); }
  ScriptResult ExecuteStopContinousData(const COperation&) override { return Took("ExecuteStopContinousData"); }
  ScriptResult ExecuteSendSettings(const COperation&) override { return Took("ExecuteSendSettings"); }
  ScriptResult ExecuteSetCircleRemote(const COperation&) override { return Took("ExecuteSetCircleRemote"); }
  ScriptResult ExecuteComputeChangeFaceAngles(const COperation&) override {
    return Took("ExecuteComputeChangeFaceAngles");
  }
  ScriptResult ExecuteKind25(const COperation&) override { return Took("ExecuteKind25"); }
  ScriptResult ExecuteTurnOrFlip(const COperation&) override { return Took("ExecuteTurnOrFlip"); }
  ScriptResult ExecuteWaitMotorTurn(const COperation&) override { return Took("ExecuteWaitMotorTurn"); }
  ScriptResult ExecuteWaitTargetLockState(const COperation&) override { return Took("ExecuteWaitTargetLockState"); }
  ScriptResult ExecuteQuickCheckResponse(const COperation&) override { return Took("ExecuteQuickCheckResponse"); }
  ScriptResult ExecuteKind32(const COperation&) override { return Took("ExecuteKind32"); }
  ScriptResult ExecuteKind33(const COperation&) override { return Took("ExecuteKind33"); }
  ScriptResult ExecuteKind34(const COperation&) override { return Took("ExecuteKind34"); }
  ScriptResult ExecuteKind35(const COperation&) override { return Took("ExecuteKind35"); }
  ScriptResult ExecuteAutoAim(const COperation&) override { return Took("ExecuteAutoAim"); }

  // Answering Done to every step keeps the engine going, so a single run visits the whole script.
  ScriptResult Took(const char* handler) {
    taken.push_back(handler);
    return ScriptResult::Done;
  }

  QStringList taken;
};

// Adds a step and the name of its handler together, so that the script and the list of expected
// names cannot drift apart. The step is made without arguments, since what it carries plays no
// part in the choice of handler.
template <class Operation>
void AddStep(CScriptList& script, QStringList& handlers, const char* handler) {
  script.Add<Operation>();
  handlers << handler;
}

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
    // Each script starts with a short sleep that the model does not override. The base class deals
    // with it, so it never shows up in ran, and even the row without kinds has a step to run.
    script.Add<COperationSleep>(std::chrono::milliseconds(1));
    // Steps are added by bare number here, which also allows kinds that the model has no handler
    // for, such as 30 and 7. Those end the script with NotSupported and are not recorded.
    for (const int kind : row.kinds) script.Add(OperationKind{kind});

    CScriptEngine engine;
    // Without a model nothing runs, whatever the script holds. The same script is executed again
    // below, so this attempt must leave it intact.
    EXPECT_EQ(engine.Execute(script), ScriptResult::NoModel);
    RecordingModel model;
    // The engine is given a pointer, so the model has to stay alive for as long as scripts are
    // executed. A new model for each row starts with an empty record.
    engine.SetModel(&model);
    EXPECT_EQ(engine.Execute(script), row.result);
    EXPECT_EQ(model.ran, row.ran);
  }
}

TEST(ScriptEngine, EachStepGoesToItsOwnHandler) {
  CScriptList script;
  QStringList expected;
  AddStep<COperationConnect>(script, expected, "ExecuteConnect");
  AddStep<COperationDisconnect>(script, expected, "ExecuteDisconnect");
  AddStep<COperationReconnect>(script, expected, "ExecuteReconnect");
  AddStep<COperationGetMeasurmentData>(script, expected, "ExecuteGetMeasurmentData");
  AddStep<COperationGetInstrumentStatus>(script, expected, "ExecuteGetInstrumentStatus");
  AddStep<COperationComputeTurnAngles>(script, expected, "ExecuteComputeTurnAngles");
  AddStep<COperationTurnTo>(script, expected, "ExecuteTurnTo");
  AddStep<COperationArrowTurn>(script, expected, "ExecuteArrowTurn");
  AddStep<COperationSearch>(script, expected, "ExecuteSearch");
  AddStep<COperationQuickLock>(script, expected, "ExecuteQuickLock");
  AddStep<COperationTargetLockStateChange>(script, expected, "ExecuteTargetLockStateChange");
  AddStep<COperationTrackLightStateChange>(script, expected, "ExecuteTrackLightStateChange");
  AddStep<COperationEdmStateChange>(script, expected, "ExecuteEdmStateChange");
  AddStep<COperationTargetTypeStateChange>(script, expected, "ExecuteTargetTypeStateChange");
  AddStep<COperationChangeFace>(script, expected, "ExecuteChangeFace");
  AddStep<COperationCheckBacksight>(script, expected, "ExecuteCheckBacksight");
  AddStep<COperationSetCircle>(script, expected, "ExecuteSetCircle");
  AddStep<COperationStopContinousData>(script, expected, "ExecuteStopContinousData");
  AddStep<COperationSendSettings>(script, expected, "ExecuteSendSettings");
  AddStep<COperationSetCircleRemote>(script, expected, "ExecuteSetCircleRemote");
  AddStep<COperationComputeChangeFaceAngles>(script, expected, "ExecuteComputeChangeFaceAngles");
  AddStep<COperationTurnOrFlip>(script, expected, "ExecuteTurnOrFlip");
  AddStep<COperationWaitMotorTurn>(script, expected, "ExecuteWaitMotorTurn");
  AddStep<COperationWaitTargetLockState>(script, expected, "ExecuteWaitTargetLockState");
  AddStep<COperationQuickCheckResponse>(script, expected, "ExecuteQuickCheckResponse");
  AddStep<COperationAutoAim>(script, expected, "ExecuteAutoAim");
  // Kinds that no step of its own carries.
  for (const int kind : {12, 16, 20, 25, 32, 33, 34, 35}) {
    // These kinds are added by number, and their handlers are named after that number, so the
    // expected name can be put together from it.
    script.Add(OperationKind{kind});
    expected << QString("ExecuteKind%1").arg(kind);
  }

  NamingModel model;
  CScriptEngine engine;
  engine.SetModel(&model);
  // An assertion that ends the test, because a script that stopped early would make the comparison
  // below fail for a reason that has nothing to do with the choice of handler.
  ASSERT_EQ(engine.Execute(script), ScriptResult::Done);
  // Comparing the whole lists checks order and number too: a step that went to the wrong handler,
  // to two or to none would show.
  EXPECT_EQ(model.taken, expected);
}

}  // namespace
}  // namespace instruments
