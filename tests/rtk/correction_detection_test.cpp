#include "rtk/receiver/correction_detection.h"

#include <numbers>

#include "rtk/datalink/rtcm2_codec.h"
#include "support/rtk/correction_frames.h"
#include "support/rtk/test_receiver.h"
#include "support/test_kit.h"

namespace rtk::test {
namespace {

TEST(ModemReplies, TheReplyToACommandSaysWhetherToWaitOn) {
  struct Case {
    const char* command;
    const char* reply;
    bool waitOn;
    const char* replyAfter;
  };
  for (const Case& c : {
           Case{"ATDT0123456", "ATDT0123456\r\nOK\r\n", true, ""},
           Case{"atdt0123456", "OK", true, ""},
           Case{"ATE0", "OK\r\n", false, "OK\r\n"},
           Case{"ATDT0123456", "CONNECT 9600", false, "CONNECT 9600"},
           // A caster request whose mount point or login holds the letters dials nothing: its answer stands.
           Case{"GET /DTU0 HTTP/1.0\r\nAuthorization: Basic ZHQ6eA==", "ICY 200 OK\r\n", false, "ICY 200 OK\r\n"},
           Case{"GET / HTTP/1.1", "HTTP/1.1 200 OK\r\nSOURCETABLE 200 OK\r\nSTR;A;", true, nullptr},
           Case{"GET / HTTP/1.1", "SOURCETABLE 200 OK\r\nSTR;A;\r\nENDSOURCETABLE\r\n", false, nullptr},
           // A record that holds the word does not end the table.
           Case{"GET / HTTP/1.1", "SOURCETABLE 200 OK\r\nSTR;ENDSOURCETABLE;\r\nSTR;B;", true, nullptr},
       }) {
    QString reply = c.reply;
    EXPECT_EQ(ParseModemReply(c.command, reply), c.waitOn) << c.command << " / " << c.reply;
    EXPECT_EQ(reply, c.replyAfter ? QString(c.replyAfter) : QString(c.reply));
  }
}

// An answer is final once its line has come whole, and only as a line of its own.
TEST(ModemReplies, AnAnswerIsALineOfItsOwnThatHasCome) {
  struct Case {
    const char* reply;
    bool final;
  };
  for (const Case& c : {
           Case{"\r\nNO CARRIER\r\n", true},
           Case{"ICY 200 OK\r\n\xd3\x00\x13", true},
           Case{"\r\nCONNECT 9600\r\n", true},
           Case{"ATE0&D0DTcaster.example:2101\r\r\nCONNECT\r", true},
           Case{"AT+CGDCONT=1,\"IP\",\"apn\"\r\r\nOK\r\n", true},
           Case{"\r\nRING\r\n\r\nERROR\r\n", true},
           Case{"+++ ring", false},
           // The start of a CONNECT still on its way.
           Case{"\r\nCON", false},
           Case{"\r\nOK", false},
           // A word inside the echo of a command, or inside another line.
           Case{"AT+CGDCONT=1,\"IP\",\"apn\"\r", false},
           Case{"ATE0&D0DTCONTROL.EXAMPLE:2101\r", false},
           Case{"\r\n+CME: TOKEN EXPIRED\r\n", false},
       }) {
    EXPECT_EQ(CheckModemReply(c.reply) == rtkReceiverError::Ok, c.final) << c.reply;
  }
}

double Radians(double degrees, double minutes) {
  return (degrees + minutes / 60.0) * std::numbers::pi / 180.0;
}

std::uint8_t XorBetweenDollarAndStar(const QString& sentence) {
  std::uint8_t sum = 0;
  for (const QChar c : sentence.mid(1, sentence.indexOf('*') - 1)) sum ^= static_cast<std::uint8_t>(c.toLatin1());
  return sum;
}

TEST(GgaSentence, CarriesThePositionInDegreesAndMinutesWithItsChecksum) {
  CRtkPositionOutputData position;
  position.m_error = rtkReceiverError::Ok;
  position.m_position = {-Radians(48, 7.86420975), Radians(11, 31.97531086), 545.412};
  position.m_solutionType = SolutionType::Fixed;
  position.m_satellitesUsed = 14;
  position.m_hdop = 0.9;
  QString sentence;
  ASSERT_EQ(FormatGgaSentence(position, QTime(7, 5, 9), sentence), rtkReceiverError::Ok);
  const QString body = "$GPGGA,070509.00,4807.86420975,S,01131.97531086,E,4,12,0.9,545.412,M,0.000,M,,*";
  EXPECT_EQ(sentence, body + QString("%1").arg(XorBetweenDollarAndStar(body), 2, 16, QChar('0')).toUpper());

  // West, float and few satellites.
  position.m_position.longitude = -Radians(0, 0.5);
  position.m_solutionType = SolutionType::NetworkFloat;
  position.m_satellitesUsed = 4;
  ASSERT_EQ(FormatGgaSentence(position, QTime(23, 59, 59), sentence), rtkReceiverError::Ok);
  EXPECT_TRUE(sentence.startsWith("$GPGGA,235959.00,4807.86420975,S,00000.50000000,W,5,4,")) << sentence.toStdString();
}

TEST(GgaSentence, MinutesJustShortOfAWholeDegreeMakeTheNextDegree) {
  constexpr double kDegree = std::numbers::pi / 180;
  const std::tuple<double, const char*> cases[] = {
      {46 - 1e-11, "4600.00000000"}, {46 + 1e-11, "4600.00000000"},      {45.5, "4530.00000000"},
      {46 - 1e-8, "4559.99999940"},  {89.999999999999, "9000.00000000"},
  };
  for (const auto& [degrees, written] : cases) {
    EXPECT_EQ(QString::asprintf("%013.8f", RadiansToNmeaDegreesMinutes(degrees * kDegree)), written) << degrees;
  }
}

TEST(GgaSentence, NeedsAUsablePositionFromFourSatellites) {
  CRtkPositionOutputData position;
  position.m_error = rtkReceiverError::Ok;
  position.m_position = {0.5, 0.25, 100};
  position.m_solutionType = SolutionType::Autonomous;
  position.m_satellitesUsed = 3;
  QString sentence = "untouched";
  EXPECT_EQ(FormatGgaSentence(position, QTime(1, 2, 3), sentence), rtkReceiverError::NotEnoughData);
  position.m_satellitesUsed = 8;
  position.m_solutionType = SolutionType::NoPosition;
  EXPECT_EQ(FormatGgaSentence(position, QTime(1, 2, 3), sentence), rtkReceiverError::NotEnoughData);
  EXPECT_EQ(sentence, "untouched");

  TestReceiver receiver("R");
  EXPECT_EQ(receiver.BuildGgaSentence(sentence), rtkReceiverError::NotEnoughData);
  receiver.m_answer = rtkReceiverError::Busy;
  EXPECT_EQ(receiver.BuildGgaSentence(sentence), rtkReceiverError::Busy);
}

/// A receiver that passes its corrections on, so that the data collector can look at them.
class PassingReceiver : public TestReceiver {
 public:
  using TestReceiver::TestReceiver;
  rtkReceiverError EnableDaisyChain() override { return rtkReceiverError::Ok; }
  rtkReceiverError DisableDaisyChain() override { return rtkReceiverError::Ok; }
};

QByteArray Rtcm2Stream() {
  Rtcm2Message message;
  InitMessageRecord(message, 12);
  message.messageType = 1;
  message.frameLength = 2;
  message.dataWords = {0x12345640, 0x0ABCDE40};
  return EncodeMessage(message) + EncodeMessage(message);
}

CorrectionFormat InBuffer(CRtkReceiver& receiver, const QByteArray& bytes) {
  framework::CCircularBuffer buffer(2048, framework::CCircularBuffer::WhenFull::OverwriteOldest);
  EXPECT_TRUE(buffer.Write(bytes));
  CorrectionFormat format = CorrectionFormat::Automatic;
  std::ignore = receiver.DetectCorrectionFormatInBuffer(buffer, format);
  return format;
}

CorrectionFormat Fresh(const QByteArray& bytes) {
  CorrectionFormat format = CorrectionFormat::Automatic;
  std::ignore = DetectCorrectionFormat(bytes, format);
  return format;
}

TEST(CorrectionDetection, TellsTheFormatOnlyFromWholeVerifiedFrames) {
  // RTCM 3 data is full of the bytes the maker's protocol uses to acknowledge.
  QByteArray rtcm3;
  while (rtcm3.size() < 1500) rtcm3 += Rtcm3Frame(QByteArray(60, '\x06') + QByteArray(40, '\x15'));
  const QByteArray kpat = KpatPacket(0x40, "position");

  PassingReceiver receiver("R");
  EXPECT_EQ(InBuffer(receiver, rtcm3), CorrectionFormat::Unset) << "no detection running";
  ASSERT_EQ(receiver.StartCorrectionDetection(), rtkReceiverError::Ok);
  EXPECT_EQ(receiver.StartCorrectionDetection(), rtkReceiverError::Failed);

  struct Case {
    QByteArray bytes;
    CorrectionFormat inBuffer;
    CorrectionFormat fresh;
  };
  for (const auto& [bytes, inBuffer, fresh] : {
           Case{rtcm3, CorrectionFormat::Rtcm30, CorrectionFormat::Rtcm30},
           // The maker's packets are tried first in the buffer, RTCM 3 first on fresh decoders; the packet lies
           // beyond what the maker decoder holds at once.
           Case{rtcm3 + kpat, CorrectionFormat::Qtr, CorrectionFormat::Rtcm30},
           Case{"\x06\x15" + kpat, CorrectionFormat::Qtr, CorrectionFormat::Qtr},
           Case{Rtcm2Stream(), CorrectionFormat::Rtcm21, CorrectionFormat::Rtcm21},
           Case{QByteArray(300, '\x06'), CorrectionFormat::Unset, CorrectionFormat::Unset},
       }) {
    SCOPED_TRACE(bytes.left(16).toHex().toStdString());
    EXPECT_EQ(InBuffer(receiver, bytes), inBuffer);
    EXPECT_EQ(Fresh(bytes), fresh);
  }
  EXPECT_EQ(receiver.StopCorrectionDetection(), rtkReceiverError::Ok);
  EXPECT_FALSE(receiver.IsDetectingCorrections());

  TestReceiver silent("S");
  EXPECT_EQ(silent.StartCorrectionDetection(), rtkReceiverError::NotSupported);
  EXPECT_FALSE(silent.IsDetectingCorrections());
}

TEST(CorrectionDetection, FormatFamilies) {
  EXPECT_TRUE(IsRtcmCorrections(CorrectionFormat::Rtca));
  EXPECT_FALSE(IsRtcmCorrections(CorrectionFormat::Kruv));
  EXPECT_TRUE(IsRtcm3Format(CorrectionFormat::Rtcm32));
  EXPECT_FALSE(IsRtcm3Format(CorrectionFormat::Rtcm2Fkp));
  EXPECT_TRUE(FormatCarriesAntennaInfo(CorrectionFormat::Rtcm23));
  EXPECT_FALSE(FormatCarriesAntennaInfo(CorrectionFormat::Rtcm22));
  EXPECT_TRUE(IsQtrFamilyFormat(CorrectionFormat::SQtrX));
  EXPECT_FALSE(IsQtrFamilyFormat(CorrectionFormat::Rtcm21));
}

}  // namespace
}  // namespace rtk::test
