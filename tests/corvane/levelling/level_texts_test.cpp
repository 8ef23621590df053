/*
 * Checks the levelling helpers that need no screen: the reading-order texts, the mean of two faces
 * and reduction of a trigonometric pointing, the message log and the column mask of the level
 * list. The order texts are compared row by row from a parameter table, and the numeric helpers
 * are called directly with worked values. The message tests share a fixture whose callback
 * collects what the log shows, so they can check both the returned status and the texts. The
 * column test works on the program-wide settings and puts them back at its end.
 */
#include <gtest/gtest.h>

#include "corvane/levelling/level_list_columns.h"
#include "corvane/levelling/reading_order_texts.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/level_messages.h"
#include "corvane/setup/trig_reading.h"
#include "framework/angles.h"
#include "platform/unset.h"

namespace corvane {
namespace {

// One row of the table: the texts a formatter returned, and the three parts expected for readings
// already taken, the current one and those to come.
struct OrderCase {
  ReadingOrderTexts texts;
  const char* before;
  const char* current;
  const char* after;
};

class ReadingOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(ReadingOrder, ShowsTakenCurrentAndComing) {
  const OrderCase& c = GetParam();
  EXPECT_EQ(c.texts, (ReadingOrderTexts{c.before, c.current, c.after}));
}

// The last two numbers are the count and the current position. One neighbour is written alone and
// several are shortened with dots: at 2 of 5 "X1" precedes, at 3 "X1...". An empty prefix, a zero
// count or a position past the count gives three empty texts. The BFFB rows count positions
// through sets of four: 6 is 4 + 2, the second reading of set 2 of 3, hence F1 and "2/3"; 12 ends
// the third set and 13 lies beyond it.
INSTANTIATE_TEST_SUITE_P(Levelling, ReadingOrder,
                         testing::Values(OrderCase{FormatSingleSeriesOrder("X", 1, 1), "", "X1", ""},
                                         OrderCase{FormatSingleSeriesOrder("X", 5, 3), "X1...", "X3", "...X5"},
                                         OrderCase{FormatSingleSeriesOrder("X", 5, 2), "X1", "X2", "...X5"},
                                         OrderCase{FormatSingleSeriesOrder("X", 5, 4), "X1...", "X4", "X5"},
                                         OrderCase{FormatSingleSeriesOrder("", 5, 4), "", "", ""},
                                         OrderCase{FormatSingleSeriesOrder("X", 3, 4), "", "", ""},
                                         OrderCase{FormatTwoPhaseOrder(true, 4, 3), "B1...", "B3", "B4>F1...F4"},
                                         OrderCase{FormatTwoPhaseOrder(false, 2, 1), "B1B2>", "F1", "F2"},
                                         OrderCase{FormatTwoPhaseOrder(true, 1, 1), "", "B1", ">F1"},
                                         OrderCase{FormatTwoPhaseOrder(false, 1, 1), "B1>", "F1", ""},
                                         OrderCase{FormatTwoPhaseOrder(false, 0, 1), "", "", ""},
                                         OrderCase{FormatBffbOrder(3, 6), "[ B1>", "F1", ">F2>B2 ]  2/3"},
                                         OrderCase{FormatBffbOrder(3, 8), "[ B1>F1>F2>", "B2", " ]  2/3"},
                                         OrderCase{FormatBffbOrder(3, 12), "[ B1>F1>F2>", "B2", " ]  3/3"},
                                         OrderCase{FormatBffbOrder(3, 13), "", "", ""}));

TEST(LevelFaceMean, MeansBothFacesAndFillsAMissingDistance) {
  // Face 2 counts as 2π less its zenith, here 1.4, so the mean is (1.5 + 1.4) / 2 = 1.45. The
  // unset second distance is taken from face 1.
  const auto mean = LevelFaceMean(1.5, 40.0, framework::kTwoPi - 1.4, platform::kUnset);
  ASSERT_TRUE(mean);
  EXPECT_NEAR(mean->zenith, 1.45, 1e-12);
  EXPECT_EQ(mean->slopeDistance, 40.0);
  // A distance can be filled in from the other face, but a missing zenith leaves no mean at all.
  EXPECT_FALSE(LevelFaceMean(1.5, 40.0, platform::kUnset, 40.0));
}

TEST(LevelFaceMean, SingleFaceEnteredAsBothFacesComesBackUnchanged) {
  // A reading taken on face 1 only is booked with 2π − zenith as its second face.
  const double zenith = 1.5312;
  const auto mean = LevelFaceMean(zenith, 25.125, framework::kTwoPi - zenith, 25.125);
  ASSERT_TRUE(mean);
  EXPECT_NEAR(mean->zenith, zenith, 1e-15);
  EXPECT_EQ(mean->slopeDistance, 25.125);
}

TEST(LevelTrigReading, PointingBecomesHorizontalDistanceAndNegatedRise) {
  // 30 m slope at 2 gon below the horizon: the target stands 0.9423 m below the instrument, which a staff would
  // read as +0.9423.
  const double zenith = framework::kHalfPi + 0.031415926535897934;
  const auto reduced = ReduceLevelTrigObservation(nullptr, zenith, 30.0);
  ASSERT_TRUE(reduced);
  EXPECT_NEAR(reduced->horizontalDistance, 30.0 * std::sin(zenith), 1e-9);
  EXPECT_NEAR(reduced->reading, -30.0 * std::cos(zenith), 1e-9);
  EXPECT_GT(reduced->reading, 0.94);
  // A slope distance of half a millimetre is too short to reduce, so no result comes back.
  EXPECT_FALSE(ReduceLevelTrigObservation(nullptr, zenith, 0.0005));
}

class LevelMessages : public testing::Test {
 protected:
  LevelMessages() {
    // The callback stands in for the screen: it records texts in the order shown and holds this
    // fixture's address.
    log.SetShower([this](const LEV_ParseRawPushedMessages& message) { shown.push_back(message.text); });
  }
  void Warn(const QString& source, const QString& text) {
    log.PushLevelMessage(source, text, framework::MessageStyle::Warning, LevelSeverity::Warning);
  }
  void Fail(const QString& source, const QString& text) {
    log.PushLevelMessage(source, text, framework::MessageStyle::Error, LevelSeverity::Error);
  }

