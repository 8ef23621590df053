#pragma once

#include <cmath>
#include <map>
#include <numbers>

#include <QString>
#include <QStringList>

namespace converter::test {

/// Reads a RAW file as a surveyor's reduction script would: only the OC, BK, LS, SS and TR lines, and textbook polar
/// reduction from the station along the backsight bearing plus the turned angle.
class PolarReader {
 public:
  PolarReader(double feetPerMetre, bool gons, bool southAzimuth)
      : m_unitsPerMetre(feetPerMetre), m_gons(gons), m_south(southAzimuth) {}

  struct Position {
    double north;
    double east;
    double elevation;
  };

  /// The positions of the points shot, by RAW name; a point shot twice keeps its last position.
  std::map<QString, Position> Read(const QStringList& lines) {
    std::map<QString, Position> points;
    for (const QString& line : lines) {
      const QStringList fields = line.split(u',');
      const QString code = fields.first();
      std::map<QString, QString> values;
      for (const QString& field : fields.mid(1)) values[field.left(2)] = field.mid(2);
      if (code == "OC") {
        m_station = {Distance(values["N "]), Distance(values["E "]), Distance(values["EL"])};
      } else if (code == "BK") {
        m_bearing = Angle(values["BS"]) + (m_south ? std::numbers::pi : 0);
        m_circle = Angle(values["BC"]);
      } else if (code == "LS") {
        m_instrumentHeight = Distance(values["HI"]);
        m_targetHeight = Distance(values["HR"]);
      } else if (code == "SS" || code == "TR") {
        const double azimuth = m_bearing + Angle(values["AR"]) - m_circle;
        const double zenith = Angle(values["ZE"]);
        const double slope = Distance(values["SD"]);
        const double horizontal = slope * std::sin(zenith);
        points[values["FP"]] = {m_station.north + horizontal * std::cos(azimuth),
                                m_station.east + horizontal * std::sin(azimuth),
                                m_station.elevation + m_instrumentHeight + slope * std::cos(zenith) - m_targetHeight};
      }
    }
    return points;
  }

 private:
  double Distance(const QString& text) const { return text.toDouble() / m_unitsPerMetre; }

  double Angle(const QString& text) const {
    if (m_gons) return text.toDouble() * std::numbers::pi / 200;
    const double packed = text.toDouble();
    const double degrees = std::floor(packed + 1e-12);
    const double minutes = std::floor((packed - degrees) * 100 + 1e-9);
    const double seconds = ((packed - degrees) * 100 - minutes) * 100;
    return (degrees + minutes / 60 + seconds / 3600) * std::numbers::pi / 180;
  }

  double m_unitsPerMetre;
  bool m_gons;
  bool m_south;
  Position m_station{};
  double m_bearing = 0;
  double m_circle = 0;
  double m_instrumentHeight = 0;
  double m_targetHeight = 0;
};

}  // namespace converter::test
