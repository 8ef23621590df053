/*
 * Opens the settings screen of several instrument drivers with a scripted surveyor and checks it
 * from two sides. One suite walks through the tabs at two window sizes and looks for texts that
 * are cut or missing. The other accepts the screen untouched and checks that stored values survive
 * it, first at once and then after the library was restarted. In both, Expect registers what to do
 * on the screen before iShowUserSettings is called, so that the steps are ready when the screen
 * comes up.
 */
#include "instruments/instrument.h"
#include "support/instruments/instrument_kit.h"
#include "support/surveyor.h"
#include "support/test_kit.h"

namespace instruments {
namespace {

using testing::IsEmpty;

constexpr DialogId kSettingsScreen{148};
constexpr ControlId kTabs{1066};

struct DriverPages {
  const char* name;
  int brand;
  int model;
};

class DriverPagesTest : public testing::TestWithParam<DriverPages> {
 protected:
  const test::FastClock clock{20};
};

/// Every page of a driver's settings is read whole on a small handheld's screen and on the usual one.
TEST_P(DriverPagesTest, ShowEveryTextWholeAtBothSizes) {
  const DriverPages& driver = GetParam();
  test::WiredInstrument wire(driver.brand, driver.model);
  test::Surveyor surveyor;
  surveyor.Expect(kSettingsScreen, [&] {
    const QStringList tabs = surveyor.Entries(kTabs);
    EXPECT_FALSE(tabs.isEmpty());
    for (int tab = 0; tab < tabs.size(); ++tab) {
      surveyor.Choose(kTabs, tab);
      // Tab 0 of aspect9 gives the pictures aspect9_0_small and aspect9_0.
      for (const auto& [size, suffix] : {std::pair{QSize(480, 560), "_small"}, std::pair{QSize(900, 700), ""}}) {
        surveyor.Resize(size);
        const QString picture = QString("%1_%2%3").arg(driver.name).arg(tab).arg(suffix);
        // EXPECT rather than ASSERT: a failed ASSERT would leave the handler at once, so the other
        // tabs would go unchecked and Cancel would not be reached.
        EXPECT_THAT(surveyor.CutTexts(), IsEmpty()) << picture.toStdString();
        EXPECT_THAT(surveyor.MissingTexts(), IsEmpty()) << picture.toStdString();
        surveyor.Picture(picture);
      }
    }
    surveyor.Cancel();
  });
  std::ignore = iShowUserSettings(wire, true, true);
}

// The last argument gives each test its suffix; gtest wants these unique and made of letters,
// digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Drivers, DriverPagesTest,
                         testing::Values(DriverPages{"aspect9", brand::kAspect4, 5},
                                         DriverPages{"aspect10", brand::kAspect10, 1},
                                         DriverPages{"rangemark", brand::kRangemark, 0},
                                         DriverPages{"marlin", brand::kMarlin, 3},
                                         DriverPages{"qseries", brand::kMorwickQx, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Stored values that the pages' lists do not offer, as a hand-edited settings file or another instrument's profile
// leaves them, also in a list that the model hides.
struct UnlistedValues {
  const char* name;
  int brand;
  int model;
  // Lines of the form key=number; HorzRange=7 is split at the equals sign into the key HorzRange
  // and the value 7.
  QStringList settings;
};

class UnlistedValuesTest : public testing::TestWithParam<UnlistedValues> {
 protected:
  const test::FastClock clock{20};
};

TEST_P(UnlistedValuesTest, AreKeptWhenTheSettingsAreAcceptedUntouched) {
  const UnlistedValues& driver = GetParam();
  const auto expectKept = [&](const InstrumentSection& section, const char* when) {
    for (const QString& line : driver.settings) {
      // The default of -1 makes a lost key fail, as no value in the table is -1.
      EXPECT_EQ(section.GetInt(line.section('=', 0, 0), -1), line.section('=', 1).toInt())
          << line.toStdString() << when;
    }
  };
  test::WiredInstrument wire(driver.brand, driver.model, driver.settings);
  test::Surveyor surveyor;
  surveyor.Expect(kSettingsScreen, [&] { surveyor.Ok(); });
  // Without an accepted screen, unchanged values would say nothing about what OK stores.
  ASSERT_TRUE(iShowUserSettings(wire, true, true));
  expectKept(iGetInstrument(test::WiredInstrument::kName)->Section(), " once accepted");

  test::InstrumentLibrary().Restart();
  // Looked up by name again after the restart, not kept from before it.
  const CInstrument* reopened = iGetInstrument(test::WiredInstrument::kName);
  ASSERT_NE(reopened, nullptr);
  expectKept(reopened->Section(), " once reopened");
}

INSTANTIATE_TEST_SUITE_P(
    Drivers, UnlistedValuesTest,
    testing::Values(UnlistedValues{"leica", brand::kLeica, 0, {"HorzRange=7", "VertRange=4", "SearchAfter=25"}},
                    UnlistedValues{"rangemark", brand::kRangemark, 1, {"HorzRange=7", "VertRange=4", "TurnStep=3"}},
                    UnlistedValues{"sokkia", brand::kSokkia, 1, {"UpdateRate=7"}},
                    UnlistedValues{"sokkia_update_rate_hidden", brand::kSokkia, 0, {"UpdateRate=7"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace instruments
