#include <QDir>
#include <QFileInfo>
#include <QTabBar>
#include <QTest>

#include "corvane/document/job_document.h"
#include "corvane/settings/settings.h"
#include "corvane/settings/ui/instrument_selection_page.h"
#include "corvane/setup/current_setup.h"
#include "instruments/brands.h"
#include "instruments/drivers/aspect/aspect_common.h"
#include "instruments/drivers/robotic/marlin.h"
#include "instruments/drivers/robotic/qseries.h"
#include "instruments/instrument.h"
#include "instruments/instruments.h"
#include "platform/text/format.h"
#include "settings_screen.h"
#include "support/instruments/scripted_instrument.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using namespace test_settings;

constexpr DialogId kInstrumentSetup{2174};
constexpr ControlId kName{559};
constexpr DialogId kFileChooser{15000};
constexpr ControlId kFileName{15003};
constexpr ControlId kImport{289};
constexpr ControlId kExport{2560};
constexpr TextId kReplaceProfile{3897};
constexpr TextId kDefaultNotExported{3892};
constexpr TextId kDefaultNotImported{3891};
constexpr TextId kCannotWriteProfile{1523};
constexpr TextId kProfileNotTaken{3899};
constexpr TextId kUnreadableProfile{3898};

class ProgramSettings : public testing::Test {
 protected:
  ProgramSettings() {
    job.GetCurrentSetup().Initialise();
    GetSettings().m_general.operatingMode = OperatingMode::Conventional;
  }

  /// Adds an instrument on the instruments page in front, which makes it the active one.
  void AddInstrument(const QString& name) {
    auto& page = InstrumentsPage();
    surveyor.Expect(kInstrumentSetup, [&] {
      surveyor.Type(kName, name);
      surveyor.Ok();
    });
    const auto position = page.GetList().FindBarByText("Add Instrument...");
    ASSERT_TRUE(position);
    QTest::mouseClick(page.GetList().GetBarAt(position), Qt::LeftButton);
    test::Surveyor::Settle();
  }

  /// Exports or imports through the page's button, naming the file in the chooser. The message, if any, follows.
  void ThroughFile(ControlId button, const QString& file, std::optional<TextId> message = {},
                   DialogResult answer = DialogResult::Ok) {
    surveyor.Expect(kFileChooser, [&] {
      surveyor.Type(kFileName, file);
      surveyor.Ok();
    });
    if (message) surveyor.ExpectMessage(*message, answer);
    surveyor.Click(button);
  }

  /// The instruments page of the settings in front, the first of either set.
  CProgramSettingsInstrumentSelection& InstrumentsPage() const {
    return static_cast<CProgramSettingsInstrumentSelection&>(*ShownSettings(surveyor).GetTabs().GetPage(0));
  }

  static QString JobFolder() { return QFileInfo(GetJobDocument()->GetJobFilePath()).path() + "/"; }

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
  OpenSettings(surveyor, [&] {
    surveyor.Picture("program-settings");
    surveyor.Cancel();
  });

  GetSettings().m_general.operatingMode = OperatingMode::Gnss;
  OpenSettings(surveyor, [&] {
    EXPECT_EQ(ShownSettings(surveyor).GetPageMask(), 0xF73EDEu);
    // Instruments are chosen on the receivers page in this mode.
    EXPECT_FALSE(surveyor.Entries(ControlId{489}).contains("Instruments"));
    surveyor.Cancel();
  });
}

TEST_F(ProgramSettings, TheWholeSetOpensAgainOnThePageLeftWithOkWithItsTabsInSight) {
  OpenSettingsOn(surveyor, "Units", [&] { surveyor.Ok(); });
  OpenSettings(surveyor, [&] {
    const CEasyTab& tabs = ShownSettings(surveyor).GetTabs();
    EXPECT_EQ(tabs.GetTitle(tabs.GetCurSel()), "Units");
    const auto* bar = surveyor.Front().Widget().findChild<QTabBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_GE(bar->height(), bar->minimumSizeHint().height()) << "the tabs were squeezed out of sight";
    surveyor.Picture("program-settings-units-again");
    surveyor.Cancel();
  });
}

TEST_F(ProgramSettings, OkSavesWhatThePagesChangedAndCancelDoesNot) {
  OpenDeviceSettings(surveyor, [&] {
    ASSERT_EQ(ShownSettings(surveyor).GetTabs().GetItemCount(), 1);
    EXPECT_EQ(ShownSettings(surveyor).GetTabs().GetTitle(0), "Instruments");
    AddInstrument("Station 1");
    surveyor.Picture("program-settings-instruments");
    surveyor.Ok();
  });
  EXPECT_EQ(SavedInstrumentName(), "Station 1");

  OpenSettingsOn(surveyor, "Instruments", [&] {
    AddInstrument("Station 2");
    surveyor.Cancel();
  });
  EXPECT_EQ(iGetActiveInstrumentName(), "Station 2");
  EXPECT_EQ(SavedInstrumentName(), "Station 1");
}

