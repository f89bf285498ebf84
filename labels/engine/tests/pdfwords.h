/*
 * Runs pdftotext -bbox on a PDF and scans its HTML-like output with one regular expression. Each
 * page tag advances a page counter, and each word tag becomes a PdfWord with the page's number and
 * its box converted from points to millimetres.
 */
#pragma once

#include <QList>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include "testsupport/hosttools.h"

// The words of a PDF with their boxes in millimetres, as poppler's pdftotext -bbox finds them.
struct PdfWord {
    int page;
    QRectF box;
    QString text;
};

inline QList<PdfWord> pdfWords(const QString &pdf, int *pageCount)
{
    HostProcess process;
    process.start(hostProgram(QStringLiteral("pdftotext")), {QStringLiteral("-bbox"), hostPath(pdf), QStringLiteral("-")});
    process.waitForFinished(60000);
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    // A point is 1/72 inch, so 72 points are 25.4 mm.
    const double mm = 25.4 / 72.0;
    QList<PdfWord> words;
    // Starting at −1 makes the first page tag page 0; a word before any page tag would get −1.
    int page = -1;
    static const QRegularExpression tag(QStringLiteral(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        words << PdfWord{page,
                         QRectF(QPointF(m.captured(1).toDouble() * mm, m.captured(2).toDouble() * mm),
                                QPointF(m.captured(3).toDouble() * mm, m.captured(4).toDouble() * mm)),
                         m.captured(5)};
    }
    if (pageCount)
        *pageCount = page + 1;
    return words;
}
