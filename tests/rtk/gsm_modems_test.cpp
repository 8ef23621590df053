#include "rtk/datalink/gsm_modems.h"

#include <QDir>

#include "framework/text/resource_strings.h"
#include "platform/files/home.h"
#include "rtk/datalink/ntrip_manager.h"
#include "rtk/rtk.h"
#include "support/test_kit.h"

namespace rtk::test {
namespace {

using testing::ElementsAre;

CGsmModem::Values Commands(const QString& dial, const QString& basePin) {
  return {{CGsmModem::kDialCommand, dial}, {CGsmModem::kBasePin, basePin}};
}

TEST(GsmModems, ADefinitionIsKeptInItsOwnFileWithItsPinsSealed) {
  CGsmManager store;
  ASSERT_EQ(store.Add("Field phone", Commands("ATDT", "2468")), GsmModemResult::Ok);
  const QByteArray file = ::test::ReadFile(platform::HomePath("Modems/Field phone.mdm"));
  EXPECT_TRUE(file.contains("[GsmModem]"));
  EXPECT_TRUE(file.contains("DialCommand=ATDT"));
  EXPECT_TRUE(file.contains("AutoAnswer=ATE0S0=1")) << "a value not given keeps its default";
  EXPECT_TRUE(file.contains("HangUp=ATH0"));
  EXPECT_FALSE(::test::WithoutSealedSecrets(file).contains("2468")) << "the base PIN is sealed";
  EXPECT_FALSE(file.contains("Name=")) << "the name is the file's";

  const CGsmManager reloaded;
  EXPECT_THAT(reloaded.GetNames(), ElementsAre("Field phone"));
  CGsmModem* modem = nullptr;
  ASSERT_EQ(reloaded.Find("Field phone", modem), GsmModemResult::Ok);
  QString text;
  EXPECT_EQ(modem->GetBasePin(text), GsmModemResult::Ok);
  EXPECT_EQ(text, "2468");
  EXPECT_EQ(modem->GetDialCommand(text), GsmModemResult::Ok);
  EXPECT_EQ(text, "ATDT");
  EXPECT_EQ(modem->GetRoverPin(text), GsmModemResult::Ok);
  EXPECT_EQ(text, "");
}

TEST(GsmModems, OlderFilesAreReadAsTheyStandAndSealedWhenSavedAgain) {
  ::test::WriteFile("Modems/Old.mdm", "[GsmModem]\r\nRoverPin=1357\r\n\r\n");
  ::test::WriteFile("Modems/Blank.mdm", "");
  ::test::WriteFile("Modems/notes.txt", "not a definition");
  CGsmManager store;
  EXPECT_THAT(store.GetNames(), ElementsAre("Blank", "Old"));
  CGsmModem* old = nullptr;
  ASSERT_EQ(store.Find("Old", old), GsmModemResult::Ok);
  QString text;
  std::ignore = old->GetRoverPin(text);
  EXPECT_EQ(text, "1357");
  CGsmModem* blank = nullptr;
  ASSERT_EQ(store.Find("Blank", blank), GsmModemResult::Ok);
  std::ignore = blank->GetHangUp(text);
  EXPECT_EQ(text, "ATH0") << "a file without the section has every default";

  ASSERT_EQ(store.Update("Old", {{CGsmModem::kHangUp, "ATH"}}), GsmModemResult::Ok);
  EXPECT_FALSE(::test::WithoutSealedSecrets(::test::ReadFile(platform::HomePath("Modems/Old.mdm"))).contains("1357"));
}

TEST(GsmModems, NamesAreExactForTheStoreAndWithoutCaseForThePrompt) {
  CGsmManager store;
  ASSERT_EQ(store.Add("Office", {}), GsmModemResult::Ok);
  EXPECT_EQ(store.Add("Office", {}), GsmModemResult::NameTaken);
  EXPECT_EQ(store.Add("", {}), GsmModemResult::EmptyName);
  CGsmModem* modem = nullptr;
  EXPECT_EQ(store.Find("office", modem), GsmModemResult::NoSuchModem);
  EXPECT_EQ(modem, nullptr);
  EXPECT_TRUE(store.NameExists("OFFICE"));
  EXPECT_EQ(store.Update("office", {}), GsmModemResult::NoSuchModem);
  EXPECT_EQ(CGsmManager::GetErrorText(GsmModemResult::NameTaken), LoadResourceString(TextId{5090}));
  EXPECT_EQ(CGsmManager::GetErrorText(static_cast<GsmModemResult>(99)), LoadResourceString(TextId{6122}));
  EXPECT_EQ(CGsmManager::GetErrorText(GsmModemResult::Ok), "");
}

TEST(GsmModems, ANameThatWouldLeaveTheFolderIsNeverWritten) {
  CGsmManager store;
  EXPECT_EQ(store.Add("../Receivers", {}), GsmModemResult::NoSuchModem);
  EXPECT_FALSE(QFile::exists(platform::HomePath("Receivers.mdm")));
  EXPECT_TRUE(store.GetNames().isEmpty());
}

TEST(GsmModems, RemovingDeletesTheFileAndOneThatCannotGoStaysListed) {
  const ::test::FastClock fast;
  CGsmManager store;
  ASSERT_EQ(store.Add("First", {}), GsmModemResult::Ok);
  ASSERT_EQ(store.Add("Second", {}), GsmModemResult::Ok);
  ASSERT_EQ(store.Remove("First"), GsmModemResult::Ok);
  EXPECT_FALSE(QFile::exists(platform::HomePath("Modems/First.mdm")));
  EXPECT_THAT(store.GetNames(), ElementsAre("Second"));

  // A folder in the place of the file cannot be deleted as a file.
  const QString path = platform::HomePath("Modems/Second.mdm");
  ASSERT_TRUE(QFile::remove(path) && QDir().mkpath(path + "/inside"));
  EXPECT_EQ(store.Remove("Second"), GsmModemResult::FileNotDeleted);
  EXPECT_THAT(store.GetNames(), ElementsAre("Second"));
}

TEST(GsmModems, TheLibrarysStoreIsMadeOnceAndReleased) {
  CGsmManager& first = GetGsmManager();
  EXPECT_EQ(&GetGsmManager(), &first);
  ASSERT_EQ(first.Add("Kept", {}), GsmModemResult::Ok);
  ReleaseGsmManager();
  EXPECT_THAT(GetGsmManager().GetNames(), ElementsAre("Kept")) << "loaded again from its folder";
  ReleaseGsmManager();
}

CNTRIPServiceData Service(bool keepPassword) {
  CNTRIPServiceData service;
  service.SetIPAddress("caster.example");
  service.SetPort(2101);
  service.SetServiceName("VRS_RTCM3");
  service.SetUserName("surveyor");
  service.SetPassword("hunter22");
  service.SetSavePassword(keepPassword);
  service.SetGGARequired(true);
  service.SetCorrectionType(CorrectionFormat::Rtcm23);
  return service;
}

TEST(NtripManager, TheLastServiceOfACasterIsKeptWithItsLoginSealed) {
  ASSERT_TRUE(GetNtripManager().StoreService(Service(true)));
  EXPECT_FALSE(::test::ReadFile(platform::HomePath("NTRIP.ini")).contains("hunter22"));
  ReleaseNtripManager();

  CNTRIPServiceData last;
  ASSERT_EQ(rtkGetLastNTRIPService("caster.example", 2101, last), rtkReceiverError::Ok);
  EXPECT_EQ(last.GetServiceName(), "VRS_RTCM3");
  EXPECT_EQ(last.GetUserNameW(), "surveyor");
  EXPECT_EQ(last.GetPassword(), "hunter22");
  EXPECT_TRUE(last.GetGGARequired());
  EXPECT_EQ(last.GetCorrectionType(), CorrectionFormat::Rtcm23);
  EXPECT_EQ(rtkGetLastNTRIPService("caster.example", 2102, last), rtkReceiverError::Failed) << "another port";

  rtkForgetNTRIPServerLogin("caster.example", 2101);
  ASSERT_EQ(rtkGetLastNTRIPService("caster.example", 2101, last), rtkReceiverError::Ok);
  EXPECT_EQ(last.GetUserNameW(), "");
  EXPECT_EQ(last.GetPassword(), "");
  EXPECT_EQ(last.GetServiceName(), "VRS_RTCM3") << "the mount point stays";
  ReleaseNtripManager();
}

TEST(NtripManager, APasswordTheSurveyorDidNotKeepIsNotStored) {
  ASSERT_TRUE(GetNtripManager().StoreService(Service(false)));
  CNTRIPServiceData last;
  ASSERT_EQ(GetNtripManager().GetLastService("caster.example", 2101, last), rtkReceiverError::Ok);
  EXPECT_EQ(last.GetUserNameW(), "surveyor");
  EXPECT_EQ(last.GetPassword(), "");
  ReleaseNtripManager();
}

}  // namespace
}  // namespace rtk::test
