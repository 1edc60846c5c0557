#pragma once

#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Foundation/DebugLogStore.h"
#include "Quillary/Foundation/StringsBundle.h"

#include "tests/support/TempContainer.h"

namespace actionpane::testing {

// The share entry's container is made once per process, so every test of this program works on
// one temporary library, made before the first of them. The process runs as the share entry does:
// its logger, its strings table; diagnostics are switched on to show that nothing reaches them.
inline testsupport::TempContainer &processContainer()
{
    static testsupport::TempContainer *const container = [] {
        quillary::AppLogger::configure(quillary::AppLogger::Variant::shareEntry,
                                       QStringLiteral("renvaldor.Quillary.Actionpane"));
        quillary::StringsBundle::selectProgram(quillary::StringsBundle::Program::actionpane);
        quillary::DebugLogStore::shared().setDiagnose(true);
        return new testsupport::TempContainer();
    }();
    return *container;
}

} // namespace actionpane::testing
