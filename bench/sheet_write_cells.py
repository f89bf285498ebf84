"""The cells the sheet-writing benchmark writes, row by row; sheet_write_bench.cpp makes the same ones.

Row 0 holds twelve titles; data row r (1..rows) holds a sequence number, an ISBN (text), title,
author, publisher, year, price, three call-number parts, a copy number and a registration number.
Numbers are ints or floats, texts are str.
"""

TITLES = ['No', 'ISBN', '도서명', '저자', '출판사', '발행년', '정가', '별치기호', '분류번호', '저자기호', '복본', '등록번호']


def row(r):
    return [r, '978%010d' % (r * 7919 % 10000000000), '도서 제목 %d' % (r % 5000), '저자 %d' % (r % 700),
            '출판사 %d' % (r % 90), 2000 + r % 25, 10000 + (r % 100) * 100, 'REF' if r % 3 == 0 else 'GEN',
            '813.%d' % (r % 10), '가%d' % (r % 300), 'c.%d' % (r % 3 + 1), 'EM%07d' % r]