TEST_F(ProgramSettings, AnExportedProfileIsImportedAgainOnlyWithTheSurveyorsConsent) {
  ASSERT_TRUE(iRegisterInstrument("Station 1", test::ScriptedInstrument::kOwnBrand, 0, {}));
  const auto baudRate = [] { return iGetRegisteredInstrumentHeader("Station 1")->GetBaudRate(); };
  OpenDeviceSettings(surveyor, [&] {
    auto& list = InstrumentsPage().GetList();
    ASSERT_TRUE(list.SelectBarByText("Station 1"));
    ThroughFile(kExport, "station");
    ASSERT_TRUE(QFileInfo::exists(JobFolder() + "station.cvi"));
    // A profile that cannot be written is reported, not passed over: here a folder takes the file's place once the
    // name is chosen.
    surveyor.Expect(kFileChooser, [&] {
      surveyor.Type(kFileName, "blocked");
      surveyor.Ok();
      ASSERT_TRUE(QDir(JobFolder()).mkdir("blocked.cvi"));
    });
    surveyor.ExpectMessage(kCannotWriteProfile);
    surveyor.Click(kExport);

    ASSERT_TRUE(iEditRegisteredInstrument("Station 1", test::ScriptedInstrument::kOwnBrand, 0, {.m_baudRate = 4800}));
    ThroughFile(kImport, "station.cvi", kReplaceProfile, DialogResult::No);
    EXPECT_EQ(baudRate(), 4800);
    ThroughFile(kImport, "station.cvi", kReplaceProfile, DialogResult::Yes);
    EXPECT_EQ(baudRate(), 9600);

    // A profile of a name not yet registered becomes a new instrument in the list.
    CInstHeader copy = *iGetRegisteredInstrumentHeader("Station 1");
    copy.SetUserAssignedName("Station 2");
    const QString path = JobFolder() + "copy.cvi";
    ASSERT_TRUE(iSaveInstrumentToFile("Station 1", path, copy.SaveInstHeaderToFile(path).value()));
    ThroughFile(kImport, "copy.cvi");
    EXPECT_NE(iGetRegisteredInstrumentHeader("Station 2"), nullptr);
    EXPECT_TRUE(list.FindBarByText("Station 2"));

    // The built-in instrument is neither exported nor replaced.
    ASSERT_TRUE(list.SelectBarByText(iGetDefaultInstrumentName()));
    surveyor.ExpectMessage(kDefaultNotExported, DialogResult::Ok);
    surveyor.Click(kExport);
    copy.SetUserAssignedName(iGetDefaultInstrumentName());
    ASSERT_TRUE(iSaveInstrumentToFile("Station 1", path, copy.SaveInstHeaderToFile(path).value()));
    ThroughFile(kImport, "copy.cvi", kDefaultNotImported);
    surveyor.Cancel();
  });
}

// A profile named with a letter that the code page lacks was written with a "?" for it and said nothing: imported again
// it became another instrument, "?ód? 1" beside "Łódź 1".
TEST_F(ProgramSettings, AnExportedProfileKeepsEveryLetterOfItsName) {
  const QString name = QString::fromUtf8("\u0141\u00f3d\u017a 1");
  ASSERT_TRUE(iRegisterInstrument(name, test::ScriptedInstrument::kOwnBrand, 0, {.m_baudRate = 4800}));
  OpenDeviceSettings(surveyor, [&] {
    auto& list = InstrumentsPage().GetList();
    ASSERT_TRUE(list.SelectBarByText(name));
    ThroughFile(kExport, "lodz");
    ASSERT_TRUE(iDeleteRegisteredInstrument(name));
    ThroughFile(kImport, "lodz.cvi");
    ASSERT_NE(iGetRegisteredInstrumentHeader(name), nullptr);
    EXPECT_EQ(iGetRegisteredInstrumentHeader(name)->GetBaudRate(), 4800);
    EXPECT_TRUE(list.FindBarByText(name));
    surveyor.Cancel();
  });
}

