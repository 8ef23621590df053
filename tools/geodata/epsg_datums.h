#pragma once

#include "components/database/datum_records.h"
#include "epsg_tables.h"
#include "record_names.h"

namespace geodata {

/// A geographic system of the dataset.
struct BaseSystem {
  QString name;
  int ellipsoid = 0;
  /// East of Greenwich.
  double primeMeridian = 0;
};

/// Makes the datum records, each the first time that a zone needs it.
class EpsgDatums {
 public:
  explicit EpsgDatums(const EpsgTables& tables);

  const BaseSystem& Base(int code) const { return m_bases.at(code); }

  /// The most accurate way to WGS 84 of those that cover the area. Null when none is published: a zone is better left
  /// out than given shifts of zero.
  std::shared_ptr<components::DatumRecord> BestFor(int base, const geodesy::Extent& area);

  /// The national shift grids that we ship, for the surveyor to choose in place of a zone's own datum.
  std::vector<std::shared_ptr<components::DatumRecord>> MakeGridDatums();

 private:
  struct Transformation {
    int code = 0;
    QString name;
    int source = 0;
    int target = 0;
    double accuracyMetres = 0;
    geodesy::Extent area;
    geodesy::SevenParameters parameters;
  };

  void ReadEllipsoids(const EpsgTables& tables);
  void ReadBases(const EpsgTables& tables);
  void ReadTransformations(const EpsgTables& tables);
  void AddTransformationsThroughTwins();
  std::shared_ptr<components::DatumRecord> MakeDatum(const Transformation& transformation);

  RecordNames m_names;
  std::map<int, std::shared_ptr<components::EllipsoidRecord>> m_ellipsoids;
  std::map<int, BaseSystem> m_bases;
  /// The same datum with longitudes from Greenwich, for systems that count from Paris or the like.
  std::map<int, int> m_greenwichTwins;
  std::vector<Transformation> m_transformations;
  std::multimap<int, Transformation> m_toWgs84;
  std::map<std::pair<int, int>, std::shared_ptr<components::DatumRecord>> m_datums;
  std::shared_ptr<components::DatumRecord> m_wgs84;
};

}  // namespace geodata
