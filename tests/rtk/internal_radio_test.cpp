#include "framework/text/resource_strings.h"
#include "rtk/ui/radio/modem_settings_dialog.h"
#include "support/fake_device.h"
#include "support/rtk/test_receiver.h"
#include "support/rtk/wired_receiver.h"
#include "support/surveyor.h"

namespace rtk::test {
namespace {

using Radio = ReceiverLibraryTest;

constexpr int kPort = 3;

/// A radio on the receiver's port that answers each command byte with the reply given for it.
class RadioOnPort {
 public:
  RadioOnPort() {
    m_device.SetResponder([this](QByteArray& input) -> QByteArray {
      // A frame is 0x01, the command and its values, and the check byte; the command decides its length.
      if (input.size() < 3) return {};
      const auto command = static_cast<std::uint8_t>(input.at(1));
      const qsizetype length = command == 3 || command == 41 ? 4 : 3;
      if (input.size() < length) return {};
      input.remove(0, length);
      const std::scoped_lock lock(m_lock);
      const auto found = m_replies.find(command);
      // A copy of its own, for the test may change the reply meanwhile.
      return found == m_replies.end() ? QByteArray() : QByteArray(found->second.constData(), found->second.size());
    });
  }

  void Answer(std::uint8_t command, const QByteArray& reply) {
    const std::scoped_lock lock(m_lock);
    m_replies[command] = reply;
  }

  // The replies outlive the device's thread, which reads them.
 private:
  std::mutex m_lock;
  std::map<std::uint8_t, QByteArray> m_replies;

