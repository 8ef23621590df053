#include "corvane/format/format_settings.h"
#include "corvane/jobdata/point_record.h"
#include "framework/text/resource_strings.h"
#include "level_screens_kit.h"

namespace corvane::test_levelling {
namespace {

constexpr ControlId kSideshot{2710};
constexpr ControlId kDropWorst{2757};
constexpr ControlId kResidual{2706};
constexpr ControlId kMeanReading{2708};
constexpr TextId kReadingDeviates{4404};
constexpr TextId kLeaveReadings{4096};

class LevelReadings : public LevelScreensTest {
 protected:
  /// A sideshot from a setup whose backsight on BM1 (1.234 at 20 m) is read first, so that the sideshot screen
  /// without a backsight opens; the script runs on it.
  void OnSideshotScreen(std::vector<std::pair<QString, QString>> readings, const test::Surveyor::Script& script) {
    OpenLoop();
    ObserveTheOpenLoop([&] {
      ExpectTurn(kSideshot, {{"1.234", "20"}, {"2.000", "10"}}, "S1");
      GetSettings().m_level.numOfSets = static_cast<int>(readings.size());
      ExpectPrompt(std::move(readings));
      surveyor.Expect(kResult, script);
      surveyor.Click(kSideshot);
      surveyor.Cancel();
    });
  }
};

// Three foresights of 2.010, 2.000 and 2.020: the mean 2.010; 2.000 and 2.020 are both 0.010 off, and the first of
// the two is the worst (-0.010); leaving it out gives 2.015 from the two left, which is as few as may stay.
TEST_F(LevelReadings, TheWorstReadingIsShownAndCanBeLeftOut) {
  OnSideshotScreen({{"2.010", "10"}, {"2.000", "10"}, {"2.020", "10"}}, [&] {
    EXPECT_EQ(surveyor.Text(kMeanReading), "2.010(3)");
    EXPECT_EQ(surveyor.Text(kResidual), "-0.010");
    EXPECT_TRUE(surveyor.IsEnabled(kDropWorst));
    surveyor.Click(kDropWorst);
    EXPECT_EQ(surveyor.Text(kMeanReading), "2.015(2)");
    EXPECT_EQ(surveyor.Text(kResidual), "---.---");
    EXPECT_FALSE(surveyor.IsEnabled(kDropWorst));
    surveyor.ExpectMessage(kLeaveReadings, DialogResult::Yes);
    surveyor.Cancel();
  });
}

// Means between the job's last decimals are shown to one more, so that they add up to the elevation shown: 2.4705 of
// 2.470 and 2.471 from the height of instrument 101.234 gives 98.7635, where 2.470 shown would give 98.764 against
// 98.763; a mean on the decimals keeps them.
struct MeanCase {
  std::vector<std::pair<QString, QString>> readings;
  const char* mean;
};

class LevelMeanReading : public LevelReadings, public testing::WithParamInterface<MeanCase> {};

TEST_P(LevelMeanReading, BetweenTheLastDecimalsIsShownToOneMore) {
  OnSideshotScreen(GetParam().readings, [&] {
    EXPECT_EQ(surveyor.Text(kMeanReading), GetParam().mean);
    for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
      surveyor.Resize(size);
      EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty()) << size.width();
      surveyor.Picture(QString("level_mean_%1").arg(size.width()));
    }
    surveyor.ExpectMessage(kLeaveReadings, DialogResult::Yes);
    surveyor.Cancel();
  });
}

INSTANTIATE_TEST_SUITE_P(Readings, LevelMeanReading,
                         testing::Values(MeanCase{{{"2.470", "10"}, {"2.471", "10"}}, "2.4705(2)"},
                                         MeanCase{{{"2.470", "10"}, {"2.471", "10"}, {"2.471", "10"}}, "2.4707(3)"},
                                         MeanCase{{{"2.470", "10"}, {"2.472", "10"}}, "2.471(2)"}));

