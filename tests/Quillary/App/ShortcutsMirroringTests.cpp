#include "tests/Quillary/Cloud/CloudFixture.h"

#include "Quillary/Cloud/CloudKitRecordScans.h"

#include "tests/Quillary/App/AppProcessSupport.h"

using namespace cloudservicetest;
using platform::Query;
using platform::Record;
using platform::RecordId;
using platform::RecordZoneId;
using quillary::CloudSnippetRecordKeys;

namespace {

class ShortcutsMirroringTest : public apptest::AppProcesses
{
protected:
    Run shortcut(const QByteArray &connection, QStringList arguments)
    {
        return run(QStringList {QStringLiteral("shortcuts"), QStringLiteral("run")} << arguments,
                   {QStringLiteral("QUILLARY_CLOUD_URL=") + QString::fromUtf8(connection)});
    }
};

} // namespace

// The command line brings in what other devices saved before its action and sends its own
// writes before it ends, without the app running.
TEST_F(ShortcutsMirroringTest, AnActionSeesTheOtherDevicesSnippetsAndItsWritesReachTheServer)
{
    QUILLARY_CLOUD_SERVER(server);
    Account phone = Account::make(*server, "shortcuts");
    const RecordZoneId mirror {RecordZoneId::mirroringZoneName()};
    await(phone.privateDatabase().saveZones({mirror.zoneName}));
    Record record(CloudSnippetRecordKeys::recordType(), RecordId {QStringLiteral("r1"), mirror});
    record.setValue(CloudSnippetRecordKeys::id(), QStringLiteral("from-the-phone"));
    record.setValue(CloudSnippetRecordKeys::name(), QStringLiteral("Sent by the phone"));
    await(phone.privateDatabase().modifyRecords({record}, {}));
    const QByteArray connection = server->connectionString(phone.name);

    const Run listed = shortcut(connection, {QStringLiteral("List Snippets")});
    ASSERT_EQ(listed.code, 0) << listed.err.toStdString();
    EXPECT_TRUE(listed.out.contains("Sent by the phone")) << listed.out.toStdString();

    const Run created = shortcut(connection,
                                 {QStringLiteral("Create Snippet"), QStringLiteral("--name"),
                                  QStringLiteral("Made by a shortcut"),
                                  QStringLiteral("--template"), QStringLiteral("Hello")});
    ASSERT_EQ(created.code, 0) << created.err.toStdString();
    QStringList names;
    const auto page = await(
        phone.privateDatabase().perform(Query(CloudSnippetRecordKeys::recordType()), mirror));
    for (const auto &result : page.results) {
        if (result.record) {
            names << result.record->string(CloudSnippetRecordKeys::name()).value_or(QString());
        }
    }
    names.sort();
    EXPECT_EQ(
        names,
        (QStringList {QStringLiteral("Made by a shortcut"), QStringLiteral("Sent by the phone")}));
}
