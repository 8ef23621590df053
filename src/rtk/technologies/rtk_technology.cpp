#include "rtk/technologies/rtk_technology.h"

#include <algorithm>
#include <array>

#include "framework/text/resource_strings.h"

namespace rtk {
namespace {

struct SetupTypeText {
  rtkSetupType type;
  TextId text;
};
constexpr std::array kSetupTypeTexts{
    SetupTypeText{rtkSetupType::Base, TextId{1268}},
    SetupTypeText{rtkSetupType::NetworkRover, TextId{1269}},
    SetupTypeText{rtkSetupType::CorrectionServiceRover, TextId{1270}},
    SetupTypeText{rtkSetupType{6}, TextId{1418}},
};

}  // namespace

QString BoardSetupTypeName(rtkSetupType type) {
  const auto* found = std::ranges::find(kSetupTypeTexts, type, &SetupTypeText::type);
  return found == kSetupTypeTexts.end() ? QString() : LoadResourceString(found->text);
}

}  // namespace rtk