// A profile whose driver's settings are cut short was refused as unreadable, and yet listed as a new instrument, or
// left the instrument it was to replace with the file's connection: now nothing changes.
TEST_F(ProgramSettings, AProfileWhoseSettingsCannotBeReadChangesNothing) {
  ASSERT_TRUE(iRegisterInstrument("Station 1", test::ScriptedInstrument::kOwnBrand, 0, {.m_baudRate = 4800}));
  const auto baudRate = [](const char* name) { return iGetRegisteredInstrumentHeader(name)->GetBaudRate(); };
  CInstHeader profile = *iGetRegisteredInstrumentHeader("Station 1");
  profile.SetBaudRate(19200);
  const QString path = JobFolder() + "cut.cvi";
  for (const char* name : {"Station 2", "Station 1"}) {
    SCOPED_TRACE(name);
    profile.SetUserAssignedName(name);
    const std::uint32_t offset = profile.SaveInstHeaderToFile(path).value();
    ASSERT_TRUE(iSaveInstrumentToFile("Station 1", path, offset));
    test::WriteFile(path, test::ReadFile(path).left(offset + 1));
    OpenDeviceSettings(surveyor, [&] {
      surveyor.Expect(kFileChooser, [&] {
        surveyor.Type(kFileName, "cut.cvi");
        surveyor.Ok();
      });
      if (QString(name) == "Station 1") surveyor.ExpectMessage(kReplaceProfile, DialogResult::Yes);
      surveyor.ExpectMessage(kUnreadableProfile);
      surveyor.Click(kImport);
      EXPECT_FALSE(InstrumentsPage().GetList().FindBarByText("Station 2"));
      surveyor.Ok();
    });
    EXPECT_EQ(iGetRegisteredInstrumentHeader("Station 2"), nullptr);
    EXPECT_EQ(baudRate("Station 1"), 4800);
  }
}

// A profile whose line no port can have, as a damaged file gives it, was registered so, and the next start put the
// defaults in its place without a word: it is refused as damaged.
TEST_F(ProgramSettings, AProfileOfALineNoPortCanHaveIsRefused) {
  ASSERT_TRUE(
      iRegisterInstrument("Station 1", test::ScriptedInstrument::kOwnBrand, 0, {.m_port = 2, .m_baudRate = 4800}));
  CInstHeader profile = *iGetRegisteredInstrumentHeader("Station 1");
  profile.SetUserAssignedName("Station 3");
  const QString path = JobFolder() + "line.cvi";
  const std::uint32_t offset = profile.SaveInstHeaderToFile(path).value();
  ASSERT_TRUE(iSaveInstrumentToFile("Station 1", path, offset));
  const QByteArray sound = test::ReadFile(path);
  // The port, baud rate and parity as the file holds them, one after the other.
  const QByteArray line("\x02\x00\x00\x00\xC0\x12\x00\x00\x00\x00\x00\x00", 12);
  const qsizetype at = sound.indexOf(line);
  ASSERT_GT(at, 0);
  const std::pair<const char*, QByteArray> damaged[] = {
      {"a port of -4", QByteArray("\xFC\xFF\xFF\xFF\xC0\x12\x00\x00\x00\x00\x00\x00", 12)},
      {"a baud rate of -9600", QByteArray("\x02\x00\x00\x00\x80\xDA\xFF\xFF\x00\x00\x00\x00", 12)},
      {"a parity of 9", QByteArray("\x02\x00\x00\x00\xC0\x12\x00\x00\x09\x00\x00\x00", 12)},
  };
  for (const auto& [what, values] : damaged) {
    SCOPED_TRACE(what);
    test::WriteFile(path, QByteArray(sound).replace(at, line.size(), values));
    OpenDeviceSettings(surveyor, [&] {
      ThroughFile(kImport, "line.cvi", kUnreadableProfile);
      surveyor.Ok();
    });
    EXPECT_EQ(iGetRegisteredInstrumentHeader("Station 3"), nullptr);
  }
}

// A profile that the next start would lose is refused, where it was listed until the program restarted without it:
// one of the manual brand, of which only the built-in instrument is kept, and one whose name the file cannot keep.
TEST_F(ProgramSettings, AProfileTheNextStartWouldLoseIsRefused) {
  ASSERT_TRUE(iRegisterInstrument("Station 1", test::ScriptedInstrument::kOwnBrand, 0, {}));
  const struct {
    QString source;
    QString name;
  } profiles[] = {{iGetDefaultInstrumentName(), "Keyed in"}, {"Station 1", "Station [2]"}};
  for (const auto& profile : profiles) {
    CInstHeader header = *iGetRegisteredInstrumentHeader(profile.source);
    header.SetUserAssignedName(profile.name);
    const QString path = JobFolder() + "refused.cvi";
    ASSERT_TRUE(iSaveInstrumentToFile(profile.source, path, header.SaveInstHeaderToFile(path).value()));
    OpenDeviceSettings(surveyor, [&] {
      ThroughFile(kImport, "refused.cvi", kProfileNotTaken);
      EXPECT_FALSE(InstrumentsPage().GetList().FindBarByText(profile.name)) << profile.name.toStdString();
      surveyor.Ok();
    });
    EXPECT_EQ(iGetRegisteredInstrumentHeader(profile.name), nullptr) << profile.name.toStdString();
  }
  instrument.Library().Restart();
  EXPECT_NE(iGetRegisteredInstrumentHeader(iGetDefaultInstrumentName()), nullptr);
  EXPECT_NE(iGetRegisteredInstrumentHeader("Station 1"), nullptr);
}

