/*
 * Exercises how a receiver makes, changes and drives its data links: external modems defined in
 * HVNModem.ini, the primary and the backup link, caster requests, network decoding and settings
 * kept by link type. Most tests build a WiredReceiver, list in m_testLinkTypes the types it makes
 * as TestLink objects, change to one with ChangeCurrentModem and prepare the link's answers before
 * calling the receiver. They then check both the error returned and what was left behind in the
 * link and in the receiver's settings. The list of external modems belongs to the shared library,
 * so it is unloaded before a test relies on its own file.
 */
#include "framework/settings/ini_file.h"
#include "rtk/datalink/external_ip_modem.h"
#include "rtk/library/receiver_library.h"
#include "rtk/library/receiver_messages.h"
#include "rtk/receiver/correction_detection.h"
#include "support/rtk/test_receiver.h"
#include "support/rtk/wired_receiver.h"
#include "support/surveyor.h"

namespace rtk::test {
namespace {

using testing::ElementsAre;
using Links = ReceiverLibraryTest;

constexpr int kPrimary = 0;
// Type 19 counts as a cell link and type 0 does not, which the backup test and the last test rely
// on.
constexpr int kCasterLink = 19;

/// A receiver whose primary link is a test link of that type.
std::unique_ptr<WiredReceiver> WithLink(int type) {
  auto receiver = std::make_unique<WiredReceiver>("Wired");
  // The types must be listed before the change below, because ChangeCurrentModem makes the link
  // within the call.
  receiver->m_testLinkTypes = {kPrimary, kCasterLink, 48, 3};
  // An ASSERT macro returns without a value and so cannot stand in a function that returns one. A
  // failure here is recorded and the test goes on.
  EXPECT_EQ(receiver->ChangeCurrentModem(type), rtkReceiverError::Ok);
  return receiver;
}

void WriteModemFile(const QByteArray& contents) {
  ::test::WriteFile("HVNModem.ini", contents);
}

TEST_F(Links, TheDataLinkFileGivesOnlyExternalIpModems) {
  // Of the three sections only those of type 14 and 29 may become modems; type 3 must be passed
  // over. The key DissconnectString is spelled as the reader expects it, since GetDisconnectString
  // gives ATH from it below.
  WriteModemFile(
      "[Office]\r\nModem Name=Office\r\nModem Type=14\r\nConnectString=ATD*99#\r\nDissconnectString=ATH\r\n\r\n"
      "[Caster]\r\nModem Type=29\r\nConnectString=AT+CIP\r\n\r\n"
      "[Radio]\r\nModem Type=3\r\n\r\n");
  CExternalIpModemList& list = ReceiverLibrary().ExternalIpModems();
  // Loading happens once until the list is unloaded. Without this call the load could answer Ok
  // and still hold what was read earlier.
  list.UnloadExternalIpModems();
  ASSERT_EQ(list.LoadExternalIpModems(), rtkReceiverError::Ok);
  EXPECT_THAT(list.ExternalIpModemNames(14), ElementsAre("Office"));
  EXPECT_THAT(list.ExternalIpModemNames(29), ElementsAre("Caster"));
  EXPECT_TRUE(list.ExternalIpModemNames(3).isEmpty());
  EXPECT_EQ(list.FindExternalIpModem("Office")->GetDisconnectString(), "ATH");
  // Finding a modem heeds case, while ExternalIpModemExists ignores it. A name can therefore exist
  // and still give a null pointer here.
  EXPECT_EQ(list.FindExternalIpModem("office"), nullptr);
  EXPECT_TRUE(list.ExternalIpModemExists("OFFICE"));

  // The answer is true although nothing was removed, so it does not tell a caller that an entry is
  // gone.
  EXPECT_TRUE(list.DeleteExternalIpModem("office"));
  EXPECT_TRUE(list.ExternalIpModemExists("Office")) << "a name differing in case deletes nothing";
  EXPECT_TRUE(list.DeleteExternalIpModem("Office"));
  // No type is set on this modem; the 29 found in the file further down comes from its class. The
  // list takes over ownership with the move.
  auto added = std::make_unique<CExternalIpNtripModem>();
  added->SetName("Field");
  added->SetConnectString("ATD#777");
  EXPECT_TRUE(list.AddExternalIpModem(std::move(added)));

  // The file is opened anew to show that deleting and adding reach the disk without a separate
  // call to save. The defaults 0 and an empty string differ from the expected values, so a missing
  // key fails the checks.
  CIniFile file("HVNModem.ini");
  ASSERT_TRUE(file.Open());
  EXPECT_FALSE(file.SectionExists("Office"));
  EXPECT_EQ(file.GetInt("Field", "Modem Type", 0), 29);
  EXPECT_EQ(file.GetString("Field", "ConnectString", {}), "ATD#777");
}

TEST_F(Links, AnUnreadableDataLinkFileLeavesTheListEmptyForTheRun) {
  CExternalIpModemList& list = ReceiverLibrary().ExternalIpModems();
  list.UnloadExternalIpModems();
  const QString path = CIniFile("HVNModem.ini").GetPath();
  // A folder cannot be opened as a file, whatever rights the test runs with. QFile::remove answers
  // false when there is nothing to remove, so the file has to exist beforehand.
  ASSERT_TRUE(QFile::remove(path) && QDir().mkpath(path)) << "a folder where the file should be";
  // The failure is reported once only. The list counts as loaded after it, so the second call
  // answers Ok without a modem in the list, and a caller that ignores the first answer learns
  // nothing from later ones.
  EXPECT_EQ(list.LoadExternalIpModems(), rtkReceiverError::ModemFileNotOpened);
  EXPECT_EQ(list.LoadExternalIpModems(), rtkReceiverError::Ok) << "loaded once a run";
  EXPECT_TRUE(list.ExternalIpModemNames(14).isEmpty());
}

TEST_F(Links, ChangingToTheSameLinkKeepsItAndADefinedModemIsAlwaysRebuilt) {
  const auto receiver = WithLink(kPrimary);
  // The address is kept to tell a link that was left alone from one that was made again with the
  // same type.
  const CRtkDataModem* first = receiver->GetDataModem();
  EXPECT_EQ(receiver->ChangeCurrentModem(kPrimary), rtkReceiverError::Ok);
  EXPECT_EQ(receiver->GetDataModem(), first);

  // Type -1 stands for no link: the change succeeds and drops the current one.
  EXPECT_EQ(receiver->ChangeCurrentModem(-1), rtkReceiverError::Ok);
  EXPECT_EQ(receiver->GetDataModem(), nullptr);
  EXPECT_EQ(receiver->ChangeCurrentModem(7), rtkReceiverError::Failed) << "type 7 names no link";

  // Type 14 needs a definition picked by name. No name has been set yet, so the change fails and
  // the receiver stays without a link.
  EXPECT_EQ(receiver->ChangeCurrentModem(14), rtkReceiverError::ModemUnavailable);
  EXPECT_EQ(receiver->GetDataModem(), nullptr);

  WriteModemFile("[Office]\r\nModem Type=14\r\nConnectString=ATD*99#\r\n\r\n");
  // Unloading makes the next lookup read the file just written.
  ReceiverLibrary().ExternalIpModems().UnloadExternalIpModems();
  ModemSettings modem;
  // The name chooses among the definitions in the list, so it must be in the modem settings before
  // the change to type 14.
  modem.m_ipModemName = "Office";
  receiver->SetModemSettings(modem);
  ASSERT_EQ(receiver->ChangeCurrentModem(14), rtkReceiverError::Ok);
  const auto* office = dynamic_cast<const CExternalIpModem*>(receiver->GetDataModem());
  ASSERT_NE(office, nullptr);
  EXPECT_EQ(office->GetConnectString(), "ATD*99#");
  EXPECT_TRUE(office->IsCellModem());
  // This edits the definition in the library, not the link the receiver holds. Changing to type 14
  // again takes it over, whereas changing to type 0 again, as above, keeps the old object.
  ReceiverLibrary().ExternalIpModems().FindExternalIpModem("Office")->SetConnectString("ATD*98#");
  ASSERT_EQ(receiver->ChangeCurrentModem(14), rtkReceiverError::Ok);
  // The change has replaced the link, so the pointer from before it may no longer be used and is
  // fetched again.
  office = dynamic_cast<const CExternalIpModem*>(receiver->GetDataModem());
  EXPECT_EQ(office->GetConnectString(), "ATD*98#") << "made again from its definition";
}

TEST_F(Links, ALinkThatStillReceivesCorrectionsIsLeftOnlyWithConsent) {
  const auto receiver = WithLink(kPrimary);
  TestLink* link = receiver->Link();
  // The question comes up for a link that is connected while corrections are not idle, so the test
  // sets both.
  link->m_connected = true;
  receiver->m_correctionsIdle = false;

  ::test::Surveyor surveyor;
  // The answer has to be arranged before the change, because the question is asked inside the
  // call.
  surveyor.ExpectMessage("Corrections are still arriving", framework::DialogResult::No);
  EXPECT_EQ(receiver->ChangeCurrentModem(kCasterLink), rtkReceiverError::Cancelled);
  // After No the same object is still in place and has not been hung up, so the question must come
  // before the old link is touched.
  EXPECT_EQ(receiver->Link(), link);
  EXPECT_EQ(link->m_hangUps, 0);

  surveyor.ExpectMessage("Corrections are still arriving", framework::DialogResult::Yes);
  // After Yes the old link is replaced, so the pointer held in link is not used again and the
  // receiver is asked for its link anew.
  EXPECT_EQ(receiver->ChangeCurrentModem(kCasterLink), rtkReceiverError::Ok);
  EXPECT_EQ(receiver->Link()->GetModemType(), kCasterLink);
}

TEST_F(Links, TheBackupLinkIsMadeOnDemandAndReplacedWhenItsTypeChanges) {
  const auto receiver = WithLink(kPrimary);
  EXPECT_EQ(receiver->GetLinkModem(RTKMODEM_SELECTION::Backup), nullptr) << "no backup type";
  receiver->SetBackupModemType(kCasterLink);
  // Once a type is set, asking for the backup link gives one that knows its own role.
  // GetBackupModem then returns the same object, not a second one.
  auto* backup = dynamic_cast<TestLink*>(receiver->GetLinkModem(RTKMODEM_SELECTION::Backup));
  ASSERT_NE(backup, nullptr);
  EXPECT_EQ(backup->GetLinkSelection(), RTKMODEM_SELECTION::Backup);
  EXPECT_EQ(receiver->GetBackupModem(), backup);
  EXPECT_EQ(receiver->GetLinkModem(RTKMODEM_SELECTION::Primary), receiver->GetDataModem());
  EXPECT_TRUE(backup->IsCellModem());
  EXPECT_FALSE(receiver->GetDataModem()->IsCellModem());

  // Being connected does not save the backup link: the change from type 19 to 48 replaces it all
  // the same. The pointer held in backup is not to be used after that.
  backup->m_connected = true;
  receiver->SetBackupModemType(48);
  EXPECT_EQ(receiver->GetBackupModem()->GetModemType(), 48);
}

TEST_F(Links, LinkTypesAreAllowedBySetupTypeAndBaseNetworkModesByLink) {
  WiredReceiver receiver("Wired");
  // Each entry gives a link type its bits, and the setup type chooses the bit that is tested: 0x1
  // base, 0x2 rover, 0x4 network rover, 0x8 network base and 0x40 correction service rover. A
  // correction service rover also accepts 0x4, which is why type 6 passes for it below.
  receiver.m_modemCaps = {{1, 0x1}, {2, 0x2}, {3, 0x4}, {4, 0x8}, {5, 0x40}, {48, 0x8}, {40, 0x8}, {6, 0x4}};
  EXPECT_TRUE(receiver.IsModemTypeAllowed(2, rtkSetupType::Rover));
  EXPECT_TRUE(receiver.IsModemTypeAllowed(1, rtkSetupType::Base));
  EXPECT_TRUE(receiver.IsModemTypeAllowed(3, rtkSetupType::NetworkRover));
  EXPECT_TRUE(receiver.IsModemTypeAllowed(4, rtkSetupType::NetworkBase));
  EXPECT_TRUE(receiver.IsModemTypeAllowed(5, rtkSetupType::CorrectionServiceRover));
  EXPECT_TRUE(receiver.IsModemTypeAllowed(6, rtkSetupType::CorrectionServiceRover));
  EXPECT_FALSE(receiver.IsModemTypeAllowed(1, rtkSetupType::Rover));
  EXPECT_FALSE(receiver.IsModemTypeAllowed(2, rtkSetupType::CorrectionServiceRover));
  // Setup value 5 and Unset match no bit, so even a type found in the table is refused.
  EXPECT_FALSE(receiver.IsModemTypeAllowed(2, static_cast<rtkSetupType>(5)));
  EXPECT_FALSE(receiver.IsModemTypeAllowed(2, rtkSetupType::Unset));

  // The modes allowed depend on the current link type. Type 48 takes mode 1, takes mode 3 only
  // with the capability set below, and refuses 0 and 4.
  std::ignore = receiver.ChangeCurrentModem(48);
  EXPECT_EQ(receiver.VerifyBaseNetworkMode(3), rtkReceiverError::NotSupported);
  receiver.m_caps[rtkReceiverCaps::ThirdBaseNetworkMode] = 1;
  EXPECT_EQ(receiver.VerifyBaseNetworkMode(3), rtkReceiverError::Ok);
  EXPECT_EQ(receiver.VerifyBaseNetworkMode(1), rtkReceiverError::Ok);
  EXPECT_EQ(receiver.VerifyBaseNetworkMode(0), rtkReceiverError::NotSupported);
  EXPECT_EQ(receiver.VerifyBaseNetworkMode(4), rtkReceiverError::NotSupported);
  // For type 40 it is the other way round: mode 0 is accepted and mode 1 refused, although its
  // bits are the same 0x8 as those of type 48.
  std::ignore = receiver.ChangeCurrentModem(40);
  EXPECT_EQ(receiver.VerifyBaseNetworkMode(0), rtkReceiverError::Ok);
  EXPECT_EQ(receiver.VerifyBaseNetworkMode(1), rtkReceiverError::NotSupported);
  std::ignore = receiver.ChangeCurrentModem(6);
  EXPECT_EQ(receiver.VerifyBaseNetworkMode(0), rtkReceiverError::NotSupported) << "no network base bit";

  // The type number is appended to a fixed prefix. The keys in the settings test below, such as
  // Data Modem3Baud, start the same way, so changing the prefix would lose saved settings.
  EXPECT_EQ(CRtkReceiver::GetModemKey(13), "Data Modem13");
}

TEST_F(Links, ThePhoneNumberGoesIntoTheLinkWhenItHasOne) {
  WiredReceiver receiver("Wired");
  receiver.m_testLinkTypes = {};
  // Without a link the receiver has to keep the number itself.
  std::ignore = receiver.ChangeCurrentModem(-1);
  receiver.SetCellPhoneNumber("+31 6 1234");
  EXPECT_EQ(receiver.GetCellPhoneNumber(), "+31 6 1234");
  receiver.m_testLinkTypes = {kPrimary};
  ASSERT_EQ(receiver.ChangeCurrentModem(kPrimary), rtkReceiverError::Ok);
  // The feature makes the link a holder of the number. Setting it then writes to the link exactly
  // once, and the getter gives the new number instead of the earlier one.
  receiver.Link()->AddFeature(enumRtkDataModemFeature::PhoneNumber, "Phone");
  receiver.SetCellPhoneNumber("+44 7700");
  EXPECT_EQ(receiver.Link()->m_stores, 1);
  EXPECT_EQ(receiver.GetCellPhoneNumber(), "+44 7700");
}

TEST_F(Links, CasterRequestsNeedALinkThatSpeaksToCasters) {
  const auto receiver = std::make_unique<WiredReceiver>("Wired");
  receiver->m_testLinkTypes = {kCasterLink};
  std::ignore = receiver->ChangeCurrentModem(-1);
  CNTRIPServiceList services;
  CNTRIPServiceData service;
  service.SetServiceName("VRS32");
  // Without a link the two requests fail differently: listing answers NoModemSelected and choosing
  // answers NotSupported. With a link that cannot reach casters they become NotSupported and
  // ModemUnavailable, so one code does not mean the same for both.
  EXPECT_EQ(receiver->GetNTRIPServices(services, RTKMODEM_SELECTION::Primary), rtkReceiverError::NoModemSelected);
  EXPECT_EQ(receiver->SetNTRIPService(&service, RTKMODEM_SELECTION::Primary), rtkReceiverError::NotSupported);

  ASSERT_EQ(receiver->ChangeCurrentModem(kCasterLink), rtkReceiverError::Ok);
  EXPECT_EQ(receiver->GetNTRIPServices(services, RTKMODEM_SELECTION::Primary), rtkReceiverError::NotSupported);
  EXPECT_EQ(receiver->SetNTRIPService(&service, RTKMODEM_SELECTION::Primary), rtkReceiverError::ModemUnavailable);

  // With this answer the link takes caster requests, and each of its two mount points becomes one
  // service in the list.
  receiver->Link()->m_caster = rtkReceiverError::Ok;
  receiver->Link()->m_mountPoints = {"VRS32", "MAC"};
  ASSERT_EQ(receiver->GetNTRIPServices(services, RTKMODEM_SELECTION::Primary), rtkReceiverError::Ok);
  EXPECT_EQ(services.GetServiceCount(), 2);
}

TEST_F(Links, ChoosingAMountPointSetsTheLinksFormatAndNetworkMode) {
  const auto receiver = std::make_unique<WiredReceiver>("Wired");
  receiver->m_testLinkTypes = {kCasterLink};
  receiver->SetBackupModemType(kCasterLink);
  ASSERT_EQ(receiver->ChangeCurrentModem(kCasterLink), rtkReceiverError::Ok);
  receiver->Link()->m_caster = rtkReceiverError::Ok;
  CNTRIPServiceData service;
  service.SetServiceName("VRS32");
  service.SetCorrectionType(CorrectionFormat::Rtcm32);
  service.SetNetworkMode(RoverNetworkMode::Vrs);
  service.SetGGARequired(true);

  // The service's format is stored before the receiver is asked whether it supports it. A refusal
  // therefore leaves Rtcm32 in the settings, while no mount point has been chosen on the link.
  receiver->m_formatSupported = false;
  EXPECT_EQ(receiver->SetNTRIPService(&service, RTKMODEM_SELECTION::Primary), rtkReceiverError::FormatNotSupported);
  EXPECT_EQ(receiver->GetNetworkCorrectionFormat(), CorrectionFormat::Rtcm32) << "set before the refusal";
  EXPECT_TRUE(receiver->Link()->m_selected.isEmpty());

  receiver->m_formatSupported = true;
  // Success does several things at once: the mount point is chosen, the link goes online, the
  // service's Vrs mode and GGA flag reach the settings, and the service is remembered as the last
  // one used.
  ASSERT_EQ(receiver->SetNTRIPService(&service, RTKMODEM_SELECTION::Primary), rtkReceiverError::Ok);
  EXPECT_EQ(receiver->Link()->m_selected, "VRS32");
  EXPECT_TRUE(receiver->Link()->IsOnline());
  EXPECT_EQ(receiver->GetSettings().m_roverOptions, 1);
  EXPECT_TRUE(receiver->GetSettings().m_sendRoverGga);
  EXPECT_EQ(receiver->GetLastCasterService().GetServiceName(), "VRS32");

  auto* backup = dynamic_cast<TestLink*>(receiver->GetBackupModem());
  backup->m_caster = rtkReceiverError::Ok;
  // Here the link itself refuses the mount point. The format has already gone into the backup
  // settings, but the link stays offline and the last service remains VRS32, since a failed choice
  // does not replace it.
  backup->m_selectAnswer = rtkReceiverError::CasterCommandFailed;
  service.SetServiceName("MAC");
  service.SetCorrectionType(CorrectionFormat::Rtcm31);
  EXPECT_EQ(receiver->SetNTRIPService(&service, RTKMODEM_SELECTION::Backup), rtkReceiverError::CasterCommandFailed);
  EXPECT_EQ(receiver->GetBackupRtkSettings().m_correctionFormat, CorrectionFormat::Rtcm31);
  EXPECT_FALSE(backup->IsOnline());
  EXPECT_EQ(receiver->GetLastCasterService().GetServiceName(), "VRS32");
}

TEST_F(Links, NetworkDecodingWaitsForCorrectionsAndThenStartsTheStream) {
  ::test::FastClock fast;
  const auto receiver = std::make_unique<WiredReceiver>("Wired");
  receiver->m_testLinkTypes = {kPrimary, kCasterLink};
  // Starting from Streaming shows that the NotYetKnown further down was written by the call.
  rtkNetworkType type = rtkNetworkType::Streaming;
  std::ignore = receiver->ChangeCurrentModem(-1);
  EXPECT_EQ(receiver->DecodeNetworkConnection(type, RTKMODEM_SELECTION::Primary), rtkReceiverError::NoModemSelected);
  ASSERT_EQ(receiver->ChangeCurrentModem(kCasterLink), rtkReceiverError::Ok);
  TestLink& link = *receiver->Link();
  link.m_caster = rtkReceiverError::Ok;
  EXPECT_EQ(receiver->DecodeNetworkConnection(type, RTKMODEM_SELECTION::Primary), rtkReceiverError::NotSupported)
      << "not a network link";

  link.m_network = true;
  ModemSettings line;
  line.m_port = 2;
  line.m_baudRate = 38400;
  receiver->SetModemSettings(line);
  // The port line is set up with the port and baud rate of the modem settings, and its error is
  // handed back as it is. The single entry in m_portLines shows that the two earlier refusals came
  // before the port was touched.
  receiver->m_portLineAnswer = rtkReceiverError::BaudRateNotChanged;
  EXPECT_EQ(receiver->DecodeNetworkConnection(type, RTKMODEM_SELECTION::Primary), rtkReceiverError::BaudRateNotChanged);
  EXPECT_THAT(receiver->m_portLines, ElementsAre(std::tuple(2, 38400, 0)));

  // With piping answered Ok the call succeeds, although m_portLineAnswer still holds the failure.
  link.m_piping = rtkReceiverError::Ok;
  ASSERT_EQ(receiver->DecodeNetworkConnection(type, RTKMODEM_SELECTION::Primary), rtkReceiverError::Ok);
  // Ok does not mean that the network was decoded. No format has been detected yet, so the type is
  // still open and the receiver waits in mode 6; a caller has to look at the type and call again.
  EXPECT_EQ(type, rtkNetworkType::NotYetKnown);
  EXPECT_EQ(receiver->GetSettings().m_gpsMode, 6);
  EXPECT_EQ(link.m_connects, 1) << "the data collector's own network link is connected first";
  EXPECT_TRUE(link.IsOnline());

  link.m_detectAnswer = rtkReceiverError::Ok;
  link.m_detected = CorrectionFormat::Qtr;
  EXPECT_EQ(receiver->DecodeNetworkConnection(type, RTKMODEM_SELECTION::Primary), rtkReceiverError::NotSupported)
      << "a format the receiver cannot take";
  // A format the receiver supports ends the wait: the mode goes from 6 to 2, the format is stored
  // and GGA sending is switched on. The count of one stream shows that the refused Qtr started
  // none.
  link.m_detected = CorrectionFormat::Rtcm30;
  ASSERT_EQ(receiver->DecodeNetworkConnection(type, RTKMODEM_SELECTION::Primary), rtkReceiverError::Ok);
  EXPECT_EQ(type, rtkNetworkType::Streaming);
  EXPECT_EQ(receiver->GetSettings().m_gpsMode, 2);
  EXPECT_EQ(receiver->GetNetworkCorrectionFormat(), CorrectionFormat::Rtcm30);
  EXPECT_TRUE(receiver->GetSettings().m_sendRoverGga);
  EXPECT_EQ(link.m_streams, 1);
}

TEST_F(Links, TheBackupLinksDecodingFillsTheBackupSettings) {
  ::test::FastClock fast;
  const auto receiver = std::make_unique<WiredReceiver>("Wired");
  receiver->m_testLinkTypes = {kPrimary, 48};
  std::ignore = receiver->ChangeCurrentModem(kPrimary);
  receiver->SetBackupModemType(48);
  auto& backup = dynamic_cast<TestLink&>(*receiver->GetBackupModem());
  // All answers are ready from the start, so one call goes straight to Streaming, without the
  // waiting round that the primary link went through above.
  backup.m_caster = backup.m_piping = rtkReceiverError::Ok;
  backup.m_network = true;
  backup.m_detectAnswer = rtkReceiverError::Ok;
  backup.m_detected = CorrectionFormat::Rtcm32;
  rtkNetworkType type = rtkNetworkType::NotYetKnown;
  ASSERT_EQ(receiver->DecodeNetworkConnection(type, RTKMODEM_SELECTION::Backup), rtkReceiverError::Ok);
  EXPECT_EQ(type, rtkNetworkType::Streaming);
  EXPECT_EQ(backup.m_connects, 0) << "type 48 is not connected by the data collector";
  const CSurveySettingsBlock settings = receiver->GetBackupRtkSettings();
  EXPECT_EQ(settings.m_gpsMode, 2);
  EXPECT_EQ(settings.m_correctionFormat, CorrectionFormat::Rtcm32);
  EXPECT_TRUE(settings.m_sendRoverGga);
  EXPECT_EQ(receiver->GetSettings().m_gpsMode, ReceiverSettings{}.m_gpsMode) << "the primary link is untouched";
}

TEST_F(Links, ALinksSettingsComeFromTheKeysOfItsType) {
  // The brand must be known before Add, which needs this function to make a WiredReceiver; the
  // cast below checks that it did.
  JoinReceiverBrand(WiredReceiver::kBrand,
                    [](int /*model*/, const QString& name) { return std::make_unique<WiredReceiver>(name); });
  Restart();
  ASSERT_TRUE(Add("Rover", WiredReceiver::kBrand));
  auto* receiver = dynamic_cast<WiredReceiver*>(ReceiverLibrary().FindRegisteredReceiver("Rover"));
  ASSERT_NE(receiver, nullptr);
  CIniFile& file = *receiver->GetHeaderIni();
  const QString section = CInstHeader::SectionName("Rover");
  // Each key holds the type number, so every link type keeps its own values. Type 3 is the primary
  // link at 38400 baud and type 48 the backup at 115200, which shows up any mix of the two.
  for (const auto& [key, value] : {std::pair{"Current Data Modem", "3"},
                                   {"Data Modem3Baud", "38400"},
                                   {"Data Modem3Port", "2"},
                                   {"Data Modem3Channel", "7"},
                                   {"Data Modem3Sens", "3"},
                                   {"Data Modem3Cell phone", "+31 6"},
                                   {"BrtkModemType", "48"},
                                   {"Data Modem48Baud", "115200"}}) {
    file.WriteString(section, key, value);
  }
  // The link types and their bits must be in place before LoadSettings, which checks the stored
  // type against them. Bit 0x2 lets type 3 through for a rover.
  receiver->m_testLinkTypes = {0, 3, 48};
  receiver->m_modemCaps = {{3, 0x2}};
  receiver->LoadSettings();
  EXPECT_EQ(receiver->GetCurrentModemType(), 3);
  const ModemSettings& modem = receiver->GetModemSettings();
  EXPECT_EQ(modem.m_baudRate, 38400);
  EXPECT_EQ(modem.m_port, 2);
  EXPECT_EQ(modem.m_radioChannel, 7);
  EXPECT_EQ(modem.m_radioSensitivity, 3);
  EXPECT_EQ(modem.m_cellPhoneNumber, "+31 6");
  EXPECT_EQ(receiver->GetBackupModemType(), 48);
  EXPECT_EQ(receiver->GetBackupModemPort().m_baudRate, 115200);
  ASSERT_NE(receiver->GetBackupModem(), nullptr);

  // The file is unchanged, but no type has any bits now, so the stored type 3 is refused on
  // loading.
  receiver->m_modemCaps = {};
  receiver->LoadSettings();
  EXPECT_EQ(receiver->GetCurrentModemType(), 1) << "a type that the setup type does not allow gives way to its default";
  // The library owns the registered receiver, so both the receiver pointer and the reference to
  // its file are finished after this.
  std::ignore = rtkDeleteRegisteredInstrument("Rover");
  LeaveReceiverBrand(WiredReceiver::kBrand);
}

TEST_F(Links, TheProgramAsksTheLinksThroughTheReceiver) {
  const auto receiver = WithLink(kCasterLink);
  // The handle is the bare pointer, valid only while the unique_ptr above lives.
  const ReceiverHandle handle = receiver.get();
  receiver->m_modemCaps = {{kCasterLink, 0x4 | 0x10}};
  EXPECT_FALSE(rtkSupportsNetworkConnectionDecoding(handle)) << "bit 0x10 rules it out";
  receiver->m_modemCaps = {{kCasterLink, 0x4}};
  EXPECT_TRUE(rtkSupportsNetworkConnectionDecoding(handle));
  EXPECT_EQ(rtkGetCurrentModemCaps(handle), 0x4U);
  EXPECT_TRUE(rtkIsACellModem(handle, RTKMODEM_SELECTION::Primary));
  EXPECT_FALSE(rtkIsCellModemOnline(handle, RTKMODEM_SELECTION::Primary));
  EXPECT_FALSE(rtkIsABluetoothModem(handle, RTKMODEM_SELECTION::Primary));
  EXPECT_FALSE(rtkIsACellModem(handle, RTKMODEM_SELECTION::Backup)) << "there is no backup link";

  // The link does offer a Channel feature, so the empty result comes from this capability and not
  // from a link without options.
  receiver->m_caps[rtkReceiverCaps::NoModemSettings] = 1;
  CRtkRadioOptions options;
  receiver->Link()->AddFeature(enumRtkDataModemFeature::Channel, "Channel");
  EXPECT_FALSE(rtkGetCurrentModemOptions(handle, options));
  EXPECT_TRUE(options.GetOptions().empty());

  // It starts as true, so the false expected below must come from the call.
  bool isRtcm = true;
  receiver->SetNetworkCorrectionFormat(CorrectionFormat::Kruv);
  CSurveySettingsBlock block;
  block.m_setupType = rtkSetupType::NetworkRover;
  block.m_gpsMode = 2;
  // The block itself names no definite format, so the answer has to come from the network format:
  // Kruv is not RTCM, and after the decoded type is set to Rtcm32 the answer turns to true.
  block.m_correctionFormat = CorrectionFormat::Automatic;
  ASSERT_EQ(receiver->SetSurveySettings(block), rtkReceiverError::Ok);
  ASSERT_EQ(rtkGetIsRtcmCorrections(handle, isRtcm), rtkReceiverError::Ok);
  EXPECT_FALSE(isRtcm);
  ASSERT_EQ(rtkSetDecodedNetworkCorrectionType(handle, CorrectionFormat::Rtcm32), rtkReceiverError::Ok);
  ASSERT_EQ(rtkGetIsRtcmCorrections(handle, isRtcm), rtkReceiverError::Ok);
  EXPECT_TRUE(isRtcm);
}

}  // namespace
}  // namespace rtk::test
