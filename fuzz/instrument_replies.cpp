// Replies of total stations, as they come off the line.
#include <QString>

#include "instruments/drivers/leica/leica_replies.h"
#include "instruments/drivers/nikon/nikon_frames.h"
#include "instruments/drivers/sokkia/sokkia_replies.h"
#include "instruments/drivers/zeiss/zeiss_frames.h"
#include "instruments/reply_parsing.h"
#include "instruments/shot_data.h"

namespace {

// One mask of five values OR'd together, given to the Leica and Sokkia parsers alike, so that no
// run depends on picking a single value.
constexpr std::uint32_t kEveryValue = instruments::kShotHorizontalAngle | instruments::kShotZenithAngle |
                                      instruments::kShotSlopeDistance | instruments::kShotHorizontalDistance |
                                      instruments::kShotVerticalDistance;
constexpr int kSokkiaModels = 4;

}  // namespace

// A reply, whatever it holds, is read or refused by each maker's parser: never a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace instruments;
  // Latin-1 turns each byte into one character, so no input is refused here, zero bytes stay in
  // and the reply is as long as the input.
  const QString reply = QString::fromLatin1(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  std::ignore = FindReplyError(reply);
  std::ignore = DecodeLeicaMeasurement(reply, kEveryValue);
  std::ignore = DecodeGsiAngle(reply, "21");
  std::ignore = DecodeGsiDistance(reply, "31");
  std::ignore = FindSokkiaError(reply);
  // The same reply is parsed under models 0 to 3, as nothing in it chooses one.
  for (int model = 0; model < kSokkiaModels; ++model) std::ignore = ParseSokkiaBasicReply(reply, kEveryValue, model);
  std::ignore = ParseSokkiaEaReply(reply, kEveryValue);
  // Shorter replies are skipped, since the last argument would turn negative: 10 characters give
  // 7, 3 give 0, but 2 would give -1.
  if (reply.size() >= 3) std::ignore = HasSokkiaChecksum(reply, 0, reply.size() - 3);
  std::ignore = ReadNikonValues(reply);
  std::ignore = CheckedNikonFrame(reply);
  std::ignore = CheckZeissReplyChecksum(reply);
  std::ignore = VerifyNmeaChecksum(reply);
  std::ignore = ParseHexWord(reply);
  for (int comma = 0; comma < 3; ++comma) std::ignore = FindCommaField(comma, reply);
  // The middle is inside any reply but an empty one, where position 0 is already the end.
  std::ignore = TokenAt(reply, ",; ", reply.size() / 2);
  std::ignore = ParseIntAt(reply, reply.size() / 2);
  return 0;
}
