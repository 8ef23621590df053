/*
 * Checks the data links that CreateDataModem makes for a type number: the options they offer,
 * their default port settings and what they answer about cell use, casters and piping. A table of
 * expected rows drives the first test, and the tests after it take single links to look at missing
 * types, kept option texts, port reading, firmware checks, value names and PPP texts. Most links
 * here are made without a receiver. The last test needs one, because it follows options from a
 * link through the receiver's header into Receivers.ini and back.
 */
#include "framework/settings/ini_file.h"
#include "framework/text/resource_strings.h"
#include "rtk/datalink/collector_modems.h"
#include "rtk/datalink/external_ip_modem.h"
#include "rtk/datalink/radio_tables.h"
#include "support/rtk/test_receiver.h"

namespace rtk::test {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using F = enumRtkDataModemFeature;
using Catalogue = ReceiverLibraryTest;

// One expected row. The order of the features counts, since ElementsAreArray compares them
// position by position: type 14 must give the server address before the port. The last two flags
// stand for error codes, with Ok read as true and any other code as false.
struct Expected {
  int type;
  std::vector<F> features;
  ModemPortSettings defaultPort;  // kOpen in both where the link writes nothing
  bool hasSettings;
  bool cell;
  bool caster;
  bool piping;
};

/// Rows of the catalogue as the data-link documentation gives them, one of each family and kind.
const std::vector<Expected> kRows{
    {0, {}, {-1, -1}, false, false, false, false},
    {1, {F::Channel, F::Sensitivity}, {19200, 0}, true, false, false, false},
    {2, {}, {}, false, false, false, false},
    {4, {F::Channel, F::RadioMode}, {38400, 0}, true, false, false, false},
    {10, {F::Channel, F::Sensitivity}, {38400, 0}, true, false, false, false},
    {11, {}, {38400, 0}, true, true, false, false},
    {14, {F::ServerAddress, F::ServerPort}, {}, false, true, false, false},
    {15, {F::Channel, F::RadioProtocol}, {38400, 0}, true, false, false, false},
    {16, {F::Channel, F::Sensitivity, F::RadioMode}, {19200, 0}, true, false, false, false},
    {18, {F::Channel, F::Sensitivity}, {}, true, false, false, true},
    {19, {}, {}, false, true, true, true},
    {29, {F::ServerAddress, F::ServerPort}, {}, false, true, true, false},
    {34, {}, {}, false, true, true, false},
    {36, {F::Channel, F::Sensitivity}, {19200, 0}, false, false, false, false},
    {40, {}, {38400, 0}, false, true, false, false},
    {41, {F::ServerAddress, F::ServerPort, F::Login, F::Password}, {}, false, true, true, false},
    {44,
     {F::Channel, F::Sensitivity, F::RadioMode, F::OspreyOption2, F::OspreyOption1, F::OspreyOption3},
     {19200, 0},
     true,
     false,
     false,
     false},
    {46, {F::ServerAddress, F::ServerPort, F::AccessPointName, F::Login, F::Password}, {}, false, true, true, false},
    {48,
     {F::ServerAddress, F::ServerPort, F::AccessPointName, F::Login, F::Password, F::SimPin, F::PowerMode,
      F::NetworkGeneration},
     {},
     false,
     true,
     true,
     true},
    {54, {F::Channel, F::Sensitivity, F::PylonOption1, F::PylonOption2}, {38400, 0}, true, false, false, false},
    {57, {}, {38400, 0}, false, false, false, false},
    {59, {F::Channel}, {38400, 0}, true, false, false, false},
    {64, {F::ServerAddress, F::ServerPort}, {}, false, true, true, false},
    {68,
     {F::Channel, F::Sensitivity, F::RadioMode, F::OspreyOption2, F::OspreyOption1},
     {-1, -1},
     true,
     false,
     false,
     true},
    {69, {}, {-1, -1}, false, false, true, false},
};

TEST(DataModemCatalogue, EachTypeMakesItsLinkWithItsOptionsAndAnswers) {
  for (const Expected& row : kRows) {
    // Names the type in a failure message, which would otherwise show only the line shared by all
    // rows.
    SCOPED_TRACE(row.type);
    const std::unique_ptr<CRtkDataModem> modem = CreateDataModem(row.type);
    // The lines below use the pointer, so a missing link has to stop here. ASSERT leaves the whole
    // test, so the rows after the failing one are then not checked.
    ASSERT_NE(modem, nullptr);
    EXPECT_EQ(modem->GetModemType(), row.type);
    EXPECT_THAT(modem->Features(), ElementsAreArray(row.features));
    // Starts with the default values, the same as {} in a row. A link that leaves both references
    // alone therefore matches type 2, while type 1 must have written 19200 and 0.
    ModemPortSettings port;
    modem->GetDefaultPortSettings(port.baudRate, port.parity);
    EXPECT_EQ(port, row.defaultPort);
    EXPECT_EQ(modem->HasModemSettings(), row.hasSettings);
    EXPECT_EQ(modem->IsCellModem(), row.cell);
    EXPECT_EQ(modem->CheckNtripSupport() == rtkReceiverError::Ok, row.caster);
    EXPECT_EQ(modem->CheckCorrectionPiping() == rtkReceiverError::Ok, row.piping);
  }
}

TEST(DataModemCatalogue, TypesWithoutAClassMakeNoLinkAndEveryOtherReportsItsOwnType) {
  // Numbers inside the range 0 to 70 for which the factory returns null. A new class for one of
  // them must be taken out of this set.
  const std::set<int> gaps{7, 12, 20, 25, 32, 42};
  // Runs past both ends of the range, so the edges are checked too: -1 and 71 must give null, 0
  // and 70 must give a link, and 12 must give null although it lies between valid types.
  for (int type = -3; type <= 72; ++type) {
    SCOPED_TRACE(type);
    const std::unique_ptr<CRtkDataModem> modem = CreateDataModem(type);
    if (type < 0 || type > 70 || gaps.contains(type)) {
      EXPECT_EQ(modem, nullptr);
    } else {
      ASSERT_NE(modem, nullptr);
      EXPECT_EQ(modem->GetModemType(), type);
    }
  }
}

TEST(DataModemCatalogue, LinksThatTakeNoOptionsSupportNoneAndKeepNoText) {
  for (const int type : {0, 2, 3, 69}) {
    SCOPED_TRACE(type);
    const std::unique_ptr<CRtkDataModem> modem = CreateDataModem(type);
    // Setting an option that the link lacks still returns Ok and the text is dropped. A caller
    // can't learn from the result whether the text was kept and has to ask SupportsFeature.
    EXPECT_EQ(modem->SetFeatureText(F::Channel, "5"), rtkReceiverError::Ok);
    EXPECT_FALSE(modem->SupportsFeature(F::Channel));
    EXPECT_EQ(modem->GetFeatureText(F::Channel), "");
  }
  // The counterpart: type 1 lists the channel, so the same call keeps the text. Radio mode is not
  // in its list and stays unsupported.
  const std::unique_ptr<CRtkDataModem> radio = CreateDataModem(1);
  EXPECT_EQ(radio->SetFeatureText(F::Channel, "5"), rtkReceiverError::Ok);
  EXPECT_EQ(radio->GetFeatureText(F::Channel), "5");
  EXPECT_TRUE(radio->SupportsFeature(F::Sensitivity));
  EXPECT_FALSE(radio->SupportsFeature(F::RadioMode));

  // Type 19 has an empty feature list in the table above, yet it supports the caster password. The
  // list and SupportsFeature are separate answers, so one can't be worked out from the other. With
  // nothing set, its server port reads as 80.
  const std::unique_ptr<CRtkDataModem> network = CreateDataModem(19);
  EXPECT_TRUE(network->SupportsFeature(F::CasterPassword)) << "a network link decides for itself";
  EXPECT_FALSE(network->SupportsFeature(F::Channel));
  EXPECT_EQ(network->GetFeatureChoice(F::ServerPort), 80);
}

TEST(DataModemCatalogue, LinksWithoutADeviceReadOpenSerialSettingsWithoutTraffic) {
  for (const int type : {0, 40, 69}) {
    SCOPED_TRACE(type);
    // Both start at 0, so the -1 expected below can only come from the link.
    int baudRate = 0;
    int parity = 0;
    EXPECT_EQ(CreateDataModem(type)->ReadPortSettings(baudRate, parity), rtkReceiverError::Ok);
    EXPECT_EQ(baudRate, -1);
    EXPECT_EQ(parity, -1);
  }
  int baudRate = 0;
  // Starts at -1 here, so that the 0 expected below has to be written by the link. Type 44 reads
  // 38400 although its default port settings in the table say 19200: the two calls are not
  // interchangeable.
  int parity = -1;
  EXPECT_EQ(CreateDataModem(44)->ReadPortSettings(baudRate, parity), rtkReceiverError::Ok);
  EXPECT_EQ(baudRate, 38400);
  EXPECT_EQ(parity, 0);
}

TEST(DataModemCatalogue, AnOspreyRadioIsCheckedByItsTypeAndFirmware) {
  CSeacliffHarrierRover harrier;
  // Firmware 0.9.9 leaves two options and 1.0.0 gives five, so the change lies above the first and
  // no later than the second. Each version gets a fresh object, so nothing carries over from the
  // identity taken before.
  EXPECT_EQ(harrier.TakeRadioIdentity('A', {0, 9, 9}), rtkReceiverError::Ok);
  EXPECT_THAT(harrier.Features(), ElementsAre(F::Channel, F::Sensitivity));
  CSeacliffHarrierRover current;
  EXPECT_EQ(current.TakeRadioIdentity('A', {1, 0, 0}), rtkReceiverError::Ok);
  EXPECT_THAT(current.Features(),
              ElementsAre(F::Channel, F::Sensitivity, F::RadioMode, F::OspreyOption2, F::OspreyOption1));
  EXPECT_FALSE(current.SupportsFeature(F::OspreyOption3));

  CSeacliffOspreySummit summit;
  EXPECT_EQ(summit.TakeRadioIdentity(11, {3, 4, 0}), rtkReceiverError::ModemUnavailable) << "a Summit Pro's code";
  EXPECT_EQ(summit.Features().size(), 6u) << "a refused radio changes nothing";
  CSeacliffOspreySummitPro pro;
  EXPECT_EQ(pro.TakeRadioIdentity(11, {3, 3, 9}), rtkReceiverError::Ok);
  EXPECT_EQ(pro.Features().size(), 2u) << "3.3.9 is older than 3.4.0";
  // Both calls give the same firmware, so it is the type code alone that decides: 13 is accepted
  // and 9 is refused.
  CInternalSeacliffMeridia50OspreyModem meridia;
  EXPECT_EQ(meridia.TakeRadioIdentity(13, {4, 0, 0}), rtkReceiverError::Ok);
  EXPECT_EQ(meridia.TakeRadioIdentity(9, {4, 0, 0}), rtkReceiverError::ModemUnavailable);
  EXPECT_EQ(CSeacliffOspreyModem().TakeRadioIdentity(200, {}), rtkReceiverError::Ok) << "any Osprey will do";
}

TEST(DataModemCatalogue, RadioValuesAreNamedFromTheTables) {
  const std::unique_ptr<CRtkDataModem> gannet = CreateDataModem(17);
  EXPECT_EQ(gannet->GetFeatureValueText(F::RadioMode, 3), "LM3@19200");
  // The link gives no text for mode 7, while the table function on the next line still has a name
  // for it. Code that needs that name must ask the table.
  EXPECT_EQ(gannet->GetFeatureValueText(F::RadioMode, 7), "") << "the mode that is not available has no value text";
  EXPECT_EQ(radio_tables::MorwickRadioModeName(7), LoadResourceString(TextId{1482}));
  EXPECT_EQ(gannet->GetFeatureValueText(F::Sensitivity, 2), LoadResourceString(TextId{1162}));

  CGenericSettingsList modes;
  ASSERT_EQ(gannet->GetFeatureChoices(F::RadioMode, modes), rtkReceiverError::Ok);
  // The seven choices end with value 6, so mode 7 is not offered for selection either.
  ASSERT_EQ(modes.choices.size(), 7u);
  EXPECT_EQ(modes.choices.back().text, "LSX@8000");
  EXPECT_EQ(modes.choices.back().value, 6);

  EXPECT_EQ(CreateDataModem(15)->GetFeatureValueText(F::RadioProtocol, 2), "TPS w/o FCS");
  EXPECT_EQ(CreateDataModem(27)->GetFeatureValueText(F::RadioProtocol, 1), "FH915+");
  // Channel 0 gives an empty text rather than "0", and a sensitivity beyond the named ones gives
  // an empty text rather than an error.
  EXPECT_EQ(radio_tables::ShortChannelText(0), "");
  EXPECT_EQ(radio_tables::ShortChannelText(5), "5");
  EXPECT_EQ(radio_tables::SensitivityName(4), "");
}

TEST(DataModemCatalogue, TheJavadCellModemsGiveTheirPppSetUp) {
  const CJavadInternalGsmFH915PlusWithGSM gsm;
  EXPECT_EQ(gsm.GetDialString(), "*99#");
  EXPECT_EQ(gsm.GetPppExtendedMode(), "on");
  // The base class has a dial string of its own, which differs from the one the derived class
  // above returns.
  EXPECT_EQ(CJavadInternalGsmBaseClass().GetDialString(), "*99***1#");
  const CJavadInternalFH915PlusWithCDMA cdma;
  EXPECT_EQ(cdma.GetDialString(), "#777");
  EXPECT_EQ(cdma.GetPppModemKind(), "tps");
  EXPECT_EQ(cdma.GetModemPortName(), "c");
  EXPECT_EQ(CJavadHiPerIIDigitalUhfModemWithGsm().GetDataPortName(), "/dev/tcp/a");
  EXPECT_EQ(CJavadInternalDigitalUhfModemWithCdma().GetDataPortName(), "/dev/ser/b");
}

TEST(DataModemCatalogue, SatelliteCorrectionsKeepTheServiceTheyAreGiven) {
  CLBandDummyModem lband;
  CNTRIPServiceData service;
  service.SetServiceName("Global");
  EXPECT_EQ(lband.SetNTRIPService(service), rtkReceiverError::Ok);
  EXPECT_EQ(lband.GetNTRIPServiceData()->GetServiceName(), "Global");
  CNTRIPServiceList services;
  services.AddTailService(service);
  // The list goes in with one service and comes back empty, still with Ok. Whatever the caller had
  // in the list is lost.
  EXPECT_EQ(lband.GetNTRIPServices(services), rtkReceiverError::Ok);
  EXPECT_EQ(services.GetServiceCount(), 0);
  EXPECT_FALSE(lband.IsOnline());
  // A plain radio has no service data and returns null, so callers must check the pointer before
  // they use it.
  EXPECT_EQ(CreateDataModem(1)->GetNTRIPServiceData(), nullptr);
}

TEST_F(Catalogue, ALinksOptionsAreKeptWithTheReceiverAndItsSecretsSealed) {
  ASSERT_TRUE(Add("Rover"));
  TestReceiver* rover = Find("Rover");
  // The link is given the receiver, as that is where its options are stored.
  CWindowsNetwork network(rover);
  ASSERT_EQ(network.SetFeatureText(F::ServerAddress, "caster.example"), rtkReceiverError::Ok);
  ASSERT_EQ(network.SetFeatureChoice(F::ServerPort, 2101), rtkReceiverError::Ok);
  ASSERT_EQ(network.SetFeatureText(F::CasterUser, "surveyor"), rtkReceiverError::Ok);
  ASSERT_EQ(network.SetFeatureText(F::CasterPassword, "s3cret-word"), rtkReceiverError::Ok);
  ASSERT_EQ(network.SetFeatureText(F::SimPin, "4321"), rtkReceiverError::Ok);
  // The order matters: ApplySettings hands the options to the receiver's header, and Save then
  // puts the header into the file that is read below.
  ASSERT_EQ(network.ApplySettings(), rtkReceiverError::Ok);
  ASSERT_TRUE(rover->GetHeaderIni()->Save());

  const QByteArray file = ::test::ReadFile("Receivers.ini");
  // The key is made of "Data Modem", the type number 19 and the option's name, so links of
  // different types keep their values apart.
  EXPECT_TRUE(file.contains("Data Modem19Server Ip=caster.example"));
  EXPECT_TRUE(file.contains("Data Modem19Server Port=2101"));
  EXPECT_TRUE(file.contains("Data Modem19NTRIP User=surveyor"));
  // Only the key is looked for, since the value is sealed. The next check makes sure that the
  // plain word is nowhere in the file.
  EXPECT_TRUE(file.contains("Data Modem19NTRIP Password="));
  EXPECT_FALSE(file.contains("s3cret-word")) << "the caster's password is sealed";
  // Sealed values are cut out first, because four digits in a row could turn up by chance inside a
  // sealed text.
  EXPECT_FALSE(::test::WithoutSealedSecrets(file).contains("4321")) << "so is the SIM PIN";

  // A second link on the same receiver starts without the values set above, so what it returns
  // must have been loaded and unsealed.
  CWindowsNetwork again(rover);
  ASSERT_TRUE(again.LoadOwnSettings());
  EXPECT_EQ(again.GetFeatureText(F::CasterPassword), "s3cret-word");
  EXPECT_EQ(again.GetFeatureText(F::SimPin), "4321");
  EXPECT_EQ(again.GetFeatureChoice(F::ServerPort), 2101);
  EXPECT_EQ(again.GetFeatureText(F::DialUpConnection), LoadResourceString(TextId{1435}))
      << "a network link with no connection chosen uses the system's";

  // A settings file of an older version holds the PIN as it was typed.
  rover->GetHeaderIni()->WriteString(CInstHeader::SectionName("Rover"), "Data Modem19GPRS SIM PIN", "1111");
  // Loading again replaces the PIN that the link already holds. A value that is not sealed is
  // taken as it stands, so both forms must stay readable.
  ASSERT_TRUE(again.LoadOwnSettings());
  EXPECT_EQ(again.GetFeatureText(F::SimPin), "1111");
}

}  // namespace
}  // namespace rtk::test
