// A process that fetches one song file and waits for nothing else: the crash test kills it
// while the body is still coming, or runs it under a file-size limit.
#include "engine/net/HttpClient.h"
#include "engine/storage/Files.h"
#include "songs/downloads/SongDownload.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s URL PATH\n", argv[0]);
        return 2;
    }
    // As the app does: past the file-size limit the song fails, the process goes on.
    engine::Files::FailWritesPastTheSizeLimit();
    engine::HttpClient client;
    SongDownload download(argv[1], argv[2]);
    download.Start();
    while (!download.done()) {
        client.Wait(10);
        client.Poll();
    }
    std::printf("%s\n", download.succeeded() ? "ok" : download.error().c_str());
    return download.succeeded() ? 0 : 1;
}
