/*
 * Answers a request for the fill form with a log entry alone; the finish callback is dropped, so
 * callers must not wait for it.
 */
#include "Quillary/App/UnavailableFillFormPresenter.h"

#include "Quillary/Foundation/AppLogger.h"

namespace quillary {

void UnavailableFillFormPresenter::presentFillForm(platform::ViewController *,
                                                   const DecodedPlaceholderInputsList &,
                                                   const QString &, Finish)
{
    AppLogger::placeholders().error(
        QStringLiteral("The fill form is not available; the snippet was not expanded"));
}

} // namespace quillary
