/*
 * Plays a receiver board that is spoken to in framed packets, and builds the packet data it
 * answers with. Respond cuts one request from the input, records it and has Answer choose the
 * reply by packet type, partly from fixed bytes and partly from members that describe the board. A
 * file goes out through FileBlocks as a run of packets. FixedSolution builds a position report,
 * which FixedSolutionStream sends over and over from a thread of its own, apart from the requests.
 * Numbers of several bytes are written high byte first.
 */
#include "support/rtk/morwick_board.h"

#include "platform/files/bytes.h"
#include "rtk/decoders/correction_decoders.h"
#include "rtk/rtk.h"
#include "rtk/technologies/orvalis_precision_brand.h"
#include "support/rtk/correction_frames.h"

namespace rtk::test {

QByteArray Packet(std::uint8_t type, const QByteArray& data, std::uint8_t status) {
  return KpatPacket(type, data, status);
}

QByteArray Ack() {
  return QByteArray(1, char{0x06});
}

QByteArray OptionsPage() {
  QByteArray page(49, '\0');
  page[0] = 'A';
  page[7] = 4;
  page[20] = 1;
  page[22] = 1;
  page[42] = 0x01;
  return page;
}

QByteArray SurveyStatus(bool logging, const QByteArray& file, int intervalSeconds) {
  QByteArray data(52, '\0');
  data[4] = logging ? 1 : 0;
  data.replace(8, 4, "RUN1");
  data[24] = static_cast<char>(intervalSeconds >> 8);
  data[25] = static_cast<char>(intervalSeconds);
  // The replacement is as long as what it replaces, so later bytes keep their places. Byte 47 is
  // set next, which leaves a name room for 17 characters.
  data.replace(30, file.size(), file);
  data[47] = 1;
  return data;
}

QByteArray SerialReply(const QByteArray& serial, const QByteArray& model, const QByteArray& secondVersion) {
  QByteArray data;
  // The given texts are padded or cut to their widths, so the fields stay at fixed places: 8 + 8 +
  // 5 + 5 + 5 + 14 makes 45 bytes.
  data += serial.leftJustified(8, '\0', true) + model.leftJustified(8, '\0', true);
  data += QByteArray("00410") + secondVersion.leftJustified(5, '\0', true) + QByteArray("00100");
  data += QByteArray(8 + 2 + 2 + 2, '\0');
  return data;
}

std::vector<QByteArray> MorwickBoard::RequestsOf(std::uint8_t type) const {
  std::vector<QByteArray> found;
  for (const QByteArray& request : Requests()) {
    // A request has four bytes before its data and two after, so the data is the request less six
    // bytes. The cast is needed where char is signed, as types above 127 would not match without
    // it.
    if (static_cast<std::uint8_t>(request[2]) == type) found.push_back(request.mid(4, request.size() - 6));
  }
  return found;
}

QByteArray MorwickBoard::Respond(QByteArray& input) {
  const qsizetype start = input.indexOf(char{0x02});
  if (start < 0) {
    input.clear();
    return {};
  }
  input.remove(0, start);
  // The fourth byte is the length of the data, so a request with one data byte is seven bytes
  // long. Until that many have come, the input is kept for the next call.
  if (input.size() < 6 || input.size() < static_cast<std::uint8_t>(input[3]) + 6) return {};
  const QByteArray request = input.left(static_cast<std::uint8_t>(input[3]) + 6);
  input.remove(0, request.size());
  // Answer runs under this lock, and so does m_modem when it is called from there.
  const std::lock_guard lock(m_lock);
  m_requests.push_back(request);
  return Answer(static_cast<std::uint8_t>(request[2]), request.mid(4, request.size() - 6));
}

QByteArray MorwickBoard::Answer(std::uint8_t type, const QByteArray& data) const {
  switch (type) {
    case 111:
      return Packet(110, m_identity);
    case 74:
      // Empty data asks for the main page, 1 and 2 for the others. If page 1 or 2 is not set there
      // is no answer at all, rather than an acknowledgement.
      if (data.isEmpty()) return Packet(75, m_options);
      if (data == QByteArray(1, '\1') && !m_optionsPage1.isEmpty()) return Packet(75, m_optionsPage1);
      if (data == QByteArray(1, '\2') && !m_optionsPage2.isEmpty()) return Packet(75, m_optionsPage2);
      return {};
    case 122:
      return Packet(122, m_surveyStatus);
    case 192:
      return Packet(83, QByteArray::fromHex("800000"));
    case 163:
      return data.size() == 1 ? Packet(163, QByteArray::fromHex("000400")) : Ack();
    case 8:
      return Packet(9, QByteArray(2, '\0') + "00000" + m_battery + "0000" + QByteArray(1, '\0') + "ABCD00");
    case 52: {
      platform::ByteWriter base(std::endian::big);
      base.Write<std::uint8_t>(1);
      base.WriteBytes(m_baseName.leftJustified(8, '\0', true));
      base.WriteBytes(QByteArray(50 + 16, '\0'));
      constexpr std::uint8_t kRealBaseFollows = 0x2;
      base.Write<std::uint8_t>(m_realBaseName.isEmpty() ? 0 : kRealBaseFollows);
      for (const double coordinate : m_baseEcef) base.Write<double>(coordinate);
      for (const float value : {0.0F, 0.0F, m_baseAntennaHeight}) base.Write<float>(value);
      base.WriteBytes(QByteArray(3, '\0'));
      if (!m_realBaseName.isEmpty()) {
        base.WriteBytes(QByteArray(2, '\0'));
        base.WriteBytes(m_realBaseName.leftJustified(16, '\0', true));
        base.Write<double>(m_baseEcef[0]);
        // The real base lies 10 away in the second coordinate, so the two positions can be told
        // apart.
        base.Write<double>(m_baseEcef[1] + 10);
        base.Write<double>(m_baseEcef[2]);
      }
      return Packet(53, base.Bytes());
    }
    case 133: {
      // The pass-through's data, as the board forwards it from the modem after its header of four bytes.
      constexpr char kData = 4;
      // Without a modem, or for another kind of data, the request is just acknowledged. Otherwise
      // the modem's answer follows the acknowledgement, behind the request's own four header
      // bytes.
      if (data.size() < 4 || data[2] != kData || !m_modem) return Ack();
      const QByteArray answer = m_modem(data.mid(4));
      return answer.isEmpty() ? Ack() : Ack() + Packet(133, data.left(4) + answer);
    }
    case 153:
      if (data.startsWith(QByteArray::fromHex("0aae"))) {
        // Here leftJustified does not cut, so a product name over 15 characters would push the
        // later fields along.
        return Packet(153, QByteArray::fromHex("0aaf") + m_companionProduct.leftJustified(15, '\0') +
                               QByteArray("7000123").leftJustified(15, '\0') + QByteArray::fromHex("02050901") +
                               QByteArray("EXTRA").leftJustified(10, '\0'));
      }
      if (data.startsWith(QByteArray::fromHex("0aaa")) && m_companionCharge) {
        return Packet(153, QByteArray::fromHex("0aab000000") + static_cast<char>(*m_companionCharge));
      }
      if (data.startsWith(QByteArray::fromHex("0a02")) && m_meridia50Status) {
        return Packet(153, QByteArray::fromHex("0a02") + *m_meridia50Status);
      }
      if (data.startsWith(QByteArray::fromHex("0a01"))) {
        return Packet(153, QByteArray::fromHex("0a01") + QByteArray("M50").leftJustified(16, '\0') +
                               QByteArray("5012345").leftJustified(16, '\0') + QByteArray::fromHex("030104"));
      }
      return Ack();
    case 156: {
      if (!data.startsWith(QByteArray::fromHex("025c00"))) {
        QByteArray size(16, '\0');
        // A stated size takes the place of the file's own, so the size told and the bytes sent can
        // differ.
        const auto stated = static_cast<std::uint32_t>(m_statedSize.value_or(m_file.size()));
        for (int i = 0; i < 4; ++i) size.append(static_cast<char>(stated >> (24 - 8 * i)));
        return Packet(157, size);
      }
      QByteArray replies;
      for (const QByteArray& reply : m_directory) replies += Packet(157, reply);
      return replies;
    }
    case 150:
      return data.startsWith('\0') ? Ack() : FileBlocks(data);
    case 6:
      return Packet(7, m_serial);
    case 50:
      if (data.size() == 2) {
        return data[0] == 2 ? Packet(51, QByteArray::fromHex("02010000"))
                            : Packet(51, QByteArray(16, '\0').replace(0, 1, "\x03"));
      }
      return Ack();
    default:
      return Ack();
  }
}

/// A file-data packet, whose length takes two bytes.
QByteArray FilePacket(std::uint8_t flags, std::uint32_t offset, const QByteArray& data) {
  // Seven bytes precede the data, so a full block of 1024 makes a body of 1031 bytes, more than a
  // one-byte length can state.
  platform::ByteWriter body(std::endian::big);
  body.Write<std::uint8_t>(flags);
  body.Write<std::uint32_t>(offset);
  body.Write<std::uint16_t>(static_cast<std::uint16_t>(data.size()));
  body.WriteBytes(data);
  return KpatPacket(CKpatDecoder::kLongPacketType, body.Bytes(), 0);
}

QByteArray MorwickBoard::FileBlocks(const QByteArray& request) const {
  const qsizetype nameEnd = request.indexOf('\0');
  platform::ByteReader reader(QByteArrayView(request).sliced(nameEnd + 1), std::endian::big);
  auto offset = reader.Read<std::uint32_t>();
  QByteArray replies;
  constexpr int kBlock = 1024;
  // A file of 2500 bytes asked for from 0 goes out at 0, 1024 and 2048, the last with 452 bytes.
  // The offset ends at 3072, which the closing empty packet carries. A start at or past the file's
  // end gives the closing packet alone.
  for (; offset < static_cast<std::uint32_t>(m_file.size()); offset += kBlock) {
    replies += FilePacket(1, offset, m_file.mid(offset, kBlock));
  }
  return replies + FilePacket(0, offset, {});
}

QByteArray FixedSolution(const std::array<float, 4>& dops, float sigma, const std::array<double, 3>& place,
                         const std::optional<std::array<double, 3>>& baseline) {
  QByteArray output = QByteArray::fromHex("000000");
  output += QByteArray::fromHex("010a0000c350083409090700");
  platform::ByteWriter position(std::endian::big);
  for (const double value : place) position.Write<double>(value);
  // A record is a type byte, a length byte and its data, so the hex must keep up with what is
  // written after it: 0x18 is three doubles, and 0x26 below is nine floats and two bytes.
  output += QByteArray::fromHex("0218") + position.Bytes();
  platform::ByteWriter dilutions(std::endian::big);
  for (const float dop : dops) dilutions.Write<float>(dop);
  output += QByteArray::fromHex("0910") + dilutions.Bytes();
  platform::ByteWriter sigmas(std::endian::big);
  for (const float value : {0.01F, sigma, sigma, 0.0F, sigma, 0.0F, 0.0F, 0.0F, 0.5F}) sigmas.Write<float>(value);
  sigmas.Write<std::uint16_t>(1);
  output += QByteArray::fromHex("0c26") + sigmas.Bytes();
  // Without a baseline the report ends here, and records 0x06 and 0x0b are absent altogether.
  if (!baseline) return output;
  platform::ByteWriter delta(std::endian::big);
  for (const double value : *baseline) delta.Write<double>(value);
  output += QByteArray::fromHex("0618") + delta.Bytes();
  // Position RMS, the covariance XX XY XZ YY YZ ZZ in square metres, the unit variance, one epoch.
  platform::ByteWriter covariance(std::endian::big);
  for (const float value : {0.01F, 1e-4F, 0.0F, 0.0F, 1e-4F, 0.0F, 4e-4F, 1.0F}) covariance.Write<float>(value);
  covariance.Write<std::uint16_t>(1);
  return output + QByteArray::fromHex("0b22") + covariance.Bytes();
}

bool RegisterMeridia25(const QString& name, int port, int capabilities) {
  constexpr int kMeridia25 = 0;
  constexpr int kBoardBaudRate = 38400;
  return rtkRegisterInstrument({.m_name = name,
                                .m_brand = COrvalisPrecisionBrand::kBrand,
                                .m_model = kMeridia25,
                                .m_type = InstType::GnssReceiver,
                                .m_capabilities = capabilities,
                                .m_serialNumber = "5012345",
                                .m_port = port,
                                .m_baudRate = kBoardBaudRate});
}

// The packet is built once, when the stream is made. The board is held by reference and must
// outlive the sending thread.
FixedSolutionStream::FixedSolutionStream(MorwickBoard& board, const std::array<double, 3>& position,
                                         const std::optional<std::array<double, 3>>& baseline)
    : m_sender([&board, packet = Packet(64, FixedSolution({1.5F, 0.9F, 1.2F, 0.8F}, 0.01F, position, baseline))](
                   const std::stop_token& stop) {
        // The stop is looked at once each pass, so sending may end about 100 ms after it is asked
        // for.
        while (!stop.stop_requested()) {
          board.Send(packet);
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
      }) {}

}  // namespace rtk::test
