/*
 * Drives the list of registered receivers through the library's own functions and checks it in two
 * places: the names held in memory and the keys stored in the registration file. Restart shuts the
 * library down and starts it again, so what is still there afterwards came from the file. A test
 * that supplies a registration file of its own shuts the library down, writes the file and then
 * starts the library, since the file is read at the start. Every list of names expected here ends
 * with the simulated receiver, whatever was added, renamed or deleted before.
 */
#include "platform/system/registry.h"

#include <QDir>
#include <QFile>

#include "framework/bluetooth/known_devices.h"
#include "framework/settings/ini_file.h"
#include "framework/ui/controls/combo_box.h"
#include "rtk/drivers/demo/demo_receiver.h"
#include "rtk/technologies/orvalis_precision_brand.h"
#include "support/rtk/test_receiver.h"
#include "support/surveyor.h"

namespace rtk::test {
namespace {

using testing::ElementsAre;

const QString kDefault = "Simulated Receiver";

using Registry = ReceiverLibraryTest;

TEST_F(Registry, AFreshStartHasTheSimulatedReceiverAndWritesVersion2) {
  EXPECT_EQ(rtkGetDefaultInstrumentName(), kDefault);
  EXPECT_THAT(RegisteredNames(), ElementsAre(kDefault));
  // Index -1 stands for the simulated receiver, and user receivers count from 0. With none
  // registered, both -2 and 1 are out of range and give null.
  EXPECT_EQ(rtkGetInstrumentHeader(-1), rtkGetInstrumentHeader(kDefault));
  EXPECT_EQ(rtkGetInstrumentHeader(-2), nullptr);
  EXPECT_EQ(rtkGetInstrumentHeader(1), nullptr);
  EXPECT_EQ(rtkGetNumberOfUserInstruments(), -1);
  EXPECT_EQ(Stored(kDefault, "SerialNumber"), "5555555555");
  EXPECT_EQ(Stored(kDefault, "DeviceCapabilities"), "7");
  EXPECT_EQ(Stored(kDefault, "Brand"), "0");
  CIniFile file("Receivers.ini");
  ASSERT_TRUE(file.Open());
  // The fallback of 0 makes a missing version fail here instead of passing for version 2.
  EXPECT_EQ(file.GetInt("FileVersion", "Version", 0), 2);

  // Registering it again changes nothing and succeeds.
  EXPECT_TRUE(Add(kDefault, CDemoReceiver::kBrand, 0));
  EXPECT_THAT(RegisteredNames(), ElementsAre(kDefault));
}

TEST_F(Registry, NamesIgnoreCaseAndKeepTheDefaultLast) {
  // Added out of order, so that the sorted list below cannot come from the order of the calls.
  ASSERT_TRUE(Add("b") && Add("A") && Add("c"));
  EXPECT_THAT(RegisteredNames(), ElementsAre("A", "b", "c", kDefault));
  EXPECT_FALSE(Add("B"));
  // The brand is known here but has no model 4; the next line names a brand that cannot be created
  // at all.
  EXPECT_FALSE(Add("bad model", TestReceiver::kBrand, 4));
  EXPECT_FALSE(Add("no driver", 5));
  // The name becomes part of a section heading in brackets in the ini file, where a bracket of its
  // own would end the heading early.
  EXPECT_FALSE(Add("[broken]"));
  // A name is also invalid when it is taken: "c" is registered, and case does not tell the two
  // apart.
  EXPECT_FALSE(rtkIsValidInstrumentName("C"));
  EXPECT_FALSE(rtkIsValidInstrumentName("x]y"));
  EXPECT_EQ(rtkGetInstrumentIndex("C"), 2);

  // The new name moves the receiver behind "c", so a rename has to sort the list again. The
  // deletion after it finds "b" by "B".
  ASSERT_TRUE(rtkChangeRegisteredInstrumentName("A", "d"));
  ASSERT_TRUE(rtkDeleteRegisteredInstrument("B"));
  EXPECT_THAT(RegisteredNames(), ElementsAre("c", "d", kDefault));

  Restart();
  EXPECT_THAT(RegisteredNames(), ElementsAre("c", "d", kDefault));
  // The rename must take the old section away, or the next start would read the receiver under
  // both names. "(missing)" is what the helper answers for a key that is not there.
  EXPECT_EQ(Stored("A", "Name"), "(missing)");
  // The serial number still carries the old name, which shows that the stored values moved along
  // and were not made anew.
  EXPECT_EQ(Stored("d", "SerialNumber"), "A-serial");
}

TEST_F(Registry, ARegistrationFileThatCannotBeWrittenRefusesChangesAndKeepsWhatItHolds) {
  ASSERT_TRUE(Add("Kept") && Add("Spare"));
  const QString path = CIniFile("Receivers.ini").GetPath();
  // A folder at the path of the file makes each save fail, without any need to change access
  // rights.
  ASSERT_TRUE(QFile::remove(path) && QDir().mkpath(path)) << "a folder where the file should be";

  EXPECT_FALSE(Add("New")) << "a receiver the file does not keep would be gone at the next start";
  EXPECT_FALSE(rtkChangeRegisteredInstrumentName("Kept", "Renamed"));
  EXPECT_FALSE(rtkDeleteRegisteredInstrument("Spare"));
  EXPECT_THAT(RegisteredNames(), ElementsAre("Kept", "Spare", kDefault));
  // A rename concerns both the list and the name that the header itself holds, so both are checked
  // for the old name.
  EXPECT_EQ(rtkGetRegisteredInstrumentHeader("Kept")->GetUserAssignedName(), "Kept");

  // Once the file can be written again, the next save writes the list as it is shown.
  ASSERT_TRUE(QDir(path).removeRecursively());
  ASSERT_TRUE(Add("New"));
  // Kept and Spare were lost with the file removed above. That they return shows that saving New
  // wrote the whole list and not just the new section.
  Restart();
  EXPECT_THAT(RegisteredNames(), ElementsAre("Kept", "New", "Spare", kDefault));
  EXPECT_EQ(Stored("Renamed", "Name"), "(missing)");
}

TEST_F(Registry, AnOldFileIsUpgradedAndStrayEntriesAreSkipped) {
  rtkShutdownRtkDll();
  const QByteArray section = "Brand=50\nModel=1\nType=3\nComPort=1\nBaudRate=9600\nParity=0\n\n";
  ::test::WriteFile("Receivers.ini", "[UserInstrument\\Kept]\nName=Kept\n" + section);
  rtkInitializeDLL();
  // The entry is complete, but the file has no FileVersion section, and its receiver is not taken
  // over.
  EXPECT_THAT(RegisteredNames(), ElementsAre(kDefault));

  rtkShutdownRtkDll();
  ::test::WriteFile("Receivers.ini",
                    "[FileVersion]\nVersion=1\n\n"
                    "[UserInstrument\\The NMEA Receiver]\nName=The NMEA Receiver\n" +
                        section + "[UserInstrument\\NMEA Receiver]\nName=NMEA Receiver\n" + section +
                        "[UserInstrument\\Pretender]\nName=Pretender\nBrand=0\nModel=0\nType=3\n");
  rtkInitializeDLL();
  // The upgrade drops "The" from the first name, which then clashes with the second entry, so one
  // of the two gets a 2 at its end. Pretender claims brand 0, which belongs to the simulated
  // receiver, and is skipped.
  EXPECT_THAT(RegisteredNames(), ElementsAre("NMEA Receiver", "NMEA Receiver2", kDefault));
  // The section heading and the Name key inside it must both carry the new name.
  EXPECT_EQ(Stored("NMEA Receiver2", "Name"), "NMEA Receiver2");
}

// A receiver's stored line values that no port can have are taken as their defaults, as an instrument's are.
TEST_F(Registry, AReceiversLineValueThatNoPortCanHaveFallsBackToItsDefault) {
  rtkShutdownRtkDll();
  ::test::WriteFile("Receivers.ini",
                    "[FileVersion]\nVersion=2\n\n[UserInstrument\\Rover]\nName=Rover\nBrand=50\nModel=1\nType=3\n"
                    "ComPort=-4\nBaudRate=-9600\nParity=9\n\n");
  rtkInitializeDLL();
  const auto* rover = rtkGetRegisteredInstrumentHeader("Rover");
  ASSERT_NE(rover, nullptr);
  // Port -4 becomes 1, baud rate -9600 becomes 9600 and parity 9 becomes None. The receiver itself
  // stays registered.
  EXPECT_EQ(rover->GetConnection(), (Connection{1, 9600, Parity::None}));
}

// Receivers of the brands that the program has no driver for stay registered with their settings, across a restart,
// but are neither connected nor offered for a new receiver.
TEST_F(Registry, ReceiversOfBrandsWithoutADriverAreKeptWithTheirSettings) {
  rtkShutdownRtkDll();
  // Builds one complete section. The first arg() fills each %1 at once, so the name also lands in
  // the serial number: Quill gets Quill-1. The blank line at the end lets sections be joined with
  // a plus.
  const auto entry = [](const char* name, int brand, int model) {
    return QString(
               "[UserInstrument\\%1]\nName=%1\nBrand=%2\nModel=%3\nType=3\nComPort=4\nBaudRate=38400\n"
               "Parity=0\nSerialNumber=%1-1\nCutoff=15\n\n")
        .arg(name)
        .arg(brand)
        .arg(model)
        .toLatin1();
  };
  ::test::WriteFile("Receivers.ini", "[FileVersion]\nVersion=2\n\n" + entry("Gannet", 1, 5) + entry("Quill", 2, 4) +
                                         entry("Hiper", 3, 7) + entry("Propak", 6, 0) + entry("BadQuill", 2, 3));
  rtkInitializeDLL();
  EXPECT_THAT(RegisteredNames(), ElementsAre("Gannet", "Hiper", "Propak", "Quill", kDefault))
      << "a Ventrix receiver of another model than 4 is not one";
  // Such a receiver can still be made active and asked for its stored settings; the refusal comes
  // when its port is to be opened.
  ReceiverHandle quill = rtkSetActiveInstrument("Quill");
  ASSERT_NE(quill, nullptr);
  EXPECT_EQ(rtkGetElevationCutoffAngle(quill), 15);
  EXPECT_EQ(rtkGetSerialNumber(quill), "Quill-1");
  ::test::Surveyor surveyor;
  // Has to be announced before the call, because the message appears while rtkOpenCom runs.
  surveyor.ExpectMessage("Ventrix 4 cannot be connected");
  EXPECT_EQ(rtkOpenCom(quill), rtkReceiverError::PortNotOpened);
  EXPECT_EQ(Stored("Quill", "Cutoff"), "15") << "the settings are written back as they were";

  framework::CCustomComboBox brands;
  rtkLoadComboBoxWithBrand(&brands, false);
  QStringList offered;
  for (int row = 0; row < brands.GetCount(); ++row) offered.append(brands.GetLBText(row));
  EXPECT_FALSE(offered.contains("Ventrix")) << offered.join(", ").toStdString();
  // Without this check an empty list would pass the one above, which merely looks for a name that
  // must be absent.
  EXPECT_FALSE(offered.isEmpty());
}

TEST_F(Registry, ABrandJoinedInPlaceOfTheLibrarysOwnGivesItsDriverBackWhenItLeaves) {
  constexpr int kMeridia25 = 0;
  JoinReceiverBrand(COrvalisPrecisionBrand::kBrand,
                    [](int, const QString& name) { return std::make_unique<TestReceiver>(name); });
  Restart();
  EXPECT_FALSE(Add("Stand-in", COrvalisPrecisionBrand::kBrand, kMeridia25)) << "the stand-in has no such model";

  LeaveReceiverBrand(COrvalisPrecisionBrand::kBrand);
  // The library is restarted after the brand joins and again after it leaves, so that each Add
  // works with the brands as they stand at that moment.
  Restart();
  ASSERT_TRUE(Add("Meridia", COrvalisPrecisionBrand::kBrand, kMeridia25));
  EXPECT_NE(dynamic_cast<COrvalisPrecisionBrand*>(rtkGetInstrumentHeader("Meridia")), nullptr);
}

TEST_F(Registry, OneReceiverIsActiveAtATime) {
  ASSERT_TRUE(Add("A") && Add("B"));
  ASSERT_NE(rtkSetActiveInstrument("A"), nullptr);
  // Found without regard to case, while the active name is reported below as it was registered.
  // Making B active also puts A back to merely registered.
  ASSERT_NE(rtkSetActiveInstrument("b"), nullptr);
  EXPECT_EQ(rtkGetActiveInstrumentName(), "B");
  EXPECT_EQ(rtkGetInstrumentHeader("A")->GetActive(), InstStates::Registered);
  EXPECT_EQ(rtkGetInstrumentHeader("B")->GetActive(), InstStates::Active);
  EXPECT_EQ(Stored("B", "State"), "2");
  EXPECT_EQ(rtkGetInstrument(""), rtkGetInstrument("B"));
  // By name, a receiver that is not the active one is refused. A null handle, at the end of this
  // test, counts as success because there is nothing to deactivate.
  EXPECT_FALSE(rtkDeactivateInstrument("A"));
  EXPECT_TRUE(rtkDeactivateInstrument(rtkGetInstrument("B")));
  EXPECT_EQ(rtkGetInstrument(""), nullptr);
  EXPECT_EQ(Stored("B", "State"), "0");
  EXPECT_TRUE(rtkDeactivateInstrument(ReceiverHandle{}));
}

TEST_F(Registry, DeletingTheActiveReceiverLeavesNoneActive) {
  ASSERT_TRUE(Add("A"));
  ASSERT_NE(rtkSetActiveInstrument("A"), nullptr);
  // Deleting the active receiver is allowed, but the library must forget it as the active one too,
  // or later lookups would reach an object that is gone.
  ASSERT_TRUE(rtkDeleteRegisteredInstrument("A"));
  EXPECT_EQ(rtkGetInstrument(""), nullptr);
  EXPECT_EQ(rtkGetActiveInstrumentName(), "");
  EXPECT_TRUE(rtkDetachAllInstruments());
}

TEST_F(Registry, AnEditThatFailsChangesNothing) {
  ASSERT_TRUE(Add("A"));
  ASSERT_NE(rtkSetActiveInstrument("A"), nullptr);
  // Port 2 differs from the present port 1, so that a block applied in part before its refusal
  // would show in the last check.
  CRxSettingsBlock block{.m_name = "A", .m_brand = 5, .m_model = 1, .m_port = 2, .m_baudRate = 9600};
  EXPECT_FALSE(rtkEditRegisteredInstrument(block));
  block.m_brand = TestReceiver::kBrand;
  // The brand now has a driver, but no model 9, so this refusal comes from the second possible
  // cause.
  block.m_model = 9;
  EXPECT_FALSE(rtkEditRegisteredInstrument(block));
  EXPECT_EQ(rtkGetActiveInstrumentName(), "A");
  EXPECT_EQ(Find("A")->GetComPort(), 1);
}

TEST_F(Registry, AnEditReopensTheActivePortOnlyWhenTheLinkChanges) {
  ASSERT_TRUE(Add("A"));
  ASSERT_EQ(rtkOpenCom(rtkSetActiveInstrument("A")), rtkReceiverError::Ok);
  // The counters are read through this pointer after both edits. That works because an edit that
  // stays with the same brand keeps the receiver object.
  TestReceiver* receiver = Find("A");
  CRxSettingsBlock block{
      .m_name = "A", .m_brand = TestReceiver::kBrand, .m_model = 2, .m_port = 1, .m_baudRate = 19200};
  ASSERT_TRUE(rtkEditRegisteredInstrument(block));
  // The port is still 1, so the line stays open although other settings were sent.
  EXPECT_EQ(receiver->m_closed, 0);
  block.m_port = 3;
  ASSERT_TRUE(rtkEditRegisteredInstrument(block));
  // Moving from port 1 to 3 closes the line once and opens it for the second time, the first
  // having been rtkOpenCom.
  EXPECT_EQ(receiver->m_closed, 1);
  EXPECT_EQ(receiver->m_opened, 2);
  EXPECT_TRUE(receiver->PortIsOpen());
  EXPECT_EQ(Stored("A", "ComPort"), "3");
  EXPECT_EQ(Stored("A", "Model"), "2");
}

TEST_F(Registry, ReceiversMoveBetweenDataCollectors) {
  ASSERT_TRUE(Add("A") && Add("B", TestReceiver::kBrand, 1, kBluetoothPort));
  QStringList names;
  ASSERT_TRUE(rtkGetInstrumentListForExport(names));
  // The simulated receiver is not offered for export.
  EXPECT_THAT(names, ElementsAre("A", "B"));
  const QString path = ::test::WriteFile("export.ini", {});
  ASSERT_TRUE(rtkExportInstruments(path, names));
  EXPECT_FALSE(rtkExportInstruments(path, {"missing"}));
  // Exported again after the refused call, so that the import below starts from a complete file
  // whatever that call did to it.
  ASSERT_TRUE(rtkExportInstruments(path, names));

  // The names must be free before the import, since one that is registered is refused.
  ASSERT_TRUE(rtkDeleteRegisteredInstrument("A") && rtkDeleteRegisteredInstrument("B"));
  ASSERT_TRUE(rtkGetInstrumentListForImport(path, names));
  EXPECT_THAT(names, ElementsAre("A", "B"));
  // The two lists are matched by position: A keeps its name and B comes in as Beta. Lists of
  // different lengths are refused at the end of this test.
  ASSERT_TRUE(rtkImportInstruments(path, {"A", "B"}, {"A", "Beta"}));
  EXPECT_THAT(RegisteredNames(), ElementsAre("A", "Beta", kDefault));
  EXPECT_EQ(Find("Beta")->GetComPort(), kBluetoothPort);
  // A name that exists is refused.
  EXPECT_FALSE(rtkImportInstruments(path, {"A"}, {"a"}));
  EXPECT_FALSE(rtkImportInstruments(path, {"A"}, {"x", "y"}));
}

TEST_F(Registry, AnImportThatCannotRegisterLeavesNoSection) {
  const QString path = ::test::WriteFile(
      "import.ini",
      "[FileVersion]\nVersion=2\n\n[UserInstrument\\Odd]\nName=Odd\nBrand=50\nModel=9\nType=3\nComPort=1\n"
      "BaudRate=9600\nParity=0\nBluetoothPin=\nDeviceCapabilities=0\nSerialNumber=1\n");
  QStringList names;
  ASSERT_TRUE(rtkGetInstrumentListForImport(path, names));
  // The list for import shows a profile whose model does not exist. It is the import itself that
  // checks the model and refuses it.
  EXPECT_THAT(names, ElementsAre("Odd"));
  EXPECT_FALSE(rtkImportInstruments(path, {"Odd"}, {"Odd"}));
  // A section left behind would be read again at the next start, although the surveyor was told
  // that the import failed.
  EXPECT_EQ(Stored("Odd", "Name"), "(missing)");
  EXPECT_THAT(RegisteredNames(), ElementsAre(kDefault));
}

// A file of a sound profile and one that cannot be registered, a model that the brand has not or a section cut short:
// the sound one was imported while the surveyor was told that the profiles could not be, and the list did not show
// it. The import checks every profile first, and takes all or none.
TEST_F(Registry, AnImportOfProfilesOfWhichOneCannotRegisterTakesNone) {
  // Ends with a blank line so that another section can follow. It comes first in the file and in
  // the lists below, so an import that registered profiles one by one would already have taken it.
  const QByteArray good =
      "[UserInstrument\\Good]\nName=Good\nBrand=50\nModel=1\nType=3\nComPort=1\nBaudRate=9600\nParity=0\n"
      "BluetoothPin=\nDeviceCapabilities=0\nSerialNumber=1\n\n";
  const std::pair<const char*, QByteArray> others[] = {
      {"a model of no receiver",
       "[UserInstrument\\Odd]\nName=Odd\nBrand=50\nModel=9\nType=3\nComPort=1\nBaudRate=9600\nParity=0\n"
       "BluetoothPin=\nDeviceCapabilities=0\nSerialNumber=1\n"},
      {"a section cut short", "[UserInstrument\\Odd]\nName=Odd\nBrand=50\nModel=1\nType=3\nComPort=1\n"},
  };
  // The first partner has all its keys but a model that the brand lacks; the second has a model
  // that exists but stops before the baud rate. Both rounds expect an untouched list, so the
  // second starts as the first did.
  for (const auto& [what, other] : others) {
    SCOPED_TRACE(what);
    const QString path = ::test::WriteFile("import.ini", "[FileVersion]\nVersion=2\n\n" + good + other);
    EXPECT_FALSE(rtkImportInstruments(path, {"Good", "Odd"}, {"Good", "Odd"}));
    EXPECT_THAT(RegisteredNames(), ElementsAre(kDefault));
    EXPECT_EQ(Stored("Good", "Name"), "(missing)");
    EXPECT_EQ(Stored("Odd", "Name"), "(missing)");
  }
}

TEST_F(Registry, AnImportedBluetoothReceiversDeviceBecomesKnownUnlessItIsAlready) {
  ASSERT_TRUE(
      framework::StoreKnownBluetoothDevice({.name = "Old name", .address = 0x00A0F5B6C7D9, .serialPortChannel = 2}));
  // Starts with a line break because it is appended straight to a BluetoothPin value, which it has
  // to end.
  const QByteArray rest =
      "\nModel=1\nType=3\nComPort=99\nBaudRate=9600\nParity=0\nDeviceCapabilities=0\nSerialNumber=1\n\n";
  const QString path =
      ::test::WriteFile("import.ini",
                        "[FileVersion]\nVersion=2\n\n"
                        "[UserInstrument\\Rover]\nName=Rover\nBrand=50\nBluetoothPin=Rover (00A0F5B6C7D8):1" +
                            rest + "[UserInstrument\\Base]\nName=Base\nBrand=50\nBluetoothPin=Base (00A0F5B6C7D9):1" +
                            rest + "[UserInstrument\\Cable]\nName=Cable\nBrand=50\nBluetoothPin=" + rest);
  ASSERT_TRUE(rtkImportInstruments(path, {"Rover", "Base", "Cable"}, {"Rover", "Base", "Cable"}));

  framework::CBluetoothDeviceList devices;
  ASSERT_TRUE(framework::LoadKnownBluetoothDevices(devices));
  std::vector<std::pair<QString, int>> known;
  for (const framework::CBluetoothDevice& device : devices) known.emplace_back(device.name, device.serialPortChannel);
  // Rover's address is new and is stored with channel 1 from its profile. Base's address is known
  // already, so the stored name and channel 2 stand, and Cable has no address to add. The order of
  // the devices is left open.
  EXPECT_THAT(known, testing::UnorderedElementsAre(std::pair<QString, int>("Rover", 1),
                                                   std::pair<QString, int>("Old name", 2)));
}

TEST_F(Registry, BluetoothReceiversAreFoundByTheAddressInParentheses) {
  ASSERT_TRUE(Add("A", TestReceiver::kBrand, 1, kBluetoothPort) && Add("B", TestReceiver::kBrand, 1, kBluetoothPort) &&
              Add("C", TestReceiver::kBrand, 1, 1));
  Find("A")->SetBluetoothAddress("Rover (00:11:22:AA:BB:CC)");
  Find("B")->SetBluetoothAddress("Base (00:11:22:33:44:55)");
  // The same address as A, but this receiver is on port 1 and not on Bluetooth, so the search must
  // pass it over.
  Find("C")->SetBluetoothAddress("Rover (00:11:22:AA:BB:CC)");
  QList<ReceiverHandle> found;
  // Written in small letters where A has capitals, so the addresses have to be compared without
  // regard to case.
  rtkGetInstrumentsUsingBluetoothAddress("Rover (00:11:22:aa:bb:cc)", found);
  EXPECT_THAT(found, ElementsAre(rtkGetInstrument("A")));
}

TEST_F(Registry, NullHandlesAnswerAtOnce) {
  CRtkPositionOutputData position;
  CAntenna antenna;
  unsigned mask = 0;
  EXPECT_EQ(rtkReturnGpsPosition(nullptr, position), rtkReceiverError::NoReceiver);
  EXPECT_EQ(rtkOpenCom(nullptr), rtkReceiverError::NoReceiver);
  EXPECT_EQ(rtkGetAsyncUpdateMode(nullptr, mask), rtkReceiverError::NoReceiver);
  EXPECT_EQ(rtkSetReceiverAntenna(nullptr, antenna), rtkReceiverError::NoReceiver);
  // The height is returned directly, with no room for an error code, so -1.0 reports the missing
  // receiver.
  EXPECT_EQ(rtkGetGpsAntennaHt(nullptr), -1.0);
  EXPECT_FALSE(rtkIsAsyncUpdateThreadRunning(nullptr));
}

TEST_F(Registry, AReceiverThatDoesNotAnswerIsClosedAgain) {
  ASSERT_TRUE(Add("A"));
  TestReceiver* receiver = Find("A");
  receiver->m_answer = rtkReceiverError::BadReply;
  // The port opens but the receiver gives no usable answer. The port must then be closed again, or
  // it would stay taken by a receiver that was never identified.
  EXPECT_EQ(rtkOpenCom(receiver), rtkReceiverError::NoIdentity);
  EXPECT_FALSE(receiver->PortIsOpen());
  // Now the port itself fails, and the error tells this apart from a receiver that does not answer
  // on an open port.
  receiver->m_portFails = true;
  CRtkReceiverInfo info;
  EXPECT_EQ(rtkGetReceiverInfo(receiver, info), rtkReceiverError::PortNotOpened);
}

TEST_F(Registry, AMisspeltRegistrationFileIsRenamedOnlyWhereTheRightOneIsMissing) {
  const QByteArray misspelt =
      "[FileVersion]\nVersion=2\n\n[UserInstrument\\Old]\nName=Old\nBrand=50\nModel=1\n"
      "Type=3\nComPort=1\nBaudRate=9600\nParity=0\nBluetoothPin=\nDeviceCapabilities=0\n"
      "SerialNumber=O\n";
  rtkShutdownRtkDll();
  const QString right = CIniFile("Receivers.ini").GetPath();
  // The fixture's own start has already written the right file, which would otherwise be preferred
  // to the misspelt one.
  ASSERT_TRUE(QFile::remove(right));
  const QString wrong = ::test::WriteFile("Recievers.ini", misspelt);
  rtkInitializeDLL();
  EXPECT_THAT(RegisteredNames(), ElementsAre("Old", kDefault));
  EXPECT_FALSE(QFile::exists(wrong));

  // With both there, the right one is used and the other left as it is.
  rtkShutdownRtkDll();
  QByteArray other = misspelt;
  // Changes the name in the heading and in the Name key alike, so that the registered name tells
  // which of the two files was read.
  other.replace("Old", "Other");
  ::test::WriteFile("Recievers.ini", other);
  rtkInitializeDLL();
  EXPECT_THAT(RegisteredNames(), ElementsAre("Old", kDefault));
  EXPECT_EQ(::test::ReadFile(wrong), other);

  // A misspelt file that cannot take the right name is used where it is, rather than an empty list.
  rtkShutdownRtkDll();
  // The folder blocks the rename, and there is no right file to read either.
  ASSERT_TRUE(QFile::remove(right) && QDir().mkpath(right)) << "a folder where the file should be";
  rtkInitializeDLL();
  EXPECT_THAT(RegisteredNames(), ElementsAre("Other", kDefault));
  ASSERT_TRUE(Add("New"));
  EXPECT_TRUE(::test::ReadFile(wrong).contains("[UserInstrument\\New]")) << "and is saved where it is";
}

TEST_F(Registry, AReceiversBluetoothPinIsKeptSealedAcrossStartsAndEdits) {
  rtkShutdownRtkDll();
  ::test::WriteFile("Receivers.ini",
                    "[FileVersion]\nVersion=2\n\n[UserInstrument\\Rover]\nName=Rover\nBrand=50\nModel=1\nType=3\n"
                    "ComPort=99\nBaudRate=9600\nParity=0\nBluetoothPin=(00:11:22:33:44:55)\n"
                    "BluetoothRealPin=4321\nDeviceCapabilities=0\nSerialNumber=R1\n");
  rtkInitializeDLL();
  // Looks the receiver up anew on each call, because a restart and a change of driver both replace
  // the object, and a pointer kept from before would dangle.
  const auto pin = [] {
    const CInstHeader* rover = rtkGetInstrumentHeader("Rover");
    return rover ? rover->GetBluetoothPin() : "(none)";
  };
  EXPECT_EQ(pin(), "4321");
  // A PIN that stands in the file as plain text is accepted when it is read, but must not remain
  // so once the file is written.
  EXPECT_NE(Stored("Rover", "BluetoothRealPin"), "4321") << "written back sealed";
  Restart();
  EXPECT_EQ(pin(), "4321");

  // A new driver for the receiver takes the PIN over.
  ASSERT_TRUE(rtkEditRegisteredInstrument({.m_name = "Rover",
                                           .m_brand = 8,
                                           .m_model = 0,
                                           .m_type = InstType::GnssReceiver,
                                           .m_port = 99,
                                           .m_baudRate = 9600,
                                           .m_bluetoothAddress = "(00:11:22:33:44:55)"}));
  EXPECT_EQ(rtkGetInstrumentHeader("Rover")->GetInstBrand(), 8);
  // The edit replaces the driver of brand 50 by that of brand 8, and its settings block names no
  // PIN, so the value has to come from the old receiver object.
  EXPECT_EQ(pin(), "4321");
  Restart();
  EXPECT_EQ(pin(), "4321");
}

/// The system's GPS multiplexer, switched on or off, with or without a device behind it.
void SetGpsMultiplexer(std::optional<std::int64_t> enabled, std::optional<std::int64_t> index) {
  platform::Registry& machine = platform::Registry::Machine();
  const QString key = R"(System\CurrentControlSet\GPS Intermediate Driver)";
  // An empty optional writes nothing, so a missing value can be tested apart from a 0. It does not
  // remove an earlier value either. A failed ASSERT leaves just this helper, not the test that
  // called it.
  if (enabled) ASSERT_TRUE(machine.Set(key, "IsEnabled", *enabled));
  if (index) ASSERT_TRUE(machine.Set(key + R"(\Multiplexer\ActiveDevice)", "Index", *index));
}

TEST_F(Registry, AFirstStartOffersAReceiverOnThePortOfTheGpsMultiplexer) {
  rtkShutdownRtkDll();
  // A first start means that there is no registration file. Whether there was one to remove does
  // not matter, so the result is dropped.
  std::ignore = QFile::remove(CIniFile("Receivers.ini").GetPath());
  SetGpsMultiplexer(1, 7);
  rtkInitializeDLL();
  EXPECT_THAT(RegisteredNames(), ElementsAre("NMEA Receiver", kDefault));
  const CInstHeader* nmea = rtkGetInstrumentHeader("NMEA Receiver");
  ASSERT_NE(nmea, nullptr);
  EXPECT_EQ(nmea->GetInstBrand(), 8);
  // The index of the multiplexer's active device serves as the port number.
  EXPECT_EQ(nmea->GetComPort(), 7);
  EXPECT_EQ(Stored("NMEA Receiver", "SerialNumber"), "0000000000");
  EXPECT_EQ(Stored("NMEA Receiver", "DeviceCapabilities"), "0");

  // Once the file holds receivers, the surveyor's choice stands.
  ASSERT_TRUE(rtkDeleteRegisteredInstrument("NMEA Receiver"));
  // The multiplexer is still switched on with a device behind it, so it is the existing file that
  // keeps the receiver from being offered again.
  Restart();
  EXPECT_THAT(RegisteredNames(), ElementsAre(kDefault));
}

TEST_F(Registry, NoReceiverIsOfferedWithoutAWorkingGpsMultiplexer) {
  struct Case {
    std::optional<std::int64_t> enabled;
    std::optional<std::int64_t> index;
  };
  // Switched off, no device index, no switch value, a negative index, and a switch value other
  // than 1. Each case spoils one of the two values and leaves the other usable or absent.
  for (const Case& multiplexer : {Case{0, 7}, Case{1, {}}, Case{{}, 7}, Case{1, -1}, Case{-1, 7}}) {
    SCOPED_TRACE(testing::Message() << multiplexer.enabled.value_or(99) << " " << multiplexer.index.value_or(99));
    rtkShutdownRtkDll();
    // The round before left a registration file, and with one present no receiver would be offered
    // whatever the multiplexer says.
    std::ignore = QFile::remove(CIniFile("Receivers.ini").GetPath());
    // Clears the values of the round before. Otherwise the second case, which sets no index, would
    // still find the 7 of the first and have a working multiplexer.
    std::ignore = platform::Registry::Machine().DeleteKey("System");
    SetGpsMultiplexer(multiplexer.enabled, multiplexer.index);
    rtkInitializeDLL();
    EXPECT_THAT(RegisteredNames(), ElementsAre(kDefault));
  }
}

TEST_F(Registry, TheActiveReceiversProfileIsWrittenAndReadBack) {
  CHVNRTKApp& library = ReceiverLibrary();
  EXPECT_EQ(library.GetActiveReceiverProfile().m_port, 1);
  // Without an active receiver there is nothing to keep.
  library.WriteActiveReceiverProfile();
  EXPECT_FALSE(platform::Registry::User().HasKey(R"(Software\Halvor Data Systems\HvnRtk)"));

  ASSERT_TRUE(Add("A"));
  ASSERT_NE(rtkSetActiveInstrument("A"), nullptr);
  const QString section = R"(Software\Halvor Data Systems\HvnRtk\UserInstrument\A)";
  platform::Registry& profile = platform::Registry::User();
  // Brand and model are stored as text and the port as a number, which is also how they are read
  // back at the end.
  ASSERT_TRUE(profile.Set(section, "Brand", QString("50")) && profile.Set(section, "Model", QString("1")) &&
              profile.Set(section, "Port", std::int64_t{4}));
  library.ReadActiveReceiverProfile();
  EXPECT_EQ(library.GetActiveReceiverProfile().m_port, 4);
  EXPECT_EQ(library.GetActiveReceiverProfile().m_brand, "50");
  EXPECT_EQ(library.GetActiveReceiverProfile().m_model, "1");

  // With the section deleted, the values found below can come from nothing but the write, which
  // takes them from the profile that the library read into memory.
  ASSERT_TRUE(profile.DeleteKey(section));
  library.WriteActiveReceiverProfile();
  EXPECT_EQ(profile.GetNumber(section, "Port"), 4);
  EXPECT_EQ(profile.GetText(section, "Brand"), "50");
  EXPECT_EQ(profile.GetText(section, "Model"), "1");
}

}  // namespace
}  // namespace rtk::test
