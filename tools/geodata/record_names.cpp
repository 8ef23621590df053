/*
 * Fits names into 32 printable ASCII characters and keeps them unique within one RecordNames
 * object, without regard to case. A name is reduced to ASCII, then abbreviated, and only then cut
 * and marked with its code. The first caller keeps the plain name, so the order of calls matters.
 */
#include "record_names.h"

namespace geodata {
namespace {

constexpr qsizetype kMaxLength = 32;

/// Tried in order until the name fits.
constexpr std::pair<const char*, const char*> kAbbreviations[] = {{"Gauss-Kruger", "GK"},
                                                                  {"Polar Stereographic", "Polar Stereo"},
                                                                  {"Polar Stereo", "PS"},
                                                                  {"Lambert Conformal Conic", "LCC"},
                                                                  {"Transverse Mercator", "TM"},
                                                                  {"Coordinate System", "CS"},
                                                                  {"Geodetic", "Geod"},
                                                                  {"Stereographic", "Stereo"},
                                                                  {"Northern", "N"},
                                                                  {"Southern", "S"},
                                                                  {"Central", "Ctrl"},
                                                                  {"National", "Nat"},
                                                                  {"Islands", "Is"},
                                                                  {"Island", "Is"},
                                                                  {" zone", ""},
                                                                  {" and ", "/"},
                                                                  {"North ", "N "},
                                                                  {"South ", "S "}};

QString InAscii(const QString& text) {
  QString plain;
  // Decomposition splits "é" into "e" and an accent, and only the accent is dropped. A letter that
  // has no decomposition, such as "ø", is lost entirely.
  for (const QChar character : text.normalized(QString::NormalizationForm_KD)) {
    if (character >= ' ' && character <= '~') plain += character;
  }
  return plain.simplified();
}

}  // namespace

void RecordNames::Name(components::Record& record, const QString& fullName, int code) {
  QString name = InAscii(fullName);
  // The length is tested before each entry, so later ones may build on earlier ones: "Australian
  // Antarctic Polar Stereographic" goes from 40 characters to 33 with "Polar Stereo", and then to
  // 23 with "PS".
  for (const auto& [word, abbreviation] : kAbbreviations) {
    if (name.size() > kMaxLength) name.replace(word, abbreviation);
  }
  if (name.size() > kMaxLength || m_taken.contains(name.toLower())) {
    // What stands in brackets at the end, such as "(ftUS)", tells twins apart and is kept.
    const QString bracket = name.endsWith(')') ? name.mid(name.lastIndexOf('(')) : QString();
    // A bracket of 8 characters or more is dropped, to leave room for the name.
    const QString end = (bracket.size() < kMaxLength / 4 ? bracket : QString()) + QString(" #%1").arg(code);
    // With "(ftUS)" and code 2225 the end takes 12 characters, so 20 remain for the name. The
    // result is not looked up again: it is the code that makes it unique.
    name = name.chopped(bracket.size()).left(kMaxLength - end.size()) + end;
  }
  m_taken.insert(name.toLower());
  record.SetName(name);
  record.SetShortName(name);
  // MarkAsSystemRecords reads the code back from between the colon and the first space, so this
  // form must stay. The full name is inserted last, so a "%1" in it would not be replaced.
  record.SetNotes(QString("EPSG:%1 %2").arg(code).arg(fullName));
}

}  // namespace geodata
