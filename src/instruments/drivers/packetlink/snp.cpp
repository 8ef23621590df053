#include "instruments/drivers/packetlink/snp.h"

#include <algorithm>
#include <initializer_list>

#include "framework/system/tick_count.h"
#include "framework/text/resource_strings.h"
#include "instruments/logs.h"
#include "platform/files/bytes.h"
#include "platform/system/clock.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr TextId kConnecting{1720};

constexpr std::uint8_t kInternalFlags = 0x0B;
constexpr std::uint8_t kLinkAddressee = 0;
constexpr std::uint8_t kOurAddress = 2;

/// The link commands, by their first data byte.
enum LinkCommand : std::uint8_t {
  kRegister = 1,
  kRegistered = 2,
  kDeregister = 3,
  kDeregistered = 4,
  kNetworkEvent = 6,
  kEnumerateFIs = 7,
  kLinkState = 9,
  kLinkStateReply = 10,
  kInitialise = 11,
  kInitialised = 12,
};

constexpr std::uint8_t kDriverOfTheProgram = 80;
constexpr std::uint8_t kDriverOfTheLink = 2;
constexpr std::uint8_t kFunctionInterface = 1;
constexpr int kLinkUp = 5;
constexpr auto kProgramRegisterTimeout = 2000ms;
constexpr auto kProgramDeregisterTimeout = 500ms;
constexpr auto kProgramInitialiseTimeout = 1000ms;
constexpr auto kLinkStateTimeout = 2000ms;
constexpr auto kBluetoothWakeUp = 2500ms;

/// The stamp of the first registration of any link in this process; 0 until then.
std::atomic<std::uint32_t> g_registrationStamp = 0;

std::uint32_t RegistrationStamp() {
  std::uint32_t expected = 0;
  g_registrationStamp.compare_exchange_strong(expected, GetTickCountNoWrap());
  return g_registrationStamp;
}

/// A request of a command that names a driver and the registration.
QByteArray DriverRequest(std::uint8_t command, std::uint8_t driver, std::uint32_t stamp) {
  ByteWriter out;
  out.Write<std::uint8_t>(command);
  out.Write<std::uint8_t>(driver);
  out.Write<std::uint32_t>(stamp);
  return out.Bytes();
}

QByteArray Bytes(std::initializer_list<std::uint8_t> values) {
  QByteArray bytes;
  for (const std::uint8_t value : values) bytes += static_cast<char>(value);
  return bytes;
}

SNPMsg Template(QByteArrayView data) {
  SNPMsg message;
  message.SetData(data);
  return message;
}

int Byte(const SNPMsg& message, int index) {
  return index < message.GetDataLength() ? static_cast<std::uint8_t>(message.GetData()[index]) : -1;
}

}  // namespace

SNP::SNP(const SNPTimeouts& timeouts) : m_timeouts(timeouts), m_connectingText(LoadResourceString(kConnecting)) {}

bool SNP::SendMessage(const SNPMsg& message) {
  return SendBytes(message.Write());
}

void SNP::Expect(const SNPMsg& response) {
  const std::scoped_lock lock(m_dispatchLock);
  m_pendingResponse = response;
  m_responseEvent.reset();
}

bool SNP::Exchange(QByteArrayView request, SNPMsg& response, std::chrono::milliseconds timeout) {
  // The reply is awaited before the request goes, so that one that comes at once is not missed.
  Expect(response);
  SNPMsg message;
  message.SetFlags(kInternalFlags);
  message.SetAddressee(kLinkAddressee);
  message.SetSender(kOurAddress);
  message.SetData(request);
  // A request that did not go shows as its reply's time-out.
  std::ignore = SendMessage(message);
  return AwaitExpected(response, timeout);
}

bool SNP::WaitForResponse(SNPMsg& response, std::chrono::milliseconds timeout) {
  Expect(response);
  return AwaitExpected(response, timeout);
}

