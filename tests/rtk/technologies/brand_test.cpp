/*
 * Checks the maker's brand class from choosing a model, through identifying the board and setting
 * it up, to reading its results. One group of tests uses the boards' own technologies to check the
 * tables of models and links; the other puts fakes in their place, scripts their answers, calls
 * the brand and inspects the recorded calls and outputs. Technologies are registered for the whole
 * process, so a test that changes the registrations has to restore them. A change of model
 * replaces the brand's technology object, so whatever was scripted on the old fake is gone and the
 * new one must be fetched again.
 */
#include <atomic>
#include <cmath>
#include <numbers>
#include <thread>

#include <QDir>
#include <QScopeGuard>

#include "fake_technology.h"
#include "framework/settings/ini_file.h"
#include "framework/system/tick_count.h"
#include "framework/ui/controls/combo_box.h"
#include "rtk/library/receiver_library.h"
#include "rtk/technologies/orvalis_precision_brand.h"
#include "support/fake_device.h"
#include "support/rtk/test_receiver.h"
#include "support/rtk/wired_receiver.h"
#include "support/surveyor.h"
#include "support/test_kit.h"

namespace rtk::test {
namespace {

using testing::ElementsAre;

// These are positions in the brand's model list, not TechnologyModel numbers. Both lines of the
// Meridia 35 share position 1, so the position alone does not tell which technology is in use.
constexpr int kMeridia25 = 0;
constexpr int kMeridia35 = 1;
constexpr int kMarkon200 = 3;
constexpr int kPort = 3;
constexpr int kNotALinkType = 12;

/// The maker's brand with fake technologies for the models a test joins, and test links as its data modems.
class Brand : public COrvalisPrecisionBrand {
 public:
  using COrvalisPrecisionBrand::COrvalisPrecisionBrand;

