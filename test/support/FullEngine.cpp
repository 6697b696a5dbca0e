#include "FullEngine.h"

#include <string>

namespace testsupport {

namespace {

int limitPages = 1;

// Run by the engine on each connection it opens while a FullEngine lives.
int limitConnection(sqlite3* db, char** /*error*/, const sqlite3_api_routines* /*api*/) {
    const std::string pragma = "PRAGMA max_page_count = " + std::to_string(limitPages);
    return sqlite3_exec(db, pragma.c_str(), nullptr, nullptr, nullptr);
}

using EntryPoint = void (*)();

EntryPoint entryPoint() {
    return reinterpret_cast<EntryPoint>(&limitConnection);
}

} // namespace

FullEngine::FullEngine(int pages) {
    limitPages = pages;
    sqlite3_auto_extension(entryPoint());
}

FullEngine::~FullEngine() {
    sqlite3_cancel_auto_extension(entryPoint());
}

} // namespace testsupport
