/*
 * Picks the font family to use for a requested name: the requested family when it is installed,
 * and otherwise a substitute that can write Korean. Each answer is cached by the requested name.
 * The cache and its mutex are function-level statics, so concurrent callers share one cache.
 */
#include "labels/engine/koreanface.h"

#include <QFontDatabase>
#include <algorithm>
#include <QHash>
#include <QMutex>
#include <QStringList>

namespace KoreanFace {

QString family(const QString &wanted)
{
    static QMutex mutex;
    static QHash<QString, QString> chosen;
    const QMutexLocker lock(&mutex);
    if (const auto it = chosen.constFind(wanted); it != chosen.cend())
        return *it;

    const QStringList installed = QFontDatabase::families();
    QString face = wanted;
    // The match is case-insensitive. When neither a preferred face nor any Korean-writing face is
    // installed, the requested name is kept, and the cache remembers that result as well.
    if (!installed.contains(wanted, Qt::CaseInsensitive)) {
        // Windows' own Korean faces first (under their English and Korean names), then the
        // free faces of Linux desktops, then anything that writes Hangul.
        static const QStringList preferred = {
            QStringLiteral("Malgun Gothic"), QStringLiteral("맑은 고딕"), QStringLiteral("NanumGothic"),
            QStringLiteral("Noto Sans CJK KR"), QStringLiteral("Gulim"), QStringLiteral("굴림"),
            QStringLiteral("Dotum"), QStringLiteral("돋움")};
        const QStringList korean = QFontDatabase::families(QFontDatabase::Korean);
        auto it = std::find_if(preferred.cbegin(), preferred.cend(),
                               [&](const QString &f) { return installed.contains(f, Qt::CaseInsensitive); });
        if (it != preferred.cend())
            face = *it;
        else if (!korean.isEmpty())
            face = korean.first();
    }
    chosen.insert(wanted, face);
    return face;
}

} // namespace KoreanFace