 public:
  ::test::FakeDevice m_device{kPort};
};

std::unique_ptr<WiredReceiver> ReceiverWithRadio() {
  auto receiver = std::make_unique<WiredReceiver>("Wired");
  receiver->SetComPort(kPort);
  // Long enough for the radio on the pseudo-terminal to have answered.
  receiver->m_radioDelay = 200;
  EXPECT_EQ(receiver->OpenPort(true), rtkReceiverError::Ok);
  return receiver;
}

/// Answers the channel with `channelReply`, and acknowledges the sensitivity and the stored settings.
void AnswerProgramming(RadioOnPort& radio, const char* channelReply) {
  radio.Answer(3, QByteArray::fromHex(channelReply));
  radio.Answer(41, QByteArray::fromHex("02a90056"));
  radio.Answer(30, QByteArray::fromHex("029e0061"));
}

/// Programs the radio, expecting the notice that programming begins and then each of `messages` in turn.
rtkReceiverError Program(WiredReceiver& receiver, ::test::Surveyor& surveyor, bool& channel, bool& sensitivity,
                         std::initializer_list<const char*> messages = {}) {
  surveyor.ExpectMessage("The radio is being programmed");
  for (const char* words : messages) surveyor.ExpectMessage(words);
  return receiver.ProgramRadio(channel, sensitivity);
}

TEST_F(Radio, QueriesKeepTheValuesThatTheRadioGivesWithinTheirRanges) {
  RadioOnPort radio;
  // Sensitivity 3 (the check byte is 255 - 0xAA - 3), two bytes only for the channel, link rate code 3 and mode 1.
  radio.Answer(42, QByteArray::fromHex("02aa0352"));
  radio.Answer(4, QByteArray::fromHex("0284"));
  radio.Answer(2, QByteArray::fromHex("0282037a"));
  radio.Answer(23, QByteArray::fromHex("02970167"));
  const auto receiver = ReceiverWithRadio();
  ModemSettings before;
  before.m_radioChannel = 9;
  receiver->SetModemSettings(before);
  ::test::FastClock fast(2);

  bool sensitivity = false, channel = true, rate = false, mode = false;
  EXPECT_EQ(receiver->QueryRadioSettings(sensitivity, channel, rate, mode), rtkReceiverError::Ok);
  EXPECT_TRUE(sensitivity);
  EXPECT_FALSE(channel);
  EXPECT_TRUE(rate);
  EXPECT_TRUE(mode);
  const ModemSettings& after = receiver->GetModemSettings();
  EXPECT_EQ(after.m_radioSensitivity, 3);
  EXPECT_EQ(after.m_radioChannel, 9) << "a reply of two bytes changes nothing";
  EXPECT_EQ(after.m_radioLinkRate, 2400);
  EXPECT_EQ(after.m_radioLinkMode, 2);

  radio.Answer(2, QByteArray::fromHex("02820974"));   // code 9 is no rate
  radio.Answer(23, QByteArray::fromHex("029701ff"));  // a damaged reply
  EXPECT_EQ(receiver->QueryRadioSettings(sensitivity, channel, rate, mode), rtkReceiverError::BadChecksum);
  EXPECT_FALSE(rate);
  EXPECT_FALSE(mode);
  EXPECT_EQ(receiver->GetModemSettings().m_radioLinkRate, 2400);
}

// A reply under another command's code answers something else, such as the query before come late: its value is not
// taken for this query's, where a sensitivity of 5 became the channel.
TEST_F(Radio, AReplyUnderAnotherCommandsCodeIsNotTakenForTheQuerys) {
  RadioOnPort radio;
  radio.Answer(42, QByteArray::fromHex("02840279"));  // the channel's code, 2
  radio.Answer(4, QByteArray::fromHex("02aa0550"));   // the sensitivity's code, 5
  radio.Answer(2, QByteArray::fromHex("0282037a"));
  radio.Answer(23, QByteArray::fromHex("02970167"));
  const auto receiver = ReceiverWithRadio();
  ModemSettings before;
  before.m_radioChannel = 9;
  before.m_radioSensitivity = 1;
  receiver->SetModemSettings(before);
  ::test::FastClock fast(2);

  bool sensitivity = true, channel = true, rate = false, mode = false;
  EXPECT_EQ(receiver->QueryRadioSettings(sensitivity, channel, rate, mode), rtkReceiverError::Ok);
  EXPECT_FALSE(sensitivity);
  EXPECT_FALSE(channel);
  EXPECT_TRUE(rate);
  EXPECT_TRUE(mode);
  EXPECT_EQ(receiver->GetModemSettings().m_radioChannel, 9);
  EXPECT_EQ(receiver->GetModemSettings().m_radioSensitivity, 1);
}

// The radio tells its channel, rate and parity but not its sensitivity: the dialog says the sensitivity is not known
// rather than show the one that the receiver is given in its place.
TEST_F(Radio, TheRadioSettingsShowASensitivityTheRadioDidNotTellAsNotKnown) {
  constexpr DialogId kSeacliffRadio{1031};
  constexpr ControlId kCurrentChannel{1057};
  constexpr ControlId kCurrentSensitivity{1058};
  constexpr TextId kNotAvailable{1482};
  RadioOnPort radio;
  radio.Answer(4, QByteArray::fromHex("02840576"));
  radio.Answer(2, QByteArray::fromHex("0282037a"));
  radio.Answer(23, QByteArray::fromHex("02970167"));
  const auto receiver = ReceiverWithRadio();
  ::test::FastClock fast(2);
  ::test::Surveyor surveyor;
  surveyor.Expect(kSeacliffRadio, [&] {
    EXPECT_EQ(surveyor.Text(kCurrentChannel), "5");
    EXPECT_EQ(surveyor.Text(kCurrentSensitivity), LoadResourceString(kNotAvailable));
    surveyor.Cancel();
  });
  CSeacliffRadioSettingsDlg dialog(receiver.get(), true);
  std::ignore = dialog.DoModal();
  EXPECT_EQ(receiver->GetRadioSensitivity(), 1) << "the receiver is given sensitivity 1 in its place";
}

TEST_F(Radio, ProgrammingSendsCheckedFramesAndSaysWhyAChannelIsRefused) {
  RadioOnPort radio;
  AnswerProgramming(radio, "0283017b");
  const auto receiver = ReceiverWithRadio();
  ModemSettings settings;
  settings.m_radioChannel = 5;
  settings.m_radioSensitivity = 2;
  receiver->SetModemSettings(settings);
  ::test::FastClock fast(2);

  ::test::Surveyor surveyor;
  bool channel = true, sensitivity = false;
  EXPECT_EQ(Program(*receiver, surveyor, channel, sensitivity, {"does not offer that channel"}), rtkReceiverError::Ok);
  EXPECT_FALSE(channel);
  EXPECT_TRUE(sensitivity);
  EXPECT_TRUE(radio.m_device.Received().contains(QByteArray::fromHex("010305f7")));
  EXPECT_TRUE(radio.m_device.Received().contains(QByteArray::fromHex("012902d4")));
  EXPECT_TRUE(radio.m_device.Received().contains(QByteArray::fromHex("011ee1")));

  radio.Answer(3, QByteArray::fromHex("0283007c"));
  EXPECT_EQ(Program(*receiver, surveyor, channel, sensitivity), rtkReceiverError::Ok);
  EXPECT_TRUE(channel);
  EXPECT_TRUE(sensitivity);
}

// A reply whose check byte fails is no answer of the radio's: a refusal damaged into an acknowledgement on the way,
// or a damaged acknowledgement of the stored settings, is not taken for the channel set or the settings kept.
TEST_F(Radio, AnAcknowledgementWhoseCheckFailsIsNoneAndTheSurveyorIsTold) {
  RadioOnPort radio;
  AnswerProgramming(radio, "0283007b");
  const auto receiver = ReceiverWithRadio();
  ::test::FastClock fast(2);
  ::test::Surveyor surveyor;
  bool channel = true, sensitivity = false;
  EXPECT_EQ(Program(*receiver, surveyor, channel, sensitivity, {"channel could not be set"}), rtkReceiverError::Ok);
  EXPECT_FALSE(channel) << "the radio refused the channel: its reply's status byte was damaged";
  EXPECT_TRUE(sensitivity);

  radio.Answer(3, QByteArray::fromHex("0283007c"));
  radio.Answer(30, QByteArray::fromHex("029e0062"));
  EXPECT_EQ(Program(*receiver, surveyor, channel, sensitivity, {"could not store its settings"}),
            rtkReceiverError::BadChecksum);
  EXPECT_FALSE(channel || sensitivity);
}

TEST_F(Radio, ASilentRadioIsNotReportedAsProgrammed) {
  RadioOnPort radio;
  const auto receiver = ReceiverWithRadio();
  ::test::FastClock fast(2);

  bool sensitivity = true, channel = true, rate = true, mode = true;
  EXPECT_EQ(receiver->QueryRadioSettings(sensitivity, channel, rate, mode), rtkReceiverError::Ok)
      << "an empty reply is no failure of the command";
  EXPECT_FALSE(sensitivity || channel || rate || mode);

  ::test::Surveyor surveyor;
  EXPECT_EQ(Program(*receiver, surveyor, channel, sensitivity,
                    {"channel could not be set", "sensitivity could not be set", "could not store its settings"}),
            rtkReceiverError::NoIdentity);
  EXPECT_FALSE(channel || sensitivity);
}

TEST_F(Radio, AClosedPortIsReportedAsTheFailedSendAndNotAsARefusedChannel) {
  WiredReceiver receiver("Wired");
  receiver.SetComPort(kPort);
  ModemSettings before;
  before.m_radioChannel = 9;
  receiver.SetModemSettings(before);
  ::test::FastClock fast(2);

  bool sensitivity = true, channel = true, rate = true, mode = true;
  EXPECT_EQ(receiver.QueryRadioSettings(sensitivity, channel, rate, mode), rtkReceiverError::SendFailed);
  EXPECT_FALSE(sensitivity || channel || rate || mode);
  EXPECT_EQ(receiver.GetModemSettings().m_radioChannel, 9);

  // Only the notice that programming begins: no text of a channel, sensitivity or store that the radio refused.
  ::test::Surveyor surveyor;
  EXPECT_EQ(Program(receiver, surveyor, channel, sensitivity), rtkReceiverError::SendFailed);
  EXPECT_FALSE(channel || sensitivity);
}

TEST_F(Radio, ConfigurationNeedsALinkAndPutsItsLineOnTheReceiverPort) {
  const auto receiver = std::make_unique<WiredReceiver>("Wired");
  std::ignore = receiver->ChangeCurrentModem(-1);
  EXPECT_EQ(receiver->BeginRadioConfiguration(false), rtkReceiverError::NoModemSelected);
  EXPECT_EQ(receiver->EndRadioConfiguration(), rtkReceiverError::NoModemSelected);
  EXPECT_EQ(receiver->SetRadioOption(1, 2), rtkReceiverError::NoModemSelected);
  EXPECT_EQ(receiver->SetRadioParameters(1, 2), rtkReceiverError::NoModemSelected);

  ASSERT_EQ(receiver->ChangeCurrentModem(0), rtkReceiverError::Ok);
  TestLink& link = *receiver->Link();
  ModemSettings line;
  line.m_port = 1;
  line.m_baudRate = 19200;
  line.m_parity = 2;
  receiver->SetModemSettings(line);
  receiver->m_portLineAnswer = rtkReceiverError::Failed;
  EXPECT_EQ(receiver->BeginRadioConfiguration(false), rtkReceiverError::BaudRateNotChanged);
  receiver->m_portLineAnswer = rtkReceiverError::Ok;
  link.m_beginAnswer = rtkReceiverError::AlreadyReported;
  EXPECT_EQ(receiver->BeginRadioConfiguration(false), rtkReceiverError::AlreadyReported);
  EXPECT_EQ(receiver->m_portLines.back(), std::tuple(1, 19200, 2));
  link.m_endAnswer = false;
  EXPECT_EQ(receiver->EndRadioConfiguration(), rtkReceiverError::ModemNotConfigured);
  EXPECT_EQ(receiver->SetRadioOption(4, 7), rtkReceiverError::Ok);
  EXPECT_EQ(link.m_radioOptions.back(), std::pair(4, 7));

  link.AddFeature(enumRtkDataModemFeature::Channel, "Channel");
  link.AddFeature(enumRtkDataModemFeature::Sensitivity, "Sensitivity");
  ::test::Surveyor surveyor;
  surveyor.ExpectMessage("The radio is being programmed");
  EXPECT_EQ(receiver->SetRadioParameters(6, 3), rtkReceiverError::Ok);
  EXPECT_EQ(link.GetFeatureChoice(enumRtkDataModemFeature::Channel), 6);
  EXPECT_EQ(link.GetFeatureChoice(enumRtkDataModemFeature::Sensitivity), 3);
  EXPECT_EQ(link.m_stores, 1);

  std::ignore = link.SetFeatureText(enumRtkDataModemFeature::Channel, "6 (450.125 MHz)");
  CRtkRadioOptions options;
  receiver->FillRadioOptions(options);
  const std::vector<CRtkOptionPair> pairs = options.GetOptions();
  ASSERT_EQ(pairs.size(), 2U);
  EXPECT_EQ(pairs[0].m_name, "Channel");
  EXPECT_EQ(pairs[0].m_value, "6 (450.125 MHz)");
  EXPECT_EQ(pairs[1].m_value, "Not set");
}

TEST_F(Radio, AnsweringNoToTheModeQuestionPutsTheReceiverInItsIdleMode) {
  const auto receiver = std::make_unique<WiredReceiver>("Wired");
  std::ignore = receiver->ChangeCurrentModem(0);
  ::test::Surveyor surveyor;
  surveyor.ExpectMessage("working as a rover", framework::DialogResult::Yes);
  receiver->AskRadioModeChange(true);
  EXPECT_FALSE(receiver->m_modeSet.has_value());
  surveyor.ExpectMessage("Keep the receiver in its present mode", framework::DialogResult::No);
  receiver->AskRadioModeChange(false);
  EXPECT_EQ(receiver->m_modeSet, rtkReceiverMode::Off);
}

}  // namespace
}  // namespace rtk::test
