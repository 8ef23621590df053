/*
 * Drives the receiver settings dialog as a user would and checks what reaches the receiver, its
 * link and the settings files. Each script is queued with Expect before the call that opens the
 * dialog, since that call returns when the dialog has closed; messages and inner dialogs are
 * likewise queued before the click that raises them. OK gives rtkReceiverError::Ok, while
 * cancelling gives Failed and puts the receiver's setup and link back. SettingsReceiver supplies
 * fixed answers for most tests, and the last ones use receivers from the library.
 */
#include <mutex>
#include <set>

#include <QDir>
#include <QFile>

#include "framework/settings/ini_file.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/combo_box.h"
#include "rtk/datalink/collector_modems.h"
#include "rtk/datalink/external_ip_modem.h"
#include "rtk/datalink/gsm_modems.h"
#include "rtk/library/receiver_messages.h"
#include "rtk/technologies/orvalis_precision_brand.h"
#include "rtk/ui/radio/baud_control.h"
#include "rtk/ui/radio/ip_modem_settings_dialog.h"
#include "rtk/ui/settings_dialog.h"
#include "support/rtk/test_receiver.h"
#include "support/surveyor.h"

namespace rtk::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Some control numbers are used again on other pages, such as 1126 for the cutoff and the number
// to dial, or 1137 for two different buttons. A script must therefore bring the right page to the
// front before it uses one.
constexpr DialogId kSettings{1000};
constexpr ControlId kPages{1001};
// The survey page.
constexpr ControlId kSetupType{1186};
constexpr ControlId kCutoff{1126};
constexpr ControlId kFormat{1188};
constexpr ControlId kUseStationIndex{1190};
constexpr ControlId kStationIndex{1127};
// The modem page and its tabs.
constexpr ControlId kModemType{1043};
constexpr ControlId kApnButton{1137};
constexpr ControlId kDefinition{1134};
constexpr ControlId kNumberToDial{1126};
constexpr ControlId kAccessPointName{1097};
constexpr ControlId kPassword{1099};
// The reset page.
constexpr ControlId kResetSettings{1042};

constexpr TextId kContinueOffline{1325};
constexpr TextId kNotReachable{1180};
constexpr TextId kStationIndexRange{1599};
constexpr TextId kLinkChanged{1598};
constexpr TextId kResetQuestion{1363};
constexpr TextId kReceiverRestarts{1619};

// These are the link types of FillModemTypeList. They also form part of the stored keys, as in
// "Data Modem19Baud".
constexpr int kRadio = 1;
constexpr int kNetwork = 19;

/// A receiver with a few links and the answers of the settings screens.
class SettingsReceiver : public TestReceiver {
 public:
  static constexpr int kBrand = 51;

  using TestReceiver::TestReceiver;

  // Answers 1 for a capability that was set and 0 for all others, so a fresh receiver has none.
  [[nodiscard]] std::uint32_t GetCaps(rtkReceiverCaps query) const override {
    const std::scoped_lock lock(m_capsMutex);
    return m_caps.contains(static_cast<int>(query)) ? 1 : 0;
  }
  /// The update thread asks for capabilities while the test changes them.
  void SetCaps(rtkReceiverCaps caps) {
    const std::scoped_lock lock(m_capsMutex);
    // The new set replaces the old one, so a receiver has one of these capabilities at a time.
    m_caps = {static_cast<int>(caps)};
  }
  rtkReceiverError GetCorrectionFormatList(std::vector<CorrectionFormat>& formats) override {
    formats = {CorrectionFormat::Qtr, CorrectionFormat::Rtcm23};
    return rtkReceiverError::Ok;
  }
  // The station index controls can be used with RTCM 2.3 alone of the two formats offered, which
  // is why the tests choose that format first.
  [[nodiscard]] bool SupportsStationIndex(rtkSetupType /*setupType*/, CorrectionFormat format) const override {
    return format == CorrectionFormat::Rtcm23;
  }
  // The order matters: when the current link does not serve the chosen setup, the page takes the
  // first entry that does. For a network rover that is "Network", as the radio is passed over.
  void FillModemTypeList(std::vector<CRtkOptionPair>& types) const override {
    types = {{"Radio", "1"}, {"Network", "19"}, {"Cell modem", "38"}, {"Receiver modem", "31"}, {"IP modem", "14"}};
  }
  [[nodiscard]] unsigned GetModemCaps(int type) const override {
    // The radio serves base and rover, the others a network rover as well.
    return type == kRadio ? 0x3 : 0x7;
  }
  [[nodiscard]] int GetDefaultModem(rtkSetupType /*setupType*/) const override { return kRadio; }
  // A test sets the answer beforehand to play a reset that succeeds or one that restarts the
  // receiver.
  rtkReceiverError ResetAction1() override { return m_resetAnswer; }
  rtkReceiverError BeginRadioConfiguration(bool /*ask*/) override {
    // Counted so that a test can tell whether the radio was really addressed or just edited
    // offline.
    ++m_radioSessions;
    return rtkReceiverError::Ok;
  }
  rtkReceiverError EndRadioConfiguration() override { return rtkReceiverError::Ok; }
  void GetModemCommDefaults(int type, int& port, int& baudRate, int& parity) const override {
    // Other types leave the caller's values as they were, so only the network link has a default
    // line here.
    if (type != kNetwork) return;
    port = kNetworkPort;
    baudRate = kNetworkBaudRate;
    parity = 0;
  }

