/*
 * Turns the records of a job into a tree of entries that can be browsed and searched. Fill reads
 * the record index from the start and AppendNewRecords continues after the last record read; both
 * hand records to Add, which makes a top entry or notes the record down for showing under another
 * one. The entries below a top entry are made when MakeChildren is first called on it, from the
 * record's described fields, its notes, its calibration residuals and its earlier versions. The
 * helpers in the unnamed namespace turn field names and values into the text shown. The searches
 * work on the same entries and answer with rows and paths, which NodeAt turns back into nodes.
 */
#include "corvane/editors/raw_data/raw_data_tree.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include <QDateTime>
#include <QRegularExpression>

#include "corvane/document/job_document.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/progress_scope.h"
#include "corvane/format/time_format.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/source_texts.h"
#include "framework/text/resource_strings.h"
#include "jobfile/record_codec.h"
#include "jobfile/records/gnss_records.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/observation_records.h"
#include "jobfile/records/point_records.h"
#include "jobfile/records/projection_record.h"

namespace corvane {
namespace {

constexpr TextId kDeleted{6693};
constexpr TextId kEarlierVersions{8982};
constexpr TextId kVersionOf{8983};

// The table of shown kinds does two jobs: it supplies the words and icons, and through IsShown it
// decides which kinds get a top entry at all. A kind without a row there has no entry in the list.
struct KindName {
  RecordType type;
  TextId text;
  IconId icon;
};

/// The kinds of record that get an entry of their own, with the word that names them.
constexpr KindName kShownKinds[] = {
    {RecordType::Note, TextId{8950}, IconId{21097}},
    {RecordType::Units, TextId{8951}, IconId{21104}},
    {RecordType::Projection, TextId{8952}, IconId{21251}},
    {RecordType::KeyinPoint, TextId{8953}, IconId{21249}},
    {RecordType::ExternalFile, TextId{8954}, IconId{1545}},
    {RecordType::ConventionalObservation, TextId{8955}, IconId{21231}},
    {RecordType::RepetitionStore, TextId{8956}, IconId{21254}},
    {RecordType::GpsBase, TextId{8957}, IconId{15065}},
    {RecordType::GpsControl, TextId{8958}, IconId{21244}},
    {RecordType::GpsAntenna, TextId{8959}, IconId{213}},
    {RecordType::GpsInstrument, TextId{8960}, IconId{21245}},
    {RecordType::ConventionalOffsetDist, TextId{8961}, IconId{21085}},
    {RecordType::ConventionalOffsetAngle, TextId{8962}, IconId{21085}},
    {RecordType::PointInDirection, TextId{8963}, IconId{21250}},
    {RecordType::GpsOffset, TextId{8964}, IconId{21247}},
    {RecordType::ShootFromTwoEnds, TextId{8965}, IconId{21257}},
    {RecordType::StakeoutPoint, TextId{8966}, IconId{239}},
    {RecordType::StakeoutLine, TextId{8967}, IconId{239}},
    {RecordType::RemoteElevation, TextId{8968}, IconId{21242}},
    {RecordType::Adjustments, TextId{8969}, IconId{21241}},
    {RecordType::StakeoutSlopeStake, TextId{8970}, IconId{239}},
    {RecordType::StakeoutPointSlopeStake, TextId{8971}, IconId{239}},
    {RecordType::ConventionalTarget, TextId{8972}, IconId{20718}},
    {RecordType::ConventionalInstrument, TextId{8973}, IconId{20724}},
    {RecordType::LevelOpenLoop, TextId{8974}, IconId{21306}},
    {RecordType::LevelPegTest, TextId{8975}, IconId{21322}},
    {RecordType::VerticalKeyinPoint, TextId{8976}, IconId{21249}},
    {RecordType::ConventionalDualPrismOffset, TextId{8977}, IconId{21085}},
    {RecordType::StationSetup, TextId{8978}, IconId{21243}},
    {RecordType::GpsObservation, TextId{8979}, IconId{21246}},
    {RecordType::GpsObservationCoordinate, TextId{8980}, IconId{21246}},
    {RecordType::GpsDistDistOffset, TextId{8981}, IconId{21247}},
};

/// Kinds of record shown only under the record that they belong to.
constexpr KindName kAttachedKinds[] = {
    {RecordType::GpsCalibrationResiduals, TextId{8949}, IconId{21092}},
};

// Stands in for a record that cannot be found and for a kind that has no row among the shown
// kinds.
constexpr IconId kDefaultIcon{21092};
constexpr IconId kDeletedIcon{20828};
constexpr IconId kFieldIcon{1745};
constexpr IconId kVersionsIcon{21248};
constexpr IconId kVersionIcon{21102};

// An empty result also means that the kind gets no top entry, which is how IsShown uses it.
std::optional<TextId> KindNameOf(RecordType type) {
  const auto found = std::ranges::find(kShownKinds, type, &KindName::type);
  return found == std::end(kShownKinds) ? std::nullopt : std::optional(found->text);
}

// Kept apart from KindNameOf so that an attached kind can be named in a label without passing the
// test in IsShown.
std::optional<TextId> AttachedKindNameOf(RecordType type) {
  const auto found = std::ranges::find(kAttachedKinds, type, &KindName::type);
  return found == std::end(kAttachedKinds) ? std::nullopt : std::optional(found->text);
}

// Field names say what a value measures; these words pick its format.
const QRegularExpression kAngleWords("azimuth|circle|angle|zenith|direction|bearing|rotation",
                                     QRegularExpression::CaseInsensitiveOption);
// A record's azimuth is kept as a direction counter-clockwise from grid east, and shown as the surveyor reads it.
const QRegularExpression kAzimuthWords("azimuth$", QRegularExpression::CaseInsensitiveOption);
const QRegularExpression kLatitudeWords("latitude", QRegularExpression::CaseInsensitiveOption);
const QRegularExpression kLongitudeWords("longitude", QRegularExpression::CaseInsensitiveOption);
// Most of these words count anywhere in the name, so "m_heightOfInstrument" is a distance. The
// short ones are anchored, since "hi" would otherwise be found inside unrelated words.
const QRegularExpression kDistanceWords("north|east|elevation|height|distance|offset|radius|length|station|hi$|^m_hd$",
                                        QRegularExpression::CaseInsensitiveOption);
constexpr int kGeodeticDecimals = 5;

/// "m_heightOfInstrument" reads "Height of instrument".
QString FieldLabel(const char* member) {
  // Works from the member's spelling alone. "m_sourceA" loses its prefix and becomes "Source a",
  // while a run of capitals stays together: "m_GPSTime" gives "GPSTime", because a capital that
  // follows a capital starts no new word.
  QString name = QString::fromLatin1(member);
  if (name.startsWith("m_")) name.remove(0, 2);
  QString words;
  for (qsizetype i = 0; i < name.size(); ++i) {
    const QChar c = name[i];
    // The first letter is left out here because it is made a capital below and needs no space
    // before it.
    const bool startsWord = i > 0 && c.isUpper() && !name[i - 1].isUpper();
    if (c == u'_') {
      words += u' ';
    } else if (startsWord) {
      words += u' ';
      words += c.toLower();
    } else {
      words += i == 0 ? c.toUpper() : c;
    }
  }
  // An underscore followed by a capital has put in two spaces by now; this reduces them to one and
  // trims the ends.
  return words.simplified();
}

// The format follows from the name alone, and the first pattern that fits wins, so the order of
// the tests matters. An unset value gives an empty text, on which AddFieldNodes leaves the field
// out.
QString FormatReal(const char* member, double value) {
  if (!IsSet(value)) return {};
  const QString name = QString::fromLatin1(member);
  if (kLatitudeWords.match(name).hasMatch()) return FormatLatitude(value, kGeodeticDecimals);
  if (kLongitudeWords.match(name).hasMatch()) return FormatLongitude(value, kGeodeticDecimals);
  // Must come before the angle words, which contain "azimuth" too: "m_azimuth" would otherwise be
  // shown as a plain angle. A name that has the word but does not end in it goes on to the angle
  // format.
  if (kAzimuthWords.match(name).hasMatch()) return FormatAzimuth(value);
  if (kAngleWords.match(name).hasMatch()) return FormatAngleDefault(value);
  if (kDistanceWords.match(name).hasMatch()) return FormatDistance(value);
  // Ten significant digits, without trailing zeros: 1234567.891234 reads 1234567.891 and 1.0 reads
  // 1. Very large or very small values come out with an exponent.
  return QString::number(value, 'g', 10);
}

/// A keyed-in point keeps its coordinates in three values whose meaning its source type gives: north, east and
/// elevation for a grid point, latitude, longitude and height for a geodetic one. The raw data names them so.
const char* KeyinSourceMeaning(const CSurveyFileRecordKeyinPoint& keyin, std::string_view member) {
  using Names = std::array<std::pair<std::string_view, const char*>, 3>;
  // The meanings are spelled like members because they go through the same steps as real names:
  // "m_latitude" gives the label "Latitude" and also makes FormatReal choose the latitude format.
  constexpr Names kGrid{{{"m_sourceA", "m_north"}, {"m_sourceB", "m_east"}, {"m_sourceC", "m_elevation"}}};
  constexpr Names kGeodetic{{{"m_sourceA", "m_latitude"}, {"m_sourceB", "m_longitude"}, {"m_sourceC", "m_height"}}};
  // Without a source type the three values have no meaning of their own, so null is returned and
  // the fields keep their member names.
  if (keyin.m_sourceType == KeyinSourceType::None) return nullptr;
  for (const auto& [source, meaning] : keyin.IsGrid() ? kGrid : kGeodetic) {
    if (member == source) return meaning;
  }
  return nullptr;
}

/// The name under which a field is shown: its member's, unless the record gives that value a meaning of its own.
const char* ShownFieldName(const CSurveyFileRecord& record, const char* member) {
  // The result is either the member's own name or a string literal, so the caller has nothing to
  // free.
  if (const auto* keyin = RecordCast<CSurveyFileRecordKeyinPoint>(&record)) {
    if (const char* meaning = KeyinSourceMeaning(*keyin, member)) return meaning;
  }
  return member;
}

/// The projections that the coordinate-system screens name.
constexpr std::pair<ZoneType, TextId> kProjectionNames[] = {
    {ZoneType::TransverseMercator, TextId{17043}},   {ZoneType::Lambert1Parallel, TextId{17044}},
    {ZoneType::Lambert2Parallel, TextId{17045}},     {ZoneType::ObliqueStereographic, TextId{17046}},
    {ZoneType::ObliqueMercatorAngle, TextId{17047}}, {ZoneType::AlbersEqualAreaConic, TextId{17067}},
};

using CodeNames = std::span<const std::pair<std::int64_t, TextId>>;

/// A code by its name, or as it stands where it has none.
QString CodeName(CodeNames names, std::int64_t code) {
  // With an empty list of names the code always comes out as its number, which is what
  // kProjectionOptions uses for an option that has no words.
  const auto found = std::ranges::find(names, code, &std::pair<std::int64_t, TextId>::first);
  return found == names.end() ? QString::number(code) : LoadResourceString(found->second);
}

constexpr std::pair<std::int64_t, TextId> kDatumTypeNames[] = {
    {static_cast<std::int64_t>(DatumType::ThreeParameter), TextId{17055}},
    {static_cast<std::int64_t>(DatumType::SevenParameter), TextId{17056}},
    {static_cast<std::int64_t>(DatumType::Grid), TextId{17057}},
    {static_cast<std::int64_t>(DatumType::NoDatum), TextId{17058}},
};
constexpr std::pair<std::int64_t, TextId> kOriginNames[] = {
    {static_cast<std::int64_t>(OriginAt::Equator), TextId{17063}},
    {static_cast<std::int64_t>(OriginAt::ProjectionCentre), TextId{17064}},
};
constexpr std::pair<std::int64_t, TextId> kAzimuthNames[] = {
    {static_cast<std::int64_t>(AzimuthAt::ProjectionCentre), TextId{17061}},
    {static_cast<std::int64_t>(AzimuthAt::Equator), TextId{17062}},
};
constexpr std::pair<std::int64_t, TextId> kRectifyNames[] = {
    {static_cast<std::int64_t>(Rectify::No), TextId{17065}},
    {static_cast<std::int64_t>(Rectify::Yes), TextId{17066}},
};
/// The options of the oblique Mercator and Danish projections, which every other projection leaves unset.
constexpr std::int64_t kUnsetOption = static_cast<std::int64_t>(OriginAt::Unset);
// The names are compared letter for letter with the field names of the record's description, so an
// entry here has to be spelled exactly as the field is.
const std::pair<std::string_view, CodeNames> kProjectionOptions[] = {
    {"m_originCenter", kOriginNames},
    {"m_azimuthFormat", kAzimuthNames},
    {"m_rectify", kRectifyNames},
    {"m_projecitonArea", {}},
};

// Field values arrive as 64-bit whole numbers, whatever enumeration they were stored from. The
// tables therefore hold their codes in that type, and this does the conversion for a row.
template <class Code>
constexpr std::pair<std::int64_t, TextId> Named(Code code, unsigned text) {
  return {static_cast<std::int64_t>(code), TextId{text}};
}

constexpr std::pair<std::int64_t, TextId> kDistanceUnitNames[] = {Named(DistanceUnit::Metres, 3682),
                                                                  Named(DistanceUnit::InternationalFeet, 3565),
                                                                  Named(DistanceUnit::UsSurveyFeet, 3553)};
constexpr std::pair<std::int64_t, TextId> kAngleUnitNames[] = {Named(AngleUnit::Degrees, 3016),
                                                               Named(AngleUnit::Gons, 22162)};
constexpr std::pair<std::int64_t, TextId> kTemperatureUnitNames[] = {Named(TemperatureUnit::Celsius, 17282),
                                                                     Named(TemperatureUnit::Fahrenheit, 17283)};
constexpr std::pair<std::int64_t, TextId> kPressureUnitNames[] = {Named(PressureUnit::MillimetresOfMercury, 17284),
                                                                  Named(PressureUnit::Millibars, 17285),
                                                                  Named(PressureUnit::InchesOfMercury, 17286)};
constexpr std::pair<std::int64_t, TextId> kNoteTypeNames[] = {
    Named(NoteType::Hidden, 17287), Named(NoteType::Program, 17288), Named(NoteType::User, 17289)};
constexpr std::pair<std::int64_t, TextId> kHorizontalModeNames[] = {
    Named(HorizontalProjectionMode::Localization, 6566), Named(HorizontalProjectionMode::MapProjection, 17290)};
constexpr std::pair<std::int64_t, TextId> kVerticalModeNames[] = {
    Named(VerticalProjectionMode::GeoidOrCalibration, 17291), Named(VerticalProjectionMode::EllipsoidHeights, 2964)};
constexpr std::pair<std::int64_t, TextId> kKeyinSourceNames[] = {Named(KeyinSourceType::Grid, 3368),
                                                                 Named(KeyinSourceType::Wgs84, 3514),
                                                                 Named(KeyinSourceType::LocalGeodetic, 3515)};
constexpr std::pair<std::int64_t, TextId> kScaleModeNames[] = {
    Named(ScaleMode::Fixed, 17292), Named(ScaleMode::FixedWithElevation, 17293), Named(ScaleMode::Projection, 17294)};
/// The projection flags that say something to the surveyor; the database's own flag is left out.
constexpr std::pair<ProjectionFlag, TextId> kProjectionFlagNames[] = {
    {ProjectionFlag::SouthAzimuth, TextId{5905}},
    {ProjectionFlag::SouthGrid, TextId{17295}},
    {ProjectionFlag::WestGrid, TextId{17296}},
    {ProjectionFlag::GroundScaleComputed, TextId{17297}},
    {ProjectionFlag::GroundWithoutProjectPoint, TextId{17298}},
};
// The scale mode is a small number packed among the projection's flag bits. ProjectionFlagNames
// masks it out and moves it down by this many bits: masked bits worth 64 give 64 >> 5 = 2, which
// is then looked up as a ScaleMode.
constexpr int kScaleModeShift = 5;

/// The codes of plain records by their members, each with its names.
const std::pair<std::string_view, CodeNames> kRecordCodes[] = {
    {"m_distanceUnit", kDistanceUnitNames},
    {"m_angleUnit", kAngleUnitNames},
    {"m_temperatureUnit", kTemperatureUnitNames},
    {"m_pressureUnit", kPressureUnitNames},
    {"m_horizontalProjectionMode", kHorizontalModeNames},
    {"m_verticalProjectionMode", kVerticalModeNames},
};

/// The flags that are set, by their names; nothing where none is.
QString ProjectionFlagNames(std::int64_t value) {
  // Two things are read from the one value: separate flags, tested bit by bit, and the scale mode,
  // which is a number and must not be tested as flags. A bit that has no name in the table is
  // passed over.
  const ProjectionFlags flags = ProjectionFlags::fromInt(static_cast<ProjectionFlags::Int>(value));
  QStringList names;
  for (const auto& [flag, text] : kProjectionFlagNames) {
    if (flags.testFlag(flag)) names += LoadResourceString(text);
  }
  const std::int64_t scaleMode = (value & static_cast<std::int64_t>(ProjectionFlag::ScaleModeMask)) >> kScaleModeShift;
  // An unknown mode is still listed, by its number. With no named flag and no mode the list is
  // empty, the joined text is empty too, and the field is left out.
  if (scaleMode != static_cast<std::int64_t>(ScaleMode::None)) names += CodeName(kScaleModeNames, scaleMode);
  return names.join(", ");
}

// No projection gives an empty text, so the field is not shown; a type without a name in the table
// is shown by its number.
QString ProjectionName(std::int64_t type) {
  if (type == CSurveyFileRecordProjection::kNoProjection) return {};
  const auto* found = std::ranges::find_if(
      kProjectionNames, [type](const auto& entry) { return static_cast<std::int64_t>(entry.first) == type; });
  return found == std::end(kProjectionNames) ? QString::number(type) : LoadResourceString(found->second);
}

// The text function takes a whole record, so a temporary one is filled with just the
// classification.
QString PointClassificationName(PointClassification classification) {
  CSurveyFileRecordKeyinPoint keyin;
  keyin.m_classification = classification;
  return GetKeyinClassificationText(&keyin);
}

/// A whole number as the surveyor reads it: a code by its name, and nothing for a field that is unset, which is left
/// out.
QString WholeNumberText(const CSurveyFileRecord& record, std::string_view member, std::int64_t value) {
  // Tested before anything else because more than one kind of record has a member of this name.
  // The kind of record decides which set of classifications the number belongs to.
  if (member == "m_classification") {
    // Every classification reads "none" as -1.
    if (value < 0) return {};
    // The cast also accepts types derived from the observation, so their numbers are read as
    // observation classifications as well. Every other record falls to the point classifications
    // below.
    if (const auto* observation = dynamic_cast<const CSurveyFileRecordConventionalObservation*>(&record)) {
      CSurveyFileRecordConventionalObservation named;
      named.m_classification = static_cast<ObservationClassification>(value);
      return GetObservationClassificationText(&named);
    }
    return PointClassificationName(static_cast<PointClassification>(value));
  }
  // These members are recognised by name on any kind of record. A name as general as "m_type" must
  // not go into this table; it is tied to its record type below.
  for (const auto& [code, names] : kRecordCodes) {
    if (member == code) return CodeName(names, value);
  }
  if (RecordCast<CSurveyFileRecordNote>(&record) && member == "m_type") return CodeName(kNoteTypeNames, value);
  if (RecordCast<CSurveyFileRecordKeyinPoint>(&record) && member == "m_sourceType") {
    return value == static_cast<std::int64_t>(KeyinSourceType::None) ? QString() : CodeName(kKeyinSourceNames, value);
  }
  // As above, a derived projection record is accepted too. A member that none of the tests in this
  // block recognises leaves it and is shown as a plain number.
  if (dynamic_cast<const CSurveyFileRecordProjection*>(&record)) {
    if (member == "m_flags") return ProjectionFlagNames(value);
    if (member == "m_projectionType" || member == "m_zoneType") return ProjectionName(value);
    // The coordinate-system database's own bookkeeping.
    if (member == "m_option") return {};
    // Zero is taken as unset and gives no entry, whereas another code without a name is shown as a
    // number.
    if (member == "m_datumType") return value == 0 ? QString() : CodeName(kDatumTypeNames, value);
    for (const auto& [option, names] : kProjectionOptions) {
      if (member != option) continue;
      return value == kUnsetOption ? QString() : CodeName(names, value);
    }
  }
  return QString::number(value);
}

// The shown kinds are asked first, then the attached ones. A kind in neither table is named by the
// number of its type, so a link to such a record still has a label.
QString KindText(RecordType type) {
  const auto text = KindNameOf(type) ? KindNameOf(type) : AttachedKindNameOf(type);
  return text ? LoadResourceString(*text) : QString::number(static_cast<int>(type));
}

// The new node points back to its parent without owning it; the parent owns the node through its
// list of children. Nodes are held by pointer, so a growing list does not move them and the parent
// pointers stay valid.
std::unique_ptr<RawDataNode> MakeNode(RawDataNodeKind kind, const CDbId& record, QString label, RawDataNode* parent) {
  auto node = std::make_unique<RawDataNode>();
  node->kind = kind;
  node->record = record;
  node->label = std::move(label);
  node->parent = parent;
  return node;
}

/// Every record id that the fields name, groups included.
void CollectIds(const FieldValue::List& fields, std::vector<CDbId>& ids) {
  // Ids come out in the order of the fields, with the contents of a group at the group's place.
  // PointNameOf relies on that order to pick the first point. An id named twice is listed twice.
  for (const FieldValue& field : fields) {
    if (const auto* id = std::get_if<CDbId>(&field.value)) ids.push_back(*id);
    if (const auto* list = std::get_if<DbIdList>(&field.value)) ids.insert(ids.end(), list->begin(), list->end());
    if (const auto* group = std::get_if<FieldValue::List>(&field.value)) CollectIds(*group, ids);
  }
}

// Empty texts are collected too, so a caller that wants a usable text has to skip them, as LabelOf
// does.
void CollectTexts(const FieldValue::List& fields, QStringList& texts) {
  for (const FieldValue& field : fields) {
    if (const auto* text = std::get_if<QString>(&field.value)) texts.append(*text);
    if (const auto* group = std::get_if<FieldValue::List>(&field.value)) CollectTexts(*group, texts);
  }
}

FieldValue::List FieldsOf(const CSurveyFileRecord& record) {
  // The description of a record must be a group of fields at its top level; std::get throws if it
  // holds anything else.
  return std::get<FieldValue::List>(DescribeRecord(record).value);
}

// The underscore counts as part of a word, so a whole-word search for "P" does not stop at "P_12".
bool IsWordCharacter(QChar c) {
  return c.isLetterOrNumber() || c == u'_';
}

// Blanks around the search text are ignored. A blank query would be found in every label when
// whole words are not asked for, so callers turn it away first, as FindString does.
bool LabelHolds(const QString& label, const RawDataTextQuery& query) {
  const QString text = query.text.trimmed();
  const Qt::CaseSensitivity sensitivity = query.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
  return query.wholeWord ? ContainsWord(label, text, sensitivity) : label.contains(text, sensitivity);
}

}  // namespace

const RawDataNode& RawDataNode::Top() const {
  const RawDataNode* node = this;
  while (node->parent) node = node->parent;
  return *node;
}

bool ContainsWord(const QString& text, const QString& word, Qt::CaseSensitivity sensitivity) {
  if (word.isEmpty()) return false;
  // Every occurrence counts: "P12" is a word in "P123 P12" although its first occurrence is not.
  for (qsizetype at = text.indexOf(word, 0, sensitivity); at >= 0; at = text.indexOf(word, at + 1, sensitivity)) {
    // For "P12" in "P123 P12" the first occurrence ends at 3, where a "3" follows, so it is not
    // free. The search goes on from 1 and finds the second at 5; it follows a space and ends at 8,
    // the length of the text, so it counts.
    const qsizetype end = at + word.size();
    const bool freeBefore = at == 0 || !IsWordCharacter(text[at - 1]);
    const bool freeAfter = end == text.size() || !IsWordCharacter(text[end]);
    if (freeBefore && freeAfter) return true;
  }
  return false;
}

// Throws away the nodes and all that was gathered about notes, residuals and final shots. Pointers
// to nodes of the old tree are invalid afterwards.
void RawDataTree::Fill() {
  m_topNodes.clear();
  m_topIndex.clear();
  m_notes.clear();
  m_residuals.clear();
  m_finalShots.clear();
  // Left unset when the job has no records, so the next AppendNewRecords fills the tree afresh.
  m_lastRecordId = {};
  const SurveyFileDatabase& index = m_document.GetRecordIndex();
  // A final shot may come before the record that it ends, so those are known first.
  for (const CSurveyFileRecord& record : index) {
    if (const auto* store = RecordCast<CSurveyFileRecordRepetitionStore>(&record))
      m_finalShots[store->m_finalShot] = true;
    if (const auto* ends = RecordCast<CSurveyFileRecordShootFromTwoEnds>(&record))
      m_finalShots[ends->m_finalShot] = true;
  }
  // Add asks IsShown, which consults m_finalShots, so this pass cannot be merged with the one
  // above.
  for (const CSurveyFileRecord& record : index) Add(record);
}

// Returns how many top entries were added at the end of the list, or the size of the whole list
// after a fresh start. New records that get no top entry, such as a note linked to another record,
// are not counted.
std::size_t RawDataTree::AppendNewRecords() {
  const std::size_t before = m_topNodes.size();
  const SurveyFileDatabase& index = m_document.GetRecordIndex();
  RecordPosition start = m_lastRecordId ? index.FindNode(m_lastRecordId) : RecordPosition();
  if (!start) {
    // Nothing was shown yet, or the last record shown has gone: start afresh.
    Fill();
    return m_topNodes.size();
  }
  // Steps over the last record already read; without this it would be added a second time.
  index.GetNext(start);
  for (RecordPosition position = start; position;) {
    // GetNext returns the record at the position and moves the position on, so the loop has no
    // step of its own.
    const CSurveyFileRecord* record = index.GetNext(position);
    if (!record) break;
    if (const auto* store = RecordCast<CSurveyFileRecordRepetitionStore>(record))
      m_finalShots[store->m_finalShot] = true;
    if (const auto* ends = RecordCast<CSurveyFileRecordShootFromTwoEnds>(record))
      m_finalShots[ends->m_finalShot] = true;
    Add(*record);
  }
  return m_topNodes.size() - before;
}

// Takes up changed records without altering the rows. Children are dropped and made again on the
// next MakeChildren, so pointers to child nodes do not survive this, while the top nodes stay
// where they are. An entry whose record can no longer be found keeps its old label.
void RawDataTree::RefreshNodes() {
  for (const auto& node : m_topNodes) {
    node->children.clear();
    node->childrenMade = false;
    if (const CSurveyFileRecord* record = RecordOf(*node)) node->label = LabelOf(*record);
  }
}

// Deleted records stay in the list and are marked by DisplayText; external files are the exception
// and disappear. Of those files, just the two kinds of results are shown.
bool RawDataTree::IsShown(const CSurveyFileRecord& record) const {
  if (!KindNameOf(record.GetTypeId())) return false;
  // The shot that closes a repetition or a measurement from two ends is known through the record
  // that names it, so it gets no entry of its own.
  if (m_finalShots.contains(record.GetId())) return false;
  if (const auto* note = RecordCast<CSurveyFileRecordNote>(&record)) {
    return note->m_type != NoteType::Hidden && !note->m_linkedRecord;
  }
  if (const auto* file = RecordCast<CSurveyFileRecordExternalFile>(&record)) {
    return !file->IsDeleted() &&
           (file->m_type == ExternalFileType::Results || file->m_type == ExternalFileType::TextResults);
  }
  return true;
}

void RawDataTree::Add(const CSurveyFileRecord& record) {
  // Set before any of the early returns, so that AppendNewRecords goes on after the last record
  // read even if that one got no entry.
  m_lastRecordId = record.GetId();
  if (const auto* note = RecordCast<CSurveyFileRecordNote>(&record); note && note->m_linkedRecord) {
    // The note is filed under the record it is linked to, and MakeChildren looks it up there. A
    // hidden note is not filed at all.
    if (note->m_type != NoteType::Hidden) m_notes[note->m_linkedRecord].push_back(note->GetId());
    return;
  }
  if (const auto* residuals = RecordCast<CSurveyFileRecordGpsCalibrationResiduals>(&record)) {
    // A projection keeps one set of residuals; a later record for the same projection replaces the
    // earlier one.
    m_residuals[residuals->m_ProjectionRecordId] = residuals->GetId();
    return;
  }
  if (!IsShown(record)) return;
  // The size before the node is appended is the row that the node will have: with two entries
  // present the new one is row 2. FindTopNode depends on the two lists staying in step.
  m_topIndex[record.GetId()] = m_topNodes.size();
  m_topNodes.push_back(MakeNode(RawDataNodeKind::Record, record.GetId(), LabelOf(record), nullptr));
}

QString RawDataTree::PointNameOf(const CSurveyFileRecord& record) const {
  std::vector<CDbId> ids;
  CollectIds(FieldsOf(record), ids);
  for (const CDbId& id : ids) {
    // The first id that leads to a point's own record gives the name, even if that name is empty;
    // LabelOf then looks for another text.
    if (const auto* point = m_document.FindRecord<CSurveyFileRecordPointMetaData>(id)) return point->m_pointName;
  }
  return {};
}

QString RawDataTree::LabelOf(const CSurveyFileRecord& record) const {
  if (const auto* note = RecordCast<CSurveyFileRecordNote>(&record))
    return KindText(RecordType::Note) + ": " + note->m_text;
  if (const auto* file = RecordCast<CSurveyFileRecordExternalFile>(&record)) {
    return KindText(record.GetTypeId()) + ": " + file->m_fileName;
  }
  if (const auto* metaData = RecordCast<CSurveyFileRecordPointMetaData>(&record)) return metaData->m_pointName;
  QString subject = PointNameOf(record);
  // Without a point name, the first text of the record that is not empty serves as its subject. If
  // there is none, the label is just the word for the kind.
  if (subject.isEmpty()) {
    QStringList texts;
    CollectTexts(FieldsOf(record), texts);
    const auto named = std::ranges::find_if(texts, [](const QString& text) { return !text.isEmpty(); });
    if (named != texts.end()) subject = *named;
  }
  const QString kind = KindText(record.GetTypeId());
  return subject.isEmpty() ? kind : kind + u' ' + subject;
}

const CSurveyFileRecord* RawDataTree::RecordOf(const RawDataNode& node) const {
  // A version node carries the id of the current record, so its own pointer has to be preferred;
  // by the id alone the newest values would be shown under an old version. The result can be null
  // when the record is gone.
  if (node.version) return node.version;
  return m_document.FindRecord(node.record);
}

QString RawDataTree::DisplayText(const RawDataNode& node) const {
  if (node.kind != RawDataNodeKind::Record) return node.label;
  const CSurveyFileRecord* record = RecordOf(node);
  // The mark is added when the text is shown and is not stored in the label, so it follows the
  // record's present state and the searches do not match on it.
  if (!record || !record->IsDeleted()) return node.label;
  return QString("[%1] %2").arg(LoadResourceString(kDeleted), node.label);
}

IconId RawDataTree::IconOf(const RawDataNode& node) const {
  switch (node.kind) {
    case RawDataNodeKind::Field:
      return kFieldIcon;
    case RawDataNodeKind::Versions:
      return kVersionsIcon;
    case RawDataNodeKind::Version:
      return kVersionIcon;
    case RawDataNodeKind::Record:
    case RawDataNodeKind::Link:
      break;
  }
  // A link gets the icon of the record it leads to, including the one for deleted records.
  const CSurveyFileRecord* record = RecordOf(node);
  if (!record) return kDefaultIcon;
  if (record->IsDeleted()) return kDeletedIcon;
  const auto found = std::ranges::find(kShownKinds, record->GetTypeId(), &KindName::type);
  return found == std::end(kShownKinds) ? kDefaultIcon : found->icon;
}

std::optional<std::size_t> RawDataTree::FindTopNode(const CDbId& record) const {
  const auto found = m_topIndex.find(record);
  if (found == m_topIndex.end()) return std::nullopt;
  return found->second;
}

// Appends one entry per field that has a text, in the order of the description. Groups are
// flattened into the same list of children, not given a level of their own.
void RawDataTree::AddFieldNodes(RawDataNode& node, const CSurveyFileRecord& record) const {
  // A field that is unset has no text, and is left out.
  const auto addText = [&node](const QString& label, const QString& text) {
    if (!text.isEmpty()) node.children.push_back(MakeNode(RawDataNodeKind::Field, {}, label + ": " + text, &node));
  };
  // A lambda cannot call itself by name, so it is handed to itself as the first argument.
  const auto addFields = [&](const auto& self, const FieldValue::List& fields, const QString& prefix) -> void {
    for (const FieldValue& field : fields) {
      const char* name = ShownFieldName(record, field.name);
      const QString label = prefix + FieldLabel(name);
      std::visit(
          [&](const auto& value) {
            using Value = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, CDbId>) {
              // An unset reference gets no entry. One whose record cannot be found is still
              // listed, by its number.
              if (!value) return;
              const CSurveyFileRecord* target = m_document.FindRecord(value);
              const QString targetLabel = target ? LabelOf(*target) : QString::number(value.GetNumber());
              node.children.push_back(MakeNode(RawDataNodeKind::Link, value, label + ": " + targetLabel, &node));
            } else if constexpr (std::is_same_v<Value, DbIdList>) {
              for (const CDbId& id : value) {
                const CSurveyFileRecord* target = m_document.FindRecord(id);
                const QString targetLabel = target ? LabelOf(*target) : QString::number(id.GetNumber());
                node.children.push_back(MakeNode(RawDataNodeKind::Link, id, label + ": " + targetLabel, &node));
              }
            } else if constexpr (std::is_same_v<Value, FieldValue::List>) {
              // The group's label becomes the prefix of its fields: "m_height" inside "m_target"
              // reads "Target, Height: " and then the value.
              self(self, value, label + ", ");
            } else if constexpr (std::is_same_v<Value, double>) {
              // Reals are formatted by the shown name, so that the coordinates of a keyed-in point
              // get the right format.
              addText(label, FormatReal(name, value));
            } else if constexpr (std::is_same_v<Value, std::int64_t>) {
              // Whole numbers take the member's own name instead, because the code tables list
              // members.
              addText(label, WholeNumberText(record, field.name, value));
            } else if constexpr (std::is_same_v<Value, QString>) {
              addText(label, value);
            }
          },
          field.value);
    }
  };
  addFields(addFields, FieldsOf(record), {});
}

