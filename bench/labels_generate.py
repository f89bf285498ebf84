#!/usr/bin/env python3
"""Writes N synthetic books for the label benchmark, the same rows twice: a CSV with a key line
for glabels-3-batch and a TSV for quenda-batch labels (fld1..fld6; fld7 is the institution)."""
import argparse
import random

CLASSES = ["813.7", "813.6", "911.05", "375.1", "004.73", "843", "741.5", "598.4", "952.03", "511.3"]
AUTHORS = ["김64ㅎ", "이78ㅅ", "박53ㅁ", "최19ㄱ", "정73ㅇ", "한42ㅂ", "윤15ㅈ", "장88ㄷ", "오31ㄴ", "서27ㅊ"]
MARKS = ["", "", "", "아", "R", "참"]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--labels", type=int, default=10000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("csv")
    parser.add_argument("tsv")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    institution = "한빛초등학교 도서관"
    with open(args.csv, "w", encoding="utf-8") as csv, open(args.tsv, "w", encoding="utf-8") as tsv:
        csv.write("fld1,fld2,fld3,fld4,fld5,fld6,fld7\n")
        for i in range(args.labels):
            row = [rng.choice(MARKS), rng.choice(CLASSES), rng.choice(AUTHORS),
                   rng.choice(["", "", "v.1", "v.2"]), rng.choice(["", "", "c.2", "c.3"]), "EM%07d" % (i + 1)]
            csv.write(",".join(row + [institution]) + "\n")
            tsv.write("\t".join(row) + "\n")


if __name__ == "__main__":
    main()
