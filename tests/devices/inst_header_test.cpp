/*
 * Checks how an instrument header describes itself, goes to and from a binary profile, and keeps
 * its connection in an ini section. Each test builds its own header, so defaults such as the name
 * "Init" hold until a setter or a successful load changes them. The profile tests share one
 * 40-byte head, which serves both as input and as the expected output. The ini tests go through
 * Connection::Load, which replaces bad line values and gives back the PIN in the clear.
 */
#include "devices/inst_header.h"

#include "framework/settings/ini_file.h"
#include "platform/files/home.h"
#include "support/test_kit.h"

namespace devices {
namespace {

struct NamedHeader : CInstHeader {
  QString GetInstBrandName() const override { return "Acme"; }
  QString GetInstModelName() const override { return "T1"; }
};

// Version 3, a total station, "A", brand 5, model 2, COM3 at 4800 baud with even parity, no Bluetooth address.
const QByteArray kProfileHead =
    QByteArray::fromHex("03000000 01000000 02000000 4100 05000000 02000000 03000000 c0120000 02000000 00 01000000 00");

TEST(InstHeader, DescribesItselfByTypeAndConnection) {
  NamedHeader header;
  // Without a type the description stays empty, although brand and model already have names.
  EXPECT_EQ(header.Describe(), "");

  header.SetType(InstType::Level);
  header.SetUserAssignedName("Mine");
  header.SetConnection({3, 1200, Parity::Odd});
  EXPECT_EQ(header.Describe(), "Level: Acme T1 [Mine], COM3, 1200 baud, odd parity");
  // The baud rate and parity set above drop out of the text once the port is Bluetooth.
  header.SetComPort(kBluetoothPort);
  EXPECT_EQ(header.Describe(), "Level: Acme T1 [Mine], Bluetooth");
}

TEST(InstHeader, ReadsAndWritesTheHeadOfAProfileAndPointsBehindIt) {
  CInstHeader header;
  // The result is the offset just behind the head: 40 bytes are read and the driver's block is
  // left alone.
  EXPECT_EQ(header.LoadInstHeaderFromFile(test::WriteFile("in.bin", kProfileHead + "the driver's block")), 40u);
  EXPECT_EQ(header.GetUserAssignedName(), "A");
  EXPECT_EQ(header.GetInstBrand(), 5);
  EXPECT_EQ(header.GetConnection(), (Connection{3, 4800, Parity::Even}));

  // The PIN has no place in the profile, so the bytes written still equal the head that was read.
  header.SetBluetoothPin("1234");
  EXPECT_EQ(header.SaveInstHeaderToFile(HomePath("out.bin")), 40u);
  EXPECT_EQ(test::ReadFile("out.bin"), kProfileHead);

  header.SetUserAssignedName(QString(264, 'x'));
  EXPECT_FALSE(header.SaveInstHeaderToFile(HomePath("long.bin"))) << "it could not be read back";
}

TEST(InstHeader, ADamagedProfileChangesNothing) {
  const auto patched = [](qsizetype offset, const char* hex) {
    return QByteArray(kProfileHead).replace(offset, 4, QByteArray::fromHex(hex)) + QByteArray(400, '\0');
  };
  // Offset 8 holds the name's length with its ending zero, 2 for "A". The patches try 0 and 0x0109
  // = 265, which is what 264 letters would need. The 400 zero bytes behind the head make sure that
  // 265 is refused for its size and not because the file ends.
  for (const QByteArray& bytes : {patched(0, "02000000"), patched(8, "00000000"), patched(8, "09010000"),
                                  patched(35, "ffffffff"), kProfileHead.chopped(1)}) {
    CInstHeader header;
    EXPECT_FALSE(header.LoadInstHeaderFromFile(test::WriteFile("in.bin", bytes)));
    EXPECT_EQ(header.GetUserAssignedName(), "Init");
    EXPECT_EQ(header.GetType(), InstType::Unknown);
  }
}

// A stored line value that no port can have is replaced by its default, where a negative baud rate left the port at
// whatever speed it had, and a parity of 9 or -1 was set as it stood; what any port may have is kept.
TEST(InstHeader, AStoredLineValueThatNoPortCanHaveFallsBackToItsDefault) {
  struct Case {
    const char* stored;
    Connection read;
  };
  // The defaults are port 1, 9600 baud and no parity. 1e9 is read up to the "e" and gives 1, a
  // rate that is kept.
  const Case cases[] = {
      {"ComPort=3\nBaudRate=4800\nParity=2", {3, 4800, Parity::Even}},
      {"ComPort=99\nBaudRate=115200\nParity=4", {kBluetoothPort, 115200, Parity::Space}},
      {"ComPort=0\nBaudRate=1e9\nParity=0", {kNoPort, 1, Parity::None}},  // the lenient read stands
      {"ComPort=-3\nBaudRate=-9600\nParity=9", {1, 9600, Parity::None}},
      {"ComPort=257\nBaudRate=0\nParity=-1", {1, 9600, Parity::None}},
  };
  for (const Case& test : cases) {
    CIniFile file;
    ASSERT_TRUE(file.Open(
        test::WriteFile("Instruments.ini", QByteArray("[UserInstrument\\TS]\nName=TS\n") + test.stored + "\n\n")));
    EXPECT_EQ(Connection::Load(file, "UserInstrument\\TS"), test.read) << test.stored;
    file.Close();
  }
}

TEST(InstHeader, KeepsThePinSealedInItsSection) {
  CInstHeader header;
  // Saving fails until SetHeaderIni has supplied a file.
  EXPECT_FALSE(header.SaveInstHeader());

  CIniFile file;
  const Connection link{kBluetoothPort, 9600, Parity::None, "TS (0012A1B2C3D4)", "pin-7531"};
  header.SetHeaderIni(&file);
  header.SetConnection(link);
  ASSERT_TRUE(header.SaveInstHeader());

  // The key BluetoothPin holds the address; the PIN itself is under BluetoothRealPin, in a form
  // that does not show its text.
  EXPECT_EQ(file.GetString("UserInstrument\\Init", "BluetoothPin"), link.m_bluetoothAddress);
  EXPECT_FALSE(file.GetString("UserInstrument\\Init", "BluetoothRealPin")->contains("pin-7531"));
  EXPECT_EQ(Connection::Load(file, "UserInstrument\\Init"), link);
}

}  // namespace
}  // namespace devices
