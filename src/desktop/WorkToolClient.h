#pragma once

#include <QByteArray>

namespace kx520 {

// The diagnostic work tool, found by its name on the session bus
// (org.kx520.WorkTool): the application's answer to WorkToolQueryMessage
// goes to its CopyData.
class WorkToolClient {
public:
    static constexpr const char* kService = "org.kx520.WorkTool";
    static constexpr const char* kPath = "/org/kx520/WorkTool";
    static constexpr const char* kInterface = "org.kx520.WorkTool";

    // Sends `block` as copy-data of `kind` when a work tool owns the name,
    // without waiting for its answer; false when none does (nothing is sent).
    static bool Send(unsigned kind, const QByteArray& block);
};

}  // namespace kx520
