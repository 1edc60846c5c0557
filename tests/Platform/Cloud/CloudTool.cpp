// The second process of the cloud tests: saves batches of records until it is killed, and says
// on standard output which batches the server confirmed.
//
//   cloud_tool batches <connection string> <zone> <records per batch>
#include "Platform/Cloud/CloudContainer.h"
#include "Platform/Cloud/CloudError.h"
#include "Platform/Cloud/WaitFor.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>

#include <cstdio>

using namespace platform;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 5 || arguments[1] != QLatin1String("batches")) {
        std::fprintf(stderr,
                     "usage: cloud_tool batches <connection string> <zone> <records per batch>\n");
        return 2;
    }
    CloudContainer container(arguments[2].toUtf8());
    const RecordZoneId zone {arguments[3]};
    const int size = arguments[4].toInt();
    for (int batch = 0;; ++batch) {
        std::vector<Record> records;
        for (int i = 0; i < size; ++i) {
            Record record(QStringLiteral("Note"),
                          RecordId {QStringLiteral("b%1-%2").arg(batch).arg(i), zone});
            record.setValue(QStringLiteral("text"), QString(2000, QLatin1Char('a' + i % 26)));
            records.push_back(std::move(record));
        }
        try {
            platform::waitFor(container.privateCloudDatabase().modifyRecords(records, {}));
        } catch (const CloudError &error) {
            std::fprintf(stderr, "batch %d failed: %s\n", batch, error.what());
            return 1;
        }
        std::printf("saved %d\n", batch);
        std::fflush(stdout);
    }
}
