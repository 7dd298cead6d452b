/*
 * Makes a label and a picture act as links that open a URL through the shell. Attach shows the
 * widget, stores the URL keyed by that widget, and installs this object as its event filter only
 * when WebLinkHost accepts the URL. eventFilter then opens the stored URL on a left-button release
 * inside the widget.
 */
#include "app/gui/web_links.h"

#include <QLabel>
#include <QMouseEvent>

#include "platform/qt/plain_text.h"
#include "platform/shell.h"
#include "support/web_address.h"

namespace quill {

WebLinks::WebLinks(Shell& shell, QObject* parent) : QObject(parent), shell_(shell) {}

// The caption is the host WebLinkHost returns; Attach has already confirmed it has a value, so the
// dereference holds.
void WebLinks::SetHomePage(QLabel* label, const std::string& url) {
    if (Attach(label, url)) {
        label->setText(QString::fromStdString(*WebLinkHost(url)));
        label->adjustSize();
    }
}

void WebLinks::SetDonationPage(QWidget* picture, const std::string& url) {
    Attach(picture, url);
}

bool WebLinks::Attach(QWidget* link, const std::string& url) {
    const bool usable = WebLinkHost(url).has_value();
    link->setVisible(usable);
    if (usable) {
        link->setCursor(Qt::PointingHandCursor);
        link->setToolTip(PlainToolTip(QString::fromStdString(url)));
        urls_[link] = url;
        link->installEventFilter(this);
    } else {
        // Erasing drops a URL stored earlier, so setting an unusable address on the same widget
        // stops it opening the old one.
        urls_.erase(link);
    }
    return usable;
}

bool WebLinks::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonRelease) {
        return false;
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const auto found = urls_.find(watched);
    // A release outside the widget's rect counts as a cancelled click and opens nothing.
    if (mouse->button() != Qt::LeftButton || found == urls_.end() ||
        !static_cast<QWidget*>(watched)->rect().contains(mouse->position().toPoint())) {
        return false;
    }
    // The desktop's failure to open the page is its own affair: nothing to report.
    shell_.OpenUrl(found->second);
    // Returning true consumes the release so the widget does not see it.
    return true;
}

}  // namespace quill
