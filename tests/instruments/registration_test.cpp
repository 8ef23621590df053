/*
 * Drives the instrument list through the library's own calls: registering, renaming, activating,
 * editing, saving to profiles and taking over older registry data. Each test uses a fixture with a
 * running library, and either changes the list directly or starts the library on a prepared
 * Instruments.ini. Results are then checked twice over where it matters, in memory through the
 * headers and on disk through the ini file. A restart usually comes between the two, so that what
 * is read from disk is what the library wrote.
 */
#include <QLockFile>

#include "framework/settings/ini_file.h"
#include "framework/ui/controls/combo_box.h"
#include "instruments/example_driver.h"
#include "instruments/library.h"
#include "platform/files/home.h"
#include "platform/system/registry.h"
#include "support/surveyor.h"

namespace instruments {
namespace {

using testing::ElementsAre;

const QString kManual = "Manual mode";
const QString kProfileKey = R"(Software\Halvor Data Systems\HvnInstruments\)";

QStringList RegisteredNames() {
  QStringList names;
  // The number of names found so far serves as the next index, so the walk starts at 0 and ends at
  // the first index that gives no header.
  while (const CInstHeader* header = iGetInstrumentHeader(static_cast<int>(names.size()))) {
    names << header->GetUserAssignedName();
  }
  return names;
}

/// A value as it stands on disk.
QString Stored(const QString& instrument, const QString& key) {
  // The file is opened afresh on each call, so the answer comes from disk and not from the
  // library's memory. The default text tells a key that is absent from one that is empty.
  CIniFile file("Instruments.ini");
  EXPECT_TRUE(file.Open());
  return file.GetString("UserInstrument\\" + instrument, key, "(missing)");
}

class Registration : public WithExampleDriver {
 protected:
  // Registers model 1 of the example brand. The default link sets just the port, and leaves the
  // other connection settings at their own defaults.
  static bool Add(const QString& name, const Connection& link = {.m_port = 1}) {
    return iRegisterInstrument(name, kExampleBrand, 1, link);
  }
  void StartWithFile(const QByteArray& contents) {
    // The library is stopped before its file is replaced and started again afterwards, so that it
    // reads the new contents. A failed assertion here leaves this helper but not the test that
    // called it.
    iShutdownInstDll();
    test::WriteFile("Instruments.ini", contents);
    ASSERT_TRUE(iInitializeDLL());
  }

