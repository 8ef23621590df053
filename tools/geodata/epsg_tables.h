#pragma once

#include <functional>
#include <map>
#include <memory>

#include <QString>

#include "geodesy/definition.h"

struct sqlite3;
struct sqlite3_stmt;

namespace geodata {

class EpsgTables;

/// The current row of a query, whose columns are taken from left to right.
class Row {
 public:
  Row(const EpsgTables& tables, sqlite3_stmt* statement) : m_tables(tables), m_statement(statement) {}

  int Code();
  double Number();
  QString Text();
  /// Two columns, a value and the code of its unit, as radians, metres or a plain factor.
  double Measure();
  /// Four columns: south, west, north and east in degrees.
  geodesy::Extent Extent();

 private:
  const EpsgTables& m_tables;
  sqlite3_stmt* m_statement;
  int m_column = 0;
};

/// The EPSG dataset, as proj-data holds it in an SQLite file. Failures throw std::runtime_error.
class EpsgTables {
 public:
  explicit EpsgTables(const QString& path);

  void ForEach(const QString& query, const std::function<void(Row)>& use) const;

  /// Such as "v10.076".
  QString Version() const;
  double InBaseUnit(double value, int unit) const;

 private:
  std::shared_ptr<sqlite3> m_database;
  std::map<int, double> m_unitFactors;
};

/// A join that gives the table `alias`, of objects from `table`, its area of use as `x`.
QString JoinExtent(const QString& table, const QString& alias);
inline constexpr char kExtentColumns[] = "x.south_lat, x.west_lon, x.north_lat, x.east_lon";

}  // namespace geodata
