/*
 * Exercises how a receiver's settings are given defaults, held in memory, written to the ini file
 * and read back, and what the library reports about receivers and brands. SettingsReceiver
 * supplies recognisable defaults, and the Settings fixture registers its brand so that the library
 * can create it. A typical test changes settings through the driver or the handle functions, saves
 * them to the file, and then reads single keys with Stored or restarts the library and loads them
 * again. The Description tests use the simulated receiver and the registered brands without that
 * fixture.
 */
#include <map>

#include "framework/settings/ini_file.h"
#include "framework/system/profile.h"
#include "framework/ui/controls/combo_box.h"
#include "rtk/datalink/data_modem.h"
#include "rtk/datalink/radio_modems.h"
#include "rtk/drivers/demo/demo_receiver.h"
#include "support/rtk/test_receiver.h"

namespace rtk::test {
namespace {

/// A receiver whose settings start from values of its own, with a station index and a backup link.
class SettingsReceiver : public TestReceiver {
 public:
  static constexpr int kBrand = 51;
  // These values differ from the zeros an empty section could give by itself, so a test that finds
  // them knows that the driver was asked.
  static constexpr int kDefaultSetupType = 3;
  static constexpr int kDefaultChannel = 7;
  static constexpr int kDefaultSensitivity = 3;
  static constexpr int kDefaultPort = 2;
  static constexpr int kDefaultBaudRate = 38400;
  static constexpr int kDefaultParity = 1;

  explicit SettingsReceiver(const QString& name) : TestReceiver(name) { SetInstBrand(kBrand); }

  [[nodiscard]] std::uint32_t GetCaps(rtkReceiverCaps query) const override {
    const std::map<rtkReceiverCaps, std::uint32_t> answers{
        {rtkReceiverCaps::DefaultSetupType, kDefaultSetupType},
        {rtkReceiverCaps::DefaultRadioChannel, kDefaultChannel},
        {rtkReceiverCaps::DefaultRadioSensitivity, kDefaultSensitivity},
        {rtkReceiverCaps::HasBackupLink, 1},
    };
    const auto answer = answers.find(query);
    return answer == answers.end() ? 0 : answer->second;
  }
  [[nodiscard]] CorrectionFormat GetDefaultCorrectionFormat() const override { return CorrectionFormat::Rtcm31; }
  [[nodiscard]] bool SupportsStationIndex(rtkSetupType /*setupType*/, CorrectionFormat /*format*/) const override {
    return true;
  }
  [[nodiscard]] int GetDefaultModem(rtkSetupType /*setupType*/) const override { return CGenericModem::kType; }
  // The link type is ignored: whatever type is asked for gets port 2, 38400 baud and parity 1.
  // These are what a reset of the link must bring back.
  void GetModemCommDefaults(int /*type*/, int& port, int& baudRate, int& parity) const override {
    port = kDefaultPort;
    baudRate = kDefaultBaudRate;
    parity = kDefaultParity;
  }
};

// The brand joins before Restart, so that the restarted library finds a driver for it. It leaves
// again in the destructor, which runs before that of ReceiverLibraryTest; without this the brand
// would stay joined after the test that needed it.
class Settings : public ReceiverLibraryTest {
 protected:
  Settings() {
    JoinReceiverBrand(SettingsReceiver::kBrand,
                      [](int, const QString& name) { return std::make_unique<SettingsReceiver>(name); });
    Restart();
  }
  ~Settings() override { LeaveReceiverBrand(SettingsReceiver::kBrand); }

