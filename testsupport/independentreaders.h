#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// Reads written workbooks back through programs that share no code with ours: Debian's python3 with
// xlrd (.xls) or openpyxl (.xlsx), LibreOffice headless and gnumeric's ssconvert.
namespace IndependentReaders {

// The workbook as dump_workbook.py prints it; an empty object (and a test failure) when it fails.
QJsonObject dump(const QString &path);
// Row count ("nrows") and last row ("last") of each sheet of an .xls, values only.
QJsonObject summary(const QString &path);
QJsonArray sheetRows(const QJsonObject &dump, const QString &sheetName);
QJsonObject sheet(const QJsonObject &dump, const QString &sheetName);
QStringList sheetNames(const QJsonObject &dump);

// CSV lines of the first sheet as LibreOffice converts it; empty when it did not.
QStringList libreOfficeCsv(const QString &path);
// CSV lines of a named sheet as ssconvert converts it; empty when it failed.
QStringList ssconvertCsv(const QString &path, const QString &sheetName);

bool haveLibreOffice();
bool haveSsconvert();

} // namespace IndependentReaders
