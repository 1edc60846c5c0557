#pragma once

#include "Quillary/Foundation/QuillaryError.h"

namespace quillary {

// An AI request that ended without an HTTP answer to read: cancelled by the caller, stopped by our
// own time-out, or lost in transport (no connection, dropped, redirected elsewhere, too large).
// Each kind has its own fixed description; none ever holds a URL or a header value.
class AITransportError : public QuillaryError
{
public:
    enum class Kind { cancelled, timedOut, transport };

    static AITransportError cancelled();
    static AITransportError timedOut();
    // `reason` is a fixed text of ours (never Qt's error string, which carries the URL).
    static AITransportError transport(const QString &reason);

    Kind kind() const { return m_kind; }

private:
    AITransportError(Kind kind, const QString &description);

    Kind m_kind;
};

} // namespace quillary
