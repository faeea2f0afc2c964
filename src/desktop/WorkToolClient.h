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

    // Sends `block` as copy-data of `kind` to whoever owns the name, without
    // waiting: when nobody does (or the tool does not answer within a
    // second) the trace says so. False without a session bus.
    static bool Send(unsigned kind, const QByteArray& block);
};

}  // namespace kx520
