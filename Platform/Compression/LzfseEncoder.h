#pragma once

#include <QByteArray>

namespace platform {

// Encodes bytes as one LZFSE stream that any compatible decoder reads. Inputs under 8 bytes are
// stored raw; up to 4 KiB they are LZVN-coded when that is smaller; larger inputs go into LZFSE
// blocks, each one stored raw instead when coding does not make it smaller. Matches reach into
// earlier blocks. The stream always ends with the end block.
class LzfseEncoder
{
public:
    static QByteArray encode(const QByteArray &input);
};

} // namespace platform
