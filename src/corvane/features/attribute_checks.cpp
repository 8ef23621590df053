/*
 * Turns the rows of an attribute form into typed values in a buffer and words the refusal of a
 * value that breaks its definition. StoreAttributeValues empties the buffer, sets the code and
 * passes each row that has a definition to ReadEntry, which picks a reader by the attribute's
 * kind. The reader adds to the buffer itself and gives back a message only on refusal, so the
 * buffer may already hold the values of other rows when a refusal is reported.
 */
#include "corvane/features/attribute_checks.h"

#include <QDir>
#include <QFileInfo>

#include "corvane/features/feature_library.h"
#include "corvane/format/number_format.h"
#include "corvane/format/value_parser.h"
#include "corvane/jobdata/kdl_attribute_buffer.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr TextId kNotAWholeNumber{6493};
constexpr TextId kNotANumber{6494};
constexpr TextId kOutsideRange{2196};
constexpr TextId kBelowMinimum{6486};
constexpr TextId kAboveMaximum{6487};
constexpr TextId kNoFile{6488};
constexpr TextId kNoRequiredPhoto{6489};
constexpr TextId kNoGeneratedPhoto{6492};
constexpr TextId kTextTooLong{2049};
constexpr TextId kNoText{4994};
constexpr TextId kNoDate{6490};
constexpr TextId kNoTime{6491};
constexpr TextId kNoListItem{2922};

constexpr auto kRequired = u"Required";
constexpr auto kAutoGenerate = u"AutoGenerate";
constexpr auto kAutoGenerateAndReadOnly = u"AutoGenerateAndReadOnly";
constexpr auto kDefaultPictureExtension = u".JPG";

using Refusal = std::optional<QString>;

bool Is(const CKdlAttributeDefinition& definition, const char16_t* method) {
  return definition.entryMethod == method;
}

// Unlike Is, which compares the exact spelling, this also takes "required" or "REQUIRED".
bool IsRequiredIgnoringCase(const CKdlAttributeDefinition& definition) {
  return definition.entryMethod.compare(kRequired, Qt::CaseInsensitive) == 0;
}

// The range refusal for a value; bounds are written as `format` writes them.
template <typename Format>
Refusal CheckRange(const CKdlAttributeDefinition& definition, double value, Format format) {
  // Either bound may be missing, and a bound itself is allowed: with 1 and 10, 10 passes and 11 is
  // refused with both bounds in the message.
  const auto& [minimum, maximum] = std::pair(definition.minimum, definition.maximum);
  if (minimum && maximum && (value < *minimum || value > *maximum)) {
    return framework::FormatResourceStringValue(kOutsideRange, format(*minimum), format(*maximum));
  }
  if (minimum && !maximum && value < *minimum)
    return framework::FormatResourceStringValue(kBelowMinimum, format(*minimum));
  if (maximum && !minimum && value > *maximum)
    return framework::FormatResourceStringValue(kAboveMaximum, format(*maximum));
  return std::nullopt;
}

Refusal ReadInteger(const CKdlAttributeDefinition& definition, const QString& text, CKdlAttributeBuffer& buffer) {
  // An empty field is stored as an empty integer, so that it is not refused as a malformed number;
  // a required one goes on to the parser.
  if (text.isEmpty() && !IsRequiredIgnoringCase(definition)) {
    buffer.AddEmptyInteger(definition.name);
    return std::nullopt;
  }
  const std::optional<int> value = ParseInteger(text);
  if (!value) return framework::LoadResourceString(kNotAWholeNumber);
  // The value is compared with the bounds as they stand, and only the message rounds them: a
  // minimum of 2.5 refuses 2 and is shown as 3.
  if (Refusal refused = CheckRange(definition, *value, [](double bound) { return QString::number(qRound64(bound)); })) {
    return refused;
  }
  buffer.AddInteger(definition.name, *value);
  return std::nullopt;
}

Refusal ReadReal(const CKdlAttributeDefinition& definition, const QString& text, CKdlAttributeBuffer& buffer) {
  if (text.isEmpty() && !IsRequiredIgnoringCase(definition)) {
    buffer.AddEmptyReal(definition.name);
    return std::nullopt;
  }
  const std::optional<double> value = ParseReal(text);
  if (!value) return framework::LoadResourceString(kNotANumber);
  // The same number of decimals serves the bounds in the message and the stored value; a
  // definition that gives none counts as 0.
  const int decimals = definition.decimalPlaces.value_or(0);
  if (Refusal refused =
          CheckRange(definition, *value, [decimals](double bound) { return FormatNumber(bound, decimals); })) {
    return refused;
  }
  buffer.AddReal(definition.name, *value, decimals);
  return std::nullopt;
}

Refusal ReadFile(const CKdlAttributeDefinition& definition, const QString& text, const QString& folder,
                 CKdlAttributeBuffer& buffer) {
  // With another entry method the name is stored as typed, without a look in the folder.
  if (Is(definition, kRequired) && (text.isEmpty() || !IsFileInFolder(folder, text))) {
    return framework::LoadResourceString(kNoFile);
  }
  buffer.AddFileName(definition.name, text);
  return std::nullopt;
}

