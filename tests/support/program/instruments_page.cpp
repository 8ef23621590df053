/*
 * Reaches the instruments page by running the settings command and choosing its tab, then hands
 * the page's list to a script. EditInstrument builds on this by pressing the button in a named
 * instrument's bar and running a second script on the screen that opens.
 */
#include "support/program/instruments_page.h"

#include <QPushButton>

#include "corvane/frame/command_table.h"
#include "corvane/settings/ui/instrument_selection_page.h"
#include "corvane/settings/ui/settings_commands.h"
#include "framework/ui/easy_tab.h"

namespace test {
namespace {

constexpr platform::ControlId kProgramSettings{32775};
constexpr platform::DialogId kProgramSettingsLayout{158};
constexpr platform::ControlId kPageTabs{489};
constexpr platform::DialogId kInstrumentSetup{2174};

}  // namespace

void OnTheInstrumentsPage(Surveyor& surveyor, const std::function<void(corvane::COpticalInstrumentsControl&)>& script) {
  corvane::CommandTable commands;
  corvane::RegisterSettingsCommands(commands);
  surveyor.Expect(kProgramSettingsLayout, [&] {
    surveyor.Choose(kPageTabs, "Instruments");
    auto* page = dynamic_cast<corvane::CProgramSettingsInstrumentSelection*>(
        surveyor.Front().Item<framework::CEasyTab>(kPageTabs).GetActivePage());
    EXPECT_NE(page, nullptr) << "the instruments page is in view";
    // A failed check does not return here, so Cancel below still leaves the settings screen.
    if (page) script(page->GetList());
    surveyor.Cancel();
  });
  EXPECT_TRUE(commands.Run(kProgramSettings));
}

void OpenSettingsOf(const corvane::COpticalInstrumentsControl& list, const QString& name) {
  const auto position = list.FindBarByText(name);
  // Ends only this function when the name is not in the list; the caller goes on.
  ASSERT_TRUE(position) << name.toStdString();
  list.GetBarAt(position)->findChild<QPushButton*>()->click();
  Surveyor::Settle();
}

void EditInstrument(Surveyor& surveyor, const QString& name, const Surveyor::Script& script) {
  OnTheInstrumentsPage(surveyor, [&](corvane::COpticalInstrumentsControl& list) {
    // Set before the click, since the click is what opens the setup screen.
    surveyor.Expect(kInstrumentSetup, script);
    OpenSettingsOf(list, name);
  });
}

}  // namespace test
