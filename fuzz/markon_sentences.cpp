// What a "$ZUVI" receiver sends: its sentences, the NMEA ones it streams, replies to queries, relayed source tables
// and correction payloads that carry a datum.
#include <QString>

#include "rtk/decoders/datum_decoding.h"
#include "rtk/technologies/markon/markon_link.h"
#include "rtk/technologies/markon/markon_models.h"
#include "rtk/technologies/markon/markon_records.h"

namespace {

using namespace rtk;

void ReadSentence(const QString& sentence) {
  CMarkonPOS position;
  if (ParsePositionSentence(sentence, position) == rtkReceiverError::Ok && position.HasPositionValues()) {
    std::ignore = position.GetPosition();
    std::ignore = position.GetSolutionType();
  }
  CMarkonSAT satellites;
  std::ignore = ParseSatelliteSentence(sentence, satellites);
  CMarkonGST statistics;
  std::ignore = ParseStatisticsSentence(sentence, statistics);
  CMarkonZDA time;
  if (ParseTimeSentence(sentence, time) == rtkReceiverError::Ok && time.IsValid()) std::ignore = time.GetGpsTime();
  CMarkonVEC vector;
  std::ignore = ParseVectorSentence(sentence, vector);
  CMarkonDDS differential;
  if (ParseDifferentialSentence(sentence, differential) == rtkReceiverError::Ok) {
    std::ignore = differential.GetCorrectionFormat();
  }
  std::ignore = CMarkonOnBoardModel::ReadFileListLine(sentence);
  std::ignore = MarkonModelNumberFromName(sentence.section(u',', 3, 3));
}

/// A payload as the technology takes it: a frame header of three bytes, then the message from its number on.
void ReadPayload(QByteArrayView payload) {
  constexpr qsizetype kFrameHeader = 3;
  if (payload.size() <= kFrameHeader) return;
  const QByteArrayView body = payload.sliced(kFrameHeader);
  CDatumRTCMParameters parameters;
  CDatumRTCMResGrid grid;
  std::ignore = DecodeRtcmDatumMessage(
      std::span(reinterpret_cast<const std::uint8_t*>(body.data()), static_cast<std::size_t>(body.size())), parameters,
      grid);
}

/// Feeds the bytes in pieces of the size that the first byte gives, and reads what the framer passes.
void Frame(QByteArrayView input) {
  MarkonFramer framer;
  const qsizetype piece = input.isEmpty() ? 1 : 1 + static_cast<std::uint8_t>(input.front()) % 64;
  for (qsizetype at = 0; at < input.size(); at += piece) {
    framer.Append(input.sliced(at, std::min({piece, input.size() - at, framer.FreeSpace()})));
    bool again = true;
    while (again) {
      again = false;
      QString sentence;
      QByteArray payload;
      const MarkonFramer::Result result = framer.Extract(sentence, payload, again);
      if (result == MarkonFramer::Result::Sentence) ReadSentence(sentence);
      if (result == MarkonFramer::Result::Payload) ReadPayload(payload);
    }
  }
}

}  // namespace

// A sentence or a payload, whatever it holds, is read or refused: never a crash, and never a read past its end.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArrayView input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  ReadSentence(QString::fromLatin1(input));
  ReadPayload(input);
  Frame(input);
  return 0;
}