  static constexpr int kNetworkPort = 2;
  static constexpr int kNetworkBaudRate = 115200;
  rtkReceiverError TurnReceiverToOffMode() override { return rtkReceiverError::Ok; }

  rtkReceiverError m_resetAnswer = rtkReceiverError::Ok;
  int m_radioSessions = 0;

 private:
  // Mutable because GetCaps is const and still has to take the lock.
  mutable std::mutex m_capsMutex;
  std::set<int> m_caps;
};

class SettingsScreens : public ActiveReceiverTest<SettingsReceiver> {
 protected:
  // Each test starts with the radio as the current and the saved link, which gives Cancel a known
  // link to return to.
  SettingsScreens() {
    m_rover->SetStoredCapabilities(0x16B);
    std::ignore = m_rover->ChangeCurrentModem(kRadio);
    m_rover->SaveCurrentDataModem(kRadio);
  }

  /// Every screen is looked at on a small handheld's screen and then on the usual one.
  void Look(const QString& pictureName) {
    for (const auto& [size, suffix] : {std::pair{QSize(480, 560), "_small"}, std::pair{QSize(900, 700), ""}}) {
      surveyor.Resize(size);
      EXPECT_THAT(surveyor.CutTexts(), IsEmpty()) << pictureName.toStdString() << suffix;
      EXPECT_THAT(surveyor.MissingTexts(), IsEmpty()) << pictureName.toStdString() << suffix;
      surveyor.Picture(pictureName + suffix);
    }
  }

  // Opens the dialog for an existing receiver, not in the wizard, and returns once it has closed.
  // m_changed takes the dialog's report of whether the settings were changed.
  rtkReceiverError Show(UserSettingsPage page = UserSettingsPage::Survey) {
    return rtkShowUserSettings(m_handle, false, page, m_changed);
  }

  // Reads a key of the receiver "Rover" from the stored settings, not from the object in memory,
  // so it proves that a value was written.
  QString Stored(const QString& key) const { return ReceiverLibraryTest::Stored("Rover", key); }

  ::test::Surveyor surveyor;
  bool m_changed = false;
};

TEST_F(SettingsScreens, TheSurveyPageSetsUpTheReceiverAtOk) {
  // Queued before Show, which would otherwise open a dialog that no script answers.
  surveyor.Expect(kSettings, [&] {
    EXPECT_EQ(surveyor.Title(), "Rover");
    Look("receiver_settings_survey");
    surveyor.Choose(kSetupType, "Base");
    surveyor.Type(kCutoff, "15");
    surveyor.Choose(kFormat, "RTCM 2.3");
    surveyor.Check(kUseStationIndex);
    surveyor.Type(kStationIndex, "12");
    surveyor.Ok();
  });
  EXPECT_EQ(Show(), rtkReceiverError::Ok);
  EXPECT_TRUE(m_changed);
  EXPECT_EQ(m_rover->GetSetupType(), rtkSetupType::Base);
  EXPECT_EQ(m_rover->GetElevationCutoff(), 15);
  // The block is read back from the receiver after the dialog has closed, so it shows what OK
  // handed over and not what the controls held.
  CSurveySettingsBlock block;
  m_rover->GetSurveySettings(block);
  EXPECT_EQ(block.m_correctionFormat, CorrectionFormat::Rtcm23);
  EXPECT_TRUE(block.m_useStationIndex);
  EXPECT_EQ(block.m_stationIndex, 12);
  EXPECT_EQ(Stored("SetupType"), "1") << "the settings file is written";
}

TEST_F(SettingsScreens, SettingsThatCannotBeSavedKeepTheDialogOpenAndSaySo) {
  surveyor.Expect(kSettings, [&] {
    surveyor.Choose(kSetupType, "Base");
    {
      // Saving fails as long as this object lives. The inner scope ends it before the second OK,
      // which then succeeds with the same choices.
      const ::test::FullDisk full(0);
      surveyor.ExpectMessage("receiver settings could not be saved");
      surveyor.Ok();
      // A failed save must not close the dialog, or the user's input would be lost.
      EXPECT_TRUE(surveyor.IsOpen(kSettings));
    }
    surveyor.Ok();
  });
  EXPECT_EQ(Show(), rtkReceiverError::Ok);
  EXPECT_EQ(Stored("SetupType"), "1") << "saved at the second OK";
}

// An index that is no whole number, as one typed with a letter or a decimal comma, is refused as one out of range.
TEST_F(SettingsScreens, AStationIndexOutsideTheFormatsRangeKeepsTheDialogOpen) {
  surveyor.Expect(kSettings, [&] {
    surveyor.Choose(kFormat, "RTCM 2.3");
    surveyor.Check(kUseStationIndex);
    // The entries cover a number too large for the format, a trailing letter, a decimal comma, an
    // empty box and a number beyond 32 bits. All of them get the same message, so none may be read
    // in part, such as "12a" as 12.
    for (const char* typed : {"5000", "12a", "1,5", "", "99999999999"}) {
      surveyor.Type(kStationIndex, typed);
      surveyor.ExpectMessage(kStationIndexRange);
      surveyor.Ok();
      EXPECT_TRUE(surveyor.IsOpen(kSettings)) << typed;
    }
    // With the index switched off, the bad text still in the box no longer matters and OK goes
    // through.
    surveyor.Check(kUseStationIndex, false);
    surveyor.Ok();
  });
  EXPECT_EQ(Show(), rtkReceiverError::Ok);
  CSurveySettingsBlock block;
  m_rover->GetSurveySettings(block);
  EXPECT_FALSE(block.m_useStationIndex);
  EXPECT_EQ(block.m_stationIndex, -1) << "an index not used is stored as none";
}

