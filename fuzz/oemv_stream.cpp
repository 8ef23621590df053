// What an OEMV board sends on its controller port, alone or behind the Meridia 35's companion device: binary and
// ASCII logs, abbreviated replies, NMEA sentences and the device's own lines, cut into messages and read into the
// technology's records.
#include <array>

#include "rtk/technologies/novatel/meridia35.h"
#include "rtk/technologies/novatel/meridia_companion.h"
#include "rtk/technologies/novatel/nmea_records.h"
#include "rtk/technologies/novatel/novatel_oemv.h"
#include "rtk/technologies/novatel/oemv_link.h"
#include "rtk/technologies/novatel/oemv_records.h"

namespace {

using rtk::OemvFrame;
using rtk::OemvMessageKind;

void ReadBinary(const OemvFrame& frame) {
  const QByteArrayView body = QByteArrayView(frame.bytes).sliced(frame.header->headerLength);
  rtk::COemvBestpos bestpos;
  std::ignore = bestpos.ReadBinary(body);
  rtk::COemvRefstation station;
  std::ignore = station.ReadBinary(body);
  rtk::COemvPsrdop dop;
  std::ignore = dop.ReadBinary(body);
  rtk::COemvPortstats ports;
  std::ignore = ports.ReadBinary(body);
}

void ReadText(const OemvFrame& frame) {
  const QStringList fields = rtk::OemvLogFields(frame.bytes);
  rtk::COemvBestpos bestpos;
  std::ignore = bestpos.ReadAscii(fields);
  rtk::COemvRefstation station;
  std::ignore = station.ReadAscii(fields);
  rtk::COemvPsrdop dop;
  std::ignore = dop.ReadAscii(fields);
  rtk::COemvPortstats ports;
  std::ignore = ports.ReadAscii(fields);
  std::ignore = rtk::ParseOemvComconfig(fields);
  std::ignore = rtk::ParseOemvVersion(frame.bytes);
  std::ignore = rtk::DecodeOemvPassThrough(frame.bytes);
  std::ignore = rtk::DecodeAbbreviatedResponse(frame.bytes, 0);
  rtk::CNmeaGGA fix;
  std::ignore = fix.Read(frame.bytes);
  rtk::CNmeaGSV view;
  std::ignore = view.Read(frame.bytes);
  rtk::CKv318Status status;
  rtk::ReadStatusReply(frame.bytes, status);
  rtk::CKv318GetDevice device;
  rtk::ReadGetDeviceReply(frame.bytes, device);
}

/// Feeds the bytes in pieces of the size that the first byte gives, reading every message as it is cut out.
void Frame(rtk::OemvFramer framer, QByteArrayView input) {
  const qsizetype piece = input.isEmpty() ? 1 : 1 + static_cast<std::uint8_t>(input.front()) % 64;
  for (qsizetype at = 0; at < input.size(); at += piece) {
    framer.Append(input.sliced(at, std::min(piece, input.size() - at)));
    for (;;) {
      OemvFrame frame;
      const rtk::OemvFramer::Result result = framer.Extract(frame);
      if (result == rtk::OemvFramer::Result::Incomplete) break;
      if (result != rtk::OemvFramer::Result::Message) continue;
      if (frame.kind == OemvMessageKind::Binary && frame.header) {
        ReadBinary(frame);
        std::ignore = rtk::DecodeBinaryResponse(frame.bytes, 0);
      } else {
        ReadText(frame);
      }
    }
  }
}

}  // namespace

// Whatever the line brings gives checked messages and records or nothing: never a crash, never a read past a message.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArrayView input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  Frame(rtk::OemvFramer(), input);
  Frame(rtk::MeridiaCompanionFramer(), input);
  return 0;
}
