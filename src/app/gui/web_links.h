#pragma once

#include <QObject>
#include <map>
#include <string>

class QLabel;
class QWidget;

namespace quill {

class Shell;

// The links to the maker's pages: `Label2` opens the home page and is captioned with its
// host, `Image2` opens the donation page. A link whose address is not an http or https
// address (or is not configured) is hidden and opens nothing.
class WebLinks : public QObject {
    Q_OBJECT

public:
    WebLinks(Shell& shell, QObject* parent = nullptr);

    void SetHomePage(QLabel* label, const std::string& url);
    void SetDonationPage(QWidget* picture, const std::string& url);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shows `link` and remembers `url` for it when the address may be opened.
    bool Attach(QWidget* link, const std::string& url);

    Shell& shell_;
    std::map<const QObject*, std::string> urls_;
};

}  // namespace quill
