#include "platform/qt/qt_desktop.h"

#include <QClipboard>
#include <QDate>
#include <QDesktopServices>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLocale>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

namespace quill {

namespace {
// The first character of a format that is neither a letter nor a quote: its separator.
std::string SeparatorIn(const QString& format, const char* fallback) {
    for (QChar c : format) {
        if (!c.isLetter() && c != QLatin1Char('\'') && !c.isSpace()) {
            return QString(c).toStdString();
        }
    }
    return fallback;
}
}  // namespace

void QtShell::OpenUrl(const std::string& url) {
    QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

void QtShell::OpenFolder(const std::string& path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

void QtClipboard::SetText(const std::string& text) {
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

std::string QtClipboard::Text() const {
    return QGuiApplication::clipboard()->text().toStdString();
}

bool QtClipboard::HasImage() const {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data == nullptr) {
        return false;
    }
    if (data->hasImage()) {
        return true;
    }
    for (const QString& format : data->formats()) {
        if (format.startsWith(QLatin1String("image/"))) {
            return true;
        }
    }
    return false;
}

std::optional<std::string> QtLocale::DecimalSeparator() const {
    const QString point = QLocale::system().decimalPoint();
    if (point.isEmpty()) {
        return std::nullopt;
    }
    return QString(point.front()).toStdString();
}

std::string QtLocale::ShortDate(const LocalDateTime& t) const {
    return QLocale::system()
        .toString(QDate(t.year, t.month, t.day), QLocale::ShortFormat)
        .toStdString();
}

std::string QtLocale::LongTime(const LocalDateTime& t) const {
    return QLocale::system()
        .toString(QTime(t.hour, t.minute, t.second, t.millisecond), QLocale::LongFormat)
        .toStdString();
}

std::string QtLocale::DateSeparator() const {
    return SeparatorIn(QLocale::system().dateFormat(QLocale::ShortFormat), "/");
}

std::string QtLocale::TimeSeparator() const {
    return SeparatorIn(QLocale::system().timeFormat(QLocale::ShortFormat), ":");
}

std::string QtLocale::ShortMonthName(int month) const {
    return QLocale::system().monthName(month, QLocale::ShortFormat).toStdString();
}

std::string QtLocale::LongMonthName(int month) const {
    return QLocale::system().monthName(month, QLocale::LongFormat).toStdString();
}

std::string QtLocale::AmDesignator() const {
    return QLocale::system().amText().toStdString();
}

std::string QtLocale::PmDesignator() const {
    return QLocale::system().pmText().toStdString();
}

void QtWaiter::Pump(std::chrono::milliseconds slice) {
    QEventLoop loop;
    QTimer::singleShot(slice, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace quill