TEST_F(SettingsScreens, AReceiverThatDoesNotAnswerIsLeftOrEditedWithoutWritingAnything) {
  m_rover->m_portFails = true;
  // Answering No to working offline ends the call before any settings dialog opens, which is why
  // no script for it is queued.
  surveyor.ExpectMessage(kContinueOffline, DialogResult::No);
  surveyor.ExpectMessage(kNotReachable);
  EXPECT_EQ(Show(), rtkReceiverError::Failed);
  EXPECT_FALSE(m_changed);

  // With this capability the second message must stay away, so just the question is queued.
  m_rover->SetCaps(rtkReceiverCaps::QuietWhenUnreachable);
  surveyor.ExpectMessage(kContinueOffline, DialogResult::No);
  EXPECT_EQ(Show(), rtkReceiverError::Failed) << "and no word of why";

  // Taken before the offline session, so that the whole file can be compared byte for byte
  // afterwards.
  const QByteArray before = ::test::ReadFile("Receivers.ini");
  surveyor.ExpectMessage(kContinueOffline, DialogResult::Yes);
  surveyor.Expect(kSettings, [&] {
    surveyor.Choose(kSetupType, "Base");
    surveyor.Click(platform::kIdCancel);
  });
  EXPECT_EQ(Show(), rtkReceiverError::Failed);
  // The script chose Base, but cancelling has to leave the receiver a rover.
  EXPECT_EQ(m_rover->GetSetupType(), rtkSetupType::Rover);
  EXPECT_EQ(::test::ReadFile("Receivers.ini"), before);
}

TEST_F(SettingsScreens, ANetworkConnectionIsChosenOnTheModemPageAndCancelPutsTheLinkBack) {
  surveyor.Expect(kSettings, [&] {
    // The radio does not serve a network rover, so the page chooses the first link that does, and says so.
    surveyor.ExpectMessage(kLinkChanged);
    surveyor.Choose(kSetupType, "Network Rover");
    surveyor.Choose(kPages, "Data link");
    // "Radio" is missing because its capabilities, 0x3, lack the bit that the others have for a
    // network rover in 0x7.
    EXPECT_THAT(surveyor.Entries(kModemType), ElementsAre("Network", "Cell modem", "Receiver modem", "IP modem"));
    EXPECT_EQ(m_rover->GetCurrentModemType(), kNetwork) << "a chosen link is current at once";
    EXPECT_FALSE(surveyor.IsVisible(kApnButton)) << "the existing connection needs no access point";
    Look("receiver_settings_network");
    surveyor.Cancel();
  });
  EXPECT_EQ(Show(), rtkReceiverError::Failed);
  // The link was already switched while the dialog was open, so Cancel has to undo it actively and
  // not merely skip the saving.
  EXPECT_EQ(m_rover->GetCurrentModemType(), kRadio);
  EXPECT_EQ(m_rover->GetSetupType(), rtkSetupType::Rover);
}

TEST_F(SettingsScreens, TheCellModemTabStoresItsLoginWithThePasswordSealed) {
  surveyor.Expect(kSettings, [&] {
    surveyor.ExpectMessage(kLinkChanged);
    surveyor.Choose(kSetupType, "Network Rover");
    surveyor.Choose(kPages, "Data link");
    surveyor.Choose(kModemType, "Receiver modem");
    surveyor.Type(kAccessPointName, "internet.example");
    surveyor.Type(kPassword, "pa55word");
    Look("receiver_settings_cell_modem");
    surveyor.Ok();
  });
  EXPECT_EQ(Show(), rtkReceiverError::Ok);
  EXPECT_EQ(Stored("Current Data Modem"), "31");
  EXPECT_EQ(Stored("Data Modem31GPRS APN"), "internet.example");
  // A key that is not there reads as "(missing)". Without this check the next one would also pass
  // if no password had been stored at all.
  EXPECT_NE(Stored("Data Modem31GPRS PASSWD"), "(missing)");
  EXPECT_FALSE(::test::ReadFile("Receivers.ini").contains("pa55word"));
  ASSERT_NE(m_rover->GetDataModem(), nullptr);
  // In memory the link still gives the password in plain text; only the file must not show it.
  EXPECT_EQ(m_rover->GetDataModem()->GetFeatureText(enumRtkDataModemFeature::Password), "pa55word");
}