  LevelMessageLog log;
  QStringList shown;
};

TEST_F(LevelMessages, ASourceIsShownOnceAndErrorsEveryTime) {
  Warn("A", "warning of A");
  Fail("B", "error of B");
  // The lower-case name finds source A, and B's error is shown although B was not asked for.
  EXPECT_EQ(log.ShowLevelMessages("a"), LevelMessageStatus::Errors);
  EXPECT_EQ(shown, QStringList({"warning of A", "error of B"}));
  // Emptied so that the next list holds the second call's messages alone: A's warning is used up,
  // B's error returns.
  shown.clear();
  EXPECT_EQ(log.ShowLevelMessages("A"), LevelMessageStatus::Errors);
  EXPECT_EQ(shown, QStringList({"error of B"}));
}

TEST_F(LevelMessages, EmptyNameShowsTheCurrentLoopAndPegTests) {
  Warn("LOOP1", "loop warning");
  Warn("LOOP2", "other loop");
  Warn(kPegTestSource, "peg warning");
  Warn({}, "no source");
  // With no name given, the second argument picks the loop, again regardless of case. LOOP2 stays
  // out, while the peg test and the message without a source are included.
  EXPECT_EQ(log.ShowLevelMessages({}, "loop1"), LevelMessageStatus::Warnings);
  EXPECT_EQ(shown, QStringList({"loop warning", "peg warning", "no source"}));
}

TEST_F(LevelMessages, SourcesDifferingInCaseShareOneEntryAndClearRestartsNumbering) {
  Warn("LOOP1", "first");
  Warn("loop1", "second");
  // Asking for the status does not mark anything as shown; the next call still shows both
  // warnings.
  EXPECT_EQ(log.GetLevelMessageStatus(), LevelMessageStatus::Warnings);
  EXPECT_EQ(log.ShowLevelMessages("Loop1"), LevelMessageStatus::Warnings);
  EXPECT_EQ(shown.size(), 2);
  // Both spellings were used up together, so nothing is left to show or report.
  EXPECT_EQ(log.ShowLevelMessages("LOOP1"), LevelMessageStatus::None);

  log.ClearLevelMessages();
  EXPECT_EQ(log.GetLevelMessageStatus(), LevelMessageStatus::None);
  Fail("LOOP1", "after clear");
  EXPECT_EQ(log.Messages().front().number, 1);
  EXPECT_EQ(log.GetLevelMessageStatus(), LevelMessageStatus::Errors);
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

TEST(LevelListColumns, FollowTheDisplaySettings) {
  LevelGridSettings& grid = GetSettings().m_levelGrid;
  // A copy, since grid refers to the shared settings. The checks below are EXPECTs, which let the
  // test run on to the restore after a failure.
  const LevelGridSettings saved = grid;
  for (GridColumn* column : {&grid.backsightDistance, &grid.intermediateSight, &grid.intermediateDistance,
                             &grid.foresightDistance, &grid.description}) {
    column->shown = false;
  }
  grid.elevation.shown = false;  // never asked: the elevation is always shown
  std::uint32_t columns = 0;
  EXPECT_EQ(GetLevelListColumns(columns), 5);
  // 331 = 256 + 64 + 8 + 2 + 1, five bits for the five columns counted. The backsight distance
  // then adds 4, giving 335, and all ten columns give 1023.
  EXPECT_EQ(columns, 331u);
  grid.backsightDistance.shown = true;
  EXPECT_EQ(GetLevelListColumns(columns), 6);
  EXPECT_EQ(columns, 335u);
  for (GridColumn* column :
       {&grid.intermediateSight, &grid.intermediateDistance, &grid.foresightDistance, &grid.description}) {
    column->shown = true;
  }
  EXPECT_EQ(GetLevelListColumns(columns), 10);
  EXPECT_EQ(columns, 1023u);
  grid = saved;
}

}  // namespace
}  // namespace corvane
