#include "corvane/format/stake_mode_buttons.h"

#include "framework/text/resource_strings.h"
#include "instruments/instruments.h"

namespace corvane {
namespace {

using instruments::InstCaps;
using instruments::TargetTypes;

// Queries that only choose these names: the instrument's searches are a plain and a wide one rather than to the left
// and to the right, and its search and tracking are a find and a lock-on.
constexpr InstCaps kPlainAndWideSearch{36};
constexpr InstCaps kFindsAndLocksOn{70};

constexpr TextId kSearch{6159};
constexpr TextId kWideSearch{1255};
constexpr TextId kFindTarget{4791};
constexpr TextId kSearchLeft{6363};
constexpr TextId kSearchRight{6364};
constexpr TextId kTrack{6160};
constexpr TextId kSearchAndTrack{6176};
constexpr TextId kLockAndTrack{6220};
constexpr TextId kLockOn{4792};
constexpr TextId kStop{1122};

constexpr IconId kSearchImage{20925};
constexpr IconId kTrackImage{20927};
constexpr IconId kSearchLeftImage{20994};
constexpr IconId kSearchRightImage{20995};
constexpr IconId kWideSearchImage{20996};
constexpr IconId kStopImage{20926};

// The pictures of the target list, and one of a prism-kind target while the setup measures without a prism.
constexpr IconId kPrismImage{20924};
constexpr IconId kReflectorlessImage{20955};
constexpr IconId kLongRangePrismImage{20723};
constexpr IconId kWithoutPrismImage{20999};

bool Can(InstCaps capability) {
  return instruments::iGetCaps(instruments::iGetInstrument(), capability) != 0;
}

}  // namespace

QString GetStakeModeLabel1() {
  if (Can(kFindsAndLocksOn)) return LoadResourceString(kFindTarget);
  return LoadResourceString(Can(InstCaps::RemoteLink) ? kWideSearch : kSearch);
}

QString GetStakeModeLabel2() {
  return LoadResourceString(Can(kPlainAndWideSearch) ? kSearch : kSearchLeft);
}

QString GetStakeModeLabel3() {
  return LoadResourceString(Can(kPlainAndWideSearch) ? kWideSearch : kSearchRight);
}

QString GetStakeModeLabel4() {
  if (Can(InstCaps::TracksWithSecondNotice)) {
    return LoadResourceString(Can(InstCaps::TracksWithFirstNotice) ? kLockAndTrack : kSearchAndTrack);
  }
  return LoadResourceString(Can(kFindsAndLocksOn) ? kLockOn : kTrack);
}

QString GetStakeModeLabel5() {
  return LoadResourceString(kStop);
}

IconId GetStakeModeImage1() {
  return Can(InstCaps::RemoteLink) ? kWideSearchImage : kSearchImage;
}

IconId GetStakeModeImage2() {
  return Can(kPlainAndWideSearch) ? kSearchImage : kSearchLeftImage;
}

IconId GetStakeModeImage3() {
  return Can(kPlainAndWideSearch) ? kWideSearchImage : kSearchRightImage;
}

IconId GetStakeModeImage4() {
  return Can(kFindsAndLocksOn) ? kWideSearchImage : kTrackImage;
}

IconId GetStakeModeImage5() {
  return kStopImage;
}

IconId GetTargetImage(TargetTypes type, TargetTypes current) {
  switch (type) {
    case TargetTypes::Reflectorless:
      return kReflectorlessImage;
    case TargetTypes::LongRangePrism:
      return kLongRangePrismImage;
    default:
      return current == TargetTypes::Reflectorless ? kWithoutPrismImage : kPrismImage;
  }
}

}  // namespace corvane
