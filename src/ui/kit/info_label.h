#pragma once

// The caption-and-value label of every sheet and window: lines such as
// "Passengers: 1 200 · Waiting: 35" show their captions in a lighter font and
// a muted colour and the values in the value font. It wraps, grows with its
// text and lets the pointer through to what lies under it (a list, a tile).

#include <QFont>
#include <QLabel>
#include <string>
#include <string_view>

class InfoLabel : public QLabel {
    Q_OBJECT
public:
    static constexpr std::string_view FONT_VALUE = "ui/fonts/lexend/Lexend-SemiBold.ttf";
    static constexpr std::string_view FONT_CAPTION = "ui/fonts/lexend/Lexend-Medium.ttf";
    // The longest run that still counts as a caption, in characters.
    static constexpr int CAPTION_MAX = 40;
    // Horizontal shear of the slanted caption font.
    static constexpr double ITALIC_SHEAR = 0.22;

    explicit InfoLabel(int font_size = 17, QWidget* parent = nullptr);

    const std::string& info() const { return _info; }
    void set_info(std::string text);

    using QLabel::style;
    // Gives any rich-text label the value font at that pixel size.
    static void style(QLabel* label, int font_size);
    // Plain text to markup with the captions styled.
    static std::string to_bbcode(std::string_view text);
    // The caption font slanted; Qt's synthetic oblique stands in for the exact
    // 0.22 shear. Callers set its pixel size.
    static QFont italic_font();

private:
    std::string _info;
};
