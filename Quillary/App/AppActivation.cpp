#include "Quillary/App/AppActivation.h"

#include "Quillary/Settings/KeyboardAnalyticsBridge.h"

#include "Platform/Notifications/NotificationCenter.h"

#include <QGuiApplication>

namespace quillary {

AppActivation::Duties AppActivation::keyboardBridge()
{
    return {[] { updateKeyboardAnalyticsProperties(); }, [] { flushKeyboardAnalyticsEvents(); }};
}

const QString &AppActivation::willEnterForegroundNotification()
{
    static const QString name = QStringLiteral("applicationWillEnterForeground");
    return name;
}

void AppActivation::install(Duties duties)
{
    auto *app = qGuiApp;
    if (!app) {
        return;
    }
    QObject::connect(app, &QGuiApplication::applicationStateChanged, app,
                     [duties](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive) {
                             activate(duties);
                         }
                     });
    if (QGuiApplication::applicationState() == Qt::ApplicationActive) {
        activate(duties);
    }
}

void AppActivation::activate(const Duties &duties)
{
    if (duties.updateKeyboardAnalyticsProperties) {
        duties.updateKeyboardAnalyticsProperties();
    }
    if (duties.flushKeyboardAnalyticsEvents) {
        duties.flushKeyboardAnalyticsEvents();
    }
    platform::NotificationCenter::defaultCenter().post(willEnterForegroundNotification());
}

} // namespace quillary
