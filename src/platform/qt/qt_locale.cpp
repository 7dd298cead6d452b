/*
 * Builds the date and time formats shown to the user from a QLocale, and answers the locale's
 * separators, month names and am/pm texts. SplitFormat cuts a Qt format string into letter runs
 * and literal text; FourDigitYearFormat and TimeWithSecondsFormat edit those pieces, and Join
 * glues them back together. The constructor computes both formats once, so ShortDate and LongTime
 * only format values. DateSeparator and TimeSeparator read the locale's unedited short formats.
 */
#include "platform/qt/qt_locale.h"

#include <QDate>
#include <QTime>
#include <vector>

namespace quill {

namespace {

// A format's pieces: runs of one pattern letter, and literal text (quoted or not), so the
// rules below never touch a letter inside quotes.
struct FormatPiece {
    QString text;
    bool field = false;  // a run of one pattern letter
};

// Neighbouring literal characters and quoted runs merge into one non-field piece, but two
// different letters in a row, such as "hm", give two field pieces side by side. Example:
// "dd.MM.yy" splits into dd, ".", MM, ".", yy.
std::vector<FormatPiece> SplitFormat(const QString& format) {
    std::vector<FormatPiece> pieces;
    // Appends to the last piece when it is literal text; otherwise starts a new literal piece.
    auto literal = [&pieces](const QString& text) {
        if (pieces.empty() || pieces.back().field) {
            pieces.push_back({QString(), false});
        }
        pieces.back().text += text;
    };
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        if (c == QLatin1Char('\'')) {
            // A quoted text runs to the next lone quote; two quotes stand for one.
            qsizetype end = i + 1;
            while (end < format.size()) {
                if (format[end] == QLatin1Char('\'')) {
                    if (end + 1 < format.size() && format[end + 1] == QLatin1Char('\'')) {
                        end += 2;
                        continue;
                    }
                    break;
                }
                ++end;
            }
            // The piece keeps its quotes, so Join restores the original text; an unclosed quote
            // runs to the end of the format.
            literal(format.mid(i, end + 1 - i));
            i = end + 1;
        } else if (c.isLetter()) {
            qsizetype end = i;
            // A run continues only while the same letter repeats.
            while (end < format.size() && format[end] == c) {
                ++end;
            }
            pieces.push_back({format.mid(i, end - i), true});
            i = end;
        } else {
            literal(QString(c));
            ++i;
        }
    }
    return pieces;
}

QString Join(const std::vector<FormatPiece>& pieces) {
    QString format;
    for (const FormatPiece& piece : pieces) {
        format += piece.text;
    }
    return format;
}

bool IsField(const FormatPiece& piece, char letter) {
    // A field piece holds at least one letter, so front() always has a character to read.
    return piece.field && piece.text.front() == QLatin1Char(letter);
}

// Drops the time-zone field with the blank (and brackets) that set it apart.
std::vector<FormatPiece> WithoutZone(const std::vector<FormatPiece>& pieces) {
    QString kept;
    bool zone = false;
    for (const FormatPiece& piece : pieces) {
        if (IsField(piece, 't')) {
            zone = true;
        } else {
            kept += piece.text;
        }
    }
    // Splitting the remaining text again merges the literals on both sides of the zone into one
    // piece. Example: "h:mm (t)" leaves "h:mm ()", whose last piece " ()" becomes " " and then ""
    // after the trim.
    std::vector<FormatPiece> result = SplitFormat(kept);
    if (!zone) {
        return result;
    }
    for (FormatPiece& piece : result) {
        // Only unquoted literals are edited, so quoted text keeps its brackets and double blanks.
        if (!piece.field && !piece.text.contains(QLatin1Char('\''))) {
            piece.text.remove(QLatin1String("()"));
            piece.text.replace(QLatin1String("  "), QLatin1String(" "));
        }
    }
    if (!result.empty() && !result.front().field) {
        result.front().text = result.front().text.trimmed();
    }
    if (!result.empty() && !result.back().field) {
        result.back().text = result.back().text.trimmed();
    }
    return result;
}

std::string Text(const QString& text) {
    return text.toStdString();
}

// The first character of a format that is neither a letter nor a quote: its separator.
std::string SeparatorIn(const QString& format, const char* fallback) {
    for (QChar c : format) {
        // Blanks are skipped as well. Example: "dd.MM.yyyy" gives "."; a format with no such
        // character gives `fallback`.
        if (!c.isLetter() && c != QLatin1Char('\'') && !c.isSpace()) {
            return QString(c).toStdString();
        }
    }
    return fallback;
}

}  // namespace

