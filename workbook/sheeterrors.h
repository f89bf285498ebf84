#pragma once

#include <QString>

// The reasons the workbook readers give when a file cannot be read (the import shows them after
// "작업이 취소되었습니다. Data확인요망-"), and those the writers give when a list cannot be saved.
namespace SheetErrors {

inline QString notWorkbook() { return QStringLiteral("엑셀 통합 문서(.xls, .xlsx)가 아닙니다"); }
inline QString passwordProtected() { return QStringLiteral("암호로 보호된 통합 문서는 읽을 수 없습니다"); }
inline QString oldFormat()
{
    return QStringLiteral("Excel 5.0/95 이전 형식의 통합 문서는 읽을 수 없습니다. "
                          "Excel 97-2003 통합 문서(.xls)나 .xlsx로 저장한 뒤 다시 여십시오");
}
inline QString damaged(const QString &where) { return QStringLiteral("파일이 손상되었습니다 (%1)").arg(where); }
inline QString tooLarge() { return QStringLiteral("파일이 너무 큽니다"); }
inline QString noWorksheet() { return QStringLiteral("통합 문서에 워크시트가 없습니다"); }
inline QString cannotOpen(const QString &reason) { return QStringLiteral("파일을 열 수 없습니다 (%1)").arg(reason); }

// Saving.
inline QString tooManyRowsForXls(qsizetype rows)
{
    return QStringLiteral("Excel 97-2003 시트에는 65,536행까지만 저장할 수 있습니다. 이 목록은 %1행입니다").arg(rows);
}
inline QString tooManyColumnsForXls()
{
    return QStringLiteral("Excel 97-2003 시트에는 256열까지만 저장할 수 있습니다");
}
// A sheet that the inserted rows would push past its format's last row ("65,536", "1,048,576").
inline QString sheetTooLong(const char *lastRow)
{
    return QStringLiteral("시트의 행이 %1행을 넘게 됩니다").arg(QLatin1StringView(lastRow));
}
inline QString cannotReadFile(const QString &path, const QString &reason)
{
    return QStringLiteral("%1 파일을 읽을 수 없습니다 (%2)").arg(path, reason);
}
inline QString cannotWriteFile(const QString &path, const QString &reason)
{
    return QStringLiteral("%1 파일을 저장할 수 없습니다 (%2)").arg(path, reason);
}
inline QString existingNotWorkbook(const QString &path)
{
    return QStringLiteral("%1 파일은 통합 문서가 아니어서 그대로 두었습니다").arg(path);
}
// The workbook saved into cannot take the rows; `why` says what is wrong with it.
inline QString existingNotWritable(const QString &why = {})
{
    return why.isEmpty() ? QStringLiteral("기존 파일은 쓸 수 있는 통합 문서가 아닙니다")
                         : QStringLiteral("기존 파일은 쓸 수 있는 통합 문서가 아닙니다 (%1)").arg(why);
}
inline QString existingNotXls() { return QStringLiteral("기존 파일이 Excel 97-2003 통합 문서가 아닙니다"); }
inline QString existingLocked() { return QStringLiteral("기존 통합 문서가 암호로 보호되어 있어 쓸 수 없습니다"); }
inline QString existingDamaged(const QString &where)
{
    return QStringLiteral("기존 통합 문서가 손상되었습니다 (%1)").arg(where);
}

} // namespace SheetErrors
