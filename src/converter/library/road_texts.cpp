#include "converter/library/road_texts.h"

#include <algorithm>
#include <array>

#include "converter/library/converter_texts.h"

namespace converter {
namespace {

// The messages of the road XML reader, which the converter keeps in its own texts.
constexpr std::array kRoadTexts{
    TextId{10106}, TextId{15078}, TextId{15079}, TextId{15081}, TextId{15082}, TextId{15083}, TextId{15084},
    TextId{15085}, TextId{15086}, TextId{15087}, TextId{15089}, TextId{15090}, TextId{15092}, TextId{15093},
    TextId{15094}, TextId{15095}, TextId{15096}, TextId{15097}, TextId{15099}, TextId{15101}, TextId{15103},
    TextId{15104}, TextId{15105}, TextId{15107}, TextId{15108}, TextId{15109}, TextId{15110}, TextId{15111},
    TextId{15113}, TextId{15114}, TextId{15115}, TextId{15116}, TextId{15118}, TextId{15119}, TextId{15121},
    TextId{15123}, TextId{15125}, TextId{15126}, TextId{15128}, TextId{15129}, TextId{15132},
};

QString RoadText(LnxText id) {
  const auto* text = std::find_if(kRoadTexts.begin(), kRoadTexts.end(),
                                  [id](TextId known) { return known.number == static_cast<unsigned>(id); });
  // The converter shows no progress, so the display's texts are not among its own.
  return text == kRoadTexts.end() ? QString() : LoadResourceText(*text);
}

}  // namespace

const LnxHost& ConverterRoadHost() {
  static const LnxHost host{RoadText, nullptr};
  return host;
}

}  // namespace converter