bool SNP::AwaitExpected(SNPMsg& response, std::chrono::milliseconds timeout) {
  int attempts = 2;
  auto interval = timeout / 2;
  if (timeout > 1999ms) {
    attempts = static_cast<int>(timeout / 1000ms);
    interval = 1000ms;
  }
  while (attempts > 0) {
    Clock::Sleep(1ms);
    const std::optional<std::size_t> event = WaitForFirstEvent({&m_responseEvent, &m_abortEvent}, interval);
    if (event == 0u) {
      const std::scoped_lock lock(m_dispatchLock);
      response = m_pendingResponse;
      m_responseEvent.reset();
      return true;
    }
    if (event == 1u) return false;
    --attempts;
  }
  WriteTrafficLog("SNP Internal: timed out waiting for msg     timeout=%d, intervalsToWait=%d, interval=%d\n",
                  static_cast<int>(timeout.count()), attempts, static_cast<int>(interval.count()));
  return false;
}

bool SNP::RegisterDriverCommand(std::uint8_t driver, std::chrono::milliseconds timeout, int& result) {
  m_mismatches = 0;
  result = 0;
  WriteTrafficLog("SNP::RegisterDriverCommand      Timeout=%d\n", static_cast<int>(timeout.count()));
  SNPMsg reply = Template(Bytes({kRegistered, driver}));
  if (!Exchange(DriverRequest(kRegister, driver, RegistrationStamp()), reply, timeout)) {
    WriteTrafficLog("Registration Failed - timeout\n");
    return false;
  }
  if (reply.GetDataLength() < 2) {
    WriteTrafficLog("Registration Failed - Bad packet\n");
    return false;
  }
  result = Byte(reply, 1);
  return true;
}

bool SNP::RegisterDriver(std::uint8_t driver, std::chrono::milliseconds timeout) {
  constexpr int kRegisteredNow = 1;
  constexpr int kRegisteredBefore = 2;
  constexpr int kInUse = 3;
  int result = 0;
  if (!RegisterDriverCommand(driver, timeout, result)) return false;
  if (result == kRegisteredNow || result == kRegisteredBefore) return true;
  if (result == kInUse) {
    if (ConnectMessageConsumer* consumer = m_connectConsumer) {
      consumer->ShowConnectionError("Connection failed - Instrument in use");
    }
    return false;
  }
  WriteTrafficLog("Registration Failed\n");
  return false;
}

bool SNP::DeregisterDriverCommand(std::uint8_t driver, std::chrono::milliseconds timeout) {
  const std::uint32_t stamp = g_registrationStamp;
  if (stamp == 0) return true;
  SNPMsg reply = Template(Bytes({kDeregistered, driver}));
  return Exchange(DriverRequest(kDeregister, driver, stamp), reply, timeout);
}

void SNP::WakeBluetoothSerial() {
  if (m_linkType != kBluetoothSerialLink) return;
  constexpr std::uint8_t kWakeUp = 0xC0;
  // The exchange that follows fails on a dead link.
  std::ignore = SendBytes(Bytes({kWakeUp}));
  // The pause is a wait of the link: a connection that drops ends it, as it ends the exchanges.
  std::ignore = WaitForFirstEvent(
      {&m_abortEvent}, std::chrono::duration_cast<std::chrono::milliseconds>(Clock::RealTime(kBluetoothWakeUp)));
}

bool SNP::InitialiseDriverCommand(std::uint8_t driver, std::chrono::milliseconds timeout) {
  WakeBluetoothSerial();
  SNPMsg reply = Template(Bytes({kInitialised, driver}));
  const bool initialised =
      Exchange(DriverRequest(kInitialise, driver, RegistrationStamp()), reply, timeout) && Byte(reply, 1) == 1;
  if (!initialised) WriteTrafficLog("Initialisation Failed\n");
  return initialised;
}

bool SNP::EnumerateFIsCommand(std::uint8_t fi, std::chrono::milliseconds timeout) {
  WakeBluetoothSerial();
  SNPMsg event = Template(Bytes({kNetworkEvent, kOurAddress, fi}));
  const bool enumerated = Exchange(Bytes({kEnumerateFIs, fi}), event, timeout);
  if (!enumerated) WriteTrafficLog("FI NOT Initialised\n");
  return enumerated;
}

