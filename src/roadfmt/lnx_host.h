#pragma once

#include <functional>

#include <QString>

#include "roadfmt/namespace.h"

// What the road XML module needs of the program that links it. The converter and the field program each keep the
// module's texts in their own resources, so the caller hands in the lookup; a progress display is optional.
namespace roadfmt {

/// The ids of the module's texts, as the caller's resources hold them.
enum class LnxText : unsigned {
  ArcValueMissing = 10106,
  ErrorGettingElement = 15078,  ///< A prefix, followed by the element's name.
  ElementIsNull = 15079,        ///< "%s" is the element's name.
  ReadingTitle = 15080,
  NoXmlReader = 15081,
  LoadingErrorLine = 15082,  ///< "%d" the line, "%s" the parser's reason.
  LoadingError = 15083,
  EmptyFile = 15084,
  NoRoadElement = 15085,
  NotARoad = 15086,
  NoName = 15087,
  HorizontalAlignmentFailed = 15089,
  VerticalAlignmentFailed = 15090,
  ReadingTemplates = 15091,
  TemplateFailed = 15092,
  TemplatePositioningFailed = 15093,
  SuperelevationFailed = 15094,
  StationEquationsFailed = 15095,
  AdditionalPointsFailed = 15096,
  WrongRoadType = 15097,
  ReadingHorizontalAlignment = 15098,
  NoHorizontalAlignment = 15099,
  UnknownSpiralType = 15101,
  ReadingVerticalAlignment = 15102,
  VerticalStationsUnset = 15103,
  StraightValueMissing = 15104,
  StraightKeyinMethod = 15105,
  ArcKeyinMethod = 15107,
  SpiralValueMissing = 15108,  ///< Follows the spiral's element name.
  SpiralKeyinMethod = 15109,   ///< Follows the spiral's element name.
  SpiralWithoutXc = 15110,     ///< Follows the spiral's element name.
  VerticalPointKeyinMethod = 15111,
  VerticalPointValueMissing = 15113,
  VerticalArcKeyinMethod = 15114,
  VerticalArcValueMissing = 15115,
  ParabolaKeyinMethod = 15116,
  ParabolaValueMissing = 15118,
  AsymmetricKeyinMethod = 15119,
  AsymmetricValueMissing = 15121,
  ReadingStationEquations = 15122,
  StationEquationValueMissing = 15123,
  ReadingAdditionalPoints = 15124,
  AdditionalPointWithoutStation = 15125,
  DeletedNotTrueOrFalse = 15126,
  ReadingTemplatePositioning = 15127,
  UnknownInterpolation = 15128,
  UnknownSideType = 15129,
  ReadingSuperelevation = 15130,
  UnknownPivot = 15132,
  WritingTitle = 15133,
  ExportingTitle = 15134,
  WritingTemplates = 15135,
  WritingHorizontalAlignment = 15136,
  WritingVerticalAlignment = 15137,
  WritingTemplatePositioning = 15138,
  WritingStationEquations = 15139,
  WritingAdditionalPoints = 15140,
  WritingSuperelevation = 15141,
};

/// A progress display that the surveyor can cancel.
class LnxProgress {
 public:
  virtual ~LnxProgress() = default;
  /// Shows the text at a position from 0 to 100; false when the surveyor has cancelled.
  [[nodiscard]] virtual bool Step(LnxText text, int position) = 0;
  [[nodiscard]] virtual bool IsCancelled() = 0;
};

struct LnxHost {
  std::function<QString(LnxText)> loadText;
  LnxProgress* progress = nullptr;  ///< Borrowed; none for no display.

  [[nodiscard]] QString Text(LnxText id) const { return loadText ? loadText(id) : QString(); }
  [[nodiscard]] bool IsCancelled() const { return progress && progress->IsCancelled(); }
};

}  // namespace roadfmt
