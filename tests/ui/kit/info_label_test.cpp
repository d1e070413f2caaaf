// Caption-and-value lines: which runs count as captions, and that no text the
// player sees can turn into markup.
#include "ui/kit/info_label.h"

#include <gtest/gtest.h>

#include <QTextDocument>
#include <string>

#include "support/kit_test_support.h"
#include "ui/kit/bbcode.h"

namespace {

// The opening and closing tags nest, colour inside font, so they must be closed in the reverse
// order. They are spelled out here rather than taken from InfoLabel, so a change to its font or
// colour shows up as a failure.
const std::string CAPTION = "[font=ui/fonts/lexend/Lexend-Medium.ttf][color=b8c2d1]";
const std::string CAPTION_END = "[/color][/font]";
const std::string PLAIN = "[font=ui/fonts/lexend/Lexend-Medium.ttf]";
const std::string PLAIN_END = "[/font]";

std::string cap(const std::string& s) { return CAPTION + s + CAPTION_END; }

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// A caption ends at a colon that is followed by a space, a line break or the end of the text, and
// has at most 40 characters before the colon. In "Idő: 12:30" the first colon counts and the one
// inside the time does not.
TEST(InfoLabelTest, CaptionRule) {
    // After a value, a comma, middle dot, dash or full stop followed by a space can start another
    // caption, as in "Utasok: 12, Várnak: 3". A line in brackets is one caption as a whole. Text
    // without a caption is wrapped in the plain font, while values beside a caption stay bare.
    // Each "[" in the input becomes "[lb]", so typed tags stay text.
    const struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {"Idő: 12:30", cap("Idő:") + " 12:30"},
        {"Ár:12", PLAIN + "Ár:12" + PLAIN_END},
        {"Név:", cap("Név:")},
        {"Utasok: 12, Várnak: 3", cap("Utasok:") + " 12, " + cap("Várnak:") + " 3"},
        {"A: 1 · B: 2 – C: 3. D: 4",
         cap("A:") + " 1 · " + cap("B:") + " 2 – " + cap("C:") + " 3. " + cap("D:") + " 4"},
        {"(Megjegyzés: a, b: c)", cap("(Megjegyzés: a, b: c)")},
        {repeat("x", 40) + ": 5", cap(repeat("x", 40) + ":") + " 5"},
        {repeat("x", 41) + ": 5", PLAIN + repeat("x", 41) + ": 5" + PLAIN_END},
        // Characters, not bytes: forty two-byte letters still make a caption.
        {repeat("Ő", 40) + ": 5", cap(repeat("Ő", 40) + ":") + " 5"},
        {repeat("Ő", 41) + ": 5", PLAIN + repeat("Ő", 41) + ": 5" + PLAIN_END},
        {"Sor: 1\nMásik: 2", cap("Sor:") + " 1\n" + cap("Másik:") + " 2"},
        {"Hely [x]: 3", PLAIN + "Hely [lb]x]: 3" + PLAIN_END},
        {"Vonal: [b]7[/b]", cap("Vonal:") + " [lb]b]7[lb]/b]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(InfoLabel::to_bbcode(c.text), c.expected);
    }
}

// What is not a well-formed known tag is kept as visible text: "red" is no hex colour, and a
// closing tag without its opening is left alone. A tag still open at the end is closed, and HTML
// characters are escaped both in text and inside a link's address.
TEST(BbcodeTest, OnlyKnownTagsBecomeFormatting) {
    const struct {
        std::string markup;
        std::string body;
    } cases[] = {
        {"[b]x[/b]", "<b>x</b>"},
        {"[color=b8c2d1]x[/color]", "<span style=\"color:#b8c2d1;\">x</span>"},
        {"[color=red]x[/color]", "[color=red]x[/color]"},
        {"[lb]b]x", "[b]x"},
        {"[script]x", "[script]x"},
        {"<b>&x</b>", "&lt;b&gt;&amp;x&lt;/b&gt;"},
        {"[i]open", "<i>open</i>"},
        {"stray[/b]", "stray[/b]"},
        {"[url=\"><script>]go[/url]", "<a href=\"&quot;&gt;&lt;script&gt;\">go</a>"},
        {"[font=../../etc/passwd.ttf]x[/font]", "[font=../../etc/passwd.ttf]x[/font]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.markup);
        // The pre-wrap block keeps line breaks and repeated spaces, which HTML would otherwise
        // collapse.
        EXPECT_EQ(Bbcode::to_html(c.markup),
                  "<div style=\"white-space:pre-wrap;\">" + c.body + "</div>");
    }
}

class InfoLabelWidget : public ::testing::Test {
protected:
    // A member rather than a local, so it exists before each test body makes its first label and
    // outlives it.
    const kit_test::BuildAssets assets;
};

TEST_F(InfoLabelWidget, PlayerTextShowsAsTyped) {
    InfoLabel label;
    label.set_info("Vonal: <b>[x] & 7</b>");
    EXPECT_EQ(label.info(), "Vonal: <b>[x] & 7</b>");
    EXPECT_EQ(label.textFormat(), Qt::RichText);
    // Parses the label's rich text as Qt would and reads back the visible characters. The text
    // passes through both the bbcode and the HTML step, so a character escaped twice, or not at
    // all, would show up here.
    QTextDocument doc;
    doc.setHtml(label.text());
    EXPECT_EQ(doc.toPlainText().toStdString(), "Vonal: <b>[x] & 7</b>");
}

TEST_F(InfoLabelWidget, LetsThePointerThroughAndWraps) {
    QWidget under;
    under.resize(200, 100);
    // Owned by the parent widget, so it is not deleted here.
    auto* label = new InfoLabel(17, &under);
    label->set_info("Utasok: 12");
    // Must come before the childAt() check: a child that is still hidden is skipped as well, and
    // the null result would then prove nothing about the mouse attribute.
    under.show();
    EXPECT_TRUE(label->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(label->wordWrap());
    EXPECT_EQ(label->font().pixelSize(), 17);
    EXPECT_EQ(under.childAt(label->geometry().center()), nullptr);
}

TEST_F(InfoLabelWidget, FontsComeFromTheirFiles) {
    // Without the font files Qt would fall back to another family and the checks below would fail
    // for no fault of the code, so the test is skipped instead.
    if (!std::filesystem::exists(kit_test::build_asset_dir() / InfoLabel::FONT_VALUE)) {
        GTEST_SKIP() << "fonts not fetched (scripts/setup)";
    }
    QLabel plain;
    // Works on an ordinary QLabel, so other labels can take the same look without being an
    // InfoLabel.
    InfoLabel::style(&plain, 21);
    EXPECT_EQ(plain.font().pixelSize(), 21);
    EXPECT_TRUE(plain.font().family().startsWith("Lexend")) << plain.font().family().toStdString();
    EXPECT_EQ(plain.font().weight(), QFont::DemiBold);
    EXPECT_TRUE(InfoLabel::italic_font().italic());
    EXPECT_EQ(InfoLabel::italic_font().weight(), QFont::Medium);
}

}  // namespace
