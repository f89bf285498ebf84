#!/usr/bin/env python3
"""Writes synthetic ISO 2709 files of Korean book records for the record benchmark.

Each record carries what a Korean supplier's MARC file holds for a book: 001, 005, 008,
020 $a $c (sometimes $g), 040, 049 $l $c $f, 056, 090 $a $b $c, 100, 245 $a $d, 260 $a $b $c,
300 $a $b $c, 650 and 700, in UTF-8 with Hangul, and a directory that counts bytes.

    marc_generate.py --records 100000 --seed 1 out.mrc
"""
import argparse
import random

FAMILY = "김이박최정강조윤장임한오서신권황안송류전홍"
GIVEN = ["민준", "서연", "도윤", "하은", "지호", "수아", "예준", "지유", "현우", "채원", "정훈", "은영"]
WORDS = ["도서관", "이야기", "바다", "마을", "우리", "별", "시간", "여행", "숲", "친구", "고양이", "역사",
         "과학", "수학", "그림책", "비밀", "정원", "노래", "하늘", "기억", "한국", "문화", "철학", "경제"]
PUBLISHERS = ["문학동네", "창비", "민음사", "비룡소", "사계절", "길벗", "한빛미디어", "웅진주니어", "김영사", "위즈덤하우스"]
PLACES = ["서울", "파주", "고양", "부산", "대전"]
SUBJECTS = ["한국 문학", "아동 문학", "동화", "역사", "과학", "컴퓨터", "경제학", "철학", "미술"]
LOCATIONS = ["아동", "일반", "참고", "보존", "별치"]
INITIALS = "ㄱㄴㄷㄹㅁㅂㅅㅇㅈㅊㅋㅌㅍㅎ"


def isbn13(rng):
    digits = [9, 7, 8, 8, 9] + [rng.randrange(10) for _ in range(7)]
    total = sum(d * (1 if i % 2 == 0 else 3) for i, d in enumerate(digits))
    return "".join(map(str, digits)) + str((10 - total % 10) % 10)


def person(rng):
    return rng.choice(FAMILY) + rng.choice(GIVEN)


def fields_of(rng, number):
    year = rng.randrange(1990, 2027)
    author = person(rng)
    title = " ".join(rng.choice(WORDS) for _ in range(rng.randrange(1, 5)))
    price = rng.randrange(50, 450) * 100
    cls = "%d.%d" % (rng.randrange(1, 999), rng.randrange(1, 99))
    mark = author[0] + str(rng.randrange(10, 99)) + rng.choice(INITIALS)
    isbn = isbn13(rng)
    fields = [
        ("001", "KMO%d%07d" % (year, number)),
        ("005", "%d%02d%02d%06d.0" % (year, rng.randrange(1, 13), rng.randrange(1, 29), rng.randrange(999999))),
        ("008", "%02d%02d%02ds%d    ulka          000 f kor  " % (year % 100, rng.randrange(1, 13),
                                                               rng.randrange(1, 29), year)),
        ("020", "  \x1fa%s%s\x1fc\\%d" % (isbn, rng.choice([" :", " (양장) :", ""]), price)
         + ("\x1fg03810" if rng.random() < 0.3 else "")),
        ("040", "  \x1faKMO\x1fcKMO"),
        ("049", "0 \x1flEM%07d\x1fcc.%d\x1ff%s" % (rng.randrange(10 ** 7), rng.randrange(1, 4), rng.choice(LOCATIONS))),
        ("056", "  \x1fa%s\x1f26" % cls),
        ("090", "  \x1fa%s\x1fb%s\x1fc%d" % (cls, mark, rng.randrange(1, 4))),
        ("100", "1 \x1fa%s" % author),
        ("245", "10\x1fa%s /\x1fd%s 지음." % (title, author)),
        ("260", "  \x1fa%s :\x1fb%s,\x1fc%d." % (rng.choice(PLACES), rng.choice(PUBLISHERS), year)),
        ("300", "  \x1fa%dp. :\x1fb천연색삽화 ;\x1fc%dcm" % (rng.randrange(24, 800), rng.choice([19, 21, 23, 26]))),
        ("650", " 8\x1fa%s" % rng.choice(SUBJECTS)),
    ]
    if rng.random() < 0.4:
        fields.append(("700", "1 \x1fa%s" % person(rng)))
    fields.append(("950", "0 \x1fb\\%d" % price))
    return fields


def record(fields):
    directory = b""
    data = b""
    for tag, content in fields:
        body = content.encode("utf-8") + b"\x1e"
        directory += tag.encode() + b"%04d%05d" % (len(body), len(data))
        data += body
    base = 24 + len(directory) + 1
    return b"%05dnam  22%05d c 4500" % (base + len(data) + 1, base) + directory + b"\x1e" + data + b"\x1d"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--records", type=int, default=100000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("output")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    with open(args.output, "wb") as out:
        for number in range(1, args.records + 1):
            out.write(record(fields_of(rng, number)))


if __name__ == "__main__":
    main()
