#include "corvane/settings/ui/program_settings.h"

#include <QTest>

#include "corvane/frame/command_table.h"
#include "corvane/settings/settings.h"
#include "corvane/settings/ui/instrument_selection_page.h"
#include "corvane/settings/ui/settings_commands.h"
#include "instruments/instruments.h"
#include "support/instruments/scripted_instrument.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr DialogId kSettingsLayout{158};
constexpr DialogId kInstrumentSetup{2174};
constexpr ControlId kName{559};
constexpr ControlId kProgramSettings{32775};

class ProgramSettings : public testing::Test {
 protected:
  ProgramSettings() {
    job.InitCurrentSetup();
    GetSettings().m_general.operatingMode = OperatingMode::Conventional;
  }

  /// Adds an instrument on the instruments page, which makes it the active one.
  void AddInstrument(CProgramSettings& dialog, const QString& name) {
    auto& page = static_cast<CProgramSettingsInstrumentSelection&>(*dialog.GetTabs().GetPage(0));
    surveyor.Expect(kInstrumentSetup, [&] {
      surveyor.Type(kName, name);
      surveyor.Ok();
    });
    const auto position = page.GetList().FindBarByText("Add Instrument...");
    ASSERT_TRUE(position);
    QTest::mouseClick(page.GetList().GetBarAt(position), Qt::LeftButton);
    test::Surveyor::Settle();
  }

  static QString SavedInstrumentName() {
    CSettings saved;
    saved.LoadSave(false);
    return saved.m_instrumentName;
  }

  test::ScriptedInstrument instrument;
  test::Surveyor surveyor;
  JobBuilder job;
};

TEST_F(ProgramSettings, TheWholeSetOpensFromTheHomeScreensCommandWithThePagesOfTheMode) {
  CommandTable commands;
  RegisterSettingsCommands(commands);
  surveyor.Expect(kSettingsLayout, [&] {
    surveyor.Picture("program-settings");
    surveyor.Cancel();
  });
  EXPECT_TRUE(commands.Run(kProgramSettings));

  GetSettings().m_general.operatingMode = OperatingMode::Gnss;
  CProgramSettings gnss(settings_pages::kWholeSet);
  surveyor.Run(gnss, [&] {
    EXPECT_EQ(gnss.GetPageMask(), 0xF73EDEu);
    // Instruments are chosen on the receivers page in this mode.
    EXPECT_EQ(gnss.GetTabs().GetItemCount(), 0);
    surveyor.Cancel();
  });
}

TEST_F(ProgramSettings, OkSavesWhatThePagesChangedAndCancelDoesNot) {
  CProgramSettings confirmed(settings_pages::kInstruments);
  surveyor.Run(confirmed, [&] {
    ASSERT_EQ(confirmed.GetTabs().GetItemCount(), 1);
    EXPECT_EQ(confirmed.GetTabs().GetTitle(0), "Instruments");
    AddInstrument(confirmed, "Station 1");
    surveyor.Picture("program-settings-instruments");
    surveyor.Ok();
  });
  EXPECT_EQ(SavedInstrumentName(), "Station 1");

  CProgramSettings cancelled(settings_pages::kWholeSet);
  surveyor.Run(cancelled, [&] {
    AddInstrument(cancelled, "Station 2");
    surveyor.Cancel();
  });
  EXPECT_EQ(iGetActiveInstrumentName(), "Station 2");
  EXPECT_EQ(SavedInstrumentName(), "Station 1");
}

}  // namespace
}  // namespace corvane
