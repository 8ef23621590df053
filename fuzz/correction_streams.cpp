// Correction streams and receiver output, as they arrive from a radio, a caster or the receiver itself.
#include <array>
#include <memory>

#include "rtk/decoders/correction_decoders.h"
#include "rtk/decoders/message_decoder.h"

namespace {

constexpr qsizetype kCapacity = 4096;

/// Feeds the bytes in pieces of the size that the first byte gives, taking every message out as it completes, into
/// a destination that is sometimes too small for it.
void Decode(rtk::CMessageDecoder& decoder, QByteArrayView input) {
  const qsizetype piece = input.isEmpty() ? 1 : 1 + static_cast<std::uint8_t>(input.front()) % 64;
  std::array<char, 2100> destination{};
  const std::span<char> small(destination.data(), 16);
  bool useSmall = false;
  for (qsizetype at = 0; at < input.size(); at += piece) {
    if (!decoder.AddBytes(input.sliced(at, std::min(piece, input.size() - at)))) decoder.Reset();
    qsizetype length = 0;
    while (decoder.GetMessage(useSmall ? small : std::span<char>(destination), length)) useSmall = !useSmall;
  }
  std::ignore = decoder.ContainsMessage();
}

}  // namespace

// A stream, whatever it holds, gives verified messages or nothing: never a crash, and never a write past the
// destination.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArrayView input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const std::unique_ptr<rtk::CMessageDecoder> decoders[] = {
      std::make_unique<rtk::CRtcm3Decoder>(kCapacity), std::make_unique<rtk::CRtcm2Decoder>(kCapacity),
      std::make_unique<rtk::CKpatDecoder>(kCapacity),  std::make_unique<rtk::CTerminalDecoder>(kCapacity),
      std::make_unique<rtk::CNvqDecoder>(kCapacity),   std::make_unique<rtk::CPvtxDecoder>(kCapacity)};
  for (const auto& decoder : decoders) Decode(*decoder, input);
  return 0;
}
