/*
 * Reads the fixture files for the LZFSE tests and builds block bytes by hand. File access reports
 * no errors: a missing file, manifest or environment variable ends up as empty data or an empty
 * list, which the tests have to check for. V1Block::bytes() writes its fields unchecked, so that
 * invalid blocks can be built, and abcdBlock() supplies a valid one to start from.
 */
#include "LzfseTestSupport.h"

#include <QDir>
#include <QFile>

namespace lzfsetest {

QString fixtureDir()
{
    return qEnvironmentVariable("QUILLARY_SOURCE_DIR")
        + QStringLiteral("/tests/Platform/Compression/fixtures");
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

QStringList fixtureNames()
{
    QStringList names;
    const QList<QByteArray> lines
        = readFile(fixtureDir() + QStringLiteral("/manifest.tsv")).split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray name = lines[i].split('\t').value(0).trimmed();
        if (!name.isEmpty()) {
            names << QString::fromUtf8(name);
        }
    }
    return names;
}

QByteArray fixture(const QString &name, const char *suffix)
{
    return readFile(fixtureDir() + u'/' + name + QLatin1String(suffix));
}

QByteArray hex(const char *text)
{
    // fromHex() skips characters that are not hex digits, so a typing error shortens the result
    // instead of failing.
    return QByteArray::fromHex(QByteArray(text));
}

QByteArray u32(uint32_t value)
{
    // Little-endian whatever the host: 21 becomes 15 00 00 00.
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i) {
        bytes[i] = char((value >> (8 * i)) & 0xFF);
    }
    return bytes;
}

namespace {

void putU16(QByteArray &bytes, int at, uint16_t value)
{
    bytes[at] = char(value & 0xFF);
    bytes[at + 1] = char(value >> 8);
}

void putU32(QByteArray &bytes, int at, uint32_t value)
{
    // Replaces 4 bytes by 4, so the offsets after it do not move.
    bytes.replace(at, 4, u32(value));
}

} // namespace

QByteArray V1Block::bytes() const
{
    QByteArray header(772, '\0');
    putU32(header, 0, 0x31787662);
    putU32(header, 4, rawBytes);
    // The total and the two part sizes come from the payloads themselves, so they agree with the
    // bytes appended at the end.
    putU32(header, 8, uint32_t(literalPayload.size() + lmdPayload.size()));
    putU32(header, 12, literalCount);
    putU32(header, 16, matchCount);
    putU32(header, 20, uint32_t(literalPayload.size()));
    putU32(header, 24, uint32_t(lmdPayload.size()));
    // Negative counts are stored in two's complement: -7 becomes f9 ff ff ff.
    putU32(header, 28, uint32_t(literalBits));
    for (int i = 0; i < 4; ++i) {
        putU16(header, 32 + 2 * i, literalState[i]);
    }
    putU32(header, 40, uint32_t(lmdBits));
    putU16(header, 44, lState);
    putU16(header, 46, mState);
    putU16(header, 48, dState);
    // The tables hold 20 + 20 + 64 + 256 values of 2 bytes, so they run from 50 to 769 and the
    // last 2 header bytes stay zero. The order L, M, D, literals is part of the format.
    int at = 50;
    for (uint16_t f : lFrequencies) {
        putU16(header, at, f), at += 2;
    }
    for (uint16_t f : mFrequencies) {
        putU16(header, at, f), at += 2;
    }
    for (uint16_t f : dFrequencies) {
        putU16(header, at, f), at += 2;
    }
    for (uint16_t f : literalFrequencies) {
        putU16(header, at, f), at += 2;
    }
    return header + literalPayload + lmdPayload;
}

V1Block abcdBlock()
{
    V1Block block;
    block.rawBytes = 8;
    block.literalCount = 4;
    block.matchCount = 1;
    // With 256 of the 1024 states per letter, "a" starts at state 0, "b" at 256, "c" at 512 and
    // "d" at 768, so the four states spell "abcd".
    block.literalState = {0, 256, 512, 768};
    block.lmdBits = -7;
    block.lFrequencies[4] = 64;
    block.mFrequencies[4] = 64;
    block.dFrequencies[4] = 256;
    for (char c : {'a', 'b', 'c', 'd'}) {
        block.literalFrequencies[uint8_t(c)] = 256;
    }
    // Each literal uses 2 bits (1024 / 256 = 4 choices), so four of them use up this byte.
    block.literalPayload = QByteArray(1, '\0');
    // lmdBits of -7 marks the top 7 bits of the last byte as padding. Distance symbol 4 covers 4
    // and 5 and reads one more bit, whose zero selects 4.
    block.lmdPayload = QByteArray(9, '\0');
    return block;
}

} // namespace lzfsetest
