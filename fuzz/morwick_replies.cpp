// What a Morwick board sends in its binary packets: replies to queries and the records of its periodic output.
#include "rtk/technologies/morwick/kpat_packet.h"
#include "rtk/technologies/morwick/morwick_records.h"

namespace {

using namespace rtk;

constexpr int kOptionPages = 3;
constexpr std::array<int, 2> kRtkStatusPages{2, 3};

void ReadReply(QByteArrayView data) {
  std::ignore = CBreakret().Parse(data);
  CRetopt options;
  for (int page = 0; page < kOptionPages; ++page) std::ignore = options.ParsePage(page, data);
  std::ignore = options.GetMemorySize();
  std::ignore = options.GetFreeMemory();
  std::ignore = options.HasPage2();
  CRserial serial;
  serial.Parse(data);
  CRetRtkStat rtkStatus;
  for (const int page : kRtkStatusPages) std::ignore = rtkStatus.ParsePage(page, data);
  std::ignore = CSurveyStatRet().Parse(data);
  std::ignore = CAppFileDataLogger().Parse(data);
  CRecstat1().Parse(data);
  std::ignore = CRetbase().Parse(data);
  CChanctrl().Parse(data);
}

/// One output record, as each record's parser reads it, each from the record's start.
void ReadOutputRecord(std::uint8_t record, QByteArrayView body) {
  const auto parse = [body](auto&& target, auto&&... leading) {
    platform::ByteReader reader(body, std::endian::big);
    target.Parse(leading..., reader);
  };
  CZwokPositionTime time;
  parse(time);
  std::ignore = time.GetSolutionType();
  parse(CZwokLatLngHt());
  parse(CZwokPdopInfo());
  parse(CZwokEcefDelta());
  parse(CZwokPositionVcvInfo());
  parse(CZwokPositionSigmaInfo());
  parse(CZwokBatteryMemoryInfo());
  parse(CZwokSvInfoList(), static_cast<int>(record));
  CZwokPositionTypeInformation type;
  platform::ByteReader reader(body, std::endian::big);
  type.Parse(reader, body.size());
  platform::ByteReader text(body, std::endian::big);
  std::ignore = ReadFixedText(text, body.size());
}

/// The records of an output: a number and a length each, then the body, which may be cut short by the end.
void ReadOutput(QByteArrayView output) {
  constexpr qsizetype kRecordHeader = 2;
  for (qsizetype at = 0; at + kRecordHeader <= output.size();) {
    const auto record = static_cast<std::uint8_t>(output[at]);
    const auto length = static_cast<std::uint8_t>(output[at + 1]);
    ReadOutputRecord(
        record,
        output.sliced(at + kRecordHeader).first(std::min<qsizetype>(length, output.size() - at - kRecordHeader)));
    at += length + kRecordHeader;
  }
}

void ReadPacket(const CKpatPacket& packet) {
  std::ignore = packet.IsChecksumValid();
  std::ignore = packet.GetSingleByte();
  const QByteArrayView data = packet.Data();
  ReadReply(data);
  // An output packet's data begins with its transmission number, its page and its last page.
  constexpr qsizetype kOutputHeader = 3;
  if (data.size() > kOutputHeader) ReadOutput(data.sliced(kOutputHeader));
}

/// Feeds the bytes in pieces of the size that the first byte gives, and reads each packet that the framer passes.
void Frame(QByteArrayView input) {
  KpatFramer framer;
  const qsizetype piece = input.isEmpty() ? 1 : 1 + static_cast<std::uint8_t>(input.front()) % 64;
  for (qsizetype at = 0; at < input.size(); at += piece) {
    framer.Append(input.sliced(at, std::min(piece, input.size() - at)));
    bool resynchronised = false;
    while (const std::optional<CKpatPacket> packet = framer.Extract(resynchronised)) ReadPacket(*packet);
  }
}

}  // namespace

// A packet, whatever it holds, is read or refused: never a crash, and never a read past its end.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArrayView input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  ReadReply(input);
  ReadOutput(input);
  ReadPacket(CKpatPacket::FromBytes(input.toByteArray()));
  Frame(input);
  return 0;
}
