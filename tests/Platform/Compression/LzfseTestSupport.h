#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace lzfsetest {

QString fixtureDir();
QByteArray readFile(const QString &path);
// The pair names listed in the fixture manifest.
QStringList fixtureNames();
QByteArray fixture(const QString &name, const char *suffix);

QByteArray hex(const char *text);
QByteArray u32(uint32_t value);

// The fields of an LZFSE block with a v1 header (every field at a fixed offset, so tests can
// write blocks that no encoder would produce).
struct V1Block
{
    uint32_t rawBytes = 0;
    uint32_t literalCount = 0;
    uint32_t matchCount = 0;
    int32_t literalBits = 0;
    std::array<uint16_t, 4> literalState {};
    int32_t lmdBits = 0;
    uint16_t lState = 0;
    uint16_t mState = 0;
    uint16_t dState = 0;
    std::array<uint16_t, 20> lFrequencies {};
    std::array<uint16_t, 20> mFrequencies {};
    std::array<uint16_t, 64> dFrequencies {};
    std::array<uint16_t, 256> literalFrequencies {};
    QByteArray literalPayload;
    QByteArray lmdPayload;

    QByteArray bytes() const;
};

// "abcdabcd" from one triple (4, 4, 4): every table puts all its states on one symbol, so the
// payloads hold no bits beyond the LMD padding.
V1Block abcdBlock();

} // namespace lzfsetest
