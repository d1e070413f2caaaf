/*
 * Turns plain text into a label whose captions look different from its values. The text is
 * escaped, split at line breaks and searched line by line for captions, which get font and colour
 * tags; a value has no tags and so keeps the label's own font. The markup then becomes HTML for
 * the rich-text label, while the plain text is kept for reading back.
 */
#include "ui/kit/info_label.h"

#include <QRegularExpression>

#include "ui/kit/bbcode.h"
#include "ui/kit/kit_fonts.h"
#include "ui/kit/ui_colors.h"

namespace {

// A caption: 1 to 40 characters without colon, comma, middle dot,
// parentheses or brackets, at the line start or after ", ", " · ", " – "
// or ". ", followed by a colon and then a space or the line end. The pattern
// counts characters, not bytes, so a 40-letter Hungarian caption still fits.
const QRegularExpression& caption_pattern() {
    static const QRegularExpression pattern(
        QStringLiteral("(?:^|(?<=, )|(?<= \u00b7 )|(?<= \u2013 )|(?<=\\. ))"
                       "[^:\\n,\u00b7()\\[\\]]{1,%1}:(?= |$)")
            .arg(InfoLabel::CAPTION_MAX),
        QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

std::string caption_open() {
    char hex[7];
    return "[font=" + std::string(InfoLabel::FONT_CAPTION) +
           "][color=" + std::string(hex_digits_of(UiColors::HINT, hex)) + "]";
}

constexpr std::string_view CAPTION_CLOSE = "[/color][/font]";

// A line that opens with "(" is caption-styled as a whole. In "Passengers: 1 200 · Waiting: 35"
// the first match ends at 11, so " 1 200 · " is copied unstyled before "Waiting:" gets its tags,
// and " 35" follows after the loop.
std::string styled_line(const QString& line) {
    const std::string caption_style = caption_open();
    if (line.startsWith(u'('))
        return caption_style + line.toStdString() + std::string(CAPTION_CLOSE);
    std::string out;
    qsizetype done = 0;
    QRegularExpressionMatchIterator it = caption_pattern().globalMatch(line);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += line.mid(done, m.capturedStart() - done).toStdString();
        out += caption_style + m.captured().toStdString() + std::string(CAPTION_CLOSE);
        done = m.capturedEnd();
    }
    // A match holds at least one character and a colon, so done is still 0 only when no caption
    // was found. Such a line gets the caption font but not the muted colour.
    if (done == 0) {
        return "[font=" + std::string(InfoLabel::FONT_CAPTION) + "]" + line.toStdString() +
               "[/font]";
    }
    return out + line.mid(done).toStdString();
}

}  // namespace

InfoLabel::InfoLabel(int font_size, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::RichText);
    setWordWrap(true);
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    style(this, font_size);
}

void InfoLabel::set_info(std::string text) {
    _info = std::move(text);
    setText(QString::fromStdString(Bbcode::to_html(to_bbcode(_info))));
}

void InfoLabel::style(QLabel* label, int font_size) {
    if (label == nullptr) return;
    label->setFont(KitFonts::font(FONT_VALUE, font_size));
}

// Escaping has to come before styling: done afterwards, it would also hit the tags that
// styled_line adds.
std::string InfoLabel::to_bbcode(std::string_view text) {
    const QString escaped = QString::fromStdString(Bbcode::escape(text));
    const QStringList lines = escaped.split(u'\n');
    std::string out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) out += '\n';
        out += styled_line(lines[i]);
    }
    return out;
}

QFont InfoLabel::italic_font() {
    static const QFont font = [] {
        QFont f = KitFonts::font(FONT_CAPTION, 17);
        f.setItalic(true);
        return f;
    }();
    return font;
}