void RawDataTree::MakeChildren(RawDataNode& node) const {
  if (node.childrenMade) return;
  // Marked before the work is done, so a node that turns out to have no children is not tried
  // again until RefreshNodes resets it.
  node.childrenMade = true;
  // Links are leaves on purpose: records can refer to each other, and CollectMatchingEntries
  // expands whatever it reaches, so following links could go round without end.
  if (node.kind == RawDataNodeKind::Field || node.kind == RawDataNodeKind::Link) return;
  if (node.kind == RawDataNodeKind::Versions) {
    const CSurveyFileRecord* record = m_document.FindRecord(node.record);
    // Runs from the version just before the current one back to the oldest, so the newest stands
    // first.
    for (const CSurveyFileRecord* old = record ? record->GetPreviousVersion() : nullptr; old;
         old = old->GetPreviousVersion()) {
      const QDateTime when = QDateTime::fromSecsSinceEpoch(old->GetTimeStamp()).toLocalTime();
      const QString stamp = FormatDate(when.date()) + u' ' + FormatTimeOfDay(when.time());
      auto version =
          MakeNode(RawDataNodeKind::Version, node.record, FormatResourceStringValue(kVersionOf, stamp), &node);
      // The node only borrows the old version, which belongs to the record's chain of versions.
      version->version = old;
      node.children.push_back(std::move(version));
    }
    return;
  }
  const CSurveyFileRecord* record = RecordOf(node);
  if (!record) return;
  AddFieldNodes(node, *record);
  // An old version shows its fields alone. Notes, residuals and the list of versions belong to the
  // current record and would be repeated under each version.
  if (node.kind == RawDataNodeKind::Version) return;
  const auto addNotesAbout = [&](const CDbId& about) {
    const auto notes = m_notes.find(about);
    if (notes == m_notes.end()) return;
    for (const CDbId& id : notes->second) {
      const auto* note = m_document.FindRecord<CSurveyFileRecordNote>(id);
      // The list of notes holds ids and is not updated when a note is deleted, so that is checked
      // here.
      if (note && !note->IsDeleted())
        node.children.push_back(MakeNode(RawDataNodeKind::Record, id, LabelOf(*note), &node));
    }
  };
  addNotesAbout(node.record);
  // A note made on a point belongs to the point, which has no entry of its own: it is shown under the record that
  // gives the point its position.
  if (node.IsTop()) {
    for (const CDbId& about : PointsPositionedBy(*record)) addNotesAbout(about);
  }
  // The residuals of a calibration go with the coordinate system that was calibrated.
  if (const auto residuals = m_residuals.find(node.record); residuals != m_residuals.end() && node.IsTop()) {
    if (const CSurveyFileRecord* found = m_document.FindRecord(residuals->second))
      node.children.push_back(MakeNode(RawDataNodeKind::Record, found->GetId(), LabelOf(*found), &node));
  }
  // The group of versions comes last and is made just for a record that has been changed. Its own
  // children are made when it is opened.
  if (record->GetPreviousVersion()) {
    node.children.push_back(
        MakeNode(RawDataNodeKind::Versions, node.record, LoadResourceString(kEarlierVersions), &node));
  }
}

