#pragma once

#include <QString>

namespace platform {
class CloudContainer;
}

namespace quillary {

// The identifier of the app's one cloud container; both programs of the app group use it.
QString cloudContainerIdentifier(); // "iCloud.renvaldor.quillary"

// The process's one cloud container, made on first use (safely if threads race) and kept until
// the process ends: the server of QUILLARY_CLOUD_URL or of the app's standard setting
// "cloudServerURL". Without either there is no account and the container answers so.
platform::CloudContainer &cloudContainer();

} // namespace quillary
