#pragma once

// The layout of an OLE2 compound file (the container of .xls workbooks), shared by the reader and
// the writer: header fields, special sector ids, the directory entry, and little-endian helpers.

#include <QtGlobal>

#include <cstring>

namespace Cfb {

// --- little-endian access; callers check bounds first
inline quint16 getU16(const char *p)
{
    const auto *u = reinterpret_cast<const uchar *>(p);
    return static_cast<quint16>(u[0] | (u[1] << 8));
}
inline quint32 getU32(const char *p)
{
    const auto *u = reinterpret_cast<const uchar *>(p);
    return quint32(u[0]) | (quint32(u[1]) << 8) | (quint32(u[2]) << 16) | (quint32(u[3]) << 24);
}
inline quint64 getU64(const char *p) { return quint64(getU32(p)) | (quint64(getU32(p + 4)) << 32); }
inline double getF64(const char *p)
{
    const quint64 bits = getU64(p);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}
inline void putU16(char *p, quint16 v)
{
    p[0] = char(v & 0xFF);
    p[1] = char(v >> 8);
}
inline void putU32(char *p, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = char((v >> (8 * i)) & 0xFF);
}
inline void putU64(char *p, quint64 v)
{
    putU32(p, quint32(v));
    putU32(p + 4, quint32(v >> 32));
}
inline void putF64(char *p, double d)
{
    quint64 bits;
    std::memcpy(&bits, &d, sizeof bits);
    putU64(p, bits);
}

// --- signature and sizes
inline constexpr char Signature[8] = {'\xD0', '\xCF', '\x11', '\xE0', '\xA1', '\xB1', '\x1A', '\xE1'};
inline constexpr int HeaderSize = 512;
inline constexpr int HeaderDifatCount = 109; // FAT sector ids held in the header itself
inline constexpr int DirEntrySize = 128;
inline constexpr quint32 MiniStreamCutoff = 4096; // streams smaller than this live in the mini stream
inline constexpr int MiniSectorShift = 6; // 64-byte mini sectors
inline constexpr int MiniSectorSize = 1 << MiniSectorShift;
inline constexpr quint16 MajorVersion3 = 3; // 512-byte sectors
inline constexpr quint16 MajorVersion4 = 4; // 4096-byte sectors
inline constexpr quint16 ByteOrderMark = 0xFFFE;

inline bool hasSignature(const char *data, qsizetype size)
{
    return size >= qsizetype(sizeof Signature) && std::memcmp(data, Signature, sizeof Signature) == 0;
}

// --- special sector ids in the FAT, the DIFAT and the chains
inline constexpr quint32 MaxRegSect = 0xFFFFFFFA; // largest id of a real sector
inline constexpr quint32 DifSect = 0xFFFFFFFC; // the sector holds DIFAT entries
inline constexpr quint32 FatSect = 0xFFFFFFFD; // the sector holds FAT entries
inline constexpr quint32 EndOfChain = 0xFFFFFFFE;
inline constexpr quint32 FreeSect = 0xFFFFFFFF;
inline constexpr quint32 NoStream = 0xFFFFFFFF; // empty sibling or child in the directory

// --- header field offsets
namespace Header {
inline constexpr int Signature = 0x00;
inline constexpr int Clsid = 0x08;
inline constexpr int MinorVersion = 0x18;
inline constexpr int MajorVersion = 0x1A;
inline constexpr int ByteOrder = 0x1C;
inline constexpr int SectorShift = 0x1E;
inline constexpr int MiniSectorShift = 0x20;
inline constexpr int NumDirSectors = 0x28; // 0 in version 3
inline constexpr int NumFatSectors = 0x2C;
inline constexpr int FirstDirSector = 0x30;
inline constexpr int TransactionSignature = 0x34;
inline constexpr int MiniStreamCutoff = 0x38;
inline constexpr int FirstMiniFatSector = 0x3C;
inline constexpr int NumMiniFatSectors = 0x40;
inline constexpr int FirstDifatSector = 0x44;
inline constexpr int NumDifatSectors = 0x48;
inline constexpr int Difat = 0x4C; // 109 sector ids
} // namespace Header

// --- directory entry field offsets
namespace DirEntry {
inline constexpr int Name = 0x00; // up to 31 UTF-16 code units and a terminating 0
inline constexpr int NameLength = 0x40; // in bytes, terminator included
inline constexpr int ObjectType = 0x42;
inline constexpr int Color = 0x43; // 0 red, 1 black
inline constexpr int LeftSibling = 0x44;
inline constexpr int RightSibling = 0x48;
inline constexpr int Child = 0x4C;
inline constexpr int Clsid = 0x50;
inline constexpr int StateBits = 0x60;
inline constexpr int CreationTime = 0x64;
inline constexpr int ModifiedTime = 0x6C;
inline constexpr int StartSector = 0x74;
inline constexpr int StreamSize = 0x78; // 64 bits; version 3 files use the low 32 only
inline constexpr int MaxNameChars = 31;
} // namespace DirEntry

enum class ObjectType : quint8 { Unknown = 0, Storage = 1, Stream = 2, Root = 5 };
enum class Color : quint8 { Red = 0, Black = 1 };

// Byte offset of a regular sector in the file.
inline quint64 sectorOffset(quint32 sector, int sectorShift) { return (quint64(sector) + 1) << sectorShift; }

} // namespace Cfb
