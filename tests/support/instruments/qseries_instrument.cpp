/*
 * Plays a surveying instrument at the level of its packets, either as a device on a scripted USB
 * bus or over a line with SLIP frames. Incoming packets reach RepliesTo, which sends link commands
 * to LinkReplies and function requests to Answer. Answer records each request and builds its
 * replies from the message builders here. A thread of the instrument's own sends data events
 * beside this, showing the same angles, slope and standing flags that the answers change. Once
 * silent, the instrument neither replies nor begins another event.
 */
#include "support/instruments/qseries_instrument.h"

#include <algorithm>

#include "framework/text/locale_settings.h"
#include "instruments/drivers/packetlink/fi_message.h"
#include "instruments/drivers/packetlink/slip.h"
#include "instruments/drivers/packetlink/snp_message.h"
#include "instruments/drivers/packetlink/usb_devices.h"
#include "platform/files/bytes.h"
#include "platform/text/code_pages.h"

namespace test::qseries {
namespace {

using namespace std::chrono_literals;
using namespace instruments;

// The kind sits in the two top bits of the identifier word and the function or event number in the
// 14 below. Function 5, for example, goes out in a response as 0x8005, and event 5 as 0xC005.
constexpr std::uint16_t kResponseKind = 2 << 14;
constexpr std::uint16_t kEventKind = 3 << 14;
constexpr char kFrameEnd = static_cast<char>(0xC0);
constexpr std::uint8_t kMessageFlags = 0x03;
constexpr std::uint8_t kLinkReplyFlags = 0x0B;
constexpr auto kEventInterval = 20ms;
/// What the instrument's USB device descriptor gives as its product.
constexpr std::uint16_t kQSeriesUsbProduct = 0x0204;

QByteArray CentesimalSeconds(std::int32_t value) {
  ByteWriter out;
  out.Write<std::int32_t>(value);
  return out.Bytes();
}

/// One packet of the instrument's link, to the program's driver unless another is named.
QByteArray Packet(std::uint8_t flags, const QByteArray& data, std::uint8_t addressee = kDriverFI) {
  SNPMsg message;
  message.SetFlags(flags);
  message.SetAddressee(addressee);
  message.SetSender(1);
  message.SetData(data);
  return message.Write();
}

QByteArray Framed(const QByteArray& packet) {
  return SlipEncoder().Encode(packet);
}

/// What the instrument's link layer answers to its link commands: it registers the driver anew, initialises it,
/// announces its function interface and reports the link up.
QList<QByteArray> LinkReplies(QByteArrayView request) {
  // A command of one byte names no driver, and 0 stands in for it. The first byte is read
  // unchecked below, so callers must not pass an empty request; RepliesTo turns those away.
  const auto driver = request.size() > 1 ? static_cast<char>(request[1]) : char{0};
  switch (request[0]) {
    case 1:
      return {QByteArray("\x02\x01", 2)};
    case 3:
      // This constructor takes a size and a fill: one byte of value 4, to which the driver's byte
      // is added, making a reply of two bytes.
      return {QByteArray(1, 4) + driver};
    case 7:
      return {QByteArray("\x06\x02\x01", 3)};
    case 9:
      return {QByteArray("\x0a\x05", 2)};
    case 11:
      return {QByteArray("\x0c\x01", 2)};
    default:
      // Another link command gets no packet at all, not an empty one.
      return {};
  }
}

}  // namespace

// The reply has no tags or lengths, so a field is known by its position alone: changing the type
// of one write shifts everything after it.
QByteArray CapabilityReply::Bytes() const {
  ByteWriter out;
  for (const std::uint8_t flag : m_flags) out.Write<std::uint8_t>(flag);
  out.Write<std::uint16_t>(0);
  out.Write<std::uint32_t>(270);
  for (int i = 0; i < 24; ++i) out.Write<std::uint8_t>(static_cast<std::uint8_t>(i == 12 ? 2 : i == 13 ? 2 : 0));
  out.Write<std::uint32_t>(0);
  out.Write<std::uint16_t>(0);
  out.Write<std::uint32_t>(m_wordA);
  out.Write<std::uint32_t>(m_wordB);
  for (const std::uint8_t byte : m_bytes) out.Write<std::uint8_t>(byte);
  out.Write<std::uint32_t>(m_capabilityFlags);
  out.Write<std::uint32_t>(m_extendedFlags);
  out.Write<std::uint32_t>(0);
  out.Write<std::uint32_t>(0);
  out.Write<std::uint16_t>(m_majorVersion);
  out.Write<std::uint16_t>(m_minorVersion);
  out.Write<std::uint32_t>(m_familyWord);
  out.Write<std::uint8_t>(0);
  out.Write<std::uint32_t>(0);
  out.Write<std::uint32_t>(0);
  return out.Bytes();
}

QByteArray ConfigurationReply(const QString& model, const QString& name, std::uint32_t firmware) {
  ByteWriter out;
  out.Write<std::uint16_t>(0);
  out.Write<std::uint32_t>(0);
  out.Write<std::uint32_t>(0);
  for (const QString& text : {QStringLiteral("Morwick"), model, name, QString()}) {
    QByteArray field = platform::EncodeText(text, framework::GetCodePage());
    // Each text fills exactly 30 bytes, counted after encoding. "Site 7" takes 6 and gets 24
    // zeros, while a longer text is cut, with no zero left at its end.
    field.resize(30, '\0');
    out.WriteBytes(field);
  }
  out.Write<std::uint32_t>(firmware);
  // These 42 words of zeros, 168 bytes, bring the reply to 302 bytes: 10 before the texts, 120 of
  // text and 4 of firmware precede them.
  for (int i = 0; i < 1 + 15 * 2 + 11; ++i) out.Write<std::uint32_t>(0);
  return out.Bytes();
}

QByteArray ServiceTimeReply() {
  return QByteArray::fromHex("2108050bf4ffffff");
}

QByteArray DataEvent::Payload() const {
  ByteWriter out;
  out.Write<std::uint8_t>(0);
  out.Write<std::uint8_t>(m_lockState);
  out.Write<std::uint16_t>(m_extraWord);
  out.Write<std::uint8_t>(m_laserPointer);
  out.Write<std::uint8_t>(m_tiltLevel);
  for (const std::uint8_t byte : {m_state, m_requestStatus, std::uint8_t{1}, m_workingMode, m_targetMode,
                                  std::uint8_t{0}, m_externalPower, m_battery, m_flags}) {
    out.Write<std::uint8_t>(byte);
  }
  for (const std::uint32_t angle : m_angles) out.Write<std::uint32_t>(angle);
  // The tilts are 0, -1, -2 and -3, so they differ from one another and need the signed type.
  for (int tilt = 0; tilt < 4; ++tilt) out.Write<std::int32_t>(-tilt);
  out.Write<std::uint32_t>(m_slope);
  out.Write<std::uint32_t>(0);
  out.Write<std::uint16_t>(215);
  out.Write<std::uint16_t>(10'132);
  return out.Bytes();
}

QByteArray ResponseMessage(std::uint16_t function, std::uint8_t status, const QByteArray& payload) {
  ByteWriter out;
  out.Write<std::uint16_t>(function | kResponseKind);
  out.Write<std::uint8_t>(status);
  out.WriteBytes(payload);
  return out.Bytes();
}

// An event carries no status byte, unlike a response: its payload follows the identifier directly.
QByteArray EventMessage(std::uint16_t event, const QByteArray& payload) {
  ByteWriter out;
  out.Write<std::uint16_t>(event | kEventKind);
  out.WriteBytes(payload);
  return out.Bytes();
}

// Turns a sender of raw bytes into one of packets, for the events that the instrument sends
// unasked. Replies from RespondToFrames are framed there and do not pass through it.
QSeriesInstrument::Sender QSeriesInstrument::SlipFramed(Sender sendBytes) {
  return [sendBytes = std::move(sendBytes)](const QByteArray& packet) { sendBytes(Framed(packet)); };
}

// The callbacks hold `bus` by reference and the device's answer holds `this`, so the bus must
// outlive the instrument and the instrument must stay where it was made. The device name is copied
// into them.
QSeriesInstrument::QSeriesInstrument(ScriptedUsbHost& bus, const QString& device)
    : QSeriesInstrument([&bus, device](const QByteArray& packet) { bus.Send(device, packet); },
                        [&bus, device] { bus.Unplug(device); }) {
  bus.Plug(device, {.m_vendor = kMakerUsbVendorId,
                    .m_product = kQSeriesUsbProduct,
                    .m_answer = [this](const QByteArray& transfer) { return RepliesTo(transfer); }});
}

QSeriesInstrument::QSeriesInstrument(Sender send, std::function<void()> detach)
    : m_send(std::move(send)), m_detach(std::move(detach)) {
  // Started in the body, when the members are initialised. The stop is looked at only once a
  // round, so one more event may go out after it was requested; m_send must stay usable until the
  // thread is joined.
  m_events = std::jthread([this](const std::stop_token& stop) {
    while (!stop.stop_requested()) {
      std::this_thread::sleep_for(kEventInterval);
      if (m_silent) continue;
      m_send(DataPacket(Pointing(m_standing)));
      ++dataEventsSent;
    }
  });
}

QSeriesInstrument::~QSeriesInstrument() {
  // Assigning an empty jthread requests the stop and joins the old thread, so no event is sent to
  // a device that is already detached.
  m_events = {};
  m_detach();
}

void QSeriesInstrument::FallSilent() {
  m_silent = true;
}

std::vector<std::uint16_t> QSeriesInstrument::Requests() const {
  const std::scoped_lock lock(m_mutex);
  return m_requests;
}

int QSeriesInstrument::CountOf(std::uint16_t function) const {
  const std::scoped_lock lock(m_mutex);
  return static_cast<int>(std::ranges::count(m_requests, function));
}

DataEvent QSeriesInstrument::Pointing(std::uint8_t flags) const {
  // Each angle is read once, so both pairs in the event agree even if the value changes meanwhile.
  const std::uint32_t hz = horizontal;
  const std::uint32_t z = zenith;
  return DataEvent{.m_flags = flags, .m_angles = {hz, z, hz, z}, .m_slope = slope};
}

QByteArray QSeriesInstrument::DataPacket(const DataEvent& event) const {
  return Packet(kMessageFlags, EventMessage(EV_DATA, event.Payload()), dataAddressee);
}

// Takes one frame at most from `input` and leaves the rest for the next call. A frame without its
// end mark stays there until more bytes arrive, but a silent instrument drops everything, so old
// requests are not answered later.
QByteArray QSeriesInstrument::RespondToFrames(QByteArray& input) {
  if (m_silent) {
    input.clear();
    return {};
  }
  const qsizetype end = input.indexOf(kFrameEnd);
  if (end < 0) return {};
  QByteArray frame = input.left(end);
  input.remove(0, end + 1);
  // Undoes the SLIP escapes, and the order matters. The data bytes DB DC travel as DB DD DC;
  // replacing DB DD first would give DB DC, which the other replacement would then turn into a
  // false C0.
  frame.replace("\xdb\xdc", "\xc0").replace("\xdb\xdd", "\xdb");
  QByteArray replies;
  for (const QByteArray& packet : RepliesTo(frame)) replies += Framed(packet);
  return replies;
}

QList<QByteArray> QSeriesInstrument::RepliesTo(const QByteArray& packet) {
  SNPMsg request;
  // Silence is checked here as well because USB transfers come straight to this method, without
  // passing through RespondToFrames.
  if (m_silent || !request.ReadMessage(packet) || request.GetDataLength() == 0) return {};
  if (!request.IsLinkInternal()) return Answer(request.GetData());
  QList<QByteArray> replies;
  for (const QByteArray& data : LinkReplies(request.GetData())) replies << Packet(kLinkReplyFlags, data);
  return replies;
}

QList<QByteArray> QSeriesInstrument::Answer(const QByteArray& bytes) {
  FIMessage request;
  request.SetBytes(bytes);
  // A message without a header is neither recorded nor answered.
  if (!request.HasHeader()) return {};
  const std::uint16_t function = request.GetIdentifier();
  int pointings = 0;
  {
    // The lock covers only the record and the count, which other threads may read. The count is
    // copied to `pointings`, so the choice made below belongs to this request.
    const std::scoped_lock lock(m_mutex);
    m_requests.push_back(function);
    if (function == F_MEASURE_CORRECTION) pointings = ++m_pointings;
    if (function == F_START_CORRECTION) m_pointings = 0;
  }
  const auto respond = [&](const QByteArray& payload = {}) {
    return QList<QByteArray>{Packet(kMessageFlags, ResponseMessage(function, TS_OK, payload))};
  };
  const auto event = [](std::uint16_t identifier, const QByteArray& payload) {
    return QList<QByteArray>{Packet(kMessageFlags, EventMessage(identifier, payload))};
  };
  switch (function) {
    case F_GET_CAPABILITIES:
      return respond(CapabilityReply{}.Bytes());
    case F_GET_CONFIGURATION:
      return respond(ConfigurationReply("QX5 robotic", "Site 7"));
    case F_GET_SERVICE_TIME:
      return respond(ServiceTimeReply());
    case F_GET_COMPENSATOR_ON_OFF:
      return respond(QByteArray(1, 1));
    case F_START_MEASURE:
      // The record of the measurement stands until the telescope moves.
      m_standing = kMeasurementComplete | kNewAngles | kNewDistance;
      return respond() << DataPacket(Pointing(m_standing));
    case F_SWITCH_FACE:
      m_standing = kNewIdleAngles;
      // Mirrors the angle between the faces: the face one zenith becomes the face two zenith, and
      // a second switch brings back the first value.
      zenith = kFaceOneZenith + kFaceTwoZenith - zenith;
      return respond();
    case F_START_CORRECTION:
      return respond() + event(EV_START_CORRECTION, QByteArray(1, 0) + CentesimalSeconds(100) +
                                                        CentesimalSeconds(-200) + CentesimalSeconds(300));
    case F_MEASURE_CORRECTION: {
      m_standing = kNewIdleAngles;
      // The pointing, then the distance to the target: 1000 m in 0.01 mm.
      QList<QByteArray> replies = respond() << DataPacket(Pointing(kNewIdleAngles))
                                            << event(EV_MEASURE_CORRECTION, QByteArray::fromHex("0000a0860100"));
      // F_START_CORRECTION sets the count to zero, so the result follows the second pointing after
      // it; a first or third pointing brings none.
      if (pointings == 2) {
        replies += event(EV_CORRECTION, QByteArray::fromHex("0001") + CentesimalSeconds(10) + CentesimalSeconds(-20) +
                                            CentesimalSeconds(30));
      }
      return replies;
    }
    default:
      // Other functions are acknowledged with TS_OK and no payload, and are still recorded, so a
      // test can count them.
      return respond();
  }
}

}  // namespace test::qseries
