/*
 * referenceRows runs a script through the host's python and parses the JSON it prints. ourRows
 * collects what SheetReader passes to its callback. Both fill the same SheetRows, and compareRows
 * then lines the two up row by row. Each row keeps its sheet row number, so a row that only one
 * side gives shows up as a difference in row numbers, not a difference in texts. A refusal by
 * either side is recorded in error.
 */
#pragma once

// Runs the independent readers (xlrd, openpyxl under /usr/bin/python3) over a workbook and gives
// their cell texts, and our reader's, in one comparable form.

#include "workbook/sheetreader.h"
#include "testsupport/hosttools.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

struct SheetRows {
    // Each pair holds a sheet row number and that row's cell texts, kept in the order the reader
    // gave them.
    QList<QPair<int, QStringList>> rows;
    QString error; // set when the reader refused the file
};

inline SheetRows referenceRows(const QString &path)
{
    SheetRows out;
    HostProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {hostPath(QStringLiteral(QUENDA_SOURCE_DIR "/workbook/tests/sheet_cells.py")), hostPath(path)});
    // A run that takes longer than two minutes or ends with a nonzero code gives its standard
    // error as the message, and no rows.
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        out.error = QStringLiteral("python failed: ") + QString::fromUtf8(p.readAllStandardError());
        return out;
    }
    // The script prints one object that holds either error or rows, where each row is a pair of
    // row number and array of cell texts.
    const QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    if (o.contains(QLatin1String("error"))) {
        out.error = o.value(QLatin1String("error")).toString();
        return out;
    }
    for (const QJsonValue &row : o.value(QLatin1String("rows")).toArray()) {
        const QJsonArray pair = row.toArray();
        QStringList cells;
        for (const QJsonValue &c : pair.at(1).toArray())
            cells.append(c.toString());
        out.rows.append({pair.at(0).toInt(), cells});
    }
    return out;
}

inline SheetRows ourRows(const QString &path, int maxColumns = 0)
{
    SheetRows out;
    SheetReader reader;
    // maxColumns is passed on to the reader as given; 0 is used when the caller passes nothing.
    reader.setMaxColumns(maxColumns);
    if (!reader.readFile(path, [&](int row, const QStringList &cells) {
            out.rows.append({row, cells});
            return true;
        }))
        out.error = reader.errorString();
    return out;
}

// A readable list of the first differences, empty when the two agree.
inline QString compareRows(const SheetRows &ours, const SheetRows &theirs, int limit = 8)
{
    QStringList diffs;
    // The loop walks to the end of the longer list. Where one side has run out, it stands in row
    // number -1 with no cells, so the extra rows show up as row-number differences. It stops once
    // limit differences are listed.
    const qsizetype n = qMax(ours.rows.size(), theirs.rows.size());
    for (qsizetype i = 0; i < n && diffs.size() < limit; ++i) {
        const auto a = i < ours.rows.size() ? ours.rows[i] : QPair<int, QStringList>(-1, {});
        const auto b = i < theirs.rows.size() ? theirs.rows[i] : QPair<int, QStringList>(-1, {});
        // When the row numbers differ, the cells are not compared, because they come from
        // different sheet rows.
        if (a.first != b.first) {
            diffs.append(QStringLiteral("row #%1: ours is sheet row %2, theirs %3").arg(i).arg(a.first).arg(b.first));
            continue;
        }
        for (qsizetype c = 0; c < qMax(a.second.size(), b.second.size()) && diffs.size() < limit; ++c) {
            // value(c) gives an empty string past the end of a shorter row, so a missing trailing
            // cell matches an empty one and differs from any text.
            const QString x = a.second.value(c), y = b.second.value(c);
            if (x != y)
                diffs.append(QStringLiteral("row %1 col %2: ours '%3', theirs '%4'").arg(a.first).arg(c).arg(x, y));
        }
    }
    // The row-count line is added even when the limit has been reached, so a length mismatch is
    // always named.
    if (ours.rows.size() != theirs.rows.size())
        diffs.append(QStringLiteral("%1 rows against %2").arg(ours.rows.size()).arg(theirs.rows.size()));
    return diffs.join(u'\n');
}
