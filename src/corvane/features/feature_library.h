#pragma once

#include <optional>
#include <unordered_map>
#include <vector>

#include <QString>
#include <QStringList>

#include "corvane/jobdata/feature_code_info.h"
#include "corvane/namespace.h"

namespace corvane {

/// What a linework command asks of the automatic linework, numbered as the linework screens number it.
enum class LineworkAction {
  None = 0,
  Start = 1,
  End = 2,
  StartArc = 3,
  EndArc = 4,
  NewArc = 5,
  EndOnArc = 6,
  NoJoin = 7,
  JoinToPoint = 8,
  Close = 9,
  ThreePointRectangle = 10,
};

/// How a feature is drawn; a code that is not in the library is `NotInLibrary`.
enum class FeatureType { NotInLibrary = 0, Line = 1, Point = 2, Polygon = 3 };

/// The colour that tells a feature to take its layer's colour, as the library writes it (0x00RRGGBB otherwise).
inline constexpr unsigned kColourByLayer = 0xFE000000;

/// A layer that the library's features are drawn on.
struct CKdlLayer {
  QString name;
  unsigned colour = 0;  ///< 0x00RRGGBB
};

/// The text that the surveyor types after a code for one linework action.
struct CKdlControlCode {
  LineworkAction action = LineworkAction::None;
  QString actionName;  ///< such as "Start"
  QString code;        ///< such as "st"
  QString description;
};

/// One attribute of a feature, with the limits and default of its kind.
struct CKdlAttributeDefinition {
  QString name;
  KdlAttributeKind kind = KdlAttributeKind::Text;
  /// "Required", "Optional", "AutoGenerate", "AutoGenerateAndReadOnly" or "OfficeUseOnly".
  QString entryMethod;
  std::optional<double> minimum;  ///< integers and reals
  std::optional<double> maximum;
  std::optional<int> decimalPlaces;  ///< reals
  std::optional<int> maximumLength;  ///< texts
  QString format;                    ///< dates and times: "d", "D", "f", "F", "t" or "T"
  QString defaultValue;              ///< as typed; empty when there is none
  QStringList listItems;
  int defaultItem = -1;  ///< index into the list items, -1 for none

  [[nodiscard]] bool IsRequired() const { return entryMethod == u"Required"; }
  [[nodiscard]] bool IsOptional() const { return entryMethod.compare(u"Optional", Qt::CaseInsensitive) == 0; }
  [[nodiscard]] bool IsOfficeUseOnly() const { return entryMethod.compare(u"OfficeUseOnly", Qt::CaseInsensitive) == 0; }
};

/// One code of the library: how its points or lines are drawn and what the surveyor records about them.
struct CKdlFeatureDefinition {
  QString code;  ///< the library's name of the code, which points store as their defined name
  QString description;
  FeatureType type = FeatureType::Point;
  QString layer;
  unsigned colour = 0;     ///< 0x00RRGGBB, or kColourByLayer
  int lineStyleScale = 1;  ///< the line weight
  std::vector<CKdlAttributeDefinition> attributes;

  [[nodiscard]] const CKdlAttributeDefinition* GetAttributeAt(int index) const;
  [[nodiscard]] bool IsLine() const { return type == FeatureType::Line || type == FeatureType::Polygon; }
};

/// A code as the surveyor typed it, taken apart.
struct ParsedFeatureCode {
  QString userCode;     ///< the code with any string number, such as "FENCE2"
  QString definedName;  ///< the library's code, such as "FENCE"; the user code when the library lacks it
  QString lineworkCommand;
};

/// The loaded feature library: its layers, control codes and features, and the look-ups that store and draw coded
/// points. An empty library still knows the standard control codes. Lives on the user-interface thread.
class CKdlData {
 public:
  CKdlData();

  /// Forgets everything read, keeping the standard control codes.
  void Clear();

  [[nodiscard]] const QString& GetFileName() const { return m_fileName; }
  void SetFileName(const QString& fileName) { m_fileName = fileName; }