bool RawDataTree::Advance(std::size_t row, ProgressScope& progress) const {
  // The row counts as done: with 4 entries, row 0 reports 25 and row 3 reports 100. Callers are
  // inside a loop over the top entries, so the division is never by zero.
  progress.SetPosition(static_cast<int>(100 * (row + 1) / m_topNodes.size()));
  return !progress.IsCancelled();
}

std::vector<CDbId> RawDataTree::PointsPositionedBy(const CSurveyFileRecord& record) const {
  std::vector<CDbId> ids;
  CollectIds(FieldsOf(record), ids);
  std::vector<CDbId> positioned;
  for (const CDbId& id : ids) {
    const CPointRecord* point = m_document.GetPointDatabase().FindPointById(id);
    // Height and horizontal position may come from different records. Such a point is listed for
    // both, and its notes are then shown under both.
    const bool gives =
        point && (point->GetHorizontalSourceId() == record.GetId() || point->GetVerticalSourceId() == record.GetId());
    // A record can name the same point in several fields; without this test the notes on the point
    // would be shown repeatedly.
    if (gives && std::ranges::find(positioned, id) == positioned.end()) positioned.push_back(id);
  }
  return positioned;
}

bool RawDataTree::NamesPoint(const RawDataNode& node, const CPointRecord& point) const {
  const CSurveyFileRecord* record = RecordOf(node);
  if (!record) return false;
  std::vector<CDbId> ids;
  CollectIds(FieldsOf(*record), ids);
  // Compares the point records themselves and not their names, so a different point that has the
  // same name does not count.
  return std::ranges::any_of(
      ids, [&](const CDbId& id) { return m_document.GetPointDatabase().FindPointById(id) == &point; });
}

