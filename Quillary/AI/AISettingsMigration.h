#pragma once

namespace quillary {

class SharedSettingsRepositoryProtocol;

// Brings the AI settings of earlier versions up to date, once per old key (each old key is
// removed when done): the one custom model name becomes the two per-purpose names, and each
// legacy OpenAI model choice becomes a provider and an OpenAI model. An old value that cannot be
// read stays as it is and is tried again at the next start. Never fails; logs each step done in
// the migration category.
void migrateAISettings(SharedSettingsRepositoryProtocol &settings);

} // namespace quillary
