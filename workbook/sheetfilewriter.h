#pragma once

#include "sheettable.h"

#include <QList>
#include <QPair>
#include <QString>

// Saves a table as a workbook file the way the work windows export: names ending in ".xlsx" get
// Office Open XML, all others Excel 97-2003. A file that exists is written into (its format as
// found): the table goes above the rows of its sheet named `sheetName`, or into a new sheet of that
// name after the last one. The result is saved through DurableSave: on disk whole before it
// replaces the target, so a failure, a killed process or a power cut leaves the old file as it was.
class SheetFileWriter
{
public:
    static inline const QString DefaultSheetName = QStringLiteral("ResultSheet");

    // A cell holds at most this many characters (UTF-16 units) in Excel, in either format.
    static constexpr qsizetype MaxCellText = 32767;

    // Longer cell texts are cut to MaxCellText; `notice` (when given) then says so, once for the
    // whole table, and is left empty otherwise.
    static bool write(const QString &path, const SheetTable &table, QString *error,
                      const QString &sheetName = DefaultSheetName, QString *notice = nullptr);

    // Several tables at once, each into its own sheet in the order given, as the single-table write
    // puts one (a new file gets them as its only sheets); the file is replaced once, with all of
    // them, or not at all. `notice` counts the cut texts of every sheet together.
    struct Sheet {
        QString name;
        SheetTable table;
    };
    // What becomes of the rows of an existing sheet of the same name: kept below the table, or
    // gone (the sheet then holds the table alone, in its place among the others).
    enum class Existing { KeepBelow, Replace };
    static bool write(const QString &path, const QList<Sheet> &sheets, QString *error, QString *notice = nullptr,
                      Existing existing = Existing::KeepBelow);

    // Cuts every cell text longer than MaxCellText (never between the halves of a surrogate pair);
    // returns how many were cut.
    static qsizetype cutLongTexts(SheetTable *table);
    // What the operator is told when `cells` texts were cut.
    static QString cutNotice(qsizetype cells);

    static bool wantsXlsx(const QString &path);
    // "list" becomes "list.xls"; a name with any extension stays as it is.
    static QString withDefaultExtension(const QString &fileName);

private:
    using NamedTable = QPair<QString, const SheetTable *>;
    static bool writeSheets(const QString &path, const QList<NamedTable> &sheets, QString *error, QString *notice,
                            Existing existing);
};
