/*
 * Turns a point record and its job's databases into lines of label and value, or into plain note
 * texts. FillPointDetails walks the point's properties in a fixed order and passes one ResultLines
 * to helpers for pictures, feature codes, sources and calibration, so the order of the calls is
 * the order of the lines. The derivation and the notes are entry points of their own. Nothing is
 * kept between calls; each one reads the records afresh.
 */
#include "corvane/editors/point_details.h"

#include <QDateTime>

#include "corvane/coordsys/job_projection.h"
#include "corvane/document/derivation_report.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_feature_records.h"
#include "corvane/document/point_derivation.h"
#include "corvane/document/point_uses.h"
#include "corvane/features/feature_library.h"
#include "corvane/features/job_features.h"
#include "corvane/format/number_format.h"
#include "corvane/format/time_format.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/pictures/picture_database.h"
#include "corvane/jobdata/pictures/still_picture_buffer.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/source_texts.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/results/result_lines.h"
#include "framework/text/resource_strings.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/point_records.h"

namespace corvane {
namespace {

constexpr TextId kName{3561};
constexpr TextId kDescription{1361};
constexpr TextId kPictures{5097};
constexpr TextId kCodes{4987};
constexpr TextId kFeature{6470};
constexpr TextId kLineworkCommand{6504};
constexpr int kAttributeIndent = 3;
constexpr TextId kLayer{1979};
constexpr TextId kStatus{4648};
constexpr TextId kPositionHeading{2112};
constexpr TextId kElevationHeading{2254};
constexpr TextId kSource{6503};
constexpr TextId kMethod{6531};
constexpr TextId kCalibrationHeading{6566};
constexpr TextId kGeodeticHeading{5113};
constexpr TextId kCalibrationPartner{6565};
constexpr TextId kFromPoint{8930};
constexpr TextId kNoteTime{6826};

// Pairs a key-in's source type with the word put before its record type name.
struct KindWord {
  KeyinSourceType kind;
  TextId text;
};

constexpr KindWord kKindWords[] = {
    {KeyinSourceType::Grid, TextId{3368}},
    {KeyinSourceType::Wgs84, TextId{3514}},
    {KeyinSourceType::LocalGeodetic, TextId{3515}},
};

QString Text(TextId id) {
  return LoadResourceString(id);
}

QString Heading(TextId id) {
  return Text(id) + u':';
}

// Decides in FillPointDetails whether codes and source lines are written at all; temporary points
// and external references get neither.
bool IsJobPoint(const CPointRecord& point) {
  return !point.IsTemporary() && !point.IsExternalReference();
}

// The word brings its own trailing space, so the caller can put it before the type name without
// testing for an empty result. It is empty for a record that is not a key-in and for a source type
// that the table does not hold.
QString KindWordOf(const CSurveyFileRecord& source) {
  const auto* keyin = dynamic_cast<const CSurveyFileRecordKeyinPoint*>(&source);
  if (!keyin) return {};
  for (const auto& [kind, text] : kKindWords) {
    if (keyin->m_sourceType == kind) return Text(text) + u' ';
  }
  return {};
}

void AddPictureLines(const CCorvaneDoc& job, ResultLines& lines, const CPointRecord& point) {
  ResultLabel label(kPictures);
  for (const CPicture_Property& picture : point.GetPictures().m_entries) {
    lines.AddLine(label, job.GetPictureDatabase().GetPictureFileName(picture.namingKind, picture.pictureName));
    // Only the first picture carries the label: three pictures give one labelled line and two with
    // an empty label.
    label = ResultLabel();
  }
}

void AddSourceLines(ResultLines& lines, const CPointRecord& point) {
  const CSurveyFileRecord* horizontal = point.GetHorizontalSourceRecord();
  const CSurveyFileRecord* vertical = point.GetVerticalSourceRecord();
  // The heading is needed only to tell position from elevation. Without a separate vertical
  // source, the source and method lines stand without one.
  if (vertical) lines.AddLine(Heading(kPositionHeading));
  if (horizontal) {
    lines.AddLine(kSource, KindWordOf(*horizontal) + GetRecordTypeName(horizontal->GetTypeId()));
    lines.AddLine(kMethod, point.GetHorizontalMethodText());
  }
  if (vertical) {
    lines.AddLine(Heading(kElevationHeading));
    lines.AddLine(kSource, GetRecordTypeName(vertical->GetTypeId()));
    lines.AddLine(kMethod, point.GetVerticalMethodText());
  }
}

void AddCalibrationLines(const CCorvaneDoc& job, ResultLines& lines, const CPointRecord& point) {
  const QString partnerName = point.GetCalibrationPartnerText();
  lines.AddBlankLine();
  lines.AddLine(kCalibrationHeading);
  lines.AddLine(kCalibrationPartner, partnerName);
  // The name is written before the partner is looked up, so a partner that is not in the database
  // still shows by name, only without coordinates.
  const CPointRecord* partner = job.GetPointDatabase().FindPointByName(partnerName);
  if (!partner) return;
  // The partner's own source kind decides how its coordinates read: grid for a grid point,
  // geodetic for every other kind.
  if (partner->GetSourceCode() == CoordinateKind::Grid) {
    lines.AddCoordinatesLines({}, partner->GetGridLocation());
  } else {
    lines.AddGeodeticPositionLines({}, partner->GetGeodeticPosition());
  }
}

/// A line for each code of the point, its linework command and each value entered for it.
void AddFeatureCodeLines(CCorvaneDoc& job, ResultLines& lines, const CPointRecord& point) {
  CUserCodeAndLineworkCommandStringsPair codes;
  if (!job.FeatureRecords().GetPointFeatureCodes(point.GetName(), codes)) return;
  // May be null; the codes are then listed bare, without a description.
  const CKdlData* library = job.Features().Library();
  for (const auto& [code, command] : codes) {
    const CKdlFeatureDefinition* feature = library ? library->FindFeatureDefinition(code) : nullptr;
    const bool isDescribed = feature && !feature->description.isEmpty();
    // A feature described as "Tree" under the code "TR" reads "Tree(TR)"; without a description
    // the line holds just "TR".
    lines.AddLine(kFeature, isDescribed ? QStringLiteral("%1(%2)").arg(feature->description, code) : code);
    if (!command.isEmpty()) lines.AddLine(kLineworkCommand, command);
    CKdlAttributeBuffer values;
    std::vector<std::pair<QString, QString>> texts;
    job.FeatureRecords().LoadFeatureAttributesForDisplay(point.GetName(), code, values, &texts);
    // Names and texts come from two lists matched by index, so the walk ends with the shorter one
    // and reads past the end of neither.
    for (std::size_t i = 0; i < texts.size() && i < values.Values().size(); ++i)
      lines.AddLine(MakeIndentedLabel(values.Values()[i].name, kAttributeIndent), texts[i].first);
  }
}

}  // namespace

void FillPointDetails(CCorvaneDoc& job, ResultLines& lines, const CPointRecord& point) {
  lines.AddLine(kName, point.GetName());
  lines.AddLine(kDescription, point.GetDescription());
  AddPictureLines(job, lines, point);
  if (IsJobPoint(point)) {
    const QString codes = point.GetCodesText();
    if (!codes.isEmpty()) lines.AddLine(kCodes, codes);
    if (!codes.isEmpty()) AddFeatureCodeLines(job, lines, point);
  }
  const CLayerDatabase& layers = job.GetLayerDatabase();
  // A layer id that finds no layer leaves the line out.
  if (layers.FindLayerById(point.GetLayerId())) lines.AddLine(kLayer, layers.GetLayerName(point.GetLayerId()));
  lines.AddLine(kStatus, GetPointStatusText(point));
  if (IsJobPoint(point)) AddSourceLines(lines, point);
  lines.AddBlankLine();
  lines.AddCoordinatesLines({}, point.GetGridLocation());
  if (point.HasGeodeticPosition()) {
    // Ground coordinates read like grid ones, so the geodetic position is set apart from them.
    if (job.GetCurrentSetup().GetProjectionEngine().UsesGroundCoordinates()) lines.AddLine(kGeodeticHeading);
    lines.AddGeodeticPositionLines({}, point.GetGeodeticPosition());
  }
  if (point.IsCalibrationPoint()) AddCalibrationLines(job, lines, point);
}

void FillPointDerivation(const CCorvaneDoc& job, ResultLines& lines, const CPointRecord& point) {
  AddPointDerivationReport(job, lines, &point);
  // The source points follow the report, one line each.
  for (const CPointRecord* source : GetSourcePoints(job, point)) lines.AddLine(kFromPoint, source->GetName());
}

QStringList GetNoteLines(const CSurveyFileRecordNote& note) {
  // The stamp counts seconds since the epoch and is shown in the device's local time.
  const QDateTime when = QDateTime::fromSecsSinceEpoch(note.GetTimeStamp()).toLocalTime();
  return {FormatResourceStringValue(kNoteTime, FormatDate(when.date()), FormatTimeOfDay(when.time())), note.m_text};
}

QStringList GetPointNoteLines(const CCorvaneDoc& document, const CPointRecord& point) {
  QStringList lines;
  const CSurveyFileRecord* metaData = point.GetMetaDataRecord();
  if (!metaData) return lines;
  // The notes about the point, and those made in the raw data on the records that give its position.
  std::vector<CSurveyFileRecordNote*> notes = document.FindNotesOfRecord(*metaData);
  // An unset id, or one that finds no record, is passed over.
  for (const CDbId& source : {point.GetHorizontalSourceId(), point.GetVerticalSourceId()}) {
    const CSurveyFileRecord* record = source ? document.FindRecord(source) : nullptr;
    if (!record) continue;
    for (CSurveyFileRecordNote* note : document.FindNotesOfRecord(*record)) {
      // Compared by pointer. Where position and elevation come from the same record, its notes are
      // found twice and would otherwise be listed twice.
      if (std::ranges::find(notes, note) == notes.end()) notes.push_back(note);
    }
  }
  // Stable, so notes of the same second keep the order of collection: those about the point before
  // those on its sources.
  std::ranges::stable_sort(notes, {}, [](const CSurveyFileRecordNote* note) { return note->GetTimeStamp(); });
  for (const CSurveyFileRecordNote* note : notes) {
    // Written before every note but the first, so the list neither starts nor ends with a
    // separator: two notes give 2 + 1 + 2 = 5 lines.
    if (!lines.isEmpty()) lines.append(QString());
    lines.append(GetNoteLines(*note));
  }
  return lines;
}

}  // namespace corvane
