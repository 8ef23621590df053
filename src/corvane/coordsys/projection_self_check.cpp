#include <cmath>
#include <span>
#include <variant>

#include "components/database/csib.h"
#include "corvane/coordsys/projection_engine.h"
#include "corvane/coordsys/records/job_record_conversion.h"
#include "corvane/coordsys/system_tolerances.h"

namespace corvane {
namespace {

using Job = CCvanProjectionRecord;

/// A field of the job's record that the check compares, under the name that a difference reports.
struct Field {
  const char* line;
  std::variant<QString Job::*, double Job::*, bool Job::*, ZoneType Job::*, OriginAt Job::*, AzimuthAt Job::*,
               Rectify Job::*, DenmarkArea Job::*, DatumType Job::*, std::uint16_t Job::*>
      member;
};

constexpr double kSameValue = 1e-12;

const Field kRecordFields[] = {
    {"m_wProjectionRecordType", &Job::m_wProjectionRecordType},
    {"m_strZoneGroupName", &Job::m_strZoneGroupName},
    {"m_strRecordName", &Job::m_strRecordName},
    {"m_strZoneName", &Job::m_strZoneName},
    {"m_strDatumName", &Job::m_strDatumName},
    {"m_strEllipseName", &Job::m_strEllipseName},
    {"m_strGeoidName", &Job::m_strGeoidName},
    {"m_wZoneType", &Job::m_wZoneType},
    {"m_dOriginLat", &Job::m_dOriginLat},
    {"m_dOriginLng", &Job::m_dOriginLng},
    {"m_dOriginHeight", &Job::m_dOriginHeight},
    {"m_dOriginNorth", &Job::m_dOriginNorth},
    {"m_dOriginEast", &Job::m_dOriginEast},
    {"m_dOriginElevation", &Job::m_dOriginElevation},
    {"m_dScaleFactor", &Job::m_dScaleFactor},
    {"m_dOrientationOne", &Job::m_dOrientationOne},
    {"m_dOrientationTwo", &Job::m_dOrientationTwo},
    {"HvnProjectionRecord", &Job::m_wOriginCenter},
    {"m_wAzimuthFormat", &Job::m_wAzimuthFormat},
    {"m_wRectify", &Job::m_wRectify},
    {"m_wProjectionArea", &Job::m_wProjectionArea},
    {".m_strUkFileOne", &Job::m_strUkFileOne},
    {"m_strUkFileTwo", &Job::m_strUkFileTwo},
    {"m_bSouthAzimuth", &Job::m_bSouthAzimuth},
    {"m_bSouthGrid", &Job::m_bSouthGrid},
    {"m_bWestGrid", &Job::m_bWestGrid},
    {"m_dGroundProjectLat", &Job::m_dGroundProjectLat},
    {"m_dGroundProjectLng", &Job::m_dGroundProjectLng},
    {"m_dGroundProjectHeight", &Job::m_dGroundProjectHeight},
    {"m_bGroundComputedScale", &Job::m_bGroundComputedScale},
    {"m_dGroundScale", &Job::m_dGroundScale},
    {"m_dGroundFalseNorthOffset", &Job::m_dGroundFalseNorthOffset},
    {"m_dGroundFalseEastOffset", &Job::m_dGroundFalseEastOffset},
    {"m_wDatumType", &Job::m_wDatumType},
    {"m_dEllipseA", &Job::m_dEllipseA},
    {"m_dEllipse1F", &Job::m_dEllipse1F},
    {"m_dTranslateX", &Job::m_dTranslateX},
    {"m_dTranslateY", &Job::m_dTranslateY},
    {"m_dTranslateZ", &Job::m_dTranslateZ},
    {"m_dRotateX", &Job::m_dRotateX},
    {"m_dRotateY", &Job::m_dRotateY},
    {"m_dRotateZ", &Job::m_dRotateZ},
    {"m_dScalePpm", &Job::m_dScalePpm},
    {"m_strLatFile", &Job::m_strLatFile},
    {"m_strLngFile", &Job::m_strLngFile},
    {"m_strVertFile", &Job::m_strVertFile},
    {"m_dHorizOriginNorth", &Job::m_dHorizOriginNorth},
    {"m_dHorizOriginEast", &Job::m_dHorizOriginEast},
    {"m_dHorizTranslationNorth", &Job::m_dHorizTranslationNorth},
    {"m_dHorizTranslationEast", &Job::m_dHorizTranslationEast},
    {"m_dHorizRotation", &Job::m_dHorizRotation},
    {"m_dHorizScale", &Job::m_dHorizScale},
    {"m_dVertOriginNorth", &Job::m_dVertOriginNorth},
    {"m_dVertOriginEast", &Job::m_dVertOriginEast},
    {"m_dVertConstant", &Job::m_dVertConstant},
    {"m_dVertSlopeNorth", &Job::m_dVertSlopeNorth},
    {"m_dVertSlopeEast", &Job::m_dVertSlopeEast},
};

const Field kLocalizationFields[] = {
    {"m_strLocalizeRecordName", &Job::m_strLocalizeRecordName},
    {"m_dLocalBaseLat", &Job::m_dLocalBaseLat},
    {"m_dLocalBaseLng", &Job::m_dLocalBaseLng},
    {"m_dLocalBaseHt", &Job::m_dLocalBaseHt},
    {"m_dLocalHOriginNorth", &Job::m_dLocalHOriginNorth},
    {"m_dLocalHOriginEast", &Job::m_dLocalHOriginEast},
    {"m_dLocalHTranslationNorth", &Job::m_dLocalHTranslationNorth},
    {"m_dLocalHTranslationEast", &Job::m_dLocalHTranslationEast},
    {"m_dLocalHRotation", &Job::m_dLocalHRotation},
    {"m_dLocalHScale", &Job::m_dLocalHScale},
    {"m_dLocalVOriginNorth", &Job::m_dLocalVOriginNorth},
    {"m_dLocalVOriginEast", &Job::m_dLocalVOriginEast},
    {"m_dLocalVConstant", &Job::m_dLocalVConstant},
    {"m_dLocalVSlopeNorth", &Job::m_dLocalVSlopeNorth},
    {"m_dLocalVSlopeEast", &Job::m_dLocalVSlopeEast},
};

QString Bust(const QString& name) {
  return "! " + name + " bust";
}

bool Differs(const Field& field, const Job& first, const Job& second) {
  return std::visit(
      [&]<class Value>(Value Job::*member) {
        if constexpr (std::is_same_v<Value, double>) return !(std::abs(first.*member - second.*member) < kSameValue);
        return first.*member != second.*member;
      },
      field.member);
}

void CompareFields(std::span<const Field> fields, const Job& given, const Job& filled, QStringList& lines) {
  for (const Field& field : fields) {
    if (Differs(field, given, filled)) lines << Bust(field.line);
  }
}

struct Wording {
  const char* siteMatch;
  const char* siteDiffers;
  const char* kindDiffers;
  const char* zoneMatch;
  const char* zoneDiffers;
};

constexpr Wording kMapWording{
    "Transformer and projection site records match.", "!!  Transformer and projection site records are not same.",
    "!! Transformer and projection record are not same type.", "Transformer and projection zone records match.",
    "!!  Transformer and projection zone records are not same."};
constexpr Wording kLocalizationWording{"Transformer and projection Localization site records match.",
                                       "!!  Transformer and projection Localization site records are not the same.",
                                       "!!  Transformer and projection record are not same type.",
                                       "Transformer and projection Localization zone records match.",
                                       "!!  Transformer and projection Localization zone records are not the same."};

}  // namespace

bool CProjectionEngine::CheckProjectionAgainstTransformer(CCvanProjectionRecord given, QStringList& lines) {
  const bool mapMode = m_horizontalMode == static_cast<int>(HorizontalProjectionMode::MapProjection);
  bool ok = true;
  lines = {"==============", "Projection Test Results"};

  if (m_primaryTransformer.HasTransformer()) {
    const auto block = m_primaryTransformer.GetCoordinateSystemBlock();
    RecordPtr fromBlock;
    if (!block) {
      lines << "!!  No CSIB returned from transformer";
      ok = false;
    } else if (Succeeded(components::CSIB().CreateRecordFromCsib(*block, fromBlock)) && fromBlock) {
      const CMorwickProjectionRecord transformer(fromBlock);
      const Wording& words = mapMode ? kMapWording : kLocalizationWording;
      const RecordComparison compare{.names = true, .geoid = true};
      const bool sites = transformer.IsZoneBasedSite();
      bool same = false;
      if (sites != m_primary.IsZoneBasedSite()) {
        lines << words.kindDiffers;
      } else if (sites) {
        same = transformer.IsSiteEqual(m_primary, compare);
        lines << (same ? words.siteMatch : words.siteDiffers);
      } else {
        same = transformer.IsEquivalent(m_primary, compare);
        lines << (same ? words.zoneMatch : words.zoneDiffers);
      }
      ok = ok && same;
    }
  } else if (mapMode || (m_horizontalMode == static_cast<int>(HorizontalProjectionMode::Localization) &&
                         HasLocalizationAdjustment())) {
    lines << "!!  Transformer is not set";
    ok = false;
  }

  qsizetype remembered = 0;
  if (mapMode) {
    lines << ""
          << "----" << (IsTransformerReady() ? "Map Projection Record" : "No Map Projection Record");
    remembered = lines.size();
    if (m_primary.HasRecord()) {
      CCvanProjectionRecord filled;
      (void)CopyToJobRecord(m_primary, filled);  // a copy in memory, which the comparison below reports on
      if (static_cast<int>(given.m_wHvnProjectionH) != m_horizontalMode) lines << Bust("m_wHvnProjectionH");
      if (static_cast<int>(given.m_wHvnProjectionV) != m_verticalMode) lines << Bust("m_wHvnProjectionV");
      // The record's kind comes before its option, as the report has always listed them.
      CompareFields(std::span(kRecordFields).first(1), given, filled, lines);
      if (given.GetOptionLowByte() != (GetRecordOption() & 0xFF)) lines << Bust("m_wOption");
      CompareFields(std::span(kRecordFields).subspan(1), given, filled, lines);
    }
    if (m_primary.HasGeoid() && given.m_strGeoidName != m_primary.GetGeoidName()) lines << Bust("m_strGeoidName");
  } else {
    const bool local = HasLocalization();
    lines << "" << (local ? "-------" : "----") << (local ? "Localization Record" : "No Localization setup");
    remembered = lines.size();
    if (local) {
      CCvanProjectionRecord filled;
      (void)m_primary.CopyLocalizationToJobRecord(filled);  // a copy in memory, compared below
      CompareFields(kLocalizationFields, given, filled, lines);
      if (m_primary.HasGeoid()) {
        if (!EqualsIgnoringCase(given.m_strGeoidName, m_primary.GetGeoidName())) lines << Bust("m_strGeoidName");
        if (!EqualsIgnoringCase(given.m_strGeoidName, m_adoptedGeoidName)) lines << Bust("Temp geoid name");
        if (!EqualsIgnoringCase(m_primary.GetGeoidFileName(), m_adoptedGeoidFileName)) {
          lines << "! Temp geoid file name bust.";
        }
      }
    }
  }
  if (lines.size() > remembered) ok = false;
  ClearError();
  return ok;
}

}  // namespace corvane
