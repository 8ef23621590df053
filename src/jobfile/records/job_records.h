#pragma once

// Records about the job as a whole: notes, units, layers, linked files and adjustments.

#include <utility>

#include <QString>

#include "jobfile/record.h"
#include "jobfile/units.h"

namespace jobfile {

enum class NoteType : std::int32_t {
  Hidden = 1,   ///< Neither shown nor exported.
  Program = 2,  ///< Written by the program.
  User = 3,     ///< Typed by the surveyor.
};

struct CSurveyFileRecordNote final : TypedRecord<CSurveyFileRecordNote, RecordType::Note> {
  CSurveyFileRecordNote() = default;
  CSurveyFileRecordNote(NoteType type, const CDbId& linkedRecord, QString text = {})
      : m_type(type), m_linkedRecord(linkedRecord), m_text(std::move(text)) {}

  NoteType m_type = NoteType::User;
  CDbId m_linkedRecord;  ///< The record that the note is about; none for a free note.
  QString m_text;
};

struct CSurveyFileRecordUnits final : TypedRecord<CSurveyFileRecordUnits, RecordType::Units> {
  DistanceUnit m_distanceUnit = DistanceUnit::Metres;
  AngleUnit m_angleUnit = AngleUnit::Degrees;
  TemperatureUnit m_temperatureUnit = TemperatureUnit::Celsius;
  PressureUnit m_pressureUnit = PressureUnit::MillimetresOfMercury;
  float m_timeZoneOffset = 0;  ///< Hours east of UTC.
};

enum class LayerFlag : std::uint16_t {
  Visible = 0x01,
  EditorOption = 0x02,  ///< The layer editor's second switch; also set on the layers that the program makes itself.
  Standard = 0x04,      ///< Set on every new layer.
  Default = 0x08,       ///< New points go here.
  Control = 0x10,
  Reference = 0x20,  ///< Holds the points of the linked reference file.
};
using LayerFlags = QFlags<LayerFlag>;
Q_DECLARE_OPERATORS_FOR_FLAGS(LayerFlags)

struct CSurveyFileRecordLayer final : TypedRecord<CSurveyFileRecordLayer, RecordType::Layer> {
  static constexpr int kMaxNameLength = 32;

  LayerFlags m_layerFlags = LayerFlag::Visible | LayerFlag::Standard;
  std::uint16_t m_layerColor = 0;
  QString m_layerName;  ///< The file keeps the first kMaxNameLength characters.
};

enum class ExternalFileType : std::int32_t {
  None = 0,
  FeatureLibrary = 1,
  Picture = 2,
  Basemap = 3,
  Road = 4,
  PostProcessing = 5,
  Results = 6,      ///< Shown in the results view.
  TextResults = 7,  ///< Shown in the text viewer, or by the desktop.
  ReferenceLink = 8,
};

enum class ExternalFileFlag : std::uint16_t {
  InUse = 0x1,         ///< For a reference link: its points are loaded.
  ViewerOption = 0x2,  ///< Handed to the text viewer with the file.
};
using ExternalFileFlags = QFlags<ExternalFileFlag>;
Q_DECLARE_OPERATORS_FOR_FLAGS(ExternalFileFlags)

/// A file outside the job that the job refers to.
struct CSurveyFileRecordExternalFile final : TypedRecord<CSurveyFileRecordExternalFile, RecordType::ExternalFile> {
  CSurveyFileRecordExternalFile() = default;
  CSurveyFileRecordExternalFile(ExternalFileType type, QString fileName, const CDbId& linkedRecord)
      : m_type(type), m_linkedRecord(linkedRecord), m_fileName(std::move(fileName)) {}

  ExternalFileFlags m_fileFlags;
  ExternalFileType m_type = ExternalFileType::None;
  CDbId m_linkedRecord;  ///< The record that the file belongs to, or none.
  QString m_fileName;
};

enum class AdjustmentType : std::int32_t {
  None = 0,
  Scale = 1,
  Translate = 2,
  Rotate = 3,
  Traverse = 4,
  LevelLoop = 5
};

struct CSurveyFileRecordAdjustments final : TypedRecord<CSurveyFileRecordAdjustments, RecordType::Adjustments> {
  DbIdList m_AdjustedSet;  ///< The records that the adjustment wrote.
  DbIdList m_ReplacedSet;  ///< The results of earlier adjustments that it retired.
  AdjustmentType m_AdjustType = AdjustmentType::None;
};

}  // namespace jobfile