TEST_F(SettingsScreens, TheAtModemTabHandsTheDefinitionsCommandsToTheLink) {
  // The definition is added before the dialog opens, so that the tab finds it and selects it.
  ASSERT_EQ(GetGsmManager().Add("Field phone", {{CGsmModem::kDialCommand, "ATD"}, {CGsmModem::kRoverPin, "8642"}}),
            GsmModemResult::Ok);
  surveyor.Expect(kSettings, [&] {
    surveyor.ExpectMessage(kLinkChanged);
    surveyor.Choose(kSetupType, "Network Rover");
    surveyor.Choose(kPages, "Data link");
    surveyor.Choose(kModemType, "Cell modem");
    EXPECT_EQ(surveyor.Text(kDefinition), "Field phone");
    // The first OK comes with no number typed and is answered by this message. The dialog stays
    // open, so the number can be typed and OK pressed again.
    surveyor.ExpectMessage(TextId{1306});
    surveyor.Ok();
    surveyor.Type(kNumberToDial, "0123456");
    Look("receiver_settings_at_modem");
    surveyor.Ok();
  });
  EXPECT_EQ(Show(), rtkReceiverError::Ok);
  // The keys join "Data Modem", the link type 38 and the name of the value. The definition's name
  // and commands are copied under the link itself.
  EXPECT_EQ(Stored("Data Modem38Name"), "Field phone");
  EXPECT_EQ(Stored("Data Modem38NumberToDial"), "0123456");
  EXPECT_EQ(Stored("Data Modem38DialCommand"), "ATD");
  // Sealed values are taken out before the search, as sealed text could hold the same four digits
  // by chance.
  EXPECT_FALSE(::test::WithoutSealedSecrets(::test::ReadFile("Receivers.ini")).contains("8642"))
      << "the rover PIN is sealed";
  // Releases the shared manager so that the definition does not reach later tests.
  ReleaseGsmManager();
}

TEST_F(SettingsScreens, AResetThatRestartsTheReceiverClosesTheSettings) {
  // The reset page is there because of this capability; without it the dialog would open on the
  // survey page.
  m_rover->SetCaps(rtkReceiverCaps::ResetCommands);
  m_rover->m_resetAnswer = rtkReceiverError::ReceiverRestarted;
  surveyor.Expect(kSettings, [&] {
    Look("receiver_settings_reset");
    surveyor.ExpectMessage(kResetQuestion);
    surveyor.ExpectMessage(kReceiverRestarts);
    // The script ends without OK or Cancel, because the restart itself has to close the dialog.
    // The result is Failed, as nothing was confirmed.
    surveyor.Click(kResetSettings);
  });
  EXPECT_EQ(Show(UserSettingsPage::Reset), rtkReceiverError::Failed);
}

TEST_F(SettingsScreens, APageTheReceiverLacksIsNotOpened) {
  surveyor.Expect(kSettings, [&] {
    // No capabilities were set, so neither the backup page nor the reset page is listed.
    EXPECT_THAT(surveyor.Entries(kPages), ElementsAre("Survey", "Data link"));
    EXPECT_TRUE(surveyor.IsVisible(kSetupType)) << "no reset page, so the survey page is in front";
    surveyor.Cancel();
  });
  EXPECT_EQ(Show(UserSettingsPage::Reset), rtkReceiverError::Failed);
}

TEST_F(SettingsScreens, ARoverKeepsABackupLinkAndAnyOtherSetupLosesIt) {
  // The same number as kSetupType on the survey page, so it means the backup setup only while the
  // backup page is in front.
  constexpr ControlId kBackupSetup{1186};
  constexpr ControlId kRoversOnly{1229};
  // Without this capability the page "Backup link" is not offered.
  m_rover->SetCaps(rtkReceiverCaps::HasBackupLink);
  surveyor.Expect(kSettings, [&] {
    surveyor.Choose(kPages, "Backup link");
    EXPECT_FALSE(surveyor.IsVisible(kModemType)) << "no backup link yet";
    // The list of links appears once a setup is chosen, and it holds the links that serve that
    // setup.
    surveyor.Choose(kBackupSetup, "Network Rover");
    EXPECT_THAT(surveyor.Entries(kModemType), ElementsAre("Network", "Cell modem", "Receiver modem", "IP modem"));
    surveyor.Choose(kModemType, "Network");
    EXPECT_TRUE(surveyor.IsVisible(ControlId{1154})) << "the network connection's tab is shown";
    Look("receiver_settings_backup");
    surveyor.Ok();
  });
  EXPECT_EQ(Show(), rtkReceiverError::Ok);
  EXPECT_EQ(m_rover->GetBackupRtkSettings().m_setupType, rtkSetupType::NetworkRover);
  EXPECT_EQ(m_rover->GetBackupModemType(), kNetwork);
  EXPECT_TRUE(m_rover->BackupRtkEnabled());

  // The second session starts from the backup link saved by the first. Choosing Base replaces the
  // page's controls with a note, and OK then clears the backup setup.
  surveyor.Expect(kSettings, [&] {
    surveyor.Choose(kSetupType, "Base");
    surveyor.Choose(kPages, "Backup link");
    EXPECT_TRUE(surveyor.IsVisible(kRoversOnly));
    EXPECT_FALSE(surveyor.IsVisible(kBackupSetup));
    surveyor.Ok();
  });
  EXPECT_EQ(Show(), rtkReceiverError::Ok);
  EXPECT_EQ(m_rover->GetBackupRtkSettings().m_setupType, rtkSetupType::Unset);
}

