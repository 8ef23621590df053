#include "support/program/kept_globals.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "corvane/settings/globals.h"

namespace corvane::test {
namespace {

class KeptGlobals : public testing::EmptyTestEventListener {
  // The fixture's own destructor has run by the end of a test, so nothing of the test writes to them afterwards.
  void OnTestStart(const testing::TestInfo&) override { m_found = GetGlobals(); }
  void OnTestEnd(const testing::TestInfo&) override {
    if (m_found) GetGlobals() = *std::exchange(m_found, std::nullopt);
  }

  std::optional<CGlobals> m_found;
};

}  // namespace

void KeepGlobalsForEachTest() {
  static bool kept = false;
  if (std::exchange(kept, true)) return;
  testing::UnitTest::GetInstance()->listeners().Append(new KeptGlobals);
}

}  // namespace corvane::test