QString FourDigitYearFormat(const QString& shortDate) {
    // Both "yy" and "yyyy" become "yyyy", while letters inside quotes stay literal. Example:
    // "dd.MM.yy" becomes "dd.MM.yyyy".
    std::vector<FormatPiece> pieces = SplitFormat(shortDate);
    for (FormatPiece& piece : pieces) {
        if (IsField(piece, 'y')) {
            piece.text = QStringLiteral("yyyy");
        }
    }
    return Join(pieces);
}

QString TimeWithSecondsFormat(const QString& shortTime, const QString& longTime) {
    // The zone is removed first, so a short form that already has seconds comes back zone-free but
    // otherwise unchanged.
    std::vector<FormatPiece> pieces = WithoutZone(SplitFormat(shortTime));
    for (const FormatPiece& piece : pieces) {
        if (IsField(piece, 's')) {
            return Join(pieces);
        }
    }
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (!IsField(pieces[i], 'm')) {
            continue;
        }
        // The text between the hours and the minutes separates the seconds too.
        QString separator = QStringLiteral(":");
        // The separator is taken only when a plain literal sits between a field and the minutes.
        // Example: "h:mm AP" gives "h:mm:ss AP", and "HH.mm" gives "HH.mm.ss".
        if (i >= 2 && !pieces[i - 1].field && pieces[i - 2].field &&
            !pieces[i - 1].text.contains(QLatin1Char('\''))) {
            separator = pieces[i - 1].text;
        }
        pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                      {{separator, false}, {QStringLiteral("ss"), true}});
        return Join(pieces);
    }
    // With no minutes field, the long form is used instead, without its zone.
    return Join(WithoutZone(SplitFormat(longTime)));
}

QtLocale::QtLocale() : QtLocale(QLocale::system()) {}

QtLocale::QtLocale(QLocale locale)
    : locale_(std::move(locale)),
      dateFormat_(FourDigitYearFormat(locale_.dateFormat(QLocale::ShortFormat))),
      timeFormat_(TimeWithSecondsFormat(locale_.timeFormat(QLocale::ShortFormat),
                                        locale_.timeFormat(QLocale::LongFormat))) {}

// Only the first character of the decimal point text is returned; an empty text gives no value.
std::optional<std::string> QtLocale::DecimalSeparator() const {
    const QString point = locale_.decimalPoint();
    if (point.isEmpty()) {
        return std::nullopt;
    }
    return Text(QString(point.front()));
}

std::string QtLocale::ShortDate(const LocalDateTime& t) const {
    return Text(locale_.toString(QDate(t.year, t.month, t.day), dateFormat_));
}

std::string QtLocale::LongTime(const LocalDateTime& t) const {
    return Text(locale_.toString(QTime(t.hour, t.minute, t.second, t.millisecond), timeFormat_));
}

std::string QtLocale::DateSeparator() const {
    return SeparatorIn(locale_.dateFormat(QLocale::ShortFormat), "/");
}

std::string QtLocale::TimeSeparator() const {
    return SeparatorIn(locale_.timeFormat(QLocale::ShortFormat), ":");
}

std::string QtLocale::ShortMonthName(int month) const {
    return Text(locale_.monthName(month, QLocale::ShortFormat));
}

std::string QtLocale::LongMonthName(int month) const {
    return Text(locale_.monthName(month, QLocale::LongFormat));
}

std::string QtLocale::AmDesignator() const {
    return Text(locale_.amText());
}

std::string QtLocale::PmDesignator() const {
    return Text(locale_.pmText());
}

}  // namespace quill
