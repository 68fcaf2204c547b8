#pragma once
// A few school contents of every kind the education paths serve (contents, definitions,
// formulas, short questions, essays, poems, questions, chapters, glossary words, notes), so that
// each list and detail request answers with real records. Their titles and bodies come in both
// shapes the platform sends: one array each, and arrays by language.

#include "devserver/store/CatalogStore.h"

namespace devserver {

// Puts the built-in records of each kind the catalog holds none of (the content's own manifest
// wins); returns how many were put.
int SeedEducationIfMissing(CatalogStore& catalog);

} // namespace devserver
