/*
 * Walks a parsed formula token by token, advancing past each token's operands by its known size,
 * and rewrites the row fields of tExp, tTbl, tRef and tArea in place. Other references are only
 * skipped. A reference that would leave the sheet is turned into its error token, keeping the
 * token class bits. An unknown or truncated token ends the walk with false.
 */
#include "biffformulashift.h"

#include "workbook/cfb/cfbformat.h"

namespace BiffFormulaShift {

namespace {

constexpr int LastRow = 0xFFFF;

// Shifts a row field; false when it would leave the sheet.
bool shiftRow(char *p, int shift)
{
    // Row 65530 shifted by 10 gives 65540, above LastRow, so false is returned and the field is
    // left as it was.
    const int row = Cfb::getU16(p) + shift;
    if (row > LastRow)
        return false;
    Cfb::putU16(p, quint16(row));
    return true;
}

} // namespace

bool shiftRows(char *rgce, int cce, int shift)
{
    int i = 0;
    while (i < cce) {
        const quint8 ptg = quint8(rgce[i]);
        char *p = rgce + i + 1;
        const int left = cce - i - 1;
        // left counts the bytes after the token id; tokens whose operands are read check them
        // first, so a short formula returns false instead of reading past cce.
        auto need = [&](int n) { return left >= n; };
        if (ptg == 0x01 || ptg == 0x02) { // tExp, tTbl: row, column of the master cell
            if (!need(4))
                return false;
            shiftRow(p, shift);
            i += 5;
        } else if (ptg >= 0x03 && ptg <= 0x16) { // operators, tMissArg
            i += 1;
        } else if (ptg == 0x17) { // tStr
            if (!need(2))
                return false;
            const int cch = quint8(p[0]);
            // tStr has a count byte and a flags byte, then cch characters, two bytes each when
            // flag bit 0 is set: cch 3, wide, advances 3 + 6 = 9.
            i += 3 + cch * ((p[1] & 1) ? 2 : 1);
        } else if (ptg == 0x19) { // tAttr; tAttrChoose carries a jump table
            if (!need(3))
                return false;
            const int w = Cfb::getU16(p + 1);
            // With the choose bit 0x04, w + 1 two-byte jump offsets follow the 3 operand bytes: w
            // = 2 advances 4 + 6 = 10.
            i += 4 + ((p[0] & 0x04) ? 2 * (w + 1) : 0);
        } else if (ptg == 0x1C || ptg == 0x1D) {
            i += 2;
        } else if (ptg == 0x1E) {
            i += 3;
        } else if (ptg == 0x1F) {
            i += 9;
        } else if (ptg >= 0x20 && ptg <= 0x7F) {
            // Bits 5 and 6 hold the token class; masking with 0x1F leaves the base token, and ptg
            // & 0x60 carries the class over into an error token.
            const int base = ptg & 0x1F;
            switch (base) {
            case 0x00: i += 8; break; // tArray (values after the formula)
            case 0x01: i += 3; break; // tFunc
            case 0x02: i += 4; break; // tFuncVar
            case 0x03: i += 5; break; // tName
            case 0x04: // tRef
                if (!need(4))
                    return false;
                if (!shiftRow(p, shift))
                    rgce[i] = char((ptg & 0x60) | 0x0A); // tRefErr
                i += 5;
                break;
            case 0x05: // tArea
                if (!need(8))
                    return false;
                // An area spanning rows 0 through LastRow is a whole-column reference and stays as
                // it is.
                if (!(Cfb::getU16(p) == 0 && Cfb::getU16(p + 2) == LastRow)) {
                    if (Cfb::getU16(p) + shift > LastRow)
                        rgce[i] = char((ptg & 0x60) | 0x0B); // tAreaErr
                    else {
                        shiftRow(p, shift);
                        // Only the last row overflowed: it is clamped to LastRow, so the area
                        // keeps its start and runs to the sheet's end.
                        if (!shiftRow(p + 2, shift))
                            Cfb::putU16(p + 2, LastRow);
                    }
                }
                i += 9;
                break;
            case 0x06:
            case 0x07:
            case 0x08: i += 7; break; // tMemArea, tMemErr, tMemNoMem
            case 0x09: i += 3; break; // tMemFunc
            case 0x0A:
            case 0x0C: i += 5; break; // tRefErr, tRefN
            case 0x0B:
            case 0x0D: i += 9; break; // tAreaErr, tAreaN
            case 0x19: i += 7; break; // tNameX
            case 0x1A:
            case 0x1C: i += 7; break; // tRef3d, tRefErr3d (other sheets' rows)
            case 0x1B:
            case 0x1D: i += 11; break; // tArea3d, tAreaErr3d
            default: return false;
            }
        } else {
            return false;
        }
    }
    return true;
}

} // namespace BiffFormulaShift
