/*
 * Drives the Orvalis brand against a simulated OV4 board and compares the sentences the board
 * receives. The board answers queries from a table that a test can change, refuse or extend at any
 * point, and it records each command. Take returns the commands since the last call and empties
 * the record, so tests call it before a step to discard earlier traffic and after it to compare.
 * Most tests call the receiver object directly; the last two go through the library's handles and
 * dialogs, with a scripted surveyor as the user.
 */
#include <QTest>

#include "framework/ui/controls/info_bar.h"
#include "framework/ui/controls/info_bar_control.h"
#include "rtk/records/survey_settings.h"
#include "rtk/rtk.h"
#include "rtk/technologies/orvalis_precision_brand.h"
#include "rtk/technologies/ov4/ov4_technology.h"
#include "rtk/ui/alerts.h"
#include "support/rtk/markon_board.h"
#include "support/rtk/test_receiver.h"
#include "support/surveyor.h"

namespace rtk::test {
namespace {

// The board and the receiver must use the same port number to reach each other.
constexpr int kPort = 6;
// These are the brand's own model indexes, as SetModel takes them and GetInstModel returns them;
// they are separate from the TechnologyModel values.
constexpr int kOv80Model = 9;
constexpr int kOv60Model = 10;

constexpr DialogId kSettings{1000};
constexpr DialogId kContactEditor{21333};
constexpr ControlId kPages{1001};
constexpr ControlId kContactList{1213};
constexpr ControlId kProtectionOn{1242};
constexpr ControlId kLevel{1217};
constexpr ControlId kAddress{1126};
constexpr ControlId kAlerts{1226};

/// An OV4 board on the wire, as the maker's brand reaches it.
class Ov4Board : public MarkonBoard {
 public:
  // The default table describes an unprotected receiver: anti-theft off and lock state 0, so a
  // connection needs no password. The model is named in both RID and RCP,OWN, and a test that
  // changes the model by RCP,OWN alone still gets the new one.
  explicit Ov4Board(const QString& model) : MarkonBoard(kPort) {
    SetReply("RID", "$PVTXR,RID," + model + ",0,S120,KSFO,0,OV0001");
    SetReply("RCP,OWN", "$PVTXR,RCP,OWN," + model);
    SetReply("ATH", "$PVTXR,ATH,OFF");
    SetReply("LCK", "$PVTXR,LCK,0");
    SetReply("MDM", "$PVTXR,MDM,internet,,,,AUT,1");
    // Each directory has one used and one empty slot. Mail slots are numbered from 0 and telephone
    // slots from 5, and the two digits behind an address are its membership of the alert list and
    // of the second list.
    SetReply("EML,DIR", "$PVTXR,EML,DIR,0,office@example.com,1,0\r\n$PVTXR,EML,DIR,1,,0,0");
    SetReply("PHN,DIR", "$PVTXR,PHN,DIR,5,+441234567890,1,1\r\n$PVTXR,PHN,DIR,6,,0,0");
  }

  /// The commands sent since the last look, without their "$PVTXS," or "$PVTXQ,".
  QStringList Take() {
    // Both prefixes are seven characters long, so "$PVTXS,ATH,ON" becomes "ATH,ON" and a query
    // looks the same as a command.
    QStringList bodies;
    for (const QString& command : Commands()) bodies.append(command.mid(7));
    ClearCommands();
    return bodies;
  }
};

class Ov4Test : public ReceiverLibraryTest {
 protected:
  Ov4Test() : m_receiver("Office", kOv80Model) {
    JoinBoardFamilies();
    m_receiver.SetModel(kOv80Model);
    m_receiver.SetComPort(kPort);
  }
  // The port is closed while m_board still exists. A test may have closed it already, so the
  // result does not matter.
  ~Ov4Test() override { std::ignore = m_receiver.CloseCom(); }

