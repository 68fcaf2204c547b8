#pragma once
// Fills a fresh database from the content folder's "catalog.json" (written by the demo-content
// generator) and from the server's own configuration defaults.

#include "devserver/DevSettings.h"
#include "devserver/DevStore.h"
#include "devserver/MediaFiles.h"

#include <string>

namespace devserver {

struct SeedReport {
    int records = 0;
    int skipped = 0; // records refused (bad id, missing or unsafe media file)
};

class ContentSeeder {
public:
    ContentSeeder(DevStore& store, const DevSettings& settings, const MediaFiles& media);

    // Seeds once: does nothing when the database was seeded before.
    SeedReport SeedIfNeeded(const std::string& demoAccountsFile);
    SeedReport SeedCatalog(const Json& manifest);
    void SeedConfigurations();
    int SeedAccounts(const Json& accounts);

private:
    bool RewriteMedia(Json& value, std::string& problem) const;

    DevStore& store_;
    const DevSettings& settings_;
    const MediaFiles& media_;
};

} // namespace devserver
