// The feature codes of a point being stored: adding, picking and checking them, and asking for their attributes.

#include <algorithm>

#include "corvane/document/job_document.h"
#include "corvane/document/job_feature_records.h"
#include "corvane/document/job_screens.h"
#include "corvane/features/feature_code_bar.h"
#include "corvane/features/feature_library.h"
#include "corvane/features/job_features.h"
#include "corvane/jobdata/builders/new_record_data.h"
#include "corvane/settings/settings.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr TextId kCodeAlreadyGiven{6468};
constexpr TextId kCodeIsControlCode{6538};
constexpr QStringView kStartCommand = u"st";

bool EqualsIgnoringCase(const QString& first, const QString& second) {
  return first.trimmed().compare(second.trimmed(), Qt::CaseInsensitive) == 0;
}

/// The code and the command of a typed text; without a library the whole text is the code.
std::pair<QString, QString> SplitTypedCode(const CKdlData* library, const QString& text) {
  QString code = text.trimmed();
  QString command;
  if (library && !CKdlData::SplitCode(text, code, command)) code = text.trimmed();
  return {code, command};
}

void RefuseCode(TextId message, const QString& text) {
  PlayFeedbackSound(FeedbackSound::Error);
  MessageBoxTextType(framework::FormatResourceStringValue(message, text), MessageStyle::Error);
}

CFeatureCodeInfoItem& GetOrAddCodeItem(KdlFeatureCodeInfoList& items, const QString& userCode) {
  const auto found = std::ranges::find_if(
      items, [&userCode](const CFeatureCodeInfoItem& item) { return EqualsIgnoringCase(item.userCode, userCode); });
  if (found != items.end()) return *found;
  return items.emplace_back(CFeatureCodeInfoItem{.userCode = userCode.trimmed()});
}

/// Whether a line of the code is open: begun and neither ended nor closed.
bool IsLineFeatureOpen(const OngoingFeaturesList& features, const QString& code) {
  return std::ranges::any_of(features.Features(), [&code](const auto& feature) {
    const LineworkAction last = feature->GetLastControlCode();
    return EqualsIgnoringCase(feature->GetKey(), code) && last != LineworkAction::End && last != LineworkAction::Close;
  });
}

/// Whether a code that the library lacks, given without a command, begins a line of its own.
bool StartsLineByItself(const JobFeatures& features, const QString& code, const QString& command) {
  const CKdlData* library = features.Library();
  return library && !library->FindFeatureDefinition(code) && command.isEmpty() &&
         !IsLineFeatureOpen(features.OpenLines(), code);
}

/// Offers the item the values last entered for its code, unless the attribute screen has just changed them. Gives
/// whether there were any.
bool OfferRememberedValues(JobFeatures& features, CFeatureCodeInfoItem& item) {
  const CKdlAttributeBuffer* remembered = features.FindRememberedAttributes(item.userCode);
  if (!remembered) return false;
  if (!features.TakeAttributesEdited()) item.attributes = *remembered;
  return true;
}

}  // namespace

bool JobFeatureRecords::AddCodeToPoint(const QString& caption, bool noDefaults, FeatureCodeBar* bar,
                                       CUserCodeAndLineworkCommandStringsPair& pairs, KdlFeatureCodeInfoList& items,
                                       const QString& text) {
  const CKdlData* library = m_job.Features().Library();
  auto [code, command] = SplitTypedCode(library, text);
  if (std::ranges::any_of(pairs, [&](const UserCodeAndCommand& pair) { return EqualsIgnoringCase(pair.code, code); })) {
    RefuseCode(kCodeAlreadyGiven, text);
    return false;
  }
  if (code.isEmpty()) return false;
  if (ClassifyControlCode(library, code) != LineworkAction::None) {
    RefuseCode(kCodeIsControlCode, code);
    return false;
  }
  if (StartsLineByItself(m_job.Features(), code, command)) {
    command = kStartCommand.toString();
    m_job.Features().RecentCodes().picked += u' ' + command;
  }
  pairs.push_back({code, command});
  if (bar) bar->SelectCode(static_cast<int>(pairs.size()) - 1);

  // The code's own item, last in the list, takes the values that the surveyor enters now.
  const auto existing = std::ranges::find_if(
      items, [&code](const CFeatureCodeInfoItem& item) { return EqualsIgnoringCase(item.userCode, code); });
  if (existing != items.end()) items.erase(existing);
  CFeatureCodeInfoItem& item = GetOrAddCodeItem(items, code);
  ParsedFeatureCode parsed;
  item.definedName = library && library->ParseCode(code, parsed) ? parsed.definedName : code;
  item.lineworkCommand = command;
  if (PromptForCodeAttributes(caption, noDefaults, items)) return true;

  items.pop_back();
  if (bar) bar->RemoveCode(code);
  std::erase_if(pairs, [&code](const UserCodeAndCommand& pair) { return EqualsIgnoringCase(pair.code, code); });
  return false;
}

