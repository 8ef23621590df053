#include "corvane/setup/ui/instrument_list.h"

#include <QTest>

#include "corvane/document/job_document.h"
#include "corvane/frame/command_table.h"
#include "corvane/settings/settings.h"
#include "corvane/settings/ui/instrument_selection_page.h"
#include "corvane/settings/ui/settings_commands.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/smart_target_store.h"
#include "framework/bluetooth/known_devices.h"
#include "framework/text/resource_strings.h"
#include "instruments/brands.h"
#include "instruments/instruments.h"
#include "jobfile/records/level_records.h"
#include "support/fake_device.h"
#include "support/instruments/scripted_instrument.h"
#include "support/program/instruments_page.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr DialogId kInstrumentSetup{2174};
constexpr ControlId kName{559};
constexpr ControlId kPort{1227};
constexpr ControlId kBaudRate{697};
constexpr ControlId kDevice{498};
constexpr ControlId kBrand{493};
constexpr ControlId kModel{497};
constexpr ControlId kConnect{637};
constexpr TextId kAbandonNew{4921};
constexpr ControlId kRename{1231};
constexpr TextId kCannotRename{7284};
constexpr DialogId kPrompter{20702};
constexpr ControlId kPromptValue{3394};

class InstrumentList : public testing::Test {
 protected:
  InstrumentList() {
    job.GetCurrentSetup().Initialise();
    GetSettings().m_general.operatingMode = OperatingMode::Conventional;
  }

  void OnTheInstrumentsPage(const std::function<void(COpticalInstrumentsControl& list)>& script) {
    test::OnTheInstrumentsPage(surveyor, script);
  }

  static void Tap(const COpticalInstrumentsControl& list, const QString& name) {
    const auto position = list.FindBarByText(name);
    ASSERT_TRUE(position) << name.toStdString();
    QTest::mouseClick(list.GetBarAt(position), Qt::LeftButton);
    test::Surveyor::Settle();
  }

  /// With a reflectorless target that uses an identifier, which the surveyor used last before going back to the
  /// prism, and an instrument that measures to both kinds and looks for identifiers: the surveyor's `path`, during
  /// which the instrument is set to measure without a reflector, chooses that target when the instrument can say so,
  /// and leaves the prism otherwise; the instrument is then set up for the target chosen.
  void ExpectTheTargetChosenAfter(const std::function<void(bool reports)>& path) {
    constexpr int kReflectorlessId = 7;
    constexpr int kNoId = -1;
    instrument.SetCaps(InstCaps::Reflectorless);
    instrument.SetCaps(InstCaps::TargetIds);
    CSmartTargetStore& targets = GetJobDocument()->GetCurrentSetup().GetTargetStore();
    CSmartTarget& reflectorless = targets.AddTarget({"Mini", TargetTypes::Reflectorless});
    reflectorless.m_bUseTargetId = true;
    reflectorless.m_nTargetId = kReflectorlessId;
    ASSERT_TRUE(targets.SelectTarget(&reflectorless, false));

    for (const bool reports : {true, false}) {
      SCOPED_TRACE(reports ? "it says what it measures to" : "it cannot say");
      ASSERT_TRUE(targets.SelectTargetOfType(TargetTypes::Prism));
      const CSmartTarget* prism = targets.GetCurrent();
      path(reports);
      EXPECT_EQ(targets.GetCurrent(), reports ? &reflectorless : prism);
      EXPECT_EQ(instrument.State().m_targetType, reports ? TargetTypes::Reflectorless : TargetTypes::Prism);
      EXPECT_EQ(instrument.State().m_targetId, reports ? kReflectorlessId : kNoId);
    }
  }

  void SetInstrumentToReflectorless(bool reports) {
    instrument.Change([reports](test::ScriptedState& state) {
      state.m_targetType = TargetTypes::Reflectorless;
      state.m_reportsTargetType = reports;
      state.m_targetId = 0;
    });
  }

  /// The cable port of a new instrument, so that opening it never reaches a port of the machine that another program
  /// holds.
  test::FakeDevice line;
  test::ScriptedInstrument instrument;
  test::Surveyor surveyor;
  JobBuilder job;
};