bool SNP::LinkStateCommand(int& state) {
  SNPMsg reply = Template(Bytes({kLinkStateReply}));
  if (!Exchange(Bytes({kLinkState}), reply, kLinkStateTimeout) || reply.GetDataLength() < 2) {
    return false;
  }
  state = Byte(reply, 1);
  return true;
}

bool SNP::Connect(int linkType, AbstractStream& stream) {
  WriteTrafficLog("SNP::Connect...   Starting ConnectFIIMDRV\n");
  noteReceived();
  noteSent();
  m_linkType = linkType;
  AttachStream(stream);
  if (!RegisterDriver(kDriverOfTheLink, m_timeouts.m_register)) {
    WriteTrafficLog("RegisterDriverCommand failed\n");
    return false;
  }
  ConnectMessageConsumer* consumer = m_connectConsumer;
  if (consumer) consumer->ShowConnectingMessage(m_connectingText);

  bool good = InitialiseDriverCommand(kDriverOfTheLink, m_timeouts.m_initialise);
  if (!good) WriteTrafficLog("InitialiseDriverCommand failed\n");
  if (good) {
    good = EnumerateFIsCommand(kFunctionInterface, m_timeouts.m_enumerate);
    if (!good) WriteTrafficLog("EnumerateFIsCommand failed\n");
  }
  if (good) {
    int state = 0;
    good = LinkStateCommand(state) && state == kLinkUp;
  }
  // The connection has failed already; the traces above say why.
  if (!good) std::ignore = DeregisterDriverCommand(kDriverOfTheLink, m_timeouts.m_deregister);
  if (consumer) consumer->HideConnectingMessage();
  return good;
}

bool SNP::RegisterAndStart() {
  if (!RegisterDriver(kDriverOfTheProgram, kProgramRegisterTimeout)) return false;
  if (InitialiseDriverCommand(kDriverOfTheProgram, kProgramInitialiseTimeout)) return true;
  // The start has failed already, whatever this answers.
  std::ignore = DeregisterDriverCommand(kDriverOfTheProgram, kProgramDeregisterTimeout);
  return false;
}

bool SNP::Deregister() {
  return DeregisterDriverCommand(kDriverOfTheProgram, kProgramDeregisterTimeout);
}

void SNP::OnPacketError(QByteArrayView /*bytes*/) {
  WriteTrafficLog("SNP Internal: Bad Packet\n");
}

void SNP::OnPacketData(QByteArrayView packet) {
  noteReceived();
  if (packet.size() == 1) {
    // A keep-alive.
    const auto byte = static_cast<std::uint8_t>(packet[0]);
    if (byte != 0xFE && byte != 0xFF) WriteTrafficLog("SNP Internal: Error [Encountered bad (short) packet]\n");
    return;
  }
  SNPMsg message;
  if (!message.ReadMessage(packet)) {
    WriteTrafficLog("SNP::OnPacketData           OnPacketError      xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx  length=%d\n",
                    static_cast<int>(packet.size()));
    OnPacketError(packet);
    return;
  }

  const std::scoped_lock lock(m_dispatchLock);
  if (!message.IsLinkInternal()) {
    if (SNPMessageConsumer* consumer = m_messageConsumer) consumer->OnSNPMessage(message);
    return;
  }
  // A link message without a command byte asks nothing and answers nothing.
  if (message.GetDataLength() == 0) return;
  switch (MatchingResponse(message)) {
    case 1:
      m_pendingResponse = message;
      m_responseEvent.set();
      break;
    case -3:
      WriteTrafficLog("Message and response mismatched!\n");
      WriteTrafficLog("  Sender: %d  Addressee: %d\n", static_cast<int>(message.GetSender()),
                      static_cast<int>(message.GetAddressee()));
      break;
    case -2:
      WriteTrafficLog("No response. Length is zero.\n");
      break;
    case -1:
      WriteTrafficLog("Got UNEXPECTED internal msg!\n");
      break;
    default:
      break;
  }
}