  void Connect() {
    ASSERT_EQ(m_receiver.OpenPort(false), rtkReceiverError::Ok);
    CRtkReceiverInfo info;
    ASSERT_EQ(m_receiver.GetReceiverInfo(info), rtkReceiverError::Ok);
    // The sentences of opening and identifying are dropped, so a later Take starts with the test's
    // own commands.
    std::ignore = m_board.Take();
  }

  Ov4Board m_board{"OV80"};
  COrvalisPrecisionBrand m_receiver;
};

TEST_F(Ov4Test, TheBrandConnectsAnOv4AndTakesTheModelItsBoardNames) {
  struct Case {
    const char* board;
    TechnologyModel model;
    int index;
  };
  for (const Case& test :
       {Case{"OV80", TechnologyModel::OV80, kOv80Model}, Case{"OV60", TechnologyModel::OV60, kOv60Model}}) {
    SCOPED_TRACE(test.board);
    m_board.SetReply("RCP,OWN", QString("$PVTXR,RCP,OWN,") + test.board);
    // Each round starts from the OV80 index, so the OV60 round shows that the board's answer moves
    // the index from 9 to 10.
    m_receiver.SetModel(kOv80Model);
    ASSERT_EQ(m_receiver.OpenPort(false), rtkReceiverError::Ok) << "the brand opens the port of an OV4";
    CRtkReceiverInfo info;
    ASSERT_EQ(m_receiver.GetReceiverInfo(info), rtkReceiverError::Ok);
    EXPECT_EQ(info.m_serialNumber, "OV0001");
    ASSERT_NE(m_receiver.GetTechnology(), nullptr);
    EXPECT_EQ(m_receiver.GetTechnology()->GetModelNumber(), test.model);
    EXPECT_EQ(m_receiver.GetInstModel(), test.index);
    EXPECT_NE(m_receiver.GetCaps(rtkReceiverCaps::Alerts), 0U);
    EXPECT_TRUE(m_board.Take().contains("NME,POS,B,ON,0.2")) << "its positions are streamed as the family's are";
    // The port must be free again before the next round opens it.
    ASSERT_EQ(m_receiver.CloseCom(), rtkReceiverError::Ok);
  }
}

TEST_F(Ov4Test, AnOv4StartsAsBaseAndAsRoverOnItsOwnCellModemThroughTheBrand) {
  Connect();
  m_board.SetFollowUp("MDM,INI", "$PVTXR,MDM,INI,OK");
  // This sentence is put together from the link text, link value, user and password set further
  // down, so the two places must change together.
  m_board.SetFollowUp("NTR,MTP,", "$PVTXR,NTR,OK");
  const QString caster = "NTR,PAR,caster.example,2101,surveyor,pass";
  struct Case {
    rtkSetupType setupType;
    const char* mode;
    QStringList link;
  };
  // Both rounds use the same settings, the base's mount point included. Only the base may announce
  // it with NTR,SRV; the rover must stop after the caster's parameters.
  for (const Case& test : {Case{rtkSetupType::NetworkBase, "CPD,MOD,BAS,0", {"MDM,INI", caster, "NTR,SRV,BASE1"}},
                           Case{rtkSetupType::NetworkRover, "CPD,MOD,ROV", {"MDM,INI", caster}}}) {
    SCOPED_TRACE(test.mode);
    m_receiver.SetSetupType(test.setupType);
    // The modem is chosen before the settings are written, and after the setup type it is chosen
    // for.
    ASSERT_EQ(m_receiver.ChangeCurrentModem(COV4Technology::kInternalGprsModem), rtkReceiverError::Ok);
    CSurveySettingsBlock settings;
    settings.m_setupType = test.setupType;
    settings.m_correctionFormat = CorrectionFormat::Rtcm30;
    settings.m_linkText = "caster.example";
    settings.m_linkValue = 2101;
    settings.m_casterUser = "surveyor";
    settings.m_casterPassword = "pass";
    settings.m_baseNetworkMode = 1;
    settings.m_casterBaseMountPoint = "BASE1";
    ASSERT_EQ(m_receiver.SetSurveySettings(settings), rtkReceiverError::Ok);
    // Commands caused by the preparation are discarded, so that those compared below come from
    // ReceiverSet.
    std::ignore = m_board.Take();
    CRtkInputData input;
    input.m_collectionAntenna.m_measuredHeight = 1.5;
    input.m_baseAntenna.m_measuredHeight = 2;
    input.m_basePosition = {0.8, 0.2, 100};
    CRtkPositionOutputData position;
    const bool base = test.setupType == rtkSetupType::NetworkBase;
    ASSERT_EQ(m_receiver.ReceiverSet(base ? rtkReceiverMode::Base : rtkReceiverMode::Rover, input, position),
              rtkReceiverError::Ok);
    const QStringList commands = m_board.Take();
    EXPECT_TRUE(commands.contains(test.mode));
    if (base) EXPECT_TRUE(commands.contains("BAS,E,RT3")) << "the corrections leave on the internal link's port";
    QStringList heard;
    // Only the modem start and the caster sentences are compared in order. The other commands of
    // the setup may change without failing this part.
    for (const QString& command : commands) {
      if (command.startsWith("MDM,INI") || command.startsWith("NTR,")) heard.append(command);
    }
    EXPECT_EQ(heard, test.link);
    // The modem is hung up at the end of each round, so the next setup type starts its link
    // afresh.
    EXPECT_EQ(m_receiver.HangUpCurrentModem(RTKMODEM_SELECTION::Primary), rtkReceiverError::Ok);
  }
}

TEST_F(Ov4Test, ContactsAreGivenFreeSlotsTestedAndDeletedOnTheBoard) {
  Connect();
  std::vector<CAlertsContact> contacts;
  ASSERT_EQ(m_receiver.GetAlertsContacts(contacts), rtkReceiverError::Ok);
  // The four are mail slots 0 and 1 followed by telephone slots 5 and 6, so contacts[2] is the
  // telephone number in slot 5.
  ASSERT_EQ(contacts.size(), 4U) << "empty slots are listed as empty contacts, which the page leaves out";
  EXPECT_EQ(contacts[0],
            (CAlertsContact{
                .m_slot = 0, .m_type = ContactType::Email, .m_address = "office@example.com", .m_onAlertList = true}));
  EXPECT_EQ(contacts[2].m_type, ContactType::Sms);
  EXPECT_TRUE(contacts[2].m_onSecondList);
  EXPECT_TRUE(contacts[1].IsEmpty());
  std::ignore = m_board.Take();

  // No slot is named, which makes this a new contact. Saving reads the directory of its type,
  // takes the first slot without an address, writes the number and then sets the two list flags,
  // here 0 and 1.
  const CAlertsContact crew{.m_type = ContactType::Sms, .m_address = "+447700900123", .m_onSecondList = true};
  ASSERT_EQ(m_receiver.SaveAlertsContact(crew), rtkReceiverError::Ok);
  EXPECT_EQ(m_board.Take(), QStringList({"PHN,DIR", "PHN,DIR,6,+447700900123", "ALR,DIR,6,0,1"}))
      << "the first free slot of the telephone numbers";

  // All five mail slots are taken here, so there is none to give out. The attempt ends after
  // reading the directory, with a refusal and no write.
  m_board.SetReply("EML,DIR",
                   "$PVTXR,EML,DIR,0,a@x,0,0\r\n$PVTXR,EML,DIR,1,b@x,0,0\r\n$PVTXR,EML,DIR,2,c@x,0,0\r\n"
                   "$PVTXR,EML,DIR,3,d@x,0,0\r\n$PVTXR,EML,DIR,4,e@x,0,0");
  EXPECT_EQ(m_receiver.SaveAlertsContact({.m_type = ContactType::Email, .m_address = "f@x"}),
            rtkReceiverError::CommandRefused);
  EXPECT_EQ(m_board.Take(), QStringList({"EML,DIR"})) << "a full directory is said so, and nothing is written";
  // The slot is given, so no directory has to be read, and the address is rejected before anything
  // is sent.
  EXPECT_EQ(m_receiver.SaveAlertsContact({.m_slot = 0, .m_type = ContactType::Email, .m_address = "a,b@x"}),
            rtkReceiverError::Failed);
  EXPECT_EQ(m_board.Take(), QStringList()) << "a comma would split the sentence";

  const CAlertsContact office = contacts[0];
  m_board.SetFollowUp("EML,TST,0", "$PVTXR,EML,TST,0,OK");
  EXPECT_EQ(m_receiver.TestAlertContact(office), rtkReceiverError::Ok);
  // The second follow-up replaces the first for the same command, so the same contact is now
  // reported as failed.
  m_board.SetFollowUp("EML,TST,0", "$PVTXR,EML,TST,0,FAIL");
  EXPECT_EQ(m_receiver.TestAlertContact(office), rtkReceiverError::Failed) << "the receiver could not send it";
  m_board.SetFollowUp("SMS,TST,5", "$PVTXR,SMS,TST,5,OK");
  EXPECT_EQ(m_receiver.TestAlertContact(contacts[2]), rtkReceiverError::Ok);
  std::ignore = m_board.Take();

  ASSERT_EQ(m_receiver.DeleteAlertContact(office), rtkReceiverError::Ok);
  // Deleting writes an empty address into the slot and then clears both flags, so a contact later
  // stored there does not inherit them.
  EXPECT_EQ(m_board.Take(), QStringList({"EML,DIR,0,", "ALR,DIR,0,0,0"}));
}

TEST_F(Ov4Test, TheMailAccountIsReadAndWrittenAndATextThatWouldSplitItIsNeverSent) {
  Connect();
  // The account comes as pairs of key and value. The password field is empty in the reply, and it
  // is read as an empty text.
  m_board.SetReply("EML,PAR", "$PVTXR,EML,PAR,SMT,smtp.example.com,PRT,587,USR,crew,PWD,,SND,rover@example.com");
  CEmailSettings account;
  ASSERT_EQ(m_receiver.GetEmailSettings(account), rtkReceiverError::Ok);
  EXPECT_EQ(account.m_smtpServer, "smtp.example.com");
  EXPECT_EQ(account.m_port, 587);
  EXPECT_EQ(account.m_userName, "crew");
  EXPECT_EQ(account.m_password, "");
  EXPECT_EQ(account.m_sender, "rover@example.com");
  // A port that is no number, or none a network address has, refuses the reply and leaves the account as it was.
  for (const char* port : {"many", "-1", "65536", "99999"}) {
    // The server name stands before the bad port and differs from the stored one. Since the
    // account keeps the old name, the whole reply must be checked before any field is copied.
    // 65536 is the first value past the highest port, 65535.
    m_board.SetReply("EML,PAR", QStringLiteral("$PVTXR,EML,PAR,SMT,smtp.example.net,PRT,%1").arg(port));
    EXPECT_EQ(m_receiver.GetEmailSettings(account), rtkReceiverError::BadReply) << port;
    EXPECT_EQ(account.m_port, 587);
    EXPECT_EQ(account.m_smtpServer, "smtp.example.com");
  }
  std::ignore = m_board.Take();

  // The password was read as empty, so it has to be filled in before the account is written back.
  account.m_password = "s3cret";
  ASSERT_EQ(m_receiver.SetEmailSettings(account), rtkReceiverError::Ok);
  EXPECT_EQ(m_board.Take(),
            QStringList({"EML,PAR,SMT,smtp.example.com,PRT,587,USR,crew,PWD,s3cret,SND,rover@example.com"}));
  // A star ends the fields of a sentence and starts its checksum, so this password is refused
  // before sending.
  account.m_password = "a*b";
  EXPECT_EQ(m_receiver.SetEmailSettings(account), rtkReceiverError::Failed);
  EXPECT_EQ(m_board.Take(), QStringList());
}

TEST_F(Ov4Test, AntiTheftAndTheLockAreSwitchedByTheStateTheBoardReports) {
  Connect();
  bool on = false;
  for (const auto& [reply, expected] : {std::pair{"ON", true}, {"ALM", true}, {"OFF", false}}) {
    m_board.SetReply("ATH", QString("$PVTXR,ATH,") + reply);
    ASSERT_EQ(m_receiver.GetAntiTheftStatus(on), rtkReceiverError::Ok) << reply;
    EXPECT_EQ(on, expected) << reply << ": an alarm counts as on";
  }
  // The refusal matches the bare query alone: the password change further down, "ATH,PWD,Secret2",
  // still succeeds.
  m_board.Refuse("ATH,PWD");
  QString password;
  EXPECT_EQ(m_receiver.GetAntiTheftPassword(password), rtkReceiverError::PasswordNotAvailable);
  // With an empty password the command ends after ON, without a trailing comma.
  ASSERT_EQ(m_receiver.EnableAntiTheft({}), rtkReceiverError::Ok);
  ASSERT_EQ(m_receiver.DisableAntiTheft("Secret1"), rtkReceiverError::Ok);
  ASSERT_EQ(m_receiver.ChangeAntiTheftPassword("Secret2"), rtkReceiverError::Ok);
  ASSERT_EQ(m_receiver.TestAntiTheft(), rtkReceiverError::Ok);
  // The first three entries are the queries of the loop above, one for each state; the refused
  // password query follows, then one command for each call.
  EXPECT_EQ(m_board.Take(),
            QStringList({"ATH", "ATH", "ATH", "ATH,PWD", "ATH,ON", "ATH,OFF,Secret1", "ATH,PWD,Secret2", "ATH,TST"}));

  struct Move {
    int from;
    int to;
    const char* command;
  };
  // Moving between states 0 and 1 switches the protection itself with LCK,MOD, while moving
  // between 1 and 2 locks or unlocks a receiver that is already protected. The command therefore
  // depends on the state being left as well as on the target.
  for (const Move& move : {Move{0, 1, "LCK,MOD,ON,Secret2"}, Move{1, 0, "LCK,MOD,OFF,Secret2"},
                           Move{1, 2, "LCK,ON,Secret2"}, Move{2, 1, "LCK,OFF,Secret2"}}) {
    m_board.SetReply("LCK", QStringLiteral("$PVTXR,LCK,%1").arg(move.from));
    RTK_PASSWORD_PROTECTION_STATE state{};
    ASSERT_EQ(m_receiver.GetPasswordProtectionState(state), rtkReceiverError::Ok);
    EXPECT_EQ(static_cast<int>(state), move.from);
    EXPECT_EQ(m_receiver.SetPasswordProtection("Secret2", static_cast<RTK_PASSWORD_PROTECTION_STATE>(move.to)),
              rtkReceiverError::Ok);
    // The first LCK comes from reading the state above. The second comes from
    // SetPasswordProtection, which asks the board again instead of relying on an earlier answer.
    EXPECT_EQ(m_board.Take(), QStringList({"LCK", "LCK", move.command})) << move.from << " to " << move.to;
  }
}

using Ov4Connection = ReceiverLibraryTest;

// The connection fails at identification at first, because the board refuses RID. The library then
// finds the reason in the ATH and LCK answers and shows the dialog that fits it.
TEST_F(Ov4Connection, AProtectedReceiverIsConnectedOnceTheSurveyorUnlocksIt) {
  constexpr DialogId kAntiTheftDialog{1071};
  constexpr DialogId kPasswordDialog{21338};
  constexpr ControlId kPassword{1209};
  constexpr ControlId kYes{1236};
  struct Case {
    const char* name;
    const char* antiTheft;
    const char* lock;
    DialogId dialog;
    const char* unlock;
  };
  JoinBoardFamilies();
  ASSERT_TRUE(Add("Office", COrvalisPrecisionBrand::kBrand, kOv80Model, kPort));
  const ReceiverHandle office = rtkSetActiveInstrument("Office");
  for (const Case& test : {Case{"alarm", "$PVTXR,ATH,ALM", "$PVTXR,LCK,0", kAntiTheftDialog, "ATH,OFF,Secret1"},
                           Case{"lock", "$PVTXR,ATH,OFF", "$PVTXR,LCK,2", kPasswordDialog, "LCK,OFF,Secret1"}}) {
    SCOPED_TRACE(test.name);
    Ov4Board board("OV80");
    board.SetReply("ATH", test.antiTheft);
    board.SetReply("LCK", test.lock);
    board.Refuse("RID");
    ::test::Surveyor surveyor;
    // The script is registered before rtkOpenCom, because the dialog opens inside that call and
    // the call returns only after it is closed.
    surveyor.Expect(test.dialog, [&] {
      surveyor.Type(kPassword, "Secret1");
      // The board must accept RID before Yes is clicked, since the receiver is identified again
      // after the unlock command.
      board.Allow("RID");
      surveyor.Click(kYes);
    });
    EXPECT_EQ(rtkOpenCom(office), rtkReceiverError::Ok) << "a protected receiver says why it is not identified";
    EXPECT_TRUE(board.Take().contains(test.unlock));
    // The handle is closed while this round's board still exists; the next round builds a new one
    // on the same port.
    rtkCloseCom(office);
  }
}

using Ov4AlertsPage = ReceiverLibraryTest;

TEST_F(Ov4AlertsPage, TheSurveyorListsTheBoardsContactsAndAddsOneThatGoesToTheBoardAtOnce) {
  JoinBoardFamilies();
  Ov4Board board("OV80");
  ASSERT_TRUE(Add("Office", COrvalisPrecisionBrand::kBrand, kOv80Model, kPort));
  const ReceiverHandle office = rtkSetActiveInstrument("Office");
  ASSERT_NE(office, nullptr);
  ::test::Surveyor surveyor;
  // This script runs inside rtkShowUserSettings below, while the settings dialog is open.
  surveyor.Expect(kSettings, [&] {
    surveyor.Choose(kPages, "Alerts");
    auto* list = dynamic_cast<CContactsControl*>(surveyor.Find(kContactList));
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(surveyor.IsVisible(kProtectionOn));
    // The board lists four slots, but two have no address and are left out: 2 contacts + 1 row =
    // 3.
    ASSERT_EQ(list->GetBarCount(), 3) << "the two stored contacts and the new-contact row";
    std::ignore = board.Take();
    surveyor.Expect(kContactEditor, [&] {
      surveyor.Type(kAddress, "crew@example.com");
      surveyor.Check(kAlerts);
      surveyor.Ok();
      // The reply changes only after OK. Saving reads the directory first and must still find slot
      // 1 empty; the reading after it must find the new contact there.
      board.SetReply("EML,DIR", "$PVTXR,EML,DIR,0,office@example.com,1,0\r\n$PVTXR,EML,DIR,1,crew@example.com,1,0");
    });
    // The last bar is the new-contact row, and a click on it opens the editor scripted above.
    QTest::mouseClick(list->GetBarAt(list->GetBarCount() - 1), Qt::LeftButton);
    ::test::Surveyor::Settle();
    EXPECT_EQ(list->GetBarCount(), 4) << "the list is read again from the board";
    // The first three commands are those of the save. The queries that fill the list again come
    // after them and are not compared.
    EXPECT_EQ(board.Take().mid(0, 3), QStringList({"EML,DIR", "EML,DIR,1,crew@example.com", "ALR,DIR,1,1,0"}));
    surveyor.Choose(kLevel, "All events");
    surveyor.Ok();
  });
  bool changed = false;
  EXPECT_EQ(rtkShowUserSettings(office, false, UserSettingsPage::Survey, changed), rtkReceiverError::Ok);
  // The level differs from the contacts: it is sent when the settings are accepted, and it is also
  // stored with the receiver as the same number.
  EXPECT_TRUE(board.Take().contains("ALR,LVL,2")) << "the level goes to the board at the settings' OK";
  EXPECT_EQ(Stored("Office", "AlertLevel"), "2");
}

}  // namespace
}  // namespace rtk::test
