/*
 * Fills the grid of quick codes with built-in defaults, lays the settings file over them, and
 * writes the grid back. The codes lie row by row in one array, and an entry's index also gives the
 * name of its section in the file.
 */
#include "corvane/jobdata/notes/note_codes.h"

#include <algorithm>

#include "corvane/namespace.h"
#include "framework/settings/ini_file.h"

namespace corvane {
namespace {

constexpr const char* kFileName = "NoteCode.ini";
constexpr const char* kLabelKey = "Label";
constexpr const char* kTextKey = "Text";

constexpr const char* kDefaults[CNoteCodes::kGridSize][CNoteCodes::kGridSize] = {
    {"BEG", "C2", "CP1", "R3"},
    {"END", "C3", "CP2", ""},
    {"BC", "", "CP3", ""},
    {"EC", "", "", ""},
};

// Sections count from 1: index 6 is row 1, column 2 from zero, and gives "R2C3".
QString SectionOf(std::size_t index) {
  return QString("R%1C%2").arg(index / CNoteCodes::kGridSize + 1).arg(index % CNoteCodes::kGridSize + 1);
}

}  // namespace

void CNoteCodes::Reset() {
  for (int row = 0; row < kGridSize; ++row) {
    for (int column = 0; column < kGridSize; ++column)
      At(row, column) = {kDefaults[row][column], kDefaults[row][column]};
  }
}

void CNoteCodes::Load() {
  // The defaults must be in place first, since each one is the fallback for its own key below and
  // stays if the file cannot be opened.
  Reset();
  CIniFile file(kFileName);
  if (!file.Open()) return;
  for (std::size_t index = 0; index < m_codes.size(); ++index) {
    NoteCode& code = m_codes[index];
    code.label = file.GetString(SectionOf(index), kLabelKey, code.label);
    code.text = file.GetString(SectionOf(index), kTextKey, code.text);
  }
}

bool CNoteCodes::Save() const {
  CIniFile file(kFileName);
  if (!file.Open()) return false;
  for (std::size_t index = 0; index < m_codes.size(); ++index) {
    // Only the written copy of the label is cut; the one in memory keeps its length.
    file.WriteString(SectionOf(index), kLabelKey, m_codes[index].label.left(kMaxLabelLength));
    file.WriteString(SectionOf(index), kTextKey, m_codes[index].text);
  }
  return file.Close();
}

bool CNoteCodes::IsQuickCode(const QString& text) const {
  return std::ranges::any_of(
      m_codes, [&text](const NoteCode& code) { return code.text.compare(text, Qt::CaseInsensitive) == 0; });
}

}  // namespace corvane
