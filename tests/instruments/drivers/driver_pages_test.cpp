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
      for (const auto& [size, suffix] : {std::pair{QSize(480, 560), "_small"}, std::pair{QSize(900, 700), ""}}) {
        surveyor.Resize(size);
        const QString picture = QString("%1_%2%3").arg(driver.name).arg(tab).arg(suffix);
        EXPECT_THAT(surveyor.CutTexts(), IsEmpty()) << picture.toStdString();
        EXPECT_THAT(surveyor.MissingTexts(), IsEmpty()) << picture.toStdString();
        surveyor.Picture(picture);
      }
    }
    surveyor.Cancel();
  });
  std::ignore = iShowUserSettings(wire, true, true);
}

INSTANTIATE_TEST_SUITE_P(Drivers, DriverPagesTest,
                         testing::Values(DriverPages{"aspect9", brand::kAspect4, 5},
                                         DriverPages{"aspect10", brand::kAspect10, 1},
                                         DriverPages{"rangemark", brand::kRangemark, 0},
                                         DriverPages{"marlin", brand::kMarlin, 3},
                                         DriverPages{"qseries", brand::kMorwickQx, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace instruments
