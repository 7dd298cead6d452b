#pragma once

#include <QDBusConnection>
#include <chrono>
#include <string>

namespace quill {

// What one request to the desktop's screenshot portal came to.
struct PortalShot {
    enum class Status {
        Taken,      // `path` names the picture the portal wrote
        Cancelled,  // the user dismissed the desktop's dialog (response 1)
        Failed,     // the portal refused or broke off (response 2, an error reply)
        Missing,    // no screenshot portal on the session bus
        NoAnswer,   // nothing came back before the deadline
    };
    Status status = Status::Failed;
    std::string path;    // a local file, when Taken
    std::string detail;  // the bus's or portal's words, when there are any
};

// The message the user sees for a shot that was not taken.
std::string PortalShotMessage(const PortalShot& shot);

// org.freedesktop.portal.Screenshot on a session bus: the one way an ordinary program may
// read the screen in a Wayland session.
class PortalScreenshot {
public:
    struct Deadlines {
        std::chrono::milliseconds frozen;       // no dialog: the answer comes at once
        std::chrono::milliseconds interactive;  // the user chooses in the desktop's dialog
    };
    PortalScreenshot(QDBusConnection bus, Deadlines deadlines);

    // Whether the portal offers screenshots (asks the bus, which may start the portal).
    bool Available() const;

    // Asks for a picture of the screen: `interactive` lets the user choose (a window, an
    // area) in the desktop's own dialog. Waits, events running, until the answer or the
    // deadline; a late answer is ignored. The caller reads and deletes the file.
    PortalShot Take(bool interactive);

private:
    QDBusConnection bus_;
    Deadlines deadlines_;
};

}  // namespace quill
