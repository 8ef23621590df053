#pragma once

// The older road files: a road file (".RD5") with the alignment and, per side, the stations where templates,
// superelevations and widenings take effect, and one template file (".TP5") per template beside it. Both are 8-bit
// text, comma-separated, in the job's display units. The program reads road files and never writes them.

#include <QString>
#include <QStringList>

#include "corvane/namespace.h"

namespace corvane {

/// The sections of a road file, numbered as the reader counts them; 0 before the first header.
enum class Rd5Section {
  None = 0,
  Horizontal,
  Vertical,
  RightTemplates,
  LeftTemplates,
  RightSuperelevation,
  LeftSuperelevation,
  RightWidening,
  LeftWidening
};

/// When the line is a section header, sets the section to it and returns true.
bool DetectRd5Section(Rd5Section& section, const QString& line);
/// A station written as two fields, N and R: N × step + R, negated when N begins with "-", in display units. False
/// when N has no digits or is the largest or smallest 32-bit integer, or R is no number.
[[nodiscard]] bool ParseRd5Station(const QString& fieldN, const QString& fieldR, int step, double& station);
/// The station's N,R text in display units, with six decimals: 1567.587 is 15,67.587000 at a step of 100.
[[nodiscard]] QString FormatRd5Station(double metres);
/// 1000 in a job that shows stations as 1+000, else 100.
[[nodiscard]] int Rd5StationStep();

/// The names of the templates a road file refers to, each once whatever its case.
void ListRd5TemplateNames(const QString& roadFilePath, QStringList& names);
/// Copies a road file and the template files it names into a folder ending in a slash. The surveyor is asked once
/// before files there are replaced. True when the road file is in the folder afterwards, also when a template file
/// was not copied: `messages` says what became of each file, and `notCopied`, when given, receives the lines of the
/// files that were not copied.
[[nodiscard]] bool CopyRoadWithTemplates(const QString& roadFilePath, const QString& destinationFolder,
                                         QStringList& messages, QStringList* notCopied = nullptr);

}  // namespace corvane
