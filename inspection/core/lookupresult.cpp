/*
 * Builds the operator's text for a lookup: errorText() puts the ISBN before causeText(), which
 * picks a sentence by status and adds the detail after " - " for a service error, inside the
 * sentence when not set up, and in parentheses otherwise.
 */
#include "inspection/core/lookupresult.h"

QString LookupResult::errorText() const
{
    // Nothing was asked: the same for every ISBN until the settings are mended.
    if (status == Status::NotSetUp)
        return causeText();
    return found() ? QString() : QStringLiteral("ISBN %1 도서정보 조회 실패: ").arg(isbn) + causeText();
}

QString LookupResult::causeText() const
{
    QString cause;
    switch (status) {
    case Status::Found: return QString();
    case Status::NotFound: cause = QStringLiteral("해당 도서가 없습니다."); break;
    case Status::NoConnection: cause = QStringLiteral("도서정보 서비스에 연결할 수 없습니다."); break;
    case Status::TimedOut:
        cause = QStringLiteral("도서정보 서비스가 %1초 안에 응답하지 않았습니다.").arg(timeoutSeconds);
        break;
    case Status::HttpError: cause = QStringLiteral("도서정보 서비스가 오류로 응답했습니다."); break;
    case Status::ServiceError:
        cause = QStringLiteral("도서정보 서비스 오류 %1").arg(serviceCode);
        if (!detail.isEmpty())
            cause += QStringLiteral(" - ") + detail;
        // Returns early so a service error's detail is not also appended in parentheses below.
        return cause;
    case Status::BadReply: cause = QStringLiteral("도서정보 서비스의 응답을 읽을 수 없습니다."); break;
    case Status::NotSetUp: return QStringLiteral("도서정보 서비스가 설정되지 않았습니다 (%1)").arg(detail);
    }
    // Reached by NotFound, NoConnection, TimedOut, HttpError and BadReply; a detail of "HTTP 500"
    // ends the HTTP-error sentence as " (HTTP 500)".
    if (!detail.isEmpty())
        cause += QStringLiteral(" (") + detail + u')';
    return cause;
}