TEST_F(SettingsScreens, TheRadioTabSetsTheRadioUpInTheDialogOfItsOptions) {
  constexpr DialogId kModemSettings{1040};
  constexpr ControlId kRadioButton{1132};
  constexpr ControlId kChannel{1009};
  ASSERT_NE(m_rover->GetDataModem(), nullptr);
  // Set on the link before the dialog opens, so the options dialog has a value to show other than
  // its default.
  std::ignore = m_rover->GetDataModem()->SetFeatureChoice(enumRtkDataModemFeature::Channel, 5);
  surveyor.Expect(kSettings, [&] {
    surveyor.Choose(kPages, "Data link");
    Look("receiver_settings_radio");
    // The options dialog opens during the click below, so its script is queued inside the outer
    // one and ahead of that click.
    surveyor.Expect(kModemSettings, [&] {
      Look("radio_options");
      surveyor.Ok();
    });
    surveyor.Click(kRadioButton);
    EXPECT_EQ(surveyor.Text(kChannel), "5");
    surveyor.Ok();
  });
  EXPECT_EQ(Show(), rtkReceiverError::Ok);
  EXPECT_EQ(m_rover->m_radioSessions, 1);
  // Stored reads the file, so the settings in memory are written out first.
  ASSERT_TRUE(m_rover->GetHeaderIni()->Save());
  EXPECT_EQ(Stored("Data Modem1Channel"), "5");
  EXPECT_EQ(Stored("Data Modem1ChannelFreq"), "5");
  EXPECT_EQ(Stored("Data Modem1Sens"), "0");
}

TEST_F(SettingsScreens, WithoutTheReceiverTheRadioIsEditedOfflineAndNothingIsSent) {
  constexpr DialogId kSeacliffRadio{1031};
  constexpr ControlId kRadioButton{1132};
  // Without an answering port the button opens the Seacliff radio's own dialog here, not the
  // options dialog of the test before.
  m_rover->m_portFails = true;
  surveyor.ExpectMessage(kContinueOffline, DialogResult::Yes);
  surveyor.Expect(kSettings, [&] {
    surveyor.Choose(kPages, "Data link");
    surveyor.Expect(kSeacliffRadio, [&] {
      EXPECT_EQ(surveyor.Text(ControlId{1057}), "1") << "channel 1 until the radio can be read";
      Look("seacliff_radio");
      surveyor.Cancel();
    });
    surveyor.Click(kRadioButton);
    surveyor.Cancel();
  });
  EXPECT_EQ(Show(), rtkReceiverError::Failed);
  // No radio session may be started while working offline, even though the radio's dialog was
  // opened.
  EXPECT_EQ(m_rover->m_radioSessions, 0);
}

TEST_F(SettingsScreens, AnIpModemIsDefinedOnItsTabAndDeletingItLeavesNoLink) {
  constexpr DialogId kCommands{1039};
  constexpr DialogId kNamePrompt{1013};
  constexpr ControlId kNewModem{1135};
  constexpr ControlId kDeleteModem{1137};
  constexpr ControlId kConnect{1141};
  constexpr ControlId kName{1100};
  constexpr TextId kNameTaken{1224};
  // The definitions belong to the library and are shared between tests, so any loaded earlier are
  // dropped first.
  ReceiverLibrary().ExternalIpModems().UnloadExternalIpModems();
  auto office = std::make_unique<CExternalIpModem>();
  office->SetName("Office");
  // Not loaded yet, so kept for the run only, as the tab's own load then finds no file.
  std::ignore = ReceiverLibrary().ExternalIpModems().AddExternalIpModem(std::move(office));
  surveyor.Expect(kSettings, [&] {
    surveyor.ExpectMessage(kLinkChanged);
    surveyor.Choose(kSetupType, "Network Rover");
    surveyor.Choose(kPages, "Data link");
    surveyor.Choose(kModemType, "IP modem");
    EXPECT_EQ(surveyor.Text(kDefinition), "Office");
    // New asks for the commands first and then for a name, so both scripts are queued before the
    // one click.
    surveyor.Expect(kCommands, [&] {
      EXPECT_EQ(surveyor.Text(kConnect), "ATE0&D0DT") << "a new modem starts with the default commands";
      surveyor.Type(kConnect, "ATD*99#");
      surveyor.Ok();
    });
    surveyor.Expect(kNamePrompt, [&] {
      // Names are compared without regard to case, so "office" clashes with "Office". The prompt
      // stays open for another try.
      surveyor.Type(kName, "office");
      surveyor.ExpectMessage(kNameTaken);
      surveyor.Ok();
      // The spaces around the name are dropped, and the definition is listed as "Field".
      surveyor.Type(kName, " Field ");
      surveyor.Ok();
    });
    surveyor.Click(kNewModem);
    EXPECT_EQ(surveyor.Text(kDefinition), "Field");
    Look("receiver_settings_ip_modem");
    surveyor.ExpectMessage("Delete Field?", DialogResult::Yes);
    surveyor.Click(kDeleteModem);
    EXPECT_EQ(surveyor.Text(kDefinition), "Office") << "the first one left is chosen";
    // The tab shows "Office" as the choice, but deleting the modem in use does not hand the
    // receiver the next one.
    EXPECT_EQ(m_rover->GetDataModem(), nullptr) << "the receiver is left without a link";
    surveyor.Cancel();
  });
  EXPECT_EQ(Show(), rtkReceiverError::Failed);
  // Adding and deleting definitions changes the library at once. The dialog's Cancel does not
  // bring "Field" back.
  EXPECT_EQ(ReceiverLibrary().ExternalIpModems().FindExternalIpModem("Field"), nullptr);
  EXPECT_NE(ReceiverLibrary().ExternalIpModems().FindExternalIpModem("Office"), nullptr);
}

