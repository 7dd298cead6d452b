/*
 * Asks org.freedesktop.portal.Screenshot for a picture through CallPortalRequest and turns the
 * generic PortalReply into a PortalShot. The request statuses Missing, NoAnswer and Failed map one
 * to one. An answered request is judged by its response code and its uri result. PortalShotMessage
 * then words every outcome other than Taken for the user.
 */
#include "platform/portal/portal_screenshot.h"

#include <QUrl>

#include "platform/portal/portal_request.h"

namespace quill {

namespace {

const QString kScreenshot = QStringLiteral("org.freedesktop.portal.Screenshot");

PortalShot FromReply(const PortalReply& reply) {
    PortalShot shot;
    // Copied first so that every outcome other than Taken keeps the bus's words, except the
    // non-local uri case, which writes its own.
    shot.detail = reply.detail;
    switch (reply.status) {
        case PortalReply::Status::Missing:
            shot.status = PortalShot::Status::Missing;
            return shot;
        case PortalReply::Status::NoAnswer:
            shot.status = PortalShot::Status::NoAnswer;
            return shot;
        case PortalReply::Status::Failed:
            shot.status = PortalShot::Status::Failed;
            return shot;
        case PortalReply::Status::Answered:
            break;
    }
    // Response 1 is the user's cancel; every other non-zero code, such as 2, is Failed.
    if (reply.response == 1) {
        shot.status = PortalShot::Status::Cancelled;
        return shot;
    }
    if (reply.response != 0) {
        shot.status = PortalShot::Status::Failed;
        return shot;
    }
    // A missing uri gives an empty QUrl, which is not a local file and so ends as Failed.
    const QUrl uri(reply.results.value(QStringLiteral("uri")).toString());
    if (!uri.isLocalFile()) {
        shot.status = PortalShot::Status::Failed;
        shot.detail = "the portal named no local file (" + uri.toString().toStdString() + ")";
        return shot;
    }
    shot.status = PortalShot::Status::Taken;
    shot.path = uri.toLocalFile().toStdString();
    return shot;
}

}  // namespace

std::string PortalShotMessage(const PortalShot& shot) {
    auto withDetail = [&](const std::string& text) {
        return shot.detail.empty() ? text : text + " (" + shot.detail + ")";
    };
    // Cancelled and NoAnswer ignore the detail, and Taken gives an empty message.
    switch (shot.status) {
        case PortalShot::Status::Taken:
            return {};
        case PortalShot::Status::Cancelled:
            return "The screenshot was cancelled in the desktop's dialog.";
        case PortalShot::Status::Failed:
            return withDetail("The desktop refused to take a screenshot.");
        case PortalShot::Status::Missing:
            return withDetail(
                "This desktop offers no screenshot portal (org.freedesktop.portal.Screenshot); "
                "install xdg-desktop-portal and the backend for your desktop.");
        case PortalShot::Status::NoAnswer:
            return "The desktop's screenshot portal did not answer in time.";
    }
    // Reached only for a status value outside the enum.
    return {};
}

PortalScreenshot::PortalScreenshot(QDBusConnection bus, Deadlines deadlines)
    : bus_(std::move(bus)), deadlines_(deadlines) {}

bool PortalScreenshot::Available() const {
    return PortalOffers(bus_, kScreenshot);
}

PortalShot PortalScreenshot::Take(bool interactive) {
    const QVariantMap options{{QStringLiteral("modal"), true},
                              {QStringLiteral("interactive"), interactive}};
    // The empty string is the parent-window argument. The interactive flag also picks which
    // deadline applies.
    return FromReply(CallPortalRequest(bus_, kScreenshot, QStringLiteral("Screenshot"), {QString()},
                                       options,
                                       interactive ? deadlines_.interactive : deadlines_.frozen));
}

}  // namespace quill