TEST_F(InstrumentList, AnAddedInstrumentIsRegisteredUnderItsNameAndMadeActive) {
  OnTheInstrumentsPage([&](COpticalInstrumentsControl& list) {
    surveyor.Expect(kInstrumentSetup, [&] {
      surveyor.Type(kName, "Station 1");
      surveyor.Picture("instrument-setup");
      surveyor.Ok();
    });
    Tap(list, "Add Instrument...");
    EXPECT_TRUE(list.FindBarByText("Station 1"));
    surveyor.Picture("instrument-list");
  });
  EXPECT_NE(iGetRegisteredInstrumentHeader("Station 1"), nullptr);
  EXPECT_EQ(iGetRegisteredInstrumentHeader("Temp"), nullptr);
  EXPECT_EQ(iGetActiveInstrumentName(), "Station 1");
  EXPECT_EQ(GetSettings().m_instrumentName, "Station 1");
}

// The settings file keeps no section whose name holds a bracket or a line break: such a name is refused, where the
// instrument took it and then vanished, with all its settings, on the next start.
TEST_F(InstrumentList, ARenameToANameTheFileCannotKeepIsRefused) {
  ASSERT_TRUE(iRegisterInstrument("Station 1", test::ScriptedInstrument::kOwnBrand, 0, {}));
  OnTheInstrumentsPage([&](COpticalInstrumentsControl& list) {
    const auto position = list.FindBarByText("Station 1");
    ASSERT_TRUE(position);
    surveyor.Expect(kPrompter, [&] {
      surveyor.Type(kPromptValue, "Station [2]");
      surveyor.Ok();
    });
    surveyor.ExpectMessage(FormatResourceStringValue(kCannotRename, "Station [2]"));
    surveyor.ExpectMenu(kRename);
    CInfoBar* row = list.GetBarAt(position);
    QContextMenuEvent event(QContextMenuEvent::Mouse, {4, 4}, row->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(row, &event);
    test::Surveyor::Settle();
    EXPECT_TRUE(list.FindBarByText("Station 1"));
  });
  instrument.Library().Restart();
  EXPECT_NE(iGetRegisteredInstrumentHeader("Station 1"), nullptr) << "on the next start";
}

TEST_F(InstrumentList, ABluetoothPortTakesOneOfTheRememberedDevices) {
  CBluetoothDevice station{.name = "Station", .address = 0x00A0F5B6C7D8, .serialPortChannel = 1};
  ASSERT_TRUE(StoreKnownBluetoothDevice(station));
  OnTheInstrumentsPage([&](COpticalInstrumentsControl& list) {
    surveyor.Expect(kInstrumentSetup, [&] {
      surveyor.Type(kName, "Radio");
      // A brand on a cable of its own: the first one listed may connect through its own link page.
      surveyor.Choose(kBrand, iGetBrandName(brand::kNikon));
      EXPECT_FALSE(surveyor.IsVisible(kDevice));
      surveyor.Choose(kPort, surveyor.Entries(kPort).indexOf("Bluetooth"));
      EXPECT_TRUE(surveyor.IsVisible(kDevice));
      EXPECT_FALSE(surveyor.IsVisible(kBaudRate));
      surveyor.Ok();
    });
    Tap(list, "Add Instrument...");
  });
  const CInstHeader* radio = iGetRegisteredInstrumentHeader("Radio");
  ASSERT_NE(radio, nullptr);
  EXPECT_EQ(radio->GetComPort(), 99);
  EXPECT_EQ(radio->GetBluetoothAddress(), station.GetDescription());
}

TEST_F(InstrumentList, ANewInstrumentThatIsCancelledLeavesNoRegistration) {
  const QString active = iGetActiveInstrumentName();
  OnTheInstrumentsPage([&](COpticalInstrumentsControl& list) {
    surveyor.Expect(kInstrumentSetup, [&] {
      surveyor.ExpectMessage(kAbandonNew, DialogResult::Yes);
      surveyor.Cancel();
    });
    Tap(list, "Add Instrument...");
  });
  EXPECT_EQ(iGetRegisteredInstrumentHeader("Temp"), nullptr);
  EXPECT_EQ(iGetActiveInstrumentName(), active);
}

// A new instrument made active for its settings chooses the current target by the kind of target it is set to. Its
// setup cancelled, the instrument active before chooses it again and is set up for it: the prism target that the new
// one chose was left current, and the shots of an instrument measuring without a reflector taken with its constant.
TEST_F(InstrumentList, ANewInstrumentCancelledAfterItsSettingsLeavesTheTargetToTheInstrumentActiveAgain) {
  constexpr ControlId kInstrumentSettings{651};
  constexpr instruments::DialogId kSettingsScreen{148};
  constexpr int kReflectorlessId = 7;
  instrument.SetCaps(InstCaps::Reflectorless);
  instrument.SetCaps(InstCaps::TargetIds);
  CSmartTargetStore& targets = GetJobDocument()->GetCurrentSetup().GetTargetStore();
  ASSERT_TRUE(targets.SelectTargetOfType(TargetTypes::Prism));
  CSmartTarget& reflectorless = targets.AddTarget({"Mini", TargetTypes::Reflectorless});
  reflectorless.m_bUseTargetId = true;
  reflectorless.m_nTargetId = kReflectorlessId;
  ASSERT_TRUE(targets.SelectTarget(&reflectorless, false));
  ASSERT_EQ(instrument.State().m_targetType, TargetTypes::Reflectorless);

  OnTheInstrumentsPage([&](COpticalInstrumentsControl& list) {
    surveyor.Expect(kInstrumentSetup, [&] {
      surveyor.Choose(kBrand, iGetBrandName(instruments::brand::kLeica));
      surveyor.Type(kName, "Leica 1");
      surveyor.Expect(kSettingsScreen, [&] { surveyor.Cancel(); });
      surveyor.Click(kInstrumentSettings);
      EXPECT_EQ(iGetActiveInstrumentName(), "Leica 1");
      EXPECT_EQ(targets.GetCurrent()->m_nType, TargetTypes::Prism) << "the Leica is set to measure to a prism";
      surveyor.Cancel();
    });
    Tap(list, "Add Instrument...");
  });
  EXPECT_EQ(iGetRegisteredInstrumentHeader("Leica 1"), nullptr);
  EXPECT_EQ(iGetActiveInstrumentName(), test::ScriptedInstrument::kName);
  EXPECT_EQ(targets.GetCurrent(), &reflectorless);
  EXPECT_EQ(instrument.State().m_targetType, TargetTypes::Reflectorless);
  EXPECT_EQ(instrument.State().m_targetId, kReflectorlessId);
}

// Opening them makes the manual level the active instrument, and its row the chosen one.
TEST_F(InstrumentList, TheManualLevelsSettingsAreItsLevellingMethod) {
  GetSettings().m_general.operatingMode = OperatingMode::Levelling;
  GetSettings().m_level.method = LevelMethod::ThreeWire;
  OnTheInstrumentsPage([&](COpticalInstrumentsControl& list) {
    ASSERT_EQ(iGetActiveInstrumentName(), test::ScriptedInstrument::kName);
    surveyor.Expect(DialogId{20690}, [&] {
      surveyor.Check(ControlId{2739});
      surveyor.Ok();
    });
    test::OpenSettingsOf(list, iGetDefaultInstrumentName());
    EXPECT_EQ(iGetActiveInstrumentName(), iGetDefaultInstrumentName());
    const CInfoBar* chosen = list.GetSelectedBar();
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->GetText(), iGetDefaultInstrumentName());
  });
  EXPECT_EQ(GetSettings().m_level.method, LevelMethod::SingleWire);
}