TEST_F(SettingsScreens, IpModemDefinitionsThatCannotBeSavedAreReportedAndStayListed) {
  constexpr DialogId kCommands{1039};
  constexpr DialogId kNamePrompt{1013};
  constexpr ControlId kNewModem{1135};
  constexpr ControlId kDeleteModem{1137};
  constexpr ControlId kName{1100};
  constexpr TextId kNotSaved{6165};
  ::test::WriteFile("HVNModem.ini", "[Office]\r\nModem Name=Office\r\nModem Type=14\r\n\r\n");
  // Makes the library forget its definitions, so that the tab has to read the file written above.
  ReceiverLibrary().ExternalIpModems().UnloadExternalIpModems();
  surveyor.Expect(kSettings, [&] {
    surveyor.ExpectMessage(kLinkChanged);
    surveyor.Choose(kSetupType, "Network Rover");
    surveyor.Choose(kPages, "Data link");
    surveyor.Choose(kModemType, "IP modem");
    ASSERT_EQ(surveyor.Text(kDefinition), "Office") << "read from the file";
    const QString path = CIniFile("HVNModem.ini").GetPath();
    // The file has been read by now. A folder of the same name makes every later save fail while
    // the definitions in memory stay usable.
    ASSERT_TRUE(QFile::remove(path) && QDir().mkpath(path)) << "a folder where the file should be";

    surveyor.Expect(kCommands, [&] { surveyor.Ok(); });
    surveyor.Expect(kNamePrompt, [&] {
      surveyor.Type(kName, "Field");
      surveyor.Ok();
    });
    // Comes up after the commands and the name were accepted, because saving is the last step of
    // adding.
    surveyor.ExpectMessage(kNotSaved);
    surveyor.Click(kNewModem);
    EXPECT_EQ(surveyor.Text(kDefinition), "Field") << "usable for this run";

    surveyor.ExpectMessage("Delete Office?", DialogResult::Yes);
    surveyor.Choose(kDefinition, "Office");
    // The messages are queued in the order they appear: first the question, then the failed save.
    // Choosing "Office" in between raises none.
    surveyor.ExpectMessage(kNotSaved);
    surveyor.Click(kDeleteModem);
    EXPECT_EQ(surveyor.Text(kDefinition), "Office") << "the file still holds it";
    surveyor.Cancel();
  });
  EXPECT_EQ(Show(), rtkReceiverError::Failed);
  // Both remain after the dialog has closed: "Office" because its deletion could not be saved,
  // "Field" because it was added for this run.
  EXPECT_NE(ReceiverLibrary().ExternalIpModems().FindExternalIpModem("Office"), nullptr);
  EXPECT_NE(ReceiverLibrary().ExternalIpModems().FindExternalIpModem("Field"), nullptr);
}

TEST_F(SettingsScreens, AReceiverThatTellsNothingOfItselfKeepsOnlyItsCutOff) {
  // Replaces the capabilities stored by the fixture's constructor, so the dialog is built for a
  // receiver that offers far less.
  m_rover->SetStoredCapabilities(0x400);
  surveyor.Expect(kSettings, [&] {
    EXPECT_TRUE(surveyor.IsVisible(kCutoff));
    EXPECT_TRUE(surveyor.IsVisible(ControlId{1185})) << "the turn-off button";
    EXPECT_FALSE(surveyor.IsVisible(kSetupType));
    EXPECT_FALSE(surveyor.IsVisible(kFormat));
    surveyor.Cancel();
  });
  EXPECT_EQ(Show(), rtkReceiverError::Failed);
}

