#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// The parts of an Office Open XML package (a zip archive) by name, in archive order.
using XlsxParts = QList<QPair<QString, QByteArray>>;

namespace XlsxPackageFile {

// The parts as a zip archive in memory. Returns false with a message on failure.
bool write(const XlsxParts &parts, QByteArray *archive, QString *error);
// Every part of an archive. Returns false with a message when it is not a readable zip.
bool read(const QByteArray &archive, XlsxParts *parts, QString *error);

QByteArray part(const XlsxParts &parts, const QString &name);
void setPart(XlsxParts &parts, const QString &name, const QByteArray &data);

} // namespace XlsxPackageFile
