#pragma once

#include <array>

#include <QString>

namespace corvane {

struct NoteCode {
  QString label;  ///< the button's caption; a code without one is not offered
  QString text;   ///< what the button puts into the note
};

/// The note screen's grid of quick codes, kept in "NoteCode.ini". Rows and columns count from 0.
class CNoteCodes {
 public:
  static constexpr int kGridSize = 4;
  static constexpr int kMaxLabelLength = 5;

  CNoteCodes() { Reset(); }

  /// Goes back to the codes that the program comes with.
  void Reset();
  /// What the file lacks takes its default.
  void Load();
  /// Labels are cut to `kMaxLabelLength`.
  [[nodiscard]] bool Save() const;

  [[nodiscard]] NoteCode& At(int row, int column) { return m_codes.at(row * kGridSize + column); }
  [[nodiscard]] const auto& Codes() const { return m_codes; }
  /// Whether some code has this text, ignoring case.
  [[nodiscard]] bool IsQuickCode(const QString& text) const;

 private:
  std::array<NoteCode, kGridSize * kGridSize> m_codes;
};

}  // namespace corvane
