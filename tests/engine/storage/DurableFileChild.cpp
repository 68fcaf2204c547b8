// Commits one file, for the durable-file test to watch under strace: FOLDER/NAME holds BYTES.
#include "engine/storage/DurableFile.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FILE BYTES\n", argv[0]);
        return 2;
    }
    engine::DurableFile file = engine::DurableFile::Create(argv[1], ".tmp-");
    const bool ok = file.isOpen() && file.Append(argv[2]) &&
                    file.Commit() == engine::DurableFile::Outcome::Placed;
    return ok ? 0 : 1;
}
