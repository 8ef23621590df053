#pragma once

#include <cstdint>
#include <utility>

#include <QString>

#include "instruments/records.h"

namespace framework {
class CIniFile;
}

namespace instruments {

/// One instrument's section of the instrument file. Get it afresh for each use, as the instrument may be renamed.
/// Without a file, as for the catalogue's own objects, reads give their defaults and writes do nothing.
class InstrumentSection {
 public:
  InstrumentSection(CIniFile* file, QString name) : m_file(file), m_name(std::move(name)) {}

  [[nodiscard]] int GetInt(const QString& key, int fallback) const;
  [[nodiscard]] double GetDouble(const QString& key, double fallback) const;
  [[nodiscard]] QString GetString(const QString& key, const QString& fallback = {}) const;
  void WriteInt(const QString& key, int value) const;
  void WriteDouble(const QString& key, double value) const;
  void WriteString(const QString& key, const QString& value) const;

  /// An enumeration or a flag, stored as its number.
  template <class Choice>
  [[nodiscard]] Choice GetChoice(const QString& key, Choice fallback) const {
    return static_cast<Choice>(GetInt(key, static_cast<int>(fallback)));
  }
  template <class Choice>
  void WriteChoice(const QString& key, Choice value) const {
    WriteInt(key, static_cast<int>(value));
  }

  /// Writes the whole file to disk now, rather than at shutdown.
  [[nodiscard]] bool SaveFile() const;

 private:
  CIniFile* m_file;
  QString m_name;
};

/// What is added to every measured angle, in the library's angle unit.
struct CollimationCorrections {
  [[nodiscard]] static CollimationCorrections Load(const InstrumentSection& section);
  void Save(const InstrumentSection& section) const;

  double m_horizontal = 0;
  double m_vertical = 0;
};

/// An instrument's precisions as the surveyor keys them in.
struct PrecisionSettings {
  [[nodiscard]] static PrecisionSettings Load(const InstrumentSection& section);
  void Save(const InstrumentSection& section) const;
  void SaveCenteringError(const InstrumentSection& section) const;

  [[nodiscard]] CInstrumentPrecisions ToPrecisions() const;

  int m_horizontalAngleSeconds = 5;
  int m_verticalAngleSeconds = 5;
  int m_distanceMillimetres = 5;
  int m_distancePpm = 5;
  int m_centeringErrorMillimetres = 0;
};

[[nodiscard]] PpmValues LoadPpmValues(const InstrumentSection& section);
void SavePpmValues(const InstrumentSection& section, const PpmValues& values);

}  // namespace instruments