TEST_F(SettingsScreens, TheAddReceiverWizardGivesANewLinkItsDefaultLine) {
  // A line stored for the network link, which the wizard does not take over.
  const QString section = CInstHeader::SectionName("Rover");
  // Both values differ from the receiver's defaults, 9600 against 115200 and port 0 against 2, so
  // the checks can tell which source was used.
  m_rover->GetHeaderIni()->WriteInt(section, "Data Modem19Baud", 9600);
  m_rover->GetHeaderIni()->WriteInt(section, "Data Modem19Port", 0);
  // Only queues the script; the dialog opens with the Show that follows the call.
  const auto chooseNetwork = [&] {
    surveyor.Expect(kSettings, [&] {
      surveyor.Choose(kPages, "Data link");
      surveyor.Choose(kModemType, "Network");
      surveyor.Ok();
    });
  };
  chooseNetwork();
  EXPECT_EQ(Show(), rtkReceiverError::Ok);
  EXPECT_EQ(m_rover->GetModemBaudRate(), 9600) << "outside the wizard the stored line is kept";

  // Goes back to the radio and saves it, so that choosing "Network" in the wizard is again a
  // change of link.
  std::ignore = m_rover->ChangeCurrentModem(kRadio);
  m_rover->SaveCurrentDataModem(kRadio);
  surveyor.Expect(kSettings, [&] {
    // The wizard uses a general title, where the dialog for an existing receiver shows the
    // receiver's name.
    EXPECT_EQ(surveyor.Title(), "Receiver settings");
    surveyor.Choose(kPages, "Data link");
    surveyor.Choose(kModemType, "Network");
    surveyor.Ok();
  });
  bool changed = false;
  // The second argument says that the wizard is calling. The link then takes its line from
  // GetModemCommDefaults and passes over the stored 9600 and port 0.
  EXPECT_EQ(rtkShowUserSettings(m_handle, true, UserSettingsPage::Survey, changed), rtkReceiverError::Ok);
  EXPECT_FALSE(changed) << "a wizard's settings are new, not changed";
  EXPECT_EQ(m_rover->GetModemBaudRate(), SettingsReceiver::kNetworkBaudRate);
  EXPECT_EQ(m_rover->GetModemPort(), SettingsReceiver::kNetworkPort);
}

TEST_F(SettingsScreens, TheLibrarysNoticesGoToTheOpenDialogAndMarkTheSettingsChanged) {
  surveyor.Expect(kSettings, [&] {
    // The notice is posted, not delivered directly, so Settle lets it arrive while the dialog is
    // still open. Cancelling at once could close the dialog first.
    PostAutoMessage(ReceiverEvent::NewStatus);
    ::test::Surveyor::Settle();
    surveyor.Cancel();
  });
  EXPECT_EQ(Show(), rtkReceiverError::Failed);
  EXPECT_TRUE(m_changed) << "told even though the dialog was cancelled";
}

TEST(BaudControl, ListsTheStandardRatesBetweenItsLimits) {
  ::test::Surveyor surveyor;
  CRtkBaudControl control;
  control.SetMinimum(1200);
  control.SetMaximum(460800);
  control.FillRates();
  QStringList rates;
  for (int index = 0; index < control.GetCount(); ++index) rates << control.GetLBText(index);
  // The lower limit is itself listed. The upper limit of 460800 adds nothing beyond 115200, the
  // highest rate in the list.
  EXPECT_THAT(rates, ElementsAre("1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"));
  control.SelectBaud(7200);
  // 7200 lies between 4800 and 9600, but neither neighbour is taken.
  EXPECT_EQ(control.GetBaud(), 1200) << "a rate not listed selects the first";
  control.SelectBaud(57600);
  EXPECT_EQ(control.GetBaud(), 57600);
  control.ResetContent();
  // With an empty list nothing is selected, and GetBaud falls back to 4800.
  EXPECT_EQ(control.GetBaud(), 4800);
}

TEST(IpModemCommands, TheDefaultsAreOneTapAwayAndUnchangedCommandsLeaveTheModem) {
  ::test::Surveyor surveyor;
  CExternalIpModem modem;
  // Opened on an existing modem the box stays empty, unlike the New button of the IP modem tab,
  // which starts with the defaults. OK must not slip them in.
  CIpModemSettingsDlg unchanged(modem, false);
  EXPECT_EQ(surveyor.Run(unchanged,
                         [&] {
                           EXPECT_EQ(surveyor.Text(ControlId{1141}), "");
                           surveyor.Ok();
                         }),
            DialogResult::Ok);
  EXPECT_EQ(modem.GetConnectString(), "");

  CIpModemSettingsDlg restored(modem, false);
  surveyor.Run(restored, [&] {
    // This button fills in the default commands. They reach the modem at OK, the one for hanging
    // up included.
    surveyor.Click(ControlId{1207});
    EXPECT_EQ(surveyor.Text(ControlId{1141}), "ATE0&D0DT");
    surveyor.Picture("ip_modem_commands");
    surveyor.Ok();
  });
  // The dialog works on the caller's modem, so the result is read from the same object after Run
  // has returned.
  EXPECT_EQ(modem.GetConnectString(), "ATE0&D0DT");
  EXPECT_EQ(modem.GetDisconnectString(), "ATH0");
}

}  // namespace
}  // namespace rtk::test

namespace rtk::test {
namespace {

using SimulatedReceiverSettings = ReceiverLibraryTest;

// Goes through the library's public functions alone, from choosing the default receiver to reading
// it back after a restart.
TEST_F(SimulatedReceiverSettings, TheSimulatedReceiverIsSetUpAsABaseOnItsLinkAndKeepsIt) {
  const ReceiverHandle demo = rtkSetActiveInstrument(rtkGetDefaultInstrumentName());
  ASSERT_NE(demo, nullptr);
  ::test::Surveyor surveyor;
  surveyor.Expect(kSettings, [&] {
    // The simulated receiver offers no "Network Rover", unlike the test receiver above.
    EXPECT_THAT(surveyor.Entries(kSetupType), ElementsAre("Rover", "Base"));
    surveyor.Choose(kSetupType, "Base");
    surveyor.Type(kCutoff, "12");
    surveyor.Choose(kPages, "Data link");
    EXPECT_EQ(surveyor.Text(kModemType), LoadResourceString(TextId{15241}));
    surveyor.Ok();
  });
  bool changed = false;
  EXPECT_EQ(rtkShowUserSettings(demo, false, UserSettingsPage::Survey, changed), rtkReceiverError::Ok);
  EXPECT_TRUE(changed);

  Restart();
  // The restart loads the library anew, so the receiver is fetched again and the old handle is not
  // used any more. What is read now comes from the stored settings.
  const ReceiverHandle again = rtkSetActiveInstrument(rtkGetDefaultInstrumentName());
  EXPECT_EQ(rtkGetSetupType(again), rtkSetupType::Base);
  EXPECT_EQ(rtkGetElevationCutoffAngle(again), 12);
  EXPECT_EQ(Stored(rtkGetDefaultInstrumentName(), "Current Data Modem"), "0");
}

}  // namespace
}  // namespace rtk::test