TEST_F(InstrumentList, AnInstrumentThatConnectsByItselfIsConnectedFromItsSettings) {
  instrument.SetCaps(InstCaps::SmartConnection);
  OnTheInstrumentsPage([&](COpticalInstrumentsControl& list) {
    surveyor.Expect(kInstrumentSetup, [&] {
      EXPECT_EQ(surveyor.Text(kBrand), iGetBrandName(test::ScriptedInstrument::kOwnBrand));
      EXPECT_FALSE(surveyor.IsVisible(kBaudRate));
      surveyor.ExpectMessage("Level the instrument with its own bubble, then tap OK.");
      surveyor.Click(kConnect);
      surveyor.Ok();
    });
    test::OpenSettingsOf(list, test::ScriptedInstrument::kName);
  });
  EXPECT_GE(instrument.Count("SmartConnect"), 1);
  EXPECT_EQ(iGetRegisteredInstrumentHeader(test::ScriptedInstrument::kName)->GetInstBrand(),
            test::ScriptedInstrument::kOwnBrand);
}

// An instrument that this program cannot drive is kept as it was stored: its model is none that the brand lists, and
// OK on its settings must not turn it into another model or another driver, nor leave another brand's models listed.
TEST_F(InstrumentList, AnUndrivenInstrumentKeepsItsModelThroughItsSettings) {
  struct Case {
    int brand;
    int model;
    const char* modelName;
  };
  const Case cases[] = {{instruments::brand::kMorwickLegacy, 2, "No driver"},
                        {instruments::brand::kTopcon, 1, "No driver"},
                        {instruments::brand::kOrvalis, 0, "Precision series"}};
  const Connection cable{.m_port = 3, .m_baudRate = 4800};
  for (const Case& stored : cases) {
    SCOPED_TRACE(iGetBrandName(stored.brand).toStdString());
    ASSERT_TRUE(iRegisterInstrument("Old", stored.brand, stored.model, cable));
    test::EditInstrument(surveyor, "Old", [&] {
      EXPECT_EQ(surveyor.Text(kBrand), iGetBrandName(stored.brand));
      EXPECT_EQ(surveyor.Text(kModel), stored.modelName);
      EXPECT_EQ(surveyor.Entries(kModel).count(stored.modelName), 1);
      if (!instruments::IsFamilyBrand(stored.brand)) {
        surveyor.Choose(kBrand, iGetBrandName(instruments::brand::kLeica));
        surveyor.Choose(kBrand, iGetBrandName(stored.brand));
        EXPECT_EQ(surveyor.Entries(kModel), QStringList{stored.modelName});
      }
      surveyor.Ok();
    });
    instrument.Library().Restart();
    const CInstHeader* old = iGetRegisteredInstrumentHeader("Old");
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->GetInstBrand(), stored.brand);
    EXPECT_EQ(old->GetInstModel(), stored.model);
    EXPECT_EQ(old->GetConnection(), cable);
    EXPECT_TRUE(iDeleteRegisteredInstrument("Old"));
  }
}