// Looks at the entry's label and the raw texts of its record, not at the entries below it.
// FindString uses it after those entries gave nothing.
bool RawDataTree::MatchesSearchText(const RawDataNode& node, const RawDataTextQuery& query) const {
  if (LabelHolds(node.label, query)) return true;
  const CSurveyFileRecord* record = RecordOf(node);
  if (!record) return false;
  QStringList texts;
  CollectTexts(FieldsOf(*record), texts);
  return std::ranges::any_of(texts, [&](const QString& text) { return LabelHolds(text, query); });
}

// Walks depth first and records an entry before those below it, so the paths come out in the order
// in which the tree is read. A path {2, 0} means the first child of the third child. As it goes,
// it makes all the children below the node.
void RawDataTree::CollectMatchingEntries(RawDataNode& node, const RawDataTextQuery& query,
                                         std::vector<std::size_t>& path,
                                         std::vector<std::vector<std::size_t>>& entries) const {
  MakeChildren(node);
  for (std::size_t position = 0; position < node.children.size(); ++position) {
    RawDataNode& child = *node.children[position];
    path.push_back(position);
    if (LabelHolds(child.label, query)) entries.push_back(path);
    CollectMatchingEntries(child, query, path, entries);
    // Takes the position off again so that the next sibling starts from the parent's path.
    path.pop_back();
  }
}

