/*
 * Builds a target from a job record, works out which of its settings are in force, and compares
 * and names targets. Whether an identifier or a target type counts depends on the capabilities of
 * the instrument active at the moment of the call, so one target can answer differently after a
 * change of instrument. The prism kind used in the reduction rests on the same identifier check.
 */
#include "corvane/setup/smart_target.h"

#include <cmath>

#include "corvane/core/tolerances.h"
#include "corvane/format/distance_format.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"

namespace corvane {
namespace {

constexpr TextId kPrism{2525};
constexpr TextId kReflectorless{2405};
constexpr TextId kLongRangePrism{2537};
constexpr TextId kLongRangeReflectorless{2692};
constexpr TextId kTypeNotSupported{2844};
constexpr TextId kNamesDiffer{5435};
constexpr TextId kHeightsDiffer{5325};
constexpr TextId kConstantsDiffer{5466};
constexpr TextId kOffsetsDiffer{5434};
constexpr TextId kOffsetUseDiffers{5248};
constexpr TextId kOn{5579};
constexpr TextId kOff{5195};

constexpr double kSameValueTolerance = 0.0001;

bool Differ(double first, double second) {
  return !IsNear(first, second, kSameValueTolerance);
}

/// One message for each difference that the surveyor is told of.
QStringList DescribeDifferences(const CSmartTarget& own, const CSmartTarget& other) {
  QStringList messages;
  // Puts this target's name ahead of the other values, so it is the first insert of each message.
  const auto add = [&](TextId text, const auto&... values) {
    messages.append(FormatResourceStringValue(text, own.m_strName, values...));
  };
  const auto offsetUse = [](const CSmartTarget& target) {
    return LoadResourceString(target.m_bUseVerticalOffset ? kOn : kOff);
  };

  if (own.m_strName != other.m_strName) add(kNamesDiffer, other.m_strName);
  if (Differ(own.m_dHeight, other.m_dHeight))
    add(kHeightsDiffer, FormatDistance3Decimals(other.m_dHeight), FormatDistance3Decimals(own.m_dHeight));
  if (Differ(own.m_dPrismConstant, other.m_dPrismConstant))
    add(kConstantsDiffer, FormatNumber(own.m_dPrismConstant, 1), FormatNumber(other.m_dPrismConstant, 1));
  // An offset that is not in use does not affect the height, so its value is not compared; if only
  // the other target uses one, the next test finds that.
  if (own.m_bUseVerticalOffset && Differ(own.m_dVerticalOffset, other.m_dVerticalOffset))
    add(kOffsetsDiffer, FormatDistance3Decimals(own.m_dVerticalOffset),
        FormatDistance3Decimals(other.m_dVerticalOffset));
  if (own.m_bUseVerticalOffset != other.m_bUseVerticalOffset) add(kOffsetUseDiffers, offsetUse(own), offsetUse(other));
  return messages;
}

bool ActiveInstrumentHas(InstCaps capability) {
  return iGetCaps(iGetInstrument(), capability) != 0;
}

}  // namespace

bool IsTargetTypeSupported(TargetTypes type) {
  switch (type) {
    case TargetTypes::Prism:
      // Accepted without asking the instrument, which lets SyncWithInstrument fall back on a prism
      // target.
      return true;
    case TargetTypes::Reflectorless:
      return ActiveInstrumentHas(InstCaps::Reflectorless);
    case TargetTypes::LongRangePrism:
      return ActiveInstrumentHas(InstCaps::LongRangePrism);
    case TargetTypes::LongRangeReflectorless:
      return ActiveInstrumentHas(InstCaps::LongRangeReflectorless);
    default:
      return false;
  }
}

CSmartTarget::CSmartTarget(const CSurveyFileRecordConventionalTarget& record)
    : m_dHeight(record.m_userHeightOfRod),
      m_dPrismConstant(ZeroIfUnset(record.m_prismConstant) * kMillimetresPerMetre),
      m_dVerticalOffset(ZeroIfUnset(record.m_userEnteredVerticalOffset)),
      m_nType(static_cast<TargetTypes>(record.m_targetType)),
      m_nPrismType(static_cast<PrismTypes>(record.m_prismType)),
      m_bUseVerticalOffset(std::abs(m_dVerticalOffset) >= kLengthTolerance),
      m_bReadOnly(true) {}

double CSmartTarget::GetTotalHeight() const {
  return IsSet(m_dHeight) ? m_dHeight + ZeroIfUnset(GetVerticalOffset()) : kUnset;
}

bool CSmartTarget::UsesTargetId() const {
  const CInstHeader* header = iGetInstrumentHeader();
  // With no instrument or a manual one the target's own choice stands, and no capability is asked
  // for.
  if (!header || header->GetInstBrand() == brand::kManual) return m_bUseTargetId;
  if (!ActiveInstrumentHas(InstCaps::TargetIds)) return false;
  // Where the instrument tells prism kinds apart, a custom prism has no identifier in force,
  // whatever the flag says.
  if (ActiveInstrumentHas(InstCaps::PrismKinds) && m_nPrismType == PrismTypes::Custom) return false;
  return m_bUseTargetId;
}

PrismType CSmartTarget::GetReductionPrismType() const {
  // The cast goes by number, so both enumerations must give the same values to all kinds but
  // Tracking.
  if (m_nPrismType != PrismTypes::Tracking) return static_cast<PrismType>(m_nPrismType);
  return m_bUseTargetId && UsesTargetId() ? PrismType::TrackingActive : PrismType::TrackingPassive;
}

bool CSmartTarget::IsSameAs(const CSmartTarget& other, bool report) const {
  // The list is made even without `report`, as its being empty is part of the result.
  const QStringList messages = DescribeDifferences(*this, other);
  if (report) {
    for (const QString& message : messages) MessageBoxText(message);
  }
  // A difference in identifier, type or prism kind alone gives false without any message, even
  // with `report`.
  return messages.isEmpty() && m_nTargetId == other.m_nTargetId && m_nType == other.m_nType &&
         m_nPrismType == other.m_nPrismType;
}

QString GetTargetTypeText(TargetTypes type) {
  switch (type) {
    case TargetTypes::Prism:
      return LoadResourceString(kPrism);
    case TargetTypes::Reflectorless:
      return LoadResourceString(kReflectorless);
    case TargetTypes::LongRangePrism:
      return LoadResourceString(kLongRangePrism);
    case TargetTypes::LongRangeReflectorless:
      return LoadResourceString(kLongRangeReflectorless);
    default:
      return {};
  }
}

bool CheckTargetTypeSupported(TargetTypes type) {
  if (IsTargetTypeSupported(type)) return true;
  MessageBoxText(FormatResourceStringValue(kTypeNotSupported, GetTargetTypeText(type)));
  return false;
}

}  // namespace corvane
