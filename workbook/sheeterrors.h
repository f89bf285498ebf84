#pragma once

#include <QString>

// The reasons the workbook readers give when a file cannot be read; the import shows them after
// "작업이 취소되었습니다. Data확인요망-".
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

} // namespace SheetErrors
