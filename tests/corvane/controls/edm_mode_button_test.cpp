/*
 * Runs the EDM mode button on a small dialog against a scripted instrument. The dialog's data
 * exchange hands its mode to the button, the button offers the instrument's modes in a menu, and a
 * change comes back to the dialog as a message whose mode name is noted. The tests cover a choice
 * by the user, a mode that the instrument does not offer, and a refresh that finds other modes.
 */
#include "corvane/controls/buttons/edm_mode_button.h"

#include "framework/ui/dialog.h"
#include "platform/resources.h"
#include "support/instruments/scripted_instrument.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{60003};
constexpr ControlId kButton{1200};

class EdmScreen : public CDialogCE {
 public:
  EdmScreen() : CDialogCE(kLayout) {
    DefineResource(kLayout,
                   R"(<dialog id="60003" title="Mode"><form><menubutton id="1200" label="EDM"/></form></dialog>)");
    // The second parameter carries a pointer to the mode; only its name is kept.
    OnMessage(CEdmModeButton::kMsgEdmModeChanged, [this](Param, Param mode) {
      chosen.push_back(mode.As<CEdmMode*>()->m_name);
      return 0;
    });
  }

  CEdmModeButton m_button;
  CEdmMode m_mode;
  QStringList chosen;

 protected:
  void DoDataExchange(CDataExchange& dx) override { DDX_EdmModeButton(dx, kButton, m_button, m_mode); }
};

TEST(EdmModeButton, ListsTheInstrumentsModesAndReportsAnotherChoice) {
  test::ScriptedInstrument instrument;
  const std::vector<CEdmMode> modes = iGetEdmModes(instrument);
  ASSERT_EQ(modes.size(), 2U);
  test::Surveyor surveyor;
  EdmScreen screen;
  // Set before the dialog runs, so that the button opens with the second mode.
  screen.m_mode = modes[1];
  surveyor.Run(screen, [&] {
    EXPECT_EQ(screen.m_button.GetWindowText(), modes[1].m_name);
    // Menu ids count from 1001 in the order of the modes, so 1002 is modes[1], the one already
    // shown, and choosing it must send no message.
    surveyor.ExpectMenu(ControlId{1002});
    surveyor.Click(kButton);
    EXPECT_TRUE(screen.chosen.isEmpty()) << "the mode shown already";
    surveyor.ExpectMenu(ControlId{1001});
    surveyor.Click(kButton);
    EXPECT_EQ(screen.chosen, QStringList({modes[0].m_name}));
    EXPECT_EQ(screen.m_button.GetWindowText(), modes[0].m_name);

    screen.m_mode = CEdmMode{"No such mode"};
    // The new value reaches the button only through the data exchange, which this call runs.
    screen.LoadControls();
    EXPECT_EQ(screen.m_button.GetWindowText(), "");
    EXPECT_EQ(screen.m_button.GetMode(), modes[0]) << "the first mode stands in";
    surveyor.Cancel();
  });
}

TEST(EdmModeButton, ReadsTheModesAgainOnlyFromAnInstrumentWhoseModesChange) {
  test::ScriptedInstrument instrument;
  test::Surveyor surveyor;
  EdmScreen screen;
  screen.m_mode = CEdmMode{"Tracking"};
  surveyor.Run(screen, [&] {
    instrument.Change([](test::ScriptedState& state) { state.m_edmModes = {CEdmMode{"Fine"}}; });
    screen.m_button.RefreshModes();
    EXPECT_EQ(screen.m_button.GetWindowText(), "Tracking") << "an instrument that keeps its modes is not asked again";
    EXPECT_TRUE(screen.chosen.isEmpty());

    // The instrument's modes have already changed; this capability alone makes the next refresh
    // read them.
    instrument.SetCaps(InstCaps::EdmModesChange);
    const test::FastClock fast;
    screen.m_button.RefreshModes();
    EXPECT_EQ(screen.m_button.GetWindowText(), "Fine");
    EXPECT_EQ(screen.chosen, QStringList({"Fine"})) << "the first mode takes the place of one no longer offered";
    EXPECT_EQ(screen.m_button.GetMode(), CEdmMode{"Fine"});
    surveyor.Cancel();
  });
}

}  // namespace
}  // namespace corvane
