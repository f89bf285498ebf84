/*
 * Fixed descriptions of the seven slip list columns. Titles, widths and alignments are each listed
 * in Column order, so all three index alike by the Column enum, while the search keys have an
 * order of their own that keyColumn maps back to columns.
 */
#include "slips/core/slipcolumns.h"

QStringList SlipColumns::titles()
{
    return {QStringLiteral("간지번호"), QStringLiteral("ISBN"),  QStringLiteral("도서명"), QStringLiteral("재고번호"),
            QStringLiteral("주문처"),   QStringLiteral("기타1"), QStringLiteral("기타2")};
}

// Widths in column order, from 간지번호 to 기타2.
QList<int> SlipColumns::widths() { return {76, 133, 201, 111, 107, 92, 94}; }

QList<Qt::Alignment> SlipColumns::alignments()
{
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    // Only 간지번호 and 재고번호 are centred; every other column is left-aligned and vertically centred.
    return {Qt::AlignCenter, left, left, Qt::AlignCenter, left, left, left};
}

QStringList SlipColumns::keyNames()
{
    return {QStringLiteral("ISBN"), QStringLiteral("도서명"), QStringLiteral("간지번호"), QStringLiteral("재고번호")};
}

int SlipColumns::keyColumn(const QString &keyName)
{
    // Parallel to keyNames(): the key at position i searches columns[i], so "ISBN" at position 0
    // maps to Isbn.
    static const QList<int> columns = {Isbn, Title, SlipNumber, StockNumber};
    const qsizetype at = keyNames().indexOf(keyName);
    // An unknown key has index -1 and falls back to SlipNumber; for example "주문처" is no key and
    // searches column 0.
    return at < 0 ? SlipNumber : columns[at];
}

QList<QStringList> SlipColumns::exampleRows()
{
    const QString shop = QStringLiteral("oo서점");
    // Each example row holds five cells; the two extra columns are left out rather than given as
    // empty strings.
    return {{QStringLiteral("1"), QStringLiteral("9788992036320"), QStringLiteral("도시탐험가들"),
             QStringLiteral("124511"), shop},
            {QStringLiteral("2"), QStringLiteral("9791185264035"), QStringLiteral("수도원에 간 CEO"),
             QStringLiteral("124522"), shop},
            {QStringLiteral("3"), QStringLiteral("9788901095714"), QStringLiteral("로쟈의 인문학 서재"),
             QStringLiteral("124512"), shop},
            {QStringLiteral("4"), QStringLiteral("9788901139609"), QStringLiteral("나의 토익 만점 수기"),
             QStringLiteral("124543"), shop},
            {QStringLiteral("5"), QStringLiteral("9788972923107"), QStringLiteral("경제개혁이 나라를 살린다"),
             QStringLiteral("1245634"), shop}};
}