// A profile file holds no Bluetooth PIN: taken in over the instrument it came from, the instrument keeps the PIN it
// was paired with, also on the next start; one that names another device does not take that PIN.
TEST_F(ProgramSettings, AProfileImportedOverItsBluetoothInstrumentKeepsThePairingPin) {
  const Connection paired{
      .m_port = kBluetoothPort, .m_bluetoothAddress = "00:11:22:33:44:55", .m_bluetoothPin = "4711"};
  ASSERT_TRUE(iRegisterInstrument("Station 1", test::ScriptedInstrument::kOwnBrand, 0, paired));
  const auto pin = [] { return iGetRegisteredInstrumentHeader("Station 1")->GetBluetoothPin(); };
  OpenDeviceSettings(surveyor, [&] {
    ASSERT_TRUE(InstrumentsPage().GetList().SelectBarByText("Station 1"));
    ThroughFile(kExport, "station");
    CInstHeader other = *iGetRegisteredInstrumentHeader("Station 1");
    other.SetBluetoothAddress("66:77:88:99:AA:BB");
    const QString path = JobFolder() + "other.cvi";
    ASSERT_TRUE(iSaveInstrumentToFile("Station 1", path, other.SaveInstHeaderToFile(path).value()));
    ThroughFile(kImport, "other.cvi", kReplaceProfile, DialogResult::Yes);
    EXPECT_EQ(iGetRegisteredInstrumentHeader("Station 1")->GetBluetoothAddress(), "66:77:88:99:AA:BB");
    EXPECT_EQ(pin(), "");

    ASSERT_TRUE(iEditRegisteredInstrument("Station 1", test::ScriptedInstrument::kOwnBrand, 0, paired));
    ThroughFile(kImport, "station.cvi", kReplaceProfile, DialogResult::Yes);
    EXPECT_EQ(pin(), "4711");
    surveyor.Ok();
  });
  instrument.Library().Restart();
  EXPECT_EQ(pin(), "4711") << "on the next start";
}

// A robotic instrument's profile taken in from a file is the surveyor's from then on, and is there on the next start.
TEST_F(ProgramSettings, AnImportedRoboticProfileKeepsItsSettingsOnTheNextStart) {
  constexpr auto kHorizontalRangeKey = "HorizontalSearchRange";
  constexpr int kHorizontalRange = 120;
  struct Case {
    const char* name;
    int brand;
    int model;
    std::function<int(CInstrument&)> horizontalRange;
  };
  const Case robots[] = {
      {"Q-Series", brand::kMorwickQx, 0,
       [](CInstrument& qseries) { return dynamic_cast<CMorwickQx&>(qseries).Settings().m_search.m_horizontalRange; }},
      {"Marlin", brand::kOrvalis, aspect::kMarlinModel,
       [](CInstrument& marlin) { return dynamic_cast<CCvMarlin&>(marlin).Settings().m_search.m_horizontalRange; }},
  };
  for (const Case& robot : robots) {
    const QString source = Format("%s 1", robot.name);
    const QString imported = Format("%s 2", robot.name);
    ASSERT_TRUE(iRegisterInstrument(source, robot.brand, robot.model, {}));
    CInstrument* registered = iGetInstrument(source);
    ASSERT_NE(registered, nullptr);
    registered->Section().WriteInt(kHorizontalRangeKey, kHorizontalRange);
    registered->LoadSettings();

    // The profile of an instrument not yet registered here, as another controller exports it.
    CInstHeader header = *iGetRegisteredInstrumentHeader(source);
    header.SetUserAssignedName(imported);
    const QString profile = JobFolder() + "robot.cvi";
    const std::uint32_t offset = header.SaveInstHeaderToFile(profile).value();
    ASSERT_TRUE(iSaveInstrumentToFile(source, profile, offset));
    OpenDeviceSettings(surveyor, [&] {
      ThroughFile(kImport, "robot.cvi");
      surveyor.Cancel();
    });

    instrument.Library().Restart();
    CInstrument* reopened = iGetInstrument(imported);
    ASSERT_NE(reopened, nullptr) << robot.name;
    EXPECT_EQ(robot.horizontalRange(*reopened), kHorizontalRange) << robot.name << ": the driver read it";
  }
}

}  // namespace
}  // namespace corvane