  static SettingsReceiver& AddReceiver(const QString& name) {
    EXPECT_TRUE(Add(name, SettingsReceiver::kBrand));
    return Receiver(name);
  }
  static SettingsReceiver& Receiver(const QString& name) {
    // A handle is a const void pointer to a CRtkReceiver, so it is cast back to exactly that class
    // first and then down to SettingsReceiver. The dynamic_cast to a reference throws
    // std::bad_cast if the name belongs to another kind of receiver. After a Restart the receiver
    // has to be fetched again.
    return dynamic_cast<SettingsReceiver&>(*static_cast<CRtkReceiver*>(const_cast<void*>(rtkGetInstrument(name))));
  }
};

struct Field {
  const char* name;
  int actual;
  int expected;
};

void ExpectFields(std::initializer_list<Field> fields) {
  // EXPECT and not ASSERT, so that one wrong value does not hide the others; the name tells which
  // it was.
  for (const Field& field : fields) EXPECT_EQ(field.actual, field.expected) << field.name;
}

TEST_F(Settings, AnEmptySectionGivesTheDefaultsOfTheReceiverAndItsLink) {
  SettingsReceiver& receiver = AddReceiver("A");
  // Nothing has been saved for this receiver, so the values come from defaults: the driver's own
  // where SettingsReceiver has an answer, otherwise the library's, such as a cut-off of 10 degrees
  // and station index 29. For the backup link -1 marks a set-up and a type not yet chosen, while
  // its port and rate start at 0.
  receiver.LoadSettings();
  const ReceiverSettings& s = receiver.GetSettings();
  const ModemSettings& m = receiver.GetModemSettings();
  ExpectFields({
      {"setup type", static_cast<int>(s.m_setupType), SettingsReceiver::kDefaultSetupType},
      {"correction format", static_cast<int>(s.m_correctionFormat), static_cast<int>(CorrectionFormat::Rtcm31)},
      {"GPS mode", s.m_gpsMode, 0},
      {"cut-off", s.m_cutoffDegrees, 10},
      {"rover options", s.m_roverOptions, 0},
      {"rover GGA", s.m_sendRoverGga, false},
      {"use station index", s.m_useStationIndex, false},
      {"station index", s.m_stationIndex, 29},
      {"alert level", s.m_alertLevel, 0},
      {"anti-theft", s.m_antiTheftAuto, false},
      {"datum", s.m_nvqDatum, 0},
      {"base network mode", s.m_baseNetworkMode, 0},
      {"link", s.m_currentDataModem, CGenericModem::kType},
      {"link port", m.m_port, SettingsReceiver::kDefaultPort},
      {"link baud", m.m_baudRate, SettingsReceiver::kDefaultBaudRate},
      {"link parity", m.m_parity, SettingsReceiver::kDefaultParity},
      {"radio channel", m.m_radioChannel, SettingsReceiver::kDefaultChannel},
      {"radio sensitivity", m.m_radioSensitivity, SettingsReceiver::kDefaultSensitivity},
      {"backup setup type", static_cast<int>(receiver.GetBackupRtkSettings().m_setupType), -1},
      {"backup link", receiver.GetBackupModemType(), -1},
      {"backup port", receiver.GetBackupModemPort().m_port, 0},
      {"backup baud", receiver.GetBackupModemPort().m_baudRate, 0},
  });
  EXPECT_TRUE(s.m_casterBaseMountPoint.isEmpty());
}

TEST_F(Settings, EverySettingComesBackAfterARestart) {
  SettingsReceiver& receiver = AddReceiver("A");
  receiver.LoadSettings();
  // A copy is altered and handed back whole, and the same copy is the expected value after the
  // restart. Values such as 15 degrees and index 900 differ from the defaults of 10 and 29, so
  // defaults loaded by mistake would not pass.
  ReceiverSettings s = receiver.GetSettings();
  s.m_setupType = rtkSetupType::Base;
  s.m_gpsMode = 1;
  s.m_cutoffDegrees = 15;
  s.m_roverOptions = 4;
  s.m_sendRoverGga = true;
  s.m_correctionFormat = CorrectionFormat::Rtcm23;
  s.m_useStationIndex = true;
  s.m_stationIndex = 900;
  s.m_baseNetworkMode = 2;
  s.m_casterBaseMountPoint = "BASE01";
  s.m_alertLevel = 3;
  s.m_antiTheftAuto = true;
  s.m_nvqDatum = 12;
  receiver.SetSettings(s);
  ModemSettings m = receiver.GetModemSettings();
  m.m_port = 3;
  m.m_baudRate = 115200;
  m.m_parity = 2;
  m.m_cellPhoneNumber = "+4712345678";
  receiver.SetModemSettings(m);
  receiver.SetStoredCapabilities(5);
  // SaveSettings comes first, then the library's save, which brings the ini file up to date before
  // Stored reads it.
  ASSERT_EQ(receiver.SaveSettings(), rtkReceiverError::Ok);
  rtkSaveInstrumentSettingsToIniFile();

  // As they stand on disk: booleans as words or as 0 and 1, as the file has always had them.
  EXPECT_EQ(Stored("A", "AthAuto"), "true");
  EXPECT_EQ(Stored("A", "Rover GGA"), "1");
  EXPECT_EQ(Stored("A", "UseQtrStationIndex"), "1");
  EXPECT_EQ(Stored("A", "Data Modem0Baud"), "115200");

  Restart();
  // The earlier reference belongs to the library as it was before the restart, so the receiver is
  // looked up anew. LoadSettings then takes the values from its section.
  SettingsReceiver& again = Receiver("A");
  again.LoadSettings();
  EXPECT_EQ(again.GetSettings(), s);
  EXPECT_EQ(again.GetModemSettings().m_port, 3);
  EXPECT_EQ(again.GetModemSettings().m_baudRate, 115200);
  EXPECT_EQ(again.GetModemSettings().m_parity, 2);
  EXPECT_EQ(again.GetModemSettings().m_cellPhoneNumber, "+4712345678");
  EXPECT_EQ(again.GetStoredCapabilities(), 5);
}

TEST_F(Settings, EachSingleSettingIsWrittenAtOnce) {
  SettingsReceiver& receiver = AddReceiver("A");
  const ReceiverHandle handle = rtkGetInstrument("A");
  struct Case {
    std::function<void()> set;
    const char* key;
    const char* stored;
  };
  const Case cases[] = {
      {[&] { EXPECT_EQ(rtkSetElevationCutoffAngle(handle, 12), rtkReceiverError::Ok); }, "Cutoff", "12"},
      {[&] { EXPECT_EQ(receiver.SaveAlertLevel(2), rtkReceiverError::Ok); }, "AlertLevel", "2"},
      {[&] { receiver.SetAntiTheftAuto(true); }, "AthAuto", "true"},
      {[&] { receiver.SetRoverGga(true); }, "Rover GGA", "1"},
      {[&] { receiver.SaveNvqDatum(16); }, "NvqDatum", "16"},
      {[&] { rtkSetSetupType(handle, rtkSetupType::NetworkRover); }, "SetupType", "2"},
  };
  // Saving and reading inside the loop ties a failure to the one setting just changed. A setter
  // that changed the value in memory alone would leave its key without the expected text.
  for (const Case& c : cases) {
    c.set();
    rtkSaveInstrumentSettingsToIniFile();
    EXPECT_EQ(Stored("A", c.key), c.stored);
  }
  EXPECT_EQ(rtkGetElevationCutoffAngle(handle), 12);
  EXPECT_EQ(rtkGetElevationCutoffAngle(nullptr), -1);
  EXPECT_EQ(receiver.GetAlertLevel(), 2);
  EXPECT_TRUE(receiver.GetAntiTheftAuto());
  EXPECT_EQ(receiver.GetNvqDatum(), 16);
}

TEST_F(Settings, AStationIndexIsKeptWithinItsFormatsRange) {
  SettingsReceiver& receiver = AddReceiver("A");
  struct Case {
    CorrectionFormat format;
    bool use;
    int index;
    rtkReceiverError result;
    int stored;
  };
  // The cases share one receiver, so the stored index carries over from one to the next. Qtr with
  // the index unused accepts 500 but stores 0; 32 is beyond Qtr and leaves the 0; 1023 is accepted
  // for Rtcm23; then 0 is refused for Rtca and 1023 stays. Changing the order would change the
  // expected values.
  for (const Case& c : {Case{CorrectionFormat::Qtr, false, 500, rtkReceiverError::Ok, 0},
                        Case{CorrectionFormat::Qtr, true, 32, rtkReceiverError::StationIndexOutOfRange, 0},
                        Case{CorrectionFormat::Rtcm23, true, 1023, rtkReceiverError::Ok, 1023},
                        Case{CorrectionFormat::Rtca, true, 0, rtkReceiverError::StationIndexOutOfRange, 1023}}) {
    ReceiverSettings s = receiver.GetSettings();
    s.m_correctionFormat = c.format;
    receiver.SetSettings(s);
    EXPECT_EQ(receiver.SetStationIndex(c.use, c.index), c.result) << c.index;
    EXPECT_EQ(receiver.GetSettings().m_stationIndex, c.stored) << c.index;
  }
  int index = 0;
  // Reading checks the index against the present format too. The caller gets -1, but the stored
  // 1023 is not lost: it is returned again once the format is Rtcm21.
  EXPECT_EQ(receiver.GetStationIndex(index), rtkReceiverError::StationIndexOutOfRange) << "1023 does not fit RTCA";
  EXPECT_EQ(index, -1);
  ReceiverSettings s = receiver.GetSettings();
  s.m_correctionFormat = CorrectionFormat::Rtcm21;
  receiver.SetSettings(s);
  EXPECT_EQ(receiver.GetStationIndex(index), rtkReceiverError::Ok);
  EXPECT_EQ(index, 1023);
  EXPECT_TRUE(receiver.IsStationIndexUsed());

  // A receiver without station indices refuses them all.
  ASSERT_TRUE(Add("Plain"));
  EXPECT_EQ(Find("Plain")->SetStationIndex(false, 0), rtkReceiverError::NotSupported);
  EXPECT_EQ(Find("Plain")->GetStationIndex(index), rtkReceiverError::NotSupported);
  EXPECT_FALSE(Find("Plain")->IsStationIndexUsed());
}

TEST_F(Settings, ResettingTheLinkTakesTheLineOfItsType) {
  SettingsReceiver& receiver = AddReceiver("A");
  receiver.SetModemPort(0);
  rtkSetDefaultSettings(rtkGetInstrument("A"), CGenericModem::kType);
  EXPECT_EQ(receiver.GetModemPort(), SettingsReceiver::kDefaultPort);
  EXPECT_EQ(receiver.GetModemBaudRate(), SettingsReceiver::kDefaultBaudRate);
  rtkSaveInstrumentSettingsToIniFile();
  EXPECT_EQ(Stored("A", "Data Modem0Port"), "2");

  receiver.SetModemPort(1);
  EXPECT_TRUE(receiver.LoadModemCommSettings(CGenericModem::kType));
  EXPECT_EQ(receiver.GetModemPort(), 2) << "read back from the file";
}

TEST_F(Settings, ARoverWhoseBackupLinkReachesANetworkIsANetworkRover) {
  AddReceiver("A");
  const ReceiverHandle handle = rtkGetInstrument("A");
  // The main set-up stays a plain rover throughout; the answer turns true through the backup
  // settings alone. rtkIsNetworkBase stays false, since the network set-up there is a rover's.
  rtkSetSetupType(handle, rtkSetupType::Rover);
  EXPECT_FALSE(rtkIsNetworkRover(handle));
  CSurveySettingsBlock backup;
  backup.m_setupType = rtkSetupType::NetworkRover;
  EXPECT_EQ(rtkSetSurveySettings(handle, backup, RTKMODEM_SELECTION::Backup), rtkReceiverError::Ok);
  EXPECT_TRUE(rtkIsNetworkRover(handle));
  EXPECT_FALSE(rtkIsNetworkBase(handle));
}

TEST_F(Settings, AReceiverIsOldOnlyWhenTheFileMarksTheActiveReceiversBrand) {
  // Three things must hold together: a receiver is active, the OldRx entry of its ini file names a
  // brand, and the Brand entry in the program's profile names the same one under the receiver's
  // section. The steps add them one at a time, and the last changes the profile's brand to show
  // that two differing names give false.
  SettingsReceiver& receiver = AddReceiver("A");
  EXPECT_FALSE(receiver.IsOldReceiver()) << "no active receiver";
  ASSERT_NE(rtkSetActiveInstrument("A"), nullptr);
  EXPECT_FALSE(receiver.IsOldReceiver()) << "neither the file nor the program names a brand";
  CIniFile* file = receiver.GetHeaderIni();
  ASSERT_NE(file, nullptr);
  file->WriteString("Receiver", "OldRx", "Markon");
  EXPECT_FALSE(receiver.IsOldReceiver()) << "the program has kept no brand for it";
  ASSERT_TRUE(WriteProfileString(CInstHeader::SectionName("A"), "Brand", "Markon"));
  EXPECT_TRUE(receiver.IsOldReceiver());
  ASSERT_TRUE(WriteProfileString(CInstHeader::SectionName("A"), "Brand", "Other"));
  EXPECT_FALSE(receiver.IsOldReceiver());
}

using Description = ReceiverLibraryTest;

TEST_F(Description, TheSimulatedReceiverAnswersForItselfAndItsBrand) {
  const ReceiverHandle demo = rtkSetActiveInstrument(rtkGetDefaultInstrumentName());
  ASSERT_NE(demo, nullptr);
  const QString name = "Simulated Receiver";
  for (const auto& [query, answer] :
       {std::pair{rtkReceiverCaps::NeedsNoPort, 1U}, std::pair{rtkReceiverCaps::ExtendedCapabilities, 1U},
        std::pair{rtkReceiverCaps::HasBackupLink, 0U}, std::pair{rtkReceiverCaps::RtcmDatumMessages, 0U},
        std::pair{rtkReceiverCaps::LogsWithCollection, 0U}, std::pair{rtkReceiverCaps::PostProcessing, 0U}}) {
    EXPECT_EQ(rtkGetCaps(demo, query), answer) << static_cast<int>(query);
  }
  unsigned capabilities = 0;
  ASSERT_EQ(rtkGetCurrentCapabilities(demo, capabilities), rtkReceiverError::Ok);
  EXPECT_EQ(capabilities, static_cast<unsigned>(CDemoReceiver::kRegisteredCapabilities));
  ASSERT_EQ(rtkGetStoredCapabilities(demo, capabilities), rtkReceiverError::Ok);
  EXPECT_EQ(capabilities, 7U);

  bool fiveHz = false;
  EXPECT_EQ(rtkSupports5HzMode(demo, fiveHz), rtkReceiverError::Ok);
  EXPECT_TRUE(fiveHz);
  EXPECT_EQ(rtkSupportsStopGo(demo), rtkReceiverError::Ok);
  rtkBaseType base = rtkBaseType::Unknown;
  EXPECT_EQ(rtkGetBaseType(demo, base), rtkReceiverError::Ok);
  EXPECT_EQ(base, rtkBaseType::SingleBase) << "a rover on a single base";
  EXPECT_FALSE(rtkStandaloneBase(demo));
  EXPECT_FALSE(rtkIsMorwick(demo) || rtkIsVentrix(demo) || rtkIsLogToDC(demo));
  EXPECT_TRUE(rtkGetBaseId(demo).isEmpty());
  int value = 0;
  EXPECT_EQ(rtkCheckAndCorrectRxSettings(demo, value), rtkReceiverError::Ok);
  EXPECT_EQ(rtkVerifyBaseNetworkMode(demo, BaseNetworkMode::Direct), rtkReceiverError::NotSupported);

  EXPECT_EQ(rtkGetShortModelName(demo), name);
  EXPECT_EQ(rtkGetModelName(CDemoReceiver::kBrand, CDemoReceiver::kModel), name);
  EXPECT_EQ(rtkGetShortModelName(CDemoReceiver::kBrand, 1), "") << "it has one model";
  EXPECT_EQ(rtkGetModelName(77, 0), "");
  CRxSettingsBlock block;
  rtkGetRxSettingsBlock(demo, block);
  EXPECT_EQ(block.m_name, name);
  EXPECT_EQ(block.m_brand, CDemoReceiver::kBrand);
  EXPECT_EQ(block.m_serialNumber, CDemoReceiver::kSerialNumber);
  EXPECT_EQ(block.m_capabilities, 7);
  EXPECT_EQ(block.m_type, InstType::GnssReceiver);

  framework::CCustomComboBox models;
  rtkFillModelCombo(&models, CDemoReceiver::kBrand);
  ASSERT_EQ(models.GetCount(), 1);
  EXPECT_EQ(models.GetLBText(0), name);
  // Neither an unknown brand nor a null combo box changes the count: one model is still listed
  // after both calls.
  rtkFillModelCombo(&models, 77);
  rtkFillModelCombo(nullptr, CDemoReceiver::kBrand);
  EXPECT_EQ(models.GetCount(), 1);
}

TEST_F(Description, BrandsAreOfferedInTheirOrderWithTheSimulatedReceiverFirst) {
  framework::CCustomComboBox brands;
  // The old entry must go: were the list only added to, the first count would be 3. Asking with
  // true puts the simulated receiver at the head. The item data holds a number for the brand, and
  // 9 stands before 8, so the order is not that of the numbers.
  brands.AddString("left over");
  rtkLoadComboBoxWithBrand(&brands, false);
  ASSERT_EQ(brands.GetCount(), 2) << "the maker's receivers and the NMEA receiver are the other brands with a driver";
  EXPECT_EQ(brands.GetLBText(0), "Orvalis Precision");
  EXPECT_EQ(brands.GetItemData(0).As<int>(), 9);
  EXPECT_EQ(brands.GetLBText(1), "NMEA Receiver");
  EXPECT_EQ(brands.GetItemData(1).As<int>(), 8);
  rtkLoadComboBoxWithBrand(&brands, true);
  ASSERT_EQ(brands.GetCount(), 3);
  EXPECT_EQ(brands.GetLBText(0), "Simulated Receiver");
  EXPECT_EQ(brands.GetItemData(0).As<int>(), 0);
  rtkLoadComboBoxWithBrand(nullptr, true);
}

TEST_F(Description, ANullHandleGivesEachFunctionsOwnAnswer) {
  // 9 is a marker: failing for want of a receiver must leave the caller's value alone. The answers
  // differ by function: several give NoReceiver, but rtkVerifyBaseNetworkMode gives Failed, the
  // model name is empty and rtkIsNetworkRover is false, so a caller cannot test for one common
  // error.
  unsigned capabilities = 9;
  EXPECT_EQ(rtkGetCurrentCapabilities(nullptr, capabilities), rtkReceiverError::NoReceiver);
  EXPECT_EQ(capabilities, 9U);
  int value = 0;
  EXPECT_EQ(rtkCheckAndCorrectRxSettings(nullptr, value), rtkReceiverError::NoReceiver);
  EXPECT_EQ(rtkVerifyBaseNetworkMode(nullptr, BaseNetworkMode::Direct), rtkReceiverError::Failed);
  bool flag = true;
  EXPECT_EQ(rtkSupports5HzMode(nullptr, flag), rtkReceiverError::NoReceiver);
  EXPECT_EQ(rtkSupportsStopGo(nullptr), rtkReceiverError::NoReceiver);
  RoverNetworkMode mode{};
  EXPECT_EQ(rtkGetRoverNetworkMode(nullptr, mode), rtkReceiverError::NoReceiver);
  EXPECT_EQ(rtkGetShortModelName(nullptr), "");
  EXPECT_FALSE(rtkIsNetworkRover(nullptr));
}

}  // namespace
}  // namespace rtk::test
