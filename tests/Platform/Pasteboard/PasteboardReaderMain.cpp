#include "Platform/Pasteboard/SystemPasteboard.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

// pasteboard_reader <count>: reads the system pasteboard that many times in a program without a
// display, as the command line does for every clipboard token, and prints how many reads found
// text.
int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 1;
    int found = 0;
    platform::SystemPasteboard board;
    for (int i = 0; i < count; ++i) {
        if (board.string()) {
            ++found;
        }
        board.setString(QStringLiteral("dropped"));
    }
    std::printf("%d\n", found);
    return 0;
}