namespace rtk::test {
namespace {

using Ov4ReceiverSettings = ReceiverLibraryTest;

// The expected pages follow from the model alone, as the receiver never answers in this test.
TEST_F(Ov4ReceiverSettings, AnOv80IsSetUpWithoutTheReceiverOnThePagesOfItsFeatures) {
  ASSERT_TRUE(Add("Office", COrvalisPrecisionBrand::kBrand, /*model=*/9));
  const ReceiverHandle ov80 = rtkSetActiveInstrument("Office");
  ASSERT_NE(ov80, nullptr);
  ::test::Surveyor surveyor;
  // The question comes before the settings dialog, and Yes is what lets the dialog open.
  surveyor.ExpectMessage(kContinueOffline, DialogResult::Yes);
  surveyor.Expect(kSettings, [&] {
    // Without the receiver its own options are not offered; its resets are the family's.
    EXPECT_THAT(surveyor.Entries(kPages),
                ElementsAre("Survey", "Data link", "Alerts", "Anti-theft", "Backup link", "Reset"));
    for (const QString page : {"Alerts", "Anti-theft"}) {
      surveyor.Choose(kPages, page);
      for (const auto& [size, suffix] : {std::pair{QSize(480, 560), "_small"}, std::pair{QSize(900, 700), ""}}) {
        surveyor.Resize(size);
        EXPECT_THAT(surveyor.MissingTexts(), IsEmpty());
        // The page name goes into the picture's name in lower case, such as
        // "ov80_settings_anti-theft_small".
        surveyor.Picture("ov80_settings_" + page.toLower() + suffix);
      }
    }
    surveyor.Cancel();
  });
  bool changed = false;
  EXPECT_EQ(rtkShowUserSettings(ov80, false, UserSettingsPage::Survey, changed), rtkReceiverError::Failed);
}

using MakersReceiverSettings = ReceiverLibraryTest;

TEST_F(MakersReceiverSettings, TheDataLinkPageOfAMeridia25OffersItsBoardsRoverLinks) {
  constexpr ControlId kLinkTypes{1043};
  constexpr int kExternalRadio = 37;
  constexpr int kRoversDefault = 23;
  // Called before the receiver is added, so that it is created with the links of its board.
  JoinBoardFamilies();
  ASSERT_TRUE(Add("Field", COrvalisPrecisionBrand::kBrand, /*Meridia 25*/ 0));
  const ReceiverHandle meridia = rtkSetActiveInstrument("Field");
  ASSERT_NE(meridia, nullptr);
  // The list of links depends on the setup, so the receiver is made a rover before the dialog
  // opens.
  rtkSetSetupType(meridia, rtkSetupType::Rover);
  // The handle is a pointer to the receiver itself. This lets the script look at the current link
  // while the dialog is still open.
  const auto* receiver = static_cast<const CRtkReceiver*>(meridia);
  ::test::Surveyor surveyor;
  surveyor.ExpectMessage(kContinueOffline, DialogResult::Yes);
  surveyor.Expect(kSettings, [&] {
    surveyor.Choose(kPages, "Data link");
    EXPECT_THAT(surveyor.Entries(kLinkTypes),
                ElementsAre("No data modem", "Internal radio", "Receiver's internal radio", "External radio",
                            "Network connection", "External IP modem with caster", "Cellular modem (AT commands)"))
        << "the rover's links of the board, without its static-address base";
    surveyor.Choose(kLinkTypes, "External radio");
    EXPECT_EQ(receiver->GetCurrentModemType(), kExternalRadio) << "the link chosen is the receiver's at once";
    for (const auto& [size, suffix] : {std::pair{QSize(480, 560), "_small"}, std::pair{QSize(900, 700), ""}}) {
      surveyor.Resize(size);
      EXPECT_THAT(surveyor.MissingTexts(), IsEmpty());
      // Both parts are plain character pointers, which cannot be added, so the first is made a
      // QString.
      surveyor.Picture(QString("meridia25_data_link") + suffix);
    }
    surveyor.Cancel();
  });
  bool changed = false;
  EXPECT_EQ(rtkShowUserSettings(meridia, false, UserSettingsPage::Survey, changed), rtkReceiverError::Failed);
  EXPECT_EQ(receiver->GetCurrentModemType(), kRoversDefault) << "Cancel puts the link back";
}

}  // namespace
}  // namespace rtk::test
