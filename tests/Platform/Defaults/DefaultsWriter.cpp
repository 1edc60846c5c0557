// A second process for the cross-process tests of UserDefaults: it opens the named suite (found
// through the same environment overrides as the test) and writes string values.
//   defaults_writer <suite> <key> <value>          stores one value
//   defaults_writer <suite> <prefix> <value> <n>   stores n keys <prefix>0 ... <prefix>n-1
//   defaults_writer <suite> --increment <key> <n>  adds one to the integer n times
//   defaults_writer <suite> --append <key> <prefix> <n>
//                                                  appends <prefix>0 ... to the list, one by one
#include "Platform/Defaults/UserDefaults.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4 || args.size() > 6) {
        std::fprintf(stderr, "usage: defaults_writer <suite> <key> <value> [count]\n");
        return 2;
    }
    const auto defaults = platform::UserDefaults::suite(args[1]);
    if (!defaults) {
        std::fprintf(stderr, "cannot open the suite\n");
        return 1;
    }
    if (args[2] == QLatin1String("--increment") && args.size() == 5) {
        const int count = args[4].toInt();
        for (int i = 0; i < count; ++i) {
            if (!defaults->update(args[3], [](const QVariant &stored) {
                    return std::optional<QVariant>(stored.toLongLong() + 1);
                })) {
                std::fprintf(stderr, "%s\n", qPrintable(defaults->lastError()));
                return 1;
            }
        }
        return 0;
    }
    if (args[2] == QLatin1String("--append") && args.size() == 6) {
        const int count = args[5].toInt();
        for (int i = 0; i < count; ++i) {
            const QString item = args[4] + QString::number(i);
            if (!defaults->update(args[3], [&item](const QVariant &stored) {
                    return std::optional<QVariant>(stored.toList() << item);
                })) {
                std::fprintf(stderr, "%s\n", qPrintable(defaults->lastError()));
                return 1;
            }
        }
        return 0;
    }
    if (args.size() == 4) {
        if (!defaults->setValue(args[2], args[3])) {
            std::fprintf(stderr, "%s\n", qPrintable(defaults->lastError()));
            return 1;
        }
        return 0;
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