Refusal ReadPhoto(const CKdlAttributeDefinition& definition, const QString& text, const QString& folder,
                  CKdlAttributeBuffer& buffer) {
  const bool required = Is(definition, kRequired);
  // Other entry methods keep the text as typed: no extension is added and the folder is not
  // searched.
  if (!required && !Is(definition, kAutoGenerate) && !Is(definition, kAutoGenerateAndReadOnly)) {
    buffer.AddPhoto(definition.name, text);
    return std::nullopt;
  }
  const QString picture = PictureFileName(text);
  // The text itself is tested for emptiness, since PictureFileName has already made ".JPG" of an
  // empty one. For "IMG7" it is "IMG7.JPG" that must be in the folder and that is stored.
  if (text.isEmpty() || !IsFileInFolder(folder, picture)) {
    return framework::LoadResourceString(required ? kNoRequiredPhoto : kNoGeneratedPhoto);
  }
  buffer.AddPhoto(definition.name, picture);
  return std::nullopt;
}

Refusal ReadText(const CKdlAttributeDefinition& definition, const QString& text, CKdlAttributeBuffer& buffer) {
  if (text.isEmpty() && !IsRequiredIgnoringCase(definition)) {
    buffer.AddText(definition.name, {});
    return std::nullopt;
  }
  // The length counts UTF-16 units, so a character outside the basic plane counts as two. With a
  // limit of 10, 10 units pass and 11 are refused.
  if (definition.maximumLength && text.size() > *definition.maximumLength) {
    return framework::FormatResourceStringValue(kTextTooLong, *definition.maximumLength);
  }
  if ((Is(definition, kRequired) || Is(definition, kAutoGenerate)) && text.isEmpty()) {
    return framework::LoadResourceString(kNoText);
  }
  buffer.AddText(definition.name, text);
  return std::nullopt;
}

Refusal ReadDateOrTime(const CKdlAttributeDefinition& definition, const QString& text, CKdlAttributeBuffer& buffer) {
  // ReadEntry sends only dates and times here, so whatever is not a date is a time. The text goes
  // to the buffer as typed, with no check of its format.
  const bool isDate = definition.kind == KdlAttributeKind::Date;
  if ((Is(definition, kRequired) || Is(definition, kAutoGenerate)) && text.isEmpty()) {
    return framework::LoadResourceString(isDate ? kNoDate : kNoTime);
  }
  if (isDate) {
    buffer.AddDate(definition.name, text);
  } else {
    buffer.AddTime(definition.name, text);
  }
  return std::nullopt;
}

Refusal ReadListItem(const CKdlAttributeDefinition& definition, int selected, CKdlAttributeBuffer& buffer) {
  // Both -1 and an index past the end count as no choice, so the list is read only within its
  // range: with 3 items, 0 to 2.
  const bool chosen = selected >= 0 && selected < definition.listItems.size();
  // The item is added before the check, so a row without a choice puts an empty item in the buffer
  // even when it is refused.
  buffer.AddListItem(definition.name, chosen ? definition.listItems[selected] : QString());
  if (!chosen && IsRequiredIgnoringCase(definition))
    return framework::FormatResourceStringValue(kNoListItem, definition.name);
  return std::nullopt;
}

// The entry must have a definition, as it is dereferenced unchecked; StoreAttributeValues skips
// rows without one.
Refusal ReadEntry(const AttributeEntry& entry, const QString& folder, CKdlAttributeBuffer& buffer) {
  const CKdlAttributeDefinition& definition = *entry.definition;
  switch (definition.kind) {
    case KdlAttributeKind::Integer:
      return ReadInteger(definition, entry.text, buffer);
    case KdlAttributeKind::Real:
      return ReadReal(definition, entry.text, buffer);
    case KdlAttributeKind::File:
      return ReadFile(definition, entry.text, folder, buffer);
    case KdlAttributeKind::Photo:
      return ReadPhoto(definition, entry.text, folder, buffer);
    case KdlAttributeKind::Text:
      return ReadText(definition, entry.text, buffer);
    case KdlAttributeKind::Date:
    case KdlAttributeKind::Time:
      return ReadDateOrTime(definition, entry.text, buffer);
    case KdlAttributeKind::List:
      return ReadListItem(definition, entry.selectedItem, buffer);
  }
  // A kind that no case names stores nothing and is not refused.
  return std::nullopt;
}

}  // namespace

QString PictureFileName(const QString& text) {
  // Whatever follows the last dot counts as an extension, so "pole.12" stays as it is while "pole"
  // becomes "pole.JPG".
  return QFileInfo(text).suffix().isEmpty() ? text + QString::fromUtf16(kDefaultPictureExtension) : text;
}

bool IsFileInFolder(const QString& folder, const QString& fileName) {
  // A name with a folder part differs from its own last part: "sub/a.jpg" gives "a.jpg". The names
  // ".." and "." equal theirs, so they are tested separately.
  if (fileName.isEmpty() || QFileInfo(fileName).fileName() != fileName || fileName == u".." || fileName == u".") {
    return false;
  }
  return QFileInfo(QDir(folder).filePath(fileName)).isFile();
}

std::optional<AttributeRefusal> StoreAttributeValues(const QString& code, std::span<const AttributeEntry> entries,
                                                     const QString& jobFolder, bool quiet,
                                                     CKdlAttributeBuffer& buffer) {
  buffer.Clear();
  buffer.SetCode(code);
  std::optional<AttributeRefusal> first;
  for (size_t row = 0; row < entries.size(); ++row) {
    // Skipped rows still count, so the row reported is the index in `entries`.
    if (!entries[row].definition) continue;
    Refusal refused = ReadEntry(entries[row], jobFolder, buffer);
    if (!refused) continue;
    // When a quiet run refuses rows 2 and 5, row 2 is the one reported.
    if (!first) first = AttributeRefusal{static_cast<int>(row), *refused};
    // A loud run leaves the rows after the refused one unread, while the values of those before it
    // stay in the buffer.
    if (!quiet) break;
  }
  return first;
}

}  // namespace corvane