bool JobFeatureRecords::PickFeatureCode(const QString& caption, bool noDefaults, FeatureCodeBar* bar,
                                        CUserCodeAndLineworkCommandStringsPair& pairs, KdlFeatureCodeInfoList& items) {
  const CKdlData* library = m_job.Features().Library();
  if (!library) return false;
  const bool isPicked = m_job.GetScreens().PickFeatureCode(m_job.Features());
  QString& pending = m_job.Features().RecentCodes().picked;
  QString text = pending.trimmed();
  pending.clear();
  if (!isPicked || text.isEmpty()) return false;

  if (QString code, command; CKdlData::SplitCode(text, code, command)) {
    const CKdlFeatureDefinition* definition = library->FindFeatureDefinition(code);
    if (definition && definition->type == FeatureType::Point) {
      text = code;
    } else if (StartsLineByItself(m_job.Features(), code, command)) {
      text += u' ' + kStartCommand.toString();
    }
  }
  if (!AddCodeToPoint(caption, noDefaults, bar, pairs, items, text)) return false;
  if (bar) bar->MarkChanged();
  return true;
}

bool JobFeatureRecords::ApplyCodeToItems(const QString& text, KdlFeatureCodeInfoList& items) {
  const CKdlData* library = m_job.Features().Library();
  if (text.trimmed().isEmpty() || !library) return false;
  ParsedFeatureCode parsed;
  if (!library->ParseCode(text, parsed)) {
    CFeatureCodeInfoItem& item = GetOrAddCodeItem(items, text);
    item.userCode = item.definedName = text;
    item.lineworkCommand.clear();
    return false;
  }
  CFeatureCodeInfoItem& item = GetOrAddCodeItem(items, parsed.userCode);
  item.lineworkCommand = parsed.lineworkCommand;
  item.definedName = parsed.definedName;
  item.userCode = parsed.userCode;
  bool needsScreen = false;
  const CKdlFeatureDefinition* definition = library->FindFeatureByName(parsed.definedName);
  if (definition && !definition->attributes.empty())
    needsScreen = !OfferRememberedValues(m_job.Features(), item) || HasRequiredAttribute(library, items);
  if (StartsLineByItself(m_job.Features(), parsed.userCode, parsed.lineworkCommand))
    item.lineworkCommand = kStartCommand.toString();
  return needsScreen;
}

bool JobFeatureRecords::PromptForCodeAttributes(const QString& caption, bool noDefaults,
                                                KdlFeatureCodeInfoList& items) {
  const CKdlData* library = m_job.Features().Library();
  if (!library || items.empty()) return true;
  CFeatureCodeInfoItem& item = items.back();
  const CKdlFeatureDefinition* definition = library->FindFeatureDefinition(item.userCode);
  if (!definition || definition->attributes.empty()) return true;

  const QString title = item.definedName.isEmpty() ? item.userCode : item.userCode + u' ' + item.definedName;
  const bool hasRemembered = OfferRememberedValues(m_job.Features(), item);
  if (hasRemembered && !HasRequiredAttribute(library, items)) return true;
  CKdlAttributeBuffer values = item.attributes;
  if (!m_job.GetScreens().EditFeatureAttributes(title, caption, *library, noDefaults, values, *definition))
    return false;
  item.attributes = values;
  return true;
}

bool JobFeatureRecords::DescriptionIsTypedCodes(const CNewRecordData& data) const {
  // A description that a routine proposes, a file brings or an editor keeps is no code, whatever the rows show.
  return data.m_descriptionControl && m_job.Settings().m_features.useKdlInsteadOfDesc &&
         !data.m_description.trimmed().isEmpty();
}

void JobFeatureRecords::TakeCodesOfDescription(CNewRecordData& data) {
  if (!data.m_attributes.empty() || !DescriptionIsTypedCodes(data)) return;
  // Not a failure: the result asks for the attribute screen, which a point being stored from its description does not
  // show; its codes take their remembered values, or none, and the point's feature page gives the rest later.
  std::ignore = ApplyCodeToItems(data.m_description, data.m_attributes);
}

}  // namespace corvane
