/*
 * Reads the EPSG dataset from an SQLite file and hands the rows of a query to a callback. Row is a
 * cursor that moves on with each column read, so a callback must read in the order of the SELECT.
 * Measure takes a value and its unit code and converts them with the factors that the constructor
 * loads first. A failed query or an unknown unit throws.
 */
#include "epsg_tables.h"

#include <sqlite3.h>

#include <cmath>
#include <stdexcept>

namespace geodata {
namespace {

constexpr int kSexagesimalUnit = 9110;
constexpr int kDegreeUnit = 9102;

/// DDD.MMSSsss, taken apart as a whole number so that 30 minutes never reads as 29.999.
double SexagesimalToDegrees(double value) {
  constexpr std::int64_t kPerSecond = 100'000'000;
  // 52.0930 becomes 52,093,000,000,000, which splits into 52 degrees, 9 minutes and 30 seconds, or
  // 52.158333 degrees. The sign goes back on at the end, since -0.30 has no whole degrees to carry
  // it.
  const std::int64_t digits = std::llround(std::abs(value) * 1e4 * kPerSecond);
  const std::int64_t degrees = digits / (10'000 * kPerSecond);
  const std::int64_t minutes = digits / (100 * kPerSecond) % 100;
  const double seconds = static_cast<double>(digits % (100 * kPerSecond)) / kPerSecond;
  return std::copysign(static_cast<double>(degrees) + static_cast<double>(minutes) / 60 + seconds / 3600, value);
}

}  // namespace

int Row::Code() {
  return sqlite3_column_int(m_statement, m_column++);
}

double Row::Number() {
  return sqlite3_column_double(m_statement, m_column++);
}

QString Row::Text() {
  return QString::fromUtf16(static_cast<const char16_t*>(sqlite3_column_text16(m_statement, m_column++)));
}

double Row::Measure() {
  const double value = Number();
  // The unit column is consumed even for a zero, to keep later reads in step. A missing value
  // reads as 0 and so needs no unit that can be looked up.
  const int unit = Code();
  return value == 0 ? 0 : m_tables.InBaseUnit(value, unit);
}

geodesy::Extent Row::Extent() {
  using geodesy::ToRadians;
  return {ToRadians(Number()), ToRadians(Number()), ToRadians(Number()), ToRadians(Number())};
}

EpsgTables::EpsgTables(const QString& path) {
  sqlite3* database = nullptr;
  const int result = sqlite3_open_v2(path.toUtf8().constData(), &database, SQLITE_OPEN_READONLY, nullptr);
  // SQLite may give a handle even when opening fails, so it is owned before the check throws.
  m_database.reset(database, sqlite3_close);
  if (result != SQLITE_OK) throw std::runtime_error("cannot open " + path.toStdString());

  ForEach("SELECT code, conv_factor FROM unit_of_measure WHERE auth_name = 'EPSG' AND conv_factor IS NOT NULL",
          [this](Row row) {
            m_unitFactors.insert({row.Code(), row.Number()});
          });
  m_unitFactors[kDegreeUnit] = geodesy::kRadiansPerDegree;  // the table has only fifteen digits of it
}

void EpsgTables::ForEach(const QString& query, const std::function<void(Row)>& use) const {
  sqlite3_stmt* statement = nullptr;
  int result = sqlite3_prepare_v2(m_database.get(), query.toUtf8().constData(), -1, &statement, nullptr);
  // Finalizes the statement also when the callback throws.
  const std::shared_ptr<sqlite3_stmt> owner(statement, sqlite3_finalize);
  while (statement && (result = sqlite3_step(statement)) == SQLITE_ROW) use(Row(*this, statement));
  // A failed preparation leaves no statement but its own error code, so it ends here just like a
  // failed step.
  if (result != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(m_database.get()));
}

QString EpsgTables::Version() const {
  QString version;
  ForEach("SELECT value FROM metadata WHERE key = 'EPSG.VERSION'", [&version](Row row) { version = row.Text(); });
  return version;
}

double EpsgTables::InBaseUnit(double value, int unit) const {
  if (unit == kSexagesimalUnit) return geodesy::ToRadians(SexagesimalToDegrees(value));
  const auto factor = m_unitFactors.find(unit);
  if (factor == m_unitFactors.end()) throw std::runtime_error("unknown unit " + std::to_string(unit));
  return value * factor->second;
}

// Gives a row for each usage of an object, and none for an object without one.
QString JoinExtent(const QString& table, const QString& alias) {
  return QString(
             " JOIN usage u ON u.object_table_name = '%1' AND u.object_auth_name = %2.auth_name"
             "   AND u.object_code = %2.code"
             " JOIN extent x ON x.auth_name = u.extent_auth_name AND x.code = u.extent_code ")
      .arg(table, alias);
}

}  // namespace geodata