// A backsight mean between the job's last decimals gives a height of instrument between them too: 1.2345 of 1.234
// and 1.235 on BM1 at 100.000 gives 101.2345, shown so on the result and on the run page, where 101.235 shown less
// the sideshot's 2.000 gave 99.235 beside the 99.234 shown for the 99.2345 that the setup holds.
TEST_F(LevelReadings, AHeightOfInstrumentBetweenTheLastDecimalsIsShownToOneMore) {
  constexpr ControlId kResultHeight{2709};
  constexpr ControlId kRunReading{2907};
  constexpr ControlId kRunHeight{432};
  OpenLoop();
  ObserveTheOpenLoop([&] {
    GetSettings().m_level.numOfSets = 2;
    ExpectPrompt({{"1.234", "20"}, {"1.235", "20"}, {"2.000", "10"}, {"2.000", "10"}});
    surveyor.Expect(kResultWithBacksight, [&] {
      EXPECT_EQ(surveyor.Text(kResultHeight), "101.2345");
      EXPECT_EQ(surveyor.Text(kMeanReading), "2.000(2)");
      StoreAs("S1");
    });
    surveyor.Click(kSideshot);
    EXPECT_EQ(surveyor.Text(kRunReading), "1.2345");
    EXPECT_EQ(surveyor.Text(kRunHeight), "101.2345");
    surveyor.Cancel();
  });
}

// The run page gives the reading and the height of instrument as vertical distances, to the distance decimals as the
// elevation beside them, or to one more between them: 1.2345 and 101.2345 to three, where a job of two elevation
// decimals showed them to one more of those, as 1.235 and 101.234.
TEST_F(LevelReadings, TheRunPageGivesTheHeightOfInstrumentToTheDistanceDecimals) {
  constexpr ControlId kRunReading{2907};
  constexpr ControlId kRunHeight{432};
  GetFormatSettings().m_elevation = 2;
  GetFormatSettings().m_distance = 3;
  OpenLoop();
  ObserveTheOpenLoop([&] {
    GetSettings().m_level.numOfSets = 2;
    ExpectPrompt({{"1.234", "20"}, {"1.235", "20"}, {"2.000", "10"}, {"2.000", "10"}});
    surveyor.Expect(kResultWithBacksight, [&] {
      surveyor.Expect(kPointPrompt, [&] {
        surveyor.Type(kPointName, "S1");
        surveyor.Ok();
      });
      surveyor.Click(kStore);
    });
    surveyor.Click(kSideshot);
    EXPECT_EQ(surveyor.Text(kRunReading), "1.2345");
    EXPECT_EQ(surveyor.Text(kRunHeight), "101.2345");
    surveyor.Cancel();
  });
}

// The second reading of 2.050 is 0.050 from the first, beyond the tolerance of 0.020: read again gives 2.004, within
// it. Accepting a departure is remembered for the setup's foresights.
TEST_F(LevelReadings, AReadingFarFromTheMeanIsQuestioned) {
  OpenLoop();
  ObserveTheOpenLoop([&] {
    ExpectTurn(kSideshot, {{"1.234", "20"}, {"2.000", "10"}}, "S1");
    GetSettings().m_level.numOfSets = 2;
    surveyor.Expect(kShotsPrompt, [&] {
      KeyIn("2.000", "10");
      const auto keyIn = [&](const QString& reading) {
        surveyor.Expect(kManualShot, [&, reading] {
          surveyor.Type(kMiddleWire, reading);
          surveyor.Type(kLowerWire, "10");
          surveyor.Ok();
        });
      };
      keyIn("2.050");
      surveyor.ExpectMessage(kReadingDeviates, DialogResult::Yes);
      keyIn("2.004");
      surveyor.Click(kMeasure);
    });
    surveyor.Expect(kResult, [&] {
      EXPECT_EQ(surveyor.Text(kMeanReading), "2.002(2)");
      surveyor.ExpectMessage(kLeaveReadings, DialogResult::Yes);
      surveyor.Cancel();
    });
    surveyor.Click(kSideshot);
    surveyor.Cancel();
  });
}

}  // namespace
}  // namespace corvane::test_levelling