  test::InstrumentLibrary library;
};

TEST_F(Registration, AFreshInstallationHasOnlyTheManualInstrument) {
  EXPECT_THAT(RegisteredNames(), ElementsAre(kManual));
  // Having an instrument in the list does not make it active: there is none until the call below.
  EXPECT_EQ(iGetInstrument(), nullptr);

  const InstrumentHandle manual = iSetActiveInstrument(kManual, false);
  EXPECT_TRUE(iGetCaps(manual, InstCaps::KeyedIn));
  EXPECT_TRUE(iCheckOpenCom(manual));
  EXPECT_EQ(iDescribeInstrument(manual), "Total Station: Manual mode");
  // The expected value is five seconds of arc in radians: 5 * pi / 648000 = 2.424e-05.
  EXPECT_NEAR(iGetInstrumentPrecisionValues(manual).m_horizontalAngle, 2.42406840554768e-05, 1e-18);
  EXPECT_EQ(iGetInstrumentHeader(), manual);
  EXPECT_FALSE(iDeleteRegisteredInstrument(kManual));

  library.Restart();
  EXPECT_EQ(Stored(kManual, "ComPort"), "0");
  EXPECT_EQ(Stored(kManual, "State"), "0");
}

TEST_F(Registration, NamesIgnoreCaseAndStayInOrder) {
  // Added as zeta, beta, Alpha, then changed so that just beta and Omega remain beside the manual
  // instrument. BETA is refused as a duplicate, and the calls with ALPHA and ZETA find their
  // instruments in spite of the case.
  ASSERT_TRUE(Add("zeta") && Add("beta") && Add("Alpha"));
  EXPECT_FALSE(Add("BETA"));
  // Registering the manual instrument again succeeds but adds no second entry, as the list below
  // shows.
  EXPECT_TRUE(Add(kManual));
  EXPECT_FALSE(iRegisterInstrument("No driver", 22, 0, {}));
  ASSERT_TRUE(iChangeRegisteredInstrumentName("ALPHA", "Omega"));
  ASSERT_TRUE(iDeleteRegisteredInstrument("ZETA"));
  // The order is alphabetical without regard to case, except that the manual instrument comes
  // last, although M sorts before O.
  EXPECT_THAT(RegisteredNames(), ElementsAre("beta", "Omega", kManual));

  library.Restart();
  EXPECT_THAT(RegisteredNames(), ElementsAre("beta", "Omega", kManual));
  // The rename must leave no section behind under the old name, or the next start would bring
  // Alpha back.
  EXPECT_EQ(Stored("Alpha", "Name"), "(missing)");
}

TEST_F(Registration, OneInstrumentIsActiveAtATime) {
  ASSERT_TRUE(Add("A") && Add("B"));
  iSetActiveInstrument("A", false);
  // Activating B, here by a name in the other case, puts A back to Registered without a separate
  // deactivation. That is why deactivating A below fails.
  iSetActiveInstrument("b", false);
  EXPECT_EQ(iGetInstrumentHeader("A")->GetActive(), InstStates::Registered);
  EXPECT_EQ(iGetInstrumentHeader(kActiveInstrumentIndex)->GetActive(), InstStates::Active);
  EXPECT_FALSE(iDeactivateInstrument("A"));

  iDetachAllInstruments();
  EXPECT_EQ(iGetActiveInstrumentName(), "");
}

/// A driver whose stored connection settings cannot be taken over.
class RefusingDriver : public ExampleDriver {
 public:
  using ExampleDriver::ExampleDriver;
  // Makes activation fail after a driver has been found for the brand, which is the failure path
  // that the detaching test needs.
  bool ApplyConnectionSettings() override { return false; }
};

TEST_F(Registration, OnlyAnInstrumentThatIsNoLongerActiveIsDetachedAndAFailedActivationLeavesNoneAttached) {
  CHvnInstrumentsApp& app = Library();
  ASSERT_TRUE(Add("A", {.m_port = 3, .m_baudRate = 4800, .m_parity = Parity::Even}));
  EXPECT_FALSE(app.DetachInstrumentByName("A")) << "not attached";
  EXPECT_FALSE(app.DetachInstrument(nullptr));
  ASSERT_TRUE(iSetActiveInstrument("A", false));
  // Detaching is refused for the active instrument, whether it is named or passed as an object,
  // and it stays the one attached.
  EXPECT_FALSE(app.DetachInstrumentByName("a")) << "the active instrument is deactivated first";
  EXPECT_FALSE(app.DetachInstrument(iGetInstrument()));
  EXPECT_EQ(app.Attached().size(), 1U);

  const CInstrument& active = *iGetInstrument();
  EXPECT_EQ(CHvnInstrumentsApp::GetInstrumentPort(active), 3);
  EXPECT_EQ(CHvnInstrumentsApp::GetInstrumentBaudRate(active), 4800);
  EXPECT_EQ(CHvnInstrumentsApp::GetInstrumentParity(active), Parity::Even);

  // Deactivating also detaches: the attached list is empty afterwards, while the header stays
  // registered and can be activated again.
  ASSERT_TRUE(iDeactivateInstrument("A"));
  EXPECT_TRUE(app.Attached().empty()) << "deactivated, it is detached by its name";
  EXPECT_EQ(iGetInstrumentHeader("A")->GetActive(), InstStates::Registered);

  // The driver is set up before R is registered, because registering a brand without a driver is
  // refused.
  const test::TestDriver refusing(brand::kLeica, MakeDriver<RefusingDriver>);
  ASSERT_TRUE(iRegisterInstrument("R", brand::kLeica, 0, {.m_port = 2}));
  // The registration succeeded, so the null comes from the refused connection settings. A failed
  // activation has to undo itself: nothing stays attached and the header goes back to Registered.
  EXPECT_EQ(iSetActiveInstrument("R", false), nullptr);
  EXPECT_TRUE(app.Attached().empty());
  EXPECT_EQ(iGetInstrumentHeader("R")->GetActive(), InstStates::Registered);
}

TEST_F(Registration, TheLibraryKnowsWhetherItIsTheFirstToStartInThisHome) {
  EXPECT_TRUE(Library().IsFirstInstance());
  // A second lock object on the same path plays the part of another program. Called without a
  // timeout, tryLock makes one attempt and returns at once instead of waiting for the library to
  // let go.
  QLockFile other(platform::HomePath("HvnInstruments.DLL is Loaded.lock"));
  EXPECT_FALSE(other.tryLock()) << "held while the library runs";
}

TEST_F(Registration, AnEditKeepsTheInstrumentActiveAndOneThatFailsChangesNothing) {
  const test::TestDriver other(brand::kLeica, MakeDriver<ExampleDriver>);
  ASSERT_TRUE(Add("A"));
  const InstrumentHandle before = iSetActiveInstrument("A", true);

  // Brand 22 has no driver, so the edit is turned down as a whole. The port stays 1 and the active
  // handle is the same one as before.
  EXPECT_FALSE(iEditRegisteredInstrument("A", 22, 0, {.m_port = 2}));
  EXPECT_EQ(iGetInstrument(), before);
  EXPECT_EQ(before->GetComPort(), 1);

  ASSERT_TRUE(iEditRegisteredInstrument("a", brand::kLeica, 2, {.m_port = 2}));
  // The edit gave just port 2, so 9600 baud and no parity are the connection's defaults. The
  // active instrument is asked for again here, because the edit has moved it to another brand.
  EXPECT_EQ(iDescribeInstrument(iGetInstrument()), "Total Station: Example E3 [A], COM2, 9600 baud, no parity");
  EXPECT_EQ(iGetInstrumentHeader()->GetInstBrand(), brand::kLeica);
  // Logging was switched on through the second argument of iSetActiveInstrument, and the edit has
  // to carry it over.
  EXPECT_TRUE(iIsCommLogging(iGetInstrument()));
}

TEST_F(Registration, InTheFamilyTheModelChoosesTheDriver) {
  const test::TestDriver model4(23, MakeDriver<ExampleDriver>);
  const test::TestDriver model5(24, MakeDriver<ExampleDriver>);
  EXPECT_EQ(iGetBrandName(21), "Orvalis Precision");
  // Brand 16 is passed, but model 4 leads to the driver set up for 23, which answers 4800. With
  // model 7 the answer is 0, even though brand 23 itself has a driver: the model decides, not the
  // brand that is passed.
  EXPECT_EQ(iGetCaps(InstCaps::DefaultBaudRate, 16, 4), 4800u);
  EXPECT_EQ(iGetCaps(InstCaps::DefaultBaudRate, 23, 7), 0u);

  // The brand that is kept follows from the model: 15 with model 4 is stored as 23, and changing
  // the model to 5 makes it 24, although the edit still passes 23.
  ASSERT_TRUE(iRegisterInstrument("A", 15, 4, {}));
  EXPECT_EQ(iGetInstrumentHeader("A")->GetInstBrand(), 23);
  ASSERT_TRUE(iEditRegisteredInstrument("A", 23, 5, {}));
  EXPECT_EQ(iGetInstrumentHeader("A")->GetInstBrand(), 24);
}

TEST_F(Registration, AProfileCarriesTheSettingsToAnotherInstallationButNotThePin) {
  const QString path = HomePath("profile.bin");
  StartWithFile(
      "[UserInstrument\\A]\r\nName=A\r\nBrand=5\r\nModel=2\r\nComPort=99\r\nBluetoothPin=TS (0012A1B2C3D4)\r\n"
      "BluetoothRealPin=pin-7531\r\nAverage=7\r\n");
  // The header takes its pin from BluetoothRealPin. The BluetoothPin key holds the text for the
  // device, and that text does travel with the profile.
  EXPECT_EQ(iGetInstrumentHeader("A")->GetBluetoothPin(), "pin-7531");
  // The header is written first, since its result is an argument of the outer call: it is the
  // offset in the same file at which the instrument's own settings follow.
  ASSERT_TRUE(iSaveInstrumentToFile("A", path, iGetInstrumentHeader("A")->SaveInstHeaderToFile(path).value()));
  ASSERT_TRUE(iSaveInstrumentSettingsToIniFile());
  // The ini file held the pin when the library started, so it must have been taken out by the save
  // just above. Joining both files lets one check cover them.
  EXPECT_FALSE((test::ReadFile(path) + test::ReadFile("Instruments.ini")).contains("pin-7531"));

  // An empty ini file stands for the other installation. There the order matters: the header tells
  // which brand, model and connection to register, and just then is there an instrument that can
  // load the settings at the offset.
  StartWithFile("");
  CInstHeader header;
  const std::uint32_t offset = header.LoadInstHeaderFromFile(path).value();
  ASSERT_TRUE(iRegisterInstrument("A", header.GetInstBrand(), header.GetInstModel(), header.GetConnection()));
  ASSERT_TRUE(iLoadInstrumentFromFile("A", path, offset));
  library.Restart();
  EXPECT_EQ(Stored("A", "Average"), "7");
  EXPECT_EQ(Stored("A", "BluetoothPin"), "TS (0012A1B2C3D4)");

  // A settings block is accepted by the driver it was written for. The manual instrument refuses
  // it and records the reason as its last error.
  EXPECT_FALSE(iLoadInstrumentFromFile(kManual, path, offset)) << "the block is another driver's";
  EXPECT_EQ(iGetLastError(iGetInstrument(kManual)), InstError::ProfileUnreadable);
}

// A profile saved under the legacy Topcon brand is taken in as the current Topcon model that it now is.
TEST_F(Registration, ALegacyTopconProfileIsConvertedOnceItIsLoaded) {
  const QString path = HomePath("legacy.bin");
  const Connection cable{.m_port = 2, .m_baudRate = 4800};
  ASSERT_TRUE(iRegisterInstrument("T", brand::kTopconLegacy, 13, cable));
  ASSERT_TRUE(iSaveInstrumentToFile("T", path, iGetInstrumentHeader("T")->SaveInstHeaderToFile(path).value()));

  StartWithFile("");
  CInstHeader header;
  const std::uint32_t offset = header.LoadInstHeaderFromFile(path).value();
  // Reading the header converts nothing: the brand is still the legacy one, and it is registered
  // as such. The current brand is expected after the settings have been loaded.
  ASSERT_EQ(header.GetInstBrand(), brand::kTopconLegacy);
  ASSERT_TRUE(iRegisterInstrument("T", header.GetInstBrand(), header.GetInstModel(), header.GetConnection()));
  ASSERT_TRUE(iLoadInstrumentFromFile("T", path, offset));

  const CInstHeader* converted = iGetRegisteredInstrumentHeader("T");
  ASSERT_NE(converted, nullptr);
  EXPECT_EQ(converted->GetInstBrand(), brand::kTopcon);
  // Legacy model 13 becomes model 5 here. The same model stored with Connection1=2 becomes model 6
  // in the next test, so the result does not follow from the model number alone.
  EXPECT_EQ(converted->GetInstModel(), 5);
  EXPECT_EQ(converted->GetConnection(), cable);
  ASSERT_TRUE(iSaveInstrumentSettingsToIniFile());
  EXPECT_THAT((QStringList{Stored("T", "Brand"), Stored("T", "Model"), Stored("T", "EdmMode"),
                           Stored("T", "tcrRadioType"), Stored("T", "tcrSatel2Channel")}),
              ElementsAre("20", "5", "1", "1", "11"));
}

// A receiver's section and a second manual instrument give no instrument, and stay on disk; an instrument of a brand
// that the library has no commands for stays in the list with its settings, and says that it is not driven.
TEST_F(Registration, SectionsThatGiveNoInstrumentAreKeptAndLegacyOnesConverted) {
  // Both Old and Older carry legacy brand 6, but they part ways: model 13 is converted to brand
  // 20, while model 7 has to keep brand 6.
  StartWithFile(
      "[UserInstrument\\Old]\r\nName=Old\r\nBrand=6\r\nModel=13\r\nConnection1=2\r\nEdmMode=2\r\n\r\n"
      "[UserInstrument\\Older]\r\nName=Older\r\nBrand=6\r\nModel=7\r\n\r\n"
      "[UserInstrument\\Rover]\r\nName=Rover\r\nBrand=5\r\nType=3\r\n\r\n"
      "[UserInstrument\\By hand]\r\nName=By hand\r\nBrand=0\r\n");
  library.Restart();

  EXPECT_THAT(RegisteredNames(), testing::UnorderedElementsAre(kManual, "Old", "Older"));
  // Conversion changes the values as well as the brand: model 13 becomes 6 and EdmMode 2 becomes
  // 3. Keys that the old section did not have, such as the radio type, are added.
  EXPECT_THAT((QStringList{Stored("Old", "Brand"), Stored("Old", "Model"), Stored("Old", "EdmMode"),
                           Stored("Old", "tcrRadioType"), Stored("Old", "tcrSatel3Freq")}),
              ElementsAre("20", "6", "3", "1", "468.5"));
  EXPECT_EQ(Stored("Older", "Brand"), "6");
  EXPECT_EQ(Stored("Rover", "Type"), "3");

  const InstrumentHandle old = iGetInstrument("Old");
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(old->GetInstBrandName(), "Topcon");
  EXPECT_EQ(iGetInstrument("Older")->GetInstBrandName(), "Topcon (Legacy Models)");
  EXPECT_FALSE(iCheckOpenCom(old));
  EXPECT_EQ(iGetLastError(old), InstError::AnnouncedByDriver);
  EXPECT_THAT(iGetLastErrorString(old).toStdString(), testing::HasSubstr("cannot talk to Topcon instruments"));
  // By now the section is stored under brand 20, so this start must not convert it a second time.
  library.Restart();
  EXPECT_EQ(Stored("Old", "EdmMode"), "3") << "its own settings are left as they stand";
  EXPECT_EQ(Stored("Old", "tcrSatel3Freq"), "468.5");
}

// The maker's own older lines, and the family's first model, have no commands here either: a stored one stays.
TEST_F(Registration, AStoredInstrumentOfAnotherUndrivenBrandStaysInTheList) {
  // One stored instrument and what the library should say about it. The type is given for each,
  // because it must come back as it was stored.
  struct Case {
    const char* name;
    int brand;
    int model;
    const char* brandName;
    InstType type;
  };
  const Case cases[] = {{"Direct", brand::kMorwickDirectConnect, 0, "Morwick Direct Connect", InstType::TotalStation},
                        {"Legacy", brand::kMorwickLegacy, 2, "Morwick (Legacy Models)", InstType::Level},
                        {"M", brand::kMorwickMSeries, 1, "Morwick M Series", InstType::LaserRangefinder},
                        {"First", brand::kAspect10, 0, "Orvalis Precision", InstType::TotalStation}};
  QByteArray file;
  for (const Case& stored : cases) {
    // The first arg call fills in every %1, so the name appears as section, as Name and inside
    // OwnValue. OwnValue is an extra key, there to show that a section's other contents outlive
    // the restart.
    file += QString(
                "[UserInstrument\\%1]\r\nName=%1\r\nBrand=%2\r\nModel=%3\r\nType=%4\r\nComPort=3\r\n"
                "OwnValue=%1 value\r\n\r\n")
                .arg(stored.name)
                .arg(stored.brand)
                .arg(stored.model)
                .arg(static_cast<int>(stored.type))
                .toLatin1();
  }
  StartWithFile(file);
  library.Restart();

  // The list is sorted by name, not in the order of the file, where First came last.
  EXPECT_THAT(RegisteredNames(), ElementsAre("Direct", "First", "Legacy", "M", kManual));
  for (const Case& stored : cases) {
    SCOPED_TRACE(stored.name);
    const InstrumentHandle instrument = iGetInstrument(stored.name);
    ASSERT_NE(instrument, nullptr);
    EXPECT_EQ(instrument->GetInstBrandName(), stored.brandName);
    EXPECT_FALSE(iCheckOpenCom(instrument));
    EXPECT_EQ(iGetLastError(instrument), InstError::AnnouncedByDriver);
    EXPECT_EQ(Stored(stored.name, "OwnValue"), QString(stored.name) + " value");
    // What it is cannot be told from a model without a driver, so it stays what it was stored as.
    EXPECT_EQ(instrument->GetType(), stored.type);
    EXPECT_EQ(Stored(stored.name, "Type"), QString::number(static_cast<int>(stored.type)));
  }
  // Model 0 keeps brand 15, whereas registering brand 15 with model 4 gave 23 in the family test
  // above.
  EXPECT_EQ(Stored("First", "Brand"), "15") << "the family's first model has its own brand id";

  CCustomComboBox brands;
  iLoadComboBoxWithBrand(brands, true);
  for (const int undriven : {brand::kMorwickDirectConnect, brand::kMorwickLegacy, brand::kMorwickMSeries}) {
    // FindItemData answers -1 for a brand that the list does not contain.
    EXPECT_EQ(brands.FindItemData(undriven), -1) << "no new one can be registered";
  }
}

TEST_F(Registration, TheOneInstrumentOfAnOldVersionIsTakenOverOnce) {
  constexpr int kOldNikonNumber = 6;
  Registry& registry = Registry::User();
  EXPECT_FALSE(iConvertRegistryTo40(kOldNikonNumber, 2)) << "there is nothing to take over yet";
  // Lays out the old registry form: one instrument without a name of its own, with its settings
  // under Example and its port under Comm.
  ASSERT_TRUE(registry.CreateKey(kProfileKey + "UserInstrument") &&
              registry.Set(kProfileKey + "Example", "Average", 4) && registry.Set(kProfileKey + "Comm", "Port", 4));

  test::Surveyor surveyor;
  // One message is expected although the loop below makes two starts: the second must succeed
  // without announcing or adding the instrument again.
  surveyor.ExpectMessage("My Example/E3");
  for (int start = 0; start < 2; ++start)
    EXPECT_TRUE(iConvertRegistryTo40(kOldNikonNumber, 2) && iConvertRegistryToIni());

  EXPECT_THAT(RegisteredNames(), ElementsAre("My Example/E3", kManual));
  // The old port number 4 comes out as the Bluetooth port. No baud rate was put in the registry,
  // so 4800 is supplied by the conversion.
  EXPECT_EQ(iGetInstrumentHeader(0)->GetConnection(), (Connection{kBluetoothPort, 4800}));
  EXPECT_EQ(Stored("My Example/E3", "Average"), "4");
}

TEST_F(Registration, TheRegistryIsEmptiedOnlyOnceItsInstrumentsAreOnDisk) {
  Registry& registry = Registry::User();
  const QString key = kProfileKey + "UserInstrument\\Mine";
  ASSERT_TRUE(registry.Set(key, "Name", QString("Mine")) && registry.Set(key, "Brand", kExampleBrand) &&
              registry.Set(key, "BaudRate", 4800) &&
              registry.Set(key, "HColl", QByteArray::fromHex("000000000000f83f")));
  {
    // The disk is full just within this block. The conversion must then report failure and leave
    // the registry key alone, since it still holds the sole copy of the instrument.
    const test::FullDisk disk(200);
    EXPECT_FALSE(iConvertRegistryToIni());
  }
  EXPECT_TRUE(registry.HasKey(key));

  // The file keeps no section of a name with a bracket: the registry keeps that instrument.
  const QString unkept = kProfileKey + "UserInstrument\\Mine [2]";
  ASSERT_TRUE(registry.Set(unkept, "Name", QString("Mine [2]")) && registry.Set(unkept, "Brand", kExampleBrand));

  // The conversion succeeds even though one instrument cannot be moved. Keys are removed one by
  // one: Mine goes once it is in the file, and the one with the bracket stays.
  EXPECT_TRUE(iConvertRegistryToIni());
  EXPECT_FALSE(registry.HasKey(key));
  EXPECT_EQ(iGetInstrumentHeader("Mine")->GetBaudRate(), 4800);
  // The registry held this number as eight raw bytes, and the file holds it as readable text.
  EXPECT_EQ(Stored("Mine", "HColl"), "1.5");
  EXPECT_TRUE(registry.HasKey(unkept));
}

}  // namespace
}  // namespace instruments