  [[nodiscard]] const std::vector<CKdlLayer>& Layers() const { return m_layers; }
  [[nodiscard]] const std::vector<CKdlControlCode>& ControlCodes() const { return m_controlCodes; }
  [[nodiscard]] const std::vector<CKdlFeatureDefinition>& Features() const { return m_features; }
  void AddLayer(CKdlLayer layer) { m_layers.push_back(std::move(layer)); }
  /// Replaces the standard control code of the same action.
  void SetControlCode(CKdlControlCode controlCode);
  /// A feature whose code the library already holds, in any case, is added but not found by its code.
  void AddFeature(CKdlFeatureDefinition feature);

  /// The feature of exactly that code, ignoring case.
  [[nodiscard]] const CKdlFeatureDefinition* LookupFeature(const QString& code) const;
  [[nodiscard]] const CKdlFeatureDefinition* FindFeatureByName(const QString& name) const {
    return LookupFeature(name);
  }
  /// The feature of the code part of a text, looked up exactly and then with its trailing digits (a string number)
  /// dropped one at a time, so that "FENCE12 st" finds FENCE.
  [[nodiscard]] const CKdlFeatureDefinition* FindFeatureDefinition(const QString& codeText) const;
  [[nodiscard]] const CKdlLayer* FindLayer(const QString& name) const;

  /// Splits a text into its first word, the code, and the rest, the linework command. False when it holds no code.
  [[nodiscard]] static bool SplitCode(const QString& text, QString& code, QString& command);
  /// Takes a typed code apart. A code that the library lacks parses too, as its own defined name.
  [[nodiscard]] bool ParseCode(const QString& text, ParsedFeatureCode& parsed) const;

  [[nodiscard]] std::optional<int> GetAttributeDecimals(const CKdlFeatureDefinition& feature,
                                                        const QString& attributeName) const;
  [[nodiscard]] const CKdlControlCode* FindControlCode(LineworkAction action) const;
  /// The text that the surveyor types for an action; empty for none.
  [[nodiscard]] QString GetCommandText(LineworkAction action) const;

 private:
  QString m_fileName;
  std::vector<CKdlLayer> m_layers;
  std::vector<CKdlControlCode> m_controlCodes;
  std::vector<CKdlFeatureDefinition> m_features;
  /// Each feature's place by its trimmed code, case-folded, so that a large library looks a code up at once.
  std::unordered_map<QString, std::size_t> m_featureByCode;
};

/// The library name of each action, as a library file writes it.
[[nodiscard]] QString ActionName(LineworkAction action);
[[nodiscard]] std::optional<LineworkAction> ActionFromName(const QString& name);

/// A linework command resolved: its action and, for a join, the point to join to.
struct LineworkCommand {
  LineworkAction action = LineworkAction::None;
  QString targetPoint;
};

/// Resolves the text typed after a code into its action; none without a library or when no control code matches.
/// A join needs its code, a blank and the name of the point to join to.
[[nodiscard]] LineworkCommand ParseLineworkCommand(const CKdlData* library, const QString& command);

/// The parts of a description word group that begins with a feature code: the code with any string number, and the
/// linework command after it.
struct CodeAndCommand {
  QString codePart;
  QString command;
};

/// Whether `text` is `code`, optionally followed by a string number and a linework command, and if so its parts.
/// The action of the library's control code that the text is, ignoring case and blanks; none for an empty text or
/// one that is no control code.
[[nodiscard]] LineworkAction ClassifyControlCode(const CKdlData* library, const QString& text);

/// Whether two code texts name one feature code: equal ignoring case, or so once their string numbers and linework
/// commands are set aside.
[[nodiscard]] bool IsSameFeatureCode(const QString& first, const QString& second);

[[nodiscard]] std::optional<CodeAndCommand> SplitCodeAndCommand(const CKdlData* library, const QString& code,
                                                                const QString& text);

/// Whether the library gives any of the items' codes an attribute that must be entered.
[[nodiscard]] bool HasRequiredAttribute(const CKdlData* library, const KdlFeatureCodeInfoList& items);

}  // namespace corvane
