/*
 * Checks the records and text helpers that the receiver code works with, with no receiver
 * involved. A test builds a record or takes literal input, calls the function under test and
 * compares, and tables of tuples hold input and expected result side by side. Two tests fill an
 * output with a marker value first, to show that a failed call leaves it alone. The base type test
 * writes its own ini file before it loads it; the others write none.
 */
#include "rtk/base_parameters_file.h"
#include "rtk/records/alerts.h"
#include "rtk/records/input_data.h"
#include "rtk/records/ntrip_service.h"
#include "rtk/records/parameter_block.h"
#include "rtk/rtk.h"
#include "rtk/wire_text.h"
#include "support/test_kit.h"

namespace rtk {
namespace {

using enum rtkReceiverError;

QString TextOf(int code) {
  return rtkGetErrorString(static_cast<rtkReceiverError>(code));
}

TEST(ReceiverError, EveryCodeHasATextUnlessItIsSilent) {
  // Codes that must give an empty text. The comparison below works both ways: a silent code that
  // gains a text fails, and so does another code that loses its own.
  const std::set silent{0, 3, 4, 56, 87};
  for (int code = 0; code <= 114; ++code) EXPECT_EQ(TextOf(code).isEmpty(), silent.contains(code)) << code;
  // A number below the range shares the text of code 72, one above it the text of code 106.
  EXPECT_EQ(TextOf(-5), TextOf(72));
  EXPECT_EQ(TextOf(115), TextOf(106));
  EXPECT_TRUE(TextOf(52).startsWith(TextOf(47) + u'\n'));
  EXPECT_TRUE(TextOf(93).contains("NTRIP_Dictionary.ini"));
}

TEST(Satellites, AreLabelledByTheirSystemAndNumberedWithinItsRange) {
  // Numbers are not padded, so 3 gives R3, and the unlisted system 42 is labelled like Other.
  // Correction service numbers have names of their own; 0 and 9, outside its range of 1 to 7,
  // become NVQ and the number.
  const std::tuple<rtkSvSystem, int, const char*> labels[] = {
      {rtkSvSystem::Gps, 12, "G12"},
      {rtkSvSystem::Glonass, 3, "R3"},
      {rtkSvSystem::BeiDou, 30, "C30"},
      {rtkSvSystem::Qzss, 1, "J1"},
      {rtkSvSystem::Galileo, 36, "E36"},
      {rtkSvSystem::Sbas, 133, "S133"},
      {rtkSvSystem::SystemO, 2, "O2"},
      {rtkSvSystem::Irnss, 7, "I7"},
      {rtkSvSystem::Other, 5, "U5"},
      {static_cast<rtkSvSystem>(42), 5, "U5"},
      {rtkSvSystem::CorrectionService, 1, "EA"},
      {rtkSvSystem::CorrectionService, 3, "WN"},
      {rtkSvSystem::CorrectionService, 7, "EU"},
      {rtkSvSystem::CorrectionService, 0, "NVQ0"},
      {rtkSvSystem::CorrectionService, 9, "NVQ9"},
  };
  for (const auto& [system, number, label] : labels) EXPECT_EQ(rtkGetSvString(system, number), label);

  const std::tuple<rtkSvSystem, int, int> ranges[] = {
      {rtkSvSystem::Gps, 1, 32},  {rtkSvSystem::Glonass, 1, 24},          {rtkSvSystem::BeiDou, 1, 30},
      {rtkSvSystem::Qzss, 1, 5},  {rtkSvSystem::Galileo, 1, 36},          {rtkSvSystem::Sbas, 120, 158},
      {rtkSvSystem::Irnss, 1, 7}, {rtkSvSystem::CorrectionService, 1, 7},
  };
  for (const auto& [system, from, to] : ranges) {
    // No expected bound is 0, so an output that the call did not write fails the comparison.
    int first = 0;
    int last = 0;
    EXPECT_EQ(rtkGetPrnRange(system, first, last), Ok);
    EXPECT_EQ(std::pair(first, last), std::pair(from, to)) << static_cast<int>(system);
  }
  for (const rtkSvSystem without : {rtkSvSystem::SystemO, rtkSvSystem::Other}) {
    int first = -5;
    int last = -6;
    EXPECT_EQ(rtkGetPrnRange(without, first, last), NotSupported);
    EXPECT_EQ(std::pair(first, last), std::pair(-5, -6)) << "left alone";
  }
}

TEST(WireText, VerifiesNmeaSentences) {
  const QString body = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,";
  EXPECT_TRUE(VerifyNmeaChecksum(QString("noise" + body + "*47\r\n")));
  // In order: a wrong sum, one digit too few, a digit that is not hexadecimal, no sum, and a star
  // ahead of the dollar sign.
  for (const QString& bad : QStringList{body + "*48", body + "*4", body + "*4G", body, "*00$", ""}) {
    EXPECT_FALSE(VerifyNmeaChecksum(bad)) << bad.toStdString();
  }
}

TEST(WireText, ConvertsHexadecimalAndByteOrder) {
  // The limit counts bytes, not digits: two bytes take 0a and 1B, and ff is left unread.
  EXPECT_EQ(HexToBytes(u"0a1Bff", 2), "\x0A\x1B");
  EXPECT_FALSE(HexToBytes(u"abc"));
  EXPECT_EQ(BytesToHex("\x0A\xFE"), "0AFE");

  QByteArray bytes = "abcde";
  std::span<char> cursor(bytes);
  // Three elements of two bytes are asked for, but five bytes hold two: ab and cd are swapped in
  // place, and the cursor moves past them to the lone e.
  ReverseElementBytes(cursor, 2, 3);
  EXPECT_EQ(bytes, "badce");
  EXPECT_EQ(cursor.size(), 1U);
}

TEST(OutputData, ASolutionWithoutAPositionAdmitsIt) {
  // The error, the type reported, and the type that results.
  const std::tuple<rtkReceiverError, int, int> cases[] = {{Ok, 5, 5},  {Ok, 14, 14},   {Ok, 11, 11},  {Ok, 15, 1},
                                                          {Ok, -1, 1}, {Failed, 7, 1}, {Failed, 0, 0}};
  for (const auto& [error, reported, corrected] : cases) {
    CRtkPositionOutputData output{.m_error = error, .m_solutionType = static_cast<SolutionType>(reported)};
    output.CheckAndCorrectSolutionType();
    EXPECT_EQ(static_cast<int>(output.m_solutionType), corrected);
    // Type 11 passes the correction unchanged and still has no valid position; of these types 5
    // and 14 have one.
    EXPECT_EQ(output.HasValidPosition(), corrected == 5 || corrected == 14);
  }
}

TEST(OutputData, TheBaseOutlivesAResetOfTheStatus) {
  CRtkStatusOutputData status;
  status.m_basePosition = {0.1, 0.2, 30};
  status.m_baseName = "B1";
  status.m_batteryPercent = 80;
  status.m_radioOptions.AddOption("Channel", "");
  // Taken before the reset, so that its options, still there afterwards, prove that a copy shares
  // none with its source.
  const CRtkStatusOutputData copy = status;

  status.InitAllButBaseData();
  EXPECT_TRUE(status.HasValidBasePosition());
  EXPECT_EQ(status.m_baseName, "B1");
  EXPECT_EQ(status.m_batteryPercent, -1);
  EXPECT_TRUE(status.m_radioOptions.GetOptions().empty());
  EXPECT_EQ(copy.m_radioOptions.GetOptions().at(0).m_value, "Not set");

  status.InitBase();
  EXPECT_FALSE(status.HasValidBasePosition());
}

TEST(ParameterBlock, ALookupNeedsTheRightType) {
  CRtkParameterBlock block;
  block.AddParameter(RtkParameters::Battery, 10);
  block.AddParameter(RtkParameters::Battery, 80);
  // A failed lookup must leave this value alone. The whole number stored for Battery is not
  // converted to a real one, and a wrong type gives the same error as a missing parameter.
  double real = 1.5;
  int whole = 0;
  EXPECT_EQ(block.LookupDouble(RtkParameters::Battery, real), Failed);
  EXPECT_EQ(block.LookupDouble(RtkParameters::Pdop, real), Failed);
  EXPECT_EQ(real, 1.5);
  EXPECT_EQ(block.LookupInt(RtkParameters::Battery, whole), Ok);
  EXPECT_EQ(whole, 80);
}

TEST(DatumMessages, ARepeatedTransformationIsTheSameOne) {
  const CDatumRTCMParameters first{.m_receiptTick = 1, .m_translation = {1, 2, 3}};
  CDatumRTCMParameters second{.m_receiptTick = 2, .m_translation = {1, 2, 3}};
  EXPECT_TRUE(first == second);
  second.m_translation.z = 4;
  EXPECT_FALSE(first == second);

  const CDatumRTCMResGrid grid{.m_originLatitude = 0.9};
  // The origin latitude counts as payload and may differ, while another day makes it a different
  // grid. Fields not named here keep their defaults.
  EXPECT_TRUE(grid.EqualExceptPayload({.m_originLatitude = 0.8}));
  EXPECT_FALSE(grid.EqualExceptPayload({.m_modifiedJulianDay = 5}));
}

TEST(NtripService, IsValidWithoutALoginButNotWithoutAFormat) {
  CNTRIPServiceData service;
  service.SetServiceName("MOUNT");
  service.SetIPAddress("caster.example");
  service.SetPort(2101);
  service.SetSolutionType(rtkNTRIPSolutionTypes::Network);
  service.SetAuthType(rtkNTRIPAuthTypes::None);
  service.SetGenerator("Generator");
  // The format is the one thing set between this check and the next, so it alone decides the
  // result.
  EXPECT_FALSE(service.IsValid());
  service.SetCorrectionType(CorrectionFormat::Rtcm31);
  EXPECT_TRUE(service.IsValid());

  service.InitData();
  EXPECT_FALSE(service.IsValid());
  EXPECT_EQ(service.GetGenerator(), "Generator");
}

TEST(BaseParametersFile, ListsTypesAndTheirCommands) {
  test::WriteFile(
      "BaseTypeConfigFile.ini",
      "[BaseTypes]\nType1=Radio,slow\nType2=Late\n\n[Radio]\nCommand0=A,1\nCommand1=B\n\n[Late]\nCommand1=C\n");
  CMarkonBaseParametersFile file;
  ASSERT_TRUE(file.Load());
  EXPECT_EQ(file.LoadBaseTypeList(), (QStringList{"Automatic", "Radio", "Late"}));
  EXPECT_EQ(file.FindBaseTypeIndex("LATE"), 2);
  // A part of a name does not match. Index 0 is both the answer for an unknown type and the place
  // of Automatic, which the list adds ahead of the types in the file.
  EXPECT_EQ(file.FindBaseTypeIndex("Rad"), 0);
  EXPECT_EQ(file.GetBaseTypeName(1), "Radio");
  EXPECT_EQ(file.GetBaseTypeName(3), "Automatic");

  QStringList commands;
  EXPECT_EQ(file.LoadBaseTypeCommands("Radio", commands), Ok);
  // A command keeps its comma, whereas the type entry "Radio,slow" is cut at it to give the name.
  EXPECT_EQ(commands, (QStringList{"A,1", "B"}));
  // The commands are numbered from 0, so a section that starts at Command1 is refused.
  EXPECT_EQ(file.LoadBaseTypeCommands("Late", commands), BadReply);
}

}  // namespace
}  // namespace rtk