// An empty path gives the top entry itself. Null means that the row or a position no longer
// exists, which can happen when the tree has changed since the path was taken.
RawDataNode* RawDataTree::NodeAt(std::size_t row, const std::vector<std::size_t>& path) const {
  if (row >= m_topNodes.size()) return nullptr;
  RawDataNode* node = m_topNodes[row].get();
  for (const std::size_t position : path) {
    // The branch may not have been opened yet, or may have been cleared by RefreshNodes, so the
    // children are made on the way down.
    MakeChildren(*node);
    if (position >= node->children.size()) return nullptr;
    node = node->children[position].get();
  }
  return node;
}

// Gives the rows of the top entries and leaves the list of paths empty. An unknown name is an
// ordinary empty result, not a cancelled one.
RawDataSearchResult RawDataTree::FindPointReferences(const QString& pointName, ProgressScope& progress) const {
  // The point of that very name, and the records that refer to it: not those of an earlier point of the name.
  const CPointRecord* point = m_document.GetPointDatabase().FindPointByName(pointName);
  if (!point) return {};
  RawDataSearchResult result;
  for (std::size_t row = 0; row < m_topNodes.size(); ++row) {
    if (NamesPoint(*m_topNodes[row], *point)) result.hits.push_back(row);
    // Cancelling drops the hits found so far, so a partial list is never taken for a full one.
    if (!Advance(row, progress)) return {.cancelled = true};
  }
  return result;
}

// Stops at the first top entry from the given row on that matches, and returns all the matching
// places within it. To continue, the caller passes a later row; the search does not wrap round to
// the start.
RawDataSearchResult RawDataTree::FindString(std::size_t first, const RawDataTextQuery& query,
                                            ProgressScope& progress) const {
  if (query.text.trimmed().isEmpty()) return {};
  for (std::size_t row = first; row < m_topNodes.size(); ++row) {
    RawDataNode& node = *m_topNodes[row];
    std::vector<std::vector<std::size_t>> entries;
    // The empty path added here stands for the top entry itself and comes before the paths below
    // it.
    if (LabelHolds(node.label, query)) entries.emplace_back();
    std::vector<std::size_t> path;
    CollectMatchingEntries(node, query, path, entries);
    // A text of the record that no entry shows, such as the whole of a long note, still finds the record.
    if (entries.empty() && MatchesSearchText(node, query)) entries.emplace_back();
    if (!entries.empty()) return {.hits = {row}, .entries = std::move(entries)};
    // Progress is measured against the whole list, so a search that starts at row 50 of 100 begins
    // at 51.
    if (!Advance(row, progress)) return {.cancelled = true};
  }
  return {};
}

}  // namespace corvane
