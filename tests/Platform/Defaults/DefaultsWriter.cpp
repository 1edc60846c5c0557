// A second process for the cross-process tests of UserDefaults: it opens the named suite (found
// through the same environment overrides as the test) and writes string values.
//   defaults_writer <suite> <key> <value>          stores one value
//   defaults_writer <suite> <prefix> <value> <n>   stores n keys <prefix>0 ... <prefix>n-1
#include "Platform/Defaults/UserDefaults.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4 && args.size() != 5) {
        std::fprintf(stderr, "usage: defaults_writer <suite> <key> <value> [count]\n");
        return 2;
    }
    const auto defaults = platform::UserDefaults::suite(args[1]);
    if (!defaults) {
        std::fprintf(stderr, "cannot open the suite\n");
        return 1;
    }
    if (args.size() == 4) {
        return defaults->setValue(args[2], args[3]) ? 0 : 1;
    }
    const int count = args[4].toInt();
    for (int i = 0; i < count; ++i) {
        if (!defaults->setValue(args[2] + QString::number(i), args[3])) {
            std::fprintf(stderr, "%s\n", qPrintable(defaults->lastError()));
            return 1;
        }
    }
    return 0;
}