TEST_F(InstrumentList, AStoredRetiredModelShowsAsRetiredAndIsKeptThroughItsSettings) {
  struct Case {
    int brand;
    int model;
    const char* offered;  // a model that the brand still offers
  };
  const Case cases[] = {{instruments::brand::kSokkia, 5, "SET"}, {instruments::brand::kPentax, 0, "PTS-III"}};
  const Connection cable{.m_port = 3, .m_baudRate = 4800};
  for (const Case& stored : cases) {
    SCOPED_TRACE(iGetBrandName(stored.brand).toStdString());
    ASSERT_TRUE(iRegisterInstrument("Old", stored.brand, stored.model, cable));
    test::EditInstrument(surveyor, "Old", [&] {
      EXPECT_EQ(surveyor.Text(kModel), "Retired model");
      const QStringList entries = surveyor.Entries(kModel);
      EXPECT_EQ(entries.count("Retired model"), 1);
      EXPECT_FALSE(entries.contains("DEAD"));
      EXPECT_TRUE(entries.contains(stored.offered));
      surveyor.Ok();
    });
    instrument.Library().Restart();
    const CInstHeader* old = iGetRegisteredInstrumentHeader("Old");
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->GetInstBrand(), stored.brand);
    EXPECT_EQ(old->GetInstModel(), stored.model);
    EXPECT_EQ(old->GetConnection(), cable);

    // Once another model is chosen, the instrument is that model.
    test::EditInstrument(surveyor, "Old", [&] {
      surveyor.Choose(kModel, stored.offered);
      surveyor.Ok();
    });
    instrument.Library().Restart();
    const CInstHeader* changed = iGetRegisteredInstrumentHeader("Old");
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(changed->GetInstModelName(), stored.offered);
    EXPECT_TRUE(iDeleteRegisteredInstrument("Old"));
  }
}

TEST_F(InstrumentList, ATapMakesTheInstrumentActive) {
  OnTheInstrumentsPage([&](COpticalInstrumentsControl& list) { Tap(list, iGetDefaultInstrumentName()); });
  EXPECT_EQ(iGetActiveInstrumentName(), iGetDefaultInstrumentName());
}

TEST_F(InstrumentList, AnInstrumentSwitchedToChoosesTheTargetOfTheKindItIsSetToAndMeasuresToIt) {
  ExpectTheTargetChosenAfter([&](bool reports) {
    OnTheInstrumentsPage([&](COpticalInstrumentsControl& list) {
      Tap(list, iGetDefaultInstrumentName());
      SetInstrumentToReflectorless(reports);
      Tap(list, test::ScriptedInstrument::kName);
    });
    EXPECT_EQ(iGetActiveInstrumentName(), test::ScriptedInstrument::kName);
  });
}

TEST_F(InstrumentList, OkOnTheSettingsOfAnInstrumentSetToAnotherKindOfTargetChoosesATargetOfThatKind) {
  ExpectTheTargetChosenAfter([&](bool reports) {
    test::EditInstrument(surveyor, test::ScriptedInstrument::kName, [&] {
      SetInstrumentToReflectorless(reports);
      surveyor.Ok();
    });
  });
}

}  // namespace
}  // namespace corvane