int SNP::MatchingResponse(const SNPMsg& message) {
  constexpr int kMatch = 1;
  constexpr int kIgnored = 0;
  constexpr int kUnexpected = -1;
  constexpr int kNoneAwaited = -2;
  constexpr int kMismatch = -3;
  const SNPMsg& pending = m_pendingResponse;
  if (pending.GetDataLength() == 0) return kNoneAwaited;
  const int first = Byte(message, 0);
  switch (first) {
    case kRegistered:
    case kDeregistered:
    case kInitialised:
      if (first == Byte(pending, 0)) return kMatch;
      WriteTrafficLog("SNP::MatchingResponse       MessageResponseMismatched  msg=%d  response=%d\n", first,
                      Byte(pending, 0));
      return kMismatch;
    case kNetworkEvent:
      if (message.GetDataLength() > 2 && pending.GetDataLength() > 2 && Byte(message, 1) == Byte(pending, 1) &&
          Byte(message, 2) == Byte(pending, 2)) {
        return kMatch;
      }
      WriteTrafficLog(
          "SNP::MatchingResponse     ISNP_NETWORK_EVENT   MessageResponseMismatched  MessageResponseMismatched        "
          "%d       msg[1]=%d  response[1]=%d  msg[2]=%d  response[2]=%d..........\n",
          m_mismatches + 1, Byte(message, 1), Byte(pending, 1), Byte(message, 2), Byte(pending, 2));
      ++m_mismatches;
      return kMismatch;
    case kLinkStateReply:
      return first == Byte(pending, 0) ? kMatch : kMismatch;
    case kRegister:
    case kDeregister:
    case kEnumerateFIs:
    case kLinkState:
    case kInitialise:
      return kIgnored;
    default:
      WriteTrafficLog("SNP::MatchingResponse         Unexpected msg:%d *******************\n", first);
      return kUnexpected;
  }
}

// The framings.

void SNPSlip::AttachStream(AbstractStream& stream) {
  m_stream = &stream;
  m_decoder.SetConsumer(this);
}

bool SNPSlip::SendBytes(QByteArrayView bytes) {
  AbstractStream* stream = m_stream;
  if (!stream || bytes.isEmpty()) return true;
  {
    const std::scoped_lock lock(m_sendLock);
    const QByteArray frame = m_encoder.Encode(bytes);
    // A failed write shows as a dead link to the transport, or as a time-out to the request.
    if (!frame.isEmpty()) std::ignore = stream->writeBlock(frame);
  }
  noteSent();
  return true;
}

void SNPSlip::onData(AbstractStream& stream) {
  const std::scoped_lock lock(m_decodeLock);
  const std::uint32_t count = stream.GetLengthInReadBuffer();
  if (count == 0) return;
  if (const std::optional<QByteArray> bytes = stream.read(count)) m_decoder.Decode(*bytes);
}

void SNPHalfSlip::AttachStream(AbstractStream& stream) {
  m_stream = &stream;
  m_decoder.SetConsumer(this);
}

bool SNPHalfSlip::SendBytes(QByteArrayView bytes) {
  AbstractStream* stream = m_stream;
  if (!stream) return false;
  // As with SLIP: a failed write shows as a dead link to the transport, or as a time-out to the request.
  std::ignore = stream->writeBlock(bytes);
  noteSent();
  return true;
}

void SNPHalfSlip::onData(AbstractStream& stream) {
  if (const std::optional<QByteArray> bytes = stream.read(stream.GetLengthInReadBuffer())) m_decoder.Decode(*bytes);
}

bool SNPNonSlip::SendBytes(QByteArrayView bytes) {
  AbstractStream* stream = m_stream;
  if (!stream) return false;
  // As with SLIP: a failed write shows as a dead link to the transport, or as a time-out to the request.
  std::ignore = stream->writeBlock(bytes);
  noteSent();
  return true;
}

void SNPNonSlip::onData(AbstractStream& stream) {
  if (const std::optional<QByteArray> bytes = stream.read(stream.GetLengthInReadBuffer())) OnPacketData(*bytes);
}

}  // namespace instruments