  // Needs a technology that is present and is a fake: the cast to a reference throws std::bad_cast
  // for a real one. Call it again after a change of model, because an earlier reference names the
  // replaced object.
  [[nodiscard]] FakeTechnology& Fake() const { return dynamic_cast<FakeTechnology&>(*GetTechnology()); }
  // Supplies a link that counts its connections, whatever type is asked for, so the setup tests
  // can see when the brand connects it.
  [[nodiscard]] std::unique_ptr<CRtkDataModem> CreateDataModem(int type) override {
    return std::make_unique<TestLink>(type, this);
  }
  // Gives null while no data modem is selected, so a test calls ChangeCurrentModem before it uses
  // the link.
  [[nodiscard]] TestLink* Link() const { return dynamic_cast<TestLink*>(GetDataModem()); }
};

// Puts fakes in place of four models' technologies for the length of one test. Models outside
// those four keep whatever is registered for them, so Fake() does not work on them.
class BrandTest : public ReceiverLibraryTest {
 protected:
  BrandTest() {
    for (const TechnologyModel model : {TechnologyModel::Meridia25, TechnologyModel::Meridia35,
                                        TechnologyModel::Meridia35Version10, TechnologyModel::GeoPocket100}) {
      // What is registered is a factory, so separate brands get separate fakes. It captures the
      // model by value because it is run long after the loop variable has gone.
      JoinTechnology(model, [model] {
        // The GeoPocket board answers as a Markon 200, as its class does.
        return std::make_unique<FakeTechnology>(model == TechnologyModel::GeoPocket100 ? TechnologyModel::Markon200
                                                                                       : model);
      });
    }
  }
  ~BrandTest() override {
    for (const TechnologyModel model : {TechnologyModel::Meridia25, TechnologyModel::Meridia35,
                                        TechnologyModel::Meridia35Version10, TechnologyModel::GeoPocket100}) {
      LeaveTechnology(model);
    }
    // The boards' own technologies again, for the tests that follow in this process.
    JoinBoardFamilies();
  }
};

using MakersModelsTest = ReceiverLibraryTest;

TEST_F(MakersModelsTest, TheMeridia35OfEitherLineGetsItsOwnBoardTechnology) {
  JoinBoardFamilies();
  COrvalisPrecisionBrand brand("Rover", kMeridia35);
  ASSERT_NE(brand.GetTechnology(), nullptr);
  EXPECT_EQ(brand.GetTechnology()->GetModelNumber(), TechnologyModel::Meridia35);
  EXPECT_EQ(brand.GetTechnology()->GetCaps(technology_caps::kDefaultBaudRate), 57600U);
  bool changed = false;
  // The switch starts from the other line of the same model, so the changed flag has to come from
  // comparing technologies; the position in the list is 1 before and after.
  ASSERT_EQ(brand.SwitchTechnology(TechnologyModel::Meridia35Version10, changed), rtkReceiverError::Ok);
  EXPECT_TRUE(changed);
  EXPECT_EQ(brand.GetTechnology()->GetModelNumber(), TechnologyModel::Meridia35Version10);
  EXPECT_EQ(brand.GetInstModel(), kMeridia35) << "both lines are the one model of the list";
}

TEST_F(MakersModelsTest, AnOv4ReceiverOffersItsOwnLinksAndProtection) {
  JoinBoardFamilies();
  struct Model {
    int index;
    TechnologyModel number;
    const char* name;
  };
  for (const Model model : {Model{9, TechnologyModel::OV80, "OV80"}, Model{10, TechnologyModel::OV60, "OV60"}}) {
    SCOPED_TRACE(model.name);
    COrvalisPrecisionBrand brand("Rover", model.index);
    ASSERT_NE(brand.GetTechnology(), nullptr);
    EXPECT_EQ(brand.GetTechnology()->GetModelNumber(), model.number);
    for (const rtkReceiverCaps offered : {rtkReceiverCaps::Alerts, rtkReceiverCaps::AntiTheft,
                                          rtkReceiverCaps::PasswordProtection, rtkReceiverCaps::HasBackupLink}) {
      EXPECT_NE(brand.GetCaps(offered), 0U) << static_cast<int>(offered);
    }
    std::vector<int> links;
    ASSERT_EQ(brand.GetTechnology()->GetModemList(links), rtkReceiverError::Ok);
    EXPECT_EQ(links, (std::vector<int>{63, 64}));
  }

  // A board that says it is an OV4 gets that model's technology, and the model's row.
  COrvalisPrecisionBrand brand("Rover", kMeridia25);
  bool changed = false;
  ASSERT_EQ(brand.SwitchTechnology(TechnologyModel::OV60, changed), rtkReceiverError::Ok);
  EXPECT_EQ(brand.GetTechnology()->GetModelNumber(), TechnologyModel::OV60);
  EXPECT_EQ(brand.GetInstModel(), 10);
}

/// The links of a receiver that suit a setup type, in the order the Data link page lists them.
std::vector<int> LinksFor(const CRtkReceiver& receiver, rtkSetupType setupType) {
  std::vector<CRtkOptionPair> types;
  receiver.FillModemTypeList(types);
  std::vector<int> suited;
  // Filtering keeps the order of the list, so the tables that are compared with this result check
  // the order of the links as well as their presence.
  for (const CRtkOptionPair& type : types) {
    if (receiver.IsModemTypeAllowed(type.m_value.toInt(), setupType)) suited.push_back(type.m_value.toInt());
  }
  return suited;
}

CRtkReceiver& Registered(const QString& name) {
  // The name must be registered, as the result is dereferenced at once. The const is cast away
  // because the tests change the stored receiver; after a Restart they look it up again instead of
  // keeping the reference.
  return *const_cast<CRtkReceiver*>(static_cast<const CRtkReceiver*>(rtkGetInstrument(name)));
}

TEST_F(MakersModelsTest, EachModelOffersItsBoardsLinksForBaseRoverAndNetwork) {
  JoinBoardFamilies();
  struct Expected {
    int model;
    std::vector<int> rover, base, networkRover, networkBase;
  };
  // The order within a row is the board's own: 37 comes before 38 for the Meridia 25 but after it
  // for the Meridia 35. A link may serve some setups and not others: on the Meridia 25, 29 suits
  // just the two rover setups and 40 just the two base setups.
  const Expected table[] = {
      {.model = kMeridia25,
       .rover = {0, 23, 1, 37, 19, 29, 38},
       .base = {0, 23, 1, 37, 38, 40},
       .networkRover = {19, 29, 38},
       .networkBase = {0, 40}},
      {.model = kMeridia35,
       .rover = {0, 34, 36, 38, 37},
       .base = {0, 36, 38, 40, 37},
       .networkRover = {34, 38},
       .networkBase = {0, 40}},
      {.model = kMarkon200,
       .rover = {47, 57, 55, 60},
       .base = {57, 55, 60},
       .networkRover = {47, 60},
       .networkBase = {55}},
      {.model = 5,  // Markon 800
       .rover = {19, 48, 49, 50, 58, 51, 52, 53, 54, 55},
       .base = {49, 50, 58, 52, 54, 56, 55},
       .networkRover = {19, 48},
       .networkBase = {48, 56, 55}},
  };
  for (const Expected& expected : table) {
    SCOPED_TRACE(expected.model);
    const COrvalisPrecisionBrand brand("Rover", expected.model);
    EXPECT_EQ(LinksFor(brand, rtkSetupType::Rover), expected.rover);
    EXPECT_EQ(LinksFor(brand, rtkSetupType::Base), expected.base);
    EXPECT_EQ(LinksFor(brand, rtkSetupType::NetworkRover), expected.networkRover);
    EXPECT_EQ(LinksFor(brand, rtkSetupType::NetworkBase), expected.networkBase);
  }

  // Every model of the list: the board's links by name, and the default of each setup type among those it suits.
  for (int model = 0; model < COrvalisPrecisionBrand::kModelCount; ++model) {
    COrvalisPrecisionBrand brand("Rover", model);
    SCOPED_TRACE(brand.GetInstModelName().toStdString());
    std::vector<int> boardLinks;
    ASSERT_EQ(brand.GetTechnology()->GetModemList(boardLinks), rtkReceiverError::Ok);
    ASSERT_FALSE(boardLinks.empty());
    std::vector<CRtkOptionPair> offered;
    brand.FillModemTypeList(offered);
    // The sizes must match before the loop, which uses one index for both lists.
    ASSERT_EQ(offered.size(), boardLinks.size());
    for (std::size_t i = 0; i < offered.size(); ++i) {
      EXPECT_EQ(offered[i].m_value.toInt(), boardLinks[i]);
      EXPECT_FALSE(offered[i].m_name.isEmpty()) << boardLinks[i];
      EXPECT_EQ(brand.GetModemName(boardLinks[i]), offered[i].m_name);
    }
    EXPECT_FALSE(LinksFor(brand, rtkSetupType::Rover).empty());
    EXPECT_FALSE(LinksFor(brand, rtkSetupType::NetworkRover).empty());
    for (const rtkSetupType setupType : {rtkSetupType::Rover, rtkSetupType::Base, rtkSetupType::NetworkRover,
                                         rtkSetupType::NetworkBase, rtkSetupType::CorrectionServiceRover}) {
      const int fallback = brand.GetDefaultModem(setupType);
      // A default that is not among the board's links is passed over; one that the board does have
      // must suit the setup type it is the default for.
      if (std::ranges::find(boardLinks, fallback) == boardLinks.end()) continue;
      EXPECT_TRUE(brand.IsModemTypeAllowed(fallback, setupType)) << fallback;
    }
    EXPECT_EQ(brand.GetModemCaps(kNotALinkType), 0U) << "a type the board lacks serves nothing";
  }
}

TEST_F(MakersModelsTest, AStoredLinkIsKeptAcrossLoadsAndANetworkLinkIsTakenForOne) {
  JoinBoardFamilies();
  struct Case {
    int model;
    rtkSetupType setupType;
    int link;
    bool network;
  };
  // The last field is what IsNetworkModem must say after loading: true for the three network rover
  // cases, false for link 37 on a plain rover and link 58 on a plain base.
  for (const Case& c :
       {Case{kMeridia25, rtkSetupType::Rover, 37, false}, Case{kMeridia25, rtkSetupType::NetworkRover, 29, true},
        Case{kMeridia35, rtkSetupType::NetworkRover, 34, true}, Case{kMarkon200, rtkSetupType::NetworkRover, 60, true},
        Case{5, rtkSetupType::Base, 58, false}}) {
    SCOPED_TRACE(c.link);
    Restart();
    ASSERT_TRUE(Add("Field", COrvalisPrecisionBrand::kBrand, c.model));
    CRtkReceiver& receiver = Registered("Field");
    receiver.SetSetupType(c.setupType);
    // The order matters: the link is chosen, SaveSettings stores the receiver's settings, and then
    // the file is written. The Restart that follows can bring back only what has got that far.
    receiver.SaveCurrentDataModem(c.link);
    ASSERT_EQ(receiver.SaveSettings(), rtkReceiverError::Ok);
    rtkSaveInstrumentSettingsToIniFile();

    Restart();
    CRtkReceiver& loaded = Registered("Field");
    EXPECT_EQ(loaded.GetSetupType(), c.setupType);
    EXPECT_EQ(loaded.GetCurrentModemType(), c.link);
    EXPECT_EQ(loaded.IsNetworkModem(), c.network);
    // Removed so that the next case can add a receiver of the same name without finding this one's
    // settings.
    ASSERT_TRUE(rtkDeleteRegisteredInstrument("Field"));
  }
}

TEST_F(BrandTest, AReceiverWithoutTechnologyAnswersNoReceiverAndNeutralValues) {
  LeaveTechnology(TechnologyModel::Markon800);
  // The guard also runs when an ASSERT leaves the test early. It is declared before the brand, so
  // the brand is destroyed first and the technologies come back afterwards.
  const auto rejoin = qScopeGuard([] { JoinBoardFamilies(); });
  Brand brand("Lonely", 5);  // the Markon 800 now has no technology
  ASSERT_EQ(brand.GetTechnology(), nullptr);
  // The neutral answer depends on the kind of question: 0 for capabilities, -1 for counts, rates
  // and the default modem, an empty text for an id, Unset for a format. Actions answer NoReceiver,
  // but the anti-theft status answers Failed.
  EXPECT_EQ(brand.GetCaps(rtkReceiverCaps{1}), 0U);
  EXPECT_EQ(brand.GetReceiverPortCount(), -1);
  EXPECT_EQ(brand.GetBaseId(), QString());
  bool on = true;
  EXPECT_EQ(brand.GetAntiTheftStatus(on), rtkReceiverError::Failed);
  CRtkInputData input;
  CRtkPositionOutputData position;
  EXPECT_EQ(brand.ReceiverSet(rtkReceiverMode::Rover, input, position), rtkReceiverError::NoReceiver);
  EXPECT_EQ(brand.GetDefaultCorrectionFormat(), CorrectionFormat::Unset);
  EXPECT_EQ(brand.GetDefaultModem(rtkSetupType::Rover), -1);
  EXPECT_EQ(brand.GetMaxBaudRate(), -1);
  EXPECT_FALSE(brand.IsMorwick());
  EXPECT_EQ(brand.OpenPort(true), rtkReceiverError::NoReceiver);
}

TEST_F(BrandTest, TheModelTableNamesAndOffersTheModels) {
  const Brand brand("Rover", kMeridia25);
  EXPECT_EQ(brand.GetInstBrandName(), "Orvalis Precision");
  EXPECT_EQ(brand.GetInstModelName(), "MERIDIA 25");
  // The short name is looked up for the position passed in, not for the brand's own model.
  // Position 11 lies past the end of the list and gives an empty text.
  EXPECT_EQ(brand.GetShortModelName(8), "MK700");
  EXPECT_EQ(brand.GetShortModelName(11), QString());

  framework::CCustomComboBox box;
  brand.FillModelCombo(box);
  ASSERT_EQ(box.count(), 10);
  // Rows do not match positions in the list: row 0 carries position 9 and row 9 carries position
  // 0. A selection therefore has to be read from the item's data, never from its row.
  EXPECT_EQ(box.itemText(0), "OV80");
  EXPECT_EQ(box.itemData(0).toInt(), 9);
  EXPECT_EQ(box.itemText(9), "MERIDIA 25");
  EXPECT_EQ(box.itemData(9).toInt(), 0);
  EXPECT_EQ(box.findText("Markon 200/220"), -1);

  Brand other("Other", kMeridia25);
  // A position past the end is accepted and merely has no name. Choosing by name afterwards
  // restores both the position and the matching technology.
  other.SetInstModel(11);
  EXPECT_EQ(other.GetInstModelName(), "Not available");
  EXPECT_EQ(other.SetModelByName("MERIDIA 35"), rtkReceiverError::Ok);
  EXPECT_EQ(other.GetInstModel(), kMeridia35);
  EXPECT_EQ(other.Fake().GetModelNumber(), TechnologyModel::Meridia35);
}

TEST_F(BrandTest, AnIdentifiedBoardGetsTheTechnologyOfItsModel) {
  Brand brand("Rover", kMeridia35);
  bool changed = false;
  ASSERT_EQ(brand.SwitchTechnology(TechnologyModel::Meridia35Version10, changed), rtkReceiverError::Ok);
  EXPECT_TRUE(changed);
  EXPECT_EQ(brand.Fake().GetModelNumber(), TechnologyModel::Meridia35Version10);
  EXPECT_EQ(brand.GetInstModel(), kMeridia35);
  // The technology that was put in place has been started exactly once, and by the switch itself,
  // so a caller need not start it.
  EXPECT_EQ(brand.Fake().m_calls, (std::vector<QString>{"StartCommunication"}));
  // The flag still holds true from the first switch, so the false below shows that the call writes
  // it even when nothing changes.
  ASSERT_EQ(brand.SwitchTechnology(TechnologyModel::Meridia35Version10, changed), rtkReceiverError::Ok);
  EXPECT_FALSE(changed);

  // A GeoPocket board is made anew each time, since its class answers as a Markon 200.
  ASSERT_EQ(brand.SwitchTechnology(TechnologyModel::GeoPocket100, changed), rtkReceiverError::Ok);
  EXPECT_EQ(brand.GetInstModel(), kMarkon200);
  // Fake() already names the new technology after the switch, so the old one reports its own end
  // through this flag.
  bool deleted = false;
  brand.Fake().m_deleted = &deleted;
  ASSERT_EQ(brand.SwitchTechnology(TechnologyModel::GeoPocket100, changed), rtkReceiverError::Ok);
  EXPECT_TRUE(changed);
  EXPECT_TRUE(deleted);

  // A number without a technology does not leave the previous one in place: the brand ends up with
  // none, and Fake() can no longer be used on it.
  EXPECT_EQ(brand.SwitchTechnology(TechnologyModel{99}, changed), rtkReceiverError::NotSupported);
  EXPECT_EQ(brand.GetTechnology(), nullptr);
}

TEST_F(BrandTest, IdentificationKeepsTheBoardsSerialNumberAndCapabilities) {
  Brand brand("Rover", kMeridia25);
  // The answer differs from the technology that gives it, which makes the brand switch during
  // identification.
  brand.Fake().m_identifiedAs = TechnologyModel::Meridia35;
  CRtkReceiverInfo info;
  ASSERT_EQ(brand.GetReceiverInfo(info), rtkReceiverError::Ok);
  // The Meridia 25 technology said the board is a Meridia 35, whose own technology then answered.
  EXPECT_EQ(brand.GetInstModel(), kMeridia35);
  // Identification has replaced the technology, so the values are scripted on the new fake. It now
  // names its own model, and therefore no further switch discards them before they are read.
  brand.Fake().m_info.m_serialNumber = "5012345";
  brand.Fake().m_info.m_capabilities = 0x13;
  brand.Fake().m_identifiedAs = TechnologyModel::Meridia35;
  ASSERT_EQ(brand.GetReceiverInfo(info), rtkReceiverError::Ok);
  EXPECT_EQ(info.m_serialNumber, "5012345");
  EXPECT_EQ(brand.GetSerialNumber(), "5012345");
  EXPECT_EQ(brand.GetStoredCapabilities(), 0x13);
  EXPECT_TRUE(brand.IsIdentified());

  // A failed identification is passed on with the board's own error, even for a receiver that was
  // identified before.
  brand.Fake().m_answers["Identify"] = rtkReceiverError::NoFreshData;
  EXPECT_EQ(brand.GetReceiverInfo(info), rtkReceiverError::NoFreshData);
}

TEST_F(BrandTest, AProtectedBoardIsIdentifiedOnlyOnceTheSurveyorUnlocksIt) {
  constexpr ControlId kNo{1237};
  // The two kinds of lock open different dialogs, so each answer of the board is paired with the
  // layout the surveyor must see.
  for (const auto& [protection, layout] : {std::pair{rtkReceiverError::AntiTheftLocked, DialogId{1071}},
                                           std::pair{rtkReceiverError::PasswordProtected, DialogId{21338}}}) {
    Brand brand("Rover", kMeridia25);
    brand.Fake().m_answers["Identify"] = protection;
    ::test::Surveyor surveyor;
    // Has to be arranged before the call, because the dialog opens and is answered inside
    // GetReceiverInfo.
    surveyor.Expect(layout, [&] { surveyor.Click(kNo); });
    CRtkReceiverInfo info;
    EXPECT_EQ(brand.GetReceiverInfo(info), protection);
    // Declining ends the matter: the board is not asked a second time, and the caller gets the
    // original lock error rather than a general failure.
    EXPECT_EQ(std::ranges::count(brand.Fake().m_calls, "Identify"), 1);
    EXPECT_FALSE(brand.IsIdentified());
  }
}

TEST_F(BrandTest, BrandOptionsAndCacheTextsLiveInTheReceiversSection) {
  ASSERT_TRUE(Add("Rover"));
  Brand brand("Rover", kMeridia25);
  // This brand is a separate object from the registered receiver. Taking over its header makes
  // SaveSettings write to the section that Stored reads from.
  brand.SetHeaderIni(ReceiverLibrary().FindRegisteredReceiver("Rover")->GetHeaderIni());
  FakeTechnology& fake = brand.Fake();
  fake.m_optionNames = {"GgaPort", "Radio"};
  fake.m_optionDefault = 1;
  fake.m_cache = {"7", ""};
  // The first number is the option's index, the second its value. On saving, the index is replaced
  // by the name: option 1 with value 2 is stored as RtkBrandOption_Radio = 2.
  fake.m_optionValues = {{0, 0}, {1, 2}};
  ASSERT_EQ(brand.SaveSettings(), rtkReceiverError::Ok);
  ASSERT_TRUE(SaveReceiverSettingsFile());
  EXPECT_EQ(Stored("Rover", "RtkBrandOption_GgaPort"), "0");
  EXPECT_EQ(Stored("Rover", "RtkBrandOption_Radio"), "2");
  EXPECT_EQ(Stored("Rover", "CacheData0"), "7");

  // Options are found again by name, not by index. GgaPort gets back its 0, while NotStored sits
  // at index 1 but does not pick up the 2 that was saved there as Radio.
  fake.m_optionNames = {"GgaPort", "NotStored"};
  // Emptied so that the 7 checked below can only have come from the section.
  fake.m_cache = {"", ""};
  brand.LoadSettings();
  EXPECT_EQ(fake.m_optionValues[0], 0);
  EXPECT_EQ(fake.m_optionValues[1], 1);  // the default of an option that the section lacks
  EXPECT_EQ(fake.m_cache[0], "7");
  // Two option names give the receiver a second option but no third.
  EXPECT_TRUE(brand.HasReceiverOption2());
  EXPECT_FALSE(brand.HasReceiverOption3());
  EXPECT_EQ(brand.GetReceiverOption1Label(), "GgaPort:");
}

TEST_F(BrandTest, PlainForwardsKeepTheirNeutralEdges) {
  Brand brand("Rover", kMeridia25);
  EXPECT_EQ(brand.GetReceiverPortCount(), 2);
  EXPECT_EQ(brand.GetReceiverPortName(1), "COM2");
  // With two ports the valid indexes are 0 and 1. One step outside on either side gives an empty
  // text.
  EXPECT_EQ(brand.GetReceiverPortName(2), QString());
  EXPECT_EQ(brand.GetReceiverPortName(-1), QString());
  EXPECT_EQ(brand.GetMinBaudRate(), 9600);
  EXPECT_EQ(brand.GetMaxBaudRate(), 38400);

  CAntenna antenna = brand.GetDefaultAntennaParameters();
  antenna.m_measuredHeight = 1.5;
  // kUnset means that the board offers no height of its own, and the general receiver's
  // calculation is used. Any set value replaces that calculation, as 1.234 does below even though
  // the measured height is 1.5.
  brand.Fake().m_antennaHeight = kUnset;
  EXPECT_DOUBLE_EQ(brand.AntennaHeightApc(antenna), brand.CRtkReceiver::AntennaHeightApc(antenna));
  brand.Fake().m_antennaHeight = 1.234;
  EXPECT_DOUBLE_EQ(brand.AntennaHeightApc(antenna), 1.234);

  brand.Fake().m_features = {TechnologyFeature::MorwickCore};
  EXPECT_TRUE(brand.IsMorwick());
  EXPECT_EQ(brand.SupportsStopGo(), rtkReceiverError::NotSupported);
  EXPECT_FALSE(brand.RtkBridgeEnabled());
  brand.Fake().m_flags = {TechnologyStatus::RtkBridge};
  brand.Fake().m_caps[technology_caps::kRtkBridge] = 1;
  EXPECT_TRUE(brand.RtkBridgeEnabled());
}

TEST_F(BrandTest, AResetThatLosesTheLinkClosesThePort) {
  ::test::FakeDevice device(kPort);
  Brand brand("Rover", kMeridia25);
  brand.SetComPort(kPort);
  ASSERT_EQ(brand.OpenPort(true), rtkReceiverError::Ok);
  ASSERT_TRUE(brand.PortIsOpen());
  // The technology is given its access to the port on opening and loses it on closing. The null
  // check at the end makes sure it is not left holding a port that is shut.
  EXPECT_NE(brand.Fake().m_provider, nullptr);
  CRtkReceiverInfo info;
  ASSERT_EQ(brand.GetReceiverInfo(info), rtkReceiverError::Ok);

  // The code is handed back unchanged, but the brand takes it as a lost link: the port is closed
  // and the identification dropped, so the next use has to open and identify again.
  brand.Fake().m_answers["ResetReceiver"] = rtkReceiverError::ReceiverRestarted;
  EXPECT_EQ(brand.ResetReceiver(), rtkReceiverError::ReceiverRestarted);
  EXPECT_FALSE(brand.PortIsOpen());
  EXPECT_FALSE(brand.IsIdentified());
  EXPECT_EQ(brand.Fake().m_provider, nullptr);
}

// Setup sequences.

TEST_F(BrandTest, ANoNewSetupOnlyResetsSetsTheCutoffAndHandlesLogging) {
  Brand brand("Rover", kMeridia25);
  // The board reports that it is logging, so there is something to stop; whether the brand does so
  // then depends on the stored capabilities alone.
  brand.Fake().m_flags = {TechnologyStatus::Logging};
  CRtkInputData input;
  CRtkPositionOutputData position;
  ASSERT_EQ(brand.ReceiverSet(rtkReceiverMode{4}, input, position), rtkReceiverError::Ok);
  // Without raw-data logging among its capabilities the receiver leaves the board's logging alone.
  EXPECT_EQ(brand.Fake().m_calls, (std::vector<QString>{"ResetToRover", "SetElevationCutoff"}));
  EXPECT_DOUBLE_EQ(brand.Fake().m_cutoff, brand.GetElevationCutoff());

  // With bit 0x10 stored, the same call also stops the logging, as its last step. The input still
  // names no logging interval.
  brand.SetStoredCapabilities(0x10);
  brand.Fake().m_calls.clear();
  ASSERT_EQ(brand.ReceiverSet(rtkReceiverMode{4}, input, position), rtkReceiverError::Ok);
  EXPECT_EQ(brand.Fake().m_calls, (std::vector<QString>{"ResetToRover", "SetElevationCutoff", "StopLogging"}));
}

TEST_F(BrandTest, ANetworkBaseInTheThirdModeIsSetUpBeforeItsLinkStarts) {
  // The connections that the link had made when the board was set up as a base.
  const auto connectsAtSetup = [](rtkSetupType type, int networkMode) {
    Brand brand("Base", kMeridia25);
    ReceiverSettings settings = brand.GetSettings();
    settings.m_setupType = type;
    settings.m_baseNetworkMode = networkMode;
    brand.SetSettings(settings);
    EXPECT_EQ(brand.ChangeCurrentModem(0), rtkReceiverError::Ok);
    // Tells a setup that never ran, -1, from one that ran before the link had connected, 0.
    int connects = -1;
    // The count is taken inside the board's setup. Afterwards it is 1 in all three cases, so the
    // end result alone would not show the order.
    brand.Fake().m_onSetupBase = [&] { connects = brand.Link()->m_connects; };
    CRtkInputData input;
    CRtkPositionOutputData position;
    EXPECT_EQ(brand.ReceiverSet(rtkReceiverMode::Base, input, position), rtkReceiverError::Ok);
    EXPECT_EQ(brand.Link()->m_connects, 1);
    return connects;
  };
  // Both conditions are needed for the late start. A network base in mode 0 and a plain base in
  // mode 3 each connect their link before the setup.
  EXPECT_EQ(connectsAtSetup(rtkSetupType::NetworkBase, 3), 0);
  EXPECT_EQ(connectsAtSetup(rtkSetupType::NetworkBase, 0), 1);
  EXPECT_EQ(connectsAtSetup(rtkSetupType::Base, 3), 1);
}

TEST_F(BrandTest, AStoreThatIsNotReadyAsksTheSurveyor) {
  // Yes does not mean carry on: it ends the setup as Cancelled, while No hands back the board's
  // own MemoryNotReady.
  for (const auto& [answer, expected] : {std::pair{framework::DialogResult::Yes, rtkReceiverError::Cancelled},
                                         std::pair{framework::DialogResult::No, rtkReceiverError::MemoryNotReady}}) {
    Brand brand("Rover", kMeridia25);
    // Both this bit and the interval below are set so that the setup gets as far as starting the
    // log, where the scripted answer waits.
    brand.SetStoredCapabilities(0x10);
    brand.Fake().m_answers["StartLogging"] = rtkReceiverError::MemoryNotReady;
    CRtkInputData input;
    input.m_loggingIntervalSeconds = 5;
    CRtkPositionOutputData position;
    ::test::Surveyor surveyor;
    surveyor.ExpectMessage("memory is not ready", answer);
    EXPECT_EQ(brand.ReceiverSet(rtkReceiverMode::Off, input, position), expected);
  }
}

TEST_F(BrandTest, ARoverNeedsTheCapabilityBitsBeforeTheBoardIsTouched) {
  Brand brand("Rover", kMeridia25);
  // The missing link is reported first, so a data modem has to be chosen before the capabilities
  // come into play.
  EXPECT_EQ(brand.InitializeRover(), rtkReceiverError::NoModemSelected);
  ASSERT_EQ(brand.ChangeCurrentModem(0), rtkReceiverError::Ok);
  // These bits add up to 0x16, which lacks 0x8. The second attempt has 0x8 alone and passes, so
  // that is the bit a rover needs.
  brand.Fake().m_info.m_capabilities = 0x2 | 0x4 | 0x10;
  EXPECT_EQ(brand.InitializeRover(), rtkReceiverError::CannotBeRover);
  // The list covers both attempts so far: the board was identified and read, but neither attempt
  // got as far as setting it up.
  EXPECT_EQ(brand.Fake().m_calls, (std::vector<QString>{"Identify", "GetReceiverInfo"}));

  brand.Fake().m_info.m_capabilities = 0x8;
  ASSERT_EQ(brand.InitializeRover(), rtkReceiverError::Ok);
  EXPECT_NE(std::ranges::find(brand.Fake().m_calls, "SetupRover"), brand.Fake().m_calls.end());
}

TEST_F(BrandTest, AutoDetectionTriesEveryParityAtEachBaudRateInOrder) {
  ::test::FakeDevice device(kPort);
  Brand brand("Rover", kMeridia25);
  brand.SetComPort(kPort);
  // The fake answers at this baud rate and parity only. The count below shows that two other tries
  // failed before this one.
  brand.Fake().m_answersAt = std::pair{38400, 0};
  ASSERT_EQ(brand.AutoDetect(kPort), rtkReceiverError::Ok);
  EXPECT_EQ(brand.GetBaudRate(), 38400);
  EXPECT_EQ(brand.GetParity(), Parity::None);
  EXPECT_EQ(std::ranges::count(brand.Fake().m_calls, "Identify"), 3);
  // Detection closes the port again even when it succeeds, so the caller opens it with the rate
  // and parity that were found.
  EXPECT_FALSE(brand.PortIsOpen());

  // This fake's highest rate is 38400, so 115200 is never tried and the search runs out.
  brand.Fake().m_answersAt = std::pair{115200, 0};
  EXPECT_EQ(brand.AutoDetect(kPort), rtkReceiverError::NotDetected);
}

TEST_F(BrandTest, InternalRadioSettingsNeedABuiltInRadio) {
  Brand brand("Rover", kMeridia25);
  // A copy taken beforehand, to show that the refusal leaves the stored modem settings as they
  // were.
  const ModemSettings before = brand.GetModemSettings();
  EXPECT_EQ(brand.ShowInternalRadioSettings(), rtkReceiverError::NotSupported);
  EXPECT_EQ(brand.GetModemSettings(), before);
}

// Results.

CRtkPosition At(double latitude, double longitude, double height) {
  // The angles are in radians and the height in metres; the base position test further down
  // converts ground distances on that footing.
  CRtkPosition position;
  position.SetLatLngHt({latitude, longitude, height});
  return position;
}

TEST_F(BrandTest, StaleBoardDataGivesNoPosition) {
  Brand brand("Rover", kMeridia25);
  FakeTechnology& fake = brand.Fake();
  fake.m_values = {{RtkParameters::Position, At(0.8, 0.1, 100)},
                   {RtkParameters::SolutionType, 4},
                   {RtkParameters::GpsTime, CGpsTime{}},
                   {RtkParameters::SatellitesUsed, 9},
                   {RtkParameters::Hdop, 0.9},
                   {RtkParameters::Vdop, 1.1},
                   {RtkParameters::Pdop, 1.4}};
  CRtkPositionOutputData position;
  ASSERT_EQ(brand.ReturnGpsPosition(position), rtkReceiverError::Ok);
  EXPECT_DOUBLE_EQ(position.m_position.latitude, 0.8);
  EXPECT_EQ(position.m_satellitesUsed, 9);

  // The values are still there and only their age changes, so the failure comes from the staleness
  // and not from a missing entry.
  fake.m_stale = true;
  EXPECT_EQ(brand.ReturnGpsPosition(position), rtkReceiverError::Failed);
  // The same error is put into the output, so code that is handed just the structure can see that
  // it holds no position.
  EXPECT_EQ(position.m_error, rtkReceiverError::Failed);
  CRtkSvOutputData satellites;
  EXPECT_EQ(brand.ReturnSatInfo(satellites), rtkReceiverError::Failed);
}

TEST_F(BrandTest, ABatteryThatOnlyTheRadioCanMeasureIsUnknownUntilItIsRead) {
  Brand brand("Rover", kMeridia25);
  FakeTechnology& fake = brand.Fake();
  fake.m_values = {{RtkParameters::Position, At(0.8, 0.1, 100)},
                   {RtkParameters::SolutionType, 4},
                   {RtkParameters::GpsTime, CGpsTime{}},
                   {RtkParameters::SatellitesUsed, 9},
                   {RtkParameters::Hdop, 0.9},
                   {RtkParameters::Vdop, 1.1},
                   {RtkParameters::Pdop, 1.4},
                   {RtkParameters::Battery, 70}};
  CRtkStatusOutputData status;
  ASSERT_EQ(brand.ReturnReceiverStatus(status), rtkReceiverError::Ok);
  EXPECT_EQ(status.m_batteryPercent, 70) << "the board's own level";

  // The board still reports 70, but with this feature its level is ignored. Until the radio has
  // given a voltage the answer is -1, for unknown.
  fake.m_features = {TechnologyFeature::RadioBattery};
  ASSERT_EQ(brand.ReturnReceiverStatus(status), rtkReceiverError::Ok);
  EXPECT_EQ(status.m_batteryPercent, -1) << "no voltage has been measured";
}

// The internal radio measures the supply on its own port of the board and answers in a framed packet that may come a
// byte at a time; the reading is taken at most every half hour.
TEST_F(BrandTest, TheInternalRadioMeasuresTheBatteryAtMostEveryHalfHour) {
  ::test::FakeDevice device(kPort);
  Brand brand("Rover", kMeridia25);
  brand.SetComPort(kPort);
  ASSERT_EQ(brand.OpenPort(true), rtkReceiverError::Ok);
  CRtkReceiverInfo info;
  ASSERT_EQ(brand.GetReceiverInfo(info), rtkReceiverError::Ok);
  ASSERT_EQ(brand.ChangeCurrentModem(0), rtkReceiverError::Ok);
  FakeTechnology& fake = brand.Fake();
  fake.m_features = {TechnologyFeature::RadioBattery};
  fake.m_values = {{RtkParameters::Position, At(0.8, 0.1, 100)},
                   {RtkParameters::SolutionType, 4},
                   {RtkParameters::GpsTime, CGpsTime{}},
                   {RtkParameters::SatellitesUsed, 9},
                   {RtkParameters::Hdop, 0.9},
                   {RtkParameters::Vdop, 1.1},
                   {RtkParameters::Pdop, 1.4}};
  // 0xD3 and 200 steps: 200 x 0.06213 - 0.01563 = 12.41 V; the check byte is 255 less the sum of the two.
  const auto answer = [&fake] {
    // Each entry is what one read returns, and an empty one means that nothing has arrived yet, so
    // the reader has to keep its partial packet between reads. The check byte works out as 0xD3 +
    // 0xC8 = 411, which is 155 modulo 256, and 255 - 155 = 100.
    fake.m_modemReplies = {QByteArray(1, '\x01'), {},
                           QByteArray(1, '\xD3'), {},
                           QByteArray(1, '\xC8'), QByteArray(1, static_cast<char>(255 - (0xD3 + 0xC8) % 256))};
  };
  answer();
  CRtkStatusOutputData status;
  ASSERT_EQ(brand.ReturnReceiverStatus(status), rtkReceiverError::Ok);
  // The field holds no percentage in this case: 12.41 V comes out as 124, ten times the voltage
  // cut to a whole number.
  EXPECT_EQ(status.m_batteryPercent, 124);
  // The last byte follows the same rule as in the answer: 255 - 0x53 = 172, which is 0xAC.
  EXPECT_EQ(fake.m_modemWritten, QByteArray::fromHex("0153ac")) << "command 83, framed";
  EXPECT_EQ(fake.m_modemPort, brand.GetModemPort()) << "the board is routed back to the data modem's port";

  // Cleared so that a single byte sent to the radio by the next status request would show.
  fake.m_modemWritten.clear();
  ASSERT_EQ(brand.ReturnReceiverStatus(status), rtkReceiverError::Ok);
  EXPECT_TRUE(fake.m_modemWritten.isEmpty()) << "read again only after half an hour";
  // The packet itself is well formed: 0x93 + 0x10 = 163, and 255 - 163 = 92, which is 0x5C. It is
  // refused only because 0x93 does not answer the command that was sent.
  fake.m_modemReplies = {QByteArray::fromHex("01"), QByteArray::fromHex("93"), QByteArray::fromHex("10"),
                         QByteArray::fromHex("5c")};
  // The true forces a reading although the half hour has not passed.
  EXPECT_EQ(brand.UpdateRadioBatteryVoltage(true), rtkReceiverError::ModemNotConfigured)
      << "an answer to another command";
  EXPECT_EQ(brand.UpdateRadioBatteryVoltage(false), rtkReceiverError::NoFreshData) << "forced, the old reading went";
}

// While the receiver times the occupation, it lasts from the first solution that counts.
TEST_F(BrandTest, TheOccupationTimerGivesTheQualityControlItsSeconds) {
  // Declared first so that the faster clock is running before the timer starts and until the brand
  // has gone.
  const ::test::FastClock fast;
  Brand brand("Rover", kMeridia25);
  FakeTechnology& fake = brand.Fake();
  fake.m_features = {TechnologyFeature::ReceiverTimesOccupation};
  fake.m_values = {{RtkParameters::Position, At(0.8, 0.1, 100)},
                   {RtkParameters::SolutionType, 4},
                   {RtkParameters::GpsTime, CGpsTime{}},
                   {RtkParameters::SatellitesUsed, 9},
                   {RtkParameters::Hdop, 0.9},
                   {RtkParameters::Vdop, 1.1},
                   {RtkParameters::Pdop, 1.4}};
  ASSERT_EQ(brand.StartQualityControl(), rtkReceiverError::Ok);
  CRtkInputData occupation;
  ASSERT_EQ(brand.StartDataCollection(occupation), rtkReceiverError::Ok);
  CRtkPositionOutputData position;
  ASSERT_EQ(brand.ReturnGpsPosition(position), rtkReceiverError::Ok);
  // A position with a solution is already being returned here, yet the count stays at 0: reading
  // positions does not start the timer, the epoch counter below does.
  EXPECT_EQ(position.m_qualityControl.m_epochCount, 0) << "no solution has counted yet";
  brand.UpdateEpochCounter(SolutionType::Fixed);
  // The board's time stands still; only the timer's goes on. A slowed build speeds the clock up less, so the test
  // waits for the seconds rather than for a fixed time.
  EXPECT_TRUE(::test::Surveyor::WaitUntil([&] {
    return brand.ReturnGpsPosition(position) == rtkReceiverError::Ok && position.m_qualityControl.m_epochCount >= 5;
  })) << "the timer's seconds stood still with the board's";
}

TEST_F(BrandTest, CorrectionsThatALinkForwardsOnItsOwnThreadOutliveAChangeOfModel) {
  Brand brand("Rover", kMeridia25);
  // Both are shared between the two threads without a lock, so they have to be atomic.
  std::atomic<bool> done = false;
  std::atomic<int> forwarded = 0;
  std::thread link([&] {
    CCorrectionDataBlock block;
    block.m_format = CorrectionFormat::Rtcm30;
    block.m_count = 16;
    // The link takes no precautions of its own. The brand has to keep a technology alive until a
    // write in progress has finished, even when the other thread is replacing it.
    while (!done) {
      if (brand.WriteCorrectionData(block) == rtkReceiverError::Ok) ++forwarded;
    }
  });
  // Each change of model puts another technology in place of the one that the link may be writing to.
  for (int change = 0; change < 200; ++change) {
    // Even changes go to the Meridia 35 and odd ones back to the Meridia 25, so each call really
    // replaces the technology. The wait that follows keeps the changes from running ahead of the
    // link's writes.
    brand.SetModel(change % 2 == 0 ? kMeridia35 : kMeridia25);
    while (forwarded < change) std::this_thread::yield();
  }
  // Must come before the join, which would otherwise wait forever for the link's loop to end.
  done = true;
  link.join();
  EXPECT_GE(forwarded, 200);
}

TEST_F(BrandTest, AnRtcm23BasePositionIsHeldUntilItIsSteady) {
  constexpr double kLatitude = 0.9;
  constexpr double kLongitude = 0.2;
  constexpr double kEarthRadius = 6378137;
  // One centimetre along the meridian as an angle: 0.01 / 6378137, or about 1.57e-9 radians.
  constexpr double kCentimetre = 0.01 / kEarthRadius;
  Brand brand("Rover", kMeridia25);
  ReceiverSettings settings = brand.GetSettings();
  settings.m_correctionFormat = CorrectionFormat::Rtcm23;
  brand.SetSettings(settings);
  FakeTechnology& fake = brand.Fake();
  fake.m_values = {{RtkParameters::GpsTime, CGpsTime{}},
                   {RtkParameters::SatellitesUsed, 9},
                   {RtkParameters::Hdop, 0.9},
                   {RtkParameters::Vdop, 1.1},
                   {RtkParameters::Pdop, 1.4}};
  // Only the base position differs between calls. The brand compares each one with what it heard
  // before, so the calls below form a sequence and cannot be reordered.
  const auto baseAfter = [&](double latitude, double longitude, double height) {
    fake.m_values[RtkParameters::BasePosition] = At(latitude, longitude, height);
    CRtkSvOutputData satellites;
    EXPECT_EQ(brand.ReturnSatInfo(satellites), rtkReceiverError::Ok);
    return satellites.m_basePosition;
  };
  // The first position has nothing to be compared with, so it is withheld.
  EXPECT_FALSE(baseAfter(kLatitude, kLongitude, 50.000).IsValid());
  const LatLngHt lower = baseAfter(kLatitude + kCentimetre / 2, kLongitude, 49.998);
  ASSERT_TRUE(lower.IsValid());
  // The position given out is the latest one, not the one that was held: 49.998 rather than
  // 50.000.
  EXPECT_DOUBLE_EQ(lower.height, 49.998);
  // This is 1.5 cm north of the last position and 2 cm from the first, so it counts as a new base
  // and the wait starts over.
  EXPECT_FALSE(baseAfter(kLatitude + 2 * kCentimetre, kLongitude, 49.998).IsValid());

  // Across the meridian a centimetre is as long as along it: far north a longitude angle spans less ground.
  constexpr double kFarNorth = 1.2;
  // The angle that spans one metre eastwards at this latitude. The cosine of 1.2 is about 0.362,
  // so 6 mm east is as large an angle as 16.6 mm along the meridian; without the cosine it would
  // be taken for another base.
  const double eastwards = 1 / (kEarthRadius * std::cos(kFarNorth));
  EXPECT_FALSE(baseAfter(kFarNorth, kLongitude, 50.000).IsValid());
  const LatLngHt nearby = baseAfter(kFarNorth, kLongitude + 0.006 * eastwards, 49.998);
  ASSERT_TRUE(nearby.IsValid()) << "6 mm east is the same base";
  EXPECT_DOUBLE_EQ(nearby.height, 49.998);
  EXPECT_FALSE(baseAfter(kFarNorth, kLongitude + 0.02 * eastwards, 49.998).IsValid()) << "2 cm east is another";

  // A base on the 180th meridian, heard on both sides of it, is one base, where it was withheld as a new one each time.
  const double onTheMeridian = std::numbers::pi - 0.002 * eastwards;
  EXPECT_FALSE(baseAfter(kFarNorth, onTheMeridian, 50.000).IsValid());
  // The base lies 2 mm short of the meridian and then 3 mm past it. The two longitudes differ by
  // almost a full turn, so the difference has to be wrapped before it is measured.
  const LatLngHt across = baseAfter(kFarNorth, -std::numbers::pi + 0.003 * eastwards, 49.998);
  ASSERT_TRUE(across.IsValid()) << "5 mm across the meridian is the same base";
  EXPECT_DOUBLE_EQ(across.height, 49.998);
  EXPECT_FALSE(baseAfter(kFarNorth, -std::numbers::pi + 0.02 * eastwards, 49.998).IsValid()) << "2 cm across";

  // The holding applies to Rtcm23. With Rtcm30 the position comes through the first time it is
  // heard, although it is far from the last one.
  settings.m_correctionFormat = CorrectionFormat::Rtcm30;
  brand.SetSettings(settings);
  EXPECT_DOUBLE_EQ(baseAfter(kLatitude, kLongitude, 50.0).height, 50.0);
}

TEST_F(BrandTest, AModemLinePassesOverTheEchoAndBlankLines) {
  Brand brand("Rover", kMeridia25);
  FakeTechnology& fake = brand.Fake();
  // The replies arrive as the line would deliver them: the echo of the command, a blank line split
  // over two reads, the value, and the closing OK. The echo has to be recognised by the command's
  // own text.
  fake.m_modemReplies = {"AT+CSQ\r\n", "\r", "\r\n+CSQ: 17,99\r\n", "OK\r\n"};
  QString reply;
  ASSERT_EQ(brand.ModemCommandLine("AT+CSQ\r", reply, std::chrono::milliseconds(2000)), rtkReceiverError::Ok);
  EXPECT_EQ(fake.m_modemWritten, "AT+CSQ\r");
  EXPECT_TRUE(reply.contains("OK"));

  // A modem may send such lines unasked. Neither is an answer to the command, so they must not be
  // taken for one, and the short limit keeps the wait for a real answer brief.
  fake.m_modemReplies = {"RING\r\n", "+CREG: 1\r\n"};
  reply.clear();
  EXPECT_EQ(brand.ReadModemLine(reply, "AT\r", std::chrono::milliseconds(200)), rtkReceiverError::NoModemAnswer);
}

}  // namespace
}  // namespace rtk::test
